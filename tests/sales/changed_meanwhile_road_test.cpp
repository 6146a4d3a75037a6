// Every road that changes a record another workstation may change too,
// on the real program: A reads the record (a list drawn, a form shown, a
// document opened), then B, another process, changes it (sells the goods,
// renames the contractor, pays the document), then A writes. B's change is
// kept, A's own applied over it or refused and told; never A's old
// figures written back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "db/db_lock.h"
#include "env/paths.h"
#include "interchange/packed_set.h"
#include "platform/dirs.h"
#include "tables/cash_tables.h"
#include "tables/exchange_tables.h"
#include "tables/firm_tables.h"
#include "tables/masterdata_tables.h"
#include "tests/sales/sales_road.h"

namespace changed_meanwhile {

// Where B changes the record in A's keys.
constexpr const char* OTHER = "{OTHER}";
// Out of any list and form to the menu bar.
constexpr const char* TO_MENU_BAR = "{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}";
// START > " Magazyn " > " Towary ".
constexpr const char* INTO_GOODS = "s{ENTER}mt";

class ChangedMeanwhileRoadTest;

struct Road {
  const char* name;
  // The firm as both workstations find it.
  std::function<void(ChangedMeanwhileRoadTest&)> seed;
  // A's keys from the menu bar, B's change at OTHER.
  std::string keys;
  // B's change, made by this process on the firm's tables.
  std::function<void(ChangedMeanwhileRoadTest&)> other;
  // The tables after, as `figures` lists them.
  std::function<std::string(ChangedMeanwhileRoadTest&)> figures;
  std::string expected;
  // What A's screens show once B's change is made ("" nothing asked).
  std::string told;
};

class ChangedMeanwhileRoadTest : public SalesRoadTest, public ::testing::WithParamInterface<Road> {
 public:
  // The firm with KAWA250 in its goods, 10 in stock, unmarked; the goods left open.
  void FirmWithKawa() {
    MakeFirmWithSales();
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5TOWA(0), 0);
    AppendRecord(Z5TOWA.table, {{"KOD", "KAWA250"}, {"NA1", "Kawa 250 g"}, {"JED", "szt."}, {"ILO", "10"},
                                {"CSN", "20"}, {"CSB", "24.60"}, {"VST", "1"}, {"STA", "A"}});
    d4close_all(&env->engine);
  }
  // Record `record` of the table `open` opens changed by `change` under its
  // lock, as another workstation stores it.
  void Change(int (*open)(int), TableHandles& set, long record, const std::function<void(DbTable*)>& change) {
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(open(0), 0);
    ASSERT_EQ(go_and_lock(set.table, record), 0);
    change(set.table);
    ASSERT_EQ(d4flush(set.table), 0);
    ASSERT_EQ(d4unlock(set.table), 0);
    d4close_all(&env->engine);
  }
  // B sells 3 of KAWA250: 7 left.
  void SellThreeKawa() {
    Change(OpenZ5TOWA, Z5TOWA, 1, [](DbTable* t) { f4assign_double(d4field(t, "ILO"), 7); });
  }
  // Record `record` of the table set the firm's register opens (its headers
  // or lines) changed as above.
  void Change(TableHandles& set, long record, const std::function<void(DbTable*)>& change) {
    OpenFirmRegister();
    if (HasFatalFailure()) return;
    ASSERT_EQ(go_and_lock(set.table, record), 0);
    change(set.table);
    ASSERT_EQ(d4flush(set.table), 0);
    ASSERT_EQ(d4unlock(set.table), 0);
    d4close_all(&env->engine);
  }

  // ---- sales
  // FV/1 of 10-03-2025 by transfer, one line of 60.00 net, 73.80 gross,
  // nothing paid.
  void FirmWithFv1() {
    MakeFirmWithSales();
    OpenFirmRegister();
    if (HasFatalFailure()) return;
    AppendSalesDocument(Z5SPRZ, Z5SPRE, 1, 1, "  FV", "20250310",
                        {{"NA1", "Odbiorca Testowy"}, {"WAL", "PLN"}, {"NET", "60"}, {"VAT", "13.80"}, {"BRU", "73.80"},
                         {"PLA", "PRZELEW"}, {"ZAP", "N"}},
                        {{{"NA1", "Usługa"}, {"JED", "szt."}, {"ILO", "1"}, {"CNR", "60"}, {"CNB", "60"},
                          {"CBR", "73.80"}, {"CBB", "73.80"}, {"WNE", "60"}, {"VAT", "1"}, {"VAS", "23"},
                          {"WAV", "13.80"}, {"WAB", "73.80"}, {"ZRP", "2"}}});
    d4close_all(&env->engine);
  }
  // B takes the whole 73.80 of FV/1 as paid.
  void PayFv1() {
    Change(Z5SPRZ, 1, [](DbTable* t) {
      f4assign_double(d4field(t, "KZA"), 73.80);
      f4assign(d4field(t, "ZAP"), "T");
    });
  }
  // The headers as "number gross paid paid-flag" a record.
  std::string Headers() {
    OpenFirmRegister();
    if (HasFatalFailure()) return "";
    std::string out = Listed("naglowki:", Z5SPRZ.table, {"NRV", "BRU", "KZA", "ZAP"});
    d4close_all(&env->engine);
    return out;
  }

