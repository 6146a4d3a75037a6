/*
 * Builds and runs entry forms: input fields, called gets, shown in a text window and edited from
 * the keyboard. The g4 calls append records to the current window's chain in a slot pool, and the
 * modifier calls then change the last one added. ReadFrom draws the chain and runs one Editor over
 * one get at a time: the value is formatted into a buffer, edited under a template, stored back
 * into the caller's memory and then validated. build_get_struct does all this from a table of
 * controls and adds the leave and save questions. The current window, pool, current get and edit
 * buffer are shared through Desktop, so a validator or key routine may run a form of its own.
 */
#include "ui/get4.h"

#include <algorithm>
#include <cstring>

#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/dates.h"
#include "env/session/environment.h"
#include "env/error_log.h"
#include "env/numbers.h"
#include "env/text_buffers.h"
#include "ui/definition_lists.h"
#include "ui/desktop.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/special_char.h"
#include "ui/window4.h"

namespace {

constexpr const char* kDefaultDatePicture = "MMM/DD/YY";
// A picture character found here is a place to type in; any other, such as '/' or '.', is a
// literal that the cursor skips and the editor puts back.
constexpr const char* kInputChars = "!9#ALNBYXCMD";
constexpr int KEY_ALT_P = 0x1900;
constexpr int KEY_CTRL_Q = 17;
constexpr int MSG_BAD_DATE = 50136;
constexpr int LOG_GET_POOL_MOVED = 49;
constexpr int LOG_BAD_EDIT_CTRL = 37;

// Set while build_get_struct runs the editor in its one-pass mode.
bool onePass = false;

// The address holds only until the pool moves, which adding a get can cause. Keep handles across
// calls to validators and key routines and fetch the record again afterwards.
Get4* GetRecord(int handle) { return static_cast<Get4*>(SlotPoolRecord(Desktop.getPool, handle)); }

// Drops the window's whole chain and sets both ends to -1, so that the next g4alloc starts a new
// chain. It also serves as the window code's hook, w4free_gets.
void FreeGets(Window4* window) {
  if (window->firstGet >= 0 && Desktop.getPool) SlotPoolFreeChain(Desktop.getPool, window->firstGet);
  window->firstGet = window->lastGet = -1;
}

// Appends a get to the current window's chain, or gives null without a window or a free slot. The
// -1 in decimals and dataDecimals means "not given": SetWidths works them out later, so a caller
// may still set them after this call.
Get4* g4alloc(int row, int col, void* data, char type) {
  Window4* w = Desktop.curWindow;
  if (!w) return nullptr;
  if (!Desktop.getPool) {
    // The pool is made with the first get, and the release hook is set with it, before a window
    // can own gets.
    if (SlotPoolCreate(&Desktop.getPool, GET_POOL_FIRST, GET_POOL_GROWTH) < 0) return nullptr;
    w4free_gets = FreeGets;
  }
  Get4* before = Desktop.getPool;
  int handle = SlotPoolAlloc(&Desktop.getPool, w->lastGet);
  if (handle < 0) return nullptr;
  // The allocation can give the pool a new address; any Get4 pointer taken before this call is
  // then stale.
  if (Desktop.getPool != before) ErrLogMessage(EL_ERROR | EL_FORMAT, LOG_GET_POOL_MOVED, " %i", handle);
  if (w->firstGet < 0) w->firstGet = handle;
  w->lastGet = handle;
  Get4* g = GetRecord(handle);
  g->row = row;
  g->col = col;
  g->data = data;
  g->type = type;
  g->dataDecimals = -1;
  g->decimals = -1;
  // The colour is copied, so a later g4attribute affects the gets made after it and not this one.
  g->attr = w->getAttr;
  g->helpNumber = -1;
  Desktop.curGet = -1;
  return g;
}

// The modifier calls below work on this get, so they must directly follow the call that made it,
// with the same window current.
Get4* LastGet() {
  Window4* w = Desktop.curWindow;
  return w && w->lastGet >= 0 ? GetRecord(w->lastGet) : nullptr;
}

int PictureLength(const Get4* g) { return g->picture ? static_cast<int>(std::strlen(g->picture)) : 0; }

// Characters after the picture's '.' (0 without one); `digitsOnly` counts only '9' and '#'.
int PictureDecimals(const char* picture, bool digitsOnly) {
  // After the point of "##9.99 Z" stand four characters, of which two are digits, so the answer is
  // 4, or 2 with digitsOnly.
  const char* point = std::strchr(picture, '.');
  if (!point) return 0;
  int n = 0;
  for (const char* p = point + 1; *p; p++)
    if (!digitsOnly || *p == '9' || *p == '#') n++;
  return n;
}

// Fills in the widths and decimals the caller left open, from the picture, the type or the value
// itself. g4display runs it before drawing, because FormatValue, BuildTemplate and the editor rely
// on its results and on the GET_EDIT_MAX limit for their buffers.
void SetWidths(Get4* g, const Window4* w) {
  int pictureLength = PictureLength(g);
  switch (g->type) {
    case GET_DOUBLE:
      if (g->picture) {
        g->displayWidth = pictureLength;
        g->decimals = PictureDecimals(g->picture, false);
      } else {
        if (g->displayWidth <= 0) g->displayWidth = 8;
        if (g->decimals < 0) g->decimals = 2;
        // Decimals that leave no room for the point are dropped: width 2 with 2 decimals becomes a
        // whole number.
        if (g->decimals >= g->displayWidth) g->decimals = 0;
      }
      g->dataWidth = g->displayWidth;
      break;
    case GET_INT:
    case GET_LONG:
      if (g->displayWidth <= 0) g->displayWidth = pictureLength > 0 ? pictureLength : g->type == GET_INT ? 4 : 8;
      g->dataWidth = g->displayWidth;
      break;
    case GET_BIT:
    case GET_LOGICAL:
      g->displayWidth = g->dataWidth = 1;
      break;
    default:   // text, date and number kept as text
      if (g->displayWidth <= 0) {
        if (g->picture) {
          // The shorter of picture and data decides: a picture of 10 over 6 bytes of data shows 6
          // columns.
          g->displayWidth = g->dataWidth > 0 ? std::min(pictureLength, static_cast<int>(g->dataWidth)) : pictureLength;
          if (g->dataWidth <= 0) g->dataWidth = g->displayWidth;
        } else if (g->type == GET_DATE) {
          g->displayWidth = static_cast<int>(std::strlen(kDefaultDatePicture));
        } else if (g->dataWidth > 0) {
          g->displayWidth = g->dataWidth;
        } else {
          // With neither picture nor width the text present now sets both, at least 1, so the
          // buffer must already hold a zero-terminated text when the form is first shown.
          int n = std::max(1, static_cast<int>(std::strlen(static_cast<const char*>(g->data))));
          g->displayWidth = g->dataWidth = n;
        }
      }
      // A date takes eight characters in memory however many its picture shows.
      if (g->dataWidth <= 0) g->dataWidth = g->type == GET_DATE ? 8 : g->displayWidth;
      g->dataWidth = std::min<int32_t>(g->dataWidth, GET_EDIT_MAX);
      g->displayWidth = std::min<int32_t>(g->displayWidth, GET_EDIT_MAX);
      if (g->type == GET_NUMBER) {
        if (g->picture) {
          g->decimals = PictureDecimals(g->picture, true);
          if (g->dataDecimals < 0) g->dataDecimals = g->decimals;
        } else {
          if (g->dataDecimals < 0) {
            const char* text = static_cast<const char*>(g->data);
            // The stored text tells its own decimals: "  12.50" gives 2. The search stays within
            // dataWidth because a table field has no terminating zero.
            const char* point = static_cast<const char*>(std::memchr(text, '.', g->dataWidth));
            int n = 0;
            if (point)
              for (const char* p = point + 1; p < text + g->dataWidth && *p >= '0' && *p <= '9'; p++) n++;
            g->dataDecimals = n;
          }
          g->decimals = g->dataDecimals;
        }
        if (g->decimals >= g->displayWidth) g->decimals = 0;
      }
      break;
  }
  // c4dtoa and c4ltoa take at most 128 characters.
  if (g->type == GET_DOUBLE || g->type == GET_INT || g->type == GET_LONG || g->type == GET_NUMBER)
    g->displayWidth = std::clamp<int32_t>(g->displayWidth, 1, 128);
  if (g->type == GET_DOUBLE || g->type == GET_INT || g->type == GET_LONG) g->dataWidth = g->displayWidth;
  // A text wider than the room right of it in its window scrolls there: shown
  // whole it would run onto the next row, over what stands there.
  int room = w ? w->width - g->col : 0;
  // Only the shown part shrinks: in a window 40 wide, a 50-character text at column 30 shows 10
  // columns, while dataWidth stays 50 and Editor::Show scrolls through the rest.
  if (g->type == GET_TEXT && room > 0) g->displayWidth = std::min<int32_t>(g->displayWidth, room);
}

// strchr also finds the terminating zero, so '\0' has to be excluded first.
bool IsInputChar(char c) { return c != '\0' && std::strchr(kInputChars, c) != nullptr; }

// The editing template: the picture, or the default of the type (empty: any character anywhere).
void BuildTemplate(const Get4* g, char* out) {
  out[0] = '\0';
  if (g->picture) {
    // strncpy leaves no terminator when the picture fills the whole length, hence the zero written
    // next.
    std::strncpy(out, g->picture, GET_EDIT_MAX);
    out[GET_EDIT_MAX] = '\0';
    return;
  }
  switch (g->type) {
    case GET_DATE:
      std::strcpy(out, kDefaultDatePicture);
      break;
    case GET_LOGICAL:
      std::strcpy(out, "L");
      break;
    case GET_NUMBER:
    case GET_DOUBLE:
    case GET_INT: {
      int n = g->displayWidth;
      std::memset(out, '#', n);
      out[n] = '\0';
      // Width 8 with 2 decimals puts the point at index 5: "#####.##". FormatValue and c4dtoa's
      // width and decimals follow the same layout, so template and value line up.
      if (g->decimals > 0 && g->type != GET_INT) out[n - g->decimals - 1] = '.';
      break;
    }
    default:
      break;
  }
}

// The value formatted for display without thousands groups; returns the editing length.
int FormatValue(const Get4* g, char* out) {
  int n = g->displayWidth;
  switch (g->type) {
    case GET_TEXT: {
      // A text is edited at its full data width, which may exceed the columns shown.
      n = g->dataWidth;
      std::memcpy(out, g->data, n);
      // Literals of the picture cover the data in this copy, and StoreValue later writes them back
      // with the rest of the text.
      for (int i = 0; i < n && g->picture && g->picture[i]; i++)
        if (!IsInputChar(g->picture[i])) out[i] = g->picture[i];
      break;
    }
    case GET_DATE: {
      const char* text = DateFmtQStr(static_cast<const char*>(g->data), g->picture ? g->picture : kDefaultDatePicture);
      n = std::min(static_cast<int>(std::strlen(text)), GET_EDIT_MAX);
      std::memcpy(out, text, n);
      break;
    }
    case GET_DOUBLE:
      c4dtoa(*static_cast<const double*>(g->data), out, n, g->decimals, 0);
      break;
    case GET_INT:
    case GET_LONG:
      c4ltoa(*static_cast<const int32_t*>(g->data), out, n);
      break;
    case GET_LOGICAL:
      out[0] = *static_cast<const int32_t*>(g->data) ? 'T' : 'N';
      break;
    case GET_BIT: {
      const unsigned char* bytes = static_cast<const unsigned char*>(g->data);
      // Bits count from the highest of the first byte: bit 10 is byte 1 with mask 128 >> 2, that
      // is 32. StoreValue must use the same order.
      out[0] = bytes[g->helpNumber / 8] & (128 >> (g->helpNumber % 8)) ? 'T' : 'N';
      break;
    }
    case GET_NUMBER: {
      char stored[GET_EDIT_MAX + 1];
      std::memcpy(stored, g->data, g->dataWidth);
      // The point's place follows from the widths, whatever character stands there: 8 wide with 2
      // decimals means index 5.
      if (g->dataDecimals > 0 && g->dataWidth - g->dataDecimals - 1 >= 0)
        stored[g->dataWidth - g->dataDecimals - 1] = '.';
      std::memset(out, ' ', n);
      if (g->decimals > 0) out[n - g->decimals - 1] = '.';
      bool digit = false, star = false;
      // The scan stops at the first digit. A star met before it marks an overflowed number, shown
      // as all stars; with neither digit nor star the number stays blank except for its point, so
      // an empty field does not look like zero.
      for (int i = 0; i < g->dataWidth && !digit; i++) {
        if (stored[i] >= '0' && stored[i] <= '9') digit = true;
        else if (stored[i] == '*') star = true;
      }
      if (star) std::memset(out, '*', n);
      else if (digit) c4dtoa(QuickDouble(stored, g->dataWidth), out, n, std::max(0, static_cast<int>(g->decimals)), 0);
      break;
    }
    default:
      n = 0;
      break;
  }
  out[n] = '\0';
  return n;
}

// Thousands groups over a number right-aligned in the get's display width;
// returns the new length and sets groupBlanks.
int GroupDisplay(Get4* g, char* text, int length) {
  // The grouped number can reach this many columns past the plain one. Editor::Show writes the
  // plain digits and as many blanks, which wipes the leftover columns.
  g->groupBlanks = 0;
  if (!(g->flags & GET_THOUSANDS) || (g->type != GET_DOUBLE && g->type != GET_NUMBER)) return length;
  g->groupBlanks = GroupThousands(text, length, std::max(0, static_cast<int>(g->decimals)));
  return length + g->groupBlanks;
}

// Works on the copy meant for the screen; the edit buffer keeps the real characters. Blanks are
// left as they are.
void HideSecret(const Get4* g, char* text, int n) {
  if (!(g->flags & GET_SECRET)) return;
  for (int i = 0; i < n; i++)
    if (text[i] != ' ') text[i] = '*';
}

void DrawGet(Get4* g, int attr) {
  // Twice the edit length leaves room for the thousands separators GroupDisplay inserts.
  char text[GET_EDIT_MAX * 2];
  int n = FormatValue(g, text);
  // FormatValue returns the whole data width for a text, so what does not fit on the screen is cut
  // here, from the right.
  n = std::min(n, static_cast<int>(g->displayWidth));
  n = GroupDisplay(g, text, n);
  HideSecret(g, text, n);
  w4num_att(g->row, g->col, text, n, attr);
}

bool IsDate(const Get4* g) { return g->type == GET_DATE; }

// Stores the edit buffer into the caller's memory.
void StoreValue(Get4* g, const char* buffer, int length) {
  char text[GET_EDIT_MAX + 1];
  std::memcpy(text, buffer, length);
  text[length] = '\0';
  char before[GET_EDIT_MAX + 1];
  // The old bytes are kept for table fields, so that passing through a field without changing it
  // does not mark its record as changed.
  if (g->field) std::memcpy(before, g->data, g->dataWidth);
  switch (g->type) {
    case GET_TEXT:
      // No terminating zero is written: the data may be a table field, and a caller's string keeps
      // the zero it has.
      std::memcpy(g->data, text, std::min(length, static_cast<int>(g->dataWidth)));
      break;
    case GET_DATE:
      // The text must be read with the same picture that FormatValue wrote it with, or day, month
      // and year would change places.
      date4parse_picture(text, g->picture ? g->picture : kDefaultDatePicture, static_cast<char*>(g->data));
      break;
    case GET_DOUBLE:
      *static_cast<double*>(g->data) = QuickDouble(text, length);
      break;
    case GET_NUMBER:
      // The stored decimals are used here, which may differ from the shown ones when a picture
      // sets its own.
      ToMemCopyDoubleFmt(static_cast<char*>(g->data), QuickDouble(text, length), g->dataWidth,
                         std::max(0, static_cast<int>(g->dataDecimals)));
      break;
    case GET_INT:
      *static_cast<int32_t*>(g->data) = c4atoi(text, length);
      break;
    case GET_LONG:
      *static_cast<int32_t*>(g->data) = static_cast<int32_t>(c4atol(text, length));
      break;
    case GET_LOGICAL:
      *static_cast<int32_t*>(g->data) = text[0] == 'T' || text[0] == 't';
      break;
    case GET_BIT: {
      unsigned char* bytes = static_cast<unsigned char*>(g->data);
      // Only the one bit is changed; its neighbours in the byte belong to other values.
      unsigned char mask = static_cast<unsigned char>(128 >> (g->helpNumber % 8));
      if (text[0] == 'T' || text[0] == 't') bytes[g->helpNumber / 8] |= mask;
      else bytes[g->helpNumber / 8] &= static_cast<unsigned char>(~mask);
      break;
    }
    default:
      break;
  }
  // A field edited in place: its record must be written when the table moves on.
  if (g->field && std::memcmp(before, g->data, g->dataWidth) != 0) f4assign_ptr(g->field);
}

// The next (step 1) or previous (step -1) get after `from` that can be edited
// (and starts a group when asked); -1 when none.
int FindGet(int from, int step, bool groupStart) {
  // The search does not wrap around: past either end of the chain it answers -1, and the caller
  // decides whether that ends the form or keeps the cursor where it is.
  int h = from;
  for (;;) {
    Get4* g = GetRecord(h);
    h = step > 0 ? g->next : g->prev;
    if (h < 0) return -1;
    Get4* candidate = GetRecord(h);
    if (candidate->flags & GET_DISABLED) continue;
    if (groupStart && !(candidate->flags & GET_GROUP_START)) continue;
    return h;
  }
}

// The first (or last) get of the chain that can be edited; -1 when none.
int EditableEnd(int firstGet, bool last) {
  int found = -1;
  for (int h = firstGet; h >= 0;) {
    Get4* g = GetRecord(h);
    if (!(g->flags & GET_DISABLED)) {
      found = h;
      if (!last) return found;
    }
    h = g->next;
  }
  return found;
}

// The place of a get in its chain, and the get at a place of the chain that
// can be edited (else the first one that can); the places stay as long as
// the form's gets are built from the same list.
int PlaceOf(int firstGet, int handle) {
  // The third get of a chain has place 2. Places are remembered instead of handles because
  // build_get_struct frees its gets on return, and the next call allocates new ones.
  int place = 0;
  for (int h = firstGet; h >= 0 && h != handle; h = GetRecord(h)->next) place++;
  return place;
}

int EditableAt(int firstGet, int place) {
  int h = firstGet;
  for (int i = 0; i < place && h >= 0; i++) h = GetRecord(h)->next;
  return h >= 0 && !(GetRecord(h)->flags & GET_DISABLED) ? h : EditableEnd(firstGet, false);
}

// The place of the get the last read of the window's form ended on (0
// without the window): a form read again after its question goes back to
// the field the operator was on.
int ReadEnd(int window) {
  Window4* w = w4record(window);
  return w ? w->readEnd : 0;
}

// F2 ends the form only when every must of it passes: the first get whose
// must check refuses (its message shown), or -1. `current` was just checked.
int RefusedMust(int firstGet, int current, int window) {
  // The validators judge the stored values, so the current get must have been stored before. The
  // next handle is read first because a validator may add gets and move the pool, and the window
  // is selected again because it may have opened another.
  for (int h = firstGet; h >= 0;) {
    Get4* g = GetRecord(h);
    int next = g->next;
    if (h != current && (g->flags & GET_MUST) && !(g->flags & GET_DISABLED) && g->validator) {
      int refused = g->validator(g);
      w4select(window);
      if (refused) return h;
    }
    h = next;
  }
  return -1;
}

// The running editor of one get.
struct Editor {
  int handle = -1;
  // Holds the whole value, even when fewer columns are shown; key routines receive it and other
  // code reaches it through Desktop.editBuffer.
  char buffer[GET_EDIT_MAX + 1] = {};
  char pattern[GET_EDIT_MAX + 1] = {};
  int patternLength = 0;
  int length = 0;
  // An index into buffer, not a screen column. Typing can leave it on a literal or at length;
  // Normalise corrects that before the next key.
  int cursor = 0;
  // The first character shown, for values wider than their columns.
  int offset = 0;
  // While it is on, the first character typed replaces the old value; any command key turns it
  // off.
  bool replaceAll = true;
  // The key count on entry; the difference on leaving tells a validator how many keys the operator
  // used in this get.
  int startKeyCount = 0;
  int monthLetters = 0;   // the M in the template

