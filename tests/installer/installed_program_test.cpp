// Where the program keeps its writable files when ZELSAL_HOME is unset: an
// installed program (<prefix>/bin beside <prefix>/share/zelsal) never writes
// beside itself, while one run from a folder of its own (the build tree) does,
// and an installation whose folder already holds its tables goes on with them.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "tests/installer/installer_fixture.h"
#include "tests/support/child_waits.h"

namespace fs = std::filesystem;

namespace {

class InstalledProgram : public InstallerTest {
 protected:
  // The built program and its library copied into `prefix`/bin.
  std::string Place(const std::string& prefix) {
    std::string bin = Path(prefix + "/bin/");
    fs::create_directories(bin);
    fs::copy_file(ZELSAL_BINARY, bin + "Zelsal");
    fs::copy_file(ZELKIT5_LIBRARY, bin + fs::path(ZELKIT5_LIBRARY).filename().string());
    return bin;
  }
  // Starts the program in `from` (the test's "start" folder when empty), runs
  // `keys` and ends it; the exit status.
  int StartAndEnd(const std::string& bin, const std::string& keys = "xz", std::string from = "") {
    if (from.empty()) from = Path("start");
    fs::create_directories(from);
    std::string command = "cd '" + from + "' && env -u ZELSAL_HOME ZELKIT_DISPLAY=headless ZELKIT_KEYS='" + keys +
                          "' '" + bin + "Zelsal' >'" + Path("out.txt") + "' 2>&1";
    return RunWithLimit(command, "the installed program to end on the keys " + keys);
  }
  // Every name in `folder`.
  static std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }
  // The tables and the error log in `folder`, by name.
  static std::set<std::string> Written(const std::string& folder) {
    std::set<std::string> names;
    if (!fs::is_directory(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      std::string name = entry.path().filename().string();
      if (entry.path().extension() == ".DBF" || name == "ER.Log") names.insert(name);
    }
    return names;
  }
  const std::set<std::string> kStartFiles = {"ER.Log", "Z5PABV.DBF"};
  const std::set<std::string> kNone{};
};

TEST_F(InstalledProgram, WritesBesideItselfOnlyWhenNotInstalledOrWithTablesThereFromBefore) {
  // Installed: share/zelsal beside bin/, which the test may write into as root may.
  std::string installed = Place("usr");
  fs::create_directories(Path("usr/share/zelsal"));
  int status = StartAndEnd(installed);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << ReadFile(Path("out.txt"));
  EXPECT_EQ(Written(installed), kNone);
  EXPECT_EQ(Written(Path("data/zelsal")), kStartFiles);

  // Run from a folder of its own, as from the build tree: beside itself.
  std::string own = Place("build");
  status = StartAndEnd(own);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << ReadFile(Path("out.txt"));
  EXPECT_EQ(Written(own), kStartFiles);

  // The same folder installed later: its tables stay in use where they are.
  fs::remove_all(Path("data/zelsal"));
  fs::create_directories(Path("build/share/zelsal"));
  size_t logBefore = ReadFile(own + "ER.Log").size();
  status = StartAndEnd(own);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << ReadFile(Path("out.txt"));
  EXPECT_EQ(Written(own), kStartFiles);
  EXPECT_EQ(Written(Path("data/zelsal")), kNone);
  EXPECT_GT(ReadFile(own + "ER.Log").size(), logBefore);   // its log goes on there too
}

// An installed program works in its data folder: opening " Katalogi " (the
// menu history opens in the current directory) leaves nothing where it was
// started from, and a start from its own bin/ changes nothing of where its
// data live, not even when a history table of an earlier start lies there.
TEST_F(InstalledProgram, WorksInItsDataFolderWhereverItIsStarted) {
  std::string installed = Place("usr");
  fs::create_directories(Path("usr/share/zelsal"));
  const std::string data = Path("data/zelsal/");
  const std::string katalogi = "xk{ESC}{ESC}z";
  const std::set<std::string> program = {"Zelsal", fs::path(ZELKIT5_LIBRARY).filename().string()};

  int status = StartAndEnd(installed, katalogi);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << ReadFile(Path("out.txt"));
  EXPECT_EQ(Names(Path("start")), kNone);
  EXPECT_TRUE(fs::exists(data + "Z5HIST.DBF"));
  EXPECT_TRUE(fs::exists(data + "Z5PABV.DBF"));

  size_t logBefore = ReadFile(data + "ER.Log").size();
  status = StartAndEnd(installed, katalogi, installed);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << ReadFile(Path("out.txt"));
  EXPECT_EQ(Names(installed), program);
  EXPECT_GT(ReadFile(data + "ER.Log").size(), logBefore);

  // The next start from anywhere still finds its data in the data folder.
  fs::copy_file(data + "Z5HIST.DBF", installed + "Z5HIST.DBF");
  logBefore = ReadFile(data + "ER.Log").size();
  status = StartAndEnd(installed);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << ReadFile(Path("out.txt"));
  EXPECT_EQ(Written(installed), std::set<std::string>{"Z5HIST.DBF"});
  EXPECT_GT(ReadFile(data + "ER.Log").size(), logBefore);
  EXPECT_EQ(Names(Path("start")), kNone);
}

}  // namespace
