// The payment window (Ctrl+P) writes the header, the lines it changes (an
// advance invoice's spread, the cash-method VAT date) and the settlement
// entry together: refused at each of its writes in turn, killed at each in
// turn (the next opening of the register finishing it), and met by another
// workstation holding what it writes, it ends whole or as it was, the
// header, its lines and the settlement agreeing.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "env/temp_strings.h"
#include "finance/payments.h"
#include "platform/files.h"
#include "sales/interrupted_entry.h"
#include "sales/payments.h"
#include "tables/cash_tables.h"
#include "tests/sales/sales_fixture.h"
#include "tests/sales/write_kill.h"

namespace {

std::string Text(DbTable* t, const char* name) {
  std::string s = FieldText(t, name);
  return s.erase(0, std::min(s.size(), s.find_first_not_of(' ')));
}

struct Case {
  const char* name;
  char cashVat;
  bool advance;        // TYV 11 ordering 369.00 in two lines, 123.00 paid
  bool settlement;     // the document has its settlement entry already
  const char* paid;    // what the operator pays, typed
  std::string before;  // "header | lines | live settlements"
  std::string after;
};

// "KZA ZAP DAV NET VAT BRU" of the header.
const std::string INVOICE = " N  51.95 11.95 63.90 | ";
const std::string ADVANCE = " N  300.00 69.00 369.00 | ";
const Case kCases[] = {
    {"Invoice", 'N', false, true, "63.90", "0.00" + INVOICE + "  ; | N N 63.90 0.00;",
     "63.90 T  51.95 11.95 63.90 |   ; | N R 63.90 63.90;"},
    {"CashMethod", 'T', false, true, "63.90", "0.00" + INVOICE + "  ; | N N 63.90 0.00;",
     "63.90 T 20261210 51.95 11.95 63.90 | 20261210  ; | N R 63.90 63.90;"},
    {"NoSettlementEntryYet", 'N', false, false, "63.90", "0.00" + INVOICE + "  ; | ",
     "63.90 T  51.95 11.95 63.90 |   ; | N R 63.90 63.90;"},
    {"AdvanceInvoice", 'N', true, true, "123", "0.00" + ADVANCE + "  ;   ; | N N 369.00 0.00;",
     "123.00 N  100.00 23.00 369.00 |  33.33 7.67;  66.67 15.33; | N N 369.00 123.00;"},
};

class PaymentWindowWritesTest : public SalesScreenTest {
 protected:
  void SetUp() override {
    SalesScreenTest::SetUp();
    if (HasFatalFailure()) return;
    std::strcpy(salesOptions.cashDeskCode, "K1");
    ASSERT_TRUE(OpenTables());
    d4close_all(&env->engine);
    CopyFolder(dir + "firma", dir + "empty");
    ASSERT_TRUE(OpenTables());
  }
  static bool OpenTables() {
    return OpenZ5SPRZ(0, 0, SALES_MAIN) == 0 && OpenZ5SPRE(0, 0, SALES_MAIN) == 0 && OpenZ5KASA(0) == 0;
  }
  // The case's document 1 in an empty firm, kept aside.
  void Start(const Case& c) {
    salesOptions.cashVat = c.cashVat;
    d4close_all(&env->engine);
    CopyFolder(dir + "empty", dir + "firma");
    ASSERT_TRUE(OpenTables());
    if (c.advance) {
      AppendRecord(Z5SPRZ.table, {{"TYV", "11"}, {"REC", "1"}, {"PRE", "FZ"}, {"NRV", "1"}, {"TRY", "2"},
                                  {"PLA", "PRZELEW"}, {"ZAP", "N"}, {"NET", "300"}, {"VAT", "69"}, {"BRU", "369"},
                                  {"KZA", "0"}, {"DAW", "20261201"}});
      AppendRecord(Z5SPRE.table, {{"TYV", "11"}, {"REC", "1"}, {"REK", "1"}, {"ILO", "1"}, {"CBR", "123"},
                                  {"WAB", "123"}, {"VAS", "23"}, {"VAT", "1"}});
      AppendRecord(Z5SPRE.table, {{"TYV", "11"}, {"REC", "2"}, {"REK", "1"}, {"ILO", "1"}, {"CBR", "246"},
                                  {"WAB", "246"}, {"VAS", "23"}, {"VAT", "1"}});
    } else {
      AppendRecord(Z5SPRZ.table, {{"TYV", "1"}, {"REC", "1"}, {"PRE", "FV"}, {"NRV", "1"}, {"PLA", "PRZELEW"},
                                  {"ZAP", "N"}, {"NET", "51.95"}, {"VAT", "11.95"}, {"BRU", "63.90"}, {"KZA", "0"},
                                  {"DAW", "20261201"}});
      AppendRecord(Z5SPRE.table, {{"TYV", "1"}, {"REC", "1"}, {"REK", "1"}, {"WAB", "63.90"}});
    }
    if (c.settlement) {
      ASSERT_EQ(zapisz_rozliczenie_dokumentu(1), 0);
    }
    ASSERT_TRUE(KeepFirmAside(env, dir, OpenTables));
    ASSERT_EQ(State(), c.before);
  }
  // Ctrl+P on document 1 paying `amount`, the boxes after it taken with F9
  // and left.
  void Pay(const std::string& amount) {
    ASSERT_EQ(HeadlessSetScript((amount + "{F2}{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}").c_str()), 0);
    ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
    wprowadz_platnosc(1);
  }
  // The tables opened again, as the next workstation opens them: what cut
  // off or refused writes left is mended by the first to lock each, and
  // the register's opening ends what a workstation cut off left marked.
  void NextOpening() {
    Reopen();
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
    for (DbTable* t : {Z5SPRZ.table, Z5SPRE.table, Z5ROZL.table}) {
      EXPECT_EQ(d4lock_all(t), 0);
      d4unlock(t);
    }
    d4close(Z5ROZL.table);
  }
  // "KZA ZAP DAV NET VAT BRU | DAV WNE WAV; of each line | TYP ROL KWO ZAP;
  // of each live settlement entry" of document 1.
  std::string State() {
    DbTable* h = Z5SPRZ.table;
    DbTable* l = Z5SPRE.table;
    std::string state;
    EXPECT_EQ(d4go(h, 1), 0);
    for (const char* name : {"KZA", "ZAP", "DAV", "NET", "VAT"}) state += Text(h, name) + " ";
    state += Text(h, "BRU") + " | ";
    for (long n = 1; n <= d4reccount(l); n++) {
      EXPECT_EQ(d4go(l, n), 0);
      state += Text(l, "DAV") + " " + Text(l, "WNE") + " " + Text(l, "WAV") + "; ";
    }
    state += "| ";
    EXPECT_EQ(OpenZ5ROZL(0), 0);
    DbTable* s = Z5ROZL.table;
    for (long n = 1; n <= d4reccount(s); n++)
      if (d4go(s, n) == 0 && !d4deleted(s))
        state += Text(s, "TYP") + " " + Text(s, "ROL") + " " + Text(s, "KWO") + " " + Text(s, "ZAP") + ";";
    d4close(s);
    return state;
  }
};

#ifdef ZELSAL_TEST_FAULTS
// Each document a case of its own.
class PaymentWindowCaseTest : public PaymentWindowWritesTest, public ::testing::WithParamInterface<Case> {};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The disk refuses each write of the payment in turn, that write alone: it
// is written whole, or what it wrote is taken back and the operator told;
// paid again, it is whole.
TEST_P(PaymentWindowCaseTest, APaymentRefusedAtEachWriteIsWholeOrNotAtAll) {
  const Case& c = GetParam();
  Start(c);
  if (HasFatalFailure()) return;
  const long start = PositionedWrites();
  Pay(c.paid);
  const long writes = PositionedWrites() - start;
  ASSERT_EQ(State(), c.after);
  int refused = 0;
  for (long passing = 0; passing < writes; passing++) {
    SCOPED_TRACE(passing);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
    PlatSetWriteFailure(ENOSPC, "/firma/", passing, 1);
    seen.clear();
    Pay(c.paid);
    PlatSetWriteFailure(0, nullptr);
    NextOpening();
    std::string left = State();
    if (left == c.before) {
      refused++;
      EXPECT_NE(seen.find(PrintfQStr("Zapłata dokumentu %s/1 nie została zapisana.", c.advance ? "FZ" : "FV")),
                std::string::npos)
          << seen;
      Pay(c.paid);
      left = State();
    }
    EXPECT_EQ(left, c.after);
  }
  // At least the header's and the settlement's own writes.
  EXPECT_GE(refused, 2);
}

INSTANTIATE_TEST_SUITE_P(Documents, PaymentWindowCaseTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
#endif  // ZELSAL_TEST_FAULTS

// A case of the payment, and whether the register's opening comes before
// the next payment or after it (a workstation that had the register open
// already pays what the window offers).
struct KillOrder {
  size_t c;
  bool openedFirst;
};

void PrintTo(const KillOrder& order, std::ostream* out) {
  *out << kCases[order.c].name << (order.openedFirst ? ", the register opened first" : ", the next payment first");
}

std::vector<KillOrder> Orders() {
  std::vector<KillOrder> all;
  for (size_t c = 0; c < std::size(kCases); c++) {
    all.push_back({c, true});
    // The window offers what is still due of the whole amount: the cases
    // paying all of it.
    if (!kCases[c].advance) all.push_back({c, false});
  }
  return all;
}

class PaymentWindowKillTest : public PaymentWindowWritesTest, public ::testing::WithParamInterface<KillOrder> {};

// A workstation killed at each write of the payment in turn: the next
// opening of the register leaves the header, its lines and the settlement
// as they were, or (the header marked) finishes the payment whole; paid
// again when it was not, it is whole, paid once. Paid first on a
// workstation that had the register open already, the window offers only
// what the payment cut off leaves due, and the opening after it finds it
// whole.
TEST_P(PaymentWindowKillTest, APaymentKilledAtEachWriteIsWholeOrNotAtAllOnceFinished) {
  const Case& c = kCases[GetParam().c];
  Start(c);
  if (HasFatalFailure()) return;
  int kills = 0;
  for (long k = 1; k < 200; k++) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
    bool killed = KilledAtWrite(env, k, [] { return OpenTables(); }, [&] { Pay(c.paid); });
    if (GetParam().openedFirst) {
      NextOpening();
      const std::string left = State();
      EXPECT_TRUE(left == c.before || left == c.after) << left;
      if (left == c.before) Pay(c.paid);
    } else {
      Reopen();
      Pay("");
      NextOpening();
    }
    EXPECT_EQ(State(), c.after);
    if (!killed) break;
    kills++;
  }
  EXPECT_GT(kills, 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, PaymentWindowKillTest, ::testing::ValuesIn(Orders()),
                         [](const ::testing::TestParamInfo<KillOrder>& info) {
                           std::string name = kCases[info.param.c].name;
                           std::string id;
                           for (char ch : name) id += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return id + (info.param.openedFirst ? "_RegisterOpenedFirst" : "_NextPaymentFirst");
                         });

// Another workstation holds the header, the settlements or, under the cash
// method, the lines: the wait given up writes nothing and is told; once
// they are free the payment is whole.
TEST_F(PaymentWindowWritesTest, APaymentWhoseWaitWasGivenUpWritesNothing) {
  const Case& c = kCases[1];
  Start(c);
  if (HasFatalFailure()) return;
  struct Holder {
    const char* name;
    bool (*hold)();
  } const holders[] = {
      {"header", [] { return OpenZ5SPRZ(0, 0, SALES_MAIN) == 0 && d4lock(Z5SPRZ.table, 1) == 0; }},
      {"settlements", [] { return OpenZ5ROZL(0) == 0 && d4lock_all(Z5ROZL.table) == 0; }},
      {"lines", [] { return OpenZ5SPRE(0, 0, SALES_MAIN) == 0 && d4lock_all(Z5SPRE.table) == 0; }},
  };
  env->engine.lock_tries = 1;
  for (const Holder& holder : holders) {
    SCOPED_TRACE(holder.name);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
    {
      HeldElsewhere other(env, holder.hold);
      ASSERT_TRUE(other.Held());
      seen.clear();
      // Esc in the network wait; the box.
      ASSERT_EQ(HeadlessSetScript("{F2}{ESC}{F9}{ENTER}"), 0);
      ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
      wprowadz_platnosc(1);
      for (const char* text : {"Zapłata dokumentu FV/1 nie została zapisana.", "Inne stanowisko używa danych dokumentu."})
        EXPECT_NE(seen.find(text), std::string::npos) << text << "\n" << seen;
      EXPECT_EQ(State(), c.before);
    }
    Pay(c.paid);
    EXPECT_EQ(State(), c.after);
  }
}

}  // namespace
