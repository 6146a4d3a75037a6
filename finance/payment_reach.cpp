// What a payment's change writes, reached before anything is written: the
// cash book locked whole, the source's record (its table of the source's
// year opened when asked), the lines the change may write and the
// settlement entry, each locked and read as it stands; the cash entry to
// be written over, and the mark a sales header bears of a payment cut off.
#include <cstring>
#include <string>

#include "app/document_seeks.h"
#include "app/document_text.h"
#include "app/option_sets.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/session/field_text.h"
#include "finance/payment_writer.h"
#include "finance/payments.h"
#include "sales/interrupted_entry.h"
#include "tables/book_tables.h"
#include "tables/cash_tables.h"
#include "tables/sales_tables.h"
#include "tables/vat_tables.h"

using namespace payment_writer;

namespace payment_writer {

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
int SeekLines(int type, long header) {
  return IsSales(type) ? SeekSalesLinesByRek(header) : SeekZakupLinesByRek(header);
}

DbTable* DocumentOf(const HeldPayment& p) {
  TableHandles* t = DocumentTable(p.s.type);
  return t ? t->table : nullptr;
}

}  // namespace payment_writer

namespace {

constexpr int KEY_LENGTH = 12;

int SalesMode(int type) { return type == SOURCE_SALES ? SALES_MAIN : SALES_AUX; }

// Opens the source's table, or its lines' table, of the source's year; 0 or the error.
int OpenOfYear(const Source& s, bool lines) {
  if (IsSales(s.type))
    return lines ? OpenZ5SPRE(s.year, 0, SalesMode(s.type)) : OpenZ5SPRZ(s.year, 0, SalesMode(s.type));
  if (s.type == SOURCE_PURCHASES) return lines ? OpenZ5ZAKE(s.year, 0) : OpenZ5ZAKU(s.year, 0);
  return OpenZ5DANE(s.year, 0);
}

// Seeks the source's entry in the open settlements; the seek's result.
int SeekSettlement(const Source& s) {
  DbTable* table = Z5ROZL.table;
  d4tag_select(table, Z5ROZL.tag[SETTLEMENT_TAG_SOURCE]);
  return d4seek_n(table, KluczTypRokRek(s.type, s.year, s.record), KEY_LENGTH);
}

int Refusal(int rc) { return rc == r4locked ? r4locked : -1; }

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
  int slot = HeaderMarkSlot(SALES_DOCUMENTS, &work);
  bool payment = slot >= 0 && work == HeaderWork::PAYMENT;
  if (c.finishing ? !payment : HeaderEntryUnderWay() || (slot >= 0 && !payment)) return !c.finishing;
  p.marking = !c.finishing;
  if (!payment) return true;
  p.deadMark = HeaderMarkDetail(SALES_DOCUMENTS);
  double cash = Z5KASA.table ? SumaKasyDokumentu(p.s.type, p.s.year, p.s.record) : 0;
  p.paidBefore = MarkedPaid(ReadMarkText(p.deadMark), p.s, cash, FldKurs(Header("KKS")));
  return true;
}

}  // namespace

namespace payment_writer {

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

}  // namespace payment_writer
