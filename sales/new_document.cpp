// A new sales document's beginning: its kind and delivery menus, the header
// appended with its defaults and its entry's mark before the form opens,
// and " Opis " over a stored header.
#include "sales/new_document.h"

#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "app/option_sets.h"
#include "db/db_lock.h"
#include "env/error_codes.h"
#include "env/temp_strings.h"
#include "sales/buyer.h"
#include "sales/document_preview.h"
#include "sales/document_totals.h"
#include "sales/header_form.h"
#include "sales/header_steps.h"
#include "sales/interrupted_entry.h"
#include "sales/numbering.h"
#include "sales/sale_without_invoice.h"
#include "sales/vat_summary_entry.h"
#include "ui/browse.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/window4.h"

using namespace header_steps;

namespace {

// ---- the menus of a new document

const char* const* Items(const std::vector<const char*>& texts) {
  // The menus hold bare pointers into these lists. A std::list does not move its elements when it
  // grows, so menus built earlier stay valid. Nothing is released, and therefore callers keep the
  // result in a static and build each menu once.
  static std::list<std::vector<std::string>> kept;
  static std::list<std::vector<const char*>> lists;
  std::vector<std::string>& k = kept.emplace_back();
  for (const char* t : texts) k.push_back(Sys(t));
  // The pointers are taken only after the last string is in place, since a growing vector moves
  // its strings and would leave earlier pointers dangling.
  std::vector<const char*>& l = lists.emplace_back();
  for (const std::string& s : k) l.push_back(s.c_str());
  l.push_back(nullptr);
  return l.data();
}

// The kind menus open 2 rows below and 22 columns right of the list's origin.
void MenuPlace(int* row, int* col) {
  *row = 2;
  *col = 22;
  // With the list window starting at row 3, column 1, the menu opens at row 5, column 23. The list
  // window is selected only while its origin is read.
  if (CurrentBrowse && CurrentBrowse->list_window >= 0) {
    int previous = w4select(CurrentBrowse->list_window);
    *row += w4start_row();
    *col += w4start_col();
    w4select(previous);
  }
}

// The kind chosen in the kind menu of the register and year; -1 on Esc.
int ChooseKind() {
  bool from2024 = From2024();
  bool main = Register() == 1;
  const char* const* list;
  // Indexed by the position in the menu, whose entry 0 repeats the starting item and so only fills
  // the place here. Position 4 of the main menu, the correction, gives k2024Main[4], which is kind
  // 3.
  static const int k2024Main[] = {0, 1, 7, 8, 3, 5, 2, 4};
  static const int k2024Aux[] = {0, 11, 10, 9, 3, 6};
  if (from2024 && main) {
    static const char* const* l = Items({"1. FAKTURA                FV", "1. FAKTURA                FV",
                                         "2. FAKTURA mały podatnik  MP", "3. FAKTURA marża          FM",
                                         "4. KOREKTA faktury        FK", "5. SPRZEDAŻ bezrachunkowa BR",
                                         "6. RACHUNEK               RA", "7. KOREKTA rachunku       RK"});
    list = l;
  } else if (from2024) {
    static const char* const* l = Items({"1. FAKTURA zaliczkowa     FZ", "1. FAKTURA zaliczkowa     FZ",
                                         "2. ZALICZKOWA do paragonu ZP", "3. FAKTURA do paragonu    FP",
                                         "4. KOREKTA                FK", "5. FAKTURA PRO FORMA      PF"});
    list = l;
  } else {
    // The menu's first entry is the item it starts on.
    static const char* const* lists[2] = {};
    // One list for each register, built at its first use and kept.
    const char* const*& l = lists[main ? 0 : 1];
    if (!l) {
      std::vector<const char*> items = AddKindItemsBefore2024(main ? 1 : 2);
      items.insert(items.begin(), items.front());
      l = Items(items);
    }
    list = l;
  }
  int row, col;
  MenuPlace(&row, &col);
  int chosen = get_menu_function(" WYBIERZ ", list, 1, row, col);
  if (chosen < 1) return -1;
  if (from2024) return main ? k2024Main[chosen] : k2024Aux[chosen];
  // Before 2024 the position in the menu is itself the kind.
  return chosen;
}

// The positions 1 to 9 are the delivery codes themselves, so the answer is stored without a table.
// A reordered item would change the meaning of the stored code.
const char* const* DeliveryMenu() {
  static const char* const* l =
      Items({"9. WDT trójstr. drugi podatnik", "1. KRAJOWA", "2. WDT", "3. EKSPORT", "4. OSS", "5. UE-usługi",
             "6. POZA KRAJEM", "7. WDT trójstronna", "8. ZWROT podróżnym", "9. WDT trójstr. drugi podatnik"});
  return l;
}

// The kind of the corrected document; -1 on Esc (in every year: a
// correction without it would be stored with no corrected kind).
int ChooseCorrectedKind() {
  bool main = Register() == 1;
  const char* const* list;
  const int* kinds;
  // Position 4 of kMain, kind 9, can be reached only from the main register's menu before 2024;
  // the other menu that uses this table has three items.
  static const int kMain[] = {0, 1, 7, 8, 9}, kAux2024[] = {0, 11, 10, 9};
  if (From2024() && !main) {
    static const char* const* l = Items({"1. FAKTURA zaliczkowa    ", "1. FAKTURA zaliczkowa    ",
                                         "2. ZALICZKOWA do paragonu", "3. FAKTURA do paragonu   "});
    list = l;
    kinds = kAux2024;
  } else if (!From2024() && main) {
    static const char* const* l =
        Items({"1. FAKTURA                 -FV", "1. FAKTURA                 -FV", "2. FAKTURA mały podatnik   -MP",
               "3. FAKTURA marża           -FM", "4. FAKTURA do paragonu     -FP"});
    list = l;
    kinds = kMain;
  } else {
    static const char* const* l = Items({"1. FAKTURA                 -FV", "1. FAKTURA                 -FV",
                                         "2. FAKTURA mały podatnik   -MP", "3. FAKTURA marża           -FM"});
    list = l;
    kinds = kMain;
  }
  int row, col;
  MenuPlace(&row, &col);
  int chosen = get_menu_function(Sys(" WYBIERZ TYP KORYGOWANEGO DOKUMENTU"), list, 1, row, col);
  return chosen < 1 ? -1 : kinds[chosen];
}

// What the menus of a new document decided, asked before the number is
// taken so that no menu waits with the headers table locked.
struct NewDocumentChoices {
  int delivery;        // 0 before 2024
  int correctedKind;   // 0 when not asked
};

// Returns -1 as soon as either menu is left, and the caller then stops before a number is taken or
// the header buffer is blanked.
int AskNewDocumentChoices(int kind, NewDocumentChoices* out) {
  *out = {0, 0};
  if (From2024()) {
    // Kinds 2 and 4 are not asked: their delivery is 1, domestic, and the remembered last delivery
    // stays as it was.
    if (kind == 2 || kind == 4) {
      out->delivery = 1;
    } else {
      int chosen = get_menu_function(" DOSTAWA", DeliveryMenu(), Def().lastDelivery, -1, -1);
      if (chosen < 1) return -1;
      out->delivery = chosen;
      Def().lastDelivery = chosen;
    }
  }
  if (kind == 3) {
    out->correctedKind = ChooseCorrectedKind();
    if (out->correctedKind < 0) return -1;
  }
  return 0;
}

// Fills the blanked header buffer, writing nothing to the disk. The order counts, because later
// steps read fields set by earlier ones: the margin test reads TYM, and the triangular mark reads
// TTR.
void FillDefaults(int kind, const NewDocumentChoices& choices) {
  kontekst_sprzedazy& c = Ctx();
  bool from2024 = From2024();
  if (!from2024) {
    f4assign_char(H("TTR"), 'N');
    f4assign_char(H("ANU"), 'T');
    f4assign(H("WAL"), "PLN");
    f4assign(H("KRA"), "POLSKA");
    f4assign_char(H("RE3"), 'T');
  } else {
    int d = choices.delivery;
    f4assign(H("WAL"), "PLN");
    // Deliveries 7 and 9 are the triangular ones, so TTR becomes 'T' for them; ANU is 'T' for 2,
    // 5, 7 and 9.
    f4assign_char(H("TTR"), d == 7 || d == 9 ? 'T' : 'N');
    f4assign_char(H("ANU"), d == 2 || d == 5 || d == 7 || d == 9 ? 'T' : 'N');
    if (d == 4) {
      f4assign(H("WAL"), "EUR");
      f4assign_char(H("RE3"), 'N');
      f4assign_char(H("ANU"), 'N');
    }
  }
  // A correction keeps in TYM the kind of the document it corrects: the chosen one for kind 3,
  // always 2 for kind 4.
  if (kind == 3) f4assign_long(H("TYM"), choices.correctedKind);
  if (kind == 4) f4assign_long(H("TYM"), 2);
  if (kind == 8) f4assign_long(H("KSM"), salesOptions.list102);
  f4assign_long(H("TYV"), kind);
  if (salesOptions.standardNumbering == 'T') {
    wpisz_numer_do_naglowka(H("PRE"), H("NRV"), H("POS"), &c.next);
  } else {
    FldCopyString(H("OSM"), c.freeNumber);
    f4assign_char(H("RE4"), 'N');
  }
  f4assign_long(H("TYB"), 1);
  // A correction follows the document it corrects: kind 3 with TYM 8 gets TRY 2 and STA 1, just as
  // kind 8 does. TYM must be set before this line.
  bool margin = kind == 8 || ((kind == 3 || kind == 4) && f4int(H("TYM")) == 8);
  f4assign_long(H("TRY"), margin ? 2 : 1);
  if (margin) f4assign_long(H("STA"), 1);
  // STM holds the delivery as one digit character, so delivery 7 becomes '7'. Before 2024 no
  // delivery is asked and the remembered one is used.
  if (kind == 2 || kind == 4 || kind == 5)
    f4assign_char(H("STM"), '1');
  else
    f4assign_char(H("STM"), '0' + (from2024 ? choices.delivery : Def().lastDelivery));
  for (const char* date : {"DAW", "DAS", "DAV"}) f4assign_n(H(date), c.workingDate, 8);
  // Has to follow the loop above, which has just put the working date into DAV.
  if (kind == 7 && salesOptions.cashVat == 'T') EmptyField(H("DAV"));
  f4assign_char(H("ZAP"), 'N');
  f4assign_char(H("STV"), 'T');
  f4assign_char(H("PKA"), Def().cashPitShown && czy_dokument_pit_kasowego(0) ? 'T' : 'N');
  // The flag set by the add or edit command goes into SDR, with 1 standing for no flag: 0 is
  // stored as 1, 3 as 3.
  f4assign_long(H("SDR"), Def().advanceFlag >= 1 ? Def().advanceFlag : 1);
  wpisz_wystawiajacego(H("WYS"));
  FldCopyString(H("PLA"), salesOptions.usualPayment);
  f4assign_double(H("KVA"), 1);
  f4assign_double(H("KKS"), 1);
  FldCopyString(H("RE1"), ExemptionBasis(salesOptions.list103));
  if (salesOptions.list131 != NO_DEFAULT_MARK) SetPosition(H("NKV"), salesOptions.list131, 'T');
  // Runs after the default mark, so this position always agrees with TTR even when the option
  // names the same position.
  SetPosition(H("NKV"), NKV_TRIANGULAR, Mark("TTR") == 'T' ? 'T' : 'N');
  if (salesOptions.list132 != NO_DEFAULT_MARK) SetPosition(H("NKK"), salesOptions.list132, 'T');
  f4assign_long(H("TFA"), salesOptions.stored18 == 'T' ? 1 : salesOptions.stored24 == 'T' ? 2 : 0);
  SetText("OP1", kind == 3 ? "korekta sprzedaży" : "sprzedaż");
}

}  // namespace

