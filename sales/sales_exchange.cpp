/*
 * Copies sales documents between the current register and exchange tables, listing them in a
 * window as they pass. The menu items ask for the choice and period, or the year, and for the
 * directory, then call the worker functions, which lock the register, open the copies, walk the
 * headers and report a count or a failure. A document travels as its header, its lines and its
 * recipient, if any, tied together by the header's REC and the REK of the others. Export keeps
 * those numbers; import replaces them, so lines and recipient must be handled while the old and
 * the new number are both known.
 */
#include "sales/sales_exchange.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/document_kinds.h"
#include "app/document_text.h"
#include "app/option_sets.h"
#include "app/prompts.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/dbf_definition.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/numbers.h"
#include "env/paths.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "masterdata/stock_update.h"
#include "printouts/report_period.h"
#include "sales/register_actions.h"
#include "sales/sales_context.h"
#include "tables/catalogue.h"
#include "tables/exchange_tables.h"
#include "tables/sales_tables.h"
#include "ui/browse.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/name_dialogs.h"
#include "ui/record_stamp.h"
#include "ui/std_windows.h"
#include "ui/window4.h"

namespace {

constexpr int MSG_START = 20050, MSG_NO_LINES = 50007;
constexpr int MSG_EXPORT_DONE = 20090, MSG_EXPORT_FAILED = 20089, MSG_IMPORT_DONE = 20107, MSG_IMPORT_FAILED = 20106;
constexpr int TAG_ISSUE_DATE = 1;
constexpr int FIRST_YEAR_2024 = 2024;
// These are values of TYV, except SDR_FINAL, which is compared with the field SDR.
constexpr int PRO_FORMA = 6, ADVANCE = 9, ADVANCE_FINAL = 10, ADVANCE_OTHER = 11, SDR_FINAL = 3;
constexpr int STAMP_NEW = 0;
constexpr int DIRECTORY_WIDTH = 50;

DbField* F(DbTable* t, const char* name) { return d4field(t, name); }
int Register() { return salesContext ? salesContext->rejestr : 1; }
int Int(DbTable* t, const char* name) { return f4int(F(t, name)); }

// Starts a record in the target and fills it with the source's raw bytes, so both tables must have
// the same record layout. The record is not yet stored: the caller changes the fields that must
// differ and then calls d4append.
bool AppendCopy(DbTable* target, DbTable* source) {
  if (d4append_start(target, 0) != 0) return false;
  std::memcpy(d4record(target), d4record(source), d4record_width(source));
  return true;
}

// ---- the window of the run

int runWindow = -1;
// Counts the documents listed in this run: it numbers their lines and is the total shown by
// SummaryLine.
long shown = 0;

void OpenRunWindow(const char* title) {
  shown = 0;
  runWindow = DefineEksportoweWindow(-1, -1, -1, -1, Sys(title));
  if (runWindow >= 0) w4activate(runWindow);
}

// Does nothing when no run window is open, so the worker functions can also run without the menu
// items. The window selected before is selected again afterwards.
void RunLine(const std::string& text) {
  if (runWindow < 0) return;
  int previous = w4select(runWindow);
  // On the last row the contents move up by one and the new text takes the bottom row: in a window
  // 15 rows high, that is row 14.
  if (w4row() >= w4height() - 1) {
    w4scroll(1);
    w4position(w4height() - 1, 0);
  } else if (shown > 0) {
    w4position(w4row() + 1, 0);
  }
  w4(w4row(), 0, text.c_str());
  w4select(previous);
}

void DocumentLine(DbTable* h) {
  char line[120];
  // RE4 = 'N' marks a free number, kept whole in OSM; otherwise the number is put together from
  // PRE, NRV and POS.
  std::string number = f4char(F(h, "RE4")) == 'N' ? FldQStr(F(h, "OSM"), QS_RTRIM)
                                                  : NrDokumentuFldQStr(F(h, "PRE"), F(h, "NRV"), F(h, "POS"));
  std::snprintf(line, sizeof line, "%5ld %-20.20s %s %-30.30s %s", ++shown,
                nazwa_rodzaju_dokumentu(Int(h, "TYV"), Register()), FldDateQStr(F(h, "DAW")),
                FldQStr(F(h, "NA1"), 0), number.c_str());
  RunLine(line);
}

void SummaryLine(const char* label) {
  // The run window is selected here just to read its width for the rule; RunLine selects it again
  // for itself.
  if (runWindow < 0) return;
  int previous = w4select(runWindow);
  std::string rule(w4width(), '-');
  w4select(previous);
  RunLine(rule);
  RunLine(std::string(Sys(label)) + " " + std::to_string(shown));
}

void CloseRunWindow() {
  if (runWindow < 0) return;
  w4deactivate(runWindow);
  w4close(runWindow);
  runWindow = -1;
}

// The directory of an option, or the default one.
void DefaultDirectory(char* buffer, const char* option, const char* fallback) {
  // A blank option counts as unset. The buffer must hold DIRECTORY_WIDTH + 1 bytes, and a longer
  // path is cut to 50 characters.
  std::string text = QuickStr(option, -1, QS_RTRIM | QS_LTRIM);
  std::snprintf(buffer, DIRECTORY_WIDTH + 1, "%s", text.empty() ? fallback : text.c_str());
}

// `opened` becomes true just when this call opened the table, so that the caller closes what it
// opened and leaves a table that was already in use.
bool OpenRecipients(bool& opened) {
  opened = false;
  if (Z5SPRO.table) return true;
  opened = OpenZ5SPRO(0, 0, Register()) == 0;
  return opened;
}

// ---- export

bool Exported(DbTable* h, int wybor, const char* od, const char* do_) {
  // In the auxiliary register a document with TYM above 0 stays out of the export, whatever the
  // choice.
  if (Register() == 2 && Int(h, "TYM") > 0) return false;
  std::string date(f4ptr(F(h, wybor == WG_DATY_WYSTAWIENIA ? "DAW" : "DAV")), 8);
  if (wybor == BEZ_DATY_VAT) return FieldIsEmpty(F(h, "DAV"));
  // Dates in CCYYMMDD form compare correctly as text, and both ends belong to the period: with
  // 20240101 to 20240131, 20240131 passes and 20240201 does not.
  return date >= std::string(od, 8) && date <= std::string(do_, 8);
}

// One document into the exchange tables; false on a failed step.
bool ExportDocument(DbTable* h) {
  DbTable* l = Z5SPRE.table;
  if (!AppendCopy(SprzCopy.table, h) || d4append(SprzCopy.table) != 0) return false;
  DocumentLine(h);
  long rec = f4long(F(h, "REC"));
  // A negative result is an error. A positive one means that no line was found: the loop is then
  // passed over and the document goes on to its recipient.
  int rc = SeekSalesLinesByRek(rec);
  if (rc < 0) return false;
  for (; rc == 0 && !d4eof(l) && f4long(F(l, "REK")) == rec; rc = d4skip(l, 1))
    if (!AppendCopy(SpreCopy.table, l) || d4append(SpreCopy.table) != 0) return false;
  if (rc < 0) return false;
  // The recipient is optional: when none is found the document still counts as exported, but a
  // failed copy of one that exists fails it.
  if (Z5SPRO.table && szukaj_odbiorcy(Register(), rec) == 0 &&
      (!AppendCopy(SoexCopy.table, Z5SPRO.table) || d4append(SoexCopy.table) != 0))
    return false;
  return true;
}

// ---- import

bool StoredHere(DbTable* h, int year) {
  int kind = Int(h, "TYV");
  bool advanceKinds = kind == PRO_FORMA || kind == ADVANCE || kind == ADVANCE_FINAL || kind == ADVANCE_OTHER;
  if (year >= FIRST_YEAR_2024) return Register() == 1 ? !advanceKinds : advanceKinds;
  if (Register() == 1) return !(kind == PRO_FORMA && Int(h, "AKT") > 0);
  return Int(h, "AKT") <= 0;
}

// The first pass: every header is followed by its lines. False refuses the import.
bool LinesFollowHeaders(DbTable* headers, DbTable* lines) {
  int rl = d4top(lines);
  for (int rh = d4top(headers); rh == 0 && !d4eof(headers); rh = d4skip(headers, 1)) {
    long rec = f4long(F(headers, "REC"));
    if (rl != 0 || d4eof(lines) || f4long(F(lines, "REK")) != rec) return false;
    while (rl == 0 && !d4eof(lines) && f4long(F(lines, "REK")) == rec) rl = d4skip(lines, 1);
    if (rl < 0) return false;
  }
  return true;
}

// Takes an imported line's goods out of stock, the line, current, saying
// it holds them in the same step.
void TakeStock(DbTable* l) {
  if (salesOptions.stockOnImport != 'T') return;
  int kind = Int(l, "TYV");
  // Kind 9 takes no stock here, and a pro forma does so only with its own option on.
  if (kind == ADVANCE || (kind == PRO_FORMA && salesOptions.stockOnProForma != 'T')) return;
  // The kinds listed here give their quantity in ILO, the others in ILK.
  bool plain = kind == 1 || kind == 2 || kind == 5 || kind == 6 || kind == 7 || kind == 8;
  std::string code = FldQStr(F(l, "KOT"), QS_RTRIM);
  std::string name = FldQStr(F(l, "NA1"), QS_RTRIM);
  int written = 0;
  const StockHolder holder{l, "STA", 'T'};
  aktualizuj_ilosc(code.c_str(), name.c_str(), f4double(F(l, plain ? "ILO" : "ILK")), 1, &written, &holder);
  zamknij_okno_raportu(0);
}

// One exchanged header with its lines and recipient into the register. The
// exchange lines stand on the header's first line and move past its last.
bool ImportDocument(DbTable* copy, DbTable* copied, int year, bool store) {
  long oldRec = f4long(F(copy, "REC"));
  // A document that is not taken must still have its lines passed over, or the next header would
  // start on lines that belong to this one.
  if (!store) {
    while (!d4eof(copied) && f4long(F(copied, "REK")) == oldRec)
      if (d4skip(copied, 1) < 0) return false;
    return true;
  }
  DbTable* h = Z5SPRZ.table;
  DbTable* l = Z5SPRE.table;
  if (!AppendCopy(h, copy)) return false;
  // REC holds the record's own number, taken as the record count plus one: with 120 headers
  // stored, the new one gets 121 and its lines get REK 121. The locks taken by ImportujSprzedaz
  // must be held, since another station's append in between would make the number wrong.
  long newRec = d4reccount(h) + 1;
  f4assign_long(F(h, "REC"), newRec);
  // Before 2024 the auxiliary register turns kind 9 into 10 when SDR is 3 and into 11 otherwise.
  if (Register() == 2 && year < FIRST_YEAR_2024 && Int(h, "TYV") == ADVANCE)
    f4assign_int(F(h, "TYV"), Int(h, "SDR") == SDR_FINAL ? ADVANCE_FINAL : ADVANCE_OTHER);
  // These fields are blanked so that the values brought from the other installation do not stay in
  // this register.
  for (const char* posting : {"TRK", "REK", "LPO", "DZA"}) f4blank(F(h, posting));
  set_pass_inf(STAMP_NEW, F(h, "INF"));
  if (d4append(h) != 0) return false;
  DocumentLine(h);
  while (!d4eof(copied) && f4long(F(copied, "REK")) == oldRec) {
    if (!AppendCopy(l, copied)) return false;
    f4assign_long(F(l, "REK"), newRec);
    f4assign_long(F(l, "REC"), d4reccount(l) + 1);
    // The line is stored as not holding its goods; TakeStock, called after the append, works on it
    // as the current record and has STA set to 'T' together with the stock change.
    f4assign_char(F(l, "STA"), 'N');
    set_pass_inf(STAMP_NEW, F(l, "INF"));
    if (d4append(l) != 0) return false;
    // c4atoi is given the length because field data has no terminating zero. Lines with ZRP other
    // than 1 leave the stock alone.
    if (c4atoi(f4ptr(F(l, "ZRP")), f4len(F(l, "ZRP"))) == 1) TakeStock(l);
    if (d4skip(copied, 1) < 0) return false;
  }
  // The recipient is looked up by the old number, the one the exchange tables know, and stored
  // under the new one.
  if (SeekSoexByRek(Register(), oldRec) == 0 && Z5SPRO.table) {
    DbTable* r = Z5SPRO.table;
    if (!AppendCopy(r, SoexCopy.table)) return false;
    f4assign_long(F(r, "REK"), newRec);
    f4assign_long(F(r, "REC"), d4reccount(r) + 1);
    if (d4append(r) != 0) return false;
  }
  return true;
}

long ImportOpened(int year) {
  DbTable* copy = SprzCopy.table;
  DbTable* copied = SpreCopy.table;
  // No tag is selected, so both tables are read in the order in which they were written, as the
  // step-by-step matching requires.
  d4tag_select(copy, nullptr);
  d4tag_select(copied, nullptr);
  if (d4top(copy) != 0 || d4eof(copy)) return -2;
  if (d4top(copied) != 0 || d4eof(copied)) return -1;
  if (!LinesFollowHeaders(copy, copied)) return -2;
  long count = 0;
  // The check has moved the lines forward, so they go back to the top before the storing pass.
  d4top(copied);
  for (int rc = d4top(copy); rc == 0 && !d4eof(copy); rc = d4skip(copy, 1)) {
    bool store = StoredHere(copy, year);
    if (!ImportDocument(copy, copied, year, store)) return -2;
    if (store) count++;
  }
  return count;
}

void CloseCopies() {
  for (TableHandles* set : {&SoexCopy, &SprzCopy, &SpreCopy})
    if (set->table) d4close(set->table);
}

}  // namespace

