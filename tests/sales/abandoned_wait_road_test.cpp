// The save of FV/2 meets another workstation holding the settlements' append
// lock (an invoice paid by transfer) or the cash book (one paid in cash);
// the operator gives up the wait with Esc. The invoice is not lost: a box
// says it is not saved yet, the operator is back in its form, and F2 saves
// it whole once the other workstation lets go, with one settlement or cash
// entry. No start after finds anything to take back.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/option_sets.h"
#include "db/db_lock.h"
#include "env/code_pages.h"
#include "tables/cash_tables.h"
#include "tables/sales_tables.h"
#include "tests/sales/sales_road.h"

namespace {

class AbandonedWaitRoadTest : public SalesRoadTest {
 protected:
  void TearDown() override {
    Release();
    SalesRoadTest::TearDown();
  }
  // A firm whose invoices are paid in cash and go to the cash book at once.
  void PaidInCash() {
    OpenFirmRegister();
    if (HasFatalFailure()) return;
    ASSERT_EQ(LoadEwidencjeOptions(), 0);
    std::string form = Utf8ToMazText("GOTÓWKA");
    std::memset(salesOptions.usualPayment, ' ', sizeof salesOptions.usualPayment - 1);
    std::memcpy(salesOptions.usualPayment, form.data(), form.size());
    salesOptions.paidToCash = 'T';
    ASSERT_EQ(SaveEwidencjeOptions(), 0);
    d4close_all(&env->engine);
  }
  // A second workstation holds the settlements' append lock, or with `cash`
  // the whole cash book, until the program opens `sign` (a pipe) for
  // writing; it then copies the program's screen to `seen`, lets go and
  // makes `released`.
  void Hold(bool cash) {
    sign = dir + "sign";
    released = dir + "released";
    seen = dir + "seen.txt";
    ASSERT_EQ(mkfifo(sign.c_str(), 0600), 0);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
      close(ready[0]);
      d4close_all(&env->engine);
      TransDir(EnvFromDiskPath(home + "firma1/").c_str(), &env->dataPath);
      DbTable** table = cash ? &Z5KASA.table : &Z5ROZL.table;
      if (ChangeDir(&env->dataPath, 0, 0) != 0 || (cash ? OpenZ5KASA(0) : OpenZ5ROZL(0)) != 0 ||
          (cash ? d4lock_all(*table) : d4lock_append(*table)) != 0)
        _exit(1);
      char byte = 1;
      if (write(ready[1], &byte, 1) != 1) _exit(1);
      int in = open(sign.c_str(), O_RDONLY);
      while (in >= 0 && read(in, &byte, 1) > 0) {}
      WriteFile(seen, ReadFile(dir + "screen.txt"));
      d4unlock(*table);
      WriteFile(released, "");
      _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the second workstation holds the lock";
    close(ready[0]);
  }
  // FV/1 saved, then FV/2 saved with its wait given up and F2 again.
  void SavedAgain(bool cash) {
    MakeFirmWithSales();
    if (cash) PaidInCash();
    if (HasFatalFailure()) return;
    const std::string afterSave = cash ? "{ENTER}" : "";   // past "Dopisano do kasy."
    RunToEnd(std::string(LOGO) + INTO_SALES + InvoiceKeys() + afterSave + "{ESC}{ESC}{ESC}");
    Hold(cash);
    if (HasFatalFailure()) return;
    // F2, yes; Esc in the network wait; past the box once the holder let go;
    // F2, yes again.
    RunToEnd(std::string(LOGO) + INTO_SALES + InvoiceLinesKeys("100325", "Drugi Nabywca") + "{F2}t{ESC}{TOUCH " +
             sign + "}{AWAIT " + released + "}{ENTER}{F2}t" + afterSave + "{ESC}{ESC}{ESC}");
    Release();
    const std::string box = ReadFile(seen);
    for (const char* text : {"Dokument nie został jeszcze zapisany.", "Zapisz go (F2), gdy inne stanowisko zwolni dane.",
                             "nr   FV/    2", "nazwa 1 Drugi"})
      EXPECT_NE(box.find(text), std::string::npos) << text << "\n" << box;
    // A start after: nothing is left to take back.
    Run(std::string(LOGO) + INTO_SALES + "{ESC}{ESC}{ESC}z");

    OpenFirmRegister();
    if (HasFatalFailure()) return;
    EXPECT_EQ(Live(Z5SPRZ.table, "NRV"), std::vector<std::string>({"1", "2"}));
    EXPECT_EQ(Live(Z5SPRZ.table, "NA1"), std::vector<std::string>({"Odbiorca Testowy", "Drugi Nabywca"}));
    EXPECT_EQ(Live(Z5SPRZ.table, "BRU"), std::vector<std::string>({"63.90", "63.90"}));
    EXPECT_EQ(Live(Z5SPRE.table, "REK"), std::vector<std::string>({"1", "1", "2", "2"}));
    EXPECT_EQ(Live(Z5SPRE.table, "NRV"), std::vector<std::string>({"1", "1", "2", "2"}));
    ASSERT_EQ(OpenZ5ROZL(0), 0);
    EXPECT_EQ(Live(Z5ROZL.table, "REK"), cash ? std::vector<std::string>() : std::vector<std::string>({"1", "2"}));
    ASSERT_EQ(OpenZ5KASA(0), 0);
    EXPECT_EQ(Live(Z5KASA.table, "REK"), cash ? std::vector<std::string>({"1", "2"}) : std::vector<std::string>());
    EXPECT_EQ(Live(Z5KASA.table, "KWO"), cash ? std::vector<std::string>({"63.90", "63.90"}) : std::vector<std::string>());
    d4close_all(&env->engine);
    EXPECT_EQ(ReadFile(home + "ER.Log").find("nie został zapisany"), std::string::npos);
  }
  // Ends the holder should the program never have given its sign.
  void Release() {
    if (holder <= 0) return;
    int out = open(sign.c_str(), O_WRONLY | O_NONBLOCK);
    if (out >= 0) close(out);
    int status = 0;
    waitpid(holder, &status, 0);
    holder = -1;
  }

  pid_t holder = -1;
  std::string sign, released, seen;
};

TEST_F(AbandonedWaitRoadTest, AnInvoiceWhoseSettlementsWaitWasGivenUpIsSavedByTheNextF2) { SavedAgain(false); }
TEST_F(AbandonedWaitRoadTest, AnInvoiceWhoseCashBookWaitWasGivenUpIsSavedByTheNextF2) { SavedAgain(true); }

}  // namespace
