// " Dodaj " > " 2. ZBIORCZA do pro forma " through the real program, headless,
// in an empty register of 2026: two pro formas of the auxiliary register of
// 61 500 000.00 gross each. The first makes the collective invoice; the
// second would make totals its header cannot hold and is refused with the
// box naming the total, leaving the invoice and the pro forma as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/sales_tables.h"
#include "tests/sales/sales_road.h"

namespace {

class FinalInvoiceRoadTest : public SalesRoadTest {
 protected:
  // PF/1 and PF/2 of 01-12-2026 to the same buyer, each one line of a
  // service of 50 000 000.00 net at 23 %.
  void SeedProFormas() {
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_AUX_SECOND), 0);
    ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_AUX_SECOND), 0);
    for (int rec : {1, 2})
      AppendSalesDocument(Z5SPRZ_2, Z5SPRE_2, rec, 6, "PF", "20261201",
                          {{"RE4", "T"}, {"NIP", "5210000000"}, {"NET", "50000000"}, {"VAT", "11500000"},
                           {"BRU", "61500000"}},
                          {{{"NA1", "Usługa"}, {"ILO", "1"}, {"CNB", "50000000"}, {"CNR", "50000000"},
                            {"CBB", "61500000"}, {"CBR", "61500000"}, {"VAT", "1"}, {"VAS", "23"},
                            {"WNE", "50000000"}, {"WAV", "11500000"}, {"WAB", "61500000"}}});
    d4close_all(&env->engine);
  }
  static std::string Trimmed(DbTable* t, const char* name) {
    std::string text = FieldText(t, name);
    size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first);
  }
};

TEST_F(FinalInvoiceRoadTest, ACollectiveInvoicePastItsTotalsIsRefusedAndLeftAsItWas) {
  date = "20261210";
  MakeFirmWithSales();
  SeedProFormas();
  if (HasFatalFailure()) return;
  // The kind menu's second item; PF/1 picked with Enter and Enter through the
  // number window (prefix, number, suffix), "Dodano fakturę nr"; PF/2 picked
  // from the list of the same buyer, its line not merged ("Znaleziono podobną
  // pozycję": Esc), the box; Esc ends the picking.
  std::vector<std::string> views =
      RunViewing(std::string(LOGO) + INTO_SALES + "o{DOWN}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{VIEW}{ENTER}{ENTER}" +
                 "{ESC}{VIEW}{ENTER}{VIEW}{ESC}{ESC}{ESC}{ESC}");
  ASSERT_EQ(views.size(), 3u);
  EXPECT_NE(views[0].find("Dodano fakturę nr: PF  /    1"), std::string::npos) << views[0];
  EXPECT_NE(views[1].find("Przekroczona maks. wartość netto dokumentu !"), std::string::npos) << views[1];
  // the pick list again, PF/2 still free in it
  EXPECT_NE(views[2].find("╠01-12/26│PF  │    2│"), std::string::npos) << views[2];
  EXPECT_EQ(ReadFile(home + "ER.Log").find("ERRCODE"), std::string::npos) << ReadFile(home + "ER.Log");

  OpenFirmRegister();
  if (HasFatalFailure()) return;
  ASSERT_EQ(d4reccount(Z5SPRZ.table), 1);
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  for (auto [name, value] : {std::pair{"PRE", "FV"}, {"NRV", "1"}, {"AKT", "2"}, {"NET", "50000000.00"},
                             {"VAT", "11500000.00"}, {"BRU", "61500000.00"}})
    EXPECT_EQ(Trimmed(Z5SPRZ.table, name), value) << name;
  DbTable* lines = Z5SPRE.table;
  ASSERT_EQ(d4reccount(lines), 2);
  ASSERT_EQ(d4go(lines, 1), 0);
  EXPECT_EQ(d4deleted(lines), 0);
  EXPECT_EQ(Trimmed(lines, "WAB"), "61500000.00");
  ASSERT_EQ(d4go(lines, 2), 0);
  EXPECT_EQ(d4deleted(lines), 1);
  ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_AUX_SECOND), 0);
  for (long rec : {1L, 2L}) {
    ASSERT_EQ(d4go(Z5SPRZ_2.table, rec), 0);
    EXPECT_EQ(Trimmed(Z5SPRZ_2.table, "REK"), rec == 1 ? "1" : "") << rec;
    EXPECT_EQ(Trimmed(Z5SPRZ_2.table, "KON"), rec == 1 ? "2" : "") << rec;
  }
  d4close_all(&env->engine);
}

