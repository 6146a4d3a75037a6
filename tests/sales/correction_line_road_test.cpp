// A line of a correction changed through the real program, headless: FV/1
// of 2 x 45.00 net at 23 % (DONICA30 from the goods catalogue), " Modyfikuj "
// > " Koryguj ", " Modyfikuj " on its line and one quantity typed. The form
// shows the line it saves: each side is its quantity times its price, the
// changes are the side after the correction less the side before, and the
// list, the header and the VAT register carry them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tables/exchange_tables.h"
#include "tables/masterdata_tables.h"
#include "tables/sales_tables.h"
#include "tests/print/printed_text.h"
#include "tests/sales/sales_road.h"

namespace {

// " Koryguj " of FV/1, its header saved as offered, " Modyfikuj " on its
// line; the GTU menu passed, the cursor on the quantity before the correction.
const std::string CORRECT_ITS_LINE = "mk{F2}{F2}tm{ENTER}";
// " Menu " > " Ewidencja " > " Drukuj " > " Rejestr " from 01-03/25, printed.
const std::string PRINT_VAT_REGISTER = "eedr{DOWN}{DOWN}{ENTER}010325{ENTER}{F2}{F2}{F2}{ENTER}TTT{ESC}{ESC}";

class CorrectionLineRoadTest : public SalesPrintingRoadTest {
 protected:
  // The firm with DONICA30 in stock at 45.00 net, 55.35 gross, 23 %; pages
  // of the VAT register on a character printer.
  void MakeFirmWithGoods() {
    MakeFirmWithDonica();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_MAIN), 0);
    ASSERT_EQ(CreateZ5ESPP(), 0);
    SaveCharacterPrinting({{Z5SPRE.table, "SUM"}, {Z5ESPP.table, "TAB"}});
    d4close_all(&env->engine);
  }

  // The stored line of FK/1 (lines record 2) and its header's changes.
  void ExpectCorrection(std::initializer_list<std::pair<const char*, const char*>> line, const char* krn,
                        const char* krv) {
    OpenFirmRegister();
    if (HasFatalFailure()) return;
    ASSERT_EQ(d4reccount(Z5SPRE.table), 2);
    ASSERT_EQ(d4go(Z5SPRE.table, 2), 0);
    for (const auto& [name, value] : line) EXPECT_EQ(Trimmed(Z5SPRE.table, name), value) << name;
    ASSERT_EQ(d4go(Z5SPRZ.table, 2), 0);
    EXPECT_EQ(Trimmed(Z5SPRZ.table, "KRN"), krn);
    EXPECT_EQ(Trimmed(Z5SPRZ.table, "KRV"), krv);
    d4close_all(&env->engine);
  }
  static std::string Trimmed(DbTable* t, const char* name) {
    std::string text = FieldText(t, name);
    size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first);
  }
  // The printed register's amounts of FK/1 (its first row) and FV/1, and
  // its totals, as gross, net at 23 % and under it VAT at 23 %.
  static std::string PrintedAmounts(const char* fk1[3], const char* total[3]) {
    const std::string left = "|" + std::string(64, ' ') + "|" + std::string(20, ' ') + "|";
    auto row = [&left](const std::string& gross, const std::string& net, const std::string& vat) {
      auto cell = [](const std::string& amount) { return std::string(12 - amount.size(), ' ') + amount + "|"; };
      return left + cell(gross) + cell(net) + cell("") + "\n" + left + cell("") + cell(vat) + cell("") + "\n";
    };
    const std::string line = std::string(126, '-') + "\n";
    const std::string stars = "|" + std::string(32, '*') + std::string(32, ' ') + "|" + std::string(20, '*') + "|";
    std::string totals = row(total[0], total[1], total[2]);
    totals.replace(0, left.size(), stars);
    totals.replace(totals.find('\n') + 1, left.size(), "|" + std::string(64, '*') + "|" + std::string(20, ' ') + "|");
    return row(fk1[0], fk1[1], fk1[2]) + line + row("110.70", "90.00", "20.70") + line + totals;
  }
};


