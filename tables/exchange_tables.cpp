/*
 * Opens or creates the tables that carry data out of the live ones, and finds records in them.
 * OpenCopy makes or opens a table together with its index, if it has one, while CreateOrOpen
 * handles the table alone and leaves an index to its caller. Both fill a shared definition, hand
 * it to the engine and release it; the opener then binds the field handles into a process-wide
 * set, and a failed binding closes the table again. The seeks and matches read through those sets,
 * so the opener of the same table must have succeeded first.
 */
#include "tables/exchange_tables.h"

#include <cstdio>
#include <initializer_list>
#include <string>

#include "db/db_engine.h"
#include "db/db_index.h"
#include "db/db_names.h"
#include "db/dbf_records.h"
#include "db/table_in_use.h"
#include "env/numbers.h"
#include "env/paths.h"
#include "env/session/environment.h"
#include "tables/opening.h"

TableHandles SprzCopy, SpreCopy, SoexCopy, KasaCopy, RozlCopy, KontCopy, KhntCopy, OpisCopy, PawlCopy;
TableHandles Z5MAEX, Z5EMEX, Z5SPISEX;
TableHandles Z5ESPP, Z5ESZT, Z5ESMA, Z5KONTE, Z5KONTES, UeTmp, UeErr;

namespace {

using Names = std::initializer_list<const char*>;

// Indexes are made or opened explicitly here, so the engine must not look for one itself, and
// create_safety 0 lets a create replace an existing file. The error code starts at 0 because the
// binding helpers judge success by it. These settings are not put back afterwards.
DbEngine* ClearedEngine() {
  DbEngine* engine = &EnvCurrent()->engine;
  engine->auto_open_index = 0;
  engine->create_safety = 0;
  engine->error_code = 0;
  return engine;
}

std::string Joined(const char* directory, const char* name) {
  char path[260];
  return MergePath(path, sizeof path, MERGE_DIR | MERGE_NAME, directory, name);
}

// The order of the names is the order of the handles: the third name lands in field[2], where
// CopyMatches expects REK. The error code is tested once after the loop, so it must have been 0
// before it.
bool BindNamed(TableHandles& set, Names names) {
  int i = 0;
  for (const char* name : names) set.field[i++] = d4field(set.table, name);
  return set.table->engine->error_code == 0;
}

bool BindFirst(TableHandles& set, int count) {
  // The engine counts fields from 1, the handles count from 0.
  for (int i = 0; i < count; i++) set.field[i] = d4field_j(set.table, i + 1);
  return set.table->engine->error_code == 0;
}

// The table keeps the address of the set's member, so the set must outlive the open table, as the
// process-wide ones do. Clearing the index drops the pointer left by an earlier opening.
void Own(TableHandles& set, DbTable* table) {
  set.table = table;
  set.index = nullptr;
  if (table != nullptr) table->owner = &set.table;
}

// Closes what was opened so far, so that an opener can give up in one return without leaving the
// table open.
int Failed(TableHandles& set) {
  if (set.table != nullptr) d4close(set.table);
  return -1;
}

// A copy with an index: created anew with create 1 (or `missingCreates` and no
// file), else opened through the definition interface with the name's own
// extension. `index` NULL: no index at all. An `exclusive` copy is held by
// this workstation alone until it is closed.
int OpenCopy(const TableLayout& layout, const std::string& path, const char* index, bool create, TableHandles& set,
             bool exclusive = false) {
  if (AllocDbfDefinition() == nullptr) return -1;
  DefineLayout(layout, -1, nullptr, index != nullptr);
  DbEngine* engine = ClearedEngine();
  int result = 0;
  {
    // Exclusive use needs both arguments: an existing copy that is merely opened keeps the
    // engine's current mode. The block limits the switch to the create or open itself.
    DbEngineSwitch held(engine->exclusive, create && exclusive ? 1 : engine->exclusive);
    if (create) {
      Own(set, d4create(engine, path.c_str(), GetFieldsInfo(), nullptr));
      if (set.table == nullptr) result = -1;
      if (result == 0 && index != nullptr) {
        set.index = i4create(set.table, index, GetTagsInfo());
        // The table exists by now but is useless without its index, so it is closed; the code
        // still runs on to the release of the definition below.
        if (set.index == nullptr) result = Failed(set);
      }
    } else if (open_dbf(path.c_str(), &set.table, GetFieldsInfo(), index != nullptr ? &set.index : nullptr,
                        index != nullptr ? GetTagsInfo() : nullptr, OPEN_DBF_KEEP_EXT) != 0) {
      result = -1;
    }
  }
  // Opening through open_dbf does not pass through Own, so an index pointer from an earlier use of
  // the set is cleared here.
  if (result == 0 && index == nullptr) set.index = nullptr;
  if (result == 0 && set.index != nullptr) set.tag[0] = d4tag(set.table, "1");
  ReleaseDbfDefinition();
  return result;
}

// The copies and creators that go straight to d4create or d4open.
int CreateOrOpen(const TableLayout& layout, const std::string& path, bool create, TableHandles& set,
                 bool exclusive = false) {
  if (AllocDbfDefinition() == nullptr) return -1;
  DefineLayout(layout, -1, nullptr, false);
  DbEngine* engine = ClearedEngine();
  {
    // Unlike in OpenCopy, the exclusive argument would also apply to opening an existing table.
    DbEngineSwitch held(engine->exclusive, exclusive ? 1 : engine->exclusive);
    Own(set, create ? d4create(engine, path.c_str(), GetFieldsInfo(), nullptr) : d4open(engine, path.c_str()));
  }
  ReleaseDbfDefinition();
  // Success is told by the table pointer alone. Clearing the code keeps an error of this step out
  // of the test that the binding helpers make next.
  engine->error_code = 0;
  return set.table != nullptr ? 0 : -1;
}

int CopyYear(int create, int year) { return create == 1 ? WorkingYear() : year; }

// A per-run export: created anew in the current directory, with its index
// when the layout has tags; every handle bound.
int CreateExport(const TableLayout& layout, char* name, int year, TableHandles& set, int handles = -1,
                 bool exclusive = false) {
  // The digits are written into the caller's own buffer, so the name must be a writable array that
  // may be filled again on the next run.
  if (year != NO_YEAR) SetDbfYear(name, year);
  // A fixed name another workstation is using is refused, never emptied under it.
  if (CreateOrOpen(layout, name, true, set, exclusive) != 0) return -1;
  if (layout.tagCount > 0) {
    // CreateOrOpen has released its definition, which held no tags, so the layout is defined a
    // second time, now with them, for the index.
    if (AllocDbfDefinition() == nullptr) return Failed(set);
    DefineLayout(layout);
    DbEngine* engine = set.table->engine;
    {
      DbEngineSwitch held(engine->exclusive, exclusive ? 1 : engine->exclusive);
      set.index = i4create(set.table, u4name_with_ext(name, "MDX", 1).c_str(), GetTagsInfo());
    }
    ReleaseDbfDefinition();
    if (set.index == nullptr) return Failed(set);
    // Tags are named by their number from 1: with three tags, tag[0] to tag[2] are "1" to "3".
    for (int i = 0; i < layout.tagCount; i++) set.tag[i] = i4tag(set.index, std::to_string(i + 1).c_str());
  }
  // A negative count binds every field of the layout.
  if (!BindFirst(set, handles < 0 ? layout.fieldCount : handles)) return Failed(set);
  return 0;
}

// Compares the record the table stands on and does not move it. The set must have been bound with
// TYZ, ROK and REK as its first three names.
bool CopyMatches(TableHandles& set, int kind, int year, long number) {
  return f4int(set.field[0]) == kind && f4int(set.field[1]) == year && f4long(set.field[2]) == number;
}

}  // namespace

