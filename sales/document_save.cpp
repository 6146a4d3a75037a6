// The save of a new sales document, its header's last write ending its
// entry, and the take-back of one left with Esc, refused or cut off.
#include "sales/document_save.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/option_sets.h"
#include "db/db_errors.h"
#include "db/db_lock.h"
#include "db/record_image.h"
#include "masterdata/appended_lines.h"
#include "printouts/invoice_print.h"
#include "sales/document_deletion.h"
#include "sales/document_header.h"
#include "sales/header_form.h"
#include "sales/header_steps.h"
#include "sales/interrupted_entry.h"
#include "sales/numbering.h"
#include "sales/payments.h"
#include "sales/vat_summary_entry.h"
#include "ui/browse.h"
#include "ui/held_boxes.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/record_form.h"

using namespace header_steps;

namespace {

// A new document's take-back stopped at a wait the operator gave up: it
// stays in the register, its mark left for the next opening.
void TellDocumentLeftWaiting(const std::string& number) {
  std::string what = "Dokument " + (number.empty() ? "" : number + " ") + Sys("pozostaje w rejestrze,");
  MessageWindow(MB_WARNING, what.c_str(), Sys("bo inne stanowisko używa jego danych."),
                Sys("Zostanie usunięty przy następnym otwarciu rejestru."));
}

}  // namespace

int anuluj_nowy_dokument() {
  int deleted = DeleteCurrentHeader(HeaderRemoval::TAKING_BACK);
  if (deleted == 0) {
    EndHeaderEntry();
    return 0;
  }
  // A take-back that could not finish keeps its mark for the next opening;
  // the document stays in the list, and the operator is told it is no saved one.
  KeepHeaderEntryUnfinished();
  DbTable* headers = Z5SPRZ.table;
  DbEngine* engine = headers->engine;
  // The operator's own give-up is told even after a refusal told before;
  // at the register's opening, once it lets the headers go.
  if (deleted == DELETION_GIVEN_UP) {
    ShowAfterLocks([number = NumerNaglowkaQStr()] { TellDocumentLeftWaiting(number); });
  } else if (!engine->errors_quiet) {
    const char* what =
        deleted == DELETION_ENTRIES_LEFT ? "Nie usunięto rozliczenia lub zapisów kasy dokumentu." : "Nie wycofano dokumentu.";
    ShowAfterLocks([what] {
      MessageWindow(MB_WARNING, Sys(what), Sys("Dokument zostanie usunięty przy następnym otwarciu rejestru."));
    });
  }
  // Its refused deletions left in the buffers would be written, and
  // refused, again by the register's next move; the refusal was told.
  e4set_code(engine, 0);
  d4changed(Z5SPRE.table, 0);
  d4changed(headers, 0);
  return 0;
}

namespace header_steps {

// A save kept in its form: not written, or taken back (`givenUp`: the wait
// for another workstation given up, else a refusal told in its box).
void TellDocumentNotSavedYet(bool givenUp) {
  MessageWindow(MB_WARNING, Sys("Dokument nie został jeszcze zapisany."),
                Sys(givenUp ? "Zapisz go (F2), gdy inne stanowisko zwolni dane."
                            : "Zapisz go (F2), gdy przyczyna błędu zostanie usunięta."));
}

}  // namespace header_steps

namespace {

// In the auxiliary register only pro forma invoices and kind 9 are paid and
// printed after their save.
bool PaidAfterSave(int kind) { return Register() != 2 || kind == 6 || kind == 9; }

// The header's last write: its stamp in place of the entry's mark. 0, the
// lock's r4locked, or -1.
int WriteFinalStamp(long record, const std::string& stamp) {
  DbTable* headers = Z5SPRZ.table;
  int locked = go_and_lock(headers, record);
  if (locked != 0) return locked == r4locked ? locked : -1;
  std::memcpy(f4assign_ptr(H("INF")), stamp.data(), stamp.size());
  int written = WriteCurrentHeader();
  if (d4unlock(headers) != 0) written = -1;
  return written;
}

// A step's result: 0 done; r4locked when the operator gave up its lock's
// wait; STEP_REFUSED when the engine refused a lock or a write (its box told
// why); STEP_CHANGED when another workstation changed the header since this
// one last read it; STEP_APPENDED when lines of it are left as appended,
// their stock never moved; -1 when the save found the document wrong (its
// totals).
constexpr int STEP_REFUSED = -2, STEP_CHANGED = -3, STEP_APPENDED = -4;
int Outcome(int result) {
  if (result == 0 || result == r4locked) return result;
  return Z5SPRZ.table->engine->error_code < 0 ? STEP_REFUSED : -1;
}

// The save stopped at a lock's wait the operator gave up, or at a lock or a
// write refused: the document stays as written so far, with its number,
// lines and mark, and the operator goes back to its form holding `form`
// (what was typed, as the save last wrote it), to save it again or leave
// it. The cash entries its payments wrote go, as its next save writes them
// again, and the header is then read back as they left it. A save stopped
// by lines left as appended (`appended`) names them. False when the save is
// not to be kept, or cannot be.
bool KeepUnsavedDocument(int step, long record, bool paying, const std::string& form,
                         const std::vector<AppendedLine>& appended) {
  if (step != r4locked && step != STEP_REFUSED && step != STEP_CHANGED && step != STEP_APPENDED) return false;
  DbTable* headers = Z5SPRZ.table;
  // What the refused write left in the buffers is not tried again; the
  // refusal was told, and the next save is a step of its own.
  e4set_code(headers->engine, 0);
  d4changed(Z5SPRE.table, 0);
  d4changed(headers, 0);
  if (d4go(headers, record) != 0) return false;
  if (paying) {
    if (UsunZapisyKasy(SourceType(), WorkingYear(), f4long(H("REC")), 0) != 0 || d4go(headers, record) != 0)
      return false;
  } else {
    std::memcpy(d4record(headers), form.data(), form.size());
  }
  // The box stands over the form as it is kept, with the number it holds.
  RedisplayHeaderForm();
  if (step == STEP_CHANGED)
    MessageWindow(MB_WARNING, Sys("Dokument nie został jeszcze zapisany."),
                  Sys("Został zmieniony na innym stanowisku."));
  else if (step == STEP_APPENDED)
    TellSaveRefusedForAppended(appended);
  else
    TellDocumentNotSavedYet(step == r4locked);
  return true;
}

}  // namespace

