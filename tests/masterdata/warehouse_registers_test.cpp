// The warehouse registers show the year's documents of the tables their
// caller opened and come back on Esc.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/module_entries.h"
#include "app/option_sets.h"
#include "masterdata/stock_update.h"
#include "masterdata/warehouse_documents.h"
#include "ui/std_windows.h"
#include "tables/masterdata_tables.h"
#include "tables/warehouse_tables.h"
#include "tests/app/headless_entry_fixture.h"
#include "tests/masterdata/goods_stock.h"
#include "tests/masterdata/left_work.h"
#include "tests/support/child_waits.h"
#include "tests/support/lock_wait_signal.h"

namespace {

struct Case {
  const char* title;
  int (*open)(int);
  int (*openLines)(int);
  TableHandles* table;
  int (*entry)();
};

constexpr int HEADER_NA1 = 6;

TEST_F(HeadlessEntryTest, RegistersBrowseTheOpenedTables) {
  const Case cases[] = {
      {"Przyjęcia towarów z podmagazynów", OpenZ5MAPR, OpenZ5MAPE, &Z5MAPR, przyjecia_magazynowe},
      {"Wydania towarów do podmagazynów", OpenZ5MAWY, OpenZ5MAWE, &Z5MAWY, wydania_magazynowe},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    seen.clear();
    ASSERT_EQ(c.open(0), 0);
    ASSERT_EQ(c.openLines(0), 0);
    Append(*c.table, {{HEADER_NA1, "Q7"}});
    RunUntilEsc(c.entry);
    EXPECT_TRUE(Shown(c.title)) << seen;
    EXPECT_TRUE(Shown("Q7")) << seen;
    EXPECT_NE(c.table->table, nullptr) << "the caller closes the table";
    d4close_all(&env->engine);
  }
}

class WarehouseRegisterTest : public HeadlessEntryTest {
 protected:
  void SetUp() override {
    HeadlessEntryTest::SetUp();
    if (HasFatalFailure()) return;
    warehouseOptions.stockOnEntry = 'T';
    warehouseOptions.autoNumbering = 'T';
    warehouseOptions.printAfterSave = 'N';
    ASSERT_EQ(OpenZ5MAPR(0), 0);
    ASSERT_EQ(OpenZ5MAPE(0), 0);
  }
  void TearDown() override {
    zamknij_okno_raportu(0);
    HeadlessEntryTest::TearDown();
  }
  bool Deleted(TableHandles& set, long record) {
    EXPECT_EQ(d4go(set.table, record), 0);
    return d4deleted(set.table) != 0;
  }
};

TEST_F(WarehouseRegisterTest, ARefusedGiveBackKeepsTheDocumentWithTheLinesLeft) {
  ASSERT_EQ(OpenZ5TOWA(0), 0);
  AppendNamed(Z5TOWA, {{"KOD", "T1"}, {"NA1", "TOWAR"}, {"ILO", "10"}, {"STA", "A"}});
  d4close(Z5TOWA.table);
  AppendNamed(Z5MAPR, {{"NUM", "1"}, {"DAT", "20260310"}, {"REC", "1"}, {"NA1", "PODMAGAZYN"}});
  for (const char* code : {"T1", "GONE"})
    AppendNamed(Z5MAPE, {{"KOT", code}, {"NA1", "TOWAR"}, {"ILO", "4"}, {"REK", "1"}, {"STP", "T"}});
  // " Usuń ", the question; the missing goods: the error box, Esc on
  // "Czy kontynuować operację ?", the report window's pause.
  RunUntilEsc(przyjecia_magazynowe, "ut{ENTER}{ESC}{ENTER}{F9}{ESC}");
  EXPECT_DOUBLE_EQ(FirstGoodsStock(), 6) << "the first line's receipt taken back";
  EXPECT_FALSE(Deleted(Z5MAPR, 1));
  EXPECT_EQ(f4long(d4field(Z5MAPR.table, "AKT")), 1) << "the document keeps its error mark";
  EXPECT_TRUE(Deleted(Z5MAPE, 1));
  EXPECT_FALSE(Deleted(Z5MAPE, 2));
  EXPECT_TRUE(Shown("PODMAGAZYN")) << seen;
}

TEST_F(WarehouseRegisterTest, ATypedNumberThatExistsIsRefused) {
  warehouseOptions.autoNumbering = 'N';
  AppendNamed(Z5MAPR, {{"NUM", "1"}, {"DAT", "20260310"}, {"REC", "1"}});
  // 1 refused on F2 in the window, then taken with Enter and refused again
  // under the lock (the window opens again on the proposal 2); 5 taken with
  // F2; the form saved; the next number window left.
  RunUntilEsc(przyjecia_magazynowe, "{INS}1{F2}{ENTER}{ENTER}{ENTER}5{F2}{F2}t{ESC}{F9}{ESC}");
  ASSERT_EQ(d4reccount(Z5MAPR.table), 2);
  EXPECT_FALSE(Deleted(Z5MAPR, 2));
  EXPECT_EQ(f4long(d4field(Z5MAPR.table, "NUM")), 5);
  EXPECT_EQ(f4long(d4field(Z5MAPR.table, "REC")), 2);
  EXPECT_EQ(f4long(d4field(Z5MAPR.table, "AKT")), 0);
}

TEST_F(WarehouseRegisterTest, AutomaticNumbersFollowTheHighestAtSave) {
  AppendNamed(Z5MAPR, {{"NUM", "7"}, {"DAT", "20260310"}, {"REC", "1"}});
  RunUntilEsc(przyjecia_magazynowe, "{INS}{F2}t{INS}{F2}t{ESC}{ESC}{F9}{ESC}");
  ASSERT_EQ(d4reccount(Z5MAPR.table), 4) << "the third new document was left and deleted";
  for (long record : {2, 3}) {
    EXPECT_FALSE(Deleted(Z5MAPR, record));
    EXPECT_EQ(f4long(d4field(Z5MAPR.table, "NUM")), 6 + record);
    EXPECT_EQ(f4long(d4field(Z5MAPR.table, "REC")), record);
  }
  EXPECT_TRUE(Deleted(Z5MAPR, 4));
}

// Work on PZ 1 that a workstation cut off left marked in its header, ended
// by the next opening of the receipts' register as its road would end it:
// a new document and a deletion go with their lines, what the lines put in
// stock taken back; a change of the header (its number and date) is carried
// into its lines, the header stamped as changed and its error mark
// cleared. Each is told.
TEST_F(WarehouseRegisterTest, WorkACutOffWorkstationLeftIsEndedByTheOpening) {
  ASSERT_EQ(OpenZ5TOWA(0), 0);
  AppendNamed(Z5TOWA, {{"KOD", "T1"}, {"NA1", "TOWAR"}, {"ILO", "10"}, {"STA", "A"}});
  d4close(Z5TOWA.table);
  AppendNamed(Z5MAPR, {{"NUM", "1"}, {"DAT", "20260310"}, {"REC", "1"}, {"NET", "8"}, {"VAT", "1.84"},
                       {"BRU", "9.84"}, {"AKT", "0"}});
  AppendNamed(Z5MAPE, {{"KOT", "T1"}, {"NA1", "TOWAR"}, {"ILO", "4"}, {"WAN", "8"}, {"WAV", "1.84"}, {"WAB", "9.84"},
                       {"REK", "1"}, {"NUM", "1"}, {"DAT", "20260310"}, {"STP", "T"}});
  d4close_all(&env->engine);
  const std::string kept = dir + "kept/";
  std::filesystem::copy(firm, kept, std::filesystem::copy_options::recursive);
  const auto open = [] { return OpenZ5MAPR(0) == 0 && OpenZ5MAPE(0) == 0; };
  stronaMagazynu = &STRONA_PRZYJEC;
  for (const LeftWork& row : LeftWorks("PZ 1", "PZ 2")) {
    SCOPED_TRACE(row.told);
    d4close_all(&env->engine);
    CopyFolderOver(kept, firm);
    // A change: the header's new number and date, its error mark set first.
    ASSERT_TRUE(LeaveWorkMarked(WAREHOUSE_RECEIPTS, row.work, open, [&row] {
      if (row.work != HeaderWork::CHANGE) return;
      f4assign_long(d4field(Z5MAPR.table, "NUM"), 2);
      f4assign(d4field(Z5MAPR.table, "DAT"), "20260311");
      f4assign_long(d4field(Z5MAPR.table, "AKT"), 1);
    }));
    ASSERT_TRUE(open());
    seen.clear();
    ASSERT_EQ(HeadlessSetScript("{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}"), 0);
    EndInterruptedWork(WAREHOUSE_RECEIPTS);
    EXPECT_TRUE(Shown(row.told.c_str())) << seen;
    EXPECT_TRUE(Shown(row.end)) << seen;
    EXPECT_EQ(Deleted(Z5MAPR, 1), row.deleted);
    EXPECT_EQ(Deleted(Z5MAPE, 1), row.deleted);
    if (!row.deleted) {
      HeaderWork work = HeaderWork::ENTRY;
      EXPECT_LT(HeaderMarkSlot(WAREHOUSE_RECEIPTS, &work), 0);
      EXPECT_EQ(f4long(d4field(Z5MAPE.table, "NUM")), 2);
      EXPECT_EQ(Trim(d4field(Z5MAPE.table, "DAT")), "20260311");
      EXPECT_EQ(f4long(d4field(Z5MAPR.table, "AKT")), 0);
      EXPECT_EQ(StampKind(Z5MAPR.table), 'M');
    }
    d4close_all(&env->engine);
    EXPECT_DOUBLE_EQ(FirstGoodsStock(), row.deleted ? 6 : 10);
  }
  stronaMagazynu = nullptr;
}

// Before a road writes PZ 1's header: work a live workstation has standing
// on it (a new document it is entering, or a change of its lines whose end
// it could not write) refuses the road, told, and leaves the work alone;
// once that workstation is cut off, the next road's try ends the work as
// the opening would and tells it, going on where the document stands.
TEST_F(WarehouseRegisterTest, WorkALiveWorkstationHasStandingRefusesTheRoadAndADeadOnesIsEndedFirst) {
  const struct {
    HeaderWork work;
    const char* live;
    const char* ended;
    bool goesOn;   // the road's second try: the document stands
  } rows[] = {
      {HeaderWork::ENTRY, "Dokument PZ 1 jest wprowadzany na innym stanowisku.", "Dokument PZ 1 nie został zapisany:",
       false},
      {HeaderWork::LINES, "Dokument PZ 1 jest zmieniany na innym stanowisku.",
       "Zmiana pozycji dokumentu PZ 1 nie została dokończona:", true},
  };
  AppendNamed(Z5MAPR, {{"NUM", "1"}, {"DAT", "20260310"}, {"REC", "1"}, {"AKT", "0"}});
  d4close_all(&env->engine);
  const std::string kept = dir + "kept/";
  std::filesystem::copy(firm, kept, std::filesystem::copy_options::recursive);
  const auto open = [] { return OpenZ5MAPR(0) == 0 && OpenZ5MAPE(0) == 0; };
  stronaMagazynu = &STRONA_PRZYJEC;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.live);
    d4close_all(&env->engine);
    CopyFolderOver(kept, firm);
    // The live workstation: its mark written and the header let go; a
    // change of lines left as its refused end leaves it.
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t live = fork();
    if (live == 0) {
      close(ready[0]);
      close(go[1]);
      DbTable* t = nullptr;
      if (!open() || go_and_lock(t = Z5MAPR.table, 1) != 0) _exit(3);
      if (BeginHeaderEntry(WAREHOUSE_RECEIPTS, d4field(t, "INF"), row.work) != 0 || d4write(t, 1) != 0 ||
          d4flush(t) != 0 || d4unlock(t) != 0)
        _exit(4);
      if (row.work == HeaderWork::LINES) KeepHeaderEntryUnfinished();
      char byte = 1;
      if (write(ready[1], &byte, 1) != 1) _exit(5);
      // Until the test lets it go (the pipe closed): then cut off.
      char gone = 0;
      if (read(go[0], &gone, 1) < 0) _exit(6);
      raise(SIGKILL);
    }
    close(ready[1]);
    close(go[0]);
    ASSERT_TRUE(AwaitWorkstationReady(live, ready[0], "mark PZ 1"));
    close(ready[0]);
    ASSERT_TRUE(open());
    ASSERT_EQ(d4go(Z5MAPR.table, 1), 0);
    seen.clear();
    ASSERT_EQ(HeadlessSetScript("{F9}{ENTER}{F9}{ENTER}"), 0);
    EXPECT_FALSE(EndWorkLeftOn(WAREHOUSE_RECEIPTS));
    EXPECT_TRUE(Shown(row.live)) << seen;
    EXPECT_FALSE(Shown(row.ended)) << seen;
    HeaderWork work = HeaderWork::PAYMENT;
    EXPECT_GE(HeaderMarkSlot(WAREHOUSE_RECEIPTS, &work), 0);
    EXPECT_EQ(work, row.work);

