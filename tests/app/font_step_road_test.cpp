// Ctrl+F4 on the real program, headless, on a screen of 800 x 600 pixels,
// which the program's window fills maximised (a grid of 100 x 37 cells of
// 8 x 16): inside the sales register the steps go through the 8 x 16 fonts
// to 8 x 13; the 10 x 20 and 12 x 24 fonts' grids would be cut, so the next
// step passes them without a box and comes round to the first 8 x 16 font,
// the register whole in each.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/program_road.h"

namespace {

class FontStepRoadTest : public ProgramRoadTest {};

TEST_F(FontStepRoadTest, TheStepPassesTheFontsTheScreenCannotHold) {
  RunToEnd(std::string(LOGO) + "kdFIRMA1{ENTER}firma1{ENTER}{ENTER}{F2}t{ESC}");
  const std::string image = dir + "screen.ppm";
  environment = "ZELKIT_SCREEN=800x600 ZELKIT_IMAGE='" + image + "'";
  Outcome before = Run(std::string(LOGO) + "s{ENTER}s");
  ASSERT_TRUE(Has(before, "Dokumenty sprzedaży 2025")) << before.screen;
  EXPECT_EQ(ReadFile(dir + "out.txt").find("[Zelmor WIN]"), std::string::npos);
  EXPECT_EQ(ReadFile(image).compare(0, 15, "P6\n800 592\n255\n"), 0) << ReadFile(image).substr(0, 15);

  // The picture's size after each number of steps: 8 x 16 twice more, 8 x 13,
  // then round to the first 8 x 16 font and on to the second.
  const struct {
    int steps;
    const char* header;
  } steps[] = {{1, "P6\n800 592\n255\n"}, {2, "P6\n800 592\n255\n"}, {3, "P6\n800 481\n255\n"},
               {4, "P6\n800 592\n255\n"}, {5, "P6\n800 592\n255\n"}};
  for (const auto& s : steps) {
    std::string keys = std::string(LOGO) + "s{ENTER}s";
    for (int i = 0; i < s.steps; i++) keys += "{CTRL+F4}";
    Outcome after = Run(keys);
    const std::string out = ReadFile(dir + "out.txt");
    EXPECT_EQ(out.find("[Zelmor WIN]"), std::string::npos) << s.steps << " steps, no font refused:\n" << out;
    // The grid the operator sees is the register as it was.
    EXPECT_EQ(after.screen, before.screen) << s.steps;
    EXPECT_EQ(ReadFile(image).compare(0, 15, s.header), 0) << s.steps << ": " << ReadFile(image).substr(0, 15);
  }
}

}  // namespace
