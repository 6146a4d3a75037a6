// The block buffers a tag keeps from walk to walk: the table that finds a
// kept block by its number, the share of them each index may keep, and the
// writing of changed ones in runs of the file.
#include "db/kept_blocks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "db/db_engine.h"
#include "db/db_errors.h"
#include "db/db_file.h"
#include "db/db_index.h"
#include "db/dbf_table.h"
#include "db/mdx_layout.h"
#include "env/memory.h"

namespace {

// While the index is locked or exclusive nobody else sees it, so a tag keeps
// the blocks it walked, changed ones too, until the index is written out:
// random keys then find their leaves in memory. This many per tag (a power of
// two, also the size of the table that finds them), shared by the index's
// tags: the least recently used of them all goes first, so that a tag whose
// walks keep to one way (an ascending key walks its right edge) leaves its
// share to one whose keys come at random.
constexpr int HELD_BLOCKS = TAG_HELD_BLOCKS;

DbBlock** held_slot(DbTag* tag, long number) {
  return &tag->held[(unsigned long)(number / (long)i4block_units(tag->index)) & (HELD_BLOCKS - 1)];
}

// The table of held spares, made on the first walk of a held index; -1 out of memory.
int make_held(DbTag* tag) {
  if (tag->held != nullptr) return 0;
  tag->held = (DbBlock**)u4alloc(sizeof(DbBlock*) * HELD_BLOCKS);
  if (tag->held == nullptr) return e4show_error(tag->engine, e4memory);
  for (DbBlock* b = (DbBlock*)l4first(&tag->spare_blocks); b != nullptr; b = (DbBlock*)l4next(&tag->spare_blocks, b))
    t4held_add(tag, b);
  return 0;
}

// The index's least recently used spare when its tags keep their whole
// share (less what held-back keys take of it, with `joining` spares about
// to be added) or the engine's indexes all the buffers they may, else NULL;
// *over counts the spares kept beyond the share.
DbBlock* oldest_spare(DbIndex* index, long joining, long* over = nullptr) {
  long kept = 0, share = 0;
  DbBlock* oldest = nullptr;
  for (DbTag* t = (DbTag*)l4first(&index->tags); t != nullptr; t = (DbTag*)l4next(&index->tags, t)) {
    share += HELD_BLOCKS;
    kept += t->spare_blocks.count;
    DbBlock* first = (DbBlock*)l4first(&t->spare_blocks);
    if (first != nullptr && (oldest == nullptr || first->released < oldest->released)) oldest = first;
  }
  long bytes = (long)i4block_bytes(index);
  share -= (i4pending_bytes(index) + bytes - 1) / bytes;
  if (over != nullptr) *over = kept - share;
  return kept + joining >= share || index->engine->block_buffers >= ENGINE_BLOCK_BUFFERS ? oldest : nullptr;
}

// At the engine's bound, blocks kept by an index nobody here holds give way
// to another index below its share: they are unchanged and may be read again.
// Frees the least recently used spare of a tag of such an index; false when
// there is none.
bool give_up_kept(DbIndex* wanting) {
  DbEngine* engine = wanting->engine;
  for (DbTable* t = (DbTable*)l4first(&engine->open_tables); t != nullptr;
       t = (DbTable*)l4next(&engine->open_tables, t))
    for (DbIndex* i = (DbIndex*)l4first(&t->indexes); i != nullptr; i = (DbIndex*)l4next(&t->indexes, i)) {
      if (i == wanting || i4held(i)) continue;
      for (DbTag* tag = (DbTag*)l4first(&i->tags); tag != nullptr; tag = (DbTag*)l4next(&i->tags, tag)) {
        DbBlock* spare = (DbBlock*)l4first(&tag->spare_blocks);
        if (spare == nullptr || spare->changed) continue;
        t4drop_buffer(tag, spare);
        return true;
      }
    }
  return false;
}

// Writes a changed spare that is given up together with the changed spares
// of its tag lying right before and after it in the file: leaves given up
// in key order would otherwise go out one write each.
constexpr int NEIGHBOUR_RUN = 64;

int flush_neighbours(DbBlock* block) {
  DbTag* tag = block->tag;
  if (!block->changed || tag->held == nullptr) return b4flush(block);
  long units = (long)i4block_units(tag->index);
  auto changed_spare = [tag](long number) {
    DbBlock* b = t4find_spare(tag, number);
    return b != nullptr && b->changed ? b : nullptr;
  };
  long first = block->file_block;
  for (int before = 0; before < NEIGHBOUR_RUN - 1 && changed_spare(first - units) != nullptr; before++)
    first -= units;
  // Every spare from `first` up to the block is changed; after it the run
  // ends at the first that is not.
  thread_local std::vector<DbBlock*> run;
  run.clear();
  for (long number = first; (int)run.size() < NEIGHBOUR_RUN; number += units) {
    DbBlock* b = number == block->file_block ? block : changed_spare(number);
    if (b == nullptr) break;
    run.push_back(b);
  }
  return i4write_runs(tag->index, run);
}

}  // namespace

