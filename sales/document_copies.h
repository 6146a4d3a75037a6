// New sales documents made from one document of the register: the invoice
// from a pro forma (" Faktura do Proformy "), the copy (Ctrl+C) and the
// correction (" Koryguj "). Each passes through the work copies and leaves
// no link of its source in the new document but those it is made by.
#pragma once

class StockStep;

// " Faktura do Proformy ": the pro forma under the cursor becomes an invoice,
// a bill or an invoice to receipts. 0.
int faktura_do_proformy();
// 0: Ctrl+C, a copy of the document under the cursor; 1: " Koryguj ", its
// correction. 0.
int kopiuj_lub_koryguj_dokument(int korekta);

// The appends from the open work copies, with the context's kind, number
// and new issue date: the invoice from a pro forma, and a copy or
// correction. AppendFromWorkCopies's result (sales/work_copies.h).
int dopisz_z_kopii_roboczej();
int dopisz_kopie_lub_korekte(int korekta);
// Stock rules of the current line of a new document, once it stands whole:
// invoice from a pro forma, plain copy; `step`, when given, the document's
// stock step holding the line's entry. 1 taken, 0 not, -1 stopped.
int aktualizuj_stan_z_proformy(const StockStep* step = nullptr);
int aktualizuj_stan_kopii(const StockStep* step = nullptr);

// The kind a copy (korekta 0) or correction (1) of the current header gets;
// 0 when the current header may not be copied or corrected so.
int CopyKind(int korekta);

// The conversions without their windows, on the current header, with the
// context's number and new issue date already chosen: the new document
// bears its entry's mark from its append to its end. The whole tables
// locked, the work copies made and held, the new document appended and
// linked; the tables let go, it is given its settlement entry, its goods
// lines take their stock, and its own stamp ends the entry (a correction's
// entry goes on into its form and lines). Stopped anywhere, it is taken
// back and told.
// 0 (the new header current), else the source current again.
int MakeInvoiceFromProForma(int newKind);
int MakeCopyOrCorrection(int korekta, double advance);

// The steps of a new document made so, the tables let go, shared with the
// batch copy. Its settlement entry, the document at `record` current: 0
// (or none needed), r4locked when the operator gave up a wait, -1.
int SettleNewDocument(long record);
// The new document at `record`, its entry ended: its stamp of `kind` in
// place of the entry's mark. 0; r4locked when the operator gave up its
// lock's wait; else -1 (a lock or a write refused, told).
int StoreNewDocumentStamp(long record, int kind);
// The new document at `record` taken back: gone, or left marked for the
// next opening, told so by its take-back or, when a refusal told before
// made the take-back quiet, to be told by the caller.
enum class Withdrawn { GONE, LEFT_TOLD, LEFT_UNTOLD };
Withdrawn WithdrawNewDocument(long record);
