#include "ui/record_form.h"

#include <cstring>

#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "ui/record_stamp.h"

int WriteAsShown(DbTable* table, long record, const std::string& shown, const std::string& typed, DbField* stamp,
                 int stampKind) {
  // What was typed must not reach the record read again under the lock.
  d4changed(table, 0);
  if (go_and_lock(table, record) != 0) return -1;
  int result = FORM_CHANGED;
  if (db_record_image(table) == shown) {
    std::memcpy(d4record(table), typed.data(), typed.size());
    if (stamp) set_pass_inf(stampKind, stamp);
    result = d4write(table, record) == 0 && d4flush(table) == 0 ? FORM_WRITTEN : -1;
  }
  d4changed(table, 0);
  d4unlock(table);
  return result;
}
