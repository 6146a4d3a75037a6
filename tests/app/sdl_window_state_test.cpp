// The window backend itself, in the test's process, on a virtual X screen
// under openbox: the program's own maximise and restore are never reported
// as the operator's (a report refuses them inside a module), also when the
// window manager answers them late, and the operator's maximise or restore
// after them always is; a window closed right after its wait leaves the
// process running. The operator's acts are asked of the window manager as
// a pager asks them. Skipped where Xvfb, xdotool, xprop or openbox is
// missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/virtual_screen.h"
#include "tests/app/x_screen.h"
#include "tests/support/test_support.h"
#include "ui/display.h"

namespace {

class SdlWindowStateUnderWmTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    for (const char* tool : {"Xvfb", "xdotool", "xprop", "openbox"})
      if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed";
    ASSERT_TRUE(screen.Start(800, 600)) << screen.failure;
    ASSERT_TRUE(screen.StartWindowManager(dir)) << screen.failure;
    const char* display = std::getenv("DISPLAY");
    previousDisplay = display ? display : "";
    setenv("DISPLAY", screen.Display().c_str(), 1);
    ASSERT_TRUE(OpenAndShow()) << "the window is not shown";
  }
  void TearDown() override {
    if (screen.WindowManager() > 0) kill(screen.WindowManager(), SIGCONT);
    if (opened) window->close();
    if (previousDisplay.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", previousDisplay.c_str(), 1);
    screen.Stop();
    TempDirTest::TearDown();
  }
  // Opens the window and shows it; false when it is not shown within 10 seconds.
  bool OpenAndShow() {
    opened = window->open(640, 480) == 0;
    if (!opened) return false;
    window->show();
    // Its events taken meanwhile: the map is asked again from them.
    return TakeEventsUntil([&] {
      id = X("xdotool search --onlyvisible --pid " + std::to_string(getpid()));
      id = id.substr(0, id.find('\n'));
      return !id.empty();
    });
  }
  std::string X(const std::string& command) {
    return Output("DISPLAY=" + screen.Display() + " " + command + " 2>/dev/null");
  }
  // Whether the window manager has the window maximised.
  bool ManagerMaximised() {
    std::string state = X("xprop -id " + id + " _NET_WM_STATE");
    return state.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
           state.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
  }
  // Whether the window manager has the window so within a minute (a loaded
  // machine delays it by seconds); the window's events are left untaken.
  bool ManagerHas(bool maximised) {
    for (int i = 0; i < 3000; i++) {
      if (ManagerMaximised() == maximised) return true;
      usleep(20000);
    }
    return false;
  }
  // Takes the window's events, keeping the states it reports as the
  // operator's, until `done` or a minute has passed; `done`'s last answer.
  bool TakeEventsUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      DisplayEvent event{};
      while (window->poll(&event)) {
        if (event.kind == DE_MAXIMISE) reported.push_back(event.width);
        if (event.kind == DE_KEY_DOWN) keys++;
        if (event.kind == DE_RESIZE) resized = true;
      }
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      window->wait(-1, window->nowMs() + 50, 0);
    }
  }
  // Takes the window's events up to a key typed now: everything the window
  // manager did before comes before it (X gives a window's events in order).
  bool TakeEventsSoFar() {
    const int typed = keys + 1;
    X("xdotool key --window " + id + " x");
    return TakeEventsUntil([&] { return keys == typed; });
  }

  XScreen screen;
  DisplayBackend* window = DisplaySdl();
  bool opened = false;
  std::string previousDisplay, id;
  std::vector<int> reported;   // the states reported as the operator's (1 maximised)
  int keys = 0;
  bool resized = false;   // a new size has been reported
};

