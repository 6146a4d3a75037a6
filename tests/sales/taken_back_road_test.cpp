// The real program on two computers: A killed saving FV/1 of two DONICA30,
// B (its settings its own) opening the register takes FV/1 back and issues
// its own FV/1; A, started again, is told that its FV/1 was taken back
// elsewhere, once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/program_dir.h"
#include "sales/interrupted_entry.h"
#include "masterdata/work_notes.h"
#include "tests/sales/watched_road.h"

namespace {

class TakenBackRoadTest : public WatchedSalesRoadTest {};

// From the register, FV/1 saved with a {WATCH} before its save's last F2.
std::string IssueWatched() {
  std::string keys = ISSUE_DONICA_FV1;
  const std::string save = "{F2}t{ESC}";
  keys.insert(keys.size() - save.size(), WATCH_SIGN);
  return std::string(LOGO) + INTO_SALES + keys + "{ESC}{ESC}";
}

TEST_F(TakenBackRoadTest, AKilledSaveTakenBackOnAnotherComputerIsToldAtTheNextStartOnce) {
  MakeFirmWithDonica();
  if (HasFatalFailure()) return;
  // The lines take their goods from stock as they are entered.
  ASSERT_EQ(LoadEwidencjeOptions(), 0);
  salesOptions.stockOnEntry = 'T';
  ASSERT_EQ(SaveEwidencjeOptions(), 0);
  d4close_all(&env->engine);
  KeepFirm();
  // A: killed right after the save's first write of the headers (FV/1
  // numbered, still marked as in entry).
  const std::vector<Write> writes = WatchedWrites(IssueWatched());
  size_t header = 0;
  while (header < writes.size() && writes[header].file != "Z5SPRZ25.DBF") header++;
  ASSERT_LT(header, writes.size());
  PutFirmBack();
  ASSERT_TRUE(RunKilledAt(IssueWatched(), static_cast<long>(header + 1)));

  // B, on another computer: the headers' index mended after the kill, the
  // stock's report passed, FV/1 taken back and told the old way; then B
  // issues its own FV/1.
  environment = "XDG_CONFIG_HOME='" + dir + "b-config'";
  const std::vector<std::string> b =
      RunViewing(std::string(LOGO) + INTO_SALES + "{VIEW}{ENTER}{ENTER}{VIEW}{ENTER}" + ISSUE_DONICA_FV1 + "{ESC}{ESC}");
  environment.clear();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_NE(b[0].find("Indeks bazy Z5SPRZ25.DBF nie zgadzał się z jej rekordami"), std::string::npos) << b[0];
  EXPECT_NE(b[1].find("Dokument FV/1 nie został zapisany:"), std::string::npos) << b[1];
  EXPECT_NE(b[1].find("praca stanowiska, na którym go wprowadzano, została przerwana."), std::string::npos) << b[1];

  // A again: the box, then its register.
  const std::vector<std::string> a =
      RunViewing(std::string(LOGO) + INTO_SALES + "{VIEW}{ENTER}{VIEW}{ESC}{ESC}");
  ASSERT_EQ(a.size(), 2u);
  for (const char* line : {"Dokument FV/1 wprowadzany na tym komputerze nie został zapisany:",
                           "praca tego stanowiska została przerwana,", "a dokument wycofano na innym stanowisku.",
                           "Jego nagłówek i pozycje zostały usunięte."})
    EXPECT_NE(a[0].find(line), std::string::npos) << line << "\n" << a[0];
  EXPECT_EQ(a[1].find("na tym komputerze"), std::string::npos) << a[1];
  EXPECT_NE(a[1].find(" FV│  FV/    1 "), std::string::npos) << a[1];

  // What stands is B's FV/1 alone (its header the second record, A's
  // deleted), its two pieces taken from the stock, A's given back.
  EXPECT_EQ(SalesFigures({"NRV", "PRE", "BRU"}, {"REK", "KOT", "ILO"}, {"REK"}),
            "naglowki: [1 FV 110.70]\npozycje: [2 DONICA30 2.0000]\ntowary: [DONICA30 8.0000]\nrozliczenia: [2]\n"
            "kasa:\n");
  const std::string log = ReadFile(home + "ER.Log");
  EXPECT_NE(log.find("wprowadzany na tym komputerze"), std::string::npos) << log;

  // Once told, the next start tells nothing.
  const std::vector<std::string> again = RunViewing(std::string(LOGO) + INTO_SALES + "{VIEW}{ESC}{ESC}");
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].find("Uwaga"), std::string::npos) << again[0];
}

// Notes of this computer's workstations cut off that name no work of
// theirs in the register: record 1 of an empty register, a record far past
// its end (the firm put back from an older copy), a firm gone. The register
// opens, nothing is told, and the note goes.
TEST_F(TakenBackRoadTest, NotesNamingNoWorkHereGoUntoldAndTheRegisterOpens) {
  MakeFirmWithSales();
  OpenFirmHeaders();
  if (HasFatalFailure()) return;
  const std::string table = NotedTable(Z5SPRZ.table);
  d4close_all(&env->engine);
  const std::string notes = PlatConfigDir() + "stanowiska/";
  const struct {
    const char* name;
    long record;
    std::string table;
  } rows[] = {
      {"record 1 of the empty register", 1, table},
      {"a record far past the end", 999999, table},
      {"another firm, its folder gone", 1, home + "firma2/Z5SPRZ25.DBF"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    WorkNote note;
    note.table = row.table;
    note.record = row.record;
    note.count = row.record;
    note.work = static_cast<int>(HeaderWork::PAYMENT);
    note.number = "FV/1";
    note.stamp = std::string(32, 'x');
    std::filesystem::create_directories(notes);
    WriteFile(notes + "praca0001.txt", WorkNoteText(note));
    const std::vector<std::string> views = RunViewing(std::string(LOGO) + INTO_SALES + "{VIEW}{ESC}{ESC}");
    ASSERT_EQ(views.size(), 1u);
    EXPECT_NE(views[0].find("Dokumenty sprzedaży 2025"), std::string::npos) << views[0];
    EXPECT_EQ(views[0].find("Uwaga"), std::string::npos) << views[0];
    EXPECT_FALSE(std::filesystem::exists(notes + "praca0001.txt"));
    const std::string log = ReadFile(home + "ER.Log");
    EXPECT_EQ(log.find("ERRCODE"), std::string::npos) << log;
    EXPECT_EQ(log.find("na tym komputerze"), std::string::npos) << log;
  }
}

}  // namespace
