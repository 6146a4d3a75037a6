// The walk of a tag's B-tree from the root: reading and checking its
// blocks, seeking, skipping and positioning on a key and record. The
// changes of the tree are in db/tag_changes.cpp, the keys an exclusive index
// holds back in db/held_back_keys.cpp, the blocks a tag keeps in
// db/kept_blocks.cpp, the checks of a walk without the lock in
// db/unlocked_reader.cpp.
#include <climits>
#include <cstring>
#include <vector>

#include "db/db_engine.h"
#include "db/db_errors.h"
#include "db/db_index.h"
#include "db/kept_blocks.h"
#include "db/mdx_layout.h"
#include "db/tag_walk.h"
#include "db/unlocked_reader.h"
#include "platform/clock.h"
#include "platform/screen_hook.h"

namespace {

// Deeper than any real tree: a deeper walk runs round a cycle.
constexpr int MAX_DEPTH = 32;
// Waits for a shared index that keeps looking inconsistent, about a second each.
constexpr int MAX_RETRIES = 10;
constexpr uint32_t ROOT_UNREAD = 0xFFFFFFFFu;


// An inconsistency: an error in an index this program holds, else 1 (retry).
int inconsistent(DbTag* tag) {
  DbIndex* index = tag->index;
  if (!i4walk_locked(index)) return 1;
  e4show_error(index->engine, e4index_other, "!420!", index->file.name);
  return -1;
}

long root_block(DbTag* tag) {
  if (GetLe32(tag->header + MDX_T_ROOT) == ROOT_UNREAD) {
    unsigned char root[4];
    if (file4read_all(&tag->index->file, tag->header_pos + MDX_T_ROOT, root, 4) != 0) return -1;
    std::memcpy(tag->header + MDX_T_ROOT, root, 4);
  }
  return (long)GetLe32(tag->header + MDX_T_ROOT);
}

// The checks of a block read: it holds no more keys than fit, a child some;
// with check_index_blocks also that it fits the parent entry that leads to it.
bool block_fits(DbTag* tag, DbBlock* parent, const DbBlock* block) {
  int n = b4key_count(block);
  if (n > (int)t4keys_per_block(tag)) return false;
  if (n == 0 && parent != nullptr) return false;
  if (!tag->engine->check_index_blocks || parent == nullptr) return true;
  unsigned key_len = t4key_len(tag);
  int p = parent->key_on, pn = b4key_count(parent);
  bool leaf = b4leaf(block) != 0;
  const unsigned char* first = b4key_data(block, 0);
  const unsigned char* last = b4key_data(block, n - 1);
  if (p == pn) return pn == 0 || tag->compare(leaf ? last : first, b4key_data(parent, pn - 1), key_len) >= 0;
  if (leaf) return tag->compare(last, b4key_data(parent, p), key_len) == 0;
  if (p > 0) return tag->compare(first, b4key_data(parent, p - 1), key_len) >= 0;
  return tag->compare(first, b4key_data(parent, 0), key_len) <= 0;
}

// A buffer now holding block `number` as the file has it.
void took_block(DbBlock* block, long number) {
  block->file_block = number;
  block->changed = 0;
  block->key_on = 0;
}

}  // namespace

// Reads block `number` into the buffer and checks it: always that it lies in
// the tree area, and block_fits.
int i4read_block(DbTag* tag, long number, DbBlock* parent, DbBlock* block) {
  DbIndex* index = tag->index;
  DbEngine* engine = index->engine;
  unsigned bytes = i4block_bytes(index);
  block->file_block = -1;
  long next = (long)GetLe32(index->header + MDX_H_NEXT_BLOCK);
  if (!i4tree_area(index, number, next)) return inconsistent(tag);
  unsigned got = file4read(&index->file, number * MDX_UNIT, block->data, bytes);
  if (engine->error_code < 0) return -1;
  if (got != bytes || !block_fits(tag, parent, block)) return inconsistent(tag);
  took_block(block, number);
  return 0;
}

