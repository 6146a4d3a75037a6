// The cash book and the settlements as the sales documents use them: the
// payment request a document hands over, the settlement entry of a document,
// the cash entries of a document, the transfer of the cash sums back into the
// paid document, what is still due on a document and a payment weighed
// against it, a document's cash payment and a payment entered by hand
// written whole, its cash-method VAT date, the numbering and reference text
// of cash entries, and the guard on changing final invoices.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/held_boxes.h"

// A payment of a sales document for the cash book or the settlements. Texts
// are NUL-terminated within their space; amounts are in PLN.
struct PlatnoscKasowa {
  char rodzaj;               // cash book: '1' KP, '2' KW, '3' statement, '4' sum of advances;
                             // settlement: 'N' receivable, 'Z' liability
  int32_t kod_banku;         // bank 1..6 of a statement
  int32_t typ_zrodla;        // 1 main sales register, 4 auxiliary one (TYZ)
  int32_t rok;               // the working year (ROK)
  int32_t rekord;            // the header's record number (REK)
  double kwota;              // the entry's amount, or the amount due of a settlement
  double kurs_kwoty;         // 1
  double kwota_zaplacona;    // paid so far (settlement)
  double kurs_zaplaty;       // 1
  char data[9];              // the entry's date, or the issue date of a settlement
  char termin[9];            // the due date of a settlement
  char waluta[4];            // "PLN"
  char numer_dokumentu[31];
  char tytul[71];
  char kod_kontrahenta[21];
  char nazwa1[71];
  char nazwa2[71];
  char kod_pocztowy[7];
  char miasto[26];
  char ulica[65];
  char opis_platnosci[61];   // the header's payment note; the cash book writes the new one back
  int32_t tylko_podglad;     // the caller's view-only flag for PrzegladajKase
  double kurs;               // the document's bookkeeping exchange rate (KKS)
};

// Source types of the cash book and the settlements.
constexpr int SOURCE_SALES = 1;
constexpr int SOURCE_PURCHASES = 2;
constexpr int SOURCE_BOOK = 3;
constexpr int SOURCE_AUXILIARY_SALES = 4;

// What is left of `due` once the larger of the paid amount and what the
// cash book holds is counted (the smaller, for an amount to pay back): a
// payment cut off before it reached the paid amount still counts. Unrounded.
double DueLeft(double due, double paid, double cash);
// Whether `paid` goes beyond what is still `due` (both in PLN): above it,
// or below it for a payment out (`out`: a correction paid back, a
// purchase paid by KW), whatever is left due, none included.
bool PaymentBeyondDue(double due, double paid, bool out);
// A payment beyond what is still due is asked about first, naming both
// amounts; true when it is to be written.
bool PaymentBeyondDueAllowed(double due, double paid, bool out);

// What the operator saw still due on a document before paying it (in PLN,
// in the sign of its cash entries), for the write to weigh again under its
// own locks: another workstation may have paid or deleted the document
// meanwhile. ASK: a payment beyond what is due now is asked about with both
// amounts when the figure changed since (with `known` false, whenever it
// goes beyond); LEAVE_OUT: a batch's document whose figure changed, or that
// the cash book holds an entry for, is left out. The figure is weighed as
// it was made: HEADER, the header's amount due less what it counts as paid
// or the cash book holds; SETTLEMENT, the same off its settlement entry
// (the cash book's form); CASH, the amount due less what the cash book
// holds (an entry booking what the header counts paid already, the cash
// book of one document).
struct DueFound;
struct DueSeen {
  enum Rule { ASK, LEAVE_OUT };
  enum Basis { HEADER, SETTLEMENT, CASH };
  Rule rule = ASK;
  bool known = false;
  double amount = 0;
  Basis basis = HEADER;
  // The road's own refusal of the document (taken into a final invoice,
  // say), asked again of the header read under the locks, quietly; with
  // `tell` true it tells the operator too. NULL: none.
  bool (*refusedNow)(bool tell) = nullptr;
  // ASK: where the weighing leaves what the operator is to be told or
  // asked, for the road to answer once it has let every lock go.
  DueFound* found = nullptr;
};
// A payment weighed so: nothing written, as the batch leaves it, or for
// the road to tell or ask what the weighing found.
constexpr int PAYMENT_NOT_DUE = 2;

