// An index rebuilt over its own blocks and cut short (a full disk, a kill)
// is never trusted afterwards: the next opener finds every key of every tag.
// And the smaller ways to an index that disagrees with its table in silence:
// a key to be removed that its tag lacks, a damaged index rebuilt without a
// word, a refused lock or a failed mend taken for an open, a walk that locks
// the index past a dead writer's mark, a wait that names no table.
#include <errno.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "db/db_index.h"
#include "db/dbf_definition.h"
#include "db/index_verify.h"
#include "db/unlocked_reader.h"
#include "env/code_pages.h"
#include "platform/files.h"
#include "tests/db/mdx_test_support.h"
#include "tests/db/write_shim.h"
#include "tests/support/lock_wait_signal.h"
#include "tests/support/write_runs.h"

namespace {

namespace fs = std::filesystem;

// Goods appended in code order, then goods typed between them: the splits
// leave the tree's blocks all over the file, as a year of entry does.
constexpr int kInOrder = 2400, kBetween = 600;

// The goods' tags: the fields whose texts make each key.
const std::vector<std::vector<unsigned>> kTagFields = {{0}, {1}, {1, 0}};
// The index's header blocks and the headers of its first two tags: its first
// write of the headers, the last tag's header its last write.
constexpr size_t kFirstHeaders = 4 * 512 + 2 * 1024, kHeaders = kFirstHeaders + 1024;

// What the next opener is told after the index was mended.
const char kCutMended[] =
    "Indeks bazy TOWARY.DBF nie zgadzał się z jej rekordami\npo przerwanej zmianie i został odbudowany.";
const char kDamagedMended[] = "Indeks bazy TOWARY.DBF był uszkodzony\ni został odbudowany.";

class RebuildRefusedTest : public DbTest {
 protected:
  void TearDown() override {
    PlatSetWriteFailure(0, nullptr);
    ReleaseDbfDefinition();
    DbTest::TearDown();
  }
  // The goods: CODE and NAME, tags on CODE, NAME and NAME+CODE (the first
  // `tag_count` of them).
  void Define(int tag_count = 3) {
    ReleaseDbfDefinition();
    ASSERT_NE(AllocDbfDefinition(), nullptr);
    DefineField_("CODE", 0x0802);
    DefineField_("NAME", 0x0A02);
    for (const char* key : {"CODE", "NAME", "NAME+CODE"})
      if (tag_count-- > 0) DefineTag(key);
  }
  int Open(int flags = 0) { return open_dbf("TOWARY", &table, GetFieldsInfo(), &index, GetTagsInfo(), flags); }
  static std::string Code(int n, const char* after = "") {
    char text[16];
    std::snprintf(text, sizeof text, "G%05d%s", n, after);
    return text;
  }
  static bool Append(DbTable* t, const std::string& code) {
    d4append_start(t, 0);
    d4blank(t);
    f4assign(d4field(t, "CODE"), code.c_str());
    f4assign(d4field(t, "NAME"), ("N" + code).c_str());
    return d4append(t) == 0 && d4unlock(t) == 0;
  }
  // Records with the codes G00000 .. of the count, in CODE alone.
  static bool AppendCodes(DbTable* t, int count) {
    for (int i = 0; i < count; i++) {
      d4append_start(t, 0);
      d4blank(t);
      f4assign(d4field(t, "CODE"), Code(i).c_str());
      if (d4append(t) != 0 || d4unlock(t) != 0) return false;
    }
    return true;
  }
  void MakeGoods(int in_order = kInOrder, int between = kBetween) {
    Define();
    ASSERT_EQ(Open(), 0);
    for (int i = 0; i < in_order; i++) ASSERT_TRUE(Append(table, Code(i)));
    for (int i = 0; i < between; i++) ASSERT_TRUE(Append(table, Code(i * 4, "M")));
    ASSERT_EQ(d4close(table), 0);
    dbf = ReadFile(Path("TOWARY.DBF"));
    mdx = ReadFile(Path("TOWARY.MDX"));
  }
  // The files as made, with the index given; no marks.
  void Restore(const std::string& index_bytes) {
    WriteFile(Path("TOWARY.DBF"), dbf);
    WriteFile(Path("TOWARY.MDX"), index_bytes);
    fs::remove(Path("TOWARY.MRK"));
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& s : screen.shown)
      if (s.what == "box") texts.push_back(MazToUtf8Text(s.text.c_str()));
    return texts;
  }
  bool Shown(const char* what) const {
    for (const auto& s : screen.shown)
      if (s.what == what) return true;
    return false;
  }
  // DATY: a code and a date, each tagged.
  void DefineDates() {
    ReleaseDbfDefinition();
    ASSERT_NE(AllocDbfDefinition(), nullptr);
    DefineField_("CODE", 0x0802);
    DefineField_("DATA", 0x0803);
    DefineTag("CODE");
    DefineTag("DATA");
  }
  int OpenDates() { return open_dbf("DATY", &table, GetFieldsInfo(), &index, GetTagsInfo(), 0); }
  // DATY made anew with 30 blank dates, closed, whose date tag holds the other
  // library's key of a blank date (zero bytes, where this engine has
  // 1e100): a change of a date finds the record's old key missing.
  void MakeDatesLackingTheirKeys() {
    for (const char* file : {"DATY.DBF", "DATY.MDX", "DATY.MRK"}) fs::remove(Path(file));
    DefineDates();
    ASSERT_EQ(OpenDates(), 0);
    ASSERT_TRUE(AppendCodes(table, 30));
    ASSERT_EQ(d4close(table), 0);
    MdxView view;
    ASSERT_TRUE(view.Load(Path("DATY.MDX")));
    ASSERT_EQ(view.tags[1].keys.size(), 30u);
    std::string bytes = view.bytes;
    size_t leaf = (size_t)view.tags[1].root * 512;
    ASSERT_EQ(Le16(bytes, leaf), 30u);
    for (size_t i = 0; i < 30; i++) bytes.replace(leaf + 8 + i * (size_t)view.tags[1].group + 4, 8, 8, '\0');
    WriteFile(Path("DATY.MDX"), bytes);
  }
  // Whether another workstation, trying once, gets the lock byte `offset`
  // of DATY's `file` (its own open of the file, as its engine's lock takes it).
  bool LockedElsewhere(const char* file, unsigned long offset) {
    pid_t other = fork();
    if (other == 0) {
      PlatFile own = PLAT_NO_FILE;
      _exit(PlatFileOpen(Path(file).c_str(), PLAT_READ_WRITE, PLAT_OPEN_EXISTING, &own) == PLAT_OK &&
                    PlatFileLock(own, offset, 1, true) == PLAT_OK
                ? 0
                : 1);
    }
    int status = 0;
    return other > 0 && AwaitChildEnd(other, &status, "the other workstation's lock") && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
  }
  // A later opener: it meets no error, is told `told` (each a box), the
  // engine's check finds every tag agreeing with the records, and a walk of
  // each tag lists every record under its key, in key order.
  void ExpectEveryKey(const std::vector<std::string>& told) {
    screen.shown.clear();
    Define();
    ASSERT_EQ(Open(), 0) << engine->error_code;
    EXPECT_FALSE(Shown("critical"));
    EXPECT_EQ(Boxes(), told);
    char report[200] = "";
    EXPECT_EQ(d4verify(table, report, sizeof report), 0) << report;
    PlainDbf records(ReadFile(Path("TOWARY.DBF")));
    for (size_t t = 0; t < kTagFields.size(); t++) {
      SCOPED_TRACE("tag " + std::to_string(t + 1));
      std::vector<std::pair<std::string, long>> wanted, walked;
      for (unsigned n = 1; n <= records.count; n++) {
        std::string key;
        for (unsigned field : kTagFields[t]) key += records.Value(n, field);
        wanted.push_back({key, (long)n});
      }
      std::sort(wanted.begin(), wanted.end());
      d4tag_select(table, d4tag(table, std::to_string(t + 1).c_str()));
      int r = d4top(table);
      for (; r == 0 && walked.size() <= wanted.size(); r = d4skip(table, 1)) {
        std::string key;
        for (unsigned field : kTagFields[t]) key += FieldText(table, (int)field + 1);
        walked.push_back({key, d4recno(table)});
      }
      EXPECT_EQ(r, r4eof);
      EXPECT_EQ(walked.size(), wanted.size());
      EXPECT_TRUE(walked == wanted);
    }
    EXPECT_EQ(d4close(table), 0);
  }

