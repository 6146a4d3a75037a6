// Archive backup and restore: the table of archived files, writing, verifying
// and restoring a firm's and the common data in a temporary tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/archive_backup.h"
#include "db/db_lock.h"
#include "env/paths.h"
#include "interchange/archive.h"
#include "env/code_pages.h"
#include "platform/files.h"
#include "platform/program_dir.h"
#include "platform/screen_hook.h"
#include "tests/app/box_recorder.h"
#include "tests/interchange/archive_fixture.h"
#include "tests/app/stock_journal_entries.h"
#include "tests/support/env_test.h"
#include "tests/support/lock_wait_signal.h"

namespace {

namespace fs = std::filesystem;

constexpr int YEAR = 2026;

TEST(ArchivedFilesTest, RowsAndFlags) {
  int perFlags[0x20] = {};
  for (const ArchivedFile& row : ArchivedFiles) perFlags[row.flags]++;
  EXPECT_EQ(perFlags[0x02], 9);
  EXPECT_EQ(perFlags[0x03], 2);
  EXPECT_EQ(perFlags[0x04], 6);
  EXPECT_EQ(perFlags[0x08], 1);
  EXPECT_EQ(perFlags[0x10], 45);
  EXPECT_EQ(perFlags[0x11], 70);
  for (const ArchivedFile& row : ArchivedFiles)
    EXPECT_EQ(row.flags & ARCH_PER_YEAR, std::strstr(row.name, "  .DBF") ? ARCH_PER_YEAR : 0) << row.name;
  EXPECT_STREQ(ArchivedFiles[ARCHIVED_MAIN_OPTIONS_ROW].name, "Z5PABV.DBF");
}

TEST(ArchivedFilesTest, YearDigitsGoWhereTheBlanksAre) {
  ArchivedFile table[ARCHIVED_FILES_COUNT];
  PrepareArchivedFiles(table, YEAR, "Z5PABVXY.DBF");
  EXPECT_STREQ(table[9].name, "Z5TABE26.DBF");
  EXPECT_STREQ(table[ARCHIVED_MAIN_OPTIONS_ROW].name, "Z5PABVXY.DBF");
  EXPECT_STREQ(table[ARCHIVED_FILES_COUNT - 1].name, "Z5NOTY26.DBF");
  int printArchives = 0;
  for (const ArchivedFile& row : table) {
    EXPECT_EQ(std::strchr(row.name, ' '), nullptr) << row.name;
    printArchives += std::strcmp(row.name, "*.B26") == 0;
  }
  EXPECT_EQ(printArchives, 1);
  struct Case {
    const char* name;
    const char* expected;
  } names[] = {{"Arc5  .A01", "Arc526.A01"}, {"Arc5G  .A01", "Arc5G26.A01"}, {"*.B  ", "*.B26"}};
  for (const Case& c : names) {
    char name[ARCHIVED_NAME_SIZE];
    std::strcpy(name, c.name);
    EXPECT_STREQ(PutArchiveYear(name, YEAR), c.expected);
  }
}

TEST(ArchivedFilesTest, MatchArchivePattern) {
  ArchivedFile table[ARCHIVED_FILES_COUNT];
  PrepareArchivedFiles(table, 2025, "Z5PABV.DBF");
  auto rowOf = [&](const char* pattern) {
    for (int i = 0; i < ARCHIVED_FILES_COUNT; ++i)
      if (std::strcmp(table[i].name, pattern) == 0) return i;
    return -2;
  };
  struct Case {
    const char* name;
    int row;
  } cases[] = {
      {"Z5SPRZ25.DBF", rowOf("Z5SPRZ25.DBF")},
      {"z5sprz25.dbf", rowOf("Z5SPRZ25.DBF")},
      {"Z5SPRZ24.DBF", -1},                      // another year's table
      {"FAKTURY.B25", rowOf("*.B25")},
      {"FAKTURY.2025.B25", rowOf("*.B25")},      // only the last dot meets the pattern's
      {"FAKTURY.B25.BAK", -1},
      {"jpk_v7m.dbf", rowOf("JPK*.DBF")},
      {"JPK.DBF.DBF", rowOf("JPK*.DBF")},
      {"JPK_V7M.MDX", -1},
      {"deklaracja.xml", rowOf("*.XML")},        // the first of the two "*.XML" rows
      {"Z5KONT.DBF", rowOf("Z5KONT.DBF")},
      {"Z5KONT.DBFX", -1},
      {"Z5KONTX.DBF", -1},
      {"OBCY.TXT", -1},
      {"", -1},
  };
  EXPECT_EQ(rowOf("*.XML"), 17);
  for (const Case& c : cases) EXPECT_EQ(MatchArchivePattern(table, c.name), c.row) << c.name;
}

// A firm directory (current), the common directory on drive "W:", the
// program directory, and the archive drive "A:".
class ArchiveBackupTest : public EnvTest {
 protected:
  void SetUp() override {
    EnvTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* variable : {"ZELSAL_DRIVE_A", "ZELSAL_DRIVE_W"}) {
      const char* value = std::getenv(variable);
      saved.emplace_back(variable, value ? std::string(value) : std::string("\x01"));
    }
    setenv("ZELSAL_DRIVE_A", Path("floppy").c_str(), 1);
    setenv("ZELSAL_DRIVE_W", Path("w").c_str(), 1);
    for (const char* sub : {"firma", "w/WSPOLNE", "floppy/KOPIA"}) fs::create_directories(Path(sub));
    firm = Path("firma/");
    common = Path("w/WSPOLNE/");
    program = PlatProgramDir();
    std::strcpy(env->sharedCatalogueDir, "W:\\WSPOLNE");
    std::strcpy(env->ownerName, "FIRMA TESTOWA SP. Z O.O.");
    std::strcpy(env->workingDate, "20261210");
    TransDir(EnvFromDiskPath(firm).c_str(), &firmPath);
    ASSERT_EQ(ChangeDir(&firmPath, 0, 0), 0);
    PrepareArchivedFiles(table, YEAR, "Z5PABV.DBF");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved) {
      if (value == "\x01")
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
    }
    EnvTest::TearDown();
  }

  // Every file of the three data directories (backup directories too) with its content.
  std::vector<std::pair<std::string, std::string>> Tree() const {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& root : {firm, common, program}) {
      for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().string();
        if (name.find(".Log") != std::string::npos) continue;   // the error log
        files.emplace_back(name, ReadFile(name));
      }
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  void WriteData() {
    WriteFile(firm + "Z5SPRZ26.DBF", "sprzedaz 2026 " + std::string(3000, 's'));
    WriteFile(firm + "Z5KONT.DBF", "kontrahenci");
    WriteFile(firm + "FAKTURY.B26", "wydruk");
    WriteFile(firm + "Z5SPRZ25.DBF", "another year, not archived");
    WriteFile(common + "Z5KURS.DBF", "kursy walut");
    WriteFile(common + "Z5TABE26.DBF", "tabele 2026");
    WriteFile(program + "Z5PASS.DBF", "operatorzy");
  }

  bool Exists(const std::string& path) const { return fs::exists(path); }

  const char* firmArchive = "A:\\KOPIA\\Arc526.A01";
  const char* commonArchive = "A:\\KOPIA\\Arc5G26.A01";
  std::string firm, common, program;
  PathRecord firmPath{};
  ArchivedFile table[ARCHIVED_FILES_COUNT];
  FixedClock clock;
  RecordingScreenHook screen;
  std::vector<std::pair<std::string, std::string>> saved;
};

