// " Dodaj " > " 2. ZBIORCZA do pro forma " through the real program, headless,
// in an empty register of 2026: two pro formas of the auxiliary register of
// 61 500 000.00 gross each. The first makes the collective invoice; the
// second would make totals its header cannot hold and is refused with the
// box naming the total, leaving the invoice and the pro forma as they were.
// " Dodaj " > " 1. KOŃCOWA do zaliczkowych " in the register of 2025, its
// end (the sum of advances into the cash book) cut at each of its writes
// by a kill or a full disk: the invoice stands whole with one cash entry,
// or is taken back whole, its advance invoice free again. The same in a
// firm whose final invoices take their goods from stock, the goods table
// refused from each of its writes on: its stock exact whatever is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "tables/sales_tables.h"
#include "tests/app/stock_journal_entries.h"
#include "tests/sales/sales_road.h"
#include "tests/sales/watched_road.h"

namespace {

// A field of the current record without its leading blanks.
std::string TrimmedField(DbTable* t, const char* name) {
  std::string text = FieldText(t, name);
  size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first);
}

// FZ/1 of 01-03-2025, the advance invoice of the auxiliary register: one
// line of goods T1, 63.90 of its 123.00 paid.
void AppendAdvanceFZ1() {
  ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_AUX_SECOND), 0);
  ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_AUX_SECOND), 0);
  AppendSalesDocument(Z5SPRZ_2, Z5SPRE_2, 1, 11, "FZ", "20250301",
                      {{"RE4", "T"}, {"NIP", "5210000000"}, {"NET", "100"}, {"VAT", "23"}, {"BRU", "123"},
                       {"KZA", "63.90"}, {"ZAP", "N"}, {"PLA", "PRZELEW"}},
                      {{{"KOT", "T1"}, {"NA1", "Towar"}, {"ILO", "1"}, {"CNB", "100"}, {"CNR", "100"}, {"CBB", "123"},
                        {"CBR", "123"}, {"VAT", "1"}, {"VAS", "23"}, {"WNE", "51.95"}, {"WAV", "11.95"},
                        {"WAB", "123"}, {"ZRP", "1"}, {"STA", "T"}}});
}

class FinalInvoiceRoadTest : public SalesRoadTest {
 protected:
  // PF/1 and PF/2 of 01-12-2026 to the same buyer, each one line of a
  // service of 50 000 000.00 net at 23 %.
  void SeedProFormas() {
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_AUX_SECOND), 0);
    ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_AUX_SECOND), 0);
    for (int rec : {1, 2})
      AppendSalesDocument(Z5SPRZ_2, Z5SPRE_2, rec, 6, "PF", "20261201",
                          {{"RE4", "T"}, {"NIP", "5210000000"}, {"NET", "50000000"}, {"VAT", "11500000"},
                           {"BRU", "61500000"}},
                          {{{"NA1", "Usługa"}, {"ILO", "1"}, {"CNB", "50000000"}, {"CNR", "50000000"},
                            {"CBB", "61500000"}, {"CBR", "61500000"}, {"VAT", "1"}, {"VAS", "23"},
                            {"WNE", "50000000"}, {"WAV", "11500000"}, {"WAB", "61500000"}}});
    d4close_all(&env->engine);
  }
};

