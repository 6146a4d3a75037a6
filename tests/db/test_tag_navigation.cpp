#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "db/mdx_layout.h"
#include "env/memory.h"
#include "platform/files.h"
#include "tests/db/mdx_test_support.h"

namespace {

class TagNavigationTest : public MdxTest {
 protected:
  DbTable* Table(const std::vector<DbfTagDef>& tags) {
    std::vector<DbfFieldDef> fields = {{"NAZWA", 'C', 7, 0}, {"KWOTA", 'N', 8, 2}, {nullptr, 0, 0, 0}};
    auto list = Tags(tags);
    return d4create(engine, "NAV", fields.data(), list.data());
  }
  // Record numbers in the order of the selected tag.
  std::vector<long> Order(DbTable* t) {
    std::vector<long> out;
    for (int r = d4top(t); r == 0 && out.size() < 100000; r = d4skip(t, 1)) out.push_back(d4recno(t));
    return out;
  }
  std::string Name(DbTable* t) { return FieldText(t, 1); }
};

TEST_F(TagNavigationTest, FullLeafSplitsIntoHalves) {
  struct Case {
    const char* added;
    int lower, upper;
  };
  // 84 keys of 7 bytes fill a block: the new block takes the lower 42,
  // and the new key goes into the half whose range holds it.
  const Case cases[] = {{"K9999", 42, 43}, {"A0000", 43, 42}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.added);
    DbTable* t = Table({{"NAZWA", "NAZWA", ".NOT.DELETED()", 0, 0}});
    ASSERT_NE(t, nullptr);
    // Keys arrive from the top down, so every insert shifts the whole block.
    for (int i = 83; i >= 0; i--) ASSERT_EQ(Append(t, {"K" + std::to_string(1000 + i)}), 0);
    u4check_all();   // no block buffer was written past its end
    ASSERT_EQ(d4flush(t), 0);
    MdxView full;
    ASSERT_TRUE(full.Load(Path("NAV.MDX")));
    EXPECT_EQ(full.tags[0].leaves, 1);
    ASSERT_EQ(Append(t, {c.added}), 0);
    ASSERT_EQ(d4close(t), 0);
    MdxView v;
    ASSERT_TRUE(v.Load(Path("NAV.MDX")));
    const MdxTagView& tag = v.tags[0];
    ASSERT_EQ(tag.error, "");
    EXPECT_EQ(tag.leaves, 2);
    EXPECT_EQ(tag.branches, 1);
    size_t root = (size_t)tag.root * 512;
    ASSERT_EQ(Le16(v.bytes, root), 1u);
    long lower = (long)Le32(v.bytes, root + 8), upper = (long)Le32(v.bytes, root + 20);
    EXPECT_EQ((int)Le16(v.bytes, (size_t)lower * 512), c.lower);
    EXPECT_EQ((int)Le16(v.bytes, (size_t)upper * 512), c.upper);
    EXPECT_EQ(v.bytes.substr(root + 12, 7), tag.keys[(size_t)c.lower - 1].key);
    ASSERT_EQ(tag.keys.size(), 85u);
    PlatFileDelete(Path("NAV.DBF").c_str());
    PlatFileDelete(Path("NAV.MDX").c_str());
  }
}

TEST_F(TagNavigationTest, GoFindsKeyWithRecord) {
  DbTable* t = Table({{"NAZWA", "NAZWA", ".NOT.DELETED()", 0, 0}});
  ASSERT_NE(t, nullptr);
  for (int i = 1; i <= 9; i++) ASSERT_EQ(Append(t, {(i == 3 || i == 5 || i == 8) ? "SAME" : "X" + std::to_string(i)}), 0);
  DbTag* tag = d4tag(t, "NAZWA");
  char key[8] = "SAME   ";
  EXPECT_EQ(t4go(tag, key, 5), 0);
  EXPECT_EQ(t4recno(tag), 5);
  EXPECT_EQ(t4go(tag, key, 6), 1);
  EXPECT_EQ(t4go(tag, "NONE   ", 1), 2);
  d4close(t);
}

