// FV/1 of 63.90 paid on the real program by each road that pays it: the KP
// of the register's " Drukuj ", Ctrl+P, " Wpłata " of the cash book from
// START > " Kartoteki " with FV/1's settlement picked, and the register's
// Alt+F5 (cash entries for the listed documents, without and with the cash
// method of VAT); and the cash book's KW of FK/1, FV/1's correction, and
// its change (of the amount, or of the date alone) and deletion of FV/1's
// KP entry. A workstation killed at each write of the payment in turn
// leaves the next opening of the register to finish or take back what it
// began, told: the header, the settlement entry and the cash book then
// agree at the payment before or at the whole of it, and the next KP pays
// what is still due, once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sales/payment_roads.h"

namespace {

class PaymentKillRoadTest : public PaymentCutRoadTest {};

const char* const KILLED = "praca stanowiska, na którym ją zapisywano, została przerwana.";

// Killed right after each write in turn: before the header bears the mark
// nothing is paid, untold; from the mark to the header's stamp the next
// opening of the register tells of the payment and leaves it taken back
// (killed before its cash entry's count, or its write) or finished, saying
// which and what the document is paid; after the stamp it stands, untold.
// The KP then offers what is still due and, paid, FV/1 is paid 63.90 once.
TEST_P(PaymentKillRoadTest, AWorkstationKilledAtEachWriteLeavesThePaymentWholeOrUnpaid) {
  std::vector<Write> writes;
  Start(&writes);
  if (HasFatalFailure()) return;
  for (size_t k = GetParam().first; k <= GetParam().last; k++) {
    SCOPED_TRACE("killed at write " + std::to_string(k) + " of " + road().writes[k - 1]);
    PutFirmBack();
    ASSERT_TRUE(RunKilledAt(road().Keys(), static_cast<long>(k)));
    const bool told = k >= road().marked && k < road().stamped;
    const bool paid = k >= road().finished;
    // The opening's boxes (an index cut off in its change is rebuilt, told),
    // the register; then the KP, its window seen, and its voucher's print
    // dialog left (under the cash method after the box that FV/1 was dated
    // for VAT by it), or the box refusing nothing to pay.
    std::string opened;
    const char* due = paid ? road().dueAfter : road().dueBefore;
    const bool nothingDue = std::string(due) == DUE_NONE;
    const char* paying = road().cashVat ? "{ENTER}{ESC}" : "{ESC}";
    const std::vector<std::string> views =
        RunViewing(std::string(LOGO) + INTO_SALES + "{VIEW}{HOME}{VIEW}{HOME}{VIEW}{HOME}{VIEW}" + RECEIPT + "{VIEW}" +
                       "{ENTER}" + (nothingDue ? "{VIEW}{ENTER}" : paying) + LEAVE,
                   [&](int stop) {
                     if (stop == 3) opened = Figures();
                   });
    std::string shown;
    for (size_t v = 0; v < 4; v++) shown += views[v];
    for (const std::string& text : {road().Interrupted(), std::string(KILLED)})
      EXPECT_EQ(Shows(shown, text), told) << text << "\n" << shown;
    EXPECT_EQ(Shows(shown, road().Finished()), told && paid) << shown;
    EXPECT_EQ(Shows(shown, road().TakenBack()), told && !paid) << shown;
    EXPECT_EQ(opened, paid ? road().paid : road().unpaid);
    EXPECT_TRUE(Shows(views[4], due)) << views[4];
    if (nothingDue) {
      EXPECT_TRUE(Shows(views[5], "Kwota musi być dodatnia.")) << views[5];
    }
    EXPECT_EQ(Figures(), paid ? road().PaidThenKp() : road().paidInCash);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, PaymentKillRoadTest, ::testing::ValuesIn(EveryPaymentWriteInGroups()),
                         PaymentWritePointsName);

}  // namespace
