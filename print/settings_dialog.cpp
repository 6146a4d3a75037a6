/*
 * Runs the print settings dialog and prepares the chosen printer for a job. PrinterSettingsDialog
 * loads the report's settings into the global Printer, then repeats RunPass, which builds the
 * window and menu afresh from ShownRows, until the operator prints or cancels. Menu choices arrive
 * in ItemAction, which changes Printer directly and either redraws one value or asks for a new
 * pass when the set of rows may differ. The helpers share the file-level state pointer, so they
 * work only while a dialog is running. F2 goes through OpenSelectedPrinter, which fills
 * PrintJobState and the device fields of Printer. The settings are saved after the loop, whichever
 * way it ended.
 */
#include "print/settings_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "env/session/environment.h"
#include "env/code_pages.h"
#include "env/error_log.h"
#include "env/file_cause.h"
#include "env/messages.h"
#include "interchange/printer_hash.h"
#include "platform/print_module.h"
#include "platform/screen_hook.h"
#include "print/printer.h"
#include "ui/get4.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/std_windows.h"
#include "ui/window4.h"

namespace {

constexpr int kLogTitle = 27;
constexpr int kLogOpenRaw = 40;
constexpr int kMsgLineWidth = 50012;
// The three outcomes are negative, so they cannot be confused with the row ids that ItemAction
// receives. RunPass looks for them in the result of n4activate.
constexpr int kRebuild = -100;
constexpr int kPrint = -21;
constexpr int kCancel = -22;
// These two share the number space of the row ids below, which leave 21 and 22 free, because
// ItemAction switches on both kinds in one place.
constexpr int kIdF2 = 21;
constexpr int kIdEsc = 22;
constexpr int kValueCol = 19;

// Row ids.
enum {
  // Ids index valueRow, so a new one must stay below 32 and keep clear of kIdF2 and kIdEsc.
  // ID_SPACER is negative, which DrawValue ignores and RunPass skips.
  ID_FAMILY = 0, ID_PAPER = 1, ID_ORIENTATION = 2, ID_CODE_PAGE = 3, ID_FONT = 4, ID_TYPEFACE = 6,
  ID_ADVANCED = 7, ID_PRINTER = 8, ID_COPIES = 10, ID_ITEMS = 11, ID_UNDERLINE = 12, ID_LEFT_CHARS = 13,
  ID_LEFT_MM = 14, ID_TOP_LINES = 15, ID_TOP_MM = 16, ID_OUTPUT = 17, ID_METHOD = 18, ID_BOLD = 19,
  ID_MODE = 20, ID_LANGUAGE = 24, ID_AMOUNTS = 25, ID_FROM = 26, ID_TO = 27, ID_HEADERS = 28,
  ID_SUMMARIES = 29, ID_FORM_TYPE = 30, ID_SPACER = -1,
};

// Printer.family is the position in this list, both when shown and when picked, so reordering the
// texts would change the meaning of saved settings.
const char* const kFamilies[] = {"- EPSON  9 igłowy", "- EPSON 24 igłowy", "- ESC/P2         ",
                                 "- IBM  9 igłowy  ", "- IBM 24 igłowy  ", "- IBM ProPrinter ",
                                 "- HP Laser       ", "- HP DeskJet     ", "- ESC/P Raster   "};
// Paper by menu position.
const int kPaperOrder[] = {0, 2, 3, 1};
// Runs parallel to kPaperOrder. Picking the second text stores paper 2 and picking the fourth
// stores paper 1, so both arrays must be changed together.
const char* const kPaperTexts[] = {"- A4 (210 x 297 mm)", "- A3 (297 x 420 mm)", "- Składanka 10 cali",
                                   "- Składanka 15 cali"};
// Printer.fontNo values by menu position: the third text, at position 2, stores font 11.
// FontPosition makes the way back.
const int kFontOrder[] = {9, 10, 11, 2};
const char* const kFontTexts[] = {"- Helvet  12x32 ", "- Helvet  14x40 ", "- Courier 24x46 ", "- Legal   18x52 "};
const char* const kCodePages[] = {"- Brak       ", "- Mazovia    ", "- Latin 2    ", "- ISO Latin 2"};
const char* const kOrientations[] = {"- Portret", "- Pejzaż "};
const char* const kOutputs[] = {"- Drukarka", "- Dysk    "};
const char* const kMethods[] = {"- Ciągły          ", "- Z potwierdzeniem"};
const char* const kNoYes[] = {"- Nie", "- Tak"};
const char* const kLanguages[] = {"- Polska   ", "- Angielska"};
const char* const kAmounts[] = {"- Złote         ", "- Waluta        ", "- Waluta + Złote"};
// Printer.amounts holds one of these letters, not a position, so the order must match kAmounts.
const char kAmountCodes[] = {'P', 'W', 'O'};
const char* const kFormTypes[] = {"- Standardowy", "- Bez VAT    "};
const char* const kHeaders[] = {"- Tylko na pierwszej stronie", "- Na wszystkich stronach    "};
const char* const kSummaries[] = {"- Tylko na ostatniej stronie", "- Na wszystkich stronach    "};

// Everything one run of the dialog needs. It lives on the stack of PrinterSettingsDialog, while
// the windows, labels and value rows in it are renewed by each pass.
struct DialogState {
  DbTable* table;
  const char* title;
  int lineWidth;
  int flags;
  bool restricted;
  int printer;                       // index into printers
  // Starts on F2, so Enter prints at once on the first pass. Later it holds the last row used, and
  // the rebuilt menu opens there.
  int lastChosen = kIdF2;
  std::vector<std::string> printers;
  std::vector<std::string> printerTexts;
  // A deque does not move its elements when more are added at the end. In a vector, growth could
  // move short strings and leave the menu with dangling pointers.
  std::deque<std::string> labels;    // the menu keeps pointers to its texts
  int dialog = -1, menu = -1;
  int valueRow[32];                  // window row of each id's value, -1 hidden
};

// Menu actions receive only an id, so they reach the dialog through this pointer.
// PrinterSettingsDialog sets it and puts the outer one back on return.
DialogState* state;

// Texts are kept in UTF-8 in the source; the screen wants the system's set.
std::string Sys(const char* utf8) { return Utf8ToMazText(utf8); }

// The array size is deduced from the argument, so a text added to one of the tables needs no
// separate count. The converted list is built anew at each call.
template <size_t N>
std::vector<std::string> SysList(const char* const (&texts)[N]) {
  std::vector<std::string> list;
  for (const char* t : texts) list.push_back(Sys(t));
  return list;
}

// Turns the stored font number back into a menu position. A number that is not in kFontOrder shows
// as the first font, and Printer itself is not changed by that.
int FontPosition() {
  for (int i = 0; i < 4; i++)
    if (kFontOrder[i] == Printer.fontNo) return i;
  return 0;
}

int PaperPosition() {
  for (int i = 0; i < 4; i++)
    if (kPaperOrder[i] == Printer.paper) return i;
  return 0;
}

// The search also serves as validation: a letter outside the table gives position 0, the first
// text.
int AmountsPosition() {
  for (int i = 0; i < 3; i++)
    if (kAmountCodes[i] == Printer.amounts) return i;
  return 0;
}

// Stored settings may hold any number, so an index outside the list gives an empty text and a
// blank value instead of reading past the end.
std::string Pick(const std::vector<std::string>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : "";
}

std::string Number(long value) { return "- " + std::to_string(value); }

// Margins are kept as whole tenths of a millimetre: 125 shows as "- 12.5 mm".
std::string Millimetres(int tenths) {
  char text[32];
  std::snprintf(text, sizeof text, "- %.1f mm", tenths / 10.0);
  return text;
}

// Works out the text of a row from Printer each time, so a value changed by any route appears at
// the next DrawValue. Ids without a value, such as ID_ADVANCED, give an empty text.
std::string ValueText(int id) {
  switch (id) {
    case ID_PRINTER: return state->printers.empty() ? "" : Utf8ToMazText(state->printers[static_cast<size_t>(state->printer)].c_str());
    case ID_OUTPUT: return Pick(SysList(kOutputs), Printer.output);
    case ID_FAMILY: return Pick(SysList(kFamilies), Printer.family);
    // Printer.mode is an index into the list of modes, whose length is known only at run time,
    // hence the check on both ends before the table is read.
    case ID_MODE: return Printer.mode >= 0 && Printer.mode < CountPrintModes() ? PrintModes[Printer.mode].text : "";
    case ID_PAPER: return Pick(SysList(kPaperTexts), PaperPosition());
    // Orientation is stored from 1 while the texts count from 0, so 2 picks the second text. A
    // stored 0 becomes -1, and Pick then returns an empty text.
    case ID_ORIENTATION: return Pick(SysList(kOrientations), Printer.orientation - 1);
    case ID_FONT: return Pick(SysList(kFontTexts), FontPosition());
    case ID_TYPEFACE: return Number(Printer.pclTypeface);
    case ID_CODE_PAGE: return Pick(SysList(kCodePages), Printer.codePage);
    case ID_BOLD: return Pick(SysList(kNoYes), Printer.bold);
    case ID_ITEMS: return Number(Printer.itemCount);
    case ID_HEADERS: return Pick(SysList(kHeaders), Printer.headers);
    case ID_SUMMARIES: return Pick(SysList(kSummaries), Printer.summaries);
    case ID_UNDERLINE: return Number(Printer.underlineStep);
    case ID_FORM_TYPE: return Pick(SysList(kFormTypes), Printer.formType);
    case ID_LANGUAGE: return Pick(SysList(kLanguages), Printer.language);
    case ID_AMOUNTS: return Pick(SysList(kAmounts), AmountsPosition());
    case ID_METHOD: return Pick(SysList(kMethods), Printer.printMethod);
    case ID_COPIES: return Number(Printer.copies);
    case ID_FROM: return Number(Printer.fromPage);
    case ID_TO: return Number(Printer.toPage);
    case ID_LEFT_CHARS: return Number(Printer.leftMargin) + Sys(" znaków");
    case ID_LEFT_MM: return Millimetres(Printer.leftMarginMm);
    case ID_TOP_LINES: return Number(Printer.topMargin) + Sys(" wierszy");
    case ID_TOP_MM: return Millimetres(Printer.topMarginMm);
    default: return "";
  }
}

struct Row {
  int id;
  const char* label;
};

// The rows shown for the current settings and flags, in order.
std::vector<Row> ShownRows() {
  const int flags = state->flags;
  // The kind of mode decides much of the list: character modes offer families, code pages and
  // margins in characters, the others offer fonts, orientation and margins in millimetres.
  const bool character = IsCharacterMode();
  std::vector<Row> rows;
  rows.push_back({ID_PRINTER, " Drukarka       "});
  rows.push_back({ID_ADVANCED, " Zaawansowane   "});
  rows.push_back({ID_OUTPUT, " Wyjście        "});
  if (character) rows.push_back({ID_FAMILY, " Zgodność z     "});
  // A spacer takes up an entry of the list, because the position in the list becomes the menu row.
  // That is how the blank line appears.
  rows.push_back({ID_SPACER, nullptr});
  rows.push_back({ID_MODE, " Wariant wydruku"});
  rows.push_back({ID_PAPER, " Arkusz         "});
  // Orientation needs all of these at once: no character mode, no restriction, and neither of the
  // two flags. One flag set is enough to hide the row.
  if (!character && !state->restricted && !(flags & (PRN_SOFT_FONTS | PRN_NO_ORIENTATION)))
    rows.push_back({ID_ORIENTATION, " Orientacja     "});
  if (!character && !(flags & (PRN_FONT_LEGAL | PRN_FONT_COURIER | PRN_FONT_LPORT)))
    rows.push_back({ID_FONT, " Czcionka       "});
  if (character && Printer.family == PRN_HP_DESKJET) rows.push_back({ID_TYPEFACE, " Nr fontu       "});
  // With an HP laser family the code page row is hidden, unless the dialog is restricted, where it
  // appears for every family.
  if (character && (state->restricted || Printer.family != PRN_HP_LASER))
    rows.push_back({ID_CODE_PAGE, " Polskie znaki  "});
  rows.push_back({ID_BOLD, " Wytłuszczony   "});
  if (flags & PRN_ROW_ITEMS) rows.push_back({ID_ITEMS, " Liczba pozycji "});
  if ((flags & PRN_ROW_HEADERS) && character) rows.push_back({ID_HEADERS, " Nagłówki       "});
  if ((flags & PRN_ROW_SUMMARIES) && character) rows.push_back({ID_SUMMARIES, " Podsumowania   "});
  if (flags & PRN_ROW_UNDERLINE) rows.push_back({ID_UNDERLINE, " Podkreśl co    "});
  if (flags & PRN_ROW_FORM_TYPE) rows.push_back({ID_FORM_TYPE, " Typ formularza "});
  if (flags & PRN_ROW_LANGUAGE) rows.push_back({ID_LANGUAGE, " Wersja językowa"});
  if (flags & PRN_ROW_AMOUNTS) rows.push_back({ID_AMOUNTS, " Kwoty w        "});
  rows.push_back({ID_SPACER, nullptr});
  rows.push_back({ID_METHOD, " Sposób druku   "});
  if (!(flags & PRN_NO_COPIES)) rows.push_back({ID_COPIES, " Liczba kopii   "});
  if (flags & PRN_PAGE_RANGE) {
    rows.push_back({ID_FROM, " Od strony      "});
    rows.push_back({ID_TO, " Do strony      "});
  }
  // Just one of the two left margins is listed in a pass. They are separate settings, so switching
  // modes does not convert one into the other.
  rows.push_back({character ? ID_LEFT_CHARS : ID_LEFT_MM, " Lewy margines  "});
  rows.push_back({character ? ID_TOP_LINES : ID_TOP_MM, " Górny margines "});
  return rows;
}

void DrawValue(int id) {
  // A row not listed in this pass has -1 here, so callers may ask for any id without checking
  // first, as the ID_FROM case does with ID_TO.
  if (id < 0 || id >= 32 || state->valueRow[id] < 0) return;
  int previous = w4select(state->dialog);
  // Clears the full 31 cells before writing, since a shorter new text would otherwise leave the
  // tail of the old one. The text is cut to the same 31.
  w4repeat(state->valueRow[id], kValueCol, ' ', 31);
  std::string text = ValueText(id).substr(0, 31);
  w4(state->valueRow[id], kValueCol, text.c_str());
  w4select(previous);
}

// A pick list at the item's row; the chosen position (0 the first) or -1.
int PickFrom(int id, const std::vector<std::string>& texts, int current) {
  // The first menu entry is a blank string as wide as the widest text, and the real texts follow
  // it. Positions in the menu are therefore one higher than in the list.
  size_t widest = 0;
  for (const std::string& t : texts) widest = std::max(widest, t.size());
  std::string widthText(widest, ' ');
  std::vector<const char*> items{widthText.c_str()};
  for (const std::string& t : texts) items.push_back(t.c_str());
  items.push_back(nullptr);
  // The window record gives the dialog's place on the screen, so the list opens over the value
  // being changed. Without a record both coordinates are passed as -1.
  Window4* dialog = w4record(state->dialog);
  int row = dialog ? dialog->row + state->valueRow[id] : -1;
  int col = dialog ? dialog->col + kValueCol : -1;
  // Converts both ways past the blank first entry: current 0 goes in as 1, and a returned 1 comes
  // out as 0. A result of 0 or less counts as no choice.
  int chosen = get_menu_function(" WYBIERZ ", items.data(), current + 1, row, col);
  return chosen > 0 ? chosen - 1 : -1;
}

// Edits a number at the item's value; true when taken with Enter.
bool EditNumber(int id, int32_t* value, const char* picture) {
  int previous = w4select(state->dialog);
  // The field is edited in a copy, so leaving with a key other than Enter keeps the old value. The
  // caller then draws the row again, which wipes the typed digits.
  int32_t edited = *value;
  w4repeat(state->valueRow[id], kValueCol, ' ', 31);
  w4(state->valueRow[id], kValueCol, "-");
  g4attribute(143);
  g4long(state->valueRow[id], kValueCol + 2, &edited);
  g4picture(picture);
  int key = g4read();
  w4select(previous);
  if (key != KEY_ENTER) return false;
  *value = edited;
  return true;
}

// Works like EditNumber, but the operator edits millimetres while the setting stays in tenths: 125
// is offered as 12.5, and 13.2 typed in is stored as 132.
bool EditMillimetres(int id, int32_t* tenths) {
  int previous = w4select(state->dialog);
  double edited = *tenths / 10.0;
  w4repeat(state->valueRow[id], kValueCol, ' ', 31);
  w4(state->valueRow[id], kValueCol, "-");
  g4attribute(143);
  g4double(state->valueRow[id], kValueCol + 2, &edited);
  g4picture("999.9");
  int key = g4read();
  w4select(previous);
  if (key != KEY_ENTER) return false;
  *tenths = static_cast<int32_t>(std::lround(edited * 10));
  return true;
}

void ShowProperties() {
  const std::string& name = state->printers[static_cast<size_t>(state->printer)];
  PlatPrinterCaps caps;
  // The entry for output to a file is not the name of a printer, so it is passed as null.
  PlatPrinterCapabilities(name == kPrintToFileEntry ? nullptr : name.c_str(), &caps);
  char text[400];
  std::snprintf(text, sizeof text, "%s\n%s (%.0f x %.0f mm)\n%i x %i dpi", name.c_str(), caps.media, caps.widthMm,
                caps.heightMm, caps.dpiX, caps.dpiY);
  MessageWindowText(MB_INFO, nullptr, text);
}

int32_t AdvancedAction(int32_t) {
  ShowProperties();
  return 0;
}

void AdvancedWindow() {
  Window4* d = w4record(state->dialog);
  if (!d) return;
  const int savedPrinter = state->printer, savedLast = state->lastChosen;
  int previous = w4select(-1);
  int window = w4define(d->row + 3, d->col, d->row + 8, d->col + 40);
  if (window < 0) return;
  w4popup();
  w4attribute(245);
  w4border(kStdFrame, 245);
  w4title(0, -1, "Zaawansowane", 245);
  n4attribute(245, 112);
  // Static, so that the text outlives the menu item that points to it, and it is converted only
  // once.
  static const std::string properties = Sys(" Właściwości    ");
  n4item(0, 1, properties.c_str());
  n4action(AdvancedAction);
  n4activate(window, 0, nullptr, nullptr, 1);
  w4deactivate(window);
  w4close(window);
  w4select(previous);
  state->printer = savedPrinter;
  state->lastChosen = savedLast;
}

// Handles every row and both keys. Cases that can change which rows are shown return kRebuild, the
// others break to the redraw of their own value at the end.
int32_t ItemAction(int32_t id) {
  // Done before the switch, so a typeface of 0 becomes 1 whichever row is used, not just when the
  // typeface is edited.
  if (Printer.pclTypeface == 0) Printer.pclTypeface = 1;
  state->lastChosen = id;
  int pick;
  switch (id) {
    case ID_FAMILY:
      pick = PickFrom(id, SysList(kFamilies), Printer.family);
      if (pick >= 0) Printer.family = pick;
      // Asks for a new pass even when nothing was picked. The family decides whether the typeface
      // and code page rows exist, so one redrawn value would not be enough.
      return kRebuild;
    case ID_PAPER:
      pick = PickFrom(id, SysList(kPaperTexts), PaperPosition());
      if (pick >= 0) {
        int w, h;
        Printer.paper = kPaperOrder[pick];
        // Called for its last argument: it updates Printer.widePaper to suit the new paper. The
        // width and height are not used here.
        PaperSize(Printer.paper, &w, &h, &Printer.widePaper);
      }
      return kRebuild;
    case ID_ORIENTATION:
      pick = PickFrom(id, SysList(kOrientations), Printer.orientation - 1);
      if (pick >= 0) Printer.orientation = pick + 1;
      return kRebuild;
    case ID_CODE_PAGE:
      pick = PickFrom(id, SysList(kCodePages), Printer.codePage);
      if (pick >= 0) Printer.codePage = pick;
      break;
    case ID_FONT:
      pick = PickFrom(id, SysList(kFontTexts), FontPosition());
      if (pick >= 0) Printer.fontNo = kFontOrder[pick];
      return kRebuild;
    case ID_TYPEFACE: {
      int32_t value = Printer.pclTypeface;
      // Goes through a local copy and stores it only after Enter, whereas the number rows below
      // pass the field of Printer itself.
      if (EditNumber(id, &value, "9")) Printer.pclTypeface = value;
      break;
    }
    case ID_ADVANCED: AdvancedWindow(); break;
    case ID_PRINTER:
      if (!state->printers.empty()) {
        pick = PickFrom(id, state->printerTexts, state->printer);
        if (pick >= 0) state->printer = pick;
      }
      break;
    case ID_COPIES: EditNumber(id, &Printer.copies, "99"); break;
    case ID_ITEMS: EditNumber(id, &Printer.itemCount, "99"); break;
    case ID_UNDERLINE: EditNumber(id, &Printer.underlineStep, "99"); break;
    case ID_LEFT_CHARS: EditNumber(id, &Printer.leftMargin, "99"); break;
    case ID_TOP_LINES: EditNumber(id, &Printer.topMargin, "99"); break;
    case ID_LEFT_MM: EditMillimetres(id, &Printer.leftMarginMm); break;
    case ID_TOP_MM: EditMillimetres(id, &Printer.topMarginMm); break;
    case ID_OUTPUT:
      pick = PickFrom(id, SysList(kOutputs), Printer.output);
      if (pick >= 0) Printer.output = pick;
      break;
    case ID_METHOD:
      pick = PickFrom(id, SysList(kMethods), Printer.printMethod);
      if (pick >= 0) Printer.printMethod = pick;
      break;
    case ID_BOLD:
      pick = PickFrom(id, SysList(kNoYes), Printer.bold);
      if (pick >= 0) Printer.bold = pick;
      break;
    case ID_MODE: {
      std::vector<std::string> modes;
      for (int i = 0; i < CountPrintModes(); i++) modes.push_back(PrintModes[i].text);
      pick = PickFrom(id, modes, Printer.mode);
      if (pick >= 0) {
        Printer.mode = pick;
        // A newly picked mode that is not a character mode starts in orientation 1, so one left
        // from earlier does not carry over.
        if (!IsCharacterMode()) Printer.orientation = 1;
      }
      return kRebuild;
    }
    case kIdF2:
      // kPrint is returned only once the printer has been opened, so the dialog cannot report
      // success without a prepared job.
      if (!state->printers.empty() && OpenSelectedPrinter(state->printers, state->printer)) return kPrint;
      return 0;
    case kIdEsc: return kCancel;
    case ID_LANGUAGE:
      pick = PickFrom(id, SysList(kLanguages), Printer.language);
      if (pick >= 0) Printer.language = pick;
      break;
    case ID_AMOUNTS:
      pick = PickFrom(id, SysList(kAmounts), AmountsPosition());
      if (pick >= 0) Printer.amounts = kAmountCodes[pick];
      break;
    case ID_FROM:
      EditNumber(id, &Printer.fromPage, "9999");
      // KeepPageRange can raise toPage: with a range of 2 to 3, entering 5 as the first page makes
      // the last page 5 too. That is why the other row is drawn as well.
      KeepPageRange();
      DrawValue(ID_TO);
      break;
    case ID_TO:
      EditNumber(id, &Printer.toPage, "9999");
      KeepPageRange();
      break;
    case ID_HEADERS:
      pick = PickFrom(id, SysList(kHeaders), Printer.headers);
      if (pick >= 0) Printer.headers = pick;
      break;
    case ID_SUMMARIES:
      pick = PickFrom(id, SysList(kSummaries), Printer.summaries);
      if (pick >= 0) Printer.summaries = pick;
      break;
    case ID_FORM_TYPE:
      pick = PickFrom(id, SysList(kFormTypes), Printer.formType);
      if (pick >= 0) Printer.formType = static_cast<char>(pick);
      break;
    default: break;
  }
  // Reached by the cases that break. It also runs when an edit was abandoned, which puts the
  // unchanged value back on the screen.
  DrawValue(id);
  return 0;
}

// One pass of the dialog: kRebuild, kPrint or kCancel.
int RunPass() {
  state->labels.clear();
  // Comes before ShownRows and the drawing, so both see Printer as the presets leave it. It runs
  // on each pass, thus also after a change of mode.
  ApplyModePresets(state->flags);
  const std::vector<Row> rows = ShownRows();
  // The list plus four lines: 12 entries give R = 16. The menu then has rows 0 to 14, with the
  // entries on 0 to 11, a blank row 12, F2 on 13 and ESC on 14.
  const int R = 4 + static_cast<int>(rows.size());
  // Rows of the previous pass must not survive: an id that is no longer listed would otherwise
  // still draw at its old place.
  std::fill(std::begin(state->valueRow), std::end(state->valueRow), -1);
  int previous = w4select(-1);
  state->dialog = DefineDialogWindow((24 - R) / 2, 14, R + 6, 52, "PARAMETRY WYDRUKU");
  if (state->dialog < 0) return kCancel;
  w4activate(state->dialog);
  w4select(state->dialog);
  w4(1, 1, "Typ dokumentu :");
  if (state->title) w4(1, kValueCol, std::string(state->title).substr(0, 31).c_str());
  if (!state->restricted) {
    char text[120];
    // The format comes from the message texts, so that message must take exactly two integers: the
    // line width of the report and the columns available.
    std::snprintf(text, sizeof text, EnvFindString(kMsgLineWidth), state->lineWidth, Printer.columns);
    w4(3, 1, text);
  }
  // Read while the dialog is the selected window. The menu is a window of its own, placed relative
  // to this start, and defining it comes next.
  const int startRow = w4start_row(), startCol = w4start_col();
  state->menu = w4define(startRow + 5, startCol, startRow + R + 3, startCol + 17);
  if (state->menu < 0) {
    w4deactivate(state->dialog);
    w4close(state->dialog);
    w4select(previous);
    return kCancel;
  }
  w4attribute(95);
  n4attribute(95, 112);
  int startItem = -1, f2Item = -1;
  for (size_t i = 0; i < rows.size(); i++) {
    // Skipped without compacting the rest, because each item is placed at its index in the list.
    if (rows[i].id == ID_SPACER) continue;
    state->labels.push_back(Sys(rows[i].label));
    int item = n4item(static_cast<int>(i), 0, state->labels.back().c_str());
    n4parm(rows[i].id);
    n4action(ItemAction);
    // The menu starts five rows below the dialog's start, so its row i is dialog row 5 + i. The
    // value lands beside its label only while this 5 matches the one in w4define.
    state->valueRow[rows[i].id] = 5 + static_cast<int>(i);
    if (rows[i].id == state->lastChosen) startItem = item;
  }
  f2Item = n4item(R - 3, 0, " [F2]  -Drukuj  ");
  n4key(KEY_F2, 1, -1);
  n4parm(kIdF2);
  n4action(ItemAction);
  n4item(R - 2, 0, " [ESC] -Rezygnuj");
  n4key(KEY_ESC, 1, -1);
  n4parm(kIdEsc);
  n4action(ItemAction);
  // When no listed row has the id in lastChosen, as on the first pass, the menu opens on F2.
  n4start_item(startItem >= 0 ? startItem : f2Item);
  for (const Row& row : rows) DrawValue(row.id);
  add_help_line();
  set_fun_help("F2", "Drukuj", 1);
  Environment* env = EnvCurrent();
  // The key routine of an outer menu is switched off while this menu runs and put back right after
  // it, so it does not act on keys meant for the dialog.
  MenuKeySource outer = env ? env->menuKeyRoutine : nullptr;
  n4char_routine(nullptr);
  int result = n4activate(state->menu, 0, nullptr, nullptr, 1);
  n4char_routine(outer);
  remove_help_line();
  w4deactivate(state->menu);
  w4close(state->menu);
  w4deactivate(state->dialog);
  w4close(state->dialog);
  w4select(previous);
  if (result == kRebuild || result == kPrint) return result;
  if (result == kCancel || result == KEY_ESC) return kCancel;
  // Other ways of leaving the menu just show the dialog again, so it ends on printing or
  // cancelling alone.
  return kRebuild;
}

// Converts millimetres into device dots. For a 210 mm page at 300 dpi with 5 mm side margins,
// physWidth is 2480, physOffsetX 59 and horzRes 2362, since fractions are dropped.
void FillDeviceFields(const PlatPrinterCaps& caps, bool landscape) {
  double width = caps.widthMm, height = caps.heightMm;
  double left = caps.leftMm, top = caps.topMm, right = caps.rightMm, bottom = caps.bottomMm;
  int dpiX = caps.dpiX, dpiY = caps.dpiY;
  if (landscape) {
    std::swap(width, height);
    // The margins are taken from caps, not from the locals, which this line is already
    // overwriting. The resolutions swap too, because the page's width now runs along the device's
    // other axis.
    left = caps.topMm, top = caps.leftMm, right = caps.bottomMm, bottom = caps.rightMm;
    std::swap(dpiX, dpiY);
  }
  Printer.logPixelsX = dpiX;
  Printer.logPixelsY = dpiY;
  Printer.physWidth = static_cast<int32_t>(width / 25.4 * dpiX);
  Printer.physHeight = static_cast<int32_t>(height / 25.4 * dpiY);
  Printer.physOffsetX = static_cast<int32_t>(left / 25.4 * dpiX);
  Printer.physOffsetY = static_cast<int32_t>(top / 25.4 * dpiY);
  Printer.horzSizeMm = static_cast<int32_t>(width - left - right);
  Printer.vertSizeMm = static_cast<int32_t>(height - top - bottom);
  Printer.horzRes = static_cast<int32_t>((width - left - right) / 25.4 * dpiX);
  Printer.vertRes = static_cast<int32_t>((height - top - bottom) / 25.4 * dpiY);
}

// Without the printing module the operator is told why, once; queues and
// PDF documents then fail, devices and sockets still print.
void TellPrintModuleMissing() {
  static bool told = false;
  if (told) return;
  const PlatResult status = PlatPrintModuleStatus();
  if (status == PLAT_OK) return;
  // Set only after a failure has been found, so a module that is present is simply checked again
  // at the next call.
  told = true;
  const std::string module = PLAT_PRINT_MODULE_FILE;
  std::string text = Utf8ToMazText("Drukarki systemu i wydruk do PDF są niedostępne:\n");
  if (status == PLAT_NOT_FOUND)
    text += Utf8ToMazText(("brak modułu " + module + ".").c_str());
  else
    text += Utf8ToMazText(("moduł " + module + " nie daje się załadować\n(").c_str()) + LastErrorText() + ").";
  ScreenMessageBox(SCREEN_BOX_ERROR, "Wydruk", text.c_str());
}

}  // namespace