// Equal keys stay in record order; the place of an entry added or removed
// among them is found by descent, a few blocks a level, not by a walk over
// the run (about 120 leaves here).
TEST_F(TagNavigationTest, EqualKeysArePlacedByDescent) {
  DbTable* t = Table({{"NAZWA", "NAZWA", ".NOT.DELETED()", 0, 0}});
  ASSERT_NE(t, nullptr);
  const long count = 10000;
  auto name_of = [](long record) { return record % 1000 == 0 ? "ZZZ" : "SAME"; };
  for (long i = 1; i <= count; i++) ASSERT_EQ(Append(t, {name_of(i)}), 0);
  ASSERT_EQ(d4flush(t), 0);
  struct Case {
    const char* what;
    long record;        // 0: a new record
    const char* name;
  } cases[] = {
      {"an append after the run", 0, "SAME"},
      {"a removal from the middle of the run", 4321, "AAA"},
      {"an insert into the middle of the run", 3000, "SAME"},
      {"a removal of the run's first entry", 1, "ZZZ"},
  };
  std::map<long, std::string> names;
  for (long i = 1; i <= count; i++) names[i] = name_of(i);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const unsigned long before = engine->blocks_walked;
    if (c.record == 0) {
      ASSERT_EQ(Append(t, {c.name}), 0);
      names[d4recno(t)] = c.name;
    } else {
      ASSERT_EQ(d4go(t, c.record), 0);
      f4assign(d4field_j(t, 1), c.name);
      ASSERT_EQ(d4write(t, c.record), 0);
      names[c.record] = c.name;
    }
    EXPECT_LE(engine->blocks_walked - before, 30u);
  }
  DbTag* tag = d4tag(t, "NAZWA");
  EXPECT_EQ(t4go(tag, "SAME   ", 4321), 1);
  ASSERT_NE(t4key(tag), nullptr);
  EXPECT_EQ(std::string((const char*)t4key(tag), 7), "ZZZ    ") << "stands after the equal keys";
  EXPECT_EQ(t4go(tag, "SAME   ", 9999), 0);
  EXPECT_EQ(t4recno(tag), 9999);
  ASSERT_EQ(d4flush(t), 0);
  std::vector<long> expected;
  for (const char* key : {"AAA", "SAME", "ZZZ"})
    for (const auto& [record, name] : names)
      if (name == key) expected.push_back(record);
  d4tag_select(t, tag);
  EXPECT_EQ(Order(t), expected);
  ASSERT_EQ(d4close(t), 0);
  MdxView v;
  ASSERT_TRUE(v.Load(Path("NAV.MDX")));
  EXPECT_EQ(v.tags[0].error, "");
}

// Appends of one key fill the rightmost leaf and split it in halves; entries
// taken out and put back land among the equal keys by record number, and a
// second handle reads the tree as the first left it.
TEST_F(TagNavigationTest, EqualKeysKeepRecordOrderThroughChanges) {
  DbTable* t = Table({{"NAZWA", "NAZWA", ".NOT.DELETED()", 0, 0}});
  ASSERT_NE(t, nullptr);
  for (int i = 1; i <= 300; i++) ASSERT_EQ(Append(t, {"SAME"}), 0);
  ASSERT_EQ(d4unlock(t), 0);
  MdxView filled;
  ASSERT_TRUE(filled.Load(Path("NAV.MDX")));
  const MdxTagView& before = filled.tags[0];
  ASSERT_EQ(before.error, "");
  // 84 keys fill a leaf; each split leaves 42 behind: six full halves and 48 in the last.
  EXPECT_EQ(before.leaves, 7);
  EXPECT_EQ(before.branches, 1);
  EXPECT_EQ(Le16(filled.bytes, (size_t)before.root * 512), 6u);
  ASSERT_EQ(before.keys.size(), 300u);
  for (size_t i = 0; i < 300; i++) ASSERT_EQ(before.keys[i].record, (long)i + 1);

  struct Step {
    long record;          // 0: a new record
    const char* name;     // NULL: deleted (its key leaves the tag), "": recalled
  } steps[] = {{100, nullptr}, {10, "AAA"}, {20, "ZZZ"}, {250, nullptr}, {100, ""}, {0, "SAME"}, {250, ""}, {43, "ZZZ"}};
  for (const Step& step : steps) {
    if (step.record == 0) {
      ASSERT_EQ(Append(t, {step.name}), 0);
      continue;
    }
    ASSERT_EQ(d4go(t, step.record), 0);
    if (step.name == nullptr)
      d4delete(t);
    else if (*step.name == 0)
      d4recall(t);
    else
      f4assign(d4field_j(t, 1), step.name);
    ASSERT_EQ(d4write(t, step.record), 0);
  }
  ASSERT_EQ(d4unlock(t), 0);

  std::vector<std::pair<std::string, long>> expected = {{"AAA    ", 10}};
  for (long r = 1; r <= 301; r++)
    if (r != 10 && r != 20 && r != 43) expected.push_back({"SAME   ", r});
  expected.push_back({"ZZZ    ", 20});
  expected.push_back({"ZZZ    ", 43});
  MdxView v;
  ASSERT_TRUE(v.Load(Path("NAV.MDX")));
  const MdxTagView& tag = v.tags[0];
  ASSERT_EQ(tag.error, "");
  ASSERT_EQ(tag.keys.size(), expected.size());
  for (size_t i = 0; i < expected.size(); i++) {
    EXPECT_EQ(tag.keys[i].key, expected[i].first) << i;
    EXPECT_EQ(tag.keys[i].record, expected[i].second) << i;
  }
  // Nothing split: the first leaf lost SAME 10 and 20 and took AAA, the
  // second lost SAME 43, 100 and 250 went back where they were, and the
  // last took the appended SAME and both ZZZ keys (48 + 3).
  EXPECT_EQ(tag.leaves, 7);
  EXPECT_EQ(tag.branches, 1);
  size_t root = (size_t)tag.root * 512;
  ASSERT_EQ(Le16(v.bytes, root), 6u);
  const unsigned counts[] = {41, 41, 42, 42, 42, 42, 51};
  for (size_t i = 0; i <= 6; i++)
    EXPECT_EQ(Le16(v.bytes, (size_t)Le32(v.bytes, root + 8 + i * 12) * 512), counts[i]) << "leaf " << i;

  DbTable* other = d4open(engine, "NAV");
  ASSERT_NE(other, nullptr);
  d4alias_set(other, (char*)std::string("OTHER").data());
  d4tag_select(other, d4tag(other, "NAZWA"));
  std::vector<long> order;
  for (const auto& e : expected) order.push_back(e.second);
  EXPECT_EQ(Order(other), order);
  EXPECT_EQ(d4seek(other, "ZZZ"), 0);
  EXPECT_EQ(d4recno(other), 20);
  EXPECT_EQ(t4go(d4tag(other, "NAZWA"), "SAME   ", 100), 0) << "the recalled record is back among its peers";
  ASSERT_EQ(d4close(other), 0);
  ASSERT_EQ(d4close(t), 0);
}

