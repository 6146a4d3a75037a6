// A line whose gross value its field cannot hold, typed into the real program:
// 9 999 999 x 10.00 at 23 % makes a gross of 122 999 987.70. The price is
// refused with a box naming the gross, as a typed value past the limit is, and
// the line the operator then enters at 8.00 is stored with every amount whole.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tables/sales_tables.h"
#include "tests/sales/sales_road.h"

namespace {

class AmountsRoadTest : public SalesRoadTest {
 protected:
  // The numeric fields of the table's records that hold '*' (a number that
  // did not fit), as "record:FIELD=text" lines.
  static std::string StarredNumbers(DbTable* table) {
    std::string found;
    for (long r = 1; r <= d4reccount(table); r++) {
      if (d4go(table, r) != 0) return "record " + std::to_string(r) + " unread";
      for (int j = 1; j <= d4num_fields(table); j++) {
        DbField* field = d4field_j(table, j);
        std::string text(f4ptr(field), f4len(field));
        if (f4type(field) == 'N' && text.find('*') != std::string::npos)
          found += std::to_string(r) + ":" + f4name(field) + "=" + text + "\n";
      }
    }
    return found;
  }
};

TEST_F(AmountsRoadTest, AGrossPastItsFieldIsRefusedAndNothingIsStoredAsStars) {
  MakeFirmWithSales();
  const std::string boxed = dir + "boxed", seen = dir + "seen";
  const std::string clear = "{DEL}{DEL}{DEL}{DEL}{DEL}{DEL}{DEL}{DEL}{DEL}{DEL}{DEL}{DEL}";
  // FV/1's first line: free text, 9 999 999 pieces at 10.00 net, the default 23 %.
  const std::string keys = std::string(LOGO) + INTO_SALES + "d{ENTER}{ENTER}{F2}100325{ENTER}100325{ENTER}" +
                           "{ENTER}{ENTER}{ENTER}{ENTER}Odbiorca Testowy{F4}" +
                           "{ENTER}Towar A{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}" +
                           "9999999{ENTER}10{ENTER}{TOUCH " + boxed + "}{AWAIT " + seen + "}" +
                           // the box closed, the price typed again: 8.00
                           "{ENTER}" + clear + "8{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{F2}t{ESC}{ESC}{ESC}" +
                           // the split-payment question of a gross above 15 000.00: no
                           "{ESC}{F2}t{ESC}{ESC}{ESC}z";
  std::remove(boxed.c_str());
  std::remove(seen.c_str());
  pid_t program = StartOnKeys(keys);
  bool boxShown = AwaitSign(boxed);
  std::string screen = ReadFile(dir + "screen.txt");
  WriteFile(seen, "");
  int status = 0;
  AwaitChildEnd(program, &status, "the program to end past the box");
  ASSERT_TRUE(boxShown) << ReadFile(dir + "out.txt");
  for (const char* text : {"Przekroczona maks. wartość brutto !", "ilość...............    9999999.0000",
                           "wartość brutto......        0.00"})
    EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir + "out.txt");

  OpenFirmRegister();
  if (HasFatalFailure()) return;
  EXPECT_EQ(StarredNumbers(Z5SPRZ.table), "");
  EXPECT_EQ(StarredNumbers(Z5SPRE.table), "");
  ASSERT_EQ(d4reccount(Z5SPRZ.table), 1);
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  EXPECT_EQ(FieldText(Z5SPRZ.table, "NET"), "79999992.00");
  EXPECT_EQ(FieldText(Z5SPRZ.table, "VAT"), "18399998.16");
  EXPECT_EQ(FieldText(Z5SPRZ.table, "BRU"), "98399990.16");
  ASSERT_EQ(d4reccount(Z5SPRE.table), 1);
  ASSERT_EQ(d4go(Z5SPRE.table, 1), 0);
  EXPECT_EQ(FieldText(Z5SPRE.table, "ILO"), " 9999999.0000");
  EXPECT_EQ(FieldText(Z5SPRE.table, "CNB"), "      8.0000");
  EXPECT_EQ(FieldText(Z5SPRE.table, "WNE"), "79999992.00");
  EXPECT_EQ(FieldText(Z5SPRE.table, "WAV"), "18399998.16");
  EXPECT_EQ(FieldText(Z5SPRE.table, "WAB"), "98399990.16");
  d4close_all(&env->engine);
}

}  // namespace
