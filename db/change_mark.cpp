#include "db/change_mark.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "db/db_engine.h"
#include "db/db_errors.h"
#include "db/db_file.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/db_names.h"
#include "db/dbf_table.h"
#include "db/index_verify.h"
#include "db/reindex.h"
#include "env/code_pages.h"
#include "env/error_log.h"
#include "env/file_cause.h"
#include "env/paths.h"
#include "platform/dirs.h"
#include "platform/files.h"
#include "platform/screen_hook.h"

namespace {

constexpr int MAX_SLOTS = 4096;
constexpr unsigned char MARK_SET = 1;        // a change under way
constexpr unsigned char MARK_UNSYNCED = 2;   // changes done, the index not yet synced
constexpr unsigned char MARK_CLEAR = 0;
constexpr unsigned char ENTRY_SET = 1;       // an appended record still in its operator's hands
constexpr unsigned char ENTRY_LEFT = 2;      // and its take-back could not finish

#ifdef ZELSAL_TEST_FAULTS
// The dead slots each handle took and has not released, for db_entry_held.
std::vector<std::pair<const DbTable*, int>> dead_taken;

void forget_dead_taken(const DbTable* table, int slot) {
  std::erase_if(dead_taken, [&](const auto& taken) { return taken.first == table && (slot < 0 || taken.second == slot); });
}
#endif

// A slot's entry byte lies after every slot's change byte.
uint64_t entry_offset(int slot) { return (uint64_t)MAX_SLOTS + (uint64_t)slot; }

// The slot's entry byte; clear when the file ends before it.
unsigned char read_entry(DbTable* table, int slot) {
  unsigned char byte = MARK_CLEAR;
  size_t got = 0;
  if (PlatFileRead(table->mark_file, entry_offset(slot), &byte, 1, &got) != PLAT_OK || got == 0) return MARK_CLEAR;
  return byte;
}

// Calls `visit(slot, byte)` for every slot but this handle's whose byte in
// the run of slot bytes from `base` (the change bytes, or the entry bytes)
// is set, until it answers false. False when the bytes cannot be read.
template <typename Visit>
bool scan_slots(DbTable* table, uint64_t base, Visit visit) {
  unsigned char bytes[MAX_SLOTS];
  size_t got = 0;
  if (PlatFileRead(table->mark_file, base, bytes, MAX_SLOTS, &got) != PLAT_OK) return false;
  for (size_t slot = 0; slot < got; slot++) {
    if (bytes[slot] == MARK_CLEAR || (int)slot == table->mark_slot) continue;
    if (!visit((int)slot, bytes[slot])) break;
  }
  return true;
}

bool write_mark(DbTable* table, int slot, unsigned char value) {
  return PlatFileWrite(table->mark_file, (uint64_t)slot, &value, 1) == PLAT_OK;
}

void give_up_marks(DbTable* table) {
#ifdef ZELSAL_TEST_FAULTS
  forget_dead_taken(table, -1);
#endif
  if (table->mark_file != PLAT_NO_FILE) PlatFileClose(table->mark_file);
  table->mark_file = PLAT_NO_FILE;
  table->mark_slot = -1;
  table->mark_unusable = 1;
}

// A notice logged as an entry of its own: entries of one code within the
// same moment would otherwise run on as one. Its lines stand apart as the
// log's do (CR LF).
void log_notice(int code, const char* text) {
  std::string entry;
  for (const char* c = text; *c != '\0'; c++) {
    if (*c == '\n' && (c == text || c[-1] != '\r')) entry += '\r';
    entry += *c;
  }
  ErrLogMessage(EL_FORMAT | EL_NEW_HEADER, code, TextRef("%s"), entry.c_str());
}

// The side file `marks` (its name on the engine) that could not be opened
// for `cause`, told once a table for the program's run, and logged: the table
// goes on without its marks, so a change a workstation cut off there is no
// longer found by them. The box is the engine's own, which a road's locks
// hold back until they are let go.
void tell_marks_refused(const std::string& marks, PlatCause cause) {
  static std::vector<std::string> told;
  // Known by where it lies: each firm's tables bear the same names.
  std::string where = EnvToDiskPath(marks.c_str());
  if (where.empty() || where[0] != '/') where = PlatGetCwd() + where;
  if (std::find(told.begin(), told.end(), where) != told.end()) return;
  told.push_back(where);
  const RefusalWords refusal = FileRefusal(marks.substr(marks.find_last_of("/\\:") + 1), cause);
  const std::string text = Utf8ToMazText("Nie otwarto pliku znaczników zmian bazy:") + "\n" + refusal.why + "\n" +
                           Utf8ToMazText("Zmiany przerwane na stanowisku nie zostaną w niej wykryte.") + "\n" +
                           refusal.todo;
  log_notice(LOG_MARKS_REFUSED, text.c_str());
  ScreenCriticalError(text.c_str());
}

// Opens the side file and takes a free slot: one whose lock is free and
// whose bytes are clear (a set byte on a free slot is a dead writer's, left
// for the check, or a dead entry's, left for its owner's repair). False when
// the table keeps no marks.
bool open_marks(DbTable* table) {
  if (table->mark_file != PLAT_NO_FILE) return true;
  if (table->mark_unusable || table->file.read_only || l4first(&table->indexes) == nullptr) return false;
  const std::string marks = u4name_with_ext(table->file.name, DB_MARKS_EXTENSION, 1);
  if (file4open_side(marks.c_str(), &table->mark_file) != PLAT_OK) {
    const PlatCause cause = PlatLastCause();
    table->mark_file = PLAT_NO_FILE;
    table->mark_unusable = 1;
    tell_marks_refused(marks, cause);
    return false;
  }
  for (int slot = 0; slot < MAX_SLOTS; slot++) {
    PlatResult locked = PlatFileLock(table->mark_file, (uint64_t)slot, 1, true);
    if (locked == PLAT_LOCKED) continue;
    // Without locks a dead writer cannot be told from a live one.
    if (locked != PLAT_OK) break;
    unsigned char byte = 0;
    size_t got = 0;
    if (PlatFileRead(table->mark_file, (uint64_t)slot, &byte, 1, &got) == PLAT_OK && (got == 0 || byte == MARK_CLEAR) &&
        read_entry(table, slot) == MARK_CLEAR) {
      table->mark_slot = slot;
      return true;
    }
    PlatFileUnlock(table->mark_file, (uint64_t)slot, 1);
  }
  give_up_marks(table);
  return false;
}

// Slots whose byte is set and whose owner is gone (their locks are now held
// here); `live` counts the slots whose owner still runs inside a change (an
// owner whose changes are done, only not synced yet, is not waited for).
std::vector<int> take_dead_slots(DbTable* table, int* live) {
  std::vector<int> dead;
  scan_slots(table, 0, [&](int slot, unsigned char byte) {
    if (PlatFileLock(table->mark_file, (uint64_t)slot, 1, true) == PLAT_OK)
      dead.push_back(slot);
    else if (byte == MARK_SET)
      (*live)++;
    return true;
  });
  return dead;
}

void release_slots(DbTable* table, const std::vector<int>& slots) {
  for (int slot : slots) PlatFileUnlock(table->mark_file, (uint64_t)slot, 1);
}

// Makes the file end at its count: the end-of-file mark right after the last
// counted record, nothing after it. A dead appender may have left its record
// (or part of it) past the count, which readers going to the mark would list.
// Only under the append lock, so that nobody is appending those bytes now;
// when another workstation holds it, a later check cuts. 1 cut, 0 nothing to
// cut (or not now), -1 on an error.
int end_at_count(DbTable* table) {
  bool took = false;
  if (!d4lock_test_append(table)) {
    int locked = file4lock(&table->file, DB_LOCK_APPEND, 1);
    if (locked != 0) return locked < 0 ? -1 : 0;
    took = true;
  }
  int result = 0;
  {
    DbEngineSwitch from_disk(table->engine->cache.read_through, 1);
    long count = d4reccount(table);
    long end = count < 0 ? -1 : d4record_position(table, count + 1);
    long length = end < 0 ? -1 : file4len(&table->file);
    result = length < 0 ? -1 : 0;
    unsigned char mark = 0;
    // A count beyond the file is the opener's to refuse, not this cut's.
    if (result == 0 && length >= end &&
        !(length == end + 1 && file4read(&table->file, end, &mark, 1) == 1 && mark == DBF_END_OF_FILE)) {
      bool cut = file4write(&table->file, end, &DBF_END_OF_FILE, 1) == 0 && file4len_set(&table->file, end + 1) == 0;
      result = cut ? 1 : -1;
    }
  }
  if (took && file4unlock(&table->file, DB_LOCK_APPEND, 1) < 0) result = -1;
  return result;
}

// The workstation that was cut short may have been this one, before a full
// disk or a crash: the text blames no one. An index found disagreeing by a
// change was not cut short: it is told as it was.
void tell_mended(DbTable* table, bool rebuilt, bool cut) {
  std::string text;
  if (cut)
    text += Utf8ToMazText("Baza ") + table->file.name +
            Utf8ToMazText(" kończyła się rekordem, którego\ndopisywanie zostało przerwane; rekord ten został odcięty.");
  if (rebuilt)
    text += std::string(cut ? "\n" : "") + Utf8ToMazText("Indeks bazy ") + table->file.name +
            Utf8ToMazText(table->index_disagrees ? " nie zgadzał się z jej rekordami\ni został odbudowany."
                                                 : " nie zgadzał się z jej rekordami\npo przerwanej zmianie i został "
                                                   "odbudowany.");
  db_report_mended(text.c_str());
}

}  // namespace

