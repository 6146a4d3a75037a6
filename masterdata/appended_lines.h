// A goods line appended to a document is stored flagged LINE_APPENDED
// (app/stock_journal.h) when its stock is to be taken, until the take
// writes it: a workstation cut off between the append and its goods leaves
// the line so, and so does a take refused (a write or a lock refused,
// whatever the operator answered), its stock never moved, rather than a
// line that bills goods it never took and reads as holding nothing by
// choice. A line changed in its form whose give-back was done and whose
// take was refused is left so too. Such a line is never saved billed: a
// stored document's lines window removes it as it closes (or the next
// opening, its workstation cut off), naming it; a new document is not
// saved while it has one.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct DbTable;

// The current line of `lines`, just appended flagged LINE_APPENDED in
// `flag`, whose take did not write it, `held` being what that take left
// it (HeldAfterTake, masterdata/stock_update.h): as stored once its take's
// entry is settled (a take whose goods were written holds them); else
// still flagged as appended after a refused take, or written holding
// nothing where there was nothing to take. The buffer gets the flag as
// stored. 0, or -1 when it could not be settled or written (it then stays
// flagged).
int StoreAppendedAfterTake(DbTable* lines, const char* flag, char held);

// A document's lines: `seek` makes the first current (0, else its seek's
// answer), and each of them holds the header's record `document` in REK.
struct DocumentLines {
  DbTable* lines;
  const char* flag;
  long document;
  std::function<int()> seek;
};
// A line of a document left flagged LINE_APPENDED: its record, its place
// among the document's standing lines as its lines window lists them (from
// 1), and its goods' code.
struct AppendedLine {
  long record;
  int place;
  std::string code;
};
// The lines of `of` still flagged LINE_APPENDED once the changes of stock
// left in the goods' journal with each of them are settled (a take whose
// goods were written leaves its line holding them), in their order, into
// `found`. 0, or -1 when one could not be read or settled.
int FindLinesLeftAppended(const DocumentLines& of, std::vector<AppendedLine>* found);
// Where a stored document's lines window closes, and where a change of its
// lines left marked is finished: its lines still flagged LINE_APPENDED
// (FindLinesLeftAppended) removed under their locks, each named for the
// operator in `told` by its place in the document `name` and its goods.
// 0, or -1 when one could not be read or removed: the change is not
// finished then.
int RemoveLinesLeftAppended(const DocumentLines& of, const std::string& name, std::vector<std::string>* told);
// A new document's save stopped, nothing of it written, while `left` (not
// empty) are left appended: the operator told which lines, and how the
// document can be saved (each taken again by its form saved, or deleted).
void TellSaveRefusedForAppended(const std::vector<AppendedLine>& left);
