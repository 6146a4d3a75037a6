/*
 * Checks that the trees of an index agree with the records of its table. i4verify first walks each
 * tag's tree in the file, gathering keys and record numbers in tree order, then reads the table
 * once to compute the key and filter result of each record for all tags, and last compares the two
 * sides. The verdict is 0 for agreement, 1 for a disagreement described in the report, and -1 for
 * an error. Structural faults are reported before the records are read, because a walk that
 * stopped early holds an incomplete list of keys.
 */
#include "db/index_verify.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "db/db_engine.h"
#include "db/db_errors.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/dbf_table.h"
#include "db/expr.h"
#include "db/mdx_layout.h"

namespace {

// Deeper than any real tree: a deeper walk runs round a cycle.
constexpr int MAX_DEPTH = 32;
constexpr unsigned READ_BUFFER = 32768;

// The keys one tag holds, in tree order, read from the file as it stands.
struct TagWalk {
  DbIndex* index;
  DbTag* tag;
  // A group is one entry: a four-byte record or child block number, then the key.
  unsigned bytes, units, key_len, group, per_block;
  long next;
  std::vector<unsigned char> keys;      // key_len bytes each
  // Runs parallel to keys: records[i] belongs to the key at i * key_len.
  std::vector<long> records;
  std::set<long> visited;
  // Stays empty when a read fails; read_tag learns of that from the engine's error code.
  std::string problem;
};

// The records' side of one tag: each record's key and whether it passes the filter.
struct TagRecords {
  DbTag* tag;
  unsigned key_len;
  std::vector<unsigned char> keys;      // record n at (n - 1) * key_len
  // Indexed by record number itself, so element 0 is unused, while keys start with record 1 at
  // offset 0.
  std::vector<char> passes;
};

// Keeps the first problem found, and returns false so a caller can report and stop in one
// statement.
bool fail(TagWalk& w, const std::string& problem) {
  if (w.problem.empty()) w.problem = problem;
  return false;
}

// Walks the subtree of `number`; every key must sort at or before `upper`
// (the parent entry's key) when one is given.
bool walk(TagWalk& w, long number, int depth, const unsigned char* upper) {
  if (depth > MAX_DEPTH) return fail(w, "the tree is deeper than any real one");
  if (!i4tree_area(w.index, number, w.next))
    return fail(w, "block " + std::to_string(number) + " lies outside the tree");
  // A second visit means two parents share the block or the walk has come round a cycle.
  if (!w.visited.insert(number).second) return fail(w, "block " + std::to_string(number) + " is used twice");
  std::vector<unsigned char> block(w.bytes);
  if (file4read_all(&w.index->file, number * MDX_UNIT, block.data(), w.bytes) != 0) return false;
  unsigned n = GetLe16(block.data() + MDX_B_COUNT);
  // The count comes from the disk, so it is checked before entry(n) is worked out from it.
  if (n > w.per_block) return fail(w, "block " + std::to_string(number) + " holds too many keys");
  auto entry = [&](unsigned i) { return block.data() + MDX_B_ENTRIES + i * w.group; };
  // The slot after the last key holds the rightmost child in a branch and 0 in a leaf.
  bool leaf = GetLe32(entry(n)) == 0;
  if (leaf) {
    // An empty leaf is accepted as the root, where it stands for a tag with no keys.
    if (n == 0 && depth > 0) return fail(w, "block " + std::to_string(number) + " is an empty leaf");
    for (unsigned i = 0; i < n; i++) {
      const unsigned char* key = entry(i) + 4;
      if (upper != nullptr && w.tag->compare(key, upper, w.key_len) > 0)
        return fail(w, "block " + std::to_string(number) + " holds a key above its parent entry");
      w.keys.insert(w.keys.end(), key, key + w.key_len);
      w.records.push_back((long)GetLe32(entry(i)));
    }
    return true;
  }
  // A branch with n keys has n + 1 children. With n = 2, children 0 and 1 are bounded by keys 0
  // and 1, and child 2 by the bound of the branch itself. Lower bounds are not tested here;
  // compare_tag finds such faults as keys out of order.
  for (unsigned i = 0; i <= n; i++) {
    const unsigned char* bound = i < n ? entry(i) + 4 : upper;
    if (i < n && upper != nullptr && w.tag->compare(bound, upper, w.key_len) > 0)
      return fail(w, "block " + std::to_string(number) + " holds a key above its parent entry");
    if (!walk(w, (long)GetLe32(entry(i)), depth + 1, bound)) return false;
  }
  return true;
}

// Reads the tag's tree from the disk (or the cache's changed blocks).
int read_tag(TagWalk& w) {
  unsigned char root[4];
  if (file4read_all(&w.index->file, w.tag->header_pos + MDX_T_ROOT, root, 4) != 0) return -1;
  // The result can be ignored: damage is left in w.problem and a failed read in the engine's error
  // code.
  walk(w, (long)GetLe32(root), 0, nullptr);
  return w.tag->engine->error_code < 0 ? -1 : 0;
}

// One pass over the records computes every tag's keys and filters.
int read_records(DbTable* table, std::vector<TagRecords>& tags, long count) {
  for (TagRecords& t : tags) {
    t.keys.assign((size_t)count * t.key_len, 0);
    t.passes.assign((size_t)count + 1, 0);
  }
  std::vector<char> buffer(READ_BUFFER);
  DbSeqReader reader;
  if (file4seq_read_init(&reader, &table->file, d4record_position(table, 1), buffer.data(), READ_BUFFER) != 0)
    return -1;
  for (long n = 1; n <= count; n++) {
    if (file4seq_read_all(&reader, table->record, table->record_width) != 0) return -1;
    // Kept in step with the record buffer while the filter and key expressions are evaluated.
    table->rec_num = (int)n;
    for (TagRecords& t : tags) {
      int passes = t4filter_true(t.tag);
      if (passes < 0) return -1;
      t.passes[(size_t)n] = passes != 0;
      char* key = nullptr;
      int length = t4expr_key(t.tag, &key);
      if (length < 0) return -1;
      // Each slot is exactly key_len bytes, so a key of another length cannot be stored or
      // compared.
      if (length != (int)t.key_len) e4fatal_stop(e4result, "i4verify()");
      std::memcpy(&t.keys[(size_t)(n - 1) * t.key_len], key, t.key_len);
    }
  }
  return 0;
}

// The first disagreement between the tag's tree and its records, or "".
std::string compare_tag(const TagWalk& w, const TagRecords& r, long count) {
  DbTag* tag = w.tag;
  unsigned len = w.key_len;
  size_t held = w.records.size();
  auto key_at = [&](size_t i) { return &w.keys[i * len]; };
  // Equal neighbours are allowed unless the tag is unique; the order of their record numbers is
  // not checked.
  for (size_t i = 1; i < held; i++) {
    int c = tag->compare(key_at(i - 1), key_at(i), len);
    if (c > 0) return "keys out of order at record " + std::to_string(w.records[i]);
    if (c == 0 && t4unique(tag)) return "a unique key held twice, record " + std::to_string(w.records[i]);
  }
  std::vector<char> seen((size_t)count + 1, 0);
  for (size_t i = 0; i < held; i++) {
    long n = w.records[i];
    std::string which = "record " + std::to_string(n);
    // Must come before the record number is used as an index into seen, passes and keys.
    if (n < 1 || n > count) return "a key of " + which + ", beyond the count " + std::to_string(count);
    if (seen[(size_t)n]) return which + " holds two keys";
    seen[(size_t)n] = 1;
    if (!r.passes[(size_t)n]) return "a key of " + which + ", which does not pass the filter";
    // Compares bytes, which is stricter than the tag's compare: two date keys within 1e-13 sort as
    // equal yet can differ here.
    if (std::memcmp(&r.keys[(size_t)(n - 1) * len], key_at(i), len) != 0) return "a key that " + which + " does not give";
  }
  for (long n = 1; n <= count; n++) {
    if (!r.passes[(size_t)n] || seen[(size_t)n]) continue;
    const unsigned char* key = &r.keys[(size_t)(n - 1) * len];
    // A unique tag keeps one record of equal keys.
    bool covered = false;
    if (t4unique(tag)) {
      // Finds the first held key not below this one, relying on the order proved by the first
      // loop. Among A, C, E, a search for C ends at lo = 1 and the key there matches, so the
      // record is covered even though another record holds the key.
      size_t lo = 0, hi = held;
      while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (tag->compare(key_at(mid), key, len) < 0)
          lo = mid + 1;
        else
          hi = mid;
      }
      covered = lo < held && tag->compare(key_at(lo), key, len) == 0;
    }
    if (!covered) return "no key of record " + std::to_string(n);
  }
  return "";
}

