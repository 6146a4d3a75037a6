#include "db/record_image.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "db/db_engine.h"
#include "db/db_errors.h"
#include "db/db_lock.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "platform/fault_report.h"

namespace {

#ifdef ZELSAL_TEST_FAULTS
// Built with the test hooks, every write of a buffer not read under its
// lock is a fault of the road that makes it, whether or not another
// workstation changed the record: the program stops, naming the table and
// the calls that led there. $ZELSAL_UNLOCKED_WRITES names a file where
// they are listed instead, the program going on (to find every road in
// one run of the suite).
void report_unlocked_write(DbTable* table, long n) {
  if (!table->engine->report_unread_writes) return;
  PlatReportFault("write of a buffer not read under its lock: " + std::string(table->file.name) + ", record " +
                      std::to_string(n),
                  "ZELSAL_UNLOCKED_WRITES", static_cast<const PlatCalls*>(table->changed_at),
                  "the buffer first changed since its read");
}
#endif

}  // namespace

#ifdef ZELSAL_TEST_FAULTS
void db_image_changing(DbTable* table) {
  if (table->record_changed || !table->engine->report_unread_writes) return;
  if (table->changed_at == nullptr) table->changed_at = new PlatCalls;
  PlatTakeCalls(static_cast<PlatCalls*>(table->changed_at));
}
#endif

namespace {

// The record as read: in record_read, or still in the scan's buffer.
const char* image_of(const DbTable* table) {
  if (!table->read_in_scan) return table->record_read;
  return table->scan_buffer + (table->read_record - table->scan_first) * table->record_width;
}

}  // namespace

std::string db_record_as_read(DbTable* table) {
  if (table->rec_num <= 0 || table->read_record != table->rec_num) return "";
  return std::string(image_of(table), table->record_width);
}

bool db_read_under_lock(DbTable* table, long n) { return table->old_valid && table->rec_num == n; }

void db_image_read(DbTable* table) {
  std::memcpy(table->record_read, table->record, table->record_width);
  table->read_record = table->rec_num;
  table->read_in_scan = 0;
}

void db_image_keep(DbTable* table) {
  if (!table->read_in_scan) return;
  const long at = table->read_record - table->scan_first;
  if (at >= 0 && at < table->scan_count)
    std::memcpy(table->record_read, image_of(table), table->record_width);
  else
    table->read_record = 0;
  table->read_in_scan = 0;
}

void db_image_stored(DbTable* table) {
  table->old_valid = d4lock_test(table, table->rec_num) ? 1 : 0;
  db_image_read(table);
}

int db_image_weigh(DbTable* table, long n) {
  if (db_read_under_lock(table, n)) return 0;
#ifdef ZELSAL_TEST_FAULTS
  report_unlocked_write(table, n);
#endif
  // A buffer never read from the record (made blank, or another record's)
  // has nothing to be weighed against.
  if (table->read_record != n || table->rec_num != n) return 0;
  const bool held = d4lock_test(table, n) != 0;
  int result = d4lock(table, n);
  if (result != 0) return result;
  if (d4read_old(table, n) < 0) return -1;
  if (std::memcmp(table->record_old, image_of(table), table->record_width) == 0) return 0;
  // Nothing of the buffer is written, now or by a later move: it holds the
  // record as stored.
  std::memcpy(table->record, table->record_old, table->record_width);
  table->record_changed = 0;
  // A lock taken for the weighing alone goes before the box: no other
  // workstation waits for the record while this operator reads it.
  if (!held && d4unlock_records(table) < 0) return -1;
  db_image_stored(table);
  char where[64];
  std::snprintf(where, sizeof where, ", rekord %ld", n);
  static const std::string changed = Utf8ToMazText("Rekord zmieniony na innym stanowisku od odczytu:");
  static const std::string nothing = Utf8ToMazText("Nic nie zapisano. Odczytaj go ponownie.");
  const std::string named = std::string(table->file.name) + where;
  return e4show_error(table->engine, e4changed, changed.c_str(), named.c_str(), nothing.c_str());
}
