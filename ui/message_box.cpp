/*
 * Shows message boxes and waits for the key their prompt accepts, and supplies small input and
 * display helpers built on the same windows. MessageWindowList does the drawing: the flags pick
 * colours, title and prompt, the texts are wrapped and measured, and the box is closed again
 * before the key is returned. MessageWindowText turns one string with line breaks into such a
 * list. The yes/no questions reduce the key to 1 or 0, while the field helpers loop on keys until
 * a letter fits or editing ends. The rest formats dates, grouped numbers and disk figures.
 */
#include "ui/message_box.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "db/dbf_table.h"
#include "env/dates.h"
#include "env/session/environment.h"
#include "env/messages.h"
#include "env/numbers.h"
#include "env/temp_strings.h"
#include "platform/end_signals.h"
#include "ui/desktop.h"
#include "ui/display.h"
#include "ui/get4.h"
#include "ui/held_boxes.h"
#include "ui/keyboard.h"
#include "ui/std_windows.h"
#include "ui/window4.h"

namespace {

constexpr int MSG_PROMPT_ANY_KEY = 50011;
constexpr int MSG_PROMPT_YES_ESC = 50021;
constexpr int MSG_PROMPT_F2 = 50093;
constexpr int MSG_PROMPT_ESC_NO = 50094;
constexpr int MSG_SAVE_ITEM = 50002;
constexpr int MSG_SAVE_CHANGES = 50003;
constexpr int MSG_LEAVE = 50004;
constexpr int MSG_CONTINUE = 50006;
constexpr int MSG_CHOOSE_YES_NO = 50042;
constexpr int MSG_START_MEMORY = 50043;
constexpr int MSG_CURRENT_MEMORY = 50044;
constexpr int MSG_DISK_SIZE = 50045;
constexpr int MSG_DISK_FREE = 50046;

// The memory figure of the information box: there is no fixed heap to count down.
constexpr long kReportedCoreLeft = 1000000;

struct BoxKind {
  const char* title;   // system character set
  int attr;            // window and frame
  int titleAttr;
};
// Indexed by bits 2 and 3 of the box flags, so the order is fixed by the flag values. The second
// title is split because a hex escape would otherwise swallow the D.
const BoxKind kKinds[4] = {
    {"UWAGA", 232, 142},
    {"B\x9C\x8F" "D", 79, 244},
    {"PYTANIE", 47, 242},
    {"INFORMACJA", 142, 232},
};
// Indexed by the prompt number that WaitForPrompt also tests; both must change together. Entries 0
// to 3 come from flag bits 4 and 5, entry 4 from MB_YES_NO.
const TextRef kPromptMessages[5] = {MSG_PROMPT_ANY_KEY, MSG_PROMPT_YES_ESC, MSG_PROMPT_F2, MSG_PROMPT_ESC_NO,
                                    " [T]: Tak     [N]: Nie "};
constexpr int kPromptYesNo = 4;

constexpr int kBoxBottomRow = 13;   // of a 30-row grid

int TextLength(const std::string& s) { return static_cast<int>(s.size()); }

// A line as the box shows it: cut to the room, CR and LF as blanks, no trailing blanks.
std::string BoxLine(std::string text, int room) {
  if (TextLength(text) > room) text.resize(static_cast<size_t>(std::max(room, 0)));
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  // For a line of blanks only, the search gives npos, npos + 1 is 0, and the whole line is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

// Splits a text into pieces of at most `room` characters. A room below 1 counts as 1, so each
// round removes something and the loop ends.
std::vector<std::string> WrapBoxLine(std::string text, int room) {
  std::vector<std::string> lines;
  room = std::max(room, 1);
  while (TextLength(text) > room) {
    const size_t fit = static_cast<size_t>(room);
    // The search includes the position just past the room, so a word that fills it exactly stays
    // whole: "abcde fgh" with room 5 gives "abcde" and "fgh". The blank itself is dropped.
    size_t blank = text.rfind(' ', fit);
    size_t separator = text.find_last_of("/\\", fit - 1);
    if (blank != std::string::npos && blank > 0) {
      lines.push_back(text.substr(0, blank));
      text.erase(0, blank + 1);
    } else {
      // Without a usable blank, a path breaks after its last slash, which stays on the line:
      // "C:/data/file.txt" with room 8 gives "C:/data/" and "file.txt". Failing that, the text is
      // cut at the room.
      size_t cut = separator != std::string::npos && separator > 0 ? separator + 1 : fit;
      lines.push_back(text.substr(0, cut));
      text.erase(0, cut);
    }
  }
  // Reached for an empty text too, so the result holds at least one line.
  lines.push_back(text);
  return lines;
}

namespace {

// Waits for a key the prompt accepts; the key-hint line is blank meanwhile.
int WaitForPrompt(int prompt) {
  // The loop below leaves by break only, so remove_help_line always matches this call.
  add_help_line();
  int result = 0;
  for (;;) {
    int key = g4char();
    // Prompts 0 and 2 return 0 whatever key ended them; the others return the key itself, in the
    // case it was typed.
    if (prompt == 0) break;
    if (prompt == 1 && (key == 'T' || key == 't' || key == KEY_ESC)) {
      result = key;
      break;
    }
    // Asked to end by a signal, a box that waits for F2 goes as the others do on Esc.
    if (prompt == 2 && (key == KEY_F2 || PlatEndRequested())) break;
    if (prompt == 3 && (key == 'N' || key == 'n' || key == KEY_ESC)) {
      result = key;
      break;
    }
    if (prompt == kPromptYesNo && (key == 'T' || key == 't' || key == 'N' || key == 'n' || key == KEY_ESC ||
                                   key == KEY_ENTER)) {
      result = key;
      break;
    }
  }
  remove_help_line();
  return result;
}

bool IsBlank(const char* buffer) {
  for (const char* p = buffer; *p; p++)
    if (*p != ' ') return false;
  return true;
}

// Writes the answer over the buffer's characters (the whole answer into an empty buffer).
void WriteAnswer(char* buffer, const char* answer) {
  // A buffer with content keeps its length: "TAK" over one blank leaves "T". An empty buffer needs
  // room for the answer and its terminator.
  size_t have = std::strlen(buffer), length = std::strlen(answer);
  if (have == 0) {
    std::memcpy(buffer, answer, length + 1);
    return;
  }
  std::memcpy(buffer, answer, std::min(have, length));
}

void RefusePW() { MessageWindow(MB_NO_PROMPT, "Wybierz !", "P lub W"); }
void RefuseYesNo() { MessageWindow(MB_INFO | MB_NO_PROMPT, MSG_CHOOSE_YES_NO); }

// With confirmSave at 'N' the leave, save and continue questions all answer 1 without a box.
// Without an environment they are asked.
bool ConfirmOff() {
  Environment* env = EnvCurrent();
  return env && env->confirmSave == 'N';
}

void ShowDate(int row, int col, const char* date8) {
  char date[9];
  // The eight date characters carry no terminator, so a copy gets one. A blank date is drawn as
  // eight blanks, which wipes what stood there.
  std::memcpy(date, date8, 8);
  date[8] = 0;
  w4num(row, col, IsBlank(date) ? "        " : DateFmtQStr(date, "DD-MM/YY"), 8);
}

}  // namespace

// Reads keys until one of the two letters (either case) or a key that ends editing.
int FixedAnswer(char* buffer, const char* blankValue, int yesLetter, const char* yes, int noLetter, const char* no,
                void (*refuse)()) {
  // The default goes in before the first key, so a key that ends editing at once leaves it as the
  // answer.
  if (IsBlank(buffer)) WriteAnswer(buffer, blankValue);
  for (;;) {
    int key = g4char();
    if (WigetCtrlKey(key)) return key;
    int upper = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
    if (upper == yesLetter || upper == noLetter) {
      WriteAnswer(buffer, upper == yesLetter ? yes : no);
      // One letter both fills the field and leaves it, as if Enter had followed.
      return KEY_ENTER;
    }
    refuse();
  }
}

int MessageWindowList(int flags, const TextRef* texts) {
  // A refused write's box kept under a road's locks comes before what the road asks now.
  ShowCausesKept();
  const BoxKind& kind = kKinds[(flags >> 2) & 3];
  int prompt = flags & MB_YES_NO ? kPromptYesNo : (flags >> 4) & 3;
  // This hides the prompt text only; WaitForPrompt still waits according to the prompt number.
  bool showPrompt = !(flags & MB_NO_PROMPT);
  std::string title = kind.title;
  const TextRef* next = texts;
  // The first text is then the title, not a line; a list without it returns -1 before anything is
  // drawn.
  if (flags & MB_OWN_TITLE) {
    if (next->IsEmpty()) return -1;
    title = EnvFindString(*next++);
  }
  // Texts are copied at once: message numbers come back in the temporary ring.
  std::vector<std::string> lines;
  for (; !next->IsEmpty(); next++) {
    const char* text = EnvFindString(*next);
    for (std::string& part : WrapBoxLine(text ? text : "", Desktop.cols - 2)) lines.push_back(std::move(part));
  }
  std::string promptText = EnvFindString(kPromptMessages[prompt]);

  int width = TextLength(title);
  for (const std::string& line : lines) width = std::max(width, TextLength(line));
  if (showPrompt) width = std::max(width, TextLength(promptText));
  // Two columns for the frame: on 80 columns the longest line keeps 78, the room used for wrapping
  // above.
  width = std::min(width + 2, Desktop.cols);
  // The 4 rows are the frame and a blank row above and below the text. On 25 rows with a prompt 20
  // lines remain; further ones are dropped.
  int maxLines = std::max(Desktop.rows - 4 - (showPrompt ? 1 : 0), 0);
  if (TextLength(title) > width) title.resize(static_cast<size_t>(width));
  if (static_cast<int>(lines.size()) > maxLines) lines.resize(static_cast<size_t>(maxLines));
  int inner = static_cast<int>(lines.size()) + (showPrompt ? 1 : 0) + 2;
  // The bottom row shifts with half the difference to 30 rows. On 25 rows it is 13 - 2 = 11, and
  // two lines with a prompt give inner 5 and top 5. A box too tall for that starts at row 0
  // instead.
  int bottom = kBoxBottomRow + (Desktop.rows - 30) / 2;
  int top = bottom - inner - 1;
  if (top < 0) {
    top = 0;
    bottom = inner + 1;
  }
  int col = (Desktop.cols - width) / 2;

  int previous = w4select(-1);
  DesktopHideCaret();
  int box = Desktop.cells ? w4define(top, col, bottom, col + width - 1) : -1;
  if (box < 0) {
    // No screen to draw on yet: the display's own box.
    std::string all;
    for (const std::string& line : lines) all += (all.empty() ? "" : "\n") + line;
    DisplayEarlyMessage(title.c_str(), all.c_str());
    DesktopShowCaret();
    // No key is read here, so prompts with a choice answer as Esc: Pytanie then means no, but
    // LeaveQuestion means leave.
    return prompt == 1 || prompt == 3 || prompt == kPromptYesNo ? KEY_ESC : 0;
  }
  w4attribute(kind.attr);
  w4border(kStdFrame, kind.attr);
  w4title(0, -1, title.c_str(), kind.titleAttr);
  w4popup();
  w4activate(box);
  int row = 1;
  for (const std::string& line : lines) w4centre(row++, BoxLine(line, width - 2).c_str());
  if (showPrompt) w4centre(row, promptText.substr(0, static_cast<size_t>(width - 2)).c_str());

  int result = WaitForPrompt(prompt);

  w4deactivate(box);
  w4close(box);
  w4select(previous);
  DesktopShowCaret();
  return result;
}

int MessageWindowText(int flags, const char* title, const char* text) {
  // A CR is dropped and LF breaks the line, so "A\r\nB\n" gives two lines; one empty line at the
  // end is removed.
  std::vector<std::string> lines(1);
  for (const char* p = text ? text : ""; *p; p++) {
    if (*p == '\n')
      lines.emplace_back();
    else if (*p != '\r')
      lines.back() += *p;
  }
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  std::vector<TextRef> list;
  if (title) list.emplace_back(title);
  // An empty line would end the list: it is shown as one blank.
  for (const std::string& line : lines) list.emplace_back(line.empty() ? " " : line.c_str());
  list.emplace_back();
  // Without a title the flag is cleared, or the first line would be taken for one.
  return MessageWindowList(title ? flags | MB_OWN_TITLE : flags & ~MB_OWN_TITLE, list.data());
}

int Uwaga(TextRef text) { return MessageWindow(MB_WARNING | MB_ANY_KEY, text); }
int Alarm(TextRef text) { return MessageWindow(MB_ERROR | MB_ANY_KEY, text); }
// Yes arrives as 'T' or 't', so callers compare with KEY_ESC instead of a letter.
int Pytanie(TextRef text) { return MessageWindow(MB_QUESTION | MB_YES_ESC, text); }
int Informacja(TextRef text) { return MessageWindow(MB_INFO | MB_ANY_KEY, text); }

int LeaveQuestion() {
  if (ConfirmOff()) return 1;
  // Esc is the consent here, the reverse of the save and continue questions; N stays.
  return MessageWindow(MB_QUESTION | MB_ESC_NO, MSG_LEAVE) == KEY_ESC ? 1 : 0;
}

int SaveQuestion(int mode) {
  if (ConfirmOff()) return 1;
  return Pytanie((mode & 4) ? MSG_SAVE_ITEM : MSG_SAVE_CHANGES) != KEY_ESC ? 1 : 0;
}

int ContinueQuestion() {
  if (ConfirmOff()) return 1;
  return Pytanie(MSG_CONTINUE) != KEY_ESC ? 1 : 0;
}

int wybierz_P_W(Get4*, char* buffer, int32_t) { return FixedAnswer(buffer, "P", 'P', "P", 'W', "W", RefusePW); }

// Writes whole words, so the field should hold three characters; wybierz_tak_nie is the one-letter
// form.
int WybierzTakNie(Get4*, char* buffer, int32_t) {
  return FixedAnswer(buffer, "TAK", 'T', "TAK", 'N', "NIE", RefuseYesNo);
}

int wybierz_tak_nie(Get4*, char* buffer, int32_t) {
  return FixedAnswer(buffer, "T", 'T', "T", 'N', "N", RefuseYesNo);
}

void test_coreleft() {
  uint32_t total = 0, freeBytes = 0;
  count_disk_space(&total, &freeBytes);
  Environment* env = EnvCurrent();
  const double mb = 1.0 / (1024.0 * 1024.0);
  // Each text is copied before the next is formatted. The " " in the call below makes a spacer
  // line, since an empty text would end the list.
  std::string start = PrintfQStr(MSG_START_MEMORY, static_cast<long>(env ? env->minFreeMemory : 0));
  std::string current = PrintfQStr(MSG_CURRENT_MEMORY, kReportedCoreLeft);
  std::string size = PrintfQStr(MSG_DISK_SIZE, total * mb);
  std::string left = PrintfQStr(MSG_DISK_FREE, freeBytes * mb);
  MessageWindow(MB_INFO | MB_NO_PROMPT, start.c_str(), current.c_str(), " ", size.c_str(), left.c_str());
}

void count_disk_space(uint32_t* total, uint32_t* freeBytes) {
  std::error_code error;
  std::filesystem::space_info space = std::filesystem::space(".", error);
  // A drive of 4 GiB or more reports the largest count rather than wrapping round to a small one.
  auto clamp = [](uintmax_t bytes) { return static_cast<uint32_t>(std::min<uintmax_t>(bytes, 0xFFFFFFFFu)); };
  // Either pointer may be null, and a failed query reports 0. The free figure is what this process
  // may use, not all unused space.
  if (total) *total = error ? 0 : clamp(space.capacity);
  if (freeBytes) *freeBytes = error ? 0 : clamp(space.available);
}

// Puts blanks between thousands in place and returns how many. "1234567.89" with width 10 and 2
// decimals has w 7, first 1 and groups 2, giving "1 234 567.89". Blanks go in by position, so
// short numbers in a column stay aligned. The buffer needs width + groups + 1 bytes.
int GroupThousands(char* text, int width, int decimals) {
  int w = width - decimals - (decimals > 0 ? 1 : 0);
  int groups = 0;
  if (w > 0) {
    int first = w % 3 == 0 ? 3 : w % 3;
    groups = (w - first) / 3;
    std::string out(text, static_cast<size_t>(first));
    for (int g = 0; g < groups; g++) {
      out += ' ';
      out.append(text + first + 3 * g, 3);
    }
    out.append(text + w, static_cast<size_t>(width - w));
    for (char& c : out) {
      if (c == ',')
        c = ' ';
      else if (c != ' ')
        break;
    }
    std::memcpy(text, out.data(), out.size());
  }
  text[width + groups] = 0;
  return groups;
}

void w4double_f(int row, int col, double value, int width, int decimals) {
  if (width <= 0) return;
  // At most width / 3 blanks are added, plus the terminator. On screen the number takes width +
  // blanks columns.
  std::vector<char> buffer(static_cast<size_t>(width + width / 3 + 2), 0);
  c4dtoa(value, buffer.data(), width, decimals, 0);
  int blanks = GroupThousands(buffer.data(), width, decimals);
  w4num(row, col, buffer.data(), width + blanks);
}

void DispDateFld(int row, int col, DbField* field) {
  const char* date = field ? f4ptr(field) : nullptr;
  if (date) ShowDate(row, col, date);
}

void DispDateLong(int row, int col, int32_t dayNumber) {
  char date[8];
  date4assign(date, dayNumber);
  ShowDate(row, col, date);
}

void ShowBusySpinner() {
  static const char kSigns[] = "/-\\|";
  // Kept between calls: each drawn call shows the next sign, and a call without a help window does
  // not advance it.
  static int phase = 0;
  int help = StdHelpWindow();
  if (help < 0 || !w4record(help)) return;
  char sign = kSigns[phase];
  phase = (phase + 1) % 4;
  int previous = w4select(help);
  w4num(0, w4width() - 1, &sign, 1);
  w4select(previous);
  // Flushed at once, so the sign appears even while the caller reads no keys.
  DesktopFlush();
}
