// Payments of sales documents: the cash entries and the settlement entry a
// saved document gets, the payment window (Ctrl+P) in a foreign currency,
// the cash receipt with its transfer, and cash numbers taken by two
// workstations at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "db/db_lock.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "finance/payments.h"
#include "platform/files.h"
#include "sales/document_header.h"
#include "sales/interrupted_entry.h"
#include "sales/payments.h"
#include "sales/sales_register.h"
#include "tables/cash_tables.h"
#include "tests/sales/sales_fixture.h"
#include "tests/sales/write_kill.h"
#include "tests/support/child_waits.h"

namespace {

// A field's text without the blanks around it.
std::string Text(DbTable* t, const char* name) {
  std::string s = FieldText(t, name);
  return s.erase(0, std::min(s.size(), s.find_first_not_of(' ')));
}

// "TYP TKA TYK DAT NUM KWO REK" per cash entry (of one document when given).
std::string CashEntries(long document = 0) {
  std::string all;
  DbTable* t = Z5KASA.table;
  for (long n = 1; n <= d4reccount(t); n++) {
    d4go(t, n);
    if (document && f4long(d4field(t, "REK")) != document) continue;
    all += Text(t, "TYP") + " " + Text(t, "TKA") + " " + Text(t, "TYK") + " " + Text(t, "DAT") +
           " " + Text(t, "NUM") + " " + Text(t, "KWO") + " " + Text(t, "REK") + ";";
  }
  return all;
}

// "TYP ROL KWO ZAP" per settlement entry (of one document when given).
std::string Settlements(long document = 0) {
  std::string all;
  EXPECT_EQ(OpenZ5ROZL(0), 0);
  DbTable* t = Z5ROZL.table;
  for (long n = 1; n <= d4reccount(t); n++) {
    d4go(t, n);
    if (document && f4long(d4field(t, "REK")) != document) continue;
    all += Text(t, "TYP") + " " + Text(t, "ROL") + " " + Text(t, "KWO") + " " + Text(t, "ZAP") +
           ";";
  }
  d4close(t);
  return all;
}

class PaymentsTest : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5KASA(0), 0);
    std::strcpy(salesOptions.cashDeskCode, "K1");
    salesOptions.paidToCash = 'T';
  }
};

TEST_F(PaymentsTest, AfterSaveCashEntryAndSettlement) {
  struct Case {
    const char* name;
    Fields header;
    const char* cash;
    const char* settlements;
    const char* note;   // the header's payment note: the new entry's reference
  } cases[] = {
      {"paid cash invoice, dated by the due date",
       {{"TYV", "1"}, {"PLA", "GOTÓWKA"}, {"ZAP", "T"}, {"BRU", "123"}, {"KZA", "123"}, {"DAW", "20261210"},
        {"DPL", "20261215"}},
       "1 G 0 20261215 1 123.00 1;", "", "*KP 1 15-12-2026"},
      {"paid cash invoice without a due date",
       {{"TYV", "1"}, {"PLA", "ZAPŁACONO GOTÓWKĄ"}, {"ZAP", "T"}, {"BRU", "10"}, {"KZA", "10"}, {"DAW", "20261210"}},
       "1 G 0 20261210 2 10.00 2;", "", "*KP 2 10-12-2026"},
      {"paid transfer without a bank",
       {{"TYV", "1"}, {"PLA", "PRZELEW"}, {"TYB", "0"}, {"ZAP", "T"}, {"BRU", "50"}, {"KZA", "50"},
        {"DAW", "20261210"}},
       "3 K 1 20261210 1 50.00 3;", "", "*Wyciąg 1 10-12-2026"},
      {"unpaid transfer correction",
       {{"TYV", "3"}, {"PLA", "PRZELEW"}, {"ZAP", "N"}, {"KRN", "-40.65"}, {"KRV", "-9.35"}, {"DAW", "20261210"}},
       "", "Z N -50.00 0.00;", ""},
      {"cash correction",
       {{"TYV", "3"}, {"PLA", "GOTÓWKA"}, {"ZAP", "T"}, {"KRN", "-40.65"}, {"KRV", "-9.35"}, {"KZA", "-50"},
        {"DAW", "20261210"}},
       "2 G 0 20261210 1 -50.00 5;", "", "*KW 1 10-12-2026"},
  };
  long document = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Header(c.header);
    document++;
    platnosci_po_zapisaniu();
    EXPECT_EQ(CashEntries(document), c.cash);
    EXPECT_EQ(Settlements(document), c.settlements);
    std::string seen = Boxes();
    EXPECT_EQ(seen.find("Dopisano do kasy.") != std::string::npos, *c.note != 0) << seen;
    ASSERT_EQ(d4go(Z5SPRZ.table, document), 0);
    EXPECT_EQ(Text(Z5SPRZ.table, "OZA"), c.note);
  }
}

// The save's payment writes give the new document its settlement entry.
TEST_F(PaymentsTest, SavedInvoiceGetsItsSettlementEntry) {
  Header({{"TYV", "1"}, {"PRE", "  FV"}, {"NRV", "1"}, {"PLA", "PRZELEW"}, {"ZAP", "N"}, {"BRU", "63.90"},
          {"DAW", "20261203"}, {"DPL", "20261217"}, {"KNA", "ZBYT"}, {"NA1", "Hurtownia Zbyt"}});
  EXPECT_EQ(platnosci_po_zapisaniu(), 0);
  ASSERT_EQ(OpenZ5ROZL(0), 0);
  DbTable* t = Z5ROZL.table;
  ASSERT_EQ(d4reccount(t), 1);
  ASSERT_EQ(d4go(t, 1), 0);
  const std::pair<const char*, const char*> stored[] = {
      {"TYZ", "1"},    {"ROK", "2026"},     {"REK", "1"},        {"KWO", "63.90"},
      {"ZAP", "0.00"}, {"TYP", "N"},        {"ROL", "N"},        {"DOK", "FV/1"},
      {"DAW", "20261203"}, {"DAP", "20261217"}, {"KOD", "ZBYT"}, {"TYT", "Faktura nr FV/1 z 03-12-2026"},
  };
  for (const auto& [name, value] : stored) EXPECT_EQ(Text(t, name), value) << name;
  d4close(t);
  EXPECT_EQ(CashEntries(), "");
}

