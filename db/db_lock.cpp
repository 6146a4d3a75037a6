#include "db/db_lock.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "db/change_mark.h"
#include "db/db_engine.h"
#include "db/db_errors.h"
#include "db/db_file.h"
#include "db/db_index.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/memory.h"
#include "env/messages.h"
#include "platform/plat_result.h"
#include "platform/screen_hook.h"

namespace {

constexpr int MSG_WAITING_FOR_DATA = 50050;
// The pause between tries of a wait whose attempt does not pause itself:
// short, as a lock is mostly held for a moment, and long enough to cost
// no CPU worth the name.
constexpr int WAIT_POLL_MS = 20;
// The pause between the counted tries of lock_tries above 1.
constexpr int TRY_PAUSE_MS = 1000;

// How long a wait goes on before its notice shows and keys are read.
constexpr int NOTICE_DELAY_MS = 1000;

// Waits standing now: a lock taken within a wait's attempt is tried once.
int waits_open = 0;

class WaitOpen {
 public:
  WaitOpen() { waits_open++; }
  ~WaitOpen() { waits_open--; }
  WaitOpen(const WaitOpen&) = delete;
  WaitOpen& operator=(const WaitOpen&) = delete;
};

// `ms` of real time with the screen kept alive: a display whose clock is
// its own (headless) takes none in its wait, and another workstation's
// lock is let go in real time.
void pause_real(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  ScreenWaitMs(ms);
  const auto now = std::chrono::steady_clock::now();
  if (now < until) std::this_thread::sleep_for(until - now);
}

// A table or index that another workstation has put a new file in place
// of (or moved, or removed) is written no more: what this handle wrote would
// be lost to every other opener. 0, or -1 with the file named (the caller
// lets its lock go).
int refuse_unnamed(DbFile* file, const char* what) {
  if (file->read_only) return 0;
  int named = file4still_named(file);
  if (named == 1) return 0;
  if (named == 0) {
    static const std::string again = Utf8ToMazText("zamknij tabelę i otwórz ją ponownie.");
    e4show_error(file->engine, e4open, Utf8ToMazText(what).c_str(), file->name, again.c_str());
  }
  return -1;
}

int refuse_unnamed_table(DbTable* table) {
  return refuse_unnamed(&table->file, "Baza zastąpiona lub przeniesiona na innym stanowisku:");
}

int lock_once(DbTable* table, long what) {
  if (what > 0) return d4lock(table, what);
  if (what == 0) return d4lock_append(table);
  return d4lock_all(table);
}

}  // namespace

int d4lock(DbTable* table, long n) {
  if (table == nullptr || n <= 0) e4fatal_stop(e4parm, "d4lock()");
  if (table->engine->error_code < 0) return -1;
  if (d4lock_test(table, n)) return 0;
  if (d4unlock_index(table) < 0 || d4unlock_records(table) < 0) return -1;
  int result = file4lock(&table->file, DB_LOCK_BYTE, 1);
  if (result != 0) return result;
  result = file4lock(&table->file, db_lock_record_offset(n), 1);
  int released = file4unlock(&table->file, DB_LOCK_BYTE, 1);
  if (result != 0) return result;
  if (refuse_unnamed_table(table) != 0) {
    file4unlock(&table->file, db_lock_record_offset(n), 1);
    return -1;
  }
  table->locks[0] = (int)n;
  table->lock_count = 1;
  return released < 0 ? -1 : 0;
}