void KeepPageRange() {
  // A toPage of 0 counts as not set and is left alone. Only toPage moves: 5 to 3 becomes 5 to 5.
  if (Printer.toPage != 0 && Printer.toPage < Printer.fromPage) Printer.toPage = Printer.fromPage;
}

std::vector<std::string> BuildPrinterList() {
  TellPrintModuleMissing();
  // With the entry added below for an empty result, callers get at least one name. The dialog
  // relies on this when it indexes the list without a check.
  std::vector<std::string> printers = PlatListPrinters();
  // Without a queue, output to a file still works through this entry.
  if (printers.empty()) printers.push_back(kPrintToFileEntry);
  return printers;
}

int OpenSelectedPrinter(const std::vector<std::string>& printers, int index) {
  if (index < 0 || index >= static_cast<int>(printers.size())) return 0;
  PrintJob& job = PrintJobState;
  const std::string& name = printers[static_cast<size_t>(index)];
  const bool toFile = name == kPrintToFileEntry;
  std::snprintf(job.printerName, sizeof job.printerName, "%s", name.c_str());
  // The entry for output to a file forces the output to disk, whatever the output row said.
  if (toFile) Printer.output = 1;
  // Character modes return before the device is queried, so job.caps and the device fields of
  // Printer keep their earlier values.
  if (IsCharacterMode()) {
    job.rawChosen = true;
    ErrLogMessage(0, kLogOpenRaw, name.c_str());
    return 1;
  }
  PlatPrinterCapabilities(toFile || PlatIsRawDevice(name.c_str()) ? nullptr : name.c_str(), &job.caps);
  // The page is turned here only outside the printer language modes. In those the fields describe
  // the upright sheet even when orientation 2 is set.
  FillDeviceFields(job.caps, !IsPrinterLanguageMode() && Printer.orientation == 2);
  job.deviceContext = true;
  return 1;
}

