// The receipt register's filters over a seeded month (ordinary and margin
// receipts, with and without an invoice, paid and unpaid), the filters
// window, the tabulogram's description and the sums window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "app/module_entries.h"
#include "db/db_scan.h"
#include "env/code_pages.h"
#include "fiscal/printer_params.h"
#include "retail/receipt_filters.h"
#include "retail/receipts.h"
#include "tests/retail/receipt_fixture.h"
#include "ui/filters.h"

namespace {

using namespace retail;

// Runs the receipt filters in two ways over the same six seeded receipts: called directly on a
// filter set defined over the fixture's own context, and through the register driven by key
// scripts. The direct tests call Define, then On for the items they want, then Accepted or the
// filter itself, which judges the current header. The key tests go through Run and search the
// screens that F9 collects in `seen`. TearDown releases the set before the base class clears the
// context pointer and closes the tables.
class ReceiptFiltersTest : public PlainRegisterTest {
 protected:
  void SetUp() override {
    PlainRegisterTest::SetUp();
    if (HasFatalFailure()) return;
    Seed();
  }
  void TearDown() override {
    zwolnij_filtry_paragonow();
    PlainRegisterTest::TearDown();
  }

  // 1 ordinary without invoice; 2 margin without invoice; 3 ordinary with an
  // unpaid invoice due 15-12; 4 margin with a paid invoice due 20-12; 5
  // ordinary with an invoice but no buyer record; 6 another prefix, 05-12.
  void Seed() {
    Receipt(1, {{"DSP", "20261201"}, {"STA", "N"}}, 10, 2.3);
    Receipt(2, {{"DSP", "20261203"}, {"STA", "T"}}, 20, 4.6);
    Receipt(3, {{"DSP", "20261210"}, {"STA", "N"}, {"TYF", "9"}, {"NRF", "1"}}, 30, 6.9);
    Buyer(3, "20261215", "N");
    Receipt(4, {{"DSP", "20261220"}, {"STA", "T"}, {"TYF", "9"}, {"NRF", "2"}}, 40, 9.2);
    Buyer(4, "20261220", "T");
    // No Buyer call follows, so this invoice has no record in Z5PARO: the unpaid filter still
    // takes the receipt, the due date filter drops it.
    Receipt(5, {{"DSP", "20261228"}, {"STA", "N"}, {"TYF", "9"}, {"NRF", "3"}}, 50, 11.5);
    Receipt(6, {{"DSP", "20261205"}, {"STA", "N"}, {"PRE", "  KA"}}, 60, 13.8);
  }
  void Receipt(long rec, const Named& values, double net, double vat) {
    std::string n = std::to_string(net), v = std::to_string(vat), g = std::to_string(net + vat);
    Header(rec, {{"NET", n}, {"VAT", v}, {"BRU", g}});
    SetNamed(Z5PARA, values);
    // Header has already written the record, so the values set over it need a write of their own;
    // the table still stands on that record.
    ASSERT_EQ(d4write(Z5PARA.table, d4recno(Z5PARA.table)), 0);
    // The position repeats the header's amounts, so the comparison of the document with its
    // positions agrees until a test changes the header.
    Position(rec, {{"WNE", n}, {"WAV", v}, {"WAB", g}, {"VAT", "1"}});
  }
  void Buyer(long rec, const char* due, const char* paid) {
    AppendNamed(Z5PARO, {{"REK", std::to_string(rec)}, {"NA1", "NABYWCA"}, {"DPL", due}, {"ZAP", paid}});
  }

  // The filters of a register run, outside it.
  void Define() {
    std::memset(&context, 0, sizeof context);
    context.relateBuyer = 1;
    kontekstParagonow = &context;
    definiuj_filtry_paragonow();
  }
  FilterItem& Item(int i) { return filtry_paragonow()->items[i]; }
  // Ticks one item and, for a date or a text, fills in its value; other types ignore the value.
  // Text is copied without its terminator, so whatever follows it in the item's buffer stays.
  void On(int i, const char* value = nullptr) {
    FilterItem& item = Item(i);
    item.active = 1;
    if (value && item.type == FILTER_DATE) std::snprintf(item.date, sizeof item.date, "%s", value);
    if (value && item.type == FILTER_TEXT) std::memcpy(item.text, value, std::strlen(value));
    filtry_paragonow()->off = 0;
  }
  // Walks the headers by record number and makes each one current before the call. The result
  // holds REC values, not record numbers.
  std::set<long> Accepted() {
    std::set<long> found;
    for (long r = 1; r <= d4reccount(Z5PARA.table); r++) {
      d4go(Z5PARA.table, r);
      int rc = filtr_paragonow(0);
      // A negative result is an error, not a refusal, so it must not pass for a receipt filtered
      // out.
      EXPECT_GE(rc, 0);
      if (rc == X4_ACCEPT) found.insert(f4long(H("REC")));
    }
    return found;
  }


