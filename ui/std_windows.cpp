/*
 * Makes the program's standard windows from fixed layouts and keeps the key-hint line. The Define
 * functions hand a Layout to MakeLayout, and those for forms then attach colours, wigets and data
 * through SetForm. open_envr_win makes the long-lived windows, whose handles are kept until
 * close_envr_win. Hint sets form a stack of which only the top one is drawn, and adding or
 * removing hints redraws the line. The two edit loops at the end push a set of their own and take
 * it off when they finish.
 */
#include "ui/std_windows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "env/code_pages.h"
#include "env/session/environment.h"
#include "env/memory.h"
#include "env/messages.h"
#include "platform/screen_hook.h"
#include "ui/desktop.h"
#include "ui/display.h"
#include "ui/get4.h"
#include "ui/keyboard.h"
#include "ui/window4.h"

const char kStdFrame[9] = "\xCB\xCA\xCC\xB9\xC9\xBB\xC8\xBC";

// The colour sets are not constant: some Define functions write entry 2 before use. A window gets
// a pointer to the set, so windows of one kind share it.
unsigned char SearchColours[8] = {0x8E, 0x8F, 0x8F, 0x70, 0x00, 0x90, 0x90, 0x90};
unsigned char EntryColours[8] = {0x8E, 0x8F, 0x8E, 0x70, 0x82, 0x90, 0x90, 0x90};
unsigned char OptionsColours[8] = {0x17, 0x1F, 0x1F, 0x70, 0x1E, 0x90, 0x90, 0x90};
unsigned char IncomeColours[8] = {0x1E, 0x1F, 0x1F, 0x70, 0x1F, 0x90, 0x90, 0x90};
unsigned char BrowseEditColours[8] = {0x17, 0x1F, 0x1F, 0x70, 0x1E, 0x90, 0x90, 0x90};
unsigned char ReportColours[8] = {0x8E, 0x8F, 0x8E, 0x70, 0x00, 0x90, 0x90, 0x90};
unsigned char GlobalOptionsColours[8] = {0x8E, 0x8F, 0x8F, 0x70, 0x00, 0x90, 0x90, 0x90};

namespace {

// Texts in the system's character set.
const char kTitleCritical[] = "B\x9C\x8F" "D KRYTYCZNY";   // BŁĄD KRYTYCZNY
const char kTitleError[] = "B\x9C\x8F" "D";               // BŁĄD
const char kTitleNet[] = "SIE\x95";                       // SIEĆ
const char kTitleCharts[] = "Wybierz dane do wykres\xA2w (max.4)";
constexpr int kPressAnyKey = 50011;

// -1 means that the window is not there, as before open_envr_win and after close_envr_win.
int criticalWindow = -1, helpWindow = -1, netWindow = -1;
// Filled by OpenFiltryWindow, and read by DefineFiltryMenu to place its menu over that window.
int filtersRow = 0, filtersCol = 0, filtersHeight = 0;

// The def values go to DefineWindow beside the caller's own; a caller who wants the standard place
// or size passes -1 for its own.
struct Layout {
  int defRow, defCol, defHeight, defWidth;
  int placement;
  bool saveUnder;
  int attr;
  int titleAttr;
  int frameAttr;   // -1: no frame
};

// Defines a layout window; `frameIfFits` draws the frame only when DefineWindow says it fits.
int MakeLayout(int row, int col, int height, int width, int flags, const Layout& l, const char* title,
               bool frameIfFits = false) {
  // Starts as 1, so the frame is drawn unless DefineWindow clears the lowest bit; without
  // `frameIfFits` the bit is ignored.
  int fits = 1;
  int h = DefineWindow(row, col, height, width, flags, l.defRow, l.defCol, l.defHeight, l.defWidth, l.placement,
                       &fits);
  if (h < 0) return -1;
  // The calls from here on take no handle and act on the window just defined, so nothing may
  // select another one in between.
  if (l.saveUnder) w4popup();
  w4attribute(l.attr);
  if (l.frameAttr >= 0 && (!frameIfFits || (fits & 1))) w4border(kStdFrame, l.frameAttr);
  if (title) w4title(0, -1, title, l.titleAttr);
  return h;
}

void SetForm(int handle, unsigned char* colours, void* wigets, void* data) {
  Window4* w = w4record(handle);
  // The Define functions pass their handle on unchecked, so a failed definition has to end here
  // with no record.
  if (!w) return;
  w->colourSet = colours;
  w->wigets = wigets;
  w->formData = data;
}

}  // namespace

