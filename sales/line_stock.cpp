// The defaults of a new sales line and the stock a goods line takes when it
// is added, changed or deleted. Each path moves the one quantity of
// ilosc_magazynowa_pozycji, and STA says whether the line holds stock, so
// what a line took is exactly what goes back.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "app/option_sets.h"
#include "app/stock_journal.h"
#include "app/vat_services.h"
#include "app/vat_summary.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/numbers.h"
#include "env/session/field_text.h"
#include "masterdata/appended_lines.h"
#include "masterdata/catalogue_lists.h"
#include "masterdata/line_deletion.h"
#include "masterdata/stock_update.h"
#include "sales/document_header.h"
#include "sales/document_lines.h"
#include "sales/document_totals.h"
#include "sales/line_code.h"
#include "sales/line_fields.h"
#include "sales/line_form.h"
#include "sales/sales_context.h"
#include "tables/catalogue.h"
#include "tables/masterdata_tables.h"
#include "tables/sales_tables.h"
#include "ui/browse.h"
#include "ui/message_box.h"

kontekst_pozycji* kontekstPozycji = nullptr;
double rabatDokumentu = 0;

namespace {

constexpr int FIRST_YEAR_OF_DELIVERY_TYPES = 2024;
constexpr int FIRST_YEAR_OF_RTY = 2022;

DbField* Header(const char* name) { return d4field(Z5SPRZ.table, name); }
DbField* Line(const char* name) { return d4field(Z5SPRE.table, name); }
int Digit(DbField* field) { return c4atoi(f4ptr(field), static_cast<int>(f4len(field))); }
char Mark(DbField* field) { return static_cast<char>(f4char(field)); }
int Rejestr() { return salesContext ? salesContext->rejestr : 1; }
bool Before2024() { return WorkingYear() < FIRST_YEAR_OF_DELIVERY_TYPES; }

void SetChanged() {
  if (kontekstPozycji) kontekstPozycji->zmiana = 1;
}
int Kind() { return kontekstPozycji ? kontekstPozycji->rodzaj : f4int(Header("TYV")); }

// The catalogue code of the line as a C string, cut at the field.
void CopyField(char* out, size_t size, DbField* field) {
  size_t n = std::min(size - 1, static_cast<size_t>(f4len(field)));
  std::memcpy(out, f4ptr(field), n);
  out[n] = '\0';
}

int DomesticCode() {
  int exemption = salesOptions.list103;
  return exemption == 2 || exemption == 3 ? 4 : salesOptions.usualVatCode;
}

// A quantity of the current line's goods taken out (or put back), the
// line's STA given `holds` in the same step: its buffer, or `image` when
// given, written with the goods (masterdata/stock_update.h), as a step of
// `change` when given. aktualizuj_ilosc's result, and *written.
int MoveStock(const char* code, const char* name, double quantity, char holds, int* written,
              const std::string* image = nullptr, LineStockChange* change = nullptr) {
  const StockHolder holder{Z5SPRE.table, "STA", holds, image, change};
  return aktualizuj_ilosc(code, name, quantity, 1, written, &holder);
}

// The quantity taken out for the current line, noted on the line as
// HeldAfterTake judges it: 'T' only when the goods and the line were
// written, and a take refused leaves the line as appended.
int TakeStock(const char* code, const char* name, double quantity, LineStockChange* change = nullptr) {
  int written = 0;
  int result = MoveStock(code, name, quantity, 'T', &written, nullptr, change);
  const char holds = HeldAfterTake(code, quantity, written);
  // A line written with the goods says so already, in its buffer as stored.
  if (Mark(Line("STA")) != holds) f4assign_char(Line("STA"), holds);
  return result;
}

// Before the current line's STA is read to move stock by it: a change of
// its stock left by a workstation cut off is settled first. 0 or -1.
int SettleLine() { return SettleStockOf(Z5SPRE.table, d4recno(Z5SPRE.table)); }

int DefaultLumpSum() {
  return WorkingYear() >= FIRST_YEAR_OF_RTY ? salesOptions.usualLumpSum2022 : salesOptions.usualLumpSum;
}

// The part of the document totals the current line makes.
void ShareOfLine(double* share) {
  static const double none[DOCUMENT_SUMS] = {};
  dodaj_pozycje_do(none, share);
}

}  // namespace