  DbTable* table = nullptr;
  DbIndex* index = nullptr;
  std::string dbf, mdx;
};

// The two roads to a rebuild in place: the service's, and an index found
// damaged at the open (its header says a block is no bytes long).
struct Road {
  const char* what;
  int flags;
  bool damaged;
};
void PrintTo(const Road& road, std::ostream* out) { *out << road.what; }

// 84, 63 and 42 keys a block: 37, 49 and 75 blocks, four a write (10, 13
// and 19 writes), then the headers in two.
constexpr size_t kRebuildWrites = 44;

class RebuildCutTest : public RebuildRefusedTest, public ::testing::WithParamInterface<std::tuple<Road, WriteRun>> {
 protected:
  // The goods with the road's index, and the index that road rebuilds whole.
  void SetUp() override {
    RebuildRefusedTest::SetUp();
    if (HasFatalFailure()) return;
    MakeGoods();
    before = mdx;
    if (Param().damaged) before[20] = before[21] = 0;
    Restore(before);
    Define();
    ASSERT_EQ(Open(Param().flags), 0);
    ASSERT_EQ(d4close(table), 0);
    whole = ReadFile(Path("TOWARY.MDX"));
    ASSERT_GT(whole.size(), kHeaders);
  }
  const Road& Param() const { return std::get<Road>(GetParam()); }
  const WriteRun& Run() const { return std::get<WriteRun>(GetParam()); }
  // What the opener after the cut is told: the damage where the header
  // still shows it; a mend after the cut where blocks were rewritten and
  // the index is not whole; nothing where it is the one rebuilt (only
  // longer: its length is set last), or untouched.
  std::vector<std::string> Told(const std::string& cut) const {
    if (cut.compare(0, whole.size(), whole) == 0) return {};
    bool header_rewritten = cut.compare(0, MDX_HEADER_SIZE, before, 0, MDX_HEADER_SIZE) != 0;
    if (Param().damaged && !header_rewritten) return {kDamagedMended};
    if (cut == before) return {};
    return {kCutMended};
  }

