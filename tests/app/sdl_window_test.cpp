// The real program's SDL window on a virtual X screen (Xvfb), driven with
// xdotool and read back through libX11. Without a window manager: every font
// Ctrl+F4 steps through leaves a window that lies on the screen, and the step
// passes a font whose grid the screen cannot hold, without a box, coming
// round to the first font. Under a window manager (openbox), where the
// program's window is maximised: each step leaves the grid in the middle of
// the window and nothing of the picture before it, and a refused restore
// shows its box once, over the window put back and repainted. A signal
// while a box is up ends the program and its box.
// Skipped where Xvfb, xdotool, xwininfo (or openbox) is missing.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "tables/sales_tables.h"
#include "tests/app/virtual_screen.h"
#include "tests/sales/sales_seed.h"

namespace {

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? resolved : path;
}

std::string Link(const std::string& path) {
  char target[PATH_MAX];
  ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, n) : "";
}

class SdlWindowTest : public VirtualScreenTest {
 protected:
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

  // Starts the program in the firm directory.
  void LaunchProgram() {
    program = Start("cd '" + firm + "' && exec env DISPLAY=" + display + " ZELSAL_HOME='" + home +
                    "' ZELKIT_DISPLAY=sdl '" + ZELSAL_BINARY + "' >'" + dir + "out.txt' 2>&1");
  }
  // Starts the program and waits for its window to show; "" when none shows
  // within 30 s (NoWindow() then says why).
  std::string StartProgram() {
    LaunchProgram();
    std::string window = X("timeout 30 xdotool search --sync --onlyvisible --pid " + std::to_string(program));
    window = window.substr(0, window.find('\n'));
    if (!window.empty()) X("xdotool windowfocus --sync " + window);
    return window;
  }
  std::string NoWindow() { return "no window shown: " + ProgramState() + ReadFile(dir + "out.txt"); }
  // The program's box, when one shows within `seconds`, closed with Enter,
  // and the program's window focused again; true when there was one.
  bool CloseBox(int seconds, const std::string& window) {
    std::string box;
    for (int i = 0; i <= seconds * 10 && box.empty(); i++) {
      if (i) usleep(100000);
      box = BoxId();
    }
    if (box.empty()) return false;
    X("xdotool windowfocus --sync " + box + " key Return");
    for (int i = 0; i < 50 && BoxShown(); i++) usleep(100000);
    X("xdotool windowfocus --sync " + window);
    return true;
  }
  // The program's box ("Zelmor WIN") on the screen: its window's id, "" when
  // none stands. (xdotool does not find the box by its name; xwininfo lists it.)
  std::string BoxId() {
    std::string tree = X("xwininfo -root -tree");
    size_t at = tree.find("\"Zelmor WIN\":");
    if (at == std::string::npos) return "";
    size_t line = tree.rfind('\n', at) + 1;
    std::string id = tree.substr(line, at - line);
    id.erase(0, id.find_first_not_of(' '));
    return id.substr(0, id.find(' '));
  }
  // For each pixel row of the window, whether any pixel of it is not black;
  // empty when the window's pixels cannot be had.
  std::vector<bool> LitRows(const std::string& window, int width, int height) {
    std::vector<uint32_t> pixels = Picture(window, width, height);
    std::vector<bool> rows;
    for (size_t at = 0; at < pixels.size(); at += width) {
      bool any = false;
      for (int x = 0; x < width && !any; x++) any = pixels[at + x] != 0;
      rows.push_back(any);
    }
    return rows;
  }
  void ExpectOnTheScreen(std::map<std::string, int>& g) {
    EXPECT_GE(g["X"], 0);
    EXPECT_GE(g["Y"], 0);
    EXPECT_LE(g["X"] + g["WIDTH"], screenW);
    EXPECT_LE(g["Y"] + g["HEIGHT"], screenH);
  }
  // Asks `done` every tenth of a second for at most `seconds`; its last answer.
  static bool WaitUntil(int seconds, const std::function<bool()>& done) {
    for (int i = 0; i < seconds * 10; i++) {
      if (done()) return true;
      usleep(100000);
    }
    return done();
  }

