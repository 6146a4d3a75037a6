// The engine's watch over record writes (test hooks): each write and
// append, its record locked and before its bytes reach the file, with the
// record as stored and the image going over it.
#ifdef ZELSAL_TEST_FAULTS
#include "db/record_watch.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/db/db_test_support.h"

namespace {

// The strings are copies, so the test can compare them after the table has been closed. The same
// struct serves as the expected value in each case.
struct WatchSeen {
  long record;
  bool appended;
  std::string stored, written;
  std::string inFile;   // the record as the file held it then ("" past its end)
  bool locked;
};

std::vector<WatchSeen> watchSeen;
std::string watchedFile;

// Reads the whole file afresh through a stream of its own, so it shows what has reached the file
// and not what the engine's cache holds. Records count from 1: record 2 starts one record width
// after the header.
std::string WatchedInFile(long record) {
  std::ifstream in(watchedFile, std::ios::binary);
  PlainDbf dbf(std::string(std::istreambuf_iterator<char>(in), {}));
  if (record > static_cast<long>(dbf.count)) return "";
  return dbf.bytes.substr(dbf.header_length + (record - 1) * dbf.record_width, dbf.record_width);
}

// A null stored pointer marks an append, which has no earlier record. The file and the lock are
// looked at inside the call, since both may have changed by the time the test compares them.
void WatchRecords(const DbRecordWrite& write) {
  const unsigned width = write.table->record_width;
  // The width is given for both images, so neither has to end in a zero byte.
  watchSeen.push_back({write.record, write.stored == nullptr, write.stored ? std::string(write.stored, width) : "",
                       std::string(write.written, width), WatchedInFile(write.record),
                       d4lock_test(write.table, write.record) != 0});
}

class RecordWatchTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // A fatal failure in the base's SetUp ends that function alone; without this check the watch
    // would be set over a fixture that is not ready.
    if (HasFatalFailure()) return;
    watchedFile = Path("STOCK.DBF");
    before = db_watch_records(WatchRecords);
  }
  void TearDown() override {
    // The watch that stood before goes back ahead of the base's teardown, so nothing written from
    // there on is recorded here. The list is global and would otherwise carry over into the next
    // test.
    db_watch_records(before);
    watchSeen.clear();
    DbTest::TearDown();
  }
  DbRecordWatch before = nullptr;
};

TEST_F(RecordWatchTest, EachWriteAndAppendIsSeenLockedWithTheStoredRecordBeforeItsBytesGo) {
  // The expected images below are the deletion byte, a space, and then the eight characters of
  // NAME: "R2" is stored as nine bytes.
  const auto name = [](DbTable* t, const char* text) { f4assign(d4field(t, "NAME"), text); };
  struct Case {
    const char* name;
    bool heldBack;   // writes kept in the cache under the whole table's lock
    std::function<void(DbTable*)> road;
    WatchSeen last;       // what the last write or append showed the watch
  } cases[] = {
      {"read under its lock", false,
       [&](DbTable* t) {
         ASSERT_EQ(go_and_lock(t, 2), 0);
         name(t, "CHANGED");
         ASSERT_EQ(d4write(t, 2), 0);
       },
       {2, false, " R2      ", " CHANGED ", " R2      ", true}},
      {"written twice under its lock", false,
       [&](DbTable* t) {
         ASSERT_EQ(go_and_lock(t, 2), 0);
         name(t, "FIRST");
         ASSERT_EQ(d4write(t, 2), 0);
         name(t, "SECOND");
         // The first write has already gone to the file, so both the stored record and the file
         // show FIRST here.
         ASSERT_EQ(d4write(t, 2), 0);
       },
       {2, false, " FIRST   ", " SECOND  ", " FIRST   ", true}},
      {"read without its lock, written by a move", false,
       [&](DbTable* t) {
         ASSERT_EQ(d4go(t, 2), 0);
         name(t, "CHANGED");
         // The move to record 1 writes the changed record 2 first. The test takes no lock itself,
         // yet the watch must find the record locked.
         ASSERT_EQ(d4go(t, 1), 0);
       },
       {2, false, " R2      ", " CHANGED ", " R2      ", true}},
      {"written twice under the whole table's lock, held back", true,
       [&](DbTable* t) {
         ASSERT_EQ(d4lock_all(t), 0);
         ASSERT_EQ(d4go(t, 2), 0);
         name(t, "FIRST");
         ASSERT_EQ(d4write(t, 2), 0);
         name(t, "SECOND");
         // The first write is still in the cache: the stored record is FIRST while the file has
         // R2. This is the one case where the two differ.
         ASSERT_EQ(d4write(t, 2), 0);
       },
       {2, false, " FIRST   ", " SECOND  ", " R2      ", true}},
      {"appended", false,
       [&](DbTable* t) {
         ASSERT_EQ(d4append_start(t, 0), 0);
         d4blank(t);
         name(t, "NEW");
         ASSERT_EQ(d4append(t), 0);
       },
       {3, true, "", " NEW     ", "", true}},
  };
  for (const Case& c : cases) {
    // Without the cache (ZELSAL_DB_CACHE=0) nothing is held back.
    if (c.heldBack && !engine->cache.started) continue;
    SCOPED_TRACE(c.name);
    // The cases share one table name, and the case before left its record changed.
    std::remove(watchedFile.c_str());
    DbTable* table = MakeTable("STOCK", {{"NAME", 'C', 8, 0}}, 2);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(d4close(table), 0);
    // The switch is set between the close and the open, so that the table is opened with it in
    // force.
    DbEngineSwitch heldBack(engine->cache_write_behind, c.heldBack ? 1 : 0);
    table = d4open(engine, "STOCK");
    ASSERT_NE(table, nullptr);
    // Drops what the making of the table showed the watch, so the last entry can come only from
    // the road or the close.
    watchSeen.clear();
    c.road(table);
    ASSERT_EQ(d4close(table), 0);
    ASSERT_FALSE(watchSeen.empty());
    const WatchSeen& last = watchSeen.back();
    EXPECT_EQ(last.record, c.last.record);
    EXPECT_EQ(last.appended, c.last.appended);
    EXPECT_EQ(last.stored, c.last.stored);
    EXPECT_EQ(last.written, c.last.written);
    EXPECT_EQ(last.inFile, c.last.inFile);
    EXPECT_TRUE(last.locked);
    // Once the table is closed the image has to be in the file, including the one that was held
    // back.
    EXPECT_EQ(WatchedInFile(c.last.record), c.last.written);
  }
}

}  // namespace
#endif
