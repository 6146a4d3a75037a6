#include "db/record_watch.h"

#ifdef ZELSAL_TEST_FAULTS
#include <cstring>
#include <string>

#include "db/db_engine.h"
#include "db/db_lock.h"
#include "db/dbf_table.h"

namespace {
DbRecordWatch watch = nullptr;
}  // namespace

DbRecordWatch db_watch_records(DbRecordWatch next) {
  DbRecordWatch was = watch;
  watch = next;
  return was;
}

int db_watch_write(DbTable* table, long n) {
  if (watch == nullptr) return 0;
  // Read aside, as d4read_old reads it (record_old may still hold what an
  // earlier write of the record went over), and left as the index write
  // expects to find it.
  std::string stored(table->record_width, ' ');
  {
    unsigned char& through = table->engine->cache.read_through;
    DbEngineSwitch from_disk(through, d4lock_test_file(table) ? through : 1);
    if (d4read(table, n, stored.data()) < 0) return -1;
  }
  watch({table, n, stored.data(), table->record});
  return 0;
}

void db_watch_append(DbTable* table, long n) {
  if (watch != nullptr) watch({table, n, nullptr, table->record});
}
#endif