#ifdef ZELSAL_TEST_FAULTS
// PF/1 of one service at 100.00 net and PF/2 of two: PF/1 makes the
// collective invoice; PF/2's link meets a full disk once. The operator sees
// the disk's box and no "Dodano fakturę nr" for PF/2, whose step is taken
// back whole: PF/2 is still offered, and gathered again into the line of the
// same service the invoice holds 300.00 / 369.00.
TEST_F(FinalInvoiceRoadTest, AStepWhoseLinkIsRefusedIsTakenBackAndGatheredAgain) {
  date = "20261210";
  MakeFirmWithSales();
  OpenFirmHeaders();
  if (HasFatalFailure()) return;
  ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_AUX_SECOND), 0);
  ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_AUX_SECOND), 0);
  for (int rec : {1, 2}) {
    const std::string quantity = std::to_string(rec), net = std::to_string(100 * rec), vat = std::to_string(23 * rec),
                      gross = std::to_string(123 * rec);
    AppendSalesDocument(Z5SPRZ_2, Z5SPRE_2, rec, 6, "PF", "20261201",
                        {{"RE4", "T"}, {"NIP", "5210000000"}, {"NET", net}, {"VAT", vat}, {"BRU", gross}},
                        {{{"NA1", "Usługa"}, {"ILO", quantity}, {"CNB", "100"}, {"CNR", "100"}, {"CBB", "123"},
                          {"CBR", "123"}, {"VAT", "1"}, {"VAS", "23"}, {"WNE", net}, {"WAV", vat}, {"WAB", gross}}});
  }
  d4close_all(&env->engine);
  // PF/1's link passes; PF/2's is refused once.
  environment = "ZELSAL_FAIL_WRITES='ENOSPC:/firma1/Z5SPOM26.DBF:1:1'";
  // PF/1 as in the road above; PF/2 picked, "Znaleziono podobną pozycję" T,
  // the disk's box; PF/2 picked again, T, "Dodano fakturę nr"; Esc ends.
  std::vector<std::string> views =
      RunViewing(std::string(LOGO) + INTO_SALES + "o{DOWN}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}T{VIEW}" +
                 "{ENTER}{VIEW}{ENTER}T{VIEW}{ENTER}{ESC}{ESC}{ESC}{ESC}");
  environment.clear();
  ASSERT_EQ(views.size(), 3u);
  for (const char* text : {"Z5SPOM26.DBF", "Brak miejsca na dysku."})
    EXPECT_NE(views[0].find(text), std::string::npos) << text << "\n" << views[0];
  EXPECT_EQ(views[0].find("Dodano fakturę nr: PF  /    2"), std::string::npos) << views[0];
  EXPECT_NE(views[1].find("╠01-12/26│PF  │    2│"), std::string::npos) << views[1];
  EXPECT_NE(views[2].find("Dodano fakturę nr: PF  /    2"), std::string::npos) << views[2];

  OpenFirmRegister();
  if (HasFatalFailure()) return;
  ASSERT_EQ(d4reccount(Z5SPRZ.table), 1);
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  for (auto [name, value] : {std::pair{"NET", "300.00"}, {"VAT", "69.00"}, {"BRU", "369.00"}})
    EXPECT_EQ(Trimmed(Z5SPRZ.table, name), value) << name;
  EXPECT_EQ(Live(Z5SPRE.table, "ILO"), std::vector<std::string>({"3.0000"}));
  EXPECT_EQ(Live(Z5SPRE.table, "WAB"), std::vector<std::string>({"369.00"}));
  ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_AUX_SECOND), 0);
  EXPECT_EQ(Live(Z5SPRZ_2.table, "REK"), std::vector<std::string>({"1", "1"}));
  d4close_all(&env->engine);
}
#endif  // ZELSAL_TEST_FAULTS

}  // namespace