// ---- standard windows

void open_envr_win() {
  Environment* env = EnvCurrent();
  criticalWindow = MakeLayout(-1, -1, -1, -1, DW_NO_FRAME_GROWTH, {10, 1, 9, 78, 0, true, 79, 228, 78}, kTitleCritical);
  int message = MakeLayout(-1, -1, -1, -1, DW_NO_FRAME_GROWTH, {12, 22, 5, 40, 0, true, 143, 248, 143}, "KOMUNIKAT");
  // The status and help lines are one row high, which leaves no room for a frame, hence -1 for its
  // attribute.
  int status = MakeLayout(-1, -1, -1, -1, DW_NO_FRAME_GROWTH, {28, 0, 1, 80, 0xB0, true, 142, 0, -1}, nullptr);
  helpWindow = MakeLayout(-1, -1, -1, -1, DW_NO_FRAME_GROWTH, {29, 0, 1, 80, 0xB0, true, 14, 0, -1}, nullptr);
  netWindow = MakeLayout(-1, -1, -1, -1, DW_NO_FRAME_GROWTH, {12, 22, 5, 36, 0, true, 143, 232, 142}, kTitleNet);
  if (env) {
    env->messageWindow = message;
    env->statusWindow = status;
  }
}

void close_envr_win() {
  Environment* env = EnvCurrent();
  w4close(helpWindow);
  helpWindow = -1;
  if (env) {
    if (env->statusWindow >= 0) w4close(env->statusWindow);
    if (env->messageWindow >= 0) w4close(env->messageWindow);
    env->statusWindow = env->messageWindow = -1;
  }
  if (criticalWindow >= 0) w4close(criticalWindow);
  criticalWindow = -1;
  if (netWindow >= 0) w4close(netWindow);
  netWindow = -1;
}

int StdCriticalWindow() { return criticalWindow; }
int StdHelpWindow() { return helpWindow; }
int StdNetWindow() { return netWindow; }

// Shows the text line by line, waits for a key and returns it. When the window or the screen image
// does not exist yet, the text goes out as an early message and the result is KEY_ESC, so the
// caller gets a key either way.
int ShowCriticalErrorWindow(const char* text) {
  std::string all = text ? text : "";
  Window4* w = w4record(criticalWindow);
  if (!w || !Desktop.cells) {
    DisplayEarlyMessage("Zelmor WIN", all.c_str());
    return KEY_ESC;
  }
  int previous = w4select(criticalWindow);
  w4attribute(79);
  w4title(0, -1, kTitleError, 244);
  w4activate(criticalWindow);
  w = w4record(criticalWindow);
  int row = 1;
  size_t start = 0;
  // `start` may equal the size, as after a final line break; that gives one empty line, which is
  // skipped. For "AB\nCD" the lines start at 0 and 3, and the next start, 6, is past the size of 5
  // and ends the loop.
  while (start <= all.size() && row < w->height) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    // Drops the CR of a CR LF pair, which would otherwise be shown.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Empty lines take no row, and a long line is cut to the window's width instead of being
    // wrapped.
    if (!line.empty()) w4centre(row++, line.substr(0, static_cast<size_t>(w->width)).c_str());
    start = end + 1;
  }
  // `row` is the next free row. After five lines it is 6 and the key prompt goes there; after six
  // it is 7 and the prompt is left out to keep the text.
  if (row <= 6 && row < w->height) w4centre(6, EnvFindString(TextRef(kPressAnyKey)));
  int key = g4char();
  clr_key_buf();
  w4deactivate(criticalWindow);
  // The same window serves again later, so its usual title is put back; w4title takes no handle,
  // so the window is selected first.
  w4select(criticalWindow);
  w4attribute(78);
  w4title(0, -1, kTitleCritical, 228);
  w4select(previous);
  return key;
}

