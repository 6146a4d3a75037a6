// A buffer is written only over the record it was read from: another
// workstation's change between this one's read and its write is kept, the
// write refused and told; a buffer read under the lock held since is
// written as it stands.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "db/db_index.h"
#include "env/code_pages.h"
#include "platform/files.h"
#include "tests/db/db_test_support.h"
#include "tests/support/held_elsewhere.h"

namespace {

// Record `n` of a table file's bytes `dbf`.
std::string RecordOfDbf(const std::string& dbf, unsigned n) {
  PlainDbf plain(dbf);
  return plain.bytes.substr(plain.header_length + (n - 1) * plain.record_width, plain.record_width);
}

const std::vector<DbfFieldDef> kImageFields = {{"NAME", 'C', 8, 0}, {"QTY", 'N', 6, 2}};
const std::vector<DbfTagDef> kImageTags = {{"NAME", "NAME", nullptr, 0, 0}};

// How this workstation comes to hold record 2 before it changes NAME.
enum class Read { UNLOCKED, BY_A_SKIP, LOCKED_AFTER, GO_AND_LOCK };
// How its change reaches the disk.
enum class Write { D4WRITE, WRITE_AND_UNLOCK, BY_A_MOVE, BY_THE_UNLOCK, AGAIN_UNREAD };
// What the other workstation does meanwhile.
enum class Other { NOTHING, CHANGES_QTY, CHANGES_ANOTHER_RECORD, CHANGES_AND_BACK };

struct Case {
  const char* name;
  bool indexed;
  Read read;
  Other other;
  Write write;
  bool refused;
};

class RecordImageTest : public DbTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (HasFatalFailure()) return;
    std::vector<DbfFieldDef> fields = kImageFields;
    fields.push_back({nullptr, 0, 0, 0});
    std::vector<DbfTagDef> tags = kImageTags;
    tags.push_back({nullptr, nullptr, nullptr, 0, 0});
    table = d4create(engine, "STOCK", fields.data(), GetParam().indexed ? tags.data() : nullptr);
    ASSERT_NE(table, nullptr);
    for (const char* name : {"ALPHA", "BETA", "GAMMA"}) {
      ASSERT_EQ(d4append_start(table, 0), 0);
      d4blank(table);
      f4assign(d4field(table, "NAME"), name);
      f4assign_double(d4field(table, "QTY"), 10);
      ASSERT_EQ(d4append(table), 0);
    }
    ASSERT_EQ(d4unlock(table), 0);
    engine->lock_tries = 1;
  }
  // Record `n` as the file holds it.
  std::string Stored(unsigned n) { return RecordOfDbf(ReadFile(Path("STOCK.DBF")), n); }
  // Another workstation, a process of its own, stores what `change` makes
  // of record `n`; false when it could not have the record.
  bool ChangeElsewhere(long n, const std::function<void(DbTable*)>& change) {
    HeldElsewhere other(env, [n, &change, this] {
      DbTable* t = d4open(&env->engine, "STOCK");
      if (t == nullptr || go_and_lock(t, n) != 0) return false;
      change(t);
      return d4write(t, n) == 0 && d4flush(t) == 0 && d4unlock(t) == 0 && d4close(t) == 0;
    });
    return other.Held();
  }
  // What the write's call answers when it is refused.
  static int Refusal(Write write) {
    return write == Write::D4WRITE || write == Write::BY_A_MOVE ? e4changed : -1;
  }
  static void SetQty(DbTable* t, double qty) { f4assign_double(d4field(t, "QTY"), qty); }

  DbTable* table = nullptr;
};

