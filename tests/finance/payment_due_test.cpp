// A payment weighs what is still due on its document under its own locks,
// against what the operator saw before: another workstation (a second
// process here) may have paid the document, paid part of it or deleted it
// meanwhile. Without a screen a question answers Esc, and its text is
// kept as the box's.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "db/db_lock.h"
#include "env/session/field_text.h"
#include "finance/payments.h"
#include "sales/payments.h"
#include "tables/cash_tables.h"
#include "tests/sales/sales_fixture.h"
#include "tests/support/child_waits.h"

namespace {

// FV/1 of 63.90 by transfer, unpaid, at record 1.
const Fields UNPAID_FV1 = {{"TYV", "1"}, {"PRE", "  FV"}, {"NRV", "1"}, {"PLA", "PRZELEW"}, {"TYB", "1"},
                        {"ZAP", "N"}, {"BRU", "63.90"}, {"DAW", "20261210"}, {"DPL", "20261224"}};

// What the other workstation does to FV/1 meanwhile.
enum class DoneElsewhere { NOTHING, PAID_WHOLE, PAID_PART, DELETED, AMOUNT_CHANGED, GATHERED };

class PaymentDueTest : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5KASA(0), 0);
    Header(UNPAID_FV1);
    ASSERT_EQ(d4flush(Z5SPRZ.table), 0);
    ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  }
  // A cash request of FV/1 as the register makes it.
  static PlatnoscKasowa Request(double amount) {
    PlatnoscKasowa r{};
    r.rodzaj = '1';
    r.kwota = amount;
    r.typ_zrodla = SOURCE_SALES;
    r.rok = 2026;
    r.rekord = 1;
    std::strcpy(r.data, "20261211");
    std::strcpy(r.numer_dokumentu, "FV/1");
    return r;
  }
  // A second workstation, with opens of its own, acts on FV/1; this one
  // reads the header again, as its write does under its lock, unless
  // `reread` is false.
  void Elsewhere(DoneElsewhere what, bool reread = true) {
    if (what == DoneElsewhere::NOTHING) return;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      d4close_all(&env->engine);
      if (OpenZ5SPRZ(0, 0, SALES_MAIN) != 0 || OpenZ5KASA(0) != 0 || d4go(Z5SPRZ.table, 1) != 0) _exit(1);
      DbTable* headers = Z5SPRZ.table;
      if (what == DoneElsewhere::PAID_WHOLE || what == DoneElsewhere::PAID_PART) {
        PlatnoscKasowa r = Request(what == DoneElsewhere::PAID_WHOLE ? 63.90 : 30.00);
        _exit(ZapiszPlatnoscDokumentu(&r, PAYMENT_PASS_ON) == 0 ? 0 : 1);
      }
      if (go_and_lock(headers, 1) != 0) _exit(1);
      if (what == DoneElsewhere::DELETED) d4delete(headers);
      if (what == DoneElsewhere::AMOUNT_CHANGED) ToFieldCopyDouble(d4field(headers, "BRU"), 70);
      if (what == DoneElsewhere::GATHERED) ToFieldCopyLongint(d4field(headers, "TYM"), 5);
      _exit(d4write(headers, 1) == 0 && d4flush(headers) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_TRUE(AwaitChildEnd(child, &status, "the other workstation to act"));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (reread) {
      ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
    }
  }
  // A field's text without the blanks before it.
  static std::string Trimmed(DbTable* t, const char* name) {
    std::string text = FieldText(t, name);
    return text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
  }
  // The cash entries' amounts, and FV/1's paid amount and flag as stored.
  std::string Figures() {
    std::string out = "kasa:";
    DbTable* cash = Z5KASA.table;
    for (long n = 1; n <= d4reccount(cash); n++) {
      EXPECT_EQ(d4go(cash, n), 0);
      if (!d4deleted(cash)) out += " " + Trimmed(cash, "KWO");
    }
    DbTable* headers = Z5SPRZ.table;
    EXPECT_EQ(go_and_lock(headers, 1), 0);
    d4unlock(headers);
    out += "\nnaglowek: " + Trimmed(headers, "KZA") + " " + FieldText(headers, "ZAP");
    return out;
  }
};

