// What a payment's source takes: a sales header its paid amount, flag,
// note, cash-method VAT date (and its lines') and an advance invoice's
// lines; a purchase its paid amount, flag, note and VAT date; a book entry
// its paid flag; the settlement entry its paid amount and status, or, for
// a payment entered by hand, the entry whole.
#include <algorithm>
#include <cstring>
#include <string>

#include "app/option_sets.h"
#include "app/settlement.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/dates.h"
#include "env/numbers.h"
#include "env/session/field_text.h"
#include "finance/payment_writer.h"
#include "finance/payments.h"
#include "finance/settlement_fields.h"
#include "sales/document_totals.h"
#include "tables/book_tables.h"
#include "tables/cash_tables.h"
#include "tables/sales_tables.h"
#include "tables/vat_tables.h"
#include "ui/held_boxes.h"

using namespace payment_writer;

namespace {

constexpr int NOTE_WIDTH = 60;
constexpr int KIND_ADVANCE = 9, KIND_ADVANCE_2024 = 11, KIND_RECEIPT_INVOICE = 7;

// The text joined to the note or in its place, cut at the field's width.
void StoreNote(DbField* note, const char* text, bool append) {
  std::string value = append ? FldQStr(note, 1) : "";
  std::string added(text);
  added.erase(added.find_last_not_of(' ') + 1);
  value += added;
  value.resize(std::min<size_t>(value.size(), NOTE_WIDTH));
  ToFieldCopyMaxString(note, value.c_str());
}

// Whether the VAT date of the current sales header moves to the payment
// `date` under the cash method: the document paid, the date not before its
// issue and before its VAT date when it has one.
bool VatDateMoves(const char* date) {
  if (salesOptions.cashVat != 'T') return false;
  bool paid = f4int(Header("TYV")) == KIND_RECEIPT_INVOICE ? f4double(Header("KZA")) > 0
                                                            : f4char(Header("ZAP")) == 'T';
  int32_t day = date4long(date), vatDay = date4long(f4ptr(Header("DAV")));
  return paid && day > 0 && day >= date4long(f4ptr(Header("DAW"))) && (vatDay <= 0 || day < vatDay);
}

// Every line of the header whose REC is `header` takes `date` (8
// characters) as its VAT date; false at a refused write.
bool LinesTakeVatDate(int type, DbTable* lines, long header, const char* date) {
  int rc = SeekLines(type, header);
  for (; rc == 0 && !d4eof(lines) && f4long(d4field(lines, "REK")) == header; rc = d4skip(lines, 1)) {
    std::memcpy(f4assign_ptr(d4field(lines, "DAV")), date, 8);
    if (d4write(lines, d4recno(lines)) != 0) return false;
  }
  return rc >= 0;
}

// The header's NET and VAT from its lines' WNE and WAV.
int SumAdvanceLines() {
  DbTable* lines = Z5SPRE.table;
  long header = f4long(Header("REC"));
  double net = 0, vat = 0;
  int rc = SeekSalesLinesByRek(header);
  for (; rc == 0 && !d4eof(lines) && f4long(d4field(lines, "REK")) == header; rc = d4skip(lines, 1)) {
    net += f4double(d4field(lines, "WNE"));
    vat += f4double(d4field(lines, "WAV"));
  }
  if (rc < 0) return -1;
  ToFieldCopyDouble(Header("NET"), ROUND(net, 2));
  ToFieldCopyDouble(Header("VAT"), ROUND(vat, 2));
  return 0;
}

// The paid amount of the current advance invoice spread over its lines; -1 on an error.
int SpreadAdvance() {
  double paid = f4double(Header("KZA"));
  if (paid < 0) return 0;
  return rozloz_zaliczke(paid) == 0 && SumAdvanceLines() == 0 ? 0 : -1;
}

// The current settlement entry takes the amount paid and the status it makes.
// A purchase's paid amount: the sum of its KW turned, none as 0.00, never
// a stored "-0.00".
double Turned(double sum) { return 0.0 - sum; }

void SettlementPaid(double paid) {
  DbTable* table = Z5ROZL.table;
  ToFieldCopyDouble(d4field(table, "ZAP"), paid);
  bool settled = KwotyRozliczone(f4double(d4field(table, "KWO")), f4double(d4field(table, "ZAP")));
  f4assign_char(d4field(table, "ROL"), settled ? 'R' : 'N');
}

// The current sales header and its lines take the payment's date as their
// VAT date; false when a line could not follow.
bool MoveVatDate(const HeldPayment& p, const char* date) {
  std::memcpy(f4assign_ptr(Header("DAV")), date, 8);
  return !p.lines || LinesTakeVatDate(p.s.type, p.lines, f4long(Header("REC")), date);
}

// The current sales header takes the paid amount `paid` as `how` does: its
// paid flag, the cash-method VAT date of the payment's `date` (and its
// lines'), an advance invoice's lines and sums. False when its lines could
// not follow.
bool PayHeader(HeldPayment& p, const PaymentChange& c, char how, double paid, const char* date) {
  ToFieldCopyDouble(Header("KZA"), paid);
  switch (how) {
    case OWN_AMOUNT: return true;
    case IN_FULL:
      f4assign_char(Header("ZAP"), 'T');
      return salesOptions.cashVat != 'T' || MoveVatDate(p, date);
    case ENTERED:
      if (c.entered && c.entered->overLines) return c.entered->overLines();
      if (c.finishing && IsAdvance() && p.lines) return SpreadAdvance() == 0;
      ustaw_znacznik_zaplaty();
      if (p.s.type != SOURCE_SALES || !VatDateMoves(date)) return true;
      p.vatDateMoved = true;
      return MoveVatDate(p, date);
    default:   // passed on or recorded
      ustaw_znacznik_zaplaty();
      if (p.s.type == SOURCE_SALES && FieldIsEmpty(Header("DAV")) && VatDateMoves(date)) {
        p.vatDateMoved = true;
        if (!MoveVatDate(p, date)) return false;
      }
      return !IsAdvance() || !p.lines || SpreadAdvance() == 0;
  }
}

// The current sales header's note as the change leaves it: a payment
// entered by hand gives its own (when it has one); an entry's own amount
// puts its reference in place of the note, one paying in full adds it, one
// passed on adds the text or puts it in place as the flags say. A finish
// gives the note the reference of the entry its mark appended, unless the
// note names it already: the header may have been written before the cut.
void NoteSales(const PaymentChange& c, const PaymentMark& mark, const char* text, const std::string& reference) {
  DbField* note = Header("OZA");
  bool named = std::string(FldQStr(note, 1)).find(reference) != std::string::npos;
  if (c.entered) {
    if (c.entered->note) ToFieldCopyMaxString(note, c.entered->note);
  } else if (c.how == PAYMENT_OWN_AMOUNT || c.how == PAYMENT_IN_FULL) {
    if (!named) StoreNote(note, reference.c_str(), c.how == PAYMENT_IN_FULL);
  } else if (c.finishing) {
    if (!named && mark.how == PASSED_ON && mark.entry > 0) StoreNote(note, reference.c_str(), true);
  } else if (text) {
    StoreNote(note, text, c.flags & TRANSFER_APPEND_NOTE);
  }
}

// The current purchase takes minus the sum: its paid amount and flag, the
// note and, under the cash method or for an import, the VAT date of its
// lines. False when a line could not follow.
bool PayPurchase(HeldPayment& p, const PaymentChange& c, double sum, const char* text) {
  DbTable* table = Z5ZAKU.table;
  // The amount due is summed over the lines before the header changes.
  bool noLines = false;
  double due = Z5ZAKE.table ? KwotaZakupuDoRozliczenia(nullptr, &noLines) : 0;
  if (noLines) ShowAfterLocks(TellNoPurchaseLines);
  if (d4go(table, p.s.record) != 0) return false;
  ToFieldCopyDouble(Purchase("KZA"), ROUND(Turned(sum) / FldKurs(Purchase("KKS")), 2));
  if (Z5ZAKE.table) f4assign_char(Purchase("ZAP"), KwotyRozliczone(due, f4double(Purchase("KZA"))) ? 'T' : 'N');
  if (text) StoreNote(Purchase("OZA"), text, c.flags & TRANSFER_APPEND_NOTE);
  bool cashVat = salesOptions.cashVat == 'T' || f4int(Purchase("TYV")) == KIND_PURCHASE_IMPORT;
  if (!cashVat || f4char(Purchase("ZAP")) != 'T' || !FieldIsEmpty(Purchase("DAV"))) return true;
  std::string received(f4ptr(Purchase("DZK")), 8);
  const std::string& later = std::max(p.s.paymentDate, received);
  ToFieldCopyMaxString(Purchase("DAV"), later.c_str());
  p.vatDateMoved = true;
  return !p.lines || LinesTakeVatDate(p.s.type, p.lines, f4long(Purchase("REC")), later.c_str());
}

void PayBookEntry(double sum) {
  DbTable* table = Z5DANE.table;
  auto value = [&](const char* name) { return f4double(d4field(table, name)); };
  double balance = value("PSP") + value("POP") - (value("ZAK") + value("UBO") + value("WYN") + value("INN"));
  f4assign_char(d4field(table, "ZAP"), KwotyRozliczone(balance, sum) ? 'T' : 'N');
}

// The settlement entry of a payment entered by hand, whole from the request
// of the header as the payment left it: written over the entry held, or
// appended; none when nothing is due. False when a write was refused.
bool WriteEnteredSettlement(HeldPayment& p, const EnteredPayment& e) {
  PlatnoscKasowa request{};
  if (!e.settlement(&request)) return true;
  DbTable* table = Z5ROZL.table;
  if (p.settlement > 0) {
    StoreSettlement(request);
    return d4write(table, p.settlement) == 0 && d4flush(table) == 0;
  }
  if (!p.settlementAppend) return true;
  // Under the append lock the entry takes the record after the last.
  long count = d4reccount(table);
  if (count < 0) return false;
  p.settlementAdded = count + 1;
  d4append_start(table, 0);
  d4blank(table);
  StoreSettlement(request);
  return d4append(table) == 0 && d4flush(table) == 0;
}

}  // namespace

