// The archive window over a firm directory, with drive "A:" mapped to a folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/archive_window.h"
#include "app/option_sets.h"
#include "app/param_store.h"
#include "tables/masterdata_tables.h"
#include "tests/app/screen_shots.h"
#include "tests/tables/tables_fixture.h"
#include "ui/keyboard.h"

namespace {

namespace fs = std::filesystem;

// Each test queues its keys with HeadlessSetScript before calling ArchiwumAction, which plays
// them. {F9} in a script adds the current screen to seen, so it has to stand just before the key
// that closes the box to be checked. HeadlessKeysLeft() at 0 afterwards shows that the dialogue
// took the whole script.
class ArchiveWindowTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    if (HasFatalFailure()) return;
    const char* drive = std::getenv("ZELSAL_DRIVE_A");
    // An unset variable and an empty one both leave savedDrive empty; hadDrive tells them apart,
    // so that TearDown can unset the first and put back the second.
    savedDrive = drive ? drive : "";
    hadDrive = drive != nullptr;
    setenv("ZELSAL_DRIVE_A", (dir + "floppy").c_str(), 1);
    MakeDir("floppy");
    // With 'N' the scripts go straight from {F2} to the next box, with no answer to a save
    // question between them.
    env->confirmSave = 'N';
    // The year of this date matches the 26 in the archive names expected below, ARC526.A01 and
    // ARC5G26.A01.
    std::strcpy(env->workingDate, "20261210");
    std::strcpy(env->ownerName, "FIRMA TESTOWA");
    open_envr_win();
    seen.clear();
    g4set_key_to(KEY_F9, TakeShot);
  }
  void TearDown() override {
    close_envr_win();
    if (hadDrive)
      setenv("ZELSAL_DRIVE_A", savedDrive.c_str(), 1);
    else
      unsetenv("ZELSAL_DRIVE_A");
    TablesTest::TearDown();
  }
  // Writes the option into the table on disk and closes it, so it must be called before
  // ArchiwumAction. ASSERT_EQ is possible here because the function returns void.
  void SetMainOption(int number, const char* text) {
    ParamTable ctx{};
    ctx.k1 = 1;
    ctx.k2 = 1;
    ctx.section = "OPCJE";
    ASSERT_EQ(OpenParamTable(&ctx, MainOptionsFileName(), 0, PARAM_PROGRAM_DIR), 0);
    SetParamStr(&ctx, number, text);
    d4close(ctx.table);
  }
  std::string Subdir() {
    ParamTable ctx{};
    ctx.k1 = 1;
    ctx.k2 = 1;
    ctx.section = "PODATKI";
    // ASSERT_EQ does not compile in a function that returns a value, hence EXPECT_EQ.
    EXPECT_EQ(OpenParamTable(&ctx, "Z5PAPV.DBF", 0, PARAM_CURRENT_DIR), 0);
    char text[13] = {};
    GetParamText(&ctx, 15, text, sizeof text, 0);
    d4close(ctx.table);
    std::string s = text;
    // Cuts the padding: in "KOPIA   " the last non-blank is at 4, so erase(5) leaves "KOPIA". For
    // a blank field the search gives npos, npos + 1 wraps to 0 and the result is empty.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  bool hadDrive = false;
  std::string savedDrive;
};

TEST_F(ArchiveWindowTest, BlankArchiveDirectoryShowsMessageFourAndDoesNothing) {
  SetMainOption(29, "");
  HeadlessSetScript("{F9}{ENTER}");
  EXPECT_EQ(ArchiwumAction(ARCHIVE_WRITE), 0);
  EXPECT_EQ(HeadlessKeysLeft(), 0);
  EXPECT_NE(seen.find("Brak katalogu dla zbioru archiwum !"), std::string::npos) << seen;
  EXPECT_FALSE(Exists(firm + "Z5PAPV.DBF")) << "not even the firm's options are touched";
}

TEST_F(ArchiveWindowTest, WithBothSwitchesOffNothingIsWrittenButTheSubdirIsSaved) {
  WriteFile(firm + "Z5KONT.DBF", "kontrahenci");
  // "N" turns off the firm switch; the common one is off already unless "T" is typed. {F9} comes
  // before {F2} because no box follows the run, so the form is the only screen to record.
  HeadlessSetScript("KOPIA{ENTER}N{ENTER}{F9}{F2}");
  EXPECT_EQ(ArchiwumAction(ARCHIVE_WRITE), 0);
  EXPECT_EQ(HeadlessKeysLeft(), 0);
  EXPECT_NE(seen.find("Zapis archiwum"), std::string::npos) << seen;
  EXPECT_NE(seen.find("A:\\KOPIA\\Arc526.A01"), std::string::npos) << seen;
  EXPECT_EQ(Subdir(), "KOPIA");
  // Not even the KOPIA folder is made on the drive.
  EXPECT_TRUE(fs::is_empty(dir + "floppy"));
}

