// A table converted to a new layout (or made anew) while other workstations
// have it open: the conversion waits until they have closed it, two
// workstations converting at once keep every record, and the operator may
// give the wait up, which refuses the open and leaves the table as it was.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/db_index.h"
#include "db/index_verify.h"
#include "db/table_in_use.h"
#include "env/code_pages.h"
#include "platform/files.h"
#include "platform/screen_hook.h"
#include "tests/db/goods_fixture.h"
#include "tests/db/kept_open.h"
#include "tests/db/workstations_at_once.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGoods = 20;

class ConvertSharedTest : public GoodsTest {
 protected:
  void MakeGoods(const char* name) { GoodsTest::MakeGoods(name, kGoods); }
  // The header of the table given the layout of an older program version
  // in place: its NAME field is called NAZW there.
  void GiveOlderLayout(const std::string& name) {
    std::fstream file(Path(name), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(32 + 32);
    file.write("NAZW\0\0\0\0\0\0\0", 11);
    ASSERT_TRUE(file.good());
  }
  // Two goods added and one code changed, as an operator in Magazyn > Towary does.
  static bool ChangeGoods(DbTable* t, const std::string& first, const std::string& second,
                          const std::string& changed, const std::string& to) {
    if (!Append(t, first) || !Append(t, second)) return false;
    d4tag_select(t, d4tag(t, "1"));
    if (d4seek(t, changed.c_str()) != 0 || set_lock(t, d4recno(t)) != 0) return false;
    f4assign(d4field(t, "CODE"), to.c_str());
    return d4flush(t) == 0 && d4unlock(t) == 0;
  }
  static std::vector<std::string> Goods(const std::vector<std::string>& added,
                                        const std::vector<std::pair<std::string, std::string>>& changed) {
    std::vector<std::string> codes;
    for (int i = 0; i < kGoods; i++) codes.push_back(Code("G", i));
    for (const auto& [from, to] : changed) std::replace(codes.begin(), codes.end(), from, to);
    codes.insert(codes.end(), added.begin(), added.end());
    std::sort(codes.begin(), codes.end());
    return codes;
  }
  // A later opener: the table in the new layout, its tag agreeing with the
  // records, every record and every key there, each once.
  void ExpectEveryRecordAndKey(const char* name, const std::vector<std::string>& codes) {
    Define();
    ASSERT_EQ(Open(name), 0) << engine->error_code;
    ASSERT_NE(d4field(table, "NAME"), nullptr);
    char report[200] = "";
    EXPECT_EQ(d4verify(table, report, sizeof report), 0) << report;
    std::vector<std::string> records, keys;
    for (long n = 1; n <= d4reccount(table); n++) {
      d4tag_select(table, nullptr);
      ASSERT_EQ(d4go(table, n), 0);
      std::string code = FieldText(table, 1);
      records.push_back(code.substr(0, code.find_last_not_of(' ') + 1));
    }
    d4tag_select(table, d4tag(table, "1"));
    for (int r = d4top(table); r == 0; r = d4skip(table, 1)) {
      std::string code = FieldText(table, 1);
      keys.push_back(code.substr(0, code.find_last_not_of(' ') + 1));
    }
    std::sort(records.begin(), records.end());
    EXPECT_EQ(records, codes);
    EXPECT_EQ(keys, codes);
    d4close(table);
  }
  bool Shown(const char* what) const {
    for (const auto& s : screen.shown)
      if (s.what == what) return true;
    return false;
  }
};

// Another workstation stays in the goods list while this one opens the goods
// in a layout of its own: the conversion waits (with the notice) until the
// goods are closed there, so what that workstation added and changed
// meanwhile is in the converted table and in its index.
TEST_F(ConvertSharedTest, TheConversionWaitsUntilTheOtherWorkstationHasClosedTheTable) {
  MakeGoods("TOWARY");
  pid_t other = StartHoldingWorkstation(
      [&] {
        Define();
        return Open("TOWARY") == 0;
      },
      [&] {
        bool stored = ChangeGoods(table, "A0001", "A0003", "G0000", "KAWA999");
        return d4close(table) == 0 && stored && !Shown("critical");
      });
  ASSERT_GT(other, 0);
  GiveOlderLayout("TOWARY.DBF");
  Define();
  screen.shown.clear();
  ASSERT_EQ(Open("TOWARY"), 0) << engine->error_code;
  EXPECT_TRUE(Shown("notice"));
  EXPECT_FALSE(Shown("critical"));
  d4close(table);
  EXPECT_TRUE(HoldingWorkstationDone(other));
  EXPECT_TRUE(fs::exists(Path("TOWARY.BAK")));
  ExpectEveryRecordAndKey("TOWARY", Goods({"A0001", "A0003"}, {{"G0000", "KAWA999"}}));
}

// Two workstations open the goods in the new layout at once on the first
// morning after an upgrade: they take turns, one converts, the other finds
// them converted (the copy of the old layout is the old table); each adds
// goods and changes a code of its own, and a later opener finds every record
// and every key. Many rounds, half of them on one core.
TEST_F(ConvertSharedTest, TwoWorkstationsOpeningTheOldLayoutAtOnceTakeTurnsAndKeepEveryRecord) {
#ifdef ZELSAL_ASAN
  constexpr int kRounds = 10;
#else
  constexpr int kRounds = 40;
#endif
  for (int round = 0; round < kRounds; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string name = "T" + std::to_string(round);
    MakeGoods(name.c_str());
    GiveOlderLayout(name + ".DBF");
    const std::string old_layout = ReadFile(Path(name + ".DBF"));
    std::vector<int> statuses = RunStationsAtOnce(2, round, [&](int who) {
      screen.shown.clear();
      Define();
      if (Open(name.c_str()) != 0) return 1;
      const char* mine = who == 1 ? "A" : "B";
      if (!ChangeGoods(table, Code(mine, 1), Code(mine, 3), Code("G", who), Code(mine, 999))) return 2;
      if (d4close(table) != 0) return 3;
      return Shown("critical") || Shown("box") ? 4 : 0;
    });
    for (int status : statuses) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadFile(Path(name + ".BAK")), old_layout);
    ExpectEveryRecordAndKey(name.c_str(), Goods({"A0001", "A0003", "B0001", "B0003"},
                                                {{"G0001", "A0999"}, {"G0002", "B0999"}}));
    if (HasFailure()) break;
  }
}