TEST_F(ArchiveBackupTest, WrittenVerifiedChangedAndRestored) {
  WriteData();
  ASSERT_EQ(WriteArchive(table, commonArchive, ARCH_COMMON | ARCH_PROGRAM), 1);
  ASSERT_EQ(VerifyArchive(table, commonArchive, ARCH_COMMON | ARCH_PROGRAM), 1);
  ASSERT_EQ(WriteArchive(table, firmArchive, ARCH_ZUS | ARCH_FIRM), 1);
  ASSERT_EQ(VerifyArchive(table, firmArchive, ARCH_ZUS | ARCH_FIRM), 1);
  EXPECT_TRUE(Exists(Path("floppy/KOPIA/ARC526.A01")));
  EXPECT_TRUE(Exists(Path("floppy/KOPIA/ARC5G26.A01")));
  const std::string firmBytes = ReadFile(Path("floppy/KOPIA/ARC526.A01"));
  for (const char* common : {"Z5TABE26.DBF", "Z5KURS.DBF", "Z5PASS.DBF", "Z5SPRZ25.DBF"})
    EXPECT_EQ(firmBytes.find(common), std::string::npos) << common << " is not the firm's own";
  for (const char* own : {"Z5SPRZ26.DBF", "Z5KONT.DBF", "FAKTURY.B26"})
    EXPECT_NE(firmBytes.find(own), std::string::npos) << own;
  EXPECT_EQ(fs::current_path().string() + "/", firm) << "the run returns to the firm directory";

  char owner[71], date[9];
  ASSERT_EQ(ReadArchiveInfo(firmArchive, owner, sizeof owner, date), 1);
  EXPECT_STREQ(owner, "FIRMA TESTOWA SP. Z O.O.");
  EXPECT_STREQ(date, "20261210");

  const auto before = Tree();
  WriteFile(firm + "Z5SPRZ26.DBF", "changed after the backup");
  EXPECT_EQ(VerifyArchive(table, firmArchive, ARCH_ZUS | ARCH_FIRM), 0) << "a difference is found";
  WriteFile(common + "Z5KURS.DBF", "changed too");
  fs::remove(program + "Z5PASS.DBF");

  char backup[8] = "x";
  ASSERT_EQ(RestoreArchive(table, firmArchive, backup), 1);
  EXPECT_STREQ(backup, "Bak001");
  ASSERT_EQ(RestoreArchive(table, commonArchive, backup), 1);
  EXPECT_STREQ(backup, "") << "nothing of the common archive belongs to the firm directory";

  EXPECT_EQ(ReadFile(firm + "Bak001/Z5SPRZ26.DBF"), "changed after the backup");
  EXPECT_EQ(ReadFile(common + "Bak001/Z5KURS.DBF"), "changed too");
  EXPECT_FALSE(Exists(program + "Bak001")) << "the program directory's backup directory stayed empty";
  EXPECT_FALSE(Exists(firm + "Bak002"));
  EXPECT_FALSE(Exists(firm + "tempxxxx.$$$"));
  fs::remove_all(firm + "Bak001");
  fs::remove_all(common + "Bak001");
  EXPECT_EQ(Tree(), before);
}

