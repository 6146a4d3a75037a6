/*
 * Enters, modifies and previews a sale without an invoice, a header of kind 5. A new document is
 * given a number, filled with defaults and appended before its window opens; an existing one is
 * reread and locked first. The window's elements are bound to the header's fields, and their hooks
 * keep dependent fields, texts and marks in step through the pointer to the running window. F2
 * leads to the save. Esc cancels a new document, while a modification ended by another key is
 * dropped from the record buffer.
 */
#include "sales/sale_without_invoice.h"

#include <cstring>
#include <iterator>
#include <string>

#include "app/option_sets.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/dates.h"
#include "env/session/environment.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "masterdata/description_field.h"
#include "sales/date_checks.h"
#include "sales/document_header.h"
#include "sales/document_save.h"
#include "sales/new_document.h"
#include "sales/document_totals.h"
#include "sales/interrupted_entry.h"
#include "sales/marks_dialogs.h"
#include "sales/numbering.h"
#include "sales/sales_context.h"
#include "sales/vat_summary_entry.h"
#include "tables/catalogue.h"
#include "tables/sales_tables.h"
#include "ui/browse.h"
#include "ui/get4.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/record_stamp.h"
#include "ui/selection.h"
#include "ui/std_windows.h"
#include "ui/wiget.h"
#include "ui/wiget_edit.h"
#include "ui/window4.h"

