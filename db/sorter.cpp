/*
 * Sorts fixed-length items, each a key, a 4-byte record number and optional extra bytes, in
 * limited memory. The calls go in order: sort4init, sort4put for each item, sort4get_init, then
 * sort4get until it returns 1. Items lie in pool blocks and are sorted through an array of
 * pointers; when either runs out, the sorted items go to a spill file as one run and their slots
 * are used again. Delivery walks the array if nothing was spilled, else it merges the runs through
 * a list of heads.
 */
#include "db/sorter.h"

#include <algorithm>
#include <cstring>

#include "db/db_collation.h"
#include "db/db_engine.h"
#include "db/db_errors.h"
#include "db/index_keys.h"
#include "db/mdx_layout.h"
#include "env/env_state.h"
#include "env/memory.h"

namespace {

// The smallest pointer array worth trying; below it sort4init gives up.
constexpr unsigned MIN_POINTERS = 512;
constexpr const char* MSG_NO_MEMORY = "!125!";

long item_record(const DbSorter* s, const unsigned char* item) { return (long)GetLe32(item + s->key_len); }

// Key order, then the lower record number first.
int item_compare(const DbSorter* s, const unsigned char* a, const unsigned char* b) {
  int c;
  if (s->collated != 0) {
    c = std::memcmp(a, b, s->key_len);
    // Only the key order is turned round. Equal keys still come out by rising record number in a
    // descending sort.
    if (s->collated < 0) c = -c;
  } else {
    c = s->compare(a, b, s->key_len);
  }
  if (c != 0) return c;
  long ra = item_record(s, a), rb = item_record(s, b);
  return ra < rb ? -1 : ra > rb ? 1 : 0;
}

// Moves the pointers only. sort4put finds its slots by number, not through this array, so the
// shuffled order does no harm when slots are reused.
void sort_memory_items(DbSorter* s) {
  auto before = [s](const unsigned char* a, const unsigned char* b) { return item_compare(s, a, b) < 0; };
  // Keys often come in order already (a tag on the record's number).
  if (!std::is_sorted(s->items, s->items + s->used, before)) std::sort(s->items, s->items + s->used, before);
}

// A delivered item's key back from collation positions to its bytes.
void restore_key(const DbSorter* s, unsigned char* item) {
  // Must run once per item and after its last comparison: the item then holds plain bytes and no
  // longer compares with the converted ones.
  if (s->collated == 0) return;
  for (unsigned i = 0; i < s->key_len; i++) item[i] = kDbCollation[item[i]];
}

// The file and its writer are set up with the first run. Runs lie back to back, so their item
// counts in run_items are enough to find each start later. The blocks are kept for the next items.
int spill(DbSorter* s) {
  DbEngine* engine = s->engine;
  if (s->run_items.empty()) {
    if (file4temp(&s->spill, engine, nullptr, nullptr, 1) != 0) return -1;
    unsigned size = (unsigned)engine->sequential_buffer;
    s->writer_buffer = (char*)u4alloc_report(env_of(engine), size);
    if (s->writer_buffer == nullptr) return e4memory;
    file4seq_write_init(&s->writer, &s->spill, 0, s->writer_buffer, size);
  }
  sort_memory_items(s);
  for (unsigned i = 0; i < s->used; i++)
    if (file4seq_write(&s->writer, s->items[i], s->item_len) != 0) return -1;
  s->run_items.push_back((long)s->used);
  s->used = 0;
  return 0;
}

// Fills the run's buffer from the spill file; a chunk that is not a whole
// number of items is a read error.
int load_run(DbSorter* s, DbSortRun* run, unsigned per_run) {
  run->pos = run->in_buffer = 0;
  // A drained run is left with an empty buffer, which keeps sort4get from placing it among the
  // heads again.
  if (run->left <= 0) {
    run->next_pos = -1;
    return 0;
  }
  // The last chunk may be shorter: a run of 250 items read 100 at a time comes as 100, 100 and 50.
  unsigned want = (unsigned)std::min<long>(run->left, per_run);
  unsigned bytes = want * s->item_len;
  unsigned got = file4read(&s->spill, run->next_pos, run->buffer, bytes);
  if (s->engine->error_code < 0) return -1;
  if (got != bytes) return e4show_error(s->engine, e4read, s->spill.name);
  run->in_buffer = want;
  run->left -= want;
  run->next_pos += bytes;
  return 0;
}

unsigned char* run_item(const DbSorter* s, const DbSortRun& run) { return run.buffer + run.pos * s->item_len; }

// Puts run `r` among the heads by binary search on its current item.
void place_head(DbSorter* s, int r) {
  // The run must have a current item and must not be among the heads already, since the search
  // relies on their order.
  const unsigned char* item = run_item(s, s->runs[(size_t)r]);
  // A run whose items still come before every other head's stays first.
  if (!s->heads.empty() && item_compare(s, item, run_item(s, s->runs[(size_t)s->heads.front()])) < 0) {
    s->heads.insert(s->heads.begin(), r);
    return;
  }
  auto at = std::lower_bound(s->heads.begin(), s->heads.end(), r, [&](int other, int) {
    return item_compare(s, run_item(s, s->runs[(size_t)other]), item) < 0;
  });
  s->heads.insert(at, r);
}

}  // namespace