void zapamietaj_udzial_pozycji() {
  if (kontekstPozycji) ShareOfLine(kontekstPozycji->sumy_pozycji);
}

namespace {

// The document totals move by the line's change (sign 1), or back (-1).
void CountChangeOfLine(double sign) {
  kontekst_pozycji* c = kontekstPozycji;
  if (!c) return;
  double now[DOCUMENT_SUMS];
  ShareOfLine(now);
  for (int i = 0; i < DOCUMENT_SUMS; i++) c->sumy_dokumentu[i] += sign * (now[i] - c->sumy_pozycji[i]);
}

}  // namespace

void policz_zmiane_pozycji() { CountChangeOfLine(1); }

const char* za_duza_suma_z_pozycja() {
  kontekst_pozycji* c = kontekstPozycji;
  if (!c) return nullptr;
  double others[DOCUMENT_SUMS], totals[DOCUMENT_SUMS];
  for (int i = 0; i < DOCUMENT_SUMS; i++) others[i] = c->sumy_dokumentu[i] - c->sumy_pozycji[i];
  dodaj_pozycje_do(others, totals);
  return za_duza_suma_naglowka(c->rodzaj, totals);
}

int policz_sumy_dokumentu(kontekst_pozycji* c) { return sumy_pozycji_dokumentu(c->sumy_dokumentu); }

int domyslny_kod_vat_pozycji() {
  int delivery = Digit(Header("STM"));
  if (Before2024()) {
    switch (delivery) {
      case 1: return DomesticCode();
      case 2: return Mark(Header("TTR")) == 'T' ? 7 : 5;
      case 4: return 1;
      default: return 5;
    }
  }
  switch (delivery) {
    case 1: return DomesticCode();
    case 2: case 3: case 7: case 8: case 9: return 3;
    case 5: case 6: return 7;
    default: return 1;
  }
}

double ilosc_magazynowa_pozycji(int kind) {
  return kind == 3 || kind == 4 ? f4double(Line("ILK")) : f4double(Line("ILO"));
}

int czy_pozycja_zaliczkowa(int kind) {
  int corrected = f4int(Header("TYM"));
  if (!Before2024()) return kind == 9 || kind == 10 || (kind == 3 && (corrected == 9 || corrected == 10));
  if (Rejestr() == 1) return kind == 9 || (kind == 3 && corrected == 9);
  return kind == 9 && Digit(Header("SDR")) == 3;
}

namespace {

// Whether a line of the kind takes stock by the options of the run.
bool StockWanted(int kind, bool forChange) {
  if (salesOptions.stockOnEntry != 'T') return false;
  bool proForma = kind == 6 && salesOptions.stockOnProForma != 'T';
  if (forChange && !Before2024())
    return !proForma && !((kind == 9 || kind == 10) && salesOptions.stockOnReceiptInvoices != 'T');
  if (forChange && Rejestr() == 1 && (kind == 1 || kind == 7) && Digit(Header("AKT")) == 3)
    return !(salesOptions.stockOnProForma == 'T' && salesOptions.stockOnReceiptInvoices == 'T');
  return !proForma && !(czy_pozycja_zaliczkowa(kind) && salesOptions.stockOnReceiptInvoices != 'T');
}

}  // namespace

namespace {

// Positions the countries table on the country by its upper-case name.
bool SeekCountry(const char* country) {
  char key[64];
  std::snprintf(key, sizeof key, "%s", country);
  size_t n = std::strlen(key);
  while (n > 0 && key[n - 1] == ' ') key[--n] = '\0';
  c4upper(key);
  d4tag_select(Z5KRAJ.table, Z5KRAJ.tag[1]);
  return n > 0 && d4seek(Z5KRAJ.table, key) == 0;
}

}  // namespace

int liczba_stawek_oss(const char* country) {
  if (!SeekCountry(country)) {
    char text[80];
    std::snprintf(text, sizeof text, "Nie znaleziono kraju %s.", country);
    Uwaga(TextRef(text));
    return 0;
  }
  int count = 0;
  for (const char* name : {"VPO", "VO1", "VO2"})
    if (f4double(d4field(Z5KRAJ.table, name)) > 0) count++;
  if (f4double(d4field(Z5KRAJ.table, "VSO")) > 0) count++;
  return count;
}

