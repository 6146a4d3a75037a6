// A record is written only over what its buffer was read from: a buffer
// read without the record's lock is weighed at its write against the
// record as stored, under the lock, so that no workstation writes old
// figures over what another stored meanwhile.
#pragma once
#include <string>

#include "db/dbf_table.h"

struct DbTable;

// The current record as this handle last read or wrote it, whatever its
// buffer holds since; "" when the buffer holds no record read here.
std::string db_record_as_read(DbTable* table);
// Whether the buffer holds record `n` read (or written) under its lock,
// held since: written, it is weighed against nothing.
bool db_read_under_lock(DbTable* table, long n);

#ifdef ZELSAL_TEST_FAULTS
// The buffer is about to be changed for the first time since it was read
// or written: where, for the report of an unread write.
void db_image_changing(DbTable* table);
#else
inline void db_image_changing(DbTable*) {}
#endif
// The buffer now differs from the record as read: it is to be written.
inline void db_mark_changed(DbTable* table) {
  db_image_changing(table);
  table->record_changed = 1;
}
// Keeps the record just read as it was read.
void db_image_read(DbTable* table);
// The same for record `n` just taken from the scan's buffer: its image
// stays there until the buffer is filled again (db_image_keep).
inline void db_image_scanned(DbTable* table, long n) {
  table->read_record = n;
  table->read_in_scan = 1;
}
// The scan's buffer is about to be filled again: an image still there is
// kept in record_read first.
void db_image_keep(DbTable* table);
// The buffer was just written or appended under the record's lock: it is
// the record as stored.
void db_image_stored(DbTable* table);
// Before the buffer is written over record `n`: 0 when it was read under
// the lock held since, or when the record as stored is still what the
// buffer was read from (the stored record is then in record_old, locked);
// e4changed, shown and nothing written, when another workstation changed
// it meanwhile (the buffer then holds the record as stored, and a lock the
// caller did not hold before is let go before the box); or -1.
int db_image_weigh(DbTable* table, long n);
