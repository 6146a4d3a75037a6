/*
 * Runs the program from process entry to exit. WinMain prepares the directory, log and environment
 * once, then loops: each pass starts video and engine, builds the front window and main bar, and
 * takes them all down again. Desktop.restart carries the request for another pass from the bar to
 * that loop, while the Environment outlives the passes. Options, hot keys and log-in belong to the
 * first pass only.
 */
#include "app/startup.h"

#include <cstring>
#include <string>

#include "app/firm_header.h"
#include "app/firms.h"
#include "app/main_menu.h"
#include "app/operator_login.h"
#include "app/operator_windows.h"
#include "app/option_sets.h"
#include "app/program_messages.h"
#include "db/db_engine.h"
#include "env/code_pages.h"
#include "env/dates.h"
#include "env/file_cause.h"
#include "env/error_log.h"
#include "env/memory.h"
#include "env/messages.h"
#include "env/paths.h"
#include "env/services.h"
#include "env/session/environment.h"
#include "platform/dirs.h"
#include "platform/end_signals.h"
#include "platform/program_dir.h"
#include "platform/screen_hook.h"
#include "platform/resources.h"
#include "tables/document_mark_check.h"
#include "ui/calculator.h"
#include "ui/calendar.h"
#include "ui/desktop.h"
#include "ui/display.h"
#include "ui/help.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/std_windows.h"
#include "ui/window4.h"

namespace {

constexpr int REMOTE_ARGC = 5;
constexpr int KEY_ALT_H = 0x2300;
constexpr int KEY_ALT_W = 0x1100;
constexpr int KEY_CTRL_F4 = 0x6100;
constexpr int KEY_CTRL_F10 = 0x6700;
constexpr int KEY_SHIFT_F10 = 0x5D00;
constexpr int KEY_SLASH = 47;

constexpr int MSG_DATA_IN_CURRENT = 20065;
constexpr int MSG_LOW_DISK = 20110;
constexpr uint32_t LOW_DISK_BYTES = 200000;

constexpr int LOG_DATA_DIR = 310;
constexpr int LOG_START_DIR = 311;
constexpr int LOG_END_DIR = 326;

// The total is 16384 bytes, room for four buffers of 4096.
constexpr int CACHE_TOTAL = 0x4000;
constexpr int CACHE_BUFFER = 4096;
constexpr int VIDEO_FAILED_WAIT_MS = 30000;
constexpr int FRONT_INFO_ATTR = 142;
constexpr int FRONT_INFO_WIDTH = 10 + 19;   // "Operator: " and the name

int16_t LogoId() { return 175; }

// The logo is shown with its resource's own size.
void ShowStartLogo() {
  const PlatResource* logo = PlatFindResource(EnvActiveInstance(), LogoId());
  if (logo) ShowLogo(LogoId, static_cast<int>(logo->size));
}

// The cache sizes and lock setting go in after d4init has set up the engine and before d4opt_start
// turns on the buffering that uses them.
void StartEngine(Environment* env) {
  d4init(&env->engine);
  env->engine.cache_memory = CACHE_TOTAL;
  env->engine.cache_buffer_size = CACHE_BUFFER;
  // A lock another workstation holds is waited for until it is let go or
  // the operator gives up.
  env->engine.lock_tries = -1;
  d4opt_start(&env->engine);
  open_envr_win();
  clr_key_buf();
}

// Undoes StartEngine and the video start of the same pass, with the video closed after the
// windows. The Environment itself stays, so the next pass can start its engine again.
void StopServices(Environment* env) {
  close_envr_win();
  d4init_undo(&env->engine);
  w4init_undo();
  w4close_video(1);
  mem4reset();
}

// The main bar until the operator ends it, a signal asks to end, or the
// window is resized.
void RunMainBar(bool firstStart) {
  int bar = DefineMainBar();
  if (firstStart) DisplayCurrent()->setMaximised(1);
  int result;
  do {
    // Cleared on every turn, so that a restart seen after the loop was asked for during the last
    // activation.
    Desktop.restart = 0;
    Desktop.menuLevel = 0;
    result = n4activate(bar, 1, nullptr, nullptr, 1);
  } while (!Desktop.restart && !PlatEndRequested() && (result == KEY_ESC || result == KEY_SLASH));
  w4close(bar);
}

}  // namespace

