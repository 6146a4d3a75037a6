// Road tests of two or three workstations on one firm: a second program B
// run to its end, and a third C whose screen is taken at its first key wait
// after its save (whether it waited for another's data shows there) while
// the first program stands at a box.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/sales/payment_road.h"

// C's work from START, to the first key wait after its save; and its keys
// after that, to the menu bar.
struct ThirdRoad {
  std::string save;
  const char* after;
};

// What shows that a program waited for another workstation's data.
inline const char* const WAITING_SIGNS[] = {"Oczekiwanie na dostęp do danych.", "SIEĆ"};

class WorkstationsRoadTest : public PaymentRoadTest {
 protected:
  // B: a second program on the same firm and program directory, run to its
  // end with a screen dump and an output of its own.
  Outcome RunB(const std::string& keys) {
    const std::string dump = dir + "b-screen.txt";
    std::remove(dump.c_str());
    std::string command = "cd '" + firm + "' && ZELSAL_HOME='" + home + "' ZELKIT_DATE='" + date +
                          "' ZELKIT_DISPLAY=headless ZELKIT_KEYS='" + keys + "' ZELKIT_DUMP='" + dump +
                          "' '" ZELSAL_BINARY "' >'" + dir + "b-out.txt' 2>&1";
    int status = RunWithLimit(command, "B to end on the keys " + keys);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dump)};
  }
  // C started, its screen taken at its first key wait after its save, the
  // keys after it typed, run to its end.
  Outcome RunC(const ThirdRoad& c, std::string* atSave) {
    const std::string dump = dir + "c-screen.txt", view = dir + "c-view", seen = dir + "c-seen";
    for (const std::string& file : {dump, view, seen}) std::remove(file.c_str());
    const std::string keys = std::string(LOGO) + c.save + "{TOUCH " + view + "}{AWAIT " + seen + "}" + c.after +
                             TO_MENU_BAR + "z";
    std::string command = "cd '" + firm + "' && exec env ZELSAL_HOME='" + home + "' ZELKIT_DATE='" + date +
                          "' ZELKIT_DISPLAY=headless ZELKIT_KEYS='" + keys + "' ZELKIT_DUMP='" + dump + "' '" +
                          ZELSAL_BINARY + "' >'" + dir + "c-out.txt' 2>&1";
    pid_t child = fork();
    if (child == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // A program waiting for the data reads keys all the while: its stop
    // comes either way, the notice then standing.
    *atSave = AwaitSign(view) ? ReadFile(dump) : "(never stopped after its save)";
    WriteFile(seen, "");
    int status = 0;
    if (!AwaitChildEnd(child, &status, "C to end")) return {-1, ReadFile(dump)};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dump)};
  }
  // A screen's characters without their colours.
  static std::string Text(const std::string& screen) { return screen.substr(0, screen.find("\n\n")); }
  // The engine errors in the program directory's error log.
  std::string EngineErrors() {
    std::string log = ReadFile(home + "ER.Log"), errors;
    for (size_t at = log.find("ERRCODE"); at != std::string::npos; at = log.find("ERRCODE", at + 1))
      errors += log.substr(at, log.find_first_of("\r\n", at) - at) + "\n";
    return errors;
  }
};
