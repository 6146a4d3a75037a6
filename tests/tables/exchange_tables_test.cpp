// Copies in a given directory, the warehouse exports, the per-run export
// tables, the temporary catalogue tables and the own firm's data.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "db/db_index.h"
#include "db/db_lock.h"
#include "tables/exchange_tables.h"
#include "tables/firm_tables.h"
#include "tables/masterdata_tables.h"
#include "tests/db/db_test_support.h"
#include "tests/db/mdx_test_support.h"
#include "tests/support/child_waits.h"
#include "tests/tables/tables_fixture.h"

namespace {

// Adds an exchange directory next to the fixture's firm directory, so a test can tell a copy
// placed in the given directory from a table of the firm.
class ExchangeTablesTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the set-up would go on with no engine or directories.
    if (HasFatalFailure()) return;
    MakeDir("wymiana");
    exchange = EnvFromDiskPath(dir + "wymiana");
  }
  // Path of "wymiana" in the form the openers take; checks on disk use dir + "wymiana" instead.
  std::string exchange;
};

TEST_F(ExchangeTablesTest, HeaderCopyOfAGivenYearIsOpenedOrCreated) {
  // The two blanks are the place of the year's digits: 2023 gives Z5SPEX23.DBF.
  static char pattern[] = "Z5SPEX  .DBF";
  ASSERT_EQ(OpenZ5SPRZCopy(pattern, 0, exchange.c_str(), 2023), 0);    // missing: created
  EXPECT_TRUE(Exists(dir + "wymiana/Z5SPEX23.DBF"));
  EXPECT_FALSE(Exists(dir + "wymiana/Z5SPEX23.MDX"));
  EXPECT_EQ(SprzCopy.index, nullptr);
  ASSERT_EQ(d4append_start(SprzCopy.table, 0), 0);
  d4blank(SprzCopy.table);
  f4assign_long(SprzCopy.field[0], 42);    // REC
  ASSERT_EQ(d4append(SprzCopy.table), 0);
  d4close(SprzCopy.table);
  ASSERT_EQ(OpenZ5SPRZCopy(pattern, 0, exchange.c_str(), 2023), 0);    // existing: opened as it is
  EXPECT_EQ(d4reccount(SprzCopy.table), 1);
  EXPECT_STREQ(f4name(SprzCopy.field[8]), "RE4");
  d4close(SprzCopy.table);
  // With the create flag set the year argument does not count: 2023 is passed again, yet the file
  // gets the fixture's year 2026, and the one-record copy of 2023 is not what opens.
  ASSERT_EQ(OpenZ5SPRZCopy(pattern, 1, exchange.c_str(), 2023), 0);    // create: the working year, empty
  EXPECT_TRUE(Exists(dir + "wymiana/Z5SPEX26.DBF"));
  EXPECT_EQ(d4reccount(SprzCopy.table), 0);
}

TEST_F(ExchangeTablesTest, CopiesWithTagsFindTheirRecords) {
  ASSERT_EQ(OpenZ5SOEX(1, exchange.c_str(), 0), 0);
  EXPECT_TRUE(Exists(dir + "wymiana/Z5SOEX26.MDX"));
  ASSERT_EQ(d4append_start(SoexCopy.table, 0), 0);
  d4blank(SoexCopy.table);
  f4assign_long(d4field(SoexCopy.table, "SPR"), 2);
  f4assign_long(SoexCopy.field[0], 31);
  ASSERT_EQ(d4append(SoexCopy.table), 0);
  // The seek needs both values to match: SPR 2 with 31 is found, SPR 1 with the same 31 is not.
  EXPECT_EQ(SeekSoexByRek(2, 31), 0);
  EXPECT_NE(SeekSoexByRek(1, 31), 0);

  // This name has no blanks for a year, so the file is Z5KASAEX in any working year.
  ASSERT_EQ(OpenZ5KASACopy("Z5KASAEX.DBF", 1, exchange.c_str()), 0);
  ASSERT_EQ(d4append_start(KasaCopy.table, 0), 0);
  d4blank(KasaCopy.table);
  f4assign_int(KasaCopy.field[0], 3);
  f4assign_int(KasaCopy.field[1], 2026);
  f4assign_long(KasaCopy.field[2], 17);
  ASSERT_EQ(d4append(KasaCopy.table), 0);
  EXPECT_EQ(KasaCopyMatches(3, 2026, 17), 1);
  EXPECT_EQ(KasaCopyMatches(3, 2025, 17), 0);
  EXPECT_TRUE(Exists(dir + "wymiana/Z5KASAEX.MDX"));
}