// A KP typed after the form showed 63.90 due: written as typed while the
// figure stands; asked with what is due now when another workstation paid,
// and, answered Esc (as without a screen), nothing written; a deleted
// document is told and nothing written.
struct TypedPaymentCase {
  const char* name;
  DoneElsewhere meanwhile;
  int result;
  const char* box;
  const char* figures;
};

const TypedPaymentCase TYPED_PAYMENTS[] = {
    {"NothingMeanwhile", DoneElsewhere::NOTHING, 0, "", "kasa: 63.90\nnaglowek: 63.90 T"},
    {"PaidWholeMeanwhile", DoneElsewhere::PAID_WHOLE, PAYMENT_NOT_DUE,
     "Kwota wpłacana 63.90 przekracza kwotę należną 0.00.\nCzy zapisać wpłatę?",
     "kasa: 63.90\nnaglowek: 63.90 T"},
    {"PaidPartMeanwhile", DoneElsewhere::PAID_PART, PAYMENT_NOT_DUE,
     "Kwota wpłacana 63.90 przekracza kwotę należną 33.90.\nCzy zapisać wpłatę?",
     "kasa: 30.00\nnaglowek: 30.00 N"},
    {"AmountRaisedMeanwhile", DoneElsewhere::AMOUNT_CHANGED, 0, "", "kasa: 63.90\nnaglowek: 63.90 N"},
    {"DeletedMeanwhile", DoneElsewhere::DELETED, PAYMENT_NOT_DUE,
     "Zapłata dokumentu FV/1 nie została zapisana.\nDokument został usunięty na innym stanowisku.",
     "kasa:\nnaglowek:  N"},
};

class TypedPaymentDueTest : public PaymentDueTest, public ::testing::WithParamInterface<TypedPaymentCase> {};

TEST_P(TypedPaymentDueTest, IsWeighedAgainstWhatIsDueNow) {
  const TypedPaymentCase& c = GetParam();
  Elsewhere(c.meanwhile);
  if (HasFatalFailure()) return;
  Boxes();
  PlatnoscKasowa r = Request(63.90);
  DueSeen seen{DueSeen::ASK, true, 63.90};
  EXPECT_EQ(ZapiszPlatnoscDokumentu(&r, PAYMENT_PASS_ON, &seen), c.result);
  EXPECT_EQ(Boxes(), c.box);
  EXPECT_EQ(Figures(), c.figures);
}

INSTANTIATE_TEST_SUITE_P(Roads, TypedPaymentDueTest, ::testing::ValuesIn(TYPED_PAYMENTS),
                         [](const auto& info) { return std::string(info.param.name); });

// Ctrl+P's payment, entered by hand, weighs the same way under the headers'
// lock its window takes.
TEST_F(PaymentDueTest, APaymentEnteredByHandIsWeighedToo) {
  Elsewhere(DoneElsewhere::PAID_PART);
  if (HasFatalFailure()) return;
  Boxes();
  DueSeen seen{DueSeen::ASK, true, 63.90};
  EnteredPayment payment{SOURCE_SALES, 2026, 1, 63.90, "20261211", nullptr, nullptr, SettlementRequestOfDocument,
                         &seen};
  ASSERT_EQ(set_lock(Z5SPRZ.table, -1), 0);
  EXPECT_EQ(SaveEnteredPayment(payment), PAYMENT_NOT_DUE);
  d4unlock(Z5SPRZ.table);
  EXPECT_EQ(Boxes(), "Kwota wpłacana 63.90 przekracza kwotę należną 33.90.\nCzy zapisać wpłatę?");
  EXPECT_EQ(Figures(), "kasa: 30.00\nnaglowek: 30.00 N");
}

// The road's own refusal is asked again of the header as the write reads
// it under its locks: an advance invoice taken into a final invoice on
// another workstation after this one's form opened is not paid.
bool TakenIntoFinalInvoice() { return f4int(d4field(Z5SPRZ.table, "TYM")) > 0; }

