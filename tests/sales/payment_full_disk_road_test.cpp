// FV/1 of 63.90 paid, or its payment changed, by each road of
// tests/sales/payment_roads.h on a disk that fills up at each write of the
// payment in turn. The payment is
// refused, told; the register entered again in the same session ends what
// the refusal left marked, told, and its KP offers what is still due; the
// next session finds the cash book, the header and its settlement agreeing
// at the whole payment, once, with nothing more to tell. A KP left marked
// and run again without leaving the register is ended by that KP first.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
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
// Then what the refusal says: that the payment was not saved, or, for
// Alt+F5, none (the count of entries it added says it).
const char* const NOT_SAVED = "Zapłata dokumentu FV/1 nie została zapisana.";
struct FullDiskRoad {
  std::vector<size_t> passed, retryRefused;
  const char* notSaved = NOT_SAVED;
};
const FullDiskRoad FULL_DISK_ROADS[] = {{{4, 31}, {1, 2, 3}},
                                        {{8}, {}},
                                        {{27}, {}},
                                        {{25}, {}, nullptr},
                                        {{31}, {}, nullptr},
                                        {{27}, {}, "Zapłata dokumentu FK/1 nie została zapisana."},
                                        {{9}, {}},
                                        {{14}, {}},
                                        {{26}, {}, "Zapis kasy nie został usunięty."}};
static_assert(std::size(FULL_DISK_ROADS) == std::size(PAYMENT_ROADS));

bool Among(const std::vector<size_t>& writes, size_t k) { return std::find(writes.begin(), writes.end(), k) != writes.end(); }

// The register opened, its boxes passed, and its KP: the KP's window seen,
// its amount as offered taken, the screen after it seen; out to the menu bar.
std::string OpenedAndPaidByKp() {
  return std::string(INTO_SALES) + BoxesSeen() + RECEIPT + "{VIEW}{ENTER}{VIEW}" + TO_MENU_BAR;
}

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
  const bool batch = !fullDisk().notSaved;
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
      EXPECT_EQ(Shows(refusal, fullDisk().notSaved), refused) << refusal;
    EXPECT_EQ(Shows(opening, road().Interrupted()), told) << opening;
    EXPECT_EQ(Shows(opening, road().Finished()), told && stood) << opening;
    EXPECT_EQ(Shows(opening, road().TakenBack()), told && !stood) << opening;
    const char* due = stood ? road().dueAfter : road().dueBefore;
    EXPECT_TRUE(Shows(offer, due)) << offer;
    EXPECT_EQ(Shows(views.back(), NOTHING_TO_PAY), due == DUE_NONE) << views.back();
    const std::string paid = stood ? road().PaidThenKp() : road().paidInCash;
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
    for (const std::string& text :
         {road().Interrupted(), std::string("Brak miejsca na dysku."), std::string(BOX_PROMPT)})
      EXPECT_FALSE(Shows(reopened, text)) << text << "\n" << reopened;
    EXPECT_TRUE(Shows(next[BOX_VIEWS], unpaid ? road().dueBefore : DUE_NONE)) << next[BOX_VIEWS];
    EXPECT_EQ(Shows(next.back(), NOTHING_TO_PAY), !unpaid) << next.back();
    EXPECT_EQ(Figures(), paid);
  }
}

// The KP refused by a disk full from the header's write on: the header
// refused and the take-back of the counted cash entry refused too, so the
// payment stays marked. The operator stays in the register and pays FV/1
// again by a road of its own: while the disk is still full the ending of
// the payment left is refused and told, and nothing is offered; the road
// once more ends it first (finished: its cash entry was counted), told, and
// then offers nothing more to pay. FV/1 is paid 63.90 once in the cash
// book, its header and its settlement.
const char* const FULL = "Brak miejsca na dysku.";
const char* const ENDING_REFUSED[] = {"Poprzednia zapłata dokumentu FV/1 nie została dokończona.",
                                      "Zapłać go ponownie, gdy przyczyna błędu zostanie usunięta."};
const char* const INDEX_REBUILT[] = {"Indeks bazy Z5KASA.DBF nie zgadzał się z jej rekordami",
                                     "po przerwanej zmianie i został odbudowany."};
const char* const NONE_ADDED = "Dopisano dokumentów kasowych: 0";