double stawka_oss(const char* country, int index) {
  static const char* const RATES[] = {"VPO", "VO1", "VO2", "VSO"};
  if (index < 1 || index > 4 || !SeekCountry(country)) return 0;
  return f4double(d4field(Z5KRAJ.table, RATES[index - 1]));
}

int indeks_stawki_oss(int code, int rates) {
  int index = code == 2 ? 2 : code == 8 ? 4 : code == 9 ? 3 : 1;
  return std::min(index, std::max(rates, 1));
}

int przed_dopisaniem_pozycji() {
  kontekst_pozycji* c = kontekstPozycji;
  int kind = Kind();
  f4assign_char(Line("CSS"), 'T');
  f4assign_char(Line("RE3"), 'N');
  f4assign_char(Line("RE4"), 'N');
  ToFieldCopyDouble(Line("RAS"), rabatDokumentu);
  ToFieldCopyDouble(Line("KRAS"), rabatDokumentu);
  ToFieldCopyDouble(Line("ILO"), 1);
  ToFieldCopyDouble(Line("KILO"), 1);
  ToFieldCopyField(Line("STM"), Header("STM"));
  ToFieldCopyField(Line("STV"), Header("TTR"));
  ToFieldCopyField(Line("RFK"), Header("AKT"));
  int code = c ? c->domyslny_kod_vat : domyslny_kod_vat_pozycji();
  f4assign_int(Line("VAT"), code);
  wartosciPozycji.zapamietanyKodVat = code;
  if (Digit(Header("STM")) == 4) {
    char country[31];
    CopyField(country, sizeof country, Header("KRA"));
    ToFieldCopyDouble(Line("VAS"), Z5KRAJ.table ? stawka_oss(country, 1) : 0);
  } else {
    ToFieldCopyDouble(Line("VAS"), wartosc_stawki_vat(Line("VAT")));
  }
  ToFieldCopyField(Line("KVAT"), Line("VAT"));
  ToFieldCopyField(Line("KVAS"), Line("VAS"));
  if (salesOptions.taxation != 1) {
    f4assign_int(Line("RYT"), DefaultLumpSum());
    ToFieldCopyDouble(Line("RYS"), StawkaRyczaltu(DefaultLumpSum()));
  }
  f4assign_int(Line("TYP"), 1);
  MarkCorrectionCopyDue();
  ForgetCorrectionBeforeSide();
  if (c) {
    c->kod_przy_otwarciu[0] = '\0';
    c->zapamietany_stm = Digit(Line("STM"));
    c->zapamietany_kod_vat_stm = code;
  }
  f4assign_int(Line("TYV"), kind);
  ToFieldCopyField(Line("REK"), Header("REC"));
  for (const char* name : {"PRE", "NRV", "POS", "DAW", "DAV", "WAL", "KVA", "KKS"})
    ToFieldCopyField(Line(name), Header(name));
  if (Mark(Header("RE4")) == 'N') ToFieldCopyField(Line("RE1"), Header("OSM"));
  zapamietaj_udzial_pozycji();   // none yet: its amounts are blank
  wartosciPozycji.dostepnaIlosc = 0;
  if (kind != 5) f4assign_int(Line("RE5"), salesOptions.list132);
  f4assign_char(Line("AKC"), '1');
  if (c) etykiety_tekstow_pozycji();
  return 0;
}

namespace {

// Whether the line in the buffer, appended, takes its stock.
bool AppendedTakesStock() { return StockWanted(Kind(), false) && Digit(Line("ZRP")) == 1; }

}  // namespace

int nadaj_numer_pozycji(int) {
  ToFieldCopyLongint(Line("REC"), d4reccount(Z5SPRE.table) + 1);
  // Stored without stock: the stock is taken once the line is there.
  f4assign_char(Line("STA"), AppendedTakesStock() ? LINE_APPENDED : LINE_HOLDS_NOTHING);
  return 0;
}

int waliduj_pozycje() {
  if (f4int(Line("RE5")) == GTU_NONE_ITEM) f4assign_int(Line("RE5"), 0);
  return 0;
}