    close(go[1]);
    int status = 0;
    ASSERT_TRUE(AwaitChildEnd(live, &status, "the live workstation to be cut off"));
    seen.clear();
    ASSERT_EQ(HeadlessSetScript("{F9}{ENTER}{F9}{ENTER}"), 0);
    EXPECT_EQ(EndWorkLeftOn(WAREHOUSE_RECEIPTS), row.goesOn);
    EXPECT_TRUE(Shown(row.ended)) << seen;
    EXPECT_FALSE(Shown("na innym stanowisku.")) << seen;
    EXPECT_EQ(Deleted(Z5MAPR, 1), !row.goesOn);
    if (row.goesOn) {
      EXPECT_LT(HeaderMarkSlot(WAREHOUSE_RECEIPTS, &work), 0);
      EXPECT_EQ(StampKind(Z5MAPR.table), 'M');
    }
  }
  stronaMagazynu = nullptr;
}

TEST(WarehousePattern, StarEndsTheComparisonAndQuestionMarkTakesOneCharacter) {
  struct Case {
    const char* code;
    const char* pattern;
    bool match;
  };
  const Case cases[] = {
      {"AB123", "AB*", true},  {"ab9", "AB*", true},     {"AC1", "AB*", false}, {"AB", "AB*", true},
      {"AX1", "A?1", true},    {"A1", "A?1", false},     {"AB", "AB", true},    {"ABC", "AB", false},
      {"AB", "ABC", false},    {"XYZ", "*", true},
  };
  for (const Case& c : cases) EXPECT_EQ(kod_pasuje_do_wzorca(c.code, c.pattern), c.match) << c.code << " " << c.pattern;
}

