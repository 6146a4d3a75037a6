// A table's files are never renamed over, moved or deleted while a handle
// (another workstation's or this program's) has the table open, and a handle
// whose file was put out of its name all the same writes nothing into it.
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "db/db_index.h"
#include "db/index_verify.h"
#include "db/table_in_use.h"
#include "env/code_pages.h"
#include "platform/files.h"
#include "tests/db/coarse_times.h"
#include "tests/db/goods_fixture.h"
#include "tests/db/kept_open.h"
#include "tests/db/workstations_at_once.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGoods = 5;

// The clock at `ms` milliseconds into the second `second`.
void SleepUntil(time_t second, long ms) {
  timespec at{second, ms * 1000 * 1000};
  while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &at, nullptr) != 0) {
  }
}

// Milliseconds of the clock since the second `second` began.
long MsInto(time_t second) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return (now.tv_sec - second) * 1000 + now.tv_nsec / (1000 * 1000);
}

// The files a rename puts another file over, and what the table's handle
// is told at its next write.
struct RenamedOver {
  const char* extension;
  const char* told;
};
const RenamedOver kRenamedOver[] = {
    {".DBF", "Baza zastąpiona lub przeniesiona na innym stanowisku:"},
    {".MDX", "Indeks przebudowany na innym stanowisku:"},
};

class TableInUseTest : public GoodsTest {
 protected:
  void MakeGoods(const char* name, int count = kGoods) { GoodsTest::MakeGoods(name, count); }
  bool BoxShown(const std::string& text) const {
    for (const auto& s : screen.shown)
      if (s.what == "box" && s.text == text) return true;
    return false;
  }
  static ino_t Inode(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }
  // What a rename over a table's file between two of its appends left: the
  // last append's answer, the engine's error and whether the file was named
  // in the critical window then, the file under the name after the rename
  // and at the end, and the milliseconds into the steps' second once the
  // middle append, the rename and the last append were done.
  struct RenameOverSeen {
    bool last_appended = false;
    int error = 0;
    bool told = false;
    std::string renamed_in, at_end;
    long appended_ms = 0, renamed_ms = 0, ended_ms = 0;
  };
  // Table `name` made, opened and written once; then at the milliseconds
  // `at` into the next second: a copy of its `kind` file dropped beside it,
  // an append (telling nothing), the copy renamed over the file and the
  // last append. The table is closed after, its error cleared.
  RenameOverSeen RenameOverBetweenAppends(const std::string& name, const RenamedOver& kind, const long (&at)[4]) {
    RenameOverSeen seen;
    const std::string file = name + kind.extension, copy = "NEW" + std::string(kind.extension);
    MakeGoods(name.c_str());
    Define();
    EXPECT_EQ(Open(name.c_str()), 0);
    if (table == nullptr) return seen;
    // A workstation at work: its table and index written before.
    EXPECT_TRUE(Append(table, "A0000"));
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const time_t second = now.tv_sec + 1;
    SleepUntil(second, at[0]);
    fs::copy_file(file, copy);
    SleepUntil(second, at[1]);
    screen.shown.clear();
    EXPECT_TRUE(Append(table, "A0001"));
    EXPECT_TRUE(screen.shown.empty());
    seen.appended_ms = MsInto(second);
    SleepUntil(second, at[2]);
    fs::rename(copy, file);
    seen.renamed_ms = MsInto(second);
    seen.renamed_in = ReadFile(file);
    SleepUntil(second, at[3]);
    seen.last_appended = Append(table, "A0002");
    seen.ended_ms = MsInto(second);
    seen.error = engine->error_code;
    seen.told = CriticalShown(Utf8ToMazText(kind.told) + "\n" + file + "\n");
    seen.at_end = ReadFile(file);
    engine->error_code = 0;
    d4close(table);
    engine->error_code = 0;
    return seen;
  }
};

