// The work of a document's change, one marked change in every register that
// keeps documents (sales, warehouse receipts and issues, retail receipts).
// A new header is appended before its form opens; until it is saved (its INF
// gets the "D" stamp) or taken back with Esc, its INF holds an entry mark
// naming the workstation's slot among the headers table's handles, and that
// slot's entry byte is set. A deletion marks its header so before its first
// write, a change carried from a header into its lines too, until their
// last, and so do a payment of a stored document and a change of its lines
// in its lines window (masterdata/lines_change.h). When the workstation dies
// meanwhile (killed, power cut), or its take-back could not finish, the next
// one to open the register ends the work by its mark, through what its
// register says of its documents: a new header is removed as Esc would (so
// the numbering has no gap), a deletion is finished, a change is carried
// into the lines of the header that holds it, a payment's header and
// settlement are brought to what the cash book holds, and a change of lines
// gives the header its totals (and settlement) from them. A header with a
// "D" or "M" stamp, or a blank INF (stored before entries were marked), is a
// saved document however empty, and is never touched while no step marks it.
#pragma once

#include <string>
#include <vector>

#include "masterdata/appended_lines.h"

struct DbField;
struct TableHandles;

// The work a header's mark says is under way.
enum class HeaderWork {
  ENTRY,                   // a new document being entered or saved
  DELETION,                // deleted with its lines, stock, settlement and cash entries
  DELETION_KEEPING_CASH,   // the same, its cash entries kept (the operator's answer)
  CHANGE,                  // the header's change being carried into its lines
  PAYMENT,                 // a payment being written into the header and its settlement
  LINES                    // its lines changed in its lines window, its totals (and settlement) to follow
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

// A register whose documents' work is marked in their headers: what the one
// mechanism needs of it. Each register keeps one instance for the life of
// the program; its routines work on the register's current header (its
// headers' current record), its tables open.
struct DocumentRegister {
  TableHandles* headers;
  TableHandles* lines;
  const char* flag;                 // the lines' stock flag: "STA" or "STP"
  int (*seekLines)(long rec);       // the first line of the header REC `rec` made current: the seek's answer
  std::string (*number)();          // the header as the operator knows it ("FV/1", "PZ 1", "PA/1"), ""
                                    // while it has none
  const char* errorFlag;            // the header's error flag a change of its lines clears ("AKT"), or null
  bool windowSums;                  // its lines window leaves the header's totals in its buffer
  // The end of each work of the current header, its headers locked whole
  // and its lines proved; the header read again tells whether it ended.
  int (*removeNew)();                           // ENTRY: the header with its lines removed, stock back
  int (*finishDeletion)(bool keepingCash);      // DELETION: its deletion finished
  int (*finishChange)();                        // CHANGE: the header carried into its lines and stamped
  int (*finishPayment)(bool* takenBack);        // PAYMENT (null where none is marked): finished or taken back
  int (*sumLines)();                            // LINES: the totals from the lines into the header's buffer; 0
  int (*settle)(long record);                   // LINES: the settlement entry of the header written; 0 or 1.
                                                // Null where the register keeps none.
};

// The register's current header as notices name it: its number, or "bez
// numeru" while it has none.
std::string DocumentNumber(const DocumentRegister& reg);
// The register's current header's lines.
DocumentLines LinesOf(const DocumentRegister& reg);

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

// Before the new header's append (or the first write of a stored header's
// work): sets the entry byte and writes the mark into `stamp` (the header's
// INF in the record buffer; NULL: the mark is written later by
// KeepHeaderEntryMark). 0, or -1 when the byte could not be set (the mark
// file's error shown), or, for work that may move stock, the goods' stock
// journal could not be made (MakeGoodsJournal, told): work that could not
// be ended after a crash is not begun. `headers` is the register's headers
// table unless given (another year's, which its own opening ends). The
// work is noted on this computer too, with the stamp it replaces, until it
// ends here (masterdata/work_notes.h).
int BeginHeaderEntry(const DocumentRegister& reg, DbField* stamp, HeaderWork work = HeaderWork::ENTRY,
                     TableHandles* headers = nullptr);
// Whether work begun by BeginHeaderEntry is under way on this workstation
// (a change made within a new document's entry keeps the entry's mark).
bool HeaderEntryUnderWay();
// Writes the mark of the new document's entry under way into `stamp` again:
// a save keeps it on disk until its last write, so a save cut off is taken
// back as well.
void KeepHeaderEntryMark(DbField* stamp);
// The slot of the mark the register's current header bears, and its work;
// -1 when it bears none.
int HeaderMarkSlot(const DocumentRegister& reg, HeaderWork* work);
// Rewrites what the mark in `stamp` keeps behind its letter and slot
// (whatever its work and slot, a dead workstation's too); `detail` is cut
// to MARK_DETAIL_LENGTH, a shorter one padded with blanks.
void KeepMarkDetail(DbField* stamp, const std::string& detail);
// A deletion cut off, finished at the opening, before its header's own
// deletion: when the current header's mark is a deletion's, it says that
// the deletion's notice is due, so that the header goes keeping it and an
// opening cut off before telling it leaves it for the next one
// (EndInterruptedWork takes it off once told).
void KeepDeletionNoticeDue(const DocumentRegister& reg);
// Whether the current header bears the mark `stamp` (a mark's bytes as
// written into a header's INF): the same work in the same slot, and the
// same piece of work by its identity (a payment's figures stand in its
// place: only its work and slot), whatever else it has kept behind them.
bool HeaderBearsMark(const DocumentRegister& reg, const std::string& stamp);
// What the current header's mark keeps behind its letter and slot
// (MARK_DETAIL_LENGTH characters); empty when it bears no mark.
std::string HeaderMarkDetail(const DocumentRegister& reg);
// The work ended: saved, taken back or never appended.
void EndHeaderEntry();
// The work's take-back (or its end) could not finish: its header keeps the
// mark, and the slot's entry byte stays set until the table is closed,
// whatever this workstation begins meanwhile, so that the next opening ends
// it; the byte says it was left so, not cut off.
void KeepHeaderEntryUnfinished();
// At the register's opening: ends the work of dead workstations' marks
// (new headers removed with their lines, deletions finished, changes
// carried into the lines, payments made to agree with the cash book,
// changes of lines summed), and tells the operator and the error log which
// documents and why: its workstation's work cut off, or left there. A
// change of lines that could not be finished is named for a later opening.
// A deletion an earlier opening finished and was cut off before telling is
// told now. The dead slots are freed only once all is told. Before its own
// notices it tells the work on these headers that this computer's
// workstations were cut off in and others ended (masterdata/work_notes.h).
void EndInterruptedWork(const DocumentRegister& reg);
// Before a road writes the register's current stored header (its form
// saved, its lines window opened, a payment, a discount), its own locks not
// taken yet (or under the headers' whole lock): a mark it bears that no work
// under way here holds is dealt with first. A dead workstation's work is
// ended as the opening ends it (EndInterruptedWork), and so is this
// workstation's own left by its take-back, told; a live workstation's work
// still standing once its writes let the header go refuses the road, told
// ("Dokument ... jest zmieniany na innym stanowisku."). The header read
// again. False when the road is not to go on (told, or the wait for the
// header given up).
bool EndWorkLeftOn(const DocumentRegister& reg);