int CalendarHotKey(int32_t, int32_t) {
  // The calendar is only looked at here: the date it may fill in is dropped on return.
  KalendarzDate date{};
  kalendarz(5, 20, &date);
  return 0;
}

int NextFontHotKey(int32_t, int32_t) {
  ScreenSwitchFont(-1);
  return 0;
}

int RepairPromptsHotKey(int32_t, int32_t) {
  beep();
  // Needs a second key: only Shift+F10 pressed after the beep clears the refusal, and any other
  // key is used up without effect.
  if (g4char() == KEY_SHIFT_F10) EnvCurrent()->refuseDamagedTables = 0;
  return 0;
}

int LockHotKey(int32_t, int32_t) {
  Environment* env = EnvCurrent();
  // With a blanking timer running, the lock comes by making that timer due; without one, the
  // screen saver is locked directly.
  if (env->blankingTimer)
    ForceTimer(env->blankingTimer);
  else
    ScreenSaverLock();
  return 0;
}

int PrepareWorkplace(int remote) {
  Environment* env = EnvCurrent();
  g4set_key_to(KEY_ALT_H, help_key);
  g4set_key_to(KEY_ALT_W, LockHotKey);
  g4set_key_to(KEY_F9, [](int32_t high, int32_t zero) { return kalkulator(high, zero); });
  g4set_key_to(KEY_F10, CalendarHotKey);
  g4set_key_to(KEY_CTRL_F1, [](int32_t, int32_t) {
    test_coreleft();
    return 0;
  });
  g4set_key_to(KEY_CTRL_F4, NextFontHotKey);
  g4set_key_to(KEY_CTRL_F10, RepairPromptsHotKey);

  // A data directory that cannot be entered does not stop the start: the operator is warned and
  // work goes on in the start directory.
  if (ChangeDir(&env->dataPath, LOG_DATA_DIR, 0) != 0) {
    Uwaga(MSG_DATA_IN_CURRENT);
    ChangeDir(&env->startPath, LOG_START_DIR, CHDIR_LOG);
  }
  uint32_t total = 0, freeBytes = 0;
  count_disk_space(&total, &freeBytes);
  // Only a warning: 199999 free bytes bring it up, 200000 do not. As the figure starts at 0, a
  // count that leaves it unset warns too.
  if (freeBytes < LOW_DISK_BYTES) Uwaga(MSG_LOW_DISK);
  ScreenSwitchFont(mainOptions.screenFont);
  StartLockTimer(mainOptions.lockMinutes);
  if (remote) return LoginOperatorByNumber(env->operatorNumber) == 0 ? 0 : -1;
  return 0;
}

void ShowFrontInfo(int window) {
  Environment* env = EnvCurrent();
  int previous = w4select(window);
  int h = w4height();
  w4attribute(FRONT_INFO_ATTR);
  // Blanks the last four rows inside the window before writing on the middle two: with a height of
  // 25, rows 21 to 24 are cleared, the date goes on 22 and the operator on 23.
  for (int row = h - 4; row <= h - 1; row++) w4repeat(row, 1, ' ', FRONT_INFO_WIDTH);
  std::string date = std::string("Data    : ") + FullDateQStr(get_cur_das(0));
  // The length is bounded by the array, as a name that fills it whole need not end with a zero.
  std::string name = "Operator: " + std::string(env->operatorName, strnlen(env->operatorName, sizeof env->operatorName));
  w4(h - 3, 5, date.c_str());
  w4(h - 2, 5, name.c_str());
  w4select(previous);
}