void db_report_mended(const char* text) {
  db_log_mended(text);
  db_show_mended(text);
}

void db_log_mended(const char* text) { log_notice(LOG_INTERRUPTED_CHANGE_MENDED, text); }

void db_show_mended(const char* text) { ScreenMessageBox(SCREEN_BOX_WARNING, Utf8ToMazText("Uwaga").c_str(), text); }

int db_mark_change(DbTable* table) {
  if ((table->mark_standing && table->mark_value == MARK_SET) || !open_marks(table)) return 0;
  if (!write_mark(table, table->mark_slot, MARK_SET))
    return e4show_file_error(table->engine, e4write, u4name_with_ext(table->file.name, DB_MARKS_EXTENSION, 1).c_str());
  table->mark_standing = 1;
  table->mark_value = MARK_SET;
  return 0;
}

int db_mark_rebuild(DbTable* table) {
  if (db_mark_change(table) != 0) return -1;
  if (!table->mark_standing) return 0;
  if (PlatFileSyncData(table->mark_file) != PLAT_OK)
    return e4show_file_error(table->engine, e4write, u4name_with_ext(table->file.name, DB_MARKS_EXTENSION, 1).c_str());
  table->engine->syncs++;
  return 0;
}

int db_mark_disagreeing(DbTable* table) {
  table->index_unwritten = 1;
  table->index_disagrees = 1;
  return db_mark_change(table);
}

