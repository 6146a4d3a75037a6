/*
 * Builds lists of codes with texts and lets the operator pick one in a popup menu.
 * ResetSelectionDefinition comes first: it points the single `target` at the caller's array, and
 * DefineSelection then adds to that target, so one list is built at a time. The texts share one
 * block held by the first entry, which FreeSelections releases. OpenSelectionList shows a finished
 * list and turns the menu's result back into a code.
 */
#include "ui/selection.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "env/session/environment.h"
#include "env/error_log.h"
#include "env/messages.h"
#include "ui/desktop.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/std_windows.h"
#include "ui/window4.h"

namespace {

// The list DefineSelection appends to.
struct SelectionTarget {
  Selection* array = nullptr;
  int count = 0;
  int capacity = 0;
  int textWidth = 0;    // the width the caller asked for
  int lineWidth = 0;    // the lines' width: the text width, or the longest entry's when that is longer
  int prefixWidth = 0;
} target;

// A line's room in the pool: the widest entry a pick window (its frame and
// a blank each side inside it) shows whole on 80 columns.
constexpr int LINE_ROOM = 76;

// Bytes from one pool line to the next, the NUL included: 77 for a text width of 40, 101 for a
// text width of 100.
size_t Stride() { return static_cast<size_t>(std::max(target.textWidth, LINE_ROOM)) + 1; }

const char kPickTitle[] = " WYBIERZ ";

MenuKeySource pickPreviousRoutine = nullptr;

// Keys still come from the routine in force before the pick window opened, or from g4char when
// there was none; only F2 is changed.
int PickKey() {
  int key = pickPreviousRoutine ? pickPreviousRoutine() : g4char();
  return key == KEY_F2 ? KEY_ENTER : key;
}

}  // namespace

void ResetSelectionDefinition(Selection* array, int bytes, int textWidth, int prefixWidth) {
  target = SelectionTarget{};
  if (!array || bytes < static_cast<int>(sizeof(Selection))) return;
  std::memset(array, 0, static_cast<size_t>(bytes));
  target.array = array;
  // One entry is held back as the end mark: an array of 11 entries takes 10 texts.
  target.capacity = bytes / static_cast<int>(sizeof(Selection)) - 1;
  target.textWidth = target.lineWidth = std::max(textWidth, 0);
  target.prefixWidth = std::max(prefixWidth, 0);
  if (target.capacity > 0) array[0].text = static_cast<char*>(std::calloc(static_cast<size_t>(target.capacity), Stride()));
  // With no pool, a capacity of 0 makes DefineSelection log a full list instead of writing through
  // a null pointer.
  if (!array[0].text) target.capacity = 0;
}

void DefineSelection(int32_t code, TextRef text, const char* rightText, int flags) {
  if (!target.array || target.count >= target.capacity) {
    ErrLogMessage(EL_ERROR, LOG_SELECTION_FULL, TextRef());
    return;
  }
  char* const pool = target.array[0].text;
  char* line = pool + static_cast<size_t>(target.count) * Stride();

  int shown = (flags & SEL_SHOW_CODE) ? (code == SEL_BLANK_CODE ? 0 : code) : target.count + 1;
  char number[24];
  std::snprintf(number, sizeof number, (flags & SEL_TWO_DIGITS) ? "%2d." : "%d.", shown);
  std::string all = number;
  if (static_cast<int>(all.size()) < target.prefixWidth) all.append(target.prefixWidth - all.size(), ' ');
  const char* body = EnvFindString(text);
  all += body ? body : "";
  // An entry longer than the text width is kept whole (the pick window
  // shows it so) and widens every line, unless a right-hand text is to end
  // it at the text width.
  const size_t width = static_cast<size_t>(target.textWidth);
  // With a text width of 20 and the right-hand text "12,50", the line is made 20 long and columns
  // 15 to 19 are overwritten.
  if (rightText && *rightText) {
    all.resize(width, ' ');
    size_t n = std::min(std::strlen(rightText), width);
    all.replace(width - n, n, rightText, n);
  }
  all.resize(std::min(all.size(), Stride() - 1));
  // All lines must stay equally long. If they are 20 wide and the new one is 26, each earlier line
  // gets 6 blanks from column 20, over its old NUL, and a new NUL at 26.
  if (static_cast<int>(all.size()) > target.lineWidth) {
    for (int i = 0; i < target.count; i++) {
      char* earlier = pool + static_cast<size_t>(i) * Stride();
      std::memset(earlier + target.lineWidth, ' ', all.size() - static_cast<size_t>(target.lineWidth));
      earlier[all.size()] = '\0';
    }
    target.lineWidth = static_cast<int>(all.size());
  }
  all.resize(static_cast<size_t>(target.lineWidth), ' ');
  std::memcpy(line, all.data(), all.size());
  line[all.size()] = '\0';

  target.array[target.count].text = line;
  target.array[target.count].code = code;
  target.count++;
}

