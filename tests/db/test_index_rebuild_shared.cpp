// An index rebuilt while other workstations have its table open: every key
// they write before, during and after the rebuild reaches the index that
// every later opener reads; a leftover under a temporary name is never taken
// for a file of its own.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "db/db_index.h"
#include "db/dbf_definition.h"
#include "db/index_verify.h"
#include "db/table_create.h"
#include "env/code_pages.h"
#include "platform/files.h"
#include "platform/screen_hook.h"
#include "tests/db/db_test_support.h"
#include "tests/db/workstations_at_once.h"
#include "tests/db/write_shim.h"
#include "tests/support/lock_wait_signal.h"

namespace {

// Armed in a child: its first unlink of a name holding this text is the
// last thing it does (a kill, a crash, a power cut at that moment).
const char* kill_at_unlink = nullptr;

}  // namespace

extern "C" int unlink(const char* path) noexcept {
  if (kill_at_unlink != nullptr && std::strstr(path, kill_at_unlink) != nullptr) raise(SIGKILL);
  return (int)syscall(SYS_unlinkat, AT_FDCWD, path, 0);
}

namespace {

// While set, the shortest length this process gives the file of this inode
// (-1: never shortened): a truncation, or an open that empties it.
ino_t shortened_inode = 0;
off_t shortest_given = -1;

void Given(ino_t inode, off_t length) {
  if (shortened_inode != 0 && inode == shortened_inode && (shortest_given < 0 || length < shortest_given))
    shortest_given = length;
}

}  // namespace

extern "C" int ftruncate(int fd, off_t length) noexcept {
  struct stat st;
  if (shortened_inode != 0 && fstat(fd, &st) == 0) Given(st.st_ino, length);
  return (int)syscall(SYS_ftruncate, fd, length);
}

extern "C" int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = (mode_t)va_arg(args, int);
    va_end(args);
  }
  struct stat st;
  if (shortened_inode != 0 && (flags & O_TRUNC) && stat(path, &st) == 0) Given(st.st_ino, 0);
  return (int)syscall(SYS_openat, AT_FDCWD, path, flags, mode);
}

