#include "db/table_create.h"

#include <string>

#include "db/change_mark.h"
#include "db/db_engine.h"
#include "db/db_errors.h"
#include "db/db_file.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/db_names.h"
#include "db/dbf_records.h"
#include "db/table_in_use.h"
#include "db/table_journal.h"
#include "env/code_pages.h"
#include "env/paths.h"
#include "platform/files.h"
#include "platform/screen_hook.h"

namespace {

// A byte of the side file past every slot, so that it never meets a mark.
// (The lock of a table file whose header is being written is another one:
// file4lock_create's, on the table file itself.)
constexpr uint64_t CREATORS_TURN = 0x40000000u;

// Whether a temporary name stands, looked for as a create names it, so that
// neither an open nor the creators' turn reads the folder.
bool temporary_stands(const std::string& name) { return PlatFileExistsAsNamed(EnvToDiskPath(name.c_str()).c_str()); }

// Takes the name away from whatever stands under it: a leftover of a create
// that died may be a second name of a live file, so only the name goes.
// True when the name is free.
bool free_name(const std::string& name) {
  if (!temporary_stands(name)) return true;
  PlatFileDelete(EnvToDiskPath(name.c_str()).c_str());
  return !temporary_stands(name);
}

// Asks `attempt` again, with the notice of a wait for another
// workstation, while it answers PLAT_LOCKED and the operator does not give
// up (Esc); its last answer.
template <typename Attempt>
PlatResult wait_with_notice(Attempt attempt) {
  PlatResult result = PLAT_OK;
  db_wait_for_other(
      [&] {
        result = attempt();
        return result == PLAT_LOCKED ? (int)r4locked : 0;
      },
      0);
  return result;
}

// The creators' turn of one table, held from Take until destroyed (closing
// the side file gives it up, also when the process dies).
class CreatorsTurn {
 public:
  ~CreatorsTurn() {
    if (file_ != PLAT_NO_FILE) PlatFileClose(file_);
  }
  // Waits for another workstation's create: 0 held, 50 when the operator
  // gave up, or the error shown. `own`: this program's open handle of the
  // table, whose claim is set aside meanwhile (the creator in turn may be
  // waiting for the table to be closed everywhere); DB_REPLACED when its
  // file was replaced meanwhile.
  int Take(DbEngine* engine, const char* table_name, DbFile* own = nullptr) {
    std::string name = u4name_with_ext(table_name, DB_MARKS_EXTENSION, 1);
    // The operator knows the table, not its side file.
    if (file4open_side(name.c_str(), &file_) != PLAT_OK) {
      file_ = PLAT_NO_FILE;
      return e4show_file_error(engine, e4create, table_name);
    }
    if (own != nullptr) db_table_use_set_aside(own);
    PlatResult result = wait_with_notice([&] { return PlatFileLock(file_, CREATORS_TURN, 1, true); });
    int resumed = own != nullptr ? db_table_use_resume(own) : 0;
    if (result == PLAT_LOCKED) return r4locked;
    if (result != PLAT_OK && result != PLAT_NO_LOCKS) return e4show_file_error(engine, e4lock, name.c_str());
    return resumed < 0 ? -1 : resumed == 1 ? DB_REPLACED : 0;
  }
 private:
  PlatFile file_ = PLAT_NO_FILE;
};

// Makes the temporary names of the table free before a build; false (the
// error shown) when one cannot be taken away.
bool free_temporary(DbEngine* engine, const std::string& temp) {
  if (free_name(temp)) return true;
  e4show_file_error(engine, e4remove, temp.c_str());
  return false;
}

// Builds the table (and its index) under the temporary names, created new
// and held exclusively.
bool build_table(DbEngine* engine, const std::string& table_name, const DbfFieldDef* fields,
                 const std::string& index_name, const DbfTagDef* tags, DbCreateFill fill, void* context) {
  DbTable* table = nullptr;
  bool ok = false;
  {
    DbEngineSwitches unshared(engine, 1, 1, 0);
    table = d4create(engine, table_name.c_str(), fields, nullptr);
    ok = table != nullptr && (tags == nullptr || i4create(table, index_name.c_str(), tags) != nullptr);
  }
  if (ok && fill != nullptr) ok = fill(table, context);
  // Whole on the disk before any workstation can find it under its name.
  if (ok) ok = d4flush(table) == 0;
  if (table != nullptr && d4close(table) != 0) ok = false;
  return ok;
}

// Gives the file its real name: over the old one with `replace`, else only
// when there is none. The temporary name is gone before success is told.
// `before_another`: a name placed next in the same folder makes this one
// durable with it (replace only). DB_CREATED, DB_ALREADY_MADE or the error shown.
int place(DbEngine* engine, const std::string& temp, const char* name, bool replace, bool before_another = false) {
  std::string from = EnvToDiskPath(temp.c_str()), to = EnvToDiskPath(name);
  PlatResult placed = replace ? PlatFileRename(from.c_str(), to.c_str(), before_another)
                              : PlatFileLinkNew(from.c_str(), to.c_str());
  bool freed = free_name(temp);
  if (placed != PLAT_OK && placed != PLAT_EXISTS) return e4show_file_error(engine, e4rename, name);
  if (!freed) return e4show_file_error(engine, e4remove, temp.c_str());
  return placed == PLAT_EXISTS ? DB_ALREADY_MADE : DB_CREATED;
}

// What stands under an index's name, looked at under the creators' turn.
enum class Found { WHOLE, OTHER_TAGS, DAMAGED };

// -1 (the error shown) when it cannot be told.
int look_at_index(DbTable* table, const char* index_name, const DbfTagDef* tags, Found* found) {
  DbEngine* engine = table->engine;
  DbIndex* index = nullptr;
  {
    DbEngineSwitch quiet(engine->errors_quiet, 1);
    index = i4open(table, index_name, tags);
  }
  if (index == I4OPEN_DIFFERS) {
    *found = Found::OTHER_TAGS;
    return 0;
  }
  if (index != nullptr) {
    *found = Found::WHOLE;
    return i4release(index) < 0 ? -1 : 0;
  }
  int cause = engine->error_code;
  engine->error_code = 0;
  if (!i4unusable(cause)) return e4show_file_error(engine, cause < 0 ? cause : e4open, index_name);
  *found = Found::DAMAGED;
  return 0;
}

// Builds the index beside the table and gives it its name.
int build_index_beside(DbTable* table, const std::string& temp, const char* index_name, const DbfTagDef* tags,
                       bool replace) {
  DbEngine* engine = table->engine;
  bool built = false;
  {
    DbEngineSwitch quiet(engine->errors_quiet, 1);
    DbIndex* made = nullptr;
    {
      DbEngineSwitches unshared(engine, 1, 1, engine->auto_open_index);
      made = i4create(table, temp.c_str(), tags);
    }
    built = made != nullptr && i4release(made) == 0;
  }
  if (!built) {
    free_name(temp);
    if (engine->error_code < 0) e4show_file_error(engine, engine->error_code, index_name);
    return -1;
  }
  return place(engine, temp, index_name, replace);
}

// Rebuilds the index in its own file under the whole-table lock, as a
// reindex does: every other handle on it sees the new one at its next lock.
int rebuild_index_in_place(DbTable* table, const char* index_name, const DbfTagDef* tags) {
  DbEngine* engine = table->engine;
  int locked = set_lock(table, -1);
  if (locked != 0) return locked < 0 ? -1 : locked;
  bool built = false;
  {
    DbEngineSwitch quiet(engine->errors_quiet, 1);
    DbIndex* made = i4create_in_place(table, index_name, tags);
    built = made != nullptr && i4release(made) == 0;
  }
  if (!built) {
    if (engine->error_code < 0) e4show_file_error(engine, engine->error_code, index_name);
    return -1;
  }
  return DB_CREATED;
}

}  // namespace

