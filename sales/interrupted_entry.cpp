// The sales register's documents as one register of marked work: how each
// work left on a header is ended there.
#include "sales/interrupted_entry.h"

#include <string>

#include "app/settlement.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "finance/payments.h"
#include "sales/document_header.h"
#include "sales/document_save.h"
#include "sales/document_totals.h"
#include "sales/header_change.h"
#include "sales/numbering.h"
#include "sales/payments.h"
#include "sales/sales_context.h"
#include "tables/catalogue.h"
#include "tables/sales_tables.h"

namespace {

int Register() { return salesContext ? salesContext->rejestr : 1; }
int SourceType() { return Register() == 2 ? SOURCE_AUXILIARY_SALES : SOURCE_SALES; }

int FinishPayment(bool* takenBack) { return FinishInterruptedPayment(SourceType(), WorkingYear(), takenBack); }

// The header's totals computed from its lines as stored (the lines table
// locked whole: an advance invoice's amount is spread over them first).
int TotalsOfLines() {
  DbTable* lines = Z5SPRE.table;
  if (set_lock(lines, -1) != 0) return -1;
  const int stored = StoreTotalsOfLines(f4int(d4field(Z5SPRZ.table, "TYV")), Register());
  d4unlock(lines);
  return stored == 0 ? 0 : -1;
}

// The settlement entry of the header in the buffer written; one left from
// before its lines came to nothing due removed, as a document with nothing
// due has none. The header read again.
int WriteSettlement(long record) {
  int settled = zapisz_rozliczenie_dokumentu(1);
  if (settled == 1 && KwotaDoRozliczenia(nullptr) == 0) settled = UsunRozliczenie(SourceType(), WorkingYear(), record);
  return (settled == 0 || settled == 1) && d4go(Z5SPRZ.table, record) == 0 ? 0 : -1;
}

}  // namespace

const DocumentRegister SALES_DOCUMENTS = {.headers = &Z5SPRZ,
                                          .lines = &Z5SPRE,
                                          .flag = "STA",
                                          .seekLines = SeekSalesLinesByRek,
                                          .number = NumerNaglowkaQStr,
                                          .errorFlag = nullptr,
                                          .windowSums = true,
                                          .removeNew = anuluj_nowy_dokument,
                                          .finishDeletion = FinishDocumentDeletion,
                                          .finishChange = FinishHeaderChange,
                                          .finishPayment = FinishPayment,
                                          .sumLines = TotalsOfLines,
                                          .settle = WriteSettlement};

void RemoveInterruptedEntries() { EndInterruptedWork(SALES_DOCUMENTS); }
