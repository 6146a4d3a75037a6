// The browse "ROZLICZENIA" of the settlements: what remains to be paid of
// every document, its detail, filters and search, the change of the due
// date and title, the summary of receivables and payables and the
// tabulogram.
#include <algorithm>
#include <cstring>
#include <string>

#include "app/browse_search.h"
#include "app/document_kinds.h"
#include "app/module_entries.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/db_scan.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/memory.h"
#include "env/session/field_text.h"
#include "env/text_buffers.h"
#include "finance/cash_book.h"
#include "finance/payments.h"
#include "print/char_output.h"
#include "print/patterns.h"
#include "print/printer.h"
#include "sales/background_screen.h"
#include "tables/cash_tables.h"
#include "tables/firm_tables.h"
#include "tables/masterdata_tables.h"
#include "ui/browse.h"
#include "ui/definition_lists.h"
#include "ui/filters.h"
#include "ui/get4.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/opened_window.h"
#include "ui/record_form.h"
#include "ui/record_stamp.h"
#include "ui/std_windows.h"
#include "ui/wiget.h"
#include "ui/window4.h"

namespace {

constexpr int16_t RES_DETAIL = 83, RES_FORM = 84, RES_SUMMARY = 85;
constexpr int DETAIL_ROWS = 8;
constexpr int SUMMARY_WIDTH = 78, SUMMARY_ROWS = 14;
constexpr int STATUS_WIDTH = 2048;
constexpr int AMOUNT_WIDTH = 11;

// Allocated with take_mem and a cast, so no constructor runs: members must be plain data, and
// Define resets the definition arrays before filling them. The browse keeps pointers into this
// block, so it must outlive the browse.
struct KontekstRozliczen {
  int menu, printMenu;
  FilterSet filters;
  // The eight filters set up in Define take up all the places here.
  FilterItem filterItems[8];
  SearchContext search;
  SearchField searchFields[5];
  // Each buffer has one character more than the length given to BlankSearchBuffer, for example 9
  // against 8 for the date.
  char searchDate[9], searchDocument[31], searchContractor[21], searchName[31];
  ScrollColumn columns[5];
  TextCtrl detail[10];
  TabuColumn tabulogram[13];
};
// The context of the browse now running, which the menu routines reach through this pointer;
// PrzegladajRozliczenia saves and restores the outer one.
KontekstRozliczen* ctx = nullptr;

DbField* Field(const char* name) { return d4field(Z5ROZL.table, name); }
// Finds the place in Z5ROZL.field that holds the named field's handle. Definitions are given the
// address of that place, not the handle itself. The table must be open, and a field that is not
// bound there gives null.
DbField** Slot(const char* name) {
  DbField* field = Field(name);
  for (DbField*& bound : Z5ROZL.field)
    if (bound == field) return &bound;
  return nullptr;
}

// The list is built at the first call and kept. The leading digit of an item is the code its
// filter test receives, so the numbering and the tests in Define must change together.
const char* const* Statuses() {
  static const char* const* list = CodeList({"1. Niezapłacony", "2. Zapłacony   "});
  return list;
}
const char* const* Types() {
  static const char* const* list = CodeList({"1. Należność   ", "2. Zobowiązanie"});
  return list;
}
const char* const* Sources() {
  static const char* const* list = CodeList({" 1.Ewidencja sprzedaży ", " 2.Ew. sprzedaży pomoc."});
  return list;
}
// Numbers the sources as they stand in Sources(), from 1; 0 means a source without a text there.
int SourceItem(int typ) { return typ == SOURCE_SALES ? 1 : typ == SOURCE_AUXILIARY_SALES ? 2 : 0; }
const char* SourceText(int typ) {
  int item = SourceItem(typ);
  return item ? Sources()[item] : "";
}
// Numbers the types as in Types(): 'N' is 1, 'Z' is 2, and 0 stands for any other value, which
// callers show as empty text.
int TypeItem() { return f4char(Field("TYP")) == 'N' ? 1 : f4char(Field("TYP")) == 'Z' ? 2 : 0; }

// What is still to be paid: 1000.00 with 250.00 paid leaves 750.00. An overpaid entry gives a
// negative number.
double Remaining() { return f4double(Field("KWO")) - f4double(Field("ZAP")); }

// Replaces the stored KWO in the browse column headed "kwota", so the list shows the remainder
// while the detail below shows the full amount and the amount paid.
void RemainingColumn(ColumnValue* v) {
  v->type = 'N';
  v->length = AMOUNT_WIDTH;
  v->number = Remaining();
  v->decimals = 2;
}

void DrawType(TextCtrl* e) { w4(e->row, e->col, TypeItem() ? Types()[TypeItem()] : ""); }
// The control holds the address of the field's place, hence the extra dereference to get the
// handle.
void DrawSource(TextCtrl* e) { w4(e->row, e->col, SourceText(f4int(*e->field))); }

// Fills the definitions of columns, detail, filters, search and tabulogram. Z5ROZL must be open,
// since Slot and Field look up its live fields, and the browse may be allocated only afterwards.
void Define(KontekstRozliczen& k) {
  ResetScrollDefinition(k.columns, sizeof k.columns);
  // A column given a tag is tied to the index that orders the table by it; the amount column has
  // none, as its value is computed.
  DefineScrollColumn(Slot("DAW"), 0, "data")->tag = &Z5ROZL.tag[SETTLEMENT_TAG_DATE];
  DefineScrollColumn(Slot("DOK"), 0, "nr dokumentu")->tag = &Z5ROZL.tag[SETTLEMENT_TAG_NUMBER];
  DefineScrollColumn(Slot("KWO"), 0, "kwota")->valueRoutine = RemainingColumn;
  DefineScrollColumn(Slot("KOD"), DEF_LAST, "kod kontrahenta")->tag = &Z5ROZL.tag[SETTLEMENT_TAG_CONTRACTOR];

  ResetTextCtrlDefinition(k.detail, sizeof k.detail);
  DefineTextCtrl(0, 18, Slot("TYP"), 0)->drawRoutine = DrawType;
  DefineTextCtrl(1, 18, Slot("KWO"), 0);
  DefineTextCtrl(1, 62, Slot("ZAP"), 0);
  DefineTextCtrl(2, 18, Slot("TYZ"), 0)->drawRoutine = DrawSource;
  DefineTextCtrl(3, 18, Slot("DAP"), 0);
  DefineTextCtrl(4, 7, Slot("TYT"), 0);
  DefineTextCtrl(6, 7, Slot("NA1"), 0);
  DefineTextCtrl(7, 7, Slot("NA2"), DEF_LAST);

  ResetFiltersDefinition(&k.filters, k.filterItems, sizeof k.filterItems);
  // The user picks a numbered item, while the record stores a letter, so the filter gets its own
  // test to translate between them.
  FilterItem* status =
      DefineFilter(FilterFld(Field("ROL")), "status dokumentu....", " status:", FILTER_CHOICE, 0, Statuses());
  if (status)
    status->own_test.code = [](DbField* field, int32_t code, DbTable*) {
      // Code '1' accepts entries with 'N' in ROL, and any other code accepts those with 'R'.
      char wanted = code == '1' ? 'N' : 'R';
      return f4char(field) == wanted ? X4_ACCEPT : X4_REJECT;
    };
  FilterItem* type = DefineFilter(FilterFld(Field("TYP")), "typ zapisu..........", " typ:", FILTER_CHOICE, 0, Types());
  if (type)
    type->own_test.code = [](DbField* field, int32_t code, DbTable*) {
      char wanted = code == '1' ? 'N' : 'Z';
      return f4char(field) == wanted ? X4_ACCEPT : X4_REJECT;
    };
  // A date range is two filters on the same field; the second carries FILTER_UPPER_BOUND and so
  // limits from above.
  DefineFilter(FilterFld(Field("DAW")), "data wystawienia od.", " wyst. od:", FILTER_DATE, 0);
  DefineFilter(FilterFld(Field("DAW")), "                 do.", " do:", FILTER_DATE, FILTER_UPPER_BOUND);
  DefineFilter(FilterFld(Field("DAP")), Sys("termin płatności od."), Sys(" płat. od:"), FILTER_DATE, 0);
  DefineFilter(FilterFld(Field("DAP")), "                 do.", " do:", FILTER_DATE, FILTER_UPPER_BOUND);
  FilterItem* source = DefineFilter(FilterFld(Field("TYZ")), Sys("źródło dokumentu...."), Sys(" źródło:"),
                                    FILTER_CHOICE, 0, Sources());
  if (source)
    source->own_test.code = [](DbField* field, int32_t code, DbTable*) {
      // The code is a digit character: '2' minus '0' is 2, which matches SOURCE_AUXILIARY_SALES.
      // An entry from another source has item 0 and matches neither choice.
      return SourceItem(f4int(field)) == code - '0' ? X4_ACCEPT : X4_REJECT;
    };
  DefineFilter(FilterFld(Field("KOD")), "kod kontrahenta.....", " kontr:", FILTER_TEXT, FILTER_UPPER, 0,
               lista_kontrahentow_kasy, 0, nullptr);

  InitSzukajPola(k.searchFields, sizeof k.searchFields);
  BlankSearchBuffer(k.searchDate, 8);
  BlankSearchBuffer(k.searchDocument, 30);
  BlankSearchBuffer(k.searchContractor, 20);
  BlankSearchBuffer(k.searchName, 30);
  // Only the date search is given an index; the other three fields pass none.
  DefineSzukajPole("data wystawienia", Slot("DAW"), &Z5ROZL.tag[SETTLEMENT_TAG_DATE], k.searchDate, W_DATE);
  DefineSzukajPole("nr dokumentu", Slot("DOK"), nullptr, k.searchDocument, W_TEXT);
  DefineSzukajPole("kod kontrahenta", Slot("KOD"), nullptr, k.searchContractor, W_TEXT);
  DefineSzukajPole("nazwa", Slot("NA1"), nullptr, k.searchName, W_TEXT);

  ResetTabuDefinition(k.tabulogram, sizeof k.tabulogram);
  int column = 0;
  // Numbers the columns in the order of the calls, from 1, so moving a call moves its column. A
  // routine, when given, supplies the value instead of the field.
  auto add = [&](const char* h1, const char* h2, const char* field, TabuValueRoutine routine, int flags = 0) {
    TabuColumn* c = DefineTabuColumn(Sys(h1), Sys(h2), Slot(field), flags, ++column);
    if (c && routine) c->valueRoutine = routine;
  };
  add("data", "wyst.", "DAW", nullptr);
  add("termin", "płat.", "DAP", nullptr);
  // The width 23 is the length of both texts in Sources(); a longer text there needs a wider
  // column. The type column below uses 15 for the same reason.
  add("źródło dokumentu", "", "TYZ", [](TabuValue* v) { tekst_kolumny_tabulogramu(v, Z5ROZL.table, "ZROD", SourceText(f4int(Field("TYZ"))), 23); });
  add("nr dokumentu", "", "DOK", nullptr);
  add("typ", "", "TYP", [](TabuValue* v) { tekst_kolumny_tabulogramu(v, Z5ROZL.table, "TYPR", TypeItem() ? Types()[TypeItem()] : "", 15); });
  add("brutto", "", "KWO", nullptr);
  add("zapłacono", "", "ZAP", nullptr);
  add("kod", "", "KOD", nullptr);
  add("nazwa", "", "NA1", nullptr);
  add("nazwa cd", "", "NA2", nullptr);
  // One column carries the postal code and the town together.
  add("miasto", "", "MIA", [](TabuValue* v) { tekst_kolumny_tabulogramu(v, Z5ROZL.table, "MIAS", TrimFldsToQStr_(Field("KOP"), Field("MIA")), 32); });
  // DEF_LAST closes the list, so a column added later must come before this one or take the flag
  // over.
  add("ulica", "", "ULI", nullptr, DEF_LAST);
}

bool Empty() { return EmptyBrowseWarning(CurrentBrowse) != 0; }

// The form of the due date and title over the record as it stands; the
// key that left it.
int ModifyForm() {
  OpenedWindow window([] { return DefineWprowadzWindow(10, 0, 6, 80, "ROZLICZENIA", nullptr, nullptr); });
  // Without a window the answer is Esc, which makes Modify end without writing.
  if (window.handle < 0) return KEY_ESC;
  pokaz_tlo(RES_FORM, 0, 0);
  add_help_line();
  set_fun_help("F2", "Zapisz", 1);
  // The fields are edited straight in the record buffer, so the caller has to write or discard the
  // change according to the returned key.
  g4field(1, 18, Slot("DAP"));
  g4picture("DD-MM/YY");
  g4field(3, 7, Slot("TYT"));
  int key = g4read();
  remove_help_line();
  return key;
}

// The form stands with nothing locked; F2 writes what was typed under the
// record's lock, when the entry still stands as the form showed it. One a
// payment or another workstation changed meanwhile is told and shown again.
int32_t Modify(int32_t) {
  if (Empty()) return 0;
  DbTable* t = Z5ROZL.table;
  // Kept because every pass of the loop reads the record again, as does the end of the routine.
  long record = d4recno(t);
  while (d4go(t, record) == 0) {
    // This image from before the form is what the stored record is compared with; the one taken
    // after the form holds what was typed.
    const std::string shown = db_record_image(t);
    if (ModifyForm() != KEY_F2) break;
    // Any result but FORM_CHANGED ends the loop, a failed write included.
    if (WriteAsShown(t, record, shown, db_record_image(t), Field("INF"), 1) != FORM_CHANGED) break;
    Uwaga(Utf8ToMazText("Rozliczenie zostało zmienione na innym stanowisku.").c_str());
  }
  // The changed mark is cleared before d4go, since moving to a record writes out a buffer still
  // marked as changed, and text abandoned with Esc would be stored.
  d4changed(t, 0);
  d4go(t, record);
  browse_call(0, record);
  return 0;
}

int32_t Filters(int32_t) {
  OpenFiltersWindow(&ctx->filters);
  // No record is named here, because the one shown before may not pass the new filters.
  browse_call(0, 0);
  return 0;
}

int32_t Delete(int32_t) { return browse_skasuj(1); }

int32_t Search(int32_t) { return OknoSzukaj(&ctx->search, ctx->searchFields); }

// Text is cut at the right edge, so at column 2 at most 76 characters fit. The row is not checked
// and must stay within 0 to 13.
void Put(char* page, int row, int col, const std::string& text) {
  int room = SUMMARY_WIDTH - col;
  if (room > 0) std::memcpy(page + row * SUMMARY_WIDTH + col, text.data(), std::min(text.size(), size_t(room)));
}

// A negative length from the formatting gives an empty string instead of a huge size.
std::string Amount(double value) {
  char text[40] = {};
  int n = MemPrintDoubleFmt(text, value, 13, 2 | 0x20);
  return std::string(text, static_cast<size_t>(std::max(n, 0)));
}

int16_t SummaryForm() { return RES_SUMMARY; }

// Sums the entries that pass the filters under a lock, then prints them on form 85. The filter
// window comes first, and leaving it without a change ends the routine with nothing printed.
int32_t Summary(int32_t) {
  if (Empty()) return 0;
  FilterSet* set = &ctx->filters;
  OpenFiltersWindow(set);
  if (!set->changed) return 0;
  DbTable* t = Z5ROZL.table;
  // The scan moves the table, so the record is remembered for the return to the browse.
  long current = d4recno(t);
  // The first index is the type, receivable then payable; the second is the amount due, then the
  // amount paid.
  double sums[2][2] = {};
  // The lock spans the scan, so the sums come from one state of the table, and it is released
  // before the slower printing. If it is refused, nothing is printed, but the filter question and
  // the return to the browse still follow.
  if (set_lock(t, -1) == 0) {
    DbScanCtx scan;
    x4init(&scan, t, FilterFunction, reinterpret_cast<intptr_t>(set));
    for (int r = x4top(&scan); r == 0 && !d4eof(t); r = x4skip(&scan, 1)) {
      int row = f4char(Field("TYP")) == 'N' ? 0 : f4char(Field("TYP")) == 'Z' ? 1 : -1;
      // An entry of neither type is left out of both sums; the loop still moves on to the next
      // record.
      if (row < 0) continue;
      sums[row][0] += f4double(Field("KWO"));
      sums[row][1] += f4double(Field("ZAP"));
    }
    d4unlock(t);
    bool firmOpened = !Z5PAWL.table && OpenZ5PAWL() == 0;
    char *pattern = nullptr, *page = nullptr;
    if (Z5PAWL.table && print_alloc(&pattern, &page, SUMMARY_WIDTH * SUMMARY_ROWS, SummaryForm) == 0) {
      Put(page, 2, 2, TrimFldsToQStr_(d4field(Z5PAWL.table, "NA1")));
      Put(page, 3, 2, TrimFldsToQStr_(d4field(Z5PAWL.table, "NA2")));
      char status[STATUS_WIDTH] = {};
      MakeFilterStatusString(set, status);
      // The status text may be far longer than the page is wide; Put keeps its first 76
      // characters.
      Put(page, 5, 2, status);
      for (int row = 0; row < 2; row++) {
        // Receivables go to row 10 and payables to row 12. With 1000 due and 400 paid, the three
        // columns show 1000, 400 and 600.
        Put(page, 10 + 2 * row, 25, Amount(sums[row][0]));
        Put(page, 10 + 2 * row, 44, Amount(sums[row][1]));
        Put(page, 10 + 2 * row, 63, Amount(sums[row][0] - sums[row][1]));
      }
      if (init_prn(t, "RSU", Sys("Podsumowanie rozliczeń"), SUMMARY_WIDTH, 0) == 0 && drukuj_top_margin() == 0 &&
          print_lines(pattern, page, SUMMARY_WIDTH, 0, SUMMARY_ROWS, -1, -1) == 0)
        drukuj_form_feed();
      deinit_prn();
    }
    print_free(&pattern, &page);
    if (firmOpened) d4close(Z5PAWL.table);
  }
  // Asked after the page is filled, because both the scan and the status line on the page use the
  // filters as set.
  AskResetFilter(set);
  browse_call(0, current);
  return 0;
}

int32_t Tabulogram(int32_t) {
  FilterSet* set = &ctx->filters;
  OpenFiltersWindow(set);
  if (set->changed) {
    // The tabulogram is printed in date order whatever column the browse is sorted by, and the
    // browse's own order is selected again afterwards.
    DbTag* shown = d4tag_selected(Z5ROZL.table);
    d4tag_select(Z5ROZL.table, Z5ROZL.tag[SETTLEMENT_TAG_DATE]);
    browse_drukuj();
    d4tag_select(Z5ROZL.table, shown);
    AskResetFilter(set);
  }
  browse_call(0, 0);
  return 0;
}

int Keys(int key) {
  hot_keys(key, KEY_ESC, -1, KEY_ESC, -1, KEY_ESC, -1, Field("INF"));
  return 0;
}

// Items are added to the menu window defined last, so the order of the calls decides which menu
// they land in.
void BuildMenus(KontekstRozliczen& k) {
  k.menu = DefineMainMenuWindow();
  MenuDefineItem(" Modyfikuj ", 4151, 'm', 0, Modify, nullptr);
  MenuDefineItem(" Filtry ", 4152, 'f', 0, Filters, nullptr);
  MenuDefineItem(Sys(" Usuń "), 4153, 'u', 0, Delete, nullptr);
  // This item opens a submenu instead of running a routine. The address is passed because
  // printMenu gets its value only two lines further on.
  MenuDefineItem(" Drukuj ", 4154, 'r', -1, nullptr, &k.printMenu);
  MenuDefineItem(" Szukaj ", 4157, 's', 0, Search, nullptr);
  k.printMenu = DefineMenuWindow();
  MenuDefineItem(" Suma ", 4155, 's', 0, Summary, nullptr);
  MenuDefineItem(" Tabulogram ", 4156, 't', 0, Tabulogram, nullptr);
  // Defining the print menu made it the current window, so the main menu is selected again.
  w4select(k.menu);
}

}  // namespace

