// The save of a new sales document, whole or taken back, and the take-back
// of a new document (Esc in its form, a failed save, an entry cut off).
#pragma once

struct DbTable;

// Browse callbacks of the register.
int anuluj_nowy_dokument();                    // Esc in the form of a new header; 0
// Takes back the new document at `record` after its save failed or was
// given up; what a refused write left in the buffers is not written.
void TakeBackNewDocument(long record);
// The whole save of a new document: header, lines, cash entry and settlement,
// then its stamp; any failure takes it all back. 0 saved, -1.
int zapisz_dokument(DbTable* table, int (*before)(int), int (*after)(int));
int po_zapisaniu_dokumentu();                  // the printout offered; 0
