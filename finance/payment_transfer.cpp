// The cash sums carried back into the paid document: a sales document (its
// paid amount, flag, payment description, cash-method VAT date and, for an
// advance invoice, its lines), a purchase, an entry of the income and
// expense book, and the document's settlement entry; each written together
// with the change of the cash book that makes it, or taken back. A payment
// entered by hand for a sales document goes the same way without the cash
// book. A stored sales document's header bears a payment's mark from before
// its first write to its last, so that a workstation cut off between them
// leaves it for the next opening of the register to finish; a purchase's
// or a book entry's payment marks the cash entry it writes so, for the next
// opening of the cash book.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/document_kinds.h"
#include "app/document_seeks.h"
#include "app/document_text.h"
#include "app/option_sets.h"
#include "app/settlement.h"
#include "db/db_errors.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/dates.h"
#include "env/numbers.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "finance/cash_payment_mark.h"
#include "finance/payment_due.h"
#include "finance/payments.h"
#include "finance/settlement_fields.h"
#include "sales/document_totals.h"
#include "sales/interrupted_entry.h"
#include "sales/payments.h"
#include "tables/book_tables.h"
#include "tables/cash_tables.h"
#include "tables/sales_tables.h"
#include "tables/vat_tables.h"
#include "ui/message_box.h"
#include "ui/record_stamp.h"

