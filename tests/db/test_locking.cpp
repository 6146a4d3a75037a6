// Byte-range locks between workstations: two open file descriptions of one
// table in this process, and two processes appending at once.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/index_verify.h"
#include "env/code_pages.h"
#include "platform/files.h"
#include "tests/db/db_test_support.h"
#include "tests/support/child_waits.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/lock_wait_signal.h"

namespace {

const std::vector<DbfFieldDef> kFields = {{"NAME", 'C', 8, 0}};

class DbLockTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    DbTable* t = MakeTable("SHARED", kFields, 10);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(d4close(t), 0);
    one = d4open(engine, "SHARED");
    two = d4open(engine, "SHARED");
    ASSERT_TRUE(one && two);
    ASSERT_EQ(PlatFileOpen(Path("SHARED.DBF").c_str(), PLAT_READ_WRITE, PLAT_OPEN_EXISTING, &probe), PLAT_OK);
  }
  void TearDown() override {
    PlatFileClose(probe);
    DbTest::TearDown();
  }
  // Whether a third workstation finds the byte at `offset` locked.
  bool Held(unsigned long offset, unsigned long length = 1) {
    if (PlatFileLock(probe, offset, length, true) == PLAT_LOCKED) return true;
    PlatFileUnlock(probe, offset, length);
    return false;
  }
  // Each road that locks record 7 of `two`, its table whole or its append
  // byte: all of them meet what HoldSevenAndAppend holds.
  struct Road {
    const char* name;
    std::function<int()> lock;
  };
  std::vector<Road> LockRoads() {
    static const long wanted[] = {3, 7};
    return {
        {"d4lock", [this] { return d4lock(two, 7); }},
        {"set_lock", [this] { return set_lock(two, 7); }},
        {"d4lock_group", [this] { return d4lock_group(two, wanted, 2); }},
        {"d4lock_all", [this] { return d4lock_all(two); }},
        {"d4lock_append", [this] { return d4lock_append(two); }},
    };
  }
  // Another workstation's hold of record 7 and the append byte, on a table
  // of its own opening.
  bool HoldSevenAndAppend() {
    DbTable* held = d4open(engine, "SHARED");
    return held && d4lock_append(held) == 0 && d4lock(held, 7) == 0;
  }
  DbTable* one = nullptr;
  DbTable* two = nullptr;
  PlatFile probe = PLAT_NO_FILE;
};

TEST_F(DbLockTest, RecordLockSitsBelowTheLockByte) {
  ASSERT_EQ(d4lock(one, 1), 0);
  EXPECT_TRUE(Held(0xEFFFFFFDul));
  EXPECT_FALSE(Held(0xEFFFFFFEul));   // only while the lock is being taken
  EXPECT_FALSE(Held(0xEFFFFFFCul));
  engine->lock_tries = 1;
  EXPECT_EQ(d4lock(two, 1), r4locked);
  EXPECT_EQ(d4lock(two, 2), 0);
  EXPECT_EQ(d4lock_test(one, 1), 1);
  EXPECT_EQ(d4lock_test(two, 1), 0);
  EXPECT_EQ(engine->error_code, 0);
}

// A whole lock for a scope takes the table and lets it go at the end, or
// early by Release; a lock its caller held already stays with the caller.
TEST_F(DbLockTest, AWholeLockForAScopeLeavesTheCallersLockToItsOwner) {
  engine->lock_tries = 1;
  auto heldByOne = [&] {
    int rc = d4lock_all(two);
    if (rc == 0) d4unlock(two);
    return rc == r4locked;
  };
  {
    DbWholeLock scope(one);
    EXPECT_TRUE(scope.Held());
    EXPECT_EQ(scope.Result(), 0);
    EXPECT_TRUE(heldByOne());
  }
  EXPECT_FALSE(heldByOne());
  {
    DbWholeLock scope(one);
    scope.Release();
    EXPECT_FALSE(heldByOne());
  }
  ASSERT_EQ(set_lock(one, -1), 0);
  {
    DbWholeLock scope(one);
    EXPECT_TRUE(scope.Held());
    scope.Release();
    EXPECT_TRUE(heldByOne());
  }
  EXPECT_TRUE(heldByOne());
  d4unlock(one);
  EXPECT_FALSE(heldByOne());
}

