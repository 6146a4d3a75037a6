// The save of an invoice paid in cash is whole or nothing: its header, its
// lines, its settlement and its cash entry. The disk fills up at each write
// of the save in turn and stays full (the run ends there, as a kill would
// end it); the next start finds either the whole document or none, and the
// next invoice takes the number that follows.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "app/option_sets.h"
#include "env/code_pages.h"
#include "db/db_lock.h"
#include "tables/cash_tables.h"
#include "tables/sales_tables.h"
#include "ui/display.h"
#include "tests/sales/sales_road.h"
#include "tests/support/write_runs.h"

// Every case fills the disk through the fault hook, built into the tests only.
#ifdef ZELSAL_TEST_FAULTS

namespace {

namespace fs = std::filesystem;

class WholeSaveRoadTest : public SalesRoadTest {
 protected:
  // A firm whose invoices are paid by transfer (they get a settlement entry)
  // or, with `cash`, in cash and go to the cash book at once (settled, they
  // get a cash entry and no settlement entry).
  void Firm(bool cash) {
    fs::current_path(dir);
    fs::remove_all(home);
    fs::create_directories(home);
    MakeFirmWithSales();
    if (!cash) return;
    OpenFirmRegister();
    if (HasFatalFailure()) return;
    ASSERT_EQ(LoadEwidencjeOptions(), 0);
    std::string form = Utf8ToMazText("GOTÓWKA");
    std::memset(salesOptions.usualPayment, ' ', sizeof salesOptions.usualPayment - 1);
    std::memcpy(salesOptions.usualPayment, form.data(), form.size());
    salesOptions.paidToCash = 'T';
    ASSERT_EQ(SaveEwidencjeOptions(), 0);
    d4close_all(&env->engine);
  }
  struct Kept {
    std::vector<std::string> headers, lines, settlements, cash;
  };
  Kept Stored() {
    Kept k;
    // What a refused write left is mended by the next workstation to lock
    // the table: this one, before it reads (past the boxes that tell it).
    HeadlessSetScript("{ENTER}{ENTER}{ENTER}{ENTER}");
    OpenFirmRegister();
    if (HasFatalFailure()) return k;
    EXPECT_EQ(d4lock_all(Z5SPRZ.table), 0);
    EXPECT_EQ(d4lock_all(Z5SPRE.table), 0);
    k.headers = Live(Z5SPRZ.table, "NRV");
    k.lines = Live(Z5SPRE.table, "REK");
    EXPECT_EQ(OpenZ5ROZL(0), 0);
    EXPECT_EQ(d4lock_all(Z5ROZL.table), 0);
    k.settlements = Live(Z5ROZL.table, "REK");
    EXPECT_EQ(OpenZ5KASA(0), 0);
    EXPECT_EQ(d4lock_all(Z5KASA.table), 0);
    k.cash = Live(Z5KASA.table, "REK");
    d4close_all(&env->engine);
    return k;
  }
  // The firm with `before` invoices saved, kept aside for each run.
  void Seed(bool cash, int before) {
    Firm(cash);
    afterSave = cash ? "{ENTER}" : "";   // past "Dopisano do kasy."
    for (int i = 0; i < before; i++)
      RunToEnd(std::string(LOGO) + INTO_SALES + InvoiceKeys() + afterSave + "{ESC}{ESC}{ESC}");
    fs::remove_all(dir + "seed");
    fs::copy(home, dir + "seed", fs::copy_options::recursive);
  }
  // The next invoice saved on a disk that fills at the `passing`+1-th write
  // to `file` and stays full; the screen the run ended on.
  std::string SavedOnAFullDisk(const char* file, int passing) {
    fs::remove_all(home);
    fs::copy(dir + "seed", home, fs::copy_options::recursive);
    if (file != nullptr)
      environment = std::string("ZELSAL_FAIL_WRITES='ENOSPC:/firma1/") + file + ":" + std::to_string(passing) + "'";
    Outcome full = Run(std::string(LOGO) + INTO_SALES + InvoiceKeys() + afterSave + "{ENTER}");
    environment.clear();
    return full.screen;
  }
  std::string afterSave;
};

// A file of the save: the way the invoice is paid, the invoices saved
// before it, and how many of the file's writes the save makes.
struct SavedFile {
  const char* name;
  const char* file;
  bool cash;
  int before;
  size_t writes;
};
void PrintTo(const SavedFile& f, std::ostream* out) { *out << f.name; }

const SavedFile kSavedFiles[] = {
    {"HeaderPaidByTransfer", "Z5SPRZ25.DBF", false, 0, 5},
    {"HeaderPaidInCash", "Z5SPRZ25.DBF", true, 0, 6},
    {"Lines", "Z5SPRE25.DBF", true, 0, 6},
    {"Settlement", "Z5ROZL.DBF", false, 0, 2},
    {"CashEntry", "Z5KASA.DBF", true, 0, 2},
    // FV/7, whose settlement and cash entry start a new block of their files.
    {"SettlementInANewBlock", "Z5ROZL.DBF", false, 6, 2},
    {"CashEntryInANewBlock", "Z5KASA.DBF", true, 6, 2},
};

class WholeSaveWritesTest : public WholeSaveRoadTest,
                            public ::testing::WithParamInterface<std::tuple<SavedFile, WriteRun>> {};

// Each write of the file in turn, with the invoices before saved first:
// after the next start the new one is whole or gone, and the invoice entered
// then takes the next number. The write past the file's last passes, and the
// run ends as without the refusal.
TEST_P(WholeSaveWritesTest, EachWriteOfTheFile) {
  const SavedFile& f = std::get<SavedFile>(GetParam());
  const WriteRun& run = std::get<WriteRun>(GetParam());
  Seed(f.cash, f.before);
  std::vector<std::string> earlier, earlierLines;
  for (int n = 1; n <= f.before; n++) {
    earlier.push_back(std::to_string(n));
    earlierLines.insert(earlierLines.end(), 2, std::to_string(n));
  }
  auto with = [](std::vector<std::string> list, std::initializer_list<int> more) {
    for (int n : more) list.push_back(std::to_string(n));
    return list;
  };
  const int next = f.before + 1;
  const std::string clean = SavedOnAFullDisk(nullptr, 0);
  for (size_t k = run.first; k <= run.last; k++) {
    const int passing = static_cast<int>(k) - 1;
    SCOPED_TRACE(std::string(f.file) + " after " + std::to_string(passing) + " writes");
    const std::string full = SavedOnAFullDisk(f.file, passing);
    if (k > f.writes) {
      EXPECT_EQ(full, clean) << "the save makes more than " << f.writes << " writes of " << f.file;
      continue;
    }
    ASSERT_NE(full, clean) << "the save makes " << passing << " writes of " << f.file;
    // Past the boxes of what the next start mends.
    Run(std::string(LOGO) + INTO_SALES + "{ESC}{ESC}{ESC}");
    Kept after = Stored();
    const bool whole = after.headers.size() > earlier.size();
    EXPECT_EQ(after.headers, whole ? with(earlier, {next}) : earlier);
    EXPECT_EQ(after.lines, whole ? with(earlierLines, {next, next}) : earlierLines);
    const std::vector<std::string> entries = whole ? with(earlier, {next}) : earlier;
    EXPECT_EQ(after.settlements, f.cash ? std::vector<std::string>() : entries);
    EXPECT_EQ(after.cash, f.cash ? entries : std::vector<std::string>());
    RunToEnd(std::string(LOGO) + INTO_SALES + InvoiceKeys() + afterSave + "{ESC}{ESC}{ESC}");
    EXPECT_EQ(Stored().headers, whole ? with(earlier, {next, next + 1}) : with(earlier, {next}));
  }
}

// Each file's writes and the one past them, in runs of four.
std::vector<std::tuple<SavedFile, WriteRun>> SavedFileRuns() {
  std::vector<std::tuple<SavedFile, WriteRun>> runs;
  for (const SavedFile& f : kSavedFiles)
    for (const WriteRun& run : WriteRuns(f.writes + 1, 4)) runs.push_back({f, run});
  return runs;
}

INSTANTIATE_TEST_SUITE_P(Saves, WholeSaveWritesTest, ::testing::ValuesIn(SavedFileRuns()), [](const auto& info) {
  return std::string(std::get<SavedFile>(info.param).name) + "_" + WriteRunName(std::get<WriteRun>(info.param));
});

}  // namespace

#endif  // ZELSAL_TEST_FAULTS