  kontekst_paragonow context;
};

// Indexes into the set's items, so the order must match theirs. MARZA is 8, hence the eight Downs
// from the first item in the key scripts.
enum { OD, DO, PREFIKS, PARAGONY, FAKTURY, PLATNOSC, NIEZAPLACONE, ZWYKLY, MARZA };

struct Case {
  const char* name;
  // The items to tick with their values; nullptr ticks an item that needs no value.
  std::initializer_list<std::pair<int, const char*>> on;
  std::set<long> accepted;
};

// Both date bounds include their own day: receipt 6 of 05-12 passes from 20261205 and also to
// 20261205. Ticked filters must all hold, so a pair of opposites leaves nothing. In the last case
// receipt 1 of 01-12 is before the range, and of the others only 2 and 4 are margin receipts.
TEST_F(ReceiptFiltersTest, EachFilterAloneAndTogether) {
  const Case cases[] = {
      {"none", {}, {1, 2, 3, 4, 5, 6}},
      {"date from", {{OD, "20261205"}}, {3, 4, 5, 6}},
      {"date to", {{DO, "20261205"}}, {1, 2, 6}},
      {"prefix", {{PREFIKS, "  KA"}}, {6}},
      {"receipts", {{PARAGONY, nullptr}}, {1, 2, 6}},
      {"invoices", {{FAKTURY, nullptr}}, {3, 4, 5}},
      {"payment due by, no buyer record never passes", {{PLATNOSC, "20261216"}}, {3}},
      {"unpaid never a receipt without an invoice", {{NIEZAPLACONE, nullptr}}, {3, 5}},
      {"ordinary", {{ZWYKLY, nullptr}}, {1, 3, 5, 6}},
      {"margin", {{MARZA, nullptr}}, {2, 4}},
      {"ordinary and margin show none", {{ZWYKLY, nullptr}, {MARZA, nullptr}}, {}},
      {"receipts and invoices show none", {{PARAGONY, nullptr}, {FAKTURY, nullptr}}, {}},
      {"a date range and margin", {{OD, "20261202"}, {DO, "20261231"}, {MARZA, nullptr}}, {2, 4}},
  };
  for (const Case& c : cases) {
    // Each case gets a new set, released below, so no tick carries over to the next case.
    Define();
    for (auto [item, value] : c.on) On(item, value);
    EXPECT_EQ(Accepted(), c.accepted) << c.name;
    zwolnij_filtry_paragonow();
  }
}

TEST_F(ReceiptFiltersTest, TheFilterPositionsTheBuyerRecordOrBlanksIt) {
  Define();
  GoHeader(3);
  EXPECT_EQ(filtr_paragonow(0), X4_ACCEPT);
  EXPECT_EQ(Trim(d4field(Z5PARO.table, "NA1")), "NABYWCA");
  // Receipt 5 comes after 3 on purpose: without blanking, the name found for receipt 3 would still
  // be read here.
  GoHeader(5);
  EXPECT_EQ(filtr_paragonow(0), X4_ACCEPT);
  EXPECT_EQ(Trim(d4field(Z5PARO.table, "NA1")), "");
}

TEST_F(ReceiptFiltersTest, TheDescriptionNamesTheConfirmedFiltersInItsOrder) {
  Define();
  EXPECT_EQ(opis_filtrow_paragonow(), "");
  // Ticked in a mixed order to show that the text follows its own: prefix, date, unpaid, margin.
  // The prefix loses its leading spaces and 20261202 is written as 02-12-2026.
  On(MARZA);
  On(OD, "20261202");
  On(PREFIKS, "  PA");
  On(NIEZAPLACONE);
  EXPECT_EQ(opis_filtrow_paragonow(), Utf8ToMazText(" id. nr:PA od:02-12-2026 nie zapł. marża "));
}

// The window: the last item is "marża", F2 confirms.
constexpr const char* MARGIN_CONFIRMED = "f{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{ENTER}{F2}";

TEST_F(ReceiptFiltersTest, ConfirmedFiltersNarrowTheList) {
  Run((std::string(MARGIN_CONFIRMED) + "{F9}{ESC}").c_str());
  EXPECT_TRUE(Shown("FILTR !!!")) << seen;
  EXPECT_TRUE(Shown("  PA/    2 ")) << seen;
  EXPECT_FALSE(Shown("  PA/    1 ")) << seen;
}

TEST_F(ReceiptFiltersTest, TheSumsWindowCountsAndSumsEachGroup) {
  // margin receipts 2 (no invoice) and 4 (invoice): net 20 and 40
  Run("a{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{ENTER}{F2}{F9}{ESC}{ESC}{ESC}");
  EXPECT_TRUE(Shown("Sumy paragonów")) << seen;
  EXPECT_TRUE(Shown("ilość paragonów.    1 - VAT       1 - PARA.")) << seen;
  EXPECT_TRUE(Shown("netto........        40.00           20.00           60.00")) << seen;
  // Gross is net and VAT: 40 + 9.20 = 49.20 for the invoice, 20 + 4.60 = 24.60 for the receipt,
  // 73.80 together.
  EXPECT_TRUE(Shown("brutto.......        49.20           24.60           73.80")) << seen;
}

TEST_F(ReceiptFiltersTest, EscInTheWindowKeepsTheFiltersAndSumsNothing) {
  // Margin confirmed, then the sums' window left with Esc: no sums; Esc to
  // the question about removing the filters keeps them.
  Run((std::string(MARGIN_CONFIRMED) + "a{ESC}{ESC}{F9}{ESC}").c_str());
  EXPECT_FALSE(Shown("Sumy paragonów")) << seen;
  EXPECT_TRUE(Shown("FILTR !!!")) << seen;
  // Receipt 1 is ordinary, so its absence shows that the margin filter still works after both
  // Escs.
  EXPECT_FALSE(Shown("  PA/    1 ")) << seen;
}

TEST_F(ReceiptFiltersTest, AFaultyReceiptIsReportedAndNoSumsAreShown) {
  // Seeding leaves the headers on receipt 6, and ChangeHeader changes whichever record is current.
  GoHeader(2);
  ChangeHeader({{"BRU", "99"}});
  // The first F9 catches the message about receipt 2, whose gross 99 differs from its position's
  // 24.60; "t" goes on to the closing warning, caught by the second.
  Run("a{F2}{F9}t{F9}{ENTER}{ESC}");
  EXPECT_TRUE(Shown("Nie zgadza się podsumowanie dokumentu z sumą pozycji !")) << seen;
  EXPECT_TRUE(Shown("2 z dnia 03-12-2026")) << seen;
  EXPECT_TRUE(Shown("Błąd dokumentów !")) << seen;
  EXPECT_FALSE(Shown("ilość paragonów.")) << seen;
}

TEST_F(ReceiptFiltersTest, EscAtAFaultyReceiptStopsTheSumsWithoutAWarning) {
  GoHeader(2);
  ChangeHeader({{"NET", "99"}});
  // Esc takes the place of "t" at the message, and the only shot comes after it.
  Run("a{F2}{ESC}{F9}{ESC}");
  EXPECT_FALSE(Shown("Błąd dokumentów !")) << seen;
  EXPECT_FALSE(Shown("ilość paragonów.")) << seen;
}

TEST_F(ReceiptFiltersTest, TheTabulogramRunsOnlyAfterTheFiltersAreConfirmed) {
  Run("rt{ESC}{F9}{ESC}{ESC}");
  EXPECT_FALSE(Shown("WYBIERZ DANE DO WYDRUKU")) << seen;
  // Run does not empty `seen`, so the screens of the first run would otherwise be searched again.
  seen.clear();
  Run("rt{F2}{F9}{ESC}{ESC}{ESC}");
  EXPECT_TRUE(Shown("WYBIERZ DANE DO WYDRUKU")) << seen;
  EXPECT_TRUE(Shown("numer~paragonu")) << seen;
}

}  // namespace
