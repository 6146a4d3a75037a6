// A stored document's lines changed in its lines window, under one mark of
// its header from its first line write to its settlement, and the finishing
// of that change by the next opening after a workstation cut off.
#include "sales/lines_change.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/document_kinds.h"
#include "app/settlement.h"
#include "db/change_mark.h"
#include "db/db_errors.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/temp_strings.h"
#include "finance/payments.h"
#include "masterdata/appended_lines.h"
#include "sales/document_totals.h"
#include "sales/interrupted_entry.h"
#include "sales/payments.h"
#include "sales/sales_context.h"
#include "sales/taken_back_notes.h"
#include "tables/catalogue.h"
#include "tables/sales_tables.h"
#include "ui/held_boxes.h"
#include "ui/message_box.h"
#include "ui/record_stamp.h"

namespace {

// The window's header: armed while its window is open, marked from its
// first line write, its own stamp kept to be written back at the end.
struct Window {
  bool armed = false, marked = false;
  long record = 0;
  std::string stamp;
};
Window window;

DbField* H(const char* name) { return d4field(Z5SPRZ.table, name); }
int Register() { return salesContext ? salesContext->rejestr : 1; }
int SourceType() { return Register() == 2 ? SOURCE_AUXILIARY_SALES : SOURCE_SALES; }

// The header as it stands in the buffer, written and flushed; false when refused.
bool WriteHeader(long record) {
  DbTable* headers = Z5SPRZ.table;
  return d4write(headers, record) == 0 && d4flush(headers) == 0;
}

// Whether the lines are found through their index as stored: a refused
// index write of this handle may have left their keys out, and totals read
// through it would miss lines (the next opening mends it first).
bool LinesIndexSound() { return !Z5SPRE.table->index_unwritten; }

// The header's totals computed from its lines as stored (the lines table
// locked whole: an advance invoice's amount is spread over them first).
bool TotalsFromLines() {
  DbTable* lines = Z5SPRE.table;
  if (!LinesIndexSound() || set_lock(lines, -1) != 0) return false;
  bool stored = StoreTotalsOfLines(f4int(H("TYV")), Register()) == 0;
  d4unlock(lines);
  return stored;
}

// The settlement entry of the header in the buffer written; one left from
// before its lines came to nothing due removed, as a document with nothing
// due has none. The header read again.
bool WriteSettlement(long record) {
  int settled = zapisz_rozliczenie_dokumentu(1);
  if (settled == 1 && KwotaDoRozliczenia(nullptr) == 0) settled = UsunRozliczenie(SourceType(), WorkingYear(), record);
  return (settled == 0 || settled == 1) && d4go(Z5SPRZ.table, record) == 0;
}

// The current header's lines whose append was cut off or refused before
// their stock removed, their notices into `removed`; false when one could
// not be.
bool RemoveLinesAppended(std::vector<std::string>* removed) {
  const long rec = f4long(H("REC"));
  return RemoveLinesLeftAppended({Z5SPRE.table, "STA", rec, [rec] { return SeekSalesLinesByRek(rec); }},
                                 opis_numeru_dokumentu(), removed) == 0;
}

}  // namespace

LinesChangeWindow::LinesChangeWindow() {
  window = Window{};
  // A change made within a new document's entry keeps the entry's mark.
  window.armed = !HeaderEntryUnderWay();
  window.record = d4recno(Z5SPRZ.table);
}

int MarkLinesChange() {
  if (!window.armed || window.marked) return 0;
  DbTable* headers = Z5SPRZ.table;
  DbField* inf = H("INF");
  if (d4recno(headers) != window.record && d4go(headers, window.record) != 0) return -1;
  window.stamp.assign(f4ptr(inf), f4len(inf));
  if (BeginHeaderEntry(inf, HeaderWork::LINES) != 0) return -1;
  // A table that keeps no marks: nothing to mark.
  if (!HeaderEntryUnderWay()) {
    window.armed = false;
    return 0;
  }
  if (WriteHeader(window.record)) {
    window.marked = true;
    return 0;
  }
  // Refused: no line is written, and the header stays as stored.
  DbTakeBack scope(headers->engine);
  std::memcpy(f4ptr(inf), window.stamp.data(), window.stamp.size());
  d4changed(headers, 0);
  EndHeaderEntry();
  return -1;
}

LinesChangeWindow::~LinesChangeWindow() { window = Window{}; }

bool LinesChangeWindow::Marked() const { return window.armed && window.marked; }

int LinesChangeWindow::End(int edited) {
  DbTable* headers = Z5SPRZ.table;
  const long record = window.record;
  const std::string stamp = window.stamp;
  window = Window{};
  // A line whose append or take was refused and left it as appended goes
  // first, the totals then read again; its notice waits for the lock.
  std::vector<std::string> removed;
  bool written = (edited == 0 || edited == 1) && LinesIndexSound() && RemoveLinesAppended(&removed) &&
                 (removed.empty() || TotalsFromLines()) && WriteHeader(record) && WriteSettlement(record);
  if (written) {
    // This computer's note goes before the mark: cut off after the stamp
    // nothing is left to tell, and before it the opening tells what it
    // finished.
    DropWorkNote();
    std::memcpy(f4assign_ptr(H("INF")), stamp.data(), stamp.size());
    written = WriteHeader(record);
  }
  const auto tellRemoved = [&removed] {
    for (const std::string& text : removed) db_report_mended(text.c_str());
  };
  if (written) {
    EndHeaderEntry();
    d4unlock(headers);
    tellRemoved();
    return 0;
  }
  // The header keeps its mark on the disk, and the next opening finishes
  // the change from the lines as stored.
  {
    DbTakeBack scope(headers->engine);
    d4changed(headers, 0);
    KeepHeaderEntryUnfinished();
    d4unlock(headers);
    d4go(headers, record);
  }
  tellRemoved();
  const std::string what = PrintfQStr(Utf8ToMazText("Zmiana pozycji dokumentu %s nie została dokończona.").c_str(),
                                      opis_numeru_dokumentu());
  MessageWindow(MB_WARNING, what.c_str(),
                Utf8ToMazText("Jego sumy i rozliczenie zostaną obliczone przy następnym otwarciu rejestru.").c_str());
  return -1;
}

int FinishLinesChange() {
  const long record = d4recno(Z5SPRZ.table);
  // A line whose append was cut off before its stock goes before the
  // totals are read, and is named.
  std::vector<std::string> removed;
  const bool gone = RemoveLinesAppended(&removed);
  for (const std::string& text : removed) ReportMendedAfterLocks(text);
  if (!gone) return -1;
  // The totals written first, the mark kept: an opening cut off before the
  // settlement leaves it all to the next one.
  if (!TotalsFromLines() || !WriteHeader(record) || !WriteSettlement(record)) return -1;
  set_pass_inf(STAMP_KIND_MODIFIED, H("INF"));
  return WriteHeader(record) ? 0 : -1;
}
