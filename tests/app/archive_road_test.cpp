// The archive on the real program, headless, on a fresh installation: the
// archive directory "A:" out of the box, its folder named while it is
// missing, and the archive written there once the operator has made it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/app/program_road.h"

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
    if (hadDrive) setenv("ZELSAL_DRIVE_A", savedDrive.c_str(), 1);
    ProgramRoadTest::TearDown();
  }
  bool hadDrive = false;
  std::string savedDrive;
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

}  // namespace
