// The totals of a receipt: the positions summed and stamped with the
// header's number, checked against the header, the summary correction per
// VAT rate, and the deletion of all positions with their stock given back.
#include <cstring>
#include <string>

#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/numbers.h"
#include "env/session/field_text.h"
#include "masterdata/stock_update.h"
#include "retail/receipt_positions.h"
#include "tables/receipt_tables.h"
#include "ui/held_boxes.h"
#include "ui/message_box.h"

namespace retail {

// Walks the positions of the current receipt to sum, stamp, correct or delete them.
// ForEachPosition is the common loop for all of these except the deletion, which seeks afresh
// after each removal. Results pass through two shared arrays: sumy_pozycji must be filled by
// sumuj_pozycje_paragonu or przepisz_naglowek_do_pozycji before porownaj_sumy_paragonu reads it,
// and tablica_korekty, indexed by row and VAT code, by korekta_podsumowania before a correction is
// written.
double tablica_korekty[KOREKTA_WIERSZE][KOREKTA_KODY];
double sumy_pozycji[3];
const char* const NAZWA_KOREKTY = "KOREKTA PODSUMOWANIA";

namespace {

constexpr int MSG_TOTALS_DIFFER = 20131, MSG_CHECK_POSITIONS = 20165;

DbField* H(const char* name) { return d4field(Z5PARA.table, name); }
DbField* P(const char* name) { return d4field(Z5PARE.table, name); }

// The codes whose VAT a correction position may even out.
bool Corrected(int code) { return code == 1 || code == 2 || code == 8 || code == 9 || code == 12; }

// Calls `each` on every position of the current receipt in entry order
// while it gives 0; 0 after the last, -1 when a seek or skip failed, else
// what `each` gave.
template <typename F>
int ForEachPosition(F each) {
  // The loop ends at the first position with another REK, so it counts on an order that keeps a
  // receipt's positions together. The callback must leave the table on its position, because the
  // skip goes on from there. A receipt without positions gives 0.
  long rec = f4long(H("REC"));
  DbTable* positions = Z5PARE.table;
  int rc = SeekParagonLinesByRek(rec);
  for (; rc == 0 && !d4eof(positions) && f4long(P("REK")) == rec; rc = d4skip(positions, 1)) {
    int result = each();
    if (result != 0) return result;
  }
  return rc < 0 ? -1 : 0;
}

// Copies the header's number and date and links the position through REK, by which ForEachPosition
// and the deletion find it.
void StampHeader() {
  ToFieldCopyField(P("PRE"), H("PRE"));
  ToFieldCopyField(P("NRV"), H("NRV"));
  ToFieldCopyField(P("POS"), H("POS"));
  ToFieldCopyField(P("DAV"), H("DSP"));
  f4assign_long(P("REK"), f4long(H("REC")));
}

void AddToSums() {
  sumy_pozycji[SUMA_NETTO] += f4double(P("WNE"));
  sumy_pozycji[SUMA_VAT] += f4double(P("WAV"));
  sumy_pozycji[SUMA_BRUTTO] += f4double(P("WAB"));
}

// ODC of T marks a correction position; there is meant to be one for a VAT code, so the code
// identifies it.
bool Correction(int code) { return f4char(P("ODC")) == 'T' && f4int(P("VAT")) == code; }

// The amounts and name of a correction position of `code`.
void FillCorrection(int code) {
  // Only one of these two can differ from 0: reckoning from net leaves the net difference at the 0
  // it was cleared to, and reckoning from gross does the same to the gross one. With a quantity of
  // 1 the prices equal the values.
  double net = tablica_korekty[KOREKTA_ROZNICA_NETTO][code];
  double gross = tablica_korekty[KOREKTA_ROZNICA_BRUTTO][code];
  f4assign_double(P("ILO"), 1);
  FldCopyString(P("NA1"), NAZWA_KOREKTY);
  for (const char* name : {"CNB", "CNR", "WNE"}) ToFieldCopyDouble(P(name), net);
  ToFieldCopyDouble(P("WAV"), tablica_korekty[KOREKTA_ROZNICA_VAT][code]);
  for (const char* name : {"CBB", "CBR", "WAB"}) ToFieldCopyDouble(P(name), gross);
}

// The current position written; a refused write is not tried again, past
// the lock held now, by a later move.
int Flushed(DbTable* table) {
  if (d4write(table, d4recno(table)) == 0 && d4flush(table) == 0) return 0;
  d4changed(table, 0);
  return -1;
}

}  // namespace

int usun_korekty_stawki(int code) {
  DbTable* positions = Z5PARE.table;
  return ForEachPosition([&] {
    if (!Correction(code)) return 0;
    d4delete(positions);
    return Flushed(positions);
  });
}

int ustaw_korekte_stawki(int code) {
  DbTable* positions = Z5PARE.table;
  const int REWRITTEN = 1;
  // The first correction found is rewritten, and the nonzero REWRITTEN ends the walk there. A
  // result of 0 means that there was none, so a new position is appended below.
  int rc = ForEachPosition([&] {
    if (!Correction(code)) return 0;
    FillCorrection(code);
    return Flushed(positions) == 0 ? REWRITTEN : -1;
  });
  if (rc == REWRITTEN) return 0;
  if (rc != 0) return -1;
  if (d4append_start(positions, 0) != 0) return -1;
  d4blank(positions);
  f4assign_char(P("ODC"), 'T');
  f4assign_int(P("VAT"), code);
  ToFieldCopyDouble(P("VAS"), tablica_korekty[KOREKTA_STAWKA][code]);
  FillCorrection(code);
  // Without the stamp the new position would have no REK and would not belong to the receipt.
  StampHeader();
  if (d4append(positions) != 0) return -1;
  return d4flush(positions) == 0 ? 0 : -1;
}

int korekta_podsumowania() {
  DbTable* positions = Z5PARE.table;
  int lock = set_lock(positions, -1);
  if (lock != 0) return lock;
  std::memset(tablica_korekty, 0, sizeof tablica_korekty);
  int rc = ForEachPosition([] {
    int code = f4int(P("VAT"));
    // Earlier corrections are left out, otherwise they would hide the very difference being
    // measured. The test of the code also keeps the array index within known values.
    if (f4char(P("ODC")) == 'T' || !Corrected(code)) return 0;
    tablica_korekty[KOREKTA_NETTO][code] += f4double(P("WNE"));
    tablica_korekty[KOREKTA_VAT][code] += f4double(P("WAV"));
    tablica_korekty[KOREKTA_BRUTTO][code] += f4double(P("WAB"));
    // Assigned, not added: the rate of the last position with this code is the one used.
    tablica_korekty[KOREKTA_STAWKA][code] = f4double(P("VAS"));
    return 0;
  });
  bool net = f4int(H("TRY")) == 1;
  for (int code = 1; rc == 0 && code < KOREKTA_KODY; code++) {
    auto row = [code](int r) -> double& { return tablica_korekty[r][code]; };
    double rate = row(KOREKTA_STAWKA);
    if (net) {
      row(KOREKTA_NETTO) = ROUND(row(KOREKTA_NETTO), 2);
      // Three positions of net 0.10, VAT 0.02 and gross 0.12 at 23% give 0.30, 0.06 and 0.36. VAT
      // reckoned from the sum is 0.069, rounded to 0.07, and gross 0.37, so VAT and gross are each
      // corrected by 0.01.
      row(KOREKTA_VAT_Z_SUMY) = ROUND(row(KOREKTA_NETTO) * rate * 0.01, 2);
      row(KOREKTA_BRUTTO_Z_SUMY) = ROUND(row(KOREKTA_NETTO) + row(KOREKTA_VAT_Z_SUMY), 2);
      row(KOREKTA_ROZNICA_VAT) = ROUND(row(KOREKTA_VAT_Z_SUMY) - row(KOREKTA_VAT), 2);
      row(KOREKTA_ROZNICA_BRUTTO) = ROUND(row(KOREKTA_BRUTTO_Z_SUMY) - row(KOREKTA_BRUTTO), 2);
    } else {
      row(KOREKTA_BRUTTO) = ROUND(row(KOREKTA_BRUTTO), 2);
      // Three positions of gross 1.00, VAT 0.19 and net 0.81 at 23% give 3.00, 0.57 and 2.43. VAT
      // taken out of the sum is 0.56 and net 2.44, so the correction is -0.01 of VAT and 0.01 of
      // net.
      row(KOREKTA_VAT_Z_SUMY) = ROUND(row(KOREKTA_BRUTTO) * rate / (rate + 100), 2);
      row(KOREKTA_NETTO_Z_SUMY) = ROUND(row(KOREKTA_BRUTTO) - row(KOREKTA_VAT_Z_SUMY), 2);
      row(KOREKTA_ROZNICA_VAT) = ROUND(row(KOREKTA_VAT_Z_SUMY) - row(KOREKTA_VAT), 2);
      row(KOREKTA_ROZNICA_NETTO) = ROUND(row(KOREKTA_NETTO_Z_SUMY) - row(KOREKTA_NETTO), 2);
    }
    if (!Corrected(code)) continue;
    double other = net ? row(KOREKTA_ROZNICA_BRUTTO) : row(KOREKTA_ROZNICA_NETTO);
    // The differences are already rounded to two places, which is why a plain comparison with 0
    // will do. When nothing is left to even out, a correction from an earlier run is removed.
    bool even = row(KOREKTA_ROZNICA_VAT) == 0 && other == 0;
    rc = even ? usun_korekty_stawki(code) : ustaw_korekte_stawki(code);
  }
  d4unlock(positions);
  return rc == 0 ? 0 : -1;
}

int sumuj_pozycje_paragonu() {
  std::memset(sumy_pozycji, 0, sizeof sumy_pozycji);
  return ForEachPosition([] {
    AddToSums();
    return 0;
  });
}

// The order of the names must match SUMA_NETTO, SUMA_VAT and SUMA_BRUTTO. Both sides are rounded
// to two places, so the tiny remainders of adding doubles do not count as a difference.
int porownaj_sumy_paragonu() {
  const char* fields[] = {"NET", "VAT", "BRU"};
  for (int i = 0; i < 3; i++)
    if (ROUND(f4double(H(fields[i])), 2) != ROUND(sumy_pozycji[i], 2)) return -1;
  return 0;
}

// Sums and stamps in one pass; a failed write stops it, leaving the sums incomplete.
int przepisz_naglowek_do_pozycji() {
  std::memset(sumy_pozycji, 0, sizeof sumy_pozycji);
  DbTable* positions = Z5PARE.table;
  return ForEachPosition([&] {
    AddToSums();
    StampHeader();
    return Flushed(positions);
  });
}

void TellTotalsDiffer() {
  // The lambda captures nothing, so it can run after this call has ended.
  ShowAfterLocks([] { MessageWindow(MB_WARNING, MSG_TOTALS_DIFFER, MSG_CHECK_POSITIONS); });
}

int zgodnosc_paragonu() {
  // The comparison runs only if the pass succeeded, since the sums would be partial otherwise. A
  // failed pass and a real difference bring the same warning.
  if (przepisz_naglowek_do_pozycji() == 0 && porownaj_sumy_paragonu() == 0) return 0;
  TellTotalsDiffer();
  return -1;
}

// Gives 0 when done, 1 when stock could not be given back and -1 on an error. It takes no lock
// itself; DeleteReceiptContents holds the positions' lock around it.
int usun_pozycje_paragonu() {
  DbTable* positions = Z5PARE.table;
  long rec = f4long(H("REC"));
  // What the positions hold is read from their flags, settled first.
  if (SettleStockOf(positions) != 0) return -1;
  int result = 0;
  for (bool first = true;; first = false) {
    // Sought again each time round, because the position just handled has been deleted.
    int rc = SeekParagonLinesByRek(rec);
    if (rc < 0) {
      result = first ? -1 : 0;
      break;
    }
    if (rc != 0 || d4eof(positions) || f4long(P("REK")) != rec) break;
    // A position left marked as in a change is proved first.
    const char flag = LineFlagToMoveBy(positions, "STA");
    // Stock is given back for a position flagged T with ZRP of 1; others are deleted without
    // touching it. A flag of 0 also comes in here, but no stock is moved and -1 goes to GaveBack.
    if (flag == 0 || (flag == 'T' && f4int(P("ZRP")) == 1)) {
      std::string code = FldQStr(P("KOT"), 1);
      std::string name = FldQStr(P("NA1"), 1);
      int written = 0;
      const StockHolder holder{positions, "STA", 'N'};
      int updated =
          flag == 0 ? -1 : aktualizuj_ilosc(code.c_str(), name.c_str(), -f4double(P("ILO")), 1, &written, &holder);
      if (!GaveBack(code.c_str(), updated, written)) {
        ShowAfterLocks([] {
          MessageWindow(MB_WARNING, Utf8ToMazText("Nie oddano ilości towaru do magazynu.").c_str(),
                        Utf8ToMazText("Paragon pozostaje z pozycjami, których nie usunięto.").c_str());
        });
        result = 1;
        break;
      }
    }
    // Reached after the stock has been dealt with, so a refusal above leaves this position and
    // those after it in place, while the earlier ones are already gone.
    d4delete(positions);
    if (Flushed(positions) != 0) {
      result = -1;
      break;
    }
  }
  ShowAfterLocks([] { zamknij_okno_raportu(1); });
  return result;
}

}  // namespace retail