// What the weighing under the locks found for the operator: the document
// deleted meanwhile (its number), refused by the road now, or a payment
// beyond what is due now (both figures in PLN; `out`, a payment out, is
// beyond when below it). Nothing is told while a lock is held: a box
// standing would stop every other workstation's payment.
struct DueFound {
  enum What { NOTHING, DELETED, REFUSED, BEYOND };
  What what = NOTHING;
  std::string number;
  double due = 0, paying = 0;
  bool out = false;
};
// With every lock of the road let go: the operator told or asked what the
// weighing left in `seen->found`, which is emptied. True when a payment
// beyond what is due now was confirmed: `seen` then takes the figure
// confirmed, for the road to take its locks again and weigh again against
// it (silent while it stands). False when nothing was found, a refusal or
// deletion was told, or the question was answered Esc (an end request's
// too): nothing is to be written.
bool AnswerDueFound(DueSeen* seen);

// The current sales header (of source `type` and year `year`), read under
// its caller's locks, weighed before anything is written for it as the
// payment's write weighs it (`paying` in PLN): 0, `confirmed` taking the
// figure as it stands now, for the write to weigh against; or
// PAYMENT_NOT_DUE, what was found left in `seen.found`.
int WeighDueOfCurrentHeader(const DueSeen& seen, int type, int year, double paying, DueSeen* confirmed);

// Writes the document's settlement entry (added, or overwritten by its key).
// 1 without writing when the request is settled, `wymus` is 0 and the
// document has no entry yet; else 0, r4locked when the operator gave up a
// lock's wait, or the error of the settlements.
int ZapiszRozliczenie(int wymus, PlatnoscKasowa* request);
// Deletes the document's settlement entry under its record lock. 0 when it
// is gone or there was none; r4locked when the operator gave up the wait;
// else the error.
int UsunRozliczenie(int typ, int rok, int rekord);
// On the open cash book: deletes the document's entries under the book's
// lock; with `pytaj` only after "Czy usunąć zapisy z kasy?" answered yes.
// 0 when they are gone, kept by the answer or there were none; r4locked
// when the operator gave up the wait; else negative.
int UsunZapisyKasy(int typ, int rok, int rekord, int pytaj);