// The cash option off: a paid document gets no cash entry, and its settled
// entry is written only once it exists.
TEST_F(PaymentsTest, SettledDocumentRefreshesOnlyAnEntryItHas) {
  salesOptions.paidToCash = 'N';
  Header({{"TYV", "1"}, {"PLA", "PRZELEW"}, {"ZAP", "N"}, {"BRU", "100"}, {"KZA", "0"}, {"DAW", "20261210"}});
  platnosci_po_zapisaniu();
  EXPECT_EQ(Settlements(), "N N 100.00 0.00;");
  SetFields(Z5SPRZ.table, {{"ZAP", "T"}, {"KZA", "100"}});
  ASSERT_EQ(d4write(Z5SPRZ.table, 1), 0);
  platnosci_po_zapisaniu();
  EXPECT_EQ(Settlements(), "N R 100.00 100.00;");
  EXPECT_EQ(CashEntries(), "");
  // Another settled document without an entry: nothing is written.
  Header({{"TYV", "1"}, {"PLA", "PRZELEW"}, {"ZAP", "T"}, {"BRU", "70"}, {"KZA", "70"}, {"DAW", "20261210"}});
  platnosci_po_zapisaniu();
  EXPECT_EQ(Settlements(), "N R 100.00 100.00;");
}

// " Opis " saved: the entry takes the header's new amount and buyer, and
// its paid state once the amount is covered; a settled document without an
// entry gets none, as after a save.
// The save of a modified header writes its settlement entry with it (the
// amount, the paid amount and the buyer the form changed); the bookkeeping
// warning comes after, and nothing is written again. A settled document
// without an entry gets none.
TEST_F(PaymentsTest, ModifiedHeaderRefreshesItsSettlementEntry) {
  salesOptions.paidToCash = 'N';
  Line({{"REK", "1"}, {"WAB", "120"}});
  Header({{"TYV", "1"}, {"REC", "1"}, {"PLA", "PRZELEW"}, {"ZAP", "N"}, {"BRU", "100"}, {"KZA", "0"},
          {"DAW", "20261210"}, {"NA1", "Stary"}});
  platnosci_po_zapisaniu();
  EXPECT_EQ(Settlements(), "N N 100.00 0.00;");
  auto modify = [](Fields fields) {
    EXPECT_EQ(go_and_lock(Z5SPRZ.table, d4recno(Z5SPRZ.table)), 0);
    SetFields(Z5SPRZ.table, fields);
    EXPECT_EQ(po_modyfikacji_dokumentu(), 0);
    EXPECT_EQ(po_modyfikacji_ksiegowanie(), 1);
    d4unlock(Z5SPRZ.table);
  };
  modify({{"BRU", "120"}, {"KZA", "50"}, {"NA1", "Nowy"}, {"LPO", "1"}});
  EXPECT_EQ(Settlements(), "N N 120.00 50.00;");
  EXPECT_NE(Boxes().find("Nie zapomnij o zaksięgowaniu !"), std::string::npos);
  ASSERT_EQ(OpenZ5ROZL(0), 0);
  ASSERT_EQ(d4go(Z5ROZL.table, 1), 0);
  EXPECT_EQ(Text(Z5ROZL.table, "NA1"), "Nowy");
  d4close(Z5ROZL.table);
  modify({{"KZA", "120"}, {"ZAP", "T"}, {"LPO", "0"}});
  EXPECT_EQ(Settlements(), "N R 120.00 120.00;");
  EXPECT_EQ(Boxes(), "");
  Line({{"REK", "2"}, {"WAB", "70"}});
  Header({{"TYV", "1"}, {"REC", "2"}, {"PLA", "PRZELEW"}, {"ZAP", "T"}, {"BRU", "70"}, {"KZA", "70"},
          {"DAW", "20261210"}});
  modify({});
  EXPECT_EQ(Settlements(), "N R 120.00 120.00;");
}

TEST_F(PaymentsTest, CashReceiptPassesThePaymentToTheDocument) {
  Header({{"TYV", "1"}, {"PLA", "GOTÓWKA"}, {"ZAP", "N"}, {"BRU", "300"}, {"KZA", "0"}, {"DAW", "20261210"},
          {"OZA", "zaliczka"}});
  ASSERT_EQ(zapisz_rozliczenie_dokumentu(1), 0);
  EXPECT_EQ(zapisz_wplate_gotowkowa("20261211", 100), 0);
  EXPECT_EQ(zapisz_wplate_gotowkowa("20261212", 200), 0);
  EXPECT_EQ(CashEntries(), "1 G 0 20261211 1 100.00 1;1 G 0 20261212 2 200.00 1;");
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  EXPECT_EQ(Text(Z5SPRZ.table, "KZA"), "300.00");
  EXPECT_EQ(Text(Z5SPRZ.table, "ZAP"), "T");
  EXPECT_EQ(Text(Z5SPRZ.table, "OZA"), "zaliczka*KP 1 11-12-2026*KP 2 12-12-2026");
  EXPECT_EQ(Settlements(), "N R 300.00 300.00;");
}

// A cash receipt of a EUR document: the cash book takes PLN, the document
// keeps what was paid in its own currency (the amount over its rate).
TEST_F(PaymentsTest, CashReceiptOfAEuroDocumentPaysInItsCurrency) {
  Header({{"TYV", "1"}, {"PLA", "GOTÓWKA"}, {"ZAP", "N"}, {"BRU", "100"}, {"KZA", "0"}, {"WAL", "EUR"},
          {"KVA", "4.3"}, {"KKS", "4.3"}, {"DAW", "20261210"}});
  ASSERT_EQ(zapisz_rozliczenie_dokumentu(1), 0);
  EXPECT_EQ(zapisz_wplate_gotowkowa("20261211", 215), 0);
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  EXPECT_EQ(Text(Z5SPRZ.table, "KZA"), "50.00");
  EXPECT_EQ(Text(Z5SPRZ.table, "ZAP"), "N");
}

