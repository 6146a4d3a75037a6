#include "sales/document_copies.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/option_sets.h"
#include "app/prompts.h"
#include "db/db_engine.h"
#include "db/db_errors.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "db/record_image.h"
#include "env/code_pages.h"
#include "env/numbers.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "masterdata/stock_update.h"
#include "platform/end_signals.h"
#include "sales/document_conversions.h"
#include "sales/document_header.h"
#include "sales/document_save.h"
#include "sales/new_document.h"
#include "sales/document_lines.h"
#include "sales/document_totals.h"
#include "sales/interrupted_entry.h"
#include "sales/numbering.h"
#include "sales/payments.h"
#include "sales/sales_context.h"
#include "sales/sales_register.h"
#include "sales/work_copies.h"
#include "tables/catalogue.h"
#include "tables/sales_tables.h"
#include "ui/browse.h"
#include "ui/held_boxes.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/record_form.h"
#include "ui/record_stamp.h"

namespace {

constexpr int FIRST_YEAR_2024 = 2024;
constexpr int PRO_FORMA = 6;
constexpr int MSG_NO_LINES = 50007;   // " Brak pozycji !"

bool From2024() { return WorkingYear() >= FIRST_YEAR_2024; }
int Register() { return salesContext->rejestr; }
DbField* F(DbTable* t, const char* name) { return d4field(t, name); }
DbField* H(const char* name) { return F(Z5SPRZ.table, name); }
std::string Sys(const char* utf8) { return Utf8ToMazText(utf8); }

// What the run keeps of its source before the copies are made.
struct Source {
  std::string number;   // as the new document's NUK holds it
  char daw[8];
  char das[8];
  int kind;
  bool advance;         // an advance invoice copied: its amount is asked
  double advanceAmount;
  int korekta;
} source;

void Remember(DbTable* h) {
  source.number = LinkNumber(h, F(h, "NUK"));
  std::memcpy(source.daw, f4ptr(F(h, "DAW")), 8);
  std::memcpy(source.das, f4ptr(F(h, "DAS")), 8);
  source.kind = f4int(F(h, "TYV"));
}

bool AdvanceKind(int kind) { return kind == (From2024() ? 11 : 9); }

void Blank(DbTable* t, std::initializer_list<const char*> names) {
  for (const char* name : names) f4blank(F(t, name));
}

// A new document claims no link of its source: else saving it would rewrite
// the source's pro forma or final invoice.
void ClearLinks(DbTable* h) {
  Blank(h, {"TYM", "NUK", "DAK", "REK"});
  if (From2024()) Blank(h, {"KON", "NKZ", "DAZ"});
}

void ClearPostingMarks(DbTable* h) { Blank(h, {"TRK", "LPO", "DZA"}); }

// ---- the invoice from a pro forma

void ProFormaInvoiceHeader(DbTable* h) {
  ClearPostingMarks(h);
  ClearLinks(h);
  f4blank(F(h, "AKT"));
  f4assign_int(F(h, "TYM"), PRO_FORMA);
  FldCopyString(F(h, "NUK"), source.number.c_str());
  f4assign_n(F(h, "DAK"), source.daw, 8);
}

// ---- copies and corrections

void CopyHeader(DbTable* h) {
  // A correction's header bears the mark of its entry from its append on.
  if (source.korekta) KeepHeaderEntryMark(F(h, "INF"));
  ClearPostingMarks(h);
  ClearLinks(h);
  Blank(h, {"KZA", "OZA"});
  if (source.advance) f4assign_double(F(h, "KZA"), source.advanceAmount);
  f4assign_char(F(h, "ZAP"), 'N');
  wpisz_wystawiajacego(F(h, "WYS"));
  if (!source.korekta) return;
  FldCopyString(F(h, "NUK"), source.number.c_str());
  f4assign_n(F(h, "DAK"), source.daw, 8);
  f4assign_n(F(h, "DAS"), source.das, 8);
  Blank(h, {"NET", "VAT", "BRU"});
  f4assign_int(F(h, "TYM"), source.kind);
}

void CorrectionLine(DbTable* l) {
  if (!source.korekta) return;
  static const char* const kPlain[] = {"ILO", "CNB", "CBB", "RAS", "CNR", "CBR", "WNE", "VAT", "VAS", "WAV", "WAB"};
  for (const char* plain : kPlain) {
    std::string k = std::string("K") + plain;
    DbField* to = F(l, k.c_str());
    DbField* from = F(l, plain);
    if (f4type(from) == 'N' && f4type(to) == 'N')
      f4assign_double(to, f4double(from));
    else
      f4assign_n(to, f4ptr(from), f4len(to));
  }
  Blank(l, {"ILK", "KRN", "KRV"});
}

// Whether the current line of `l` is of catalogue goods with a quantity to take.
bool TakesStock(DbTable* l) {
  return c4atoi(f4ptr(F(l, "ZRP")), static_cast<int>(f4len(F(l, "ZRP")))) == 1 && f4double(F(l, "ILO")) != 0;
}

// Takes the quantity of a goods line, the current one, out of stock, the
// line saying it holds it in the same step; 1 when both were written, 0
// when there was nothing to take (no quantity, or goods gone from the
// catalogue and the operator went on), -1 when the take did not stand:
// the operator stopped, or went on past a refusal, which would keep the
// copy holding nothing of goods that are there, or the change was left to
// be settled. `step`, when given, holds the line's entry.
int TakeStock(DbTable* l, const StockStep* step) {
  if (!TakesStock(l)) return 0;
  const double quantity = f4double(F(l, "ILO"));
  std::string code = FldQStr(F(l, "KOT"), 1);
  std::string name = FldQStr(F(l, "NA1"), 1);
  int written = 0;
  const StockHolder holder{l, "STA", 'T', nullptr, nullptr, step};
  int result = aktualizuj_ilosc(code.c_str(), name.c_str(), quantity, 1, &written, &holder);
  // A line may stand holding nothing on the terms a given-back one may.
  return GaveBack(code.c_str(), result, written) ? written : -1;
}

// The new document's standard number, under the tables' locks: with numbers
// taken at save time it comes now; else the number window's is weighed
// again, its lock let go meanwhile. 0, 1 when another document holds it,
// -1 on a table error.
int NumberNow() {
  if (f4char(H("RE4")) == 'N') return 0;
  long record = d4recno(Z5SPRZ.table);
  int rc = salesOptions.standardNumbering == 'T' && salesOptions.autoNumbering == 'T' ? nastepny_numer_dokumentu(0)
                                                                                      : NumberTaken();
  return d4go(Z5SPRZ.table, record) == 0 ? rc : -1;
}

// Locks the whole headers and lines tables; 0, or -1 with neither held.
int LockBoth() {
  if (set_lock(Z5SPRZ.table, -1) != 0) return -1;
  if (set_lock(Z5SPRE.table, -1) == 0) return 0;
  d4unlock(Z5SPRZ.table);
  return -1;
}

void UnlockBoth() {
  d4unlock(Z5SPRE.table);
  d4unlock(Z5SPRZ.table);
}

// The goods lines of the new document at `record` take their stock by
// `rule`, one after another, when `takes` says its stock is taken: as one
// step, their goods held (nothing of the register is locked) and the
// stock update's boxes kept until they are let go. 0, or -1 when one
// stopped.
int TakeNewDocumentStock(long record, int (*rule)(const StockStep*), bool (*takes)()) {
  DbTable* h = Z5SPRZ.table;
  DbTable* l = Z5SPRE.table;
  if (d4go(h, record) != 0) return -1;
  if (!takes()) return 0;
  long rec = f4long(H("REC"));
  std::vector<long> lines;
  std::vector<StockMove> moves;
  std::vector<std::string> codes;
  int rc = SeekSalesLinesByRek(rec);
  for (; rc == 0 && !d4eof(l) && f4long(F(l, "REK")) == rec; rc = d4skip(l, 1)) {
    lines.push_back(d4recno(l));
    if (TakesStock(l)) {
      moves.push_back({FldQStr(F(l, "KOT"), 1), f4double(F(l, "ILO")), d4recno(l), 'T'});
      codes.push_back(moves.back().code);
    }
  }
  int result = rc < 0 ? -1 : 0;
  {
    BoxesHeld boxes;
    if (result == 0 && HoldGoods(codes) != 0) result = -1;
    {
      StockStep step(l, "STA", moves);
      // The rule reads the new header as well as its line.
      for (size_t i = 0; result == 0 && i < lines.size(); i++)
        if (d4go(h, record) != 0 || d4go(l, lines[i]) != 0 || rule(&step) < 0) result = -1;
      // Stopped, the step ends as part of the copy's take-back.
      if (result == 0 && step.Finish() != 0) result = -1;
    }
    if (result == 0) {
      ReleaseGoods();
    } else {
      // Part of the stopped step's take-back, past the refusal told: the
      // goods' close tells nothing and leaves the engine as it found it.
      DbEngine* engine = l->engine;
      const int quiet = e4quiet(engine, 1);
      const int code = e4set_code(engine, 0);
      ReleaseGoods();
      e4set_code(engine, code);
      e4quiet(engine, quiet);
    }
    ShowAfterLocks([] { zamknij_okno_raportu(1); });
  }
  return d4go(h, record) == 0 ? result : -1;
}

}  // namespace