TEST_F(DbLockTest, LockingAnotherRecordReleasesTheFirst) {
  ASSERT_EQ(d4lock(one, 3), 0);
  ASSERT_EQ(d4lock(one, 5), 0);
  EXPECT_FALSE(Held(db_lock_record_offset(3)));
  EXPECT_TRUE(Held(db_lock_record_offset(5)));
  EXPECT_EQ(one->lock_count, 1);
}

TEST_F(DbLockTest, RefusedLockIsTriedLockTriesTimesOneSecondApart) {
  ASSERT_EQ(d4lock(one, 7), 0);
  struct Case {
    int tries, waits;
  };
  for (Case c : {Case{5, 4}, Case{1, 0}, Case{0, 0}}) {
    engine->lock_tries = c.tries;
    screen.waitedMs = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(d4lock(two, 7), r4locked) << c.tries;
    EXPECT_EQ(screen.waitedMs, c.waits * 1000) << c.tries;
    // Seconds of real time, though the display's waits here take none.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(c.waits)) << c.tries;
  }
  EXPECT_TRUE(screen.shown.empty());
  EXPECT_EQ(engine->error_code, 0);
}

// The wait for another workstation lasts in real time whatever the display's
// clock: the notice comes after a second of it, and only then are keys read
// (any but Esc passed over, Esc giving up), whatever lock_tries says.
TEST_F(DbLockTest, SetLockShowsTheNoticeAfterASecondAndStopsOnEsc) {
  for (int tries : {-1, 1, 5}) {
    engine->lock_tries = tries;
    EXPECT_EQ(set_lock(two, 7), 0);
    EXPECT_EQ(screen.noticeCount, 0);
    ASSERT_EQ(d4unlock(two), 0);

    ASSERT_EQ(d4lock(one, 7), 0);
    screen.keys = {'x', SCREEN_KEY_ESC};
    screen.noticeCount = 0;
    screen.shown.clear();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(set_lock(two, 7), r4locked) << tries;
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << tries;
    ASSERT_EQ(screen.noticeCount, 1) << tries;
    EXPECT_EQ(screen.shown[0].title, Utf8ToMazText("SIEĆ"));
    EXPECT_EQ(screen.shown[0].text, Utf8ToMazText("Oczekiwanie na dostęp do danych."));
    EXPECT_FALSE(screen.noticeVisible);
    EXPECT_TRUE(screen.keys.empty()) << tries;
    EXPECT_EQ(two->lock_count, 0);
    ASSERT_EQ(d4unlock(one), 0);
    screen.noticeCount = 0;
  }
  EXPECT_EQ(engine->error_code, 0);
}

// Another workstation holding a record for a moment: every lock road waits
// for it in real time (the display's waits here take none) and takes it
// once it is let go, with no notice and no key read; a road that gives up
// never comes of a count of tries.
TEST_F(DbLockTest, ALockHeldForAMomentIsWaitedForInRealTime) {
  ASSERT_EQ(d4close(one), 0);
  one = nullptr;
  for (const Road& road : LockRoads()) {
    engine->lock_tries = -1;
    screen.keys = {SCREEN_KEY_ESC};
    pid_t other = StartHoldingWorkstation(
        [&] {
          d4close_all(&env->engine);
          return HoldSevenAndAppend();
        },
        [] { return true; });
    ASSERT_GT(other, 0) << road.name;
    EXPECT_EQ(road.lock(), 0) << road.name;
    EXPECT_TRUE(HoldingWorkstationDone(other)) << road.name;
    EXPECT_EQ(screen.noticeCount, 0) << road.name;
    EXPECT_EQ(screen.keys.size(), 1u) << road.name;
    ASSERT_EQ(d4unlock(two), 0);
  }
  EXPECT_EQ(engine->error_code, 0);
}