  Get4* get() const { return GetRecord(handle); }
  // Positions beyond the template are free input, so an empty template lets every position be
  // edited.
  bool Input(int pos) const { return pos >= patternLength || IsInputChar(pattern[pos]); }
  char PatternAt(int pos) const { return pos < patternLength ? pattern[pos] : 'X'; }

  // Looks in the template, since the buffer may hold a point the operator typed; -1 when the
  // template has none.
  int PointPos() const {
    const char* p = static_cast<const char*>(std::memchr(pattern, '.', patternLength));
    return p ? static_cast<int>(p - pattern) : -1;
  }

  // Makes a get current and loads its value from memory. The widths must be set by then, and the
  // previous get must have been stored, since its buffer is overwritten.
  void Enter(int h) {
    handle = h;
    Get4* g = get();
    Environment* env = EnvCurrent();
    startKeyCount = env ? env->keyCount : 0;
    replaceAll = true;
    length = FormatValue(g, buffer);
    BuildTemplate(g, pattern);
    patternLength = static_cast<int>(std::strlen(pattern));
    monthLetters = static_cast<int>(std::count(pattern, pattern + patternLength, 'M'));
    cursor = 0;
    offset = 0;
    Desktop.curGet = h;
  }

  // Reloads the value from memory after a refusal; the cursor to the start.
  void Reload() {
    // Shows what memory holds now, including a correction the validator made. replaceAll stays
    // off, so typing edits this value instead of clearing it.
    length = FormatValue(get(), buffer);
    cursor = 0;
  }

