// FV/1 of 63.90 paid on the real program by each road that pays it: the KP
// of the register's " Drukuj ", Ctrl+P, and " Wpłata " of the cash book
// from START > " Kartoteki " with FV/1's settlement picked. A workstation
// killed at each write of the payment in turn leaves the next opening of
// the register to finish or take back what it began, told: the header, the
// settlement entry and the cash book then agree at nothing paid or at
// 63.90, and the next KP pays what is still due, once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sales/payment_road.h"

namespace {

// A road of the payment: its keys (to the cash book's or the register's
// end, watched from before the key that saves), its writes pinned in order
// from there to the end of its mark, and the writes (counted from 1) that
// bear on a workstation killed there: the header's mark, the last write
// before which the payment is taken back rather than finished, and the
// header's own stamp again.
struct Road {
  const char* name;
  std::string keys;
  std::vector<const char*> writes;
  size_t marked, finished, stamped;
  const std::string& paid;   // what it leaves once finished
};

const Road ROADS[] = {
    // The KP refreshes the settlement entry first; then the header's mark,
    // the cash entry and its count, the header, the settlement, the cash
    // book's index, the header's stamp.
    {"Receipt",
     std::string(LOGO) + INTO_SALES + RECEIPT + WATCH_SIGN + "{ENTER}{ESC}" + LEAVE,
     {"Z5ROZL.DBF",   "Z5ROZL.MRK",   "Z5ROZL.DBF",   "Z5ROZL.MRK",   "Z5SPRZ25.MRK", "Z5SPRZ25.DBF", "Z5SPRZ25.MRK",
      "Z5KASA.MRK",   "Z5KASA.DBF",   "Z5KASA.DBF",   "Z5SPRZ25.DBF", "Z5ROZL.DBF",   "Z5ROZL.MRK",   "Z5KASA.MDX",
      "Z5KASA.MDX",   "Z5KASA.MDX",   "Z5KASA.MDX",   "Z5KASA.MDX",   "Z5KASA.MDX",   "Z5KASA.MDX",   "Z5KASA.MDX",
      "Z5KASA.MDX",   "Z5KASA.MDX",   "Z5KASA.MDX",   "Z5KASA.MDX",   "Z5KASA.MDX",   "Z5KASA.MDX",   "Z5KASA.MDX",
      "Z5KASA.MDX",   "Z5SPRZ25.DBF", "Z5SPRZ25.MRK"},
     6, 10, 30, PAID_IN_CASH},
    // Ctrl+P: the header's mark, the header, the settlement, the stamp.
    {"ByHand",
     std::string(LOGO) + INTO_SALES + "{CTRL+P}" + WATCH_SIGN + "{F2}" + LEAVE,
     {"Z5SPRZ25.MRK", "Z5SPRZ25.DBF", "Z5SPRZ25.MRK", "Z5SPRZ25.DBF", "Z5ROZL.DBF", "Z5ROZL.MRK", "Z5SPRZ25.DBF",
      "Z5SPRZ25.MRK"},
     2, 2, 7, PAID_BY_HAND},
    // The cash book's form: as the KP, without the settlement's refresh.
    {"CashBook",
     std::string(LOGO) + INTO_CASH + "w{ENTER}{ENTER}{F4}1{ENTER}" + WATCH_SIGN + "{F2}{ESC}" + LEAVE,
     {"Z5SPRZ25.MRK", "Z5SPRZ25.DBF", "Z5SPRZ25.MRK", "Z5KASA.MRK", "Z5KASA.DBF", "Z5KASA.DBF", "Z5SPRZ25.DBF",
      "Z5ROZL.DBF",   "Z5ROZL.MRK",   "Z5KASA.MDX",   "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX",
      "Z5KASA.MDX",   "Z5KASA.MDX",   "Z5KASA.MDX",   "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX",
      "Z5KASA.MDX",   "Z5KASA.MDX",   "Z5KASA.MDX",   "Z5KASA.MDX", "Z5SPRZ25.DBF", "Z5SPRZ25.MRK"},
     2, 6, 26, PAID_IN_CASH},
};

// A road and the writes of it to be killed at, from `first` to `last`.
struct KillPoints {
  size_t road, first, last;
};

std::vector<KillPoints> EveryWriteInGroups() {
  constexpr size_t GROUP = 5;
  std::vector<KillPoints> all;
  for (size_t road = 0; road < std::size(ROADS); road++)
    for (size_t first = 1; first <= ROADS[road].writes.size(); first += GROUP)
      all.push_back({road, first, std::min(first + GROUP - 1, ROADS[road].writes.size())});
  return all;
}

class PaymentKillRoadTest : public PaymentRoadTest, public ::testing::WithParamInterface<KillPoints> {};

const char* const FINISHED_BOX[] = {"Zapłata dokumentu FV/1 nie została dokończona:",
                                    "praca stanowiska, na którym ją zapisywano, została przerwana."};

// Killed right after each write in turn: before the header bears the mark
// nothing is paid, untold; from the mark to the header's stamp the next
// opening of the register tells of the payment and leaves it taken back
// (killed before its cash entry's count) or finished; after the stamp it
// stands, untold. The KP then offers what is still due and, paid, FV/1 is
// paid 63.90 once.
TEST_P(PaymentKillRoadTest, AWorkstationKilledAtEachWriteLeavesThePaymentWholeOrUnpaid) {
  const Road& road = ROADS[GetParam().road];
  MakeFirmWithFV1();
  if (HasFatalFailure()) return;
  // The writes as pinned; the figures below are checked whatever they are.
  const std::vector<Write> writes = WatchedWrites(road.keys);
  for (size_t k = 0; k < road.writes.size(); k++)
    EXPECT_EQ(k < writes.size() ? writes[k].file : "(none)", road.writes[k]) << k + 1;
  ASSERT_EQ(Paid(), road.paid);
  for (size_t k = GetParam().first; k <= GetParam().last; k++) {
    SCOPED_TRACE("killed at write " + std::to_string(k) + " of " + road.writes[k - 1]);
    PutFirmBack();
    ASSERT_TRUE(RunKilledAt(road.keys, static_cast<long>(k)));
    const bool told = k >= road.marked && k < road.stamped;
    const bool paid = k >= road.finished;
    // The opening's boxes (an index cut off in its change is rebuilt, told),
    // the register; then the KP, its window seen, and its voucher's print
    // dialog left, or the box refusing nothing to pay.
    std::string opened;
    const std::vector<std::string> views =
        RunViewing(std::string(LOGO) + INTO_SALES + "{VIEW}{HOME}{VIEW}{HOME}{VIEW}{HOME}{VIEW}" + RECEIPT + "{VIEW}" +
                       "{ENTER}" + (paid ? "{VIEW}{ENTER}" : "{ESC}") + LEAVE,
                   [&](int stop) {
                     if (stop == 3) opened = Paid();
                   });
    std::string shown;
    for (size_t v = 0; v < 4; v++) shown += views[v];
    for (const char* text : FINISHED_BOX) EXPECT_EQ(Shows(shown, text), told) << text << "\n" << shown;
    // The notice says whether the payment was finished or taken back.
    const char* end = paid ? "Jego zapłata została teraz dokończona: zapłacono 63.90."
                           : "Jego zapłata została teraz wycofana: zapłacono 0.00.";
    EXPECT_EQ(Shows(shown, end), told) << end << "\n" << shown;
    EXPECT_EQ(opened, paid ? road.paid : UNPAID);
    EXPECT_TRUE(Shows(views[4], paid ? "kwota należna.....        0.00" : "kwota należna.....       63.90")) << views[4];
    if (paid) {
      EXPECT_TRUE(Shows(views[5], "Kwota musi być dodatnia.")) << views[5];
    }
    EXPECT_EQ(Paid(), paid ? road.paid : PAID_IN_CASH);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, PaymentKillRoadTest, ::testing::ValuesIn(EveryWriteInGroups()),
                         [](const ::testing::TestParamInfo<KillPoints>& info) {
                           return std::string(ROADS[info.param.road].name) + "Writes" +
                                  std::to_string(info.param.first) + "To" + std::to_string(info.param.last);
                         });

}  // namespace