TEST_F(WarehouseRegisterTest, OnlyALineWithoutItsDocumentIsDeletedThereAndItGivesItsStockBack) {
  ASSERT_EQ(OpenZ5TOWA(0), 0);
  AppendNamed(Z5TOWA, {{"KOD", "T1"}, {"NA1", "TOWAR"}, {"ILO", "10"}, {"STA", "A"}});
  d4close(Z5TOWA.table);
  AppendNamed(Z5MAPR, {{"NUM", "1"}, {"DAT", "20260310"}, {"REC", "1"}});
  AppendNamed(Z5MAPE, {{"KOT", "T1"}, {"NA1", "TOWAR"}, {"ILO", "4"}, {"REK", "1"}, {"NUM", "1"},
                       {"DAT", "20260310"}, {"STP", "T"}});
  AppendNamed(Z5MAPE, {{"KOT", "T1"}, {"NA1", "SIEROTA"}, {"ILO", "3"}, {"REK", "5"}, {"NUM", "2"},
                       {"DAT", "20260310"}, {"STP", "T"}});
  stronaMagazynu = &STRONA_PRZYJEC;
  // The first line: refused with its box; the second: the question and the
  // stock report's pause.
  RunUntilEsc(ewidencja_pozycji_magazynowych, "u{ENTER}{DOWN}ut{ENTER}{F9}{ESC}");
  stronaMagazynu = nullptr;
  EXPECT_FALSE(Deleted(Z5MAPE, 1));
  EXPECT_TRUE(Deleted(Z5MAPE, 2));
  EXPECT_DOUBLE_EQ(FirstGoodsStock(), 7) << "the orphan's receipt taken back";
  EXPECT_TRUE(Shown("Ewidencja przyjęcia towarów")) << seen;
}