bool i4unusable(int code) {
  return code == e4read || code == e4data || code == e4field_name || code == e4index || code == e4index_other ||
         code == e4tag_name || (code <= -400 && code >= -500);
}

int d4create_whole(DbEngine* engine, const char* table_name, const DbfFieldDef* fields, const char* index_name,
                   const DbfTagDef* tags, bool replace, DbCreateFill fill, void* context) {
  if (engine == nullptr || table_name == nullptr || fields == nullptr || (tags != nullptr && index_name == nullptr))
    e4fatal_stop(e4parm, "d4create_whole()");
  if (engine->error_code < 0) return -1;
  CreatorsTurn turn;
  int held = turn.Take(engine, table_name);
  if (held != 0) return held < 0 ? -1 : held;
  // A create that died may have left its temporary names behind.
  std::string temp_table = u4name_with_ext(table_name, "TDB", 1), temp_index = u4name_with_ext(table_name, "TMX", 1);
  if (!free_temporary(engine, temp_table) || !free_temporary(engine, temp_index)) return -1;
  if (!replace && EnvFileExists(table_name)) return DB_ALREADY_MADE;
  // An engine error is told once, naming the table rather than the temporary file.
  bool built = false;
  {
    DbEngineSwitch quiet(engine->errors_quiet, 1);
    built = build_table(engine, temp_table, fields, temp_index, tags, fill, context);
  }
  if (!built) {
    free_name(temp_table);
    free_name(temp_index);
    if (engine->error_code < 0) e4show_file_error(engine, engine->error_code, table_name);
    return -1;
  }
  // Files in use are replaced only once nobody has the table open.
  DbTableHold hold;
  if (replace) {
    std::string why = Utf8ToMazText("Tabelę ") + table_name + Utf8ToMazText(" trzeba założyć od nowa,");
    int held_open = hold.Await(engine, table_name, why.c_str());
    if (held_open != 0) {
      free_name(temp_table);
      free_name(temp_index);
      return held_open < 0 ? -1 : held_open;
    }
  }
  // A journal beside the name names records of the file that stood there
  // (db/table_journal.h): it goes before the new table takes the name,
  // while nobody can have it open (the table held, or none there).
  if ((replace || !EnvFileExists(table_name)) && db_journal_remove(EnvToDiskPath(table_name)) != PLAT_OK) {
    free_name(temp_table);
    free_name(temp_index);
    return e4show_file_error(engine, e4remove, u4name_with_ext(table_name, DB_JOURNAL_EXTENSION, 1).c_str());
  }
  // The index goes first, so that whoever finds the table finds its index.
  // Creators take turns: an index there without its table is a leftover,
  // replaced. The table's name, placed beside it, makes both durable.
  if (tags != nullptr) {
    int placed = place(engine, temp_index, index_name, true, true);
    if (placed != DB_CREATED) {
      free_name(temp_table);
      return -1;
    }
  }
  int placed = place(engine, temp_table, table_name, replace);
  return placed < 0 ? -1 : placed;
}

