// Every road that changes a record another workstation may change too,
// on the real program: A reads the record (a list drawn, a form shown, a
// document opened), then B, another process, changes it (sells the goods,
// renames the contractor, pays the document), then A writes. B's change is
// kept, A's own applied over it or refused and told; never A's old
// figures written back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/option_sets.h"
#include "db/db_lock.h"
#include "env/paths.h"
#include "fiscal/tango_driver.h"
#include "interchange/packed_set.h"
#include "platform/dirs.h"
#include "tables/cash_tables.h"
#include "tables/exchange_tables.h"
#include "tables/firm_tables.h"
#include "tables/masterdata_tables.h"
#include "tables/receipt_tables.h"
#include "tables/vat_tables.h"
#include "tables/warehouse_tables.h"
#include "tests/fiscal/pty_printer.h"
#include "tests/fiscal/tango_simulator.h"
#include "tests/fixtures/kwerlib/kwer_script_file.h"
#include "tests/sales/sales_road.h"

namespace changed_meanwhile {

// Where B changes the record in A's keys.
constexpr const char* OTHER = "{OTHER}";
// Where A's keys meet the box that tells A of B's change (a row's `told`).
constexpr const char* TOLD = "{TOLD}";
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
  // The box A's screen shows at TOLD ("" where the road tells nothing).
  std::string told;
};

