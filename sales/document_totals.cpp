/*
 * Sums the stored lines of the current sales document into one shared set of totals, compares them
 * with the header, spreads an advance over the lines, and derives the payment state and the VAT
 * date. It works on the current records of the header table Z5SPRZ and the lines table Z5SPRE, so
 * the right header must be current before a call. A summing run clears sumyDokumentu, walks the
 * lines whose REK equals the header's REC and adds them through dodaj_pozycje_do_sum;
 * sprawdz_sumy_dokumentu then reads what that run left. The walk moves the current line, so a
 * caller that needs its line must go back to it.
 */
#include "sales/document_totals.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "app/option_sets.h"
#include "app/prompts.h"
#include "app/settlement.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/dates.h"
#include "env/numbers.h"
#include "env/services.h"
#include "env/session/field_text.h"
#include "sales/sales_context.h"
#include "tables/catalogue.h"
#include "tables/sales_tables.h"
#include "ui/message_box.h"

// Shared working totals: they hold whatever was summed last, so clear them before a new run and
// read them before the next one.
SumyDokumentu sumyDokumentu;

namespace {

constexpr int TAXATION_LUMP_SUM = 2;
constexpr int GTU_CODES = 13;

DbField* Header(const char* name) { return d4field(Z5SPRZ.table, name); }
DbField* Line(const char* name) { return d4field(Z5SPRE.table, name); }
double HeaderValue(const char* name) { return f4double(Header(name)); }
double LineValue(const char* name) { return f4double(Line(name)); }
char HeaderMark(const char* name) { return static_cast<char>(f4char(Header(name))); }
char LineMark(const char* name) { return static_cast<char>(f4char(Line(name))); }

bool LumpSumTaxation() { return salesOptions.taxation == TAXATION_LUMP_SUM; }

// Lump-sum rate codes below this limit are summed; the list grew in 2021 and 2022.
int LumpSumLimit() {
  // Rates 1 to 7 are summed up to 2020, 1 to 8 in 2021 and 1 to 9 from 2022; the limit itself is
  // excluded.
  int year = WorkingYear();
  return year < 2021 ? 8 : year == 2021 ? 9 : 10;
}

void AddLumpSum(double amount) {
  int rate = f4int(Line("RYT"));
  if (LumpSumTaxation() && rate > 0 && rate < LumpSumLimit()) sumyDokumentu.lumpSum[rate] += amount;
}

void SetExemptRows() {
  if (salesContext) salesContext->exemptRows = 1;
}

// The ordered gross of the current line: by the net price for documents
// entered in net (TRY 1), else by the gross price.
double OrderedGross(bool netPrices) {
  // VAS is a percentage, so 23 becomes 0.23. Each line is rounded to the grosz before it is added
  // to others, which keeps a total equal to the sum of its rounded lines.
  double v = LineValue("VAS") / 100;
  if (netPrices) return ROUND(LineValue("ILO") * LineValue("CNR") * (1 + v), 2);
  return ROUND(LineValue("ILO") * LineValue("CBR"), 2);
}

bool NetPrices() { return f4int(Header("TRY")) == 1; }

// Walks the lines of the current header; the step's result stops the walk
// when it is non-zero. 0, or -1 on a table error.
template <class Step>
int ForEachLine(const Step& step) {
  long header = f4long(Header("REC"));
  // A header without lines gives a positive code here: the loop is skipped and the result is 0, an
  // empty document being no error.
  int rc = SeekSalesLinesByRek(header);
  if (rc < 0) return -1;
  DbTable* lines = Z5SPRE.table;
  // The walk ends at the first line of another REK, so it relies on the lines being ordered by
  // REK. A step must leave the current line where it is, or the skip continues from the wrong
  // record.
  for (; rc == 0 && !d4eof(lines) && f4long(Line("REK")) == header; rc = d4skip(lines, 1)) {
    if (int stop = step()) return stop;
  }
  return rc < 0 ? -1 : 0;
}

// The position in this list, counted from 1, is the form's code, which PaidAtOnce tests by number;
// reordering the entries would change which forms count as paid.
const char* const kPaymentForms[] = {"GOTÓWKA", "PRZELEW", "CZEK Nr", "WYDŁUŻONY TERMIN", "POBRANIE POCZTOWE",
                                     "ZAPŁACONO GOTÓWKĄ", "KARTA PŁATNICZA", "POLECENIE ZAPŁATY"};
constexpr int PAYMENT_FORM_WIDTH = 17;
constexpr int OTHER_PAYMENT_FORM = 9;

bool PaidAtOnce(int form) { return form == 1 || form == 3 || form == 6 || form == 7; }

// The small taxpayer's VAT date for an unpaid document: 179 days after the
// sale when the buyer is not a VAT payer, else none.
void SmallTaxpayerUnpaidDate() {
  // The field gets either a date or eight blanks. A blank sale date also gives blanks, because the
  // 179 days need a day to count from.
  char* vat = f4assign_ptr(Header("DAV"));
  int32_t sale = date4long(f4ptr(Header("DAS")));
  if (HeaderMark("RE3") == 'N' && sale > 0)
    date4assign(vat, sale + 179);
  else
    std::memset(vat, ' ', 8);
}

bool CashVatOfSmallTaxpayer() { return f4int(Header("TYV")) == 7 && salesOptions.cashVat == 'T'; }

}  // namespace