  // Whether the program sits in its wait for an event (poll or select).
  bool Waiting() {
    std::string call = ReadFile("/proc/" + std::to_string(program) + "/syscall");
    int number = std::atoi(call.c_str());
    return number == 7 || number == 23 || number == 270 || number == 271;
  }
  // Each key once the program waits for it again: keys typed ahead may be
  // taken by a screen that clears the keyboard before its own.
  void Keys(std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
      int calm = 0;
      WaitUntil(10, [&] { return (calm = Waiting() ? calm + 1 : 0) >= 8; });
      X(std::string("xdotool key ") + key);
    }
  }
  // The sales headers table (Z5SPRZyy.DBF) the program has open; "" when none.
  std::string OpenHeaders() {
    std::string fds = "/proc/" + std::to_string(program) + "/fd/";
    DIR* dirs = opendir(fds.c_str());
    std::string found;
    while (dirs && found.empty())
      if (dirent* entry = readdir(dirs)) {
        std::string target = Link(fds + entry->d_name);
        size_t at = target.rfind("/Z5SPRZ");
        if (at != std::string::npos && target.size() == at + 13 && target.compare(at + 9, 4, ".DBF") == 0)
          found = target;
      } else {
        break;
      }
    if (dirs) closedir(dirs);
    return found;
  }
  // The count of records in the header of a table file (0 when it is missing).
  static long RecordCount(const std::string& path) {
    std::string head = ReadFile(path);
    if (head.size() < 8) return 0;
    return static_cast<unsigned char>(head[4]) | static_cast<unsigned char>(head[5]) << 8 |
           static_cast<unsigned char>(head[6]) << 16 | static_cast<long>(static_cast<unsigned char>(head[7])) << 24;
  }
  // Whether the program's box is on the screen.
  bool BoxShown() { return !BoxId().empty(); }
};

// The processes of the program binary working in `directory` or below it.
std::vector<int> ProgramProcessesIn(const std::string& directory) {
  std::vector<int> found;
  std::string binary = RealPath(ZELSAL_BINARY), under = RealPath(directory) + "/";
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (dirent* entry = readdir(proc)) {
    int pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::string base = std::string("/proc/") + entry->d_name;
    if (Link(base + "/exe") == binary && (Link(base + "/cwd") + "/").rfind(under, 0) == 0) found.push_back(pid);
  }
  closedir(proc);
  return found;
}

// At the main menu: 8 x 16 (three fonts), 8 x 13 and 10 x 20 (800 x 600, the
// whole screen) are taken; 12 x 24 (960 x 720 for the smallest grid) is
// passed, so the step after 10 x 20 comes round to the first 8 x 16 font.
TEST_F(SdlWindowTest, EveryFontLeavesAWindowOnTheScreen) {
  std::string window = StartProgram();
  ASSERT_FALSE(window.empty()) << NoWindow();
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
  ASSERT_FALSE(window.empty()) << NoWindow();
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

// A signal while the program's box is up, in the middle of an invoice (the
// header appended): the refused resize of the window, with SIGTERM alone and
// with SIGTERM and SIGHUP together, as a session's logout sends them. The
// program ends as from the form: the entry taken back, "Koniec" logged, exit
// 0, and the box's process (SDL forks one) goes with it.
struct BoxSignals {
  const char* name;
  const char* refused;   // the xdotool command that brings the box
  int signals[2];
};
void PrintTo(const BoxSignals& c, std::ostream* out) { *out << c.name; }
const BoxSignals kBoxSignals[] = {
    {"Resize", "windowsize %w 700 500", {SIGTERM, 0}},
    {"ResizeTwoSignals", "windowsize %w 700 500", {SIGTERM, SIGHUP}},
};

class SdlBoxSignalTest : public SdlWindowTest, public ::testing::WithParamInterface<BoxSignals> {};

TEST_P(SdlBoxSignalTest, ASignalWhileTheBoxIsUpEndsTheProgramAndItsBox) {
  RunToEnd(std::string(LOGO) + "kdFIRMA1{ENTER}firma1{ENTER}{ENTER}{F2}t{ESC}");
  RunToEnd(std::string(LOGO) + "s{ENTER}s{ESC}{ESC}");
  const BoxSignals& c = GetParam();
  std::remove((home + "ER.Log").c_str());
  std::string window = StartProgram();
  ASSERT_FALSE(window.empty()) << NoWindow();
  // Into the sales register (its headers table open), " Dopisz " of an
  // invoice: its header is appended.
  Keys({"x", "s", "Return", "s"});
  std::string headers;
  ASSERT_TRUE(WaitUntil(30, [&] { return !(headers = OpenHeaders()).empty(); })) << ReadFile(dir + "out.txt");
  long before = RecordCount(headers);
  Keys({"d", "Return", "Return", "F2"});
  ASSERT_TRUE(WaitUntil(30, [&] { return RecordCount(headers) > before; })) << "no entry was begun";
  std::string refused = c.refused;
  if (refused.find("%w") != std::string::npos) refused.replace(refused.find("%w"), 2, window);
  X("xdotool " + refused);
  ASSERT_TRUE(WaitUntil(30, [&] { return BoxShown(); })) << ReadFile(dir + "out.txt");

  pid_t signalled = program;
  for (int sig : c.signals)
    if (sig) kill(signalled, sig);
  int status = 0;
  bool ended = WaitUntil(30, [&] { return waitpid(signalled, &status, WNOHANG) == signalled; });
  if (!ended) {
    kill(signalled, SIGKILL);
    waitpid(signalled, &status, 0);
  }
  program = 0;
  ASSERT_TRUE(ended) << "the program did not end";
  ASSERT_TRUE(WIFEXITED(status)) << ReadFile(dir + "out.txt");
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir + "out.txt");
  EXPECT_TRUE(WaitUntil(10, [&] { return ProgramProcessesIn(dir).empty(); })) << "a process of the program outlived it";
  EXPECT_TRUE(WaitUntil(10, [&] { return !BoxShown(); })) << "the box outlived the program";
  std::string log = ReadFile(home + "ER.Log");
  EXPECT_NE(log.find("Koniec"), std::string::npos) << log;

  // The register of the year the program worked in: the entry's header taken back.
  TransDir(EnvFromDiskPath(home + "firma1/").c_str(), &env->dataPath);
  ASSERT_EQ(ChangeDir(&env->dataPath, 0, 0), 0);
  env->settlementYear = 2000 + std::atoi(headers.c_str() + headers.size() - 6);
  ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_MAIN), 0);
  long count = d4reccount(Z5SPRZ.table);
  for (long r = 1; r <= count; r++) {
    ASSERT_EQ(d4go(Z5SPRZ.table, r), 0);
    EXPECT_TRUE(d4deleted(Z5SPRZ.table)) << "header " << r << " left live";
  }
  d4close_all(&env->engine);
}