int OpenZ5SPRZCopy(char* pattern, int create, const char* directory, int year) {
  year = CopyYear(create, year);
  if (year == 0) return -1;
  std::string path = Joined(directory, SetDbfYear(pattern, year));
  // A missing file is created even when create is not 1. In that case the exclusive argument below
  // stays false, so the new table is opened in the engine's current mode.
  bool anew = create == 1 || !EnvFileExists(path.c_str());
  if (OpenCopy(LAYOUT_Z5SPRZ, path, nullptr, anew, SprzCopy, create == 1) != 0) return -1;
  return BindNamed(SprzCopy, Names{"REC", "DAW", "TYV", "NRV", "PRE", "POS", "OSM", "NIP", "RE4"}) ? 0
                                                                                                 : Failed(SprzCopy);
}

int OpenZ5SPRECopy(char* pattern, int create, const char* directory, int year) {
  year = CopyYear(create, year);
  if (year == 0) return -1;
  std::string path = Joined(directory, SetDbfYear(pattern, year));
  std::string index = u4name_with_ext(path.c_str(), "MDX", 1);
  // The fixed true takes effect only when create is 1. Unlike the headers' copy, a missing file is
  // not created here but makes the call fail.
  if (OpenCopy(LAYOUT_Z5ESEX, path, index.c_str(), create == 1, SpreCopy, true) != 0) return -1;
  return BindNamed(SpreCopy, Names{"REC", "REK"}) ? 0 : Failed(SpreCopy);
}