namespace {

constexpr int KIND = 5;
constexpr int KEY_F4 = 0x3E00, KEY_F5 = 0x3F00;
constexpr int SUB_KIND_CASH_REPORT = 1, SUB_KIND_MARGIN = 2;
// Positions in NKV are counted from 1. A default mark from 1 to 13 is set in a new document; 14
// stands past the last position and sets none.
constexpr int NKV_MARGIN_TRAVEL = 6, NKV_MARGIN_GOODS = 7, MARK_POSITIONS = 13, NO_DEFAULT_MARK = 14;
constexpr int WINDOW_ROW = 9, WINDOW_ROWS = 19, WINDOW_WIDTH = 80;
constexpr int WIDGETS = 40;
constexpr int LINE_HINTS_ORDER = 5;
constexpr int FREE_NUMBER_WIDTH = 40, FIXED_NUMBER_WIDTH = 20;

enum class Mode { ADD, MODIFY, PREVIEW };

DbField* H(const char* name) { return d4field(Z5SPRZ.table, name); }
std::string Sys(const char* utf8) { return Utf8ToMazText(utf8); }
int Register() { return salesContext ? salesContext->rejestr : 1; }
bool Adding() { return AddingNewDocument() != 0; }
// The position counts from 1, so position 6 writes the character at index 5.
void SetPosition(const char* field, int position, char c) { f4assign_ptr(H(field))[position - 1] = c; }

// The handle slot of a header field, as the wigets bind it.
DbField** Slot(const char* name) {
  // The wigets need the address of the table's handle, not the handle itself, so the matching
  // entry is looked up. The result is null for a field that has no entry there.
  DbField* field = H(name);
  for (DbField*& bound : Z5SPRZ.field)
    if (bound == field) return &bound;
  return nullptr;
}

// What the window keeps while it runs.
struct BrWindow {
  Wiget list[WIDGETS];
  // TRY as it was when the window opened, put back when the sub-kind stops being margin.
  int32_t savedTry;
  char number[FREE_NUMBER_WIDTH + 1];
  // Holds "TAK" or "NIE" with the terminator, exactly four bytes.
  char procedures[4];
  // The elements are defined over these strings' characters and are found again by the same
  // address, so the strings must not change while the list is in use.
  std::string marginLabel, costLabel;
};
// The state of the running window, null when none runs. Hooks and helpers reach the elements
// through it, so code that can run without a window has to test it.
BrWindow* shown;

// Sums up the 13 marks of NKV in one word: a single 'T' is enough for TAK. It has to be called
// after each change of the marks, since the element shows this copy and not the field.
void RefreshProcedures() {
  if (!shown) return;
  bool any = false;
  const char* marks = f4ptr(H("NKV"));
  for (int i = 0; i < MARK_POSITIONS; i++) any = any || marks[i] == 'T';
  std::strcpy(shown->procedures, any ? "TAK" : "NIE");
  if (Wiget* w = WigetBySource(shown->list, WigetVar(shown->procedures))) w->state |= WS_REDRAW;
}

// KSM, STA and their labels belong to margin sales only.
void SwitchMarginRows(int subKind) {
  if (!shown) return;
  StateOfWigetsBySrc_(WS_DISABLED | WS_HIDDEN, subKind != SUB_KIND_MARGIN, shown->list, WigetFld(Slot("KSM")),
                      WigetFld(Slot("STA")), WigetMsg(shown->marginLabel.c_str()),
                      WigetMsg(shown->costLabel.c_str()));
}

// Both positions are written each time, so a changed choice also removes the earlier mark. KSM 1
// gives 'T' at position 6 and 'N' at 7; 2 to 4 give the reverse; 0 or a blank clears both.
void MarginMarks() {
  int procedure = f4int(H("KSM"));
  SetPosition("NKV", NKV_MARGIN_TRAVEL, procedure == 1 ? 'T' : 'N');
  SetPosition("NKV", NKV_MARGIN_GOODS, procedure >= 2 && procedure <= 4 ? 'T' : 'N');
}

// The texts are written straight into the record, so their elements must be marked for redrawing
// or the window would go on showing the old ones.
void DefaultTexts(const char* date) {
  opisy_sprzedazy_bezrachunkowej(date);
  if (!shown) return;
  for (const char* name : {"NA1", "OP1", "OP2"})
    if (Wiget* w = WigetBySource(shown->list, WigetFld(Slot(name)))) w->state |= WS_REDRAW;
}

// A field's text in the record buffer has no terminator of its own, so exactly eight characters
// are copied.
std::string Date(const char* name) { return std::string(f4ptr(H(name)), 8); }

int br_data_wystawienia(WigetEvent* e, Wiget*, void*) {
  switch (e->code) {
    case WE_LEAVE:
      for (const char* name : {"DAS", "DAV"}) ToFieldCopyField(H(name), H("DAW"));
      if (FieldIsEmpty(H("NA1"))) DefaultTexts(Date("DAW").c_str());
      return 0;
    case WE_TEST:
      // Tests the value being entered, which is not in the field yet. A year other than the
      // working year is refused, with the message handed back through the event.
      if (date4year(std::string(e->newValue.date, 8).c_str()) == WorkingYear()) return 0;
      e->message = TextRef(Sys("Rok różny od rozrachunkowego!").c_str());
      return 1;
    case WE_CHANGED:
      DefaultTexts(std::string(e->newValue.date, 8).c_str());
      return 0;
    default:
      return 0;
  }
}

int br_data_sprzedazy(WigetEvent* e, Wiget*, void*) {
  if (e->code != WE_TEST) return 0;
  // Only a warning: unlike the issue date, a sale date of another year is accepted.
  if (date4year(std::string(e->newValue.date, 8).c_str()) != WorkingYear()) Uwaga(Sys("Rok różny od rozrachunkowego!").c_str());
  if (Adding()) {
    // Put into the field already at the test, so that DAS holds the new date when ustal_date_vat
    // runs.
    std::memcpy(f4assign_ptr(H("DAS")), e->newValue.date, 8);
    ustal_date_vat();
  }
  return 0;
}

int br_data_vat(WigetEvent* e, Wiget*, void*) {
  if (e->code != WE_TEST) return 0;
  std::string date(e->newValue.date, 8);
  bool smallTaxpayer = f4int(H("TYV")) == 7 && salesOptions.cashVat == 'T';
  int refused = smallTaxpayer ? sprawdz_date_vat_mp(date.c_str()) : sprawdz_date_vat(date.c_str());
  return refused != 0 ? 1 : 0;
}

// F4/F5 on the fields of a new BR: its lines, summed into the header.
int br_klawisz_pozycji(WigetEvent* e, Wiget*, void*) {
  // Lines are entered this way only while a new document is being added; in a modification or a
  // preview the event passes through untouched.
  if (!Adding()) return 0;
  bool margin = czy_dokument_marzy() != 0;
  switch (e->code) {
    case WE_ENTER:
      // Shown on entering the field and removed on leaving it, so the hints stand only while the
      // keys work.
      ShowLineEntryHints(margin, LINE_HINTS_ORDER);
      return 0;
    case WE_LEAVE:
      RemoveLineEntryHints();
      return 0;
    case WE_KEY:
      break;
    default:
      return 0;
  }
  if (e->key != KEY_F4 && e->key != KEY_F5) return 0;
  // With this option on, and unless STM is '4', the VAT summary is entered in place of the lines.
  if (salesOptions.stored24 == 'T' && f4char(H("STM")) != '4') {
    wprowadz_podsumowanie_vat(KIND, e->key);
    e->key = KEY_ENTER;
    return 0;
  }
  int priceMode = LineEntryPriceMode(margin, e->key);
  // Must be queued before the list opens, since the list takes it as its first key.
  PushKeyMessage('D', 1);   // the line list starts by adding a line
  if (wprowadz_pozycje_z_formularza(KIND, priceMode, Register()) < 0) {
    // A failed line entry is turned into Esc; a new document's window that ends with Esc is
    // cancelled in RunAndStore.
    e->key = KEY_ESC;
    return 0;
  }
  // The GTU marks of the lines are the lines' own in a BR.
  ToFieldCopyMaxString(H("NKK"), "");
  e->key = KEY_ENTER;
  return 0;
}

int br_opis(WigetEvent* e, Wiget*, void*) {
  if (e->code == WE_ENTER) set_fun_help("F4", "Lista", 5);
  if (e->code == WE_LEAVE) remove_fun_help("F4");
  if (e->code != WE_KEY || e->key != KEY_F4) return 0;
  // Enter is passed on only when a description was chosen; otherwise the key is cleared, so the
  // field does not see F4.
  e->key = wybierz_opis_do_pol(H("OP1"), H("OP2")) == KEY_ENTER ? KEY_ENTER : 0;
  return 0;
}

int br_zwolnienie(WigetEvent* e, Wiget*, void*) {
  if (e->code == WE_ENTER) set_fun_help("F4", "Lista", 5);
  if (e->code == WE_LEAVE) remove_fun_help("F4");
  if (e->code != WE_KEY || e->key != KEY_F4) return 0;
  // Static, because the menu's list holds pointers to the characters of these strings.
  static std::string items[5];
  static const char* list[6];
  items[0] = std::string(32, ' ');
  // The row number is also the argument of podstawa_zwolnienia, so row 3 shows "3. " and the text
  // of basis 3.
  for (int n = 1; n <= 4; n++) items[n] = PrintfQStr("%i. %s", n, podstawa_zwolnienia(n));
  for (int i = 0; i < 5; i++) list[i] = items[i].c_str();
  list[5] = nullptr;
  int chosen = get_menu_function(" WYBIERZ ", list, 1, -1, -1);
  // Row 0 is the blank one; a result that is not above 0 leaves RE1 as it was. The stored text is
  // the basis without the number in front.
  if (chosen > 0) {
    ToFieldCopyMaxString(H("RE1"), podstawa_zwolnienia(chosen));
    e->key = KEY_ENTER;
  } else {
    e->key = 0;
  }
  return 0;
}

int br_procedura_marzy(WigetEvent* e, Wiget*, void*) {
  // Waits for the stored event, because MarginMarks reads KSM from the record.
  if (e->code != WE_STORED) return 0;
  MarginMarks();
  RefreshProcedures();
  return 0;
}

int br_procedury(WigetEvent* e, Wiget*, void*) {
  if (e->code == WE_ENTER) set_fun_help("F4", "Opcje", 5);
  if (e->code == WE_LEAVE) remove_fun_help("F4");
  if (e->code != WE_KEY) return 0;
  if (e->key == KEY_F4) {
    procedury(0);
    // The dialog may have changed the marks in NKV, so the TAK or NIE shown is worked out again.
    RefreshProcedures();
    e->key = 0;
  } else if (!WigetCtrlKey(e->key)) {
    e->key = 0;   // the display is not typed over
  }
  return 0;
}

int po_zmianie_rodzaju_br(WigetEvent* e, Wiget*, void*) {
  if (e->code == WE_CHANGED) {
    DefaultTexts(Date("DAW").c_str());
    return 0;
  }
  if (e->code != WE_STORED) return 0;
  int subKind = e->newLong;
  SwitchMarginRows(subKind);
  // The default has to stand in KSM before MarginMarks reads it below. An option value of 2 is
  // stored as the character '2'.
  if (subKind == SUB_KIND_MARGIN && FieldIsEmpty(H("KSM")))
    f4assign_char(H("KSM"), static_cast<char>('0' + salesOptions.list102));
  if (f4int(H("STA")) == 0) f4assign_char(H("STA"), '1');
  if (subKind != SUB_KIND_MARGIN) {
    // Going back from margin restores the price mode. A document opened with TRY 1 gets 2 while
    // margin is chosen and 1 again afterwards.
    f4assign_long(H("TRY"), shown ? shown->savedTry : 1);
    SetPosition("NKV", NKV_MARGIN_TRAVEL, 'N');
    SetPosition("NKV", NKV_MARGIN_GOODS, 'N');
  } else {
    // Margin sales are kept at price mode 2, BRUTTO in the window's list.
    f4assign_long(H("TRY"), 2);
    MarginMarks();
  }
  RefreshProcedures();
  if (shown)
    for (Wiget* w = shown->list;; w++) {
      // The fields above were changed behind the window's back, so the whole list is redrawn. Its
      // end is the element flagged WS_LAST, not a count.
      w->state |= WS_REDRAW;
      if (w->state & WS_LAST) break;
    }
  return 0;
}

// Lists of the window, built once.
struct Lists {
  // Each array has one element more than the items defined into it.
  Selection subKinds[3], priceModes[3], deliveries[8], margins[5], costs[3];
  Lists() {
    auto fill = [](Selection* array, int bytes, int width,
                   std::initializer_list<std::pair<int32_t, const char*>> items) {
      // DefineSelection names no array and adds to the one reset last, so each list must be
      // completed before the next is reset.
      ResetSelectionDefinition(array, bytes, width, 3);
      for (const auto& [code, text] : items) DefineSelection(code, Utf8ToMazText(text).c_str(), nullptr, 0);
    };
    // RE5 and TRY are assigned as numbers and have numeric codes. STM, KSM and STA are assigned as
    // characters, so their codes below are characters such as '1'.
    fill(subKinds, sizeof subKinds, 32, {{1, "SPRZEDAŻ wg RAPORTU KASOWEGO"}, {0, "INNA SPRZEDAŻ"}});
    fill(priceModes, sizeof priceModes, 10, {{1, "NETTO"}, {2, "BRUTTO"}});
    fill(deliveries, sizeof deliveries, 19,
         {{'1', "KRAJOWA"}, {'2', "WDT"}, {'3', "EKSPORT"}, {'5', "UE-usługi"}, {'6', "POZA KRAJEM"},
          {'8', "ZWROT podróżnym"}, {'4', "OSS"}});
    fill(margins, sizeof margins, 42,
         {{'1', "dla biur podróży."}, {'2', "- towary używane."}, {'3', "- dzieła sztuki."},
          {'4', "- przedmioty kolekcjonerskie i antyki."}});
    fill(costs, sizeof costs, 8, {{'1', "NETTO"}, {'2', "MARŻA"}});
  }
};

// Binds an element to a header field by name. The hook is attached only when the element was
// really defined.
Wiget* Field(int row, int col, const char* name, WigetHook hook = nullptr, uint32_t flags = 0) {
  Wiget* w = DefineWigetEx(row, col, WigetFld(Slot(name)), 0, W_FIELD | flags);
  if (w) w->hook = hook;
  return w;
}
Wiget* Code(int row, int col, const char* name, const Selection* list, WigetHook hook = nullptr, uint32_t flags = 0) {
  Wiget* w = DefineWigetEx(row, col, WigetFld(Slot(name)), list, W_FIELD_CODE | flags);
  if (w) w->hook = hook;
  return w;
}
void Label(int row, int col, const char* utf8) {
  static std::string kept[16];
  static int used;
  std::string& text = kept[used++ % 16];
  text = Utf8ToMazText(utf8);
  DefineWigetEx(row, col, WigetMsg(text.c_str()), 0, W_STATIC);
}

// Builds the element list in the window's state. The definitions go into the list reset just
// before, so nothing else may define elements in between. With displayOnly the editable elements
// become display only as well.
void DefineWindow(BrWindow& b, bool displayOnly) {
  static Lists lists;
  uint32_t ro = displayOnly ? WF_DISPLAY_ONLY : 0;
  // Rows and columns count from the window's frame.
  ResetWigetsDefinition(b.list, WIDGETS * WIGET_BYTES, 1);
  Label(2, 1, "rodzaj:");
  Label(2, 60, "ceny:");
  Label(3, 1, "nr");
  Label(3, 51, "dostawa:");
  Label(4, 1, "data wystawienia:");
  Label(4, 49, "data sprzedaży...:");
  Label(5, 49, "data VAT.........:");
  Label(6, 1, "nazwa..:");
  Label(7, 1, "opis...:");
  Label(8, 1, "uwagi..:");
  Label(10, 1, "czy rejestrować w ewidencji VAT?..");
  Label(11, 1, "podstawa zwolnienia z VAT.........");
  Label(14, 1, "wystawił..........................");
  if (salesOptions.procedureMarks == 'T') Label(15, 64, "procedury:");
  Label(17, 1, "netto:");
  Label(17, 33, "VAT:");
  Label(17, 58, "brutto:");
  Code(2, 8, "RE5", lists.subKinds, po_zmianie_rodzaju_br, ro);
  // Display only in every mode, as the price mode follows from the sub-kind.
  Code(2, 67, "TRY", lists.priceModes, nullptr, WF_DISPLAY_ONLY);
  // RE4 is 'N' for a freely written number, which gets 40 columns; a number built from its parts
  // gets 20.
  int width = f4char(H("RE4")) == 'N' ? FREE_NUMBER_WIDTH : FIXED_NUMBER_WIDTH;
  DefineWigetEx(3, 4, WigetVar(b.number), width, W_TEXT | WF_DISPLAY_ONLY);
  Code(3, 60, "STM", lists.deliveries, nullptr, ro);
  Field(4, 18, "DAW", br_data_wystawienia, ro);
  Field(4, 67, "DAS", br_data_sprzedazy, ro);
  Field(5, 67, "DAV", br_data_vat, ro);
  // The F4 and F5 line entry hangs on NA1, OP2, UW1, UW2 and WYS. OP1 and RE1 use F4 for lists of
  // their own, so lines cannot be started from those two.
  Field(6, 9, "NA1", br_klawisz_pozycji, ro);
  Field(7, 9, "OP1", br_opis, ro);
  Field(7, 31, "OP2", br_klawisz_pozycji, ro);
  Field(8, 9, "UW1", br_klawisz_pozycji, ro);
  Field(9, 9, "UW2", br_klawisz_pozycji, ro);
  DefineWigetEx(10, 36, WigetFld(Slot("STV")), 0, W_FIELD_YESNO | ro);
  Field(11, 36, "RE1", br_zwolnienie, ro);
  // Set before the elements are defined over them. SwitchMarginRows later finds both labels by
  // these same addresses.
  b.marginLabel = Sys("procedura marży...................");
  b.costLabel = Sys("co księgować?.....................");
  DefineWigetEx(12, 1, WigetMsg(b.marginLabel.c_str()), 0, W_STATIC);
  Code(12, 36, "KSM", lists.margins, br_procedura_marzy, ro);
  DefineWigetEx(13, 1, WigetMsg(b.costLabel.c_str()), 0, W_STATIC);
  Code(13, 36, "STA", lists.costs, nullptr, ro);
  Field(14, 36, "WYS", br_klawisz_pozycji, ro);
  if (salesOptions.procedureMarks == 'T')
    DefineWigetEx(15, 75, WigetVar(b.procedures), 3, W_TEXT | ro)->hook = br_procedury;
  Field(17, 15, "NET", nullptr, WF_DISPLAY_ONLY);
  Field(17, 38, "VAT", nullptr, WF_DISPLAY_ONLY);
  Field(17, 65, "BRU", nullptr, WF_DISPLAY_ONLY);
}

void NumberText(char* out) {
  std::string text = NumerNaglowkaQStr();
  std::strncpy(out, text.c_str(), FREE_NUMBER_WIDTH);
  // strncpy leaves no terminator when the text has 40 characters or more, so the last byte is set
  // by hand.
  out[FREE_NUMBER_WIDTH] = 0;
}

// Runs the window over the current header; the key that ended it.
int RunWindow(Mode mode) {
  BrWindow b{};
  // Taken before a hook can change TRY.
  b.savedTry = f4int(H("TRY"));
  // A blank sub-kind becomes 0, the code that the list has a text for.
  if (FieldIsEmpty(H("RE5"))) f4assign_long(H("RE5"), 0);
  NumberText(b.number);
  // The outer window's state is kept and put back at the end, because the local one ceases to
  // exist on return.
  BrWindow* outer = shown;
  shown = &b;
  bool displayOnly = mode == Mode::PREVIEW;
  DefineWindow(b, displayOnly);
  RefreshProcedures();   // looks its element up, so only once the list exists
  // Hides or shows the margin rows for the stored sub-kind, since the hook does this only after a
  // change.
  SwitchMarginRows(f4int(H("RE5")));
  std::string title = Sys(displayOnly ? "SPRZEDAŻ BEZRACHUNKOWA podgląd" : "SPRZEDAŻ BEZRACHUNKOWA");
  int previous = w4select(-1);
  int window = DefineBroAppeWindow(WINDOW_ROW, 0, WINDOW_ROWS, WINDOW_WIDTH, title.c_str(), 0, b.list, &b);
  // Also the result when the window cannot be defined, so the caller then treats the entry as
  // given up.
  int key = KEY_ESC;
  if (window >= 0) {
    w4activate(window);
    w4select(window);
    // The form draws its fixed texts only when it starts shown only.
    DisplayPageWigets(w4record(window), b.list, 0, 0, WD_ALL);
    add_help_line();
    set_fun_help("F2", displayOnly ? Sys("Podgląd").c_str() : "Zapisz", 1);
    key = ActivateWindow(window, nullptr, nullptr, displayOnly ? AW_DISPLAY | AW_NO_QUESTIONS : 0);
    remove_help_line();
    w4deactivate(window);
    w4close(window);
  }
  w4select(previous);
  FreeWigets(b.list);
  shown = outer;
  return key;
}

}  // namespace

