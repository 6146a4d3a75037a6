/*
 * These tests run the installer form against a temporary folder and a recorded screen, then check
 * the message boxes, the form's fields and the files on disk. A test writes its archives and
 * Instaluj.dat first, creates the form, which reads the script, and then calls the click handlers
 * directly. Drive letters C: and D: lead to the folders c and d inside the test folder, so
 * C:\Korbel\BIN is looked up as c/Korbel/BIN. Shortcuts are expected below data/applications, and
 * the existence of that folder is the sign that one was made. The first two tests need no form and
 * check how script lines are split and read.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "installer/main_form.h"
#include "installer/script.h"
#include "tests/installer/installer_fixture.h"
#include "tests/installer/lha_fixture.h"

namespace fs = std::filesystem;

namespace {

// The split is at the first "=", so a later one stays in the value. Blanks go from both sides,
// then one quote from each end, then blanks again: "\" Korbel 2017 \"" ends as "Korbel 2017". The
// case of the key is kept, and "plik" still counts as a split line here.
TEST(InstallScript, LinesSplitIntoKeyAndValue) {
  struct Case {
    const char* line;
    // The expected return value. An empty key before "=" still counts; a line with no "=" does
    // not.
    bool counted;
    const char* key;
    const char* value;
  } cases[] = {
      {"PLIK=PROGRAM.LZH", true, "PLIK", "PROGRAM.LZH"},
      {"  PLIK  =  \"PROGRAM.LZH\"  ", true, "PLIK", "PROGRAM.LZH"},
      {"\tPOLOZENIE\t=\tBIN\r", true, "POLOZENIE", "BIN"},
      {"LINK = \" Korbel 2017 \"", true, "LINK", "Korbel 2017"},
      {"LINK=\"\"x\"\"", true, "LINK", "\"x\""},          // one quote goes from each end only
      {"README=\"", true, "README", ""},                  // a lone quote becomes nothing
      {"URUCHOM=BIN\\ZELSAL=1", true, "URUCHOM", "BIN\\ZELSAL=1"},
      {"plik=PROGRAM.LZH", true, "plik", "PROGRAM.LZH"},
      {"=VALUE", true, "", "VALUE"},
      {"PLIK PROGRAM.LZH", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    std::string key, value;
    EXPECT_EQ(SplitScriptLine(c.line, &key, &value), c.counted) << c.line;
    // What the outputs hold after a refused line is not part of the contract, so the empty strings
    // in those rows are not compared.
    if (!c.counted) continue;
    EXPECT_EQ(key, c.key) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
  }
}

// Of the eleven lines seven come back. The comment, the lower-case "plik", the unknown "Uwagi" and
// the last "PLIK" with no "=" are skipped without stopping the reader, so keys are matched by
// exact case.
TEST(InstallScript, ReaderGivesKnownKeysInOrderAndSkipsTheRest) {
  InstallScript script;
  script.lines = {"; comment",   "BACKUP=1",  "plik=lower.lzh", "PLIK = \"A.LZH\"", "POLOZENIE=BIN", "Uwagi=none",
                  "README=R.TXT", "URUCHOM=BIN\\ZELSAL", "KATALOG=C:\\Korbel", "LINK=Korbel", "PLIK"};
  std::vector<std::pair<int, std::string>> got;
  std::string value;
  // The reading position is kept in the script itself, so repeated calls move forward; -1 marks
  // the end. The bare "PLIK" at the end checks that a skipped last line also leads to -1.
  for (int code; (code = NextScriptLine(&script, &value)) != -1;) got.push_back({code, value});
  EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{SCRIPT_BACKUP, "1"},
                                                           {SCRIPT_PLIK, "A.LZH"},
                                                           {SCRIPT_POLOZENIE, "BIN"},
                                                           {SCRIPT_README, "R.TXT"},
                                                           {SCRIPT_URUCHOM, "BIN\\ZELSAL"},
                                                           {SCRIPT_KATALOG, "C:\\Korbel"},
                                                           {SCRIPT_LINK, "Korbel"}}));
}

// Shared setup for the form tests. GoogleTest builds a new object for each test, so the form and
// the recorded boxes start empty there; a test that loops over cases has to clear or replace them
// itself.
class InstallForm : public InstallerTest {
 protected:
  // Must be called before the form is created, since that is when the script is read. A second
  // call replaces the earlier script.
  void Script(const std::string& text) { WriteFile(Path("Instaluj.dat"), text); }
  void Archive(const std::string& name, const std::vector<lha::Member>& members) {
    WriteFile(Path(name), lha::Pack(members));
  }
  // The base folder has to be set first: it is where the form looks for Instaluj.dat and the
  // archives.
  bool Create() {
    form.baseDir = dir;
    return form.FormCreate();
  }
  // Compares the whole text, but not the position among the boxes. Tests that care about order
  // look at the first or last recorded box instead.
  bool Shown(const std::string& text) const {
    for (const auto& s : screen.shown)
      if (s.text == text) return true;
    return false;
  }
  // Declared before the form, so it is constructed earlier and destroyed later than the form that
  // shows boxes on it.
  RecordingScreenHook screen;
  TMainForm form;
};

// A later KATALOG or LINK line overrides an earlier one, so the "Pierwszy" values must not
// survive.
TEST_F(InstallForm, ScriptSetsTheDirectoryAndTheShortcutName) {
  Script("KATALOG=C:\\Pierwszy\nLINK=Pierwszy\nKATALOG = \"D:\\Firma\\Korbel\"\nLINK=\"Korbel 2024\"\n");
  ASSERT_TRUE(Create());
  EXPECT_EQ(form.EditDir, "D:\\Firma\\Korbel");
  EXPECT_EQ(form.ShortcutText, "Korbel 2024");
}

TEST_F(InstallForm, MissingScriptIsToldAndTheFormNotMade) {
  EXPECT_FALSE(Create());
  ASSERT_EQ(screen.shown.size(), 1u);
  EXPECT_NE(screen.shown[0].text.find("Instaluj.dat"), std::string::npos);
}

// Each POLOZENIE applies to the PLIK before it, so one archive lands in both folders. The script
// has no KATALOG or LINK, which also makes this the check of the default directory and shortcut
// name.
TEST_F(InstallForm, TwoPlacesForOneArchiveExtractItTwiceAndTheShortcutStartsTheProgram) {
  Archive("PROGRAM.LZH", {{"ZELSAL", "program"}, {"DANE.TXT", "dane"}});
  Script("PLIK=PROGRAM.LZH\nPOLOZENIE=BIN\nPOLOZENIE=KOPIA\\STARA\nURUCHOM=BIN\\ZELSAL\n");
  ASSERT_TRUE(Create());
  EXPECT_EQ(form.EditDir, "C:\\Korbel");
  EXPECT_EQ(form.ShortcutText, "Korbel 2017");
  form.BtnInstallClick();
  for (const char* sub : {"c/Korbel/BIN/", "c/Korbel/KOPIA/STARA/"}) {
    EXPECT_EQ(ReadFile(Path(std::string(sub) + "ZELSAL")), "program") << sub;
    EXPECT_EQ(ReadFile(Path(std::string(sub) + "DANE.TXT")), "dane") << sub;
  }
  ASSERT_EQ(screen.shown.size(), 1u);
  EXPECT_EQ(screen.shown[0].title, "Uwaga !");
  EXPECT_EQ(screen.shown[0].text, "Instalacja zakończona pomyślnie.");
  EXPECT_TRUE(form.closed);
  EXPECT_TRUE(form.BtnInstallEnabled);
  EXPECT_FALSE(form.ProgressTotal.visible);
  // The size of the archive's members, "program" with 7 bytes plus "dane" with 4. The second place
  // does not add to it, or it would be 22.
  EXPECT_EQ(form.ProgressTotal.max, 11);
  EXPECT_EQ(form.ProgressTotal.position, 0);   // stored members move no progress
  struct stat st;
  ASSERT_EQ(stat(Path("c/Korbel/BIN/ZELSAL").c_str(), &st), 0);
  // 0100 is the owner's execute bit. The packed members carry no Unix mode, so the installer
  // itself has to make the program that URUCHOM names executable.
  EXPECT_NE(st.st_mode & 0100, 0u);
  std::vector<ShortcutItem> items;
  ScanShortcuts(&items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, "Korbel 2017");
  EXPECT_EQ(items[0].target, Path("c/Korbel/BIN/ZELSAL"));
}

// A missing URUCHOM is noticed only after the extraction: both archives are on disk, yet the
// single box is the complaint and the form stays open.
TEST_F(InstallForm, WithoutUruchomEveryArchiveIsExtractedAndNoShortcutMade) {
  Archive("A.LZH", {{"A.TXT", "a"}});
  Archive("B.LZH", {{"B.TXT", "b"}});
  Script("PLIK=A.LZH\nPOLOZENIE=A\nPLIK=B.LZH\nPOLOZENIE=B\n");
  ASSERT_TRUE(Create());
  form.BtnInstallClick();
  EXPECT_EQ(ReadFile(Path("c/Korbel/A/A.TXT")), "a");
  EXPECT_EQ(ReadFile(Path("c/Korbel/B/B.TXT")), "b");
  ASSERT_EQ(screen.shown.size(), 1u);
  EXPECT_EQ(screen.shown[0].text, "Brak sekcji URUCHOM w pliku Instaluj.dat");
  EXPECT_FALSE(fs::exists(Path("data/applications")));
  EXPECT_FALSE(form.closed);
  EXPECT_TRUE(form.BtnInstallEnabled);
  EXPECT_FALSE(form.ProgressTotal.visible);
}

TEST_F(InstallForm, FolderChoice) {
  // Makes this folder a valid choice, in contrast to d/missing, which is refused and leaves the
  // directory as it was.
  fs::create_directories(Path("d/Firma"));
  struct Case {
    // Lines the operator enters at the folder prompt. A Linux path inside a mapped drive is turned
    // back into its drive form and loses its final slash: d/Firma/ becomes D:\Firma.
    std::vector<std::string> typed;
    std::string editDir;
  } cases[] = {
      {{Path("d")}, "D:\\ZelmWIN"},          // a drive root gets the folder under it
      {{"D:\\"}, "D:\\ZelmWIN"},
      {{Path("d/Firma/")}, "D:\\Firma"},
      {{""}, "C:\\Korbel"},                   // cancelled: unchanged
      {{Path("d/missing")}, "C:\\Korbel"},
  };
  Script("");
  ASSERT_TRUE(Create());
  for (const Case& c : cases) {
    // Put back before each case, so that an unchanged result can be told from one left over from
    // the case before.
    form.EditDir = "C:\\Korbel";
    typed = c.typed;
    form.BtnDirsClick();
    EXPECT_EQ(form.EditDir, c.editDir) << c.typed[0];
  }
}

// A shortcut belongs to an installation by its directory, not by its name. For another directory
// the name is already taken, so a number is added, and it goes on to (3) when (2) is taken as
// well.
TEST_F(InstallForm, ExistingShortcutOfThisDirectoryIsChosenAnotherDirectoryGetsANewName) {
  fs::create_directories(Path("c/Korbel"));
  WriteFile(Path("c/Korbel/Zelsal"), "");
  CreateShortcut("Korbel 2017", "C:\\Korbel\\Zelsal", "C:\\Korbel", false);
  Script("");
  ASSERT_TRUE(Create());
  EXPECT_EQ(form.ShortcutText, "Korbel 2017");
  // An index into the form's shortcut list; -1 further down means that no existing entry is
  // selected and a new one would be made.
  EXPECT_EQ(form.shortcutSelected, 0);
  form.EditDir = "C:\\Korbel2";
  // Assigning the field does not propose a new name by itself; that happens when the edit field is
  // left, so the handler is called by hand.
  form.EditDirExit();
  EXPECT_EQ(form.ShortcutText, "Korbel 2017 (2)");
  EXPECT_EQ(form.shortcutSelected, -1);
  CreateShortcut("Korbel 2017 (2)", "C:\\Inny\\Zelsal", "C:\\Inny", false);
  // The second shortcut was made behind the form's back. Without this rescan its list would not
  // hold "Korbel 2017 (2)" and the name would be offered again.
  ScanShortcuts(&form.ShortcutList);
  form.EditDirExit();
  EXPECT_EQ(form.ShortcutText, "Korbel 2017 (3)");
}

// Esc while installing asks; Yes stops the pass where it is.
TEST_F(InstallForm, CancelWhileInstalling) {
  struct Case {
    const char* archive;
    // The key given to the question: 'T' for yes, 'N' for no. The flag after it then decides all
    // the outcomes below, as a refused cancel must end like an undisturbed installation.
    int answer;
    bool finished;
  } cases[] = {
      {"lha213/lh5_long.lzh", 'T', false},   // stopped inside the decoded member
      {"lha213/lh0.lzh", 'T', false},        // stored members: stopped before the member
      {"lha213/lh5_long.lzh", 'N', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.archive) + " " + char(c.answer));
    // Clears what an earlier case installed, so that the emptiness check below speaks of this pass
    // alone.
    fs::remove_all(Path("c/Korbel"));
    fs::copy_file(lha::FixturePath(c.archive), Path("ARCH.LZH"), fs::copy_options::overwrite_existing);
    Script("PLIK=ARCH.LZH\nPOLOZENIE=BIN\nURUCHOM=BIN\\ZELSAL\n");
    TMainForm fresh;
    fresh.baseDir = dir;
    ASSERT_TRUE(fresh.FormCreate());
    // Cleared after the form is created, because the question is expected to be the first box of
    // the pass.
    screen.shown.clear();
    screen.keys = {SCREEN_KEY_ESC};
    screen.answers = {c.answer};
    fresh.BtnInstallClick();
    ASSERT_FALSE(screen.shown.empty());
    EXPECT_EQ(screen.shown[0].what, "question");
    EXPECT_EQ(screen.shown[0].text, "Przerwać instalację ?");
    EXPECT_EQ(fresh.closed, c.finished);
    EXPECT_EQ(Shown("Instalacja zakończona pomyślnie."), c.finished);
    EXPECT_EQ(fs::exists(Path("data/applications")), c.finished);
    // The folder is made before its members are extracted, so it exists even after a stop. It must
    // then be empty: the member being decoded at that moment leaves no partial file behind.
    EXPECT_EQ(fs::is_empty(Path("c/Korbel/BIN")), !c.finished);
    EXPECT_TRUE(fresh.BtnInstallEnabled);
    EXPECT_FALSE(fresh.ProgressTotal.visible);
    // A finished case leaves a shortcut, which would spoil the existence check of any case placed
    // after it.
    fs::remove_all(Path("data/applications"));
  }
}

// The others are still installed, but the pass ends as failed, with no
// shortcut and the form left open.
TEST_F(InstallForm, FailedMembersAreReportedAndTheOthersInstalled) {
  lha::Member bad{"ZLY.TXT", "zly"};
  // Pack stores this value in place of the computed one and sums the header afterwards. The header
  // therefore passes its own check, and only the comparison with the extracted bytes fails.
  bad.crc = 1;
  // The good member comes last, so finding it installed proves that the pass went on after both
  // refusals.
  Archive("A.LZH", {{"RO.TXT", "new"}, bad, {"ZELSAL", "program"}});
  Script("PLIK=A.LZH\nPOLOZENIE=BIN\nURUCHOM=BIN\\ZELSAL\n");
  fs::create_directories(Path("c/Korbel/BIN"));
  WriteFile(Path("c/Korbel/BIN/RO.TXT"), "old");
  chmod(Path("c/Korbel/BIN/RO.TXT").c_str(), 0444);
  ASSERT_TRUE(Create());
  form.BtnInstallClick();
  EXPECT_TRUE(Shown("Nie można wypakować pliku RO.TXT do katalogu C:\\Korbel\\BIN\\.\r\n"
                    "Taki plik już istnieje i ma atrybut \"Tylko do odczytu\"."));
  EXPECT_TRUE(Shown("Błędna suma kontrolna pliku C:\\Korbel\\BIN\\ZLY.TXT.\r\nArchiwum jest uszkodzone."));
  EXPECT_FALSE(Shown("Instalacja zakończona pomyślnie."));
  EXPECT_TRUE(Shown("Instalacja nie powiodła się: nie wszystkie pliki zostały zapisane."));
  EXPECT_FALSE(form.closed);
  EXPECT_FALSE(fs::exists(Path("data/applications")));
  EXPECT_EQ(ReadFile(Path("c/Korbel/BIN/RO.TXT")), "old");
  // A member with a wrong checksum is removed again, so damaged contents do not stay in the
  // program's folder.
  EXPECT_FALSE(fs::exists(Path("c/Korbel/BIN/ZLY.TXT")));
  EXPECT_EQ(ReadFile(Path("c/Korbel/BIN/ZELSAL")), "program");
}

TEST_F(InstallForm, FolderThatCannotBeMadeIsReportedAndThePassFails) {
  Archive("A.LZH", {{"ZELSAL", "program"}});
  Script("PLIK=A.LZH\nPOLOZENIE=BIN\nURUCHOM=BIN\\ZELSAL\n");
  fs::create_directories(Path("c/Korbel"));
  WriteFile(Path("c/Korbel/BIN"), "a file where the folder goes");
  ASSERT_TRUE(Create());
  form.BtnInstallClick();
  bool told = false;
  for (const auto& box : screen.shown)
    told = told || box.text == "Nie można utworzyć katalogu " + Path("c/Korbel/BIN/") +
                                   ".\nW tym miejscu jest plik, a nie katalog.";
  EXPECT_TRUE(told);
  EXPECT_TRUE(Shown("Instalacja nie powiodła się: nie wszystkie pliki zostały zapisane."));
  EXPECT_FALSE(Shown("Instalacja zakończona pomyślnie."));
  EXPECT_FALSE(fs::exists(Path("data/applications")));
}

// A folder the system refuses: the reason is the real one, in Polish.
TEST_F(InstallForm, FolderOnAReadOnlyPlaceIsToldWithItsReason) {
  Archive("A.LZH", {{"ZELSAL", "program"}});
  Script("PLIK=A.LZH\nPOLOZENIE=BIN\nURUCHOM=BIN\\ZELSAL\n");
  // Root writes anywhere a mode allows nothing; the kernel's folder refuses even root.
  std::string target = geteuid() == 0 ? "/sys/zelsetup-test" : Path("ro");
  if (geteuid() != 0) {
    fs::create_directories(target);
    // 0555 lets an ordinary user enter the folder but create nothing in it, so making BIN below it
    // is refused.
    chmod(target.c_str(), 0555);
  }
  ASSERT_TRUE(Create());
  // Set after creation, since creating the form fills this field from the script or with the
  // default.
  form.EditDir = target;
  form.BtnInstallClick();
  EXPECT_TRUE(Shown("Nie można utworzyć katalogu " + target + "/BIN/.\nBrak uprawnień do zapisu w tym miejscu."));
  EXPECT_TRUE(Shown("Instalacja nie powiodła się: nie wszystkie pliki zostały zapisane."));
  EXPECT_TRUE(form.failed);
  EXPECT_FALSE(fs::exists(Path("data/applications")));
}

// A target typed as a Linux folder is named in one style, the script's
// "\" parts joined as on disk.
TEST_F(InstallForm, ALinuxTargetIsNamedWithItsOwnSeparators) {
  Archive("A.LZH", {{"RO.TXT", "new"}, {"ZELSAL", "program"}});
  Script("PLIK=A.LZH\nPOLOZENIE=BIN\nURUCHOM=BIN\\ZELSAL\n");
  fs::create_directories(Path("linux/Zel/BIN"));
  WriteFile(Path("linux/Zel/BIN/RO.TXT"), "old");
  chmod(Path("linux/Zel/BIN/RO.TXT").c_str(), 0444);
  ASSERT_TRUE(Create());
  form.EditDir = Path("linux/Zel");
  form.BtnInstallClick();
  EXPECT_TRUE(Shown("Nie można wypakować pliku RO.TXT do katalogu " + Path("linux/Zel/BIN/") +
                    ".\r\nTaki plik już istnieje i ma atrybut \"Tylko do odczytu\"."));
  // The read-only file is kept; nothing else failed, so the installation is
  // done, and its closing line counts the file kept.
  EXPECT_FALSE(form.failed);
  // The second line appears when at least one file was kept; with none, the closing text is the
  // first sentence alone.
  EXPECT_TRUE(Shown("Instalacja zakończona pomyślnie.\nPliki tylko do odczytu pozostawione bez zmian: 1."));
  EXPECT_EQ(ReadFile(Path("linux/Zel/BIN/RO.TXT")), "old");
}

// Installing again over read-only files of an earlier installation: data and
// help files are kept and counted, the installation done; the program
// "URUCHOM" names or a shared library or module kept old leaves an old
// program behind, so the installation fails, says so, and makes no shortcut.
TEST_F(InstallForm, ReinstallKeepsReadOnlyDataButNotAnOldProgramOrLibrary) {
  // Each row names the files that lie read-only in the target before the pass. The failing rows
  // hold exactly one program or library file each, which the count check below relies on.
  const struct {
    std::vector<std::string> readOnly;   // members already there, read-only
    bool failed;
    const char* closing;
  } cases[] = {
      {{"ZELM.HLP"}, false, "Instalacja zakończona pomyślnie.\nPliki tylko do odczytu pozostawione bez zmian: 1."},
      {{"DANE.DBF", "ZELM.HLP"}, false,
       "Instalacja zakończona pomyślnie.\nPliki tylko do odczytu pozostawione bez zmian: 2."},
      {{"Zelsal"}, true, "Instalacja nie powiodła się: nie wszystkie pliki zostały zapisane."},
      {{"libZelkit5.so"}, true, "Instalacja nie powiodła się: nie wszystkie pliki zostały zapisane."},
      {{"libZelkit5_sdl.so"}, true, "Instalacja nie powiodła się: nie wszystkie pliki zostały zapisane."},
      {{"libcups.so.2"}, true, "Instalacja nie powiodła się: nie wszystkie pliki zostały zapisane."},
      {{"ZELM.HLP", "libZelkit5.so"}, true, "Instalacja nie powiodła się: nie wszystkie pliki zostały zapisane."},
  };
  // The archive's members, the program last, as the script names it in
  // another case.
  const std::vector<std::string> members = {"DANE.DBF", "ZELM.HLP", "libZelkit5.so", "libZelkit5_sdl.so",
                                            "libcups.so.2", "Zelsal"};
  std::vector<lha::Member> packed;
  for (const std::string& m : members) packed.push_back({m, "new"});
  Archive("A.LZH", packed);
  Script("PLIK=A.LZH\nPOLOZENIE=BIN\nURUCHOM=BIN\\ZELSAL\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.readOnly.back());
    // Removes the whole drive folder, so read-only files of the previous row cannot be taken for
    // files of this one.
    fs::remove_all(Path("c"));
    fs::remove_all(Path("data"));
    screen.shown.clear();
    // The same form serves all rows, so the closed flag of a successful row is reset by hand. The
    // count of kept files is not: it must fall from 2 in the second row to 0 in the third, so the
    // form has to restart it.
    form.closed = false;
    fs::create_directories(Path("c/Korbel/BIN"));
    for (const std::string& name : c.readOnly) {
      WriteFile(Path("c/Korbel/BIN/" + name), "old");
      chmod(Path("c/Korbel/BIN/" + name).c_str(), 0444);
    }
    ASSERT_TRUE(Create());
    form.BtnInstallClick();
    EXPECT_EQ(form.failed, c.failed);
    // A program or library kept old is a failure and is not counted as kept. For ZELM.HLP with
    // libZelkit5.so that gives 2 - 1 = 1, for Zelsal alone 0.
    EXPECT_EQ(form.kept, c.failed ? int(c.readOnly.size()) - 1 : int(c.readOnly.size()));
    ASSERT_FALSE(screen.shown.empty());
    EXPECT_EQ(screen.shown.back().text, c.closing);
    EXPECT_EQ(form.closed, !c.failed);
    EXPECT_EQ(fs::exists(Path("data/applications")), !c.failed);
    for (const std::string& name : c.readOnly) {
      // The same rule as the installer is expected to use: the file URUCHOM names, whatever its
      // case, or ".so" anywhere in the name, so that "libcups.so.2" counts too.
      const bool program = name == "Zelsal" || name.find(".so") != std::string::npos;
      EXPECT_TRUE(Shown("Nie można wypakować pliku " + name + " do katalogu C:\\Korbel\\BIN\\.\r\n"
                        "Taki plik już istnieje i ma atrybut \"Tylko do odczytu\"." +
                        (program ? "\r\nBez nowej wersji tego pliku program nie będzie działał poprawnie." : "")))
          << name;
    }
    // Members that were not read-only must be new even in the failing rows, so one refused file
    // does not end the extraction.
    for (const std::string& m : members) {
      const bool old = std::find(c.readOnly.begin(), c.readOnly.end(), m) != c.readOnly.end();
      EXPECT_EQ(ReadFile(Path("c/Korbel/BIN/" + m)), old ? "old" : "new") << m;
    }
  }
}

// A failure earlier in the pass is not taken back by read-only files kept
// after it: a program file with a bad checksum, or kept old, then the help
// files.
TEST_F(InstallForm, AFailedProgramFileStaysAFailureAfterTheKeptHelpFiles) {
  const struct {
    const char* what;
    bool badChecksum;
    const char* told;
  } cases[] = {
      {"bad checksum", true, "Błędna suma kontrolna pliku C:\\Korbel\\BIN\\Zelsal.\r\nArchiwum jest uszkodzone."},
      {"kept old", false,
       "Nie można wypakować pliku Zelsal do katalogu C:\\Korbel\\BIN\\.\r\n"
       "Taki plik już istnieje i ma atrybut \"Tylko do odczytu\".\r\n"
       "Bez nowej wersji tego pliku program nie będzie działał poprawnie."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Path("c"));
    fs::remove_all(Path("data"));
    screen.shown.clear();
    lha::Member program{"Zelsal", "new"};
    if (c.badChecksum) program.crc = 1;
    Archive("A.LZH", {program, {"ZELM.HLP", "new"}, {"ZELM.IND", "new"}});
    Script("PLIK=A.LZH\nPOLOZENIE=BIN\nURUCHOM=BIN\\ZELSAL\n");
    fs::create_directories(Path("c/Korbel/BIN"));
    std::vector<std::string> readOnly = {"ZELM.HLP", "ZELM.IND"};
    // In the bad checksum case the old program is absent, so the checksum is the only cause of
    // failure.
    if (!c.badChecksum) readOnly.push_back("Zelsal");
    for (const std::string& name : readOnly) {
      WriteFile(Path("c/Korbel/BIN/" + name), "old");
      chmod(Path("c/Korbel/BIN/" + name).c_str(), 0444);
    }
    ASSERT_TRUE(Create());
    form.BtnInstallClick();
    EXPECT_TRUE(Shown(c.told));
    EXPECT_TRUE(form.failed);
    // The two help files in both cases. The program kept old adds nothing to the count, though it
    // is read-only as well.
    EXPECT_EQ(form.kept, 2);
    ASSERT_FALSE(screen.shown.empty());
    EXPECT_EQ(screen.shown.back().text, "Instalacja nie powiodła się: nie wszystkie pliki zostały zapisane.");
    EXPECT_FALSE(Shown("Instalacja zakończona pomyślnie."));
    EXPECT_FALSE(fs::exists(Path("data/applications")));
  }
}

// Installing again into the same folder finds the shortcut it made: the
// name is proposed again and the entry replaced, not doubled.
TEST_F(InstallForm, ReinstallIntoTheSameFolderReplacesItsOwnShortcut) {
  Archive("A.LZH", {{"Zelsal", "program"}});
  Script("PLIK=A.LZH\nPOLOZENIE=PROGRAM\nURUCHOM=PROGRAM\\ZELSAL\nLINK=Zelsal\n");
  for (const std::string& target : {std::string("C:\\Korbel"), Path("linux/Zel")}) {
    SCOPED_TRACE(target);
    // Without this the second target would meet the first one's shortcut, and "Zelsal" would no
    // longer be a free name in its first run.
    fs::remove_all(Path("data/applications"));
    for (int run = 1; run <= 2; run++) {
      // A new form for each run stands for starting the installer again: the shortcut has to be
      // found on disk, not remembered.
      TMainForm again;
      again.baseDir = dir;
      ASSERT_TRUE(again.FormCreate());
      again.EditDir = target;
      again.EditDirExit();
      EXPECT_EQ(again.ShortcutText, "Zelsal") << run;
      // The first run finds nothing to select; the second selects the entry made by the first, and
      // so keeps the name instead of proposing "Zelsal (2)".
      EXPECT_EQ(again.shortcutSelected, run == 1 ? -1 : 0) << run;
      again.BtnInstallClick();
      EXPECT_FALSE(again.failed) << run;
    }
    std::vector<ShortcutItem> items;
    ScanShortcuts(&items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "Zelsal");
  }
}

// Archives are counted before anything is written. The good B.LZH is listed first, yet not even
// the target folder may exist when A.LZH is refused. In the second row the header size is 0x30,
// and 48 bytes of 'x' (0x78) add up to 5760, whose low byte 0x80 differs from the stored checksum
// 0x78.
TEST_F(InstallForm, ArchiveThatCannotBeCountedStopsThePassBeforeItStarts) {
  struct Case {
    std::string bytes;
    const char* text;
  } cases[] = {
      {"", "Plik %s jest pusty."},
      {std::string(1, '\x30') + std::string(60, 'x'), "Nie można rozpakować pliku %s.\nBłąd CRC nagłówka."},
  };
  for (const Case& c : cases) {
    WriteFile(Path("A.LZH"), c.bytes);
    Archive("B.LZH", {{"B.TXT", "b"}});
    Script("PLIK=B.LZH\nPOLOZENIE=B\nPLIK=A.LZH\nPOLOZENIE=A\nURUCHOM=B\\B.TXT\n");
    TMainForm fresh;
    fresh.baseDir = dir;
    ASSERT_TRUE(fresh.FormCreate());
    screen.shown.clear();
    fresh.BtnInstallClick();
    std::string text = c.text;
    // Exactly one box: the refusal is not followed by the general message that the installation
    // failed.
    ASSERT_EQ(screen.shown.size(), 1u);
    EXPECT_EQ(screen.shown[0].text, text.replace(text.find("%s"), 2, Path("A.LZH")));
    EXPECT_EQ(screen.shown[0].title, "Uwaga !");
    EXPECT_FALSE(fs::exists(Path("c/Korbel")));
  }
}

TEST_F(InstallForm, ForceDirectoryMakesEveryMissingLevel) {
  WriteFile(Path("c/plik"), "");
  struct Case {
    std::string path;
    bool made;
    // Null where there is no new directory to look for: the bare drive, and the paths that are
    // refused.
    const char* checked;   // made as a directory
  } cases[] = {
      {"C:\\Jeden\\Dwa\\Trzy\\", true, "c/Jeden/Dwa/Trzy"},
      {"C:\\Jeden", true, "c/Jeden"},
      {"C:", true, nullptr},
      {"C:\\plik", false, nullptr},             // a file is no folder to install into
      {"C:\\plik\\pod", false, nullptr},
      {"E:\\Korbel\\BIN", true, "home/drive_e/Korbel/BIN"},   // an unmapped drive, its root made too
      {Path("linux/ścieżka"), true, "linux/ścieżka"},
  };
  for (const Case& c : cases) {
    // The result is an errno value, 0 for success. A path below a file also gives EEXIST here,
    // although mkdir itself would report ENOTDIR for it.
    EXPECT_EQ(ForceDirectory(c.path), c.made ? 0 : EEXIST) << c.path;
    if (c.checked) {
      EXPECT_TRUE(fs::is_directory(Path(c.checked))) << c.path;
    }
  }
}

TEST_F(InstallForm, ReadmeFilesOpenThroughXdgOpenInScriptOrder) {
  fs::create_directories(Path("bin"));
  // A substitute opener that appends its argument to a file, so both the paths and their order can
  // be read afterwards.
  WriteFile(Path("bin/xdg-open"), "#!/bin/sh\necho \"$1\" >> '" + Path("opened.txt") + "'\n");
  fs::permissions(Path("bin/xdg-open"), fs::perms::owner_all);
  // Copied into a string because the pointer from getenv may stop being valid once setenv changes
  // the variable.
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (Path("bin") + ":" + path).c_str(), 1);
  Script("README=\"CZYTAJ.TXT\"\nPLIK=A.LZH\nREADME=DOC\\ZMIANY.TXT\nreadme=INNE.TXT\n");
  ASSERT_TRUE(Create());
  form.ReadmeBtnClick();
  // PATH is not among the variables the fixture saves, so the test puts it back itself.
  setenv("PATH", path.c_str(), 1);
  // The file is read straight after the click, so the click must have waited for the openers.
  // Paths are taken from the base folder with "\" turned into "/", and the lower-case "readme"
  // line is skipped.
  EXPECT_EQ(ReadFile(Path("opened.txt")), Path("CZYTAJ.TXT") + "\n" + Path("DOC/ZMIANY.TXT") + "\n");
  EXPECT_TRUE(screen.shown.empty());
}

}  // namespace
