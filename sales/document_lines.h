// The lines of one sales document: the line browse the document entry opens,
// its context, the defaults of a new line, the stock a goods line takes when
// it is added, changed or deleted, the GTU key and the per-document discount.
// The line form is sales/line_form.h, the arithmetic sales/line_fields.h and
// the code field sales/line_code.h.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "masterdata/line_deletion.h"
#include "masterdata/stock_update.h"
#include "sales/document_totals.h"
#include "ui/definition_lists.h"

struct DbField;
struct DbTable;

// The context of one run of the line browse; `kontekstPozycji` names it while
// the browse runs (NULL otherwise).
struct kontekst_pozycji {
  int okno_menu;
  int rodzaj;                 // document kind
  int cena;                   // price entry: 1 net, 2 gross (the header's TRY)
  int formularz_skrocony;     // the compact form
  int korekta;                // kinds 3 and 4
  int zmiana;                 // a line was added, changed or deleted
  int wartosc_zakupu;         // margin document, or a correction of one
  int domyslny_kod_vat;       // of new lines
  int stawki_oss;             // OSS rates of the buyer's country, 0 outside OSS
  // the line being changed, as it was before the form
  int zapamietany_rodzaj_kartoteki;
  double zapamietana_ilosc;
  char zapamietany_status;
  char zapamietany_kod[31];
  char zapamietana_nazwa[41];
  char kod_przy_otwarciu[19];   // the code when the form opened
  char kod_kopii_korekty[19];   // the code when the correction copy was taken
  // display texts of the form
  char tekst_konta[40];
  char tekst_vat[40];
  char tekst_typu[40];
  char tekst_ryczaltu[40];
  char tekst_kartoteki[40];
  char tekst_vat_korekty[40];
  char tekst_odwrotnego[40];
  char tekst_odwrotnego_korekty[40];
  char tekst_dostawy[40];
  char tekst_towaru[8];
  char tekst_gtu[71];
  int zapamietany_stm;          // the line's delivery type when the form opened
  int zapamietany_kod_vat_stm;  // and its VAT code
  // A correction line's before side as stored when the form opened (the
  // texts of its fields), for the question before it is stored otherwise.
  int strona_przed_zapamietana;
  char strona_przed[11][16];
  // The document totals of the stored lines, and the part of them the line in
  // the form made when the form opened (none for a new line): the header's
  // totals the lines will be summed into must hold what a line makes of them.
  double sumy_dokumentu[DOCUMENT_SUMS];
  double sumy_pozycji[DOCUMENT_SUMS];
  // The line as stored when its change began: what a change's give-back
  // leaves holding nothing, what a refused change gives back its record
  // with the stock it held (none left to give back when empty). Each run
  // keeps its own, so a browse opened inside another never writes the
  // outer one's line.
  std::string storedBeforeModify;
  // The line's deletion from its give-back to the write of its record
  // deleted (or the take-back of a refused one).
  LineDeletion deletion;
  // definition lists handed to the browse
  ScrollColumn kolumny[6];
  TextCtrl panel[34];
  TextCtrl panel_skrocony[19];
  TextCtrl teksty[8];
  EditCtrl pola[43];
  TextCtrl teksty_skrocone[5];
  EditCtrl pola_skrocone[23];
};
extern kontekst_pozycji* kontekstPozycji;

// The document discount in percent for new lines: the buyer's at the buyer
// pick, the header's UPU when the lines are opened from " Pozycje ".
extern double rabatDokumentu;

// Runs the line browse of the current header. 1 when a line was added,
// changed or deleted, the browse result otherwise (0 after a normal end),
// -1 when the context or the browse could not be set up.
int pozycje_dokumentu(int takeDiscount, int kind, int priceEntry, int viewOnly, int rejestr);
// Fills the context for the current header: defaults, menu and lists.
// 0, or -1 when the menu could not be built.
int definicja_pozycji(kontekst_pozycji* c, int kind, int priceEntry, int viewOnly);

// The handle's own slot of a field of the lines table: the lists and gets
// keep pointers to it.
DbField** pole_pozycji(const char* name);

// The VAT code a new line of the current header starts with.
int domyslny_kod_vat_pozycji();

// The quantity of the current line that moves stock: the correction's change
// ILK for kinds 3 and 4, the quantity ILO for every other kind. Every path
// (append, change, delete of a line or of a document) moves this quantity.
double ilosc_magazynowa_pozycji(int kind);

// 1 when the current line of `kind` with the current header takes stock at
// all by the options (option 22 aside, which the callers test).
int czy_pozycja_zaliczkowa(int kind);

// The number of non-zero OSS rates of the country `country` (0 with a box
// when it is not found), and the rate of index 1 to 4 (0 when not found).
// The countries table must be open.
int liczba_stawek_oss(const char* country);
double stawka_oss(const char* country, int index);
// The OSS rate index a domestic VAT code maps to (2 to 2, 8 to 4, 9 to 3,
// else 1), at most `rates` (the country's count; at least 1).
int indeks_stawki_oss(int code, int rates);

// The header total (named for message 20160) that the line in the form, as
// it now stands, would take past the header's field; nullptr when none, or
// outside the line browse.
const char* za_duza_suma_z_pozycja();
// The stored lines of the current header summed into the context's
// document totals; 0, or -1 on a table error.
int policz_sumy_dokumentu(kontekst_pozycji* c);
// The current line's part of the totals noted as the part it had; after the
// line changed, the document totals follow the change.
void zapamietaj_udzial_pozycji();
void policz_zmiane_pozycji();

// Hooks of the line browse, on the current line of the lines table.
int przed_dopisaniem_pozycji();
int nadaj_numer_pozycji(int appended);
int waliduj_pozycje();
// The browse's append_fn: the line stored (kept in its form when that is
// refused), then its stock taken and its mark STA written; when that write
// is refused the line is taken back whole, its stock given back, and kept
// in its form (BROWSE_BACK_TO_FORM). BROWSE_STORED_STOPPED when the
// operator stopped at its stock: the line is stored without it.
int dopisz_pozycje(DbTable* table, int (*before)(int), int (*after)(int));
// After a line was stored with its stock: the document totals follow it.
int po_dopisaniu_pozycji();
int przed_modyfikacja_pozycji();
int po_modyfikacji_pozycji();
// A change whose write was refused, or whose wait was given up, goes back to
// its form: the document totals and the stock go back to the stored line
// (what the change took is given back, what it gave back is taken again),
// for the next F2 to change them anew. 0, or -1 when the stock refused.
int cofnij_zmiane_pozycji();
int przed_usunieciem_pozycji();
// A deletion whose write was refused: the stock the line gave back is taken
// again (the line stays). 0, or -1 when the stock refused.
int cofnij_usuniecie_pozycji();
// The deleted line (still the current record) taken off the document
// totals, its deletion ended.
void po_usunieciu_pozycji();
// Gives the stock of the current line back when it had been taken (STA 'T'),
// by the quantity of the kind; 1 when the stock update refused it.
int oddaj_ilosc_pozycji(int kind);
// The before side of a correction line: noted as the line is opened in the
// form (none for a new line), and, once the form is saved, a changed one is
// asked about, naming the line before and after the change. 0 stores the
// line, 1 takes the operator back to the form (the browse's form_accepted).
void RememberCorrectionBeforeSide();
void ForgetCorrectionBeforeSide();
int ConfirmCorrectionBeforeSide();
// The F8 key of the list: the GTU mark of the current line.
int klawisz_gtu_pozycji(int key);
// " Rabat ": raises the discount of every line of the document.
int32_t rabat_dokumentu(int32_t unused);
