// FZ/1's and KPiR/1's payments written from the cash book's form on the real
// program (tests/sales/cash_source_road.h): FZ/1's KW changed to pay it
// whole, KPiR/1's KP likewise, FZ/1's KW deleted. A workstation killed at
// each write of the road in turn leaves the cash book's next opening from
// the menu to finish what the entry's mark names, told once (from the
// entry's marked write to the write that clears it); the document, its
// settlement and the cash book then agree at before (killed before the
// mark) or whole, and the road taken again where it stood before makes it
// whole once. The same roads refused by a full disk from each write on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sales/cash_source_road.h"

namespace {

class CashSourceKillRoadTest : public CashSourceCutRoadTest {};

TEST_P(CashSourceKillRoadTest, AWorkstationKilledAtEachWriteLeavesTheDocumentWholeOrAsBefore) {
  std::vector<Write> writes;
  Start(&writes);
  if (HasFatalFailure()) return;
  for (size_t k = GetParam().first; k <= GetParam().last; k++) {
    SCOPED_TRACE("killed at write " + std::to_string(k) + " of " + road().writes[k - 1]);
    ASSERT_TRUE(KilledAt(k));
    // The opening's boxes, each passed by Home (which does nothing in the
    // cash book once they are gone).
    const std::vector<std::string> views =
        RunViewing(std::string(LOGO) + INTO_CASH + "{VIEW}{HOME}{VIEW}{HOME}{VIEW}{HOME}{VIEW}" + LEAVE + "{ESC}");
    std::string shown;
    for (const std::string& view : views) shown += view;
    const std::string left = SourcesPaid();
    const bool marked = k >= road().marked, told = marked && k < road().cleared;
    EXPECT_EQ(left, marked ? road().after : road().before);
    EXPECT_EQ(Count(shown, Notice()[0]), told ? 1u : 0u) << shown;
    if (told) {
      for (const std::string& line : Notice()) EXPECT_TRUE(Shows(shown, line)) << line << "\n" << shown;
    }
    // The next opening has nothing to tell; the road taken again where it
    // stood before.
    const std::vector<std::string> again = RunViewing(std::string(LOGO) + INTO_CASH + "{VIEW}" + LEAVE + "{ESC}");
    EXPECT_FALSE(Shows(again[0], Notice()[0])) << again[0];
    if (left == road().before) RunToEnd(road().Keys(false));
    EXPECT_EQ(SourcesPaid(), road().after);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, CashSourceKillRoadTest, ::testing::ValuesIn(EveryCashSourceWriteInGroups()),
                         CashSourceWritePointsName);

#ifdef ZELSAL_TEST_FAULTS
class CashSourceFullDiskRoadTest : public CashSourceCutRoadTest {};

// The disk full from each write of the road on, its boxes passed (the
// refusal told unless it fell after the change stood): the next session's
// opening of the cash book from the menu finishes what the refusal left
// marked (its take-back refused too), telling it once, with the document
// whole; otherwise the document stands before or whole, untold. The road taken again where it stood before makes it whole once,
// and the opening after it has nothing to tell.
TEST_P(CashSourceFullDiskRoadTest, ARoadRefusedFromEachWriteOnIsWholeOnceAfterTheNextOpening) {
  std::vector<Write> writes;
  Start(&writes);
  if (HasFatalFailure()) return;
  ASSERT_GE(writes.size(), road().writes.size());
  const std::string opening = std::string(LOGO) + INTO_CASH + BoxesSeen() + TO_MENU_BAR;
  for (size_t k = GetParam().first; k <= GetParam().last; k++) {
    SCOPED_TRACE("the disk full from write " + std::to_string(k) + " of " + road().writes[k - 1]);
    PutFirmBack();
    environment = FullFrom(writes[k - 1], FULL_DISK_REFUSALS);
    const std::vector<std::string> refused =
        RunViewing(std::string(LOGO) + INTO_CASH + road().pay + road().save + BoxesSeen() + TO_MENU_BAR);
    environment.clear();
    EXPECT_EQ(Shows(Joined(refused, 0, BOX_VIEWS), "Brak miejsca na dysku."), k < road().passedFrom)
        << Joined(refused, 0, BOX_VIEWS);
    const std::string shown = Joined(RunViewing(opening), 0, BOX_VIEWS);
    // What was written before the refused write stands: the mark with the
    // change, finished; the take-back refused with it.
    const bool marked = k > road().marked, told = marked && k <= road().cleared;
    EXPECT_EQ(SourcesPaid(), marked ? road().after : road().before);
    EXPECT_EQ(Count(shown, Notice()[0]), told ? 1u : 0u) << shown;
    if (told) {
      EXPECT_TRUE(Shows(shown, Notice()[2])) << shown;
    }
    const std::string left = SourcesPaid();
    EXPECT_FALSE(Shows(Joined(RunViewing(opening), 0, BOX_VIEWS), Notice()[0]));
    if (left == road().before) RunToEnd(road().Keys(false));
    EXPECT_EQ(SourcesPaid(), road().after);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, CashSourceFullDiskRoadTest, ::testing::ValuesIn(EveryCashSourceWriteInGroups()),
                         CashSourceWritePointsName);
#endif  // ZELSAL_TEST_FAULTS

}  // namespace
