// A notice over a wider one, on the real program: Administrator > " Serwis "
// shows " Proszę czekać. " in the "KOMUNIKAT" box, and the pass waits for
// the sales headers while another workstation holds FV/1, under the narrower
// "SIEĆ" notice. While it waits the grid shows that notice and nothing of the
// box under it; once the other workstation lets go, the pass ends and the
// screen is the one the operator chose " Serwis " on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tables/sales_tables.h"
#include "tests/app/screen_walk.h"
#include "tests/sales/sales_road.h"
#include "tests/support/child_waits.h"

namespace {

class NoticeRoadTest : public SalesRoadTest {};

TEST_F(NoticeRoadTest, TheNetworkNoticeOverTheWaitBoxLeavesNothingOfIt) {
  MakeFirmWithSales();
  OpenFirmHeaders();
  if (HasFatalFailure()) return;
  AppendRecord(Z5SPRZ.table, {{"TYV", "1"}, {"PRE", "  FV"}, {"NRV", "1"}, {"REC", "1"}, {"DAW", "20250310"}});
  d4close_all(&env->engine);
  // Where the operator chooses " Serwis ".
  walk::Shown chosen = walk::Parse(Run(std::string(LOGO) + "s{ENTER}a").screen);
  ASSERT_EQ(chosen.text.size(), static_cast<size_t>(walk::GRID_ROWS));

  // Another workstation holds FV/1 until told to let it go (the pipes
  // closed in the program started after it, which must not keep them open).
  int locked[2] = {-1, -1}, release[2] = {-1, -1};
  ASSERT_EQ(pipe2(locked, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(release, O_CLOEXEC), 0);
  pid_t holder = fork();
  if (holder == 0) {
    ::close(locked[0]);
    ::close(release[1]);
    OpenFirmHeaders();
    char sign = !HasFatalFailure() && d4lock(Z5SPRZ.table, 1) == 0 ? 'L' : 'F';
    if (write(locked[1], &sign, 1) != 1) _exit(1);
    while (read(release[0], &sign, 1) > 0) {
    }
    _exit(0);
  }
  ::close(locked[1]);
  ::close(release[0]);
  char sign = 0;
  ASSERT_TRUE(AwaitReadable(holder, locked[0], "the other workstation to lock FV/1"));
  ASSERT_EQ(read(locked[0], &sign, 1), 1);
  ASSERT_EQ(sign, 'L');

  // " Serwis ", yes; at the first key the wait asks for, the grid is taken.
  // Then the box that ends the pass is taken too.
  const std::string waiting = dir + "waiting", go = dir + "go", ended = dir + "ended", close = dir + "close";
  pid_t program = StartOnKeys(std::string(LOGO) + "s{ENTER}ast{TOUCH " + waiting + "}{AWAIT " + go +
                              "}{WAIT 1}{TOUCH " + ended + "}{AWAIT " + close + "}{ENTER}");
  bool waited = AwaitSign(waiting);
  walk::Shown notice = walk::Parse(ReadFile(dir + "screen.txt"));
  ::close(release[1]);
  ::close(locked[0]);
  EXPECT_TRUE(AwaitChildEnd(holder, nullptr, "the other workstation to let FV/1 go"));
  WriteFile(go, "");
  bool passEnded = AwaitSign(ended);
  std::string endBox = ReadFile(dir + "screen.txt");
  WriteFile(close, "");
  int status = 0;
  AwaitChildEnd(program, &status, "the program to end past the box of the pass");
  ASSERT_TRUE(waited) << "the pass never waited for the held headers\n" << ReadFile(dir + "out.txt");
  ASSERT_TRUE(passEnded) << "the pass never ended\n" << ReadFile(dir + "out.txt");
  EXPECT_NE(endBox.find("Serwis zakończony poprawnie."), std::string::npos) << endBox;
  ASSERT_EQ(notice.text.size(), static_cast<size_t>(walk::GRID_ROWS)) << ReadFile(dir + "out.txt");

  // The notice stands on rows 12 to 16, columns 22 to 57; every other cell
  // of those rows and the rows around them is what it was where " Serwis "
  // was chosen.
  EXPECT_EQ(walk::Chars(notice.text[14]).size(), 80u);
  EXPECT_NE(notice.text[14].find("╠ Oczekiwanie na dostęp do danych. ╣"), std::string::npos) << walk::Text(notice);
  std::string report;
  for (int row = 11; row <= 17; row++) {
    std::vector<std::string> shown = walk::Chars(notice.text[row]), before = walk::Chars(chosen.text[row]);
    for (int col = 0; col < 80; col++) {
      if (row >= 12 && row <= 16 && col >= 22 && col <= 57) continue;
      bool same = shown[col] == before[col] &&
                  notice.attributes[row].compare(2 * col, 2, chosen.attributes[row], 2 * col, 2) == 0;
      if (!same) report += "row " + std::to_string(row) + " column " + std::to_string(col) + "\n";
    }
  }
  EXPECT_TRUE(report.empty()) << "cells of the box under the notice left:\n" << report << walk::Text(notice);

  // The pass over and its box closed: the screen " Serwis " was chosen on.
  ASSERT_TRUE(WIFEXITED(status)) << ReadFile(dir + "out.txt");
  EXPECT_EQ(WEXITSTATUS(status), 3) << "the keys should end where the program waits\n" << ReadFile(dir + "out.txt");
  walk::Shown after = walk::Parse(ReadFile(dir + "screen.txt"));
  EXPECT_TRUE(walk::Changed(chosen, after).empty()) << walk::Text(after);
}

}  // namespace
