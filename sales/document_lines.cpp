// The line browse of one sales document: its context, menu, list columns,
// record panels and forms, the GTU key and " Rabat ".
#include "sales/document_lines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "app/document_kinds.h"
#include "app/option_sets.h"
#include "app/prompts.h"
#include "db/db_lock.h"
#include "db/dbf_definition.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/numbers.h"
#include "env/session/environment.h"
#include "env/session/field_text.h"
#include "masterdata/catalogue_lists.h"
#include "masterdata/lines_change.h"
#include "masterdata/stock_update.h"
#include "sales/document_totals.h"
#include "sales/line_code.h"
#include "sales/line_fields.h"
#include "sales/line_form.h"
#include "sales/sales_context.h"
#include "tables/catalogue.h"
#include "tables/masterdata_tables.h"
#include "tables/sales_tables.h"
#include "ui/browse.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/std_windows.h"
#include "ui/window4.h"

namespace {

constexpr int RIGHT_APPEND = 1210, RIGHT_MODIFY = 1220, RIGHT_DELETE = 1230, RIGHT_DISCOUNT = 1240, ID_END = 6;
constexpr int KEY_F8 = 0x4200;
constexpr int MSG_INVOICES_ONLY = 43, MSG_OFFICE_MODE = 44;
constexpr int16_t RES_PANEL_GROSS = 48, RES_PANEL = 49, RES_PANEL_COMPACT = 50, RES_FORM = 51, RES_FORM_COMPACT = 52;
// The counts follow the rows defined in Panels: 0 to 12 give 13 lines, 0 to 7 of the compact panel
// give 8. A row added there needs its count raised here.
constexpr int PANEL_LINES = 13, PANEL_LINES_COMPACT = 8, FORM_LINES = 23, FORM_LINES_COMPACT = 10;
constexpr int ESC_REPEATS = 10;
constexpr int LINES_BY_DOCUMENT = 3;
constexpr double MOST_DISCOUNT = 99.9, LEAST_DISCOUNT = -9.9;

DbField* Header(const char* name) { return d4field(Z5SPRZ.table, name); }
DbField* Line(const char* name) { return d4field(Z5SPRE.table, name); }
// A DBF field has no closing zero, so the field's length goes along with its pointer.
int Digit(DbField* field) { return c4atoi(f4ptr(field), static_cast<int>(f4len(field))); }

// Gives the address of the bound field pointer, not the field itself, which is what the column and
// text definitions take.
DbField** Slot(const char* name) { return pole_pozycji(name); }

// Reads c->korekta, so definicja_pozycji sets that first. A correction lists its differences KRN
// and KRV where other documents show net, VAT rate and gross.
void Columns(kontekst_pozycji* c) {
  ResetScrollDefinition(c->kolumny, sizeof c->kolumny);
  DefineScrollColumn(Slot("KOT"), 0, "kod");
  if (salesOptions.procedureMarks == 'T') {
    // Shows a line without a mark as two blanks instead of 0; mark 7 comes out as " 7", so the
    // text is two characters long either way.
    DefineScrollColumn(Slot("RE5"), SCROLL_FIXED_WIDTH, "OZ")->valueRoutine = [](ColumnValue* value) {
      int gtu = f4int(Line("RE5"));
      value->type = 'C';
      value->length = 2;
      std::snprintf(value->text, sizeof value->text, gtu == 0 ? "  " : "%2d", gtu);
    };
  }
  DefineScrollColumn(Slot("NA1"), SCROLL_FIXED_WIDTH, "nazwa")->width = 24;
  if (c->korekta) {
    DefineScrollColumn(Slot("KRN"), SCROLL_THOUSANDS, "korekta");
    DefineScrollColumn(Slot("KRV"), SCROLL_THOUSANDS, "VAT");
  } else {
    DefineScrollColumn(Slot("WNE"), SCROLL_THOUSANDS, "netto");
    DefineScrollColumn(Slot("VAS"), 0, "VAT");
    DefineScrollColumn(Slot("WAB"), SCROLL_THOUSANDS, "brutto");
  }
}

TextCtrl* Text(int row, int col, const char* name, const char* const* codes = nullptr, int flags = 0) {
  TextCtrl* t = DefineTextCtrl(row, col, Slot(name), flags);
  if (t) t->codeTexts = codes;
  return t;
}


// A text cut at the panel's right edge.
void PanelText(TextCtrl* entry, const std::string& text) {
  // An entry at column 59 of a window 78 wide has room for 19 characters; one at or past the edge
  // draws nothing.
  int room = w4width() - entry->col;
  if (room > 0) w4num(entry->row, entry->col, text.c_str(), std::min(static_cast<int>(text.size()), room));
}

// Falls back to register 1 when no sales context is set.
void KindOfLine(TextCtrl* entry) {
  PanelText(entry, KindCode(f4int(Line("TYV")), salesContext ? salesContext->rejestr : 1, f4int(Line("RFK"))));
}

// The account the row callback found for the line (blank when none).
void AccountNumber(TextCtrl* entry) {
  DbField* number = Z5KONT.table ? d4field(Z5KONT.table, "NUM") : nullptr;
  PanelText(entry, number ? std::string(f4ptr(number), f4len(number)) : std::string());
}
void AccountName(TextCtrl* entry) {
  DbField* name = Z5KONT.table ? d4field(Z5KONT.table, "NAZ") : nullptr;
  PanelText(entry, name ? std::string(f4ptr(name), f4len(name)) : std::string());
}

// Fills both panels in turn: the definitions name no buffer, so each Text goes to the array reset
// last, and the second reset must stay between the two groups. The price entry and the header's
// STM are read here once, when the window is defined; c->cena must already be set.
void Panels(kontekst_pozycji* c) {
  bool gross = c->cena == 2;
  int year = WorkingYear();
  const char* const* rates = RateNamesOfDelivery(Digit(Header("STM")));
  const char* const* deliveries = DeliveryList(year >= 2024);
  ResetTextCtrlDefinition(c->panel, sizeof c->panel);
  Text(0, 10, "TYV")->drawRoutine = KindOfLine;
  Text(0, 16, "PRE");
  Text(0, 21, "NRV");
  Text(0, 27, "POS");
  Text(0, 61, "DAW");
  Text(1, 15, "KOT");
  // The six name lines of 40 below "nazwa:", clear of the amounts at column 44.
  static const char* const NAMES[] = {"NA1", "NA2", "NA3", "NA4", "NA5", "NA6"};
  // NA1 lands on row 3 and NA6 on row 8, just above the unit on row 9.
  for (int i = 0; i < 6; i++) Text(3 + i, 1, NAMES[i]);
  Text(9, 15, "JED");
  Text(9, 27, "KWU");
  Text(10, 15, "VAT", rates);
  Text(10, 35, "VAS");
  Text(11, 15, "RYT", ListaStawekRyczaltu(year));
  Text(11, 35, "RYS");
  Text(1, 59, "ILO", nullptr, TEXT_THOUSANDS);
  Text(2, 59, gross ? "CBB" : "CNB", nullptr, TEXT_THOUSANDS);
  Text(3, 59, "RAS");
  Text(4, 59, gross ? "CBR" : "CNR", nullptr, TEXT_THOUSANDS);
  Text(5, 59, "WAV", nullptr, TEXT_THOUSANDS);
  Text(6, 59, "WAB", nullptr, TEXT_THOUSANDS);
  Text(7, 59, "ILK", nullptr, TEXT_THOUSANDS);
  Text(8, 59, "KRN", nullptr, TEXT_THOUSANDS);
  Text(9, 59, "TYP", ListaTypuPrzychodu());
  Text(10, 59, "KON")->drawRoutine = AccountNumber;
  Text(11, 44, "KON")->drawRoutine = AccountName;
  Text(12, 9, "STM", deliveries);
  Text(12, 62, "CSS");
  Text(12, 74, "WAL");

  ResetTextCtrlDefinition(c->panel_skrocony, sizeof c->panel_skrocony);
  Text(0, 10, "TYV")->drawRoutine = KindOfLine;
  Text(0, 16, "PRE");
  Text(0, 21, "NRV");
  Text(0, 27, "POS");
  Text(0, 61, "DAW");
  Text(2, 16, gross ? "WAB" : "WNE", nullptr, TEXT_THOUSANDS);
  Text(2, 59, "KRN", nullptr, TEXT_THOUSANDS);
  Text(3, 16, "TYP", ListaTypuPrzychodu());
  Text(3, 59, "KRV", nullptr, TEXT_THOUSANDS);
  Text(4, 16, "VAT", rates);
  Text(4, 35, "VAS");
  Text(5, 16, "RYT", ListaStawekRyczaltu(year));
  Text(6, 16, "KON")->drawRoutine = AccountNumber;
  Text(7, 38, "CSS");
  Text(7, 59, "WAL");
}

int32_t Append(int32_t) { return browse_dopisz(0); }
int32_t Modify(int32_t) { return browse_modyfikuj(0); }
int32_t Delete(int32_t) { return browse_skasuj(1); }
int32_t End(int32_t) { return browse_zakoncz(); }

int StandardKeys(int key) {
  hot_keys(key, 0, RIGHT_APPEND, 0, RIGHT_MODIFY, 1, RIGHT_DELETE, Line("INF"));
  return 0;
}

// Each line write of the window, once its form is saved or its deletion
// answered, first marks its stored document as in a change of its lines
// (once for the window); a mark refused (told) writes no line, and a
// changed line stays in its form as typed.
int BeforeAppend(int appended) { return MarkLinesChange() != 0 ? -1 : nadaj_numer_pozycji(appended); }
int SaveModified() { return MarkLinesChange() != 0 ? MODIFY_KEPT_IN_FORM : 0; }
// 1: the line stays, quietly.
int BeforeDelete() { return MarkLinesChange() != 0 ? 1 : przed_usunieciem_pozycji(); }

// The zmiana flag set here makes pozycje_dokumentu return 1, which tells its caller that the lines
// changed.
int AfterDelete() {
  if (kontekstPozycji) kontekstPozycji->zmiana = 1;
  po_usunieciu_pozycji();
  return 0;
}

// The compact form is tested first, so it wins over gross prices. The choice must agree with the
// texts and line counts pozycje_dokumentu picks from the same flag, or entries would be drawn on a
// panel of another layout.
int16_t PanelResource() {
  if (kontekstPozycji && kontekstPozycji->formularz_skrocony) return RES_PANEL_COMPACT;
  return kontekstPozycji && kontekstPozycji->cena == 2 ? RES_PANEL_GROSS : RES_PANEL;
}
int16_t FormResource() {
  return kontekstPozycji && kontekstPozycji->formularz_skrocony ? RES_FORM_COMPACT : RES_FORM;
}

// F1 leaves the form and the line list at once.
int LeaveEverything(int32_t, int32_t) {
  // More Esc keys than the open levels need; pozycje_dokumentu clears the ones left over, so they
  // don't close the window beneath.
  PushKeyMessage(KEY_ESC, ESC_REPEATS);
  return 0;
}

}  // namespace