class ChangedMeanwhileRoadTest : public SalesRoadTest, public ::testing::WithParamInterface<Road> {
 public:
  // The firm with sales and one record of `fields` in the table `open` opens.
  void FirmWithRecord(int (*open)(int), TableHandles& set, Fields fields) {
    MakeFirmWithSales();
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(open(0), 0);
    AppendRecord(set.table, fields);
    d4close_all(&env->engine);
  }
  // The firm with KAWA250 in its goods, 10 in stock, unmarked.
  void FirmWithKawa() {
    FirmWithRecord(OpenZ5TOWA, Z5TOWA,
                   {{"KOD", "KAWA250"}, {"NA1", "Kawa 250 g"}, {"JED", "szt."}, {"ILO", "10"}, {"CSN", "20"},
                    {"CSB", "24.60"}, {"VST", "1"}, {"STA", "A"}});
  }
  // Record `record` of the open `set` changed by `change` under its lock, as
  // another workstation stores it; every table closed then.
  void ChangeOpen(TableHandles& set, long record, const std::function<void(DbTable*)>& change) {
    ChangeRecordBy(set.table, record, [&] { change(set.table); });
    d4close_all(&env->engine);
  }
  // Record `record` of the table `open` opens changed as above.
  void Change(int (*open)(int), TableHandles& set, long record, const std::function<void(DbTable*)>& change) {
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(open(0), 0);
    ChangeOpen(set, record, change);
  }
  // The table `open` opens, its live records as `fields` list them after `title`.
  std::string Records(const char* title, int (*open)(int), TableHandles& set,
                      std::initializer_list<const char*> fields) {
    OpenFirmHeaders();
    if (HasFatalFailure()) return "";
    EXPECT_EQ(open(0), 0);
    std::string out = Listed(title, set.table, fields);
    d4close_all(&env->engine);
    return out;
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
    ChangeOpen(set, record, change);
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
  std::string Goods() { return Records("towary:", OpenZ5TOWA, Z5TOWA, {"KOD", "ILO", "ZNA", "STA"}); }

  // ---- Cash: the settlements, the transfer orders, the import from the bookkeeping program.
  // The firm with one transfer order of 10.00, marked to print.
  void FirmWithOrderToPrint() {
    FirmWithRecord(OpenZ5PLEW, Z5PLEW, {{"DAP", "20250310"}, {"TYP", "1"}, {"KWO", "10"}, {"DRU", "T"}, {"ROW", "P"}});
  }
  // B prints the order: its mark cleared.
  void PrintTheOrder() {
    Change(OpenZ5PLEW, Z5PLEW, 1, [](DbTable* t) { f4assign_char(d4field(t, "DRU"), 'N'); });
  }
  // The orders as "amount mark" a record.
  std::string Orders() { return Records("przelewy:", OpenZ5PLEW, Z5PLEW, {"KWO", "DRU"}); }
  // The firm with the settlement entry of FV/1: 63.90 due, nothing paid, no title.
  void FirmWithSettlementDue() {
    FirmWithRecord(OpenZ5ROZL, Z5ROZL,
                   {{"TYP", "N"}, {"TYZ", "1"}, {"ROK", "2025"}, {"REK", "1"}, {"DOK", "FV/1"}, {"DAW", "20250310"},
                    {"DAP", "20250324"}, {"KWO", "63.90"}, {"ZAP", "0"}, {"ROL", "N"}});
  }
  // B's payment of FV/1 settles its entry.
  void PayTheSettlement() {
    Change(OpenZ5ROZL, Z5ROZL, 1, [](DbTable* t) {
      f4assign_double(d4field(t, "ZAP"), 63.90);
      f4assign_char(d4field(t, "ROL"), 'R');
    });
  }
  // The settlement entries as "paid status title" a record.
  std::string Settlements() { return Records("rozliczenia:", OpenZ5ROZL, Z5ROZL, {"ZAP", "ROL", "TYT"}); }
  // The firm with its seller and its account 100 "Kasa stara"; in C:\ (a
  // folder of the test's) an archive of the bookkeeping program with the
  // same seller and account 100 named "Kasa".
  void FirmWithAccountToImport() {
    MakeFirmWithSeller();
    if (HasFatalFailure()) return;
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
  std::string Accounts() { return Records("konta:", OpenZ5KONT, Z5KONT, {"NUM", "NAZ"}); }
  // ---- Masterdata: the goods' and services' lists, the contractors, the
  // exchange rate, the warehouse documents and the register's PLU deletion.

  // KAWA250 marked for the cash register.
  void FirmWithMarkedKawa() {
    FirmWithKawa();
    if (HasFatalFailure()) return;
    Change(OpenZ5TOWA, Z5TOWA, 1, [](DbTable* t) { f4assign(d4field(t, "ZNA"), "\x9D"); });
  }
  // The goods as "code stock, price A net and gross, its values net and gross".
  std::string GoodsValues() {
    return Records("towary:", OpenZ5TOWA, Z5TOWA, {"KOD", "ILO", "CSN", "CSB", "WSN", "WSB"});
  }

  // U1 at 10.00 net, 12.30 gross at the basic rate, its net price given.
  void FirmWithService() {
    FirmWithRecord(OpenZ5USLU, Z5USLU,
                   {{"KOD", "U1"}, {"NA1", "Usługa 1"}, {"CSN", "10"}, {"CSB", "12.30"}, {"VTS", "1"}, {"VSS", "23"},
                    {"TRC", "T"}, {"STA", "A"}});
  }
  // B raises U1's net price A to 50.00, its gross left.
  void RaiseServicePrice() {
    Change(OpenZ5USLU, Z5USLU, 1, [](DbTable* t) { f4assign_double(d4field(t, "CSN"), 50); });
  }
  std::string Services() { return Records("uslugi:", OpenZ5USLU, Z5USLU, {"KOD", "CSN", "CSB"}); }

  void FirmWithContractor() { MakeFirmWithContractorK1(); }
  // The registers' answers to the program (the lookup library's double):
  // 1234563218 an active VAT payer, 5260250274 not one. With `held`, the
  // answer about 1234563218 stands at the row's stop until B's change is
  // made, as a slow register's would.
  void RegisterAnswers(bool held) {
    const KwerHold atTheStop{"1234563218", ViewSign("view", 0), ViewSign("seen", 0)};
    environment = KwerScriptFile(dir + "kwer.bin", {{"1234563218", 1}, {"5260250274", 0}}, held ? &atTheStop : nullptr);
    ASSERT_FALSE(environment.empty());
  }
  // K1 with the registers answering, the check of 1234563218 held.
  void FirmWithContractorHeldAtTheRegister() {
    MakeFirmWithContractorK1();
    RegisterAnswers(true);
  }
  // K1 with the registers answering at once.
  void FirmWithContractorAnswered() {
    MakeFirmWithContractorK1();
    RegisterAnswers(false);
  }
  void RenameContractor() {
    Change(OpenZ5KHNT, Z5KHNT, 1, [](DbTable* t) { f4assign(d4field(t, "NA1"), "Nazwa od B"); });
  }
  void ChangeContractorsNip() {
    Change(OpenZ5KHNT, Z5KHNT, 1, [](DbTable* t) { f4assign(d4field(t, "NIP"), "5260250274"); });
  }
  std::string Contractors() {
    return Records("kontrahenci:", OpenZ5KHNT, Z5KHNT, {"KOD", "NA1", "NIP", "ZNA", "CZV"});
  }

  // A new warehouse receipt's header (record 1) is being typed: B writes its remarks.
  void FirmWithReceipts() {
    MakeFirmWithSales();
    RunToEnd(std::string(LOGO) + "s{ENTER}mp" + TO_MENU_BAR);
  }
  void RemarkOnReceipt() {
    Change(OpenZ5MAPR, Z5MAPR, 1, [](DbTable* t) { f4assign(d4field(t, "UWA"), "Uwagi od B"); });
  }
  std::string Receipts() {
    return Records("przyjecia:", OpenZ5MAPR, Z5MAPR, {"NUM", "UWA", "AKT"});
  }

  // The common tables (countries, exchange rates) where the program keeps
  // them while the main options name no other directory: its own.
  void UseCommonDirectory() { std::strcpy(env->sharedCatalogueDir, EnvFromDiskPath(home).c_str()); }
  // EUR of 9 March 2025 at 4.20 in the common exchange rates, the rate found
  // asked about before a document takes it.
  void FirmWithEuroRate() {
    MakeFirmWithSales();
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(LoadEwidencjeOptions(), 0);
    salesOptions.askRateDate = 'T';
    ASSERT_EQ(SaveEwidencjeOptions(), 0);
    d4close_all(&env->engine);
    UseCommonDirectory();
    ASSERT_EQ(OpenZ5KRAJ(0), 0);
    AppendRecord(Z5KRAJ.table, {{"SUE", "T"}, {"KKR", "DE"}, {"KRA", "NIEMCY"}, {"KOD", "EUR"}});
    ASSERT_EQ(OpenZ5KURS(0), 0);
    AppendRecord(Z5KURS.table, {{"DAT", "20250309"}, {"KOD", "EUR"}, {"KUR", "4.2"}});
    d4close_all(&env->engine);
  }
  // B notes the rate's table of the central bank.
  void NoteRatesTable() {
    UseCommonDirectory();
    Change(OpenZ5KURS, Z5KURS, 1, [](DbTable* t) { f4assign(d4field(t, "NBP"), "47/A/NBP/2025"); });
  }
  std::string Rates() {
    UseCommonDirectory();
    return Records("kursy:", OpenZ5KURS, Z5KURS, {"DAT", "KOD", "KUR", "NBP"});
  }

  // The register TANGO on COM1, simulated: goods 123 (10 in stock, active) with its PLU stored.
  void FirmWithRegisterGoods() {
    MakeFirmWithSales();
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(LoadMagazynOptions(), 0);
    warehouseOptions.cashRegisterType = 10;   // TANGO
    warehouseOptions.cashRegisterPort = 1;
    ASSERT_EQ(SaveMagazynOptions(), 0);
    ASSERT_EQ(OpenZ5TOWA(0), 0);
    AppendRecord(Z5TOWA.table, {{"KOD", "123"}, {"NA1", "CUKIER"}, {"ILO", "10"}, {"CSB", "3.5"}, {"VST", "1"},
                                {"DZI", "2"}, {"STA", "A"}});
    d4close_all(&env->engine);
    tango.plu[TangoSimulator::Field("123")] = TangoRekord(2, "123", "CUKIER", 6, 3.5, 1, '1');
    line = std::make_unique<PtyLine>(&tango);
    environment = "ZELSAL_COM1='" + line->Device() + "'";
  }
  // The goods and whether the register still holds their PLU.
  std::string GoodsAndPlu() { return Goods() + (tango.plu.empty() ? "PLU usuniety\n" : "PLU w kasie\n"); }
  TangoSimulator tango;
  std::unique_ptr<PtyLine> line;
  static int OpenSeller(int) { return OpenZ5PAWL(); }
  // The seller "STARA FIRMA", phone 11 111 11 11.
  void Seller() {
    MakeFirmWithSales();
    Change(OpenSeller, Z5PAWL, 1, [](DbTable* t) {
      f4assign(d4field(t, "NA1"), "STARA FIRMA");
      f4assign(d4field(t, "TEL"), "11 111 11 11");
    });
  }
  // B gives the seller another phone.
  void OtherPhone() {
    Change(OpenSeller, Z5PAWL, 1, [](DbTable* t) { f4assign(d4field(t, "TEL"), "22 222 22 22"); });
  }
  std::string SellerFigures() { return Records("sprzedawca:", OpenSeller, Z5PAWL, {"NA1", "TEL"}); }

  // A VAT-OSS record of March, its invoice described "opis".
  void OssRecord() {
    MakeFirmWithSales();
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5VOSS(0), 0);
    AppendRecord(Z5VOSS.table, {{"MIE", "3"}, {"TYD", "1"}, {"KKR", "DE"}, {"KRA", "NIEMCY"}, {"NRD", "FV/1"},
                                {"OFA", "opis"}});
    d4close_all(&env->engine);
  }
  // B describes its payment.
  void OtherOssPayment() {
    Change(OpenZ5VOSS, Z5VOSS, 1, [](DbTable* t) { f4assign(d4field(t, "OPL"), "przelew B"); });
  }
  std::string OssFigures() { return Records("vat-oss:", OpenZ5VOSS, Z5VOSS, {"NRD", "OFA", "OPL"}); }

  // The descriptions K1 "pierwszy" and K2 "drugi".
  void Descriptions() {
    MakeFirmWithSales();
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5OPIS(0), 0);
    AppendRecord(Z5OPIS.table, {{"KOD", "K1"}, {"OP1", "pierwszy"}});
    AppendRecord(Z5OPIS.table, {{"KOD", "K2"}, {"OP1", "drugi"}});
    d4close_all(&env->engine);
  }
  // B adds a second line to K1.
  void OtherDescriptionLine() {
    Change(OpenZ5OPIS, Z5OPIS, 1, [](DbTable* t) { f4assign(d4field(t, "OP2"), "linia B"); });
  }
  // Every description as stored, a deleted one marked "*".
  std::string DescriptionFigures() {
    OpenFirmHeaders();
    if (HasFatalFailure()) return "";
    EXPECT_EQ(OpenZ5OPIS(0), 0);
    std::string out = "opisy:";
    for (long r = 1; r <= d4reccount(Z5OPIS.table); r++) {
      EXPECT_EQ(d4go(Z5OPIS.table, r), 0);
      out += " [" + FieldText(Z5OPIS.table, "KOD") + " " + FieldText(Z5OPIS.table, "OP1") + " " +
             FieldText(Z5OPIS.table, "OP2") + (d4deleted(Z5OPIS.table) ? " *" : "") + "]";
    }
    d4close_all(&env->engine);
    return out + "\n";
  }

