// The sales roads that move stock, each cut off at every write of its step
// that moves KAWA250's stock on the real program (A), while B, another real
// program in the register since before, then sells KAWA250 by the same
// quantity or by another; then A opens the register again (the finisher)
// and, where its road keeps no entry mark, deletes its document (which
// gives back what its lines hold). The stock then equals the 10 less what
// B's invoice holds and what A's standing documents hold, and A was told
// where its document was taken back (tests/sales/stock_roads.h). The
// warehouse receipt's line and the retail receipt's position go the same
// way, each deleted in its own register next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/option_sets.h"
#include "env/code_pages.h"
#include "masterdata/warehouse_documents.h"
#include "platform/files.h"
#include "sales/payments.h"
#include "tests/app/stock_journal_entries.h"
#include "tests/sales/stock_roads.h"
#include "tests/sales/stock_seed.h"

namespace {

using stock_roads::OUT;

// START > " Detal " > " Paragon ", the warning of the fiscal printer that
// is not there passed.
constexpr const char* INTO_RETAIL = "s{ENTER}dp{ENTER}";
// START > " Magazyn " > " Przyjęcie ".
constexpr const char* INTO_RECEIPTS = "s{ENTER}mp";

// `n` Enters, each passing a field.
std::string Enters(int n) {
  std::string keys;
  for (int i = 0; i < n; i++) keys += "{ENTER}";
  return keys;
}

// From the receipts' list: a new receipt from the sub-warehouse, its line
// KAWA250 x 3 at 20 typed, to its save; and after the save (the stock
// report's pause), the receipt saved and the next one's form left.
const std::string NEW_WAREHOUSE_LINE =
    "{INS}150325{ENTER}PODMAG{ENTER}{F4}KAWA250{ENTER}3{ENTER}{ENTER}{ENTER}20{ENTER}";
constexpr const char* WAREHOUSE_LINE_SAVED = "{F2}t{ENTER}{ESC}{ESC}{ESC}{F2}t{ESC}";
// From the retail list: a new receipt, 1. ZWYKŁY, its position KAWA250 x 3
// typed, to its save.
const std::string NEW_POSITION = "d{ENTER}3{ENTER}KAWA250" + Enters(7) + "{F2}";

enum class Seed {
  ADVANCE,     // FZ/1 of KAWA250 x 3 in the auxiliary register, 10 in stock
  GOODS,       // KAWA250 alone, 10 in stock
  FV1,         // FV/1 of KAWA250 x 3 holding its stock, 7 left
  FV1_SETTLED, // FV1, its settlement entry of 73.80 written as its save writes it
  WAREHOUSE,   // KAWA250 at 10, a sub-warehouse to receive from; receipts take stock as entered
  EXCHANGE,    // KAWA250 at 10, taken by imports; FV/1 of KAWA250 x 3 exported by another installation
  RETAIL,      // KAWA250 at 10, taken by receipts' positions as entered; no fiscal printer
  WAREHOUSE_EXCHANGE,  // WAREHOUSE, its receipts' imports taking stock; an issue of KAWA250 x 3 exported to it
  WAREHOUSE_RECEIPT,   // WAREHOUSE, its receipt PZ 1 of KAWA250 x 3 holding its stock: 13
  RECEIPT,             // RETAIL, its receipt PA/1 of KAWA250 x 3 holding its stock: 7
  ORPHAN_LINE,         // WAREHOUSE_RECEIPT, PZ 1's header then deleted: its line stands without it
  CORRECTION           // FV1_SETTLED, its correction FK/1 of 3 to 2 holding its return of 1: 8
};

// A's documents standing at the end, each as its number with its lines'
// quantities and STA, and what they hold.
struct Left {
  const char* documents;
  double held;
};
constexpr Left NOTHING = {"", 0};
constexpr Left FV1_WHOLE = {"[FV/1: 3.0000 T]", 3};

struct Road {
  const char* name;
  Seed seed;
  // From START: to the key that runs the step, {WATCH} before it; and the
  // keys after it, out of the register.
  std::string step, rest;
  // The register A opens next, from START, and A's own next step there
  // when its road keeps no mark.
  const char* next = INTO_SALES;
  std::string then = "";
  // What the opening tells of A's document cut from the step's write
  // `marked` on (from 1), when its road marks it (none: nothing told).
  const char* told = nullptr;
  size_t marked = 1;
  // What A's documents are left at, cut before that write and from it on.
  Left beforeMark = NOTHING, fromMark = NOTHING;
  // The files of the step's writes, the first of the goods' to the last of
  // their journal's.
  std::vector<const char*> writes = {};
  // A line's change, cut off between what its line held given back and
  // what it now holds taken out: what the opening tells of the line left
  // holding less than it says, A's documents so left, and A's documents as
  // the opening leaves them, by the write (from 1) the step was cut at.
  const char* lessTold = nullptr;
  const char* holdingLess = nullptr;
  std::vector<const char*> openedAt = {};
  // A line's deletion: the keys that try it again from where its step
  // leaves the operator, once the step's boxes are passed.
  const char* again = nullptr;
  // A stored document's lines changed in their window: the beginning of its
  // headers' files' names, whose writes after the journal's end the step
  // (the totals that end the change), and the step's write (from 1) from
  // which the header bears no mark of it. Whatever the cut, the opening
  // leaves the header's totals those of its lines.
  const char* headers = nullptr;
  size_t unmarked = 0;
  // A stored document's lines changed in their window: the writes of its
  // header's totals and settlement past the journal's last (the last of
  // `writes`), and after the next opening its header's totals are its
  // lines' and its settlement's amount its gross, whatever the cut.
  size_t totalsWrites = 0;
  // A line added to a stored document: the step's writes from the watch's
  // first (its append before its stock), and the cuts (from 1) after which
  // the opening removes it, its stock never taken, and tells so, naming it
  // by its place in its document as `removed`.
  bool fromWatch = false;
  size_t removedFrom = 0, removedTo = 0;
  const char* removed = nullptr;
};

// FV/1's line of 3 as A's line change from 3 to 5 leaves it: whole, given
// back and never taken (told), or taken.
constexpr const char* FV1_OF_3 = "[FV/1: 3.0000 T]";
constexpr const char* FV1_OF_3_NOTHING = "[FV/1: 3.0000 N]";
constexpr const char* FV1_OF_5 = "[FV/1: 5.0000 T]";
constexpr const char* FV1_OF_4 = "[FV/1: 4.0000 T]";
constexpr const char* LINE_HOLDS_LESS = "Sprawdź pozycję nr 1 pliku Z5SPRE25.DBF:";
// FV/1's line as A's deletion of it leaves it: deleted, or given back and
// standing (told).
constexpr const char* FV1_LINE_DELETED = "[FV/1:]";
constexpr const char* LINE_DELETION_UNFINISHED = "jej usunięcie (towar KAWA250) nie zostało dokończone.";
// FV/1's lines changed in their window, cut off or refused before its
// totals and settlement were written: told by the next opening.
constexpr const char* LINES_CHANGE_UNFINISHED = "Zmiana pozycji dokumentu FV/1 nie została dokończona:";
// What that opening did, and what it never says it did there.
constexpr const char* TOTALS_FROM_LINES = "Jego sumy i rozliczenie obliczono teraz ponownie z jego pozycji.";
constexpr const char* LINES_COMPLETED = "pozycje zostały teraz uzupełnione";
// What the opening or the window's close tells of a line removed whose
// stock never moved (its append cut off before its stock, or its take
// refused), after naming the line by its place and its goods.
constexpr const char* APPENDED_REMOVED = "nie zaktualizowano dla niej stanu ilościowego.";
// A line added to FV/1, PZ 1 or PA/1 (their second), and their first
// line changed, so removed.
constexpr const char* FV1_SECOND_REMOVED = "Z dokumentu FV/1 usunięto pozycję 2 (towar KAWA250):";
constexpr const char* PZ1_SECOND_REMOVED = "Z dokumentu PZ 1 usunięto pozycję 2 (towar KAWA250):";
constexpr const char* PA1_SECOND_REMOVED = "Z dokumentu PA/1 usunięto pozycję 2 (towar KAWA250):";
constexpr const char* FV1_FIRST_REMOVED = "Z dokumentu FV/1 usunięto pozycję 1 (towar KAWA250):";
constexpr const char* PZ1_FIRST_REMOVED = "Z dokumentu PZ 1 usunięto pozycję 1 (towar KAWA250):";
constexpr const char* PA1_FIRST_REMOVED = "Z dokumentu PA/1 usunięto pozycję 1 (towar KAWA250):";
// FV/1 and its correction FK/1's line, returning 1 and changed to return 2:
// whole, given back and never taken (told), or taken.
constexpr const char* FK1_OF_1 = "[FV/1: 3.0000 T][FK/1: -1.0000 T]";
constexpr const char* FK1_OF_1_NOTHING = "[FV/1: 3.0000 T][FK/1: -1.0000 N]";
constexpr const char* FK1_OF_2 = "[FV/1: 3.0000 T][FK/1: -2.0000 T]";
constexpr const char* FK1_CHANGE_UNFINISHED = "Zmiana pozycji dokumentu FK/1 nie została dokończona:";
// The same of the warehouse receipt PZ 1's line (it puts its stock in).
constexpr const char* PZ1_OF_3 = "[PZ 1: 3.0000 T]";
constexpr const char* PZ1_OF_3_NOTHING = "[PZ 1: 3.0000 N]";
constexpr const char* PZ1_OF_5 = "[PZ 1: 5.0000 T]";
constexpr const char* PZ1_OF_4 = "[PZ 1: 4.0000 T]";
constexpr const char* PZ1_LINE_DELETED = "[PZ 1:]";
// What the opening tells of PZ 1's lines' change cut off.
constexpr const char* PZ1_CHANGE_UNFINISHED = "Zmiana pozycji dokumentu PZ 1 nie została dokończona:";
// And of the retail receipt PA/1's position.
constexpr const char* PA1_OF_3 = "[PA/1: 3.0000 T]";
constexpr const char* PA1_OF_3_NOTHING = "[PA/1: 3.0000 N]";
constexpr const char* PA1_OF_5 = "[PA/1: 5.0000 T]";
constexpr const char* PA1_OF_4 = "[PA/1: 4.0000 T]";
constexpr const char* PA1_LINE_DELETED = "[PA/1:]";
constexpr const char* PA1_CHANGE_UNFINISHED = "Zmiana pozycji dokumentu PA/1 nie została dokończona:";
// And of PZ 1's line whose document is gone (deleted, it is shown no more).
constexpr const char* ORPHAN_OF_3 = "[no PZ: 3.0000 T]";
constexpr const char* ORPHAN_OF_3_NOTHING = "[no PZ: 3.0000 N]";

// " Usuń " of the register's current document, answered yes, the stock
// report's pause passed.
const std::string DELETE_DOCUMENT = "mut{HOME}{HOME}";
// From the register on FV/1: " Modyfikuj " > " Koryguj ", its header given a
// reason, its line corrected from 3 to 2 and saved, to the question of its
// side before the correction.
const std::string CORRECTION_OF_FV1 = "mk{F2}" + Enters(16) + "Zwrot towaru{F2}tm" + Enters(8) + "2{ENTER}{F2}t";

// The writes of a line's deletion in its form, of its lines' table `dbf`
// with its side file `mrk`, from the journal's entry of its give-back to
// its free once the line is written deleted (its index `mdx` written
// `keys` times first), after the goods' writes `before` it.
std::vector<const char*> LineDeletionWrites(const char* dbf, const char* mrk, const char* mdx, size_t keys,
                                            std::vector<const char*> before = {}) {
  std::vector<const char*> writes = std::move(before);
  writes.insert(writes.end(), {"Z5TOWA25.STK", dbf, mrk, "Z5TOWA25.DBF", "Z5TOWA25.MRK", dbf, "Z5TOWA25.STK",
                               "Z5TOWA25.DBF", "Z5TOWA25.MRK", mrk});
  writes.insert(writes.end(), keys, mdx);
  writes.insert(writes.end(), {dbf, mrk, "Z5TOWA25.STK"});
  return writes;
}
// A sales line's change in its window, from its give-back's journal entry
// to its take's free.
const std::vector<const char*> CHANGED_LINE_STOCK = {
    "Z5TOWA25.STK", "Z5SPRE25.DBF", "Z5SPRE25.MRK", "Z5TOWA25.DBF", "Z5TOWA25.MRK",
    "Z5SPRE25.DBF", "Z5TOWA25.STK", "Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5TOWA25.STK",
    "Z5SPRE25.DBF", "Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5SPRE25.DBF", "Z5TOWA25.STK"};
// FV/1's writes as its lines' window closes, past the journal's last: the
// lines' work let go, the header's totals under its mark, its settlement
// entry (refreshed; removed once nothing is due), the header's own stamp.
const std::vector<const char*> CHANGED_LINE_TOTALS = {"Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5SPRE25.DBF", "Z5SPRE25.MRK",
                                                      "Z5SPRZ25.DBF", "Z5ROZL.DBF",   "Z5ROZL.MRK",   "Z5ROZL.DBF",
                                                      "Z5ROZL.MRK",   "Z5SPRZ25.DBF"};
const std::vector<const char*> ADDED_LINE_TOTALS = {"Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5SPRE25.MRK",
                                                    "Z5SPRZ25.DBF", "Z5ROZL.DBF",   "Z5ROZL.MRK",
                                                    "Z5ROZL.DBF",   "Z5ROZL.MRK",   "Z5SPRZ25.DBF"};
std::vector<const char*> DeletedLineTotals() {
  std::vector<const char*> writes = {"Z5SPRE25.MRK", "Z5SPRZ25.DBF", "Z5ROZL.MRK"};
  writes.insert(writes.end(), 12, "Z5ROZL.MDX");
  writes.insert(writes.end(), {"Z5ROZL.DBF", "Z5ROZL.MRK", "Z5ROZL.MRK", "Z5ROZL.DBF", "Z5ROZL.MRK", "Z5SPRZ25.DBF"});
  return writes;
}
// `writes`, then `after`.
std::vector<const char*> Followed(std::vector<const char*> writes, const std::vector<const char*>& after) {
  writes.insert(writes.end(), after.begin(), after.end());
  return writes;
}
// The document of a sales line changed as above, as the opening leaves it
// cut at each write of the change and of its window's close: holding what
// it held up to its give-back's goods write, given back up to its take's
// line write, then holding what it was changed to.
std::vector<const char*> ChangedLineOpenedAt(const char* holds, const char* givenBack, const char* taken) {
  std::vector<const char*> opened(3, holds);
  opened.insert(opened.end(), 8, givenBack);
  opened.insert(opened.end(), CHANGED_LINE_STOCK.size() - 11 + CHANGED_LINE_TOTALS.size(), taken);
  return opened;
}

// A line deleted alone, outside a document's lines window: its give-back's
// entry byte is freed once the stock is back, before its line is deleted.
std::vector<const char*> OrphanLineDeletionWrites() {
  std::vector<const char*> writes = LineDeletionWrites("Z5MAPE25.DBF", "Z5MAPE25.MRK", "Z5MAPE25.MDX", 10);
  writes.insert(writes.begin() + 7, "Z5MAPE25.MRK");
  return writes;
}
// The document of a line deleted as above, as the opening leaves it cut at
// each of its `writes`: holding its stock up to its goods' write (the
// first `holding`), given back (told), and from the line's write deleted
// on (the last three, and the `closing` writes of its window after them),
// deleted.
std::vector<const char*> LineDeletionOpenedAt(size_t writes, size_t holding, const char* holds, const char* givenBack,
                                              const char* deleted, size_t closing = 0) {
  std::vector<const char*> opened(holding, holds);
  opened.insert(opened.end(), writes - holding - 3 - closing, givenBack);
  opened.insert(opened.end(), 3 + closing, deleted);
  return opened;
}
const Road ROADS[] = {
    // " Dodaj " > " 1. KOŃCOWA do zaliczkowych ", FZ/1 picked, the number
    // window and "Dodano fakturę nr" passed; the end of the gathering takes
    // the invoice's goods.
    {.name = "FinalInvoice",
     .seed = Seed::ADVANCE,
     .step = std::string(INTO_SALES) + "o" + Enters(6) + "{WATCH}{ESC}",
     .rest = "{ENTER}",
     .told = "Dokument FV/1 nie został zapisany:",
     .writes = {"Z5TOWA25.DBF", "Z5TOWA25.STK", "Z5SPRE25.DBF", "Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5SPRE25.DBF",
                "Z5TOWA25.STK"}},
    // " Usuń " of FV/1: its header marked once its settlement is held, after
    // the goods are held and before the stock goes back.
    {.name = "Deletion",
     .seed = Seed::FV1,
     .step = std::string(INTO_SALES) + "mu{WATCH}t",
     .rest = "{HOME}{HOME}",
     .told = "Dokument FV/1 nie został do końca usunięty:",
     .marked = 3,
     .beforeMark = FV1_WHOLE,
     .writes = {"Z5TOWA25.DBF", "Z5TOWA25.DBF", "Z5TOWA25.STK", "Z5SPRE25.MRK", "Z5SPRE25.DBF", "Z5SPRE25.MRK",
                "Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5SPRE25.DBF", "Z5SPRE25.MRK", "Z5SPRE25.DBF", "Z5SPRE25.MDX",
                "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX",
                "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5TOWA25.STK"}},
    // A new invoice's line KAWA250 x 3 saved in its form, then the invoice.
    {.name = "NewLine",
     .seed = Seed::GOODS,
     .step = std::string(INTO_SALES) + "d{ENTER}{ENTER}{F2}100325{ENTER}100325{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}" +
             "Odbiorca Testowy{F4}KAWA250{ENTER}{ENTER}3" + Enters(6) + "{WATCH}{F2}t",
     .rest = "{ESC}{ESC}{ESC}{F2}t{ESC}",
     .told = "Dokument FV/1 nie został zapisany:",
     .writes = {"Z5TOWA25.STK", "Z5SPRE25.DBF", "Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5SPRE25.DBF", "Z5TOWA25.STK"}},
    // " Modyfikuj " > " Pozycje " of FV/1, its line changed to 5.
    {.name = "ChangedLine",
     .seed = Seed::FV1_SETTLED,
     .step = std::string(INTO_SALES) + "mp{ALT+M}{ENTER}{ENTER}5{WATCH}{F2}t",
     .rest = "",
     .then = DELETE_DOCUMENT,
     .told = LINES_CHANGE_UNFINISHED,
     .writes = Followed(CHANGED_LINE_STOCK, CHANGED_LINE_TOTALS),
     .lessTold = LINE_HOLDS_LESS,
     .holdingLess = FV1_OF_3_NOTHING,
     .openedAt = ChangedLineOpenedAt(FV1_OF_3, FV1_OF_3_NOTHING, FV1_OF_5),
     .totalsWrites = CHANGED_LINE_TOTALS.size()},
    // " Modyfikuj " > " Pozycje " of FV/1, its line deleted: its give-back's
    // entry stays until the line is written deleted (its index's writes
    // first), and a line left standing given back is told.
    {.name = "DeletedLine",
     .seed = Seed::FV1_SETTLED,
     .step = std::string(INTO_SALES) + "mpu{WATCH}t",
     .rest = "",
     .then = DELETE_DOCUMENT,
     .told = LINES_CHANGE_UNFINISHED,
     .writes = Followed(
         LineDeletionWrites("Z5SPRE25.DBF", "Z5SPRE25.MRK", "Z5SPRE25.MDX", 12, {"Z5TOWA25.DBF", "Z5TOWA25.DBF"}),
         DeletedLineTotals()),
     .lessTold = LINE_DELETION_UNFINISHED,
     .holdingLess = FV1_OF_3_NOTHING,
     .openedAt = LineDeletionOpenedAt(27 + DeletedLineTotals().size(), 5, FV1_OF_3, FV1_OF_3_NOTHING, FV1_LINE_DELETED,
                                     DeletedLineTotals().size()),
     .again = "ut",
     .totalsWrites = DeletedLineTotals().size()},
    // Ctrl+C of FV/1, its number and date offered: FV/2 takes its goods;
    // the stock report's pause, then FV/2's header saved.
    {.name = "Copy",
     .seed = Seed::FV1,
     .step = std::string(INTO_SALES) + "{CTRL+C}{WATCH}{F2}",
     .rest = "{F2}t",
     .told = "Dokument FV/2 nie został zapisany:",
     .beforeMark = FV1_WHOLE,
     .fromMark = FV1_WHOLE,
     .writes = {"Z5TOWA25.DBF", "Z5TOWA25.STK", "Z5SPRE25.MRK", "Z5SPRE25.DBF", "Z5TOWA25.DBF", "Z5TOWA25.MRK",
                "Z5SPRE25.DBF", "Z5TOWA25.STK"}},
    // " Modyfikuj " > " Koryguj " of FV/1, its header given a reason, its
    // line corrected from 3 to 2 and saved, and the question of its side
    // before the correction answered yes: the correction returns one.
    {.name = "Correction",
     .seed = Seed::FV1,
     .step = std::string(INTO_SALES) + CORRECTION_OF_FV1 + "{WATCH}t",
     .rest = "",
     .told = "Dokument FK/1 nie został zapisany:",
     .beforeMark = FV1_WHOLE,
     .fromMark = FV1_WHOLE,
     .writes = {"Z5TOWA25.STK", "Z5SPRE25.DBF", "Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5SPRE25.DBF", "Z5TOWA25.STK"}},
    // " Menu " > " Import " of FV/1, the year and the directory offered, T;
    // the imported document's deletion next.
    {.name = "SalesImport",
     .seed = Seed::EXCHANGE,
     .step = std::string(INTO_SALES) + "ei{ENTER}{ENTER}{WATCH}t",
     .rest = "{HOME}{HOME}",
     .then = DELETE_DOCUMENT,
     .writes = {"Z5TOWA25.DBF", "Z5TOWA25.STK", "Z5SPRE25.DBF", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX",
                "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX",
                "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5SPRE25.DBF", "Z5TOWA25.STK"}},
    // " Magazyn " > " Przyjęcie ", a new receipt from the sub-warehouse, its
    // line KAWA250 x 3 saved (the stock report's pause), then the receipt;
    // its deletion next.
    {.name = "WarehouseLine",
     .seed = Seed::WAREHOUSE,
     .step = std::string(INTO_RECEIPTS) + NEW_WAREHOUSE_LINE + "{WATCH}" + WAREHOUSE_LINE_SAVED,
     .rest = "",
     .next = INTO_RECEIPTS,
     .then = "ut{HOME}{HOME}",
     .writes = {"Z5TOWA25.STK", "Z5MAPE25.DBF", "Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5MAPE25.DBF", "Z5TOWA25.STK"}},
    // " Dopisz " of a receipt, 1. ZWYKŁY, its position KAWA250 x 3 saved
    // (the stock report's pause), the positions left and the receipt saved
    // (the next receipt's menu left); its deletion next: " Modyfikuj " >
    // " Usuń " > " Paragon ", answered yes.
    {.name = "ReceiptPosition",
     .seed = Seed::RETAIL,
     .step = std::string(INTO_RETAIL) + NEW_POSITION + "{WATCH}T",
     .rest = "{ENTER}{ESC}{ESC}{ESC}{F2}{ESC}",
     .next = INTO_RETAIL,
     .then = "mupt{HOME}{HOME}",
     .writes = {"Z5TOWA25.STK", "Z5PARE25.DBF", "Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5PARE25.DBF", "Z5TOWA25.STK",
                "Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5PARE25.DBF", "Z5PARE25.MRK", "Z5PARA25.DBF", "Z5PARE25.MRK",
                "Z5TOWA25.STK", "Z5PARE25.DBF", "Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5PARE25.DBF", "Z5TOWA25.STK"}},
    // " Import " in the receipts' register from C:\WYMIANA\, started: the
    // central warehouse's issue becomes a receipt taking its stock; its
    // deletion next.
    {.name = "WarehouseImport",
     .seed = Seed::WAREHOUSE_EXCHANGE,
     .step = std::string(INTO_RECEIPTS) + "pC:\\WYMIANA\\{ENTER}{WATCH}t",
     .rest = "{ENTER}",
     .next = INTO_RECEIPTS,
     .then = "ut{HOME}{HOME}",
     .writes = {"Z5TOWA25.DBF", "Z5TOWA25.STK", "Z5MAPE25.DBF", "Z5MAPE25.MDX", "Z5MAPE25.MDX", "Z5MAPE25.MDX",
                "Z5MAPE25.MDX", "Z5MAPE25.MDX", "Z5MAPE25.MDX", "Z5MAPE25.MDX", "Z5MAPE25.MDX", "Z5MAPE25.MDX",
                "Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5MAPE25.DBF", "Z5TOWA25.STK"}},
    // " Modyfikuj " > " Pozycje " of the receipt PZ 1, its line changed to 5
    // (the stock report's pause); its deletion next.
    {.name = "ChangedWarehouseLine",
     .seed = Seed::WAREHOUSE_RECEIPT,
     .step = std::string(INTO_RECEIPTS) + "mp{ALT+M}{ENTER}5{WATCH}{F2}t",
     .rest = "{ENTER}",
     .next = INTO_RECEIPTS,
     .then = "ut{HOME}{HOME}",
     .told = PZ1_CHANGE_UNFINISHED,
     .marked = 2,
     .writes = {"Z5MAPR25.MRK", "Z5MAPR25.DBF", "Z5MAPE25.MRK", "Z5TOWA25.STK", "Z5MAPE25.DBF", "Z5MAPE25.MRK",
                "Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5MAPE25.DBF", "Z5TOWA25.STK", "Z5TOWA25.DBF", "Z5TOWA25.MRK",
                "Z5TOWA25.STK", "Z5MAPE25.DBF", "Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5MAPE25.DBF", "Z5TOWA25.STK",
                "Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5MAPE25.DBF", "Z5MAPE25.MRK", "Z5MAPR25.DBF", "Z5MAPR25.MRK"},
     .lessTold = "Sprawdź pozycję nr 1 pliku Z5MAPE25.DBF:",
     .holdingLess = PZ1_OF_3_NOTHING,
     .openedAt = {PZ1_OF_3,         PZ1_OF_3,         PZ1_OF_3,         PZ1_OF_3,         PZ1_OF_3,
                  PZ1_OF_3,         PZ1_OF_3_NOTHING, PZ1_OF_3_NOTHING, PZ1_OF_3_NOTHING, PZ1_OF_3_NOTHING,
                  PZ1_OF_3_NOTHING, PZ1_OF_3_NOTHING, PZ1_OF_3_NOTHING, PZ1_OF_3_NOTHING, PZ1_OF_5,
                  PZ1_OF_5,         PZ1_OF_5,         PZ1_OF_5,         PZ1_OF_5,         PZ1_OF_5,
                  PZ1_OF_5,         PZ1_OF_5,         PZ1_OF_5,         PZ1_OF_5},
     .headers = "Z5MAPR25.",
     .unmarked = 23},
    // " Modyfikuj " > " Pozycje " of the receipt PA/1, its position changed
    // to 5 (the stock report's pause); its deletion next.
    {.name = "ChangedPosition",
     .seed = Seed::RECEIPT,
     .step = std::string(INTO_RETAIL) + "mpm5{WATCH}{F2}T",
     .rest = "{ENTER}",
     .next = INTO_RETAIL,
     .then = "mupt{HOME}{HOME}",
     .told = PA1_CHANGE_UNFINISHED,
     .marked = 2,
     .writes = {"Z5PARA25.MRK", "Z5PARA25.DBF", "Z5PARE25.MRK", "Z5TOWA25.STK", "Z5PARE25.DBF", "Z5PARE25.MRK",
                "Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5PARE25.DBF", "Z5TOWA25.STK", "Z5TOWA25.DBF", "Z5TOWA25.MRK",
                "Z5TOWA25.STK", "Z5PARE25.DBF", "Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5PARE25.DBF", "Z5TOWA25.STK",
                "Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5PARE25.DBF", "Z5PARE25.MRK", "Z5PARA25.DBF", "Z5PARA25.MRK"},
     .lessTold = "Sprawdź pozycję nr 1 pliku Z5PARE25.DBF:",
     .holdingLess = PA1_OF_3_NOTHING,
     .openedAt = {PA1_OF_3,         PA1_OF_3,         PA1_OF_3,         PA1_OF_3,         PA1_OF_3,
                  PA1_OF_3,         PA1_OF_3_NOTHING, PA1_OF_3_NOTHING, PA1_OF_3_NOTHING, PA1_OF_3_NOTHING,
                  PA1_OF_3_NOTHING, PA1_OF_3_NOTHING, PA1_OF_3_NOTHING, PA1_OF_3_NOTHING, PA1_OF_5,
                  PA1_OF_5,         PA1_OF_5,         PA1_OF_5,         PA1_OF_5,         PA1_OF_5,
                  PA1_OF_5,         PA1_OF_5,         PA1_OF_5,         PA1_OF_5},
     .headers = "Z5PARA25.",
     .unmarked = 23},
    // " Modyfikuj " > " Pozycje " of the receipt PZ 1, its line deleted
    // (the stock report's pause); its deletion next.
    {.name = "DeletedWarehouseLine",
     .seed = Seed::WAREHOUSE_RECEIPT,
     .step = std::string(INTO_RECEIPTS) + "mp{ALT+U}{WATCH}t",
     .rest = "{ENTER}",
     .next = INTO_RECEIPTS,
     .then = "ut{HOME}{HOME}",
     .told = PZ1_CHANGE_UNFINISHED,
     .marked = 2,
     .writes = Followed(LineDeletionWrites("Z5MAPE25.DBF", "Z5MAPE25.MRK", "Z5MAPE25.MDX", 10,
                                         {"Z5MAPR25.MRK", "Z5MAPR25.DBF", "Z5MAPE25.MRK"}),
                      {"Z5MAPE25.MRK", "Z5MAPR25.DBF", "Z5MAPR25.MRK"}),
     .lessTold = LINE_DELETION_UNFINISHED,
     .holdingLess = PZ1_OF_3_NOTHING,
     .openedAt = LineDeletionOpenedAt(29, 6, PZ1_OF_3, PZ1_OF_3_NOTHING, PZ1_LINE_DELETED, 3),
     .again = "{ALT+U}t{ENTER}",
     .headers = "Z5MAPR25.",
     .unmarked = 28},
    // " Modyfikuj " > " Pozycje " of the receipt PA/1, its position deleted
    // (the stock report's pause); its deletion next.
    {.name = "DeletedPosition",
     .seed = Seed::RECEIPT,
     .step = std::string(INTO_RETAIL) + "mpu{WATCH}t",
     .rest = "{ENTER}",
     .next = INTO_RETAIL,
     .then = "mupt{HOME}{HOME}",
     .told = PA1_CHANGE_UNFINISHED,
     .marked = 2,
     .writes = Followed(LineDeletionWrites("Z5PARE25.DBF", "Z5PARE25.MRK", "Z5PARE25.MDX", 10,
                                         {"Z5PARA25.MRK", "Z5PARA25.DBF", "Z5PARE25.MRK"}),
                      {"Z5PARE25.MRK", "Z5PARA25.DBF", "Z5PARA25.MRK"}),
     .lessTold = LINE_DELETION_UNFINISHED,
     .holdingLess = PA1_OF_3_NOTHING,
     .openedAt = LineDeletionOpenedAt(29, 6, PA1_OF_3, PA1_OF_3_NOTHING, PA1_LINE_DELETED, 3),
     .again = "ut{ENTER}",
     .headers = "Z5PARA25.",
     .unmarked = 28},
    // " Ewidencja " of the receipts' register, " Usuń " of the line whose
    // document is gone (the stock report's pause); its deletion again next,
    // where it still stands.
    {.name = "DeletedOrphanLine",
     .seed = Seed::ORPHAN_LINE,
     .step = std::string(INTO_RECEIPTS) + "eu{WATCH}t",
     .rest = "{ENTER}",
     .next = INTO_RECEIPTS,
     .then = "eut{HOME}{HOME}",
     .writes = OrphanLineDeletionWrites(),
     .lessTold = LINE_DELETION_UNFINISHED,
     .holdingLess = ORPHAN_OF_3_NOTHING,
     .openedAt = LineDeletionOpenedAt(24, 3, ORPHAN_OF_3, ORPHAN_OF_3_NOTHING, ""),
     .again = "ut{ENTER}"},
    // " Modyfikuj " > " Pozycje " of the receipt PZ 1, a line of KAWA250 x 3
    // at 20 added (the stock report's pause); its deletion next.
    {.name = "AddedWarehouseLine",
     .seed = Seed::WAREHOUSE_RECEIPT,
     .step = std::string(INTO_RECEIPTS) + "mp{INS}KAWA250{ENTER}3{ENTER}{ENTER}{ENTER}20{ENTER}{WATCH}{F2}t",
     .rest = "{ENTER}",
     .next = INTO_RECEIPTS,
     .then = "ut{HOME}{HOME}",
     .told = PZ1_CHANGE_UNFINISHED,
     .marked = 2,
     .writes = {"Z5MAPR25.MRK", "Z5MAPR25.DBF", "Z5MAPE25.MRK", "Z5MAPE25.DBF", "Z5MAPE25.DBF", "Z5MAPE25.MDX",
                "Z5MAPE25.MDX", "Z5MAPE25.MDX", "Z5MAPE25.MDX", "Z5MAPE25.MDX", "Z5MAPE25.MDX", "Z5MAPE25.MRK",
                "Z5MAPE25.MRK", "Z5TOWA25.STK", "Z5MAPE25.DBF", "Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5MAPE25.DBF",
                "Z5TOWA25.STK", "Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5MAPE25.MRK", "Z5MAPR25.DBF", "Z5MAPR25.MRK"},
     .headers = "Z5MAPR25.",
     .unmarked = 23,
     .removedFrom = 5,
     .removedTo = 15,
     .removed = PZ1_SECOND_REMOVED},
    // " Modyfikuj " > " Pozycje " of the receipt PA/1, a position of KAWA250
    // x 3 added (the stock report's pause); its deletion next.
    {.name = "AddedPosition",
     .seed = Seed::RECEIPT,
     .step = std::string(INTO_RETAIL) + "mpd3{ENTER}KAWA250" + Enters(7) + "{WATCH}{F2}T",
     .rest = "{ENTER}",
     .next = INTO_RETAIL,
     .then = "mupt{HOME}{HOME}",
     .told = PA1_CHANGE_UNFINISHED,
     .marked = 2,
     .writes = {"Z5PARA25.MRK", "Z5PARA25.DBF", "Z5PARE25.MRK", "Z5PARE25.DBF", "Z5PARE25.DBF", "Z5PARE25.MDX",
                "Z5PARE25.MDX", "Z5PARE25.MDX", "Z5PARE25.MDX", "Z5PARE25.MDX", "Z5PARE25.MDX", "Z5PARE25.MRK",
                "Z5PARE25.MRK", "Z5TOWA25.STK", "Z5PARE25.DBF", "Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5PARE25.DBF",
                "Z5TOWA25.STK", "Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5PARE25.DBF", "Z5PARE25.MRK", "Z5PARA25.DBF",
                "Z5PARA25.MRK"},
     .headers = "Z5PARA25.",
     .unmarked = 24,
     .removedFrom = 5,
     .removedTo = 15,
     .removed = PA1_SECOND_REMOVED},
    // " Modyfikuj " > " Pozycje " of FV/1, a line of KAWA250 x 2 added and
    // saved, the next line's form left.
    {.name = "AddedLine",
     .seed = Seed::FV1_SETTLED,
     .step = std::string(INTO_SALES) + "mpdKAWA250{ENTER}{ENTER}2" + Enters(6) + "{WATCH}{F2}t",
     .rest = "",
     .then = DELETE_DOCUMENT,
     .told = LINES_CHANGE_UNFINISHED,
     .marked = 2,
     .writes = Followed({"Z5SPRZ25.MRK", "Z5SPRZ25.DBF", "Z5SPRZ25.MRK", "Z5SPRE25.MRK", "Z5SPRE25.DBF",
                         "Z5SPRE25.DBF", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX",
                         "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MRK", "Z5SPRE25.MRK",
                         "Z5TOWA25.STK", "Z5SPRE25.DBF", "Z5TOWA25.DBF", "Z5TOWA25.MRK", "Z5SPRE25.DBF",
                         "Z5TOWA25.STK"},
                        ADDED_LINE_TOTALS),
     .totalsWrites = ADDED_LINE_TOTALS.size(),
     .fromWatch = true,
     .removedFrom = 6,
     .removedTo = 17,
     .removed = FV1_SECOND_REMOVED},
    // " Modyfikuj " > " Pozycje " of the correction FK/1 (the register's
    // second row), its line's quantity after the correction changed from 2
    // to 1; its deletion next.
    {.name = "ChangedCorrectionLine",
     .seed = Seed::CORRECTION,
     .step = std::string(INTO_SALES) + "{DOWN}mpm" + Enters(8) + "1{ENTER}{WATCH}{F2}t",
     .rest = "",
     .then = "{DOWN}" + DELETE_DOCUMENT,
     .told = FK1_CHANGE_UNFINISHED,
     .beforeMark = FV1_WHOLE,
     .fromMark = FV1_WHOLE,
     .writes = Followed(CHANGED_LINE_STOCK, CHANGED_LINE_TOTALS),
     .lessTold = "Sprawdź pozycję nr 2 pliku Z5SPRE25.DBF:",
     .holdingLess = FK1_OF_1_NOTHING,
     .openedAt = ChangedLineOpenedAt(FK1_OF_1, FK1_OF_1_NOTHING, FK1_OF_2),
     .totalsWrites = CHANGED_LINE_TOTALS.size()},
};

#ifdef ZELSAL_TEST_FAULTS
// The program and its firm on a share that keeps no byte-range locks: the engine serves
// one workstation there, and so does the stock journal. A new invoice's
// line takes its stock and says so; nothing is refused.
TEST_F(StockRoadTest, OnAShareWithoutLocksALineTakesItsStockAsOnOneWorkstation) {
  MakeFirmWithKawa("10");
  if (HasFatalFailure()) return;
  d4close_all(&env->engine);
  environment = "ZELSAL_NO_LOCKS='" + dir + "'";
  RunToEnd(std::string(LOGO) + INTO_SALES +
           "d{ENTER}{ENTER}{F2}100325{ENTER}100325{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}Odbiorca Testowy{F4}KAWA250" +
           "{ENTER}{ENTER}3" + Enters(6) + "{F2}t{ESC}{ESC}{ESC}{F2}t{ESC}" + OUT);
  environment.clear();
  const stock_roads::Standing stands = Stands();
  EXPECT_EQ(stands.stock, 7);
  EXPECT_EQ(stands.aDocuments, "[FV/1: 3.0000 T]");
  EXPECT_EQ(EngineErrors(), "");
}

// A firm's first stock-moving work, its goods' journal refused by the disk
// as the new invoice's work begins: the work is not begun, the box names
// the journal, the cause and what to do, and once it is passed no form
// stays behind it and nothing of the invoice is written.
TEST_F(StockRoadTest, ANewInvoiceWhoseGoodsJournalCannotBeMadeIsNotBegun) {
  MakeFirmWithKawa("10");
  if (HasFatalFailure()) return;
  d4close_all(&env->engine);
  environment = "ZELSAL_FAIL_WRITES='EACCES:" + std::string(FIRM_FOLDER) + stock_roads::JOURNAL + "'";
  const std::vector<std::string> views =
      RunViewing(std::string(LOGO) + INTO_SALES + "d{ENTER}{ENTER}{F2}{VIEW}{ENTER}{VIEW}" + OUT);
  environment.clear();
  ASSERT_EQ(views.size(), 2u);
  const std::string box = Text(views[0]), after = Text(views[1]);
  for (const char* line : {"Nie rozpoczęto pracy nad dokumentem !", "Brak uprawnień do zapisu: Z5TOWA25.STK",
                           "Nadaj prawo zapisu do pliku i powtórz operację."})
    EXPECT_TRUE(Shows(box, line)) << line << "\n" << box;
  for (const char* gone : {"Nie rozpoczęto pracy", "typ FAKTURA", "kod nabywcy.."})
    EXPECT_FALSE(Shows(after, gone)) << gone << "\n" << after;
  const stock_roads::Standing stands = Stands();
  EXPECT_EQ(stands.stock, 10);
  EXPECT_EQ(stands.aDocuments, "");
  OpenFirmRegister();
  if (HasFatalFailure()) return;
  EXPECT_EQ(d4reccount(Z5SPRZ.table), 0);
  EXPECT_EQ(d4reccount(Z5SPRE.table), 0);
  d4close_all(&env->engine);
  EXPECT_EQ(EngineErrors(), "");
}

// The lines' side file refused as a file another user made on the share
// (its mode lets this one read it only): the register's opening tells it,
// naming the file, the cause and what to do, and logs it; the work goes on
// without its marks (an invoice typed takes its stock), and the register
// opened again in the same run tells nothing more.
TEST_F(StockRoadTest, ALinesSideFileThatCannotBeOpenedIsToldOnceAndTheWorkGoesOn) {
  MakeFirmWithKawa("10");
  if (HasFatalFailure()) return;
  d4close_all(&env->engine);
  std::remove((home + "ER.Log").c_str());
  environment = "ZELSAL_FAIL_WRITES='EACCES:" + std::string(FIRM_FOLDER) + "Z5SPRE25.MRK'";
  const std::vector<std::string> views = RunViewing(std::string(LOGO) + INTO_SALES + "{VIEW}{HOME}{VIEW}" +
                                                    stock_roads::SaleOf("3") + OUT + INTO_SALES + "{VIEW}" + OUT);
  environment.clear();
  ASSERT_EQ(views.size(), 3u);
  const std::string box = Text(views[0]);
  for (const char* line : {"Nie otwarto pliku znaczników zmian bazy:", "Brak uprawnień do zapisu: Z5SPRE25.MRK",
                           "Nadaj prawo zapisu do pliku i powtórz operację."})
    EXPECT_TRUE(Shows(box, line)) << line << "\n" << box;
  for (size_t v : {1, 2}) EXPECT_FALSE(Shows(Text(views[v]), "Nie otwarto pliku")) << Text(views[v]);
  const std::string log = ReadFile(home + "ER.Log");
  EXPECT_NE(log.find("LGM(1089)"), std::string::npos) << log;
  EXPECT_EQ(log.find("LGM(1089)"), log.rfind("LGM(1089)")) << log;
  const stock_roads::Standing stands = Stands();
  EXPECT_EQ(stands.heldByB, 3);
  EXPECT_EQ(stands.stock, 7);
  EXPECT_EQ(EngineErrors(), "");
}
#endif  // ZELSAL_TEST_FAULTS

// A case: the road, and the write of its step (from 1) it is cut at; a
// case of a few seconds each, the kill or the refusals followed by B's two
// sales and A's next openings. `refusals`: how many writes a full disk
// refuses from that write on, where a case of it says so.
struct Cut {
  size_t road, write;
  long refusals = 1;
};
std::vector<Cut> EveryStockWrite() {
  std::vector<Cut> all;
  for (size_t r = 0; r < std::size(ROADS); r++)
    for (size_t k = 1; k <= ROADS[r].writes.size(); k++) all.push_back({r, k});
  return all;
}
std::string CutName(const ::testing::TestParamInfo<Cut>& info) {
  const std::string name = std::string(ROADS[info.param.road].name) + "Write" + std::to_string(info.param.write);
  return info.param.refusals == 1 ? name : name + "Refusing" + std::to_string(info.param.refusals);
}

// B's two sales: the quantity A's step moves, and another.
const char* const B_QUANTITIES[] = {"3", "2"};

// A road of ROADS, its firm made and its step's writes pinned.
class StockRoadStepTest : public StockRoadTest {
 protected:
  virtual size_t RoadIndex() const = 0;
  const Road& road() const { return ROADS[RoadIndex()]; }
  // A's road from START to its end.
  std::string Keys() const { return std::string(LOGO) + road().step + road().rest + OUT; }
  // A's step from START, not watched.
  std::string UnwatchedStep() const {
    std::string keys = std::string(LOGO) + road().step;
    keys.erase(keys.find(WATCH_SIGN), std::string(WATCH_SIGN).size());
    return keys;
  }