// Held on another workstation for as long as it takes: every lock road
// waits, pausing between its tries, until its operator gives up at the
// notice; the refusal then names the file that was waited for.
TEST_F(DbLockTest, AWaitForEverEndsOnlyWhenTheOperatorGivesUpAndNamesItsFile) {
  ASSERT_EQ(d4close(one), 0);
  one = nullptr;
  HeldElsewhere other(env, [this] { return HoldSevenAndAppend(); });
  ASSERT_TRUE(other.Held());
  for (const Road& road : LockRoads()) {
    engine->lock_tries = -1;
    e4refused_clear(engine);
    screen.keys = {SCREEN_KEY_ESC};
    screen.noticeCount = 0;
    screen.waits = 0;
    screen.waitedMs = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(road.lock(), r4locked) << road.name;
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::seconds(1)) << road.name;
    // It pauses before each try, past its first few 20 ms or more: counted,
    // not timed, so a busy machine only makes the pauses fewer.
    EXPECT_GT(screen.waits, 0) << road.name;
    EXPECT_LE(screen.waits, 6 + screen.waitedMs / 20) << road.name;
    EXPECT_EQ(screen.noticeCount, 1) << road.name;
    EXPECT_TRUE(screen.keys.empty()) << road.name;
    EXPECT_EQ(engine->refused_cause, PLAT_CAUSE_HELD) << road.name;
    EXPECT_STREQ(engine->refused_file, "SHARED.DBF") << road.name;
    EXPECT_EQ(two->lock_count, 0) << road.name;
    EXPECT_EQ(two->append_locked, 0) << road.name;
    EXPECT_EQ(two->file_locked, 0) << road.name;
  }
  EXPECT_EQ(engine->error_code, 0);
}

// The operator of a wait presses Esc at this moment: the wait's key reads
// find it from then on.
std::chrono::steady_clock::time_point escPressedAt;
int EscPressedFrom() { return std::chrono::steady_clock::now() >= escPressedAt ? SCREEN_KEY_ESC : 0; }

// However long a wait has lasted, it tries again every few milliseconds: a
// record another workstation held for 3 s is taken soon after the other
// lets it go, and an Esc pressed at the notice 2.2 s into the wait ends it
// soon after, not at a try a second or more later.
TEST_F(DbLockTest, ALongWaitMeetsTheLetGoAndTheEscSoonAfterTheyCome) {
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  constexpr milliseconds SOON(500);
  ASSERT_EQ(d4close(one), 0);
  one = nullptr;
  engine->lock_tries = -1;
  {
    SCOPED_TRACE("let go after 3 s");
    int letGo[2];
    ASSERT_EQ(pipe(letGo), 0);
    DbTable* held = nullptr;
    pid_t other = StartHoldingWorkstation(
        [&] {
          d4close_all(&env->engine);
          held = d4open(engine, "SHARED");
          return held && d4lock(held, 7) == 0;
        },
        // From this process's first pause on: held 3 s, let go, the moment
        // of the let-go sent (a monotonic clock both processes share).
        [&] {
          std::this_thread::sleep_for(std::chrono::seconds(3));
          if (d4unlock(held) != 0) return false;
          const int64_t at = steady_clock::now().time_since_epoch().count();
          return write(letGo[1], &at, sizeof at) == sizeof at;
        });
    close(letGo[1]);
    ASSERT_GT(other, 0);
    EXPECT_EQ(set_lock(two, 7), 0);
    const auto taken = steady_clock::now();
    int64_t at = 0;
    const bool sent = AwaitReadable(other, letGo[0], "the other workstation to let go") &&
                      read(letGo[0], &at, sizeof at) == sizeof at;
    close(letGo[0]);
    EXPECT_TRUE(HoldingWorkstationDone(other));
    ASSERT_TRUE(sent);
    const auto letGoAt = steady_clock::time_point(steady_clock::duration(at));
    EXPECT_LT(taken - letGoAt, SOON) << "taken " << (taken - letGoAt) / milliseconds(1) << " ms after the let-go";
    EXPECT_EQ(screen.noticeCount, 1);
    ASSERT_EQ(d4unlock(two), 0);
  }
  {
    SCOPED_TRACE("Esc at 2.2 s");
    HeldElsewhere other(env, [this] { return HoldSevenAndAppend(); });
    ASSERT_TRUE(other.Held());
    ScreenHook pressing = *ScreenHookGet();
    pressing.readKey = EscPressedFrom;
    const ScreenHook* saved = ScreenHookGet();
    ScreenHookSet(&pressing);
    escPressedAt = steady_clock::now() + milliseconds(2200);
    EXPECT_EQ(set_lock(two, 7), r4locked);
    const auto gaveUp = steady_clock::now();
    ScreenHookSet(saved);
    EXPECT_GE(gaveUp, escPressedAt);
    EXPECT_LT(gaveUp - escPressedAt, SOON) << "given up " << (gaveUp - escPressedAt) / milliseconds(1)
                                           << " ms after the Esc";
    EXPECT_EQ(two->lock_count, 0);
  }
  EXPECT_EQ(engine->error_code, 0);
}