int d4lock_group(DbTable* table, const long* records, int count) {
  if (table == nullptr || count < 0 || (records == nullptr && count > 0)) e4fatal_stop(e4parm, "d4lock_group()");
  DbEngine* engine = table->engine;
  if (engine->error_code < 0) return -1;
  if (d4lock_test_file(table)) return 0;
  if (d4unlock(table) < 0) return -1;
  if (count > table->lock_capacity) {
    int* grown = (int*)u4alloc((size_t)count * sizeof(int));
    if (grown == nullptr) return e4memory;
    if (table->locks != &table->lock_one) u4free(table->locks);
    table->locks = grown;
    table->lock_capacity = count;
  }
  // A round takes every record once; the lock byte is let go between rounds,
  // so that the holder of a record this round wants can lock and finish.
  int result = db_lock_tries(engine, engine->lock_tries, table->file.name, [table, engine, records, count] {
    DbEngineSwitch one_try(engine->lock_tries, 1);
    int round = file4lock(&table->file, DB_LOCK_BYTE, 1);
    if (round != 0) return round;
    for (int i = 0; i < count && round == 0; i++) {
      round = file4lock(&table->file, db_lock_record_offset(records[i]), 1);
      if (round == 0) table->locks[table->lock_count++] = (int)records[i];
    }
    if (round != 0 && d4unlock_records(table) < 0) round = -1;
    if (file4unlock(&table->file, DB_LOCK_BYTE, 1) < 0 && round == 0) round = -1;
    return round;
  });
  if (result == 0 && refuse_unnamed_table(table) != 0) {
    d4unlock_records(table);
    return -1;
  }
  return result;
}

int d4lock_append(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4lock_append()");
  if (table->engine->error_code < 0) return -1;
  if (d4lock_test_append(table)) return 0;
  if (d4unlock_records(table) < 0) return -1;
  int result = file4lock(&table->file, DB_LOCK_APPEND, 1);
  if (result != 0) return result;
  if (refuse_unnamed_table(table) != 0) {
    file4unlock(&table->file, DB_LOCK_APPEND, 1);
    return -1;
  }
  table->append_locked = 1;
  return 0;
}

int d4lock_file(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4lock_file()");
  if (table->engine->error_code < 0) return -1;
  if (d4lock_test_file(table)) return 0;
  if (d4unlock(table) < 0) return -1;
  int result = file4lock(&table->file, DB_LOCK_FILE_START, DB_LOCK_FILE_LENGTH);
  if (result != 0) return result;
  if (refuse_unnamed_table(table) != 0) {
    file4unlock(&table->file, DB_LOCK_FILE_START, DB_LOCK_FILE_LENGTH);
    return -1;
  }
  table->file_locked = 1;
  if (file4refresh(&table->file) != 0) return -1;
  file4write_behind_start(&table->file);
  return 0;
}

int d4lock_index(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4lock_index()");
  DbEngine* engine = table->engine;
  if (engine->error_code < 0) return -1;
  return db_lock_tries(engine, engine->lock_tries, table->file.name, [table, engine] {
    DbEngineSwitch one_try(engine->lock_tries, 1);
    int round = 0;
    DbIndex* refused_at = nullptr;
    for (DbIndex* index = (DbIndex*)l4first(&table->indexes); index != nullptr;
         index = (DbIndex*)l4next(&table->indexes, index)) {
      round = i4lock(index);
      if (round != 0) {
        refused_at = index;
        break;
      }
    }
    // A dead writer's half-made change is mended before anyone uses the indexes.
    if (round == 0) round = db_mark_check(table);
    if (round != r4locked) return round;
    // Give back what this round took, so that another workstation can finish.
    for (DbIndex* index = (DbIndex*)l4first(&table->indexes); index != refused_at;
         index = (DbIndex*)l4next(&table->indexes, index))
      if (i4unlock(index) < 0) round = -1;
    return round;
  });
}

int d4lock_all(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4lock_all()");
  int result = d4lock_file(table);
  if (result == 0) result = d4lock_index(table);
  if (result != 0) d4unlock(table);
  return result;
}

