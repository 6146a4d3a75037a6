// A line of an invoice whose write the disk refuses once, on the real
// program: a new line and a changed one stay in the line form with what was
// typed, told in a box; the stock of the goods stays as the stored lines
// took it, and F2 in the form stores the line. A line whose deletion is
// refused stays listed, with the stock it took. A line's write with the
// stock it moves refused is told by the stock update, the line and the
// stock left as they stand together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/masterdata_tables.h"
#include "tables/sales_tables.h"
#include "tests/sales/sales_road.h"

// Every test refuses a write through the fault hook, built into the tests only.
#ifdef ZELSAL_TEST_FAULTS
namespace {

// From the register: FV/1 of 10-03-2025 to a buyer typed by hand, its line
// DONICA30 of 2 pieces at the catalogue's 45.00 net typed to F2.
const std::string TYPE_FV1_LINE = std::string("d{ENTER}{ENTER}{F2}100325{ENTER}100325{ENTER}") +
                                  "{ENTER}{ENTER}{ENTER}{ENTER}Odbiorca Testowy{F4}DONICA30{ENTER}{ENTER}" +
                                  "2{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{F2}t";
// The next line's form and the lines left, FV/1 saved, the next document's form left.
const std::string SAVE_FV1 = "{ESC}{ESC}{ESC}{F2}t{ESC}";
// " Modyfikuj " > " Pozycje " of FV/1, Alt+M on its line, 5 pieces typed, F2.
const std::string CHANGE_TO_5 = "mp{ALT+M}{ENTER}{ENTER}5{F2}t";
// The line form left without its change, the lines and the register left.
const std::string LEAVE_FORM = "{ESC}{ESC}";
const std::string LEAVE = "{ESC}{ESC}{ESC}{ESC}";
// The lines' first write refused once (a full disk): a new line's append,
// a changed line's give-back or a deleted line's, which write the line
// with its stock.
constexpr const char* REFUSED_LINE_WRITE = "ZELSAL_FAIL_WRITES='ENOSPC:/Z5SPRE25.DBF:0:1'";
// The write the browse makes of a changed line, after its give-back and
// its take (each writes the line twice: its mark as in the change, then
// the line as the change leaves it); of a deleted line, after its give-back.
constexpr const char* REFUSED_CHANGE_WRITE = "ZELSAL_FAIL_WRITES='ENOSPC:/Z5SPRE25.DBF:4:1'";
constexpr const char* REFUSED_DELETION_WRITE = "ZELSAL_FAIL_WRITES='ENOSPC:/Z5SPRE25.DBF:2:1'";
// The stock update's box of a quantity not moved, and its question.
const char* const NOT_MOVED[] = {"Nie zaktualizowano stanu ilościowego !", "Kod           - DONICA30"};
constexpr const char* GO_ON = "Czy kontynuować operację ?";
const char* const REFUSAL[] = {"Zapis do zbioru", "Z5SPRE25.DBF", "Brak miejsca na dysku."};
const char* const NOT_SAVED[] = {"Pozycja nie została jeszcze zapisana.",
                                 "Zapisz ją (F2), gdy przyczyna błędu zostanie usunięta."};

class KeptLineRoadTest : public SalesRoadTest {
 protected:
  // The firm with stock taken by sales lines and DONICA30, 10 pieces in
  // stock at 45.00 net, 23 %.
  void MakeFirmWithGoods() {
    MakeFirmWithStockedSales();
    if (HasFatalFailure()) return;
    AppendRecord(Z5TOWA.table, {{"KOD", "DONICA30"}, {"NA1", "Donica 30 cm"}, {"ILO", "10"}, {"CSN", "45"},
                                {"CSB", "55.35"}, {"VST", "1"}});
    d4close_all(&env->engine);
  }
  // The same with FV/1 of 2 pieces saved.
  void MakeFirmWithFV1() {
    MakeFirmWithGoods();
    if (HasFatalFailure()) return;
    RunToEnd(std::string(LOGO) + INTO_SALES + TYPE_FV1_LINE + SAVE_FV1 + LEAVE);
    ExpectStored({"2.0000"}, "8.0000");
  }
  // The quantities of the live lines, each stocked (STA 'T'), and what is
  // left in stock.
  void ExpectStored(const std::vector<std::string>& quantities, const std::string& stock) {
    OpenFirmRegister();
    if (HasFatalFailure()) return;
    EXPECT_EQ(Live(Z5SPRE.table, "ILO"), quantities);
    EXPECT_EQ(Live(Z5SPRE.table, "STA"), std::vector<std::string>(quantities.size(), "T"));
    ASSERT_EQ(OpenZ5TOWA(0), 0);
    ASSERT_EQ(d4go(Z5TOWA.table, 1), 0);
    std::string left = FieldText(Z5TOWA.table, "ILO");
    EXPECT_EQ(left.erase(0, left.find_first_not_of(' ')), stock);
    d4close_all(&env->engine);
  }
  static void ExpectShown(const std::string& screen, const std::vector<const char*>& texts) {
    for (const char* text : texts) EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
  }
};

// A new line whose append is refused once: its form comes back with
// DONICA30 of 2 pieces, told, and F2 there stores it with its stock, once.
TEST_F(KeptLineRoadTest, ANewLineWhoseWriteIsRefusedIsKeptInItsFormAndSavedByF2) {
  MakeFirmWithGoods();
  if (HasFatalFailure()) return;
  environment = REFUSED_LINE_WRITE;
  std::vector<std::string> views = RunViewing(std::string(LOGO) + INTO_SALES + TYPE_FV1_LINE +
                                              "{VIEW}{ENTER}{VIEW}{ENTER}{VIEW}{F2}t" + SAVE_FV1 + LEAVE);
  environment.clear();
  ASSERT_EQ(views.size(), 3u);
  ExpectShown(views[0], {REFUSAL[0], REFUSAL[1], REFUSAL[2]});
  ExpectShown(views[1], {NOT_SAVED[0], NOT_SAVED[1]});
  ExpectShown(views[2], {"kod pozycji... DONICA30", "ilość...............          2.0000",
                         "wartość netto.......       90.00", "[F2]-Zapisz"});
  ExpectStored({"2.0000"}, "8.0000");
  OpenFirmHeaders();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Live(Z5SPRZ.table, "NET"), std::vector<std::string>({"90.00"}));
  EXPECT_EQ(Live(Z5SPRZ.table, "VAT"), std::vector<std::string>({"20.70"}));
  EXPECT_EQ(Live(Z5SPRZ.table, "BRU"), std::vector<std::string>({"110.70"}));
  d4close_all(&env->engine);
}