TEST_F(FinalInvoiceRoadTest, ACollectiveInvoicePastItsTotalsIsRefusedAndLeftAsItWas) {
  date = "20261210";
  MakeFirmWithSales();
  SeedProFormas();
  if (HasFatalFailure()) return;
  // The kind menu's second item; PF/1 picked with Enter and Enter through the
  // number window (prefix, number, suffix), "Dodano fakturę nr"; PF/2 picked
  // from the list of the same buyer, its line not merged ("Znaleziono podobną
  // pozycję": Esc), the box; Esc ends the picking.
  std::vector<std::string> views =
      RunViewing(std::string(LOGO) + INTO_SALES + "o{DOWN}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{VIEW}{ENTER}{ENTER}" +
                 "{ESC}{VIEW}{ENTER}{VIEW}{ESC}{ESC}{ESC}{ESC}");
  ASSERT_EQ(views.size(), 3u);
  EXPECT_NE(views[0].find("Dodano fakturę nr: PF  /    1"), std::string::npos) << views[0];
  EXPECT_NE(views[1].find("Przekroczona maks. wartość netto dokumentu !"), std::string::npos) << views[1];
  // the pick list again, PF/2 still free in it
  EXPECT_NE(views[2].find("╠01-12/26│PF  │    2│"), std::string::npos) << views[2];
  EXPECT_EQ(ReadFile(home + "ER.Log").find("ERRCODE"), std::string::npos) << ReadFile(home + "ER.Log");

  OpenFirmRegister();
  if (HasFatalFailure()) return;
  ASSERT_EQ(d4reccount(Z5SPRZ.table), 1);
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  for (auto [name, value] : {std::pair{"PRE", "FV"}, {"NRV", "1"}, {"AKT", "2"}, {"NET", "50000000.00"},
                             {"VAT", "11500000.00"}, {"BRU", "61500000.00"}})
    EXPECT_EQ(TrimmedField(Z5SPRZ.table, name), value) << name;
  DbTable* lines = Z5SPRE.table;
  ASSERT_EQ(d4reccount(lines), 2);
  ASSERT_EQ(d4go(lines, 1), 0);
  EXPECT_EQ(d4deleted(lines), 0);
  EXPECT_EQ(TrimmedField(lines, "WAB"), "61500000.00");
  ASSERT_EQ(d4go(lines, 2), 0);
  EXPECT_EQ(d4deleted(lines), 1);
  ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_AUX_SECOND), 0);
  for (long rec : {1L, 2L}) {
    ASSERT_EQ(d4go(Z5SPRZ_2.table, rec), 0);
    EXPECT_EQ(TrimmedField(Z5SPRZ_2.table, "REK"), rec == 1 ? "1" : "") << rec;
    EXPECT_EQ(TrimmedField(Z5SPRZ_2.table, "KON"), rec == 1 ? "2" : "") << rec;
  }
  d4close_all(&env->engine);
}

// " Dodaj " of a final invoice gathering FZ/1, an advance invoice of the
// auxiliary register of 123.00 gross with 63.90 paid, in a firm whose sum
// of advances goes to the cash book: once the gathering ends the invoice's
// end writes that sum as its cash entry inside the invoice's own mark, and
// then the invoice's stamp in place of the mark.
// From the register: the first kind, FZ/1 picked, the number window passed,
// "Dodano fakturę nr" passed.
constexpr const char* DODAJ_ADVANCES = "o{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}";
// The key that passes the box of the empty pick list ends the gathering.
constexpr const char* END_OF_GATHERING = "{ESC}";
// Past "Dopisano do kasy.", out of the register.
constexpr const char* AFTER_END = "{ENTER}{ESC}{ESC}{ESC}";

// The end's writes in order: the cash entry's mark in the cash book, its
// record and count, the invoice's paid sum, the cash book's index, the
// cash entry's mark off; the invoice's stamp and its slot's end.
const std::vector<const char*> END_WRITES = {
    "Z5KASA.MRK", "Z5KASA.DBF", "Z5KASA.DBF", "Z5SPRZ25.DBF", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX",
    "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX",
    "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MRK",
    "Z5SPRZ25.DBF", "Z5SPRZ25.MRK"};
// The invoice's stamp: from it on the invoice stands.
constexpr size_t END_STAMP = 22;

// FZ/1 not gathered and nothing of the invoice left; the invoice FV/1 whole
// with its one line, FZ/1 gathered into it, and one cash entry of 63.90.
const std::string NO_INVOICE = "naglowki:\npozycje:\nFZ/1: wolna\nkasa:\n";
const std::string WHOLE_INVOICE = "naglowki: [FV 1 63.90]\npozycje: [123.00]\nFZ/1: FV/1\nkasa: [63.90 FV/1]\n";

const char* const INVOICE_LEFT = "Dokument FV/1 nie został zapisany:";
const char* const INVOICE_REMOVED = "Jego nagłówek i pozycje zostały usunięte.";
const char* const ANY_KEY = "Naciśnij dowolny klawisz...";
const char* const KILLED_THERE = "praca stanowiska, na którym go wprowadzano, została przerwana.";

// The writes of the end to be cut at, from `first` to `last`: a workstation
// killed right after each (`refusals` 0), or a disk full from each on for
// `refusals` writes.
struct EndCut {
  long refusals;
  size_t first, last;
};

std::vector<EndCut> EndWritesInGroups(long refusals) {
  constexpr size_t GROUP = 6;
  std::vector<EndCut> all;
  for (size_t first = 1; first <= END_WRITES.size(); first += GROUP)
    all.push_back({refusals, first, std::min(first + GROUP - 1, END_WRITES.size())});
  return all;
}