TEST_F(WarehouseRegisterTest, TurnoverSumsTheLinesByGoodsAndFiltersTheQuantity) {
  ASSERT_EQ(OpenZ5TOWA(0), 0);
  for (const char* code : {"T1", "T2", "T3"}) AppendNamed(Z5TOWA, {{"KOD", code}, {"NA1", code}, {"STA", "A"}});
  d4close(Z5TOWA.table);
  struct Seed {
    const char* code;
    const char* quantity;
    const char* net;
  };
  for (const Seed& l : {Seed{"T1", "2", "20"}, Seed{"T1", "3", "30"}, Seed{"T2", "1", "7"}, Seed{"XX", "5", "1"}})
    AppendNamed(Z5MAPE, {{"KOT", l.code}, {"ILO", l.quantity}, {"WAN", l.net}, {"WAB", l.net}, {"REK", "1"}});
  stronaMagazynu = &STRONA_PRZYJEC;
  open_envr_win();   // the amount is asked on the status row
  // The list, then " Filtry " with 0: goods without turnover hidden.
  RunUntilEsc([] { return obroty_towarow(Z5MAPE.table, 1); }, "{F9}f{ENTER}{F9}{ESC}");
  close_envr_win();
  stronaMagazynu = nullptr;
  EXPECT_TRUE(Shown("Obroty towarów - przyjęcia")) << seen;
  EXPECT_NE(seen.find("T1"), std::string::npos) << seen;
  size_t filtered = seen.rfind("Obroty towarów");
  ASSERT_NE(filtered, std::string::npos);
  std::string after = seen.substr(filtered);
  EXPECT_NE(after.find("5.0000"), std::string::npos) << after;
  EXPECT_NE(after.find("50.00"), std::string::npos) << after;
  EXPECT_EQ(after.find("T3"), std::string::npos) << after;
  EXPECT_EQ(seen.substr(0, filtered).find("XX"), std::string::npos) << "a code not in the catalogue is passed over";
}

