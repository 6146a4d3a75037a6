// Ctrl+F4 on the real program, headless, on a screen of 800 x 600 pixels,
// which the program's window fills maximised (a grid of 100 x 37 cells of
// 8 x 16): inside the sales register the steps go through the 8 x 16 fonts
// to 8 x 13; the 10 x 20 font's grid would be cut, so the step is refused
// with a box and the register stays whole in the font it had.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/program_road.h"

namespace {

class FontStepRoadTest : public ProgramRoadTest {};

TEST_F(FontStepRoadTest, AFontTheScreenCannotHoldIsRefusedInsideAModule) {
  RunToEnd(std::string(LOGO) + "kdFIRMA1{ENTER}firma1{ENTER}{ENTER}{F2}t{ESC}");
  const std::string image = dir + "screen.ppm";
  environment = "ZELKIT_SCREEN=800x600 ZELKIT_IMAGE='" + image + "'";
  Outcome before = Run(std::string(LOGO) + "s{ENTER}s");
  ASSERT_TRUE(Has(before, "Dokumenty sprzedaży 2025")) << before.screen;
  EXPECT_EQ(ReadFile(dir + "out.txt").find("[Zelmor WIN]"), std::string::npos);
  EXPECT_EQ(ReadFile(image).compare(0, 15, "P6\n800 592\n255\n"), 0) << ReadFile(image).substr(0, 15);

  // 8 x 16 twice more, 8 x 13, then 10 x 20 asked for twice.
  Outcome after = Run(std::string(LOGO) + "s{ENTER}s{CTRL+F4}{CTRL+F4}{CTRL+F4}{CTRL+F4}{CTRL+F4}");
  const std::string out = ReadFile(dir + "out.txt");
  const std::string box =
      "[Zelmor WIN] Czcionka 10 x 20 nie mieści się na ekranie (pulpit potrzebuje 1000 x 740 punktów).\n";
  size_t first = out.find(box);
  ASSERT_NE(first, std::string::npos) << out;
  size_t second = out.find(box, first + 1);
  EXPECT_NE(second, std::string::npos) << "each refused step says so:\n" << out;
  EXPECT_EQ(out.find("[Zelmor WIN]", second + 1), std::string::npos) << out;
  // The grid the operator sees is the register as it was: every cell, the
  // bottom panel and the key line included, drawn whole in 8 x 13.
  EXPECT_EQ(after.screen, before.screen);
  EXPECT_EQ(ReadFile(image).compare(0, 15, "P6\n800 481\n255\n"), 0) << ReadFile(image).substr(0, 15);
}

}  // namespace
