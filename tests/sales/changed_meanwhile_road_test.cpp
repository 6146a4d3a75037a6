// Every road that changes a record another workstation may change too,
// on the real program: A reads the record (a list drawn, a form shown, a
// document opened), then B, another process, changes it (sells the goods,
// renames the contractor, pays the document), then A writes. B's change is
// kept, A's own applied over it or refused and told; never A's old
// figures written back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "db/db_lock.h"
#include "tables/firm_tables.h"
#include "tables/masterdata_tables.h"
#include "tables/receipt_tables.h"
#include "tables/vat_tables.h"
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
  // The goods as "code stock mark status" a record.
  std::string Goods() {
    OpenFirmHeaders();
    if (HasFatalFailure()) return "";
    EXPECT_EQ(OpenZ5TOWA(0), 0);
    std::string out = Listed("towary:", Z5TOWA.table, {"KOD", "ILO", "ZNA", "STA"});
    d4close_all(&env->engine);
    return out;
  }

  // ---- Frame: the seller's data, the VAT-OSS record, the catalogues' forms, the receipts

  // The tables after, each a line of "title: [field ...]" per live record.
  std::string FrameFigures(int (*open)(int), TableHandles& set, const char* title,
                           std::initializer_list<const char*> fields) {
    OpenFirmHeaders();
    if (HasFatalFailure()) return "";
    EXPECT_EQ(open(0), 0);
    std::string out = Listed(title, set.table, fields);
    d4close_all(&env->engine);
    return out;
  }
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
  std::string SellerFigures() { return FrameFigures(OpenSeller, Z5PAWL, "sprzedawca:", {"NA1", "TEL"}); }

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
  std::string OssFigures() { return FrameFigures(OpenZ5VOSS, Z5VOSS, "vat-oss:", {"NRD", "OFA", "OPL"}); }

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
    return FrameFigures(OpenZ5PARE, Z5PARE, "pozycje:", {"NA1", "ILO", "RAS", "CBR", "WAB"});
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

INSTANTIATE_TEST_SUITE_P(Roads, ChangedMeanwhileRoadTest, ::testing::ValuesIn(kRoads),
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
     std::string(INTO_SELLER) + OTHER + "NOWA FIRMA{F2}t{ENTER}NOWA FIRMA{F2}t", &ChangedMeanwhileRoadTest::OtherPhone,
     &ChangedMeanwhileRoadTest::SellerFigures, "sprzedawca: [NOWA FIRMA 22 222 22 22]\n", ""},
    // The VAT-OSS record's form the same way: B's payment kept beside A's description.
    {"VatOssRecordForm", &ChangedMeanwhileRoadTest::OssRecord,
     INTO_OSS + "m" + OTHER + "opis A{F2}{ENTER}opis A{F2}", &ChangedMeanwhileRoadTest::OtherOssPayment,
     &ChangedMeanwhileRoadTest::OssFigures, "vat-oss: [FV/1 opis A przelew B]\n", ""},
    // A catalogue's " Modyfikuj " past its unique code, B's second line
    // added meanwhile: told, the form again over it; A's first line beside B's.
    {"DescriptionModified", &ChangedMeanwhileRoadTest::Descriptions,
     std::string(INTO_DESCRIPTIONS) + "m{ENTER}" + OTHER + "nowy{F2}t{ENTER}{ENTER}nowy{F2}t",
     &ChangedMeanwhileRoadTest::OtherDescriptionLine, &ChangedMeanwhileRoadTest::DescriptionFigures,
     "opisy: [K1 nowy linia B] [K2 drugi ]\n", ""},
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