int dopisz_pozycje(DbTable* table, int (*before)(int), int (*after)(int)) {
  int saved = AppendKeepingForm(table, before, after);
  if (saved != 0 || !AppendedTakesStock()) return saved;
  char code[31], name[41];
  CopyField(code, sizeof code, Line("KOT"));
  CopyField(name, sizeof name, Line("NA1"));
  // The stored line says it holds its stock in the same step as the goods;
  // not taken, it stays as appended, or holds nothing where there was
  // nothing to take.
  bool stopped = TakeStock(code, name, ilosc_magazynowa_pozycji(Kind())) < 0;
  const char held = Mark(Line("STA"));
  if (held != LINE_HOLDS) StoreAppendedAfterTake(table, "STA", held);
  zamknij_okno_raportu(0);
  // Stopped, the line took no stock and is stored as it is.
  return stopped ? BROWSE_STORED_STOPPED : 0;
}

int po_dopisaniu_pozycji() {
  SetChanged();
  policz_zmiane_pozycji();
  return 0;
}

int przed_modyfikacja_pozycji() {
  kontekst_pozycji* c = kontekstPozycji;
  if (SettleLine() != 0) return -1;
  if (c) c->storedBeforeModify = db_record_image(Z5SPRE.table);
  if (f4char(Line("AKC")) == ' ') {
    int catalogue = Digit(Line("ZRP"));
    f4assign_char(Line("AKC"), '0' + (catalogue > 0 ? catalogue : 1));
  }
  if (c) {
    etykiety_tekstow_pozycji();
    CopyField(c->kod_przy_otwarciu, sizeof c->kod_przy_otwarciu, Line("KOT"));
    CopyField(c->zapamietany_kod, sizeof c->zapamietany_kod, Line("KOT"));
    CopyField(c->zapamietana_nazwa, sizeof c->zapamietana_nazwa, Line("NA1"));
    c->zapamietany_rodzaj_kartoteki = Digit(Line("ZRP"));
    c->zapamietana_ilosc = ilosc_magazynowa_pozycji(c->rodzaj);
    c->zapamietany_status = Mark(Line("STA"));
    c->zapamietany_stm = Digit(Line("STM"));
    c->zapamietany_kod_vat_stm = f4int(Line("VAT"));
  }
  MarkCorrectionCopyTaken();
  RememberCorrectionBeforeSide();
  zapamietaj_udzial_pozycji();
  wartosciPozycji.dostepnaIlosc = 0;
  wartosciPozycji.pustyKod = 0;
  wartosciPozycji.zapamietanyKodVat = f4int(Line("VAT"));
  return 0;
}

namespace {

// Whether the line in the buffer holds the stock the stored one held: the
// same code, catalogue and quantity, and the mark the options now want.
bool StockAsStored(const kontekst_pozycji* c) {
  char code[31];
  CopyField(code, sizeof code, Line("KOT"));
  char wanted = StockWanted(c->rodzaj, true) ? 'T' : 'N';
  return std::strcmp(code, c->zapamietany_kod) == 0 && Digit(Line("ZRP")) == c->zapamietany_rodzaj_kartoteki &&
         ilosc_magazynowa_pozycji(c->rodzaj) == c->zapamietana_ilosc && wanted == c->zapamietany_status;
}

// The stock of a changed line: what it took goes back, what it now takes goes out.
int StockOfChangedLine() {
  kontekst_pozycji* c = kontekstPozycji;
  if (!c) return -1;
  waliduj_pozycje();
  SetChanged();
  if (StockAsStored(c)) return 0;
  int kind = c->rodzaj;
  double quantity = ilosc_magazynowa_pozycji(kind);
  char wanted = StockWanted(kind, true) ? 'T' : 'N';
  char code[31];
  CopyField(code, sizeof code, Line("KOT"));
  int catalogue = Digit(Line("ZRP"));
  std::optional<LineStockChange> spanning;
  if (wanted == 'T' && catalogue == 1) spanning.emplace();
  if (c->zapamietany_status == 'T' && c->zapamietany_rodzaj_kartoteki == 1) {
    // The line as stored holds nothing once the old quantity is back.
    int written = 0;
    int result = MoveStock(c->zapamietany_kod, c->zapamietana_nazwa, -c->zapamietana_ilosc, 'N', &written,
                           &c->storedBeforeModify, spanning ? &*spanning : nullptr);
    if (!GaveBack(c->zapamietany_kod, result, written)) {
      // the old quantity is still out: the change is not stored
      zamknij_okno_raportu(0);
      return -1;
    }
  }
  if (wanted == 'T' && catalogue == 1) {
    char name[41];
    CopyField(name, sizeof name, Line("NA1"));
    // Refused, the line given back is stored as appended: its window's
    // close removes it rather than bill what it does not hold.
    TakeStock(code, name, quantity, &*spanning);
  } else {
    f4assign_char(Line("STA"), 'N');
  }
  zamknij_okno_raportu(0);
  return 0;
}

}  // namespace

