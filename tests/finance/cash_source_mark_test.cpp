// A payment of a purchase (FZ/1, 200.00 due, its settlement) or of a book
// entry (300.00 of income) written from the cash form's routine: the KW or
// KP appended, and the purchase's KW deleted again. A workstation killed at
// each write in turn, or refused there, leaves the cash book, the document
// and its settlement whole or as they were once the next opening of the
// cash book has finished what its mark names, and that opening tells it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "app/module_entries.h"
#include "app/option_sets.h"
#include "env/temp_strings.h"
#include "finance/cash_payment_mark.h"
#include "finance/payments.h"
#include "platform/files.h"
#include "tables/book_tables.h"
#include "tables/cash_tables.h"
#include "tables/masterdata_tables.h"
#include "tables/vat_tables.h"
#include "tests/finance/cash_opening.h"
#include "tests/sales/write_kill.h"
#include "ui/record_stamp.h"

namespace {

enum class SourceWork { kPayPurchase, kPayBookEntry, kDeletePurchasePayment };

// "cash | document | settlement | marked entries" of the paid document:
// the sum of its live cash entries; a purchase's KZA, ZAP and the VAT
// dates of it and its line, a book entry's ZAP; the settlement's ZAP and
// ROL (a book entry has none).
const std::string PURCHASE_UNPAID = "0.00 | 0.00 N / | 0.00 N | 0";
const std::string PURCHASE_PAID = "-200.00 | 200.00 T / | 200.00 R | 0";
const std::string BOOK_UNPAID = "0.00 | N | - | 0";
const std::string BOOK_PAID = "300.00 | T | - | 0";

struct SourceCase {
  const char* name;
  SourceWork work;
  bool paidBefore;   // the purchase paid by its KW before the change
  char cashVat;      // the VAT cash method: the purchase paid whole is dated for VAT by its payment
  std::string before, after;
  const char* number;   // the document the notice names
  const char* paid;     // and what it says the cash book paid
} const kSourceCases[] = {
    {"payPurchase", SourceWork::kPayPurchase, false, 'N', PURCHASE_UNPAID, PURCHASE_PAID, "FZ/1", "200.00"},
    {"payPurchaseCashMethod", SourceWork::kPayPurchase, false, 'T', PURCHASE_UNPAID,
     "-200.00 | 200.00 T 20261210/20261210 | 200.00 R | 0", "FZ/1", "200.00"},
    {"payBookEntry", SourceWork::kPayBookEntry, false, 'N', BOOK_UNPAID, BOOK_PAID, "KPiR/1", "300.00"},
    {"deletePurchasePayment", SourceWork::kDeletePurchasePayment, true, 'N', PURCHASE_PAID,
     "0.00 | 0.00 N / | 0.00 N | 0", "FZ/1", "0.00"},
};

bool PaysPurchase(SourceWork w) { return w != SourceWork::kPayBookEntry; }

std::string Trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s.erase(0, std::min(s.size(), s.find_first_not_of(' ')));
}

class CashSourceMarkTest : public SalesScreenTest, public ::testing::WithParamInterface<size_t> {
 protected:
  void SetUp() override {
    SalesScreenTest::SetUp();
    if (HasFatalFailure()) return;
    std::strcpy(salesOptions.cashDeskCode, "K1  ");
    env->useSystemDate = 'N';
    std::memcpy(env->workingDate, "20261210", 9);
    ASSERT_EQ(OpenZ5ZAKU(2026, 0), 0);
    ASSERT_EQ(OpenZ5ZAKE(2026, 0), 0);
    AppendRecord(Z5ZAKU.table, {{"TYV", "1"}, {"REC", "1"}, {"KKS", "1"}, {"STM", "1"}, {"ZAP", "N"},
                                {"KZA", "0"}, {"DZK", "20261201"}});
    AppendRecord(Z5ZAKE.table, {{"REK", "1"}, {"WAB", "200"}, {"WAN", "162.60"}});
    ASSERT_EQ(OpenZ5ROZL(0), 0);
    AppendRecord(Z5ROZL.table, {{"ROL", "N"}, {"TYP", "Z"}, {"DOK", "FZ/1"}, {"DAW", "20261201"}, {"TYZ", "2"},
                                {"ROK", "2026"}, {"REK", "1"}, {"KWO", "200"}, {"ZAP", "0"}});
    ASSERT_EQ(OpenZ5DANE(2026, 0), 0);
    AppendRecord(Z5DANE.table, {{"PSP", "300"}, {"ZAP", "N"}});
    ASSERT_EQ(OpenZ5KHNT(0), 0);
    d4close_all(&env->engine);
    CopyFolder(dir + "firma", dir + "unpaid");
    ASSERT_TRUE(OpenTables());
  }
  static bool OpenTables() { return OpenZ5KASA(0) == 0; }
  const SourceCase& C() const { return kSourceCases[GetParam()]; }
  // The notice of the payment finished, its workstation cut off or its take-back refused.
  std::string Told(bool left) const {
    return std::string(PrintfQStr("Zapłata dokumentu %s nie została dokończona:", C().number)) + "\n" +
           (left ? "na stanowisku, na którym ją zapisywano, nie udało się jej wycofać."
                 : "praca stanowiska, na którym ją zapisywano, została przerwana.") +
           "\n" + PrintfQStr("Dokument uzgodniono teraz z kasą: zapłacono %s.", C().paid);
  }

