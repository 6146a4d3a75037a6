// The archive on the real program, headless, on a fresh installation: the
// archive directory "A:" out of the box, its folder named while it is
// missing, and the archive written there once the operator has made it; a
// restore beside a second program that has a table of the firm open.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "db/db_index.h"
#include "db/index_verify.h"
#include "tables/masterdata_tables.h"
#include "tests/app/program_road.h"
#include "tests/app/stock_journal_entries.h"

namespace {

class ArchiveRoadTest : public ProgramRoadTest {
 protected:
  void SetUp() override {
    ProgramRoadTest::SetUp();
    if (HasFatalFailure()) return;
    const char* drive = std::getenv("ZELSAL_DRIVE_A");
    if (drive) savedDrive = drive;
    hadDrive = drive != nullptr;
    unsetenv("ZELSAL_DRIVE_A");
    RunToEnd(std::string(LOGO) + "kdFIRMA1{ENTER}firma1{ENTER}{ENTER}{F2}t{ESC}");
  }
  void TearDown() override {
    if (other > 0) FinishOther();
    if (hadDrive) setenv("ZELSAL_DRIVE_A", savedDrive.c_str(), 1);
    ProgramRoadTest::TearDown();
  }

  // Another workstation: the program started in the background on `before`;
  // there it says so and waits to be let go on with `after` (FinishOther).
  void StartOther(const std::string& before, const std::string& after) {
    const std::string keys = before + "{TOUCH " + Sign("ready") + "}{AWAIT " + Sign("go") + "}" + after;
    const std::string command = "cd '" + firm + "' && exec env ZELSAL_HOME='" + home + "' ZELKIT_DATE='" + date +
                                "' ZELKIT_DISPLAY=headless ZELKIT_KEYS='" + keys + "' ZELKIT_DUMP='" + Sign("screen") +
                                "' '" ZELSAL_BINARY "' >'" + Sign("out") + "' 2>&1";
    other = fork();
    if (other == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  // True once the other workstation stands where `before` left it; false
  // when it ended first, or did not get there within a minute.
  bool OtherReady() {
    for (int polls = 0; polls < 60 * 20; polls++) {
      if (access(Sign("ready").c_str(), F_OK) == 0) return true;
      if (waitpid(other, &otherStatus, WNOHANG) == other) {
        other = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  Outcome FinishOther() {
    WriteFile(Sign("go"), "");
    if (other > 0) AwaitChildEnd(other, &otherStatus, "the other workstation to end once let go");
    other = -1;
    return {WIFEXITED(otherStatus) ? WEXITSTATUS(otherStatus) : -1, ReadFile(Sign("screen"))};
  }
  std::string Sign(const char* name) const { return dir + "other_" + name; }

  // Every file of the firm's directory (backup directories too) with its
  // bytes, but the menu-use history, which each program's menus write.
  std::map<std::string, std::string> FirmFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home + "firma1")) {
      const std::string name = entry.path().string();
      if (entry.is_regular_file() && name.find("Z5HIST.") == std::string::npos) files[name] = ReadFile(name);
    }
    return files;
  }
  // The files whose bytes differ between two looks (or that only one has).
  static std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                          const std::map<std::string, std::string>& after) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : before)
      if (!after.count(name) || after.at(name) != bytes) names.push_back(name);
    for (const auto& [name, bytes] : after)
      if (!before.count(name)) names.push_back(name);
    return names;
  }
  // The codes of the live goods of the firm's year, in the order of the code
  // tag, as a third workstation opening the table finds them; its index
  // agrees with its records.
  std::vector<std::string> LiveGoods() {
    std::vector<std::string> codes;
    TransDir(EnvFromDiskPath(home + "firma1/").c_str(), &env->dataPath);
    EXPECT_EQ(ChangeDir(&env->dataPath, 0, 0), 0);
    env->settlementYear = 2025;
    if (OpenZ5TOWA(0) != 0) return {"(not opened)"};
    char report[200] = "";
    EXPECT_EQ(d4verify(Z5TOWA.table, report, sizeof report), 0) << report;
    d4tag_select(Z5TOWA.table, Z5TOWA.tag[TOWA_TAG_KOD]);
    for (int rc = d4top(Z5TOWA.table); rc == 0; rc = d4skip(Z5TOWA.table, 1)) codes.push_back(Trim(Z5TOWA.field[TOWA_KOD]));
    d4close(Z5TOWA.table);
    return codes;
  }

