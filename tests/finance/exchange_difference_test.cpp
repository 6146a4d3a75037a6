// The exchange-rate difference of a EUR invoice on the headless screen: the
// payment stored with its settlement entry, the difference posted into the
// book, the refusal of a payment above the rest and of a header another
// workstation holds.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/option_sets.h"
#include "env/code_pages.h"
#include "finance/posting.h"
#include "platform/files.h"
#include "platform/screen_hook.h"
#include "tables/book_tables.h"
#include "tables/cash_tables.h"
#include "tables/masterdata_tables.h"
#include "ui/std_windows.h"
#include "tests/app/screen_shots.h"
#include "tests/finance/posting_fixture.h"
#include "tests/sales/write_kill.h"

namespace {

class ExchangeDifferenceTest : public SalesScreenTest {
 protected:
  void SetUp() override {
    SalesScreenTest::SetUp();
    if (HasFatalFailure()) return;
    salesOptions.taxation = 1;
    salesOptions.askRateDate = 'N';
    ASSERT_EQ(OpenZ5KURS(0), 0);
    AppendRecord(Z5KURS.table, {{"DAT", "20261209"}, {"KOD", "EUR"}, {"KUR", "4.40"}});
    d4close(Z5KURS.table);
    // A EUR invoice at 0 % booked at 4.30, nothing paid yet.
    AppendSalesDocument(Z5SPRZ, Z5SPRE, 1, 1, "FV", "20261201",
                        {{"STV", "T"}, {"KKS", "4.30"}, {"WAL", "EUR"}, {"ZAP", "N"}, {"NET", "1000"},
                         {"BRU", "1000"}, {"KZA", "0"}, {"PLA", "PRZELEW"}},
                        {{{"WNE", "1000"}, {"WAB", "1000"}, {"TYP", "1"}, {"VAT", "5"}}});
    d4go(Z5SPRZ.table, 1);
  }
  void Run(const char* keys) {
    EXPECT_EQ(HeadlessSetScript(keys), 0);
    try {
      RoznicaKursowa();
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << "\n" << seen;
    }
    EXPECT_EQ(HeadlessKeysLeft(), 0) << seen;
  }
  std::string Header(const char* name) {
    d4go(Z5SPRZ.table, 1);
    return TrimmedField(Z5SPRZ.table, name);
  }
};

TEST_F(ExchangeDifferenceTest, DifferenceIsPostedAsOtherRevenue) {
  // The dialog accepted, "post?" yes, "not posted" noted, the entry form
  // saved, no posting order.
  Run("{F9}{F2}t{F9}{ENTER}{F9}{F2}t{ESC}");
  EXPECT_NE(seen.find("RÓŻNICA KURSOWA"), std::string::npos) << seen;
  EXPECT_NE(seen.find("100.00"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Dokument nie był zaksięgowany!"), std::string::npos) << seen;
  EXPECT_EQ(Header("KZA"), "1000.00");
  EXPECT_EQ(Header("ZAP"), "T");
  ASSERT_EQ(OpenZ5ROZL(0), 0);
  ASSERT_EQ(d4reccount(Z5ROZL.table), 1);
  d4go(Z5ROZL.table, 1);
  EXPECT_EQ(TrimmedField(Z5ROZL.table, "ZAP"), TrimmedField(Z5ROZL.table, "KWO"));
  d4close(Z5ROZL.table);
  ASSERT_EQ(OpenZ5DANE(2026, 0), 0);
  ASSERT_EQ(d4reccount(Z5DANE.table), 1);
  d4go(Z5DANE.table, 1);
  EXPECT_EQ(TrimmedField(Z5DANE.table, "POP"), "100.00");
  EXPECT_EQ(TrimmedField(Z5DANE.table, "PSP"), "0.00");
  EXPECT_EQ(TrimmedField(Z5DANE.table, "DAT"), "20261210");
  EXPECT_EQ(TrimmedField(Z5DANE.table, "OP1"), "różnica kursowa");
  EXPECT_EQ(TrimmedField(Z5DANE.table, "OP2"), "zapłata 1000.00 EUR");
  EXPECT_EQ(TrimmedField(Z5DANE.table, "K15"), "1 EUR = 4.4 PLN");
  d4close(Z5DANE.table);
}

// From 2022 the flat-rate register takes the difference spread over the
// document's rates: 600 EUR at 3 % and 400 EUR at 8.5 %.
TEST_F(ExchangeDifferenceTest, FlatRateDifferenceIsSpreadOverTheRates) {
  salesOptions.taxation = 2;
  salesOptions.stored56 = 2;
  ChangeRecord(Z5SPRE.table, 1, {{"WNE", "600"}, {"WAB", "600"}, {"RYT", "1"}});
  AppendRecord(Z5SPRE.table, {{"REK", "1"}, {"TYV", "1"}, {"WNE", "400"}, {"WAB", "400"}, {"TYP", "1"},
                              {"VAT", "5"}, {"RYT", "3"}});
  d4go(Z5SPRZ.table, 1);
  Run("{F2}t{F2}t{ESC}");
  ASSERT_EQ(OpenZ5RYPR(2026, 0), 0);
  ASSERT_EQ(d4reccount(Z5RYPR.table), 1);
  d4go(Z5RYPR.table, 1);
  EXPECT_EQ(TrimmedField(Z5RYPR.table, "HAN"), "60.00");
  EXPECT_EQ(TrimmedField(Z5RYPR.table, "USL"), "40.00");
  EXPECT_EQ(TrimmedField(Z5RYPR.table, "RAZ"), "100.00");
  EXPECT_EQ(TrimmedField(Z5RYPR.table, "DPR"), "20261210");
  EXPECT_EQ(TrimmedField(Z5RYPR.table, "UW1"), "różnica kursowa");
  EXPECT_EQ(TrimmedField(Z5RYPR.table, "UW2"), "zapłata 1000.00 EUR");
  d4close(Z5RYPR.table);
  EXPECT_EQ(Header("KZA"), "1000.00");
}

// The dialog's form stands whole inside its frame, drawn from its second
// row: under the title a blank row, the form's blank first line, the column
// heads with the currency; the form's last line, the difference, just above
// the bottom edge.
TEST_F(ExchangeDifferenceTest, TheDialogShowsItsWholeFormInsideItsFrame) {
  Run("{F9}{ESC}");
  std::vector<std::string> rows;
  for (size_t at = 0, end; (end = seen.find('\n', at)) != std::string::npos; at = end + 1)
    rows.push_back(seen.substr(at, end - at));
  ASSERT_EQ(rows.size(), 30u) << seen;
  size_t title = 0;
  while (title < rows.size() && rows[title].find("RÓŻNICA KURSOWA") == std::string::npos) title++;
  ASSERT_LT(title + 12, rows.size()) << seen;
  const std::string blank = " ╠" + std::string(76, ' ') + "╣ ";
  EXPECT_EQ(rows[title + 1], blank) << seen;
  EXPECT_EQ(rows[title + 2], blank) << seen;
  EXPECT_NE(rows[title + 3].find("kwota   EUR   data         kurs         kwota PLN"), std::string::npos) << seen;
  EXPECT_NE(rows[title + 10].find("różnica kursowa"), std::string::npos) << seen;
  EXPECT_NE(rows[title + 10].find("100.00"), std::string::npos) << seen;
  EXPECT_EQ(rows[title + 11].rfind(" ╚", 0), 0u) << seen;
}

TEST_F(ExchangeDifferenceTest, PaymentAboveTheRestIsRefused) {
  Run("1200{ENTER}{F9}{ENTER}{ESC}");
  EXPECT_NE(seen.find("Za duża kwota !"), std::string::npos) << seen;
  EXPECT_EQ(Header("KZA"), "0.00");
  EXPECT_EQ(Header("ZAP"), "N");
}

// Another workstation holds the headers until the run has ended: the
// operator gives up the wait, is told, and neither the payment nor a
// posting is stored.
TEST_F(ExchangeDifferenceTest, RefusedHeaderLockStoresAndPostsNothing) {
  // The seeding's own locks go first: the child's closing of the inherited
  // handles would drop them behind this process's back.
  ASSERT_EQ(d4unlock(Z5SPRZ.table), 0);
  // As the program has it: refused tries end in the wait notice, where the
  // operator's Esc gives up (typed while it shows, not ahead of it).
  env->engine.lock_tries = 5;
  UiInstallScreenHook();
  ScreenHook givesUp = *ScreenHookGet();
  givesUp.readKey = [] { return SCREEN_KEY_ESC; };
  static std::string noticeTitle;
  noticeTitle.clear();
  givesUp.noticeOn = [](const char* title, const char*) { noticeTitle = title; };
  ScreenHookSet(&givesUp);
  int release[2];
  ASSERT_EQ(pipe(release), 0);
  pid_t other = StartSecondWorkstation(env, [&release] {
    char byte = 0;
    return read(release[0], &byte, 1) == 1 ? 0 : 1;
  });
  ASSERT_GT(other, 0);
  Run("{F9}{F2}{F9}{ENTER}");
  ScreenHookSet(nullptr);
  ASSERT_EQ(write(release[1], "x", 1), 1);
  close(release[0]);
  close(release[1]);
  EXPECT_TRUE(HoldingWorkstationDone(other));
  EXPECT_EQ(noticeTitle, Utf8ToMazText("SIEĆ"));
  for (const char* text : {"Zapłata dokumentu FV/1 nie została zapisana.", "Inne stanowisko używa danych dokumentu."})
    EXPECT_NE(seen.find(text), std::string::npos) << text << "\n" << seen;
  EXPECT_EQ(Header("KZA"), "0.00");
  EXPECT_EQ(Header("ZAP"), "N");
  ASSERT_EQ(OpenZ5ROZL(0), 0);
  EXPECT_EQ(d4reccount(Z5ROZL.table), 0);
  d4close(Z5ROZL.table);
  ASSERT_EQ(OpenZ5DANE(2026, 0), 0);
  EXPECT_EQ(d4reccount(Z5DANE.table), 0);
  d4close(Z5DANE.table);
}

#ifdef ZELSAL_TEST_FAULTS
// Under the VAT cash method the payment dates the invoice and its line for
// VAT. The disk refuses each write of the payment in turn, that write
// alone: the paid amount, the dates and the settlement entry are written
// whole, or taken back and the operator told, and no difference is posted;
// paid again, it is whole.
TEST_F(ExchangeDifferenceTest, APaymentRefusedAtEachWriteIsWholeOrNotAtAll) {
  salesOptions.cashVat = 'T';
  for (DbTable* t : {Z5SPRZ.table, Z5SPRE.table}) ChangeRecord(t, 1, {{"DAV", ""}});
  static bool (*open)() = [] { return OpenZ5SPRZ(0, 0, SALES_MAIN) == 0 && OpenZ5SPRE(0, 0, SALES_MAIN) == 0; };
  ASSERT_TRUE(KeepFirmAside(env, dir, open));
  // "KZA ZAP DAV | the line's DAV | TYP ROL KWO ZAP; of each live settlement entry"
  auto state = [] {
    EXPECT_EQ(d4go(Z5SPRZ.table, 1), 0);
    EXPECT_EQ(d4go(Z5SPRE.table, 1), 0);
    std::string text = TrimmedField(Z5SPRZ.table, "KZA") + " " + TrimmedField(Z5SPRZ.table, "ZAP") + " " +
                       TrimmedField(Z5SPRZ.table, "DAV") + " | " + TrimmedField(Z5SPRE.table, "DAV") + " | ";
    EXPECT_EQ(OpenZ5ROZL(0), 0);
    DbTable* s = Z5ROZL.table;
    for (long n = 1; n <= d4reccount(s); n++)
      if (d4go(s, n) == 0 && !d4deleted(s))
        text += TrimmedField(s, "TYP") + " " + TrimmedField(s, "ROL") + " " + TrimmedField(s, "KWO") + " " +
                TrimmedField(s, "ZAP") + ";";
    d4close(s);
    return text;
  };
  // The dialog taken with F2, the boxes after it and the posting question left.
  auto pay = [] {
    ASSERT_EQ(HeadlessSetScript("{F2}{F9}{ESC}{F9}{ESC}{F9}{ESC}{F9}{ESC}"), 0);
    ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
    RoznicaKursowa();
  };
  const std::string before = "0.00 N  |  | ";
  const std::string after = "1000.00 T 20261210 | 20261210 | N R 4300.00 4300.00;";
  ASSERT_EQ(state(), before);
  const long start = PositionedWrites();
  pay();
  const long writes = PositionedWrites() - start;
  ASSERT_EQ(state(), after);
  int refused = 0;
  for (long passing = 0; passing < writes; passing++) {
    SCOPED_TRACE(passing);
    ASSERT_TRUE(PutFirmBack(env, dir, open));
    PlatSetWriteFailure(ENOSPC, "/firma/", passing, 1);
    seen.clear();
    pay();
    PlatSetWriteFailure(0, nullptr);
    // Opened again, as the next workstation opens them: the first lock
    // mends what the refused write left.
    d4close_all(&env->engine);
    env->engine.error_code = 0;
    ASSERT_EQ(HeadlessSetScript("{ENTER}{ENTER}{ENTER}{ENTER}"), 0);
    ASSERT_TRUE(open());
    for (DbTable* t : {Z5SPRZ.table, Z5SPRE.table}) {
      EXPECT_EQ(d4lock_all(t), 0);
      d4unlock(t);
    }
    std::string left = state();
    if (left == before) {
      refused++;
      EXPECT_NE(seen.find("Zapłata dokumentu FV/1 nie została zapisana."), std::string::npos) << seen;
      pay();
      left = state();
    }
    EXPECT_EQ(left, after);
  }
  EXPECT_GE(refused, 3);
  ASSERT_EQ(OpenZ5DANE(2026, 0), 0);
  EXPECT_EQ(d4reccount(Z5DANE.table), 0);
  d4close(Z5DANE.table);
}
#endif  // ZELSAL_TEST_FAULTS

}  // namespace
