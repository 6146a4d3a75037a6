// Boxes under a road's locks: kept while a hold stands and shown once the
// last goes, the engine's own (the cause) before the road's, and before any
// box the road shows at once meanwhile, so the operator reads them in the
// order they would have come at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/ui_fixture.h"
#include "ui/held_boxes.h"
#include "ui/message_box.h"

namespace {

std::vector<std::string> shown;

auto Box(const std::string& name) {
  return [name] { shown.push_back(name); };
}

class HeldBoxesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    shown.clear();
  }
};

TEST_F(HeldBoxesTest, CausesComeFirstAndEverythingWaitsForTheLastHold) {
  {
    BoxesHeld outer;
    ShowAfterLocks(Box("road 1"));
    {
      BoxesHeld inner;
      ShowCauseAfterLocks(Box("cause 1"));
      ShowAfterLocks(Box("road 2"));
    }
    EXPECT_TRUE(shown.empty()) << "shown before the last hold went";
    EXPECT_TRUE(BoxesAreHeld());
    ShowCauseAfterLocks(Box("cause 2"));
  }
  EXPECT_FALSE(BoxesAreHeld());
  EXPECT_EQ(shown, (std::vector<std::string>{"cause 1", "cause 2", "road 1", "road 2"}));
  // With no hold, each is shown at once.
  shown.clear();
  ShowCauseAfterLocks(Box("cause"));
  ShowAfterLocks(Box("road"));
  EXPECT_EQ(shown, (std::vector<std::string>{"cause", "road"}));
}

// A box kept may lead to a road that keeps boxes of its own: they are
// shown after it, not lost.
TEST_F(HeldBoxesTest, ABoxShownAtTheEndMayKeepBoxesOfItsOwn) {
  {
    BoxesHeld held;
    ShowAfterLocks([] {
      shown.push_back("road");
      BoxesHeld again;
      ShowCauseAfterLocks(Box("its cause"));
      ShowAfterLocks(Box("its box"));
    });
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"road", "its cause", "its box"}));
}

// A question the road asks at once, under its hold, comes after the
// causes kept before it: the cause is read first, the road's own kept
// boxes still wait for the hold to go.
TEST_F(HeldBoxesTest, ABoxShownAtOnceUnderAHoldShowsTheCausesKeptFirst) {
  {
    BoxesHeld held;
    ShowAfterLocks(Box("road"));
    ShowCauseAfterLocks(Box("cause"));
    Keys("{ENTER}");
    Uwaga("Pytanie drogi");
    shown.push_back("question answered");
    EXPECT_EQ(shown, (std::vector<std::string>{"cause", "question answered"}));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"cause", "question answered", "road"}));
}

}  // namespace
