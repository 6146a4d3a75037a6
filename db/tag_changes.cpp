// Changes of a tag's B-tree: a key added (splitting full blocks upwards,
// a new root above a split root), a key removed (an emptied block freed, a
// branch left with one child collapsed), and a tag's changed blocks and
// root written out.
#include <cstring>
#include <vector>

#include "db/db_engine.h"
#include "db/db_errors.h"
#include "db/db_index.h"
#include "db/expr.h"
#include "db/kept_blocks.h"
#include "db/mdx_layout.h"
#include "db/tag_walk.h"

namespace {

unsigned offset_of(const DbBlock* block, int i) { return MDX_B_ENTRIES + (unsigned)i * t4group_len(block->tag); }
void set_count(DbBlock* block, int n) { PutLe16(block->data + MDX_B_COUNT, (unsigned)n); }

// Lists of blocks kept from call to call (emptied when taken), so that an
// unlock of a few blocks allocates nothing.
std::vector<DbBlock*>& scratch_list(int which) {
  thread_local std::vector<DbBlock*> lists[2];
  lists[which].clear();
  return lists[which];
}

// The changed blocks of the tag, on its stack and among its spares.
void take_changed(DbTag* tag, std::vector<DbBlock*>& into) {
  for (DbList* list : {&tag->blocks, &tag->spare_blocks})
    for (DbBlock* b = (DbBlock*)l4first(list); b != nullptr; b = (DbBlock*)l4next(list, b))
      if (b->changed && b->file_block >= 0) into.push_back(b);
}

// After the tag's blocks (`result` of their writes): its root number when it changed.
int write_root(DbTag* tag, int result) {
  if (result != 0 || !tag->root_changed) return result;
  if (file4write(&tag->index->file, tag->header_pos + MDX_T_ROOT, tag->header + MDX_T_ROOT, 4) != 0) return -1;
  tag->root_changed = 0;
  return 0;
}

void take_list(DbList* list, std::vector<DbBlock*>& into) {
  for (DbBlock* b = (DbBlock*)l4pop(list); b != nullptr; b = (DbBlock*)l4pop(list)) into.push_back(b);
}


void set_root(DbTag* tag, long number) {
  PutLe32(tag->header + MDX_T_ROOT, (uint32_t)number);
  tag->root_changed = 1;
}

void put_entry(DbBlock* block, int i, long number, const void* key) {
  unsigned char* e = b4key(block, i);
  unsigned key_len = t4key_len(block->tag), group = t4group_len(block->tag);
  PutLe32(e, (uint32_t)number);
  std::memcpy(e + 4, key, key_len);
  std::memset(e + 4 + key_len, 0, group - 4 - key_len);
}

// Walks up from `child`: the first ancestor entry that carries a key (not a
// rightmost pointer) gets `key`, the new last key of its subtree.
void fix_parent_keys(DbTag* tag, DbBlock* child, const unsigned char* key) {
  for (DbBlock* a = (DbBlock*)l4prev(&tag->blocks, child); a != nullptr; a = (DbBlock*)l4prev(&tag->blocks, a)) {
    if (a->key_on < b4key_count(a)) {
      std::memcpy(b4key_data(a, a->key_on), key, t4key_len(tag));
      a->changed = 1;
      return;
    }
  }
}

int write_raw(DbIndex* index, long number, const unsigned char* data) {
  return file4write(&index->file, number * MDX_UNIT, data, i4block_bytes(index));
}

// A block a split made: written at once when others may read the index,
// or when `keep` is false (a split by a key after all others: keys in order
// never come back to the lower half); else, while the index is held, kept
// as a changed spare that the unlock, flush or close writes with the rest
// (a kill before that leaves the change mark standing). It goes first when
// the index needs a buffer, so that the tags' shares stay theirs; while
// held-back keys go in it waits as the most recently used, so that the
// blocks a pass splits off one after another leave in runs.
int put_new_block(DbTag* tag, long number, const unsigned char* data, bool keep) {
  DbIndex* index = tag->index;
  if (!keep || !i4held(index)) return write_raw(index, number, data);
  DbBlock* block = nullptr;
  if (t4held_buffer(tag, 1, &block) != 0) return -1;
  if (block == nullptr) block = t4new_buffer(tag);
  if (block == nullptr) return -1;
  std::memcpy(block->data, data, i4block_bytes(index));
  block->file_block = number;
  block->changed = 1;
  block->key_on = 0;
  block->released = tag->sorted_pass ? ++index->releases : 0;
  DbBlock* first = (DbBlock*)l4first(&tag->spare_blocks);
  if (first != nullptr && !tag->sorted_pass)
    l4add_before(&tag->spare_blocks, first, block);
  else
    l4add(&tag->spare_blocks, block);
  t4held_add(tag, block);
  return 0;
}

}  // namespace

