// The save of FV/2 meets another workstation holding the headers or the
// lines as a whole, the settlements' append lock (an invoice paid by
// transfer), the cash book (one paid in cash), or the new header itself once
// its cash entry is written (the payment's note in the header, or the save's
// last write, the stamp, waits); the operator gives up the wait with Esc.
// The invoice is not lost: a box says it is not saved yet, the operator is
// back in its form, and F2 saves it whole once the other workstation lets
// go, with its number and one settlement or cash entry. No start after finds
// anything to take back. A new document's take-back whose wait for one of
// its lines is given up leaves it, told, for the next opening to remove. A
// correction whose wait for its settlement entry is given up is taken back,
// told; never kept without its entry.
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

// What the second workstation holds: the settlements' append lock or the
// whole cash book from the start; the headers or the lines as a whole, or
// the new header (record 2), only once the program opens `start`: the
// tables after the new header's append, the header at the box that tells
// its cash entry written, or in the save's wait for the cash book (held
// until then, and let go once the header is), the first line of the new
// document (record 3, past FV/1's two), or the settlements' append lock.
enum Held {
  SETTLEMENTS_APPEND, CASH_BOOK, HEADERS, LINES, HEADER_AT_STAMP, HEADER_AT_PAYMENT, LINE_OF_NEW, SETTLEMENTS_LATER
};

struct Road {
  const char* what;
  Held held;
  bool cash;            // the firm's invoices are paid in cash, to the cash book at once
  bool autoNumbering;   // the number taken by the save, no number window
};

class AbandonedWaitRoadTest : public SalesRoadTest {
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
  // The locks the second workstation takes once the program opens `start`;
  // false when one is refused.
  static bool TakeLater(Held what) {
    if (what == LINES) return OpenZ5SPRE(0, 0, SALES_MAIN) == 0 && d4lock_all(Z5SPRE.table) == 0;
    if (what == LINE_OF_NEW) return OpenZ5SPRE(0, 0, SALES_MAIN) == 0 && go_and_lock(Z5SPRE.table, 3) == 0;
    if (what == SETTLEMENTS_LATER) return OpenZ5ROZL(0) == 0 && d4lock_append(Z5ROZL.table) == 0;
    if (OpenZ5SPRZ(0, 0, SALES_MAIN) != 0) return false;
    if (what == HEADERS) return d4lock_all(Z5SPRZ.table) == 0;
    if (go_and_lock(Z5SPRZ.table, 2) != 0) return false;
    return what != HEADER_AT_PAYMENT || d4unlock(Z5KASA.table) == 0;
  }
  // A second workstation holds what the road says until the program opens
  // `sign` (a pipe) for writing; it then copies the program's screen to
  // `seen`, lets go and makes `released`. What it takes later it takes once
  // the program opens `start` (a pipe) for writing, and it then makes `held`.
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
      if (ChangeDir(&env->dataPath, 0, 0) != 0) return 1;
      if (what == SETTLEMENTS_APPEND && (OpenZ5ROZL(0) != 0 || d4lock_append(Z5ROZL.table) != 0)) return 1;
      if ((what == CASH_BOOK || what == HEADER_AT_PAYMENT) && (OpenZ5KASA(0) != 0 || d4lock_all(Z5KASA.table) != 0))
        return 1;
      partner.Ready();
      if (what != SETTLEMENTS_APPEND && what != CASH_BOOK) {
        ProgramPartner::Await(start);
        if (!TakeLater(what)) return 1;
        WriteFile(held, "");
      }
      ProgramPartner::Await(sign);
      WriteFile(seen, ReadFile(dir + "screen.txt"));
      d4close_all(&env->engine);
      WriteFile(released, "");
      return 0;
    })) << "the second workstation holds the lock";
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
    const std::string taking = "{TOUCH " + start + "}{AWAIT " + held + "}";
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
    // The form behind the box shows the number the document holds: typed,
    // taken by the save before its wait, or none yet (never a 0).
    const bool numbered = numberWindow || road.held == SETTLEMENTS_APPEND;
    texts.push_back(numbered ? "╠ nr   FV/    2 " : "╠ nr                                                data wystawienia");
    EXPECT_EQ(box.find("FV/    0"), std::string::npos) << box;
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
    // Nothing was taken back or mended (the log keeps its own code page).
    EXPECT_EQ(ReadFile(home + "ER.Log").find("LGM(1087)"), std::string::npos);
  }
  // Ends the holder should the program never have given its signs.
  void Release() { EXPECT_EQ(partner.Stop(), 0) << "the second workstation"; }

  ProgramPartner partner;
  std::string sign, start, held, released, seen;
};

class AbandonedInvoiceWaitRoadTest : public AbandonedWaitRoadTest, public ::testing::WithParamInterface<Road> {};