int db_mark_mend_disagreeing(DbTable* table) {
  // A writer between its key writes and its record needs no index lock to finish.
  return db_wait_for_other([table] { return db_mark_check(table); }, 0);
}

void db_mark_done(DbTable* table) {
  if (!table->mark_standing || table->data_pending || table->index_unwritten || d4lock_test_file(table)) return;
  for (DbIndex* index = (DbIndex*)l4first(&table->indexes); index != nullptr;
       index = (DbIndex*)l4next(&table->indexes, index))
    if (index->locked) return;
  unsigned char value = table->mark_deferred ? MARK_UNSYNCED : MARK_CLEAR;
  if (value == table->mark_value || !write_mark(table, table->mark_slot, value)) return;
  table->mark_value = value;
  table->mark_standing = value != MARK_CLEAR;
}

int db_mark_defer_index_sync(DbTable* table) {
  if (table->mark_deferred) return 1;
  if (table->file.exclusive || !open_marks(table)) return 0;
  // A change under way keeps its byte; it becomes the unsynced one when done.
  if (!table->mark_standing) {
    if (!write_mark(table, table->mark_slot, MARK_UNSYNCED)) return 0;
    table->mark_standing = 1;
    table->mark_value = MARK_UNSYNCED;
  }
  if (PlatFileSyncData(table->mark_file) != PLAT_OK) return 0;
  table->engine->syncs++;
  table->mark_deferred = 1;
  return 1;
}

