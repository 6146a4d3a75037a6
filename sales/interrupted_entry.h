// Documents whose entry, deletion or change was cut off. A new header is
// appended before its form opens; until it is saved (its INF gets the "D"
// stamp) or taken back with Esc, its INF holds an entry mark naming the
// workstation's slot among the headers table's handles, and that slot's
// entry byte is set. A deletion marks its header so before its first write,
// and a change carried from a header into its lines too, until their last.
// A final invoice bears the entry mark from its creation to the end of its
// run, and one that a later step adds to or ends for that step. A payment
// of a stored document marks it from before its first write to its last,
// and so does a change of its lines in its lines window (sales/lines_change.h).
// When the workstation dies meanwhile (killed, power cut), or its take-back
// could not finish, the next one to
// open the register ends the work by its mark: a new header is removed as
// Esc would (so the numbering has no gap), a deletion is finished, a
// change is carried into the lines of the header that holds it, a
// payment's header and settlement are brought to what the cash book holds,
// and a change of lines gives the header its totals and settlement from them.
// A header with a "D" or "M" stamp, or a blank INF (stored before entries
// were marked), is a saved document however empty, and is never touched
// while no step marks it.
#pragma once

#include <string>
#include <vector>

struct DbField;
struct TableHandles;

// The work a header's mark says is under way.
enum class HeaderWork {
  ENTRY,                   // a new document being entered or saved
  DELETION,                // deleted with its lines, stock, settlement and cash entries
  DELETION_KEEPING_CASH,   // the same, its cash entries kept (the operator's answer)
  CHANGE,                  // the header's change being carried into its lines
  PAYMENT,                 // a payment being written into the header and its settlement
  LINES                    // its lines changed in its lines window, its totals and settlement to follow
};

// The kinds of work whose end the operator is told of, in this order: a
// new document, a deletion (either), a change, a payment, a change of lines.
constexpr int WORK_KINDS = 5;
constexpr int WorkKind(HeaderWork work) {
  switch (work) {
    case HeaderWork::ENTRY: return 0;
    case HeaderWork::DELETION:
    case HeaderWork::DELETION_KEEPING_CASH: return 1;
    case HeaderWork::CHANGE: return 2;
    case HeaderWork::PAYMENT: return 3;
    case HeaderWork::LINES: return 4;
  }
  return 0;
}
// Tells the operator and the error log that work on the documents
// `numbers` ended: `what` (UTF-8, `numbers` in place of its "%s") over
// `lines` (the program's code page). Within a road that holds locks the
// notice waits for them.
void TellWorkEnded(const char* what, const std::string& numbers, const std::vector<std::string>& lines);

// What a work keeps in its mark behind its letter and slot for its finisher,
// at most this long: the stock journal's generation, the work's own
// identity and a sign that it marks its lines as in their change, or a
// payment's figures over them.
constexpr int MARK_DETAIL_LENGTH = 27;

// Before the new header's append (or the first write of a deletion or a
// change): sets the entry byte and writes the mark into `stamp` (the
// header's INF in the record buffer; NULL: the mark is written later by
// KeepHeaderEntryMark). 0, or -1 when the byte could not be
// set (the mark file's error shown), or, for work that may move stock, the
// goods' stock journal could not be made (MakeGoodsJournal, told): work
// that could not be ended after a crash is not begun. `headers` is the
// register's headers table unless given (another year's, which its own
// opening ends). The work is noted on this computer too, until it ends
// here.
int BeginHeaderEntry(DbField* stamp, HeaderWork work = HeaderWork::ENTRY, TableHandles* headers = nullptr);
// Whether work begun by BeginHeaderEntry is under way on this workstation
// (a change made within a new document's entry keeps the entry's mark).
bool HeaderEntryUnderWay();
// Writes the mark of the new document's entry under way into `stamp` again:
// a save keeps it on disk until its last write, so a save cut off is taken
// back as well.
void KeepHeaderEntryMark(DbField* stamp);
// The slot of the mark the current header bears, and its work; -1 when it
// bears none.
int HeaderMarkSlot(HeaderWork* work);
// Rewrites what the mark in `stamp` keeps behind its letter and slot
// (whatever its work and slot, a dead workstation's too); `detail` is cut
// to MARK_DETAIL_LENGTH, a shorter one padded with blanks.
void KeepMarkDetail(DbField* stamp, const std::string& detail);
// A deletion cut off, finished at the opening, before its header's own
// deletion: when the current header's mark is a deletion's, it says that
// the deletion's notice is due, so that the header goes keeping it and an
// opening cut off before telling it leaves it for the next one
// (RemoveInterruptedEntries takes it off once told).
void KeepDeletionNoticeDue();
// Whether the current header bears the mark `stamp` (a mark's bytes as
// written into a header's INF): the same work in the same slot, and the
// same piece of work by its identity (a payment's figures stand in its
// place: only its work and slot), whatever else it has kept behind them.
bool HeaderBearsMark(const std::string& stamp);
// What the current header's mark keeps behind its letter and slot
// (MARK_DETAIL_LENGTH characters); empty when it bears no mark.
std::string HeaderMarkDetail();
// The entry ended: saved, taken back or never appended.
void EndHeaderEntry();
// The entry's take-back could not finish: its header keeps the mark, and
// the slot's entry byte stays set until the table is closed, whatever this
// workstation enters meanwhile, so that the next opening removes it; the
// byte says it was left so, not cut off.
void KeepHeaderEntryUnfinished();
// At the register's opening: ends the work of dead workstations' marks
// (new headers removed with their lines, deletions finished, changes
// carried into the lines, payments made to agree with the cash book), and
// tells the operator and the error log which documents and why: its
// workstation's work cut off, or its take-back there refused. A deletion
// an earlier opening finished and was cut off before telling is told now.
// The dead slots are freed only once all is told. Before its own notices
// it tells the work that this computer's workstations were cut off in and
// others ended (sales/taken_back_notes.h).
void RemoveInterruptedEntries();
// Before a payment of the current header is offered: a payment's mark it
// bears that no work under way here holds (this workstation's take-back
// refused, or a workstation gone) is ended first, finished or taken back as
// the register's opening ends it and told so, so that the payment offers
// what is still due and never pays it twice. The header read again. False
// when this workstation's own could not be ended (told), or the header not
// read again: the payment is not to be offered.
bool EndPaymentLeft();
