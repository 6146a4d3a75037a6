// The cash book through the real program, headless: a payment of an
// invoice from the sales register's " Płatność ", the cash book and the
// settlements from START > Kartoteki, and the refusals of bad input.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "db/index_verify.h"
#include "tables/book_tables.h"
#include "tables/cash_tables.h"
#include "tables/sales_tables.h"
#include "tests/sales/sales_road.h"

namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

constexpr const char* INTO_SETTLEMENTS = "s{ENTER}kr";
constexpr const char* PAYMENT = "{HOME}mt";

class CashRoadTest : public SalesRoadTest {
 protected:
  // The firm with its desk code KA1 set through " Kod kasy ", and one
  // document of its main register of 2025.
  void SeedDocument(Fields fields) {
    MakeFirmWithSales();
    RunToEnd(std::string(LOGO) + INTO_CASH + "kKA1{ENTER}{ESC}{ESC}{ESC}");
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    AppendRecord(Z5SPRZ.table, {{"TYV", "1"}, {"PRE", "  FV"}, {"NRV", "1"}, {"REC", "1"}, {"DAW", "20251210"},
                                {"NA1", "Odbiorca Jan Nowak"}, {"PLA", "GOTÓWKA"}, {"KKS", "1"}, {"ZAP", "N"},
                                {"KZA", "0"}, {"NET", "51.95"}, {"VAT", "11.95"}, {"BRU", "63.90"}});
    SetFields(Z5SPRZ.table, fields);
    ASSERT_EQ(d4write(Z5SPRZ.table, 1), 0);
    d4close_all(&env->engine);
  }
  void CashEntry(Fields fields) {
    ASSERT_EQ(OpenZ5KASA(0), 0);
    AppendRecord(Z5KASA.table, fields);
    d4close_all(&env->engine);
  }
  std::string Cash(long n, const char* name) {
    EXPECT_EQ(OpenZ5KASA(0), 0);
    d4go(Z5KASA.table, n);
    std::string text = FieldText(Z5KASA.table, name);
    d4close_all(&env->engine);
    return text.erase(0, text.find_first_not_of(' '));
  }
  long CashCount() {
    EXPECT_EQ(OpenZ5KASA(0), 0);
    long n = d4reccount(Z5KASA.table);
    d4close_all(&env->engine);
    return n;
  }
};

// " Płatność " of FV/1 proposes its 63.90 in the KP form; F2 writes it with
// the desk code and number 1, and FV/1 is paid.
TEST_F(CashRoadTest, InvoicePaidFromTheSalesRegister) {
  SeedDocument({});
  std::string form = Run(std::string(LOGO) + INTO_SALES + PAYMENT + "w").screen;
  EXPECT_NE(form.find("kwota..............       63.90"), std::string::npos) << form;
  EXPECT_NE(form.find("numer zapisu....... KA1 /    1"), std::string::npos) << form;
  RunToEnd(std::string(LOGO) + INTO_SALES + PAYMENT + "w{F2}{ESC}{ESC}{ESC}{ESC}");
  ASSERT_EQ(CashCount(), 1);
  EXPECT_EQ(Cash(1, "PRE"), "KA1");
  EXPECT_EQ(Cash(1, "NUM"), "1");
  EXPECT_EQ(Cash(1, "KWO"), "63.90");
  EXPECT_EQ(Cash(1, "TYZ"), "1");
  OpenFirmHeaders();
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  EXPECT_DOUBLE_EQ(f4double(d4field(Z5SPRZ.table, "KZA")), 63.90);
  EXPECT_EQ(FieldText(Z5SPRZ.table, "ZAP"), "T");
  d4close_all(&env->engine);
  // The cash book from the menu shows it.
  std::string book = Run(std::string(LOGO) + INTO_CASH).screen;
  EXPECT_NE(book.find("KA1 │    1│      63.90"), std::string::npos) << book;
}

// The posting is not started by the register: paying the invoice leaves the
// book, the flat-rate register and the monthly totals as they were.
TEST_F(CashRoadTest, PayingLeavesTheBooksAsTheyWere) {
  SeedDocument({});
  if (HasFatalFailure()) return;
  OpenFirmHeaders();
  ASSERT_EQ(OpenZ5DANE(2025, 0), 0);
  AppendRecord(Z5DANE.table, {{"LPO", "1"}, {"DAT", "20250110"}, {"PSP", "10"}, {"REC", "1"}});
  ASSERT_EQ(OpenZ5RYPR(2025, 0), 0);
  AppendRecord(Z5RYPR.table, {{"LPO", "1"}, {"DPR", "20250110"}, {"HAN", "10"}, {"REC", "1"}});
  ASSERT_EQ(OpenZ5STAK(2025), 0);
  d4close_all(&env->engine);
  const char* files[] = {"Z5DANE25.DBF", "Z5RYPR25.DBF", "Z5STAK25.DBF"};
  std::vector<std::string> before;
  for (const char* name : files) before.push_back(FileBytes(home + "firma1/" + name));
  RunToEnd(std::string(LOGO) + INTO_SALES + PAYMENT + "w{F2}{ESC}{ESC}{ESC}{ESC}");
  ASSERT_EQ(CashCount(), 1);
  for (size_t i = 0; i < before.size(); i++) {
    EXPECT_FALSE(before[i].empty()) << files[i];
    EXPECT_EQ(FileBytes(home + "firma1/" + files[i]), before[i]) << files[i];
  }
}