// Inserts at the current position of the top block, splitting full blocks
// upwards; a split root gets a new root above it. `in_order`: more keys
// follow in ascending order.
int t4insert_entry(DbTag* tag, const void* key, long number, bool in_order) {
  DbIndex* index = tag->index;
  unsigned key_len = t4key_len(tag), group = t4group_len(tag), bytes = i4block_bytes(index);
  int kpb = (int)t4keys_per_block(tag);
  unsigned char pend_key[DB_KEY_MAX + 1];
  std::memcpy(pend_key, key, key_len);
  long pend = number;
  for (;;) {
    DbBlock* block = t4block(tag);
    if (b4key_count(block) < kpb) {
      b4insert(block, pend_key, pend);
      return 0;
    }
    bool leaf = b4leaf(block) != 0;
    int n = b4key_count(block), p = block->key_on;
    int have = leaf ? n : n + 1;        // entries with a number: keys, or children
    int total = have + 1;
    std::vector<unsigned char> all((size_t)total * group, 0);
    auto copy_in = [&](int to, int from) {
      unsigned size = (unsigned)(from == n ? 4 : group);   // the rightmost pointer has no key
      std::memcpy(&all[(size_t)to * group], b4key(block, from), size);
    };
    for (int i = 0; i < p; i++) copy_in(i, i);
    PutLe32(&all[(size_t)p * group], (uint32_t)pend);
    std::memcpy(&all[(size_t)p * group + 4], pend_key, key_len);
    for (int i = p; i < have; i++) copy_in(i + 1, i);
    int half = (n + 1) / 2;
    // Held-back keys put in sorted leave a leaf full when one goes past its
    // last key: the keys after it fill the new leaf, not half of each.
    int lower = in_order && leaf && p == n ? n : half + (p < half ? 1 : 0);

    long lower_number = i4extend(index);
    if (lower_number < 0) return -1;
    std::vector<unsigned char> low(bytes, 0);
    auto fill = [&](unsigned char* data, int from, int count, bool last_is_pointer) {
      for (int i = 0; i < count; i++) {
        unsigned size = last_is_pointer && i == count - 1 ? 4 : group;
        std::memcpy(data + MDX_B_ENTRIES + (unsigned)i * group, &all[(size_t)(from + i) * group], size);
      }
    };
    // A leaf's entry after its last key holds 0; a branch's last entry is its rightmost pointer.
    fill(low.data(), 0, lower, !leaf);
    PutLe16(low.data() + MDX_B_COUNT, (unsigned)(leaf ? lower : lower - 1));
    std::memcpy(pend_key, &all[(size_t)(lower - 1) * group + 4], key_len);
    std::memset(block->data, 0, bytes);
    fill(block->data, lower, total - lower, !leaf);
    set_count(block, leaf ? total - lower : total - lower - 1);
    block->changed = 1;
    if (put_new_block(tag, lower_number, low.data(), p < n) != 0) return -1;
    if (!i4held(index) && b4flush(block) != 0) return -1;
    pend = lower_number;
    long upper_number = block->file_block;
    t4up(tag);
    if (t4block(tag) == nullptr) {
      long root = i4extend(index);
      if (root < 0) return -1;
      std::vector<unsigned char> data(bytes, 0);
      PutLe16(data.data() + MDX_B_COUNT, 1);
      PutLe32(data.data() + MDX_B_ENTRIES, (uint32_t)pend);
      std::memcpy(data.data() + MDX_B_ENTRIES + 4, pend_key, key_len);
      PutLe32(data.data() + MDX_B_ENTRIES + group, (uint32_t)upper_number);
      if (put_new_block(tag, root, data.data(), true) != 0) return -1;
      set_root(tag, root);
      return 0;
    }
  }
}

