// Browse lists: the common screen of the modules. A BrowseContext holds the
// table, the definition lists of what to show and edit, the windows and the
// module's hooks; contexts are stacked and every routine here works on the
// top one. Also the common browse keys (append, modify, delete, stamp).
#pragma once
#include <cstdint>
#include "db/db_scan.h"
#include "env/text_ref.h"

struct DbTable;
struct DbTag;
struct DbField;
struct ScrollColumn;
struct TextCtrl;
struct EditCtrl;
struct TabuColumn;
struct Wiget;

// A hook answers 0 to let the step go on.
typedef int (*BrowseHook)();
typedef int (*BrowseScanRoutine)(DbScanCtx* scan);
typedef int (*BrowseSkipRoutine)(DbScanCtx* scan, long n);
// 0 stored; BROWSE_BACK_TO_FORM: not stored yet, the record kept, the
// operator goes back to its form; BROWSE_STORED_STOPPED: stored, but the
// operator stopped at a step of its save, so no next record is begun;
// anything else ends the append loop.
typedef int (*BrowseAppendRoutine)(DbTable* table, int (*before)(int), int (*after)(int));
constexpr int BROWSE_BACK_TO_FORM = 1;
constexpr int BROWSE_STORED_STOPPED = 2;
typedef int (*BrowseKeyHook)(int key);
typedef void (*BrowseShowHook)();
typedef int16_t (*BrowseResource)();   // a numbered resource
typedef void (*BrowseLinesFixup)(char* lines);
typedef ScrollColumn* (*BrowseColumnsRoutine)();

// The slots of modify_hooks, in the order the modify action calls them.
enum BrowseModifyHook {
  MODIFY_BEFORE = 0,    // the record is locked and read again; non-zero cancels the modify
  MODIFY_PREPARE = 1,   // empty by default: after the record is shown, before the form; non-zero cancels
  MODIFY_SAVE = 2,      // after F2 and the "M" stamp; non-zero: nothing more, no write;
                        // MODIFY_KEPT_IN_FORM: not saved, kept as typed (told), the form again
  MODIFY_AFTER = 3,     // when the save hook gave 0; then the record is written unless this gives non-zero
  MODIFY_CANCEL = 4,    // the operator left the form without saving; result ignored
  MODIFY_HOOKS = 5
};
// The save hook's answer when the record is not saved and stays in its
// form as typed, the operator told why.
constexpr int MODIFY_KEPT_IN_FORM = 2;

struct BrowseContext {
  BrowseScanRoutine top_fn;
  BrowseScanRoutine bottom_fn;
  BrowseSkipRoutine skip_fn;
  BrowseAppendRoutine append_fn;
  BrowseHook before_new;
  int (*before_write)(int);
  int (*after_write)(int appended);
  BrowseHook on_cancel;
  // The form was saved (F2 and the save question), nothing stored yet, in an
  // append and a modify alike; non-zero sends the operator back to the form
  // with the record as typed.
  BrowseHook form_accepted;
  BrowseHook on_validate;
  BrowseHook after_append;
  BrowseHook modify_hooks[MODIFY_HOOKS];
  // Delete: the questions asked after " Czy usunąć? ", the record as
  // listed and not locked yet (no box waits for its operator while the
  // record is held); non-zero: it stays. before_delete then weighs again
  // under the lock what they asked about.
  BrowseHook delete_questions;
  BrowseHook before_delete;
  BrowseHook after_delete;
  BrowseKeyHook key_hook;
  BrowseKeyHook pre_key_hook;
  BrowseShowHook after_show_record;
  BrowseShowHook after_show_edit;
  BrowseShowHook before_wigets;
  DbScanFilter filter_fn;
  intptr_t filter_data;      // a FilterSet* when the filter is FilterFunction
  DbScanCtx scan;
  int (*saved_char_routine)();
  int menu_window;
  ScrollColumn* columns;
  TextCtrl* record_texts;
  EditCtrl* append_edits;
  TextCtrl* edit_texts;
  TabuColumn* print_columns;
  Wiget* record_wigets;
  BrowseResource record_lines_source;
  BrowseLinesFixup record_lines_fixup;
  int record_lines_count;
  BrowseResource edit_lines_source;
  BrowseLinesFixup edit_lines_fixup;
  int edit_lines_count;
  int list_rows;
  int record_height;
  int record_row;
  int edit_height;
  int edit_row;
  int list_width;
  DbTable* rel_table;
  DbTag* rel_tag;
  DbField* rel_key_field;
  DbField* rel_link_field;
  DbField* stamp_field;
  ScrollColumn* rel_columns;
  BrowseColumnsRoutine rel_columns_fn;
  TextRef rel_title;
  TextRef print_title, print_subtitle;
  TextRef title;
  const char* footer;
  DbTable* table;
  int list_window, rel_window, record_window, edit_window, seek_window;
  int current_row;
  int result;
  uint8_t is_empty;
  uint8_t form_start;
  uint8_t rel_shown;
  uint8_t edit_mode;
  uint8_t modify_mode;
  uint8_t at_top, at_end;
  DbTag* shown_tag;
  int saved_caret_row, saved_caret_col;
  long limit_value;
  DbField* limit_field;
  long last_appended;
  BrowseContext* previous;
  // Windows of zrob_browse itself.
  int blank_window, footer_window;
  // Modify: a write the engine refused, or whose wait for another
  // workstation the operator gave up, is told in a box and goes back to
  // the form with what was typed, instead of ending the modify (set by
  // KeepRefusedForms).
  uint8_t keep_refused_modify;
  // Modify, before it goes back to its form: takes back what the save hooks
  // did, so that the next F2 runs them anew; non-zero when it could not
  // (then the modify ends, nothing written).
  BrowseHook modify_refused;
  // Delete: the deletion's write was refused after before_delete let it
  // go; takes back what before_delete did (the record stays).
  BrowseHook delete_refused;
  // Append through AppendKeepingForm, before it goes back to its form:
  // takes back what the save hooks did to the record as typed; non-zero
  // when it could not (then the append ends).
  BrowseHook append_refused;
};