TEST_F(ArchiveBackupTest, MissingArchiveOrBlankMaskWritesNothing) {
  WriteData();
  EXPECT_EQ(RestoreArchive(table, "A:\\KOPIA\\BRAK.A01", nullptr), 0);
  EXPECT_EQ(VerifyArchive(table, "A:\\KOPIA\\BRAK.A01", ARCH_FIRM), 0);
  EXPECT_EQ(WriteArchive(table, "A:\\NIEMA\\ARC.A01", ARCH_FIRM), 0) << "the archive's directory is missing";
  EXPECT_FALSE(Exists(Path("floppy/NIEMA")));
}

TEST_F(ArchiveBackupTest, UnknownEntryLandsInTheCurrentDirAndTheFirstCopyWins) {
  fs::create_directories(Path("src"));
  WriteFile(Path("src/OBCY.TXT"), "no row for me");
  WriteFile(Path("src/one"), "first copy");
  WriteFile(Path("src/two"), "second copy");
  WriteFile(firm + "Z5KONT.DBF", "current");
  const std::string archive = Path("floppy/KOPIA/TWICE.A01");
  ASSERT_TRUE(cp1::PackFiles(archive.c_str(), {{Path("src/OBCY.TXT"), "OBCY.TXT", 0},
                             {Path("src/one"), "Z5KONT.DBF", ARCH_FIRM},
                             {Path("src/two"), "Z5KONT.DBF", ARCH_FIRM}}));
  char backup[8];
  ASSERT_EQ(RestoreArchive(table, "A:\\KOPIA\\TWICE.A01", backup), 1);
  EXPECT_EQ(ReadFile(firm + "OBCY.TXT"), "no row for me");
  EXPECT_EQ(ReadFile(firm + "Z5KONT.DBF"), "first copy");
  EXPECT_EQ(ReadFile(firm + "Bak001/Z5KONT.DBF"), "current");
  EXPECT_FALSE(Exists(firm + "Bak002"));
}

// A restore that stops part-way leaves every data file as it was.
TEST_F(ArchiveBackupTest, DamagedOrTruncatedArchiveChangesNothing) {
  WriteData();
  ASSERT_EQ(WriteArchive(table, firmArchive, ARCH_FIRM), 1);
  const std::string archive = ReadFile(Path("floppy/KOPIA/ARC526.A01"));
  const size_t second = archive.find("CP1", 1);
  const size_t third = archive.find("CP1", second + 1);
  ASSERT_NE(third, std::string::npos);

  std::string flipped = archive;
  flipped[second + ARC_HEADER_SIZE + 2] ^= 0x40;
  struct Case {
    const char* what;
    std::string bytes;
    bool asks;
  } cases[] = {
      {"a flipped byte in the second entry", flipped, true},
      {"cut in the third entry", archive.substr(0, third + ARC_HEADER_SIZE + 3), false},
  };
  for (const Case& c : cases) {
    WriteFile(Path("floppy/KOPIA/ARC526.A01"), c.bytes);
    for (const char* name : {"Z5SPRZ26.DBF", "Z5KONT.DBF", "FAKTURY.B26"}) WriteFile(firm + name, std::string("now ") + name);
    fs::remove(firm + "FAKTURY.B26");
    const auto before = Tree();
    screen.shown.clear();
    screen.answers.clear();
    screen.keys = {SCREEN_KEY_ESC};   // the wait for a further volume is given up
    char backup[8];
    EXPECT_EQ(RestoreArchive(table, firmArchive, backup), 0) << c.what;
    EXPECT_EQ(Tree(), before) << c.what;
    EXPECT_FALSE(Exists(firm + "Bak001")) << c.what;
    bool asked = false;
    for (const auto& shown : screen.shown) asked = asked || shown.what == "question";
    EXPECT_TRUE(asked || !c.asks) << c.what << ": the CRC question is asked";
  }
}

