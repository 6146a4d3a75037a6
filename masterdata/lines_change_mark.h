// A stored document's lines changed in their window (a line added, changed
// or deleted) are one change of the document. From before the window's
// first line write until its totals are written from its lines, its header's
// INF holds a mark naming this workstation's slot among the headers table's
// handles, and that slot's entry byte is set: the mark is paid once a
// window, not once a line. When the workstation dies meanwhile, or the
// header could not be written at the window's end, the next opening of the
// register, on whichever workstation comes first, computes the header's
// totals from its lines as stored, as the window's end would, and tells the
// operator and the error log which document and what was done.
#pragma once

#include <functional>
#include <string>

#include "masterdata/appended_lines.h"

struct DbTable;

// Before the window's first line write, the header current and locked:
// sets the entry byte and writes the mark into the header's INF in the
// record buffer, for the header's write that follows. 0 (nothing marked
// when the table keeps no marks), or -1 when the byte could not be set
// (the mark file's error shown): no line is to be written.
int BeginLinesChange(DbTable* headers);
// The step before the window's first line write (given to the window) for
// the header at `record`, current and locked: its mark begun and written by
// `writeHeader` (0 when written). `*marked` says whether the mark stands; a
// mark whose write was refused may stand on the disk all the same, and is
// left for the next opening to finish. 0, or -1: no line is to be written.
std::function<int()> MarkBeforeFirstLine(DbTable* headers, long record, std::function<int()> writeHeader,
                                         bool* marked);
// The header's totals in its record buffer: its INF gets the stamp of a
// change in place of the mark, for the write that follows.
void UnmarkLinesChange(DbTable* headers);
// After the window's last header write: `written`, the header holds its
// totals and no mark, and the entry byte is cleared; else the byte stays
// set until the table is closed, saying so, and the next opening finishes
// the change.
void EndLinesChange(DbTable* headers, bool written);

// What the opening does with a header left marked, current and locked:
// `lines` gives its lines, whose appends cut off before their stock are
// removed first (masterdata/appended_lines.h); `sum` computes its totals
// from its lines into its record buffer and gives them (0, or -1 when they
// could not be read: nothing is written); `name` names the document for
// the operator ("PZ 1").
struct LinesChangeFinisher {
  std::function<DocumentLines()> lines;
  std::function<int(double* net, double* vat, double* gross)> sum;
  std::function<std::string()> name;
};
// At the register's opening: the changes dead workstations' marks name
// are finished (each header's totals written from its lines, its mark
// gone) and told; a header that could not be finished is named to be
// checked, and its slot stays for a later opening. Only once all is told
// are the dead slots freed.
void FinishLinesChangesLeft(DbTable* headers, const LinesChangeFinisher& finisher);