int db_mark_sync_deferred(DbTable* table) {
  if (!table->mark_deferred) return 0;
  for (DbIndex* index = (DbIndex*)l4first(&table->indexes); index != nullptr;
       index = (DbIndex*)l4next(&table->indexes, index))
    if (file4flush(&index->file) != 0) return -1;
  table->mark_deferred = 0;
  return 0;
}

int db_mark_dead_standing(DbTable* table) {
  if (!open_marks(table)) return 0;
  // Only looked at, not taken: readers looking at once must not take each
  // other's look for a live writer.
  int dead = 0;
  scan_slots(table, 0, [&](int slot, unsigned char) {
    dead = PlatFileLockTest(table->mark_file, (uint64_t)slot, 1) == PLAT_OK;
    return dead == 0;
  });
  return dead;
}

int db_mark_mend_dead(DbTable* table) {
  if (!db_mark_dead_standing(table)) return 0;
  int locked = db_lock_index_waiting(table, 0);
  if (locked == r4locked) return e4show_file_error(table->engine, e4lock, table->file.name);
  if (locked != 0) return -1;
  return d4unlock_index(table);
}

int db_mark_change_live(DbTable* table) {
  if (!open_marks(table)) return -1;
  int result = 0;
  bool read = scan_slots(table, 0, [&](int slot, unsigned char byte) {
    if (byte != MARK_SET) return true;
    PlatResult held = PlatFileLockTest(table->mark_file, (uint64_t)slot, 1);
    if (held == PLAT_OK) return true;
    result = held == PLAT_LOCKED ? 1 : -1;
    return false;
  });
  return read ? result : -1;
}

int db_mark_check(DbTable* table) {
  if (!open_marks(table)) return 0;
  int live = 0;
  std::vector<int> dead = take_dead_slots(table, &live);
  // An index this handle failed to write is mended like a dead writer's.
  bool own = table->index_unwritten;
  if (dead.empty() && !own) return 0;
  // A live writer may stand between its key writes and its record; it needs
  // no index lock to finish, so the check waits for a later round. New marks
  // cannot appear meanwhile: they are set under the index locks held here.
  if (live > 0) {
    release_slots(table, dead);
    return r4locked;
  }
  int cut = end_at_count(table);
  // This handle's own blocks may stand in its cache as the disk never got
  // them: no verify through it, a rebuild.
  int result = cut < 0 ? -1 : own ? 1 : d4verify(table, nullptr, 0);
  bool rebuilt = result == 1;
  if (rebuilt) {
    for (DbIndex* index = (DbIndex*)l4first(&table->indexes); index != nullptr && result >= 0;
         index = (DbIndex*)l4next(&table->indexes, index)) {
      int reindexed = i4reindex(index);
      // A duplicate a unique tag refuses is told, as any other cause is.
      if (reindexed == r4unique) e4show_error(table->engine, e4unique, index->file.name);
      if (reindexed != 0) result = -1;
    }
  }
  if (result >= 0 && (rebuilt || cut == 1)) tell_mended(table, rebuilt, cut == 1);
  if (result >= 0) {
    for (int slot : dead) write_mark(table, slot, MARK_CLEAR);
    table->index_unwritten = 0;
    table->index_disagrees = 0;
  }
  release_slots(table, dead);
  return result < 0 ? -1 : 0;
}

void db_mark_close(DbTable* table, int written) {
  if (table->mark_file == PLAT_NO_FILE) return;
  if (table->mark_standing && written && !table->data_pending && !table->index_unwritten && !table->mark_deferred)
    write_mark(table, table->mark_slot, MARK_CLEAR);
#ifdef ZELSAL_TEST_FAULTS
  forget_dead_taken(table, -1);
#endif
  PlatFileClose(table->mark_file);
  table->mark_file = PLAT_NO_FILE;
  table->mark_slot = -1;
  table->entry_left = 0;
  table->mark_standing = 0;
  table->mark_value = MARK_CLEAR;
  table->mark_deferred = 0;
}

