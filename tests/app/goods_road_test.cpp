// The goods catalogue on the real program, headless: START into a firm,
// " Magazyn " > " Towary ", a new goods record with its purchase price
// rounded, the mark key, and the stock value of the list.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "tests/app/program_road.h"

namespace {

using GoodsRoadTest = ProgramRoadTest;

TEST_F(GoodsRoadTest, NewGoodsMarkedAndTheStockValue) {
  RunToEnd(std::string(LOGO) + "kdFIRMA1{ENTER}firma1{ENTER}{ENTER}{F2}t{ESC}");
  // From the code field fourteen fields down to the purchase price; F2 and
  // the save question store the goods; F6 marks them; " Suma ".
  std::string keys = std::string(LOGO) + "s{ENTER}mt{INS}T1";
  for (int i = 0; i < 14; i++) keys += "{DOWN}";
  keys += "10.005{ENTER}";
  std::string form = Run(keys).screen;
  EXPECT_NE(form.find("10.0100"), std::string::npos) << form;
  EXPECT_NE(form.find("12.3100"), std::string::npos) << form;
  std::string list = Run(keys + "{F2}t{F6}").screen;
  EXPECT_NE(list.find("Spis towarów"), std::string::npos) << list;
  EXPECT_NE(list.find("¥│A│  │T1 "), std::string::npos) << list;
  Outcome summed = Run(keys + "{F2}t{F6}u");
  EXPECT_EQ(summed.exit, 3) << "the script ends while the page waits";
  const std::string& sum = summed.screen;
  EXPECT_NE(sum.find("WARTOŚĆ SPISU"), std::string::npos) << sum;
  EXPECT_NE(sum.find("Wartość wg cen zakupu ........         10.01          12.31"), std::string::npos) << sum;
}

// New goods bought at 4.00 and sold at 6.00, 7.00 and 8.00 net, one piece in
// stock: each price left shows its level's values; then " Modyfikuj " >
// " Pozycje " with the stock changed to 5 shows the values of all four levels
// again when the quantity is left.
TEST_F(GoodsRoadTest, PricesAndQuantityLeftShowTheValuesOfTheirLevels) {
  RunToEnd(std::string(LOGO) + "kdFIRMA1{ENTER}firma1{ENTER}{ENTER}{F2}t{ESC}");
  auto down = [](int n) {
    std::string keys;
    for (int i = 0; i < n; i++) keys += "{DOWN}";
    return keys;
  };
  // From the code to the purchase price, on past the gross price and the
  // price direction to the net price A; Enter from each net price past its
  // gross price (and past the sales account after level A).
  const std::string added = std::string(LOGO) + "s{ENTER}mt{INS}T1" + down(14) + "4{ENTER}" + down(3) +
                            "6{ENTER}{ENTER}{ENTER}7{ENTER}{ENTER}8{ENTER}";
  auto expectRows = [&](const std::string& keys, std::initializer_list<const char*> rows) {
    std::string form = Run(keys).screen;
    for (const char* row : rows)
      EXPECT_NE(form.find(std::string("\n") + row + "\n"), std::string::npos) << keys << "\n" << row << "\n" << form;
  };
  expectRows(added, {"╠ Zak.           4.0000         4.9200          4.00          4.92       -     ╣",
                     "╠ A              6.0000         7.3800          6.00          7.38       -     ╣",
                     "╠ B              7.0000         8.6100          7.00          8.61             ╣",
                     "╠ C              8.0000         9.8400          8.00          9.84             ╣"});
  RunToEnd(added + "{F2}t{ESC}{ESC}{ESC}{ESC}");
  // The quantity is the ninth field below the code.
  expectRows(std::string(LOGO) + "s{ENTER}mtmp" + down(9) + "5{ENTER}",
             {"╠ Zak.           4.0000         4.9200         20.00         24.60       -     ╣",
              "╠ A              6.0000         7.3800         30.00         36.90       -     ╣",
              "╠ B              7.0000         8.6100         35.00         43.05             ╣",
              "╠ C              8.0000         9.8400         40.00         49.20             ╣"});
}

// Two goods, T1 marked "2. benzyny, ..." (its mark chosen in the form, the
// thirteenth field below the code) and T2 left "e. BRAK": moving in the list
// from T1 down to T2 leaves the panel's mark row with the short text alone,
// blank to the frame.
TEST_F(GoodsRoadTest, PanelRowOfAShorterMarkKeepsNoTailOfTheLongerOne) {
  RunToEnd(std::string(LOGO) + "kdFIRMA1{ENTER}firma1{ENTER}{ENTER}{F2}t{ESC}");
  std::string toMark = "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}";
  RunToEnd(std::string(LOGO) + "s{ENTER}mtdT1" + toMark + "{ENTER}2{F2}tdT2{F2}t{ESC}{ESC}{ESC}");
  const std::string longMark = "╠ Oznaczenie:  2. benzyny, gazy, oleje napędowe, biopaliwa (art.103 ust. 5aa)  ╣";
  const std::string shortMark = "╠ Oznaczenie:  e. BRAK" + std::string(57, ' ') + "╣";
  Outcome first = Run(std::string(LOGO) + "s{ENTER}mt");
  EXPECT_TRUE(Has(first, "\n" + longMark + "\n")) << first.screen;
  Outcome moved = Run(std::string(LOGO) + "s{ENTER}mt{DOWN}");
  EXPECT_TRUE(Has(moved, "\n" + shortMark + "\n")) << moved.screen;
  Outcome back = Run(std::string(LOGO) + "s{ENTER}mt{DOWN}{UP}");
  EXPECT_TRUE(Has(back, "\n" + longMark + "\n")) << back.screen;
}

}  // namespace
