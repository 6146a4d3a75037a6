// A headers table cut short: six invoices, then the end of the table's file
// lost (a crash of the file system, a copy cut short). Each start refuses
// the table; Administrator > " Serwis " sets its count to what the file
// holds. The lines of the cut FV/6 still carry its record number, which the
// next new header takes: they are removed, the operator and the error log
// told, and the next invoice is FV/6 with its own lines only.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tables/sales_tables.h"
#include "tests/sales/sales_road.h"

namespace {

namespace fs = std::filesystem;

class CutHeadersRoadTest : public SalesRoadTest {
 protected:
  // The live records of a table as "`field` value", deleted ones as "-".
  static std::vector<std::string> Records(DbTable* t, const char* field) {
    std::vector<std::string> out;
    for (long r = 1; r <= d4reccount(t); r++) {
      EXPECT_EQ(d4go(t, r), 0);
      std::string text = FieldText(t, field);
      out.push_back(d4deleted(t) ? "-" : text.erase(0, text.find_first_not_of(' ')));
    }
    return out;
  }
};

TEST_F(CutHeadersRoadTest, TheNextInvoiceTakesNoLineOfACutHeader) {
  MakeFirmWithSales();
  for (int i = 0; i < 6; i++) RunToEnd(std::string(LOGO) + INTO_SALES + InvoiceKeys() + "{ESC}{ESC}{ESC}");
  const std::string file = home + "firma1/Z5SPRZ25.DBF";
  fs::resize_file(file, fs::file_size(file) - 700);

  Outcome refused = Run(std::string(LOGO) + INTO_SALES);
  EXPECT_TRUE(Has(refused, "ERRCODE(1085): Z5SPRZ25.DBF, FileCnt(5), HeadCnt(6), RecLen(1254)")) << refused.screen;
  // " Serwis ", yes, and yes to the count's repair.
  Outcome repaired = Run(std::string(LOGO) + "s{ENTER}astt{ENTER}");
  EXPECT_TRUE(Has(repaired, "Serwis zakończony poprawnie.")) << repaired.screen;

  Outcome opened = Run(std::string(LOGO) + INTO_SALES);
  for (const char* row : {"Pozycje dokumentu FV/6, którego nagłówek", "został odcięty z bazy Z5SPRZ25.DBF, zostały usunięte."})
    EXPECT_TRUE(Has(opened, row)) << row << "\n" << opened.screen;
  RunToEnd(std::string(LOGO) + INTO_SALES + "{ENTER}" + InvoiceKeys() + "{ESC}{ESC}{ESC}");
  const std::string log = ReadFile(home + "ER.Log");
  EXPECT_NE(log.find("Pozycje dokumentu FV/6, kt"), std::string::npos) << log;
  EXPECT_EQ(log.find("LGM(1087)"), log.rfind("LGM(1087)")) << "told once:\n" << log;

  OpenFirmRegister();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Records(Z5SPRZ.table, "NRV"), std::vector<std::string>({"1", "2", "3", "4", "5", "6"}));
  ASSERT_EQ(d4go(Z5SPRZ.table, 6), 0);
  EXPECT_EQ(FieldText(Z5SPRZ.table, "REC"), "      6");
  EXPECT_EQ(FieldText(Z5SPRZ.table, "NET"), "      55.00");
  EXPECT_EQ(Records(Z5SPRE.table, "REK"),
            std::vector<std::string>({"1", "1", "2", "2", "3", "3", "4", "4", "5", "5", "-", "-", "6", "6"}));
  d4close_all(&env->engine);
}

}  // namespace
