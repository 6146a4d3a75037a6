/*
 * Moves a test into a directory of its own, holds the clock at a chosen time and answers screen
 * calls from a script. The hook's functions carry no state, so they reach the living recorder
 * through the static pointer current, which the constructor sets before it installs the hook and
 * the destructor clears after taking it out. What is shown goes to one list in order; questions
 * draw on answers, key waits on keys. Pauses are added up instead of slept.
 */
#include "tests/support/test_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

void TempDirTest::SetUp() {
  previousCwd = fs::current_path().string();
  std::string pattern = (fs::temp_directory_path() / "zelsal-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real path.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir = pattern + "/";
  fs::create_directories(dir + "home");
  fs::create_directories(dir + "config");
  // Put back afterwards, or a later test would recreate the removed folder.
  savedVariables.clear();
  for (const char* name : {"ZELSAL_HOME", "XDG_CONFIG_HOME"}) {
    const char* value = getenv(name);
    // Copied, since setenv may invalidate getenv's pointer; wasSet tells an unset variable from an
    // empty one.
    savedVariables.push_back({name, value != nullptr, value ? value : ""});
  }
  setenv("ZELSAL_HOME", (dir + "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir + "config").c_str(), 1);
  fs::current_path(dir);
}

void TempDirTest::TearDown() {
  // Out of the directory before it goes: with a removed current directory the next SetUp's
  // current_path() would throw.
  fs::current_path(previousCwd);
  for (const SavedVariable& v : savedVariables) {
    if (v.wasSet)
      setenv(v.name, v.value.c_str(), 1);
    else
      unsetenv(v.name);
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

void TempDirTest::WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

std::string TempDirTest::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

FixedClock::FixedClock(int year, int month, int day, int hour, int minute, int second) {
  PlatDateTime at{};
  at.year = year;
  at.month = month;
  at.day = day;
  at.hour = hour;
  at.minute = minute;
  at.second = second;
  PlatClockFix(&at);
}

FixedClock::~FixedClock() { PlatClockFix(nullptr); }

RecordingScreenHook* RecordingScreenHook::current = nullptr;

int RecordingScreenHook::NextAnswer() {
  if (answers.empty()) return SCREEN_KEY_ESC;
  int key = answers.front();
  answers.erase(answers.begin());
  return key;
}

int RecordingScreenHook::NextKey(int whenEmpty) {
  if (keys.empty()) return whenEmpty;
  int key = keys.front();
  keys.erase(keys.begin());
  return key;
}

namespace {
RecordingScreenHook& Rec() { return *RecordingScreenHook::current; }
std::string Str(const char* text) { return text ? text : ""; }

// A text of the system's 8-bit set readable in a failure: its letters
// beyond ASCII as '?'.
std::string Ascii(const std::string& text) {
  std::string out = text;
  // The cast matters where char is signed: bytes from 0x80 up would compare as negative.
  for (char& c : out)
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  return out;
}
}  // namespace

int RecordingScreenHook::KeyInWait() {
  if (!keys.empty() || !noticeVisible) return NextKey(0);
  // Measured in real time, because pauses return at once and may move the fixed clock far ahead.
  if (std::chrono::steady_clock::now() - noticeSince < kNoticeWaitLimit) return 0;
  std::string notice;
  // Searched from the end, so the failure names the latest notice.
  for (auto it = shown.rbegin(); it != shown.rend() && notice.empty(); ++it)
    if (it->what == "notice") notice = Ascii(it->title + ": " + it->text);
  std::string text = "the wait behind the notice \"" + notice + "\" went on for " +
                     std::to_string(kNoticeWaitLimit.count()) + " s with no key to end it: answered Esc";
  // Also told by a child process, whose own failures nobody reads.
  std::fprintf(stderr, "%s\n", text.c_str());
  ADD_FAILURE() << text;
  // Starts the limit afresh, so a wait that ignores this Esc is reported again only after another
  // 15 s.
  noticeSince = std::chrono::steady_clock::now();
  return SCREEN_KEY_ESC;
}

namespace {

const ScreenHook recordingHook = {
    [](int kind, const char* title, const char* text) { Rec().shown.push_back({"box", kind, Str(title), Str(text)}); },
    [](const char* title, const char* text) {
      Rec().shown.push_back({"question", 0, Str(title), Str(text)});
      return Rec().NextAnswer();
    },
    [](const char* title, const char* text) {
      Rec().shown.push_back({"notice", 0, Str(title), Str(text)});
      Rec().noticeCount++;
      Rec().noticeVisible = true;
      Rec().noticeSince = std::chrono::steady_clock::now();
    },
    []() { Rec().noticeVisible = false; },
    []() { return Rec().NextKey(SCREEN_KEY_ESC); },
    []() { return Rec().KeyInWait(); },
    [](int ms) {
      Rec().waitedMs += ms;
      Rec().waits++;
      // Lets code that times its wait by the fixed clock see time pass although nothing sleeps.
      if (PlatClockIsFixed()) PlatClockAdvanceMs(ms);
    },
    [](const char* text) {
      Rec().shown.push_back({"critical", 0, "", Str(text)});
      return Rec().NextAnswer();
    },
    [](int exitCode, const char* text) { throw FatalStopCaught{exitCode, Str(text)}; },
};
}  // namespace

RecordingScreenHook::RecordingScreenHook() {
  current = this;
  ScreenHookSet(&recordingHook);
}

RecordingScreenHook::~RecordingScreenHook() {
  ScreenHookSet(nullptr);
  current = nullptr;
}
