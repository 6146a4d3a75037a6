/*
 * Checks index files from both sides: what the library writes is read back byte by byte, and a
 * file laid out by hand is given to it to open. Layout tests create a table with its tags and
 * close it before they read the bytes from disk. Others call i4open, i4create, i4extend or
 * i4shrink on an open table and look at the result, the files and engine->error_code, which is set
 * back to 0 after an expected failure. In ForeignMdxTest one list of record orders both fills the
 * leaves and tells what a walk must return.
 */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/index_verify.h"
#include "db/mdx_layout.h"
#include "db/reindex.h"
#include "platform/files.h"
#include "tests/db/mdx_test_support.h"

namespace {

class MdxFileTest : public MdxTest {
 protected:
  // Record i + 1 holds N<i> and the amount i * 10, so the third has N2 and 20. With count 0 both
  // trees stay empty. Null means the table was not created.
  DbTable* TwoTagTable(int count) {
    std::vector<DbfFieldDef> fields = {{"NAZWA", 'C', 7, 0}, {"KWOTA", 'N', 10, 2}, {nullptr, 0, 0, 0}};
    auto tags = Tags({{"A", "NAZWA", ".NOT.DELETED()", 0, 0}, {"1", "KWOTA", ".NOT.DELETED()", 0, 0}});
    DbTable* t = d4create(engine, "KLIENCI", fields.data(), tags.data());
    for (int i = 0; t != nullptr && i < count; i++)
      EXPECT_EQ(Append(t, {"N" + std::to_string(i), std::to_string(i * 10)}), 0);
    return t;
  }
};

TEST_F(MdxFileTest, NewProductionIndexHeaderBytes) {
  DbTable* t = TwoTagTable(0);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(d4close(t), 0);
  std::string b = Bytes(Path("KLIENCI.MDX"));
  // Four leading blocks of 512 bytes, then 1024 bytes for each tag header and each root: 6144 in
  // all. The test stops here if the file is shorter, since the reads below would pass its end.
  ASSERT_GE(b.size(), 2048u + 2 * 1024 + 2 * 1024);
  EXPECT_EQ(b[0], 2);
  EXPECT_EQ(Le16(b, 20), 2u);
  EXPECT_EQ(Le16(b, 22), 1024u);
  EXPECT_EQ(b[24], 1);
  EXPECT_EQ(b[25], 48);
  EXPECT_EQ(Le16(b, 26), 32u);
  EXPECT_EQ(Le16(b, 28), 2u);
  EXPECT_EQ(MdxView::Text(b, 4, 12), "KLIENCI");
  EXPECT_EQ(b[529], 1);
  EXPECT_EQ(b[44], 126) << "created 2026 (years since 1900)";
  EXPECT_EQ(b[45], 12);
  EXPECT_EQ(Le32(b, 36), 0u);
  // Tag entries: headers at blocks 4 and 6; "1" sorts before "A", so it is A's left child.
  EXPECT_EQ(Le32(b, 544), 4u);
  EXPECT_EQ(Le32(b, 576), 6u);
  EXPECT_EQ(MdxView::Text(b, 548, 11), "A");
  EXPECT_EQ(MdxView::Text(b, 580, 11), "1");
  EXPECT_EQ(b[544 + 15], 0x10);
  EXPECT_EQ(b[544 + 19], 2);
  EXPECT_EQ(b[544 + 20], 'C');
  EXPECT_EQ(b[576 + 20], 'N');
  // Links in the tag table count tags from 1, and 0 means there is none.
  EXPECT_EQ(b[544 + 16], 2) << "left of the root";
  EXPECT_EQ(b[544 + 17], 0);
  EXPECT_EQ(b[576 + 18], 1) << "parent of the second";
  // Tag header of "A": key 7 bytes, group 12, 84 keys per block.
  size_t h = 4 * 512;
  EXPECT_EQ((unsigned char)b[h + 8], 0x10);
  EXPECT_EQ(b[h + 9], 'C');
  EXPECT_EQ(Le16(b, h + 12), 7u);
  // The 7-byte key and a 4-byte record number make 11, rounded up to a group of 12; (1024 - 12) /
  // 12 gives 84.
  EXPECT_EQ(Le16(b, h + 14), 84u);
  EXPECT_EQ(Le16(b, h + 18), 12u);
  EXPECT_EQ(MdxView::Text(b, h + 24, 221), "NAZWA");
  EXPECT_EQ(b[h + 245], 1);
  EXPECT_EQ(b[h + 246], 0) << "no record passed the filter";
  EXPECT_EQ(MdxView::Text(b, h + 762, 200), ".NOT.DELETED()");
  // The table's header says it has a production index.
  EXPECT_EQ(Bytes(Path("KLIENCI.DBF"))[28], 1);
}

// Tags keep the order they were given in, while the links form a binary tree by name. E is below
// M, so it goes left to C, and above C, so it becomes C's right child. The links count from 1 but
// v.tags from 0: link 4 is v.tags[3].
TEST_F(MdxFileTest, NameTreeOfTagTable) {
  std::vector<DbfFieldDef> fields = {{"K", 'C', 4, 0}, {nullptr, 0, 0, 0}};
  auto tags = Tags({{"M", "K", ".T.", 0, 0}, {"C", "K", ".T.", 0, 0}, {"X", "K", ".T.", 0, 0}, {"E", "K", ".T.", 0, 0}});
  DbTable* t = d4create(engine, "TREE", fields.data(), tags.data());
  ASSERT_NE(t, nullptr);
  d4close(t);
  MdxView v;
  ASSERT_TRUE(v.Load(Path("TREE.MDX")));
  ASSERT_EQ(v.tags.size(), 4u);
  EXPECT_EQ(v.tags[0].left, 2);   // C
  EXPECT_EQ(v.tags[0].right, 3);  // X
  EXPECT_EQ(v.tags[1].right, 4);  // E under C
  EXPECT_EQ(v.tags[3].parent, 2);
  EXPECT_EQ(v.tags[2].parent, 1);
}

TEST_F(MdxFileTest, OpenComparesTagsWithDefinitions) {
  DbTable* t = TwoTagTable(3);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(d4close(t), 0);
  // The table must open without its index here, or the i4open calls below would meet a file that
  // is already open.
  engine->auto_open_index = 0;
  t = d4open(engine, "KLIENCI");
  ASSERT_NE(t, nullptr);
  struct Case {
    std::vector<DbfTagDef> defs;
    bool differs;
  };
  // The second case shows that a different fourth member still counts as the same tag. A missing
  // or extra tag, another filter, another last member or another key expression makes the index
  // differ.
  const Case cases[] = {
      {{{"A", "NAZWA", ".NOT.DELETED()", 0, 0}, {"1", "KWOTA", ".NOT.DELETED()", 0, 0}}, false},
      {{{"A", "NAZWA", ".NOT.DELETED()", 20, 0}, {"1", "KWOTA", ".NOT.DELETED()", 0, 0}}, false},
      {{{"A", "NAZWA", ".NOT.DELETED()", 0, 0}}, true},
      {{{"A", "NAZWA", ".NOT.DELETED()", 0, 0}, {"1", "KWOTA", ".NOT.DELETED()", 0, 0}, {"2", "NAZWA", ".T.", 0, 0}},
       true},
      {{{"A", "NAZWA", ".T.", 0, 0}, {"1", "KWOTA", ".NOT.DELETED()", 0, 0}}, true},
      {{{"A", "NAZWA", ".NOT.DELETED()", 0, 10}, {"1", "KWOTA", ".NOT.DELETED()", 0, 0}}, true},
      {{{"A", "KWOTA", ".NOT.DELETED()", 0, 0}, {"1", "KWOTA", ".NOT.DELETED()", 0, 0}}, true},
  };
  for (const Case& c : cases) {
    auto defs = Tags(c.defs);
    DbIndex* index = i4open(t, nullptr, defs.data());
    if (c.differs) {
      // I4OPEN_DIFFERS is a marker and not an index, so it must never reach i4release; the other
      // branch rules out both null and the marker first.
      EXPECT_EQ(index, I4OPEN_DIFFERS);
      EXPECT_EQ(l4first(&t->indexes), nullptr) << "the file is closed again";
    } else {
      ASSERT_NE(index, nullptr);
      ASSERT_NE(index, I4OPEN_DIFFERS);
      EXPECT_EQ(i4release(index), 0);
    }
  }
  EXPECT_EQ(d4close(t), 0);
}

// Names are found in either case, and stepping follows the order of definition, A before 1, not
// the name order. A null tag starts from the first for next and from the last for prev. With
// nothing selected the default is the first tag, while d4tag_selected gives null.
TEST_F(MdxFileTest, TagLookupAndOrderOverIndexes) {
  DbTable* t = TwoTagTable(0);
  ASSERT_NE(t, nullptr);
  DbTag* a = d4tag(t, "a");
  DbTag* one = d4tag(t, "1");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(d4tag_next(t, nullptr), a);
  EXPECT_EQ(d4tag_next(t, a), one);
  EXPECT_EQ(d4tag_next(t, one), nullptr);
  EXPECT_EQ(d4tag_prev(t, nullptr), one);
  EXPECT_EQ(d4tag_prev(t, a), nullptr);
  EXPECT_EQ(d4tag_default(t), a);
  d4tag_select(t, one);
  EXPECT_EQ(d4tag_selected(t), one);
  EXPECT_EQ(d4tag_default(t), one);
  d4tag_select(t, nullptr);
  EXPECT_EQ(d4tag_selected(t), nullptr);
  EXPECT_EQ(d4index(t, "klienci"), a->index);
  EXPECT_EQ(d4tag(t, "NONE"), nullptr);
  EXPECT_TRUE(CriticalShown("NONE"));
  engine->error_code = 0;
  d4close(t);
}

// The free list works last in, first out: a is freed before b, so b comes back first. With next =
// 12 the calls give 12 and 14, then 14 and 12 again, and only then 16 from the end of the file.
TEST_F(MdxFileTest, FreedBlockIsReusedBeforeTheFileGrows) {
  DbTable* t = TwoTagTable(0);
  ASSERT_NE(t, nullptr);
  DbIndex* index = (DbIndex*)l4first(&t->indexes);
  long next = (long)GetLe32(index->header + MDX_H_NEXT_BLOCK);
  long a = i4extend(index), b = i4extend(index);
  EXPECT_EQ(a, next);
  EXPECT_EQ(b, next + 2);
  ASSERT_EQ(i4shrink(index, a), 0);
  ASSERT_EQ(i4shrink(index, b), 0);
  EXPECT_EQ(i4extend(index), b);
  EXPECT_EQ(i4extend(index), a);
  EXPECT_EQ(i4extend(index), next + 4);
  d4close(t);
}

// A failed i4create has to undo everything: no file on disk and no entry in the table's index
// list. The first attempt fails on the repeated X1 while keys are unique, the second on a key
// expression that names no field.
TEST_F(MdxFileTest, RefusedCreationLeavesNoIndexFile) {
  std::vector<DbfFieldDef> fields = {{"KOD", 'C', 5, 0}, {nullptr, 0, 0, 0}};
  DbTable* t = d4create(engine, "DUPL", fields.data(), nullptr);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(Append(t, {"X1"}), 0);
  ASSERT_EQ(Append(t, {"X1"}), 0);
  auto tags = Tags({{"U", "KOD", ".NOT.DELETED()", r4unique, 0}});
  EXPECT_EQ(i4create(t, nullptr, tags.data()), nullptr);
  EXPECT_EQ(engine->error_code, r4unique);
  EXPECT_FALSE(PlatFileExists(Path("DUPL.MDX").c_str()));
  EXPECT_EQ(l4first(&t->indexes), nullptr);
  engine->error_code = 0;
  // An unknown key field also leaves nothing behind.
  auto bad = Tags({{"B", "NOFIELD", ".T.", 0, 0}});
  EXPECT_EQ(i4create(t, nullptr, bad.data()), nullptr);
  EXPECT_FALSE(PlatFileExists(Path("DUPL.MDX").c_str()));
  engine->error_code = 0;
  d4close(t);
}

// Byte 28 of the table file stays 1 after i4release, which only closes the index. Once the rebuild
// fails and the index file is gone, that mark must go too, or the next d4open would look for a
// file that is not there.
TEST_F(MdxFileTest, RefusedRebuildOfAProductionIndexClearsTheTableMark) {
  std::vector<DbfFieldDef> fields = {{"KOD", 'C', 5, 0}, {nullptr, 0, 0, 0}};
  auto tags = Tags({{"KOD", "KOD", ".NOT.DELETED()", 0, 0}});
  DbTable* t = d4create(engine, "MARK", fields.data(), tags.data());
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(Append(t, {"X1"}), 0);
  ASSERT_EQ(Append(t, {"X1"}), 0);
  ASSERT_EQ(d4unlock(t), 0);
  ASSERT_EQ(i4release((DbIndex*)l4first(&t->indexes)), 0);
  EXPECT_EQ(Bytes(Path("MARK.DBF"))[28], 1);
  // The first MARK.MDX is still on disk, so this creation has to replace an existing file.
  engine->create_safety = 0;
  auto unique = Tags({{"KOD", "KOD", ".NOT.DELETED()", r4unique, 0}});
  EXPECT_EQ(i4create(t, nullptr, unique.data()), nullptr);
  EXPECT_FALSE(PlatFileExists(Path("MARK.MDX").c_str()));
  EXPECT_EQ(Bytes(Path("MARK.DBF"))[28], 0) << "no production index is claimed any more";
  engine->error_code = 0;
  d4close(t);
  t = d4open(engine, "MARK");
  ASSERT_NE(t, nullptr) << "the table opens without looking for the index";
  EXPECT_EQ(engine->error_code, 0);
  d4close(t);
}

TEST_F(MdxFileTest, ReopenedIndexKeepsKeysAndSecondOpenIsRefused) {
  DbTable* t = TwoTagTable(20);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(d4close(t), 0);
  t = d4open(engine, "KLIENCI");
  ASSERT_NE(t, nullptr);
  ASSERT_NE(l4first(&t->indexes), nullptr) << "opened with the table";
  d4tag_select(t, d4tag(t, "1"));
  ASSERT_EQ(d4bottom(t), 0);
  // The highest amount, 19 * 10 = 190, stands in record 20.
  EXPECT_EQ(d4recno(t), 20);
  // Another spelling of the path with the same base name gives a plain refusal, e4info; the name
  // with its extension, below, ends in a fatal stop.
  EXPECT_EQ(i4open(t, "./KLIENCI", nullptr), nullptr) << "the same base name twice";
  EXPECT_EQ(engine->error_code, e4info);
  engine->error_code = 0;
  // The fatal stop closes every table itself.
  EXPECT_THROW(i4open(t, "KLIENCI.MDX", nullptr), FatalStopCaught) << "the same file twice";
}

// An index another dBASE IV program wrote, laid out here byte by byte: its
// tag headers stand at blocks 4, 8, 12 ... each followed by the tag's root
// leaf, where our own writer puts the headers side by side before every
// tree (a tag added later has its header past the blocks written before).
// It opens as it is, every tag walks in key order and seeks its keys, in
// every key kind, and a key added lands in a tree that stays whole.
class ForeignMdxTest : public MdxTest {
 protected:
  // order is the expected result as well as the input: Foreign() lays the leaf entries in this
  // order without sorting, and the test compares Walk() with it. A change to a record's value
  // needs a change here, in Key() and in the rows of Open().
  struct Kind {
    const char* expr;
    char type;
    int key_len;
    std::vector<long> order;   // the records in key order
  };
  // Records 1..5: names, numbers and dates, each kind in its own order.
  static std::vector<Kind> Kinds() {
    return {{"NAZWA", 'C', 8, {2, 4, 3, 1, 5}}, {"ILE", 'N', 12, {2, 5, 1, 3, 4}}, {"DATA", 'D', 8, {2, 1, 5, 3, 4}}};
  }
  // The key bytes of record r (1..5) in a kind: names blank-padded, numbers
  // as packed decimals, dates as the julian day's double.
  static std::string Key(char type, long r) {
    if (type == 'C') {
      const char* names[] = {"GRUSZKA ", "ANANAS  ", "CYTRYNA ", "BANAN   ", "MANGO   "};
      return names[r - 1];
    }
    if (type == 'N') {
      // 12, -7, 123, 1000, 5
      const unsigned char packed[5][3] = {{0x36, 0x09, 0x12}, {0x35, 0x85, 0x70}, {0x37, 0x0D, 0x12},
                                          {0x38, 0x05, 0x10}, {0x35, 0x05, 0x50}};
      std::string key(12, '\0');
      // The table holds three bytes for each key, and 123 is the one that needs a fourth. The
      // remaining bytes stay zero.
      if (r == 3) key[3] = 0x30;
      for (int i = 0; i < 3; i++) key[i] = (char)packed[r - 1][i];
      return key;
    }
    // 2000-01-01, 1999-12-31, 2000-03-01, 2001-01-01, 2000-01-02
    const double days[] = {2451545, 2451544, 2451605, 2451911, 2451546};
    std::string key(8, '\0');
    std::memcpy(key.data(), &days[r - 1], 8);
    return key;
  }
  static void Put16(std::string& b, size_t at, unsigned v) {
    b[at] = (char)(v & 0xFF);
    b[at + 1] = (char)(v >> 8);
  }
  static void Put32(std::string& b, size_t at, unsigned long v) {
    for (int i = 0; i < 4; i++) b[at + i] = (char)((v >> (8 * i)) & 0xFF);
  }
  // The .MDX of table OBCY with one tag of each kind given, tag i named
  // T<i + 1>: its header at block 4 + 4i, its root leaf at 6 + 4i.
  static std::string Foreign(const std::vector<Kind>& kinds) {
    const size_t count = kinds.size();
    // Four leading blocks and four for each tag: 4096 bytes for one tag, 16384 for seven. The zero
    // fill also ends the expressions copied in below and leaves unset links at 0.
    std::string b((4 + 4 * count) * 512, '\0');
    b[0] = 2;
    b[1] = 124, b[2] = 3, b[3] = 5;
    std::memcpy(&b[4], "OBCY", 4);
    Put16(b, 20, 2);
    Put16(b, 22, 1024);
    b[24] = 1;
    b[25] = 48;
    Put16(b, 26, 32);
    Put16(b, 28, (unsigned)count);
    // The next free block is the end of the file, so a tree that grows takes its blocks behind the
    // last leaf.
    Put32(b, 32, 4 + 4 * count);
    b[44] = 124, b[45] = 3, b[46] = 5;
    b[529] = 1;
    for (size_t i = 0; i < count; i++) {
      const Kind& k = kinds[i];
      const size_t header = 4 + 4 * i, leaf = header + 2;
      // Names T1 < T2 < ...: each the right child of the one before.
      size_t e = 544 + 32 * i;
      Put32(b, e, header);
      b[e + 4] = 'T';
      b[e + 5] = (char)('1' + i);
      b[e + 15] = 0x10;
      // Both links count from 1: for i = 1 of three tags the right child is 3 and the parent is 1.
      // The last tag has no child and the first no parent.
      b[e + 17] = (char)(i + 1 < count ? i + 2 : 0);
      b[e + 18] = (char)i;
      b[e + 19] = 2;
      b[e + 20] = k.type;
      // Key and record number rounded up to a multiple of 4: 8 bytes give 12, and 12 give 16,
      // which makes 84 and 63 entries to a block.
      const unsigned group = (unsigned)(k.key_len + 4 + 3) / 4 * 4;
      size_t h = header * 512;
      // Five keys fit in one block, so the root is the leaf itself and no branch exists.
      Put32(b, h, leaf);
      b[h + 8] = 0x10;
      b[h + 9] = k.type;
      Put16(b, h + 12, (unsigned)k.key_len);
      Put16(b, h + 14, (1024 - 12) / group);
      Put16(b, h + 18, group);
      std::memcpy(&b[h + 24], k.expr, std::strlen(k.expr));
      size_t l = leaf * 512;
      Put16(b, l, 5);
      for (size_t j = 0; j < 5; j++) {
        Put32(b, l + 8 + j * group, (unsigned long)k.order[j]);
        std::string key = Key(k.type, k.order[j]);
        std::memcpy(&b[l + 8 + j * group + 4], key.data(), key.size());
      }
    }
    return b;
  }
  // Table OBCY with records 1..5, marked as having its production index,
  // and the index as given.
  DbTable* Open(const std::string& mdx) {
    // The table is made without tags and closed before its bytes are patched, so the library has
    // written no index and holds no open file. Setting byte 28 then makes d4open look for
    // OBCY.MDX. Null comes back if a step fails.
    std::vector<DbfFieldDef> fields = {{"NAZWA", 'C', 8, 0}, {"ILE", 'N', 6, 0}, {"DATA", 'D', 8, 0}, {nullptr, 0, 0, 0}};
    DbTable* t = d4create(engine, "OBCY", fields.data(), nullptr);
    const char* rows[5][3] = {{"GRUSZKA", "12", "20000101"}, {"ANANAS", "-7", "19991231"}, {"CYTRYNA", "123", "20000301"},
                              {"BANAN", "1000", "20010101"}, {"MANGO", "5", "20000102"}};
    for (auto& row : rows)
      if (t == nullptr || Append(t, {row[0], row[1], row[2]}) != 0) return nullptr;
    if (d4close(t) != 0) return nullptr;
    std::string dbf = ReadFile(Path("OBCY.DBF"));
    dbf[28] = 1;
    WriteFile(Path("OBCY.DBF"), dbf);
    WriteFile(Path("OBCY.MDX"), mdx);
    return d4open(engine, "OBCY");
  }
  // Stops at the first result that is not 0, be it the end or an error, so a walk cut short shows
  // as a list shorter than the expected one.
  static std::vector<long> Walk(DbTable* t) {
    std::vector<long> seen;
    for (int r = d4top(t); r == 0; r = d4skip(t, 1)) seen.push_back(d4recno(t));
    return seen;
  }
};

TEST_F(ForeignMdxTest, TagHeadersEachBeforeItsTreeOpenWalkAndSeek) {
  const std::vector<Kind> kinds = Kinds();
  // Seven tags (the three kinds by turns), then one tag of each kind alone.
  std::vector<std::vector<Kind>> files = {{kinds[0], kinds[1], kinds[2], kinds[0], kinds[1], kinds[2], kinds[0]}};
  // The seeks below use T1, which is a name key in the large file, so numbers and dates need files
  // of their own to be sought.
  for (const Kind& k : kinds) files.push_back({k});
  for (const auto& file : files) {
    SCOPED_TRACE(std::to_string(file.size()) + " tags, the first " + file[0].expr);
    for (const char* name : {"OBCY.DBF", "OBCY.MDX", "OBCY.MRK"}) std::remove(Path(name).c_str());
    DbTable* t = Open(Foreign(file));
    ASSERT_NE(t, nullptr) << engine->error_code;
    DbIndex* index = (DbIndex*)l4first(&t->indexes);
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(index->tags.count, (int)file.size());
    for (size_t i = 0; i < file.size(); i++) {
      std::string name = "T" + std::to_string(i + 1);
      DbTag* tag = d4tag(t, name.c_str());
      ASSERT_NE(tag, nullptr) << name;
      // header_pos counts bytes, not blocks: T2 has its header at block 8, byte 4096.
      EXPECT_EQ(tag->header_pos, (long)(4 + 4 * i) * 512);
      d4tag_select(t, tag);
      EXPECT_EQ(Walk(t), file[i].order) << name;
    }
    d4tag_select(t, d4tag(t, "T1"));
    const char type = file[0].type;
    const char* sought = type == 'C' ? "CYTRYNA" : type == 'N' ? "123" : "20000301";
    EXPECT_EQ(d4seek(t, sought), 0);
    EXPECT_EQ(d4recno(t), 3);
    if (type != 'C') {
      // Number and date keys can also be sought by value: 1000 and the day number of 2001-01-01
      // both belong to record 4.
      EXPECT_EQ(d4seek_double(t, type == 'N' ? 1000.0 : 2451911.0), 0);
      EXPECT_EQ(d4recno(t), 4);
    }
    // A sixth record: its keys go into every tree, beside the headers.
    ASSERT_EQ(Append(t, {"DAKTYL", "50", "20000201"}), 0);
    ASSERT_EQ(d4unlock(t), 0);
    EXPECT_EQ(engine->error_code, 0);
    char report[200] = "";
    // After the insert the whole index is checked against the table, since a new key written over
    // a neighbouring tag header would not show in a single seek.
    EXPECT_EQ(d4verify(t, report, sizeof report), 0) << report;
    ASSERT_EQ(d4close(t), 0);
  }
}

}  // namespace