  // The cash form's F2 of a new entry paying the document, or " Usuń " of
  // the current one, with the boxes answered.
  static void Do(SourceWork work) {
    ASSERT_EQ(HeadlessSetScript("{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}"), 0);
    DbTable* cash = Z5KASA.table;
    if (work == SourceWork::kDeletePurchasePayment) {
      ASSERT_EQ(d4go(cash, 1), 0);
      DeleteCashEntry(TRANSFER_OPEN_ALL);
      return;
    }
    bool purchase = PaysPurchase(work);
    ASSERT_EQ(d4append_start(cash, 0), 0);
    d4blank(cash);
    SetFields(cash, {{"TYP", purchase ? "2" : "1"}, {"TYZ", purchase ? "2" : "3"}, {"ROK", "2026"}, {"REK", "1"},
                     {"KWO", purchase ? "-200" : "300"}, {"DAT", "20261210"}, {"DOK", purchase ? "FZ/1" : "KPiR/1"}});
    set_pass_inf(0, d4field(cash, "INF"));
    SaveCashEntry(0, purchase ? "*KW 1" : nullptr, TRANSFER_OPEN_ALL);
  }
  void Start() {
    salesOptions.cashVat = C().cashVat;
    d4close_all(&env->engine);
    CopyFolder(dir + "unpaid", dir + "firma");
    ASSERT_TRUE(OpenTables());
    if (C().paidBefore) Do(SourceWork::kPayPurchase);
    ASSERT_EQ(State(), C().before);
    ASSERT_TRUE(KeepFirmAside(env, dir, OpenTables));
  }
  int NextOpening() { return NextCashOpening(env, OpenTables); }
  // Whether the screen shot the lines of `text`, each in turn.
  bool Shown(const std::string& text) const {
    size_t at = 0;
    for (size_t from = 0; from <= text.size();) {
      size_t end = std::min(text.find('\n', from), text.size());
      at = seen.find(text.substr(from, end - from), at);
      if (at == std::string::npos) return false;
      from = end + 1;
    }
    return true;
  }
  // The cash entries bearing a payment's mark.
  static int MarkedEntries() {
    DbTable* cash = Z5KASA.table;
    int marked = 0;
    for (long n = 1; n <= d4reccount(cash); n++)
      if (d4go(cash, n) == 0) marked += CashPaymentMarkSlot(d4field(cash, "INF")) >= 0;
    return marked;
  }
  std::string State() {
    DbTable* cash = Z5KASA.table;
    bool purchase = PaysPurchase(C().work);
    double sum = 0;
    for (long n = 1; n <= d4reccount(cash); n++)
      if (d4go(cash, n) == 0 && !d4deleted(cash) && f4int(d4field(cash, "TYZ")) == (purchase ? 2 : 3))
        sum += f4double(d4field(cash, "KWO"));
    const int marked = MarkedEntries();
    std::string state = PrintfQStr("%.2f | ", sum);
    if (purchase) {
      EXPECT_EQ(OpenZ5ZAKU(2026, 0), 0);
      EXPECT_EQ(OpenZ5ZAKE(2026, 0), 0);
      EXPECT_EQ(OpenZ5ROZL(0), 0);
      EXPECT_EQ(d4go(Z5ZAKU.table, 1), 0);
      EXPECT_EQ(d4go(Z5ZAKE.table, 1), 0);
      EXPECT_EQ(d4go(Z5ROZL.table, 1), 0);
      state += PrintfQStr("%.2f ", f4double(d4field(Z5ZAKU.table, "KZA"))) + FieldText(Z5ZAKU.table, "ZAP") + " " +
               Trimmed(FieldText(Z5ZAKU.table, "DAV")) + "/" + Trimmed(FieldText(Z5ZAKE.table, "DAV")) +
               PrintfQStr(" | %.2f ", f4double(d4field(Z5ROZL.table, "ZAP"))) + FieldText(Z5ROZL.table, "ROL");
      for (DbTable* t : {Z5ZAKU.table, Z5ZAKE.table, Z5ROZL.table}) d4close(t);
    } else {
      EXPECT_EQ(OpenZ5DANE(2026, 0), 0);
      EXPECT_EQ(d4go(Z5DANE.table, 1), 0);
      state += FieldText(Z5DANE.table, "ZAP") + " | -";
      d4close(Z5DANE.table);
    }
    return state + " | " + std::to_string(marked);
  }
};

