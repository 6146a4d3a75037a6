// Index handles of a table (.MDX with its tags), the B-tree walk of a tag,
// and the steps by which the table layer keeps the tags in step with its
// records. Key formats are in db/index_keys.h, the rebuild in db/reindex.h.
#pragma once
#include "db/db_file.h"
#include "db/mdx_layout.h"
#include "env/lists.h"

struct DbEngine;
struct DbTable;
struct DbExpr;
struct MemPool;
struct DbfTagDef;

constexpr int DB_KEY_MAX = 102;
constexpr int MDX_MAX_TAGS = 47;
// A tag keeps up to this many blocks it walked (a power of two): while its
// index is locked or exclusive, and while a shared index nobody here holds
// stands as its header was; whoever sizes memory against the engine counts them.
constexpr int TAG_HELD_BLOCKS = 4096;
// Block buffers of all the engine's indexes together (two tags' shares and
// room for the walks), past which an index below its share takes the
// place of a block kept by an index nobody here holds, else reuses its own
// least recently used: each is a block of the memory registry, which ends
// the program beyond 10,000.
constexpr long ENGINE_BLOCK_BUFFERS = 2 * TAG_HELD_BLOCKS + 64;

struct DbIndex {
  DbLink link;                 // place in the table's index list
  DbFile file;                 // the .MDX (cache list 2)
  DbTable* table;
  DbEngine* engine;
  DbList tags;                 // DbTag in tag-table order; selected is the table's tag when here
  unsigned char header[48];
  MemPool* block_pool;         // block buffers
  int locked;
  int header_changed;
  int free_list_checked;       // the free list was walked since the header was last read
  unsigned long view;          // the cache's view when a shared index was last read again
  unsigned char kept;          // unlocked after writing all out: what is cached may be kept at the next lock
  unsigned long kept_reads;    // the file's disk reads at that unlock
  unsigned long releases;      // blocks its tags let go to their spares, counted
  unsigned long buffers_made;  // block buffers taken from the pool, counted
  unsigned long checked_reads; // the file's disk reads when a walk without the lock last found it unchanged
  unsigned char holder_working; // another workstation kept the lock longer than a change takes: its change marks tell whether it writes
};

struct DbTag;
struct DbBlock;
typedef int (*DbKeyCompare)(const void* a, const void* b, unsigned length);
// Both write the key into `key` (at least DB_KEY_MAX + 1 bytes) and return its length.
typedef int (*DbTextToKey)(DbTag* tag, char* key, const char* text, int length);
typedef int (*DbDoubleToKey)(DbTag* tag, char* key, double value);

struct DbTag {
  DbLink link;                 // place in the index's tag list
  DbExpr* expr;
  DbExpr* filter;              // NULL when none
  int unique_code;             // 0, 20, 25 or -340
  DbIndex* index;
  DbEngine* engine;
  DbKeyCompare compare;
  DbTextToKey text_to_key;
  DbDoubleToKey double_to_key;
  char name[11];
  unsigned char has_keys;      // tag header offset 246
  DbList blocks;               // DbBlock from the root to the current block
  unsigned char header[24];    // the root block number in it is -1 while unread
  long header_pos;
  int root_changed;
  DbList spare_blocks;         // least recently used first
  DbBlock** held;              // spare blocks by block number while the index is held; NULL before
  unsigned char has_keys_disk;
  int header_changed;
  unsigned char shifted;       // an unlocked walk found the index changed under it
  int quick_retries;           // walks started again for such finds
  int walk_depth;              // positionings under way (nested ones within the first)
  int walk_restarts;           // times the outermost of them started again for such finds
  unsigned char walk_locked;   // it took the index's lock after too many, released when it ends
  // Keys of an exclusive index held back while they come out of order, put
  // into the tree in key order before anything else looks at the tag.
  unsigned char* pending;      // entries of the group length: number (4 bytes), key; NULL until needed
  int pending_count;
  int pending_room;            // entries the buffer takes
  unsigned char last_key[DB_KEY_MAX + 1];   // the key added last, and its number (0 none yet)
  long last_record;
  unsigned char sorted_pass;   // the held-back keys are going in: leaves ahead are read in runs
};

// One block of a tag in memory; `data` holds the block's bytes.
struct DbBlock {
  DbLink link;                 // in the tag's block stack or spare list
  DbTag* tag;
  long file_block;             // in 512-byte units; -1 none
  int changed;
  int key_on;                  // current position
  unsigned char* data;
  DbBlock* held_next;          // in the tag's table of held spares
  unsigned char is_held;
  unsigned long released;      // the index's count of releases when it last became a spare
  unsigned long made;          // the index's count of buffers taken when this one was
};