// ---- layouts

int DefineZazuveWindow(int row, int col, int height, int width, const char* title) {
  return MakeLayout(row, col, height, width, 0, {11, 21, 8, 37, 0, true, 143, 248, 143}, title);
}

int DefineFrontoweWindow(const char* title) {
  return MakeLayout(-1, -1, -1, -1, 0, {2, 0, 26, 80, 0xF0, false, 112, 142, 120}, title);
}

int DefinePodatnikWindow() { return MakeLayout(-1, -1, -1, -1, 0, {28, 0, 1, 80, 0xB0, true, 142, 0, -1}, nullptr); }

int DefineSeekWindow(int row, int col, int height, int width, const char* title, int flags, void* wigets,
                     void* data) {
  // A window with wigets gets attribute 143, one without gets 113. Flag value 2 leaves out the
  // frame.
  int h = MakeLayout(row, col, height, width, flags,
                     {28, 0, 1, 80, 0xB0, true, wigets ? 143 : 113, 232, (flags & 2) ? -1 : 142}, title);
  SetForm(h, SearchColours, wigets, data);
  return h;
}

int DefineWprowadzWindow(int row, int col, int height, int width, const char* title, void* wigets, void* data) {
  int h = MakeLayout(row, col, height, width, 0, {10, 14, 6, 51, 0, true, 143, 232, 142}, title);
  // Writes 0x8D over the initial 0x8E in the shared set, so entry windows already open with this
  // set are affected as well.
  EntryColours[2] = 141;
  SetForm(h, EntryColours, wigets, data);
  return h;
}

int DefineOpcjeWindow(int row, int col, int height, int width, const char* title, void* wigets, void* data,
                      int flags) {
  // The caller's own place and size also serve as the defaults, so this kind of window has no
  // standard place to fall back on.
  int h = MakeLayout(row, col, height, width, flags, {row, col, height, width, 0, true, 31, 241, 31}, title, true);
  OptionsColours[2] = 29;
  SetForm(h, OptionsColours, wigets, data);
  return h;
}

int DefineDeklaracjaWindow(const char* title) {
  return MakeLayout(-1, -1, -1, -1, 0, {1, 0, 26, 80, 0, true, 112, 240, 127}, title);
}

int DefineDochodoweWindow(int row, int col, int height, int width, const char* title, void* wigets, void* data) {
  int h = MakeLayout(row, col, height, width, 0, {2, 0, 23, 78, DW_FRAME, true, 31, 225, 30}, title, true);
  SetForm(h, IncomeColours, wigets, data);
  return h;
}

int DefineBroAppeWindow(int row, int col, int height, int width, const char* title, int flags, void* wigets,
                        void* data) {
  int h = MakeLayout(row, col, height, width, flags, {2, 0, 25, 80, 0, true, 31, 225, 30}, title);
  BrowseEditColours[2] = 29;
  SetForm(h, BrowseEditColours, wigets, data);
  return h;
}

int DefineDaneDoWykresowWindow() {
  return MakeLayout(-1, -1, 1, 1, 0, {-1, -1, 1, 1, 0, true, 249, 159, 249}, kTitleCharts);
}

int DefineRaportoweWindow(int row, int col, int height, int width, const char* title, void* wigets, void* data,
                          int flags) {
  int h = MakeLayout(row, col, height, width, flags, {2, 0, 25, 80, 0, true, 143, 232, (flags & 2) ? -1 : 142},
                     title);
  ReportColours[2] = 141;
  SetForm(h, ReportColours, wigets, data);
  return h;
}

int DefineBlackWindow() { return MakeLayout(-1, -1, -1, -1, 0, {0, 0, 30, 80, 0xF0, true, 7, 0, -1}, nullptr); }

int DefineOpcjeGlobalneWindow(int row, int col, int height, int width, const char* title, void* wigets,
                              void* data) {
  int h = MakeLayout(row, col, height, width, 0, {3, 0, 25, 80, 0, true, 143, 232, 142}, title);
  SetForm(h, GlobalOptionsColours, wigets, data);
  return h;
}