  // The road's firm kept aside, and the step's writes, pinned; their
  // places among the watched writes into `places`.
  std::vector<Write> Start(std::vector<long>* places) {
    switch (road().seed) {
      case Seed::ADVANCE: MakeFirmWithAdvance(); break;
      case Seed::GOODS:
        MakeFirmWithKawa("10");
        d4close_all(&env->engine);
        break;
      case Seed::FV1: MakeFirmWithFV1(); break;
      case Seed::FV1_SETTLED:
      case Seed::CORRECTION:
        MakeFirmWithSettledFV1();
        if (HasFatalFailure()) return {};
        if (road().seed == Seed::CORRECTION) RunToEnd(std::string(LOGO) + INTO_SALES + CORRECTION_OF_FV1 + "t" + OUT);
        break;
      case Seed::WAREHOUSE: MakeFirmWithWarehouse(); break;
      case Seed::EXCHANGE: MakeFirmWithExchange(); break;
      case Seed::RETAIL: MakeFirmWithRetail(); break;
      case Seed::WAREHOUSE_EXCHANGE: MakeFirmWithWarehouseExchange(); break;
      case Seed::WAREHOUSE_RECEIPT:
      case Seed::ORPHAN_LINE:
        MakeFirmWithWarehouse();
        if (HasFatalFailure()) return {};
        RunToEnd(std::string(LOGO) + INTO_RECEIPTS + NEW_WAREHOUSE_LINE + WAREHOUSE_LINE_SAVED + OUT);
        if (road().seed == Seed::ORPHAN_LINE) DeleteFirstReceipt();
        break;
      case Seed::RECEIPT:
        MakeFirmWithRetail();
        if (HasFatalFailure()) return {};
        // The position saved (the stock report's pause), the positions left,
        // the receipt saved and the next one's form left.
        RunToEnd(std::string(LOGO) + INTO_RETAIL + NEW_POSITION + "T{ENTER}{ESC}{ESC}{ESC}{F2}T{ESC}" + OUT);
        break;
    }
    if (HasFatalFailure()) return {};
    KeepFirm();
    const std::vector<Write> watched = WatchedWrites(Keys());
    const std::vector<Write> step =
        StockStep(watched, places, road().headers, road().totalsWrites, road().fromWatch);
    std::string all;
    for (const Write& w : watched) all += w.file + " ";
    std::string files;
    for (const Write& w : step) files += w.file + " ";
    std::string pinned;
    for (const char* file : road().writes) pinned += std::string(file) + " ";
    EXPECT_EQ(files, pinned);
    EXPECT_FALSE(step.empty()) << "the road's writes: " << all << "\n" << ReadFile(home + "ER.Log");
    return step;
  }
  // The write of a changed document's totals into its header (from 1): the
  // first of its header's past its journal's last (a receipt's: the one
  // that takes its mark off); 0 when there is none.
  size_t HeaderTotalsWrite() const {
    if (road().headers) return road().unmarked;
    const std::vector<const char*>& writes = road().writes;
    for (size_t k = writes.size() - road().totalsWrites; road().totalsWrites > 0 && k < writes.size(); k++)
      if (std::string(writes[k]) == "Z5SPRZ25.DBF") return k + 1;
    return 0;
  }
  // The step's first write of the goods after its journal's entry (from
  // 1); 0 when there is none.
  static size_t FirstGoodsWrite(const std::vector<Write>& step) {
    for (size_t k = 0; k < step.size(); k++)
      if (step[k].file == stock_roads::JOURNAL)
        for (size_t g = k + 1; g < step.size(); g++)
          if (step[g].file == std::string(stock_roads::GOODS_FILES) + "DBF") return g + 1;
    return 0;
  }
  // The step's last goods write before its journal's last write (from 1):
  // a line's take, after any give-back, its free following it.
  static size_t LastGoodsWrite(const std::vector<Write>& step) {
    const std::string goodsTable = std::string(stock_roads::GOODS_FILES) + "DBF";
    size_t journal = 0, goods = 0;
    for (size_t k = 0; k < step.size(); k++)
      if (step[k].file == stock_roads::JOURNAL) journal = k;
    for (size_t k = 0; k < journal; k++)
      if (step[k].file == goodsTable) goods = k + 1;
    return goods;
  }
  // The line's write after the goods' write `goods` (from 1): the first
  // past it not of the goods' files; 0 when there is none.
  static size_t LineWriteAfter(const std::vector<Write>& step, size_t goods) {
    for (size_t k = goods; goods > 0 && k < step.size(); k++)
      if (step[k].file.rfind(stock_roads::GOODS_FILES, 0) != 0) return k + 1;
    return 0;
  }
  // A's step started and its firm put back as before it: the place among
  // the watched writes of the step's write `write` (from 1; 0: its first
  // goods write), where A is to be cut off; 0 (the failure recorded) when
  // the step has none.
  long StartToWrite(size_t write = 0) {
    std::vector<long> places;
    const std::vector<Write> step = Start(&places);
    if (HasFatalFailure() || step.empty()) return 0;
    const size_t goods = write > 0 ? write : FirstGoodsWrite(step);
    if (goods == 0 || goods > step.size()) {
      ADD_FAILURE() << "the step has no such write after its journal";
      return 0;
    }
    PutFirmBack();
    return places[goods - 1];
  }
  // The warehouse receipt PZ 1 deleted by a hand that leaves its lines.
  void DeleteFirstReceipt() {
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5MAPR(OPEN_DBF_MUST_EXIST), 0);
    ASSERT_EQ(go_and_lock(Z5MAPR.table, 1), 0);
    d4delete(Z5MAPR.table);
    ASSERT_EQ(d4write(Z5MAPR.table, 1), 0);
    d4close_all(&env->engine);
  }
  // FZ/1 of 01-03-2025, the advance invoice of the auxiliary register: one
  // line of KAWA250 x 3, unpaid; final invoices take their own lines' goods.
  void MakeFirmWithAdvance() {
    MakeFirmWithKawa("10");
    if (HasFatalFailure()) return;
    ASSERT_EQ(LoadEwidencjeOptions(), 0);
    salesOptions.stockRulesForAuxiliary = 'N';
    ASSERT_EQ(SaveEwidencjeOptions(), 0);
    ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_AUX_SECOND), 0);
    ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_AUX_SECOND), 0);
    AppendSalesDocument(Z5SPRZ_2, Z5SPRE_2, 1, 11, "FZ", "20250301",
                        {{"RE4", "T"}, {"NIP", "5210000000"}, {"NET", "60"}, {"VAT", "13.80"}, {"BRU", "73.80"},
                         {"ZAP", "N"}, {"PLA", "PRZELEW"}},
                        {{{"KOT", stock_roads::GOODS}, {"NA1", "Kawa 250 g"}, {"ILO", "3"}, {"CNB", "20"},
                          {"CNR", "20"}, {"CBB", "24.60"}, {"CBR", "24.60"}, {"VAT", "1"}, {"VAS", "23"},
                          {"WNE", "60"}, {"WAV", "13.80"}, {"WAB", "73.80"}, {"ZRP", "1"}, {"STA", "T"}}});
    d4close_all(&env->engine);
  }

  // FV/1 exported through the program of another installation (its own
  // program directory and firm), by VAT date from the period offered, and
  // put where this installation's import reads it; this installation's
  // firm with KAWA250 at 10, taken out of stock by imported lines.
  void MakeFirmWithExchange() {
    const std::string drive = dir + "c/";
    std::filesystem::create_directories(drive + "Zelm_eksport");
    std::filesystem::create_directories(drive + "Zelm_import");
    setenv("ZELSAL_DRIVE_C", drive.c_str(), 1);
    const std::string ours = home;
    MakeDir("exporting");
    home = dir + "exporting/";
    MakeFirmWithFV1();
    if (HasFatalFailure()) return;
    RunToEnd(std::string(LOGO) + INTO_SALES + "ex{DOWN}{ENTER}{ENTER}{ENTER}{ENTER}t" + OUT);
    for (const char* name : {"Z5SPEX25.DBF", "Z5ESEX25.DBF", "Z5ESEX25.MDX", "Z5SOEX25.DBF", "Z5SOEX25.MDX"})
      std::filesystem::copy_file(drive + "Zelm_eksport/" + name, drive + "Zelm_import/" + name);
    home = ours;
    MakeFirmWithKawa("10");
    if (HasFatalFailure()) return;
    ASSERT_EQ(LoadEwidencjeOptions(), 0);
    salesOptions.stockOnImport = 'T';
    ASSERT_EQ(SaveEwidencjeOptions(), 0);
    d4close_all(&env->engine);
  }
  void TearDown() override {
    unsetenv("ZELSAL_DRIVE_C");
    StockRoadTest::TearDown();
  }

  // KAWA250 at 10, the warehouse's receipts numbered by themselves and
  // taking stock as their lines are entered, the sub-warehouse PODMAG.
  void MakeFirmWithWarehouse() {
    MakeFirmWithKawa("10");
    if (HasFatalFailure()) return;
    d4close_all(&env->engine);
    RunToEnd(std::string(LOGO) + INTO_RECEIPTS + OUT);
    const char* failed = SeedWarehouseTakingStock();
    ASSERT_EQ(failed, nullptr) << failed;
    d4close_all(&env->engine);
  }

  // The central warehouse's issue of KAWA250 x 3 to the sub-warehouse
  // FILIA, exported by its firm (another folder) where FILIA's import
  // reads it (C:\WYMIANA\); FILIA's firm as MakeFirmWithWarehouse makes
  // it, its imports taking stock.
  void MakeFirmWithWarehouseExchange() {
    const std::string drive = dir + "c/";
    std::filesystem::create_directories(drive + "WYMIANA");
    setenv("ZELSAL_DRIVE_C", drive.c_str(), 1);
    MakeDir("centrala");
    TransDir(EnvFromDiskPath(dir + "centrala/").c_str(), &env->dataPath);
    ASSERT_EQ(ChangeDir(&env->dataPath, 0, 0), 0);
    env->settlementYear = 2025;
    stronaMagazynu = &STRONA_WYDAN;
    std::strcpy(warehouseOptions.warehouseCode, "CENTRALA");
    ASSERT_EQ(OpenZ5TOWA(0), 0);
    AppendNamed(Z5TOWA, {{"KOD", stock_roads::GOODS}, {"NA1", "Kawa 250 g"}, {"ILO", "50"}, {"STA", "A"},
                         {"CSN", "20"}, {"CZN", "15"}});
    // The export opens the goods itself.
    d4close(Z5TOWA.table);
    ASSERT_EQ(OpenZ5MAWY(0), 0);
    ASSERT_EQ(OpenZ5MAWE(0), 0);
    AppendNamed(Z5MAWY, {{"NUM", "1"}, {"DAT", "20250305"}, {"REC", "1"}, {"KOO", "FILIA"}, {"NA1", "FILIA"}});
    AppendNamed(Z5MAWE, {{"KOT", stock_roads::GOODS}, {"NA1", "Kawa 250 g"}, {"ILO", "3"}, {"CEN", "15"},
                         {"CEB", "18.45"}, {"REK", "1"}, {"NUM", "1"}, {"DAT", "20250305"}, {"STP", "T"}});
    ASSERT_EQ(eksport_do_katalogu(EnvFromDiskPath(drive + "WYMIANA/").c_str(), "20250301", "20250331", "FILIA"), 0);
    d4close_all(&env->engine);
    zamknij_okno_raportu(0);
    stronaMagazynu = nullptr;
    MakeFirmWithWarehouse();
    if (HasFatalFailure()) return;
    ASSERT_EQ(LoadMagazynOptions(), 0);
    std::strcpy(warehouseOptions.warehouseCode, "FILIA");
    warehouseOptions.stockOnImport = 'T';
    ASSERT_EQ(SaveMagazynOptions(), 0);
  }

  // KAWA250 at 10, the receipts' positions taking it out of stock as they
  // are entered, the receipts' list opened first, nothing printed on save.
  void MakeFirmWithRetail() {
    MakeFirmWithKawa("10");
    if (HasFatalFailure()) return;
    d4close_all(&env->engine);
    const char* failed = SeedRetailTakingStock();
    ASSERT_EQ(failed, nullptr) << failed;
  }

  // After A's cut and B's sale of `quantity`: A's next opening of the
  // register (and its own next step there), what it tells, and the stock.
  // A killed at the step's write `killed` (from 1) left its documents as
  // the road says; refused (0), they hold what their flags say, and with
  // `totalsLeft` the opening tells the change of lines it finished.
  void ExpectSettled(const char* quantity, size_t killed, bool totalsLeft = false) {
    const bool then = !road().then.empty();
    const double sold = std::stod(quantity);
    std::string shown;
    if (then) {
      // The opening alone settles what A left: every stored flag then says
      // what its goods hold, before A's own next step reads any.
      for (const std::string& view : RunViewing(std::string(LOGO) + road().next + stock_roads::PASS_BOXES + OUT))
        shown += Text(view) + "\n";
      const stock_roads::Standing opened = Stands(false);
      EXPECT_EQ(opened.stock, stock_roads::UNHELD - sold - opened.heldByA)
          << "as stored after the opening: " << opened.aDocuments;
      if (road().headers) {
        EXPECT_EQ(opened.unsummed, "") << shown;
      }
      // A change of a receipt's lines ended, by its window or by the
      // opening, clears its error mark and stamps it as changed; one cut
      // off before its mark keeps the error mark its window's opening wrote.
      if (road().headers && killed > 0) {
        const std::string marks = opened.receiptMarks.substr(opened.receiptMarks.find(':'));
        if (killed >= road().marked) {
          EXPECT_EQ(marks, ": 0 M]") << shown;
        } else {
          EXPECT_EQ(marks.substr(0, 4), ": 1 ") << marks;
        }
      }
      if (road().totalsWrites > 0) {
        EXPECT_EQ(opened.totalsAmiss, "") << shown;
      }
      // A stored document's line whose append was cut off before its stock
      // is gone, named.
      if (road().headers || road().totalsWrites > 0) {
        EXPECT_FALSE(Shows(opened.aDocuments, " D]") || Shows(opened.aDocuments, " D ")) << opened.aDocuments;
      }
      if (killed > 0 && road().removedTo > 0) {
        const bool removed = killed >= road().removedFrom && killed <= road().removedTo;
        EXPECT_EQ(Shows(shown, road().removed), removed) << shown;
        EXPECT_EQ(Shows(shown, APPENDED_REMOVED), removed) << shown;
      }
      if (killed > 0 && !road().openedAt.empty()) {
        EXPECT_EQ(opened.aDocuments, road().openedAt[killed - 1]);
        EXPECT_EQ(Shows(shown, road().lessTold), opened.aDocuments == road().holdingLess) << shown;
      }
    }
    const std::vector<std::string> views = RunViewing(std::string(LOGO) + road().next + stock_roads::PASS_BOXES +
                                                      (then ? road().then + "{VIEW}" : "") + OUT);
    ASSERT_EQ(views.size(), static_cast<size_t>(stock_roads::OPENING_VIEWS + then));
    for (const std::string& view : views) shown += Text(view) + "\n";
    // The last write of a change of lines takes its mark off.
    const bool unmarked = (road().totalsWrites > 0 && killed == road().writes.size()) ||
                          (road().unmarked > 0 && killed >= road().unmarked);
    const bool marked = killed > 0 && road().told && killed >= road().marked && !unmarked;
    if (killed > 0) {
      const bool less = road().lessTold && Shows(shown, road().lessTold);
      EXPECT_EQ(Shows(shown, road().told ? road().told : "nie został"), marked || less) << shown;
      EXPECT_EQ(Shows(shown, "Jego "), marked) << shown;
    }
    EXPECT_FALSE(Shows(shown, "Sprawdź stan towaru")) << shown;
    if (road().totalsWrites > 0) {
      EXPECT_EQ(Shows(shown, TOTALS_FROM_LINES), Shows(shown, road().told)) << shown;
      EXPECT_FALSE(Shows(shown, LINES_COMPLETED)) << shown;
      if (totalsLeft) {
        EXPECT_TRUE(Shows(shown, road().told)) << shown;
      }
    }
    // No box left drawn over the register once the opening is done.
    for (const char* box : {"Naciśnij dowolny klawisz", "nie został", "Sprawdź"})
      EXPECT_FALSE(Shows(views.back(), box)) << box << "\n" << Text(views.back());
    const stock_roads::Standing now = Stands();
    EXPECT_EQ(now.heldByB, sold) << "B's invoice\n" << bScreen;
    if (killed > 0) {
      const Left& left = killed >= road().marked ? road().fromMark : road().beforeMark;
      EXPECT_EQ(now.aDocuments, left.documents);
      EXPECT_EQ(now.stock, stock_roads::UNHELD - sold - left.held) << now.aDocuments;
    }
    // Whatever A's documents hold, the stock is the rest.
    EXPECT_EQ(now.stock, stock_roads::UNHELD - sold - now.heldByA) << now.aDocuments;
  }
};

