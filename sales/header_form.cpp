/*
 * Defines the two entry forms of a sales document's header, plain and correction, and the routines
 * run at their entries. Most entries are bound to field slots of the sales header table; choice
 * entries edit a text buffer instead, and their key routines put the chosen number into the
 * record. The forms have to be built first, because the layout finds entries by the address of
 * their data. The text buffers are then filled from the current record before the form is shown.
 * During entry, validators derive rates, payment marks and totals, and one key routine shared by
 * many fields opens the document's lines.
 */
#include "sales/header_form.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <list>
#include <string>
#include <vector>

#include "app/document_kinds.h"
#include "app/option_sets.h"
#include "app/prompts.h"
#include "app/settlement.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/dates.h"
#include "env/numbers.h"
#include "env/session/environment.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "masterdata/countries.h"
#include "masterdata/description_field.h"
#include "masterdata/exchange_rates.h"
#include "sales/buyer.h"
#include "sales/currency_view.h"
#include "sales/date_checks.h"
#include "sales/document_header.h"
#include "sales/document_totals.h"
#include "sales/marks_dialogs.h"
#include "sales/sales_context.h"
#include "sales/sales_register.h"
#include "sales/vat_summary_entry.h"
#include "tables/catalogue.h"
#include "tables/sales_tables.h"
#include "ui/browse.h"
#include "ui/definition_lists.h"
#include "ui/get4.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/std_windows.h"
#include "ui/validators.h"
#include "ui/window4.h"

