// The virtual X server and the window manager the window tests start: two
// servers at once take two displays; a client that leaves does not reset the
// server under the next one; the window manager is up whenever its start
// returns, round after round; both end with a test killed midway, and a
// window manager deaf to its signal does not hold the screen's stop; an X
// error or a lost connection fails the test naming it, and the process goes
// on.
// Skipped where Xvfb, xdotool or xprop (or openbox) is missing.
#include <dlfcn.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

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

// A request on a window that is not there: the test fails, naming the
// error, its request and the window, and the process and its connection go on.
TEST_F(XScreenTest, AnXErrorFailsTheTestNamingItAndTheProcessGoesOn) {
  XScreen screen;
  ASSERT_TRUE(screen.Start(800, 600)) << screen.failure;
  void* library = OpenXLibrary();
  ASSERT_NE(library, nullptr);
  void* connection = OpenXDisplay(library, screen.Display());
  ASSERT_NE(connection, nullptr);
  auto map = reinterpret_cast<int (*)(void*, unsigned long)>(dlsym(library, "XMapWindow"));
  auto sync = reinterpret_cast<int (*)(void*, int)>(dlsym(library, "XSync"));
  auto intern = reinterpret_cast<unsigned long (*)(void*, const char*, int)>(dlsym(library, "XInternAtom"));
  auto close = reinterpret_cast<int (*)(void*)>(dlsym(library, "XCloseDisplay"));
  EXPECT_NONFATAL_FAILURE(
      {
        map(connection, 0x1);
        sync(connection, 0);
      },
      "X error BadWindow (invalid Window parameter) of X_MapWindow (request 8.0) on 0x1");
  EXPECT_NE(intern(connection, "ZELSAL_MARK", 0), 0u) << "the connection does not answer after the error";
  close(connection);
  dlclose(library);
}

// The server goes while the test holds a connection to it: the test fails,
// naming the display, the wait on the connection ends at once, and the
// process goes on.
TEST_F(XScreenTest, ALostConnectionFailsTheTestNamingTheServerAndTheProcessGoesOn) {
  XScreen screen;
  ASSERT_TRUE(screen.Start(800, 600)) << screen.failure;
  const std::string display = screen.Display();
  HeldXConnection held;
  ASSERT_TRUE(held.Open(display));
  screen.Stop();
  bool found = true;
  EXPECT_NONFATAL_FAILURE(found = held.WaitForRootProperty("ZELSAL_MARK", 30),
                          "the connection to the X server " + display + " was lost");
  EXPECT_FALSE(found);
  held.Close();
}

// A descriptor of the process `pid` (any, not only a child), -1 without one.
int PidFd(pid_t pid) { return pid > 0 ? static_cast<int>(syscall(SYS_pidfd_open, pid, 0)) : -1; }

// Whether the process of `pidfd` ends within `seconds`.
bool Ends(int pidfd, int seconds) {
  pollfd watch{pidfd, POLLIN, 0};
  return poll(&watch, 1, seconds * 1000) == 1;
}

// A test killed midway (as a crash or a time limit ends it, with no teardown)
// takes its X server and its window manager with it: openbox, started
// through a program, and the test's own, forked.
TEST_F(XScreenTest, ATestKilledMidwayTakesItsServerAndWindowManagerWithIt) {
  for (bool openbox : {true, false}) {
    if (openbox && !Installed("openbox")) continue;
    SCOPED_TRACE(openbox ? "openbox" : "the test's own window manager");
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    const pid_t test = fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
      close(told[0]);
      XScreen screen;
      bool up = screen.Start(800, 600) &&
                (openbox ? screen.StartWindowManager(dir) : screen.StartWindowManagerMappingAt(1));
      const pid_t started[2] = {up ? screen.Server() : 0, up ? screen.WindowManager() : 0};
      if (write(told[1], started, sizeof started) != sizeof started) _exit(1);
      pause();
      _exit(0);
    }
    close(told[1]);
    pid_t started[2] = {0, 0};
    const bool read_ = AwaitReadable(test, told[0], "the forked test to start its X server and window manager") &&
                       read(told[0], started, sizeof started) == sizeof started;
    close(told[0]);
    const int server = read_ ? PidFd(started[0]) : -1, manager = read_ ? PidFd(started[1]) : -1;
    kill(test, SIGKILL);
    waitpid(test, nullptr, 0);
    ASSERT_TRUE(server >= 0 && manager >= 0) << "the forked test did not start its server and window manager";
    const bool serverEnded = Ends(server, 10), managerEnded = Ends(manager, 10);
    EXPECT_TRUE(serverEnded) << "the X server outlived the test that started it";
    EXPECT_TRUE(managerEnded) << "the window manager outlived the test that started it";
    // Left over by a failure: ended here.
    if (!managerEnded) kill(started[1], SIGKILL);
    if (!serverEnded) kill(started[0], SIGKILL);
    close(server);
    close(manager);
  }
}

// A window manager that does not end on SIGTERM (openbox takes the signal
// only at its next X event; here it is stopped) is killed when the screen
// stops: the stop returns within its limit, and nothing of the screen stays.
// A watchdog ends the window manager should the stop wait for it longer.
TEST_F(XScreenTest, AWindowManagerDeafToItsSignalDoesNotHoldTheStop) {
  if (!Installed("openbox")) GTEST_SKIP() << "openbox is not installed";
  XScreen screen;
  ASSERT_TRUE(screen.Start(800, 600)) << screen.failure;
  ASSERT_TRUE(screen.StartWindowManager(dir)) << screen.failure;
  const pid_t wm = screen.WindowManager();
  const int manager = PidFd(wm), server = PidFd(screen.Server());
  ASSERT_TRUE(manager >= 0 && server >= 0);
  kill(wm, SIGSTOP);
  std::atomic<bool> stopped{false}, waitedLonger{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 400 && !stopped; i++) usleep(50000);
    if (!stopped) {
      waitedLonger = true;
      kill(wm, SIGKILL);
    }
  });
  screen.Stop();
  stopped = true;
  watchdog.join();
  EXPECT_FALSE(waitedLonger) << "the stop waited for the window manager without a limit";
  EXPECT_TRUE(Ends(manager, 0)) << "the window manager outlived the stop";
  EXPECT_TRUE(Ends(server, 0)) << "the X server outlived the stop";
  close(manager);
  close(server);
}

}  // namespace
