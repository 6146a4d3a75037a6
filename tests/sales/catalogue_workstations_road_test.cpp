// Two workstations on one firm's catalogues, both the real program: A reads
// a record (the goods' list drawn, the NIP check asking the register about
// a contractor), B changes it meanwhile (sells the goods on an invoice,
// renames the contractor in its form), then A writes its own change. A's
// change lands over what B stored; B's stays.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>

#include "tables/masterdata_tables.h"
#include "tests/fixtures/kwerlib/kwer_script_file.h"
#include "tests/sales/stock_roads.h"
#include "tests/sales/workstations_road.h"
#include "tests/support/child_waits.h"

namespace catalogue_workstations {

// START > " Magazyn " > " Towary ", " Kartoteki " > " Kontrahenci ".
constexpr const char* INTO_GOODS = "s{ENTER}mt";
constexpr const char* INTO_CONTRACTORS = "s{ENTER}kh";
constexpr const char* UNLOCKED_WRITE = "write of a buffer not read under its lock";

// A, started in the background on its keys, awaited to its end (or killed
// with the test).
class ProgramA {
 public:
  explicit ProgramA(pid_t pid) : pid_(pid) {}
  ~ProgramA() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Its exit status as a shell gives it; -1 when it never ended.
  int Ended() {
    int status = 0;
    const bool ended = AwaitChildEnd(pid_, &status, "A to end");
    pid_ = -1;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_;
};

using GoodsWorkstationsRoadTest = StockRoadTest;

// A drew the goods' list (KAWA250, 10 in stock) before B sold 3 of them on
// an invoice; A's F6 then marks the goods as B left them: 7 in stock.
TEST_F(GoodsWorkstationsRoadTest, F6MarksTheGoodsOverTheStockBLeft) {
  MakeFirmWithKawa("10");
  d4close_all(&env->engine);
  if (HasFatalFailure()) return;
  StartB("3");
  if (HasFatalFailure()) return;
  const std::string drawn = dir + "a-drawn", sold = dir + "b-sold";
  ProgramA a(StartOnKeys(std::string(LOGO) + INTO_GOODS + "{TOUCH " + drawn + "}{AWAIT " + sold + "}{F6}" +
                         stock_roads::OUT + "z"));
  ASSERT_TRUE(AwaitSign(drawn)) << "A never drew the list\n" << ReadFile(dir + "out.txt");
  FinishB();
  WriteFile(sold, "");
  EXPECT_EQ(a.Ended(), 0) << ReadFile(dir + "out.txt");
  OpenFirmRegister();
  if (HasFatalFailure()) return;
  ASSERT_EQ(OpenZ5TOWA(0), 0);
  EXPECT_EQ(Listed("towary:", Z5TOWA.table, {"KOD", "ILO", "ZNA"}), "towary: [KAWA250 7.0000 ¥]\n");
  EXPECT_EQ(Listed("pozycje:", Z5SPRE.table, {"KOT", "ILO", "STA"}), "pozycje: [KAWA250 3.0000 T]\n");
  d4close_all(&env->engine);
  for (const char* out : {"out.txt", "b-out.txt"}) {
    const std::string written = ReadFile(dir + out);
    EXPECT_EQ(written.find(UNLOCKED_WRITE), std::string::npos) << out << "\n" << written;
  }
}

using NipCheckWorkstationsRoadTest = WorkstationsRoadTest;

// A's Alt+F8 asks the register about K1's NIP with nothing locked; while
// the answer stands B renames K1 in its form. The mark the answer sets
// lands over B's name.
TEST_F(NipCheckWorkstationsRoadTest, TheMarkOfTheAnswerLandsOverTheNameBGave) {
  MakeFirmWithContractorK1();
  if (HasFatalFailure()) return;
  const KwerHold asking{"1234563218", dir + "a-asking", dir + "b-renamed"};
  environment = KwerScriptFile(dir + "kwer.bin", {{"1234563218", 1}}, &asking);
  ASSERT_FALSE(environment.empty());
  ProgramA a(StartOnKeys(std::string(LOGO) + INTO_CONTRACTORS + "{ALT+F8}{F2}{ESC}" + TO_MENU_BAR + "z"));
  ASSERT_TRUE(AwaitSign(asking.sign)) << "A never asked the register\n" << ReadFile(dir + "out.txt");
  Outcome b = RunB(std::string(LOGO) + INTO_CONTRACTORS + "{ALT+M}{ENTER}{ENTER}{ENTER}{ENTER}Nazwa od B{F2}t" +
                   TO_MENU_BAR + "z");
  EXPECT_EQ(b.exit, 0) << ReadFile(dir + "b-out.txt") << b.screen;
  WriteFile(asking.until, "");
  EXPECT_EQ(a.Ended(), 0) << ReadFile(dir + "out.txt");
  OpenFirmHeaders();
  if (HasFatalFailure()) return;
  ASSERT_EQ(OpenZ5KHNT(0), 0);
  EXPECT_EQ(Listed("kontrahenci:", Z5KHNT.table, {"KOD", "NA1", "CZV"}), "kontrahenci: [K1 Nazwa od B T]\n");
  d4close_all(&env->engine);
  const std::string written = ReadFile(dir + "out.txt");
  EXPECT_EQ(written.find(UNLOCKED_WRITE), std::string::npos) << written;
}

}  // namespace catalogue_workstations
