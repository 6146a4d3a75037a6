#include "finance/payment_due.h"

#include <algorithm>
#include <cmath>

#include "app/document_kinds.h"
#include "app/settlement.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/numbers.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "tables/cash_tables.h"
#include "tables/sales_tables.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"

namespace {

bool Same(double a, double b) { return std::fabs(a - b) < 0.005; }

double Less(double due, double paid, double cash) { return ROUND(DueLeft(due, paid, cash), 2); }

// A sales header's whole amount due, in PLN.
double SalesAmountDue() {
  DbTable* headers = Z5SPRZ.table;
  return ROUND(KwotaDoRozliczenia(nullptr) * FldKurs(d4field(headers, "KKS")), 2);
}

// What is due now, in the cash entries' sign, as the operator's figure was
// made (finance/payments.h), a sales document without a settlement entry
// by its header; a purchase's always by its settlement entry, its payments
// being KW (one without it goes as seen).
double DueNow(const DueSeen& seen, const DueWeighed& d, double cash) {
  bool byHeader = seen.basis == DueSeen::HEADER || (seen.basis == DueSeen::SETTLEMENT && !d.settlement);
  if (d.sales && byHeader)
    return Less(SalesAmountDue(), ROUND(d.paid * FldKurs(d4field(Z5SPRZ.table, "KKS")), 2), cash);
  if (d.sales && seen.basis == DueSeen::CASH) return ROUND(SalesAmountDue() - cash, 2);
  if (!d.settlement) return seen.amount;
  DbTable* settlements = Z5ROZL.table;
  double due = f4double(d4field(settlements, "KWO")), paid = f4double(d4field(settlements, "ZAP"));
  // Turned by a subtraction: none due shows 0.00, not -0.00.
  return d.sales ? Less(due, paid, cash) : 0 - Less(due, paid, -cash);
}

// Whether the payment goes out: the document's whole amount due is below
// 0 in the cash entries' sign (a correction's, a purchase's), or, with
// none due, the payment is.
bool PayingOut(const DueWeighed& d) {
  double whole = d.sales ? SalesAmountDue() : -f4double(d4field(Z5ROZL.table, "KWO"));
  return whole < 0 || (Same(whole, 0) && d.paying < 0);
}

// The weighing itself; what it finds for the operator into `found`.
int Weigh(const DueSeen& seen, const DueWeighed& d, double* weighed, DueFound* found) {
  if (d.deleted) {
    found->what = DueFound::DELETED;
    found->number = d.number;
    return PAYMENT_NOT_DUE;
  }
  if (d.sales && seen.refusedNow && seen.refusedNow(false)) {
    found->what = DueFound::REFUSED;
    return PAYMENT_NOT_DUE;
  }
  if (!d.sales && !d.settlement) return 0;
  double cash = Z5KASA.table ? SumaKasyDokumentu(d.type, d.year, d.record) : 0;
  // A batch pays a document whole by one entry: one the cash book holds
  // anything for now, or whose amount changed, was paid meanwhile.
  if (seen.rule == DueSeen::LEAVE_OUT)
    return d.sales && Same(cash, 0) && Same(SalesAmountDue(), seen.amount) ? 0 : PAYMENT_NOT_DUE;
  double now = DueNow(seen, d, cash);
  if (weighed) *weighed = now;
  if (seen.known && Same(now, seen.amount)) return 0;
  bool out = PayingOut(d);
  if (!PaymentBeyondDue(now, d.paying, out)) return 0;
  found->what = DueFound::BEYOND;
  found->due = now;
  found->paying = d.paying;
  found->out = out;
  return PAYMENT_NOT_DUE;
}

}  // namespace

double DueLeft(double due, double paid, double cash) {
  return due - (due < 0 ? std::min(paid, cash) : std::max(paid, cash));
}

bool PaymentBeyondDue(double due, double paid, bool out) {
  return ROUND(out ? due - paid : paid - due, 2) > 0;
}

bool PaymentBeyondDueAllowed(double due, double paid, bool out) {
  if (!PaymentBeyondDue(due, paid, out)) return true;
  std::string beyond = PrintfQStr(Sys("Kwota wpłacana %.2f przekracza kwotę należną %.2f."), paid, due);
  return MessageWindow(MB_YES_ESC, beyond.c_str(), Sys("Czy zapisać wpłatę?")) != KEY_ESC;
}

int WeighDue(const DueSeen& seen, const DueWeighed& d, double* weighed) {
  DueFound found;
  int result = Weigh(seen, d, weighed, &found);
  // A batch leaves its document out untold.
  if (seen.rule == DueSeen::ASK && seen.found) *seen.found = found;
  return result;
}

bool AnswerDueFound(DueSeen* seen) {
  if (!seen->found) return false;
  DueFound found = *seen->found;
  *seen->found = DueFound{};
  switch (found.what) {
    case DueFound::DELETED: {
      std::string text = PrintfQStr(Sys("Zapłata dokumentu %s nie została zapisana."), found.number.c_str());
      MessageWindow(MB_WARNING, text.c_str(), Sys("Dokument został usunięty na innym stanowisku."));
      return false;
    }
    // The header stays as it was read under the locks: the road's refusal
    // tells by it.
    case DueFound::REFUSED: seen->refusedNow(true); return false;
    case DueFound::BEYOND:
      if (!PaymentBeyondDueAllowed(found.due, found.paying, found.out)) return false;
      seen->known = true;
      seen->amount = found.due;
      return true;
    default: return false;
  }
}

int WeighDueOfCurrentHeader(const DueSeen& seen, int type, int year, double paying, DueSeen* confirmed) {
  DbTable* headers = Z5SPRZ.table;
  DueWeighed d;
  d.type = type;
  d.year = year;
  d.record = d4recno(headers);
  d.number = opis_numeru_dokumentu();
  d.deleted = d4deleted(headers);
  d.sales = true;
  d.paid = MarkedPaidAmount(type, year);
  d.paying = paying;
  *confirmed = seen;
  int result = WeighDue(seen, d, &confirmed->amount);
  confirmed->known = true;
  return result;
}