  void PutBackLiterals() {
    for (int i = 0; i < length && i < patternLength; i++)
      if (!Input(i)) buffer[i] = pattern[i];
  }

  // Steps over literals: in "MMM/DD/YY" going left from index 4 lands on 2, past the slash at 3.
  // It gives -1 when no input position is left.
  int PrevInput(int pos) const {
    for (int i = pos - 1; i >= 0; i--)
      if (Input(i)) return i;
    return -1;
  }
  int NextInput(int pos) const {
    for (int i = pos + 1; i < length; i++)
      if (Input(i)) return i;
    return -1;
  }
  int LastInput() const { return PrevInput(length); }
  // The index just after the unbroken run of input positions from pos. Inserting and deleting
  // shift characters within this run, so a point or slash keeps its place: in "###.##" the run
  // from 1 ends at 3.
  int RunEnd(int pos) const {
    int i = pos;
    while (i < length && Input(i)) i++;
    return i;
  }

  // Runs before each key is read. It moves the cursor forward off literals, rewriting them on the
  // way, and from the end back to the last input position, so further typing in a full field
  // overwrites its last character.
  void Normalise() {
    while (cursor < length && !Input(cursor)) {
      buffer[cursor] = pattern[cursor];
      cursor++;
    }
    if (cursor >= length) {
      int last = LastInput();
      cursor = last >= 0 ? last : std::max(0, length - 1);
    }
  }