  // The goods as "code stock mark status" a record.
  std::string Goods() {
    OpenFirmHeaders();
    if (HasFatalFailure()) return "";
    EXPECT_EQ(OpenZ5TOWA(0), 0);
    std::string out = Listed("towary:", Z5TOWA.table, {"KOD", "ILO", "ZNA", "STA"});
    d4close_all(&env->engine);
    return out;
  }

  // ---- Cash: the settlements, the transfer orders, the import from the bookkeeping program.
  // The firm with one transfer order of 10.00, marked to print.
  void FirmWithOrderToPrint() {
    MakeFirmWithSales();
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5PLEW(0), 0);
    AppendRecord(Z5PLEW.table, {{"DAP", "20250310"}, {"TYP", "1"}, {"KWO", "10"}, {"DRU", "T"}, {"ROW", "P"}});
    d4close_all(&env->engine);
  }
  // B prints the order: its mark cleared.
  void PrintTheOrder() {
    Change(OpenZ5PLEW, Z5PLEW, 1, [](DbTable* t) { f4assign_char(d4field(t, "DRU"), 'N'); });
  }
  // The orders as "amount mark" a record.
  std::string Orders() {
    OpenFirmHeaders();
    if (HasFatalFailure()) return "";
    EXPECT_EQ(OpenZ5PLEW(0), 0);
    std::string out = Listed("przelewy:", Z5PLEW.table, {"KWO", "DRU"});
    d4close_all(&env->engine);
    return out;
  }
  // The firm with the settlement entry of FV/1: 63.90 due, nothing paid, no title.
  void FirmWithSettlementDue() {
    MakeFirmWithSales();
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5ROZL(0), 0);
    AppendRecord(Z5ROZL.table, {{"TYP", "N"}, {"TYZ", "1"}, {"ROK", "2025"}, {"REK", "1"}, {"DOK", "FV/1"},
                                {"DAW", "20250310"}, {"DAP", "20250324"}, {"KWO", "63.90"}, {"ZAP", "0"},
                                {"ROL", "N"}});
    d4close_all(&env->engine);
  }
  // B's payment of FV/1 settles its entry.
  void PayTheSettlement() {
    Change(OpenZ5ROZL, Z5ROZL, 1, [](DbTable* t) {
      f4assign_double(d4field(t, "ZAP"), 63.90);
      f4assign_char(d4field(t, "ROL"), 'R');
    });
  }
  // The settlement entries as "paid status title" a record.
  std::string Settlements() {
    OpenFirmHeaders();
    if (HasFatalFailure()) return "";
    EXPECT_EQ(OpenZ5ROZL(0), 0);
    std::string out = Listed("rozliczenia:", Z5ROZL.table, {"ZAP", "ROL", "TYT"});
    d4close_all(&env->engine);
    return out;
  }
  // The firm with its seller and its account 100 "Kasa stara"; in C:\ (a
  // folder of the test's) an archive of the bookkeeping program with the
  // same seller and account 100 named "Kasa".
  void FirmWithAccountToImport() {
    MakeFirmWithSales();
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5PAWL(), 0);
    ASSERT_EQ(change_locked(Z5PAWL.table, 1,
                            [] { SetFields(Z5PAWL.table, {{"NA1", "Firma Testowa"}, {"NIP", "526-000-12-34"}}); }),
              0);
    ASSERT_EQ(OpenZ5KONT(0), 0);
    AppendRecord(Z5KONT.table, {{"NUM", "100"}, {"NAZ", "Kasa stara"}});
    d4close_all(&env->engine);
    MakeDir("archive");
    MakeDir("c");
    const std::string archive = dir + "archive/";
    std::filesystem::copy_file(home + "firma1/Z5PAWL.DBF", archive + "Z5PAWLEX.DBF");
    ASSERT_EQ(OpenZ5KONTCopy("Z5KONTEX.DBF", 1, EnvFromDiskPath(archive).c_str()), 0);
    AppendRecord(KontCopy.table, {{"NUM", "100"}, {"NAZ", "Kasa"}});
    d4close_all(&env->engine);
    ASSERT_EQ(PlatChDir(archive.c_str()), PLAT_OK);
    const PackedFileMask masks[] = {{"*.DBF", 0}, {nullptr, 0}};
    EXPECT_EQ(Compress2(masks, EnvFromDiskPath(dir + "c/ZELM_2025_1.EXP").c_str(), 1), 1);
    ASSERT_EQ(PlatChDir(firm.c_str()), PLAT_OK);
    environment = "ZELSAL_DRIVE_C='" + dir + "c/'";
  }
  // B renames account 100.
  void RenameTheAccount() {
    Change(OpenZ5KONT, Z5KONT, 1, [](DbTable* t) { f4assign(d4field(t, "NAZ"), "Kasa firmowa"); });
  }
  // The accounts as "number name" a record.
  std::string Accounts() {
    OpenFirmHeaders();
    if (HasFatalFailure()) return "";
    EXPECT_EQ(OpenZ5KONT(0), 0);
    std::string out = Listed("konta:", Z5KONT.table, {"NUM", "NAZ"});
    d4close_all(&env->engine);
    return out;
  }
};

