// A walk of a tag without a lock while another workstation appends and
// splits the blocks ahead of it, or keeps the index locked with a change half
// on the disk: every record committed before the walk began is listed once,
// in key order, or the walk ends with an error, never short in silence.
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "db/block_cache.h"
#include "db/db_lock.h"
#include "db/index_verify.h"
#include "db/unlocked_reader.h"
#include "env/code_pages.h"
#include "platform/screen_hook.h"
#include "tests/db/mdx_test_support.h"
#include "tests/support/child_waits.h"

namespace {

// While set, every read of this descriptor is preceded by a change one of
// the writers behind the pipes makes (or refuses), by turns.
int change_fd = -1;
int change_ask[2] = {-1, -1}, change_done[2] = {-1, -1};
long change_reads = 0;

}  // namespace

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  if (fd == change_fd) {
    int w = (int)(change_reads++ % 2);
    char byte = 'x';
    if (write(change_ask[w], &byte, 1) != 1 || read(change_done[w], &byte, 1) != 1) change_fd = -1;
  }
  return syscall(SYS_pread64, fd, buffer, count, offset);
}

namespace {

class SharedWalkTest : public MdxTest {
 protected:
  static constexpr DbfFieldDef kFields[] = {{"NAZWA", 'C', 7, 0}, {nullptr, 0, 0, 0}};
  DbTable* Create() {
    auto tags = Tags({{"NAZWA", "NAZWA", nullptr, 0, 0}});
    return d4create(engine, name_.c_str(), kFields, tags.data());
  }
  // Appends through the append protocol and lets the index go, as a
  // workstation does record by record.
  int AppendShared(DbTable* t, const std::string& name) {
    if (Append(t, {name}) != 0) return -1;
    return d4unlock(t);
  }
  // The table with `count` records appended so: K0000, K0010, ... (ten
  // apart), or each `same` when given.
  DbTable* Filled(int count, const std::string& same = "") {
    DbTable* t = Create();
    for (int i = 0; t != nullptr && i < count; i++)
      if (AppendShared(t, same.empty() ? "K" + Four(10 * i) : same) != 0) return nullptr;
    return t;
  }
  // Another open file description of the table in this process, as a second
  // workstation's, once the first one's writes are out.
  DbTable* OpenSecond(DbTable* first) {
    if (d4flush(first) != 0) return nullptr;
    DbTable* t = d4open(engine, name_.c_str());
    if (t != nullptr) d4alias_set(t, (char*)std::string("TWO").data());
    return t;
  }
  static int FirstOrLast(DbTable* t, bool top) { return top ? d4top(t) : d4bottom(t); }
  static std::string Four(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%04d", n);
    return text;
  }
  // Records 201..290: K050500 .. K050589, between K0500 and K0510 of a
  // table filled with 200 records: the leaf of K0500 splits.
  bool SplitAfterK0500(DbTable* t) {
    for (int i = 0; i < 90; i++)
      if (Append(t, {"K0505" + Four(i).substr(2)}) != 0) return false;
    return true;
  }
  // Then records 291..380: K150500 .. K150589, between K1500 and K1510.
  bool SplitAfterK1500(DbTable* t) {
    for (int i = 0; i < 90; i++)
      if (Append(t, {"K1505" + Four(i).substr(2)}) != 0) return false;
    return true;
  }
  // Writes the changed leaves of the table's tags and nothing above them, as
  // a holder does whose memory gives up blocks to make room while its lock
  // lasts: the branches and the header stay in its memory.
  static bool WriteLeavesOnly(DbTable* t) {
    for (DbIndex* i = (DbIndex*)l4first(&t->indexes); i != nullptr; i = (DbIndex*)l4next(&t->indexes, i))
      for (DbTag* tag = (DbTag*)l4first(&i->tags); tag != nullptr; tag = (DbTag*)l4next(&i->tags, tag))
        for (DbList* list : {&tag->blocks, &tag->spare_blocks})
          for (DbBlock* b = (DbBlock*)l4first(list); b != nullptr; b = (DbBlock*)l4next(list, b))
            if (b->changed && b4leaf(b) && b4flush(b) != 0) return false;
    return true;
  }
  // Records 1..200 with 201..290 between K0500 and K0510, in key order.
  static std::vector<long> SplitAfterK0500Listed() {
    std::vector<long> expected;
    for (long r = 1; r <= 51; r++) expected.push_back(r);     // K0000 .. K0500
    for (long r = 201; r <= 290; r++) expected.push_back(r);  // K050500 .. K050589
    for (long r = 52; r <= 200; r++) expected.push_back(r);   // K0510 .. K1990
    return expected;
  }
  // With 291..380 between K1500 and K1510 too.
  static std::vector<long> BothSplitsListed() {
    std::vector<long> expected;
    for (long r = 1; r <= 51; r++) expected.push_back(r);     // K0000 .. K0500
    for (long r = 201; r <= 290; r++) expected.push_back(r);  // K050500 .. K050589
    for (long r = 52; r <= 151; r++) expected.push_back(r);   // K0510 .. K1500
    for (long r = 291; r <= 380; r++) expected.push_back(r);  // K150500 .. K150589
    for (long r = 152; r <= 200; r++) expected.push_back(r);  // K1510 .. K1990
    return expected;
  }
  // How many of records 1..200 the tree on the disk leads to, as it stands.
  size_t EarlierOnDisk() {
    MdxView disk;
    if (!disk.Load(Path(name_ + ".MDX")) || disk.tags.size() != 1 || !disk.tags[0].error.empty()) return 0;
    size_t found = 0;
    for (const MdxEntry& entry : disk.tags[0].keys) found += entry.record <= 200;
    return found;
  }
  std::vector<long> WalkForward(DbTable* t) {
    std::vector<long> seen;
    for (int r = d4top(t); r == 0; r = d4skip(t, 1)) seen.push_back(d4recno(t));
    return seen;
  }

