// The JPK_FA export over a seeded period: the work table, the XML of each
// schema variant validated against the published schemas, the control sums,
// the register entry, the copy, and the ends that leave no file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "db/dbf_records.h"
#include "platform/screen_hook.h"
#include "env/paths.h"
#include "jpk/jpk_fa_export.h"
#include "tests/jpk/jpk_fixture.h"
#include "tests/jpk/schema_check.h"
#include "tests/print/printed_text.h"
#include "tests/support/child_waits.h"

namespace {

struct Variant {
  int number;
  // Eight digits, year first; WorkIn copies them together with the terminator.
  const char* workingDate;
  int year;
  // What the operator types for the month, which must agree with the working date because the
  // documents are dated in its month.
  const char* monthKeys;
  const char* file;   // the default name of the month, version 0
};

// The order matters: V4() and the advance test pick entries by position, and the count of register
// entries is compared with the number of the variant. In the file names blanks and dots become
// underscores and Polish letters lose their marks.
const Variant kVariants[] = {
    {1, "20190615", 2019, "6", "JPK_FA_2019-06_00_Firma_Lodz_Sp__z_o_o_.XML"},
    {2, "20190815", 2019, "8", "JPK_FA_2019-08_00_Firma_Lodz_Sp__z_o_o_.XML"},
    {3, "20201115", 2020, "11", "JPK_FA_2020-11_00_Firma_Lodz_Sp__z_o_o_.XML"},
    {4, "20240315", 2024, "3", "JPK_FA_2024-03_00_Firma_Lodz_Sp__z_o_o_.XML"},
};

class JpkFaExportTest : public JpkTest {
 protected:
  // The sales tables of `year`, empty, with the working date.
  void WorkIn(const Variant& v) {
    // The tables must be closed before their files are removed below, and the handles cleared so
    // that a later call does not close them twice.
    for (TableHandles* t : {&Z5SPRZ, &Z5SPRE, &Z5SPRZ_2, &Z5SPRE_2}) {
      if (t->table) d4close(t->table);
      t->table = nullptr;
    }
    // The tables of the year start empty.
    for (const auto& entry : std::filesystem::directory_iterator(firm))
      if (entry.path().filename().string().rfind("Z5SP", 0) == 0) std::filesystem::remove(entry.path());
    // The year and the date are set before the tables are opened, so that the tables opened are
    // those of this year. Variants 1 and 2 share 2019, which is why the files of the previous
    // round had to go.
    env->settlementYear = v.year;
    env->useSystemDate = 'N';
    // Nine bytes are the eight digits and the terminator.
    std::memcpy(env->workingDate, v.workingDate, 9);
    ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_MAIN), 0);
    ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_MAIN), 0);
    ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_AUX_SECOND), 0);
    ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_AUX_SECOND), 0);
    // Unlike the sales tables, Z5PAWL stays closed here, so a test that wants to set its fields
    // after this call has to open it first.
    if (Z5PAWL.table) d4close(Z5PAWL.table);
    Z5PAWL.table = nullptr;
  }
  std::string Day(const Variant& v, int day) {
    char date[16];
    // Keeps the year and month of the working date and replaces the day: "20190615" and 10 give
    // "20190610".
    std::snprintf(date, sizeof date, "%.6s%02d", v.workingDate, day);
    return date;
  }
  // Two pieces at 50 net make 100, with 23 of VAT 123 gross, which agrees with 2 times 61.50.
  void OneInvoice(const Variant& v) {
    AppendSalesDocument(Z5SPRZ, Z5SPRE, 1, 1, "  FV", Day(v, 10).c_str(), {{"WAL", "PLN"}, {"RE4", "T"}, {"STM", "1"}},
                        {{{"NA1", "Towar A"}, {"JED", "szt"}, {"ILO", "2"}, {"CNR", "50"}, {"CBR", "61.50"},
                          {"VAT", "1"}, {"VAS", "23"}, {"WNE", "100"}, {"WAV", "23"}, {"WAB", "123"}, {"KVA", "0"},
                          {"RE3", "N"}}});   // no rate: the rows of variants 1-2 convert at 1
  }
  // Every kind and rate: a pro forma, a correction, OSS, EUR, reverse
  // charge, an exemption, margin, and an advance of the auxiliary register.
  void EveryKind(const Variant& v) {
    OneInvoice(v);
    Fields line = {{"NA1", "Towar"}, {"JED", "szt"}, {"ILO", "1"}, {"CNR", "100"}, {"CBR", "123"}, {"VAT", "1"},
                   {"VAS", "23"}, {"WNE", "100"}, {"WAV", "23"}, {"WAB", "123"}, {"KVA", "1"}, {"RE3", "N"}};
    // The pro forma is there to be left out: the test looks for PF/2 in the XML and expects none.
    AppendSalesDocument(Z5SPRZ, Z5SPRE, 2, 6, "  PF", Day(v, 11).c_str(), {{"WAL", "PLN"}, {"RE4", "T"}}, {line});
    // The plain fields hold the state before the correction, those with a leading K the state
    // after it, and KRN and KRV the difference: 90 less 100 is -10, 20.7 less 23 is -2.3. NUK and
    // DAK point at the invoice of OneInvoice.
    AppendSalesDocument(Z5SPRZ, Z5SPRE, 3, 3, "  FK", Day(v, 12).c_str(),
                        {{"WAL", "PLN"}, {"RE4", "T"}, {"NUK", "FV/1"}, {"DAK", Day(v, 10)}, {"TYK", "rabat"}},
                        {{{"NA1", "Towar A"}, {"JED", "szt"}, {"ILO", "2"}, {"KILO", "2"}, {"CNR", "50"},
                          {"KCNR", "45"}, {"CBR", "61.5"}, {"KCBR", "55.35"}, {"VAT", "1"}, {"KVAT", "1"},
                          {"WNE", "100"}, {"WAV", "23"}, {"KWNE", "90"}, {"KWAV", "20.7"}, {"KRN", "-10"},
                          {"KRV", "-2.3"}, {"RE3", "N"}, {"RE4", "N"}, {"KVA", "1"}}});
    // OSS began in July 2021, under the schema of variant 3.
    if (v.number >= 3)
      AppendSalesDocument(Z5SPRZ, Z5SPRE, 4, 1, "  FV", Day(v, 13).c_str(),
                        {{"WAL", "EUR"}, {"RE4", "T"}, {"STM", "4"}, {"KRA", "NIEMCY"}, {"NIP", "DE123456789"},
                         {"KKS", "4.3"}},
                        {{{"NA1", "Towar OSS"}, {"JED", "szt"}, {"ILO", "1"}, {"CNR", "100"}, {"CBR", "119"},
                          {"VAT", "1"}, {"VAS", "19"}, {"WNE", "100"}, {"WAV", "19"}, {"WAB", "119"}, {"STM", "4"},
                          {"KVA", "4.3"}, {"WAL", "EUR"}}});
    // The number stays 5 even when the OSS invoice was skipped, so variants 1 and 2 have a gap at
    // 4.
    AppendSalesDocument(Z5SPRZ, Z5SPRE, 5, 1, "  FV", Day(v, 14).c_str(), {{"WAL", "EUR"}, {"RE4", "T"}, {"KVA", "4.3"}},
                        {{{"NA1", "Towar EUR"}, {"JED", "szt"}, {"ILO", "1"}, {"CNR", "10"}, {"CBR", "12.3"},
                          {"VAT", "1"}, {"WNE", "10"}, {"WAV", "2.3"}, {"WAB", "12.3"}, {"KVA", "4.3"},
                          {"RE3", "N"}, {"WAL", "EUR"}}});
    // The one document with two lines, which is why the rows outnumber the invoices by one. VAT
    // code 6 gives the rate text "oo", code 11 "np" and the 50.00 of supplies outside the country.
    AppendSalesDocument(Z5SPRZ, Z5SPRE, 6, 1, "  FV", Day(v, 15).c_str(), {{"WAL", "PLN"}, {"RE4", "T"}},
                        {{{"NA1", "Stal"}, {"JED", "kg"}, {"ILO", "10"}, {"CNR", "20"}, {"CBR", "20"}, {"VAT", "6"},
                          {"WNE", "200"}, {"WAV", "0"}, {"WAB", "200"}, {"RE3", "T"}, {"KVA", "1"}},
                         {{"NA1", "Projekt"}, {"JED", "usł"}, {"ILO", "1"}, {"CNR", "50"}, {"CBR", "50"}, {"VAT", "11"},
                          {"WNE", "50"}, {"WAV", "0"}, {"WAB", "50"}, {"RE3", "N"}, {"KVA", "1"}}});
    // The text in RE1 is the legal ground expected in P_19A.
    AppendSalesDocument(Z5SPRZ, Z5SPRE, 7, 1, "  FV", Day(v, 16).c_str(),
                        {{"WAL", "PLN"}, {"RE4", "T"}, {"RE1", "art. 43 ust. 1 pkt 37"}},
                        {{{"NA1", "Usługa"}, {"JED", "usł"}, {"ILO", "1"}, {"CNR", "300"}, {"CBR", "300"},
                          {"VAT", "4"}, {"WNE", "300"}, {"WAV", "0"}, {"WAB", "300"}, {"RE3", "N"}, {"KVA", "1"}}});
    // KSM 2 is what yields the margin text for used goods in P_106E_3A.
    AppendSalesDocument(Z5SPRZ, Z5SPRE, 8, 8, "  FM", Day(v, 17).c_str(), {{"WAL", "PLN"}, {"RE4", "T"}, {"KSM", "2"}},
                        {{{"NA1", "Auto"}, {"JED", "szt"}, {"ILO", "1"}, {"CNR", "1000"}, {"CBR", "1000"},
                          {"VAT", "1"}, {"WNE", "1000"}, {"WAV", "0"}, {"WAB", "1000"}, {"RE3", "N"}, {"KVA", "1"}}});
    // This goes to the auxiliary tables, so its number 1 does not clash with the first invoice of
    // the main register.
    AppendSalesDocument(Z5SPRZ_2, Z5SPRE_2, 1, 11, "  ZA", Day(v, 18).c_str(),
                        {{"WAL", "PLN"}, {"RE4", "T"}, {"KZA", "123"}, {"VAT", "23"}},
                        {{{"NA1", "Zaliczka"}, {"JED", "szt"}, {"ILO", "1"}, {"CNR", "100"}, {"CBR", "123"},
                          {"VAT", "1"}, {"WNE", "100"}, {"WAV", "23"}, {"WAB", "123"}, {"RE3", "N"}, {"KVA", "1"}}});
  }
  // Runs the export of the month from the main register, accepting the
  // default name; the keys left.
  int Export(const Variant& v, const std::string& more = "{ENTER}") {
    // The last part of the keys answers what follows the file name, so a test that expects a
    // message or a copy passes its own. A result of 0 shows that the export went through the whole
    // dialogue; one that ended early would leave keys behind.
    Keys((std::string(v.monthKeys) + "{ENTER}{F2}{ENTER}" + more).c_str());
    eksport_jpk_fa(1);
    return HeadlessKeysLeft();
  }
  // The work table's sums: 'S' count and P15, 'W' count and P11.
  void WorkSums(const std::string& name, int* invoices, double* invoiceSum, int* rows, double* rowSum) {
    ASSERT_EQ(OpenJpkWorkTable(nullptr, name.c_str(), 0), 0);
    *invoices = *rows = 0;
    *invoiceSum = *rowSum = 0;
    for (d4top(JpkWork.table); !d4eof(JpkWork.table); d4skip(JpkWork.table, 1)) {
      // Whatever is not marked 'S' is taken for a row.
      if (f4char(d4field(JpkWork.table, "TYP")) == 'S') {
        ++*invoices;
        *invoiceSum += f4double(d4field(JpkWork.table, "P15"));
      } else {
        ++*rows;
        *rowSum += f4double(d4field(JpkWork.table, "P11"));
      }
    }
    // Closed and cleared so that the next variant can open the work table of its own export.
    d4close(JpkWork.table);
    JpkWork.table = nullptr;
  }
  // Gives the text of the first such element, up to the next "<". The answer "<missing>" cannot be
  // mistaken for a text, which never contains that character, and it keeps an absent element apart
  // from an empty one. The tag is matched without attributes.
  static std::string Element(const std::string& xml, const std::string& tag) {
    size_t at = xml.find("<" + tag + ">");
    if (at == std::string::npos) return "<missing>";
    // Skips the tag's name and its two brackets.
    at += tag.size() + 2;
    return xml.substr(at, xml.find('<', at) - at);
  }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
  }
};