  void Show() {
    Get4* g = get();
    int shown = g->displayWidth;
    // Scrolls just far enough to keep the cursor visible: with 10 columns, offset 0 and the cursor
    // at 12, the offset becomes 3.
    if (cursor < offset) offset = cursor;
    if (cursor >= offset + shown) offset = cursor - shown + 1;
    char text[GET_EDIT_MAX * 2];
    int n = 0;
    for (int i = 0; i < shown; i++) text[n++] = offset + i < length ? buffer[offset + i] : ' ';
    for (int i = 0; i < g->groupBlanks; i++) text[n++] = ' ';
    HideSecret(g, text, n);
    w4num_att(g->row, g->col, text, n, g->attr);
    w4cursor(g->row, g->col + cursor - offset);
  }

  // Decides by the template character under the cursor. Some depend on the type: 'Y' is a year
  // digit in a date but a yes/no answer elsewhere, and 'C', 'D' and 'M' accept nothing outside a
  // date.
  bool Accepts(int c, int pos) const {
    char p = PatternAt(pos);
    bool digit = c >= '0' && c <= '9';
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    bool date = IsDate(get());
    switch (p) {
      case '9': return digit;
      case '#': return digit || c == '+' || c == '-' || c == ' ';
      case 'A': return letter;
      case 'N': return letter || digit;
      case 'L':
      case 'B': return c == 'T' || c == 't' || c == 'N' || c == 'n';
      case 'Y': return date ? digit || c == ' ' : c == 'Y' || c == 'y' || c == 'N' || c == 'n';
      case 'C':
      case 'D': return date && (digit || c == ' ');
      case 'M':
        if (!date) return false;
        if (c == ' ') return true;
        // One or two M stand for the month as digits, three or more for its name in letters.
        return monthLetters < 3 ? digit : IsLetter(c) != 0;
      default: return true;   // '!', 'X' and beyond the template
    }
  }

