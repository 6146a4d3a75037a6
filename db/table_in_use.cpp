#include "db/table_in_use.h"

#include <string>
#include <strings.h>

#include "db/db_errors.h"
#include "db/db_file.h"
#include "db/db_lock.h"
#include "env/code_pages.h"
#include "env/paths.h"
#include "platform/screen_hook.h"

namespace {

// The table a file belongs to: its index and memo go by the .DBF of their
// base name; any other file is a table file itself.
std::string table_file_of(const char* path) {
  std::string name = path;
  size_t dot = name.find_last_of('.');
  size_t folder = name.find_last_of("\\/");
  if (dot == std::string::npos || (folder != std::string::npos && dot < folder)) return name;
  const char* extension = name.c_str() + dot + 1;
  if (strcasecmp(extension, "MDX") == 0 || strcasecmp(extension, "DBT") == 0) name.replace(dot + 1, 3, "DBF");
  return name;
}

// The table's file opened for its byte: PLAT_NOT_FOUND when there is none;
// `writable` false when it could be opened only for reading (its byte can
// then be looked at, not taken).
PlatResult open_table_file(const char* table_path, PlatFile* file, bool* writable) {
  std::string disk = EnvToDiskPath(table_file_of(table_path).c_str());
  *writable = true;
  PlatResult opened = PlatFileOpen(disk.c_str(), PLAT_READ_WRITE, PLAT_OPEN_EXISTING, file);
  if (opened != PLAT_ACCESS) return opened;
  *writable = false;
  return PlatFileOpen(disk.c_str(), PLAT_READ, PLAT_OPEN_EXISTING, file);
}

// 1 when another description holds the byte, 0 when none does (or the
// file system keeps no locks), -1 when it cannot be told.
int byte_held(PlatFile file) {
  PlatResult held = PlatFileLockTest(file, DB_LOCK_IN_USE, 1);
  if (held == PLAT_LOCKED) return 1;
  return held == PLAT_OK || held == PLAT_NO_LOCKS ? 0 : -1;
}

}  // namespace

int db_table_open_elsewhere(const char* table_path) {
  PlatFile file = PLAT_NO_FILE;
  bool writable = false;
  PlatResult opened = open_table_file(table_path, &file, &writable);
  if (opened == PLAT_NOT_FOUND) return 0;
  if (opened != PLAT_OK) return -1;
  int held = byte_held(file);
  PlatFileClose(file);
  return held;
}

namespace {

// The handle's shared claim, waited for while another workstation holds the
// byte to rename the table's files: 1 when the file is (still) the one
// under its name, 0 when another was put in its place, -1 with the error
// shown (also when the operator gave up waiting).
int claim(DbFile* file) {
  PlatResult taken = PLAT_OK;
  int waited = db_wait_for_other(
      [&] {
        taken = PlatFileLock(file->handle, DB_LOCK_IN_USE, 1, false);
        return taken == PLAT_LOCKED ? (int)r4locked : 0;
      },
      0);
  if (waited == r4locked || (taken != PLAT_OK && taken != PLAT_NO_LOCKS))
    return e4show_file_error(file->engine, e4lock, file->name);
  return file4still_named(file);
}

}  // namespace

int db_table_use_begin(DbFile* file) {
  for (;;) {
    int named = claim(file);
    if (named != 0) return named == 1 ? 0 : -1;
    // Put in place of the file while this open waited: the new one is opened.
    DbEngine* engine = file->engine;
    std::string name = file->name;
    file4close(file);
    if (file4open(file, engine, name.c_str(), 1) != 0) return -1;
  }
}

void db_table_use_set_aside(DbFile* file) { PlatFileUnlock(file->handle, DB_LOCK_IN_USE, 1); }

int db_table_use_resume(DbFile* file) {
  int named = claim(file);
  return named < 0 ? -1 : named == 1 ? 0 : 1;
}

DbTableHold::~DbTableHold() {
  if (file_ == PLAT_NO_FILE) return;
  if (shared_after_) PlatFileLock(file_, DB_LOCK_IN_USE, 1, false);
  PlatFileClose(file_);
}

int DbTableHold::Take(const char* table_path) {
  bool writable = false;
  PlatResult opened = open_table_file(table_path, &file_, &writable);
  if (opened == PLAT_NOT_FOUND) return 0;
  if (opened != PLAT_OK) return -1;
  int result = -1;
  if (!writable) {
    // Not ours to hold: only looked at.
    result = byte_held(file_);
  } else {
    PlatResult locked = PlatFileLock(file_, DB_LOCK_IN_USE, 1, true);
    if (locked == PLAT_OK || locked == PLAT_NO_LOCKS) return 0;
    result = locked == PLAT_LOCKED ? 1 : -1;
  }
  PlatFileClose(file_);
  file_ = PLAT_NO_FILE;
  return result;
}

int DbTableHold::Await(DbEngine* engine, const char* table_path, const char* why, DbFile* own) {
  // The operator is told which table to close elsewhere.
  std::string open_elsewhere = std::string(why) + Utf8ToMazText("\na tabela jest otwarta na innym stanowisku.\n");
  std::string notice = open_elsewhere + Utf8ToMazText("Oczekiwanie na jej zamknięcie (Esc - rezygnacja).");
  int result = db_wait_for_other(
      [&] {
        if (own == nullptr) {
          int taken = Take(table_path);
          return taken == 1 ? (int)r4locked : taken;
        }
        PlatResult locked = PlatFileLock(own->handle, DB_LOCK_IN_USE, 1, true);
        if (locked == PLAT_LOCKED) return (int)r4locked;
        if (locked != PLAT_OK && locked != PLAT_NO_LOCKS) return -1;
        // The hold lasts while this program's handle may be closed.
        if (PlatFileShare(own->handle, &file_) != PLAT_OK) {
          PlatFileLock(own->handle, DB_LOCK_IN_USE, 1, false);
          return -1;
        }
        shared_after_ = true;
        return 0;
      },
      0, false, notice.c_str());
  if (result == r4locked) {
    std::string text = open_elsewhere + Utf8ToMazText("Zamknij ją tam i otwórz ponownie.");
    ScreenMessageBox(SCREEN_BOX_WARNING, Utf8ToMazText("Uwaga").c_str(), text.c_str());
    return r4locked;
  }
  if (result != 0) return e4show_file_error(engine, e4lock, table_path);
  return 0;
}

void db_tell_no_access(const char* name) {
  std::string text = Utf8ToMazText("Brak dostępu do pliku\n") + name;
  ScreenMessageBox(SCREEN_BOX_ERROR, nullptr, text.c_str());
}

int db_table_file_rename(const char* from, const char* to) {
  DbTableHold source, target;
  int held = source.Take(from);
  // A rename within one table (another case of the name) holds it once.
  bool one_table = PlatResolveName(EnvToDiskPath(table_file_of(from).c_str()).c_str()) ==
                   PlatResolveName(EnvToDiskPath(table_file_of(to).c_str()).c_str());
  if (held != 0) {
    db_tell_no_access(from);
    return 1;
  }
  if (!one_table && target.Take(to) != 0) {
    db_tell_no_access(to);
    return 1;
  }
  return PlatFileRename(EnvToDiskPath(from).c_str(), EnvToDiskPath(to).c_str()) == PLAT_OK ? 0 : -1;
}

int db_table_file_delete(const char* name) {
  DbTableHold hold;
  if (hold.Take(name) != 0) {
    db_tell_no_access(name);
    return 1;
  }
  return PlatFileDelete(EnvToDiskPath(name).c_str()) == PLAT_OK ? 0 : -1;
}
