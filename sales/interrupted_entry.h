// Documents whose entry was cut off. A new header is appended before its
// form opens; until its save's last write puts its own stamp in INF (the "D"
// stamp), or it is taken back with Esc, its INF holds an entry mark naming
// the workstation's slot among the headers table's handles, and that slot's
// entry byte is set. A final invoice bears the mark in the same way from its
// creation to the end of its run, and one that a later step adds to or ends
// for that step. When the workstation dies meanwhile (killed, power cut), or
// its take-back could not finish, the next workstation to open the register
// once that slot is free removes the marked header as Esc would (with its
// lines, its settlement and its cash entries) and tells why.
// A header with a "D" or "M" stamp, or a blank INF (stored before entries
// were marked), is a saved document however empty, and is never touched
// while no step marks it.
#pragma once

struct DbField;

// Before the new header's append: sets the entry byte and writes the mark
// into `stamp` (the header's INF in the record buffer). 0, or -1 when the
// byte could not be set (the mark file's error shown): a document that
// could not be taken back after a crash is not begun.
int BeginHeaderEntry(DbField* stamp);
// Writes the mark of the entry under way into `stamp` again: a save keeps it
// on disk until its last write, so a save cut off is taken back as well.
void KeepHeaderEntryMark(DbField* stamp);
// The entry ended: saved, taken back or never appended.
void EndHeaderEntry();
// The entry's take-back could not finish: its header keeps the mark, and
// the slot's entry byte stays set until the table is closed, whatever this
// workstation enters meanwhile, so that the next opening removes it; the
// byte says it was left so, not cut off.
void KeepHeaderEntryUnfinished();
// At the register's opening: removes the headers of dead workstations'
// entries with their lines, and tells the operator and the error log why
// each was not saved: its workstation's work cut off, or its take-back there
// refused.
void RemoveInterruptedEntries();