// Whoever has the table open (another workstation with the index or
// without it, or another handle of this program), a rename of the table away
// or of another file over it and a delete of the table or of its index are
// refused with the box naming the file, and nothing on disk changes; once
// the table is closed the same rename goes through.
TEST_F(TableInUseTest, AnOpenTableIsNeitherRenamedOverNorMovedNorDeleted) {
  MakeGoods("GOODS");
  WriteFile(Path("OTHER.DBF"), "another table");
  const std::string goods = ReadFile(Path("GOODS.DBF")), goods_index = ReadFile(Path("GOODS.MDX"));
  const ino_t goods_inode = Inode(Path("GOODS.DBF"));
  struct Step {
    const char* what;
    std::function<int()> act;
    const char* named;
  };
  const Step steps[] = {
      {"moved away", [] { return db_table_file_rename("GOODS.DBF", "GOODS.BAK"); }, "GOODS.DBF"},
      {"renamed over", [] { return db_table_file_rename("OTHER.DBF", "GOODS.DBF"); }, "GOODS.DBF"},
      {"deleted", [] { return db_table_file_delete("GOODS.DBF"); }, "GOODS.DBF"},
      {"its index deleted", [] { return db_table_file_delete("GOODS.MDX"); }, "GOODS.MDX"},
      {"replaced by an exclusive handle",
       [&] {
         DbFile target, source;
         engine->exclusive = 1;
         int opened = file4open(&target, engine, "GOODS.DBF", 1);
         engine->exclusive = 0;
         char name[260];
         if (opened != 0 || file4temp(&source, engine, nullptr, name, 1) != 0) return -2;
         int replaced = file4replace(&target, &source);
         file4close(&target);
         engine->error_code = 0;
         return replaced == e4rename ? 1 : replaced;
       },
       "GOODS.DBF"},
  };
  struct Holder {
    const char* what;
    std::function<bool()> open;
  };
  DbTable* bare = nullptr;
  const Holder holders[] = {
      {"another workstation with the index",
       [&] {
         Define();
         return Open("GOODS") == 0;
       }},
      {"another workstation without the index", [&] { return (bare = d4open(engine, "GOODS")) != nullptr; }},
  };
  auto expect_refused = [&] {
    EXPECT_EQ(db_table_open_elsewhere("GOODS.DBF"), 1);
    EXPECT_EQ(db_table_open_elsewhere("GOODS.MDX"), 1);
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      screen.shown.clear();
      EXPECT_EQ(step.act(), 1);
      EXPECT_TRUE(BoxShown(Utf8ToMazText("Brak dostępu do pliku\n") + step.named));
      EXPECT_EQ(Inode(Path("GOODS.DBF")), goods_inode);
      EXPECT_EQ(ReadFile(Path("GOODS.DBF")), goods);
      EXPECT_EQ(ReadFile(Path("GOODS.MDX")), goods_index);
      EXPECT_EQ(ReadFile(Path("OTHER.DBF")), "another table");
      EXPECT_FALSE(fs::exists(Path("GOODS.BAK")));
    }
  };
  for (const Holder& holder : holders) {
    SCOPED_TRACE(holder.what);
    KeptOpen other = KeepOpenElsewhere(holder.open, [] { return true; });
    ASSERT_GT(other.pid, 0);
    expect_refused();
    EXPECT_TRUE(LetGo(other));
  }
  {
    SCOPED_TRACE("another handle of this program");
    DbTable* mine = d4open(engine, "GOODS");
    ASSERT_NE(mine, nullptr);
    expect_refused();
    d4close(mine);
  }
  EXPECT_EQ(db_table_open_elsewhere("GOODS.DBF"), 0);
  EXPECT_EQ(db_table_open_elsewhere("NONE.DBF"), 0);
  screen.shown.clear();
  EXPECT_EQ(db_table_file_rename("GOODS.DBF", "GOODS.BAK"), 0);
  EXPECT_TRUE(screen.shown.empty());
  EXPECT_EQ(ReadFile(Path("GOODS.BAK")), goods);
}

