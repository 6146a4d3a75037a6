/*
 * Turns a TableSpec into an open table with bound handles. The field and tag definition is state
 * shared by the helper calls: it is allocated first, read by both open_dbf and BindHandles, and
 * released on every path after that. The current directory is process state as well, so each move
 * is paired with a return before binding starts. Carrying a table into a new year is a separate
 * step that has to run before the open, while the new file is still missing.
 */
#include "tables/opening.h"

#include <cstdio>
#include <string>

#include "db/db_engine.h"
#include "db/db_index.h"
#include "db/db_names.h"
#include "db/dbf_records.h"
#include "db/table_in_use.h"
#include "db/table_journal.h"
#include "env/error_log.h"
#include "env/messages.h"
#include "env/numbers.h"
#include "env/paths.h"
#include "env/session/environment.h"
#include "platform/files.h"
#include "ui/message_box.h"

char optionSharedContractors = 'N';
char optionContractorsDir[81];

int WorkingYear() {
  Environment* env = EnvCurrent();
  // Yields 0 when there is no environment, so YearOrWorking can return 0 too.
  return env != nullptr ? env->settlementYear : 0;
}

int YearOrWorking(int year) { return year == 0 ? WorkingYear() : year; }

// Each Activate call yields the next entry of the definition, so handles match by order, not by
// name. With 10 fields defined, -1 and 99 both bind 10, and 4 binds the first four; later slots
// keep their old content.
bool BindHandles(TableHandles* set, DbTable* table, DbIndex* index, int fields, int tags, const TableLayout& layout) {
  ResetDbfActivation(table, index);
  int fieldCount = CountFieldDefs(GetFieldsInfo());
  if (fields < 0 || fields > fieldCount) fields = fieldCount;
  for (int i = 0; i < fields; i++) set->field[i] = ActivateField();
  if (index != nullptr) {
    if (tags < 0 || tags > layout.tagCount) tags = layout.tagCount;
    for (int i = 0; i < tags; i++) set->tag[i] = ActivateTag();
  }
  // The loops do not test single handles; a miss shows up in the engine's error code.
  return table->engine->error_code == 0;
}

int OpenTable(const TableSpec& spec, int year, int flags) {
  if (AllocDbfDefinition() == nullptr) return -1;
  DefineLayout(*spec.layout, spec.defined, spec.omit, spec.withTags);
  Environment* env = EnvCurrent();
  bool moved = false;
  if (spec.place == PLACE_COMMON) {
    // Saved before the switch, so that a failed switch can be undone as well.
    SaveDir();
    if (SwitchDir(SWITCH_SHARED_CATALOGUE, spec.logCode) != 0) {
      RestoreDir();
      ReleaseDbfDefinition();
      return -1;
    }
    moved = true;
  } else if (spec.place == PLACE_GIVEN) {
    static PathRecord given;
    TransDir(spec.directory, &given);
    SaveDir();
    if (ChangeDir(&given, spec.logCode, 0) != 0) {
      RestoreDir();
      ReleaseDbfDefinition();
      return -1;
    }
    moved = true;
  } else if (spec.place == PLACE_PROGRAM) {
    SaveDir();
    ChangeDir(&env->programPath, spec.logCode, 0);   // on failure the current directory serves
    moved = true;
  }
  // Writes into the caller's buffer, which must therefore not be a constant.
  if (year != NO_YEAR) SetDbfYear(spec.name, year);
  bool indexed = spec.withTags && spec.layout->tagCount > 0;
  TableHandles* set = spec.set;
  int result = open_dbf(spec.name, &set->table, GetFieldsInfo(), indexed ? &set->index : nullptr,
                        indexed ? GetTagsInfo() : nullptr, flags);
  // Clears a pointer left from an earlier open, because BindHandles binds tags whenever the index
  // is not null.
  if (!indexed) set->index = nullptr;
  if (moved) RestoreDir();
  if (result == 0) {
    if (!BindHandles(set, set->table, set->index, spec.fields, spec.tags, *spec.layout)) {
      // Closed here, so a caller that gets -1 has no table to close.
      d4close(set->table);
      result = -1;
    } else if (spec.select > 0) {
      d4tag_select(set->table, set->tag[spec.select - 1]);
    }
  }
  ReleaseDbfDefinition();
  return result;
}

CarryOver CarryOverPreviousYear(char* pattern, TextRef message) {
  int year = WorkingYear();
  std::string previous = SetDbfYear(pattern, year - 1);
  // The order matters: the last call leaves the current year in the caller's pattern.
  std::string current = SetDbfYear(pattern, year);
  if (EnvFileExists(current.c_str()) || !EnvFileExists(previous.c_str())) return CARRY_NOT_NEEDED;
  char text[160];
  std::snprintf(text, sizeof text, EnvFindString(message), year);
  // 27 is the Esc key; any other answer goes on to the copy.
  if (MessageWindow(MB_QUESTION | MB_YES_ESC, text, 20056) == 27) return CARRY_DECLINED;
  if (EnvFileAccess(previous.c_str()) != 1) {
    Uwaga(20010);
    return CARRY_FAILED;
  }
  // Through a temporary file and a rename: an interrupted copy never leaves
  // half of last year's table under the new name, nor replaces one that
  // another workstation has made and opened meanwhile.
  DbTableHold hold;
  if (hold.Take(current.c_str()) != 0) {
    db_tell_no_access(current.c_str());
    return CARRY_FAILED;
  }
  // Last year's journal stays with last year's file; one left beside the
  // missing table names records of a file that is gone (db/table_journal.h).
  if (db_journal_remove(EnvToDiskPath(current.c_str())) != PLAT_OK ||
      PlatFileCopy(EnvToDiskPath(previous.c_str()).c_str(), EnvToDiskPath(current.c_str()).c_str()) != PLAT_OK) {
    // Reached when either step fails; the copy is not tried unless the journal is out of the way.
    Uwaga(20009);
    return CARRY_FAILED;
  }
  return CARRY_COPIED;
}

// The width has to fit the key's leading STR: for STR(REK,7,0) pass 7, and 42 becomes five blanks
// and 42. It may not exceed the 16 bytes of the buffer.
int SeekNumber(TableHandles& set, int tag, long number, int width) {
  char key[16];
  c4ltoa(number, key, width);
  d4tag_select(set.table, set.tag[tag - 1]);
  return d4seek_n(set.table, key, width);
}

bool KeepWrongCountAsBackup(const char* name, long count, int expected) {
  char backup[260];
  std::snprintf(backup, sizeof backup, "%s", name);
  u4name_ext(backup, sizeof backup, "BAK", 1);
  // The rename comes before the log entry, so the log names only moves that took place.
  if (db_table_file_rename(name, backup) != 0) return false;
  ErrLogMessage(EL_FORMAT | EL_BLANK_BEFORE | EL_FLUSH | EL_CWD, LOG_CONVERSION, "RECCNT(%ld -> %d), %s -> %s", count,
                expected, name, backup);
  return true;
}
