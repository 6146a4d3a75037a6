// A payment of a purchase or of an entry of the income and expense book
// marks the cash entry its change writes: from its first write to its last,
// the entry's INF holds a mark naming this workstation's slot among the
// cash book's handles, and that slot's entry byte is set. When the
// workstation dies meanwhile, or its take-back could not finish, the next
// opening of the cash book carries the cash sum of the marked entry's
// document into the document and its settlement again, and clears the mark.
// A new book entry's own cash entry is marked in the book entry instead
// (finance/book_cash_mark.cpp), and a sales document's payment in its header.
#pragma once

struct DbField;

// Before the change's first write: sets the entry byte and writes the mark
// into `stamp` (the cash entry's INF in the record buffer). 1 marked; 0
// when the cash book keeps no marks (nothing is marked); -1 when the byte
// could not be set (the mark file's error shown): the change is refused.
int BeginCashPaymentMark(DbField* stamp);
// The slot the mark in `stamp` names, or -1 when it holds none.
int CashPaymentMarkSlot(DbField* stamp);
// The change ended, written whole or taken back: the entry byte cleared.
void EndCashPaymentMark();
// The change's take-back could not finish: the byte stays set for the
// next opening, saying so.
void LeaveCashPaymentMark();
// At the cash book's opening: the payments dead workstations' marks name
// are finished (and the book entries' cash entries appended), the operator
// and the error log told which documents, and only then are the dead slots
// freed.
void FinishInterruptedCashPayments();