int SettleNewDocument(long record) {
  if (d4go(Z5SPRZ.table, record) != 0) return -1;
  int settled = zapisz_rozliczenie_dokumentu(0);   // 1: none needed
  return settled == 0 || settled == 1 ? 0 : settled == r4locked ? r4locked : -1;
}

int StoreNewDocumentStamp(long record, int kind) {
  DbTable* headers = Z5SPRZ.table;
  if (d4recno(headers) != record && d4go(headers, record) != 0) return -1;
  // What the entry left in the buffer (its lines' totals) goes with the
  // stamp over the header as this workstation last read or wrote it.
  int written = WriteAsShown(headers, record, db_record_as_read(headers), db_record_image(headers), H("INF"), kind);
  if (written == FORM_CHANGED) Uwaga(Sys("Dokument został zmieniony na innym stanowisku.").c_str());
  return written == FORM_WRITTEN ? 0 : written == r4locked ? r4locked : -1;
}

Withdrawn WithdrawNewDocument(long record) {
  DbTable* headers = Z5SPRZ.table;
  // A refusal told already makes the take-back quiet (as DbTakeBack does).
  bool quiet = headers->engine->error_code < 0;
  TakeBackNewDocument(record);
  if (d4recno(headers) == record && d4deleted(headers)) return Withdrawn::GONE;
  return quiet ? Withdrawn::LEFT_UNTOLD : Withdrawn::LEFT_TOLD;
}