int PrinterSettingsDialog(DbTable* table, const char* reportCode, const char* title, int lineWidth, int flags) {
  DialogState dialogState;
  // Remembers the dialog that may be running already, so that a nested call does not leave its
  // caller with a pointer to a dead stack object.
  DialogState* outer = state;
  state = &dialogState;
  BuildModeList(flags);
  state->table = table;
  state->title = title;
  state->lineWidth = lineWidth;
  state->flags = flags;
  PrintJobState.flags = flags;
  state->restricted = (flags & PRN_RESTRICT_MASK) == 1 || (flags & PRN_RESTRICT_MASK) == 2;
  Printer.progressPageDivisor = 1;
  Printer.gapEvery = Printer.gapDots = Printer.gapCounter = 0;
  state->printers = BuildPrinterList();
  size_t longest = 0;
  // Entries are padded to one length, two characters for the dash included, so the pick list has
  // even rows. printerTexts keeps the order of printers, and one index serves both.
  for (const std::string& name : state->printers) longest = std::max(longest, name.size());
  for (const std::string& name : state->printers) {
    std::string text = "- " + name;
    text.resize(longest + 2, ' ');
    state->printerTexts.push_back(Utf8ToMazText(text.c_str()));
  }
  // Must come before the search below, which compares with the printerHash of the loaded settings.
  LoadPrintSettings(table, reportCode);
  // Stays at the first printer when none matches the saved hash, for instance after a queue was
  // removed.
  state->printer = 0;
  for (size_t i = 0; i < state->printers.size(); i++)
    if (PrinterNameHash(state->printers[i].c_str()) == Printer.printerHash) {
      state->printer = static_cast<int>(i);
      break;
    }
  ComputePageGeometry(0);
  ErrLogMessage(0xC1, kLogTitle, title ? title : "");
  int outcome;
  do {
    outcome = RunPass();
  } while (outcome == kRebuild);
  const std::string& chosen = state->printers[static_cast<size_t>(state->printer)];
  Printer.printerHash = PrinterNameHash(chosen.c_str());
  // Runs for both outcomes, so changes made before ESC are stored as well. The hash of the chosen
  // printer has to be set first to be saved with them.
  SavePrintSettings(table, reportCode);
  ComputePageGeometry(1);
  Printer.orientCycleOn = 0;
  // Every entry of the cycle gets the final orientation, so this has to wait until the dialog has
  // closed.
  std::fill(std::begin(Printer.orientCycle), std::end(Printer.orientCycle), static_cast<uint8_t>(Printer.orientation));
  if (outcome == kPrint)
    ErrLogMessage(0x102, kLogTitle, " %s\tT:%i Or:%i F:%i[%ix%i] Co:%i Ro:%i Le:%i To:%i X:%i Y:%i", chosen.c_str(),
                  Printer.family, Printer.orientation, Printer.fontNo, Printer.cellWidth, Printer.cellHeight,
                  Printer.columns, Printer.lines, Printer.leftMargin, Printer.topMargin, Printer.dpiX, Printer.dpiY);
  else
    ErrLogMessage(0x81, kLogTitle, "ESC");
  state = outer;
  return outcome == kPrint ? 1 : 0;
}