namespace {

// While held-back keys go into an exclusive index the walk goes through the
// leaves in key order, and the parent's next children are the leaves it
// wants next: those lying in the file right after the block wanted (blocks
// split off in one pass follow each other) come in the same read, past the
// cache, and wait among the kept blocks as the most recently used.
constexpr int READ_RUN_BLOCKS = 64;

int read_with_neighbours(DbTag* tag, long number, DbBlock* parent, DbBlock* block) {
  DbIndex* index = tag->index;
  const long units = (long)i4block_units(index), next = (long)GetLe32(index->header + MDX_H_NEXT_BLOCK);
  const unsigned bytes = i4block_bytes(index);
  if (!i4tree_area(index, number, next)) return i4read_block(tag, number, parent, block);
  // entry[k]: the parent's entry leading to block number + k blocks, 0 none.
  int entry[READ_RUN_BLOCKS] = {};
  for (int j = parent->key_on + 1; j <= b4key_count(parent); j++) {
    long ahead = b4recno(parent, j) - number;
    if (ahead > 0 && ahead % units == 0 && ahead / units < READ_RUN_BLOCKS) entry[ahead / units] = j;
  }
  int count = 1;
  while (count < READ_RUN_BLOCKS && entry[count] != 0 && number + (count + 1) * units <= next &&
         t4find_spare(tag, number + count * units) == nullptr)
    count++;
  DbBlock* ahead[READ_RUN_BLOCKS] = {};
  auto give_back = [&]() {
    for (int k = 1; k < count; k++)
      if (ahead[k] != nullptr) t4drop_buffer(tag, ahead[k]);
  };
  for (int k = 1; k < count; k++) {
    if (t4held_buffer(tag, k, &ahead[k]) != 0 || (ahead[k] == nullptr && (ahead[k] = t4new_buffer(tag)) == nullptr)) {
      give_back();
      return -1;
    }
  }
  thread_local std::vector<unsigned char> run;
  run.resize((size_t)count * bytes);
  block->file_block = -1;
  long got = file4read_run(&index->file, number * MDX_UNIT, run.data(), (unsigned)run.size());
  if (got < 0) {
    give_back();
    return -1;
  }
  const int whole = (int)(got / (long)bytes);
  std::memcpy(block->data, run.data(), bytes);
  if (whole < 1 || !block_fits(tag, parent, block)) {
    give_back();
    return inconsistent(tag);
  }
  took_block(block, number);
  const int at = parent->key_on;
  for (int k = 1; k < count; k++) {
    DbBlock* b = ahead[k];
    ahead[k] = nullptr;
    std::memcpy(b->data, run.data() + (size_t)k * bytes, bytes);
    parent->key_on = entry[k];
    if (k >= whole || !block_fits(tag, parent, b)) {
      t4drop_buffer(tag, b);
      continue;
    }
    took_block(b, number + k * units);
    t4keep_spare(tag, b);
  }
  parent->key_on = at;
  return 0;
}

}  // namespace

int t4up(DbTag* tag) {
  DbBlock* block = (DbBlock*)l4pop(&tag->blocks);
  if (block == nullptr) return 1;
  t4keep_spare(tag, block);
  return 0;
}

void t4up_all(DbTag* tag) {
  while (t4up(tag) == 0) {
  }
}

// Descends from the current entry (or into the root): 0, 1 at a leaf,
// 2 an inconsistent block of a shared index (or one changed under the
// walk), -1 an error.
int t4down(DbTag* tag) {
  DbBlock* parent = t4block(tag);
  long number;
  // A root number read without the lock is checked by reading its block.
  bool fresh_root = false;
  if (parent == nullptr) {
    fresh_root = GetLe32(tag->header + MDX_T_ROOT) == ROOT_UNREAD && !i4walk_locked(tag->index);
    number = root_block(tag);
    if (number < 0) return -1;
  } else {
    if (b4leaf(parent)) return 1;
    number = b4recno(parent, parent->key_on);
  }
  if (tag->blocks.count >= MAX_DEPTH) {
    int r = inconsistent(tag);
    return r == 1 ? 2 : -1;
  }
  tag->engine->blocks_walked++;
  DbBlock* spare = t4find_spare(tag, number);
  if (spare != nullptr) {
    t4held_remove(tag, spare);
    l4remove(&tag->spare_blocks, spare);
    // Beside another handle of this program holding the lock, a walk reads
    // its blocks again, so that it follows that handle's changes as they
    // are made (the read has the holder write them out).
    if (!fresh_root && (i4walk_locked(tag->index) || i4holder_here(tag->index) == nullptr)) {
      l4add(&tag->blocks, spare);
      spare->key_on = 0;
      return 0;
    }
  }
  DbBlock* block = nullptr;
  if (spare != nullptr) {
    // Read again into the buffer that held it: no block is kept twice.
    block = spare;
  } else if (i4keeps_blocks(tag->index)) {
    if (t4held_buffer(tag, 0, &block) != 0) return -1;
  } else {
    // No spare may hold changes that the read below would miss.
    for (spare = (DbBlock*)l4first(&tag->spare_blocks); spare != nullptr;
         spare = (DbBlock*)l4next(&tag->spare_blocks, spare)) {
      if (b4flush(spare) != 0) return -1;
      t4held_remove(tag, spare);
      spare->file_block = -1;
    }
    block = (DbBlock*)l4pop(&tag->spare_blocks);
  }
  if (block == nullptr) block = t4new_buffer(tag);
  if (block == nullptr) return -1;
  l4add(&tag->blocks, block);
  int r = tag->sorted_pass && parent != nullptr && tag->index->file.exclusive
              ? read_with_neighbours(tag, number, parent, block)
          : i4walk_locked(tag->index) ? i4read_block(tag, number, parent, block)
                                     : t4read_unlocked(tag, number, parent, block);
  if (r != 0) {
    l4remove(&tag->blocks, block);
    l4add(&tag->spare_blocks, block);
    return r == 1 ? 2 : -1;
  }
  return 0;
}