void wyczysc_sumy_dokumentu() { std::memset(sumyDokumentu.document, 0, sizeof sumyDokumentu.document); }

void wyczysc_sumy_kpir() {
  wyczysc_sumy_dokumentu();
  std::memset(sumyDokumentu.incomeBook, 0, sizeof sumyDokumentu.incomeBook);
}

void wyczysc_sumy_ryczaltu() {
  wyczysc_sumy_dokumentu();
  std::memset(sumyDokumentu.lumpSum, 0, sizeof sumyDokumentu.lumpSum);
}

void dodaj_pozycje_do_sum(int recompute) {
  int kind = f4int(Header("TYV"));
  double net = LineValue("WNE"), vat = LineValue("WAV"), gross = LineValue("WAB");
  char origin = LineMark("ODC");
  // With recompute, such a line counts at its ordered value instead of its stored amounts, which
  // rozloz_zaliczke overwrites with shares of an advance. For 2 pieces at net 50 and VAS 23 in a
  // net-priced document, gross is 123.00, VAT 23.00 and net 100.00.
  if (recompute && (kind == 1 || kind == 7) && (origin == 'Z' || origin == 'A')) {
    double v = LineValue("VAS") / 100;
    gross = OrderedGross(NetPrices());
    vat = ROUND(v * gross / (1 + v), 2);
    net = ROUND(gross / (1 + v), 2);
  }
  int column = f4int(Line("TYP"));
  // TYP indexes the income book array, so a value outside it must stop here; such a line then adds
  // nothing to the document totals either.
  if (column < 0 || column >= INCOME_BOOK_COLUMNS) return;
  double* sums = sumyDokumentu.document;
  double* book = sumyDokumentu.incomeBook;
  if (kind == 1 || kind == 2 || (kind >= 5 && kind <= 11)) {
    sums[SUM_NET] += net;
    sums[SUM_VAT] += vat;
    sums[SUM_GROSS] += gross;
    int code = f4int(Line("VAT"));
    char lineMark = LineMark("RE3");
    bool lineOss = LineMark("STM") == '4';
    // These lines enter the document totals above, but in the book their gross goes to column 0
    // whatever their TYP, and they take no part in the lump-sum totals.
    if (code == 6 && !lineOss && lineMark != 'T' && lineMark != '8') {
      book[0] += gross;
      return;
    }
    double income;
    if (code == 4) {
      income = gross;
      if (gross > 0 && !lineOss) SetExemptRows();
    } else if (czy_dokument_marzy()) {
      // A margin document books only part of the line: with gross 200, VAT 23 and ZFM 77 the
      // income is 100 when the header's STA is '2', and 177 otherwise.
      income = gross - vat - (HeaderMark("STA") == '2' ? LineValue("ZFM") : 0);
    } else {
      income = net;
    }
    book[column] += income;
    AddLumpSum(income);
  } else if (kind == 3 || kind == 4) {
    double change = LineValue("KRN");
    sums[SUM_CORRECTION_NET] += change;
    sums[SUM_CORRECTION_VAT] += LineValue("KRV");
    // Only the book and the lump-sum totals get this adjustment; the correction totals above
    // already took KRN alone, which is what sprawdz_sumy_dokumentu compares with the header.
    if (f4int(Header("TYM")) == 8 && HeaderMark("STA") != '2') change += LineValue("RE2") - LineValue("ZFM");
    book[column] += change;
    AddLumpSum(change);
  }
}

