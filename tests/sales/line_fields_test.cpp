// The arithmetic of a sales line when its amount fields are left.
#include <gtest/gtest.h>

#include <string>

#include "app/option_values.h"
#include "sales/document_lines.h"
#include "sales/line_code.h"
#include "sales/line_fields.h"
#include "sales/line_form.h"
#include "tests/sales/sales_fixture.h"
#include "ui/get4.h"

namespace {

// Runs the handlers of the line form's amount fields on a line held in the record buffer of Z5SPRE
// and compares the fields they work out. A case blanks the buffer, sets the price mode in the
// shared context lines, writes the fields as typed and calls one handler, which returns 0 or
// refuses with -1 and a box. Tests with document totals or an opened line must first run the step
// that remembers the starting state, and only then overwrite the fields. SetUp fixes the basic and
// first reduced VAT rates at 23 and 8, because the expected amounts are worked out from them.
class LineFieldsTest : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    if (HasFatalFailure()) return;
    salesOptions.roundPrices = 'T';
    lines = kontekst_pozycji{};
    kontekstPozycji = &lines;
    // currentVatRates is shared by the whole test program, so the two rates changed below are kept
    // here and put back by TearDown.
    savedRates[0] = currentVatRates[VAT_BASIC];
    savedRates[1] = currentVatRates[VAT_REDUCED_1];
    currentVatRates[VAT_BASIC] = 23;
    currentVatRates[VAT_REDUCED_1] = 8;
  }
  // The context pointer refers to a member of this fixture and is cleared before the base fixture
  // is taken down; the line values go back to their defaults so that a stock or price level set by
  // one test doesn't reach the next.
  void TearDown() override {
    currentVatRates[VAT_BASIC] = savedRates[0];
    currentVatRates[VAT_REDUCED_1] = savedRates[1];
    kontekstPozycji = nullptr;
    wartosciPozycji = WartosciPozycji{};
    SalesTest::TearDown();
  }
  // Reads the record buffer, so it shows what a handler has just written even though the line
  // isn't stored.
  double Value(const char* name) { return f4double(d4field(Z5SPRE.table, name)); }

  kontekst_pozycji lines{};
  double savedRates[2] = {};
};

