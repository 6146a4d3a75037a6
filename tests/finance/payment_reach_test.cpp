// A payment's change reads what it writes under its own locks, as another
// workstation (a second process here) left it: the cash entry it deletes,
// the settlement entry a payment entered by hand writes over or appends,
// the document an edited entry names now. A payment whose write the disk
// refuses takes back the settlement entry it appended.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "db/db_lock.h"
#include "env/session/field_text.h"
#include "finance/payments.h"
#include "platform/files.h"
#include "sales/payments.h"
#include "tables/cash_tables.h"
#include "tests/sales/sales_fixture.h"
#include "tests/support/child_waits.h"

namespace {

// FV/2's settlement entry as another workstation appends it, nothing paid.
const Fields FV2_SETTLEMENT = {{"ROL", "N"},   {"TYP", "N"},   {"DOK", "FV/2"},  {"TYZ", "1"},
                               {"ROK", "2026"}, {"REK", "2"}, {"KWO", "63.90"}, {"ZAP", "0"}};

class PaymentReachTest : public SalesTest {
 protected:
  // FV/1 and FV/2 of 63.90 each by transfer, unpaid, without settlement entries.
  void SetUp() override {
    SalesTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5KASA(0), 0);
    for (const char* number : {"1", "2"})
      Header({{"TYV", "1"}, {"PRE", "  FV"}, {"NRV", number}, {"PLA", "PRZELEW"}, {"ZAP", "N"}, {"BRU", "63.90"},
              {"DAW", "20261210"}, {"DPL", "20261224"}});
    ASSERT_EQ(d4flush(Z5SPRZ.table), 0);
  }
  // FV/`record`'s KP of 63.90 written whole, from its header.
  static int Receipt(long record) {
    if (d4go(Z5SPRZ.table, record) != 0) return -1;
    PlatnoscKasowa r{};
    r.rodzaj = '1';
    r.kwota = 63.90;
    r.typ_zrodla = SOURCE_SALES;
    r.rok = 2026;
    r.rekord = static_cast<int32_t>(record);
    std::strcpy(r.data, "20261211");
    std::snprintf(r.numer_dokumentu, sizeof r.numer_dokumentu, "FV/%ld", record);
    return ZapiszPlatnoscDokumentu(&r, PAYMENT_PASS_ON);
  }
  // FV/2 paid 63.90 by hand (Ctrl+P), under the headers' lock its window takes.
  static int PaidByHand() {
    EnteredPayment payment{SOURCE_SALES, 2026, 2, 63.90, "20261211", nullptr, nullptr, SettlementRequestOfDocument};
    if (set_lock(Z5SPRZ.table, -1) != 0) return -1;
    int result = SaveEnteredPayment(payment);
    d4unlock(Z5SPRZ.table);
    return result;
  }
  // A second workstation, with opens of its own, does `act` (true when done).
  template <typename Act>
  void Elsewhere(Act act) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      d4close_all(&env->engine);
      _exit(OpenZ5SPRZ(0, 0, SALES_MAIN) == 0 && OpenZ5KASA(0) == 0 && act() ? 0 : 1);
    }
    int status = 0;
    ASSERT_TRUE(AwaitChildEnd(child, &status, "the other workstation to act"));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  static std::string Trimmed(DbTable* t, const char* name) {
    std::string text = FieldText(t, name);
    return text.erase(0, std::min(text.size(), text.find_first_not_of(' ')));
  }
  // The headers' paid amounts and flags, the live cash entries (document
  // and amount) and settlement entries (document, paid amount and state).
  std::string Figures() {
    std::string out = "naglowki:";
    DbTable* headers = Z5SPRZ.table;
    for (long n = 1; n <= d4reccount(headers); n++) {
      EXPECT_EQ(d4go(headers, n), 0);
      out += " " + Trimmed(headers, "KZA") + " " + FieldText(headers, "ZAP") + ";";
    }
    out += "\nkasa:";
    DbTable* cash = Z5KASA.table;
    for (long n = 1; n <= d4reccount(cash); n++)
      if (d4go(cash, n) == 0 && !d4deleted(cash)) out += " " + Trimmed(cash, "REK") + " " + Trimmed(cash, "KWO") + ";";
    out += "\nrozliczenia:";
    EXPECT_EQ(OpenZ5ROZL(0), 0);
    DbTable* settlements = Z5ROZL.table;
    for (long n = 1; n <= d4reccount(settlements); n++)
      if (d4go(settlements, n) == 0 && !d4deleted(settlements))
        out += " " + Trimmed(settlements, "REK") + " " + Trimmed(settlements, "ZAP") + " " +
               FieldText(settlements, "ROL") + ";";
    d4close(settlements);
    return out;
  }
};

// This workstation's list shows FV/1's KP, which another deletes before
// this one does: its amount is taken off FV/1 once.
TEST_F(PaymentReachTest, AnEntryDeletedMeanwhileIsTakenOffOnce) {
  ASSERT_EQ(Receipt(1), 0);
  ASSERT_EQ(d4go(Z5KASA.table, 1), 0);
  Elsewhere([] { return d4go(Z5KASA.table, 1) == 0 && DeleteCashEntry(0) == 0; });
  if (HasFatalFailure()) return;
  EXPECT_EQ(DeleteCashEntry(0), 0);
  EXPECT_EQ(Figures(), "naglowki: 0.00 N;  N;\nkasa:\nrozliczenia:");
}

