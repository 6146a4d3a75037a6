// Two workstations pay one document: A has a paying form of FV/1 (63.90 by
// transfer, unpaid) open, B pays it whole, or in part, or deletes it, and
// only then A saves. A's save weighs what is due as it stands then: a
// payment beyond it is asked about (Esc writes nothing, yes writes it), a
// deleted document's payment is refused and told. Whatever A answers, the
// cash book, the header and the settlement say the same once: B's payment
// alone, or FV/1 gone with nothing left of it. The same for a KW paying
// back FK/1, a correction of FV/1.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "tests/sales/payment_roads.h"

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

class PaymentWorkstationsRoadTest : public PaymentRoadTest, public ::testing::WithParamInterface<Meeting> {
 protected:
  // B: a second program on the same firm and program directory, run to its
  // end with a screen dump and an output of its own.
  Outcome RunB(const std::string& keys) {
    const std::string dump = dir + "b-screen.txt";
    std::remove(dump.c_str());
    std::string command = "cd '" + firm + "' && ZELSAL_HOME='" + home + "' ZELKIT_DATE='" + date +
                          "' ZELKIT_DISPLAY=headless ZELKIT_KEYS='" + keys + "' ZELKIT_DUMP='" + dump +
                          "' '" ZELSAL_BINARY "' >'" + dir + "b-out.txt' 2>&1";
    int status = RunWithLimit(command, "B to end on the keys " + keys);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dump)};
  }
  // A screen's characters without their colours.
  static std::string Text(const std::string& screen) { return screen.substr(0, screen.find("\n\n")); }
  // The engine errors in the program directory's error log.
  std::string EngineErrors() {
    std::string log = ReadFile(home + "ER.Log"), errors;
    for (size_t at = log.find("ERRCODE"); at != std::string::npos; at = log.find("ERRCODE", at + 1))
      errors += log.substr(at, log.find_first_of("\r\n", at) - at) + "\n";
    return errors;
  }
};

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

}  // namespace
