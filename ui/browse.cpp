// The browse's set-up and run: its context on the stack of browses, its
// windows, the menu it runs, and the common browse keys.
#include "ui/browse.h"

#include <new>

#include "db/db_errors.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/memory.h"
#include "env/session/environment.h"
#include "ui/browse_parts.h"
#include "ui/definition_lists.h"
#include "ui/desktop.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/rights.h"
#include "ui/stamp_window.h"
#include "ui/std_windows.h"
#include "ui/window4.h"

// Runs one browse at a time as a screen of windows around a menu, always on the context that
// CurrentBrowse points to; contexts nest through their previous pointer. allocate_browse pushes a
// context filled with defaults, the caller then sets its lists and hooks, zrob_browse runs it and
// free_browse pops it, in that order. While the menu runs, keys go to BrowseKey, and an action
// reports the outcome by setting result, which zrob_browse returns once its windows are closed.
BrowseContext* CurrentBrowse = nullptr;
long LastAppendedRecord = 0;
BrowsePrintRoutine BrowsePrintTabulogram = nullptr;

using namespace browse_parts;

namespace {

constexpr int MSG_NO_ITEMS = 50007;
constexpr int KEY_ALT_U = 0x1600, KEY_ALT_D = 0x2000, KEY_ALT_M = 0x3200, KEY_ALT_K = 0x2500;
constexpr int KEY_SLASH = 47;

// The list ends at the entry flagged DEF_LAST, whose own tag is tested before the walk stops. A
// list without that flag would be read past its end.
bool AnyTaggedColumn(ScrollColumn* list) {
  if (!list) return false;
  for (ScrollColumn* col = list;; col++) {
    if (col->tag && *col->tag) return true;
    if (col->flags & DEF_LAST) return false;
  }
}

}  // namespace

namespace browse_parts {

BrowseContext* Ctx() { return CurrentBrowse; }

// An error the engine met was told in its box when it was met; left set, it
// would stop every later step of the operator before it starts (the next
// save's locks, the list shown again after a failed action).
void DropToldError(BrowseContext* c) {
  if (c->table) e4set_code(c->table->engine, 0);
}

// The browse blanks the record buffer to show or fill a record that is not
// stored yet; the engine must never write that buffer back over the record
// the table stands on.
void BlankRecord(DbTable* table) {
  d4blank(table);
  // Must follow d4blank, which itself marks the record as changed.
  d4changed(table, 0);
}

int Filter(BrowseContext* c) { return c->filter_fn ? c->filter_fn(c->filter_data) : X4_ACCEPT; }

// The scan's filter: a list never shows a deleted record (a table walked in
// record order passes over them only here), then the module's filter.
int ListedFilter(intptr_t user) {
  auto* c = reinterpret_cast<BrowseContext*>(user);
  // Tested first, so the module's filter is never asked about a deleted record.
  if (d4deleted(c->table) == 1) return X4_REJECT;
  return Filter(c);
}

// A negative handle means no window. The handle is reset after closing, so a second call does
// nothing.
void CloseWindow(int* handle) {
  if (*handle < 0) return;
  w4deactivate(*handle);
  w4close(*handle);
  *handle = -1;
}

}  // namespace browse_parts

// ---- context

int browse_empty_function() { return 0; }
int browse_empty_filter(intptr_t) { return X4_ACCEPT; }

namespace {
int NoKey(int) { return 0; }
int EmptyStep(int) { return 0; }
}  // namespace