TEST_F(DbLockTest, AppendLockAndWholeTableLockExcludeEachOther) {
  engine->lock_tries = 1;
  ASSERT_EQ(d4lock_append(one), 0);
  EXPECT_TRUE(Held(0xEFFFFFFFul));
  EXPECT_EQ(d4lock_append(two), r4locked);
  EXPECT_EQ(d4lock_file(two), r4locked);
  ASSERT_EQ(d4unlock(one), 0);
  ASSERT_EQ(d4lock_file(two), 0);
  EXPECT_TRUE(Held(0x40000000ul));
  EXPECT_TRUE(Held(0xEFFFFFFDul));
  EXPECT_EQ(d4lock(one, 4), r4locked);
  EXPECT_EQ(d4lock_test(two, 4), 1);
  EXPECT_EQ(d4lock_test_append(two), 1);
}

TEST_F(DbLockTest, GroupLockCountsRoundsWithTheCallersSetting) {
  ASSERT_EQ(d4lock(one, 6), 0);
  engine->lock_tries = 3;
  const long wanted[] = {2, 4, 6};
  screen.waitedMs = 0;
  EXPECT_EQ(d4lock_group(two, wanted, 3), r4locked);
  EXPECT_EQ(screen.waitedMs, 2 * 1000);    // three rounds, a second apart
  EXPECT_EQ(engine->lock_tries, 3);
  EXPECT_EQ(two->lock_count, 0);
  EXPECT_FALSE(Held(db_lock_record_offset(2)));
  EXPECT_FALSE(Held(0xEFFFFFFEul));
  ASSERT_EQ(d4unlock(one), 0);
  ASSERT_EQ(d4lock_group(two, wanted, 3), 0);
  for (long n : wanted) EXPECT_TRUE(Held(db_lock_record_offset(n)));
  EXPECT_EQ(d4lock_test(two, 4), 1);
  ASSERT_EQ(d4unlock(two), 0);
  for (long n : wanted) EXPECT_FALSE(Held(db_lock_record_offset(n)));
}

TEST_F(DbLockTest, IndexLockCountsRoundsWithTheCallersSetting) {
  WriteFile(Path("SHARED.MDX"), "");
  DbIndex index{};
  ASSERT_EQ(file4open(&index.file, engine, "SHARED.MDX", 1), 0);
  index.table = one;
  index.engine = engine;
  l4add(&one->indexes, &index);
  PlatFile other = PLAT_NO_FILE;
  ASSERT_EQ(PlatFileOpen(Path("SHARED.MDX").c_str(), PLAT_READ_WRITE, PLAT_OPEN_EXISTING, &other), PLAT_OK);
  ASSERT_EQ(PlatFileLock(other, DB_LOCK_INDEX, 1, true), PLAT_OK);
  EXPECT_EQ(d4lock_test_index(one), 0);
  engine->lock_tries = 2;
  screen.waitedMs = 0;
  EXPECT_EQ(d4lock_index(one), r4locked);
  EXPECT_EQ(screen.waitedMs, 1 * 1000);    // two rounds, a second apart
  EXPECT_EQ(engine->lock_tries, 2);
  EXPECT_EQ(index.locked, 0);
  PlatFileClose(other);
  l4remove(&one->indexes, &index);
  file4close(&index.file);
}

