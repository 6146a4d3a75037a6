// Documents whose entry, deletion or change was cut off. A new header is
// appended before its form opens; until it is saved (its INF gets the "D"
// stamp) or taken back with Esc, its INF holds an entry mark naming the
// workstation's slot among the headers table's handles, and that slot's
// entry byte is set. A deletion marks its header so before its first write,
// and a change carried from a header into its lines too, until their last.
// A final invoice bears the entry mark from its creation to the end of its
// run, and one that a later step adds to or ends for that step.
// When the workstation dies meanwhile (killed, power cut), or its take-back
// could not finish, the next one to
// open the register ends the work by its mark: a new header is removed as
// Esc would (so the numbering has no gap), a deletion is finished, and a
// change is carried into the lines of the header that holds it.
// A header with a "D" or "M" stamp, or a blank INF (stored before entries
// were marked), is a saved document however empty, and is never touched
// while no step marks it.
#pragma once

struct DbField;

// The work a header's mark says is under way.
enum class HeaderWork {
  ENTRY,                   // a new document being entered or saved
  DELETION,                // deleted with its lines, stock, settlement and cash entries
  DELETION_KEEPING_CASH,   // the same, its cash entries kept (the operator's answer)
  CHANGE                   // the header's change being carried into its lines
};

// Before the new header's append (or the first write of a deletion or a
// change): sets the entry byte and writes the mark into `stamp` (the
// header's INF in the record buffer; NULL: the mark is written later by
// KeepHeaderEntryMark). 0, or -1 when the byte could not be
// set (the mark file's error shown): work that could not be ended after a
// crash is not begun.
int BeginHeaderEntry(DbField* stamp, HeaderWork work = HeaderWork::ENTRY);
// Whether work begun by BeginHeaderEntry is under way on this workstation
// (a change made within a new document's entry keeps the entry's mark).
bool HeaderEntryUnderWay();
// Writes the mark of the entry under way into `stamp` again: a save keeps it
// on disk until its last write, so a save cut off is taken back as well.
void KeepHeaderEntryMark(DbField* stamp);
// A deletion's step in flight: rewrites the mark in `stamp` (whatever its
// work and slot, a dead workstation's too) naming the line record whose
// stock is being given back, so that the finisher never gives it twice.
void MarkLineInFlight(DbField* stamp, long line);
// The line record the current header's mark names in flight, or 0.
long MarkedLineInFlight();
// The entry ended: saved, taken back or never appended.
void EndHeaderEntry();
// The entry's take-back could not finish: its header keeps the mark, and
// the slot's entry byte stays set until the table is closed, whatever this
// workstation enters meanwhile, so that the next opening removes it; the
// byte says it was left so, not cut off.
void KeepHeaderEntryUnfinished();
// At the register's opening: ends the work of dead workstations' marks
// (new headers removed with their lines, deletions finished, changes
// carried into the lines), and tells the operator and the error log which
// documents and why: its workstation's work cut off, or its take-back there
// refused.
void RemoveInterruptedEntries();