// A table made anew under the name of one that another workstation has open
// (an exclusive create or a shared one) is refused and the other's records
// stay: the box names the file, or, for a caller that reports create errors
// itself, the create only answers that it was refused. Closed there, the
// create empties the table as before.
TEST_F(TableInUseTest, ATableOpenElsewhereIsNotCreatedAnew) {
  MakeGoods("GOODS");
  const std::string goods = ReadFile(Path("GOODS.DBF"));
  const DbfFieldDef fields[] = {{"CODE", 'C', 8, 0}, {nullptr, 0, 0, 0}};
  struct Case {
    const char* what;
    int exclusive;
    int report;
  };
  const Case cases[] = {{"exclusive", 1, 1}, {"shared", 0, 1}, {"shared, reported by the caller", 0, 0}};
  engine->create_safety = 0;
  KeptOpen other = KeepOpenElsewhere([&] { return d4open(engine, "GOODS") != nullptr; }, [] { return true; });
  ASSERT_GT(other.pid, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen.shown.clear();
    engine->exclusive = c.exclusive;
    engine->report_create_errors = c.report;
    EXPECT_EQ(d4create(engine, "GOODS", fields, nullptr), nullptr);
    engine->exclusive = 0;
    engine->report_create_errors = 1;
    if (c.report) {
      EXPECT_EQ(engine->error_code, e4create);
      ASSERT_EQ(screen.shown.size(), 1u);
      EXPECT_TRUE(BoxShown(Utf8ToMazText("Brak dostępu do pliku\nGOODS.DBF")));
    } else {
      EXPECT_EQ(engine->error_code, r4no_create);
      EXPECT_TRUE(screen.shown.empty());
    }
    engine->error_code = 0;
    EXPECT_EQ(ReadFile(Path("GOODS.DBF")), goods);
  }
  EXPECT_TRUE(LetGo(other));
  for (int exclusive : {1, 0}) {
    SCOPED_TRACE(exclusive ? "exclusive, closed elsewhere" : "shared, closed elsewhere");
    screen.shown.clear();
    engine->exclusive = exclusive;
    DbTable* made = d4create(engine, "GOODS", fields, nullptr);
    engine->exclusive = 0;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(d4reccount(made), 0);
    EXPECT_EQ(d4num_fields(made), 1);
    EXPECT_TRUE(screen.shown.empty());
    d4close(made);
  }
}

// Workstations opening a table while another makes it anew over and over,
// half of the rounds all on one core: no open ever meets the table emptied
// or half-written (each opens the table whole, waiting with the notice at
// most), and each create is made or refused quietly while the table is open.
TEST_F(TableInUseTest, OpensBesideCreatesAnewNeverMeetAHalfMadeTable) {
  constexpr int kOpeners = 3, kEach = 20;
#ifdef ZELSAL_ASAN
  constexpr int kRounds = 10;
#else
  constexpr int kRounds = 60;
#endif
  const DbfFieldDef fields[] = {{"CODE", 'C', 8, 0}, {"NAME", 'C', 10, 0}, {nullptr, 0, 0, 0}};
  for (int round = 0; round < kRounds; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    engine->create_safety = 0;
    DbTable* made = d4create(engine, "GOODS", fields, nullptr);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(d4close(made), 0);
    std::vector<int> statuses = RunStationsAtOnce(kOpeners + 1, round, [&](int who) {
      screen.shown.clear();
      for (int i = 0; i < kEach; i++) {
        if (who == 1) {
          engine->exclusive = i % 2;
          engine->report_create_errors = 0;
          DbTable* anew = d4create(engine, "GOODS", fields, nullptr);
          engine->exclusive = 0;
          if (anew == nullptr && engine->error_code != r4no_create) return 1;
          engine->error_code = 0;
          if (anew != nullptr && (d4reccount(anew) != 0 || d4close(anew) != 0)) return 2;
        } else {
          DbTable* opened = d4open(engine, "GOODS");
          if (opened == nullptr) return 3;
          if (d4num_fields(opened) != 2 || d4reccount(opened) != 0 || d4close(opened) != 0) return 4;
        }
      }
      for (const auto& shown : screen.shown)
        if (shown.what != "notice") return 5;
      return 0;
    });
    for (size_t who = 0; who < statuses.size(); who++)
      EXPECT_TRUE(WIFEXITED(statuses[who]) && WEXITSTATUS(statuses[who]) == 0)
          << "workstation " << who + 1 << ", status " << statuses[who];
    ASSERT_FALSE(HasFailure());
  }
}