namespace {

namespace fs = std::filesystem;

constexpr int kGoodsCount = 20;

class SharedRebuildTest : public DbTest {
 protected:
  void TearDown() override {
    ReleaseDbfDefinition();
    DbTest::TearDown();
  }
  // The goods table: CODE and NAME; the tags are CODE and, with
  // `with_name_tag`, NAME too (the upgrade adds it).
  void Define(bool with_name_tag) {
    ReleaseDbfDefinition();
    ASSERT_NE(AllocDbfDefinition(), nullptr);
    DefineField_("CODE", 0x0802);
    DefineField_("NAME", 0x0A02);
    DefineTag("CODE");
    if (with_name_tag) DefineTag("NAME");
  }
  int Open(const char* name, int flags = 0) {
    return open_dbf(name, &table, GetFieldsInfo(), &index, GetTagsInfo(), flags);
  }
  // G0000 .. G0019, each named after its code.
  void MakeGoods(const char* name, bool with_name_tag, int count = kGoodsCount) {
    Define(with_name_tag);
    ASSERT_EQ(Open(name), 0);
    for (int i = 0; i < count; i++) ASSERT_TRUE(Append(table, Code("G", i)));
    ASSERT_EQ(d4close(table), 0);
  }
  static std::string Code(const char* prefix, int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%04d", prefix, n);
    return text;
  }
  static bool Append(DbTable* t, const std::string& code) {
    d4append_start(t, 0);
    d4blank(t);
    f4assign(d4field(t, "CODE"), code.c_str());
    f4assign(d4field(t, "NAME"), ("N" + code).c_str());
    return d4append(t) == 0 && d4unlock(t) == 0;
  }
  // Finds `from` by the CODE tag and gives it the code `to`.
  static bool ChangeKey(DbTable* t, const std::string& from, const std::string& to) {
    d4tag_select(t, d4tag(t, "1"));
    if (d4seek(t, from.c_str()) != 0) return false;
    if (set_lock(t, d4recno(t)) != 0) return false;
    f4assign(d4field(t, "CODE"), to.c_str());
    return d4flush(t) == 0 && d4unlock(t) == 0;
  }
  // A workstation's own change: two goods added, one code changed.
  static bool ChangeGoods(DbTable* t, const std::string& first, const std::string& second,
                          const std::string& changed, const std::string& to) {
    return Append(t, first) && Append(t, second) && ChangeKey(t, changed, to);
  }
  // A batch that changes no key: every record's NAME begins with "W".
  static bool WriteNames(DbTable* t) {
    for (long r = 1; r <= d4reccount(t); r++) {
      if (d4go(t, r) != 0) return false;
      f4ptr(d4field(t, "NAME"))[0] = 'W';
      d4changed(t, 1);
      if (d4write_data(t, r) != 0) return false;
    }
    return d4flush(t) == 0;
  }
  // Every record found by its NAME key begins with `first`.
  void ExpectNames(const char* name, const char* first) {
    Define(true);
    ASSERT_EQ(Open(name), 0) << engine->error_code;
    d4tag_select(table, d4tag(table, "2"));
    long found = 0;
    for (int r = d4top(table); r == 0; r = d4skip(table, 1), found++)
      EXPECT_EQ(FieldText(table, 2).substr(0, 1), first) << "record " << d4recno(table);
    EXPECT_EQ(found, d4reccount(table));
    d4close(table);
  }
  // A later opener with the new definition: every tag agrees with the
  // records, and the CODE tag holds exactly `codes`.
  void ExpectEveryKey(const char* name, const std::vector<std::string>& codes) {
    Define(true);
    ASSERT_EQ(Open(name), 0) << engine->error_code;
    char report[200] = "";
    EXPECT_EQ(d4verify(table, report, sizeof report), 0) << report;
    d4tag_select(table, d4tag(table, "1"));
    std::vector<std::string> found;
    for (int r = d4top(table); r == 0; r = d4skip(table, 1)) {
      std::string code = FieldText(table, 1);
      found.push_back(code.substr(0, code.find_last_not_of(' ') + 1));
    }
    std::vector<std::string> wanted = codes;
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(found, wanted);
    d4close(table);
  }
  static std::vector<std::string> Goods(const std::vector<std::string>& added,
                                        const std::vector<std::pair<std::string, std::string>>& changed) {
    std::vector<std::string> codes;
    for (int i = 0; i < kGoodsCount; i++) codes.push_back(Code("G", i));
    for (const auto& [from, to] : changed)
      for (std::string& code : codes)
        if (code == from) code = to;
    codes.insert(codes.end(), added.begin(), added.end());
    return codes;
  }
  // Lowers the tag count in the index header (offset 28) by one, as a
  // damaged header (or a program that knows one tag fewer) leaves it.
  static void LowerTagCount(const std::string& path) {
    std::string bytes = ReadFile(path);
    bytes[28] = (char)(bytes[28] - 1);
    WriteFile(path, bytes);
  }
  bool Shown(const char* what) const {
    for (const auto& s : screen.shown)
      if (s.what == what) return true;
    return false;
  }

