/*
 * Carries out menu actions on the current header of the sales register: printing it or its
 * duplicate, and changing its kind or VAT date. A change works out the new value, asks the
 * operator where a question is due, locks the header, assigns the fields in the record buffer and
 * has zapisz_naglowek_z_pozycjami carry them into the lines. That function reads the kind from the
 * buffer, so the fields must be assigned before it is called, and its callers here hold the
 * header's lock around it. The browse is redisplayed on the same record afterwards.
 * szukaj_odbiorcy stands apart and only positions Z5SPRO.
 */
#include "sales/register_actions.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/document_kinds.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/dates.h"
#include "env/messages.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "env/text_buffers.h"
#include "printouts/invoice_print.h"
#include "sales/date_checks.h"
#include "sales/document_header.h"
#include "sales/header_change.h"
#include "sales/sales_context.h"
#include "tables/sales_tables.h"
#include "ui/browse.h"
#include "ui/get4.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/std_windows.h"
#include "ui/validators.h"
#include "ui/window4.h"

namespace {

constexpr int DATE_ROW = 13, DATE_COL = 24, DATE_ROWS = 4, DATE_COLS = 32;
constexpr int WINDOW_ATTRIBUTE = 142, DATE_ATTRIBUTE = 143;
// Tag STR(SPR,1,0)+STR(REK,7,0) of Z5SPRO.
constexpr int RECIPIENT_BY_DOCUMENT = 0;
constexpr int DUPLICATE_OF_SHEET_REFUSED = 5;
constexpr int MSG_CHANGE_INVOICE_KIND = 120;
constexpr int KIND_FV = 1, KIND_MP = 7, KIND_FP = 9, KIND_ADVANCE_TO_RECEIPT = 10, KIND_ADVANCE = 11;
constexpr int32_t MP_VAT_DATE_DAYS = 179;
// The codes of control keys are the places of their letters in the alphabet: F is the 6th, J the
// 10th.
constexpr int KEY_CTRL_F = 6, KEY_CTRL_J = 10;
constexpr int VAT_DATE_ROWS = 2, VAT_DATE_COLS = 30;

DbField* Header(const char* name) { return d4field(Z5SPRZ.table, name); }
// True when the field holds nothing but spaces, which for a date means that none was stored.
bool Blank(DbField* field) {
  for (int i = 0; i < static_cast<int>(f4len(field)); i++)
    if (f4ptr(field)[i] != ' ') return false;
  return true;
}

// The duplicate's date, from DDU or the working date; false when left with Esc.
void AskDuplicateDate(char date[9]) {
  // A date already in DDU is offered again; otherwise the working date, or the issue date DAW
  // without a sales context. It is in place before the window is defined, so the caller has a date
  // even when the window cannot open.
  if (Blank(Header("DDU")))
    std::memcpy(date, salesContext ? salesContext->workingDate : f4ptr(Header("DAW")), 8);
  else
    std::memcpy(date, f4ptr(Header("DDU")), 8);
  // The copies above bring eight characters without a terminator, hence the ninth byte.
  date[8] = '\0';
  int previous = w4select(-1);
  int window = DefineWprowadzWindow(DATE_ROW, DATE_COL, DATE_ROWS, DATE_COLS, nullptr, nullptr, nullptr);
  if (window < 0) return;
  w4attribute(WINDOW_ATTRIBUTE);
  w4activate(window);
  w4(1, 1, "Data duplikatu:");
  g4attribute(DATE_ATTRIBUTE);
  g4date(1, 17, date);
  g4picture("DD-MM/YY");
  g4valid(test_daty_niepustej);
  g4read();
  w4deactivate(window);
  w4close(window);
  w4select(previous);
}

// The short kind names of the questions, " FV" for kind 1.
const char* ShortKind(int kind) {
  static const char* const* list =
      CodeList({"1. FV", "2. RU", "3. FK", "4. RK", "5. BR", "6. PF", "7. MP", "8. FM", "9. FP", "a. ZP", "b. FZ"});
  return KodAsPopupMenuString(kind, list);
}

bool AskKindChange(int from, int to) {
  // The first name is copied into a string before ShortKind is called again, so the question does
  // not depend on both results living in separate buffers.
  std::string from_text = ShortKind(from);
  int answer = Pytanie(PrintfQStr(EnvMessageText(MSG_CHANGE_INVOICE_KIND), from_text.c_str(), ShortKind(to)));
  return answer == 'T' || answer == 't';
}

void Redisplay() { browse_call(0, d4recno(Z5SPRZ.table)); }

// Sets the kind (and the VAT date when given) of the current header under
// its record lock and carries it into the lines.
void StoreKind(int kind, const char* vatDate) {
  // Without the lock nothing is assigned, and the header keeps its kind and date. A null `vatDate`
  // leaves DAV as it is.
  if (go_and_lock(Z5SPRZ.table, d4recno(Z5SPRZ.table)) != 0) return;
  f4assign_int(Header("TYV"), kind);
  if (vatDate) f4assign(Header("DAV"), vatDate);
  zapisz_naglowek_z_pozycjami();
  d4unlock(Z5SPRZ.table);
}

}  // namespace

