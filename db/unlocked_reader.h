// A walk through a shared index that nobody here holds: the blocks it reads
// are checked against the header on the disk, the lock and the change marks,
// so that it never follows a tree another workstation is changing.
#pragma once

struct DbBlock;
struct DbIndex;
struct DbTag;

// Another handle of this program holding the index's lock, or NULL.
DbIndex* i4holder_here(const DbIndex* index);
// i4read_block for a walk without the lock, the index checked once anything
// of the file came from the disk since the last check. 0; 1 a block found
// changed, or an inconsistent one (the tag's `shifted` set when the index
// changed under the walk); -1.
int t4read_unlocked(DbTag* tag, long number, DbBlock* parent, DbBlock* block);
// At the start of a walk: a change made since the blocks in memory were read
// drops them. 0, -1.
int t4catch_up(DbTag* tag);
// After a walk was cut short: when it met another workstation's change, the
// walk starts again at once, with a short pause now and then and Esc asked;
// a positioning that started again too often takes the index's lock (waiting
// for it with the operator's notice; Esc gives the walk up with an error)
// and walks under it, so that writers changing
// keys without a pause cannot keep it going for ever. 0 start again, 1 the
// walk met no such change, -1.
int t4retry_shifted(DbTag* tag);
// The outermost positioning of the tag ended: the lock its walk took goes.
// 0, -1.
int t4walk_unlock(DbTag* tag);