  std::string before, whole;
};

// Every write of the rebuild refused in turn (a full disk), from the first
// to the headers' (the index's own, then the last tag's), and past them:
// the operator is told the disk is full, the open is refused, and the next
// opener (the disk has room again) finds every key of every tag.
TEST_P(RebuildCutTest, ARefusedWriteLeavesNoIndexTheNextOpenerTrusts) {
  for (size_t k = Run().first; k <= Run().last; k++) {
    SCOPED_TRACE("index write " + std::to_string(k));
    Restore(before);
    screen.shown.clear();
    Define();
    PlatSetWriteFailure(ENOSPC, "/TOWARY.MDX", k - 1);
    int opened = Open(Param().flags);
    PlatSetWriteFailure(0, nullptr);
    if (k > kRebuildWrites) {
      // Past the last write: whole, and told once where it was damaged.
      ASSERT_EQ(opened, 0) << "a rebuild of more than " << kRebuildWrites << " writes";
      EXPECT_EQ(Boxes(), Param().damaged ? std::vector<std::string>{kDamagedMended} : std::vector<std::string>{});
      ASSERT_EQ(d4close(table), 0);
      EXPECT_EQ(ReadFile(Path("TOWARY.MDX")), whole);
      ExpectEveryKey({});
      continue;
    }
    ASSERT_NE(opened, 0) << "a rebuild of " << k - 1 << " writes";
    EXPECT_EQ(table, nullptr);
    EXPECT_TRUE(CriticalShown("TOWARY.MDX"));
    EXPECT_TRUE(CriticalShown(Utf8ToMazText("Brak miejsca na dysku.")));
    EXPECT_FALSE(CriticalShown(Utf8ToMazText("Zły zbiór indeksowy")));
    engine->error_code = 0;
    const std::string cut = ReadFile(Path("TOWARY.MDX"));
    // The first write refused left the index as it was; the second to last,
    // every block rebuilt behind the old headers; the last, the index's
    // header and two tags' headers rewritten in front of the third tag's old
    // one.
    if (k == 1) {
      EXPECT_EQ(cut, before);
    }
    if (k == kRebuildWrites - 1) {
      EXPECT_EQ(cut.substr(0, kHeaders), before.substr(0, kHeaders));
      EXPECT_EQ(cut.compare(kHeaders, whole.size() - kHeaders, whole, kHeaders), 0);
    }
    if (k == kRebuildWrites) {
      EXPECT_EQ(cut.substr(0, kFirstHeaders), whole.substr(0, kFirstHeaders));
      EXPECT_EQ(cut.compare(kFirstHeaders, kHeaders - kFirstHeaders, before, kFirstHeaders, kHeaders - kFirstHeaders),
                0);
      EXPECT_EQ(cut.compare(kHeaders, whole.size() - kHeaders, whole, kHeaders), 0);
    }
    ExpectEveryKey(Told(cut));
    if (HasFailure()) break;
  }
}