std::string EndCutName(const ::testing::TestParamInfo<EndCut>& info) {
  return "Refusals" + std::to_string(info.param.refusals) + "Writes" + std::to_string(info.param.first) + "To" +
         std::to_string(info.param.last);
}

class FinalInvoiceEndRoadTest : public WatchedSalesRoadTest, public ::testing::WithParamInterface<EndCut> {
 protected:
  // FZ/1 in the firm's auxiliary register, the firm kept aside; the end's
  // writes on the real program, pinned, and what it leaves.
  void Start() {
    MakeFirmWithSales();
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(LoadEwidencjeOptions(), 0);
    salesOptions.paidToCash = 'T';
    ASSERT_EQ(SaveEwidencjeOptions(), 0);
    AppendAdvanceFZ1();
    if (HasFatalFailure()) return;
    d4close_all(&env->engine);
    KeepFirm();
    ASSERT_EQ(Figures(), NO_INVOICE);
    writes = WatchedWrites(Keys());
    for (size_t k = 0; k < END_WRITES.size(); k++)
      EXPECT_EQ(k < writes.size() ? writes[k].file : "(none)", END_WRITES[k]) << k + 1;
    ASSERT_GE(writes.size(), END_WRITES.size());
    ASSERT_EQ(Figures(), WHOLE_INVOICE);
  }
  static std::string Keys() {
    return std::string(LOGO) + INTO_SALES + DODAJ_ADVANCES + WATCH_SIGN + END_OF_GATHERING + AFTER_END;
  }
  // The live invoices (number and paid sum) with their live lines' gross,
  // FZ/1's link ("wolna", or the number of the invoice it is gathered
  // into), and the live cash entries (amount and document).
  std::string Figures() {
    OpenFirmRegister();
    if (HasFatalFailure()) return "";
    EXPECT_EQ(OpenZ5SPRZ(0, 0, SALES_AUX_SECOND), 0);
    EXPECT_EQ(OpenZ5KASA(0), 0);
    std::string out = Listed("naglowki:", Z5SPRZ.table, {"PRE", "NRV", "KZA"}) +
                      Listed("pozycje:", Z5SPRE.table, {"WAB"});
    EXPECT_EQ(d4go(Z5SPRZ_2.table, 1), 0);
    const long link = f4long(d4field(Z5SPRZ_2.table, "REK"));
    std::string into = "wolna";
    DbTable* h = Z5SPRZ.table;
    for (long r = 1; link != 0 && r <= d4reccount(h); r++)
      if (d4go(h, r) == 0 && f4long(d4field(h, "REC")) == link)
        into = (d4deleted(h) ? "usunięta " : "") + TrimmedField(h, "PRE") + "/" + TrimmedField(h, "NRV");
    out += "FZ/1: " + into + "\n" + Listed("kasa:", Z5KASA.table, {"KWO", "DOK"});
    d4close_all(&env->engine);
    return out;
  }
  // The next session's opening of the register: its boxes telling of an
  // invoice left (`told`, with `cause` when given), FZ/1 gathered into the
  // whole invoice (`stood`) or nothing left; then, with nothing left,
  // " Dodaj " run again makes the invoice whole, once.
  void ExpectNextOpening(bool stood, bool told, const char* cause = nullptr) {
    std::string opened;
    const std::vector<std::string> views =
        RunViewing(std::string(LOGO) + INTO_SALES + "{VIEW}{HOME}{VIEW}{HOME}{VIEW}" +
                       (stood ? "" : std::string(DODAJ_ADVANCES) + END_OF_GATHERING + "{VIEW}") + AFTER_END,
                   [&](int stop) {
                     if (stop == 2) opened = Figures();
                   });
    ASSERT_EQ(views.size(), stood ? 3u : 4u);
    const std::string shown = views[0] + views[1];
    std::vector<const char*> notice = {INVOICE_LEFT, INVOICE_REMOVED};
    if (cause) notice.push_back(cause);
    for (const char* text : notice) EXPECT_EQ(Shows(shown, text), told) << text << "\n" << shown;
    EXPECT_FALSE(Shows(views[2], ANY_KEY)) << views[2];
    EXPECT_EQ(opened, stood ? WHOLE_INVOICE : NO_INVOICE);
    if (!stood) {
      EXPECT_TRUE(Shows(views[3], "Dopisano do kasy.")) << views[3];
    }
    EXPECT_EQ(Figures(), WHOLE_INVOICE);
  }
  static bool Shows(const std::string& screen, const char* text) { return screen.find(text) != std::string::npos; }