namespace {

// The operator learns that the new document was taken back (`why`
// r4locked: the wait for another workstation given up).
void TellTakenBack(const char* what, int why) {
  const std::string cause = Sys("Inne stanowisko używa danych dokumentu.");
  MessageWindow(MB_WARNING, Sys(what).c_str(), why == r4locked ? cause.c_str() : nullptr);
}

// The new document taken back and told so (`notSaved`), or left marked for
// the next opening and told that (`notSavedYet`) unless its take-back told
// it.
void WithdrawAndTell(long record, const char* notSaved, const char* notSavedYet, int why) {
  Withdrawn withdrawn = WithdrawNewDocument(record);
  if (withdrawn == Withdrawn::GONE) TellTakenBack(notSaved, why);
  if (withdrawn == Withdrawn::LEFT_UNTOLD)
    MessageWindow(MB_WARNING, Sys(notSavedYet).c_str(), Sys("Zostanie usunięta przy następnym otwarciu rejestru.").c_str());
}

// Where a conversion stopped, told once the tables are let go.
enum class Stop { NONE, NUMBER, NUMBER_TAKEN, NO_LINES, EXPORT, IMPORT, BEGUN, FINISHING, STOCK };

// What a conversion is: the new document from the work copies (`append`), what
// `after` does with it under the tables' locks (0 or -1), the stock rule its
// lines take their stock by (none for corrections and advance invoices) and
// whether it takes any (the new header current), what the operator is told when
// it is taken back or left for the next opening, and whether its entry goes on
// into its header form and lines (a correction's).
struct Conversion {
  int (*append)();
  std::function<int(long source)> after;
  int (*stock)(const StockStep*);
  bool (*takesStock)();
  const char* notSaved;
  const char* notSavedYet;
  bool entryGoesOn;
};

// The shared road: the new document bears the mark of its entry from its
// append to its end, so that a workstation cut off anywhere leaves it for
// the next opening to take back whole. The work copies' turn first; then
// under the whole headers and lines tables: its number, the source into
// the work copies, the new document from them and `after`; then, the
// copies closed and the tables let go (a wait for the
// settlements or a stock question holds up no other workstation), its
// settlement entry, its stock, and its own stamp. Stopped anywhere, it is
// taken back, told, and the source is current again; else the new header
// is.
int Convert(const Conversion& c) {
  DbTable* h = Z5SPRZ.table;
  long source = d4recno(h);
  // The work copies' turn is waited for with nothing of the register
  // locked: a run holding it may be waiting for the headers, which the
  // number window leaves locked. The number is weighed again under the
  // tables' locks.
  d4unlock(h);
  if (BeginHeaderEntry(SALES_DOCUMENTS, nullptr) != 0) return -1;
  const int copies = OpenWorkCopies();
  if (copies != 0) {
    EndHeaderEntry();
    if (copies == WORK_COPIES_REFUSED)
      TellWorkCopiesRefused();
    else
      Alarm(Sys("Eksport zakończony błędnie.").c_str());
    return -1;
  }
  if (LockBoth() != 0) {
    CloseWorkCopies();
    EndHeaderEntry();
    return -1;
  }
  const int number = NumberNow();
  Stop stop = number == 0 ? Stop::NONE : number > 0 ? Stop::NUMBER_TAKEN : Stop::NUMBER;
  long record = 0;
  int why = 0;
  const int exported = stop == Stop::NONE ? kopiuj_do_kopii_roboczej() : -1;
  const int appended = stop == Stop::NONE && exported == 0 ? c.append() : APPEND_FAILED;
  CloseWorkCopies();
  if (stop == Stop::NONE) {
    if (exported != 0)
      stop = exported == 1 ? Stop::NO_LINES : Stop::EXPORT;
    else if (appended != APPEND_DONE)
      stop = appended == APPEND_NO_LINES ? Stop::NO_LINES : appended == APPEND_FAILED ? Stop::IMPORT : Stop::BEGUN;
    if (appended == APPEND_DONE || appended == APPEND_BEGUN_FAILED) record = d4recno(h);
  }
  if (stop == Stop::NONE && c.after && c.after(source) != 0) stop = Stop::FINISHING;
  UnlockBoth();
  if (stop == Stop::NONE) {
    why = SettleNewDocument(record);
    if (why != 0) stop = Stop::FINISHING;
  }
  if (stop == Stop::NONE && c.stock && TakeNewDocumentStock(record, c.stock, c.takesStock) != 0) stop = Stop::STOCK;
  if (stop == Stop::NONE && !c.entryGoesOn) {
    why = StoreNewDocumentStamp(record, 0);
    if (why != 0) stop = Stop::FINISHING;
  }
  switch (stop) {
    case Stop::NONE:
      if (!c.entryGoesOn) EndHeaderEntry();
      return 0;
    case Stop::NUMBER: EndHeaderEntry(); break;
    case Stop::NUMBER_TAKEN:
      EndHeaderEntry();
      TellNumberTaken();
      break;
    case Stop::NO_LINES:
      EndHeaderEntry();
      Uwaga(MSG_NO_LINES);
      break;
    case Stop::EXPORT:
    case Stop::IMPORT:
      EndHeaderEntry();
      Alarm(Sys(stop == Stop::EXPORT ? "Eksport zakończony błędnie." : "Import zakończony błędnie.").c_str());
      break;
    case Stop::BEGUN: {
      bool gone = WithdrawNewDocument(record) == Withdrawn::GONE;
      MessageWindow(MB_ERROR, Sys("Import zakończony błędnie.").c_str(),
                    Sys(gone ? "Rozpoczęty dokument usunięto." : "Rozpoczętego dokumentu nie usunięto.").c_str());
      break;
    }
    case Stop::FINISHING:
    case Stop::STOCK:
      WithdrawAndTell(record, c.notSaved, c.notSavedYet, why);
      break;
  }
  d4go(h, source);
  return -1;
}

int ChooseInvoiceKind() {
  static const std::string texts[] = {Sys("1. FAKTURA                -FV"), Sys("2. RACHUNEK               -RA"),
                                      Sys("3. FAKTURA do paragonu    -FP")};
  static const char* const items[] = {texts[0].c_str(), texts[0].c_str(), texts[1].c_str(), texts[2].c_str(),
                                      nullptr};
  static const int kinds[] = {0, 1, 2, 9};
  int chosen = get_menu_function(" WYBIERZ ", items, 1, -1, -1);
  return chosen < 1 ? -1 : kinds[chosen];
}

void StartNewDate() {
  std::memcpy(salesContext->newIssueDate, salesContext->workingDate, 8);
  salesContext->newIssueDate[8] = '\0';
}

// The number entry seeks in the headers: the source becomes current again
// before anything is read from it. 0, or -1 when it cannot be read.
int BackToSource(long source) { return d4go(Z5SPRZ.table, source) == 0 ? 0 : -1; }

// Whether the correction's header form was left without its save.
bool headerFormLeft = false;

int NoteHeaderFormLeft() {
  headerFormLeft = true;
  return 0;
}

// What the correction settles is known once its lines are: its settlement
// entry (a liability to pay back by a KW), then its stamp. 0; r4locked when
// the operator gave up a lock's wait (the stamp not written); else -1.
int SettleAndStoreCorrection(long record) {
  int settled = zapisz_rozliczenie_dokumentu(0);   // 1: none needed
  if (settled != 0 && settled != 1) return settled == r4locked ? r4locked : -1;
  return StoreNewDocumentStamp(record, STAMP_KIND_MODIFIED);
}

// A correction is entered as a new document is, from its append to the end
// of its lines: its header form, then its lines. Given up (its header form
// left, the program asked to end meanwhile, its last write refused or a
// wait for another workstation given up) it is taken back with what it
// made, as one cut off is at the next opening: never kept without its
// settlement entry. The record shown afterwards.
long EnterCorrection(int kind, long record, long sourceRecord) {
  BrowseContext* c = CurrentBrowse;
  BrowseHook cancel = c->modify_hooks[MODIFY_CANCEL];
  c->modify_hooks[MODIFY_CANCEL] = NoteHeaderFormLeft;
  headerFormLeft = false;
  browse_modyfikuj(0);
  c->modify_hooks[MODIFY_CANCEL] = cancel;
  bool givenUp = headerFormLeft || PlatEndRequested();
  int stored = 0;
  if (!givenUp) {
    wprowadz_pozycje_dokumentu(0, kind, Register());
    givenUp = PlatEndRequested();
    if (!givenUp) stored = SettleAndStoreCorrection(record);
  }
  if (!givenUp && stored == 0) {
    EndHeaderEntry();
    return record;
  }
  TakeBackNewDocument(record);
  DbTable* headers = Z5SPRZ.table;
  // The operator kept the correction: one a refusal or a wait took back is
  // told gone (one whose take-back stopped too is told so by it).
  if (stored != 0 && d4recno(headers) == record && d4deleted(headers)) {
    // The box stands over the list as it is without the correction.
    browse_call(0, sourceRecord);
    TellTakenBack("Korekta nie została zapisana i została wycofana.", stored);
  }
  return sourceRecord;
}

}  // namespace

