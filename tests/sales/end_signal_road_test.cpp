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
#include <filesystem>
#include <string>
#include <thread>

#include "db/db_errors.h"
#include "db/db_lock.h"
#include "tables/masterdata_tables.h"
#include "tables/sales_tables.h"
#include "tests/sales/sales_road.h"

namespace {

namespace fs = std::filesystem;

const char* const HOLDING = "headless display: holding for a signal";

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
    ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
    SetFields(Z5SPRZ.table, header);
    ASSERT_EQ(d4write(Z5SPRZ.table, 1), 0);
    ASSERT_EQ(d4go(Z5SPRE.table, 1), 0);
    SetFields(Z5SPRE.table, line);
    ASSERT_EQ(d4write(Z5SPRE.table, 1), 0);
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

// The removal holds the headers table's lock to its end: while it gives the
// first line's goods back to stock (and its report waits for a key), another
// workstation cannot lock the header. The stock is given back once.
TEST_F(CutEntryRoadTest, TheRemovalHoldsTheHeadersLockToItsEnd) {
  MakeFirmWithStockedSales();
  if (HasFatalFailure()) return;
  AppendRecord(Z5TOWA.table, {{"KOD", "A1"}, {"NA1", "Towar A"}, {"ILO", "7"}});
  d4close_all(&env->engine);
  KilledInTheLines({}, {{"KOT", "A1"}, {"STA", "T"}});
  if (HasFatalFailure()) return;

  const std::string removing = dir + "removing", checked = dir + "checked";
  pid_t child = Start(std::string(LOGO) + INTO_SALES + "{TOUCH " + removing + "}{AWAIT " + checked + "}{ENTER}{ENTER}",
                      dir + "screen.txt");
  for (int i = 0; i < 1200 && !fs::exists(removing); i++) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(fs::exists(removing));
  OpenFirmHeaders();
  if (!HasFatalFailure()) {
    const int tries = env->engine.lock_tries;
    env->engine.lock_tries = 1;
    EXPECT_EQ(d4lock(Z5SPRZ.table, 1), r4locked);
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

// A signal while the program holds in a box drawn in the grid (a typed net
// value past the limit in FV/1's line), in a pick list (the line's VAT rate)
// and in the network wait "SIEĆ" (the header of FV/2 waits for the headers
// table while another process holds FV/1) ends it as from the form: the entry
// begun is taken back, "Koniec" is logged and the exit is 0.
TEST_F(EndSignalRoadTest, ASignalInABoxAListOrTheNetworkWaitEndsAsFromTheForm) {
  const std::string line = std::string(LOGO) + INTO_SALES + "d{ENTER}{ENTER}{F2}100325{ENTER}100325{ENTER}" +
                           "{ENTER}{ENTER}{ENTER}{ENTER}Odbiorca Testowy{F4}{ENTER}Towar A" +
                           "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}";
  struct Case {
    const char* name;
    std::string keys;
    const char* shown;   // on the screen where the program holds
    bool network;        // FV/1 saved before and held by another process
  } cases[] = {
      {"box", line + "99999999{ENTER}10{ENTER}{HOLD}", "Przekroczona maks. wartość netto !", false},
      {"pick list", line + "3{ENTER}10{ENTER}{ENTER}{ENTER}{ENTER}{HOLD}", "Wybierz stawkę VAT", false},
      {"network wait", std::string(LOGO) + INTO_SALES + "d{ENTER}{ENTER}{F2}{HOLD}", "Oczekiwanie na dostęp do danych.",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    MakeFirmWithSales();
    // Another workstation holds FV/1's header until told to let it go.
    int locked[2] = {-1, -1}, release[2] = {-1, -1};
    pid_t holder = 0;
    if (c.network) {
      RunToEnd(std::string(LOGO) + INTO_SALES + InvoiceKeys() + "{ESC}{ESC}{ESC}");
      ASSERT_EQ(pipe(locked), 0);
      ASSERT_EQ(pipe(release), 0);
      holder = fork();
      if (holder == 0) {
        close(locked[0]);
        close(release[1]);
        OpenFirmHeaders();
        char sign = !HasFatalFailure() && d4lock(Z5SPRZ.table, 1) == 0 ? 'L' : 'F';
        if (write(locked[1], &sign, 1) != 1) _exit(1);
        while (read(release[0], &sign, 1) > 0) {
        }
        _exit(0);
      }
      close(locked[1]);
      close(release[0]);
      char sign = 0;
      ASSERT_TRUE(AwaitReadable(holder, locked[0], "the other workstation to lock FV/1"));
      ASSERT_EQ(read(locked[0], &sign, 1), 1);
      ASSERT_EQ(sign, 'L');
    }
    pid_t child = StartHolding(c.keys);
    std::string screen = ReadFile(dir + "screen.txt");
    EXPECT_NE(screen.find(c.shown), std::string::npos) << screen;
    kill(child, SIGTERM);
    kill(child, SIGHUP);
    int status = 0;
    AwaitChildEnd(child, &status, "the program to end on SIGTERM and SIGHUP");
    if (holder) {
      close(release[1]);
      close(locked[0]);
      AwaitChildEnd(holder, nullptr, "the other workstation to let FV/1 go");
    }
    ASSERT_TRUE(WIFEXITED(status)) << ReadFile(dir + "out.txt");
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir + "out.txt");
    std::string log = ReadFile(home + "ER.Log");
    EXPECT_NE(log.find("Koniec"), std::string::npos) << log;
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    DbTable* headers = Z5SPRZ.table;
    ASSERT_EQ(d4go(headers, 1), 0);
    if (c.network) {
      EXPECT_EQ(d4reccount(headers), 1) << "FV/2 appended past the wait";
      EXPECT_FALSE(d4deleted(headers)) << "FV/1 taken";
    } else {
      EXPECT_EQ(d4reccount(headers), 1);
      EXPECT_TRUE(d4deleted(headers)) << "the entry left live";
    }
    d4close_all(&env->engine);
  }
}

}  // namespace