int i4lock(DbIndex* index) {
  if (index == nullptr) e4fatal_stop(e4parm, "i4lock()");
  if (index->engine->error_code < 0) return -1;
  if (i4lock_test(index)) return 0;
  int result = file4lock(&index->file, DB_LOCK_INDEX, 1);
  if (result != 0) return result;
  if (refuse_unnamed(&index->file, "Indeks przebudowany na innym stanowisku:") != 0) {
    file4unlock(&index->file, DB_LOCK_INDEX, 1);
    return -1;
  }
  // Nothing of the index read from the disk since this program's own unlock
  // and its change counter where that unlock left it: nobody has written it
  // since, so what is cached of it stays.
  bool unread = index->kept && index->file.disk_reads == index->kept_reads;
  index->kept = 0;
  if (!(unread && i4header_unchanged(index) == 1)) {
    file4refresh(&index->file);
    // An index being created has nothing to read back yet.
    if (index->file.length_known > 0 && i4version_check(index) < 0) {
      file4unlock(&index->file, DB_LOCK_INDEX, 1);
      return -1;
    }
  }
  index->locked = 1;
  file4write_behind_start(&index->file);
  return 0;
}

int i4unlock(DbIndex* index) {
  if (index == nullptr) e4fatal_stop(e4parm, "i4unlock()");
  if (!index->locked) return 0;
  // The lock goes even when the index could not be written (the change then
  // stays marked).
  int result = i4update(index) < 0 ? -1 : 0;
  if (file4unlock(&index->file, DB_LOCK_INDEX, 1) < 0) result = -1;
  index->locked = 0;
  index->kept = result == 0;
  index->kept_reads = index->file.disk_reads;
  return result;
}

int d4lock_test(DbTable* table, long n) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4lock_test()");
  if (table->file_locked || table->file.exclusive) return 1;
  for (int i = 0; i < table->lock_count; i++)
    if (table->locks[i] == n) return 1;
  return 0;
}

int d4lock_test_append(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4lock_test_append()");
  return table->file_locked || table->append_locked || table->file.exclusive;
}

int d4lock_test_file(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4lock_test_file()");
  return table->file_locked || table->file.exclusive;
}

int d4lock_test_index(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4lock_test_index()");
  for (DbIndex* index = (DbIndex*)l4first(&table->indexes); index != nullptr;
       index = (DbIndex*)l4next(&table->indexes, index))
    if (!i4lock_test(index)) return 0;
  return 1;
}

int i4lock_test(DbIndex* index) {
  if (index == nullptr) e4fatal_stop(e4parm, "i4lock_test()");
  return index->file.exclusive || index->locked;
}

int d4unlock_records(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4unlock_records()");
  table->rec_num_old = -1;
  table->old_valid = 0;
  while (table->lock_count > 0) {
    int n = table->locks[table->lock_count - 1];
    if (file4unlock(&table->file, db_lock_record_offset(n), 1) < 0) return -1;
    table->lock_count--;
  }
  return 0;
}

int d4unlock_append(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4unlock_append()");
  if (!table->append_locked) return 0;
  int result = file4unlock(&table->file, DB_LOCK_APPEND, 1);
  table->append_locked = 0;
  if (!table->file_locked) table->record_count = -1;
  return result < 0 ? -1 : 0;
}

int d4unlock_file(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4unlock_file()");
  if (!table->file_locked) return 0;
  int result = file4unlock(&table->file, DB_LOCK_FILE_START, DB_LOCK_FILE_LENGTH);
  table->file_locked = 0;
  table->rec_num_old = -1;
  table->old_valid = 0;
  if (!table->append_locked) table->record_count = -1;
  db_mark_done(table);
  return result < 0 ? -1 : 0;
}

int d4unlock_data(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4unlock_data()");
  // Every move of an unlocked reader comes here: with nothing held only the
  // old record is let go.
  if (!table->file_locked && !table->append_locked && table->lock_count == 0) return d4unlock_records(table);
  int result = 0;
  if (d4unlock_file(table) < 0) result = -1;
  if (d4unlock_append(table) < 0) result = -1;
  if (d4unlock_records(table) < 0) result = -1;
  return result;
}