// Another workstation converts the goods while this one, having found the
// old layout, waits for its turn: this one looks again in its turn and
// converts nothing, so the copy of the old layout stays the old table and
// what the other workstation added is kept.
TEST_F(ConvertSharedTest, ATableConvertedElsewhereWhileThisWaitedForItsTurnIsNotConvertedAgain) {
  MakeGoods("TOWARY");
  GiveOlderLayout("TOWARY.DBF");
  const std::string old_layout = ReadFile(Path("TOWARY.DBF"));
  // What the other workstation's conversion makes, and adds to afterwards.
  MakeGoods("NEW");
  Define();
  ASSERT_EQ(Open("NEW"), 0);
  ASSERT_TRUE(Append(table, "C0001"));
  ASSERT_EQ(d4close(table), 0);
  PlatFile turn = PLAT_NO_FILE;
  pid_t other = StartHoldingWorkstation([&] { return HoldCreatorsTurn("TOWARY", &turn); },
                                         [&] {
                                           WriteFile(Path("TOWARY.BAK"), old_layout);
                                           return ReplaceByNew("TOWARY");
                                         });
  ASSERT_GT(other, 0);
  Define();
  screen.shown.clear();
  ASSERT_EQ(Open("TOWARY"), 0) << engine->error_code;
  EXPECT_TRUE(HoldingWorkstationDone(other));
  EXPECT_FALSE(Shown("critical"));
  d4close(table);
  EXPECT_EQ(ReadFile(Path("TOWARY.BAK")), old_layout);
  ExpectEveryRecordAndKey("TOWARY", Goods({"C0001"}, {}));
}

