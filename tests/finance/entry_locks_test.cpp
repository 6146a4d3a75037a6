// The writers and removers of a document's settlement entry and cash
// entries answer for their locks: while another workstation holds the
// settlement's record, the settlements' append or the whole cash book, the
// operator waits; given up, the wait answers r4locked and nothing changes.
// A write the disk refuses answers an error and leaves the disk as it was.
// Once free, each does its work on FV/3's entries alone.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "app/option_sets.h"
#include "db/db_errors.h"
#include "db/db_lock.h"
#include "finance/payments.h"
#include "platform/files.h"
#include "tables/cash_tables.h"
#include "tests/sales/sales_fixture.h"
#include "tests/sales/write_kill.h"
#include "ui/display.h"

namespace {

constexpr const char* kBefore = "3 100.00 0.00;4 40.00 0.00; | 3 10.00;3 20.00;4 30.00;";

// A payment of FV/`rekord` of 2026 in the main register.
PlatnoscKasowa Request(char kind, int rekord, double amount, double paid) {
  PlatnoscKasowa r{};
  r.rodzaj = kind;
  r.typ_zrodla = SOURCE_SALES;
  r.rok = 2026;
  r.rekord = rekord;
  r.kwota = amount;
  r.kwota_zaplacona = paid;
  std::strcpy(r.data, "20261210");
  std::strcpy(r.termin, "20261224");
  std::snprintf(r.numer_dokumentu, sizeof r.numer_dokumentu, "FV/%d", rekord);
  return r;
}

struct LockCase {
  const char* name;
  std::function<bool()> hold;   // the other workstation's lock, true when held
  std::function<int()> change;
  const char* file;             // the table the change writes
  const char* after;            // the entries once it is done
};

bool HoldSettlementOfFV3() { return OpenZ5ROZL(0) == 0 && go_and_lock(Z5ROZL.table, 1) == 0; }
bool HoldSettlementsAppend() { return OpenZ5ROZL(0) == 0 && set_lock(Z5ROZL.table, 0) == 0; }
bool HoldCashBook() { return OpenZ5KASA(0) == 0 && set_lock(Z5KASA.table, -1) == 0; }

const LockCase kLockCases[] = {
    {"settlement deleted", HoldSettlementOfFV3, [] { return UsunRozliczenie(SOURCE_SALES, 2026, 3); }, "Z5ROZL",
     "4 40.00 0.00; | 3 10.00;3 20.00;4 30.00;"},
    {"settlement paid", HoldSettlementOfFV3,
     [] {
       PlatnoscKasowa r = Request('N', 3, 100, 60);
       return ZapiszRozliczenie(0, &r);
     },
     "Z5ROZL", "3 100.00 60.00;4 40.00 0.00; | 3 10.00;3 20.00;4 30.00;"},
    {"settlement added", HoldSettlementsAppend,
     [] {
       PlatnoscKasowa r = Request('N', 5, 50, 0);
       return ZapiszRozliczenie(0, &r);
     },
     "Z5ROZL", "3 100.00 0.00;4 40.00 0.00;5 50.00 0.00; | 3 10.00;3 20.00;4 30.00;"},
    {"cash entries deleted", HoldCashBook, [] { return UsunZapisyKasy(SOURCE_SALES, 2026, 3, 0); }, "Z5KASA",
     "3 100.00 0.00;4 40.00 0.00; | 4 30.00;"},
    {"cash entry added", HoldCashBook,
     [] {
       PlatnoscKasowa r = Request('1', 3, 5, 0);
       return dopisz_wpis_kasy(&r);
     },
     "Z5KASA", "3 100.00 0.00;4 40.00 0.00; | 3 10.00;3 20.00;4 30.00;3 5.00;"},
};

class EntryLocksTest : public SalesScreenTest {
 protected:
  void SetUp() override {
    SalesScreenTest::SetUp();
    if (HasFatalFailure()) return;
    std::strcpy(salesOptions.cashDeskCode, "K1  ");
    ASSERT_EQ(OpenZ5ROZL(0), 0);
    for (auto [rek, amount] : {std::pair{"3", "100"}, {"4", "40"}})
      AppendRecord(Z5ROZL.table, {{"ROL", "N"}, {"TYP", "N"}, {"TYZ", "1"}, {"ROK", "2026"}, {"REK", rek},
                                  {"KWO", amount}, {"ZAP", "0"}});
    d4close(Z5ROZL.table);
    ASSERT_EQ(OpenZ5KASA(0), 0);
    for (auto [rek, amount] : {std::pair{"3", "10"}, {"3", "20"}, {"4", "30"}})
      AppendRecord(Z5KASA.table, {{"TYP", "1"}, {"PRE", "K1"}, {"DAT", "20261201"}, {"TYZ", "1"}, {"ROK", "2026"},
                                  {"REK", rek}, {"KWO", amount}});
    ASSERT_TRUE(KeepFirmAside(env, dir, OpenCashBook));
  }
  static bool OpenCashBook() { return OpenZ5KASA(0) == 0; }
  // "settlements | cash entries" as the disk holds them, the live ones:
  // "REK KWO ZAP;" and "REK KWO;".
  std::string Entries() {
    std::string all;
    auto live = [&all](DbTable* t, std::initializer_list<const char*> names) {
      for (long n = 1; n <= d4reccount(t); n++) {
        if (d4go(t, n) != 0 || d4deleted(t)) continue;
        const char* separator = "";
        for (const char* name : names) {
          std::string text = FieldText(t, name);
          all += separator + text.erase(0, text.find_first_not_of(' '));
          separator = " ";
        }
        all += ";";
      }
    };
    d4close(Z5KASA.table);
    EXPECT_EQ(OpenZ5ROZL(0), 0);
    live(Z5ROZL.table, {"REK", "KWO", "ZAP"});
    d4close(Z5ROZL.table);
    all += " | ";
    EXPECT_EQ(OpenZ5KASA(0), 0);
    live(Z5KASA.table, {"REK", "KWO"});
    return all;
  }
};

TEST_F(EntryLocksTest, AWaitGivenUpChangesNothingAndIsAnswered) {
  for (const LockCase& c : kLockCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenCashBook));
    ASSERT_EQ(Entries(), kBefore);
    {
      HeldElsewhere other(env, c.hold);
      ASSERT_TRUE(other.Held());
      env->engine.lock_tries = 1;
      ASSERT_EQ(HeadlessSetScript("{F9}{ESC}"), 0);
      seen.clear();
      EXPECT_EQ(c.change(), r4locked);
      env->engine.lock_tries = -1;
      env->engine.error_code = 0;
      EXPECT_NE(seen.find("Oczekiwanie na dostęp do danych."), std::string::npos) << seen;
      EXPECT_EQ(HeadlessKeysLeft(), 0);
    }
    EXPECT_EQ(Entries(), kBefore);
    EXPECT_EQ(c.change(), 0);
    EXPECT_EQ(Entries(), c.after);
  }
}

#ifdef ZELSAL_TEST_FAULTS
// The disk refuses every write to the table each change writes: the change
// answers an error, and the disk holds the entries as before; with
// room again it is done.
TEST_F(EntryLocksTest, ARefusedWriteChangesNothingAndIsAnswered) {
  for (const LockCase& c : kLockCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenCashBook));
    PlatSetWriteFailure(ENOSPC, c.file);
    ASSERT_EQ(HeadlessSetScript("{ENTER}{ENTER}{ENTER}{ENTER}"), 0);
    int result = c.change();
    PlatSetWriteFailure(0, nullptr);
    env->engine.error_code = 0;
    EXPECT_LT(result, 0);
    EXPECT_EQ(Entries(), kBefore);
    EXPECT_EQ(c.change(), 0);
    EXPECT_EQ(Entries(), c.after);
  }
}
#endif  // ZELSAL_TEST_FAULTS

}  // namespace
