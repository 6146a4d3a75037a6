// Steps of a tag's B-tree shared by its walk (db/tag_navigation.cpp), the
// changes of the tree (db/tag_changes.cpp) and the keys an exclusive index
// holds back (db/held_back_keys.cpp).
#pragma once
#include "db/db_engine.h"
#include "db/db_index.h"

// The top block of the stack goes to the spares: 0, 1 when the stack is empty.
int t4up(DbTag* tag);
void t4up_all(DbTag* tag);
// Descends from the current entry (or into the root): 0, 1 at a leaf,
// 2 an inconsistent block of a shared index (or one changed under the
// walk), -1 an error.
int t4down(DbTag* tag);
int t4up_to_root(DbTag* tag);
// The start of a walk from the root, keeping the stack of a held index
// where it starts at the root (t4down_from keeps what lies on the new way).
int t4walk_from_root(DbTag* tag);
// Enters the child at the current entry of `block`, a block of the stack.
int t4down_from(DbTag* tag, DbBlock* block);
// Positions on the first or last key, from the root.
int t4edge(DbTag* tag, bool first);
// Positions on the first entry at or after (key, record), equal keys being
// in record order; past the last entry when there is none. 0, -1.
int t4seek_entry(DbTag* tag, const void* key, long record);
// The place of a new entry (key, record) among equal keys in record order.
int t4seek_insert_place(DbTag* tag, const void* key, long record);
// Inserts at the current position of the top block, splitting full blocks
// upwards; a split root gets a new root above it. `in_order`: more keys
// follow in ascending order.
int t4insert_entry(DbTag* tag, const void* key, long number, bool in_order = false);
// Whether keys of the tag may be held back (an exclusive index, a tag that
// is not unique).
bool t4holds_back(const DbTag* tag);
// Holds a key back when it comes out of order: 1 held, 0 it goes in now, -1.
int t4hold_back(DbTag* tag, const void* key, long record);
// Puts the held-back keys into the tree in key order and stands again
// where the tag stood.
int t4put_pending(DbTag* tag);

inline bool t4engine_blocked(DbTag* tag) { return tag->engine->error_code < 0; }