void wpisz_wystawiajacego(DbField* wys) {
  const char* byOption = salesOptions.issuedBy;
  if (QuickStr(byOption, -1, 1)[0] != 0)
    FldCopyString(wys, byOption);
  else
    FldCopyString(wys, QuickStr(EnvCurrent()->operatorFullName, -1, 1));
}

// ---- adding

int przygotuj_nowy_dokument() {
  // Called by the browse before the form opens, with the kind already in the context. Questions
  // come first, then the number, then the blanked and filled buffer, then the entry's mark and the
  // append. Leaving a menu or the number window returns -1 with no record appended.
  kontekst_sprzedazy& c = Ctx();
  definicja_rejestru_sprzedazy& d = Def();
  int kind = c.kind;
  if (podsumowanieVat)
    for (int row = 1; row < SUMMARY_ROWS; row++) zeruj_wiersz_podsumowania(row);
  // Blank to its full width and terminated; przed_dopisaniem_naglowka copies it into NUK during
  // the append.
  std::memset(d.nuk, ' ', sizeof d.nuk - 1);
  d.nuk[sizeof d.nuk - 1] = 0;
  d.splitPaymentAnswered = false;
  zeruj_dane_nabywcy();
  wybierz_formularz_naglowka(kind);
  NewDocumentChoices choices;
  if (AskNewDocumentChoices(kind, &choices) != 0) return -1;
  uklad_formularza_nowego(kind, choices.correctedKind);
  if (podaj_numer_dokumentu(salesOptions.standardNumbering == 'T', 0, 0) < 0) return -1;
  DbTable* t = Z5SPRZ.table;
  d4blank(t);
  FillDefaults(kind, choices);
  odswiez_teksty_formularza();
  // The mark goes into INF before the append, so the record is already marked when it first
  // reaches the disk. Were it set afterwards, a cut between the two would leave an unfinished
  // document looking complete.
  if (BeginHeaderEntry(SALES_DOCUMENTS, H("INF")) != 0) return -1;
  int failed = lock_and_append(t, przed_dopisaniem_naglowka, nullptr);
  d4unlock(t);
  // No header was stored, so the entry begun above is closed and does not cover later work.
  if (failed) EndHeaderEntry();
  if (failed == r4locked) TellHeadersHeld();
  return failed ? -1 : 0;
}

