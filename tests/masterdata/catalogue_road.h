// Road tests of the catalogues: the firm FIRMA1 made through the program,
// and its catalogue records read back on the test's side.
#pragma once
#include <string>
#include <vector>

#include "db/index_verify.h"
#include "env/paths.h"
#include "tables/masterdata_tables.h"
#include "tests/app/program_road.h"
#include "tests/sales/sales_fixture.h"

class CatalogueRoadTest : public ProgramRoadTest {
 protected:
  void MakeFirm() { RunToEnd(std::string(LOGO) + "kdFIRMA1{ENTER}firma1{ENTER}{ENTER}{F2}t{ESC}"); }
  // The firm's data directory current, as the program makes it current.
  void EnterFirm() {
    TransDir(EnvFromDiskPath(home + "firma1/").c_str(), &env->dataPath);
    env->settlementYear = std::stoi(date.substr(0, 4));
    ASSERT_EQ(ChangeDir(&env->dataPath, 0, 0), 0);
  }
  // The firm's records of a catalogue table, "code name nip" each; its
  // index is to agree with them.
  std::vector<std::string> Records(TableHandles& handles, int (*open)(int), const char* code, const char* name,
                                   const char* nip) {
    EnterFirm();
    std::vector<std::string> all;
    if (HasFatalFailure() || open(0) != 0) return {"<no table>"};
    char report[300] = "";
    EXPECT_EQ(d4verify(handles.table, report, sizeof report), 0) << report;
    for (long r = 1; r <= d4reccount(handles.table); r++) {
      EXPECT_EQ(d4go(handles.table, r), 0);
      all.push_back(FieldText(handles.table, code) + "|" + FieldText(handles.table, name) + "|" +
                    (nip ? FieldText(handles.table, nip) : ""));
    }
    d4close_all(&env->engine);
    return all;
  }
};