// While the refusal's box stands, another workstation tries record `n`
// once: `got` 1 when it locked it, 0 when it did not, -1 with no box.
struct TriedAtTheBox {
  TriedAtTheBox(Environment* env, long n) {
    recording = ScreenHookGet();
    hook = *recording;
    got = -1;
    attempt = [env, n] {
      pid_t child = fork();
      if (child == 0) {
        // The handles it inherited share this workstation's locks (closing
        // them would let those go): it opens one of its own beside them. Its
        // engine is a copy of this one's, the refusal's error standing.
        env->engine.error_code = 0;
        env->engine.lock_tries = 1;
        DbTable* t = d4open(&env->engine, "STOCK");
        _exit(t != nullptr && d4lock(t, n) == 0 ? 0 : 1);
      }
      int status = 0;
      if (child < 0 || !AwaitChildEnd(child, &status, "the other workstation's try of the record")) return -2;
      return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
    };
    hook.criticalError = [](const char* text) {
      // Taken before the fork: the other workstation tries nothing at its own boxes.
      std::function<int()> now = std::move(attempt);
      attempt = nullptr;
      if (now) got = now();
      return recording->criticalError(text);
    };
    ScreenHookSet(&hook);
  }
  ~TriedAtTheBox() {
    ScreenHookSet(recording);
    attempt = nullptr;
  }
  TriedAtTheBox(const TriedAtTheBox&) = delete;
  TriedAtTheBox& operator=(const TriedAtTheBox&) = delete;
  static inline std::function<int()> attempt;
  static inline const ScreenHook* recording = nullptr;
  static inline int got = -1;
  ScreenHook hook{};
};

TEST_P(RecordImageTest, AChangeStoredMeanwhileIsKeptAndTheWriteRefusedAndTold) {
  const Case& c = GetParam();
  // The record this workstation changes: GAMMA where it is reached from the
  // scan's buffer, BETA otherwise.
  const long n = c.read == Read::BY_A_SKIP ? 3 : 2;
  const std::string name = n == 3 ? "GAMMA   " : "BETA    ";
  if (c.read == Read::GO_AND_LOCK) {
    ASSERT_EQ(go_and_lock(table, n), 0);
  } else if (c.read == Read::BY_A_SKIP) {
    // In record order, from the scan's own buffer where the cache is on:
    // the first skip forward reads record 2 and fills the buffer from it,
    // the next one takes record 3 from the buffer.
    d4tag_select(table, nullptr);
    ASSERT_EQ(d4top(table), 0);
    for (int i = 0; i < 2; i++) ASSERT_EQ(d4skip(table, 1), 0);
    ASSERT_EQ(d4recno(table), 3);
  } else {
    ASSERT_EQ(d4go(table, n), 0);
  }
  auto seven = [](DbTable* t) { SetQty(t, 7); };
  switch (c.other) {
    case Other::NOTHING: break;
    case Other::CHANGES_QTY: ASSERT_TRUE(ChangeElsewhere(n, seven)); break;
    case Other::CHANGES_ANOTHER_RECORD: ASSERT_TRUE(ChangeElsewhere(1, seven)); break;
    case Other::CHANGES_AND_BACK:
      ASSERT_TRUE(ChangeElsewhere(n, seven));
      ASSERT_TRUE(ChangeElsewhere(n, [](DbTable* t) { SetQty(t, 10); }));
      break;
  }
  if (c.read == Read::LOCKED_AFTER) {
    ASSERT_EQ(d4lock(table, n), 0);
  }
  f4assign(d4field(table, "NAME"), "RENAMED");
  int written = 0;
  {
    TriedAtTheBox other(env, n);
    switch (c.write) {
      case Write::D4WRITE: written = d4write(table, n); break;
      case Write::WRITE_AND_UNLOCK: written = write_and_unlock(table); break;
      case Write::BY_A_MOVE: written = d4go(table, 1); break;
      case Write::BY_THE_UNLOCK: written = d4unlock(table); break;
      case Write::AGAIN_UNREAD:
        // Another name written and let go first; RENAMED comes with no read
        // between, over what this workstation wrote itself.
        f4assign(d4field(table, "NAME"), "FIRST");
        written = d4write(table, n);
        if (written == 0) written = d4unlock(table);
        f4assign(d4field(table, "NAME"), "RENAMED");
        if (written == 0) written = d4write(table, n);
        break;
    }
  }
  const std::string qty = c.other == Other::CHANGES_QTY ? "  7.00" : " 10.00";
  if (!c.refused) {
    EXPECT_EQ(written, 0);
    EXPECT_EQ(engine->error_code, 0);
    EXPECT_EQ(Stored(n), " RENAMED " + qty);
    EXPECT_TRUE(screen.shown.empty());
    return;
  }
  EXPECT_EQ(written, Refusal(c.write));
  EXPECT_EQ(engine->error_code, e4changed);
  EXPECT_EQ(Stored(n), " " + name + qty) << "the other workstation's change stays, this one's is not written";
  ASSERT_EQ(screen.shown.size(), 1u);
  EXPECT_EQ(screen.shown[0].what, "critical");
  EXPECT_NE(screen.shown[0].text.find("-125"), std::string::npos) << screen.shown[0].text;
  EXPECT_NE(screen.shown[0].text.find(Utf8ToMazText("Rekord zmieniony na innym stanowisku od odczytu:")),
            std::string::npos);
  EXPECT_NE(screen.shown[0].text.find("STOCK.DBF, rekord " + std::to_string(n)), std::string::npos)
      << screen.shown[0].text;
  EXPECT_NE(screen.shown[0].text.find("Nic nie zapisano."), std::string::npos);
  // The box stands with the record free to others, unless the road held its
  // lock before the write: the lock taken after the read, write_and_unlock's own.
  const bool road_held = c.read == Read::LOCKED_AFTER || c.write == Write::WRITE_AND_UNLOCK;
  EXPECT_EQ(TriedAtTheBox::got, road_held ? 0 : 1) << "1: another workstation locked the record at the box";
  // The buffer holds the record as stored, and nothing is left to be written later.
  engine->error_code = 0;
  EXPECT_EQ(d4changed(table, -1), 0);
  if (c.write != Write::BY_A_MOVE && c.write != Write::BY_THE_UNLOCK) {
    EXPECT_EQ(db_record_image(table), " " + name + qty);
  }
  ASSERT_EQ(d4unlock(table), 0);
  ASSERT_EQ(d4go(table, n), 0);
  EXPECT_EQ(Stored(n), " " + name + qty);
  if (c.indexed) {
    // The tag kept the stored key: the refused name is not found.
    EXPECT_EQ(d4seek(table, "RENAMED "), r4eof);
    EXPECT_EQ(d4seek(table, name.c_str()), 0);
    EXPECT_EQ(d4recno(table), n);
  }
}

