#include "sales/cut_headers.h"

#include <string>
#include <vector>

#include "app/document_text.h"
#include "db/change_mark.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/temp_strings.h"
#include "masterdata/stock_update.h"
#include "sales/document_header.h"
#include "sales/sales_context.h"
#include "tables/sales_tables.h"
#include "ui/held_boxes.h"

namespace {

DbField* L(const char* name) { return d4field(Z5SPRE.table, name); }

// The number the current line carries of its document.
std::string LineDocumentNumber() {
  std::string number = NrDokumentuFldQStr(L("PRE"), L("NRV"), L("POS"));
  if (number.find_first_not_of(" /0") == std::string::npos) number = QuickStr(f4ptr(L("RE1")), f4len(L("RE1")), 1);
  return number;
}

// Deletes the live lines from the current one on, giving back the stock
// each took; the documents they named, one text each, in `named`, and their
// count; the documents whose stock could not be given back in `kept`. False
// when a write failed.
bool DeleteToTheEnd(std::string* named, int* documents, std::string* kept) {
  DbTable* lines = Z5SPRE.table;
  // A deleted line may leave the tag, so they are gathered before any goes.
  std::vector<long> records;
  long lastRek = -1;
  for (int rc = 0; rc == 0 && !d4eof(lines); rc = d4skip(lines, 1)) {
    if (d4deleted(lines)) continue;
    records.push_back(d4recno(lines));
    long rek = f4long(L("REK"));
    if (rek != lastRek) {
      *named += (named->empty() ? "" : ", ") + LineDocumentNumber();
      (*documents)++;
    }
    lastRek = rek;
  }
  const int rejestr = salesContext ? salesContext->rejestr : 1;
  // What the lines hold is read from their flags, settled first.
  bool written = SettleStockOf(lines) == 0;
  for (long record : records) {
    if (!written || d4go(lines, record) != 0) {
      written = false;
      break;
    }
    // The line goes even so: a new header would take it for its own.
    if (LinesGiveStockBack(rejestr, f4int(L("RFK"))) && GiveLineStockBack(f4int(L("TYV"))) != 0) {
      std::string number = LineDocumentNumber();
      if (kept->find(number) == std::string::npos) *kept += (kept->empty() ? "" : ", ") + number;
    }
    d4delete(lines);
    if (d4write(lines, record) != 0) {
      written = false;
      break;
    }
  }
  return written && d4flush(lines) == 0;
}

// Whether a line lies past the headers' count; the lines table then stands on the first.
bool LinePastTheCount(DbTable* headers) {
  long count = d4reccount(headers);
  return count >= 0 && SeekSalesLinesByRek(count + 1) >= 0 && !d4eof(Z5SPRE.table) && f4long(L("REK")) > count;
}

}  // namespace

void RemoveLinesOfCutHeaders() {
  DbTable* headers = Z5SPRZ.table;
  DbTable* lines = Z5SPRE.table;
  if (!headers || !lines) return;
  long current = d4recno(lines);
  DbTag* tag = d4tag_selected(lines);
  std::string named, kept;
  int documents = 0;
  // Looked at again under both tables' locks, where no header is appended
  // meanwhile, and so no line of a new one can carry a number past the count.
  if (LinePastTheCount(headers) && set_lock(headers, -1) == 0) {
    {
      // The stock's boxes wait for the tables to be let go.
      BoxesHeld boxes;
      // A refused write is told by the engine; the lines left stay for the next opening.
      if (set_lock(lines, -1) == 0 && LinePastTheCount(headers) && !DeleteToTheEnd(&named, &documents, &kept))
        named.clear();
      d4unlock(lines);
      d4unlock(headers);
    }
    // So does the stock's report.
    zamknij_okno_raportu(1);
  }
  d4tag_select(lines, tag);
  if (current > 0 && current <= d4reccount(lines)) d4go(lines, current);
  if (named.empty()) return;
  std::string text =
      documents == 1
          ? Utf8ToMazText("Pozycje dokumentu ") + named + Utf8ToMazText(", którego nagłówek\nzostał odcięty z bazy ") +
                headers->file.name + Utf8ToMazText(", zostały usunięte.")
          : Utf8ToMazText("Pozycje dokumentów ") + named + Utf8ToMazText(", których nagłówki\nzostały odcięte z bazy ") +
                headers->file.name + Utf8ToMazText(", zostały usunięte.");
  if (!kept.empty())
    text += Utf8ToMazText("\nIlość towaru z pozycji dokumentu ") + kept +
            Utf8ToMazText(" nie została oddana do magazynu.");
  db_report_mended(text.c_str());
}
