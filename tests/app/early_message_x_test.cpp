// A start that ends before its window opens, on a virtual X screen (Xvfb):
// the reason shows in the system's box, as a start from the desktop menu has
// no terminal, and goes to standard error as well. Skipped where Xvfb,
// xdotool or xwininfo is missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/app/program_road.h"

namespace {

bool Installed(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  pclose(pipe);
  return out;
}

pid_t Start(const std::string& command) {
  pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

class EarlyMessageXTest : public ProgramRoadTest {
 protected:
  void SetUp() override {
    ProgramRoadTest::SetUp();
    if (HasFatalFailure()) return;
    if (!Installed("Xvfb") || !Installed("xdotool") || !Installed("xwininfo"))
      GTEST_SKIP() << "Xvfb, xdotool or xwininfo is not installed";
    display = ":" + std::to_string(500 + getpid() % 400);
    xvfb = Start("exec Xvfb " + display + " -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1");
    for (int i = 0; i < 100 && std::system(("DISPLAY=" + display + " xdotool getmouselocation >/dev/null 2>&1").c_str()) != 0; i++)
      usleep(100000);
  }
  void TearDown() override {
    if (program > 0) {
      kill(program, SIGTERM);
      waitpid(program, nullptr, 0);
    }
    if (xvfb > 0) {
      kill(xvfb, SIGTERM);
      waitpid(xvfb, nullptr, 0);
    }
    ProgramRoadTest::TearDown();
  }
  std::string X(const std::string& command) { return Output("DISPLAY=" + display + " " + command + " 2>/dev/null"); }
  // The id of the top window titled `title` (UTF-8) within 30 seconds; empty when none shows.
  std::string WaitForWindow(const std::string& title) {
    for (int i = 0; i < 300; i++) {
      std::string tree = X("xwininfo -root -tree");
      size_t at = tree.find("\"" + title + "\":");
      if (at != std::string::npos) {
        size_t line = tree.rfind('\n', at) + 1;
        std::string id = tree.substr(line, at - line);
        id.erase(0, id.find_first_not_of(' '));
        return id.substr(0, id.find(' '));
      }
      usleep(100000);
    }
    return "";
  }

  std::string display;
  pid_t xvfb = 0, program = 0;
};

TEST_F(EarlyMessageXTest, AProgramFolderThatCannotBeWrittenIsToldInTheSystemBox) {
  program = Start("cd '" + firm + "' && exec env DISPLAY=" + display + " LC_ALL=pl_PL.UTF-8 ZELSAL_HOME='" + home +
                  "' ZELSAL_FAIL_WRITES='EACCES:" + home + "' ZELKIT_DISPLAY=sdl '" + ZELSAL_BINARY + "' >'" + dir +
                  "out.txt' 2>&1");
  std::string box = WaitForWindow("BŁĄD");
  ASSERT_FALSE(box.empty()) << X("xwininfo -root -tree") << ReadFile(dir + "out.txt");
  X("xdotool windowfocus --sync " + box + " key Return");
  int status = 0;
  waitpid(program, &status, 0);
  program = 0;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadFile(dir + "out.txt"), "[BŁĄD] Nie można zapisywać w katalogu programu\n" + home +
                                           "\nBrak uprawnień do zapisu.\nProgram kończy pracę.\n");
}

}  // namespace