TEST_F(JpkFaExportTest, EveryVariantValidatesAndItsControlSumsMatchTheWorkTable) {
  // The clock stands later than the periods exported, so the month and the file name have to come
  // from the working date and the keys.
  FixedClock clock(2026, 12, 10, 10, 0, 0);
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.number);
    WorkIn(v);
    EveryKind(v);
    ASSERT_EQ(Export(v), 0);
    std::string xml = ReadFile(firm + v.file);
    ASSERT_FALSE(xml.empty()) << v.file;
    // An empty answer means that the file is valid; otherwise the answer and the XML are shown.
    EXPECT_EQ(ValidateJpk(firm + v.file, v.number), "") << xml;
    int invoices = 0, rows = 0;
    double invoiceSum = 0, rowSum = 0;
    // The work table has the name of the XML file with the last four characters, ".XML", replaced.
    std::string table = std::string(v.file).substr(0, std::strlen(v.file) - 4) + ".DBF";
    WorkSums(table, &invoices, &invoiceSum, &rows, &rowSum);
    // Every document but the pro forma, the advance among them.
    EXPECT_EQ(invoices, v.number >= 3 ? 8 : 7);
    // The second line of document 6 makes the difference: 8 invoices have 9 rows, and 7 without
    // the OSS invoice have 8.
    EXPECT_EQ(rows, v.number >= 3 ? 9 : 8);
    // Supplies outside the country (code 11 counts so before 2024): P_14_5
    // "0" beside them in variant 2, none in 3, and in 4 only the OSS
    // invoice's special-procedure VAT.
    EXPECT_EQ(Count(xml, "<P_13_5>50.00</P_13_5>"), v.number == 2 || v.number == 3 ? 1 : 0);
    EXPECT_EQ(Count(xml, "<P_14_5>"), v.number == 2 ? 1 : v.number == 4 ? 1 : 0);
    EXPECT_EQ(Count(xml, "<P_14_5>19.00</P_14_5>"), v.number == 4 ? 1 : 0);
    // The rate text the schema of the variant lacks is left out.
    EXPECT_EQ(Count(xml, "<P_12>np</P_12>"), v.number == 4 ? 1 : 0);
    EXPECT_EQ(Count(xml, "<P_12>oo</P_12>"), v.number >= 2 ? 1 : 0);
    // The control figures are compared with sums taken from the work table rather than with
    // constants, so a change of the seeded documents needs new counts above but no new amounts
    // here.
    EXPECT_EQ(Element(xml, "LiczbaFaktur"), std::to_string(invoices));
    EXPECT_EQ(Element(xml, "WartoscFaktur"), TwoDecimals(invoiceSum));
    EXPECT_EQ(Element(xml, "LiczbaWierszyFaktur"), std::to_string(rows));
    EXPECT_EQ(Element(xml, "WartoscWierszyFaktur"), TwoDecimals(rowSum));
    EXPECT_EQ(Count(xml, "<P_2A>PF/2</P_2A>"), 0);
    EXPECT_EQ(Count(xml, "<P_19A>art. 43 ust. 1 pkt 37</P_19A>"), 1);
    EXPECT_EQ(Count(xml, "<NrFaKorygowanej>FV/1</NrFaKorygowanej>"), 1);
    EXPECT_EQ(Count(xml, "<P_106E_3A>procedura marży - towary używane</P_106E_3A>"), 1);
    // The 19 is the VAS of the OSS line. Variant 3 exports the same invoice without this element.
    EXPECT_EQ(Count(xml, "<P_12_XII>19.0</P_12_XII>"), v.number == 4 ? 1 : 0);
    ASSERT_EQ(OpenZ5DEKL(0), 0);
    // WorkIn removes just the files beginning with Z5SP, so the register keeps the entries of
    // earlier rounds and grows by one with each variant.
    EXPECT_EQ(d4reccount(Z5DEKL.table), v.number);
    d4close(Z5DEKL.table);
    Z5DEKL.table = nullptr;
    EXPECT_FALSE(PlatFileExists((firm + v.file + ".TMP").c_str()));
  }
}