namespace {

constexpr int FIRST_YEAR_2024 = 2024, FIRST_MARGIN_YEAR = 2013;
constexpr int KEY_F4 = 0x3E00, KEY_F5 = 0x3F00;
// Width of the widest choice buffer; half of it, 20 blanks, is the entry 0 that gives each menu
// its width.
constexpr int TEXT_WIDTH = 40;
// Capacities of the two definition arrays. The edit entries need a spare slot, since the first one
// without data marks the end for Entry and for the closing loop of Build.
constexpr int FORM_ENTRIES = 56, FORM_TEXTS = 64;
// The NKV numbers are positions counted from 1, as SetPosition expects them. The split payment
// mark stands at position 13, the last one AnySet reads when it is given MARK_POSITIONS.
constexpr int NKV_SPLIT_PAYMENT = 13, MARK_POSITIONS = 13, NKV_MARGIN_TRAVEL = 6, NKV_MARGIN_GOODS = 7;
constexpr int LABEL_ATTR = 23, TOTALS_ATTR = 31;
constexpr int FORM_BACKGROUND_ATTR = 0x17, FORM_FIELD_ATTR = 0x1F;
constexpr int LINE_HINTS_ORDER = 5;

// The form's text buffers: what the choice fields show, NUL-terminated.
// Each as wide as the form leaves it room.
struct Teksty {
  // Each width counts the closing NUL, so `sta` holds 8 characters, exactly "1. NETTO"; PutText
  // cuts a longer text.
  char stm[31], tyb[TEXT_WIDTH + 1], sta[9], ksm[43], sdr[16];
  char split[2];
  // Room for "TAK" or "NIE" and the NUL and nothing more, as they are filled with strcpy.
  char procedures[4], gtu[4];
};
// One set of buffers serves both forms, so it describes one header at a time and must be filled
// again when the current record changes.
Teksty teksty;

// Storage of one form's definitions. Pointers into these arrays are handed out by pola_formularza
// and teksty_formularza, so a rebuild changes what their holders see.
struct Formularz {
  EditCtrl edits[FORM_ENTRIES];
  TextCtrl texts[FORM_TEXTS];
};
// Index 0 is the plain form, index 1 the correction form.
Formularz formularze[2];
// The register the forms were last built for; it picks the delivery and kind lists, also when the
// texts are refreshed later.
int rejestrFormularzy = 1;

DbField* H(const char* name) { return d4field(Z5SPRZ.table, name); }
bool From2024() { return WorkingYear() >= FIRST_YEAR_2024; }
// Without a sales context the kind comes from the stored header, so the form can also be used
// outside a register's run.
int Kind() { return salesContext ? salesContext->kind : f4int(H("TYV")); }
bool Adding() { return AddingNewDocument() != 0; }
int LastKey() { return EnvCurrent()->lastGetKey; }

// The handle's own slot of a header field: entries keep pointers to it.
DbField** Slot(const char* name) {
  // Finds the slot by comparing field pointers, not names. Its address also identifies an entry
  // later: ShowChoiceText and Shown look entries up by it.
  DbField* field = d4field(Z5SPRZ.table, name);
  for (DbField*& bound : Z5SPRZ.field)
    if (bound == field) return &bound;
  return nullptr;
}

// A list of texts chosen by a field's number; entry 0 gives the menu its width.
const char* const* MenuList(std::initializer_list<const char*> items) {
  // A std::list does not move its elements when it grows, so the returned pointers stay good to
  // the end of the program. Nothing is released either, which is why callers keep the result in a
  // static instead of calling again.
  static std::list<std::vector<std::string>> kept;
  static std::list<std::vector<const char*>> lists;
  std::vector<std::string>& k = kept.emplace_back();
  k.emplace_back(TEXT_WIDTH / 2, ' ');
  for (const char* item : items) k.push_back(Sys(item));
  // The pointers are taken once all the strings are in place; a later push_back could move the
  // strings and leave these pointers dangling.
  std::vector<const char*>& l = lists.emplace_back();
  for (const std::string& s : k) l.push_back(s.c_str());
  // The closing null is what CodeText counts up to.
  l.push_back(nullptr);
  return l.data();
}

const char* const* HeaderDeliveryList() {
  static const char* const* before = MenuList({"1. KRAJOWA", "2. WEWNĄTRZWSPÓLNOTOWA", "3. EKSPORT", "4. OSS"});
  static const char* const* beforeAux = MenuList({"1. KRAJOWA", "2. WEWNĄTRZWSPÓLNOTOWA", "3. EKSPORT"});
  static const char* const* after =
      MenuList({"1. KRAJOWA", "2. WDT", "3. EKSPORT", "4. OSS", "5. UE-usługi", "6. POZA KRAJEM",
                "7. WDT trójstronna", "8. ZWROT podróżnym", "9. WDT trójstr. drugi podatnik"});
  // The same number may have a different text by year, and a number past the end of the chosen
  // list shows as blank: 5 has a text from 2024 on and none before.
  if (From2024()) return after;
  return rejestrFormularzy == 1 ? before : beforeAux;
}
const char* const* AccountList() {
  static const char* const* l = MenuList({"1. PODSTAWOWE", "2. POMOCNICZE 1", "3. POMOCNICZE 2", "4. POMOCNICZE 3",
                                          "5. POMOCNICZE 4", "6. INNE"});
  return l;
}
const char* const* CostList() {
  static const char* const* l = MenuList({"1. NETTO", "2. MARŻA"});
  return l;
}
const char* const* MarginList() {
  static const char* const* l = MenuList({"1. dla biur podróży.", "2. - towary używane.", "3. - dzieła sztuki.",
                                          "4. - przedmioty kolekcjonerskie i antyki."});
  return l;
}
const char* const* DocumentList() {
  static const char* const* l = MenuList({"1. ZWYKŁY", "2. WEWNĘTRZNY", "3. DO PARAGONU"});
  return l;
}
// The position in the list is the kind's number, so "a." is kind 10 and "b." kind 11. From 9 on
// the registers differ: 9 is an invoice to a receipt in the main register and an advance invoice
// in the other one.
const char* const* KindList() {
  static const char* const* main =
      MenuList({"1. FAKTURA", "2. RACHUNEK", "3. FAKTURA KORYGUJĄCA", "4. RACHUNEK KORYGUJĄCY",
                "5. SPRZEDAŻ BEZRACHUNKOWA", "6. FAKTURA PRO FORMA", "7. FAKTURA mały podatnik", "8. FAKTURA marża",
                "9. FAKTURA do paragonu", "a. KOŃCOWA do paragonu", "b. FAKTURA ZALICZKOWA"});
  static const char* const* aux =
      MenuList({"1. FAKTURA", "2. RACHUNEK", "3. FAKTURA KORYGUJĄCA", "4. RACHUNEK KORYGUJĄCY",
                "5. SPRZEDAŻ BEZRACHUNKOWA", "6. FAKTURA PRO FORMA", "7. FAKTURA mały podatnik", "8. FAKTURA marża",
                "9. FAKTURA ZALICZKOWA", "a. ZALICZKOWA do paragonu", "b. FAKTURA ZALICZKOWA"});
  return rejestrFormularzy == 1 ? main : aux;
}

template <size_t N>
void PutText(char (&buffer)[N], const char* text) {
  // Filled with blanks first, so that a shorter text wipes the rest of the previous one; N - 1
  // characters at most are copied and the NUL is kept.
  std::memset(buffer, ' ', N - 1);
  buffer[N - 1] = 0;
  std::memcpy(buffer, text, std::min(std::strlen(text), N - 1));
}

template <size_t N>
void CodeText(char (&buffer)[N], const char* const* list, int code) {
  // Entry 0 is the width entry and is not counted. For CostList the count stops at 2, so codes 1
  // and 2 give their texts, while 0 or 3 gives blanks.
  int n = 0;
  while (list[n + 1]) n++;
  PutText(buffer, code >= 1 && code <= n ? list[code] : "");
}

// The chosen text into the form's buffer and the get's edit buffer.
template <size_t N>
void ChoiceText(char* buffer, char (&text)[N], const char* const* list, int code) {
  CodeText(text, list, code);
  // Copies N - 1 characters without the NUL, so the get's buffer must be at least that wide. The
  // field itself is left to the caller.
  std::memcpy(buffer, text, N - 1);
}

// Reads `count` characters straight from the record, so `count` must not exceed the field's width.
// Anything but 'T', blanks included, counts as not set.
bool AnySet(const char* field, int count) {
  const char* p = f4ptr(H(field));
  for (int i = 0; i < count; i++)
    if (p[i] == 'T') return true;
  return false;
}

// `position` counts from 1; 0 would write in front of the field.
void SetPosition(const char* field, int position, char c) { f4assign_ptr(H(field))[position - 1] = c; }

// A choice from a centred list starting at the current value; -1 on Esc.
int Choose(const char* title, const char* const* list, int current) {
  // A field not yet set, with the value 0, starts the menu at its first real choice.
  return get_menu_function(title, list, current > 0 ? current : 1, -1, -1);
}

void Redisplay() { OdswiezGety(); }

// ---- key routines and validators

// A yes/no entry that turns a blank into 'T' first.
int YesNoBlankIsYes(Get4* get, char* buffer, int32_t data) {
  // The buffer is changed before the choice routine sees it, so a blank entry starts from yes.
  if (buffer[0] == ' ') buffer[0] = 'T';
  return wybierz_tak_nie(get, buffer, data);
}

int LinesFromForm(int key) {
  // Delivery 4 needs its country before any line is added; KEY_HOME keeps the operator in the
  // entry, where klawisz_pozycji leaves the hints standing.
  if (f4int(H("STM")) == 4 && FieldIsEmpty(H("KRA"))) {
    ClearKeyMessages();
    MessageWindow(MB_WARNING, Sys("Niewypełnione pole 'KRAJ'."),
                  Sys("Trzeba je wypełnić przed dopisaniem pozycji. "));
    return KEY_HOME;
  }
  int kind = Kind();
  // A correction has kind 3 or 4 itself, so its margin nature is read from the kind of the
  // document it corrects, in TYM.
  bool margin = kind == 8 || ((kind == 3 || kind == 4) && f4int(H("TYM")) == 8);
  int priceMode = LineEntryPriceMode(margin, key);
  // Queued before the line list opens, so that the list finds it waiting.
  PushKeyMessage('D', 1);   // the line list starts by adding a line
  if (wprowadz_pozycje_z_formularza(kind, priceMode, salesContext ? salesContext->rejestr : 1) < 0) return KEY_ESC;
  RedisplayHeaderForm();
  return KEY_HOME;
}

// With KNA filled the address is not typed by hand: returning the key that led here carries the
// cursor past in the same direction. Otherwise the entry also offers the line keys.
int klawisz_adresu(Get4* get, char* buffer, int32_t data) {
  if (!FieldIsEmpty(H("KNA"))) return LastKey();
  return klawisz_pozycji(get, buffer, data);
}

// Serves both the corrected document's number and its date. A stored document gets plain key
// reading; in a new one the VAT summary may take over, and kinds 2, 4 and 5 get the line keys.
int klawisz_korygowanego(Get4* get, char* buffer, int32_t data) {
  int kind = Kind();
  if (!Adding()) return g4char();
  if (salesOptions.stored24 == 'T' && f4int(H("STM")) != 4) return wprowadz_podsumowanie_vat(kind, 0);
  if (kind == 2 || kind == 4 || kind == 5) return klawisz_pozycji(get, buffer, data);
  return g4char();
}

int wybierz_dostawe(Get4*, char* buffer, int32_t) {
  int chosen = Choose(" DOSTAWA", HeaderDeliveryList(), f4int(H("STM")));
  if (chosen < 0) return KEY_UP;
  // A domestic delivery puts a new document back to PLN with both rates 1; in a stored document
  // the currency and the rates are left as they are.
  if (chosen == 1 && Adding()) {
    f4assign(H("WAL"), "PLN");
    f4assign_double(H("KVA"), 1);
    f4assign_double(H("KKS"), 1);
  }
  // Delivery 4 presets EUR and turns RE3 and ANU to 'N'. The home country is emptied so that
  // waliduj_kraj makes the operator name another one.
  if (chosen == 4) {
    f4assign(H("WAL"), "EUR");
    f4assign_char(H("RE3"), 'N');
    f4assign_char(H("ANU"), 'N');
    if (FldQStr(H("KRA"), 1) == std::string("POLSKA")) EmptyField(H("KRA"));
    std::strcpy(teksty.procedures, "NIE");
    std::strcpy(teksty.gtu, "NIE");
  }
  // Stored as a single digit, which holds as long as the delivery list has no more than nine
  // choices.
  f4assign_char(H("STM"), '0' + chosen);
  ChoiceText(buffer, teksty.stm, HeaderDeliveryList(), chosen);
  if (Adding()) ustal_date_vat();
  Redisplay();
  return KEY_ENTER;
}

int klawisz_waluty(Get4* get, char* buffer, int32_t) {
  int stm = f4int(H("STM"));
  // Deliveries 2, 4, 5, 7 and 9 list the currencies of EU countries, 3 those from outside it, and
  // the others are not narrowed.
  int filter = stm == 2 || stm == 4 || stm == 5 || stm == 7 || stm == 9 ? KRAJ_UE_Z_WALUTA
               : stm == 3                                                 ? KRAJ_POZA_UE_Z_WALUTA
                                                                          : KRAJ_Z_WALUTA;
  return kraj_f4_lista(get, buffer, filter);
}

int waliduj_walute(Get4* get) {
  if (valid_waluta(get) != 0) return -1;
  // Takes exactly three characters from the entry's data, which need not end with a NUL.
  std::string code(static_cast<const char*>(get->data), 3);
  if (code == "PLN") {
    f4assign_double(H("KVA"), 1);
    f4assign_double(H("KKS"), 1);
    Redisplay();
    return 0;
  }
  // Dates become day numbers, so that subtracting 1 gives the day before, also across a month or a
  // year.
  long issue = date4long(f4ptr(H("DAW")));
  long sale = date4long(f4ptr(H("DAS")));
  int stm = f4int(H("STM"));
  if (stm != 4) {
    // The rate is that of the day before the issue or the sale. Issued on 10 May and sold on 8
    // May, delivery 3 takes 7 May (the sale came first), while delivery 2 takes 9 May, as it goes
    // by the issue date whatever the order. A rate not found leaves KVA as it was.
    bool byIssue = sale >= issue || stm == 2 || stm == 5 || stm == 7 || stm == 9;
    double rate = 0;
    if (kurs_waluty(code.c_str(), static_cast<int32_t>((byIssue ? issue : sale) - 1), &rate, 0, 0) > 0 && rate > 0)
      f4assign_double(H("KVA"), rate);
  }
  double booking = 0;
  // The booking rate goes by the earlier of the two dates for each delivery, also for 4, whose KVA
  // is not looked up here. A negative result refuses the entry; 0 accepts it with KKS unchanged.
  int rc = kurs_waluty(code.c_str(), static_cast<int32_t>(std::min(issue, sale) - 1), &booking, 0, 1);
  if (rc < 0) return -1;
  if (rc > 0 && booking > 0) f4assign_double(H("KKS"), booking);
  Redisplay();
  return 0;
}

// In PLN the rate is passed over. In another currency Enter and Down pass over it too, so the
// looked-up rate stands unless the operator comes to the entry with another key, such as Up.
int klawisz_kursu(Get4*, char*, int32_t) {
  if (FldQStr(H("WAL"), 1) == std::string("PLN")) return LastKey();
  int last = LastKey();
  if (last == KEY_ENTER || last == KEY_DOWN) return last;
  return g4char();
}

int po_kursie(Get4*) {
  // Whatever was typed, a PLN document ends with both rates 1.
  if (FldQStr(H("WAL"), 1) == std::string("PLN")) {
    f4assign_double(H("KVA"), 1);
    f4assign_double(H("KKS"), 1);
  }
  return 0;
}

int klawisz_kraju(Get4* get, char* buffer, int32_t) {
  if (!FieldIsEmpty(H("KNA"))) return LastKey();
  // Delivery 4 narrows the country list to the EU.
  int flags = KRAJ_DAJ_NAZWE | (f4int(H("STM")) == 4 ? KRAJ_UE : 0);
  return kraj_f4_lista(get, buffer, flags);
}

int waliduj_kraj(Get4* get) {
  // Judged by the entry's data, where a country made of blanks alone counts as empty; it is
  // refused for delivery 4 and accepted otherwise.
  bool empty = std::string(static_cast<const char*>(get->data), static_cast<size_t>(get->dataWidth))
                   .find_first_not_of(' ') == std::string::npos;
  return f4int(H("STM")) == 4 && empty ? -1 : 0;
}

int klawisz_podatnika_vat(Get4* get, char* buffer, int32_t data) {
  // Delivery 4 has already set RE3 to 'N' in wybierz_dostawe, and with KNA filled the entry is not
  // asked; in both cases the cursor passes on.
  if (f4int(H("STM")) == 4 || !FieldIsEmpty(H("KNA"))) return LastKey();
  return YesNoBlankIsYes(get, buffer, data);
}

const char* const kPaymentForms[] = {"1. GOTÓWKA", "2. PRZELEW", "3. CZEK Nr", "4. WYDŁUŻONY TERMIN",
                                     "5. POBRANIE POCZTOWE", "6. ZAPŁACONO GOTÓWKĄ", "7. KARTA PŁATNICZA",
                                     "8. POLECENIE ZAPŁATY"};

// Leaves out the kinds that waliduj_kwote_zaplacona treats as advances: 10 and 11 from 2024, 9 in
// register 2 before. Before 2024 the main register is left out as well, and po_formie_platnosci
// sets the state there for a new document.
bool PaymentDefaultsApply() {
  int kind = Kind();
  if (From2024()) return kind != 10 && kind != 11;
  return salesContext && salesContext->rejestr == 2 && kind != 9;
}

int klawisz_formy_platnosci(Get4* get, char* buffer, int32_t) {
  set_fun_help("F4", "Lista", 5);
  int key = g4char();
  if (key == KEY_F4) {
    static const char* const* list = MenuList(std::initializer_list<const char*>(
        {kPaymentForms[0], kPaymentForms[1], kPaymentForms[2], kPaymentForms[3], kPaymentForms[4], kPaymentForms[5],
         kPaymentForms[6], kPaymentForms[7]}));
    int chosen = get_menu_function(" WYBIERZ ", list, 1, -1, -1);
    if (chosen > 0) {
      std::memset(buffer, ' ', static_cast<size_t>(get->dataWidth));
      // Skips the three characters of the number, so "2. PRZELEW" enters PRZELEW; the blanks put
      // in before clear the rest of the entry.
      const char* text = list[chosen] + 3;
      std::memcpy(buffer, text, std::min(std::strlen(text), static_cast<size_t>(get->dataWidth)));
      // The field is written at once, so that the record already holds the new form when
      // ustaw_stan_zaplaty and the redisplay run.
      f4assign_n(H("PLA"), buffer, static_cast<unsigned>(get->dataWidth));
      if (PaymentDefaultsApply()) ustaw_stan_zaplaty();
      Redisplay();
    }
    return KEY_HOME;
  }
  // The F4 hint goes away when a control key leaves the entry; ordinary typing and the list leave
  // it up.
  if (WigetCtrlKey(key)) remove_fun_help("F4");
  return key;
}

int po_formie_platnosci(Get4*) {
  // The payment state follows the form in a new document only; retyping the form in a stored one
  // does not reset it here.
  if (Adding()) {
    ustaw_stan_zaplaty();
    Redisplay();
  }
  return 0;
}

// Keeps three things in step: NRM, position 13 of NKV and the procedures text. With yes the text
// becomes TAK even if no other mark is set; with no it stays TAK when another mark remains.
int po_mpp(Get4* get) {
  bool yes = static_cast<const char*>(get->data)[0] == 'T';
  f4assign_long(H("NRM"), yes ? 1 : 0);
  SetPosition("NKV", NKV_SPLIT_PAYMENT, yes ? 'T' : 'N');
  std::strcpy(teksty.procedures, AnySet("NKV", MARK_POSITIONS) ? "TAK" : "NIE");
  Redisplay();
  return 0;
}

// With AKT 1 or 3 the amount paid is passed over and cannot be typed in the main register.
int klawisz_kwoty_glowny(Get4*, char*, int32_t) {
  int akt = f4int(H("AKT"));
  return akt == 1 || akt == 3 ? LastKey() : g4char();
}

int klawisz_kwoty_pomocniczy(Get4*, char*, int32_t) {
  int tym = f4int(H("TYM"));
  return Kind() == 9 && (tym == 1 || tym == 2 || tym == 7) ? LastKey() : g4char();
}

int waliduj_kwote_zaplacona(Get4* get) {
  int kind = Kind();
  double paid = QuickDouble(static_cast<const char*>(get->data), get->dataWidth);
  bool advance = From2024() ? kind == 10 || kind == 11 : salesContext && salesContext->rejestr == 2 && kind == 9;
  // An advance's lines follow from the amount: the amount is spread over them, the lines are
  // summed, and the header's totals are written from those sums, in this order. A failure in
  // either of the first two refuses the entry before the totals are written.
  if (advance) {
    if (rozloz_zaliczke(paid) != 0 || sumuj_pozycje_dokumentu(0, salesContext->rejestr) != 0) return -1;
    zapisz_sumy_naglowka(kind);
  } else if (kind != 10) {
    // Other documents get only their paid mark, by comparing the amount due with the amount paid.
    // Kind 10 before 2024 is neither case, so its ZAP stays as it was.
    f4assign_char(H("ZAP"), KwotyRozliczone(KwotaDoRozliczenia(nullptr), paid) ? 'T' : 'N');
  }
  Redisplay();
  return 0;
}

int po_kwocie_korekty(Get4*) {
  // Only a new correction has its paid mark and VAT date worked out again from the amount.
  if (Adding()) {
    ustaw_znacznik_zaplaty();
    ustal_date_vat_mp_po_zaplacie();
    Redisplay();
  }
  return 0;
}

int klawisz_zwolnienia(Get4* get, char* buffer, int32_t) {
  set_fun_help("F4", "Lista", 5);
  int key = g4char();
  if (key == KEY_F4) {
    static const char* const* list =
        MenuList({"1. art.43 ust.1 ustawy o ptu. ", "2. art.113 ust.1 ustawy o ptu.", "3. art.113 ust.9 ustawy o ptu.",
                  "4. brak"});
    int chosen = get_menu_function(" WYBIERZ ", list, 1, -1, -1);
    if (chosen > 0) {
      // Unlike the payment form, the chosen text goes into the entry's buffer alone; the field is
      // not assigned here.
      std::memset(buffer, ' ', static_cast<size_t>(get->dataWidth));
      const char* text = list[chosen] + 3;
      std::memcpy(buffer, text, std::min(std::strlen(text), static_cast<size_t>(get->dataWidth)));
      Redisplay();
    }
    return KEY_HOME;
  }
  if (WigetCtrlKey(key)) remove_fun_help("F4");
  return key;
}

int wybierz_procedure_marzy(Get4*, char* buffer, int32_t) {
  int chosen = Choose(" WYBIERZ ", MarginList(), f4int(H("KSM")));
  if (chosen < 0) return KEY_UP;
  f4assign_long(H("KSM"), chosen);
  // The two margin marks exclude each other: choice 1 sets position 6 and clears 7, choices 2 to 4
  // do the reverse. odswiez_teksty_formularza keeps the same rule, so a change here must be made
  // there too.
  SetPosition("NKV", NKV_MARGIN_TRAVEL, chosen == 1 ? 'T' : 'N');
  SetPosition("NKV", NKV_MARGIN_GOODS, chosen >= 2 ? 'T' : 'N');
  ChoiceText(buffer, teksty.ksm, MarginList(), chosen);
  return KEY_ENTER;
}

int wybierz_konto_zaplaty(Get4*, char* buffer, int32_t) {
  int chosen = Choose(" WYBIERZ ", AccountList(), f4int(H("TYB")));
  if (chosen < 0) return KEY_UP;
  f4assign_long(H("TYB"), chosen);
  ChoiceText(buffer, teksty.tyb, AccountList(), chosen);
  return KEY_ENTER;
}

int klawisz_ksiegowania(Get4* get, char* buffer, int32_t data) {
  int key = wybierz_tak_nie(get, buffer, data);
  // A document not posted cannot keep PKA, since klawisz_pit_kasowego opens that entry only while
  // STV is 'T'.
  if (buffer[0] == 'N') f4assign_char(H("PKA"), 'N');
  return key;
}

int klawisz_pit_kasowego(Get4* get, char* buffer, int32_t data) {
  int kind = Kind();
  // A correction is judged by the kind it corrects. Kind 3 correcting kind 1 with STV 'T'
  // qualifies whatever its AKT, while kind 1 itself with AKT 3 does not; for kind 8 AKT plays no
  // part.
  int base = kind == 3 || kind == 4 ? f4int(H("TYM")) : kind;
  int akt = f4int(H("AKT"));
  bool qualifies = (base == 1 || base == 7 || base == 8) && f4char(H("STV")) == 'T' &&
                   !((kind == 1 || kind == 7) && (akt == 1 || akt == 3));
  if (!qualifies) return LastKey();
  return wybierz_tak_nie(get, buffer, data);
}

int wybierz_co_ksiegowac(Get4*, char* buffer, int32_t) {
  int chosen = Choose(Sys("KSIĘGUJ"), CostList(), f4int(H("STA")));
  if (chosen < 0) return LastKey();
  f4assign_long(H("STA"), chosen);
  ChoiceText(buffer, teksty.sta, CostList(), chosen);
  return KEY_ENTER;
}

int wybierz_rodzaj_sdr(Get4*, char* buffer, int32_t) {
  if (f4int(H("STM")) == 4) return KEY_UP;
  // Two of the three texts of DocumentList are offered; the third can be shown but not chosen
  // here. A stored 3 starts the menu at 1.
  static const char* const* offered = MenuList({"1. ZWYKŁY", "2. WEWNĘTRZNY"});
  int current = f4int(H("SDR"));
  int chosen = Choose("RODZAJ DOKUMENTU", offered, current <= 2 ? current : 1);
  if (chosen < 0) return KEY_UP;
  f4assign_long(H("SDR"), chosen);
  ChoiceText(buffer, teksty.sdr, DocumentList(), chosen);
  return KEY_ENTER;
}

int MarksKey(char* buffer, const char* name) {
  if (f4int(H("STM")) == 4) return KEY_UP;
  set_fun_help("F4", "Opcje", 5);
  // Stays in the entry through any number of openings of the marks window, and leaves by a control
  // key alone; other keys are dropped, so the text cannot be typed over.
  for (;;) {
    int key = g4char();
    if (key == KEY_F4) {
      bool gtu = std::string(name) != "Procedury";
      if (gtu)
        oznaczenia_gtu(0);
      else
        procedury(0);
      std::strcpy(gtu ? teksty.gtu : teksty.procedures, AnySet(gtu ? "NKK" : "NKV", MARK_POSITIONS) ? "TAK" : "NIE");
      Redisplay();
      continue;
    }
    if (WigetCtrlKey(key)) {
      remove_fun_help("F4");
      // The marks window changed the form's buffer, not the get's own, so the current text is
      // handed over on leaving; 3 characters cover both TAK and NIE.
      std::memcpy(buffer, std::string(name) == "Procedury" ? teksty.procedures : teksty.gtu, 3);
      return key;
    }
  }
}
int klawisz_procedur(Get4*, char* buffer, int32_t) { return MarksKey(buffer, "Procedury"); }
int klawisz_gtu(Get4*, char* buffer, int32_t) { return MarksKey(buffer, "Oznaczenia"); }

int ValidOrBlankDate(Get4* get) { return test_daty(get); }

// ---- the definition

// A choice field shows its text buffer, as its entry does, also where the
// form is only shown (the F2 preview).
void ShowChoiceText(TextCtrl* entry) {
  // A choice field defined through Builder::Text needs a row here, as a field that is not listed
  // draws nothing.
  const struct {
    const char* field;
    const char* text;
  } shown[] = {{"STM", teksty.stm}, {"TYB", teksty.tyb}, {"STA", teksty.sta}, {"KSM", teksty.ksm}, {"SDR", teksty.sdr}};
  for (const auto& s : shown)
    if (entry->field == Slot(s.field)) w4(entry->row, entry->col, s.text);
}

// The Define calls are given no array: they add to the definitions last reset, so a Builder works
// only after the two Reset calls of Build.
struct Builder {
  Formularz& f;
  bool correction;
  // Puts a display entry and an edit entry in the same place, both on the field's slot; date
  // fields also get the date picture.
  EditCtrl* Field(int row, int col, const char* name, GetKeyRoutine key = nullptr, GetValidator valid = nullptr,
                  uint32_t flags = 0) {
    DefineTextCtrl(row, col, Slot(name), 0);
    EditCtrl* e = DefineEditCtrl(row, col, Slot(name), EDIT_DATE | flags);
    if (e) {
      e->keyRoutine = key;
      e->validator = valid;
      if (f4type(*Slot(name)) == 'D') e->picture = "DD-MM/YY";
    }
    return e;
  }
  // The display entry is bound to the field but the edit entry to the buffer, so the key routine
  // has to write the field itself.
  EditCtrl* Text(int row, int col, char* buffer, GetKeyRoutine key, const char* name) {
    TextCtrl* t = DefineTextCtrl(row, col, Slot(name), 0);
    if (t) t->drawRoutine = ShowChoiceText;
    EditCtrl* e = DefineEditCtrl(row, col, buffer, EDIT_TEXT | EDIT_DIRECT);
    if (e) e->keyRoutine = key;
    return e;
  }
  TextCtrl* Shown(int row, int col, const char* name, const char* const* codes = nullptr) {
    TextCtrl* t = DefineTextCtrl(row, col, Slot(name), 0);
    if (t && codes) t->codeTexts = codes;
    return t;
  }
};

// The price entry with its number, as the list offers it.
void ShowPriceEntry(TextCtrl* entry) {
  static const char* const* l = MenuList({"1. NETTO", "2. BRUTTO"});
  int code = f4int(*entry->field);
  w4(entry->row, entry->col, code == 1 || code == 2 ? l[code] : "");
}

void ShowYesNo(TextCtrl* entry) { w4(entry->row, entry->col, f4char(*entry->field) == 'T' ? "TAK" : "NIE"); }
void ShowProcedures(TextCtrl* entry) { w4(entry->row, entry->col, teksty.procedures); }
void ShowGtu(TextCtrl* entry) { w4(entry->row, entry->col, teksty.gtu); }

// Lays out one form in the order the cursor visits it. Years from 2024 show some fields without an
// edit entry, and corrections move or drop others. It must run again when the register or the
// working year changes, as both are built into the result.
void Build(Formularz& f, bool correction, int rejestr) {
  bool from2024 = From2024();
  Builder b{f, correction};
  ResetTextCtrlDefinition(f.texts, sizeof f.texts);
  ResetEditCtrlDefinition(f.edits, sizeof f.edits);
  // Rows of the correction form below the buyer are two further down.
  int d = correction ? 2 : 0;
  TextCtrl* kind = b.Shown(0, 3, "TYV", from2024 ? nullptr : KindList());
  if (from2024 && kind) kind->drawRoutine = formularz_rodzaj;
  if (TextCtrl* prices = b.Shown(0, 67, "TRY")) prices->drawRoutine = ShowPriceEntry;
  DefineTextCtrl(1, 4, Slot("NRV"), 0)->drawRoutine = formularz_numer;
  if (correction) {
    if (TextCtrl* corrected = b.Shown(2, 3, "TYM")) corrected->drawRoutine = formularz_rodzaj_korygowany;
    b.Text(0, 43, teksty.sta, wybierz_co_ksiegowac, "STA");
    DefineTextCtrl(2, 10, Slot("NUK"), 0)->drawRoutine = formularz_numer_powiazany;
    // Bound to the register definition's own buffer, which odswiez_teksty_formularza fills from
    // NUK.
    EditCtrl* nuk = DefineEditCtrl(2, 10, definicjaRejestru->nuk, EDIT_TEXT | EDIT_DIRECT);
    nuk->keyRoutine = klawisz_korygowanego;
  } else {
    DefineTextCtrl(0, 30, Slot("NUK"), 0)->drawRoutine = formularz_numer_powiazany;
    DefineEditCtrl(0, 30, definicjaRejestru->nuk, EDIT_TEXT | EDIT_DIRECT);
  }
  b.Field(1, 68, "DAW", nullptr, waliduj_date_wystawienia);
  if (correction) b.Field(2, 68, "DAK", klawisz_korygowanego, test_daty_niepustej, EDIT_MUST);
  int r = correction ? 3 : 2;
  // From 2024 the delivery is shown without an edit entry, so wybierz_dostawe does not run from
  // this form.
  if (from2024)
    b.Shown(r, 13, "STM", HeaderDeliveryList());
  else
    b.Text(r, 13, teksty.stm, wybierz_dostawe, "STM");
  b.Field(r, 68, "DAS", nullptr, waliduj_date_sprzedazy);
  r++;
  b.Field(r, 14, "WAL", klawisz_waluty, waliduj_walute, EDIT_UPPER);
  EditCtrl* kva = b.Field(r, correction ? 34 : 32, "KVA", klawisz_kursu, po_kursie);
  kva->picture = "999.999999";
  EditCtrl* kks = b.Field(r, 68, "KKS", klawisz_kursu, po_kursie);
  kks->picture = "999.999999";
  // The plain form has the delivery in row 2, the currency in row 3 and the buyer from row 4; a
  // correction has them in rows 3, 4 and 6, its row 2 being taken by the corrected document.
  r = 4 + d;
  EditCtrl* code = b.Field(r, 14, "KNA", pole_kontrahenta, waliduj_kontrahenta, EDIT_UPPER);
  code->routineData = POLE_NAGLOWKA;
  b.Field(r, 54, "RE3", klawisz_podatnika_vat, data_vat_mp_wg_platnika);
  EditCtrl* nip = b.Field(r + 1, 14, "NIP", pole_nip_nabywcy);
  nip->routineData = POLE_NAGLOWKA;
  r = 6 + d;
  b.Field(r, 8, "NA1", klawisz_adresu);
  b.Field(r + 1, 8, "NA2", klawisz_adresu);
  b.Field(r + 2, 8, "ULI", klawisz_adresu);
  b.Field(r + 3, 16, "KOP", klawisz_adresu)->picture = "99-999";
  b.Field(r + 3, 23, "MIA", klawisz_adresu);
  if (correction) {
    b.Field(11, 58, "OP1", opis_f4_lista);
    b.Field(12, 58, "OP2", klawisz_pozycji);
    b.Field(12, 16, "KRA", klawisz_kraju);
    b.Field(13, 16, "TYK", klawisz_pozycji);
  } else {
    b.Field(9, 57, "OP1", opis_f4_lista);
    b.Field(10, 16, "KRA", klawisz_kraju, waliduj_kraj);
    b.Field(10, 57, "OP2", klawisz_pozycji);
  }
  r = correction ? 14 : 11;
  if (from2024) {
    DefineTextCtrl(r, 16, Slot("ANU"), 0)->drawRoutine = ShowYesNo;
    DefineTextCtrl(r, 74, Slot("TTR"), 0)->drawRoutine = ShowYesNo;
  } else {
    b.Field(r, 16, "ANU", wybierz_tak_nie);
    b.Field(r, 74, "TTR", wybierz_tak_nie);
  }
  if (!correction) {
    b.Field(12, 16, "NRZ", klawisz_pozycji);
    b.Field(12, 68, "DZM", klawisz_pozycji, ValidOrBlankDate);
  }
  r = correction ? 15 : 13;
  b.Field(r, 10, "PLA", klawisz_formy_platnosci, po_formie_platnosci);
  DefineTextCtrl(r, 54, Slot("NRM"), 0)->drawRoutine = formularz_mpp;
  // The operator edits 'T' or 'N' in the buffer; po_mpp turns it into NRM and the mark in NKV.
  EditCtrl* split = DefineEditCtrl(r, 54, teksty.split, EDIT_TEXT | EDIT_DIRECT);
  split->keyRoutine = wybierz_tak_nie;
  split->validator = po_mpp;
  b.Field(r, 68, "DPL", klawisz_pozycji, ValidOrBlankDate);
  r++;
  b.Field(r, 8, "UW1", klawisz_pozycji);
  b.Field(r + 1, 8, "UW2", klawisz_pozycji);
  b.Field(r + 2, 9, "WYS", klawisz_pozycji);
  b.Field(r + 2, 51, "ODE", klawisz_pozycji);
  b.Text(r + 3, 15, teksty.tyb, wybierz_konto_zaplaty, "TYB");
  // The payment block starts in row 13 or, in a correction, 15. One step and these four bring ZAP
  // to row 18 or 20 and OZA to 19 or 21, so rows 20 and 21 are free for RE1 and KSM in the plain
  // form alone.
  r += 4;
  b.Field(r, 16, "ZAP", wybierz_tak_nie);
  if (correction)
    b.Field(r, 64, "KZA", nullptr, po_kwocie_korekty);
  else
    b.Field(r, 64, "KZA", rejestr == 1 ? klawisz_kwoty_glowny : klawisz_kwoty_pomocniczy, waliduj_kwote_zaplacona);
  b.Field(r + 1, 16, "OZA");
  if (!correction) {
    b.Field(20, 35, "RE1", klawisz_zwolnienia);
    b.Text(21, 15, teksty.ksm, wybierz_procedure_marzy, "KSM");
  }
  b.Field(22, 16, "STV", correction ? wybierz_tak_nie : klawisz_ksiegowania);
  if (!correction) b.Text(22, 19, teksty.sta, wybierz_co_ksiegowac, "STA");
  if (definicjaRejestru->cashPitShown && (correction || rejestr == 1)) b.Field(22, 44, "PKA", klawisz_pit_kasowego);
  b.Field(22, 69, "DAV", nullptr, waliduj_date_vat);
  b.Text(23, 15, teksty.sdr, wybierz_rodzaj_sdr, "SDR");
  // The entries exist only with this option on; etykiety_formularza_naglowka blanks their place
  // under the same condition.
  if (salesOptions.procedureMarks == 'T') {
    DefineTextCtrl(23, 42, Slot("NKV"), 0)->drawRoutine = ShowProcedures;
    DefineTextCtrl(23, 74, Slot("NKK"), 0)->drawRoutine = ShowGtu;
    DefineEditCtrl(23, 42, teksty.procedures, EDIT_TEXT | EDIT_DIRECT)->keyRoutine = klawisz_procedur;
    DefineEditCtrl(23, 74, teksty.gtu, EDIT_TEXT | EDIT_DIRECT)->keyRoutine = klawisz_gtu;
  }
  if (correction) {
    b.Shown(24, 22, "KRN");
    // The display list is closed by the flag on its last entry, so an entry added later must go
    // before this one.
    DefineTextCtrl(24, 42, Slot("KRV"), DEF_LAST);
  } else {
    b.Shown(24, 14, "NET");
    b.Shown(24, 37, "VAT");
    DefineTextCtrl(24, 64, Slot("BRU"), DEF_LAST);
  }
  // The list ends after its last entry.
  for (EditCtrl* e = f.edits; e < f.edits + FORM_ENTRIES; e++)
    if (!e->data) {
      (e - 1)->flags |= DEF_LAST;
      // The entry before the first empty slot got the closing flag. Which entry is last depends on
      // the options, so it is found here and not flagged where it is defined.
      break;
    }
}

// Null when the form has no such entry, as with KSM in a correction, so callers check the result.
EditCtrl* Entry(Formularz& f, const void* data) {
  for (EditCtrl* e = f.edits; e < f.edits + FORM_ENTRIES && e->data; e++)
    if (e->data == data) return e;
  return nullptr;
}

// Entry of a field or buffer reachable or skipped in both forms.
void Reachable(const void* data, bool on) {
  // Both forms are set together, whichever is going to be shown; a form without the entry is
  // passed over.
  for (Formularz& f : formularze)
    if (EditCtrl* e = Entry(f, data)) {
      if (on)
        e->flags &= ~EDIT_SKIP;
      else
        e->flags |= EDIT_SKIP;
    }
}
void Shown(const char* name, bool on) {
  for (Formularz& f : formularze) SetTextCtrlEnabled(f.texts, Slot(name), on ? 0 : 0x80);
}

bool NukCase(int kind, int sdrOrFlag) {
  int rejestr = salesContext ? salesContext->rejestr : 1;
  // From 2024 it depends on register 2 and kinds 9 and 10, and the second argument plays no part.
  // Before, kind 9 in register 1 passes outright, and in register 2 only with 3 as the argument.
  if (From2024()) return rejestr == 2 && (kind == 9 || kind == 10);
  return kind == 9 && (rejestr == 1 || sdrOrFlag == 3);
}

void Layout(int kind, bool marginCost, bool nuk) {
  // Narrower than `marginCost`: a correction of a margin document may choose what to post, but the
  // margin procedure belongs to kind 8 itself, from 2013 on.
  bool marginProcedure = kind == 8 && WorkingYear() >= FIRST_MARGIN_YEAR;
  Reachable(teksty.sta, marginCost);
  Shown("STA", marginCost);
  Reachable(teksty.ksm, marginProcedure);
  Shown("KSM", marginProcedure);
  // NUK and SDR exclude each other, so the cursor meets one of them. This call may also skip NUK
  // in the correction form, so the line that opens it again there has to stay after it.
  Reachable(definicjaRejestru->nuk, nuk);
  Reachable(teksty.sdr, !nuk);
  // A correction always names the document it corrects.
  if (EditCtrl* corrected = Entry(formularze[1], definicjaRejestru->nuk)) corrected->flags &= ~EDIT_SKIP;
}

}  // namespace

