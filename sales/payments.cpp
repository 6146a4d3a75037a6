#include "sales/payments.h"

#include <cstring>
#include <string>

#include "app/document_kinds.h"
#include "app/document_text.h"
#include "app/module_entries.h"
#include "app/option_sets.h"
#include "app/settlement.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/dates.h"
#include "env/error_codes.h"
#include "env/messages.h"
#include "env/numbers.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "sales/document_header.h"
#include "sales/document_totals.h"
#include "sales/interrupted_entry.h"
#include "sales/sales_context.h"
#include "tables/cash_tables.h"
#include "tables/catalogue.h"
#include "tables/sales_tables.h"
#include "ui/browse.h"
#include "ui/desktop.h"
#include "ui/get4.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/opened_window.h"
#include "ui/record_stamp.h"
#include "ui/std_windows.h"
#include "ui/window4.h"

namespace {

constexpr int FIRST_YEAR_2024 = 2024;
constexpr int FORM_CASH = 1, FORM_PAID_IN_CASH = 6;
constexpr int MSG_ADDED_TO_CASH = 20074;   // "Dopisano do kasy."
constexpr int MSG_AMOUNT_POSITIVE = 20112;   // "Kwota musi być dodatnia."
constexpr int MSG_HAS_FINAL_INVOICE = 247, MSG_CHANGES_NOT_ADVISED = 32;
constexpr int NOTE_WIDTH = 60;
constexpr const char* AMOUNT_PICTURE = "99999999.99";

DbField* Header(const char* name) { return d4field(Z5SPRZ.table, name); }
double HeaderValue(const char* name) { return f4double(Header(name)); }
int Kind() { return f4int(Header("TYV")); }
int Register() { return salesContext ? salesContext->rejestr : 1; }
int SourceType() { return Register() == 2 ? SOURCE_AUXILIARY_SALES : SOURCE_SALES; }
double Rate() { return FldKurs(Header("KKS")); }
double Pln(double amount) { return ROUND(amount * Rate(), 2); }

bool CashForm() {
  int form = kod_formy_platnosci(Header("PLA"));
  return form == FORM_CASH || form == FORM_PAID_IN_CASH;
}

void Copy(char* destination, size_t size, const char* text) {
  std::strncpy(destination, text, size - 1);
  destination[size - 1] = 0;
}
template <size_t N>
void CopyField(char (&destination)[N], const char* name) {
  Copy(destination, N, FldQStr(Header(name), 1));
}
void CopyDate(char* destination, const char* name) {
  std::memcpy(destination, f4ptr(Header(name)), 8);
  destination[8] = 0;
}

// What every request of the current header carries: currency, key,
// document number and title, buyer.
void FillDocument(PlatnoscKasowa& r) {
  std::strcpy(r.waluta, "PLN");
  r.kurs_kwoty = r.kurs_zaplaty = 1.0;
  Copy(r.numer_dokumentu, sizeof r.numer_dokumentu, opis_numeru_dokumentu());
  Copy(r.tytul, sizeof r.tytul, opis_dokumentu_sprzedazy(Register()));
  CopyField(r.kod_kontrahenta, "KNA");
  CopyField(r.nazwa1, "NA1");
  CopyField(r.nazwa2, "NA2");
  CopyField(r.kod_pocztowy, "KOP");
  CopyField(r.miasto, "MIA");
  CopyField(r.ulica, "ULI");
  r.rok = WorkingYear();
  r.rekord = static_cast<int32_t>(d4recno(Z5SPRZ.table));
  r.typ_zrodla = SourceType();
  r.kurs = Rate();
}

// Documents the auxiliary register's payments leave alone: those taken into
// a final or collective invoice.
bool ReadOnlyInAuxiliary() {
  if (Register() != 2) return false;
  int kind = Kind();
  return (f4int(Header("TYM")) > 0 && (kind == 9 || kind == 11 || kind == 10)) ||
         (f4int(Header("AKT")) == 2 && kind == 6);
}

void Redisplay() { browse_call(0, d4recno(Z5SPRZ.table)); }

bool EmptyRegister() { return CurrentBrowse && EmptyBrowseWarning(CurrentBrowse) != 0; }

void Refused(const char* first) { MessageWindow(MB_WARNING, first, MSG_CHANGES_NOT_ADVISED, " "); }

// The refusal of " KP " in the auxiliary register, NULL for none.
const char* KpRefusal() {
  if (Register() != 2) return nullptr;
  int kind = Kind();
  const char* proForma = Sys("Faktura pro forma ma fakturę zbiorczą.");
  const char* hasFinal = EnvFindString(MSG_HAS_FINAL_INVOICE);
  if (WorkingYear() >= FIRST_YEAR_2024) {
    if (kind == 11 || kind == 10) return hasFinal;
    if (kind == 6) return proForma;
  } else {
    if (f4int(Header("TYM")) > 0 && kind == 9) return hasFinal;
    if (f4int(Header("AKT")) == 2 && kind == 6) return proForma;
  }
  return nullptr;
}

// Whether " KP " refuses the current header, told with `tell`.
bool KpRefused(bool tell = true) {
  const char* refusal = KpRefusal();
  if (refusal && tell) Refused(refusal);
  return refusal != nullptr;
}

// The payment's entry window, open for its scope.
OpenedWindow PaymentWindow(int row, int col, int height, int width) {
  return OpenedWindow([&] {
    return DefineWprowadzWindow(row, col, height, width, Sys("Wprowadź kwotę płatności"), nullptr, nullptr);
  });
}

void AmountGet(int row, int col, double* value, bool displayOnly) {
  g4double(row, col, value);
  g4picture(AMOUNT_PICTURE);
  if (displayOnly) g4disabled();
}

const char* WorkingDate() {
  static char date[9];
  if (salesContext)
    std::memcpy(date, salesContext->workingDate, 8);
  else
    date4today(date);
  date[8] = 0;
  return date;
}

// Ctrl+P on an advance invoice: the paid amount goes over its lines and the
// lines' sums into the header; false on an error.
bool SpreadOverAdvanceLines() {
  if (rozloz_zaliczke(HeaderValue("KZA")) != 0) return false;
  if (sumuj_pozycje_dokumentu(0, Register()) != 0) return false;
  zapisz_sumy_naglowka(Kind());
  return true;
}

// What the cash book holds for the current document, in PLN.
double CashHeld() {
  return Z5KASA.table ? SumaKasyDokumentu(SourceType(), WorkingYear(), d4recno(Z5SPRZ.table)) : 0;
}

// What is still due on the current document, in PLN: the amount due less
// its paid amount (as a payment's mark on it says, while one stands), or
// less what the cash book holds for it when that goes further.
double RemainingPln() {
  double due = Pln(KwotaDoRozliczenia(nullptr));
  double paid = Pln(MarkedPaidAmount(SourceType(), WorkingYear()));
  return ROUND(DueLeft(due, paid, CashHeld()), 2);
}

bool AdvanceInvoice() {
  return WorkingYear() < FIRST_YEAR_2024 ? Register() == 2 && Kind() == 9 : Kind() == 11;
}

// Ctrl+P's refusal of an advance invoice taken into a final one, told
// with `tell`.
bool GatheredAdvanceRefused(bool tell = true) {
  if (!AdvanceInvoice() || f4int(Header("TYM")) <= 0) return false;
  if (tell) Refused(EnvFindString(MSG_HAS_FINAL_INVOICE));
  return true;
}

// The cash request of the current header: with `zapisz` for an entry written
// at once, else for the cash book window. False when a statement without a
// bank cannot be shown.
bool FillRequest(PlatnoscKasowa& r, int zapisz, double kwota, int suma_zaliczek) {
  r.kod_banku = f4int(Header("TYB"));
  double due = KwotaDoRozliczenia(nullptr);
  bool explicitAmount = kwota > 0;
  if (zapisz) {
    r.kwota_zaplacona = 0;
    r.kwota = Pln(kwota != 0 ? kwota : due);
  } else {
    r.kwota_zaplacona = Pln(kwota);
    r.kwota = Pln(due);
  }
  if (suma_zaliczek)
    r.rodzaj = '4';
  else if (CashForm())
    r.rodzaj = r.kwota >= 0 ? '1' : '2';
  else
    r.rodzaj = '3';
  if (r.rodzaj == '3' && (r.kod_banku < 1 || r.kod_banku > 6)) {
    if (!zapisz) {
      Alarm(Sys("Brak kodu banku."));
      return false;
    }
    r.kod_banku = 1;
  }
  FillDocument(r);
  if (r.rodzaj == '4') {
    std::string title = std::string(r.tytul) + " suma zaliczek";
    Copy(r.tytul, sizeof r.tytul, title.c_str());
  }
  CopyField(r.opis_platnosci, "OZA");
  CopyDate(r.data, FieldIsEmpty(Header("DPL")) || (zapisz && explicitAmount) ? "DAW" : "DPL");
  return true;
}

}  // namespace