// A new line stored, and its write with the stock it takes refused once:
// the stock goes back, the stock update says it was not made, and the
// operator stops there (the lines left, no next line begun): the line
// stays stored as appended (STA 'D'), its stock never moved, and the
// invoice's save is refused while it is so, naming the line; the invoice
// then left is taken back, the stock as it was.
TEST_F(KeptLineRoadTest, ANewLineWhoseStockStepIsRefusedStaysAppendedAndTheInvoiceIsNotSavedWithIt) {
  MakeFirmWithGoods();
  if (HasFatalFailure()) return;
  // The line's append and count pass; its write with its stock is refused.
  environment = "ZELSAL_FAIL_WRITES='ENOSPC:/Z5SPRE25.DBF:2:1'";
  std::vector<std::string> views =
      RunViewing(std::string(LOGO) + INTO_SALES + TYPE_FV1_LINE +
                 "{VIEW}{ENTER}{VIEW}{ENTER}{VIEW}{ESC}{ENTER}{ESC}{F2}t{VIEW}{ESC}" + LEAVE);
  environment.clear();
  ASSERT_EQ(views.size(), 4u);
  ExpectShown(views[0], {REFUSAL[0], REFUSAL[1], REFUSAL[2]});
  ExpectShown(views[1], {NOT_MOVED[0], NOT_MOVED[1], "Korekta ilość -        2.0000"});
  ExpectShown(views[2], {GO_ON});
  ExpectShown(views[3], {"Dokument nie został jeszcze zapisany.", "Nie zaktualizowano stanu ilościowego dla:",
                         "pozycji 1 (towar DONICA30)"});
  OpenFirmRegister();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Live(Z5SPRZ.table, "NET"), std::vector<std::string>());
  EXPECT_EQ(Live(Z5SPRE.table, "ILO"), std::vector<std::string>());
  ASSERT_EQ(OpenZ5TOWA(0), 0);
  ASSERT_EQ(d4go(Z5TOWA.table, 1), 0);
  EXPECT_EQ(FieldText(Z5TOWA.table, "ILO"), "      10.0000");
  d4close_all(&env->engine);
}