// Another program puts the table file out of its name under a handle that
// has it open: the next lock of the table (a record, the append byte, the
// whole table, a group) refuses, naming the table, and the file under the
// name (or the file moved) is left as it was. Right after the open, after a
// lock found the name, and once the folder has stood unchanged past its
// times' margin (when a lock looks at its times alone). A rename that
// changes only the case keeps the table named.
TEST_F(TableInUseTest, AHandleWhoseTableFileWasPutOutOfItsNameWritesNothing) {
  struct Replacement {
    const char* what;
    std::function<void(const std::string&)> act;
    bool named;
  };
  const Replacement replacements[] = {
      {"renamed over",
       [&](const std::string& name) {
         fs::copy_file(Path(name + ".DBF"), Path("NEW.DBF"));
         fs::rename(Path("NEW.DBF"), Path(name + ".DBF"));
       },
       false},
      {"moved away", [&](const std::string& name) { fs::rename(Path(name + ".DBF"), Path(name + ".OLD")); }, false},
      {"deleted", [&](const std::string& name) { fs::remove(Path(name + ".DBF")); }, false},
      {"its case changed",
       [&](const std::string& name) {
         std::string lower = name;
         for (char& c : lower) c = (char)std::tolower((unsigned char)c);
         fs::rename(Path(name + ".DBF"), Path(lower + ".dbf"));
       },
       true},
  };
  struct Lock {
    const char* what;
    std::function<int(DbTable*)> take;
  };
  const Lock locks[] = {
      {"record", [](DbTable* t) { return d4lock(t, 2); }},
      {"append", [](DbTable* t) { return d4lock_append(t); }},
      {"whole table", [](DbTable* t) { return d4lock_file(t); }},
      {"group",
       [](DbTable* t) {
         const long records[] = {1, 2};
         return d4lock_group(t, records, 2);
       }},
  };
  int round = 0;
  for (const char* before : {"", ", looked before", ", folder settled"}) {
    const bool looked_before = *before != 0, settled = std::string(before) == ", folder settled";
    struct Case {
      const Replacement* replacement;
      const Lock* lock;
      std::string name;
      DbTable* table;
    };
    std::vector<Case> cases;
    for (const Replacement& replacement : replacements)
      for (const Lock& lock : locks) {
        std::string name = "T" + std::to_string(round++);
        MakeGoods(name.c_str());
        Define();
        ASSERT_EQ(Open(name.c_str()), 0);
        cases.push_back({&replacement, &lock, name, table});
        table = nullptr;
      }
    // The folder's times older than their margin: the locks below find the
    // names and trust the times, and the next lock looks at them alone.
    if (settled) usleep(150 * 1000);
    if (looked_before) {
      // An earlier lock found the name naming the file.
      for (const Case& c : cases) {
        ASSERT_EQ(d4lock_file(c.table), 0);
        ASSERT_EQ(d4unlock(c.table), 0);
      }
    }
    for (Case& c : cases) {
      SCOPED_TRACE(std::string(c.replacement->what) + ", " + c.lock->what + before);
      std::string before = ReadFile(Path(c.name + ".DBF"));
      c.replacement->act(c.name);
      screen.shown.clear();
      int taken = c.lock->take(c.table);
      if (c.replacement->named) {
        EXPECT_EQ(taken, 0);
        EXPECT_TRUE(screen.shown.empty());
      } else {
        EXPECT_EQ(taken, -1);
        EXPECT_EQ(engine->error_code, e4open);
        EXPECT_TRUE(CriticalShown(Utf8ToMazText("Baza zastąpiona lub przeniesiona na innym stanowisku:\n") +
                                  c.name + ".DBF\n"));
        EXPECT_EQ(d4lock_test_file(c.table) || d4lock_test_append(c.table) || d4lock_test(c.table, 1) ||
                      d4lock_test(c.table, 2),
                  0);
      }
      engine->error_code = 0;
      d4close(c.table);
      engine->error_code = 0;
      for (const char* left : {".DBF", ".OLD"})
        if (fs::exists(Path(c.name + left))) {
          EXPECT_EQ(ReadFile(Path(c.name + left)), before) << left;
        }
    }
  }
}

