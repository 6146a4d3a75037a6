// Alt+F5 of the sales register: cash entries for the listed documents, by
// payment form and sign, none for a document that has its own already or
// that its write leaves out (the run going on past it), and the VAT date
// moved to the payment under the cash method.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "db/db_scan.h"
#include "sales/cash_documents.h"
#include "platform/files.h"
#include "tables/cash_tables.h"
#include "tests/sales/sales_fixture.h"
#include "tests/sales/write_kill.h"

namespace {

std::string Trimmed(DbTable* t, const char* name) {
  std::string s = FieldText(t, name);
  return s.erase(0, std::min(s.size(), s.find_first_not_of(' ')));
}

// "TYP TKA TYK DAT NUM KWO REK" per cash entry.
std::string CashEntries() {
  std::string all;
  DbTable* t = Z5KASA.table;
  for (long n = 1; n <= d4reccount(t); n++) {
    d4go(t, n);
    all += Trimmed(t, "TYP") + " " + Trimmed(t, "TKA") + " " + Trimmed(t, "TYK") + " " + Trimmed(t, "DAT") + " " +
           Trimmed(t, "NUM") + " " + Trimmed(t, "KWO") + " " + Trimmed(t, "REK") + ";";
  }
  return all;
}

class CashDocumentsTest : public SalesScreenTest {
 protected:
  void SetUp() override {
    SalesScreenTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5KASA(0), 0);
    std::strcpy(salesOptions.cashDeskCode, "K1");
    // Paid in cash, due by DPL.
    Header({{"TYV", "1"}, {"REC", "1"}, {"PLA", "GOTÓWKA"}, {"ZAP", "T"}, {"BRU", "123"}, {"DAW", "20261210"},
            {"DPL", "20261215"}, {"DAV", "20261210"}, {"OZA", "zapłata"}});
    // Unpaid transfer: only when the paid flag is not checked.
    Header({{"TYV", "1"}, {"REC", "2"}, {"PLA", "PRZELEW"}, {"TYB", "2"}, {"ZAP", "N"}, {"BRU", "50"},
            {"DAW", "20261210"}});
    // Cash correction: a KW.
    Header({{"TYV", "3"}, {"REC", "3"}, {"PLA", "GOTÓWKA"}, {"ZAP", "T"}, {"KRN", "-40.65"}, {"KRV", "-9.35"},
            {"DAW", "20261211"}});
    // Nothing due: never an entry.
    Header({{"TYV", "1"}, {"REC", "4"}, {"PLA", "GOTÓWKA"}, {"ZAP", "T"}, {"BRU", "0"}, {"DAW", "20261210"}});
    // In euro, paid by transfer without a bank.
    Header({{"TYV", "1"}, {"REC", "5"}, {"PLA", "PRZELEW"}, {"TYB", "0"}, {"ZAP", "T"}, {"BRU", "100"},
            {"KKS", "4.3"}, {"WAL", "EUR"}, {"DAW", "20261212"}});
    // Deleted after the list was read: its write leaves it out, untold.
    Header({{"TYV", "1"}, {"REC", "6"}, {"PLA", "GOTÓWKA"}, {"ZAP", "T"}, {"BRU", "20"}, {"DAW", "20261213"}});
    d4delete(Z5SPRZ.table);
    ASSERT_EQ(d4write(Z5SPRZ.table, 6), 0);
    // Paid in cash after it: the run goes on past the document left out.
    Header({{"TYV", "1"}, {"REC", "7"}, {"PLA", "GOTÓWKA"}, {"ZAP", "T"}, {"BRU", "30"}, {"DAW", "20261214"}});
    Line({{"TYV", "1"}, {"REK", "1"}, {"DAV", "20261210"}});
    x4init(&list, Z5SPRZ.table, nullptr, 0);
  }
  int Run(const char* script) {
    HeadlessSetScript(script);
    return dopisz_dokumenty_kasowe_listy(&list);
  }
  std::string HeaderText(long record, const char* name) {
    d4go(Z5SPRZ.table, record);
    return Trimmed(Z5SPRZ.table, name);
  }
  void Header(Fields fields) { AppendRecord(Z5SPRZ.table, fields); }
  void Line(Fields fields) { AppendRecord(Z5SPRE.table, fields); }

