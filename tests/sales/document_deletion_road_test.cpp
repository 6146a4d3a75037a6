// " Usuń " of FV/1 on the real program: two lines that took stock, a
// settlement entry and a cash entry (kept or deleted as the operator
// answers), FV/2 beside it. Killed at each of its writes in turn, the next
// opening of the register finishes the deletion, the stock given back
// exactly once, and says so; killed again while it finishes, the opening
// after it does the same, and says so once when the finish was killed
// before saying so itself. A stock another workstation changed meanwhile
// is given back exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/stock_journal.h"
#include "masterdata/stock_update.h"
#include "platform/files.h"

#include "tables/cash_tables.h"
#include "tables/masterdata_tables.h"
#include "tables/sales_tables.h"
#include "tests/app/stock_journal_entries.h"
#include "tests/sales/watched_road.h"

namespace {

class DocumentDeletionRoadTest : public WatchedSalesRoadTest {
 protected:
  // FV/1 of DONICA30 x 2 and KOSZ20 x 3, its stock taken (8 and 4 left),
  // with a settlement entry and a cash entry; FV/2 of DONICA30 x 1 beside
  // it with entries of its own.
  void MakeFirmWithFV1() {
    MakeFirmWithStockedSales();
    if (HasFatalFailure()) return;
    AppendRecord(Z5TOWA.table, {{"KOD", "DONICA30"}, {"NA1", "Donica 30 cm"}, {"ILO", "7"}, {"CSN", "45"}, {"VST", "1"}});
    AppendRecord(Z5TOWA.table, {{"KOD", "KOSZ20"}, {"NA1", "Kosz 20 l"}, {"ILO", "4"}, {"CSN", "25"}, {"VST", "1"}});
    const Fields donica = {{"KOT", "DONICA30"}, {"NA1", "Donica 30 cm"}, {"JED", "szt."}, {"ILO", "2"},
                           {"CNR", "45"},       {"WNE", "90"},           {"VAT", "1"},    {"VAS", "23"},
                           {"WAV", "20.70"},    {"WAB", "110.70"},       {"STA", "T"}};
    const Fields kosz = {{"KOT", "KOSZ20"}, {"NA1", "Kosz 20 l"}, {"JED", "szt."}, {"ILO", "3"},  {"CNR", "25"},
                         {"WNE", "75"},     {"VAT", "1"},         {"VAS", "23"},   {"WAV", "17.25"}, {"WAB", "92.25"},
                         {"STA", "T"}};
    AppendSalesDocument(Z5SPRZ, Z5SPRE, 1, 1, "  FV", "20250310",
                        {{"NET", "165"}, {"VAT", "37.95"}, {"BRU", "202.95"}, {"PLA", "PRZELEW"}, {"ZAP", "N"}},
                        {donica, kosz});
    AppendSalesDocument(Z5SPRZ, Z5SPRE, 2, 1, "  FV", "20250310",
                        {{"NET", "45"}, {"VAT", "10.35"}, {"BRU", "55.35"}, {"PLA", "PRZELEW"}, {"ZAP", "N"}},
                        {{{"KOT", "DONICA30"}, {"NA1", "Donica 30 cm"}, {"ILO", "1"}, {"CNR", "45"}, {"WNE", "45"},
                          {"VAT", "1"}, {"VAS", "23"}, {"WAV", "10.35"}, {"WAB", "55.35"}, {"STA", "T"}}});
    ASSERT_EQ(OpenZ5ROZL(0), 0);
    ASSERT_EQ(OpenZ5KASA(0), 0);
    for (const char* rec : {"1", "2"}) {
      const std::string number = std::string("FV/") + rec;
      AppendRecord(Z5ROZL.table, {{"ROL", "N"}, {"TYP", "N"}, {"DOK", number}, {"DAW", "20250310"}, {"TYZ", "1"},
                                  {"ROK", "2025"}, {"REK", rec}, {"KWO", rec[0] == '1' ? "202.95" : "55.35"},
                                  {"ZAP", "0"}});
      AppendRecord(Z5KASA.table, {{"TYP", "P"}, {"DAT", "20250310"}, {"NUM", rec}, {"DOK", number}, {"TYZ", "1"},
                                  {"ROK", "2025"}, {"REK", rec}, {"KWO", "50"}});
    }
    // FV/1's lines took their stock in one step, which made the goods' journal.
    ASSERT_TRUE(StockJournalAfterLines(Z5TOWA.table->file.name, 2));
    d4close_all(&env->engine);
  }