INSTANTIATE_TEST_SUITE_P(Signals, SdlBoxSignalTest, ::testing::ValuesIn(kBoxSignals),
                         [](const auto& info) { return std::string(info.param.name); });

// The same screen with a window manager: the program's window is maximised
// as at its first start on a desktop, and stays so.
class SdlWindowUnderWmTest : public SdlWindowTest {
 protected:
  void SetUp() override {
    SdlWindowTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    StartWindowManager();
  }
  virtual void StartWindowManager() {
    if (!Installed("openbox")) GTEST_SKIP() << "openbox is not installed";
    // Its settings from the system's, none of the user's.
    ASSERT_TRUE(screen.StartWindowManager(dir)) << screen.failure;
  }
  // Starts the program and waits until the window manager has maximised its
  // window (the program asks for it at its first start).
  std::string StartMaximised() {
    std::string window = StartProgram();
    if (!window.empty()) {
      EXPECT_TRUE(WaitUntil(30, [&] { return Geometry(window)["WIDTH"] == screenW; }))
          << X("xdotool getwindowgeometry " + window) << ProgramState();
    }
    return window;
  }
  std::vector<uint32_t> Picture(const std::string& window) {
    std::map<std::string, int> g = Geometry(window);
    return VirtualScreenTest::Picture(window, g["WIDTH"], g["HEIGHT"]);
  }
  // Whether the window shows the main menu in a font `cell` pixels high: the
  // bar on the grid's first row, the frame from its third row to the third
  // from the bottom, black between, below and above them; with `centred`, the
  // grid of whole cells in the middle of the window's height (half the pixels
  // left over above it). `seen` gets the lit bands of pixel rows.
  bool ShowsMainMenu(const std::string& window, int cell, bool centred, std::string* seen) {
    std::map<std::string, int> g = Geometry(window);
    const int height = g["HEIGHT"];
    std::vector<bool> lit = LitRows(window, g["WIDTH"], height);
    seen->clear();
    for (int y = 0; y < static_cast<int>(lit.size()); y++)
      if (lit[y] && (y == 0 || !lit[y - 1])) {
        int end = y;
        while (end < static_cast<int>(lit.size()) && lit[end]) end++;
        *seen += "[" + std::to_string(y) + "," + std::to_string(end) + ") ";
      }
    *seen += "of " + std::to_string(height);
    if (lit.size() != static_cast<size_t>(height) || height < 30 * cell) return false;
    int top = 0;
    while (top < height && !lit[top]) top++;
    const int rows = std::max(30, (height - top) / cell);
    if (centred && top != (height - rows * cell) / 2) return false;
    for (int y = 0; y < height; y++) {
      bool bar = y >= top && y < top + cell, frame = y >= top + 2 * cell && y < top + (rows - 2) * cell;
      if (lit[y] != (bar || frame)) return false;
    }
    return true;
  }
  // Whether two pictures `width` pixels wide show the same, but for the pixel
  // rows [skipFrom, skipTo) and the caret, which blinks: each row differs in
  // at most two cells of the widest font.
  static bool Alike(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, int skipFrom = 0,
                    int skipTo = 0) {
    if (a.size() != b.size() || width <= 0) return false;
    for (size_t y = 0; y < a.size() / width; y++) {
      if (static_cast<int>(y) >= skipFrom && static_cast<int>(y) < skipTo) continue;
      int differ = 0;
      for (size_t at = y * width; at < (y + 1) * width; at++) differ += a[at] != b[at];
      if (differ > 2 * 12) return false;
    }
    return true;
  }
  // The program's box, when one stands: its absolute top and height.
  bool BoxStands(int* top = nullptr, int* height = nullptr) {
    std::string id = BoxId();
    if (id.empty()) return false;
    if (top) *top = Top(id);
    if (height) *height = Geometry(id)["HEIGHT"];
    return true;
  }
  // A window's top on the screen (xdotool's place of a framed window is off by the frame).
  int Top(const std::string& window) { return Info(window, "Absolute upper-left Y:"); }
  // A number xwininfo tells of a window after `field`; -1 when it tells none.
  int Info(const std::string& window, const std::string& field) {
    std::string info = X("xwininfo -id " + window);
    size_t at = info.find(field);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + field.size());
  }
};