TEST_P(AbandonedInvoiceWaitRoadTest, AnInvoiceWhoseWaitWasGivenUpIsSavedWholeByTheNextF2) { SavedAgain(GetParam()); }

// At the stamp the cash entry was written before the wait: it goes, and the
// next F2 writes it again, once. Numbered automatically, the save took FV/2
// before its wait: the next F2 keeps it, no FV/3; stopped at the headers,
// it holds no number yet.
INSTANTIATE_TEST_SUITE_P(Waits, AbandonedInvoiceWaitRoadTest,
                         ::testing::Values(Road{"Headers", HEADERS, false, false}, Road{"Lines", LINES, false, false},
                                           Road{"Settlements", SETTLEMENTS_APPEND, false, false},
                                           Road{"CashBook", CASH_BOOK, true, false},
                                           Road{"HeaderAtItsStamp", HEADER_AT_STAMP, true, false},
                                           Road{"HeaderAtItsPayment", HEADER_AT_PAYMENT, true, false},
                                           Road{"SettlementsNumberedAutomatically", SETTLEMENTS_APPEND, false, true},
                                           Road{"HeadersNumberedAutomatically", HEADERS, false, true}),
                         [](const auto& info) { return std::string(info.param.what); });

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

// FV/2, its lines entered, is left with Esc (yes) while another workstation
// holds its first line: the take-back waits for the lines and the operator
// gives the wait up. A box names the document that stays and why; the list
// still has it; the register's next opening removes it with its lines.
TEST_F(AbandonedWaitRoadTest, ATakeBackWhoseWaitWasGivenUpLeavesTheDocumentForTheNextOpening) {
  MakeFirmWithSales();
  RunToEnd(std::string(LOGO) + INTO_SALES + InvoiceKeys() + "{ESC}{ESC}{ESC}");
  Hold(LINE_OF_NEW);
  if (HasFatalFailure()) return;
  // The line taken; Esc, yes; the wait; Esc; past the box; the register
  // left once the holder let go, and entered again; past its notice.
  const std::vector<std::string> views = RunViewing(
      std::string(LOGO) + INTO_SALES + InvoiceLinesKeys() + "{TOUCH " + start + "}{AWAIT " + held +
      "}{ESC}{ESC}{VIEW}{ESC}{VIEW}{ENTER}{VIEW}{TOUCH " + sign + "}{AWAIT " + released + "}{ESC}{ESC}{ESC}" +
      INTO_SALES + "{VIEW}{ENTER}{VIEW}{ESC}{ESC}{ESC}");
  Release();
  ASSERT_EQ(views.size(), 5u);
  EXPECT_TRUE(views[0].find("Oczekiwanie na dostęp do danych.") != std::string::npos) << views[0];
  for (const char* text : {"Dokument FV/2 pozostaje w rejestrze,", "bo inne stanowisko używa jego danych.",
                           "Zostanie usunięty przy następnym otwarciu rejestru."})
    EXPECT_NE(views[1].find(text), std::string::npos) << text << "\n" << views[1];
  EXPECT_NE(views[2].find(" FV│  FV/    2 "), std::string::npos) << views[2];
  for (const char* text : {"Dokument FV/2 nie został zapisany:",
                           "na stanowisku, na którym go wprowadzano, nie udało się go wycofać.",
                           "Jego nagłówek i pozycje zostały usunięte."})
    EXPECT_NE(views[3].find(text), std::string::npos) << text << "\n" << views[3];
  EXPECT_NE(views[4].find(" FV│  FV/    1 "), std::string::npos) << views[4];
  EXPECT_EQ(views[4].find("FV/    2"), std::string::npos) << views[4];

  OpenFirmRegister();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Live(Z5SPRZ.table, "NRV"), std::vector<std::string>({"1"}));
  EXPECT_EQ(Live(Z5SPRE.table, "REK"), std::vector<std::string>({"1", "1"}));
  d4close_all(&env->engine);
}