// A handle's claim on a table: the shared lock on a byte of its file that
// every handle keeps while it has the table open.
class TableHeld {
 public:
  explicit TableHeld(const std::string& path) {
    EXPECT_EQ(PlatFileOpen(path.c_str(), PLAT_READ_WRITE, PLAT_OPEN_EXISTING, &file), PLAT_OK) << path;
    EXPECT_EQ(PlatFileLock(file, DB_LOCK_IN_USE, 1, false), PLAT_OK) << path;
  }
  ~TableHeld() { PlatFileClose(file); }

 private:
  PlatFile file = PLAT_NO_FILE;
};

// The boxes shown since the last call, their lines joined by "|".
std::string Boxes(BoxRecorder& boxes) {
  std::string text = boxes.Take();
  std::replace(text.begin(), text.end(), '\n', '|');
  return text;
}

// The firm's three files archived in this order: Z5KONT.DBF, FAKTURY.B26,
// Z5SPRZ26.DBF; then changed on disk.
class RestoreBesideOpenTablesTest : public ArchiveBackupTest {
 protected:
  void SetUp() override {
    ArchiveBackupTest::SetUp();
    if (HasFatalFailure()) return;
    WriteFile(firm + "Z5KONT.DBF", "kontrahenci");
    WriteFile(firm + "FAKTURY.B26", "wydruk");
    WriteFile(firm + "Z5SPRZ26.DBF", "sprzedaz");
    ASSERT_EQ(WriteArchive(table, firmArchive, ARCH_FIRM), 1);
    for (const char* name : {"Z5KONT.DBF", "FAKTURY.B26", "Z5SPRZ26.DBF"}) WriteFile(firm + name, std::string("now ") + name);
  }
  BoxRecorder boxes;
};

// The restore looks at every table it would replace before it moves the
// first file: the last table of the archive open elsewhere leaves even the
// first one in place. A file that is no table is never taken for one.
TEST_F(RestoreBesideOpenTablesTest, ATableOpenElsewhereStopsItBeforeAnythingMoves) {
  struct Case {
    const char* what;
    std::function<void()> make;   // the files as they lie
    std::vector<const char*> held;   // the files a handle has open
    int restored;
    const char* boxes;
  } cases[] = {
      {"the archive's last table open elsewhere", [] {}, {"Z5SPRZ26.DBF"}, 0,
       "Tabela Z5SPRZ26.DBF jest otwarta na innym stanowisku.|Niczego nie odczytano z archiwum.|"
       "Zamknij ją tam i powtórz odczyt."},
      {"a table that cannot be looked at",
       [this] {
         fs::remove(firm + "Z5SPRZ26.DBF");
         fs::create_directory(firm + "Z5SPRZ26.DBF");
       },
       {}, 0,
       "Nie można sprawdzić, czy tabela Z5SPRZ26.DBF jest otwarta na innym stanowisku.|"
       "Niczego nie odczytano z archiwum."},
      {"side files nobody holds", [this] { WriteFile(firm + "Z5KONT.MRK", std::string(3, '\0')); }, {}, 1, ""},
      {"a print archive held as a table would be", [] {}, {"FAKTURY.B26"}, 1, ""},
  };
  for (const Case& c : cases) {
    fs::remove_all(firm + "Bak001");
    fs::remove_all(firm + "Z5SPRZ26.DBF");
    for (const char* name : {"Z5KONT.DBF", "FAKTURY.B26", "Z5SPRZ26.DBF"}) WriteFile(firm + name, std::string("now ") + name);
    for (const char* marks : {"Z5KONT.MRK", "FAKTURY.MRK", "Z5SPRZ26.MRK"}) fs::remove_all(firm + marks);
    c.make();
    std::vector<std::unique_ptr<TableHeld>> holds;
    for (const char* name : c.held) holds.push_back(std::make_unique<TableHeld>(firm + name));
    const auto before = Tree();
    boxes.Take();
    char backup[8];
    EXPECT_EQ(RestoreArchive(table, firmArchive, backup), c.restored) << c.what;
    EXPECT_EQ(Boxes(boxes), c.boxes) << c.what;
    if (c.restored) {
      EXPECT_EQ(ReadFile(firm + "Z5SPRZ26.DBF"), "sprzedaz") << c.what;
      EXPECT_EQ(ReadFile(firm + "FAKTURY.B26"), "wydruk") << c.what;
      EXPECT_EQ(ReadFile(firm + "Bak001/Z5KONT.DBF"), "now Z5KONT.DBF") << c.what;
    } else {
      EXPECT_EQ(Tree(), before) << c.what;
      EXPECT_FALSE(Exists(firm + "Bak001")) << c.what;
    }
  }
}