int DefineAutoModyfikacjaWindow(int row, int col, int height, int width, const char* title) {
  return MakeLayout(row, col, height, width, 0, {3, 0, 25, 80, 0, true, 143, 232, 142}, title);
}

int DefineChartWindow(const char* title) {
  return MakeLayout(-1, -1, -1, -1, 0, {1, 0, 27, 80, 0xF0, true, 7, 144, 9}, title);
}

int DefineWyboruWindow(int row, int col, const char* title) {
  // One cell is only a starting size: OpenSelectionList adds its items and then calls n4calc
  // before the menu is activated.
  return MakeLayout(row, col, 1, 1, 0, {row, col, 1, 1, 0, true, 249, 159, 249}, title ? title : "WYBIERZ");
}

int DefineDialogWindow(int row, int col, int height, int width, const char* title) {
  return MakeLayout(row, col, height, width, 0, {row, col, height, width, 0, true, 95, 245, 95}, title);
}

int DefineEksportoweWindow(int row, int col, int height, int width, const char* title) {
  return MakeLayout(row, col, height, width, 0, {3, 0, 25, 80, 0, true, 31, 158, 25}, title);
}

int OpenFiltryWindow(int topRow) {
  // The height asked for is what remains above row 28, where open_envr_win puts the status line:
  // 23 rows for a `topRow` of 5.
  int h = MakeLayout(topRow, -1, 28 - topRow, -1, 0, {topRow, 0, 28 - topRow, 80, 0xB0, true, 142, 232, 142},
                     "FILTRY");
  if (h < 0) return -1;
  w4activate(h);
  Window4* w = w4record(h);
  // Read after activation and kept for DefineFiltryMenu, which therefore needs this window opened
  // first.
  filtersRow = w->row;
  filtersCol = w->col;
  filtersHeight = w->height;
  return h;
}

int DefineFiltryMenu(int longestLabel) {
  // The corners are inclusive, so the menu is two columns wider than its longest label: 14 columns
  // for a label of 12.
  int h = w4define(filtersRow, filtersCol, filtersRow + filtersHeight - 1, filtersCol + longestLabel + 1);
  if (h >= 0) w4attribute(142);
  return h;
}

// ---- key-hint line

namespace {

// The link stands first because the list functions take and return the address of the whole set.
struct HintSet {
  DbLink link;
  DbList hints;
};

// The last set is the top of the stack.
DbList hintStack;

void DrawHelpLine() {
  Window4* w = w4record(helpWindow);
  // Hints can be added before there is a screen; they stay in their set and appear at a later
  // redraw.
  if (!w || !Desktop.cells) return;
  int previous = w4select(helpWindow);
  // On 80 columns, with the window at column 0, hints may use columns 0 to 76.
  int x = w->col, end = w->col + Desktop.cols - 3;
  // The row is blanked first, so a shorter set leaves nothing of the previous one behind.
  ImagePutText(x, w->row, ' ', end - x, 14);
  HintSet* top = static_cast<HintSet*>(l4last(&hintStack));
  for (KeyHint* h = top ? static_cast<KeyHint*>(l4first(&top->hints)) : nullptr; h;
       h = static_cast<KeyHint*>(l4next(&top->hints, h))) {
    std::string key = std::string("[") + h->keyText + "]-";
    int keyLen = static_cast<int>(key.size());
    // A hint whose key does not fit is skipped, but the loop goes on, as a later one with a
    // shorter key may still fit.
    if (x + keyLen > end) continue;
    ImagePutText(x, w->row, key.c_str(), keyLen, 7);
    x += keyLen;
    // The description is cut at the right end, while the key is shown whole or not at all. "[F2]-"
    // and "Zapisz" take 5 + 6 columns and one blank, so the next hint starts 12 further on.
    int n = std::min(static_cast<int>(std::strlen(h->description)), end - x);
    ImagePutText(x, w->row, h->description, n, 14);
    x += n + 1;
  }
  ImageRepaint(w->col, w->row, end - w->col, 1);
  w4select(previous);
}

// Each hint is popped before it is freed, so the list never points at freed memory.
void FreeHints(HintSet* set) {
  while (void* h = l4pop(&set->hints)) u4free(h);
}

}  // namespace

