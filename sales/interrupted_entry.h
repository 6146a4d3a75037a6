// The sales register's documents (main and auxiliary, whichever the
// register's handles hold) as their work is marked and ended
// (masterdata/document_work.h): a new document, a deletion, a change carried
// into the lines, a payment, and a change of lines whose totals and
// settlement entry follow its lines. A final invoice bears the entry mark
// from its creation to the end of its run, and one that a later step adds
// to or ends for that step.
#pragma once

#include "masterdata/document_work.h"

// The sales register's documents.
extern const DocumentRegister SALES_DOCUMENTS;

// At the register's opening: the work dead workstations left on its
// documents ended and told (EndInterruptedWork).
void RemoveInterruptedEntries();