int d4unlock_index(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4unlock_index()");
  int result = 0;
  for (DbIndex* index = (DbIndex*)l4first(&table->indexes); index != nullptr;
       index = (DbIndex*)l4next(&table->indexes, index))
    if (i4unlock(index) < 0) result = -1;
  db_mark_done(table);
  return result;
}

int d4unlock(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4unlock()");
  // Every lock is released even when the pending changes could not be written.
  int result = d4update(table) < 0 ? -1 : 0;
  if (d4unlock_data(table) < 0) result = -1;
  if (d4unlock_index(table) < 0) result = -1;
  db_mark_done(table);
  return result;
}

int d4unlock_files(DbEngine* engine) {
  if (engine == nullptr) e4fatal_stop(e4parm, "d4unlock_files()");
  int result = 0;
  for (DbTable* table = (DbTable*)l4first(&engine->open_tables); table != nullptr;
       table = (DbTable*)l4next(&engine->open_tables, table))
    if (d4unlock(table) < 0) result = -1;
  return result;
}

namespace {

void wait_notice_on(const char* notice) {
  if (notice != nullptr)
    ScreenNoticeOn(Utf8ToMazText("Uwaga").c_str(), notice);
  else
    ScreenNoticeOn(Utf8ToMazText("SIEĆ").c_str(), EnvFindString(TextRef(MSG_WAITING_FOR_DATA)));
}

}  // namespace

int db_wait_for_other(const std::function<int()>& attempt, int pause_ms, bool esc_first, const char* notice) {
  WaitOpen open;
  int result = attempt();
  if (result != r4locked) return result;
  // A notice of its own asks the operator to act elsewhere: it shows at once.
  const auto notice_due =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(notice != nullptr ? 0 : NOTICE_DELAY_MS);
  bool shown = false;
  // A lock is mostly held for a moment: the first tries come soon after
  // each other, the pause doubling up to its full length.
  const int longest = pause_ms > 0 ? pause_ms : WAIT_POLL_MS;
  int pause = 1;
  for (;;) {
    if (!shown && std::chrono::steady_clock::now() >= notice_due) {
      wait_notice_on(notice);
      shown = true;
    }
    if (shown && esc_first && ScreenReadKey() == SCREEN_KEY_ESC) break;
    pause_real(pause);
    pause = std::min(2 * pause, longest);
    result = attempt();
    if (result != r4locked || (shown && !esc_first && ScreenReadKey() == SCREEN_KEY_ESC)) break;
  }
  if (shown) ScreenNoticeOff();
  return result;
}

int db_lock_tries(DbEngine* engine, int tries, const char* name, const std::function<int()>& attempt) {
  if (waits_open > 0 || tries == 0 || tries == 1) return attempt();
  if (tries == -1) {
    int result = db_wait_for_other(attempt, 0);
    if (result == r4locked) e4refused_note(engine, PLAT_CAUSE_HELD, name);
    return result;
  }
  for (int left = tries;; left--) {
    int result = attempt();
    if (result != r4locked || left <= 1) return result;
    pause_real(TRY_PAUSE_MS);
  }
}

PlatResult db_wait_for_file_lock(PlatFile file, uint64_t offset, uint64_t length) {
  PlatResult locked = PLAT_OK;
  db_wait_for_other(
      [&] {
        locked = PlatFileLock(file, offset, length, true);
        return locked == PLAT_LOCKED ? (int)r4locked : 0;
      },
      0);
  return locked;
}

int db_lock_index_waiting(DbTable* table, int pause_ms) {
  return db_wait_for_other([table] { return d4lock_index(table); }, pause_ms);
}

DbWholeLock::DbWholeLock(DbTable* t) : table(t), own(!t->file_locked) {
  if (own) result = set_lock(table, -1);
}

void DbWholeLock::Release() {
  if (own && result == 0) d4unlock(table);
  own = false;
}