int d4free_leftovers(DbEngine* engine, const char* table_name) {
  if (engine == nullptr || table_name == nullptr) e4fatal_stop(e4parm, "d4free_leftovers()");
  std::string temp_table = u4name_with_ext(table_name, "TDB", 1), temp_index = u4name_with_ext(table_name, "TMX", 1);
  if (!temporary_stands(temp_table) && !temporary_stands(temp_index)) return 0;
  // Under the turn: a name a live create is using now is no leftover.
  CreatorsTurn turn;
  int held = turn.Take(engine, table_name);
  if (held != 0) return held < 0 ? -1 : held;
  return free_temporary(engine, temp_table) && free_temporary(engine, temp_index) ? 0 : -1;
}

int i4create_whole(DbTable* table, const char* index_name, const DbfTagDef* tags, bool anew) {
  if (table == nullptr || index_name == nullptr || tags == nullptr) e4fatal_stop(e4parm, "i4create_whole()");
  DbEngine* engine = table->engine;
  if (engine->error_code < 0) return -1;
  CreatorsTurn turn;
  int held = turn.Take(engine, table->file.name, &table->file);
  if (held != 0) return held < 0 ? -1 : held;
  std::string temp_index = u4name_with_ext(table->file.name, "TMX", 1);
  if (!free_temporary(engine, temp_index)) return -1;
  // Looked at again under the turn: another workstation may have made it meanwhile.
  if (!EnvFileExists(index_name)) return build_index_beside(table, temp_index, index_name, tags, false);
  Found found = Found::WHOLE;
  if (look_at_index(table, index_name, tags, &found) != 0) return -1;
  if (found == Found::WHOLE && !anew) return DB_ALREADY_MADE;
  if (found != Found::OTHER_TAGS) return rebuild_index_in_place(table, index_name, tags);
  // Other tags: a handle on the old file would read its tags in the new one.
  DbTableHold hold;
  std::string why = Utf8ToMazText("Indeks tabeli ") + table->file.name +
                    Utf8ToMazText(" trzeba zbudować z nowymi znacznikami,");
  held = hold.Await(engine, table->file.name, why.c_str(), &table->file);
  if (held != 0) return held < 0 ? -1 : held;
  return build_index_beside(table, temp_index, index_name, tags, true);
}

int db_in_creators_turn(DbEngine* engine, const char* table_name, const std::function<int()>& step) {
  CreatorsTurn turn;
  int held = turn.Take(engine, table_name);
  if (held != 0) return held < 0 ? -1 : held;
  return step();
}
