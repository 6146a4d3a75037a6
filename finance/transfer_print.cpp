// The print job of transfer orders and the forms of an ordinary order: the
// banks' pre-printed forms of two or four sections a sheet, set up per
// printer family, and the landscape and portrait forms drawn whole.
#include <cstring>
#include <string>

#include "app/document_kinds.h"
#include "app/option_sets.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/memory.h"
#include "env/messages.h"
#include "env/numbers.h"
#include "env/services.h"
#include "env/session/environment.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "finance/transfers.h"
#include "print/char_output.h"
#include "print/page_viewer.h"
#include "print/patterns.h"
#include "print/printer.h"
#include "tables/cash_tables.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"

namespace {

// Turns the current order of "Z5PLEW" into printed transfer forms. DrukujPrzelew picks one of four
// routines by the options and the print mode: two fill a single section and copy it over a sheet
// for pre-printed forms, two fill a whole page on top of a drawn pattern. The four share one path:
// note the record number, build the pages in memory, let the operator correct them, then hand a
// printing pass to PrintCopies, which repeats it and marks the order printed. The global Printer
// is read for the mode and changed by the layout, so the layout is settled before the first line
// goes out.
constexpr int16_t RES_PATTERN = 14, RES_LANDSCAPE = 15, RES_PORTRAIT = 16;
// The lower section starts at row 25 and is 19 rows high, so it ends exactly at the 44 rows of the
// sheet. Changing one of these numbers alone would let the copying run past the page. Rows count
// from 0, so the date stands in the last row of a section.
constexpr int SECTION_ROWS = 19, DATE_ROW = 18, SHEET_ROWS = 44, LOWER_ROW = 25;
// A section is at most 54 characters wide, which fits the 58 of the narrow sheet; on the wide one
// the rightmost second column, 60, ends at 114 of 116.
constexpr int CHARACTER_WIDTH = 54, TWO_SHEET_WIDTH = 58, FOUR_SHEET_WIDTH = 116;
constexpr int LANDSCAPE_WIDTH = 177, LANDSCAPE_ROWS = 22, LANDSCAPE_HALF = 87;
constexpr int PORTRAIT_WIDTH = 113, PORTRAIT_ROWS = 24;
constexpr int DRAWN_PARTY = 83;
constexpr int MSG_NO_GRAPHIC_PLAIN = 20202, MSG_NO_GRAPHIC_ROTATED = 20204;
constexpr int MSG_NO_CHARACTER = 20207, MSG_FOR_THIS_PRINTER = 20000;
constexpr int MSG_TRANSFER = 20157, MSG_DEPOSIT = 20184;
constexpr int MSG_PAYER_ACCOUNT = 20136, MSG_WORDS = 20111;
constexpr int MSG_PAYEE_COPY = 20069, MSG_PAYER_COPY = 20070;
constexpr int MSG_FOR_PAYEE = 20144, MSG_FOR_PAYER = 20145, MSG_FOR_PAYEE_BANK = 20142, MSG_FOR_PAYER_BANK = 20143;
constexpr int JOB_FLAGS = PRN_FONT_LEGAL, JOB_FLAGS_ORIGINAL = PRN_FONT_LEGAL | PRN_NORMAL_PITCH;

DbField* Order(int field) { return Z5PLEW.field[field]; }
bool OnForms() { return mainOptions.transfer40 == 'T'; }
// Both a flag and a factor: the layout compares it with 2 and also multiplies the stored length by
// it.
int Boxes() { return mainOptions.transfer63 == 'T' ? 2 : 1; }

// 0 character, 1 graphic one page a sheet, 2 graphic two pages a sheet (landscape).
int FormPrintMode() {
  // Character mode is tested first, so there the orientation plays no part.
  if (IsCharacterMode()) return 0;
  return Printer.orientation == 2 ? 2 : 1;
}

const char* FormName(int original) { return NazwaFormularzaPrzelewu(static_cast<char>(f4char(Order(PLEW_ROW))), original); }

// A page of the pool: its text (blank or the pattern of a resource) and its
// bold layer, which the page editor may fill; freed with the scope.
struct Page {
  char* text = nullptr;
  char* bold = nullptr;
  int size;
  explicit Page(int bytes, int16_t resource = 0) : size(bytes) {
    // The pattern routine is a lambda without captures, so the resource number reaches it through
    // this static, set anew before each allocation.
    static int16_t shown;
    shown = resource;
    ResIdRoutine pattern = nullptr;
    if (resource) pattern = [] { return shown; };
    // A failed allocation raises nothing: the constructor releases what it got and the caller has
    // to ask Ok() before touching the text.
    if (print_alloc(&text, &bold, size, pattern) != 0) print_free(&text, &bold);
  }
  ~Page() { print_free(&text, &bold); }
  bool Ok() const { return text && bold; }
  // The destructor frees both layers, so a copied Page would free them twice.
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;
};

// Text past the right edge is cut and no terminator is written, so the rows of the page stay
// unbroken. The row is not checked: it has to lie within the page.
void Write(char* page, int width, int row, int col, const std::string& text) {
  if (col >= width) return;
  std::memcpy(page + static_cast<long>(row) * width + col, text.data(),
              std::min(text.size(), static_cast<size_t>(width - col)));
}

// Returns 1, the result for a refused mode or printer, so that callers can show the warning and
// leave in one statement.
int Refused(int message, int second = 0) {
  if (second)
    MessageWindow(MB_WARNING, TextRef(message), TextRef(second));
  else
    Uwaga(TextRef(message));
  return 1;
}

// Marks the order printed, read again under its record lock: the windows
// of the printing may have redrawn the browse over other records.
void MarkPrinted(long record) {
  DbTable* t = Z5PLEW.table;
  // When the record can't be locked the order simply stays unmarked; the printing still counts as
  // done.
  if (go_and_lock(t, record) != 0) return;
  f4assign_char(Order(PLEW_DRU), 'N');
  if (d4write(t, record) == 0) d4flush(t);
  d4unlock(t);
}

// Repeats a pass of the pages while copies are left; after at least one
// complete pass the order `record` is marked printed (0), else -1.
template <class Pass>
int PrintCopies(long record, Pass pass) {
  Environment* env = EnvCurrent();
  bool printed = false;
  while (pass()) {
    printed = true;
    // The counter holds the copies beyond the first: with 2 and passes that leave it alone, the
    // loop sees 2, 1 and 0 and prints three times. Without an environment one pass is made. A pass
    // that fails later ends the loop, but the order is still marked for the earlier ones.
    int copies = env ? env->copiesLeft : 0;
    if (env) env->copiesLeft = copies - 1;
    if (copies <= 0) break;
  }
  if (!printed) return -1;
  MarkPrinted(record);
  return 0;
}

// `rows` of the sheet on a page of their own while copies are left.
int PrintSheet(const Page& sheet, int width, int rows, long record) {
  return PrintCopies(record, [&] {
    // The conditions run from left to right and stop at the first failure, so the sheet is fed out
    // only after its lines have been printed.
    return drukuj_top_margin() == 0 && print_lines(sheet.text, sheet.bold, width, 0, rows, -1, -1) == 0 &&
           drukuj_form_feed() == 0;
  });
}

struct FontSetting {
  int font, period;
};

// The printer set up for a pre-printed form in graphic mode; false for an unknown family.
bool SetUpFamily(int sections, TransferSection& s, int& secondColumn) {
  bool boxed = Boxes() == 2, four = sections == 4;
  int family = Printer.family, dots = Printer.resolution;
  // Font -1 means no choice. It remains for the laser, inkjet and Canon families at resolutions
  // other than 0 and 1; the font and the gaps then keep the values they had, and the setup still
  // succeeds.
  FontSetting f{-1, 0};
  switch (family) {
    case PRN_EPSON9: case PRN_IBM9:
      Printer.resolution = four ? 1 : 3;
      f = {four ? 37 : 38, four ? 16 : 2};
      if (four) {
        // Nine-pin printers with four sections need places of their own. They replace those Layout
        // has just stored, for example the second column 57 instead of 60, while the section width
        // is kept.
        s.split = 19, s.amount = 28, s.transferMark = 15, s.depositMark = 16;
        secondColumn = 57;
      }
      break;
    case PRN_EPSON24: case PRN_ESCP2: case PRN_IBM24: case PRN_PROPRINTER: case PRN_ESCP_RASTER:
      // The choice is made on the resolution saved in `dots`, as Printer.resolution itself is
      // overwritten here: 0 and 1 become 0, higher values become 3.
      if (dots <= 1) {
        Printer.resolution = 0;
        f = {33, four ? 16 : 4};
      } else {
        Printer.resolution = 3;
        f = {35, four ? 16 : 2};
      }
      break;
    case PRN_HP_LASER: case PRN_HP_DESKJET:
      if (dots == 0) f = {32, four ? 8 : 4};
      if (dots == 1) f = {34, four ? 8 : 2};
      break;
    case PRN_CANON:
      if (dots == 0) f = {33, four ? 8 : 4};
      if (dots == 1) f = {35, four ? 8 : 2};
      if (!four && f.font >= 0) {
        // the correction always, its period only with boxes
        Printer.gapDots = -1;
        if (boxed) Printer.gapEvery = f.period;
        Printer.fontNo = f.font;
        return true;
      }
      break;
    default:
      return false;
  }
  if (f.font >= 0) {
    Printer.fontNo = f.font;
    // Here, unlike in the Canon case above, both the gap and its period depend on the separate
    // boxes.
    if (boxed) {
      Printer.gapEvery = f.period;
      Printer.gapDots = -1;
    }
  }
  return true;
}

// The section's layout in the print mode, or a refusal (1).
int Layout(int sections, TransferSection& s, int& secondColumn) {
  int mode = FormPrintMode();
  if (mode == 0) {
    if (sections == 2 && (Printer.family == PRN_EPSON24 || Printer.family == PRN_IBM24 ||
                          Printer.family == PRN_PROPRINTER))
      return Refused(MSG_NO_CHARACTER, MSG_FOR_THIS_PRINTER);
    // The width is 54 with or without boxes in character mode; option 39 is not consulted and the
    // printer's font and margins are left as they are.
    s = {CHARACTER_WIDTH, 20, 29, 15, 17, Boxes()};
    secondColumn = 59;
    return 0;
  }
  // a stored length out of its range (edited elsewhere) would not fit the sheet
  int low = Boxes() == 2 ? 24 : 48, high = Boxes() == 2 ? 27 : 54, length = mainOptions.transfer39;
  // With boxes a stored 26 gives 26 * 2 = 52 columns, while 30 is out of range and becomes 27,
  // giving 54. Without boxes 50 stays 50 and 40 becomes 54. The result never exceeds 54, which the
  // sheet widths count on.
  s = {(length < low || length > high ? high : length) * Boxes(), 20, 30, 16, 18, Boxes()};
  secondColumn = 60;
  // Has to follow the filling of `s` and `secondColumn`, since the family may override them. An
  // unknown family ends with 1 and no message from here.
  if (!SetUpFamily(sections, s, secondColumn)) return 1;
  Printer.leftMargin = Printer.topMargin = 0;
  return 0;
}

// The section filled and, when asked, corrected: false when the operator left without F2.
bool FillSection(Page& section, const TransferSection& s, int correctFirst) {
  WypelnijOdcinek(section.text, s);
  // Without correction the section is accepted as filled. With it only F2 goes on; after any other
  // key the callers return 0, with nothing printed and the order unmarked.
  return !correctFirst ||
         edytuj_memory(section.text, section.bold, SECTION_ROWS, s.width, FormName(1), 1, 1, 1) == KEY_F2;
}

// Both layers of the section into the sheet at (row, col).
void Copy(const Page& section, int width, Page& sheet, int sheetWidth, int row, int col) {
  // The bold layer must go to the same place as the text, or the emphasis set in the editor would
  // fall on other characters.
  PowielOdcinek(section.text, sheet.text, SECTION_ROWS, width, sheetWidth, row, col);
  PowielOdcinek(section.bold, sheet.bold, SECTION_ROWS, width, sheetWidth, row, col);
}

void PutDate(char* section, int width) { DataNaFormularz(section + static_cast<long>(DATE_ROW) * width, Order(PLEW_DAP)); }

// The drawn forms: the account, the form's name and marks, the amount, the
// payer's account or the words, the payer and the title; `half` the column of the copy.
void FillDrawn(char* page, int width, int half, int nameCol, int markCol, int amountCol, bool oneTitleLine) {
  char* base = page + half;
  // Rows are counted with the full page width although `base` is shifted by `half`, so the same
  // column numbers serve the left and the right copy.
  auto line = [&](int row) { return base + static_cast<long>(row) * width; };
  bool deposit = f4char(Order(PLEW_ROW)) == 'W';
  OdbiorcaNaFormularz(line(2) + 6, line(3) + 6, DRAWN_PARTY, 1);
  // The account may continue one row lower, so row 6 is kept free here, and row 10 below the
  // payer's account.
  KontoNaFormularz(line(5), width, 7, 11, 20, 80, 1, Order(PLEW_KNO), 1);
  // Each line is handed to Write as a page of one row, with the width left after `half`, so that
  // the text is cut at the right edge of the real page.
  Write(line(7), width - half, 0, nameCol, EnvMessageText(deposit ? MSG_DEPOSIT : MSG_TRANSFER));
  Write(line(7), width - half, 0, markCol, deposit ? "W =" : "= P");
  Write(line(7), width - half, 0, amountCol, KwotaPrzelewuNaFormularz());
  double amount = f4double(Order(PLEW_KWO));
  Write(line(8), width - half, 0, 11, EnvMessageText(deposit ? MSG_WORDS : MSG_PAYER_ACCOUNT));
  // Rows 8 and 9 depend on the kind: a deposit shows the amount in words, with two decimals and
  // nothing for zero, where a transfer shows the payer's account.
  if (deposit)
    KwotaSlownieNaFormularz(line(9) + 12, amount, 12, 2 | 0x10, 1);
  else
    KontoNaFormularz(line(9), width, 7, 11, 20, 80, 1, Order(PLEW_KNZ), 1);
  ZleceniodawcaNaFormularz(line(12) + 6, line(13) + 6, DRAWN_PARTY, 1);
  std::string title = TrimFldsToQStr_(Order(PLEW_TY1), Order(PLEW_TY2));
  if (oneTitleLine) {
    Write(line(15), width - half, 0, 6, title);
  } else {
    // div_str writes through plain pointers, so both strings are sized beforehand. Their blanks
    // are written too and clear the full 83 columns of each title line.
    std::string first(DRAWN_PARTY, ' '), second(DRAWN_PARTY, ' ');
    div_str(title.c_str(), static_cast<int>(title.size()), first.data(), DRAWN_PARTY, second.data(), DRAWN_PARTY,
            nullptr);
    Write(line(15), width - half, 0, 6, first);
    Write(line(16), width - half, 0, 6, second);
  }
}

std::string Label(int message, int lineCharacters) {
  return std::string(EnvMessageText(message)) + std::string(static_cast<size_t>(lineCharacters), '\xC4');
}

int DrawnLandscape(int correctFirst) {
  long record = d4recno(Z5PLEW.table);
  Page page(LANDSCAPE_WIDTH * LANDSCAPE_ROWS, RES_LANDSCAPE);
  if (!page.Ok()) return -1;
  for (int half : {0, LANDSCAPE_HALF}) FillDrawn(page.text, LANDSCAPE_WIDTH, half, 33, 55, 70, false);
  // Leaving the editor without F2 is not an error: 0 is returned before any printing, and the
  // order is not marked.
  if (correctFirst &&
      edytuj_memory(page.text, page.bold, LANDSCAPE_ROWS, LANDSCAPE_WIDTH, FormName(0), 1, 1, 1) != KEY_F2)
    return 0;
  auto print = [&] { return print_lines(page.text, page.bold, LANDSCAPE_WIDTH, 0, LANDSCAPE_ROWS, -1, -1) == 0; };
  // One pass prints the page twice on the same sheet, first labelled for the payee and then for
  // the payer, with a form feed only after the second. As each page holds two copies side by side,
  // a sheet carries four.
  return PrintCopies(record, [&] {
    for (int col : {74, 74 + LANDSCAPE_HALF}) Write(page.text, LANDSCAPE_WIDTH, 0, col, Label(MSG_PAYEE_COPY, 5));
    // Clears the date that the previous pass left in the right half, at column 87 + 6 = 93, so
    // that the upper pair is again printed without it.
    Write(page.text, LANDSCAPE_WIDTH, 20, 93, std::string(10, ' '));
    if (drukuj_top_margin() != 0 || !print()) return false;
    for (int col : {74, 74 + LANDSCAPE_HALF}) Write(page.text, LANDSCAPE_WIDTH, 0, col, Label(MSG_PAYER_COPY, 0));
    DataNaFormularz(page.text + 20 * LANDSCAPE_WIDTH + 93, Order(PLEW_DAP));
    return print() && drukuj_form_feed() == 0;
  });
}

int DrawnPortrait(int correctFirst) {
  long record = d4recno(Z5PLEW.table);
  Page page(PORTRAIT_WIDTH * PORTRAIT_ROWS, RES_PORTRAIT);
  if (!page.Ok()) return -1;
  FillDrawn(page.text, PORTRAIT_WIDTH, 0, 50, 71, 86, true);
  // The editor is given 23 rows although 24 are printed, so the last row can't be corrected.
  if (correctFirst &&
      edytuj_memory(page.text, page.bold, PORTRAIT_ROWS - 1, PORTRAIT_WIDTH, FormName(0), 1, 1, 1) != KEY_F2)
    return 0;
  char* dateArea = page.text + 21 * PORTRAIT_WIDTH + 6;
  auto print = [&] { return print_lines(page.text, page.bold, PORTRAIT_WIDTH, 0, PORTRAIT_ROWS, -1, -1) == 0; };
  auto label = [&](int message) {
    std::string text = EnvMessageText(message);
    // The label is filled up to the right edge to cover whatever the one before it left. The text
    // may have at most 113 - 74 = 39 characters: the subtraction is unsigned and would otherwise
    // give a huge count.
    Write(page.text, PORTRAIT_WIDTH, 0, 74, text + std::string(PORTRAIT_WIDTH - 74 - text.size(), '\xC4'));
  };
  return PrintCopies(record, [&] {
    // Option 61 set to 2 gives two equal copies on one sheet, without a label or date; otherwise
    // four labelled copies go out, two a sheet.
    if (mainOptions.transfer61 == 2) {
      std::memset(dateArea, ' ', 10);
      return drukuj_top_margin() == 0 && print() && print() && drukuj_form_feed() == 0;
    }
    label(MSG_FOR_PAYEE);
    if (drukuj_top_margin() != 0 || !print()) return false;
    label(MSG_FOR_PAYER);
    // The feed and the new top margin between the second and third copy start the second sheet.
    if (!print() || drukuj_form_feed() != 0 || drukuj_top_margin() != 0) return false;
    label(MSG_FOR_PAYEE_BANK);
    if (!print()) return false;
    label(MSG_FOR_PAYER_BANK);
    DataNaFormularz(dateArea, Order(PLEW_DAP));
    return print() && drukuj_form_feed() == 0;
  });
}

}  // namespace