// The quantity typed where the cursor first stands is the one the invoice
// had: FV/1 turns out to have sold one pot, the side after the correction
// keeps two, and FK/1 adds the second one (the side before confirmed).
TEST_F(CorrectionLineRoadTest, TheQuantityBeforeTheCorrectionKeepsTheSideAfterIt) {
  MakeFirmWithGoods();
  if (HasFatalFailure()) return;
  std::vector<std::string> views =
      RunViewing(std::string(LOGO) + INTO_SALES + ISSUE_DONICA_FV1 + CORRECT_ITS_LINE +
                 "1{ENTER}{ENTER}{ENTER}{VIEW}{F2}tt" +
                 "{VIEW}{ESC}{ESC}" + PRINT_VAT_REGISTER + "{ESC}{ESC}{ESC}");
  ASSERT_EQ(views.size(), 2u);
  for (const char* row : {"ilość...............          1.0000                           2.0000",
                          "cena z rabatem......       45.0000                           45.0000",
                          "wartość netto.......       45.00                             90.00",
                          "wartość VAT.........       10.35                             20.70"})
    EXPECT_NE(views[0].find(row), std::string::npos) << row << "\n" << views[0];
  EXPECT_NE(views[1].find("Donica 30 cm            │        45.00│        10.35"), std::string::npos) << views[1];
  ExpectCorrection({{"ILO", "1.0000"}, {"CNR", "45.0000"}, {"WNE", "45.00"}, {"WAV", "10.35"}, {"WAB", "55.35"},
                    {"KILO", "2.0000"}, {"KCNR", "45.0000"}, {"KWNE", "90.00"}, {"KWAV", "20.70"},
                    {"KWAB", "110.70"}, {"ILK", "1.0000"}, {"KRN", "45.00"}, {"KRV", "10.35"}},
                   "45.00", "10.35");
  const char* fk1[3] = {"55.35", "45.00", "10.35"};
  const char* total[3] = {"166.05", "135.00", "31.05"};
  std::string page = TakePrintedText(home + "firma1/win.prn");
  EXPECT_NE(page.find(PrintedAmounts(fk1, total)), std::string::npos) << PrintedAmounts(fk1, total) << page;
}

