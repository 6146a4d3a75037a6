// A document's settlement entry and cash entries held for a change or a
// deletion of the document written whole: locked before its first write,
// kept as stored, written or deleted with it, and put back as they were
// when a later write of it is refused.
#include <string>
#include <vector>

#include "app/document_text.h"
#include "app/settlement.h"
#include "app/vat_services.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/error_codes.h"
#include "finance/payments.h"
#include "finance/settlement_fields.h"
#include "tables/cash_tables.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"

namespace {

constexpr int KEY_LENGTH = 12;
constexpr int MSG_DELETE_CASH_ENTRIES = 20054;   // "Czy usunąć zapisy z kasy?"

int Refusal(int rc) { return rc == r4locked ? r4locked : -1; }

int SeekSettlement(int typ, int rok, long rekord) {
  DbTable* table = Z5ROZL.table;
  d4tag_select(table, Z5ROZL.tag[SETTLEMENT_TAG_SOURCE]);
  return d4seek_n(table, KluczTypRokRek(typ, rok, rekord), KEY_LENGTH);
}

// The settlement entry locked, or without one the append lock when asked.
int HoldSettlement(HeldEntries& held, int typ, int rok, long rekord, bool append) {
  if (OpenZ5ROZL(0) != 0) return -1;
  held.settlements = true;
  DbTable* table = Z5ROZL.table;
  int found = SeekSettlement(typ, rok, rekord);
  if (found > 0 && append) {
    int rc = set_lock(table, 0);
    if (rc != 0) return Refusal(rc);
    held.settlementAppend = true;
    // Another workstation may have appended it meanwhile.
    found = SeekSettlement(typ, rok, rekord);
  }
  if (found != 0) return found < 0 ? -1 : 0;
  long record = d4recno(table);
  int rc = go_and_lock(table, record);
  if (rc != 0) return Refusal(rc);
  held.settlement.push_back({record, db_record_image(table)});
  return 0;
}

// Seeks the document's first cash entry on the source tag; the seek's result.
int SeekCash(int typ, int rok, long rekord) {
  return d4seek_n(Z5KASA.table, KluczTypRokRek(typ, rok, rekord), KEY_LENGTH);
}

// The cash book locked whole with the document's entries kept; only a
// document with entries waits for the book (no payment adds one while its
// header is held).
int HoldCash(HeldEntries& held, int typ, int rok, long rekord) {
  DbTable* table = Z5KASA.table;
  if (!table) return -1;
  DbTag* previous = d4tag_selected(table);
  d4tag_select(table, Z5KASA.tag[CASH_TAG_SOURCE]);
  int rc = SeekCash(typ, rok, rekord);
  if (rc == 0 && !table->file_locked) {
    rc = set_lock(table, -1);
    held.book = rc == 0;
    if (rc == 0) rc = SeekCash(typ, rok, rekord);
  }
  if (rc == 0)
    for (; rc == 0 && !d4eof(table) && czy_zapis_kasy_dokumentu(typ, rok, rekord); rc = d4skip(table, 1))
      held.cash.push_back({d4recno(table), db_record_image(table)});
  d4tag_select(table, previous);
  return rc == r4locked ? r4locked : rc < 0 ? -1 : 0;
}

// Deletes a kept record; false at a refused write.
bool Delete(DbTable* table, const HeldEntries::Kept& kept) {
  if (d4go(table, kept.record) != 0) return false;
  d4delete(table);
  return d4write(table, kept.record) == 0;
}

bool Flushed(DbTable* table, bool done) {
  if (!done) d4changed(table, 0);
  return d4flush(table) == 0 && done;
}

}  // namespace

bool CashEntriesGo(int typ, int rok, long rekord, int pytaj) {
  DbTable* table = Z5KASA.table;
  if (!table) return false;
  DbTag* previous = d4tag_selected(table);
  d4tag_select(table, Z5KASA.tag[CASH_TAG_SOURCE]);
  bool some = SeekCash(typ, rok, rekord) == 0;
  d4tag_select(table, previous);
  return some && (!pytaj || Pytanie(MSG_DELETE_CASH_ENTRIES) != KEY_ESC);
}

int HoldDocumentEntries(HeldEntries& held, int typ, int rok, long rekord, bool cash, bool append) {
  ReleaseDocumentEntries(held);
  int rc = HoldSettlement(held, typ, rok, rekord, append);
  if (rc == 0 && cash) rc = HoldCash(held, typ, rok, rekord);
  if (rc != 0) ReleaseDocumentEntries(held);
  return rc;
}

int DeleteHeldEntries(HeldEntries& held) {
  held.written = true;
  bool done = true;
  for (const auto& kept : held.settlement) done = done && Delete(Z5ROZL.table, kept);
  if (held.settlements) done = Flushed(Z5ROZL.table, done);
  if (!done) return -1;
  for (const auto& kept : held.cash) done = done && Delete(Z5KASA.table, kept);
  if (!held.cash.empty()) done = Flushed(Z5KASA.table, done);
  return done ? 0 : -1;
}

int WriteHeldSettlement(HeldEntries& held, const PlatnoscKasowa& request) {
  if (!held.settlements) return -1;
  held.written = true;
  DbTable* table = Z5ROZL.table;
  bool done;
  if (!held.settlement.empty()) {
    done = d4go(table, held.settlement.front().record) == 0;
    if (done) {
      StoreSettlement(request);
      done = d4write(table, held.settlement.front().record) == 0;
    }
  } else if (held.settlementAppend && !KwotyRozliczone(request.kwota, request.kwota_zaplacona)) {
    // A settled document gets no new entry.
    d4append_start(table, 0);
    d4blank(table);
    StoreSettlement(request);
    done = d4append(table) == 0;
    if (done) held.settlementAdded = d4recno(table);
  } else {
    return 0;
  }
  return Flushed(table, done) ? 0 : -1;
}

int PutBackHeldEntries(const HeldEntries& held) {
  if (!held.written) return 0;
  bool done = true;
  if (held.settlements) {
    DbTable* table = Z5ROZL.table;
    for (const auto& kept : held.settlement) done = done && db_put_back(table, kept.record, kept.bytes) == 0;
    if (held.settlementAdded > 0 && d4go(table, held.settlementAdded) == 0 && !d4deleted(table)) {
      d4delete(table);
      done = done && d4write(table, held.settlementAdded) == 0;
    }
    done = Flushed(table, done);
  }
  for (const auto& kept : held.cash) done = done && db_put_back(Z5KASA.table, kept.record, kept.bytes) == 0;
  if (!held.cash.empty()) done = Flushed(Z5KASA.table, done);
  return done ? 0 : -1;
}

void ReleaseDocumentEntries(HeldEntries& held) {
  if (held.settlements) {
    d4changed(Z5ROZL.table, 0);
    d4close(Z5ROZL.table);
  }
  if (held.book) d4unlock(Z5KASA.table);
  held = HeldEntries{};
}