// Frees nothing, so it belongs before the first add_help_line or after the last remove_help_line.
void init_help_line() { hintStack = DbList{}; }

void add_help_line() {
  // Nothing sets up the new set's list, so this counts on u4alloc giving zeroed memory.
  HintSet* set = static_cast<HintSet*>(u4alloc(sizeof(HintSet)));
  if (!set) return;
  l4add(&hintStack, set);
  // The new set is empty, so this clears the line; the earlier hints wait below and return with
  // remove_help_line.
  DrawHelpLine();
}

int remove_help_line() {
  HintSet* set = static_cast<HintSet*>(l4pop(&hintStack));
  if (!set) return 0;
  FreeHints(set);
  u4free(set);
  DrawHelpLine();
  return 1;
}

// Adds a hint to the top set, kept sorted by `order`. With orders 1, 2 and 5 present, another 2
// goes in before the 5, after its equal. Returns 0 when there is no set, no memory or the same
// hint is already there.
int set_fun_help(const char* keyText, const char* description, int order) {
  HintSet* top = static_cast<HintSet*>(l4last(&hintStack));
  if (!top) return 0;
  keyText = keyText ? keyText : "";
  description = description ? description : "";
  KeyHint* place = nullptr;
  for (KeyHint* h = static_cast<KeyHint*>(l4first(&top->hints)); h;
       h = static_cast<KeyHint*>(l4next(&top->hints, h))) {
    if (h->order > order) {
      place = h;
      break;
    }
  }
  KeyHint* hint = static_cast<KeyHint*>(u4alloc(sizeof(KeyHint)));
  if (!hint) return 0;
  if (std::strlen(keyText) < sizeof hint->keyText) std::strcpy(hint->keyText, keyText);
  if (std::strlen(description) < sizeof hint->description) std::strcpy(hint->description, description);
  // Stored in one signed byte, so orders must stay within -128 to 127 for the sorting to hold.
  hint->order = static_cast<signed char>(order);
  // The search for a duplicate can stop at `place`: hints from there on have a higher order and
  // cannot be equal.
  for (KeyHint* h = static_cast<KeyHint*>(l4first(&top->hints)); h && h != place;
       h = static_cast<KeyHint*>(l4next(&top->hints, h))) {
    if (h->order == hint->order && std::strcmp(h->keyText, hint->keyText) == 0 &&
        std::strcmp(h->description, hint->description) == 0) {
      u4free(hint);
      return 0;
    }
  }
  if (place)
    l4add_before(&top->hints, place, hint);
  else
    l4add(&top->hints, hint);
  DrawHelpLine();
  return 1;
}

// Removes only the first hint with this key. The result is 1 even when none matched; 0 means that
// there is no set.
int remove_fun_help(const char* keyText) {
  HintSet* top = static_cast<HintSet*>(l4last(&hintStack));
  if (!top) return 0;
  for (KeyHint* h = static_cast<KeyHint*>(l4first(&top->hints)); h;
       h = static_cast<KeyHint*>(l4next(&top->hints, h))) {
    if (std::strcmp(h->keyText, keyText ? keyText : "") == 0) {
      l4remove(&top->hints, h);
      u4free(h);
      // The loop must end here, because stepping on would read the link of the freed hint.
      break;
    }
  }
  DrawHelpLine();
  return 1;
}

// Runs the edit again after any other closing key, so only F2 or Esc gets out. Nothing is saved
// here: the caller decides by the returned key.
int EditUntilSaved(EditCtrl* edits, int attr) {
  add_help_line();
  set_fun_help("F2", "Zapisz", 2);
  int key;
  do {
    key = build_get_struct(BGS_ONCE, edits, attr);
  } while (key != KEY_F2 && key != KEY_ESC);
  remove_help_line();
  return key;
}

int ReadGetsUntilSaved() {
  add_help_line();
  set_fun_help("F2", "Zapisz", 2);
  // Releasing is switched off during the loop so that g4read can run again on the same gets, and
  // switched on again afterwards.
  g4release(0);
  int key;
  do {
    key = g4read();
  } while (key != KEY_F2 && key != KEY_ESC);
  g4release(1);
  remove_help_line();
  return key;
}