// Expects a zeroed sorter. A caller that wants another order sets compare and collated after this
// and before the first sort4put.
int sort4init(DbSorter* s, DbEngine* engine, unsigned key_len, unsigned info_len) {
  s->engine = engine;
  s->key_len = key_len;
  s->info_len = info_len;
  s->item_len = key_len + 4 + info_len;
  s->compare = c4collate_compare;
  s->collated = 0;
  // Set before the first return, because sort4free takes any other handle for an open file.
  s->spill.handle = PLAT_NO_FILE;
  unsigned memory = (unsigned)engine->sort_memory;
  // With sort_memory 65536 and items of 14 bytes this gives 65528 / 14 = 4680 items per block. The
  // pointer array starts at 16384 entries and is halved while it cannot be allocated.
  s->items_per_block = (memory - 8) / s->item_len;
  for (s->capacity = memory / 4; s->capacity >= MIN_POINTERS; s->capacity /= 2) {
    s->items = (unsigned char**)u4alloc(s->capacity * sizeof(unsigned char*));
    if (s->items != nullptr) break;
  }
  if (s->items == nullptr || s->items_per_block == 0) return e4show_error(engine, e4memory, MSG_NO_MEMORY);
  if (s->pool != nullptr) e4fatal_stop(e4info, "!412!");
  s->pool = mem4create(env_of(engine), 1, (int)memory, 1, 1);
  if (s->pool == nullptr) return e4show_error(engine, e4memory, MSG_NO_MEMORY);
  return 0;
}

int sort4put(DbSorter* s, long record, const void* key, const void* info) {
  if (s->used == s->capacity && spill(s) != 0) return -1;
  // A new block is needed only when all slots of the present ones are taken. If none can be had,
  // the items so far are spilled and slot 0 is free again; with no items there is nothing to
  // spill, so that is an error.
  if (s->used >= s->blocks.size() * s->items_per_block) {
    unsigned char* block = (unsigned char*)mem4alloc(s->pool);
    if (block != nullptr) {
      s->blocks.push_back(block);
    } else if (s->used == 0) {
      return e4show_error(s->engine, e4memory, MSG_NO_MEMORY);
    } else if (spill(s) != 0) {
      return -1;
    }
  }
  // Slots are reused after every spill.
  unsigned slot = s->used;
  // With 4680 items per block, slot 5000 is item 320 of the second block.
  unsigned char* item = s->blocks[slot / s->items_per_block] + (slot % s->items_per_block) * s->item_len;
  if (s->collated != 0) {
    const unsigned char* bytes = static_cast<const unsigned char*>(key);
    for (unsigned i = 0; i < s->key_len; i++) item[i] = db_collation_position[bytes[i]];
  } else {
    std::memcpy(item, key, s->key_len);
  }
  PutLe32(item + s->key_len, (uint32_t)record);
  if (s->info_len) std::memcpy(item + s->key_len + 4, info, s->info_len);
  s->items[s->used++] = item;
  return 0;
}