  void Blank() {
    std::memset(buffer, ' ', length);
    int point = PointPos();
    if (point >= 0 && point < length) buffer[point] = '.';
    PutBackLiterals();
  }

  // Runs when a comma or point is typed. Typing 12 into "#####.##" gives "12   .  " with the
  // cursor at 2; the jump makes it "   12.00" with the cursor at 6. The caller must have checked
  // that the template has a point, because its index is used unchecked.
  void DecimalJump() {
    int point = PointPos();
    if (replaceAll) {
      Blank();
      replaceAll = false;
    }
    // Digits are moved against the point only when one was just passed; at the start or after a
    // blank the whole part stays as it stands.
    if (cursor > 0 && buffer[cursor - 1] != ' ') {
      char digits[GET_EDIT_MAX + 1];
      int n = 0;
      for (int i = 0; i < point; i++)
        if (buffer[i] != ' ') digits[n++] = buffer[i];
      std::memset(buffer, ' ', point);
      std::memcpy(buffer + point - n, digits, n);
    }
    for (int i = point + 1; i < length; i++)
      if (Input(i)) buffer[i] = '0';
    buffer[point] = '.';
    cursor = point + 1;
  }

  void Type(int c) {
    if (replaceAll) {
      // A date is not blanked but overtyped place by place, so changing the day keeps the month
      // and year.
      if (!IsDate(get())) Blank();
      replaceAll = false;
    }
    if (Desktop.insertMode) {
      // Inserting pushes out the last character of the run: a full three-place run "abc" with x
      // typed at its start becomes "xab".
      int end = RunEnd(cursor);
      for (int i = end - 1; i > cursor; i--) buffer[i] = buffer[i - 1];
    }
    char p = PatternAt(cursor);
    if (p == 'L' || p == 'B' || (p == 'Y' && !IsDate(get()))) c = EnvToUpper(c);
    buffer[cursor] = static_cast<char>(c);
    cursor++;
  }

  // Closes the gap within the run and fills its end with a blank: in "###.##", deleting the first
  // digit of "123.45" gives "23 .45".
  void DeleteAt(int pos) {
    int end = RunEnd(pos);
    for (int i = pos; i < end - 1; i++) buffer[i] = buffer[i + 1];
    if (end > pos) buffer[end - 1] = ' ';
  }

  // Goes just after the last character that is not blank, or stays on the last input position when
  // the field is full: "abc" in ten columns puts the cursor at 3.
  void End() {
    int lastText = -1;
    for (int i = 0; i < length; i++)
      if (Input(i) && buffer[i] != ' ') lastText = i;
    if (lastText < 0) {
      cursor = 0;
      return;
    }
    int next = NextInput(lastText);
    cursor = next >= 0 ? next : LastInput();
  }
};

}  // namespace

Get4* g4(int row, int col, char* buffer) { return g4alloc(row, col, buffer, GET_TEXT); }

Get4* g4date(int row, int col, char* buffer) {
  Get4* g = g4alloc(row, col, buffer, GET_DATE);
  if (g) g->dataWidth = 8;
  return g;
}

Get4* g4double(int row, int col, double* value) { return g4alloc(row, col, value, GET_DOUBLE); }
Get4* g4int(int row, int col, int32_t* value) { return g4alloc(row, col, value, GET_INT); }
Get4* g4long(int row, int col, int32_t* value) { return g4alloc(row, col, value, GET_LONG); }