int sumuj_pozycje_dokumentu(int recompute, int /*rejestr: its tables are the current set*/) {
  if (salesOptions.taxation == 1)
    wyczysc_sumy_kpir();
  else
    wyczysc_sumy_ryczaltu();
  char* marks = f4assign_ptr(Header("NKK"));
  int width = static_cast<int>(f4len(Header("NKK")));
  return ForEachLine([&] {
    dodaj_pozycje_do_sum(recompute);
    int gtu = f4int(Line("RE5"));
    // The code picks the position in NKK: code 5 marks the fifth character. The width test keeps
    // the write inside the field, and marks are only set here, not cleared.
    if (gtu >= 1 && gtu <= GTU_CODES && gtu <= width) marks[gtu - 1] = 'T';
    return 0;
  });
}

namespace {

// Runs `summing` on the working sums and gives them back as they were: the
// totals of a document being entered are worked out without touching what
// the entry summed last.
template <class Summing>
void OnTheSideOfTheWorkingSums(const Summing& summing) {
  // A full copy is taken because dodaj_pozycje_do_sum also adds to the book and lump-sum arrays
  // and can raise exemptRows. The callback must return normally for them to be put back.
  SumyDokumentu kept = sumyDokumentu;
  int32_t exemptRows = salesContext ? salesContext->exemptRows : 0;
  summing();
  sumyDokumentu = kept;
  if (salesContext) salesContext->exemptRows = exemptRows;
}

}  // namespace

int sumy_pozycji_dokumentu(double* sums) {
  int result = 0;
  OnTheSideOfTheWorkingSums([&] {
    // Both clearings are needed, as each empties the document totals and just one of the two other
    // arrays.
    wyczysc_sumy_ryczaltu();
    wyczysc_sumy_kpir();
    result = ForEachLine([] {
      dodaj_pozycje_do_sum(0);
      return 0;
    });
    // The totals must be copied out inside the callback, before the working sums are put back.
    // After a table error the array holds only what was added so far, so test the result first.
    std::memcpy(sums, sumyDokumentu.document, sizeof sumyDokumentu.document);
  });
  return result;
}

void dodaj_pozycje_do(const double* others, double* sums) {
  OnTheSideOfTheWorkingSums([&] {
    // The other lines' totals are the starting point and the current line is added on top. They
    // are read before `sums` is written, so both pointers may name the same array.
    std::memcpy(sumyDokumentu.document, others, sizeof sumyDokumentu.document);
    dodaj_pozycje_do_sum(0);
    std::memcpy(sums, sumyDokumentu.document, sizeof sumyDokumentu.document);
  });
}

int sprawdz_sumy_dokumentu(int kind, int skip) {
  // A header with a non-zero AKT is not compared at all and passes as equal.
  if (skip || f4int(Header("AKT")) != 0) return 0;
  const double* sums = sumyDokumentu.document;
  // Both sides are rounded to two places first, so that binary remainders of the additions do not
  // count as a difference.
  auto differs = [](double stored, double summed) { return ROUND(stored, 2) != ROUND(summed, 2); };
  if (kind == 3 || kind == 4)
    return differs(HeaderValue("KRN"), sums[SUM_CORRECTION_NET]) ||
                   differs(HeaderValue("KRV"), sums[SUM_CORRECTION_VAT])
               ? -1
               : 0;
  return differs(HeaderValue("NET"), sums[SUM_NET]) || differs(HeaderValue("VAT"), sums[SUM_VAT]) ||
                 differs(HeaderValue("BRU"), sums[SUM_GROSS])
             ? -1
             : 0;
}

