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
#include "tests/app/program_partner.h"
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
  // What the second workstation holds.
  enum Held { SETTLEMENTS_APPEND, CASH_BOOK, HEADERS };
  // A second workstation holds the settlements' append lock, the whole cash
  // book, or the whole headers table, until the program opens `sign` (a
  // pipe) for writing; it then copies the program's screen to `seen`, lets
  // go and makes `released`. The headers it takes only once the program
  // opens `start` (a pipe) for writing, after the new header's append, and
  // it then makes `held`.
  void Hold(Held what) {
    sign = partner.Pipe(dir + "sign");
    start = partner.Pipe(dir + "start");
    held = dir + "held";
    released = dir + "released";
    seen = dir + "seen.txt";
    ASSERT_TRUE(partner.Start([this, what] {
      d4close_all(&env->engine);
      TransDir(EnvFromDiskPath(home + "firma1/").c_str(), &env->dataPath);
      env->settlementYear = std::stoi(date.substr(0, 4));
      TableHandles& handles = what == CASH_BOOK ? Z5KASA : what == HEADERS ? Z5SPRZ : Z5ROZL;
      int opened = ChangeDir(&env->dataPath, 0, 0) != 0 ? -1
                   : what == CASH_BOOK                  ? OpenZ5KASA(0)
                   : what == HEADERS                    ? OpenZ5SPRZ(0, 0, SALES_MAIN)
                                                        : OpenZ5ROZL(0);
      if (opened != 0) return 1;
      if (what == HEADERS) {
        partner.Ready();
        ProgramPartner::Await(start);
      }
      if ((what == SETTLEMENTS_APPEND ? d4lock_append(handles.table) : d4lock_all(handles.table)) != 0) return 1;
      if (what == HEADERS)
        WriteFile(held, "");
      else
        partner.Ready();
      ProgramPartner::Await(sign);
      WriteFile(seen, ReadFile(dir + "screen.txt"));
      d4unlock(handles.table);
      WriteFile(released, "");
      return 0;
    })) << "the second workstation holds the lock";
  }
  // FV/1 saved, then FV/2 saved with its wait given up and F2 again.
  void SavedAgain(bool cash) {
    MakeFirmWithSales();
    if (cash) PaidInCash();
    if (HasFatalFailure()) return;
    const std::string afterSave = cash ? "{ENTER}" : "";   // past "Dopisano do kasy."
    RunToEnd(std::string(LOGO) + INTO_SALES + InvoiceKeys() + afterSave + "{ESC}{ESC}{ESC}");
    Hold(cash ? CASH_BOOK : SETTLEMENTS_APPEND);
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
    // Nothing was taken back or mended (the log keeps its own code page).
    EXPECT_EQ(ReadFile(home + "ER.Log").find("LGM(1087)"), std::string::npos);
  }
  // Ends the holder should the program never have given its signs.
  void Release() { EXPECT_EQ(partner.Stop(), 0) << "the second workstation"; }

  ProgramPartner partner;
  std::string sign, start, held, released, seen;
};

TEST_F(AbandonedWaitRoadTest, AnInvoiceWhoseSettlementsWaitWasGivenUpIsSavedByTheNextF2) { SavedAgain(false); }
TEST_F(AbandonedWaitRoadTest, AnInvoiceWhoseCashBookWaitWasGivenUpIsSavedByTheNextF2) { SavedAgain(true); }

// " Dopisz " of a sale without invoice (BR/1) named by hand, while another
// workstation takes the headers once it is begun: its save waits at the
// headers, the operator gives the wait up with Esc and is back in its
// window with the name typed there; F2 saves it once the other one lets go.
TEST_F(AbandonedWaitRoadTest, ASaleWithoutInvoiceWhoseWaitWasGivenUpIsSavedByTheNextF2) {
  MakeFirmWithSales();
  Hold(HEADERS);
  if (HasFatalFailure()) return;
  // The kind BR; the number accepted, the sub-kind, delivery and dates
  // kept, the name typed; the headers taken; F2, yes; Esc in the network
  // wait; past the box once the holder let go; past the sub-kind and
  // delivery menus the window opens with; F2, yes again.
  const std::vector<std::string> views = RunViewing(
      std::string(LOGO) + INTO_SALES + "d{DOWN}{DOWN}{DOWN}{DOWN}{ENTER}{F2}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}" +
      "Utarg z kasy 1{TOUCH " + start + "}{AWAIT " + held + "}{F2}t{ESC}{TOUCH " + sign + "}{AWAIT " + released +
      "}{ENTER}{VIEW}{ENTER}{ENTER}{F2}t{ESC}{ESC}");
  Release();
  const std::string box = ReadFile(seen);
  for (const char* text : {"Dokument nie został jeszcze zapisany.", "Zapisz go (F2), gdy inne stanowisko zwolni dane."})
    EXPECT_NE(box.find(text), std::string::npos) << text << "\n" << box;
  ASSERT_EQ(views.size(), 1u);
  for (const char* text : {"╠nr BR/1 ", "╠nazwa..:Utarg z kasy 1 "})
    EXPECT_NE(views[0].find(text), std::string::npos) << text << "\n" << views[0];
  // A start after: nothing is left to take back.
  Outcome after = Run(std::string(LOGO) + INTO_SALES + "{ESC}{ESC}{ESC}z");
  EXPECT_EQ(after.screen.find("nie został zapisany"), std::string::npos) << after.screen;

  OpenFirmRegister();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Live(Z5SPRZ.table, "TYV"), std::vector<std::string>({"5"}));
  EXPECT_EQ(Live(Z5SPRZ.table, "NRV"), std::vector<std::string>({"1"}));
  EXPECT_EQ(Live(Z5SPRZ.table, "NA1"), std::vector<std::string>({"Utarg z kasy 1"}));
  d4close_all(&env->engine);
}

}  // namespace