namespace {

// Whether an invoice from a pro forma takes its lines' stock: the pro
// forma took none.
bool ProFormaInvoiceTakesStock() { return salesOptions.stockOnEntry == 'T' && salesOptions.stockOnProForma != 'T'; }

// Whether a plain copy, its header current, takes its lines' stock.
bool CopyTakesStock() {
  if (source.korekta || source.advance || salesOptions.stockOnEntry != 'T') return false;
  int kind = salesContext->kind;
  bool toReceipt = Register() == 1 ? kind == 9 || (kind == 3 && f4int(H("TYM")) == 9)
                                   : kind == 9 && f4int(H("SDR")) == 3;
  if (toReceipt && salesOptions.stockOnReceiptInvoices != 'T') return false;
  return kind != PRO_FORMA || salesOptions.stockOnProForma == 'T';
}

}  // namespace

int aktualizuj_stan_z_proformy(const StockStep* step) {
  return ProFormaInvoiceTakesStock() ? TakeStock(Z5SPRE.table, step) : 0;
}

int aktualizuj_stan_kopii(const StockStep* step) { return CopyTakesStock() ? TakeStock(Z5SPRE.table, step) : 0; }

int dopisz_z_kopii_roboczej() { return AppendFromWorkCopies(AppendRules{ProFormaInvoiceHeader, nullptr}); }

