// The code slot of a receipt position: the catalogue loads at a price
// level, the stock block, the margin receipt's rate, the pickers with F7,
// the scanner's keys, and the goods-filter check.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/option_forms.h"
#include "app/option_sets.h"
#include "app/option_values.h"
#include "fiscal/printer_params.h"
#include "masterdata/catalogue_pickers.h"
#include "retail/receipt_positions.h"
#include "tables/masterdata_tables.h"
#include "tests/masterdata/picker_cases.h"
#include "tests/retail/receipt_fixture.h"
#include "ui/get4.h"

namespace {

using namespace retail;

// Runs the loading functions and key handlers of a receipt's code field against a small seeded
// catalogue, and reads the outcome from the current position, the shared stanKoduPozycji and the
// screen text in seen. SetUp brings the global options to a known state and seeds goods, services,
// a header and one blank position; a test then changes the options it is about. Scripted keys have
// to be queued before the call that reads them. Slot passes a typed code to the checks through the
// fixture's single buffer, which also receives the code chosen in a picker.
class ReceiptCodesTest : public ReceiptTest {
 protected:
  void SetUp() override {
    ReceiptTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so the failure has to be
    // checked here before the tables are used.
    if (HasFatalFailure()) return;
    savedSales = salesOptions;
    savedDetal = parametryDetal;
    std::memcpy(savedRates, currentVatRates, sizeof savedRates);
    // T1 has VAT code 2 and so loads with 8 %; the tests rely on these two rates, not on whatever
    // the process held before.
    currentVatRates[VAT_BASIC] = 23;
    currentVatRates[VAT_REDUCED_1] = 8;
    salesOptions.blockNonPositiveStock = 'N';
    salesOptions.roundPrices = 'N';
    salesOptions.usualVatCode = 1;
    salesOptions.list103 = 1;
    salesOptions.list44 = 1;
    parametryDetal.sellingPrice = 1;
    parametryDetal.pricesShown = 1;
    parametryDetal.searchByName = 'N';
    // This state is global and outlives a test, so each one starts again at level A with no
    // remembered code.
    stanKoduPozycji = StanKoduPozycji{KOD_PARAGONU_NETTO, 0, 'A', 0, {}};
    ASSERT_EQ(OpenZ5TOWA(0), 0);
    // Each level has its own stored prices. The net of level A has three decimals so that rounding
    // shows, and its gross 1.37 is not 1.111 plus T1's 8 % (1.20), so a gross recalculated from
    // the rate would fail the tests.
    AppendNamed(Z5TOWA, {{"KOD", "T1"}, {"NA1", "CHLEB"}, {"NA2", "RAZOWY"}, {"ILO", "10"}, {"JED", "szt"},
                         {"CSN", "1.111"}, {"CSB", "1.37"}, {"CBN", "2"}, {"CBB", "2.46"}, {"CCN", "3"},
                         {"CCB", "3.69"}, {"VST", "2"}, {"KOS", "7"}, {"RE2", "0"}});
    AppendNamed(Z5TOWA, {{"KOD", "PUSTY"}, {"NA1", "BRAK"}, {"ILO", "0"}, {"CSN", "5"}, {"VST", "1"}});
    AppendNamed(Z5TOWA, {{"KOD", "NP"}, {"NA1", "NIE PODLEGA"}, {"ILO", "1"}, {"VST", "7"}});
    // Has stock like the others and differs by its status N, which keeps it out of the goods
    // picker.
    AppendNamed(Z5TOWA, {{"KOD", "STARY"}, {"NA1", "WYCOFANY"}, {"ILO", "1"}, {"STA", "N"}});
    d4close(Z5TOWA.table);
    ASSERT_EQ(OpenZ5USLU(0), 0);
    AppendNamed(Z5USLU, {{"KOD", "U1"}, {"NA1", "NAPRAWA"}, {"CSN", "100"}, {"CSB", "123"}, {"CBN", "90"},
                         {"CBB", "110.70"}, {"VTS", "1"}, {"RE2", "12"}});
    d4close(Z5USLU.table);
    Header(1, {{"STA", "N"}});
    // Stays the current position that P() reads; its fields are blank, so a refused load can be
    // told by NA1 still being blank.
    Position(1, {});
  }
  void TearDown() override {
    salesOptions = savedSales;
    parametryDetal = savedDetal;
    std::memcpy(currentVatRates, savedRates, sizeof savedRates);
    ReceiptTest::TearDown();
  }
  // A get over `text` as the code slot edits it.
  Get4* Slot(const char* text) {
    // Blanks fill the whole buffer and no terminator is copied, so code must be read with an
    // explicit length. The text may be at most 18 characters, and the next call overwrites the
    // slot.
    std::memset(code, ' ', sizeof code);
    std::memcpy(code, text, std::strlen(text));
    get = Get4{};
    get.data = code;
    get.dataWidth = 18;
    return &get;
  }