  bool hadDrive = false;
  std::string savedDrive;
  pid_t other = -1;
  int otherStatus = 0;
};

TEST_F(ArchiveRoadTest, UnmappedDriveNamesItsFolderUntilItIsMade) {
  // START > " Administrator " > " Archiwum " > " Zapis ".
  Outcome refused = Run(std::string(LOGO) + "s{ENTER}aaz");
  EXPECT_TRUE(Has(refused, "Napęd A: nie jest przypisany do katalogu.")) << refused.screen;
  EXPECT_TRUE(Has(refused, "Utwórz katalog")) << refused.screen;
  EXPECT_TRUE(Has(refused, home + "drive_a")) << refused.screen;
  EXPECT_TRUE(Has(refused, "albo ustaw zmienną ZELSAL_DRIVE_A.")) << refused.screen;
  EXPECT_FALSE(Has(refused, "archiwum firmowe")) << refused.screen;
  RunToEnd(std::string(LOGO) + "s{ENTER}aaz{ENTER}{ESC}{ESC}{ESC}");
  EXPECT_FALSE(Exists(home + "drive_a"));

  // The folder made: the form opens and F2 writes the firm's archive into it.
  MakeDir("program/drive_a");
  Outcome form = Run(std::string(LOGO) + "s{ENTER}aaz");
  EXPECT_TRUE(Has(form, "archiwum firmowe")) << form.screen;
  EXPECT_FALSE(Has(form, "nie jest przypisany")) << form.screen;
  Outcome written = Run(std::string(LOGO) + "s{ENTER}aaz{F2}t");
  EXPECT_TRUE(Has(written, "Zapis danych zakończony pomyślnie.")) << written.screen;
  EXPECT_TRUE(Exists(home + "drive_a/ARC525.A01"));
}

