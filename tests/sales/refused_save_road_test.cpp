// FV/2 is entered while another workstation puts a new file in place of
// the invoice lines' index: the line entered after it is refused (the old
// index is written no more), and so is every later step that needs the
// lines, each told in its box. The line stays in its form, not saved; left
// there, the operator is back in the list of lines, then in the header's
// form; its save is refused and told, the document is
// never shown saved, and once it cannot be taken back either, the
// register's next opening removes it, naming that cause.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tables/sales_tables.h"
#include "tests/app/program_partner.h"
#include "tests/sales/sales_road.h"

namespace {

namespace fs = std::filesystem;

class RefusedSaveRoadTest : public SalesRoadTest {
 protected:
  void TearDown() override {
    Release();
    SalesRoadTest::TearDown();
  }
  // A second workstation puts a copy of the lines' index in its place once
  // the program opens `sign` (a pipe) for writing, and then makes `replaced`.
  void ReplaceLinesIndexAtSign() {
    sign = partner.Pipe(dir + "sign");
    replaced = dir + "replaced";
    ASSERT_TRUE(partner.Start([this] {
      partner.Ready();
      ProgramPartner::Await(sign);
      const std::string index = home + "firma1/Z5SPRE25.MDX";
      std::error_code failed;
      fs::copy_file(index, index + ".new", failed);
      if (!failed) fs::rename(index + ".new", index, failed);
      WriteFile(replaced, "");
      return failed ? 1 : 0;
    }));
  }
  // Ends the helper should the program never have given its sign.
  void Release() { EXPECT_EQ(partner.Stop(), 0) << "the index replaced"; }
  static bool Shows(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

  ProgramPartner partner;
  std::string sign, replaced;
};

TEST_F(RefusedSaveRoadTest, ASaveRefusedAfterTheFirstLineIsToldAndNeverShownSaved) {
  MakeFirmWithSales();
  RunToEnd(std::string(LOGO) + INTO_SALES + InvoiceKeys() + "{ESC}{ESC}{ESC}");
  ReplaceLinesIndexAtSign();
  if (HasFatalFailure()) return;
  const std::string day = "100325";
  // Line A saved, the index replaced, line B refused; its form left with
  // yes; on through the list of lines, the save, the form, Esc with yes,
  // the register; the register opened again.
  const std::vector<std::string> views = RunViewing(
      std::string(LOGO) + INTO_SALES + "d{ENTER}{ENTER}{F2}" + day + "{ENTER}" + day +
      "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}Drugi Nabywca{F4}" + LineKeys("Towar A", "3", "10", "{ENTER}") + "{TOUCH " +
      sign + "}{AWAIT " + replaced + "}" + LineKeys("Towar B", "2", "12.50", "{DOWN}{ENTER}") +
      "{VIEW}{ENTER}{VIEW}{ENTER}{VIEW}{ESC}{ESC}{VIEW}{ESC}{VIEW}{F2}t{VIEW}{ENTER}{VIEW}{ENTER}{VIEW}{ESC}{ESC}{VIEW}{ENTER}{VIEW}{ENTER}{VIEW}" +
      "{ESC}{ENTER}{VIEW}{ENTER}{VIEW}{ESC}{ESC}");
  Release();
  ASSERT_EQ(views.size(), 13u);
  const char* const replacedBox[] = {"Błąd numer    -60", "Indeks przebudowany na innym stanowisku:", "Z5SPRE25.MDX",
                                     "zamknij tabelę i otwórz ją ponownie."};
  for (int at : {0, 5, 8})
    for (const char* text : replacedBox) EXPECT_TRUE(Shows(views[at], text)) << at << ": " << text << "\n" << views[at];
  // Line B's refusal keeps it in its form, not saved; left, the list of
  // lines has line A.
  for (const char* text :
       {"Pozycja nie została jeszcze zapisana.", "Zapisz ją (F2), gdy przyczyna błędu zostanie usunięta."})
    EXPECT_TRUE(Shows(views[1], text)) << text << "\n" << views[1];
  EXPECT_TRUE(Shows(views[2], "╠ nazwa:........ Towar B")) << views[2];
  EXPECT_TRUE(Shows(views[3], "Faktura nr FV/2 z 10-03-2025")) << views[3];
  EXPECT_TRUE(Shows(views[3], "│Towar A ")) << views[3];
  EXPECT_FALSE(Shows(views[3], "Towar B")) << views[3];
  EXPECT_TRUE(Shows(views[4], "╠RAZEM: netto:       30.00       VAT:        6.90        brutto:       36.90   ╣"))
      << views[4];
  // The save: the refusal, then the box of a document not saved yet.
  for (const char* text : {"Dokument nie został jeszcze zapisany.", "Zapisz go (F2), gdy przyczyna błędu zostanie usunięta."})
    EXPECT_TRUE(Shows(views[6], text)) << text << "\n" << views[6];
  EXPECT_TRUE(Shows(views[7], "╠nazwa 1 Drugi Nabywca")) << views[7];
  EXPECT_TRUE(Shows(views[7], "[F2]-Zapisz")) << views[7];
  // The take-back: its refusal, then the box of a document left.
  for (const char* text : {"Nie wycofano dokumentu.", "Dokument zostanie usunięty przy następnym otwarciu rejestru."})
    EXPECT_TRUE(Shows(views[9], text)) << text << "\n" << views[9];
  EXPECT_TRUE(Shows(views[10], " FV│  FV/    2 ")) << views[10];
  // The register opened again removes it.
  for (const char* text : {"Dokument FV/2 nie został zapisany:",
                           "na stanowisku, na którym go wprowadzano, nie udało się go wycofać.",
                           "Jego nagłówek i pozycje zostały usunięte."})
    EXPECT_TRUE(Shows(views[11], text)) << text << "\n" << views[11];
  EXPECT_FALSE(Shows(views[12], "FV/    2")) << views[12];

  OpenFirmRegister();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Live(Z5SPRZ.table, "NRV"), std::vector<std::string>({"1"}));
  EXPECT_EQ(Live(Z5SPRE.table, "REK"), std::vector<std::string>({"1", "1"}));
  EXPECT_EQ(Live(Z5SPRE.table, "NA1"), std::vector<std::string>({"Towar A", "Towar B"}));
  d4close_all(&env->engine);
  const std::string log = ReadFile(home + "ER.Log");
  // The log keeps its own code page: its plain letters are looked for.
  EXPECT_NE(log.find("LGM(1087):Dokument FV/2 nie zosta"), std::string::npos) << log;
  EXPECT_NE(log.find("go wycofa"), std::string::npos) << log;
  EXPECT_EQ(log.find("przerwana"), std::string::npos) << log;
}

}  // namespace