// A shared index nobody here holds keeps them too, unchanged, as long as its
// header stands where it stood when they were read (see t4catch_up); a
// read-only one, never checked, keeps only the way of its walk.
bool i4keeps_blocks(const DbIndex* index) { return i4held(index) || !index->file.read_only; }

void t4held_add(DbTag* tag, DbBlock* block) {
  if (tag->held == nullptr || block->is_held || block->file_block < 0) return;
  DbBlock** slot = held_slot(tag, block->file_block);
  block->held_next = *slot;
  *slot = block;
  block->is_held = 1;
}

void t4held_remove(DbTag* tag, DbBlock* block) {
  if (!block->is_held) return;
  for (DbBlock** at = held_slot(tag, block->file_block); *at != nullptr; at = &(*at)->held_next)
    if (*at == block) {
      *at = block->held_next;
      break;
    }
  block->held_next = nullptr;
  block->is_held = 0;
}

// The spare holding block `number`, or NULL.
DbBlock* t4find_spare(DbTag* tag, long number) {
  if (tag->held != nullptr) {
    for (DbBlock* b = *held_slot(tag, number); b != nullptr; b = b->held_next)
      if (b->file_block == number) return b;
    return nullptr;
  }
  for (DbBlock* b = (DbBlock*)l4first(&tag->spare_blocks); b != nullptr; b = (DbBlock*)l4next(&tag->spare_blocks, b))
    if (b->file_block == number) return b;
  return nullptr;
}

// Bytes of the buffers in which the index's tags hold keys back.
long i4pending_bytes(const DbIndex* index) {
  long total = 0;
  for (DbTag* t = (DbTag*)l4first(&index->tags); t != nullptr; t = (DbTag*)l4next(&index->tags, t))
    if (t->pending != nullptr) total += (long)t->pending_room * (t4group_len(t) + (long)sizeof(int));
  return total;
}

// A buffer for an index that keeps its blocks: its least recently used
// spare, written out, when oldest_spare offers one (and no other index's
// kept block gives way); else NULL (a new one is taken). -1.
int t4held_buffer(DbTag* tag, long joining, DbBlock** out) {
  *out = nullptr;
  if (make_held(tag) != 0) return -1;
  long over = 0;
  DbBlock* block = oldest_spare(tag->index, joining, &over);
  bool below_share = block == nullptr || over + joining < 0;
  if (below_share && tag->engine->block_buffers >= ENGINE_BLOCK_BUFFERS && give_up_kept(tag->index)) return 0;
  if (block == nullptr) return 0;
  if (flush_neighbours(block) != 0) return -1;
  t4held_remove(block->tag, block);
  l4remove(&block->tag->spare_blocks, block);
  block->tag = tag;
  *out = block;
  return 0;
}

