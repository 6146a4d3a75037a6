#include "db/table_in_use.h"

#include <string>

#include "db/change_mark.h"
#include "db/db_names.h"
#include "env/paths.h"
#include "platform/files.h"

int db_table_open_elsewhere(const char* table_path) {
  // Every handle that opens the table with its index holds a slot of the
  // side file while it is open. Opened as it stands, never made: a table
  // without one has no such handle.
  std::string marks = EnvToDiskPath(u4name_with_ext(table_path, "MRK", 1).c_str());
  PlatFile file = PLAT_NO_FILE;
  PlatResult opened = PlatFileOpen(marks.c_str(), PLAT_READ, PLAT_OPEN_EXISTING, &file);
  if (opened == PLAT_NOT_FOUND) return 0;
  if (opened != PLAT_OK) return -1;
  int held = db_mark_slots_held(file);
  PlatFileClose(file);
  return held;
}