// The line changed from 2 to 5 pieces: its own write is refused once (its
// stock steps passed), the form keeps the 5 pieces, and the stock and the
// stored line are as they were, both when the change is then given up and
// before F2 stores it.
TEST_F(KeptLineRoadTest, AChangedLineWhoseWriteIsRefusedIsKeptInItsFormWithTheStockAsStored) {
  MakeFirmWithFV1();
  if (HasFatalFailure()) return;
  environment = REFUSED_CHANGE_WRITE;
  const std::string refused = std::string(LOGO) + INTO_SALES + CHANGE_TO_5 + "{VIEW}{ENTER}{VIEW}{ENTER}{VIEW}";
  std::vector<std::string> views = RunViewing(refused + LEAVE_FORM + "{VIEW}" + LEAVE);
  ASSERT_EQ(views.size(), 4u);
  ExpectShown(views[0], {REFUSAL[0], REFUSAL[1], REFUSAL[2]});
  ExpectShown(views[1], {NOT_SAVED[0], NOT_SAVED[1]});
  ExpectShown(views[2], {"ilość...............          5.0000", "wartość netto.......      225.00", "[F2]-Zapisz"});
  ExpectShown(views[3], {"│Donica 30 cm            │        90.00│23.0│       110.70"});
  ExpectStored({"2.0000"}, "8.0000");

  RunViewing(refused + "{F2}t" + LEAVE);
  environment.clear();
  ExpectStored({"5.0000"}, "5.0000");
}

// The line changed from 2 to 5 pieces, and the write of its give-back (the
// line as stored, holding nothing, with its 2 pieces back) refused once:
// the stock update says it was not made, and the change is not stored: the
// line and its stock stay as they were.
TEST_F(KeptLineRoadTest, AChangedLineWhoseGiveBackIsRefusedStaysAsItWas) {
  MakeFirmWithFV1();
  if (HasFatalFailure()) return;
  environment = REFUSED_LINE_WRITE;
  std::vector<std::string> views = RunViewing(std::string(LOGO) + INTO_SALES + CHANGE_TO_5 +
                                              "{VIEW}{ENTER}{VIEW}{ENTER}{VIEW}{ESC}{ENTER}{VIEW}" + LEAVE);
  environment.clear();
  ASSERT_EQ(views.size(), 4u);
  ExpectShown(views[0], {REFUSAL[0], REFUSAL[1], REFUSAL[2]});
  ExpectShown(views[1], {NOT_MOVED[0], NOT_MOVED[1], "Korekta ilość -       -2.0000"});
  ExpectShown(views[2], {GO_ON});
  ExpectShown(views[3], {"│Donica 30 cm            │        90.00│23.0│       110.70"});
  ExpectStored({"2.0000"}, "8.0000");
}

// " Usuń " of the line, the disk refusing its deletion (its give-back
// passed): the box says so, the list of lines stays with the line, and the
// stock it gave back is taken again.
TEST_F(KeptLineRoadTest, ALineWhoseDeletionIsRefusedStaysListedWithItsStock) {
  MakeFirmWithFV1();
  if (HasFatalFailure()) return;
  environment = REFUSED_DELETION_WRITE;
  std::vector<std::string> views =
      RunViewing(std::string(LOGO) + INTO_SALES + "mput{VIEW}{ENTER}{VIEW}{ENTER}{VIEW}" + LEAVE);
  environment.clear();
  ASSERT_EQ(views.size(), 3u);
  ExpectShown(views[0], {REFUSAL[0], REFUSAL[1], REFUSAL[2]});
  ExpectShown(views[1], {"Pozycja nie została usunięta.", "Usuń ją ponownie, gdy przyczyna błędu zostanie usunięta."});
  ExpectShown(views[2], {" Dopisz  Modyfikuj  Usuń  Rabat", "│Donica 30 cm            │        90.00│23.0│       110.70"});
  ExpectStored({"2.0000"}, "8.0000");
}

}  // namespace
#endif  // ZELSAL_TEST_FAULTS