// An entry of no document changed to pay FV/2 (its settlement picked in
// the form): FV/2 takes its whole amount, FV/1 none of it.
TEST_F(PaymentReachTest, AnEntryChangedToPayADocumentPaysItWhole) {
  DbTable* cash = Z5KASA.table;
  AppendRecord(cash, {{"TYP", "1"}, {"TYZ", "0"}, {"ROK", "2026"}, {"KWO", "63.90"}, {"DAT", "20261211"}});
  ASSERT_EQ(d4flush(cash), 0);
  ASSERT_EQ(d4go(cash, 1), 0);
  SetFields(cash, {{"TYZ", "1"}, {"REK", "2"}, {"DOK", "FV/2"}});
  set_pass_inf(1, d4field(cash, "INF"));
  EXPECT_EQ(SaveCashEntry(1, nullptr, 0), 0);
  EXPECT_EQ(Figures(), "naglowki:  N; 63.90 T;\nkasa: 2 63.90;\nrozliczenia:");
}

// The same change made in the cash form (the cash book locked whole before
// the entry is read and edited), weighed as the form weighs a change, by
// what it adds, after another workstation paid FV/2 whole by hand: the
// whole 63.90 goes beyond the none due, and is asked about; Esc writes
// nothing.
TEST_F(PaymentReachTest, AnEntryChangedToPayADocumentPaidMeanwhileIsAskedAbout) {
  DbTable* cash = Z5KASA.table;
  AppendRecord(cash, {{"TYP", "1"}, {"TYZ", "0"}, {"ROK", "2026"}, {"KWO", "63.90"}, {"DAT", "20261211"}});
  ASSERT_EQ(d4flush(cash), 0);
  Elsewhere([] { return PaidByHand() == 0; });
  if (HasFatalFailure()) return;
  ASSERT_EQ(set_lock(cash, -1), 0);
  ASSERT_EQ(d4go(cash, 1), 0);
  SetFields(cash, {{"TYZ", "1"}, {"REK", "2"}, {"DOK", "FV/2"}});
  set_pass_inf(1, d4field(cash, "INF"));
  Boxes();
  DueFound found;
  DueSeen seen{DueSeen::ASK, false, 0, DueSeen::HEADER, nullptr, &found};
  EXPECT_EQ(SaveCashEntry(1, nullptr, 0, &seen), PAYMENT_NOT_DUE);
  d4changed(cash, 0);
  d4unlock(cash);
  EXPECT_FALSE(AnswerDueFound(&seen));
  EXPECT_EQ(Boxes(), "Kwota wpłacana 63.90 przekracza kwotę należną 0.00.\nCzy zapisać wpłatę?");
  EXPECT_EQ(Figures(), "naglowki:  N; 63.90 T;\nkasa:  63.90;\nrozliczenia: 2 63.90 R;");
}

// Ctrl+P of FV/2, which has no settlement entry, waits for the append
// another workstation holds; that one appends FV/2's entry meanwhile. The
// payment writes over it: FV/2 has one settlement entry, paid.
TEST_F(PaymentReachTest, ASettlementEntryAppendedMeanwhileIsWrittenOver) {
  pid_t other = StartHoldingWorkstation(
      [this] {
        d4close_all(&env->engine);
        // The entry made ready first: the start of an append lets the
        // table's locks go, and the append's lock is held from here on.
        if (OpenZ5ROZL(0) != 0 || d4append_start(Z5ROZL.table, 0) != 0) return false;
        d4blank(Z5ROZL.table);
        SetFields(Z5ROZL.table, FV2_SETTLEMENT);
        return set_lock(Z5ROZL.table, 0) == 0;
      },
      [] {
        DbTable* settlements = Z5ROZL.table;
        return d4append(settlements) == 0 && d4flush(settlements) == 0 && d4unlock(settlements) == 0;
      });
  ASSERT_GT(other, 0);
  env->engine.lock_tries = -1;
  EXPECT_EQ(PaidByHand(), 0);
  EXPECT_TRUE(HoldingWorkstationDone(other));
  EXPECT_EQ(Figures(), "naglowki:  N; 63.90 T;\nkasa:\nrozliczenia: 2 63.90 R;");
}

#ifdef ZELSAL_TEST_FAULTS
// Ctrl+P of FV/2 appends its settlement entry; the disk refuses each write
// of the header in turn, that one alone. Refused, the payment leaves FV/2
// as it was, without a settlement entry; once a write is not refused it is
// paid whole.
TEST_F(PaymentReachTest, AByHandPaymentRefusedTakesBackTheSettlementEntryItAppended) {
  const std::string unpaid = "naglowki:  N;  N;\nkasa:\nrozliczenia:";
  int refused = 0;
  for (long passing = 0; passing < 20; passing++) {
    SCOPED_TRACE(passing);
    Boxes();
    PlatSetWriteFailure(ENOSPC, "Z5SPRZ", passing, 1);
    int result = PaidByHand();
    PlatSetWriteFailure(0, nullptr);
    env->engine.error_code = 0;
    if (result == 0) break;
    refused++;
    EXPECT_EQ(Figures(), unpaid);
  }
  EXPECT_GT(refused, 2);
  EXPECT_EQ(Figures(), "naglowki:  N; 63.90 T;\nkasa:\nrozliczenia: 2 63.90 R;");
}
#endif  // ZELSAL_TEST_FAULTS

}  // namespace
