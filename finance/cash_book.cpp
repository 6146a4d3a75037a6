// The browse "KASA" of the cash book: the whole book from the menu, or the
// entries of one document for a payment request; its menu, columns, detail
// area, filters, search, the guards on deleting and changing entries, the
// cash-desk code and the texts that name an entry.
#include <algorithm>
#include <cstring>
#include <string>

#include "app/document_kinds.h"
#include "app/module_entries.h"
#include "app/option_sets.h"
#include "app/vat_services.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/memory.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "env/text_buffers.h"
#include "finance/cash_book.h"
#include "finance/cash_payment_mark.h"
#include "finance/payments.h"
#include "print/tabulogram.h"
#include "tables/cash_tables.h"
#include "tables/masterdata_tables.h"
#include "ui/browse.h"
#include "ui/get4.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/opened_window.h"
#include "ui/std_windows.h"
#include "ui/wiget.h"
#include "ui/window4.h"

// Runs the browse over the cash book table Z5KASA. PrzegladajKase opens the tables, puts a fresh
// context in kontekstKasy and calls RunBrowse, which fills that context with the menu, column,
// detail, filter and search definitions and hands them to the browse. The browse and menu
// callbacks get no context argument, so they reach it through K() and read the entry from the
// current record of Z5KASA. A NULL request means the whole book, with filters, search and
// tabulogram; otherwise a row filter keeps the entries of one document and their sum is shown. The
// definitions must therefore exist before the browse starts and live until it ends.
KontekstKasy* kontekstKasy = nullptr;

const char* const* ZRODLA_KASY =
    CodeList({" 1.Ewidencja sprzedaży ", " 2.Ew. sprzedaży pomoc.", " 3.                    "});
// The item number is the value stored in TYK, so the order is fixed. The three characters before
// the name are skipped by typ_zapisu_kasy_tekst, so their length must stay the same.
const char* const* KONTA_KASY = CodeList({"1. PODSTAWOWE  ", "2. POMOCNICZE 1", "3. POMOCNICZE 2", "4. POMOCNICZE 3",
                                          "5. POMOCNICZE 4", "6. INNE        "});

// Any TYZ other than the two sales sources falls on item 3, and item 3 goes back as 0, so the two
// functions are not exact inverses for an unlisted value.
int pozycja_zrodla_kasy(int typ) { return typ == SOURCE_SALES ? 1 : typ == SOURCE_AUXILIARY_SALES ? 2 : 3; }
int typ_zrodla_z_pozycji(int item) { return item == 1 ? SOURCE_SALES : item == 2 ? SOURCE_AUXILIARY_SALES : 0; }