// Opens the two tables, builds the context and runs the browse, releasing everything in reverse
// order. A step that fails skips the rest but still closes what was opened, and the result is 0 in
// every case.
int PrzegladajRozliczenia() {
  if (OpenZ5ROZL(0) != 0) return 0;
  if (OpenZ5KHNT(0) == 0) {
    auto* k = static_cast<KontekstRozliczen*>(take_mem(sizeof(KontekstRozliczen)));
    if (k) {
      // The outer context is put back before this one is freed, so ctx is not left pointing at
      // released memory.
      KontekstRozliczen* outer = ctx;
      ctx = k;
      BuildMenus(*k);
      Define(*k);
      BrowseContext* browse = nullptr;
      d4tag_select(Z5ROZL.table, Z5ROZL.tag[SETTLEMENT_TAG_DATE]);
      if (allocate_browse(&browse, Z5ROZL.table, Z5ROZL.tag[SETTLEMENT_TAG_DATE], k->columns, k->menu) == 0) {
        browse->title = "ROZLICZENIA";
        browse->print_title = "ROZLICZENIA";
        browse->print_columns = k->tabulogram;
        browse->record_texts = k->detail;
        browse->record_lines_source = []() -> int16_t { return RES_DETAIL; };
        browse->record_lines_count = DETAIL_ROWS;
        browse->stamp_field = Field("INF");
        browse->key_hook = Keys;
        browse->filter_fn = FilterFunction;
        // The filter set lies inside the context, so the browse must be freed before the context
        // is.
        browse->filter_data = reinterpret_cast<intptr_t>(&k->filters);
        // The browse runs inside this call, so its fields and hooks have to be set before it.
        zrob_browse(DETAIL_ROWS, 0, 0);
        free_browse(&browse);
      }
      FreeFilters(&k->filters);
      w4close(k->printMenu);
      w4close(k->menu);
      ctx = outer;
      free_mem(&k);
    }
    d4close(Z5KHNT.table);
  }
  d4close(Z5ROZL.table);
  return 0;
}
