#include "masterdata/lines_change_mark.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "db/change_mark.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/temp_strings.h"
#include "ui/record_stamp.h"

namespace {

// The mark's letter, before its slot.
constexpr char LINES_LETTER = 'L';

DbField* Stamp(DbTable* headers) { return d4field(headers, "INF"); }

// The slot the current header's mark names, or -1 when it bears none.
int MarkedSlot(DbTable* headers) { return SlotMarkOf(Stamp(headers), LINES_LETTER); }

// The notice of a change finished at the opening: its document, why it was
// left (cut off with its workstation, or its header's write refused there)
// and its totals now, or that it is to be checked.
std::string Notice(const std::string& name, int left, bool finished, double net, double vat, double gross) {
  static const char* const causes[2] = {"praca stanowiska, na którym ją wprowadzano, została przerwana.",
                                        "na stanowisku, na którym ją wprowadzano, nie udało się jej zapisać."};
  std::string text =
      PrintfQStr(Utf8ToMazText("Zmiana pozycji dokumentu %s nie została dokończona:").c_str(), name.c_str());
  text += "\n" + Utf8ToMazText(causes[left ? 1 : 0]) + "\n";
  if (!finished)
    return text + PrintfQStr(Utf8ToMazText("Sprawdź wartości dokumentu %s: nie udało się").c_str(), name.c_str()) +
           "\n" + Utf8ToMazText("zapisać ich według jego pozycji.");
  return text + Utf8ToMazText("Jego wartości obliczono teraz z jego pozycji:") + "\n" +
         PrintfQStr("netto %.2f, VAT %.2f, brutto %.2f.", net, vat, gross);
}

}  // namespace

int BeginLinesChange(DbTable* headers) {
  int slot = db_entry_begin(headers);
  if (slot == DB_ENTRY_REFUSED) return -1;
  if (slot < 0) return 0;
  WriteSlotMark(Stamp(headers), LINES_LETTER, slot);
  return 0;
}

std::function<int()> MarkBeforeFirstLine(DbTable* headers, long record, std::function<int()> writeHeader,
                                         bool* marked) {
  return [headers, record, writeHeader = std::move(writeHeader), marked] {
    if (d4go(headers, record) != 0 || BeginLinesChange(headers) != 0) return -1;
    *marked = writeHeader() == 0;
    if (!*marked) {
      d4changed(headers, 0);
      EndLinesChange(headers, false);
    }
    return *marked ? 0 : -1;
  };
}

void UnmarkLinesChange(DbTable* headers) { set_pass_inf(STAMP_KIND_MODIFIED, Stamp(headers)); }

void EndLinesChange(DbTable* headers, bool written) {
  if (written)
    db_entry_end(headers);
  else
    db_entry_leave(headers);
}

void FinishLinesChangesLeft(DbTable* headers, const LinesChangeFinisher& finisher) {
  DbTable* t = headers;
  FinishDeadSlotMarks(t, LINES_LETTER, false, [t, &finisher](long record, DeadSlotWork& work) {
    // Read again under its lock: a header another opening finished meanwhile bears no mark.
    if (go_and_lock(t, record) != 0) return false;
    const int slot = MarkedSlot(t);
    if (d4deleted(t) || !work.among(slot)) {
      d4unlock(t);
      return true;
    }
    const std::string name = finisher.name();
    double net = 0, vat = 0, gross = 0;
    bool finished =
        RemoveLinesLeftAppended(finisher.lines(), name, &work.told) == 0 && finisher.sum(&net, &vat, &gross) == 0;
    if (finished) {
      UnmarkLinesChange(t);
      finished = d4write(t, record) == 0 && d4flush(t) == 0;
    }
    // Nothing half-done is written by a later move.
    if (!finished) d4changed(t, 0);
    d4unlock(t);
    work.told.push_back(Notice(name, db_entry_left(t, slot), finished, net, vat, gross));
    return finished;
  });
}
