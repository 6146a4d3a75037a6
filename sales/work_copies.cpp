/*
 * Carries a sales document through three tables on disk and back into the register as a new one. A
 * run opens the copies under a lock file, fills them from the current register records, appends
 * from them and closes them. Whole records are moved as bytes, after which the fields that tie a
 * record to its document are rewritten: REC numbers a record, and REK in lines and recipients
 * holds the REC of their header. The static lock handle spans the calls from opening to closing,
 * and salesContext supplies the register, number, kind and date.
 */
#include "sales/work_copies.h"

#include <cstring>
#include <string>

#include "db/db_engine.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/dbf_definition.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/file_cause.h"
#include "env/paths.h"
#include "env/session/environment.h"
#include "env/session/field_text.h"
#include "platform/files.h"
#include "sales/document_header.h"
#include "sales/interrupted_entry.h"
#include "sales/numbering.h"
#include "sales/register_actions.h"
#include "sales/sales_context.h"
#include "tables/catalogue.h"
#include "tables/exchange_tables.h"
#include "tables/sales_tables.h"
#include "ui/message_box.h"
#include "ui/record_stamp.h"

namespace {

DbField* F(DbTable* t, const char* name) { return d4field(t, name); }
int Register() { return salesContext ? salesContext->rejestr : 1; }

std::string DataDirectory() {
  Environment* env = EnvCurrent();
  return std::string(env->dataPath.drive) + env->dataPath.dir + env->dataPath.name + env->dataPath.ext;
}

// Both tables need the same field layout, as the record is copied raw over the source's width.
// Nothing is stored until the caller's d4append, which leaves room to change fields in between.
bool AppendByteCopy(DbTable* target, DbTable* source) {
  if (d4append_start(target, 0) != 0) return false;
  std::memcpy(d4record(target), d4record(source), d4record_width(source));
  return true;
}

// The record count + 1 the new record's REC takes.
long NextRec(DbTable* t) { return d4reccount(t) + 1; }

// RE4 comes along with the byte copy, so the new document keeps the source's way of numbering:
// free text in OSM, or the three parts PRE, NRV and POS.
bool FreeNumber(DbTable* header) { return f4char(F(header, "RE4")) == 'N'; }

// The common changes of a new header: own number, kind, document number and
// the new date in every date of the document.
void NewHeader(DbTable* h) {
  const kontekst_sprzedazy& c = *salesContext;
  f4assign_long(F(h, "REC"), NextRec(h));
  f4assign_int(F(h, "TYV"), c.kind);
  if (FreeNumber(h)) {
    FldCopyString(F(h, "OSM"), c.freeNumber);
  } else {
    wpisz_numer_do_naglowka(F(h, "PRE"), F(h, "NRV"), F(h, "POS"), &c.next);
    // Blanked because the byte copy brought the source's OSM along.
    f4blank(F(h, "OSM"));
  }
  for (const char* date : {"DAW", "DAS", "DAV", "DPL"}) f4assign_n(F(h, date), c.newIssueDate, 8);
  set_pass_inf(0, F(h, "INF"));
}

// Reads the header's current record, so the header has to be filled, changed by its rule and
// appended before the first line is made.
void NewLine(DbTable* l, DbTable* h) {
  f4assign_long(F(l, "REK"), f4long(F(h, "REC")));
  f4assign_long(F(l, "REC"), NextRec(l));
  f4assign_int(F(l, "TYV"), f4int(F(h, "TYV")));
  for (const char* part : {"PRE", "NRV", "POS", "DAW", "DAV"})
    f4assign_n(F(l, part), f4ptr(F(h, part)), f4len(F(h, part)));
  // The length is that of RE1, the shorter target, so OSM is cut to what fits.
  if (FreeNumber(h))
    f4assign_n(F(l, "RE1"), f4ptr(F(h, "OSM")), f4len(F(l, "RE1")));
  f4assign_char(F(l, "STA"), 'N');
  set_pass_inf(0, F(l, "INF"));
}

// A document without a recipient counts as success. The search uses the source's REC, which the
// copy still bears; the new record gets the new header's.
int CopyRecipient(long sourceRec, long newRec) {
  if (!SoexCopy.table || SeekSoexByRek(Register(), sourceRec) != 0) return 0;
  DbTable* recipients = Z5SPRO.table;
  if (!recipients || !AppendByteCopy(recipients, SoexCopy.table)) return -1;
  f4assign_long(F(recipients, "REK"), newRec);
  f4assign_long(F(recipients, "REC"), NextRec(recipients));
  return d4append(recipients) == 0 ? 0 : -1;
}

// A run's turn at the copies: the first byte of a lock file beside them,
// held from before they are made until they are closed, so that two
// workstations never make or fill them at once. Another run's turn is
// waited for as every lock of another workstation is.
PlatFile turn = PLAT_NO_FILE;
RefusalWords turnRefused;

// 0 with the turn held; else the refusal kept for TellWorkCopiesRefused.
int TakeTurn() {
  char name[] = "Z5SPEX  .LCK";
  SetDbfYear(name, WorkingYear());
  char path[260];
  MergePath(path, sizeof path, MERGE_DIR | MERGE_NAME, DataDirectory().c_str(), name);
  // The lock on the byte marks the turn, not the file's existence, so a lock file left on disk
  // holds nobody up.
  PlatResult locked = PlatFileOpen(EnvToDiskPath(path).c_str(), PLAT_READ_WRITE, PLAT_OPEN_ALWAYS, &turn);
  if (locked == PLAT_OK) locked = db_wait_for_file_lock(turn, 0, 1);
  // PLAT_NO_LOCKS counts as having the turn too, with the handle kept open for CloseWorkCopies.
  if (locked == PLAT_OK || locked == PLAT_NO_LOCKS) return 0;
  // The cause is read before the file is closed, since closing may replace the last error.
  turnRefused = FileRefusal(name, locked == PLAT_LOCKED ? PLAT_CAUSE_HELD : PlatLastCause());
  if (turn != PLAT_NO_FILE) PlatFileClose(turn);
  turn = PLAT_NO_FILE;
  return WORK_COPIES_REFUSED;
}

// The turn taken, then `open` (the copies made; a refusal shown by the
// engine, naming its file and cause). 0, -1 (the turn let go) or
// WORK_COPIES_REFUSED.
template <class Open>
int InTurn(Open open) {
  if (TakeTurn() != 0) return WORK_COPIES_REFUSED;
  if (open() == 0) return 0;
  // Also closes a partial set, for instance the lines' copy when the headers' could not be made.
  CloseWorkCopies();
  return -1;
}

}  // namespace

