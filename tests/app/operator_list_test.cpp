// The operators list on the headless display: appending, modifying and
// deleting operators, and a new password from the list.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/operator_list.h"
#include "app/operator_login.h"
#include "db/db_lock.h"
#include "tables/firm_tables.h"
#include "env/messages.h"
#include "tests/app/operator_fixture.h"
#include "ui/browse.h"

namespace {

// Drives the operators list and the firm access list with scripted keys, then reads the tables
// back to see what was stored. A run either ends with an added {ESC}, so that the list must close
// by itself, or lets the script run out on purpose to capture the screen. After the second kind
// the tables are still open and a form may be half filled, so the list has to be given up before
// anything is read back. Full names and firm pairs refer to an operator by his record number, so
// the tests depend on the seeding order.
class OperatorListTest : public OperatorTablesTest {
 protected:
  void SetUp() override {
    OperatorTablesTest::SetUp();
    if (HasFatalFailure()) return;
    // SZEF becomes operator 1, the administrator, and KASJER operator 2. The second number of each
    // full name is that operator's record number.
    Seed({{"SZEF", "szef", {}}, {"KASJER", "kasa", {202}}}, {{"Szef Firmy", 1}, {"Jan Kowalski", 2}});
  }
  // The closing {ESC} leaves the list. Keys left over mean the list closed too early, and
  // ScriptEnded means it still wanted a key after the last one.
  void Run(const std::string& keys) {
    ASSERT_EQ(HeadlessSetScript((keys + "{ESC}").c_str()), 0);
    try {
      EXPECT_EQ(UsersList(), 0);
    } catch (const ScriptEnded&) {
      ADD_FAILURE() << keys << " left the list open:\n" << Screen();
      LeaveOpenList();
    }
    EXPECT_EQ(HeadlessKeysLeft(), 0) << keys;
  }
  // The screen where the keys ran out, the list given up.
  std::string ScreenAfter(const std::string& keys) {
    // No {ESC} is added here, so the list must ask for one key too many. The screen is copied
    // before the tables are closed.
    EXPECT_EQ(HeadlessSetScript(keys.c_str()), 0);
    EXPECT_THROW(UsersList(), ScriptEnded);
    std::string shown = Screen();
    LeaveOpenList();
    return shown;
  }
  // A form the script ran out in is never saved.
  void LeaveOpenList() {
    CurrentBrowse = nullptr;
    // The engine declines further work while an error code is set, so it is cleared before the
    // tables are closed.
    env->engine.error_code = 0;
    for (auto* t = static_cast<DbTable*>(l4first(&env->engine.open_tables)); t != nullptr;
         t = static_cast<DbTable*>(l4next(&env->engine.open_tables, t)))
      d4changed(t, 0);
    d4close_all(&env->engine);
  }
  // Every operator record as stored: deleted mark, A, name, password.
  struct Stored {
    bool deleted;
    std::string a, name, password;
    std::vector<unsigned char> rights;
  };
  std::vector<Stored> Operators() {
    std::vector<Stored> all;
    EXPECT_EQ(OpenZ5PASS(&pass, 0), 0);
    // d4reccount includes deleted records, so index n - 1 of the result is always record n and a
    // test can check the deleted mark by position.
    for (long n = 1; n <= d4reccount(pass.table); n++) {
      EXPECT_EQ(d4go(pass.table, n), 0);
      Stored s{d4deleted(pass.table) != 0, Text(pass.field[0]), "", "", std::vector<unsigned char>(OPERATOR_RIGHTS_BYTES)};
      char name[OPERATOR_NAME_BYTES], password[OPERATOR_PASSWORD_BYTES];
      OperatorBlockName(f4ptr(pass.field[1]), name);
      OperatorBlockPassword(f4ptr(pass.field[1]), password);
      OperatorBlockRights(f4ptr(pass.field[1]), s.rights.data());
      s.name.assign(name, sizeof name);
      s.password.assign(password, sizeof password);
      all.push_back(s);
    }
    d4close(pass.table);
    return all;
  }
  // A stored operator: no plain name in A, the name and password scrambled in the block.
  static void ExpectStored(const Stored& s, const char* name, const char* password) {
    // Field A must hold nothing but 15 spaces. The name and password are compared at full width,
    // so stray characters after the text fail too.
    EXPECT_EQ(s.a, Padded("", 15)) << name;
    EXPECT_EQ(s.name, Padded(name, 15));
    EXPECT_EQ(s.password, Padded(password, 10)) << name;
  }
  // "full name@record" of every live full-name record.
  std::vector<std::string> FullNames() {
    std::vector<std::string> all;
    EXPECT_EQ(OpenZ5PAOS(&paos), 0);
    for (long n = 1; n <= d4reccount(paos.table); n++) {
      EXPECT_EQ(d4go(paos.table, n), 0);
      // Deleted records are passed over, so the result shows links in use and not record
      // positions.
      if (!d4deleted(paos.table)) all.push_back(Trim(paos.field[0]) + "@" + Trim(paos.field[1]));
    }
    d4close(paos.table);
    return all;
  }
  std::string Screen() {
    std::string shown;
    for (int row = 0; row < Desktop.rows; row++) shown += Row(row) + "\n";
    return shown;
  }
};

TEST_F(OperatorListTest, ListShowsNamesAndFullNamesButStoresNoPlainName) {
  std::string shown = ScreenAfter("{DOWN}");
  for (const char* text : {"SZEF", "KASJER", "Jan Kowalski", "Szef Firmy", "Użytkownicy i hasła"})
    EXPECT_NE(shown.find(text), std::string::npos) << text << "\n" << shown;
  // Listing the names must not write them back: field A is still blank in both records after the
  // list was shown.
  for (const Stored& s : Operators()) EXPECT_EQ(s.a, Padded("", 15));
}

TEST_F(OperatorListTest, AdministratorCannotBeDeleted) {
  // The list opens on SZEF, so 'u' asks to delete the administrator. The 't' that would confirm a
  // deletion must have no effect.
  std::string shown = ScreenAfter("ut");
  EXPECT_NE(shown.find("Szef - usunięcie niemożliwe !"), std::string::npos) << shown;
  std::vector<Stored> after = Operators();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_FALSE(after[0].deleted);
  // One row down is KASJER, where the same two keys do delete. The record stays in the table with
  // its deleted mark, so record numbers do not shift.
  Run("{DOWN}ut");
  after = Operators();
  EXPECT_FALSE(after[0].deleted);
  EXPECT_TRUE(after[1].deleted);
}

TEST_F(OperatorListTest, NewOperatorHasEveryRightAndNoPassword) {
  // 'd' opens an empty form, {ENTER} moves from the name to the full name, {F2} closes the form
  // and 't' confirms.
  Run("dNOWY{ENTER}Jan Nowak{F2}t");
  std::vector<Stored> after = Operators();
  ASSERT_EQ(after.size(), 3u);
  ExpectStored(after[2], "NOWY", "");
  EXPECT_EQ(after[2].rights, std::vector<unsigned char>(OPERATOR_RIGHTS_BYTES, 0xFF));
  // The new operator is record 3, and his full name is stored with that number as its link.
  EXPECT_EQ(FullNames(), (std::vector<std::string>{"Szef Firmy@1", "Jan Kowalski@2", "Jan Nowak@3"}));
  // the new operator logs in with an empty password
  EXPECT_EQ(LoginOperator(Padded("NOWY", 15).c_str(), Padded("", 10).c_str()), 1);
  EXPECT_EQ(env->operatorNumber, 3);
}

TEST_F(OperatorListTest, ModifiedNameIsStoredScrambledWithItsFullName) {
  // Typing replaces characters: X over the K of KASJER gives XASJER, and "Pan " over "Jan " gives
  // Pan Kowalski. The password must come through the rename unchanged.
  Run("{DOWN}m{HOME}X{ENTER}{HOME}Pan {F2}t");
  std::vector<Stored> after = Operators();
  ASSERT_EQ(after.size(), 2u);
  ExpectStored(after[1], "XASJER", "kasa");
  ExpectStored(after[0], "SZEF", "szef");
  EXPECT_EQ(FullNames(), (std::vector<std::string>{"Szef Firmy@1", "Pan Kowalski@2"}));
  // an operator whose full name is gone gets a record of its own
  ASSERT_EQ(OpenZ5PAOS(&paos), 0);
  // Deletes the full name of operator 2 and leaves the operator himself, so the next form has no
  // full name to start from.
  ASSERT_EQ(change_locked(paos.table, 2, [&] { d4delete(paos.table); }), 0);
  d4close(paos.table);
  Run("{DOWN}m{ENTER}Ewa{F2}t");
  // The new full-name record is again linked to operator 2, and the deleted one is not counted.
  EXPECT_EQ(FullNames(), (std::vector<std::string>{"Szef Firmy@1", "Ewa@2"}));
}

TEST_F(OperatorListTest, PasswordChangedFromTheList) {
  // 'h' asks for the password twice. Only record 2 may change, so the administrator's password is
  // checked as well.
  Run("{DOWN}hnowe{ENTER}nowe{F2}t");
  std::vector<Stored> after = Operators();
  ASSERT_EQ(after.size(), 2u);
  ExpectStored(after[1], "KASJER", "nowe");
  ExpectStored(after[0], "SZEF", "szef");
}

// Adds firms and the pairs that say which operator may open which firm. Both sides of a pair are
// record numbers, so a pair can outlive its firm, and the list has to cope with that.
class FirmAccessTest : public OperatorListTest {
 protected:
  void SetUp() override {
    OperatorListTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5KATA(0), 0);
    // Added out of name order, so a record number cannot be mistaken for a place in a sorted list:
    // GAMMA is 1, ALFA 2, BETA 3, DELTA 4.
    for (const char* firm : {"GAMMA", "ALFA", "BETA", "DELTA"}) Append(Z5KATA, {{1, firm}});
    ASSERT_EQ(d4go(Z5KATA.table, 4), 0);
    d4delete(Z5KATA.table);
    // d4delete marks the record in memory, and d4write stores the mark in record 4.
    ASSERT_EQ(d4write(Z5KATA.table, 4), 0);
    d4close(Z5KATA.table);
    ASSERT_EQ(OpenZ5KAPA(0), 0);
    // Operator 2 gets ALFA, a firm 9 that does not exist and the deleted firm 4. The pair 3:3
    // belongs to another operator and must stay out of his list.
    for (auto [op, firm] : std::vector<std::pair<int, int>>{{2, 2}, {3, 3}, {2, 9}, {2, 4}})
      Append(Z5KAPA, {{0, std::to_string(op)}, {1, std::to_string(firm)}});
    d4close(Z5KAPA.table);
  }
  void RunFirms(const std::string& keys) {
    ASSERT_EQ(HeadlessSetScript((keys + "{ESC}").c_str()), 0);
    try {
      EXPECT_EQ(FirmAccessList(2, "KASJER"), 0);
    } catch (const ScriptEnded&) {
      ADD_FAILURE() << keys << " left the list open:\n" << Screen();
      LeaveOpenList();
    }
    EXPECT_EQ(HeadlessKeysLeft(), 0) << keys;
  }
  // "operator:firm" of every live pair.
  std::vector<std::string> Pairs() {
    std::vector<std::string> all;
    EXPECT_EQ(OpenZ5KAPA(0), 0);
    for (long n = 1; n <= d4reccount(Z5KAPA.table); n++) {
      EXPECT_EQ(d4go(Z5KAPA.table, n), 0);
      if (!d4deleted(Z5KAPA.table)) all.push_back(Trim(Z5KAPA.field[0]) + ":" + Trim(Z5KAPA.field[1]));
    }
    d4close(Z5KAPA.table);
    return all;
  }
};