  // The figures of the firm's sales: each live header's number, NET, VAT,
  // BRU and INF; each live line's code and quantity; the stock of each
  // goods; each live settlement entry's and cash entry's REK and KWO.
  std::string Figures() { return SalesFigures({"NRV", "NET", "VAT", "BRU", "INF"}, {"REK", "KOT", "ILO", "STA"}, {"REK", "KWO"}); }
};

const std::string WHOLE =
    "naglowki: [1 165.00 37.95 202.95 ] [2 45.00 10.35 55.35 ]\n"
    "pozycje: [1 DONICA30 2.0000 T] [1 KOSZ20 3.0000 T] [2 DONICA30 1.0000 T]\n"
    "towary: [DONICA30 7.0000] [KOSZ20 4.0000]\n"
    "rozliczenia: [1 202.95] [2 55.35]\n"
    "kasa: [1 50.00] [2 50.00]\n";
// FV/1 deleted, its stock given back exactly once (DONICA30 7 + 2, KOSZ20 4 + 3).
const std::string DELETED_HEAD =
    "naglowki: [2 45.00 10.35 55.35 ]\n"
    "pozycje: [2 DONICA30 1.0000 T]\n"
    "towary: [DONICA30 9.0000] [KOSZ20 7.0000]\n"
    "rozliczenia: [2 55.35]\n";
const char* const FINISHED_BOX[] = {"Dokument FV/1 nie został do końca usunięty:",
                                    "praca stanowiska, na którym go usuwano, została przerwana.",
                                    "Jego usuwanie zostało teraz dokończone."};
const char* const STOCK_CHECK = "Sprawdź stan towaru";

// " Usuń " of FV/1 from the register, answered yes, then the answer to
// "Czy usunąć zapisy z kasy?", watched from that answer.
std::string Deletion(const char* answer) {
  return std::string(LOGO) + INTO_SALES + "mu{WATCH}t" + answer + "{ENTER}{ESC}{ESC}{ESC}";
}
// The register opened (its boxes passed), left.
const std::string OPENING = std::string(LOGO) + INTO_SALES + "{VIEW}{HOME}{VIEW}{HOME}{VIEW}{HOME}{VIEW}{HOME}{VIEW}{ESC}{ESC}";

// The operator's answer about the cash entries, the cash book it leaves,
// the deletion's writes from it, pinned, and the places (from 1) of the
// header's mark and of the header's own deletion among them.
struct Answer {
  const char* name;
  const char* key;
  const char* kasa;
  std::vector<const char*> writes;
  size_t marked, deleted;
};
// Both begin as the goods are held; then the header's work and the
// settlement entry deleted;
const std::vector<const char*> TO_SETTLEMENT = {
    "Z5TOWA25.DBF", "Z5TOWA25.DBF", "Z5TOWA25.DBF", "Z5SPRZ25.MRK", "Z5SPRZ25.DBF", "Z5SPRZ25.MRK", "Z5ROZL.MRK",
    "Z5ROZL.MDX",   "Z5ROZL.MDX",   "Z5ROZL.MDX",   "Z5ROZL.MDX",   "Z5ROZL.MDX",   "Z5ROZL.MDX",   "Z5ROZL.MDX",
    "Z5ROZL.DBF",   "Z5ROZL.MRK",   "Z5ROZL.MRK"};
// when the operator answers so, the cash entry deleted;
const std::vector<const char*> CASH_ENTRY = {
    "Z5KASA.MRK", "Z5KASA.DBF", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX",
    "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX"};
// then the changes of both lines' stock kept in the goods' journal (one
// sync), the lines' entry byte set and both lines marked as in their change
// (one sync); for each line its stock given back with its flag: the goods,
// the line, then the line deleted; the lines and their index flushed, then
// the journal's entries freed (one sync); the entry byte cleared; the
// header's index and the header itself; the work ended.
const std::vector<const char*> FROM_LINES = {
    "Z5TOWA25.STK", "Z5TOWA25.STK", "Z5SPRE25.MRK", "Z5SPRE25.DBF", "Z5SPRE25.DBF", "Z5SPRE25.MRK", "Z5TOWA25.DBF",
    "Z5TOWA25.MRK", "Z5SPRE25.DBF", "Z5SPRE25.MRK", "Z5SPRE25.DBF", "Z5SPRE25.MDX", "Z5TOWA25.DBF", "Z5SPRE25.DBF",
    "Z5SPRE25.DBF", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX",
    "Z5SPRE25.MDX", "Z5TOWA25.STK", "Z5TOWA25.STK", "Z5SPRE25.MRK", "Z5SPRZ25.MRK", "Z5SPRZ25.MDX", "Z5SPRZ25.MDX",
    "Z5SPRZ25.MDX", "Z5SPRZ25.MDX", "Z5SPRZ25.MDX", "Z5SPRZ25.MDX", "Z5SPRZ25.MDX", "Z5SPRZ25.MDX", "Z5SPRZ25.MDX",
    "Z5SPRZ25.MDX", "Z5SPRZ25.MDX", "Z5SPRZ25.DBF", "Z5SPRZ25.MRK", "Z5SPRZ25.MRK"};

std::vector<const char*> Joined(std::initializer_list<std::vector<const char*>> parts) {
  std::vector<const char*> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const Answer ANSWERS[] = {
    {"CashDeleted", "t", "kasa: [2 50.00]\n", Joined({TO_SETTLEMENT, CASH_ENTRY, FROM_LINES}), 5, 66},
    {"CashKept", "{ESC}", "kasa: [1 50.00] [2 50.00]\n", Joined({TO_SETTLEMENT, FROM_LINES}), 5, 55},
};

// Kill points of a group: the answer, or the first kill's place, and the
// writes from `first` to `last`.
struct KillPoints {
  size_t which, first, last;
};
// Kill points a case takes: a few seconds each, a kill followed by one
// opening, or by two.
constexpr size_t GROUP = 8, GROUP_OPENED_TWICE = 5;
std::vector<KillPoints> InGroups(size_t which, size_t from, size_t count, size_t group = GROUP) {
  std::vector<KillPoints> all;
  for (size_t first = from; first <= count; first += group) all.push_back({which, first, std::min(first + group - 1, count)});
  return all;
}
std::vector<KillPoints> EveryDeletionWrite() {
  std::vector<KillPoints> all;
  for (size_t a = 0; a < std::size(ANSWERS); a++)
    for (const KillPoints& points : InGroups(a, 1, ANSWERS[a].writes.size())) all.push_back(points);
  return all;
}

// FV/1 and FV/2 made and kept aside; the boxes the program showed.
class DeletionFirmRoadTest : public DocumentDeletionRoadTest {
 protected:
  void SetUp() override {
    DocumentDeletionRoadTest::SetUp();
    if (HasFatalFailure()) return;
    MakeFirmWithFV1();
    if (HasFatalFailure()) return;
    KeepFirm();
  }
  static bool Shows(const std::string& screen, const std::string& text) {
    return screen.find(text) != std::string::npos;
  }
  static std::string Shown(const std::vector<std::string>& views) {
    std::string shown;
    for (const std::string& view : views) shown += view;
    return shown;
  }
};

class DeletionKillRoadTest : public DeletionFirmRoadTest, public ::testing::WithParamInterface<KillPoints> {};

// Killed right after each write in turn: before the header bears its mark
// FV/1 stays whole, untold; from the mark to the header's own deletion the
// next opening of the register finishes the deletion and says so; after it
// the deletion stands, untold. Wherever it was killed, a line's stock in
// flight included, every stock figure is given back exactly once, and no
// stock is left for the operator to check.
TEST_P(DeletionKillRoadTest, AWorkstationKilledAtEachWriteLeavesTheDeletionToBeFinished) {
  const Answer& answer = ANSWERS[GetParam().which];
  const std::vector<Write> writes = WatchedWrites(Deletion(answer.key));
  for (size_t k = 0; k < answer.writes.size(); k++)
    EXPECT_EQ(k < writes.size() ? writes[k].file : "(none)", answer.writes[k]) << k + 1;
  ASSERT_EQ(Figures(), DELETED_HEAD + answer.kasa);
  for (size_t k = GetParam().first; k <= GetParam().last; k++) {
    SCOPED_TRACE("killed at write " + std::to_string(k) + " of " + answer.writes[k - 1]);
    PutFirmBack();
    ASSERT_TRUE(RunKilledAt(Deletion(answer.key), static_cast<long>(k)));
    // The opening's boxes: an index cut off in the middle of its change is
    // rebuilt, told first, and the stock given back pauses in its report.
    const std::vector<std::string> views = RunViewing(OPENING);
    const std::string shown = Shown(views);
    const bool finished = k >= answer.marked && k < answer.deleted;
    for (const char* text : FINISHED_BOX) EXPECT_EQ(Shows(shown, text), finished) << text << "\n" << shown;
    EXPECT_FALSE(Shows(shown, STOCK_CHECK)) << shown;
    EXPECT_EQ(Shows(views.back(), "FV/    1"), k < answer.marked) << views.back();
    EXPECT_EQ(Figures(), k < answer.marked ? WHOLE : DELETED_HEAD + answer.kasa);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, DeletionKillRoadTest, ::testing::ValuesIn(EveryDeletionWrite()),
                         [](const ::testing::TestParamInfo<KillPoints>& info) {
                           return std::string(ANSWERS[info.param.which].name) + "Writes" +
                                  std::to_string(info.param.first) + "To" + std::to_string(info.param.last);
                         });

// The deletion (its cash entry deleted) killed while a line's stock is in
// flight: both lines' changes kept in the journal before the lines are
// marked as in their change, after both marks (their goods not written
// yet), after DONICA30's goods' write (its line not written yet), and after
// its line's write (the journal's entries not freed yet); KOSZ20's after
// its goods' write. How
// many writes the opening that finishes it makes, the menu's history
// first; and the first of them after its notice was shown (the deleted
// header's mark saying it is due no more).
struct FirstKill {
  size_t at;
  const char* file;
  size_t finishing, told;
};
const FirstKill IN_FLIGHT[] = {{30, "Z5TOWA25.STK", 68, 60}, {33, "Z5SPRE25.DBF", 71, 63},
                               {35, "Z5TOWA25.DBF", 67, 59}, {37, "Z5SPRE25.DBF", 67, 59},
                               {41, "Z5TOWA25.DBF", 55, 47}};
constexpr size_t HISTORY_WRITES = 7;
// The opening that finishes, watched from the register's choice.
const std::string FINISHING = std::string(LOGO) + "s{ENTER}{WATCH}s{HOME}{HOME}{HOME}{HOME}{HOME}{ESC}{ESC}";

std::vector<KillPoints> EveryFinishingWrite() {
  std::vector<KillPoints> all;
  for (size_t f = 0; f < std::size(IN_FLIGHT); f++)
    for (const KillPoints& points : InGroups(f, HISTORY_WRITES + 1, IN_FLIGHT[f].finishing, GROUP_OPENED_TWICE))
      all.push_back(points);
  return all;
}

class DeletionKilledTwiceRoadTest : public DeletionKillRoadTest {};

// Killed with a line's stock in flight, then the opening that finishes the
// deletion killed at each of its writes in turn (past the menu's history):
// the opening after that finishes what is left, and every stock figure is
// given back exactly once. The notice stays due until an opening has shown
// it: told once by the opening after the kill while FV/1's header still
// stands, and also once it is deleted but its notice was not shown yet; the
// opening after that tells nothing.
TEST_P(DeletionKilledTwiceRoadTest, AFinishKilledAtEachWriteGivesTheStockBackOnce) {
  const FirstKill& first = IN_FLIGHT[GetParam().which];
  ASSERT_EQ(std::string(ANSWERS[0].writes[first.at - 1]), first.file);
  ASSERT_TRUE(RunKilledAt(Deletion("t"), static_cast<long>(first.at)));
  CopyFolder(home + "firma1", dir + "killed");
  const std::vector<Write> finishing = WatchedWrites(FINISHING);
  EXPECT_EQ(finishing.size(), first.finishing);
  for (size_t k = 0; k < HISTORY_WRITES && k < finishing.size(); k++)
    EXPECT_EQ(finishing[k].file.substr(0, 6), "Z5HIST") << k + 1;
  ASSERT_LT(first.told, finishing.size());
  EXPECT_EQ(finishing[first.told - 1].file, "Z5SPRZ25.DBF");
  for (size_t k = GetParam().first; k <= GetParam().last; k++) {
    SCOPED_TRACE("the finish killed at write " + std::to_string(k));
    CopyFolder(dir + "killed", home + "firma1");
    ASSERT_TRUE(RunKilledAt(FINISHING, static_cast<long>(k)));
    // Read from the file as the kill left it: an opening here would mend it.
    const std::string headers = ReadFile(home + "firma1/Z5SPRZ25.DBF");
    ASSERT_GT(headers.size(), 32u);
    const size_t firstRecord = static_cast<unsigned char>(headers[8]) | static_cast<unsigned char>(headers[9]) << 8;
    ASSERT_GT(headers.size(), firstRecord);
    const bool standing = headers[firstRecord] != '*';
    const bool due = standing || k < first.told;
    const std::vector<std::string> views = RunViewing(OPENING);
    const std::string shown = Shown(views);
    const auto telling = [](const std::string& view) { return Shows(view, FINISHED_BOX[0]); };
    EXPECT_EQ(std::count_if(views.begin(), views.end(), telling), due ? 1 : 0) << shown;
    for (const char* text : FINISHED_BOX) EXPECT_EQ(Shows(shown, text), due) << text << "\n" << shown;
    EXPECT_FALSE(Shows(shown, STOCK_CHECK)) << shown;
    EXPECT_EQ(Figures(), DELETED_HEAD + ANSWERS[0].kasa);
    const std::string again = Shown(RunViewing(OPENING));
    EXPECT_FALSE(Shows(again, FINISHED_BOX[0])) << again;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, DeletionKilledTwiceRoadTest, ::testing::ValuesIn(EveryFinishingWrite()),
                         [](const ::testing::TestParamInfo<KillPoints>& info) {
                           return "FirstKilledAt" + std::to_string(IN_FLIGHT[info.param.which].at) + "Writes" +
                                  std::to_string(info.param.first) + "To" + std::to_string(info.param.last);
                         });

// Killed with DONICA30's stock in flight (its change kept in the journal
// before its goods' write, or after it), then another workstation sells
// one DONICA30 through the stock update, which settles the change first:
// the next opening finishes the deletion with every stock exact (DONICA30
// 7 + 2 given back - 1 sold, KOSZ20 4 + 3), told once, and no stock left
// for the operator to check. The opening after it says nothing more.
TEST_F(DeletionKillRoadTest, AStockSoldMeanwhileIsGivenBackExactly) {
  for (size_t at : {29, 30}) {
    SCOPED_TRACE(at);
    PutFirmBack();
    ASSERT_TRUE(RunKilledAt(Deletion("t"), static_cast<long>(at)));
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    int written = 0;
    EXPECT_EQ(aktualizuj_ilosc("DONICA30", "Donica 30 cm", 1, 0, &written), 0);
    EXPECT_EQ(written, 1);
    d4close_all(&env->engine);
    const std::string shown = Shown(RunViewing(OPENING));
    for (const char* text : FINISHED_BOX) EXPECT_TRUE(Shows(shown, text)) << text << "\n" << shown;
    EXPECT_FALSE(Shows(shown, STOCK_CHECK)) << shown;
    std::string deleted = DELETED_HEAD + ANSWERS[0].kasa;
    deleted.replace(deleted.find("[DONICA30 9.0000]"), 17, "[DONICA30 8.0000]");
    EXPECT_EQ(Figures(), deleted);
    const std::string again = Shown(RunViewing(OPENING));
    EXPECT_FALSE(Shows(again, STOCK_CHECK)) << again;
    EXPECT_FALSE(Shows(again, FINISHED_BOX[0])) << again;
    EXPECT_EQ(Figures(), deleted);
  }
}

// Where the deletion (its cash entry deleted) is killed with its lines'
// stock in flight: before it marks either line as in its change, right
// after its first goods write (DONICA30's), or right after its last
// (KOSZ20's); then the goods' journal is emptied, deleted or replaced by
// another's (another generation, none of the deletion's entries in it).
struct LostJournalKill {
  const char* name;
  // The place of the kill among the deletion's writes, found from their
  // files: `file`'s first write between the journal's first and its last
  // (`before`: the write just before it), or its last write there.
  const char* file;
  bool before, last;
  // The goods whose line the kill leaves marked; none: both lines say
  // they hold their stock.
  const char* marked;
};
const LostJournalKill LOST_JOURNAL_KILLS[] = {{"BeforeAnyLineIsMarked", "Z5SPRE25.DBF", true, false, nullptr},
                                              {"AfterTheFirstGoodsWrite", "Z5TOWA25.DBF", false, false, "DONICA30"},
                                              {"AfterTheLastGoodsWrite", "Z5TOWA25.DBF", false, true, "KOSZ20"}};
enum class LostJournal { EMPTIED, DELETED, ANOTHERS };

class DeletionLostJournalRoadTest : public DeletionFirmRoadTest,
                                    public ::testing::WithParamInterface<LostJournalKill> {
 protected:
  // FV/1's live lines as stored, each its goods and flag, and each goods'
  // stock; read without a lock, as the kill left them.
  void Stored(std::map<std::string, char>* flags, std::map<std::string, double>* stock) {
    OpenFirmRegister();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5TOWA(0), 0);
    for (long r = 1; r <= d4reccount(Z5SPRE.table); r++) {
      ASSERT_EQ(d4go(Z5SPRE.table, r), 0);
      if (!d4deleted(Z5SPRE.table) && f4long(d4field(Z5SPRE.table, "REK")) == 1)
        (*flags)[Trimmed(Z5SPRE.table, "KOT")] = f4char(d4field(Z5SPRE.table, "STA"));
    }
    for (long r = 1; r <= d4reccount(Z5TOWA.table); r++) {
      ASSERT_EQ(d4go(Z5TOWA.table, r), 0);
      (*stock)[Trimmed(Z5TOWA.table, "KOD")] = f4double(d4field(Z5TOWA.table, "ILO"));
    }
    d4close_all(&env->engine);
  }
  static std::string Trimmed(DbTable* t, const char* field) {
    std::string text = FieldText(t, field);
    return text.erase(text.find_last_not_of(' ') + 1);
  }
};

// The next opening finishes the deletion and says so. A line the deletion
// never marked keeps its flag, and its stock is given back exactly; only a
// line left marked as in its change is in doubt: its goods are named with
// the line, which is left holding nothing, its goods as the kill left them.
// A line written once its goods moved is done. Nothing is given back twice.
TEST_P(DeletionLostJournalRoadTest, OnlyALineLeftMarkedIsInDoubtWhenTheJournalIsLost) {
  const LostJournalKill& kill = GetParam();
  const std::vector<Write> writes = WatchedWrites(Deletion("t"));
  // The step's writes: from the journal's first to its last.
  size_t from = writes.size(), to = 0;
  for (size_t k = 0; k < writes.size(); k++)
    if (writes[k].file == "Z5TOWA25.STK") {
      from = std::min(from, k);
      to = k;
    }
  size_t at = 0;
  for (size_t k = from; k < to; k++)
    if (writes[k].file == kill.file && (kill.last || at == 0)) at = kill.before ? k : k + 1;
  ASSERT_GT(at, 0u) << "no write of " << kill.file << " in the step";
  const std::string journal = home + "firma1/Z5TOWA25.STK";
  // FV/1's lines' records.
  const std::map<std::string, long> records = {{"DONICA30", 1}, {"KOSZ20", 2}};
  for (LostJournal lost : {LostJournal::EMPTIED, LostJournal::DELETED, LostJournal::ANOTHERS}) {
    SCOPED_TRACE(lost == LostJournal::EMPTIED ? "emptied" : lost == LostJournal::DELETED ? "deleted" : "another's");
    PutFirmBack();
    ASSERT_TRUE(RunKilledAt(Deletion("t"), static_cast<long>(at)));
    std::map<std::string, char> flags;
    std::map<std::string, double> stock;
    Stored(&flags, &stock);
    if (HasFatalFailure()) return;
    if (kill.marked) {
      EXPECT_EQ(flags[kill.marked], 'Z');
    } else {
      EXPECT_EQ(flags, (std::map<std::string, char>{{"DONICA30", 'T'}, {"KOSZ20", 'T'}}));
    }
    switch (lost) {
      case LostJournal::EMPTIED: WriteFile(journal, ""); break;
      case LostJournal::DELETED: ASSERT_EQ(std::remove(journal.c_str()), 0); break;
      case LostJournal::ANOTHERS: {
        MakeDir("another");
        StockJournal another((dir + "another/Z5TOWA25.DBF").c_str());
        ASSERT_EQ(another.Make(), 0);
        WriteFile(journal, ReadFile(dir + "another/Z5TOWA25.STK"));
        break;
      }
    }
    const std::string shown = Shown(RunViewing(OPENING));
    for (const char* text : FINISHED_BOX) EXPECT_TRUE(Shows(shown, text)) << text << "\n" << shown;
    std::string expected = "towary:";
    for (const auto& [code, figure] : stock) {
      const auto line = flags.find(code);
      const char flag = line == flags.end() ? 0 : line->second;
      char text[64];
      std::snprintf(text, sizeof text, " [%s %.4f]", code.c_str(), figure + (flag == 'T' ? (code == "KOSZ20" ? 3 : 2) : 0));
      expected += text;
      const std::string named = "Pozycja nr " + std::to_string(records.at(code)) + " pliku Z5SPRE25.DBF";
      EXPECT_EQ(Shows(shown, "Sprawdź stan towaru " + code), flag == 'Z') << code << "\n" << shown;
      EXPECT_EQ(Shows(shown, named), flag == 'Z') << code << "\n" << shown;
    }
    std::string figures = DELETED_HEAD + ANSWERS[0].kasa;
    figures.replace(figures.find("towary:"), figures.find('\n', figures.find("towary:")) - figures.find("towary:"),
                    expected);
    EXPECT_EQ(Figures(), figures);
  }
}

INSTANTIATE_TEST_SUITE_P(Kills, DeletionLostJournalRoadTest, ::testing::ValuesIn(LOST_JOURNAL_KILLS),
                         [](const ::testing::TestParamInfo<LostJournalKill>& info) {
                           return std::string(info.param.name);
                         });

#ifdef ZELSAL_TEST_FAULTS
// The disk refuses KOSZ20's stock and then its put-back: its change is left
// in flight in the goods' journal, so the deletion stops where it stands
// (DONICA30's line deleted, its stock given) and is not taken back, which
// would restore a line as holding stock it gave, whatever the operator
// answers; the header keeps its mark, told. The next opening settles
// KOSZ20 and finishes the deletion: every stock figure given back exactly
// once, FV/1's settlement and cash entry gone.
TEST_F(DeletionKillRoadTest, AGiveBackLeftInFlightLeavesTheDeletionToTheNextOpening) {
  environment = "ZELSAL_FAIL_WRITES='ENOSPC:/firma1/Z5TOWA25.DBF:4:2'";
  // The disk's box; KOSZ20's report once the locks are let go, with no
  // "go on?" (either answer would leave the same); then the deletion left
  // to the next opening.
  const std::vector<std::string> views =
      RunViewing(std::string(LOGO) + INTO_SALES + "mutt{VIEW}{ENTER}{VIEW}{ENTER}{VIEW}{ENTER}{ESC}{ESC}{ESC}");
  environment.clear();
  ASSERT_EQ(views.size(), 3u);
  for (const char* text : {"Brak miejsca na dysku.", "Z5TOWA25.DBF"})
    EXPECT_TRUE(Shows(views[0], text)) << text << "\n" << views[0];
  for (const char* text : {"Powód         - Brak miejsca na dysku: Z5TOWA25.DBF", "Kod           - KOSZ20"})
    EXPECT_TRUE(Shows(views[1], text)) << text << "\n" << views[1];
  for (const char* text :
       {"Nie przywrócono dokumentu.", "Jego usuwanie zostanie dokończone przy następnym otwarciu rejestru."})
    EXPECT_TRUE(Shows(views[2], text)) << text << "\n" << views[2];
  for (const std::string& view : views) EXPECT_FALSE(Shows(view, "Czy kontynuować operację ?")) << view;
  const std::string left = Figures();
  EXPECT_TRUE(Shows(left, "pozycje: [1 KOSZ20 3.0000 T] [2 DONICA30 1.0000 T]\n"
                          "towary: [DONICA30 9.0000] [KOSZ20 4.0000]\n"
                          "rozliczenia: [1 202.95] [2 55.35]\n"
                          "kasa: [1 50.00] [2 50.00]\n"))
      << left;
  const std::string shown = Shown(RunViewing(OPENING));
  for (const char* text : {"Dokument FV/1 nie został do końca usunięty:",
                           "na stanowisku, na którym go usuwano, nie udało się go przywrócić."})
    EXPECT_TRUE(Shows(shown, text)) << text << "\n" << shown;
  EXPECT_FALSE(Shows(shown, STOCK_CHECK)) << shown;
  EXPECT_EQ(Figures(), DELETED_HEAD + ANSWERS[0].kasa);
}
#endif  // ZELSAL_TEST_FAULTS

}  // namespace
