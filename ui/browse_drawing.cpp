// The browse's drawing: the list's rows, the record window, the related
// records beside it, and the list shown from a record.
#include "ui/browse.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "db/db_errors.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/messages.h"
#include "ui/browse_parts.h"
#include "ui/definition_lists.h"
#include "ui/desktop.h"
#include "ui/wiget.h"
#include "ui/window4.h"

using namespace browse_parts;

namespace {

constexpr int LINE_LENGTH = 78;       // characters of a background line
constexpr int ROW_FRAME = 0x78, ROW_TEXT = 0x7F, ROW_NEGATIVE = 0x74;
constexpr int HL_FRAME = 0x87, HL_TEXT = 0x8F, HL_NEGATIVE = 0x8C;
constexpr int REL_ROW_ATTR = 0x1E, REL_TITLE_ATTR = 0xE1;
// Both texts of BrowseDispFilterState, the blanks and the mark, are exactly this long, so one
// covers the other completely.
constexpr int FILTER_MARK_WIDTH = 9;
constexpr unsigned char RULE_CHAR = 0xC4, RULE_JOIN = 0xC1;

}  // namespace

namespace browse_parts {

// Draws the record the table stands on, so the caller moves the table first and draws after. `row`
// counts from 0 under the header lines. Without a record `highlighted` has no effect and -1 goes
// in place of both text attributes.
void DrawListRow(BrowseContext* c, int row, bool highlighted, bool withRecord) {
  Window4* w = w4record(c->list_window);
  if (!w || !c->columns) return;
  int previous = w4select(c->list_window);
  if (withRecord)
    ScrollColumnsRow(c->columns, FIRST_LIST_ROW + row, highlighted ? HL_FRAME : ROW_FRAME,
                     highlighted ? HL_TEXT : ROW_TEXT, highlighted ? HL_NEGATIVE : ROW_NEGATIVE);
  else
    ScrollColumnsRow(c->columns, FIRST_LIST_ROW + row, ROW_FRAME, -1, -1);
  // The image is addressed by screen position, so the window's own corner is added to the row.
  ImageRepaint(w->col, w->row + FIRST_LIST_ROW + row, w->width, 1);
  w4select(previous);
}

}  // namespace browse_parts

namespace {

// The numbered resource's lines, each LINE_LENGTH characters, passed through the fixup.
std::string LoadLines(ResIdRoutine source, BrowseLinesFixup fixup, int count) {
  // Starting from blanks keeps the full size whatever is found: 3 lines are 234 characters even
  // when the resource is missing or shorter. A negative count gives an empty string.
  std::string lines(static_cast<size_t>(std::max(count, 0)) * LINE_LENGTH, ' ');
  if (!source || count <= 0) return lines;
  uint16_t size = 0;
  const unsigned char* data = EnvFindRcData(RC_ACTIVE_INSTANCE, source, &size);
  if (data) {
    // Bounded twice: by the resource's size, as its text may have no ending zero, and by the lines
    // asked for.
    size_t n = std::min<size_t>(strnlen(reinterpret_cast<const char*>(data), size), lines.size());
    std::memcpy(&lines[0], data, n);
    for (size_t i = 0; i < n; i++)
      if (lines[i] == '\0') lines[i] = ' ';
  }
  // The fixup gets no length, so it must stay within `count` lines. It runs over blanks too when
  // the resource was not found.
  if (fixup) fixup(&lines[0]);
  return lines;
}

// The list has no count: the entry flagged DEF_LAST is drawn and ends it. A list without that flag
// would be read past its end.
void DrawTexts(TextCtrl* list, int attr) {
  if (!list) return;
  w4attribute(attr);
  for (TextCtrl* t = list;; t++) {
    DrawTextCtrl(t);
    if (t->flags & DEF_LAST) break;
  }
}

void RepaintWindow(int handle) {
  Window4* w = w4record(handle);
  if (w) ImageRepaint(w->col, w->row, w->width, w->height);
}

}  // namespace

// ---- related records

namespace browse_parts {

// Pads with blanks on the left: 42 in width 6 gives four blanks and "42". A value longer than the
// width is kept whole, not cut.
std::string RightAligned(long value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  return text;
}

}  // namespace browse_parts