// Returns -1 with the stack untouched when memory runs out. The table's tag selection is changed
// here and free_browse does not put it back.
int allocate_browse(BrowseContext** ctx, DbTable* table, DbTag* tag, ScrollColumn* columns, int menu_window) {
  void* memory = u4alloc(sizeof(BrowseContext));
  if (!memory) return -1;
  // The empty parentheses zero every field, so whatever is not set below starts as null or 0.
  BrowseContext* c = new (memory) BrowseContext();
  c->table = table;
  c->columns = columns;
  c->menu_window = menu_window;
  if (table) d4tag_select(table, tag);
  c->record_row = 16;
  c->record_height = 11;
  c->edit_height = 10;
  Environment* env = EnvCurrent();
  if (env) {
    c->saved_char_routine = env->menuKeyRoutine;
    c->saved_caret_row = env->caretRow;
    c->saved_caret_col = env->caretColumn;
  } else {
    // Negative positions tell free_browse to leave the caret alone.
    c->saved_caret_row = c->saved_caret_col = -1;
  }
  c->filter_fn = browse_empty_filter;
  c->seek_window = -1;
  c->list_window = c->rel_window = c->record_window = c->edit_window = -1;
  c->blank_window = c->footer_window = -1;
  c->append_fn = lock_and_append;
  // Hooks get do-nothing defaults that answer 0, so a step goes on when the module sets none.
  c->before_new = c->on_cancel = c->form_accepted = c->on_validate = c->after_append = browse_empty_function;
  c->before_write = c->after_write = EmptyStep;
  // MODIFY_PREPARE is left null, unlike the other slots, so it has to be tested before it is
  // called.
  for (int i = 0; i < MODIFY_HOOKS; i++)
    if (i != MODIFY_PREPARE) c->modify_hooks[i] = browse_empty_function;
  c->delete_questions = c->before_delete = c->after_delete = browse_empty_function;
  c->key_hook = c->pre_key_hook = NoKey;
  c->top_fn = x4top;
  c->bottom_fn = x4bottom;
  c->skip_fn = x4skip;
  c->result = -1;
  c->previous = CurrentBrowse;
  CurrentBrowse = c;
  *ctx = c;
  w4cursor(-1, -1);
  add_help_line();
  return 0;
}

// Pops the top context whatever ctx points to, then stores the new top there; nested browses must
// therefore be freed in reverse order of allocation.
void free_browse(BrowseContext** ctx) {
  BrowseContext* c = CurrentBrowse;
  if (!c) return;
  remove_help_line();
  CurrentBrowse = c->previous;
  if (ctx) *ctx = CurrentBrowse;
  n4char_routine(c->saved_char_routine);
  if (c->saved_caret_row >= 0 && c->saved_caret_col >= 0) w4cursor(c->saved_caret_row, c->saved_caret_col);
  // The context was built in place in u4alloc memory, so its destructor is called by hand before
  // the memory is released.
  c->~BrowseContext();
  u4free(c);
}

// Gives -1 without a context or table, or when the first display fails, and 0 after Esc or
// browse_zakoncz.
int zrob_browse(int recordLines, int editLines, long start) {
  BrowseContext* c = Ctx();
  if (!c || !c->table) return -1;
  int rows = Desktop.rows, cols = Desktop.cols;
  int remembered = w4select(-1);
  if (AnyTaggedColumn(c->columns)) set_fun_help("Ctrl+I", "Indeks", 1);
  c->list_window = c->rel_window = c->record_window = -1;
  c->current_row = 0;
  c->result = -1;

  c->blank_window = w4define(1, 0, 1, cols - 1);
  w4attribute(7);
  w4popup();
  w4activate(c->blank_window);
  if (c->footer) {
    c->footer_window = w4define(rows - 2, 0, rows - 2, cols - 1);
    w4attribute(TITLE_ATTR);
    w4popup();
    w4activate(c->footer_window);
    w4centre(0, c->footer);
  }

  // Without edit definitions of its own, the form reuses those of the record window.
  if (!c->edit_texts) c->edit_texts = c->record_texts;
  if (!c->edit_lines_source) {
    c->edit_lines_source = c->record_lines_source;
    c->edit_lines_fixup = c->record_lines_fixup;
    c->edit_lines_count = c->record_lines_count;
  }
  bool recordWindow = c->record_texts || c->record_wigets;
  if (recordWindow) {
    // The two extra rows are the frame. With 25 screen rows and recordLines 9, the height is 11,
    // the record window takes rows 12 to 22 above the footer's row 23, and list_rows is 7, so the
    // list window spans rows 2 to 11.
    c->record_height = recordLines + 2;
    BrowseSetEditHeight(c, editLines + 2);
    c->record_row = rows - 2 - c->record_height;
    c->list_rows = c->record_row - 5;
  } else {
    // With no record window the list reaches down to the footer: 25 rows give list_rows 18 and a
    // window over rows 2 to 22.
    c->list_rows = rows - 7;
  }

  c->shown_tag = d4tag_selected(c->table);
  if (c->columns) {
    c->list_window = w4define(2, 0, c->list_rows + 4, cols - 1);
    w4attribute(LIST_ATTR);
    w4popup();
    w4activate(c->list_window);
    c->list_width = ScrollColumnsHeader(c->columns, c->title, TITLE_ATTR, NAMES_ATTR);
  }
  if (recordWindow) {
    c->record_window = w4define(c->record_row, 0, c->record_row + c->record_height - 1, cols - 1);
    w4attribute(RECORD_ATTR);
    w4border(kStdFrame, RECORD_BORDER);
    Window4* w = w4record(c->record_window);
    if (w) w->colourSet = BrowseEditColours;
    w4popup();
    w4activate(c->record_window);
  }
  c->seek_window = DefineSeekWindow(-1, -1, -1, -1, nullptr, 2, nullptr, nullptr);

  BlankRecord(c->table);
  DrawRecordWindow(c, true);
  // The scan keeps the context's address and ListedFilter reads filter_fn through it, so a filter
  // changed later applies without a new x4init.
  x4init(&c->scan, c->table, ListedFilter, reinterpret_cast<intptr_t>(c));

  // If nothing can be displayed, the menu is skipped and result stays -1.
  if (Display(c, start) == 0) {
    n4lotus(c->menu_window);
    n4char_routine(BrowseKey);
    int answer;
    // A slash that ends the menu only starts it again.
    do {
      answer = n4activate(c->menu_window, 1, nullptr, nullptr, 1);
    } while (answer == KEY_SLASH);
    // The caller's key routine comes back only in free_browse.
    n4char_routine(nullptr);
    if (answer == KEY_ESC) c->result = 0;
  }

  if (c->rel_shown) {
    CloseWindow(&c->rel_window);
    c->rel_shown = 0;
  }
  CloseWindow(&c->seek_window);
  CloseWindow(&c->record_window);
  CloseWindow(&c->list_window);
  CloseWindow(&c->footer_window);
  CloseWindow(&c->blank_window);
  w4select(remembered);
  // Copied out because free_browse destroys the context.
  LastAppendedRecord = c->last_appended;
  return c->result;
}