Get4* g4bit(int row, int col, unsigned char* bytes, int bit) {
  Get4* g = g4alloc(row, col, bytes, GET_BIT);
  // For this type helpNumber carries the bit's number, which FormatValue and StoreValue turn into
  // a byte and a mask.
  if (g) g->helpNumber = bit;
  return g;
}

// The get points at the field's own bytes, so editing changes the table's record in place and that
// record must stay current during the read. Memo and general fields give null, since their
// contents are not in the record.
Get4* g4field(int row, int col, DbField** fieldVariable) {
  DbField* field = fieldVariable ? *fieldVariable : nullptr;
  if (!field) return nullptr;
  int type = f4type(field);
  if (type == 'M' || type == 'G') return nullptr;
  Get4* g;
  if (type == 'D') {
    g = g4date(row, col, f4ptr(field));
  } else {
    g = g4alloc(row, col, f4ptr(field), type == 'N' ? GET_NUMBER : GET_TEXT);
    if (!g) return nullptr;
    g->dataWidth = std::min<int32_t>(static_cast<int32_t>(f4len(field)), 256);
    g->decimals = f4decimals(field);
    if (type == 'N') g->dataDecimals = g->decimals;
    // A logical field is edited as a text of one character, and this template limits it to T or N.
    if (type == 'L') g->picture = "L";
  }
  if (g) g->field = field;
  return g;
}

void g4picture(const char* picture) {
  // Only the pointer is kept, so the picture must live until the gets are released.
  if (Get4* g = LastGet()) g->picture = picture;
}
void g4upper() {
  if (Get4* g = LastGet()) g->flags |= GET_UPPER;
}
void g4disabled() {
  if (Get4* g = LastGet()) g->flags |= GET_DISABLED;
}
void g4secret() {
  if (Get4* g = LastGet()) g->flags |= GET_SECRET;
}
void g4format() {
  if (Get4* g = LastGet()) g->flags |= GET_THOUSANDS;
}
// The validator runs after the value is stored, so it sees the new value in the caller's memory; a
// result other than 0 keeps the operator in the get.
void g4valid(GetValidator validator) {
  if (Get4* g = LastGet()) g->validator = validator;
}
// The routine runs before each key is read in this get. It may change the edit buffer; 0 lets the
// keyboard be read, and any other result is handled as the key pressed.
void g4call(GetKeyRoutine routine, int32_t data) {
  if (Get4* g = LastGet()) {
    g->keyRoutine = routine;
    g->routineData = data;
  }
}
// A width of 0 or less leaves that one as it was, so either can be given alone.
void g4width(int dataWidth, int displayWidth) {
  Get4* g = LastGet();
  if (!g) return;
  if (dataWidth > 0) g->dataWidth = dataWidth;
  if (displayWidth > 0) g->displayWidth = displayWidth;
}

int g4attribute(int attr) {
  if (Desktop.curWindow) Desktop.curWindow->getAttr = attr;
  return attr;
}

void g4display() {
  Window4* w = Desktop.curWindow;
  if (!w || !Desktop.getPool) return;
  for (int h = w->firstGet; h >= 0;) {
    Get4* g = GetRecord(h);
    SetWidths(g, w);
    DrawGet(g, w->attr);
    h = g->next;
  }
}

// The flag stays with the window: set, it frees the gets now and makes later reads free theirs at
// the end; 0 keeps them for reading again.
void g4release(int flag) {
  Window4* w = Desktop.curWindow;
  if (!w) return;
  w->getsReleased = flag;
  if (flag) FreeGets(w);
}

// Keys that move within the text, such as KEY_LEFT and KEY_HOME, answer 0.
int WigetCtrlKey(int key) {
  switch (key) {
    case KEY_TAB:
    case KEY_ENTER:
    case KEY_ESC:
    case KEY_SHIFT_TAB:
    case KEY_F2:
    case KEY_UP:
    case KEY_PGUP:
    case KEY_CTRL_DOWN:
    case KEY_CTRL_UP:
    case KEY_DOWN:
    case KEY_PGDN:
    case KEY_INS:
    case KEY_CTRL_PGDN:
    case KEY_CTRL_PGUP:
      return 1;
    default:
      return 0;
  }
}