TEST_F(ArchiveWindowTest, FirmArchiveWrittenThenRestoredRunsTheMaintenancePass) {
  WriteFile(firm + "FAKTURY.B26", "wydruk");
  HeadlessSetScript("KOPIA{ENTER}{F2}{F9}{ENTER}");
  EXPECT_EQ(ArchiwumAction(ARCHIVE_WRITE), 0);
  EXPECT_EQ(HeadlessKeysLeft(), 0);
  EXPECT_NE(seen.find("Zapis danych zakończony pomyślnie."), std::string::npos) << seen;
  EXPECT_TRUE(Exists(dir + "floppy/KOPIA/ARC526.A01"));

  // Different bytes tell a restored file from one left alone, and later identify the copy in
  // Bak001.
  WriteFile(firm + "FAKTURY.B26", "changed");
  seen.clear();
  // The subdirectory is not typed again: the write run saved KOPIA in the firm's options. The
  // three shots are the form, the result of the restore and the end of the maintenance pass.
  HeadlessSetScript("{F9}{F2}{F9}{ENTER}{F9}{ENTER}");
  // An exception becomes a test failure that prints the screens seen so far, and the checks below
  // still run.
  try { ArchiwumAction(ARCHIVE_RESTORE); } catch (...) { ADD_FAILURE() << seen; }
  EXPECT_EQ(HeadlessKeysLeft(), 0);
  EXPECT_NE(seen.find("Odczyt danych z archiwum"), std::string::npos) << seen;
  EXPECT_NE(seen.find("FIRMA"), std::string::npos) << "the owner text read from the archive" << seen;
  EXPECT_NE(seen.find("Odczyt danych zakończony pomyślnie."), std::string::npos) << seen;
  EXPECT_NE(seen.find("Serwis zakończony"), std::string::npos) << seen;
  EXPECT_EQ(ReadFile(firm + "FAKTURY.B26"), "wydruk");
  EXPECT_EQ(ReadFile(firm + "Bak001/FAKTURY.B26"), "changed");
  EXPECT_TRUE(Exists(firm + "Z5TOWA26.DBF")) << "the pass reopened the firm's tables";
}

TEST_F(ArchiveWindowTest, FilesOfTheZusDirectoryGoIntoTheFirmArchive) {
  MakeDir("floppy/ZUSDANE");
  WriteFile(dir + "floppy/ZUSDANE/DEKL.XML", "<ZUS/>");
  ASSERT_EQ(LoadZusOptions(), 0);
  // The directory is given through the drive letter, so it resolves to floppy/ZUSDANE, where the
  // file was put.
  std::snprintf(zusOptions.directory, sizeof zusOptions.directory, "A:\\ZUSDANE");
  ASSERT_EQ(SaveZusOptions(), 0);
  zusOptions = ZusOptions{};   // the window loads them itself
  HeadlessSetScript("KOPIA{ENTER}{F2}{F9}{ENTER}");
  EXPECT_EQ(ArchiwumAction(ARCHIVE_WRITE), 0);
  EXPECT_EQ(HeadlessKeysLeft(), 0);
  EXPECT_NE(seen.find("Zapis danych zakończony pomyślnie."), std::string::npos) << seen;
  EXPECT_NE(seen.find("DEKL.XML"), std::string::npos) << seen;
}

