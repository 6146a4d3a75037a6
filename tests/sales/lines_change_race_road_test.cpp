// Two workstations on FV/1 at the same moment, round after round, both the
// real program: A changes its line's quantity in its lines window and closes
// the window, while B opens the sales register, whose opening ends the
// changes of lines that workstations cut off left: B is let go with A, or
// as A's window closes, and odd rounds run both on one processor, where
// they take turns. A alive, its change is its own: B tells nothing of it,
// and FV/1 ends unmarked, its totals and settlement those of its line, the
// stock exact. A killed at a point of its window, its change is finished by
// the opening that first finds it dead, told once, or was never begun.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "db/change_mark.h"
#include "sales/interrupted_entry.h"
#include "tests/sales/stock_roads.h"
#include "tests/support/one_processor.h"

namespace lines_change_race {

using stock_roads::OUT;

constexpr int ROUNDS = 16;
// FV/1's line of 3 changed to these in turn.
const char* const QUANTITIES[] = {"5", "2", "4", "1", "6"};
// What an opening tells of FV/1's change of lines it finished, as the log
// keeps it.
constexpr const char* TOLD = "Zmiana pozycji dokumentu FV/1 nie zosta";
// The log's code of whatever an opening or a step told it mended.
constexpr const char* MENDED = "LGM(1087)";
// What the stock's settling tells of a line killed between its give-back
// and its take (it is left holding nothing), and of stock it cannot prove.
constexpr const char* LINE_HOLDS_LESS = "nr 1 pliku Z5SPRE25.DBF:";
constexpr const char* STOCK_IN_DOUBT = "stan towaru";

// Occurrences of `text` in `log`.
int Count(const std::string& log, const std::string& text) {
  int n = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) n++;
  return n;
}

class LinesChangeRaceRoadTest : public StockRoadTest {
 protected:
  void SetUp() override {
    StockRoadTest::SetUp();
    if (HasFatalFailure()) return;
    MakeFirmWithSettledFV1();
    if (HasFatalFailure()) return;
    KeepFirm();
  }

  std::string Sign(const char* name) const { return dir + name; }
  // The error logs of the programs of a round, one each: a program whose
  // log another holds open writes the next one.
  static constexpr const char* LOGS[] = {"ER.Log", "ER$1.Log", "ER$2.Log"};
  std::string Logs() const {
    std::string all;
    for (const char* log : LOGS) all += ReadFile(home + log);
    return all;
  }
  // A in FV/1's lines window, its line's quantity typed `quantity`, stopped
  // at its sign until let go; then the line stored (watched from there),
  // its sign made, and the window closed, out of the register.
  std::string AKeys(const std::string& quantity) const {
    return std::string(LOGO) + INTO_SALES + "mp{ALT+M}{ENTER}{ENTER}" + quantity + "{TOUCH " + Sign("a-in") +
           "}{AWAIT " + Sign("a-go") + "}" + WATCH_SIGN + "{F2}t{TOUCH " + Sign("a-stored") + "}" + OUT;
  }
  static std::string Unwatched(std::string keys) {
    return keys.erase(keys.find(WATCH_SIGN), std::string(WATCH_SIGN).size());
  }
  // B at the menu, stopped at its sign until let go; then the register
  // opened, its boxes passed, and out.
  std::string BKeys() const {
    return std::string(LOGO) + "s{ENTER}{TOUCH " + Sign("b-in") + "}{AWAIT " + Sign("b-go") + "}s" + OUT + "z";
  }

  // The firm put back, A and B started, A to be killed after the watched
  // write `killAt` (0: not), and both let go from their signs: together,
  // or B once A's line is stored (or A is dead), as the window closes.
  // Every other pair of rounds lets B go late, every other round runs both
  // on one processor. Both awaited to their end: their wait statuses, and
  // what was told meanwhile.
  struct Raced {
    int a = -1, b = -1;
    std::string told;
  };
  Raced Race(int round, const std::string& quantity, long killAt) {
    Raced out;
    PutFirmBack();
    for (const char* name : {"a-in", "a-go", "a-stored", "b-in", "b-go"}) std::remove(Sign(name).c_str());
    for (const char* log : LOGS) std::remove((home + log).c_str());
    const bool late = round / 2 % 2 == 1;
    {
      std::optional<OnOneProcessor> together;
      if (round % 2 == 1) together.emplace();
      const std::string a = AKeys(quantity) + "z";
      const pid_t pa = killAt > 0 ? StartKilledAt(a, killAt, "a-") : StartOnKeys(Unwatched(a), "a-");
      const pid_t pb = StartOnKeys(BKeys(), "b-");
      const bool ready = AwaitSign(Sign("a-in")) && AwaitSign(Sign("b-in"));
      EXPECT_TRUE(ready) << "A or B never reached its sign\n"
                         << ReadFile(dir + "a-out.txt") << ReadFile(dir + "b-out.txt");
      if (!late) WriteFile(Sign("b-go"), "");
      WriteFile(Sign("a-go"), "");
      bool aEnded = false;
      if (late) {
        WaitUntil([&] {
          aEnded = waitpid(pa, &out.a, WNOHANG) == pa;
          return aEnded || access(Sign("a-stored").c_str(), F_OK) == 0;
        });
        WriteFile(Sign("b-go"), "");
      }
      if (!aEnded) AwaitChildEnd(pa, &out.a, "A to change FV/1's line");
      AwaitChildEnd(pb, &out.b, "B to open the register");
    }
    EXPECT_TRUE(WIFEXITED(out.b) && WEXITSTATUS(out.b) == 0)
        << "B ended with " << out.b << "\n" << ReadFile(dir + "b-out.txt") << Text(ReadFile(dir + "b-screen.txt"));
    out.told = Logs();
    return out;
  }