int OpenWorkCopies() {
  return InTurn([] {
    static char lines[] = "Z5ESEX  .DBF";
    static char headers[] = "Z5SPEX  .DBF";
    std::string directory = DataDirectory();
    if (OpenZ5SPRECopy(lines, 1, directory.c_str(), 0) != 0) return -1;
    if (OpenZ5SPRZCopy(headers, 1, directory.c_str(), 0) != 0) return -1;
    return OpenZ5SOEX(1, directory.c_str(), 0);
  });
}

int OpenRecipientWorkCopy() {
  return InTurn([] { return OpenZ5SOEX(1, DataDirectory().c_str(), 0); });
}

void TellWorkCopiesRefused() { MessageWindow(MB_WARNING, turnRefused.why.c_str(), turnRefused.todo.c_str()); }

void CloseWorkCopies() {
  for (TableHandles* copy : {&SoexCopy, &SprzCopy, &SpreCopy})
    if (copy->table) d4close(copy->table);
  // A second call, or one after a refused turn, ends here. The tables are closed above, before the
  // unlock, so the next run does not find them still open.
  if (turn == PLAT_NO_FILE) return;
  PlatFileUnlock(turn, 0, 1);
  PlatFileClose(turn);
  turn = PLAT_NO_FILE;
}

int kopiuj_do_kopii_roboczej() {
  DbTable* h = Z5SPRZ.table;
  DbTable* l = Z5SPRE.table;
  long rec = f4long(F(h, "REC"));
  DbTag* remembered = d4tag_selected(l);
  // Lines go first, so that a document without any returns 1 before its header reaches the copy.
  int rc = SeekSalesLinesByRek(rec);
  int result = rc < 0 ? -1 : 0;
  int count = 0;
  // Stops at the first line of another document: with REK 57, 57, 57, 58 and rec 57, three lines
  // are copied.
  for (; result == 0 && rc == 0 && !d4eof(l) && f4long(F(l, "REK")) == rec; rc = d4skip(l, 1), count++)
    if (!AppendByteCopy(SpreCopy.table, l) || d4append(SpreCopy.table) != 0) result = -1;
  // A failed skip also ends the loop; without this test a partly read document would pass for a
  // whole one.
  if (rc < 0) result = -1;
  d4tag_select(l, remembered);
  if (result == 0 && count == 0) return 1;
  if (result == 0 && (!AppendByteCopy(SprzCopy.table, h) || d4append(SprzCopy.table) != 0)) result = -1;
  if (result == 0 && szukaj_odbiorcy(Register(), rec) == 0 &&
      (!AppendByteCopy(SoexCopy.table, Z5SPRO.table) || d4append(SoexCopy.table) != 0))
    result = -1;
  return result;
}