TEST_F(WarehouseRegisterTest, TheReceiptsSearchANumberOnItsOwn) {
  for (const char* number : {"1", "2", "3"})
    AppendNamed(Z5MAPR, {{"NUM", number}, {"DAT", "20260310"}, {"REC", number}, {"NA1", std::string("DOK") + number}});
  // " Szukaj " > " Numer ": 2; the list stands on it.
  RunUntilEsc(przyjecia_magazynowe, "sn2{ENTER}{F9}{ESC}{ESC}");
  EXPECT_TRUE(Shown("DOK2")) << seen;
  EXPECT_EQ(d4recno(Z5MAPR.table), 2);
}

TEST_F(WarehouseRegisterTest, TwoWorkstationsSavingAtOnceTakeEveryNumberAndIdentityOnce) {
  constexpr int PER_STATION = 8;
  pid_t stations[2];
  for (pid_t& station : stations) {
    station = fork();
    ASSERT_GE(station, 0);
    if (station == 0) {
      // Own opens of the files, so that its locks are its own.
      d4close_all(&env->engine);
      if (OpenZ5MAPR(0) != 0 || OpenZ5MAPE(0) != 0) _exit(2);
      std::string keys = "{INS}";
      for (int i = 0; i < PER_STATION; i++) keys += "{F2}t";
      keys += "{ESC}{ESC}{ESC}";   // the next new document left, then the register
      if (HeadlessSetScript(keys.c_str()) != 0) _exit(3);
      try {
        przyjecia_magazynowe();
      } catch (...) {
        _exit(4);
      }
      _exit(HeadlessKeysLeft() == 0 ? 0 : 5);
    }
  }
  for (pid_t station : stations) {
    int status = 0;
    AwaitChildEnd(station, &status, "a workstation to save its documents");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  d4close_all(&env->engine);
  ASSERT_EQ(OpenZ5MAPR(0), 0);
  DbTable* headers = Z5MAPR.table;
  ASSERT_EQ(d4reccount(headers), 2 * PER_STATION + 2) << "each left one new document, deleted";
  std::set<long> recs, numbers;
  for (long r = 1; r <= d4reccount(headers); r++) {
    ASSERT_EQ(d4go(headers, r), 0);
    recs.insert(f4long(d4field(headers, "REC")));
    if (!d4deleted(headers)) numbers.insert(f4long(d4field(headers, "NUM")));
  }
  EXPECT_EQ(recs.size(), 2u * PER_STATION + 2);
  ASSERT_EQ(numbers.size(), 2u * PER_STATION);
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), 2 * PER_STATION);
}

