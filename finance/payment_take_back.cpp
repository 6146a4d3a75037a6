// A payment's change taken back after a refused write: the settlement
// entry, the source's record and lines as they were read, then the cash
// entry, and last the header's mark; the operator told of what did not go
// back once the locks are let go.
#include <string>

#include "app/document_kinds.h"
#include "db/db_errors.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "finance/payment_writer.h"
#include "finance/payments.h"
#include "tables/cash_tables.h"

using namespace payment_writer;

namespace {

// A record the change appended marked deleted again; one whose append was
// refused before its count was written is not there (what it left past the
// count is cut by the engine). False when the write was refused.
bool Unappend(DbTable* table, long record) {
  if (record <= 0 || d4reccount(table) < record) return true;
  if (d4go(table, record) != 0) return false;
  d4delete(table);
  return d4write(table, record) == 0;
}

// The cash entry as it was (an appended one goes); false when a write was
// refused.
bool TakeEntryBack(const HeldPayment& p, const PaymentChange& c) {
  bool there = p.entry > 0 && d4reccount(p.cash) >= p.entry;
  bool back = true;
  if (c.entry == EntryChange::kAppendRequest || c.entry == EntryChange::kAppendBuffer) {
    back = Unappend(p.cash, p.entry);
    // An entry taken back bears no mark a later finisher could meet.
    if (back && there && p.entryMarked) back = WriteEntryStamp(p, false);
  } else if (there && p.entryMarked && !p.entryBefore.empty()) {
    back = db_put_back(p.cash, p.entry, p.entryBefore) == 0;
  } else if (there && c.entry == EntryChange::kRewrite) {
    back = db_put_back(p.cash, p.entry, p.entryBefore) == 0;
  } else if (there && c.entry == EntryChange::kDelete) {
    back = d4go(p.cash, p.entry) == 0;
    d4recall(p.cash);
    back = back && d4write(p.cash, p.entry) == 0;
  }
  return d4flush(p.cash) == 0 && back;
}

// A record given back its image and flushed; false when refused.
bool PutBackFlushed(DbTable* table, long record, const std::string& image) {
  return db_put_back(table, record, image) == 0 && d4flush(table) == 0;
}

}  // namespace

namespace payment_writer {

// The refusal of a write came after the change had begun: the settlement
// entry, the source's record and lines go back as they were read (an
// appended settlement entry goes), then the cash entry as it was, and last
// the header's mark. The cash entry goes back only once all that it paid
// did, and the mark only after it: a take-back refused or cut off midway
// leaves the cash book saying what the document holds, or the mark for
// the finisher, which pays the document by what the book holds. A
// take-back refused in turn is told with the entry, or with the document
// when there is none. True when all went back.
bool TakeBack(const HeldPayment& p, const PaymentChange& c) {
  DbTable* document = DocumentOf(p);
  DbTakeBack scope((p.cash ? p.cash : document)->engine);
  // An entry appended from a request is not in the buffer: its document is
  // the current header.
  std::string number = p.cash ? FldQStr(Cash("DOK"), 1) : "";
  if (number.empty() && IsSales(p.s.type)) number = opis_numeru_dokumentu();
  DbTable* settlements = p.settlements ? Z5ROZL.table : nullptr;
  for (DbTable* t : {p.cash, p.reached ? document : nullptr, p.lines, settlements})
    if (t) d4changed(t, 0);
  std::string entry = p.cash && p.entry > 0 && d4reccount(p.cash) >= p.entry ? EntryReference(p.cash, p.entry) : "";
  bool back = true;
  if (p.touched && p.settlement > 0 && !PutBackFlushed(settlements, p.settlement, p.settlementBefore)) back = false;
  if (p.touched && p.settlementAdded > 0 && !(Unappend(settlements, p.settlementAdded) && d4flush(settlements) == 0))
    back = false;
  // Only a cash entry that may have been changed keeps the mark meanwhile.
  bool unmark = p.touched && p.reached && p.marked && p.entry > 0;
  if (p.touched && p.reached && !PutBackFlushed(document, p.s.record, unmark ? p.markedImage : p.documentBefore))
    back = false;
  if (p.touched && p.lines) {
    for (const auto& [record, bytes] : p.linesBefore)
      if (db_put_back(p.lines, record, bytes) != 0) back = false;
    if (d4flush(p.lines) != 0) back = false;
  }
  back = back && !scope.Refused();
  if (back && p.cash && !TakeEntryBack(p, c)) back = false;
  if (back && unmark && !PutBackFlushed(document, p.s.record, p.documentBefore)) back = false;
  if (!scope.Refused() && back) return true;
  for (DbTable* t : {p.cash, document, p.lines, settlements})
    if (t) d4changed(t, 0);
  static const std::string format = Utf8ToMazText("Nie cofnięto zapisu kasy %s dokumentu %s.");
  static const std::string paymentFormat = Utf8ToMazText("Nie cofnięto zapłaty dokumentu %s.");
  if (!entry.empty())
    TellAfterLocks(PrintfQStr(format.c_str(), entry.c_str(), number.c_str()));
  else
    TellAfterLocks(PrintfQStr(paymentFormat.c_str(), number.c_str()));
  return false;
}

}  // namespace payment_writer