// An exclusive index holds keys back once they come out of order and puts
// them in sorted before anything looks at the tag: a walk standing on a key
// goes on from it through the held-back keys, and keys put in past the
// end of the last leaf leave full leaves behind (84 keys of 7 bytes).
TEST_F(TagNavigationTest, KeysOutOfOrderAreHeldBackAndPutInSorted) {
  engine->exclusive = 1;
  DbTable* t = Table({{"NAZWA", "NAZWA", nullptr, 0, 0}});
  engine->exclusive = 0;
  ASSERT_NE(t, nullptr);
  DbTag* tag = d4tag(t, "NAZWA");
  for (const char* name : {"K0100", "K0500", "K0900"}) ASSERT_EQ(Append(t, {name}), 0);
  EXPECT_EQ(tag->pending_count, 0) << "keys in order go in at once";
  ASSERT_EQ(t4seek(tag, "K0500  ", 7), 0);
  ASSERT_EQ(t4recno(tag), 2);
  for (const char* name : {"K0300", "K0700", "K0050"}) ASSERT_EQ(Append(t, {name}), 0);
  EXPECT_EQ(tag->pending_count, 3);
  EXPECT_EQ(t4recno(tag), 2) << "the walk still stands where it stood";
  EXPECT_EQ(t4skip(tag, 1), 1);
  EXPECT_EQ(tag->pending_count, 0);
  EXPECT_EQ(t4recno(tag), 5) << "K0700, held back, follows K0500";
  EXPECT_EQ(t4skip(tag, -2), -2);
  EXPECT_EQ(t4recno(tag), 4) << "K0300";
  d4tag_select(t, tag);
  EXPECT_EQ(Order(t), (std::vector<long>{6, 1, 4, 2, 5, 3}));

  // A key below them all waits, and with it 200 keys above them all in a
  // scrambled order: records 7 (A0001) and 8..207.
  ASSERT_EQ(Append(t, {"A0001"}), 0);
  for (int i = 0; i < 200; i++) {
    char name[8];
    std::snprintf(name, sizeof name, "L%04d", (i * 73 + 11) % 200);
    ASSERT_EQ(Append(t, {name}), 0);
  }
  EXPECT_EQ(tag->pending_count, 201);
  ASSERT_EQ(d4seek(t, "L0030"), 0);
  EXPECT_EQ(d4recno(t), 11);
  EXPECT_EQ(tag->pending_count, 0);
  ASSERT_EQ(d4close(t), 0);
  MdxView v;
  ASSERT_TRUE(v.Load(Path("NAV.MDX")));
  const MdxTagView& view = v.tags[0];
  ASSERT_EQ(view.error, "");
  ASSERT_EQ(view.keys.size(), 207u);
  EXPECT_EQ(view.keys[0].key, "A0001  ");
  EXPECT_EQ(view.keys[0].record, 7);
  EXPECT_EQ(view.keys[6].key, "K0900  ");
  EXPECT_EQ(view.keys[7].key, "L0000  ");
  EXPECT_EQ(view.keys[7].record, 101);
  EXPECT_EQ(view.keys[206].key, "L0199  ");
  EXPECT_EQ(view.keys[206].record, 164);
  // 207 keys: two full leaves and 39 in the last, under one branch of two keys.
  EXPECT_EQ(view.leaves, 3);
  EXPECT_EQ(view.branches, 1);
  EXPECT_EQ(Le16(v.bytes, (size_t)view.root * 512), 2u);
}