int szukaj_odbiorcy(int rejestr, long record) {
  DbTable* table = Z5SPRO.table;
  if (!table) return -1;
  d4tag_select(table, Z5SPRO.tag[RECIPIENT_BY_DOCUMENT]);
  char key[16];
  // The key must match the tag's STR widths character for character: register 2 and record 345
  // give "2", four spaces and "345". The register therefore has to be a single digit.
  std::snprintf(key, sizeof key, "%1d%7ld", rejestr, record);
  return d4seek(table, key);
}

int drukuj_dokument_z_rejestru(int duplicate) {
  if (EmptyBrowseWarning(CurrentBrowse) != 0) return 0;
  int kind = f4int(Header("TYV"));
  if (duplicate && kind == DUPLICATE_OF_SHEET_REFUSED) {
    Uwaga(Sys("Dla tego dokumentu nie drukujemy duplikatu."));
    return 0;
  }
  // A date in DDU means a duplicate was printed before, so even a plain printout asks. Yes turns
  // it into a duplicate; any other answer stops a requested duplicate but lets a plain printout go
  // on as the document itself.
  if (!Blank(Header("DDU"))) {
    std::string printed = std::string(Sys("Wydrukowano duplikat w dniu ")) + FldFullDateQStr(Header("DDU"));
    int key = MessageWindow(MB_QUESTION | MB_YES_ESC, printed.c_str(), Sys("Czy drukować duplikat ?"));
    if (key == 'T' || key == 't')
      duplicate = 1;
    else if (duplicate)
      return 0;
  }
  char date[9] = {};
  if (duplicate) AskDuplicateDate(date);
  int rejestr = salesContext ? salesContext->rejestr : 1;
  int result = drukuj_dokument_sprzedazy(kind, Z5SPRZ.table, duplicate, date, rejestr);
  // DDU is stored only for a duplicate whose printout returned 1, and only when the header can be
  // locked. The caller gets the printout's result in either case.
  if (duplicate && result == 1 && go_and_lock(Z5SPRZ.table, d4recno(Z5SPRZ.table)) == 0) {
    f4assign(Header("DDU"), date);
    write_and_unlock(Z5SPRZ.table);
  }
  return result;
}

int zapisz_naglowek_z_pozycjami(bool zRozliczeniem) {
  // The totals are checked on every call; the settlement entry joins in only on request.
  int written = WriteHeaderWithLines(f4int(Header("TYV")), CHANGE_CHECK_TOTALS | (zRozliczeniem ? CHANGE_SETTLEMENT : 0));
  // Differing totals return -1 without the box below, which is kept for a refused lock or a failed
  // write and words its advice by which of the two it was.
  if (written == 0 || written == CHANGE_TOTALS_DIFFER) return written == 0 ? 0 : -1;
  MessageWindow(MB_WARNING, Sys("Zmiana dokumentu nie została zapisana."),
                Sys(written == r4locked ? "Wprowadź ją ponownie, gdy inne stanowisko zwolni dane."
                                        : "Wprowadź ją ponownie, gdy przyczyna błędu zostanie usunięta."));
  return -1;
}