// The same rebuild killed right after each of its writes, the last
// included: the next opener mends what the dead one left.
TEST_P(RebuildCutTest, AKillAtAnyWriteIsMendedByTheNextOpener) {
  for (size_t k = Run().first; k <= Run().last; k++) {
    SCOPED_TRACE("index write " + std::to_string(k));
    Restore(before);
    pid_t child = fork();
    if (child == 0) {
      shim_path = "/TOWARY.MDX";
      shim_left = k;
      Define();
      _exit(Open(Param().flags) == 0 ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_TRUE(AwaitChildEnd(child, &status, "the rebuilding open to end or die at its index write"));
    if (k > kRebuildWrites) {
      ASSERT_FALSE(WIFSIGNALED(status)) << "a rebuild of more than " << kRebuildWrites << " writes";
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      ExpectEveryKey({});
      continue;
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << "a rebuild of " << k - 1 << " writes, ended with " << status;
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
    ExpectEveryKey(Told(ReadFile(Path("TOWARY.MDX"))));
    if (HasFailure()) break;
  }
}

// Each road's writes in runs, the write past the last in the last run.
const Road kRoads[] = {{"ServiceRebuild", OPEN_DBF_REINDEX, false}, {"DamagedAtOpen", 0, true}};
INSTANTIATE_TEST_SUITE_P(Roads, RebuildCutTest,
                         ::testing::Combine(::testing::ValuesIn(kRoads),
                                            ::testing::ValuesIn(WriteRuns(kRebuildWrites + 1, 12))),
                         [](const auto& info) {
                           return std::string(std::get<Road>(info.param).what) + "_" +
                                  WriteRunName(std::get<WriteRun>(info.param));
                         });

// The mark of a rebuild is on the disk before the first block is
// overwritten: when it cannot be synced the rebuild is refused and the index
// stays as it was, byte for byte.
TEST_F(RebuildRefusedTest, TheMarkReachesTheDiskBeforeTheFirstBlockIsOverwritten) {
  MakeGoods(300, 0);
  PlatSyncWatch watch;
  watch.pattern = "/TOWARY.MRK";
  watch.errnoValue = EIO;
  PlatWatchSyncs(&watch);
  Define();
  int opened = Open(OPEN_DBF_REINDEX);
  PlatWatchSyncs(nullptr);
  EXPECT_EQ(opened, -1);
  EXPECT_EQ(watch.syncs, 1);
  EXPECT_EQ(ReadFile(Path("TOWARY.MDX")), mdx);
  EXPECT_TRUE(CriticalShown(Utf8ToMazText("Zapis do zbioru")));
  engine->error_code = 0;
  ExpectEveryKey({});
  // With the mark synced the rebuild goes on, once.
  watch = PlatSyncWatch{};
  watch.pattern = "/TOWARY.MRK";
  PlatWatchSyncs(&watch);
  Define();
  opened = Open(OPEN_DBF_REINDEX);
  PlatWatchSyncs(nullptr);
  ASSERT_EQ(opened, 0);
  EXPECT_EQ(watch.syncs, 1);
  EXPECT_EQ(d4close(table), 0);
}

// Indexes that i4open rejects, each by another part of the file: the open
// rebuilds the index and tells it as a mend, with no error window.
TEST_F(RebuildRefusedTest, ADamagedIndexIsToldAsItsMend) {
  MakeGoods(300, 0);
  MdxView view;
  ASSERT_TRUE(view.Load(Path("TOWARY.MDX")));
  const size_t second_tag = (size_t)view.tags[1].header_block * 512;
  struct Damage {
    const char* what;
    size_t at;
    char byte;
  } damages[] = {
      {"block size zero", 20, 0},
      {"tag count past the file", 28, 40},
      {"key length of a tag", second_tag + 12, 9},
  };
  int told = 0;
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::string damaged = mdx;
    damaged[d.at] = d.byte;
    Restore(damaged);
    screen.shown.clear();
    Define();
    ASSERT_EQ(Open(), 0) << engine->error_code;
    EXPECT_FALSE(Shown("critical"));
    ASSERT_EQ(screen.shown.size(), 1u);
    EXPECT_EQ(screen.shown[0].what, "box");
    EXPECT_EQ(screen.shown[0].title, "Uwaga");
    EXPECT_EQ(MazToUtf8Text(screen.shown[0].text.c_str()), kDamagedMended);
    EXPECT_EQ(d4close(table), 0);
    // And the error log, once for each mend.
    told++;
    std::string log = ReadFile(Path("home/ER.Log"));
    int logged = 0;
    for (size_t at = log.find("LGM(1087):Indeks bazy TOWARY.DBF by"); at != std::string::npos;
         at = log.find("LGM(1087):Indeks bazy TOWARY.DBF by", at + 1))
      logged++;
    EXPECT_EQ(logged, told) << log;
    ExpectEveryKey({});
  }
}

// A date tag whose keys of blank dates another dBASE IV library wrote in
// bytes of its own: changing such a date finds no key to remove. The change
// rebuilds the index at its end and says the index did not match its table
// (nothing was cut short); no walk, of this workstation or of another, lists
// the record twice, another workstation's writes are not held up, nothing
// is left marked for the next opener, and every record has exactly one key.
TEST_F(RebuildRefusedTest, AKeyMissingFromItsTagHasTheIndexRebuiltAtTheEndOfTheChange) {
  // Each record once in the order of the date tag.
  auto walk_by_date = [](DbTable* t) {
    d4tag_select(t, d4tag(t, "2"));
    std::vector<long> listed;
    for (int r = d4top(t); r == 0; r = d4skip(t, 1)) listed.push_back(d4recno(t));
    return listed;
  };
  std::vector<long> by_date = {7};
  for (long n = 1; n <= 30; n++)
    if (n != 7) by_date.push_back(n);
  ASSERT_NO_FATAL_FAILURE(MakeDatesLackingTheirKeys());

  DefineDates();
  ASSERT_EQ(OpenDates(), 0);
  screen.shown.clear();
  ASSERT_EQ(d4go(table, 7), 0);
  f4assign(d4field(table, "DATA"), "20261210");
  ASSERT_EQ(d4flush(table), 0);
  EXPECT_FALSE(Shown("critical"));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Indeks bazy DATY.DBF nie zgadzał się z jej rekordami\n"
                                              "i został odbudowany."});
  EXPECT_EQ(walk_by_date(table), by_date);
  ASSERT_EQ(d4unlock(table), 0);
  // A workstation beside it walks each record once and waits for nothing.
  screen.shown.clear();
  DbTable* beside = nullptr;
  DbIndex* beside_index = nullptr;
  ASSERT_EQ(open_dbf("DATY", &beside, GetFieldsInfo(), &beside_index, GetTagsInfo(), 0), 0);
  EXPECT_EQ(walk_by_date(beside), by_date);
  engine->lock_tries = 1;
  EXPECT_EQ(d4lock_index(beside), 0);
  EXPECT_EQ(d4unlock(beside), 0);
  EXPECT_EQ(d4close(beside), 0);
  EXPECT_TRUE(screen.shown.empty());
  ASSERT_EQ(d4close(table), 0);
  EXPECT_EQ(ReadFile(Path("DATY.MRK")).find_first_not_of('\0'), std::string::npos) << "a mark left";

  DefineDates();
  ASSERT_EQ(OpenDates(), 0);
  EXPECT_TRUE(screen.shown.empty());
  char report[200] = "";
  EXPECT_EQ(d4verify(table, report, sizeof report), 0) << report;
  ASSERT_EQ(d4close(table), 0);
  MdxView mended;
  ASSERT_TRUE(mended.Load(Path("DATY.MDX")));
  // Record 7 first, under 10 December 2026 (day 2461385); the others under
  // this engine's key of a blank date, 1e100.
  const std::vector<MdxEntry>& keys = mended.tags[1].keys;
  ASSERT_EQ(keys.size(), 30u);
  for (size_t i = 0; i < keys.size(); i++) {
    SCOPED_TRACE("key " + std::to_string(i));
    double day = 0;
    std::memcpy(&day, keys[i].key.data(), 8);
    EXPECT_EQ(day, i == 0 ? 2461385.0 : 1e100);
    EXPECT_EQ(keys[i].record, i == 0 ? 7 : (long)i + (i < 7 ? 0 : 1));
  }
}