// What remains is proposed: 400.00 of 1000.00 with 600.00 in cash; -200.00
// of a correction, as a KW.
TEST_F(CashRoadTest, ProposalsOfWhatRemains) {
  SeedDocument({{"BRU", "1000"}, {"KZA", "600"}});
  CashEntry({{"TYP", "1"}, {"PRE", "KA1"}, {"NUM", "1"}, {"DAT", "20251210"}, {"TYZ", "1"}, {"ROK", "2025"},
             {"REK", "1"}, {"KWO", "600"}});
  std::string form = Run(std::string(LOGO) + INTO_SALES + PAYMENT + "w").screen;
  EXPECT_NE(form.find("kwota..............      400.00"), std::string::npos) << form;

  OpenFirmHeaders();
  ASSERT_EQ(change_locked(Z5SPRZ.table, 1,
                          [] {
                            SetFields(Z5SPRZ.table,
                                      {{"TYV", "3"}, {"PRE", "  FK"}, {"KRN", "-200"}, {"KRV", "0"}, {"KZA", "0"}});
                          }),
            0);
  d4close_all(&env->engine);
  ASSERT_EQ(OpenZ5KASA(0), 0);
  ASSERT_EQ(change_locked(Z5KASA.table, 1, [] { d4delete(Z5KASA.table); }), 0);
  d4close_all(&env->engine);
  form = Run(std::string(LOGO) + INTO_SALES + PAYMENT + "{ENTER}").screen;
  EXPECT_NE(form.find("kwota..............     -200.00"), std::string::npos) << form;
  EXPECT_NE(form.find("*KW 1"), std::string::npos) << form;
}

// Bad input changes nothing: a negative KP, the deletion of a posted entry,
// the change of another desk's entry.
TEST_F(CashRoadTest, BadInputIsRefused) {
  SeedDocument({});
  CashEntry({{"TYP", "1"}, {"PRE", "XX"}, {"NUM", "1"}, {"DAT", "20251201"}, {"KWO", "10"}, {"KSI", "1"}});
  std::string negative = Run(std::string(LOGO) + INTO_CASH + "w{ENTER}{ENTER}{ENTER}{ENTER}-5{ENTER}").screen;
  EXPECT_NE(negative.find("Kwota musi być dodatnia."), std::string::npos) << negative;
  std::string posted = Run(std::string(LOGO) + INTO_CASH + "u").screen;
  EXPECT_NE(posted.find("księgi."), std::string::npos) << posted;
  std::string other = Run(std::string(LOGO) + INTO_CASH + "m").screen;
  EXPECT_NE(other.find("Niezgodność kodu kasy."), std::string::npos) << other;
  EXPECT_EQ(CashCount(), 1);
  EXPECT_EQ(Cash(1, "KWO"), "10.00");
}

// The cash form weighs an entry under its locks before it writes it: a
// change raising an entry past what FV/1 has due is asked about, yes
// writing it, Esc keeping it in the form as typed. The cash book of one
// document (its " Płatność ") offers what its entries leave, which the
// operator saw: a new entry going past it is written as typed; a change
// there is weighed by what it adds against the header, which counts a
// payment entered by hand that the cash book does not hold.
struct CashFormCase {
  const char* name;
  Fields paid;            // FV/1's paid amount and flag
  const char* entry;      // the amount of its KP in the cash book
  std::string keys;       // from START to F2 in the form
  const char* answer;     // the keys at the question ("": none asked)
  const char* question;   // its first line (nullptr: none asked)
  const char* kept;       // the form's amount row kept after Esc (nullptr: closed)
  const char* kza;        // FV/1's paid amount and flag once done
  const char* zap;
  std::vector<const char*> cash;
};

constexpr const char* ASK_RAISED = "Kwota wpłacana 36.10 przekracza kwotę należną 0.00.";
constexpr const char* ASK_RAISED_OF_ONE = "Kwota wpłacana 16.10 przekracza kwotę należną 0.00.";
const std::string RAISE_IN_BOOK = std::string(INTO_CASH) + "m{ENTER}{ENTER}100{F2}";
const std::string RAISE_IN_ONES_BOOK = std::string(INTO_SALES) + PAYMENT + "m{ENTER}{ENTER}50{F2}";
const Fields PAID_WHOLE = {{"KZA", "63.90"}, {"ZAP", "T"}};