// Answers the restore's question about a damaged entry after `action`: a
// workstation opens a table while the operator reads the question.
struct OpenedAtTheQuestion {
  explicit OpenedAtTheQuestion(std::function<void()> act) {
    action = std::move(act);
    recording = ScreenHookGet();
    hook = *recording;
    hook.question = [](const char* title, const char* text) {
      if (action) action();
      action = nullptr;
      return recording->question(title, text);
    };
    ScreenHookSet(&hook);
  }
  ~OpenedAtTheQuestion() { ScreenHookSet(recording); }
  static inline std::function<void()> action;
  static inline const ScreenHook* recording = nullptr;
  ScreenHook hook{};
};

// A table opened elsewhere after the look at the start: the restore does
// not move it when it comes to it, and a run that stops does not put back a
// restored table under its new holder.
TEST_F(RestoreBesideOpenTablesTest, ATableOpenedWhileItRunsIsNeitherMovedNorPutBack) {
  std::string archive = ReadFile(Path("floppy/KOPIA/ARC526.A01"));
  const size_t second = archive.find("CP1", 1);
  ASSERT_NE(second, std::string::npos);
  archive[second + ARC_HEADER_SIZE + 2] ^= 0x40;   // FAKTURY.B26 damaged: the question after Z5KONT.DBF
  WriteFile(Path("floppy/KOPIA/ARC526.A01"), archive);
  const std::string opened = "Tabela Z5KONT.DBF jest otwarta na innym stanowisku.|Została w niej kopia z archiwum";
  struct Case {
    const char* what;
    bool kontaNew;          // Z5KONT.DBF not on disk before the restore
    const char* opened;     // the table a handle opens at the question
    int answer;
    const char* konta;      // Z5KONT.DBF left
    const char* kontaAside; // its copy in the backup directory, or NULL
    std::string boxes;
  } cases[] = {
      {"the next table opened, the operator goes on", false, "Z5SPRZ26.DBF", 'T', "now Z5KONT.DBF", nullptr,
       "Tabela Z5SPRZ26.DBF jest otwarta na innym stanowisku.|Niczego nie odczytano z archiwum.|"
       "Zamknij ją tam i powtórz odczyt."},
      {"the restored table opened, the operator stops", false, "Z5KONT.DBF", SCREEN_KEY_ESC, "kontrahenci",
       "now Z5KONT.DBF", opened + ",|poprzednia leży w " + firm + "Bak001/Z5KONT.DBF."},
      {"a table new to the firm opened, the operator stops", true, "Z5KONT.DBF", SCREEN_KEY_ESC, "kontrahenci",
       nullptr, opened + "."},
  };
  for (const Case& c : cases) {
    fs::remove_all(firm + "Bak001");
    for (const char* name : {"Z5KONT.DBF", "FAKTURY.B26", "Z5SPRZ26.DBF"}) WriteFile(firm + name, std::string("now ") + name);
    if (c.kontaNew) fs::remove(firm + "Z5KONT.DBF");
    boxes.Take();
    screen.answers = {c.answer};
    std::unique_ptr<TableHeld> held;
    OpenedAtTheQuestion opening([&] { held = std::make_unique<TableHeld>(firm + c.opened); });
    char backup[8];
    EXPECT_EQ(RestoreArchive(table, firmArchive, backup), 0) << c.what;
    EXPECT_TRUE(held) << c.what << ": the question was asked";
    EXPECT_EQ(Boxes(boxes), c.boxes) << c.what;
    EXPECT_EQ(ReadFile(firm + "Z5KONT.DBF"), c.konta) << c.what;
    if (c.kontaAside)
      EXPECT_EQ(ReadFile(firm + "Bak001/Z5KONT.DBF"), c.kontaAside) << c.what;
    else
      EXPECT_FALSE(Exists(firm + "Bak001/Z5KONT.DBF")) << c.what;
    EXPECT_EQ(ReadFile(firm + "FAKTURY.B26"), "now FAKTURY.B26") << c.what;
    EXPECT_EQ(ReadFile(firm + "Z5SPRZ26.DBF"), "now Z5SPRZ26.DBF") << c.what;
    EXPECT_FALSE(Exists(firm + "tempxxxx.$$$")) << c.what;
  }
}

