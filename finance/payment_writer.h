// What the files of the payment writer share, not for other modules: the
// source a change of the cash book pays, the change and what it holds
// while written, the mark a sales header bears, and the steps one file
// takes for another. The change written whole and the entry points are in
// finance/payment_transfer.cpp; reaching and locking what it writes in
// finance/payment_reach.cpp; the header's mark in finance/payment_mark.cpp;
// what the sources take in finance/payment_sources.cpp; the cash entry's
// own change and mark in finance/payment_cash_entry.cpp; the take-back in
// finance/payment_take_back.cpp.
#pragma once
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "finance/payments.h"
#include "tables/cash_tables.h"
#include "tables/sales_tables.h"
#include "tables/vat_tables.h"

namespace payment_writer {

constexpr int KIND_PURCHASE_IMPORT = 6;

inline DbField* Cash(const char* name) { return d4field(Z5KASA.table, name); }
inline DbField* Header(const char* name) { return d4field(Z5SPRZ.table, name); }
inline DbField* Purchase(const char* name) { return d4field(Z5ZAKU.table, name); }

struct Source {
  int type = 0, year = 0;
  long record = 0;
  std::string paymentDate;
};

inline bool IsSales(int type) { return type == SOURCE_SALES || type == SOURCE_AUXILIARY_SALES; }

// ---- the tables of a source (finance/payment_reach.cpp)

TableHandles* DocumentTable(int type);
TableHandles* LinesTable(int type);
// The flag that opens the source's tables of its year.
int OpenFlag(int type);
// Seeks the first line of the header whose REC is `header`; the seek's result.
int SeekLines(int type, long header);

// ---- the current cash entry

// The source of the current cash entry (finance/payment_cash_entry.cpp).
Source EntrySource();

// What `read` takes from the cash entry at `record`, "" when it cannot be
// read; the book stays where it was.
template <class Read>
std::string FromEntry(DbTable* cash, long record, Read read) {
  long at = d4recno(cash);
  std::string kept = db_record_image(cash);
  std::string taken = d4go(cash, record) == 0 ? read() : "";
  if (at > 0 && at <= d4reccount(cash) && d4go(cash, at) == 0) return taken;
  std::memcpy(d4record(cash), kept.data(), kept.size());
  return taken;
}

// ---- a payment's mark in its sales header

// How the header takes the payment, as its mark names it.
constexpr char PASSED_ON = 'P', RECORDED = 'R', ENTERED = 'E', OWN_AMOUNT = 'O', IN_FULL = 'F';

// What the mark keeps: how the header takes the payment, the payment's date
// and a paid amount: passed on, the part of the header's paid amount the
// cash book does not hold; recorded, entered, the header's paid amount
// (entered: as the payment leaves it); an own amount or in full, the
// header's paid amount before. Then the cash entry the payment changes:
// the record of the one it appends, minus the record of the one it
// deletes, 0 for any other change; and the record of one it rewrites to
// another date (the payment's), which moves no amount the header could
// tell it by. That one is kept behind a '=' in the entry's place, which
// a mark of an older build holds 0 in.
struct PaymentMark {
  char how = PASSED_ON;
  std::string date;
  double paid = 0;
  long entry = 0;
  long redated = 0;
};

// ---- a change of the cash book with what it pays, written whole

enum class EntryChange { kNone, kAppendRequest, kAppendBuffer, kRewrite, kDelete };

// One change of the cash book and how its source takes it.
struct PaymentChange {
  EntryChange entry = EntryChange::kNone;
  const PlatnoscKasowa* request = nullptr;   // the entry appended from it
  long record = 0;                           // the entry written over
  int how = PAYMENT_PASS_ON;
  const char* text = nullptr;                // the note passed on
  bool referenceNote = false;                // the new entry's reference is the note passed on
  int flags = 0;
  double extra = 0;                          // added to the sum of the document's entries
  const EnteredPayment* entered = nullptr;   // a payment entered by hand: no cash entry
  bool cashAlone = false;   // the paid amount is the sum of the document's entries alone
  bool finishing = false;   // a payment cut off finished by its mark: `document` names it
  bool finishingEntry = false;   // a purchase's or book entry's payment finished by its cash entry's mark
  Source document;
  bool* takenBack = nullptr;   // a finish: whether it took the payment back
  const DueSeen* seen = nullptr;   // what the operator saw due, weighed under the locks
};

// What a change being written holds, each taken before anything is
// written: the cash book whole (unless its caller holds it so), the
// source's record (its table opened for the source's year when the flags
// ask), the source's lines the change may write, whole, and its settlement
// entry; then what it has written, and each record as it was read.
struct HeldPayment {
  DbTable* cash = Z5KASA.table;    // NULL for a payment entered by hand
  Source s;
  bool book = false;               // the cash book locked here
  bool documentOpened = false, documentLocked = false;
  bool reached = false;            // the source's record is held
  bool unreached = false;          // the source's document is not there
  std::string documentBefore;
  bool linesOpened = false, linesLocked = false;
  DbTable* lines = nullptr;        // the lines the change may write
  std::vector<std::pair<long, std::string>> linesBefore;
  bool settlements = false;        // the settlements opened here
  long settlement = 0;             // the settlement entry locked, 0 without one
  std::string settlementBefore;
  bool settlementAppend = false;   // a settlement entry may be appended (the append lock held)
  long settlementAdded = 0;        // the record of the settlement entry appended
  long entry = 0;                  // the record of the entry changed
  std::string entryBefore;         // the entry written over, as it was
  double added = 0;                // what the change adds to the source's entries
  bool touched = false;            // the source and the settlement may be written already
  bool vatDateMoved = false;
  // A sales header's paid amount: as the header held it before the change
  // (a payment cut off over it counted as its mark says), and the mark.
  double paidBefore = 0;
  std::string stampBefore;         // its INF as read
  bool marking = false;            // the header takes this change's mark
  bool marked = false;             // this workstation's mark begun
  bool paidByStamp = false;        // the header takes its paid amount in the write that clears the mark
  std::string markedImage;         // the header as read, bearing the mark
  std::string deadMark;            // the mark's text of a payment cut off, taken over
  // A purchase's or a book entry's payment marks its cash entry instead.
  bool entryMarking = false;       // the cash entry takes this change's mark
  bool entryMarked = false;        // this workstation's mark begun
  std::string entryStamp;          // the entry's INF before the mark
};

// ---- finance/payment_reach.cpp

// The table of the change's source; NULL for a source with none.
DbTable* DocumentOf(const HeldPayment& p);
// Locks and reads what the change writes; 0, r4locked (the operator gave
// up a wait) or -1.
int Reach(HeldPayment& p, const PaymentChange& c);
// Unlocks and closes what Reach took.
void Release(const HeldPayment& p);

// ---- finance/payment_mark.cpp

// The mark as its text in the header keeps it.
PaymentMark ReadMarkText(const std::string& text);
// Whether the cash entry the mark names was changed as the payment meant.
bool MarkedEntryChanged(const PaymentMark& m, const Source& s);
// The paid amount the mark gives a sales header, the cash book holding `cash`.
double MarkedPaid(const PaymentMark& m, const Source& s, double cash, double rate);
// The paid amount the change leaves the current sales header, and its mark.
double TargetPaid(const HeldPayment& p, const PaymentChange& c, double before, double sum, PaymentMark* mark);
// The header's mark written before anything else; false when refused.
bool WriteMark(HeldPayment& p, const PaymentMark& mark);
// The header's mark cleared, its last write; false when refused.
bool WriteStamp(const HeldPayment& p);

// ---- finance/payment_sources.cpp

// Whether the current sales header is an advance invoice.
bool IsAdvance();
// The source's lines and record, and its settlement entry, take the change;
// false at the first refused write.
bool WriteSource(HeldPayment& p, const PaymentChange& c, double sum, double target, const PaymentMark& mark,
                 const std::string& reference, bool settlementFirst);

// ---- finance/payment_cash_entry.cpp

// The change of the cash entry itself; false when it was refused.
bool ChangeEntry(HeldPayment& p, const PaymentChange& c);
// The cash entry takes the change's mark before its first write; false when refused.
bool MarkEntry(HeldPayment& p, const PaymentChange& c);
// The cash entry's mark cleared, the change's last write; false when refused.
bool WriteEntryStamp(const HeldPayment& p, bool finishing);
// The reference text of the cash entry at `record`; the book stays where it was.
std::string EntryReference(DbTable* cash, long record);

// ---- finance/payment_take_back.cpp

// What the change wrote taken back after a refused write, the operator
// told of what could not go back; true when all went back.
bool TakeBack(const HeldPayment& p, const PaymentChange& c);

}  // namespace payment_writer
