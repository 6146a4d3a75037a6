/*
 * Opens the shared catalogues by describing each one in a TableSpec and leaving the work to
 * OpenTable or OpenSeeded. The goods table may first be carried over from the previous year, and
 * goods and services then get missing rate columns filled in. The handles are global, so a tag
 * selection or record position set by one caller is seen by the next, and the seek functions need
 * their table open. For the temporary tables the names must be made first, then the table created
 * under them and later removed.
 */
#include "tables/masterdata_tables.h"

#include <cstring>
#include <string>

#include "db/db_engine.h"
#include "db/db_file.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/table_in_use.h"
#include "env/paths.h"
#include "env/session/environment.h"
#include "env/session/temp_files.h"
#include "env/temp_strings.h"
#include "env/text_buffers.h"
#include "tables/catalogue_seeds.h"
#include "tables/opening.h"

TableHandles Z5TOWA, Z5USLU, Z5KHNT, Z5KONT, Z5OPIS, Z5KRAJ, Z5USKA, Z5KURS;
TableHandles TowaTmp, UslugaTmp;

namespace {

constexpr int KHNT_HANDLES = 42;
// These counts bind field[0] to TOWA_AKK (54) and to USLU_CVA (35). The INF, RE1 and RE2 handles
// of the temporary tables are not set.
constexpr int TOWA_TMP_HANDLES = 55, USLUGA_TMP_HANDLES = 36;
constexpr int LOG_SHARED_KHNT = 361, LOG_OPTION_KHNT = 323;

// The new code alone does not tell the rate: old codes 7 and 8 both become 4, with 12.5 and 8.5.
struct RateChange {
  int ryt, rty;
  double rys;
};
// The old lump-sum rate code gives the new code and its rate; others give 1 and 3.0.
constexpr RateChange RATE_CHANGES[] = {{1, 3, 8.5}, {2, 2, 5.5}, {4, 8, 15.0}, {5, 9, 17.0},
                                       {6, 5, 10.0}, {7, 4, 12.5}, {8, 4, 8.5}};

// Fills the newer rate columns once: only when the first record has none.
void RecomputeLumpSumRates(TableHandles& set, int ryt, int rty, int rys) {
  DbTable* table = set.table;
  // A non-zero d4top means an empty or unreadable table. RTY serves as the mark of a finished run,
  // since every new code is at least 1.
  if (d4top(table) != 0 || f4int(set.field[rty]) != 0) return;
  // Without the lock nothing is written, so the mark stays unset and a later open tries again.
  if (set_lock(table, -1) != 0) return;
  for (int rc = d4top(table); rc == 0; rc = d4skip(table, 1)) {
    int code = f4int(set.field[ryt]);
    // Starts from the fallback and is replaced on a match: code 6 ends as 5 and 10.0, code 3 keeps
    // 1 and 3.0.
    RateChange change{code, 1, 3.0};
    for (const RateChange& c : RATE_CHANGES)
      if (c.ryt == code) change = c;
    f4assign_int(set.field[rty], change.rty);
    f4assign_double(set.field[rys], change.rys);
    if (d4write(table, d4recno(table)) != 0) break;
  }
  d4unlock(table);
}

// Room for eight characters, a dot, three more and the terminator. Static storage starts zeroed,
// so an unmade name is empty.
struct TempNames {
  char table[13];
  char index[13];
};
TempNames towaNames, uslugaNames;

int MakeTempNames(TempNames& names) {
  for (char* name : {names.table, names.index}) {
    DbFile file{};
    if (open_tmp(&file, name) != 0) return -1;
    // Only the name is wanted; the file is closed so that CreateTemp can create its own under it.
    if (file.is_open) file4close(&file);
  }
  return 0;
}

int CreateTemp(TempNames& names, const TableLayout& layout, TableHandles& set, int fields, int tags) {
  if (AllocDbfDefinition() == nullptr) return -1;
  DefineLayout(layout);
  DbEngine* engine = &EnvCurrent()->engine;
  engine->auto_open_index = 0;
  // A file may already stand under the name, and creation must replace it instead of failing.
  engine->create_safety = 0;
  // BindHandles judges by this code, so an old error would make a good table look unbound.
  engine->error_code = 0;
  int result = -1;
  set.table = d4create(engine, names.table, GetFieldsInfo(), nullptr);
  if (set.table != nullptr) {
    set.table->owner = &set.table;
    set.index = i4create(set.table, names.index, GetTagsInfo());
    if (set.index != nullptr && BindHandles(&set, set.table, set.index, fields, tags, layout))
      result = 0;
    else
      d4close(set.table);
  }
  ReleaseDbfDefinition();
  return result;
}

// The names stay set, so the tables can be created again under them.
int RemoveTemp(TempNames& names) {
  for (const char* name : {names.table, names.index})
    if (name[0] != 0) db_table_file_delete(name);
  return 0;
}

}  // namespace

namespace {
constexpr char Z5TOWA_PATTERN[] = "Z5TOWA  .DBF";
}  // namespace

std::string Z5TOWAName() {
  char name[sizeof Z5TOWA_PATTERN];
  std::memcpy(name, Z5TOWA_PATTERN, sizeof name);
  return SetDbfYear(name, WorkingYear());
}