bool PrzelewMaFormularz(int kind) { return kind == 1; }

int OtworzWydrukPrzelewu(int kind) {
  const char* code = nullptr;
  std::string title;
  int flags = JOB_FLAGS;
  // Pre-printed and drawn forms open under different codes, and the pre-printed ones add the
  // normal pitch flag. The form name in the title comes from the current record, so the cursor
  // must already be on the order.
  if (kind == 1) {
    code = OnForms() ? "PRO" : "PRG";
    title = PrintfQStr("%s - %s", FormName(OnForms()), Sys("ZWYKŁY"));
    if (OnForms()) flags = JOB_FLAGS_ORIGINAL;
  } else if (kind == 4) {
    code = "PRV";
    title = PrintfQStr("%s - %s", FormName(0), "VAT");
  }
  return init_prn(Z5PLEW.table, code, title.empty() ? nullptr : title.c_str(), 0, flags) == 0 ? 0 : -1;
}

void ZamknijWydrukPrzelewu() { deinit_prn(); }

int RodzajWydrukuPrzelewu(long typ) { return typ == 3 && mainOptions.transfer51 == 'T' ? 1 : static_cast<int>(typ); }

void DrukujJedenPrzelew() {
  int kind = RodzajWydrukuPrzelewu(f4long(Order(PLEW_TYP)));
  // kinds without a form print nothing: no job is opened for them
  long record = d4recno(Z5PLEW.table);
  // The form test stands first, so the job is opened only for a kind that can print, and it is
  // closed only when the opening succeeded.
  if (!PrzelewMaFormularz(kind) || OtworzWydrukPrzelewu(kind) != 0) return;
  d4go(Z5PLEW.table, record);   // the print dialog may have redrawn the browse over other records
  DrukujPrzelew(1, kind);
  ZamknijWydrukPrzelewu();
}