namespace {

// The save of a new document after F2: zapisz_nowa_sprzedaz's result, the
// after-save offers when it saved.
int StoreNew() {
  // The stamp goes into the record before the save, so that it is stored with it.
  set_pass_inf(0, H("INF"));
  int saved = zapisz_nowa_sprzedaz();
  if (saved == 0) po_zapisaniu_dokumentu();
  return saved;
}

// The window over the header and what follows its end; the ending key.
int RunAndStore(bool modify) {
  DbTable* t = Z5SPRZ.table;
  if (modify) {
    // Empty fields are filled with the option defaults in the buffer only; they reach the file if
    // F2 ends the window and are dropped otherwise.
    if (FieldIsEmpty(H("RE1"))) ToFieldCopyMaxString(H("RE1"), podstawa_zwolnienia(salesOptions.list103));
    if (FieldIsEmpty(H("KSM")) || f4int(H("KSM")) == 0)
      f4assign_char(H("KSM"), static_cast<char>('0' + salesOptions.list102));
    if (FieldIsEmpty(H("STA")) || f4int(H("STA")) == 0) f4assign_char(H("STA"), '1');
  }
  int key = RunWindow(modify ? Mode::MODIFY : Mode::ADD);
  // A save that stopped at a lock's wait the operator gave up goes back to the window.
  while (key == KEY_F2 && !modify && StoreNew() == BROWSE_BACK_TO_FORM) key = RunWindow(Mode::ADD);
  if (key != KEY_F2) {
    if (!modify && key == KEY_ESC) {
      anuluj_nowy_dokument();
    } else if (modify) {
      // What the window changed in the record buffer is dropped, so that no
      // later move writes it.
      long record = d4recno(t);
      // The flag must be cleared before the move, because d4go first writes a changed buffer.
      // Going to the same record then reads the stored values back.
      d4changed(t, 0);
      d4go(t, record);
    }
    return key;
  }
  if (modify) {
    // A modified header is stamped and written here, while a new one has been written by StoreNew.
    // The posting step follows only when the step before it returned 0.
    set_pass_inf(STAMP_KIND_MODIFIED, H("INF"));
    d4write(t, d4recno(t));
    if (po_modyfikacji_dokumentu() == 0) po_modyfikacji_ksiegowanie();
  }
  d4flush(t);
  return KEY_F2;
}

}  // namespace