// Before 2024 an advance invoice (kind 9) is "ZAL" only as the second pass
// reads it from the auxiliary register; the main register's is "VAT". From
// 2024 the main register's stays "VAT" too.
TEST_F(JpkFaExportTest, AdvanceInvoiceIsZalOnlyInTheSecondPassBefore2024) {
  FixedClock clock(2026, 12, 10, 10, 0, 0);
  // Finds the invoice by its number, then goes back to its opening tag and on to its closing one,
  // so that the kind is not read from a neighbour. "<Faktura" is searched without its bracket, so
  // a tag with attributes is found too.
  auto kind = [](const std::string& xml, const std::string& number) {
    size_t at = xml.find("<P_2A>" + number + "</P_2A>");
    if (at == std::string::npos) return std::string("<missing>");
    size_t start = xml.rfind("<Faktura", at);
    size_t end = xml.find("</Faktura>", at);
    return Element(xml.substr(start, end - start), "RodzajFaktury");
  };
  // One variant from before 2024 and one from 2024, to cover both sides of the change.
  for (const Variant& v : {kVariants[1], kVariants[3]}) {
    SCOPED_TRACE(v.number);
    WorkIn(v);
    Fields line = {{"NA1", "Zaliczka"}, {"JED", "szt"}, {"ILO", "1"}, {"CNR", "100"}, {"CBR", "123"}, {"VAT", "1"},
                   {"VAS", "23"}, {"WNE", "100"}, {"WAV", "23"}, {"WAB", "123"}, {"RE3", "N"}, {"KVA", "1"}};
    // The two documents have the same kind and line but different numbers, so each can be found in
    // the XML by its P_2A.
    AppendSalesDocument(Z5SPRZ, Z5SPRE, 1, 9, "  FP", Day(v, 11).c_str(), {{"WAL", "PLN"}, {"RE4", "T"}}, {line});
    AppendSalesDocument(Z5SPRZ_2, Z5SPRE_2, 2, 9, "  FP", Day(v, 12).c_str(),
                        {{"WAL", "PLN"}, {"RE4", "T"}, {"KZA", "123"}}, {line});
    ASSERT_EQ(Export(v), 0);
    std::string xml = ReadFile(firm + v.file);
    EXPECT_EQ(ValidateJpk(firm + v.file, v.number), "") << xml;
    EXPECT_EQ(kind(xml, "FP/1"), "VAT") << xml;
    // In variant 4 the auxiliary document is not in the file at all, although the kind 11 advance
    // of EveryKind is counted there.
    EXPECT_EQ(kind(xml, "FP/2"), v.number < 4 ? "ZAL" : "<missing>") << xml;
  }
}