  // What marks of work under way are left: FV/1's own, an entry byte set
  // in its headers' mark file. "" when none.
  std::string MarksLeft() {
    OpenFirmRegister();
    if (HasFatalFailure()) return "(not opened)";
    std::string left;
    EXPECT_EQ(d4go(Z5SPRZ.table, 1), 0);
    if (HeaderMarkSlot(SALES_DOCUMENTS, nullptr) >= 0) left += "FV/1 marked; ";
    if (db_entry_standing_of(Z5SPRZ.table)) left += "an entry byte set";
    d4close_all(&env->engine);
    return left;
  }
};

// A alive through its window: B's opening beside it never takes its change
// for one cut off, whenever it comes.
TEST_F(LinesChangeRaceRoadTest, AnOpeningBesideALiveLinesWindowLeavesItsChangeToIt) {
  for (int round = 0; round < ROUNDS; round++) {
    const std::string quantity = QUANTITIES[round % std::size(QUANTITIES)];
    SCOPED_TRACE("round " + std::to_string(round) + ", FV/1's line changed to " + quantity);
    const Raced raced = Race(round, quantity, 0);
    EXPECT_TRUE(WIFEXITED(raced.a) && WEXITSTATUS(raced.a) == 0)
        << "A ended with " << raced.a << "\n" << ReadFile(dir + "a-out.txt") << Text(ReadFile(dir + "a-screen.txt"));
    // Nothing told as mended: neither its change by the opening, nor its
    // work as cut off by the notes this computer keeps of work under way.
    EXPECT_EQ(Count(raced.told, MENDED), 0) << raced.told;
    EXPECT_EQ(MarksLeft(), "");
    const stock_roads::Standing now = Stands();
    EXPECT_EQ(now.aDocuments, "[FV/1: " + quantity + ".0000 T]");
    EXPECT_EQ(now.totalsAmiss, "");
    EXPECT_EQ(now.stock, stock_roads::UNHELD - std::stod(quantity));
    EXPECT_EQ(Count(Logs(), "ERRCODE"), 0) << Logs();
    if (HasFailure()) return;
  }
}