void put_report(char* report, int size, const std::string& text) {
  if (report != nullptr && size > 0) std::snprintf(report, (size_t)size, "%s", text.c_str());
}

}  // namespace

int i4verify(DbIndex* index, char* report, int size) {
  if (index == nullptr) e4fatal_stop(e4parm, "i4verify()");
  DbEngine* engine = index->engine;
  DbTable* table = index->table;
  if (engine->error_code < 0) return -1;
  put_report(report, size, "");
  // Comes before the reads because the walk takes the tree from the file.
  if (i4update(index) != 0) return -1;
  unsigned char header[MDX_HEADER_SIZE];
  int result = 0;
  std::vector<TagWalk> walks;
  std::vector<TagRecords> records;
  // Stays -1 when reading a tree fails, so the one test after the block covers that and a failed
  // record count.
  long count = -1;
  {
    // Another workstation's writes come from the disk, not from clean cached blocks.
    DbEngineSwitch from_disk(engine->cache.read_through, 1);
    result = file4read_all(&index->file, 0, header, sizeof header);
    for (DbTag* tag = (DbTag*)l4first(&index->tags); result == 0 && tag != nullptr;
         tag = (DbTag*)l4next(&index->tags, tag)) {
      TagWalk w{};
      w.index = index;
      w.tag = tag;
      w.units = GetLe16(header + MDX_H_UNITS);
      w.bytes = GetLe16(header + MDX_H_BLOCK_BYTES);
      w.key_len = t4key_len(tag);
      w.group = t4group_len(tag);
      w.per_block = t4keys_per_block(tag);
      w.next = (long)GetLe32(header + MDX_H_NEXT_BLOCK);
      // Tested before read_tag, which sizes its block buffer from these header values.
      if (w.bytes != w.units * MDX_UNIT || w.units == 0) {
        put_report(report, size, std::string(index->file.name) + ": the header does not describe an index");
        return 1;
      }
      if (read_tag(w) != 0) result = -1;
      // walks and records grow together, so the same position in both means the same tag.
      walks.push_back(std::move(w));
      records.push_back(TagRecords{tag, t4key_len(tag), {}, {}});
    }
    if (result == 0) count = d4reccount(table);
  }
  if (count < 0) return -1;
  for (const TagWalk& w : walks) {
    if (w.problem.empty()) continue;
    put_report(report, size, std::string(index->file.name) + ", " + w.tag->name + ": " + w.problem);
    return 1;
  }
  // The pass moves the record buffer; the caller's record comes back.
  std::vector<char> saved(table->record, table->record + table->record_width);
  int rec_num = table->rec_num;
  result = read_records(table, records, count);
  // Put back before the result is tested, so a failed pass also leaves the caller's record in
  // place.
  std::memcpy(table->record, saved.data(), saved.size());
  table->rec_num = rec_num;
  if (result != 0) return -1;
  for (size_t i = 0; i < walks.size(); i++) {
    std::string problem = compare_tag(walks[i], records[i], count);
    if (problem.empty()) continue;
    put_report(report, size, std::string(index->file.name) + ", " + walks[i].tag->name + ": " + problem);
    return 1;
  }
  return 0;
}

// Stops at the first index that does not return 0, so the report describes that one and later
// indexes are not looked at.
int d4verify(DbTable* table, char* report, int size) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4verify()");
  put_report(report, size, "");
  for (DbIndex* index = (DbIndex*)l4first(&table->indexes); index != nullptr;
       index = (DbIndex*)l4next(&table->indexes, index)) {
    int result = i4verify(index, report, size);
    if (result != 0) return result;
  }
  return 0;
}
