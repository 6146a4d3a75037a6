// The browse's record actions that write its table: append, modify and
// delete, each with what takes back a save or a deletion refused.
#include "ui/browse.h"

#include <cstring>
#include <string>

#include "db/db_errors.h"
#include "db/db_engine.h"
#include "db/db_lock.h"
#include "db/db_names.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "db/record_image.h"
#include "env/code_pages.h"
#include "platform/plat_result.h"
#include "ui/browse_parts.h"
#include "ui/desktop.h"
#include "ui/get4.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/record_form.h"
#include "ui/record_stamp.h"
#include "ui/std_windows.h"
#include "ui/window4.h"

using namespace browse_parts;

namespace {

constexpr int MSG_ASK_DELETE = 50005;

// Why a save's lock or write left its record unsaved: not at all (stored,
// or failed otherwise), the operator gave up the wait for another
// workstation, or the engine refused a lock or a write (its box told why).
enum class Unsaved { NO, GIVEN_UP, REFUSED };
Unsaved UnsavedBy(DbTable* table, int result) {
  if (result == r4locked) return Unsaved::GIVEN_UP;
  if (result != 0 && table->engine->error_code < 0) return Unsaved::REFUSED;
  return Unsaved::NO;
}

// What a refused save left in the buffer is not tried again by the next
// move; the refusal was told, and the next save is a step of its own.
void DropRefusal(DbTable* table) {
  e4set_code(table->engine, 0);
  d4changed(table, 0);
}

void TellNotSavedYet(Unsaved unsaved, DbTable* table) {
  const std::string saved = Utf8ToMazText("Pozycja nie została jeszcze zapisana.");
  if (unsaved == Unsaved::REFUSED) {
    MessageWindow(MB_WARNING, saved.c_str(), Utf8ToMazText("Zapisz ją (F2), gdy przyczyna błędu zostanie usunięta.").c_str());
    return;
  }
  // The file waited for, as the engine kept it; the table's own otherwise.
  DbEngine* engine = table->engine;
  char name[260];
  u4name_piece(name, sizeof name, table->file.name, 0, 1);
  const std::string held = Utf8ToMazText("Zajęty na innym stanowisku: ") +
                           (engine->refused_cause == PLAT_CAUSE_HELD ? engine->refused_file : name);
  e4refused_clear(engine);
  MessageWindow(MB_WARNING, saved.c_str(), Utf8ToMazText("Zapisz ją (F2), gdy inne stanowisko zwolni dane.").c_str(),
                held.c_str());
}

int RunHook(BrowseHook hook) { return hook ? hook() : 0; }

int RunModifyHook(BrowseContext* c, int slot) { return RunHook(c->modify_hooks[slot]); }

}  // namespace

int browse_dopisz(int once) {
  BrowseContext* c = Ctx();
  if (!c) return -1;
  DbTable* table = c->table;
  bool big = Desktop.rows > 30 || Desktop.cols > 80;
  int previous = w4select(-1);
  c->edit_window = DefineEditModifyWindow(c);
  if (big) w4keep_contents();
  w4activate(c->edit_window);
  c->edit_mode = 1;
  c->modify_mode = 0;
  add_help_line();
  set_fun_help("F2", "Zapisz", 2);

  long remembered = 0;
  for (;;) {
    if (!c->is_empty) remembered = d4recno(table);
    BlankRecord(table);
    // The new record's buffer stands over the current record's number:
    // what it holds is never written there.
    if (Filter(c) < 0 || c->before_new() != 0) {
      d4changed(table, 0);
      break;
    }
    int left = 0, refused = 0, saved = 0;
    bool notAccepted = false;   // back to the field the operator was on
    do {
      wyswietl_edit_window_modify(c, c->edit_window, BACKGROUND_ATTR, RECORD_ATTR);
      c->form_start = 1;
      w4select(c->edit_window);
      int mode = BGS_NEW_ITEM | (notAccepted ? BGS_RESUME : 0);
      left = c->append_edits ? build_get_struct(mode, c->append_edits, 0x70) : 0;
      notAccepted = left == 0 && c->form_accepted() != 0;
      if (notAccepted) {
        saved = BROWSE_BACK_TO_FORM;
        continue;
      }
      refused = left == 0 ? c->on_validate() : 0;
      if (left != 0 || refused != 0) break;
      set_pass_inf(0, c->stamp_field);
      d4changed(table, 0);
      DropToldError(c);   // the save is a step of its own
      saved = c->append_fn(table, c->before_write, c->after_write);
    } while (saved == BROWSE_BACK_TO_FORM);
    if (left != 0) {
      d4changed(table, 0);
      c->on_cancel();
      break;
    }
    if (refused != 0) {
      d4changed(table, 0);
      break;
    }
    if (saved != 0 && saved != BROWSE_STORED_STOPPED) {
      d4changed(table, 0);
      break;
    }
    long number = d4recno(table);
    c->last_appended = number;
    if (c->after_append() != 0 || saved == BROWSE_STORED_STOPPED) break;
    if (big) {
      w4deactivate(c->edit_window);
      c->edit_mode = 0;
    }
    int shown = 0;
    if (number <= d4reccount(table)) shown = browse_call(0, number);
    if (big) {
      w4activate(c->edit_window);
      c->edit_mode = 1;
    }
    if (shown != 0 || once == 1) break;
  }

  d4unlock(table);
  remove_help_line();
  CloseWindow(&c->edit_window);
  c->edit_mode = 0;
  w4select(previous);
  DropToldError(c);
  return Display(c, remembered) < 0 ? -1 : 0;
}

