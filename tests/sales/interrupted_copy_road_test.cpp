// Ctrl+C of FV/2 (KAWA250 x 3 and KAWA500 x 2, their stock taken: 97 and 98
// left) and " Menu " > " Kopiuj " of March's FV/1 and FV/2 through the real
// program, cut at each write of the copy: the program killed there, and
// (where the fault hooks are compiled in) the disk full there for one write
// and for six; and the copy stopped at the box of a line's refused stock
// write, by Esc or by an end signal. After each
// run the next opening of the register: the copy stands whole (its lines
// holding their stock, its settlement entry) or is gone with its stock
// back, the operator was told which, and no box stays drawn once it is
// passed; never half a copy.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tables/cash_tables.h"
#include "tables/masterdata_tables.h"
#include "tables/sales_tables.h"
#include "tests/app/stock_journal_entries.h"
#include "tests/sales/watched_road.h"
#include "tests/support/write_runs.h"

namespace {
// The names of a batch of test files are shared: these are the copy's own.
namespace interrupted_copy {

// From the register on FV/1: FV/2, Ctrl+C. From there the number window
// (FV/3, 10 March) is passed with F2 and the copy made; the copy's header
// form is saved (F2, yes) and left, and the program too.
const std::string COPY = std::string(LOGO) + INTO_SALES + "{DOWN}{CTRL+C}";
const std::string COPY_KEYS = COPY + WATCH_SIGN + "{F2}{F2}t{ESC}{ESC}{ESC}{ESC}";
// From the register: " Menu " > " Kopiuj ", kind 1, March 2025, issued
// again on 15 April from FV/101; "Czy rozpocząć operację?" answered yes,
// the count passed.
const std::string BATCH = std::string(LOGO) + INTO_SALES +
                          "ep{ENTER}010325{ENTER}310325{ENTER}150425{ENTER}{ENTER}101{ENTER}{ENTER}";
const std::string BATCH_KEYS = BATCH + WATCH_SIGN + "t{ENTER}{ESC}{ESC}{ESC}";

// The copy's writes, from the mark of its entry to the mark's end.
const std::vector<const char*> COPY_WRITES = {
    // its entry begun, the work copies made
    "Z5SPRZ25.MRK", "Z5ESEX25.DBF", "Z5ESEX25.DBF", "Z5ESEX25.MRK", "Z5ESEX25.MDX", "Z5ESEX25.MDX", "Z5SPEX25.DBF",
    "Z5SPEX25.DBF", "Z5SOEX25.DBF", "Z5SOEX25.MRK", "Z5SOEX25.MDX", "Z5SOEX25.MDX",
    // under the register's locks, FV/2 into them and FV/3's header and lines
    // appended (the copies' blocks reach their files as the cache lets them
    // go), their indexes written
    "Z5SPRZ25.MRK", "Z5SPRZ25.DBF", "Z5SPRZ25.DBF", "Z5SPRE25.MRK", "Z5SPRE25.DBF", "Z5ESEX25.DBF", "Z5SPRE25.DBF",
    "Z5ESEX25.DBF", "Z5SPRE25.DBF", "Z5SPRE25.DBF", "Z5SPEX25.DBF", "Z5SPEX25.DBF", "Z5SPEX25.DBF", "Z5SPRE25.MDX",
    "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRZ25.MDX",
    "Z5SPRZ25.MDX", "Z5SPRZ25.MDX", "Z5SPRZ25.MDX", "Z5SPRZ25.MDX", "Z5SPRZ25.MDX", "Z5SPRZ25.MDX", "Z5SPRZ25.MDX",
    "Z5SPRZ25.MDX", "Z5SPRZ25.MDX", "Z5SPRZ25.MDX",
    // the work copies closed, the register's locks let go
    "Z5SOEX25.MRK", "Z5ESEX25.MDX", "Z5ESEX25.MDX", "Z5ESEX25.MDX", "Z5ESEX25.MRK", "Z5SPRE25.MRK", "Z5SPRZ25.MRK",
    // its settlement entry
    "Z5ROZL.MRK", "Z5ROZL.MDX", "Z5ROZL.MDX", "Z5ROZL.MDX", "Z5ROZL.MDX", "Z5ROZL.MDX", "Z5ROZL.MDX", "Z5ROZL.MDX",
    "Z5ROZL.DBF", "Z5ROZL.DBF", "Z5ROZL.MRK", "Z5ROZL.MRK", "Z5ROZL.MRK",
    // both lines' stock changes in the goods' journal (one sync), the goods
    // held, the lines' entry byte set, both lines marked as in their change
    // (one sync); KAWA250's stock written, its line holding it; KAWA500's;
    // the journal's entries freed once the lines are synced, the entry byte
    // cleared, the goods let go
    "Z5TOWA25.STK", "Z5TOWA25.STK", "Z5SPRE25.MRK", "Z5SPRE25.DBF", "Z5SPRE25.DBF", "Z5TOWA25.DBF", "Z5TOWA25.MRK",
    "Z5SPRE25.DBF", "Z5TOWA25.DBF", "Z5SPRE25.DBF", "Z5TOWA25.STK", "Z5TOWA25.STK", "Z5SPRE25.MRK", "Z5TOWA25.DBF",
    "Z5TOWA25.MRK",
    // FV/3's stamp, the mark's end
    "Z5SPRZ25.DBF", "Z5SPRZ25.MRK"};
// A workstation killed from this write on leaves FV/3's header for the next
// opening to find; from its stamp on FV/3 stands.
constexpr size_t COPY_HEADER_KEPT = 15, COPY_STAMP = 79;
// The stock writes of KAWA250 and KAWA500.
constexpr size_t FIRST_LINE_STOCK = 69, SECOND_LINE_STOCK = 72;

// The batch copy's writes of FV/2's copy, FV/102, the 65th write of the run
// on (FV/1's copy, FV/101, whole before it): its entry begun, its header
// and lines appended and their indexes written, the register's locks let
// go, its settlement entry, its stamp and the mark's end.
constexpr size_t SECOND_COPY_FIRST = 65;
const std::vector<const char*> SECOND_COPY_WRITES = {
    "Z5SPRZ25.MRK", "Z5SPRZ25.DBF", "Z5SPRZ25.DBF", "Z5SPRE25.MRK", "Z5SPRE25.DBF", "Z5SPRE25.DBF", "Z5SPRE25.DBF",
    "Z5SPRE25.DBF", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX",
    "Z5SPRE25.MDX", "Z5SPRZ25.MDX", "Z5SPRZ25.MDX", "Z5SPRZ25.MDX", "Z5SPRZ25.MDX", "Z5SPRZ25.MDX", "Z5SPRZ25.MDX",
    "Z5SPRZ25.MDX", "Z5SPRZ25.MDX", "Z5SPRZ25.MDX", "Z5SPRZ25.MDX", "Z5SPRZ25.MDX", "Z5SPRE25.MRK", "Z5SPRZ25.MRK",
    "Z5ROZL.MRK",   "Z5ROZL.MDX",   "Z5ROZL.MDX",   "Z5ROZL.MDX",   "Z5ROZL.MDX",   "Z5ROZL.MDX",   "Z5ROZL.MDX",
    "Z5ROZL.MDX",   "Z5ROZL.DBF",   "Z5ROZL.DBF",   "Z5ROZL.MRK",   "Z5ROZL.MRK",   "Z5ROZL.MRK",   "Z5SPRZ25.DBF",
    "Z5SPRZ25.MRK"};
// Killed from these on, FV/102's header is found by the next opening; from
// its stamp on it stands.
constexpr size_t SECOND_HEADER_KEPT = 67, SECOND_STAMP = 106;

// The register's headers, lines (document, goods, quantity, STA), stock
// and settlement entries: before the copy, with FV/3 whole, and after the
// batch copy with FV/101 alone or with FV/102 too (their lines take no
// stock).
const std::string BEFORE =
    "naglowki: [FV 1] [FV 2]\n"
    "pozycje: [1 KAWA250 1.0000 T] [2 KAWA250 3.0000 T] [2 KAWA500 2.0000 T]\n"
    "towary: [KAWA250 97.0000] [KAWA500 98.0000]\n"
    "rozliczenia: [FV/1 30.75] [FV/2 190.65]\n"
    "kasa:\n";
const std::string COPIED =
    "naglowki: [FV 1] [FV 2] [FV 3]\n"
    "pozycje: [1 KAWA250 1.0000 T] [2 KAWA250 3.0000 T] [2 KAWA500 2.0000 T] [3 KAWA250 3.0000 T] "
    "[3 KAWA500 2.0000 T]\n"
    "towary: [KAWA250 94.0000] [KAWA500 96.0000]\n"
    "rozliczenia: [FV/1 30.75] [FV/2 190.65] [FV/3 190.65]\n"
    "kasa:\n";
const std::string FIRST_COPIED =
    "naglowki: [FV 1] [FV 2] [FV 101]\n"
    "pozycje: [1 KAWA250 1.0000 T] [2 KAWA250 3.0000 T] [2 KAWA500 2.0000 T] [101 KAWA250 1.0000 N]\n"
    "towary: [KAWA250 97.0000] [KAWA500 98.0000]\n"
    "rozliczenia: [FV/1 30.75] [FV/2 190.65] [FV/101 30.75]\n"
    "kasa:\n";
const std::string BOTH_COPIED =
    "naglowki: [FV 1] [FV 2] [FV 101] [FV 102]\n"
    "pozycje: [1 KAWA250 1.0000 T] [2 KAWA250 3.0000 T] [2 KAWA500 2.0000 T] [101 KAWA250 1.0000 N] "
    "[102 KAWA250 3.0000 N] [102 KAWA500 2.0000 N]\n"
    "towary: [KAWA250 97.0000] [KAWA500 98.0000]\n"
    "rozliczenia: [FV/1 30.75] [FV/2 190.65] [FV/101 30.75] [FV/102 190.65]\n"
    "kasa:\n";

// The next opening's notice of a copy it took back.
const char* const NOT_SAVED = "nie został zapisany:";
const char* const CUT_OFF = "praca stanowiska, na którym go wprowadzano, została przerwana.";
const char* const LEFT_THERE = "na stanowisku, na którym go wprowadzano, nie udało się go wycofać.";
const char* const REMOVED = "Jego nagłówek i pozycje zostały usunięte.";
// What a box that waits shows, and what the stock report shows: neither
// stays once passed.
const std::vector<const char*> BOX_SIGNS = {"Naciśnij dowolny klawisz...", "[T]: Tak     [ESC]: Nie",
                                            "AKTUALIZACJA ILOŚCI"};
// The headless display's word that it holds at a {HOLD} of its keys.
const char* const HOLDING = "headless display: holding for a signal";
// FV/3 in the register's list, and in the copy's header form.
const char* const FV3_LISTED = " FV│  FV/    3 ";
const char* const FV3_FORM = "╠ nr   FV/    3 ";

bool Shows(const std::string& screen, const char* text) { return screen.find(text) != std::string::npos; }
bool ShowsBox(const std::string& screen) {
  for (const char* sign : BOX_SIGNS)
    if (Shows(screen, sign)) return true;
  return false;
}

// What the register's list shows of FV/3 once it is opened (the batch's
// copies of April are not listed in March).
enum class ListShows { ANY, WITHOUT_FV3, WITH_FV3 };

// What stands after the next opening, and whether it told of the copy.
enum class Opened {
  UNTOLD,   // nothing to take back, no notice
  CUT_OFF,  // the copy's workstation was killed: taken back, told so
  LEFT      // its take-back there stopped: taken back now, told so, or as cut
            // off when the full disk refused the mark that says it stopped
};

class CopyRoadTest : public WatchedSalesRoadTest {
 protected:
  // FV/1 (1 x KAWA250) and FV/2 (3 x KAWA250, 2 x KAWA500) of March, their
  // stock taken and their settlement entries written, in a firm whose
  // sales take their goods from stock; the firm kept aside.
  void MakeFirm() {
    MakeFirmWithStockedSales();
    if (HasFatalFailure()) return;
    AppendRecord(Z5TOWA.table, {{"KOD", "KAWA250"}, {"NA1", "Kawa 250 g"}, {"ILO", "97"}, {"CSN", "25"}, {"VST", "1"}});
    AppendRecord(Z5TOWA.table, {{"KOD", "KAWA500"}, {"NA1", "Kawa 500 g"}, {"ILO", "98"}, {"CSN", "40"}, {"VST", "1"}});
    AppendSalesDocument(Z5SPRZ, Z5SPRE, 1, 1, "  FV", "20250303",
                        {{"NET", "25"}, {"VAT", "5.75"}, {"BRU", "30.75"}, {"PLA", "PRZELEW"}, {"ZAP", "N"}},
                        {{{"KOT", "KAWA250"}, {"NA1", "Kawa 250 g"}, {"ZRP", "1"}, {"ILO", "1"}, {"CNR", "25"},
                          {"WNE", "25"}, {"VAT", "1"}, {"VAS", "23"}, {"WAV", "5.75"}, {"WAB", "30.75"}, {"STA", "T"}}});
    AppendSalesDocument(Z5SPRZ, Z5SPRE, 2, 1, "  FV", "20250305",
                        {{"NET", "155"}, {"VAT", "35.65"}, {"BRU", "190.65"}, {"PLA", "PRZELEW"}, {"ZAP", "N"}},
                        {{{"KOT", "KAWA250"}, {"NA1", "Kawa 250 g"}, {"ZRP", "1"}, {"ILO", "3"}, {"CNR", "25"},
                          {"WNE", "75"}, {"VAT", "1"}, {"VAS", "23"}, {"WAV", "17.25"}, {"WAB", "92.25"}, {"STA", "T"}},
                         {{"KOT", "KAWA500"}, {"NA1", "Kawa 500 g"}, {"ZRP", "1"}, {"ILO", "2"}, {"CNR", "40"},
                          {"WNE", "80"}, {"VAT", "1"}, {"VAS", "23"}, {"WAV", "18.40"}, {"WAB", "98.40"}, {"STA", "T"}}});
    ASSERT_EQ(OpenZ5ROZL(0), 0);
    for (const auto& [rec, amount] : {std::pair{"1", "30.75"}, {"2", "190.65"}})
      AppendRecord(Z5ROZL.table, {{"ROL", "N"}, {"TYP", "N"}, {"DOK", std::string("FV/") + rec}, {"DAW", "20250305"},
                                  {"TYZ", "1"}, {"ROK", "2025"}, {"REK", rec}, {"KWO", amount}, {"ZAP", "0"}});
    // FV/2's lines took their stock in one step, which made the goods' journal.
    ASSERT_TRUE(StockJournalAfterLines(Z5TOWA.table->file.name, 2));
    d4close_all(&env->engine);
    // Read once before it is kept: every run starts from the tables as the
    // engine leaves them.
    ASSERT_EQ(Figures(), BEFORE);
    KeepFirm();
  }
  std::string Figures() { return SalesFigures({"PRE", "NRV"}, {"NRV", "KOT", "ILO", "STA"}, {"DOK", "KWO"}); }

