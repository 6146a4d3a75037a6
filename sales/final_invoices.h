// Final and collective invoices (" Dodaj " of the main register): advance
// invoices, pro formas or advances to receipts of the auxiliary register,
// picked one by one, gathered into one invoice of the main register with
// their lines, payments and recipient, each linked to it.
#pragma once

// " Dodaj ": the invoice bears an entry's mark from its creation to the end
// of the run, so that a workstation cut off anywhere in it leaves the
// invoice for the next opening of the register to take back whole. 0.
int dodaj_fakture_koncowa();

// Creates the final invoice of the run from the auxiliary header `recZrodla`
// (record number) with its lines and recipient; the invoice is the current
// main header afterwards. Its record number, or -1 (nothing of it is left).
long utworz_fakture_koncowa(long recZrodla, int z_zaliczek, int z_zaliczek_do_paragonow);
// Adds the lines of the auxiliary header `recZrodla` to the invoice
// `recFaktury` (record numbers). 0, 1 when the source has none, -1.
int dopisz_pozycje_do_faktury_koncowej(long recZrodla, long recFaktury, int z_zaliczek, int z_zaliczek_do_paragonow);
// Looks among the invoice's lines for one like the current auxiliary line; 1
// when the operator takes it (the invoice line current), 0 for a new line.
int szukaj_podobnej_pozycji(long recFaktury);
// The invoice's totals from its lines and its paid amount grown by the
// gathered document's; the header written. 0 or -1.
int sumy_faktury_koncowej(long recFaktury);
// Takes the goods lines of the invoice out of stock. 0; -1 when a line's
// write was refused (its stock given back) or the operator stopped at a
// failure.
int aktualizuj_stan_faktury_koncowej(long recFaktury);
// The end of the run: the invoice's goods out of stock and the sum of its
// advances into the cash book, the invoice marked meanwhile so that a
// workstation cut off there leaves it for the next opening of the register
// to take back. A refused write or a given-up wait takes the invoice back
// whole, its gathered documents free again. 0, or -1 (the operator told).
int FinishFinalInvoice(long recFaktury);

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