long EksportujSprzedaz(int wybor, const char* od, const char* do_, const char* katalog) {
  DbTable* h = Z5SPRZ.table;
  bool recipientsOpened = false;
  OpenRecipients(recipientsOpened);
  long count = -1;
  char lines[] = "Z5ESEX  .DBF", headers[] = "Z5SPEX  .DBF";
  // The headers stay locked for the whole walk; without the lock nothing is opened and the count
  // remains -1.
  if (set_lock(h, -1) == 0) {
    if (OpenZ5SPRECopy(lines, 1, katalog, 0) == 0 && OpenZ5SPRZCopy(headers, 1, katalog, 0) == 0 &&
        OpenZ5SOEX(1, katalog, 0) == 0) {
      DbTag* remembered = d4tag_selected(h);
      long record = d4recno(h);
      // Documents are written in the order of this tag, and an import, reading in file order,
      // keeps it.
      d4tag_select(h, Z5SPRZ.tag[TAG_ISSUE_DATE]);
      bool ok = true;
      count = 0;
      int rc = d4top(h);
      for (; ok && rc == 0 && !d4eof(h); rc = d4skip(h, 1)) {
        if (!Exported(h, wybor, od, do_)) continue;
        ok = ExportDocument(h);
        if (ok) count++;
      }
      // An error from d4skip also makes the export fail, even if the documents before it were
      // copied.
      if (!ok || rc < 0) count = -1;
      // The browse shares this table, so its tag and position are put back; a record number
      // outside the table is not used.
      d4tag_select(h, remembered);
      if (record > 0 && record <= d4reccount(h)) d4go(h, record);
    }
    CloseCopies();
    d4unlock(h);
  }
  if (recipientsOpened) d4close(Z5SPRO.table);
  if (count >= 0) {
    SummaryLine("Zapisano dokumentów -");
    Uwaga(MSG_EXPORT_DONE);
  } else {
    Alarm(MSG_EXPORT_FAILED);
  }
  return count;
}