TEST_F(ArchiveWindowTest, DamagedArchiveLeftWithEscRestoresNothingAndSaysSo) {
  WriteFile(firm + "FAKTURY.B26", std::string(5000, 'w'));
  WriteFile(firm + "Z5KONT.DBF", std::string(5000, 'k'));
  HeadlessSetScript("KOPIA{ENTER}{F2}{ENTER}");
  EXPECT_EQ(ArchiwumAction(ARCHIVE_WRITE), 0);
  const std::string archive = dir + "floppy/KOPIA/ARC526.A01";
  const std::string whole = ReadFile(archive);
  // Starting at 1 passes over a marker at offset 0, so this finds the next one. Damage behind it
  // leaves the start of the archive readable, which is how a partial restore would show.
  const size_t second = whole.find("CP1", 1);
  ASSERT_NE(second, std::string::npos);
  std::string damaged = whole;
  // Flips a single bit and keeps the length, so the archive is damaged without being cut short.
  damaged[second + 114 + 2] ^= 0x40;
  WriteFile(archive, damaged);
  WriteFile(firm + "FAKTURY.B26", "changed");
  WriteFile(firm + "Z5KONT.DBF", "changed too");

  // {ESC} leaves the box about the damage; the shot then takes the closing message. The write
  // script had no {F9}, so seen holds this run only.
  HeadlessSetScript("{F2}{ESC}{F9}{ENTER}");
  EXPECT_EQ(ArchiwumAction(ARCHIVE_RESTORE), 0);
  EXPECT_EQ(HeadlessKeysLeft(), 0);
  EXPECT_NE(seen.find("Archiwizacja zakończona błędnie!"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("Odczyt danych zakończony"), std::string::npos) << seen;
  EXPECT_EQ(ReadFile(firm + "FAKTURY.B26"), "changed");
  EXPECT_EQ(ReadFile(firm + "Z5KONT.DBF"), "changed too");
  EXPECT_FALSE(Exists(firm + "Bak001"));
}

// Both archives chosen while a table of the firm is open elsewhere (here by
// another handle of this program): the common archive, read first, is not
// restored either, or the firm's data would not match the common tables.
TEST_F(ArchiveWindowTest, BothArchivesRestoreNothingWhileAFirmTableIsOpenElsewhere) {
  // Opening and closing the table once puts Z5KONT.DBF in the firm directory, with no handle held
  // while the archive is written.
  ASSERT_EQ(OpenZ5KONT(0), 0);
  ASSERT_EQ(d4close(Z5KONT.table), 0);
  const std::string rates = dir + "wspolne/Z5KURS.DBF";
  WriteFile(rates, "kursy");
  HeadlessSetScript("KOPIA{ENTER}{ENTER}T{F2}{F9}{ENTER}");
  EXPECT_EQ(ArchiwumAction(ARCHIVE_WRITE), 0);
  ASSERT_NE(seen.find("Zapis danych zakończony pomyślnie."), std::string::npos) << seen;
  ASSERT_TRUE(Exists(dir + "floppy/KOPIA/ARC5G26.A01"));
  WriteFile(rates, "changed");
  const std::string contractors = ReadFile(firm + "Z5KONT.DBF");

  // This handle has to stay open through the restore; it is what stops it.
  ASSERT_EQ(OpenZ5KONT(0), 0);
  // Drops the success message of the write, so the texts below can only come from the restore.
  seen.clear();
  // The common switch is the restore form's last field: "T" there starts the run.
  HeadlessSetScript("{ENTER}{ENTER}T{F9}{ENTER}{F9}{ENTER}");
  EXPECT_EQ(ArchiwumAction(ARCHIVE_RESTORE), 0);
  EXPECT_EQ(HeadlessKeysLeft(), 0);
  EXPECT_NE(seen.find("Tabela Z5KONT.DBF jest otwarta na innym stanowisku."), std::string::npos) << seen;
  EXPECT_NE(seen.find("Niczego nie odczytano z archiwum."), std::string::npos) << seen;
  EXPECT_NE(seen.find("Archiwizacja zakończona błędnie!"), std::string::npos) << seen;
  EXPECT_EQ(ReadFile(rates), "changed");
  EXPECT_EQ(ReadFile(firm + "Z5KONT.DBF"), contractors);
  EXPECT_FALSE(Exists(dir + "wspolne/Bak001"));
  EXPECT_FALSE(Exists(firm + "Bak001"));
}

// Unmapped, "A:" stands for the folder drive_a of the program directory: the
// box names it while it is missing, and once made the archive goes there.
TEST_F(ArchiveWindowTest, UnmappedDriveIsNamedAndNothingHappens) {
  unsetenv("ZELSAL_DRIVE_A");
  for (int kind : {ARCHIVE_RESTORE, ARCHIVE_WRITE}) {
    // Cleared on each pass, so that restore and write must each show the box themselves.
    seen.clear();
    HeadlessSetScript("{F9}{ENTER}");
    EXPECT_EQ(ArchiwumAction(kind), 0);
    EXPECT_EQ(HeadlessKeysLeft(), 0);
    EXPECT_NE(seen.find("Napęd A: nie jest przypisany do katalogu."), std::string::npos) << seen;
    EXPECT_NE(seen.find("Utwórz katalog"), std::string::npos) << seen;
    EXPECT_NE(seen.find(dir + "home/drive_a"), std::string::npos) << seen;
    EXPECT_NE(seen.find("albo ustaw zmienną ZELSAL_DRIVE_A."), std::string::npos) << seen;
    EXPECT_EQ(seen.find("Odczyt danych z archiwum"), std::string::npos) << "no window opens" << seen;
    EXPECT_EQ(seen.find("archiwum firmowe"), std::string::npos) << "no window opens" << seen;
  }
  EXPECT_FALSE(Exists(dir + "home/drive_a")) << "the folder is not made behind the operator's back";
  MakeDir("home/drive_a");
  HeadlessSetScript("{F9}{ESC}{ESC}");
  EXPECT_EQ(ArchiwumAction(ARCHIVE_WRITE), 0);
  // seen still holds the last box, but the loop has checked that this text was not in it, so it
  // comes from the form just opened.
  EXPECT_NE(seen.find("archiwum firmowe"), std::string::npos) << "the form opens" << seen;
}

}  // namespace
