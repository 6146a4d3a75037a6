// The cash book's own writers of a payment on the headless screen: " Wpłata "
// of FV/1 from its settlement, " Modyfikuj " of that payment and its
// " Usuń ", under the VAT cash method (the payment dates FV/1 and its line
// for VAT). Each is refused at each of its writes in turn and killed at
// each in turn: the cash entry, the header with its line and the
// settlement end whole or as they were (a workstation cut off, once the
// next opening of the register has ended what it left marked), and
// nothing is doubled by a later run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "app/module_entries.h"
#include "app/option_sets.h"
#include "env/temp_strings.h"
#include "finance/payments.h"
#include "platform/files.h"
#include "sales/interrupted_entry.h"
#include "tables/cash_tables.h"
#include "tables/masterdata_tables.h"
#include "tables/sales_tables.h"
#include "tests/sales/sales_fixture.h"
#include "tests/sales/write_kill.h"

namespace {

// " Wpłata " from the settlements of the sales register: past the date and
// the number, F4 in the source, its first item, FV/1 in the list.
constexpr const char* PAY_FV1 = "w{ENTER}{ENTER}{F4}{HOME}{ENTER}{ENTER}{F2}";
// " Modyfikuj " of the payment: past the date and the number, 40.00.
constexpr const char* LOWER_TO_40 = "m{ENTER}{ENTER}40{F2}";
constexpr const char* DELETE = "ut";

// "cash | KZA ZAP DAV | line's DAV | settlement's ZAP ROL" of FV/1.
const std::string UNPAID = "0.00 | 0.00 N  |  | 0.00 N";
const std::string PAID = "63.90 | 63.90 T 20261210 | 20261210 | 63.90 R";
const std::string LOWERED = "40.00 | 40.00 N 20261210 | 20261210 | 40.00 N";
const std::string DELETED = "0.00 | 0.00 N 20261210 | 20261210 | 0.00 N";

struct Case {
  const char* name;
  bool paidBefore;   // FV/1 paid 63.90 whole before the change
  const char* keys;
  const char* told;   // when the change is not written
  std::string after;
} const kCases[] = {
    {"pay", false, PAY_FV1, "Zapłata dokumentu FV/1 nie została zapisana.", PAID},
    {"lower", true, LOWER_TO_40, "Zapłata dokumentu FV/1 nie została zapisana.", LOWERED},
    {"delete", true, DELETE, "Zapis kasy nie został usunięty.", DELETED},
};

std::string Text(DbTable* t, const char* name) {
  std::string s = FieldText(t, name);
  return s.erase(0, std::min(s.size(), s.find_first_not_of(' ')));
}

class CashPaymentWritesTest : public SalesScreenTest {
 protected:
  void SetUp() override {
    SalesScreenTest::SetUp();
    if (HasFatalFailure()) return;
    std::strcpy(salesOptions.cashDeskCode, "K1  ");
    salesOptions.cashVat = 'T';
    env->useSystemDate = 'N';
    std::memcpy(env->workingDate, "20261210", 9);
    AppendRecord(Z5SPRZ.table, {{"TYV", "1"}, {"REC", "1"}, {"PRE", "FV"}, {"NRV", "1"}, {"PLA", "PRZELEW"},
                                {"ZAP", "N"}, {"BRU", "63.90"}, {"KZA", "0"}, {"KKS", "1"}, {"DAW", "20261201"}});
    AppendRecord(Z5SPRE.table, {{"TYV", "1"}, {"REC", "1"}, {"REK", "1"}, {"WAB", "63.90"}});
    ASSERT_EQ(OpenZ5ROZL(0), 0);
    AppendRecord(Z5ROZL.table, {{"ROL", "N"}, {"TYP", "N"}, {"DOK", "FV/1"}, {"DAW", "20261201"}, {"TYZ", "1"},
                                {"ROK", "2026"}, {"REK", "1"}, {"KWO", "63.90"}, {"ZAP", "0"}});
    // The contractors the cash book opens are made once, before the runs.
    ASSERT_EQ(OpenZ5KHNT(0), 0);
    // The cash book from the menu opens the sales tables of the entry's year itself.
    d4close_all(&env->engine);
    CopyFolder(dir + "firma", dir + "unpaid");
    ASSERT_TRUE(OpenTables());
  }
  static bool OpenTables() { return OpenZ5KASA(0) == 0; }
  // The cash book on `keys`, its boxes and forms left with Esc.
  void Run(const std::string& keys) {
    ASSERT_EQ(HeadlessSetScript((keys + "{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}").c_str()), 0);
    PrzegladajKase(nullptr, 0, 0);
  }
  // FV/1 unpaid, or paid whole, the firm kept aside as the case's start.
  void Start(const Case& c) {
    d4close_all(&env->engine);
    CopyFolder(dir + "unpaid", dir + "firma");
    ASSERT_TRUE(OpenTables());
    if (c.paidBefore) {
      Run(PAY_FV1);
      ASSERT_EQ(Paid(), PAID);
    }
    ASSERT_TRUE(KeepFirmAside(env, dir, OpenTables));
  }
  // The tables opened again, as the next workstation opens them: what cut
  // off or refused writes left is mended by the first to lock each, and
  // the sales register's opening ends what a workstation cut off left
  // marked.
  void NextOpening() {
    d4close_all(&env->engine);
    env->engine.error_code = 0;
    ASSERT_EQ(HeadlessSetScript("{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}"), 0);
    ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_MAIN), 0);
    ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_MAIN), 0);
    ASSERT_EQ(OpenZ5ROZL(0), 0);
    ASSERT_TRUE(OpenTables());
    for (DbTable* t : {Z5SPRZ.table, Z5SPRE.table, Z5ROZL.table, Z5KASA.table}) {
      EXPECT_EQ(d4lock_all(t), 0);
      d4unlock(t);
    }
    d4close(Z5ROZL.table);
    RemoveInterruptedEntries();
    d4close_all(&env->engine);
    ASSERT_TRUE(OpenTables());
  }
  // What FV/1's live cash entries, header, line and settlement say.
  std::string Paid() {
    DbTable* cash = Z5KASA.table;
    double sum = 0;
    for (long n = 1; n <= d4reccount(cash); n++)
      if (d4go(cash, n) == 0 && !d4deleted(cash) && f4long(d4field(cash, "REK")) == 1)
        sum += f4double(d4field(cash, "KWO"));
    EXPECT_EQ(OpenZ5SPRZ(0, 0, SALES_MAIN), 0);
    EXPECT_EQ(OpenZ5SPRE(0, 0, SALES_MAIN), 0);
    EXPECT_EQ(OpenZ5ROZL(0), 0);
    EXPECT_EQ(d4go(Z5SPRZ.table, 1), 0);
    EXPECT_EQ(d4go(Z5SPRE.table, 1), 0);
    EXPECT_EQ(d4go(Z5ROZL.table, 1), 0);
    std::string state = PrintfQStr("%.2f | ", sum) + Text(Z5SPRZ.table, "KZA") + " " + Text(Z5SPRZ.table, "ZAP") +
                        " " + Text(Z5SPRZ.table, "DAV") + " | " + Text(Z5SPRE.table, "DAV") + " | " +
                        Text(Z5ROZL.table, "ZAP") + " " + Text(Z5ROZL.table, "ROL");
    for (DbTable* t : {Z5SPRZ.table, Z5SPRE.table, Z5ROZL.table}) d4close(t);
    return state;
  }
};