  SalesOptions savedSales{};
  DetalParams savedDetal{};
  double savedRates[VAT_RATE_COUNT]{};
  char code[19]{};
  Get4 get{};
};

TEST_F(ReceiptCodesTest, GoodsLoadAtThePriceLevel) {
  struct Case {
    char level;
    char round;
    double net, gross;
  } cases[] = {{'A', 'N', 1.111, 1.37}, {'A', 'T', 1.11, 1.37}, {'B', 'N', 2, 2.46}, {'C', 'N', 3, 3.69}};
  for (const Case& c : cases) {
    // Rounding touches the net only: at level A 1.111 becomes 1.11 while the gross stays 1.37.
    salesOptions.roundPrices = c.round;
    ASSERT_EQ(pobierz_towar("T1", 1, c.level), 0) << c.level;
    EXPECT_DOUBLE_EQ(f4double(P("CNB")), c.net) << c.level << c.round;
    EXPECT_DOUBLE_EQ(f4double(P("CBB")), c.gross) << c.level << c.round;
  }
  EXPECT_EQ(Trim(P("NA1")), "CHLEB");
  EXPECT_EQ(Trim(P("NA2")), "RAZOWY");
  EXPECT_EQ(Trim(P("JED")), "szt");
  EXPECT_EQ(f4int(P("VAT")), 2);
  EXPECT_DOUBLE_EQ(f4double(P("VAS")), 8);
  EXPECT_EQ(f4long(P("KON")), 7);
  EXPECT_EQ(f4int(P("ZRP")), 1);
  EXPECT_EQ(f4int(P("RE2")), 14) << "no GTU group reads as none";
}

TEST_F(ReceiptCodesTest, VatOptionsOverTheCatalogueRate) {
  struct Case {
    int usual, exemption, code;
    double rate;
  } cases[] = {{1, 1, 2, 8}, {5, 1, 5, 0}, {1, 2, 4, 0}, {1, 3, 4, 0}, {5, 3, 4, 0}};
  // Usual code 1 leaves T1's own code 2, while 5 replaces it. An exemption option of 2 or 3 gives
  // code 4 at rate 0 and wins even over the usual code 5.
  for (const Case& c : cases) {
    salesOptions.usualVatCode = c.usual;
    salesOptions.list103 = c.exemption;
    ASSERT_EQ(pobierz_towar("T1", 1, 'A'), 0);
    EXPECT_EQ(f4int(P("VAT")), c.code) << c.usual << " " << c.exemption;
    EXPECT_DOUBLE_EQ(f4double(P("VAS")), c.rate) << c.usual << " " << c.exemption;
  }
}

TEST_F(ReceiptCodesTest, GoodsWithoutStockAreRefusedOnlyWhenBlocked) {
  salesOptions.blockNonPositiveStock = 'T';
  Keys("{F9}{ENTER}");
  EXPECT_EQ(pobierz_towar("PUSTY", 1, 'A'), -1);
  EXPECT_NE(seen.find("Zerowa ilość towaru w magazynie."), std::string::npos) << seen;
  // The refusal comes before anything is written to the position.
  EXPECT_TRUE(FieldIsBlank("NA1"));
  salesOptions.blockNonPositiveStock = 'N';
  EXPECT_EQ(pobierz_towar("PUSTY", 1, 'A'), 0);
  EXPECT_EQ(Trim(P("NA1")), "BRAK");
}

TEST_F(ReceiptCodesTest, ServicesLoadOrAreRefusedWhenUnknown) {
  // pobierz_usluge has no level parameter and takes the level from this state, hence the prices 90
  // and 110.70 instead of 100 and 123.
  stanKoduPozycji.poziomCeny = 'B';
  ASSERT_EQ(pobierz_usluge("U1", 1), 0);
  EXPECT_EQ(Trim(P("NA1")), "NAPRAWA");
  EXPECT_DOUBLE_EQ(f4double(P("CNB")), 90);
  EXPECT_DOUBLE_EQ(f4double(P("CBB")), 110.70);
  EXPECT_EQ(f4int(P("ZRP")), 2);
  EXPECT_EQ(f4int(P("RE2")), 12);
  Keys("{F9}{ENTER}");
  EXPECT_EQ(pobierz_usluge("U2", 1), -1);
  EXPECT_NE(seen.find("Niezdefiniowany kod pozycji!"), std::string::npos) << seen;
}

TEST_F(ReceiptCodesTest, CodeCheckTakesTheCatalogueOfTheOptionAndTheMarginRate) {
  salesOptions.list44 = 2;
  EXPECT_EQ(sprawdz_kod_pozycji(Slot("U1")), 0);
  EXPECT_EQ(Trim(P("NA1")), "NAPRAWA");
  EXPECT_STREQ(stanKoduPozycji.ostatniKod, "U1");
  salesOptions.list44 = 1;
  // With no catalogue chosen in the state, the option decides again, and it now points to the
  // goods.
  stanKoduPozycji.kartoteka = 0;
  SetNamed(Z5PARA, {{"STA", "T"}});
  EXPECT_EQ(sprawdz_kod_pozycji(Slot("T1")), 0);
  EXPECT_EQ(Trim(P("NA1")), "CHLEB");
  // The header's status T overrides the catalogue: T1's code 2 at 8 % becomes 14 at 0.
  EXPECT_EQ(f4int(P("VAT")), 14) << "a margin receipt";
  EXPECT_DOUBLE_EQ(f4double(P("VAS")), 0);
  // An empty code is accepted, and it clears the position loaded just before.
  EXPECT_EQ(sprawdz_kod_pozycji(Slot("")), 0);
  EXPECT_TRUE(FieldIsBlank("ZRP"));
}

TEST_F(ReceiptCodesTest, ChangedServicePositionReloadsFromTheServices) {
  // the goods catalogue is the option's; the position came from the services
  SetNamed(Z5PARE, {{"KOT", "U1"}, {"ZRP", "2"}});
  // The remembered code equals the one in the slot, yet the prices must still be loaded. U1 exists
  // only among the services, so a lookup in the option's goods catalogue would not find it.
  std::strcpy(stanKoduPozycji.ostatniKod, "U1");
  stanKoduPozycji.poziomCeny = 'A';
  EXPECT_EQ(sprawdz_kod_pozycji(Slot("U1")), 0) << seen;
  EXPECT_DOUBLE_EQ(f4double(P("CNB")), 100);
  EXPECT_EQ(f4int(P("ZRP")), 2);
}

TEST_F(ReceiptCodesTest, UnknownGoodsCodeOffersTheCatalogueAndDeclinedIsRefused) {
  Keys("{F9}{ESC}{ESC}{ESC}");
  EXPECT_EQ(sprawdz_kod_pozycji(Slot("NOWY")), -1);
  EXPECT_NE(seen.find("Niezdefiniowany kod towaru !"), std::string::npos) << seen;
}

TEST_F(ReceiptCodesTest, ScannerKeysAndTheLevelOfTheOption) {
  parametryDetal.sellingPrice = 3;
  Keys("{CTRL+C}");
  EXPECT_EQ(klawisz_kodu_pozycji(&get, code, KOD_PARAGONU_NETTO), KEY_F2);
  EXPECT_EQ(stanKoduPozycji.poziomCeny, 'C');
  // Options 1 to 3 stand for levels A to C; 7 is outside them and falls back to A.
  parametryDetal.sellingPrice = 7;
  Keys("X");
  EXPECT_EQ(klawisz_kodu_pozycji(&get, code, KOD_PARAGONU_BRUTTO), 'X');
  EXPECT_EQ(stanKoduPozycji.poziomCeny, 'A');
  EXPECT_EQ(stanKoduPozycji.tryb, KOD_PARAGONU_BRUTTO);
}

TEST_F(ReceiptCodesTest, GoodsPickerCyclesTheLevelWithF7AndCopiesTheCode) {
  EXPECT_EQ(NextPriceLevel('A', false), 'B');
  EXPECT_EQ(NextPriceLevel('C', false), 'A');
  Slot("");
  // An F9 stands before each F7, so the levels A, B and C are each on the screen once before the
  // third F7 returns to A. In code order the list is NP, PUSTY, T1, because STARY is hidden; two
  // steps down therefore reach T1, and would stop on STARY if it were shown.
  Keys("{F4}{F9}{F7}{F9}{F7}{F9}{F7}{DOWN}{DOWN}{ENTER}");
  EXPECT_EQ(klawisz_kodu_pozycji(&get, code, KOD_PARAGONU_NETTO), KEY_ENTER);
  EXPECT_EQ(std::string(code, 2), "T1");
  EXPECT_EQ(stanKoduPozycji.kartoteka, 1);
  EXPECT_EQ(stanKoduPozycji.zPickeraTowarow, 1);
  EXPECT_EQ(stanKoduPozycji.poziomCeny, 'A') << "C and F7 gives A again";
  size_t a = seen.find("c.netto A"), b = seen.find("c.netto B"), c = seen.find("c.netto C");
  EXPECT_NE(a, std::string::npos) << seen;
  EXPECT_NE(b, std::string::npos) << seen;
  EXPECT_NE(c, std::string::npos) << seen;
  // Comparing the first places of the three headings proves the order of the cycle, not just that
  // each level appeared.
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_NE(seen.find("ilość"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("WYCOFANY"), std::string::npos) << "inactive goods are hidden";
}

TEST_F(ReceiptCodesTest, ServicesPickerTakesItsCatalogue) {
  Slot("");
  Keys("{F5}{ENTER}");
  EXPECT_EQ(klawisz_kodu_pozycji(&get, code, KOD_PARAGONU_NETTO), KEY_ENTER);
  EXPECT_EQ(std::string(code, 2), "U1");
  EXPECT_EQ(stanKoduPozycji.kartoteka, 2);
  // Only a choice from the goods picker sets this mark.
  EXPECT_EQ(stanKoduPozycji.zPickeraTowarow, 0);
}

TEST_F(ReceiptCodesTest, PickersShowThePricesOfTheOptionsInTheOrderOfTheOptions) {
  // the goods' name is 18 wide beside both prices, else 30; the services' 32
  const PickerCase cases[] = {
      {"goods, both prices, name first", wybierz_towar, PICK_BOTH_PRICES, 'T', true, true,
       "CHLEB             │T1                │"},
      {"goods, net only, code first", wybierz_towar, PICK_NET_PRICE, 'N', true, false,
       "T1                │CHLEB                         │"},
      {"goods, gross only", wybierz_towar, PICK_GROSS_PRICE, 'N', false, true,
       "T1                │CHLEB                         │"},
      {"services, both whatever the option", wybierz_usluge, PICK_NET_PRICE, 'N', true, true,
       "U1                │NAPRAWA                         │"},
  };
  for (const PickerCase& c : cases) {
    SCOPED_TRACE(c.name);
    parametryDetal.pricesShown = c.shown;
    parametryDetal.searchByName = c.byName;
    ExpectPickerShows(c, code);
  }
  // Called directly, the pickers leave the catalogue unset; it was set when they were opened
  // through klawisz_kodu_pozycji.
  EXPECT_EQ(stanKoduPozycji.kartoteka, 0);
}

TEST_F(ReceiptCodesTest, FilterCodeCheck) {
  char remembered[19] = {};
  // The check writes the accepted code through this pointer into a local array, so the pointer
  // must be cleared before the test returns. Use EXPECT rather than ASSERT up to that point, since
  // an early return would leave it dangling.
  ostatniKodFiltru = remembered;
  stanKoduPozycji.tryb = KOD_FILTRU_EWIDENCJI;
  struct Case {
    const char* code;
    int result;
    const char* box;
  } cases[] = {{"", -1, "Wprowadź kod !"}, {"XX", -1, "Niezdefiniowany kod towaru !"},
               {"NP", -1, "NIE PODLEGA"}, {"T1", 0, nullptr}};
  for (const Case& c : cases) {
    // Without this, a message left by an earlier case could satisfy the search.
    seen.clear();
    Keys("{F9}{ENTER}");
    EXPECT_EQ(sprawdz_kod_filtru(Slot(c.code)), c.result) << c.code;
    if (c.box) {
      EXPECT_NE(seen.find(c.box), std::string::npos) << c.code << seen;
    }
  }
  // T1 has to stay the last case, because the name and the remembered code are those of the last
  // accepted one.
  EXPECT_EQ(std::string(nazwaTowaruFiltru).substr(0, 5), "CHLEB");
  EXPECT_STREQ(remembered, "T1");
  stanKoduPozycji.tryb = KOD_WYKRESU;
  EXPECT_EQ(sprawdz_kod_filtru(Slot("")), 0) << "the chart takes an empty code";
  ostatniKodFiltru = nullptr;
}

}  // namespace