const Case kImageCases[] = {
    {"UnlockedReadChangedElsewhereWritten", false, Read::UNLOCKED, Other::CHANGES_QTY, Write::D4WRITE, true},
    {"UnlockedReadChangedElsewhereWrittenIndexed", true, Read::UNLOCKED, Other::CHANGES_QTY, Write::D4WRITE, true},
    {"UnlockedReadChangedElsewhereWriteAndUnlock", true, Read::UNLOCKED, Other::CHANGES_QTY, Write::WRITE_AND_UNLOCK,
     true},
    {"UnlockedReadChangedElsewhereWrittenByAMove", false, Read::UNLOCKED, Other::CHANGES_QTY, Write::BY_A_MOVE, true},
    {"UnlockedReadChangedElsewhereWrittenByAMoveIndexed", true, Read::UNLOCKED, Other::CHANGES_QTY, Write::BY_A_MOVE,
     true},
    {"LockTakenAfterTheReadChangedElsewhere", true, Read::LOCKED_AFTER, Other::CHANGES_QTY, Write::BY_THE_UNLOCK,
     true},
    {"LockTakenAfterTheReadChangedElsewhereNoIndex", false, Read::LOCKED_AFTER, Other::CHANGES_QTY, Write::D4WRITE,
     true},
    {"SkippedToChangedElsewhere", false, Read::BY_A_SKIP, Other::CHANGES_QTY, Write::D4WRITE, true},
    {"SkippedToChangedElsewhereIndexed", true, Read::BY_A_SKIP, Other::CHANGES_QTY, Write::BY_A_MOVE, true},
    {"SkippedToNothingChanged", false, Read::BY_A_SKIP, Other::NOTHING, Write::D4WRITE, false},
    {"UnlockedReadNothingChanged", true, Read::UNLOCKED, Other::NOTHING, Write::WRITE_AND_UNLOCK, false},
    {"UnlockedReadNothingChangedNoIndex", false, Read::UNLOCKED, Other::NOTHING, Write::BY_A_MOVE, false},
    {"UnlockedReadAnotherRecordChanged", true, Read::UNLOCKED, Other::CHANGES_ANOTHER_RECORD, Write::D4WRITE, false},
    {"UnlockedReadChangedAndBackAgain", false, Read::UNLOCKED, Other::CHANGES_AND_BACK, Write::D4WRITE, false},
    {"ReadUnderTheLockHeldSince", true, Read::GO_AND_LOCK, Other::NOTHING, Write::WRITE_AND_UNLOCK, false},
    {"ReadUnderTheLockHeldSinceNoIndex", false, Read::GO_AND_LOCK, Other::NOTHING, Write::BY_THE_UNLOCK, false},
    {"UnlockedReadWrittenLetGoAndWrittenAgain", false, Read::UNLOCKED, Other::NOTHING, Write::AGAIN_UNREAD, false},
    {"ReadUnderTheLockWrittenLetGoAndWrittenAgain", true, Read::GO_AND_LOCK, Other::NOTHING, Write::AGAIN_UNREAD,
     false},
};