// The road that pays again: the keys from the print menu the refusal left
// open to where it starts, and from there to the ending's two boxes, each
// seen and passed; once refused, the keys that take it back to where it
// starts; once ended, those that show and leave what it offers, and those
// screens' texts.
struct RetryRoad {
  const char* name;
  std::string to, pay, afterRefused, offered;
  std::vector<std::vector<const char*>> offers;
  bool offerWindow;   // the first of the offers is the road's window
  static constexpr size_t road = 0;     // the KP of PAYMENT_ROADS
  static constexpr size_t header = 11;  // its header's write, the first after the cash entry was counted
};
void PrintTo(const RetryRoad& r, std::ostream* os) { *os << r.name; }

const std::string BOXES_PASSED = "{VIEW}{HOME}{VIEW}{HOME}";
const RetryRoad RETRY_ROADS[] = {
    {"Receipt", "", "k" + BOXES_PASSED, "", "{ENTER}{VIEW}{ENTER}{VIEW}", {{DUE_NONE}, {NOTHING_TO_PAY}}, true},
    // Ctrl+P's window offers what is due and to pay, nothing; Esc leaves it.
    {"ByHand", "{ESC}", "{CTRL+P}" + BOXES_PASSED, "", "{VIEW}{ESC}",
     {{"kwota należna.        0.00", "kwota wpłacana        0.00"}}, true},
    // Every listed document (the paid flag not asked about): FV/1 left out,
    // its count box seen.
    {"BatchCash", "{ESC}", "{ALT+F5}t{ESC}" + BOXES_PASSED, "{VIEW}{ENTER}", "{VIEW}{ENTER}", {{NONE_ADDED}}, false},
};

class PaymentRetryInRegisterTest : public PaymentRoadOf<RetryRoad> {};

TEST_P(PaymentRetryInRegisterTest, APaymentLeftMarkedIsEndedByTheNextPaymentOfTheSameRegister) {
  const RetryRoad& retry = GetParam();
  std::vector<Write> writes;
  Start(&writes);
  if (HasFatalFailure()) return;
  ASSERT_EQ(road().writes[retry.header - 1], std::string("Z5SPRZ25.DBF"));
  ASSERT_GT(retry.header, road().finished);
  PutFirmBack();
  environment = FullFrom(writes[retry.header - 1], FULL_DISK_REFUSALS);
  // The refusal's four boxes, each seen and passed; the road: its ending
  // refused, two boxes; the road once more: two boxes, then what it offers.
  const std::vector<std::string> views =
      RunViewing(std::string(LOGO) + road().pay + road().save + BOXES_PASSED + BOXES_PASSED + retry.to +
                 retry.pay + retry.afterRefused + retry.pay + retry.offered + TO_MENU_BAR);
  environment.clear();
  const std::string interrupted = road().Interrupted(), finished = road().Finished();
  // The take-back's own warning comes once the road has let its locks go.
  std::vector<std::vector<const char*>> boxes = {{FULL, "Z5SPRZ25.DBF"},
                                                 {FULL, "Z5KASA.MDX"},
                                                 {"Nie cofnięto zapisu kasy *KP 1 10-03-2025 dokumentu FV/1."},
                                                 {NOT_SAVED},
                                                 {FULL, "Z5KASA.MDX"},
                                                 {std::begin(ENDING_REFUSED), std::end(ENDING_REFUSED)}};
  if (!retry.afterRefused.empty()) boxes.push_back({NONE_ADDED});
  boxes.push_back({std::begin(INDEX_REBUILT), std::end(INDEX_REBUILT)});
  boxes.push_back({interrupted.c_str(), "na stanowisku, na którym ją zapisywano, nie udało się jej wycofać.",
                   finished.c_str()});
  const size_t window = retry.offerWindow ? boxes.size() : views.size();
  boxes.insert(boxes.end(), retry.offers.begin(), retry.offers.end());
  ASSERT_EQ(views.size(), boxes.size());
  for (size_t v = 0; v < boxes.size(); v++)
    for (const char* text : boxes[v]) EXPECT_TRUE(Shows(views[v], text)) << v << ": " << text << "\n" << views[v];
  for (size_t v = 0; v < views.size(); v++)
    EXPECT_EQ(Shows(views[v], BOX_PROMPT), v != window) << v << "\n" << views[v];
  EXPECT_EQ(Figures(), PAID_IN_CASH);
}

INSTANTIATE_TEST_SUITE_P(KpLeftFromItsHeader, PaymentRetryInRegisterTest, ::testing::ValuesIn(RETRY_ROADS),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(EveryWrite, PaymentFullDiskRoadTest, ::testing::ValuesIn(EveryPaymentWriteInGroups()),
                         PaymentWritePointsName);
#endif  // ZELSAL_TEST_FAULTS

}  // namespace
