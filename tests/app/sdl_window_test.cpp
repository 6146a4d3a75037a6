// The real program's SDL window on a virtual X screen (Xvfb, no window
// manager), driven with xdotool: every font Ctrl+F4 steps through leaves a
// window that lies on the screen, and the step passes a font whose grid the
// screen cannot hold, without a box, coming round to the first font.
// Skipped where Xvfb, xdotool or xwininfo is missing.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/app/program_road.h"

namespace {

constexpr int SCREEN_W = 800, SCREEN_H = 600;

bool Installed(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  pclose(pipe);
  return out;
}

// Starts a shell command in the background (it ends with an exec, so the pid
// is the program's).
pid_t Start(const std::string& command) {
  pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

class SdlWindowTest : public ProgramRoadTest {
 protected:
  void SetUp() override {
    ProgramRoadTest::SetUp();
    if (HasFatalFailure()) return;
    if (!Installed("Xvfb") || !Installed("xdotool") || !Installed("xwininfo"))
      GTEST_SKIP() << "Xvfb, xdotool or xwininfo is not installed";
    display = ":" + std::to_string(100 + getpid() % 400);
    xvfb = Start("exec Xvfb " + display + " -screen 0 " + std::to_string(SCREEN_W) + "x" + std::to_string(SCREEN_H) +
                 "x24 -nolisten tcp >/dev/null 2>&1");
    // The server is up once a client can ask it something.
    for (int i = 0; i < 100 && std::system(("DISPLAY=" + display + " xdotool getmouselocation >/dev/null 2>&1").c_str()) != 0; i++)
      usleep(100000);
  }
  void TearDown() override {
    Stop(program);
    Stop(xvfb);
    ProgramRoadTest::TearDown();
  }
  std::string X(const std::string& command) { return Output("DISPLAY=" + display + " " + command + " 2>/dev/null"); }
  std::map<std::string, int> Geometry(const std::string& window) {
    std::map<std::string, int> values;
    std::string shell = X("xdotool getwindowgeometry --shell " + window);
    size_t at = 0;
    while (at < shell.size()) {
      size_t end = shell.find('\n', at), eq = shell.find('=', at);
      if (end == std::string::npos) end = shell.size();
      if (eq != std::string::npos && eq < end) values[shell.substr(at, eq - at)] = std::atoi(shell.c_str() + eq + 1);
      at = end + 1;
    }
    return values;
  }

  // Starts the program in the firm directory and waits for its window.
  std::string StartProgram() {
    program = Start("cd '" + firm + "' && exec env DISPLAY=" + display + " ZELSAL_HOME='" + home +
                    "' ZELKIT_DISPLAY=sdl '" + ZELSAL_BINARY + "' >'" + dir + "out.txt' 2>&1");
    std::string window = X("timeout 30 xdotool search --sync --onlyvisible --pid " + std::to_string(program));
    window = window.substr(0, window.find('\n'));
    if (!window.empty()) X("xdotool windowfocus --sync " + window);
    return window;
  }
  // The program's box ("Zelmor WIN"), when one shows within `seconds`,
  // closed with Enter, and the program's window focused again; true when
  // there was one. (xdotool does not find the box by its name; xwininfo lists it.)
  bool CloseBox(int seconds, const std::string& window) {
    std::string box;
    for (int i = 0; i <= seconds * 10 && box.empty(); i++) {
      if (i) usleep(100000);
      std::string tree = X("xwininfo -root -tree");
      size_t at = tree.find("\"Zelmor WIN\":");
      if (at == std::string::npos) continue;
      size_t line = tree.rfind('\n', at) + 1;
      box = tree.substr(line, at - line);
      box.erase(0, box.find_first_not_of(' '));
      box = box.substr(0, box.find(' '));
    }
    if (box.empty()) return false;
    X("xdotool windowfocus --sync " + box + " key Return");
    for (int i = 0; i < 50 && X("xwininfo -root -tree").find("\"Zelmor WIN\":") != std::string::npos; i++)
      usleep(100000);
    X("xdotool windowfocus --sync " + window);
    return true;
  }
  // For each pixel row of the window, whether any pixel of it is not black;
  // empty when the X library or the window cannot be had.
  std::vector<bool> LitRows(const std::string& window, int width, int height) {
    std::vector<bool> rows;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (!x11) return rows;
    using OpenDisplay = void* (*)(const char*);
    using GetImage = void* (*)(void*, unsigned long, int, int, unsigned, unsigned, unsigned long, int);
    using GetPixel = unsigned long (*)(void*, int, int);
    using CloseDisplay = int (*)(void*);
    auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto image = reinterpret_cast<GetImage>(dlsym(x11, "XGetImage"));
    auto pixel = reinterpret_cast<GetPixel>(dlsym(x11, "XGetPixel"));
    auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    void* server = open && image && pixel && close ? open(display.c_str()) : nullptr;
    if (server) {
      constexpr int Z_PIXMAP = 2;
      void* shot = image(server, std::stoul(window), 0, 0, width, height, ~0UL, Z_PIXMAP);
      for (int y = 0; shot && y < height; y++) {
        bool any = false;
        for (int x = 0; x < width && !any; x++) any = (pixel(shot, x, y) & 0xFFFFFF) != 0;
        rows.push_back(any);
      }
      close(server);
    }
    dlclose(x11);
    return rows;
  }
  void ExpectOnTheScreen(std::map<std::string, int>& g) {
    EXPECT_GE(g["X"], 0);
    EXPECT_GE(g["Y"], 0);
    EXPECT_LE(g["X"] + g["WIDTH"], SCREEN_W);
    EXPECT_LE(g["Y"] + g["HEIGHT"], SCREEN_H);
  }

  std::string display;
  pid_t xvfb = 0, program = 0;
};

// At the main menu: 8 x 16 (three fonts), 8 x 13 and 10 x 20 (800 x 600, the
// whole screen) are taken; 12 x 24 (960 x 720 for the smallest grid) is
// passed, so the step after 10 x 20 comes round to the first 8 x 16 font.
TEST_F(SdlWindowTest, EveryFontLeavesAWindowOnTheScreen) {
  std::string window = StartProgram();
  ASSERT_FALSE(window.empty()) << ReadFile(dir + "out.txt");
  // Past the logo to the main menu.
  X("xdotool key x");
  // The window's width after each of the first steps, fonts 1 to 4; the
  // steps after 10 x 20 (fonts 0 to 3) keep the window at most that wide.
  const int widths[] = {80 * 8, 80 * 8, 80 * 8, 80 * 10};
  for (int step = 0; step < 8; step++) {
    X("xdotool key ctrl+F4");
    usleep(700000);
    SCOPED_TRACE("step " + std::to_string(step));
    EXPECT_FALSE(CloseBox(0, window)) << "no font is refused";
    std::map<std::string, int> g = Geometry(window);
    ASSERT_TRUE(g.count("WIDTH") && g.count("X")) << X("xdotool getwindowgeometry " + window);
    if (step < 4) {
      EXPECT_EQ(g["WIDTH"], widths[step]);
    } else {
      EXPECT_LE(g["WIDTH"], 80 * 10);
    }
    ExpectOnTheScreen(g);
  }
}

// Inside the sales register the same: 10 x 20 fills the screen with the
// register's 80 x 30 cells; the next step passes 12 x 24. The register's
// cells in the first 8 x 16 font lie in the middle of the window (one that
// fills the screen counts as maximised and stays), nothing drawn above or
// below them, no part of the 10 x 20 picture left there.
TEST_F(SdlWindowTest, InsideAModuleTheStepPassesAFontTheScreenCannotHold) {
  RunToEnd(std::string(LOGO) + "kdFIRMA1{ENTER}firma1{ENTER}{ENTER}{F2}t{ESC}");
  std::string window = StartProgram();
  ASSERT_FALSE(window.empty()) << ReadFile(dir + "out.txt");
  X("xdotool key --delay 400 x s Return s");
  usleep(1000000);
  for (int step = 0; step < 4; step++) {
    X("xdotool key ctrl+F4");
    usleep(700000);
    EXPECT_FALSE(CloseBox(0, window)) << "step " << step;
  }
  std::map<std::string, int> at10 = Geometry(window);
  EXPECT_EQ(at10["WIDTH"], 80 * 10);
  EXPECT_EQ(at10["HEIGHT"], 30 * 20);
  X("xdotool key ctrl+F4");
  usleep(700000);
  EXPECT_FALSE(CloseBox(0, window)) << "12 x 24 is passed without a box";
  std::map<std::string, int> g = Geometry(window);
  ExpectOnTheScreen(g);
  const int height = g["HEIGHT"];
  ASSERT_GE(height, 30 * 16);
  std::vector<bool> lit = LitRows(window, g["WIDTH"], height);
  ASSERT_EQ(lit.size(), static_cast<size_t>(height)) << "the window's pixels cannot be read";
  const int top = (height - 30 * 16) / 2, bottom = top + 30 * 16;
  for (int y = 0; y < height; y++)
    EXPECT_TRUE(!lit[y] || (y >= top && y < bottom)) << "pixel row " << y << " outside the grid is drawn";
  EXPECT_TRUE(lit[top + 8]) << "the register's menu bar is drawn";
  EXPECT_TRUE(lit[bottom - 8]) << "the key line is drawn";
  EXPECT_EQ(waitpid(program, nullptr, WNOHANG), 0) << "the program goes on";
}

}  // namespace
