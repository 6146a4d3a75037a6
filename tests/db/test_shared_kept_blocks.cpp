// A shared index nobody here holds keeps the blocks its walks read from one
// operation to the next while its header stands: a seek then reads the
// header alone. Whatever another workstation (or this handle) changed since
// is seen at the next operation, however the header came to differ; a lock
// taken later writes over no one's change; the kept blocks stay within the
// tags' shares and the engine's bound, and go at the close.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "db/block_cache.h"
#include "db/db_lock.h"
#include "db/reindex.h"
#include "tests/db/mdx_test_support.h"
#include "tests/support/child_waits.h"

namespace {

class SharedKeptBlocksTest : public MdxTest {
 protected:
  static constexpr DbfFieldDef kFields[] = {{"NAZWA", 'C', 7, 0}, {nullptr, 0, 0, 0}};

  // Records 1..400: K0000, K0010, ... K3990, each appended under its own
  // lock as a workstation does.
  DbTable* Filled(const std::string& name) {
    auto tags = Tags({{"NAZWA", "NAZWA", nullptr, 0, 0}});
    DbTable* t = d4create(engine, name.c_str(), kFields, tags.data());
    for (int i = 0; t != nullptr && i < 400; i++)
      if (Append(t, {"K" + Four(10 * i)}) != 0 || d4unlock(t) != 0) return nullptr;
    return t;
  }
  // Another open file description of the table, as a second workstation's.
  DbTable* Open(const std::string& name, const char* alias) {
    DbTable* t = d4open(engine, name.c_str());
    if (t != nullptr) d4alias_set(t, (char*)std::string(alias).data());
    return t;
  }
  // A change made by another workstation: a process of its own opens the
  // table, changes it and closes it; true when all of that went well.
  bool InAnotherProcess(const std::string& name, const std::function<bool(DbTable*)>& change) {
    pid_t other = fork();
    if (other < 0) return false;
    if (other == 0) {
      DbTable* t = Open(name, "OTHER");
      _exit(t != nullptr && change(t) && d4close(t) == 0 ? 0 : 1);
    }
    int status = 0;
    return AwaitChildEnd(other, &status, "the other workstation's change") && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
  }
  static std::string Four(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%04d", n);
    return text;
  }
  static DbIndex* IndexOf(DbTable* t) { return (DbIndex*)l4first(&t->indexes); }
  // Walks the whole tag without a lock, so that it keeps every block of its tree.
  static long WalkAll(DbTag* tag) {
    long keys = 0;
    for (int r = t4top(tag); r == 0 && !t4eof(tag); r = t4skip(tag, 1) == 1 ? 0 : 1) keys++;
    return keys;
  }
  // What a seek of `key` in the tag gives, and the record it stands on.
  static std::pair<int, long> Seek(DbTag* tag, const std::string& key) {
    int found = t4seek(tag, key.data(), (int)key.size());
    return {found, t4recno(tag)};
  }
  // The index's change counter on the disk, and written there.
  uint32_t Counter(const std::string& name) { return Le32(Bytes(Path(name + ".MDX")), 40); }
  void SetCounter(const std::string& name, uint32_t value) {
    std::string bytes = Bytes(Path(name + ".MDX"));
    for (int i = 0; i < 4; i++) bytes[40 + (size_t)i] = (char)(value >> (8 * i) & 0xFF);
    WriteFile(Path(name + ".MDX"), bytes);
  }
  // Record 100 (K0990) gets the key K0995 in the data file alone, as if
  // written by a workstation that never wrote its keys.
  void PokeRecord100(const std::string& name) {
    std::string dbf = Bytes(Path(name + ".DBF"));
    size_t header = Le16(dbf, 8), width = Le16(dbf, 10);
    dbf.replace(header + 99 * width + 1, 5, "K0995");
    WriteFile(Path(name + ".DBF"), dbf);
  }
};

// The reader walks its tag once and keeps the whole tree; a seek then reads
// the header alone. Each change below, made by another process (or by the
// reader itself under its lock), is seen by the reader's next seek: its
// kept blocks would give what the seek before the change gave.
TEST_F(SharedKeptBlocksTest, AChangeBetweenTwoSeeksIsSeen) {
  struct Case {
    const char* name;
    bool own;   // made by the reader, else by another process
    std::function<bool(DbTable*)> change;
    const char* key;
    std::pair<int, long> before, after;
  };
  auto add = [this](DbTable* t) { return Append(t, {"K0995"}) == 0 && d4unlock(t) == 0; };
  const Case cases[] = {
      {"MOVED", false,
       [](DbTable* t) {
         if (d4go(t, 100) != 0) return false;
         f4assign(d4field_j(t, 1), "K0995");
         return d4write(t, 100) == 0 && d4unlock(t) == 0;
       },
       "K0995", {2, 101}, {0, 100}},
      {"ADDED", false, add, "K0995", {2, 101}, {0, 401}},
      {"OWN", true, add, "K0995", {2, 101}, {0, 401}},
      // Record 100 got K0995 in the data file alone; the tag is rebuilt.
      {"REINDEX", false, [](DbTable* t) { return d4reindex(t) == 0 && d4unlock(t) == 0; }, "K0995", {2, 101},
       {0, 100}},
      // Records 1..10 deleted and packed away: K0990 is record 90 now.
      {"PACKED", false,
       [](DbTable* t) {
         for (long n = 1; n <= 10; n++) {
           if (d4go(t, n) != 0) return false;
           d4delete(t);
         }
         return d4pack(t) == 0 && d4unlock(t) == 0;
       },
       "K0990", {0, 100}, {0, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DbTable* made = Filled(c.name);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(d4close(made), 0);
    DbTable* reader = Open(c.name, "READER");
    ASSERT_NE(reader, nullptr);
    DbTag* tag = d4tag(reader, "NAZWA");
    DbIndex* index = IndexOf(reader);
    ASSERT_EQ(WalkAll(tag), 400);
    unsigned long reads = index->file.disk_reads;
    EXPECT_EQ(Seek(tag, c.key), c.before);
    EXPECT_EQ(index->file.disk_reads - reads, 1u) << "only the header";

    if (std::string(c.name) == "REINDEX") PokeRecord100(c.name);
    if (c.own) {
      ASSERT_TRUE(c.change(reader));
    } else {
      ASSERT_TRUE(InAnotherProcess(c.name, c.change));
    }
    EXPECT_EQ(Seek(tag, c.key), c.after);
    EXPECT_EQ(engine->error_code, 0);
    ASSERT_EQ(d4close(reader), 0);
  }
}

// The operator's next key starts a new view, in which a cached index is
// read again: its header standing as held, the reader keeps its blocks and
// its place (the seek reads the header twice, nothing else of the index);
// another process's append since is seen by the next step of the walk.
TEST_F(SharedKeptBlocksTest, ANewViewKeepsTheBlocksWhileTheHeaderStands) {
  DbTable* made = Filled("VIEW");
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(d4close(made), 0);
  DbTable* reader = Open("VIEW", "READER");
  ASSERT_NE(reader, nullptr);
  DbIndex* index = IndexOf(reader);
  if (!index->file.cached) GTEST_SKIP() << "an index not cached is read again before every move";
  d4tag_select(reader, d4tag(reader, "NAZWA"));
  long records = 0;
  for (int r = d4top(reader); r == 0; r = d4skip(reader, 1)) records++;
  ASSERT_EQ(records, 400);

  opt4new_view(engine);
  unsigned long reads = index->file.disk_reads;
  ASSERT_EQ(d4seek(reader, "K0990"), 0);
  EXPECT_EQ(d4recno(reader), 100);
  EXPECT_EQ(index->file.disk_reads - reads, 2u) << "the header, twice";

  ASSERT_TRUE(InAnotherProcess("VIEW", [this](DbTable* t) { return Append(t, {"K0995"}) == 0; }));
  opt4new_view(engine);
  ASSERT_EQ(d4skip(reader, 1), 0);
  EXPECT_EQ(d4recno(reader), 401);
  EXPECT_EQ(FieldText(reader, 1), "K0995  ");
  EXPECT_EQ(engine->error_code, 0);
  ASSERT_EQ(d4close(reader), 0);
}

// The header on the disk differs from the one held in more than a raised
// counter: the counter came round to 0 (held at 0xFFFFFFFF), or it stands
// where it was held (as after 2^32 changes, or a header written anew)
// while the change split a leaf. Either way the change is seen.
TEST_F(SharedKeptBlocksTest, AChangeIsSeenWhenTheCounterComesRoundOrStandsAsHeld) {
  // ROUND: record 100 moves to K0995 with the counter held at 0xFFFFFFFF.
  {
    DbTable* one = Filled("ROUND");
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(d4close(one), 0);
    SetCounter("ROUND", 0xFFFFFFFFu);
    DbTable* reader = Open("ROUND", "READER");
    ASSERT_NE(reader, nullptr);
    DbTag* tag = d4tag(reader, "NAZWA");
    ASSERT_EQ(WalkAll(tag), 400);
    EXPECT_EQ(Seek(tag, "K0995"), std::make_pair(2, 101L));
    one = Open("ROUND", "ONE");
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(d4go(one, 100), 0);
    f4assign(d4field_j(one, 1), "K0995");
    ASSERT_EQ(d4write(one, 100), 0);
    ASSERT_EQ(d4close(one), 0);
    EXPECT_EQ(Counter("ROUND"), 0u);
    EXPECT_EQ(Seek(tag, "K0995"), std::make_pair(0, 100L));
    EXPECT_EQ(engine->error_code, 0);
    ASSERT_EQ(d4close(reader), 0);
  }
  // STANDS: records 401..490, K099500 .. K099589, split the leaf of K0990;
  // the counter is then set back to the one the reader holds.
  {
    DbTable* one = Filled("STANDS");
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(d4flush(one), 0);
    DbTable* reader = Open("STANDS", "READER");
    ASSERT_NE(reader, nullptr);
    DbTag* tag = d4tag(reader, "NAZWA");
    ASSERT_EQ(WalkAll(tag), 400);
    EXPECT_EQ(Seek(tag, "K099550"), std::make_pair(2, 101L));
    uint32_t held = Counter("STANDS");
    long next_block = (long)Le32(Bytes(Path("STANDS.MDX")), 32);
    for (int i = 0; i < 90; i++) ASSERT_EQ(Append(one, {"K0995" + Four(i).substr(2)}), 0);
    ASSERT_EQ(d4close(one), 0);
    EXPECT_GT((long)Le32(Bytes(Path("STANDS.MDX")), 32), next_block) << "the split took a block";
    SetCounter("STANDS", held);
    EXPECT_EQ(Seek(tag, "K099550"), std::make_pair(0, 451L));
    EXPECT_EQ(engine->error_code, 0);
    ASSERT_EQ(d4close(reader), 0);
  }
}

// The reader's own lock and unlock, walks that keep blocks while the
// header stands where that unlock left it, then another handle's change,
// then the reader's next write under the lock: the lock finds the header
// moved and drops what was kept, so the reader's leaf goes out with the
// other's key in it.
TEST_F(SharedKeptBlocksTest, ALockTakenAfterAnotherWorkstationsChangeWritesOverNothing) {
  DbTable* one = Filled("LOCK");
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(d4flush(one), 0);
  DbTable* reader = Open("LOCK", "READER");
  ASSERT_NE(reader, nullptr);
  DbTag* tag = d4tag(reader, "NAZWA");
  ASSERT_EQ(Append(reader, {"K0993"}), 0);
  ASSERT_EQ(d4unlock(reader), 0);
  ASSERT_EQ(WalkAll(tag), 401);
  EXPECT_EQ(Seek(tag, "K0995"), std::make_pair(2, 101L));
  ASSERT_EQ(Append(one, {"K0995"}), 0);
  ASSERT_EQ(d4unlock(one), 0);
  ASSERT_EQ(Append(reader, {"K0997"}), 0);
  ASSERT_EQ(d4unlock(reader), 0);
  ASSERT_EQ(d4close(one), 0);
  ASSERT_EQ(d4close(reader), 0);
  MdxView disk;
  ASSERT_TRUE(disk.Load(Path("LOCK.MDX")));
  ASSERT_EQ(disk.tags.size(), 1u);
  ASSERT_EQ(disk.tags[0].error, "");
  std::vector<std::pair<std::string, long>> around;
  for (const MdxEntry& e : disk.tags[0].keys)
    if (e.key >= "K0990" && e.key < "K1000") around.emplace_back(e.key, e.record);
  EXPECT_EQ(around, (std::vector<std::pair<std::string, long>>{
                        {"K0990  ", 100}, {"K0993  ", 401}, {"K0995  ", 402}, {"K0997  ", 403}}));
  EXPECT_EQ(disk.tags[0].keys.size(), 403u);
}

// Unlocked walks over tags of more leaves than a tag keeps (100-byte keys,
// nine to a block, 30,000 at random: over 4,096 leaves a tag). A tag keeps
// its share, 4,096; a second table's two tags, walked after, take theirs
// (8,192) while the engine's buffers stay within its bound (2 x 4,096 +
// 64): the first table's kept blocks give way. The close frees them all.
TEST_F(SharedKeptBlocksTest, KeptBlocksStayWithinTheSharesAndTheEnginesBound) {
  std::vector<DbfFieldDef> fields = {{"A", 'C', 100, 0}, {"B", 'C', 100, 0}, {nullptr, 0, 0, 0}};
  const long count = 30000;
  for (const char* name : {"ONE", "TWO"}) {
    auto tags = std::string(name) == "ONE" ? Tags({{"A", "A", nullptr, 0, 0}})
                                           : Tags({{"A", "A", nullptr, 0, 0}, {"B", "B", nullptr, 0, 0}});
    engine->exclusive = 1;
    DbTable* t = d4create(engine, name, fields.data(), tags.data());
    engine->exclusive = 0;
    ASSERT_NE(t, nullptr);
    for (long i = 1; i <= count; i++)
      ASSERT_EQ(Append(t, {"A" + std::to_string(i * 7919 % 100003), "B" + std::to_string(i * 104729 % 100019)}), 0);
    ASSERT_EQ(d4close(t), 0);
    MdxView v;
    ASSERT_TRUE(v.Load(Path(std::string(name) + ".MDX")));
    for (const MdxTagView& tag : v.tags) EXPECT_GT(tag.leaves, 4096) << name << " " << tag.name;
  }
  ASSERT_EQ(engine->block_buffers, 0);
  DbTable* one = d4open(engine, "ONE");
  DbTable* two = d4open(engine, "TWO");
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  DbTag* one_a = d4tag(one, "A");
  long peak = 0;
  auto walk = [&peak, this](DbTag* tag) {
    long keys = 0;
    for (int r = t4top(tag); r == 0 && !t4eof(tag); r = t4skip(tag, 1) == 1 ? 0 : 1) {
      keys++;
      peak = std::max(peak, engine->block_buffers);
    }
    return keys;
  };
  ASSERT_EQ(walk(one_a), count);
  // The share, but for what the last step down took of it.
  EXPECT_LE(one_a->spare_blocks.count, 4096);
  EXPECT_GT(one_a->spare_blocks.count, 4090);
  EXPECT_EQ(engine->block_buffers, one_a->spare_blocks.count + one_a->blocks.count);
  // A seek of the last key, its way kept, reads only the header.
  unsigned long reads = IndexOf(one)->file.disk_reads;
  ASSERT_EQ(t4bottom(one_a), 0);
  EXPECT_EQ(IndexOf(one)->file.disk_reads - reads, 1u);

  DbTag* two_a = d4tag(two, "A");
  DbTag* two_b = d4tag(two, "B");
  ASSERT_EQ(walk(two_a), count);
  ASSERT_EQ(walk(two_b), count);
  EXPECT_EQ(engine->error_code, 0);
  EXPECT_LE(peak, 2 * 4096 + 64);
  EXPECT_LE(two_a->spare_blocks.count + two_b->spare_blocks.count, 8192);
  EXPECT_GT(two_a->spare_blocks.count + two_b->spare_blocks.count, 8180);
  EXPECT_LT(one_a->spare_blocks.count, 64) << "the first table's kept blocks gave way";
  ASSERT_EQ(d4close(two), 0);
  ASSERT_EQ(d4close(one), 0);
  EXPECT_EQ(engine->block_buffers, 0);
}

}  // namespace
