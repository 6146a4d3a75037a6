// Items overflowing page 1 of the correction, receipt, margin invoice and
// goods release: the sums carried to the next page equal those brought
// over, and no page runs past the printer's page length.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "printouts/invoice_print.h"
#include "tests/printouts/printout_fixture.h"

namespace {

// Each case fills a document with enough equal items to overflow a page, prints it, and hands the
// text to one shared test. That test collects the amounts after the "carried" label and after the
// "brought" label and requires the two lists to match, page by page. The case structure holds a
// pointer to the filling method, which is why the class is declared ahead of it.
class PageBreakTest;
struct PageBreakCase {
  const char* name;
  const char* carried;
  const char* brought;
  void (PageBreakTest::*fill)();
};

// The filling methods are public because the case table takes their addresses from outside the
// class.
class PageBreakTest : public PrintoutTest, public testing::WithParamInterface<PageBreakCase> {
 public:
  void CorrectionPages() {
    Correction();
    for (int i = 0; i < 70; i++)
      Corrected("Towar", "1", "23", "50", "11.50", "61.50", "1", "23", "40", "9.20", "49.20", "-10", "-2.30");
    salesOptions.list50 = 1;
    CharacterPrinting("FKN");
    EXPECT_EQ(Print("{F2}{ENTER}"), 1);
  }
  void ReceiptPages() {
    // The header's gross must agree with the items: 100 x 61.50 = 6150.
    Invoice("6150", {{"TYV", "2"}});
    for (int i = 0; i < 100; i++) Line("Towar", "1", "50", "61.50", "1", "23", "50", "11.50", "61.50");
    salesOptions.list51 = 3;
    CharacterPrinting("PAR");
    // A bill returns 0 even when it is printed.
    EXPECT_EQ(Print("{F2}{ENTER}"), 0);
  }
  void MarginPages() {
    std::strcpy(salesOptions.numbering[DOC_FM].name, Utf8ToMazText("FAKTURA VAT MARŻA nr").c_str());
    Invoice("4200", {{"TYV", "8"}, {"PRE", "  FM"}, {"KSM", "2"}});
    for (int i = 0; i < 70; i++) Line("Rower", "1", "60", "60", "1", "23", "48.78", "11.22", "60");
    CharacterPrinting("FMA");
    EXPECT_EQ(Print("{F2}{ENTER}"), 1);
  }
  void ReleasePages() {
    Invoice("4305", {{"NET", "3500"}, {"VAT", "805"}});
    for (int i = 0; i < 70; i++) {
      Line("Towar", "1", "50", "61.50", "1", "23", "50", "11.50", "61.50");
      // Line has no parameter for ZRP, so it is stored on each item right after it is added.
      StoreSeeded(Z5SPRE.table, {{"ZRP", "1"}});
    }
    CharacterPrinting("WZN");
    // The goods release has its own entry point, so this repeats what Print does: script, first
    // record, call, and a check that no keys are left.
    EXPECT_EQ(HeadlessSetScript("{F2}{F2}{ENTER}"), 0);
    d4go(Z5SPRZ.table, 1);
    wydruk_wz();
    EXPECT_EQ(HeadlessKeysLeft(), 0);
  }

 protected:
  // The amounts printed after the label on each line carrying it, in order.
  static std::vector<std::string> SumsAfter(const std::string& text, const std::string& label) {
    std::vector<std::string> sums;
    for (const std::string& line : Lines(text)) {
      size_t at = line.find(label);
      if (at == std::string::npos) continue;
      std::istringstream rest(line.substr(at + label.size()));
      std::string amounts;
      // Words are rejoined with single blanks, so different column spacing on the two lines does
      // not matter.
      for (std::string word; rest >> word;) amounts += word + " ";
      sums.push_back(amounts);
    }
    return sums;
  }
};

TEST_P(PageBreakTest, CarriedSumsEqualBroughtAndPagesStayInside) {
  const PageBreakCase& c = GetParam();
  (this->*c.fill)();
  std::string pages = Printed();
  std::vector<std::string> carried = SumsAfter(pages, c.carried);
  std::vector<std::string> brought = SumsAfter(pages, c.brought);
  // Without a page break both lists would be empty and compare equal, proving nothing.
  ASSERT_FALSE(carried.empty()) << pages;
  EXPECT_EQ(carried, brought) << pages;
  // Guards against labels printed with no amount after them, which would also compare equal.
  EXPECT_NE(carried[0].find('.'), std::string::npos) << carried[0];
  // Measures each stretch that ends in a form feed; the step of 5 passes the four characters of
  // the mark and the one after it.
  for (size_t at = 0, ff; (ff = pages.find("<FF>", at)) != std::string::npos; at = ff + 5)
    EXPECT_LE(Count(pages.substr(at, ff - at), "\n"), Printer.lines) << pages.substr(at, ff - at);
}

INSTANTIATE_TEST_SUITE_P(
    Printouts, PageBreakTest,
    testing::Values(
        PageBreakCase{"Correction", "KOREKTY do przeniesienia", "KOREKTY z przeniesienia", &PageBreakTest::CorrectionPages},
        PageBreakCase{"Receipt", "Do przeniesienia", "Z przeniesienia", &PageBreakTest::ReceiptPages},
        PageBreakCase{"Margin", "Do przeniesienia", "Z przeniesienia", &PageBreakTest::MarginPages},
        PageBreakCase{"Release", "Do przeniesienia", "Z przeniesienia", &PageBreakTest::ReleasePages}),
    [](const testing::TestParamInfo<PageBreakCase>& info) { return std::string(info.param.name); });

}  // namespace
