// Two workstations on " Dodaj " of the final invoice, in a firm of 2025
// with FV/1 saved and six advance invoices of one buyer in its auxiliary
// register. A runs " 1. KOŃCOWA do zaliczkowych " to one of its boxes, a
// box its road once showed with the register's tables locked; while the
// box stands, another program C saves an invoice in the main register,
// deletes or gathers an advance invoice of the auxiliary register, or pays
// FV/1, and ends without ever waiting for the data. Then A's answer does
// what it says, weighed again under the locks its road takes once more: an
// advance invoice C deleted or gathered meanwhile is refused and told.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/sales/workstations_road.h"

namespace {

// ---- A's road, from START

// " Dodaj " > " 1. KOŃCOWA do zaliczkowych ": the pick list of the advance
// invoices FZ/1 to FZ/6.
const std::string DODAJ = std::string(INTO_SALES) + "o{ENTER}";
// FZ/1 picked, the number window (FV/2) passed: "Dodano fakturę nr".
const std::string FZ1_ADDED = DODAJ + "{ENTER}{ENTER}{ENTER}{ENTER}";
// The pick list of the invoice's next document, FZ/2 first.
const std::string PICKING = FZ1_ADDED + "{ENTER}";
// FZ/2 picked: its line, of T1 as FZ/1's, is found like the invoice's.
const std::string FZ2_SIMILAR = PICKING + "{ENTER}";
const std::string FZ2_MORE = FZ2_SIMILAR + "t";
const std::string FZ2_ADDED = FZ2_MORE + "t";
// Esc at the pick list: the run's end.
const std::string RUN_END = PICKING + "{ESC}";

// ---- C's roads

const ThirdRoad C_SAVES_INVOICE = {std::string(INTO_SALES) + InvoiceKeys("100325", "Drugi Nabywca"), ""};
// In the auxiliary register: " Modyfikuj " > " Usuń " of FZ/3 (or FZ/2), yes.
const ThirdRoad C_DELETES_FZ3 = {"s{ENTER}p{HOME}{DOWN}{DOWN}mut", ""};
const ThirdRoad C_DELETES_FZ2 = {"s{ENTER}p{HOME}{DOWN}mut", ""};
// " Drukuj " > " KP " of FV/1, its amount as offered.
const ThirdRoad C_PAYS_FV1 = {std::string(INTO_SALES) + "{HOME}" + RECEIPT + "{ENTER}", "{ESC}"};
// A final invoice of its own, FV/3, of the first advance invoice offered
// (FZ/2): C's own "Dodano fakturę nr", then its pick list left.
const ThirdRoad C_GATHERS_FZ2 = {std::string(INTO_SALES) + "o{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}", "{ENTER}{ESC}"};

// ---- what the firm holds

// The live invoices (number and paid amount), the lines with a code (the
// invoice's record, code, quantity, whether it holds its stock), the live
// advance invoices with the record of the invoice they are gathered into,
// the cash entries, and T1's stock where the goods are kept.
const std::string FV1 = "naglowki: [FV 1 0.00]";
const std::string FV1_PAID = "naglowki: [FV 1 63.90]";
const std::string ALL_FREE = "zaliczki: [1 0] [2 0] [3 0] [4 0] [5 0] [6 0]\n";
const std::string FZ1_IN = "zaliczki: [1 2] [2 0] [3 0] [4 0] [5 0] [6 0]\n";
const std::string NO_CASH = "kasa:\n";
// A's FV/2 of FZ/1: its line of T1, 63.90 paid.
const std::string A_FZ1 = " [FV 2 63.90]";
const std::string A_FZ1_LINE = "pozycje: [2 T1 1.0000 N]\n";
// C's invoice, FV/3 (FV/2 where A made none).
const std::string C_FV3 = " [FV 3 0.00]\n";

const std::string FZ1_AND_C = FV1 + A_FZ1 + C_FV3 + A_FZ1_LINE + FZ1_IN + NO_CASH;
const std::string FZ1_NO_FZ3 = FV1 + A_FZ1 + "\n" + A_FZ1_LINE + "zaliczki: [1 2] [2 0] [4 0] [5 0] [6 0]\n" + NO_CASH;
const std::string FZ1_NO_FZ2 = FV1 + A_FZ1 + "\n" + A_FZ1_LINE + "zaliczki: [1 2] [3 0] [4 0] [5 0] [6 0]\n" + NO_CASH;
// FZ/2 merged into FZ/1's line, its quantity grown or not.
const std::string FZ12_AND_C = FV1 + " [FV 2 127.80]" + C_FV3 + "pozycje: [2 T1 2.0000 N]\n" +
                               "zaliczki: [1 2] [2 2] [3 0] [4 0] [5 0] [6 0]\n" + NO_CASH;
const std::string FZ12_VALUES_NO_FZ3 = FV1 + " [FV 2 127.80]\n" + "pozycje: [2 T1 1.0000 N]\n" +
                                       "zaliczki: [1 2] [2 2] [4 0] [5 0] [6 0]\n" + NO_CASH;
const std::string FZ12_FV1_PAID = FV1_PAID + " [FV 2 127.80]\n" + "pozycje: [2 T1 2.0000 N]\n" +
                                  "zaliczki: [1 2] [2 2] [3 0] [4 0] [5 0] [6 0]\n" + "kasa: [63.90]\n";
// C's FV/3 of FZ/2 beside A's of FZ/1.
const std::string FZ1_C_FZ2 = FV1 + A_FZ1 + " [FV 3 63.90]\n" + "pozycje: [2 T1 1.0000 N] [3 T1 1.0000 N]\n" +
                              "zaliczki: [1 2] [2 3] [3 0] [4 0] [5 0] [6 0]\n" + NO_CASH;
// FZ/2's step refused past its merged line, neither taken back: the
// invoice left marked.
const std::string FZ12_LEFT_AND_C = FV1 + " [FV 2 63.90]" + C_FV3 + "pozycje: [2 T1 2.0000 N]\n" + FZ1_IN + NO_CASH;
// A's FV/2 of FZ/4, paid 150.00.
const std::string FZ4_AND_C = FV1 + " [FV 2 150.00]" + C_FV3 + A_FZ1_LINE +
                              "zaliczki: [1 0] [2 0] [3 0] [4 2] [5 0] [6 0]\n" + NO_CASH;
// No invoice of A's: C's FV/2, or C's FV/3 beside FV/2 taken back.
const std::string ONLY_C_FV2 = FV1 + " [FV 2 0.00]\npozycje:\n" + ALL_FREE + NO_CASH;
const std::string TAKEN_BACK_C_FV3 = FV1 + C_FV3 + "pozycje:\n" + ALL_FREE + NO_CASH;
const std::string TAKEN_BACK_NO_FZ3 = FV1 + "\npozycje:\nzaliczki: [1 0] [2 0] [4 0] [5 0] [6 0]\n" + NO_CASH;
// The goods kept: T1 out of stock by A's end; T1 missing from the goods.
const std::string FZ1_STOCK_AND_C = FV1 + A_FZ1 + C_FV3 + "pozycje: [2 T1 1.0000 T]\n" + FZ1_IN + NO_CASH +
                                    "towary: [T1 9.0000]\n";
const std::string FZ1_NO_T1_AND_C = FZ1_AND_C + "towary: [T9 10.0000]\n";
const std::string TAKEN_BACK_NO_T1 = TAKEN_BACK_C_FV3 + "towary: [T9 10.0000]\n";
const std::string TAKEN_BACK_NO_T1_FZ3 = TAKEN_BACK_NO_FZ3 + "towary: [T9 10.0000]\n";
// The sum of A's advances in the cash book beside C's KP of FV/1.
const std::string FZ1_CASH_FV1_PAID = FV1_PAID + A_FZ1 + "\n" + A_FZ1_LINE + FZ1_IN + "kasa: [63.90] [63.90]\n";

// The goods the firm keeps for the run's end to take T1 from: none (no
// stock is taken), T1 with 10 in stock, or goods without T1.
enum class Goods { NONE, T1, WITHOUT_T1 };

// A's box: the firm's goods and whether the sum of advances goes to the
// cash book; A's keys to its box, what it says; C's road meanwhile.
struct HeldBox {
  const char* name;
  Goods goods;
  bool cash;
  std::string toBox;
  std::vector<const char*> box;
  const ThirdRoad& c;
  // A's keys at its box and after it, back to the register; what the
  // screen taken by the {VIEW} among them, when they have one, says.
  const char* answer;
  std::vector<const char*> answered;
  const std::string& byC;
  const std::string& afterA;
};

const char* const REFUSED = "Dokument FZ  /    2 nie został dodany do faktury.";

const HeldBox HELD_BOXES[] = {
    {"FirstStepAdded", Goods::NONE, false, FZ1_ADDED, {"Dodano fakturę nr: FZ  /    1"}, C_SAVES_INVOICE,
     "{ENTER}{ESC}", {}, FZ1_AND_C, FZ1_AND_C},
    // Nothing was held at the pick list before either.
    {"PickList", Goods::NONE, false, PICKING, {"╠01-03/25│FZ  │    2│"}, C_DELETES_FZ3, "{ESC}", {}, FZ1_NO_FZ3,
     FZ1_NO_FZ3},
    {"SimilarLine", Goods::NONE, false, FZ2_SIMILAR, {"Znaleziono podobną pozycję. Czy aktualizować ?"},
     C_SAVES_INVOICE, "tt{ENTER}{ESC}", {}, FZ1_AND_C, FZ12_AND_C},
    {"SimilarLineOfADeletedDocument", Goods::NONE, false, FZ2_SIMILAR,
     {"Znaleziono podobną pozycję. Czy aktualizować ?"}, C_DELETES_FZ2, "tt{VIEW}{ENTER}{ESC}",
     {REFUSED, "Dokument został usunięty na innym stanowisku."}, FZ1_NO_FZ2, FZ1_NO_FZ2},
    {"SimilarLineOfADocumentGatheredElsewhere", Goods::NONE, false, FZ2_SIMILAR,
     {"Znaleziono podobną pozycję. Czy aktualizować ?"}, C_GATHERS_FZ2, "tt{VIEW}{ENTER}{ESC}",
     {REFUSED, "Dokument został dodany do innej faktury na innym stanowisku."}, FZ1_C_FZ2, FZ1_C_FZ2},
    // Esc merges the values alone.
    {"MoreQuantity", Goods::NONE, false, FZ2_MORE, {"Czy zwiększyć ilość?"}, C_DELETES_FZ3, "{ESC}{ENTER}{ESC}", {},
     FZ1_NO_FZ3, FZ12_VALUES_NO_FZ3},
    {"SecondStepAdded", Goods::NONE, false, FZ2_ADDED, {"Dodano fakturę nr: FZ  /    2"}, C_PAYS_FV1, "{ENTER}{ESC}",
     {}, FZ12_FV1_PAID, FZ12_FV1_PAID},
    // FZ/4 first, paid 150.00 of its 123.00; then "Dodano fakturę nr".
    {"PaidMoreThanGross", Goods::NONE, false, DODAJ + "{DOWN}{DOWN}{DOWN}{ENTER}{ENTER}{ENTER}{ENTER}",
     {"Kwota zapłacona jest większa od wartości brutto!"}, C_SAVES_INVOICE, "{ENTER}{VIEW}{ENTER}{ESC}",
     {"Dodano fakturę nr: FZ  /    4"}, FZ4_AND_C, FZ4_AND_C},
    // FZ/5, of 99 999 999.00, after FZ/1: the invoice's gross past its field.
    {"TooLarge", Goods::NONE, false, PICKING + "{DOWN}{DOWN}{DOWN}{ENTER}", {"Przekroczona maks. wartość"},
     C_SAVES_INVOICE, "{ENTER}{ESC}", {}, FZ1_AND_C, FZ1_AND_C},
    // FZ/6, without lines, after FZ/1; or first.
    {"NoLines", Goods::NONE, false, PICKING + "{DOWN}{DOWN}{DOWN}{DOWN}{ENTER}", {"Brak pozycji !"}, C_DELETES_FZ3,
     "{ENTER}{ESC}", {}, FZ1_NO_FZ3, FZ1_NO_FZ3},
    {"LinesNotCopied", Goods::NONE, false, DODAJ + "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{ENTER}{ENTER}{ENTER}{ENTER}",
     {"Błąd przepisania pozycji."}, C_SAVES_INVOICE, "{ENTER}", {}, ONLY_C_FV2, ONLY_C_FV2},
    // The end: the stock report's pause once T1 left the stock.
    {"StockReportPause", Goods::T1, false, RUN_END, {"AKTUALIZACJA ILOŚCI", "Naciśnij dowolny klawisz..."},
     C_SAVES_INVOICE, "{ENTER}", {}, FZ1_STOCK_AND_C, FZ1_STOCK_AND_C},
    // T1 missing from the goods: the failure's box, its question (yes goes
    // on without T1's stock, Esc takes the invoice back), the pause; the
    // invoice's box.
    {"StockFailure", Goods::WITHOUT_T1, false, RUN_END, {"Nie zaktualizowano stanu ilościowego !"},
     C_SAVES_INVOICE, "{ENTER}t{ENTER}", {}, FZ1_NO_T1_AND_C, FZ1_NO_T1_AND_C},
    {"StockGoOnQuestion", Goods::WITHOUT_T1, false, RUN_END + "{ENTER}", {"Czy kontynuować operację ?"},
     C_SAVES_INVOICE, "{ESC}{ENTER}{VIEW}{ENTER}",
     {"Faktura FV/2 nie została zapisana.", "Dodane do niej dokumenty są znowu wolne."}, FZ1_NO_T1_AND_C,
     TAKEN_BACK_NO_T1},
    {"InvoiceNotWritten", Goods::WITHOUT_T1, false, RUN_END + "{ENTER}{ESC}{ENTER}",
     {"Faktura FV/2 nie została zapisana.", "Dodane do niej dokumenty są znowu wolne."}, C_DELETES_FZ3, "{ENTER}",
     {}, TAKEN_BACK_NO_T1_FZ3, TAKEN_BACK_NO_T1_FZ3},
    {"AddedToCash", Goods::NONE, true, RUN_END, {"Dopisano do kasy."}, C_PAYS_FV1, "{ENTER}", {}, FZ1_CASH_FV1_PAID,
     FZ1_CASH_FV1_PAID},
};

void PrintTo(const HeldBox& h, std::ostream* out) { *out << h.name; }

class FinalInvoiceWorkstationsRoadTest : public WorkstationsRoadTest {
 protected:
  // FZ/`rec` of 01-03-2025 to the buyer of NIP 5210000000: one line of the
  // goods `code` at `gross`, `paid` of it paid; or none.
  static void AppendAdvance(int rec, const char* code, const char* gross, const char* paid, bool line = true) {
    const Fields header = {{"RE4", "T"}, {"NIP", "5210000000"}, {"BRU", gross}, {"KZA", paid}, {"ZAP", "N"},
                           {"PLA", "PRZELEW"}, {"REK", "0"}};
    if (!line) {
      AppendSalesDocument(Z5SPRZ_2, Z5SPRE_2, rec, 11, "FZ", "20250301", header, {});
      return;
    }
    AppendSalesDocument(Z5SPRZ_2, Z5SPRE_2, rec, 11, "FZ", "20250301", header,
                        {{{"KOT", code}, {"NA1", "Towar"}, {"ILO", "1"}, {"CNB", "100"}, {"CNR", "100"},
                          {"CBB", gross}, {"CBR", gross}, {"VAT", "1"}, {"VAS", "23"}, {"WNE", "51.95"},
                          {"WAV", "11.95"}, {"WAB", gross}, {"ZRP", "1"}, {"STA", "T"}}});
  }
  // FV/1 of 63.90 saved through the register; FZ/1 and FZ/2 of one T1 at
  // 123.00, 63.90 paid; FZ/3 of T2; FZ/4 of T1 paid 150.00; FZ/5 of T2 at
  // 99 999 999.00; FZ/6 without lines. The goods and the cash book as
  // `goods` and `cash` say.
  void MakeFirm(Goods goods, bool cash) {
    MakeFirmWithSales();
    RunToEnd(std::string(LOGO) + INTO_SALES + InvoiceKeys() + LEAVE);
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_AUX_SECOND), 0);
    ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_AUX_SECOND), 0);
    AppendAdvance(1, "T1", "123", "63.90");
    AppendAdvance(2, "T1", "123", "63.90");
    AppendAdvance(3, "T2", "123", "0");
    AppendAdvance(4, "T1", "123", "150");
    AppendAdvance(5, "T2", "99999999", "0");
    AppendAdvance(6, "", "0", "0", false);
    if (HasFatalFailure()) return;
    ASSERT_EQ(LoadEwidencjeOptions(), 0);
    salesOptions.paidToCash = cash ? 'T' : 'N';
    if (goods != Goods::NONE) {
      salesOptions.stockOnEntry = 'T';
      salesOptions.stockRulesForAuxiliary = 'N';
      ASSERT_EQ(OpenZ5TOWA(0), 0);
      AppendRecord(Z5TOWA.table, {{"KOD", goods == Goods::T1 ? "T1" : "T9"}, {"NA1", "Towar"}, {"ILO", "10"},
                                  {"CSN", "100"}, {"VST", "1"}, {"RYT", "1"}, {"RTY", "3"}, {"RYS", "8.5"}});
    }
    ASSERT_EQ(SaveEwidencjeOptions(), 0);
    d4close_all(&env->engine);
    stocked = goods != Goods::NONE;
  }
  // What the firm holds, as the constants above say it.
  std::string Figures() {
    OpenFirmRegister();
    if (HasFatalFailure()) return "";
    EXPECT_EQ(OpenZ5SPRZ(0, 0, SALES_AUX_SECOND), 0);
    EXPECT_EQ(OpenZ5KASA(0), 0);
    std::string lines = "pozycje:";
    DbTable* l = Z5SPRE.table;
    for (long r = 1; r <= d4reccount(l); r++) {
      EXPECT_EQ(d4go(l, r), 0);
      if (d4deleted(l) || FieldText(l, "KOT").empty()) continue;
      lines += " [" + std::to_string(f4long(d4field(l, "REK"))) + " " + FieldText(l, "KOT") + " " +
               FieldText(l, "ILO").substr(FieldText(l, "ILO").find_first_not_of(' ')) + " " + FieldText(l, "STA") +
               "]";
    }
    std::string out = Listed("naglowki:", Z5SPRZ.table, {"PRE", "NRV", "KZA"}) + lines + "\n" +
                      Listed("zaliczki:", Z5SPRZ_2.table, {"NRV", "REK"}) + Listed("kasa:", Z5KASA.table, {"KWO"});
    if (stocked) {
      EXPECT_EQ(OpenZ5TOWA(0), 0);
      out += Listed("towary:", Z5TOWA.table, {"KOD", "ILO"});
    }
    d4close_all(&env->engine);
    return out;
  }
  // A run to its box; C started and run to its end while the box stands;
  // A's answer. A's screens: at the box, then at each {VIEW} of its answer.
  // C's screen at its first key wait after its save, its last screen, and
  // what the firm holds once C is done.
  struct Met {
    Stopped a;
    Outcome c;
    std::string cAtSave, byC;
  };
  Met Meet(const std::string& toBox, const ThirdRoad& road, const std::string& answer) {
    Met met;
    met.a = RunStopping(std::string(LOGO) + toBox + "{VIEW}" + answer + TO_MENU_BAR + "z", [&](int stop) {
      if (stop != 0) return;
      met.c = RunC(road, &met.cAtSave);
      met.byC = Figures();
    });
    return met;
  }
  // C never waited: at its first key wait after its save no notice stood,
  // nor at its end.
  void ExpectNoWait(const Met& met) {
    EXPECT_EQ(met.c.exit, 0) << ReadFile(dir + "c-out.txt") << Text(met.c.screen);
    for (const std::string& screen : {met.cAtSave, met.c.screen})
      for (const char* waiting : WAITING_SIGNS)
        EXPECT_FALSE(Shows(screen, waiting)) << waiting << "\n" << Text(screen);
  }

  bool stocked = false;
};

