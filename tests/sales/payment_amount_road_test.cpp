// What FV/1 of 63.90 is paid on the real program when it is paid in more
// than one way: Ctrl+P and the KP of " Drukuj " in either order, then the
// KP's entry changed and deleted in the cash book; a payment beyond what
// is still due asked about first; and a correction, whose money goes back
// by a KW: its KP refused, told why, and the KW's source list offering it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tables/masterdata_tables.h"
#include "tests/sales/payment_road.h"

namespace {

// Ctrl+P of `amount` typed over the amount offered.
std::string ByHand(const std::string& amount) { return "{CTRL+P}" + amount + "{F2}"; }
// The KP of `amount` typed over the amount offered; its voucher's print dialog left.
std::string Receipt(const std::string& amount) { return std::string(RECEIPT) + amount + "{ENTER}{ESC}"; }

// A step on FV/1 from START, and what FV/1 is paid after it.
struct Step {
  std::string keys;
  std::string paid;
};
struct Order {
  const char* name;
  std::vector<Step> steps;
};

const std::string IN_REGISTER = std::string(LOGO) + INTO_SALES;
const std::string IN_CASH_BOOK = std::string(LOGO) + INTO_CASH;
const Order ORDERS[] = {
    {"Ctrl+P, then the KP of what is still due",
     {{IN_REGISTER + ByHand("30."), "naglowek: [30.00 N]\nrozliczenie: [30.00 N]\nkasa:\n"},
      {IN_REGISTER + RECEIPT + "{ENTER}{ESC}", "naglowek: [63.90 T]\nrozliczenie: [63.90 R]\nkasa: [33.90]\n"}}},
    {"the KP, then Ctrl+P of what is still due",
     {{IN_REGISTER + Receipt("33.9"), "naglowek: [33.90 N]\nrozliczenie: [33.90 N]\nkasa: [33.90]\n"},
      {IN_REGISTER + "{CTRL+P}{F2}", "naglowek: [63.90 T]\nrozliczenie: [63.90 R]\nkasa: [33.90]\n"}}},
};
// After either: the KP's entry lowered to 20.00 in the cash book
// (" Modyfikuj " past its date and number), then deleted (" Usuń ").
const Step CHANGED = {IN_CASH_BOOK + "m{ENTER}{ENTER}20{F2}",
                      "naglowek: [50.00 N]\nrozliczenie: [50.00 N]\nkasa: [20.00]\n"};
const Step DELETED = {IN_CASH_BOOK + "ut", "naglowek: [30.00 N]\nrozliczenie: [30.00 N]\nkasa:\n"};
// " Wpłata " past its date and number, F4 in the source: FV/1's settlement
// picked, the cursor on the amount it offers.
const std::string CASH_BOOK_PAYMENT = "w{ENTER}{ENTER}{F4}1{ENTER}";

// The paid amount counts every payment, whichever way it came: the cash
// entry's change or deletion moves it by what the entry moved, and the 30.00
// entered by hand stays counted.
TEST_F(PaymentRoadTest, EveryWayOfPayingCountsInThePaidAmount) {
  MakeFirmWithFV1();
  if (HasFatalFailure()) return;
  for (const Order& order : ORDERS) {
    SCOPED_TRACE(order.name);
    PutFirmBack();
    std::vector<Step> steps = order.steps;
    steps.push_back(CHANGED);
    steps.push_back(DELETED);
    for (const Step& step : steps) {
      SCOPED_TRACE(step.keys);
      RunToEnd(step.keys + LEAVE);
      EXPECT_EQ(Paid(), step.paid);
    }
  }
}

// A payment beyond what is still due: the box names both amounts; Esc
// writes nothing, T writes it as typed.
TEST_F(PaymentRoadTest, APaymentBeyondWhatIsStillDueIsAskedFirst) {
  MakeFirmWithFV1();
  if (HasFatalFailure()) return;
  struct Case {
    const char* name;
    bool paidAtSale;   // FV/1 paid in cash at the sale, its settlement settled, no cash entry
    std::string keys;  // from the register, or from START when they begin there
    const char* asked;
    const char* answer;
    std::string after;
  } const cases[] = {
      {"the KP of a document paid at the sale", true, RECEIPT + std::string("63.9{ENTER}"),
       "Kwota wpłacana 63.90 przekracza kwotę należną 0.00.", "{ESC}",
       "naglowek: [63.90 T]\nrozliczenie: [63.90 R]\nkasa:\n"},
      {"the KP beyond the amount due, written", false, RECEIPT + std::string("70{ENTER}"),
       "Kwota wpłacana 70.00 przekracza kwotę należną 63.90.", "t{ESC}",
       "naglowek: [70.00 T]\nrozliczenie: [70.00 R]\nkasa: [70.00]\n"},
      {"Ctrl+P beyond the amount due", false, "{CTRL+P}70.{F2}", "Kwota wpłacana 70.00 przekracza kwotę należną 63.90.",
       "{ESC}", UNPAID},
      {"Ctrl+P beyond the amount due, written", false, "{CTRL+P}70.{F2}",
       "Kwota wpłacana 70.00 przekracza kwotę należną 63.90.", "t",
       "naglowek: [70.00 T]\nrozliczenie: [70.00 R]\nkasa:\n"},
      // The cash book's " Wpłata ", FV/1's settlement picked, 70 typed over
      // the 63.90 it offers.
      {"the cash book's payment beyond the amount due", false, IN_CASH_BOOK + CASH_BOOK_PAYMENT + "70{F2}",
       "Kwota wpłacana 70.00 przekracza kwotę należną 63.90.", "{ESC}{ESC}", UNPAID},
      {"the cash book's payment beyond the amount due, written", false, IN_CASH_BOOK + CASH_BOOK_PAYMENT + "70{F2}",
       "Kwota wpłacana 70.00 przekracza kwotę należną 63.90.", "t{ESC}",
       "naglowek: [70.00 T]\nrozliczenie: [70.00 R]\nkasa: [70.00]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutFirmBack();
    if (c.paidAtSale) {
      OpenFirmHeaders();
      if (HasFatalFailure()) return;
      ASSERT_EQ(OpenZ5ROZL(0), 0);
      ChangeRecord(Z5SPRZ.table, 1, {{"PLA", "GOTÓWKA"}, {"KZA", "63.90"}, {"ZAP", "T"}});
      ChangeRecord(Z5ROZL.table, 1, {{"ZAP", "63.90"}, {"ROL", "R"}});
      d4close_all(&env->engine);
    }
    const bool fromStart = c.keys.rfind(LOGO, 0) == 0;
    std::vector<std::string> views = RunViewing((fromStart ? "" : IN_REGISTER) + c.keys + "{VIEW}" + c.answer + LEAVE);
    for (const char* text : {c.asked, "Czy zapisać wpłatę?"})
      EXPECT_TRUE(Shows(views[0], text)) << text << "\n" << views[0];
    EXPECT_EQ(Paid(), c.after);
  }
}

// FV/1 of DONICA30 x 2 to a buyer typed by hand, saved.
const std::string ISSUE_FV1 = std::string("d{ENTER}{ENTER}{F2}100325{ENTER}100325{ENTER}") +
                              "{ENTER}{ENTER}{ENTER}{ENTER}Odbiorca Testowy{F4}DONICA30{ENTER}{ENTER}" +
                              "2{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{F2}t{ESC}{ESC}{ESC}{F2}t{ESC}";
// " Koryguj " of it, its header saved as offered, its line's quantity
// after the correction 1, saved.
const std::string CORRECT_FV1 = "mk{F2}{F2}tm{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}1{ENTER}{F2}t";

// FK/1, a correction of FV/1's DONICA30 from 2 pieces to 1, is 55.35 to pay
// back: its KP says why it writes nothing; the cash book's " Wypłata " lists
// it among the settlements of the sales register, and the KW of it settles
// it.
TEST_F(PaymentRoadTest, ACorrectionIsPaidBackByAPayOutNotAReceipt) {
  MakeFirmWithDonica();
  if (HasFatalFailure()) return;
  d4close_all(&env->engine);
  RunToEnd(IN_REGISTER + ISSUE_FV1 + CORRECT_FV1 + LEAVE + "{ESC}{ESC}");
  const std::string unpaid = "naglowek: [0.00 N] [N]\nrozliczenie: [0.00 N] [0.00 N]\nkasa:\n";
  ASSERT_EQ(Paid(), unpaid);
  // The KP of FK/1 (the register's last row) offers what it owes back.
  std::vector<std::string> views = RunViewing(IN_REGISTER + "{END}" + RECEIPT + "{VIEW}{ENTER}{VIEW}{ENTER}" + LEAVE);
  EXPECT_TRUE(Shows(views[0], "kwota należna.....      -55.35")) << views[0];
  EXPECT_TRUE(Shows(views[1], "Kwota musi być dodatnia.")) << views[1];
  EXPECT_EQ(Paid(), unpaid);
  // " Wypłata ", past its date and number, F4 in the source: the first
  // register's settlements to pay out list FK/1 alone; taken, its amount
  // is proposed and F2 saves it.
  views = RunViewing(IN_CASH_BOOK + "{RIGHT}{ENTER}{ENTER}{ENTER}{F4}1{VIEW}{ENTER}{VIEW}{F2}{ESC}" + LEAVE);
  EXPECT_TRUE(Shows(views[0], "FK/1")) << views[0];
  EXPECT_FALSE(Shows(views[0], "FV/1")) << views[0];
  EXPECT_TRUE(Shows(views[1], "kwota..............      -55.35")) << views[1];
  EXPECT_EQ(Paid(), "naglowek: [0.00 N] [-55.35 T]\nrozliczenie: [0.00 N] [-55.35 R]\nkasa: [-55.35]\n");
}

#ifdef ZELSAL_TEST_FAULTS
// FK/1, a correction of FV/1 as above, whose stamp the disk refuses: the
// correction is taken back whole, its stamp left in the buffer not written
// by the take-back, and the operator is told so after the disk's box; FV/1
// stands alone.
TEST_F(PaymentRoadTest, ACorrectionWhoseStampIsRefusedIsToldTakenBack) {
  MakeFirmWithDonica();
  if (HasFatalFailure()) return;
  d4close_all(&env->engine);
  RunToEnd(IN_REGISTER + ISSUE_FV1 + LEAVE + "{ESC}{ESC}");
  KeepFirm();
  // The lines left after the correction's line.
  const std::string correct = IN_REGISTER + CORRECT_FV1 + "{ESC}";
  const std::vector<Write> writes = WatchedWrites(std::string(WATCH_SIGN) + correct + LEAVE + "{ESC}{ESC}");
  // After its settlement entry the header is stamped, with the totals its
  // lines left, in one write.
  auto header = [](const Write& w) { return w.file == "Z5SPRZ25.DBF"; };
  auto settlement = std::find_if(writes.rbegin(), writes.rend(), [](const Write& w) { return w.file == "Z5ROZL.DBF"; });
  ASSERT_NE(settlement, writes.rend());
  auto stamp = std::find_if(settlement.base(), writes.end(), header);
  ASSERT_NE(stamp, writes.end());
  PutFirmBack();
  environment = Refusing(*stamp);
  const std::vector<std::string> views = RunViewing(correct + "{VIEW}{ENTER}{VIEW}{ENTER}" + LEAVE + "{ESC}{ESC}");
  environment.clear();
  for (const char* text : {"Brak miejsca na dysku.", "Z5SPRZ25.DBF"})
    EXPECT_TRUE(Shows(views[0], text)) << text << "\n" << views[0];
  EXPECT_TRUE(Shows(views[1], "Korekta nie została zapisana i została wycofana.")) << views[1];
  OpenFirmRegister();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Live(Z5SPRZ.table, "PRE"), std::vector<std::string>{"FV"});
  EXPECT_EQ(Live(Z5SPRE.table, "REK"), std::vector<std::string>{"1"});
  d4close_all(&env->engine);
  EXPECT_EQ(Paid(), "naglowek: [0.00 N]\nrozliczenie: [0.00 N]\nkasa:\n");
}
#endif  // ZELSAL_TEST_FAULTS

}  // namespace
