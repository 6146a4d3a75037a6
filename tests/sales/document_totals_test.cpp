// The working sums of a document, the spread of a paid advance over its
// lines, the payment state and the shared record routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sales/document_totals.h"
#include "tables/masterdata_tables.h"
#include "tests/sales/sales_fixture.h"

namespace {

// The fixture appends a header and its lines as table records, because the routines under test
// take the current header record instead of a document argument. Their results come back through
// shared state: `sumyDokumentu` and `context` for sums, the current record's fields for payment
// and advance data. A test must therefore have the right header current before it calls them.
class DocumentTotalsTest : public SalesTest {
 protected:
  // The header REC 1 of the kind, current after its lines are added.
  void Document(Fields header, const std::vector<Fields>& lines) {
    Header(header);
    // Lines belong to a header by REK equal to its REC, so both are stored as 1 here. Without the
    // pair the summing would not find the lines.
    StoreSeeded(Z5SPRZ.table, {{"REC", "1"}});
    for (const Fields& line : lines) {
      Line(line);
      StoreSeeded(Z5SPRE.table, {{"REK", "1"}});
    }
    // A failed ASSERT returns from this helper only; the calling test still runs on.
    ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  }
  // Reads what the last `sumuj_pozycje_dokumentu` left, so it means nothing before that call.
  double Sum(int i) { return sumyDokumentu.document[i]; }
};

TEST_F(DocumentTotalsTest, LinesAddUpIntoTheDocumentAndIncomeColumns) {
  salesOptions.taxation = 1;
  // The expected sums leave out the TYP 4 line: net 100 + 50 + 10 = 160, VAT 23, gross 123 + 50 +
  // 10 = 183.
  Document({{"TYV", "1"}},
           {{{"TYP", "0"}, {"VAT", "1"}, {"WNE", "100"}, {"WAV", "23"}, {"WAB", "123"}, {"RE5", "3"}},
            {{"TYP", "2"}, {"VAT", "4"}, {"WNE", "50"}, {"WAV", "0"}, {"WAB", "50"}},
            {{"TYP", "4"}, {"VAT", "1"}, {"WNE", "1000"}, {"WAV", "230"}, {"WAB", "1230"}, {"RE5", "5"}},
            {{"TYP", "1"}, {"VAT", "6"}, {"WNE", "10"}, {"WAV", "0"}, {"WAB", "10"}}});
  ASSERT_EQ(sumuj_pozycje_dokumentu(0, 1), 0);
  // The line of column 4 is not summed; its GTU code is still marked.
  EXPECT_DOUBLE_EQ(Sum(SUM_NET), 160);
  EXPECT_DOUBLE_EQ(Sum(SUM_VAT), 23);
  EXPECT_DOUBLE_EQ(Sum(SUM_GROSS), 183);
  // 110 is the 100 net of the TYP 0 line plus the 10 of the TYP 1 line, which is why column 1
  // stays at 0.
  EXPECT_DOUBLE_EQ(sumyDokumentu.incomeBook[0], 110);   // the code 6 gross goes to column 0
  EXPECT_DOUBLE_EQ(sumyDokumentu.incomeBook[1], 0);
  EXPECT_DOUBLE_EQ(sumyDokumentu.incomeBook[2], 50);
  EXPECT_EQ(context.exemptRows, 1);
  // Leading blanks matter, since the place in the string is the code: RE5 3 and 5 mark the third
  // and fifth characters.
  EXPECT_EQ(FieldText(Z5SPRZ.table, "NKK"), "  T T");
}

// Each GTU code a line carries marks its own place of the header's NKK, up
// to the last, 13; codes outside 1..13 mark nothing.
TEST_F(DocumentTotalsTest, EveryGtuCodeOfTheLinesIsMarked) {
  struct Case {
    std::vector<const char*> codes;
    const char* marks;
  } cases[] = {
      {{"1"}, "T"},
      {{"13"}, "            T"},
      {{"12", "13"}, "           TT"},
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}, "TTTTTTTTTTTTT"},
      {{"0", "14", "99"}, ""},
  };
  int rec = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marks);
    // Lines of earlier cases stay in the table, so each case takes a new document number; a reused
    // one would bring in the marks of the case before.
    const std::string document = std::to_string(++rec);
    for (const char* code : c.codes)
      Line({{"REK", document.c_str()}, {"TYP", "0"}, {"VAT", "1"}, {"WNE", "1"}, {"WAV", "0.23"}, {"WAB", "1.23"},
            {"RE5", code}});
    // The header is appended after its lines and is thus the current one when the summing starts.
    Header({{"TYV", "1"}, {"REC", document.c_str()}});
    ASSERT_EQ(sumuj_pozycje_dokumentu(0, 1), 0);
    EXPECT_EQ(FieldText(Z5SPRZ.table, "NKK"), c.marks);
  }
}