// The operator gives up the wait for the other workstation (Esc): the open
// that would convert the table, or make it anew, is refused with the table
// named, the table stays as it was with its journal, and the other
// workstation's changes made afterwards are all kept.
TEST_F(ConvertSharedTest, GivingUpTheWaitRefusesTheOpenAndLeavesTheTable) {
  struct Case {
    const char* what;
    bool older_layout;
    int flags;
    const char* why;
  } cases[] = {
      {"conversion", true, 0, "Tabelę TOWARY.DBF trzeba przebudować do nowego układu pól,"},
      {"made anew", false, OPEN_DBF_RECREATE, "Tabelę TOWARY.DBF trzeba założyć od nowa,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* ext : {".DBF", ".MDX", ".MRK", ".BAK"}) fs::remove(Path(std::string("TOWARY") + ext));
    MakeGoods("TOWARY");
    const std::string journal = "PT1" + std::string(29, ' ') + "10.0000";
    WriteFile(Path("TOWARY.STK"), journal);
    KeptOpen other = KeepOpenElsewhere(
        [&] {
          Define();
          return Open("TOWARY") == 0;
        },
        [&] { return ChangeGoods(table, "A0001", "A0003", "G0000", "KAWA999") && d4close(table) == 0; });
    ASSERT_GT(other.pid, 0);
    if (c.older_layout) GiveOlderLayout("TOWARY.DBF");
    const std::string before = ReadFile(Path("TOWARY.DBF")), index_before = ReadFile(Path("TOWARY.MDX"));
    Define();
    screen.keys = {SCREEN_KEY_ESC};
    screen.shown.clear();
    EXPECT_EQ(Open("TOWARY", c.flags), -1);
    EXPECT_EQ(table, nullptr);
    EXPECT_TRUE(Shown("notice"));
    bool told = false;
    for (const auto& s : screen.shown)
      if (s.what == "box" && s.text == Utf8ToMazText((std::string(c.why) +
                                                       "\na tabela jest otwarta na innym stanowisku.\n"
                                                       "Zamknij ją tam i otwórz ponownie.")
                                                          .c_str()))
        told = true;
    EXPECT_TRUE(told);
    EXPECT_EQ(ReadFile(Path("TOWARY.DBF")), before);
    EXPECT_EQ(ReadFile(Path("TOWARY.MDX")), index_before);
    EXPECT_EQ(ReadFile(Path("TOWARY.STK")), journal);
    EXPECT_FALSE(fs::exists(Path("TOWARY.BAK")));
    EXPECT_FALSE(fs::exists(Path("TOWARY.TDB")));
    EXPECT_FALSE(fs::exists(Path("TOWARY.TMX")));
    EXPECT_TRUE(LetGo(other));
    // Nothing is held any more: the next open converts, or finds the table
    // as the other workstation left it.
    ASSERT_EQ(db_table_open_elsewhere("TOWARY.DBF"), 0);
    ExpectEveryRecordAndKey("TOWARY", Goods({"A0001", "A0003"}, {{"G0000", "KAWA999"}}));
  }
}

// A handle whose table was replaced meanwhile (converted by another
// workstation) converts nothing: its old records would take the new
// table's place.
TEST_F(ConvertSharedTest, AHandleOnAReplacedTableConvertsNothing) {
  MakeGoods("TOWARY");
  GiveOlderLayout("TOWARY.DBF");
  DbTable* stale = d4open(engine, "TOWARY");
  ASSERT_NE(stale, nullptr);
  fs::copy_file(Path("TOWARY.DBF"), Path("NEW.DBF"));
  fs::rename(Path("NEW.DBF"), Path("TOWARY.DBF"));
  const std::string replaced = ReadFile(Path("TOWARY.DBF"));
  Define();
  EXPECT_EQ(ConvertDbfStructure("TOWARY.DBF", GetFieldsInfo(), stale, nullptr), -1);
  EXPECT_EQ(ReadFile(Path("TOWARY.DBF")), replaced);
  EXPECT_FALSE(fs::exists(Path("TOWARY.BAK")));
  d4close(stale);
  engine->error_code = 0;
}

// A conversion whose copy meets a full disk is told with its cause, leaves
// the table as it was and holds nothing: no other workstation waits for it,
// and once the disk has room the next open converts.
TEST_F(ConvertSharedTest, AConversionRefusedByAFullDiskLeavesTheTableToEveryone) {
  MakeGoods("TOWARY");
  GiveOlderLayout("TOWARY.DBF");
  const std::string before = ReadFile(Path("TOWARY.DBF"));
  Define();
  screen.shown.clear();
  PlatSetWriteFailure(ENOSPC, "/TEMP");
  EXPECT_EQ(Open("TOWARY"), -1);
  PlatSetWriteFailure(0, nullptr);
  EXPECT_TRUE(CriticalShown(Utf8ToMazText("Brak miejsca na dysku.")));
  EXPECT_EQ(ReadFile(Path("TOWARY.DBF")), before);
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_NE(entry.path().extension(), ".TMP") << entry.path();
  ASSERT_EQ(db_table_open_elsewhere("TOWARY.DBF"), 0);
  engine->error_code = 0;
  ExpectEveryRecordAndKey("TOWARY", Goods({}, {}));
}

}  // namespace
