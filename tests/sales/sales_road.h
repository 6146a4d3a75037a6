// Road tests of the sales register: the firm FIRMA1 made through the
// program, its sales files made by entering the register once, and its main
// register of the run's working year opened on the test's side.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/option_sets.h"
#include "db/db_lock.h"
#include "tables/firm_tables.h"
#include "tables/masterdata_tables.h"
#include "tables/sales_tables.h"
#include "tests/app/program_road.h"
#include "tests/sales/sales_fixture.h"
#include "tests/sales/write_kill.h"

constexpr const char* INTO_SALES = "s{ENTER}s";
// START > " Kartoteki " > " Kasa ".
constexpr const char* INTO_CASH = "s{ENTER}kk";

class SalesRoadTest : public ProgramRoadTest {
 protected:
  // The live records of a table, each as its `field`'s value.
  static std::vector<std::string> Live(DbTable* t, const char* field) {
    std::vector<std::string> out;
    for (long r = 1; r <= d4reccount(t); r++) {
      EXPECT_EQ(d4go(t, r), 0);
      if (!d4deleted(t)) {
        std::string text = FieldText(t, field);
        out.push_back(text.erase(0, text.find_first_not_of(' ')));
      }
    }
    return out;
  }
  // The live records of a table after `title`, each as its fields' values
  // in brackets: "title: [a b] [c d]".
  static std::string Listed(const char* title, DbTable* t, std::initializer_list<const char*> fields) {
    std::string out = title;
    for (long r = 1; r <= d4reccount(t); r++) {
      EXPECT_EQ(d4go(t, r), 0);
      if (d4deleted(t)) continue;
      std::string record;
      for (const char* field : fields) {
        std::string text = FieldText(t, field);
        record += (record.empty() ? "" : " ") + text.erase(0, text.find_first_not_of(' '));
      }
      out += " [" + record + "]";
    }
    return out + "\n";
  }
  // The firm's folder kept aside, and put back before each run from it.
  void KeepFirm() { CopyFolder(home + "firma1", dir + "kept"); }
  void PutFirmBack() { CopyFolder(dir + "kept", home + "firma1"); }
  void MakeFirm() { RunToEnd(std::string(LOGO) + "kdFIRMA1{ENTER}firma1{ENTER}{ENTER}{F2}t{ESC}"); }
  void MakeFirmWithSales() {
    MakeFirm();
    RunToEnd(std::string(LOGO) + INTO_SALES + "{ESC}{ESC}");
  }
  // The headers of the firm's main register of the run's year.
  void OpenFirmHeaders() {
    TransDir(EnvFromDiskPath(home + "firma1/").c_str(), &env->dataPath);
    ASSERT_EQ(ChangeDir(&env->dataPath, 0, 0), 0);
    env->settlementYear = std::stoi(date.substr(0, 4));
    ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_MAIN), 0);
  }
  // The firm with sales and its seller Firma Testowa, NIP 526-000-12-34;
  // its headers and its parameters left open.
  void MakeFirmWithSeller() {
    MakeFirmWithSales();
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5PAWL(), 0);
    ASSERT_EQ(change_locked(Z5PAWL.table, 1,
                            [] { SetFields(Z5PAWL.table, {{"NA1", "Firma Testowa"}, {"NIP", "526-000-12-34"}}); }),
              0);
  }
  // The firm with sales and K1 among its contractors: not a VAT payer by
  // its mark, its NIP 1234563218.
  void MakeFirmWithContractorK1() {
    MakeFirmWithSales();
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5KHNT(0), 0);
    AppendRecord(Z5KHNT.table, {{"KOD", "K1"}, {"NA1", "Kontrahent Pierwszy"}, {"NIP", "1234563218"}, {"CZV", "N"},
                                {"STA", "A"}, {"TYP", "2"}});
    d4close_all(&env->engine);
  }
  // The headers and the lines.
  void OpenFirmRegister() {
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_MAIN), 0);
  }
  // The firm with DONICA30 in its goods: 10 in stock at 45.00 net, 55.35
  // gross, 23 %; its headers and goods left open.
  void MakeFirmWithDonica() {
    MakeFirmWithSales();
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5TOWA(0), 0);
    AppendRecord(Z5TOWA.table, {{"KOD", "DONICA30"}, {"NA1", "Donica 30 cm"}, {"ILO", "10"}, {"CSN", "45"},
                                {"CSB", "55.35"}, {"VST", "1"}});
  }
  // The firm with sales whose lines take their goods from stock; its
  // register and its goods left open.
  void MakeFirmWithStockedSales() {
    MakeFirmWithSales();
    OpenFirmRegister();
    if (HasFatalFailure()) return;
    ASSERT_EQ(LoadEwidencjeOptions(), 0);
    salesOptions.stockOnEntry = 'T';
    ASSERT_EQ(SaveEwidencjeOptions(), 0);
    ASSERT_EQ(OpenZ5TOWA(0), 0);
  }
};

// The same with no print queue: the print dialog offers the file only.
class SalesPrintingRoadTest : public SalesRoadTest {
 protected:
  void SetUp() override {
    SalesRoadTest::SetUp();
    if (HasFatalFailure()) return;
    printQueue.Start(dir);
  }
  void TearDown() override {
    printQueue.Stop();
    SalesRoadTest::TearDown();
  }
  NoPrintQueue printQueue;
};

// From the register: FV/1 of 10-03-2025 to a buyer typed by hand, its line
// DONICA30 (the GTU menu passed, the catalogue's price and rate kept) of 2
// pieces; saved, the next document's form left.
inline const std::string ISSUE_DONICA_FV1 = std::string("d{ENTER}{ENTER}{F2}100325{ENTER}100325{ENTER}") +
                                            "{ENTER}{ENTER}{ENTER}{ENTER}Odbiorca Testowy{F4}DONICA30{ENTER}{ENTER}" +
                                            "2{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{F2}t{ESC}{ESC}{ESC}{F2}t{ESC}";

// A free-text line: the name, past the other name fields and the GTU menu.
inline std::string LineKeys(const char* name, const char* quantity, const char* price, const char* rate) {
  return std::string("{ENTER}") + name + "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}" + quantity +
         "{ENTER}" + price + "{ENTER}{ENTER}{ENTER}{ENTER}" + rate + "{F2}t";
}

// From the register: " Dopisz " of FV/1 issued and sold on `day` (DDMMYY)
// with a buyer typed by hand, F4 from the name, 3 x 10.00 at the default
// rate and 2 x 12.50 at the first reduced one; the header form then waits
// in the name again, the document not saved yet. With automatic numbering
// (`numberWindow` false) no number window opens.
inline std::string InvoiceLinesKeys(const std::string& day = "100325",
                                    const std::string& buyerName = "Odbiorca Testowy", bool numberWindow = true) {
  const std::string dates = day + "{ENTER}" + day + "{ENTER}";
  const std::string buyer = "{ENTER}{ENTER}{ENTER}{ENTER}" + buyerName;
  return std::string("d{ENTER}{ENTER}") + (numberWindow ? "{F2}" : "") + dates + buyer + "{F4}" +
         LineKeys("Towar A", "3", "10", "{ENTER}") + LineKeys("Towar B", "2", "12.50", "{DOWN}{ENTER}") +
         "{ESC}{ESC}{ESC}";
}
// The same saved with F2; the form of the next document then waits at its
// delivery menu.
inline std::string InvoiceKeys(const std::string& day = "100325", const std::string& buyerName = "Odbiorca Testowy",
                               bool numberWindow = true) {
  return InvoiceLinesKeys(day, buyerName, numberWindow) + "{F2}t";
}