// The cell heights of the fonts Ctrl+F4 steps through at the main menu of a
// maximised window, from font 0 round to font 0 again: 10 x 20 and 12 x 24
// only where 30 of their rows fit under the title bar.
struct FontSteps {
  int screenW, screenH;
  std::vector<int> cells;
};

class SdlFontStepUnderWmTest : public SdlWindowUnderWmTest, public ::testing::WithParamInterface<FontSteps> {
 protected:
  void SetUp() override {
    screenW = GetParam().screenW;
    screenH = GetParam().screenH;
    SdlWindowUnderWmTest::SetUp();
  }
};

// Each step lays the grid out anew in the middle of the maximised window, and
// nothing of the picture before it stays around it (a step to a smaller font
// left the old picture, its bottom rows included, below the new grid).
TEST_P(SdlFontStepUnderWmTest, EachStepRedrawsTheWholeMaximisedWindow) {
  std::string window = StartMaximised();
  ASSERT_FALSE(window.empty()) << NoWindow();
  X("xdotool key x");
  const std::vector<int>& cells = GetParam().cells;
  std::vector<uint32_t> before;
  for (size_t step = 0; step < cells.size(); step++) {
    SCOPED_TRACE("step " + std::to_string(step) + ", cells " + std::to_string(cells[step]) + " high");
    if (step) X("xdotool key ctrl+F4");
    // The step is taken once the picture changes (the fonts of one size
    // differ in their glyphs).
    std::string seen;
    EXPECT_TRUE(WaitUntil(60, [&] {
      return Picture(window) != before && ShowsMainMenu(window, cells[step], true, &seen);
    }))
        << "pixel rows lit: " << seen;
    before = Picture(window);
    std::map<std::string, int> g = Geometry(window);
    EXPECT_EQ(g["WIDTH"], screenW) << "the window stays maximised";
  }
  EXPECT_EQ(waitpid(program, nullptr, WNOHANG), 0) << "the program goes on";
}

INSTANTIATE_TEST_SUITE_P(Screens, SdlFontStepUnderWmTest,
                         ::testing::Values(FontSteps{800, 600, {16, 16, 16, 13, 16}},
                                           FontSteps{1280, 1024, {16, 16, 16, 13, 20, 24, 16}}),
                         [](const ::testing::TestParamInfo<FontSteps>& info) {
                           return std::to_string(info.param.screenW) + "x" + std::to_string(info.param.screenH);
                         });