int KeepUnsaved(DbTable* table, int result, BrowseHook takeBack) {
  Unsaved unsaved = UnsavedBy(table, result);
  if (unsaved == Unsaved::NO) return result;
  DropRefusal(table);
  if (RunHook(takeBack) != 0) return -1;
  TellNotSavedYet(unsaved, table);
  return BROWSE_BACK_TO_FORM;
}

int AppendKeepingForm(DbTable* table, int (*before)(int), int (*after)(int)) {
  BrowseContext* c = Ctx();
  return KeepUnsaved(table, lock_and_append(table, before, after), c ? c->append_refused : nullptr);
}

void KeepRefusedForms(BrowseContext* ctx) {
  ctx->append_fn = AppendKeepingForm;
  ctx->keep_refused_modify = 1;
}

namespace {

// How the modify's form ended beside a record written (0): left, or
// refused by a hook; changed by another workstation while the form stood
// (told; the form begins again over it as stored); a write or a lock that
// failed (told in its box, or by the hook that took back the save); a hook
// that moved the table.
constexpr int MODIFY_NOT_WRITTEN = 1, MODIFY_CHANGED = 2, MODIFY_FAILED = -1, MODIFY_ELSEWHERE = -2;


// The deletion's write was refused (its box told why) or its wait for
// another workstation given up (`result`): the record stays as stored, and
// what before_delete did is taken back.
int KeepRefusedDelete(BrowseContext* c, long record, int result) {
  bool givenUp = UnsavedBy(c->table, result) == Unsaved::GIVEN_UP;
  DropRefusal(c->table);
  // The hook reads the record as stored; it runs in any case, to end what
  // before_delete began.
  d4go(c->table, record);
  RunHook(c->delete_refused);
  TellNotDeleted(givenUp);
  return Display(c, record) < 0 ? -1 : 0;
}

// Writes the modified record: 0 stored, MODIFY_FAILED, or, when the
// browse keeps refused forms, BROWSE_BACK_TO_FORM after a write the engine
// refused or a wait for another workstation's index lock the operator gave
// up (told in a box; the buffer keeps what was typed, the stored record
// is as it was).
int WriteModified(BrowseContext* c, long record) {
  DbTable* table = c->table;
  if (!c->keep_refused_modify) return d4write(table, record) == 0 && d4flush(table) == 0 ? 0 : MODIFY_FAILED;
  int written = db_wait_for_other([table, record] { return d4write(table, record); }, 0);
  if (written == 0) return d4flush(table) == 0 ? 0 : MODIFY_FAILED;
  return KeepUnsaved(table, written, c->modify_refused) == BROWSE_BACK_TO_FORM ? BROWSE_BACK_TO_FORM : MODIFY_FAILED;
}

// The record's lock, let go while the form stood by a lookup or a hook that
// moved the table, taken again, what was typed put back over the record
// only when it still stands as `shown`. `saved`: the save's hooks have run
// (what they did is taken back when the record is not held so). 0 held;
// MODIFY_CHANGED when another workstation changed it meanwhile (told; the
// form begins again); BROWSE_BACK_TO_FORM when it could not be locked and
// the browse keeps refused forms (told; what was typed stays in the form);
// else MODIFY_FAILED.
int HoldAsShown(BrowseContext* c, long record, const std::string& shown, bool saved) {
  DbTable* table = c->table;
  if (db_read_under_lock(table, record)) return 0;
  const std::string typed = db_record_image(table);
  int held = TypedOverShown(table, record, shown, typed);
  if (held == 0) return 0;
  if (held == FORM_CHANGED) {
    bool again = !saved;
    if (saved && c->keep_refused_modify) {
      // What the save's hooks did is taken back as after a refused write,
      // from the record as typed.
      std::memcpy(d4record(table), typed.data(), typed.size());
      again = RunHook(c->modify_refused) == 0;
    }
    // Nothing of the form is written; no box waits while the record is held.
    d4changed(table, 0);
    d4unlock(table);
    MessageWindow(MB_WARNING, Utf8ToMazText("Pozycja została zmieniona na innym stanowisku.").c_str(),
                  Utf8ToMazText("Nic nie zapisano.").c_str());
    return again ? MODIFY_CHANGED : MODIFY_FAILED;
  }
  d4changed(table, 0);
  std::memcpy(d4record(table), typed.data(), typed.size());
  if (!c->keep_refused_modify) return MODIFY_FAILED;
  return KeepUnsaved(table, held, saved ? c->modify_refused : nullptr) == BROWSE_BACK_TO_FORM ? BROWSE_BACK_TO_FORM
                                                                                              : MODIFY_FAILED;
}

// The modify's form until its record is written or the form ends otherwise.
// The save's hooks and the write find the record under its lock, read
// again when a move let it go, as the form showed it (`shown`).
int RunModifyForm(BrowseContext* c, long record, const std::string& shown) {
  for (;;) {
    c->form_start = 1;
    w4select(c->edit_window);
    int left = -1;
    int mode = BGS_ASK;
    do {
      left = c->append_edits ? build_get_struct(mode, c->append_edits, 0x70) : -1;
      mode = BGS_ASK | BGS_RESUME;   // back to the field the operator was on
    } while (left == 0 && c->form_accepted() != 0);
    if (left != 0) {
      RunModifyHook(c, MODIFY_CANCEL);
      return MODIFY_NOT_WRITTEN;
    }
    int held = HoldAsShown(c, record, shown, false);
    if (held == 0) {
      set_pass_inf(STAMP_KIND_MODIFIED, c->stamp_field);
      int saved = RunModifyHook(c, MODIFY_SAVE);
      if (saved == MODIFY_KEPT_IN_FORM) {
        // The save hook kept the record unsaved, as typed, and told why.
        wyswietl_edit_window_modify(c, c->edit_window, BACKGROUND_ATTR, RECORD_ATTR);
        continue;
      }
      if (saved != 0 || RunModifyHook(c, MODIFY_AFTER) != 0) return MODIFY_NOT_WRITTEN;
      // A hook that left the table on another record left its buffer there too.
      if (d4recno(c->table) != record) return MODIFY_ELSEWHERE;
      DropToldError(c);   // the save is a step of its own
      held = HoldAsShown(c, record, shown, true);
      if (held == 0) held = WriteModified(c, record);
    }
    if (held != BROWSE_BACK_TO_FORM) return held;
    wyswietl_edit_window_modify(c, c->edit_window, BACKGROUND_ATTR, RECORD_ATTR);
  }
}

// One modify over the record read under its lock, from its first hook to
// its write.
int ModifyLocked(BrowseContext* c, long record) {
  DbTable* table = c->table;
  // The record as stored when the form opens: what the form types is
  // written only over it. A hook that wrote it under the lock held since
  // shows it as it wrote it.
  std::string shown = db_record_image(table);
  if (RunModifyHook(c, MODIFY_BEFORE) != 0) return MODIFY_NOT_WRITTEN;
  if (db_read_under_lock(table, record) && db_stored_image(table, record, &shown) != 0) return MODIFY_FAILED;
  c->edit_window = DefineEditModifyWindow(c);
  w4activate(c->edit_window);
  c->edit_mode = 1;
  add_help_line();
  set_fun_help("F2", "Zapisz", 2);
  wyswietl_edit_window_modify(c, c->edit_window, BACKGROUND_ATTR, RECORD_ATTR);
  int saved = RunModifyHook(c, MODIFY_PREPARE) == 0 ? RunModifyForm(c, record, shown) : MODIFY_NOT_WRITTEN;
  remove_help_line();
  CloseWindow(&c->edit_window);
  c->edit_mode = 0;
  return saved;
}

}  // namespace

