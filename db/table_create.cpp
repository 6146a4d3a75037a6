#include "db/table_create.h"

#include <cstdio>
#include <string>

#include "db/db_engine.h"
#include "db/db_errors.h"
#include "db/db_file.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/db_names.h"
#include "db/dbf_records.h"
#include "env/paths.h"
#include "platform/files.h"

namespace {

// Past every slot byte of the side file, so that it never meets a mark.
constexpr uint64_t CREATE_LOCK = 0x40000000u;

std::string with_ext(const char* name, const char* ext) {
  char buffer[260];
  std::snprintf(buffer, sizeof buffer, "%s", name);
  u4name_ext(buffer, sizeof buffer, ext, 1);
  return buffer;
}

std::string disk(const std::string& name) { return EnvToDiskPath(name.c_str()); }

void remove_file(const std::string& name) {
  if (EnvFileExists(name.c_str())) PlatFileDelete(disk(name).c_str());
}

// The create lock of one table, held from Take until destroyed (closing the
// side file gives it up, also when the process dies).
class CreateLock {
 public:
  ~CreateLock() {
    if (file_ != PLAT_NO_FILE) PlatFileClose(file_);
  }
  // Waits for another workstation's create as set_lock waits for a lock:
  // 0 held, 50 when the operator gave up, or the error shown.
  int Take(DbEngine* engine, const char* table_name) {
    std::string name = with_ext(table_name, "MRK");
    // The operator knows the table, not its side file.
    if (file4open_side(name.c_str(), &file_) != PLAT_OK) {
      file_ = PLAT_NO_FILE;
      return e4show_file_error(engine, e4create, table_name);
    }
    PlatResult result = PLAT_OK;
    int waited = db_wait_for_other(
        [this, &result] {
          result = PlatFileLock(file_, CREATE_LOCK, 1, true);
          return result == PLAT_LOCKED ? (int)r4locked : 0;
        },
        1000);
    if (waited == r4locked) return r4locked;
    if (result != PLAT_OK && result != PLAT_NO_LOCKS) return e4show_file_error(engine, e4lock, name.c_str());
    return 0;
  }

 private:
  PlatFile file_ = PLAT_NO_FILE;
};

// Builds the table (and its index) under the temporary names, held
// exclusively: a leftover of a create that died is simply made anew.
bool build_table(DbEngine* engine, const std::string& table_name, const DbfFieldDef* fields,
                 const std::string& index_name, const DbfTagDef* tags, DbCreateFill fill, void* context) {
  int exclusive = engine->exclusive, safety = engine->create_safety, auto_open = engine->auto_open_index;
  engine->exclusive = 1;
  engine->create_safety = 0;
  engine->auto_open_index = 0;
  DbTable* table = d4create(engine, table_name.c_str(), fields, nullptr);
  bool ok = table != nullptr && (tags == nullptr || i4create(table, index_name.c_str(), tags) != nullptr);
  engine->exclusive = exclusive;
  engine->create_safety = safety;
  engine->auto_open_index = auto_open;
  if (ok && fill != nullptr) ok = fill(table, context);
  // Whole on the disk before any workstation can find it under its name.
  if (ok) ok = d4flush(table) == 0;
  if (table != nullptr && d4close(table) != 0) ok = false;
  return ok;
}

// Gives the file its real name: over the old one with `replace`, else only
// when there is none. DB_CREATED, DB_FOUND or the error shown.
int place(DbEngine* engine, const std::string& temp, const char* name, bool replace) {
  PlatResult placed = replace ? PlatFileRename(disk(temp).c_str(), disk(name).c_str())
                              : PlatFileLinkNew(disk(temp).c_str(), disk(name).c_str());
  remove_file(temp);
  if (placed == PLAT_EXISTS) return DB_FOUND;
  if (placed != PLAT_OK) return e4show_file_error(engine, e4rename, name);
  return DB_CREATED;
}

}  // namespace

int d4create_whole(DbEngine* engine, const char* table_name, const DbfFieldDef* fields, const char* index_name,
                   const DbfTagDef* tags, bool replace, DbCreateFill fill, void* context) {
  if (engine == nullptr || table_name == nullptr || fields == nullptr || (tags != nullptr && index_name == nullptr))
    e4fatal_stop(e4parm, "d4create_whole()");
  if (engine->error_code < 0) return -1;
  CreateLock lock;
  int held = lock.Take(engine, table_name);
  if (held != 0) return held < 0 ? -1 : held;
  if (!replace && EnvFileExists(table_name)) return DB_FOUND;
  std::string temp_table = with_ext(table_name, "TDB"), temp_index = with_ext(table_name, "TMX");
  // An engine error is told once, naming the table rather than the temporary file.
  int quiet = e4quiet(engine, 1);
  bool built = build_table(engine, temp_table, fields, temp_index, tags, fill, context);
  e4quiet(engine, quiet);
  if (!built) {
    remove_file(temp_table);
    remove_file(temp_index);
    if (engine->error_code < 0) e4show_file_error(engine, engine->error_code, table_name);
    return -1;
  }
  // The index goes first, so that whoever finds the table finds its index.
  // Creators take turns under the lock: an index there without its table is
  // a leftover, replaced.
  if (tags != nullptr) {
    int placed = place(engine, temp_index, index_name, true);
    if (placed != DB_CREATED) {
      remove_file(temp_table);
      return -1;
    }
  }
  int placed = place(engine, temp_table, table_name, replace);
  return placed < 0 ? -1 : placed;
}

int i4create_whole(DbTable* table, const char* index_name, const DbfTagDef* tags, bool replace) {
  if (table == nullptr || index_name == nullptr || tags == nullptr) e4fatal_stop(e4parm, "i4create_whole()");
  DbEngine* engine = table->engine;
  if (engine->error_code < 0) return -1;
  CreateLock lock;
  int held = lock.Take(engine, table->file.name);
  if (held != 0) return held < 0 ? -1 : held;
  if (!replace && EnvFileExists(index_name)) return DB_FOUND;
  std::string temp_index = with_ext(table->file.name, "TMX");
  int exclusive = engine->exclusive, quiet = e4quiet(engine, 1);
  engine->exclusive = 1;
  DbIndex* made = i4create(table, temp_index.c_str(), tags);
  engine->exclusive = exclusive;
  bool built = made != nullptr && i4release(made) == 0;
  e4quiet(engine, quiet);
  if (!built) {
    remove_file(temp_index);
    if (engine->error_code < 0) e4show_file_error(engine, engine->error_code, index_name);
    return -1;
  }
  int placed = place(engine, temp_index, index_name, replace);
  return placed < 0 ? -1 : placed;
}