// Runs the whole entry or modification and returns the key that ended the window, or 0 when the
// window was not reached.
int okno_sprzedazy_bezrachunkowej(int modify) {
  DbTable* t = Z5SPRZ.table;
  // The numbering of the series follows the kind being entered.
  if (salesContext) salesContext->kind = KIND;
  if (!modify) {
    // The number is asked for before the record is made, because the defaults copy it into the
    // header. Giving up here leaves no record behind.
    if (podaj_numer_dokumentu(salesOptions.standardNumbering == 'T', 0, 0) < 0) return 0;
    if (nowa_sprzedaz_bezrachunkowa() != 0) return 0;
  } else if (CurrentBrowse && EmptyBrowseWarning(CurrentBrowse) != 0) {
    return 0;
  }
  // A stored header is read again and kept locked while it is edited, so
  // that no other workstation's change is written over.
  long record = d4recno(t);
  if (modify && (record <= 0 || go_and_lock(t, record) != 0)) return 0;
  // Kept in a local variable, so the mode is put back on the same browse whatever CurrentBrowse
  // points to after the window.
  BrowseContext* browse = CurrentBrowse;
  uint8_t browseMode = browse ? browse->modify_mode : 0;
  if (browse) browse->modify_mode = modify ? 1 : 0;
  int key = RunAndStore(modify != 0);
  if (browse) browse->modify_mode = browseMode;
  // Released only now, so the write and the steps after a modification run while the header is
  // still locked.
  if (modify) d4unlock(t);
  // A deleted current record, as a cancelled entry can leave, is not passed to the browse as the
  // one to show; 0 is given in its place.
  if (browse) browse_call(0, d4deleted(t) ? 0 : d4recno(t));
  return key;
}