long ImportujSprzedaz(int rok, const char* katalog) {
  char lines[] = "Z5ESEX  .DBF", headers[] = "Z5SPEX  .DBF", recipients[] = "Z5SOEX  .DBF";
  bool present = true;
  // SetDbfYear changes the names in place, hence the writable arrays. One missing file is enough
  // to stop before any table is opened.
  for (char* name : {lines, headers, recipients}) {
    char path[260];
    SetDbfYear(name, rok);
    MergePath(path, sizeof path, MERGE_DIR | MERGE_NAME, katalog, name);
    if (!EnvFileExists(path)) present = false;
  }
  long result = -2;
  bool recipientsOpened = false;
  if (present && OpenRecipients(recipientsOpened) && OpenZ5SPRECopy(lines, 0, katalog, rok) == 0 &&
      OpenZ5SPRZCopy(headers, 0, katalog, rok) == 0 && OpenZ5SOEX(0, katalog, rok) == 0) {
    DbTable* h = Z5SPRZ.table;
    DbTable* l = Z5SPRE.table;
    if (set_lock(h, -1) == 0) {
      if (set_lock(l, -1) == 0) {
        // `rok` picks the files, but the working year decides which kinds this register takes.
        result = ImportOpened(WorkingYear());
        // Flushed before the unlock, so that the next station to get the lock finds the new
        // records written. The locks are released in the reverse of the order they were taken.
        d4flush(l);
        d4unlock(l);
      }
      d4flush(h);
      d4unlock(h);
    }
    if (Z5SPRO.table) d4flush(Z5SPRO.table);
  }
  CloseCopies();
  if (recipientsOpened) d4close(Z5SPRO.table);
  if (result >= 0) {
    SummaryLine("Odczytano dokumentów -");
    Uwaga(MSG_IMPORT_DONE);
  } else if (result == -1) {
    Uwaga(MSG_NO_LINES);
  } else {
    Alarm(MSG_IMPORT_FAILED);
  }
  return result;
}