TEST_F(FirmAccessTest, ListsTheOperatorsOwnFirmsAndMarksTheMissing) {
  ASSERT_EQ(HeadlessSetScript(""), 0);
  EXPECT_THROW(FirmAccessList(2, "KASJER"), ScriptEnded);
  std::string shown = Screen();
  LeaveOpenList();
  EXPECT_NE(shown.find("Dostęp do katalogów dla - KASJER"), std::string::npos) << shown;
  EXPECT_NE(shown.find("ALFA"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("BETA"), std::string::npos) << "another operator's firm\n" << shown;
  EXPECT_EQ(shown.find("DELTA"), std::string::npos) << "a deleted firm\n" << shown;
  size_t first = shown.find("????????????????????");
  ASSERT_NE(first, std::string::npos) << shown;
  // The search resumes 20 characters on, past the first row of question marks, so one row cannot
  // be counted as both firm 9 and firm 4.
  EXPECT_NE(shown.find("????????????????????", first + 20), std::string::npos) << "both gone firms\n" << shown;
}

TEST_F(FirmAccessTest, FirmsAddedThroughThePickerAndDeleted) {
  // the picker lists the firms by name: ALFA, BETA, GAMMA
  RunFirms("d{DOWN}{DOWN}{ENTER}t");
  EXPECT_EQ(Pairs(), (std::vector<std::string>{"2:2", "3:3", "2:9", "2:4", "2:1"}));
  RunFirms("d{ESC}{ESC}");   // the picker left, then the form
  EXPECT_EQ(Pairs().size(), 5u);
  // The first row is ALFA, so the pair 2:2 goes. The pair of operator 3 is untouched.
  RunFirms("ut");
  EXPECT_EQ(Pairs(), (std::vector<std::string>{"3:3", "2:9", "2:4", "2:1"}));
}

TEST_F(FirmAccessTest, AdministratorAndEmptyFirmTable) {
  ASSERT_EQ(HeadlessSetScript(""), 0);
  // For operator 1 a message waits for a key in place of a list. With no key the script ends
  // there, and with one key the call returns -1.
  EXPECT_THROW(FirmAccessList(1, "SZEF"), ScriptEnded);
  EXPECT_NE(Screen().find("Szef - dostęp nieograniczony !"), std::string::npos) << Screen();
  ASSERT_EQ(HeadlessSetScript("x"), 0);
  EXPECT_EQ(FirmAccessList(1, "SZEF"), -1);
  // With the table and its index both gone there is no firm to offer, so 'd' shows a message and
  // the four seeded pairs remain.
  std::remove((dir + "program/Z5KATA.DBF").c_str());
  std::remove((dir + "program/Z5KATA.MDX").c_str());
  ASSERT_EQ(HeadlessSetScript("d"), 0);
  EXPECT_THROW(FirmAccessList(2, "KASJER"), ScriptEnded);
  std::string shown = Screen();
  LeaveOpenList();
  EXPECT_NE(shown.find("Brak katalogów !"), std::string::npos) << shown;
  EXPECT_EQ(Pairs().size(), 4u);
}

}  // namespace
