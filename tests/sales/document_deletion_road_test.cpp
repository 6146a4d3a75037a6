// " Usuń " of FV/1 on the real program: two lines that took stock, a
// settlement entry and a cash entry (kept or deleted as the operator
// answers), FV/2 beside it. Killed at each of its writes in turn, the next
// opening of the register finishes the deletion, the stock given back once,
// and says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tables/cash_tables.h"
#include "tables/masterdata_tables.h"
#include "tables/sales_tables.h"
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
const std::string DELETED_HEAD =
    "naglowki: [2 45.00 10.35 55.35 ]\n"
    "pozycje: [2 DONICA30 1.0000 T]\n"
    "towary: [DONICA30 9.0000] [KOSZ20 7.0000]\n"
    "rozliczenia: [2 55.35]\n";
// FV/1's lines in the order the deletion gives their stock back: the
// good, what the box says of it when its give-back may have been cut off,
// and the stock left when it was not given.
struct LineBack {
  const char* code;
  const char* told[2];
  const char* notGiven;
};
const LineBack LINES_BACK[] = {
    {"DONICA30",
     {"Sprawdź stan towaru DONICA30:", "oddanie 2 szt. do magazynu mogło zostać przerwane."},
     "towary: [DONICA30 7.0000] [KOSZ20 7.0000]\n"},
    {"KOSZ20",
     {"Sprawdź stan towaru KOSZ20:", "oddanie 3 szt. do magazynu mogło zostać przerwane."},
     "towary: [DONICA30 9.0000] [KOSZ20 4.0000]\n"}};
const char* const FINISHED_BOX[] = {"Dokument FV/1 nie został do końca usunięty:",
                                    "praca stanowiska, na którym go usuwano, została przerwana.",
                                    "Jego usuwanie zostało teraz dokończone."};

// The operator's answer to "Czy usunąć zapisy z kasy?" and the cash book it leaves.
struct CashAnswer {
  const char* key;
  const char* kasa;
};
const CashAnswer CASH_ANSWERS[] = {{"t", "kasa: [2 50.00]\n"}, {"{ESC}", "kasa: [1 50.00] [2 50.00]\n"}};

// Killed at each write of the deletion in turn: before its header bears the
// mark FV/1 stays whole and nothing is told; from the mark to the header's
// own deletion the next opening of the register finishes it, the stock
// given back once, and says so; after it the deletion stands, untold.
// Killed from the header's naming a line in flight to that line's deletion,
// the line's stock is never given back twice: given when its write was
// done, else left short, and the box names the good to check.
TEST_F(DocumentDeletionRoadTest, AWorkstationKilledAtEachWriteLeavesTheDeletionToBeFinished) {
  MakeFirmWithFV1();
  if (HasFatalFailure()) return;
  CopyFolder(home + "firma1", dir + "kept");
  for (const CashAnswer& answer : CASH_ANSWERS) {
    SCOPED_TRACE(answer.key);
    const std::string deletion = std::string(LOGO) + INTO_SALES + "mu{WATCH}t" + answer.key;
    CopyFolder(dir + "kept", home + "firma1");
    std::vector<std::string> writes;
    for (const Write& write : WatchedWrites(deletion + "{ENTER}{ESC}{ESC}{ESC}")) writes.push_back(write.file);
    ASSERT_EQ(Figures(), DELETED_HEAD + answer.kasa);
    // The header's mark is its first write, its deletion the first after its index's.
    size_t marked = std::find(writes.begin(), writes.end(), "Z5SPRZ25.DBF") - writes.begin() + 1;
    size_t index = std::find(writes.begin(), writes.end(), "Z5SPRZ25.MDX") - writes.begin();
    size_t deleted = std::find(writes.begin() + index, writes.end(), "Z5SPRZ25.DBF") - writes.begin() + 1;
    ASSERT_LT(deleted, writes.size());
    // Each header write between names a line in flight, until that line's deletion.
    struct InFlight {
      size_t from, to;   // the watched writes from the mark to before the line's deletion
    };
    std::vector<InFlight> inFlight;
    for (size_t k = marked + 1; k < index; k++)
      if (writes[k - 1] == "Z5SPRZ25.DBF")
        inFlight.push_back({k, size_t(std::find(writes.begin() + k, writes.end(), "Z5SPRE25.DBF") - writes.begin() + 1)});
    ASSERT_EQ(inFlight.size(), std::size(LINES_BACK));
    for (size_t k = 1; k <= deleted; k++) {
      SCOPED_TRACE("killed at write " + std::to_string(k) + " of " + writes[k - 1]);
      CopyFolder(dir + "kept", home + "firma1");
      ASSERT_TRUE(RunKilledAt(deletion + "{ENTER}{ESC}{ESC}{ESC}", static_cast<long>(k)));
      bool finished = k >= marked && k < deleted;
      // The opening's boxes: the stock given back pauses in its report, and
      // an index cut off in the middle of its change is rebuilt, told first.
      std::vector<std::string> views =
          RunViewing(std::string(LOGO) + INTO_SALES + "{VIEW}{HOME}{VIEW}{HOME}{VIEW}{HOME}{VIEW}{HOME}{VIEW}{ESC}{ESC}");
      std::string shown;
      for (const std::string& view : views) shown += view;
      for (const char* text : FINISHED_BOX)
        EXPECT_EQ(shown.find(text) != std::string::npos, finished) << text << "\n" << shown;
      EXPECT_EQ(views.back().find("FV/    1") != std::string::npos, k < marked) << views.back();
      std::string figures = k < marked ? WHOLE : DELETED_HEAD + answer.kasa;
      for (size_t i = 0; i < inFlight.size(); i++) {
        const LineBack& line = LINES_BACK[i];
        bool told = k >= inFlight[i].from && k < inFlight[i].to;
        for (const char* text : line.told) EXPECT_EQ(shown.find(text) != std::string::npos, told) << text << "\n" << shown;
        // Killed right at the mark, before the good's write: its stock is not given.
        if (k == inFlight[i].from) {
          ASSERT_EQ(writes[k], "Z5TOWA25.DBF");
          figures.replace(figures.find("towary:"), figures.find("rozliczenia:") - figures.find("towary:"), line.notGiven);
        }
      }
      EXPECT_EQ(Figures(), figures);
    }
  }
}

}  // namespace
