// Test hooks only: every write of a document is made under a change mark
// this workstation holds on it. A line (of a sales document, of either
// register, of a warehouse receipt or issue, of a retail receipt) is
// written or appended only while its header, when it stands, bears the work
// mark of a slot this process holds among the headers table's handles: its
// own entry under way, or a dead workstation's slot it took to end that
// work. A header is written over another workstation's work mark only by
// the one that took that slot. Tables opened alone are left out.
#pragma once

#ifdef ZELSAL_TEST_FAULTS
// Sets (on) or takes away the check for the whole process; whether it was
// set before. A fault stops the program with the calls that led to it, or,
// with $ZELSAL_UNMARKED_WRITES naming a file, is listed there and the
// program goes on.
bool CheckDocumentMarks(bool on);
#endif
