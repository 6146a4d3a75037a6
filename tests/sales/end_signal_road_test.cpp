// The program asked to end by a signal while the operator enters an invoice:
// it ends from its own loop as " Zakończ " does, the appended header of the
// document being entered goes as Esc would take it, and "Koniec" is logged.
// A session's logout sends SIGTERM and SIGHUP together: the second does not
// cut the clean end short. A program killed outright in the middle of a
// document leaves its header; the next program to open the register removes
// it, unless its workstation still runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "db/db_errors.h"
#include "db/db_lock.h"
#include "tables/masterdata_tables.h"
#include "tables/sales_tables.h"
#include "tests/sales/sales_road.h"
#include "tests/support/held_elsewhere.h"
#include "ui/record_stamp.h"

namespace {

namespace fs = std::filesystem;

const char* const HOLDING = "headless display: holding for a signal";

// From the register on FV/1: " Koryguj ", the number window passed; the
// correction's header form waits.
const char* const CORRECTION = "mk{F2}";
// From there: the header saved, " Modyfikuj " on its line past the GTU menu,
// 1 typed as the quantity before the correction; the cursor on the price.
const char* const CORRECTION_LINE = "{F2}tm{ENTER}1{ENTER}";

// The keys of FV/1 as the invoice road enters them, then the next form (FV/2)
// with its header appended, where the display holds for the signal.
std::string EntryKeys() {
  const std::string line = "{ENTER}Towar A{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}3{ENTER}10"
                           "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{F2}t";
  return std::string(LOGO) + INTO_SALES + "d{ENTER}{ENTER}{F2}100325{ENTER}100325{ENTER}" +
         "{ENTER}{ENTER}{ENTER}{ENTER}Odbiorca Testowy{F4}" + line + "{ESC}{ESC}{ESC}{F2}t{ENTER}{F2}{HOLD}";
}

class EndSignalRoadTest : public SalesRoadTest {
 protected:
  // Starts the program on `keys`; the child's pid.
  pid_t Start(const std::string& keys, const std::string& dump) {
    std::remove(dump.c_str());
    std::string command = "cd '" + firm + "' && exec env ZELSAL_HOME='" + home + "' ZELKIT_DATE='" + date +
                          "' ZELKIT_DISPLAY=headless ZELKIT_KEYS='" + keys + "' ZELKIT_DUMP='" + dump + "' '"
                          ZELSAL_BINARY "' >'" + dir + "out.txt' 2>&1";
    pid_t child = fork();
    if (child == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return child;
  }
  // Starts the program on `keys` and waits (a bounded time) for it to hold
  // at their end; the child's pid.
  pid_t StartHolding(const std::string& keys) {
    pid_t child = Start(keys, dir + "screen.txt");
    AwaitHold();
    return child;
  }
  // Waits (a bounded time) for the program to hold at the end of its keys.
  void AwaitHold() {
    for (int i = 0; i < 1200 && ReadFile(dir + "out.txt").find(HOLDING) == std::string::npos; i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(ReadFile(dir + "out.txt").find(HOLDING), std::string::npos);
  }
  // The firm with DONICA30 in its goods and FV/1 of 2 of them saved.
  void MakeFirmWithFv1() {
    MakeFirmWithDonica();
    if (HasFatalFailure()) return;
    d4close_all(&env->engine);
    RunToEnd(std::string(LOGO) + INTO_SALES + ISSUE_DONICA_FV1 + "{ESC}{ESC}");
  }
  // Holds at the end of `EntryKeys`, then signals the program; the exit status.
  int SignalWhileHolding(int sig, int then = 0) {
    pid_t child = StartHolding(EntryKeys());
    kill(child, sig);
    if (then) kill(child, then);
    int status = 0;
    AwaitChildEnd(child, &status, "the program to end on the signal");
    return status;
  }
};

TEST_F(EndSignalRoadTest, EachEndSignalEndsAsZakonczAndTakesTheUnsavedHeaderBack) {
  // The signal, and the one sent right after it (0: none).
  const int cases[][2] = {{SIGTERM, 0}, {SIGHUP, 0}, {SIGINT, 0}, {SIGTERM, SIGHUP}};
  for (const auto& signals : cases) {
    SCOPED_TRACE(signals[0]);
    SCOPED_TRACE(signals[1]);
    TearDown();
    SetUp();
    MakeFirmWithSales();
    int status = SignalWhileHolding(signals[0], signals[1]);
    ASSERT_TRUE(WIFEXITED(status)) << ReadFile(dir + "out.txt");
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir + "out.txt");
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    DbTable* headers = Z5SPRZ.table;
    ASSERT_EQ(d4reccount(headers), 2);
    ASSERT_EQ(d4go(headers, 1), 0);
    EXPECT_FALSE(d4deleted(headers));
    ASSERT_EQ(d4go(headers, 2), 0);
    EXPECT_TRUE(d4deleted(headers)) << "FV/2 left live";
    d4close_all(&env->engine);
    std::string log = ReadFile(home + "ER.Log");
    EXPECT_NE(log.find("Koniec"), std::string::npos) << log;
  }
}


// FV/1 with its first line stored, the program holding in its second line.
std::string InTheLinesOfFv1() {
  return std::string(LOGO) + INTO_SALES + "d{ENTER}{ENTER}{F2}100325{ENTER}100325{ENTER}" +
         "{ENTER}{ENTER}{ENTER}{ENTER}Odbiorca Testowy{F4}" + LineKeys("Towar A", "3", "10", "{ENTER}") + "{ENTER}Towar B{HOLD}";
}

// The box of the repair, line by line.
const char* const REPAIRED[] = {"Dokument FV/1 nie został zapisany:",
                                "praca stanowiska, na którym go wprowadzano, została przerwana.",
                                "Jego nagłówek i pozycje zostały usunięte."};

TEST_F(EndSignalRoadTest, KilledInTheLinesOfFv1TheNextStartRemovesItAndIssuesFv1) {
  MakeFirmWithSales();
  pid_t child = StartHolding(InTheLinesOfFv1());
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  OpenFirmRegister();
  if (HasFatalFailure()) return;
  ASSERT_EQ(d4reccount(Z5SPRZ.table), 1);
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  ASSERT_FALSE(d4deleted(Z5SPRZ.table));   // the killed entry's header, with its line
  ASSERT_EQ(d4reccount(Z5SPRE.table), 1);
  d4close_all(&env->engine);

  // The next start's register: the header and its line are gone, the operator told.
  Outcome opened = Run(std::string(LOGO) + INTO_SALES);
  for (const char* line : REPAIRED) EXPECT_NE(opened.screen.find(line), std::string::npos) << line << "\n" << opened.screen;
  OpenFirmRegister();
  if (HasFatalFailure()) return;
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  EXPECT_TRUE(d4deleted(Z5SPRZ.table));
  ASSERT_EQ(d4go(Z5SPRE.table, 1), 0);
  EXPECT_TRUE(d4deleted(Z5SPRE.table));
  d4close_all(&env->engine);
  std::string log = ReadFile(home + "ER.Log");
  EXPECT_NE(log.find("Dokument FV/1 nie zosta"), std::string::npos) << log;
  EXPECT_NE(log.find("praca stanowiska, na kt"), std::string::npos) << log;

  // Once mended, the register opens without the box and the next invoice is FV/1.
  RunToEnd(std::string(LOGO) + INTO_SALES + InvoiceKeys() + "{ESC}{ESC}{ESC}");
  OpenFirmRegister();
  if (HasFatalFailure()) return;
  DbTable* headers = Z5SPRZ.table;
  ASSERT_EQ(d4reccount(headers), 2);
  ASSERT_EQ(d4go(headers, 2), 0);
  EXPECT_FALSE(d4deleted(headers));
  EXPECT_EQ(FieldText(headers, "NRV"), "    1");
  EXPECT_EQ(FieldText(headers, "TYV"), " 1");
  d4close_all(&env->engine);
}

// A workstation still in its entry keeps it: another one opening the register
// removes nothing, and the entry ends as its own program ends it.
TEST_F(EndSignalRoadTest, AnEntryOfAWorkstationStillRunningIsLeftAlone) {
  MakeFirmWithSales();
  pid_t child = StartHolding(InTheLinesOfFv1());
  Outcome opened = Run(std::string(LOGO) + INTO_SALES);
  EXPECT_EQ(opened.screen.find(REPAIRED[0]), std::string::npos) << opened.screen;
  OpenFirmHeaders();
  if (HasFatalFailure()) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return;
  }
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  EXPECT_FALSE(d4deleted(Z5SPRZ.table));
  d4close_all(&env->engine);
  kill(child, SIGTERM);
  int status = 0;
  AwaitChildEnd(child, &status, "the program to end on SIGTERM");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

class CutEntryRoadTest : public EndSignalRoadTest {
 protected:
  // The program killed in the lines of FV/1; then, on the test's side, the
  // fields of its header and of its first line set.
  void KilledInTheLines(const Fields& header, const Fields& line) {
    MakeFirmWithSales();
    pid_t child = StartHolding(InTheLinesOfFv1());
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    OpenFirmRegister();
    if (HasFatalFailure()) return;
    ChangeRecord(Z5SPRZ.table, 1, header);
    ChangeRecord(Z5SPRE.table, 1, line);
    d4close_all(&env->engine);
  }
  // The header and the line of the cut entry are gone.
  void ExpectRemoved() {
    OpenFirmRegister();
    if (HasFatalFailure()) return;
    ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
    EXPECT_TRUE(d4deleted(Z5SPRZ.table));
    ASSERT_EQ(d4go(Z5SPRE.table, 1), 0);
    EXPECT_TRUE(d4deleted(Z5SPRE.table));
    d4close_all(&env->engine);
  }
};

// The cut entry of a final invoice (AKT 1 or 3) or of a collective one (AKT
// 2): the operator who only opened the register is asked nothing, is told,
// and the entry is gone.
TEST_F(CutEntryRoadTest, TheRemovalOfAFinalOrCollectiveInvoicesEntryAsksNothing) {
  for (const char* akt : {"1", "2", "3"}) {
    SCOPED_TRACE(akt);
    TearDown();
    SetUp();
    KilledInTheLines({{"AKT", akt}}, {});
    if (HasFatalFailure()) return;
    Outcome opened = Run(std::string(LOGO) + INTO_SALES);
    for (const char* line : REPAIRED) EXPECT_TRUE(Has(opened, line)) << line << "\n" << opened.screen;
    for (const char* asked : {"Czy na pewno usunąć?", "To jest faktura"})
      EXPECT_FALSE(Has(opened, asked)) << asked << "\n" << opened.screen;
    ExpectRemoved();
  }
}

// The removal is whole before its stock report waits for a key, and that
// wait holds no lock: another workstation locks the header meanwhile
// without waiting. The stock is given back once.
TEST_F(CutEntryRoadTest, TheRemovalsReportWaitsWithTheHeadersLetGo) {
  MakeFirmWithStockedSales();
  if (HasFatalFailure()) return;
  AppendRecord(Z5TOWA.table, {{"KOD", "A1"}, {"NA1", "Towar A"}, {"ILO", "7"}});
  d4close_all(&env->engine);
  KilledInTheLines({}, {{"KOT", "A1"}, {"STA", "T"}});
  if (HasFatalFailure()) return;

  const std::string reporting = dir + "reporting", checked = dir + "checked";
  pid_t child = Start(std::string(LOGO) + INTO_SALES + "{TOUCH " + reporting + "}{AWAIT " + checked + "}{ENTER}{ENTER}",
                      dir + "screen.txt");
  for (int i = 0; i < 1200 && !fs::exists(reporting); i++) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(fs::exists(reporting));
  ExpectRemoved();
  OpenFirmHeaders();
  if (!HasFatalFailure()) {
    const int tries = env->engine.lock_tries;
    env->engine.lock_tries = 1;
    EXPECT_EQ(d4lock(Z5SPRZ.table, 1), 0);
    env->engine.lock_tries = tries;
    d4close_all(&env->engine);
  }
  WriteFile(checked, "");
  AwaitChildEnd(child, nullptr, "the program to end once the lock was checked");
  ExpectRemoved();
  ASSERT_EQ(OpenZ5TOWA(0), 0);
  ASSERT_EQ(d4go(Z5TOWA.table, 1), 0);
  EXPECT_EQ(FieldText(Z5TOWA.table, "ILO"), "      10.0000");
  d4close_all(&env->engine);
}

// Where the program holds when the signal comes, and what it shows there.
struct HeldScreen {
  const char* name;
  std::string keys;
  const char* shown;
  bool issued;   // FV/1 saved before
  bool held;     // and held by another process
};

// The keys from the logo to a new invoice's header form, dated, and on to
// its first line's form at its quantity.
const std::string NEW_HEADER = std::string(LOGO) + INTO_SALES + "d{ENTER}{ENTER}{F2}100325{ENTER}100325{ENTER}";
const std::string NEW_LINE = NEW_HEADER + "{ENTER}{ENTER}{ENTER}{ENTER}Odbiorca Testowy{F4}{ENTER}Towar A" +
                             "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}";

class HeldScreenRoadTest : public EndSignalRoadTest {
 protected:
  // Each screen held, signalled with SIGTERM and SIGHUP together: the
  // program ends as from the form, its entry taken back, "Koniec" logged,
  // exit 0.
  void EndAtEach(const std::vector<HeldScreen>& screens) {
    for (const HeldScreen& c : screens) {
      SCOPED_TRACE(c.name);
      TearDown();
      SetUp();
      if (c.issued)
        MakeFirmWithFv1();
      else
        MakeFirmWithSales();
      if (HasFatalFailure()) return;
      // Another workstation holds FV/1's header until told to let it go.
      std::optional<HeldElsewhere> other;
      if (c.held) {
        other.emplace(env, [this] {
          OpenFirmHeaders();
          return !HasFatalFailure() && d4lock(Z5SPRZ.table, 1) == 0;
        });
        ASSERT_TRUE(other->Held());
      }
      pid_t child = StartHolding(c.keys);
      std::string screen = ReadFile(dir + "screen.txt");
      EXPECT_NE(screen.find(c.shown), std::string::npos) << screen;
      kill(child, SIGTERM);
      kill(child, SIGHUP);
      int status = 0;
      AwaitChildEnd(child, &status, "the program to end on SIGTERM and SIGHUP");
      if (other) other->Release();
      ASSERT_TRUE(WIFEXITED(status)) << ReadFile(dir + "out.txt");
      EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir + "out.txt");
      std::string log = ReadFile(home + "ER.Log");
      EXPECT_NE(log.find("Koniec"), std::string::npos) << log;
      OpenFirmRegister();
      if (HasFatalFailure()) return;
      ASSERT_EQ(OpenZ5TOWA(0), 0);
      // FV/1 issued before stays with its line and its goods; the header of
      // the entry (FV/1 itself, or FK/1 with its line) is taken back, none
      // is appended past the wait, and no goods record is written.
      const std::vector<std::string> none, fv1Only = {"1"};
      EXPECT_EQ(Live(Z5SPRZ.table, "TYV"), c.issued ? fv1Only : none);
      EXPECT_EQ(Live(Z5SPRE.table, "TYV"), c.issued ? fv1Only : none);
      EXPECT_EQ(Live(Z5TOWA.table, "KOD"), c.issued ? std::vector<std::string>{"DONICA30"} : none);
      if (c.held) {
        EXPECT_EQ(d4reccount(Z5SPRZ.table), 1) << "FV/2 appended past the wait";
      }
      d4close_all(&env->engine);
    }
  }
};

// A box drawn in the grid (a typed net value past the limit in FV/1's line),
// a pick list (the line's VAT rate) and the network wait "SIEĆ" (the header
// of FV/2 waits for the headers table while another process holds FV/1).
TEST_F(HeldScreenRoadTest, ASignalInABoxAListOrTheNetworkWaitEndsAsFromTheForm) {
  EndAtEach({
      {"box", NEW_LINE + "99999999{ENTER}10{ENTER}{HOLD}", "Przekroczona maks. wartość netto !", false, false},
      {"pick list", NEW_LINE + "3{ENTER}10{ENTER}{ENTER}{ENTER}{ENTER}{HOLD}", "Wybierz stawkę VAT", false, false},
      {"network wait", std::string(LOGO) + INTO_SALES + "d{ENTER}{ENTER}{F2}{HOLD}", "Oczekiwanie na dostęp do danych.",
       true, true},
  });
}

// The boxes an invoice's header and line forms and the goods form raise on
// F2 and on Esc.
TEST_F(HeldScreenRoadTest, ASignalInTheBoxOfAFormsF2OrEscEndsAsFromTheForm) {
  const std::string goods = std::string(LOGO) + "s{ENTER}mtdTOW1{ENTER}Towar Pierwszy";
  EndAtEach({
      {"invoice header, Esc", NEW_HEADER + "{ESC}{HOLD}", "Czy rezygnujesz z zapisu ?", false, false},
      {"invoice header, F2", NEW_HEADER + "{ENTER}{ENTER}{ENTER}{ENTER}Odbiorca Testowy{F4}" +
                                 LineKeys("Towar A", "3", "10", "{ENTER}") + "{ESC}{ESC}{ESC}{F2}{HOLD}",
       "Czy zapisać pozycję ?", false, false},
      {"invoice line, Esc", NEW_LINE + "3{ENTER}10{ENTER}{ESC}{HOLD}", "Czy rezygnujesz z zapisu ?", false, false},
      {"invoice line, F2", NEW_LINE + "3{ENTER}10{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{F2}{HOLD}",
       "Czy zapisać pozycję ?", false, false},
      {"goods, Esc", goods + "{ESC}{HOLD}", "Czy rezygnujesz z zapisu ?", false, false},
      {"goods, F2", goods + "{F2}{HOLD}", "Czy zapisać pozycję ?", false, false},
  });
}

// The same in a correction of FV/1: its header's and its line's, and its
// line's question on its side before the correction.
TEST_F(HeldScreenRoadTest, ASignalInTheBoxOfACorrectionsF2OrEscEndsAsFromTheForm) {
  const std::string correction = std::string(LOGO) + INTO_SALES + CORRECTION;
  const std::string line = correction + CORRECTION_LINE;
  EndAtEach({
      {"correction header, Esc", correction + "{ESC}{HOLD}", "Czy rezygnujesz z zapisu ?", true, false},
      {"correction header, F2", correction + "{F2}{HOLD}", "Czy zapisać zmiany ?", true, false},
      {"correction line, Esc", line + "{ESC}{HOLD}", "Czy rezygnujesz z zapisu ?", true, false},
      {"correction line, F2", line + "{F2}{HOLD}", "Czy zapisać zmiany ?", true, false},
      {"correction before side", line + "{F2}t{HOLD}", "stroną przed korektą ?", true, false},
  });
}

// A correction is entered as a new document is, from its append to the end
// of its lines. Given up, it goes with its lines: left through "Czy
// rezygnujesz z zapisu ?" in its header form, at once; cut off (its program
// killed) in its header form, in its line or after a line saved, at the next
// opening of the register, which tells the operator why; one whose
// take-back the disk refuses, there too, told as left by its workstation's
// take-back. One whose lines were left is stored: its header bears its
// stamp, and the next opening keeps it.
TEST_F(EndSignalRoadTest, AGivenUpCorrectionIsTakenBackAsANewDocumentIs) {
  const std::string line = std::string(CORRECTION) + CORRECTION_LINE;
  struct Case {
    const char* name;
    std::string keys;   // from the register on FV/1
    bool killed;        // at the end of the keys
    bool kept;
    // The disk's refusal through the run (ZELSAL_FAIL_WRITES), when the
    // keys' take-back is refused.
    const char* refused = nullptr;
  } cases[] = {
      {"left in its header form", std::string(CORRECTION) + "{ESC}{ESC}{ESC}{ESC}{ESC}", false, false},
      {"killed in its header form", std::string(CORRECTION) + "{HOLD}", true, false},
      {"killed in its line", line + "{HOLD}", true, false},
      {"killed after its line saved", line + "{F2}tt{HOLD}", true, false},
      {"its lines left", line + "{F2}tt{ESC}{ESC}{ESC}{ESC}", false, true},
#ifdef ZELSAL_TEST_FAULTS
      // Its header's deletion refused once (the three writes of its entry pass):
      // the refusal's box and the box of the document left, each passed.
      {"its take-back refused", std::string(CORRECTION) + "{ESC}{ESC}{ENTER}{ENTER}{ESC}{ESC}{ESC}", false, false,
       "ENOSPC:/Z5SPRZ25.DBF:3:1"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    MakeFirmWithFv1();
    if (HasFatalFailure()) return;
    if (c.killed) {
      pid_t child = StartHolding(std::string(LOGO) + INTO_SALES + c.keys);
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    } else {
      if (c.refused) environment = std::string("ZELSAL_FAIL_WRITES='") + c.refused + "'";
      RunToEnd(std::string(LOGO) + INTO_SALES + c.keys);
      environment.clear();
    }
    // The next opening of the register.
    Outcome opened = Run(std::string(LOGO) + INTO_SALES);
    EXPECT_EQ(Has(opened, "Dokument FK/1 nie został zapisany:"), c.killed || c.refused) << opened.screen;
    EXPECT_EQ(Has(opened, "praca stanowiska, na którym go wprowadzano, została przerwana."), c.killed)
        << opened.screen;
    EXPECT_EQ(Has(opened, "na stanowisku, na którym go wprowadzano, nie udało się go wycofać."), c.refused != nullptr)
        << opened.screen;
    OpenFirmRegister();
    if (HasFatalFailure()) return;
    const std::vector<std::string> kinds = c.kept ? std::vector<std::string>{"1", "3"} : std::vector<std::string>{"1"};
    EXPECT_EQ(Live(Z5SPRZ.table, "TYV"), kinds);
    EXPECT_EQ(Live(Z5SPRE.table, "TYV"), kinds);
    if (c.kept) {
      ASSERT_EQ(d4go(Z5SPRZ.table, 2), 0);
      char stamp[STAMP_LEN];
      std::memcpy(stamp, f4ptr(d4field(Z5SPRZ.table, "INF")), STAMP_LEN);
      deconver_pass(stamp, STAMP_LEN, 1);
      EXPECT_EQ(stamp[0], 'M') << "the correction's header keeps the mark of its entry";
    }
    d4close_all(&env->engine);
  }
}

}  // namespace