namespace {

int collapse(DbTag* tag, DbBlock* branch);

// `block` is the empty top of the stack and not the root: free it and take
// its entry out of the parent.
int drop_block(DbTag* tag, DbBlock* block) {
  long number = block->file_block;
  t4drop_buffer(tag, block);
  if (i4shrink(tag->index, number) != 0) return -1;
  DbBlock* parent = t4block(tag);
  int p = parent->key_on, n = b4key_count(parent);
  if (n == 0) {
    if (tag->blocks.count > 1) return drop_block(tag, parent);
    std::memset(parent->data, 0, i4block_bytes(tag->index));
    parent->changed = 1;
    if (tag->filter != nullptr) tag->has_keys = 0;
    return 0;
  }
  unsigned char last[DB_KEY_MAX + 1];
  bool rightmost = p == n;
  if (rightmost) std::memcpy(last, b4key_data(parent, n - 1), t4key_len(tag));
  b4remove(parent);
  if (rightmost) fix_parent_keys(tag, parent, last);
  return b4key_count(parent) == 0 ? collapse(tag, parent) : 0;
}

// A branch left with one child: the child takes its place.
int collapse(DbTag* tag, DbBlock* branch) {
  long child = b4recno(branch, 0);
  long number = branch->file_block;
  DbBlock* above = (DbBlock*)l4prev(&tag->blocks, branch);
  t4drop_buffer(tag, branch);
  if (above == nullptr) {
    set_root(tag, child);
    if (t4update(tag) != 0) return -1;
  } else {
    PutLe32(b4key(above, above->key_on), (uint32_t)child);
    above->changed = 1;
  }
  return i4shrink(tag->index, number);
}

int remove_current(DbTag* tag) {
  if (t4changed(tag) != 0) return -1;
  DbBlock* leaf = t4block(tag);
  int p = leaf->key_on, n = b4key_count(leaf);
  b4remove(leaf);
  int result = 0;
  if (n - 1 > 0) {
    if (p == n - 1) fix_parent_keys(tag, leaf, b4key_data(leaf, n - 2));
  } else if (tag->blocks.count == 1) {
    if (tag->filter != nullptr) tag->has_keys = 0;
  } else {
    result = drop_block(tag, leaf);
  }
  t4up_all(tag);
  return result;
}

}  // namespace

// ---- blocks

// Shifts the entries from the position up by one group: whole groups, and of
// the last entry only its 4-byte number, which is all a full block has room for.
void b4insert(DbBlock* block, const void* key, long number) {
  int n = b4key_count(block);
  if (block->key_on < 0 || block->key_on > n || n >= (int)t4keys_per_block(block->tag)) e4fatal_stop(e4info, "b4insert()");
  unsigned start = offset_of(block, block->key_on), end = offset_of(block, n) + 4;
  std::memmove(block->data + start + t4group_len(block->tag), block->data + start, end - start);
  put_entry(block, block->key_on, number, key);
  set_count(block, n + 1);
  block->changed = 1;
}

void b4remove(DbBlock* block) {
  int n = b4key_count(block);
  if (block->key_on < 0 || block->key_on > b4lastpos(block) || n == 0) e4fatal_stop(e4info, "b4remove()");
  if (block->key_on < n) {
    unsigned start = offset_of(block, block->key_on), from = offset_of(block, block->key_on + 1);
    unsigned end = offset_of(block, n) + 4;
    std::memmove(block->data + start, block->data + from, end - from);
  }
  // The entry after the new last key keeps only its number.
  unsigned clear_from = offset_of(block, n - 1) + 4, clear_to = offset_of(block, n) + 4;
  std::memset(block->data + clear_from, 0, clear_to - clear_from);
  set_count(block, n - 1);
  block->changed = 1;
}

int b4flush(DbBlock* block) {
  if (!block->changed || block->file_block < 0) return 0;
  if (write_raw(block->tag->index, block->file_block, block->data) != 0) return -1;
  block->changed = 0;
  return 0;
}

// ---- tags

int t4expr_key(DbTag* tag, char** key) { return expr4key(tag->expr, key); }

int t4filter_true(DbTag* tag) { return tag->filter == nullptr ? 1 : expr4true(tag->filter); }