int t4up_to_root(DbTag* tag) {
  t4up_all(tag);
  if (t4catch_up(tag) != 0) return -1;
  return t4down(tag);
}

// The start of a walk from the root. While the index is held the stack
// stays when it starts at the root, for t4down_from to keep what of it lies
// on the new way: a walk near the last one (appends, above all) enters its
// blocks without a look-up.
int t4walk_from_root(DbTag* tag) {
  DbBlock* first = (DbBlock*)l4first(&tag->blocks);
  if (first != nullptr && i4held(tag->index)) {
    long root = root_block(tag);
    if (root < 0) return -1;
    if (first->file_block == root) {
      tag->engine->blocks_walked++;
      return 0;
    }
  }
  return t4up_to_root(tag);
}

// Enters the child at the current entry of `block`, a block of the stack:
// the stack's next block when the index is held and that is the child, else
// what lies above `block` is let go and the child entered as by t4down.
int t4down_from(DbTag* tag, DbBlock* block) {
  DbBlock* next = (DbBlock*)l4next(&tag->blocks, block);
  if (next == nullptr) return t4down(tag);
  if (i4held(tag->index) && !b4leaf(block) && next->file_block == b4recno(block, block->key_on)) {
    tag->engine->blocks_walked++;
    return 0;
  }
  while (t4block(tag) != block) t4up(tag);
  return t4down(tag);
}

namespace {


// One positioning of a tag, nested ones counting as part of the first: the
// count of its starts for other workstations' changes begins with the first,
// and a lock its walk took goes when the first ends.
class WalkScope {
 public:
  explicit WalkScope(DbTag* tag) : tag_(tag) {
    if (tag_->walk_depth++ == 0) tag_->walk_restarts = 0;
  }
  ~WalkScope() {
    if (--tag_->walk_depth == 0) t4walk_unlock(tag_);
  }
  WalkScope(const WalkScope&) = delete;
  WalkScope& operator=(const WalkScope&) = delete;