  // Receipt 1 entered in gross prices: a service of 1 x 10.00 at 23 %.
  void ServiceReceipt() {
    MakeFirmWithSales();
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5PARA(0), 0);
    ASSERT_EQ(OpenZ5PARE(0), 0);
    AppendRecord(Z5PARA.table, {{"REC", "1"}, {"PRE", "  PA"}, {"NRV", "1"}, {"DSP", date}, {"TRY", "2"},
                                {"OP", "NIE"}, {"STA", "N"}, {"WYD", "N"}, {"NET", "8.13"}, {"VAT", "1.87"},
                                {"BRU", "10"}});
    AppendRecord(Z5PARE.table, {{"REK", "1"}, {"PRE", "  PA"}, {"NRV", "1"}, {"DAV", date}, {"NA1", "USLUGA"},
                                {"ZRP", "2"}, {"ILO", "1"}, {"CBB", "10"}, {"CBR", "10"}, {"WAB", "10"},
                                {"WNE", "8.13"}, {"WAV", "1.87"}, {"VAT", "1"}, {"VAS", "23"}, {"ODC", "N"},
                                {"STA", "N"}});
    d4close_all(&env->engine);
  }
  // B sells 3 of the service.
  void OtherQuantity() {
    Change(OpenZ5PARE, Z5PARE, 1, [](DbTable* t) {
      f4assign_double(d4field(t, "ILO"), 3);
      f4assign_double(d4field(t, "WAB"), 30);
    });
  }
  std::string PositionFigures() {
    return Records("pozycje:", OpenZ5PARE, Z5PARE, {"NA1", "ILO", "RAS", "CBR", "WAB"});
  }
};