// The firm's goods and notes archived in this order: Z5TOWA26.DBF,
// Z5NOTY26.DBF; then changed on disk.
class GoodsRestoreTest : public ArchiveBackupTest {
 protected:
  void SetUp() override {
    ArchiveBackupTest::SetUp();
    if (HasFatalFailure()) return;
    goods = firm + "Z5TOWA26.DBF";
    WriteFile(goods, "towary");
    WriteFile(firm + "Z5NOTY26.DBF", "noty");
    ASSERT_EQ(WriteArchive(table, firmArchive, ARCH_FIRM), 1);
    sound = ReadFile(Path("floppy/KOPIA/ARC526.A01"));
    const size_t second = sound.find("CP1", 1);
    ASSERT_NE(second, std::string::npos);
    damaged = sound;
    damaged[second + ARC_HEADER_SIZE + 2] ^= 0x40;   // Z5NOTY26.DBF: the question after the goods are in place
  }
  // The goods as they lie before a restore (none when `fresh`), with a
  // change of T1 left in their journal unless `bare`, the notes changed too.
  void LieChanged(bool fresh, bool bare = false) {
    fs::remove_all(firm + "Bak001");
    fs::remove(firm + "Z5TOWA26.STK");
    if (fresh)
      fs::remove(goods);
    else
      WriteFile(goods, "now towary");
    WriteFile(firm + "Z5NOTY26.DBF", "now noty");
    if (!bare) {
      ASSERT_TRUE(LeaveStockChange(goods, "T1"));
    }
  }
  std::string goods, sound, damaged;
  BoxRecorder boxes;
};

