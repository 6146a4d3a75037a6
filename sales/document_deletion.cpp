#include "sales/document_deletion.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/document_kinds.h"
#include "db/change_mark.h"
#include "db/db_errors.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/error_codes.h"
#include "env/numbers.h"
#include "env/session/environment.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "finance/payments.h"
#include "masterdata/stock_update.h"
#include "sales/document_conversions.h"
#include "sales/document_lines.h"
#include "sales/interrupted_entry.h"
#include "sales/numbering.h"
#include "sales/sales_context.h"
#include "tables/sales_tables.h"
#include "ui/browse.h"
#include "ui/held_boxes.h"
#include "ui/message_box.h"

namespace {

DbField* H(const char* name) { return d4field(Z5SPRZ.table, name); }
DbField* L(const char* name) { return d4field(Z5SPRE.table, name); }
std::string Sys(const char* utf8) { return Utf8ToMazText(utf8); }

// What a refused write left in the deletion's buffers is not tried again
// by a later move or unlock.
void DropRefusedWrites() {
  for (DbTable* t : {Z5SPRZ.table, Z5SPRE.table, Z5SPRZ_2.table})
    if (t != nullptr) d4changed(t, 0);
}

void Release(DocumentDeletion& del) {
  DropRefusedWrites();
  if (del.gatheredLocked) d4unlock(Z5SPRZ_2.table);
  if (del.linesLocked) d4unlock(Z5SPRE.table);
  if (del.goods) ReleaseGoods();
  if (del.entries) ReleaseDocumentEntries(del.heldEntries);
  del = DocumentDeletion{};
}

int SourceType() { return salesContext && salesContext->rejestr == 2 ? SOURCE_AUXILIARY_SALES : SOURCE_SALES; }

// Locks everything the deletion writes and keeps what it writes over. 0,
// r4locked or -1.
int Hold(DocumentDeletion& del) {
  DbTable* headers = Z5SPRZ.table;
  DbTable* lines = Z5SPRE.table;
  // Linked documents written meanwhile may have let the header go.
  int rc = go_and_lock(headers, del.header);
  if (rc != 0) return rc;
  if (del.request.freePartner) {
    del.partner = ProFormaPartner();
    if (del.partner == -1) return -1;
    // A partner not found was told before: nothing of it to clear.
    if (del.partner > 0) {
      const long both[] = {del.header, del.partner};
      rc = db_wait_for_other([&] { return d4lock_group(headers, both, 2); }, 0);
      if (rc != 0) return rc;
      if (d4go(headers, del.partner) != 0) return -1;
      del.partnerBefore = db_record_image(headers);
      if (d4go(headers, del.header) != 0) return -1;
    } else {
      del.partner = 0;
    }
  }
  del.headerBefore = db_record_image(headers);
  rc = set_lock(lines, -1);
  if (rc != 0) return rc;
  del.linesLocked = true;
  if (del.request.freeGathered && Z5SPRZ_2.table) {
    DbTable* aux = Z5SPRZ_2.table;
    std::vector<long> records = GatheredDocuments(f4long(H("REC")));
    rc = db_wait_for_other(
        [&] { return d4lock_group(aux, records.data(), static_cast<int>(records.size())); }, 0);
    if (rc != 0) return rc;
    del.gatheredLocked = true;
    for (long record : records) {
      if (d4go(aux, record) != 0) return -1;
      del.gathered.emplace_back(record, db_record_image(aux));
    }
  }
  // What each line holds is read from its flag: a change of its stock that
  // a workstation cut off left unsettled is settled first.
  if (del.request.stockBack && SettleStockOf(lines) != 0) return -1;
  long rec = f4long(H("REC"));
  int kind = f4int(H("TYV"));
  std::vector<std::string> codes;
  int found = SeekSalesLinesByRek(rec);
  for (; found == 0 && !d4eof(lines) && f4long(L("REK")) == rec; found = d4skip(lines, 1)) {
    // A line left marked as in a change is proved first.
    const char flag = del.request.stockBack ? LineFlagToMoveBy(lines, "STA") : 'N';
    if (flag == 0) return -1;
    bool stock = flag == 'T';
    if (stock) codes.push_back(FldQStr(L("KOT"), QS_RTRIM));
    del.lines.push_back(HeldLine{d4recno(lines), db_record_image(lines), stock, FldQStr(L("KOT"), QS_RTRIM),
                                 FldQStr(L("NA1"), QS_RTRIM), ilosc_magazynowa_pozycji(kind)});
  }
  if (found < 0) return -1;
  del.goods = true;
  rc = HoldGoods(codes);
  if (rc != 0) return rc;
  if (del.request.moving) return 0;
  del.entries = true;
  return HoldDocumentEntries(del.heldEntries, SourceType(), WorkingYear(), rec, !del.request.cashKept, false);
}

// The header as it stands written, flushed; false when refused.
bool WriteHeader(const DocumentDeletion& del) {
  DbTable* headers = Z5SPRZ.table;
  return d4write(headers, del.header) == 0 && d4flush(headers) == 0;
}

// The gathered documents freed and the partner's link cleared, flushed. 0 or -1.
int FreeLinks(DocumentDeletion& del) {
  DbTable* headers = Z5SPRZ.table;
  if (!del.gathered.empty() && odlacz_dokumenty_zrodlowe(f4long(H("REC"))) != 0) return -1;
  if (del.partner > 0 && synchronizuj_powiazanie_proformy(1) != 0) return -1;
  return d4go(headers, del.header) == 0 ? 0 : -1;
}

// The held lines deleted in order, each after the stock it held went back
// with its flag (both in one step: masterdata/stock_update.h), written and
// flushed once, at the step's end. 0; -1 at a refused write; DELETION_KEPT
// when the operator stopped at a stock update.
int DeleteLines(DocumentDeletion& del) {
  DbTable* lines = Z5SPRE.table;
  std::vector<StockMove> moves;
  for (const HeldLine& line : del.lines)
    if (line.stock) moves.push_back({line.code, -line.quantity, line.record, 'N'});
  StockStep step(lines, "STA", moves);
  for (HeldLine& line : del.lines) {
    if (d4go(lines, line.record) != 0) return -1;
    if (line.stock) {
      int written = 0;
      const StockHolder holder{lines, "STA", 'N', nullptr, nullptr, &step};
      int result = aktualizuj_ilosc(line.code.c_str(), line.name.c_str(), -line.quantity, 1, &written, &holder);
      line.given = written == 1;
      // Neither its flag nor its stock could be put back: the next opening
      // settles it and finishes the deletion, whatever the operator
      // answered to the failure.
      if (written == STOCK_LEFT) {
        del.stockLeft = true;
        return -1;
      }
      if (!GaveBack(line.code.c_str(), result, written)) return DELETION_KEPT;
    }
    d4delete(lines);
    // Counted before its write: a refused write may leave the deletion
    // pending in the buffer, and the take-back must put that line back too.
    del.deleted++;
    if (d4write(lines, line.record) != 0) return -1;
  }
  return step.Finish() == 0 ? 0 : -1;
}

// The lines deleted put back, the last first, each with the stock it gave
// back taken again in the same step as its record. A line whose stock
// cannot be taken again stays deleted with those before it, for the next
// opening to finish the deletion: their stock is given already. True when
// all went back.
bool PutBackLines(DocumentDeletion& del) {
  DbTable* lines = Z5SPRE.table;
  bool done = !del.stockLeft;
  for (size_t i = del.lines.size(); done && i-- > 0;) {
    HeldLine& line = del.lines[i];
    if (line.given) {
      int written = 0;
      const StockHolder holder{lines, "STA", 'T', &line.bytes};
      done = d4go(lines, line.record) == 0 &&
             aktualizuj_ilosc(line.code.c_str(), line.name.c_str(), line.quantity, 1, &written, &holder) == 0 &&
             written == 1;
      line.given = !done;
    }
    if (i < del.deleted) done = done && db_put_back(lines, line.record, line.bytes) == 0 && d4flush(lines) == 0;
  }
  zamknij_okno_raportu(0);
  return done;
}

// Everything the deletion wrote put back, the header last, so that its mark
// stays until the rest is back. True when all went back.
bool PutBackAll(DocumentDeletion& del) {
  DbTable* headers = Z5SPRZ.table;
  // Only what was stored before goes back.
  DropRefusedWrites();
  bool locked = d4lock_test(headers, del.header);
  if (!locked && go_and_lock(headers, del.header) != 0) return false;
  bool done = PutBackLines(del);
  if (del.entries) done = PutBackHeldEntries(del.heldEntries) == 0 && done;
  DbTable* aux = Z5SPRZ_2.table;
  for (const auto& [record, bytes] : del.gathered)
    done = db_put_back(aux, record, bytes) == 0 && done;
  if (!del.gathered.empty()) done = d4flush(aux) == 0 && done;
  if (del.partner > 0) done = db_put_back(headers, del.partner, del.partnerBefore) == 0 && d4flush(headers) == 0 && done;
  done = done && db_put_back(headers, del.header, del.headerBefore) == 0 && d4flush(headers) == 0;
  if (!locked) d4unlock(headers);
  return done;
}

// Whether the header as stored bears this workstation's mark: only then
// does the next opening finish the deletion. Read past the take-back's
// refusals, which still stop the writes after it.
bool MarkStored(const DocumentDeletion& del) {
  DbTable* headers = Z5SPRZ.table;
  int refusal = e4set_code(headers->engine, 0);
  d4changed(headers, 0);
  bool stored = del.marked && d4go(headers, del.header) == 0 &&
                HeaderMarkSlot(SALES_DOCUMENTS, nullptr) == headers->mark_slot;
  e4set_code(headers->engine, refusal);
  return stored;
}

// The operator's deletion stopped: everything taken back and the stop told
// once the locks are let go (`why`: 0 a refusal, r4locked a wait given up,
// DELETION_KEPT the stock).
int TakeBack(DocumentDeletion& del, int why) {
  DbTakeBack scope(Z5SPRZ.table->engine);
  bool done = PutBackAll(del);
  bool finishing = !done && MarkStored(del);
  if (del.marked) done ? EndHeaderEntry() : KeepHeaderEntryUnfinished();
  Release(del);
  if (finishing)
    ShowAfterLocks([] {
      MessageWindow(MB_WARNING, Sys("Nie przywrócono dokumentu.").c_str(),
                    Sys("Jego usuwanie zostanie dokończone przy następnym otwarciu rejestru.").c_str());
    });
  else if (!done)
    ShowAfterLocks([] {
      MessageWindow(MB_WARNING, Sys("Nie przywrócono dokumentu w całości.").c_str(),
                    Sys("Sprawdź go, gdy przyczyna błędu zostanie usunięta.").c_str());
    });
  else if (why == DELETION_KEPT)
    ShowAfterLocks([] {
      MessageWindow(MB_WARNING, Sys("Nie oddano ilości towaru do magazynu.").c_str(),
                    Sys("Dokument pozostaje bez zmian.").c_str());
    });
  else
    ShowAfterLocks([givenUp = why == r4locked] { TellNotDeleted(givenUp); });
  return done ? 0 : -1;
}

// The deletion of a document being taken back stopped: what was held is
// let go, its mark left for the next opening.
int Leave(DocumentDeletion& del, int result) {
  DbTakeBack scope(Z5SPRZ.table->engine);
  d4changed(Z5SPRE.table, 0);
  d4changed(Z5SPRZ.table, 0);
  Release(del);
  return result;
}

}  // namespace

