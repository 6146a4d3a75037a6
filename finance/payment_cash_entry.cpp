// The cash entry of a payment's change: its source, the change itself
// (appended, rewritten or deleted), the mark a purchase's or a book
// entry's payment writes into it and clears, and its reference text.
#include <cstring>
#include <string>

#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "finance/cash_payment_mark.h"
#include "finance/payment_writer.h"
#include "finance/payments.h"
#include "ui/record_stamp.h"

using namespace payment_writer;

namespace payment_writer {

// The source of the current cash entry.
Source EntrySource() {
  return Source{f4int(Cash("TYZ")), f4int(Cash("ROK")), f4long(Cash("REK")), std::string(f4ptr(Cash("DAT")), 8)};
}

// The change of the cash entry itself; false when it was refused.
bool ChangeEntry(HeldPayment& p, const PaymentChange& c) {
  DbTable* cash = p.cash;
  switch (c.entry) {
    case EntryChange::kAppendRequest:
    case EntryChange::kAppendBuffer: {
      // Under the book's lock the entry takes the record after the last.
      long count = d4reccount(cash);
      if (count < 0) return false;
      p.entry = count + 1;
      return c.entry == EntryChange::kAppendRequest ? AppendCashEntry(c.request) == 0 : d4append(cash) == 0;
    }
    case EntryChange::kRewrite:
      p.entry = c.record;
      return d4write(cash, c.record) == 0;
    case EntryChange::kDelete:
      p.entry = d4recno(cash);
      d4delete(cash);
      return d4write(cash, p.entry) == 0;
    default:   // the current entry, as it stands
      p.entry = cash ? d4recno(cash) : 0;
      return true;
  }
}

// The cash entry takes the change's mark in the record buffer before its
// first write: an appended, rewritten or deleted entry bears it in its own
// write, the current entry of a transfer in a write of its own. False when
// refused.
bool MarkEntry(HeldPayment& p, const PaymentChange& c) {
  DbField* inf = Cash("INF");
  if (c.entry == EntryChange::kNone || c.entry == EntryChange::kDelete) p.entryBefore = db_record_image(p.cash);
  p.entryStamp.assign(f4ptr(inf), f4len(inf));
  int rc = BeginCashPaymentMark(inf);
  p.entryMarked = rc > 0;
  if (rc <= 0 || c.entry != EntryChange::kNone) return rc == 0 || p.entryMarked;
  p.entry = d4recno(p.cash);
  p.touched = true;
  return d4write(p.cash, p.entry) == 0 && d4flush(p.cash) == 0;
}

// The cash entry's mark cleared, the change's last write: the entry's stamp
// as it was, or, over a payment cut off, stamped anew. False when refused.
bool WriteEntryStamp(const HeldPayment& p, bool finishing) {
  DbTable* cash = p.cash;
  if (d4go(cash, p.entry) != 0) return false;
  DbField* inf = Cash("INF");
  if (finishing)
    set_pass_inf(STAMP_KIND_MODIFIED, inf);
  else
    std::memcpy(f4assign_ptr(inf), p.entryStamp.data(), p.entryStamp.size());
  return d4write(cash, p.entry) == 0 && d4flush(cash) == 0;
}

// The reference text of the cash entry at `record`; the book stays where
// it was.
std::string EntryReference(DbTable* cash, long record) {
  return FromEntry(cash, record, [] { return std::string(ZrodloKasyQStr()); });
}

}  // namespace payment_writer
