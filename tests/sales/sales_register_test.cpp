// The sales register on the headless screen: its columns and panel, the
// currency view key, the paid flag and the VAT-payer mark, and the rights of
// its keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/module_entries.h"
#include "app/option_sets.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "masterdata/address_clipboard.h"
#include "print/tabulogram.h"
#include "ui/browse.h"
#include "tables/cash_tables.h"
#include "tables/masterdata_tables.h"
#include "sales/sales_register.h"
#include "tests/sales/sales_fixture.h"
#include "ui/rights.h"

namespace {

// Runs the sales register by key scripts and checks the screens it showed, the fields it stored
// and its inner state while open. A script must be set before rejestr_sprzedazy is called and has
// to end by leaving the register, since the call returns only then. F9 adds a screen shot to
// `seen`; F10 is bound to a routine of the test, which either records a value existing while the
// register runs or plays another workstation. Two tests also build the register's definition
// themselves, read its columns and release it.
constexpr int RIGHTS_BYTES = 2000;
// Filled by the F10 routines from within the register and emptied in SetUp, so the order of its
// values is the order of the key presses.
std::vector<int> views;

// Has to run as a key routine, as it reads the definition the open register works with.
int RecordView(int32_t, int32_t) {
  views.push_back(definicjaRejestru->currencyView);
  return 0;
}

// Another workstation pays the document in full while this one still shows
// it unpaid.
int PaidElsewhere(int32_t, int32_t) {
  DbTable* t = Z5SPRZ.table;
  // The bytes on show are kept before the locked change, which alters this same buffer as well as
  // the file.
  std::string shown(d4record(t), d4record_width(t));
  change_locked(t, d4recno(t), [t] { f4assign_double(d4field(t, "KZA"), 100); });
  // Putting the old bytes back makes the buffer stale against the file, as it would be after a
  // change made elsewhere.
  std::memcpy(d4record(t), shown.data(), shown.size());
  // Without this the stale buffer could count as changed and be written over the new payment.
  d4changed(t, 0);
  return 0;
}

// Another workstation renames the buyer while this one shows the old name.
int RenamedElsewhere(int32_t, int32_t) {
  DbTable* t = Z5SPRZ.table;
  std::string shown(d4record(t), d4record_width(t));
  change_locked(t, d4recno(t), [t] { f4assign(d4field(t, "NA1"), "Nowa nazwa"); });
  // The old name returns to the buffer alone; the file keeps the new one.
  std::memcpy(d4record(t), shown.data(), shown.size());
  d4changed(t, 0);
  return 0;
}

class SalesRegisterTest : public SalesScreenTest {
 protected:
  void SetUp() override {
    SalesScreenTest::SetUp();
    if (HasFatalFailure()) return;
    salesContext = nullptr;   // the register makes its own
    // All rights granted, one bit each; a test of a refusal clears its own bit.
    std::memset(env->rights, 0xFF, RIGHTS_BYTES);
    g4set_key_to(KEY_F10, RecordView);
    views.clear();
  }
  void TearDown() override {
    // StopSalesTables resets the sales options but not the main ones, so a test that ends early
    // would leave the check on for the next.
    mainOptions.onlineNipCheck = 'N';
    g4set_key_to(KEY_F10, nullptr);
    SalesScreenTest::TearDown();
  }
  // Record 1 becomes current whatever was appended, so the document under test has to be the first
  // one seeded.
  void Document(Fields fields) {
    AppendRecord(Z5SPRZ.table, fields);
    ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  }
  // Reads record 1 wherever the register left the table. Only trailing blanks are cut, so a number
  // keeps its leading ones.
  std::string Stored(const char* field) {
    EXPECT_EQ(d4go(Z5SPRZ.table, 1), 0);
    return FieldText(Z5SPRZ.table, field);
  }
};

TEST_F(SalesRegisterTest, ListPanelAndCurrencyView) {
  salesOptions.procedureMarks = 'T';
  Document({{"TYV", "1"}, {"NRV", "7"}, {"NA1", "Hurtownia Zbyt"}, {"KNA", "ZBYT"}, {"STM", "9"}, {"REC", "1"}});
  // The first F10 records the view the register opens with, each later one the view after another
  // F5.
  HeadlessSetScript("{F9}{F10}{F5}{F10}{F5}{F10}{F5}{F10}{ESC}");
  EXPECT_EQ(rejestr_sprzedazy(1), 0);
  EXPECT_NE(seen.find("Dokumenty sprzedaży 2026"), std::string::npos) << seen;
  // The 40 columns of the number leave the marks columns past the screen's edge.
  for (const char* text : {"TYP", "numer", "data wyst", "data VAT", "ozn", "Hurtownia", "ZBYT",
                           "WDT trójstr. drugi podatnik"})
    EXPECT_NE(seen.find(text), std::string::npos) << text << "\n" << seen;
  // Three steps of F5 go round: from 2 to 0, then 1, and back to 2.
  EXPECT_EQ(views, (std::vector<int>{2, 0, 1, 2}));
}

// F5 steps the view and the panel's amounts and currency follow.
TEST_F(SalesRegisterTest, CurrencyViewOfThePanel) {
  // Two different rates make the views distinguishable: 100 EUR at KVA 4.3 is 430.00, at KKS 4.25
  // it is 425.00.
  Document({{"TYV", "1"}, {"WAL", "EUR"}, {"KVA", "4.3"}, {"KKS", "4.25"}, {"NET", "100"}});
  HeadlessSetScript("{F9}{F5}{F9}{F5}{F9}{ESC}");
  EXPECT_EQ(rejestr_sprzedazy(1), 0);
  size_t own = seen.find("netto..........:     100.00"), vat = seen.find("netto..........:     430.00"),
         books = seen.find("netto..........:     425.00");
  ASSERT_NE(own, std::string::npos) << seen;
  ASSERT_NE(vat, std::string::npos) << seen;
  ASSERT_NE(books, std::string::npos) << seen;
  // The shots are joined in the order taken, so the positions in `seen` prove the order of the
  // views: the document's own currency, the VAT rate, the books' rate.
  EXPECT_LT(own, vat);
  EXPECT_LT(vat, books);
  // The currency stands before "VAT" and covers no label.
  ASSERT_NE(seen.find("EUR VAT........:"), std::string::npos) << seen;
  EXPECT_LT(seen.find("EUR VAT........:"), seen.find("PLN VAT........:"));
  EXPECT_EQ(seen.find("PLNVAT"), std::string::npos) << seen;
  EXPECT_NE(seen.find("brutto.........:"), std::string::npos) << seen;
}

// The register's rules of the year, each from its first year itself: the
// panel's linked-documents row, the kind of the linked documents and the
// summary's form of " Suma " from 2024, the cash PIT field from 2025.
TEST_F(SalesRegisterTest, RulesOfTheYearFromTheirFirstYear) {
  // Static because the key routine is a plain function pointer, and a lambda that captures a local
  // cannot become one.
  static bool cashPit;
  g4set_key_to(KEY_F10, [](int32_t, int32_t) -> int {
    cashPit = definicjaRejestru->cashPitShown;
    return 0;
  });
  const char saved = salesOptions.cashPit;
  const int year = env->settlementYear;
  salesOptions.cashPit = 'T';
  Document({{"TYV", "1"}, {"NA1", "Q7"}, {"AKT", "1"}});
  // The years stand on both sides of each limit: 2023 and 2024 for the linked documents and the
  // summary, 2024 and 2025 for the cash PIT field.
  const struct {
    int year;
    bool linkedRow, linkedKind, cashPitShown;
    const char* summaryRow;
  } cases[] = {{2023, false, false, false, "│ilość dokum.│      1    FV │"},
               {2024, true, true, false, "│ilość       │           1  │"},
               {2025, true, true, true, "│ilość       │           1  │"}};
  for (const auto& c : cases) {
    // Only the year setting changes; the tables opened by the fixture stay in use for all three
    // cases.
    env->settlementYear = c.year;
    // Shots accumulate, so text of the year before would otherwise satisfy this year's search.
    seen.clear();
    // Starts as the opposite of what is expected, so the check fails too when F10 never reaches
    // its routine.
    cashPit = !c.cashPitShown;
    // " Suma ": the filters kept, "dla VAT", the undated document's notice, the page
    HeadlessSetScript("{F9}{F10}a{F2}{ENTER} {F9}{ESC}{ESC}{ESC}{ESC}");
    EXPECT_EQ(rejestr_sprzedazy(1), 0);
    EXPECT_NE(seen.find(c.summaryRow), std::string::npos) << c.year << "\n" << seen;
    // Compares presence with the flag, so in 2023 the row must be absent, not merely unchecked.
    EXPECT_EQ(seen.find("dokumenty powiązane:") != std::string::npos, c.linkedRow) << c.year << "\n" << seen;
    EXPECT_EQ(seen.find("FAKTURY ZALICZKOWE") != std::string::npos, c.linkedKind) << c.year << "\n" << seen;
    EXPECT_EQ(cashPit, c.cashPitShown) << c.year;
  }
  salesOptions.cashPit = saved;
  env->settlementYear = year;
}

TEST_F(SalesRegisterTest, BothRegistersShowTheirHeaders) {
  const struct {
    int rejestr;
    const char* title;
  } cases[] = {{1, "Dokumenty sprzedaży 2026"}, {2, "Dokumenty sprzedaży pomocniczej 2026"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // The fixture has already opened the main register, so everything is closed and the engine
    // started afresh before the handles are opened for the register of this case.
    StopSalesTables(env);
    d4init(&env->engine);
    ASSERT_EQ(OpenZ5SPRZ(0, 0, c.rejestr), 0);
    ASSERT_EQ(OpenZ5SPRE(0, 0, c.rejestr), 0);
    // The same handles serve both registers; which one receives the document was settled by the
    // opens above.
    Document({{"TYV", "1"}, {"NA1", "Q7"}});
    seen.clear();
    HeadlessSetScript("{F9}{ESC}");
    EXPECT_EQ(rejestr_sprzedazy(c.rejestr), 0);
    EXPECT_NE(seen.find(c.title), std::string::npos) << seen;
    EXPECT_NE(seen.find("Q7"), std::string::npos) << seen;
  }
}

TEST_F(SalesRegisterTest, WithoutMarksNoProcedureColumns) {
  salesOptions.procedureMarks = 'N';
  Document({{"TYV", "1"}, {"NRV", "7"}});
  HeadlessSetScript("{F9}{ESC}");
  EXPECT_EQ(rejestr_sprzedazy(1), 0);
  EXPECT_NE(seen.find("data VAT"), std::string::npos) << seen;
  // The marks columns do not fit on the screen, so their presence is checked on the definition
  // itself.
  for (char marks : {'N', 'T'}) {
    salesOptions.procedureMarks = marks;
    definicja_rejestru_sprzedazy* d = nullptr;
    ASSERT_EQ(buduj_definicje_rejestru(&d, 1), 0);
    std::string headers;
    // The columns carry no count: the last is marked by DEF_LAST, tested after its header is added
    // so that it is not lost.
    for (ScrollColumn* c = d->columns;; c++) {
      headers += std::string(c->header) + ";";
      if (c->flags & DEF_LAST) break;
    }
    // Released within the loop, since each pass builds a new definition.
    zwolnij_definicje_rejestru(&d);
    EXPECT_EQ(headers, marks == 'T' ? "TYP;numer;data wyst;data VAT;ozn;procedury;GTU;nazwa;"
                                    : "TYP;numer;data wyst;data VAT;ozn;nazwa;");
  }
}

TEST_F(SalesRegisterTest, PaidFlagReadsTheStoredDocument) {
  Document({{"TYV", "1"}, {"BRU", "100"}, {"KZA", "0"}, {"ZAP", "N"}});
  g4set_key_to(KEY_F10, PaidElsewhere);
  // F10 pays the 100 elsewhere while 0 is still on show. The first F7 must then find the document
  // paid, the second nothing to change; each F9 catches the notice before ENTER closes it.
  HeadlessSetScript("{F10}{F7}{F9}{ENTER}{F7}{F9}{ENTER}{ESC}");
  EXPECT_EQ(rejestr_sprzedazy(1), 0);
  EXPECT_NE(seen.find("Zmieniono status 'Czy zapłacono?' na TAK"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Status 'Czy zapłacono?' bez zmian."), std::string::npos) << seen;
  EXPECT_EQ(Stored("ZAP"), "T");
  // The other workstation's payment survives the change of the flag; a write of the stale buffer
  // would have put 0 back.
  EXPECT_EQ(Stored("KZA"), "     100.00");
}

TEST_F(SalesRegisterTest, NothingDueMeansPaid) {
  // With a gross of 0 and no payment nothing is left to settle, so F7 sets the flag without any
  // money received.
  Document({{"TYV", "1"}, {"BRU", "0"}, {"ZAP", "N"}});
  HeadlessSetScript("{F7}{ENTER}{ESC}");
  EXPECT_EQ(rejestr_sprzedazy(1), 0);
  EXPECT_EQ(Stored("ZAP"), "T");
}

TEST_F(SalesRegisterTest, VatPayerMarkToggles) {
  Document({{"TYV", "1"}, {"RE3", "N"}});
  HeadlessSetScript("{F8}{F9}{ENTER}{ESC}");
  EXPECT_EQ(rejestr_sprzedazy(1), 0);
  EXPECT_NE(seen.find("Zmieniono status 'czy podatnik VAT?' na TAK"), std::string::npos) << seen;
  EXPECT_EQ(Stored("RE3"), "T");
}

TEST_F(SalesRegisterTest, VatPayerMarkKeepsAnotherWorkstationsChange) {
  Document({{"TYV", "1"}, {"RE3", "N"}, {"NA1", "Stara nazwa"}});
  // The buffer shows the old name when F8 is pressed, so the mark must be set on the record as
  // stored; writing the whole buffer back would undo the renaming.
  g4set_key_to(KEY_F10, RenamedElsewhere);
  HeadlessSetScript("{F10}{F8}{ENTER}{ESC}");
  EXPECT_EQ(rejestr_sprzedazy(1), 0);
  EXPECT_EQ(Stored("RE3"), "T");
  EXPECT_EQ(Stored("NA1"), "Nowa nazwa");
}

TEST_F(SalesRegisterTest, VatPayerMarkStaysWhenNoRegisterAnswers) {
  mainOptions.onlineNipCheck = 'T';
  // The mark is already 'T' and a number is given, so the check gets as far as asking. Getting no
  // answer must not count as the answer that the buyer is no payer.
  Document({{"TYV", "1"}, {"RE3", "T"}, {"NIP", "1234563218"}});
  // No lookup library here: the Polish list cannot be asked.
  HeadlessSetScript("{F8}{F9}{ENTER}{ESC}");
  EXPECT_EQ(rejestr_sprzedazy(1), 0);
  EXPECT_NE(seen.find("Brak modułu"), std::string::npos) << seen;
  EXPECT_EQ(Stored("RE3"), "T");
}

TEST_F(SalesRegisterTest, NipCheckOfTheDocumentsReportsTheMissingNumbers) {
  mainOptions.onlineNipCheck = 'T';
  // Two kinds of missing number: here a word in place of one, in the next document an empty field.
  // Both fall into the same count, hence 2 at the end.
  Document({{"TYV", "1"}, {"PRE", "  FV"}, {"NRV", "1"}, {"NIP", "brak"}, {"DAW", "20261203"}, {"REC", "1"}});
  AppendRecord(Z5SPRZ.table, {{"TYV", "1"}, {"PRE", "  FV"}, {"NRV", "2"}, {"REC", "2"}});
  // Both asked about and gone on with; the end waits for a key.
  HeadlessSetScript("{ALT+F8}{F9}T{F9}T{F9}x{ESC}");
  EXPECT_EQ(rejestr_sprzedazy(1), 0);
  mainOptions.onlineNipCheck = 'N';
  EXPECT_NE(seen.find("Brak NIP."), std::string::npos) << seen;
  EXPECT_NE(seen.find("Dokument nr FV/1 z 03-12-2026."), std::string::npos) << seen;
  EXPECT_NE(seen.find("SPRAWDZENIE ZAKOŃCZONE"), std::string::npos) << seen;
  EXPECT_NE(seen.find("BŁĘDNY lub nie NIP:              2"), std::string::npos) << seen;
}

// F4 moves an invoice to the auxiliary register: its line goes with the
// stock it took, so nothing is given back here, and the cash book is not asked.
TEST_F(SalesRegisterTest, AMovedInvoiceKeepsItsStock) {
  // The second set of handles holds the auxiliary register open beside the main one, as the move
  // reads from one and writes to the other.
  ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_AUX_SECOND), 0);
  ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_AUX_SECOND), 0);
  ASSERT_EQ(OpenZ5TOWA(0), 0);
  ASSERT_EQ(OpenZ5KASA(0), 0);
  salesOptions.stockOnEntry = 'T';
  AppendRecord(Z5TOWA.table, {{"KOD", "T1"}, {"ILO", "7"}});
  // The line has already taken its 2 pieces, so the 7 in stock are what remained. Deleting it in
  // the ordinary way would give them back and make 9.
  AppendRecord(Z5SPRE.table, {{"REK", "1"}, {"KOT", "T1"}, {"ILO", "2"}, {"STA", "T"}, {"TYV", "1"}});
  Document({{"TYV", "1"}, {"PRE", "  FV"}, {"NRV", "1"}, {"REC", "1"}});
  HeadlessSetScript("{F4}T{F9}{ENTER}{ESC}");
  EXPECT_EQ(rejestr_sprzedazy(1), 0);
  EXPECT_NE(seen.find("Faktura została przeniesiona."), std::string::npos) << seen;
  EXPECT_EQ(seen.find("Czy usunąć zapisy z kasy?"), std::string::npos) << seen;
  // Deletion only marks a record, so the moved header and line can still be reached by number and
  // tested for the mark.
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  EXPECT_TRUE(d4deleted(Z5SPRZ.table));
  ASSERT_EQ(d4go(Z5SPRE.table, 1), 0);
  EXPECT_TRUE(d4deleted(Z5SPRE.table));
  ASSERT_EQ(d4go(Z5TOWA.table, 1), 0);
  EXPECT_DOUBLE_EQ(f4double(d4field(Z5TOWA.table, "ILO")), 7);
  EXPECT_EQ(d4reccount(Z5SPRZ_2.table), 1);
  ASSERT_EQ(d4go(Z5SPRE_2.table, 1), 0);
  // The line arrives still marked as having taken its goods, in keeping with the unchanged stock.
  EXPECT_EQ(FieldText(Z5SPRE_2.table, "STA"), "T");
}

