// A record put back as it was after a refused change: its bytes on disk,
// its lock, and another workstation holding it.
#include <cerrno>

#include "platform/files.h"
#include "tests/db/db_test_support.h"
#include "tests/support/held_elsewhere.h"

namespace {

const std::vector<DbfFieldDef> kPutBackFields = {{"NAME", 'C', 8, 0}, {"QTY", 'N', 6, 2}};
// Record 2 changed: renamed, given another quantity and deleted.
const std::string kChanged = std::string("*CHANGED ") + " -7.25";

class PutBackTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (HasFatalFailure()) return;
    table = MakeTable("KEPT", kPutBackFields, 3);
    ASSERT_NE(table, nullptr);
    engine->lock_tries = 1;
    ASSERT_EQ(d4lock(table, 2), 0);
    ASSERT_EQ(d4go(table, 2), 0);
    f4assign_double(d4field_j(table, 2), 1.5);
    ASSERT_EQ(d4write(table, 2), 0);
    ASSERT_EQ(d4flush(table), 0);
    image = db_record_image(table);
    first = Stored(1);
    third = Stored(3);
  }
  void TearDown() override {
    PlatSetWriteFailure(0, nullptr);
    PlatWatchSyncs(nullptr);
    DbTest::TearDown();
  }
  // Record `n` as the file holds it.
  std::string Stored(unsigned n) {
    PlainDbf plain(ReadFile(Path("KEPT.DBF")));
    return plain.bytes.substr(plain.header_length + (n - 1) * plain.record_width, plain.record_width);
  }
  // Record 2 renamed and deleted, stored: what the put-back takes back.
  void Change() {
    ASSERT_EQ(d4go(table, 2), 0);
    f4assign(d4field_j(table, 1), "CHANGED");
    f4assign_double(d4field_j(table, 2), -7.25);
    d4delete(table);
    ASSERT_EQ(d4write(table, 2), 0);
    ASSERT_EQ(d4flush(table), 0);
    ASSERT_EQ(Stored(2), kChanged);
  }
  std::string Holding(bool held) { return held ? "held" : "not held"; }

  DbTable* table = nullptr;
  std::string image, first, third;
};

TEST_F(PutBackTest, TheImageIsTheRecordWithItsDeletionMark) {
  EXPECT_EQ(image, std::string(" R2      ") + "  1.50");
  EXPECT_EQ(image, Stored(2));
}

// Every byte back, the mark with them, and the neighbours untouched; a
// record the caller holds stays held, one it did not is let go.
TEST_F(PutBackTest, APutBackRestoresEveryByte) {
  for (bool held : {true, false}) {
    Change();
    if (!held) {
      ASSERT_EQ(d4unlock(table), 0);
    }
    EXPECT_EQ(db_put_back(table, 2, image), 0) << Holding(held);
    EXPECT_EQ(std::string(d4record(table), d4record_width(table)), image) << Holding(held);
    EXPECT_EQ(d4lock_test(table, 2), held ? 1 : 0) << Holding(held);
    ASSERT_EQ(d4flush(table), 0);
    EXPECT_EQ(Stored(2), image) << Holding(held);
    EXPECT_FALSE(d4deleted(table)) << Holding(held);
    EXPECT_EQ(Stored(1), first) << Holding(held);
    EXPECT_EQ(Stored(3), third) << Holding(held);
    EXPECT_EQ(engine->error_code, 0) << Holding(held);
    ASSERT_EQ(d4lock(table, 2), 0);
  }
}

// A record that holds its image already is not written: a disk refusing
// every write does not stop it.
TEST_F(PutBackTest, ARecordAsItWasIsNotWrittenAgain) {
  for (bool held : {true, false}) {
    if (!held) {
      ASSERT_EQ(d4unlock(table), 0);
    }
    PlatSetWriteFailure(ENOSPC, "/KEPT.DBF");
    EXPECT_EQ(db_put_back(table, 2, image), 0) << Holding(held);
    PlatSetWriteFailure(0, nullptr);
    EXPECT_EQ(engine->error_code, 0) << Holding(held);
    EXPECT_EQ(d4lock_test(table, 2), held ? 1 : 0) << Holding(held);
    EXPECT_EQ(Stored(2), image) << Holding(held);
  }
}

