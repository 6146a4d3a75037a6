// The life of one sales document header past its entry
// (sales/new_document.h) and save (sales/document_save.h): the totals its
// save stamps and checks, its modification, and the deletion of a header
// with its lines and their stock. The routines work on the current header
// and lines of the running register.
#pragma once

struct DbField;
struct DbTable;

// Browse callbacks of the register.
int przygotuj_modyfikacje();                   // 0
// The yes/no marks (ANU, TTR, RE3, STV) and the country of an older header
// as the form of a modification fills them in; true when any changed.
bool uzupelnij_znaczniki_naglowka();
// The save of a changed header: the header, its lines and its settlement
// entry written whole (sales/header_change.h). 0 saved; -1 saved with
// totals that differ from the lines' (told), or a link not kept up;
// MODIFY_KEPT_IN_FORM a write refused or a wait given up: nothing of it
// stays, the form holds what was typed (told).
int po_modyfikacji_dokumentu();
// After a save: the reminder of a posted document. 1: the save wrote the
// header already, the browse writes nothing more.
int po_modyfikacji_ksiegowanie();
// The questions of the header's deletion, asked before it is locked (what
// it is, its posting, its cash entries). 0 go on, 1 it stays.
int pytania_usuniecia_dokumentu();
// Under the header's lock: the header weighed again against what the
// questions asked about (changed: the deletion asks anew; deleted
// meanwhile: told), then its lines with their stock, its settlement and
// cash entries deleted whole or taken back (sales/document_deletion.h),
// what they tell kept until the lock is let go. 0 delete it, 1 it stays,
// -1 failed.
int przed_usunieciem_dokumentu();
// After the header was deleted: the deletion ends. 0.
int po_usunieciu_dokumentu();
// The header's deletion refused: what went before it is taken back; 0, or
// -1 when it could not be (told, left for the next opening).
int cofnij_usuniecie_dokumentu();
// At the register's opening: the current header, marked as being deleted
// by a workstation cut off, is deleted with what it still has (its cash
// entries kept with `keepCash`). 0 when it is gone.
int FinishDocumentDeletion(bool keepCash);

// " Usuń " of " Modyfikuj ": asked, then deleted, each box of the deletion
// shown once its locks are let go. 0.
int usun_dokument();
// F4 of the register: the document moves to the other register. 0.
int przenies_dokument();

// The exemption basis n (1 to 4) of the list, without its "n. ".
const char* podstawa_zwolnienia(int n);
// Stores the summed line totals into the header and runs the split-payment
// question, the exemption basis and the payment state.
void zapisz_sumy_naglowka(int kind);
// The header total among `sums` (document totals of a document of the kind)
// that its header field cannot hold, named for message 20160; nullptr when
// every one fits.
const char* za_duza_suma_naglowka(int kind, const double* sums);
// Copies the header's kind, number, dates, currency and delivery into its
// lines and sums them into the document totals; 0, or -1 on a table error.
int przepisz_naglowek_do_pozycji();
// The copy above, then the header totals against the lines'; 0,
// POSITIONS_DIFFER when they differ (told by TellPositionsDiffer once the
// caller's locks are let go), or -1 when a table failed.
constexpr int POSITIONS_DIFFER = 1;
int sprawdz_pozycje_dokumentu(int kind);
void TellPositionsDiffer();
// Whether deleted lines of a document of the register (its AKT `akt`) give
// back the stock they took.
bool LinesGiveStockBack(int rejestr, int akt);
// Gives back what the current line took of stock, when it took any (its STA
// 'T'), counted as a line of a document of the kind, its STA 'N' in the same
// step; aktualizuj_ilosc's result, -1 when the change was left to be settled.
int GiveLineStockBack(int kind);
// Deletes the lines of the current header, giving their stock back (the
// lines table locked whole, their flags settled first). 0 all
// deleted; 1 a give-back was refused: that line and the ones after it stay,
// and so must the header (the operator was told); -1 a table error.
int usun_pozycje_dokumentu(int rejestr);