// The header is read again under its lock before the paid amount goes in:
// a change another workstation made meanwhile stays.
TEST_F(PaymentsTest, CashEntryKeepsAnotherWorkstationsHeaderChange) {
  Header({{"TYV", "1"}, {"PLA", "GOTÓWKA"}, {"ZAP", "T"}, {"BRU", "10"}, {"KZA", "10"}, {"DAW", "20261210"},
          {"NA2", "stara"}});
  std::string shown(d4record(Z5SPRZ.table), d4record_width(Z5SPRZ.table));
  SetFields(Z5SPRZ.table, {{"NA2", "nowa"}});
  ASSERT_EQ(d4write(Z5SPRZ.table, 1), 0);
  std::memcpy(d4record(Z5SPRZ.table), shown.data(), shown.size());
  d4changed(Z5SPRZ.table, 0);
  EXPECT_EQ(platnosc_kasowa_dokumentu(1, 0, 0), 0);
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  EXPECT_EQ(Text(Z5SPRZ.table, "NA2"), "nowa");
  EXPECT_EQ(Text(Z5SPRZ.table, "OZA"), "*KP 1 10-12-2026");
}

// Two workstations append receipts of different documents at once; each
// takes its number under the cash book's lock.
TEST_F(PaymentsTest, TwoWorkstationsTakeDifferentNumbers) {
  Header({{"TYV", "1"}, {"PLA", "GOTÓWKA"}, {"BRU", "10"}, {"DAW", "20261210"}});
  Header({{"TYV", "1"}, {"PLA", "GOTÓWKA"}, {"BRU", "20"}, {"DAW", "20261210"}});
  d4flush(Z5SPRZ.table);
  constexpr int ROUNDS = 15;
  pid_t children[2];
  for (int child = 0; child < 2; child++) {
    children[child] = fork();
    ASSERT_GE(children[child], 0);
    if (children[child] == 0) {
      // Own opens of the files, so that the locks are their own.
      d4close_all(&env->engine);
      if (OpenZ5SPRZ(0, 0, SALES_MAIN) != 0 || OpenZ5KASA(0) != 0) _exit(1);
      if (d4go(Z5SPRZ.table, child + 1) != 0) _exit(1);
      for (int i = 0; i < ROUNDS; i++) {
        PlatnoscKasowa r{};
        r.rodzaj = '1';
        r.kwota = 1;
        r.typ_zrodla = SOURCE_SALES;
        r.rok = 2026;
        r.rekord = child + 1;
        std::strcpy(r.data, "20261210");
        if (dopisz_platnosc_do_kasy(&r, 0) != 0 || d4go(Z5SPRZ.table, child + 1) != 0) _exit(1);
      }
      _exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    AwaitChildEnd(child, &status, "a workstation to write its payments");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  d4close(Z5KASA.table);
  ASSERT_EQ(OpenZ5KASA(0), 0);
  ASSERT_EQ(d4reccount(Z5KASA.table), 2 * ROUNDS);
  std::vector<bool> taken(2 * ROUNDS + 1, false);
  for (long n = 1; n <= d4reccount(Z5KASA.table); n++) {
    d4go(Z5KASA.table, n);
    long number = f4long(d4field(Z5KASA.table, "NUM"));
    ASSERT_TRUE(number >= 1 && number <= 2 * ROUNDS) << number;
    EXPECT_FALSE(taken[number]) << "number " << number << " twice";
    taken[number] = true;
  }
}

class PaymentWindowTest : public SalesScreenTest {
 protected:
  void SetUp() override {
    SalesScreenTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5KASA(0), 0);
  }
};

TEST_F(PaymentWindowTest, ForeignCurrencyPaymentByCtrlP) {
  AppendRecord(Z5SPRZ.table, {{"TYV", "1"}, {"WAL", "EUR"}, {"KVA", "4.3"}, {"KKS", "4.3"}, {"BRU", "100"},
                              {"PLA", "PRZELEW"}, {"ZAP", "N"}, {"DAW", "20261210"}});
  zapisz_rozliczenie_dokumentu(0);
  EXPECT_EQ(Settlements(), "N N 430.00 0.00;");
  // Enter leaves the window without storing anything.
  HeadlessSetScript("200.{ENTER}{ENTER}{ENTER}");
  wprowadz_platnosc(1);
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  EXPECT_EQ(Text(Z5SPRZ.table, "KZA"), "");
  HeadlessSetScript("{F9}200.{F2}");
  wprowadz_platnosc(1);
  EXPECT_NE(seen.find("kwota należna.      430.00"), std::string::npos) << seen;
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  EXPECT_EQ(Text(Z5SPRZ.table, "KZA"), "46.51");
  EXPECT_EQ(Text(Z5SPRZ.table, "ZAP"), "N");
  EXPECT_EQ(Settlements(), "N N 430.00 199.99;");
  // The rest settles it; the entry follows.
  HeadlessSetScript("{F2}");
  wprowadz_platnosc(1);
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  EXPECT_EQ(Text(Z5SPRZ.table, "KZA"), "100.00");
  EXPECT_EQ(Text(Z5SPRZ.table, "ZAP"), "T");
  EXPECT_EQ(Settlements(), "N R 430.00 430.00;");
}

TEST_F(PaymentWindowTest, CashReceiptWindowAndThePaymentAfterThePrintout) {
  salesOptions.printKp = 'T';
  AppendRecord(Z5SPRZ.table, {{"TYV", "1"}, {"PLA", "GOTÓWKA"}, {"BRU", "100"}, {"KZA", "40"}, {"ZAP", "N"},
                              {"DAW", "20261203"}});
  // " KP ": the date and the amount still due as offered; Esc leaves the
  // voucher's print dialog. The 40.00 paid before stays counted.
  HeadlessSetScript("{F9}{ENTER}{ENTER}{ESC}");
  EXPECT_EQ(wplata_kp_dokumentu(), 0);
  EXPECT_NE(seen.find("kwota należna.....       60.00"), std::string::npos) << seen;
  EXPECT_EQ(CashEntries(), "1 G 0 20261210 1 60.00 1;");
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  EXPECT_EQ(Text(Z5SPRZ.table, "KZA"), "100.00");
  EXPECT_EQ(Text(Z5SPRZ.table, "ZAP"), "T");
  EXPECT_EQ(Settlements(), "N R 100.00 100.00;");
  // After the printout: what the header says was paid and the cash book
  // does not hold yet is offered, dated by the issue date; Esc writes
  // nothing. Written, it books what was paid already: the paid amount
  // stays.
  seen.clear();
  HeadlessSetScript("{ESC}");
  platnosc_po_wydruku();
  EXPECT_EQ(d4reccount(Z5KASA.table), 1);
  HeadlessSetScript("{F9}{F2}{ESC}");
  platnosc_po_wydruku();
  EXPECT_NE(seen.find("╠ kwota wpłacana....       40.00                 ╣"), std::string::npos) << seen;
  EXPECT_EQ(CashEntries(), "1 G 0 20261210 1 60.00 1;1 G 0 20261203 2 40.00 1;");
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  EXPECT_EQ(Text(Z5SPRZ.table, "KZA"), "100.00");
  EXPECT_EQ(Text(Z5SPRZ.table, "ZAP"), "T");
  EXPECT_EQ(Settlements(), "N R 100.00 100.00;");
  // The cash book holds all of it now: no window, nothing written.
  seen.clear();
  HeadlessSetScript("{F9}{F2}{ESC}");
  platnosc_po_wydruku();
  EXPECT_EQ(seen, "");
  EXPECT_EQ(d4reccount(Z5KASA.table), 2);
  // A transfer is not offered the window.
  ChangeRecord(Z5SPRZ.table, 1, {{"PLA", "PRZELEW"}, {"KZA", "150"}});
  platnosc_po_wydruku();
  EXPECT_EQ(d4reccount(Z5KASA.table), 2);
}

// An advance invoice: the payment goes over its lines and their sums into
// the header; one already taken into a final invoice is refused.
TEST_F(PaymentWindowTest, AdvanceInvoicePaymentSpreadsOverItsLines) {
  AppendRecord(Z5SPRE.table, {{"REK", "1"}, {"ILO", "1"}, {"CBR", "123"}, {"VAS", "23"}, {"VAT", "1"}});
  AppendRecord(Z5SPRE.table, {{"REK", "1"}, {"ILO", "1"}, {"CBR", "246"}, {"VAS", "23"}, {"VAT", "1"}});
  AppendRecord(Z5SPRZ.table,
               {{"TYV", "11"}, {"TRY", "2"}, {"REC", "1"}, {"PLA", "PRZELEW"}, {"BRU", "369"}, {"DAW", "20261203"}});
  HeadlessSetScript("123.{F2}");
  wprowadz_platnosc(1);
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  EXPECT_EQ(Text(Z5SPRZ.table, "KZA"), "123.00");
  EXPECT_EQ(Text(Z5SPRZ.table, "NET"), "100.00");
  EXPECT_EQ(Text(Z5SPRZ.table, "VAT"), "23.00");
  ChangeRecord(Z5SPRZ.table, 1, {{"TYM", "1"}});
  HeadlessSetScript("{F9}{ENTER}");
  wprowadz_platnosc(1);
  EXPECT_NE(seen.find("Faktura ma fakturę końcową."), std::string::npos) << seen;
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  EXPECT_EQ(Text(Z5SPRZ.table, "KZA"), "123.00");
}

// Another workstation takes the advance invoice at record 1 into a final
// invoice: F10 of a key script, while this one's payment window stands.
Environment* gatheringEnv = nullptr;
bool gatheredElsewhere = false;
int GatheredElsewhere(int32_t, int32_t) {
  pid_t child = fork();
  if (child == 0) {
    d4close_all(&gatheringEnv->engine);
    if (OpenZ5SPRZ(0, 0, SALES_MAIN) != 0 || go_and_lock(Z5SPRZ.table, 1) != 0) _exit(1);
    ToFieldCopyLongint(d4field(Z5SPRZ.table, "TYM"), 1);
    _exit(d4write(Z5SPRZ.table, 1) == 0 && d4flush(Z5SPRZ.table) == 0 ? 0 : 1);
  }
  int status = 0;
  gatheredElsewhere = child > 0 && AwaitChildEnd(child, &status, "the other workstation to take the invoice") &&
                      WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return 0;
}

// Taken into a final invoice after Ctrl+P's window opened, the advance
// invoice is refused by the payment's write, which reads it under its
// locks: told so, nothing paid.
TEST_F(PaymentWindowTest, AnAdvanceInvoiceGatheredWhileItsWindowStandsIsNotPaid) {
  AppendRecord(Z5SPRE.table, {{"REK", "1"}, {"ILO", "1"}, {"CBR", "123"}, {"VAS", "23"}, {"VAT", "1"}});
  AppendRecord(Z5SPRZ.table,
               {{"TYV", "11"}, {"TRY", "2"}, {"REC", "1"}, {"PLA", "PRZELEW"}, {"BRU", "123"}, {"DAW", "20261203"}});
  ASSERT_EQ(d4flush(Z5SPRZ.table), 0);
  gatheringEnv = env;
  gatheredElsewhere = false;
  g4set_key_to(KEY_F10, GatheredElsewhere);
  HeadlessSetScript("123.{F10}{F2}{F9}{ENTER}");
  wprowadz_platnosc(1);
  g4set_key_to(KEY_F10, nullptr);
  ASSERT_TRUE(gatheredElsewhere);
  EXPECT_NE(seen.find("Faktura ma fakturę końcową."), std::string::npos) << seen;
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  EXPECT_EQ(Text(Z5SPRZ.table, "TYM"), "1");
  EXPECT_EQ(Text(Z5SPRZ.table, "KZA"), "");
  EXPECT_EQ(Settlements(), "");
}

// The payment after a printout is weighed by what the cash book holds for
// the document, as its window offered it: 60.00 of 100.00 paid at the sale
// with 40.00 booked already. The 70.00 typed over it is booked as typed,
// not asked about against the whole 100.00.
TEST_F(PaymentWindowTest, ThePaymentAfterThePrintoutIsWeighedByWhatTheCashBookHolds) {
  salesOptions.printKp = 'T';
  AppendRecord(Z5SPRZ.table, {{"TYV", "1"}, {"PLA", "GOTÓWKA"}, {"BRU", "100"}, {"KZA", "100"}, {"ZAP", "T"},
                              {"DAW", "20261203"}});
  HeadlessSetScript("40.{F2}{ESC}");
  platnosc_po_wydruku();
  ASSERT_EQ(CashEntries(), "1 G 0 20261203 1 40.00 1;");
  seen.clear();
  HeadlessSetScript("{F9}70.{F2}{F9}{ESC}{ESC}");
  platnosc_po_wydruku();
  EXPECT_NE(seen.find("╠ kwota wpłacana....       60.00                 ╣"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("Czy zapisać wpłatę?"), std::string::npos) << seen;
  EXPECT_EQ(CashEntries(), "1 G 0 20261203 1 40.00 1;1 G 0 20261203 2 70.00 1;");
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  EXPECT_EQ(Text(Z5SPRZ.table, "KZA"), "110.00");
  EXPECT_EQ(Text(Z5SPRZ.table, "ZAP"), "T");
}

TEST_F(PaymentWindowTest, BankStatementWithoutBankIsRefusedInTheCashBook) {
  AppendRecord(Z5SPRZ.table, {{"TYV", "1"}, {"PLA", "PRZELEW"}, {"TYB", "0"}, {"BRU", "100"}, {"DAW", "20261210"}});
  HeadlessSetScript("{F9}{ENTER}");
  EXPECT_EQ(kasa_dokumentu(), 0);
  EXPECT_NE(seen.find("Brak kodu banku."), std::string::npos) << seen;
}

// FV/1 of 63.90 to be paid in cash, with its settlement entry, kept aside:
// its cash receipt is taken at each of its writes in turn.
class CashReceiptTest : public PaymentWindowTest {
 protected:
  // FV/1's KP with every table's write refused from the header's on while
  // the side files take theirs: the take-back is refused too, and the
  // payment stays marked. (The header's mark is its first write; the cash
  // entry and its count follow.)
  void ReceiptLeftMarked() {
    ASSERT_EQ(HeadlessSetScript("{F9}{ESC}{F9}{ESC}{F9}{ESC}{F9}{ESC}{F9}{ESC}{F9}{ESC}"), 0);
    ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
    PlatSetWriteFailure(ENOSPC, ".DBF", 5, 1000);
    EXPECT_NE(zapisz_wplate_gotowkowa("20261210", 63.90), 0);
    PlatSetWriteFailure(0, nullptr);
    env->engine.error_code = 0;
  }
  void SetUp() override {
    PaymentWindowTest::SetUp();
    if (HasFatalFailure()) return;
    std::strcpy(salesOptions.cashDeskCode, "K1");
    AppendRecord(Z5SPRZ.table, {{"TYV", "1"}, {"REC", "1"}, {"PRE", "FV"}, {"NRV", "1"}, {"PLA", "GOTÓWKA"},
                                {"ZAP", "N"}, {"BRU", "63.90"}, {"KZA", "0"}, {"DAW", "20261210"}});
    AppendRecord(Z5SPRE.table, {{"TYV", "1"}, {"REC", "1"}, {"REK", "1"}, {"WAB", "63.90"}});
    ASSERT_EQ(zapisz_rozliczenie_dokumentu(1), 0);
    ASSERT_TRUE(KeepFirmAside(env, dir, OpenTables));
  }
  static bool OpenTables() {
    return OpenZ5SPRZ(0, 0, SALES_MAIN) == 0 && OpenZ5SPRE(0, 0, SALES_MAIN) == 0 && OpenZ5KASA(0) == 0;
  }
  // The tables opened again, as the next workstation opens them: what cut
  // off or refused writes left is mended by the first to lock each (past
  // the boxes that tell it), and the register's opening ends what a
  // workstation cut off left marked.
  void NextOpening() {
    Reopen();
    RemoveInterruptedEntries();
  }
  // The same, the boxes of the register's opening taken into `seen`;
  // `marked`, when given, says whether FV/1 bore a payment's mark then.
  void NextOpeningSeen(bool* marked = nullptr) {
    Reopen();
    if (marked) *marked = PaymentMarked();
    seen.clear();
    ASSERT_EQ(HeadlessSetScript("{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}"), 0);
    RemoveInterruptedEntries();
  }
  // The same without the register's opening: a workstation that had it
  // open before the other one was cut off.
  void Reopen() {
    d4close_all(&env->engine);
    env->engine.error_code = 0;
    ASSERT_EQ(HeadlessSetScript("{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}"), 0);
    ASSERT_TRUE(OpenTables());
    ASSERT_EQ(OpenZ5ROZL(0), 0);
    for (DbTable* t : {Z5SPRZ.table, Z5KASA.table, Z5ROZL.table}) {
      EXPECT_EQ(d4lock_all(t), 0);
      d4unlock(t);
    }
    d4close(Z5ROZL.table);
  }
  // Whether FV/1's header bears a payment's mark.
  static bool PaymentMarked() {
    EXPECT_EQ(d4go(Z5SPRZ.table, 1), 0);
    HeaderWork work = HeaderWork::ENTRY;
    return HeaderMarkSlot(SALES_DOCUMENTS, &work) >= 0 && work == HeaderWork::PAYMENT;
  }
  // What FV/1's live cash entries sum to.
  static double CashOfFV1() {
    DbTable* cash = Z5KASA.table;
    double sum = 0;
    for (long n = 1; n <= d4reccount(cash); n++)
      if (d4go(cash, n) == 0 && !d4deleted(cash) && f4long(d4field(cash, "REK")) == 1)
        sum += f4double(d4field(cash, "KWO"));
    return sum;
  }
  // What FV/1's cash entries, header and settlement entry say it was paid.
  std::string Paid() {
    const double sum = CashOfFV1();
    EXPECT_EQ(d4go(Z5SPRZ.table, 1), 0);
    std::string settlement = Settlements();
    return PrintfQStr("%.2f %s ", sum, Text(Z5SPRZ.table, "KZA").c_str()) + settlement;
  }
  // "NUM DAT KWO;" of each live cash entry.
  std::string LiveEntries() {
    std::string all;
    DbTable* cash = Z5KASA.table;
    for (long n = 1; n <= d4reccount(cash); n++)
      if (d4go(cash, n) == 0 && !d4deleted(cash))
        all += Text(cash, "NUM") + " " + Text(cash, "DAT") + " " + Text(cash, "KWO") + ";";
    return all;
  }
  // The VAT dates of FV/1's header and line.
  std::string VatDates() {
    EXPECT_EQ(d4go(Z5SPRZ.table, 1), 0);
    EXPECT_EQ(d4go(Z5SPRE.table, 1), 0);
    return Text(Z5SPRZ.table, "DAV") + " | " + Text(Z5SPRE.table, "DAV");
  }
  // FV/1's cash receipt written whole; the writes it took.
  long ReceiptWrites() {
    EXPECT_EQ(HeadlessSetScript("{ESC}{ESC}"), 0);
    EXPECT_EQ(d4go(Z5SPRZ.table, 1), 0);
    const long before = PositionedWrites();
    EXPECT_EQ(zapisz_wplate_gotowkowa("20261210", 63.90), 0);
    return PositionedWrites() - before;
  }
#ifdef ZELSAL_TEST_FAULTS
  // FV/1's cash receipt with every write to the firm from the `passing`-th
  // on refused (a disk that filled up there), `keys` answering its windows;
  // its result. The disk stays full for the caller to free.
  int ReceiptOnADiskFullFrom(long passing, const char* keys) {
    EXPECT_TRUE(PutFirmBack(env, dir, OpenTables));
    PlatSetWriteFailure(ENOSPC, "/firma/", passing, 1000);
    EXPECT_EQ(HeadlessSetScript(keys), 0);
    EXPECT_EQ(d4go(Z5SPRZ.table, 1), 0);
    const int result = zapisz_wplate_gotowkowa("20261210", 63.90);
    env->engine.error_code = 0;
    return result;
  }
#endif
  // The next KP of FV/1: what it offers, taken with Enter; a payment's
  // mark on it is ended first, told.
  void ReceiptAgain() {
    ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
    HeaderWork work = HeaderWork::ENTRY;
    const bool marked = HeaderMarkSlot(SALES_DOCUMENTS, &work) >= 0;
    ASSERT_EQ(HeadlessSetScript(marked ? "{F9}{ENTER}{ENTER}{ENTER}{ESC}{ESC}" : "{ENTER}{ENTER}{ESC}{ESC}"), 0);
    seen.clear();
    wplata_kp_dokumentu();
    EXPECT_EQ(seen.find("Zapłata dokumentu FV/1 nie została dokończona:") != std::string::npos, marked) << seen;
  }
};

class CashReceiptKillTest : public CashReceiptTest, public ::testing::WithParamInterface<bool> {};

// A workstation killed at each write of FV/1's cash receipt in turn: the
// next opening of the register takes it back (killed before its cash entry
// stood) or finishes it, the cash book, the header and the settlement
// agreeing. The next KP offers what is still due, also on a workstation
// that had the register open already (the receipt cut off counted as its
// mark says): it ends with 63.90 once, never 127.80.
TEST_P(CashReceiptKillTest, AReceiptKilledAtEachWriteIsNeverWrittenTwice) {
  const bool openedFirst = GetParam();
  const std::string none = "0.00 0.00 N N 63.90 0.00;";
  const std::string whole = "63.90 63.90 N R 63.90 63.90;";
  int kills = 0;
  for (long k = 1; k < 200; k++) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
    bool killed = KilledAtWrite(env, k, [] { return OpenTables(); }, [] {
      HeadlessSetScript("{ESC}");   // the voucher's print dialog
      d4go(Z5SPRZ.table, 1);
      zapisz_wplate_gotowkowa("20261210", 63.90);
    });
    if (openedFirst) {
      NextOpening();
      std::string left = Paid();
      EXPECT_TRUE(left == none || left == whole) << left;
      ReceiptAgain();
    } else {
      Reopen();
      ReceiptAgain();
      NextOpening();
    }
    EXPECT_EQ(Paid(), whole);
    if (!killed) break;
    kills++;
  }
  EXPECT_GT(kills, 5);
}

INSTANTIATE_TEST_SUITE_P(Orders, CashReceiptKillTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "RegisterOpenedFirst" : "NextReceiptFirst";
                         });