int t4add(DbTag* tag, const void* key, long record) {
  if (t4engine_blocked(tag)) return -1;
  if (t4holds_back(tag)) {
    int held = t4hold_back(tag, key, record);
    if (held != 0) return held < 0 ? -1 : 0;
  }
  bool placed = false;
  if (t4unique(tag)) {
    int r = t4seek(tag, key, (int)t4key_len(tag));
    if (r < 0) return -1;
    if (r == 0) {
      switch (tag->unique_code) {
        case e4unique: return e4show_error(tag->engine, e4unique, tag->index->file.name);
        case r4unique: return r4unique;
        case r4unique_continue: return r4unique_continue;
        default: break;
      }
    }
    placed = r != 0;   // no equal key: the seek stands at the place
  }
  // Equal keys stay in record order, as a rebuild leaves them: after every
  // entry of a lower or the same record.
  if (!placed && t4seek_insert_place(tag, key, record) != 0) return -1;
  if (t4changed(tag) != 0) return -1;
  if (tag->filter != nullptr && !tag->has_keys) tag->has_keys = 1;
  return t4insert_entry(tag, key, record);
}

int t4add_calc(DbTag* tag, long record) {
  int passes = t4filter_true(tag);
  if (passes <= 0) return passes;
  char* key = nullptr;
  int length = t4expr_key(tag, &key);
  if (length < 0) return -1;
  if (length != (int)t4key_len(tag)) e4fatal_stop(e4result, "t4add_calc()");
  unsigned char copy[DB_KEY_MAX + 1];
  std::memcpy(copy, key, (size_t)length);
  return t4add(tag, copy, record);
}

int t4remove(DbTag* tag, const void* key, long record) {
  if (t4engine_blocked(tag)) return -1;
  int r = t4go(tag, key, record);
  if (r < 0) return -1;
  if (r != 0) return r4entry;
  return remove_current(tag);
}

int t4remove_calc(DbTag* tag, long record) {
  char* key = nullptr;
  int length = t4expr_key(tag, &key);
  if (length < 0) return -1;
  if (length != (int)t4key_len(tag)) e4fatal_stop(e4result, "t4remove_calc()");
  unsigned char copy[DB_KEY_MAX + 1];
  std::memcpy(copy, key, (size_t)length);
  return t4remove(tag, copy, record);
}

int t4update(DbTag* tag) {
  int result = t4put_pending(tag);
  std::vector<DbBlock*>& changed = scratch_list(0);
  take_changed(tag, changed);
  if (i4write_runs(tag->index, changed) != 0) result = -1;
  return write_root(tag, result);
}

int i4update_tags(DbIndex* index, int release) {
  int result = 0;
  // Held-back keys go in first: putting them in may give up kept blocks.
  for (DbTag* tag = (DbTag*)l4first(&index->tags); tag != nullptr; tag = (DbTag*)l4next(&index->tags, tag))
    if (t4put_pending(tag) != 0) result = -1;
  std::vector<DbBlock*>& changed = scratch_list(0);
  for (DbTag* tag = (DbTag*)l4first(&index->tags); tag != nullptr; tag = (DbTag*)l4next(&index->tags, tag))
    take_changed(tag, changed);
  if (i4write_runs(index, changed) != 0) result = -1;
  std::vector<DbBlock*>& spares = scratch_list(1);
  for (DbTag* tag = (DbTag*)l4first(&index->tags); tag != nullptr; tag = (DbTag*)l4next(&index->tags, tag)) {
    result = write_root(tag, result);
    if (release) {
      take_list(&tag->spare_blocks, spares);
      t4drop_pending(tag);
    }
  }
  i4free_buffers(index, spares);
  return result;
}

int i4free_all(DbIndex* index) {
  for (DbTag* tag = (DbTag*)l4first(&index->tags); tag != nullptr; tag = (DbTag*)l4next(&index->tags, tag))
    t4up_all(tag);
  return i4update_tags(index, 1);
}

void i4drop_blocks(DbIndex* index) {
  std::vector<DbBlock*>& all = scratch_list(1);
  for (DbTag* tag = (DbTag*)l4first(&index->tags); tag != nullptr; tag = (DbTag*)l4next(&index->tags, tag)) {
    take_list(&tag->blocks, all);
    take_list(&tag->spare_blocks, all);
  }
  i4free_buffers(index, all);
}