TEST_F(LineFieldsTest, PriceChains) {
  using Handler = int (*)(Get4*);
  // One field left in the form: the line before it, the handler run and the fields expected after
  // it. The net row gives 10 x 3 = 30, VAT 6.90 and gross 36.90; the gross row goes back from
  // 12.30 x 3 = 36.90, taking out 36.90 x 23/123 = 6.90 to reach 30 net. Ten per cent off 10.1234
  // is 9.11106, kept as 9.1111 with four places, or as 9.11 when prices round to the grosz.
  struct Case {
    const char* name;
    int priceEntry;
    char rounding;
    Fields line;
    Handler handler;
    int result;
    Fields expected;
    const char* box;
  } cases[] = {
      {"net", 1, 'T', {{"CNB", "10"}, {"ILO", "3"}, {"VAS", "23"}}, przelicz_od_ceny_netto, 0,
       {{"CNR", "10"}, {"WNE", "30"}, {"WAV", "6.90"}, {"WAB", "36.90"}, {"CBR", "12.30"}, {"CBB", "12.30"}}, ""},
      {"gross back", 2, 'T', {{"CBB", "12.30"}, {"ILO", "3"}, {"VAS", "23"}}, przelicz_od_ceny_brutto, 0,
       {{"WAB", "36.90"}, {"WAV", "6.90"}, {"CNR", "10"}, {"CNB", "10"}, {"WNE", "30"}}, ""},
      {"discount, four places", 1, 'N', {{"CNB", "10.1234"}, {"RAS", "10"}, {"ILO", "1"}}, przelicz_od_ceny_netto, 0,
       {{"CNB", "10.1234"}, {"CNR", "9.1111"}}, ""},
      {"discount, grosz", 1, 'T', {{"CNB", "10.1234"}, {"RAS", "10"}, {"ILO", "1"}}, przelicz_od_ceny_netto, 0,
       {{"CNB", "10.12"}, {"CNR", "9.11"}}, ""},
      {"too large", 1, 'T', {{"CNB", "9999999"}, {"ILO", "11"}, {"WNE", "12.34"}}, przelicz_od_ceny_netto, -1,
       {{"WNE", "12.34"}}, "Przekroczona maks. wartość netto !"},
      {"too large gross", 2, 'T', {{"CBB", "9999999"}, {"ILO", "11"}, {"WAB", "5"}}, przelicz_od_ceny_brutto, -1,
       {{"WAB", "5"}}, "Przekroczona maks. wartość brutto !"},
      // a net line not in the sales structure
      {"code 7", 1, 'T', {{"CNB", "10"}, {"ILO", "1"}, {"VAT", "7"}, {"CSS", "T"}}, przelicz_od_ceny_netto, 0,
       {{"CSS", "N"}, {"WAV", "0"}, {"WAB", "10"}}, ""},
      {"gross keeps the structure mark", 2, 'T', {{"CBB", "10"}, {"ILO", "1"}, {"VAT", "7"}, {"CSS", "T"}},
       przelicz_od_ceny_brutto, 0, {{"CSS", "T"}}, ""},
      {"gross quantity 0", 2, 'T', {{"CBB", "12.30"}, {"ILO", "0"}, {"VAS", "23"}}, przelicz_od_ceny_brutto, 0,
       {{"WAB", "0"}, {"CNB", "10"}, {"CNR", "0"}}, ""},
      {"margin below purchase", 2, 'T',
       {{"TYV", "8"}, {"CBB", "80"}, {"ILO", "1"}, {"VAS", "23"}, {"ZFM", "100"}}, przelicz_od_ceny_brutto, 0,
       {{"WAB", "80"}, {"WAV", "0"}, {"WNE", "-20"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    salesOptions.roundPrices = c.rounding;
    lines.cena = c.priceEntry;
    // The purchase value mode is switched on by the word "margin" in the case's name, so renaming
    // such a case changes what it tests. In that row the margin is 80 - 100 = -20: a negative
    // margin carries no VAT and the net value keeps the minus.
    lines.wartosc_zakupu = std::string(c.name).find("margin") != std::string::npos;
    // Blanking first keeps a discount, a rate or a value of the previous case out of this one; a
    // case lists only the fields it needs and the rest count as zero or empty.
    d4blank(Z5SPRE.table);
    SetFields(Z5SPRE.table, c.line);
    EXPECT_EQ(c.handler(nullptr), c.result);
    for (const auto& [field, value] : c.expected) {
      // Numeric fields are compared as numbers, because the expected text "30" and the field's own
      // decimals differ as strings; marks such as CSS are compared as text.
      if (f4type(d4field(Z5SPRE.table, field)) == 'N')
        EXPECT_DOUBLE_EQ(Value(field), std::stod(value)) << field;
      else
        EXPECT_EQ(FieldText(Z5SPRE.table, field), value) << field;
    }
    // Taking the text also empties it, as the cases that follow expect only their own box. A case
    // that should pass quietly expects an empty text here.
    EXPECT_EQ(Boxes(), c.box);
  }
}

// One piece at each rate, its VAT landing above and below half a grosz:
// every amount rounds to the nearest grosz, none is cut.
TEST_F(LineFieldsTest, VatRoundsToTheNearestGroszAtEveryRate) {
  // With net entry the VAT is rounded and added: 0.50 + 0.12 = 0.62. With gross entry it is
  // rounded and taken away: 1.00 - 0.19 = 0.81, so net and VAT still add up to the gross typed.
  // With a quantity of 1 and no discount, the prices before and after discount equal the line's
  // values.
  struct Case {
    int priceEntry;
    const char* rate;
    const char* price;
    Fields expected;
  } cases[] = {
      // net 0.50 x 23 % = 0.115, 0.47 x 23 % = 0.1081
      {1, "23", "0.50", {{"WNE", "0.50"}, {"WAV", "0.12"}, {"WAB", "0.62"}, {"CBR", "0.62"}, {"CBB", "0.62"}}},
      {1, "23", "0.47", {{"WNE", "0.47"}, {"WAV", "0.11"}, {"WAB", "0.58"}, {"CBR", "0.58"}, {"CBB", "0.58"}}},
      // 0.87 x 8 % = 0.0696, 0.81 x 8 % = 0.0648
      {1, "8", "0.87", {{"WNE", "0.87"}, {"WAV", "0.07"}, {"WAB", "0.94"}, {"CBR", "0.94"}, {"CBB", "0.94"}}},
      {1, "8", "0.81", {{"WNE", "0.81"}, {"WAV", "0.06"}, {"WAB", "0.87"}, {"CBR", "0.87"}, {"CBB", "0.87"}}},
      // 0.93 x 5 % = 0.0465, 0.81 x 5 % = 0.0405
      {1, "5", "0.93", {{"WNE", "0.93"}, {"WAV", "0.05"}, {"WAB", "0.98"}, {"CBR", "0.98"}, {"CBB", "0.98"}}},
      {1, "5", "0.81", {{"WNE", "0.81"}, {"WAV", "0.04"}, {"WAB", "0.85"}, {"CBR", "0.85"}, {"CBB", "0.85"}}},
      // gross 1.00 x 23/123 = 0.18699, 0.50 x 23/123 = 0.09350
      {2, "23", "1.00", {{"WAB", "1.00"}, {"WAV", "0.19"}, {"CNR", "0.81"}, {"CNB", "0.81"}, {"WNE", "0.81"}}},
      {2, "23", "0.50", {{"WAB", "0.50"}, {"WAV", "0.09"}, {"CNR", "0.41"}, {"CNB", "0.41"}, {"WNE", "0.41"}}},
      // 0.90 x 8/108 = 0.06667, 1.00 x 8/108 = 0.07407
      {2, "8", "0.90", {{"WAB", "0.90"}, {"WAV", "0.07"}, {"CNR", "0.83"}, {"CNB", "0.83"}, {"WNE", "0.83"}}},
      {2, "8", "1.00", {{"WAB", "1.00"}, {"WAV", "0.07"}, {"CNR", "0.93"}, {"CNB", "0.93"}, {"WNE", "0.93"}}},
      // 1.00 x 5/105 = 0.04762, 0.50 x 5/105 = 0.02381
      {2, "5", "1.00", {{"WAB", "1.00"}, {"WAV", "0.05"}, {"CNR", "0.95"}, {"CNB", "0.95"}, {"WNE", "0.95"}}},
      {2, "5", "0.50", {{"WAB", "0.50"}, {"WAV", "0.02"}, {"CNR", "0.48"}, {"CNB", "0.48"}, {"WNE", "0.48"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.priceEntry == 1 ? "net " : "gross ") + c.price + " at " + c.rate + " %");
    lines.cena = c.priceEntry;
    d4blank(Z5SPRE.table);
    SetFields(Z5SPRE.table, {{"ILO", "1"}, {c.priceEntry == 1 ? "CNB" : "CBB", c.price}, {"VAS", c.rate}});
    EXPECT_EQ((c.priceEntry == 1 ? przelicz_od_ceny_netto : przelicz_od_ceny_brutto)(nullptr), 0);
    // The tolerance covers only binary fractions; a value cut instead of rounded would be off by a
    // whole grosz and fail.
    for (const auto& [field, value] : c.expected) EXPECT_NEAR(Value(field), std::stod(value), 1e-9) << field;
  }
}

// The largest line its fields still hold and the first grosz past it, at
// each rate, in net and in gross prices; the same for a line whose header
// already holds two stored lines of 81 600 000.00 gross, and for the first of
// those lines changed. Past the limit the step is refused with the box naming
// the value and the line keeps what it had: no amount is stored as '*'.
TEST_F(LineFieldsTest, AmountsPastTheirFieldsAreRefused) {
  const char* const LINE = "Przekroczona maks. wartość brutto !";
  const char* const NET = "Przekroczona maks. wartość netto !";
  const char* const DOCUMENT = "Przekroczona maks. wartość brutto dokumentu !";
  // The state of the document around the line. The first value selects header record 1, the other
  // two header record 2; they differ in whether the line is a new one or the stored first line.
  enum Header { ALONE = 1, TWO_LINES = 2, FIRST_CHANGED = 3 };
  // The limit is on rounded amounts: 81 300 813.00 at 23 % gives VAT 18 699 186.99 and gross 99
  // 999 999.99, while one grosz more of net rounds to the same VAT and makes 100 000 000.00. The
  // amounts default to 0, so a refused row can leave them out.
  struct Case {
    int priceEntry;
    const char* rate;
    Header header;
    const char* price;
    const char* quantity;
    const char* box;   // "" when the line fits
    double net = 0, vat = 0, gross = 0;
  } cases[] = {
      {1, "23", ALONE, "1", "81300813.00", "", 81300813.00, 18699186.99, 99999999.99},
      {1, "23", ALONE, "1", "81300813.01", LINE},
      {1, "8", ALONE, "1", "92592592.58", "", 92592592.58, 7407407.41, 99999999.99},
      {1, "8", ALONE, "1", "92592592.59", LINE},
      {1, "5", ALONE, "1", "95238095.23", "", 95238095.23, 4761904.76, 99999999.99},
      {1, "5", ALONE, "1", "95238095.24", LINE},
      {1, "0", ALONE, "1", "99999999.99", "", 99999999.99, 0, 99999999.99},
      {1, "0", ALONE, "2", "50000000", NET},
      // the gross price of one piece (N 12.4)
      {1, "23", ALONE, "8130081.29", "1", "", 8130081.29, 1869918.70, 9999999.99},
      {1, "23", ALONE, "8130081.30", "1", "Przekroczona maks. wartość ceny brutto !"},
      {2, "23", ALONE, "1", "99999999.99", "", 81300813.00, 18699186.99, 99999999.99},
      {2, "23", ALONE, "2", "50000000", LINE},
      {2, "8", ALONE, "1", "99999999.99", "", 92592592.58, 7407407.41, 99999999.99},
      {2, "8", ALONE, "2", "50000000", LINE},
      {2, "5", ALONE, "1", "99999999.99", "", 95238095.23, 4761904.76, 99999999.99},
      {2, "5", ALONE, "2", "50000000", LINE},
      {2, "0", ALONE, "1", "99999999.99", "", 99999999.99, 0, 99999999.99},
      {2, "0", ALONE, "2", "50000000", LINE},
      {1, "23", TWO_LINES, "1", "14959349.58", "", 14959349.58, 3440650.40, 18399999.98},
      {1, "23", TWO_LINES, "1", "14959349.59", DOCUMENT},
      {1, "8", TWO_LINES, "1", "17037037.03", "", 17037037.03, 1362962.96, 18399999.99},
      {1, "8", TWO_LINES, "1", "17037037.04", DOCUMENT},
      {1, "5", TWO_LINES, "1", "17523809.51", "", 17523809.51, 876190.48, 18399999.99},
      {1, "5", TWO_LINES, "1", "17523809.52", DOCUMENT},
      {1, "0", TWO_LINES, "1", "18399999.99", "", 18399999.99, 0, 18399999.99},
      {1, "0", TWO_LINES, "1", "18400000.00", DOCUMENT},
      {2, "23", TWO_LINES, "1", "18399999.99", "", 14959349.59, 3440650.40, 18399999.99},
      {2, "23", TWO_LINES, "1", "18400000.00", DOCUMENT},
      {2, "8", TWO_LINES, "1", "18399999.99", "", 17037037.03, 1362962.96, 18399999.99},
      {2, "8", TWO_LINES, "1", "18400000.00", DOCUMENT},
      {2, "5", TWO_LINES, "1", "18399999.99", "", 17523809.51, 876190.48, 18399999.99},
      {2, "5", TWO_LINES, "1", "18400000.00", DOCUMENT},
      {2, "0", TWO_LINES, "1", "18399999.99", "", 18399999.99, 0, 18399999.99},
      {2, "0", TWO_LINES, "1", "18400000.00", DOCUMENT},
      // the first line (49 200 000.00 gross) changed: the other one keeps 32 400 000.00
      {2, "23", FIRST_CHANGED, "1", "67599999.99", "", 54959349.59, 12640650.40, 67599999.99},
      {2, "23", FIRST_CHANGED, "1", "67600000.00", DOCUMENT},
  };
  // Header 1 has no lines. Header 2 has lines of 49 200 000.00 and 32 400 000.00 gross, which
  // leaves 18 399 999.99 for a new line before the document passes 99 999 999.99.
  ASSERT_EQ(SeedSalesDocument(Z5SPRZ, Z5SPRE, 1, 1, "FV", "20261010", {}, {}), nullptr);
  ASSERT_EQ(SeedSalesDocument(Z5SPRZ, Z5SPRE, 2, 1, "FV", "20261010", {},
                              {{{"VAS", "23"}, {"WNE", "40000000"}, {"WAV", "9200000"}, {"WAB", "49200000"}},
                               {{"VAS", "8"}, {"WNE", "30000000"}, {"WAV", "2400000"}, {"WAB", "32400000"}}}),
            nullptr);
  lines.rodzaj = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.priceEntry == 1 ? "net " : "gross ") + c.price + " x " + c.quantity + " at " + c.rate +
                 " %, header " + std::to_string(c.header));
    lines.cena = c.priceEntry;
    ASSERT_EQ(d4go(Z5SPRZ.table, c.header == ALONE ? 1 : 2), 0);
    // The totals are worked out for the header the table stands on, so the move to it comes first.
    // They must be ready before the handler runs, as it adds the line's gross to them for the
    // document limit.
    ASSERT_EQ(policz_sumy_dokumentu(&lines), 0);
    // For a change the buffer must hold the stored line, so that its own 49 200 000.00 can be
    // taken out of the totals; 67 599 999.99 + 32 400 000.00 is then just within the limit. A new
    // line starts blank and takes nothing out.
    if (c.header == FIRST_CHANGED) {
      ASSERT_EQ(d4go(Z5SPRE.table, 1), 0);
    } else {
      d4blank(Z5SPRE.table);
    }
    // Remembers what the line already contributes to the totals. It has to run before the fields
    // below are overwritten, otherwise the typed amounts would be taken out in place of the stored
    // ones.
    zapamietaj_udzial_pozycji();
    // WNE, WAV and WAB get recognisable values that no case works out, so a refused step can be
    // told from one that wrote an amount before it stopped.
    SetFields(Z5SPRE.table, {{"ILO", c.quantity}, {c.priceEntry == 1 ? "CNB" : "CBB", c.price}, {"VAS", c.rate},
                             {"WNE", "12.34"}, {"WAV", "2.84"}, {"WAB", "15.18"}});
    EXPECT_EQ((c.priceEntry == 1 ? przelicz_od_ceny_netto : przelicz_od_ceny_brutto)(nullptr), *c.box ? -1 : 0);
    EXPECT_EQ(Boxes(), c.box);
    bool fits = *c.box == 0;
    EXPECT_DOUBLE_EQ(Value("WNE"), fits ? c.net : 12.34);
    EXPECT_DOUBLE_EQ(Value("WAV"), fits ? c.vat : 2.84);
    EXPECT_DOUBLE_EQ(Value("WAB"), fits ? c.gross : 15.18);
    // The whole record is searched, not just the three values, so an overflow in a price or
    // another worked-out field is caught as well.
    std::string record(d4record(Z5SPRE.table), d4record_width(Z5SPRE.table));
    EXPECT_EQ(record.find('*'), std::string::npos) << record;
    d4changed(Z5SPRE.table, 0);   // the form's line is not stored
  }
}

// The quantity is corrected instead of refused: 5 asked with 3 available becomes 3, the handler
// still returns 0, and the value follows the cut quantity, 3 x 2 = 6. The second half leaves the
// available 3 in place and empties only KOT, so the missing code alone is what lets 5 through.
TEST_F(LineFieldsTest, QuantityAboveTheStockIsCut) {
  salesOptions.blockNonPositiveStock = 'T';
  lines.cena = 1;
  wartosciPozycji.dostepnaIlosc = 3;
  SetFields(Z5SPRE.table, {{"KOT", "T1"}, {"ZRP", "1"}, {"ILO", "5"}, {"CNB", "2"}, {"VAS", "0"}});
  EXPECT_EQ(waliduj_ilosc(nullptr), 0);
  EXPECT_DOUBLE_EQ(Value("ILO"), 3);
  EXPECT_DOUBLE_EQ(Value("WNE"), 6);
  EXPECT_EQ(Boxes(), "Za mała ilość towaru w magazynie.");
  // a free-text line has no stock
  SetFields(Z5SPRE.table, {{"KOT", ""}, {"ILO", "5"}});
  EXPECT_EQ(waliduj_ilosc(nullptr), 0);
  EXPECT_DOUBLE_EQ(Value("ILO"), 5);
}

// The fields named with a leading K are the after side of the correction, twins of the plain ones.
// Leaving the quantity first works out the plain side and then copies it over, which is why KWAB
// is 36.90 and KCBR 12.30 although neither WAB nor CBR was typed.
TEST_F(LineFieldsTest, CorrectionStartsFromTheLineAndChangesBy) {
  lines.cena = 1;
  lines.korekta = 1;
  SetFields(Z5SPRE.table, {{"KOT", "T1"}, {"ILO", "3"}, {"CNB", "10"}, {"CNR", "10"}, {"VAT", "1"}, {"VAS", "23"},
                           {"WNE", "30"}, {"WAV", "6.90"}});
  EXPECT_EQ(waliduj_ilosc(nullptr), 0);
  // the after side is the line as worked out, whole: no change yet
  for (auto [field, value] : {std::pair{"KILO", 3.0}, {"KCNB", 10.0}, {"KCNR", 10.0}, {"KCBR", 12.30}, {"KVAS", 23.0},
                              {"KWNE", 30.0}, {"KWAV", 6.90}, {"KWAB", 36.90}, {"ILK", 0.0}, {"KRN", 0.0},
                              {"KRV", 0.0}})
    EXPECT_DOUBLE_EQ(Value(field), value) << field;
  // Only the after side moves: 2 x 10 = 20 net and 4.60 VAT. The changes are after less before, so
  // ILK is 2 - 3 = -1, KRN 20 - 30 = -10 and KRV 4.60 - 6.90 = -2.30.
  SetFields(Z5SPRE.table, {{"KILO", "2"}});
  EXPECT_EQ(waliduj_ilosc_korekty(nullptr), 0);
  for (auto [field, value] : {std::pair{"KWNE", 20.0}, {"KWAV", 4.60}, {"KWAB", 24.60}, {"KRN", -10.0},
                              {"KRV", -2.30}, {"ILK", -1.0}})
    EXPECT_DOUBLE_EQ(Value(field), value) << field;
  // the copy is taken once for a code: the typed twins stay
  EXPECT_EQ(waliduj_ilosc(nullptr), 0);
  EXPECT_DOUBLE_EQ(Value("KILO"), 2);
  // the next new line of the same code starts from its own values
  AppendRecord(Z5SPRZ.table, {{"TYV", "3"}, {"STM", "1"}, {"REC", "1"}});
  d4blank(Z5SPRE.table);
  // Run on the blank record before anything is typed. It makes the code count as new again; T1 is
  // the code of the line before, and without this the after side would not be filled from the new
  // line's 5 pieces.
  przed_dopisaniem_pozycji();
  SetFields(Z5SPRE.table, {{"KOT", "T1"}, {"ILO", "5"}, {"CNB", "10"}, {"VAS", "23"}});
  EXPECT_EQ(waliduj_ilosc(nullptr), 0);
  for (auto [field, value] : {std::pair{"KILO", 5.0}, {"KCNR", 10.0}, {"KWNE", 50.0}, {"KWAV", 11.50},
                              {"KWAB", 61.50}, {"ILK", 0.0}, {"KRN", 0.0}, {"KRV", 0.0}})
    EXPECT_DOUBLE_EQ(Value(field), value) << field;
  d4changed(Z5SPRE.table, 0);
}

// A correction line as " Koryguj " stores it, 2 x 45.00 at 23 % on both
// sides, opened for a change; one field changed and left. Whichever field,
// each side's value is its quantity times its price after discount and the
// changes are the after side minus the before side.
TEST_F(LineFieldsTest, ACorrectionLineChangesByItsTwoSidesWhateverFieldIsLeft) {
  using Handler = int (*)(Get4*);
  // The expected figures of one side of the correction. The price is checked in CNR or KCNR for
  // net entry and in CBR or KCBR for gross entry, so the same line needs two constants: 45 net and
  // 55.35 gross both give 90 + 20.70 = 110.70.
  struct Side {
    double quantity, price, net, vat, gross;   // the price after discount of the entry
  };
  const Side asInvoiced{2, 45, 90, 20.70, 110.70}, asInvoicedGross{2, 55.35, 90, 20.70, 110.70};
  // A case types into one side and states both, so it also shows that the other side stays put.
  // For the gross discount, 49.815 rounds to 49.82, twice that is 99.64, its VAT at 23/123 is
  // 18.63 and the net 81.01; typed before the correction, the changes are 90 - 81.01 = 8.99 and
  // 20.70 - 18.63 = 2.07. For the gross rate the 110.70 stays and is split anew: 110.70 x 8/108 =
  // 8.20 VAT and 102.50 net.
  struct Case {
    const char* name;
    int priceEntry;
    Fields typed;
    Handler handler;
    Side before, after;
    double ilk, krn, krv;
  } cases[] = {
      {"net, quantity before", 1, {{"ILO", "1"}}, waliduj_ilosc, {1, 45, 45, 10.35, 55.35}, asInvoiced, 1, 45, 10.35},
      {"net, quantity after", 1, {{"KILO", "1"}}, waliduj_ilosc_korekty, asInvoiced, {1, 45, 45, 10.35, 55.35}, -1,
       -45, -10.35},
      {"net, price before", 1, {{"CNB", "50"}}, przelicz_od_ceny_netto, {2, 50, 100, 23, 123}, asInvoiced, 0, -10,
       -2.30},
      {"net, price after", 1, {{"KCNB", "40"}}, przelicz_korekte_od_ceny_netto, asInvoiced, {2, 40, 80, 18.40, 98.40},
       0, -10, -2.30},
      {"net, discount before", 1, {{"RAS", "10"}}, przelicz_od_ceny_netto, {2, 40.50, 81, 18.63, 99.63}, asInvoiced,
       0, 9, 2.07},
      {"net, discount after", 1, {{"KRAS", "10"}}, przelicz_korekte_od_ceny_netto, asInvoiced,
       {2, 40.50, 81, 18.63, 99.63}, 0, -9, -2.07},
      {"net, price after discount before", 1, {{"CNR", "40"}}, ustaw_wartosc_z_ceny_netto, {2, 40, 80, 18.40, 98.40},
       asInvoiced, 0, 10, 2.30},
      // typed there, the corrected one is worked out from the price and discount again
      {"net, price after discount after", 1, {{"KCNR", "40"}}, przelicz_korekte_od_ceny_netto, asInvoiced,
       asInvoiced, 0, 0, 0},
      {"net, rate before", 1, {{"VAT", "3"}, {"VAS", "8"}}, przelicz_vat_od_netto, {2, 45, 90, 7.20, 97.20},
       asInvoiced, 0, 0, 13.50},
      {"net, rate after", 1, {{"KVAT", "3"}, {"KVAS", "8"}}, przelicz_vat_korekty_od_netto, asInvoiced,
       {2, 45, 90, 7.20, 97.20}, 0, 0, -13.50},
      // F4 on the delivery: abroad at 0 %
      {"net, delivery", 1, {}, [](Get4*) {
         zmien_dostawe_pozycji();
         return 0;
       },
       {2, 45, 90, 0, 90}, asInvoiced, 0, 0, 20.70},
      {"gross, quantity before", 2, {{"ILO", "1"}}, waliduj_ilosc, {1, 55.35, 45, 10.35, 55.35}, asInvoicedGross, 1,
       45, 10.35},
      {"gross, quantity after", 2, {{"KILO", "1"}}, waliduj_ilosc_korekty, asInvoicedGross,
       {1, 55.35, 45, 10.35, 55.35}, -1, -45, -10.35},
      {"gross, price before", 2, {{"CBB", "61.50"}}, przelicz_od_ceny_brutto, {2, 61.50, 100, 23, 123},
       asInvoicedGross, 0, -10, -2.30},
      {"gross, price after", 2, {{"KCBB", "49.20"}}, przelicz_korekte_od_ceny_brutto, asInvoicedGross,
       {2, 49.20, 80, 18.40, 98.40}, 0, -10, -2.30},
      // 55.35 less 10 % is 49.815
      {"gross, discount before", 2, {{"RAS", "10"}}, przelicz_od_ceny_brutto, {2, 49.82, 81.01, 18.63, 99.64},
       asInvoicedGross, 0, 8.99, 2.07},
      {"gross, discount after", 2, {{"KRAS", "10"}}, przelicz_korekte_od_ceny_brutto, asInvoicedGross,
       {2, 49.82, 81.01, 18.63, 99.64}, 0, -8.99, -2.07},
      {"gross, price after discount before", 2, {{"CBR", "49.20"}}, ustaw_wartosc_z_ceny_brutto,
       {2, 49.20, 80, 18.40, 98.40}, asInvoicedGross, 0, 10, 2.30},
      {"gross, rate before", 2, {{"VAT", "3"}, {"VAS", "8"}}, przelicz_od_brutto, {2, 55.35, 102.50, 8.20, 110.70},
       asInvoicedGross, 0, -12.50, 12.50},
      {"gross, rate after", 2, {{"KVAT", "3"}, {"KVAS", "8"}}, przelicz_korekte_od_brutto, asInvoicedGross,
       {2, 55.35, 102.50, 8.20, 110.70}, 0, 12.50, -12.50},
  };
  env->settlementYear = 2025;
  AppendRecord(Z5SPRZ.table, {{"TYV", "3"}, {"STM", "1"}, {"REC", "1"}});
  lines.korekta = 1;
  lines.rodzaj = 3;
  Get4 form{};   // the handlers are run as the form runs them
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines.cena = c.priceEntry;
    d4blank(Z5SPRE.table);
    // Fills both sides alike, first the plain names and then those with the K in front, so before
    // the typed change every difference is zero.
    for (const char* side : {"", "K"}) {
      // Returns a temporary string; its c_str() is good only until the end of the statement that
      // calls it, so the names must be used within that SetFields call and not kept.
      auto name = [side](const char* plain) { return std::string(side) + plain; };
      SetFields(Z5SPRE.table, {{name("ILO").c_str(), "2"}, {name("CNB").c_str(), "45"}, {name("CNR").c_str(), "45"},
                               {name("CBB").c_str(), "55.35"}, {name("CBR").c_str(), "55.35"},
                               {name("VAT").c_str(), "1"}, {name("VAS").c_str(), "23"}, {name("WNE").c_str(), "90"},
                               {name("WAV").c_str(), "20.70"}, {name("WAB").c_str(), "110.70"}});
    }
    SetFields(Z5SPRE.table, {{"KOT", "DONICA30"}, {"TYV", "3"}, {"STM", "1"}, {"CSS", "T"}});
    // Comes after the stored values are in place and before the typed field, as when the form
    // opens. The line then counts as already having its after side, so a quantity of 1 typed
    // before the correction leaves KILO at 2 and ILK becomes 1.
    przed_modyfikacja_pozycji();
    SetFields(Z5SPRE.table, c.typed);
    EXPECT_EQ(c.handler(&form), 0);
    const char* price = c.priceEntry == 1 ? "CNR" : "CBR";
    const char* kprice = c.priceEntry == 1 ? "KCNR" : "KCBR";
    const std::pair<const char*, double> expected[] = {
        {"ILO", c.before.quantity}, {price, c.before.price}, {"WNE", c.before.net}, {"WAV", c.before.vat},
        {"WAB", c.before.gross}, {"KILO", c.after.quantity}, {kprice, c.after.price}, {"KWNE", c.after.net},
        {"KWAV", c.after.vat}, {"KWAB", c.after.gross}, {"ILK", c.ilk}, {"KRN", c.krn}, {"KRV", c.krv}};
    for (const auto& [field, value] : expected) EXPECT_NEAR(Value(field), value, 1e-9) << field;
    EXPECT_EQ(Boxes(), "");
    // Clears the buffer's changed mark, so that a later move or close doesn't write this case's
    // line to the table.
    d4changed(Z5SPRE.table, 0);
  }
}