namespace {

// The ninth row is screen row 8, which DefineDetail and AfterShowRecord use for the posting data.
constexpr int DETAIL_ROWS = 8, DETAIL_ROWS_CASH_METHOD = 9;
constexpr int16_t RES_DETAIL = 1;
constexpr int KIND_COLUMN_WIDTH = 18;
constexpr int FIRST_CASH_METHOD_YEAR = 2025;
constexpr int MENU_QUIT = 6;
constexpr int MSG_ASK_DELETE = 50005;

// Needs kontekstKasy set, which PrzegladajKase does before any callback can run.
KontekstKasy& K() { return *kontekstKasy; }
DbField* Field(const char* name) { return d4field(Z5KASA.table, name); }
// The definition lists take the address of a bound field pointer, not the field itself, so this
// looks for the element of Z5KASA.field that holds the named field. A field outside that array
// gives NULL.
DbField** Slot(const char* name) {
  DbField* field = Field(name);
  for (DbField*& bound : Z5KASA.field)
    if (bound == field) return &bound;
  return nullptr;
}
char Kind() { return static_cast<char>(f4char(Field("TYP"))); }

void Redisplay(long record) { browse_call(0, record); }

// ---- texts

const char* SourceText(int typ) { return ZRODLA_KASY[pozycja_zrodla_kasy(typ)]; }

// The text is padded with blanks and cut to the width, with no terminator written. The longest
// text just fits: "konto " is 6 characters and an account name without its number is 12, together
// 18.
void KindColumn(ColumnValue* v) {
  std::string text = typ_zapisu_kasy_tekst();
  v->type = 'C';
  v->length = KIND_COLUMN_WIDTH;
  std::memset(v->text, ' ', KIND_COLUMN_WIDTH);
  std::memcpy(v->text, text.data(), std::min<size_t>(text.size(), KIND_COLUMN_WIDTH));
}

// ---- the detail area

void DrawSource(TextCtrl* e) { w4(e->row, e->col, SourceText(f4int(*e->field))); }

// A KSI other than 1 or 2 prints 23 blanks, the width of the list texts, so the book name of the
// previously shown entry does not stay on the screen.
void DrawPosting(TextCtrl* e) {
  int posted = f4int(*e->field);
  static const char* const* books = CodeList({"1. KPiR                ", "2. ewidencja przychodów"});
  w4(e->row, e->col, posted == 1 || posted == 2 ? books[posted] : std::string(23, ' ').c_str());
}

// Writes the parts of the detail area that are not fields. The gaps in the row 8 caption leave
// room for the controls DefineDetail puts at columns 14, 39, 50 and 67, so both must be moved
// together.
void AfterShowRecord() {
  KontekstKasy& k = K();
  if (k.request) {
    w4(1, 47, Sys("suma wpłat/wypłat"));
    w4double_f(1, 65, k.requestSum, 11, 2);
  }
  if (k.cashMethod)
    w4(8, 0, Sys("zaksięgowano:                       lp       data            kwota"));
}

// The reset names the array that the following calls fill, and DEF_LAST must fall on the last
// control: KAS normally, KKS with the cash method. That makes 10 or 14 controls, and 14 fills
// k.detail completely.
void DefineDetail(KontekstKasy& k) {
  ResetTextCtrlDefinition(k.detail, sizeof k.detail);
  DefineTextCtrl(0, 7, Slot("TYZ"), 0)->drawRoutine = DrawSource;
  DefineTextCtrl(1, 7, Slot("DOK"), 0);
  DefineTextCtrl(2, 7, Slot("TYT"), 0);
  DefineTextCtrl(3, 7, Slot("NA1"), 0);
  DefineTextCtrl(4, 7, Slot("NA2"), 0);
  DefineTextCtrl(5, 18, Slot("KOP"), 0);
  DefineTextCtrl(5, 25, Slot("MIA"), 0);
  DefineTextCtrl(6, 7, Slot("ULI"), 0);
  DefineTextCtrl(7, 18, Slot("ODB"), 0);
  DefineTextCtrl(7, 53, Slot("KAS"), k.cashMethod ? 0 : DEF_LAST);
  if (k.cashMethod) {
    DefineTextCtrl(8, 14, Slot("KSI"), 0)->drawRoutine = DrawPosting;
    DefineTextCtrl(8, 39, Slot("LKS"), 0);
    DefineTextCtrl(8, 50, Slot("DKS"), 0);
    DefineTextCtrl(8, 67, Slot("KKS"), DEF_LAST);
  }
}

// ---- columns, filters, search, tabulogram

void DefineColumns(KontekstKasy& k) {
  ResetScrollDefinition(k.columns, sizeof k.columns);
  DefineScrollColumn(Slot("DAT"), 0, "data")->tag = &Z5KASA.tag[CASH_TAG_DATE];
  DefineScrollColumn(Slot("TYP"), SCROLL_FIXED_WIDTH, "typ")->valueRoutine = KindColumn;
  // Index 1 is the TYP column just defined, whose field holds a one-character code while the
  // column shows an 18-character text. A column inserted before it would shift this index.
  k.columns[1].width = KIND_COLUMN_WIDTH;
  DefineScrollColumn(Slot("PRE"), 0, "kod");
  DefineScrollColumn(Slot("NUM"), 0, "numer")->tag = &Z5KASA.tag[CASH_TAG_NUMBER];
  DefineScrollColumn(Slot("KWO"), 0, "kwota");
  DefineScrollColumn(Slot("KOD"), DEF_LAST, "kod kontrahenta")->tag = &Z5KASA.tag[CASH_TAG_CONTRACTOR];
}

// The choice arrives as the digit character of the list item, while TYZ holds a source code, so
// the code is turned into its item first. Choosing '3' thus accepts every TYZ that is neither of
// the sales sources.
int SourceFilterTest(DbField* field, int32_t code, DbTable*) {
  return pozycja_zrodla_kasy(f4int(field)) == code - '0' ? X4_ACCEPT : X4_REJECT;
}
// TYK holds the item number itself: '2' - '0' is 2 and matches TYK 2.
int AccountFilterTest(DbField* field, int32_t code, DbTable*) {
  return f4int(field) == code - '0' ? X4_ACCEPT : X4_REJECT;
}

void DefineFilters(KontekstKasy& k) {
  static const char* const* kinds =
      CodeList({"1. WPŁATA GOTÓWKI ", "2. WYPŁATA GOTÓWKI", "3. WYCIĄG         ", "4. SUMA ZALICZEK  "});
  // The ten filters below fill k.filterItems completely, so another one needs a larger array in
  // KontekstKasy.
  ResetFiltersDefinition(&k.filters, k.filterItems, sizeof k.filterItems);
  DefineFilter(FilterFld(Field("PRE")), "kod kasy...........", " kasa:", FILTER_TEXT, FILTER_UPPER, 0, nullptr, 0,
               nullptr);
  DefineFilter(FilterFld(Field("DAT")), "od dnia............", " od:", FILTER_DATE, 0);
  // The same field as the filter above, taken as the upper bound, so the two together give a range
  // of dates.
  DefineFilter(FilterFld(Field("DAT")), "do dnia............", " do:", FILTER_DATE, FILTER_UPPER_BOUND);
  DefineFilter(FilterFld(Field("TYP")), Sys("typ zapisu........."), " typ:", FILTER_CHOICE, 0, kinds);
  FilterItem* account =
      DefineFilter(FilterFld(Field("TYK")), "typ konta..........", " konto:", FILTER_CHOICE, 0, KONTA_KASY);
  if (account) account->own_test.code = AccountFilterTest;
  DefineFilter(FilterFld(Field("NUM")), "numer KP,KW,.......", " nr:", FILTER_NUMBER, 0, "99999", nullptr);
  DefineFilter(FilterFld(Field("KOD")), "kod kontrahenta....", " kontr:", FILTER_TEXT, FILTER_UPPER, 0,
               lista_kontrahentow_kasy, 0, nullptr);
  FilterItem* source = DefineFilter(FilterFld(Field("TYZ")), Sys("źródło dokumentu..."), Sys(" źródło:"),
                                    FILTER_CHOICE, 0, ZRODLA_KASY);
  if (source) source->own_test.code = SourceFilterTest;
  DefineFilter(FilterFld(Field("DOK")), "nr dokumentu.......", " dok:", FILTER_TEXT, FILTER_UPPER, 0, nullptr, 0,
               nullptr);
  // A second filter on TYP: answered yes, it keeps the entries whose kind differs from '4', the
  // sums of advances.
  DefineFilter(FilterFld(Field("TYP")), "bez sum zaliczek...", " bez sum zaliczek", FILTER_YES_NO, 0,
               static_cast<uint32_t>(FILTER_IF_DIFFERENT | '4'));
}

// The blanked lengths are one less than the buffers in KontekstKasy, for example 8 of searchDate's
// 9 bytes, which leaves room for the terminator. The date and the number are given an index tag,
// the other fields none.
void DefineSearch(KontekstKasy& k) {
  InitSzukajPola(k.searchFields, sizeof k.searchFields);
  BlankSearchBuffer(k.searchDate, 8);
  BlankSearchBuffer(k.searchDocument, 30);
  BlankSearchBuffer(k.searchContractor, 20);
  BlankSearchBuffer(k.searchName, 30);
  BlankSearchBuffer(k.searchTitle, 30);
  k.searchNumber = 1;
  DefineSzukajPole("data", Slot("DAT"), &Z5KASA.tag[CASH_TAG_DATE], k.searchDate, W_DATE);
  DefineSzukajPole("nr dokumentu", Slot("DOK"), nullptr, k.searchDocument, W_TEXT);
  DefineSzukajPole("numer KP,KW,", Slot("NUM"), &Z5KASA.tag[CASH_TAG_NUMBER], &k.searchNumber,
                   W_INT | WidthFlag(5));
  DefineSzukajPole("kod kontrahenta", Slot("KOD"), nullptr, k.searchContractor, W_TEXT);
  DefineSzukajPole("nazwa", Slot("NA1"), nullptr, k.searchName, W_TEXT);
  DefineSzukajPole(Sys("tytuł"), Slot("TYT"), nullptr, k.searchTitle, W_TEXT);
}

// The computed columns carry an alias of their own, such as TYPK for TYP, because their text is
// not the content of the field.
void TabuKind(TabuValue* v) { tekst_kolumny_tabulogramu(v, Z5KASA.table, "TYPK", typ_zapisu_kasy_tekst(), KIND_COLUMN_WIDTH); }
void TabuSource(TabuValue* v) { tekst_kolumny_tabulogramu(v, Z5KASA.table, "ZROD", SourceText(f4int(Field("TYZ"))), 23); }
// Joins KOP and MIA in one column, which is why DefineTabulogram has no separate column for KOP.
void TabuTown(TabuValue* v) { tekst_kolumny_tabulogramu(v, Z5KASA.table, "MIAS", TrimFldsToQStr_(Field("KOP"), Field("MIA")), 32); }

void DefineTabulogram(KontekstKasy& k) {
  ResetTabuDefinition(k.tabulogram, sizeof k.tabulogram);
  int column = 0;
  // Numbers the columns in the order of the calls, so moving a call moves the column.
  // DefineTabuColumn may return NULL, hence the checks here and at the amount.
  auto add = [&](const char* heading, const char* field, TabuValueRoutine routine, int flags = 0) {
    TabuColumn* c = DefineTabuColumn(Sys(heading), "", Slot(field), flags, ++column);
    if (c && routine) c->valueRoutine = routine;
    return c;
  };
  add("data", "DAT", nullptr);
  add("typ", "TYP", TabuKind);
  add("numer", "NUM", nullptr);
  TabuColumn* amount = add("kwota", "KWO", nullptr);
  if (amount) amount->width = 12;
  add("źródło dokumentu", "TYZ", TabuSource);
  add("nr dokumentu", "DOK", nullptr);
  add("tytuł", "TYT", nullptr);
  add("kod", "KOD", nullptr);
  add("nazwa", "NA1", nullptr);
  add("nazwa cd", "NA2", nullptr);
  add("miasto", "MIA", TabuTown);
  add("ulica", "ULI", nullptr, DEF_LAST);
}

// ---- actions

bool Empty() { return EmptyBrowseWarning(CurrentBrowse) != 0; }

// The kind is the character given to the menu item in BuildMenus: '1', '2' or '3'.
int32_t Append(int32_t kind) { return formularz_kasy(0, static_cast<char>(kind)); }

// Does nothing for the whole book, where no request sum is shown.
void RecountRequest() {
  PlatnoscKasowa* r = K().request;
  if (r) K().requestSum = SumaKasyDokumentu(r->typ_zrodla, r->rok, r->rekord);
}

// Refuses an entry of another cash desk but merely warns about a posted one, unlike Delete, which
// refuses it.
int32_t Modify(int32_t) {
  if (Empty()) return 0;
  std::string stored(f4ptr(Field("PRE")), 4);
  std::string desk(salesOptions.cashDeskCode, strnlen(salesOptions.cashDeskCode, 4));
  // PRE is compared over its first 4 characters, so a shorter desk code is padded: "K1" becomes
  // "K1  ". The comparison ignores case.
  desk.resize(4, ' ');
  if (!EqualText(stored.c_str(), desk.c_str(), QS_UPPER)) {
    MessageWindow(MB_WARNING, Sys("Niezgodność kodu kasy."), Sys("Nie można modyfikować!"));
    return 0;
  }
  if (f4int(Field("KSI")) > 0)
    MessageWindow(MB_WARNING, Sys("Ta pozycja została zaksięgowana."), Sys("Modyfikacje nie są wskazane."),
                  Sys("Po modyfikacji nie zapomnij zaksięgować ponownie."));
  RecountRequest();
  return formularz_kasy(1, Kind());
}

int32_t Delete(int32_t) {
  if (Empty()) return 0;
  int posted = f4int(Field("KSI"));
  // The value of KSI also picks the book named in the message: 1 is the ledger, a higher one the
  // register of revenues.
  if (posted >= 1) {
    const char* book = posted == 1 ? Sys("księgi.") : Sys("ewidencji przychodów.");
    MessageWindow(0, Sys("Nie można usunąć zaksięgowanego zapisu."),
                  PrintfQStr(Sys("Trzeba najpierw usunąć pozycję z %s"), book));
    return 0;
  }
  if (Pytanie(MSG_ASK_DELETE) == KEY_ESC) return 0;
  // Remembered before the deletion, so that the browse can be shown again around the same place.
  long record = d4recno(Z5KASA.table);
  int result = DeleteCashEntry(K().request ? 0 : TRANSFER_OPEN_ALL);
  // A lock held by another workstation has its own message; other failures are recognised by a
  // negative result. The sum and the browse are refreshed below in either case.
  if (result == r4locked)
    MessageWindow(MB_WARNING, Sys("Zapis kasy nie został usunięty."), Sys("Inne stanowisko używa danych dokumentu."));
  else if (result < 0)
    Uwaga(Sys("Zapis kasy nie został usunięty."));
  RecountRequest();
  Redisplay(record);
  return 0;
}

int32_t Filters(int32_t) {
  OpenFiltersWindow(&K().filters);
  // Passes 0 instead of the current record, because that entry may not pass the changed filters.
  Redisplay(0);
  return 0;
}

int32_t Search(int32_t) { return OknoSzukaj(&K().search, K().searchFields); }

int32_t DeskCode(int32_t) {
  // The operator edits a copy, so leaving with a key other than Enter or F2 keeps the old code. A
  // new code also decides which entries Modify lets through.
  char code[5];
  std::memcpy(code, salesOptions.cashDeskCode, 4);
  code[4] = '\0';
  int key;
  {
    OpenedWindow window([] { return DefineDialogWindow(11, 15, 3, 40, nullptr); });
    if (window.handle < 0) return 0;
    w4(0, 1, "Kod kasy:");
    g4(0, 11, code);
    g4width(4, 4);
    key = g4read();
  }
  if (key == KEY_ENTER || key == KEY_F2) {
    std::memcpy(salesOptions.cashDeskCode, code, 4);
    salesOptions.cashDeskCode[4] = '\0';
    SaveEwidencjeOptions();
  }
  Redisplay(d4recno(Z5KASA.table));
  return 0;
}

int32_t PrintDocument(int32_t) {
  if (Empty()) return 0;
  // Kept because printing may move the table to another record.
  long record = d4recno(Z5KASA.table);
  if (Kind() == '3')
    drukuj_wyciag_kasy();
  else
    DrukujKPKW(0);
  Redisplay(record);
  return 0;
}

int32_t Quit(int32_t) { return browse_zakoncz(); }

int Keys(int key) {
  hot_keys(key, KEY_ESC, -1, KEY_ESC, -1, KEY_ESC, -1, Field("INF"));
  return 0;
}

// Dereferences the request unchecked, so RunBrowse installs it just when there is one.
int RowFilter(intptr_t) {
  PlatnoscKasowa* r = K().request;
  return czy_zapis_kasy_dokumentu(r->typ_zrodla, r->rok, r->rekord) ? X4_ACCEPT : X4_REJECT;
}

// MenuDefineItem adds to the menu window defined last, so the main menu must be complete before
// the print submenu is defined.
void BuildMenus(KontekstKasy& k, int viewOnly) {
  k.menu = DefineMainMenuWindow();
  // A view-only browse offers nothing but the way out, and k.printMenu stays -1.
  if (viewOnly) {
    MenuDefineItem(Sys(" Zakończ "), MENU_QUIT, 'z', 0, Quit, nullptr);
    return;
  }
  // The items for filters, search, sum and tabulogram depend on definitions that RunBrowse makes
  // for the whole book alone.
  bool whole = !k.request;
  MenuDefineItem(Sys(" Wpłata "), 4101, 'w', '1', Append, nullptr);
  int payment = MenuDefineItem(Sys(" Wypłata "), 4101, 'y', '2', Append, nullptr);
  int statement = MenuDefineItem(Sys(" Wyciąg "), 4101, 'g', '3', Append, nullptr);
  // The cursor starts on the item that fits the request.
  if (k.request && (k.request->rodzaj == '2' || k.request->rodzaj == '3'))
    n4start_item(k.request->rodzaj == '2' ? payment : statement);
  MenuDefineItem(" Modyfikuj ", 4102, 'm', 0, Modify, nullptr);
  MenuDefineItem(Sys(" Usuń "), 4103, 'u', 0, Delete, nullptr);
  // Takes the address of the handle, since the submenu window is created further down.
  MenuDefineItem(" Drukuj ", 4104, 'r', -1, nullptr, &k.printMenu);
  if (whole) {
    MenuDefineItem(" Filtry ", 4120, 'f', 0, Filters, nullptr);
    MenuDefineItem(" Szukaj ", 4121, 's', 0, Search, nullptr);
  }
  MenuDefineItem(" Kod kasy ", 4114, 'k', 0, DeskCode, nullptr);
  k.printMenu = DefineMenuWindow();
  MenuDefineItem(" Dokument ", 4105, 'd', 0, PrintDocument, nullptr);
  if (whole) {
    MenuDefineItem(" Suma ", 4106, 's', 0, suma_kasy, nullptr);
    MenuDefineItem(" Tabulogram ", 4107, 't', 0, tabulogram_kasy, nullptr);
  }
  // The submenu was defined last, so the main menu is selected again for the browse.
  w4select(k.menu);
}

int RunBrowse(KontekstKasy& k, int viewOnly) {
  // Marks both menus as not open. The closing loop at the end tests for handles from 0 up, and the
  // view-only menu never sets k.printMenu.
  for (int* m : {&k.menu, &k.printMenu}) *m = -1;
  // Must be settled before DefineDetail and the row count, which both depend on it. With the
  // option at 'T', working year 2024 still gives 8 detail rows and 2025 gives 9.
  k.cashMethod = WorkingYear() >= FIRST_CASH_METHOD_YEAR && salesOptions.cashPit == 'T';
  if (k.request) {
    PlatnoscKasowa* r = k.request;
    std::memcpy(k.note, r->opis_platnosci, sizeof k.note);
    k.requestSum = SumaKasyDokumentu(r->typ_zrodla, r->rok, r->rekord);
  }
  BuildMenus(k, viewOnly);
  DefineColumns(k);
  DefineDetail(k);
  if (!k.request) {
    DefineFilters(k);
    DefineSearch(k);
    DefineTabulogram(k);
  }
  int rows = k.cashMethod ? DETAIL_ROWS_CASH_METHOD : DETAIL_ROWS;
  BrowseContext* browse = nullptr;
  d4tag_select(Z5KASA.table, Z5KASA.tag[CASH_TAG_DATE]);
  if (allocate_browse(&browse, Z5KASA.table, Z5KASA.tag[CASH_TAG_DATE], k.columns, k.menu) == 0) {
    browse->title = "KASA";
    browse->print_title = "KASA";
    browse->record_texts = k.detail;
    browse->record_lines_source = []() -> int16_t { return RES_DETAIL; };
    browse->record_lines_count = DETAIL_ROWS;
    browse->after_show_record = AfterShowRecord;
    browse->stamp_field = Field("INF");
    browse->key_hook = Keys;
    if (k.request) {
      browse->filter_fn = RowFilter;
    } else {
      browse->print_columns = k.tabulogram;
      browse->filter_fn = FilterFunction;
      // The generic filter routine gets its filter set through this number, so k.filters must
      // outlive the browse; it is freed after free_browse.
      browse->filter_data = reinterpret_cast<intptr_t>(&k.filters);
    }
    zrob_browse(rows, 0, 0);
    free_browse(&browse);
  }
  // Matches the condition under which DefineFilters ran.
  if (!k.request) FreeFilters(&k.filters);
  for (int m : {k.printMenu, k.menu})
    if (m >= 0) w4close(m);
  return 0;
}

}  // namespace

