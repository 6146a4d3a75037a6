// The save of FV/2 meets another workstation holding the headers or the
// lines as a whole, the settlements' append lock (an invoice paid by
// transfer), the cash book (one paid in cash), or the new header itself once
// its cash entry is written (the payment's note in the header, or the save's
// last write, the stamp, waits); the operator gives up the wait with Esc. The invoice is not
// lost: a box says it is not saved yet, the operator is back in its form,
// and F2 saves it whole once the other workstation lets go, with its number
// and one settlement or cash entry. No start after finds anything to take
// back.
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

// What the other workstation holds: the headers or the lines as a whole
// from just before the save, the new header from the box that tells the
// cash entry written, or from the save's wait for the cash book on (the
// book let go then).
enum Held { HEADERS, LINES, SETTLEMENTS, CASH_BOOK, HEADER_AT_STAMP, HEADER_AT_PAYMENT };

struct Road {
  const char* what;
  Held held;
  bool cash;            // the firm's invoices are paid in cash, to the cash book at once
  bool autoNumbering;   // the number taken by the save, no number window
};

class AbandonedWaitRoadTest : public SalesRoadTest, public ::testing::WithParamInterface<Road> {
 protected:
  void TearDown() override {
    Release();
    SalesRoadTest::TearDown();
  }
  // The firm's options: invoices paid in cash and going to the cash book at
  // once, numbered by the save.
  void Options(const Road& road) {
    OpenFirmRegister();
    if (HasFatalFailure()) return;
    ASSERT_EQ(LoadEwidencjeOptions(), 0);
    if (road.cash) {
      std::string form = Utf8ToMazText("GOTÓWKA");
      std::memset(salesOptions.usualPayment, ' ', sizeof salesOptions.usualPayment - 1);
      std::memcpy(salesOptions.usualPayment, form.data(), form.size());
      salesOptions.paidToCash = 'T';
    }
    if (road.autoNumbering) salesOptions.autoNumbering = 'T';
    ASSERT_EQ(SaveEwidencjeOptions(), 0);
    d4close_all(&env->engine);
  }
  // Takes the lock the road's other workstation holds first: the
  // settlements' append lock or the whole cash book (none yet when it holds
  // the headers, the lines or the header later).
  bool TakeLock(Held held) {
    if (held == SETTLEMENTS) return OpenZ5ROZL(0) == 0 && d4lock_append(Z5ROZL.table) == 0;
    if (held == CASH_BOOK || held == HEADER_AT_PAYMENT) return OpenZ5KASA(0) == 0 && d4lock_all(Z5KASA.table) == 0;
    return true;
  }
  static bool TakenLater(Held held) { return held == HEADERS || held == LINES || held == HEADER_AT_STAMP || held == HEADER_AT_PAYMENT; }
  // Once the program has made `take`: the headers or the lines locked as a
  // whole, or FV/2's header (record 2) and the cash book let go; then
  // `taken` made.
  bool TakeLater(Held held) {
    for (int waited = 0; access(take.c_str(), F_OK) != 0; waited += 5) {
      if (waited > 60000) return false;
      usleep(5000);
    }
    env->settlementYear = std::stoi(date.substr(0, 4));
    if (held == LINES) {
      if (OpenZ5SPRE(0, 0, SALES_MAIN) != 0 || set_lock(Z5SPRE.table, -1) != 0) return false;
    } else if (OpenZ5SPRZ(0, 0, SALES_MAIN) != 0 ||
               (held == HEADERS ? set_lock(Z5SPRZ.table, -1) : go_and_lock(Z5SPRZ.table, 2)) != 0) {
      return false;
    }
    if (Z5KASA.table != nullptr && d4unlock(Z5KASA.table) != 0) return false;
    WriteFile(taken, "");
    return true;
  }
  // A second workstation holds the road's lock until the program opens
  // `sign` (a pipe) for writing; it then copies the program's screen to
  // `seen`, lets go and makes `released`.
  void Hold(Held held) {
    sign = dir + "sign";
    released = dir + "released";
    seen = dir + "seen.txt";
    take = dir + "take";
    taken = dir + "taken";
    ASSERT_EQ(mkfifo(sign.c_str(), 0600), 0);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
      close(ready[0]);
      d4close_all(&env->engine);
      TransDir(EnvFromDiskPath(home + "firma1/").c_str(), &env->dataPath);
      char byte = 1;
      if (ChangeDir(&env->dataPath, 0, 0) != 0 || !TakeLock(held) || write(ready[1], &byte, 1) != 1 ||
          (TakenLater(held) && !TakeLater(held)))
        _exit(1);
      int in = open(sign.c_str(), O_RDONLY);
      while (in >= 0 && read(in, &byte, 1) > 0) {}
      WriteFile(seen, ReadFile(dir + "screen.txt"));
      d4close_all(&env->engine);
      WriteFile(released, "");
      _exit(0);
    }
    close(ready[1]);
    ASSERT_TRUE(AwaitWorkstationReady(holder, ready[0], "hold its lock"));
    close(ready[0]);
  }
  // FV/1 saved, then FV/2 saved with its wait given up and F2 again.
  void SavedAgain(const Road& road) {
    MakeFirmWithSales();
    if (road.cash || road.autoNumbering) Options(road);
    if (HasFatalFailure()) return;
    const bool numberWindow = !road.autoNumbering;
    const std::string afterSave = road.cash ? "{ENTER}" : "";   // past "Dopisano do kasy."
    RunToEnd(std::string(LOGO) + INTO_SALES + InvoiceKeys("100325", "Odbiorca Testowy", numberWindow) + afterSave +
             "{ESC}{ESC}{ESC}");
    Hold(road.held);
    if (HasFatalFailure()) return;
    // (The headers or the lines taken by the other workstation;) F2, yes;
    // (the header taken, then the cash entry's box passed, or a key that
    // ends nothing in the wait for the cash book;) Esc in the network wait;
    // past the box once the holder let go; F2, yes again.
    const std::string taking = "{TOUCH " + take + "}{AWAIT " + taken + "}";
    const std::string beforeSave = road.held == HEADERS || road.held == LINES ? taking : "";
    const std::string beforeEsc = road.held == HEADER_AT_STAMP     ? taking + "{ENTER}"
                                  : road.held == HEADER_AT_PAYMENT ? taking + "x"
                                                                   : "";
    RunToEnd(std::string(LOGO) + INTO_SALES + InvoiceLinesKeys("100325", "Drugi Nabywca", numberWindow) + beforeSave +
             "{F2}t" + beforeEsc + "{ESC}{TOUCH " + sign + "}{AWAIT " + released + "}{ENTER}{F2}t" + afterSave +
             "{ESC}{ESC}{ESC}");
    Release();
    const std::string box = ReadFile(seen);
    std::vector<const char*> texts = {"Dokument nie został jeszcze zapisany.",
                                      "Zapisz go (F2), gdy inne stanowisko zwolni dane.", "nazwa 1 Drugi"};
    // (The number the save takes is not in the form behind the box.)
    if (numberWindow) texts.push_back("nr   FV/    2");
    for (const char* text : texts) EXPECT_NE(box.find(text), std::string::npos) << text << "\n" << box;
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
    const bool cash = road.cash;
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
    WriteFile(take, "");
    AwaitWorkstationEnd(holder, "once the program let it go");
    holder = -1;
  }

  pid_t holder = -1;
  std::string sign, released, seen, take, taken;
};

TEST_P(AbandonedWaitRoadTest, AnInvoiceWhoseWaitWasGivenUpIsSavedWholeByTheNextF2) { SavedAgain(GetParam()); }

// At the stamp the cash entry was written before the wait: it goes, and the
// next F2 writes it again, once. Numbered automatically, the save took FV/2
// before its wait: the next F2 keeps it, no FV/3.
INSTANTIATE_TEST_SUITE_P(Waits, AbandonedWaitRoadTest,
                         ::testing::Values(Road{"Headers", HEADERS, false, false}, Road{"Lines", LINES, false, false},
                                           Road{"Settlements", SETTLEMENTS, false, false},
                                           Road{"CashBook", CASH_BOOK, true, false},
                                           Road{"HeaderAtItsStamp", HEADER_AT_STAMP, true, false},
                                           Road{"HeaderAtItsPayment", HEADER_AT_PAYMENT, true, false},
                                           Road{"SettlementsNumberedAutomatically", SETTLEMENTS, false, true}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
