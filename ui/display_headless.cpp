// The headless display: no window; a key script typed one key per key wait,
// a virtual clock (the platform clock fixed and moved forward) and the grid
// dumped as text with attributes. Two programs run side by side meet through
// files: {TOUCH path} makes one, {AWAIT path} waits (in real time) for one.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include "env/charset_map.h"
#include "env/code_pages.h"
#include "platform/clock.h"
#include "platform/end_signals.h"
#include "ui/desktop.h"
#include "ui/display.h"

namespace {

enum ItemKind { ITEM_KEY, ITEM_WAIT, ITEM_RESIZE, ITEM_TOUCH, ITEM_AWAIT, ITEM_HOLD };

// How long {AWAIT} waits for the other program before giving up.
constexpr int AWAIT_LIMIT_SECONDS = 300;
// How long {HOLD} waits in real time for a signal before the script goes on.
constexpr int kHoldMs = 60000;
// How long, in real time, a notice of waiting may stand after the script
// ended before the run gives up.
constexpr int kNoticeWaitLimitSeconds = 30;

// One step of the script. `kind` has no default, so whoever builds an item must set it; the fields
// of other kinds keep their defaults. Wait counts `ms` down in place when a pause is played in
// parts.
struct Item {
  ItemKind kind;
  std::vector<DisplayEvent> events;   // ITEM_KEY
  int64_t ms = 0;                     // ITEM_WAIT
  int width = 0, height = 0;          // ITEM_RESIZE
  std::string path;                   // ITEM_TOUCH, ITEM_AWAIT
};

// `items` is the script still to be played, `queue` the events already released for Poll. The
// flags `sizeSet` and `screenSet` mark values that Open must not replace.
struct Headless {
  bool scriptSet = false;
  std::deque<Item> items;
  std::deque<DisplayEvent> queue;
  int clientWidth = 0, clientHeight = 0;
  bool sizeSet = false;
  int screenWidth = 0, screenHeight = 0;
  bool screenSet = false;
  bool maximised = false;
  void (*onExhausted)() = nullptr;
  std::string lastInfo;
  long polls = 0;
};
Headless hl;

DisplayEvent KeyEvent(int key, int mods) {
  DisplayEvent e{};
  e.kind = DE_KEY_DOWN;
  e.key = key;
  e.mods = mods;
  return e;
}

DisplayEvent TextEvent(const std::string& utf8) {
  DisplayEvent e{};
  e.kind = DE_TEXT;
  // Copies at most 7 bytes into the zeroed event, so the text always ends in a null byte.
  utf8.copy(e.text, std::min(utf8.size(), sizeof e.text - 1));
  return e;
}

std::string Utf8Of(char32_t u) {
  std::string s;
  if (u < 0x80) {
    s += static_cast<char>(u);
  } else if (u < 0x800) {
    // The shift binds tighter than the OR. U+0105 gives 0xC0 | 4 and 0x80 | 5, the bytes C4 85.
    s += static_cast<char>(0xC0 | u >> 6);
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    s += static_cast<char>(0xE0 | u >> 12);
    s += static_cast<char>(0x80 | (u >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | u >> 18);
    s += static_cast<char>(0x80 | (u >> 12 & 0x3F));
    s += static_cast<char>(0x80 | (u >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  }
  return s;
}

// AltGr with a letter on the Polish (programmer's) layout.
const char* AltGrLetter(char letter) {
  // On this layout x gives ź, because z already gives ż. Case matters, and a letter without a pair
  // returns null, which makes the token bad.
  static const char* const pairs[][2] = {{"a", "ą"}, {"c", "ć"}, {"e", "ę"}, {"l", "ł"}, {"n", "ń"},
                                         {"o", "ó"}, {"s", "ś"}, {"x", "ź"}, {"z", "ż"}, {"A", "Ą"},
                                         {"C", "Ć"}, {"E", "Ę"}, {"L", "Ł"}, {"N", "Ń"}, {"O", "Ó"},
                                         {"S", "Ś"}, {"X", "Ź"}, {"Z", "Ż"}};
  for (auto& p : pairs)
    if (p[0][0] == letter) return p[1];
  return nullptr;
}

// Returns 0 for an unknown name. F5 becomes 0x70 + 5 - 1 = 0x74, while F13 is refused; a lone F is
// a letter, and letters of either case give the upper-case code.
int NamedKey(const std::string& name) {
  static const struct {
    const char* name;
    int key;
  } names[] = {{"ESC", DK_ESC},     {"ENTER", DK_ENTER},    {"TAB", DK_TAB},       {"BS", DK_BACKSPACE},
               {"BACKSPACE", DK_BACKSPACE}, {"UP", DK_UP},  {"DOWN", DK_DOWN},     {"LEFT", DK_LEFT},
               {"RIGHT", DK_RIGHT}, {"HOME", DK_HOME},      {"END", DK_END},       {"PGUP", DK_PAGE_UP},
               {"PGDN", DK_PAGE_DOWN}, {"INS", DK_INSERT},  {"DEL", DK_DELETE}};
  for (auto& n : names)
    if (name == n.name) return n.key;
  if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
    int f = std::atoi(name.c_str() + 1);
    if (f >= 1 && f <= 12) return DK_F1 + f - 1;
  }
  if (name.size() == 1 && (std::isalnum(static_cast<unsigned char>(name[0]))))
    return std::toupper(static_cast<unsigned char>(name[0]));
  return 0;
}

bool ParseToken(const std::string& token, Item* item) {
  if (token == "HOLD") {
    item->kind = ITEM_HOLD;
    return true;
  }
  // Here and below, `rfind(prefix, 0) == 0` means that the token starts with the prefix. A pause
  // of zero or less is refused as a bad token.
  if (token.rfind("WAIT ", 0) == 0) {
    item->kind = ITEM_WAIT;
    item->ms = std::atoll(token.c_str() + 5);
    return item->ms > 0;
  }
  for (auto [prefix, kind] : {std::pair{"TOUCH ", ITEM_TOUCH}, std::pair{"AWAIT ", ITEM_AWAIT}})
    if (token.rfind(prefix, 0) == 0) {
      item->kind = kind;
      item->path = token.substr(std::strlen(prefix));
      return !item->path.empty();
    }
  if (token.rfind("RESIZE ", 0) == 0) {
    item->kind = ITEM_RESIZE;
    return std::sscanf(token.c_str() + 7, "%dx%d", &item->width, &item->height) == 2 && item->width > 0 &&
           item->height > 0;
  }
  item->kind = ITEM_KEY;
  if (token == "SPACE") {
    item->events.push_back(TextEvent(" "));
    return true;
  }
  if (token.rfind("ALTGR+", 0) == 0 && token.size() == 7) {
    const char* letter = AltGrLetter(token[6]);
    if (!letter) return false;
    // The key event carries no modifier, as AltGr is not DM_ALT. Both events sit in one item, so a
    // single key wait releases the key and its letter together.
    item->events.push_back(KeyEvent(std::toupper(static_cast<unsigned char>(token[6])), 0));
    item->events.push_back(TextEvent(letter));
    return true;
  }
  int mods = 0;
  std::string rest = token;
  // Strips the prefixes in whatever order they come: CTRL+SHIFT+LEFT leaves LEFT with mods 4 | 1 =
  // 5.
  for (;;) {
    if (rest.rfind("SHIFT+", 0) == 0) {
      mods |= DM_SHIFT;
      rest = rest.substr(6);
    } else if (rest.rfind("CTRL+", 0) == 0) {
      mods |= DM_CTRL;
      rest = rest.substr(5);
    } else if (rest.rfind("ALT+", 0) == 0) {
      mods |= DM_ALT;
      rest = rest.substr(4);
    } else {
      break;
    }
  }
  int key = NamedKey(rest);
  if (!key) return false;
  item->events.push_back(KeyEvent(key, mods));
  // Shift alone with a single character also types it, exactly as written in the token. With Ctrl
  // or Alt there is a key event and no text.
  if (mods == DM_SHIFT && rest.size() == 1) item->events.push_back(TextEvent(rest));
  return true;
}

// Composed whole and written at once: stderr is unbuffered, and a cell a
// write is some thousands of calls at every end of a key script.
void DumpGrid(FILE* out) {
  if (!Desktop.cells) {
    std::fputs("(no screen)\n", out);
    return;
  }
  std::string text;
  for (int r = 0; r < Desktop.rows; r++) {
    for (int c = 0; c < Desktop.cols; c++) {
      // The low byte goes to the text part, the high byte to the attribute part: a cell 0x1F41
      // gives character 0x41 here and "1F" below. A zero character becomes a space so that columns
      // stay aligned.
      unsigned char ch = Desktop.cells[r * Desktop.cols + c] & 0xFF;
      text += ch == 0 ? std::string(" ") : Utf8Of(CharsetToUnicode(ch));
    }
    text += '\n';
  }
  text += '\n';
  static const char kHex[] = "0123456789ABCDEF";
  for (int r = 0; r < Desktop.rows; r++) {
    for (int c = 0; c < Desktop.cols; c++) {
      unsigned attr = Desktop.cells[r * Desktop.cols + c] >> 8;
      text += kHex[attr >> 4];
      text += kHex[attr & 0xF];
    }
    text += '\n';
  }
  std::fwrite(text.data(), 1, text.size(), out);
}

// The grid to ZELKIT_DUMP, the framebuffer to ZELKIT_IMAGE (a PPM), when set.
void DumpIfAsked() {
  const char* path = std::getenv("ZELKIT_DUMP");
  if (path && *path) HeadlessDumpTo(path);
  const char* image = std::getenv("ZELKIT_IMAGE");
  if (image && *image) DesktopWriteImage(image);
}

// Returns only when a handler is installed and itself returns, so callers must be ready to go on
// after it.
void Exhausted() {
  if (hl.onExhausted) {
    hl.onExhausted();
    return;
  }
  DumpIfAsked();
  std::fprintf(stderr, "headless display: the key script ended while the program waits for a key; last screen:\n");
  DumpGrid(stderr);
  std::exit(3);
}

// Another program's sign, waited for in real time (the virtual clock stands),
// looked for often: a script may meet the other program at every screen.
void AwaitFile(const std::string& path) {
  constexpr int kLookMs = 5;
  // 300 s in looks of 5 ms makes 60000 tries. The file is opened and left in place, so a later
  // wait for the same path passes at once.
  for (int waited = 0; waited < AWAIT_LIMIT_SECONDS * 1000 / kLookMs; waited++) {
    if (FILE* sign = std::fopen(path.c_str(), "rb")) {
      std::fclose(sign);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kLookMs));
  }
  std::fprintf(stderr, "headless display: {AWAIT %s} still missing after %d seconds\n", path.c_str(),
               AWAIT_LIMIT_SECONDS);
  DumpIfAsked();
  std::exit(4);
}

void LoadScriptFromEnvironment() {
  // A script set by a call, or loaded at an earlier Open, is kept, so reopening the display goes
  // on where the script stopped.
  if (hl.scriptSet) return;
  const char* script = std::getenv("ZELKIT_KEYS");
  if (HeadlessSetScript(script ? script : "") != 0) std::exit(2);
}

// The clock is virtual: fixed when the display opens at the real time, or at
// noon of ZELKIT_DATE (CCYYMMDD) so runs do not depend on the real year,
// then moved on only by the waits.
void EnsureVirtualClock() {
  // A clock that is already fixed is left as it stands. That lets Wait and NowMs call this each
  // time without setting the virtual time back.
  if (PlatClockIsFixed()) return;
  PlatDateTime now{};
  PlatNow(&now);
  const char* date = std::getenv("ZELKIT_DATE");
  if (date && *date) {
    PlatDateTime at{};
    if (std::strlen(date) != 8 || std::sscanf(date, "%4d%2d%2d", &at.year, &at.month, &at.day) != 3 ||
        at.month < 1 || at.month > 12 || at.day < 1 || at.day > 31) {
      std::fprintf(stderr, "ZELKIT_DATE=%s is not a date CCYYMMDD\n", date);
      std::exit(2);
    }
    at.hour = 12;
    now = at;
  }
  PlatClockFix(&now);
}

int Open(int clientWidth, int clientHeight) {
  LoadScriptFromEnvironment();
  EnsureVirtualClock();
  // The caller's size counts only when none was set before, whether by a test or by a resize
  // during an earlier run of the display.
  if (!hl.sizeSet) {
    hl.clientWidth = clientWidth;
    hl.clientHeight = clientHeight;
  }
  const char* screen = std::getenv("ZELKIT_SCREEN");
  if (!hl.screenSet && screen && *screen &&
      std::sscanf(screen, "%dx%d", &hl.screenWidth, &hl.screenHeight) != 2) {
    std::fprintf(stderr, "ZELKIT_SCREEN=%s is not a size WxH\n", screen);
    std::exit(2);
  }
  return 0;
}

void Close() {
  // Without cells there is no grid to write, and a dump made earlier is left as it was.
  if (Desktop.cells) DumpIfAsked();
}
void Show() {}
void Present(const DisplayFrame*) {}

int Poll(DisplayEvent* event) {
  hl.polls++;
  if (hl.queue.empty()) return 0;
  *event = hl.queue.front();
  hl.queue.pop_front();
  return 1;
}

// Never sleeps for a timer: it either releases the next step of the script or moves the virtual
// clock to the time the caller waits for. Real time passes only in AWAIT and HOLD steps.
void Wait(int64_t timerDue, int64_t waitEnd, int keyWanted) {
  EnsureVirtualClock();
  int64_t now = PlatMonotonicMs();
  int64_t target = -1;
  // Takes the earlier of the two times and skips negative ones: 500 and 300 give 300, 500 and -1
  // give 500, and -1 twice leaves -1.
  for (int64_t t : {timerDue, waitEnd})
    if (t >= 0 && (target < 0 || t < target)) target = t;
  if (keyWanted) {
    // Written before the next step is taken, so the dump shows the screen that the program is
    // waiting on.
    DumpIfAsked();
    while (!hl.items.empty()) {
      Item& item = hl.items.front();
      if (item.kind == ITEM_WAIT) {
        // A pause stops at the next due time so that timers still fire during it. With 200 ms to
        // wait and a timer due in 50, the clock moves 50 and the item keeps 150 for the next call.
        // An overdue timer gives a step of 0.
        int64_t step = target >= 0 ? std::min(item.ms, std::max<int64_t>(target - now, 0)) : item.ms;
        item.ms -= step;
        if (item.ms <= 0) hl.items.pop_front();
        PlatClockAdvanceMs(step);
        return;
      }
      if (item.kind == ITEM_TOUCH) {
        FILE* made = std::fopen(item.path.c_str(), "wb");
        if (made) std::fclose(made);
        hl.items.pop_front();
        // Making a sign gives the program nothing to read, so the loop goes on to the next item
        // within the same key wait. AWAIT does the same.
        continue;
      }
      if (item.kind == ITEM_AWAIT) {
        AwaitFile(item.path);
        hl.items.pop_front();
        continue;
      }
      if (item.kind == ITEM_HOLD) {
        // Removed before the wait, so the script goes on with the next item if no signal comes.
        hl.items.pop_front();
        std::fputs("headless display: holding for a signal\n", stderr);
        std::fflush(stderr);
        PlatWaitForEndSignal(kHoldMs);
        return;
      }
      if (item.kind == ITEM_RESIZE) {
        // The size is stored before the event is queued, so Metrics already agrees with it when
        // the program reads the event. The screen limit of SetClientSize is not applied here.
        HeadlessSetClientSize(item.width, item.height);
        DisplayEvent e{};
        e.kind = DE_RESIZE;
        e.width = item.width;
        e.height = item.height;
        hl.queue.push_back(e);
        hl.items.pop_front();
        return;
      }
      for (const DisplayEvent& e : item.events) hl.queue.push_back(e);
      hl.items.pop_front();
      return;
    }
    // An unbounded key wait with no script left can never end. Timers do not count, since a
    // repeating one would keep the run going for ever. A bounded wait falls through and moves the
    // clock to its end or to an earlier timer.
    if (waitEnd < 0) {
      Exhausted();
      return;
    }
  }
  if (target < 0) {
    Exhausted();
    return;
  }
  // A target already passed leaves the clock alone; it is never moved back.
  if (target > now) PlatClockAdvanceMs(target - now);
}

int64_t NowMs() {
  EnsureVirtualClock();
  return PlatMonotonicMs();
}

// At most the screen, as a window manager keeps a window.
void SetClientSize(int width, int height) {
  // A request for 1920 x 1000 on a 1280 x 1024 screen becomes 1280 x 1000. Zero in either screen
  // dimension means no limit.
  if (hl.screenWidth > 0 && hl.screenHeight > 0) {
    width = std::min(width, hl.screenWidth);
    height = std::min(height, hl.screenHeight);
  }
  // Compared after the limit is applied, so asking again for a size the screen cuts down queues no
  // further resize event.
  if (width == hl.clientWidth && height == hl.clientHeight) return;
  HeadlessSetClientSize(width, height);
  DisplayEvent e{};
  e.kind = DE_RESIZE;
  e.width = width;
  e.height = height;
  hl.queue.push_back(e);
}

void Metrics(int* clientWidth, int* clientHeight, int* frameWidth, int* frameHeight) {
  *clientWidth = hl.clientWidth;
  *clientHeight = hl.clientHeight;
  *frameWidth = 0;
  *frameHeight = 0;
}

// Only a window on a screen (ZELKIT_SCREEN) is maximised: it takes the
// whole screen.
void SetMaximised(int maximised) {
  // The flag is kept even without a screen, but Maximised then reports 0. Clearing it leaves the
  // client size as it is; no earlier size is remembered.
  hl.maximised = maximised != 0;
  if (hl.maximised && hl.screenWidth > 0 && hl.screenHeight > 0) SetClientSize(hl.screenWidth, hl.screenHeight);
}

int ScreenArea(int* width, int* height) {
  *width = hl.screenWidth;
  *height = hl.screenHeight;
  return hl.screenWidth > 0 && hl.screenHeight > 0;
}

int Maximised() { return hl.maximised && hl.screenWidth > 0 && hl.screenHeight > 0 ? 1 : 0; }

void InfoBox(const char* title, const char* text) {
  // Stored in the system's character set; the conversion is for the terminal line only. A null
  // text is kept as an empty one.
  hl.lastInfo = text ? text : "";
  std::fprintf(stderr, "[%s] %s\n", MazToTerminalText(title ? title : "").c_str(),
               MazToTerminalText(hl.lastInfo.c_str()).c_str());
}

DisplayBackend headless = {"headless", Open, Close, Show,
                           Present,    Poll,   Wait,          NowMs,
                           SetClientSize, Metrics, SetMaximised, InfoBox, ScreenArea, Maximised};

}  // namespace

DisplayBackend* DisplayHeadless() { return &headless; }

// Replaces the script and drops events not yet polled. Line breaks are skipped between items but
// not inside a token. After a bad token the steps parsed so far are dropped too, so half a script
// is never played.
int HeadlessSetScript(const char* script) {
  hl.scriptSet = true;
  hl.items.clear();
  hl.queue.clear();
  std::string s = script ? script : "";
  for (size_t i = 0; i < s.size();) {
    char c = s[i];
    if (c == '\n' || c == '\r') {
      i++;
      continue;
    }
    Item item;
    if (c == '{' && i + 1 < s.size() && s[i + 1] == '{') {
      item.kind = ITEM_KEY;
      item.events.push_back(TextEvent("{"));
      i += 2;
    } else if (c == '{') {
      size_t close = s.find('}', i);
      std::string token = close == std::string::npos ? s.substr(i + 1) : s.substr(i + 1, close - i - 1);
      // The missing brace is tested first, so `close + 1` below is reached only with a real
      // position.
      if (close == std::string::npos || !ParseToken(token, &item)) {
        std::fprintf(stderr, "ZELKIT_KEYS: bad token {%s}\n", token.c_str());
        hl.items.clear();
        return -1;
      }
      i = close + 1;
    } else {
      // The lead byte tells the length of the character: 0xC4 starts one of two bytes, which
      // become a single item and so one key. A character cut off at the end of the script takes
      // the bytes that are left.
      size_t len = 1;
      unsigned char b = static_cast<unsigned char>(c);
      if (b >= 0xF0) len = 4;
      else if (b >= 0xE0) len = 3;
      else if (b >= 0xC0) len = 2;
      item.kind = ITEM_KEY;
      item.events.push_back(TextEvent(s.substr(i, len)));
      i += len;
    }
    hl.items.push_back(item);
  }
  return 0;
}

int HeadlessKeysLeft() {
  int n = 0;
  // Counts key steps alone, not pauses or signs, and not events already moved to the queue.
  for (const Item& item : hl.items) n += item.kind == ITEM_KEY;
  return n;
}

long HeadlessPollCount() { return hl.polls; }

void HeadlessOnExhausted(void (*handler)()) { hl.onExhausted = handler; }

void HeadlessNoticeWaiting(const char* notice, int seconds) {
  if (DisplayCurrent() != &headless || !hl.items.empty() || seconds < kNoticeWaitLimitSeconds) return;
  std::fprintf(stderr, "headless display: the key script ended while the program waits behind the notice \"%s\" (%d s)\n",
               MazToTerminalText(notice ? notice : "").c_str(), seconds);
  // With a handler installed, Exhausted writes no grid, so this call is what shows the last
  // screen.
  DumpGrid(stderr);
  Exhausted();
}

void HeadlessSetClientSize(int width, int height) {
  hl.clientWidth = width;
  hl.clientHeight = height;
  hl.sizeSet = true;
}

void HeadlessSetScreenArea(int width, int height) {
  hl.screenWidth = width;
  hl.screenHeight = height;
  hl.screenSet = true;
}

// The pointer leads into the stored text, so it holds only until the next box replaces it.
const char* HeadlessLastInfoBox() { return hl.lastInfo.c_str(); }

void HeadlessDumpTo(const char* path) {
  // Mode "w" empties the file first, so it ends up holding the latest screen alone. A path that
  // cannot be opened is passed over silently.
  FILE* f = std::fopen(path, "w");
  if (!f) return;
  DumpGrid(f);
  std::fclose(f);
}