TEST_F(DocumentTotalsTest, MarginCorrectionsAndLumpSumRows) {
  salesOptions.taxation = 2;
  Document({{"TYV", "8"}, {"STA", "2"}},
           {{{"TYP", "0"}, {"RYT", "9"}, {"WNE", "81.30"}, {"WAV", "18.70"}, {"WAB", "100"}, {"ZFM", "60"}}});
  // 100 gross - 18.70 VAT - 60 ZFM = 21.30, put in the row that RYT names.
  ASSERT_EQ(sumuj_pozycje_dokumentu(0, 1), 0);
  // Gross less VAT less the purchase value, in row 9 (counted from 2022).
  EXPECT_DOUBLE_EQ(sumyDokumentu.lumpSum[9], 21.30);
  // The same two records now serve as a correction: only KRN and KRV of the line count, and its
  // WNE of 81.30 must not reach the net sum.
  SetFields(Z5SPRZ.table, {{"TYV", "3"}, {"TYM", "1"}, {"STA", " "}});
  ChangeRecord(Z5SPRE.table, 1, {{"KRN", "-40"}, {"KRV", "-9.20"}});
  ASSERT_EQ(sumuj_pozycje_dokumentu(0, 1), 0);
  EXPECT_DOUBLE_EQ(Sum(SUM_CORRECTION_NET), -40);
  EXPECT_DOUBLE_EQ(Sum(SUM_CORRECTION_VAT), -9.20);
  EXPECT_DOUBLE_EQ(Sum(SUM_NET), 0);
  // Exactly -40, not 21.30 - 40 = -18.70: each summing starts its rows afresh.
  EXPECT_DOUBLE_EQ(sumyDokumentu.lumpSum[9], -40);
}

TEST_F(DocumentTotalsTest, HeaderTotalsAgainstTheLines) {
  struct Case {
    Fields header;
    int result;
  } cases[] = {
      {{{"TYV", "1"}, {"NET", "160"}, {"VAT", "36.80"}, {"BRU", "196.80"}}, 0},
      {{{"TYV", "1"}, {"NET", "160.01"}, {"VAT", "36.80"}, {"BRU", "196.80"}}, -1},
      {{{"TYV", "1"}, {"NET", "160"}, {"VAT", "36.80"}, {"BRU", "196.79"}}, -1},
      // a final invoice carries the settled totals
      {{{"TYV", "1"}, {"AKT", "1"}, {"NET", "1"}}, 0},
      {{{"TYV", "3"}, {"KRN", "-20"}, {"KRV", "-4.60"}}, 0},
      {{{"TYV", "3"}, {"KRN", "-20"}, {"KRV", "-4.61"}}, -1},
  };
  // The lines give net 160, VAT 36.80 and gross 196.80, with corrections of -20 and -4.60 from the
  // first line alone. The failing cases are off by a single 0.01.
  Document({{"TYV", "1"}}, {{{"TYP", "1"}, {"WNE", "100"}, {"WAV", "23"}, {"WAB", "123"}, {"KRN", "-20"},
                             {"KRV", "-4.60"}},
                            {{"TYP", "1"}, {"WNE", "60"}, {"WAV", "13.80"}, {"WAB", "73.80"}}});
  for (const Case& c : cases) {
    // A case names only some of the fields, so the rest are zeroed first; an AKT of 1 left over
    // would make the next case pass without a comparison.
    SetFields(Z5SPRZ.table, {{"AKT", "0"}, {"NET", "0"}, {"VAT", "0"}, {"BRU", "0"}, {"KRN", "0"}, {"KRV", "0"}});
    SetFields(Z5SPRZ.table, c.header);
    int kind = f4int(d4field(Z5SPRZ.table, "TYV"));
    // Summed again for each case, because TYV decides whether the plain or the correction sums are
    // filled.
    ASSERT_EQ(sumuj_pozycje_dokumentu(0, 1), 0);
    EXPECT_EQ(sprawdz_sumy_dokumentu(kind, 0), c.result) << FieldText(Z5SPRZ.table, "NET");
    // With 1 as the second argument the result is 0 even for the headers that do not match.
    EXPECT_EQ(sprawdz_sumy_dokumentu(kind, 1), 0);
  }
}