const CashFormCase CASH_FORMS[] = {
    {"ChangeRaisedAnsweredYes", PAID_WHOLE, "63.90", RAISE_IN_BOOK, "t", ASK_RAISED, nullptr, "100.00", "T",
     {"100.00"}},
    {"ChangeRaisedAnsweredEsc", PAID_WHOLE, "63.90", RAISE_IN_BOOK, "{ESC}", ASK_RAISED,
     "kwota..............      100.00", "63.90", "T", {"63.90"}},
    {"OneDocumentsChangeRaisedAnsweredYes", PAID_WHOLE, "33.90", RAISE_IN_ONES_BOOK, "t", ASK_RAISED_OF_ONE, nullptr,
     "80.00", "T", {"50.00"}},
    {"OneDocumentsChangeRaisedAnsweredEsc", PAID_WHOLE, "33.90", RAISE_IN_ONES_BOOK, "{ESC}", ASK_RAISED_OF_ONE,
     "kwota..............       50.00", "63.90", "T", {"33.90"}},
    {"OneDocumentsNewEntryPastWhatItsEntriesLeft", {{"KZA", "30"}, {"ZAP", "N"}}, "30.00",
     std::string(INTO_SALES) + PAYMENT + "w{ENTER}{ENTER}40{F2}", "", nullptr, nullptr, "70.00", "T",
     {"30.00", "40.00"}},
};

void PrintTo(const CashFormCase& c, std::ostream* out) { *out << c.name; }

class CashFormRoadTest : public CashRoadTest, public ::testing::WithParamInterface<CashFormCase> {};

TEST_P(CashFormRoadTest, AnEntryPastWhatIsDueIsAskedAboutUnlessSeen) {
  const CashFormCase& c = GetParam();
  SeedDocument(c.paid);
  CashEntry({{"TYP", "1"}, {"PRE", "KA1"}, {"NUM", "1"}, {"DAT", "20251210"}, {"TYZ", "1"}, {"ROK", "2025"},
             {"REK", "1"}, {"DOK", "FV/1"}, {"KWO", c.entry}});
  if (HasFatalFailure()) return;
  const std::vector<std::string> views =
      RunViewing(std::string(LOGO) + c.keys + "{VIEW}" + c.answer + "{VIEW}" + "{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}");
  ASSERT_EQ(views.size(), 2u);
  if (c.question) {
    for (const char* text : {c.question, "Czy zapisać wpłatę?"})
      EXPECT_NE(views[0].find(text), std::string::npos) << text << "\n" << views[0];
  }
  // Answered, no question stands: yes was written at once, not asked again.
  EXPECT_EQ(views[c.question ? 1 : 0].find("Czy zapisać wpłatę?"), std::string::npos) << views[1];
  if (c.kept) {
    EXPECT_NE(views[1].find(c.kept), std::string::npos) << c.kept << "\n" << views[1];
  }
  OpenFirmHeaders();
  if (HasFatalFailure()) return;
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  std::string kza = FieldText(Z5SPRZ.table, "KZA");
  EXPECT_EQ(kza.erase(0, kza.find_first_not_of(' ')), c.kza);
  EXPECT_EQ(FieldText(Z5SPRZ.table, "ZAP"), c.zap);
  ASSERT_EQ(OpenZ5KASA(0), 0);
  std::vector<std::string> cash;
  for (long n = 1; n <= d4reccount(Z5KASA.table); n++) {
    ASSERT_EQ(d4go(Z5KASA.table, n), 0);
    std::string amount = FieldText(Z5KASA.table, "KWO");
    if (!d4deleted(Z5KASA.table)) cash.push_back(amount.erase(0, amount.find_first_not_of(' ')));
  }
  d4close_all(&env->engine);
  EXPECT_EQ(cash, std::vector<std::string>(c.cash.begin(), c.cash.end()));
}

INSTANTIATE_TEST_SUITE_P(Rows, CashFormRoadTest, ::testing::ValuesIn(CASH_FORMS),
                         [](const auto& info) { return std::string(info.param.name); });