// The change that finds its old key missing keeps the index locked until
// the rebuild at its end, then leaves the locks as its caller held them:
// taken for the change alone they go (another workstation locks the index
// at once); held before (a walk that locked the index, a change of the
// whole table) they stay, and another workstation is refused.
TEST_F(RebuildRefusedTest, AKeyMissingChangeLeavesTheLocksAsItsCallerHeldThem) {
  struct Case {
    const char* held;
    int (*lock)(DbTable*);
    bool index_held, table_held;   // after the change
  } cases[] = {
      {"the record alone", nullptr, false, false},
      {"the index", d4lock_index, true, false},
      {"the table", d4lock_file, false, true},
      {"the table and its index", d4lock_all, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    ASSERT_NO_FATAL_FAILURE(MakeDatesLackingTheirKeys());
    DefineDates();
    ASSERT_EQ(OpenDates(), 0);
    if (c.lock) {
      ASSERT_EQ(c.lock(table), 0);
    }
    screen.shown.clear();
    ASSERT_EQ(d4go(table, 7), 0);
    f4assign(d4field(table, "DATA"), "20261210");
    ASSERT_EQ(d4flush(table), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Indeks bazy DATY.DBF nie zgadzał się z jej rekordami\n"
                                                "i został odbudowany."});
    EXPECT_EQ(d4lock_test_index(table), c.index_held ? 1 : 0);
    EXPECT_EQ(LockedElsewhere("DATY.MDX", DB_LOCK_INDEX), !c.index_held);
    // The append byte lies in the table's range, apart from every record's.
    EXPECT_EQ(LockedElsewhere("DATY.DBF", DB_LOCK_APPEND), !c.table_held);
    ASSERT_EQ(d4close(table), 0);
  }
}