// The program keeps its options, operators, error log and locks in its
// directory: one it cannot write is named with the reason, and the program
// ends before anything fails later under a misleading message. An installed
// program works in that folder, as its shortcut starts it, wherever it was
// started from: one it cannot change into ends it the same way, so that no
// table lands untold in the folder it was started from.
static bool PrepareProgramDirOrTell() {
  std::string dir = PlatProgramDir();
  const char* failed = nullptr;
  if (PlatEnsureDirWritable(dir) != PLAT_OK)
    failed = "Nie można zapisywać w katalogu programu\n";
  else if (PlatRunsInstalled() && PlatChDir(dir.c_str()) != PLAT_OK)
    failed = "Nie można przejść do katalogu programu\n";
  // At most one reason is set: the change of directory is tried only for an installed program
  // whose directory proved writable.
  if (!failed) return true;
  std::string text = Utf8ToMazText(failed) + Utf8ToMazText(dir.c_str()) + "\n" + FailureCauseText() +
                     Utf8ToMazText("\nProgram kończy pracę.");
  ScreenMessageBox(SCREEN_BOX_ERROR, Utf8ToMazText("BŁĄD").c_str(), text.c_str());
  return false;
}

int WinMain(int argc, char** argv) {
#ifdef ZELSAL_DOCUMENT_MARK_CHECK
  CheckDocumentMarks(true);
#endif
  PlatWatchEndSignals();
  // Messages before the window reach the terminal and the system's box.
  UiInstallScreenHook();
  // Comes before the error log is opened, since the log lives in this directory, and after the
  // screen hook, so that the refusal can be shown.
  if (!PrepareProgramDirOrTell()) return 1;
  OpenErrLog(argc, argv);
  ErrLogMessage(EL_FORMAT | EL_NEW_HEADER, LOG_START, " %s ver. %s kom. %s <%i>", "KORBEL", "2025.00.00", "0", 0);
  Environment* env = CreateEnvironment(argc, argv);
  if (!env) return 0;
  RegisterProgramMessages();
  FirmChosenRoutine = LoadFirmHeaderAndShow;
  // The program's name counts as one, so five means four arguments.
  const bool remote = argc >= REMOTE_ARGC;
  bool firstStart = true;
  for (;;) {
    if (w4init_video(1) < 0) {
      WaitFor(1, VIDEO_FAILED_WAIT_MS);
      return 1;
    }
    Desktop.menuLevel = 2;
    StartEngine(env);
    // Stays true on a restart, which skips the log-in and goes straight to rebuilding the windows.
    bool frameBuilt = true;
    if (firstStart) {
      LoadMainOptions();
      PrepareWorkplace(remote);
      if (!env->windowShown) {
        env->windowShown = 1;
        DisplayCurrent()->show();
        DesktopPaint();
      }
      ShowStartLogo();
      // A remote start never asks here. When the log-in or date is refused, no window is built,
      // but the services started above are still stopped below.
      if (!remote && StartOperatorAndDate() != 0) frameBuilt = false;
    }
    int front = -1;
    if (frameBuilt) {
      front = DefineFrontoweWindow("KORBEL");
      w4activate(front);
      ShowFrontInfo(front);
      env->mainProgramWindow = DefinePodatnikWindow();
      init_help_line();
      add_help_line();
      BindGeneralNotes();
      // Opens before the main bar runs, and not again after a restart.
      if (firstStart && remote) StartMenu(1);
      RunMainBar(firstStart);
      remove_help_line();
      w4close(env->mainProgramWindow);
      w4close(front);
    }
    StopServices(env);
    firstStart = false;
    // An end signal wins over a restart asked for in the same pass.
    if (!Desktop.restart || PlatEndRequested()) break;
  }
  // The start path is read from the environment, so this must come before the environment is
  // deleted.
  ChangeDir(&env->startPath, LOG_END_DIR, 0);
  ErrLogMessage(EL_NEW_HEADER, LOG_END, TextRef());
  DeleteEnvironment(env);
  return 0;
}
