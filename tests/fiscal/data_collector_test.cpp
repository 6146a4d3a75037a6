// The data collector's jobs over the goods browse: zeroing into
// "remazero.inw", a counted "*.inw" file added to the stock and archived,
// bad lines and missing codes, a failed write, a sale booked by another
// workstation meanwhile, and one cut off with its change left in the
// goods' stock journal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "app/stock_journal.h"
#include "db/db_engine.h"
#include "db/dbf_records.h"
#include "fiscal/cash_register.h"
#include "masterdata/stock_update.h"
#include "tables/sales_tables.h"
#include "tests/fiscal/goods_jobs_fixture.h"
#include "tests/support/child_waits.h"

namespace {

class CollectorTest : public GoodsJobsTest {
 protected:
  void SetUp() override {
    GoodsJobsTest::SetUp();
    if (HasFatalFailure()) return;
    warehouseOptions.collectorDir[0] = '\0';
  }
  void Stocked(const std::string& code, double stock) {
    Goods(code, "Towar " + code, stock, {{TOWA_CZN, "2"}, {TOWA_CSB, "3"}, {TOWA_WSB, std::to_string(3 * stock)}});
  }
  static void Write(const char* name, const std::string& text) {
    FILE* f = std::fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  static std::string Read(const char* name) {
    std::string text;
    if (FILE* f = std::fopen(name, "rb")) {
      int c;
      while ((c = std::fgetc(f)) != EOF) text += static_cast<char>(c);
      std::fclose(f);
    }
    return text;
  }
  // Pick the first file, yes to 190, leave the count browse, yes to 172, then the archive answer.
  static std::string TakeIn(const char* archive) { return std::string("{ENTER}t{ESC}t") + archive; }
};

TEST_F(CollectorTest, ZeroingWritesTheStockBeforeZeroingIt) {
  Stocked("A1", 5);
  Goods("B2", "Nieaktywny", 2.5, {{TOWA_STA, "N"}});
  Browse();
  EXPECT_EQ(Run(KolektorZerowanie, "t"), 0);
  EXPECT_EQ(Read("remazero.inw"), "A1" + std::string(16, ' ') + ",       5.0000\n" + "B2" + std::string(16, ' ') +
                                      ",       2.5000\n");
  EXPECT_EQ(At(1, TOWA_ILO), "0.0000");
  EXPECT_EQ(At(1, TOWA_WSB), "0.00");
  EXPECT_EQ(At(2, TOWA_ILO), "0.0000");
}

TEST_F(CollectorTest, AFailedWriteLeavesTheRecordsStock) {
  Stocked("A1", 5);
  Stocked("A2", 6);
  ASSERT_EQ(symlink("/dev/full", "remazero.inw"), 0);
  Browse();
  EXPECT_EQ(Run(KolektorZerowanie, "t{F9}x"), 0);
  EXPECT_TRUE(Shown("Zakończono błędnie !")) << seen;
  EXPECT_EQ(At(1, TOWA_ILO), "5.0000");
  EXPECT_EQ(At(1, TOWA_WSB), "15.00");
  EXPECT_EQ(At(2, TOWA_ILO), "6.0000");
}

TEST_F(CollectorTest, ACountAddsToTheStockAndIsArchived) {
  Stocked("A1", 5);
  Stocked("A2", 1);
  Browse();
  Write("spis.inw", "A1,7\nA2,-3\nZZ,4\n");
  EXPECT_EQ(Run(KolektorAktualizacja, "{F9}" + TakeIn("t")), 0);
  EXPECT_TRUE(Shown("spis.inw")) << seen;
  EXPECT_EQ(At(1, TOWA_ILO), "12.0000");
  EXPECT_EQ(At(1, TOWA_WSB), "36.00");
  EXPECT_EQ(At(1, TOWA_WZN), "24.00");
  // Below zero the stock stays negative and its values are 0.
  EXPECT_EQ(At(2, TOWA_ILO), "-2.0000");
  EXPECT_EQ(At(2, TOWA_WSB), "0.00");
  EXPECT_EQ(Read("spis.inw"), "");
  EXPECT_EQ(Read("SPIS.INX"), "A1,7\nA2,-3\nZZ,4\n");
  // Archived, it is offered no more.
  EXPECT_EQ(Run(KolektorAktualizacja, "{F9}x"), 0);
  EXPECT_TRUE(Shown("Brak zbiorów inwentaryzacyjnych.")) << seen;
}

TEST_F(CollectorTest, TheSameFileTwiceAddsTwice) {
  Stocked("A1", 0);
  Browse();
  Write("a.inw", "A1,7\n");
  EXPECT_EQ(Run(KolektorAktualizacja, TakeIn("{ESC}")), 0);
  EXPECT_EQ(Run(KolektorAktualizacja, TakeIn("{ESC}")), 0);
  EXPECT_EQ(At(1, TOWA_ILO), "14.0000");
}

TEST_F(CollectorTest, ALineWithoutACommaUpdatesNothing) {
  Stocked("A1", 5);
  Browse();
  Write("a.inw", "A1,7\nA1 7\n");
  EXPECT_EQ(Run(KolektorAktualizacja, "{ENTER}t{F9}x"), 0);
  EXPECT_TRUE(Shown("Zakończono błędnie !")) << seen;
  EXPECT_EQ(At(1, TOWA_ILO), "5.0000");
  EXPECT_EQ(Read("a.inw"), "A1,7\nA1 7\n");
}

TEST_F(CollectorTest, ASaleBookedElsewhereMeanwhileIsKept) {
  Stocked("A1", 5);
  Browse();
  ASSERT_EQ(At(1, TOWA_ILO), "5.0000");
  // Another workstation sells 2 while this one's list shows 5.
  pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    d4close_all(&env->engine);
    if (OpenZ5TOWA(0) != 0 || go_and_lock(Z5TOWA.table, 1) != 0) _exit(2);
    f4assign_double(Z5TOWA.field[TOWA_ILO], 3);
    _exit(write_and_unlock(Z5TOWA.table) == 0 ? 0 : 3);
  }
  int status = 0;
  AwaitChildEnd(other, &status, "the other workstation's sale");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Write("a.inw", "A1,7\n");
  EXPECT_EQ(Run(KolektorAktualizacja, TakeIn("{ESC}")), 0);
  EXPECT_EQ(At(1, TOWA_ILO), "10.0000");
  // The zeroing writes what the record holds now.
  EXPECT_EQ(Run(KolektorZerowanie, "t"), 0);
  EXPECT_EQ(Read("remazero.inw"), "A1" + std::string(16, ' ') + ",      10.0000\n");
}

// A workstation cut off while it took 3 of A1 (10 -> 7) for sales line 1,
// its change left in the goods' stock journal: the goods written or not,
// the line not yet (a line stored as the change leaves it would prove the
// change done whatever the goods hold). The count adds 5 to A1, or the
// zeroing writes it out and zeroes it; either settles the change by the
// stock it finds before moving it, so the line's next reader gives the line
// the flag that goes with what the goods held, and nobody is asked to check
// the goods.
struct DeadChange {
  const char* name;
  bool zeroing;          // the zeroing, else a count of "A1,5"
  bool goodsWritten;     // A1 holds 7 (after the change), else 10
  char verdict;          // the change as the job left it settled
  const char* stock;     // A1's stock after the job
  const char* line;      // the line's STA once read
};
const DeadChange DEAD_CHANGES[] = {
    {"CountAfterTheGoods", false, true, STOCK_DONE, "12.0000", "T"},
    {"CountBeforeTheGoods", false, false, STOCK_NOT_DONE, "15.0000", "N"},
    {"ZeroingAfterTheGoods", true, true, STOCK_DONE, "0.0000", "T"},
    {"ZeroingBeforeTheGoods", true, false, STOCK_NOT_DONE, "0.0000", "N"},
};

void PrintTo(const DeadChange& c, std::ostream* out) { *out << c.name; }

class CollectorDeadChangeTest : public CollectorTest, public ::testing::WithParamInterface<DeadChange> {};

TEST_P(CollectorDeadChangeTest, TheJobSettlesTheChangeBeforeMovingTheGoods) {
  const DeadChange& c = GetParam();
  Stocked("A1", 10);
  DbTable* goods = Z5TOWA.table;
  ASSERT_EQ(d4go(goods, 1), 0);
  StockInFlight change;
  change.code = "A1";
  change.before = StockFieldText(goods);
  ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_MAIN), 0);
  DbTable* lines = Z5SPRE.table;
  ASSERT_EQ(d4append_start(lines, 0), 0);
  d4blank(lines);
  f4assign(d4field(lines, "KOT"), "A1");
  f4assign_double(d4field(lines, "ILO"), 3);
  f4assign_char(d4field(lines, "STA"), 'N');
  ASSERT_EQ(d4append(lines), 0);
  change.owner = StockOwnerName(lines);
  change.record = d4recno(lines);
  change.flagAt = static_cast<int>(d4field(lines, "STA")->offset);
  change.ownerBefore = db_record_image(lines);
  change.ownerAfter = change.ownerBefore;
  change.ownerAfter[change.flagAt] = 'T';
  ASSERT_EQ(go_and_lock(goods, 1), 0);
  f4assign_double(Z5TOWA.field[TOWA_ILO], 7);
  change.after = StockFieldText(goods);
  if (c.goodsWritten) {
    ASSERT_EQ(write_and_unlock(goods), 0);
  } else {
    d4changed(goods, 0);
    d4unlock(goods);
  }
  // The workstation that began the change dies holding its slot.
  const std::string journalOf = goods->file.name;
  pid_t dead = fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) {
    StockJournal journal(journalOf.c_str());
    _exit(journal.Begin(change) == 0 ? 0 : 3);
  }
  int status = 0;
  AwaitChildEnd(dead, &status, "the workstation that dies in its change");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Browse();
  if (c.zeroing) {
    EXPECT_EQ(Run(KolektorZerowanie, "t"), 0);
    EXPECT_EQ(Read("remazero.inw"), "A1" + std::string(16, ' ') + "," + std::string(c.goodsWritten ? 7 : 6, ' ') +
                                        (c.goodsWritten ? "7.0000" : "10.0000") + "\n");
  } else {
    Write("a.inw", "A1,5\n");
    EXPECT_EQ(Run(KolektorAktualizacja, TakeIn("{ESC}")), 0);
  }
  EXPECT_EQ(At(1, TOWA_ILO), c.stock);
  {
    StockJournal journal(journalOf.c_str());
    bool unreadable = true;
    const std::vector<StockInFlight> left = journal.Entries(&unreadable);
    EXPECT_FALSE(unreadable);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].state, c.verdict);
  }
  seen.clear();
  Keys("{F9}{ENTER}");
  EXPECT_EQ(SettleStockOf(lines), 0);
  Keys("");
  EXPECT_EQ(seen.find("Sprawdź stan towaru"), std::string::npos) << seen;
  ASSERT_EQ(d4go(lines, change.record), 0);
  EXPECT_EQ(std::string(1, f4char(d4field(lines, "STA"))), c.line);
}

INSTANTIATE_TEST_SUITE_P(DeadChanges, CollectorDeadChangeTest, ::testing::ValuesIn(DEAD_CHANGES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
