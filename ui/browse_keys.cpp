// The browse's keys before its menu: the moves of the list, the switch of
// its index, and the search of a fragment.
#include "ui/browse.h"

#include <cstring>

#include "db/db_index.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/error_log.h"
#include "env/temp_strings.h"
#include "ui/browse_parts.h"
#include "ui/definition_lists.h"
#include "ui/desktop.h"
#include "ui/get4.h"
#include "ui/keyboard.h"
#include "ui/std_windows.h"
#include "ui/window4.h"

using namespace browse_parts;

namespace {

constexpr int MSG_TAG_MISMATCH = 50171;
constexpr int LOG_TAG_MISMATCH = 18;
constexpr int KEY_CTRL_W = 23;
// The prompt takes 18 characters and the field starts at column 19, so it ends at column 76.
constexpr int SEEK_LENGTH = 58;

// The text Ctrl+W searches: the record without its deletion mark.
const char* RecordText() {
  DbTable* table = Ctx()->table;
  // The mark is the record's first byte, hence the start one further and the length one shorter.
  return QuickStr(d4record(table) + 1, static_cast<int>(d4record_width(table)) - 1, 0);
}

int LocateShow(long record) { return Display(Ctx(), record); }
void LocateHints(int on) {
  if (on) {
    set_fun_help("\x19", Utf8ToMazText("Następny").c_str(), 9);
    set_fun_help("\x18", "Poprzedni", 10);
  } else {
    remove_fun_help("\x19");
    remove_fun_help("\x18");
  }
}
// Installed by address, so it is static and outlives each search.
const DbLocateView kLocateView = {LocateShow, LocateHints};

// Returns 0 when the key is dealt with, KEY_ESC when the list could not be shown, and the key
// itself when the browse has no search window, so that the caller may still use it.
int FragmentSearch(BrowseContext* c) {
  Window4* w = w4record(c->seek_window);
  if (!w || c->seek_window <= 0) return KEY_CTRL_W;
  int previous = w4select(c->seek_window);
  w4activate(c->seek_window);
  const char* prompt = "Szukaj fragmentu -";
  w4(0, 0, prompt);
  char fragment[SEEK_LENGTH + 1];
  // The field is edited in place at its full length, so it starts as blanks with a closing zero.
  std::memset(fragment, ' ', SEEK_LENGTH);
  fragment[SEEK_LENGTH] = '\0';
  g4(0, static_cast<int>(std::strlen(prompt)) + 1, fragment);
  int key = g4read();
  long found = d4recno(c->table);
  bool searched = key == KEY_ENTER;
  if (searched) found = BrowseLocate(fragment, RecordText);
  w4deactivate(c->seek_window);
  w4select(previous);
  // Leaving the field by a key other than Enter keeps the list as it was.
  if (!searched) return 0;
  // A negative result has no record to show, so the list starts again from its top.
  if (Display(c, found < 0 ? 0 : found) < 0) return KEY_ESC;
  return 0;
}

// The table already stands on the new record. Within the list the highlight moves; past an edge it
// stays on that row and the picture scrolls under it. With 15 rows, a step down from row 14
// scrolls and draws row 14 again.
void MoveHighlight(BrowseContext* c, int step) {
  Window4* w = w4record(c->list_window);
  int last = c->list_rows - 1;
  int next = c->current_row + step;
  if (next < 0 || next > last) {
    if (w && c->columns) ImageScroll(w->col, w->row + FIRST_LIST_ROW, w->width, c->list_rows, step > 0 ? 1 : -1);
    if (w) ImageRepaint(w->col, w->row + FIRST_LIST_ROW, w->width, c->list_rows);
  } else {
    c->current_row = next;
  }
  DrawListRow(c, c->current_row, true, true);
  ShowRecord(c);
}

int KeyUp(BrowseContext* c) {
  // The highlight is taken off before the skip, while the table still stands on this row's record;
  // afterwards the row would show the neighbour's data.
  DrawListRow(c, c->current_row, false, true);
  int r = c->skip_fn(&c->scan, -1);
  if (r != 0 || c->at_top) return Display(c, 0);
  MoveHighlight(c, -1);
  return 0;
}

int KeyDown(BrowseContext* c) {
  DrawListRow(c, c->current_row, false, true);
  int r = c->skip_fn(&c->scan, 1);
  if (r < 0) return Display(c, 0);
  if (r > 0 && !c->at_end) {
    // The move passed the last listed record without marking the end, so one step back returns to
    // the record whose row is highlighted again.
    if (c->skip_fn(&c->scan, -1) != 0) return -1;
    DrawListRow(c, c->current_row, true, true);
    return 0;
  }
  if (c->at_end) {
    DrawListRow(c, c->current_row, true, true);
    return 0;
  }
  MoveHighlight(c, 1);
  return 0;
}

int KeyPgUp(BrowseContext* c) {
  // One row less than a page, so the pages overlap: with 15 rows the list starts 14 records higher
  // and the record left comes out on the bottom row.
  int r = c->skip_fn(&c->scan, -(c->list_rows - 1));
  if (r != 0 || c->at_top) return Display(c, 0);
  return Display(c, d4recno(c->table));
}

int KeyPgDn(BrowseContext* c) {
  int r = c->skip_fn(&c->scan, c->list_rows - 1);
  if (r < 0) return Display(c, 0);
  // A page that ran past the last record steps back onto it. Only -1 from that step counts as a
  // failure.
  if (r > 0 && !c->at_end && c->skip_fn(&c->scan, -1) == -1) return -1;
  return Display(c, d4recno(c->table));
}

}  // namespace

