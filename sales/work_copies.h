// The work copies of sales documents: headers Z5SPEX, lines Z5ESEX and
// recipients Z5SOEX of the working year in the firm's data directory, which
// a copy, a correction, an invoice from a pro forma and the batch copy pass
// documents through. They are created anew and held by this workstation
// alone from the start of a run until CloseWorkCopies, so two workstations
// (in either register) never write into each other's.
#pragma once
struct DbTable;

// Takes this workstation's turn at the copies, waiting while another
// workstation's run has it (the engine's one wait: the notice after a
// second, Esc gives it up), and creates the three copies. 0; -1 when a
// copy could not be made (the engine's box named it and the cause; the
// turn let go); WORK_COPIES_REFUSED when the turn was not had (the wait
// given up, or its lock file refused), for TellWorkCopiesRefused. A run
// holding the register's tables does not ask for the turn: the run holding
// it may be waiting for them.
constexpr int WORK_COPIES_REFUSED = 1;
int OpenWorkCopies();
// The recipients' copy alone (a final invoice's), the same way.
int OpenRecipientWorkCopy();
// The operator told why the turn was not had, naming the lock file.
void TellWorkCopiesRefused();
// The copies closed and the turn let go.
void CloseWorkCopies();
// The copying step: the current document's lines, its header and its
// recipient appended to the open copies. 0, 1 without lines, -1.
int kopiuj_do_kopii_roboczej();

// Changes a conversion makes to the header and to each line before its append.
struct AppendRules {
  void (*header)(DbTable* header);
  void (*line)(DbTable* line);
};
// Appends the document held in the copies to the register's current tables
// as a new document of the context's kind, number and new issue date, its
// header bearing the mark of the entry under way (BeginHeaderEntry) and
// its lines holding no stock yet. Nothing is shown: the caller, its locks
// let go, tells. APPEND_DONE (the new header current), APPEND_NO_LINES,
// APPEND_FAILED before anything was appended, APPEND_BEGUN_FAILED with the
// new header current, what was appended left for the caller's take-back.
constexpr int APPEND_DONE = 0, APPEND_NO_LINES = 1, APPEND_FAILED = -1, APPEND_BEGUN_FAILED = -2;
int AppendFromWorkCopies(const AppendRules& rules);

// Removes a document begun: its lines (stock given back where taken), its
// header and its recipient; the header is record `record`. 0, or -1 when
// something stayed.
int WithdrawDocument(long record);