// A killed after a write of its window, each write of it up to FV/1's
// stamp in turn (in a scrambled order), B's opening beside it: B finishes
// the change once it finds A dead, or leaves it to the next opening (C)
// while A still lives. Between them the change is told exactly when A died
// with FV/1 marked; then FV/1 bears no mark, its line holds what it says (a
// line killed between its give-back and its take holds nothing, told), its
// totals and settlement are its line's, and the stock is exact.
TEST_F(LinesChangeRaceRoadTest, ALinesWindowKilledBesideAnOpeningIsFinishedOnceOrNeverBegun) {
  // The window's writes, watched from the line's store: FV/1's mark is
  // its headers' first write, and its own stamp back their first after its
  // settlement's.
  WriteFile(Sign("a-go"), "");
  const std::vector<Write> writes = WatchedWrites(AKeys("5"));
  size_t marked = 0, settled = 0, unmarked = 0;
  for (size_t k = 0; k < writes.size(); k++) {
    if (writes[k].file == "Z5SPRZ25.DBF" && marked == 0) marked = k + 1;
    if (writes[k].file.rfind("Z5ROZL.", 0) == 0) settled = k + 1;
  }
  for (size_t k = settled; settled > 0 && k < writes.size() && unmarked == 0; k++)
    if (writes[k].file == "Z5SPRZ25.DBF") unmarked = k + 1;
  ASSERT_GT(marked, 0u);
  ASSERT_GT(unmarked, marked);
  // A round for each write up to the stamp's, in a scrambled order.
  std::vector<long> kills(unmarked);
  std::iota(kills.begin(), kills.end(), 1);
  std::shuffle(kills.begin(), kills.end(), std::mt19937(20250310));
  for (int round = 0; round < static_cast<int>(kills.size()); round++) {
    const std::string quantity = QUANTITIES[round % std::size(QUANTITIES)];
    const long k = kills[round];
    const bool markStood = static_cast<size_t>(k) >= marked && static_cast<size_t>(k) < unmarked;
    SCOPED_TRACE("round " + std::to_string(round) + ", FV/1's line changed to " + quantity + ", A killed at write " +
                 std::to_string(k) + " of " + writes[k - 1].file);
    const Raced raced = Race(round, quantity, k);
    EXPECT_TRUE(WIFSIGNALED(raced.a) && WTERMSIG(raced.a) == SIGKILL) << "A ended with " << raced.a;
    const int byB = Count(raced.told, TOLD);
    // What B told it finished; what it did not, A still alive, stays
    // marked with its entry byte for the next opening. A's byte with no mark
    // behind it (killed before its mark or after its stamp) B may have
    // looked at while A lived, and left it so.
    const std::string afterB = MarksLeft();
    if (byB > 0) {
      EXPECT_EQ(afterB, "");
    } else if (markStood) {
      EXPECT_EQ(afterB, "FV/1 marked; an entry byte set");
    } else {
      EXPECT_TRUE(afterB == "" || afterB == "an entry byte set") << afterB;
    }
    // C's opening, where B left something to it.
    if (!afterB.empty()) RunToEnd(std::string(LOGO) + INTO_SALES + OUT);
    const std::string told = Logs();
    EXPECT_EQ(Count(told, TOLD), markStood ? 1 : 0) << told;
    EXPECT_FALSE(Shows(told, STOCK_IN_DOUBT)) << told;
    EXPECT_EQ(MarksLeft(), "");
    const stock_roads::Standing now = Stands();
    const std::string changed = "[FV/1: " + quantity + ".0000 T]";
    if (now.aDocuments == "[FV/1: 3.0000 N]") {
      EXPECT_TRUE(Shows(told, LINE_HOLDS_LESS)) << told;
    } else if (now.aDocuments != changed) {
      EXPECT_EQ(now.aDocuments, "[FV/1: 3.0000 T]");
    }
    EXPECT_EQ(now.totalsAmiss, "");
    EXPECT_EQ(now.stock, stock_roads::UNHELD - now.heldByA) << now.aDocuments;
    EXPECT_EQ(Count(Logs(), "ERRCODE"), 0) << Logs();
    if (HasFailure()) return;
  }
}

// A killed in FV/1's window right after FV/1's mark, B in the register
// since before, which then opens FV/1's lines window itself and changes its
// line: A's change is ended first, as the opening would end it, and told,
// and B's window is its own change, ended whole. C's opening after tells
// nothing more.
TEST_F(LinesChangeRaceRoadTest, AWindowOpenedAfterADeadWorkstationsWindowEndsItsChangeFirst) {
  WriteFile(Sign("a-go"), "");
  const std::vector<Write> writes = WatchedWrites(AKeys("5"));
  size_t marked = 0;
  for (size_t k = 0; k < writes.size() && marked == 0; k++)
    if (writes[k].file == "Z5SPRZ25.DBF") marked = k + 1;
  ASSERT_GT(marked, 0u);
  PutFirmBack();
  for (const char* name : {"a-in", "a-stored", "b-in", "b-go"}) std::remove(Sign(name).c_str());
  for (const char* log : LOGS) std::remove((home + log).c_str());
  // B in the register, its boxes (A's change told) passed by a key each,
  // FV/1's line changed to 4 in its own window.
  b = StartOnKeys(std::string(LOGO) + INTO_SALES + "{TOUCH " + Sign("b-in") + "}{AWAIT " + Sign("b-go") +
                      "}mp{ENTER}{ALT+M}{ENTER}{ENTER}4{F2}t" + OUT + "z",
                  "b-");
  ASSERT_TRUE(AwaitSign(Sign("b-in"))) << ReadFile(dir + "b-out.txt");
  ASSERT_TRUE(RunKilledAt(AKeys("5"), static_cast<long>(marked)));
  WriteFile(Sign("b-go"), "");
  int status = 0;
  const bool ended = AwaitChildEnd(b, &status, "B to change FV/1's line");
  b = -1;
  ASSERT_TRUE(ended);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "B ended with " << status << "\n" << ReadFile(dir + "b-out.txt") << Text(ReadFile(dir + "b-screen.txt"));
  EXPECT_EQ(Count(Logs(), TOLD), 1) << Logs();
  EXPECT_EQ(MarksLeft(), "");
  RunToEnd(std::string(LOGO) + INTO_SALES + OUT);
  EXPECT_EQ(Count(Logs(), TOLD), 1) << Logs();
  EXPECT_EQ(Count(Logs(), MENDED), 1) << Logs();
  const stock_roads::Standing now = Stands();
  EXPECT_EQ(now.aDocuments, "[FV/1: 4.0000 T]");
  EXPECT_EQ(now.totalsAmiss, "");
  EXPECT_EQ(now.stock, stock_roads::UNHELD - 4);
  EXPECT_EQ(Count(Logs(), "ERRCODE"), 0) << Logs();
}

}  // namespace lines_change_race
