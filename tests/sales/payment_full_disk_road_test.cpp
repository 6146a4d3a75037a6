// FV/1 of 63.90 paid by each road of tests/sales/payment_roads.h on a disk
// that fills up at each write of the payment in turn. The payment is
// refused, told; the register entered again in the same session ends what
// the refusal left marked, told, and its KP offers what is still due; the
// next session finds the cash book, the header and its settlement agreeing
// at the whole payment, once, with nothing more to tell.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "tests/sales/payment_roads.h"

namespace {

#ifdef ZELSAL_TEST_FAULTS
// Per road of PAYMENT_ROADS: the writes from which the full disk still
// lets the payment through whole (the header's stamp, the last, refused
// only as told; for the KP a lock write of the settlement's refresh), and
// those from which the refusals may last into the retry of the same
// session (the KP's refresh refused at once leaves most of them to the
// reopened register and its KP, as many as the opening's own writes left).
struct FullDiskRoad {
  std::vector<size_t> passed, retryRefused;
};
const FullDiskRoad FULL_DISK_ROADS[] = {{{4, 31}, {1, 2, 3}}, {{8}, {}}, {{27}, {}}, {{25}, {}}, {{31}, {}}};
static_assert(std::size(FULL_DISK_ROADS) == std::size(PAYMENT_ROADS));

bool Among(const std::vector<size_t>& writes, size_t k) { return std::find(writes.begin(), writes.end(), k) != writes.end(); }

// The register opened, its boxes passed, and its KP: the KP's window seen,
// its amount as offered taken, the screen after it seen; out to the menu bar.
std::string OpenedAndPaidByKp() {
  return std::string(INTO_SALES) + BoxesSeen() + RECEIPT + "{VIEW}{ENTER}{VIEW}" + TO_MENU_BAR;
}

const char* const NOT_SAVED = "Zapłata dokumentu FV/1 nie została zapisana.";
const char* const BOX_PROMPT = "Naciśnij dowolny klawisz...";
const char* const REGISTER_TITLE = "Dokumenty sprzedaży 2025";
const char* const NOTHING_TO_PAY = "Kwota musi być dodatnia.";

class PaymentFullDiskRoadTest : public PaymentCutRoadTest {
 protected:
  const FullDiskRoad& fullDisk() const { return FULL_DISK_ROADS[GetParam().road]; }
};

// The disk full from each write of the payment on: refused, told (Alt+F5
// by the count of entries it added), unless the refusals fall after the
// payment stood. Entering the register again in the same session tells
// of a payment left marked (the mark written, not yet the header's stamp)
// and finishes it (its cash entry counted) or takes it back; the KP then
// offers what is still due, never more than the 63.90 of FV/1, and pays it.
// The next session tells nothing, offers nothing and pays nothing more.
TEST_P(PaymentFullDiskRoadTest, APaymentRefusedFromEachWriteOnIsEndedAndPaidOnce) {
  std::vector<Write> writes;
  Start(&writes);
  if (HasFatalFailure()) return;
  ASSERT_GE(writes.size(), road().writes.size());
  const bool batch = &road().paid != &PAID_IN_CASH && &road().paid != &PAID_BY_HAND;
  for (size_t k = GetParam().first; k <= GetParam().last; k++) {
    SCOPED_TRACE("the disk full from write " + std::to_string(k) + " of " + road().writes[k - 1]);
    PutFirmBack();
    const bool refused = !Among(fullDisk().passed, k);
    const bool told = k > road().marked && k <= road().stamped;
    const bool stood = !refused || k > road().finished;
    const bool retryRefused = Among(fullDisk().retryRefused, k);
    environment = FullFrom(writes[k - 1], FULL_DISK_REFUSALS);
    const std::vector<std::string> views =
        RunViewing(std::string(LOGO) + road().pay + road().save + BoxesSeen() + TO_MENU_BAR + OpenedAndPaidByKp());
    environment.clear();
    ASSERT_EQ(views.size(), 2 * BOX_VIEWS + 2);
    const std::string refusal = Joined(views, 0, BOX_VIEWS), opening = Joined(views, BOX_VIEWS, 2 * BOX_VIEWS);
    const std::string& offer = views[2 * BOX_VIEWS];
    // The boxes all passed: the last screens hold none, the register's open.
    EXPECT_FALSE(Shows(views[BOX_VIEWS - 1], BOX_PROMPT)) << views[BOX_VIEWS - 1];
    EXPECT_FALSE(Shows(views[2 * BOX_VIEWS - 1], BOX_PROMPT)) << views[2 * BOX_VIEWS - 1];
    EXPECT_TRUE(Shows(views[2 * BOX_VIEWS - 1], REGISTER_TITLE)) << views[2 * BOX_VIEWS - 1];
    if (refused) {
      EXPECT_TRUE(Shows(refusal, "Brak miejsca na dysku.")) << refusal;
    }
    if (batch)
      EXPECT_TRUE(Shows(refusal, refused ? "Dopisano dokumentów kasowych: 0" : "Dopisano dokumentów kasowych: 1"))
          << refusal;
    else
      EXPECT_EQ(Shows(refusal, NOT_SAVED), refused) << refusal;
    EXPECT_EQ(Shows(opening, PAYMENT_INTERRUPTED), told) << opening;
    EXPECT_EQ(Shows(opening, PAYMENT_FINISHED), told && stood) << opening;
    EXPECT_EQ(Shows(opening, PAYMENT_TAKEN_BACK), told && !stood) << opening;
    EXPECT_TRUE(Shows(offer, stood ? DUE_NONE : DUE_ALL)) << offer;
    EXPECT_EQ(Shows(views.back(), NOTHING_TO_PAY), stood) << views.back();
    const std::string paid = stood ? road().paid : road().paidInCash;
    // The retry paid, or refused by what is left of the full disk.
    const std::string retried = Figures();
    const bool unpaid = retryRefused && retried == road().unpaid;
    EXPECT_EQ(retried, unpaid ? road().unpaid : paid);
    if (unpaid) {
      EXPECT_TRUE(Shows(views.back(), "Brak miejsca na dysku.")) << views.back();
    }
    // The next session: nothing to tell; the KP offers and pays what the
    // retry could not, and nothing once paid.
    const std::vector<std::string> next = RunViewing(std::string(LOGO) + OpenedAndPaidByKp());
    ASSERT_EQ(next.size(), BOX_VIEWS + 2);
    const std::string reopened = Joined(next, 0, BOX_VIEWS);
    for (const char* text : {PAYMENT_INTERRUPTED, "Brak miejsca na dysku.", BOX_PROMPT})
      EXPECT_FALSE(Shows(reopened, text)) << text << "\n" << reopened;
    EXPECT_TRUE(Shows(next[BOX_VIEWS], unpaid ? DUE_ALL : DUE_NONE)) << next[BOX_VIEWS];
    EXPECT_EQ(Shows(next.back(), NOTHING_TO_PAY), !unpaid) << next.back();
    EXPECT_EQ(Figures(), paid);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, PaymentFullDiskRoadTest, ::testing::ValuesIn(EveryPaymentWriteInGroups()),
                         PaymentWritePointsName);
#endif  // ZELSAL_TEST_FAULTS

}  // namespace
