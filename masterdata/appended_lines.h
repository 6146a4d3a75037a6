// A goods line appended to a document is stored flagged LINE_APPENDED
// (app/stock_journal.h) when its stock is to be taken, until the take
// writes it: a workstation cut off between the append and its goods leaves
// the line so, its stock never moved, rather than a line that bills goods
// it never took and reads as holding nothing by choice.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct DbTable;

// The current line of `lines`, just appended flagged LINE_APPENDED in
// `flag`, whose take was refused or stopped: written holding nothing, as
// the operator was told, unless its take's entry settles it as taken.
// The buffer gets the flag as stored. 0, or -1 when it could not be
// written (it then stays flagged, and is removed where a lines change left
// marked is finished).
int StoreAppendedHoldingNothing(DbTable* lines, const char* flag);

// A document's lines: `seek` makes the first current (0, else its seek's
// answer), and each of them holds the header's record `document` in REK.
struct DocumentLines {
  DbTable* lines;
  const char* flag;
  long document;
  std::function<int()> seek;
};
// Where a change of a document's lines left marked is finished, once the
// changes of stock left with its lines are settled (a take whose goods were
// written leaves its line holding them): its lines still flagged
// LINE_APPENDED removed under their locks, each named for the operator in
// `told` by its place in the document `name` (among its standing lines, as
// its lines window lists them) and its goods. 0, or -1 when one could not
// be read or removed: the change is not finished then.
int RemoveLinesLeftAppended(const DocumentLines& of, const std::string& name, std::vector<std::string>* told);
