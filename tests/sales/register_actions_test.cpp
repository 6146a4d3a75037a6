/*
 * Builds small sales documents in test tables, runs the register's actions on them and reads the
 * stored fields back. The fixtures append a header and, where needed, its lines, and the tests
 * make the header the current record, since the actions are told no document. Actions that ask get
 * their answers from a headless key script, which has to be set before the call. The rerating
 * tests call the line recalculation directly and compare rates, VAT codes and sums. Tables keep
 * their record position between calls, so the order of reads matters in all these tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/option_values.h"
#include "sales/register_actions.h"
#include "tables/masterdata_tables.h"
#include "tests/sales/sales_fixture.h"
#include "ui/display.h"
#include "tests/tables/empty_catalogue.h"

namespace {

// Kind switches ask first; the script answers.
class KindSwitchTest : public SalesScreenTest {
 protected:
  // The line belongs to the header through REK = REC = 1. The header is left current because the
  // switches and the header readers below work on that record.
  void Document(const char* kind) {
    AppendRecord(Z5SPRZ.table, {{"TYV", kind}, {"REC", "1"}, {"DAW", "20230112"}, {"DAS", "20230110"},
                                {"DAV", "20230112"}, {"NET", "100"}, {"VAT", "23"}, {"BRU", "123"}});
    AppendRecord(Z5SPRE.table, {{"TYV", kind}, {"REK", "1"}, {"ILO", "1"}, {"CNR", "100"}, {"WNE", "100"},
                                {"WAV", "23"}, {"WAB", "123"}, {"VAS", "23"}, {"VAT", "1"}});
    d4go(Z5SPRZ.table, 1);
  }
  std::string HeaderText(const char* name) { return FieldText(Z5SPRZ.table, name); }
  int Kind() { return f4int(d4field(Z5SPRZ.table, "TYV")); }
  // Moves only the lines table, so the header's current record is not disturbed by this check.
  int LineKind() {
    d4go(Z5SPRE.table, 1);
    return f4int(d4field(Z5SPRE.table, "TYV"));
  }
};

TEST_F(KindSwitchTest, SmallTaxpayerSwitchMovesTheVatDateBothWays) {
  Document("1");
  ASSERT_EQ(HeadlessSetScript("T"), 0);
  zamien_fakture_maly_podatnik(1);
  EXPECT_EQ(Kind(), 7);
  // Counting DAS, 10 January, as the first day, 8 July 2023 is the 180th. Counted the same way
  // from DAW, 12 January, it would be only the 178th.
  EXPECT_EQ(HeaderText("DAV"), "20230708");
  EXPECT_EQ(LineKind(), 7);
  d4go(Z5SPRZ.table, 1);
  ASSERT_EQ(HeadlessSetScript("T"), 0);
  zamien_fakture_maly_podatnik(1);
  EXPECT_EQ(Kind(), 1);
  // The way back gives 12 January, the date of DAW and the DAV first seeded, not the 10 January of
  // DAS.
  EXPECT_EQ(HeaderText("DAV"), "20230112");
  EXPECT_EQ(LineKind(), 1);
}

TEST_F(KindSwitchTest, EscOrAnotherKindChangesNothing) {
  Document("1");
  ASSERT_EQ(HeadlessSetScript("{ESC}"), 0);
  zamien_fakture_maly_podatnik(1);
  EXPECT_EQ(Kind(), 1);
  EXPECT_EQ(HeaderText("DAV"), "20230112");
  // Ctrl+J swaps MP and FP only: an FV stays, without a question.
  ASSERT_EQ(HeadlessSetScript("T"), 0);
  zamien_rodzaj_faktury(10);
  EXPECT_EQ(Kind(), 1);
  // The call above asked nothing, so its T still waits in the script and answers this switch.
  zamien_rodzaj_faktury(6);
  EXPECT_EQ(Kind(), 9);
  EXPECT_EQ(LineKind(), 9);
}

class DeliveryTypeTest : public KindSwitchTest {
 protected:
  // One country inside the union and one outside it are enough to show which of them a list
  // offers. The fatal failure check is needed because a failed ASSERT in the base SetUp returns
  // from that function only.
  void SetUp() override {
    KindSwitchTest::SetUp();
    if (HasFatalFailure()) return;
    OpenEmptyCatalogue(Z5KRAJ, OpenZ5KRAJ);
    AppendRecord(Z5KRAJ.table, {{"KRA", "NIEMCY"}, {"SUE", "T"}, {"VPO", "19"}, {"VO1", "7"}});
    AppendRecord(Z5KRAJ.table, {{"KRA", "NORWEGIA"}, {"SUE", "N"}});
    d4close(Z5KRAJ.table);
  }
  // Hides the one-argument Document of the base class. It adds a header without lines, so these
  // tests cover the header's fields alone.
  void Document(const char* type, const char* country) {
    AppendRecord(Z5SPRZ.table, {{"TYV", "1"}, {"REC", "1"}, {"DAW", "20260110"}, {"STM", type}, {"KRA", country},
                                {"TTR", "N"}, {"ANU", "T"}});
    d4go(Z5SPRZ.table, 1);
  }
};

TEST_F(DeliveryTypeTest, ExportAsksForACountryOutsideTheUnionAndEscChangesNothing) {
  Document("1", "POLSKA");
  // Export from the first item (a key ends the pause): the list of countries opens, Esc leaves it.
  ASSERT_EQ(HeadlessSetScript("{DOWN}{DOWN}{ENTER}{ENTER}{ESC}"), 0);
  zmien_typ_dostawy(0, 0);
  d4go(Z5SPRZ.table, 1);
  EXPECT_EQ(HeaderText("STM"), "1");
  EXPECT_EQ(HeaderText("KRA"), "POLSKA");
  // The list offers only NORWEGIA: Enter takes it.
  ASSERT_EQ(HeadlessSetScript("{DOWN}{DOWN}{ENTER}{ENTER}{ENTER}"), 0);
  zmien_typ_dostawy(0, 0);
  d4go(Z5SPRZ.table, 1);
  EXPECT_EQ(HeaderText("STM"), "3");
  EXPECT_EQ(HeaderText("KRA"), "NORWEGIA");
}

TEST_F(DeliveryTypeTest, DomesticTypeSetsPolandWithoutAsking) {
  Document("2", "NIEMCY");
  // The keys count from the document's present type: one up from 2 gives 1, as two down from 1
  // gives 3 in the export test. No further key is scripted, as no country is asked for.
  ASSERT_EQ(HeadlessSetScript("{UP}{ENTER}"), 0);
  zmien_typ_dostawy(0, 0);
  d4go(Z5SPRZ.table, 1);
  EXPECT_EQ(HeaderText("STM"), "1");
  EXPECT_EQ(HeaderText("KRA"), "POLSKA");
  EXPECT_EQ(HeaderText("ANU"), "N");
}

class RerateTest : public SalesTest {
 protected:
  // The rates are globals shared with other tests. They are fixed here because the expected
  // amounts rest on 23 and 8, and TearDown puts the old ones back.
  void SetUp() override {
    SalesTest::SetUp();
    saved = currentVatRates[VAT_BASIC];
    savedReduced = currentVatRates[VAT_REDUCED_2];
    currentVatRates[VAT_BASIC] = 23;
    currentVatRates[VAT_REDUCED_2] = 8;
  }
  void TearDown() override {
    currentVatRates[VAT_BASIC] = saved;
    currentVatRates[VAT_REDUCED_2] = savedReduced;
    SalesTest::TearDown();
  }
  // Leaves the lines table on the given record. The reads of STM, VAT and WAV that follow a call
  // without their own d4go depend on this.
  double LineValue(long record, const char* name) {
    d4go(Z5SPRE.table, record);
    return f4double(d4field(Z5SPRE.table, name));
  }
  double saved = 0, savedReduced = 0;
};

TEST_F(RerateTest, GrossLineKeepsItsGrossAndUnchangedRatesKeepTheirValues) {
  Header({{"TYV", "1"}, {"REC", "1"}, {"TRY", "2"}, {"STM", "2"}, {"KRA", "NIEMCY"}});
  // Rate 0 of an intra-community supply going domestic: 23 % out of the gross.
  Line({{"REK", "1"}, {"STM", "2"}, {"VAT", "1"}, {"VAS", "0"}, {"ILO", "1"}, {"CBR", "123"}, {"WNE", "123"},
        {"WAV", "0"}, {"WAB", "123"}});
  // Already at 8 %: its values stay exactly, odd cents included.
  Line({{"REK", "1"}, {"STM", "2"}, {"VAT", "8"}, {"VAS", "8"}, {"ILO", "3"}, {"CBR", "10"}, {"WNE", "27.79"},
        {"WAV", "2.22"}, {"WAB", "30.01"}});
  d4go(Z5SPRZ.table, 1);
  EXPECT_EQ(przelicz_pozycje_dla_typu_dostawy(1), 0);
  EXPECT_DOUBLE_EQ(LineValue(1, "WAB"), 123.00);
  EXPECT_DOUBLE_EQ(LineValue(1, "WAV"), 23.00);
  EXPECT_DOUBLE_EQ(LineValue(1, "WNE"), 100.00);
  EXPECT_EQ(FieldText(Z5SPRE.table, "STM"), "1");
  // Three pieces at 10.00 would come to 30.00 if worked out afresh; the stored 27.79 + 2.22 =
  // 30.01 shows whether the line was left alone.
  EXPECT_DOUBLE_EQ(LineValue(2, "WNE"), 27.79);
  EXPECT_DOUBLE_EQ(LineValue(2, "WAB"), 30.01);
  d4go(Z5SPRZ.table, 1);
  // The header is summed from both lines: 100.00 + 27.79 net, 23.00 + 2.22 VAT and 123.00 + 30.01
  // gross.
  EXPECT_DOUBLE_EQ(f4double(d4field(Z5SPRZ.table, "NET")), 127.79);
  EXPECT_DOUBLE_EQ(f4double(d4field(Z5SPRZ.table, "VAT")), 25.22);
  EXPECT_DOUBLE_EQ(f4double(d4field(Z5SPRZ.table, "BRU")), 153.01);
}

TEST_F(RerateTest, IntoOssRecodesToTheCountrysRateIndexAndBackToTheTypesCode) {
  OpenEmptyCatalogue(Z5KRAJ, OpenZ5KRAJ);
  // VPO is the rate of index 1 and VO1 that of index 2; the zeros in VO2 and VSO leave the country
  // with just two rates.
  AppendRecord(Z5KRAJ.table, {{"KRA", "NIEMCY"}, {"VPO", "19"}, {"VO1", "7"}, {"VO2", "0"}, {"VSO", "0"}});
  d4close(Z5KRAJ.table);
  Header({{"TYV", "1"}, {"REC", "1"}, {"TRY", "1"}, {"STM", "4"}, {"KRA", "NIEMCY"}});
  struct Case {
    const char* code;
    int index;      // OSS rate index after the change
    double rate;
  };
  // Code 8 maps to index 4, code 9 to 3: NIEMCY has two rates, so both cap at 2.
  const Case cases[] = {{"1", 1, 19}, {"2", 2, 7}, {"8", 2, 7}, {"9", 2, 7}};
  for (const Case& c : cases)
    Line({{"REK", "1"}, {"STM", "1"}, {"VAT", c.code}, {"VAS", "23"}, {"ILO", "1"}, {"CNR", "100"},
          {"WNE", "100"}, {"WAV", "23"}, {"WAB", "123"}});
  d4go(Z5SPRZ.table, 1);
  EXPECT_EQ(przelicz_pozycje_dla_typu_dostawy(4), 0);
  for (long i = 0; i < 4; i++) {
    SCOPED_TRACE(cases[i].code);
    EXPECT_DOUBLE_EQ(LineValue(i + 1, "VAS"), cases[i].rate);
    EXPECT_EQ(f4int(d4field(Z5SPRE.table, "VAT")), cases[i].index);
    // The net value is 100, so the VAT amount equals the rate: 19 % gives 19.00.
    EXPECT_DOUBLE_EQ(LineValue(i + 1, "WAV"), cases[i].rate);
  }
  // Out of OSS an index is no domestic code: every line takes the type's default.
  d4go(Z5SPRZ.table, 1);
  // The header already says 3 when the call is made, while the lines still carry the indices 1 and
  // 2 from the move into OSS.
  f4assign_char(d4field(Z5SPRZ.table, "STM"), '3');
  EXPECT_EQ(przelicz_pozycje_dla_typu_dostawy(3), 0);
  for (long i = 1; i <= 4; i++) {
    EXPECT_EQ(LineValue(i, "VAS"), 0);
    EXPECT_EQ(f4int(d4field(Z5SPRE.table, "VAT")), 3);
  }
  d4go(Z5SPRZ.table, 1);
  // Four lines of 100 net at rate 0 add no VAT, hence 400.
  EXPECT_DOUBLE_EQ(f4double(d4field(Z5SPRZ.table, "BRU")), 400);
  EXPECT_EQ(Boxes(), "");
}

// Domestic lines at 23 % moved into OSS to a country whose rate is 27 %, by
// net prices (pieces at 1.00): one whose gross would not fit its field, or
// two whose gross would each fit but not their document's total. The change
// is refused with the box naming the value, and no line changes its
// delivery, rate or values.
TEST_F(RerateTest, AValuePastItsFieldRefusesTheWholeChange) {
  OpenEmptyCatalogue(Z5KRAJ, OpenZ5KRAJ);
  AppendRecord(Z5KRAJ.table, {{"KRA", "WEGRY"}, {"VPO", "27"}});
  d4close(Z5KRAJ.table);
  // At 23 % both cases come to about 98.4 million gross. At 27 % the line of 80,000,000 net
  // becomes 101,600,000, and two of 40,000,000 become 50,800,000 each, the same 101,600,000
  // together. The small line ahead of the large one would show a change made before the refusal.
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> lines;   // net, VAT at 23 %
    const char* box;
  } cases[] = {
      {"a line", {{"100", "23"}, {"80000000", "18400000"}}, "Przekroczona maks. wartość brutto !"},
      {"the document", {{"40000000", "9200000"}, {"40000000", "9200000"}},
       "Przekroczona maks. wartość brutto dokumentu !"},
  };
  // Serves both as the header's REC and as its record number, which agree as long as the headers
  // table starts empty.
  long header = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string rec = std::to_string(++header);
    Header({{"TYV", "1"}, {"REC", rec.c_str()}, {"TRY", "1"}, {"STM", "4"}, {"KRA", "WEGRY"}, {"NET", "0"}});
    // Lines of the earlier case stay in the table, so the record number of this case's first line
    // is taken before any is added.
    long first = d4reccount(Z5SPRE.table) + 1;
    for (const auto& [net, vat] : c.lines) {
      const std::string gross = std::to_string(std::stol(net) + std::stol(vat));
      Line({{"REK", rec.c_str()}, {"STM", "1"}, {"VAT", "1"}, {"VAS", "23"}, {"ILO", net}, {"CNR", "1"},
            {"WNE", net}, {"WAV", vat}, {"WAB", gross.c_str()}});
    }
    d4go(Z5SPRZ.table, header);
    EXPECT_EQ(przelicz_pozycje_dla_typu_dostawy(4), RERATE_REFUSED);
    EXPECT_EQ(Boxes(), c.box);
    for (size_t i = 0; i < c.lines.size(); i++) {
      EXPECT_EQ(LineValue(first + static_cast<long>(i), "VAS"), 23);
      EXPECT_EQ(FieldText(Z5SPRE.table, "STM"), "1");
      EXPECT_EQ(f4int(d4field(Z5SPRE.table, "VAT")), 1);
      EXPECT_DOUBLE_EQ(f4double(d4field(Z5SPRE.table, "WAV")), std::stod(c.lines[i].second));
    }
    d4go(Z5SPRZ.table, header);
    // NET was seeded as 0 although the lines have values, so a header summed in spite of the
    // refusal would show here.
    EXPECT_DOUBLE_EQ(f4double(d4field(Z5SPRZ.table, "NET")), 0);
  }
}

}  // namespace