bool SettlementRequestOfDocument(PlatnoscKasowa* r) {
  double due = KwotaDoRozliczenia(nullptr);
  if (due == 0) return false;
  *r = PlatnoscKasowa{};
  r->kwota = Pln(due);
  r->kwota_zaplacona = Pln(HeaderValue("KZA"));
  r->rodzaj = r->kwota > 0 ? 'N' : 'Z';
  FillDocument(*r);
  CopyDate(r->data, "DAW");
  CopyDate(r->termin, "DPL");
  return true;
}

namespace {

// The operator learns that the current document's payment was not written
// (`result` r4locked: another workstation held its data).
void TellPaymentNotWritten(int result) {
  std::string number = opis_numeru_dokumentu();
  ZaplataNieZapisana(result, number.c_str());
}

// The settlement entry refreshed before a cash entry is written for the
// document: 0 when it was (or needed nothing), else the write's result:
// a payment the entry could not follow is not written.
int SettlementRefreshedForPayment() {
  int settled = zapisz_rozliczenie_dokumentu(1);
  return settled == 1 ? 0 : settled;
}

// The cash entry of the current header written at once (the whole amount
// due when `kwota` is 0; nothing when that is 0). 0, r4locked or -1.
int WriteCashEntryNow(double kwota, int suma_zaliczek) {
  PlatnoscKasowa r{};
  FillRequest(r, 1, kwota, suma_zaliczek);
  if (r.kwota == 0) return 0;
  int rc = dopisz_platnosc_do_kasy(&r, 1);
  return rc == 0 || rc == r4locked ? rc : -1;
}

// A KP or KW of the current document appended and passed to its header as
// `how` says (finance/payments.h), what the operator saw due weighed when
// `seen` is given: the write's result.
int WriteCashPayment(const char* data, double kwota, int how, const DueSeen* seen) {
  PlatnoscKasowa r{};
  r.rodzaj = kwota > 0 ? '1' : '2';
  r.kwota = kwota;
  FillDocument(r);
  std::memcpy(r.data, data, 8);
  r.data[8] = 0;
  return ZapiszPlatnoscDokumentu(&r, how, seen);
}

// The payment's entry printed once written, else the operator told (unless
// what the weighing found was told or asked), the locks let go by then.
// 0, or -1.
int CashPaymentDone(int result) {
  if (result == 0) {
    DrukujKPKW(0);
    return 0;
  }
  if (result != PAYMENT_NOT_DUE) TellPaymentNotWritten(result);
  return -1;
}

// One try of a typed payment: the cash book and the header locked first
// (in the payment's own order) and the header read again under them,
// what is due weighed before the settlement entry is refreshed from what
// another workstation left (nothing written for a payment beyond what is
// due now, or a document deleted meanwhile: left in `seen.found`), the
// payment's write weighing it again under its own locks; all let go. The
// write's result, or the refresh's in `*refused`.
int TryTypedCashPayment(const char* date, double amount, int how, const DueSeen& seen, int* refused) {
  PaymentTellsHeld tells;
  DbTable* cash = Z5KASA.table;
  DbTable* headers = Z5SPRZ.table;
  long record = d4recno(headers);
  bool book = cash && !cash->file_locked;
  int result = book ? set_lock(cash, -1) : 0;
  if (result == 0) result = go_and_lock(headers, record);
  DueSeen confirmed;
  if (result == 0) result = WeighDueOfCurrentHeader(seen, SourceType(), WorkingYear(), amount, &confirmed);
  if (result == 0) {
    *refused = SettlementRefreshedForPayment();
    if (*refused == 0) result = WriteCashPayment(date, amount, how, &confirmed);
  }
  d4unlock(headers);
  if (book) d4unlock(cash);
  return result;
}

// A payment the operator typed after seeing what `seen` says, tried under
// its locks; what the weighing found told or asked with every lock let
// go, and a payment confirmed tried again, weighed against the figure
// confirmed. 0 or -1.
int WriteTypedCashPayment(const char* date, double amount, int how, DueSeen seen) {
  DueFound found;
  seen.found = &found;
  int result = 0, refused = 0;
  do result = TryTypedCashPayment(date, amount, how, seen, &refused);
  while (refused == 0 && result == PAYMENT_NOT_DUE && AnswerDueFound(&seen));
  if (refused != 0) {
    TellPaymentNotWritten(refused);
    return -1;
  }
  return CashPaymentDone(result == 0 || result == r4locked || result == PAYMENT_NOT_DUE ? result : -1);
}

}  // namespace

