// Two workstations pay one document: A has a paying form of FV/1 (63.90 by
// transfer, unpaid) open, B pays it whole, or in part, or deletes it, and
// only then A saves. A's save weighs what is due as it stands then: a
// payment beyond it is asked about (Esc writes nothing, yes writes it), a
// deleted document's payment is refused and told. Whatever A answers, the
// cash book, the header and the settlement say the same once: B's payment
// alone, or FV/1 gone with nothing left of it. The same for a KW paying
// back FK/1, a correction of FV/1. And while A's box stands, its road
// holds no lock: a third program pays or deletes FV/2 meanwhile without
// waiting, and A's answer is weighed again.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "tests/sales/payment_roads.h"
#include "tests/sales/workstations_road.h"

namespace {

// A's form of a payment, open at its stop: the keys from START, the key
// that saves, the amount it pays and what the form shows of it; whether it
// is the cash book's form (which holds the whole cash book locked while it
// is open, and stays open when its save is refused); the document paid.
struct FormRoad {
  std::string open;
  const char* save;
  const char* amount;
  const char* shown;
  bool cashForm;
  const char* document;
};
const FormRoad RECEIPT_FORM = {std::string(INTO_SALES) + RECEIPT, "{ENTER}", "63.90", DUE_ALL, false, "FV/1"};
const FormRoad BY_HAND_FORM = {std::string(INTO_SALES) + "{CTRL+P}", "{F2}", "63.90", "kwota należna.       63.90",
                               false, "FV/1"};
// " Wpłata " with FV/1's settlement picked, its amount offered.
const FormRoad CASH_BOOK_FORM = {std::string(INTO_CASH) + "w{ENTER}{ENTER}{F4}1{ENTER}", "{F2}", "63.90",
                                 "kwota..............       63.90", true, "FV/1"};
// " Wypłata " of FK/1's settlement: the KW of the 12.30 it pays back.
const FormRoad PAY_OUT_FORM = {std::string(INTO_CASH) + "{RIGHT}{ENTER}{ENTER}{ENTER}{F4}1{ENTER}", "{F2}", "-12.30",
                               "kwota..............      -12.30", true, "FK/1"};

// B's work on the document from START back to it.
const std::string B_RECEIPT = std::string(INTO_SALES) + RECEIPT + "{ENTER}{ESC}";
const std::string B_RECEIPT_30 = std::string(INTO_SALES) + RECEIPT + "30{ENTER}{ESC}";
const std::string B_BY_HAND = std::string(INTO_SALES) + "{CTRL+P}{F2}";
const std::string B_BY_HAND_30 = std::string(INTO_SALES) + "{CTRL+P}30.{F2}";
const std::string B_BATCH = std::string(INTO_SALES) + "{ALT+F5}t{ESC}{ENTER}";
const std::string B_CASH_BOOK = std::string(INTO_CASH) + "w{ENTER}{ENTER}{F4}1{ENTER}{F2}{ESC}";
// " Modyfikuj " > " Usuń ", answered yes.
const std::string B_DELETE = std::string(INTO_SALES) + "mut";
// The same of FK/1, the register's last row.
const std::string B_DELETE_FK = std::string(INTO_SALES) + "{END}mut";

// What FV/1 is paid after B's part payment by Ctrl+P; FV/1 deleted; FK/1
// deleted; FV/1 paid twice when A's yes writes its KP after B's Ctrl+P.
const std::string PAID_30_BY_HAND = "naglowek: [30.00 N]\nrozliczenie: [30.00 N]\nkasa:\n";
const std::string GONE = "naglowek:\nrozliczenie:\nkasa:\n";
const std::string FK_GONE = "naglowek: [0.00 N]\nrozliczenie: [0.00 N]\nkasa:\n";
const std::string PAID_TWICE = "naglowek: [127.80 T]\nrozliczenie: [127.80 R]\nkasa: [63.90]\n";

// The cash form's line of the document paid.
const std::string SOURCE_DOCUMENT = "nr dok. źródłowego. ";

// A's answer to the question, or to the deleted document's box.
constexpr const char* NO = "{ESC}";
constexpr const char* YES = "t";
constexpr const char* PASS = "{ENTER}";
// What is due once B has paid in full, or in part.
constexpr const char* NONE_DUE = "0.00";
constexpr const char* REST_DUE = "33.90";
// No question: the document is gone.
constexpr const char* DELETED = nullptr;

struct Meeting {
  const char* name;
  const FormRoad& a;
  const std::string& b;
  const char* due;
  const char* answer;
  // What FV/1 (or FK/1) is paid once B is done, and once A is (when A's
  // save wrote something).
  const std::string& byB;
  const std::string* afterA = nullptr;
};

// While A's cash form holds the cash book, B's KP, Alt+F5 and cash form
// wait for it, and so does B's Ctrl+P (it weighs the cash book too): of B's
// roads only the deletion meets A's cash form open.
const Meeting MEETINGS[] = {
    {"ReceiptThenReceipt", RECEIPT_FORM, B_RECEIPT, NONE_DUE, NO, PAID_IN_CASH},
    {"ReceiptThenByHand", RECEIPT_FORM, B_BY_HAND, NONE_DUE, NO, PAID_BY_HAND},
    {"ReceiptThenByHandAnsweredYes", RECEIPT_FORM, B_BY_HAND, NONE_DUE, YES, PAID_BY_HAND, &PAID_TWICE},
    // Esc writes nothing: the settlement stays as Alt+F5 left it.
    {"ReceiptThenBatch", RECEIPT_FORM, B_BATCH, NONE_DUE, NO, PAID_BY_BATCH},
    {"ReceiptThenCashBook", RECEIPT_FORM, B_CASH_BOOK, NONE_DUE, NO, PAID_IN_CASH},
    {"ReceiptThenReceiptOf30", RECEIPT_FORM, B_RECEIPT_30, REST_DUE, NO, PAID_IN_PART},
    {"ReceiptThenByHandOf30", RECEIPT_FORM, B_BY_HAND_30, REST_DUE, NO, PAID_30_BY_HAND},
    {"ReceiptThenDeletion", RECEIPT_FORM, B_DELETE, DELETED, PASS, GONE},
    {"ByHandThenReceipt", BY_HAND_FORM, B_RECEIPT, NONE_DUE, NO, PAID_IN_CASH},
    {"ByHandThenByHand", BY_HAND_FORM, B_BY_HAND, NONE_DUE, NO, PAID_BY_HAND},
    {"ByHandThenBatch", BY_HAND_FORM, B_BATCH, NONE_DUE, NO, PAID_BY_BATCH},
    {"ByHandThenCashBook", BY_HAND_FORM, B_CASH_BOOK, NONE_DUE, NO, PAID_IN_CASH},
    {"ByHandThenReceiptOf30", BY_HAND_FORM, B_RECEIPT_30, REST_DUE, NO, PAID_IN_PART},
    {"ByHandThenByHandOf30", BY_HAND_FORM, B_BY_HAND_30, REST_DUE, NO, PAID_30_BY_HAND},
    {"ByHandThenDeletion", BY_HAND_FORM, B_DELETE, DELETED, PASS, GONE},
    {"CashBookThenDeletion", CASH_BOOK_FORM, B_DELETE, DELETED, PASS, GONE},
    {"PayOutThenDeletion", PAY_OUT_FORM, B_DELETE_FK, DELETED, PASS, FK_GONE},
};

void PrintTo(const Meeting& m, std::ostream* out) { *out << m.name; }

class PaymentWorkstationsRoadTest : public WorkstationsRoadTest, public ::testing::WithParamInterface<Meeting> {};

TEST_P(PaymentWorkstationsRoadTest, ThePaymentSavedLastWeighsWhatTheOtherWorkstationDid) {
  const Meeting& row = GetParam();
  MakeFirmWithFV1();
  if (HasFatalFailure()) return;
  if (std::string(row.a.document) == "FK/1") RunToEnd(std::string(LOGO) + CORRECTED_BY_FK);
  std::remove((home + "ER.Log").c_str());

  Outcome b{};
  std::string byB;
  // A's form open, B run to its end meanwhile; A's save, its box; A's
  // answer; an Esc more.
  const Stopped a = RunStopping(std::string(LOGO) + row.a.open + "{VIEW}" + row.a.save + "{VIEW}" + row.answer +
                                    "{VIEW}{ESC}{VIEW}" + TO_MENU_BAR + "z",
                                [&](int stop) {
                                  if (stop != 0) return;
                                  b = RunB(std::string(LOGO) + row.b + TO_MENU_BAR + "z");
                                  byB = Paid();
                                });
  ASSERT_EQ(a.views.size(), 4u);
  EXPECT_EQ(b.exit, 0) << ReadFile(dir + "b-out.txt") << Text(b.screen);
  EXPECT_EQ(a.exit, 0) << (a.exit == -1 ? "A never ended (killed)\n" : "") << ReadFile(dir + "out.txt");
  EXPECT_TRUE(Shows(a.views[0], row.a.shown)) << row.a.shown << "\n" << Text(a.views[0]);

  const std::string number = row.a.document;
  const std::vector<std::string> box =
      row.due ? std::vector<std::string>{"Kwota wpłacana " + std::string(row.a.amount) + " przekracza kwotę należną " +
                                             row.due + ".",
                                         "Czy zapisać wpłatę?"}
              : std::vector<std::string>{"Zapłata dokumentu " + number + " nie została zapisana.",
                                         "Dokument został usunięty na innym stanowisku."};
  for (const std::string& text : box) EXPECT_TRUE(Shows(a.views[1], text)) << text << "\n" << Text(a.views[1]);
  // The cash form refused stays open, its entry as typed, no box left; Esc
  // leaves it for the cash book's list.
  if (row.a.cashForm && row.answer != YES) {
    for (const std::string& text : {std::string(row.a.shown), SOURCE_DOCUMENT + number})
      EXPECT_TRUE(Shows(a.views[2], text)) << text << "\n" << Text(a.views[2]);
    EXPECT_FALSE(Shows(a.views[2], box[0])) << Text(a.views[2]);
    EXPECT_FALSE(Shows(a.views[3], SOURCE_DOCUMENT)) << Text(a.views[3]);
  }
  EXPECT_EQ(byB, row.byB) << "B's own work";
  EXPECT_EQ(Paid(), row.afterA ? *row.afterA : row.byB);
  EXPECT_EQ(EngineErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, PaymentWorkstationsRoadTest, ::testing::ValuesIn(MEETINGS),
                         [](const ::testing::TestParamInfo<Meeting>& info) { return std::string(info.param.name); });

// A's box up, its road's locks let go: while A's question (or the deleted
// document's box) stands, a third program C pays FV/2, a second invoice of
// 63.90 (or deletes it, or pays FV/1 further), and ends without ever
// waiting for the data; then A's answer does what it says, weighed again
// under the locks it takes once more. The payment after a printout takes
// the KP's road.
const std::string UNPAID_TWO = "naglowek: [0.00 N] [0.00 N]\nrozliczenie: [0.00 N] [0.00 N]\nkasa:\n";

const ThirdRoad C_RECEIPT_FV2 = {std::string(INTO_SALES) + "{END}" + RECEIPT + "{ENTER}", "{ESC}"};
const ThirdRoad C_BY_HAND_FV2 = {std::string(INTO_SALES) + "{END}{CTRL+P}{F2}", ""};
const ThirdRoad C_RECEIPT_30_FV1 = {std::string(INTO_SALES) + RECEIPT + "30{ENTER}", "{ESC}"};
const ThirdRoad C_DELETE_FV2 = {std::string(INTO_SALES) + "{END}mut", ""};

// The firm once B and C are done, and once A is, when A's answer wrote.
// FV/1 and FV/2 paid, one of them by hand; both in cash; FV/1 paid twice,
// by hand and in cash, FV/2 in cash.
const std::string BY_HAND_AND_RECEIPT = "naglowek: [63.90 T] [63.90 T]\nrozliczenie: [63.90 R] [63.90 R]\nkasa: [63.90]\n";
const std::string TWO_RECEIPTS =
    "naglowek: [63.90 T] [63.90 T]\nrozliczenie: [63.90 R] [63.90 R]\nkasa: [63.90] [63.90]\n";
const std::string TWICE_AND_RECEIPT =
    "naglowek: [127.80 T] [63.90 T]\nrozliczenie: [127.80 R] [63.90 R]\nkasa: [63.90] [63.90]\n";
const std::string FV2_IN_CASH = "naglowek: [63.90 T]\nrozliczenie: [63.90 R]\nkasa: [63.90]\n";
const std::string FV2_BY_HAND = "naglowek: [63.90 T]\nrozliczenie: [63.90 R]\nkasa:\n";
const std::string TWO_PARTS = "naglowek: [60.00 N] [0.00 N]\nrozliczenie: [60.00 N] [0.00 N]\nkasa: [30.00] [30.00]\n";
const std::string TWO_PARTS_AND_WHOLE =
    "naglowek: [123.90 T] [0.00 N]\nrozliczenie: [123.90 R] [0.00 N]\nkasa: [30.00] [30.00] [63.90]\n";

struct HeldBox {
  const char* name;
  const FormRoad& a;
  const std::string& b;
  // What A's box says: what is due (NULL: the document deleted).
  const char* due;
  const ThirdRoad& c;
  // A's keys at its box; the figure of the question asked again, when A's
  // yes finds C's payment (NULL: not asked again).
  const char* answer;
  const char* dueAgain;
  const std::string& byC;
  const std::string* afterA = nullptr;
};

const HeldBox HELD_BOXES[] = {
    {"ReceiptQuestion", RECEIPT_FORM, B_BY_HAND, NONE_DUE, C_RECEIPT_FV2, NO, nullptr, BY_HAND_AND_RECEIPT},
    {"ReceiptQuestionAnsweredYes", RECEIPT_FORM, B_BY_HAND, NONE_DUE, C_RECEIPT_FV2, YES, nullptr,
     BY_HAND_AND_RECEIPT, &TWICE_AND_RECEIPT},
    {"ByHandQuestion", BY_HAND_FORM, B_RECEIPT, NONE_DUE, C_BY_HAND_FV2, NO, nullptr, BY_HAND_AND_RECEIPT},
    {"ByHandQuestionAnsweredYes", BY_HAND_FORM, B_RECEIPT, NONE_DUE, C_RECEIPT_FV2, YES, nullptr, TWO_RECEIPTS,
     &TWICE_AND_RECEIPT},
    {"ReceiptDeletedBox", RECEIPT_FORM, B_DELETE, DELETED, C_RECEIPT_FV2, PASS, nullptr, FV2_IN_CASH},
    {"ByHandDeletedBox", BY_HAND_FORM, B_DELETE, DELETED, C_BY_HAND_FV2, PASS, nullptr, FV2_BY_HAND},
    {"CashBookDeletedBox", CASH_BOOK_FORM, B_DELETE, DELETED, C_DELETE_FV2, PASS, nullptr, GONE},
    // C pays FV/1 a further 30.00 while A's question of the 33.90 left
    // stands: A's yes asks again of the 3.90 left then; Esc there, or yes.
    {"ReceiptConfirmedThenAskedAgain", RECEIPT_FORM, B_RECEIPT_30, REST_DUE, C_RECEIPT_30_FV1, "t{VIEW}{ESC}", "3.90",
     TWO_PARTS},
    {"ReceiptConfirmedTwice", RECEIPT_FORM, B_RECEIPT_30, REST_DUE, C_RECEIPT_30_FV1, "t{VIEW}t", "3.90", TWO_PARTS,
     &TWO_PARTS_AND_WHOLE},
};

void PrintTo(const HeldBox& h, std::ostream* out) { *out << h.name; }

class HeldBoxRoadTest : public WorkstationsRoadTest, public ::testing::WithParamInterface<HeldBox> {
 protected:
  // FV/1 and FV/2, of 63.90 each by transfer, unpaid.
  void MakeFirmWithTwoInvoices() {
    MakeFirmWithSales();
    RunToEnd(std::string(LOGO) + INTO_SALES + InvoiceKeys() + LEAVE);
    RunToEnd(std::string(LOGO) + INTO_SALES + InvoiceKeys("100325", "Drugi Nabywca") + LEAVE);
  }
};

TEST_P(HeldBoxRoadTest, AnotherWorkstationWritesWhileTheBoxStandsAndTheAnswerIsWeighedAgain) {
  const HeldBox& row = GetParam();
  MakeFirmWithTwoInvoices();
  if (HasFatalFailure()) return;
  ASSERT_EQ(Paid(), UNPAID_TWO);
  std::remove((home + "ER.Log").c_str());

  Outcome b{}, c{};
  std::string byB, cAtSave, byC;
  const Stopped a = RunStopping(std::string(LOGO) + row.a.open + "{VIEW}" + row.a.save + "{VIEW}" + row.answer +
                                    "{VIEW}{ESC}{VIEW}" + TO_MENU_BAR + "z",
                                [&](int stop) {
                                  if (stop == 0) {
                                    b = RunB(std::string(LOGO) + row.b + TO_MENU_BAR + "z");
                                    byB = Paid();
                                  } else if (stop == 1) {
                                    c = RunC(row.c, &cAtSave);
                                    byC = Paid();
                                  }
                                });
  ASSERT_EQ(a.views.size(), row.dueAgain ? 5u : 4u);
  EXPECT_EQ(b.exit, 0) << ReadFile(dir + "b-out.txt") << Text(b.screen);
  EXPECT_EQ(a.exit, 0) << (a.exit == -1 ? "A never ended (killed)\n" : "") << ReadFile(dir + "out.txt");
  EXPECT_TRUE(Shows(a.views[0], row.a.shown)) << row.a.shown << "\n" << Text(a.views[0]);

  const std::string number = row.a.document;
  const auto question = [&](const char* due) {
    return std::vector<std::string>{
        "Kwota wpłacana " + std::string(row.a.amount) + " przekracza kwotę należną " + due + ".", "Czy zapisać wpłatę?"};
  };
  const std::vector<std::string> box =
      row.due ? question(row.due)
              : std::vector<std::string>{"Zapłata dokumentu " + number + " nie została zapisana.",
                                         "Dokument został usunięty na innym stanowisku."};
  for (const std::string& text : box) EXPECT_TRUE(Shows(a.views[1], text)) << text << "\n" << Text(a.views[1]);
  // C never waited: at its first key wait after its save no notice stood,
  // and its work was written while A's box still stood.
  EXPECT_EQ(c.exit, 0) << ReadFile(dir + "c-out.txt") << Text(c.screen);
  for (const std::string& screen : {cAtSave, c.screen})
    for (const char* waiting : WAITING_SIGNS)
      EXPECT_FALSE(Shows(screen, waiting)) << waiting << "\n" << Text(screen);
  EXPECT_EQ(byC, row.byC) << "C's work beside B's";
  // A's yes weighed again: C's payment meanwhile is asked about anew.
  if (row.dueAgain) {
    for (const std::string& text : question(row.dueAgain))
      EXPECT_TRUE(Shows(a.views[2], text)) << text << "\n" << Text(a.views[2]);
  }
  EXPECT_EQ(Paid(), row.afterA ? *row.afterA : row.byC);
  EXPECT_EQ(EngineErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, HeldBoxRoadTest, ::testing::ValuesIn(HELD_BOXES),
                         [](const ::testing::TestParamInfo<HeldBox>& info) { return std::string(info.param.name); });

}  // namespace