// An index this handle mended at the end of its own change (a key its tag
// lacked) is told as not matching its records; the cause goes with that
// mend: when another workstation is then cut off in its change, this
// handle's next lock mends the index again and tells it as a mend after
// an interrupted change.
TEST_F(RebuildRefusedTest, AMendAfterTheHandlesOwnIsToldByItsOwnCause) {
  ASSERT_NO_FATAL_FAILURE(MakeDatesLackingTheirKeys());
  DefineDates();
  ASSERT_EQ(OpenDates(), 0);
  screen.shown.clear();
  ASSERT_EQ(d4go(table, 7), 0);
  f4assign(d4field(table, "DATA"), "20261210");
  ASSERT_EQ(d4flush(table), 0);
  ASSERT_EQ(d4unlock(table), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Indeks bazy DATY.DBF nie zgadzał się z jej rekordami\n"
                                              "i został odbudowany."});
  // Another workstation dates record 7 anew, killed at its first index write.
  pid_t writer = fork();
  if (writer == 0) {
    if (OpenDates() != 0) _exit(3);
    if (d4go(table, 7) != 0) _exit(4);
    f4assign(d4field(table, "DATA"), "20261211");
    shim_path = "/DATY.MDX";
    shim_left = 1;
    d4unlock(table);
    _exit(5);
  }
  ASSERT_GT(writer, 0);
  int status = 0;
  ASSERT_TRUE(AwaitChildEnd(writer, &status, "the other workstation to die at its index write"));
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  screen.shown.clear();
  ASSERT_EQ(d4lock_index(table), 0);
  EXPECT_FALSE(Shown("critical"));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Indeks bazy DATY.DBF nie zgadzał się z jej rekordami\n"
                                              "po przerwanej zmianie i został odbudowany."});
  char report[200] = "";
  EXPECT_EQ(d4verify(table, report, sizeof report), 0) << report;
  ASSERT_EQ(d4unlock(table), 0);
  ASSERT_EQ(d4close(table), 0);
  EXPECT_EQ(ReadFile(Path("DATY.MRK")).find_first_not_of('\0'), std::string::npos) << "a mark left";
}

