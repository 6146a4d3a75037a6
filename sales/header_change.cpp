// A stored header's change carried into its lines (and its settlement
// entry) under the mark of a change, written whole or put back, and its
// finishing by the next opening after a workstation cut off.
#include "sales/header_change.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/document_kinds.h"
#include "db/db_errors.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/error_codes.h"
#include "env/session/environment.h"
#include "env/temp_strings.h"
#include "finance/payments.h"
#include "sales/document_header.h"
#include "sales/document_totals.h"
#include "sales/interrupted_entry.h"
#include "sales/payments.h"
#include "sales/sales_context.h"
#include "tables/sales_tables.h"
#include "ui/message_box.h"
#include "ui/record_stamp.h"

namespace {

constexpr int MSG_TOTALS_DIFFER = 20131, MSG_CHECK_LINES = 20165;

DbField* H(const char* name) { return d4field(Z5SPRZ.table, name); }
int SourceType() { return salesContext && salesContext->rejestr == 2 ? SOURCE_AUXILIARY_SALES : SOURCE_SALES; }

// What the change holds, each as stored before it wrote.
struct Held {
  long header = 0;
  std::string stored;                                 // the header
  std::vector<std::pair<long, std::string>> lines;    // the document's lines
  bool linesLocked = false, entries = false;
  bool marked = false;                                // this workstation's mark begun
  HeldEntries heldEntries;                            // with `entries`
};

void Release(Held& held) {
  if (held.linesLocked) d4unlock(Z5SPRE.table);
  if (held.entries) ReleaseDocumentEntries(held.heldEntries);
  held.linesLocked = held.entries = false;
}

// The lines table locked whole, the document's lines and, with the
// settlement, its entry (or its append) kept. 0, r4locked or -1.
int Hold(Held& held, int flags) {
  DbTable* lines = Z5SPRE.table;
  int rc = set_lock(lines, -1);
  if (rc != 0) return rc;
  held.linesLocked = true;
  long rec = f4long(H("REC"));
  int found = SeekSalesLinesByRek(rec);
  for (; found == 0 && !d4eof(lines) && f4long(d4field(lines, "REK")) == rec; found = d4skip(lines, 1))
    held.lines.emplace_back(d4recno(lines), db_record_image(lines));
  if (found < 0) return -1;
  if (!(flags & CHANGE_SETTLEMENT)) return 0;
  held.entries = true;
  return HoldDocumentEntries(held.heldEntries, SourceType(), WorkingYear(), rec, false, true);
}

// Everything the change wrote put back, the header last, so that its mark
// stays until the rest is back; the buffer holds the header as stored.
// True when all went back.
bool PutBackAll(const Held& held) {
  DbTable* headers = Z5SPRZ.table;
  DbTable* lines = Z5SPRE.table;
  bool done = true;
  for (const auto& [record, bytes] : held.lines) done = db_put_back(lines, record, bytes) == 0 && done;
  done = d4flush(lines) == 0 && done;
  if (held.entries) done = PutBackHeldEntries(held.heldEntries) == 0 && done;
  if (done) done = db_put_back(headers, held.header, held.stored) == 0 && d4flush(headers) == 0;
  d4changed(headers, 0);
  if (d4go(headers, held.header) == 0 && !done) d4changed(headers, 0);
  return done;
}

// Nothing written: the holds let go and the buffer holds the header as
// stored again; the engine goes on past the failure it has told.
int NothingWritten(Held& held, int rc) {
  DbTable* headers = Z5SPRZ.table;
  DbTakeBack scope(headers->engine);
  Release(held);
  d4go(headers, held.header);
  return rc == r4locked ? r4locked : -1;
}

// The header as it stands in the buffer, written and flushed; false when refused.
bool WriteHeader(long record) {
  DbTable* headers = Z5SPRZ.table;
  return d4write(headers, record) == 0 && d4flush(headers) == 0;
}

// The settlement entry of the document as its header now stands.
bool WriteSettlement(Held& held) {
  PlatnoscKasowa request;
  return !SettlementRequestOfDocument(&request) || WriteHeldSettlement(held.heldEntries, request) == 0;
}

}  // namespace

