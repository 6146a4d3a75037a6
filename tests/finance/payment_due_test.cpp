// A payment weighs what is still due on its document under its own locks,
// against what the operator saw before: another workstation (a second
// process here) may have paid the document, paid part of it or deleted it
// meanwhile. Nothing is told under the locks: the write leaves what it
// found, and its road tells or asks it once they are let go. Without a
// screen a question answers Esc, and its text is kept as the box's.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ostream>
#include <string>

#include "db/db_lock.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "ui/record_stamp.h"
#include "finance/payments.h"
#include "sales/payments.h"
#include "tables/cash_tables.h"
#include "tables/vat_tables.h"
#include "tests/sales/sales_fixture.h"
#include "tests/support/child_waits.h"

namespace {

// FV/1 of 63.90 by transfer, unpaid, at record 1.
const Fields UNPAID_FV1 = {{"TYV", "1"}, {"PRE", "  FV"}, {"NRV", "1"}, {"PLA", "PRZELEW"}, {"TYB", "1"},
                        {"ZAP", "N"}, {"BRU", "63.90"}, {"DAW", "20261210"}, {"DPL", "20261224"}};

// What the other workstation does to FV/1 meanwhile (PAID_BY_HAND: 10.00
// of its currency by Ctrl+P).
enum class DoneElsewhere { NOTHING, PAID_WHOLE, PAID_PART, PAID_BY_HAND, DELETED, AMOUNT_CHANGED, GATHERED };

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
      if (what == DoneElsewhere::PAID_BY_HAND) {
        EnteredPayment payment{SOURCE_SALES, 2026, 1, 10, "20261211", nullptr, nullptr, SettlementRequestOfDocument};
        _exit(set_lock(headers, -1) == 0 && SaveEnteredPayment(payment) == 0 ? 0 : 1);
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
  DueFound found;
  DueSeen seen{DueSeen::ASK, true, 63.90, DueSeen::HEADER, nullptr, &found};
  EXPECT_EQ(ZapiszPlatnoscDokumentu(&r, PAYMENT_PASS_ON, &seen), c.result);
  EXPECT_EQ(Boxes(), "") << "told under the locks";
  EXPECT_FALSE(AnswerDueFound(&seen));
  EXPECT_EQ(Boxes(), c.box);
  EXPECT_EQ(Figures(), c.figures);
}

// A payment beyond what is due now, confirmed, is written again weighed
// against the figure confirmed: asked again when another workstation paid
// more meanwhile, written silently while the figure stands.
TEST_F(PaymentDueTest, APaymentConfirmedIsWeighedAgainstTheFigureConfirmed) {
  Elsewhere(DoneElsewhere::PAID_PART);
  if (HasFatalFailure()) return;
  Boxes();
  DueFound found;
  DueSeen seen{DueSeen::ASK, true, 63.90, DueSeen::HEADER, nullptr, &found};
  PlatnoscKasowa r = Request(63.90);
  ASSERT_EQ(ZapiszPlatnoscDokumentu(&r, PAYMENT_PASS_ON, &seen), PAYMENT_NOT_DUE);
  ASSERT_EQ(found.what, DueFound::BEYOND);
  EXPECT_DOUBLE_EQ(found.due, 33.90);
  EXPECT_DOUBLE_EQ(found.paying, 63.90);
  // The operator's yes: 33.90 confirmed. Another 30.00 paid meanwhile.
  DueSeen confirmed{DueSeen::ASK, true, 33.90, DueSeen::HEADER, nullptr, &found};
  found = DueFound{};
  Elsewhere(DoneElsewhere::PAID_PART);
  if (HasFatalFailure()) return;
  r = Request(63.90);
  EXPECT_EQ(ZapiszPlatnoscDokumentu(&r, PAYMENT_PASS_ON, &confirmed), PAYMENT_NOT_DUE);
  EXPECT_EQ(Boxes(), "");
  EXPECT_FALSE(AnswerDueFound(&confirmed));
  EXPECT_EQ(Boxes(), "Kwota wpłacana 63.90 przekracza kwotę należną 3.90.\nCzy zapisać wpłatę?");
  EXPECT_EQ(Figures(), "kasa: 30.00 30.00\nnaglowek: 60.00 N");
  // 3.90 confirmed, nothing paid meanwhile: written without a question.
  confirmed.known = true;
  confirmed.amount = 3.90;
  r = Request(63.90);
  EXPECT_EQ(ZapiszPlatnoscDokumentu(&r, PAYMENT_PASS_ON, &confirmed), 0);
  EXPECT_EQ(found.what, DueFound::NOTHING);
  EXPECT_EQ(Boxes(), "");
  EXPECT_EQ(Figures(), "kasa: 30.00 30.00 63.90\nnaglowek: 123.90 T");
}

INSTANTIATE_TEST_SUITE_P(Roads, TypedPaymentDueTest, ::testing::ValuesIn(TYPED_PAYMENTS),
                         [](const auto& info) { return std::string(info.param.name); });

// Ctrl+P's payment, entered by hand, weighs the same way under the headers'
// lock its window takes.
TEST_F(PaymentDueTest, APaymentEnteredByHandIsWeighedToo) {
  Elsewhere(DoneElsewhere::PAID_PART);
  if (HasFatalFailure()) return;
  Boxes();
  DueFound found;
  DueSeen seen{DueSeen::ASK, true, 63.90, DueSeen::HEADER, nullptr, &found};
  EnteredPayment payment{SOURCE_SALES, 2026, 1, 63.90, "20261211", nullptr, nullptr, SettlementRequestOfDocument,
                         &seen};
  ASSERT_EQ(set_lock(Z5SPRZ.table, -1), 0);
  EXPECT_EQ(SaveEnteredPayment(payment), PAYMENT_NOT_DUE);
  d4unlock(Z5SPRZ.table);
  EXPECT_EQ(Boxes(), "");
  EXPECT_FALSE(AnswerDueFound(&seen));
  EXPECT_EQ(Boxes(), "Kwota wpłacana 63.90 przekracza kwotę należną 33.90.\nCzy zapisać wpłatę?");
  EXPECT_EQ(Figures(), "kasa: 30.00\nnaglowek: 30.00 N");
}

// The weighing by road, basis and currency: another workstation paid part
// of FV/1 (63.90, or 100.00 EUR at 4.30) after the operator saw all of it
// due. What is due now is asked about in PLN: off the header, its paid
// amount at its rate; off the settlement entry the cash book's form picked
// (in PLN already); a sales document without one off its header, whatever
// the form saw. Answered Esc, nothing is written.
enum class PaidBy { RECEIPT, CASH_FORM, BY_HAND };

struct WeighingCase {
  const char* name;
  PaidBy road;
  DueSeen::Basis basis;
  bool euro;
  bool settlementEntry;
  DoneElsewhere meanwhile;
  const char* box;
  const char* figures;
};

constexpr const char* EURO_BOX = "Kwota wpłacana 430.00 przekracza kwotę należną 387.00.\nCzy zapisać wpłatę?";
constexpr const char* TEN_BY_HAND = "kasa:\nnaglowek: 10.00 N";

const WeighingCase WEIGHINGS[] = {
    {"ReceiptInEuro", PaidBy::RECEIPT, DueSeen::HEADER, true, false, DoneElsewhere::PAID_BY_HAND, EURO_BOX,
     TEN_BY_HAND},
    {"ByHandInEuro", PaidBy::BY_HAND, DueSeen::HEADER, true, false, DoneElsewhere::PAID_BY_HAND, EURO_BOX,
     TEN_BY_HAND},
    {"CashFormWithoutSettlementEntry", PaidBy::CASH_FORM, DueSeen::SETTLEMENT, false, false, DoneElsewhere::PAID_PART,
     "Kwota wpłacana 63.90 przekracza kwotę należną 33.90.\nCzy zapisać wpłatę?", "kasa: 30.00\nnaglowek: 30.00 N"},
    {"CashFormBySettlementEntry", PaidBy::CASH_FORM, DueSeen::SETTLEMENT, false, true, DoneElsewhere::PAID_BY_HAND,
     "Kwota wpłacana 63.90 przekracza kwotę należną 53.90.\nCzy zapisać wpłatę?", TEN_BY_HAND},
    {"CashFormInEuroBySettlementEntry", PaidBy::CASH_FORM, DueSeen::SETTLEMENT, true, true,
     DoneElsewhere::PAID_BY_HAND, EURO_BOX, TEN_BY_HAND},
};

void PrintTo(const WeighingCase& c, std::ostream* out) { *out << c.name; }

class WeighedDueTest : public PaymentDueTest, public ::testing::WithParamInterface<WeighingCase> {
 protected:
  // FV/1 in euro, and its settlement entry, as the row has them.
  void Seed() {
    const WeighingCase& c = GetParam();
    if (c.euro) {
      SetFields(Z5SPRZ.table, {{"WAL", "EUR"}, {"KVA", "4.3"}, {"KKS", "4.3"}, {"BRU", "100"}});
      ASSERT_EQ(d4write(Z5SPRZ.table, 1), 0);
      ASSERT_EQ(d4flush(Z5SPRZ.table), 0);
    }
    if (c.settlementEntry) {
      PlatnoscKasowa due;
      ASSERT_TRUE(SettlementRequestOfDocument(&due));
      ASSERT_EQ(ZapiszRozliczenie(1, &due), 0);
    }
  }
  // The whole amount as the road pays it, weighed against `seen`.
  int Pay(DueSeen* seen) {
    const WeighingCase& c = GetParam();
    const double whole = c.euro ? 430 : 63.90;
    if (c.road == PaidBy::RECEIPT) {
      PlatnoscKasowa r = Request(whole);
      return ZapiszPlatnoscDokumentu(&r, PAYMENT_PASS_ON, seen);
    }
    if (c.road == PaidBy::BY_HAND) {
      EnteredPayment payment{SOURCE_SALES, 2026, 1, c.euro ? 100 : 63.90, "20261211", nullptr, nullptr,
                             SettlementRequestOfDocument, seen};
      if (set_lock(Z5SPRZ.table, -1) != 0) return -1;
      int result = SaveEnteredPayment(payment);
      d4unlock(Z5SPRZ.table);
      return result;
    }
    DbTable* cash = Z5KASA.table;
    if (d4append_start(cash, 0) != 0) return -1;
    d4blank(cash);
    SetFields(cash, {{"TYP", "1"}, {"TYZ", "1"}, {"ROK", "2026"}, {"REK", "1"}, {"KWO", PrintfQStr("%.2f", whole)},
                     {"DAT", "20261211"}, {"DOK", "FV/1"}});
    set_pass_inf(0, d4field(cash, "INF"));
    return SaveCashEntry(0, nullptr, 0, seen);
  }
};

TEST_P(WeighedDueTest, AsksWithWhatIsDueNowInPln) {
  const WeighingCase& c = GetParam();
  Seed();
  if (HasFatalFailure()) return;
  Elsewhere(c.meanwhile);
  if (HasFatalFailure()) return;
  Boxes();
  DueFound found;
  DueSeen seen{DueSeen::ASK, true, c.euro ? 430 : 63.90, c.basis, nullptr, &found};
  EXPECT_EQ(Pay(&seen), PAYMENT_NOT_DUE);
  EXPECT_EQ(Boxes(), "") << "told under the locks";
  EXPECT_FALSE(AnswerDueFound(&seen));
  EXPECT_EQ(Boxes(), c.box);
  EXPECT_EQ(Figures(), c.figures);
}

INSTANTIATE_TEST_SUITE_P(Roads, WeighedDueTest, ::testing::ValuesIn(WEIGHINGS),
                         [](const auto& info) { return std::string(info.param.name); });

// The road's own refusal is asked again of the header as the write reads
// it under its locks, quietly, and told by the header so read once they
// are let go: an advance invoice taken into a final invoice on another
// workstation after this one's form opened is not paid.
std::string refusalsTold;
bool TakenIntoFinalInvoice(bool tell) {
  bool taken = f4int(d4field(Z5SPRZ.table, "TYM")) > 0;
  if (taken && tell) refusalsTold += "taken ";
  return taken;
}

TEST_F(PaymentDueTest, TheRoadsRefusalIsAskedOfTheHeaderReadUnderTheLocks) {
  Elsewhere(DoneElsewhere::GATHERED, false);
  if (HasFatalFailure()) return;
  ASSERT_EQ(f4int(d4field(Z5SPRZ.table, "TYM")), 0);   // as the form saw it
  refusalsTold.clear();
  DueFound found;
  DueSeen seen{DueSeen::ASK, true, 63.90, DueSeen::HEADER, TakenIntoFinalInvoice, &found};
  EnteredPayment payment{SOURCE_SALES, 2026, 1, 63.90, "20261211", nullptr, nullptr, SettlementRequestOfDocument,
                         &seen};
  ASSERT_EQ(set_lock(Z5SPRZ.table, -1), 0);
  EXPECT_EQ(SaveEnteredPayment(payment), PAYMENT_NOT_DUE);
  d4unlock(Z5SPRZ.table);
  EXPECT_EQ(refusalsTold, "");
  EXPECT_FALSE(AnswerDueFound(&seen));
  EXPECT_EQ(refusalsTold, "taken ");
  EXPECT_EQ(Figures(), "kasa:\nnaglowek:  N");
}

// The payment after a printout books what the header says was paid at the
// sale: weighed by what the cash book holds, so that a KP another
// workstation wrote meanwhile is not booked twice.
TEST_F(PaymentDueTest, AnEntryBookingAPaymentIsWeighedByTheCashBook) {
  SetFields(Z5SPRZ.table, {{"PLA", "GOTÓWKA"}, {"KZA", "63.90"}, {"ZAP", "T"}});
  ASSERT_EQ(d4write(Z5SPRZ.table, 1), 0);
  ASSERT_EQ(d4flush(Z5SPRZ.table), 0);
  DueFound found;
  DueSeen seen{DueSeen::ASK, true, 63.90, DueSeen::CASH, nullptr, &found};
  PlatnoscKasowa r = Request(63.90);
  // The header counts 63.90 paid: weighed by it, nothing would be due.
  EXPECT_EQ(ZapiszPlatnoscDokumentu(&r, PAYMENT_RECORDED, &seen), 0);
  EXPECT_FALSE(AnswerDueFound(&seen));
  EXPECT_EQ(Boxes(), "");
  EXPECT_EQ(Figures(), "kasa: 63.90\nnaglowek: 63.90 T");
  // Offered again by a form opened before that entry was written.
  r = Request(63.90);
  EXPECT_EQ(ZapiszPlatnoscDokumentu(&r, PAYMENT_RECORDED, &seen), PAYMENT_NOT_DUE);
  EXPECT_EQ(Boxes(), "");
  EXPECT_FALSE(AnswerDueFound(&seen));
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
  DueFound found;
  DueSeen seen{DueSeen::LEAVE_OUT, true, 63.90, DueSeen::HEADER, nullptr, &found};
  EXPECT_EQ(ZapiszPlatnoscDokumentu(&r, PAYMENT_IN_FULL, &seen), c.result);
  EXPECT_EQ(found.what, DueFound::NOTHING);
  EXPECT_EQ(Boxes(), "");
  EXPECT_EQ(Figures(), c.figures);
}

INSTANTIATE_TEST_SUITE_P(Roads, BatchPaymentDueTest, ::testing::ValuesIn(BATCH_PAYMENTS),
                         [](const auto& info) { return std::string(info.param.name); });

// A payment out, weighed against what the cash book's form showed: a KW of
// FZ/1, a purchase of 200.00 with its settlement entry, or of FK/1, a
// correction paying back 12.30 (its settlement's " Wypłata "), written
// after another workstation paid it back by a KW of its own, whole or in
// part, or by Ctrl+P (no cash entry: its paid amount goes further than the
// cash book). Paid whole, none is due: the KW goes beyond that as much as
// one paid in part meanwhile, and is asked about too.
enum class PaidOut { PURCHASE, CORRECTION };

struct PayOutCase {
  const char* name;
  PaidOut document;
  double meanwhile;   // the other workstation's KW, 0 none
  int result;
  const char* box;
  const char* figures;
  bool byHand = false;   // the other workstation's payment entered by hand instead
};

const PayOutCase PAY_OUTS[] = {
    {"PurchaseNothingMeanwhile", PaidOut::PURCHASE, 0, 0, "",
     "kasa: -200.00\ndokument: 200.00 T\nrozliczenie: 200.00 R"},
    {"PurchasePaidWholeMeanwhile", PaidOut::PURCHASE, -200, PAYMENT_NOT_DUE,
     "Kwota wpłacana -200.00 przekracza kwotę należną 0.00.\nCzy zapisać wpłatę?",
     "kasa: -200.00\ndokument: 200.00 T\nrozliczenie: 200.00 R"},
    {"PurchasePaidPartMeanwhile", PaidOut::PURCHASE, -150, PAYMENT_NOT_DUE,
     "Kwota wpłacana -200.00 przekracza kwotę należną -50.00.\nCzy zapisać wpłatę?",
     "kasa: -150.00\ndokument: 150.00 N\nrozliczenie: 150.00 N"},
    {"CorrectionNothingMeanwhile", PaidOut::CORRECTION, 0, 0, "",
     "kasa: -12.30\ndokument: -12.30 T\nrozliczenie: -12.30 R"},
    {"CorrectionPaidBackWholeMeanwhile", PaidOut::CORRECTION, -12.30, PAYMENT_NOT_DUE,
     "Kwota wpłacana -12.30 przekracza kwotę należną 0.00.\nCzy zapisać wpłatę?",
     "kasa: -12.30\ndokument: -12.30 T\nrozliczenie: -12.30 R"},
    {"CorrectionPaidBackPartMeanwhile", PaidOut::CORRECTION, -5, PAYMENT_NOT_DUE,
     "Kwota wpłacana -12.30 przekracza kwotę należną -7.30.\nCzy zapisać wpłatę?",
     "kasa: -5.00\ndokument: -5.00 N\nrozliczenie: -5.00 N"},
    {"CorrectionPaidBackByHandMeanwhile", PaidOut::CORRECTION, -12.30, PAYMENT_NOT_DUE,
     "Kwota wpłacana -12.30 przekracza kwotę należną 0.00.\nCzy zapisać wpłatę?",
     "kasa:\ndokument: -12.30 T\nrozliczenie: -12.30 R", true},
};

void PrintTo(const PayOutCase& c, std::ostream* out) { *out << c.name; }

class PayOutDueTest : public PaymentDueTest, public ::testing::WithParamInterface<PayOutCase> {
 protected:
  bool Purchase() const { return GetParam().document == PaidOut::PURCHASE; }
  // FZ/1 with its line, or FK/1 at record 2, and its settlement entry.
  void Seed() {
    PlatnoscKasowa due{};
    std::strcpy(due.waluta, "PLN");
    due.rok = 2026;
    std::strcpy(due.data, "20261201");
    std::strcpy(due.termin, "20261215");
    if (Purchase()) {
      ASSERT_EQ(OpenZ5ZAKU(2026, 0), 0);
      ASSERT_EQ(OpenZ5ZAKE(2026, 0), 0);
      AppendRecord(Z5ZAKU.table, {{"TYV", "1"}, {"REC", "1"}, {"KKS", "1"}, {"STM", "1"}, {"DZK", "20261201"}});
      AppendRecord(Z5ZAKE.table, {{"REK", "1"}, {"WAB", "200"}, {"WAN", "162.60"}});
      d4close(Z5ZAKE.table);
      d4close(Z5ZAKU.table);
      due.rodzaj = 'Z';
      due.kwota = 200;
      due.typ_zrodla = SOURCE_PURCHASES;
      due.rekord = 1;
      std::strcpy(due.numer_dokumentu, "FZ/1");
    } else {
      Header({{"TYV", "3"}, {"PRE", "  FK"}, {"NRV", "1"}, {"PLA", "GOTÓWKA"}, {"ZAP", "N"}, {"KRN", "-10"},
              {"KRV", "-2.30"}, {"DAW", "20261201"}, {"DPL", "20261215"}});
      ASSERT_EQ(d4flush(Z5SPRZ.table), 0);
      ASSERT_EQ(d4go(Z5SPRZ.table, 2), 0);
      due.rodzaj = 'Z';
      due.kwota = -12.30;
      due.typ_zrodla = SOURCE_SALES;
      due.rekord = 2;
      std::strcpy(due.numer_dokumentu, "FK/1");
    }
    ASSERT_EQ(ZapiszRozliczenie(1, &due), 0);
  }
  // A KW of the document in the cash book's buffer, written as its form
  // writes it, weighed against `seen` when given.
  int PayOut(double amount, DueSeen* seen) {
    DbTable* cash = Z5KASA.table;
    if (d4append_start(cash, 0) != 0) return -1;
    d4blank(cash);
    SetFields(cash, {{"TYP", "2"}, {"TYZ", Purchase() ? "2" : "1"}, {"ROK", "2026"}, {"REK", Purchase() ? "1" : "2"},
                     {"KWO", PrintfQStr("%.2f", amount)}, {"DAT", "20261210"},
                     {"DOK", Purchase() ? "FZ/1" : "FK/1"}});
    set_pass_inf(0, d4field(cash, "INF"));
    return SaveCashEntry(0, nullptr, Purchase() ? TRANSFER_OPEN_ALL : 0, seen);
  }
  void PaidOutElsewhere(double amount, bool byHand) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      d4close_all(&env->engine);
      if (OpenZ5SPRZ(0, 0, SALES_MAIN) != 0 || OpenZ5KASA(0) != 0 || d4go(Z5SPRZ.table, 2 - Purchase()) != 0)
        _exit(1);
      if (byHand) {
        EnteredPayment payment{SOURCE_SALES, 2026, 2, amount, "20261210", nullptr, nullptr,
                               SettlementRequestOfDocument};
        _exit(set_lock(Z5SPRZ.table, -1) == 0 && SaveEnteredPayment(payment) == 0 ? 0 : 1);
      }
      _exit(PayOut(amount, nullptr) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_TRUE(AwaitChildEnd(child, &status, "the other workstation to pay out"));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // The cash entries' amounts, the document's paid amount and flag, its
  // settlement entry's paid amount and state.
  std::string PaidFigures() {
    std::string out = "kasa:";
    DbTable* cash = Z5KASA.table;
    for (long n = 1; n <= d4reccount(cash); n++) {
      EXPECT_EQ(d4go(cash, n), 0);
      if (!d4deleted(cash)) out += " " + Trimmed(cash, "KWO");
    }
    DbTable* document = Z5SPRZ.table;
    long record = 2;
    if (Purchase()) {
      EXPECT_EQ(OpenZ5ZAKU(2026, 0), 0);
      document = Z5ZAKU.table;
      record = 1;
    }
    EXPECT_EQ(d4go(document, record), 0);
    out += "\ndokument: " + Trimmed(document, "KZA") + " " + FieldText(document, "ZAP");
    if (Purchase()) d4close(document);
    EXPECT_EQ(OpenZ5ROZL(0), 0);
    EXPECT_EQ(d4go(Z5ROZL.table, 1), 0);
    out += "\nrozliczenie: " + Trimmed(Z5ROZL.table, "ZAP") + " " + FieldText(Z5ROZL.table, "ROL");
    d4close(Z5ROZL.table);
    return out;
  }
};

TEST_P(PayOutDueTest, IsWeighedAgainstWhatIsLeftToPayOut) {
  const PayOutCase& c = GetParam();
  Seed();
  if (HasFatalFailure()) return;
  if (c.meanwhile != 0) PaidOutElsewhere(c.meanwhile, c.byHand);
  if (HasFatalFailure()) return;
  if (!Purchase()) {
    ASSERT_EQ(d4go(Z5SPRZ.table, 2), 0);
  }
  Boxes();
  const double shown = Purchase() ? -200 : -12.30;
  DueFound found;
  DueSeen seen{DueSeen::ASK, true, shown, DueSeen::SETTLEMENT, nullptr, &found};
  EXPECT_EQ(PayOut(shown, &seen), c.result);
  EXPECT_EQ(Boxes(), "") << "told under the locks";
  EXPECT_FALSE(AnswerDueFound(&seen));
  EXPECT_EQ(Boxes(), c.box);
  EXPECT_EQ(PaidFigures(), c.figures);
}

INSTANTIATE_TEST_SUITE_P(Roads, PayOutDueTest, ::testing::ValuesIn(PAY_OUTS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
