// The cash book's next opening as a test sees it: opened from the menu as
// the next workstation opens it, the notices of the payments it finished
// shot and counted.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "app/module_entries.h"
#include "tests/sales/sales_fixture.h"

// The tables closed, the cash book opened and left with Esc, its notices
// shot into `seen`; the tables `open` opens then opened again. How many
// payments it told finished. A finish tells only its notice: the box of a
// payment written at the cash form (its VAT date moved) is not the
// opening's, and would take the keys meant for the notice.
inline int NextCashOpening(Environment* env, bool (*open)()) {
  d4close_all(&env->engine);
  env->engine.error_code = 0;
  seen.clear();
  EXPECT_EQ(HeadlessSetScript("{F9}{ENTER}{F9}{ENTER}{F9}{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}"), 0);
  PrzegladajKase(nullptr, 1, 0);
  EXPECT_TRUE(open());
  EXPECT_EQ(seen.find("Skorygowano datę rozliczenia VAT !"), std::string::npos) << seen;
  int told = 0;
  for (size_t at = seen.find("nie została dokończona"); at != std::string::npos;
       at = seen.find("nie została dokończona", at + 1))
    told++;
  return told;
}