// FV/1 of 2 pots of 55.35 saved. " Koryguj " of FV/1, its header saved as
// offered, one pot taken back on its line (1 under "PO KOREKCIE"); another
// workstation then takes the settlements' append lock, and the lines list
// is left: the program waits for the lock with its notice, and the
// operator types what `inWait` gives there. The screens at its stops.
class CorrectionWaitRoadTest : public AbandonedWaitRoadTest {
 protected:
  template <class InWait>
  std::vector<std::string> CorrectedWhileHeld(InWait inWait) {
    MakeFirmWithDonica();
    if (HasFatalFailure()) return {};
    d4close_all(&env->engine);
    RunToEnd(std::string(LOGO) + INTO_SALES + ISSUE_DONICA_FV1 + "{ESC}{ESC}");
    Hold(SETTLEMENTS_LATER);
    if (HasFatalFailure()) return {};
    const std::string oneBack = "mk{F2}{F2}tm{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}1{ENTER}{F2}t";
    std::vector<std::string> views =
        RunViewing(std::string(LOGO) + INTO_SALES + oneBack + "{TOUCH " + start + "}{AWAIT " + held + "}{ESC}" +
                   inWait() + "{ESC}{ESC}{ESC}");
    Release();
    EXPECT_EQ(ReadFile(home + "ER.Log").find("ERRCODE"), std::string::npos) << ReadFile(home + "ER.Log");
    return views;
  }
  // A start after finds nothing to take back; then the firm's live headers
  // (kind, number, net change), lines (header's record, quantity, change of
  // quantity) and settlement entries (record, kind, amount, settled).
  void ExpectStoredAfterAStart(const std::string& expected) {
    Outcome after = Run(std::string(LOGO) + INTO_SALES + "{ESC}{ESC}{ESC}z");
    EXPECT_EQ(after.screen.find("nie został zapisany"), std::string::npos) << after.screen;
    OpenFirmRegister();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5ROZL(0), 0);
    EXPECT_EQ(Listed("headers:", Z5SPRZ.table, {"TYV", "NRV", "KRN"}) +
                  Listed("lines:", Z5SPRE.table, {"REK", "ILO", "ILK"}) +
                  Listed("settlements:", Z5ROZL.table, {"REK", "TYP", "KWO", "ROL"}),
              expected);
    d4close_all(&env->engine);
  }
};

constexpr const char* WAIT_NOTICE = "Oczekiwanie na dostęp do danych.";
constexpr const char* TAKEN_BACK = "Korekta nie została zapisana i została wycofana.";

// Esc in the wait: FK/1 goes with its header, its line and its mark, and a
// box says so and why; behind it, and once it is closed, the register
// shows FV/1 alone. A start after finds nothing to take back.
TEST_F(CorrectionWaitRoadTest, ACorrectionWhoseSettlementWaitWasGivenUpIsTakenBackAndTold) {
  const std::vector<std::string> views = CorrectedWhileHeld(
      [this] { return "{VIEW}{ESC}{VIEW}{ENTER}{VIEW}{TOUCH " + sign + "}{AWAIT " + released + "}"; });
  if (HasFatalFailure()) return;
  ASSERT_EQ(views.size(), 3u);
  EXPECT_NE(views[0].find(WAIT_NOTICE), std::string::npos) << views[0];
  for (const char* text : {TAKEN_BACK, "Inne stanowisko używa danych dokumentu.", " FV│  FV/    1 "})
    EXPECT_NE(views[1].find(text), std::string::npos) << text << "\n" << views[1];
  EXPECT_EQ(views[1].find("FK/"), std::string::npos) << views[1];
  EXPECT_NE(views[2].find(" FV│  FV/    1 "), std::string::npos) << views[2];
  for (const char* gone : {WAIT_NOTICE, "SIEĆ", TAKEN_BACK, "UWAGA", "FK/"})
    EXPECT_EQ(views[2].find(gone), std::string::npos) << gone << "\n" << views[2];
  ExpectStoredAfterAStart(
            "headers: [1 1 ]\n"
            "lines: [1 2.0000 ]\n"
            "settlements: [1 N 110.70 N]\n");
}

// The other workstation lets go while the program waits: the wait ends by
// itself (a key that ends nothing typed there) and FK/1 is stored with its
// entry, a liability of 55.35 to pay back.
TEST_F(CorrectionWaitRoadTest, ACorrectionWhoseSettlementWaitEndsIsStoredWithItsEntry) {
  const std::vector<std::string> views =
      CorrectedWhileHeld([this] { return "{TOUCH " + sign + "}{AWAIT " + released + "}x{VIEW}"; });
  if (HasFatalFailure()) return;
  EXPECT_NE(ReadFile(seen).find(WAIT_NOTICE), std::string::npos) << ReadFile(seen);
  ASSERT_EQ(views.size(), 1u);
  EXPECT_NE(views[0].find(" FK│  FK/    1 "), std::string::npos) << views[0];
  for (const char* gone : {WAIT_NOTICE, "SIEĆ", TAKEN_BACK, "UWAGA"})
    EXPECT_EQ(views[0].find(gone), std::string::npos) << gone << "\n" << views[0];
  ExpectStoredAfterAStart(
            "headers: [1 1 ] [3 1 -45.00]\n"
            "lines: [1 2.0000 ] [2 2.0000 -1.0000]\n"
            "settlements: [1 N 110.70 N] [2 Z -55.35 N]\n");
}

}  // namespace