double AdvanceWithinLines(double amount) {
  bool netPrices = NetPrices();
  double ordered = 0;
  if (ForEachLine([&] {
        ordered += OrderedGross(netPrices);
        return 0;
      }) != 0)
    return -1;
  // An amount above the lines' gross is cut down to it after a warning: 150 against lines worth
  // 123 gives 123. Lines worth nothing set no cap. Since -1 means a table error, callers must turn
  // negative amounts away beforehand.
  if (ordered <= 0 || amount <= ordered) return amount;
  Uwaga(Utf8ToMazText("Kwota zapłacona jest większa od wartości brutto!").c_str());
  return ordered;
}

int rozloz_zaliczke(double amount) {
  if (amount < 0) return 0;
  amount = AdvanceWithinLines(amount);
  if (amount < 0) return -1;
  bool netPrices = NetPrices();
  double ordered = 0;
  // A share needs the total of all lines, and the last line must be known, so this pass only
  // gathers record numbers and the next one writes.
  std::vector<long> records;
  if (ForEachLine([&] {
        ordered += OrderedGross(netPrices);
        records.push_back(d4recno(Z5SPRE.table));
        return 0;
      }) != 0)
    return -1;
  if (ordered > 0) {
    // The shares are rounded; the last line takes what the others left, so
    // that they add up to the amount.
    double spread = 0;
    DbTable* lines = Z5SPRE.table;
    for (size_t i = 0; i < records.size(); i++) {
      if (go_and_lock(lines, records[i]) != 0) return -1;
      double v = LineValue("VAS") / 100;
      double price = netPrices ? LineValue("CNR") * (1 + v) : LineValue("CBR");
      // An advance of 100 over three lines of equal value gives 33.33, 33.33 and, as the
      // remainder, 33.34.
      double share = i + 1 < records.size() ? ROUND(amount / ordered * LineValue("ILO") * price, 2)
                                            : ROUND(amount - spread, 2);
      spread += share;
      double vat = ROUND(v / (1 + v) * share, 2);
      ToFieldCopyDouble(Line("WAV"), vat);
      // Net is what VAT leaves of the share, not a rounding of its own, so the two add up to it:
      // 33.33 at VAS 23 gives VAT 6.23 and net 27.10.
      ToFieldCopyDouble(Line("WNE"), share - vat);
      if (d4write(lines, records[i]) != 0 || d4flush(lines) != 0) return -1;
    }
  }
  if (HeaderValue("KZA") >= ordered) f4assign_char(Header("ZAP"), 'T');
  return 0;
}

int kod_formy_platnosci(DbField* field) {
  const char* text = f4ptr(field);
  int width = static_cast<int>(f4len(field));
  for (int form = 1; form <= static_cast<int>(std::size(kPaymentForms)); form++) {
    // The text is converted before it is padded: Polish letters take two bytes in UTF-8, and
    // padding first would give a wrong width. The stored text is cut or padded to the same 17
    // characters.
    std::string entry = Utf8ToMazText(kPaymentForms[form - 1]);
    entry.resize(PAYMENT_FORM_WIDTH, ' ');
    std::string stored(text, static_cast<size_t>(std::min(width, PAYMENT_FORM_WIDTH)));
    stored.resize(PAYMENT_FORM_WIDTH, ' ');
    if (cmp_str(stored.c_str(), entry.c_str(), PAYMENT_FORM_WIDTH) == 0) return form;
  }
  return OTHER_PAYMENT_FORM;
}