// REC is the number the record is about to get: with 120 records stored it is 121. This holds only
// under the append lock, since another workstation's append would otherwise take the same number.
int przed_dopisaniem_naglowka(int) {
  FldCopyString(H("NUK"), Def().nuk);
  f4assign_long(H("REC"), d4reccount(Z5SPRZ.table) + 1);
  return 0;
}

// ---- the entry

int dopisz_lub_modyfikuj_opis(int modify) {
  kontekst_sprzedazy& c = Ctx();
  definicja_rejestru_sprzedazy& d = Def();
  // The flag outlives a single command, so one left by an earlier document would otherwise end up
  // in the SDR of this one.
  d.advanceFlag = 0;
  bool from2024 = From2024();
  if (!modify) {
    int kind = ChooseKind();
    if (kind < 0) return 0;
    // Kind 5 has its own window and does not go through the browse's add.
    if (kind == 5) {
      okno_sprzedazy_bezrachunkowej(0);
      return 0;
    }
    if (from2024 && (kind == 9 || kind == 10)) d.advanceFlag = 3;
    // Before 2024, item 10 is stored as kind 9 and told apart by the flag: item 9 ends with SDR 1,
    // item 10 with SDR 3.
    if (!from2024 && kind == 10) {
      kind = 9;
      d.advanceFlag = 3;
    }
    // przygotuj_nowy_dokument reads the kind from here when the browse calls it.
    c.kind = kind;
    // The append defines its window before the first document is prepared,
    // so the form's height must be chosen first (an empty register never
    // passed a key through the key routine that otherwise chooses it).
    wybierz_formularz_naglowka(kind);
    browse_dopisz(0);
    return 0;
  }
  if (EmptyBrowseWarning(CurrentBrowse) != 0) return 0;
  int kind = f4int(H("TYV"));
  if (kind == 5) {
    okno_sprzedazy_bezrachunkowej(1);
    return 0;
  }
  int akt = f4int(H("AKT"));
  if (from2024) {
    if (kind == 9 || kind == 10) d.advanceFlag = 3;
    if (kind != 3 && kind != 4 && (akt == 1 || akt == 3))
      MessageWindow(MB_WARNING, MSG_FINAL_INVOICE, MSG_CHANGES_NOT_ADVISED);
    // Such a document is only previewed; browse_modyfikuj is not reached.
    if (kind == 11 && akt == 1) {
      MessageWindow(MB_WARNING, MSG_HAS_FINAL_INVOICE, MSG_CHANGES_NOT_ADVISED);
      podglad_dokumentu();
      return 0;
    }
  } else if (kind == 9) {
    d.advanceFlag = 3;
  }
  c.kind = kind;
  browse_modyfikuj(0);
  return 0;
}
