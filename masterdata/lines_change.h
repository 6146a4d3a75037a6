// The lines of a stored document changed in its lines window (a sales
// document's, a warehouse document's, a retail receipt's positions), as one
// change of the document. Before the window's first line write its header
// (locked by the window's caller) is marked as in a change of its lines
// (masterdata/document_work.h), once for the window however many lines it
// writes; the mark stays until the header's totals (and its settlement
// entry, where its register keeps one) are written from its lines as the
// window closes, the header then stamped as changed and its error flag
// cleared. Cut off, refused or given up on the way, the mark is left: the
// next opening of the register does the same from its lines as stored and
// tells it. Within a new document's entry the entry's mark covers the
// lines, and nothing more is marked.
#pragma once

#include <string>

struct DocumentRegister;

// The window over the register's current stored header's lines, open
// while this lives, its header's record locked by the caller: its first
// line write marks the header.
class LinesChangeWindow {
 public:
  explicit LinesChangeWindow(const DocumentRegister& reg);
  ~LinesChangeWindow();
  LinesChangeWindow(const LinesChangeWindow&) = delete;
  LinesChangeWindow& operator=(const LinesChangeWindow&) = delete;
  // Whether the window marked its header.
  bool Marked() const;
  // The marked window closed, `closed` false when it failed: the lines whose
  // append was cut off before their stock removed and named, the totals from
  // the lines (or as the window left them in the header's buffer, where its
  // register's window sums), the header written still marked and its
  // settlement entry where its register keeps one, then the header stamped
  // as changed, its error flag 0, and its lock let go. 0 when all was
  // written; else the operator told which document's change the next
  // opening finishes, -1.
  int End(bool closed);
};
// Before each line write of the window (a line added, changed or deleted,
// a discount over the lines), once the operator has asked for it: the
// header marked, the first time only. 0 (nothing to mark outside a window
// of a stored document), or -1 when the mark could not be written (told,
// naming the document): the line is not to be written.
int MarkLinesChange();
// At the register's opening: the register's current header, marked by a
// workstation cut off in a change of its lines (its lines proved already),
// given the same end as the window's. 0 when done.
int FinishLinesChange(const DocumentRegister& reg);
// What a change of lines left to the next opening is told to await (the
// program's code page).
std::string LinesLeftToNextOpening(const DocumentRegister& reg);