namespace {

constexpr int KEY_LENGTH = 12;
constexpr int NOTE_WIDTH = 60;
constexpr int KIND_ADVANCE = 9, KIND_ADVANCE_2024 = 11, KIND_PURCHASE_IMPORT = 6, KIND_RECEIPT_INVOICE = 7;
constexpr int MSG_VAT_DATE_CORRECTED = 20166;   // "Skorygowano datę rozliczenia VAT !"

DbField* Cash(const char* name) { return d4field(Z5KASA.table, name); }
DbField* Header(const char* name) { return d4field(Z5SPRZ.table, name); }
DbField* Purchase(const char* name) { return d4field(Z5ZAKU.table, name); }

struct Source {
  int type = 0, year = 0;
  long record = 0;
  std::string paymentDate;
};

bool IsSales(int type) { return type == SOURCE_SALES || type == SOURCE_AUXILIARY_SALES; }
int SalesMode(int type) { return type == SOURCE_SALES ? SALES_MAIN : SALES_AUX; }

// The text joined to the note or in its place, cut at the field's width.
void StoreNote(DbField* note, const char* text, bool append) {
  std::string value = append ? FldQStr(note, 1) : "";
  std::string added(text);
  added.erase(added.find_last_not_of(' ') + 1);
  value += added;
  value.resize(std::min<size_t>(value.size(), NOTE_WIDTH));
  ToFieldCopyMaxString(note, value.c_str());
}

// ---- the tables of a source

TableHandles* DocumentTable(int type) {
  if (IsSales(type)) return &Z5SPRZ;
  if (type == SOURCE_PURCHASES) return &Z5ZAKU;
  return type == SOURCE_BOOK ? &Z5DANE : nullptr;
}
TableHandles* LinesTable(int type) {
  if (IsSales(type)) return &Z5SPRE;
  return type == SOURCE_PURCHASES ? &Z5ZAKE : nullptr;
}
int OpenFlag(int type) {
  if (IsSales(type)) return TRANSFER_OPEN_SALES;
  return type == SOURCE_PURCHASES ? TRANSFER_OPEN_PURCHASES : TRANSFER_OPEN_BOOK;
}
// Opens the source's table, or its lines' table, of the source's year; 0 or the error.
int OpenOfYear(const Source& s, bool lines) {
  if (IsSales(s.type))
    return lines ? OpenZ5SPRE(s.year, 0, SalesMode(s.type)) : OpenZ5SPRZ(s.year, 0, SalesMode(s.type));
  if (s.type == SOURCE_PURCHASES) return lines ? OpenZ5ZAKE(s.year, 0) : OpenZ5ZAKU(s.year, 0);
  return OpenZ5DANE(s.year, 0);
}
int SeekLines(int type, long header) {
  return IsSales(type) ? SeekSalesLinesByRek(header) : SeekZakupLinesByRek(header);
}

// ---- what the sources take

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

bool IsAdvance() {
  int kind = f4int(Header("TYV"));
  return kind == KIND_ADVANCE || kind == KIND_ADVANCE_2024;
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

// Seeks the source's entry in the open settlements; the seek's result.
int SeekSettlement(const Source& s) {
  DbTable* table = Z5ROZL.table;
  d4tag_select(table, Z5ROZL.tag[SETTLEMENT_TAG_SOURCE]);
  return d4seek_n(table, KluczTypRokRek(s.type, s.year, s.record), KEY_LENGTH);
}

// The source of the current cash entry.
Source EntrySource() {
  return Source{f4int(Cash("TYZ")), f4int(Cash("ROK")), f4long(Cash("REK")), std::string(f4ptr(Cash("DAT")), 8)};
}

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

constexpr long MOST_REDATED = 999999;   // what the six digits behind the '=' hold

std::string MarkText(const PaymentMark& m) {
  std::string entry = m.redated > 0 ? PrintfQStr("=%6ld", m.redated) : PrintfQStr("%7ld", m.entry);
  return PrintfQStr("%c%-8.8s%11.2f%s", m.how, m.date.c_str(), m.paid, entry.c_str());
}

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

int Refusal(int rc) { return rc == r4locked ? r4locked : -1; }

DbTable* DocumentOf(const HeldPayment& p) {
  TableHandles* t = DocumentTable(p.s.type);
  return t ? t->table : nullptr;
}

// The source's record locked (read under its table's whole lock when the
// caller holds that). A document that is not there is left out. 0,
// r4locked or -1.
int ReachDocument(HeldPayment& p, int flags) {
  if (!DocumentTable(p.s.type) || p.s.record <= 0) return 0;
  if (flags & OpenFlag(p.s.type)) {
    p.documentOpened = OpenOfYear(p.s, false) == 0;
    p.unreached = !p.documentOpened;
    if (p.unreached) return 0;
  }
  DbTable* table = DocumentOf(p);
  if (!table || p.s.record > d4reccount(table)) {
    p.unreached = true;
    return 0;
  }
  if (table->file_locked) {
    if (d4go(table, p.s.record) != 0) return -1;
  } else {
    int rc = go_and_lock(table, p.s.record);
    if (rc != 0) return Refusal(rc);
    p.documentLocked = true;
  }
  p.reached = true;
  p.documentBefore = db_record_image(table);
  return 0;
}

// Whether the change may write the lines of the reached source: an
// advance invoice's spread over them, or a VAT date moved onto them.
bool LinesMayChange(const HeldPayment& p, const PaymentChange& c) {
  int how = c.how;
  bool mainCashVat = p.s.type == SOURCE_SALES && salesOptions.cashVat == 'T';
  if (c.finishing) return IsAdvance() || mainCashVat;
  if (c.entered) return c.entered->overLines || mainCashVat;
  if (IsSales(p.s.type)) {
    if (how == PAYMENT_OWN_AMOUNT) return false;
    if (how == PAYMENT_IN_FULL) return salesOptions.cashVat == 'T';
    return IsAdvance() || (mainCashVat && FieldIsEmpty(Header("DAV")));
  }
  bool cashVat = salesOptions.cashVat == 'T' || f4int(Purchase("TYV")) == KIND_PURCHASE_IMPORT;
  return p.s.type == SOURCE_PURCHASES && cashVat && FieldIsEmpty(Purchase("DAV"));
}

// The source's lines, opened when the flags ask (a purchase's always: its
// amount due is summed over them), locked whole and kept when the change
// may write them. Lines that cannot be opened are left out.
int ReachLines(HeldPayment& p, const PaymentChange& c) {
  TableHandles* t = LinesTable(p.s.type);
  if (!p.reached || !t) return 0;
  bool write = LinesMayChange(p, c);
  if (!write && p.s.type != SOURCE_PURCHASES) return 0;
  if (c.flags & OpenFlag(p.s.type)) {
    p.linesOpened = OpenOfYear(p.s, true) == 0;
    if (!p.linesOpened) return 0;
  }
  DbTable* lines = t->table;
  if (!lines || !write) return 0;
  if (!lines->file_locked) {
    int rc = set_lock(lines, -1);
    if (rc != 0) return Refusal(rc);
    p.linesLocked = true;
  }
  p.lines = lines;
  long header = f4long(d4field(DocumentOf(p), "REC"));
  int rc = SeekLines(p.s.type, header);
  for (; rc == 0 && !d4eof(lines) && f4long(d4field(lines, "REK")) == header; rc = d4skip(lines, 1))
    p.linesBefore.emplace_back(d4recno(lines), db_record_image(lines));
  return rc < 0 ? -1 : 0;
}

// The settlement entry of a sales document or a purchase, when it has
// one, locked; without one, the append of its entry when the change writes
// it whole. 0, r4locked or -1.
int ReachSettlement(HeldPayment& p, const PaymentChange& c) {
  if (!IsSales(p.s.type) && p.s.type != SOURCE_PURCHASES) return 0;
  if (OpenZ5ROZL(0) != 0) return -1;
  p.settlements = true;
  int found = SeekSettlement(p.s);
  if (found > 0 && c.entered) {
    int rc = set_lock(Z5ROZL.table, 0);
    if (rc != 0) return Refusal(rc);
    p.settlementAppend = true;
    // Another workstation may have appended it meanwhile.
    found = SeekSettlement(p.s);
  }
  if (found != 0) return found < 0 ? -1 : 0;
  long record = d4recno(Z5ROZL.table);
  int rc = go_and_lock(Z5ROZL.table, record);
  if (rc != 0) return Refusal(rc);
  p.settlement = record;
  p.settlementBefore = db_record_image(Z5ROZL.table);
  return 0;
}

// The source the change pays: the request's document, or the one the
// entry in the buffer or the current entry names.
Source ChangedSource(const PaymentChange& c) {
  if (c.finishing) return c.document;
  if (const EnteredPayment* e = c.entered) return Source{e->source, e->year, e->record, e->date};
  if (c.entry != EntryChange::kAppendRequest) return EntrySource();
  const PlatnoscKasowa& r = *c.request;
  return Source{r.typ_zrodla, r.rok, r.rekord, std::string(r.data, strnlen(r.data, 8))};
}

bool SameSource(const Source& a, const Source& b) {
  return a.type == b.type && a.year == b.year && a.record == b.record;
}

// The entry to be written over, read as it stands under the book's lock
// with the edited one kept in the buffer; what the edit adds to the
// source's entries. False when it cannot be read.
bool ReadEntryBefore(HeldPayment& p, long record) {
  DbTable* cash = p.cash;
  std::string edited = db_record_image(cash);
  double amount = f4double(Cash("KWO"));
  Source edit = EntrySource();
  d4changed(cash, 0);
  bool read = d4go(cash, record) == 0;
  if (read) {
    p.entryBefore = db_record_image(cash);
    bool counted = !d4deleted(cash) && SameSource(EntrySource(), edit);
    p.added = amount - (counted ? f4double(Cash("KWO")) : 0);
  }
  std::memcpy(d4record(cash), edited.data(), edited.size());
  d4changed(cash, 1);
  return read;
}

// Whether the reached sales header takes the change's mark, and what it
// held as paid before: a payment cut off over it counted as its mark says,
// with what the cash book holds now. Within this workstation's own entry
// the header keeps the entry's mark, and another work's mark stays. False
// when a payment cut off is to be finished and the header bears no mark of
// one.
bool WeighMark(HeldPayment& p, const PaymentChange& c) {
  if (!IsSales(p.s.type) || !p.reached) return !c.finishing;
  DbField* inf = Header("INF");
  p.paidBefore = f4double(Header("KZA"));
  p.stampBefore.assign(f4ptr(inf), f4len(inf));
  HeaderWork work = HeaderWork::ENTRY;
  int slot = HeaderMarkSlot(&work);
  bool payment = slot >= 0 && work == HeaderWork::PAYMENT;
  if (c.finishing ? !payment : HeaderEntryUnderWay() || (slot >= 0 && !payment)) return !c.finishing;
  p.marking = !c.finishing;
  if (!payment) return true;
  p.deadMark = HeaderMarkDetail();
  double cash = Z5KASA.table ? SumaKasyDokumentu(p.s.type, p.s.year, p.s.record) : 0;
  p.paidBefore = MarkedPaid(ReadMarkText(p.deadMark), p.s, cash, FldKurs(Header("KKS")));
  return true;
}

// Locks what the change writes; 0, or r4locked when the operator gave up
// a wait, or -1.
int Reach(HeldPayment& p, const PaymentChange& c) {
  if (p.cash && !p.cash->file_locked) {
    int rc = set_lock(p.cash, -1);
    if (rc != 0) return Refusal(rc);
    p.book = true;
  }
  switch (c.entry) {
    case EntryChange::kAppendRequest: p.added = c.request->kwota; break;
    case EntryChange::kAppendBuffer: p.added = f4double(Cash("KWO")); break;
    case EntryChange::kRewrite:
      if (!ReadEntryBefore(p, c.record)) return -1;
      break;
    case EntryChange::kDelete:
      // An entry to delete is read again under the book's lock.
      if (d4go(p.cash, d4recno(p.cash)) != 0) return -1;
      p.added = d4deleted(p.cash) ? 0 : -f4double(Cash("KWO"));
      break;
    default: break;
  }
  p.s = ChangedSource(c);
  int rc = ReachDocument(p, c.flags);
  // A request or a payment entered comes from its open document: one not
  // there writes nothing.
  if (rc == 0 && p.unreached && (c.entry == EntryChange::kAppendRequest || c.entered)) rc = -1;
  if (rc == 0 && !WeighMark(p, c)) rc = -1;
  p.entryMarking = p.cash && !c.finishing && !c.finishingEntry &&
                   (p.s.type == SOURCE_PURCHASES || p.s.type == SOURCE_BOOK);
  if (rc == 0) rc = ReachLines(p, c);
  if (rc == 0 && (c.how == PAYMENT_PASS_ON || c.how == PAYMENT_RECORDED)) rc = ReachSettlement(p, c);
  return rc;
}

void Release(const HeldPayment& p) {
  if (p.settlements) d4close(Z5ROZL.table);
  TableHandles* lines = LinesTable(p.s.type);
  if (p.linesLocked) d4unlock(lines->table);
  if (p.linesOpened) d4close(lines->table);
  if (p.documentLocked) d4unlock(DocumentOf(p));
  if (p.documentOpened) d4close(DocumentOf(p));
  if (p.book) d4unlock(p.cash);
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

// The current sales header and its lines take the payment's date as their
// VAT date; false when a line could not follow.
bool MoveVatDate(const HeldPayment& p, const char* date) {
  std::memcpy(f4assign_ptr(Header("DAV")), date, 8);
  return !p.lines || LinesTakeVatDate(p.s.type, p.lines, f4long(Header("REC")), date);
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
  double due = Z5ZAKE.table ? KwotaZakupuDoRozliczenia(nullptr) : 0;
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

// The header's mark of the change, before anything else is written, the
// header as read otherwise; false when refused.
bool WriteMark(HeldPayment& p, const PaymentMark& mark) {
  DbField* inf = Header("INF");
  if (BeginHeaderEntry(inf, HeaderWork::PAYMENT) != 0) return false;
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

// The cash entry, the source's lines and record and the settlement entry;
// false at the first refused write. A stored sales header takes the mark
// first and loses it last, so that a workstation cut off between leaves
// the payment for the next opening to finish; so does the cash entry of a
// purchase or a book entry, written first. Elsewhere a change that adds
// to what the cash book holds for the source writes the entry first and
// the settlement last, one that takes from it the other way round: a
// workstation cut off between them leaves the source and the settlement
// saying no more than the cash book holds. The records go to the disk
// first and the indexes are flushed last, so that indexes cut off are
// mended by the next opener.
bool Write(HeldPayment& p, const PaymentChange& c) {
  double before = 0, sum = 0;
  if ((c.how == PAYMENT_PASS_ON || c.how == PAYMENT_RECORDED) && p.cash) {
    before = SumaKasyDokumentu(p.s.type, p.s.year, p.s.record);
    sum = before + p.added + c.extra;
  }
  if (p.entryMarking && !MarkEntry(p, c)) return false;
  // A marked entry goes first: the finisher carries whatever it says.
  bool takes = std::fabs(sum) < std::fabs(before) && !p.entryMarked;
  PaymentMark mark;
  double target = p.reached && IsSales(p.s.type) ? TargetPaid(p, c, before, sum, &mark) : 0;
  if (p.marking) {
    p.touched = true;
    if (!WriteMark(p, mark)) return false;
  }
  // A mark that names no cash entry (the entry rewritten, or written by
  // the caller) cannot tell whether the entry's write came before a cut:
  // the header keeps its paid amount as read until the write that clears
  // the mark, so that a finisher finding the cash book's sum making it
  // otherwise knows the entry was written. An entry redated is told by its
  // date; one that moved neither is told taken back: the header stands as
  // it was either way.
  p.paidByStamp = p.cash && !c.entered && mark.entry == 0 && (p.marking || c.finishing);
  if (c.finishing) {
    bool changed = p.paidByStamp && mark.redated == 0 ? std::fabs(f4double(Header("KZA")) - target) >= 0.005
                                                      : MarkedEntryChanged(mark, p.s);
    if (c.takenBack) *c.takenBack = !changed;
    // The cash entry is appended before anything else is paid, and taken
    // back only after all else went back: without it the header stands
    // as it was before the mark, which alone goes.
    if (!changed && mark.entry > 0) return WriteStamp(p);
  }
  if (!takes && !ChangeEntry(p, c)) return false;
  // A finish names the entry its mark appended, wherever the book stands.
  std::string reference;
  if (p.cash) reference = c.finishing && mark.entry > 0 ? EntryReference(p.cash, mark.entry) : ZrodloKasyQStr();
  p.touched = true;
  if (!WriteSource(p, c, sum, target, mark, reference, takes)) return false;
  if (p.lines && d4flush(p.lines) != 0) return false;
  if (p.reached && !p.paidByStamp && d4flush(DocumentOf(p)) != 0) return false;
  if (takes && !ChangeEntry(p, c)) return false;
  if (p.cash && d4flush(p.cash) != 0) return false;
  if ((p.entryMarked || c.finishingEntry) && !WriteEntryStamp(p, c.finishingEntry)) return false;
  return !(p.marked || c.finishing) || WriteStamp(p);
}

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
    Uwaga(PrintfQStr(format.c_str(), entry.c_str(), number.c_str()));
  else
    Uwaga(PrintfQStr(paymentFormat.c_str(), number.c_str()));
  return false;
}

// The operator learns whose paid amount was left behind.
void ReportNotUpdated(const std::string& number) {
  static const std::string format = Utf8ToMazText("Nie zaktualizowano zapłaty dokumentu %s.");
  Uwaga(PrintfQStr(format.c_str(), number.c_str()));
}

// What the operator saw due on the reached document weighed against what
// is due now, with what the change pays; 0 to write, or PAYMENT_NOT_DUE.
int WeighSeenDue(const HeldPayment& p, const PaymentChange& c) {
  const DueSeen* seen = c.entered ? c.entered->seen : c.seen;
  bool sales = IsSales(p.s.type);
  if (!seen || !p.reached || (!sales && p.s.type != SOURCE_PURCHASES)) return 0;
  DueWeighed d;
  d.type = p.s.type;
  d.year = p.s.year;
  d.record = p.s.record;
  d.deleted = d4deleted(DocumentOf(p));
  d.sales = sales;
  d.number = sales ? opis_numeru_dokumentu() : c.request ? c.request->numer_dokumentu : FldQStr(Cash("DOK"), 1);
  d.paid = p.paidBefore;
  d.settlement = p.settlement > 0;
  d.paying = c.entered ? ROUND(c.entered->amount * FldKurs(Header("KKS")), 2) : ROUND(p.added + c.extra, 2);
  return WeighDue(*seen, d);
}

// The change written whole: 0; 1 written without its document, which was
// not there (the operator told); r4locked when the operator gave up a wait
// (nothing written); PAYMENT_NOT_DUE as the weighing of what the operator
// saw due says (nothing written); -1 with what was written taken back.
int WriteWhole(const PaymentChange& c) {
  HeldPayment p;
  if (c.entered) p.cash = nullptr;
  int result = Reach(p, c);
  if (result == 0) result = WeighSeenDue(p, c);
  if (result == 0 && !Write(p, c)) {
    bool back = TakeBack(p, c);
    // A mark that could not go stays for the next opening.
    if (p.marked) back ? EndHeaderEntry() : KeepHeaderEntryUnfinished();
    if (p.entryMarked) back ? EndCashPaymentMark() : LeaveCashPaymentMark();
    p.marked = p.entryMarked = false;
    result = -1;
  }
  if (p.marked) EndHeaderEntry();
  if (p.entryMarked) EndCashPaymentMark();
  Release(p);
  if (result != 0) return result;
  // The entry changed stays current; a finish leaves the book where it was.
  bool finish = c.finishing || c.finishingEntry;
  if (p.entry > 0 && !finish) d4go(p.cash, p.entry);
  if (p.vatDateMoved && !finish) Uwaga(MSG_VAT_DATE_CORRECTED);
  if (!p.unreached) return 0;
  ReportNotUpdated(FldQStr(Cash("DOK"), 1));
  return 1;
}

}  // namespace

int PrzeniesPlatnoscDoZrodla(double amount, const char* text, int flags) {
  Source s = EntrySource();
  if (!IsSales(s.type) && s.type != SOURCE_PURCHASES && s.type != SOURCE_BOOK) return 0;
  PaymentChange c;
  c.text = text;
  c.flags = flags;
  // A deleted entry is out of the sum already: its amount is not taken off twice.
  long current = d4recno(Z5KASA.table);
  c.extra = current > 0 && d4deleted(Z5KASA.table) ? 0 : amount;
  c.cashAlone = true;
  int result = WriteWhole(c);
  return result == 0 || result == r4locked ? result : -1;
}

int SaveCashEntry(long record, const char* text, int flags, const DueSeen* seen) {
  PaymentChange c;
  c.seen = seen;
  c.entry = record > 0 ? EntryChange::kRewrite : EntryChange::kAppendBuffer;
  c.record = record;
  c.text = text;
  c.flags = flags;
  return WriteWhole(c);
}

int DeleteCashEntry(int flags) {
  PaymentChange c;
  c.entry = EntryChange::kDelete;
  c.flags = flags;
  return WriteWhole(c);
}

int FinishMarkedCashPayment() {
  Source s = EntrySource();
  if (s.type != SOURCE_PURCHASES && s.type != SOURCE_BOOK) return -1;
  // The tables of the entry's year are opened here: one open already may be of another.
  TableHandles* lines = LinesTable(s.type);
  if (DocumentTable(s.type)->table || (lines && lines->table)) return -1;
  PaymentChange c;
  c.cashAlone = true;
  c.finishingEntry = true;
  c.flags = OpenFlag(s.type);
  int result = WriteWhole(c);
  return result == 0 || result == 1 ? 0 : -1;
}

int SaveEnteredPayment(const EnteredPayment& payment) {
  PaymentChange c;
  c.entered = &payment;
  return WriteWhole(c);
}

double MarkedPaidAmount(int typ, int rok) {
  HeaderWork work = HeaderWork::ENTRY;
  double paid = f4double(Header("KZA"));
  if (HeaderMarkSlot(&work) < 0 || work != HeaderWork::PAYMENT) return paid;
  Source s{typ, rok, d4recno(Z5SPRZ.table), ""};
  double cash = Z5KASA.table ? SumaKasyDokumentu(typ, rok, s.record) : 0;
  return MarkedPaid(ReadMarkText(HeaderMarkDetail()), s, cash, FldKurs(Header("KKS")));
}

int FinishInterruptedPayment(int typ, int rok, bool* takenBack) {
  DbTable* headers = Z5SPRZ.table;
  PaymentMark mark = ReadMarkText(HeaderMarkDetail());
  PaymentChange c;
  c.finishing = true;
  c.takenBack = takenBack;
  c.document = Source{typ, rok, d4recno(headers), mark.date};
  EnteredPayment entered{typ, rok, c.document.record, 0, {}, nullptr, nullptr, SettlementRequestOfDocument};
  switch (mark.how) {
    case ENTERED: c.entered = &entered; break;
    case RECORDED: c.how = PAYMENT_RECORDED; break;
    case OWN_AMOUNT: c.how = PAYMENT_OWN_AMOUNT; break;
    case IN_FULL: c.how = PAYMENT_IN_FULL; break;
    default: break;
  }
  // The cash book says how far the payment went.
  bool opened = !c.entered && !Z5KASA.table;
  if (opened && OpenZ5KASA(0) != 0) return -1;
  int result = WriteWhole(c);
  if (opened) d4close(Z5KASA.table);
  return result == 0 ? 0 : -1;
}

int ZapiszPlatnoscDokumentu(const PlatnoscKasowa* request, int how, const DueSeen* seen) {
  PaymentChange c;
  c.seen = seen;
  c.entry = EntryChange::kAppendRequest;
  c.request = request;
  c.how = how;
  c.referenceNote = how == PAYMENT_PASS_ON;
  c.flags = TRANSFER_APPEND_NOTE;
  int result = WriteWhole(c);
  return result == 1 ? -1 : result;
}

void ZaplataNieZapisana(int result, const char* number) {
  std::string text = PrintfQStr(Utf8ToMazText("Zapłata dokumentu %s nie została zapisana.").c_str(), number);
  if (result == r4locked)
    MessageWindow(MB_WARNING, text.c_str(), Utf8ToMazText("Inne stanowisko używa danych dokumentu.").c_str());
  else
    Uwaga(text.c_str());
}

char* OpisPlatnosciZrodla() {
  int type = f4int(Cash("TYZ")), year = f4int(Cash("ROK"));
  long record = f4long(Cash("REK"));
  std::string note;
  TableHandles* handles = nullptr;
  int rc = -1;
  if (IsSales(type)) {
    handles = &Z5SPRZ_2;
    rc = OpenZ5SPRZ(year, 0, type == SOURCE_SALES ? SALES_MAIN_SECOND : SALES_AUX_SECOND);
  } else if (type == SOURCE_PURCHASES) {
    handles = &Z5ZAKU;
    rc = Z5ZAKU.table ? -1 : OpenZ5ZAKU(year, 0);
  }
  if (rc == 0) {
    DbTable* table = handles->table;
    if (go_and_lock(table, record) == 0) {
      note = FldQStr(d4field(table, "OZA"), 1);
      d4unlock(table);
    }
    d4close(table);
  }
  return PrintfQStr("%s", note.c_str());
}