namespace {

// Lists the records whose link field equals the key field of the browse's current record. It
// selects the related table's tag and moves that table, and restores neither; only the selected
// window is put back.
void DrawRelatedRows(BrowseContext* c) {
  Window4* w = w4record(c->rel_window);
  if (!w) return;
  int previous = w4select(c->rel_window);
  if (c->rel_columns_fn) {
    ScrollColumn* list = c->rel_columns_fn();
    // The columns may depend on the current record. The header is drawn again only when another
    // list comes back, after a clear that removes the old one.
    if (list != c->rel_columns) {
      w4clear(0);
      c->rel_columns = list;
      if (list) ScrollColumnsHeader(list, c->rel_title, REL_TITLE_ATTR, REL_ROW_ATTR);
    }
  }
  int rows = w->height - FIRST_LIST_ROW;
  int row = 0;
  if (c->rel_columns && c->rel_table && c->rel_tag && c->rel_key_field && c->rel_link_field) {
    long value = f4long(c->rel_key_field);
    // The seek is by text, so the number is laid out to the key field's width, as a numeric field
    // stands in a record.
    std::string key = RightAligned(value, static_cast<int>(f4len(c->rel_key_field)));
    d4tag_select(c->rel_table, c->rel_tag);
    if (d4seek(c->rel_table, key.c_str()) == 0) {
      // The seek stands on the first match and the tag keeps equal keys together, so the first
      // record with another link value ends the list, as does a full window.
      while (row < rows && !d4eof(c->rel_table) && f4long(c->rel_link_field) == value) {
        ScrollColumnsRow(c->rel_columns, FIRST_LIST_ROW + row, REL_ROW_ATTR, REL_ROW_ATTR, REL_ROW_ATTR);
        row++;
        if (d4skip(c->rel_table, 1) != 0) break;
      }
    }
    // With no match the rule stands in the first row; when the records fill the window there is no
    // room for it.
    if (row < rows) {
      // A closing rule under the last related record.
      w4attribute(REL_ROW_ATTR);
      w4repeat(FIRST_LIST_ROW + row, 0, ' ', w->width);
      int start = 0;
      // Each column's endPos is where its separator stands. With ends at 10 and 25 the rule covers
      // 0 to 9, the join stands at 10 and the rule goes on from 11 to 24; the last column gets no
      // join.
      for (ScrollColumn* col = c->rel_columns;; col++) {
        int end = col->endPos;
        if (end > start) w4repeat(FIRST_LIST_ROW + row, start, RULE_CHAR, end - start);
        if (col->flags & DEF_LAST) break;
        if (end < w->width) w4repeat(FIRST_LIST_ROW + row, end, RULE_JOIN, 1);
        start = end + 1;
      }
      row++;
    }
  }
  w4attribute(REL_ROW_ATTR);
  // Blanks what a longer list of the previous record left below, or all the rows when there are no
  // columns.
  for (; row < rows; row++) w4repeat(FIRST_LIST_ROW + row, 0, ' ', w->width);
  ImageRepaint(w->col, w->row + FIRST_LIST_ROW, w->width, std::max(rows, 0));
  w4select(previous);
}

}  // namespace