int AppendFromWorkCopies(const AppendRules& rules) {
  DbTable* headers = Z5SPRZ.table;
  DbTable* lines = Z5SPRE.table;
  DbTable* header = SprzCopy.table;
  DbTable* copied = SpreCopy.table;
  d4tag_select(copied, SpreCopy.tag[0]);
  if (d4top(header) != 0 || d4eof(header)) return APPEND_FAILED;
  // Kept as the key to the copied lines and recipient, which go on bearing the source's number.
  // Source 57 with three lines, appended to 120 headers and 400 lines, becomes header REC 121 and
  // lines REC 401 to 403 with REK 121.
  long sourceRec = f4long(F(header, "REC"));
  int rc = d4top(copied);
  if (rc != 0 || d4eof(copied)) return APPEND_NO_LINES;
  if (f4long(F(copied, "REK")) != sourceRec || !AppendByteCopy(headers, header)) return APPEND_FAILED;
  NewHeader(headers);
  // Runs after NewHeader, so a conversion can override what that set; the entry mark follows and
  // so survives a rule that writes INF.
  if (rules.header) rules.header(headers);
  KeepHeaderEntryMark(F(headers, "INF"));
  if (d4append(headers) != 0) return APPEND_FAILED;
  // Noted for the return to this header at the end, which is tried after a failure as well because
  // the caller's take-back starts from it.
  long record = d4recno(headers);
  long newRec = f4long(F(headers, "REC"));
  int result = 0;
  for (; rc == 0 && !d4eof(copied) && f4long(F(copied, "REK")) == sourceRec; rc = d4skip(copied, 1)) {
    if (!AppendByteCopy(lines, copied)) {
      result = -1;
      break;
    }
    NewLine(lines, headers);
    if (rules.line) rules.line(lines);
    if (d4append(lines) != 0) {
      result = -1;
      break;
    }
  }
  if (rc < 0) result = -1;
  if (result == 0) result = CopyRecipient(sourceRec, newRec);
  if (d4flush(lines) != 0 || d4flush(headers) != 0) result = -1;
  if (d4go(headers, record) != 0) result = -1;
  return result == 0 ? APPEND_DONE : APPEND_BEGUN_FAILED;
}

int WithdrawDocument(long record) {
  DbTable* headers = Z5SPRZ.table;
  if (d4go(headers, record) != 0) return -1;
  // Read while the header is current, as the recipient is looked up by it after the header is
  // gone.
  long rec = f4long(F(headers, "REC"));
  if (usun_pozycje_dokumentu(Register()) != 0) return -1;
  // Positioned again because removing the lines may have moved the header table. Had that removal
  // failed, the header would stay, and the document could still be found.
  if (d4go(headers, record) != 0) return -1;
  // Deleting only marks the record, so the record count from which NextRec numbers does not drop.
  d4delete(headers);
  int result = d4flush(headers) == 0 ? 0 : -1;
  if (Z5SPRO.table && szukaj_odbiorcy(Register(), rec) == 0) {
    d4delete(Z5SPRO.table);
    if (d4flush(Z5SPRO.table) != 0) result = -1;
  }
  return result;
}