void FreeSelections(Selection* array) {
  if (!array) return;
  std::free(array[0].text);
  array[0].text = nullptr;
  // Forgetting the target keeps a later DefineSelection from writing into the freed pool.
  if (target.array == array) target = SelectionTarget{};
}

int SelectionCount(const Selection* list) {
  int n = 0;
  while (list && list[n].text && list[n].text[0]) n++;
  return n;
}

int ListCodeIndex(const Selection* list, int32_t code) {
  int n = SelectionCount(list);
  for (int i = 0; i < n; i++)
    if (list[i].code == code) return i;
  return -1;
}

int OpenSelectionList(const Selection* list, int32_t code, int row, int col) {
  int count = std::min(SelectionCount(list), SEL_MAX_SHOWN);
  if (count == 0) return -1;
  Environment* env = EnvCurrent();
  MenuKeySource savedRoutine = env ? env->menuKeyRoutine : nullptr;
  int caretRow = env ? env->caretRow : -1, caretCol = env ? env->caretColumn : -1;
  int saved = Desktop.curHandle;
  Window4* current = Desktop.curWindow;
  int index = ListCodeIndex(list, code);
  // An entry past the shown maximum counts as absent.
  if (index >= count) index = -1;

  // For index 2 asked for at row 3 of a window at row 5, the top is 5 + 3 - 2 - 1 = 5; the last 1
  // is the frame's row.
  if (row == -2)
    row = (Desktop.rows - count - 2) / 2;
  else
    row = (current ? current->row : 0) + row - index - 1;
  // The first text's length serves for the whole list, as DefineSelection pads its lines alike.
  if (col == -2)
    col = (Desktop.cols - static_cast<int>(std::strlen(list[0].text)) - 2) / 2;
  else
    col = (current ? current->col : 0) + col + 2;

  int window = DefineWyboruWindow(row, col, kPickTitle);
  if (window < 0) {
    w4select(saved);
    return -1;
  }
  n4attribute(0xF9, 0x70);
  int first = -1, start = -1;
  for (int i = 0; i < count; i++) {
    int item = n4item(-1, -1, list[i].text);
    if (item < 0) break;
    n4key(static_cast<unsigned char>(list[i].text[0]), 1, 0);
    // Parameters run -1, -2, -3, so a negative result names an entry: -3 is list[2].
    n4parm(-(i + 1));
    if (i == 0) first = item;
    if (i == index) start = item;
  }
  n4start_item(start >= 0 ? start : first);
  n4calc(window, row, col);

  // The caret would blink through the list.
  Window4* w = w4record(window);
  bool caretHidden = false;
  if (w && current && caretRow >= 0 && caretCol >= 0) {
    int r = current->row + caretRow, c = current->col + caretCol;
    // The test reaches one cell past each side, so a caret under the frame is hidden too.
    if (r >= w->row - 1 && r <= w->row + w->height && c >= w->col - 1 && c <= w->col + w->width) {
      w4cursor(-1, -1);
      caretHidden = true;
    }
  }

  MenuKeySource outerPrevious = pickPreviousRoutine;
  pickPreviousRoutine = savedRoutine;
  n4char_routine(PickKey);
  int result = n4activate(window, 0, nullptr, nullptr, 0);
  n4char_routine(savedRoutine);
  pickPreviousRoutine = outerPrevious;

  w4close(window);
  w4select(saved);
  // The caret position is relative to a window, so that window is selected again first.
  if (caretHidden) w4cursor(caretRow, caretCol);
  if (result < 0 && -result <= count) return list[-result - 1].code;
  return -1;
}