int dopisz_kopie_lub_korekte(int korekta) {
  source.korekta = korekta;
  return AppendFromWorkCopies(AppendRules{CopyHeader, CorrectionLine});
}

int CopyKind(int korekta) {
  int kind = f4int(H("TYV"));
  int akt = f4int(H("AKT"));
  bool mainInvoice = Register() == 1 && (kind == 1 || kind == 7);
  bool auxGathered = Register() == 2 && (kind == 9 || kind == 6);
  if (!korekta) {
    if (From2024() && (mainInvoice || auxGathered) && akt > 0) return 0;
    int tym = f4int(H("TYM"));
    if (!From2024() && mainInvoice && (tym == 9 || tym == 6)) return 0;
    if (!From2024() && auxGathered && (akt == 1 || akt == 7)) return 0;
  }
  switch (kind) {
    case 1: case 7: case 8: case 9: case 10: case 11: return korekta ? 3 : kind;
    case 2: return korekta ? 4 : kind;
    case 6: return korekta ? 0 : kind;
    default: return 0;
  }
}

int MakeInvoiceFromProForma(int newKind) {
  DbTable* h = Z5SPRZ.table;
  Remember(h);
  salesContext->kind = newKind;
  source.korekta = 0;
  source.advance = false;
  auto linkProForma = [h, newKind](long proForma) {
    long invoice = d4recno(h);
    std::string number = LinkNumber(h, F(h, "NUK"));
    char daw[8];
    std::memcpy(daw, f4ptr(F(h, "DAW")), 8);
    if (d4go(h, proForma) != 0) return -1;
    f4assign_int(F(h, "TYM"), newKind);
    FldCopyString(F(h, "NUK"), number.c_str());
    f4assign_n(F(h, "DAK"), daw, 8);
    if (d4write(h, proForma) != 0 || d4flush(h) != 0) return -1;
    return d4go(h, invoice);
  };
  return Convert({dopisz_z_kopii_roboczej, linkProForma, aktualizuj_stan_z_proformy, ProFormaInvoiceTakesStock,
                  "Faktura nie została zapisana i została wycofana.", "Faktura nie została zapisana.", false});
}