  // Another process opens the table, takes the whole-table and index locks,
  // makes `change` under them and keeps them until this one lets it go
  // (ReleaseHolder), or `hold_ms` passed; then it unlocks and ends.
  void StartHolder(const std::function<bool(DbTable*)>& change, int hold_ms) {
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    holder_ = fork();
    ASSERT_GE(holder_, 0);
    if (holder_ == 0) {
      int code = 1;
      try {
        close(ready[0]);
        close(go[1]);
        if (holder_keeps_back_) engine->cache_write_behind = 1;
        DbTable* t = d4open(engine, name_.c_str());
        bool done = t != nullptr && d4lock_all(t) == 0 && change(t);
        done = done && write(ready[1], "x", 1) == 1;
        pollfd wait_go{go[0], POLLIN, 0};
        poll(&wait_go, 1, hold_ms);
        if (done && d4unlock(t) == 0 && d4close(t) == 0) code = 0;
      } catch (...) {
        code = 2;
      }
      _exit(code);
    }
    close(ready[1]);
    close(go[0]);
    holder_go_ = go[1];
    char byte = 0;
    if (!AwaitReadable(holder_, ready[0], "the holder to make its change")) holder_ = -1;
    ASSERT_GT(holder_, 0);
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the holder did not get its change made";
    close(ready[0]);
  }
  // The table filled with 200 records, opened here (first: an open waits for
  // a held index lock itself) with its tag selected, and a holder started.
  DbTable* ReaderBeside(const std::function<bool(DbTable*)>& change, int hold_ms) {
    DbTable* made = Filled(200);
    if (made == nullptr || d4close(made) != 0) return nullptr;
    DbTable* reader = d4open(engine, name_.c_str());
    if (reader == nullptr) return nullptr;
    d4tag_select(reader, d4tag(reader, "NAZWA"));
    StartHolder(change, hold_ms);
    return HasFatalFailure() ? nullptr : reader;
  }
  static void ReleaseHolder() {
    if (holder_go_ >= 0) close(holder_go_);
    holder_go_ = -1;
  }
  // Lets the holder go; whether it unlocked and ended well.
  bool HolderEnded() {
    ReleaseHolder();
    int status = 0;
    bool ended = AwaitChildEnd(holder_, &status, "the holder to unlock and end once let go");
    holder_ = -1;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // The screen as recorded, and the notice of a wait lets the holder go:
  // a walk that shows it waits from then on, and the holder's unlock is what
  // ends the wait. A walk that waits without it would wait for `hold_ms`.
  void ReleaseHolderOnNotice() {
    if (ScreenHookGet() == &notice_hook_) return;
    notice_hook_ = *ScreenHookGet();
    recorded_notice_ = notice_hook_.noticeOn;
    notice_hook_.noticeOn = [](const char* title, const char* text) {
      recorded_notice_(title, text);
      ReleaseHolder();
    };
    ScreenHookSet(&notice_hook_);
  }

  // The notices shown, "title: text".
  std::vector<std::string> Notices() const {
    std::vector<std::string> notices;
    for (const auto& shown : screen.shown)
      if (shown.what == "notice")
        notices.push_back(MazToUtf8Text(shown.title.c_str()) + ": " + MazToUtf8Text(shown.text.c_str()));
    return notices;
  }
  // A test that stopped early lets its holder go too.
  void TearDown() override {
    if (holder_ > 0) {
      ReleaseHolder();
      AwaitChildEnd(holder_, nullptr, "the holder to end once let go");
    }
    MdxTest::TearDown();
  }

  std::string name_ = "WALK";
  // The holder's cache keeps its changed blocks back while it holds the
  // lock, writing them when it needs their room.
  bool holder_keeps_back_ = false;
  pid_t holder_ = -1;
  static inline int holder_go_ = -1;
  static inline ScreenHook notice_hook_{};
  static inline void (*recorded_notice_)(const char*, const char*) = nullptr;
};

// One process, two open file descriptions: the reader stands in the first
// leaf when the writer splits the leaf after it (90 keys into a leaf of 84)
// and raises the tree; the reader's next steps meet blocks changed under it.
TEST_F(SharedWalkTest, SplitAheadOfAnUnlockedWalkLosesAndRepeatsNothing) {
  // Records 1..200: K0000, K0010, ... K1990.
  DbTable* one = Filled(200);
  ASSERT_NE(one, nullptr);
  DbTable* two = OpenSecond(one);
  ASSERT_NE(two, nullptr);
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
  DbTable* one = Filled(300, "SAME");
  ASSERT_NE(one, nullptr);
  DbTable* two = OpenSecond(one);
  ASSERT_NE(two, nullptr);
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
  DbTable* one = Filled(100);
  ASSERT_NE(one, nullptr);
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
  // Records 201..380: K050500 .. K050589 and K150500 .. K150589.
  DbTable* reader = ReaderBeside(
      [this](DbTable* t) { return SplitAfterK0500(t) && SplitAfterK1500(t) && WriteLeavesOnly(t); }, 300);
  ASSERT_NE(reader, nullptr);
  std::vector<long> seen = WalkForward(reader);
  EXPECT_EQ(engine->error_code, 0);
  EXPECT_TRUE(HolderEnded());
  EXPECT_EQ(seen, BothSplitsListed());
  ASSERT_EQ(d4close(reader), 0);
}

// The holder dies inside its change: its leaves on the disk, its branches
// and header never, its lock gone with it, its mark left set. A reader open
// from before (walk forwards or backwards, a seek) takes blocks from the
// disk: it mends the index first, with the box of the other repairs, and
// lists every record, never the part the old branches still lead to.
TEST_F(SharedWalkTest, AWalkBesideAWriterThatDiedInItsChangeMendsTheIndexFirst) {
  enum Move { kForward, kBackward, kSeek };
  for (Move move : {kForward, kBackward, kSeek}) {
    SCOPED_TRACE(move);
    DbTable* made = Filled(200);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(d4close(made), 0);
    DbTable* reader = d4open(engine, name_.c_str());
    ASSERT_NE(reader, nullptr);
    d4tag_select(reader, d4tag(reader, "NAZWA"));
    pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      DbTable* t = d4open(engine, name_.c_str());
      bool done = t != nullptr && d4lock_all(t) == 0 && SplitAfterK0500(t) && WriteLeavesOnly(t);
      _exit(done ? 0 : 1);
    }
    int status = 0;
    ASSERT_TRUE(AwaitChildEnd(writer, &status, "the writer to split and write its leaves"));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_LT(EarlierOnDisk(), 200u) << "the tree on the disk leads to part of the records";
    screen.shown.clear();

    std::vector<long> seen, expected = SplitAfterK0500Listed();
    if (move == kForward) {
      seen = WalkForward(reader);
    } else if (move == kBackward) {
      for (int r = d4bottom(reader); r == 0; r = d4skip(reader, -1)) seen.push_back(d4recno(reader));
      std::reverse(expected.begin(), expected.end());
    } else {
      // K0600: record 61.
      ASSERT_EQ(d4seek(reader, "K0600"), 0);
      seen.push_back(d4recno(reader));
      for (int i = 0; i < 90 && d4skip(reader, -1) == 0; i++) seen.push_back(d4recno(reader));
      expected = {61, 60, 59, 58, 57, 56, 55, 54, 53, 52};
      for (long r = 290; r >= 210; r--) expected.push_back(r);  // K050589 .. K050509
    }
    EXPECT_EQ(engine->error_code, 0);
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(screen.shown.size(), 1u);
    EXPECT_EQ(screen.shown[0].what, "box");
    EXPECT_EQ(screen.shown[0].text,
              Utf8ToMazText("Indeks bazy WALK.DBF nie zgadzał się z jej rekordami\npo przerwanej zmianie i został odbudowany."));
    EXPECT_EQ(ReadFile(Path("WALK.MRK")).find('\1'), std::string::npos) << "the dead mark cleared";
    ASSERT_EQ(d4close(reader), 0);
    for (const char* ext : {".DBF", ".MDX", ".MRK"}) std::remove(Path(name_ + ext).c_str());
  }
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
    ASSERT_TRUE(AwaitChildEnd(writer, &status, "the writer to end its appends"));
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(d4reccount(reader), appends);
  ASSERT_EQ(d4close(reader), 0);
}

// Two writer processes with their caches keeping changed blocks back while
// they hold a lock over a whole file: one swaps the keys of two records at
// a time under the whole-table and index locks, or appends under the
// append byte's lock. A lock taken again must not take what its cache still
// holds from before the other's change for the file on the disk, nor a
// lock on part of the table keep anything back: no writer meets a damaged
// block, no record is lost, and the index ends whole.
TEST_F(SharedWalkTest, TwoWritersWithWriteBehindLoseNothing) {
  if (!engine->cache.started) GTEST_SKIP() << "write-behind is the cache's";
  const int kRounds = 1000;
  auto swap_keys = [](DbTable* t, int, int, unsigned seed) {
    long a = 1 + (long)((seed >> 8) % 400), b = 1 + (long)((seed >> 20) % 400);
    if (b == a) b = a % 400 + 1;
    if (d4lock_all(t) != 0 || d4go(t, a) != 0) return false;
    std::string key_a = FieldText(t, 1);
    if (d4go(t, b) != 0) return false;
    std::string key_b = FieldText(t, 1);
    f4assign(d4field_j(t, 1), key_a.c_str());
    if (d4write(t, b) != 0 || d4go(t, a) != 0) return false;
    f4assign(d4field_j(t, 1), key_b.c_str());
    return d4write(t, a) == 0 && d4unlock(t) == 0;
  };
  // K<round>W<writer>: after every K0000 .. K3990 of its tens.
  auto append = [this](DbTable* t, int writer, int round, unsigned) {
    return AppendShared(t, "K" + Four(10 * (round % 400)) + std::to_string(writer) + std::to_string(round / 400)) == 0;
  };
  struct Case {
    const char* table;
    std::function<bool(DbTable*, int, int, unsigned)> change;
    long records;
  };
  const Case cases[] = {{"SWAP", swap_keys, 400}, {"APPEND", append, 400 + 2 * kRounds}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    name_ = c.table;
    DbTable* made = Filled(400);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(d4close(made), 0);
    std::vector<pid_t> writers;
    for (int w = 0; w < 2; w++) {
      pid_t writer = fork();
      ASSERT_GE(writer, 0);
      if (writer == 0) {
        int code = 1;
        try {
          engine->lock_tries = -1;
          engine->cache_write_behind = 1;
          DbTable* t = d4open(engine, name_.c_str());
          unsigned seed = 7u + 4u * (unsigned)w;
          int round = 0;
          for (; t != nullptr && round < kRounds; round++) {
            seed = seed * 1103515245u + 12345u;
            if (!c.change(t, w, round, seed)) break;
          }
          if (round == kRounds && d4close(t) == 0 && engine->error_code == 0) code = 0;
        } catch (...) {
          code = 2;
        }
        _exit(code);
      }
      writers.push_back(writer);
    }
    for (pid_t writer : writers) {
      int status = 0;
      ASSERT_TRUE(AwaitChildEnd(writer, &status, "a writer to end its changes"));
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    DbTable* t = d4open(engine, name_.c_str());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(d4reccount(t), c.records);
    char report[200] = "";
    EXPECT_EQ(d4verify(t, report, sizeof report), 0) << report;
    d4tag_select(t, d4tag(t, "NAZWA"));
    std::vector<int> times(c.records + 1, 0);
    std::string last;
    for (int r = d4top(t); r == 0; r = d4skip(t, 1)) {
      long n = d4recno(t);
      ASSERT_TRUE(n >= 1 && n <= c.records) << n;
      ASSERT_LT(last, FieldText(t, 1));
      last = FieldText(t, 1);
      times[n]++;
    }
    EXPECT_EQ(engine->error_code, 0);
    for (long n = 1; n <= c.records; n++) EXPECT_EQ(times[n], 1) << "record " << n;
    ASSERT_EQ(d4close(t), 0);
  }
}

// Two writer processes change keys without a pause, each change under the
// whole-table and index locks: made to measure, one of them makes a change
// right before every read this process makes of the index, so that every
// block a walk reads finds the index changed under it. A walk that starts
// again for every change it meets never ends (the writers give up after
// 3,000 changes each); one that takes the lock after a few starts ends
// every time. A key changes only its last letter ("K0010  " and
// "K0010 x"), so every walk lists every record in the order of the records
// (one whose key moved on past the walk maybe twice in a row).
TEST_F(SharedWalkTest, WalksBesideTwoWritersChangingKeysWithoutAPauseEnd) {
  const long kRecords = 1000;
  DbTable* made = Filled((int)kRecords);
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(d4close(made), 0);
  const int kMostChanges = 3000;
  std::vector<pid_t> writers;
  for (int w = 0; w < 2; w++) {
    int ask[2], done[2];
    ASSERT_EQ(pipe(ask), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      int code = 1;
      try {
        close(ask[1]);
        close(done[0]);
        // The earlier writer's pipes are not this one's to hold open.
        for (int other = 0; other < w; other++) {
          close(change_ask[other]);
          close(change_done[other]);
        }
        // A reader under the lock gets no change: one try, no wait.
        engine->lock_tries = 1;
        DbTable* t = d4open(engine, name_.c_str());
        unsigned seed = 3u + (unsigned)w;
        int changes = 0;
        char byte = 0;
        bool failed = t == nullptr;
        while (!failed && read(ask[0], &byte, 1) == 1) {
          if (changes < kMostChanges) {
            int locked = d4lock_all(t);
            failed = locked < 0;
            if (locked == 0) {
              seed = seed * 1103515245u + 12345u;
              long n = 1 + (long)((seed >> 8) % (unsigned)kRecords);
              failed = d4go(t, n) != 0;
              std::string key = FieldText(t, 1);
              key[6] = key[6] == ' ' ? 'x' : ' ';
              f4assign(d4field_j(t, 1), key.c_str());
              failed = failed || d4write(t, n) != 0 || d4unlock(t) != 0;
              changes++;
            }
          }
          failed = failed || write(done[1], "x", 1) != 1;
        }
        if (!failed && changes < kMostChanges && d4close(t) == 0) code = 0;
      } catch (...) {
        code = 2;
      }
      _exit(code);
    }
    close(ask[0]);
    close(done[1]);
    change_ask[w] = ask[1];
    change_done[w] = done[0];
    writers.push_back(writer);
  }
  DbTable* reader = d4open(engine, name_.c_str());
  ASSERT_NE(reader, nullptr);
  DbTag* tag = d4tag(reader, "NAZWA");
  std::vector<long> expected;
  for (long n = 1; n <= kRecords; n++) expected.push_back(n);
  change_fd = ((DbIndex*)l4first(&reader->indexes))->file.handle;
  for (int walk = 0; walk < 3; walk++) {
    screen.waitedMs = 0;
    std::vector<long> records;
    std::string last;
    for (int r = t4top(tag); r == 0 && t4key(tag) != nullptr; r = t4skip(tag, 1) == 1 ? 0 : 1) {
      std::string key((const char*)t4key(tag), 7);
      ASSERT_LT(last, key) << "walk " << walk;
      last = key;
      records.push_back(t4recno(tag));
    }
    ASSERT_EQ(engine->error_code, 0);
    records.erase(std::unique(records.begin(), records.end()), records.end());
    ASSERT_EQ(records, expected) << "walk " << walk;
    ASSERT_FALSE(tag->walk_locked) << "the lock a walk took went at its end";
  }
  change_fd = -1;
  for (int w = 0; w < 2; w++) {
    close(change_ask[w]);
    close(change_done[w]);
    int status = 0;
    ASSERT_TRUE(AwaitChildEnd(writers[w], &status, "a writer to end once asked no more"));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer ran out of changes before the walks ended";
  }
  ASSERT_EQ(d4close(reader), 0);
}

// Another process keeps the lock past a change's time with its change half
// on the disk: a split's leaves written, the branch above them still in its
// memory; or, its cache keeping changed blocks back, those the cache wrote
// when it needed their room. Blocks kept under a long lock reach the disk
// before the header, whose change counter was all a reader had to go by. A
// walk begun meanwhile waits, with the notice, for the change to end (the
// holder is let go once the notice shows) and then lists the whole tree.
TEST_F(SharedWalkTest, AWalkBesideAHalfWrittenChangeKeptLongUnderAnotherProcessesLockWaitsForIt) {
  // Records 201..800: K000050 .. K199052, three after each of the first 200,
  // spread over every leaf.
  auto spread = [this](DbTable* t) {
    for (int d = 0; d < 3; d++)
      for (int j = 0; j < 200; j++)
        if (Append(t, {"K" + Four(10 * j) + "5" + std::to_string(d)}) != 0) return false;
    return true;
  };
  std::vector<long> spread_listed;
  for (long j = 0; j < 200; j++) {
    spread_listed.push_back(j + 1);
    for (long d = 0; d < 3; d++) spread_listed.push_back(201 + d * 200 + j);
  }
  struct Case {
    const char* table;
    bool keeps_back;
    std::function<bool(DbTable*)> change;
    std::vector<long> listed;
    size_t earlier_on_disk;   // of records 1..200, those the tree on the disk leads to meanwhile
  };
  // Written at once, the branch on the disk still leads to the old leaf,
  // whose lower keys (K0420 .. K0500, records 43..51) went to the new block.
  // Kept back by the cache, the leaves it wrote out lead to 116 of them.
  const Case cases[] = {
      {"WALK", false, [this](DbTable* t) { return SplitAfterK0500(t) && WriteLeavesOnly(t); }, SplitAfterK0500Listed(), 191},
      {"KEPT", true, [&](DbTable* t) { return spread(t) && WriteLeavesOnly(t); }, spread_listed, 116},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // Without the cache nothing is kept back.
    if (c.keeps_back && !engine->cache.started) continue;
    name_ = c.table;
    holder_keeps_back_ = c.keeps_back;
    screen.shown.clear();
    DbTable* reader = ReaderBeside(c.change, 20000);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(EarlierOnDisk(), c.earlier_on_disk);
    ReleaseHolderOnNotice();
    std::vector<long> seen = WalkForward(reader);
    EXPECT_EQ(engine->error_code, 0);
    EXPECT_TRUE(HolderEnded());
    EXPECT_EQ(seen, c.listed);
    EXPECT_EQ(Notices(), std::vector<std::string>{"SIEĆ: Oczekiwanie na dostęp do danych."});
    EXPECT_FALSE(screen.noticeVisible);
    ASSERT_EQ(d4close(reader), 0);
  }
}

// Esc in that wait ends the walk with the engine's error: never a short list.
TEST_F(SharedWalkTest, EscInTheWaitForAHalfWrittenChangeEndsTheWalkWithAnError) {
  DbTable* reader = ReaderBeside([this](DbTable* t) { return SplitAfterK0500(t) && WriteLeavesOnly(t); }, 20000);
  ASSERT_NE(reader, nullptr);
  ReleaseHolderOnNotice();
  screen.keys = {SCREEN_KEY_ESC};
  EXPECT_EQ(d4top(reader), -1);
  EXPECT_EQ(engine->error_code, e4index_other);
  EXPECT_EQ(Notices(), std::vector<std::string>{"SIEĆ: Oczekiwanie na dostęp do danych."});
  EXPECT_FALSE(screen.noticeVisible);
  EXPECT_TRUE(HolderEnded());
  engine->error_code = 0;
  EXPECT_EQ(WalkForward(reader), SplitAfterK0500Listed());
  ASSERT_EQ(d4close(reader), 0);
}

// A holder that keeps the locks with nothing changed (a printout under the
// whole-table lock) has no change under way: walks go on beside it, while it
// still holds the lock, without a wait shown.
TEST_F(SharedWalkTest, ALockKeptLongWithNothingChangedDoesNotStopAWalk) {
  DbTable* reader = ReaderBeside([](DbTable*) { return true; }, 20000);
  ASSERT_NE(reader, nullptr);
  ReleaseHolderOnNotice();
  std::vector<long> expected;
  for (long r = 1; r <= 200; r++) expected.push_back(r);
  EXPECT_EQ(WalkForward(reader), expected);
  EXPECT_EQ(d4seek(reader, "K1000"), 0);
  EXPECT_EQ(d4recno(reader), 101);
  EXPECT_EQ(engine->error_code, 0);
  EXPECT_EQ(Notices(), std::vector<std::string>{});
  DbIndex* index = (DbIndex*)l4first(&reader->indexes);
  EXPECT_EQ(file4lock_held(&index->file, DB_LOCK_INDEX, 1), 1) << "the walks ended while the lock stayed";
  EXPECT_TRUE(HolderEnded());
  ASSERT_EQ(d4close(reader), 0);
}

// Another handle of this program holds the locks with a split half on the
// disk. This program cannot wait for it (it is here); the walk has it write
// out its changes, as its unlock would, and lists the whole tree: at the
// start of a walk, and when the holder splits a leaf ahead of a walk under
// way. The holder goes on with its lock and its unlock leaves one whole tree.
TEST_F(SharedWalkTest, AWalkBesideAnotherHandleOfThisProgramHoldingAHalfWrittenChangeListsItWhole) {
  DbTable* one = Filled(200);
  ASSERT_NE(one, nullptr);
  DbTable* two = OpenSecond(one);
  ASSERT_NE(two, nullptr);
  d4tag_select(two, d4tag(two, "NAZWA"));
  ASSERT_EQ(d4lock_all(one), 0);
  ASSERT_TRUE(SplitAfterK0500(one));
  ASSERT_TRUE(WriteLeavesOnly(one));
  // The branch on the disk still leads to the old leaf, whose lower keys
  // (K0420 .. K0500, records 43..51) went to the new block.
  EXPECT_EQ(EarlierOnDisk(), 191u);

  EXPECT_EQ(WalkForward(two), SplitAfterK0500Listed());
  EXPECT_EQ(engine->error_code, 0);

  std::vector<long> seen;
  ASSERT_EQ(d4top(two), 0);
  for (int i = 0; i < 5; i++) {
    seen.push_back(d4recno(two));
    ASSERT_EQ(d4skip(two, 1), 0);
  }
  ASSERT_TRUE(SplitAfterK1500(one));
  ASSERT_TRUE(WriteLeavesOnly(one));
  for (int r = 0; r == 0; r = d4skip(two, 1)) seen.push_back(d4recno(two));
  EXPECT_EQ(engine->error_code, 0);
  EXPECT_EQ(seen, BothSplitsListed());
  EXPECT_EQ(Notices(), std::vector<std::string>{});

  ASSERT_EQ(d4unlock(one), 0);
  MdxView disk;
  ASSERT_TRUE(disk.Load(Path("WALK.MDX")));
  ASSERT_EQ(disk.tags.size(), 1u);
  EXPECT_EQ(disk.tags[0].error, "");
  std::vector<long> listed;
  for (const MdxEntry& entry : disk.tags[0].keys) listed.push_back(entry.record);
  EXPECT_EQ(listed, BothSplitsListed());
  ASSERT_EQ(d4close(two), 0);
  ASSERT_EQ(d4close(one), 0);
}

// Another workstation swaps the keys of two records between every two steps
// of an unlocked walk (a fixed seed picks them; each step is a view of its
// own, as a browse's key press). A step that finds the entry it stood on
// gone (its record's key changed) goes on strictly after that entry (before
// it, walking back), never from the record's new place: every key is
// listed, in order, each with the record holding it; a key comes again
// only when it passed meanwhile to a record after the one listed with it
// (equal keys stand in record order).
TEST_F(SharedWalkTest, AWalkBesideSwappedKeysListsEveryKeyInOrderWithItsRecord) {
  DbTable* one = Filled(400);
  ASSERT_NE(one, nullptr);
  DbTable* two = OpenSecond(one);
  ASSERT_NE(two, nullptr);
  d4tag_select(two, d4tag(two, "NAZWA"));
  unsigned seed = 2024;
  auto swap = [&]() {
    seed = seed * 1103515245u + 12345u;
    long a = 1 + (long)((seed >> 8) % 400), b = 1 + (long)((seed >> 20) % 400);
    if (b == a) b = a % 400 + 1;
    if (d4lock_all(one) != 0 || d4go(one, a) != 0) return false;
    std::string key_a = FieldText(one, 1);
    if (d4go(one, b) != 0) return false;
    std::string key_b = FieldText(one, 1);
    f4assign(d4field_j(one, 1), key_a.c_str());
    if (d4write(one, b) != 0 || d4go(one, a) != 0) return false;
    f4assign(d4field_j(one, 1), key_b.c_str());
    return d4write(one, a) == 0 && d4unlock(one) == 0;
  };
  std::set<std::string> all;
  for (int i = 0; i < 400; i++) all.insert("K" + Four(10 * i));
  for (int walk = 0; walk < 6; walk++) {
    SCOPED_TRACE("walk " + std::to_string(walk));
    const bool forward = walk % 2 == 0;
    std::vector<std::pair<std::string, long>> listed;
    for (int r = FirstOrLast(two, forward); r == 0; r = d4skip(two, forward ? 1 : -1)) {
      std::string key((const char*)t4key(d4tag_selected(two)), 5);
      ASSERT_EQ(FieldText(two, 1).substr(0, 5), key) << "record " << d4recno(two);
      listed.emplace_back(key, d4recno(two));
      ASSERT_TRUE(swap());
      opt4new_view(engine);
    }
    ASSERT_EQ(engine->error_code, 0);
    if (!forward) std::reverse(listed.begin(), listed.end());
    std::set<std::string> keys;
    for (size_t i = 0; i < listed.size(); i++) {
      keys.insert(listed[i].first);
      if (i > 0) {
        ASSERT_LT(listed[i - 1], listed[i]) << listed.size() << " entries";
      }
    }
    std::vector<std::string> missing;
    std::set_difference(all.begin(), all.end(), keys.begin(), keys.end(), std::back_inserter(missing));
    EXPECT_EQ(missing, std::vector<std::string>{}) << listed.size() << " entries";
  }
  ASSERT_EQ(d4close(two), 0);
  ASSERT_EQ(d4close(one), 0);
}

// Five records keyed "B" stand in record order. Another workstation gives
// the record an unlocked walk stands on another key (before or after "B");
// the walk's next step, a view of its own, goes on from the entry it stood
// on, strictly after it (before it, walking back): to the neighbour of that
// record among the equal keys, none skipped.
TEST_F(SharedWalkTest, AStepFromAnEntryWhoseKeyChangedElsewhereGoesToItsNeighbourAmongEqualKeys) {
  struct Case {
    long on;
    const char* key;
    int step;
    long lands;
  } cases[] = {{1, "Z", 1, 2}, {3, "A", 1, 4}, {3, "Z", -1, 2}, {5, "A", -1, 4}};
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("record " + std::to_string(c.on) + " to " + c.key + ", step " + std::to_string(c.step));
    name_ = "EQUAL" + std::to_string(round++);
    DbTable* walk = Filled(5, "B");
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(d4flush(walk), 0);
    d4tag_select(walk, d4tag(walk, "NAZWA"));
    ASSERT_EQ(d4top(walk), 0);
    while (d4recno(walk) < c.on) ASSERT_EQ(d4skip(walk, 1), 0);
    pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
      DbTable* t = d4open(engine, name_.c_str());
      bool changed = t != nullptr && d4go(t, c.on) == 0;
      if (changed) f4assign(d4field_j(t, 1), c.key);
      _exit(changed && d4flush(t) == 0 && d4close(t) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_TRUE(AwaitChildEnd(other, &status, "the other workstation's change"));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    opt4new_view(engine);
    EXPECT_EQ(d4skip(walk, c.step), 0);
    EXPECT_EQ(d4recno(walk), c.lands);
    EXPECT_EQ(FieldText(walk, 1).substr(0, 1), "B");
    EXPECT_EQ(engine->error_code, 0);
    ASSERT_EQ(d4close(walk), 0);
  }
}

// A positioning that started again too often for other workstations'
// changes takes the index's lock. Kept by another workstation, the lock is
// waited for as any lock is, with the notice: until it comes (the walk goes
// on under it) or the operator gives up with Esc (the walk ends with an
// error, never short in silence).
TEST_F(SharedWalkTest, AWalkThatStartedAgainTooOftenWaitsForTheIndexLockWithTheNotice) {
  for (bool esc : {true, false}) {
    SCOPED_TRACE(esc ? "Esc" : "the lock comes");
    name_ = esc ? "ESC" : "LOCK";
    screen.shown.clear();
    DbTable* reader = ReaderBeside([](DbTable*) { return true; }, 20000);
    ASSERT_NE(reader, nullptr);
    // The program's setting: five tries a second apart.
    engine->lock_tries = 5;
    DbTag* tag = d4tag(reader, "NAZWA");
    if (esc)
      screen.keys = {SCREEN_KEY_ESC};
    else
      ReleaseHolderOnNotice();
    // The eighth start of one positioning, for another workstation's change.
    tag->walk_restarts = 7;
    tag->shifted = 1;
    int r = t4retry_shifted(tag);
    EXPECT_EQ(Notices(), std::vector<std::string>{"SIEĆ: Oczekiwanie na dostęp do danych."});
    EXPECT_FALSE(screen.noticeVisible);
    if (esc) {
      EXPECT_EQ(r, -1);
      EXPECT_EQ(engine->error_code, e4index_other);
      EXPECT_FALSE(tag->walk_locked);
      engine->error_code = 0;
    } else {
      EXPECT_EQ(r, 0);
      EXPECT_EQ(engine->error_code, 0);
      EXPECT_TRUE(tag->walk_locked);
      EXPECT_EQ(t4walk_unlock(tag), 0);
    }
    EXPECT_TRUE(HolderEnded());
    ASSERT_EQ(d4close(reader), 0);
  }
}

// A dead writer's mark stands while another workstation keeps the index
// lock: the open's mend waits for the lock with the notice, and mends once
// it comes (the mark cleared); Esc refuses the open, naming the table.
TEST_F(SharedWalkTest, AnOpenThatMustMendWaitsForTheIndexLockOrRefusesNamingTheTable) {
  for (bool esc : {true, false}) {
    SCOPED_TRACE(esc ? "Esc" : "the lock comes");
    name_ = esc ? "ESC" : "LOCK";
    screen.shown.clear();
    DbTable* made = Filled(200);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(d4close(made), 0);
    StartHolder([](DbTable*) { return true; }, 20000);
    ASSERT_FALSE(HasFatalFailure());
    // Slot 5's byte set, its lock free: a writer that died in its change.
    std::string marks = ReadFile(Path(name_ + ".MRK"));
    marks.resize(std::max<size_t>(marks.size(), 6), '\0');
    marks[5] = 1;
    WriteFile(Path(name_ + ".MRK"), marks);
    engine->lock_tries = 5;
    if (esc)
      screen.keys = {SCREEN_KEY_ESC};
    else
      ReleaseHolderOnNotice();
    DbTable* t = d4open(engine, name_.c_str());
    EXPECT_EQ(Notices(), std::vector<std::string>{"SIEĆ: Oczekiwanie na dostęp do danych."});
    EXPECT_FALSE(screen.noticeVisible);
    if (esc) {
      EXPECT_EQ(t, nullptr);
      EXPECT_EQ(engine->error_code, e4lock);
      EXPECT_TRUE(CriticalShown(name_ + ".DBF"));
      EXPECT_EQ(ReadFile(Path(name_ + ".MRK"))[5], 1) << "the mark stays for the next workstation";
      engine->error_code = 0;
    } else {
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(engine->error_code, 0);
      EXPECT_EQ(ReadFile(Path(name_ + ".MRK"))[5], 0) << "the dead mark cleared";
      ASSERT_EQ(d4close(t), 0);
    }
    EXPECT_TRUE(HolderEnded());
  }
}

// A dead writer's mark in a slot before that of a live workstation in its
// change: the open finds it (and waits for the live one's lock to mend it),
// never taking the live mark for the only one.
TEST_F(SharedWalkTest, ADeadMarkBeforeALiveWritersMarkIsMendedAtTheOpen) {
  DbTable* made = Filled(200);
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(d4close(made), 0);
  // Another process takes slot 0 and the holder slot 1, its byte set by its
  // change; then the first one ends.
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    close(ready[0]);
    close(go[1]);
    DbTable* t = d4open(engine, name_.c_str());
    char byte = 0;
    bool done = t != nullptr && t->mark_slot == 0 && write(ready[1], "x", 1) == 1 && read(go[0], &byte, 1) >= 0;
    _exit(done ? 0 : 1);
  }
  close(ready[1]);
  close(go[0]);
  char byte = 0;
  ASSERT_TRUE(AwaitReadable(first, ready[0], "the first process to take slot 0"));
  ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the first process took slot 0";
  close(ready[0]);
  StartHolder([this](DbTable* t) { return SplitAfterK0500(t); }, 20000);
  ASSERT_FALSE(HasFatalFailure());
  // A byte, not the close: the holder holds the pipe's end too.
  ASSERT_EQ(write(go[1], "x", 1), 1);
  close(go[1]);
  int status = 0;
  ASSERT_TRUE(AwaitChildEnd(first, &status, "the first process to close once let go"));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string marks = ReadFile(Path("WALK.MRK"));
  ASSERT_GE(marks.size(), 2u);
  ASSERT_EQ(marks[1], 1) << "the holder's change under way";
  // Slot 0's byte set, its lock free: a writer that died in its change.
  marks[0] = 1;
  WriteFile(Path("WALK.MRK"), marks);
  ReleaseHolderOnNotice();
  DbTable* t = d4open(engine, name_.c_str());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Notices(), std::vector<std::string>{"SIEĆ: Oczekiwanie na dostęp do danych."});
  EXPECT_EQ(ReadFile(Path("WALK.MRK")).substr(0, 2), std::string(2, '\0')) << "both marks cleared";
  EXPECT_TRUE(HolderEnded());
  d4tag_select(t, d4tag(t, "NAZWA"));
  EXPECT_EQ(WalkForward(t), SplitAfterK0500Listed());
  ASSERT_EQ(d4close(t), 0);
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