// A unique tag takes each key as it comes, so that a duplicate is refused
// by the append; the keys the other tag held back for that append are taken
// out again with it.
TEST_F(TagNavigationTest, RefusedAppendTakesItsHeldBackKeyOut) {
  engine->exclusive = 1;
  DbTable* t = Table({{"KWOTA", "KWOTA", ".T.", 0, 0}, {"NAZWA", "NAZWA", ".NOT.DELETED()", r4unique, 0}});
  engine->exclusive = 0;
  ASSERT_NE(t, nullptr);
  DbTag* amount = d4tag(t, "KWOTA");
  DbTag* name = d4tag(t, "NAZWA");
  ASSERT_EQ(Append(t, {"B", "5"}), 0);
  ASSERT_EQ(Append(t, {"C", "3"}), 0);
  EXPECT_EQ(amount->pending_count, 1);
  EXPECT_EQ(Append(t, {"B", "1"}), r4unique);
  EXPECT_EQ(engine->error_code, 0);
  EXPECT_EQ(name->pending, nullptr);
  EXPECT_EQ(amount->pending_count, 0);
  EXPECT_EQ(d4reccount(t), 2);
  d4tag_select(t, amount);
  EXPECT_EQ(Order(t), (std::vector<long>{2, 1}));
  EXPECT_EQ(d4seek(t, "1"), r4after);
  ASSERT_EQ(d4close(t), 0);
  MdxView v;
  ASSERT_TRUE(v.Load(Path("NAV.MDX")));
  ASSERT_EQ(v.tags[0].error, "");
  ASSERT_EQ(v.tags[0].keys.size(), 2u);
  EXPECT_EQ(v.tags[0].keys[0].record, 2);
  EXPECT_EQ(v.tags[0].keys[1].record, 1);
}

// While the index is held its tags share the blocks they keep: an
// ascending key needs its right edge only, so the other tag's random keys
// take the rest. Out of order they are held back in a buffer paid for out of
// the shares: three quarters of both (8 MiB x 3/4 / (104 + 4) bytes = 58,254
// entries, 6,144 blocks' worth), the last quarter kept as blocks. Every key
// from the second on ("K15838" sorts before "K7919") waits; the first 58,254
// went in when the buffer filled, and putting in the other 11,745 walks most
// leaves.
TEST_F(TagNavigationTest, HeldTagsShareTheirKeptBlocks) {
  // Nine 100-byte keys to a block: 70,000 random ones need over 8,192 leaves.
  std::vector<DbfFieldDef> fields = {{"ID", 'N', 8, 0}, {"OPIS", 'C', 100, 0}, {nullptr, 0, 0, 0}};
  auto tags = Tags({{"ID", "ID", nullptr, 0, 0}, {"OPIS", "OPIS", nullptr, 0, 0}});
  engine->exclusive = 1;
  DbTable* t = d4create(engine, "HELD", fields.data(), tags.data());
  engine->exclusive = 0;
  ASSERT_NE(t, nullptr);
  const long count = 70000;
  for (long i = 1; i <= count; i++)
    ASSERT_EQ(Append(t, {std::to_string(i), "K" + std::to_string(i * 7919 % 100003)}), 0);
  DbTag* id = d4tag(t, "ID");
  DbTag* opis = d4tag(t, "OPIS");
  EXPECT_LT(id->spare_blocks.count, 10);
  EXPECT_EQ(id->pending, nullptr);
  EXPECT_EQ(opis->pending_room, 58254);
  EXPECT_EQ(opis->pending_count, 11745);
  ASSERT_EQ(t4top(opis), 0);
  EXPECT_EQ(opis->pending_count, 0);
  EXPECT_GT(opis->spare_blocks.count, 2038);
  EXPECT_LE(id->spare_blocks.count + opis->spare_blocks.count, 2048);
  ASSERT_EQ(d4close(t), 0);
  MdxView v;
  ASSERT_TRUE(v.Load(Path("HELD.MDX")));
  ASSERT_EQ(v.tags[1].error, "");
  EXPECT_GT(v.tags[1].leaves, 4096);
  ASSERT_EQ(v.tags[1].keys.size(), (size_t)count);
  for (size_t i = 1; i < v.tags[1].keys.size(); i++) ASSERT_LT(v.tags[1].keys[i - 1].key, v.tags[1].keys[i].key);
  ASSERT_EQ(v.tags[0].keys.size(), (size_t)count);
  for (size_t i = 0; i < v.tags[0].keys.size(); i++) ASSERT_EQ(v.tags[0].keys[i].record, (long)i + 1);
}