TEST_F(WarehouseRegisterTest, LinesEditedFromTheMenuAreSummedIntoTheHeader) {
  AppendNamed(Z5MAPR, {{"NUM", "1"}, {"DAT", "20260310"}, {"REC", "1"}, {"AKT", "1"}, {"TRY", "1"}});
  for (const char* net : {"10", "2.5"})
    AppendNamed(Z5MAPE, {{"KOT", ""}, {"NA1", "TOWAR"}, {"ILO", "1"}, {"WAN", net}, {"WAV", "1"}, {"WAB", "3"},
                         {"REK", "1"}, {"STP", "N"}});
  // " Modyfikuj " > " Pozycje ", the editor left at once.
  RunUntilEsc(przyjecia_magazynowe, "mp{ESC}{ESC}{F9}{ESC}");
  ASSERT_EQ(d4go(Z5MAPR.table, 1), 0);
  EXPECT_DOUBLE_EQ(f4double(d4field(Z5MAPR.table, "NET")), 12.5);
  EXPECT_DOUBLE_EQ(f4double(d4field(Z5MAPR.table, "VAT")), 2);
  EXPECT_DOUBLE_EQ(f4double(d4field(Z5MAPR.table, "BRU")), 6);
  EXPECT_EQ(f4long(d4field(Z5MAPR.table, "AKT")), 0) << "the error mark cleared";
}

TEST_F(WarehouseRegisterTest, LineSumsByVatRate) {
  struct Seed {
    const char* code;
    const char* net;
    const char* vat;
  };
  for (const Seed& l : {Seed{"1", "100", "23"}, Seed{"1", "10", "2.3"}, Seed{"4", "50", "0"}, Seed{"12", "7", "0"}})
    AppendNamed(Z5MAPE, {{"VAT", l.code}, {"WAN", l.net}, {"WAV", l.vat},
                         {"WAB", std::to_string(std::stod(l.net) + std::stod(l.vat))}, {"DAT", "20260310"}});
  stronaMagazynu = &STRONA_PRZYJEC;
  // " Suma ": the filter dialog confirmed with F2, the question, the window.
  RunUntilEsc(ewidencja_pozycji_magazynowych, "a{F2}t{F9}{ESC}{ESC}{ESC}");
  stronaMagazynu = nullptr;
  EXPECT_TRUE(Shown("podstawowa        23% lub 22%         110.00        25.30       135.30")) << seen;
  EXPECT_TRUE(Shown("zwolniona                              50.00         0.00        50.00")) << seen;
  EXPECT_TRUE(Shown("RAZEM                                 167.00        25.30       192.30")) << seen;
}

}  // namespace