// The attributes of the cells of the first `text` in a view (its grid's
// text rows, a blank line, then two hex digits a cell for each row); "" when
// it is not there.
std::string AttributesOf(const std::string& view, const std::string& text) {
  std::vector<std::string> rows;
  for (size_t at = 0; at < view.size();) {
    size_t end = view.find('\n', at);
    if (end == std::string::npos) end = view.size();
    rows.push_back(view.substr(at, end - at));
    at = end + 1;
  }
  const size_t grid = std::find(rows.begin(), rows.end(), "") - rows.begin();
  auto cells = [](const std::string& utf8, size_t bytes) {
    size_t n = 0;
    for (size_t i = 0; i < bytes; i++) n += (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80;
    return n;
  };
  for (size_t r = 0; r < grid && grid + 1 + r < rows.size(); r++) {
    size_t at = rows[r].find(text);
    if (at != std::string::npos) return rows[grid + 1 + r].substr(2 * cells(rows[r], at), 2 * cells(text, text.size()));
  }
  return "";
}

// A side before the correction that is not the invoice's line any more is
// stored only when the operator says so: F2 asks, naming FV/1's line and the
// typed one; N goes back to the form as typed, to the field the operator was
// on (the price before the correction, highlighted) with no list open,
// where F2 asks again; T stores the line as typed.
TEST_F(CorrectionLineRoadTest, ABeforeSideChangedAwayFromTheInvoiceIsStoredOnlyWhenConfirmed) {
  MakeFirmWithGoods();
  if (HasFatalFailure()) return;
  std::vector<std::string> views =
      RunViewing(std::string(LOGO) + INTO_SALES + ISSUE_DONICA_FV1 + CORRECT_ITS_LINE + "1{ENTER}{F2}t{VIEW}n{VIEW}" +
                 "{F2}t{VIEW}t{VIEW}{ESC}{ESC}{ESC}{ESC}{ESC}");
  ASSERT_EQ(views.size(), 4u);
  const std::vector<std::string> question = {
      "Strona przed korektą różni się od pozycji dokumentu FV/1:",
      "w dokumencie:  ilość 2, netto 90.00, VAT 20.70",
      "przed korektą: ilość 1, netto 45.00, VAT 10.35",
      "Czy zapisać pozycję z tak zmienioną stroną przed korektą ?",
      "[T]: Tak     [N]: Nie"};
  for (int asked : {0, 2})
    for (const std::string& row : question)
      EXPECT_NE(views[asked].find(row), std::string::npos) << asked << ": " << row << "\n" << views[asked];
  EXPECT_EQ(views[1].find("PYTANIE"), std::string::npos) << views[1];
  EXPECT_EQ(views[1].find("WYBIERZ"), std::string::npos) << views[1];
  // Enter took the cursor from the quantity to the price, where F2 was pressed.
  std::string priceRow;
  for (int cell = 0; cell < 34; cell++) priceRow += cell < 22 ? "17" : "70";
  EXPECT_EQ(AttributesOf(views[1], "cena netto..........       45.0000"), priceRow) << views[1];
  for (const char* row : {"ilość...............          1.0000                           2.0000",
                          "wartość netto.......       45.00                             90.00",
                          "[F2]-Zapisz"})
    EXPECT_NE(views[1].find(row), std::string::npos) << row << "\n" << views[1];
  EXPECT_NE(views[3].find("Donica 30 cm            │        45.00│        10.35"), std::string::npos) << views[3];
  ExpectCorrection({{"ILO", "1.0000"}, {"CNR", "45.0000"}, {"WNE", "45.00"}, {"WAV", "10.35"}, {"WAB", "55.35"},
                    {"KILO", "2.0000"}, {"KWNE", "90.00"}, {"KWAV", "20.70"}, {"ILK", "1.0000"}, {"KRN", "45.00"},
                    {"KRV", "10.35"}},
                   "45.00", "10.35");
}

// Esc in the GTU list, the first field of a correction line's form, leaves
// the form as Esc in any field does: it asks "Czy rezygnujesz z zapisu ?"
// (the list opened again at once, and only a choice left it); N goes back
// to the list. "Czy zapisać zmiany ?" answered Esc goes back to the field F2
// was pressed in, with no list open. The line left stays as FV/1 had it.
TEST_F(CorrectionLineRoadTest, TheFirstFieldsListAndTheSaveQuestionLeaveNoListStanding) {
  MakeFirmWithGoods();
  if (HasFatalFailure()) return;
  std::vector<std::string> views =
      RunViewing(std::string(LOGO) + INTO_SALES + ISSUE_DONICA_FV1 + "mk{F2}{F2}tm{ESC}{VIEW}n{VIEW}" +
                 "{ENTER}1{ENTER}{F2}{VIEW}{ESC}{VIEW}{ESC}{VIEW}{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}");
  ASSERT_EQ(views.size(), 5u);
  const char* const asked[] = {"Czy rezygnujesz z zapisu ?", "", "Czy zapisać zmiany ?", "",
                               "Czy rezygnujesz z zapisu ?"};
  const bool listed[] = {false, true, false, false, false};
  for (size_t v = 0; v < views.size(); v++) {
    SCOPED_TRACE("view " + std::to_string(v));
    if (*asked[v])
      EXPECT_NE(views[v].find(asked[v]), std::string::npos) << views[v];
    else
      EXPECT_EQ(views[v].find("PYTANIE"), std::string::npos) << views[v];
    EXPECT_EQ(views[v].find("WYBIERZ") != std::string::npos, listed[v]) << views[v];
  }
  std::string priceRow;
  for (int cell = 0; cell < 34; cell++) priceRow += cell < 22 ? "17" : "70";
  EXPECT_EQ(AttributesOf(views[3], "cena netto..........       45.0000"), priceRow) << views[3];
  ExpectCorrection({{"ILO", "2.0000"}, {"KILO", "2.0000"}, {"ILK", ""}, {"KRN", ""}, {"KRV", ""}}, "0.00", "0.00");
}

// One pot taken back: 1 typed under "PO KOREKCIE".
TEST_F(CorrectionLineRoadTest, OnePotTakenBackUnderPoKorekcie) {
  MakeFirmWithGoods();
  if (HasFatalFailure()) return;
  std::vector<std::string> views =
      RunViewing(std::string(LOGO) + INTO_SALES + ISSUE_DONICA_FV1 + CORRECT_ITS_LINE +
                 "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}1{ENTER}{VIEW}{F2}t{VIEW}{ESC}{ESC}" +
                 PRINT_VAT_REGISTER + "{ESC}{ESC}{ESC}");
  ASSERT_EQ(views.size(), 2u);
  for (const char* row : {"ilość...............          2.0000                           1.0000",
                          "wartość netto.......       90.00                             45.00",
                          "wartość VAT.........       20.70                             10.35"})
    EXPECT_NE(views[0].find(row), std::string::npos) << row << "\n" << views[0];
  EXPECT_NE(views[1].find("Donica 30 cm            │       -45.00│       -10.35"), std::string::npos) << views[1];
  ExpectCorrection({{"ILO", "2.0000"}, {"WNE", "90.00"}, {"KILO", "1.0000"}, {"KCNR", "45.0000"}, {"KWNE", "45.00"},
                    {"KWAV", "10.35"}, {"KWAB", "55.35"}, {"ILK", "-1.0000"}, {"KRN", "-45.00"}, {"KRV", "-10.35"}},
                   "-45.00", "-10.35");
  const char* fk1[3] = {"-55.35", "-45.00", "-10.35"};
  const char* total[3] = {"55.35", "45.00", "10.35"};
  std::string page = TakePrintedText(home + "firma1/win.prn");
  EXPECT_NE(page.find(PrintedAmounts(fk1, total)), std::string::npos) << PrintedAmounts(fk1, total) << page;
}

// Alt+I in the value under "PO KOREKCIE": 45.00 typed there gives the
// quantity after the correction by its price, 1; the side before it stays.
TEST_F(CorrectionLineRoadTest, AltIUnderPoKorekcieGivesTheQuantityAfterTheCorrection) {
  MakeFirmWithGoods();
  if (HasFatalFailure()) return;
  // eleven fields on, past the rate menu: the value after the correction;
  // Alt+I there, then the corrected rate menu kept
  std::vector<std::string> views = RunViewing(std::string(LOGO) + INTO_SALES + ISSUE_DONICA_FV1 + CORRECT_ITS_LINE +
                                              "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}"
                                              "{ENTER}45{ALT+I}{ENTER}{VIEW}{F2}t{ESC}{ESC}{ESC}{ESC}{ESC}");
  ASSERT_EQ(views.size(), 1u);
  for (const char* row : {"ilość...............          2.0000                           1.0000",
                          "wartość netto.......       90.00                             45.00",
                          "wartość VAT.........       20.70                             10.35"})
    EXPECT_NE(views[0].find(row), std::string::npos) << row << "\n" << views[0];
  ExpectCorrection({{"ILO", "2.0000"}, {"WNE", "90.00"}, {"WAV", "20.70"}, {"KILO", "1.0000"}, {"KCNR", "45.0000"},
                    {"KWNE", "45.00"}, {"KWAV", "10.35"}, {"KWAB", "55.35"}, {"ILK", "-1.0000"}, {"KRN", "-45.00"},
                    {"KRV", "-10.35"}},
                   "-45.00", "-10.35");
}

}  // namespace