  DbTable* table = nullptr;
  DbIndex* index = nullptr;
};

// A workstation in a child process that opens a table (`hold`, true when
// open), says so, and makes its change (`change`, true when stored) only once
// this process lets it (Release), then ends.
struct HeldOpen {
  pid_t pid = -1;
  int go = -1;
};

template <typename Hold, typename Change>
HeldOpen HoldOpenUntilReleased(Hold hold, Change change) {
  int ready[2], go[2];
  if (pipe(ready) != 0 || pipe(go) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    close(go[1]);
    if (!hold()) _exit(1);
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(1);
    if (read(go[0], &byte, 1) < 0) _exit(1);
    _exit(change() ? 0 : 1);
  }
  close(ready[1]);
  close(go[0]);
  bool held = child > 0 && AwaitWorkstationReady(child, ready[0], "open the table");
  close(ready[0]);
  if (!held) {
    close(go[1]);
    return {};
  }
  return {child, go[1]};
}

// Lets the workstation make its change and waits for it; true when stored.
bool Release(HeldOpen held) {
  close(held.go);
  return AwaitWorkstationEnd(held.pid, "after it was let go");
}

struct Trigger {
  const char* what;
  bool holder_has_name_tag;   // the definition the other workstation opened with
  bool lower_tag_count;       // the index header changed once it is open there
  int flags;                  // of this workstation's open
  bool waits;                 // for the other workstation to close the table
};

// The answer of the other workstation whose change starts at this one's
// first write to the index: a byte once the change waits for its lock, or
// the pipe's end once it is done.
int changeAnswer = -1;
bool changeStarted = false, changeWaited = false;

// Before a write to the index: at the first, the other workstation is let
// go (its go byte), and the write waits until that change has begun.
void StartTheChangeAtTheFirstIndexWrite() {
  if (changeStarted) return;
  changeStarted = true;
  SendLockWaitSignal();
  AwaitLockWait(changeAnswer);
  char byte = 0;
  changeWaited = read(changeAnswer, &byte, 1) == 1;
}

class SharedRebuildTriggerTest : public SharedRebuildTest, public ::testing::WithParamInterface<Trigger> {
 protected:
  void TearDown() override {
    shim_before = nullptr;
    shim_path = nullptr;
    shim_left = 0;
    SharedRebuildTest::TearDown();
  }
};

// Another workstation has the goods open while this one rebuilds the index:
// with other tags the rebuild waits (with the notice) until the table is
// closed there, and the other workstation's change runs in that wait; with
// the same tags (the service's rebuild) it is made in place at once,
// without waiting on that workstation, whose change starts at the rebuild's
// first index write and waits for the rebuild's lock. Either way the goods
// the other workstation adds and the code it changes are in every tag a
// later opener reads.
TEST_P(SharedRebuildTriggerTest, TheOtherWorkstationsKeysReachEveryLaterOpener) {
  const Trigger& trigger = GetParam();
  MakeGoods("TOWARY", trigger.holder_has_name_tag);
  int answer[2];
  ASSERT_EQ(pipe(answer), 0);
  pid_t other = StartHoldingWorkstation(
      [&] {
        close(answer[0]);
        Define(trigger.holder_has_name_tag);
        return Open("TOWARY") == 0;
      },
      [&] {
        // This side's first wait for a lock answers the rebuild.
        if (!trigger.waits) SignalAtFirstLockWait(answer[1]);
        bool stored = ChangeGoods(table, "A0001", "A0003", "G0000", "KAWA999");
        return d4close(table) == 0 && stored && !Shown("critical");
      });
  close(answer[1]);
  ASSERT_GT(other, 0);
  if (trigger.lower_tag_count) LowerTagCount(Path("TOWARY.MDX"));
  Define(true);
  screen.shown.clear();
  changeAnswer = answer[0];
  changeStarted = changeWaited = false;
  if (!trigger.waits) {
    shim_path = "/TOWARY.MDX";
    shim_before = StartTheChangeAtTheFirstIndexWrite;
  }
  ASSERT_EQ(Open("TOWARY", trigger.flags), 0) << engine->error_code;
  shim_before = nullptr;
  shim_path = nullptr;
  close(answer[0]);
  EXPECT_EQ(Shown("notice"), trigger.waits);
  EXPECT_EQ(changeStarted, !trigger.waits) << "the change began inside the rebuild";
  EXPECT_EQ(changeWaited, !trigger.waits) << "and waited for the rebuild's lock";
  EXPECT_FALSE(Shown("critical"));
  d4close(table);
  EXPECT_TRUE(HoldingWorkstationDone(other));
  EXPECT_FALSE(fs::exists(Path("TOWARY.TMX")));
  ExpectEveryKey("TOWARY", Goods({"A0001", "A0003"}, {{"G0000", "KAWA999"}}));
}

INSTANTIATE_TEST_SUITE_P(Triggers, SharedRebuildTriggerTest,
                         ::testing::Values(Trigger{"TagAdded", false, false, 0, true},
                                           Trigger{"TagCountLowered", true, true, 0, true},
                                           Trigger{"ServiceRebuild", true, false, OPEN_DBF_REINDEX, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// Another workstation holds the goods locked as a whole (a batch of its own
// under way) when this one rebuilds the index in its own file, asked to or
// finding it damaged: the rebuild waits for that lock with the notice, the
// other workstation stores its batch meanwhile and lets go, and the index
// then built holds every record, the batch's too.
TEST_F(SharedRebuildTest, AnInPlaceRebuildWaitsForAnotherWorkstationsTableLock) {
  struct Case {
    const char* table;
    bool damaged;   // else the rebuild is asked for
  } cases[] = {{"ASKED", false}, {"DAMAGED", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    MakeGoods(c.table, true);
    pid_t other = StartHoldingWorkstation(
        [&] {
          Define(true);
          return Open(c.table) == 0 && set_lock(table, -1) == 0;
        },
        [&] {
          // Data only: a damaged index takes no keys.
          bool stored = c.damaged ? WriteNames(table) : ChangeGoods(table, "A0001", "A0003", "G0000", "KAWA999");
          return d4close(table) == 0 && stored;
        },
        LetGo::AT_NOTICE);
    ASSERT_GT(other, 0);
    if (c.damaged) WriteFile(Path(std::string(c.table) + ".MDX"), std::string(2048, '\xEE'));
    Define(true);
    screen.shown.clear();
    // The notice shows a second into the wait.
    engine->lock_tries = 1;
    ASSERT_EQ(Open(c.table, c.damaged ? 0 : OPEN_DBF_REINDEX), 0) << engine->error_code;
    EXPECT_TRUE(Shown("notice"));
    EXPECT_FALSE(Shown("critical"));
    d4close(table);
    EXPECT_TRUE(HoldingWorkstationDone(other));
    engine->lock_tries = -1;
    ExpectEveryKey(c.table, c.damaged ? Goods({}, {}) : Goods({"A0001", "A0003"}, {{"G0000", "KAWA999"}}));
    if (c.damaged) ExpectNames(c.table, "W");
  }
}

// With other tags the operator may give up waiting: the open is refused with
// the table named, and the old index stays as it was for the workstation
// that has it open.
TEST_F(SharedRebuildTest, GivingUpTheWaitForOtherTagsRefusesTheOpenNamingTheTable) {
  MakeGoods("TOWARY", false);
  std::string before = ReadFile(Path("TOWARY.MDX"));
  HeldOpen other = HoldOpenUntilReleased(
      [&] {
        Define(false);
        return Open("TOWARY") == 0;
      },
      [&] { return ChangeGoods(table, "A0001", "A0003", "G0000", "KAWA999") && d4close(table) == 0; });
  ASSERT_GT(other.pid, 0);
  Define(true);
  screen.keys = {SCREEN_KEY_ESC};
  screen.shown.clear();
  EXPECT_EQ(Open("TOWARY"), -1);
  EXPECT_EQ(table, nullptr);
  EXPECT_TRUE(Shown("notice"));
  EXPECT_TRUE(Release(other));
  bool told = false;
  for (const auto& s : screen.shown)
    if (s.what == "box" && s.text.find("TOWARY.DBF") != std::string::npos &&
        s.text.find(Utf8ToMazText("otwarta na innym stanowisku")) != std::string::npos)
      told = true;
  EXPECT_TRUE(told);
  EXPECT_EQ(ReadFile(Path("TOWARY.MDX")).substr(0, 28), before.substr(0, 28));
  Define(false);
  ASSERT_EQ(Open("TOWARY"), 0);
  char report[200] = "";
  EXPECT_EQ(d4verify(table, report, sizeof report), 0) << report;
  d4close(table);
}

// A handle whose index file was put out of its name by another workstation
// (as a program of before did) writes nothing more into it: the append is
// refused with the index named, and the record is not written either. Right
// after the open, and once the folder has stood unchanged past its times'
// margin (when the index's lock looks at its times alone).
TEST_F(SharedRebuildTest, AHandleOnAReplacedIndexRefusesToWrite) {
  for (bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "folder settled" : "right after the open");
    const char* name = settled ? "SETTLED" : "TOWARY";
    MakeGoods(name, true);
    Define(true);
    ASSERT_EQ(Open(name), 0);
    if (settled) {
      // The appends find the index's name and trust the folder's times.
      usleep(150 * 1000);
      ASSERT_TRUE(Append(table, "A0001"));
      ASSERT_TRUE(Append(table, "A0002"));
    }
    const std::string index = Path(std::string(name) + ".MDX");
    fs::copy_file(index, Path("NEW.MDX"));
    fs::rename(Path("NEW.MDX"), index);
    screen.shown.clear();
    EXPECT_FALSE(Append(table, "A0003"));
    EXPECT_TRUE(CriticalShown(std::string(name) + ".MDX"));
    EXPECT_TRUE(CriticalShown(Utf8ToMazText("przebudowany na innym stanowisku")));
    engine->error_code = 0;
    EXPECT_EQ(d4reccount(table), kGoodsCount + (settled ? 2 : 0));
    d4close(table);
    engine->error_code = 0;
    ExpectEveryKey(name, settled ? Goods({"A0001", "A0002"}, {}) : Goods({}, {}));
  }
}

// Two workstations open the goods at once on the first morning after a tag
// was added: both find the index out of date, one rebuilds it, the other
// finds it made; each adds goods and changes a code of its own, and a later
// opener finds every key. Many rounds, half of them on one core.
TEST_F(SharedRebuildTest, TwoOpenersAfterATagIsAddedKeepEveryKey) {
#ifdef ZELSAL_ASAN
  constexpr int kRounds = 10;
#else
  constexpr int kRounds = 40;
#endif
  for (int round = 0; round < kRounds; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string name = "T" + std::to_string(round);
    MakeGoods(name.c_str(), false);
    std::vector<int> statuses = RunStationsAtOnce(2, round, [&](int who) {
      screen.shown.clear();
      Define(true);
      if (Open(name.c_str()) != 0) return 1;
      std::string mine = Code(who == 1 ? "A" : "B", 1), also = Code(who == 1 ? "A" : "B", 3);
      if (!ChangeGoods(table, mine, also, Code("G", who), Code(who == 1 ? "KAWA" : "HERB", 999))) return 2;
      if (d4close(table) != 0) return 3;
      return Shown("critical") || Shown("box") ? 4 : 0;
    });
    for (int status : statuses) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ExpectEveryKey(name.c_str(), Goods({"A0001", "A0003", "B0001", "B0003"},
                                       {{"G0001", "KAWA0999"}, {"G0002", "HERB0999"}}));
    EXPECT_FALSE(fs::exists(Path(name + ".TMX")));
    if (HasFailure()) break;
  }
}

// A second name of the live index left under the temporary name (a create
// killed between its link and its unlink, or `ln`): the next rebuild takes
// only the name away, and a workstation reading the index meanwhile meets
// no error and never finds the index emptied: the rebuild never gives the
// file a length below the one it ends with, and the file the leftover
// named, held open here, is at the end still the live index, whole.
TEST_F(SharedRebuildTest, ALeftoverSecondNameOfTheIndexIsNeverEmptied) {
  constexpr int kRecords = 20050;
  MakeGoods("STRESS", true, kRecords);
  const std::string live = Path("STRESS.MDX");
  const auto full = fs::file_size(live);
  int ready[2], stop[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(stop), 0);
  pid_t reader = fork();
  if (reader == 0) {
    close(ready[0]);
    close(stop[1]);
    Define(true);
    if (Open("STRESS") != 0) _exit(1);
    screen.shown.clear();
    d4tag_select(table, d4tag(table, "1"));
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(1);
    fcntl(stop[0], F_SETFL, O_NONBLOCK);
    // The size is watched on its own, also while the walk waits for a lock.
    std::atomic<bool> stopped{false};
    uintmax_t smallest = full;
    std::thread watch([&] {
      while (!stopped) {
        std::error_code missing;
        uintmax_t size = fs::file_size(live, missing);
        if (!missing && size < smallest) smallest = size;
      }
    });
    for (int n = 0; read(stop[0], &byte, 1) < 0; n++) {
      if (n % 50 == 0) d4top(table);
      d4seek(table, Code("G", n * 7919 % kRecords).c_str());
      d4skip(table, 1);
      engine->error_code = 0;
    }
    stopped = true;
    watch.join();
    bool boxes = Shown("critical") || Shown("box");
    d4close(table);
    _exit(boxes ? 2 : smallest < full / 2 ? 3 : 0);
  }
  close(ready[1]);
  close(stop[0]);
  char byte = 0;
  ASSERT_TRUE(AwaitReadable(reader, ready[0], "the reader to open the table"));
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  // Left once the reader has the table open (its open would take it away).
  ASSERT_EQ(link(live.c_str(), Path("STRESS.TMX").c_str()), 0);
  const int leftover = open(Path("STRESS.TMX").c_str(), O_RDONLY);
  ASSERT_GE(leftover, 0);
  struct stat index_stat, leftover_stat;
  ASSERT_EQ(fstat(leftover, &leftover_stat), 0);
  Define(true);
  shortened_inode = leftover_stat.st_ino;
  shortest_given = -1;
  int opened = Open("STRESS", OPEN_DBF_REINDEX);
  shortened_inode = 0;
  ASSERT_EQ(opened, 0) << engine->error_code;
  d4close(table);
  close(stop[1]);
  int status = 0;
  AwaitChildEnd(reader, &status, "the reader to end once stopped");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(fs::exists(Path("STRESS.TMX")));
  ASSERT_EQ(stat(live.c_str(), &index_stat), 0);
  EXPECT_EQ(index_stat.st_nlink, 1u);
  ASSERT_EQ(fstat(leftover, &leftover_stat), 0);
  close(leftover);
  EXPECT_EQ(leftover_stat.st_ino, index_stat.st_ino) << "the live index was rebuilt in its own file";
  EXPECT_EQ(leftover_stat.st_size, index_stat.st_size);
  EXPECT_GE((uintmax_t)leftover_stat.st_size, full / 2) << "emptied";
  if (shortest_given >= 0) {
    EXPECT_GE(shortest_given, index_stat.st_size) << "the index was emptied on the way";
  }
  Define(true);
  ASSERT_EQ(Open("STRESS"), 0);
  char report[200] = "";
  EXPECT_EQ(d4verify(table, report, sizeof report), 0) << report;
  EXPECT_EQ(d4reccount(table), kRecords);
  d4close(table);
}

// A create killed between giving the table its name and taking the
// temporary name away leaves that name as a second name of the live table;
// the next open, or the next create, of the table takes it away (the table
// stays whole).
TEST_F(SharedRebuildTest, ACreateKilledBetweenLinkAndUnlinkIsCleanedAtTheNextOpenOrCreate) {
  struct Case {
    const char* what;
    std::function<bool()> next;
  } cases[] = {
      {"open", [&] { return Open("SPRE") == 0 && d4close(table) == 0; }},
      {"create",
       [&] {
         return d4create_whole(engine, "SPRE.DBF", GetFieldsInfo(), "SPRE.MDX", GetTagsInfo(), false) ==
                DB_ALREADY_MADE;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(Path("SPRE.DBF"));
    fs::remove(Path("SPRE.MDX"));
    pid_t child = fork();
    if (child == 0) {
      kill_at_unlink = ".TDB";
      Define(true);
      Open("SPRE");
      _exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    AwaitChildEnd(child, &status, "the creation to die at its unlink");
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    struct stat table_stat, leftover_stat;
    ASSERT_EQ(stat(Path("SPRE.DBF").c_str(), &table_stat), 0);
    ASSERT_EQ(stat(Path("SPRE.TDB").c_str(), &leftover_stat), 0);
    ASSERT_EQ(table_stat.st_ino, leftover_stat.st_ino);
    Define(true);
    EXPECT_TRUE(c.next());
    EXPECT_FALSE(fs::exists(Path("SPRE.TDB")));
    ASSERT_EQ(stat(Path("SPRE.DBF").c_str(), &table_stat), 0);
    EXPECT_EQ(table_stat.st_nlink, 1u);
    ExpectEveryKey("SPRE", {});
  }
}

// Every name a create places is made durable: the folder is synced once the
// index and the table both have their names, one sync for the two (the
// creators' turn, which the sync holds, is held no longer than that).
TEST_F(SharedRebuildTest, EveryNameACreatePlacesHasItsFolderSynced) {
  PlatSyncWatch watch;
  watch.pattern = "/NOWA.";
  PlatWatchSyncs(&watch);
  Define(true);
  int opened = Open("NOWA");
  PlatWatchSyncs(nullptr);
  ASSERT_EQ(opened, 0);
  d4close(table);
  EXPECT_EQ(watch.folderSyncs, 1);
}

}  // namespace