int MakeCopyOrCorrection(int korekta, double advance) {
  DbTable* h = Z5SPRZ.table;
  int newKind = CopyKind(korekta);
  if (newKind == 0) return -1;
  Remember(h);
  salesContext->kind = newKind;
  source.korekta = korekta;
  source.advance = !korekta && AdvanceKind(source.kind);
  // The copy's lines are the source's: an amount above their gross is told
  // before the tables are locked, and spread under them as told.
  source.advanceAmount = source.advance ? AdvanceWithinLines(advance) : advance;
  if (source.advanceAmount < 0) return -1;
  // An advance invoice's amount is spread over its lines.
  auto spread = [h, newKind](long) {
    if (rozloz_zaliczke(source.advanceAmount) == 0 && sumuj_pozycje_dokumentu(0, Register()) == 0)
      zapisz_sumy_naglowka(newKind);
    return d4write(h, d4recno(h)) == 0 && d4flush(h) == 0 ? 0 : -1;
  };
  bool stock = !korekta && !source.advance;
  return Convert({[] { return dopisz_kopie_lub_korekte(source.korekta); },
                  source.advance ? std::function<int(long)>(spread) : nullptr, stock ? aktualizuj_stan_kopii : nullptr,
                  CopyTakesStock,
                  korekta ? "Korekta nie została zapisana i została wycofana."
                          : "Kopia dokumentu nie została zapisana i została wycofana.",
                  korekta ? "Korekta nie została zapisana." : "Kopia dokumentu nie została zapisana.", korekta != 0});
}

