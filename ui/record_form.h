// A record's form shown with nothing locked: what it typed is written
// under the record's lock only when the record still stands as the form
// showed it, so that no box waits for its operator while the record is
// held and no other workstation's change is written over.
#pragma once
#include <string>

struct DbTable;
struct DbField;

constexpr int FORM_WRITTEN = 0, FORM_CHANGED = 1;

// `typed` (the buffer as the form left it) written over the record
// `record` under its lock, stamped in `stamp` (when given) with
// `stampKind`, when the record as stored is still `shown` (its image when
// the form opened). FORM_WRITTEN; FORM_CHANGED when another workstation
// changed it meanwhile (nothing written, the buffer as stored); r4locked
// when the operator gave up the wait for its lock; -1 when it could not be
// locked or written. The record is let go again.
int WriteAsShown(DbTable* table, long record, const std::string& shown, const std::string& typed, DbField* stamp,
                 int stampKind);
// The first half of the same: the record read again under its lock (kept
// afterwards) and `typed` put back in its buffer, when it still stands as
// `shown`; nothing written. 0; FORM_CHANGED (the buffer as stored); or
// what go_and_lock gave (r4locked when the operator gave up the wait).
int TypedOverShown(DbTable* table, long record, const std::string& shown, const std::string& typed);
