// A start that ends before its window opens, on a virtual X screen (Xvfb):
// the reason shows in the system's box, as a start from the desktop menu has
// no terminal, and goes to standard error as well. Skipped where Xvfb,
// xdotool or xwininfo is missing.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/app/virtual_screen.h"

namespace {

class EarlyMessageXTest : public VirtualScreenTest {
 protected:
  // A number that xwininfo gives the window after `label`.
  int Field(const std::string& window, const std::string& label) {
    std::string info = X("xwininfo -id " + window);
    size_t at = info.find(label);
    return at == std::string::npos ? INT_MIN : std::atoi(info.c_str() + at + label.size());
  }
  // The widths of the ink of the box's lines of text, top to bottom: the
  // bands of pixel rows with pixels not of its background (its top-left
  // corner's), but for the last band, its button.
  std::vector<int> TextWidths(const std::string& box) {
    const int width = Field(box, "Width:"), height = Field(box, "Height:");
    std::vector<uint32_t> pixels = Picture(box, width, height);
    std::vector<int> widths;
    int left = width, right = -1;   // the ink of the band so far
    for (int y = 0; y < height && !pixels.empty(); y++) {
      const uint32_t* row = &pixels[static_cast<size_t>(y) * width];
      bool inked = false;
      for (int x = 0; x < width; x++)
        if (row[x] != pixels[0]) {
          inked = true;
          left = std::min(left, x);
          right = std::max(right, x);
        }
      if (!inked && right >= 0) {
        widths.push_back(right + 1 - left);
        left = width;
        right = -1;
      }
    }
    if (!widths.empty()) widths.pop_back();
    return widths;
  }
  // The count of characters of a UTF-8 text.
  static int Characters(const std::string& text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  }
  // The id of the top window titled `title` (UTF-8) within 30 seconds; empty when none shows.
  std::string WaitForWindow(const std::string& title) {
    for (int i = 0; i < 300; i++) {
      std::string tree = X("xwininfo -root -tree");
      size_t at = tree.find("\"" + title + "\":");
      if (at != std::string::npos) {
        size_t line = tree.rfind('\n', at) + 1;
        std::string id = tree.substr(line, at - line);
        id.erase(0, id.find_first_not_of(' '));
        return id.substr(0, id.find(' '));
      }
      usleep(100000);
    }
    return "";
  }
};

// The folder is refused through the fault hook, built into the tests only.
// Each line of the box is drawn whole (the program runs in a UTF-8 locale
// every system has: in one it lacks, SDL's box draws nothing of a line past
// its first Polish letter).
#ifdef ZELSAL_TEST_FAULTS
TEST_F(EarlyMessageXTest, AProgramFolderThatCannotBeWrittenIsToldInTheSystemBox) {
  program = Start("cd '" + firm + "' && exec env DISPLAY=" + display + " LC_ALL=C.UTF-8 ZELSAL_HOME='" + home +
                  "' ZELSAL_FAIL_WRITES='EACCES:" + home + "' ZELKIT_DISPLAY=sdl '" + ZELSAL_BINARY + "' >'" + dir +
                  "out.txt' 2>&1");
  std::string box = WaitForWindow("BŁĄD");
  ASSERT_FALSE(box.empty()) << X("xwininfo -root -tree") << ReadFile(dir + "out.txt");
  // Each line whole: as wide as its characters, in a font whose characters
  // are as wide as each other (the folder's line, plain letters, gives
  // their width).
  const std::vector<std::string> lines = {"Nie można zapisywać w katalogu programu", home, "Brak uprawnień do zapisu.",
                                          "Program kończy pracę."};
  std::vector<int> widths;
  for (int i = 0; i < 100 && (widths = TextWidths(box)).size() != lines.size(); i++) usleep(100000);
  ASSERT_EQ(widths.size(), lines.size()) << "the box's lines of text are not drawn";
  const double character = static_cast<double>(widths[1]) / Characters(home);
  for (size_t i = 0; i < lines.size(); i++)
    EXPECT_NEAR(widths[i], Characters(lines[i]) * character, character) << "the box's line \"" << lines[i] << "\"";
  X("xdotool windowfocus --sync " + box + " key Return");
  int status = 0;
  AwaitChildEnd(program, &status, "the program to end once its box was closed");
  program = 0;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadFile(dir + "out.txt"), "[BŁĄD] Nie można zapisywać w katalogu programu\n" + home +
                                           "\nBrak uprawnień do zapisu.\nProgram kończy pracę.\n");
}
#endif

// The program without its window module (only the module missing; SDL is
// there), on a small screen and on a wide one: the reason shows in SDL's box
// as well as on standard error, a thought a line, and the box, as wide as its
// longest line, stands whole on the screen. (A UTF-8 locale every system
// has: in one it lacks, SDL's box draws nothing past the first Polish letter.)
class WindowModuleMissingXTest : public EarlyMessageXTest, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  void SetUp() override {
    std::tie(screenW, screenH) = GetParam();
    EarlyMessageXTest::SetUp();
  }
};

TEST_P(WindowModuleMissingXTest, TheReasonIsToldInTheSystemBox) {
  const std::string bin = dir + "bare/";
  std::filesystem::create_directories(bin);
  const std::filesystem::path built = std::filesystem::path(ZELSAL_BINARY).parent_path();
  std::filesystem::copy_file(ZELSAL_BINARY, bin + "Zelsal");
  std::filesystem::copy_file(built / "libZelkit5.so", bin + "libZelkit5.so");
  program = Start("cd '" + firm + "' && exec env -u LD_LIBRARY_PATH -u ZELKIT_DISPLAY DISPLAY=" + display +
                  " LC_ALL=C.UTF-8 ZELSAL_HOME='" + home + "' '" + bin + "Zelsal' >'" + dir + "out.txt' 2>&1");
  std::string box = WaitForWindow("BŁĄD");
  ASSERT_FALSE(box.empty()) << X("xwininfo -root -tree") << ReadFile(dir + "out.txt");
  const int left = Field(box, "Absolute upper-left X:"), width = Field(box, "Width:");
  EXPECT_GE(left, 0) << "the box's left end is off the screen";
  EXPECT_LE(left + width, screenW) << "the box's right end is off the screen";
  X("xdotool windowfocus --sync " + box + " key Return");
  int status = 0;
  AwaitChildEnd(program, &status, "the program to end once its box was closed");
  program = 0;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(ReadFile(dir + "out.txt")
                .find("Okno programu nie może zostać otwarte:\n"
                      "brak modułu libZelkit5_sdl.so\n"
                      "(libZelkit5_sdl.so: nie znaleziono pliku biblioteki).\n"
                      "Bez okna program można uruchomić z ZELKIT_DISPLAY=headless.\n"),
            std::string::npos)
      << ReadFile(dir + "out.txt");
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowModuleMissingXTest,
                         ::testing::Values(std::make_pair(800, 600), std::make_pair(1280, 1024)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