// FV/1 paid whole by the batch of the register (Alt+F5: a cash entry of
// the whole amount due, the header paid in full by it, its note naming the
// entry and, under the VAT cash method, the header and its line dated for
// VAT by it), FV/1 paid 30.00 by hand before a KP of the rest, and FV/1 paid
// by an entry of its own amount: each killed at each of its writes in
// turn. The next opening finishes what the cash book holds, or takes back
// what it does not: the header as it was before, never paid with no money.
struct KilledRoad {
  const char* name;
  char cashVat;
  const char* before;   // "cash sum | KZA ZAP OZA | DAV of the header and the line"
  const char* whole;
  void (*pay)();
};

// The batch pays under the headers locked whole, as the register's Alt+F5.
void PayInFull() {
  ASSERT_EQ(set_lock(Z5SPRZ.table, -1), 0);
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  PlatnoscKasowa request;
  platnosc_calej_kwoty(&request);
  ZapiszPlatnoscDokumentu(&request, PAYMENT_IN_FULL);
  d4unlock(Z5SPRZ.table);
}
void PayRestByReceipt() {
  HeadlessSetScript("{ESC}");   // the voucher's print dialog
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  zapisz_wplate_gotowkowa("20261210", 33.90);
}
void PayOwnAmount() {
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  PlatnoscKasowa request;
  platnosc_calej_kwoty(&request);
  dopisz_platnosc_do_kasy(&request, 0);
}