// Killed at each write in turn: the next opening of the cash book finishes
// what the entry's mark names and tells it once; the document is whole or
// as before, never half, and a second change when it was not makes it
// whole once.
TEST_P(CashSourceMarkTest, KilledAtEachWriteTheNextOpeningMakesItWhole) {
  Start();
  if (HasFatalFailure()) return;
  int kills = 0, told = 0;
  for (long k = 1; k < 200; k++) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
    bool killed = KilledAtWrite(env, k, [] { return OpenTables(); }, [&] { Do(C().work); });
    int notices = NextOpening();
    std::string left = State();
    EXPECT_TRUE(left == C().before || left == C().after) << left;
    EXPECT_LE(notices, 1);
    if (notices == 1) {
      told++;
      EXPECT_EQ(left, C().after);
      EXPECT_TRUE(Shown(Told(false))) << seen;
    }
    EXPECT_EQ(NextOpening(), 0);
    EXPECT_EQ(State(), left);
    if (left == C().before) Do(C().work);
    EXPECT_EQ(State(), C().after);
    if (!killed) break;
    kills++;
  }
  EXPECT_GT(kills, 3);
  // Cut off between the entry and the document at least once.
  EXPECT_GE(told, 1);
}

#ifdef ZELSAL_TEST_FAULTS
// Refused at each write in turn: that write alone, every write from it on
// (the take-back refused too, its mark left standing), or every table's
// write from it on while the mark file beside them takes its own (then the
// slot's byte says the take-back was refused, and the notice names that
// cause alone), also with the next opening's writes to the document
// refused (its finish refused, the payment stays for the opening after
// it). Once the cash book is opened again the document is whole or as
// before, and a second change is whole once.
TEST_P(CashSourceMarkTest, RefusedAtEachWriteASecondChangeIsWholeOnce) {
  Start();
  if (HasFatalFailure()) return;
  const long start = PositionedWrites();
  Do(C().work);
  const long writes = PositionedWrites() - start;
  ASSERT_EQ(State(), C().after);
  struct Refusal {
    const char* name;
    const char* files;   // the paths refused
    long failing;        // the writes refused, -1 each from the first on
    bool causeKnown;     // the mark file takes its writes
    bool openingRefused;   // the next opening's writes to the document's table
  } const refusals[] = {
      {"that write alone", "/firma/", 1, false, false},
      {"every write from it on", "/firma/", -1, false, false},
      {"every table's write from it on", ".DBF", -1, true, false},
      {"every table's write from it on, the next opening's to the document too", ".DBF", -1, true, true},
  };
  const char* const document = PaysPurchase(C().work) ? "/Z5ZAKU" : "/Z5DANE";
  int left = 0, stayed = 0;
  for (const Refusal& r : refusals) {
    int told = 0;
    for (long passing = 0; passing < writes; passing++) {
      SCOPED_TRACE(PrintfQStr("%s, from %ld", r.name, passing));
      ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
      PlatSetWriteFailure(ENOSPC, r.files, passing, r.failing);
      Do(C().work);
      PlatSetWriteFailure(0, nullptr);
      if (r.openingRefused) {
        // The disk has room for the cash book again, not yet for the document.
        PlatSetWriteFailure(ENOSPC, document, 0, -1);
        EXPECT_EQ(NextOpening(), 0) << seen;
        PlatSetWriteFailure(0, nullptr);
        stayed += MarkedEntries() > 0;
      }
      int notices = NextOpening();
      EXPECT_LE(notices, 1);
      // Its cause as the slot's byte says: left, or cut off when the refusal kept it from saying so.
      if (notices > 0 && r.causeKnown) {
        EXPECT_TRUE(Shown(Told(true))) << seen;
        EXPECT_FALSE(Shown(Told(false))) << seen;
      } else if (notices > 0) {
        EXPECT_TRUE(Shown(Told(true)) || Shown(Told(false))) << seen;
      }
      told += notices;
      std::string now = State();
      EXPECT_TRUE(now == C().before || now == C().after) << now;
      // Told once: the opening after it finds nothing.
      EXPECT_EQ(NextOpening(), 0) << seen;
      if (now == C().before) Do(C().work);
      EXPECT_EQ(State(), C().after);
    }
    // The tables' refusals from a write on leave the mark at least once.
    if (r.causeKnown) {
      EXPECT_GE(told, 1);
    }
    left += told;
  }
  // A take-back refused midway left the mark, and the opening told it.
  EXPECT_GE(left, 1);
  // An opening's finish refused left it at least once.
  EXPECT_GE(stayed, 1);
}
#endif  // ZELSAL_TEST_FAULTS

INSTANTIATE_TEST_SUITE_P(Payments, CashSourceMarkTest, ::testing::Range<size_t>(0, std::size(kSourceCases)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           std::string name = kSourceCases[info.param].name;
                           name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
                           return name;
                         });

}  // namespace