// However many tags a held index has, its block buffers stay within what
// the engine's indexes may take together (two shares and room for the
// walks): each is a block of the memory registry, which ends the program
// beyond 10,000. Four tags of random wide keys walk about 11,000 leaves,
// under the whole-table lock (the index keeps blocks up to the bound) and
// opened exclusive (held-back keys take part of that memory).
TEST_F(TagNavigationTest, HeldBuffersOfManyTagsStayWithinTheEngines) {
  std::vector<DbfFieldDef> fields = {
      {"ID", 'N', 8, 0}, {"A", 'C', 100, 0}, {"B", 'C', 100, 0}, {"C", 'C', 100, 0}, {nullptr, 0, 0, 0}};
  auto tags = Tags({{"ID", "ID", nullptr, 0, 0}, {"A", "A", nullptr, 0, 0}, {"B", "B", nullptr, 0, 0},
                    {"C", "C", nullptr, 0, 0}});
  struct Case {
    const char* name;
    int exclusive;
    long peak_above;
  };
  for (const Case& c : {Case{"LOCKED", 0, 8000}, Case{"EXCL", 1, 2000}}) {
    SCOPED_TRACE(c.name);
    engine->exclusive = c.exclusive;
    DbTable* t = d4create(engine, c.name, fields.data(), tags.data());
    engine->exclusive = 0;
    ASSERT_NE(t, nullptr);
    if (!c.exclusive) {
      ASSERT_EQ(d4lock_all(t), 0);
    }
    const long count = 20000;
    long peak = 0;
    for (long i = 1; i <= count; i++) {
      ASSERT_EQ(Append(t, {std::to_string(i), "A" + std::to_string(i * 7919 % 100003),
                           "B" + std::to_string(i * 104729 % 100019), "C" + std::to_string(i * 15485863 % 100043)}),
                0);
      peak = std::max(peak, engine->block_buffers);
    }
    EXPECT_LE(peak, 2 * 4096 + 64);
    EXPECT_GT(peak, c.peak_above) << "the index keeps blocks up to its share";
    ASSERT_EQ(d4close(t), 0);
    EXPECT_EQ(engine->block_buffers, 0);
    MdxView v;
    ASSERT_TRUE(v.Load(Path(std::string(c.name) + ".MDX")));
    ASSERT_EQ(v.tags.size(), 4u);
    for (size_t j = 1; j < 4; j++) {
      SCOPED_TRACE(v.tags[j].name);
      ASSERT_EQ(v.tags[j].error, "");
      ASSERT_EQ(v.tags[j].keys.size(), (size_t)count);
      for (size_t i = 1; i < (size_t)count; i++) ASSERT_LE(v.tags[j].keys[i - 1].key, v.tags[j].keys[i].key);
    }
  }
}

// The files a held-back bulk append writes, pinned byte for byte (the dates
// in the headers aside): several sorted passes over a tree larger than the
// kept blocks, equal keys among them, a seek, a key change and a delete
// between passes, then a second exclusive session putting keys into the
// tree it finds on the disk. However the passes read and write the leaves,
// the files hold these bytes. The second session's pass reads the leaves
// it goes through in runs of neighbours, and writes the blocks it splits
// off in runs: far fewer reads and writes than blocks.
TEST_F(TagNavigationTest, HeldBackPassesWriteTheSameFiles) {
  std::vector<DbfFieldDef> fields = {{"ID", 'N', 8, 0}, {"OPIS", 'C', 100, 0}, {nullptr, 0, 0, 0}};
  auto tags = Tags({{"ID", "ID", nullptr, 0, 0}, {"OPIS", "OPIS", nullptr, 0, 0}});
  auto opis = [](long i) { return i % 10 == 0 ? std::string("SAME") : "K" + std::to_string(i * 7919 % 1000003); };
  engine->exclusive = 1;
  DbTable* t = d4create(engine, "PASS", fields.data(), tags.data());
  ASSERT_NE(t, nullptr);
  for (long i = 1; i <= 130000; i++) {
    ASSERT_EQ(Append(t, {std::to_string(i), opis(i)}), 0);
    if (i == 90000) {
      d4tag_select(t, d4tag(t, "OPIS"));
      ASSERT_EQ(d4seek(t, "K7919"), 0);
      EXPECT_EQ(d4recno(t), 1);
      ASSERT_EQ(d4go(t, 500), 0);
      f4assign(d4field_j(t, 2), "AAA");
      ASSERT_EQ(d4write(t, 500), 0);
      ASSERT_EQ(d4go(t, 600), 0);
      d4delete(t);
      ASSERT_EQ(d4write(t, 600), 0);
    }
  }
  ASSERT_EQ(d4close(t), 0);
  t = d4open(engine, "PASS");
  ASSERT_NE(t, nullptr);
  DbIndex* index = (DbIndex*)l4first(&t->indexes);
  const unsigned long reads = index->file.disk_reads, writes = index->file.changes;
  for (long i = 130001; i <= 160000; i++) ASSERT_EQ(Append(t, {std::to_string(i), opis(i)}), 0);
  ASSERT_EQ(t4top(d4tag(t, "OPIS")), 0);
  const unsigned long pass_reads = index->file.disk_reads - reads, pass_writes = index->file.changes - writes;
  ASSERT_EQ(d4close(t), 0);
  engine->exclusive = 0;

  MdxView v;
  ASSERT_TRUE(v.Load(Path("PASS.MDX")));
  ASSERT_EQ(v.tags[1].error, "");
  ASSERT_EQ(v.tags[1].keys.size(), 160000u);
  EXPECT_EQ(v.tags[1].keys[0].key.substr(0, 4), "AAA ");
  EXPECT_EQ(v.tags[1].keys[0].record, 500);
  // FNV-1a over the bytes, the header dates (DBF 1..3, MDX 1..3 and 44..46) read as zeros.
  auto digest = [](std::string bytes, std::initializer_list<size_t> dates) {
    for (size_t at : dates)
      for (size_t i = at; i < at + 3; i++) bytes[i] = 0;
    unsigned long long h = 14695981039346656037ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", h);
    return std::string(text);
  };
  std::string dbf = Bytes(Path("PASS.DBF")), mdx = Bytes(Path("PASS.MDX"));
  EXPECT_EQ(dbf.size(), 17440098u);
  EXPECT_EQ(mdx.size(), 33593344u);
  EXPECT_EQ(digest(dbf, {1}), "c4a2d431a3335300");
  EXPECT_EQ(digest(mdx, {1, 44}), "a1633ea27c98953f");
  EXPECT_EQ(v.tags[1].leaves, 23803);
  // A leaf at a time the pass read 19,656 blocks; with the blocks it split
  // off given up first it wrote 6,216 times.
  EXPECT_EQ(pass_reads, 9089u);
  EXPECT_EQ(pass_writes, 3276u);
}