void TellNotDeleted(bool givenUp) {
  MessageWindow(MB_WARNING, Utf8ToMazText("Pozycja nie została usunięta.").c_str(),
                Utf8ToMazText(givenUp ? "Usuń ją ponownie, gdy inne stanowisko zwolni dane."
                                      : "Usuń ją ponownie, gdy przyczyna błędu zostanie usunięta.")
                    .c_str());
}

int browse_skasuj(int ask) {
  BrowseContext* c = Ctx();
  if (!c) return -1;
  if (EmptyBrowseWarning(c) != 0) return 0;
  if (ask && Pytanie(MSG_ASK_DELETE) == KEY_ESC) return 0;
  if (RunHook(c->delete_questions) != 0) return 0;
  DbTable* table = c->table;
  long record = d4recno(table);
  // The row to show after the deletion is found before the record is
  // locked: the skip's move would let its lock go.
  int r = c->skip_fn(&c->scan, -1);
  if (r < 0) {
    DropToldError(c);
    return Display(c, record) < 0 ? -1 : 0;
  }
  long show = r > 0 || c->at_top ? 0 : d4recno(table);
  r = go_and_lock(table, record);
  if (r != 0) {
    // Not locked (the wait given up), or refused with its box: the list stays.
    DropToldError(c);
    return Display(c, 0) < 0 ? -1 : 0;
  }
  int answer = c->before_delete();
  if (answer != 0) {
    d4unlock(table);
    return answer == 1 ? 0 : -1;
  }
  // A hook that moved the table let the record's lock go: it is read again.
  int written = db_read_under_lock(table, record) ? 0 : go_and_lock(table, record);
  if (written == 0) {
    d4delete(table);
    written = db_wait_for_other([table, record] { return d4write(table, record); }, 0);
    // Once the record is written deleted, a refused sync or release is told
    // in its box and changes nothing of that.
    if (written == 0) d4flush(table);
  }
  d4unlock(table);
  if (written != 0) return KeepRefusedDelete(c, record, written);
  c->after_delete();
  return browse_call(0, show) < 0 ? -1 : 0;
}