  DbScanCtx list{};
};

TEST_F(CashDocumentsTest, PaidDocumentsGetTheirEntryOnceOnly) {
  // Add: yes; check "czy zapłacono?": yes; the count box.
  EXPECT_EQ(Run("TT{ENTER}"), 4);
  EXPECT_EQ(CashEntries(),
            "1 G 0 20261215 1 123.00 1;"
            "2 G 0 20261211 1 -50.00 3;"
            "3 K 1 20261212 1 430.00 5;"
            "1 G 0 20261214 2 30.00 7;");
  EXPECT_EQ(HeaderText(1, "KZA"), "123.00");
  EXPECT_EQ(HeaderText(1, "OZA"), "zapłata*KP 1 15-12-2026");
  EXPECT_EQ(HeaderText(3, "KZA"), "-50.00");
  EXPECT_EQ(HeaderText(5, "KZA"), "100.00");
  EXPECT_EQ(HeaderText(5, "ZAP"), "T");
  EXPECT_EQ(HeaderText(2, "ZAP"), "N");
  EXPECT_EQ(HeaderText(6, "KZA"), "");
  EXPECT_EQ(HeaderText(7, "KZA"), "30.00");
  // Without the VAT cash method the VAT date stays.
  EXPECT_EQ(HeaderText(1, "DAV"), "20261210");

  // A second run finds every paid document's own entry.
  EXPECT_EQ(Run("TT{ENTER}"), 0);
  EXPECT_EQ(d4reccount(Z5KASA.table), 4);

  // Esc to the paid check takes the unpaid transfer as well, from bank 2.
  EXPECT_EQ(Run("T{ESC}{ENTER}"), 1);
  EXPECT_EQ(CashEntries(),
            "1 G 0 20261215 1 123.00 1;"
            "2 G 0 20261211 1 -50.00 3;"
            "3 K 1 20261212 1 430.00 5;"
            "1 G 0 20261214 2 30.00 7;"
            "3 K 2 20261210 1 50.00 2;");
  EXPECT_EQ(HeaderText(2, "ZAP"), "T");
}

// A document paid at the sale counts its whole amount paid in its header
// (as its save records it): the batch books that payment by its entry all
// the same, none of it having reached the cash book.
TEST_F(CashDocumentsTest, DocumentsPaidAtTheSaleGetTheirEntries) {
  ChangeRecord(Z5SPRZ.table, 1, {{"KZA", "123"}});
  ChangeRecord(Z5SPRZ.table, 3, {{"KZA", "-50"}});
  ChangeRecord(Z5SPRZ.table, 7, {{"KZA", "30"}});
  EXPECT_EQ(Run("TT{ENTER}"), 4);
  EXPECT_EQ(CashEntries(),
            "1 G 0 20261215 1 123.00 1;"
            "2 G 0 20261211 1 -50.00 3;"
            "3 K 1 20261212 1 430.00 5;"
            "1 G 0 20261214 2 30.00 7;");
  EXPECT_EQ(HeaderText(1, "KZA"), "123.00");
  EXPECT_EQ(HeaderText(3, "KZA"), "-50.00");
  EXPECT_EQ(HeaderText(7, "KZA"), "30.00");
}

TEST_F(CashDocumentsTest, EscToTheFirstQuestionWritesNothing) {
  EXPECT_EQ(Run("{ESC}"), -1);
  EXPECT_EQ(d4reccount(Z5KASA.table), 0);
}

TEST_F(CashDocumentsTest, CashMethodMovesTheVatDateOfHeaderAndLines) {
  salesOptions.cashVat = 'T';
  // The third question, on the VAT date, left with Esc ends the run.
  EXPECT_EQ(Run("TT{ESC}"), -1);
  EXPECT_EQ(d4reccount(Z5KASA.table), 0);
  EXPECT_EQ(Run("TTT{ENTER}"), 4);
  EXPECT_EQ(HeaderText(1, "DAV"), "20261215");
  d4go(Z5SPRE.table, 1);
  EXPECT_EQ(FieldText(Z5SPRE.table, "DAV"), "20261215");
}

