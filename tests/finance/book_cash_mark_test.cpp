// A new entry of the book's own source (KPiR/7, 300.00 of income) posted
// with its cash entry: a workstation killed at each write of the posting
// leaves the book and the cash book agreeing once the cash book is opened
// again: no entry, or the entry with its KP of 300.00 once (appended by
// that opening when the posting died before it, told). The KP stays
// unpaid-flagged: the book's ZAP is not the cash book's business.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "finance/cash_payment_mark.h"
#include "finance/payments.h"
#include "platform/files.h"
#include "tables/book_tables.h"
#include "tables/cash_tables.h"
#include "tests/finance/cash_opening.h"
#include "tests/finance/posting_fixture.h"
#include "tests/sales/write_kill.h"

namespace {

// "book | cash | marked" after the posting: the book's entries "LPO ZAP",
// the live cash entries "TYZ ROK REK KWO DOK", and how many records of
// either still bear a payment mark.
const std::string NOT_POSTED = "| | 0";
const std::string POSTED = "1 N; | 3 2026 1 300.00 KPiR/7; | 0";

class BookCashMarkTest : public PostingFixture<SalesScreenTest> {
 protected:
  void SetUp() override {
    PostingFixture::SetUp();
    if (HasFatalFailure()) return;
    env->settlementYear = 2026;
    ASSERT_EQ(OpenZ5DANE(2026, 0), 0);
    ASSERT_EQ(OpenZ5STAK(2026), 0);
    ASSERT_TRUE(OpenTables());
    ASSERT_TRUE(KeepFirmAside(env, dir, OpenTables));
  }
  static bool OpenTables() { return OpenZ5KASA(0) == 0; }
  // The posting of the book's own source with no table open, its boxes
  // answered.
  void Post() {
    d4close_all(&env->engine);
    record = ZapisKsiegowy{};
    std::memcpy(record.dataKsiegi, "20261210", 8);
    std::memset(record.dataWystawienia, ' ', 8);
    std::memset(record.dataPlatnosci, ' ', 8);
    record.zrodlo = SOURCE_BOOK;
    record.zaplacono = 'N';
    record.kasowo = ' ';
    record.status = ' ';
    record.przychodSprzedaz = 300;
    std::strcpy(record.nrDokumentu, "KPiR/7");
    std::strcpy(record.nazwa[0], "Odbiorca");
    ASSERT_EQ(HeadlessSetScript("{ENTER}{ENTER}{ENTER}{ENTER}"), 0);
    KsiegujKPiR(1);
  }
  int NextOpening() { return NextCashOpening(env, OpenTables); }
  std::string State() {
    std::string book, cash;
    int marked = 0;
    if (!Z5KASA.table) {
      EXPECT_TRUE(OpenTables());
    }
    EXPECT_EQ(OpenZ5DANE(2026, 0), 0);
    for (long n = 1; n <= d4reccount(Z5DANE.table); n++) {
      EXPECT_EQ(d4go(Z5DANE.table, n), 0);
      marked += CashPaymentMarkSlot(d4field(Z5DANE.table, "INF")) >= 0;
      if (!d4deleted(Z5DANE.table))
        book += TrimmedField(Z5DANE.table, "LPO") + " " + TrimmedField(Z5DANE.table, "ZAP") + "; ";
    }
    d4close(Z5DANE.table);
    Z5DANE.table = nullptr;
    DbTable* t = Z5KASA.table;
    for (long n = 1; n <= d4reccount(t); n++) {
      EXPECT_EQ(d4go(t, n), 0);
      marked += CashPaymentMarkSlot(d4field(t, "INF")) >= 0;
      if (d4deleted(t)) continue;
      for (const char* name : {"TYZ", "ROK", "REK", "KWO"}) cash += TrimmedField(t, name) + " ";
      cash += TrimmedField(t, "DOK") + "; ";
    }
    return book + "| " + cash + "| " + std::to_string(marked);
  }
};

// Killed at each write in turn: the next opening of the cash book appends
// the KP the posting did not reach, telling it once; nothing is left half,
// and the opening after it has nothing more to do.
TEST_F(BookCashMarkTest, KilledAtEachWriteOfThePostingTheNextOpeningMakesItWhole) {
  int kills = 0, told = 0;
  for (long k = 1; k < 200; k++) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
    bool killed = KilledAtWrite(env, k, [] { return OpenTables(); }, [&] { Post(); });
    int notices = NextOpening();
    std::string left = State();
    EXPECT_TRUE(left == NOT_POSTED || left == POSTED) << left;
    EXPECT_LE(notices, 1);
    if (notices == 1) {
      told++;
      EXPECT_EQ(left, POSTED);
      for (const char* line : {"Zapłata dokumentu KPiR/7 nie została dokończona:",
                               "praca stanowiska, na którym ją zapisywano, została przerwana.",
                               "Dokument uzgodniono teraz z kasą: zapłacono 300.00."})
        EXPECT_NE(seen.find(line), std::string::npos) << line << "\n" << seen;
    }
    EXPECT_EQ(NextOpening(), 0);
    EXPECT_EQ(State(), left);
    if (!killed) break;
    kills++;
  }
  EXPECT_GT(kills, 3);
  // Cut off between the book's entry and its KP at least once.
  EXPECT_GE(told, 1);
}

#ifdef ZELSAL_TEST_FAULTS
// Refused by a full disk from each write of the posting on: once the cash
// book is opened again the book and the cash book agree, the entry with its
// KP or neither, and a posting again when neither is whole once.
TEST_F(BookCashMarkTest, RefusedFromEachWriteOnTheNextOpeningMakesItWhole) {
  const long start = PositionedWrites();
  Post();
  const long writes = PositionedWrites() - start;
  ASSERT_EQ(State(), POSTED);
  int told = 0;
  for (long passing = 0; passing < writes; passing++) {
    SCOPED_TRACE(passing);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
    PlatSetWriteFailure(ENOSPC, "/firma/", passing, -1);
    Post();
    PlatSetWriteFailure(0, nullptr);
    told += NextOpening();
    std::string left = State();
    EXPECT_TRUE(left == NOT_POSTED || left == POSTED) << left;
    EXPECT_EQ(NextOpening(), 0);
    if (left == NOT_POSTED) Post();
    EXPECT_EQ(State(), POSTED);
  }
  // The KP or the entry's own stamp after it refused, the opening told it.
  EXPECT_GE(told, 1);
}
#endif  // ZELSAL_TEST_FAULTS

}  // namespace