class FinalInvoiceHeldBoxRoadTest : public FinalInvoiceWorkstationsRoadTest,
                                    public ::testing::WithParamInterface<HeldBox> {};

TEST_P(FinalInvoiceHeldBoxRoadTest, AnotherWorkstationWritesWhileTheBoxStandsAndTheAnswerIsWeighedAgain) {
  const HeldBox& row = GetParam();
  MakeFirm(row.goods, row.cash);
  if (HasFatalFailure()) return;
  std::remove((home + "ER.Log").c_str());

  const Met met = Meet(row.toBox, row.c, row.answer);
  ASSERT_EQ(met.a.views.size(), row.answered.empty() ? 1u : 2u);
  EXPECT_EQ(met.a.exit, 0) << (met.a.exit == -1 ? "A never ended (killed)\n" : "") << ReadFile(dir + "out.txt");
  for (const char* text : row.box) EXPECT_TRUE(Shows(met.a.views[0], text)) << text << "\n" << Text(met.a.views[0]);
  ExpectNoWait(met);
  EXPECT_EQ(met.byC, row.byC) << "C's work beside A's";
  for (const char* text : row.answered)
    EXPECT_TRUE(Shows(met.a.views.back(), text)) << text << "\n" << Text(met.a.views.back());
  EXPECT_EQ(Figures(), row.afterA);
  EXPECT_EQ(EngineErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, FinalInvoiceHeldBoxRoadTest, ::testing::ValuesIn(HELD_BOXES),
                         [](const ::testing::TestParamInfo<HeldBox>& info) { return std::string(info.param.name); });

#ifdef ZELSAL_TEST_FAULTS
// The disk refuses the cash entry of the sum of advances once: past the
// disk's box, the payment's own box ("Zapłata dokumentu FV/2 nie została
// zapisana.") stands while C saves its invoice; then the invoice is taken
// back whole, told, FZ/1 free, C's invoice kept.
TEST_F(FinalInvoiceWorkstationsRoadTest, AnotherWorkstationWritesWhileTheRefusedCashEntrysBoxStands) {
  MakeFirm(Goods::NONE, true);
  if (HasFatalFailure()) return;
  environment = "ZELSAL_FAIL_WRITES='ENOSPC:/firma1/Z5KASA.DBF:0:1'";
  const Met met = Meet(RUN_END + "{ENTER}", C_SAVES_INVOICE, "{ENTER}{VIEW}{ENTER}");
  environment.clear();
  ASSERT_EQ(met.a.views.size(), 2u);
  EXPECT_EQ(met.a.exit, 0) << ReadFile(dir + "out.txt");
  EXPECT_TRUE(Shows(met.a.views[0], "Zapłata dokumentu FV/2 nie została zapisana.")) << Text(met.a.views[0]);
  ExpectNoWait(met);
  EXPECT_EQ(met.byC, FZ1_AND_C);
  for (const char* text : {"Faktura FV/2 nie została zapisana.", "Dodane do niej dokumenty są znowu wolne."})
    EXPECT_TRUE(Shows(met.a.views[1], text)) << text << "\n" << Text(met.a.views[1]);
  EXPECT_EQ(Figures(), TAKEN_BACK_C_FV3);
}

// FZ/2's step, its line merged into FZ/1's, meets a disk full from its
// link on, its take-back too: past the disk's box, the box telling what
// stayed stands while C saves its invoice. The invoice is left marked as
// the refusal left it; the next opening takes it back whole, C's invoice
// kept.
TEST_F(FinalInvoiceWorkstationsRoadTest, AnotherWorkstationWritesWhileTheStepNotTakenBacksBoxStands) {
  MakeFirm(Goods::NONE, false);
  if (HasFatalFailure()) return;
  KeepFirm();
  // The step's writes: the merged line, then the link's mark.
  const std::vector<Write> writes =
      WatchedWrites(std::string(LOGO) + PICKING + "{ENTER}" + WATCH_SIGN + "tt{ENTER}{ESC}" + TO_MENU_BAR);
  ASSERT_GE(writes.size(), 2u);
  ASSERT_EQ(writes[0].file, "Z5SPRE25.DBF");
  ASSERT_EQ(writes[1].file, "Z5SPOM25.MRK");
  PutFirmBack();
  environment = FullFrom(writes[1], 30);
  const Met met = Meet(FZ2_ADDED + "{ENTER}", C_SAVES_INVOICE, "{ENTER}");
  environment.clear();
  ASSERT_EQ(met.a.views.size(), 1u);
  EXPECT_EQ(met.a.exit, 0) << ReadFile(dir + "out.txt");
  for (const char* text : {"Nie cofnięto w całości dodania dokumentu FZ  /    2.",
                           "Faktura zostanie usunięta przy następnym otwarciu rejestru.",
                           "Nie przywrócono pozycji: Towar."})
    EXPECT_TRUE(Shows(met.a.views[0], text)) << text << "\n" << Text(met.a.views[0]);
  ExpectNoWait(met);
  EXPECT_EQ(met.byC, FZ12_LEFT_AND_C);
  EXPECT_EQ(Figures(), FZ12_LEFT_AND_C);
  // The next opening, past its boxes.
  RunToEnd(std::string(LOGO) + INTO_SALES + "{HOME}{HOME}{HOME}{HOME}" + TO_MENU_BAR);
  EXPECT_EQ(Figures(), TAKEN_BACK_C_FV3);
}
#endif  // ZELSAL_TEST_FAULTS

}  // namespace
