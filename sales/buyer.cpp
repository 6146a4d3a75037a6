/*
 * Fills the buyer part of a sales document's header from a contractor record or an earlier
 * document, and checks buyers' tax numbers. The field routines turn a key into a pick, a clearing
 * or a lookup; the validator and the lookups then place the contractors table on a record, and the
 * copying helpers read whatever record it stands on. A successful seek therefore has to come
 * before CopyBuyer, AddMarks and przejmij_dane_kontrahenta, with the table still open. Payment
 * days, kind, discount and price level go to globals, which the validator and the lookups by NIP
 * and code clear before they search.
 */
#include "sales/buyer.h"

#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "app/document_kinds.h"
#include "app/document_seeks.h"
#include "app/option_sets.h"
#include "app/prompts.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/dates.h"
#include "env/messages.h"
#include "env/session/environment.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "masterdata/address_clipboard.h"
#include "masterdata/contractors.h"
#include "masterdata/nip_check_window.h"
#include "masterdata/tax_number_checks.h"
#include "sales/document_lines.h"
#include "sales/document_totals.h"
#include "sales/line_code.h"
#include "sales/numbering.h"
#include "sales/sales_context.h"
#include "tables/masterdata_tables.h"
#include "tables/sales_tables.h"
#include "ui/browse.h"
#include "ui/coded_field.h"
#include "ui/desktop.h"
#include "ui/get4.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/record_form.h"
#include "ui/std_windows.h"
#include "ui/window4.h"

DaneNabywcy daneNabywcy{0, 0};