int WriteHeaderWithLines(int kind, int flags) {
  DbTable* headers = Z5SPRZ.table;
  Held held;
  held.header = d4recno(headers);
  const std::string changed = db_record_image(headers);
  // The header as stored, read under the caller's lock.
  d4changed(headers, 0);
  if (d4go(headers, held.header) != 0) return -1;
  held.stored = db_record_image(headers);
  std::memcpy(d4record(headers), changed.data(), changed.size());
  int rc = Hold(held, flags);
  if (rc != 0) return NothingWritten(held, rc);
  // Within a new document's entry the header keeps the entry's mark.
  DbField* inf = H("INF");
  const std::string stamp(f4ptr(inf), f4len(inf));
  bool own = !HeaderEntryUnderWay();
  if (own && BeginHeaderEntry(SALES_DOCUMENTS, inf, HeaderWork::CHANGE) != 0) return NothingWritten(held, -1);
  held.marked = own;
  bool written = WriteHeader(held.header) && przepisz_naglowek_do_pozycji() == 0 && d4go(headers, held.header) == 0;
  bool differ = written && (flags & CHANGE_CHECK_TOTALS) && sprawdz_sumy_dokumentu(kind, 0) != 0;
  // A document found wrong keeps its settlement entry as it was.
  if (written && (flags & CHANGE_SETTLEMENT) && !differ) written = WriteSettlement(held) && d4go(headers, held.header) == 0;
  if (written && own) {
    std::memcpy(f4assign_ptr(inf), stamp.data(), stamp.size());
    written = WriteHeader(held.header);
  }
  if (written) {
    if (own) EndHeaderEntry();
    Release(held);
    // Told with the lines and the settlement let go.
    if (differ) MessageWindow(MB_WARNING, MSG_TOTALS_DIFFER, MSG_CHECK_LINES);
    return differ ? CHANGE_TOTALS_DIFFER : 0;
  }
  DbTakeBack scope(headers->engine);
  bool back = PutBackAll(held);
  if (own) back ? EndHeaderEntry() : KeepHeaderEntryUnfinished();
  Release(held);
  if (differ) MessageWindow(MB_WARNING, MSG_TOTALS_DIFFER, MSG_CHECK_LINES);
  if (!back)
    MessageWindow(MB_WARNING, Utf8ToMazText("Nie wycofano zmiany dokumentu.").c_str(),
                  Utf8ToMazText("Zostanie ona dokończona przy następnym otwarciu rejestru.").c_str());
  return CHANGE_REFUSED;
}

int FinishHeaderChange() {
  DbTable* headers = Z5SPRZ.table;
  long record = d4recno(headers);
  DbTable* lines = Z5SPRE.table;
  if (set_lock(lines, -1) != 0) return -1;
  bool carried = przepisz_naglowek_do_pozycji() == 0;
  d4unlock(lines);
  if (!carried || d4go(headers, record) != 0) return -1;
  // A settlement entry left unwritten keeps the mark for the next opening.
  int settled = zapisz_rozliczenie_dokumentu(0);
  if ((settled != 0 && settled != 1) || d4go(headers, record) != 0) return -1;
  set_pass_inf(STAMP_KIND_MODIFIED, H("INF"));
  return WriteHeader(record) ? 0 : -1;
}

void LeaveSettlementToNextOpening(int result) {
  DbTable* headers = Z5SPRZ.table;
  long record = d4recno(headers);
  // The engine goes on past the refusal it has told.
  DbTakeBack scope(headers->engine);
  d4changed(headers, 0);
  bool marked = !HeaderEntryUnderWay() && go_and_lock(headers, record) == 0;
  if (marked) {
    marked = BeginHeaderEntry(SALES_DOCUMENTS, H("INF"), HeaderWork::LINES) == 0 && HeaderEntryUnderWay() &&
             WriteHeader(record);
    marked ? KeepHeaderEntryUnfinished() : EndHeaderEntry();
    d4changed(headers, 0);
    d4unlock(headers);
  }
  d4go(headers, record);
  const std::string what = PrintfQStr(Utf8ToMazText("Rozliczenie dokumentu %s nie zostało zapisane.").c_str(),
                                      opis_numeru_dokumentu());
  const char* next = marked ? "Zostanie ono zapisane przy następnym otwarciu rejestru."
                     : result == r4locked ? "Zapisz dokument ponownie, gdy inne stanowisko zwolni dane."
                                          : "Zapisz dokument ponownie, gdy przyczyna błędu zostanie usunięta.";
  MessageWindow(MB_WARNING, what.c_str(), Utf8ToMazText(next).c_str());
}