// A table whose name in its folder is a link to a file in another folder:
// that file renamed over there leaves the folder of the name as it was, and
// the next append is refused all the same, however long that folder has
// stood unchanged; nothing is written into either file.
TEST_F(TableInUseTest, ATableReachedThroughALinkIsRefusedOnceTheFileItLeadsToIsReplaced) {
  MakeGoods("LINKED");
  fs::create_directories(Path("REAL"));
  fs::rename(Path("LINKED.DBF"), Path("REAL/LINKED.DBF"));
  fs::create_symlink("REAL/LINKED.DBF", Path("LINKED.DBF"));
  Define();
  ASSERT_EQ(Open("LINKED"), 0);
  // Past the margin of the folder's times: these appends find the name.
  usleep(150 * 1000);
  ASSERT_TRUE(Append(table, "A0001"));
  ASSERT_TRUE(Append(table, "A0002"));
  const std::string held = ReadFile(Path("REAL/LINKED.DBF"));
  fs::copy_file(Path("REAL/LINKED.DBF"), Path("REAL/NEW.DBF"));
  fs::rename(Path("REAL/NEW.DBF"), Path("REAL/LINKED.DBF"));
  screen.shown.clear();
  EXPECT_FALSE(Append(table, "A0003"));
  EXPECT_EQ(engine->error_code, e4open);
  EXPECT_TRUE(CriticalShown(Utf8ToMazText("Baza zastąpiona lub przeniesiona na innym stanowisku:\n") +
                            "LINKED.DBF\n"));
  engine->error_code = 0;
  d4close(table);
  engine->error_code = 0;
  EXPECT_EQ(ReadFile(Path("REAL/LINKED.DBF")), held);
}

// An open that finds the table being replaced elsewhere waits (with the
// notice) and then opens the file that stands under the name, not the one
// it had found.
TEST_F(TableInUseTest, AnOpenWaitsWhileTheTableIsReplacedAndOpensTheNewFile) {
  MakeGoods("GOODS");
  MakeGoods("NEW", kGoods + 2);
  fs::remove(Path("NEW.MDX"));
  PlatFile held = PLAT_NO_FILE;
  pid_t other = StartHoldingWorkstation(
      [&] {
        return PlatFileOpen(Path("GOODS.DBF").c_str(), PLAT_READ_WRITE, PLAT_OPEN_EXISTING, &held) == PLAT_OK &&
               PlatFileLock(held, DB_LOCK_IN_USE, 1, true) == PLAT_OK;
      },
      [&] { return PlatFileRename(Path("NEW.DBF").c_str(), Path("GOODS.DBF").c_str()) == PLAT_OK; },
      LetGo::AT_NOTICE);
  ASSERT_GT(other, 0);
  screen.shown.clear();
  DbTable* opened = d4open(engine, "GOODS");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(screen.noticeCount, 1);
  EXPECT_EQ(d4reccount(opened), kGoods + 2);
  d4close(opened);
  EXPECT_TRUE(HoldingWorkstationDone(other));
}

// An open that waits for its turn to build the index anew (another
// workstation's create under way) lets go of its claim meanwhile, so that
// the other workstation may replace the table; once its turn comes it opens
// the table that stands under the name, and builds the index of that one.
TEST_F(TableInUseTest, AnOpenWaitingForItsTurnOpensTheTableReplacedMeanwhile) {
  MakeGoods("GOODS");
  MakeGoods("NEW", kGoods + 2);
  fs::remove(Path("NEW.MDX"));
  PlatFile turn = PLAT_NO_FILE;
  pid_t other = StartHoldingWorkstation([&] { return HoldCreatorsTurn("GOODS", &turn); },
                                         [&] { return ReplaceByNew("GOODS"); });
  ASSERT_GT(other, 0);
  Define();
  DefineTag("NAME");
  ASSERT_EQ(Open("GOODS"), 0) << engine->error_code;
  EXPECT_TRUE(HoldingWorkstationDone(other));
  EXPECT_EQ(d4reccount(table), kGoods + 2);
  char report[200] = "";
  EXPECT_EQ(d4verify(table, report, sizeof report), 0) << report;
  d4tag_select(table, d4tag(table, "1"));
  EXPECT_EQ(d4seek(table, Code("G", kGoods + 1).c_str()), 0);
  d4close(table);
}

// A small file system whose times carry whole seconds (ext4 with 128-byte
// inodes) mounted on `folder` for as long as it lives; not mounted where it
// cannot be (no loop devices, not root).
class WholeSecondFileSystem {
 public:
  explicit WholeSecondFileSystem(const std::string& folder) : folder_(folder) {
    fs::create_directories(folder);
    const std::string image = folder + ".img";
    mounted_ = std::system(("truncate -s 8M " + image + " && mkfs.ext4 -q -F -I 128 " + image +
                            " >/dev/null 2>&1 && mount -o loop " + image + " " + folder + " 2>/dev/null")
                               .c_str()) == 0;
    struct stat st;
    // Whatever was mounted must show whole seconds, or it shows nothing here.
    if (mounted_ && stat(folder.c_str(), &st) == 0 && (st.st_ctim.tv_nsec != 0 || st.st_mtim.tv_nsec != 0))
      Unmount();
  }
  ~WholeSecondFileSystem() { Unmount(); }
  bool Mounted() const { return mounted_; }