void RedisplayHeaderForm() {
  BrowseContext* c = CurrentBrowse;
  // Repaints the whole edit window when the current browse has one open; without it only the
  // entries are refreshed.
  if (c && c->edit_window >= 0) wyswietl_edit_window_modify(c, c->edit_window, FORM_BACKGROUND_ATTR, FORM_FIELD_ATTR);
  Redisplay();
}

void buduj_formularze_naglowka(int rejestr) {
  // Set before building, because the lists taken by Build read it.
  rejestrFormularzy = rejestr;
  Build(formularze[0], false, rejestr);
  Build(formularze[1], true, rejestr);
}

EditCtrl* pola_formularza(int correction) { return formularze[correction ? 1 : 0].edits; }
TextCtrl* teksty_formularza(int correction) { return formularze[correction ? 1 : 0].texts; }

// Call it whenever another header becomes current. Besides filling the buffers it writes the two
// margin marks into NKV of the record buffer, so it is not a mere read.
void odswiez_teksty_formularza() {
  CodeText(teksty.stm, HeaderDeliveryList(), f4int(H("STM")));
  CodeText(teksty.tyb, AccountList(), f4int(H("TYB")));
  CodeText(teksty.sta, CostList(), f4int(H("STA")));
  CodeText(teksty.ksm, MarginList(), f4int(H("KSM")));
  CodeText(teksty.sdr, DocumentList(), f4int(H("SDR")));
  // Any NRM from 1 up shows as yes.
  teksty.split[0] = f4int(H("NRM")) >= 1 ? 'T' : 'N';
  teksty.split[1] = 0;
  int ksm = f4int(H("KSM"));
  // The margin marks go in before the procedures text is worked out from NKV: with KSM 1 and no
  // other mark set, the text must already say TAK.
  SetPosition("NKV", NKV_MARGIN_TRAVEL, ksm == 1 ? 'T' : 'N');
  SetPosition("NKV", NKV_MARGIN_GOODS, ksm >= 2 ? 'T' : 'N');
  std::strcpy(teksty.gtu, AnySet("NKK", MARK_POSITIONS) ? "TAK" : "NIE");
  std::strcpy(teksty.procedures, AnySet("NKV", MARK_POSITIONS) ? "TAK" : "NIE");
  definicja_rejestru_sprzedazy& d = *definicjaRejestru;
  std::memset(d.nuk, ' ', sizeof d.nuk - 1);
  // Copies no more than the shorter of the field and the buffer; the blanks and the NUL fill the
  // rest.
  std::memcpy(d.nuk, f4ptr(H("NUK")), std::min<size_t>(f4len(H("NUK")), sizeof d.nuk - 1));
  d.nuk[sizeof d.nuk - 1] = 0;
}