TEST_F(JpkFaExportTest, OneSmallFilePerVariantAsPublished) {
  // The header of a JPK file carries its time of creation, so the comparison with a stored page
  // needs a fixed clock.
  FixedClock clock(2026, 12, 10, 10, 0, 0);
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.number);
    WorkIn(v);
    OneInvoice(v);
    ASSERT_EQ(Export(v), 0);
    ExpectGoldenPage("jpk", "JPK_FA_" + std::to_string(v.number) + ".XML", ReadFile(firm + v.file));
  }
}

}  // namespace

namespace {

const Variant& V4() { return kVariants[3]; }

class JpkFaEndsTest : public JpkFaExportTest {
 protected:
  // The tests below start with the tables of March 2024 open and empty, and just append their
  // documents.
  void SetUp() override {
    JpkFaExportTest::SetUp();
    if (HasFatalFailure()) return;
    WorkIn(V4());
  }
  // Neither the XML (nor a part of it) nor an entry of the register.
  void ExpectNothingExported() {
    EXPECT_FALSE(PlatFileExists((firm + V4().file).c_str()));
    EXPECT_FALSE(PlatFileExists((firm + V4().file + ".TMP").c_str()));
    // Opening succeeds even when nothing was exported, so the proof is the record count.
    ASSERT_EQ(OpenZ5DEKL(0), 0);
    EXPECT_EQ(d4reccount(Z5DEKL.table), 0);
    d4close(Z5DEKL.table);
    Z5DEKL.table = nullptr;
  }
  std::string Screen() {
    std::string screen;
    for (int row = 0; row < Desktop.rows; row++) screen += Row(row) + "\n";
    return screen;
  }
};

TEST_F(JpkFaEndsTest, EmptyCorrectedInvoiceNumberNamesTheField) {
  // NUK is left out while the date and the reason of the correction are given, so the corrected
  // invoice's number is the field to be reported.
  AppendSalesDocument(Z5SPRZ, Z5SPRE, 3, 3, "  FK", "20240312", {{"RE4", "T"}, {"DAK", "20240310"}, {"TYK", "rabat"}},
                      {{{"VAT", "1"}, {"KVAT", "1"}, {"KRN", "-10"}, {"KRV", "-2.3"}, {"RE3", "N"}, {"RE4", "N"}}});
  // The last two keys answer the error box, where a successful export would take a single Enter.
  Keys("3{ENTER}{F2}{ENTER}{F9}{ENTER}");
  eksport_jpk_fa(1);
  EXPECT_EQ(HeadlessKeysLeft(), 0);
  EXPECT_NE(seen.find("BŁĄD DANYCH!"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Puste pole \"nr faktury korygowanej\""), std::string::npos) << seen;
  EXPECT_NE(seen.find("Dokument sprzedaży nr FK/3 z 12-03-2024."), std::string::npos) << seen;
  ExpectNothingExported();
}

TEST_F(JpkFaEndsTest, NoDocumentInThePeriod) {
  OneInvoice(V4());
  // April is chosen while the one invoice is dated 10 March.
  Keys("4{ENTER}{F2}{ENTER}{F9}{ENTER}");
  eksport_jpk_fa(1);
  EXPECT_EQ(HeadlessKeysLeft(), 0);
  EXPECT_NE(seen.find("Brak danych do eksportu!"), std::string::npos) << seen;
  ExpectNothingExported();
}

TEST_F(JpkFaEndsTest, DocumentOfThePeriodsLastDayIsExported) {
  // 2024 is a leap year, so the last day of February is the 29th, and the end of the period has to
  // count as part of it.
  AppendSalesDocument(Z5SPRZ, Z5SPRE, 1, 1, "  FV", "20240229", {{"RE4", "T"}},
                      {{{"VAT", "1"}, {"WNE", "100"}, {"WAV", "23"}, {"WAB", "123"}, {"RE3", "N"}}});
  // The working date is in March, but the month typed decides both the period and the file name.
  Keys("2{ENTER}{F2}{ENTER}{ENTER}");
  eksport_jpk_fa(1);
  EXPECT_EQ(HeadlessKeysLeft(), 0);
  std::string xml = ReadFile(firm + "JPK_FA_2024-02_00_Firma_Lodz_Sp__z_o_o_.XML");
  EXPECT_EQ(Element(xml, "LiczbaFaktur"), "1");
  EXPECT_EQ(Element(xml, "DataDo"), "2024-02-29");
}

TEST_F(JpkFaEndsTest, RefusedLockOfTheAuxiliaryRegisterEndsWithAMessage) {
  OneInvoice(V4());
  // Another workstation holds the auxiliary headers until told to let go.
  int ready[2], release[2];
  // Through the first pipe the child reports that it holds the lock; closing the second one tells
  // it to finish.
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t other = fork();
  if (other == 0) {
    close(ready[0]);
    // If the child kept this writing end open, its own read below would never see the end of the
    // pipe.
    close(release[1]);
    // The child drops the handles it got through the fork and opens the table anew, as a separate
    // workstation would.
    d4close_all(&env->engine);
    // The child leaves through _exit, so it does not run the exit handlers or flush the buffers
    // copied from the test process.
    if (OpenZ5SPRZ(0, 0, SALES_AUX_SECOND) != 0 || set_lock(Z5SPRZ_2.table, -1) != 0) _exit(1);
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(1);
    // Waits until the parent closes its end. The read then gives 0, which is not an error, and the
    // lock goes when the process ends.
    if (read(release[0], &byte, 1) < 0) _exit(1);
    _exit(0);
  }
  // With the parent's copy closed, a child that fails early ends the pipe, and the read below
  // gives 0 instead of waiting for ever.
  close(ready[1]);
  close(release[0]);
  char byte = 0;
  ASSERT_TRUE(AwaitReadable(other, ready[0], "the other workstation to lock the auxiliary headers"));
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  // The operator gives up waiting for the lock with Esc; the box that
  // follows takes the last key.
  RecordingScreenHook hook;
  // This Esc is for the waiting notice and goes through the hook, not through the queue filled by
  // Keys.
  hook.keys = {SCREEN_KEY_ESC};
  env->engine.lock_tries = 1;   // one try a round: the round asks for Esc
  Keys("3{ENTER}{F2}{ENTER}{ENTER}");
  eksport_jpk_fa(1);
  EXPECT_EQ(HeadlessKeysLeft(), 0);
  // The Esc was taken and a notice was shown, so the export really met the lock and did not end
  // for another reason.
  EXPECT_TRUE(hook.keys.empty());
  EXPECT_GT(hook.noticeCount, 0);
  // This has to come before the wait for the child, which otherwise would never finish.
  close(release[1]);
  close(ready[0]);
  AwaitChildEnd(other, nullptr, "the other workstation to let the auxiliary headers go");
  ExpectNothingExported();
}

TEST_F(JpkFaEndsTest, WriteFailingPartWayLeavesNoFileAndNoEntry) {
  EveryKind(V4());
  // The XML goes first to its temporary name; there it meets a full device.
  ASSERT_EQ(symlink("/dev/full", (firm + V4().file + ".TMP").c_str()), 0);
  // The device refuses the data as full, and the last two keys answer the resulting box.
  ASSERT_EQ(Export(V4(), "{F9}{ENTER}"), 0);
  EXPECT_NE(seen.find("Błąd zapisu pliku XML!"), std::string::npos) << seen;
  // The check for the temporary name covers the link as well: its target exists, so a link left
  // behind would count as a file.
  ExpectNothingExported();
}

TEST_F(JpkFaEndsTest, TheHeadersAreFreeForAnotherWorkstationAfterwards) {
  OneInvoice(V4());
  ASSERT_EQ(Export(V4()), 0);
  EXPECT_TRUE(PlatFileExists((firm + V4().file).c_str()));
  // Started after the export has returned, because the test is about what the export leaves
  // behind.
  pid_t other = StartSecondWorkstation(env, [] { return 0; });
  ASSERT_NE(other, -1);
  EXPECT_TRUE(HoldingWorkstationDone(other));
}

TEST_F(JpkFaEndsTest, CopyToTheExportDirectory) {
  OneInvoice(V4());
  ASSERT_EQ(mkdir((dir + "jpk").c_str(), 0775), 0);
  // The option is a text of fixed width, so the directory is filled with blanks to 50 characters,
  // and the export has to cope with them.
  std::snprintf(salesOptions.jpkFaDir, sizeof salesOptions.jpkFaDir, "%-50s", EnvFromDiskPath(dir + "jpk").c_str());
  // One Enter more than the usual export, for the copy.
  ASSERT_EQ(Export(V4(), "{ENTER}{ENTER}"), 0);
  EXPECT_EQ(ReadFile(dir + "jpk/" + V4().file), ReadFile(firm + V4().file));
}

}  // namespace