// Fills a blank header with the defaults and appends it, so the window works on a record that
// already exists. Returns 0, or -1 when the entry could not be begun or the append failed.
int nowa_sprzedaz_bezrachunkowa() {
  DbTable* t = Z5SPRZ.table;
  d4blank(t);
  f4assign_long(H("TYV"), KIND);
  f4assign_char(H("SDR"), '2');
  // Clears the shared VAT summary from row 1 on, so amounts of the document entered before do not
  // pass into this one.
  if (podsumowanieVat)
    for (int row = 1; row < SUMMARY_ROWS; row++) zeruj_wiersz_podsumowania(row);
  kontekst_sprzedazy* c = salesContext;
  // A standard number is stored in its parts PRE, NRV and POS. A free one goes whole into OSM, and
  // RE4 'N' marks it, which also widens the number in the window.
  if (salesOptions.standardNumbering == 'T') {
    if (c) wpisz_numer_do_naglowka(H("PRE"), H("NRV"), H("POS"), &c->next);
  } else {
    if (c) ToFieldCopyMaxString(H("OSM"), c->freeNumber);
    f4assign_char(H("RE4"), 'N');
  }
  f4assign_long(H("TYB"), 1);
  f4assign_long(H("TRY"), 1);
  f4assign_char(H("STM"), '1');
  // Nine bytes leave room for the terminator that date4today writes; only the first eight are
  // used.
  char today[9];
  if (c)
    std::memcpy(today, c->workingDate, 8);
  else
    date4today(today);
  for (const char* date : {"DAW", "DAS", "DAV"}) std::memcpy(f4assign_ptr(H(date)), today, 8);
  f4assign_char(H("ZAP"), 'T');
  ToFieldCopyMaxString(H("PLA"), Sys("GOTÓWKA").c_str());
  for (const char* mark : {"ANU", "TTR"}) f4assign_char(H(mark), 'N');
  for (const char* mark : {"STV", "RE3"}) f4assign_char(H(mark), 'T');
  std::string issuedBy = QuickStr(salesOptions.issuedBy, -1, 1);
  // The name from the options comes first; the current operator's full name is used when that is
  // empty.
  ToFieldCopyMaxString(H("WYS"), issuedBy.empty() ? QuickStr(EnvCurrent()->operatorFullName, -1, 1) : issuedBy.c_str());
  ToFieldCopyMaxString(H("WAL"), "PLN");
  ToFieldCopyMaxString(H("KRA"), "POLSKA");
  f4assign_double(H("KVA"), 1);
  f4assign_double(H("KKS"), 1);
  ToFieldCopyMaxString(H("RE1"), podstawa_zwolnienia(salesOptions.list103));
  int mark = salesOptions.list131;
  // A value of 3 sets the third character of NKV; 0, or 14 and above, sets no mark.
  if (mark >= 1 && mark < NO_DEFAULT_MARK) SetPosition("NKV", mark, 'T');
  // Begun before the append, and ended here only if the append fails; after a success the entry
  // stays open while the window runs.
  if (BeginHeaderEntry(SALES_DOCUMENTS, H("INF")) != 0) return -1;
  int failed = lock_and_append(t, przed_dopisaniem_naglowka, nullptr);
  // Released whether or not the append succeeded, so a new header is not kept locked by it.
  d4unlock(t);
  if (failed) EndHeaderEntry();
  return failed ? -1 : 0;
}

