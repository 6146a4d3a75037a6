// Whether a table is open elsewhere, so that a file another workstation
// holds is never renamed over, moved or deleted under it.
//
// Every handle of a table holds a shared lock on one byte of its .DBF (past
// every range of the locking protocol) from its open to its close. Whoever
// renames, moves or deletes a file of a table (the .DBF, or the index or
// memo of the same base name), or makes a table anew over its .DBF, takes
// that byte exclusively first and keeps it until the files stand as they
// should: refused while any handle has the table open, and meanwhile an open
// waits for it and then opens whatever stands under the name.
#pragma once
#include "platform/files.h"

struct DbEngine;
struct DbFile;

// `table_path` is a table's file (an engine name). 1 when another
// workstation, or another handle of this program, has it open; 0 when none
// has; -1 when it cannot be told.
int db_table_open_elsewhere(const char* table_path);

// At the open of a table: its handle says so. While another workstation
// renames the table's files the open waits (with the notice of a wait for
// another workstation; on Esc the open is refused naming the table); a file
// put in place of the one opened meanwhile is opened instead. 0, or -1 with
// the error shown.
int db_table_use_begin(DbFile* file);
// While a handle waits for a turn that another workstation may hold while
// it waits for the table to be closed everywhere, its claim is set aside.
// Resumed: 0, 1 when the table's file was replaced (or moved) meanwhile (the
// handle is stale), -1 with the error shown.
void db_table_use_set_aside(DbFile* file);
int db_table_use_resume(DbFile* file);

// Held by whoever renames, moves or deletes a table's files, from before the
// first step until the last; given back when destroyed.
class DbTableHold {
 public:
  DbTableHold() = default;
  ~DbTableHold();
  DbTableHold(const DbTableHold&) = delete;
  DbTableHold& operator=(const DbTableHold&) = delete;

  // One try: 0 held (or there is no such table), 1 open elsewhere, -1 when
  // it cannot be told.
  int Take(const char* table_path);
  // Waits while the table is open elsewhere, with a notice that begins with
  // `why` (ending in a comma: the notice goes on to say that the table is
  // open on another workstation and is waited for). With `own`, this
  // program's handle of the table: its own claim becomes the hold (shared
  // again at the end) and the hold outlives the handle's close. 0 held; 50
  // when the operator gave up (Esc), told in a box of the same beginning; -1
  // with the error shown.
  int Await(DbEngine* engine, const char* table_path, const char* why, DbFile* own = nullptr);

 private:
  PlatFile file_ = PLAT_NO_FILE;
  bool shared_after_ = false;   // a share of a handle's own descriptor
};

// A rename (or move) and a delete of a table's file by the program, engine
// names. While the table (of `from` or of `to`) is open elsewhere nothing
// changes and the "Brak dostępu do pliku" box names the file. 0 done, 1
// refused, -1 when the platform failed it (its error kept).
int db_table_file_rename(const char* from, const char* to);
int db_table_file_delete(const char* name);
// The box of such a refusal, for callers that hold the table themselves.
void db_tell_no_access(const char* name);