TEST_F(TagNavigationTest, SeeksSkipsAndEnds) {
  DbTable* t = Table({{"NAZWA", "NAZWA", ".NOT.DELETED()", 0, 0}, {"KWOTA", "KWOTA", ".T.", 0, 10}});
  ASSERT_NE(t, nullptr);
  const char* names[] = {"ABX", "AC", "AB", "B", "AA"};
  const char* amounts[] = {"2", "10", "-1", "0.5", "0"};
  for (int i = 0; i < 5; i++) ASSERT_EQ(Append(t, {names[i], amounts[i]}), 0);
  d4tag_select(t, d4tag(t, "NAZWA"));
  EXPECT_EQ(Order(t), (std::vector<long>{5, 3, 1, 2, 4}));
  EXPECT_EQ(d4seek(t, "AB"), 0);
  EXPECT_EQ(d4recno(t), 3);
  EXPECT_EQ(d4seek(t, "ABC"), 2);
  EXPECT_EQ(d4recno(t), 1) << "stands on the next key, ABX";
  EXPECT_EQ(d4seek(t, "Z"), 3);
  EXPECT_EQ(d4eof(t), 1);
  EXPECT_EQ(d4skip(t, 1), 3);
  EXPECT_EQ(d4skip(t, -1), 0);
  EXPECT_EQ(d4recno(t), 4);
  ASSERT_EQ(d4top(t), 0);
  EXPECT_EQ(d4skip(t, -1), 4);
  EXPECT_EQ(d4recno(t), 5);
  EXPECT_EQ(d4bof(t), 1);
  ASSERT_EQ(d4top(t), 0);
  EXPECT_EQ(d4skip(t, 3), 0);
  EXPECT_EQ(d4recno(t), 2);
  EXPECT_EQ(d4skip(t, 5), 3);
  // The descending number tag: 10, 2, 0.5, 0, -1.
  d4tag_select(t, d4tag(t, "KWOTA"));
  EXPECT_EQ(Order(t), (std::vector<long>{2, 1, 4, 5, 3}));
  EXPECT_EQ(d4seek(t, "0.50"), 0);
  EXPECT_EQ(d4recno(t), 4);
  EXPECT_EQ(d4seek_double(t, 2.0), 0);
  EXPECT_EQ(d4recno(t), 1);
  d4close(t);
}

TEST_F(TagNavigationTest, RemovingEveryKeyLeavesAnEmptyRoot) {
  DbTable* t = Table({{"NAZWA", "NAZWA", ".NOT.DELETED()", 0, 0}});
  ASSERT_NE(t, nullptr);
  for (int i = 0; i < 300; i++) ASSERT_EQ(Append(t, {"K" + std::to_string(100000 + i * 7919 % 300)}), 0);
  ASSERT_EQ(d4flush(t), 0);
  MdxView before;
  ASSERT_TRUE(before.Load(Path("NAV.MDX")));
  EXPECT_GT(before.tags[0].leaves, 3);
  EXPECT_EQ(before.tags[0].has_keys, 1);
  for (int i = 1; i <= 300; i++) {
    ASSERT_EQ(d4go(t, i), 0);
    d4delete(t);
  }
  ASSERT_EQ(d4close(t), 0);
  MdxView v;
  ASSERT_TRUE(v.Load(Path("NAV.MDX")));
  EXPECT_EQ(v.tags[0].error, "");
  EXPECT_EQ(v.tags[0].keys.size(), 0u);
  EXPECT_EQ(v.tags[0].leaves, 1);
  EXPECT_EQ(v.tags[0].branches, 0);
  EXPECT_EQ(v.tags[0].has_keys, 0);
  // The freed blocks went onto the free list and are taken before the file grows.
  EXPECT_NE(v.free_list, 0);
  long next = v.next_block;
  t = d4open(engine, "NAV");
  ASSERT_NE(t, nullptr);
  for (int i = 1; i <= 300; i++) {
    ASSERT_EQ(d4go(t, i), 0);
    d4recall(t);
  }
  ASSERT_EQ(d4close(t), 0);
  MdxView again;
  ASSERT_TRUE(again.Load(Path("NAV.MDX")));
  EXPECT_EQ(again.tags[0].keys.size(), 300u);
  EXPECT_EQ(again.next_block, next);
}

