/*
 * Rebuilds an index file from the records of its table. After locking and marking, the file is
 * laid out with the headers in front and the key blocks behind them, one tag at a time: the
 * records are read in order, their keys pass through a sorter, and the tree grows from the leaves
 * up with one open block per level in memory. One Rebuild is shared by all steps, and its running
 * block number carries on from tag to tag. The headers go out last, because they need each tag's
 * root and the final length.
 */
#include "db/reindex.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "db/change_mark.h"
#include "db/db_engine.h"
#include "db/db_errors.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/db_names.h"
#include "db/dbf_table.h"
#include "db/expr.h"
#include "db/index_keys.h"
#include "db/mdx_layout.h"
#include "db/sorter.h"

namespace {

constexpr int MIN_SEQUENTIAL = 1024;

// State of one rebuild. The single buffer can serve both directions because supply_keys has read
// the last record before write_keys sets up its writer.
struct Rebuild {
  DbIndex* index;
  DbTable* table;
  DbEngine* engine;
  DbTag* tag;
  std::vector<unsigned char> buffer;    // sequential reads, then sequential writes
  std::vector<unsigned char> levels;    // one block per tree level
  int level_count;
  unsigned bytes, units;
  // Counted in units of MDX_UNIT bytes, not in blocks: the next free place is always running +
  // units.
  long running;                         // the last block written
  DbSeqWriter writer;
};

// Level 0 is the open leaf, and level i + 1 points to the blocks written from level i.
unsigned char* level(Rebuild* w, int i) { return w->levels.data() + (size_t)i * w->bytes; }
// An entry is a 4-byte little-endian number followed by the key: a record number in a leaf, a
// block number in a branch.
unsigned char* entry(Rebuild* w, unsigned char* block, int i) {
  return block + MDX_B_ENTRIES + (unsigned)i * t4group_len(w->tag);
}

// The number moves only after the writer took the block, so running names the block just written
// and can go straight into its parent.
int write_block(Rebuild* w, const unsigned char* block) {
  if (file4seq_write(&w->writer, block, w->bytes) != 0) return -1;
  w->running += w->units;
  return 0;
}

// A full leaf goes out; its number climbs into the branch levels, and
// every branch entry carries the last key of the subtree it points to.
int to_disk(Rebuild* w) {
  unsigned char* leaf = level(w, 0);
  unsigned key_len = t4key_len(w->tag);
  unsigned kpb = t4keys_per_block(w->tag);
  unsigned char last[DB_KEY_MAX + 1];
  // The keys come sorted, so the leaf's last key is also the greatest of every branch that is
  // closed on the way up. One copy serves all levels.
  std::memcpy(last, entry(w, leaf, (int)GetLe16(leaf) - 1) + 4, key_len);
  if (write_block(w, leaf) != 0) return -1;
  for (int i = 1;; i++) {
    if (i >= w->level_count) e4fatal_stop(e4info, "r4reindex_todisk()");
    unsigned char* parent = level(w, i);
    unsigned count = GetLe16(parent);
    // The pointer is stored before it is known whether a key fits beside it. In a full branch it
    // lands in slot kpb as an extra child without a key: with 3 keys per block, a branch goes out
    // with 3 keys and 4 pointers, and its own number climbs a level with the same last key.
    PutLe32(entry(w, parent, (int)count), (uint32_t)w->running);
    if (count < kpb) {
      std::memcpy(entry(w, parent, (int)count) + 4, last, key_len);
      PutLe16(parent, count + 1);
      return 0;
    }
    if (write_block(w, parent) != 0) return -1;
    std::memset(parent, 0, w->bytes);
  }
}

// A full leaf waits until another key arrives, so the last leaf is always left to finish. With 3
// keys per block and 7 keys, the leaves go out at the 4th and the 7th key, and finish writes the
// one holding key 7.
int add_key(Rebuild* w, const unsigned char* key, long record) {
  unsigned char* leaf = level(w, 0);
  unsigned count = GetLe16(leaf);
  if (count == t4keys_per_block(w->tag)) {
    if (to_disk(w) != 0) return -1;
    std::memset(leaf, 0, w->bytes);
    count = 0;
  }
  unsigned char* e = entry(w, leaf, (int)count);
  PutLe32(e, (uint32_t)record);
  std::memcpy(e + 4, key, t4key_len(w->tag));
  PutLe16(leaf, count + 1);
  return 0;
}

// Closes the open blocks from the leaf up. The last child of each branch gets a pointer but no
// key, and the count stays as it was. Levels without keys write nothing, so the last block written
// is the root. With no keys at all, that is one empty leaf.
int finish(Rebuild* w) {
  if (write_block(w, level(w, 0)) != 0) return -1;
  for (int i = 1; i < w->level_count; i++) {
    unsigned char* block = level(w, i);
    unsigned count = GetLe16(block);
    if (count == 0) continue;
    PutLe32(entry(w, block, (int)count), (uint32_t)w->running);
    if (write_block(w, block) != 0) return -1;
  }
  return 0;
}

// Leaves the sorter filled but not yet sorted for delivery. There is no test for deletion here, so
// a deleted record gets a key too unless the tag's filter drops it.
int supply_keys(Rebuild* w, DbSorter* sorter) {
  DbTable* table = w->table;
  DbTag* tag = w->tag;
  if (sort4init(sorter, w->engine, t4key_len(tag), 0) != 0) return -1;
  sorter->compare = tag->compare;
  // This must be set before the first sort4put, which converts each key by it. Character keys then
  // sort by plain byte comparison instead of a call to the tag's compare.
  if (t4type(tag) == 'C') sorter->collated = t4descending(tag) ? -1 : 1;
  long count = d4reccount(table);
  if (count < 0) return -1;
  DbSeqReader reader;
  file4seq_read_init(&reader, &table->file, d4record_position(table, 1), (char*)w->buffer.data(),
                     (unsigned)w->buffer.size());
  for (long n = 1; n <= count; n++) {
    if (file4seq_read_all(&reader, table->record, table->record_width) != 0) return e4read;
    // The filter and the key are evaluated on the table's own buffer, so its record number is kept
    // in step with it.
    table->rec_num = (int)n;
    if (tag->filter != nullptr) {
      int passes = expr4true(tag->filter);
      if (passes < 0) return -1;
      if (passes != 1 && passes != 0) e4fatal_stop(e4result, "r4reindex_supply_keys()");
      if (passes == 0) continue;
      // Set only for a tag with a filter, once a record has passed it; write_headers stores it in
      // the tag's block.
      tag->has_keys = 1;
    }
    char* key = nullptr;
    int length = t4expr_key(tag, &key);
    if (length < 0) return -1;
    if (length != (int)t4key_len(tag)) e4fatal_stop(e4result, "r4reindex_supply_keys()");
    if (sort4put(sorter, n, key, nullptr) != 0) return -1;
  }
  return 0;
}

// Returns r4unique, without showing an error, when a tag with that code meets a repeated key. The
// tag's blocks written so far then have no root set.
int write_keys(Rebuild* w, DbSorter* sorter) {
  DbTag* tag = w->tag;
  unsigned key_len = t4key_len(tag);
  if (key_len > (unsigned)DB_KEY_MAX) e4fatal_stop(e4info, "r4reindex_write_keys()");
  // The levels still hold the open blocks of the tag before.
  std::fill(w->levels.begin(), w->levels.end(), 0);
  if (sort4get_init(sorter) != 0) return -1;
  file4seq_write_init(&w->writer, &w->index->file, (w->running + w->units) * MDX_UNIT, (char*)w->buffer.data(),
                      (unsigned)w->buffer.size());
  unsigned char previous[DB_KEY_MAX + 1];
  bool have_previous = false;
  for (;;) {
    long record = 0;
    unsigned char* key = nullptr;
    int r = sort4get(sorter, &record, &key, nullptr);
    if (r == 1) break;
    if (r != 0) return -1;
    // Equal keys arrive next to each other, lowest record number first, so comparing with the
    // previous key is enough. If records 4 and 9 share a key and the tag's code is neither
    // e4unique nor r4unique, 4 is kept and 9 is skipped.
    if (t4unique(tag)) {
      if (have_previous && tag->compare(key, previous, key_len) == 0) {
        if (tag->unique_code == e4unique) return e4show_error(w->engine, e4unique, "!320!");
        if (tag->unique_code == r4unique) return r4unique;
        continue;
      }
      std::memcpy(previous, key, key_len);
      have_previous = true;
    }
    if (add_key(w, key, record) != 0) return -1;
  }
  if (finish(w) != 0 || file4seq_write_flush(&w->writer) != 0) return -1;
  PutLe32(tag->header + MDX_T_ROOT, (uint32_t)w->running);
  tag->root_changed = 0;
  return 0;
}

// The name tree of the tag table: the first tag is the root, each further
// one goes left when its name sorts before the node's, else right.
void name_tree(std::vector<DbTag*>& tags, unsigned char* table) {
  // Links are entry numbers counted from 1, because 0 means no link. For M, C, P, E in this order,
  // C becomes the left link of M (2), P its right link (3), and E goes left to C and becomes its
  // right link (4), with parent 2.
  for (size_t i = 1; i < tags.size(); i++) {
    size_t node = 0;
    for (;;) {
      unsigned char* e = table + node * MDX_TAG_ENTRY_SIZE;
      bool left = c4collate_compare(table + i * MDX_TAG_ENTRY_SIZE + MDX_E_NAME, e + MDX_E_NAME, 11) < 0;
      unsigned char* link = e + (left ? MDX_E_LEFT : MDX_E_RIGHT);
      if (*link == 0) {
        *link = (unsigned char)(i + 1);
        table[i * MDX_TAG_ENTRY_SIZE + MDX_E_PARENT] = (unsigned char)(node + 1);
        break;
      }
      node = *link - 1u;
    }
  }
}

// Sets byte 31 in the descriptor of each table field that is by itself the whole expression of a
// tag. Expressions that name no field are normal here, so the error report is switched off during
// the lookup.
void mark_field_tags(Rebuild* w, std::vector<DbTag*>& tags) {
  DbTable* table = w->table;
  DbEngineSwitch quiet(w->engine->report_field_errors, 0);
  for (DbTag* tag : tags) {
    char text[MDX_T_TEXT_READ + 1];
    std::snprintf(text, sizeof text, "%s", expr4source(tag->expr));
    int j = d4field_number(table, text);
    if (j <= 0) continue;
    const unsigned char one = 1;
    file4write(&table->file, DBF_HEADER_SIZE + (long)(j - 1) * DBF_DESCRIPTOR_SIZE + 31, &one, 1);
  }
}

int write_headers(Rebuild* w, std::vector<DbTag*>& tags) {
  DbIndex* index = w->index;
  unsigned char* h = index->header;
  // This is the first place after the last key block. The free list can start empty because the
  // file is cut to this same length below.
  PutLe32(h + MDX_H_NEXT_BLOCK, (uint32_t)(w->running + w->units));
  PutLe32(h + MDX_H_FREE_LIST, 0);
  PutLe32(h + MDX_H_CHANGES, GetLe32(h + MDX_H_CHANGES) + 1);
  date4today_bytes(h + MDX_H_REBUILT);
  std::vector<unsigned char> head((size_t)MDX_FIRST_TAG_BLOCK * MDX_UNIT, 0);
  std::memcpy(head.data(), h, MDX_HEADER_SIZE);
  // Goes into the written copy only; index->header is not changed by it.
  head[MDX_H_MARK_POS] = 1;
  unsigned char* table = head.data() + MDX_TAG_TABLE_POS;
  for (size_t i = 0; i < tags.size(); i++) {
    unsigned char* e = table + i * MDX_TAG_ENTRY_SIZE;
    PutLe32(e + MDX_E_HEADER_BLOCK, (uint32_t)(tags[i]->header_pos / MDX_UNIT));
    std::memcpy(e + MDX_E_NAME, tags[i]->name, std::strlen(tags[i]->name));
    e[15] = 0x10;
    e[19] = 2;
    e[MDX_E_KEY_TYPE] = (unsigned char)t4type(tags[i]);
  }
  name_tree(tags, table);
  if (index->header[MDX_H_PRODUCTION]) mark_field_tags(w, tags);
  file4seq_write_init(&w->writer, &index->file, 0, (char*)w->buffer.data(), (unsigned)w->buffer.size());
  if (file4seq_write(&w->writer, head.data(), (unsigned)head.size()) != 0) return -1;
  std::vector<unsigned char> block(w->bytes, 0);
  // The blocks must follow in the order of tags, directly behind the head: rebuild gave each tag
  // its header_pos by its place in this list, and the table above already points there.
  for (DbTag* tag : tags) {
    std::fill(block.begin(), block.end(), 0);
    std::memcpy(block.data(), tag->header, sizeof tag->header);
    std::snprintf((char*)block.data() + MDX_T_EXPR, MDX_T_EXPR_SIZE, "%s", expr4source(tag->expr));
    if (tag->filter != nullptr) {
      block[MDX_T_HAS_FILTER] = 1;
      block[MDX_T_HAS_KEYS] = tag->has_keys ? 1 : 0;
      std::snprintf((char*)block.data() + MDX_T_FILTER, w->bytes - MDX_T_FILTER, "%s", expr4source(tag->filter));
    }
    if (file4seq_write(&w->writer, block.data(), w->bytes) != 0) return -1;
    tag->has_keys_disk = tag->has_keys;
    tag->header_changed = 0;
  }
  if (file4seq_write_flush(&w->writer) != 0) return -1;
  // Cuts off whatever a longer file held behind the last new block.
  if (file4len_set(&index->file, (w->running + w->units) * MDX_UNIT) != 0) return -1;
  index->header_changed = 0;
  index->free_list_checked = 1;
  return 0;
}

// Returns 0, r4unique or an error. The first tag that fails ends the work, and then no headers are
// written.
int rebuild(DbIndex* index) {
  DbEngine* engine = index->engine;
  Rebuild w{};
  w.index = index;
  w.table = index->table;
  w.engine = engine;
  w.bytes = GetLe16(index->header + MDX_H_BLOCK_BYTES);
  w.units = GetLe16(index->header + MDX_H_UNITS);
  w.buffer.resize((size_t)(engine->sequential_buffer < MIN_SEQUENTIAL ? MIN_SEQUENTIAL : engine->sequential_buffer));

  std::vector<DbTag*> tags;
  unsigned smallest = 0;
  if (i4free_all(index) != 0) return -1;
  for (DbTag* tag = (DbTag*)l4first(&index->tags); tag != nullptr; tag = (DbTag*)l4next(&index->tags, tag)) {
    int key_len = expr4key_len(tag->expr);
    if (key_len <= 0 || (key_len & 0x8000) || key_len > DB_KEY_MAX) return -1;
    int type = expr4type(tag->expr);
    if (type == 'd') type = 'D';
    if (type == 'n') type = 'N';
    tag->header[MDX_T_KEY_TYPE] = (unsigned char)type;
    t4set_key_type(tag, type);
    unsigned group = mdx_group_len((unsigned)key_len);
    PutLe16(tag->header + MDX_T_KEY_LEN, (unsigned)key_len);
    PutLe16(tag->header + MDX_T_GROUP_LEN, group);
    PutLe16(tag->header + MDX_T_KEYS_PER_BLOCK, (w.bytes - MDX_BLOCK_RESERVE) / group);
    tag->has_keys = 0;
    tag->has_keys_disk = 2;    // differs, so the flag is written
    tag->header_pos = (MDX_FIRST_TAG_BLOCK + (long)tags.size() * w.units) * MDX_UNIT;
    unsigned kpb = t4keys_per_block(tag);
    // The tag with the fewest keys per block needs the deepest tree, and the levels are sized once
    // for all tags by it.
    if (smallest == 0 || kpb < smallest) smallest = kpb;
    tags.push_back(tag);
  }
  // Points at the last tag header, so the first key block lands right behind the headers. With 3
  // tags and 2 units, the headers start at F, F+2 and F+4, where F is MDX_FIRST_TAG_BLOCK, and the
  // keys at F+6.
  w.running = MDX_FIRST_TAG_BLOCK + ((long)tags.size() - 1) * w.units;
  long count = d4reccount(w.table);
  if (count < 0) return -1;
  w.level_count = 2;
  // One level for each division until nothing is left, on top of two. 1000 records at 10 keys per
  // block give 1000, 100, 10, 1, so 6 levels. Levels that stay empty cost only memory.
  for (long c = count; smallest > 0 && c > 0; c /= smallest) w.level_count++;
  w.levels.assign((size_t)w.level_count * w.bytes, 0);

  for (DbTag* tag : tags) {
    w.tag = tag;
    tag->header[MDX_T_COUNTER]++;
    // It must start zeroed, because sort4init stops when a pool is already set. sort4free runs on
    // every path, even when the delivery has already freed the sorter.
    DbSorter sorter{};
    int r = supply_keys(&w, &sorter);
    if (r == 0) r = write_keys(&w, &sorter);
    sort4free(&sorter);
    if (r != 0) return r;
  }
  return write_headers(&w, tags);
}

}  // namespace

