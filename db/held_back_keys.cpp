// The keys an exclusive index holds back while they come out of order, put
// into the tree in key order before anything else looks at the tag.
#include <algorithm>
#include <cstring>

#include "db/db_engine.h"
#include "db/db_index.h"
#include "db/kept_blocks.h"
#include "db/tag_walk.h"
#include "env/memory.h"

// An exclusive index reaches the disk only at the flush or the close, so
// keys that come out of order (a bulk append of names) may wait and go into
// the tree sorted: each leaf is then read and written once for a whole run
// of keys, where one key at a time reads and writes a leaf for nearly every
// key once the leaves outgrow the kept blocks. The buffer is paid for out of
// the kept blocks, at most three quarters of the index's share (a run of
// sorted keys needs little more than its path); everything that looks
// at the tag or writes it puts the keys in first, so nobody sees the tree
// without them. A unique tag must refuse a key when it comes, so it takes
// every key at once.

namespace {

constexpr int PENDING_MIN = 64;

unsigned pending_stride(const DbTag* tag) { return t4group_len(tag); }
unsigned char* pending_entry(const DbTag* tag, int i) { return tag->pending + (size_t)i * pending_stride(tag); }
int* pending_order(const DbTag* tag) {
  return reinterpret_cast<int*>(tag->pending + (size_t)tag->pending_room * pending_stride(tag));
}


// The buffer for held-back keys: 1 ready, 0 none to be had (keys go in at once), -1.
int make_pending(DbTag* tag) {
  if (tag->pending != nullptr) return 1;
  DbIndex* index = tag->index;
  long each = (long)pending_stride(tag) + (long)sizeof(int);
  long budget = (long)index->tags.count * TAG_HELD_BLOCKS * (long)i4block_bytes(index) / 4 * 3 - i4pending_bytes(index);
  long room = budget / each;
  if (room < PENDING_MIN) return 0;
  tag->pending = (unsigned char*)u4alloc((size_t)(room * each));
  if (tag->pending == nullptr) return 0;
  tag->pending_room = (int)room;
  tag->pending_count = 0;
  return i4trim_spares(index) < 0 ? -1 : 1;
}

// Places (key, record) in the leaf the walk stands in, at or after its
// position, when an entry of the leaf sorts after it: true placed, false the
// place is to be found from the root. Keys come sorted, so after the one put
// in last most find their place in the same leaf.
bool place_in_leaf(DbTag* tag, const unsigned char* key, long record) {
  DbBlock* leaf = t4block(tag);
  if (leaf == nullptr || !b4leaf(leaf)) return false;
  int n = b4key_count(leaf);
  if (leaf->key_on >= n) return false;
  unsigned len = t4key_len(tag);
  auto after = [&](int i) {
    int c = tag->compare(b4key_data(leaf, i), key, len);
    return c > 0 || (c == 0 && b4recno(leaf, i) > record);
  };
  if (!after(n - 1)) return false;
  int a = leaf->key_on, b = n - 1;
  while (a < b) {
    int mid = (a + b) / 2;
    if (after(mid))
      b = mid;
    else
      a = mid + 1;
  }
  leaf->key_on = a;
  return true;
}

}  // namespace

bool t4holds_back(const DbTag* tag) { return tag->index->file.exclusive && !t4unique(tag); }

int t4put_pending(DbTag* tag) {
  int count = tag->pending_count;
  if (count == 0) return 0;
  tag->pending_count = 0;
  unsigned key_len = t4key_len(tag);
  unsigned char saved[DB_KEY_MAX + 1];
  long saved_record = 0;
  bool at_end = false;
  DbBlock* top = t4block(tag);
  if (top != nullptr && b4leaf(top)) {
    if (top->key_on >= b4key_count(top)) {
      at_end = true;
    } else {
      saved_record = b4recno(top, top->key_on);
      std::memcpy(saved, b4key_data(top, top->key_on), key_len);
    }
  }
  int* order = pending_order(tag);
  for (int i = 0; i < count; i++) order[i] = i;
  std::sort(order, order + count, [tag, key_len](int a, int b) {
    const unsigned char* x = pending_entry(tag, a);
    const unsigned char* y = pending_entry(tag, b);
    int c = tag->compare(x + 4, y + 4, key_len);
    return c != 0 ? c < 0 : GetLe32(x) < GetLe32(y);
  });
  int result = 0;
  tag->sorted_pass = 1;
  for (int i = 0; i < count && result == 0; i++) {
    const unsigned char* e = pending_entry(tag, order[i]);
    long record = (long)GetLe32(e);
    if ((!(i > 0 && place_in_leaf(tag, e + 4, record)) && t4seek_insert_place(tag, e + 4, record) != 0) ||
        t4insert_entry(tag, e + 4, record, true) != 0)
      result = -1;
  }
  tag->sorted_pass = 0;
  if (result != 0) return -1;
  if (saved_record > 0) return t4seek_entry(tag, saved, saved_record) < 0 ? -1 : 0;
  if (at_end) {
    if (t4edge(tag, false) != 0) return -1;
    b4go_eof(t4block(tag));
    return 0;
  }
  t4up_all(tag);
  return 0;
}

// Holds a key back when it comes out of order: 1 held, 0 it goes in now, -1.
int t4hold_back(DbTag* tag, const void* key, long record) {
  unsigned key_len = t4key_len(tag);
  bool in_order = tag->last_record == 0;
  if (!in_order) {
    int c = tag->compare(key, tag->last_key, key_len);
    in_order = c > 0 || (c == 0 && record > tag->last_record);
  }
  std::memcpy(tag->last_key, key, key_len);
  tag->last_record = record;
  if (in_order && tag->pending_count == 0) return 0;
  int made = make_pending(tag);
  if (made <= 0) return made;
  if (t4changed(tag) != 0) return -1;
  unsigned char* e = pending_entry(tag, tag->pending_count++);
  PutLe32(e, (uint32_t)record);
  std::memcpy(e + 4, key, key_len);
  if (tag->filter != nullptr && !tag->has_keys) tag->has_keys = 1;
  if (tag->pending_count == tag->pending_room && t4put_pending(tag) != 0) return -1;
  return 1;
}

void t4drop_pending(DbTag* tag) {
  u4free(tag->pending);
  tag->pending = nullptr;
  tag->pending_count = tag->pending_room = 0;
  tag->last_record = 0;
}
