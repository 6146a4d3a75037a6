// " Modyfikuj " > " Usuń " of FV/1 on the real program, each of its writes
// refused in turn by a full disk: FV/1 stays whole with its lines, the
// stock they took, its settlement entry and its cash entry, and the
// operator is told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/cash_tables.h"
#include "tables/masterdata_tables.h"
#include "tables/sales_tables.h"
#include "tests/app/stock_journal_entries.h"
#include "tests/sales/watched_road.h"
#include "tests/support/write_runs.h"
#include "ui/display.h"

// Every test refuses a write through the fault hook, built into the tests only.
#ifdef ZELSAL_TEST_FAULTS
namespace {

class DeletionRefusalRoadTest : public WatchedSalesRoadTest {
 protected:
  // FV/1 of 4 x SKRZYNKA (stock 6 left) and 1 x WAZON (stock 2 left), its
  // stock taken, 184.50 gross to settle, 100.00 of it paid in cash.
  void MakeFirmWithFV1() {
    MakeFirmWithStockedSales();
    if (HasFatalFailure()) return;
    AppendRecord(Z5TOWA.table, {{"KOD", "SKRZYNKA"}, {"NA1", "Skrzynka"}, {"ILO", "6"}, {"CSN", "25"}, {"VST", "1"}});
    AppendRecord(Z5TOWA.table, {{"KOD", "WAZON"}, {"NA1", "Wazon"}, {"ILO", "2"}, {"CSN", "50"}, {"VST", "1"}});
    AppendSalesDocument(Z5SPRZ, Z5SPRE, 1, 1, "  FV", "20250310",
                        {{"NET", "150"}, {"VAT", "34.50"}, {"BRU", "184.50"}, {"PLA", "GOTÓWKA"}, {"ZAP", "N"}},
                        {{{"KOT", "SKRZYNKA"}, {"NA1", "Skrzynka"}, {"ILO", "4"}, {"CNR", "25"}, {"WNE", "100"},
                          {"VAT", "1"}, {"VAS", "23"}, {"WAV", "23"}, {"WAB", "123"}, {"STA", "T"}},
                         {{"KOT", "WAZON"}, {"NA1", "Wazon"}, {"ILO", "1"}, {"CNR", "50"}, {"WNE", "50"},
                          {"VAT", "1"}, {"VAS", "23"}, {"WAV", "11.50"}, {"WAB", "61.50"}, {"STA", "T"}}});
    ASSERT_EQ(OpenZ5ROZL(0), 0);
    AppendRecord(Z5ROZL.table, {{"ROL", "N"}, {"TYP", "N"}, {"DOK", "FV/1"}, {"DAW", "20250310"}, {"TYZ", "1"},
                                {"ROK", "2025"}, {"REK", "1"}, {"KWO", "184.50"}, {"ZAP", "0"}});
    ASSERT_EQ(OpenZ5KASA(0), 0);
    AppendRecord(Z5KASA.table, {{"TYP", "P"}, {"DAT", "20250310"}, {"NUM", "1"}, {"DOK", "FV/1"}, {"TYZ", "1"},
                                {"ROK", "2025"}, {"REK", "1"}, {"KWO", "100"}});
    // FV/1's lines took their stock in one step, which made the goods' journal.
    ASSERT_TRUE(StockJournalAfterLines(Z5TOWA.table->file.name, 2));
    d4close_all(&env->engine);
    KeepFirm();
  }
  // FV/1 and what it holds: each live header's number and gross amount,
  // each live line's code and quantity, the stock of each goods, each live
  // settlement entry's and cash entry's document and amount.
  std::string Figures() { return SalesFigures({"NRV", "BRU"}, {"KOT", "ILO"}, {"DOK", "KWO"}); }
};

const std::string WHOLE =
    "naglowki: [1 184.50]\n"
    "pozycje: [SKRZYNKA 4.0000] [WAZON 1.0000]\n"
    "towary: [SKRZYNKA 6.0000] [WAZON 2.0000]\n"
    "rozliczenia: [FV/1 184.50]\n"
    "kasa: [FV/1 100.00]\n";

const std::string DELETED =
    "naglowki:\n"
    "pozycje:\n"
    "towary: [SKRZYNKA 10.0000] [WAZON 3.0000]\n"
    "rozliczenia:\n"
    "kasa:\n";

// " Usuń " of FV/1, its cash entry deleted with it.
const std::string DELETE_FV1 = std::string(LOGO) + INTO_SALES + "mu" + WATCH_SIGN + "tt";

// A write of the deletion by its place among the watched writes, its file,
// and whether its refusal stops the deletion: the document's mark, the
// settlement entry and the cash entry, each at its first and last write,
// for each line its goods' stock and the line's deletion, and the lines'
// index, flushed with them at the step's end (its first block written
// ahead, refused as the next line's stock goes back: told as that stock's
// failure, naming the index); the marks of index changes cleared, the
// stock's mark set, or the goods' journal entries freed once the lines
// hold their flags, can be refused with no harm. (The journal's own
// writes, the lines' entry byte, and the lines' marks and flags written
// with the stock are the stock update's, refused in its own tests.)
constexpr const char* NOT_DELETED = "Pozycja nie została usunięta.";
constexpr const char* STOCK_KEPT = "Nie oddano ilości towaru do magazynu.";
struct DeletionWrite {
  size_t at;
  const char* file;
  bool stops;
  // What the operator is told last when it stops.
  const char* told = NOT_DELETED;
};
const DeletionWrite DELETION_WRITES[] = {
    {1, "Z5SPRZ25.MRK", true},  {2, "Z5SPRZ25.DBF", true},  {3, "Z5SPRZ25.MRK", false}, {4, "Z5ROZL.MRK", true},
    {5, "Z5ROZL.MDX", true},    {16, "Z5ROZL.MDX", true},   {17, "Z5ROZL.DBF", true},   {18, "Z5ROZL.MRK", false},
    {19, "Z5ROZL.MRK", false},  {20, "Z5KASA.MRK", true},   {21, "Z5KASA.DBF", true},   {37, "Z5KASA.MDX", true},
    {44, "Z5TOWA25.DBF", true}, {45, "Z5TOWA25.MRK", false}, {48, "Z5SPRE25.DBF", true},
    {49, "Z5SPRE25.MDX", true, STOCK_KEPT},
    {50, "Z5TOWA25.DBF", true}, {52, "Z5SPRE25.DBF", true},  {53, "Z5SPRE25.MDX", true},  {64, "Z5SPRE25.MDX", true},
    {65, "Z5TOWA25.STK", false}, {66, "Z5TOWA25.STK", false}};

// The writes pinned above in runs, a case a run.
class DeletionRefusalWritesTest : public DeletionRefusalRoadTest, public ::testing::WithParamInterface<WriteRun> {};

// Each write of the table refused in turn: one that stops the deletion
// leaves FV/1 whole, its lines, the stock they took, its settlement and
// cash entries as before, told in a box naming the file, then "not
// deleted"; one that does not leaves the deletion whole, untold.
TEST_P(DeletionRefusalWritesTest, ARefusedWriteLeavesTheDocumentWholeAndIsTold) {
  MakeFirmWithFV1();
  if (HasFatalFailure()) return;
  ASSERT_EQ(Figures(), WHOLE);
  const std::vector<Write> writes = WatchedWrites(DELETE_FV1 + "{ENTER}{ESC}{ESC}{ESC}");
  ASSERT_EQ(Figures(), DELETED);
  for (size_t n = GetParam().first; n <= GetParam().last; n++) {
    const DeletionWrite& w = DELETION_WRITES[n - 1];
    ASSERT_LE(w.at, writes.size());
    const Write& write = writes[w.at - 1];
    SCOPED_TRACE("write " + std::to_string(w.at) + " of " + write.file + " refused");
    ASSERT_EQ(write.file, w.file);
    PutFirmBack();
    environment = Refusing(write);
    const std::vector<std::string> views =
        RunViewing(std::string(LOGO) + INTO_SALES + "mutt" +
                   (w.stops ? "{VIEW}{HOME}{VIEW}{HOME}{VIEW}{HOME}{VIEW}" : "{VIEW}{ENTER}{VIEW}") + "{ESC}{ESC}{ESC}");
    environment.clear();
    std::string shown;
    for (const std::string& view : views) shown += view;
    for (const char* text : {"Brak miejsca na dysku.", write.file.c_str(), w.told})
      EXPECT_EQ(shown.find(text) != std::string::npos, w.stops) << text << "\n" << shown;
    EXPECT_EQ(views.back().find(" FV│  FV/    1 ") != std::string::npos, w.stops) << views.back();
    // An index the refusal left half-written is rebuilt by its next opener,
    // told in a box a key passes.
    ASSERT_EQ(HeadlessSetScript("{HOME}{HOME}{HOME}{HOME}"), 0);
    EXPECT_EQ(Figures(), w.stops ? WHOLE : DELETED);
    ASSERT_EQ(HeadlessSetScript(""), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Deletion, DeletionRefusalWritesTest,
                         ::testing::ValuesIn(WriteRuns(std::size(DELETION_WRITES), 6)),
                         [](const auto& info) { return WriteRunName(info.param); });

// The lines' mark refused at the first line's deletion: the line's buffer
// still holds the deletion, and the take-back's flush must not write it:
// FV/1 keeps SKRZYNKA and its stock.
TEST_F(DeletionRefusalRoadTest, ALineWhoseDeletionIsRefusedStaysWithItsDocument) {
  MakeFirmWithFV1();
  if (HasFatalFailure()) return;
  const std::vector<Write> writes = WatchedWrites(DELETE_FV1 + "{ENTER}{ESC}{ESC}{ESC}");
  // The first line's deletion: the first write of the lines' index, the
  // lines' mark last before it.
  size_t mark = 0;
  while (mark < writes.size() && writes[mark].file != "Z5SPRE25.MDX") mark++;
  while (mark > 0 && writes[mark].file != "Z5SPRE25.MRK") mark--;
  ASSERT_EQ(writes[mark].file, "Z5SPRE25.MRK");
  PutFirmBack();
  environment = Refusing(writes[mark]);
  const std::vector<std::string> views =
      RunViewing(std::string(LOGO) + INTO_SALES + "mutt{VIEW}{HOME}{VIEW}{HOME}{VIEW}{HOME}{VIEW}{ESC}{ESC}{ESC}");
  environment.clear();
  std::string shown;
  for (const std::string& view : views) shown += view;
  EXPECT_NE(shown.find("Pozycja nie została usunięta."), std::string::npos) << shown;
  EXPECT_EQ(Figures(), WHOLE);
}

// PF/1 and FV/1 made from it, each naming the other. " Usuń " of PF/1
// clears FV/1's link first; a write after that refused, the pro forma
// stays and FV/1 gets its link back: each names the other again.
TEST_F(DeletionRefusalRoadTest, AProFormaKeptAfterItsLinkWasClearedLeavesItsInvoiceLinked) {
  MakeFirmWithStockedSales();
  if (HasFatalFailure()) return;
  const Fields line = {{"NA1", "Usluga"}, {"ILO", "1"}, {"CNR", "100"}, {"WNE", "100"}, {"VAT", "1"},
                       {"VAS", "23"},     {"WAV", "23"}, {"WAB", "123"}, {"STA", "N"}};
  AppendSalesDocument(Z5SPRZ, Z5SPRE, 1, 6, "PF", "20250303",
                      {{"BRU", "123"}, {"TYM", "1"}, {"NUK", "FV  /    1/"}, {"DAK", "20250310"}}, {line});
  AppendSalesDocument(Z5SPRZ, Z5SPRE, 2, 1, "FV", "20250310",
                      {{"NRV", "1"}, {"BRU", "123"}, {"PLA", "PRZELEW"}, {"ZAP", "N"}, {"TYM", "6"}, {"NUK", "PF  /    1/"},
                       {"DAK", "20250303"}},
                      {line});
  d4close_all(&env->engine);
  KeepFirm();
  const auto figures = [this] { return SalesFigures({"TYV", "NRV", "TYM", "NUK"}, {"REK", "ILO"}, {"DOK"}); };
  const std::string linked =
      "naglowki: [6 1 1 FV  /    1/] [1 1 6 PF  /    1/]\n"
      "pozycje: [1 1.0000] [2 1.0000]\n"
      "towary:\n"
      "rozliczenia:\n"
      "kasa:\n";
  ASSERT_EQ(figures(), linked);
  const std::string deletion = std::string(LOGO) + INTO_SALES + "mu" + WATCH_SIGN + "t";
  const std::vector<Write> writes = WatchedWrites(deletion + "{ESC}{ESC}{ESC}");
  EXPECT_EQ(figures(), "naglowki: [1 1 0 ]\npozycje: [2 1.0000]\ntowary:\nrozliczenia:\nkasa:\n");
  // The goods' journal made (no stock moved in the firm before), the
  // header's mark and its write, FV/1's link cleared; then the line's
  // deletion, its record and its index, each refused in turn.
  const char* const pinned[] = {"Z5TOWA25.STK", "Z5SPRZ25.MRK", "Z5SPRZ25.DBF", "Z5SPRZ25.MRK", "Z5SPRZ25.DBF",
                                "Z5ROZL.MRK",   "Z5SPRE25.MRK", "Z5SPRE25.DBF", "Z5SPRE25.MDX"};
  ASSERT_GE(writes.size(), std::size(pinned));
  for (size_t k = 0; k < std::size(pinned); k++) EXPECT_EQ(writes[k].file, pinned[k]) << k + 1;
  for (size_t at : {8, 9}) {
    SCOPED_TRACE("write " + std::to_string(at) + " of " + writes[at - 1].file + " refused");
    PutFirmBack();
    environment = Refusing(writes[at - 1]);
    const std::vector<std::string> views =
        RunViewing(std::string(LOGO) + INTO_SALES + "mut{VIEW}{HOME}{VIEW}{HOME}{VIEW}{ESC}{ESC}{ESC}");
    environment.clear();
    std::string shown;
    for (const std::string& view : views) shown += view;
    EXPECT_NE(shown.find("Pozycja nie została usunięta."), std::string::npos) << shown;
    // An index the refusal left half-written is rebuilt by its next opener.
    ASSERT_EQ(HeadlessSetScript("{HOME}{HOME}{HOME}{HOME}"), 0);
    EXPECT_EQ(figures(), linked);
    ASSERT_EQ(HeadlessSetScript(""), 0);
  }
}

}  // namespace
#endif  // ZELSAL_TEST_FAULTS