namespace payment_writer {

bool IsAdvance() {
  int kind = f4int(Header("TYV"));
  return kind == KIND_ADVANCE || kind == KIND_ADVANCE_2024;
}

// The source's lines and record, and its settlement entry, take the change
// in the order given (a sales header the paid amount `target` as `mark`
// says); false at the first refused write.
bool WriteSource(HeldPayment& p, const PaymentChange& c, double sum, double target, const PaymentMark& mark,
                 const std::string& reference, bool settlementFirst) {
  auto settlement = [&] {
    if (c.entered) return WriteEnteredSettlement(p, *c.entered);
    if (p.settlement <= 0) return true;
    // A sales document's settlement says what its header says was paid; one
    // not reached follows the cash.
    double paid = p.s.type == SOURCE_PURCHASES ? Turned(sum) : p.reached ? ROUND(target * FldKurs(Header("KKS")), 2) : sum;
    SettlementPaid(paid);
    return d4write(Z5ROZL.table, p.settlement) == 0 && d4flush(Z5ROZL.table) == 0;
  };
  if (settlementFirst && !settlement()) return false;
  if (p.reached) {
    const char* text = c.referenceNote ? reference.c_str() : c.text;
    bool paid = true;
    if (IsSales(p.s.type)) {
      NoteSales(c, mark, text, reference);
      paid = PayHeader(p, c, mark.how, target, mark.date.c_str());
    } else if (p.s.type == SOURCE_PURCHASES)
      paid = PayPurchase(p, c, sum, text);
    else
      PayBookEntry(sum);
    if (!paid || (!p.paidByStamp && d4write(DocumentOf(p), p.s.record) != 0)) return false;
  }
  return settlementFirst || settlement();
}

}  // namespace payment_writer