// A record the caller does not hold reaches the disk before its lock goes:
// the put-back syncs the table once, and a refused sync fails it. One the
// caller holds is left to the caller's own flush: nothing synced.
TEST_F(PutBackTest, ARecordNotHeldIsSyncedBeforeItsLockGoes) {
  struct Case {
    bool held;
    int refused;   // errno of the table's syncs, 0 none
    int result;
    long syncs;
  } cases[] = {
      {false, 0, 0, 1},
      {false, EIO, -1, 1},
      {true, 0, 0, 0},
      {true, EIO, 0, 0},
  };
  for (const Case& c : cases) {
    std::string name = Holding(c.held) + (c.refused ? ", sync refused" : "");
    ASSERT_EQ(d4lock(table, 2), 0);
    Change();
    if (!c.held) {
      ASSERT_EQ(d4unlock(table), 0);
    }
    PlatSyncWatch watch;
    watch.pattern = "/KEPT.DBF";
    watch.errnoValue = c.refused;
    PlatWatchSyncs(&watch);
    EXPECT_EQ(db_put_back(table, 2, image), c.result) << name;
    PlatWatchSyncs(nullptr);
    EXPECT_EQ(watch.syncs, c.syncs) << name;
    EXPECT_EQ(d4lock_test(table, 2), c.held ? 1 : 0) << name;
    engine->error_code = 0;
    ASSERT_EQ(d4flush(table), 0) << name;
    EXPECT_EQ(Stored(2), image) << name;
  }
}

// A refused write, or a lock refused by an engine stopped at an error it
// told, fails and writes nothing; a lock taken for the put-back goes.
TEST_F(PutBackTest, ARefusalFailsWritingNothing) {
  for (bool full : {true, false}) {
    for (bool held : {true, false}) {
      std::string name = (full ? "full disk, " : "engine stopped, ") + Holding(held);
      ASSERT_EQ(d4lock(table, 2), 0);
      Change();
      if (!held) {
        ASSERT_EQ(d4unlock(table), 0);
      }
      if (full)
        PlatSetWriteFailure(ENOSPC, "/KEPT.DBF");
      else
        engine->error_code = e4write;
      EXPECT_EQ(db_put_back(table, 2, image), -1) << name;
      PlatSetWriteFailure(0, nullptr);
      EXPECT_LT(engine->error_code, 0) << name;
      engine->error_code = 0;
      EXPECT_EQ(d4lock_test(table, 2), held ? 1 : 0) << name;
      d4changed(table, 0);
      EXPECT_EQ(Stored(2), kChanged) << name;
    }
  }
}

// Another workstation holding the record: refused, nothing written, no
// error told; put back once it lets go.
TEST_F(PutBackTest, ARecordHeldElsewhereIsRefused) {
  Change();
  ASSERT_EQ(d4unlock(table), 0);
  HeldElsewhere other(env, [this] {
    DbTable* t = d4open(&env->engine, "KEPT");
    return t != nullptr && d4lock(t, 2) == 0;
  });
  ASSERT_TRUE(other.Held());
  EXPECT_EQ(db_put_back(table, 2, image), r4locked);
  EXPECT_EQ(engine->error_code, 0);
  EXPECT_TRUE(screen.shown.empty());
  EXPECT_EQ(d4lock_test(table, 2), 0);
  EXPECT_EQ(Stored(2), kChanged);
  other.Release();
  EXPECT_EQ(db_put_back(table, 2, image), 0);
  EXPECT_EQ(Stored(2), image);
}

// Another workstation changed the record after this one read it: the
// put-back reads it under its lock, not from what this one's cache kept.
TEST_F(PutBackTest, AChangeStoredElsewhereIsPutBack) {
  ASSERT_EQ(d4unlock(table), 0);
  HeldElsewhere other(env, [this] {
    DbTable* t = d4open(&env->engine, "KEPT");
    if (t == nullptr || d4lock(t, 2) != 0 || d4go(t, 2) != 0) return false;
    f4assign(d4field_j(t, 1), "CHANGED");
    f4assign_double(d4field_j(t, 2), -7.25);
    d4delete(t);
    return d4write(t, 2) == 0 && d4unlock(t) == 0;
  });
  ASSERT_TRUE(other.Held());
  ASSERT_EQ(Stored(2), kChanged);
  EXPECT_EQ(db_put_back(table, 2, image), 0);
  EXPECT_EQ(Stored(2), image);
}

}  // namespace