// Flags of the transfer: open (and close) the sales tables of the entry's
// year, the purchase tables, the book of the year; append the text to the
// payment note instead of replacing it.
constexpr int TRANSFER_OPEN_SALES = 1;
constexpr int TRANSFER_OPEN_PURCHASES = 2;
constexpr int TRANSFER_APPEND_NOTE = 4;
constexpr int TRANSFER_OPEN_BOOK = 8;
constexpr int TRANSFER_OPEN_ALL = TRANSFER_OPEN_SALES | TRANSFER_OPEN_PURCHASES | TRANSFER_OPEN_BOOK;
// For the current cash entry: the sum of its document's entries plus
// `amount` becomes the paid amount of its source: a sales document (KZA,
// ZAP, the note, the cash-method VAT date, an advance invoice's lines), a
// purchase, a book entry, and the settlement entry, written together or
// taken back. A deleted current entry is already out of the sum, so the
// amount standing for it is not added. 0; r4locked when the operator gave
// up a wait (nothing written); -1 with a box naming the document when it
// could not be reached (the settlement still follows the cash), or when a
// write was refused.
int PrzeniesPlatnoscDoZrodla(double amount, const char* text, int flags);
// The cash entry in the cash book's record buffer, appended (`record` 0) or
// written over `record`, and passed on to its source (`text` and `flags` as
// the transfer's): a sales document's paid amount moves by what the change
// moves in its cash entries, beside what was paid in other ways (a
// purchase's and a book entry's follow the sum, as the transfer sets them);
// whole or not at all: the source's header,
// the lines it may change and its settlement entry are locked before the
// entry is written, and a refused write takes back what went before it.
// The entry current. 0; 1 written, its document not reached (the operator
// told); r4locked when the operator gave up a wait (nothing written);
// PAYMENT_NOT_DUE by `seen` (nothing written); -1.
int SaveCashEntry(long record, const char* text, int flags, const DueSeen* seen = nullptr);
// The current cash entry deleted and its amount taken back from its source,
// whole or not at all, as SaveCashEntry. The same results.
int DeleteCashEntry(int flags);
// The current cash entry bears the mark of a payment of a purchase or a
// book entry that was cut off: the cash sum of its document is carried into
// the document (its tables of the entry's year opened here) and its
// settlement again, and the entry stamped anew in place of the mark. 0; -1
// when it could not be written (the mark stays) or the document's tables are
// open already.
int FinishMarkedCashPayment();
// How a sales header takes a cash entry written by ZapiszPlatnoscDokumentu:
// passed on as a payment of its own (its paid amount grows by the entry,
// beside what was paid before in any way, its flag follows, the entry's
// reference is added to the note, the settlement's paid amount follows);
// with the entry's own amount and reference in place of its paid amount and
// note; paid in full by the entry's own amount, its reference added to the
// note and, under the cash method, its VAT date and its lines' the entry's
// date; or recorded: the entry books what the header counts as paid already
// (paid at the sale), so its paid amount grows only by what goes beyond
// that, and it is passed on otherwise as a payment of its own.
constexpr int PAYMENT_PASS_ON = 0;
constexpr int PAYMENT_OWN_AMOUNT = 1;
constexpr int PAYMENT_IN_FULL = 2;
constexpr int PAYMENT_RECORDED = 3;
// A cash payment of the sales document at the request's record in the open
// headers table, written whole or not at all: the cash book, the header,
// the lines it may change and its settlement entry are locked before
// anything is written; then the cash entry, the header and the settlement's
// paid amount are written, and a refused write takes back what went before
// it. The new entry current. 0; r4locked when the operator gave up a wait
// (nothing written); PAYMENT_NOT_DUE by `seen` (nothing written); -1.
int ZapiszPlatnoscDokumentu(const PlatnoscKasowa* request, int how, const DueSeen* seen = nullptr);
// A payment entered by hand for the sales header at `record` of the open
// headers table (Ctrl+P, the payment of an exchange-rate difference).
struct EnteredPayment {
  int source;                 // SOURCE_SALES or SOURCE_AUXILIARY_SALES
  int year;                   // the working year
  long record;
  double amount;              // in the document's currency, added to KZA
  char date[9];               // of the payment: a main-register document's cash-method VAT date
  const char* note;           // the header's new payment note; NULL keeps it
  // An advance invoice: its new paid amount spread over its lines and their
  // sums moved into the header; false on an error. NULL for other documents,
  // whose paid flag follows the amount.
  bool (*overLines)();
  // The header's settlement request as the payment leaves it; false when
  // nothing is due (no entry is written).
  bool (*settlement)(PlatnoscKasowa* request);
  // What the operator saw due, weighed again under the locks; NULL: not weighed.
  const DueSeen* seen = nullptr;
};
// The payment written whole or not at all: the header (read again under the
// lock its caller holds, or under its record lock), the lines it may change
// and its settlement entry (or the append of a new one) are locked first;
// then the lines, the header and the settlement entry (added or written
// over) are written, and a refused write takes back what went before it.
// 0; r4locked when the operator gave up a wait (nothing written);
// PAYMENT_NOT_DUE by its `seen` (nothing written); -1.
int SaveEnteredPayment(const EnteredPayment& payment);
// A payment of a stored sales document marks its header (sales/
// interrupted_entry.h) from before its first write to its last, the mark
// keeping what the header's paid amount is to be once the cash book holds
// what it holds for the document; a payment written over a header whose
// payment was cut off counts that one as the mark says. At the register's
// opening, for the current header (the headers locked whole), marked by a
// payment whose workstation was cut off: its paid amount and flag, its
// advance lines and cash-method VAT date, and its settlement entry are
// brought to what the mark and the cash book say, and the mark cleared.
// `typ` and `rok` are the register's source type and year. A payment whose
// cash entry the book does not hold as the mark says (one appended is not
// there, one deleted still is) is taken back: one whose entry was to be
// appended leaves the header as it was before the mark. Whether it was
// taken back into `takenBack`. 0, or -1 (the mark stays for the next
// opening).
int FinishInterruptedPayment(int typ, int rok, bool* takenBack);
// The current sales header's paid amount (in its currency): KZA, or, while
// it bears a payment's mark, what that payment leaves it with what the
// cash book now holds for it (`typ`, `rok` as above).
double MarkedPaidAmount(int typ, int rok);
// ---- a document's entries held for its change or deletion, written whole
// with it

// What the change or deletion holds of them, each record as stored.
struct HeldEntries {
  struct Kept {
    long record;
    std::string bytes;
  };
  bool settlements = false;       // the settlements opened here
  bool settlementAppend = false;
  long settlementAdded = 0;       // the entry appended, 0 none
  std::vector<Kept> settlement;   // the entry locked (none or one)
  bool book = false;              // the cash book locked here
  std::vector<Kept> cash;
  bool written = false;           // a write of the entries was tried
};

// Whether the document's cash entries go with its deletion: false when it
// has none, or when the operator keeps them (asked "Czy usunąć zapisy z
// kasy?" with `pytaj`).
bool CashEntriesGo(int typ, int rok, long rekord, int pytaj);
// The document's settlement entry (the settlements opened here) and, with
// `cash`, the cash book whole with the document's entries, locked before
// the change or deletion that writes them does its first write, each kept
// as stored; with `append`, the append lock too when it has no settlement
// entry. 0; r4locked when the operator gave up a wait; -1 (nothing held).
int HoldDocumentEntries(HeldEntries& held, int typ, int rok, long rekord, bool cash, bool append);
// Deletes the held settlement entry and cash entries; 0, or -1 at a refused write.
int DeleteHeldEntries(HeldEntries& held);
// The held settlement entry written from the request, or appended when the
// document had none, is not settled and the append is held; 0, or -1 at a
// refused write.
int WriteHeldSettlement(HeldEntries& held, const PlatnoscKasowa& request);
// Gives the held entries that were written the bytes they had (an appended
// settlement entry deleted again); 0, or -1 at a refused write.
int PutBackHeldEntries(const HeldEntries& held);
// Unlocks and closes what is held.
void ReleaseDocumentEntries(HeldEntries& held);