namespace browse_parts {

// ---- the record window

// The record window: its texts over the background lines, drawn afresh for
// each record (a field shorter than the last record's, such as a list's
// text or a drawing routine's, must keep no tail of it); a full drawing of
// the wigets the first time, the record's wigets afterwards.
void DrawRecordWindow(BrowseContext* c, bool first) {
  // While the related records are shown they take the record window's place, so every redraw of
  // the record goes to them.
  if (c->rel_shown) {
    DrawRelatedRows(c);
    return;
  }
  Window4* w = w4record(c->record_window);
  if (!w) return;
  int previous = w4select(c->record_window);
  if (c->record_texts) {
    w4clear(0);
    if (c->record_lines_count > 0) {
      std::string lines = LoadLines(c->record_lines_source, c->record_lines_fixup, c->record_lines_count);
      write_to_screen(lines.c_str(), 0, LINE_LENGTH, 0, c->record_lines_count, BACKGROUND_ATTR);
    }
    DrawTexts(c->record_texts, RECORD_ATTR);
    // The hook draws over the finished texts and before the repaint, so what it adds appears with
    // them. The first drawing goes without it.
    if (!first && c->after_show_record) c->after_show_record();
  }
  if (c->record_wigets) {
    if (first) w4clear(0);
    if (c->before_wigets) c->before_wigets();
    if (first) {
      DisplayPageWigets(w, c->record_wigets, 0, 0, 0x0D);
    } else {
      int empty = c->is_empty ? 0x08 : 0;
      DisplayPageWigets(w, c->record_wigets, 0, 0, 0x16 | empty);
      DisplayPageWigets(w, c->record_wigets, 0, 0, 0x07 | empty);
    }
  }
  RepaintWindow(c->record_window);
  w4select(previous);
}

void ShowRecord(BrowseContext* c) { DrawRecordWindow(c, false); }

// ---- display from a record

int Display(BrowseContext* c, long start) {
  DbTable* table = c->table;
  DbEngine* engine = table->engine;
  if (engine->cache.started) {   // read what other workstations changed
    d4opt_suspend(engine);
    d4opt_start(engine);
  }
  // A refused write whose keys could not be taken back left this session's
  // index without a record that stands: rebuilt under its locks (the engine
  // tells it) before the list is walked, else the record stays unlisted
  // and out of the operator's reach. Refused (told in its box), the list
  // goes on as it is and the next display tries again.
  if (table->index_unwritten && !d4lock_test_index(table)) {
    if (db_lock_index_waiting(table, 0) != 0) e4set_code(engine, 0);
    // The lock was tested as not held before the rebuild, so the one let go here was taken by it.
    // Keeping it would block other workstations while the list stands.
    if (d4lock_test_index(table) && d4unlock_index(table) != 0) e4set_code(engine, 0);
  }
  // An empty list has no record to start from, so it is tried again from the top; records may have
  // come since. The flag is set again below if none is found.
  if (c->is_empty) start = 0;
  c->is_empty = 0;
  // Finds the first listed record and puts its number in `start`. Nothing listed is no failure: it
  // sets is_empty and leaves `start` at 0. False is returned only for the other result codes.
  auto fromTop = [&]() -> bool {
    int r = c->top_fn(&c->scan);
    if ((r == 0 || r == 4) && !c->at_end) {
      start = d4recno(table);
    } else if (r == 3 || r == 0 || r == 4) {
      c->is_empty = 1;
      start = 0;
    } else {
      return false;
    }
    return true;
  };
  // A positive `start` is a record number, 0 asks for the first listed record and a negative one
  // for the last.
  if (start == 0) {
    if (!fromTop()) return -1;
  } else if (start < 0) {
    int r = c->bottom_fn(&c->scan);
    if (r == 0 && !c->at_end) {
      start = d4recno(table);
    } else if (r == 3 || r == 4 || r == 0) {
      c->is_empty = 1;
      start = 0;
    } else {
      return -1;
    }
  } else {
    if (d4go(table, start) != 0) return -1;
    // A record that the filter no longer accepts cannot head the list, so the list falls back to
    // its top.
    if (ListedFilter(reinterpret_cast<intptr_t>(c)) != X4_ACCEPT && !fromTop()) return -1;
  }

  // A failed skip does not stop the drawing: the remaining rows are drawn empty and the failure is
  // returned at the end.
  bool failed = false;
  if (w4record(c->list_window) && c->columns) {
    // The starting record always takes the top row, and the highlight goes there with it.
    c->current_row = 0;
    // `n` is the last row's index: 15 list rows give 14. While the edit form stands, its row sets
    // the limit instead, so an edit_row of 14 gives 8, that is rows 0 to 8.
    int n = c->edit_mode ? c->edit_row - 6 : c->list_rows - 1;
    bool record = !c->is_empty;
    for (int i = 0; n > 0 && i <= n; i++) {
      if (record) {
        DrawListRow(c, i, i == c->current_row, true);
        // The row is drawn before the skip, since drawing reads the record the table stands on.
        int r = c->skip_fn(&c->scan, 1);
        if (r < 0) failed = true;
        if (r != 0 || c->at_end) record = false;
      } else {
        DrawListRow(c, i, false, false);
      }
    }
  }
  // The walk may have run off the end. The table goes back to `start`, so its marks must not be
  // left for that position.
  c->at_top = c->at_end = 0;
  if (start > 0) {
    // Brings the table back from the last row drawn to the highlighted one; the record window and
    // the next key work on the current record.
    if (x4go(&c->scan, start) < 0) failed = true;
  } else {
    BlankRecord(table);
    Filter(c);
  }
  if (c->edit_mode)
    wyswietl_edit_window_modify(c, c->edit_window, BACKGROUND_ATTR, RECORD_ATTR);
  else
    ShowRecord(c);
  return failed ? -1 : 0;
}

}  // namespace browse_parts