int zapisz_nowa_sprzedaz() {
  // A BR has no linked number, so the ordinary save is the whole of it.
  return zapisz_dokument(Z5SPRZ.table, nullptr, nullptr);
}

// Writes NA1, OP1 and OP2 anew, over whatever they held. RE5 picks the wording, and any value
// other than 1 or 2, a blank included, takes the general one.
void opisy_sprzedazy_bezrachunkowej(const char* date) {
  const char* longText;
  const char* shortText;
  switch (f4int(H("RE5"))) {
    case SUB_KIND_CASH_REPORT:
      longText = "sprzedaż wg raportu kasowego";
      shortText = "raport kasowy";
      break;
    case SUB_KIND_MARGIN:
      longText = "sprzedaż z marżą wg raportu kasowego";
      shortText = "raport kasowy marża";
      break;
    default:
      longText = "sprzedaż bezrachunkowa";
      shortText = "bezrachunkowa";
      break;
  }
  // Copies exactly eight characters, so the date must have at least that many but needs no
  // terminator.
  std::string day(date, 8);
  int year = date4year(day.c_str());
  std::string name = PrintfQStr("%s - %s %04i", Sys(longText).c_str(), date4month_name(day.c_str()), year);
  ToFieldCopyMaxString(H("NA1"), name.c_str());
  std::string issued(f4ptr(H("DAW")), 8);
  ToFieldCopyMaxString(H("OP1"), PrintfQStr(Sys("sprzedaż - %02i.%04i").c_str(), date4month(issued.c_str()), year));
  ToFieldCopyMaxString(H("OP2"), Sys(shortText).c_str());
}

int podglad_sprzedazy_bezrachunkowej() {
  if (FieldIsEmpty(H("RE5"))) f4assign_long(H("RE5"), 0);
  // Opens over the current header without taking a lock and with no save step after it; the key
  // that ended the window is returned.
  return RunWindow(Mode::PREVIEW);
}