DbBlock* t4new_buffer(DbTag* tag) {
  DbIndex* index = tag->index;
  DbBlock* block = (DbBlock*)mem4alloc_env(index->block_pool, env_of(index->engine));
  if (block == nullptr) return nullptr;
  std::memset(block, 0, sizeof *block + i4block_bytes(index));
  block->tag = tag;
  block->file_block = -1;
  block->data = reinterpret_cast<unsigned char*>(block + 1);
  block->made = ++index->buffers_made;
  index->engine->block_buffers++;
  return block;
}

// Gives buffers back to the pool newest first: the memory registry looks
// for a block from its newest entry and moves the later ones down, so the
// thousands a held index keeps cost no more to free than to take.
void i4free_buffers(DbIndex* index, std::vector<DbBlock*>& buffers) {
  std::sort(buffers.begin(), buffers.end(), [](const DbBlock* a, const DbBlock* b) { return a->made > b->made; });
  for (DbBlock* b : buffers) {
    t4held_remove(b->tag, b);
    mem4free(index->block_pool, b);
    index->engine->block_buffers--;
  }
}

// Writes the blocks in the order of the file, each run of adjacent ones
// (up to WRITE_RUN_BLOCKS) in one write: what reaches the file is what
// writing them one by one leaves. 0, -1.
constexpr size_t WRITE_RUN_BLOCKS = 64;

int i4write_runs(DbIndex* index, std::vector<DbBlock*>& blocks) {
  std::sort(blocks.begin(), blocks.end(),
            [](const DbBlock* a, const DbBlock* b) { return a->file_block < b->file_block; });
  const unsigned bytes = i4block_bytes(index);
  const long units = (long)i4block_units(index);
  thread_local std::vector<unsigned char> run;
  for (size_t i = 0; i < blocks.size();) {
    size_t end = i + 1;
    while (end < blocks.size() && end - i < WRITE_RUN_BLOCKS &&
           blocks[end]->file_block == blocks[end - 1]->file_block + units)
      end++;
    if (end - i == 1 && !index->file.exclusive) {
      if (b4flush(blocks[i]) != 0) return -1;
    } else {
      run.resize((end - i) * bytes);
      for (size_t j = i; j < end; j++) std::memcpy(run.data() + (j - i) * bytes, blocks[j]->data, bytes);
      // Nobody else reads an exclusive index: its runs go straight to the
      // file, not through the cache in pieces of its blocks.
      long pos = blocks[i]->file_block * MDX_UNIT;
      if ((index->file.exclusive ? file4write_run(&index->file, pos, run.data(), (unsigned)run.size())
                                 : file4write(&index->file, pos, run.data(), (unsigned)run.size())) != 0)
        return -1;
      for (size_t j = i; j < end; j++) blocks[j]->changed = 0;
    }
    i = end;
  }
  return 0;
}

void t4drop_buffer(DbTag* tag, DbBlock* block) {
  t4held_remove(tag, block);
  if (l4contains(&tag->blocks, block)) l4remove(&tag->blocks, block);
  if (l4contains(&tag->spare_blocks, block)) l4remove(&tag->spare_blocks, block);
  mem4free(tag->index->block_pool, block);
  tag->engine->block_buffers--;
}

// A block the walk is done with, kept among the spares as the most recently used.
void t4keep_spare(DbTag* tag, DbBlock* block) {
  block->released = ++tag->index->releases;
  l4add(&tag->spare_blocks, block);
  t4held_add(tag, block);
}

// Gives spares back until the index keeps no more than its share; -1 when a
// changed one could not be written.
int i4trim_spares(DbIndex* index) {
  long over = 0;
  for (DbBlock* b = oldest_spare(index, 0, &over); b != nullptr && over > 0; b = oldest_spare(index, 0, &over)) {
    if (b4flush(b) != 0) return -1;
    t4drop_buffer(b->tag, b);
  }
  return 0;
}
