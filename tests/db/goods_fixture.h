// The goods table of the tests of tables shared between workstations: CODE
// and NAME, tagged by CODE, opened as the program's opener opens it.
#pragma once
#include <cstdio>
#include <string>

#include "db/dbf_definition.h"
#include "db/table_in_use.h"
#include "platform/files.h"
#include "tests/db/db_test_support.h"

class GoodsTest : public DbTest {
 protected:
  void TearDown() override {
    ReleaseDbfDefinition();
    DbTest::TearDown();
  }
  void Define() {
    ReleaseDbfDefinition();
    ASSERT_NE(AllocDbfDefinition(), nullptr);
    DefineField_("CODE", 0x0802);
    DefineField_("NAME", 0x0A02);
    DefineTag("CODE");
  }
  int Open(const char* name, int flags = 0) {
    return open_dbf(name, &table, GetFieldsInfo(), &index, GetTagsInfo(), flags);
  }
  static std::string Code(const char* prefix, int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%04d", prefix, n);
    return text;
  }
  static bool Append(DbTable* t, const std::string& code) {
    d4append_start(t, 0);
    d4blank(t);
    f4assign(d4field(t, "CODE"), code.c_str());
    return d4append(t) == 0 && d4unlock(t) == 0;
  }
  // G0000 .. G<count - 1>, closed.
  void MakeGoods(const char* name, int count) {
    Define();
    ASSERT_EQ(Open(name), 0);
    for (int i = 0; i < count; i++) ASSERT_TRUE(Append(table, Code("G", i)));
    ASSERT_EQ(d4close(table), 0);
  }

  // Another workstation's side: the creators' turn of the table `name` held
  // on `turn` (a byte of its side file); true when held.
  bool HoldCreatorsTurn(const std::string& name, PlatFile* turn) const {
    return PlatFileOpen(Path(name + ".MRK").c_str(), PLAT_READ_WRITE, PLAT_OPEN_ALWAYS, turn) == PLAT_OK &&
           PlatFileLock(*turn, 0x40000000u, 1, true) == PLAT_OK;
  }
  // ...and, in its turn, the table `name` replaced by NEW.DBF under its
  // claim, as a conversion or a table made anew replaces it.
  bool ReplaceByNew(const std::string& name) const {
    DbTableHold hold;
    return hold.Take((name + ".DBF").c_str()) == 0 &&
           PlatFileRename(Path("NEW.DBF").c_str(), Path(name + ".DBF").c_str()) == PLAT_OK;
  }

  DbTable* table = nullptr;
  DbIndex* index = nullptr;
};