// An archive cut short on a medium with room left is damaged: the operator
// is told, and the error log names the file as it lies on disk, in Polish.
TEST_F(ArchiveRoadTest, ADamagedArchiveIsLoggedInPolishWithItsPath) {
  MakeDir("program/drive_a");
  Outcome written = Run(std::string(LOGO) + "s{ENTER}aaz{F2}t");
  ASSERT_TRUE(Has(written, "Zapis danych zakończony pomyślnie.")) << written.screen;
  const std::string archive = home + "drive_a/ARC525.A01";
  const std::string whole = ReadFile(archive);
  WriteFile(archive, whole.substr(0, whole.size() / 2));
  Outcome read = Run(std::string(LOGO) + "s{ENTER}aao{F2}t");
  EXPECT_TRUE(Has(read, "Zbiór archiwalny jest uszkodzony lub niekompletny !")) << read.screen;
  // The log is in code page 1250: "kończy się wewnątrz pozycji, a na nośniku jest jeszcze miejsce".
  const std::string log = ReadFile(home + "ER.Log");
  EXPECT_NE(log.find(archive + ": ko\xF1" "czy si\xEA wewn\xB9trz pozycji, a na no\x9Cniku jest jeszcze miejsce"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("ends inside"), std::string::npos) << log;
}

// A program folder whose path is longer than the box is wide: the folder the
// letter stands for wraps over the box's lines and keeps every character.
TEST_F(ArchiveRoadTest, ALongProgramFolderWrapsInTheBoxAndIsNotCut) {
  home = dir + "program/" + std::string(40, 'k') + "/" + std::string(45, 'l') + "/";
  ASSERT_EQ(std::system(("mkdir -p '" + home + "'").c_str()), 0);
  RunToEnd(std::string(LOGO) + "kdFIRMA1{ENTER}firma1{ENTER}{ENTER}{F2}t{ESC}");
  const std::string folder = home + "drive_a";
  ASSERT_GT(folder.size(), 78u);
  Outcome refused = Run(std::string(LOGO) + "s{ENTER}aaz");
  EXPECT_TRUE(Has(refused, "Napęd A: nie jest przypisany do katalogu.")) << refused.screen;
  // The folder's lines follow each other in the box: the rows joined without
  // frames (not ASCII) and blanks give the folder whole.
  std::string joined;
  for (char c : refused.screen.substr(0, refused.screen.find("\n\n")))
    if (c != ' ' && c != '\n' && static_cast<unsigned char>(c) < 0x80) joined += c;
  EXPECT_NE(joined.find(folder), std::string::npos) << refused.screen;
  // The folder's last part stays whole on a line of its own.
  EXPECT_TRUE(Has(refused, std::string(45, 'l') + "/drive_a")) << refused.screen;
}

// A second program has the goods list open (its table open with its index):
// the restore names the table on the grid and leaves every file of the firm
// as it was; that program's later change and new goods reach the live table.
// Once it has left the list, the same restore restores every table.
TEST_F(ArchiveRoadTest, GoodsOpenOnAnotherWorkstationStopTheRestore) {
  MakeDir("program/drive_a");
  const std::string goods = std::string(LOGO) + "s{ENTER}mt";
  RunToEnd(goods + "{INS}T1{F2}t{INS}T3{F2}t{ESC}{ESC}{ESC}");
  Outcome written = Run(std::string(LOGO) + "s{ENTER}aaz{F2}t");
  ASSERT_TRUE(Has(written, "Zapis danych zakończony pomyślnie.")) << written.screen;
  RunToEnd(goods + "{INS}T5{F2}t{ESC}{ESC}{ESC}");

  // The other workstation: T1 becomes KAWA999 (" Modyfikuj " " Pozycje "), T9 is added.
  StartOther(goods, "mpKAWA999{F2}t{INS}T9{F2}t{ESC}{ESC}{ESC}{ESC}z");
  ASSERT_TRUE(OtherReady()) << "the other workstation never opened the goods list\n" << ReadFile(Sign("out"));
  const auto before = FirmFiles();
  // START > " Administrator " > " Archiwum " > " Odczyt ", F2 and the save question.
  Outcome refused = Run(std::string(LOGO) + "s{ENTER}aao{F2}t");
  EXPECT_EQ(refused.exit, 3) << "the script ends while the box waits";
  // The goods list has the accounts open too.
  for (const char* line : {"Tabele Z5KONT.DBF, Z5TOWA25.DBF są otwarte na innym stanowisku.", "Niczego nie odczytano z archiwum.",
                           "Zamknij je tam i powtórz odczyt."})
    EXPECT_TRUE(Has(refused, line)) << line << "\n" << refused.screen;
  EXPECT_EQ(Changed(before, FirmFiles()), std::vector<std::string>{});
  Outcome otherEnd = FinishOther();
  EXPECT_EQ(otherEnd.exit, 0) << ReadFile(Sign("out")) << otherEnd.screen;
  EXPECT_EQ(LiveGoods(), (std::vector<std::string>{"KAWA999", "T3", "T5", "T9"}));
  EXPECT_FALSE(Exists(home + "firma1/Bak001"));

  // Nothing open: the firm's tables are those of the archive (their indexes
  // rebuilt by the maintenance pass that follows), the replaced ones lie in
  // the backup directory as they were, the goods with their journal.
  const auto replaced = FirmFiles();
  Outcome restored = Run(std::string(LOGO) + "s{ENTER}aao{F2}t{ENTER}");
  EXPECT_TRUE(Has(restored, "Serwis zakończony poprawnie.")) << restored.screen;
  EXPECT_EQ(LiveGoods(), (std::vector<std::string>{"T1", "T3"}));
  std::vector<std::string> aside;
  for (const auto& entry : std::filesystem::directory_iterator(home + "firma1/Bak001")) {
    const std::string name = entry.path().filename().string();
    aside.push_back(name);
    EXPECT_EQ(ReadFile(entry.path().string()), replaced.at(home + "firma1/" + name)) << name;
  }
  std::sort(aside.begin(), aside.end());
  EXPECT_EQ(aside, (std::vector<std::string>{"Z5KONT.DBF", "Z5PAEV.DBF", "Z5PAKF.DBF", "Z5PAMV.DBF", "Z5PAPV.DBF",
                                             "Z5PAWL.DBF", "Z5PAZU.DBF", "Z5TOWA25.DBF", "Z5TOWA25.STK"}));
  EXPECT_EQ(StockChangesBeside(home + "firma1/Z5TOWA25.DBF"), "no journal");
}

}  // namespace