TEST_F(DbLockTest, UnlockReleasesEverythingEvenWhenTheWriteFails) {
  ASSERT_EQ(d4lock_append(one), 0);
  ASSERT_EQ(d4go(one, 2), 0);
  ASSERT_EQ(d4lock(one, 2), 0);
  ASSERT_EQ(d4lock_append(one), 0);
  f4assign(d4field(one, "NAME"), "pending");
  engine->error_code = e4write;     // an earlier failure: the record cannot be written now
  EXPECT_EQ(d4unlock(one), -1);
  EXPECT_FALSE(Held(0xEFFFFFFFul));
  e4set_code(engine, 0);
  EXPECT_EQ(d4lock_append(two), 0);
}

TEST_F(DbLockTest, ExclusiveTableShutsOthersOutAndLocksWithoutAsking) {
  ASSERT_EQ(d4lock(one, 1), 0);
  engine->exclusive = 1;
  EXPECT_EQ(d4open(engine, "SHARED"), nullptr);    // another workstation holds a lock in it
  e4set_code(engine, 0);
  d4close(one);
  d4close(two);
  DbTable* t = d4open(engine, "SHARED");
  engine->exclusive = 0;
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(d4lock_test(t, 9), 1);
  EXPECT_EQ(d4lock_test_file(t), 1);
  EXPECT_EQ(d4lock_test_append(t), 1);
  EXPECT_EQ(d4lock_test_index(t), 1);
  ASSERT_EQ(d4lock(t, 9), 0);
  ASSERT_EQ(d4lock_file(t), 0);
  ASSERT_EQ(d4unlock(t), 0);
  // Every byte of the protocol stays denied to other workstations until it closes.
  EXPECT_TRUE(Held(db_lock_record_offset(9)));
  EXPECT_TRUE(Held(0xEFFFFFFFul));
  d4close(t);
  EXPECT_FALSE(Held(0xEFFFFFFFul));
}

TEST_F(DbLockTest, AppendsFromTwoWorkstationsTakeSuccessiveNumbers) {
  ASSERT_EQ(d4append_start(one, 0), 0);
  f4assign(d4field(one, "NAME"), "one");
  ASSERT_EQ(d4append(one), 0);
  ASSERT_EQ(d4append_start(two, 0), 0);
  f4assign(d4field(two, "NAME"), "two");
  ASSERT_EQ(d4append(two), 0);
  EXPECT_EQ(d4recno(one), 11);
  EXPECT_EQ(d4recno(two), 12);
  EXPECT_EQ(d4reccount(one), 12);
  ASSERT_EQ(d4go(one, 12), 0);
  EXPECT_EQ(FieldText(one, 1), "two     ");
}

int calls_before = 0, calls_after = 0, after_argument = -1;
int refuse(int) { return calls_before++, 1; }
int accept(int) { return calls_before++, 0; }
int note(int appended) { return calls_after++, after_argument = appended, 0; }

TEST_F(DbLockTest, LockAndAppendRunsItsStepsAndUnlocks) {
  calls_before = calls_after = 0;
  EXPECT_EQ(lock_and_append(one, refuse, note), -1);
  EXPECT_EQ(after_argument, 0);
  EXPECT_EQ(d4reccount(one), 10);
  EXPECT_FALSE(Held(0x40000000ul));
  f4assign(d4field(one, "NAME"), "added");
  EXPECT_EQ(lock_and_append(one, accept, note), 0);
  EXPECT_EQ(after_argument, 1);
  EXPECT_EQ(calls_before, 2);
  EXPECT_EQ(calls_after, 2);
  EXPECT_EQ(d4reccount(two), 11);
  EXPECT_FALSE(Held(0x40000000ul));
  EXPECT_FALSE(Held(db_lock_record_offset(11)));
  // A refused table lock runs no step.
  engine->lock_tries = 1;
  ASSERT_EQ(d4lock(two, 1), 0);
  screen.keys = {SCREEN_KEY_ESC};
  EXPECT_EQ(lock_and_append(one, accept, note), r4locked);
  EXPECT_EQ(calls_before, 2);
}

