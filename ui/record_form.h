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
// The same for a caller that holds the record's lock (or its table's) and
// writes the record itself: the record read again; when it is still
// `shown`, `typed` goes into the buffer: FORM_WRITTEN (nothing written
// yet); FORM_CHANGED (the buffer as stored); -1 when it could not be read.
int TakeTypedOver(DbTable* table, long record, const std::string& shown, const std::string& typed);