#ifdef ZELSAL_TEST_FAULTS
// The disk refuses each write of the change in turn, that write alone: the
// change is written whole, or what it wrote is taken back (the line's VAT
// date too) and the operator told; run again, it is whole.
TEST_F(CashPaymentWritesTest, AChangeRefusedAtEachWriteIsWholeOrNotAtAll) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Start(c);
    if (HasFatalFailure()) return;
    const std::string before = Paid();
    const long start = PositionedWrites();
    Run(c.keys);
    const long writes = PositionedWrites() - start;
    ASSERT_EQ(Paid(), c.after);
    int refused = 0;
    for (long passing = 0; passing < writes; passing++) {
      SCOPED_TRACE(passing);
      ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
      PlatSetWriteFailure(ENOSPC, "/firma/", passing, 1);
      seen.clear();
      Run(std::string(c.keys) + "{F9}{ESC}{F9}{ESC}{F9}{ESC}{F9}");
      PlatSetWriteFailure(0, nullptr);
      NextOpening();
      std::string left = Paid();
      if (left == before) {
        refused++;
        EXPECT_NE(seen.find(c.told), std::string::npos) << seen;
        Run(c.keys);
        left = Paid();
      }
      EXPECT_EQ(left, c.after);
    }
    // At least the settlement's, the header's and the entry's own writes.
    EXPECT_GE(refused, 3);
  }
}
#endif  // ZELSAL_TEST_FAULTS

class CashPaymentKillTest : public CashPaymentWritesTest, public ::testing::WithParamInterface<size_t> {};

// A workstation killed at each write of the change in turn: once the next
// opening has ended what it left marked, the change is whole or as it was;
// run again when it was not, it is whole, 63.90 paid once.
TEST_P(CashPaymentKillTest, AChangeKilledAtEachWriteIsNeverDoubled) {
  const Case& c = kCases[GetParam()];
  Start(c);
  if (HasFatalFailure()) return;
  const std::string before = Paid();
  int kills = 0;
  for (long k = 1; k < 200; k++) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
    bool killed = KilledAtWrite(env, k, [] { return OpenTables(); }, [&] { Run(c.keys); });
    NextOpening();
    std::string left = Paid();
    EXPECT_TRUE(left == before || left == c.after) << left;
    if (left == before) Run(c.keys);
    EXPECT_EQ(Paid(), c.after);
    if (!killed) break;
    kills++;
  }
  EXPECT_GT(kills, 4);
}

INSTANTIATE_TEST_SUITE_P(Changes, CashPaymentKillTest, ::testing::Range<size_t>(0, std::size(kCases)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           std::string name = kCases[info.param].name;
                           name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
                           return name;
                         });

}  // namespace
