// A document's work whose lines move their stock one at a time as they are
// typed (LinesWork, masterdata/stock_update.h).
#include "masterdata/stock_update.h"

#include <string>

#include "app/stock_journal.h"
#include "db/change_mark.h"

namespace {

// The innermost document's work under way.
LinesWork* currentWork = nullptr;

}  // namespace

LinesWork::LinesWork(DbTable* lines) : lines(lines), outer(currentWork) { currentWork = this; }

LinesWork::~LinesWork() {
  currentWork = outer;
  // Before anything writes the work's lines again, which then prove nothing.
  if (!unsyncedOf.empty()) StockJournal(unsyncedOf.c_str()).Sync();
  if (entrySet) db_entry_end(lines);
}

LinesWork* LinesWork::Of(DbTable* lines) {
  LinesWork* work = currentWork;
  while (work && work->lines != lines) work = work->outer;
  return work;
}

bool LinesWork::EntrySet() {
  if (entrySet) return true;
  const int slot = db_entry_begin(lines);
  entrySet = slot >= 0;
  return slot != DB_ENTRY_REFUSED;
}
