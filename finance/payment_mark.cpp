// A payment's mark in the header of a stored sales document: its text, what
// it tells of a payment cut off (whether its cash entry was changed, the
// header's paid amount), the paid amount and mark a change leaves the
// header, and the mark's first and last writes.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/settlement.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/numbers.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "finance/payment_writer.h"
#include "finance/payments.h"
#include "sales/interrupted_entry.h"
#include "tables/cash_tables.h"
#include "ui/record_stamp.h"

using namespace payment_writer;

namespace {

constexpr long MOST_REDATED = 999999;   // what the six digits behind the '=' hold

std::string MarkText(const PaymentMark& m) {
  std::string entry = m.redated > 0 ? PrintfQStr("=%6ld", m.redated) : PrintfQStr("%7ld", m.entry);
  return PrintfQStr("%c%-8.8s%11.2f%s", m.how, m.date.c_str(), m.paid, entry.c_str());
}

}  // namespace

namespace payment_writer {

PaymentMark ReadMarkText(const std::string& text) {
  PaymentMark m;
  if (text.size() < 27) return m;
  m.how = text[0];
  m.date = text.substr(1, 8);
  m.paid = std::atof(text.substr(9, 11).c_str());
  if (text[20] == '=')
    m.redated = std::atol(text.substr(21, 6).c_str());
  else
    m.entry = std::atol(text.substr(20, 7).c_str());
  return m;
}

// Whether the cash entry the mark names was changed as the payment meant:
// one appended stands in the book for the document, one deleted does not,
// one redated bears the payment's date. True when the mark names none.
bool MarkedEntryChanged(const PaymentMark& m, const Source& s) {
  double amount = 0;
  if (m.redated > 0) {
    DbTable* cash = Z5KASA.table;
    auto date = [&] { return d4deleted(cash) ? std::string() : std::string(f4ptr(Cash("DAT")), 8); };
    return cash && m.redated <= d4reccount(cash) && FromEntry(cash, m.redated, date) == m.date;
  }
  if (m.entry == 0) return true;
  bool stands = Z5KASA.table && ZapisKasyDokumentu(s.type, s.year, s.record, std::labs(m.entry), &amount);
  return m.entry > 0 ? stands : !stands;
}

// The paid amount the mark gives the header of source `s` (in its own
// currency, at `rate`) once the cash book holds `cash` for it.
double MarkedPaid(const PaymentMark& m, const Source& s, double cash, double rate) {
  double amount = 0;
  switch (m.how) {
    case PASSED_ON: return ROUND(m.paid + cash / rate, 2);
    case RECORDED: return std::max(m.paid, ROUND(cash / rate, 2));
    case OWN_AMOUNT:
    case IN_FULL:
      return Z5KASA.table && ZapisKasyDokumentu(s.type, s.year, s.record, m.entry, &amount) ? ROUND(amount / rate, 2)
                                                                                           : m.paid;
    default: return m.paid;
  }
}

// The paid amount the change leaves the current sales header, in its own
// currency, and what the header's mark keeps for it; `before` and `sum`
// what the cash book holds for the document before and after the change.
double TargetPaid(const HeldPayment& p, const PaymentChange& c, double before, double sum, PaymentMark* mark) {
  double rate = FldKurs(Header("KKS"));
  mark->date = p.s.paymentDate;
  // Under the book's lock an entry appended takes the record after the last.
  if (c.entry == EntryChange::kAppendRequest || c.entry == EntryChange::kAppendBuffer)
    mark->entry = d4reccount(p.cash) + 1;
  else if (c.entry == EntryChange::kDelete)
    mark->entry = -d4recno(p.cash);
  else if (c.entry == EntryChange::kRewrite && c.record <= MOST_REDATED &&
           p.entryBefore.compare(Cash("DAT")->offset, 8, mark->date) != 0)
    mark->redated = c.record;
  if (c.finishing) {
    *mark = ReadMarkText(p.deadMark);
    return p.paidBefore;
  }
  if (c.entered) {
    mark->how = ENTERED;
    mark->paid = ROUND(p.paidBefore + c.entered->amount, 2);
    return mark->paid;
  }
  switch (c.how) {
    case PAYMENT_PASS_ON: {
      mark->how = PASSED_ON;
      // What was paid beside the cash book never runs against the amount
      // due: a header saying less than the cash book holds lost a payment
      // cut off before it reached it.
      double beside = ROUND(p.paidBefore - before / rate, 2);
      beside = KwotaDoRozliczenia(nullptr) < 0 ? std::min(beside, 0.0) : std::max(beside, 0.0);
      mark->paid = c.cashAlone ? 0 : beside;
      return ROUND(mark->paid + sum / rate, 2);
    }
    case PAYMENT_RECORDED:
      mark->how = RECORDED;
      mark->paid = p.paidBefore;
      return std::max(p.paidBefore, ROUND(sum / rate, 2));
    default:
      mark->how = c.how == PAYMENT_IN_FULL ? IN_FULL : OWN_AMOUNT;
      mark->paid = p.paidBefore;
      return ROUND(c.request->kwota / rate, 2);
  }
}

// The header's mark of the change, before anything else is written, the
// header as read otherwise; false when refused.
bool WriteMark(HeldPayment& p, const PaymentMark& mark) {
  DbField* inf = Header("INF");
  if (BeginHeaderEntry(SALES_DOCUMENTS, inf, HeaderWork::PAYMENT) != 0) return false;
  p.marked = true;
  KeepMarkDetail(inf, MarkText(mark));
  DbTable* t = DocumentOf(p);
  p.markedImage = db_record_image(t);
  return d4write(t, p.s.record) == 0 && d4flush(t) == 0;
}

// The header's mark cleared, its last write: its stamp as read back, or,
// over a payment cut off, stamped anew. False when refused.
bool WriteStamp(const HeldPayment& p) {
  DbField* inf = Header("INF");
  if (p.deadMark.empty())
    std::memcpy(f4assign_ptr(inf), p.stampBefore.data(), p.stampBefore.size());
  else
    set_pass_inf(STAMP_KIND_MODIFIED, inf);
  DbTable* t = DocumentOf(p);
  return d4write(t, p.s.record) == 0 && d4flush(t) == 0;
}

}  // namespace payment_writer