namespace browse_parts {

// Reads one key and carries out those that belong to the list. Keys left to the caller are
// returned; for the list's own keys 0 means done and a negative value a failure.
int BrowseKey() {
  int key = g4char();
  BrowseContext* c = Ctx();
  if (!c) return key;
  DropToldError(c);   // each key starts a step of its own
  DbTable* table = c->table;
  DbTag* selected = d4tag_selected(table);
  // Some code selected another index without browse_call, so the header no longer matches the
  // order. This is logged and the key goes on.
  if (selected != c->shown_tag)
    ErrLogMessage(EL_FORMAT | EL_ERROR | EL_FLUSH, LOG_TAG_MISMATCH, TextRef(MSG_TAG_MISMATCH), d4alias(table),
                  selected ? selected->name : "", c->shown_tag ? c->shown_tag->name : "");
  if (c->pre_key_hook) c->pre_key_hook(key);
  // With no records in the table neither the moves nor key_hook run; the caller gets the key as it
  // is.
  if (d4reccount(table) <= 0) return key;
  switch (key) {
    case KEY_UP:
    case KEY_DOWN:
    case KEY_PGUP:
    case KEY_PGDN:
    case KEY_HOME:
    case KEY_END:
      if (c->is_empty) return 0;
      // Drops presses that piled up during drawing, so a held key does not run the list on after
      // it is released.
      clr_key_buf();
      switch (key) {
        case KEY_UP: return KeyUp(c);
        case KEY_DOWN: return KeyDown(c);
        case KEY_PGUP: return KeyPgUp(c);
        case KEY_PGDN: return KeyPgDn(c);
        case KEY_HOME:
          if (c->top_fn(&c->scan) < 0) return -1;
          return Display(c, 0);
        default: {
          int r = c->bottom_fn(&c->scan);
          if (r < 0) return -1;
          return Display(c, r > 0 || c->at_end ? 0 : d4recno(table));
        }
      }
    case KEY_TAB:
      clr_key_buf();
      return BrowseSwitchTag(c);
    case KEY_CTRL_W:
      if (c->is_empty) return 0;
      return FragmentSearch(c);
    default:
      // A list that shows nothing (its records deleted or filtered out) has
      // no current record for the module's keys.
      if (c->key_hook && !c->is_empty) c->key_hook(key);
      return key;
  }
}

}  // namespace browse_parts

// Goes round the indexes of the columns, passing over columns without one. With A, B and C, B
// leads to C and C back to A; a shown index that no column has leads to A.
int BrowseSwitchTag(BrowseContext* c) {
  if (!c || !c->columns) return 0;
  DbTag* first = nullptr;
  DbTag* wanted = nullptr;
  bool afterShown = false;
  for (ScrollColumn* col = c->columns;; col++) {
    DbTag* tag = col->tag ? *col->tag : nullptr;
    if (tag) {
      if (!first) first = tag;
      if (afterShown && !wanted) wanted = tag;
      // Set after the test above, so the shown index does not pick itself as the next one.
      if (tag == c->shown_tag) afterShown = true;
    }
    if (col->flags & DEF_LAST) break;
  }
  if (!first) return 0;
  if (!wanted) wanted = first;
  clr_key_buf();
  d4tag_select(c->table, wanted);
  // shown_tag still holds the old index here, which makes browse_call redraw the header; the list
  // starts from its top.
  return browse_call(0, 0);
}

// Returns what the search found, or -1 without a browse. The search moves the table, so the caller
// must show the list again afterwards. The view and the help line are in place only while it runs.
long BrowseLocate(const char* fragment, DbLocateText text) {
  BrowseContext* c = Ctx();
  if (!c) return -1;
  add_help_line();
  LocateViewInstall(&kLocateView);
  long found = Locate(&c->scan, fragment, text);
  LocateViewInstall(nullptr);
  remove_help_line();
  return found;
}
