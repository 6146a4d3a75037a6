// What a goods or services picker of a document's code field shows: its
// price columns and a row of its list, checked alike for each module's
// pickers.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "tests/app/screen_shots.h"
#include "ui/display.h"
#include "ui/keyboard.h"

struct PickerCase {
  const char* name;
  int (*picker)(char* code);
  int shown;         // the option of the prices shown
  char byName;       // the option of the name column first
  bool net, gross;   // "c.netto A", "c.brutto A" shown
  const char* row;   // a row of the list, the columns at their widths
};

// Opens the case's picker, its options set by the caller, takes the screen
// (F9 bound to TakeShot) and leaves with Esc.
inline void ExpectPickerShows(const PickerCase& c, char* code) {
  seen.clear();
  ASSERT_EQ(HeadlessSetScript("{F9}{ESC}"), 0);
  EXPECT_EQ(c.picker(code), KEY_ESC);
  EXPECT_EQ(seen.find("c.netto A") != std::string::npos, c.net) << seen;
  EXPECT_EQ(seen.find("c.brutto A") != std::string::npos, c.gross) << seen;
  EXPECT_NE(seen.find(c.row), std::string::npos) << seen;
}