// Looks the field up by name, then searches the bound pointers of Z5SPRE for the same field. The
// result points into that array and is not the caller's to free; a field of the table that is not
// bound there gives nullptr.
DbField** pole_pozycji(const char* name) {
  DbField* field = Line(name);
  for (DbField*& bound : Z5SPRE.field)
    if (bound == field) return &bound;
  return nullptr;
}

// Fills the context and defines menu, columns, panels and forms from it. The context's fields come
// first because Columns and Panels read them. 0 when defined, -1 when the menu window could not be
// made.
int definicja_pozycji(kontekst_pozycji* c, int kind, int priceEntry, int viewOnly) {
  c->rodzaj = kind;
  c->cena = priceEntry;
  c->korekta = kind == 3 || kind == 4;
  int delivery = Digit(Header("STM"));
  // Delivery 4 forces the full form whatever the options say: kind 5 with STM 1 gets the compact
  // form, with STM 4 the full one.
  c->formularz_skrocony = delivery != 4 && (salesOptions.stored18 == 'T' || kind == 5);
  c->wartosc_zakupu = czy_dokument_marzy() || (c->korekta && f4int(Header("TYM")) == 8);
  c->domyslny_kod_vat = domyslny_kod_vat_pozycji();
  int window = DefineMainMenuWindow();
  if (window < 0) return -1;
  c->okno_menu = window;
  if (viewOnly) {
    MenuDefineItem(Sys(" Zakończ "), ID_END, 'z', 0, End, nullptr);
  } else {
    MenuDefineItem(" Dopisz ", RIGHT_APPEND, 'd', 0, Append, nullptr);
    MenuDefineItem(" Modyfikuj ", RIGHT_MODIFY, 'm', 0, Modify, nullptr);
    MenuDefineItem(Sys(" Usuń "), RIGHT_DELETE, 'u', 0, Delete, nullptr);
    MenuDefineItem(" Rabat ", RIGHT_DISCOUNT, 'r', 0, rabat_dokumentu, nullptr);
  }
  Columns(c);
  Panels(c);
  definicja_formularzy_pozycji(c);
  return 0;
}