// Takes back the new document at `record` after a failed save. The engine
// stops after a failure it has told, and what the refused write left in
// the buffers is not tried again. Should the disk refuse the take-back too,
// the mark stays and the next opening of the register removes the
// document; the operator has read the failure once, and the take-back's
// refusals are not told again.
void TakeBackNewDocument(long record) {
  DbTable* headers = Z5SPRZ.table;
  DbTakeBack scope(headers->engine);
  d4changed(Z5SPRE.table, 0);
  d4changed(headers, 0);
  if (d4go(headers, record) == 0) anuluj_nowy_dokument();
}

int zapisz_dokument(DbTable*, int (*)(int), int (*)(int)) {
  kontekst_sprzedazy& c = Ctx();
  int kind = f4int(H("TYV"));
  TakeTypedNuk(kind);
  DbTable* headers = Z5SPRZ.table;
  DbTable* lines = Z5SPRE.table;
  long record = d4recno(headers);
  // The save is a step of its own: an error an earlier step met was told
  // then, and would stop this one before it starts.
  e4set_code(headers->engine, 0);
  // The header is saved by its last write: until then it keeps the entry's
  // mark, so a save cut off (the disk full, the power gone) is taken back.
  DbField* stamp = H("INF");
  const std::string savedStamp(f4ptr(stamp), f4len(stamp));
  KeepHeaderEntryMark(stamp);
  // The form's header as the save last wrote it (before its first write, as typed).
  std::string form = db_record_image(headers);
  // What was typed goes only over the header as this workstation last read
  // or wrote it, read again under the lock.
  const std::string shown = db_record_as_read(headers);
  d4changed(headers, 0);
  auto write = [&] {
    int written = Outcome(WriteCurrentHeader());
    if (written == 0) form = db_record_image(headers);
    return written;
  };
  int step = Outcome(LockTable(headers));
  bool linesLocked = false;
  if (step == 0) {
    step = Outcome(LockTable(lines));
    linesLocked = step == 0;
  }
  if (step == 0) {
    int taken = TypedOverShown(headers, record, shown, form);
    step = taken == FORM_CHANGED ? STEP_CHANGED : Outcome(taken);
  }
  // A line whose take was refused holds no stock: the document is not
  // saved billing it, nothing of the save written.
  std::vector<AppendedLine> appended;
  if (step == 0) {
    const long rec = f4long(H("REC"));
    step = Outcome(FindLinesLeftAppended({lines, "STA", rec, [rec] { return SeekSalesLinesByRek(rec); }}, &appended));
    if (step == 0 && !appended.empty()) step = STEP_APPENDED;
  }
  if (step == 0) step = write();
  // A save that went back to its form keeps the number it took.
  bool numbered = salesOptions.autoNumbering == 'T' && salesOptions.standardNumbering == 'T' && f4long(H("NRV")) == 0;
  if (step == 0 && numbered) {
    c.next.number = 0;
    step = Outcome(nastepny_numer_dokumentu(0) == 0 && d4go(headers, record) == 0 ? 0 : -1);
    if (step == 0 && c.next.number > 0) {
      f4assign_long(H("NRV"), c.next.number);
      step = write();
    }
  }
  bool differ = false;
  if (step == 0) {
    bool summary = salesOptions.stored24 == 'T';
    int checked = summary ? zapisz_pozycje_z_podsumowania(kind) : sprawdz_pozycje_dokumentu(kind);
    differ = !summary && checked == POSITIONS_DIFFER;
    step = Outcome(checked == 0 ? 0 : -1);
    if (step == 0) step = write();
  }
  if (linesLocked) d4unlock(lines);
  d4unlock(headers);
  // Told with the tables let go.
  if (differ) TellPositionsDiffer();
  // The cash entry and the settlement belong to the document: written
  // before its stamp, so that a save cut off among them is taken back whole.
  bool paying = step == 0 && PaidAfterSave(kind);
  if (paying) step = Outcome(platnosci_po_zapisaniu());
  if (step == 0) step = Outcome(WriteFinalStamp(record, savedStamp));
  if (step == 0) {
    EndHeaderEntry();
    return 0;
  }
  if (KeepUnsavedDocument(step, record, paying, form, appended)) return BROWSE_BACK_TO_FORM;
  TakeBackNewDocument(record);
  return -1;
}

int po_zapisaniu_dokumentu() {
  int kind = f4int(H("TYV"));
  if (!PaidAfterSave(kind)) return 0;
  bool printed =
      salesOptions.printAfterSave == 'T' && salesOptions.stored18 == 'N' && Pytanie(MSG_START_PRINT) != KEY_ESC;
  if (printed) {
    drukuj_dokument_sprzedazy(kind, Z5SPRZ.table, 0, nullptr, Register());
    platnosc_po_wydruku();
  }
  int stm = f4int(H("STM"));
  if (stm >= 1) Def().lastDelivery = stm;
  return 0;
}