int OpenZ5SOEX(int create, const char* directory, int year) {
  static char name[] = "Z5SOEX  .DBF";
  year = CopyYear(create, year);
  if (year == 0) return -1;
  std::string path = Joined(directory, SetDbfYear(name, year));
  bool anew = create == 1 || !EnvFileExists(path.c_str());
  std::string index = u4name_with_ext(path.c_str(), "MDX", 1);
  if (OpenCopy(LAYOUT_Z5SOEX, path, index.c_str(), anew, SoexCopy, create == 1) != 0) return -1;
  if (!BindNamed(SoexCopy, Names{"REK"})) return Failed(SoexCopy);
  // Puts the table in the order of its tag at once, so a caller can step through it without a seek
  // first.
  d4tag_select(SoexCopy.table, SoexCopy.tag[0]);
  return 0;
}

int OpenZ5KASACopy(const char* fileName, int create, const char* directory) {
  std::string path = Joined(directory, fileName);
  if (OpenCopy(LAYOUT_Z5KASAEX, path, u4name_with_ext(path.c_str(), "MDX", 1).c_str(), create == 1, KasaCopy) != 0) return -1;
  return BindNamed(KasaCopy, Names{"TYZ", "ROK", "REK"}) ? 0 : Failed(KasaCopy);
}

int OpenZ5ROZLCopy(const char* fileName, int create, const char* directory) {
  // The settlements' own fields are paired with the first tag of the cash book's copy, so that
  // tag's expression must also hold for these fields.
  static const TableLayout layout = {LAYOUT_Z5ROZL.fields, LAYOUT_Z5ROZL.fieldCount, LAYOUT_Z5KASAEX.tags, 1};
  std::string path = Joined(directory, fileName);
  if (OpenCopy(layout, path, u4name_with_ext(path.c_str(), "MDX", 1).c_str(), create == 1, RozlCopy) != 0) return -1;
  return BindNamed(RozlCopy, Names{"TYZ", "ROK", "REK"}) ? 0 : Failed(RozlCopy);
}

int OpenZ5KONTCopy(const char* fileName, int create, const char* directory) {
  if (CreateOrOpen(LAYOUT_Z5KONT, Joined(directory, fileName), create == 1, KontCopy) != 0) return -1;
  return BindNamed(KontCopy, Names{"NAZ", "NUM"}) ? 0 : Failed(KontCopy);
}

int OpenZ5KHNTCopy(const char* fileName, int create, const char* directory) {
  if (CreateOrOpen(LAYOUT_Z5KHNT, Joined(directory, fileName), create == 1, KhntCopy) != 0) return -1;
  return BindNamed(KhntCopy, Names{"KOD", "NIP"}) ? 0 : Failed(KhntCopy);
}

int OpenZ5OPISCopy(const char* fileName, int create, const char* directory) {
  if (CreateOrOpen(LAYOUT_Z5OPIS, Joined(directory, fileName), create == 1, OpisCopy) != 0) return -1;
  return BindNamed(OpisCopy, Names{"KOD"}) ? 0 : Failed(OpisCopy);
}

int OpenZ5PAWLCopy(const char* fileName, int create, const char* directory) {
  if (CreateOrOpen(LAYOUT_Z5PAWL, Joined(directory, fileName), create == 1, PawlCopy) != 0) return -1;
  if (!BindNamed(PawlCopy, Names{"NA1", "SKN", "NIP"})) return Failed(PawlCopy);
  // Moves to the first record so its fields can be read directly. The result is not tested: a
  // table just created has no record, and the call still returns 0.
  d4go(PawlCopy.table, 1);
  return 0;
}

int OpenZ5MAEX(int create, const char* directory) {
  static char name[] = "Z5MAEX  .DBF";
  // The working year is used for opening as well as for creating; no other year can be asked for.
  std::string path = std::string(directory) + SetDbfYear(name, WorkingYear());
  if (CreateOrOpen(LAYOUT_Z5MAPR, path, create == 1, Z5MAEX) != 0) return -1;
  return BindFirst(Z5MAEX, 24) ? 0 : Failed(Z5MAEX);
}

int OpenZ5EMEX(int create, const char* directory) {
  static char name[] = "Z5EMEX  .DBF";
  std::string path = std::string(directory) + SetDbfYear(name, WorkingYear());
  if (CreateOrOpen(LAYOUT_Z5MAPE, path, create == 1, Z5EMEX) != 0) return -1;
  return BindFirst(Z5EMEX, 1) ? 0 : Failed(Z5EMEX);
}