TEST_F(PaymentDueTest, TheRoadsRefusalIsAskedOfTheHeaderReadUnderTheLocks) {
  Elsewhere(DoneElsewhere::GATHERED, false);
  if (HasFatalFailure()) return;
  ASSERT_EQ(f4int(d4field(Z5SPRZ.table, "TYM")), 0);   // as the form saw it
  DueSeen seen{DueSeen::ASK, true, 63.90, DueSeen::HEADER, TakenIntoFinalInvoice};
  EnteredPayment payment{SOURCE_SALES, 2026, 1, 63.90, "20261211", nullptr, nullptr, SettlementRequestOfDocument,
                         &seen};
  ASSERT_EQ(set_lock(Z5SPRZ.table, -1), 0);
  EXPECT_EQ(SaveEnteredPayment(payment), PAYMENT_NOT_DUE);
  d4unlock(Z5SPRZ.table);
  EXPECT_EQ(Figures(), "kasa:\nnaglowek:  N");
}

// The payment after a printout books what the header says was paid at the
// sale: weighed by what the cash book holds, so that a KP another
// workstation wrote meanwhile is not booked twice.
TEST_F(PaymentDueTest, AnEntryBookingAPaymentIsWeighedByTheCashBook) {
  SetFields(Z5SPRZ.table, {{"PLA", "GOTÓWKA"}, {"KZA", "63.90"}, {"ZAP", "T"}});
  ASSERT_EQ(d4write(Z5SPRZ.table, 1), 0);
  ASSERT_EQ(d4flush(Z5SPRZ.table), 0);
  DueSeen seen{DueSeen::ASK, true, 63.90, DueSeen::CASH};
  PlatnoscKasowa r = Request(63.90);
  // The header counts 63.90 paid: weighed by it, nothing would be due.
  EXPECT_EQ(ZapiszPlatnoscDokumentu(&r, PAYMENT_RECORDED, &seen), 0);
  EXPECT_EQ(Boxes(), "");
  EXPECT_EQ(Figures(), "kasa: 63.90\nnaglowek: 63.90 T");
  // Offered again by a form opened before that entry was written.
  r = Request(63.90);
  EXPECT_EQ(ZapiszPlatnoscDokumentu(&r, PAYMENT_RECORDED, &seen), PAYMENT_NOT_DUE);
  EXPECT_EQ(Boxes(), "Kwota wpłacana 63.90 przekracza kwotę należną 0.00.\nCzy zapisać wpłatę?");
  EXPECT_EQ(Figures(), "kasa: 63.90\nnaglowek: 63.90 T");
}

// Alt+F5 pays each listed document whole by one entry; one the cash book
// got an entry for, whose amount changed, or that was deleted since the
// batch weighed it is left out, untold.
struct BatchPaymentCase {
  const char* name;
  DoneElsewhere meanwhile;
  int result;
  const char* figures;
};

const BatchPaymentCase BATCH_PAYMENTS[] = {
    {"NothingMeanwhile", DoneElsewhere::NOTHING, 0, "kasa: 63.90\nnaglowek: 63.90 T"},
    {"PaidPartMeanwhile", DoneElsewhere::PAID_PART, PAYMENT_NOT_DUE, "kasa: 30.00\nnaglowek: 30.00 N"},
    {"AmountChangedMeanwhile", DoneElsewhere::AMOUNT_CHANGED, PAYMENT_NOT_DUE, "kasa:\nnaglowek:  N"},
    {"DeletedMeanwhile", DoneElsewhere::DELETED, PAYMENT_NOT_DUE, "kasa:\nnaglowek:  N"},
};

class BatchPaymentDueTest : public PaymentDueTest, public ::testing::WithParamInterface<BatchPaymentCase> {};

TEST_P(BatchPaymentDueTest, LeavesOutADocumentPaidMeanwhile) {
  const BatchPaymentCase& c = GetParam();
  Elsewhere(c.meanwhile);
  if (HasFatalFailure()) return;
  Boxes();
  PlatnoscKasowa r = Request(63.90);
  DueSeen seen{DueSeen::LEAVE_OUT, true, 63.90};
  EXPECT_EQ(ZapiszPlatnoscDokumentu(&r, PAYMENT_IN_FULL, &seen), c.result);
  EXPECT_EQ(Boxes(), "");
  EXPECT_EQ(Figures(), c.figures);
}

INSTANTIATE_TEST_SUITE_P(Roads, BatchPaymentDueTest, ::testing::ValuesIn(BATCH_PAYMENTS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