TEST_F(DocumentTotalsTest, AdvanceSpreadOverTheLines) {
  struct Case {
    const char* paid;
    std::vector<const char*> prices;   // gross prices of lines of quantity 1
    std::vector<double> net, vat;
    const char* box;
    const char* zap;
  } cases[] = {
      {"1000", {"600", "400"}, {487.80, 325.20}, {112.20, 74.80}, "", "T"},
      {"1500", {"600", "400"}, {487.80, 325.20}, {112.20, 74.80}, "Kwota zapłacona jest większa od wartości brutto!",
       "T"},
      {"100", {"50", "50", "50"}, {27.10, 27.10, 27.11}, {6.23, 6.23, 6.23}, "", "N"},
  };
  // Serves both as the header's REC and as its record number for `d4go`, so headers must be
  // appended one per case, in order.
  long rec = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paid);
    std::string header = std::to_string(++rec);
    Header({{"TYV", "11"}, {"TRY", "2"}, {"KZA", c.paid}, {"ZAP", "N"}, {"REC", header}});
    // Taken before the lines are appended, this is the record number of the case's first line;
    // those of earlier cases lie below it.
    long first = d4reccount(Z5SPRE.table) + 1;
    for (const char* price : c.prices) Line({{"REK", header}, {"ILO", "1"}, {"CBR", price}, {"VAS", "23"}});
    ASSERT_EQ(d4go(Z5SPRZ.table, rec), 0);
    // Of 1000 paid, the 600 line takes 600 / 1.23 = 487.80 net and 112.20 VAT. Paying 1500 spreads
    // no more than the 1000 gross and raises the box. 100 over three equal lines goes as 33.33,
    // 33.33 and 33.34, so the last line takes the odd 0.01 and the parts still add up to 100.
    ASSERT_EQ(rozloz_zaliczke(f4double(d4field(Z5SPRZ.table, "KZA"))), 0);
    EXPECT_EQ(Boxes(), c.box);
    EXPECT_EQ(FieldText(Z5SPRZ.table, "ZAP"), c.zap);
    for (size_t i = 0; i < c.prices.size(); i++) {
      ASSERT_EQ(d4go(Z5SPRE.table, first + static_cast<long>(i)), 0);
      EXPECT_DOUBLE_EQ(f4double(d4field(Z5SPRE.table, "WNE")), c.net[i]) << i;
      EXPECT_DOUBLE_EQ(f4double(d4field(Z5SPRE.table, "WAV")), c.vat[i]) << i;
    }
  }
}

TEST_F(DocumentTotalsTest, PaymentFormSetsThePaymentState) {
  struct Case {
    const char* form;
    int code;
    const char* zap;
    const char* kza;
    const char* dpl;
  } cases[] = {
      {"GOTÓWKA", 1, "T", "1230.00", "20261205"},
      {"PRZELEW", 2, "N", "0.00", "20261219"},
      {"CZEK Nr", 3, "T", "1230.00", "20261205"},
      {"WYDŁUŻONY TERMIN", 4, "N", "0.00", "20261219"},
      {"POBRANIE POCZTOWE", 5, "N", "0.00", "20261219"},
      {"ZAPŁACONO GOTÓWKĄ", 6, "T", "1230.00", "20261205"},
      {"zapłacono gotówką", 6, "T", "1230.00", "20261205"},
      {"KARTA PŁATNICZA", 7, "T", "1230.00", "20261205"},
      {"POLECENIE ZAPŁATY", 8, "N", "0.00", "20261219"},
      {"BARTER", 9, "N", "0.00", "20261219"},
  };
  Header({{"TYV", "1"}, {"BRU", "1230"}, {"DAW", "20261205"}});
  for (const Case& c : cases) {
    // KZA 5 and the later DPL are seeded so that both outcomes show: a paid form writes BRU into
    // KZA and DAW into DPL, an unpaid one zeroes KZA and keeps DPL.
    SetFields(Z5SPRZ.table, {{"PLA", c.form}, {"DPL", "20261219"}, {"KZA", "5"}});
    // The form is recognised whatever its letter case, Polish letters included: both spellings of
    // code 6 are in the table.
    EXPECT_EQ(kod_formy_platnosci(d4field(Z5SPRZ.table, "PLA")), c.code) << c.form;
    ustaw_stan_zaplaty();
    EXPECT_EQ(FieldText(Z5SPRZ.table, "ZAP"), c.zap) << c.form;
    // KZA is right-aligned in 11 characters, so "1230.00" is expected behind four blanks.
    EXPECT_EQ(FieldText(Z5SPRZ.table, "KZA"), std::string(11 - std::string(c.kza).size(), ' ') + c.kza) << c.form;
    EXPECT_EQ(FieldText(Z5SPRZ.table, "DPL"), c.dpl) << c.form;
  }
  // Following the typed amount instead.
  context.paidAmountMode = 1;
  // The same PRZELEW was unpaid in the loop; in this mode the typed 1230, equal to BRU, makes it
  // paid.
  SetFields(Z5SPRZ.table, {{"PLA", "PRZELEW"}, {"KZA", "1230"}});
  ustaw_stan_zaplaty();
  EXPECT_EQ(FieldText(Z5SPRZ.table, "ZAP"), "T");
}