int sort4get_init(DbSorter* s) {
  s->next_item = 0;
  if (s->run_items.empty()) {
    sort_memory_items(s);
    return 0;
  }
  // The items still in memory become the last run, so the merge reads from the file alone.
  if (s->used > 0 && spill(s) != 0) return -1;
  if (file4seq_write_flush(&s->writer) != 0) return -1;
  free_mem(&s->writer_buffer);
  free_mem(&s->items);
  // The merge reads each run through its own share of the sorter's memory.
  size_t memory = std::max<size_t>(s->blocks.size(), 1) * (size_t)s->engine->sort_memory;
  // Blocks, pointers and writer buffer are given back before the merge buffer is allocated, so the
  // two are not held at once. Their size was taken above, while the blocks could still be counted.
  for (unsigned char* block : s->blocks) mem4free(s->pool, block);
  s->blocks.clear();
  mem4drop(s->pool);
  s->pool = nullptr;
  size_t runs = s->run_items.size();
  // Three blocks of 65536 bytes, 5 runs and 14-byte items give 196608 / 70 = 2808 items per run.
  // With very many runs it stays at one item each.
  unsigned per_run = (unsigned)std::max<size_t>(1, memory / (runs * s->item_len));
  s->merge_buffer = (unsigned char*)u4alloc((runs * per_run + 1) * s->item_len);
  if (s->merge_buffer == nullptr) return e4show_error(s->engine, e4memory, MSG_NO_MEMORY);
  s->runs.assign(runs, DbSortRun{});
  long pos = 0;
  for (size_t r = 0; r < runs; r++) {
    DbSortRun& run = s->runs[r];
    run.buffer = s->merge_buffer + r * per_run * s->item_len;
    run.next_pos = pos;
    run.left = s->run_items[r];
    // The next run starts where this one ends, in the order they were spilled.
    pos += s->run_items[r] * (long)s->item_len;
    if (load_run(s, &run, per_run) != 0) return -1;
    if (run.in_buffer > 0) place_head(s, (int)r);
  }
  s->per_run = per_run;
  s->merging = 1;
  return 0;
}

int sort4get(DbSorter* s, long* record, unsigned char** key, unsigned char** info) {
  if (!s->merging) {
    // At the end the sorter frees itself, so keys handed out earlier are no longer valid. A
    // further call returns 1 again.
    if (s->next_item >= s->used) {
      sort4free(s);
      return 1;
    }
    unsigned char* item = s->items[s->next_item++];
    restore_key(s, item);
    *record = item_record(s, item);
    *key = item;
    if (info) *info = item + s->key_len + 4;
    return 0;
  }
  if (s->heads.empty()) {
    sort4free(s);
    return 1;
  }
  // The delivered item stays valid until the next call: it is copied aside
  // before its run's buffer can be refilled.
  int r = s->heads.front();
  // The run leaves the heads while its current item changes, and is placed anew if it has another
  // one.
  s->heads.erase(s->heads.begin());
  DbSortRun& run = s->runs[(size_t)r];
  unsigned char* item = run_item(s, run);
  // The one item of room behind the run buffers.
  unsigned char* out = s->merge_buffer + s->runs.size() * s->per_run * s->item_len;
  std::memcpy(out, item, s->item_len);
  run.pos++;
  if (run.pos >= run.in_buffer && load_run(s, &run, s->per_run) != 0) return -1;
  if (run.pos < run.in_buffer) place_head(s, r);
  restore_key(s, out);
  *record = item_record(s, out);
  *key = out;
  if (info) *info = out + s->key_len + 4;
  return 0;
}

// Can be called at any point after sort4init, and again after the delivery has freed the sorter,
// since everything released is also reset. Blocks go back before their pool is dropped.
void sort4free(DbSorter* s) {
  for (unsigned char* block : s->blocks) mem4free(s->pool, block);
  s->blocks.clear();
  if (s->pool != nullptr) mem4drop(s->pool);
  s->pool = nullptr;
  free_mem(&s->items);
  free_mem(&s->writer_buffer);
  free_mem(&s->merge_buffer);
  if (s->spill.handle != PLAT_NO_FILE || s->spill.is_open) file4close(&s->spill);
  s->spill.handle = PLAT_NO_FILE;
  s->spill.is_open = 0;
  s->run_items.clear();
  s->runs.clear();
  s->heads.clear();
  s->used = 0;
  s->merging = 0;
}