// Shares `views` with RecordView; a test that binds this routine to F10 gets only these values
// there.
int RecordLinesShown(int32_t, int32_t) {
  views.push_back(CurrentBrowse->rel_shown);
  return 0;
}

TEST_F(SalesRegisterTest, F3ShowsAndHidesTheLines) {
  Document({{"TYV", "1"}, {"REC", "1"}});
  AppendRecord(Z5SPRE.table, {{"REK", "1"}, {"NA1", "Towar pierwszy"}});
  g4set_key_to(KEY_F10, RecordLinesShown);
  // The shot falls between the two F3 presses, while the lines are on show.
  HeadlessSetScript("{F3}{F10}{F9}{F3}{F10}{ESC}");
  EXPECT_EQ(rejestr_sprzedazy(1), 0);
  EXPECT_EQ(views, (std::vector<int>{1, 0}));
  EXPECT_NE(seen.find("Towar pierwszy"), std::string::npos) << seen;
}

TEST_F(SalesRegisterTest, F3TwiceListsTheAdvanceInvoices) {
  ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_AUX_SECOND), 0);
  // REK ties an advance invoice to the main document's REC 5. The next record points to 6 and must
  // stay out of the list, which its date, 20 January, gives away.
  AppendRecord(Z5SPRZ_2.table, {{"TYV", "11"}, {"PRE", "  FZ"}, {"NRV", "4"}, {"DAW", "20260110"}, {"REK", "5"}});
  AppendRecord(Z5SPRZ_2.table, {{"TYV", "11"}, {"PRE", "  FZ"}, {"NRV", "9"}, {"DAW", "20260120"}, {"REK", "6"}});
  // Belongs to the same document but is to be listed by the text in OSM instead of a prefix and
  // number.
  AppendRecord(Z5SPRZ_2.table, {{"TYV", "11"}, {"RE4", "N"}, {"OSM", "ZAL-77"}, {"DAW", "20260215"}, {"REK", "5"}});
  Document({{"TYV", "1"}, {"AKT", "1"}, {"REC", "5"}});
  HeadlessSetScript("{F3}{F3}{F9}{ENTER}{ESC}");
  EXPECT_EQ(rejestr_sprzedazy(1), 0);
  EXPECT_NE(seen.find("FAKTURY ZALICZKOWE"), std::string::npos) << seen;
  EXPECT_NE(seen.find("10-01-2026"), std::string::npos) << seen;
  EXPECT_NE(seen.find("ZAL-77"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("20-01-2026"), std::string::npos) << seen;
}