 private:
  DbTag* tag_;
};

// After an inconsistent block of a shared index: wait for the next second,
// re-read the header and start again. Bounded, and Esc gives up. A walk
// that met another workstation's change starts again at once (after a
// short pause now and then): that is no damage, so no bound but Esc.
int t4retry_wait(DbTag* tag, int* retries) {
  int quick = t4retry_shifted(tag);
  if (quick <= 0) return quick;
  DbIndex* index = tag->index;
  if (i4walk_locked(index) || ++*retries > MAX_RETRIES || ScreenReadKey() == SCREEN_KEY_ESC) {
    e4show_error(index->engine, e4index_other, tag->name, index->file.name);
    return -1;
  }
  PlatDateTime now;
  PlatNow(&now);
  ScreenWaitMs(1000 - now.millisecond);
  file4refresh(&index->file);
  return i4version_check(index, 0) == 0 ? 0 : -1;
}

// Positions on the first or last key, from the root.
int walk_edge(DbTag* tag, bool first) {
  int r = t4up_to_root(tag);
  while (r == 0) {
    DbBlock* block = t4block(tag);
    int n = b4key_count(block);
    if (b4leaf(block)) {
      block->key_on = first || n == 0 ? 0 : n - 1;
      return 0;
    }
    block->key_on = first ? 0 : n;
    r = t4down(tag);
  }
  return r;
}


// The record of the last entry under child `c` of the top block, down its
// rightmost edge; the stack is left as it was. 0, 2 an inconsistent block, -1.
int last_record_under(DbTag* tag, int c, long* record) {
  const int depth = tag->blocks.count;
  t4block(tag)->key_on = c;
  int r = t4down(tag);
  while (r == 0) {
    DbBlock* block = t4block(tag);
    int n = b4key_count(block);
    if (b4leaf(block)) {
      *record = n > 0 ? b4recno(block, n - 1) : 0;
      break;
    }
    block->key_on = n;
    r = t4down(tag);
  }
  while (tag->blocks.count > depth) t4up(tag);
  return r;
}

// Positions on the first entry at or after (key, record), equal keys being in
// record order; past the last entry when there is none. Among children whose
// entries end with the key, the one to descend is found by binary search on
// the record of each one's last entry (an append's place, after them all, is
// tried first), so a long run of equal keys costs a few blocks a level, not a
// walk. 0, 2 an inconsistent block, -1.
int walk_to_entry(DbTag* tag, const char* key, long record) {
  const unsigned len = t4key_len(tag);
  const DbKeyCompare compare = tag->compare;
  int r = t4up_to_root(tag);
  while (r == 0) {
    DbBlock* block = t4block(tag);
    b4seek(block, key, len);
    const int lo = block->key_on;
    int a = lo, b = b4key_count(block);
    while (a < b) {
      int mid = (a + b) / 2;
      if (compare(b4key_data(block, mid), key, len) <= 0)
        a = mid + 1;
      else
        b = mid;
    }
    const int end = a;   // [lo, end): the entries holding the key
    a = lo;
    b = end;
    if (b4leaf(block)) {
      while (a < b) {
        int mid = (a + b) / 2;
        if (b4recno(block, mid) < record)
          a = mid + 1;
        else
          b = mid;
      }
      block->key_on = a;
      return 0;
    }
    long last = 0;
    if (a < b) {
      if ((r = last_record_under(tag, b - 1, &last)) != 0) return r;
      if (last < record)
        a = b;
      else
        b--;
    }
    while (a < b) {
      int mid = (a + b) / 2;
      if ((r = last_record_under(tag, mid, &last)) != 0) return r;
      if (last < record)
        a = mid + 1;
      else
        b = mid;
    }
    block->key_on = a;
    r = t4down(tag);
  }
  return r;
}


// The first entry in the block whose key is above `key`.
int after_key(const DbBlock* block, const char* key, unsigned len, unsigned group) {
  const DbKeyCompare compare = block->tag->compare;
  const unsigned char* entries = block->data + MDX_B_ENTRIES + 4;
  int a = 0, b = b4key_count(block);
  // Keys coming in order (appends) belong after the last entry: one compare.
  if (b > 0 && compare(entries + (unsigned)(b - 1) * group, key, len) <= 0) return b;
  while (a < b) {
    int mid = (a + b) / 2;
    if (compare(entries + (unsigned)mid * group, key, len) <= 0)
      a = mid + 1;
    else
      b = mid;
  }
  return a;
}

// Positions after every entry of the key, descending by the key alone, when
// the entry before that place is not one of the key with a record above
// `record`: the place walk_to_entry finds for (key, record + 1), at the cost
// of a plain seek. Appends come here, so that a long run of equal keys costs
// them no probes. 0 placed, 1 not (an equal key of a later record stands
// before), 2 an inconsistent block, -1.
int walk_after_key(DbTag* tag, const char* key, long record) {
  const unsigned len = t4key_len(tag), group = t4group_len(tag);
  int r = t4walk_from_root(tag);
  for (DbBlock* block = (DbBlock*)l4first(&tag->blocks); r == 0; block = (DbBlock*)l4next(&tag->blocks, block)) {
    block->key_on = after_key(block, key, len, group);
    if (!b4leaf(block)) {
      r = t4down_from(tag, block);
      continue;
    }
    if (block->key_on > 0) {
      const unsigned char* before = block->data + MDX_B_ENTRIES + (unsigned)(block->key_on - 1) * group;
      return tag->compare(before + 4, key, len) == 0 && (long)GetLe32(before) > record ? 1 : 0;
    }
    // At a leaf's first entry: the entry before ends the subtree left of the
    // nearest ancestor not at its own first entry, whose key it carries.
    for (DbBlock* a = (DbBlock*)l4prev(&tag->blocks, block); a != nullptr; a = (DbBlock*)l4prev(&tag->blocks, a))
      if (a->key_on > 0) return tag->compare(b4key_data(a, a->key_on - 1), key, len) == 0 ? 1 : 0;
    return 0;
  }
  return r;
}

}  // namespace