namespace {

// The field editor from the get at `place` (the first one that can be edited
// when it cannot).
int ReadFrom(int place) {
  Environment* env = EnvCurrent();
  // The handle is kept because validators and routines may select or close windows; the record is
  // looked up again through it where needed.
  int window = Desktop.curHandle;
  Window4* w = w4record(window);
  if (!w) return 0;
  // Saved for forms run from inside another form's validator or key routine: the outer editor gets
  // its buffer and current get back at the end.
  char* previousBuffer = Desktop.editBuffer;
  int previousGet = Desktop.curGet;
  g4display();
  int savedAttr = w->attr;
  int start = EditableAt(w->firstGet, place);
  int key = 0;
  int escaped = -1;           // the get whose list was left with Esc
  int32_t escapedAtKey = 0;   // and the operator's keys counted then
  // With no get that can be edited the form is just drawn and the key returned is 0.
  if (start >= 0) {
    Editor ed;
    ed.Enter(start);
    Desktop.editBuffer = ed.buffer;
    for (;;) {
      ed.Normalise();
      ed.Show();
      Get4* g = ed.get();
      key = 0;
      // A list a get's routine ran, left with Esc, moves the cursor up. Back
      // at that get with no key typed since (nothing above it stops the
      // cursor), the list would open again at once and only a choice would
      // leave it: the form ends as on Esc.
      if (g->keyRoutine && ed.handle == escaped && env && env->keyCount == escapedAtKey) {
        key = KEY_ESC;
      } else if (g->keyRoutine) {
        // A menu the routine ran and ended with a Ctrl key passes that key on.
        lastMenuKey = 0;
        key = g->keyRoutine(g, ed.buffer, g->routineData);
        // The routine may have left another window current, and the editor draws in its own.
        w4select(window);
        int menuKey = lastMenuKey;
        if (key != 0 && (menuKey == KEY_CTRL_DOWN || menuKey == KEY_CTRL_UP || menuKey == KEY_CTRL_PGDN ||
                         menuKey == KEY_CTRL_PGUP)) {
          key = menuKey;
          lastMenuKey = 0;
        }
        // Fetched again because the routine may have added gets and moved the pool.
        g = ed.get();
        if (key == KEY_UP && menuKey == KEY_ESC) {
          escaped = ed.handle;
          escapedAtKey = env ? env->keyCount : 0;
        }
      }
      if (key == 0) key = g4char();
      if (env) env->lastGetKey = key;
      // No key came; the loop starts over, which also runs the key routine again.
      if (key == -1) continue;

      if (key >= 32 && key <= 255) {
        int c = key;
        if (g->flags & GET_UPPER) {
          int mods = KeyMods();
          // In an upper-case get Shift gives the small letter, unless KEYMOD_NO_PAUSE is set as
          // well.
          c = (mods & KEYMOD_SHIFT) && !(mods & KEYMOD_NO_PAUSE) ? EnvToLower(c) : EnvToUpper(c);
        } else if (ed.PatternAt(ed.cursor) == '!') {
          c = EnvToUpper(c);
        }
        char p = ed.PatternAt(ed.cursor);
        // Comma and point both act as the decimal key, but only on a digit place of a get with
        // decimals; elsewhere they are ordinary characters for Accepts to judge.
        if ((c == ',' || c == '.') && g->decimals > 0 && (p == '9' || p == '#') && ed.PointPos() >= 0) {
          ed.DecimalJump();
        } else if (ed.Accepts(c, ed.cursor)) {
          ed.Type(c);
        } else {
          write_beep();
        }
        continue;
      }

      // After any command key typing edits the old value in place instead of replacing it.
      ed.replaceAll = false;
      int target = -2;   // -2 stay, -1 end, else the get to go to
      switch (key) {
        case KEY_LEFT: {
          int p = ed.PrevInput(ed.cursor);
          if (p >= 0) ed.cursor = p;
          break;
        }
        case KEY_BACKSPACE:
        case KEY_DEL: {
          // Backspace is a step left followed by a delete there, so both keys share the code
          // below.
          int p = key == KEY_DEL ? ed.cursor : ed.PrevInput(ed.cursor);
          // In a date, Del on the first character or Backspace with nothing before it clears the
          // whole date.
          if (IsDate(g) && (ed.cursor == 0 || p < 0)) {
            ed.Blank();
            ed.cursor = 0;
          } else if (p >= 0) {
            ed.cursor = p;
            ed.DeleteAt(p);
          }
          break;
        }
        case KEY_RIGHT: {
          int p = ed.NextInput(ed.cursor);
          ed.cursor = p >= 0 ? p : std::max(0, ed.LastInput());
          break;
        }
        case KEY_HOME:
          ed.cursor = 0;
          break;
        case KEY_END:
          ed.End();
          break;
        case KEY_INS:
          // Kept in Desktop, so the mode carries over to the next get and the next form.
          Desktop.insertMode = !Desktop.insertMode;
          DesktopSetCaretShape(Desktop.insertMode ? 0 : 1);
          break;
        case KEY_SHIFT_CTRL_UP:
        case KEY_SHIFT_CTRL_DOWN: {
          int c = PickSpecialChar();
          w4select(window);
          if (c && ed.cursor < ed.length) ed.buffer[ed.cursor] = static_cast<char>(c);
          break;
        }
        case KEY_ENTER:
          // FindGet's -1 doubles as the end code, so Enter on the last editable get finishes the
          // form.
          target = FindGet(ed.handle, 1, false);
          break;
        case KEY_DOWN:
          target = FindGet(ed.handle, 1, false);
          // Down on the last get stays there, except in one-pass mode, where it ends the read.
          if (target < 0 && !onePass) {
            target = -2;
            // Holds the opposite direction until the next key arrives, so a key routine that runs
            // again on this get finds it there.
            if (env) env->lastGetKey = KEY_UP;
          }
          break;
        case KEY_UP:
          target = FindGet(ed.handle, -1, false);
          if (target < 0 && !onePass) {
            target = -2;
            if (env) env->lastGetKey = KEY_DOWN;
          }
          break;
        case KEY_CTRL_DOWN:
        case KEY_CTRL_UP: {
          int step = key == KEY_CTRL_DOWN ? 1 : -1;
          target = FindGet(ed.handle, step, true);
          if (target < 0) {
            // With no further group start, the jump goes to the last editable get going down, or
            // the first going up.
            target = EditableEnd(w4record(window)->firstGet, step > 0);
            if (env) env->lastGetKey = step > 0 ? KEY_UP : KEY_DOWN;
          }
          if (target == ed.handle) target = -2;
          break;
        }
        case KEY_ESC:
        case KEY_F2:
        case KEY_ALT_P:
          target = -1;
          break;
        case KEY_PGUP:
        case KEY_PGDN:
          if (onePass) target = -1;
          break;
        default:
          break;
      }
      if (target == -2) continue;

      // Leaving the get.
      StoreValue(g, ed.buffer, ed.length);
      // On Esc the text has already been stored too, but the validator and the date test are
      // passed over, so a refused value cannot hold the operator in the form.
      if (key != KEY_ESC && key != KEY_CTRL_Q) {
        if (g->validator) {
          if (env) env->getKeyCount = env->keyCount - ed.startKeyCount;
          int refused = g->validator(g);
          w4select(window);
          if (refused) {
            ed.Reload();
            continue;
          }
          g = ed.get();
        }
        double day = 0;
        if (IsDate(g) && c4dt_julian(static_cast<const char*>(g->data), &day) == -1) {
          MessageWindow(7, MSG_BAD_DATE, ed.buffer, 0);
          w4select(window);
          // The buffer is not reloaded, so the operator can correct the date as typed.
          continue;
        }
      }
      // Replaces the editing view by the resting one: window colour, thousands groups, text from
      // its start.
      DrawGet(g, w4record(window)->attr);
      if (target == -1 && key == KEY_F2) {
        // F2 can leave from the middle of the form, so the must gets the operator did not reach
        // are checked now, and the editor opens on the first that refuses.
        int refused = RefusedMust(w4record(window)->firstGet, ed.handle, window);
        if (refused >= 0) {
          ed.Enter(refused);
          continue;
        }
      }
      if (target < 0) break;
      ed.Enter(target);
    }
    // Must come before FreeGets below, since the place is found by walking the chain.
    if (Window4* now = w4record(window)) now->readEnd = PlaceOf(now->firstGet, ed.handle);
  }
  w4cursor(-1, -1);
  w = w4record(window);
  w4select(window);
  if (w) {
    if (w->getsReleased != 0) FreeGets(w);
    w->attr = savedAttr;
  }
  Desktop.editBuffer = previousBuffer;
  Desktop.curGet = previousGet;
  return key;
}

}  // namespace