// At the main menu the operator restores the maximised window and maximises
// it again: after each step the main menu's grid of whole cells fills the
// window as the window manager left it, centred, its grey desktop from the
// grid's first column to its last and nothing lit outside it (a restore drew
// the grid at the old size's offset, cut off, and the next maximise kept that
// picture in black). The program's own maximise at the start comes first.
class SdlRestoreAndMaximiseTest : public SdlWindowUnderWmTest {
 protected:
  void SetUp() override {
    screenW = 1280;
    screenH = 1024;
    SdlWindowUnderWmTest::SetUp();
  }
  // Whether the window shows the main menu laid out for its size; `seen`
  // says what it shows.
  bool ShowsMainMenuWhole(const std::string& window, std::string* seen) {
    if (!ShowsMainMenu(window, 16, true, seen)) return false;
    std::map<std::string, int> g = Geometry(window);
    const int width = g["WIDTH"], height = g["HEIGHT"];
    const int rows = height / 16, cols = width / 8, left = (width - cols * 8) / 2, top = (height - rows * 16) / 2;
    std::vector<uint32_t> pixels = Picture(window);
    if (pixels.size() != static_cast<size_t>(width) * height) return false;
    // A row in the middle of the desktop.
    const size_t row = static_cast<size_t>(top + rows / 2 * 16 + 8) * width;
    int first = -1, last = -1;
    for (int x = 0; x < width; x++)
      if (pixels[row + x] != 0) {
        if (first < 0) first = x;
        last = x;
      }
    *seen += ", the desktop's middle row lit from x " + std::to_string(first) + " to " + std::to_string(last) +
             " in " + std::to_string(width) + " x " + std::to_string(height);
    return first == left && last == left + cols * 8 - 1;
  }
  // The operator's maximise or restore: a double click on the title bar,
  // above the window's top in the middle of its width, or the state message
  // a pager or wmctrl sends.
  void Act(const std::string& window, bool byTitle, bool maximise) {
    if (!byTitle) {
      ASSERT_TRUE(screen.AskMaximised(std::stoul(window), maximise));
      return;
    }
    std::map<std::string, int> g = Geometry(window);
    X("xdotool mousemove --sync " + std::to_string(g["X"] + g["WIDTH"] / 2) + " " + std::to_string(Top(window) - 8) +
      " click --repeat 2 --delay 80 1");
  }
  // Starts the program, maximised at its start, and takes it through the
  // cycles, each a restore and a maximise by the title bar (true) or the
  // state message; each step is checked once the window manager has done it.
  void RestoreAndMaximise(const std::vector<std::pair<bool, bool>>& cycles) {
    std::string window = StartMaximised();
    ASSERT_FALSE(window.empty()) << NoWindow();
    X("xdotool key x");
    std::string seen;
    ASSERT_TRUE(WaitUntil(60, [&] { return ShowsMainMenuWhole(window, &seen); }))
        << "the program's own maximise at the start: " << seen;
    const std::map<std::string, int> maximised = Geometry(window);
    int number = 0;
    for (const auto& [restoreByTitle, maximiseByTitle] : cycles) {
      number++;
      for (bool maximise : {false, true}) {
        const bool byTitle = maximise ? maximiseByTitle : restoreByTitle;
        SCOPED_TRACE("cycle " + std::to_string(number) + ", " + (maximise ? "maximised" : "restored") + " by " +
                     (byTitle ? "the title bar" : "the state message"));
        Act(window, byTitle, maximise);
        std::map<std::string, int> g;
        ASSERT_TRUE(WaitUntil(30, [&] {
          g = Geometry(window);
          return (g["WIDTH"] == maximised.at("WIDTH")) == maximise && ShowsMainMenuWhole(window, &seen);
        })) << seen;
        EXPECT_EQ(g["WIDTH"], maximise ? maximised.at("WIDTH") : 80 * 8);
        EXPECT_EQ(g["HEIGHT"], maximise ? maximised.at("HEIGHT") : 30 * 16);
      }
    }
    EXPECT_EQ(waitpid(program, nullptr, WNOHANG), 0) << "the program goes on";
  }
};

// Under openbox, which gives the new state before the new size and
// announces a smaller size before it gives it.
TEST_F(SdlRestoreAndMaximiseTest, TheMainMenuFollowsEachRestoreAndMaximise) {
  RestoreAndMaximise({{true, true}, {false, false}, {true, false}, {false, true},
                      {true, true}, {false, false}, {true, false}, {false, true}});
}

// Under window managers of the test's own, which give the new size and the
// new state in either order, a size announced well before it is given or not.
class SdlRestoreAndMaximiseInAnyOrderTest : public SdlRestoreAndMaximiseTest,
                                            public ::testing::WithParamInterface<XScreen::StateAnswer> {
 protected:
  void StartWindowManager() override {
    ASSERT_TRUE(screen.StartWindowManagerAnswering(GetParam())) << screen.failure;
  }
};

TEST_P(SdlRestoreAndMaximiseInAnyOrderTest, TheMainMenuFollowsEachRestoreAndMaximise) {
  RestoreAndMaximise(std::vector<std::pair<bool, bool>>(4, {false, false}));
}

INSTANTIATE_TEST_SUITE_P(Answers, SdlRestoreAndMaximiseInAnyOrderTest,
                         ::testing::Values(XScreen::StateAnswer{false, 300}, XScreen::StateAnswer{true, 300},
                                           XScreen::StateAnswer{true, -1}, XScreen::StateAnswer{false, -1}),
                         [](const ::testing::TestParamInfo<XScreen::StateAnswer>& info) {
                           return std::string(info.param.sizeFirst ? "SizeFirst" : "StateFirst") +
                                  (info.param.announceMs >= 0 ? "Announced" : "");
                         });

