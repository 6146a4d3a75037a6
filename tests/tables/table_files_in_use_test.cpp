// The catalogue's own renames and deletes of table files (the export
// tables taken away after their run, a table of a wrong count kept as a
// backup) never take a table from under another workstation that has it open.
#include <filesystem>
#include <functional>
#include <string>

#include "db/db_engine.h"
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

}  // namespace
