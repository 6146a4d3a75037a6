// Marks of changes under way, so that an index left half-changed by a
// workstation that died is found and rebuilt before anyone uses it again.
//
// Beside each indexed table lies a side file ("<table>.MRK") of one byte per
// open handle (its slot). A handle holds an open-file-description lock on its
// slot for as long as it is open; the kernel drops the lock when the process
// dies. A writer sets its byte before its first index write and clears it
// after its last data write (for a batch under the whole-table lock, or an
// exclusive table, when the batch ends). A byte found set on a slot whose lock
// is free was left by a dead writer: the finder verifies the table's indexes
// against its records and rebuilds one that disagrees.
#pragma once

struct DbTable;

// The side file's extension, in place of the table's.
constexpr char DB_MARKS_EXTENSION[] = "MRK";

// The log code of a dead writer's change mended (a record past the count cut,
// an index rebuilt).
constexpr int LOG_INTERRUPTED_CHANGE_MENDED = 1087;

// The log code of a table's side file that could not be opened: the table
// goes on without its marks.
constexpr int LOG_MARKS_REFUSED = 1089;

// Tells the operator (a warning box) and the error log that an interrupted
// change was mended; `text` in the system's character set, lines short
// enough for the box.
void db_report_mended(const char* text);
// Its halves: the error log's entry (one of its own, whatever was logged
// just before it), and the operator's box (which a road shows once its
// locks are let go).
void db_log_mended(const char* text);
void db_show_mended(const char* text);

// Before the first index write of a change: sets this handle's mark. 0, or
// -1 with the side file's error shown when the mark cannot be written: the
// change is refused, as a crash after it could not be mended.
int db_mark_change(DbTable* table);
// Before an index is rebuilt over blocks it holds: sets the mark and syncs
// it, so that no crash or power cut leaves old and new blocks under the old
// header unmarked. 0, or -1 with the side file's error shown (the rebuild
// is refused).
int db_mark_rebuild(DbTable* table);
// A tag found not to hold a record's key (it disagrees with the table
// already): the change keeps its index locks and the index is rebuilt at its
// end (db_mark_mend_disagreeing). Should that not come, the mark stays set
// as after an index write that failed, and the index is rebuilt at this
// handle's next index lock, or by the next opener once this handle is gone.
// 0, or -1 with the side file's error shown.
int db_mark_disagreeing(DbTable* table);
// At the end of a change that found its index disagreeing, its indexes
// still locked: the index is rebuilt from the records now (another
// workstation's change under way is waited for) and the operator told, so
// that no walk meets a record listed twice. 0, 50 when the operator gave
// the wait up (the mark stays), or -1.
int db_mark_mend_disagreeing(DbTable* table);
// After a data write or an unlock: clears the mark once nothing is pending
// (no keys waiting for their record, no index whose write failed, no
// whole-table or index lock held).
void db_mark_done(DbTable* table);
// With the table's indexes locked: dead writers' marks are taken over (and
// this handle's own, after an index write failed), the
// file cut at its count (under the append lock), the indexes verified and,
// where they disagree, rebuilt (the operator is told).
// 0, 50 when the table is busy (the caller tries again later), or -1.
int db_mark_check(DbTable* table);
// A shared table's flush may leave its index files unsynced while a set
// mark is on disk beside them: a crash that loses their writes leaves the
// mark, and the next workstation verifies and rebuilds. 1 when this handle's
// mark is (now) synced for that, 0 when the index must be synced with the data.
// The mark then stays set (as "done, not synced") until the close syncs the index.
int db_mark_defer_index_sync(DbTable* table);
// Before the indexes are closed: syncs those whose writes a deferred mark
// covers, so that the close may clear it; -1 when a sync failed.
int db_mark_sync_deferred(DbTable* table);
// At open, and for a walk without the lock that read from the disk: whether
// a dead writer's mark stands (then the caller locks the indexes).
int db_mark_dead_standing(DbTable* table);
// At open, once the indexes are open: a dead writer's mark has its change
// mended (under the index locks, as db_mark_check does) before anyone reads.
// Locks refused are waited for with the operator's notice; 0, or the error
// shown (naming the table when the operator gave the wait up).
int db_mark_mend_dead(DbTable* table);
// For a reader beside an index lock held by another handle: 1 when a live
// handle other than this one has a change under way (its byte set, its slot
// locked), so that the table's indexes on the disk may be half-written; 0
// when none has; -1 when the marks cannot be read (nothing can be told).
// A holder's byte is set before its first index write and cleared only after
// its unlock wrote the headers: marks read clear, and then the index's change
// counter read unchanged, vouch for every block read before them.
int db_mark_change_live(DbTable* table);
// At close: clears this handle's mark when everything was written (a
// change whose record failed to be written leaves it for the next
// workstation), and closes the side file (its slot is free again).
void db_mark_close(DbTable* table, int written);

// Entries under way: a workstation that appends a record and leaves it in
// its operator's hands (a document being entered, saved or taken back at
// the end) sets its slot's entry byte meanwhile. A set entry byte on a slot
// whose lock is free was left by a workstation that died in the entry; the
// slot is not given to a new handle until the finder has dealt with it.

// Sets this handle's entry byte, synced to the disk; its slot,
// DB_ENTRY_UNMARKED when the table keeps no marks, or DB_ENTRY_REFUSED when
// the byte could not be set (the mark file's error shown).
constexpr int DB_ENTRY_UNMARKED = -1, DB_ENTRY_REFUSED = -2;
int db_entry_begin(DbTable* table);
// The entry ended (the record saved or taken back): clears the byte, but
// for a handle whose entry was left (db_entry_leave).
void db_entry_end(DbTable* table);
// The entry's take-back could not finish (a write refused, a wait given
// up): the byte stays set, saying so to the finder, until the handle is
// closed; an entry begun meanwhile keeps it as it is.
void db_entry_leave(DbTable* table);
// 1 when the entry of `slot` (taken by db_entry_take_dead) was left by its
// workstation's take-back, 0 when the workstation died in it.
int db_entry_left(DbTable* table, int slot);
// Up to `max` slots whose entry byte is set and whose owner is gone; their
// locks are held here from now on. The count.
int db_entry_take_dead(DbTable* table, int* slots, int max);
// Frees the slots again; `done`: their entries were dealt with, the bytes are
// cleared (else they stay for a later finder).
void db_entry_release(DbTable* table, const int* slots, int count, int done);
#ifdef ZELSAL_TEST_FAULTS
// Test hooks: whether this handle holds `slot`: its own with its entry byte
// set, or a dead one it took (db_entry_take_dead) and has not released.
bool db_entry_held(DbTable* table, int slot);
#endif
// Whether the side file at `marks_path` (on disk), read without taking a
// slot, has an entry byte set: an entry under way, or one whose workstation
// died in it, which a record of its table names. False when there is no
// such file; true when it cannot be read.
bool db_entry_standing(const char* marks_path);
// The same of an open table's side file (opened for it when it is not yet);
// false when the table keeps none.
bool db_entry_standing_of(DbTable* table);
