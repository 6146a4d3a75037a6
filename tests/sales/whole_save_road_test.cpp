// The save of an invoice paid in cash is whole or nothing: its header, its
// lines, its settlement and its cash entry. The disk fills up at each write
// of the save in turn and stays full (the run ends there, as a kill would
// end it); the next start finds either the whole document or none, and the
// next invoice takes the number that follows.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/option_sets.h"
#include "env/code_pages.h"
#include "db/db_lock.h"
#include "tables/cash_tables.h"
#include "tables/sales_tables.h"
#include "ui/display.h"
#include "tests/sales/sales_road.h"

namespace {

namespace fs = std::filesystem;

class WholeSaveRoadTest : public SalesRoadTest {
 protected:
  // A firm whose invoices are paid in cash and go to the cash book at once.
  void CashFirm() {
    fs::current_path(dir);
    fs::remove_all(home);
    fs::create_directories(home);
    MakeFirmWithSales();
    OpenFirmRegister();
    if (HasFatalFailure()) return;
    ASSERT_EQ(LoadEwidencjeOptions(), 0);
    std::string cash = Utf8ToMazText("GOTÓWKA");
    std::memset(salesOptions.usualPayment, ' ', sizeof salesOptions.usualPayment - 1);
    std::memcpy(salesOptions.usualPayment, cash.data(), cash.size());
    salesOptions.paidToCash = 'T';
    ASSERT_EQ(SaveEwidencjeOptions(), 0);
    d4close_all(&env->engine);
  }
  // The live records of a table, each as its `field`'s value.
  static std::vector<std::string> Live(DbTable* t, const char* field) {
    std::vector<std::string> out;
    for (long r = 1; r <= d4reccount(t); r++) {
      EXPECT_EQ(d4go(t, r), 0);
      if (!d4deleted(t)) {
        std::string text = FieldText(t, field);
        out.push_back(text.erase(0, text.find_first_not_of(' ')));
      }
    }
    return out;
  }
  struct Kept {
    std::vector<std::string> headers, lines, settlements, cash;
  };
  Kept Stored() {
    Kept k;
    // What a refused write left is mended by the next workstation to lock
    // the table: this one, before it reads (past the boxes that tell it).
    HeadlessSetScript("{ENTER}{ENTER}{ENTER}{ENTER}");
    OpenFirmRegister();
    if (HasFatalFailure()) return k;
    EXPECT_EQ(d4lock_all(Z5SPRZ.table), 0);
    EXPECT_EQ(d4lock_all(Z5SPRE.table), 0);
    k.headers = Live(Z5SPRZ.table, "NRV");
    k.lines = Live(Z5SPRE.table, "REK");
    EXPECT_EQ(OpenZ5ROZL(0), 0);
    EXPECT_EQ(d4lock_all(Z5ROZL.table), 0);
    k.settlements = Live(Z5ROZL.table, "REK");
    EXPECT_EQ(OpenZ5KASA(0), 0);
    EXPECT_EQ(d4lock_all(Z5KASA.table), 0);
    k.cash = Live(Z5KASA.table, "REK");
    d4close_all(&env->engine);
    return k;
  }
  // FV/1 saved on a disk that fills at the `passing`+1-th write to `file`
  // and stays full; the screen the run ended on.
  std::string SavedOnAFullDisk(const char* file, int passing) {
    CashFirm();
    if (file != nullptr)
      environment = std::string("ZELSAL_FAIL_WRITES='ENOSPC:/firma1/") + file + ":" + std::to_string(passing) + "'";
    Outcome full = Run(std::string(LOGO) + INTO_SALES + InvoiceKeys() + "{ENTER}");
    environment.clear();
    return full.screen;
  }
  // Each write of `file` in turn: after the next start the document is whole
  // or gone, and the invoice entered then takes the next number.
  void EachWriteOf(const char* file) {
    // Once every write of the file passes, the run ends as without the refusal.
    const std::string clean = SavedOnAFullDisk(nullptr, 0);
    int refused = 0;
    for (int passing = 0; passing < 60 && SavedOnAFullDisk(file, passing) != clean; passing++) {
      SCOPED_TRACE(std::string(file) + " after " + std::to_string(passing) + " writes");
      refused++;
      // Past the boxes of what the next start mends.
      Run(std::string(LOGO) + INTO_SALES + "{ESC}{ESC}{ESC}");
      Kept after = Stored();
      const bool whole = !after.headers.empty();
      const std::vector<std::string> one = {"1"}, none = {};
      if (whole) {
        EXPECT_EQ(after.headers, one);
        EXPECT_EQ(after.lines, std::vector<std::string>({"1", "1"}));
        EXPECT_EQ(after.settlements, one);
        EXPECT_EQ(after.cash, one);
      } else {
        EXPECT_EQ(after.lines, none);
        EXPECT_EQ(after.settlements, none);
        EXPECT_EQ(after.cash, none);
      }
      RunToEnd(std::string(LOGO) + INTO_SALES + InvoiceKeys() + "{ENTER}{ESC}{ESC}{ESC}");
      EXPECT_EQ(Stored().headers, whole ? std::vector<std::string>({"1", "2"}) : one);
    }
    EXPECT_GT(refused, 0);
  }
};

TEST_F(WholeSaveRoadTest, EachWriteOfTheHeader) { EachWriteOf("Z5SPRZ25.DBF"); }
TEST_F(WholeSaveRoadTest, EachWriteOfTheLines) { EachWriteOf("Z5SPRE25.DBF"); }
TEST_F(WholeSaveRoadTest, EachWriteOfTheSettlement) { EachWriteOf("Z5ROZL.DBF"); }
TEST_F(WholeSaveRoadTest, EachWriteOfTheCashEntry) { EachWriteOf("Z5KASA.DBF"); }

}  // namespace