int db_entry_begin(DbTable* table) {
  if (!open_marks(table)) return DB_ENTRY_UNMARKED;
  // An entry left earlier keeps its byte, and the cause it tells.
  if (read_entry(table, table->mark_slot) == ENTRY_LEFT) return table->mark_slot;
  unsigned char set = ENTRY_SET;
  // On the disk before the record it guards: after a power cut a record
  // whose byte was lost would be nobody's entry, and stay for good.
  if (PlatFileWrite(table->mark_file, entry_offset(table->mark_slot), &set, 1) != PLAT_OK ||
      PlatFileSyncData(table->mark_file) != PLAT_OK) {
    e4show_file_error(table->engine, e4write, u4name_with_ext(table->file.name, DB_MARKS_EXTENSION, 1).c_str());
    return DB_ENTRY_REFUSED;
  }
  table->engine->syncs++;
  return table->mark_slot;
}

void db_entry_end(DbTable* table) {
  if (table->mark_file == PLAT_NO_FILE || table->mark_slot < 0 || table->entry_left) return;
  unsigned char clear = MARK_CLEAR;
  PlatFileWrite(table->mark_file, entry_offset(table->mark_slot), &clear, 1);
}

void db_entry_leave(DbTable* table) {
  if (table->mark_file == PLAT_NO_FILE || table->mark_slot < 0) return;
  unsigned char left = ENTRY_LEFT;
  // Kept by every entry after it, even should the byte not say so on disk.
  table->entry_left = 1;
  // Should it not reach the disk, the finder tells the entry as cut off.
  if (PlatFileWrite(table->mark_file, entry_offset(table->mark_slot), &left, 1) == PLAT_OK &&
      PlatFileSyncData(table->mark_file) == PLAT_OK)
    table->engine->syncs++;
}

int db_entry_left(DbTable* table, int slot) {
  return table->mark_file != PLAT_NO_FILE && slot >= 0 && read_entry(table, slot) == ENTRY_LEFT;
}

int db_entry_take_dead(DbTable* table, int* slots, int max) {
  if (!open_marks(table)) return 0;
  int count = 0;
  scan_slots(table, entry_offset(0), [&](int slot, unsigned char) {
    if (count >= max) return false;
    if (PlatFileLock(table->mark_file, (uint64_t)slot, 1, true) == PLAT_OK) slots[count++] = slot;
    return true;
  });
#ifdef ZELSAL_TEST_FAULTS
  for (int i = 0; i < count; i++) dead_taken.emplace_back(table, slots[i]);
#endif
  return count;
}

void db_entry_release(DbTable* table, const int* slots, int count, int done) {
  unsigned char clear = MARK_CLEAR;
  for (int i = 0; i < count; i++) {
    if (done) PlatFileWrite(table->mark_file, entry_offset(slots[i]), &clear, 1);
    PlatFileUnlock(table->mark_file, (uint64_t)slots[i], 1);
#ifdef ZELSAL_TEST_FAULTS
    forget_dead_taken(table, slots[i]);
#endif
  }
}

#ifdef ZELSAL_TEST_FAULTS
bool db_entry_held(DbTable* table, int slot) {
  if (table->mark_file == PLAT_NO_FILE || slot < 0) return false;
  if (slot == table->mark_slot) return read_entry(table, slot) != MARK_CLEAR;
  return std::find(dead_taken.begin(), dead_taken.end(), std::make_pair(static_cast<const DbTable*>(table), slot)) !=
         dead_taken.end();
}
#endif

namespace {

// Whether the side file open as `file` has an entry byte set; true when it
// cannot be read.
bool entry_byte_set(PlatFile file) {
  unsigned char bytes[MAX_SLOTS];
  size_t got = 0;
  if (PlatFileRead(file, entry_offset(0), bytes, MAX_SLOTS, &got) != PLAT_OK) return true;
  return std::any_of(bytes, bytes + got, [](unsigned char byte) { return byte != MARK_CLEAR; });
}

}  // namespace

bool db_entry_standing(const char* marks_path) {
  PlatFile file = PLAT_NO_FILE;
  PlatResult opened = PlatFileOpen(marks_path, PLAT_READ, PLAT_OPEN_EXISTING, &file);
  if (opened == PLAT_NOT_FOUND) return false;
  if (opened != PLAT_OK) return true;
  const bool set = entry_byte_set(file);
  PlatFileClose(file);
  return set;
}

bool db_entry_standing_of(DbTable* table) { return open_marks(table) && entry_byte_set(table->mark_file); }
