/*
 * Opens sales headers, lines and contractor data, choosing by mode the register's file and one of
 * two handle sets, so that two registers can be open together. The other job is copying a document
 * between registers: CopyDocumentToExchange locks the current headers, CopyOut writes the document
 * to two exchange tables with its numbers reset to 1, and CopyIn appends it to the second handle
 * set under new numbers. CopyIn depends on the numbering that CopyOut leaves behind.
 */
#include "tables/sales_tables.h"

#include <cstring>
#include <string>

#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "env/session/environment.h"
#include "tables/exchange_tables.h"
#include "tables/opening.h"
#include "ui/browse.h"
#include "ui/record_stamp.h"

TableHandles Z5SPRZ, Z5SPRZ_2;
TableHandles Z5SPRE, Z5SPRE_2;
TableHandles Z5SPRO, Z5SPRO_2;

namespace {

// The second handle sets are opened with fewer tags. The line set still needs 4, because
// SeekSalesLinesByRek2 uses tag 4.
constexpr int SECOND_SET_HEADER_TAGS = 7;
constexpr int SECOND_SET_LINE_TAGS = 4;
constexpr int CONTRACTOR_DATA_HANDLES = 12;
constexpr int LINES_BY_DOCUMENT_TAG = 4;

// Mode 5 is the one where year 0 does not stand for the working year: such
// a name would carry no year at all, so the opener refuses it.
int SalesYear(int year, int mode) {
  if (mode == SALES_MAIN_SECOND) return year == 0 ? -1 : year;
  return YearOrWorking(year);
}

}  // namespace

int OpenZ5SPRZ(int year, int flags, int mode) {
  static char main[] = "Z5SPRZ  .DBF";
  static char aux[] = "Z5SPOM  .DBF";
  year = SalesYear(year, mode);
  // Catches the -1 that SalesYear gives for mode 5 with year 0, before any file is touched.
  if (year < 0) return -1;
  // File and handle set are chosen separately: mode 4 gives the auxiliary file in the second set,
  // mode 5 the main file there. An unlisted mode such as 3 falls to the auxiliary file in the
  // current set.
  bool second = mode == SALES_AUX_SECOND || mode == SALES_MAIN_SECOND;
  bool mainRegister = mode == SALES_MAIN || mode == SALES_MAIN_SECOND;
  TableSpec spec{&LAYOUT_Z5SPRZ, mainRegister ? main : aux, second ? &Z5SPRZ_2 : &Z5SPRZ, PLACE_FIRM, 0};
  if (second) spec.tags = SECOND_SET_HEADER_TAGS;
  return OpenTable(spec, year, flags);
}

int OpenZ5SPRE(int year, int flags, int mode) {
  static char main[] = "Z5SPRE  .DBF";
  static char aux[] = "Z5SPOE  .DBF";
  year = SalesYear(year, mode);
  if (year < 0) return -1;
  bool second = mode == SALES_AUX_SECOND || mode == SALES_MAIN_SECOND;
  bool mainRegister = mode == SALES_MAIN || mode == SALES_MAIN_SECOND;
  TableSpec spec{&LAYOUT_Z5SPRE, mainRegister ? main : aux, second ? &Z5SPRE_2 : &Z5SPRE, PLACE_FIRM, 0};
  if (second) spec.tags = SECOND_SET_LINE_TAGS;
  return OpenTable(spec, year, flags);
}

int OpenZ5SPRO(int year, int flags, int mode) {
  static char name[] = "Z5SPRO  .DBF";
  // Mode 4 lands in the current set here, unlike in the header and line openers.
  TableSpec spec{&LAYOUT_Z5SPRO, name, mode == SALES_MAIN_SECOND ? &Z5SPRO_2 : &Z5SPRO, PLACE_FIRM, 0};
  spec.fields = CONTRACTOR_DATA_HANDLES;
  spec.select = 1;
  return OpenTable(spec, YearOrWorking(year), flags);
}

int SeekSalesLinesByRek(long rek) { return SeekNumber(Z5SPRE, LINES_BY_DOCUMENT_TAG, rek, 7); }
int SeekSalesLinesByRek2(long rek) { return SeekNumber(Z5SPRE_2, LINES_BY_DOCUMENT_TAG, rek, 7); }

