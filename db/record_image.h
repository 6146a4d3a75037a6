// A record is written only over what its buffer was read from: a buffer
// read without the record's lock is weighed at its write against the
// record as stored, under the lock, so that no workstation writes old
// figures over what another stored meanwhile.
#pragma once

struct DbTable;

// Keeps the record just read as it was read.
void db_image_read(DbTable* table);
// The buffer was just written or appended under the record's lock: it is
// the record as stored.
void db_image_stored(DbTable* table);
// Before the buffer is written over record `n`: 0 when it was read under
// the lock held since, or when the record as stored is still what the
// buffer was read from (the stored record is then in record_old, locked);
// e4changed, shown and nothing written, when another workstation changed
// it meanwhile (the buffer then holds the record as stored); or -1.
int db_image_weigh(DbTable* table, long n);