// ---- the index file

DbIndex* i4create(DbTable* table, const char* name, const DbfTagDef* tags);
// Builds the index `name` of the table anew from `tags` over the file of that
// name, in place, under the whole-table and index locks, so that handles other
// workstations hold on it see the rebuild at their next lock. The index, held
// locked; NULL on failure.
DbIndex* i4create_in_place(DbTable* table, const char* name, const DbfTagDef* tags);
// Opens an index; NULL on failure, or I4OPEN_DIFFERS when definitions were
// given and the file's tags differ from them (the file is closed again).
DbIndex* i4open(DbTable* table, const char* name, const DbfTagDef* tags);
#define I4OPEN_DIFFERS ((DbIndex*)1)
int i4release(DbIndex* index);
DbTag* i4tag(DbIndex* index, const char* name);
DbTag* d4tag(DbTable* table, const char* name);
// The selected tag, else the first tag of the first index, else NULL.
DbTag* d4tag_default(DbTable* table);
DbTag* d4tag_next(DbTable* table, DbTag* tag);
DbTag* d4tag_prev(DbTable* table, DbTag* tag);
void d4tag_select(DbTable* table, DbTag* tag);
DbTag* d4tag_selected(DbTable* table);
DbIndex* d4index(DbTable* table, const char* name);
// A new block: the head of the free list, else the end of the file; -1 on a damaged list.
long i4extend(DbIndex* index);
int i4shrink(DbIndex* index, long block);
int i4update_header(DbIndex* index);
// Writes the changed index header, tag headers and blocks (while locked).
int i4update(DbIndex* index);
// While the lock stays: writes what i4update would of the changes made so
// far (the headers last), so that the disk holds one whole tree; the blocks
// kept under the lock stay. Nothing when nothing changed since.
int i4write_changes(DbIndex* index);
int i4flush(DbIndex* index);
// Re-reads the header and the tags' change counters of a shared index and
// drops the tags' blocks and the file's cached blocks; with `reseek` the
// selected tag keeps its position.
int i4version_check(DbIndex* index, int reseek = 1);
// Reads the header from the disk: 1 when it is the one held (its change
// counter included), 0 when it differs, -1 on an error.
int i4header_unchanged(DbIndex* index);
int t4init(DbTag* tag, DbIndex* index, const unsigned char* entry);
// Whether block `number` may belong to a tree: from the first tag header
// block on, ending at or below `next` (the next free block), and clear of
// every tag header (a tag added later has its header past the blocks
// written before it).
bool i4tree_area(const DbIndex* index, long number, long next);
// Reports a damaged index (-310 with the file name); returns -310.
int i4damaged(DbIndex* index);

// Index header fields and states a walk asks at every step.
inline unsigned i4block_bytes(const DbIndex* index) { return GetLe16(index->header + MDX_H_BLOCK_BYTES); }
inline unsigned i4block_units(const DbIndex* index) { return GetLe16(index->header + MDX_H_UNITS); }
// Nobody else changes the index: it is locked here or exclusive.
inline bool i4held(const DbIndex* index) { return index->locked || index->file.exclusive; }
// A walk takes its blocks as they are, an inconsistent one being damage:
// the index is held or read-only.
inline bool i4walk_locked(const DbIndex* index) { return i4held(index) || index->file.read_only; }

// Tag header fields (the sizes inline: every step of a walk takes them).
inline unsigned t4key_len(const DbTag* tag) { return GetLe16(tag->header + MDX_T_KEY_LEN); }
inline unsigned t4group_len(const DbTag* tag) { return GetLe16(tag->header + MDX_T_GROUP_LEN); }
inline unsigned t4keys_per_block(const DbTag* tag) { return GetLe16(tag->header + MDX_T_KEYS_PER_BLOCK); }
int t4unique(const DbTag* tag);
int t4descending(const DbTag* tag);
int t4type(const DbTag* tag);
// Before a change of the tag: sets the table's change mark, marks the index
// and tag header changed and raises the counter; -1 (nothing changed) when
// the mark cannot be written.
int t4changed(DbTag* tag);

// ---- blocks of a tag