const KilledRoad KILLED_ROADS[] = {
    {"BatchInFull", 'N', "0.00 | 0.00 N  |  | ", "63.90 | 63.90 T *KP 1 10-12-2026 |  | ", PayInFull},
    {"BatchInFullCashMethod", 'T', "0.00 | 0.00 N  |  | ",
     "63.90 | 63.90 T *KP 1 10-12-2026 | 20261210 | 20261210", PayInFull},
    {"ReceiptAfterPaymentByHand", 'N', "0.00 | 30.00 N  |  | ", "33.90 | 63.90 T *KP 1 10-12-2026 |  | ",
     PayRestByReceipt},
    {"OwnAmount", 'N', "0.00 | 0.00 N  |  | ", "63.90 | 63.90 N *KP 1 10-12-2026 |  | ", PayOwnAmount},
};

class KilledPaymentTest : public CashReceiptTest, public ::testing::WithParamInterface<KilledRoad> {
 protected:
  // What FV/1's cash entries sum to, its header's paid amount, flag and
  // note, and the VAT dates of the header and its line.
  std::string State() {
    const double sum = CashOfFV1();
    EXPECT_EQ(d4go(Z5SPRZ.table, 1), 0);
    DbTable* h = Z5SPRZ.table;
    return PrintfQStr("%.2f | ", sum) + Text(h, "KZA") + " " + Text(h, "ZAP") + " " + Text(h, "OZA") + " | " +
           VatDates();
  }
};
void PrintTo(const KilledRoad& r, std::ostream* out) { *out << r.name; }