class StockRoadCutTest : public StockRoadStepTest, public ::testing::WithParamInterface<Cut> {
 protected:
  size_t RoadIndex() const override { return GetParam().road; }
};

// Killed right after each write of the step, B selling 3 or 2 before A's
// next opening.
TEST_P(StockRoadCutTest, AStepKilledAtEachStockWriteLeavesTheStockAsTheStandingLinesHoldIt) {
  std::vector<long> places;
  const std::vector<Write> step = Start(&places);
  if (HasFatalFailure() || step.empty()) return;
  const size_t k = GetParam().write;
  ASSERT_LE(k, step.size());
  for (const char* quantity : B_QUANTITIES) {
    SCOPED_TRACE("killed at the step's write " + std::to_string(k) + " of " + step[k - 1].file + ", B sells " +
                 quantity);
    PutFirmBack();
    std::remove((home + "ER.Log").c_str());
    StartB(quantity);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(RunKilledAt(Keys(), places[k - 1]));
    MendWhatALeft();
    FinishB();
    ExpectSettled(quantity, k);
    EXPECT_EQ(EngineErrors(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, StockRoadCutTest, ::testing::ValuesIn(EveryStockWrite()), CutName);

// How the goods' stock journal is damaged once A is cut off: its change's
// entry cut inside its header or inside the line's images, scrambled
// whole, the journal cut inside its own header's slot or at the boundary
// of the change's slot (its header whole, the entry gone), emptied,
// deleted, put back as it was before A's step (an older copy: its
// generation and extent as now, A's entries never in it), or every write
// of it refused as to a file that may not be written (A's next run only).
enum class Damage {
  ENTRY_HEADER_CUT,
  IMAGES_CUT,
  ENTRY_SCRAMBLED,
  JOURNAL_HEADER_CUT,
  CUT_AT_ENTRY,
  EMPTIED,
  DELETED,
  OLDER_COPY,
  UNWRITABLE
};
// What B's sale tells of the damage: damage that names no line, met by
// the first write of the goods, or entries lost, met as B's invoice begins.
constexpr const char* ENTRY_DAMAGED = "wpis dziennika zmian stanu Z5TOWA25.STK jest uszkodzony.";
constexpr const char* ENTRIES_LOST = "dziennik zmian stanu Z5TOWA25.STK jest uszkodzony:";
struct Damaged {
  const char* name;
  size_t road;
  Damage damage;
  // What the stock ends below the rest the standing documents leave (A's
  // take that no line holds, told; negative: above it, what a receipt's
  // line put in); 0: exact.
  double lost;
  const char* told;    // what A's next run tells; nullptr: nothing of the stock
  // What B's sale, where there is one, tells of the damage (ENTRY_DAMAGED,
  // ENTRIES_LOST; nullptr: nothing), the journal mended by it.
  const char* toldToB = nullptr;
  // A's step makes the firm's first journal: none before it.
  bool firstJournal = false;
  // The step's write A is cut off at (from 1; 0: its first goods write).
  size_t write = 0;
};
void PrintTo(const Damaged& d, std::ostream* out) { *out << d.name; }
// The roads of ROADS the table damages.
constexpr size_t FINAL_INVOICE = 0, DELETION = 1, CHANGED_LINE = 3, DELETED_LINE = 4, CHANGED_WAREHOUSE_LINE = 11,
                 CHANGED_POSITION = 12;
constexpr const char* CHECK = "Sprawdź stan towaru KAWA250";
// A line's change's goods write of its take (ROADS' writes of the three).
constexpr size_t TAKE_GOODS_WRITE = 12;
// A receipt's, warehouse or retail: its road's writes begin with its
// document's mark and its lines' work's entry byte.
constexpr size_t RECEIPT_TAKE_GOODS_WRITE = TAKE_GOODS_WRITE + 3;
#ifdef ZELSAL_TEST_FAULTS
constexpr const char* NOT_WRITABLE = "Brak uprawnień do zapisu: Z5TOWA25.STK";
#endif
const Damaged DAMAGED[] = {
    {"FinalInvoiceEntryHeaderCut", FINAL_INVOICE, Damage::ENTRY_HEADER_CUT, 3, CHECK},
    {"FinalInvoiceImagesCut", FINAL_INVOICE, Damage::IMAGES_CUT, 0, nullptr},
    {"FinalInvoiceEntryScrambled", FINAL_INVOICE, Damage::ENTRY_SCRAMBLED, 3, CHECK, ENTRY_DAMAGED},
    {"FinalInvoiceJournalHeaderCut", FINAL_INVOICE, Damage::JOURNAL_HEADER_CUT, 3, CHECK, ENTRIES_LOST},
    {"FinalInvoiceCutAtEntry", FINAL_INVOICE, Damage::CUT_AT_ENTRY, 3, CHECK, ENTRIES_LOST},
    {"FinalInvoiceJournalEmptied", FINAL_INVOICE, Damage::EMPTIED, 3, CHECK},
    {"FinalInvoiceJournalDeleted", FINAL_INVOICE, Damage::DELETED, 3, CHECK},
    {"FinalInvoiceFirstJournalEmptied", FINAL_INVOICE, Damage::EMPTIED, 3, CHECK, nullptr, true},
    {"FinalInvoiceFirstJournalDeleted", FINAL_INVOICE, Damage::DELETED, 3, CHECK, nullptr, true},
    {"DeletionEntryHeaderCut", DELETION, Damage::ENTRY_HEADER_CUT, 0, CHECK},
    {"DeletionImagesCut", DELETION, Damage::IMAGES_CUT, 0, nullptr},
    {"DeletionEntryScrambled", DELETION, Damage::ENTRY_SCRAMBLED, 0, CHECK, ENTRY_DAMAGED},
    {"DeletionJournalHeaderCut", DELETION, Damage::JOURNAL_HEADER_CUT, 0, CHECK, ENTRIES_LOST},
    {"DeletionCutAtEntry", DELETION, Damage::CUT_AT_ENTRY, 0, CHECK, ENTRIES_LOST},
    {"DeletionJournalEmptied", DELETION, Damage::EMPTIED, 0, CHECK},
    {"DeletionJournalDeleted", DELETION, Damage::DELETED, 0, CHECK},
    {"ChangedLineEntryHeaderCut", CHANGED_LINE, Damage::ENTRY_HEADER_CUT, 0, CHECK},
    {"ChangedLineImagesCut", CHANGED_LINE, Damage::IMAGES_CUT, 0, LINE_HOLDS_LESS},
    // Cut at its take's goods write: what the line was changed to is lost
    // with the images, so it is left holding nothing, told, and the take
    // (5) stays out of stock; a receipt's line put its take in.
    {"ChangedLineTakeImagesCut", CHANGED_LINE, Damage::IMAGES_CUT, 5, CHECK, nullptr, false, TAKE_GOODS_WRITE},
    {"ChangedWarehouseLineTakeImagesCut", CHANGED_WAREHOUSE_LINE, Damage::IMAGES_CUT, -5, CHECK, nullptr, false,
     RECEIPT_TAKE_GOODS_WRITE},
    {"ChangedPositionTakeImagesCut", CHANGED_POSITION, Damage::IMAGES_CUT, 5, CHECK, nullptr, false,
     RECEIPT_TAKE_GOODS_WRITE},
    // An entry the journal no longer holds: the line A's step marked as in
    // its change is told and left holding nothing, its goods as the step
    // left them.
    {"FinalInvoiceOlderCopy", FINAL_INVOICE, Damage::OLDER_COPY, 3, CHECK},
    {"DeletionOlderCopy", DELETION, Damage::OLDER_COPY, 0, CHECK},
    {"ChangedLineCutAtEntry", CHANGED_LINE, Damage::CUT_AT_ENTRY, 0, CHECK, ENTRIES_LOST},
    {"ChangedLineJournalEmptied", CHANGED_LINE, Damage::EMPTIED, 0, CHECK},
    {"ChangedLineJournalDeleted", CHANGED_LINE, Damage::DELETED, 0, CHECK},
    {"ChangedLineOlderCopy", CHANGED_LINE, Damage::OLDER_COPY, 0, CHECK},
    {"DeletedLineCutAtEntry", DELETED_LINE, Damage::CUT_AT_ENTRY, 0, CHECK, ENTRIES_LOST},
    {"DeletedLineJournalEmptied", DELETED_LINE, Damage::EMPTIED, 0, CHECK},
    {"DeletedLineJournalDeleted", DELETED_LINE, Damage::DELETED, 0, CHECK},
    {"DeletedLineOlderCopy", DELETED_LINE, Damage::OLDER_COPY, 0, CHECK},
    {"ChangedWarehouseLineCutAtEntry", CHANGED_WAREHOUSE_LINE, Damage::CUT_AT_ENTRY, 0, CHECK, ENTRIES_LOST},
    {"ChangedWarehouseLineJournalEmptied", CHANGED_WAREHOUSE_LINE, Damage::EMPTIED, 0, CHECK},
    {"ChangedWarehouseLineJournalDeleted", CHANGED_WAREHOUSE_LINE, Damage::DELETED, 0, CHECK},
    {"ChangedWarehouseLineOlderCopy", CHANGED_WAREHOUSE_LINE, Damage::OLDER_COPY, 0, CHECK},
    {"ChangedPositionCutAtEntry", CHANGED_POSITION, Damage::CUT_AT_ENTRY, 0, CHECK, ENTRIES_LOST},
    {"ChangedPositionJournalEmptied", CHANGED_POSITION, Damage::EMPTIED, 0, CHECK},
    {"ChangedPositionJournalDeleted", CHANGED_POSITION, Damage::DELETED, 0, CHECK},
    {"ChangedPositionOlderCopy", CHANGED_POSITION, Damage::OLDER_COPY, 0, CHECK},
#ifdef ZELSAL_TEST_FAULTS
    {"FinalInvoiceJournalUnwritable", FINAL_INVOICE, Damage::UNWRITABLE, 0, NOT_WRITABLE},
    {"DeletionJournalUnwritable", DELETION, Damage::UNWRITABLE, 0, NOT_WRITABLE},
    {"ChangedLineJournalUnwritable", CHANGED_LINE, Damage::UNWRITABLE, 0, NOT_WRITABLE},
#endif
};
// What B sells between the damage and A's next opening: nothing, or each
// of B_QUANTITIES. The stock then no longer holds what A's write left; a
// give-back of 3 sold by as much holds the figure from before it again,
// which an entry taken for whole would settle as a change not done.
const char* const B_SALES[] = {"", "3", "2"};

class StockJournalDamageTest : public StockRoadStepTest,
                               public ::testing::WithParamInterface<std::tuple<Damaged, const char*>> {
 protected:
  size_t RoadIndex() const override { return std::get<0>(GetParam()).road; }

  std::string JournalPath() const { return home + "firma1/" + stock_roads::JOURNAL; }

  // The journal beside the firm's goods, made with its header before A's
  // step (as any earlier change of stock makes it): A's work keeps its
  // generation.
  void MakeJournal() {
    StockJournal journal((home + "firma1/" + stock_roads::GOODS_FILES + "DBF").c_str());
    ASSERT_EQ(journal.Begin(ChangeOfThree("ZZZ", 99)), 0);
    ASSERT_EQ(journal.End(), 0);
  }

  // The journal damaged as `damage` says; its change's entry follows the
  // journal's own header. An older copy is `before`, the journal as A's
  // step found it.
  void DamageJournal(Damage damage, const std::string& before) {
    constexpr size_t ENTRY = 8192;
    const std::string path = JournalPath();
    if (damage == Damage::DELETED) {
      ASSERT_EQ(std::remove(path.c_str()), 0);
      return;
    }
    if (damage == Damage::OLDER_COPY) {
      WriteFile(path, before);
      return;
    }
    if (damage == Damage::UNWRITABLE) {
      environment = "ZELSAL_FAIL_WRITES='EACCES:" + std::string(FIRM_FOLDER) + stock_roads::JOURNAL + "'";
      return;
    }
    std::string bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), ENTRY + 1000);
    switch (damage) {
      case Damage::ENTRY_HEADER_CUT: bytes.resize(ENTRY + 200); break;
      case Damage::IMAGES_CUT: bytes.resize(ENTRY + 300); break;
      case Damage::ENTRY_SCRAMBLED: {
        std::mt19937 random(7);
        for (size_t at = ENTRY; at < bytes.size(); at++) bytes[at] = static_cast<char>(random() % 256);
        break;
      }
      case Damage::JOURNAL_HEADER_CUT: bytes.resize(1000); break;
      case Damage::CUT_AT_ENTRY: bytes.resize(ENTRY); break;
      case Damage::EMPTIED: bytes.clear(); break;
      case Damage::DELETED:
      case Damage::OLDER_COPY:
      case Damage::UNWRITABLE: break;
    }
    WriteFile(path, bytes);
  }
};

// A's step cut off right after its first write of the goods (its line not
// written yet), then the journal damaged; B, in the register since before
// A's step, sells KAWA250 (or nothing) before A opens the register again
// (and deletes its document where its road keeps no mark). Nothing is
// given back twice: the stock is never more than what the standing
// documents of A and B leave; where it is not exactly that, A was told to
// check KAWA250. A firm's first journal, made as A's work began, is judged
// the same.
TEST_P(StockJournalDamageTest, ADamagedJournalNeverGivesStockTwiceAndWhatItCannotProveIsTold) {
  const auto& [c, sold] = GetParam();
  const bool sells = *sold != '\0';
  const long goodsWrite = StartToWrite(c.write);
  if (goodsWrite == 0) return;
  if (!c.firstJournal) MakeJournal();
  if (HasFatalFailure()) return;
  const std::string before = ReadFile(JournalPath());
  std::remove((home + "ER.Log").c_str());
  if (sells) {
    // A key for the box B is told the damage in.
    StartB(sold, c.toldToB == ENTRY_DAMAGED ? "{HOME}" : "", c.toldToB == ENTRIES_LOST ? "{HOME}" : "");
    if (HasFatalFailure()) return;
  }
  ASSERT_TRUE(RunKilledAt(Keys(), goodsWrite));
  DamageJournal(c.damage, before);
  if (HasFatalFailure()) return;
  if (sells) {
    MendWhatALeft();
    FinishB();
    const std::string log = ReadFile(home + "ER.Log");
    for (const char* damage : {ENTRY_DAMAGED, ENTRIES_LOST})
      EXPECT_EQ(Shows(log, Utf8ToMazText(damage)), c.toldToB == damage) << log;
  }
  // Each box of A's own next step seen before it is passed.
  std::string then = road().then;
  for (size_t at = 0; (at = then.find("{HOME}", at)) != std::string::npos; at += 12) then.insert(at, "{VIEW}");
  const std::vector<std::string> views =
      RunViewing(std::string(LOGO) + road().next + stock_roads::PASS_BOXES + then + "{VIEW}" + OUT);
  environment.clear();
  std::string shown;
  for (const std::string& view : views) shown += Text(view) + "\n";
  if (c.damage == Damage::UNWRITABLE) {
    // A opens the register once more, its journal writable again: the
    // opening settles what the refusals left, and tells a line's change
    // that stopped after its give-back.
    std::string next;
    for (const std::string& view :
         RunViewing(std::string(LOGO) + road().next + stock_roads::PASS_BOXES + OUT))
      next += Text(view) + "\n";
    EXPECT_EQ(Shows(next, LINE_HOLDS_LESS), c.road == CHANGED_LINE) << next;
  }
  // Read as the next workstation with a journal it can write reads it.
  const stock_roads::Standing now = Stands();
  EXPECT_EQ(now.heldByB, sells ? std::stod(sold) : 0) << "B's invoice\n" << bScreen;
  const double rest = stock_roads::UNHELD - now.heldByA - now.heldByB;
  // Nothing given back twice: the stock never above the rest, or, where
  // what A's line moved was put in (a receipt's line), never below it.
  if (c.lost >= 0) {
    EXPECT_LE(now.stock, rest) << now.aDocuments << "\n" << shown;
  } else {
    EXPECT_GE(now.stock, rest) << now.aDocuments << "\n" << shown;
  }
  EXPECT_EQ(now.stock, rest - c.lost) << now.aDocuments << "\n" << shown;
  if (c.told) {
    EXPECT_TRUE(Shows(shown, c.told)) << c.told << "\n" << shown;
  } else {
    EXPECT_FALSE(Shows(shown, "Sprawdź")) << shown;
  }
  EXPECT_EQ(EngineErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Damages, StockJournalDamageTest, ::testing::Combine(::testing::ValuesIn(DAMAGED),
                                                                             ::testing::ValuesIn(B_SALES)),
                         [](const ::testing::TestParamInfo<std::tuple<Damaged, const char*>>& info) {
                           const char* sold = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) + (*sold ? "BSells" : "") + sold;
                         });

// The firm's archive written while A's deletion of FV/1 stands cut off
// right after its goods' give-back (KAWA250 back at 10, FV/1's line still
// T, the journal's entry pending), the register opened before the restore
// (which finishes that deletion) or not. The archive's firm comes back
// whole: the next opening ends the restored deletion by the journal
// archived with it, and FV/1, should it still stand, is deleted by A:
// KAWA250 is never given back twice.
class ArchivedDeletionTest : public StockRoadStepTest, public ::testing::WithParamInterface<bool> {
 protected:
  size_t RoadIndex() const override { return DELETION; }
};

TEST_P(ArchivedDeletionTest, ARestoredFirmEndsTheWorkItsArchiveCaughtInFlight) {
  const bool openedBetween = GetParam();
  const long goodsWrite = StartToWrite();
  if (goodsWrite == 0) return;
  MakeDir("archive");
  environment = "ZELSAL_DRIVE_A='" + dir + "archive/'";
  ASSERT_TRUE(RunKilledAt(Keys(), goodsWrite));
  const std::string goodsTable = home + "firma1/" + stock_roads::GOODS_FILES + "DBF";
  ASSERT_EQ(StockChangesBeside(goodsTable), stock_roads::GOODS);
  // START > " Administrator " > " Archiwum " > " Zapis ", F2 and the question.
  Outcome written = Run(std::string(LOGO) + "s{ENTER}aaz{F2}t");
  ASSERT_TRUE(Has(written, "Zapis danych zakończony pomyślnie.")) << written.screen;
  if (openedBetween) {
    std::string shown;
    for (const std::string& view : RunViewing(std::string(LOGO) + INTO_SALES + stock_roads::PASS_BOXES + OUT))
      shown += Text(view) + "\n";
    ASSERT_TRUE(Shows(shown, "Dokument FV/1 nie został do końca usunięty:")) << shown;
  }
  // " Odczyt ", F2, the question and the box of the restore done; the
  // maintenance pass follows.
  Outcome restored = Run(std::string(LOGO) + "s{ENTER}aao{F2}t{ENTER}");
  ASSERT_TRUE(Has(restored, "Serwis zakończony poprawnie.")) << restored.screen;
  EXPECT_EQ(StockChangesBeside(goodsTable), stock_roads::GOODS) << "the journal comes back with its goods";
  std::string shown;
  for (const std::string& view : RunViewing(std::string(LOGO) + INTO_SALES + stock_roads::PASS_BOXES + OUT))
    shown += Text(view) + "\n";
  EXPECT_TRUE(Shows(shown, "Dokument FV/1 nie został do końca usunięty:")) << shown;
  EXPECT_FALSE(Shows(shown, "Sprawdź")) << shown;
  const stock_roads::Standing opened = Stands(false);
  EXPECT_EQ(opened.aDocuments, "");
  EXPECT_EQ(opened.stock, stock_roads::UNHELD) << opened.aDocuments;
  if (!opened.aDocuments.empty())
    RunViewing(std::string(LOGO) + INTO_SALES + stock_roads::PASS_BOXES + DELETE_DOCUMENT + OUT);
  const stock_roads::Standing now = Stands();
  EXPECT_EQ(now.stock, stock_roads::UNHELD - now.heldByA) << now.aDocuments;
  EXPECT_EQ(EngineErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(RegisterOpenedBeforeTheRestore, ArchivedDeletionTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Opened" : "NotOpened");
                         });

// A's road, a line's change, ended whole; B then sold KAWA250, and a power
// cut lost the free of A's change, which never reached the disk: its entry
// reads pending again, its goods holding neither figure. B took another
// slot of the journal, its first being held meanwhile by a change under
// way elsewhere when A took its own. A's next opening finds the line stored
// as the change left it: the line keeps its flag, nothing is told, and the
// stock is exactly what the standing lines leave. (A new document's line
// is written again by the document's save, and proves nothing then: the
// end of its lines' work syncs the free before the save.)
struct LostFree {
  const char* name;
  size_t road;
  const char* documents;   // A's documents once the register is opened again
};
void PrintTo(const LostFree& l, std::ostream* out) { *out << l.name; }
const LostFree LOST_FREES[] = {{"ChangedLine", CHANGED_LINE, FV1_OF_5},
                               {"ChangedWarehouseLine", CHANGED_WAREHOUSE_LINE, PZ1_OF_5},
                               {"ChangedPosition", CHANGED_POSITION, PA1_OF_5}};

class StockFreeLostTest : public StockRoadStepTest, public ::testing::WithParamInterface<LostFree> {
 protected:
  size_t RoadIndex() const override { return GetParam().road; }
};

TEST_P(StockFreeLostTest, AFinishedChangeWhoseFreeWasLostKeepsItsLineAndTellsNothing) {
  // The journal's second slot, past its header and its first; the first
  // slot's lock lies past any entry, one past the header's.
  constexpr size_t SECOND_SLOT = 2 * 8192;
  constexpr uint64_t FIRST_SLOT_LOCK = 0x40000001ull;
  std::vector<long> places;
  const std::vector<Write> step = Start(&places);
  if (HasFatalFailure() || step.empty()) return;
  const std::string journal = home + "firma1/" + stock_roads::JOURNAL;
  std::string keys = Keys();
  keys.erase(keys.find(WATCH_SIGN), std::string(WATCH_SIGN).size());
  for (const char* quantity : B_QUANTITIES) {
    SCOPED_TRACE(std::string("B sells ") + quantity);
    PutFirmBack();
    PlatFile elsewhere = PLAT_NO_FILE;
    ASSERT_EQ(PlatFileOpen(journal.c_str(), PLAT_READ_WRITE, PLAT_OPEN_ALWAYS, &elsewhere), PLAT_OK);
    ASSERT_EQ(PlatFileLock(elsewhere, FIRST_SLOT_LOCK, 1, true), PLAT_OK);
    RunToEnd(keys);
    PlatFileClose(elsewhere);
    StartB(quantity);
    if (HasFatalFailure()) return;
    FinishB();
    std::string bytes = ReadFile(journal);
    ASSERT_GT(bytes.size(), SECOND_SLOT);
    ASSERT_EQ(bytes[SECOND_SLOT], ' ');
    bytes[SECOND_SLOT] = STOCK_PENDING;
    WriteFile(journal, bytes);
    std::remove((home + "ER.Log").c_str());
    std::string shown;
    for (const std::string& view : RunViewing(std::string(LOGO) + road().next + stock_roads::PASS_BOXES + OUT))
      shown += Text(view) + "\n";
    EXPECT_FALSE(Shows(shown, "Sprawdź")) << shown;
    EXPECT_FALSE(Shows(shown, "nie została")) << shown;
    const stock_roads::Standing now = Stands();
    EXPECT_EQ(now.aDocuments, GetParam().documents) << shown;
    EXPECT_EQ(now.heldByB, std::stod(quantity)) << "B's invoice\n" << bScreen;
    EXPECT_EQ(now.stock, stock_roads::UNHELD - now.heldByA - now.heldByB) << now.aDocuments;
    EXPECT_EQ(EngineErrors(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, StockFreeLostTest, ::testing::ValuesIn(LOST_FREES),
                         [](const ::testing::TestParamInfo<LostFree>& info) { return std::string(info.param.name); });

// A stored document's lines window in which two lines are changed, each
// register's: its header is marked once, by the window's first line write,
// and written once more as the window closes (a sales document's twice:
// its totals under the mark, then its stamp once its settlement is
// written). The window leaves the header's totals those of its lines,
// unmarked.
struct TwoLines {
  const char* name;
  size_t road;                // the road of ROADS whose firm it changes
  std::string keys;           // from the register's list: the window, {WATCH} at its first line, and out
  const char* headers;        // the headers' table
  // Its writes from the watch on: the mark, the window's end, and the
  // table's own as the program closes it.
  size_t headerWrites;
  const char* documents;      // A's documents after
};
void PrintTo(const TwoLines& t, std::ostream* out) { *out << t.name; }
const TwoLines TWO_LINES[] = {
    {"Sales", CHANGED_LINE, "mp{WATCH}{ALT+M}{ENTER}{ENTER}5{F2}t{ALT+M}{ENTER}{ENTER}4{F2}t", "Z5SPRZ25.DBF", 4,
     FV1_OF_4},
    {"Warehouse", CHANGED_WAREHOUSE_LINE, "mp{WATCH}{ALT+M}{ENTER}5{F2}t{ENTER}{ALT+M}{ENTER}4{F2}t{ENTER}",
     "Z5MAPR25.DBF", 3, PZ1_OF_4},
    {"Retail", CHANGED_POSITION, "mp{WATCH}m5{F2}T{ENTER}m4{F2}T{ENTER}", "Z5PARA25.DBF", 3, PA1_OF_4},
};

class TwoLinesWindowTest : public StockRoadStepTest, public ::testing::WithParamInterface<TwoLines> {
 protected:
  size_t RoadIndex() const override { return GetParam().road; }
};

TEST_P(TwoLinesWindowTest, AWindowOfTwoLinesMarksItsHeaderOnce) {
  const TwoLines& c = GetParam();
  std::vector<long> places;
  if (Start(&places).empty() || HasFatalFailure()) return;
  PutFirmBack();
  const std::vector<Write> writes =
      WatchedWrites(std::string(LOGO) + road().next + c.keys + OUT);
  std::string all;
  size_t headerWrites = 0;
  for (const Write& w : writes) {
    all += w.file + " ";
    headerWrites += w.file == c.headers;
  }
  EXPECT_EQ(headerWrites, c.headerWrites) << all;
  const stock_roads::Standing now = Stands();
  EXPECT_EQ(now.aDocuments, c.documents);
  EXPECT_EQ(now.unsummed, "");
  EXPECT_EQ(now.totalsAmiss, "");
  EXPECT_TRUE(now.receiptMarks.empty() || now.receiptMarks.substr(now.receiptMarks.find(':')) == ": 0 M]")
      << now.receiptMarks;
  EXPECT_EQ(now.stock, stock_roads::UNHELD - now.heldByA) << now.aDocuments;
  EXPECT_EQ(EngineErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Registers, TwoLinesWindowTest, ::testing::ValuesIn(TWO_LINES),
                         [](const ::testing::TestParamInfo<TwoLines>& info) { return std::string(info.param.name); });

// A line marked as in a change (its flag Z) with no entry byte behind it
// and no entry in the journal, as a side file that could not be opened or
// a table opened alone leaves it: no opening finds it, but the first road
// that reads its flag to move stock by proves it. The line is told, naming
// the goods and the line, and left holding nothing, what it moved staying
// as it is: nothing is given back or taken again untold. The box stands
// once the road's locks are let go: another workstation then takes every
// lock of the files the road held (a line's form keeps its own line).
struct MarkedRoad {
  const char* name;
  Seed seed;   // FV1, RECEIPT or WAREHOUSE_RECEIPT: its line of KAWA250 x 3 marked
  // From START to the road's end, a {VIEW} at each box it may show, each passed.
  std::string keys;
  const char* told;
  Left left;   // A's documents left, and what the rest of the stock is short of
  std::vector<const char*> free;
  // FV/1's line carries the record number of a header past the headers'
  // count, as a headers table cut short leaves it.
  bool pastTheCount = false;
};
void PrintTo(const MarkedRoad& m, std::ostream* out) { *out << m.name; }
// A box of the road seen, then passed, twice.
constexpr const char* SEEN_AND_PASSED = "{VIEW}{HOME}{VIEW}{HOME}";
const MarkedRoad MARKED_ROADS[] = {
    // " Usuń " of FV/1, answered yes.
    {"DocumentDeletion", Seed::FV1, std::string(INTO_SALES) + "mut" + SEEN_AND_PASSED,
     "Pozycja nr 1 pliku Z5SPRE25.DBF nie pobiera już towaru.", {"", 3},
     {"Z5SPRZ25.DBF", "Z5SPRE25.DBF", "Z5TOWA25.DBF", "Z5TOWA25.STK"}},
    // " Modyfikuj " > " Pozycje " of FV/1, its line deleted.
    {"LineDeletion", Seed::FV1, std::string(INTO_SALES) + "mput" + SEEN_AND_PASSED,
     "Pozycja nr 1 pliku Z5SPRE25.DBF nie pobiera już towaru.", {"[FV/1:]", 3}, {"Z5TOWA25.DBF", "Z5TOWA25.STK"}},
    // " Modyfikuj " > " Usuń " > " Paragon " of PA/1, answered yes.
    {"ReceiptDeletion", Seed::RECEIPT, std::string(INTO_RETAIL) + "mupt" + SEEN_AND_PASSED,
     "Pozycja nr 1 pliku Z5PARE25.DBF nie pobiera już towaru.", {"", 3},
     {"Z5PARA25.DBF", "Z5PARE25.DBF", "Z5TOWA25.DBF", "Z5TOWA25.STK"}},
    // " Usuń " of the warehouse receipt PZ 1, answered yes: the 3 it put in stay.
    {"WarehouseDeletion", Seed::WAREHOUSE_RECEIPT, std::string(INTO_RECEIPTS) + "ut" + SEEN_AND_PASSED,
     "Pozycja nr 1 pliku Z5MAPE25.DBF nie pobiera już towaru.", {"", -3},
     {"Z5MAPR25.DBF", "Z5MAPE25.DBF", "Z5TOWA25.DBF", "Z5TOWA25.STK"}},
    // " Modyfikuj " > " Pozycje " of PZ 1, its line changed to 5 (the stock
    // report's pause passed): the 3 it put in stay, the 5 go in.
    {"WarehouseLineChange", Seed::WAREHOUSE_RECEIPT,
     std::string(INTO_RECEIPTS) + "mp{ALT+M}{VIEW}{HOME}{ENTER}5{F2}t{VIEW}{ENTER}",
     "Pozycja nr 1 pliku Z5MAPE25.DBF nie pobiera już towaru.", {"[PZ 1: 5.0000 T]", -3},
     {"Z5TOWA25.DBF", "Z5TOWA25.STK"}},
    // The sales register opened: the line of a header cut off is removed.
    {"LinePastTheHeadersCount", Seed::FV1, std::string(INTO_SALES) + SEEN_AND_PASSED,
     "Pozycja nr 1 pliku Z5SPRE25.DBF nie pobiera już towaru.", {"[FV/1:]", 3},
     {"Z5SPRZ25.DBF", "Z5SPRE25.DBF", "Z5TOWA25.DBF", "Z5TOWA25.STK"}, true},
};

class MarkedLineRoadTest : public StockRoadStepTest, public ::testing::WithParamInterface<MarkedRoad> {
 protected:
  size_t RoadIndex() const override { return 0; }

  // The firm the row's seed makes, its line of KAWA250 x 3 then marked as
  // in a change by a hand outside the stock's roads: no entry byte set.
  void MakeFirmWithMarkedLine(Seed seed, bool pastTheCount) {
    DbTable* lines = nullptr;
    const char* flag = "STA";
    switch (seed) {
      case Seed::FV1:
        MakeFirmWithFV1();
        if (HasFatalFailure()) return;
        OpenFirmRegister();
        lines = Z5SPRE.table;
        break;
      case Seed::RECEIPT:
        MakeFirmWithRetail();
        if (HasFatalFailure()) return;
        RunToEnd(std::string(LOGO) + INTO_RETAIL + NEW_POSITION + "T{ENTER}{ESC}{ESC}{ESC}{F2}T{ESC}" + OUT);
        OpenFirmHeaders();
        ASSERT_EQ(OpenZ5PARE(OPEN_DBF_MUST_EXIST), 0);
        lines = Z5PARE.table;
        break;
      default:
        MakeFirmWithWarehouse();
        if (HasFatalFailure()) return;
        RunToEnd(std::string(LOGO) + INTO_RECEIPTS + NEW_WAREHOUSE_LINE + WAREHOUSE_LINE_SAVED + OUT);
        OpenFirmHeaders();
        ASSERT_EQ(OpenZ5MAPE(OPEN_DBF_MUST_EXIST), 0);
        lines = Z5MAPE.table;
        flag = "STP";
        break;
    }
    if (HasFatalFailure()) return;
    ASSERT_EQ(d4go(lines, 1), 0);
    ASSERT_EQ(FieldText(lines, flag), "T");
    ChangeRecord(lines, 1, {{flag, std::string(1, LINE_IN_CHANGE)}});
    if (pastTheCount) ChangeRecord(lines, 1, {{"REK", std::to_string(d4reccount(Z5SPRZ.table) + 1)}});
    d4close_all(&env->engine);
  }
  // Whether a workstation of its own takes every lock of the firm's file
  // `name` (the locking protocol's range): none is held.
  bool LocksFree(const char* name) {
    PlatFile file = PLAT_NO_FILE;
    const std::string path = home + "firma1/" + name;
    const bool free = PlatFileOpen(path.c_str(), PLAT_READ, PLAT_OPEN_EXISTING, &file) == PLAT_OK &&
                      PlatFileLockTest(file, DB_LOCK_FILE_START, DB_LOCK_FILE_LENGTH) == PLAT_OK;
    if (file != PLAT_NO_FILE) PlatFileClose(file);
    return free;
  }
};

TEST_P(MarkedLineRoadTest, ALineMarkedWithNoEntryByteIsToldByTheFirstRoadThatMovesStockByIt) {
  const MarkedRoad& c = GetParam();
  MakeFirmWithMarkedLine(c.seed, c.pastTheCount);
  if (HasFatalFailure()) return;
  // The marks' side files hold no entry byte: nothing for an opening to find.
  for (const char* marks : {"Z5SPRE25.MRK", "Z5PARE25.MRK", "Z5MAPE25.MRK"}) {
    const std::string bytes = ReadFile(home + "firma1/" + marks);
    EXPECT_TRUE(bytes.size() <= 4096 || bytes.find_first_not_of('\0', 4096) == std::string::npos) << marks;
  }
  std::remove((home + "ER.Log").c_str());
  // At the box that names the line, another workstation looks at the files' locks.
  std::string locked = "(no box named the line)";
  const std::vector<std::string> views = RunViewing(std::string(LOGO) + c.keys + OUT, [&](int) {
    if (!Shows(ReadFile(dir + "screen.txt"), c.told)) return;
    locked.clear();
    for (const char* file : c.free)
      if (!LocksFree(file)) locked += std::string(file) + " ";
  });
  std::string shown;
  for (const std::string& view : views) shown += Text(view) + "\n";
  for (const char* text : {"Sprawdź stan towaru KAWA250:", "dziennik zmian stanu Z5TOWA25.STK utracił zmianę jego ilości,",
                           c.told})
    EXPECT_TRUE(Shows(shown, text)) << text << "\n" << shown;
  EXPECT_EQ(locked, "") << "held at the box";
  // Told once, and logged (in the log's code page: the line's name alone).
  const std::string log = ReadFile(home + "ER.Log");
  const std::string named = std::string(c.told).substr(0, std::string(c.told).find(" nie "));
  EXPECT_NE(log.find(named), std::string::npos) << log;
  EXPECT_EQ(log.find(named), log.rfind(named)) << log;
  // No box of it left drawn.
  EXPECT_FALSE(Shows(Text(views.back()), "Sprawdź")) << Text(views.back());
  const stock_roads::Standing now = Stands();
  EXPECT_EQ(now.aDocuments, c.left.documents) << shown;
  EXPECT_EQ(now.stock, stock_roads::UNHELD - now.heldByA - c.left.held) << now.aDocuments;
  EXPECT_EQ(EngineErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Roads, MarkedLineRoadTest, ::testing::ValuesIn(MARKED_ROADS),
                         [](const ::testing::TestParamInfo<MarkedRoad>& info) { return std::string(info.param.name); });

#ifdef ZELSAL_TEST_FAULTS
// A refused step's boxes, however many, each passed by Esc (no to "Czy
// kontynuować operację ?"); more Escs lead out of the register.
const std::string REFUSAL_BOXES =
    "{VIEW}{ESC}{VIEW}{ESC}{VIEW}{ESC}{VIEW}{ESC}{VIEW}{ESC}{VIEW}{ESC}{ESC}{ESC}{ESC}{ESC}";

// How many writes the disk refuses from the step's write on, and what B
// sells then: a refused write alone is put back by A itself; refused with
// its put-backs, the change is left to the journal, which judges it by the
// stock, when B moves the same quantity.
const std::pair<long, const char*> REFUSALS[] = {{1, "2"}, {4, "3"}};

class StockRoadRefusalTest : public StockRoadCutTest {};

// The disk full from each write of the step on, for that write alone (a
// goods' write refused puts the goods back; the line's refused, its goods
// go back) or for four (their put-back refused too: the journal keeps the
// change for its settling); A passes its boxes and leaves, B sells, and A
// opens the register again.
TEST_P(StockRoadRefusalTest, AStepRefusedFromEachStockWriteOnLeavesTheStockAsTheStandingLinesHoldIt) {
  std::vector<long> places;
  const std::vector<Write> step = Start(&places);
  if (HasFatalFailure() || step.empty()) return;
  const std::string keys = UnwatchedStep();
  const size_t k = GetParam().write;
  ASSERT_LE(k, step.size());
  for (const auto& [refusals, quantity] : REFUSALS) {
    SCOPED_TRACE("the disk full from the step's write " + std::to_string(k) + " of " + step[k - 1].file + " for " +
                 std::to_string(refusals) + ", B sells " + quantity);
    PutFirmBack();
    StartB(quantity);
    if (HasFatalFailure()) return;
    environment = FullFrom(step[k - 1], refusals);
    const Stopped a = RunStopping(keys + REFUSAL_BOXES + OUT + "z");
    environment.clear();
    EXPECT_EQ(a.exit, 0) << ReadFile(dir + "out.txt") << Text(a.screen);
    std::string told;
    for (const std::string& view : a.views) told += Text(view) + "\n";
    EXPECT_FALSE(Shows(told, "Sprawdź stan towaru")) << told;
    // A refusal of the header's totals names the document whose change
    // stopped, as the opening does, in a sentence of its own.
    if (k == HeaderTotalsWrite()) {
      std::string left = road().told;
      left.back() = '.';
      EXPECT_TRUE(Shows(told, left)) << told;
    }
    MendWhatALeft();
    // A line's deletion refused at one write leaves its line deleted, or
    // holding what it held: never standing given back.
    if (road().again && refusals == 1) {
      const std::string left = Stands(false).aDocuments;
      EXPECT_TRUE(left == road().openedAt.front() || left == road().openedAt.back()) << left;
    }
    FinishB();
    ExpectSettled(quantity, 0, k == HeaderTotalsWrite());
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, StockRoadRefusalTest, ::testing::ValuesIn(EveryStockWrite()), CutName);

// Every write of the roads that delete a line in its form; and the disk
// full from the line's record written deleted on for five writes: the
// record, the take-back of its index's keys, and the stock's take-back and
// the index's rebuilds after them (the session's index left without the
// line, the line standing given back).
// The write (from 1) of a line's deletion that writes its record deleted:
// the second before the journal's last (its free), whatever the document's
// window writes after it.
size_t LineRecordWrite(const Road& road) {
  size_t journal = 0;
  for (size_t k = 0; k < road.writes.size(); k++)
    if (std::string(road.writes[k]) == stock_roads::JOURNAL) journal = k;
  return journal - 1;
}
std::vector<Cut> EveryLineDeletionWrite() {
  std::vector<Cut> all;
  for (const Cut& cut : EveryStockWrite())
    if (ROADS[cut.road].again) all.push_back(cut);
  for (size_t r = 0; r < std::size(ROADS); r++)
    if (ROADS[r].again) all.push_back({r, LineRecordWrite(ROADS[r]), 5});
  return all;
}

class LineDeletionRetryTest : public StockRoadCutTest {};

// A line's deletion in its form refused at each of its writes (the disk
// full for that write alone, or from the line's write on as above), every
// box of it passed ("t" goes on, and passes any other box), then tried
// again in the same session, the disk having room: the line, listed as
// stored, is deleted and its stock given back once, and the next opening
// finds nothing left to tell.
TEST_P(LineDeletionRetryTest, ALineDeletionRefusedAtEachWriteAndTriedAgainGivesItsStockBackOnce) {
  std::vector<long> places;
  const std::vector<Write> step = Start(&places);
  if (HasFatalFailure() || step.empty()) return;
  const std::string keys = UnwatchedStep();
  const size_t k = GetParam().write;
  ASSERT_LE(k, step.size());
  SCOPED_TRACE("the disk full at the step's write " + std::to_string(k) + " of " + step[k - 1].file);
  PutFirmBack();
  const std::string boxes = "tttttttttttt";
  environment = FullFrom(step[k - 1], GetParam().refusals);
  // Past the boxes of a refused close of the window (the disk's, and the
  // change left to the next opening) one more Esc.
  const Stopped a = RunStopping(keys + boxes + road().again + boxes + OUT + "{ESC}z");
  environment.clear();
  EXPECT_EQ(a.exit, 0) << ReadFile(dir + "out.txt") << Text(a.screen);
  std::string shown;
  for (const std::string& view : RunViewing(std::string(LOGO) + road().next + stock_roads::PASS_BOXES + OUT))
    shown += Text(view) + "\n";
  EXPECT_FALSE(Shows(shown, "Sprawdź")) << shown;
  const stock_roads::Standing now = Stands();
  EXPECT_EQ(now.aDocuments, road().openedAt.back()) << Text(a.screen);
  EXPECT_EQ(now.stock, stock_roads::UNHELD) << now.aDocuments;
  if (road().totalsWrites > 0) {
    EXPECT_EQ(now.totalsAmiss, "") << shown;
  }
  EXPECT_EQ(EngineErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, LineDeletionRetryTest, ::testing::ValuesIn(EveryLineDeletionWrite()), CutName);

// The roads that still ask "Czy kontynuować operację ?" after a refused
// give-back or take, answered either way ("t" goes on, Esc does not). A
// line's give-back or a copy's take that did not stand is never counted as
// done: the line stays with what it holds, the copy goes back.
enum class Refused {
  MARK_WRITE,    // the line's mark alone, before the goods: nothing of the change is written
  GOODS_WRITE,   // the goods' write alone: they stand as they were
  LINE_WRITE,    // the line's write and the put-backs after it: the change left to the journal
  NO_GOODS,      // nothing refused, the goods gone from the catalogue: nothing to move
  // The take's (a line's added, or its change's after its give-back) goods'
  // write alone, or its line's write alone (its goods put back): the line's
  // stock never moved.
  TAKE_GOODS_WRITE,
  TAKE_LINE_WRITE
};
struct Answered {
  const char* name;
  size_t road;
  Refused refused;
  const char* answer;
  // What each stop of A's run shows (as Box names it), A's documents left
  // and KAWA250's stock (-1: not in the catalogue).
  const char* boxes;
  const char* documents;
  double stock;
  // Whether A's next opening tells that the line holds less than it says
  // (a line's change or deletion whose give-back the journal finishes).
  bool lessTold = false;
  // A line whose stock never moved, removed as its window closes: how the
  // log names it (none: no line is removed).
  const char* removed = nullptr;
};
void PrintTo(const Answered& a, std::ostream* out) { *out << a.name; }
constexpr size_t COPY = 5;
constexpr const char* GO_ON = "t";
constexpr const char* NO = "{ESC}";
constexpr const char* FV1_HOLDS = "[FV/1: 3.0000 T]";
constexpr const char* FV1_NOTHING = "[FV/1: 3.0000 N]";
// The boxes of a line's give-back asked, then the stock report's pause
// where the answer is no.
constexpr const char* GOODS_REFUSED_GO_ON = "disk:Z5TOWA25.DBF stock question - - - -";
constexpr const char* GOODS_REFUSED_NO = "disk:Z5TOWA25.DBF stock question pause - - -";
constexpr const char* LINE_REFUSED_GO_ON = "disk:Z5SPRE25.DBF stock question - - - -";
constexpr const char* LINE_REFUSED_NO = "disk:Z5SPRE25.DBF stock question pause - - -";
// The same of a warehouse line's and a receipt position's take, whose
// stock report pauses whatever the answer.
constexpr const char* WAREHOUSE_LINE_REFUSED = "disk:Z5MAPE25.DBF stock question pause - - -";
constexpr const char* POSITION_REFUSED = "disk:Z5PARE25.DBF stock question pause - - -";
// The roads of ROADS whose take a row refuses: a line added to a stored
// document in its lines window.
constexpr size_t ADDED_WAREHOUSE_LINE = 16, ADDED_POSITION = 17, ADDED_LINE = 18;
const Answered ANSWERED[] = {
    // The line stays holding its stock, whatever the answer.
    {"DeletedLineMarkRefusedGoOn", DELETED_LINE, Refused::MARK_WRITE, GO_ON, LINE_REFUSED_GO_ON, FV1_HOLDS, 7},
    {"DeletedLineMarkRefusedNo", DELETED_LINE, Refused::MARK_WRITE, NO, LINE_REFUSED_NO, FV1_HOLDS, 7},
    {"DeletedLineGoodsRefusedGoOn", DELETED_LINE, Refused::GOODS_WRITE, GO_ON, GOODS_REFUSED_GO_ON, FV1_HOLDS, 7},
    {"DeletedLineGoodsRefusedNo", DELETED_LINE, Refused::GOODS_WRITE, NO, GOODS_REFUSED_NO, FV1_HOLDS, 7},
    // The goods were written: the journal gives their stock back to the
    // line, which stays holding nothing, told.
    {"DeletedLineLineRefusedGoOn", DELETED_LINE, Refused::LINE_WRITE, GO_ON, LINE_REFUSED_GO_ON, FV1_NOTHING, 10,
     true},
    {"DeletedLineLineRefusedNo", DELETED_LINE, Refused::LINE_WRITE, NO, LINE_REFUSED_NO, FV1_NOTHING, 10, true},
    // Nothing of the goods to give back: going on deletes the line.
    {"DeletedLineNoGoodsGoOn", DELETED_LINE, Refused::NO_GOODS, GO_ON, "stock question - - - -", "[FV/1:]", -1},
    {"DeletedLineNoGoodsNo", DELETED_LINE, Refused::NO_GOODS, NO, "stock question pause - - -", FV1_HOLDS, -1},
    // The change to 5 is not stored: the line left as the deletion's rows
    // leave it.
    {"ChangedLineMarkRefusedGoOn", CHANGED_LINE, Refused::MARK_WRITE, GO_ON, LINE_REFUSED_GO_ON, FV1_HOLDS, 7},
    {"ChangedLineMarkRefusedNo", CHANGED_LINE, Refused::MARK_WRITE, NO, LINE_REFUSED_NO, FV1_HOLDS, 7},
    {"ChangedLineGoodsRefusedGoOn", CHANGED_LINE, Refused::GOODS_WRITE, GO_ON, GOODS_REFUSED_GO_ON, FV1_HOLDS, 7},
    {"ChangedLineGoodsRefusedNo", CHANGED_LINE, Refused::GOODS_WRITE, NO, GOODS_REFUSED_NO, FV1_HOLDS, 7},
    {"ChangedLineLineRefusedGoOn", CHANGED_LINE, Refused::LINE_WRITE, GO_ON, LINE_REFUSED_GO_ON, FV1_NOTHING, 10,
     true},
    {"ChangedLineLineRefusedNo", CHANGED_LINE, Refused::LINE_WRITE, NO, LINE_REFUSED_NO, FV1_NOTHING, 10, true},
    // The copy goes back, told once its goods are let go, and asks nothing
    // (either answer would take it back): the answer passes a box; where
    // its goods were written, their stock's way back shown in a report of
    // its own first.
    {"CopyGoodsRefusedGoOn", COPY, Refused::GOODS_WRITE, GO_ON, "disk:Z5TOWA25.DBF stock pause withdrawn - - -",
     FV1_HOLDS, 7},
    {"CopyGoodsRefusedNo", COPY, Refused::GOODS_WRITE, NO, "disk:Z5TOWA25.DBF stock pause withdrawn - - -", FV1_HOLDS,
     7},
    {"CopyLineRefusedGoOn", COPY, Refused::LINE_WRITE, GO_ON, "disk:Z5SPRE25.DBF stock pause pause withdrawn - -",
     FV1_HOLDS, 7},
    {"CopyLineRefusedNo", COPY, Refused::LINE_WRITE, NO, "disk:Z5SPRE25.DBF stock pause pause withdrawn - -",
     FV1_HOLDS, 7},
    // Nothing of the goods to take: going on keeps the copy, its line
    // holding nothing.
    {"CopyNoGoodsGoOn", COPY, Refused::NO_GOODS, GO_ON, "stock question pause - - -",
     "[FV/1: 3.0000 T][FV/2: 3.0000 N]", -1},
    {"CopyNoGoodsNo", COPY, Refused::NO_GOODS, NO, "stock question pause withdrawn - -", FV1_HOLDS, -1},
    // A line's take refused once, its goods or its line: whatever the
    // answer, the line stays as appended, its stock never moved, and its
    // window's close removes it and names it; a changed line's give-back
    // stands. The document's totals are then its lines'.
    {"AddedLineTakeGoodsRefusedGoOn", ADDED_LINE, Refused::TAKE_GOODS_WRITE, GO_ON, GOODS_REFUSED_GO_ON, FV1_HOLDS, 7,
     false, FV1_SECOND_REMOVED},
    {"AddedLineTakeGoodsRefusedNo", ADDED_LINE, Refused::TAKE_GOODS_WRITE, NO, GOODS_REFUSED_NO, FV1_HOLDS, 7, false,
     FV1_SECOND_REMOVED},
    {"AddedLineTakeLineRefusedGoOn", ADDED_LINE, Refused::TAKE_LINE_WRITE, GO_ON, LINE_REFUSED_GO_ON, FV1_HOLDS, 7,
     false, FV1_SECOND_REMOVED},
    {"AddedLineTakeLineRefusedNo", ADDED_LINE, Refused::TAKE_LINE_WRITE, NO, LINE_REFUSED_NO, FV1_HOLDS, 7, false,
     FV1_SECOND_REMOVED},
    {"ChangedLineTakeGoodsRefusedGoOn", CHANGED_LINE, Refused::TAKE_GOODS_WRITE, GO_ON, GOODS_REFUSED_GO_ON,
     FV1_LINE_DELETED, 10, false, FV1_FIRST_REMOVED},
    {"ChangedLineTakeGoodsRefusedNo", CHANGED_LINE, Refused::TAKE_GOODS_WRITE, NO, GOODS_REFUSED_NO, FV1_LINE_DELETED,
     10, false, FV1_FIRST_REMOVED},
    {"ChangedLineTakeLineRefusedGoOn", CHANGED_LINE, Refused::TAKE_LINE_WRITE, GO_ON, LINE_REFUSED_GO_ON,
     FV1_LINE_DELETED, 10, false, FV1_FIRST_REMOVED},
    {"ChangedLineTakeLineRefusedNo", CHANGED_LINE, Refused::TAKE_LINE_WRITE, NO, LINE_REFUSED_NO, FV1_LINE_DELETED, 10,
     false, FV1_FIRST_REMOVED},
    {"AddedWarehouseLineTakeGoodsRefusedGoOn", ADDED_WAREHOUSE_LINE, Refused::TAKE_GOODS_WRITE, GO_ON, GOODS_REFUSED_NO,
     PZ1_OF_3, 13, false, PZ1_SECOND_REMOVED},
    {"AddedWarehouseLineTakeGoodsRefusedNo", ADDED_WAREHOUSE_LINE, Refused::TAKE_GOODS_WRITE, NO, GOODS_REFUSED_NO,
     PZ1_OF_3, 13, false, PZ1_SECOND_REMOVED},
    {"AddedWarehouseLineTakeLineRefusedGoOn", ADDED_WAREHOUSE_LINE, Refused::TAKE_LINE_WRITE, GO_ON,
     WAREHOUSE_LINE_REFUSED, PZ1_OF_3, 13, false, PZ1_SECOND_REMOVED},
    {"AddedWarehouseLineTakeLineRefusedNo", ADDED_WAREHOUSE_LINE, Refused::TAKE_LINE_WRITE, NO, WAREHOUSE_LINE_REFUSED,
     PZ1_OF_3, 13, false, PZ1_SECOND_REMOVED},
    {"ChangedWarehouseLineTakeGoodsRefusedGoOn", CHANGED_WAREHOUSE_LINE, Refused::TAKE_GOODS_WRITE, GO_ON,
     GOODS_REFUSED_NO, PZ1_LINE_DELETED, 10, false, PZ1_FIRST_REMOVED},
    {"ChangedWarehouseLineTakeGoodsRefusedNo", CHANGED_WAREHOUSE_LINE, Refused::TAKE_GOODS_WRITE, NO, GOODS_REFUSED_NO,
     PZ1_LINE_DELETED, 10, false, PZ1_FIRST_REMOVED},
    {"ChangedWarehouseLineTakeLineRefusedGoOn", CHANGED_WAREHOUSE_LINE, Refused::TAKE_LINE_WRITE, GO_ON,
     WAREHOUSE_LINE_REFUSED, PZ1_LINE_DELETED, 10, false, PZ1_FIRST_REMOVED},
    {"ChangedWarehouseLineTakeLineRefusedNo", CHANGED_WAREHOUSE_LINE, Refused::TAKE_LINE_WRITE, NO,
     WAREHOUSE_LINE_REFUSED, PZ1_LINE_DELETED, 10, false, PZ1_FIRST_REMOVED},
    {"AddedPositionTakeGoodsRefusedGoOn", ADDED_POSITION, Refused::TAKE_GOODS_WRITE, GO_ON, GOODS_REFUSED_NO, PA1_OF_3,
     7, false, PA1_SECOND_REMOVED},
    {"AddedPositionTakeGoodsRefusedNo", ADDED_POSITION, Refused::TAKE_GOODS_WRITE, NO, GOODS_REFUSED_NO, PA1_OF_3, 7,
     false, PA1_SECOND_REMOVED},
    {"AddedPositionTakeLineRefusedGoOn", ADDED_POSITION, Refused::TAKE_LINE_WRITE, GO_ON, POSITION_REFUSED, PA1_OF_3, 7,
     false, PA1_SECOND_REMOVED},
    {"AddedPositionTakeLineRefusedNo", ADDED_POSITION, Refused::TAKE_LINE_WRITE, NO, POSITION_REFUSED, PA1_OF_3, 7,
     false, PA1_SECOND_REMOVED},
    {"ChangedPositionTakeGoodsRefusedGoOn", CHANGED_POSITION, Refused::TAKE_GOODS_WRITE, GO_ON, GOODS_REFUSED_NO,
     PA1_LINE_DELETED, 10, false, PA1_FIRST_REMOVED},
    {"ChangedPositionTakeGoodsRefusedNo", CHANGED_POSITION, Refused::TAKE_GOODS_WRITE, NO, GOODS_REFUSED_NO,
     PA1_LINE_DELETED, 10, false, PA1_FIRST_REMOVED},
    {"ChangedPositionTakeLineRefusedGoOn", CHANGED_POSITION, Refused::TAKE_LINE_WRITE, GO_ON, POSITION_REFUSED,
     PA1_LINE_DELETED, 10, false, PA1_FIRST_REMOVED},
    {"ChangedPositionTakeLineRefusedNo", CHANGED_POSITION, Refused::TAKE_LINE_WRITE, NO, POSITION_REFUSED,
     PA1_LINE_DELETED, 10, false, PA1_FIRST_REMOVED},
};

class StockRefusalAnswerTest : public StockRoadStepTest, public ::testing::WithParamInterface<Answered> {
 protected:
  size_t RoadIndex() const override { return GetParam().road; }

  // The step's first write of `file` after its first of the journal (from
  // 1), and after the first of `after` there when given (the line's write
  // that follows its goods', not its mark before them).
  static size_t FirstAfterJournal(const std::vector<Write>& step, const std::string& file,
                                  const std::string& after = "") {
    bool journal = false, past = after.empty();
    for (size_t k = 0; k < step.size(); k++) {
      if (journal && past && step[k].file == file) return k + 1;
      journal = journal || step[k].file == stock_roads::JOURNAL;
      past = past || (journal && step[k].file == after);
    }
    return 0;
  }
  // KAWA250 renamed in the catalogue: its lines' code is found no more.
  void RemoveGoodsCode() {
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5TOWA(0), 0);
    ASSERT_EQ(change_locked(Z5TOWA.table, 1, [] { f4assign(d4field(Z5TOWA.table, "KOD"), "HERBATA"); }), 0);
    d4close_all(&env->engine);
  }
  // `utf8` as the error log writes it (code page 1250).
  static std::string AsLogged(const char* utf8) {
    std::string text = Utf8ToMazText(utf8);
    ConvChars(text.data(), static_cast<int>(text.size()), MazToWindowsPairs, 0);
    return text;
  }
  // What a stop shows: the disk's refusal with the file it names, the
  // stock's failure, the question, the copy taken back, the stock
  // report's pause, or none of these ("-").
  static std::string Box(const std::string& view) {
    if (Shows(view, "Brak miejsca na dysku."))
      for (const char* file : {"Z5TOWA25.DBF", "Z5SPRE25.DBF", "Z5MAPE25.DBF", "Z5PARE25.DBF"})
        if (Shows(view, file)) return std::string("disk:") + file;
    static const std::pair<const char*, const char*> BOXES[] = {
        {"Nie zaktualizowano stanu ilościowego !", "stock"},
        {"Czy kontynuować operację ?", "question"},
        {"Kopia dokumentu nie została zapisana i została wycofana.", "withdrawn"},
        {"Sprawdź pozycję", "less"},
        {"Naciśnij dowolny klawisz...", "pause"}};
    for (const auto& [text, box] : BOXES)
      if (Shows(view, text)) return box;
    return "-";
  }
};

// A's step refused as the row says, its boxes each seen and passed, the
// question answered as the row says, and four more stops seen on the way
// out; then A's documents and the stock as any reader settles them.
TEST_P(StockRefusalAnswerTest, AnAnswerToARefusedStepNeverCountsWhatWasNotMovedAsDone) {
  const Answered& c = GetParam();
  std::vector<long> places;
  const std::vector<Write> step = Start(&places);
  if (HasFatalFailure() || step.empty()) return;
  const std::string keys = UnwatchedStep();
  PutFirmBack();
  std::string boxes = "{VIEW}{HOME}{VIEW}{HOME}{VIEW}";
  switch (c.refused) {
    case Refused::MARK_WRITE: {
      const size_t k = FirstAfterJournal(step, "Z5SPRE25.DBF");
      ASSERT_GT(k, 0u);
      environment = FullFrom(step[k - 1], 1);
      break;
    }
    case Refused::GOODS_WRITE:
    case Refused::LINE_WRITE: {
      const bool goods = c.refused == Refused::GOODS_WRITE;
      const std::string goodsTable = std::string(stock_roads::GOODS_FILES) + "DBF";
      const size_t k = goods ? FirstAfterJournal(step, goodsTable) : FirstAfterJournal(step, "Z5SPRE25.DBF", goodsTable);
      ASSERT_GT(k, 0u);
      environment = FullFrom(step[k - 1], goods ? 1 : 4);
      break;
    }
    case Refused::NO_GOODS:
      RemoveGoodsCode();
      if (HasFatalFailure()) return;
      boxes = "{VIEW}{HOME}{VIEW}";
      break;
    case Refused::TAKE_GOODS_WRITE:
    case Refused::TAKE_LINE_WRITE: {
      const size_t goods = LastGoodsWrite(step);
      const size_t k = c.refused == Refused::TAKE_LINE_WRITE ? LineWriteAfter(step, goods) : goods;
      ASSERT_GT(k, 0u);
      environment = FullFrom(step[k - 1], 1);
      break;
    }
  }
  std::remove((home + "ER.Log").c_str());
  const Stopped a = RunStopping(keys + boxes + c.answer + "{VIEW}{HOME}{VIEW}{HOME}{VIEW}{HOME}{VIEW}" + OUT + "z");
  environment.clear();
  EXPECT_EQ(a.exit, 0) << ReadFile(dir + "out.txt") << Text(a.screen);
  std::string seen, shown;
  for (const std::string& view : a.views) {
    seen += (seen.empty() ? "" : " ") + Box(view);
    shown += Text(view) + "\n";
  }
  EXPECT_EQ(seen, c.boxes) << shown;
  // A line removed is named by its place and its goods, and why.
  const std::string log = ReadFile(home + "ER.Log");
  EXPECT_EQ(Shows(log, AsLogged("usunięto pozycję")), c.removed != nullptr) << log;
  if (c.removed) {
    EXPECT_TRUE(Shows(log, AsLogged(c.removed) + "\r\n" + AsLogged(APPENDED_REMOVED))) << log;
  }
  // A's next opening settles what the refusal left with A's lines, and
  // finds no change of them left unfinished.
  std::string opening;
  for (const std::string& view : RunViewing(std::string(LOGO) + road().next + stock_roads::PASS_BOXES + OUT))
    opening += Text(view) + "\n";
  EXPECT_EQ(Shows(opening, LINE_HOLDS_LESS), c.lessTold) << opening;
  EXPECT_FALSE(Shows(opening, "Zmiana pozycji dokumentu")) << opening;
  const stock_roads::Standing now = Stands();
  EXPECT_EQ(now.aDocuments, c.documents) << shown;
  EXPECT_EQ(now.stock, c.stock) << now.aDocuments;
  // A stored document's lines window leaves its totals (and settlement) its lines'.
  if (road().totalsWrites > 0) {
    EXPECT_EQ(now.totalsAmiss, "") << now.aDocuments;
  }
  if (road().headers) {
    EXPECT_EQ(now.unsummed, "") << now.aDocuments;
  }
  EXPECT_EQ(EngineErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Answers, StockRefusalAnswerTest, ::testing::ValuesIn(ANSWERED),
                         [](const ::testing::TestParamInfo<Answered>& info) { return std::string(info.param.name); });

// A new document's line whose take is refused once (its goods' write, or
// its line's), the operator going on: the line stays as appended, so the
// document's save is refused, naming the line by its place and its goods,
// nothing of the save written. The operator then leaves its form, which
// takes the document back: nothing of it stands, and the stock is as
// before it; or saves the line's form again, which takes its stock, and
// the document is saved with it.
struct SaveRefused {
  const char* name;
  size_t road;
  bool lineWrite;     // the take's line write refused, else its goods'
  std::string take;   // from START, to the line's form saved: its take
  std::string save;   // once the take's boxes are passed and gone on: to the save's box
  // The keys past the save's box that take the line's stock again (its
  // form saved anew) and save the document, and A's documents then left
  // with what they hold; none: the document's form is left.
  std::string retry = "";
  Left saved = NOTHING;
};
void PrintTo(const SaveRefused& r, std::ostream* out) { *out << r.name; }
constexpr size_t NEW_LINE = 2, WAREHOUSE_LINE = 8, RECEIPT_POSITION = 9;
const std::string NEW_INVOICE_LINE = std::string(INTO_SALES) +
                                     "d{ENTER}{ENTER}{F2}100325{ENTER}100325{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}" +
                                     "Odbiorca Testowy{F4}KAWA250{ENTER}{ENTER}3" + Enters(6) + "{F2}t";
const SaveRefused SAVES_REFUSED[] = {
    {"InvoiceGoodsRefused", NEW_LINE, false, NEW_INVOICE_LINE, "{ESC}{ESC}{ESC}{F2}t"},
    {"InvoiceLineRefused", NEW_LINE, true, NEW_INVOICE_LINE, "{ESC}{ESC}{ESC}{F2}t"},
    // Its form's lines field reached, its lines (F4) with a new line's form
    // left, the line changed and saved as it is, the lines left and the
    // invoice saved.
    {"InvoiceTakenAgain", NEW_LINE, false, NEW_INVOICE_LINE, "{ESC}{ESC}{ESC}{F2}t",
     "{HOME}" + Enters(6) + "{F4}{ESC}{ESC}{ALT+M}{F2}t{ESC}{F2}t", {"[FV/1: 3.0000 T]", 3}},
    {"WarehouseReceiptGoodsRefused", WAREHOUSE_LINE, false, INTO_RECEIPTS + NEW_WAREHOUSE_LINE + "{F2}t",
     "{ENTER}{ESC}{ESC}{ESC}{F2}t"},
    {"WarehouseReceiptLineRefused", WAREHOUSE_LINE, true, INTO_RECEIPTS + NEW_WAREHOUSE_LINE + "{F2}t",
     "{ENTER}{ESC}{ESC}{ESC}{F2}t"},
    // Its lines from the form (F4), the new line's form left, the line
    // changed and saved as it is: its take goes through, and so does the
    // receipt's save.
    {"WarehouseReceiptTakenAgain", WAREHOUSE_LINE, false, INTO_RECEIPTS + NEW_WAREHOUSE_LINE + "{F2}t",
     "{ENTER}{ESC}{ESC}{ESC}{F2}t", "{HOME}{F4}{ESC}{ESC}{ALT+M}{F2}t{ENTER}{ESC}{F2}t", {"[PZ 1: 3.0000 T]", -3}},
    {"RetailReceiptGoodsRefused", RECEIPT_POSITION, false, INTO_RETAIL + NEW_POSITION + "T", "{ENTER}{ESC}{F2}T"},
    {"RetailReceiptLineRefused", RECEIPT_POSITION, true, INTO_RETAIL + NEW_POSITION + "T", "{ENTER}{ESC}{F2}T"},
    // Its form goes back to its positions, a new one begun: that left, the
    // position changed and saved as it is, the positions left and the
    // receipt saved.
    {"RetailReceiptTakenAgain", RECEIPT_POSITION, false, INTO_RETAIL + NEW_POSITION + "T", "{ENTER}{ESC}{F2}T",
     "{HOME}{ESC}{ESC}m{F2}T{ENTER}{ESC}{F2}T", {"[PA/1: 3.0000 T]", 3}},
};

class SaveRefusedTest : public StockRoadStepTest, public ::testing::WithParamInterface<SaveRefused> {
 protected:
  size_t RoadIndex() const override { return GetParam().road; }
};

TEST_P(SaveRefusedTest, ANewDocumentIsNotSavedWithALineWhoseTakeWasRefused) {
  const SaveRefused& c = GetParam();
  std::vector<long> places;
  const std::vector<Write> step = Start(&places);
  if (HasFatalFailure() || step.empty()) return;
  PutFirmBack();
  // The take is the step's first move of the goods.
  const size_t goods = FirstGoodsWrite(step);
  const size_t k = c.lineWrite ? LineWriteAfter(step, goods) : goods;
  ASSERT_GT(k, 0u);
  environment = FullFrom(step[k - 1], 1);
  // Out of the form, the document's take-back answered: the receipt's
  // form goes back to its positions first.
  const Stopped a = RunStopping(std::string(LOGO) + c.take + "{HOME}{HOME}" + GO_ON + c.save + "{VIEW}" + c.retry +
                                OUT + OUT + "z");
  environment.clear();
  EXPECT_EQ(a.exit, 0) << ReadFile(dir + "out.txt") << Text(a.screen);
  ASSERT_EQ(a.views.size(), 1u);
  const std::string box = Text(a.views[0]);
  for (const char* line : {"Dokument nie został jeszcze zapisany.", "Nie zaktualizowano stanu ilościowego dla:",
                           "pozycji 1 (towar KAWA250)", "Zapisz ją ponownie (Modyfikuj) lub usuń i zapisz dokument."})
    EXPECT_TRUE(Shows(box, line)) << line << "\n" << box;
  const stock_roads::Standing now = Stands();
  EXPECT_EQ(now.aDocuments, c.saved.documents);
  EXPECT_EQ(now.stock, stock_roads::UNHELD - c.saved.held) << now.aDocuments;
  EXPECT_EQ(now.totalsAmiss, "") << now.aDocuments;
  EXPECT_EQ(now.unsummed, "") << now.aDocuments;
  EXPECT_EQ(EngineErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(NewDocuments, SaveRefusedTest, ::testing::ValuesIn(SAVES_REFUSED),
                         [](const ::testing::TestParamInfo<SaveRefused>& info) { return std::string(info.param.name); });
#endif  // ZELSAL_TEST_FAULTS

// A receipt's line changed from 3 to 5 in its window, A killed right
// before its header's totals (the line stored as changed, the header
// marked with the totals of 3); A's next opening cannot finish the change:
// the disk is full for the headers' table (it names the change, left to the
// next opening), or another workstation holds the header and the opening's
// wait for it is given up. Either keeps the change's slot. The opening
// after it, the disk having room and the header let go, finishes the
// change: the header's totals are its lines', told, and the next opening
// finds nothing left to tell.
enum class Unfinished { FULL_DISK, HEADER_HELD };
struct Unfinishable {
  const char* name;
  size_t road;
  Unfinished how;
  const char* headers;   // the headers' table
  int (*open)(int);      // its opener, into `held`
  TableHandles* held;
  const char* document;
};
void PrintTo(const Unfinishable& u, std::ostream* out) { *out << u.name; }
const Unfinishable UNFINISHABLE[] = {
#ifdef ZELSAL_TEST_FAULTS
    {"WarehouseReceipt", CHANGED_WAREHOUSE_LINE, Unfinished::FULL_DISK, "Z5MAPR25.DBF", OpenZ5MAPR, &Z5MAPR, "PZ 1"},
    {"RetailReceipt", CHANGED_POSITION, Unfinished::FULL_DISK, "Z5PARA25.DBF", OpenZ5PARA, &Z5PARA, "PA/1"},
#endif
    {"WarehouseReceiptHeld", CHANGED_WAREHOUSE_LINE, Unfinished::HEADER_HELD, "Z5MAPR25.DBF", OpenZ5MAPR, &Z5MAPR,
     "PZ 1"},
    {"RetailReceiptHeld", CHANGED_POSITION, Unfinished::HEADER_HELD, "Z5PARA25.DBF", OpenZ5PARA, &Z5PARA, "PA/1"},
};

class UnfinishableChangeTest : public StockRoadStepTest, public ::testing::WithParamInterface<Unfinishable> {
 protected:
  size_t RoadIndex() const override { return GetParam().road; }
  // What A's opening of the road's register shows, its boxes each seen and
  // passed; `first`: the keys it meets first.
  std::string Opening(const std::string& first = "") {
    std::string shown;
    for (const std::string& view :
         RunViewing(std::string(LOGO) + road().next + first + stock_roads::PASS_BOXES + OUT))
      shown += Text(view) + "\n";
    return shown;
  }
};

TEST_P(UnfinishableChangeTest, AChangeTheOpeningCannotFinishIsNamedAndFinishedByALaterOne) {
  const Unfinishable& c = GetParam();
  const long beforeTotals = StartToWrite(road().unmarked - 1);
  if (beforeTotals == 0) return;
  ASSERT_TRUE(RunKilledAt(Keys(), beforeTotals));
  const std::string document = c.document;
  const std::string unfinished = "Zmiana pozycji dokumentu " + document + " nie została dokończona:";
  std::string refused;
  if (c.how == Unfinished::FULL_DISK) {
    environment = "ZELSAL_FAIL_WRITES='ENOSPC:" + std::string(FIRM_FOLDER) + c.headers + "'";
    refused = Opening();
    environment.clear();
    for (const char* text : {unfinished.c_str(), "Jego sumy zostaną obliczone przy następnym otwarciu rejestru."})
      EXPECT_TRUE(Shows(refused, text)) << text << "\n" << refused;
  } else {
    // Another workstation holds the header: the opening's wait for it is
    // given up with Esc.
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(c.open(OPEN_DBF_MUST_EXIST), 0);
    ASSERT_EQ(go_and_lock(c.held->table, 1), 0);
    refused = Opening("{ESC}");
    d4close_all(&env->engine);
    EXPECT_FALSE(Shows(refused, unfinished)) << refused;
  }
  EXPECT_FALSE(Shows(refused, "Jego sumy obliczono")) << refused;
  EXPECT_EQ(Stands(false).unsummed, "[" + document + ": 60.00 13.80 73.80 / 100.00 23.00 123.00]");
  // The refused writes were logged; what follows logs nothing.
  std::remove((home + "ER.Log").c_str());
  const std::string finished = Opening();
  for (const char* text : {unfinished.c_str(), "Jego sumy obliczono teraz ponownie z jego pozycji."})
    EXPECT_TRUE(Shows(finished, text)) << text << "\n" << finished;
  EXPECT_FALSE(Shows(finished, "Sprawdź")) << finished;
  const std::string again = Opening();
  EXPECT_FALSE(Shows(again, "nie została dokończona")) << again;
  const stock_roads::Standing now = Stands();
  EXPECT_EQ(now.unsummed, "") << finished;
  EXPECT_EQ(now.receiptMarks, "[" + document + ": 0 M]") << finished;
  EXPECT_EQ(now.aDocuments, road().openedAt.back());
  EXPECT_EQ(now.stock, stock_roads::UNHELD - now.heldByA) << now.aDocuments;
  EXPECT_EQ(EngineErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Receipts, UnfinishableChangeTest, ::testing::ValuesIn(UNFINISHABLE),
                         [](const ::testing::TestParamInfo<Unfinishable>& info) { return std::string(info.param.name); });

}  // namespace