int g4read() { return ReadFrom(0); }

// Turns the control table into gets, reads them as the mode asks and frees them. The result is -1
// for a bad control; in BGS_ASK it is 0 when saved and -1 when left; the modes that read once or
// in one pass give the last key, and display alone gives 0.
int build_get_struct(int mode, EditCtrl* list, int attr) {
  g4attribute(attr);
  for (EditCtrl* e = list; e; e++) {
    if (!(e->flags & EDIT_SKIP)) {
      // The four bits work in combinations, so the pairs are tested before single bits. They also
      // settle what data points at: with EDIT_DIRECT the value itself, with EDIT_TEXT alone a
      // pointer to the text, with EDIT_DATE alone a field variable. For a bit, routineData holds
      // its number.
      uint32_t t = e->flags & (EDIT_TEXT | EDIT_INTEGER | EDIT_DIRECT | EDIT_DATE);
      Get4* g;
      if ((t & (EDIT_DIRECT | EDIT_DATE)) == (EDIT_DIRECT | EDIT_DATE))
        g = g4date(e->row, e->col, static_cast<char*>(e->data));
      else if ((t & (EDIT_TEXT | EDIT_INTEGER)) == (EDIT_TEXT | EDIT_INTEGER))
        g = g4bit(e->row, e->col, *static_cast<unsigned char**>(e->data), e->routineData);
      else if ((t & (EDIT_DIRECT | EDIT_INTEGER)) == (EDIT_DIRECT | EDIT_INTEGER))
        g = g4long(e->row, e->col, static_cast<int32_t*>(e->data));
      else if (t == EDIT_DATE)
        g = g4field(e->row, e->col, static_cast<DbField**>(e->data));
      else if ((t & (EDIT_TEXT | EDIT_DIRECT)) == (EDIT_TEXT | EDIT_DIRECT))
        g = g4(e->row, e->col, static_cast<char*>(e->data));
      else if (t == EDIT_TEXT)
        g = g4(e->row, e->col, *static_cast<char**>(e->data));
      else if (t == EDIT_INTEGER)
        g = g4int(e->row, e->col, static_cast<int32_t*>(e->data));
      else if (t == EDIT_DIRECT)
        g = g4double(e->row, e->col, static_cast<double*>(e->data));
      else {
        ErrLogMessage(EL_ERROR | EL_FORMAT, LOG_BAD_EDIT_CTRL, " %i, %i", e->row, e->col);
        g4release(1);
        return -1;
      }
      // A control that gave no get, such as a memo field, is left out and the rest of the form is
      // still built.
      if (g) {
        if (e->picture) g->picture = e->picture;
        if (e->flags & EDIT_UPPER) g->flags |= GET_UPPER;
        g->keyRoutine = e->keyRoutine;
        g->routineData = e->routineData;
        g->validator = e->validator;
        if (e->flags & EDIT_THOUSANDS) g->flags |= GET_THOUSANDS;
        if (e->flags & EDIT_GROUP) g->flags |= GET_GROUP_START;
        if (e->flags & EDIT_DISABLED) g->flags |= GET_DISABLED;
        if (e->flags & EDIT_MUST) g->flags |= GET_MUST;
      }
    }
    // Tested outside the skip condition, so a skipped last control still ends the table; without
    // this mark the loop would run past the array.
    if (e->flags & DEF_LAST) break;
  }
  // The gets must outlive each ReadFrom, because a question answered no reads the same ones again.
  g4release(0);
  const int window = Desktop.curHandle;
  int result = 0;
  // The place comes from the window's previous read, so resuming expects the same control table as
  // before.
  int place = (mode & BGS_RESUME) ? ReadEnd(window) : 0;
  switch (mode & 3) {
    case BGS_ASK:
      // A question answered no goes back to the field the operator was on.
      for (;; place = ReadEnd(window)) {
        if (ReadFrom(place) == KEY_ESC) {
          if (LeaveQuestion()) {
            result = -1;
            break;
          }
        } else if (SaveQuestion(mode)) {
          result = 0;
          break;
        }
      }
      break;
    case BGS_ONE_PASS: {
      // The old value is put back, not false, because this form may run inside another one-pass
      // form.
      bool saved = onePass;
      onePass = true;
      for (;; place = ReadEnd(window)) {
        result = ReadFrom(place);
        // Only Esc is questioned here; any other ending key goes straight to the caller.
        if (result != KEY_ESC || LeaveQuestion()) break;
      }
      onePass = saved;
      break;
    }
    case BGS_ONCE:
      result = ReadFrom(place);
      break;
    default:
      g4display();
      break;
  }
  g4release(1);
  return result;
}