// F8 sets the GTU mark of the current line directly, without its form. Returns 0 on each path,
// also when the key is another one, the list is empty, the choice is dropped or the lock is
// refused.
int klawisz_gtu_pozycji(int key) {
  if (key != KEY_F8 || salesOptions.procedureMarks != 'T' || !CurrentBrowse) return 0;
  if (EmptyBrowseWarning(CurrentBrowse) != 0) return 0;
  DbTable* lines = Z5SPRE.table;
  // Kept before the menu opens, so that the lock and the write go to the line the operator chose.
  long record = d4recno(lines);
  int gtu = f4int(Line("RE5"));
  int item = get_menu_function(" WYBIERZ ", ListaOznaczenGtu(WorkingYear()), gtu == 0 ? GTU_NONE_ITEM : gtu, -1, -1);
  if (item <= 0) return 0;
  if (go_and_lock(lines, record) != 0) return 0;
  // "No mark" has a menu item of its own, GTU_NONE_ITEM, because 0 or less from the menu means
  // nothing was chosen; in the field it is stored as 0.
  f4assign_int(Line("RE5"), item == GTU_NONE_ITEM ? 0 : item);
  if (write_and_unlock(lines) == 0) browse_call(0, record);
  return 0;
}

// Adds one discount to the lines of the document and recalculates each. Corrections (3, 4), kind 5
// and kinds above 11 are turned away with a message. The discount is asked before MarkLinesChange,
// so a dropped question leaves the document unmarked.
int32_t rabat_dokumentu(int32_t) {
  kontekst_pozycji* c = kontekstPozycji;
  if (!c) return -1;
  int kind = c->rodzaj;
  if (!(kind == 1 || kind == 2 || (kind >= 6 && kind <= 11))) {
    Uwaga(MSG_INVOICES_ONLY);
    return 0;
  }
  if (salesOptions.stored18 == 'T') {
    Uwaga(MSG_OFFICE_MODE);
    return 0;
  }
  double raise = 0;
  if (PodajRabat(&raise) != 0) return 0;
  if (MarkLinesChange() != 0) return 0;
  DbTable* lines = Z5SPRE.table;
  long header = f4long(Header("REC"));
  int rc = SeekSalesLinesByRek(header);
  if (rc < 0) return -1;
  // The walk ends at the first line of another header, since lines of one document stand together
  // in this order. A positive rc, nothing found or the end of the file, is a normal end; a
  // negative one is a table error, checked after the loop.
  for (; rc == 0 && !d4eof(lines) && f4long(Line("REK")) == header; rc = d4skip(lines, 1)) {
    // The discount goes over the line as stored, read again under its lock.
    if (go_and_lock(lines, d4recno(lines)) != 0) return -1;
    // Has to run before RAS changes: it keeps what the line counted for until now, and
    // policz_zmiane_pozycji after the recalculation accounts for the change.
    zapamietaj_udzial_pozycji();
    // RAS holds one decimal under 100 and above -10
    double before = f4double(Line("RAS"));
    // The raise is added in percentage points, not compounded: 5.0 raised by 3 gives 8.0. The
    // limits keep the sum within the field: 98 raised by 5 stops at 99.9, and -8 lowered by 4
    // stops at -9.9.
    ToFieldCopyDouble(Line("RAS"), std::clamp(before + raise, LEAST_DISCOUNT, MOST_DISCOUNT));
    // a line whose amounts would not fit keeps its discount (the box said why)
    if ((c->cena == 2 ? przelicz_od_ceny_brutto : przelicz_od_ceny_netto)(nullptr) != 0)
      ToFieldCopyDouble(Line("RAS"), before);
    policz_zmiane_pozycji();
    if (d4write(lines, d4recno(lines)) != 0 || d4flush(lines) != 0) return -1;
  }
  c->zmiana = 1;
  if (rc < 0) return -1;
  return CurrentBrowse ? browse_call(0, 0) : 0;
}

