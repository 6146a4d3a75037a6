// Runs the real program headless in a fresh program directory, started in
// the firm directory of the tables fixture, and keeps the screen where it
// last waited for a key, or the screens where it stopped to have them
// taken. The test program defines ZELSAL_BINARY.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "env/paths.h"
#include "print/printer.h"
#include "tests/support/child_waits.h"
#include "tests/support/no_print_queue.h"
#include "tests/tables/tables_fixture.h"

// A key passes the start-up logo.
constexpr const char* LOGO = "x";

class ProgramRoadTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    if (HasFatalFailure()) return;
    MakeDir("program");
    home = dir + "program/";
  }
  struct Outcome {
    int exit;
    std::string screen;
  };
  Outcome Run(const std::string& keys, const std::string& arguments = "") {
    std::string dump = dir + "screen.txt";
    std::remove(dump.c_str());
    std::string command = "cd '" + firm + "' && " + environment + " ZELSAL_HOME='" + home + "' ZELKIT_DATE='" + date + "' ZELKIT_DISPLAY=headless ZELKIT_KEYS='" +
                          keys + "' ZELKIT_DUMP='" + dump + "' '" ZELSAL_BINARY "' " + arguments + " >'" + dir +
                          "out.txt' 2>&1";
    int status = RunWithLimit(command, "the program to end on the keys " + keys);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dump)};
  }
  // Starts the program on `keys` in the background, its grid dumped into
  // screen.txt and its output into out.txt, each name after `prefix` (one
  // per program of a test that runs several); the child's pid.
  pid_t StartOnKeys(const std::string& keys, const std::string& prefix = "") {
    std::string command = "cd '" + firm + "' && exec env " + environment + " ZELSAL_HOME='" + home +
                          "' ZELKIT_DATE='" + date + "' ZELKIT_DISPLAY=headless ZELKIT_KEYS='" + keys +
                          "' ZELKIT_DUMP='" + dir + prefix + "screen.txt' '" ZELSAL_BINARY "' >'" + dir + prefix +
                          "out.txt' 2>&1";
    pid_t child = fork();
    if (child == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return child;
  }
  // Looks at `done` every few milliseconds, for up to a minute; false when
  // it never held. A run stops at many signs, each noticed this soon.
  template <class Done>
  static bool WaitUntil(Done done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Waits (a bounded while) for the file a running program makes with
  // {TOUCH path}; false when it never came.
  static bool AwaitSign(const std::string& path) {
    return WaitUntil([&] { return access(path.c_str(), F_OK) == 0; });
  }
  // A run the operator ends with " Zakończ ".
  void RunToEnd(const std::string& keys, const std::string& arguments = "") {
    Outcome o = Run(keys + "z", arguments);
    EXPECT_EQ(o.exit, 0) << keys << "\n" << ReadFile(dir + "out.txt");
  }
  static bool Has(const Outcome& o, const std::string& text) { return o.screen.find(text) != std::string::npos; }
  // A run that stopped on its way: the screen at each stop, the screen where
  // it ended, and its exit status as a shell gives it (-1: it never ended
  // and was killed).
  struct Stopped {
    std::vector<std::string> views;
    std::string screen;
    int exit;
  };
  // Runs the program on `keys` (with `environment`); it stops at each
  // "{VIEW}" of them until the screen there is taken and `atStop`, when
  // given, has run with the stop's number.
  Stopped RunStopping(std::string keys, const std::function<void(int)>& atStop = {}) {
    Stopped run;
    int stops = 0;
    for (size_t at; (at = keys.find("{VIEW}")) != std::string::npos; stops++) {
      keys.replace(at, 6, "{TOUCH " + ViewSign("view", stops) + "}{AWAIT " + ViewSign("seen", stops) + "}");
      // The signs of an earlier run are not this one's.
      for (const char* name : {"view", "seen"}) std::remove(ViewSign(name, stops).c_str());
    }
    const std::string dump = dir + "screen.txt";
    std::remove(dump.c_str());
    pid_t child = StartOnKeys(keys);
    // Once a stop is missed the later ones are not waited for.
    bool missed = false;
    for (int i = 0; i < stops; i++) {
      const bool stopped = !missed && AwaitSign(ViewSign("view", i));
      missed = !stopped;
      run.views.push_back(stopped ? ReadFile(dump) : "(never stopped there)");
      if (atStop) atStop(i);
      WriteFile(ViewSign("seen", i), "");
    }
    int status = 0;
    const bool ended = !missed && WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    run.screen = ReadFile(dump);
    run.exit = !ended ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
  }
  // The same to " Zakończ ": the screens at the stops, in order.
  std::vector<std::string> RunViewing(const std::string& keys, const std::function<void(int)>& atStop = {}) {
    const Stopped run = RunStopping(keys + "z", atStop);
    EXPECT_EQ(run.exit, 0) << (run.exit == -1 ? "the program never ended (killed)\n" : "") << ReadFile(dir + "out.txt");
    return run.views;
  }
  std::string ViewSign(const char* name, int i) { return dir + name + std::to_string(i); }
  // Character printing on an EPSON for each report (the table its settings
  // live in and its code), kept in the program directory's print settings,
  // where the program looks for them.
  void SaveCharacterPrinting(std::initializer_list<std::pair<DbTable*, const char*>> reports) {
    SavePrinting(reports, 1, PRN_EPSON9);
  }
  // The same with the mode (1 character, 0 graphic) and the printer family.
  void SavePrinting(std::initializer_list<std::pair<DbTable*, const char*>> reports, int mode, int family) {
    PathRecord program{};
    TransDir(EnvFromDiskPath(home).c_str(), &program);
    ASSERT_EQ(ChangeDir(&program, 0, 0), 0);
    char separate = env->separatePrintSettings;
    env->separatePrintSettings = 'T';
    Printer = PrinterDefaults();
    Printer.mode = mode;
    Printer.family = family;
    Printer.codePage = 1;
    for (const auto& [table, code] : reports) SavePrintSettings(table, code);
    Printer = PrinterDefaults();
    env->separatePrintSettings = separate;
    ASSERT_EQ(ChangeDir(&env->dataPath, 0, 0), 0);
  }

  std::string home;
  // More variables for the program's environment ("NAME='value' ...").
  std::string environment;
  // The computer's date the program runs on (CCYYMMDD): a day of working
  // year 2025, the year the scripts type their dates in.
  std::string date = "20250310";
};
