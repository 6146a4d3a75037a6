// An order filled from a sales document: the amount in PLN, the own firm as
// payee with the chosen account, the buyer as payer, the title.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "env/code_pages.h"
#include "finance/transfers.h"
#include "tables/cash_tables.h"
#include "tables/firm_tables.h"
#include "tables/masterdata_tables.h"
#include "tests/sales/sales_fixture.h"
#include "tests/tables/tables_fixture.h"

namespace {

// The order under test is the current record of Z5PLEW, blanked and never appended: FillFrom lets
// the routine write into it and O reads the fields back. The firm's record carries two bank
// accounts so that the account choice has a second entry to move to.
class TransferDocumentsTest : public SalesScreenTest {
 protected:
  void SetUp() override {
    SalesScreenTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // tables would be opened on a half-built fixture.
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5PAWL(), 0);
    ASSERT_EQ(change_locked(Z5PAWL.table, 1,
                            [] {
                              SetFields(Z5PAWL.table, {{"NA1", "Firma Testowa"}, {"NA2", "Sp. z o.o."},
                                                       {"ULI", "Polna"}, {"NRD", "7"}, {"KOD", "00-950"},
                                                       {"MIA", "Warszawa"}, {"BAN1", "Bank Pierwszy"},
                                                       {"NRR1", "11 2222 3333 4444 5555 6666 7777"},
                                                       {"BAN2", "Bank Drugi"},
                                                       {"NRR2", "22 2222 3333 4444 5555 6666 7777"}});
                            }),
              0);
    ASSERT_EQ(OpenZ5PLEW(0), 0);
    d4blank(Z5PLEW.table);
  }
  // Fills the order from a document with these header fields, the keys
  // answering the account choice.
  void FillFrom(const std::vector<std::pair<const char*, std::string>>& header, const char* keys) {
    // A plain invoice of 100 gross is the default; the header pairs then overwrite single fields
    // of it, so a case names only what differs.
    AppendRecord(Z5SPRZ.table, {{"REC", "1"}, {"TYV", "1"}, {"PRE", "FV"}, {"NRV", "12"}, {"DAW", "20261201"},
                                {"DPL", "20261215"}, {"BRU", "100"}, {"NA1", "Nabywca"}, {"NA2", "Spolka"},
                                {"ULI", "Lesna 5"}, {"KOP", "30-001"}, {"MIA", "Krakow"}});
    for (const auto& [name, value] : header) {
      DbField* field = d4field(Z5SPRZ.table, name);
      // Numeric fields need a real number, so "4.3" goes through std::stod, which throws on text
      // that is not a number; other types take the text as it is.
      if (f4type(field) == 'N')
        f4assign_double(field, std::stod(value));
      else
        f4assign(field, value.c_str());
    }
    // Without blanking, a value left by the previous case could satisfy the next one's checks.
    d4blank(Z5PLEW.table);
    // The keys must be queued before the call, because the account choice reads them while the
    // order is being filled. None left afterwards shows that the choice consumed them.
    ASSERT_EQ(HeadlessSetScript(keys), 0);
    WypelnijPrzelewZDokumentu();
    EXPECT_EQ(HeadlessKeysLeft(), 0);
  }
  static std::string O(int field) { return Trim(Z5PLEW.field[field]); }
};

// The foreign amount is gross times rate, 100 * 4.3 = 430.00, and with no rate the gross stands as
// it is. A correction takes the sum of its net and VAT changes, -50 + -11.5 = -61.50, and not its
// gross, which is 0 here.
TEST_F(TransferDocumentsTest, AmountsInPlnOfInvoicesAndCorrections) {
  const struct {
    const char* name;
    std::vector<std::pair<const char*, std::string>> header;
    const char* amount;
  } cases[] = {
      {"EUR at 4.3000", {{"WAL", "EUR"}, {"KVA", "4.3"}}, "430.00"},
      {"PLN without a rate", {}, "100.00"},
      {"a correction's change", {{"TYV", "3"}, {"KRN", "-50"}, {"KRV", "-11.5"}, {"BRU", "0"}}, "-61.50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FillFrom(c.header, "{ENTER}");
    EXPECT_EQ(O(PLEW_KWO), c.amount);
  }
}

TEST_F(TransferDocumentsTest, FirmPaidByTheBuyerOfTheDocument) {
  FillFrom({}, "{ESC}");   // Esc in the account choice: the basic account
  // The order takes the payment date 20261215, not the issue date 20261201, which shows up only in
  // the title.
  EXPECT_EQ(O(PLEW_DAP), "20261215");
  EXPECT_EQ(O(PLEW_SOO), "5");
  EXPECT_EQ(O(PLEW_KOO), "PODSTAWOWE");
  EXPECT_EQ(O(PLEW_BAO), "Bank Pierwszy");
  EXPECT_EQ(O(PLEW_KNO), "11 2222 3333 4444 5555 6666 7777");
  EXPECT_EQ(O(PLEW_NO1), "Firma Testowa Sp. z o.o.");
  EXPECT_EQ(O(PLEW_AO1), "Polna 7");
  EXPECT_EQ(O(PLEW_AO2), "00-950 Warszawa");
  // a buyer without a contractor code is taken from the document
  EXPECT_EQ(O(PLEW_KOZ), "");
  EXPECT_EQ(O(PLEW_NZ1), "Nabywca Spolka");
  EXPECT_EQ(O(PLEW_AZ1), "Lesna 5");
  EXPECT_EQ(O(PLEW_AZ2), "30-001 Krakow");
  EXPECT_EQ(O(PLEW_SOZ), "1");
  EXPECT_EQ(O(PLEW_TYB), "6");
  EXPECT_EQ(O(PLEW_SYP), "SPRZED");
  EXPECT_EQ(O(PLEW_TY1), "fakt. FV/12 z 01-12/26");
}

TEST_F(TransferDocumentsTest, ChosenAccountAndAKnownContractor) {
  ASSERT_EQ(OpenZ5KHNT(0), 0);
  AppendRecord(Z5KHNT.table, {{"KOD", "K1"}, {"NA1", "Kontrahent Jeden"}, {"BAN", "Bank K"}, {"KON", "99 8888"}});
  // DOWN then ENTER picks the second account, so the payee's bank must be BAN2 of the firm's
  // record.
  FillFrom({{"KNA", "K1"}}, "{DOWN}{ENTER}");
  EXPECT_EQ(O(PLEW_KOO), "POMOCNICZE 1");
  EXPECT_EQ(O(PLEW_BAO), "Bank Drugi");
  EXPECT_EQ(O(PLEW_KOZ), "K1");
  // The document still says "Nabywca"; once its code K1 is found among the contractors, their
  // record supplies the name and the account.
  EXPECT_EQ(O(PLEW_NZ1), "Kontrahent Jeden");
  EXPECT_EQ(O(PLEW_KNZ), "99 8888");
  EXPECT_EQ(O(PLEW_SOZ), "1");
  EXPECT_NE(Z5KHNT.table, nullptr);   // what the caller opened stays open
}

}  // namespace