namespace {

constexpr int MSG_UNKNOWN_CODE = 46, MSG_UNKNOWN_NIP = 47, MSG_CONTRACTOR_EXISTS = 48, MSG_ENTER_CODE = 20185;
// RE1 carries both sets of marks: 13 procedure marks from offset 0 and 13 GTU marks from offset
// 15. Offsets 13 and 14 are not read here.
constexpr int RE1_GTU = 15, PROCEDURE_MARKS = 13, GTU_MARKS = 13;
constexpr int LIST_ROW = 2;
// The scan code sits in the high byte over a zero low byte, so none of these equals a plain
// character code.
constexpr int KEY_F4 = 0x3E00, KEY_F6 = 0x4000, KEY_F7 = 0x4100, KEY_F8 = 0x4200, KEY_ALT_F8 = 0x6F00,
              KEY_ALT_K = 0x2500;
constexpr int HEADER_TAG_NIP = 6;

// Set by pole_kontrahenta and read by waliduj_kontrahenta, which is given no kind of its own; the
// validator thus works for the field whose key routine ran last.
int fieldSetKind = POLE_NAGLOWKA;

DbField* K(const char* name) { return d4field(Z5KHNT.table, name); }
DbField* H(const char* name) { return d4field(Z5SPRZ.table, name); }

// The length bounds the read, so the buffer needs no terminator. For all blanks find_last_not_of
// gives npos, which plus one is 0, and the whole text is erased.
std::string Trimmed(const char* text, int length) {
  std::string s(text, strnlen(text, static_cast<size_t>(length)));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The contractors table opened for one pick; closed again by the caller
// only when it was not open before.
struct Contractors {
  // True only when this object opened the table, so one used while the contractors are already
  // open leaves them open.
  bool opened = false;
  bool ok = false;
  Contractors() {
    // The open is tried only when there is no table yet; a failed one leaves ok false, and callers
    // must not use K() then.
    ok = Z5KHNT.table != nullptr || (opened = OpenZ5KHNT(0) == 0);
  }
  ~Contractors() {
    // The pointer is cleared because it is the sign of an open table: left set, it would make the
    // next Contractors use a closed one.
    if (opened && Z5KHNT.table) {
      d4close(Z5KHNT.table);
      Z5KHNT.table = nullptr;
    }
  }
};

// Skips the copy when either field is missing, so an address target that is not set needs no test
// at the call.
void Copy(DbField* to, DbField* from) {
  if (to && from) ToFieldCopyMaxField(to, from);
}

// The contractor's name, address and tax data into the buyer fields; the
// country "POLSKA" when the contractor has none, unless asIs.
void CopyBuyer(bool countryAsIs) {
  const PolaSchowkaAdresu& p = pola_schowka_adresu;
  Copy(p.code, K("KOD"));
  Copy(p.name1, K("NA1"));
  Copy(p.name2, K("NA2"));
  Copy(p.postal_code, K("KOP"));
  Copy(p.town, K("MIA"));
  Copy(p.street, K("ULI"));
  Copy(p.nip, K("NIP"));
  if (p.country) {
    // waliduj_kontrahenta asks for the default country; kontrahent_wg_nip takes the field as it
    // is, so an empty one blanks the target.
    if (FieldIsEmpty(K("KRA")) && !countryAsIs)
      FldCopyString(p.country, "POLSKA");
    else
      Copy(p.country, K("KRA"));
  }
  // A blank CZV is taken as 'T'; any other character is copied unchanged.
  if (p.flag) f4assign_char(p.flag, f4char(K("CZV")) == ' ' ? 'T' : f4char(K("CZV")));
  if (p.discount) Copy(p.discount, K("UPU"));
  if (p.kind) Copy(p.kind, K("TKO"));
}

// The contractor's default marks are added to the document's, never removed.
void AddMarks() {
  // Position by position: a 'T' at RE1[2] sets NKV[2], a 'T' at RE1[17] sets NKK[2]. Anything but
  // 'T' leaves the document's mark alone.
  const char* marks = f4ptr(K("RE1"));
  char* nkv = f4assign_ptr(H("NKV"));
  char* nkk = f4assign_ptr(H("NKK"));
  for (int i = 0; i < PROCEDURE_MARKS; i++)
    if (marks[i] == 'T') nkv[i] = 'T';
  for (int i = 0; i < GTU_MARKS; i++)
    if (marks[RE1_GTU + i] == 'T') nkk[i] = 'T';
}

void Hints(bool on) {
  if (on) {
    set_fun_help("F4", "Lista", 5);
    set_fun_help("Alt+K", Sys("Czyść"), 6);
  } else {
    remove_fun_help("F4");
    remove_fun_help("Alt+K");
  }
}

// Returns the key that closed the list, or 0 when the table could not be opened. The buffer
// changes only on Enter, and the code is copied out here because the table may be closed on
// return.
int Pick(char* buffer, int width) {
  Contractors table;
  if (!table.ok) return 0;
  PoleKodowane list[3];
  ResetPoleKodowaneDefinition(list, sizeof list);
  DefinePoleKodowane(0, "kod", &Z5KHNT.field[0], &Z5KHNT.tag[1], 1, -1);
  DefinePoleKodowane(0, "nazwa", &Z5KHNT.field[1], &Z5KHNT.tag[0], 0, 40);
  std::string title = Sys("Ewidencja kontrahentów");
  int key = pole_kodowane_fun(kartoteka_kontrahentow_z_dokumentu, title.c_str(), list, filtr_kontrahentow_dokumentu,
                              LIST_ROW, 0, Z5KHNT.table);
  if (key == KEY_ENTER) {
    // The field buffer has a fixed width: blanks first, so that a shorter code leaves no tail of
    // the old text, and the smaller of the two lengths, so that a longer one does not run past the
    // end.
    std::memset(buffer, ' ', static_cast<size_t>(width));
    std::memcpy(buffer, f4ptr(K("KOD")), std::min<size_t>(f4len(K("KOD")), static_cast<size_t>(width)));
  }
  return key;
}

}  // namespace

void zeruj_dane_nabywcy() {
  daneNabywcy = DaneNabywcy{0, 0};
  rabatDokumentu = 0;
  poziomCenKontrahenta = 'A';
}

int filtr_kontrahentow_dokumentu(intptr_t) {
  // STA 'N' gives 40 whatever the TYP; otherwise types 1, 4 and 5 give 40 and the rest, 0
  // included, 45.
  int type = f4int(K("TYP"));
  if (type == 1 || type == 4 || type == 5 || f4char(K("STA")) == 'N') return 40;
  return 45;
}

int pole_kontrahenta(Get4* get, char* buffer, int32_t kind) {
  Hints(true);
  fieldSetKind = kind;
  int key = g4char();
  if (kind == POLE_NAGLOWKA) wklej_adres(key, buffer);
  if (key == KEY_F4) {
    // A pick confirmed with Enter is returned as Enter, as though the code had been typed; after
    // any other ending the key stays F4.
    if (Pick(buffer, get->dataWidth) == KEY_ENTER) key = KEY_ENTER;
  } else if (key == KEY_ALT_K) {
    std::memset(buffer, ' ', static_cast<size_t>(get->dataWidth));
    OdswiezGety();
    PushKeyMessage(KEY_HOME, 1);
    key = KEY_HOME;
  }
  // The hints are taken down only on a key WigetCtrlKey accepts; after other keys they stay up.
  if (WigetCtrlKey(key)) Hints(false);
  return key;
}

int waliduj_kontrahenta(Get4* get) {
  // Cleared before any check, so a refused or emptied code leaves no discount, price level or
  // payment days of the previous contractor.
  zeruj_dane_nabywcy();
  std::string code = Trimmed(static_cast<const char*>(get->data), get->dataWidth);
  if (code.empty()) {
    // An empty code is refused only in the filter field; elsewhere it passes, and the kind is set
    // to 0 with it.
    if (fieldSetKind == POLE_FILTRA) {
      Uwaga(MSG_ENTER_CODE);
      return -1;
    }
    if (pola_schowka_adresu.kind) f4assign_long(pola_schowka_adresu.kind, 0);
    return 0;
  }
  Contractors table;
  if (!table.ok) return -1;
  // Only the search key is put in capitals; the warning shows the code as typed.
  std::string key = code;
  c4upper(key.data());
  int rc = SeekKontrahentByKod(key.c_str());
  // A negative result is an error and returns without a message here; a positive one means no such
  // code and is reported.
  if (rc < 0) return -1;
  if (rc != 0) {
    MessageWindow(MB_WARNING, MSG_UNKNOWN_CODE, code.c_str());
    return -1;
  }
  // Only the header field takes the contractor's data over. In the other fields the code just has
  // to exist.
  if (fieldSetKind == POLE_NAGLOWKA) {
    CopyBuyer(false);
    AddMarks();
    przejmij_dane_kontrahenta();
    OdswiezGety();
  }
  return 0;
}

// Works on the current contractor record in two steps: the values kept in globals are taken for
// any document, the header's payment defaults only for one being added, so an edited document
// keeps its own terms.
void przejmij_dane_kontrahenta() {
  rabatDokumentu = f4double(K("UPU"));
  daneNabywcy.paymentDays = f4int(K("ILD"));
  char level = static_cast<char>(f4char(K("TYC")));
  // A blank or zero level means 'A', the same default zeruj_dane_nabywcy sets.
  poziomCenKontrahenta = level == ' ' || level == 0 ? 'A' : level;
  daneNabywcy.kind = salesOptions.stored126 == 'T' ? f4int(K("TKO")) : 0;
  if (!AddingNewDocument()) return;
  Copy(H("PLA"), K("PLA"));
  Copy(H("ODE"), K("OSO"));
  // OP1 and OP2 replace the header's text only when the contractor has some, while PLA and ODE are
  // copied even when empty.
  if (!FieldIsEmpty(K("OP1"))) Copy(H("OP1"), K("OP1"));
  if (!FieldIsEmpty(K("OP2"))) Copy(H("OP2"), K("OP2"));
  long sale = date4long(f4ptr(H("DAS")));
  // date4long gives a day number, so days can simply be added: 20240125 with 14 days gives
  // 20240208. Without a sale date DPL is left as it was.
  if (sale > 0) date4assign(f4assign_ptr(H("DPL")), sale + daneNabywcy.paymentDays);
  // Deferred payment makes the new document unpaid with nothing paid; with 0 days both fields keep
  // their values.
  if (daneNabywcy.paymentDays != 0) {
    f4assign_char(H("ZAP"), 'N');
    f4assign_double(H("KZA"), 0);
  }
  ustaw_stan_zaplaty();
}

int kontrahent_wg_nip(int, const char* nip, int length) {
  zeruj_dane_nabywcy();
  std::string text = Trimmed(nip, length);
  // An empty NIP counts as not found, which pole_nip_nabywcy turns into Home instead of Enter.
  if (text.empty()) {
    if (pola_schowka_adresu.kind) f4assign_long(pola_schowka_adresu.kind, 0);
    return -1;
  }
  Contractors table;
  if (!table.ok) return -1;
  if (SeekKontrahentByNip(text.c_str()) != 0) {
    Uwaga(MSG_UNKNOWN_NIP);
    return -1;
  }
  CopyBuyer(true);
  przejmij_dane_kontrahenta();
  OdswiezGety();
  return 0;
}

// Takes only the extras, not the name or address, which nabywca_z_dokumentu has by then filled
// from the earlier document. An empty code succeeds with the extras cleared.
int kontrahent_wg_kodu(int, const char* code, int length) {
  zeruj_dane_nabywcy();
  std::string text = Trimmed(code, length);
  if (text.empty()) return 0;
  Contractors table;
  if (!table.ok) return -1;
  if (SeekKontrahentByKod(text.c_str()) != 0) {
    Uwaga(MSG_UNKNOWN_CODE);
    return -1;
  }
  przejmij_dane_kontrahenta();
  return 0;
}

int nabywca_z_dokumentu(int, const char* nip, int length) {
  std::string text = Trimmed(nip, length);
  if (text.empty()) return 0;
  DbTable* t = Z5SPRZ.table;
  // The search runs in the table that holds the header being entered, so its position and unsaved
  // record are set aside first and put back afterwards.
  long current = d4recno(t);
  std::string saved(d4record(t), static_cast<size_t>(d4record_width(t)));
  // With the changed flag off, moving to another record does not write the unfinished header.
  d4changed(t, 0);
  DbTag* tag = d4tag_selected(t);
  d4tag_select(t, Z5SPRZ.tag[HEADER_TAG_NIP]);
  // Padded to the field's width, so a shorter number matches only itself and not the beginning of
  // a longer one.
  std::string key = text;
  key.resize(f4len(H("NIP")), ' ');
  int rc = d4seek(t, key.c_str());
  // The seek may land on the document being entered. Then the next one in NIP order is tried, and
  // it counts only if its NIP is the same.
  if (rc == 0 && d4recno(t) == current) rc = d4skip(t, 1) == 0 && !d4eof(t) && FldQStr(H("NIP"), 1) == text ? 0 : 1;
  const char* names[] = {"KNA", "NA1", "NA2", "KOP", "MIA", "ULI", "KRA", "RE3", "UPU"};
  // The values are copied out because going back to the current record overwrites the buffer they
  // are read from.
  std::string taken[std::size(names)];
  if (rc == 0)
    for (size_t i = 0; i < std::size(names); i++) taken[i].assign(f4ptr(H(names[i])), f4len(H(names[i])));
  d4tag_select(t, tag);
  if (current > 0 && d4go(t, current) != 0) return -1;
  // Brings back the entry as typed, and the flag set after it marks the record as changed again.
  // The buyer fields are assigned only after this, or they would be overwritten.
  std::memcpy(d4record(t), saved.data(), saved.size());
  d4changed(t, 1);
  int result;
  if (rc < 0) {
    result = -1;
  } else if (rc != 0) {
    Uwaga(MSG_UNKNOWN_NIP);
    result = 1;
  } else {
    for (size_t i = 0; i < std::size(names); i++) f4assign_n(H(names[i]), taken[i].data(), static_cast<int>(taken[i].size()));
    // taken[0] is KNA. The extras come from the contractor of that code, and an unknown code gives
    // -1 although the buyer fields are already filled.
    result = kontrahent_wg_kodu(0, taken[0].c_str(), static_cast<int>(taken[0].size())) == 0 ? 0 : -1;
  }
  OdswiezGety();
  return result;
}

int pole_nip_nabywcy(Get4* get, char* buffer, int32_t kind) {
  int last = EnvCurrent()->lastGetKey;
  // With a contractor code in the header, or STM 4 in the header's field set, the last key is
  // returned without waiting, so nothing can be typed here.
  if (!FieldIsEmpty(H("KNA")) || (kind == POLE_NAGLOWKA && f4int(H("STM")) == 4)) return last;
  bool online = mainOptions.onlineNipCheck == 'T';
  if (online) {
    set_fun_help("F6", "GUS", 5);
    set_fun_help("F8", "weryfikuj NIP", 7);
  }
  set_fun_help("F7", "NIP-lista", 6);
  set_fun_help("Alt+F8", "NIP-dokumenty", 8);
  int key = g4char();
  std::string nip = Trimmed(buffer, get->dataWidth);
  bool verify = false;
  // F6 and F8 work only with the online check switched on. Both end in the check below, F6 only
  // after a successful search.
  if (key == KEY_F6 && online) {
    GusTargets targets{H("NA1"), H("NA2"), H("KOP"), H("MIA"), H("ULI"), nullptr, H("KRA"),
                       nullptr, nullptr, nullptr, nullptr};
    if (szukaj_nip_gus(nip.data(), get, nullptr, &targets) == 0)
      verify = true;
    else
      key = KEY_HOME;
  } else if (key == KEY_F7) {
    key = kontrahent_wg_nip(0, buffer, get->dataWidth) == 0 ? KEY_ENTER : KEY_HOME;
  } else if (key == KEY_F8 && online) {
    verify = true;
  } else if (key == KEY_ALT_F8) {
    int found = nabywca_z_dokumentu(0, buffer, get->dataWidth);
    // An error gives Esc, no such document Home, and a buyer taken over Enter.
    key = found < 0 ? KEY_ESC : found == 1 ? KEY_HOME : KEY_ENTER;
  }
  if (verify) {
    int status = sprawdz_nip_kontrahenta(Trimmed(buffer, get->dataWidth).c_str(), 0);
    // No register answered: what is known stays.
    if (NipRegisterUnreachable(status)) {
      key = KEY_HOME;
    } else {
      // The answer is kept with the document, and nabywca_z_dokumentu carries RE3 over to later
      // ones with the same NIP.
      f4assign_char(H("RE3"), NipIsVatPayer(status) ? 'T' : 'N');
      key = NipIsVatPayer(status) ? KEY_ENTER : KEY_HOME;
    }
    OdswiezGety();
  }
  if (WigetCtrlKey(key)) {
    remove_fun_help("F6");
    remove_fun_help("F7");
    remove_fun_help("F8");
    remove_fun_help("Alt+F8");
  }
  return key;
}

int dopisz_kontrahenta_z_dokumentu() {
  BrowseContext* c = CurrentBrowse;
  DbTable* t = Z5SPRZ.table;
  long record = d4recno(t);
  // The catalogue stands with the header as stored and not locked; what it
  // gives the header is written only over the header as it showed it.
  if (!c || EmptyBrowseWarning(c) != 0 || record <= 0 || d4go(t, record) != 0) return 0;
  // Taken right after the record is read again, before the catalogue can alter the buffer;
  // WriteAsShown gets it with the altered image.
  const std::string shown = db_record_image(t);
  bool added = false;
  {
    Contractors table;
    if (table.ok) {
      std::string code = FldQStr(H("KNA"), 1);
      if (SeekKontrahentByKod(code.c_str()) == 0) {
        Uwaga(MSG_CONTRACTOR_EXISTS);
      } else {
        // Set to 2 before the catalogue opens and read afterwards: 0 then means that the
        // contractor was added. The other flag is up only while the catalogue runs.
        typ_kontrahenta_z_dokumentu = 2;
        kontrahent_z_dokumentu = 1;
        kartoteka_kontrahentow_z_dokumentu();
        kontrahent_z_dokumentu = 0;
        added = typ_kontrahenta_z_dokumentu == 0;
      }
    }
  }
  // With nothing added there is nothing to write, and the result counts as written, so the
  // function returns 0.
  int written = added ? WriteAsShown(t, record, shown, db_record_image(t), nullptr, 0) : FORM_WRITTEN;
  d4changed(t, 0);
  if (written == FORM_CHANGED) Uwaga(Sys("Dokument został zmieniony na innym stanowisku."));
  if (added) browse_call(0, record);
  return written == FORM_WRITTEN || written == FORM_CHANGED ? 0 : -1;
}

namespace {

constexpr int MSG_CONTINUE = 50006;
constexpr int CHECK_WINDOW_WIDTH = 50, CHECK_WINDOW_ROWS = 15;

// A status of 0 or more that is no VAT payer counts as inactive, a negative one as bad; an
// unreachable register is not counted.
struct NipCounters {
  int active = 0, inactive = 0, bad = 0;
};

void ShowNipCounters(const NipCounters& n) {
  w4(3, 1, PrintfQStr("AKTYWNY:                     %5i", n.active));
  w4(5, 1, PrintfQStr("NIEAKTYWNY:                  %5i", n.inactive));
  w4(7, 1, PrintfQStr(Sys("BŁĘDNY lub nie NIP:          %5i"), n.bad));
}

// One document's NIP checked silently and counted.
NipCheckStep CheckDocument(NipCounters* n) {
  std::string nip = FldQStr(H("NIP"), 3);
  std::string head = nip.substr(0, 5);
  c4upper(head.data());
  // An empty NIP or the word BRAK, in any letter case, gets -6 without asking a register.
  int status = nip.empty() || head == "BRAK" ? -6 : sprawdz_nip_kontrahenta(nip.c_str(), 1);
  if (NipIsVatPayer(status)) {
    n->active++;
  } else if (NipRegisterUnreachable(status)) {
    if (Pytanie(MSG_CONTINUE) == KEY_ESC) return NipCheckStep::STOP;
  } else {
    std::string number = NumerNaglowkaQStr();
    std::string which = PrintfQStr("Dokument nr %s z %s.", number.c_str(), FldFullDateQStr(H("DAW")));
    // Esc ends the run before this document is counted.
    if (MessageWindow(MB_YES_ESC, opis_statusu_nip(status), which.c_str(), MSG_CONTINUE) == KEY_ESC)
      return NipCheckStep::STOP_QUIET;
    (status >= 0 ? n->inactive : n->bad)++;
  }
  ShowNipCounters(*n);
  // A key is read only if one is waiting, so the run does not stop for it. The document is already
  // counted when Esc asks whether to break off.
  if (KeyPressed() && g4char() == KEY_ESC && Pytanie(Sys("Przerwać operację?")) != KEY_ESC) return NipCheckStep::STOP_QUIET;
  return NipCheckStep::NEXT;
}

}  // namespace

void sprawdz_nip_dokumentow() {
  BrowseContext* c = CurrentBrowse;
  if (!c) return;
  NipCounters counters;
  // Centred on the desktop: 25 rows by 80 columns put the 15 by 50 window at row 5, column 15.
  NipCheckWindow where{(Desktop.rows - CHECK_WINDOW_ROWS) / 2, (Desktop.cols - CHECK_WINDOW_WIDTH) / 2,
                       Sys("SPRAWDZENIE ZAKOŃCZONE"), false};
  std::optional<long> shown = CheckNipsInWindow(
      &c->scan, Z5SPRZ.table, where, [] { return std::string(FldQStr(H("NIP"), 1)); },
      [&counters] { return CheckDocument(&counters); });
  // The list is redisplayed only when the check hands back a record to stand on.
  if (shown) browse_call(0, *shown);
}

const char* opis_statusu_nip(int status) {
  // Statuses from 0 up are register answers, negative ones failed searches or numbers that are no
  // valid NIP; -6 is also set by CheckDocument itself.
  const char* text;
  switch (status) {
    case 0: text = "Nie zarejestrowany w rejestrze VAT lub nie znaleziony w VIES."; break;
    case 1: text = "Znaleziony w VIES."; break;
    case 2: text = "Zarejestrowany w rejestrze VAT jako czynny."; break;
    case 3: text = "Zarejestrowany w rejestrze VAT jako zwolniony."; break;
    case 4: text = "Zarejestrowany w rejestrze VAT: zakończona lub zawieszona działalność."; break;
    case -1: text = "Błąd szukania w VIES."; break;
    case -2: text = "Błąd szukania w rejestrze VAT."; break;
    case -3: text = "Nieoczekiwany wynik szukania w rejestrze VAT."; break;
    case -4: text = "To jest nr PESEL."; break;
    case -5: text = "Błędny NIP lub nie polski i nie UE."; break;
    case -6: text = "Brak NIP."; break;
    default: text = "Niezdefiniowany błąd sprawdzenia NIP."; break;
  }
  return PrintfQStr("%s", Sys(text));
}