// The entries' accessors inline too: a walk asks them several times a step.
inline int b4key_count(const DbBlock* block) { return (int)GetLe16(block->data + MDX_B_COUNT); }
// The entry
inline unsigned char* b4key(const DbBlock* block, int i) {
  return block->data + MDX_B_ENTRIES + (unsigned)i * t4group_len(block->tag);
}
// its key bytes
inline unsigned char* b4key_data(const DbBlock* block, int i) { return b4key(block, i) + 4; }
// its number
inline long b4recno(const DbBlock* block, int i) { return (long)GetLe32(b4key(block, i)); }
// 1 when the number after the last key is 0.
inline int b4leaf(const DbBlock* block) { return b4recno(block, b4key_count(block)) == 0; }
inline int b4lastpos(const DbBlock* block) { return b4leaf(block) ? b4key_count(block) - 1 : b4key_count(block); }
int b4seek(DbBlock* block, const char* key, unsigned length);
int b4skip(DbBlock* block, long n);
void b4insert(DbBlock* block, const void* key, long number);
void b4remove(DbBlock* block);
int b4flush(DbBlock* block);
// Reads block `number` into the buffer and checks it against the tree area
// and the parent entry that leads to it: 0, 1 inconsistent in a shared
// index (the walk starts again), -1 (-310 in a held one).
int i4read_block(DbTag* tag, long number, DbBlock* parent, DbBlock* block);
void b4go_eof(DbBlock* block);

// ---- tag positioning

int t4top(DbTag* tag);
int t4bottom(DbTag* tag);
int t4eof(DbTag* tag);
long t4recno(DbTag* tag);
unsigned char* t4key(DbTag* tag);
int t4seek(DbTag* tag, const void* key, int length);
long t4skip(DbTag* tag, long n);
int t4go(DbTag* tag, const void* key, long record);
// Positions on the entry (key, record), or on the first after it when it is
// gone: 0 on it, 1 after it, -1.
int t4go_on(DbTag* tag, const void* key, long record);
int t4go_past_end(DbTag* tag);
// The tag's key of the table's current record: its length, the bytes in *key.
int t4expr_key(DbTag* tag, char** key);
// 1 when the tag has no filter or the current record passes it; -1 on error.
int t4filter_true(DbTag* tag);
int t4add(DbTag* tag, const void* key, long record);
int t4add_calc(DbTag* tag, long record);
int t4remove(DbTag* tag, const void* key, long record);
int t4remove_calc(DbTag* tag, long record);
int t4update(DbTag* tag);
// t4update of every tag of the index, its changed blocks written in the
// order of the file; with `release` each tag's spares are let go as well,
// and the buffer of its held-back keys.
int i4update_tags(DbIndex* index, int release);
// Moves every tag's blocks off its stack, writes the changed ones (and the
// roots) and frees them all.
int i4free_all(DbIndex* index);
// Frees every block buffer of every tag of the index, writing nothing.
void i4drop_blocks(DbIndex* index);
// Frees the keys a tag holds back without putting them in (the index is given up unwritten).
void t4drop_pending(DbTag* tag);
DbBlock* t4block(DbTag* tag);

// ---- steps the table layer calls; each does nothing for a table without indexes

// Keys of record n (already locked): old keys out, new keys in, rolled back
// on a refused unique key (20 or -340 returned, every tag as it was).
int db_index_write_keys(DbTable* table, long n);
// After record n's write was refused once its keys were written: the keys
// of the record as it was (still held as the old record) go back in.
int db_index_restore_keys(DbTable* table, long n);
// Before record n (count + 1) is appended: bytes of a record found there
// were left by an appender that died before writing the count; the keys
// they give are taken out of every tag, so that none survives the reuse.
int db_index_remove_stale(DbTable* table, long n);
// Keys of the new record (rec_num already count + 1, indexes locked);
// removed again from every tag on failure.
int db_index_append_keys(DbTable* table);
// After the new record n (count + 1) or its count was refused once its keys
// were in: the keys of the record in the buffer go out of every tag (under
// the index locks, taken when not held), or the next append of the same
// number would have them twice.
int db_index_remove_appended(DbTable* table, long n);
// Writes every tag's changed blocks and header.
int db_index_update(DbTable* table);
// i4flush of every index; 0 or -1.
int db_index_flush(DbTable* table);
// Rebuilds every index of the table (after a pack).
int db_index_reindex(DbTable* table);
// Releases every index of a closing table.
int db_index_release_all(DbTable* table);
// Closes every index file of the table without writing anything.
void db_index_abandon_all(DbTable* table);
// The table's moves in the order of a tag, the pending record written first:
// first (forward) or last record; n records; a key (text or double). Each
// checks the record behind a key, since a shared index may lag behind it.
int db_index_top(DbTable* table, DbTag* tag, int forward);
int db_index_skip(DbTable* table, DbTag* tag, long n);
int db_index_seek(DbTable* table, DbTag* tag, const char* key, int length);
int db_index_seek_double(DbTable* table, DbTag* tag, double value);