TEST_F(DbLockTest, AppendLeavesTheRecordItStartedFromAsItWas) {
  ASSERT_EQ(d4go(one, 3), 0);
  const std::string stored = FieldText(one, 1);
  f4assign(d4field(one, "NAME"), "new");
  ASSERT_EQ(lock_and_append(one, nullptr, nullptr), 0);
  EXPECT_EQ(d4recno(one), 11);
  ASSERT_EQ(d4go(two, 3), 0);
  EXPECT_EQ(FieldText(two, 1), stored);
  ASSERT_EQ(d4go(two, 11), 0);
  EXPECT_EQ(FieldText(two, 1), "new     ");
}

TEST_F(DbLockTest, WriteAndUnlockAndGoAndLock) {
  ASSERT_EQ(go_and_lock(one, 3), 0);
  EXPECT_TRUE(Held(db_lock_record_offset(3)));
  f4assign(d4field(one, "NAME"), "written");
  ASSERT_EQ(write_and_unlock(one), 0);
  EXPECT_FALSE(Held(db_lock_record_offset(3)));
  ASSERT_EQ(d4go(two, 3), 0);
  EXPECT_EQ(FieldText(two, 1), "written ");
}

// Under the whole-table lock nobody else can change a record, so a scan
// reads each block once; a record lock alone still reads the disk.
TEST_F(DbLockTest, LockedRecordsComeFromDiskOnlyOutsideAWholeTableLock) {
  if (!engine->cache.started) GTEST_SKIP() << "counts the block cache's reads";
  DbTable* big = MakeTable("BIG", kFields, 400);
  ASSERT_NE(big, nullptr);
  ASSERT_EQ(d4lock_file(big), 0);
  unsigned long before = engine->cache.disk_reads;
  int seen = 0;
  for (int r = d4top(big); r == 0; r = d4skip(big, 1)) seen++;
  EXPECT_EQ(seen, 400);
  long blocks = (d4record_position(big, 401) + engine->block_size - 1) / engine->block_size;
  // Each block once, and the end again for the step past the last record.
  EXPECT_LE((long)(engine->cache.disk_reads - before), blocks + 2);
  ASSERT_EQ(d4unlock(big), 0);

  ASSERT_EQ(d4go(one, 3), 0);                 // its block is cached now
  ASSERT_EQ(d4go(two, 3), 0);
  f4assign(d4field(two, "NAME"), "other");
  ASSERT_EQ(d4unlock(two), 0);
  ASSERT_EQ(d4lock(one, 3), 0);
  ASSERT_EQ(d4go(one, 3), 0);
  EXPECT_EQ(FieldText(one, 1), "other   ");
}

// The end block of a shared file grows through another description: the
// first reads the new record and appends after it without covering it.
TEST_F(DbLockTest, RecordsAppendedThroughAnotherDescriptionAreSeenAndKept) {
  ASSERT_EQ(d4go(one, 10), 0);
  ASSERT_EQ(d4append_start(two, 0), 0);
  f4assign(d4field(two, "NAME"), "eleven");
  ASSERT_EQ(d4append(two), 0);
  ASSERT_EQ(d4unlock(two), 0);
  ASSERT_EQ(d4go(one, 11), 0);
  EXPECT_EQ(FieldText(one, 1), "eleven  ");
  ASSERT_EQ(d4append_start(one, 0), 0);
  f4assign(d4field(one, "NAME"), "twelve");
  ASSERT_EQ(d4append(one), 0);
  ASSERT_EQ(d4unlock(one), 0);
  std::string f = ReadFile(Path("SHARED.DBF"));
  size_t header = Le16(f, 8), width = d4record_width(one);
  EXPECT_EQ(f.substr(header + 10 * width, width), " eleven  ");
  EXPECT_EQ(f.substr(header + 11 * width, width + 1), " twelve  \x1A");
  EXPECT_EQ(Le32(f, 4), 12u);
}