TEST_F(DocumentTotalsTest, SmallTaxpayerVatDateByPayment) {
  salesOptions.cashVat = 'T';
  Header({{"TYV", "7"}, {"STM", "1"}, {"RE3", "N"}, {"DAW", "20260301"}, {"DAS", "20260301"}, {"ZAP", "N"}});
  // Unpaid, the date falls 179 days after 20260301, which is the 180th day when that day is
  // counted as the first.
  ustal_date_vat_mp();
  EXPECT_EQ(FieldText(Z5SPRZ.table, "DAV"), "20260827");
  // A part payment is enough to bring the date back to 20260301. DAW and DAS are equal here, so
  // the test does not tell which of them is used.
  SetFields(Z5SPRZ.table, {{"KZA", "10"}});
  ustal_date_vat_mp_po_zaplacie();
  EXPECT_EQ(FieldText(Z5SPRZ.table, "DAV"), "20260301");
  // With nothing paid and RE3 set to T, the date is emptied instead of being put off.
  SetFields(Z5SPRZ.table, {{"KZA", "0"}, {"RE3", "T"}});
  ustal_date_vat_mp_po_zaplacie();
  EXPECT_EQ(FieldText(Z5SPRZ.table, "DAV"), "");
}

TEST_F(DocumentTotalsTest, DocumentTests) {
  struct Case {
    const char* tyv;
    const char* tym;
    const char* akt;
    const char* stv;
    const char* pka;
    const char* re5;
    int margin, pit, pitMarked, pitAllowed;
  } cases[] = {
      {"1", "0", "0", "T", "N", "0", 0, 1, 0, 1},
      {"1", "0", "1", "T", "T", "0", 0, 1, 1, 0},
      {"8", "0", "0", "T", "T", "0", 1, 1, 1, 1},
      {"5", "0", "0", "T", "T", "2", 1, 0, 0, 0},
      {"3", "11", "0", "T", "T", "0", 0, 1, 1, 0},
      {"3", "7", "0", "N", "T", "0", 0, 0, 0, 0},
      {"2", "0", "0", "T", "T", "0", 0, 0, 0, 0},
  };
  Header({});
  for (const Case& c : cases) {
    // All six fields are written in each case, so no value carries over from the one before.
    SetFields(Z5SPRZ.table,
              {{"TYV", c.tyv}, {"TYM", c.tym}, {"AKT", c.akt}, {"STV", c.stv}, {"PKA", c.pka}, {"RE5", c.re5}});
    EXPECT_EQ(czy_dokument_marzy(), c.margin) << c.tyv << "/" << c.tym;
    EXPECT_EQ(czy_dokument_pit_kasowego(0), c.pit) << c.tyv << "/" << c.tym;
    // The argument 1 also asks for the mark in PKA: the first case, with PKA N, gives 1 without it
    // and 0 with it.
    EXPECT_EQ(czy_dokument_pit_kasowego(1), c.pitMarked) << c.tyv << "/" << c.tym;
    // Being such a document and being allowed the mark are separate answers: the second case, with
    // AKT 1, gives 1 above and 0 here.
    EXPECT_EQ(czy_pit_kasowy_dozwolony(), c.pitAllowed) << c.tyv << "/" << c.tym;
  }
}

TEST_F(DocumentTotalsTest, MissingAccountLeavesTheStoredOneAlone) {
  ASSERT_EQ(OpenZ5KONT(0), 0);
  AppendRecord(Z5KONT.table, {{"NAZ", "sprzedaż towarów"}, {"NUM", "701"}, {"REC", "3"}});
  AppendRecord(Z5KONT.table, {{"NAZ", "usługi"}, {"NUM", "702"}, {"REC", "9"}});
  Line({{"KON", "3"}});
  // The return value is 45 whether or not the account exists, so only the fields of Z5KONT tell
  // the two apart. KON is matched to REC, not to the record number: 3 finds record 1.
  EXPECT_EQ(szukaj_konta_pozycji(), 45);
  EXPECT_EQ(FieldText(Z5KONT.table, "NUM"), "701");
  // No account has REC 5.
  SetFields(Z5SPRE.table, {{"KON", "5"}});
  EXPECT_EQ(szukaj_konta_pozycji(), 45);
  EXPECT_EQ(FieldText(Z5KONT.table, "NUM"), "");
  // Moving on must not write the blank over the account the seek stood on.
  ASSERT_EQ(d4go(Z5KONT.table, 1), 0);
  // Leaving record 2 and coming back rereads it from the table, so 702 shows that the stored
  // record was kept, not merely the buffer.
  ASSERT_EQ(d4go(Z5KONT.table, 2), 0);
  EXPECT_EQ(FieldText(Z5KONT.table, "NUM"), "702");
  EXPECT_EQ(FieldText(Z5KONT.table, "NAZ"), "usługi");
}

}  // namespace