namespace {

// Header fields by position (from 0).
constexpr int SPRZ_SDR = 3, SPRZ_TYV = 8, SPRZ_LPO = 43, SPRZ_DZA = 44, SPRZ_REK = 47, SPRZ_REC = 48, SPRZ_TYM = 56,
              SPRZ_INF = 74;
// Line fields.
constexpr int SPRE_TYV = 3, SPRE_REK = 33, SPRE_REC = 34, SPRE_INF = 58;
// The TYV value of a correction, which keeps its own type when copied.
constexpr int CORRECTION = 3;
constexpr int REC_WIDTH = 7;

// Starts an append and fills the buffer with the source's raw record, deletion mark included. The
// target record must be at least as wide and laid out alike. Nothing is stored until the caller
// has changed its fields and called d4append.
bool AppendByteCopy(DbTable* target, DbTable* source) {
  if (d4append_start(target, 0) != 0) return false;
  std::memcpy(d4record(target), d4record(source), d4record_width(source));
  return true;
}

// The current document's header and lines into the copies SprzCopy/SpreCopy.
int CopyOut() {
  // The line table's selected tag is remembered and put back on every way out, since the caller's
  // view may depend on it.
  DbTag* remembered = d4tag_selected(Z5SPRE.table);
  // Tags are numbered from 1 but the handle array starts at 0.
  d4tag_select(Z5SPRE.table, Z5SPRE.tag[LINES_BY_DOCUMENT_TAG - 1]);
  DbField* headerRec = Z5SPRZ.field[SPRZ_REC];
  long rec = f4long(headerRec);
  int result = 0;
  if (!AppendByteCopy(SprzCopy.table, Z5SPRZ.table)) {
    result = -1;
  } else {
    f4assign_long(SprzCopy.field[0], 1);      // REC
    if (d4append(SprzCopy.table) != 0) result = -1;
  }
  // The key is the header's REC field as it stands in the record, seven characters wide. A
  // document without lines fails here.
  if (result == 0 && d4seek_n(Z5SPRE.table, f4ptr(headerRec), REC_WIDTH) != 0) result = -1;
  // Lines of one document lie together in tag order, so the loop ends at the first other REK.
  for (int rc = 0; result == 0 && rc == 0 && f4long(Z5SPRE.field[SPRE_REK]) == rec; rc = d4skip(Z5SPRE.table, 1)) {
    long count = d4reccount(SpreCopy.table);
    if (!AppendByteCopy(SpreCopy.table, Z5SPRE.table)) {
      result = -1;
      break;
    }
    // Lines are renumbered from the copy's own count: three lines of document 57 in an empty copy
    // become REC 1, 2 and 3, all with REK 1.
    f4assign_long(SpreCopy.field[0], count + 1);   // REC
    f4assign_long(SpreCopy.field[1], 1);           // REK
    if (d4append(SpreCopy.table) != 0) result = -1;
  }
  d4tag_select(Z5SPRE.table, remembered);
  return result;
}

// Marks deleted what a failed copy-in appended, so no register holds half a
// document; each record under its lock.
void Withdraw(DbTable* table, long from) {
  for (long n = from; n <= d4reccount(table); n++) change_locked(table, n, [table] { d4delete(table); });
}

// The copies into the other register's tables in the second handle set.
int CopyIn(int registerNumber) {
  // With no tag selected the copies are read in record order, which keeps the order CopyOut wrote.
  d4tag_select(SprzCopy.table, nullptr);
  d4tag_select(SpreCopy.table, nullptr);
  if (d4reccount(SpreCopy.table) == 0 || d4top(SprzCopy.table) != 0) return -1;
  // The argument names the register copied from, so 2 means the target is the main register and
  // gives kind 1; otherwise the kind is 9.
  int kind = registerNumber == 2 ? 1 : 9;
  DbTable* headers = Z5SPRZ_2.table;
  DbTable* lines = Z5SPRE_2.table;
  long headerCount = d4reccount(headers);
  long firstLine = d4reccount(lines) + 1;
  if (!AppendByteCopy(headers, SprzCopy.table)) return -1;
  DbField** h = Z5SPRZ_2.field;
  // Read from the new record's buffer, so the byte copy must come first and TYV must not be
  // changed before this.
  bool correction = f4int(h[SPRZ_TYV]) == CORRECTION;
  if (correction) {
    // A correction keeps TYV 3 in header and lines and records the target's kind in TYM instead.
    f4assign_int(h[SPRZ_TYM], kind);
  } else {
    f4assign_int(h[SPRZ_TYV], kind);
    f4assign_int(h[SPRZ_SDR], registerNumber == 2 ? 1 : 3);
  }
  // The number comes from the count taken before the append: 120 headers give REC 121, and the
  // lines are tied to it by REK 121.
  long newRec = headerCount + 1;
  f4assign_long(h[SPRZ_REC], newRec);
  f4blank(h[SPRZ_REK]);
  f4blank(h[SPRZ_LPO]);
  f4blank(h[SPRZ_DZA]);
  set_pass_inf(0, h[SPRZ_INF]);
  if (d4append(headers) != 0) return -1;
  int result = 0;
  int rc = d4top(SpreCopy.table);
  // Field 1 is the REK that CopyOut set to 1.
  for (; rc == 0 && f4long(SpreCopy.field[1]) == 1; rc = d4skip(SpreCopy.table, 1)) {
    long count = d4reccount(lines);
    if (!AppendByteCopy(lines, SpreCopy.table)) {
      result = -1;
      break;
    }
    DbField** l = Z5SPRE_2.field;
    if (!correction) f4assign_int(l[SPRE_TYV], kind);
    f4assign_long(l[SPRE_REK], newRec);
    f4assign_long(l[SPRE_REC], count + 1);
    set_pass_inf(0, l[SPRE_INF]);
    if (d4append(lines) != 0) {
      result = -1;
      break;
    }
  }
  // A positive rc is the normal end of the table; a negative one is a read error and makes the
  // whole copy fail.
  if (rc < 0) result = -1;
  if (result != 0) {
    Withdraw(lines, firstLine);
    Withdraw(headers, headerCount + 1);
  }
  return result;
}

}  // namespace