// A payment's road stands one over its own locks: its write's boxes wait
// for it to go (ui/held_boxes.h).
using PaymentTellsHeld = BoxesHeld;
// A warning of a payment's write: kept while a BoxesHeld stands,
// else shown at once.
void TellAfterLocks(const std::string& text);

// The operator learns that the payment of document `number` was not written
// (`result` r4locked: another workstation held its data).
void ZaplataNieZapisana(int result, const char* number);
// The payment description of the current cash entry's source (OZA of the
// sales or purchase header); empty for other sources or any failure.
char* OpisPlatnosciZrodla();
// From 2024: 0 with a box for a final invoice or an advance invoice that has
// one (changes not advised); 1 otherwise.
int SprawdzFaktureKoncowa(int kind, int akt);
// 1 when the current sales header is an invoice (kind 1 or 7) with AKT 2.
int CzyFakturaAkt2();

// The highest NUM of the current cash desk's entries of the entry kind (the
// character '1'..'4'), bank digit and year; 0 when none. The cash book's
// record, record buffer and tag stay as they were.
long OstatniNrKasy(int typ, int bank, int year);
// Appends the request's cash entry, numbered (`OstatniNrKasy` + 1) under a
// lock of the whole cash book (the caller's, when it holds one); the entry
// stays current. 0; r4locked when the operator gave up the lock's wait; -1
// when the lock was refused or the append failed.
int dopisz_wpis_kasy(const PlatnoscKasowa* request);
// The same on the cash book its caller holds locked whole, which is left
// unflushed: the caller flushes it with what goes with the entry. 0 or -1.
int AppendCashEntry(const PlatnoscKasowa* request);
// The same on a cash book opened and closed here, with "Dopisano do kasy.";
// 0, or -1 when the cash book cannot be opened or the entry written.
int DopiszDoKasy(PlatnoscKasowa* request);
// KWO summed over the live cash entries of one document, under the whole
// cash book's lock; 0 for record 0. The record, buffer and tag stay.
double SumaKasyDokumentu(int typ, int rok, long rekord);
// Whether the cash entry at `record` stands (live) for the document; its
// KWO into `kwota` then. The record, buffer and tag stay.
bool ZapisKasyDokumentu(int typ, int rok, long rekord, long record, double* kwota);
// The cash entry of the current entry of the income and expense book (open,
// of the working year): mode 0 shows its payments in the cash book, modes 1
// and 2 append an entry. 0.
int ZapisKsiegiDoKasy(int mode);
// The cash entry the current book entry asks for into `request`, built
// without asking; false when it holds income and expense both.
bool ZadanieKasyWpisuKsiegi(PlatnoscKasowa* request);
// Whether the current book entry is annulled (it asks for no cash entry).
bool WpisKsiegiAnulowany();
// A new entry of the book's own sources and its cash entry
// (finance/book_cash_mark.cpp). Before its append, the book locked: when it
// asks for a cash entry the cash book is opened and the entry's INF marked;
// 0, or -1 when the mark could not be set (the append refused).
int OznaczWpisKsiegiDoKasy();
// After its append: its cash entry appended, then its mark cleared
// (ZapisKsiegiDoKasy(1) for an entry not marked).
void ZapiszWpisKsiegiDoKasy();
// Its append refused: the cash book closed, the mark left to the next opening.
void PorzucWpisKsiegiDoKasy();
// At the cash book's opening (its table open): each entry of the working
// year's book whose mark names a slot `dead` accepts gets the cash entry its
// posting did not reach (none when the cash book holds one) and its mark
// cleared; `done` learns its number, the slot and the cash it now has. 0, or
// -1 when the book could not be read or an entry was not finished.
int DokonczWpisyKsiegiDoKasy(const std::function<bool(int)>& dead,
                             const std::function<void(const std::string&, int, double)>& done);
// "KP", "KW", "Wyciąg", "Suma zaliczek" for an entry kind; "" otherwise.
const char* RodzajZapisuKasyText(char kind);
// The kind text of the current cash entry.
char* RodzajZapisuKasyQStr();
// "*KP 12 05-03-2026": the current cash entry's kind, number and date.
char* ZrodloKasyQStr();

// Prints the current cash entry as KP or KW; 0, or -1.
int DrukujKPKW(int unused);