int platnosc_kasowa_dokumentu(int zapisz, double kwota, int suma_zaliczek) {
  if (zapisz) {
    int rc = WriteCashEntryNow(kwota, suma_zaliczek);
    if (rc != 0) TellPaymentNotWritten(rc);
    return rc;
  }
  PlatnoscKasowa r{};
  r.tylko_podglad = ReadOnlyInAuxiliary() ? 1 : 0;
  if (FillRequest(r, 0, kwota, suma_zaliczek)) PrzegladajKase(&r, 0, r.tylko_podglad);
  return 0;
}

void platnosc_calej_kwoty(PlatnoscKasowa* request) {
  *request = PlatnoscKasowa{};
  FillRequest(*request, 1, 0, 0);
}

int dopisz_platnosc_do_kasy(PlatnoscKasowa* request, int komunikat) {
  int rc = ZapiszPlatnoscDokumentu(request, PAYMENT_OWN_AMOUNT);
  if (rc == 0 && komunikat) Informacja(MSG_ADDED_TO_CASH);
  return rc;
}

int zapisz_rozliczenie_dokumentu(int wymus) {
  PlatnoscKasowa r;
  return SettlementRequestOfDocument(&r) ? ZapiszRozliczenie(wymus, &r) : 1;
}

int kasa_dokumentu() {
  if (EmptyRegister() || !EndWorkLeftOn(SALES_DOCUMENTS)) return 0;
  platnosc_kasowa_dokumentu(0, HeaderValue("KZA"), 0);
  Redisplay();
  return 0;
}