TEST_F(SalesRegisterTest, ComputedTabulogramColumns) {
  // The value routines are given no record and read the current one, so the document must be
  // seeded, and stood on, before they are called.
  Document({{"TYV", "3"}, {"PRE", "  FK"}, {"NRV", "3"}, {"POS", "26"}, {"KRN", "-100"}, {"KRV", "-23"},
            {"KZA", "-50"}});
  definicja_rejestru_sprzedazy* d = nullptr;
  ASSERT_EQ(buduj_definicje_rejestru(&d, 1), 0);
  std::vector<TabuValue> values;
  for (int i = 0; i < REGISTER_TABU_COLUMNS; i++) {
    TabuColumn& column = d->tabulogram[i];
    // Columns without a routine are passed over, so an index into `values` counts computed columns
    // and is not the column's place in the tabulogram.
    if (!column.valueRoutine) continue;
    TabuValue v{};
    column.valueRoutine(&v);
    values.push_back(v);
  }
  zwolnij_definicje_rejestru(&d);
  // The release also clears the caller's pointer.
  EXPECT_EQ(d, nullptr);
  // The number fitted to its column, the amounts by the view, the
  // correction's gross and what is left to settle.
  ASSERT_EQ(values.size(), 9u);
  // The 11 characters of the number, made of PRE, NRV and POS, stand at the right of the 40-wide
  // column, which leaves 29 blanks.
  EXPECT_EQ(std::string(values[0].text, 40), std::string(29, ' ') + "FK/    3/26");
  // KRN and KRV together: -100 and -23.
  EXPECT_DOUBLE_EQ(values[6].number, -123);   // the correction's gross change
  // The gross change of -123 less the -50 already settled.
  EXPECT_DOUBLE_EQ(values[8].number, -73);    // what is left to settle
}

