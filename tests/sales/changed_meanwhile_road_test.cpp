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

}  // namespace changed_meanwhile