// The value fields of the compact form and the purchase value of a margin
// line, left as the form leaves them: the compact form first makes the line
// one piece at its value, and each field works out every value after it.
TEST_F(LineFieldsTest, CompactAndMarginFieldsWorkOutTheValuesAfterThem) {
  using Handler = int (*)(Get4*);
  // The three flags choose the form the handler believes it is in, and a case lists the values
  // that must follow. In the compact net row 3 pieces with 5 % off become 1 piece without discount
  // at 100, and 123 gross. In the compact margin row the price fields get 150 - 9.35 = 140.65,
  // while the line's net value is the margin without its VAT, 50 - 9.35 = 40.65.
  struct Case {
    const char* name;
    int priceEntry;
    bool compact, correction, purchaseValue;
    Fields line;
    Handler handler;
    std::initializer_list<std::pair<const char*, double>> expected;
  } cases[] = {
      {"compact net value", 1, true, false, false, {{"ILO", "3"}, {"RAS", "5"}, {"WNE", "100"}, {"VAS", "23"}},
       wartosc_netto_skrocona,
       {{"ILO", 1}, {"RAS", 0}, {"CNB", 100}, {"CNR", 100}, {"CBB", 123}, {"CBR", 123}, {"WAV", 23}, {"WAB", 123}}},
      {"compact gross value", 2, true, false, false, {{"ILO", "3"}, {"WAB", "123"}, {"VAS", "23"}},
       wartosc_brutto_skrocona,
       {{"ILO", 1}, {"CBB", 123}, {"CBR", 123}, {"WAV", 23}, {"CNR", 100}, {"CNB", 100}, {"WNE", 100}}},
      // 50.00 of margin at 23/123 is 9.3496
      {"purchase value", 2, false, false, true, {{"TYV", "8"}, {"WAB", "150"}, {"ZFM", "100"}, {"VAS", "23"}},
       przelicz_marze, {{"WAV", 9.35}, {"WNE", 40.65}}},
      // the one piece takes the net before the margin is worked out
      {"compact margin value", 2, true, false, true,
       {{"TYV", "8"}, {"WAB", "150"}, {"ZFM", "100"}, {"VAS", "23"}}, wartosc_brutto_skrocona,
       {{"ILO", 1}, {"CBB", 150}, {"CBR", 150}, {"CNB", 140.65}, {"CNR", 140.65}, {"WAV", 9.35}, {"WNE", 40.65}}},
      {"compact corrected net value", 1, true, true, false,
       {{"ILO", "1"}, {"WNE", "40"}, {"WAV", "9.20"}, {"KILO", "4"}, {"KWNE", "50"}, {"KVAS", "23"}},
       korekta_netto_skrocona,
       {{"KILO", 1}, {"KCNB", 50}, {"KCNR", 50}, {"KCBB", 61.50}, {"KCBR", 61.50}, {"KWAV", 11.50}, {"KWAB", 61.50},
        {"ILK", 0}, {"KRN", 10}, {"KRV", 2.30}}},
      {"compact corrected gross value", 2, true, true, false,
       {{"ILO", "1"}, {"WNE", "40"}, {"WAV", "9.20"}, {"KILO", "4"}, {"KWAB", "123"}, {"KVAS", "23"}},
       korekta_brutto_skrocona,
       {{"KILO", 1}, {"KCBB", 123}, {"KCBR", 123}, {"KWAV", 23}, {"KCNR", 100}, {"KCNB", 100}, {"KWNE", 100},
        {"ILK", 0}, {"KRN", 60}, {"KRV", 13.80}}},
      {"compact purchase value after the correction", 2, true, true, true,
       {{"KILO", "4"}, {"KWAB", "150"}, {"RE2", "100"}, {"KVAS", "23"}}, wartosc_zakupu_korekty,
       {{"KILO", 1}, {"KCBB", 150}, {"KCBR", 150}, {"KWAV", 9.35}, {"KWNE", 40.65}, {"ILK", 1}, {"KRN", 40.65},
        {"KRV", 9.35}}},
  };
  AppendRecord(Z5SPRZ.table, {{"TYV", "1"}, {"STM", "1"}, {"REC", "1"}});
  Get4 form{};   // the handlers are run as the form runs them
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mode and all three flags are set for each case, since lines is shared by the loop and a
    // flag left from the case before would send the handler down another path.
    lines.cena = c.priceEntry;
    lines.formularz_skrocony = c.compact;
    lines.korekta = c.correction;
    lines.wartosc_zakupu = c.purchaseValue;
    d4blank(Z5SPRE.table);
    SetFields(Z5SPRE.table, c.line);
    EXPECT_EQ(c.handler(&form), 0);
    // In the correction rows the before side is left as given and only the changes look at it: 50
    // - 40 = 10 net and 11.50 - 9.20 = 2.30 VAT. The last row gives no before side at all, so its
    // changes equal the whole after side, ILK 1 - 0 = 1 included.
    for (const auto& [field, value] : c.expected) EXPECT_NEAR(Value(field), value, 1e-9) << field;
    EXPECT_EQ(Boxes(), "");
    d4changed(Z5SPRE.table, 0);
  }
}

