// A stored document's lines changed in its lines window, under one mark of
// its header from its first line write to its end, and the finishing of
// that change by the next opening after a workstation cut off.
#include "masterdata/lines_change.h"

#include <cstring>
#include <string>
#include <vector>

#include "db/change_mark.h"
#include "db/db_errors.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/temp_strings.h"
#include "masterdata/appended_lines.h"
#include "masterdata/document_work.h"
#include "masterdata/work_notes.h"
#include "tables/catalogue.h"
#include "ui/held_boxes.h"
#include "ui/message_box.h"
#include "ui/record_stamp.h"

namespace {

// The window's header: armed while its window is open, marked from its
// first line write.
struct Window {
  const DocumentRegister* reg = nullptr;
  bool armed = false, marked = false;
  long record = 0;
};
Window window;

DbTable* Headers(const DocumentRegister& reg) { return reg.headers->table; }
DbField* H(const DocumentRegister& reg, const char* name) { return d4field(Headers(reg), name); }

// The header as it stands in the buffer, written and flushed; false when refused.
bool WriteHeader(const DocumentRegister& reg, long record) {
  DbTable* headers = Headers(reg);
  return d4write(headers, record) == 0 && d4flush(headers) == 0;
}

// Whether the lines are found through their index as stored: a refused
// index write of this handle may have left their keys out, and totals read
// through it would miss lines (the next opening mends it first).
bool LinesIndexSound(const DocumentRegister& reg) { return !reg.lines->table->index_unwritten; }

// The current header's lines whose append was cut off or refused before
// their stock removed, their notices into `removed`; false when one could
// not be.
bool RemoveLinesAppended(const DocumentRegister& reg, std::vector<std::string>* removed) {
  return RemoveLinesLeftAppended(LinesOf(reg), DocumentNumber(reg), removed) == 0;
}

// The header's totals computed from its lines as stored into its buffer.
bool TotalsFromLines(const DocumentRegister& reg) { return LinesIndexSound(reg) && reg.sumLines() == 0; }

// Where the register keeps settlement entries, the header written with its
// totals, still marked, then its entry: an end cut off before the entry
// leaves it all to the next opening. The header read again.
bool WriteSettlement(const DocumentRegister& reg, long record) {
  return !reg.settle || (WriteHeader(reg, record) && reg.settle(record) == 0);
}

// The header stamped as changed in place of its mark, its error flag 0.
void StampChanged(const DocumentRegister& reg) {
  set_pass_inf(STAMP_KIND_MODIFIED, H(reg, "INF"));
  if (reg.errorFlag) f4assign_long(H(reg, reg.errorFlag), 0);
}

}  // namespace

LinesChangeWindow::LinesChangeWindow(const DocumentRegister& reg) {
  window = Window{};
  window.reg = &reg;
  // A change made within a new document's entry keeps the entry's mark.
  window.armed = !HeaderEntryUnderWay();
  window.record = d4recno(Headers(reg));
}

int MarkLinesChange() {
  if (!window.armed || window.marked) return 0;
  const DocumentRegister& reg = *window.reg;
  DbTable* headers = Headers(reg);
  DbField* inf = H(reg, "INF");
  if (d4recno(headers) != window.record && d4go(headers, window.record) != 0) return -1;
  const std::string stamp(f4ptr(inf), f4len(inf));
  if (BeginHeaderEntry(reg, inf, HeaderWork::LINES) != 0) return -1;
  // A table that keeps no marks: nothing to mark.
  if (!HeaderEntryUnderWay()) {
    window.armed = false;
    return 0;
  }
  if (WriteHeader(reg, window.record)) {
    window.marked = true;
    return 0;
  }
  // Refused: no line is written, and the header stays as stored; should the
  // mark stand on the disk all the same, the slot's byte leaves it to the
  // next opening.
  {
    DbTakeBack scope(headers->engine);
    std::memcpy(f4ptr(inf), stamp.data(), stamp.size());
    d4changed(headers, 0);
    KeepHeaderEntryUnfinished();
  }
  const std::string what = PrintfQStr(Utf8ToMazText("Nie oznaczono zmiany pozycji dokumentu %s.").c_str(),
                                      DocumentNumber(reg).c_str());
  MessageWindow(MB_WARNING, what.c_str(), Utf8ToMazText("Zmiany pozycji nie zapisano.").c_str());
  return -1;
}

LinesChangeWindow::~LinesChangeWindow() { window = Window{}; }

bool LinesChangeWindow::Marked() const { return window.armed && window.marked; }

int LinesChangeWindow::End(bool closed) {
  const DocumentRegister& reg = *window.reg;
  DbTable* headers = Headers(reg);
  const long record = window.record;
  window = Window{};
  // The header as the window left it, where its totals stand in it; else
  // as stored, its totals then read from the lines.
  const bool stored = !reg.windowSums || d4recno(headers) != record;
  // A line whose append or take was refused and left it as appended goes
  // first, the totals then read again; its notice waits for the lock.
  std::vector<std::string> removed;
  bool written = closed && LinesIndexSound(reg) && (!stored || d4go(headers, record) == 0) &&
                 RemoveLinesAppended(reg, &removed) && ((!stored && removed.empty()) || TotalsFromLines(reg)) &&
                 WriteSettlement(reg, record);
  if (written) {
    // This computer's note goes before the mark: cut off after the stamp
    // nothing is left to tell, and before it the opening tells what it
    // finished.
    DropWorkNote();
    StampChanged(reg);
    written = WriteHeader(reg, record);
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
                                      DocumentNumber(reg).c_str());
  MessageWindow(MB_WARNING, what.c_str(), LinesLeftToNextOpening(reg).c_str());
  return -1;
}

int FinishLinesChange(const DocumentRegister& reg) {
  DbTable* headers = Headers(reg);
  const long record = d4recno(headers);
  // A line whose append was cut off before its stock goes before the
  // totals are read, and is named.
  std::vector<std::string> removed;
  const bool gone = RemoveLinesAppended(reg, &removed);
  for (const std::string& text : removed) ReportMendedAfterLocks(text);
  // The totals written first, the mark kept where the settlement follows:
  // an opening cut off before it leaves it all to the next one.
  bool finished = gone && TotalsFromLines(reg) && WriteSettlement(reg, record);
  if (finished) {
    StampChanged(reg);
    finished = WriteHeader(reg, record);
  }
  // Nothing half-done is written by a later move.
  if (!finished) d4changed(headers, 0);
  return finished ? 0 : -1;
}

std::string LinesLeftToNextOpening(const DocumentRegister& reg) {
  return Utf8ToMazText(reg.settle ? "Jego sumy i rozliczenie zostaną obliczone przy następnym otwarciu rejestru."
                                  : "Jego sumy zostaną obliczone przy następnym otwarciu rejestru.");
}
