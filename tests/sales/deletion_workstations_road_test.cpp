// " Usuń " of FV/1 on the real program (A) while other workstations work on
// the same tables. Each box the deletion shows its operator stands with
// nothing of the register locked: its questions come before the header's
// lock, the stock report's pause once every lock is let go. While A's box
// stands, a third program C pays FV/2 by Ctrl+P (under the whole headers'
// lock), or deletes FV/2 (the lines, the goods, the cash book), or pays or
// deletes FV/1 itself, and ends without ever waiting for the data. A's
// answer then does what it says, weighed again under the header's lock:
// FV/1 paid meanwhile is asked about anew, FV/1 deleted meanwhile is told
// and its stock is not given back twice. A give-back the disk refuses is
// told the same way, the disk's own box first. The same for the pause of
// the opening that finishes a deletion cut off.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tables/cash_tables.h"
#include "tables/masterdata_tables.h"
#include "tables/sales_tables.h"
#include "tests/app/stock_journal_entries.h"
#include "tests/sales/workstations_road.h"

namespace {

// A's box, C's work meanwhile, A's answer and what the firm is then.
struct HeldDeletionBox {
  const char* name;
  // FV/1's header beside the fixture's, and whether it has a cash entry.
  std::vector<std::pair<const char*, std::string>> fv1;
  bool fv1Cash;
  // What A's box, after its " Czy usunąć? " answered yes, says.
  std::vector<const char*> box;
  const ThirdRoad& c;
  // A's keys at the box, to where it asks anew or tells (its second
  // screen, `then` there), and after that.
  const char* answer;
  std::vector<const char*> then;
  const char* after;
  const std::string& byC;
  const std::string& afterA;
  // The disk's refusals A's run meets (ZELSAL_FAIL_WRITES), when any.
  const char* refused = nullptr;
};

// C: Ctrl+P of FV/2 (its 5.35 left due after its cash entry of 50.00);
// " Usuń " of FV/2 with its cash entry, past its stock report; the KP of
// FV/1; " Usuń " of FV/1 with its cash entry, past its stock report.
const ThirdRoad C_BY_HAND_FV2 = {std::string(INTO_SALES) + "{END}{CTRL+P}{F2}", ""};
const ThirdRoad C_DELETE_FV2 = {std::string(INTO_SALES) + "{END}mutt{ENTER}", ""};
const ThirdRoad C_RECEIPT_FV1 = {std::string(INTO_SALES) + RECEIPT + "{ENTER}", "{ESC}"};
const ThirdRoad C_DELETE_FV1 = {std::string(INTO_SALES) + "mutt{ENTER}", ""};

// The firm: FV/1 of DONICA30 x 2, FV/2 of DONICA30 x 1, their stock taken
// (7 left); the headers' numbers and paid amounts, the lines, the stock,
// the settlement and cash entries of each.
const std::string BOTH =
    "naglowki: [1 0.00] [2 0.00]\n"
    "pozycje: [1 DONICA30 2.0000 T] [2 DONICA30 1.0000 T]\n"
    "towary: [DONICA30 7.0000]\n"
    "rozliczenia: [1 110.70] [2 55.35]\n";
const std::string BOTH_CASH = BOTH + "kasa: [1 50.00] [2 50.00]\n";
const std::string BOTH_FV2_CASH = BOTH + "kasa: [2 50.00]\n";
// FV/2 paid by C's Ctrl+P (its header names the 5.35 entered), FV/1
// standing; then FV/1 deleted by A.
const std::string FV2_PAID =
    "naglowki: [1 0.00] [2 5.35]\n"
    "pozycje: [1 DONICA30 2.0000 T] [2 DONICA30 1.0000 T]\n"
    "towary: [DONICA30 7.0000]\n"
    "rozliczenia: [1 110.70] [2 55.35]\n";
const std::string FV2_PAID_CASH = FV2_PAID + "kasa: [1 50.00] [2 50.00]\n";
const std::string FV2_PAID_FV2_CASH = FV2_PAID + "kasa: [2 50.00]\n";
const std::string FV1_GONE_FV2_PAID =
    "naglowki: [2 5.35]\n"
    "pozycje: [2 DONICA30 1.0000 T]\n"
    "towary: [DONICA30 9.0000]\n"
    "rozliczenia: [2 55.35]\n"
    "kasa: [2 50.00]\n";
// FV/1 deleted by A before its report's pause, FV/2 by C meanwhile.
const std::string BOTH_GONE = "naglowki:\npozycje:\ntowary: [DONICA30 10.0000]\nrozliczenia:\nkasa:\n";
// FV/1 deleted (by C, or by A with its cash entry), FV/2 standing: the
// stock FV/1 took given back once.
const std::string FV1_GONE =
    "naglowki: [2 0.00]\n"
    "pozycje: [2 DONICA30 1.0000 T]\n"
    "towary: [DONICA30 9.0000]\n"
    "rozliczenia: [2 55.35]\n"
    "kasa: [2 50.00]\n";
// FV/1 paid in full by C's KP.
const std::string FV1_PAID_IN_CASH =
    "naglowki: [1 110.70] [2 0.00]\n"
    "pozycje: [1 DONICA30 2.0000 T] [2 DONICA30 1.0000 T]\n"
    "towary: [DONICA30 7.0000]\n"
    "rozliczenia: [1 110.70] [2 55.35]\n"
    "kasa: [2 50.00] [1 110.70]\n";

const char* const CASH_QUESTION = "Czy usunąć zapisy z kasy?";
const char* const POSTED[] = {"Dokument został zaksięgowany", "Skoryguj zapis w księdze"};
const char* const REPORT_PAUSE = "Naciśnij dowolny klawisz";

const HeldDeletionBox HELD_BOXES[] = {
    // Yes at the cash question deletes FV/1 with its entry; the stock
    // report paused after it.
    {"CashQuestion", {}, true, {CASH_QUESTION}, C_BY_HAND_FV2, "t", {REPORT_PAUSE}, "{ENTER}", FV2_PAID_CASH,
     FV1_GONE_FV2_PAID},
    {"PostedBox", {{"DZA", "20250315"}}, false, {POSTED[0], POSTED[1]}, C_BY_HAND_FV2, "{ENTER}", {REPORT_PAUSE},
     "{ENTER}", FV2_PAID_FV2_CASH, FV1_GONE_FV2_PAID},
    // From 2024 a final invoice of the main register asks once more.
    {"FinalInvoiceQuestion", {{"AKT", "1"}}, false, {"To jest faktura końcowa.", "Czy na pewno usunąć?"},
     C_BY_HAND_FV2, "t", {REPORT_PAUSE}, "{ENTER}", FV2_PAID_FV2_CASH, FV1_GONE_FV2_PAID},
    // The pause of the stock report, FV/1 deleted already: C deletes FV/2.
    {"ReportPause", {}, false, {REPORT_PAUSE}, C_DELETE_FV2, "{ENTER}", {}, "", BOTH_GONE, BOTH_GONE},
    // C pays FV/1 while A's box stands: A's Enter finds a cash entry it was
    // not asked about, and asks again; yes deletes it with FV/1.
    {"PostedBoxThenPaidMeanwhile", {{"DZA", "20250315"}}, false, {POSTED[0], POSTED[1]}, C_RECEIPT_FV1,
     "{ENTER}{ENTER}", {CASH_QUESTION}, "t{ENTER}", FV1_PAID_IN_CASH, FV1_GONE},
    // C deletes FV/1 while A's question stands: A's yes is told so, and
    // FV/1's stock is not given back again.
    {"CashQuestionThenDeletedMeanwhile", {}, true, {CASH_QUESTION}, C_DELETE_FV1, "t",
     {"Dokument FV/1 został usunięty na innym stanowisku."}, "{ENTER}", FV1_GONE, FV1_GONE},
#ifdef ZELSAL_TEST_FAULTS
    // FV/1's give-back refused once by a full disk: the disk's box, then the
    // stock's report and the deletion's end, all with the locks let go.
    {"GiveBackRefused", {}, false, {"Brak miejsca na dysku", "Z5TOWA25.DBF"}, C_BY_HAND_FV2, "{ENTER}",
     {"Nie zaktualizowano stanu ilościowego !", "Brak miejsca na dysku: Z5TOWA25.DBF", "DONICA30"}, "{HOME}{HOME}",
     FV2_PAID_FV2_CASH, FV2_PAID_FV2_CASH, "ENOSPC:/firma1/Z5TOWA25.DBF:0:1"},
#endif
};

void PrintTo(const HeldDeletionBox& h, std::ostream* out) { *out << h.name; }

class HeldDeletionBoxRoadTest : public WorkstationsRoadTest, public ::testing::WithParamInterface<HeldDeletionBox> {
 protected:
  void MakeFirm(const HeldDeletionBox& row) {
    MakeFirmWithStockedSales();
    if (HasFatalFailure()) return;
    AppendRecord(Z5TOWA.table, {{"KOD", "DONICA30"}, {"NA1", "Donica 30 cm"}, {"ILO", "7"}, {"CSN", "45"}, {"VST", "1"}});
    AppendSalesDocument(Z5SPRZ, Z5SPRE, 1, 1, "  FV", "20250310",
                        {{"NET", "90"}, {"VAT", "20.70"}, {"BRU", "110.70"}, {"PLA", "PRZELEW"}, {"ZAP", "N"}, {"KZA", "0"}},
                        {{{"KOT", "DONICA30"}, {"NA1", "Donica 30 cm"}, {"ILO", "2"}, {"CNR", "45"}, {"WNE", "90"},
                          {"VAT", "1"}, {"VAS", "23"}, {"WAV", "20.70"}, {"WAB", "110.70"}, {"STA", "T"}}});
    for (const auto& [name, value] : row.fv1) SetFields(Z5SPRZ.table, {{name, value}});
    ASSERT_EQ(d4write(Z5SPRZ.table, 1), 0);
    AppendSalesDocument(Z5SPRZ, Z5SPRE, 2, 1, "  FV", "20250310",
                        {{"NET", "45"}, {"VAT", "10.35"}, {"BRU", "55.35"}, {"PLA", "PRZELEW"}, {"ZAP", "N"}, {"KZA", "0"}},
                        {{{"KOT", "DONICA30"}, {"NA1", "Donica 30 cm"}, {"ILO", "1"}, {"CNR", "45"}, {"WNE", "45"},
                          {"VAT", "1"}, {"VAS", "23"}, {"WAV", "10.35"}, {"WAB", "55.35"}, {"STA", "T"}}});
    ASSERT_EQ(OpenZ5ROZL(0), 0);
    ASSERT_EQ(OpenZ5KASA(0), 0);
    for (const char* rec : {"1", "2"}) {
      const std::string number = std::string("FV/") + rec;
      AppendRecord(Z5ROZL.table, {{"ROL", "N"}, {"TYP", "N"}, {"DOK", number}, {"DAW", "20250310"}, {"TYZ", "1"},
                                  {"ROK", "2025"}, {"REK", rec}, {"KWO", rec[0] == '1' ? "110.70" : "55.35"},
                                  {"ZAP", "0"}});
      if (rec[0] == '2' || row.fv1Cash)
        AppendRecord(Z5KASA.table, {{"TYP", "P"}, {"DAT", "20250310"}, {"NUM", rec}, {"DOK", number}, {"TYZ", "1"},
                                    {"ROK", "2025"}, {"REK", rec}, {"KWO", "50"}});
    }
    // Their lines took their stock, which made the goods' journal.
    ASSERT_TRUE(StockJournalAfterLines(Z5TOWA.table->file.name, 1));
    d4close_all(&env->engine);
  }
  std::string Figures() { return SalesFigures({"NRV", "KZA"}, {"REK", "KOT", "ILO", "STA"}, {"REK", "KWO"}); }
};

TEST_P(HeldDeletionBoxRoadTest, AnotherWorkstationWritesWhileTheBoxStandsAndTheAnswerIsWeighedAgain) {
  const HeldDeletionBox& row = GetParam();
  MakeFirm(row);
  if (HasFatalFailure()) return;
  ASSERT_EQ(Figures(), row.fv1Cash ? BOTH_CASH : BOTH_FV2_CASH);
  std::remove((home + "ER.Log").c_str());

  Outcome c{};
  std::string cAtSave, byC;
  const bool then = !row.then.empty();
  if (row.refused) environment = "ZELSAL_FAIL_WRITES='" + std::string(row.refused) + "'";
  const Stopped a = RunStopping(std::string(LOGO) + INTO_SALES + "mut{VIEW}" + row.answer +
                                    (then ? "{VIEW}" : "") + row.after + TO_MENU_BAR + "z",
                                [&](int stop) {
                                  if (stop != 0) return;
                                  c = RunC(row.c, &cAtSave);
                                  byC = Figures();
                                });
  environment.clear();
  ASSERT_EQ(a.views.size(), then ? 2u : 1u);
  EXPECT_EQ(a.exit, 0) << (a.exit == -1 ? "A never ended (killed)\n" : "") << ReadFile(dir + "out.txt");
  for (const char* text : row.box) EXPECT_TRUE(Shows(a.views[0], text)) << text << "\n" << Text(a.views[0]);
  // C never waited: at its first key wait after its save no notice stood,
  // and its work was written while A's box still stood.
  EXPECT_EQ(c.exit, 0) << ReadFile(dir + "c-out.txt") << Text(c.screen);
  for (const std::string& screen : {cAtSave, c.screen})
    for (const char* waiting : WAITING_SIGNS) EXPECT_FALSE(Shows(screen, waiting)) << waiting << "\n" << Text(screen);
  EXPECT_EQ(byC, row.byC) << "C's work beside A's box";
  if (then) {
    for (const char* text : row.then) EXPECT_TRUE(Shows(a.views[1], text)) << text << "\n" << Text(a.views[1]);
  }
  EXPECT_EQ(Figures(), row.afterA);
  EXPECT_EQ(EngineErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, HeldDeletionBoxRoadTest, ::testing::ValuesIn(HELD_BOXES),
                         [](const ::testing::TestParamInfo<HeldDeletionBox>& info) { return std::string(info.param.name); });

// The deletion of FV/1 (its cash entry deleted) killed with its line's
// stock change kept in the goods' journal: A's next opening of the register
// finishes it under the headers' lock, and only then pauses its stock
// report and tells it. While the pause stands C pays FV/2 by Ctrl+P without
// waiting; A's key then closes the report, and the notice follows.
TEST_F(HeldDeletionBoxRoadTest, TheOpeningThatFinishesADeletionPausesWithTheHeadersLetGo) {
  MakeFirm(HELD_BOXES[0]);
  if (HasFatalFailure()) return;
  KeepFirm();
  const std::string deletion = std::string(LOGO) + INTO_SALES + "mut" + WATCH_SIGN + "t{ENTER}" + LEAVE;
  const std::vector<Write> writes = WatchedWrites(deletion);
  size_t journal = 0;
  while (journal < writes.size() && writes[journal].file != "Z5TOWA25.STK") journal++;
  ASSERT_LT(journal, writes.size());
  PutFirmBack();
  ASSERT_TRUE(RunKilledAt(deletion, static_cast<long>(journal + 1)));
  std::remove((home + "ER.Log").c_str());

  Outcome c{};
  std::string cAtSave, byC;
  const Stopped a =
      RunStopping(std::string(LOGO) + INTO_SALES + "{VIEW}{ENTER}{VIEW}{ENTER}" + LEAVE + TO_MENU_BAR + "z",
                  [&](int stop) {
                    if (stop != 0) return;
                    c = RunC(C_BY_HAND_FV2, &cAtSave);
                    byC = Figures();
                  });
  ASSERT_EQ(a.views.size(), 2u);
  EXPECT_EQ(a.exit, 0) << (a.exit == -1 ? "A never ended (killed)\n" : "") << ReadFile(dir + "out.txt");
  EXPECT_TRUE(Shows(a.views[0], REPORT_PAUSE)) << Text(a.views[0]);
  EXPECT_EQ(c.exit, 0) << ReadFile(dir + "c-out.txt") << Text(c.screen);
  for (const std::string& screen : {cAtSave, c.screen})
    for (const char* waiting : WAITING_SIGNS) EXPECT_FALSE(Shows(screen, waiting)) << waiting << "\n" << Text(screen);
  EXPECT_EQ(byC, FV1_GONE_FV2_PAID) << "C's work beside A's pause";
  EXPECT_TRUE(Shows(a.views[1], "Dokument FV/1 nie został do końca usunięty:")) << Text(a.views[1]);
  EXPECT_EQ(Figures(), FV1_GONE_FV2_PAID);
}

#ifdef ZELSAL_TEST_FAULTS
// The deletion of FV/1 whose give-back of DONICA30 the disk refuses (the
// goods' journal full): the refusal, with its cause, is told once every
// lock is let go, and not asked about, for either answer would keep FV/1
// as it is. C pays FV/2 by Ctrl+P meanwhile without waiting; then A is
// told that FV/1 stays, and nothing of it moved.
TEST_F(HeldDeletionBoxRoadTest, ARefusedGiveBackIsToldWithTheRegisterLetGoAndNotAsked) {
  MakeFirm(HELD_BOXES[3]);
  if (HasFatalFailure()) return;
  ASSERT_EQ(Figures(), BOTH_FV2_CASH);
  std::remove((home + "ER.Log").c_str());

  Outcome c{};
  std::string cAtSave, byC;
  environment = "ZELSAL_FAIL_WRITES='ENOSPC:Z5TOWA25.STK'";
  const Stopped a = RunStopping(std::string(LOGO) + INTO_SALES + "mut{VIEW}{ENTER}{VIEW}{ENTER}" + TO_MENU_BAR + "z",
                                [&](int stop) {
                                  if (stop != 0) return;
                                  c = RunC(C_BY_HAND_FV2, &cAtSave);
                                  byC = Figures();
                                });
  environment.clear();
  ASSERT_EQ(a.views.size(), 2u);
  EXPECT_EQ(a.exit, 0) << (a.exit == -1 ? "A never ended (killed)\n" : "") << ReadFile(dir + "out.txt");
  for (const char* text : {"Nie zaktualizowano stanu ilościowego !", "Powód         - Brak miejsca na dysku: Z5TOWA25.STK",
                           "Zwolnij miejsce na dysku i powtórz operację.", "Kod           - DONICA30"})
    EXPECT_TRUE(Shows(a.views[0], text)) << text << "\n" << Text(a.views[0]);
  for (const char* text : {"Nie oddano ilości towaru do magazynu.", "Dokument pozostaje bez zmian."})
    EXPECT_TRUE(Shows(a.views[1], text)) << text << "\n" << Text(a.views[1]);
  for (const std::string& view : a.views) EXPECT_FALSE(Shows(view, "Czy kontynuować operację ?")) << Text(view);
  EXPECT_EQ(c.exit, 0) << ReadFile(dir + "c-out.txt") << Text(c.screen);
  for (const std::string& screen : {cAtSave, c.screen})
    for (const char* waiting : WAITING_SIGNS) EXPECT_FALSE(Shows(screen, waiting)) << waiting << "\n" << Text(screen);
  EXPECT_EQ(byC, FV2_PAID_FV2_CASH) << "C's work beside A's box";
  EXPECT_EQ(Figures(), FV2_PAID_FV2_CASH);
  EXPECT_EQ(EngineErrors(), "");
}

// Ctrl+C of FV/1, whose copy's take of DONICA30 the disk refuses (the
// goods' journal full): the copy holds its goods for its step, and lets
// them go before its failure is told, asking nothing. C deletes FV/2 (its
// DONICA30 given back) meanwhile without waiting; then A is told that the
// copy is taken back, and nothing of it stays.
TEST_F(HeldDeletionBoxRoadTest, ACopysRefusedTakeIsToldWithItsGoodsLetGo) {
  MakeFirm(HELD_BOXES[3]);
  if (HasFatalFailure()) return;
  // FV/1's line of catalogue goods, as the line form makes it: its copy takes stock.
  OpenFirmRegister();
  if (HasFatalFailure()) return;
  ChangeRecord(Z5SPRE.table, 1, {{"ZRP", "1"}});
  d4close_all(&env->engine);
  ASSERT_EQ(Figures(), BOTH_FV2_CASH);
  std::remove((home + "ER.Log").c_str());

  Outcome c{};
  std::string cAtSave, byC;
  environment = "ZELSAL_FAIL_WRITES='ENOSPC:Z5TOWA25.STK'";
  const Stopped a =
      RunStopping(std::string(LOGO) + INTO_SALES + "{CTRL+C}{F2}{VIEW}{ENTER}{VIEW}{ENTER}{VIEW}{ENTER}" +
                      TO_MENU_BAR + "z",
                  [&](int stop) {
                    if (stop != 0) return;
                    // FV/2 the second on the list, A's copy after it.
                    c = RunC({std::string(INTO_SALES) + "{DOWN}mutt{ENTER}", ""}, &cAtSave);
                    byC = Figures();
                  });
  environment.clear();
  ASSERT_EQ(a.views.size(), 3u);
  EXPECT_EQ(a.exit, 0) << (a.exit == -1 ? "A never ended (killed)\n" : "") << ReadFile(dir + "out.txt");
  for (const char* text : {"Nie zaktualizowano stanu ilościowego !", "Powód         - Brak miejsca na dysku: Z5TOWA25.STK",
                           "Zwolnij miejsce na dysku i powtórz operację.", "Kod           - DONICA30"})
    EXPECT_TRUE(Shows(a.views[0], text)) << text << "\n" << Text(a.views[0]);
  EXPECT_TRUE(Shows(a.views[1], REPORT_PAUSE)) << Text(a.views[1]);
  EXPECT_TRUE(Shows(a.views[2], "Kopia dokumentu nie została zapisana i została wycofana.")) << Text(a.views[2]);
  for (const std::string& view : a.views) EXPECT_FALSE(Shows(view, "Czy kontynuować operację ?")) << Text(view);
  EXPECT_EQ(c.exit, 0) << ReadFile(dir + "c-out.txt") << Text(c.screen);
  for (const std::string& screen : {cAtSave, c.screen})
    for (const char* waiting : WAITING_SIGNS) EXPECT_FALSE(Shows(screen, waiting)) << waiting << "\n" << Text(screen);
  const std::string fv2Gone =
      "naglowki: [1 0.00]\n"
      "pozycje: [1 DONICA30 2.0000 T]\n"
      "towary: [DONICA30 8.0000]\n"
      "rozliczenia: [1 110.70]\n"
      "kasa:\n";
  EXPECT_EQ(Figures(), fv2Gone);
  EXPECT_EQ(EngineErrors(), "");
}
#endif  // ZELSAL_TEST_FAULTS

}  // namespace