// A line corrected to none: the change of 9 999 999.99 is the largest its
// field holds; of 10 000 000.00 (2 x 5 000 000.00) the step is refused with
// the box naming it and the line keeps its values.
TEST_F(LineFieldsTest, ACorrectionsChangeReachesTheEndOfItsField) {
  // The rate is 0 in both cases, so net and gross are the same number and only the size of the net
  // change decides. The first row goes from 9 999 999.99 to 0, a change of -9 999 999.99.
  struct Case {
    const char* quantity;
    const char* price;
    const char* value;
    const char* box;
  } cases[] = {
      {"1", "9999999.99", "9999999.99", ""},
      {"2", "5000000", "10000000", "Przekroczona maks. wartość zmiany netto !"},
  };
  lines.cena = 1;
  lines.korekta = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    d4blank(Z5SPRE.table);
    for (const char* side : {"", "K"}) {
      auto name = [side](const char* plain) { return std::string(side) + plain; };
      SetFields(Z5SPRE.table, {{name("ILO").c_str(), c.quantity}, {name("CNB").c_str(), c.price},
                               {name("CNR").c_str(), c.price}, {name("CBB").c_str(), c.price},
                               {name("CBR").c_str(), c.price}, {name("VAS").c_str(), "0"},
                               {name("WNE").c_str(), c.value}, {name("WAB").c_str(), c.value}});
    }
    SetFields(Z5SPRE.table, {{"KOT", "T1"}, {"KILO", "0"}});
    // The after side was written by hand, so the copy must count as done before the handler runs;
    // a fresh copy would replace the typed quantity 0 with the one before the correction.
    MarkCorrectionCopyTaken();
    bool fits = *c.box == 0;
    EXPECT_EQ(waliduj_ilosc_korekty(nullptr), fits ? 0 : -1);
    EXPECT_EQ(Boxes(), c.box);
    double value = std::stod(c.value);
    // When the step is refused, the after side keeps its full value and the changes stay at 0,
    // although KILO already holds the typed 0. When it passes, ILK is 0 - 1 = -1.
    EXPECT_DOUBLE_EQ(Value("KWNE"), fits ? 0 : value);
    EXPECT_DOUBLE_EQ(Value("KWAB"), fits ? 0 : value);
    EXPECT_DOUBLE_EQ(Value("KRN"), fits ? -value : 0);
    EXPECT_DOUBLE_EQ(Value("ILK"), fits ? -1 : 0);
    std::string record(d4record(Z5SPRE.table), d4record_width(Z5SPRE.table));
    EXPECT_EQ(record.find('*'), std::string::npos) << record;
    d4changed(Z5SPRE.table, 0);
  }
}

}  // namespace