std::string copiedName;
// Must look while the register is open, because the clipboard is gone once it returns. Takes 14
// characters, the length of the name expected, and "none" when nothing was copied.
int RecordClipboard(int32_t, int32_t) {
  copiedName = schowek_adresu ? std::string(schowek_adresu->name1, 14) : "none";
  return 0;
}

TEST_F(SalesRegisterTest, CtrlZCopiesTheBuyer) {
  Document({{"TYV", "1"}, {"KNA", "ZBYT"}, {"NA1", "Hurtownia Zbyt"}});
  g4set_key_to(KEY_F10, RecordClipboard);
  HeadlessSetScript("{CTRL+Z}{F10}{ESC}");
  EXPECT_EQ(rejestr_sprzedazy(1), 0);
  EXPECT_EQ(copiedName, "Hurtownia Zbyt");
  // What was copied lives no longer than the register's run.
  EXPECT_EQ(schowek_adresu, nullptr);
}

TEST_F(SalesRegisterTest, CopyNeedsTheRightToAdd) {
  Document({{"TYV", "1"}});
  // Rights are numbered from the highest bit of each byte: 1110 is byte 138, bit 6, so the mask
  // 0x02 is cleared and the other rights stay granted.
  env->rights[1110 / 8] &= static_cast<unsigned char>(~(0x80 >> (1110 % 8)));
  HeadlessSetScript("{CTRL+C}{F9}{ENTER}{ESC}");
  EXPECT_EQ(rejestr_sprzedazy(1), 0);
  EXPECT_NE(seen.find("Zabroniony dostęp !"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("nie jest jeszcze dostępna"), std::string::npos) << seen;
}

}  // namespace