// A workstation that holds the index's lock (a walk that started again too
// often) while the service rebuilds the index: the operator waits with the
// notice, and on Esc the refusal names the index; the open is refused
// cleanly, the index and the marks untouched, and the table free again.
TEST_F(RebuildRefusedTest, ARefusedLockOfTheRebuildIsToldAndChangesNothing) {
  MakeGoods(300, 0);
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  pid_t other = fork();
  if (other == 0) {
    close(ready[0]);
    close(go[1]);
    Define();
    if (Open() != 0 || d4lock_index(table) != 0) _exit(1);
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(1);
    if (read(go[0], &byte, 1) < 0) _exit(1);
    _exit(d4close(table) == 0 ? 0 : 1);
  }
  ASSERT_GT(other, 0);
  close(ready[1]);
  close(go[0]);
  char byte = 0;
  ASSERT_TRUE(AwaitReadable(other, ready[0], "the other workstation to hold the index"));
  ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the other workstation never held the index";
  close(ready[0]);
  engine->lock_tries = 1;
  screen.keys = {SCREEN_KEY_ESC};
  screen.shown.clear();
  Define();
  EXPECT_EQ(Open(OPEN_DBF_REINDEX), -1);
  EXPECT_EQ(table, nullptr);
  EXPECT_TRUE(Shown("notice"));
  EXPECT_TRUE(CriticalShown(Utf8ToMazText("Blokada dostępu")));
  EXPECT_TRUE(CriticalShown("TOWARY.MDX"));
  EXPECT_EQ(engine->error_code, e4lock);
  EXPECT_EQ(ReadFile(Path("TOWARY.MDX")), mdx);
  EXPECT_EQ(ReadFile(Path("TOWARY.MRK")).find_first_not_of('\0'), std::string::npos);
  close(go[1]);
  int status = 0;
  ASSERT_TRUE(AwaitChildEnd(other, &status, "the other workstation to let the index go"));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  engine->error_code = 0;
  ExpectEveryKey({});
}

// A dead writer's mark the open mends, and the mend cannot rebuild the
// index (a duplicate the unique tag refuses): the open is refused with the
// cause, not handed an index that disagrees with its table.
TEST_F(RebuildRefusedTest, AnOpenWhoseMendFailsIsRefused) {
  ASSERT_NE(AllocDbfDefinition(), nullptr);
  DefineField_("CODE", 0x0802);
  const DbfTagDef unique_tags[] = {{"1", "CODE", ".NOT.DELETED()", r4unique, 0}, {nullptr, nullptr, nullptr, 0, 0}};
  auto open = [&] { return open_dbf("UNIKAT", &table, GetFieldsInfo(), &index, unique_tags, 0); };
  ASSERT_EQ(open(), 0);
  ASSERT_TRUE(AppendCodes(table, 10));
  ASSERT_EQ(d4close(table), 0);
  // A writer died with record 5 given record 3's code, before its keys.
  std::string records = ReadFile(Path("UNIKAT.DBF"));
  PlainDbf plain(records);
  records.replace(plain.header_length + 4 * plain.record_width + 1, 8, Code(2) + "  ");
  WriteFile(Path("UNIKAT.DBF"), records);
  WriteFile(Path("UNIKAT.MRK"), std::string(5, '\0') + '\1');
  engine->default_unique_code = r4unique;
  screen.shown.clear();
  EXPECT_EQ(open(), -1);
  EXPECT_EQ(table, nullptr);
  EXPECT_TRUE(CriticalShown(Utf8ToMazText("Błąd unikalnego klucza")));
  EXPECT_TRUE(CriticalShown("UNIKAT.MDX"));
  EXPECT_EQ(ReadFile(Path("UNIKAT.MRK"))[5], '\1') << "the dead writer's mark is left for a later mend";
  // The duplicate gone, the next opener mends.
  engine->error_code = 0;
  records = ReadFile(Path("UNIKAT.DBF"));
  records.replace(plain.header_length + 4 * plain.record_width + 1, 8, Code(99) + "  ");
  WriteFile(Path("UNIKAT.DBF"), records);
  screen.shown.clear();
  ASSERT_EQ(open(), 0);
  EXPECT_FALSE(Shown("critical"));
  char report[200] = "";
  EXPECT_EQ(d4verify(table, report, sizeof report), 0) << report;
  EXPECT_EQ(d4close(table), 0);
}