int CopyDocumentToExchange(int registerNumber) {
  if (EmptyBrowseWarning(CurrentBrowse) != 0) return 0;
  DbTable* current = Z5SPRZ.table;
  // Without a record under the cursor there is nothing to copy.
  if (current == nullptr || d4reccount(current) == 0 || d4eof(current) || d4bof(current)) return 0;
  // For 2 the main register is opened here into the second set and closed again at the end. For
  // any other number the caller must have both second-set tables open and keeps them.
  if (registerNumber == 2) {
    if (OpenZ5SPRE(WorkingYear(), 0, SALES_MAIN_SECOND) != 0) return -1;
    if (OpenZ5SPRZ(WorkingYear(), 0, SALES_MAIN_SECOND) != 0) {
      d4close(Z5SPRE_2.table);
      return -2;
    }
  }
  Environment* env = EnvCurrent();
  std::string directory = std::string(env->dataPath.drive) + env->dataPath.dir + env->dataPath.name + env->dataPath.ext;
  int result = 0;
  if (Z5SPRZ_2.table == nullptr || Z5SPRE_2.table == nullptr) return -1;    // the caller opens them for register 1
  // The header table stays locked from reading the document until the exchange copies are closed.
  if (set_lock(current, -1) == 0) {
    static char lines[] = "Z5ESEX  .DBF";
    static char headers[] = "Z5SPEX  .DBF";
    if (OpenZ5SPRECopy(lines, 1, directory.c_str(), 0) == 0) {
      if (OpenZ5SPRZCopy(headers, 1, directory.c_str(), 0) == 0) {
        result = CopyOut();
        if (result == 0) result = CopyIn(registerNumber);
        d4close(SprzCopy.table);
      }
      d4close(SpreCopy.table);
    }
    d4unlock(current);
  }
  if (registerNumber == 2) {
    d4close(Z5SPRE_2.table);
    d4close(Z5SPRZ_2.table);
  }
  return result;
}