int eksport_sprzedazy() {
  OpenRunWindow("EXPORT-SPRZEDAŻ");
  add_help_line();
  static const char* const choices[] = {"                           ", "1. wg daty wystawienia     ",
                                        "2. wg daty VAT             ", "3. z niewypełnioną datą VAT", nullptr};
  // The blank item 0 makes the index of each real choice equal its enum value, so 3 is
  // BEZ_DATY_VAT. The static array starts as nulls and its fifth slot stays null, which ends the
  // list.
  static const char* const* items = [] {
    static const char* converted[5];
    for (int i = 0; i < 4; i++) converted[i] = Sys(choices[i]);
    return converted;
  }();
  int wybor = get_menu_function(" WYBIERZ ", items, 1, -1, -1);
  bool go = wybor >= 1;
  // The period is not asked for choice 3, where Exported looks just at whether DAV is empty.
  if (go && wybor != BEZ_DATY_VAT) go = podaj_okres() == 0;
  char directory[DIRECTORY_WIDTH + 1] = {};
  if (go) {
    char proposed[DIRECTORY_WIDTH + 1];
    DefaultDirectory(proposed, salesOptions.exportDir, "c:\\Zelm_eksport");
    go = Podaj_Nazwe_Katalogu(directory, DIRECTORY_WIDTH, proposed) == 1 && Pytanie(MSG_START) != KEY_ESC;
  }
  if (go) EksportujSprzedaz(wybor, okres_raportu.od, okres_raportu.do_, directory);
  remove_help_line();
  CloseRunWindow();
  browse_call(0, d4recno(Z5SPRZ.table));
  return 0;
}

int import_sprzedazy() {
  OpenRunWindow("IMPORT-SPRZEDAŻ");
  add_help_line();
  int year = PodajRokImportu();
  char directory[DIRECTORY_WIDTH + 1] = {};
  bool go = year > 0;
  if (go) {
    char proposed[DIRECTORY_WIDTH + 1];
    DefaultDirectory(proposed, salesOptions.importDir, "c:\\Zelm_import");
    go = Podaj_Nazwe_Katalogu(directory, DIRECTORY_WIDTH, proposed) == 1 && Pytanie(MSG_START) != KEY_ESC;
  }
  if (go) ImportujSprzedaz(year, directory);
  remove_help_line();
  CloseRunWindow();
  browse_call(0, d4recno(Z5SPRZ.table));
  return 0;
}