TEST_P(ChangedMeanwhileRoadTest, TheOtherWorkstationsChangeIsNeverWrittenOver) {
  const Road& road = GetParam();
  road.seed(*this);
  if (HasFatalFailure()) return;
  std::string keys = std::string(LOGO) + road.keys;
  for (const char* stop : {OTHER, TOLD}) {
    const size_t at = keys.find(stop);
    if (at != std::string::npos) keys.replace(at, std::string(stop).size(), "{VIEW}");
  }
  ASSERT_EQ(road.keys.find(OTHER) < road.keys.find(TOLD), true) << "B's change, then what A is told";
  ASSERT_EQ(road.told.empty(), road.keys.find(TOLD) == std::string::npos) << "a box told has its stop";
  Stopped run = RunStopping(keys + TO_MENU_BAR + "z", [&](int stop) {
    if (stop == 0) road.other(*this);
  });
  ASSERT_EQ(run.views.size(), road.told.empty() ? 1u : 2u);
  EXPECT_EQ(run.exit, 0) << ReadFile(dir + "out.txt") << run.screen;
  EXPECT_EQ(road.figures(*this), road.expected);
  const std::string out = ReadFile(dir + "out.txt");
  EXPECT_EQ(out.find("write of a buffer not read under its lock"), std::string::npos) << out;
  if (!road.told.empty()) {
    EXPECT_NE(run.views[1].find(road.told), std::string::npos) << run.views[1];
  }
}


