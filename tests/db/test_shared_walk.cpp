// A walk of a tag without a lock while another workstation appends and
// splits the blocks ahead of it: every record committed before the walk
// began is listed once, in key order.
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "db/block_cache.h"
#include "tests/db/mdx_test_support.h"

namespace {

class SharedWalkTest : public MdxTest {
 protected:
  static constexpr DbfFieldDef kFields[] = {{"NAZWA", 'C', 7, 0}, {nullptr, 0, 0, 0}};
  DbTable* Create() {
    auto tags = Tags({{"NAZWA", "NAZWA", nullptr, 0, 0}});
    return d4create(engine, "WALK", kFields, tags.data());
  }
  // Appends through the append protocol and lets the index go, as a
  // workstation does record by record.
  int AppendShared(DbTable* t, const std::string& name) {
    if (Append(t, {name}) != 0) return -1;
    return d4unlock(t);
  }
  static int FirstOrLast(DbTable* t, bool top) { return top ? d4top(t) : d4bottom(t); }
  static std::string Four(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%04d", n);
    return text;
  }
};

// One process, two open file descriptions: the reader stands in the first
// leaf when the writer splits the leaf after it (90 keys into a leaf of 84)
// and raises the tree; the reader's next steps meet blocks changed under it.
TEST_F(SharedWalkTest, SplitAheadOfAnUnlockedWalkLosesAndRepeatsNothing) {
  DbTable* one = Create();
  ASSERT_NE(one, nullptr);
  // Records 1..200: K0000, K0010, ... K1990.
  for (int i = 0; i < 200; i++) ASSERT_EQ(AppendShared(one, "K" + Four(10 * i)), 0);
  ASSERT_EQ(d4flush(one), 0);
  DbTable* two = d4open(engine, "WALK");
  ASSERT_NE(two, nullptr);
  d4alias_set(two, (char*)std::string("TWO").data());
  DbTag* tag = d4tag(two, "NAZWA");
  ASSERT_NE(tag, nullptr);

  std::vector<long> seen;
  ASSERT_EQ(t4top(tag), 0);
  seen.push_back(t4recno(tag));
  for (int i = 0; i < 5; i++) {
    ASSERT_EQ(t4skip(tag, 1), 1);
    seen.push_back(t4recno(tag));
  }
  // Records 201..290: K050500 .. K050589, between K0500 and K0510.
  for (int i = 0; i < 90; i++) ASSERT_EQ(AppendShared(one, "K0505" + Four(i).substr(2)), 0);
  while (t4skip(tag, 1) == 1) seen.push_back(t4recno(tag));
  EXPECT_EQ(engine->error_code, 0);

  std::vector<long> expected;
  for (long r = 1; r <= 51; r++) expected.push_back(r);     // K0000 .. K0500
  for (long r = 201; r <= 290; r++) expected.push_back(r);  // K050500 .. K050589
  for (long r = 52; r <= 200; r++) expected.push_back(r);   // K0510 .. K1990
  EXPECT_EQ(seen, expected);

  // Backward from the end through the same blocks, after another split.
  for (int i = 0; i < 90; i++) ASSERT_EQ(AppendShared(one, "K1005" + Four(i).substr(2)), 0);
  std::vector<long> back;
  ASSERT_EQ(t4bottom(tag), 0);
  back.push_back(t4recno(tag));
  for (int i = 0; i < 5; i++) {
    ASSERT_EQ(t4skip(tag, -1), -1);
    back.push_back(t4recno(tag));
  }
  for (int i = 0; i < 90; i++) ASSERT_EQ(AppendShared(one, "K0205" + Four(i).substr(2)), 0);
  while (t4skip(tag, -1) == -1) back.push_back(t4recno(tag));
  EXPECT_EQ(engine->error_code, 0);
  std::vector<long> expected_back;
  for (long r = 200; r >= 102; r--) expected_back.push_back(r);  // K1990 .. K1010
  for (long r = 380; r >= 291; r--) expected_back.push_back(r);  // K100589 .. K100500
  for (long r = 101; r >= 52; r--) expected_back.push_back(r);   // K1000 .. K0510
  for (long r = 290; r >= 201; r--) expected_back.push_back(r);  // K050589 .. K050500
  for (long r = 51; r >= 22; r--) expected_back.push_back(r);    // K0500 .. K0210
  for (long r = 470; r >= 381; r--) expected_back.push_back(r);  // K020589 .. K020500
  for (long r = 21; r >= 1; r--) expected_back.push_back(r);     // K0200 .. K0000
  EXPECT_EQ(back, expected_back);
  ASSERT_EQ(d4close(two), 0);
  ASSERT_EQ(d4close(one), 0);
}

// Equal keys stand in record order. The entry an unlocked walk stands on,
// the last of its leaf, gets another key from the other description; the
// walk's next step, to the next leaf, meets the change and seeks again: it
// goes on with the next record of the same key, not past all of them.
TEST_F(SharedWalkTest, AnEntryGoneFromUnderTheWalkIsFollowedByTheNextOfItsEqualKeys) {
  DbTable* one = Create();
  ASSERT_NE(one, nullptr);
  for (int i = 0; i < 300; i++) ASSERT_EQ(AppendShared(one, "SAME"), 0);
  ASSERT_EQ(d4flush(one), 0);
  DbTable* two = d4open(engine, "WALK");
  ASSERT_NE(two, nullptr);
  d4alias_set(two, (char*)std::string("TWO").data());
  DbTag* tag = d4tag(two, "NAZWA");
  ASSERT_NE(tag, nullptr);
  ASSERT_EQ(t4top(tag), 0);
  long at = t4recno(tag);
  while (t4block(tag)->key_on < b4key_count(t4block(tag)) - 1) {
    ASSERT_EQ(t4skip(tag, 1), 1);
    ASSERT_EQ(t4recno(tag), ++at);
  }
  ASSERT_LT(at, 300);
  ASSERT_EQ(d4go(one, at), 0);
  f4assign(d4field_j(one, 1), "ZZZ");
  ASSERT_EQ(d4write(one, at), 0);
  ASSERT_EQ(d4unlock(one), 0);

  std::vector<long> seen;
  while (t4skip(tag, 1) == 1) seen.push_back(t4recno(tag));
  EXPECT_EQ(engine->error_code, 0);
  std::vector<long> expected;
  for (long r = at + 1; r <= 300; r++) expected.push_back(r);
  expected.push_back(at);   // ZZZ, after every SAME
  EXPECT_EQ(seen, expected);
  ASSERT_EQ(d4close(two), 0);
  ASSERT_EQ(d4close(one), 0);
}

// A walk without the lock reads the change counter; finding it where this
// program's own unlock left it, it lets the next lock keep what is cached
// (one header read), as an append without the walk between does.
TEST_F(SharedWalkTest, AnUnlockedSeekFindingTheIndexAsLeftKeepsWhatTheUnlockKept) {
  DbTable* one = Create();
  ASSERT_NE(one, nullptr);
  for (int i = 0; i < 100; i++) ASSERT_EQ(AppendShared(one, "K" + Four(10 * i)), 0);
  DbIndex* index = (DbIndex*)l4first(&one->indexes);
  if (!index->file.cached) GTEST_SKIP() << "counts the reads of a cached index";
  d4tag_select(one, d4tag(one, "NAZWA"));
  // The first seek of the view reads the index again anyway.
  ASSERT_EQ(d4seek(one, "K0500"), 0);
  ASSERT_EQ(AppendShared(one, "K0505"), 0);
  ASSERT_EQ(d4seek(one, "K0900"), 0);
  EXPECT_EQ(d4recno(one), 91);
  unsigned long reads = index->file.disk_reads;
  ASSERT_EQ(AppendShared(one, "K0905"), 0);
  EXPECT_LE(index->file.disk_reads - reads, 1u) << "only the header";
  ASSERT_EQ(d4close(one), 0);
}

// Another process holds the index while it appends; its splits reach the
// disk at once, the blocks above them only at its unlock. A walk begun
// meanwhile must not take the half-written tree (the old leaf holds only
// the upper half of its keys, the lower half sits in a block nothing leads
// to yet): it waits for the unlock and lists the whole tree after it.
TEST_F(SharedWalkTest, AWalkBesideAChangeUnderAnotherProcessesLockWaitsForIt) {
  DbTable* made = Create();
  ASSERT_NE(made, nullptr);
  for (int i = 0; i < 200; i++) ASSERT_EQ(AppendShared(made, "K" + Four(10 * i)), 0);
  ASSERT_EQ(d4close(made), 0);
  // Opened first: an open waits for a held index lock itself.
  DbTable* reader = d4open(engine, "WALK");
  ASSERT_NE(reader, nullptr);
  d4tag_select(reader, d4tag(reader, "NAZWA"));
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    int code = 1;
    try {
      close(ready[0]);
      DbTable* t = d4open(engine, "WALK");
      bool done = t != nullptr && d4lock_all(t) == 0;
      // Records 201..380: K050500 .. K050589 and K150500 .. K150589.
      for (int i = 0; done && i < 90; i++) done = Append(t, {"K0505" + Four(i).substr(2)}) == 0;
      for (int i = 0; done && i < 90; i++) done = Append(t, {"K1505" + Four(i).substr(2)}) == 0;
      done = done && write(ready[1], "x", 1) == 1;
      usleep(300 * 1000);
      if (done && d4unlock(t) == 0 && d4close(t) == 0) code = 0;
    } catch (...) {
      code = 2;
    }
    _exit(code);
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  std::vector<long> seen;
  for (int r = d4top(reader); r == 0; r = d4skip(reader, 1)) seen.push_back(d4recno(reader));
  EXPECT_EQ(engine->error_code, 0);
  int status = 0;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  std::vector<long> expected;
  for (long r = 1; r <= 51; r++) expected.push_back(r);     // K0000 .. K0500
  for (long r = 201; r <= 290; r++) expected.push_back(r);  // K050500 .. K050589
  for (long r = 52; r <= 151; r++) expected.push_back(r);   // K0510 .. K1500
  for (long r = 291; r <= 380; r++) expected.push_back(r);  // K150500 .. K150589
  for (long r = 152; r <= 200; r++) expected.push_back(r);  // K1510 .. K1990
  EXPECT_EQ(seen, expected);
  ASSERT_EQ(d4close(reader), 0);
}

// Two processes: a writer appends keys in a scattered order, forcing splits
// all over the tree, while this process walks the tag through the table
// again and again, forwards and backwards by turns. Bounded by the writer's
// count and a number of walks.
TEST_F(SharedWalkTest, WalksBesideAnotherProcessesAppendsListEveryEarlierRecordOnce) {
  DbTable* made = Create();
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(d4close(made), 0);
  const int appends = 3000;
  pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    int code = 1;
    try {
      engine->lock_tries = -1;
      DbTable* t = d4open(engine, "WALK");
      int done = 0;
      unsigned seed = 12345;
      for (int i = 0; t != nullptr && i < appends; i++, done++) {
        seed = seed * 1103515245u + 12345u;
        // Distinct keys: a scattered part, then the record's number.
        if (AppendShared(t, "K" + Four((int)((seed >> 16) % 100)).substr(2) + Four(i + 1)) != 0) break;
      }
      if (t != nullptr && d4close(t) == 0 && done == appends) code = 0;
    } catch (...) {
      code = 2;
    }
    _exit(code);
  }
  DbTable* reader = d4open(engine, "WALK");
  ASSERT_NE(reader, nullptr);
  d4tag_select(reader, d4tag(reader, "NAZWA"));
  int status = 0;
  bool writer_done = false;
  for (int walk = 0; walk < 200 && !writer_done; walk++) {
    writer_done = waitpid(writer, &status, WNOHANG) == writer;
    long committed = d4reccount(reader);
    ASSERT_GE(committed, 0);
    std::vector<int> times(appends + 1, 0);
    const bool forward = walk % 2 == 0;
    std::string last = forward ? "" : "~";
    for (int r = FirstOrLast(reader, forward); r == 0; r = d4skip(reader, forward ? 1 : -1)) {
      long n = d4recno(reader);
      ASSERT_TRUE(n >= 1 && n <= appends) << n;
      std::string name = FieldText(reader, 1);
      ASSERT_TRUE(forward ? last < name : name < last) << "walk " << walk << ": out of order or repeated at " << name;
      last = name;
      times[n]++;
    }
    ASSERT_EQ(engine->error_code, 0);
    for (long n = 1; n <= committed; n++) ASSERT_EQ(times[n], 1) << "walk " << walk << ", record " << n;
  }
  if (!writer_done) {
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(d4reccount(reader), appends);
  ASSERT_EQ(d4close(reader), 0);
}

// The records of a walk over a table larger than the cache are read from the
// file past the cache, except where a cached block holds them: what the walk
// shows is the table as stored, another workstation's saved change from the
// next view on, and the walker's own change at once.
TEST_F(SharedWalkTest, AWalkOverATableLargerThanTheCacheShowsTheStoredRecords) {
  constexpr DbfFieldDef fields[] = {{"NAZWA", 'C', 8, 0}, {"OPIS", 'C', 40, 0}, {nullptr, 0, 0, 0}};
  auto tags = Tags({{"NAZWA", "NAZWA", nullptr, 0, 0}});
  DbTable* one = d4create(engine, "WIDE", fields, tags.data());
  ASSERT_NE(one, nullptr);
  // 600 records of 49 bytes (29 KiB): record i holds the name Z<1000 - i>, so
  // the tag's order is the file's backwards.
  for (int i = 1; i <= 600; i++) ASSERT_EQ(Append(one, {"Z" + Four(1000 - i), "R" + Four(i)}), 0);
  ASSERT_EQ(d4unlock(one), 0);
  if (engine->cache.started) {
    ASSERT_GT(600L * (long)d4record_width(one), (long)engine->cache_memory);
  }
  d4tag_select(one, d4tag(one, "NAZWA"));
  DbTable* two = d4open(engine, "WIDE");
  ASSERT_NE(two, nullptr);
  d4alias_set(two, (char*)std::string("TWO").data());
  auto text = [&]() { return std::string(f4ptr(d4field(one, "OPIS")), 5); };

  std::string seen;
  int r = d4top(one);
  for (; r == 0; r = d4skip(one, 1)) {
    seen += text();
    if (d4recno(one) == 300) {
      // Another workstation's change to a record ahead of the walk, saved.
      ASSERT_EQ(d4go(two, 100), 0);
      f4assign(d4field(two, "OPIS"), "INNY");
      ASSERT_EQ(d4flush(two), 0);
      ASSERT_EQ(d4unlock(two), 0);
      opt4new_view(engine);
    }
  }
  EXPECT_EQ(r, r4eof);
  ASSERT_EQ(seen.size(), 600u * 5);
  EXPECT_EQ(seen.substr(0, 15), "R0600R0599R0598");
  EXPECT_EQ(seen.substr(5 * 499, 15), "R0101INNY R0099");
  EXPECT_EQ(seen.substr(5 * 597), "R0003R0002R0001");

  // The walker's own change shows on the way back; the way back ends at the first key.
  ASSERT_EQ(d4go(one, 2), 0);
  f4assign(d4field(one, "OPIS"), "MOJE");
  seen.clear();
  for (r = d4bottom(one); r == 0; r = d4skip(one, -1))
    if (d4recno(one) <= 3 || d4recno(one) >= 599) seen += text();
  EXPECT_EQ(r, r4bof);
  EXPECT_EQ(seen, "R0001MOJE R0003R0599R0600");
  EXPECT_EQ(d4recno(one), 600);
  EXPECT_TRUE(d4bof(one));
  EXPECT_EQ(engine->error_code, 0);
  d4close(two);
  d4close(one);
}

}  // namespace