int DrukujNaOryginale2(int correctFirst) {
  long record = d4recno(Z5PLEW.table);
  // Two sections stand one above the other on a narrow sheet, so landscape graphics are refused;
  // character and portrait graphic modes go on.
  if (FormPrintMode() == 2) return Refused(MSG_NO_GRAPHIC_ROTATED);
  TransferSection s{};
  int secondColumn = 0;
  if (int refused = Layout(2, s, secondColumn)) return refused;
  Page section(s.width * SECTION_ROWS, RES_PATTERN), sheet(TWO_SHEET_WIDTH * SHEET_ROWS, RES_PATTERN);
  if (!section.Ok() || !sheet.Ok()) return -1;
  if (!FillSection(section, s, correctFirst)) return 0;
  Copy(section, s.width, sheet, TWO_SHEET_WIDTH, 0, 0);
  // The date goes into the section after the upper copy is taken, so only the lower one bears it.
  // Exchanging these steps would date both.
  PutDate(section.text, s.width);
  Copy(section, s.width, sheet, TWO_SHEET_WIDTH, LOWER_ROW, 0);
  return PrintSheet(sheet, TWO_SHEET_WIDTH, SHEET_ROWS, record);
}

int DrukujNaOryginale4(int correctFirst) {
  long record = d4recno(Z5PLEW.table);
  if (FormPrintMode() == 1) return Refused(MSG_NO_GRAPHIC_PLAIN);
  TransferSection s{};
  int secondColumn = 0;
  if (int refused = Layout(4, s, secondColumn)) return refused;
  // In character mode with Printer.mode 0 a single section is printed, at the left of a sheet of
  // 19 rows. Such a sheet has no room for the lower copies, so `rows` and the branch below must
  // follow the same flag.
  bool four = FormPrintMode() == 2 || Printer.mode != 0;
  int rows = four ? SHEET_ROWS : SECTION_ROWS;
  Page section(s.width * SECTION_ROWS, RES_PATTERN), sheet(FOUR_SHEET_WIDTH * rows, RES_PATTERN);
  if (!section.Ok() || !sheet.Ok()) return -1;
  if (!FillSection(section, s, correctFirst)) return 0;
  if (four) {
    Copy(section, s.width, sheet, FOUR_SHEET_WIDTH, 0, 0);
    Copy(section, s.width, sheet, FOUR_SHEET_WIDTH, LOWER_ROW, 0);
    Copy(section, s.width, sheet, FOUR_SHEET_WIDTH, 0, secondColumn);
    // Three sections are already on the sheet, so the date appears only on the lower right one.
    PutDate(section.text, s.width);
    Copy(section, s.width, sheet, FOUR_SHEET_WIDTH, LOWER_ROW, secondColumn);
  } else {
    PutDate(section.text, s.width);
    Copy(section, s.width, sheet, FOUR_SHEET_WIDTH, 0, 0);
  }
  return PrintSheet(sheet, FOUR_SHEET_WIDTH, rows, record);
}

int DrukujPrzelew(int correctFirst, int kind) {
  if (kind != 1) return 0;
  // On pre-printed forms the option fixes the routine, which may then refuse the print mode; the
  // drawn forms follow the mode instead, with character mode printing the portrait one.
  if (OnForms()) return mainOptions.transfer61 == 2 ? DrukujNaOryginale2(correctFirst) : DrukujNaOryginale4(correctFirst);
  return FormPrintMode() == 2 ? DrawnLandscape(correctFirst) : DrawnPortrait(correctFirst);
}