// The sales register's list is drawn before B pays FV/1.
const Road kSalesRoads[] = {
    // " Modyfikuj " > " Pozycje ": the lines left, the header summed from them and written.
    {"DocumentLinesEdited", &ChangedMeanwhileRoadTest::FirmWithFv1, std::string(INTO_SALES) + OTHER + "{HOME}mp",
     &ChangedMeanwhileRoadTest::PayFv1, &ChangedMeanwhileRoadTest::Headers, "naglowki: [1 73.80 73.80 T]\n", ""},
};

INSTANTIATE_TEST_SUITE_P(Sales, ChangedMeanwhileRoadTest, ::testing::ValuesIn(kSalesRoads),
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
     std::string(INTO_SETTLEMENTS) + "m" + OTHER + "{ENTER}zaplata{F2}" + TOLD + "{ENTER}{ENTER}zaplata{F2}",
     &ChangedMeanwhileRoadTest::PayTheSettlement, &ChangedMeanwhileRoadTest::Settlements,
     "rozliczenia: [63.90 R zaplata]\n", "Rozliczenie zostało zmienione na innym stanowisku."},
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

namespace changed_meanwhile {

// START > " Magazyn " > " Usługi ", " Kartoteki " > " Kontrahenci ", " Magazyn " > " Przyjęcie ".
constexpr const char* INTO_SERVICES = "s{ENTER}mu";
constexpr const char* INTO_CONTRACTORS = "s{ENTER}kh";
constexpr const char* INTO_RECEIPTS = "s{ENTER}mp";

using T = ChangedMeanwhileRoadTest;

const Road kMasterdataRoads[] = {
    // F6 marks the goods of a list drawn before B's sale: the mark over the stock B left.
    {"GoodsMarkedByF6", &T::FirmWithKawa, std::string(INTO_GOODS) + OTHER + "{F6}", &T::SellThreeKawa, &T::Goods,
     "towary: [KAWA250 7.0000 ¥ A]\n", ""},
    // " Modyfikuj " > " Usuń " > " Znacznik " over goods listed before B's sale: the mark cleared over B's stock.
    {"GoodsMarksClearedOverBsSale", &T::FirmWithMarkedKawa, std::string(INTO_GOODS) + OTHER + "muzt",
     &T::SellThreeKawa, &T::Goods, "towary: [KAWA250 7.0000  A]\n", ""},
    // " Przelicz " of goods listed before B's sale: the values from the stock B left.
    {"GoodsRecalculatedFromBsStock", &T::FirmWithKawa, std::string(INTO_GOODS) + OTHER + "mlt", &T::SellThreeKawa,
     &T::GoodsValues, "towary: [KAWA250 7.0000 20.0000 24.6000 140.00 172.20]\n", ""},
    // " Przecena " by 50 % of price A: the prices halved, the values from the stock B left.
    {"GoodsReducedFromBsStock", &T::FirmWithKawa,
     std::string(INTO_GOODS) + OTHER + "mr-50{ENTER}{ENTER}{ENTER}t", &T::SellThreeKawa, &T::GoodsValues,
     "towary: [KAWA250 7.0000 10.0000 12.3000 70.00 86.10]\n", ""},
    // " Przelicz " of the services: the gross price from the net one B stored.
    {"ServicesRecalculatedFromBsPrice", &T::FirmWithService, std::string(INTO_SERVICES) + OTHER + "lt",
     &T::RaiseServicePrice, &T::Services, "uslugi: [U1 50.0000 61.5000]\n", ""},
    // F3 marks a contractor B renamed since the list was drawn: the mark over B's name.
    {"ContractorMarkedByF3OverBsRename", &T::FirmWithContractor, std::string(INTO_CONTRACTORS) + OTHER + "{F3}",
     &T::RenameContractor, &T::Contractors, "kontrahenci: [K1 Nazwa od B 1234563218 * N]\n", ""},
    // F8 verifies the NIP the list showed; B changed it meanwhile: the answer
    // is not for it, nothing written, A told.
    {"ContractorVerifiedByF8ForAChangedNip", &T::FirmWithContractorAnswered,
     std::string(INTO_CONTRACTORS) + OTHER + "{F8}{ENTER}" + TOLD + "{ENTER}", &T::ChangeContractorsNip,
     &T::Contractors, "kontrahenci: [K1 Kontrahent Pierwszy 5260250274  N]\n",
     "NIP kontrahenta zmieniono na innym stanowisku."},
    // Alt+F8 checks every NIP; B renames K1 while the register's answer
    // about it stands (the double holds it at the row's stop; the keys' own
    // stop after the check then passes): B's name stays, the mark is set.
    {"NipCheckKeepsBsRename", &T::FirmWithContractorHeldAtTheRegister,
     std::string(INTO_CONTRACTORS) + "{ALT+F8}{F2}" + OTHER + "{ESC}", &T::RenameContractor, &T::Contractors,
     "kontrahenci: [K1 Nazwa od B 1234563218  T]\n", ""},
    // The same with K1's NIP changed by B: the answer was not for it, the new NIP is checked.
    {"NipCheckOfANipChangedMeanwhile", &T::FirmWithContractorHeldAtTheRegister,
     std::string(INTO_CONTRACTORS) + "{ALT+F8}{F2}" + OTHER + "{ESC}", &T::ChangeContractorsNip, &T::Contractors,
     "kontrahenci: [K1 Kontrahent Pierwszy 5260250274  N]\n", ""},
    // A new receipt (number 1 as the window proposes it) typed while B
    // writes its header's remarks: its save writes nothing, A is told and
    // sees the header as stored; saved then.
    {"ReceiptHeaderChangedWhileTyped", &T::FirmWithReceipts,
     std::string(INTO_RECEIPTS) + "{INS}{ENTER}150325{ENTER}" + OTHER + "{F2}t" + TOLD + "{ENTER}{F2}t{ESC}",
     &T::RemarkOnReceipt, &T::Receipts, "przyjecia: [1 Uwagi od B 0]\n",
     "Dokument został zmieniony na innym stanowisku."},
    // An invoice in EUR: the rate found is declined, and the window "Szukaj /
    // Dopisz kurs" stands over it while B notes its table; the rate typed
    // is stored over the record as B left it.
    {"RateTypedOverBsNote", &T::FirmWithEuroRate,
     std::string(INTO_SALES) + "d{ENTER}{ENTER}{F2}100325{ENTER}100325{ENTER}EUR{ENTER}{ESC}" + OTHER +
         "{ENTER}{ENTER}4.5{ENTER}",
     &T::NoteRatesTable, &T::Rates, "kursy: [20250309 EUR 4.500000 47/A/NBP/2025]\n", ""},
    // " Kasa " > " Usuń " of goods B sold since the list was drawn: the PLU
    // deleted, the goods inactive over B's stock.
    {"PluDeletedOverBsSale", &T::FirmWithRegisterGoods, std::string(INTO_GOODS) + "ku" + OTHER + "t",
     &T::SellThreeKawa, &T::GoodsAndPlu, "towary: [123 7.0000  N]\nPLU usuniety\n", ""},
};

INSTANTIATE_TEST_SUITE_P(Masterdata, ChangedMeanwhileRoadTest, ::testing::ValuesIn(kMasterdataRoads),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

}  // namespace changed_meanwhile

namespace changed_meanwhile {
// The frame's roads. A refusal's box stands between A's keys, gone from the
// screen the run ends on: its text is pinned by the forms' own tests.
namespace frame {

// START > " Administrator " > " Sprzedawca ".
constexpr const char* INTO_SELLER = "s{ENTER}ap";
// Sprzedaż > " Menu " > " VAT-OSS ".
const std::string INTO_OSS = std::string(INTO_SALES) + "ev";
// START > " Kartoteki " > " Opisy ".
constexpr const char* INTO_DESCRIPTIONS = "s{ENTER}ko";
// START > " Detal " > " Paragon " (past the box of the printer not
// connected), " Modyfikuj " > " Pozycje " of the first receipt.
constexpr const char* INTO_RECEIPT_POSITIONS = "s{ENTER}dp{ENTER}mp";

const Road kFrameRoads[] = {
    // The seller's form saved over the phone B gave meanwhile: refused and
    // told, the form again over the record as stored; its second save
    // writes the name over B's phone.
    {"SellerDataForm", &ChangedMeanwhileRoadTest::Seller,
     std::string(INTO_SELLER) + OTHER + "NOWA FIRMA{F2}t" + TOLD + "{ENTER}NOWA FIRMA{F2}t",
     &ChangedMeanwhileRoadTest::OtherPhone, &ChangedMeanwhileRoadTest::SellerFigures,
     "sprzedawca: [NOWA FIRMA 22 222 22 22]\n", "Dane sprzedawcy zostały zmienione na innym stanowisku."},
    // The VAT-OSS record's form the same way: B's payment kept beside A's description.
    {"VatOssRecordForm", &ChangedMeanwhileRoadTest::OssRecord,
     INTO_OSS + "m" + OTHER + "opis A{F2}" + TOLD + "{ENTER}opis A{F2}", &ChangedMeanwhileRoadTest::OtherOssPayment,
     &ChangedMeanwhileRoadTest::OssFigures, "vat-oss: [FV/1 opis A przelew B]\n",
     "Pozycja ewidencji została zmieniona na innym stanowisku."},
    // A catalogue's " Modyfikuj " past its unique code, B's second line
    // added meanwhile: told, the form again over it; A's first line beside B's.
    {"DescriptionModified", &ChangedMeanwhileRoadTest::Descriptions,
     std::string(INTO_DESCRIPTIONS) + "m{ENTER}" + OTHER + "nowy{F2}t" + TOLD + "{ENTER}{ENTER}nowy{F2}t",
     &ChangedMeanwhileRoadTest::OtherDescriptionLine, &ChangedMeanwhileRoadTest::DescriptionFigures,
     "opisy: [K1 nowy linia B] [K2 drugi ]\n", "Pozycja została zmieniona na innym stanowisku."},
    // A catalogue's " Usuń " of a record B changed meanwhile: deleted as stored.
    {"DescriptionDeleted", &ChangedMeanwhileRoadTest::Descriptions, std::string(INTO_DESCRIPTIONS) + OTHER + "st",
     &ChangedMeanwhileRoadTest::OtherDescriptionLine, &ChangedMeanwhileRoadTest::DescriptionFigures,
     "opisy: [K1 pierwszy linia B *] [K2 drugi ]\n", ""},
    // " Rabat " of the receipt's positions, listed before B's sale of 3:
    // 10 % off the price, the value from B's quantity.
    {"ReceiptDiscount", &ChangedMeanwhileRoadTest::ServiceReceipt,
     std::string(INTO_RECEIPT_POSITIONS) + OTHER + "r10{ENTER}", &ChangedMeanwhileRoadTest::OtherQuantity,
     &ChangedMeanwhileRoadTest::PositionFigures, "pozycje: [USLUGA 3.0000 10.0 9.0000 27.00]\n", ""},
};

}  // namespace frame

INSTANTIATE_TEST_SUITE_P(Frame, ChangedMeanwhileRoadTest, ::testing::ValuesIn(frame::kFrameRoads),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

}  // namespace changed_meanwhile