namespace {

TEST_F(JpkFaEndsTest, BuyerNipOfAnotherCountryOnIntraEuSupplyOnly) {
  Fields line = {{"NA1", "Towar"}, {"JED", "szt"}, {"ILO", "1"}, {"CNR", "100"}, {"CBR", "100"}, {"VAT", "3"},
                 {"WNE", "100"}, {"WAV", "0"}, {"WAB", "100"}, {"RE3", "N"}, {"KVA", "1"}};
  AppendSalesDocument(Z5SPRZ, Z5SPRE, 1, 1, "  FV", "20240310", {{"RE4", "T"}, {"STM", "2"}, {"NIP", "DE123456789"}},
                      {line});
  // The same buyer and line as before; just STM differs, 2 for the first invoice and 1 here.
  AppendSalesDocument(Z5SPRZ, Z5SPRE, 2, 1, "  FV", "20240311", {{"RE4", "T"}, {"STM", "1"}, {"NIP", "DE123456789"}},
                      {line});
  ASSERT_EQ(Export(V4()), 0);
  std::string xml = ReadFile(firm + V4().file);
  EXPECT_EQ(ValidateJpk(firm + V4().file, 4), "") << xml;
  size_t second = xml.find("<P_2A>FV/2</P_2A>");
  ASSERT_NE(second, std::string::npos);
  // Element gives the first match, so the text is cut at the second invoice's number to make each
  // search meet its own invoice.
  std::string eu = xml.substr(0, second), domestic = xml.substr(second);
  EXPECT_EQ(Element(eu, "P_4A"), "PL");
  // On the intra-EU supply the country is split from the number; on the domestic one the whole
  // DE123456789 stays in P_5B and P_5A is absent.
  EXPECT_EQ(Element(eu, "P_5A"), "DE");
  EXPECT_EQ(Element(eu, "P_5B"), "123456789");
  EXPECT_EQ(Element(domestic, "P_5A"), "<missing>");
  EXPECT_EQ(Element(domestic, "P_5B"), "DE123456789");
}

}  // namespace