  // The firm made, the copy's writes watched on the real program and
  // pinned, and what the copy leaves.
  void StartCopy() {
    MakeFirm();
    if (HasFatalFailure()) return;
    writes = WatchedWrites(COPY_KEYS);
    ASSERT_GT(writes.size(), COPY_WRITES.size());
    for (size_t k = 0; k < COPY_WRITES.size(); k++) EXPECT_EQ(writes[k].file, COPY_WRITES[k]) << k + 1;
    ASSERT_EQ(Figures(), COPIED);
  }
  // The same for the batch copy, FV/102's writes pinned.
  void StartBatch() {
    MakeFirm();
    if (HasFatalFailure()) return;
    writes = WatchedWrites(BATCH_KEYS);
    ASSERT_GE(writes.size(), SECOND_COPY_FIRST - 1 + SECOND_COPY_WRITES.size());
    for (size_t k = 0; k < SECOND_COPY_WRITES.size(); k++)
      EXPECT_EQ(writes[SECOND_COPY_FIRST - 1 + k].file, SECOND_COPY_WRITES[k]) << SECOND_COPY_FIRST + k;
    ASSERT_EQ(Figures(), BOTH_COPIED);
  }

  // The next session's opening of the register: its boxes (an index mended,
  // the stock report of a take-back, the notice of `number` taken back when
  // `opened` says so) each passed by a key that does nothing in the list;
  // then the list, whole, no box left on it; the tables `after`.
  void ExpectNextOpening(Opened opened, const char* number, const std::string& after, ListShows listed = ListShows::ANY) {
    const std::vector<std::string> views =
        RunViewing(std::string(LOGO) + INTO_SALES + "{VIEW}{HOME}{VIEW}{HOME}{VIEW}{HOME}{VIEW}{HOME}{VIEW}{ESC}{ESC}{ESC}");
    ASSERT_EQ(views.size(), 5u);
    std::string shown;
    for (size_t i = 0; i + 1 < views.size(); i++) shown += views[i];
    const std::string notice = std::string("Dokument ") + number + " " + NOT_SAVED;
    EXPECT_EQ(Shows(shown, notice.c_str()), opened != Opened::UNTOLD) << notice << "\n" << shown;
    EXPECT_EQ(Shows(shown, REMOVED), opened != Opened::UNTOLD) << shown;
    if (opened == Opened::LEFT) {
      EXPECT_NE(Shows(shown, CUT_OFF), Shows(shown, LEFT_THERE)) << shown;
    } else {
      EXPECT_EQ(Shows(shown, CUT_OFF), opened == Opened::CUT_OFF) << shown;
      EXPECT_FALSE(Shows(shown, LEFT_THERE)) << shown;
    }
    const std::string& list = views.back();
    EXPECT_TRUE(Shows(list, "Dokumenty sprzedaży 2025")) << list;
    EXPECT_FALSE(ShowsBox(list)) << list;
    EXPECT_FALSE(Shows(list, NOT_SAVED)) << list;
    if (listed != ListShows::ANY) {
      EXPECT_EQ(Shows(list, FV3_LISTED), listed == ListShows::WITH_FV3) << list;
    }
    EXPECT_EQ(Figures(), after);
  }

