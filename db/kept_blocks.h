// The block buffers a tag keeps from walk to walk, and their share: while
// its index is held (locked here or exclusive) changed ones too, until the
// index is written out; while a shared index nobody here holds stands as
// its header was, unchanged ones.
#pragma once
#include <vector>

struct DbBlock;
struct DbIndex;
struct DbTag;

// Whether walks of the index keep the blocks they read (all but a
// read-only index nobody here holds).
bool i4keeps_blocks(const DbIndex* index);
// Enters a spare into (takes it out of) the tag's table of held spares.
void t4held_add(DbTag* tag, DbBlock* block);
void t4held_remove(DbTag* tag, DbBlock* block);
// The spare holding block `number`, or NULL.
DbBlock* t4find_spare(DbTag* tag, long number);
// Bytes of the buffers in which the index's tags hold keys back.
long i4pending_bytes(const DbIndex* index);
// A buffer for an index that keeps its blocks, with `joining` more about to
// be kept: its least recently used spare, written out, when the index keeps
// its share (and no other index's kept block gives way); else NULL (a new
// one is taken). 0, -1.
int t4held_buffer(DbTag* tag, long joining, DbBlock** out);
// A new buffer from the index's pool, holding no block; NULL out of memory.
DbBlock* t4new_buffer(DbTag* tag);
// Gives the buffers back to the pool.
void i4free_buffers(DbIndex* index, std::vector<DbBlock*>& buffers);
// Writes the blocks in the order of the file, runs of adjacent ones in one
// write. 0, -1.
int i4write_runs(DbIndex* index, std::vector<DbBlock*>& blocks);
// Frees a buffer of the tag, from its stack or spares, writing nothing.
void t4drop_buffer(DbTag* tag, DbBlock* block);
// A block the walk is done with, kept among the spares as the most recently used.
void t4keep_spare(DbTag* tag, DbBlock* block);
// Gives spares back until the index keeps no more than its share; -1 when a
// changed one could not be written.
int i4trim_spares(DbIndex* index);
