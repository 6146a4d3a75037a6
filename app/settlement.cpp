/*
 * Works out the amounts to settle from the current records of the open sales and purchase tables
 * and tells whether a payment covers them. Callers must have placed the header, or for KwotaVat
 * the purchase line, beforehand. Summing a purchase document moves the position in its line table.
 */
#include "app/settlement.h"

#include "app/document_seeks.h"
#include "app/vat_services.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/numbers.h"
#include "tables/sales_tables.h"
#include "tables/vat_tables.h"
#include "ui/message_box.h"

namespace {

constexpr int MSG_NO_PURCHASE_LINES = 20031;

double Number(TableHandles& set, const char* name) { return f4double(d4field(set.table, name)); }
int Kind(TableHandles& set, int* kind) {
  int k = f4int(d4field(set.table, "TYV"));
  if (kind) *kind = k;
  return k;
}
bool IsCorrection(int kind) { return kind == 3 || kind == 4; }
bool GrossAmounts(TableHandles& set) { return f4int(d4field(set.table, "STM")) == 1; }

}  // namespace

int KwotyRozliczone(double due, double paid) {
  // Rounding first lets the exact comparisons below ignore tiny binary remainders. A due of -100
  // is settled by -120 but not by -50.
  due = ROUND(due, 6);
  paid = ROUND(paid, 6);
  if (due == 0) return 1;
  if (due > 0) return paid >= due ? 1 : 0;
  return paid <= due ? 1 : 0;
}

// A change of 200 at 23 % gives 46.00.
double KwotaVat() { return ROUND(Number(Z5ZAKE, "KRN") * Number(Z5ZAKE, "VAS") * 0.01, 2); }

double KwotaDoRozliczenia(int* kind) {
  if (IsCorrection(Kind(Z5SPRZ, kind))) return Number(Z5SPRZ, "KRN") + Number(Z5SPRZ, "KRV");
  return Number(Z5SPRZ, "BRU");
}

double KwotaZakupuNaglowka(int* kind) {
  bool gross = GrossAmounts(Z5ZAKU);
  if (!IsCorrection(Kind(Z5ZAKU, kind))) return Number(Z5ZAKU, gross ? "BRU" : "NET");
  if (!gross) return Number(Z5ZAKU, "KRN");
  return Number(Z5ZAKU, "KRN") + Number(Z5ZAKU, "KRV") + Number(Z5ZAKU, "KVO");
}

void TellNoPurchaseLines() { Uwaga(MSG_NO_PURCHASE_LINES); }

double KwotaZakupuDoRozliczenia(int* kind, bool* noLines) {
  int k = Kind(Z5ZAKU, kind);
  long header = f4long(d4field(Z5ZAKU.table, "REC"));
  *noLines = SeekZakupLinesByRek(header) != 0;
  if (*noLines) return 0;
  bool grossDocument = GrossAmounts(Z5ZAKU);
  DbField* re3 = d4field(Z5ZAKE.table, "RE3");
  double sum = 0;
  // Relies on the lines of one header standing together from the place found by the seek; the
  // first foreign REK ends the sum.
  while (!d4eof(Z5ZAKE.table) && f4long(d4field(Z5ZAKE.table, "REK")) == header) {
    char mark = *f4ptr(re3);
    // Lines marked T, 8 or 5 count net even in a gross document.
    bool gross = grossDocument && mark != 'T' && mark != '8' && mark != '5';
    if (k == 1 || k == 2 || k == 5 || k == 6) {
      sum += Number(Z5ZAKE, gross ? "WAB" : "WAN");
    } else if (IsCorrection(k)) {
      sum += Number(Z5ZAKE, "KRN");
      if (gross) sum += czy_czynnosc_zakupu_4_8_9() ? KwotaVat() : Number(Z5ZAKE, "KRV");
    }
    if (d4skip(Z5ZAKE.table, 1) < 0) return -1;
  }
  return sum;
}
