// Final and collective invoices (" Dodaj " of the main register): advance
// invoices, pro formas or advances to receipts of the auxiliary register,
// picked one by one, gathered into one invoice of the main register with
// their lines, payments and recipient, each linked to it.
#pragma once

// " Dodaj ": the invoice bears an entry's mark from its creation to the end
// of the run, so that a workstation cut off anywhere in it leaves the
// invoice for the next opening of the register to take back whole. 0.
int dodaj_fakture_koncowa();

// Looks among the invoice's lines for one like the current auxiliary line; 1
// when the operator takes it (the invoice line current), 0 for a new line,
// -1 when an end request answered (the step is refused).
int szukaj_podobnej_pozycji(long recFaktury);
// Takes the goods lines of the invoice, which bears its entry's mark, out
// of stock, each line saying it holds its stock in the same step. 0; -1
// when a write was refused or the operator stopped at a failure.
int aktualizuj_stan_faktury_koncowej(long recFaktury);

// One gathered document without the windows: `choice` 1 advances, 2 pro
// formas, 3 advances to receipts; `recFaktury` 0 creates the invoice. The
// context holds the kind, number and new date. The source's lines are added,
// the source linked and the totals recomputed, whole or not at all: a
// refused write takes the step back, and a workstation cut off in it leaves
// the invoice marked for the next opening of the register to take back.
// The invoice's record number, -1, or GATHER_NOT_TAKEN_BACK when a refused
// step could not be taken back (the invoice left for the next opening).
constexpr long GATHER_NOT_TAKEN_BACK = -2;
long GatherDocument(int choice, long recZrodla, long recFaktury);