// Returns -1 at once when the engine already holds an error. The lock taken here is not released
// here.
int i4reindex(DbIndex* index) {
  if (index == nullptr) e4fatal_stop(e4parm, "i4reindex()");
  DbEngine* engine = index->engine;
  if (engine->error_code < 0) return -1;
  engine->operation_mix |= DB_MIX_REINDEX;
  int cache_ran = engine->cache.started;
  d4opt_suspend(engine);
  DbTable* table = index->table;
  int result = i4lock(index);
  // Cut short over blocks the file holds, a rebuild leaves old and new blocks
  // under the old header: an index that looks whole. Its mark is on the disk
  // before the first block is overwritten, and stays until a rebuild succeeds.
  bool over_blocks = index->file.length_known > 0;
  if (result == 0) result = over_blocks ? db_mark_rebuild(table) : db_mark_change(table);
  if (result == 0) {
    // The pass moves the table's record buffer; the caller's record comes back.
    std::vector<char> record(table->record, table->record + table->record_width);
    // The buffer and its number are put back together, whether the rebuild succeeded or not.
    int rec_num = table->rec_num;
    result = rebuild(index);
    std::memcpy(table->record, record.data(), record.size());
    table->rec_num = rec_num;
    if (result != 0 && over_blocks) table->index_unwritten = 1;
  }
  if (cache_ran) d4opt_start(engine);
  return result;
}

// A failed index does not end the loop, but if it leaves a negative error_code, the following ones
// return -1 at once. Any failure of an index, a refused unique key included, comes out as -1,
// while a failed lock is returned as it is.
int d4reindex(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4reindex()");
  DbEngine* engine = table->engine;
  int result = d4lock_all(table);
  if (result != 0) return result;
  int cache_ran = engine->cache.started;
  d4opt_suspend(engine);
  for (DbIndex* index = (DbIndex*)l4first(&table->indexes); index != nullptr;
       index = (DbIndex*)l4next(&table->indexes, index))
    if (i4reindex(index) != 0) result = -1;
  if (cache_ran) d4opt_start(engine);
  return result;
}

// Goes on to the remaining indexes after a failure.
int d4free_blocks(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4free_blocks()");
  int result = 0;
  for (DbIndex* index = (DbIndex*)l4first(&table->indexes); index != nullptr;
       index = (DbIndex*)l4next(&table->indexes, index))
    if (i4free_all(index) != 0) result = -1;
  return result;
}