int zamien_fakture_maly_podatnik(int) {
  if (EmptyBrowseWarning(CurrentBrowse) != 0) return 0;
  int kind = f4int(Header("TYV"));
  char vatDate[9] = {};
  int to;
  if (kind == KIND_FV) {
    to = KIND_MP;
    // Counted from the sale date DAS through the day number, so months of any length come out
    // right: a sale on 1 March gives 27 August.
    date4assign(vatDate, date4long(f4ptr(Header("DAS"))) + MP_VAT_DATE_DAYS);
  } else if (kind == KIND_MP) {
    to = KIND_FV;
    std::memcpy(vatDate, f4ptr(Header("DAW")), 8);
  } else {
    return 0;
  }
  // Only local variables are set up to this point, so a refusal leaves the header untouched.
  if (!AskKindChange(kind, to)) return 0;
  StoreKind(to, vatDate);
  Redisplay();
  return 0;
}

int zamien_rodzaj_faktury(int key) {
  if (EmptyBrowseWarning(CurrentBrowse) != 0) return 0;
  int kind = f4int(Header("TYV"));
  int other = key == KEY_CTRL_F ? KIND_FV : key == KEY_CTRL_J ? KIND_MP : 0;
  // Works as a toggle between FP and the key's own kind. With Ctrl+F `other` is 1, so kind 1 goes
  // to 9 and 9 to 1, while 7 gives 0 and nothing happens. An FP with an unknown key also gives 0,
  // because `other` is then 0.
  int to = kind == other ? KIND_FP : kind == KIND_FP && other ? other : 0;
  if (to == 0 || !AskKindChange(kind, to)) return 0;
  // No VAT date is passed: unlike the change between FV and MP, this one keeps DAV.
  StoreKind(to, nullptr);
  Redisplay();
  return 0;
}

int zamien_rodzaj_zaliczkowej(int) {
  if (EmptyBrowseWarning(CurrentBrowse) != 0) return 0;
  int kind = f4int(Header("TYV"));
  if (kind != KIND_ADVANCE && kind != KIND_ADVANCE_TO_RECEIPT) return 0;
  if (go_and_lock(Z5SPRZ.table, d4recno(Z5SPRZ.table)) != 0) return 0;
  // Fixed before TYV is overwritten, since the box further down still needs to know the direction
  // of the change.
  bool toReceipt = kind == KIND_ADVANCE;
  f4assign_int(Header("TYV"), toReceipt ? KIND_ADVANCE_TO_RECEIPT : KIND_ADVANCE);
  zapisz_naglowek_z_pozycjami();
  d4unlock(Z5SPRZ.table);
  // Told with the header let go.
  MessageWindow(MB_INFO | MB_ANY_KEY, "Faktura", toReceipt ? "ZALICZKOWA" : "ZALICZKOWA do paragonu",
                Sys("została zmieniona w"), toReceipt ? Sys("ZALICZKOWĄ do paragonu.") : Sys("ZALICZKOWĄ."), " ");
  Redisplay();
  return 0;
}

int zmien_date_vat() {
  if (EmptyBrowseWarning(CurrentBrowse) != 0) return 0;
  char date[9];
  // The get edits this copy, so the header's buffer stays unchanged until the date is accepted and
  // the lock is held.
  std::memcpy(date, f4ptr(Header("DAV")), 8);
  date[8] = '\0';
  int previous = w4select(-1);
  int window = DefineWprowadzWindow(-1, -1, VAT_DATE_ROWS, VAT_DATE_COLS, "Aktualizacja daty VAT", nullptr, nullptr);
  if (window < 0) return 0;
  w4attribute(DATE_ATTRIBUTE);
  w4activate(window);
  w4(0, 0, "Poprzednia :");
  // Drawn before the get runs, so it keeps showing the old date while the copy is being edited.
  w4(0, 13, DateQStr(date));
  w4(1, 0, "Nowa       :");
  g4date(1, 13, date);
  g4picture("DD-MM/YY");
  g4valid(waliduj_date_vat);
  int key = g4read();
  w4deactivate(window);
  w4close(window);
  w4select(previous);
  // Only Enter and F2 accept the date. The key is tested first, so an abandoned window never asks
  // for the lock.
  if ((key != KEY_ENTER && key != KEY_F2) || go_and_lock(Z5SPRZ.table, d4recno(Z5SPRZ.table)) != 0) return 0;
  f4assign(Header("DAV"), date);
  // The header is written here only after its change was carried into the lines; the lock is
  // released on both outcomes.
  if (zapisz_naglowek_z_pozycjami() == 0) d4write(Z5SPRZ.table, d4recno(Z5SPRZ.table));
  d4unlock(Z5SPRZ.table);
  Redisplay();
  return 0;
}
