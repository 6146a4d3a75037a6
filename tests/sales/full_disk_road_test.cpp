// The sales register of a new year on a disk that fills up, on the real
// program: the create that fails is told with its cause and leaves no file,
// and a register file left without its header is made again and told.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "db/index_verify.h"
#include "tables/cash_tables.h"
#include "tables/sales_tables.h"
#include "tests/sales/sales_road.h"
#include "tests/support/write_runs.h"
#include "ui/record_stamp.h"

namespace {

namespace fs = std::filesystem;

class FullDiskRoadTest : public SalesRoadTest {
 protected:
  std::string FirmFile(const char* name) const { return home + "firma1/" + name; }
  // The program directory made anew with the firm and, with `sales`, its
  // sales files.
  void FreshFirm(bool sales = true) {
    fs::current_path(dir);
    fs::remove_all(home);
    fs::create_directories(home);
    if (sales)
      MakeFirmWithSales();
    else
      MakeFirm();
  }
  // The register's records (header and lines): live ones as "NRV/REK",
  // deleted ones as "-"; and the indexes checked against them.
  void ExpectRegister(const std::vector<std::string>& headers, const std::vector<std::string>& lines) {
    OpenFirmRegister();
    if (HasFatalFailure()) return;
    auto records = [](DbTable* t, const char* number) {
      std::vector<std::string> out;
      for (long r = 1; r <= d4reccount(t); r++) {
        EXPECT_EQ(d4go(t, r), 0);
        out.push_back(d4deleted(t) ? "-" : std::to_string(f4long(d4field(t, number))));
      }
      return out;
    };
    EXPECT_EQ(records(Z5SPRZ.table, "NRV"), headers);
    EXPECT_EQ(records(Z5SPRE.table, "REK"), lines);
    for (DbTable* t : {Z5SPRZ.table, Z5SPRE.table}) {
      char report[256] = "";
      EXPECT_EQ(d4verify(t, report, sizeof report), 0) << report;
    }
    d4close_all(&env->engine);
  }
  std::string Log() const { return ReadFile(home + "ER.Log"); }
  // The kind of the record stamp in the current record's INF: 'D' added,
  // 'M' changed; an entry under way holds its mark instead.
  static char StampKind(DbTable* t) {
    DbField* field = d4field(t, "INF");
    std::string stamp(f4ptr(field), f4len(field));
    deconver_pass(stamp.data(), static_cast<int>(stamp.size()), 1);
    return stamp.empty() ? 0 : stamp[0];
  }
  // The firm's tables but the sales register's headers and lines, the
  // settlements and the menu-use history (each run adds to it), by name.
  std::map<std::string, std::string> OtherTables() const {
    std::map<std::string, std::string> out;
    for (const fs::directory_entry& e : fs::directory_iterator(home + "firma1")) {
      const std::string name = e.path().filename().string();
      if (name.rfind("Z5SPRZ25.", 0) != 0 && name.rfind("Z5SPRE25.", 0) != 0 && name.rfind("Z5HIST.", 0) != 0 &&
          name.rfind("Z5ROZL.", 0) != 0)
        out[name] = ReadFile(e.path().string());
    }
    return out;
  }
  // `count` rows of the screen from `first`, each with its line break.
  static std::string Rows(const Outcome& o, int first, int count) {
    size_t start = 0;
    for (int i = 0; i < first && start != std::string::npos; i++) start = o.screen.find('\n', start) + 1;
    size_t end = start;
    for (int i = 0; i < count && end != std::string::npos; i++) end = o.screen.find('\n', end) + 1;
    return o.screen.substr(start, end - start);
  }
};

#ifdef ZELSAL_TEST_FAULTS
// " Dopisz " of FV/1 whose save meets a full disk or a refused file part-way:
// the header's first write or the second line's. The count of the writes
// that pass first is the entry's (two lines appended, each its record and
// its count; the open of the lines table counts as one under EACCES, which
// refuses opens too) and the save's first line.
struct FailedSave {
  const char* what;
  const char* hook;     // errno:pattern:writes passing
  const char* file;     // the row of the box naming it
  const char* cause;    // the row of the box telling why
  // The lines (REK, "-" deleted) when the disk stays full: the take-back
  // deletes them unless it is their file that refuses.
  std::vector<std::string> linesLeft;
};
const FailedSave kFailedSaves[] = {
    {"a line, disk full", "ENOSPC:/Z5SPRE25.DBF:5",
     "╠╠                                Z5SPRE25.DBF                                ╣╣",
     "╠╠                           Brak miejsca na dysku.                           ╣╣",
     {"1", "1"}},
    {"a line, refused", "EACCES:/Z5SPRE25.DBF:6",
     "╠╠                                Z5SPRE25.DBF                                ╣╣",
     "╠╠                         Brak uprawnień do zapisu.                          ╣╣",
     {"1", "1"}},
    {"the header, disk full", "ENOSPC:/Z5SPRZ25.DBF:3",
     "╠╠                                Z5SPRZ25.DBF                                ╣╣",
     "╠╠                           Brak miejsca na dysku.                           ╣╣",
     {"-", "-"}},
};

// The disk has room again right after the refused write: the document is
// not saved, a box says so once the refusal's box is read, and the operator
// is back in its form as typed; F2 there saves it whole, with its number,
// its lines stamped, its settlement and its header's stamp of a saved
// document.
TEST_F(FullDiskRoadTest, AnInvoiceWhoseSaveIsRefusedStaysInItsFormAndTheNextF2SavesIt) {
  for (const FailedSave& c : kFailedSaves) {
    SCOPED_TRACE(c.what);
    FreshFirm();
    environment = std::string("ZELSAL_FAIL_WRITES='") + c.hook + ":1'";
    const std::vector<std::string> views =
        RunViewing(std::string(LOGO) + INTO_SALES + InvoiceKeys() + "{ENTER}{VIEW}{ENTER}{F2}t{ESC}{ESC}{ESC}");
    environment.clear();
    ASSERT_EQ(views.size(), 1u);
    for (const char* row : {"Dokument nie został jeszcze zapisany.",
                            "Zapisz go (F2), gdy przyczyna błędu zostanie usunięta.", "nazwa 1 Odb"})
      EXPECT_NE(views[0].find(row), std::string::npos) << row << "\n" << views[0];
    ExpectRegister({"1"}, {"1", "1"});
    OpenFirmRegister();
    if (HasFatalFailure()) return;
    EXPECT_EQ(Live(Z5SPRZ.table, "NA1"), std::vector<std::string>({"Odbiorca Testowy"}));
    ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
    EXPECT_EQ(StampKind(Z5SPRZ.table), 'D');
    for (long r = 1; r <= 2; r++) {
      ASSERT_EQ(d4go(Z5SPRE.table, r), 0);
      EXPECT_EQ(f4long(d4field(Z5SPRE.table, "NRV")), 1) << "line " << r;
    }
    ASSERT_EQ(OpenZ5ROZL(0), 0);
    EXPECT_EQ(Live(Z5ROZL.table, "REK"), std::vector<std::string>({"1"}));
    EXPECT_EQ(Live(Z5ROZL.table, "KWO"), std::vector<std::string>({"63.90"}));
    d4close_all(&env->engine);
    EXPECT_EQ(Log().find("ERRCODE"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("nie został zapisany"), std::string::npos) << Log();
  }
}

// The disk stays full: the operator reads the cause and the file in the
// box, and the program is ended there. Once there is room, the register's
// opening removes the document with its lines, and FV/1 is entered again.
TEST_F(FullDiskRoadTest, AnInvoiceWhoseSaveFailsTellsTheFileAndIsRemovedOnceThereIsRoom) {
  for (const FailedSave& c : kFailedSaves) {
    SCOPED_TRACE(c.what);
    FreshFirm();
    environment = std::string("ZELSAL_FAIL_WRITES='") + c.hook + "'";
    Outcome full = Run(std::string(LOGO) + INTO_SALES + InvoiceKeys());
    environment.clear();
    for (const char* row : {"╠╠                             Błąd numer   -120                              ╣╣",
                            "╠╠                              Zapis do zbioru                               ╣╣",
                            "╠╠                                   Zbiór:                                   ╣╣", c.file,
                            c.cause})
      EXPECT_TRUE(Has(full, std::string("\n") + row + "\n")) << row << "\n" << full.screen;

    Outcome removed = Run(std::string(LOGO) + INTO_SALES);
    EXPECT_TRUE(Has(removed, "Dokument FV/1 nie został zapisany:")) << removed.screen;
    RunToEnd(std::string(LOGO) + INTO_SALES + "{ENTER}" + InvoiceKeys() + "{ESC}{ESC}{ESC}");
    ExpectRegister({"-", "1"}, {"-", "-", "2", "2"});
    EXPECT_EQ(Log().find("ERRCODE"), std::string::npos) << Log();
  }
}

// The disk stays full while the operator works on: the save's refusal is
// told in its box, then a box says the document is not saved yet, and the
// operator is back in its form. Esc there takes the document back, which
// meets the same refusal: told in its box, then a box says the document
// stays until the register's next opening; the register shows it. Leaving
// the register, its closing write is refused once more. Nothing else in the
// firm's tables changes; the next opening with room removes the document
// and names the take-back refused on this workstation as the cause.
TEST_F(FullDiskRoadTest, WhileTheDiskStaysFullTheDocumentIsKeptAndItsTakeBackToldLeft) {
  for (const FailedSave& c : kFailedSaves) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> box = {
        "╠╠                                                                            ╣╣",
        "╠╠                             Błąd numer   -120                              ╣╣",
        "╠╠                              Zapis do zbioru                               ╣╣",
        "╠╠                                   Zbiór:                                   ╣╣",
        c.file,
        c.cause,
        "╠╠                        Naciśnij dowolny klawisz...                         ╣╣",
        "╠╚╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╩╝╣"};
    std::string boxRows = "╠                                     BŁĄD                                     ╣\n";
    for (const std::string& row : box) boxRows += row + "\n";
    FreshFirm();
    const std::map<std::string, std::string> before = OtherTables();
    environment = std::string("ZELSAL_FAIL_WRITES='") + c.hook + "'";
    // The save's box; the box of the document kept; the form; Esc, yes; the
    // take-back's box; the box of the document left; the register; Esc; the
    // closing write's box.
    const std::vector<std::string> views =
        RunViewing(std::string(LOGO) + INTO_SALES + InvoiceKeys() + "{VIEW}{ENTER}{VIEW}{ENTER}{VIEW}{ESC}{ESC}{VIEW}" +
                   "{ENTER}{VIEW}{ENTER}{VIEW}{ESC}{VIEW}{ENTER}{ESC}");
    environment.clear();
    ASSERT_EQ(views.size(), 7u);
    auto rows = [](const std::string& screen, int first, int count) { return Rows(Outcome{0, screen}, first, count); };
    EXPECT_EQ(rows(views[0], 10, 9), boxRows) << views[0];
    EXPECT_NE(views[1].find("Dokument nie został jeszcze zapisany."), std::string::npos) << views[1];
    EXPECT_NE(views[1].find("Zapisz go (F2), gdy przyczyna błędu zostanie usunięta."), std::string::npos) << views[1];
    EXPECT_NE(views[2].find("[F2]-Zapisz"), std::string::npos) << views[2];
    EXPECT_EQ(views[2].find("BŁĄD"), std::string::npos) << views[2];
    EXPECT_EQ(rows(views[3], 10, 9), boxRows) << views[3];
    EXPECT_NE(views[4].find("Nie wycofano dokumentu."), std::string::npos) << views[4];
    EXPECT_NE(views[4].find("Dokument zostanie usunięty przy następnym otwarciu rejestru."), std::string::npos)
        << views[4];
    EXPECT_EQ(rows(views[5], 0, 6),
              " Dopisz  Dodaj  Drukuj  Modyfikuj  Szukaj  Filtry  Suma  Przelew  Opcje  Menu   \n"
              "                                                                                \n"
              "                            Dokumenty sprzedaży 2025                            \n"
              "TYP│                 numer                  │data wyst│data VAT│ozn             \n"
              "───┼────────────────────────────────────────┼─────────┼────────┼───             \n"
              " FV│  FV/    1                              │10-03/25 │10-03/25│                \n")
        << views[5];
    EXPECT_EQ(views[5].find("BŁĄD"), std::string::npos) << views[5];
    EXPECT_EQ(rows(views[6], 10, 9), boxRows) << views[6];
    EXPECT_EQ(OtherTables(), before);
    // The settlements of the year are looked up by the take-back: made, empty.
    EXPECT_EQ(ReadFile(FirmFile("Z5ROZL.DBF")).substr(4, 4), std::string(4, '\0'));
    // The record refused had its keys put back at once: the next opening
    // (this check's own) finds nothing to mend, and no box stops it.
    ExpectRegister({"1"}, c.linesLeft);
    EXPECT_EQ(Log().find("LGM(1087)"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("ERRCODE"), std::string::npos) << Log();

    Outcome removed = Run(std::string(LOGO) + INTO_SALES);
    EXPECT_TRUE(Has(removed, "Dokument FV/1 nie został zapisany:")) << removed.screen;
    EXPECT_TRUE(Has(removed, "na stanowisku, na którym go wprowadzano, nie udało się go wycofać.")) << removed.screen;
    EXPECT_FALSE(Has(removed, "została przerwana")) << removed.screen;
    RunToEnd(std::string(LOGO) + INTO_SALES + "{ESC}{ESC}");
    ExpectRegister({"-"}, {"-", "-"});
  }
}

// The new year's register's tables as its writes make them, in order: each
// with the count of its writes (those of its index among them).
struct MadeTable {
  const char* name;
  size_t writes;
};
const MadeTable kNewRegister[] = {{"Z5SPRE25", 10}, {"Z5SPRZ25", 16}, {"Z5SPRO25", 5}};

// The table the register's k-th write makes; empty past the last write.
std::string TableAtWrite(size_t k) {
  for (const MadeTable& t : kNewRegister) {
    if (k <= t.writes) return t.name;
    k -= t.writes;
  }
  return "";
}

// The register's writes, and the one past them, in runs.
class NewYearRegisterWritesTest : public FullDiskRoadTest, public ::testing::WithParamInterface<WriteRun> {};

// The disk fills at each write of the new year's register in turn: every
// failed create names its table and the full disk in the box, whether the
// write refused is the table's or its index's, and leaves no file of it;
// once every write passes, the register opens.
TEST_P(NewYearRegisterWritesTest, OnANearlyFullDiskNamesTheTableAtEachWrite) {
  for (size_t k = GetParam().first; k <= GetParam().last; k++) {
    const int passing = static_cast<int>(k) - 1;
    SCOPED_TRACE("writes passing: " + std::to_string(passing));
    FreshFirm(false);
    environment = "ZELSAL_FAIL_WRITES='ENOSPC:/firma1/Z5SPR:" + std::to_string(passing) + "'";
    Outcome o = Run(std::string(LOGO) + INTO_SALES);
    environment.clear();
    const std::string table = TableAtWrite(k);
    EXPECT_EQ(Has(o, "Dokumenty sprzedaży 2025"), table.empty()) << o.screen;
    if (table.empty()) continue;
    EXPECT_EQ(Rows(o, 10, 7),
              "╠                                     BŁĄD                                     ╣\n"
              "╠╠                                                                            ╣╣\n"
              "╠╠                             Błąd numer   -120                              ╣╣\n"
              "╠╠                              Zapis do zbioru                               ╣╣\n"
              "╠╠                                   Zbiór:                                   ╣╣\n"
              "╠╠                                " + table + ".DBF                                ╣╣\n"
              "╠╠                           Brak miejsca na dysku.                           ╣╣\n")
        << o.screen;
    for (const char* ext : {".DBF", ".MDX", ".TDB", ".TMX"})
      EXPECT_FALSE(fs::exists(FirmFile((table + ext).c_str()))) << table << ext;
  }
}

size_t NewRegisterWrites() {
  size_t writes = 0;
  for (const MadeTable& t : kNewRegister) writes += t.writes;
  return writes;
}

INSTANTIATE_TEST_SUITE_P(NewYearRegister, NewYearRegisterWritesTest,
                         ::testing::ValuesIn(WriteRuns(NewRegisterWrites() + 1, 8)),
                         [](const auto& info) { return WriteRunName(info.param); });

TEST_F(FullDiskRoadTest, NewYearRegisterOnAFullDiskLeavesNoFileAndOpensOnceThereIsRoom) {
  MakeFirm();
  environment = "ZELSAL_FAIL_WRITES='ENOSPC:/Z5SPRE'";
  Outcome full = Run(std::string(LOGO) + INTO_SALES);
  EXPECT_TRUE(Has(full, "Błąd numer   -120")) << full.screen;
  EXPECT_TRUE(Has(full, "Zapis do zbioru")) << full.screen;
  EXPECT_TRUE(Has(full, "Z5SPRE25.DBF")) << full.screen;
  EXPECT_TRUE(Has(full, "Brak miejsca na dysku.")) << full.screen;
  EXPECT_FALSE(Has(full, "Odczyt ze zbioru")) << full.screen;
  // That run ended at the window; once the operator has read it, the file
  // is gone, also when the next start meets the one a killed run left.
  Outcome read = Run(std::string(LOGO) + INTO_SALES + "{ENTER}");
  EXPECT_FALSE(Has(read, "Odczyt ze zbioru")) << read.screen;
  EXPECT_FALSE(fs::exists(FirmFile("Z5SPRE25.DBF")));

  environment.clear();
  RunToEnd(std::string(LOGO) + INTO_SALES + "{ESC}{ESC}");
  EXPECT_EQ(ReadFile(FirmFile("Z5SPRE25.DBF")).substr(0, 1), "\x03");
}
#endif

TEST_F(FullDiskRoadTest, RegisterLeftWithoutHeaderIsMadeAgainAndTold) {
  MakeFirmWithSales();
  ASSERT_TRUE(fs::exists(FirmFile("Z5SPRE25.DBF")));
  fs::remove(FirmFile("Z5SPRE25.MDX"));
  WriteFile(FirmFile("Z5SPRE25.DBF"), "");
  Outcome told = Run(std::string(LOGO) + INTO_SALES);
  EXPECT_TRUE(Has(told, "Baza Z5SPRE25.DBF nie miała nagłówka, bo jej zakładanie")) << told.screen;
  EXPECT_TRUE(Has(told, "zostało przerwane; została założona od nowa.")) << told.screen;
  EXPECT_GT(fs::file_size(FirmFile("Z5SPRE25.DBF")), 32u);
  // Told once: the next start opens the register without a word.
  RunToEnd(std::string(LOGO) + INTO_SALES + "{ESC}{ESC}");
  std::string log = ReadFile(home + "ER.Log");
  EXPECT_NE(log.find("LGM(1087)"), std::string::npos) << log;
  EXPECT_EQ(log.find("ERRCODE"), std::string::npos) << log;
}

}  // namespace