TEST_P(KilledPaymentTest, AWorkstationKilledAtEachWriteLeavesItPaidWholeOrAsBefore) {
  const KilledRoad& road = GetParam();
  salesOptions.cashVat = road.cashVat;
  if (road.pay == PayRestByReceipt) {
    ASSERT_EQ(HeadlessSetScript("{F9}30.{F2}"), 0);
    ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
    wprowadz_platnosc(1);
    ASSERT_TRUE(KeepFirmAside(env, dir, OpenTables));
  }
  ASSERT_EQ(State(), road.before);
  int kills = 0, finished = 0, told = 0;
  for (long k = 1; k < 200; k++) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
    const bool killed = KilledAtWrite(env, k, [] { return OpenTables(); }, road.pay);
    bool marked = false;
    NextOpeningSeen(&marked);
    const std::string left = State();
    EXPECT_TRUE(left == road.before || left == road.whole) << left;
    finished += left == road.whole;
    // The opening leaves no mark, and tells exactly a payment it found marked.
    HeaderWork work = HeaderWork::ENTRY;
    EXPECT_LT(HeaderMarkSlot(SALES_DOCUMENTS, &work), 0);
    const bool noticed = seen.find("nie została dokończona") != std::string::npos;
    EXPECT_EQ(noticed, marked) << seen;
    // The notice says which, and what the document stands paid.
    if (noticed) {
      told++;
      const bool done = left == road.whole;
      EXPECT_NE(seen.find(done ? "Jego zapłata została teraz dokończona: zapłacono 63.90."
                               : PrintfQStr("Jego zapłata została teraz wycofana: zapłacono %s.",
                                            road.pay == PayRestByReceipt ? "30.00" : "0.00")),
                std::string::npos)
          << seen;
    }
    if (!killed) break;
    kills++;
  }
  EXPECT_GT(kills, 5);
  EXPECT_GT(finished, 1);
  EXPECT_LT(finished, kills);
  EXPECT_GT(told, 1);
}

