// Two workstations on FV/1 of 63.90: B has its header form open (" Modyfikuj "
// " Opis "), A takes a cash receipt for it (" Drukuj " " KP ") and gives up
// the network wait for the header with Esc. Nothing of the payment is
// written and A is told so; once B has left the form, A's next KP writes
// it whole: one cash entry of 63.90, the header and the settlement paid.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tables/cash_tables.h"
#include "tables/sales_tables.h"
#include "tests/sales/sales_road.h"

namespace {

class PaymentWaitRoadTest : public SalesRoadTest {
 protected:
  // Starts the program on `keys` with its own screen dump `name`.txt.
  pid_t Start(const std::string& name, const std::string& keys) {
    std::string command = "cd '" + firm + "' && exec env ZELSAL_HOME='" + home + "' ZELKIT_DATE='" + date +
                          "' ZELKIT_DISPLAY=headless ZELKIT_KEYS='" + keys + "' ZELKIT_DUMP='" + dir + name +
                          ".txt' '" ZELSAL_BINARY "' >'" + dir + name + ".out' 2>&1";
    pid_t pid = fork();
    if (pid == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }
  void Finish(const std::string& name, pid_t pid) {
    int status = 0;
    AwaitChildEnd(pid, &status, "the program " + name + " to end");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << "\n" << ReadFile(dir + name + ".out");
  }
  std::string Sign(const char* name) { return dir + name; }
  // Waits (a bounded time) for a program to make the sign; false when it never did.
  bool Awaited(const char* name) {
    for (int tries = 0; tries < 1200; tries++) {
      if (access(Sign(name).c_str(), F_OK) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
};

TEST_F(PaymentWaitRoadTest, AReceiptWhoseHeaderWaitWasGivenUpWritesNothingAndIsTakenOnceLater) {
  MakeFirm();
  RunToEnd(std::string(LOGO) + INTO_SALES + InvoiceKeys() + "{ESC}{ESC}{ESC}");
  // " Drukuj " " KP ": Enter past the date and the amount as offered.
  const std::string receipt = "k{ENTER}{ENTER}";
  pid_t b = Start("b", std::string(LOGO) + INTO_SALES + "mo{TOUCH " + Sign("b_in_form") + "}{AWAIT " +
                           Sign("a_seen") + "}{ESC}{ESC}{TOUCH " + Sign("b_left") + "}{ESC}{ESC}{ESC}z");
  // A: Esc in the network wait; the box, once B has left the form; the KP
  // again, its voucher's print dialog left with Esc.
  pid_t a = Start("a", std::string(LOGO) + "{AWAIT " + Sign("b_in_form") + "}" + INTO_SALES + "r" + receipt +
                           "{ESC}{TOUCH " + Sign("a_told") + "}{AWAIT " + Sign("b_left") + "}{ENTER}" + receipt +
                           "{ESC}{ESC}{ESC}{ESC}z");
  std::string told = Awaited("a_told") ? ReadFile(dir + "a.txt") : "(never told)";
  WriteFile(Sign("a_seen"), "");
  Finish("b", b);
  Finish("a", a);
  for (const char* text : {"Zapłata dokumentu FV/1 nie została zapisana.",
                           "Inne stanowisko używa danych dokumentu."})
    EXPECT_NE(told.find(text), std::string::npos) << text << "\n" << told;

  OpenFirmHeaders();
  if (HasFatalFailure()) return;
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  EXPECT_EQ(FieldText(Z5SPRZ.table, "KZA"), "      63.90");
  EXPECT_EQ(FieldText(Z5SPRZ.table, "ZAP"), "T");
  ASSERT_EQ(OpenZ5KASA(0), 0);
  EXPECT_EQ(Live(Z5KASA.table, "KWO"), std::vector<std::string>({"63.90"}));
  EXPECT_EQ(Live(Z5KASA.table, "REK"), std::vector<std::string>({"1"}));
  ASSERT_EQ(OpenZ5ROZL(0), 0);
  EXPECT_EQ(Live(Z5ROZL.table, "ZAP"), std::vector<std::string>({"63.90"}));
  EXPECT_EQ(Live(Z5ROZL.table, "ROL"), std::vector<std::string>({"R"}));
  d4close_all(&env->engine);
}

}  // namespace