// In a list (a nested menu) the operator's restore of the maximised window
// (a double click on its title bar) is refused: before the box shows, the
// window is maximised again and shows the list's picture as it was; the box
// shows once (the size and the state the restore changed each showed it).
TEST_F(SdlWindowUnderWmTest, ARefusedRestoreShowsOneBoxOverTheWindowPutBack) {
  RunToEnd(std::string(LOGO) + "kdFIRMA1{ENTER}firma1{ENTER}{ENTER}{F2}t{ESC}");
  std::string window = StartMaximised();
  ASSERT_FALSE(window.empty()) << NoWindow();
  std::map<std::string, int> maximised = Geometry(window);
  const int top = Top(window);
  X("xdotool key x");
  std::string seen;
  ASSERT_TRUE(WaitUntil(60, [&] { return ShowsMainMenu(window, 16, false, &seen); })) << seen;
  // Into the list of firms: the picture changes and then stays.
  const int width = maximised["WIDTH"];
  std::vector<uint32_t> menu = Picture(window), module;
  X("xdotool key Return");
  ASSERT_TRUE(WaitUntil(60, [&] {
    std::vector<uint32_t> now = Picture(window);
    if (Alike(now, menu, width) || !Alike(now, module, width)) {
      module = now;
      usleep(500000);
      return false;
    }
    return true;
  }));
  X("xdotool mousemove --sync " + std::to_string(maximised["X"] + width / 2) + " " + std::to_string(top / 2) +
    " click --repeat 2 --delay 80 1");
  int boxTop = 0, boxHeight = 0;
  ASSERT_TRUE(WaitUntil(60, [&] { return BoxStands(&boxTop, &boxHeight); })) << "the restore is refused with a box";
  // While the box stands, the window is as it was, but for the rows the box
  // and its frame cover (a title bar as high as the maximised window's top,
  // and a border).
  std::map<std::string, int> g;
  EXPECT_TRUE(WaitUntil(30, [&] {
    g = Geometry(window);
    const int at = Top(window);
    return g["WIDTH"] == width && g["HEIGHT"] == maximised["HEIGHT"] &&
           Alike(Picture(window), module, width, boxTop - top - at - 4, boxTop + boxHeight + 4 - at);
  })) << "the window while the box stands: " << g["WIDTH"] << " x " << g["HEIGHT"];
  ASSERT_TRUE(CloseBox(30, window));
  // The calendar's hot key: its window shows in the maximised window once
  // the program has taken everything before it, a second box among them.
  X("xdotool key F10");
  bool again = false;
  EXPECT_TRUE(WaitUntil(60, [&] {
    return (again = BoxStands()) ||
           (Geometry(window)["HEIGHT"] == maximised["HEIGHT"] && !Alike(Picture(window), module, width));
  }));
  EXPECT_FALSE(again) << "the refusal shows its box once";
  EXPECT_EQ(waitpid(program, nullptr, WNOHANG), 0) << "the program goes on";
}

// A box raised in the register's list of thirty invoices while a key waits
// (a held key's repeats queue up so): the refusal of the operator's restore
// of the maximised window, and of a maximise or a resize of the window
// restored. The key is taken once the box has closed, and the list draws the
// rows it changes; the window's exposure where the box stood comes among
// them. Afterwards the window shows what a full redraw of it shows: nothing
// of the box (its title, text and button stayed drawn over the list until a
// key redrew those rows).
enum class WindowAct { Restore, Maximise, Resize };
struct BoxOverAList {
  const char* name;
  WindowAct act;
};
void PrintTo(const BoxOverAList& c, std::ostream* out) { *out << c.name; }