// Each step is the program's or the operator's; the window manager has done
// it, and the window has taken its events, before the next. The states
// reported up to and with an operator's step are that step's alone.
TEST_F(SdlWindowStateUnderWmTest, OnlyTheOperatorsMaximiseAndRestoreAreReported) {
  struct Step {
    bool operatorsAct;
    bool maximised;
  } steps[] = {
      {false, true},  {true, false},                  // restored after the program's own maximise
      {true, true},                                   // and maximised again
      {false, false}, {true, true},                   // maximised after the program's own restore
      {false, false}, {false, true}, {true, false},   // restored after the program's restore and maximise
  };
  // The steps end restored, as they begin: rounds of them meet the
  // manager's answers at other moments.
  for (int round = 1; round <= 3; round++) {
    int number = 0;
    for (const Step& step : steps) {
      SCOPED_TRACE("round " + std::to_string(round) + ", step " + std::to_string(++number) +
                   (step.operatorsAct ? ", the operator's " : ", the program's ") +
                   (step.maximised ? "maximise" : "restore"));
      if (step.operatorsAct) {
        ASSERT_TRUE(screen.AskMaximised(std::stoul(id), step.maximised));
      } else {
        window->setMaximised(step.maximised ? 1 : 0);
      }
      ASSERT_TRUE(TakeEventsUntil([&] {
        return ManagerMaximised() == step.maximised && (!step.operatorsAct || !reported.empty());
      })) << "the window manager's state or its report did not come; reported " << ::testing::PrintToString(reported);
      if (step.operatorsAct) {
        EXPECT_EQ(reported, std::vector<int>{step.maximised ? 1 : 0});
        reported.clear();
      } else {
        ASSERT_TRUE(TakeEventsSoFar()) << "the key typed does not come";
      }
    }
  }
  EXPECT_TRUE(reported.empty()) << "the program's own last change was reported";
}

// The program restores the maximised window and maximises it again while the
// window manager is stopped (a manager slow to answer): after its restore
// (the window has not taken the restore yet when it asks again), or before
// it (both asks wait for the manager). The window reads the manager's state
// while the second ask is still to be done, and nothing is reported; the
// operator's restore after it is.
TEST_F(SdlWindowStateUnderWmTest, AnAskTheWindowManagerAnswersLateIsNotTheOperators) {
  for (bool stoppedBeforeTheRestore : {false, true}) {
    SCOPED_TRACE(stoppedBeforeTheRestore ? "stopped before the restore" : "stopped after the restore");
    window->setMaximised(1);
    ASSERT_TRUE(TakeEventsUntil([&] { return ManagerMaximised(); })) << "the program's maximise is not done";
    ASSERT_TRUE(TakeEventsSoFar()) << "the key typed does not come";
    if (stoppedBeforeTheRestore) kill(screen.WindowManager(), SIGSTOP);
    window->setMaximised(0);
    if (!stoppedBeforeTheRestore) {
      ASSERT_TRUE(ManagerHas(false)) << "the program's restore is not done";
      kill(screen.WindowManager(), SIGSTOP);
    }
    window->setMaximised(1);
    ASSERT_TRUE(TakeEventsSoFar()) << "the key typed does not come";
    kill(screen.WindowManager(), SIGCONT);
    ASSERT_TRUE(TakeEventsUntil([&] { return ManagerMaximised(); })) << "the program's maximise is not done";
    ASSERT_TRUE(TakeEventsSoFar()) << "the key typed does not come";
    EXPECT_TRUE(reported.empty()) << "the program's own change reported: " << ::testing::PrintToString(reported);

    ASSERT_TRUE(screen.AskMaximised(std::stoul(id), false));
    ASSERT_TRUE(TakeEventsUntil([&] { return !reported.empty(); })) << "the operator's restore is not reported";
    EXPECT_EQ(reported, std::vector<int>{0});
    reported.clear();
  }
}


// The window closed as soon as its wait has taken the window manager's
// answer (SDL wakes its wait by sending the window an event of its own,
// which the server may take only after the window has gone): the process
// goes on, round after round.
TEST_F(SdlWindowStateUnderWmTest, AWindowClosedRightAfterItsWaitLeavesTheProgramRunning) {
  for (int round = 0; round < 20; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    window->setMaximised(1);
    ASSERT_TRUE(TakeEventsUntil([&] { return resized; })) << "the window is not maximised";
    window->close();
    resized = false;
    ASSERT_TRUE(OpenAndShow()) << "the window is not shown again";
  }
}

}  // namespace