 private:
  void Unmount() {
    if (mounted_ && std::system(("umount " + folder_ + " || umount -l " + folder_).c_str()) != 0)
      ADD_FAILURE() << "could not unmount " << folder_;
    mounted_ = false;
  }
  std::string folder_;
  bool mounted_ = false;
};

// On a file system whose times carry whole seconds (ext3, ext4 with 128-byte
// inodes, FAT, many network shares) a rename leaves the folder's times as
// they were within the second of its last change: on a table written before,
// a copy of its file or index dropped beside it at S+0.05 s, an append at
// S+0.30, the copy renamed over the file at S+0.50, and the next append at
// S+0.70 is refused with the file named, as in any other second. On a
// mounted image where one can be made, and in this folder with the times cut
// to whole seconds.
TEST_F(TableInUseTest, AFileRenamedOverWithinOneSecondIsRefusedWhateverTheTimesPrecision) {
  WholeSecondFileSystem image(Path("WHOLE"));
  struct Where {
    const char* what;
    std::string folder;
    bool cut_times;
  };
  std::vector<Where> places = {{"times cut to whole seconds", dir, true}};
  if (image.Mounted()) places.push_back({"ext4 with 128-byte inodes", Path("WHOLE"), false});
  // Back in the test's folder with the times as told, whatever stops the test.
  struct Back {
    std::string folder;
    ~Back() {
      shim_times_tick_ns = 0;
      fs::current_path(folder);
    }
  } back{dir};
  int round = 0;
  for (const Where& where : places) {
    SCOPED_TRACE(where.what);
    fs::current_path(where.folder);
    shim_times_tick_ns = where.cut_times ? kWholeSecondTick : 0;
    for (const RenamedOver& kind : kRenamedOver) {
      SCOPED_TRACE(kind.extension);
      // A machine too slow to make the steps within one second tries again
      // (a failure is told once).
      bool done = false;
      for (int attempt = 0; attempt < 5 && !done; attempt++) {
        const bool failing_before = HasFailure();
        RenameOverSeen seen = RenameOverBetweenAppends("S" + std::to_string(round++), kind, {50, 300, 500, 700});
        EXPECT_FALSE(seen.last_appended);
        EXPECT_EQ(seen.error, e4open);
        EXPECT_TRUE(seen.told);
        EXPECT_EQ(seen.at_end, seen.renamed_in);
        const bool within_a_second = seen.ended_ms < 1000;
        done = within_a_second || HasFailure() != failing_before;
      }
    }
  }
}

// Where the times carry fractions of a second that move by a tick (200 ms
// here), a rename within the tick of the folder's last change leaves its
// times as they were; they tell nothing until the clock is past them by the
// fine margin. A copy of the file or index dropped beside the table at
// S+0.41 s (the folder's times S+0.4), an append at once, before the margin
// has passed, the copy renamed over the file at S+0.55, within the tick, and
// the next append at S+0.7 is refused with the file named.
TEST_F(TableInUseTest, AFileRenamedOverWithinOneTickOfFineTimesIsRefused) {
  struct Back {
    ~Back() { shim_times_tick_ns = 0; }
  } back;
  shim_times_tick_ns = 200 * 1000 * 1000;
  int round = 0;
  for (const RenamedOver& kind : kRenamedOver) {
    SCOPED_TRACE(kind.extension);
    // A machine too slow to keep the steps to their ticks tries again.
    bool in_time = false;
    for (int attempt = 0; attempt < 8 && !in_time; attempt++) {
      RenameOverSeen seen = RenameOverBetweenAppends("T" + std::to_string(round++), kind, {410, 410, 550, 700});
      in_time = seen.appended_ms < 500 && seen.renamed_ms < 600;
      if (in_time) {
        EXPECT_FALSE(seen.last_appended);
        EXPECT_EQ(seen.error, e4open);
        EXPECT_TRUE(seen.told);
        EXPECT_EQ(seen.at_end, seen.renamed_in);
      }
    }
    EXPECT_TRUE(in_time) << "no try kept its steps to their ticks";
  }
}

}  // namespace
