// The screen hook through which the environment, the engine, printing and
// interchange reach the operator once the screen runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "env/code_pages.h"
#include "env/session/environment.h"
#include "platform/screen_hook.h"
#include "ui/desktop.h"
#include "ui/display.h"
#include "ui/held_boxes.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/std_windows.h"
#include "ui/window4.h"

namespace {

// The titles the message boxes give their kinds, for the messages before the screen runs.
const char* const kBoxTitles[] = {"INFORMACJA", "UWAGA", "B\x9C\x8F" "D", "B\x9C\x8F" "D"};

bool ScreenUp() { return Desktop.cells && Desktop.windowPool; }

// The text's lines, each wrapped to what the grid holds inside the box's frame and margins.
std::vector<std::string> Lines(const char* text) {
  std::vector<std::string> lines;
  std::string all = text ? text : "", line;
  auto add = [&lines](const std::string& whole) {
    for (std::string& part : WrapBoxLine(whole, Desktop.cols - 6)) lines.push_back(std::move(part));
  };
  for (char c : all) {
    if (c == '\n') {
      add(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty() || lines.empty()) add(line);
  return lines;
}

// The library's own notice windows: "KOMUNIKAT" (the waits of long table
// work) and "SIEĆ" (the lock wait).
bool NoticeWindow(int handle) {
  Environment* env = EnvCurrent();
  return handle >= 0 && (handle == StdNetWindow() || (env && handle == env->messageWindow));
}

// A window's rectangle with its frame.
struct Outer {
  int top, left, bottom, right;
};
Outer OuterOf(const Window4* w) {
  int frame = w->border ? 1 : 0;
  return {w->row - frame, w->col - frame, w->row + w->height - 1 + frame, w->col + w->width - 1 + frame};
}
bool Overlap(const Outer& a, const Outer& b) {
  return a.top <= b.bottom && b.top <= a.bottom && a.left <= b.right && b.left <= a.right;
}
bool Inside(const Outer& inner, const Outer& outer) {
  return inner.top >= outer.top && inner.bottom <= outer.bottom && inner.left >= outer.left &&
         inner.right <= outer.right;
}

// Notice windows a notice took down while it stands, last taken first, with
// the keep-contents flag each had.
struct TakenDown {
  int handle;
  uint8_t keptContents;
};
std::vector<TakenDown> takenDown;

// A notice over a notice window it does not cover whole would leave the rest
// of that one standing beside it: before the notice shows, such windows on
// top of the screen go, their cells kept for their return.
void TakeDownNoticesUnder(int notice) {
  Window4* n = w4record(notice);
  if (!n) return;
  for (;;) {
    int top = Desktop.topWindow;
    Window4* w = w4record(top);
    if (top == notice || !w || !w->shown || !NoticeWindow(top)) return;
    Outer over = OuterOf(n), under = OuterOf(w);
    if (!Overlap(over, under) || Inside(under, over)) return;
    takenDown.push_back({top, w->keepContents});
    w->keepContents = 1;
    w4deactivate(top);
    if (Desktop.topWindow == top) return;
  }
}

// After the notice went: the windows it took down stand again as they were.
void PutBackNotices() {
  while (!takenDown.empty()) {
    TakenDown t = takenDown.back();
    takenDown.pop_back();
    w4activate(t.handle);
    if (Window4* w = w4record(t.handle)) w->keepContents = t.keptContents;
  }
}

// A framed box centred on the grid holding the text, shown and current; -1 when none can be made.
int OpenBox(const char* title, const char* text, int attr) {
  std::vector<std::string> lines = Lines(text);
  size_t longest = title ? std::string(title).size() : 0;
  for (const std::string& l : lines) longest = std::max(longest, l.size());
  int width = std::min<int>(static_cast<int>(longest) + 4, Desktop.cols - 2);
  int height = std::min<int>(static_cast<int>(lines.size()) + 2, Desktop.rows - 2);
  int row = (Desktop.rows - height - 2) / 2, col = (Desktop.cols - width - 2) / 2;
  int h = w4define(row, col, row + height + 1, col + width + 1);
  if (h < 0) return -1;
  w4popup();
  w4attribute(attr);
  w4border(kStdFrame, attr);
  if (title) w4title(0, -1, title, attr);
  TakeDownNoticesUnder(h);
  w4activate(h);
  for (size_t i = 0; i < lines.size() && static_cast<int>(i) + 1 < height; i++)
    w4centre(static_cast<int>(i) + 1, lines[i].substr(0, static_cast<size_t>(width)).c_str());
  return h;
}

void ToStderr(const char* title, const char* text) {
  std::fprintf(stderr, "%s: %s\n", MazToTerminalText(title ? title : "").c_str(),
               MazToTerminalText(text ? text : "").c_str());
}

void MessageBox(int kind, const char* title, const char* text) {
  if (!ScreenUp()) {
    DisplayEarlyMessage(title ? title : kBoxTitles[std::clamp(kind, 0, 3)], text);
    return;
  }
  static const int kFlags[] = {MB_INFO, MB_WARNING, MB_ERROR, MB_ERROR};
  MessageWindowText(kFlags[std::clamp(kind, 0, 3)], title, text);
}

int Question(const char* title, const char* text) {
  if (!ScreenUp()) {
    ToStderr(title, text);
    return SCREEN_KEY_ESC;
  }
  int answer = MessageWindowText(MB_QUESTION | MB_YES_ESC, title, text);
  return answer == 'T' || answer == 't' ? 'T' : SCREEN_KEY_ESC;
}

int noticeWindow = -1;
int noticePrevious = -1;
bool noticeOwnBox = false;   // a box made for the notice, closed with it
std::string noticeText;
std::chrono::steady_clock::time_point noticeShown;

// A notice titled as the network window ("SIE\x95", the lock wait) shows in that
// standard window when it is defined; -1 otherwise.
int StandardNoticeWindow(const char* title) {
  Window4* net = w4record(StdNetWindow());
  return title && net && net->title && std::strcmp(net->title, title) == 0 ? StdNetWindow() : -1;
}

void NoticeOff() {
  if (noticeWindow < 0) return;
  w4deactivate(noticeWindow);
  if (noticeOwnBox) w4close(noticeWindow);
  PutBackNotices();
  w4select(noticePrevious);
  noticeWindow = -1;
}

void NoticeOn(const char* title, const char* text) {
  if (!ScreenUp()) {
    ToStderr(title, text);
    return;
  }
  NoticeOff();
  noticeText = text ? text : "";
  noticeShown = std::chrono::steady_clock::now();
  noticePrevious = w4select(-1);
  noticeWindow = StandardNoticeWindow(title);
  noticeOwnBox = noticeWindow < 0;
  if (noticeOwnBox) {
    noticeWindow = OpenBox(title ? title : "KOMUNIKAT", text, 143);
  } else {
    TakeDownNoticesUnder(noticeWindow);
    w4activate(noticeWindow);
    w4clear(0);
    w4centre(1, text ? text : "");
  }
  DesktopFlush();
}

int WaitKey() { return ScreenUp() ? g4char() : SCREEN_KEY_ESC; }
// While a notice stands the program waits on the operator, who may answer
// it: a headless key script gets to give its next key then, as typing would.
int ReadKey() {
  if (!ScreenUp()) return 0;
  if (noticeWindow >= 0 && !KeyPressed()) {
    auto standing = std::chrono::steady_clock::now() - noticeShown;
    HeadlessNoticeWaiting(noticeText.c_str(), (int)std::chrono::duration_cast<std::chrono::seconds>(standing).count());
    WaitFor(1, 1);
  }
  return KeyPressed() ? g4char() : 0;
}
void WaitMs(int milliseconds) { WaitFor(0, milliseconds); }
// Under a road's locks the window waits for them to go, as the road's own
// boxes do: nobody reads the key that closes it.
int CriticalError(const char* text) {
  if (!BoxesAreHeld()) return ShowCriticalErrorWindow(text);
  ShowCauseAfterLocks([kept = std::string(text ? text : "")] { ShowCriticalErrorWindow(kept.c_str()); });
  return 0;
}

void FatalStop(int exitCode, const char* text) {
  if (text && *text) std::fprintf(stderr, "%s\n", MazToTerminalText(text).c_str());
  w4init_undo();
  w4close_video(1);
  DisplayCurrent()->close();
  std::exit(exitCode);
}

const ScreenHook uiHook = {MessageBox, Question, NoticeOn, NoticeOff, WaitKey,
                           ReadKey,    WaitMs,   CriticalError, FatalStop};

}  // namespace

void UiInstallScreenHook() { ScreenHookSet(&uiHook); }