class SdlBoxOverAListTest : public SdlWindowUnderWmTest, public ::testing::WithParamInterface<BoxOverAList> {
 protected:
  void SetUp() override {
    screenW = 1280;
    screenH = 1024;
    SdlWindowUnderWmTest::SetUp();
  }
  // A program the test stopped takes the signal that ends it only once it goes on.
  void TearDown() override {
    if (program > 0) kill(program, SIGCONT);
    SdlWindowUnderWmTest::TearDown();
  }
  // Invoices FV/1 to FV/30 of March 2025 in the register of the firm's
  // working year, which the headless runs made 2025.
  void SeedInvoices() {
    RunToEnd(std::string(LOGO) + "kdFIRMA1{ENTER}firma1{ENTER}{ENTER}{F2}t{ESC}");
    RunToEnd(std::string(LOGO) + "s{ENTER}s{ESC}{ESC}");
    TransDir(EnvFromDiskPath(home + "firma1/").c_str(), &env->dataPath);
    ASSERT_EQ(ChangeDir(&env->dataPath, 0, 0), 0);
    env->settlementYear = 2025;
    ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_MAIN), 0);
    ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_MAIN), 0);
    for (int rec = 1; rec <= 30; rec++)
      ASSERT_EQ(SeedSalesDocument(Z5SPRZ, Z5SPRE, rec, 1, "FV", "20250305", {}, {}), nullptr);
    d4close_all(&env->engine);
  }
  // The grid of 8 x 16 cells stands in the middle of the window; the pixel at
  // the top left of the cell, in a picture `width` x `height`.
  static uint32_t Cell(const std::vector<uint32_t>& pixels, int width, int height, int row, int col) {
    const size_t at = static_cast<size_t>(height % 16 / 2 + row * 16) * width + width % 8 / 2 + col * 8;
    return at < pixels.size() ? pixels[at] : 1;
  }
  // Whether the list's highlight stands on `invoice` (its row and the rows
  // beside it looked at): the invoices stand from the grid's sixth row on,
  // grey (A8A8A8), the highlighted one dark grey (545454), looked at in the
  // blank of the number column (the grid's 27th).
  static bool Highlighted(const std::vector<uint32_t>& pixels, int width, int height, int invoice) {
    for (int row = invoice - 1; row <= invoice + 1; row++)
      if (Cell(pixels, width, height, 4 + row, 26) != (row == invoice ? 0x545454u : 0xA8A8A8u)) return false;
    return true;
  }
  // Whether the register's menu bar has " Dodaj " chosen (white, FCFCFC, on
  // the grid's 9th to 15th cells of its first row, " Dopisz " before it black),
  // or " Dopisz " (the other way round).
  static bool AddChosen(const std::vector<uint32_t>& pixels, int width, int height, bool add) {
    return Cell(pixels, width, height, 0, 0) == (add ? 0u : 0xFCFCFCu) &&
           Cell(pixels, width, height, 0, 8) == (add ? 0xFCFCFCu : 0u);
  }
  // Waits until the window's picture `shows` it; the picture then.
  std::vector<uint32_t> Await(const std::string& window, const std::string& what,
                              const std::function<bool(const std::vector<uint32_t>&, int, int)>& shows) {
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(WaitUntil(60, [&] {
      std::map<std::string, int> g = Geometry(window);
      pixels = VirtualScreenTest::Picture(window, g["WIDTH"], g["HEIGHT"]);
      return shows(pixels, g["WIDTH"], g["HEIGHT"]);
    })) << "the window does not show " << what;
    return pixels;
  }
  std::vector<uint32_t> AwaitHighlight(const std::string& window, int invoice) {
    return Await(window, "invoice " + std::to_string(invoice) + " highlighted",
                 [&](const std::vector<uint32_t>& p, int w, int h) { return Highlighted(p, w, h, invoice); });
  }
  // Types the key that moves the menu bar's choice, and waits until it shows.
  std::vector<uint32_t> Choose(const std::string& window, bool add) {
    X(std::string("xdotool key ") + (add ? "Right" : "Left"));
    return Await(window, add ? "\" Dodaj \" chosen" : "\" Dopisz \" chosen",
                 [&](const std::vector<uint32_t>& p, int w, int h) { return AddChosen(p, w, h, add); });
  }
  // Whether the process is stopped by a signal.
  static bool Stopped(pid_t pid) {
    std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    size_t at = stat.rfind(')');
    return at != std::string::npos && stat.compare(at + 1, 3, " T ") == 0;
  }
  bool ManagerMaximised(const std::string& window) {
    std::string state = X("xprop -id " + window + " _NET_WM_STATE");
    return state.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
           state.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
  }
  // The window the window manager framed `window` in.
  std::string Frame(const std::string& window) {
    std::string tree = X("xwininfo -tree -id " + window);
    size_t at = tree.find("Parent window id: ");
    return at == std::string::npos ? "" : tree.substr(at + 18, tree.find(' ', at + 18) - at - 18);
  }
};

TEST_P(SdlBoxOverAListTest, TheBoxClosedWhileAKeyWaitsLeavesTheFullRedraw) {
  const WindowAct act = GetParam().act;
  SeedInvoices();
  if (HasFatalFailure()) return;
  std::string window = StartMaximised();
  ASSERT_FALSE(window.empty()) << NoWindow();
  const unsigned long id = std::stoul(window, nullptr, 0);
  Keys({"x"});
  if (act != WindowAct::Restore) {
    // Restored at the main menu, which follows it.
    ASSERT_TRUE(screen.AskMaximised(id, false));
    std::string seen;
    ASSERT_TRUE(WaitUntil(60, [&] {
      return Geometry(window)["WIDTH"] == 80 * 8 && ShowsMainMenu(window, 16, true, &seen);
    })) << seen;
  }
  Keys({"s", "Return", "s"});
  AwaitHighlight(window, 1);
  if (HasFailure()) return;
  // The box's cause and a key after it come while the program is stopped, so
  // the key waits as the box is raised.
  kill(program, SIGSTOP);
  ASSERT_TRUE(WaitUntil(30, [&] { return Stopped(program); }));
  if (act == WindowAct::Resize) {
    X("xdotool windowsize " + window + " 700 500");
    ASSERT_TRUE(WaitUntil(30, [&] { return Geometry(window)["WIDTH"] == 700; })) << "the window is not resized";
  } else {
    const bool maximise = act == WindowAct::Maximise;
    ASSERT_TRUE(screen.AskMaximised(id, maximise));
    ASSERT_TRUE(WaitUntil(30, [&] { return ManagerMaximised(window) == maximise; }))
        << "the window manager does not act";
  }
  X("xdotool key Down");
  kill(program, SIGCONT);
  // The box, once the window manager has framed and shown it.
  std::string box;
  ASSERT_TRUE(WaitUntil(60, [&] {
    box = BoxId();
    return !box.empty() && X("xwininfo -id " + box).find("IsViewable") != std::string::npos;
  })) << "no box is raised";
  // The box with its title bar, in the window's pixels.
  const std::string frame = Frame(box);
  const int boxX = Info(frame, "Absolute upper-left X:") - Info(window, "Absolute upper-left X:");
  const int boxY = Info(frame, "Absolute upper-left Y:") - Top(window);
  const int boxW = Info(frame, "Width:"), boxH = Info(frame, "Height:");
  X("xdotool windowfocus --sync " + box + " key Return");
  // Closed once the window manager has taken its frame down too.
  ASSERT_TRUE(WaitUntil(60, [&] {
    return !BoxShown() && X("xwininfo -id " + frame).find("IsViewable") == std::string::npos;
  })) << "the box stays";
  X("xdotool windowfocus --sync " + window);
  // A key after the box's exposure, whose rows are drawn apart from the
  // box's: once the menu bar shows it, the program has taken the key that
  // waited and the exposure as well.
  const std::vector<uint32_t> after = Choose(window, true);
  // The whole window exposed, and the bar's choice moved away and back.
  ASSERT_TRUE(screen.Expose(id));
  Choose(window, false);
  const std::vector<uint32_t> redrawn = Choose(window, true);
  const std::map<std::string, int> g = Geometry(window);
  const int width = g.at("WIDTH"), height = g.at("HEIGHT");
  ASSERT_EQ(after.size(), static_cast<size_t>(width) * height) << "the window keeps its size";
  ASSERT_EQ(redrawn.size(), after.size());
  int inBox = 0, outside = 0;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      if (after[static_cast<size_t>(y) * width + x] != redrawn[static_cast<size_t>(y) * width + x])
        (x >= boxX && x < boxX + boxW && y >= boxY && y < boxY + boxH ? inBox : outside)++;
  EXPECT_EQ(inBox, 0) << "pixels of the box's rectangle (" << boxW << " x " << boxH << " at " << boxX << ", " << boxY
                      << ") unlike the full redraw";
  EXPECT_EQ(outside, 0) << "pixels around the box unlike the full redraw";
  EXPECT_TRUE(Highlighted(after, width, height, 2)) << "the key that waited is taken";
  EXPECT_EQ(waitpid(program, nullptr, WNOHANG), 0) << "the program goes on";
}