  std::vector<Write> writes;
};

// A workstation killed right after each write of the end in turn: before
// the invoice's stamp the next opening of the register tells of the invoice
// and takes it back whole, its cash entry with it and FZ/1 free; from the
// stamp on the invoice stands with its one cash entry, untold.
TEST_P(FinalInvoiceEndRoadTest, AnEndKilledAtEachWriteLeavesTheInvoiceWholeOrTakenBackWhole) {
  Start();
  if (HasFatalFailure()) return;
  for (size_t k = GetParam().first; k <= GetParam().last; k++) {
    SCOPED_TRACE("killed at write " + std::to_string(k) + " of " + END_WRITES[k - 1]);
    PutFirmBack();
    ASSERT_TRUE(RunKilledAt(Keys(), static_cast<long>(k)));
    ExpectNextOpening(k >= END_STAMP, k < END_STAMP, KILLED_THERE);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, FinalInvoiceEndRoadTest, ::testing::ValuesIn(EndWritesInGroups(0)), EndCutName);

#ifdef ZELSAL_TEST_FAULTS
// The cash entry's mark off: from it on the cash entry stands written.
constexpr size_t END_CASH_WRITTEN = 21;

class FinalInvoiceEndFullDiskRoadTest : public FinalInvoiceEndRoadTest {};

// The disk full from each write of the end on, for that write alone or for
// six (its take-back refused too). The end is refused, told, and the
// invoice taken back whole at once (FZ/1 free again), or, its take-back
// refused, left to the next opening, which takes it back whole, told. Only
// the cash entry's mark off and the stamp's slot end are let pass, refused
// alone: the invoice then stands whole. The next session finds one whole
// invoice with one cash entry, or nothing, and " Dodaj " again makes it
// whole once.
TEST_P(FinalInvoiceEndFullDiskRoadTest, AnEndRefusedFromEachWriteOnIsWholeOrTakenBackWhole) {
  Start();
  if (HasFatalFailure()) return;
  const long refusals = GetParam().refusals;
  for (size_t k = GetParam().first; k <= GetParam().last; k++) {
    SCOPED_TRACE("the disk full from write " + std::to_string(k) + " of " + END_WRITES[k - 1]);
    PutFirmBack();
    const bool passed = k == END_WRITES.size() || (refusals == 1 && k == END_CASH_WRITTEN);
    const bool left = !passed && refusals > 1;
    environment = FullFrom(writes[k - 1], refusals);
    // The refusal's boxes, however many, each passed by a key that does
    // nothing once they are gone; out to the menu bar.
    std::string keys = std::string(LOGO) + INTO_SALES + DODAJ_ADVANCES + END_OF_GATHERING;
    for (int box = 0; box < 7; box++) keys += "{VIEW}{HOME}";
    const std::vector<std::string> views = RunViewing(keys + "{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}");
    environment.clear();
    ASSERT_EQ(views.size(), 7u);
    std::string shown;
    for (const std::string& view : views) shown += view;
    EXPECT_FALSE(Shows(views.back(), ANY_KEY)) << views.back();
    EXPECT_EQ(Shows(shown, "Brak miejsca na dysku."), !passed) << shown;
    EXPECT_EQ(Shows(shown, "Dopisano do kasy."), k >= END_CASH_WRITTEN) << shown;
    EXPECT_EQ(Shows(shown, "Faktura FV/1 nie została zapisana."), !passed) << shown;
    EXPECT_EQ(Shows(shown, "Dodane do niej dokumenty są znowu wolne."), !passed && !left) << shown;
    EXPECT_EQ(Shows(shown, "Faktura zostanie usunięta przy następnym otwarciu rejestru."), left) << shown;
    ExpectNextOpening(passed, left);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, FinalInvoiceEndFullDiskRoadTest, ::testing::ValuesIn([] {
                           std::vector<EndCut> all = EndWritesInGroups(1), six = EndWritesInGroups(6);
                           all.insert(all.end(), six.begin(), six.end());
                           return all;
                         }()),
                         EndCutName);

// " Dodaj " of the final invoice of FZ/1 in a firm whose sales take their
// goods from stock as they are entered (the final invoice's own lines, not
// the advances'): the invoice's end takes its line's T1, 10 in stock, out
// of stock with nothing of the register locked, the change kept in the
// goods' journal from before T1's write to after its line's.
class FinalInvoiceStockRoadTest : public WatchedSalesRoadTest {
 protected:
  void Start() {
    MakeFirmWithSales();
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(LoadEwidencjeOptions(), 0);
    salesOptions.stockOnEntry = 'T';
    salesOptions.stockRulesForAuxiliary = 'N';
    ASSERT_EQ(SaveEwidencjeOptions(), 0);
    ASSERT_EQ(OpenZ5TOWA(0), 0);
    // Its lump-sum rate as the catalogue stores it: no opening mends it.
    AppendRecord(Z5TOWA.table, {{"KOD", "T1"}, {"NA1", "Towar"}, {"ILO", "10"}, {"CSN", "100"}, {"VST", "1"},
                                {"RYT", "1"}, {"RTY", "3"}, {"RYS", "8.5"}});
    // An earlier change of stock made the goods' journal: the run's goods
    // writes are the end's own.
    ASSERT_TRUE(StockJournalAfterLines(Z5TOWA.table->file.name, 1));
    AppendAdvanceFZ1();
    if (HasFatalFailure()) return;
    d4close_all(&env->engine);
    KeepFirm();
    ASSERT_EQ(Figures(), NONE);
    // The goods table's writes of the whole run: the journal's entry, T1's
    // stock and its mark, the entry's end, the goods' close and its mark.
    std::vector<std::string> goods;
    for (const Write& w : WatchedWrites(std::string(LOGO) + WATCH_SIGN + INTO_SALES + DODAJ_ADVANCES +
                                        END_OF_GATHERING + "{ENTER}{ESC}{ESC}{ESC}"))
      if (w.file.rfind("Z5TOWA25.", 0) == 0) goods.push_back(w.file);
    ASSERT_EQ(goods, GOODS_WRITES);
    ASSERT_EQ(Figures(), WHOLE);
  }
  // The live invoices (number) with their live lines (code, quantity, STA),
  // T1's stock, and FZ/1's link ("wolna", or the invoice it is gathered into).
  std::string Figures() {
    OpenFirmRegister();
    if (HasFatalFailure()) return "";
    EXPECT_EQ(OpenZ5SPRZ(0, 0, SALES_AUX_SECOND), 0);
    EXPECT_EQ(OpenZ5TOWA(0), 0);
    std::string out = Listed("naglowki:", Z5SPRZ.table, {"PRE", "NRV"}) +
                      Listed("pozycje:", Z5SPRE.table, {"KOT", "ILO", "STA"}) +
                      Listed("towary:", Z5TOWA.table, {"KOD", "ILO"});
    EXPECT_EQ(d4go(Z5SPRZ_2.table, 1), 0);
    const long link = f4long(d4field(Z5SPRZ_2.table, "REK"));
    std::string into = "wolna";
    DbTable* h = Z5SPRZ.table;
    for (long r = 1; link != 0 && r <= d4reccount(h); r++)
      if (d4go(h, r) == 0 && f4long(d4field(h, "REC")) == link)
        into = (d4deleted(h) ? "usunięta " : "") + TrimmedField(h, "PRE") + "/" + TrimmedField(h, "NRV");
    d4close_all(&env->engine);
    return out + "FZ/1: " + into + "\n";
  }
  static bool Shows(const std::string& screen, const char* text) { return screen.find(text) != std::string::npos; }

  const std::vector<std::string> GOODS_WRITES = {"Z5TOWA25.STK", "Z5TOWA25.DBF", "Z5TOWA25.MRK",
                                                 "Z5TOWA25.STK", "Z5TOWA25.DBF", "Z5TOWA25.MRK"};
  const std::string NONE = "naglowki:\npozycje:\ntowary: [T1 10.0000]\nFZ/1: wolna\n";
  const std::string WHOLE = "naglowki: [FV 1]\npozycje: [T1 1.0000 T]\ntowary: [T1 9.0000]\nFZ/1: FV/1\n";
  // Left for the next opening: its line's stock out or not, as its flag
  // says, FZ/1 let go already or not.
  const std::string LEFT_UNTAKEN = "naglowki: [FV 1]\npozycje: [T1 1.0000 N]\ntowary: [T1 10.0000]\nFZ/1: FV/1\n";
  const std::string LEFT_TAKEN = "naglowki: [FV 1]\npozycje: [T1 1.0000 T]\ntowary: [T1 9.0000]\nFZ/1: FV/1\n";
  const std::string LEFT_FREED = "naglowki: [FV 1]\npozycje: [T1 1.0000 T]\ntowary: [T1 9.0000]\nFZ/1: wolna\n";
};

// What a run whose goods table is refused from one of its writes on leaves.
enum class Left {
  TAKEN_BACK,   // at once, told so: its line's stock back, FZ/1 free
  TO_OPENING,   // marked, told that the next opening takes it back
  STANDS        // whole, untold
};

// The disk full for the goods table from each of its writes on, and for
// none past the last: the run's end is refused, told, and the invoice
// taken back at once (T1 at 10, FZ/1 free), or, when its take-back meets
// the goods refused too, left marked, its line's flag saying whether it
// holds its stock, and told so; the next opening then takes it back, told,
// giving back exactly the stock that went. Refused only at the goods'
// mark off, the invoice stands whole. The boxes, each passed with Esc: the
// disk's (none for the journal's own write), the stock's failure and its
// "go on?" (no) when the change was not written, the stock report's pause,
// those of the take-back's own stock failure and of its journal, the
// invoice's.
TEST_F(FinalInvoiceStockRoadTest, AnEndWhoseGoodsAreRefusedFromEachWriteOnGivesBackExactlyWhatWent) {
  Start();
  if (HasFatalFailure()) return;
  const struct {
    long from;   // the goods table's first write refused
    int boxes;
    bool diskBox;
    Left left;
    const std::string& figures;
    bool journalBox = false;   // the take-back's settling refused by the journal's disk
  } cases[] = {{1, 4, false, Left::TAKEN_BACK, NONE},
               {2, 7, true, Left::TO_OPENING, LEFT_UNTAKEN, true},
               {3, 4, true, Left::TO_OPENING, LEFT_TAKEN, true},
               {4, 4, true, Left::TO_OPENING, LEFT_TAKEN, true},
               {5, 7, true, Left::TO_OPENING, LEFT_FREED},
               {6, 1, false, Left::STANDS, WHOLE},
               {7, 1, false, Left::STANDS, WHOLE}};
  ASSERT_EQ(std::size(cases), GOODS_WRITES.size() + 1);
  for (const auto& c : cases) {
    SCOPED_TRACE("the goods table full from its write " + std::to_string(c.from));
    PutFirmBack();
    environment = "ZELSAL_FAIL_WRITES='ENOSPC:/firma1/Z5TOWA25.:" + std::to_string(c.from - 1) + "'";
    std::string keys = std::string(LOGO) + INTO_SALES + DODAJ_ADVANCES + END_OF_GATHERING;
    for (int box = 0; box < c.boxes; box++) keys += "{VIEW}{ESC}";
    const std::vector<std::string> views = RunViewing(keys + "{VIEW}{ESC}{ESC}{ESC}");
    environment.clear();
    ASSERT_EQ(views.size(), static_cast<size_t>(c.boxes + 1));
    std::string shown;
    for (const std::string& view : views) shown += view;
    EXPECT_FALSE(Shows(views.back(), "Naciśnij dowolny klawisz...")) << views.back();
    EXPECT_EQ(Shows(shown, "Brak miejsca na dysku."), c.diskBox) << shown;
    // A take-back that cannot settle the journal says why.
    EXPECT_EQ(Shows(shown, "Nie rozliczono zmian stanu towarów !"), c.journalBox) << shown;
    EXPECT_EQ(Shows(shown, "Faktura FV/1 nie została zapisana."), c.left != Left::STANDS) << shown;
    EXPECT_EQ(Shows(shown, "Dodane do niej dokumenty są znowu wolne."), c.left == Left::TAKEN_BACK) << shown;
    EXPECT_EQ(Shows(shown, "Faktura zostanie usunięta przy następnym otwarciu rejestru."),
              c.left == Left::TO_OPENING)
        << shown;
    EXPECT_EQ(Figures(), c.figures);

    std::string opened;
    const std::vector<std::string> next =
        RunViewing(std::string(LOGO) + INTO_SALES + "{VIEW}{HOME}{VIEW}{HOME}{VIEW}{ESC}{ESC}{ESC}",
                   [&](int stop) {
                     if (stop == 2) opened = Figures();
                   });
    ASSERT_EQ(next.size(), 3u);
    const bool told = c.left == Left::TO_OPENING;
    for (const char* text : {"Dokument FV/1 nie został zapisany:",
                             "na stanowisku, na którym go wprowadzano, nie udało się go wycofać.",
                             "Jego nagłówek i pozycje zostały usunięte."})
      EXPECT_EQ(Shows(next[0] + next[1], text), told) << text << "\n" << next[0] << next[1];
    EXPECT_FALSE(Shows(next[2], "Naciśnij dowolny klawisz...")) << next[2];
    EXPECT_EQ(opened, c.left == Left::STANDS ? WHOLE : NONE);
  }
}

// PF/1 of one service at 100.00 net and PF/2 of two: PF/1 makes the
// collective invoice; PF/2's link meets a full disk once. The operator sees
// the disk's box and no "Dodano fakturę nr" for PF/2, whose step is taken
// back whole: PF/2 is still offered, and gathered again into the line of the
// same service the invoice holds 300.00 / 369.00.
TEST_F(FinalInvoiceRoadTest, AStepWhoseLinkIsRefusedIsTakenBackAndGatheredAgain) {
  date = "20261210";
  MakeFirmWithSales();
  OpenFirmHeaders();
  if (HasFatalFailure()) return;
  ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_AUX_SECOND), 0);
  ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_AUX_SECOND), 0);
  for (int rec : {1, 2}) {
    const std::string quantity = std::to_string(rec), net = std::to_string(100 * rec), vat = std::to_string(23 * rec),
                      gross = std::to_string(123 * rec);
    AppendSalesDocument(Z5SPRZ_2, Z5SPRE_2, rec, 6, "PF", "20261201",
                        {{"RE4", "T"}, {"NIP", "5210000000"}, {"NET", net}, {"VAT", vat}, {"BRU", gross}},
                        {{{"NA1", "Usługa"}, {"ILO", quantity}, {"CNB", "100"}, {"CNR", "100"}, {"CBB", "123"},
                          {"CBR", "123"}, {"VAT", "1"}, {"VAS", "23"}, {"WNE", net}, {"WAV", vat}, {"WAB", gross}}});
  }
  d4close_all(&env->engine);
  // PF/1's link passes; PF/2's is refused once.
  environment = "ZELSAL_FAIL_WRITES='ENOSPC:/firma1/Z5SPOM26.DBF:1:1'";
  // PF/1 as in the road above; PF/2 picked, "Znaleziono podobną pozycję" T,
  // the disk's box; PF/2 picked again, T, "Dodano fakturę nr"; Esc ends.
  std::vector<std::string> views =
      RunViewing(std::string(LOGO) + INTO_SALES + "o{DOWN}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}T{VIEW}" +
                 "{ENTER}{VIEW}{ENTER}T{VIEW}{ENTER}{ESC}{ESC}{ESC}{ESC}");
  environment.clear();
  ASSERT_EQ(views.size(), 3u);
  for (const char* text : {"Z5SPOM26.DBF", "Brak miejsca na dysku."})
    EXPECT_NE(views[0].find(text), std::string::npos) << text << "\n" << views[0];
  EXPECT_EQ(views[0].find("Dodano fakturę nr: PF  /    2"), std::string::npos) << views[0];
  EXPECT_NE(views[1].find("╠01-12/26│PF  │    2│"), std::string::npos) << views[1];
  EXPECT_NE(views[2].find("Dodano fakturę nr: PF  /    2"), std::string::npos) << views[2];

  OpenFirmRegister();
  if (HasFatalFailure()) return;
  ASSERT_EQ(d4reccount(Z5SPRZ.table), 1);
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  for (auto [name, value] : {std::pair{"NET", "300.00"}, {"VAT", "69.00"}, {"BRU", "369.00"}})
    EXPECT_EQ(TrimmedField(Z5SPRZ.table, name), value) << name;
  EXPECT_EQ(Live(Z5SPRE.table, "ILO"), std::vector<std::string>({"3.0000"}));
  EXPECT_EQ(Live(Z5SPRE.table, "WAB"), std::vector<std::string>({"369.00"}));
  ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_AUX_SECOND), 0);
  EXPECT_EQ(Live(Z5SPRZ_2.table, "REK"), std::vector<std::string>({"1", "1"}));
  d4close_all(&env->engine);
}
#endif  // ZELSAL_TEST_FAULTS

}  // namespace
