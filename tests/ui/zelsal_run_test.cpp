#include <unistd.h>

#include <cstdlib>
#include <string>
#include "tests/support/child_waits.h"
#include "tests/support/test_support.h"

namespace {

class ZelsalHeadless : public TempDirTest {
 protected:
  std::string RunZelsal(const std::string& keys, int* status) {
    std::string dump = dir + "screen.txt";
    std::string command = "cd '" + dir + "' && ZELSAL_HOME='" + dir + "' ZELKIT_DISPLAY=headless ZELKIT_KEYS='" + keys + "' ZELKIT_DUMP='" +
                          dump + "' '" ZELSAL_BINARY "' >'" + dir + "out.txt' 2>&1";
    *status = RunWithLimit(command, "the program to end on the keys " + keys);
    return ReadFile(dump);
  }
};

TEST_F(ZelsalHeadless, ScriptEndingWhileWaitingFailsWithTheScreen) {
  int status = -1;
  // The first key passes the logo; the main bar waits for the next.
  std::string screen = RunZelsal("x", &status);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_NE(screen.find(" START  Katalogi "), std::string::npos) << screen;
  EXPECT_NE(ReadFile(Path("out.txt")).find("key script ended"), std::string::npos);
}

// A display number no X server on this machine holds (neither its socket nor
// its lock file is there).
std::string UnheldDisplay() {
  for (int number = 4000;; number++) {
    std::string n = std::to_string(number);
    if (access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) != 0 && access(("/tmp/.X" + n + "-lock").c_str(), F_OK) != 0)
      return ":" + n;
  }
}

// Over SSH or from a service there is no display, or the one named cannot be
// opened: the program says so on one line, in Polish whatever the locale,
// and ends instead of waiting unseen for keys. Its line comes first: none of
// SDL's drivers' English comes before it, nor Wayland's (no XDG_RUNTIME_DIR
// for the Wayland display named).
TEST_F(ZelsalHeadless, WithoutADisplayItSaysHowToRunAndFails) {
  struct Case {
    const char* name;
    std::string display;   // "" unset
    const char* wayland;   // "" unset
    bool runtimeDir;       // XDG_RUNTIME_DIR set (to the test's directory)
    const char* locale;
  } cases[] = {
      {"no display", "", "", false, "C"},
      {"no display, Polish locale", "", "", false, "pl_PL.UTF-8"},
      {"a display that cannot be opened", UnheldDisplay(), "", false, "C"},
      {"a Wayland display without its directory", "", "wayland-77", false, "C"},
      {"a Wayland display that does not exist", "", "wayland-77", true, "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // env takes its unsettings before its settings.
    std::string unset = " -u SDL_VIDEODRIVER -u ZELKIT_DISPLAY", set;
    auto give = [&](const char* name, const std::string& value) {
      if (value.empty())
        unset += std::string(" -u ") + name;
      else
        set += std::string(" ") + name + "='" + value + "'";
    };
    give("XDG_RUNTIME_DIR", c.runtimeDir ? dir : "");
    give("WAYLAND_DISPLAY", c.wayland);
    give("DISPLAY", c.display);
    std::string command = "cd '" + dir + "' && env" + unset + set + " LANG=" + c.locale + " LC_ALL=" + c.locale +
                          " ASAN_OPTIONS=detect_leaks=0 timeout 60 '" ZELSAL_BINARY "' </dev/null >out.txt 2>err.txt";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(WEXITSTATUS(status), 124) << "still waiting after a minute";
    std::string err = ReadFile(Path("err.txt"));
    EXPECT_EQ(err,
              "Brak ekranu graficznego: uruchom program w sesji graficznej albo ustaw ZELKIT_DISPLAY=headless, aby "
              "uruchamiać go ze skryptów.\n");
  }
}

}  // namespace