int BeginDocumentDeletion(DocumentDeletion& del, const DeletionRequest& request) {
  Release(del);
  del.active = true;
  del.request = request;
  del.header = d4recno(Z5SPRZ.table);
  int held = Hold(del);
  if (held != 0) {
    // Nothing written: the document stays as it is; a take-back names its
    // settlement or cash entries when they were what could not be held.
    bool atEntries = del.entries;
    Leave(del, 0);
    if (request.takingBack) return atEntries ? DELETION_ENTRIES_LEFT : held == r4locked ? DELETION_GIVEN_UP : DELETION_LEFT;
    ShowAfterLocks([givenUp = held == r4locked] { TellNotDeleted(givenUp); });
    return DELETION_KEPT;
  }
  if (!request.takingBack) {
    HeaderWork work = request.cashKept ? HeaderWork::DELETION_KEEPING_CASH : HeaderWork::DELETION;
    if (BeginHeaderEntry(SALES_DOCUMENTS, H("INF"), work) != 0) {
      Leave(del, 0);
      ShowAfterLocks([] { TellNotDeleted(false); });
      return DELETION_KEPT;
    }
    del.marked = true;
    if (!WriteHeader(del)) {
      TakeBack(del, 0);
      return DELETION_KEPT;
    }
  }
  int deleted = FreeLinks(del) != 0                                       ? -1
                : del.entries && DeleteHeldEntries(del.heldEntries) != 0 ? DELETION_ENTRIES_LEFT
                                                                         : DeleteLines(del);

  // The stock's report waits for the operator once the locks are let go.
  ShowAfterLocks([] { zamknij_okno_raportu(1); });
  if (deleted == 0) return 0;
  if (request.takingBack) return Leave(del, deleted == DELETION_ENTRIES_LEFT ? DELETION_ENTRIES_LEFT : DELETION_LEFT);
  TakeBack(del, deleted == DELETION_KEPT ? DELETION_KEPT : 0);
  return DELETION_KEPT;
}

void EndDocumentDeletion(DocumentDeletion& del) {
  if (!del.active) return;
  if (del.marked) EndHeaderEntry();
  Release(del);
}

int TakeBackDocumentDeletion(DocumentDeletion& del) {
  if (!del.active) return 0;
  if (del.request.takingBack) return Leave(del, 0);
  return TakeBack(del, 0);
}