int po_modyfikacji_pozycji() {
  int result = StockOfChangedLine();
  if (result == 0) policz_zmiane_pozycji();
  return result;
}

int cofnij_zmiane_pozycji() {
  kontekst_pozycji* c = kontekstPozycji;
  if (!c) return 0;
  CountChangeOfLine(-1);
  if (StockAsStored(c)) return 0;
  // The form goes on with what was typed; the stored line goes back to
  // what it was, with its stock.
  const std::string typed = db_record_image(Z5SPRE.table);
  char code[31], name[41];
  CopyField(code, sizeof code, Line("KOT"));
  CopyField(name, sizeof name, Line("NA1"));
  // What the stored line holds is read from it, a stock step the change
  // left in the goods' journal settled first: the form's flag may say
  // otherwise of a step its settling finds done.
  const char held = SettledStoredFlag(Z5SPRE.table, "STA");
  int result = held ? 0 : -1;
  const bool holds = held == 'T';
  int written = 0;
  const bool takesBack = c->zapamietany_status == 'T' && c->zapamietany_rodzaj_kartoteki == 1;
  std::optional<LineStockChange> spanning;
  if (takesBack) spanning.emplace();
  LineStockChange* change = spanning ? &*spanning : nullptr;
  if (holds && Digit(Line("ZRP")) == 1)
    result = MoveStock(code, name, -ilosc_magazynowa_pozycji(c->rodzaj), 'N', &written, nullptr, change);
  if (result == 0 && takesBack)
    result = MoveStock(c->zapamietany_kod, c->zapamietana_nazwa, c->zapamietana_ilosc, 'T', &written,
                       &c->storedBeforeModify, change);
  std::memcpy(d4record(Z5SPRE.table), typed.data(), typed.size());
  if (result == 0) f4assign_char(Line("STA"), c->zapamietany_status);
  zamknij_okno_raportu(0);
  return result;
}

namespace {

// Gives the stock of the current line back, as oddaj_ilosc_pozycji.
int GiveBackStockOfLine(int kind) {
  if (SettleLine() != 0) return 1;
  if (Mark(Line("STA")) != 'T') return 0;
  char code[31], name[41];
  CopyField(code, sizeof code, Line("KOT"));
  CopyField(name, sizeof name, Line("NA1"));
  int written = 0;
  int result = MoveStock(code, name, -ilosc_magazynowa_pozycji(kind), 'N', &written);
  zamknij_okno_raportu(0);
  // refused: the line stays, quietly (the stock update said why)
  return GaveBack(code, result, written) ? 0 : 1;
}

// The current line's stock moved for its deletion (LineDeletion).
int MoveForDeletion(bool back, LineStockChange* change, const std::string* image, int* written) {
  char code[31], name[41];
  CopyField(code, sizeof code, Line("KOT"));
  CopyField(name, sizeof name, Line("NA1"));
  const double quantity = ilosc_magazynowa_pozycji(Kind());
  int result = MoveStock(code, name, back ? -quantity : quantity, back ? 'N' : 'T', written, image, change);
  zamknij_okno_raportu(0);
  return result;
}

}  // namespace

int oddaj_ilosc_pozycji(int kind) { return GiveBackStockOfLine(kind); }

int przed_usunieciem_pozycji() {
  kontekst_pozycji* c = kontekstPozycji;
  if (!c) return GiveBackStockOfLine(Kind());
  return c->deletion.GiveBack(Z5SPRE.table, "STA", MoveForDeletion);
}

int cofnij_usuniecie_pozycji() {
  kontekst_pozycji* c = kontekstPozycji;
  return c ? c->deletion.TakeBack(MoveForDeletion) : 0;
}

void po_usunieciu_pozycji() {
  kontekst_pozycji* c = kontekstPozycji;
  if (!c) return;
  // The line stands deleted: its give-back's entry goes.
  c->deletion.Ended(Z5SPRE.table, d4recno(Z5SPRE.table), MoveForDeletion);
  zapamietaj_udzial_pozycji();
  for (int i = 0; i < DOCUMENT_SUMS; i++) c->sumy_dokumentu[i] -= c->sumy_pozycji[i];
}