int wprowadz_platnosc(int rejestr) {
  (void)rejestr;   // the register of the running context
  if (EmptyRegister()) return 0;
  bool advance = AdvanceInvoice();
  if (GatheredAdvanceRefused()) return 0;
  if (!EndWorkLeftOn(SALES_DOCUMENTS)) return 0;
  double remaining = RemainingPln();
  double paid = remaining;
  char date[9];
  std::memcpy(date, WorkingDate(), 9);
  char note[NOTE_WIDTH + 1];
  Copy(note, sizeof note, FldQStr(Header("OZA"), 1));
  int key;
  {
    OpenedWindow window = PaymentWindow(12, 1, 6, 78);
    if (window.handle < 0) return 0;
    static const char* const labels[] = {"kwota należna.", "kwota wpłacana", "data wpłaty...", "opis płatności"};
    for (int i = 0; i < 4; i++) w4(i, 1, Sys(labels[i]));
    AmountGet(0, 16, &remaining, true);
    AmountGet(1, 16, &paid, false);
    g4date(2, 16, date);
    g4picture("DD-MM/YY");
    g4(3, 16, note);
    g4width(NOTE_WIDTH, NOTE_WIDTH);
    add_help_line();
    set_fun_help("F2", "Zapisz", 1);
    key = g4read();
    remove_help_line();
  }
  if (key != KEY_F2 || !PaymentBeyondDueAllowed(remaining, paid, remaining < 0)) return 0;
  DbTable* headers = Z5SPRZ.table;
  // Another workstation may take the invoice into a final one meanwhile.
  DueSeen seen{DueSeen::ASK, true, remaining, DueSeen::HEADER, GatheredAdvanceRefused};
  EnteredPayment payment{SourceType(), WorkingYear(), d4recno(headers), ROUND(paid / Rate(), 2), {}, note,
                         advance ? SpreadOverAdvanceLines : nullptr, SettlementRequestOfDocument, &seen};
  std::memcpy(payment.date, date, sizeof payment.date);
  // The header, its lines and its settlement entry (which follows the paid
  // state whether settled or not) together, under the whole headers' lock;
  // what the weighing found told or asked with it let go, and a payment
  // confirmed tried again.
  DueFound found;
  seen.found = &found;
  int result = 0;
  do {
    PaymentTellsHeld tells;
    result = set_lock(headers, -1);
    if (result == 0) {
      result = SaveEnteredPayment(payment);
      d4unlock(headers);
    }
  } while (result == PAYMENT_NOT_DUE && AnswerDueFound(&seen));
  if (result != 0 && result != PAYMENT_NOT_DUE) TellPaymentNotWritten(result);
  Redisplay();
  return 0;
}