int browse_modyfikuj(int) {
  BrowseContext* c = Ctx();
  if (!c) return -1;
  if (EmptyBrowseWarning(c) != 0) return 0;
  DbTable* table = c->table;
  long record = d4recno(table);
  int r = go_and_lock(table, record);   // reads the record again under the lock
  if (r > 0) return Display(c, record) < 0 ? -1 : 0;
  if (r < 0) return -1;

  int previous = w4select(-1);
  bool wasModify = c->modify_mode;
  c->modify_mode = 1;
  int saved = ModifyLocked(c, record);
  // Changed by another workstation while the form stood: the form again
  // over the record as stored.
  while (saved == MODIFY_CHANGED) {
    r = go_and_lock(table, record);
    saved = r == 0 ? ModifyLocked(c, record) : r > 0 ? MODIFY_NOT_WRITTEN : MODIFY_FAILED;
  }
  // Esc, a refusing hook or a refused write: the stored record stays as it was.
  if (saved != 0) d4changed(table, 0);
  // A failure told in its box leaves the list as it was; only a record
  // lost from under the modify ends the list.
  int failed = saved == MODIFY_ELSEWHERE;
  d4unlock(table);
  c->modify_mode = wasModify;
  w4select(previous);
  DropToldError(c);
  if (Display(c, record) < 0) failed = 1;
  return failed ? -1 : 0;
}