namespace {

TEST_F(LineFieldsTest, DeliverySwitchWorksTheLineOutAgain) {
  env->settlementYear = 2025;
  salesOptions.usualVatCode = 1;
  lines.cena = 1;
  AppendRecord(Z5SPRZ.table, {{"TYV", "1"}, {"STM", "1"}});
  // How the line stood when the form opened decides which VAT code returns after switching abroad
  // and back. Opened at home with code 2 it gets 2 again, 100 + 8 = 108; opened abroad it has no
  // domestic code to return to and takes usualVatCode, here 1, for 100 + 23 = 123.
  struct Case {
    const char* openedWith;   // the line's delivery when the form opened
    const char* openedCode;
    int codeBack;
  } cases[] = {
      {"1", "2", 2},   // its own domestic code comes back
      {"6", "7", 1},   // opened abroad: the new-line default
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.openedWith);
    d4blank(Z5SPRE.table);
    SetFields(Z5SPRE.table, {{"STM", c.openedWith}, {"VAT", c.openedCode}, {"ILO", "2"}, {"CNR", "50"}});
    // Remembers the delivery and code in the record at this moment. The fields are changed right
    // after it, so the code that comes back can't have been read from the current record.
    przed_modyfikacja_pozycji();
    SetFields(Z5SPRE.table, {{"STM", "1"}, {"VAT", "1"}, {"VAS", "23"}});
    zmien_dostawe_pozycji();
    EXPECT_EQ(FieldText(Z5SPRE.table, "STM"), "6");
    EXPECT_EQ(f4int(d4field(Z5SPRE.table, "VAT")), 7);
    EXPECT_DOUBLE_EQ(Value("WNE"), 100);
    EXPECT_DOUBLE_EQ(Value("WAV"), 0);
    EXPECT_DOUBLE_EQ(Value("WAB"), 100);
    // The second switch undoes the first, so it must follow on the same line without blanking it;
    // the net 100 is worked out again at the domestic rate.
    zmien_dostawe_pozycji();
    EXPECT_EQ(FieldText(Z5SPRE.table, "STM"), "1");
    EXPECT_EQ(f4int(d4field(Z5SPRE.table, "VAT")), c.codeBack);
    EXPECT_DOUBLE_EQ(Value("WAB"), c.codeBack == 1 ? 123 : 108);
  }
  // WDT and EU services switch into each other
  SetFields(Z5SPRE.table, {{"STM", "2"}});
  zmien_dostawe_pozycji();
  EXPECT_EQ(FieldText(Z5SPRE.table, "STM"), "5");
  EXPECT_EQ(f4int(d4field(Z5SPRE.table, "VAT")), 7);
  zmien_dostawe_pozycji();
  EXPECT_EQ(f4int(d4field(Z5SPRE.table, "VAT")), 3);
}