INSTANTIATE_TEST_SUITE_P(Roads, KilledPaymentTest, ::testing::ValuesIn(KILLED_ROADS),
                         [](const auto& info) { return std::string(info.param.name); });

#ifdef ZELSAL_TEST_FAULTS
// The disk refuses each write of FV/1's cash receipt in turn, that write
// alone: the receipt is written whole, or what it wrote is taken back and
// the operator told; the next KP makes it whole, 63.90 once, and takes the
// number the one taken back had: the numbers run on without a gap. Under
// the VAT cash method the receipt dates FV/1 and its line for VAT, and a
// receipt taken back takes the line's date back with the header's.
TEST_F(CashReceiptTest, AReceiptRefusedAtEachWriteIsWrittenWholeOrNotAtAll) {
  struct Case {
    const char* name;
    char cashVat;
    std::string dates;   // of the header and the line, the receipt written
  } cases[] = {{"cash method off", 'N', " | "}, {"cash method", 'T', "20261210 | 20261210"}};
  const std::string none = "0.00 0.00 N N 63.90 0.00;";
  const std::string whole = "63.90 63.90 N R 63.90 63.90;";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    salesOptions.cashVat = c.cashVat;
    ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
    const long writes = ReceiptWrites();
    int refused = 0;
    for (long passing = 0; passing < writes; passing++) {
      SCOPED_TRACE(passing);
      ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
      PlatSetWriteFailure(ENOSPC, "/firma/", passing, 1);
      ASSERT_EQ(HeadlessSetScript("{F9}{ESC}{F9}{ESC}{F9}{ESC}{F9}{ESC}{F9}{ESC}{F9}{ESC}"), 0);
      seen.clear();
      ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
      int result = zapisz_wplate_gotowkowa("20261210", 63.90);
      PlatSetWriteFailure(0, nullptr);
      NextOpening();
      if (result != 0) {
        refused++;
        EXPECT_NE(seen.find("Zapłata dokumentu FV/1 nie została zapisana."), std::string::npos) << seen;
      }
      EXPECT_EQ(Paid(), result == 0 ? whole : none);
      EXPECT_EQ(VatDates(), result == 0 ? c.dates : " | ");
      ReceiptAgain();
      EXPECT_EQ(Paid(), whole);
      EXPECT_EQ(LiveEntries(), "1 20261210 63.90;");
      EXPECT_EQ(VatDates(), c.dates);
    }
    EXPECT_GT(refused, 5);
  }
}

// A full disk from each write of FV/1's cash receipt on (so that what the
// receipt wrote cannot be taken back either): the KP tried again in the same
// session first ends what the refused one left, as the next opening would,
// then offers what is still due: 63.90 once, one cash entry, never 127.80;
// the next opening changes nothing.
TEST_F(CashReceiptTest, AReceiptRefusedFromEachWriteOnIsPaidOnceWhenTriedAgain) {
  const std::string whole = "63.90 63.90 N R 63.90 63.90;";
  const long writes = ReceiptWrites();
  int refused = 0;
  for (long passing = 0; passing < writes; passing++) {
    SCOPED_TRACE(passing);
    const char* told = "{F9}{ESC}{F9}{ESC}{F9}{ESC}{F9}{ESC}{F9}{ESC}{F9}{ESC}{F9}{ESC}{F9}{ESC}";
    refused += ReceiptOnADiskFullFrom(passing, told) != 0;
    PlatSetWriteFailure(0, nullptr);
    // The session's next locks mend what the refused writes left of the
    // indexes, told (a box each, taken), before the KP is tried again.
    ASSERT_EQ(HeadlessSetScript("{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}"), 0);
    for (DbTable* t : {Z5SPRZ.table, Z5KASA.table}) {
      EXPECT_EQ(d4lock_all(t), 0);
      d4unlock(t);
    }
    ReceiptAgain();
    EXPECT_EQ(Paid(), whole);
    EXPECT_EQ(LiveEntries(), "1 20261210 63.90;");
    NextOpeningSeen();
    EXPECT_EQ(seen.find("nie została dokończona"), std::string::npos) << seen;
    EXPECT_EQ(Paid(), whole);
    EXPECT_EQ(LiveEntries(), "1 20261210 63.90;");
  }
  EXPECT_GT(refused, 5);
}

