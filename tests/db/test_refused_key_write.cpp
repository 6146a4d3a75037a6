// A record's write whose key change the disk refuses part-way: the index
// it left half-written is rebuilt at once, told, so that the record taken
// back leaves the table and its index agreeing, and the next opener has
// nothing to mend.
#include <errno.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "db/dbf_definition.h"
#include "db/index_verify.h"
#include "env/code_pages.h"
#include "platform/files.h"
#include "tests/db/mdx_test_support.h"

namespace {

namespace fs = std::filesystem;

const char kMendedAtOnce[] =
    "Indeks bazy TOWARY.DBF nie zgadzał się z jej rekordami\npo przerwanej zmianie i został odbudowany.";

class RefusedKeyWriteTest : public DbTest {
 protected:
  void TearDown() override {
    PlatSetWriteFailure(0, nullptr);
    ReleaseDbfDefinition();
    DbTest::TearDown();
  }
  int Open() {
    ReleaseDbfDefinition();
    AllocDbfDefinition();
    DefineField_("CODE", 0x0802);
    DefineField_("NAME", 0x0A02);
    DefineTag("CODE");
    DefineTag("NAME");
    return open_dbf("TOWARY", &table, GetFieldsInfo(), &index, GetTagsInfo(), 0);
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& s : screen.shown)
      if (s.what == "box") texts.push_back(MazToUtf8Text(s.text.c_str()));
    return texts;
  }
  DbTable* table = nullptr;
  DbIndex* index = nullptr;
};

// The first, second and third write of the index refused in turn.
TEST_F(RefusedKeyWriteTest, AnIndexLeftHalfWrittenIsRebuiltAtOnce) {
  ASSERT_EQ(Open(), 0);
  for (int i = 1; i <= 300; i++) {
    char code[16];
    std::snprintf(code, sizeof code, "G%05d", i);
    d4append_start(table, 0);
    d4blank(table);
    f4assign(d4field(table, "CODE"), code);
    f4assign(d4field(table, "NAME"), (std::string("N") + code).c_str());
    ASSERT_EQ(d4append(table), 0);
    ASSERT_EQ(d4unlock(table), 0);
  }
  ASSERT_EQ(d4close(table), 0);
  const std::string dbf = ReadFile(Path("TOWARY.DBF")), mdx = ReadFile(Path("TOWARY.MDX"));
  for (long passing : {0L, 1L, 2L}) {
    SCOPED_TRACE("index write " + std::to_string(passing + 1) + " refused");
    WriteFile(Path("TOWARY.DBF"), dbf);
    WriteFile(Path("TOWARY.MDX"), mdx);
    fs::remove(Path("TOWARY.MRK"));
    ASSERT_EQ(Open(), 0);
    screen.shown.clear();
    PlatSetWriteFailure(ENOSPC, "/TOWARY.MDX", passing, 1);
    ASSERT_EQ(d4go(table, 7), 0);
    f4assign(d4field(table, "CODE"), "A00007");
    f4assign(d4field(table, "NAME"), "AN00007");
    EXPECT_NE(d4write(table, 7), 0);
    EXPECT_TRUE(CriticalShown("TOWARY.MDX"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{kMendedAtOnce});
    // Taken back: the record as stored, nothing more written.
    e4set_code(engine, 0);
    d4changed(table, 0);
    ASSERT_EQ(d4go(table, 7), 0);
    EXPECT_EQ(std::string(f4ptr(d4field(table, "CODE")), 6), "G00007");
    ASSERT_EQ(d4unlock(table), 0);
    ASSERT_EQ(d4close(table), 0);
    PlatSetWriteFailure(0, nullptr);
    EXPECT_EQ(ReadFile(Path("TOWARY.DBF")).substr(0, 4096), dbf.substr(0, 4096));

    // The next opener: nothing to mend, every tag agreeing with the records.
    screen.shown.clear();
    ASSERT_EQ(Open(), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    char report[200] = "";
    EXPECT_EQ(d4verify(table, report, sizeof report), 0) << report;
    ASSERT_EQ(d4close(table), 0);
  }
}

}  // namespace