TEST_F(ExchangeTablesTest, WarehouseExportsFollowTheDirectoryText) {
  // These openers get the directory text with its closing backslash, while the copies above get it
  // without; either way the files land in "wymiana".
  std::string withSlash = exchange + "\\";
  ASSERT_EQ(OpenZ5MAEX(1, withSlash.c_str()), 0);
  ASSERT_EQ(OpenZ5EMEX(1, withSlash.c_str()), 0);
  ASSERT_EQ(OpenZ5SPISEX(1, withSlash.c_str()), 0);
  EXPECT_TRUE(Exists(dir + "wymiana/Z5MAEX26.DBF"));
  EXPECT_TRUE(Exists(dir + "wymiana/Z5EMEX26.DBF"));
  EXPECT_TRUE(Exists(dir + "wymiana/Z5SPISEX.MDX"));
  EXPECT_STREQ(f4name(Z5MAEX.field[23]), "KZA");
  EXPECT_STREQ(f4name(Z5SPISEX.field[18]), "WZB");
  d4close_all(&env->engine);
  ASSERT_EQ(OpenZ5SPISEX(0, withSlash.c_str()), 0);
  EXPECT_NE(Z5SPISEX.tag[0], nullptr);
}

// The second run must replace the table and its index together: rows or keys left from the first
// would make the counts below 2 instead of 1.
TEST_F(ExchangeTablesTest, ExportsAreCreatedAnewEachRun) {
  for (int run = 1; run <= 2; run++) {
    ASSERT_EQ(CreateZ5ESPP(), 0);
    EXPECT_EQ(d4reccount(Z5ESPP.table), 0);
    ASSERT_EQ(d4append_start(Z5ESPP.table, 0), 0);
    d4blank(Z5ESPP.table);
    f4assign(Z5ESPP.field[1], run == 1 ? "PIERWSZY" : "DRUGI");
    ASSERT_EQ(d4append(Z5ESPP.table), 0);
    d4close(Z5ESPP.table);
  }
  PlainDbf espp(ReadFile(firm + "Z5ESPP26.DBF"));
  EXPECT_EQ(espp.count, 1u);
  EXPECT_EQ(espp.fields.size(), 79u);
  EXPECT_EQ(espp.fields[19].name, "N0K");
  EXPECT_EQ(espp.Value(1, 1).substr(0, 5), "DRUGI");
  MdxView mdx;
  ASSERT_TRUE(mdx.Load(firm + "Z5ESPP26.MDX"));
  ASSERT_EQ(mdx.tags[0].keys.size(), 1u);

  struct Case {
    int (*create)();
    TableHandles* set;
    const char* file;
    // Fields in the table, and how many of them the opener binds to handles. Z5KONTES has 7 and
    // binds 6, so field[5] is set and field[6] stays null.
    int fields, bound;
  };
  const Case cases[] = {
      {CreateZ5ESZT, &Z5ESZT, "Z5ESZT26.DBF", 46, 46},  {CreateZ5ESMA, &Z5ESMA, "Z5ESMA26.DBF", 8, 8},
      {CreateZ5KONTE, &Z5KONTE, "Z5KONTE.DBF", 7, 7},   {CreateZ5KONTES, &Z5KONTES, "Z5KONTES.DBF", 7, 6},
      {CreateUeTmp, &UeTmp, "UE_TMP.DBF", 6, 6},        {CreateUeErr, &UeErr, "UE_ERR.DBF", 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The handle sets are globals that outlive a test; cleared first, a null after the last bound
    // field shows what this creation did.
    std::memset(c.set, 0, sizeof *c.set);
    ASSERT_EQ(c.create(), 0);
    EXPECT_TRUE(Exists(firm + c.file));
    EXPECT_EQ(d4num_fields(c.set->table), c.fields);
    EXPECT_NE(c.set->field[c.bound - 1], nullptr);
    EXPECT_EQ(c.set->field[c.bound], nullptr);
  }
  // Z5KONTE is still open from the loop above; its last field is the one the seek looks up.
  ASSERT_EQ(d4append_start(Z5KONTE.table, 0), 0);
  d4blank(Z5KONTE.table);
  f4assign_long(Z5KONTE.field[6], 44);
  ASSERT_EQ(d4append(Z5KONTE.table), 0);
  EXPECT_EQ(SeekKontoExportByRec(44), 0);
}

TEST_F(ExchangeTablesTest, TemporaryGoodsTableLivesUnderTwoNamesUntilRemoved) {
  ASSERT_EQ(NameTowaTmp(), 0);
  ASSERT_EQ(CreateTowaTmp(), 0);
  EXPECT_EQ(d4num_fields(TowaTmp.table), 58);
  EXPECT_NE(TowaTmp.field[54], nullptr);
  EXPECT_EQ(TowaTmp.field[55], nullptr);
  EXPECT_NE(TowaTmp.tag[0], nullptr);
  EXPECT_EQ(TowaTmp.tag[1], nullptr);
  std::string table = TowaTmp.table->file.name;
  d4close(TowaTmp.table);
  // Naming again must not choose new names, or the second table would lie beside the first and the
  // removal would miss one.
  ASSERT_EQ(NameTowaTmp(), 0);    // the names stay
  ASSERT_EQ(CreateTowaTmp(), 0);
  EXPECT_EQ(std::string(TowaTmp.table->file.name), table);
  d4close(TowaTmp.table);
  EXPECT_EQ(RemoveTowaTmp(), 0);
  int left = 0;
  for (const auto& entry : std::filesystem::directory_iterator(firm)) left += entry.path().extension() == ".TMP";
  EXPECT_EQ(left, 0);
}

// The first open adds the single record and stands on it; opening again must not add another.
TEST_F(ExchangeTablesTest, OwnFirmTableGetsItsRecord) {
  ASSERT_EQ(OpenZ5PAWL(), 0);
  EXPECT_EQ(d4reccount(Z5PAWL.table), 1);
  EXPECT_EQ(d4recno(Z5PAWL.table), 1);
  EXPECT_EQ(FirmaFlagCNS(), 'N');
  ASSERT_EQ(go_and_lock(Z5PAWL.table, 1), 0);
  f4assign(Z5PAWL.field[0], "FIRMA SP. Z O.O.");
  f4assign(Z5PAWL.field[3], "1234567890");
  f4assign(Z5PAWL.field[100], "T");
  // Nothing has been written yet, so the flag is read from the record buffer, where field 100 now
  // holds T.
  EXPECT_EQ(FirmaFlagCNS(), 'T');
  CopyFirmHeaderToEnvironment();
  EXPECT_STREQ(env->ownerName, "FIRMA SP. Z O.O.");
  EXPECT_STREQ(env->ownerName2, "");
  EXPECT_STREQ(env->ownerNip, "1234567890");
  d4close(Z5PAWL.table);
  ASSERT_EQ(OpenZ5PAWL(), 0);
  EXPECT_EQ(d4reccount(Z5PAWL.table), 1);
}

// The account summaries have fixed names: while one workstation's run holds
// them, another's creation is refused and the first's rows stay.
TEST_F(ExchangeTablesTest, AccountSummariesAreHeldByTheRunThatCreatedThem) {
  // The pipe keeps the child waiting until the parent has created both tables and flushed their
  // rows; otherwise the child could create them first.
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    char byte;
    if (read(go[0], &byte, 1) != 1) _exit(8);
    int code = 0;
    try {
      EnvCurrent()->engine.report_create_errors = 0;
      // Each creation that wrongly succeeds sets its own bit, so exit code 3 means both did, 4 an
      // exception, and 0 that both were refused.
      if (CreateZ5KONTE() == 0) code |= 1;
      if (CreateZ5KONTES() == 0) code |= 2;
    } catch (...) {
      code |= 4;
    }
    // Leaves without running the test's TearDown or exit handlers, which belong to the parent.
    _exit(code);
  }
  ASSERT_EQ(CreateZ5KONTE(), 0);
  ASSERT_EQ(CreateZ5KONTES(), 0);
  for (TableHandles* set : {&Z5KONTE, &Z5KONTES}) {
    ASSERT_EQ(d4append_start(set->table, 0), 0);
    d4blank(set->table);
    f4assign(set->field[1], "100-0001");
    ASSERT_EQ(d4append(set->table), 0);
    d4flush(set->table);
  }
  ASSERT_EQ(write(go[1], "x", 1), 1);
  int status = 0;
  AwaitChildEnd(other, &status, "the other workstation's run to try the summaries");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
  // Closed only after the child has ended, since the open tables are what refuses its creations.
  d4close(Z5KONTE.table);
  d4close(Z5KONTES.table);
  EXPECT_EQ(PlainDbf(ReadFile(firm + "Z5KONTE.DBF")).count, 1u);
  EXPECT_EQ(PlainDbf(ReadFile(firm + "Z5KONTES.DBF")).count, 1u);
  close(go[0]);
  close(go[1]);
}

}  // namespace