TEST_F(TagNavigationTest, RemovingKeysFromADeepTreeKeepsItWhole) {
  // Ten 90-byte keys to a block: 400 keys make a tree of three levels.
  std::vector<DbfFieldDef> fields = {{"OPIS", 'C', 90, 0}, {nullptr, 0, 0, 0}};
  auto tags = Tags({{"OPIS", "OPIS", ".NOT.DELETED()", 0, 0}});
  DbTable* t = d4create(engine, "DEEP", fields.data(), tags.data());
  ASSERT_NE(t, nullptr);
  const int count = 400;
  for (int i = 0; i < count; i++) ASSERT_EQ(Append(t, {"K" + std::to_string(10000 + i * 7 % count)}), 0);
  ASSERT_EQ(d4flush(t), 0);
  MdxView full;
  ASSERT_TRUE(full.Load(Path("DEEP.MDX")));
  EXPECT_GT(full.tags[0].branches, 1) << "a root over branches over leaves";
  std::vector<int> order;
  for (int i = 1; i <= count; i++) order.push_back((i * 173) % count + 1);
  int left = count;
  for (size_t k = 0; k < order.size(); k++) {
    ASSERT_EQ(d4go(t, order[k]), 0);
    d4delete(t);
    left--;
    if (k % 40 != 39 && left > 0) continue;
    ASSERT_EQ(d4flush(t), 0);
    ASSERT_EQ(d4unlock(t), 0);
    MdxView v;
    ASSERT_TRUE(v.Load(Path("DEEP.MDX")));
    const MdxTagView& tag = v.tags[0];
    ASSERT_EQ(tag.error, "");
    ASSERT_EQ((int)tag.keys.size(), left);
    for (size_t i = 1; i < tag.keys.size(); i++) ASSERT_LT(tag.keys[i - 1].key, tag.keys[i].key);
    d4tag_select(t, d4tag(t, "OPIS"));
    int walked = 0;
    for (int r = d4top(t); r == 0; r = d4skip(t, 1)) walked++;
    ASSERT_EQ(walked, left);
  }
  ASSERT_EQ(d4close(t), 0);
  MdxView v;
  ASSERT_TRUE(v.Load(Path("DEEP.MDX")));
  EXPECT_EQ(v.tags[0].leaves, 1);
  EXPECT_EQ(v.tags[0].branches, 0);
}

TEST_F(TagNavigationTest, RefusedUniqueKeyLeavesEveryTagAsItWas) {
  DbTable* t = Table({{"KWOTA", "KWOTA", ".T.", 0, 0}, {"NAZWA", "NAZWA", ".NOT.DELETED()", r4unique, 0}});
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(Append(t, {"A", "1"}), 0);
  ASSERT_EQ(Append(t, {"B", "2"}), 0);
  ASSERT_EQ(d4go(t, 2), 0);
  f4assign(d4field_j(t, 1), "A");
  f4assign(d4field_j(t, 2), "7");
  EXPECT_EQ(d4write(t, 2), r4unique);
  EXPECT_EQ(engine->error_code, 0);
  d4changed(t, 0);
  ASSERT_EQ(d4flush(t), 0);
  EXPECT_EQ(d4go(t, 2), 0);
  EXPECT_EQ(Name(t), "B      ") << "the stored record is unchanged";
  d4tag_select(t, d4tag(t, "KWOTA"));
  EXPECT_EQ(d4seek(t, "2"), 0);
  EXPECT_EQ(d4recno(t), 2);
  EXPECT_EQ(d4seek(t, "7"), 3);
  d4tag_select(t, d4tag(t, "NAZWA"));
  EXPECT_EQ(Order(t), (std::vector<long>{1, 2}));
  // An append that would duplicate is refused and leaves no key behind.
  EXPECT_EQ(Append(t, {"A", "9"}), r4unique);
  d4tag_select(t, d4tag(t, "KWOTA"));
  EXPECT_EQ(d4seek(t, "9"), 3);
  EXPECT_EQ(d4reccount(t), 2);
  d4close(t);
}

TEST_F(TagNavigationTest, UnchangedRecordTouchesNoTag) {
  DbTable* t = Table({{"NAZWA", "NAZWA", ".NOT.DELETED()", 0, 0}});
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(Append(t, {"A", "1"}), 0);
  ASSERT_EQ(d4unlock(t), 0);
  std::string before = Bytes(Path("NAV.MDX"));
  ASSERT_EQ(d4go(t, 1), 0);
  f4assign(d4field_j(t, 1), "A");
  EXPECT_EQ(d4changed(t, -1), 1);
  ASSERT_EQ(d4flush(t), 0);
  EXPECT_EQ(d4lock_test_index(t), 0) << "no index lock was taken";
  ASSERT_EQ(d4unlock(t), 0);
  EXPECT_TRUE(Bytes(Path("NAV.MDX")) == before) << "not even the change counter moved";
  d4close(t);
}

