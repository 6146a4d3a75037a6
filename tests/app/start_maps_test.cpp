// What a start maps: the real program, started headless and holding at the
// main bar, has none of the window's or the printers' libraries in it, nor
// any library they bring (they come as modules when a window opens or a print
// job needs them). Without its window module the program says so in Polish
// and ends; it does not crash.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "tests/app/program_road.h"

namespace {

namespace fs = std::filesystem;

const char* const HOLDING = "headless display: holding for a signal";

class StartMapsTest : public ProgramRoadTest {
 protected:
  // Starts `binary` under env with `environment` (options, settings) first; the child's pid (the
  // program itself: the shell execs it).
  pid_t Start(const std::string& binary, const std::string& environment) {
    std::string command = "cd '" + firm + "' && exec env " + environment + " ZELSAL_HOME='" + home +
                          "' ZELKIT_DATE='" + date + "' '" + binary + "' >'" + dir + "out.txt' 2>&1";
    pid_t child = fork();
    if (child == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return child;
  }
  int Wait(pid_t child) {
    int status = 0;
    AwaitChildEnd(child, &status, "the program to end");
    return status;
  }
  // The program and its library copied alone into a folder of their own
  // (`folder`, under the test's), with the modules named beside them; the
  // program's path.
  std::string BareProgram(std::initializer_list<const char*> modules, const std::string& folder = "bare/") {
    std::string bin = dir + folder;
    fs::create_directories(bin);
    fs::path built = fs::path(ZELSAL_BINARY).parent_path();
    fs::copy_file(ZELSAL_BINARY, bin + "Zelsal");
    fs::copy_file(built / "libZelkit5.so", bin + "libZelkit5.so");
    for (const char* module : modules) fs::copy_file(built / module, bin + module);
    return bin + "Zelsal";
  }
  // `program` run headless over `keys` to its end; its exit status.
  int RunHeadless(const std::string& program, const std::string& keys) {
    return Wait(Start(program, "-u LD_LIBRARY_PATH ZELKIT_DISPLAY=headless ZELKIT_KEYS='" + keys + "' ZELKIT_DUMP='" +
                                   dir + "screen.txt'"));
  }
};

// The distinct files of /proc/<pid>/maps that are shared objects.
std::set<std::string> SharedObjects(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> found;
  std::string line;
  while (std::getline(maps, line)) {
    size_t path = line.find('/');
    if (path == std::string::npos) continue;   // anonymous, [heap], [stack], [vdso]
    std::string file = line.substr(path);
    std::string name = file.substr(file.find_last_of('/') + 1);
    size_t so = name.find(".so");
    if (so != std::string::npos && (so + 3 == name.size() || name[so + 3] == '.')) found.insert(file);
  }
  return found;
}

// The shared objects `file` loads, as the loader lists them (ldd), each by
// its real path.
std::set<std::string> Needed(const std::string& file) {
  std::set<std::string> found;
  FILE* listing = popen(("ldd '" + file + "' 2>/dev/null").c_str(), "r");
  if (listing == nullptr) return found;
  char line[1024];
  while (std::fgets(line, sizeof line, listing)) {
    std::string text = line;
    size_t arrow = text.find("=> ");
    size_t path = arrow != std::string::npos ? arrow + 3 : text.find('/');
    if (path == std::string::npos || path >= text.size() || text[path] != '/') continue;
    std::error_code error;
    fs::path real = fs::canonical(text.substr(path, text.find(" (", path) - path), error);
    if (!error) found.insert(real.string());
  }
  pclose(listing);
  return found;
}

TEST_F(StartMapsTest, HeadlessAtTheMainBarMapsNoneOfTheWindowsOrPrintingsLibraries) {
  // The modules' libraries and theirs, but for what the program loads itself.
  fs::path built = fs::path(ZELSAL_BINARY).parent_path();
  std::set<std::string> modules;
  for (const char* module : {"libZelkit5_sdl.so", "libZelkit5_print.so"}) {
    modules.insert(fs::canonical(built / module).string());
    for (const std::string& library : Needed((built / module).string())) modules.insert(library);
  }
  for (const std::string& library : Needed(ZELSAL_BINARY)) modules.erase(library);
  std::ostringstream brought;
  for (const std::string& file : modules) brought << file << "\n";
  for (const char* library : {"/libZelkit5_sdl.so", "/libSDL2", "/libcups.so", "/libcairo.so", "/libpango-",
                              "/libpangocairo-"})
    ASSERT_NE(brought.str().find(library), std::string::npos) << library << " not among:\n" << brought.str();

  pid_t child = Start(ZELSAL_BINARY, "ZELKIT_DISPLAY=headless ZELKIT_KEYS='" + std::string(LOGO) +
                                         "{HOLD}' ZELKIT_DUMP='" + dir + "screen.txt'");
  for (int i = 0; i < 1200 && ReadFile(dir + "out.txt").find(HOLDING) == std::string::npos; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_NE(ReadFile(dir + "out.txt").find(HOLDING), std::string::npos) << ReadFile(dir + "out.txt");
  std::set<std::string> objects = SharedObjects(child);
  kill(child, SIGTERM);
  int status = Wait(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(dir + "out.txt");
  EXPECT_NE(ReadFile(dir + "screen.txt").find(" START  Katalogi "), std::string::npos) << ReadFile(dir + "screen.txt");

  std::ostringstream list;
  for (const std::string& file : objects) list << file << "\n";
  EXPECT_NE(list.str().find("/libZelkit5.so\n"), std::string::npos) << list.str();
  for (const std::string& file : objects) {
    std::error_code error;
    std::string real = fs::canonical(file, error).string();
    EXPECT_EQ(modules.count(error ? file : real), 0u) << file << " mapped:\n" << list.str();
  }
}

TEST_F(StartMapsTest, WithoutItsWindowModuleTheProgramSaysSoAndEnds) {
  pid_t child = Start(BareProgram({}), "-u ZELKIT_DISPLAY -u LD_LIBRARY_PATH DISPLAY=:99");
  int status = Wait(child);
  std::string out = ReadFile(dir + "out.txt");
  ASSERT_TRUE(WIFEXITED(status)) << out;   // no crash
  EXPECT_EQ(WEXITSTATUS(status), 1) << out;
  // The system's reason in Polish, with the file it looked for.
  EXPECT_NE(out.find("Okno programu nie może zostać otwarte:\nbrak modułu libZelkit5_sdl.so\n"
                     "(libZelkit5_sdl.so: nie znaleziono pliku biblioteki).\n"
                     "Bez okna program można uruchomić z ZELKIT_DISPLAY=headless.\n"),
            std::string::npos)
      << out;
}

// The print dialog asks for the system's printers: without the printing
// module the operator is told which file is missing, and the program goes on.
TEST_F(StartMapsTest, WithoutItsPrintingModuleThePrintDialogSaysSoAndTheProgramGoesOn) {
  std::string program = BareProgram({"libZelkit5_sdl.so"});
  ASSERT_EQ(RunHeadless(program, std::string(LOGO) + "kdFIRMA1{ENTER}firma1{ENTER}{ENTER}{F2}t{ESC}z"), 0)
      << ReadFile(dir + "out.txt");
  // Kartoteki > Konta > " Drukuj ", its columns printed with F2.
  const std::string toDialog = std::string(LOGO) + "s{ENTER}kn{RIGHT}{RIGHT}{ENTER}{F2}";
  int status = RunHeadless(program, toDialog);
  std::string screen = ReadFile(dir + "screen.txt");
  EXPECT_TRUE(WIFEXITED(status)) << ReadFile(dir + "out.txt");   // no crash
  for (const char* line : {"Drukarki systemu i wydruk do PDF są niedostępne:", "brak modułu libZelkit5_print.so."})
    EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << screen;
  // Past the box the operator ends the program as always.
  EXPECT_EQ(RunHeadless(program, toDialog + "{ENTER}{ESC}{ESC}{ESC}{ESC}{ESC}z"), 0)
      << ReadFile(dir + "out.txt") << ReadFile(dir + "screen.txt");
}

// A printing module that is there but does not load: the box gives the
// loader's reason, and the folder it names (in Polish letters, as the system
// gives it) reads right on the operator's screen.
TEST_F(StartMapsTest, APrintingModuleThatDoesNotLoadIsToldWithTheLoadersReason) {
  const std::string folder = "wydruk-żółć/";
  std::string program = BareProgram({"libZelkit5_sdl.so"}, folder);
  WriteFile(dir + folder + "libZelkit5_print.so", "to nie jest biblioteka\n");
  ASSERT_EQ(RunHeadless(program, std::string(LOGO) + "kdFIRMA1{ENTER}firma1{ENTER}{ENTER}{F2}t{ESC}z"), 0)
      << ReadFile(dir + "out.txt");
  const std::string toDialog = std::string(LOGO) + "s{ENTER}kn{RIGHT}{RIGHT}{ENTER}{F2}";
  int status = RunHeadless(program, toDialog);
  std::string screen = ReadFile(dir + "screen.txt");
  EXPECT_TRUE(WIFEXITED(status)) << ReadFile(dir + "out.txt");
  const std::string lines[] = {"Drukarki systemu i wydruk do PDF są niedostępne:",
                               "moduł libZelkit5_print.so nie daje się załadować", "/" + folder};
  for (const std::string& line : lines)
    EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << screen;
  EXPECT_EQ(RunHeadless(program, toDialog + "{ENTER}{ESC}{ESC}{ESC}{ESC}{ESC}z"), 0)
      << ReadFile(dir + "out.txt") << ReadFile(dir + "screen.txt");
}

}  // namespace