int set_lock(DbTable* table, long what) {
  if (table == nullptr) e4fatal_stop(e4parm, "set_lock()");
  return db_lock_tries(table->engine, -1, table->file.name, [table, what] { return lock_once(table, what); });
}

int write_and_unlock(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "write_and_unlock()");
  // Without a current record there is nothing to lock and write.
  if (table->rec_num <= 0) return e4show_error(table->engine, e4parm, "write_and_unlock()");
  int result = set_lock(table, table->rec_num);
  if (result != 0) return result;
  result = d4flush(table) != 0 ? -1 : 0;
  if (d4unlock(table) != 0) result = -1;
  return result;
}

int go_and_lock(DbTable* table, long n) {
  if (table == nullptr) e4fatal_stop(e4parm, "go_and_lock()");
  if (d4go(table, n) != 0) return -1;
  int result = set_lock(table, n);
  if (result != 0) return result;
  DbEngine* engine = table->engine;
  if (engine->cache.started) {
    d4opt_suspend(engine);
    d4opt_start(engine);
  }
  return d4go(table, n);
}

int change_locked(DbTable* table, long n, const std::function<void()>& change) {
  if (table == nullptr) e4fatal_stop(e4parm, "change_locked()");
  int result = go_and_lock(table, n);
  if (result == 0) {
    change();
    result = d4flush(table) != 0 ? -1 : 0;
  }
  // Whatever was not written is not written by a later move either.
  if (result != 0) d4changed(table, 0);
  if (d4unlock(table) != 0 && result == 0) result = -1;
  return result;
}

std::string db_record_image(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "db_record_image()");
  return std::string(d4record(table), d4record_width(table));
}

int db_stored_image(DbTable* table, long n, std::string* image) {
  if (table == nullptr || image == nullptr) e4fatal_stop(e4parm, "db_stored_image()");
  image->assign(d4record_width(table), ' ');
  unsigned char& through = table->engine->cache.read_through;
  DbEngineSwitch from_disk(through, 1);
  int result = d4read(table, n, image->data());
  return result == 0 ? 0 : result == r4entry ? r4entry : -1;
}

int db_put_back(DbTable* table, long record, const std::string& image) {
  if (table == nullptr || record <= 0 || image.size() != d4record_width(table)) e4fatal_stop(e4parm, "db_put_back()");
  // Locked before it is read: a record not held may be read from a block
  // this workstation kept from before another one changed it, and taken
  // for put back already.
  const bool held = d4lock_test(table, record);
  if (!held) {
    int locked = d4lock(table, record);
    if (locked != 0) return locked == r4locked ? r4locked : -1;
  }
  int result = d4go(table, record);
  if (result == 0 && std::memcmp(d4record(table), image.data(), image.size()) != 0) {
    std::memcpy(d4record(table), image.data(), image.size());
    result = d4write(table, record);
  }
  if (!held) {
    if (result == 0 && d4flush(table) != 0) result = -1;
    if (d4unlock(table) != 0 && result == 0) result = -1;
  }
  return result == 0 ? 0 : result == r4locked ? r4locked : -1;
}

int lock_and_append(DbTable* table, DbAppendStep before, DbAppendStep after) {
  if (table == nullptr) e4fatal_stop(e4parm, "lock_and_append()");
  // The buffer holds the new record: neither the lock nor the append may
  // write it back over the record the table stands on.
  d4changed(table, 0);
  int result = set_lock(table, -1);
  if (result != 0) return result;
  int appended = 0;
  result = -1;
  if (before == nullptr || before(0) == 0) {
    d4changed(table, 0);
    if (d4append_start(table, 0) == 0 && d4append(table) == 0 && d4flush(table) == 0) {
      appended = 1;
      result = 0;
    }
  }
  int after_result = after != nullptr ? after(appended) : 0;
  if (d4unlock(table) != 0 || after_result != 0) return -1;
  return result;
}