// Shows the list from `record`, numbered as Display takes it. A change of index should be followed
// by this call: it brings shown_tag in line with the selected tag and redraws the header, and
// BrowseKey logs an error while the two differ.
int browse_call(int, long record) {
  BrowseContext* c = Ctx();
  if (!c) return -1;
  DbTag* selected = d4tag_selected(c->table);
  if (selected != c->shown_tag) {
    c->shown_tag = selected;
    if (w4record(c->list_window) && c->columns) {
      int previous = w4select(c->list_window);
      c->list_width = ScrollColumnsHeader(c->columns, c->title, TITLE_ATTR, NAMES_ATTR);
      w4select(previous);
    }
  }
  return Display(c, record) < 0 ? -1 : 0;
}

// Redraws the whole form from the table's buffer: background lines, texts, then the hook, and one
// repaint at the end so that all appear together. Without texts or an open window it does nothing.
void wyswietl_edit_window_modify(BrowseContext* c, int window, int backgroundAttr, int fieldAttr) {
  if (!c || !c->edit_texts || !w4record(window)) return;
  int previous = w4select(window);
  w4clear(0);
  std::string lines = LoadLines(c->edit_lines_source, c->edit_lines_fixup, c->edit_lines_count);
  if (c->edit_lines_count > 0) write_to_screen(lines.c_str(), 0, LINE_LENGTH, 0, c->edit_lines_count, backgroundAttr);
  DrawTexts(c->edit_texts, fieldAttr);
  if (c->after_show_edit) c->after_show_edit();
  RepaintWindow(window);
  w4select(previous);
}

void BrowseDispFilterState(int on) {
  BrowseContext* c = Ctx();
  if (!c || !w4record(c->list_window)) return;
  int previous = w4select(c->list_window);
  // On an 80-column screen the mark takes columns 70 to 78.
  int col = Desktop.cols - 10;
  w4num_att(0, col, "         ", FILTER_MARK_WIDTH, TITLE_ATTR);
  if (on) w4num_att(0, col, "FILTR !!!", FILTER_MARK_WIDTH, TITLE_ATTR);
  Window4* w = w4record(c->list_window);
  ImageRepaint(w->col, w->row, w->width, 1);
  w4select(previous);
}

// Finds the entry by the address of its data and changes the first match only. The low byte of
// `flag` is read as signed: -1 or 0x80 makes the form skip the field, 0 or 1 lets it be edited
// again.
void set_is_format(EditCtrl* list, void* data, int flag) {
  if (!list) return;
  for (EditCtrl* e = list;; e++) {
    if (e->data == data) {
      if (static_cast<int8_t>(flag & 0xFF) < 0)
        e->flags |= EDIT_SKIP;
      else
        e->flags &= ~EDIT_SKIP;
      return;
    }
    if (e->flags & DEF_LAST) return;
  }
}

// The match is on the address of the field variable, not on the field it points to. Only the flag
// changes, by the same signed low byte as in set_is_format; the screen follows at the next
// drawing.
void SetTextCtrlEnabled(TextCtrl* list, DbField** field, int flag) {
  if (!list) return;
  for (TextCtrl* t = list;; t++) {
    if (t->field == field) {
      if (static_cast<int8_t>(flag & 0xFF) < 0)
        t->flags |= TEXT_HIDDEN;
      else
        t->flags &= static_cast<uint8_t>(~TEXT_HIDDEN);
      return;
    }
    if (t->flags & DEF_LAST) return;
  }
}

void browse_active_display_relate(BrowseContext* c) {
  if (!c || c->rel_shown) return;
  c->rel_shown = 1;
  int previous = w4select(-1);
  // Covers the record window's rows over the full screen width: from row 15 with height 8 it takes
  // rows 15 to 22.
  c->rel_window = w4define(c->record_row, 0, c->record_row + c->record_height - 1, Desktop.cols - 1);
  w4attribute(RECORD_ATTR);
  w4popup();
  w4activate(c->rel_window);
  // Taking the columns and drawing the header here lets DrawRelatedRows find the same list and go
  // straight to the rows.
  if (c->rel_columns_fn) c->rel_columns = c->rel_columns_fn();
  if (c->rel_columns) ScrollColumnsHeader(c->rel_columns, c->rel_title, REL_TITLE_ATTR, REL_ROW_ATTR);
  DrawRelatedRows(c);
  w4select(previous);
}

void browse_reset_display_relate(BrowseContext* c) {
  if (!c || !c->rel_shown) return;
  CloseWindow(&c->rel_window);
  // Cleared before Display, which would otherwise draw the related rows instead of the record
  // window.
  c->rel_shown = 0;
  Display(c, c->is_empty ? 0 : d4recno(c->table));
}