#ifdef ZELSAL_TEST_FAULTS
// A KP typed by hand whose write the disk refuses once: the box says the
// entry was not saved, the form keeps the amount typed, and F2 there writes
// it once.
TEST_F(CashRoadTest, AnEntryWhoseWriteIsRefusedIsKeptInTheFormAndSavedByF2) {
  SeedDocument({});
  environment = "ZELSAL_FAIL_WRITES='ENOSPC:/Z5KASA.DBF:0:1'";
  std::vector<std::string> views = RunViewing(std::string(LOGO) + INTO_CASH +
                                              "w{ENTER}{ENTER}{ENTER}{ENTER}123.45{F2}{VIEW}{ENTER}{VIEW}{ENTER}{VIEW}" +
                                              "{F2}{ESC}{ESC}{ESC}{ESC}");
  environment.clear();
  ASSERT_EQ(views.size(), 3u);
  for (const char* text : {"Zapis do zbioru", "Z5KASA.DBF", "Brak miejsca na dysku."})
    EXPECT_NE(views[0].find(text), std::string::npos) << text << "\n" << views[0];
  EXPECT_NE(views[1].find("Zapis kasy nie został zapisany."), std::string::npos) << views[1];
  for (const char* row : {"╠kwota..............      123.45   ", "[F2]-Zapisz"})
    EXPECT_NE(views[2].find(row), std::string::npos) << row << "\n" << views[2];
  ASSERT_EQ(CashCount(), 1);
  EXPECT_EQ(Cash(1, "KWO"), "123.45");
  EXPECT_EQ(Cash(1, "NUM"), "1");
  ASSERT_EQ(OpenZ5KASA(0), 0);
  char report[300] = "";
  EXPECT_EQ(d4verify(Z5KASA.table, report, sizeof report), 0) << report;
  d4close_all(&env->engine);
}
#endif  // ZELSAL_TEST_FAULTS

// A choice made on the form stays shown there, as it is stored: the source
// of a KP (F4, "1.Ewidencja sprzedaży", FV/1's settlement picked) and the
// account of a statement line (F4, the second account).
TEST_F(CashRoadTest, TheChosenSourceAndAccountStayShownOnTheForm) {
  SeedDocument({});
  ASSERT_EQ(OpenZ5ROZL(0), 0);
  AppendRecord(Z5ROZL.table, {{"ROL", "N"}, {"TYP", "N"}, {"DOK", "FV/1"}, {"DAW", "20251210"}, {"TYZ", "1"},
                              {"ROK", "2025"}, {"REK", "1"}, {"KWO", "1000"}, {"ZAP", "400"}, {"NA1", "Odbiorca"}});
  d4close_all(&env->engine);
  const std::string receipt = std::string(LOGO) + INTO_CASH + "w{ENTER}{ENTER}{F4}1{ENTER}";
  std::string form = Run(receipt).screen;
  for (const char* row : {"╠źródło dokumentu...  1.Ewidencja sprzedaży   ", "╠nr dok. źródłowego. FV/1   ",
                          "╠kwota..............      600.00   "})
    EXPECT_NE(form.find(row), std::string::npos) << row << "\n" << form;
  const std::string statement = std::string(LOGO) + INTO_CASH + "{RIGHT}{RIGHT}{ENTER}{ENTER}{F4}{DOWN}{ENTER}";
  form = Run(statement).screen;
  EXPECT_NE(form.find("╠typ konta.......... 2. POMOCNICZE 1   "), std::string::npos) << form;

  RunToEnd(receipt + "{F2}{ESC}{ESC}{ESC}{ESC}");
  RunToEnd(statement + "{ENTER}{ENTER}{ENTER}100{F2}{ESC}{ESC}{ESC}{ESC}");
  ASSERT_EQ(CashCount(), 2);
  EXPECT_EQ(Cash(1, "TYZ"), "1");
  EXPECT_EQ(Cash(1, "DOK"), "FV/1");
  EXPECT_EQ(Cash(1, "KWO"), "600.00");
  EXPECT_EQ(Cash(2, "TYP"), "3");
  EXPECT_EQ(Cash(2, "TYK"), "2");
  EXPECT_EQ(Cash(2, "KWO"), "100.00");
}

// The settlement of an invoice on credit shows what remains in " Rozliczenia ".
TEST_F(CashRoadTest, SettlementsFromTheMenu) {
  SeedDocument({});
  ASSERT_EQ(OpenZ5ROZL(0), 0);
  AppendRecord(Z5ROZL.table, {{"ROL", "N"}, {"TYP", "N"}, {"DOK", "FV/1"}, {"DAW", "20251210"}, {"TYZ", "1"},
                              {"ROK", "2025"}, {"REK", "1"}, {"KWO", "1000"}, {"ZAP", "400"}});
  d4close_all(&env->engine);
  std::string screen = Run(std::string(LOGO) + INTO_SETTLEMENTS).screen;
  EXPECT_NE(screen.find("ROZLICZENIA"), std::string::npos) << screen;
  EXPECT_NE(screen.find("600.00"), std::string::npos) << screen;
}

}  // namespace