INSTANTIATE_TEST_SUITE_P(Boxes, SdlBoxOverAListTest,
                         ::testing::Values(BoxOverAList{"Restore", WindowAct::Restore},
                                           BoxOverAList{"Maximise", WindowAct::Maximise},
                                           BoxOverAList{"Resize", WindowAct::Resize}),
                         [](const auto& info) { return std::string(info.param.name); });

// Under a window manager that answers a window's map request late or never
// (openbox leaves one that comes while it is still starting until its next
// event, as on a desktop whose session starts the program with it).
class SdlWindowUnderSlowWmTest : public SdlWindowTest {
 protected:
  // The map requests the test's window manager has taken.
  int MapRequests() {
    std::string value = X(std::string("xprop -root ") + MAP_REQUESTS_PROPERTY);
    size_t at = value.find(" = ");
    return at == std::string::npos ? 0 : std::atoi(value.c_str() + at + 3);
  }
};

// The first map request goes unanswered: the program asks again, its window
// shows and the program goes on to its main menu.
TEST_F(SdlWindowUnderSlowWmTest, AMapRequestLeftUnansweredIsAskedAgain) {
  ASSERT_TRUE(screen.StartWindowManagerMappingAt(2)) << screen.failure;
  std::string window = StartProgram();
  ASSERT_FALSE(window.empty()) << NoWindow();
  EXPECT_EQ(MapRequests(), 2);
  std::vector<uint32_t> logo = Picture(window, 80 * 8, 30 * 16);
  Keys({"x"});
  EXPECT_TRUE(WaitUntil(30, [&] { return Picture(window, 80 * 8, 30 * 16) != logo; }))
      << "the logo stays: " << ProgramState();
  EXPECT_EQ(waitpid(program, nullptr, WNOHANG), 0) << "the program goes on";
}

// A window never mapped: the program waits for it in its own loop, asking
// again, and a signal ends it as " Zakończ " does.
TEST_F(SdlWindowUnderSlowWmTest, AWindowNeverMappedLeavesTheProgramAnswering) {
  ASSERT_TRUE(screen.StartWindowManagerMappingAt(0)) << screen.failure;
  LaunchProgram();
  EXPECT_TRUE(WaitUntil(30, [&] { return MapRequests() >= 2; }))
      << "map requests: " << MapRequests() << ", " << ProgramState();
  kill(program, SIGTERM);
  int status = 0;
  bool ended = WaitUntil(30, [&] { return waitpid(program, &status, WNOHANG) == program; });
  std::string state = ended ? "" : ProgramState();
  if (ended) program = 0;
  ASSERT_TRUE(ended) << "the program did not end: " << state;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir + "out.txt");
  EXPECT_NE(ReadFile(home + "ER.Log").find("Koniec"), std::string::npos) << ReadFile(home + "ER.Log");
}

}  // namespace