// Runs the line window of the current header from setup to cleanup. Returns 1 when lines changed,
// 0 when the browse ended without a change, -1 when the window could not be set up; another result
// of the browse is passed on. The header must stay on its record, as its REC limits the list.
int pozycje_dokumentu(int takeDiscount, int kind, int priceEntry, int viewOnly, int rejestr) {
  int previous = w4select(-1);
  // The country table is closed at the end only if it was opened here; a caller that had it open
  // keeps it.
  bool countriesOpened = !Z5KRAJ.table && OpenZ5KRAJ(OPEN_DBF_MUST_EXIST) == 0;
  if (takeDiscount) rabatDokumentu = f4double(Header("UPU"));
  auto* c = new (std::nothrow) kontekst_pozycji();
  if (!c) {
    if (countriesOpened) d4close(Z5KRAJ.table);
    return -1;
  }
  kontekst_pozycji* outer = kontekstPozycji;
  // Set before anything is defined, because the browse callbacks take no context argument and find
  // it through this pointer. The outer one is kept so that a line window opened within another
  // gives it back.
  kontekstPozycji = c;
  int result = definicja_pozycji(c, kind, priceEntry, viewOnly);
  // The totals are summed before the browse opens, so that line changes made in it start from the
  // stored lines' sums.
  if (result == 0) result = policz_sumy_dokumentu(c);
  if (result == 0 && Z5KRAJ.table && Digit(Header("STM")) == 4) {
    std::string country(f4ptr(Header("KRA")), f4len(Header("KRA")));
    // Cuts the field's padding. For a blank country find_last_not_of gives npos, and npos + 1
    // wraps to 0, which leaves an empty text.
    country.erase(country.find_last_not_of(' ') + 1);
    c->stawki_oss = liczba_stawek_oss(country.c_str());
  }
  BrowseContext* browse = nullptr;
  if (result == 0) result = allocate_browse(&browse, Z5SPRE.table, Z5SPRE.tag[LINES_BY_DOCUMENT], c->kolumny,
                                            c->okno_menu);
  if (result == 0 && browse) {
    browse->top_fn = dynfiltr_top;
    browse->bottom_fn = dynfiltr_bottom;
    browse->skip_fn = dynfiltr_skip;
    // The three dynfiltr routines set above work with this pair: they keep the browse on lines
    // whose REK equals the header's REC.
    browse->limit_field = Line("REK");
    browse->limit_value = f4long(Header("REC"));
    // The row callback keeps the accounts on the line's account for the
    // panel, where the caller opened them.
    browse->filter_fn = [](intptr_t) { return Z5KONT.table ? szukaj_konta_pozycji() : X4_ACCEPT; };
    browse->before_new = przed_dopisaniem_pozycji;
    browse->before_write = BeforeAppend;
    if (c->korekta) browse->form_accepted = ConfirmCorrectionBeforeSide;
    browse->on_validate = waliduj_pozycje;
    browse->after_append = po_dopisaniu_pozycji;
    browse->modify_hooks[MODIFY_BEFORE] = przed_modyfikacja_pozycji;
    browse->modify_hooks[MODIFY_SAVE] = SaveModified;
    browse->modify_hooks[MODIFY_AFTER] = po_modyfikacji_pozycji;
    browse->before_delete = BeforeDelete;
    browse->after_delete = AfterDelete;
    KeepRefusedForms(browse);
    browse->append_fn = dopisz_pozycje;
    browse->modify_refused = cofnij_zmiane_pozycji;
    browse->delete_refused = cofnij_usuniecie_pozycji;
    browse->key_hook = klawisz_gtu_pozycji;
    browse->pre_key_hook = StandardKeys;
    browse->stamp_field = Line("INF");
    browse->record_lines_source = PanelResource;
    browse->edit_lines_source = FormResource;
    browse->edit_lines_fixup = opis_formularza_pozycji;
    // One flag picks texts, edits and line counts together, as PanelResource and FormResource do
    // for the resources; a new layout has to be added in each of these places.
    bool compact = c->formularz_skrocony;
    browse->record_texts = compact ? c->panel_skrocony : c->panel;
    browse->record_lines_count = compact ? PANEL_LINES_COMPACT : PANEL_LINES;
    browse->edit_texts = compact ? c->teksty_skrocone : c->teksty;
    browse->append_edits = compact ? c->pola_skrocone : c->pola;
    browse->edit_lines_count = compact ? FORM_LINES_COMPACT : FORM_LINES;
    if (!compact) browse->after_show_edit = etykiety_pozycji;
    // Static because the browse is handed a reference to its characters, which must still be there
    // after this block's other locals change. The text is cut to 127 characters.
    static std::string title;
    title = opis_dokumentu_sprzedazy(rejestr);
    title.resize(std::min<size_t>(title.size(), 127));
    browse->title = TextRef(title.c_str());
    // The hot key table is indexed by the key's high byte, as F8, 0x4200, would be entry 0x42. The
    // routine found is put back after the browse, so F1 works again as it did for the caller.
    auto* const outerF1 = EnvCurrent()->hotKeys[KEY_F1 >> 8].routine;
    g4set_key_to(KEY_F1, LeaveEverything);
    add_help_line();
    set_fun_help("F1", "Rezygnuj", 1);
    if (!viewOnly && salesOptions.procedureMarks == 'T') set_fun_help("F8", "Oznaczenie", 8);
    {
      // The lines typed here move their stock one at a time, as one work.
      const LinesWork work(Z5SPRE.table);
      result = zrob_browse(compact ? PANEL_LINES_COMPACT : PANEL_LINES, compact ? FORM_LINES_COMPACT : FORM_LINES, 0);
    }
    remove_help_line();
    g4set_key_to(KEY_F1, outerF1);
    free_browse(&browse);
    // Only a clean end turns into 1; an error of the browse is not hidden by the change flag.
    if (result == 0 && c->zmiana) result = 1;
  } else {
    result = -1;
  }
  w4close(c->okno_menu);
  if (countriesOpened) d4close(Z5KRAJ.table);
  // The pointer goes back to the outer context before this one is deleted, so that it doesn't
  // point at freed memory.
  kontekstPozycji = outer;
  delete c;
  // Esc keys F1 queued beyond what the way out used
  ClearKeyMessages();
  clr_key_buf();
  w4select(previous);
  return result;
}
