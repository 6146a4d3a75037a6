// The lines left by headers cut off the end of the table: those past the
// headers' count go, each document named once; the others stay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "env/code_pages.h"
#include "sales/cut_headers.h"
#include "tables/masterdata_tables.h"
#include "tables/sales_tables.h"
#include "ui/keyboard.h"
#include "tests/sales/sales_fixture.h"

namespace {

class CutHeadersTest : public SalesTest {
 protected:
  RecordingScreenHook screen;
};

TEST_F(CutHeadersTest, LinesPastTheHeadersCountGoAndTheirDocumentsAreNamed) {
  Header({{"TYV", "1"}, {"PRE", "  FV"}, {"NRV", "1"}, {"REC", "1"}});
  Header({{"TYV", "1"}, {"PRE", "  FV"}, {"NRV", "2"}, {"REC", "2"}});
  struct Stored {
    Fields line;
    bool deleted;   // deleted before
    bool kept;
  } lines[] = {
      {{{"REK", "1"}, {"PRE", "  FV"}, {"NRV", "1"}}, false, true},
      {{{"REK", "3"}, {"PRE", "  FV"}, {"NRV", "3"}}, false, false},   // the first past the count
      {{{"REK", "2"}, {"PRE", "  FV"}, {"NRV", "2"}}, false, true},    // the last within it
      {{{"REK", "4"}, {"RE1", "A/7"}}, false, false},                  // a free number
      {{{"REK", "3"}, {"PRE", "  FV"}, {"NRV", "3"}}, false, false},
      {{{"REK", "5"}, {"PRE", "  FV"}, {"NRV", "5"}}, true, false},    // gone already: not named
  };
  for (const Stored& s : lines) {
    Line(s.line);
    if (s.deleted) {
      d4delete(Z5SPRE.table);
      ASSERT_EQ(d4write(Z5SPRE.table, d4recno(Z5SPRE.table)), 0);
    }
  }
  RemoveLinesOfCutHeaders();
  std::vector<bool> kept;
  for (long r = 1; r <= d4reccount(Z5SPRE.table); r++) {
    ASSERT_EQ(d4go(Z5SPRE.table, r), 0);
    kept.push_back(!d4deleted(Z5SPRE.table));
  }
  EXPECT_EQ(kept, std::vector<bool>({true, false, true, false, false, false}));
  ASSERT_EQ(screen.shown.size(), 1u);
  EXPECT_EQ(screen.shown[0].text,
            Utf8ToMazText("Pozycje dokumentów FV/3, A/7, których nagłówki\n"
                          "zostały odcięte z bazy Z5SPRZ26.DBF, zostały usunięte."));

  // Nothing past the count: nothing happens, nobody is told.
  RemoveLinesOfCutHeaders();
  EXPECT_EQ(screen.shown.size(), 1u);
}

// Another workstation holds the headers while it stores its new FV/2, whose
// line this one already sees past its count: looked at again under the
// locks, the line is FV/2's and stays, and nobody is told of a cut header.
TEST_F(CutHeadersTest, ALineOfAHeaderStoredWhileThisOneWaitedStays) {
  Header({{"TYV", "1"}, {"PRE", "  FV"}, {"NRV", "1"}, {"REC", "1"}});
  Line({{"REK", "1"}, {"PRE", "  FV"}, {"NRV", "1"}});
  Line({{"REK", "2"}, {"PRE", "  FV"}, {"NRV", "2"}});
  pid_t other = StartSecondWorkstation(env, [] {
    d4append_start(Z5SPRZ.table, 0);
    d4blank(Z5SPRZ.table);
    SetFields(Z5SPRZ.table, {{"TYV", "1"}, {"PRE", "  FV"}, {"NRV", "2"}, {"REC", "2"}});
    return d4append(Z5SPRZ.table);
  });
  ASSERT_GT(other, 0);
  RemoveLinesOfCutHeaders();
  EXPECT_TRUE(HoldingWorkstationDone(other));
  EXPECT_GT(screen.waitedMs, 0) << "the headers were held";
  EXPECT_EQ(d4reccount(Z5SPRZ.table), 2);
  for (long r = 1; r <= d4reccount(Z5SPRE.table); r++) {
    ASSERT_EQ(d4go(Z5SPRE.table, r), 0);
    EXPECT_FALSE(d4deleted(Z5SPRE.table)) << r;
  }
  EXPECT_TRUE(screen.shown.empty()) << screen.shown.front().text;
}

// With stock taken on entry, each cut line gives back what it took (STA
// 'T'), counted as a line of its kind: a correction's ILK, another's ILO.
// A line that took nothing gives nothing back; one whose goods are gone
// cannot, and its document is named.
TEST_F(CutHeadersTest, CutLinesGiveBackTheStockTheyTook) {
  salesOptions.stockOnEntry = 'T';
  ASSERT_EQ(OpenZ5TOWA(0), 0);
  for (const char* code : {"A1", "A2", "A3"})
    AppendRecord(Z5TOWA.table, {{"KOD", code}, {"ILO", "10"}});
  d4close(Z5TOWA.table);
  Header({{"TYV", "1"}, {"PRE", "  FV"}, {"NRV", "5"}, {"REC", "1"}});
  Line({{"REK", "2"}, {"TYV", "1"}, {"PRE", "  FV"}, {"NRV", "6"}, {"KOT", "A1"}, {"ILO", "1"}, {"STA", "T"}});
  Line({{"REK", "2"}, {"TYV", "1"}, {"PRE", "  FV"}, {"NRV", "6"}, {"KOT", "A2"}, {"ILO", "2"}, {"STA", "N"}});
  Line({{"REK", "3"}, {"TYV", "3"}, {"PRE", "  FK"}, {"NRV", "1"}, {"KOT", "A3"}, {"ILO", "4"}, {"ILK", "-3"},
        {"STA", "T"}});
  Line({{"REK", "4"}, {"TYV", "1"}, {"PRE", "  FV"}, {"NRV", "7"}, {"KOT", "BRAK"}, {"ILO", "1"}, {"STA", "T"}});
  screen.keys = {KEY_ENTER, KEY_ENTER};
  RemoveLinesOfCutHeaders();
  ASSERT_EQ(OpenZ5TOWA(0), 0);
  std::vector<std::string> stock;
  for (long r = 1; r <= d4reccount(Z5TOWA.table); r++) {
    ASSERT_EQ(d4go(Z5TOWA.table, r), 0);
    stock.push_back(FieldText(Z5TOWA.table, "ILO"));
  }
  EXPECT_EQ(stock, std::vector<std::string>({"      11.0000", "      10.0000", "       7.0000"}));
  d4close(Z5TOWA.table);
  for (long r = 1; r <= d4reccount(Z5SPRE.table); r++) {
    ASSERT_EQ(d4go(Z5SPRE.table, r), 0);
    EXPECT_TRUE(d4deleted(Z5SPRE.table)) << r;
  }
  ASSERT_FALSE(screen.shown.empty());
  EXPECT_EQ(screen.shown.back().text,
            Utf8ToMazText("Pozycje dokumentów FV/6, FK/1, FV/7, których nagłówki\n"
                          "zostały odcięte z bazy Z5SPRZ26.DBF, zostały usunięte.\n"
                          "Ilość towaru z pozycji dokumentu FV/7 nie została oddana do magazynu."));
}

}  // namespace