int t4edge(DbTag* tag, bool first) {
  if (tag->engine->error_code < 0) return -1;
  WalkScope scope(tag);
  int retries = 0;
  for (;;) {
    int r = walk_edge(tag, first);
    if (r != 2) return r;
    if (t4retry_wait(tag, &retries) != 0) return -1;
  }
}

int t4seek_entry(DbTag* tag, const void* key, long record) {
  tag->engine->operation_mix |= DB_MIX_TAG_SEEK;
  WalkScope scope(tag);
  int retries = 0;
  for (;;) {
    int r = walk_to_entry(tag, (const char*)key, record);
    if (r != 2) return r;
    if (t4retry_wait(tag, &retries) != 0) return -1;
  }
}

// The place of a new entry (key, record) among equal keys in record order.
int t4seek_insert_place(DbTag* tag, const void* key, long record) {
  tag->engine->operation_mix |= DB_MIX_TAG_SEEK;
  WalkScope scope(tag);
  int retries = 0;
  for (;;) {
    int r = walk_after_key(tag, (const char*)key, record);
    if (r == 1) return t4seek_entry(tag, key, record + 1);
    if (r != 2) return r;
    if (t4retry_wait(tag, &retries) != 0) return -1;
  }
}

// ---- blocks

void b4go_eof(DbBlock* block) { block->key_on = b4key_count(block); }

