// The margin register's rows in Z5ESMAyy: margin documents, corrections of a
// margin invoice, and the documents that only get a row.
#include <cstdio>
#include <string>

#include "db/dbf_table.h"
#include "printouts/margin_register.h"
#include "printouts/vat_register_print.h"
#include "tables/exchange_tables.h"
#include "tests/sales/sales_fixture.h"

namespace {

// The tests build the margin register from seeded sales documents and compare the rows it leaves
// in Z5ESMA. Document seeds a header with one line, the builder zbuduj_rejestr_marzy reads them
// through a source whose first member is a filter function, and Page turns the finished table into
// text. The two filters differ only in the number they return: with 45 the documents are taken,
// with 40 none is. The builder leaves the table open, so a test reads it first and closes it last.
int AcceptAll() { return 45; }
int RejectAll() { return 40; }

class MarginRegisterTest : public SalesTest {
 protected:
  // The number rec serves as REC, NRV and the line's REK, which ties the line to its header. The
  // defaults are written first and the given fields stored over them, so a test can replace even a
  // default, as document 6 does with STM.
  void Document(const char* rec, const char* kind, Fields header, Fields line) {
    Header({{"REC", rec}, {"TYV", kind}, {"PRE", "FM"}, {"NRV", rec}, {"DAV", "20260110"}});
    StoreSeeded(Z5SPRZ.table, header);
    Line({{"REK", rec}, {"TYV", kind}, {"PRE", "FM"}, {"NRV", rec}, {"DAV", "20260110"}, {"STM", "1"}});
    StoreSeeded(Z5SPRE.table, line);
  }

  std::string Page() {
    std::string page;
    DbTable* table = Z5ESMA.table;
    for (d4top(table); !d4eof(table); d4skip(table, 1)) {
      auto amount = [table](const char* name) { return f4double(d4field(table, name)); };
      char line[160];
      // One text line per record, in table order, so the comparison also checks the sequence and
      // that the totals come last.
      std::snprintf(line, sizeof line, "%s|%s|%.2f|%.2f|%.2f|%.2f|%.2f|%s\n", FieldText(table, "LPO").c_str(),
                    FieldText(table, "NUM").substr(0, 8).c_str(), amount("BRU"), amount("ZAK"), amount("MAR"),
                    amount("NET"), amount("VAT"), FieldText(table, "DAV").c_str());
      page += line;
    }
    return page;
  }

  wiersz_rejestru_marzy row{};
};

TEST_F(MarginRegisterTest, MarginDocumentsAndCorrectionsOfAMarginInvoice) {
  Document("1", "8", {}, {{"WAB", "123"}, {"ZFM", "80"}, {"WNE", "100"}, {"WAV", "23"}});
  // a sale without invoice counts only as a margin sale (RE5 2)
  Document("2", "5", {{"RE5", "2"}}, {{"WAB", "50"}, {"ZFM", "30"}, {"WNE", "40.65"}, {"WAV", "9.35"}});
  // With RE5 0 the document still gets its row, but with zero amounts that leave the totals alone.
  Document("3", "5", {{"RE5", "0"}}, {{"WAB", "70"}, {"ZFM", "60"}, {"WNE", "56.91"}, {"WAV", "13.09"}});
  // a correction counts only when it corrects a margin invoice (TYM 8)
  Document("4", "3", {{"TYM", "8"}}, {{"WAB", "123"}, {"KWAB", "100"}, {"ZFM", "80"}, {"RE2", "70"},
                                      {"WNE", "100"}, {"KWNE", "81.3"}, {"WAV", "23"}, {"KWAV", "18.7"}});
  Document("5", "3", {{"TYM", "1"}}, {{"WAB", "123"}, {"KWAB", "100"}, {"ZFM", "80"}, {"RE2", "70"},
                                      {"WNE", "100"}, {"KWNE", "81.3"}, {"WAV", "23"}, {"KWAV", "18.7"}});
  // an OSS line adds no row of its own
  Document("6", "8", {}, {{"STM", "4"}, {"WAB", "10"}, {"ZFM", "5"}, {"WNE", "8.13"}, {"WAV", "1.87"}});
  ZrodloRejestruVat source{AcceptAll, 1, 1, nullptr, nullptr, nullptr};
  ASSERT_EQ(zbuduj_rejestr_marzy(&row, &source), 0);
  // Row 4 is the state after less the state before: 100 - 123 = -23 gross, 70 - 80 = -10 purchase,
  // hence -13 margin. The totals add rows 1, 2 and 4: 123 + 50 - 23 = 150.
  EXPECT_EQ(Page(),
            "1|FM/1|123.00|80.00|43.00|100.00|23.00|20260110\n"
            "2|FM/2|50.00|30.00|20.00|40.65|9.35|20260110\n"
            "3|FM/3|0.00|0.00|0.00|0.00|0.00|20260110\n"
            "4|FM/4|-23.00|-10.00|-13.00|-18.70|-4.30|20260110\n"
            "5|FM/5|0.00|0.00|0.00|0.00|0.00|20260110\n"
            "*****|********|150.00|100.00|50.00|121.95|28.05|********\n");
  ASSERT_EQ(d4close(Z5ESMA.table), 0);
}

TEST_F(MarginRegisterTest, AFilterTakingNothingWritesNoTotalsRow) {
  Document("1", "8", {}, {{"WAB", "123"}, {"ZFM", "80"}, {"WNE", "100"}, {"WAV", "23"}});
  ZrodloRejestruVat source{RejectAll, 1, 1, nullptr, nullptr, nullptr};
  ASSERT_EQ(zbuduj_rejestr_marzy(&row, &source), 0);
  // The document is one the first test accepts, so only the filter can keep it out. d4reccount
  // also counts records marked deleted, so zero means nothing was appended.
  EXPECT_EQ(d4reccount(Z5ESMA.table), 0);
  ASSERT_EQ(d4close(Z5ESMA.table), 0);
}

}  // namespace
