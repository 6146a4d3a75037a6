/*
 * Saves a form's edits by locking the record, comparing it with the image first shown, then
 * copying the typed buffer over it, stamping, writing and flushing. TypedOverShown leaves the lock
 * to its caller, also after FORM_CHANGED.
 */
#include "ui/record_form.h"

#include <cstring>

#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "ui/record_stamp.h"

int TypedOverShown(DbTable* table, long record, const std::string& shown, const std::string& typed) {
  // What was typed must not reach the record read again under the lock.
  d4changed(table, 0);
  int locked = go_and_lock(table, record);
  if (locked != 0) return locked;
  if (db_record_image(table) != shown) return FORM_CHANGED;
  std::memcpy(d4record(table), typed.data(), typed.size());
  return 0;
}

int WriteAsShown(DbTable* table, long record, const std::string& shown, const std::string& typed, DbField* stamp,
                 int stampKind) {
  int result = TypedOverShown(table, record, shown, typed);
  if (result == 0) {
    // Stamped after the copy, which would otherwise put the old stamp back.
    if (stamp) set_pass_inf(stampKind, stamp);
    result = d4write(table, record) == 0 && d4flush(table) == 0 ? FORM_WRITTEN : -1;
  } else if (result != FORM_CHANGED && result != r4locked) {
    result = -1;
  }
  // Cleared so that a failed write is not retried when the table later moves off this record.
  d4changed(table, 0);
  d4unlock(table);
  return result;
}