// Two processes append through the append protocol at the same time; the
// fixed clock makes every retry wait immediate.
TEST_F(DbLockTest, TwoProcessesAppendWithoutLosingOrDoublingRecords) {
  d4close(one);
  d4close(two);
  const int per_process = 5000;
  pid_t children[2];
  for (int c = 0; c < 2; c++) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      int code = 1;
      try {
        engine->lock_tries = -1;
        DbTable* t = d4open(engine, "SHARED");
        int appended = 0;
        for (int i = 0; t != nullptr && i < per_process; i++) {
          if (d4append_start(t, 0) != 0) break;
          f4assign(d4field(t, "NAME"), (std::to_string(c) + ":" + std::to_string(i)).c_str());
          if (d4append(t) != 0) break;
          appended++;
        }
        if (t != nullptr && d4close(t) == 0 && appended == per_process) code = 0;
      } catch (...) {
        code = 2;
      }
      _exit(code);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_TRUE(AwaitChildEnd(child, &status, "a process to end its appends"));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  DbTable* t = d4open(engine, "SHARED");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(d4reccount(t), 10 + 2 * per_process);
  std::set<std::string> seen;
  int rows = 0;
  for (int r = d4go(t, 11); r == 0; r = d4skip(t, 1), rows++) seen.insert(FieldText(t, 1));
  EXPECT_EQ(rows, 2 * per_process);
  EXPECT_EQ(seen.size(), (size_t)(2 * per_process));
  std::string f = ReadFile(Path("SHARED.DBF"));
  EXPECT_EQ(f.size(), Le16(f, 8) + (10 + 2 * per_process) * d4record_width(t) + 1);
}

}  // namespace

namespace {

// A workstation keeps what it has cached of an index from its unlock to its
// next lock (one header read tells it nobody wrote meanwhile); another
// workstation's changes in between are seen, also after as many of them as
// bring each tag's one-byte counter round to where it was.
TEST_F(DbTest, AKeptIndexIsReadAgainAfterAnotherWorkstationsChanges) {
  DbfFieldDef fields[] = {{"NAME", 'C', 8, 0}, {nullptr, 0, 0, 0}};
  DbfTagDef tags[] = {{"NAME", "NAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
  DbTable* one = d4create(engine, "KEPT", fields, tags);
  ASSERT_NE(one, nullptr);
  auto append = [](DbTable* t, const char* name) {
    ASSERT_EQ(d4append_start(t, 0), 0);
    d4blank(t);
    f4assign(d4field(t, "NAME"), name);
    ASSERT_EQ(d4append(t), 0);
    ASSERT_EQ(d4unlock(t), 0);
  };
  append(one, "A1");
  DbIndex* index = (DbIndex*)l4first(&one->indexes);
  unsigned long reads = index->file.disk_reads;
  append(one, "A2");
  if (index->file.cached) {
    EXPECT_LE(index->file.disk_reads - reads, 1u) << "only the header";
  }

  DbTable* two = d4open(engine, "KEPT");
  ASSERT_NE(two, nullptr);
  d4alias_set(two, (char*)std::string("TWO").data());
  // Each change raises the tag's counter twice: 128 of them bring it round.
  for (int i = 0; i < 128; i++) {
    ASSERT_EQ(d4go(two, 1), 0);
    f4assign(d4field(two, "NAME"), i % 2 ? "B1" : "B0");
    ASSERT_EQ(d4unlock(two), 0);
  }
  append(one, "A3");
  char report[300];
  EXPECT_EQ(d4verify(one, report, sizeof report), 0) << report;
  d4tag_select(one, d4tag(one, "NAME"));
  EXPECT_EQ(d4seek(one, "B1"), 0);
  EXPECT_EQ(d4recno(one), 1);
  EXPECT_NE(d4seek(one, "A1"), 0);
  ASSERT_EQ(d4close(two), 0);
  ASSERT_EQ(d4close(one), 0);
}

}  // namespace
