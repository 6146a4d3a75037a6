/*
 * Rewrites the records of the current browse's list through change_locked, walking the browse's
 * own scan or taking its current record, then has browse_call show the list again.
 */
#include "masterdata/listed_records.h"

#include "db/db_lock.h"
#include "db/db_scan.h"
#include "db/dbf_table.h"
#include "ui/browse.h"

int ChangeEveryListed(const std::function<void()>& change) {
  BrowseContext* browse = CurrentBrowse;
  if (!browse) return -1;
  if (InitDbScan(&browse->scan, nullptr, nullptr, 0, 0) != 0) return -1;
  bool failed = false;
  int moved = x4top(&browse->scan);
  // The scan moves on only after a successful change, so a failure leaves `moved` at 0 and
  // `failed` alone carries it to the result.
  while (moved == 0 && !failed) {
    failed = change_locked(browse->table, d4recno(browse->table), change) != 0;
    if (!failed) moved = x4skip(&browse->scan, 1);
  }
  // A run cut short shows the list as the records now stand.
  DbScan(&browse->scan, DBSCAN_SAVED_TAG | DBSCAN_SAVED_RECORD);
  int shown = browse_call(0, 0);
  return failed || moved < 0 || shown < 0 ? -1 : 0;
}

int ChangeCurrentListed(const std::function<void()>& change) {
  BrowseContext* browse = CurrentBrowse;
  if (!browse) return -1;
  long record = d4recno(browse->table);
  if (change_locked(browse->table, record, change) != 0) return -1;
  return browse_call(0, record) < 0 ? -1 : 0;
}