// The same while the disk stays full: a payment left marked whose ending is
// refused too is not offered again (its amount is not known yet), told so;
// nothing more is written.
TEST_F(CashReceiptTest, APaymentLeftThatCannotBeEndedIsNotOfferedAgain) {
  const long writes = ReceiptWrites();
  int stopped = 0;
  for (long passing = 0; passing < writes; passing++) {
    SCOPED_TRACE(passing);
    ReceiptOnADiskFullFrom(passing, "{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}");
    ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
    HeaderWork work = HeaderWork::ENTRY;
    if (HeaderMarkSlot(SALES_DOCUMENTS, &work) < 0) {
      PlatSetWriteFailure(0, nullptr);
      continue;
    }
    const std::string left = Paid();
    ASSERT_EQ(HeadlessSetScript("{F9}{ESC}{F9}{ESC}{F9}{ESC}{F9}{ESC}{F9}{ESC}{F9}{ESC}{F9}{ESC}{F9}{ESC}"), 0);
    seen.clear();
    wplata_kp_dokumentu();
    PlatSetWriteFailure(0, nullptr);
    env->engine.error_code = 0;
    if (seen.find("Poprzednia zapłata dokumentu FV/1 nie została dokończona.") == std::string::npos) continue;
    stopped++;
    EXPECT_NE(seen.find("Zapłać go ponownie, gdy przyczyna błędu zostanie usunięta."), std::string::npos) << seen;
    EXPECT_EQ(seen.find("kwota należna"), std::string::npos) << seen;
    EXPECT_EQ(Paid(), left);
  }
  EXPECT_GT(stopped, 3);
}

// Every table's write refused from the header's on while the side files
// take theirs: the take-back is refused too, and the mark it leaves on the
// header keeps its workstation's entry byte, so that the next opening
// finishes the payment by the cash entry that stayed.
TEST_F(CashReceiptTest, APaymentWhoseTakeBackIsRefusedIsFinishedByTheNextOpening) {
  ReceiptLeftMarked();
  if (HasFatalFailure()) return;
  NextOpeningSeen();
  EXPECT_NE(seen.find("Jego zapłata została teraz dokończona: zapłacono 63.90."), std::string::npos) << seen;
  EXPECT_EQ(Paid(), "63.90 63.90 N R 63.90 63.90;");
}

// The same payment left marked on the document a printout was just made of
// (the program's roads reach it with the save of a new document): the
// payment after the printout ends it first, told, and then finds nothing
// to offer, the cash book holding what the header says was paid.
TEST_F(CashReceiptTest, APaymentLeftIsEndedByThePaymentAfterThePrintout) {
  ReceiptLeftMarked();
  if (HasFatalFailure()) return;
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  HeaderWork work = HeaderWork::ENTRY;
  ASSERT_GE(HeaderMarkSlot(SALES_DOCUMENTS, &work), 0);
  ASSERT_EQ(work, HeaderWork::PAYMENT);
  salesOptions.printKp = 'T';
  ASSERT_EQ(HeadlessSetScript("{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}{F9}{ESC}"), 0);
  seen.clear();
  platnosc_po_wydruku();
  EXPECT_NE(seen.find("Jego zapłata została teraz dokończona: zapłacono 63.90."), std::string::npos) << seen;
  EXPECT_EQ(seen.find("kwota wpłacana"), std::string::npos) << seen;
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  EXPECT_LT(HeaderMarkSlot(SALES_DOCUMENTS, &work), 0);
  EXPECT_EQ(Paid(), "63.90 63.90 N R 63.90 63.90;");
  EXPECT_EQ(LiveEntries(), "1 20261210 63.90;");
}

// The disk refuses each write of FV/1's cash receipt in turn, that write
// alone, and the workstation is killed at each write of the take-back that
// follows: the next opening finds FV/1 as it was, or the header's mark and
// finishes the payment by what the cash book holds; never a cash entry
// beside a header and settlement left unpaid for good. The next KP makes
// it 63.90 once. The refused writes in groups, a group a case: those of
// the payment (past them, a refusal leaves nothing to take back).
constexpr long REFUSALS_A_CASE = 5, REFUSAL_CASES = 8;
class CashReceiptTakeBackKillTest : public CashReceiptTest, public ::testing::WithParamInterface<long> {};

TEST_P(CashReceiptTakeBackKillTest, ARefusedReceiptKilledInItsTakeBackIsWholeOrNotAtAllOnceFinished) {
  const std::string none = "0.00 0.00 N N 63.90 0.00;";
  const std::string whole = "63.90 63.90 N R 63.90 63.90;";
  const long writes = ReceiptWrites();
  int kills = 0;
  const long first = GetParam() * REFUSALS_A_CASE;
  for (long passing = first; passing < std::min(writes, first + REFUSALS_A_CASE); passing++) {
    // A refused write stops before the system's write: those let through
    // come first, then the take-back's.
    for (long k = passing + 1; k < 200; k++) {
      SCOPED_TRACE(PrintfQStr("refused at %ld, killed at %ld", passing, k));
      ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
      const bool killed = KilledAtWrite(env, k, [] { return OpenTables(); }, [this, passing] {
        PlatSetWriteFailure(ENOSPC, "/firma/", passing, 1);
        HeadlessSetScript("{F9}{ESC}{F9}{ESC}{F9}{ESC}{F9}{ESC}{F9}{ESC}{F9}{ESC}");
        d4go(Z5SPRZ.table, 1);
        zapisz_wplate_gotowkowa("20261210", 63.90);
        // Not killed: the process ends past the refusal it told.
        PlatSetWriteFailure(0, nullptr);
        env->engine.error_code = 0;
      });
      NextOpening();
      const std::string left = Paid();
      EXPECT_TRUE(left == none || left == whole) << left;
      ReceiptAgain();
      EXPECT_EQ(Paid(), whole);
      if (!killed) break;
      kills++;
    }
  }
  EXPECT_GT(kills, 0);
}

INSTANTIATE_TEST_SUITE_P(RefusedWrites, CashReceiptTakeBackKillTest, ::testing::Range(0L, REFUSAL_CASES),
                         [](const ::testing::TestParamInfo<long>& info) {
                           return PrintfQStr("From%ld", info.param * REFUSALS_A_CASE);
                         });
#endif  // ZELSAL_TEST_FAULTS

}  // namespace

