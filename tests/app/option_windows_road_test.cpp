// Option windows driven from the menus an operator uses, read on the grid:
// the cash-register options of the TANGO family keep their switches inside
// the frame, and Esc in the main options' font list closes that list only.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/screen_walk.h"

namespace {

std::string Repeat(const char* key, int times) {
  std::string keys;
  for (int i = 0; i < times; i++) keys += key;
  return keys;
}

// On the walks' fresh firm: each window read from the grid it waits on.
class OptionWindowsRoadTest : public walk::ScreenWalkTest {};

// START > Magazyn > Opcje sets the register type TANGO; Magazyn > Towary >
// " Kasa " > " Opcje " then shows its page with every switch inside the frame
// once the cursor has passed it, and F2 keeps a switch turned.
TEST_F(OptionWindowsRoadTest, TangoSwitchesStayInsideTheFrame) {
  // Page 2 to the register type list (pick lists keep their entry on Enter), TANGO four down.
  RunToEnd(std::string(LOGO) + "s{ENTER}mo{PGDN}{DOWN}{ENTER}" + Repeat("{DOWN}", 7) + "{ENTER}{ENTER}{ENTER}" + Repeat("{DOWN}", 4) +
           "{ENTER}{F2}t" + Repeat("{ESC}", 6));
  // Past the six letters and the first two switches.
  const std::string options = "s{ENTER}mtko" + Repeat("{ENTER}", 8);
  walk::Shown o = Screen(options);
  ASSERT_EQ(o.text.size(), 30u) << Text(o);
  // Every row of the window between its frame: no word ran over onto the next.
  for (int r = 3; r < 27; r++) {
    const std::string& row = o.text[r];
    EXPECT_EQ(row.rfind("╠", 0), 0u) << r << "\n" << Text(o);
    EXPECT_EQ(row.substr(row.size() - std::string("╣").size()), "╣") << r << "\n" << Text(o);
  }
  EXPECT_EQ(o.text[13], "╠ Czy cena otwarta ? ...................................................... NIE╣") << Text(o);
  EXPECT_EQ(o.text[14], "╠ Czy cena zaprogramowana ? ............................................... TAK╣") << Text(o);
  // Repeated sale turned on and saved; the window shows it when opened again.
  RunToEnd(std::string(LOGO) + options + "t{F2}t" + Repeat("{ESC}", 6));
  o = Screen("s{ENTER}mtko");
  ASSERT_EQ(o.text.size(), 30u) << Text(o);
  EXPECT_EQ(o.text[17], "╠ Czy sprzedaż powtarzalna ? .............................................. TAK╣") << Text(o);
}

// Esc in the screen-font list closes it with the cursor on the font: the
// colour list above stays shut, Down goes on to the lock minutes and F2
// keeps what was typed there; a key on the closed list opens it again.
TEST_F(OptionWindowsRoadTest, EscLeavesTheFontList) {
  // From the working year to the colour list, chosen as it stands, then the font list.
  const std::string font = "o" + Repeat("{ENTER}", 8) + "{ENTER}";
  walk::Shown o = Screen(font + "{ESC}");
  ASSERT_EQ(o.text.size(), 30u) << Text(o);
  EXPECT_EQ(o.text[14], "╠Wariant kolorystyczny .................... kolorowy                           ╣") << Text(o);
  EXPECT_EQ(o.text[15], "╠Rodzaj czcionki ekranowej ................ 8 x 16                             ╣") << Text(o);
  EXPECT_EQ(Text(o).find("szary"), std::string::npos) << Text(o);
  EXPECT_EQ(Text(o).find("10 x 20"), std::string::npos) << Text(o);
  EXPECT_NE(Text(Screen(font + "{ESC} ")).find("10 x 20"), std::string::npos);
  RunToEnd(std::string(LOGO) + font + "{ESC}{DOWN}7{F2}t{ESC}");
  o = Screen("o");
  ASSERT_EQ(o.text.size(), 30u) << Text(o);
  EXPECT_EQ(o.text[14], "╠Wariant kolorystyczny .................... kolorowy                           ╣") << Text(o);
  EXPECT_EQ(o.text[16], "╠Czas wygaszenia ekranu [min] .............   7                                ╣") << Text(o);
}

}  // namespace