// For a new document the corrected kind and the advance flag come from the caller and the register
// definition; uklad_formularza_modyfikacji reads TYM and SDR from the stored header instead.
void uklad_formularza_nowego(int kind, int correctedKind) {
  Layout(kind, kind == 8 || correctedKind == 8, NukCase(kind, definicjaRejestru->advanceFlag));
}

void uklad_formularza_modyfikacji(int kind) {
  bool marginCost = kind == 8 || ((kind == 3 || kind == 4) && f4int(H("TYM")) == 8);
  Layout(kind, marginCost, NukCase(kind, f4int(H("SDR"))));
}

void etykiety_formularza_naglowka() {
  int kind = Kind();
  int rejestr = salesContext ? salesContext->rejestr : 1;
  // The previous attribute is kept and put back at the end of the labels, so that later output
  // keeps its colours.
  int old = w4attribute(LABEL_ATTR);
  if (rejestr == 1 && definicjaRejestru->cashPitShown) w4(22, 27, "czy PIT kasowy ?");
  bool margin = kind == 8 || ((kind == 3 || kind == 4) && f4int(H("TYM")) == 8);
  if (margin && WorkingYear() >= FIRST_MARGIN_YEAR) w4(21, 0, Sys("procedura marży"));
  if (NukCase(kind, f4int(H("SDR")))) w4(0, 27, "nr");
  // Written over "nr" in the same place, so it has to come second: kind 9 in the main register
  // before 2024 with TYM 6 first gets "nr", then "do".
  if (rejestr == 1 && (kind == 1 || kind == 2 || kind == 9) && f4int(H("TYM")) == 6) w4(0, 27, "do");
  w4attribute(TOTALS_ATTR);
  w4(24, 0, kind == 3 || kind == 4 ? "RAZEM KOREKTY:" : "RAZEM:");
  w4attribute(old);
  // Blanks columns 31 to 72 of the row, where the two marks would stand, since Build leaves their
  // entries out.
  if (salesOptions.procedureMarks != 'T') w4repeat(23, 31, ' ', 42);
}

int klawisz_pozycji(Get4* get, char* buffer, int32_t data) {
  (void)get;
  (void)buffer;
  (void)data;
  // A stored document's lines are not opened from its header form; the key is simply read.
  if (!Adding()) return g4char();
  int kind = Kind();
  // With this option a new document takes a VAT summary in place of lines, except for delivery 4,
  // which goes on to the line keys.
  if (salesOptions.stored24 == 'T' && f4int(H("STM")) != 4) return wprowadz_podsumowanie_vat(kind, 0);
  bool margin = kind == 8 || ((kind == 3 || kind == 4) && f4int(H("TYM")) == 8);
  ShowLineEntryHints(margin, LINE_HINTS_ORDER);
  int key = g4char();
  // The key is replaced by the outcome of the line entry: KEY_HOME to stay in the entry, KEY_ESC
  // when it failed.
  if (key == KEY_F4 || key == KEY_F5) key = LinesFromForm(key);
  // KEY_HOME leaves the hints up because the cursor stays in an entry where F4 and F5 still work.
  if (WigetCtrlKey(key) && key != KEY_HOME) RemoveLineEntryHints();
  std::strcpy(teksty.gtu, AnySet("NKK", MARK_POSITIONS) ? "TAK" : "NIE");
  return key;
}