  std::vector<Write> writes;
};

class CopyKillRoadTest : public CopyRoadTest, public ::testing::WithParamInterface<WriteRun> {};

// Killed right after each write of the copy in turn: before FV/3's header
// is kept nothing of it is found; from there to its stamp the next opening
// takes it back, its stock and settlement entry with it, and tells; from
// its stamp on FV/3 stands whole, untold.
TEST_P(CopyKillRoadTest, ACopyKilledAtEachWriteIsWholeOrGoneWithItsStockAtTheNextOpening) {
  StartCopy();
  if (HasFatalFailure()) return;
  for (size_t k = GetParam().first; k <= GetParam().last; k++) {
    SCOPED_TRACE("killed at write " + std::to_string(k) + " of " + COPY_WRITES[k - 1]);
    PutFirmBack();
    ASSERT_TRUE(RunKilledAt(COPY_KEYS, static_cast<long>(k)));
    const bool stands = k >= COPY_STAMP;
    ExpectNextOpening(k >= COPY_HEADER_KEPT && !stands ? Opened::CUT_OFF : Opened::UNTOLD, "FV/3",
                      stands ? COPIED : BEFORE, stands ? ListShows::WITH_FV3 : ListShows::WITHOUT_FV3);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, CopyKillRoadTest, ::testing::ValuesIn(WriteRuns(COPY_WRITES.size(), 6)),
                         [](const auto& info) { return WriteRunName(info.param); });

class BatchCopyKillRoadTest : public CopyRoadTest, public ::testing::WithParamInterface<WriteRun> {};

// The batch copy killed right after each write of its second document's
// copy: FV/101, copied before, stays whole; FV/102 is not found, or taken
// back by the next opening and told, or, from its stamp on, stands whole.
TEST_P(BatchCopyKillRoadTest, ACopyKilledAtEachWriteKeepsTheDocumentsCopiedBefore) {
  StartBatch();
  if (HasFatalFailure()) return;
  for (size_t n = GetParam().first; n <= GetParam().last; n++) {
    const size_t k = SECOND_COPY_FIRST - 1 + n;
    SCOPED_TRACE("killed at write " + std::to_string(k) + " of " + SECOND_COPY_WRITES[n - 1]);
    PutFirmBack();
    ASSERT_TRUE(RunKilledAt(BATCH_KEYS, static_cast<long>(k)));
    const bool stands = k >= SECOND_STAMP;
    ExpectNextOpening(k >= SECOND_HEADER_KEPT && !stands ? Opened::CUT_OFF : Opened::UNTOLD, "FV/102",
                      stands ? BOTH_COPIED : FIRST_COPIED);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, BatchCopyKillRoadTest,
                         ::testing::ValuesIn(WriteRuns(SECOND_COPY_WRITES.size(), 6)),
                         [](const auto& info) { return WriteRunName(info.param); });


#ifdef ZELSAL_TEST_FAULTS
// What a run whose disk refused the copy's writes from one of them on left,
// and what it told.
enum Refused : char {
  NOT_BEGUN = 'n',    // nothing made: the refusal's box alone
  EXPORT = 'e',       // nothing made: "Eksport zakończony błędnie."
  IMPORT = 'i',       // nothing appended: "Import zakończony błędnie."
  BEGUN_GONE = 'b',   // taken back: "Import zakończony błędnie.", "Rozpoczęty dokument usunięto."
  GONE = 'g',         // taken back: "Kopia dokumentu nie została zapisana i została wycofana."
  STOCK_GONE = 'q',   // the stock's failure (no question: either answer takes the copy back), then taken back
  LEFT = 'l',         // its take-back refused too: left marked, told that the next opening takes it back
  STOCK_LEFT = 'L',   // the stock's failure, then left marked, told so
  STANDS = 'w',       // whole, nothing told but the stock report
  STANDS_TOLD = 'W'   // whole, an error told on the way
};

// The outcome of each of the copy's writes refused: alone, and with the
// five after it (the disk full there). The refusals before FV/3 is appended
// make nothing; those of its appends take it back as begun; those of a mark
// cleared, of the journal's entries written ahead (each line then writes
// its own) or freed, of the lines' entry byte cleared, of the work copies'
// index flush, or of the mark's end let it stand; the others (the lines'
// entry byte set, the lines' marks before their goods among them, told by
// the disk's box alone) take it back, or, where the take-back is refused
// as well, leave it marked, told.
const std::string REFUSED_ALONE = std::string("n") + std::string(11, 'e') + std::string(3, 'i') + std::string(28, 'b') +
                                  "wgWWwww" + std::string(10, 'g') + "www" + "wwgggqwqqqwwwgwgw";
const std::string REFUSED_SIX = std::string("n") + std::string(11, 'e') + std::string(3, 'i') + std::string(28, 'b') +
                                "ggWWgg" + "llg" + std::string(8, 'l') + "w" + "LqLLlllqqqqqgggggl" + "W";

// The copy's runs whose disk refuses from each write on, a case a run of
// writes.
struct RefusedRun {
  long refusals;
  WriteRun writes;
};
std::vector<RefusedRun> RefusedRuns(size_t count) {
  std::vector<RefusedRun> all;
  for (long refusals : {1L, 6L})
    for (const WriteRun& run : WriteRuns(count, 4)) all.push_back({refusals, run});
  return all;
}
void PrintTo(const RefusedRun& run, std::ostream* out) {
  *out << run.refusals << " refused from each of writes " << run.writes.first << " to " << run.writes.last;
}
std::string RefusedRunName(const ::testing::TestParamInfo<RefusedRun>& info) {
  return "Refusals" + std::to_string(info.param.refusals) + WriteRunName(info.param.writes);
}

class CopyFullDiskRoadTest : public CopyRoadTest, public ::testing::WithParamInterface<RefusedRun> {
 protected:
  // Runs `keys` (to the copy's first box) with the disk refusing
  // `refusals` writes from `write` on, every box passed with Esc; the screens of the boxes, then the screen
  // they leave: the copy's header form, or the register.
  std::vector<std::string> RefusedRun(const std::string& keys, const Write& write, long refusals,
                                      std::string* after) {
    environment = refusals == 1 ? Refusing(write) : FullFrom(write, refusals);
    std::string run = keys;
    for (int box = 0; box < 10; box++) run += "{VIEW}{ESC}";
    const std::vector<std::string> views = RunViewing(run + "{ESC}{ESC}{ESC}");
    environment.clear();
    std::vector<std::string> boxes;
    size_t n = 0;
    while (n < views.size() && ShowsBox(views[n])) boxes.push_back(views[n++]);
    EXPECT_LT(n, views.size()) << "no screen left without a box";
    *after = n < views.size() ? views[n] : "";
    return boxes;
  }
};

// The disk full from each of the copy's writes on, for that write alone or
// for six: FV/3 is never made, taken back at once, or left marked for the
// next opening (whose take-back gives back exactly the stock that went),
// or stands whole; the operator is told which, and the boxes once passed
// leave the copy's form or the list whole.
TEST_P(CopyFullDiskRoadTest, ACopyRefusedFromEachWriteOnIsWholeOrGoneAndTold) {
  StartCopy();
  if (HasFatalFailure()) return;
  const long refusals = GetParam().refusals;
  const std::string& table = refusals == 1 ? REFUSED_ALONE : REFUSED_SIX;
  ASSERT_EQ(table.size(), COPY_WRITES.size());
  for (size_t k = GetParam().writes.first; k <= GetParam().writes.last; k++) {
    const char outcome = table[k - 1];
    SCOPED_TRACE(std::string("the disk full from write ") + std::to_string(k) + " of " + COPY_WRITES[k - 1] +
                 ", outcome " + outcome);
    PutFirmBack();
    std::string after;
    const std::vector<std::string> boxes = RefusedRun(COPY + "{F2}", writes[k - 1], refusals, &after);
    std::string shown;
    for (const std::string& box : boxes) shown += box;
    const bool stands = outcome == STANDS || outcome == STANDS_TOLD;
    const bool left = outcome == LEFT || outcome == STOCK_LEFT;
    const bool stockTold = outcome == STOCK_GONE || outcome == STOCK_LEFT;
    if (outcome == STANDS) {
      EXPECT_FALSE(Shows(shown, "BŁĄD")) << shown;
    } else if (!stockTold) {
      EXPECT_TRUE(Shows(shown, outcome == STANDS_TOLD ? "BŁĄD" : "Brak miejsca na dysku.")) << shown;
    }
    EXPECT_EQ(Shows(shown, "Eksport zakończony błędnie."), outcome == EXPORT) << shown;
    EXPECT_EQ(Shows(shown, "Import zakończony błędnie."), outcome == IMPORT || outcome == BEGUN_GONE) << shown;
    EXPECT_EQ(Shows(shown, "Rozpoczęty dokument usunięto."), outcome == BEGUN_GONE) << shown;
    EXPECT_EQ(Shows(shown, "Kopia dokumentu nie została zapisana i została wycofana."),
              outcome == GONE || outcome == STOCK_GONE)
        << shown;
    EXPECT_EQ(Shows(shown, "Nie zaktualizowano stanu ilościowego !"), stockTold) << shown;
    EXPECT_FALSE(Shows(shown, "Czy kontynuować operację ?")) << shown;
    EXPECT_EQ(Shows(shown, " przy następnym otwarciu rejestru."), left) << shown;
    if (outcome == LEFT) {
      EXPECT_TRUE(Shows(shown, "Kopia dokumentu nie została zapisana.")) << shown;
    }
    // What the boxes leave: the copy's form, or the list (FV/3 on it when
    // left), whole.
    EXPECT_EQ(Shows(after, FV3_FORM), stands) << after;
    EXPECT_EQ(Shows(after, "Dokumenty sprzedaży 2025"), !stands) << after;
    if (!stands) {
      EXPECT_EQ(Shows(after, FV3_LISTED), left) << after;
    }
    ExpectNextOpening(left ? Opened::LEFT : Opened::UNTOLD, "FV/3", stands ? COPIED : BEFORE,
                      stands ? ListShows::WITH_FV3 : ListShows::WITHOUT_FV3);
  }
}

// The goods table refuses KAWA250's stock write (FV/3's first line) or
// KAWA500's (its second): "Nie zaktualizowano stanu ilościowego !" names
// the goods once the goods are let go, and asks nothing (either answer
// would take the copy back); the operator passes it with Esc, or the
// program gets SIGTERM while it waits there. FV/3 is taken back at once
// with the stock that went (KAWA250's, when the second line stopped), told
// when the operator passed the box, and the next opening finds nothing to
// take back.
class CopyStockRefusalRoadTest : public CopyRoadTest {
 protected:
  // Starts the program on `keys` (ending in {HOLD}), waits for it to hold
  // there, and sends it `signal`: the screen it held at, and its exit
  // status (-1 when it did not end by itself).
  std::pair<std::string, int> SignalledAtHold(const std::string& keys, int signal) {
    const std::string out = dir + "out.txt", screen = dir + "screen.txt";
    std::remove(out.c_str());
    std::remove(screen.c_str());
    const pid_t program = StartOnKeys(keys);
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(out).find(HOLDING) != std::string::npos; })) << ReadFile(out);
    const std::string held = ReadFile(screen);
    kill(program, signal);
    int status = 0;
    AwaitChildEnd(program, &status, "the program to end on the signal");
    return {held, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
  }
};

TEST_F(CopyStockRefusalRoadTest, EscOrAnEndSignalAtTheStockFailureTakesTheCopyBackWhole) {
  StartCopy();
  if (HasFatalFailure()) return;
  const struct {
    size_t write;
    const char* code;
    const char* quantity;
    int signal;   // 0: Esc
  } cases[] = {{FIRST_LINE_STOCK, "KAWA250", "3.0000", 0},
               {FIRST_LINE_STOCK, "KAWA250", "3.0000", SIGTERM},
               {SECOND_LINE_STOCK, "KAWA500", "2.0000", 0},
               {SECOND_LINE_STOCK, "KAWA500", "2.0000", SIGTERM}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + (c.signal ? ", SIGTERM" : ", Esc"));
    ASSERT_EQ(writes[c.write - 1].file, "Z5TOWA25.DBF");
    PutFirmBack();
    const std::vector<std::string> failure = {"Nie zaktualizowano stanu ilościowego !",
                                              "Powód         - Brak miejsca na dysku: Z5TOWA25.DBF",
                                              "                Zwolnij miejsce na dysku i powtórz operację.",
                                              std::string("Kod           - ") + c.code,
                                              std::string("Korekta ilość -        ") + c.quantity};
    if (c.signal == 0) {
      // The disk's box, the stock's failure, the boxes after it passed.
      environment = Refusing(writes[c.write - 1]);
      const std::vector<std::string> views =
          RunViewing(COPY + "{F2}{VIEW}{ESC}{VIEW}{ESC}{VIEW}{ESC}{VIEW}{ESC}{VIEW}{ESC}{VIEW}{ESC}{VIEW}{ESC}{VIEW}" +
                     "{ESC}{ESC}{ESC}");
      environment.clear();
      ASSERT_EQ(views.size(), 8u);
      std::string shown;
      for (const std::string& view : views) shown += view;
      EXPECT_TRUE(Shows(views[0], "Brak miejsca na dysku.")) << views[0];
      for (const std::string& text : failure) EXPECT_TRUE(Shows(views[1], text.c_str())) << text << "\n" << views[1];
      EXPECT_FALSE(Shows(shown, "Czy kontynuować operację ?")) << shown;
      EXPECT_TRUE(Shows(shown, "Kopia dokumentu nie została zapisana i została wycofana.")) << shown;
      // After the boxes the list, FV/3 not on it, nothing of them left.
      size_t list = 3;
      while (list < views.size() && ShowsBox(views[list])) list++;
      ASSERT_LT(list, views.size());
      EXPECT_TRUE(Shows(views[list], "Dokumenty sprzedaży 2025")) << views[list];
      EXPECT_FALSE(Shows(views[list], FV3_LISTED)) << views[list];
      EXPECT_FALSE(Shows(views[list], "Kopia dokumentu")) << views[list];
    } else {
      std::remove((home + "ER.Log").c_str());
      environment = Refusing(writes[c.write - 1]);
      const auto [held, exit] = SignalledAtHold(COPY + "{F2}{ESC}{HOLD}", c.signal);
      environment.clear();
      for (const std::string& text : failure) EXPECT_TRUE(Shows(held, text.c_str())) << text << "\n" << held;
      EXPECT_EQ(exit, 0) << ReadFile(dir + "out.txt");
      EXPECT_NE(ReadFile(home + "ER.Log").find("Koniec"), std::string::npos) << ReadFile(home + "ER.Log");
    }
    EXPECT_EQ(Figures(), BEFORE);
    ExpectNextOpening(Opened::UNTOLD, "FV/3", BEFORE, ListShows::WITHOUT_FV3);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, CopyFullDiskRoadTest, ::testing::ValuesIn(RefusedRuns(COPY_WRITES.size())),
                         RefusedRunName);

// The same for the batch copy's second document: FV/101 stays; FV/102 is
// taken back (the run's box counts one copy), or left marked and told so,
// or stands.
const std::string BATCH_REFUSED_ALONE = std::string(26, 'g') + "ww" + std::string(10, 'g') + "www" + "gw";
const std::string BATCH_REFUSED_SIX = std::string("gggl") + "gggg" + std::string(8, 'l') + std::string(11, 'g') + "llg" +
                                      std::string(8, 'l') + "wlglw";

class BatchCopyFullDiskRoadTest : public CopyFullDiskRoadTest {};

TEST_P(BatchCopyFullDiskRoadTest, ACopyRefusedFromEachWriteOnKeepsTheDocumentsCopiedBefore) {
  StartBatch();
  if (HasFatalFailure()) return;
  const long refusals = GetParam().refusals;
  const std::string& table = refusals == 1 ? BATCH_REFUSED_ALONE : BATCH_REFUSED_SIX;
  ASSERT_EQ(table.size(), SECOND_COPY_WRITES.size());
  for (size_t n = GetParam().writes.first; n <= GetParam().writes.last; n++) {
    const size_t k = SECOND_COPY_FIRST - 1 + n;
    const char outcome = table[n - 1];
    SCOPED_TRACE(std::string("the disk full from write ") + std::to_string(k) + " of " + SECOND_COPY_WRITES[n - 1] +
                 ", outcome " + outcome);
    PutFirmBack();
    std::string after;
    const std::vector<std::string> boxes = RefusedRun(BATCH + "t", writes[k - 1], refusals, &after);
    std::string shown;
    for (const std::string& box : boxes) shown += box;
    const bool stands = outcome == STANDS;
    EXPECT_EQ(Shows(shown, "Brak miejsca na dysku."), !stands) << shown;
    EXPECT_EQ(Shows(shown, "Kopiowanie zakończone błędnie."), !stands) << shown;
    EXPECT_EQ(Shows(shown, "Skopiowano 1 dokumentów."), !stands) << shown;
    EXPECT_EQ(Shows(shown, "Skopiowano 2 dokumentów."), stands) << shown;
    EXPECT_EQ(Shows(shown, "Dokument zostanie usunięty przy następnym otwarciu rejestru."), outcome == LEFT) << shown;
    EXPECT_TRUE(Shows(after, "Dokumenty sprzedaży 2025")) << after;
    ExpectNextOpening(outcome == LEFT ? Opened::LEFT : Opened::UNTOLD, "FV/102",
                      stands ? BOTH_COPIED : FIRST_COPIED);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, BatchCopyFullDiskRoadTest,
                         ::testing::ValuesIn(RefusedRuns(SECOND_COPY_WRITES.size())), RefusedRunName);
#endif  // ZELSAL_TEST_FAULTS

}  // namespace interrupted_copy
}  // namespace