// A walk that started again too often takes the index's lock as a writer
// does: a writer killed inside its change is mended first (the operator is
// told), so that the walk never reads its half-made change under the lock.
TEST_F(RebuildRefusedTest, AWalkThatTakesTheLockMendsADeadWritersChange) {
  MakeGoods(300, 0);
  Define();
  ASSERT_EQ(Open(), 0);
  // Another workstation gives G00001 the code Z9999, killed at its first index write.
  pid_t writer = fork();
  if (writer == 0) {
    Define();
    if (Open() != 0) _exit(3);
    d4tag_select(table, d4tag(table, "1"));
    if (d4seek(table, Code(1).c_str()) != 0) _exit(4);
    f4assign(d4field(table, "CODE"), "Z9999");
    shim_path = "/TOWARY.MDX";
    shim_left = 1;
    d4unlock(table);
    _exit(5);
  }
  ASSERT_GT(writer, 0);
  int status = 0;
  ASSERT_TRUE(AwaitChildEnd(writer, &status, "the other workstation to die at its index write"));
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  screen.shown.clear();
  DbTag* tag = d4tag(table, "1");
  // Each start of the walk met another workstation's change.
  for (int starts = 0; !tag->walk_locked; starts++) {
    ASSERT_LT(starts, 20) << "the walk never took the lock";
    tag->shifted = 1;
    ASSERT_EQ(t4retry_shifted(tag), 0);
  }
  EXPECT_FALSE(Shown("critical"));
  EXPECT_EQ(Boxes(), std::vector<std::string>{kCutMended});
  char report[200] = "";
  EXPECT_EQ(d4verify(table, report, sizeof report), 0) << report;
  EXPECT_EQ(t4walk_unlock(tag), 0);
  EXPECT_EQ(ReadFile(Path("TOWARY.MRK")).find_first_not_of('\0'), std::string::npos);
  EXPECT_EQ(d4close(table), 0);
}

// The wait for the other workstations to close a table whose index is to
// get other tags names the table in its notice; the index is built once the
// table is closed there.
TEST_F(RebuildRefusedTest, TheWaitForOtherTagsNamesTheTable) {
  MakeGoods(300, 0);
  pid_t other = StartHoldingWorkstation(
      [&] {
        Define(1);
        return Open() == 0;
      },
      [&] { return d4close(table) == 0; });
  ASSERT_GT(other, 0);
  screen.shown.clear();
  Define();
  EXPECT_EQ(Open(), 0);
  EXPECT_TRUE(HoldingWorkstationDone(other));
  std::vector<std::string> notices;
  for (const auto& s : screen.shown)
    if (s.what == "notice") notices.push_back(MazToUtf8Text(s.title.c_str()) + ": " + MazToUtf8Text(s.text.c_str()));
  EXPECT_EQ(notices, std::vector<std::string>{"Uwaga: Indeks tabeli TOWARY.DBF trzeba zbudować z nowymi znacznikami,\n"
                                              "a tabela jest otwarta na innym stanowisku.\n"
                                              "Oczekiwanie na jej zamknięcie (Esc - rezygnacja)."});
  EXPECT_EQ(d4close(table), 0);
  ExpectEveryKey({});
}

}  // namespace
