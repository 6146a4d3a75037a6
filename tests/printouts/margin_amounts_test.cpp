// The margin invoice of a foreign-currency document printed in złote: each
// line at its own rate, the paid amount at the header's, the currency "PLN";
// and the statutory margin note of the years before 2013.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/printouts/printout_fixture.h"

namespace {

using MarginAmountsTest = PrintoutTest;

// Each test seeds a margin document, header and lines, saves character print settings under the
// code FMA, prints through the scripted print window and searches the resulting text. The first
// mixes two exchange rates, so a total converted at the header's rate alone would be caught: 20 x
// 4.2 is 84.00, while the lines give 82.00. The second reprints one document while the countries
// in the own firm's record and in the header change between passes.
TEST_F(MarginAmountsTest, EuroDocumentInZlotyByEachLinesRateWithTheNoteBefore2013) {
  env->settlementYear = 2012;
  std::strcpy(salesOptions.numbering[DOC_FM].name, "FAKTURA VAT MARZA nr");
  Invoice("20", {{"TYV", "8"}, {"PRE", "  FM"}, {"KSM", "2"}, {"WAL", "EUR"}, {"KVA", "4.2"}, {"KZA", "5"}});
  AppendRecord(Z5SPRE.table, {{"REK", "1"}, {"NA1", "Zegar"}, {"JED", "szt"}, {"ILO", "1"}, {"CBB", "10"},
                              {"CBR", "10"}, {"WAB", "10"}, {"VAT", "1"}, {"KVA", "4.2"}});
  // The rate 4 differs from the header's 4.2: the unit price is 5 x 4 = 20.00 and the value 10 x 4
  // = 40.00, so the total is 42.00 + 40.00 = 82.00.
  AppendRecord(Z5SPRE.table, {{"REK", "1"}, {"NA1", "Lampa"}, {"JED", "szt"}, {"ILO", "2"}, {"CBB", "5"},
                              {"CBR", "5"}, {"WAB", "10"}, {"VAT", "1"}, {"KVA", "4"}});
  // Set before CharacterPrinting, which saves the print settings.
  Printer.amounts = 'P';
  CharacterPrinting("FMA");
  EXPECT_EQ(Print("{F2}{ENTER}"), 1);
  std::string page = Printed();
  EXPECT_NE(LineWith(page, "Zegar").find("42.00"), std::string::npos) << page;
  std::string lamp = LineWith(page, "Lampa");
  EXPECT_NE(lamp.find("20.00"), std::string::npos) << page;
  EXPECT_NE(lamp.find("40.00"), std::string::npos) << page;
  EXPECT_NE(LineWith(page, "RAZEM:").find("82.00   PLN"), std::string::npos) << page;
  // The payment has no line of its own, so the header's rate applies: 5 x 4.2 = 21.00, leaving
  // 82.00 - 21.00 = 61.00 to pay.
  EXPECT_NE(LineWith(page, "ZAPŁACONO:").find("21.00   PLN"), std::string::npos) << page;
  EXPECT_NE(LineWith(page, "DO ZAPŁATY:").find("61.00   PLN"), std::string::npos) << page;
  EXPECT_NE(page.find("osiemdziesiąt dwa złote"), std::string::npos) << page;
  EXPECT_EQ(page.find("EUR"), std::string::npos) << page;
  EXPECT_NE(page.find("data sprzedaży:"), std::string::npos) << page;
  EXPECT_NE(page.find("Zastosowano szczególną procedurę opodatkowania marży przewidzianą w art."),
            std::string::npos) << page;
  EXPECT_NE(page.find("ustawy z 11 marca 2004 r. o podatku od towarów i usług."), std::string::npos) << page;
  // The later wording of the note must not appear beside the statutory one.
  EXPECT_EQ(page.find("Procedura marży"), std::string::npos) << page;
}

TEST_F(MarginAmountsTest, ForeignCountriesOfSellerAndBuyerArePrintedPolandIsNot) {
  struct Case {
    const char* seller;
    const char* buyer;
  } cases[] = {{"NIEMCY", "POLSKA"}, {"POLSKA RP", "CZECHY"}, {"", "AUSTRIA"}};
  Invoice("10", {{"TYV", "8"}, {"PRE", "  FM"}, {"KSM", "2"}});
  AppendRecord(Z5SPRE.table, {{"REK", "1"}, {"NA1", "Zegar"}, {"ILO", "1"}, {"CBB", "10"}, {"WAB", "10"}});
  CharacterPrinting("FMA");
  for (const Case& c : cases) {
    StoreOwnFirm({{"KRA", c.seller}});
    StoreFields(Z5SPRZ.table, 1, {{"KRA", c.buyer}});
    EXPECT_EQ(Print("{F2}{ENTER}"), 1);
    std::string page = Printed();
    for (const char* country : {c.seller, c.buyer}) {
      // Only the first five letters are compared, so "POLSKA RP" counts as Poland too. An empty
      // country is never shown; for it the search below is for a line ending in the bare run of
      // blanks.
      bool shown = *country && std::string(country).compare(0, 5, "POLSK") != 0;
      EXPECT_EQ(page.find(std::string("               ") + country + "\n") != std::string::npos, shown)
          << country << "\n" << page;
    }
  }
}

}  // namespace
