#include "ui/record_form.h"

#include <cstring>

#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "ui/record_stamp.h"

namespace {

// The buffer, read under the lock, takes what was typed when it is still
// the record shown.
int TakeOver(DbTable* table, const std::string& shown, const std::string& typed) {
  if (db_record_image(table) != shown) return FORM_CHANGED;
  std::memcpy(d4record(table), typed.data(), typed.size());
  d4changed(table, 1);
  return FORM_WRITTEN;
}

}  // namespace

int TakeTypedOver(DbTable* table, long record, const std::string& shown, const std::string& typed) {
  // What was typed must not reach the record read again.
  d4changed(table, 0);
  if (d4go(table, record) != 0) return -1;
  return TakeOver(table, shown, typed);
}

int WriteAsShown(DbTable* table, long record, const std::string& shown, const std::string& typed, DbField* stamp,
                 int stampKind) {
  // What was typed must not reach the record read again under the lock.
  d4changed(table, 0);
  int locked = go_and_lock(table, record);
  if (locked != 0) {
    d4unlock(table);
    return locked == r4locked ? r4locked : -1;
  }
  int result = TakeOver(table, shown, typed);
  if (result == FORM_WRITTEN) {
    if (stamp) set_pass_inf(stampKind, stamp);
    result = d4write(table, record) == 0 && d4flush(table) == 0 ? FORM_WRITTEN : -1;
  }
  d4changed(table, 0);
  d4unlock(table);
  return result;
}
