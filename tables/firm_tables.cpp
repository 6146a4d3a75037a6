/*
 * Opens the tables of the installation and the firm and hands out values from the own firm's
 * record. Four of the openers only fill a TableSpec and leave the work to OpenTable; OpenZ5PAWL
 * builds, opens and binds its table itself. It leaves the shared Z5PAWL handles on record 1, and
 * the two readers at the end take their values from there, so it has to succeed before they are
 * called.
 */
#include "tables/firm_tables.h"

#include <string>

#include "db/db_engine.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/table_create.h"
#include "env/paths.h"
#include "env/session/environment.h"
#include "env/text_buffers.h"
#include "tables/opening.h"

TableHandles Z5KATA, Z5KAPA, Z5PAWL;

namespace {

// The layout lists 117 fields. A count of 114 ends with RE1, so RE2, RE3 and RE4 lie beyond the
// handles.
constexpr int PAWL_HANDLES = 114;
// Positions from 0 in the order of the Z5PAWL layout, so a field inserted ahead of CNS there
// shifts these numbers.
constexpr int PAWL_NA1 = 0, PAWL_NA2 = 1, PAWL_NIP = 3, PAWL_CNS = 100;

std::string Trimmed(DbField* field) {
  // Field data has no terminating zero, so the length has to come from f4len.
  std::string text(f4ptr(field), f4len(field));
  // For an all-blank field the search gives npos, npos + 1 wraps to 0, and the erase leaves an
  // empty string.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

int OpenZ5KATA(int flags) {
  static char name[] = "Z5KATA.DBF";
  // OpenTable's own result goes back to the caller unchanged, while the Z5PASS and Z5PAOS openers
  // fold every failure into -1.
  return OpenTable(TableSpec{&LAYOUT_Z5KATA, name, &Z5KATA, PLACE_PROGRAM, 318}, NO_YEAR, flags);
}

int OpenZ5KAPA(int flags) {
  static char name[] = "Z5KAPA.DBF";
  return OpenTable(TableSpec{&LAYOUT_Z5KAPA, name, &Z5KAPA, PLACE_PROGRAM, 317, -1, -1, 1}, NO_YEAR, flags);
}

int OpenZ5PASS(TableHandles* handles, int flags) {
  static char name[] = "Z5PASS.DBF";
  return OpenTable(TableSpec{&LAYOUT_Z5PASS, name, handles, PLACE_PROGRAM, 321}, NO_YEAR, flags) == 0 ? 0 : -1;
}

int OpenZ5PAOS(TableHandles* handles) {
  static char name[] = "Z5PAOS.DBF";
  return OpenTable(TableSpec{&LAYOUT_Z5PAOS, name, handles, PLACE_PROGRAM, 319}, NO_YEAR, 0) == 0 ? 0 : -1;
}

int OpenZ5PAWL() {
  // The only exit without a release, since no definition was started here.
  if (AllocDbfDefinition() == nullptr) return -1;
  DefineLayout(LAYOUT_Z5PAWL);
  DbEngine* engine = &EnvCurrent()->engine;
  engine->auto_open_index = 0;
  // The engine is shared, and an error left from earlier work would make its calls fail at once.
  engine->error_code = 0;
  const char* name = "Z5PAWL.DBF";
  // Made whole before it gets its name, or opened as another workstation made it.
  int made =
      EnvFileExists(name) ? DB_ALREADY_MADE : d4create_whole(engine, name, GetFieldsInfo(), nullptr, nullptr, false);
  // Another workstation may create the file between the existence test and the create call; that
  // outcome is opened like a file made here. Any other code leaves the table null and the result
  // -1.
  DbTable* table = made == DB_CREATED || made == DB_ALREADY_MADE ? d4open(engine, name) : nullptr;
  int result = -1;
  if (table != nullptr) {
    Z5PAWL.table = table;
    Z5PAWL.index = nullptr;
    table->owner = &Z5PAWL.table;
    // The lock is taken before the records are counted and held through the append, so two
    // workstations cannot both find the table empty and each add a record.
    if (!BindHandles(&Z5PAWL, table, nullptr, PAWL_HANDLES, 0, LAYOUT_Z5PAWL) || set_lock(table, -1) != 0) {
      d4close(table);
    } else {
      // A table with records skips the append. An empty one gets a single blank record, and the
      // comma expression blanks the buffer before d4append writes it.
      bool ok = d4reccount(table) > 0 || (d4append_start(table, 0) == 0 && (d4blank(table), d4append(table) == 0));
      d4unlock(table);
      if (ok && d4go(table, 1) == 0)
        result = 0;
      else
        d4close(table);
    }
  }
  // Reached by success and failure alike once the definition has been started.
  ReleaseDbfDefinition();
  return result;
}

char FirmaFlagCNS() {
  // Only a blank is replaced; any other character comes back as stored.
  char c = (char)f4char(Z5PAWL.field[PAWL_CNS]);
  return c == ' ' ? 'N' : c;
}

void CopyFirmHeaderToEnvironment() {
  Environment* env = EnvCurrent();
  // sizeof gives StrCopy the full size of the target, which works only while the owner fields are
  // arrays and not pointers.
  StrCopy(env->ownerName, sizeof env->ownerName, Trimmed(Z5PAWL.field[PAWL_NA1]).c_str());
  StrCopy(env->ownerName2, sizeof env->ownerName2, Trimmed(Z5PAWL.field[PAWL_NA2]).c_str());
  StrCopy(env->ownerNip, sizeof env->ownerNip, Trimmed(Z5PAWL.field[PAWL_NIP]).c_str());
}
