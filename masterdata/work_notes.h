// This computer's notes of its workstations' work under way on documents'
// headers (masterdata/document_work.h), kept beside the user's settings,
// outside the shared data: a workstation cut off in its work, which another
// workstation then ended (a new document taken back, a deletion, a change,
// a payment or a change of lines finished), is told so at its next start on
// this computer, by the opening of the register whose headers it names.
#pragma once

#include <string>
#include <vector>

struct DbTable;
struct DocumentRegister;

// What a note keeps to find its work again.
struct WorkNote {
  std::string table;    // the headers table's file, its whole path
  long record = 0;      // the header; 0 for a new one, appended past `count`
  long count = 0;       // the headers' count when the work began
  int work = 0;         // its HeaderWork
  std::string number;   // the document's number as the work began ("" none yet)
  std::string stamp;    // the mark's bytes as written into the header's INF
  std::string before;   // a stored header's INF as the mark found it ("" for a new one)
};

// A note's text, and back: one that does not read whole (torn, empty, of an
// earlier kind) gives false.
std::string WorkNoteText(const WorkNote& note);
bool ReadWorkNote(const std::string& text, WorkNote* note);

// The headers table as a note names it: its file's whole path.
std::string NotedTable(DbTable* headers);
// This workstation's note of its work begun; the first makes its file and
// locks it while the workstation lives. Nothing here stops the work: a
// note that cannot be written only leaves its operator untold.
void KeepWorkNote(const WorkNote& note);
// The work ended on this workstation (or was left for the next opening
// with its operator told): its note says nothing again.
void DropWorkNote();
// At the register's opening, its headers open: each note of a dead
// workstation of this computer on these headers whose work has ended is
// told to the operator and removed; one whose end this opening told itself
// (the headers' records `told`), or that left nothing to tell, is removed
// untold; one still under way stays for a later opening to end. A note
// whose work cannot be proved its own (its header not there, its mark
// another work's, or a stored header still bearing the stamp its mark was
// to replace: cut off before the mark was written) is removed untold, and
// one of another register stays for that register's opening unless its
// table is gone.
void TellWorkEndedElsewhere(const DocumentRegister& reg, const std::vector<long>& told);