INSTANTIATE_TEST_SUITE_P(Roads, RecordImageTest, ::testing::ValuesIn(kImageCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

#ifdef ZELSAL_TEST_FAULTS
namespace {

// Built with the test hooks, every write of a buffer not read under the
// lock held since is a road's fault, reported whether or not another
// workstation changed the record: listed in $ZELSAL_UNLOCKED_WRITES with
// the table, the record and the calls that led to it.
class UnreadWriteReportTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (HasFatalFailure()) return;
    engine->report_unread_writes = 1;
    list = Path("unread.txt");
    setenv("ZELSAL_UNLOCKED_WRITES", list.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ZELSAL_UNLOCKED_WRITES");
    DbTest::TearDown();
  }
  std::string list;
};

TEST_F(UnreadWriteReportTest, OnlyABufferNotReadUnderItsLockIsListed) {
  struct Case {
    const char* name;
    bool exclusive;
    std::function<void(DbTable*)> read;   // of record 2
    bool listed;
    int records = 2;                      // the table's before the read
  } cases[] = {
      {"read without the lock", false, [](DbTable* t) { ASSERT_EQ(d4go(t, 2), 0); }, true},
      {"the lock taken after the read", false,
       [](DbTable* t) {
         ASSERT_EQ(d4go(t, 2), 0);
         ASSERT_EQ(d4lock(t, 2), 0);
       },
       true},
      {"the lock let go after the read", false,
       [](DbTable* t) {
         ASSERT_EQ(go_and_lock(t, 2), 0);
         ASSERT_EQ(d4unlock(t), 0);
       },
       true},
      {"read under the record's lock", false, [](DbTable* t) { ASSERT_EQ(go_and_lock(t, 2), 0); }, false},
      {"read under the whole table's lock", false,
       [](DbTable* t) {
         ASSERT_EQ(d4lock_all(t), 0);
         ASSERT_EQ(d4go(t, 2), 0);
       },
       false},
      {"read from a table opened alone", true, [](DbTable* t) { ASSERT_EQ(d4go(t, 2), 0); }, false},
      {"appended here", false,
       [](DbTable* t) {
         ASSERT_EQ(d4append_start(t, 0), 0);
         ASSERT_EQ(d4append(t), 0);
         ASSERT_EQ(d4recno(t), 2);
       },
       false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(list.c_str());
    std::remove(Path("STOCK.DBF").c_str());
    const DbfFieldDef fields[] = {{"NAME", 'C', 8, 0}, {nullptr, 0, 0, 0}};
    DbTable* table = d4create(engine, "STOCK", fields, nullptr);
    ASSERT_NE(table, nullptr);
    for (int i = 0; i < c.records; i++) ASSERT_EQ(d4append_blank(table), 0);
    ASSERT_EQ(d4close(table), 0);
    DbEngineSwitch alone(engine->exclusive, c.exclusive ? 1 : 0);
    table = d4open(engine, "STOCK");
    ASSERT_NE(table, nullptr);
    c.read(table);
    f4assign(d4field(table, "NAME"), "CHANGED");
    EXPECT_EQ(d4write(table, 2), 0);
    EXPECT_EQ(d4close(table), 0);
    const std::string listed = PlatFileExists(list.c_str()) ? ReadFile(list) : "";
    if (!c.listed) {
      EXPECT_EQ(listed, "");
      continue;
    }
    EXPECT_EQ(listed.rfind("write of a buffer not read under its lock: ", 0), 0u) << listed;
    EXPECT_NE(listed.find("STOCK.DBF, record 2\n"), std::string::npos) << listed;
#ifdef ZELSAL_ASAN
    EXPECT_NE(listed.find("UnreadWriteReportTest"), std::string::npos) << "the calls that led to it\n" << listed;
#endif
    EXPECT_EQ(listed.find("write of", 1), std::string::npos) << "listed once\n" << listed;
  }
}

// A write the disk refuses leaves none of its bytes in the cache: the next
// read without the lock gives the record as stored, and the next write of it
// goes in, not refused as another workstation's change.
class RefusedWriteTest : public DbTest {
 protected:
  void TearDown() override {
    PlatSetWriteFailure(0, nullptr);
    DbTest::TearDown();
  }
};

TEST_F(RefusedWriteTest, TheNextReadGivesTheStoredRecordAndTheNextWriteGoesIn) {
  auto rename = [](DbTable* t) { f4assign(d4field(t, "NAME"), "CHANGED"); };
  struct Case {
    const char* name;
    bool alone;       // the table opened exclusively
    bool held_back;   // writes kept in the cache until a flush or an unlock
    std::function<int(DbTable*)> refused;   // record 2 renamed, its write refused; the answer
  } cases[] = {
      {"changed under its lock, written through", false, false,
       [&](DbTable* t) { return change_locked(t, 2, [&] { rename(t); }); }},
      {"held back under the table's lock, written at its unlock", false, true,
       [&](DbTable* t) {
         EXPECT_EQ(d4lock_all(t), 0);
         EXPECT_EQ(d4go(t, 2), 0);
         rename(t);
         EXPECT_EQ(d4write(t, 2), 0);
         return d4unlock(t);
       }},
      {"held back in a table opened alone, written at its flush", true, true,
       [&](DbTable* t) {
         EXPECT_EQ(d4go(t, 2), 0);
         rename(t);
         EXPECT_EQ(d4write(t, 2), 0);
         return d4flush(t);
       }},
  };
  for (const Case& c : cases) {
    // Without the cache (ZELSAL_DB_CACHE=0) nothing is held back.
    if (c.held_back && !engine->cache.started) continue;
    SCOPED_TRACE(c.name);
    engine->error_code = 0;
    screen.shown.clear();
    std::remove(Path("STOCK.DBF").c_str());
    DbTable* table = MakeTable("STOCK", {{"NAME", 'C', 8, 0}}, 3);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(d4close(table), 0);
    DbEngineSwitch alone(engine->exclusive, c.alone ? 1 : 0);
    DbEngineSwitch held_back(engine->cache_write_behind, c.held_back ? 1 : 0);
    table = d4open(engine, "STOCK");
    ASSERT_NE(table, nullptr);
    PlatSetWriteFailure(ENOSPC, "/STOCK.DBF");
    EXPECT_EQ(c.refused(table), -1);
    PlatSetWriteFailure(0, nullptr);
    EXPECT_LT(engine->error_code, 0);
    engine->error_code = 0;
    EXPECT_EQ(RecordOfDbf(ReadFile(Path("STOCK.DBF")), 2), " R2      ");
    ASSERT_EQ(d4go(table, 2), 0);
    EXPECT_EQ(FieldText(table, 1), "R2      ") << "the refused name read back from the cache";
    f4assign(d4field(table, "NAME"), "RENAMED");
    EXPECT_EQ(d4write(table, 2), 0);
    EXPECT_EQ(d4flush(table), 0);
    EXPECT_EQ(engine->error_code, 0);
    EXPECT_FALSE(CriticalShown("-125")) << "refused as changed on another workstation";
    EXPECT_EQ(RecordOfDbf(ReadFile(Path("STOCK.DBF")), 2), " RENAMED ");
    ASSERT_EQ(d4close(table), 0);
  }
}
}  // namespace
#endif