// A restore takes the goods' journal aside with them: the goods restored
// start without one (its entries name records of the file moved aside), and
// a run that stops part-way puts the old journal back with the old goods,
// over one a workstation made for the restored goods meanwhile. Restored
// goods opened elsewhere meanwhile stay, with the journal made for them.
TEST_F(GoodsRestoreTest, TheGoodsJournalGoesAsideAndComesBackWithThem) {
  struct Case {
    const char* what;
    bool fresh;              // no goods on disk before the restore, only their journal
    bool bare;               // no journal before the restore
    bool stops;              // the notes' entry damaged, Esc at the question
    bool heldAtQuestion;     // the restored goods opened elsewhere at the question
    const char* goodsLeft;   // Z5TOWA26.DBF left, NULL for none
    const char* journal;     // the changes beside it
    const char* aside;       // Bak001/Z5TOWA26.DBF, NULL for none
    const char* journalAside;
  } cases[] = {
      {"restored", false, false, false, false, "towary", "no journal", "now towary", "T1"},
      {"restored where only a journal lay", true, false, false, false, "towary", "no journal", nullptr, "T1"},
      {"stopped", false, false, true, false, "now towary", "T1", nullptr, "no journal"},
      {"stopped, no journal before", false, true, true, false, "now towary", "no journal", nullptr, "no journal"},
      {"stopped where only a journal lay", true, false, true, false, nullptr, "T1", nullptr, "no journal"},
      {"stopped, the restored goods open elsewhere", false, false, true, true, "towary", "T2", "now towary", "T1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LieChanged(c.fresh, c.bare);
    WriteFile(Path("floppy/KOPIA/ARC526.A01"), c.stops ? damaged : sound);
    screen.answers = {SCREEN_KEY_ESC};
    std::unique_ptr<TableHeld> held;
    // A workstation that had the restored goods open left a change of T2.
    OpenedAtTheQuestion opening([&] {
      if (c.heldAtQuestion) held = std::make_unique<TableHeld>(goods);
      EXPECT_TRUE(LeaveStockChange(goods, "T2"));
    });
    char backup[8];
    EXPECT_EQ(RestoreArchive(table, firmArchive, backup), c.stops ? 0 : 1);
    held.reset();
    if (c.goodsLeft)
      EXPECT_EQ(ReadFile(goods), c.goodsLeft);
    else
      EXPECT_FALSE(Exists(goods));
    EXPECT_EQ(StockChangesBeside(goods), c.journal);
    if (c.aside)
      EXPECT_EQ(ReadFile(firm + "Bak001/Z5TOWA26.DBF"), c.aside);
    else
      EXPECT_FALSE(Exists(firm + "Bak001/Z5TOWA26.DBF"));
    EXPECT_EQ(StockChangesBeside(firm + "Bak001/Z5TOWA26.DBF"), c.journalAside);
    EXPECT_EQ(ReadFile(firm + "Z5NOTY26.DBF"), c.stops ? "now noty" : "noty");
    EXPECT_FALSE(Exists(firm + "tempxxxx.$$$"));
  }
}

// Goods another workstation has open stop the restore before anything
// moves: their journal stays as it is, its change still in it.
TEST_F(GoodsRestoreTest, GoodsOpenElsewhereKeepTheirJournal) {
  LieChanged(false);
  const auto before = Tree();
  PlatFile held = PLAT_NO_FILE;
  pid_t other = StartHoldingWorkstation(
      [&] {
        return PlatFileOpen(goods.c_str(), PLAT_READ_WRITE, PLAT_OPEN_EXISTING, &held) == PLAT_OK &&
               PlatFileLock(held, DB_LOCK_IN_USE, 1, false) == PLAT_OK;
      },
      [] { return true; });
  ASSERT_GT(other, 0);
  boxes.Take();
  char backup[8];
  EXPECT_EQ(RestoreArchive(table, firmArchive, backup), 0);
  EXPECT_TRUE(HoldingWorkstationDone(other));
  EXPECT_EQ(Boxes(boxes),
            "Tabela Z5TOWA26.DBF jest otwarta na innym stanowisku.|Niczego nie odczytano z archiwum.|"
            "Zamknij ją tam i powtórz odczyt.");
  EXPECT_EQ(Tree(), before);
  EXPECT_EQ(StockChangesBeside(goods), "T1");
  EXPECT_FALSE(Exists(firm + "Bak001"));
}

// The side file of a table's marks (its 4096 change bytes, then one entry
// byte a slot): with an entry standing in slot 0, or with only a change
// under way there; or with slot 1's entry left by a take-back whose
// put-back was refused (its byte says "left", its workstation running
// still or gone alike).
std::string MarksWithEntry() { return std::string(4096, '\0') + '\1'; }
std::string MarksOfAChange() { return '\1' + std::string(4096, '\0'); }
std::string MarksOfAnEntryLeft() { return std::string(4097, '\0') + '\2'; }

// The firm archived with the work in flight of a workstation cut off: the
// headers' marks with its entry, the lines' with an entry left by a
// refused put-back, the goods' journal with its change of T1; the
// accounts' marks with a change alone. Archived in this order:
// Z5KONT.DBF, Z5SPRZ26.DBF, Z5SPRZ26.MRK, Z5SPRE26.DBF, Z5SPRE26.MRK,
// Z5TOWA26.DBF, Z5TOWA26.STK, Z5NOTY26.DBF; then all changed on disk.
class SideFilesRestoreTest : public ArchiveBackupTest {
 protected:
  void SetUp() override {
    ArchiveBackupTest::SetUp();
    if (HasFatalFailure()) return;
    goods = firm + "Z5TOWA26.DBF";
    WriteFile(firm + "Z5KONT.DBF", "kontrahenci");
    WriteFile(firm + "Z5KONT.MRK", MarksOfAChange());
    WriteFile(firm + "Z5SPRZ26.DBF", "sprzedaz");
    WriteFile(firm + "Z5SPRZ26.MRK", MarksWithEntry());
    WriteFile(firm + "Z5SPRE26.DBF", "pozycje");
    WriteFile(firm + "Z5SPRE26.MRK", MarksOfAnEntryLeft());
    WriteFile(goods, "towary");
    ASSERT_TRUE(LeaveStockChange(goods, "T1"));
    WriteFile(firm + "Z5NOTY26.DBF", "noty");
    ASSERT_EQ(WriteArchive(table, firmArchive, ARCH_FIRM), 1);
    ASSERT_EQ(VerifyArchive(table, firmArchive, ARCH_FIRM), 1);
    sound = ReadFile(Path("floppy/KOPIA/ARC526.A01"));
  }
  // The archive with the entry of `name` damaged.
  std::string DamagedAt(const char* name) const {
    std::string bytes = sound;
    const size_t header = bytes.rfind("CP1", bytes.find(name));
    bytes[header + ARC_HEADER_SIZE + 2] ^= 0x40;
    return bytes;
  }
  // Everything changed since the archive: the goods' journal holds a
  // change of T2; or, `bare`, the tables lie with no journal and no marks.
  void LieChanged(bool bare = false) {
    fs::remove_all(firm + "Bak001");
    fs::remove(firm + "Z5TOWA26.STK");
    for (const char* name : {"Z5KONT.DBF", "Z5KONT.MRK", "Z5SPRZ26.DBF", "Z5SPRZ26.MRK", "Z5SPRE26.DBF",
                             "Z5SPRE26.MRK", "Z5TOWA26.DBF", "Z5NOTY26.DBF"})
      WriteFile(firm + name, std::string("now ") + name);
    if (bare) {
      for (const char* marks : {"Z5KONT.MRK", "Z5SPRZ26.MRK", "Z5SPRE26.MRK"}) fs::remove(firm + marks);
      return;
    }
    ASSERT_TRUE(LeaveStockChange(goods, "T2"));
  }
  std::string goods, sound;
};

// A table's journal, and its marks while an entry stands there, go into
// the archive right after it; marks of a change alone stay out.
TEST_F(SideFilesRestoreTest, TheJournalAndTheMarksOfAnEntryFollowTheirTable) {
  size_t last = 0;
  for (const char* name : {"Z5KONT.DBF", "Z5SPRZ26.DBF", "Z5SPRZ26.MRK", "Z5SPRE26.DBF", "Z5SPRE26.MRK",
                           "Z5TOWA26.DBF", "Z5TOWA26.STK", "Z5NOTY26.DBF"}) {
    const size_t at = sound.find(name);
    EXPECT_NE(at, std::string::npos) << name;
    EXPECT_GT(at, last) << name;
    last = at == std::string::npos ? last : at;
  }
  EXPECT_EQ(sound.find("Z5KONT.MRK"), std::string::npos);
}

// The side files come back only beside their table as the archive gave
// it, the ones on disk going aside with it; a run that stops part-way puts
// them back with their tables, but for a restored table another
// workstation opened meanwhile, which keeps those of the archive, and
// leaves none of the archive's where none lay. Marks the archive does not
// hold stay as they lie.
TEST_F(SideFilesRestoreTest, TheyComeBackOnlyWithTheirTable) {
  struct Case {
    const char* what;
    bool bare;              // no journal and no marks on disk before the restore
    const char* damaged;    // the entry damaged, or NULL
    int answer;             // to the question about it
    bool goodsHeld;         // the restored goods opened elsewhere at the question
    const char* headers;    // Z5SPRZ26.DBF left
    bool marksRestored;     // the headers' and the lines' marks
    const char* goodsLeft;  // Z5TOWA26.DBF left
    const char* journal;    // the changes beside the goods
    const char* journalAside;
  } cases[] = {
      {"restored", false, nullptr, 0, false, "sprzedaz", true, "towary", "T1", "T2"},
      {"the goods' entry damaged, gone on", false, "Z5TOWA26.DBF", 'T', false, "sprzedaz", true, "now Z5TOWA26.DBF",
       "T2", "no journal"},
      {"stopped", false, "Z5NOTY26.DBF", SCREEN_KEY_ESC, false, "now Z5SPRZ26.DBF", false, "now Z5TOWA26.DBF", "T2",
       "no journal"},
      {"stopped, the restored goods open elsewhere", false, "Z5NOTY26.DBF", SCREEN_KEY_ESC, true, "now Z5SPRZ26.DBF",
       false, "towary", "T1", "T2"},
      {"restored where no side file lay", true, nullptr, 0, false, "sprzedaz", true, "towary", "T1", "no journal"},
      {"stopped where no side file lay", true, "Z5NOTY26.DBF", SCREEN_KEY_ESC, false, "now Z5SPRZ26.DBF", false,
       "now Z5TOWA26.DBF", "no journal", "no journal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LieChanged(c.bare);
    WriteFile(Path("floppy/KOPIA/ARC526.A01"), c.damaged ? DamagedAt(c.damaged) : sound);
    screen.answers = {c.answer};
    std::unique_ptr<TableHeld> held;
    OpenedAtTheQuestion opening([&] {
      if (c.goodsHeld) held = std::make_unique<TableHeld>(goods);
    });
    char backup[8];
    EXPECT_EQ(RestoreArchive(table, firmArchive, backup), c.answer == SCREEN_KEY_ESC ? 0 : 1);
    held.reset();
    EXPECT_EQ(ReadFile(firm + "Z5SPRZ26.DBF"), c.headers);
    const std::pair<std::string, std::string> marksArchived[] = {{"Z5SPRZ26.MRK", MarksWithEntry()},
                                                                 {"Z5SPRE26.MRK", MarksOfAnEntryLeft()}};
    for (const auto& [marks, archived] : marksArchived) {
      SCOPED_TRACE(marks);
      const std::string now = "now " + marks;
      if (c.marksRestored)
        EXPECT_EQ(ReadFile(firm + marks), archived);
      else if (c.bare)
        EXPECT_FALSE(Exists(firm + marks));
      else
        EXPECT_EQ(ReadFile(firm + marks), now);
      if (c.marksRestored && !c.bare)
        EXPECT_EQ(ReadFile(firm + "Bak001/" + marks), now);
      else
        EXPECT_FALSE(Exists(firm + "Bak001/" + marks));
    }
    EXPECT_EQ(ReadFile(goods), c.goodsLeft);
    EXPECT_EQ(StockChangesBeside(goods), c.journal);
    EXPECT_EQ(StockChangesBeside(firm + "Bak001/Z5TOWA26.DBF"), c.journalAside);
    if (c.bare)
      EXPECT_FALSE(Exists(firm + "Z5KONT.MRK"));
    else
      EXPECT_EQ(ReadFile(firm + "Z5KONT.MRK"), "now Z5KONT.MRK");
    EXPECT_FALSE(Exists(firm + "Bak001/Z5KONT.MRK"));
    EXPECT_FALSE(Exists(firm + "tempxxxx.$$$"));
  }
}

TEST_F(ArchiveBackupTest, NewBackupDirTakesTheFirstFreeNumber) {
  char name[8];
  ASSERT_EQ(NewBackupDir(name), 0);
  EXPECT_STREQ(name, "Bak001");
  fs::create_directories(firm + "Bak002");
  ASSERT_EQ(NewBackupDir(name), 0);
  EXPECT_STREQ(name, "Bak003");
  EXPECT_TRUE(fs::is_directory(firm + "Bak003"));
  for (int i = 4; i <= 999; ++i) fs::create_directories(firm + "Bak" + (i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i));
  EXPECT_EQ(NewBackupDir(name), -1);
}

}  // namespace