TEST_F(TagNavigationTest, SeekChecksTheRecordBehindALaggingKey) {
  DbTable* t = Table({{"NAZWA", "NAZWA", ".NOT.DELETED()", 0, 0}});
  ASSERT_NE(t, nullptr);
  for (const char* n : {"AA", "BB", "BB", "CC"}) ASSERT_EQ(Append(t, {n}), 0);
  ASSERT_EQ(d4close(t), 0);
  // Another workstation changed record 2 to "ZZ" and has not written its keys yet.
  std::string dbf = Bytes(Path("NAV.DBF"));
  size_t header = Le16(dbf, 8), width = Le16(dbf, 10);
  dbf.replace(header + width + 1, 2, "ZZ");
  WriteFile(Path("NAV.DBF"), dbf);
  t = d4open(engine, "NAV");
  ASSERT_NE(t, nullptr);
  d4tag_select(t, d4tag(t, "NAZWA"));
  EXPECT_EQ(d4seek(t, "BB"), 0);
  EXPECT_EQ(d4recno(t), 3) << "the stale entry of record 2 is passed over";
  // Record 3 changes to "AB", smaller than the key sought: that one is passed over too.
  d4close(t);
  dbf.replace(header + 2 * width + 1, 2, "AB");
  WriteFile(Path("NAV.DBF"), dbf);
  t = d4open(engine, "NAV");
  d4tag_select(t, d4tag(t, "NAZWA"));
  EXPECT_EQ(d4seek(t, "BB"), 2);
  EXPECT_EQ(d4recno(t), 4);
  d4close(t);
}

// A shared index that is not cached is read again before every positioning.
TEST_F(TagNavigationTest, SharedIndexChangedElsewhereIsReadAgain) {
  engine->cache_files = 0;
  DbTable* t = Table({{"NAZWA", "NAZWA", ".NOT.DELETED()", 0, 0}});
  ASSERT_NE(t, nullptr);
  for (int i = 0; i < 200; i++) ASSERT_EQ(Append(t, {"K" + std::to_string(1000 + i * 2)}), 0);
  ASSERT_EQ(d4unlock(t), 0);
  engine->auto_open_index = 1;
  DbTable* other = d4open(engine, "NAV");
  ASSERT_NE(other, nullptr);
  d4alias_set(other, (char*)std::string("OTHER").data());
  d4tag_select(t, d4tag(t, "NAZWA"));
  d4tag_select(other, d4tag(other, "NAZWA"));
  ASSERT_EQ(d4seek(t, "K1100"), 0);
  EXPECT_EQ(d4recno(t), 51);
  // The other handle adds keys around the position of the first.
  for (int i = 0; i < 200; i++) ASSERT_EQ(Append(other, {"K" + std::to_string(1001 + i * 2)}), 0);
  ASSERT_EQ(d4unlock(other), 0);
  EXPECT_EQ(d4skip(t, 1), 0);
  EXPECT_EQ(Name(t), "K1101  ") << "the tag kept its position by key and sees the new keys";
  EXPECT_EQ(d4skip(t, -2), 0);
  EXPECT_EQ(Name(t), "K1099  ");
  d4close(other);
  d4close(t);
}

// Under a lock the tags keep the blocks they change in memory, more of them
// than stay (wide keys: nine to a block); at unlock the file must hold them all.
TEST_F(TagNavigationTest, KeysChangedUnderALockAreAllInTheFileAtUnlock) {
  std::vector<DbfFieldDef> fields = {{"NAZWA", 'C', 100, 0}, {nullptr, 0, 0, 0}};
  auto tags = Tags({{"NAZWA", "NAZWA", nullptr, 0, 0}});
  DbTable* t = d4create(engine, "WIDE", fields.data(), tags.data());
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(d4unlock(t), 0);
  ASSERT_EQ(d4lock_all(t), 0);
  const long count = 36000;
  std::vector<std::string> names((size_t)count + 1);
  auto name_of = [](long i) {
    char text[24];
    std::snprintf(text, sizeof text, "K%07ld%06ld", i * 7919 % 1000003, i);
    return std::string(text);
  };
  for (long i = 1; i <= count; i++) {
    names[(size_t)i] = name_of(i);
    ASSERT_EQ(Append(t, {names[(size_t)i]}), 0) << i;
  }
  // Some keys move, which takes entries out of held and written-out leaves alike.
  for (long i = 5; i <= count; i += 97) {
    ASSERT_EQ(d4go(t, i), 0);
    names[(size_t)i] = "M" + name_of(count - i);
    f4assign(d4field_j(t, 1), names[(size_t)i].c_str());
  }
  ASSERT_EQ(d4go(t, 1), 0);
  ASSERT_EQ(d4unlock(t), 0);
  std::vector<std::pair<std::string, long>> want;
  for (long i = 1; i <= count; i++) want.emplace_back(names[(size_t)i], i);
  std::sort(want.begin(), want.end());
  MdxView v;
  ASSERT_TRUE(v.Load(Path("WIDE.MDX")));
  ASSERT_EQ(v.tags[0].error, "");
  EXPECT_GT(v.tags[0].leaves, 4096) << "more leaves than a tag keeps";
  ASSERT_EQ(v.tags[0].keys.size(), want.size());
  for (size_t j = 0; j < want.size(); j++) {
    std::string key = v.tags[0].keys[j].key;
    key.erase(key.find_last_not_of(' ') + 1);
    ASSERT_EQ(key, want[j].first) << j;
    ASSERT_EQ(v.tags[0].keys[j].record, want[j].second) << j;
  }
  d4close(t);
}

}  // namespace