// A line sold abroad at 0 % brought home at 23 %: the largest net value its
// gross still holds, and the first grosz past it (pieces at 1.00 net); past it the
// switch is refused with the box naming the value and the line keeps its
// delivery, rate and values (no amount is stored as '*').
TEST_F(LineFieldsTest, DeliverySwitchRefusesAValuePastItsField) {
  env->settlementYear = 2025;
  salesOptions.usualVatCode = 1;
  lines.cena = 1;
  lines.rodzaj = 1;
  AppendRecord(Z5SPRZ.table, {{"TYV", "1"}, {"STM", "1"}});
  // Only the way home can overflow, as it adds 23 % to a value that had no VAT: 90 000 000.00
  // would become 110 700 000.00 gross.
  struct Case {
    const char* net;
    const char* box;   // "" when the line fits
    double vat = 0, gross = 0;
  } cases[] = {
      {"81300813.00", "", 18699186.99, 99999999.99},
      {"81300813.01", "Przekroczona maks. wartość brutto !"},
      {"90000000.00", "Przekroczona maks. wartość brutto !"},
  };
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  // Totals of a header without lines, so the document limit can't be reached before the line's own
  // and the box names the line's gross. They are worked out once, since no case stores its line.
  ASSERT_EQ(policz_sumy_dokumentu(&lines), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.net);
    d4blank(Z5SPRE.table);
    // Runs on the blank record, before the large values go in, so nothing is taken out of the
    // document's totals for this line.
    zapamietaj_udzial_pozycji();   // a new line of an empty document
    SetFields(Z5SPRE.table, {{"STM", "6"}, {"VAT", "7"}, {"VAS", "0"}, {"ILO", c.net}, {"CNB", "1"}, {"CNR", "1"},
                             {"WNE", c.net}, {"WAV", "0"}, {"WAB", c.net}});
    // The switch gives back no result, so a refusal shows only in the box and in the fields.
    // Delivery, code and rate are checked with the amounts, because a half-made switch would leave
    // a domestic rate beside values worked out at 0 %.
    zmien_dostawe_pozycji();
    EXPECT_EQ(Boxes(), c.box);
    bool fits = *c.box == 0;
    EXPECT_EQ(FieldText(Z5SPRE.table, "STM"), fits ? "1" : "6");
    EXPECT_EQ(f4int(d4field(Z5SPRE.table, "VAT")), fits ? 1 : 7);
    EXPECT_DOUBLE_EQ(Value("VAS"), fits ? 23 : 0);
    // The net value is the same both ways, as the switch changes the tax on it and not the price.
    EXPECT_DOUBLE_EQ(Value("WNE"), std::stod(c.net));
    EXPECT_DOUBLE_EQ(Value("WAV"), fits ? c.vat : 0);
    EXPECT_DOUBLE_EQ(Value("WAB"), fits ? c.gross : std::stod(c.net));
    std::string record(d4record(Z5SPRE.table), d4record_width(Z5SPRE.table));
    EXPECT_EQ(record.find('*'), std::string::npos) << record;
    d4changed(Z5SPRE.table, 0);
  }
}

}  // namespace