#ifdef ZELSAL_TEST_FAULTS
// The disk refuses each write of the batch in turn, that write alone: a
// document's cash entry and its header are written together or neither is
// (under the cash method its line's VAT date with them), and the batch
// stops there. Run again, every paid document has its one entry.
TEST_F(CashDocumentsTest, ARunRefusedAtEachWriteLeavesNoEntryWithoutItsHeader) {
  salesOptions.cashVat = 'T';
  auto open = [] { return OpenZ5SPRZ(0, 0, SALES_MAIN) == 0 && OpenZ5SPRE(0, 0, SALES_MAIN) == 0 && OpenZ5KASA(0) == 0; };
  ASSERT_TRUE(KeepFirmAside(env, dir, open));
  x4init(&list, Z5SPRZ.table, nullptr, 0);
  // Per paid document its live entries, paid amount and VAT date; last the
  // VAT date of the first one's line.
  const std::vector<long> paid = {1, 3, 5, 7};
  const int all = static_cast<int>(paid.size());
  auto state = [&] {
    std::vector<std::string> parts;
    for (long document : paid) {
      int entries = 0;
      for (long n = 1; n <= d4reccount(Z5KASA.table); n++)
        if (d4go(Z5KASA.table, n) == 0 && !d4deleted(Z5KASA.table) && f4long(d4field(Z5KASA.table, "REK")) == document)
          entries++;
      parts.push_back(std::to_string(entries) + " " + HeaderText(document, "KZA") + " " + HeaderText(document, "DAV"));
    }
    d4go(Z5SPRE.table, 1);
    parts.push_back(Trimmed(Z5SPRE.table, "DAV"));
    return parts;
  };
  const std::vector<std::string> none = state();
  const long before = PositionedWrites();
  ASSERT_EQ(Run("TTT{ENTER}"), all);
  const long writes = PositionedWrites() - before;
  const std::vector<std::string> whole = state();
  EXPECT_EQ(whole, std::vector<std::string>({"1 123.00 20261215", "1 -50.00 20261211", "1 100.00 20261212",
                                             "1 30.00 20261214", "20261215"}));
  int refused = 0;
  for (long passing = 0; passing < writes; passing++) {
    SCOPED_TRACE(passing);
    ASSERT_TRUE(PutFirmBack(env, dir, open));
    x4init(&list, Z5SPRZ.table, nullptr, 0);
    PlatSetWriteFailure(ENOSPC, "/firma/", passing, 1);
    int count = Run("TTT{ENTER}{ENTER}{ENTER}{ENTER}");
    PlatSetWriteFailure(0, nullptr);
    // The next opening: what the refused write left is mended by the first to lock each table.
    d4close_all(&env->engine);
    env->engine.error_code = 0;
    ASSERT_EQ(HeadlessSetScript("{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}"), 0);
    ASSERT_TRUE(open());
    for (DbTable* t : {Z5SPRZ.table, Z5SPRE.table, Z5KASA.table}) {
      EXPECT_EQ(d4lock_all(t), 0);
      d4unlock(t);
    }
    x4init(&list, Z5SPRZ.table, nullptr, 0);
    if (count < all) {
      refused++;
      // The documents before the refused one whole (the first one's line
      // with it), the others as they were.
      std::vector<std::string> expected = none;
      for (int i = 0; i < count; i++) expected[i] = whole[i];
      if (count > 0) expected[all] = whole[all];
      EXPECT_EQ(state(), expected);
      EXPECT_EQ(Run("TTT{ENTER}"), all - count);
    }
    EXPECT_EQ(state(), whole);
  }
  EXPECT_GT(refused, 5);
}
#endif  // ZELSAL_TEST_FAULTS

}  // namespace