int faktura_do_proformy() {
  if (EmptyBrowseWarning(CurrentBrowse) != 0 || f4int(H("TYV")) != PRO_FORMA) return 0;
  if (f4int(H("TYM")) != 0) Uwaga(Sys("Faktura PRO FORMA posiada już stowarzyszony dokument VAT.").c_str());
  if (f4char(H("ZAP")) == 'N') Uwaga(Sys("Dokument niezapłacony !").c_str());
  int kind = ChooseInvoiceKind();
  if (kind < 0) return 0;
  salesContext->kind = kind;
  StartNewDate();
  long proForma = d4recno(Z5SPRZ.table);
  if (podaj_numer_dokumentu(f4char(H("RE4")) != 'N', 0, 0) != 0) return 0;
  if (BackToSource(proForma) == 0) MakeInvoiceFromProForma(kind);
  d4unlock(Z5SPRZ.table);
  browse_call(0, d4recno(Z5SPRZ.table));
  return 0;
}

int kopiuj_lub_koryguj_dokument(int korekta) {
  if (EmptyBrowseWarning(CurrentBrowse) != 0) return 0;
  int kind = CopyKind(korekta);
  if (kind == 0) return 0;
  bool advance = !korekta && AdvanceKind(f4int(H("TYV")));
  salesContext->kind = kind;
  StartNewDate();
  long sourceRecord = d4recno(Z5SPRZ.table);
  double amount = 0;
  if (podaj_numer_kopii(f4char(H("RE4")) != 'N', advance ? &amount : nullptr, f4double(H("BRU"))) != 0) {
    d4unlock(Z5SPRZ.table);
    BackToSource(sourceRecord);
    return 0;
  }
  int result = BackToSource(sourceRecord);
  if (result == 0) result = MakeCopyOrCorrection(korekta, amount);
  d4unlock(Z5SPRZ.table);
  long record = d4recno(Z5SPRZ.table);
  browse_call(0, record);
  if (result != 0) return 0;
  salesContext->kind = kind;
  wybierz_formularz_naglowka(kind);
  if (korekta) {
    browse_call(0, EnterCorrection(kind, record, sourceRecord));
    return 0;
  }
  browse_modyfikuj(0);
  if (advance) platnosc_kasowa_dokumentu(1, f4double(H("KZA")), 0);
  browse_call(0, record);
  return 0;
}