// The top of the stack (NULL when no browse is open), and the record last
// appended by a browse that ended (read by the coded-field lookup).
extern BrowseContext* CurrentBrowse;
extern long LastAppendedRecord;

// The tabulogram printout of a browse; set by the printing layer. Until it
// is set, printing says in a box that it is not available yet.
typedef int (*BrowsePrintRoutine)(TabuColumn* columns, DbScanCtx* scan, DbTable* table, DbTag* tag, TextRef title,
                                  TextRef subtitle, const char* settingsName, int flags);
extern BrowsePrintRoutine BrowsePrintTabulogram;

int allocate_browse(BrowseContext** ctx, DbTable* table, DbTag* tag, ScrollColumn* columns, int menu_window);
void free_browse(BrowseContext** ctx);
int zrob_browse(int recordLines, int editLines, long start);
int browse_call(int unused, long record);
int browse_dopisz(int once);
// After a save's lock or write (`result`): when the engine refused it (its
// box told why) or the operator gave up the wait for another workstation,
// the told error and what the buffer held for writing are dropped,
// `takeBack` (when given) takes back what the save did before it (non-zero:
// it could not, -1), and a box says the record is not saved yet:
// BROWSE_BACK_TO_FORM, for the operator to go back to the form with what
// was typed. Any other result as it came.
int KeepUnsaved(DbTable* table, int result, BrowseHook takeBack);
// An append_fn for forms whose typed record must outlive a failed save:
// lock_and_append, but when the operator gave up the lock's wait, or the
// engine refused a lock or a write (its box told why), the browse's
// append_refused takes back what the save hooks did, a box says the record
// is not saved yet and the operator goes back to the form with what was
// typed (BROWSE_BACK_TO_FORM).
int AppendKeepingForm(DbTable* table, int (*before)(int), int (*after)(int));
// A form whose save is refused keeps what was typed: the append through
// AppendKeepingForm, the modify with keep_refused_modify. For browses whose
// save hooks may run again on the next F2.
void KeepRefusedForms(BrowseContext* ctx);
// A deletion whose write is refused, or whose wait for another
// workstation's index lock is given up, is told, and the record stays
// listed as stored.
int browse_skasuj(int ask);
// The box of a deletion that did not happen, the record as stored: a write
// refused (its box told why), or a wait for another workstation given up.
void TellNotDeleted(bool givenUp);
// A pattern search of the top browse in the text of each record, shown as
// it goes (Down and Up go on to the next or the previous match); the record
// found, 0 or -1 as Locate.
long BrowseLocate(const char* fragment, DbLocateText text);
// The modify action on the current record: 0, or -1 when the list cannot
// go on (a hook left the table on another record, or the list cannot be
// shown again).
int browse_modyfikuj(int unused);
int browse_drukuj();
int browse_zakoncz();
void browse_active_display_relate(BrowseContext* ctx);
void browse_reset_display_relate(BrowseContext* ctx);
int BrowseSwitchTag(BrowseContext* ctx);
// " Brak pozycji !" and -1 when the last display found no record, else 0.
int EmptyBrowseWarning(BrowseContext* ctx);
int DefineEditModifyWindow(BrowseContext* ctx);
// The edit window's height (its frame included) and its first row with it,
// so that the list drawn above it in edit mode stops there.
void BrowseSetEditHeight(BrowseContext* ctx, int height);
void wyswietl_edit_window_modify(BrowseContext* ctx, int window, int backgroundAttr, int fieldAttr);
void BrowseDispFilterState(int on);
// A flag whose low byte is negative sets the entry's skip bit, any other clears it.
void set_is_format(EditCtrl* list, void* data, int flag);
void SetTextCtrlEnabled(TextCtrl* list, DbField** field, int flag);
int browse_empty_function();
int browse_empty_filter(intptr_t data);

// Scan routines of a browse limited to the records whose limit_field holds limit_value.
int dynfiltr_top(DbScanCtx* scan);
int dynfiltr_bottom(DbScanCtx* scan);
int dynfiltr_skip(DbScanCtx* scan, long n);

// The common browse keys: Del/Alt+U delete, Ins/Alt+D append, Alt+M modify
// (each unless its argument is Esc, after the right's test unless the right
// is negative), Alt+K the record stamp.
void hot_keys(int key, int appendArg, int appendRight, int modifyArg, int modifyRight, int deleteArg,
              int deleteRight, DbField* stampField);