int OpenZ5SPISEX(int create, const char* directory) {
  std::string path = std::string(directory) + "Z5SPISEX.DBF";
  std::string index = std::string(directory) + "Z5SPISEX.MDX";
  if (CreateOrOpen(LAYOUT_Z5SPISEX, path, create == 1, Z5SPISEX) != 0) return -1;
  if (AllocDbfDefinition() == nullptr) return Failed(Z5SPISEX);
  DefineLayout(LAYOUT_Z5SPISEX);
  // Only the create branch uses the tags defined above; opening passes none and takes the index as
  // it is.
  Z5SPISEX.index = create == 1 ? i4create(Z5SPISEX.table, index.c_str(), GetTagsInfo())
                               : i4open(Z5SPISEX.table, index.c_str(), nullptr);
  ReleaseDbfDefinition();
  if (Z5SPISEX.index == nullptr || Z5SPISEX.index == I4OPEN_DIFFERS) {
    // I4OPEN_DIFFERS is a marker and not an index, so it must not stay in the set.
    Z5SPISEX.index = nullptr;
    return Failed(Z5SPISEX);
  }
  Z5SPISEX.tag[0] = i4tag(Z5SPISEX.index, "1");
  return BindFirst(Z5SPISEX, 19) && Z5SPISEX.tag[0] != nullptr ? 0 : Failed(Z5SPISEX);
}

namespace {
// Kept outside the function because the removal needs the name with the digits of the last
// creation, even if the working year has changed since.
char esppName[] = "Z5ESPP  .DBF";
}

int CreateZ5ESPP() { return CreateExport(LAYOUT_Z5ESPP, esppName, WorkingYear(), Z5ESPP, -1, true); }

int RemoveZ5ESPP() { return db_table_file_delete(esppName) == 0 ? 0 : -1; }

int CreateZ5ESZT() {
  static char name[] = "Z5ESZT  .DBF";
  return CreateExport(LAYOUT_Z5ESZT, name, WorkingYear(), Z5ESZT, -1, true);
}

namespace {
char esmaName[] = "Z5ESMA  .DBF";
}

int CreateZ5ESMA() { return CreateExport(LAYOUT_Z5ESMA, esmaName, WorkingYear(), Z5ESMA); }

int RemoveZ5ESMA() { return db_table_file_delete(esmaName) == 0 ? 0 : -1; }

int CreateZ5KONTE() {
  static char name[] = "Z5KONTE.DBF";
  return CreateExport(LAYOUT_Z5KONTE, name, NO_YEAR, Z5KONTE, -1, true);
}

int CreateZ5KONTES() {
  static char name[] = "Z5KONTES.DBF";
  // Without tags CreateExport skips the index. The 6 below binds only field[0] to field[5]; the
  // other handles of the set must not be used.
  static const TableLayout noIndex = {LAYOUT_Z5KONTE.fields, LAYOUT_Z5KONTE.fieldCount, nullptr, 0};
  return CreateExport(noIndex, name, NO_YEAR, Z5KONTES, 6, true);
}

int CreateUeTmp() {
  static char name[] = "UE_TMP.DBF";
  return CreateExport(LAYOUT_UE_TMP, name, NO_YEAR, UeTmp);
}

int CreateUeErr() {
  static char name[] = "UE_ERR.DBF";
  return CreateExport(LAYOUT_UE_ERR, name, NO_YEAR, UeErr);
}

int SeekEsexByRek(long rek) { return SeekNumber(SpreCopy, 1, rek, 7); }

int SeekKontoExportByRec(long ident) { return SeekNumber(Z5KONTE, 2, ident, 5); }

int SeekSoexByRek(int registerNumber, long rek) {
  char key[8];
  // Only the last digit of the register number enters the key: register 12 with number 345 gives
  // '2' followed by 345 set in seven characters. The eight bytes leave no room for a terminator,
  // so the length is passed to the seek.
  key[0] = (char)('0' + registerNumber % 10);
  c4ltoa(rek, key + 1, 7);
  d4tag_select(SoexCopy.table, SoexCopy.tag[0]);
  return d4seek_n(SoexCopy.table, key, 8);
}

int KasaCopyMatches(int kind, int year, long number) { return CopyMatches(KasaCopy, kind, year, number) ? 1 : 0; }
int RozlCopyMatches(int kind, int year, long number) { return CopyMatches(RozlCopy, kind, year, number) ? 1 : 0; }
