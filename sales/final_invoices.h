// Final and collective invoices (" Dodaj " of the main register): advance
// invoices, pro formas or advances to receipts of the auxiliary register,
// picked one by one, gathered into one invoice of the main register with
// their lines, payments and recipient, each linked to it.
#pragma once

// " Dodaj ": the invoice bears an entry's mark from its creation to the end
// of the run, so that a workstation cut off anywhere in it leaves the
// invoice for the next opening of the register to take back whole. No box
// waits for the operator while the run holds a table another workstation
// needs: each step's line questions are asked before it locks, its
// messages shown once it let its locks go, and the end takes its stock with
// the tables let go. 0.
int dodaj_fakture_koncowa();

// Takes the goods lines of the invoice, which bears its entry's mark, out
// of stock, each line saying it holds its stock in the same step; the
// caller holds nothing of the register, so that the stock's boxes hold up
// no other workstation. 0; -1 when a write was refused or the operator
// stopped at a failure.
int aktualizuj_stan_faktury_koncowej(long recFaktury);

// One gathered document without the windows: `choice` 1 advances, 2 pro
// formas, 3 advances to receipts; `recFaktury` 0 creates the invoice. The
// context holds the kind, number and new date. The line questions
// ("Znaleziono podobną pozycję. Czy aktualizować ?", "Czy zwiększyć
// ilość?") are asked first, with nothing locked; under the step's locks the
// source is weighed again: one deleted or gathered elsewhere meanwhile is
// refused and told, one whose lines no longer meet the questions asked is
// asked again (the invoice's first step is refused and told). The source's
// lines are added, the source linked and the totals recomputed, whole or
// not at all: a refused write takes the step back, and a workstation cut off
// in it leaves the invoice marked for the next opening of the register to
// take back. The step's boxes come once its locks are let go.
// The invoice's record number, -1, or GATHER_NOT_TAKEN_BACK when a refused
// step could not be taken back (the invoice left for the next opening).
constexpr long GATHER_NOT_TAKEN_BACK = -2;
long GatherDocument(int choice, long recZrodla, long recFaktury);