TEST_P(ChangedMeanwhileRoadTest, TheOtherWorkstationsChangeIsNeverWrittenOver) {
  const Road& road = GetParam();
  road.seed(*this);
  if (HasFatalFailure()) return;
  std::string keys = std::string(LOGO) + road.keys;
  const size_t at = keys.find(OTHER);
  ASSERT_NE(at, std::string::npos) << "a row without B's change";
  keys.replace(at, std::string(OTHER).size(), "{VIEW}");
  Stopped run = RunStopping(keys + TO_MENU_BAR + "z", [&](int) { road.other(*this); });
  ASSERT_EQ(run.views.size(), 1u);
  EXPECT_EQ(run.exit, 0) << ReadFile(dir + "out.txt") << run.screen;
  EXPECT_EQ(road.figures(*this), road.expected);
  const std::string out = ReadFile(dir + "out.txt");
  EXPECT_EQ(out.find("write of a buffer not read under its lock"), std::string::npos) << out;
  if (!road.told.empty()) {
    EXPECT_NE(run.screen.find(road.told), std::string::npos) << run.screen;
  }
}

const Road kRoads[] = {
    // F6 marks the goods of a list drawn before B's sale: the mark over the stock B left.
    {"GoodsMarkedByF6", &ChangedMeanwhileRoadTest::FirmWithKawa, std::string(INTO_GOODS) + OTHER + "{F6}",
     &ChangedMeanwhileRoadTest::SellThreeKawa, &ChangedMeanwhileRoadTest::Goods, "towary: [KAWA250 7.0000 ¥ A]\n", ""},
};

// The sales register's list is drawn before B pays FV/1.
const Road kSalesRoads[] = {
    // " Modyfikuj " > " Pozycje ": the lines left, the header summed from them and written.
    {"DocumentLinesEdited", &ChangedMeanwhileRoadTest::FirmWithFv1, std::string(INTO_SALES) + OTHER + "{HOME}mp",
     &ChangedMeanwhileRoadTest::PayFv1, &ChangedMeanwhileRoadTest::Headers, "naglowki: [1 73.80 73.80 T]\n", ""},
};

INSTANTIATE_TEST_SUITE_P(Sales, ChangedMeanwhileRoadTest, ::testing::ValuesIn(kSalesRoads),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Roads, ChangedMeanwhileRoadTest, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

// START > " Kartoteki " > " Przelewy ".
constexpr const char* INTO_TRANSFERS = "s{ENTER}kp";
// START > " Kartoteki " > " Rozliczenia ".
constexpr const char* INTO_SETTLEMENTS = "s{ENTER}kr";
// START > " Administrator " > " IMPORT ": the directory proposed, the one archive of the list.
constexpr const char* INTO_IMPORT = "s{ENTER}ai{ENTER}{ENTER}";

const Road kCashRoads[] = {
    // The settlement's form saved after B paid FV/1: told, shown again over
    // the payment, the title typed again and saved over it.
    {"SettlementFormShownAgainOverAPayment", &ChangedMeanwhileRoadTest::FirmWithSettlementDue,
     std::string(INTO_SETTLEMENTS) + "m" + OTHER + "{ENTER}zaplata{F2}{ENTER}{ENTER}zaplata{F2}",
     &ChangedMeanwhileRoadTest::PayTheSettlement, &ChangedMeanwhileRoadTest::Settlements,
     "rozliczenia: [63.90 R zaplata]\n", ""},
    // " Ustaw " turns the print mark of an order B printed meanwhile: marked again, not cleared.
    {"TransferMarkTurnedOverAsStored", &ChangedMeanwhileRoadTest::FirmWithOrderToPrint,
     std::string(INTO_TRANSFERS) + OTHER + "t", &ChangedMeanwhileRoadTest::PrintTheOrder,
     &ChangedMeanwhileRoadTest::Orders, "przelewy: [10.00 T]\n", ""},
    // The import's overwrite of account 100 answered yes after B renamed it:
    // asked again over B's name, and kept (Esc); a key after the window.
    {"ImportAskedAgainOverTheAccountAsStored", &ChangedMeanwhileRoadTest::FirmWithAccountToImport,
     std::string(INTO_IMPORT) + OTHER + "t{ESC}x", &ChangedMeanwhileRoadTest::RenameTheAccount,
     &ChangedMeanwhileRoadTest::Accounts, "konta: [100 Kasa firmowa]\n", ""},
};

INSTANTIATE_TEST_SUITE_P(Cash, ChangedMeanwhileRoadTest, ::testing::ValuesIn(kCashRoads),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

}  // namespace changed_meanwhile
