// The catalogue's own renames, deletes and creates of table files (the
// export tables made anew for a run and taken away after it, a table of a
// wrong count kept as a backup) never take a table from under another
// workstation that has it open.
#include <filesystem>
#include <functional>
#include <string>

#include "db/db_engine.h"
#include "db/dbf_definition.h"
#include "tables/exchange_tables.h"
#include "tables/opening.h"
#include "tests/db/kept_open.h"
#include "tests/tables/tables_fixture.h"

namespace {

class TableFilesInUseTest : public TablesTest {};

TEST_F(TableFilesInUseTest, AnotherWorkstationsOpenTableIsNeitherDeletedNorPutAside) {
  struct Case {
    const char* what;
    int (*create)();
    TableHandles* set;
    const char* file;
    std::function<bool()> act;   // true when the file was left to the other workstation
  };
  const Case cases[] = {
      {"receipt export taken away", CreateZ5ESPP, &Z5ESPP, "Z5ESPP26.DBF", [] { return RemoveZ5ESPP() == -1; }},
      {"margin export taken away", CreateZ5ESMA, &Z5ESMA, "Z5ESMA26.DBF", [] { return RemoveZ5ESMA() == -1; }},
      {"wrong count kept as a backup", CreateZ5ESPP, &Z5ESPP, "Z5ESPP26.DBF",
       [] { return !KeepWrongCountAsBackup("Z5ESPP26.DBF", 0, 12); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.create(), 0);
    d4close(c.set->table);
    const std::string before = ReadFile(firm + c.file);
    KeptOpen other = KeepOpenElsewhere([&] { return d4open(&env->engine, c.file) != nullptr; }, [] { return true; });
    ASSERT_GT(other.pid, 0);
    const std::string shown = ScreenWhileWaiting([&] { c.act(); });
    EXPECT_NE(shown.find("Brak dostępu do pliku"), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.file), std::string::npos) << shown;
    Keys("{ENTER}");
    EXPECT_TRUE(c.act());
    EXPECT_EQ(HeadlessKeysLeft(), 0);
    EXPECT_EQ(ReadFile(firm + c.file), before);
    EXPECT_FALSE(Exists(firm + "Z5ESPP26.BAK"));
    EXPECT_TRUE(LetGo(other));
    // Closed there, the file is the program's to take away.
    EXPECT_FALSE(c.act());
  }
}

// An export table made anew for a run (held exclusively by it, or shared)
// while another workstation has it open is refused: the box names the file
// and the other's records stay. Closed there, it is made anew and empty.
TEST_F(TableFilesInUseTest, AnExportOpenElsewhereIsNotMadeAnew) {
  struct Case {
    const char* what;
    int (*create)();
    TableHandles* set;
    const char* file;
  };
  const Case cases[] = {
      {"receipt export, held by the run", CreateZ5ESPP, &Z5ESPP, "Z5ESPP26.DBF"},
      {"margin export, shared", CreateZ5ESMA, &Z5ESMA, "Z5ESMA26.DBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.create(), 0);
    Append(*c.set, {});
    ASSERT_EQ(d4close(c.set->table), 0);
    const std::string before = ReadFile(firm + c.file);
    KeptOpen other = KeepOpenElsewhere([&] { return d4open(&env->engine, c.file) != nullptr; }, [] { return true; });
    ASSERT_GT(other.pid, 0);
    const std::string shown = ScreenWhileWaiting([&] { c.create(); });
    // The script ended at the box, inside the opener's definition.
    ReleaseDbfDefinition();
    EXPECT_NE(shown.find("Brak dostępu do pliku"), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.file), std::string::npos) << shown;
    Keys("{ENTER}");
    EXPECT_EQ(c.create(), -1);
    EXPECT_EQ(HeadlessKeysLeft(), 0);
    EXPECT_EQ(c.set->table, nullptr);
    EXPECT_TRUE(ReadFile(firm + c.file) == before) << "the other workstation's table changed";
    EXPECT_TRUE(LetGo(other));
    env->engine.error_code = 0;
    ASSERT_EQ(c.create(), 0);
    EXPECT_EQ(d4reccount(c.set->table), 0);
    ASSERT_EQ(d4close(c.set->table), 0);
  }
}

}  // namespace
