// The lines of a stored sales document changed in its lines window, as one
// change of the document. Before the window's first line write its header
// (locked by the window's caller) is marked as in a change of its lines
// (sales/interrupted_entry.h), once for the window however many lines it
// writes; the mark stays until the header's totals and its settlement
// entry are written as the window closes. Cut off, refused or given up on
// the way, the mark is left: the next opening of the register computes the
// header's totals from its lines as stored, writes its settlement with them
// and tells it. Within a new document's entry the entry's mark covers the
// lines, and nothing more is marked.
#pragma once

// The window over the current stored header's lines, open while this
// lives, its header's record locked by the caller: its first line write
// marks the header.
class LinesChangeWindow {
 public:
  LinesChangeWindow();
  ~LinesChangeWindow();
  LinesChangeWindow(const LinesChangeWindow&) = delete;
  LinesChangeWindow& operator=(const LinesChangeWindow&) = delete;
  // Whether the window marked its header.
  bool Marked() const;
  // The window closed, `edited` what the line entry returned (0 or 1 when
  // the header's totals were computed into its buffer): the header written
  // with them still marked, its settlement entry, then the header with its
  // own stamp again, and its lock let go. 0 when all was written; else the
  // operator told which document's change the next opening finishes, -1.
  int End(int edited);
};
// Before each line write of the window (a line added, changed or deleted,
// a discount over the lines), once the operator has asked for it: the
// header marked, the first time only. 0,
// or -1 when the mark could not be written (told): the line is not to be
// written.
int MarkLinesChange();
// At the register's opening: the current header, marked by a workstation
// cut off in a change of its lines (its lines proved already), given its
// totals from its lines and its settlement entry, and stamped. 0 when done.
int FinishLinesChange();