void ustaw_stan_zaplaty() {
  bool paid = PaidAtOnce(kod_formy_platnosci(Header("PLA")));
  f4assign_char(Header("ZAP"), paid ? 'T' : 'N');
  if (paid) std::memcpy(f4assign_ptr(Header("DPL")), f4ptr(Header("DAW")), 8);
  // In mode 1 the paid amount KZA is kept and ZAP is worked out again from it, replacing the mark
  // set above. Otherwise KZA follows the form: the whole amount due, or 0.
  if (salesContext && salesContext->paidAmountMode == 1)
    ustaw_znacznik_zaplaty();
  else
    ToFieldCopyDouble(Header("KZA"), paid ? KwotaDoRozliczenia(nullptr) : 0);
  // This comes last because it reads the ZAP mark settled above.
  ustal_date_vat_mp();
}

DbField* ustaw_znacznik_zaplaty() {
  DbField* zap = Header("ZAP");
  f4assign_char(zap, KwotyRozliczone(KwotaDoRozliczenia(nullptr), HeaderValue("KZA")) ? 'T' : 'N');
  return zap;
}

void ustal_date_vat_mp() {
  // A VAT date already filled in is kept here, unlike in the two functions below, which replace
  // it.
  if (!CashVatOfSmallTaxpayer() || !FieldIsEmpty(Header("DAV"))) return;
  if (HeaderMark("ZAP") != 'T' && HeaderMark("STM") != '2')
    SmallTaxpayerUnpaidDate();
  else
    std::memcpy(f4assign_ptr(Header("DAV")), f4ptr(Header("DAW")), 8);
}

int data_vat_mp_wg_platnika(Get4*) {
  if (!AddingNewDocument() || !CashVatOfSmallTaxpayer() || HeaderMark("STM") == '2') return 0;
  SmallTaxpayerUnpaidDate();
  OdswiezGety();
  return 0;
}

void ustal_date_vat_mp_po_zaplacie() {
  if (!CashVatOfSmallTaxpayer()) return;
  // The paid amount decides here, not the ZAP mark, so a part payment is already enough for the
  // document date DAW.
  if (HeaderMark("STM") != '2' && HeaderValue("KZA") <= 0)
    SmallTaxpayerUnpaidDate();
  else
    std::memcpy(f4assign_ptr(Header("DAV")), f4ptr(Header("DAW")), 8);
}

int czy_dokument_marzy() {
  int kind = f4int(Header("TYV"));
  return kind == 8 || (kind == 5 && f4int(Header("RE5")) == 2) ? 1 : 0;
}

int czy_podzielona_platnosc(int flag) {
  auto splitKind = [](int kind) { return kind == 1 || kind == 7 || kind == 8; };
  int kind = f4int(Header("TYV"));
  int corrected = f4int(Header("TYM"));
  // A correction of kind 3 is judged by the kind it corrects, held in TYM. Kind 11 counts only as
  // a corrected document, not in its own right.
  bool split = splitKind(kind) || (kind == 3 && (splitKind(corrected) || corrected == 11));
  if (!split || f4char(Header("STV")) != 'T') return 0;
  // With `flag` zero the STV mark is enough; a non-zero `flag` also asks for PKA to be 'T'.
  return !flag || f4char(Header("PKA")) == 'T' ? 1 : 0;
}

int czy_dokument_pit_kasowego(int flag) {
  int kind = f4int(Header("TYV")), linked = f4int(Header("TYM"));
  bool qualifies = kind == 1 || kind == 7 || kind == 8 ||
                   (kind == 3 && (linked == 1 || linked == 7 || linked == 8 || linked == 11));
  if (!qualifies || HeaderMark("STV") != 'T') return 0;
  return !flag || HeaderMark("PKA") == 'T' ? 1 : 0;
}

int czy_pit_kasowy_dozwolony() {
  int kind = f4int(Header("TYV")), linked = f4int(Header("TYM")), link = f4int(Header("AKT"));
  // For kinds 1 and 7 an AKT of 1 or 3 rules it out before the STV mark is looked at.
  if ((kind == 1 || kind == 7) && (link == 1 || link == 3)) return 0;
  bool qualifies =
      kind == 1 || kind == 7 || kind == 8 || (kind == 3 && (linked == 1 || linked == 7 || linked == 8));
  return qualifies && HeaderMark("STV") == 'T' ? 1 : 0;
}
