// A sales line's store on the real program while other workstations hold
// what it needs. Two or three programs on one firm each " Dopisz " an
// invoice and store its line KAWA250 x 3 at the same moment, round after
// round: each waits for the locks the others hold for milliseconds, and
// every invoice and line is stored, the stock exact. One program stores that
// line while another workstation (a child process) holds a lock the store
// takes, for as long as the test keeps it: the program waits behind the
// notice "Oczekiwanie na dostęp do danych." and stores the line by itself
// once it is let go; or, with Esc at the notice, gives the store up whole
// and says why, nothing of the line left in the lines, the stock or the
// stock journal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "db/db_lock.h"
#include "platform/files.h"
#include "tables/masterdata_tables.h"
#include "tables/sales_tables.h"
#include "tests/app/stock_journal_entries.h"
#include "tests/sales/stock_roads.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/one_processor.h"

namespace lock_wait_road {

using stock_roads::OUT;

// KAWA250's stock before any line holds some; a line takes 3.
constexpr int STOCK = 93;
constexpr int TAKEN = 3;
constexpr const char* WAIT_NOTICE = "Oczekiwanie na dostęp do danych.";
constexpr const char* REFUSED = "Błąd obsługi bazy";
// The next line's form, where the program stands once a line is stored.
constexpr const char* NEXT_LINE_FORM = "[F2]-Zapisz [F4]-Towar [F5]-Usługa";

// Invoices FV/1 to FV/`count`, each of one line KAWA250 x 3 (73.80 gross)
// holding its stock, as StoredInvoices shows them.
// FV/`n` of one line KAWA250 x 3 (73.80 gross), holding its stock by
// `flag`, as StoredInvoices shows it.
std::string Invoice(int n, char flag) {
  return "FV/" + std::to_string(n) + " 73.80: KAWA250 3.0000 " + flag + " 73.80\n";
}
std::string Invoices(int count) {
  std::string out;
  for (int n = 1; n <= count; n++) out += Invoice(n, 'T');
  return out;
}
// KAWA250's stock once `lines` lines took theirs, nothing left in flight
// in its journal, as StoredStock shows it.
std::string Stock(int lines) {
  return "KAWA250: " + std::to_string(STOCK - TAKEN * lines) + ".0000\ndziennik:\n";
}

// A lock on a file of the firm: of the locking protocol, or a lock file's.
struct Range {
  const char* file;
  uint64_t offset, length;
};

// The firm whose sales take their stock as their lines are stored, KAWA250
// at 93; programs started on it in the background, each met at the stops
// of its script.
class LockWaitRoadTest : public StockRoadTest {
 protected:
  void SetUp() override {
    StockRoadTest::SetUp();
    if (HasFatalFailure()) return;
    MakeFirmWithKawa(std::to_string(STOCK).c_str());
    d4close_all(&env->engine);
  }
  void TearDown() override {
    for (pid_t program : programs)
      if (program > 0) {
        kill(program, SIGKILL);
        waitpid(program, nullptr, 0);
      }
    StockRoadTest::TearDown();
  }
  // Another workstation holding `range` until let go.
  std::unique_ptr<HeldElsewhere> Take(const Range& range) {
    const std::string path = home + "firma1/" + range.file;
    auto held = std::make_unique<HeldElsewhere>(env, [&path, &range] {
      PlatFile file = PLAT_NO_FILE;
      return PlatFileOpen(path.c_str(), PLAT_READ_WRITE, PLAT_OPEN_ALWAYS, &file) == PLAT_OK &&
             PlatFileLock(file, range.offset, range.length, true) == PLAT_OK;
    });
    EXPECT_TRUE(held->Held()) << range.file << " at " << range.offset;
    return held;
  }
  // Whether nobody holds `range` now: taken here and let go at once.
  bool Free(const Range& range) {
    PlatFile file = PLAT_NO_FILE;
    const std::string path = home + "firma1/" + range.file;
    if (PlatFileOpen(path.c_str(), PLAT_READ_WRITE, PLAT_OPEN_EXISTING, &file) != PLAT_OK) return false;
    const bool free = PlatFileLock(file, range.offset, range.length, true) == PLAT_OK;
    PlatFileClose(file);
    return free;
  }
  // The program `name` started on `keys` from the sales register, its
  // screen in <name>-screen.txt, its output in <name>-out.txt.
  void Start(const std::string& name, const std::string& keys) {
    programs.push_back(StartOnKeys(std::string(LOGO) + INTO_SALES + keys, name + "-"));
  }
  // The `i`-th program started awaited to its end; true when it ended with 0.
  bool Ended(size_t i) {
    int status = 0;
    const bool ended = AwaitChildEnd(programs[i], &status, "program " + std::to_string(i) + " to end");
    programs[i] = -1;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  std::string Screen(const std::string& name) { return Text(ReadFile(dir + name + "-screen.txt")); }
  std::string Output(const std::string& name) { return ReadFile(dir + name + "-out.txt"); }
  std::string Sign(const std::string& name) { return dir + name; }
  // A stop of a script: the sign `name` made, then the sign `name`-go
  // awaited (both gone before the run).
  std::string Stop(const std::string& name) {
    for (const std::string& file : {Sign(name), Sign(name + "-go")}) std::remove(file.c_str());
    return "{TOUCH " + Sign(name) + "}{AWAIT " + Sign(name + "-go") + "}";
  }
  // The screen of the program `program` at its stop `name`, once it stands there.
  std::string AtStop(const std::string& program, const std::string& name) {
    if (!AwaitSign(Sign(name))) return "(never stopped at " + name + ")\n" + Output(program);
    return Screen(program);
  }
  void Go(const std::string& stop) { WriteFile(Sign(stop + "-go"), ""); }

  // The firm's live invoices by number, each "FV/n gross:" (or its number
  // as typed) with its live lines (goods, quantity, flag, gross); then any live line of no live
  // invoice.
  std::string StoredInvoices() {
    OpenFirmRegister();
    if (HasFatalFailure()) return "";
    DbTable* headers = Z5SPRZ.table;
    DbTable* lines = Z5SPRE.table;
    std::map<long, long> numberOf;
    std::map<long, std::string> byNumber;
    for (long h = 1; h <= d4reccount(headers); h++) {
      if (d4go(headers, h) != 0 || d4deleted(headers)) continue;
      const std::string number = Trim(FieldText(headers, "NRV"));
      numberOf[f4long(d4field(headers, "REC"))] = std::atol(number.c_str());
      // A number typed stands whole in OSM.
      const std::string shown = FieldText(headers, "RE4") == "N" ? Trim(FieldText(headers, "OSM"))
                                                                  : Trim(FieldText(headers, "PRE")) + "/" + number;
      byNumber[std::atol(number.c_str())] = shown + " " + Trim(FieldText(headers, "BRU")) + ":";
    }
    std::string unowned;
    for (long l = 1; l <= d4reccount(lines); l++) {
      if (d4go(lines, l) != 0 || d4deleted(lines)) continue;
      std::string line;
      for (const char* field : {"KOT", "ILO", "STA", "WAB"}) line += " " + Trim(FieldText(lines, field));
      auto owner = numberOf.find(f4long(d4field(lines, "REK")));
      if (owner != numberOf.end())
        byNumber[owner->second] += line;
      else
        unowned += "bez faktury:" + line + "\n";
    }
    d4close_all(&env->engine);
    std::string out;
    for (const auto& [number, shown] : byNumber) out += shown + "\n";
    return out + unowned;
  }
  // KAWA250's stock and the goods of the changes left in flight in the
  // journal beside the goods (none when there is no journal).
  std::string StoredStock() {
    OpenFirmHeaders();
    if (HasFatalFailure()) return "";
    EXPECT_EQ(OpenZ5TOWA(0), 0);
    std::string out;
    DbTable* goods = Z5TOWA.table;
    for (long r = 1; r <= d4reccount(goods); r++)
      if (d4go(goods, r) == 0 && !d4deleted(goods))
        out += Trim(FieldText(goods, "KOD")) + ": " + Trim(FieldText(goods, "ILO")) + "\n";
    d4close_all(&env->engine);
    const std::string changes = StockChangesBeside(home + "firma1/" + stock_roads::GOODS_FILES + "DBF");
    return out + "dziennik:" + (changes.empty() || changes == "no journal" ? "" : " " + changes) + "\n";
  }

  std::vector<pid_t> programs;
};

// ---- Programs storing a line of the same goods at once

class RacingPrograms : public LockWaitRoadTest, public ::testing::WithParamInterface<int> {
 protected:
  // One round of `count` programs (b, c, d): each types its invoice's line
  // to the question whether to store it while the ones before it stand
  // there; then all store at once. The screen each shows next, where a
  // refusal would stand; each then saves its invoice and ends, one after
  // another: the store is what races.
  std::vector<std::string> Round(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; i++) names.push_back(std::string(1, static_cast<char>('b' + i)));
    const std::string go = Sign("go");
    std::remove(go.c_str());
    programs.clear();
    for (const std::string& name : names) {
      const std::string ready = Sign(name + "-ready");
      std::remove(ready.c_str());
      // A wait that reads keys meanwhile takes none of the script's: the
      // {WAIT 5000} gives it none, and moves only the clock where nothing
      // waited.
      Start(name, stock_roads::LineTyped("3") + "{TOUCH " + ready + "}{AWAIT " + go + "}t{WAIT 5000}" +
                      Stop(name + "-stored") + stock_roads::INVOICE_SAVED + OUT + "z");
      if (!AwaitSign(ready)) {
        ADD_FAILURE() << name << " never typed its line\n" << Screen(name) << Output(name);
        return {};
      }
    }
    WriteFile(go, "");
    std::vector<std::string> screens;
    for (const std::string& name : names) screens.push_back(AtStop(name, name + "-stored"));
    for (size_t i = 0; i < names.size(); i++) {
      Go(names[i] + "-stored");
      EXPECT_TRUE(Ended(i)) << names[i] << "\n" << Output(names[i]);
    }
    return screens;
  }
};

// Round after round every program's line is stored with its stock and its
// invoice saved: the invoices' numbers run without a gap, KAWA250 is down
// by 3 a line, nobody was told of a refusal, the error log has no engine
// error.
TEST_P(RacingPrograms, EveryLineOfTheSameGoodsIsStored) {
  const int count = GetParam();
  const int rounds = count == 2 ? 10 : 5;
  OnOneProcessor together;
  for (int round = 1; round <= rounds; round++) {
    for (const std::string& screen : Round(count)) {
      EXPECT_FALSE(Shows(screen, REFUSED)) << "round " << round << "\n" << screen;
      EXPECT_TRUE(Shows(screen, NEXT_LINE_FORM)) << "round " << round << "\n" << screen;
    }
    EXPECT_EQ(StoredInvoices() + StoredStock(), Invoices(round * count) + Stock(round * count)) << "round " << round;
    EXPECT_EQ(EngineErrors(), "") << "round " << round;
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Workstations, RacingPrograms, ::testing::Values(2, 3),
                         [](const auto& info) { return std::to_string(info.param) + "Programs"; });

// ---- Copies through the work copies

// The work copies' turn: the first byte of the lock file beside them, held
// by a run from before it makes them until it closes them.
const Range COPIES_TURN = {"Z5SPEX25.LCK", 0, 1};
// A new document's number counts once its headers are locked whole, for
// its header's append; a copy's number window leaves them locked.
const Range HEADERS_APPEND = {"Z5SPRZ25.DBF", DB_LOCK_APPEND, 1};
const Range HEADERS_WHOLE = {"Z5SPRZ25.DBF", DB_LOCK_FILE_START, DB_LOCK_FILE_LENGTH};
// From the register on FV/1: Ctrl+C, its number window (FV/4, 10 March)
// passed with F2.
constexpr const char* COPY = "{CTRL+C}{F2}";
// From the copy's header form: saved.
constexpr const char* COPY_SAVED = "{F2}t";
// " Menu " > " Kopiuj ": kind 1, issued 1 to 5 March, issued again on 15
// April from FV/101; "Czy rozpocząć operację?" answered yes.
constexpr const char* BATCH = "ep{ENTER}010325{ENTER}050325{ENTER}150425{ENTER}{ENTER}101{ENTER}{ENTER}t";
// The firm's invoices to copy, then its stock, as they stand before.
const std::string SOURCES = Invoice(1, 'N') + Invoice(2, 'N') + Invoice(3, 'N');
// FV/1 copied by Ctrl+C as FV/4 (its stock taken), and March's invoices by
// " Kopiuj " as FV/101 to FV/103 (holding no stock, as it leaves them).
const std::string COPIED = SOURCES + Invoice(4, 'T');
const std::string BOTH_COPIED = COPIED + Invoice(101, 'N') + Invoice(102, 'N') + Invoice(103, 'N');

// The firm of FV/1 to FV/3 of 3 March, each of one line KAWA250 x 3 holding
// no stock; KAWA250 at 93.
class CopyingPrograms : public LockWaitRoadTest {
 protected:
  void SetUp() override {
    LockWaitRoadTest::SetUp();
    if (HasFatalFailure()) return;
    OpenFirmRegister();
    if (HasFatalFailure()) return;
    for (int n = 1; n <= 3; n++)
      AppendSalesDocument(Z5SPRZ, Z5SPRE, n, 1, "  FV", "20250303",
                          {{"NA1", "Odbiorca Testowy"}, {"WAL", "PLN"}, {"NET", "60"}, {"VAT", "13.80"},
                           {"BRU", "73.80"}, {"PLA", "PRZELEW"}, {"ZAP", "N"}},
                          {{{"KOT", stock_roads::GOODS}, {"NA1", "Kawa 250 g"}, {"JED", "szt."}, {"ILO", "3"},
                            {"CNR", "20"}, {"CNB", "20"}, {"CBR", "24.60"}, {"CBB", "24.60"}, {"WNE", "60"},
                            {"VAT", "1"}, {"VAS", "23"}, {"WAV", "13.80"}, {"WAB", "73.80"}, {"ZRP", "1"},
                            {"STA", "N"}}});
    d4close_all(&env->engine);
    if (HasFatalFailure()) return;
    KeepFirm();
  }
};

// Another workstation holds the work copies' turn for longer than a second
// while FV/1 is copied: the copy waits behind the notice, the number
// window's lock of the headers let go meanwhile. Let go, the copy is made
// by itself, or, where another workstation stored FV/4 meanwhile, its
// number weighed again is told taken and nothing is copied; given up by
// Esc at the notice, the operator is told that the lock file is held, and
// nothing is copied.
TEST_F(CopyingPrograms, ACopyWaitsForTheWorkCopiesHeldElsewhere) {
  struct Case {
    const char* name;
    bool givenUp, numberTaken;
    // What its box tells, none where the copy is made.
    std::vector<const char*> told;
    std::string stored;
  };
  const Case cases[] = {
      {"let go", false, false, {}, COPIED + Stock(1)},
      {"its number taken meanwhile", false, true, {"Podany numer już istnieje!"}, SOURCES + Invoice(4, 'N') + Stock(0)},
      {"given up", true, false,
       {"Plik zajęty na innym stanowisku: Z5SPEX25.LCK", "Powtórz operację, gdy plik zostanie zwolniony."},
       SOURCES + Stock(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutFirmBack();
    programs.clear();
    std::unique_ptr<HeldElsewhere> turn = Take(COPIES_TURN);
    const std::string next = c.told.empty() ? "copied" : "told";
    Start("b", std::string(COPY) + Stop("waiting") + (c.givenUp ? "{ESC}" : "{WAIT 1}") + Stop(next) +
                   (c.told.empty() ? COPY_SAVED : "{ENTER}") + OUT + "z");
    const std::string waiting = AtStop("b", "waiting");
    EXPECT_TRUE(Shows(waiting, WAIT_NOTICE)) << waiting;
    EXPECT_TRUE(Free(HEADERS_WHOLE));
    if (c.numberTaken) {
      OpenFirmRegister();
      if (HasFatalFailure()) return;
      AppendSalesDocument(Z5SPRZ, Z5SPRE, 4, 1, "  FV", "20250303", {{"BRU", "73.80"}},
                          {{{"KOT", stock_roads::GOODS}, {"ILO", "3"}, {"WAB", "73.80"}, {"STA", "N"}}});
      d4close_all(&env->engine);
    }
    if (!c.givenUp) turn->Release();
    Go("waiting");
    const std::string shown = AtStop("b", next);
    for (const char* told : c.told) EXPECT_TRUE(Shows(shown, told)) << told << "\n" << shown;
    for (const char* gone : {WAIT_NOTICE, "Eksport zakończony błędnie."})
      EXPECT_FALSE(Shows(shown, gone)) << gone << "\n" << shown;
    Go(next);
    EXPECT_TRUE(Ended(0)) << Output("b");
    turn->Release();
    EXPECT_EQ(StoredInvoices() + StoredStock(), c.stored);
    EXPECT_EQ(EngineErrors(), "");
  }
}

// " Kopiuj " of March's invoices and Ctrl+C of FV/1 on two programs,
// round after round on one processor: both meet at the work copies' turn,
// which another workstation holds, each waiting behind the notice, the
// batch copy there first. Let go, the batch copy takes the turn first in
// every other round, the copy's wait standing meanwhile (its program holds
// nothing the batch copy needs), and tells its count with the turn let go;
// in the rest they race for it. Each round
// both copies are stored whole (FV/101 to FV/103, and FV/4 with its
// stock), nobody is told of a failed export (whose box would take a key of
// the script), and no engine error is logged.
TEST_F(CopyingPrograms, ABatchCopyAndACopyAtOnceBothCopyEveryDocument) {
  constexpr int ROUNDS = 4;
  OnOneProcessor together;
  for (int round = 1; round <= ROUNDS; round++) {
    const bool batchFirst = round % 2 == 1;
    SCOPED_TRACE("round " + std::to_string(round) + (batchFirst ? ", the batch copy first" : ", racing"));
    PutFirmBack();
    programs.clear();
    std::unique_ptr<HeldElsewhere> turn = Take(COPIES_TURN);
    // A wait's reads take none of the keys after it: the {WAIT 5000} gives
    // them none, and moves only the clock where nothing waited.
    // The batch copy waits at the turn before the copy's number window is passed.
    const std::string keys[] = {std::string(BATCH) + Stop("a-waits") + "{WAIT 5000}" +
                                    (batchFirst ? Stop("a-counted") : "") + "{ENTER}" + OUT + "z",
                                std::string(COPY) + Stop("b-waits") + "{WAIT 5000}" + COPY_SAVED + "{WAIT 5000}" +
                                    OUT + "z"};
    for (const char* name : {"a", "b"}) {
      Start(name, keys[programs.size()]);
      const std::string waiting = AtStop(name, std::string(name) + "-waits");
      EXPECT_TRUE(Shows(waiting, WAIT_NOTICE)) << name << "\n" << waiting;
    }
    Go("a-waits");
    if (!batchFirst) Go("b-waits");
    turn->Release();
    if (batchFirst) {
      // Its count is told once the work copies are closed, their turn free.
      const std::string counted = AtStop("a", "a-counted");
      EXPECT_TRUE(Shows(counted, "Skopiowano 3 dokumentów.")) << counted;
      EXPECT_TRUE(Free(COPIES_TURN));
      Go("a-counted");
    }
    EXPECT_TRUE(Ended(0)) << Output("a");
    if (batchFirst) Go("b-waits");
    EXPECT_TRUE(Ended(1)) << Output("b");
    EXPECT_EQ(StoredInvoices() + StoredStock(), BOTH_COPIED + Stock(1));
    EXPECT_EQ(EngineErrors(), "");
    if (HasFailure()) return;
  }
}

// ---- A lock held while the line is stored

// The stock journal's slot locks (app/stock_journal.cpp): slot 0's, taken
// for the header's writes, then a change's slot's from 1 on.
constexpr uint64_t JOURNAL_SLOT_LOCKS = 0x40000000;

const Range LINES_APPEND = {"Z5SPRE25.DBF", DB_LOCK_APPEND, 1};
const Range LINES_WHOLE = {"Z5SPRE25.DBF", DB_LOCK_FILE_START, DB_LOCK_FILE_LENGTH};
// The new line is the firm's first, KAWA250 its only goods.
const Range NEW_LINE = {"Z5SPRE25.DBF", db_lock_record_offset(1), 1};
const Range KAWA250 = {"Z5TOWA25.DBF", db_lock_record_offset(1), 1};
const Range JOURNAL_HEADER = {"Z5TOWA25.STK", JOURNAL_SLOT_LOCKS, 1};
const Range JOURNAL_FIRST_SLOT = {"Z5TOWA25.STK", JOURNAL_SLOT_LOCKS + 1, 1};

struct Hold {
  const char* name;
  // What the other workstation holds once the store begins, one after
  // another: each taken while the store waits for the one before, which is
  // then let go (the new line exists only once the store has appended it).
  std::vector<Range> held;
  // Whether the store waits for it: a journal's slot held is passed over.
  bool waits;
  // What the box of the store given up at the notice names.
  const char* cause;
  // The sales lines while that box stands: a line the lines' own wait
  // refused stays in its form, unsaved; one whose stock was given up
  // stands as appended (D), its stock as it was: the invoice is not saved
  // with it.
  const char* linesWhileTold;
  // Whether the lock is taken before the new invoice's number window is
  // passed (F2), its header's append waiting, and not at its line's store.
  bool atNumber = false;
  // The invoice's number typed into that window, standard numbering off;
  // null: numbered by its series.
  const char* freeNumber = nullptr;
};

// The invoice's header with no line stored.
constexpr const char* NO_LINE = "FV/1 :\n";
// The line stored, its stock given up: it stands as appended, holding none.
constexpr const char* HELD_NOTHING = "FV/1 : KAWA250 3.0000 D 73.80\n";

// The box of a file another workstation holds.
constexpr const char* HEADERS_HELD = "Plik zajęty na innym stanowisku: Z5SPRZ25.DBF";

const Hold HOLDS[] = {
    // The number window's F2 waits for the headers whole; given up, nothing
    // of the invoice is written.
    {"HeadersAppend", {HEADERS_APPEND}, true, HEADERS_HELD, "", true},
    {"HeadersWhole", {HEADERS_WHOLE}, true, HEADERS_HELD, "", true},
    // A number typed: the window's F2 takes no lock, the header's append waits.
    {"HeadersAppendOfATypedNumber", {HEADERS_APPEND}, true, HEADERS_HELD, "", true, "FV/1"},
    // The append of the line locks the lines whole.
    {"LinesAppend", {LINES_APPEND}, true, "Z5SPRE25", NO_LINE},
    {"LinesWhole", {LINES_WHOLE}, true, "Z5SPRE25", NO_LINE},
    // Once the goods are written, the new line is written with its flag.
    {"NewLineWithItsStock", {KAWA250, NEW_LINE}, true, "Z5SPRE25", HELD_NOTHING},
    {"Goods", {KAWA250}, true, "KAWA250", HELD_NOTHING},
    // The journal has no header before its first change: the store writes one.
    {"JournalHeader", {JOURNAL_HEADER}, true, "Z5TOWA25.STK", HELD_NOTHING},
    {"JournalSlot", {JOURNAL_FIRST_SLOT}, false, "", ""},
};

std::vector<Hold> WaitedFor() {
  std::vector<Hold> waited;
  for (const Hold& hold : HOLDS)
    if (hold.waits) waited.push_back(hold);
  return waited;
}

std::ostream& operator<<(std::ostream& out, const Hold& hold) { return out << hold.name; }

class HeldLock : public LockWaitRoadTest, public ::testing::WithParamInterface<Hold> {
 protected:
  // The program "a" started on its invoice's line, stopped at the question
  // whether to store it until the first lock is held, then at each wait for
  // one ("waiting<n>", the notice standing), then `last`. A lock the
  // header's append waits for is held from before the new invoice is begun,
  // its waits at its number window's F2: the invoice is typed on to its
  // line's store only where `goesOn` (keys past the program's end, which
  // `last` reaches, are never read).
  void StartStore(const Hold& hold, const std::string& last, bool goesOn) {
    std::string waits;
    for (size_t p = 0; p < hold.held.size(); p++)
      waits += Stop("waiting" + std::to_string(p)) + (p + 1 < hold.held.size() ? "{WAIT 1}" : "");
    if (hold.freeNumber) NumberFreely();
    const std::string number = hold.freeNumber ? hold.freeNumber : "";
    if (!hold.atNumber)
      Start("a", stock_roads::LineTyped("3") + Stop("typed") + "t" + waits + last);
    else if (goesOn)
      Start("a", Stop("typed") + stock_roads::LineTyped("3", waits + "{WAIT 1}", number) + "t" + last);
    else
      Start("a", Stop("typed") + stock_roads::LineTyped("3", waits + last, number));
  }
  // The firm's documents numbered as typed, standard numbering off.
  void NumberFreely() {
    OpenFirmRegister();
    if (HasFatalFailure()) return;
    ASSERT_EQ(LoadEwidencjeOptions(), 0);
    salesOptions.standardNumbering = 'N';
    ASSERT_EQ(SaveEwidencjeOptions(), 0);
    d4close_all(&env->engine);
  }
  // The store, once "a" stands at the question: the locks taken one after
  // another, each let go once the next is held; the last one kept in
  // `last`. The screens at the waits.
  std::vector<std::string> HeldWhileStored(const Hold& hold, std::unique_ptr<HeldElsewhere>* last) {
    if (!AwaitSign(Sign("typed"))) {
      ADD_FAILURE() << "a never typed its line\n" << Screen("a") << Output("a");
      return {};
    }
    std::unique_ptr<HeldElsewhere> held = Take(hold.held[0]);
    Go("typed");
    std::vector<std::string> waits;
    for (size_t p = 0; p < hold.held.size(); p++) {
      const std::string stop = "waiting" + std::to_string(p);
      waits.push_back(AtStop("a", stop));
      if (p + 1 == hold.held.size()) break;
      std::unique_ptr<HeldElsewhere> next = Take(hold.held[p + 1]);
      held->Release();
      held = std::move(next);
      Go(stop);
    }
    *last = std::move(held);
    return waits;
  }
  std::string LastWait(const Hold& hold) { return "waiting" + std::to_string(hold.held.size() - 1); }
};

// The other workstation lets go while the program waits: the wait ends by
// itself (the script gives it no key) and the line is stored with its
// stock; the invoice saved after it stands whole.
TEST_P(HeldLock, TheLineIsStoredOnceTheLockIsLetGo) {
  const Hold& hold = GetParam();
  StartStore(hold, "{WAIT 1}" + Stop("stored") + stock_roads::INVOICE_SAVED + OUT + "z", true);
  std::unique_ptr<HeldElsewhere> held;
  const std::vector<std::string> waits = HeldWhileStored(hold, &held);
  if (HasFailure()) return;
  for (size_t p = 0; p < waits.size(); p++)
    EXPECT_EQ(Shows(waits[p], WAIT_NOTICE), hold.waits) << "wait " << p << "\n" << waits[p];
  held->Release();
  Go(LastWait(hold));
  const std::string stored = AtStop("a", "stored");
  Go("stored");
  EXPECT_TRUE(Ended(0)) << Output("a");
  EXPECT_TRUE(Shows(stored, NEXT_LINE_FORM)) << stored;
  for (const char* gone : {WAIT_NOTICE, REFUSED}) EXPECT_FALSE(Shows(stored, gone)) << gone << "\n" << stored;
  EXPECT_EQ(StoredInvoices() + StoredStock(), Invoices(1) + Stock(1));
  EXPECT_EQ(EngineErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Locks, HeldLock, ::testing::ValuesIn(HOLDS),
                         [](const auto& info) { return std::string(info.param.name); });

class GivenUpWait : public HeldLock {};

// Esc at the notice, the other workstation still holding the lock: the
// store is given up whole and the operator told that another workstation
// holds what it names. While that box stands nothing of the line is left:
// no line of KAWA250, its stock as it was, no change in flight in its
// journal. The invoice, given up after the box, leaves nothing either.
TEST_P(GivenUpWait, EscAtTheNoticeGivesTheStoreUpWhole) {
  const Hold& hold = GetParam();
  // Let go once the Esc is read, for a take-back that needs it.
  StartStore(hold, "{ESC}" + Stop("gaveup") + "{WAIT 1}" + Stop("told") + "{ENTER}" + OUT + "z", false);
  std::unique_ptr<HeldElsewhere> held;
  const std::vector<std::string> waits = HeldWhileStored(hold, &held);
  if (HasFailure()) return;
  for (size_t p = 0; p < waits.size(); p++) EXPECT_TRUE(Shows(waits[p], WAIT_NOTICE)) << "wait " << p << "\n" << waits[p];
  Go(LastWait(hold));
  EXPECT_TRUE(AwaitSign(Sign("gaveup"))) << Screen("a") << Output("a");
  held->Release();
  Go("gaveup");
  const std::string told = AtStop("a", "told");
  // The box stands with what the other workstation waited for let go.
  for (const Range& range : hold.held) EXPECT_TRUE(Free(range)) << range.file << " at " << range.offset;
  const std::string invoices = StoredInvoices(), stock = StoredStock();
  Go("told");
  EXPECT_TRUE(Ended(0)) << Output("a");
  for (const char* named : {"stanowisk", hold.cause}) EXPECT_TRUE(Shows(told, named)) << named << "\n" << told;
  EXPECT_FALSE(Shows(told, WAIT_NOTICE)) << told;
  EXPECT_EQ(invoices, hold.linesWhileTold);
  EXPECT_EQ(stock, Stock(0));
  // A whole invoice of no line, should the store's take-back have saved it.
  const std::string after = StoredInvoices();
  EXPECT_TRUE(after.empty() || after == "FV/1 0.00:\n") << after;
  EXPECT_EQ(StoredStock(), Stock(0));
  EXPECT_EQ(EngineErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Locks, GivenUpWait, ::testing::ValuesIn(WaitedFor()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace lock_wait_road
