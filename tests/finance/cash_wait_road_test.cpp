// Two workstations on FV/1 of 63.90 through the real program: START >
// Kartoteki > Kasa pays it (" Wpłata " from its settlement) and deletes the
// payment (" Usuń ") while another workstation holds FV/1's header. The
// network wait given up writes nothing and is told; done again once the
// header is free, the cash entry, the header and the settlement agree.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tables/cash_tables.h"
#include "tables/sales_tables.h"
#include "tests/sales/sales_road.h"

namespace {

// " Wpłata " from the settlements of the sales register: past the date and
// the number, F4 in the source, its first item, FV/1 in the list.
constexpr const char* PAY_FV1 = "w{ENTER}{ENTER}{F4}{HOME}{ENTER}{ENTER}";

class CashWaitRoadTest : public SalesRoadTest {
 protected:
  // FV/1 of 63.90 saved through the register with its settlement entry; the
  // test's side pointed at the firm for the workstation that holds FV/1.
  void MakeInvoice() {
    MakeFirm();
    RunToEnd(std::string(LOGO) + INTO_SALES + InvoiceKeys() + "{ESC}{ESC}{ESC}");
    OpenFirmHeaders();
    d4close_all(&env->engine);
  }
  // The keys run with FV/1's header held by another workstation from the
  // first stop to the second.
  std::vector<std::string> RunWithHeaderHeldOnce(const std::string& keys) {
    std::optional<HeldHeaderRecord> other;
    return RunViewing(keys, [&](int stop) {
      if (stop == 0) {
        other.emplace(env, 1);
        EXPECT_TRUE(other->Held());
      } else if (stop == 1) {
        other.reset();
      }
    });
  }
  // "TYP NUM DAT KWO TYZ ROK REK DOK" of the live cash entries; FV/1's
  // "KZA ZAP OZA"; its settlement's "ZAP ROL".
  std::string CashBook() {
    EXPECT_EQ(OpenZ5KASA(0), 0);
    std::string all;
    for (const char* name : {"TYP", "NUM", "DAT", "KWO", "TYZ", "ROK", "REK", "DOK"}) {
      for (const std::string& value : Live(Z5KASA.table, name)) all += value + " ";
      all += "|";
    }
    d4close_all(&env->engine);
    return all;
  }
  std::string Invoice() {
    OpenFirmHeaders();
    EXPECT_EQ(d4go(Z5SPRZ.table, 1), 0);
    std::string text = FieldText(Z5SPRZ.table, "KZA") + " " + FieldText(Z5SPRZ.table, "ZAP") + " " +
                       FieldText(Z5SPRZ.table, "OZA");
    d4close_all(&env->engine);
    return text;
  }
  std::string Settlement() {
    EXPECT_EQ(OpenZ5ROZL(0), 0);
    std::string text;
    for (const std::string& value : Live(Z5ROZL.table, "ZAP")) text += value + " ";
    for (const std::string& value : Live(Z5ROZL.table, "ROL")) text += value;
    d4close_all(&env->engine);
    return text;
  }
};

TEST_F(CashWaitRoadTest, APaymentAndItsDeletionWhoseHeaderWaitWasGivenUpAreDoneOnceLater) {
  MakeInvoice();
  if (HasFatalFailure()) return;
  // F2 meets the held header: Esc in the network wait, the box, the form
  // kept as typed; once the header is free F2 there, its next form left
  // with Esc.
  std::vector<std::string> views = RunWithHeaderHeldOnce(std::string(LOGO) + INTO_CASH + PAY_FV1 +
                                                         "{VIEW}{F2}{ESC}{VIEW}{ENTER}{VIEW}{F2}{ESC}{VIEW}{ESC}{ESC}{ESC}");
  ASSERT_EQ(views.size(), 4u);
  EXPECT_NE(views[0].find("kwota..............       63.90"), std::string::npos) << views[0];
  for (const char* text : {"Zapłata dokumentu FV/1 nie została zapisana.", "Inne stanowisko używa danych dokumentu."})
    EXPECT_NE(views[1].find(text), std::string::npos) << text << "\n" << views[1];
  for (const char* row : {"╠nr dok. źródłowego. FV/1   ", "╠kwota..............       63.90   ", "[F2]-Zapisz"})
    EXPECT_NE(views[2].find(row), std::string::npos) << row << "\n" << views[2];
  EXPECT_NE(views[3].find("10-03/25│wpłata gotówki    │    │    1│      63.90"), std::string::npos) << views[3];
  EXPECT_EQ(CashBook(), "1 |1 |20250310 |63.90 |1 |2025 |1 |FV/1 |");
  EXPECT_EQ(Invoice(), "      63.90 T *KP 1 10-03-2025");
  EXPECT_EQ(Settlement(), "63.90 R");

  // " Usuń " asked and confirmed meets the held header: nothing is deleted
  // and the operator is told; once the header is free, deleted, FV/1 is
  // unpaid again.
  views = RunWithHeaderHeldOnce(std::string(LOGO) + INTO_CASH + "{VIEW}ut{ESC}{VIEW}{ENTER}ut{VIEW}{ESC}{ESC}{ESC}");
  ASSERT_EQ(views.size(), 3u);
  for (const char* text : {"Zapis kasy nie został usunięty.", "Inne stanowisko używa danych dokumentu."})
    EXPECT_NE(views[1].find(text), std::string::npos) << text << "\n" << views[1];
  EXPECT_NE(views[1].find("      63.90"), std::string::npos) << views[1];
  EXPECT_EQ(views[2].find("      63.90"), std::string::npos) << views[2];
  EXPECT_EQ(CashBook(), "||||||||");
  EXPECT_EQ(Invoice(), "       0.00 N *KP 1 10-03-2025");
  EXPECT_EQ(Settlement(), "0.00 N");
}

}  // namespace
