// Test hooks only: one watch over every record the engine writes or
// appends. It is given the table, the record, the record as stored and the
// image going over it, once the write is decided and its record locked,
// before any of its bytes go to the files; what it weighs there (a rule of
// the roads above the engine) is its own.
#pragma once

#ifdef ZELSAL_TEST_FAULTS
struct DbTable;

struct DbRecordWrite {
  DbTable* table;
  long record;
  const char* stored;    // the record as stored, read under its lock; nullptr for an append
  const char* written;   // the image about to be written (the deletion byte first)
};
using DbRecordWatch = void (*)(const DbRecordWrite& write);

// Sets the process's watch (nullptr: none); the watch set before.
DbRecordWatch db_watch_records(DbRecordWatch watch);

// The engine's calls, record `n` locked: before the buffer is written over
// it (the stored record read first: 0, or -1 when it could not be read),
// and before the buffer is appended as it.
int db_watch_write(DbTable* table, long n);
void db_watch_append(DbTable* table, long n);
#endif