// Clearing the names first and copying one byte less keeps them terminated. The text is
// blank-padded and cut to width: "suma zaliczek" in 18 columns is 13 characters and 5 blanks. The
// width must not exceed the size of v->text, which is not checked here.
void tekst_kolumny_tabulogramu(TabuValue* v, DbTable* table, const char* alias, const std::string& text, int width) {
  std::memset(v->fieldName, 0, sizeof v->fieldName);
  std::strncpy(v->fieldName, alias, sizeof v->fieldName - 1);
  std::memset(v->sourceName, 0, sizeof v->sourceName);
  std::strncpy(v->sourceName, d4alias(table), sizeof v->sourceName - 1);
  v->type = 'C';
  v->width = width;
  std::memset(v->text, ' ', sizeof v->text);
  std::memcpy(v->text, text.data(), std::min(text.size(), static_cast<size_t>(width)));
}

// Any kind other than '1', '3' and '4' reads as a withdrawal.
const char* typ_zapisu_kasy_tekst() {
  switch (Kind()) {
    case '1': return Sys("wpłata gotówki");
    case '4': return "suma zaliczek";
    case '3': {
      int account = f4int(Field("TYK"));
      // Keeps the index inside the list, so a statement without a valid account shows an empty
      // text. TYK 2 gives "2. POMOCNICZE 1" less its first 3 characters, that is "konto POMOCNICZE
      // 1".
      if (account < 1 || account > 6) return "";
      return PrintfQStr("konto %s", KONTA_KASY[account] + 3);
    }
    default: return Sys("wypłata gotówki");
  }
}

// Returns -1 when the cash table cannot be opened; a failure to open the contractors or to get
// memory gives 0 and shows no browse. With openTable 0 the caller must have Z5KASA open, and it
// stays open afterwards.
int PrzegladajKase(PlatnoscKasowa* platnosc, int openTable, int viewOnly) {
  if (openTable && OpenZ5KASA(0) != 0) return -1;
  // Payments dead workstations left marked in the book are finished first.
  if (!viewOnly) FinishInterruptedCashPayments();
  int result = 0;
  if (OpenZ5KHNT(0) == 0) {
    auto* k = static_cast<KontekstKasy*>(take_mem(sizeof(KontekstKasy)));
    if (k) {
      // A cash browse can be started while another is active, so the outer context is kept and put
      // back before this one is freed. Otherwise the outer browse's callbacks would read freed
      // memory.
      KontekstKasy* outer = kontekstKasy;
      kontekstKasy = k;
      k->request = platnosc;
      result = RunBrowse(*k, viewOnly);
      kontekstKasy = outer;
      free_mem(&k);
    }
    d4close(Z5KHNT.table);
  }
  if (openTable) d4close(Z5KASA.table);
  return result;
}
