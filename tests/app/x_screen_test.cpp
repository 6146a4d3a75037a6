// The virtual X server and the window manager the window tests start: two
// servers at once take two displays; a client that leaves does not reset the
// server under the next one; the window manager is up whenever its start
// returns, round after round. Skipped where Xvfb, xdotool or xprop (or
// openbox) is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "tests/app/virtual_screen.h"
#include "tests/app/x_screen.h"
#include "tests/support/test_support.h"

namespace {

class XScreenTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    if (!Installed("Xvfb") || !Installed("xdotool") || !Installed("xprop"))
      GTEST_SKIP() << "Xvfb, xdotool or xprop is not installed";
  }
  static std::string X(const XScreen& screen, const std::string& command) {
    return Output("DISPLAY=" + screen.Display() + " " + command + " 2>/dev/null");
  }
};

// Two tests started at once (or a server another program runs) get a display
// each, with the screen each asked for.
TEST_F(XScreenTest, TwoServersAtOnceTakeTwoDisplays) {
  XScreen first, second;
  ASSERT_TRUE(first.Start(800, 600)) << first.failure;
  ASSERT_TRUE(second.Start(1024, 768)) << second.failure;
  EXPECT_NE(first.Display(), second.Display());
  EXPECT_EQ(X(first, "xdotool getdisplaygeometry"), "800 600\n");
  EXPECT_EQ(X(second, "xdotool getdisplaygeometry"), "1024 768\n");
}

// A client sets a mark on the root window and leaves: a server that reset
// then would have wiped it (or refused the next client while it resets).
TEST_F(XScreenTest, AClientThatLeavesDoesNotResetTheServer) {
  XScreen screen;
  ASSERT_TRUE(screen.Start(800, 600)) << screen.failure;
  X(screen, "xprop -root -f ZELSAL_MARK 8s -set ZELSAL_MARK kept");
  EXPECT_EQ(X(screen, "xprop -root ZELSAL_MARK"), "ZELSAL_MARK(STRING) = \"kept\"\n");
  X(screen, "xdotool getmouselocation");
  EXPECT_EQ(X(screen, "xprop -root ZELSAL_MARK"), "ZELSAL_MARK(STRING) = \"kept\"\n");
}

// Started as the window tests start them, one round after another: once the
// start returns, the window manager runs and has its mark on the root window.
TEST_F(XScreenTest, TheWindowManagerIsUpOnceItsStartReturns) {
  if (!Installed("openbox")) GTEST_SKIP() << "openbox is not installed";
  for (int round = 0; round < 10; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    XScreen screen;
    ASSERT_TRUE(screen.Start(800, 600)) << screen.failure;
    ASSERT_TRUE(screen.StartWindowManager(dir)) << screen.failure;
    EXPECT_NE(X(screen, "xprop -root _NET_SUPPORTING_WM_CHECK").find("window id"), std::string::npos);
    EXPECT_EQ(waitpid(screen.WindowManager(), nullptr, WNOHANG), 0) << "the window manager ended";
  }
}

}  // namespace