int wplata_kp_dokumentu() {
  if (EmptyRegister() || KpRefused() || !EndWorkLeftOn(SALES_DOCUMENTS)) return 0;
  double due = RemainingPln();
  double paid = due;
  char date[9];
  std::memcpy(date, WorkingDate(), 9);
  int key;
  {
    OpenedWindow window = PaymentWindow((Desktop.rows - 7) / 2, (Desktop.cols - 40) / 2, 7, 40);
    if (window.handle < 0) return 0;
    static const char* const labels[] = {"data wystawienia..", "", "kwota należna.....", "kwota wpłacana...."};
    for (int i = 0; i < 4; i++) w4(1 + i, 1, Sys(labels[i]));
    g4date(1, 20, date);
    g4picture("DD-MM/YY");
    AmountGet(3, 20, &due, true);
    AmountGet(4, 20, &paid, false);
    key = g4read();
  }
  if (key == KEY_ESC) return 0;
  // A correction's money goes back by a KW of the cash book.
  if (paid <= 0) {
    Uwaga(MSG_AMOUNT_POSITIVE);
    return 0;
  }
  if (!PaymentBeyondDueAllowed(due, paid, due < 0)) return 0;
  WriteTypedCashPayment(date, paid, PAYMENT_PASS_ON, DueSeen{DueSeen::ASK, true, due, DueSeen::HEADER, KpRefused});
  Redisplay();
  return 0;
}

void platnosc_po_wydruku() {
  int kind = Kind();
  if (salesOptions.printKp == 'N' || !CashForm() || kind < 1 || kind > 9 || kind == 5 || kind == 6) return;
  if (!EndWorkLeftOn(SALES_DOCUMENTS)) return;
  // What the header says was paid and the cash book does not hold yet (a
  // paid document's entry written by its save is not offered again).
  double amount = ROUND(Pln(HeaderValue("KZA")) - CashHeld(), 2);
  if (amount <= 0) return;
  // What the cash book may still take for it.
  double due = ROUND(Pln(KwotaDoRozliczenia(nullptr)) - CashHeld(), 2);
  int key;
  {
    OpenedWindow window = PaymentWindow(12, 15, 5, 50);
    if (window.handle < 0) return;
    w4(1, 1, Sys("kwota wpłacana...."));
    AmountGet(1, 20, &amount, false);
    add_help_line();
    set_fun_help("F2", "Zapisz", 1);
    key = g4read();
    remove_help_line();
  }
  if (key == KEY_ESC || amount <= 0) return;
  char date[9];
  CopyDate(date, "DAW");
  // The entry books what the header says was paid at the sale.
  WriteTypedCashPayment(date, amount, PAYMENT_RECORDED, DueSeen{DueSeen::ASK, true, due, DueSeen::CASH});
}

int zapisz_wplate_gotowkowa(const char* data, double kwota) {
  return CashPaymentDone(WriteCashPayment(data, kwota, PAYMENT_PASS_ON, nullptr));
}

int platnosci_po_zapisaniu() {
  if (f4char(Header("ZAP")) == 'T' && salesOptions.paidToCash == 'T') {
    int kind = Kind();
    bool ownAmount = Register() == 2 && (kind == 9 || kind == 10 || kind == 11);
    // Not told here: the save tells what became of the document.
    int paid = WriteCashEntryNow(ownAmount ? HeaderValue("KZA") : 0, 0);
    if (paid != 0) return paid;
  }
  int entry = zapisz_rozliczenie_dokumentu(0);   // 1: none needed
  return entry == 0 || entry == 1 ? 0 : entry == r4locked ? r4locked : -1;
}
