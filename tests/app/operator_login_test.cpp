// Logging operators in from the operator tables, and a new password.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/operator_block.h"
#include "app/operator_login.h"
#include "db/db_lock.h"
#include "tests/app/operator_fixture.h"
#include "ui/menu.h"

namespace {

using OperatorLoginTest = OperatorTablesTest;

// Serves both as the right taken from an operator and as the id of a menu item, so that the menu
// looks up the very bit that was cleared.
constexpr int RESTRICTED = 202;

// Collects the ids of the menu items that were run. It outlives a test, so it is cleared before
// use.
std::vector<int> ran;
// Returning 0 keeps the menu running, so one script can choose several items.
int32_t Ran(int32_t id) {
  ran.push_back(id);
  return 0;
}
// The negative result ends the menu, and n4activate hands the same -3 to its caller.
int32_t End(int32_t) { return -3; }

TEST_F(OperatorLoginTest, ByNumberTakesNameFullNamePasswordsAndRights) {
  // The full names stand in another order than the operators, so they must be found by the stored
  // number and not by position. Anna Nowak is linked to operator 3, who does not exist.
  Seed({{"SZEF", "szef123", {}}, {"KASJER", "kasa", {RESTRICTED, 7510}}},
       {{"Anna Nowak", 3}, {"Jan Kowalski", 2}, {"Szef Firmy", 1}});
  // A null fullName means that the name is not checked. The 77 comes from ForgetOperator and shows
  // that a refused number leaves the operator number alone, although the name and passwords are
  // blanked.
  struct Case {
    int number;
    int result;
    int operatorNumber;
    const char* name;
    const char* fullName;
    const char* password;
    const char* firstPassword;
    bool restricted;
  } cases[] = {
      {2, 0, 2, "KASJER", "Jan Kowalski", "kasa", "szef123", true},
      {1, 0, 1, "SZEF", "Szef Firmy", "szef123", "szef123", false},
      {0, 0, 0, "", nullptr, "", "", false},     // no operator: the rights stay
      {3, -1, 77, "", nullptr, "", "", false},   // beyond the last record
      {-1, -1, 77, "", nullptr, "", "", false},
  };
  for (const Case& c : cases) {
    ForgetOperator();
    EXPECT_EQ(LoginOperatorByNumber(c.number), c.result) << c.number;
    EXPECT_EQ(env->operatorNumber, c.operatorNumber) << c.number;
    // Sixteen bytes are compared: the 15 padded characters and the zero that ends them.
    EXPECT_EQ(std::string(env->operatorName, 16), Padded(c.name, 15) + '\0') << c.number;
    if (c.fullName) {
      EXPECT_EQ(Padded(env->operatorFullName, 30), Padded(c.fullName, 30)) << c.number;
    }
    EXPECT_EQ(std::string(env->operatorPassword, 10), Padded(c.password, 10)) << c.number;
    // The first password is the one in record 1, whoever logs in: KASJER gets "szef123" here
    // beside his own "kasa".
    EXPECT_EQ(std::string(env->firstOperatorPassword, 10), Padded(c.firstPassword, 10)) << c.number;
    // ForgetOperator grants every right, so a cleared bit can come only from the record that was
    // read.
    EXPECT_EQ(Granted(env->rights, RESTRICTED), !c.restricted) << c.number;
    EXPECT_EQ(Granted(env->rights, 7510), !c.restricted) << c.number;
    EXPECT_TRUE(Granted(env->rights, 201)) << c.number;
  }
}

TEST_F(OperatorLoginTest, RestrictedOperatorIsRefusedTheMenuItem) {
  Seed({{"SZEF", "", {}}, {"KASJER", "", {RESTRICTED}}}, {});
  ran.clear();
  ASSERT_EQ(LoginOperatorByNumber(2), 0);
  int bar = DefineMainMenuWindow();
  MenuDefineItem(" Towary ", 201, 't', 1, Ran, nullptr);
  MenuDefineItem(" Kontrahenci ", RESTRICTED, 'o', 2, Ran, nullptr);
  MenuDefineItem(" Koniec ", 5, 'k', 0, End, nullptr);
  ASSERT_EQ(n4lotus(bar), 0);
  RecordingScreenHook hook;
  // 't' runs the allowed item, 'o' is refused and 'k' ends the menu.
  ASSERT_EQ(HeadlessSetScript("tok"), 0);
  EXPECT_EQ(n4activate(bar, 1, nullptr, nullptr, 1), -3);
  w4close(bar);
  // The refused item must not reach its function, so only item 1 is recorded.
  EXPECT_EQ(ran, std::vector<int>{1});
  ASSERT_EQ(hook.shown.size(), 1u);
  EXPECT_EQ(MazToUtf8Text(hook.shown[0].text.c_str()), "Zabroniony dostęp !");
}

TEST_F(OperatorLoginTest, ByNameWantsTheRecordsOwnPassword) {
  // STARY stands twice, as records 2 and 4. Record 2 is deleted below, so the name must lead to
  // record 4 and its password.
  Seed({{"SZEF", "szef123", {}}, {"STARY", "stare", {}}, {"KASJER", "kasa1234ab", {RESTRICTED}}, {"STARY", "nowe", {}}},
       {{"Jan Kowalski", 3}});
  ASSERT_EQ(OpenZ5PASS(&pass, 0), 0);
  ASSERT_EQ(change_locked(pass.table, 2, [&] { d4delete(pass.table); }), 0);
  d4close(pass.table);
  // All ten characters of a password count: "kasa1234" is refused where "kasa1234ab" is stored.
  // Refusals keep the 77 of ForgetOperator.
  struct Case {
    const char* name;
    const char* password;
    int result;
    int operatorNumber;
    const char* fullName;
  } cases[] = {
      {"KASJER", "kasa1234ab", 1, 3, "Jan Kowalski"},
      {"KASJER", "kasa1234", 0, 77, ""},
      {"KASJER", "szef123", 0, 77, ""},   // the administrator's password opens only his record
      {"NIKT", "kasa1234ab", 0, 77, ""},
      {"STARY", "nowe", 1, 4, ""},        // the deleted record of the name is passed over
      {"STARY", "stare", 0, 77, ""},
  };
  for (const Case& c : cases) {
    ForgetOperator();
    // ForgetOperator leaves the full name alone, so without this the name from the first case
    // would show up in the later ones.
    std::memset(env->operatorFullName, 0, sizeof env->operatorFullName);
    EXPECT_EQ(LoginOperator(Padded(c.name, 15).c_str(), Padded(c.password, 10).c_str()), c.result) << c.name;
    EXPECT_EQ(env->operatorNumber, c.operatorNumber) << c.name << " " << c.password;
    // The first record's password is taken even when the log-in is refused.
    EXPECT_EQ(std::string(env->firstOperatorPassword, 10), Padded("szef123", 10)) << c.name;
    EXPECT_EQ(Padded(env->operatorFullName, 30), Padded(c.fullName, 30)) << c.name;
    // Only operator 3 lacks this right. After a refusal the bit set by ForgetOperator is still
    // there, so a failed log-in has not loaded anybody's rights.
    EXPECT_EQ(Granted(env->rights, RESTRICTED), c.operatorNumber != 3) << c.name;
    if (c.result == 1) {
      EXPECT_EQ(std::string(env->operatorPassword, 10), Padded(c.password, 10)) << c.name;
    }
  }
}

TEST_F(OperatorLoginTest, EmptyTableLogsNobodyIn) {
  Seed({}, {});
  ForgetOperator();
  // With no operators any name is accepted, and the result is 1 with operator number 0, which
  // stands for nobody.
  EXPECT_EQ(LoginOperator(Padded("KTOKOLWIEK", 15).c_str(), Padded("", 10).c_str()), 1);
  EXPECT_EQ(env->operatorNumber, 0);
}

TEST_F(OperatorLoginTest, TablesThatDoNotOpenRefuseTheLogIn) {
  // a file that is no table stands where the operators are
  FILE* f = std::fopen((dir + "program/Z5PASS.DBF").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("nie tabela", f);
  std::fclose(f);
  ForgetOperator();
  EXPECT_EQ(LoginOperatorByNumber(1), -1);
  // The failed open leaves its error code in the engine. It is cleared so that the second log-in
  // fails on the file itself and not on the earlier error.
  env->engine.error_code = 0;
  EXPECT_EQ(LoginOperator(Padded("SZEF", 15).c_str(), Padded("", 10).c_str()), -1);
  env->engine.error_code = 0;
  EXPECT_NE(env->operatorNumber, 1);
}

TEST_F(OperatorLoginTest, NewPasswordIsAskedTwiceAndConfirmed) {
  Seed({{"SZEF", "", {}}, {"KASJER", "stare", {RESTRICTED}}}, {});
  // The cases cover a short password, one that fills all ten characters, a repeat that differs,
  // and {ESC} at the confirmation and in the form. After either {ESC} the result is -1 and the old
  // password stays.
  struct Case {
    const char* keys;
    int result;
    const char* stored;
  } cases[] = {
      {"tajne12{ENTER}tajne12{F2}t", 0, "tajne12"},
      {"abcdefghij{ENTER}abcdefghij{F2}T", 0, "abcdefghij"},
      // a repeat that differs: 20019 (any key), then both entries asked again
      {"abc{ENTER}abd{F2}xnowe{ENTER}nowe{F2}t", 0, "nowe"},
      {"nowe{ENTER}nowe{F2}{ESC}", -1, "stare"},
      {"nowe{ENTER}nowe{ESC}", -1, "stare"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(OpenZ5PASS(&pass, 0), 0);
    // Read under its lock, as the operators' list does before it asks.
    ASSERT_EQ(go_and_lock(pass.table, 2), 0);
    // Earlier cases change the password, so each one starts again from "stare".
    OperatorBlockSetPassword(f4assign_ptr(pass.field[1]), Padded("stare", 10).c_str());
    ASSERT_EQ(d4write(pass.table, 2), 0);
    ASSERT_EQ(HeadlessSetScript(c.keys), 0);
    EXPECT_EQ(ChangePassword(pass.table), c.result) << c.keys;
    EXPECT_EQ(HeadlessKeysLeft(), 0) << c.keys;
    // The table is closed and opened again so that the checks read what was stored and not the
    // record still in memory.
    d4close(pass.table);
    ASSERT_EQ(OpenZ5PASS(&pass, 0), 0);
    ASSERT_EQ(d4go(pass.table, 2), 0);
    char password[OPERATOR_PASSWORD_BYTES];
    OperatorBlockPassword(f4ptr(pass.field[1]), password);
    EXPECT_EQ(std::string(password, 10), Padded(c.stored, 10)) << c.keys;
    // The name and the rights share the block with the password, so writing a new password must
    // leave both as they were.
    char name[OPERATOR_NAME_BYTES];
    OperatorBlockName(f4ptr(pass.field[1]), name);
    EXPECT_EQ(std::string(name, 15), Padded("KASJER", 15)) << c.keys;
    unsigned char rights[OPERATOR_RIGHTS_BYTES];
    OperatorBlockRights(f4ptr(pass.field[1]), rights);
    EXPECT_FALSE(Granted(rights, RESTRICTED)) << c.keys;
    d4close(pass.table);
  }
  ASSERT_EQ(LoginOperatorByNumber(2), 0);
  // The last case was cancelled, so the password read at log-in is "stare" again.
  EXPECT_EQ(std::string(env->operatorPassword, 10), Padded("stare", 10));
}

}  // namespace
