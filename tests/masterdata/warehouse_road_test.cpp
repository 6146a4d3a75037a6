// A warehouse receipt on the real program, headless: START into a firm,
// " Magazyn " > " Przyjęcie ", a new document for a sub-warehouse with one
// line entered at net prices, the stock it puts in, and " Usuń ".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/masterdata_tables.h"
#include "tables/warehouse_tables.h"
#include "tests/app/program_road.h"
#include "tests/sales/sales_fixture.h"
#include "tests/sales/stock_seed.h"

namespace {

constexpr const char* INTO_RECEIPTS = "s{ENTER}mp";
// " Dopisz ": the date, the contractor's code (its name and address filled,
// the cursor passing them), F4 into the lines at net prices, T1 of 3 at
// 10.005 saved with the stock report's pause, the next line's form and the
// list left; the header's form again.
constexpr const char* NEW_RECEIPT =
    "{INS}150325{ENTER}PODMAG{ENTER}{F4}T1{ENTER}3{ENTER}{ENTER}{ENTER}10.005{ENTER}{F2}t{ENTER}{ESC}{ESC}{ESC}";

class WarehouseRoadTest : public ProgramRoadTest {
 protected:
  void SeedFirm() {
    RunToEnd(std::string(LOGO) + "kdFIRMA1{ENTER}firma1{ENTER}{ENTER}{F2}t{ESC}");
    RunToEnd(std::string(LOGO) + INTO_RECEIPTS + "{ESC}{ESC}{ESC}");
    TransDir(EnvFromDiskPath(home + "firma1/").c_str(), &env->dataPath);
    ASSERT_EQ(ChangeDir(&env->dataPath, 0, 0), 0);
    env->settlementYear = 2025;
    const char* failed = SeedWarehouseTakingStock();
    ASSERT_EQ(failed, nullptr) << failed;
    ASSERT_EQ(OpenZ5TOWA(0), 0);
    AppendRecord(Z5TOWA.table, {{"KOD", "T1"}, {"NA1", "Towar pierwszy"}, {"JED", "szt"}, {"VZT", "1"},
                                {"VZS", "23"}, {"CZN", "10"}, {"ILO", "2"}, {"STA", "A"}});
    d4close_all(&env->engine);
  }
  // The values of a field in the live records of an open table.
  static std::vector<std::string> LiveValues(DbTable* t, const char* field) {
    std::vector<std::string> out;
    for (long r = 1; r <= d4reccount(t); r++)
      if (d4go(t, r) == 0 && !d4deleted(t)) out.push_back(FieldText(t, field));
    return out;
  }
  void ExpectLineQuantity(const std::string& quantity) {
    ASSERT_EQ(OpenZ5MAPE(0), 0);
    EXPECT_EQ(LiveValues(Z5MAPE.table, "ILO"), std::vector<std::string>({quantity}));
    EXPECT_EQ(LiveValues(Z5MAPE.table, "STP"), std::vector<std::string>({"T"}));
    d4close_all(&env->engine);
  }
  double Stock() {
    EXPECT_EQ(OpenZ5TOWA(0), 0);
    EXPECT_EQ(d4go(Z5TOWA.table, 1), 0);
    double stock = f4double(d4field(Z5TOWA.table, "ILO"));
    d4close_all(&env->engine);
    return stock;
  }
};

TEST_F(WarehouseRoadTest, ReceiptWithOneLinePutsItsQuantityInAndDeletionTakesItBack) {
  SeedFirm();
  // The date, the contractor's code (its name and address filled, the
  // cursor passing them), F4 into the lines at net prices, one line saved
  // with the stock report's pause, the next line's form and the list left,
  // the header saved, the next new document left.
  RunToEnd(std::string(LOGO) + INTO_RECEIPTS +
           "{INS}150325{ENTER}PODMAG{ENTER}{F4}T1{ENTER}3{ENTER}{ENTER}{ENTER}10.005{ENTER}{F2}t{ENTER}{ESC}{ESC}{ESC}"
           "{F2}t{ESC}{ESC}{ESC}{ESC}{ESC}");
  EXPECT_DOUBLE_EQ(Stock(), 5);
  ASSERT_EQ(OpenZ5MAPR(0), 0);
  ASSERT_EQ(OpenZ5MAPE(0), 0);
  ASSERT_EQ(d4reccount(Z5MAPR.table), 2) << "the second new document was appended and deleted";
  ASSERT_EQ(d4go(Z5MAPR.table, 1), 0);
  EXPECT_EQ(FieldText(Z5MAPR.table, "NUM"), "    1");
  EXPECT_EQ(FieldText(Z5MAPR.table, "KOO"), "PODMAG");
  EXPECT_EQ(FieldText(Z5MAPR.table, "NA1"), "Podmagazyn Północ");
  EXPECT_EQ(FieldText(Z5MAPR.table, "NET"), "      30.03");
  EXPECT_EQ(FieldText(Z5MAPR.table, "VAT"), "      6.91");
  EXPECT_EQ(FieldText(Z5MAPR.table, "BRU"), "      36.94");
  EXPECT_EQ(FieldText(Z5MAPR.table, "AKT"), "0");
  EXPECT_EQ(FieldText(Z5MAPR.table, "REC"), "      1");
  ASSERT_EQ(d4reccount(Z5MAPE.table), 1);
  ASSERT_EQ(d4go(Z5MAPE.table, 1), 0);
  EXPECT_EQ(FieldText(Z5MAPE.table, "STP"), "T");
  EXPECT_EQ(FieldText(Z5MAPE.table, "REK"), "      1");
  EXPECT_EQ(FieldText(Z5MAPE.table, "NUM"), "    1");
  EXPECT_EQ(FieldText(Z5MAPE.table, "CEN"), "     10.0100");
  EXPECT_EQ(FieldText(Z5MAPE.table, "CEB"), "     12.3100");
  d4close_all(&env->engine);

  // " Usuń ", the question, the stock report's pause.
  RunToEnd(std::string(LOGO) + INTO_RECEIPTS + "ut{ENTER}{ESC}{ESC}{ESC}");
  EXPECT_DOUBLE_EQ(Stock(), 2);
  ASSERT_EQ(OpenZ5MAPR(0), 0);
  ASSERT_EQ(OpenZ5MAPE(0), 0);
  ASSERT_EQ(d4go(Z5MAPR.table, 1), 0);
  EXPECT_TRUE(d4deleted(Z5MAPR.table));
  ASSERT_EQ(d4go(Z5MAPE.table, 1), 0);
  EXPECT_TRUE(d4deleted(Z5MAPE.table));
  d4close_all(&env->engine);
}

// " Import " asks its directory on the status row: the prompt stands whole
// before the directory typed after it, which scrolls in the room the row
// leaves it rather than running over the prompt.
TEST_F(WarehouseRoadTest, TheImportsDirectoryPromptStandsWhole) {
  SeedFirm();
  if (HasFatalFailure()) return;
  Outcome prompt = Run(std::string(LOGO) + INTO_RECEIPTS + "p");
  const std::string row = "Odczyt z dysku - A:" + std::string(61, ' ') + "\n";
  EXPECT_NE(prompt.screen.find("\n" + row), std::string::npos) << prompt.screen;
  const std::string longPath = "C:\\" + std::string(70, 'k');
  prompt = Run(std::string(LOGO) + INTO_RECEIPTS + "p" + longPath);
  EXPECT_NE(prompt.screen.find("\nOdczyt z dysku - " + longPath.substr(longPath.size() - 62) + " \n"), std::string::npos)
      << prompt.screen;
}

#ifdef ZELSAL_TEST_FAULTS
// The receipt's header save refused once (the disk full at the write of
// what was typed): the box says so, the form comes back with the supplier
// and the line's sums, and F2 there saves the receipt, numbered 1, its line
// and stock as entered.
TEST_F(WarehouseRoadTest, AReceiptWhoseSaveIsRefusedIsKeptInItsFormAndSavedByF2) {
  SeedFirm();
  if (HasFatalFailure()) return;
  // The new header and its count pass; the typed header is refused.
  environment = "ZELSAL_FAIL_WRITES='ENOSPC:/Z5MAPR25.DBF:2:1'";
  std::vector<std::string> views =
      RunViewing(std::string(LOGO) + INTO_RECEIPTS + NEW_RECEIPT + "{F2}t{VIEW}{ENTER}{VIEW}{ENTER}{VIEW}" +
                 "{F2}t{ESC}{ESC}{ESC}{ESC}{ESC}");
  environment.clear();
  ASSERT_EQ(views.size(), 3u);
  for (const char* text : {"Zapis do zbioru", "Z5MAPR25.DBF", "Brak miejsca na dysku."})
    EXPECT_NE(views[0].find(text), std::string::npos) << text << "\n" << views[0];
  for (const char* text :
       {"Pozycja nie została jeszcze zapisana.", "Zapisz ją (F2), gdy przyczyna błędu zostanie usunięta."})
    EXPECT_NE(views[1].find(text), std::string::npos) << text << "\n" << views[1];
  for (const char* row : {"╠kod dostawcy... PODMAG", "╠NETTO.........          30.03", "[F2]-Zapisz"})
    EXPECT_NE(views[2].find(row), std::string::npos) << row << "\n" << views[2];
  EXPECT_DOUBLE_EQ(Stock(), 5);
  ASSERT_EQ(OpenZ5MAPR(0), 0);
  ASSERT_EQ(OpenZ5MAPE(0), 0);
  EXPECT_EQ(LiveValues(Z5MAPR.table, "NUM"), std::vector<std::string>({"    1"}));
  EXPECT_EQ(LiveValues(Z5MAPR.table, "AKT"), std::vector<std::string>({"0"}));
  EXPECT_EQ(LiveValues(Z5MAPR.table, "KOO"), std::vector<std::string>({"PODMAG"}));
  EXPECT_EQ(LiveValues(Z5MAPE.table, "STP"), std::vector<std::string>({"T"}));
  d4close_all(&env->engine);
}

// A new line's stock goes in with its mark STP, whose write is refused
// once: the stock goes back and the stock update says it was not made; the
// operator stops there, and the line stays stored as appended (STP 'D'),
// its stock never moved. The receipt's save is refused while it is so,
// naming the line, nothing of the save written; the line then changed in
// its form with nothing retyped puts its stock in, once, and the receipt is
// saved with it.
TEST_F(WarehouseRoadTest, ANewLineWhoseStockMarkIsRefusedStaysAppendedAndTheReceiptIsNotSavedWithIt) {
  SeedFirm();
  if (HasFatalFailure()) return;
  // The line's record and its count pass; its mark is refused.
  environment = "ZELSAL_FAIL_WRITES='ENOSPC:/Z5MAPE25.DBF:2:1'";
  // The disk's box, the stock's failure and "go on?" (no), the report's
  // pause, the list; the receipt's save and its box; its lines (F4), the
  // new line's form left, the line changed (its report's pause), and the
  // receipt saved.
  std::vector<std::string> views = RunViewing(
      std::string(LOGO) + INTO_RECEIPTS +
      "{INS}150325{ENTER}PODMAG{ENTER}{F4}T1{ENTER}3{ENTER}{ENTER}{ENTER}10.005{ENTER}{F2}t{VIEW}{ENTER}{VIEW}{ENTER}"
      "{VIEW}{ESC}{ENTER}{VIEW}{ESC}{F2}t{VIEW}{ENTER}{F4}{ESC}{ESC}{ALT+M}{F2}t{ENTER}{ESC}{F2}t"
      "{ESC}{ESC}{ESC}{ESC}{ESC}");
  environment.clear();
  ASSERT_EQ(views.size(), 5u);
  for (const char* text : {"Zapis do zbioru", "Z5MAPE25.DBF", "Brak miejsca na dysku."})
    EXPECT_NE(views[0].find(text), std::string::npos) << text << "\n" << views[0];
  for (const char* text : {"Nie zaktualizowano stanu ilościowego !", "Powód         - Brak miejsca na dysku: Z5MAPE25.DBF",
                           "                Zwolnij miejsce na dysku i powtórz operację.", "Kod           - T1",
                           "Korekta ilość -       -3.0000"})
    EXPECT_NE(views[1].find(text), std::string::npos) << text << "\n" << views[1];
  EXPECT_NE(views[2].find("Czy kontynuować operację ?"), std::string::npos) << views[2];
  for (const char* row : {"T1                │Towar pierwszy             │      30.03│23.0│", "╠ilość........          3.0000"})
    EXPECT_NE(views[3].find(row), std::string::npos) << row << "\n" << views[3];
  for (const char* text : {"Dokument nie został jeszcze zapisany.", "Nie zaktualizowano stanu ilościowego dla:",
                           "pozycji 1 (towar T1)"})
    EXPECT_NE(views[4].find(text), std::string::npos) << text << "\n" << views[4];
  EXPECT_DOUBLE_EQ(Stock(), 5);
  ExpectLineQuantity("       3.0000");
  ASSERT_EQ(OpenZ5MAPR(0), 0);
  const std::vector<std::pair<const char*, std::string>> header = {
      {"NET", "      30.03"}, {"VAT", "      6.91"}, {"BRU", "      36.94"}, {"AKT", "0"}};
  for (const auto& [field, value] : header)
    EXPECT_EQ(LiveValues(Z5MAPR.table, field), std::vector<std::string>({value})) << field;
  d4close_all(&env->engine);
}
#endif  // ZELSAL_TEST_FAULTS

// " Modyfikuj " > " Pozycje ", only the quantity of the line at 10.01 net
// retyped from 3 to 5: the price stays as stored (the catalogue's 10.00
// is not taken again), and the line and the receipt's sums follow it.
TEST_F(WarehouseRoadTest, ALineWhoseQuantityAloneIsRetypedKeepsItsPrice) {
  SeedFirm();
  if (HasFatalFailure()) return;
  RunToEnd(std::string(LOGO) + INTO_RECEIPTS + NEW_RECEIPT + "{F2}t{ESC}{ESC}{ESC}{ESC}{ESC}");
  ASSERT_DOUBLE_EQ(Stock(), 5);
  std::vector<std::string> views = RunViewing(std::string(LOGO) + INTO_RECEIPTS +
                                              "mp{ALT+M}{ENTER}5{ENTER}{VIEW}{F2}t{ENTER}{ESC}{ESC}{ESC}{ESC}{ESC}");
  ASSERT_EQ(views.size(), 1u);
  for (const char* row : {"╠cena netto ..         10.0100", "╠wart. netto .         50.05"})
    EXPECT_NE(views[0].find(row), std::string::npos) << row << "\n" << views[0];
  EXPECT_DOUBLE_EQ(Stock(), 7);
  ASSERT_EQ(OpenZ5MAPE(0), 0);
  ASSERT_EQ(OpenZ5MAPR(0), 0);
  const std::vector<std::pair<const char*, std::string>> line = {
      {"ILO", "       5.0000"}, {"CEN", "     10.0100"}, {"CEB", "     12.3100"},
      {"WAN", "      50.05"},   {"WAV", "      11.51"},  {"WAB", "      61.56"}};
  for (const auto& [field, value] : line)
    EXPECT_EQ(LiveValues(Z5MAPE.table, field), std::vector<std::string>({value})) << field;
  const std::vector<std::pair<const char*, std::string>> header = {
      {"NET", "      50.05"}, {"VAT", "     11.51"}, {"BRU", "      61.56"}, {"AKT", "0"}};
  for (const auto& [field, value] : header)
    EXPECT_EQ(LiveValues(Z5MAPR.table, field), std::vector<std::string>({value})) << field;
  d4close_all(&env->engine);
}

#ifdef ZELSAL_TEST_FAULTS
// " Modyfikuj " > " Pozycje ", the line's quantity changed from 3 to 5, and
// the write of the line giving its 3 back refused: the stock update says
// it was not made, and the change is not stored: the line and the stock
// stay as they were (3, 5 in stock). Typed again, the change is stored
// with its stock.
TEST_F(WarehouseRoadTest, AChangedLineWhoseGiveBackIsRefusedStaysAsItWasAndTold) {
  SeedFirm();
  if (HasFatalFailure()) return;
  RunToEnd(std::string(LOGO) + INTO_RECEIPTS + NEW_RECEIPT + "{F2}t{ESC}{ESC}{ESC}{ESC}{ESC}");
  ASSERT_DOUBLE_EQ(Stock(), 5);
  environment = "ZELSAL_FAIL_WRITES='ENOSPC:/Z5MAPE25.DBF:0:1'";
  // The disk's box, the stock's failure and "go on?" (no), the report's
  // pause, the list.
  std::vector<std::string> views =
      RunViewing(std::string(LOGO) + INTO_RECEIPTS +
                 "mp{ALT+M}{ENTER}5{F2}t{VIEW}{ENTER}{VIEW}{ENTER}{VIEW}{ESC}{ENTER}{VIEW}{ESC}{ESC}{ESC}{ESC}{ESC}");
  environment.clear();
  ASSERT_EQ(views.size(), 4u);
  for (const char* text : {"Z5MAPE25.DBF", "Brak miejsca na dysku."})
    EXPECT_NE(views[0].find(text), std::string::npos) << text << "\n" << views[0];
  for (const char* text : {"Nie zaktualizowano stanu ilościowego !", "Korekta ilość -        3.0000"})
    EXPECT_NE(views[1].find(text), std::string::npos) << text << "\n" << views[1];
  EXPECT_NE(views[2].find("Czy kontynuować operację ?"), std::string::npos) << views[2];
  EXPECT_NE(views[3].find("╠ilość........          3.0000"), std::string::npos) << views[3];
  EXPECT_DOUBLE_EQ(Stock(), 5);
  ExpectLineQuantity("       3.0000");

  RunToEnd(std::string(LOGO) + INTO_RECEIPTS + "mp{ALT+M}{ENTER}5{F2}t{ENTER}{ESC}{ESC}{ESC}{ESC}{ESC}");
  EXPECT_DOUBLE_EQ(Stock(), 7);
  ExpectLineQuantity("       5.0000");
}
#endif  // ZELSAL_TEST_FAULTS

}  // namespace
