// The goods table of the tests of tables shared between workstations: CODE
// and NAME, tagged by CODE, opened as the program's opener opens it.
#pragma once
#include <cstdio>
#include <string>

#include "db/dbf_definition.h"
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

  DbTable* table = nullptr;
  DbIndex* index = nullptr;
};