int OpenZ5TOWA(int flags) {
  static char name[sizeof Z5TOWA_PATTERN];
  // The pattern is copied afresh because the year is written into the buffer.
  std::memcpy(name, Z5TOWA_PATTERN, sizeof name);
  // Only the table file is copied, not its index, so the index has to be rebuilt. After a refusal
  // or failure the open still goes ahead.
  if (!(flags & OPEN_DBF_MUST_EXIST) && CarryOverPreviousYear(name, 20029) == CARRY_COPIED)
    flags |= OPEN_DBF_REINDEX;
  // The -1 binds all fields, the 3 only the first three tags.
  int result = OpenTable(TableSpec{&LAYOUT_Z5TOWA, name, &Z5TOWA, PLACE_FIRM, 0, -1, 3}, WorkingYear(), flags);
  if (result == 0) RecomputeLumpSumRates(Z5TOWA, TOWA_RYT, TOWA_RTY, TOWA_RYS);
  return result;
}

int OpenZ5USLU(int flags) {
  static char name[] = "Z5USLU.DBF";
  int result = OpenTable(TableSpec{&LAYOUT_Z5USLU, name, &Z5USLU, PLACE_FIRM, 0}, NO_YEAR, flags);
  if (result == 0) RecomputeLumpSumRates(Z5USLU, USLU_RYT, USLU_RTY, USLU_RYS);
  return result;
}

int OpenZ5KHNT(int flags) {
  static char name[] = "Z5KHNT.DBF";
  TableSpec spec{&LAYOUT_Z5KHNT, name, &Z5KHNT, PLACE_FIRM, 0, KHNT_HANDLES};
  char directory[260];
  if (optionSharedContractors == 'T') {
    // The option array may be full to its last byte with no terminator, so the length is bounded.
    std::string option(optionContractorsDir, strnlen(optionContractorsDir, sizeof optionContractorsDir));
    if (option.find_first_not_of(' ') == std::string::npos) {
      spec.place = PLACE_COMMON;
      spec.logCode = LOG_SHARED_KHNT;
    } else {
      MergePath(directory, sizeof directory, MERGE_DIR, option.c_str());
      spec.place = PLACE_GIVEN;
      // The local buffer is enough, as OpenTable is done with it before this function returns.
      spec.directory = directory;
      spec.logCode = LOG_OPTION_KHNT;
    }
  }
  return OpenTable(spec, NO_YEAR, flags);
}

int OpenZ5KONT(int flags) {
  static char name[] = "Z5KONT.DBF";
  return OpenTable(TableSpec{&LAYOUT_Z5KONT, name, &Z5KONT, PLACE_FIRM, 0}, NO_YEAR, flags);
}

int OpenZ5OPIS(int flags) {
  static char name[] = "Z5OPIS.DBF";
  return OpenTable(TableSpec{&LAYOUT_Z5OPIS, name, &Z5OPIS, PLACE_FIRM, 0}, NO_YEAR, flags);
}

int OpenZ5KRAJ(int flags) {
  static char name[] = "Z5KRAJ.DBF";
  return OpenSeeded(TableSpec{&LAYOUT_Z5KRAJ, name, &Z5KRAJ, PLACE_COMMON, 362, 10}, flags, SeedCountries);
}

int OpenZ5USKA(int flags) {
  static char name[] = "Z5USKA.DBF";
  return OpenSeeded(TableSpec{&LAYOUT_Z5USKA, name, &Z5USKA, PLACE_COMMON, 371, 13}, flags, SeedTaxOffices);
}

int OpenZ5KURS(int flags) {
  static char name[] = "Z5KURS.DBF";
  return OpenTable(TableSpec{&LAYOUT_Z5KURS, name, &Z5KURS, PLACE_COMMON, 363, 7}, NO_YEAR, flags);
}

int NameTowaTmp() { return MakeTempNames(towaNames); }
int NameUslugaTmp() { return MakeTempNames(uslugaNames); }
int CreateTowaTmp() { return CreateTemp(towaNames, LAYOUT_Z5TOWA, TowaTmp, TOWA_TMP_HANDLES, 1); }
int CreateUslugaTmp() { return CreateTemp(uslugaNames, LAYOUT_Z5USLU, UslugaTmp, USLUGA_TMP_HANDLES, -1); }
int RemoveTowaTmp() { return RemoveTemp(towaNames); }
int RemoveUslugaTmp() { return RemoveTemp(uslugaNames); }

int SeekKontoByNum(const char* number) {
  d4tag_select(Z5KONT.table, Z5KONT.tag[0]);
  // Passing the text's own length makes this a prefix search: 201 can match a longer number that
  // begins with 201.
  return d4seek_n(Z5KONT.table, number, (int)std::strlen(number));
}

// Tag 2 counts from 1, so this is tag[1]; ident 42 is sought as three blanks and 42.
int SeekKontoByRec(long ident) { return SeekNumber(Z5KONT, 2, ident, 5); }

int SeekOpisByKod(const char* code) {
  char key[5];
  BufCopy(key, sizeof key, QuickStr(code, -1, QS_UPPER));
  d4tag_select(Z5OPIS.table, Z5OPIS.tag[1]);
  return d4seek_n(Z5OPIS.table, key, sizeof key);
}