int EmptyBrowseWarning(BrowseContext* c) {
  if (!c || !c->is_empty) return 0;
  Uwaga(MSG_NO_ITEMS);
  return -1;
}

void BrowseSetEditHeight(BrowseContext* c, int height) {
  c->edit_height = height;
  // The edit window ends just above the footer: 25 rows and height 12 give first row 11 and last
  // row 22.
  c->edit_row = Desktop.rows - 2 - height;
}

int DefineEditModifyWindow(BrowseContext* c) {
  return DefineBroAppeWindow(28 - c->edit_height, 0, c->edit_height, 80, nullptr, 0, nullptr, nullptr);
}

int browse_drukuj() {
  BrowseContext* c = Ctx();
  if (!c) return -1;
  if (!BrowsePrintTabulogram) {
    Informacja(Utf8ToMazText("Drukowanie nie jest jeszcze dostępne.").c_str());
  } else {
    BrowsePrintTabulogram(c->print_columns, &c->scan, c->table, c->shown_tag, c->print_title, c->print_subtitle,
                          nullptr, 0);
  }
  // The printout works on the browse's own scan and table, so the list is displayed anew
  // afterwards; only a failure of that display gives -1.
  return Display(c, 0) < 0 ? -1 : 0;
}

int browse_zakoncz() {
  BrowseContext* c = Ctx();
  // Marks a normal end, since result would otherwise still be -1.
  if (c) c->result = 0;
  return -3;
}

// ---- the common browse keys

void hot_keys(int key, int appendArg, int appendRight, int modifyArg, int modifyRight, int deleteArg,
              int deleteRight, DbField* stampField) {
  // Esc as the argument is tested first, so a disabled action never brings up the message about a
  // missing right.
  auto allowed = [](int arg, int right) { return arg != KEY_ESC && (right < 0 || pass_tab_test_and_inform(right)); };
  switch (key) {
    case KEY_DEL:
    case KEY_ALT_U:
      if (allowed(deleteArg, deleteRight)) browse_skasuj(deleteArg);
      break;
    case KEY_INS:
    case KEY_ALT_D:
      if (allowed(appendArg, appendRight)) browse_dopisz(appendArg);
      break;
    case KEY_ALT_M:
      if (allowed(modifyArg, modifyRight)) browse_modyfikuj(modifyArg);
      break;
    case KEY_ALT_K:
      RecordStampKey(stampField);
      break;
    default:
      break;
  }
}