int b4seek(DbBlock* block, const char* key, unsigned length) {
  DbKeyCompare compare = block->tag->compare;
  int lo = 0, hi = b4key_count(block);
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (compare(b4key_data(block, mid), key, length) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  block->key_on = lo;
  return lo < b4key_count(block) && compare(b4key_data(block, lo), key, length) == 0 ? 0 : 2;
}

int b4skip(DbBlock* block, long n) {
  if (n > 0) {
    long room = b4lastpos(block) - block->key_on;
    if (room < 0) room = 0;
    long moved = n < room ? n : room;
    block->key_on += (int)moved;
    return (int)moved;
  }
  long room = block->key_on;
  long moved = -n < room ? -n : room;
  block->key_on -= (int)moved;
  return -(int)moved;
}


// ---- tags

DbBlock* t4block(DbTag* tag) { return (DbBlock*)l4last(&tag->blocks); }

int t4top(DbTag* tag) { return t4put_pending(tag) != 0 ? -1 : t4edge(tag, true); }
int t4bottom(DbTag* tag) { return t4put_pending(tag) != 0 ? -1 : t4edge(tag, false); }

int t4eof(DbTag* tag) {
  DbBlock* block = t4block(tag);
  return block == nullptr || block->key_on >= b4key_count(block);
}

long t4recno(DbTag* tag) {
  DbBlock* block = t4block(tag);
  if (block == nullptr || !b4leaf(block) || block->key_on >= b4key_count(block)) return -2;
  return b4recno(block, block->key_on);
}

unsigned char* t4key(DbTag* tag) {
  DbBlock* block = t4block(tag);
  if (block == nullptr || !b4leaf(block) || block->key_on >= b4key_count(block)) return nullptr;
  return b4key_data(block, block->key_on);
}

int t4go_past_end(DbTag* tag) {
  if (t4bottom(tag) < 0) return -1;
  b4go_eof(t4block(tag));
  return 0;
}

int t4seek(DbTag* tag, const void* key, int length) {
  if (t4engine_blocked(tag) || t4put_pending(tag) != 0) return -1;
  DbEngine* engine = tag->engine;
  engine->operation_mix |= DB_MIX_TAG_SEEK;
  unsigned key_len = t4key_len(tag);
  if (t4type(tag) != 'C' && (unsigned)length != key_len) e4fatal_stop(e4parm, "t4seek()");
  unsigned len = length < 0 || (unsigned)length > key_len ? key_len : (unsigned)length;
  WalkScope scope(tag);
  int retries = 0;
  for (;;) {
    int r = t4walk_from_root(tag);
    for (DbBlock* block = (DbBlock*)l4first(&tag->blocks); r == 0; block = (DbBlock*)l4next(&tag->blocks, block)) {
      int found = b4seek(block, (const char*)key, len);
      if (b4leaf(block)) return found;
      r = t4down_from(tag, block);
    }
    if (r != 2) return -1;
    if (t4retry_wait(tag, &retries) != 0) return -1;
  }
}

int t4go_on(DbTag* tag, const void* key, long record) {
  if (t4seek_entry(tag, key, record) != 0) return -1;
  unsigned char* at = t4key(tag);
  return at != nullptr && tag->compare(at, key, t4key_len(tag)) == 0 && t4recno(tag) == record ? 0 : 1;
}

long t4skip(DbTag* tag, long n) {
  if (t4engine_blocked(tag) || t4put_pending(tag) != 0) return 0;
  DbEngine* engine = tag->engine;
  engine->operation_mix |= DB_MIX_TAG_SKIP;
  if (t4block(tag) == nullptr && t4top(tag) < 0) return 0;
  if (!b4leaf(t4block(tag))) e4fatal_stop(e4info, "t4skip()");
  unsigned key_len = t4key_len(tag);
  unsigned char saved[DB_KEY_MAX + 1];
  long moved = 0;
  WalkScope scope(tag);
  int retries = 0;
  while (moved != n) {
    long start_moved = moved;
    DbBlock* leaf = t4block(tag);
    int from = leaf->key_on;
    long left = n - moved;
    moved += b4skip(leaf, left);
    if (moved == n) break;
    // The entry the move started from, to find again should the walk up and
    // down meet a changed tree (a move within the leaf needs none).
    bool saved_eof = from >= b4key_count(leaf);
    long saved_record = saved_eof ? 0 : b4recno(leaf, from);
    if (!saved_eof) std::memcpy(saved, b4key_data(leaf, from), key_len);
    int dir = left > 0 ? 1 : -1;
    for (;;) {
      t4up(tag);
      DbBlock* parent = t4block(tag);
      if (parent == nullptr) {
        // Past an end: stand on the key at that end.
        t4edge(tag, dir < 0);
        return moved;
      }
      if (dir > 0 ? parent->key_on < b4lastpos(parent) : parent->key_on > 0) {
        parent->key_on += dir;
        break;
      }
    }
    moved += dir;
    int r;
    for (;;) {
      r = t4down(tag);
      if (r != 0) break;
      DbBlock* child = t4block(tag);
      int count = b4key_count(child);
      if (b4leaf(child)) {
        child->key_on = dir > 0 || count == 0 ? 0 : count - 1;
        break;
      }
      child->key_on = dir > 0 ? 0 : count;
    }
    if (r == 0) continue;
    if (r != 2) return moved - dir;
    // The tree changed under the walk: find the remembered entry again, or
    // the first after it (keys in order, equal keys by record).
    moved = start_moved;
    if (t4retry_wait(tag, &retries) != 0) return moved;
    if (saved_eof) {
      if (t4go_past_end(tag) < 0) return moved;
      continue;
    }
    if (t4seek_entry(tag, saved, saved_record) != 0) return moved;
    unsigned char* at = t4key(tag);
    if (at != nullptr && tag->compare(at, saved, key_len) == 0 && t4recno(tag) == saved_record) continue;
    // Gone meanwhile: backwards the next step leads before it, forwards
    // the walk stands where its next step leads.
    if (dir < 0) continue;
    if (at == nullptr) {
      t4edge(tag, false);
      return moved;
    }
    moved++;
  }
  return moved;
}

int t4go(DbTag* tag, const void* key, long record) {
  unsigned key_len = t4key_len(tag);
  int r = t4seek(tag, key, (int)key_len);
  if (r < 0) return -1;
  if (r != 0) return 2;
  if (t4recno(tag) == record) return 0;
  if (t4seek_entry(tag, key, record) != 0) return -1;
  unsigned char* at = t4key(tag);
  if (at != nullptr && tag->compare(at, key, key_len) == 0 && t4recno(tag) == record) return 0;
  // Not among the equal keys: stand after them, where a walk through them ends.
  return t4seek_entry(tag, key, LONG_MAX) != 0 ? -1 : 1;
}
