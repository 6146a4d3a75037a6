// Road tests of the sales register: the firm FIRMA1 made through the
// program, its sales files made by entering the register once, and its main
// register of the run's working year opened on the test's side.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tables/sales_tables.h"
#include "tests/app/program_road.h"
#include "tests/sales/sales_fixture.h"

constexpr const char* INTO_SALES = "s{ENTER}s";

class SalesRoadTest : public ProgramRoadTest {
 protected:
  // The live records of a table, each as its `field`'s value.
  static std::vector<std::string> Live(DbTable* t, const char* field) {
    std::vector<std::string> out;
    for (long r = 1; r <= d4reccount(t); r++) {
      EXPECT_EQ(d4go(t, r), 0);
      if (!d4deleted(t)) {
        std::string text = FieldText(t, field);
        out.push_back(text.erase(0, text.find_first_not_of(' ')));
      }
    }
    return out;
  }
  void MakeFirm() { RunToEnd(std::string(LOGO) + "kdFIRMA1{ENTER}firma1{ENTER}{ENTER}{F2}t{ESC}"); }
  void MakeFirmWithSales() {
    MakeFirm();
    RunToEnd(std::string(LOGO) + INTO_SALES + "{ESC}{ESC}");
  }
  // The headers of the firm's main register of the run's year.
  void OpenFirmHeaders() {
    TransDir(EnvFromDiskPath(home + "firma1/").c_str(), &env->dataPath);
    ASSERT_EQ(ChangeDir(&env->dataPath, 0, 0), 0);
    env->settlementYear = std::stoi(date.substr(0, 4));
    ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_MAIN), 0);
  }
  // The headers and the lines.
  void OpenFirmRegister() {
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_MAIN), 0);
  }

  // Runs the program on `keys` (with `environment`) to " Zakończ "; it
  // stops at each "{VIEW}" of them until the screen there is taken and
  // `atStop`, when given, has run with the stop's number. The screens, in
  // order.
  std::vector<std::string> RunViewing(std::string keys, const std::function<void(int)>& atStop = {}) {
    std::vector<std::string> views;
    int stops = 0;
    for (size_t at; (at = keys.find("{VIEW}")) != std::string::npos; stops++) {
      keys.replace(at, 6, "{TOUCH " + ViewSign("view", stops) + "}{AWAIT " + ViewSign("seen", stops) + "}");
      // The signs of an earlier run are not this one's.
      for (const char* name : {"view", "seen"}) std::remove(ViewSign(name, stops).c_str());
    }
    const std::string dump = dir + "screen.txt";
    std::string command = "cd '" + firm + "' && exec env " + environment + " ZELSAL_HOME='" + home +
                          "' ZELKIT_DATE='" + date + "' ZELKIT_DISPLAY=headless ZELKIT_KEYS='" + keys +
                          "z' ZELKIT_DUMP='" + dump + "' '" ZELSAL_BINARY "' >'" + dir + "out.txt' 2>&1";
    pid_t child = fork();
    if (child == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < stops; i++) {
      bool stopped = false;
      for (int tries = 0; tries < 1200 && !(stopped = access(ViewSign("view", i).c_str(), F_OK) == 0); tries++)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      views.push_back(stopped ? ReadFile(dump) : "(never stopped there)");
      if (atStop) atStop(i);
      WriteFile(ViewSign("seen", i), "");
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(dir + "out.txt");
    return views;
  }
  std::string ViewSign(const char* name, int i) { return dir + name + std::to_string(i); }
};

// The same with no print queue: the print dialog offers the file only.
class SalesPrintingRoadTest : public SalesRoadTest {
 protected:
  void SetUp() override {
    SalesRoadTest::SetUp();
    if (HasFatalFailure()) return;
    printQueue.Start(dir);
  }
  void TearDown() override {
    printQueue.Stop();
    SalesRoadTest::TearDown();
  }
  NoPrintQueue printQueue;
};

// A free-text line: the name, past the other name fields and the GTU menu.
inline std::string LineKeys(const char* name, const char* quantity, const char* price, const char* rate) {
  return std::string("{ENTER}") + name + "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}" + quantity +
         "{ENTER}" + price + "{ENTER}{ENTER}{ENTER}{ENTER}" + rate + "{F2}t";
}

// From the register: " Dopisz " of FV/1 issued and sold on `day` (DDMMYY)
// with a buyer typed by hand, F4 from the name, 3 x 10.00 at the default
// rate and 2 x 12.50 at the first reduced one; the header form then waits
// in the name again, the document not saved yet. With automatic numbering
// (`numberWindow` false) no number window opens.
inline std::string InvoiceLinesKeys(const std::string& day = "100325",
                                    const std::string& buyerName = "Odbiorca Testowy", bool numberWindow = true) {
  const std::string dates = day + "{ENTER}" + day + "{ENTER}";
  const std::string buyer = "{ENTER}{ENTER}{ENTER}{ENTER}" + buyerName;
  return std::string("d{ENTER}{ENTER}") + (numberWindow ? "{F2}" : "") + dates + buyer + "{F4}" +
         LineKeys("Towar A", "3", "10", "{ENTER}") + LineKeys("Towar B", "2", "12.50", "{DOWN}{ENTER}") +
         "{ESC}{ESC}{ESC}";
}
// The same saved with F2; the form of the next document then waits at its
// delivery menu.
inline std::string InvoiceKeys(const std::string& day = "100325", const std::string& buyerName = "Odbiorca Testowy",
                               bool numberWindow = true) {
  return InvoiceLinesKeys(day, buyerName, numberWindow) + "{F2}t";
}
