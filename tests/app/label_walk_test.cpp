// Opens the panels and forms of the registers and catalogues, headless, over
// a firm with a document or record where they show one, and lays each
// one's screen resource over the grid the operator sees: every label cell
// must stand there whole. Only the cells a field is placed over may differ
// (listed with the panel). A row that runs past its window wraps onto the
// next and shows up here as the labels it overwrote. A panel whose window's
// frame hugs the resource must keep both edges of that frame on every label
// row, whatever windows were opened and closed over it. The fixed-text pick
// lists of the forms, option windows and filters must show every item whole
// inside their frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/option_sets.h"
#include "db/db_lock.h"
#include "tables/cash_tables.h"
#include "tables/sales_tables.h"
#include "tests/app/screen_walk.h"
#include "tests/sales/sales_seed.h"

namespace {

using walk::Chars;

// The lines of the screen resource with the number, from the program's sources.
std::vector<std::string> ResourceRows(int number) {
  const std::filesystem::path folder = std::filesystem::path(ZEL_TESTS_SOURCE_DIR) / ".." / "resources" / "zelsal";
  const std::string prefix = std::to_string(number) + "_";
  std::vector<std::string> rows;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();   // the option pages' lines end in CR LF
      rows.push_back(line);
    }
  }
  return rows;
}

// Cells of the resource a field is placed over: row and column in the
// resource, and how many.
struct Cover {
  int row, col, width;
};

struct Panel {
  std::string keys;            // from the main menu to the panel or form
  int resource;                // its screen resource
  int row, col;                // where the resource's first cell stands on the grid
  std::vector<Cover> covers;   // its fields, or captions it writes, over label cells
  int page = 0, pageRows = 0;  // of a resource shown a page at a time, the page shown
};

bool Covered(const std::vector<Cover>& covers, int row, int col) {
  for (const Cover& c : covers)
    if (c.row == row && col >= c.col && col < c.col + c.width) return true;
  return false;
}

// Where on the grid the most label cells stand, as "row,column": a hint
// for a panel that moved.
std::string BestPlace(const std::vector<std::string>& labels, const std::vector<std::string>& grid) {
  int best = -1;
  std::string place;
  for (int row = 0; row < static_cast<int>(grid.size()); row++)
    for (int col = 0; col < 80; col++) {
      int matched = 0;
      for (int r = 0; r < static_cast<int>(labels.size()) && row + r < static_cast<int>(grid.size()); r++) {
        std::vector<std::string> want = Chars(labels[r]), shown = Chars(grid[row + r]);
        for (int c = 0; c < static_cast<int>(want.size()) && col + c < static_cast<int>(shown.size()); c++)
          if (want[c] != " " && shown[col + c] == want[c]) matched++;
      }
      if (matched > best) best = matched, place = std::to_string(row) + "," + std::to_string(col);
    }
  return place;
}

// The frame's edges beside the resource's rows, when its window's top-left
// corner stands just above and left of the resource: a report of the rows
// whose left edge is not "╠" or whose right edge (under the top row's "╗")
// is not "╣".
std::string MissingFrameEdges(const Panel& p, int rows, const std::vector<std::string>& grid) {
  if (p.row < 1 || p.col < 1 || p.row - 1 >= static_cast<int>(grid.size())) return "";
  std::vector<std::string> top = Chars(grid[p.row - 1]);
  if (static_cast<int>(top.size()) < p.col || top[p.col - 1] != "╔") return "";
  int right = p.col;
  while (right < static_cast<int>(top.size()) && top[right] != "╗") right++;
  std::string report;
  for (int r = 0; r < rows && p.row + r < static_cast<int>(grid.size()); r++) {
    std::vector<std::string> cells = Chars(grid[p.row + r]);
    bool left = cells.size() >= static_cast<size_t>(p.col) && cells[p.col - 1] == "╠";
    bool rightEdge = right >= static_cast<int>(top.size()) ||
                     (right < static_cast<int>(cells.size()) && cells[right] == "╣");
    if (!left || !rightEdge) report += "row " + std::to_string(p.row + r) + ": " + grid[p.row + r] + "\n";
  }
  return report;
}

std::string Repeated(const char* key, int n) {
  std::string keys;
  for (int i = 0; i < n; i++) keys += key;
  return keys;
}
std::string Enters(int n) { return Repeated("{ENTER}", n); }
std::string Downs(int n) { return Repeated("{DOWN}", n); }

// The GTU marks of working year 2025.
const std::vector<std::string> GTU_MARKS = {
    "1. napoje alkoholowe pow. 1,2%, mieszanki piwa pow. 0,5%",
    "2. benzyny, gazy, oleje napędowe, biopaliwa (art.103 ust. 5aa)",
    "3. oleje opałowe, smarowe i inne",
    "4. wyroby tytoniowe, płyn do e-papierosów, wyroby nowatorskie",
    "5. odpady, surowce wtórne, wraki",
    "6. urządzenia i materiały elektroniczne",
    "7. pojazdy samochodowe i części",
    "8. metale szlachetne oraz nieszlachetne",
    "9. produkty lecznicze oraz wyroby medyczne, spec. środki spożywcze",
    "a. budynki, budowle i grunty",
    "b. usługi przenoszenia uprawnień do emisji gazów cieplarnianych",
    "c. usługi niematerialne: doradcze, księgowe, prawne i in.",
    "d. usługi transportowe i gospodarki magazynowej",
    "e. BRAK"};
// The warehouse options' default marks: of goods the first ten groups, of
// services the last three, each list numbered from 1 and ending with BRAK.
const std::vector<std::string> GOODS_MARKS = {
    "1. napoje alkoholowe pow. 1,2%, mieszanki piwa pow. 0,5%",
    "2. benzyny, gazy, oleje napędowe, biopaliwa (art.103 ust. 5aa)",
    "3. oleje opałowe, smarowe i inne",
    "4. wyroby tytoniowe, płyn do e-papierosów, wyroby nowatorskie",
    "5. odpady, surowce wtórne, wraki",
    "6. urządzenia i materiały elektroniczne",
    "7. pojazdy samochodowe i części",
    "8. metale szlachetne oraz nieszlachetne",
    "9. produkty lecznicze oraz wyroby medyczne, spec. środki spożywcze",
    "10.budynki, budowle i grunty",
    "11.BRAK"};
const std::vector<std::string> SERVICES_MARKS = {
    "1. usługi przenoszenia uprawnień do emisji gazów cieplarnianych",
    "2. usługi niematerialne: doradcze, księgowe, prawne i in.",
    "3. usługi transportowe i gospodarki magazynowej", "4. BRAK"};

// A pick list or a marks window opened over a form: the keys from the main
// menu, its entries as it shows them, and the entry the cursor stands on when
// it opens (empty: not looked at).
struct PickList {
  std::string keys;
  std::vector<std::string> items;
  std::string cursor = {};
};

// The item stands in a row between the list's frame edges, followed by
// nothing but blanks up to the right edge.
bool ItemWhole(const std::string& grid, const std::string& item) {
  const std::string start = "╠ " + item;
  for (size_t at = grid.find(start); at != std::string::npos; at = grid.find(start, at + 1)) {
    size_t end = at + start.size();
    while (end < grid.size() && grid[end] == ' ') end++;
    if (grid.compare(end, std::string("╣").size(), "╣") == 0) return true;
  }
  return false;
}

// The cursor (attribute 70) stands on the item, between the frame edges of
// the row where the item stands whole.
bool CursorOn(const walk::Shown& shown, const std::string& item) {
  const std::string start = "╠ " + item;
  for (size_t r = 0; r < shown.text.size() && r < shown.attributes.size(); r++) {
    const std::string& row = shown.text[r];
    if (!ItemWhole(row, item)) continue;
    std::vector<std::string> cells = Chars(row);
    for (size_t at = row.find(start); at != std::string::npos; at = row.find(start, at + 1)) {
      for (size_t c = Chars(row.substr(0, at)).size() + 1; c < cells.size() && cells[c] != "╣"; c++)
        if (shown.attributes[r].compare(2 * c, 2, "70") == 0) return true;
    }
  }
  return false;
}

// The entries of a marks window as it opens over a new record: the lines of
// its screen, every mark unset, each after the frame's "╠" and the blank the
// line begins with; blank lines left out.
std::vector<std::string> MarkEntries(int resource) {
  std::vector<std::string> entries;
  for (std::string line : ResourceRows(resource)) {
    line.erase(0, std::min<size_t>(1, line.size()));
    size_t mark = line.find("[ ]");
    if (mark != std::string::npos) line[mark + 1] = 'N';
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) entries.push_back(line);
  }
  return entries;
}

class LabelWalkTest : public walk::ScreenWalkTest {
 protected:
  // The firm's directory current on the test's side, its year the run's.
  void IntoFirm() {
    TransDir(EnvFromDiskPath(home + "firma1/").c_str(), &env->dataPath);
    ASSERT_EQ(ChangeDir(&env->dataPath, 0, 0), 0);
    env->settlementYear = std::stoi(date.substr(0, 4));
  }
  // An OSS invoice of March to Germany, FV/1 of the firm's main register, with
  // one line of 100.00 at 19 %.
  void SeedOssInvoice() {
    IntoFirm();
    if (HasFatalFailure()) return;
    RunToEnd(std::string(LOGO) + "s{ENTER}s{ESC}{ESC}");
    ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_MAIN), 0);
    ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_MAIN), 0);
    EXPECT_EQ(AppendFields(Z5SPRZ.table, {{"TYV", "1"}, {"PRE", "  FV"}, {"NRV", "1"}, {"REC", "1"},
                                          {"DAW", "20250305"}, {"DAS", "20250305"}, {"DAV", "20250305"}, {"STM", "4"},
                                          {"KRA", "NIEMCY"}, {"NA1", "Kunde GmbH"}}),
              nullptr);
    EXPECT_EQ(AppendFields(Z5SPRE.table, {{"REK", "1"}, {"REC", "1"}, {"TYV", "1"}, {"STM", "4"}, {"NA1", "Towar"},
                                          {"AKC", "1"}, {"WNE", "100"}, {"WAV", "19"}, {"VAS", "19"}, {"VAT", "1"},
                                          {"WAL", "EUR"}}),
              nullptr);
    d4close_all(&env->engine);
  }
  // FV/1 of the firm's main register marked as entered in gross prices.
  void EnterInGrossPrices() {
    IntoFirm();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_MAIN), 0);
    EXPECT_EQ(change_locked(Z5SPRZ.table, 1, [] { f4assign_long(d4field(Z5SPRZ.table, "TRY"), 2); }), 0);
    d4close_all(&env->engine);
  }
  // Each panel opened from the main menu, its resource laid over the grid.
  void WalkPanels(const std::vector<Panel>& panels) {
    for (const Panel& p : panels) {
      SCOPED_TRACE(p.keys);
      std::vector<std::string> labels = ResourceRows(p.resource);
      if (p.pageRows > 0) {
        ASSERT_GE(static_cast<int>(labels.size()), (p.page + 1) * p.pageRows) << "no page " << p.page;
        labels = std::vector<std::string>(labels.begin() + p.page * p.pageRows,
                                          labels.begin() + (p.page + 1) * p.pageRows);
      }
      ASSERT_FALSE(labels.empty()) << "no resource " << p.resource;
      walk::Shown shown = Screen(p.keys);
      const std::vector<std::string>& grid = shown.text;
      std::string report;
      for (int r = 0; r < static_cast<int>(labels.size()); r++) {
        std::vector<std::string> want = Chars(labels[r]);
        int at = p.row + r;
        std::vector<std::string> cells = at < static_cast<int>(grid.size()) ? Chars(grid[at]) : std::vector<std::string>{};
        bool whole = true;
        for (int c = 0; c < static_cast<int>(want.size()); c++) {
          if (want[c] == " " || Covered(p.covers, r, c)) continue;
          int g = p.col + c;
          if (g >= static_cast<int>(cells.size()) || cells[g] != want[c]) whole = false;
        }
        if (!whole)
          report += "row " + std::to_string(at) + "\n  labels: " + std::string(p.col, ' ') + labels[r] +
                    "\n  grid:   " + (at < static_cast<int>(grid.size()) ? grid[at] : "") + "\n";
      }
      EXPECT_TRUE(report.empty()) << "resource " << p.resource << " at " << p.row << "," << p.col
                                  << ": labels missing or cut (it matches best at " << BestPlace(labels, grid)
                                  << ")\n" << report << "the grid:\n" << Text(shown);
      std::string edges = MissingFrameEdges(p, static_cast<int>(labels.size()), grid);
      EXPECT_TRUE(edges.empty()) << "resource " << p.resource << ": its frame's edges missing\n"
                                 << edges << "the grid:\n" << Text(shown);
    }
  }
  // Each list opened: every item whole, the cursor on its entry.
  void WalkLists(const std::vector<PickList>& lists) {
    for (const PickList& l : lists) {
      SCOPED_TRACE(l.keys);
      walk::Shown shown = Screen(l.keys);
      std::string grid = Text(shown);
      for (const std::string& item : l.items) EXPECT_TRUE(ItemWhole(grid, item)) << item << "\n" << grid;
      if (!l.cursor.empty()) {
        EXPECT_TRUE(CursorOn(shown, l.cursor)) << "the cursor on " << l.cursor << "\n" << grid;
      }
    }
  }
};

// The main register over FV/1 and the auxiliary one over a pro forma: the
// panel (the town, the correction's VAT and the linked document's number
// stand over labels where they belong) and the header form (the payment
// form over "forma"). Below the resource the panel's last row names the
// linked documents; the final invoice's number there stays inside the
// window (it wrapped onto the first row's label).
TEST_F(LabelWalkTest, SalesRegisters) {
  AddInvoice();
  AddProForma();
  if (HasFatalFailure()) return;
  const struct {
    std::string keys, linkRow;
  } registers[] = {
      {"s{ENTER}s", "╠dokumenty powiązane:" + std::string(58, ' ') + "╣"},
      {"s{ENTER}p", "╠dokument powiązany:                 nr                            z           ╣"},
  };
  for (const auto& r : registers) {
    WalkPanels({{r.keys, 178, 10, 1, {{3, 23, 25}, {15, 16, 11}, {15, 45, 33}}},
                {r.keys + "mo", 67, 2, 1, {{13, 10, 5}}}});
    walk::Shown panel = Screen(r.keys);
    ASSERT_EQ(panel.text.size(), static_cast<size_t>(walk::GRID_ROWS)) << Text(panel);
    EXPECT_EQ(panel.text[26], r.linkRow) << Text(panel);
  }
}

// " Koryguj " of FV/1 past its number window: the correction's header form
// (its kind over "FV", the payment form over "forma").
TEST_F(LabelWalkTest, CorrectionForm) {
  AddInvoice();
  if (HasFatalFailure()) return;
  WalkPanels({{"s{ENTER}smk{F2}", 68, 2, 1, {{0, 4, 2}, {15, 10, 5}}}});
}

// " Modyfikuj " > " Pozycje " of FV/1, a net document whose first and last
// name lines are 40 characters long: the line's panel under the list, the
// six name lines below "nazwa:", whole and clear of the amounts.
// The same document made one entered in gross prices shows the gross panel.
TEST_F(LabelWalkTest, SalesLines) {
  const std::string first = "Nazwa pozycji na pełne czterdzieści znak", last = "Szósta linia nazwy na całe czterdzieści!";
  AddDocument("s{ENTER}sd{ENTER}", {first, "", "", "", "", last});
  if (HasFatalFailure()) return;
  for (int resource : {49, 48}) {
    if (resource == 48) EnterInGrossPrices();
    if (HasFatalFailure()) return;
    WalkPanels({{"s{ENTER}smp", resource, 14, 1, {}}});
    walk::Shown panel = Screen("s{ENTER}smp");
    ASSERT_EQ(panel.text.size(), static_cast<size_t>(walk::GRID_ROWS)) << Text(panel);
    EXPECT_EQ(panel.text[17].rfind("╠ " + first + "   rabat.........", 0), 0u) << Text(panel);
    EXPECT_EQ(panel.text[22].rfind("╠ " + last + "   korekta netto.", 0), 0u) << Text(panel);
  }
}

// The line form of FV/1 (" Modyfikuj " over its line): the captions the
// form writes for a net document of this year stand over two label rows (the
// reverse charge question of the years before 2020 blanked, the last value
// named "wartość brutto").
TEST_F(LabelWalkTest, SalesLineForm) {
  AddInvoice();
  if (HasFatalFailure()) return;
  WalkPanels({{"s{ENTER}smpm", 51, 4, 1, {{16, 1, 28}, {19, 9, 12}}}});
}

// The preview of FV/1 past its header: the procedure and the GTU marks.
TEST_F(LabelWalkTest, DocumentMarks) {
  AddInvoice();
  if (HasFatalFailure()) return;
  WalkPanels({{"s{ENTER}s{F2}{F2}", 192, 6, 9, {}}, {"s{ENTER}s{F2}{F2}{F2}", 191, 6, 4, {}}});
}

// " Menu " > " Ewidencja ": the VAT register's panel over the line of FV/1.
TEST_F(LabelWalkTest, VatRegister) {
  AddInvoice();
  if (HasFatalFailure()) return;
  WalkPanels({{"s{ENTER}see", 200, 14, 1, {}}});
}

// The contractors over a contractor, the goods over an item: panel and form.
TEST_F(LabelWalkTest, ContractorsAndGoods) {
  AddCatalogueRecords();
  if (HasFatalFailure()) return;
  WalkPanels({{"s{ENTER}kh", 6, 18, 1, {}},
              {"s{ENTER}khm", 7, 2, 1, {}},
              {"s{ENTER}mt", 21, 12, 1, {}},
              {"s{ENTER}mtmp", 22, 3, 1, {}}});
}

// The services over a service: panel and form.
TEST_F(LabelWalkTest, Services) {
  AddService();
  if (HasFatalFailure()) return;
  WalkPanels({{"s{ENTER}mu", 26, 12, 1, {}}, {"s{ENTER}mum", 27, 3, 1, {}}});
}

// The settlement of FV/1 and the cash book over a payment: panels and the
// cash book's form (the entry's prefix over "xxxx").
TEST_F(LabelWalkTest, SettlementsAndCashBook) {
  AddInvoice();
  AddCashPayment();
  if (HasFatalFailure()) return;
  WalkPanels({{"s{ENTER}kr", 83, 19, 1, {}}, {"s{ENTER}kk", 1, 19, 1, {}}, {"s{ENTER}kk{ENTER}", 2, 13, 1, {{2, 20, 4}}}});
}

// The transfer orders over an order: the panel and the form of " Modyfikuj ";
// the settlement form of " Modyfikuj "; the countries' panel and form.
TEST_F(LabelWalkTest, TransfersSettlementsAndCountries) {
  AddInvoice();
  AddTransferOrder();
  if (HasFatalFailure()) return;
  WalkPanels({{"s{ENTER}kp", 80, 10, 1, {}},
              {"s{ENTER}kp{RIGHT}{ENTER}", 19, 4, 1, {}},
              {"s{ENTER}kr{ENTER}", 84, 11, 1, {}},
              {"s{ENTER}ke", 241, 23, 1, {}},
              {"s{ENTER}ke{ENTER}", 241, 23, 1, {}}});
}

// The issues and receipts of the sub-warehouses over an empty document: its
// form (an issue names its buyer and people in its own words) and the line
// panel and form of " Pozycje " (the form names its prices net).
TEST_F(LabelWalkTest, WarehouseDocuments) {
  AddWarehouseEntries();
  if (HasFatalFailure()) return;
  WalkPanels({{"s{ENTER}mwmo", 270, 13, 1, {{2, 4, 8}, {8, 0, 11}, {8, 38, 11}}},
              {"s{ENTER}mpmo", 270, 13, 1, {}},
              {"s{ENTER}mwmp", 272, 20, 1, {}},
              {"s{ENTER}mwmpd", 271, 16, 1, {{9, 5, 8}, {10, 5, 8}, {10, 42, 8}}},
              {"s{ENTER}mpmp", 272, 20, 1, {}},
              {"s{ENTER}mpmpd", 271, 16, 1, {{9, 5, 8}, {10, 5, 8}, {10, 42, 8}}}});
}

// The forms of " Dopisz " in the small catalogues of Kartoteki.
TEST_F(LabelWalkTest, SmallCatalogues) {
  WalkPanels({{"s{ENTER}kn{ENTER}", 251, 19, 1, {}},
              {"s{ENTER}ko{ENTER}", 252, 19, 1, {}},
              {"s{ENTER}ky{ENTER}", 243, 24, 1, {}},
              {"s{ENTER}kdu{ENTER}", 100, 19, 1, {}},
              {"s{ENTER}kdd{ENTER}", 99, 19, 1, {}}});
}

}  // namespace

// Ctrl+O over FV/1: the recipient's window; once a recipient is stored, the
// preview past the header and the marks shows it in a window of the same
// size, its last label row inside (it wrapped onto the first).
TEST_F(LabelWalkTest, RecipientWindow) {
  AddInvoice();
  if (HasFatalFailure()) return;
  WalkPanels({{"s{ENTER}s{CTRL+O}", 64, 12, 3, {}}});
  RunToEnd(std::string(LOGO) + "s{ENTER}s{CTRL+O}{ENTER}{ENTER}Odbiorca Drugi{ENTER}{ENTER}12-345{ENTER}Miasto{ENTER}Ulica 1{ENTER}{F2}t{ESC}{ESC}");
  WalkPanels({{"s{ENTER}s{F2}{F2}{F2}{F2}", 64, 12, 3, {}}});
  walk::Shown preview = Screen("s{ENTER}s{F2}{F2}{F2}{F2}");
  ASSERT_EQ(preview.text.size(), static_cast<size_t>(walk::GRID_ROWS)) << Text(preview);
  EXPECT_EQ(preview.text[15], "╠╠  Odbiorca Drugi" + std::string(60, ' ') + "╣╣") << Text(preview);
  EXPECT_EQ(preview.text[20].rfind("╠╚╩╩", 0), 0u) << Text(preview);
}

// " Menu " > " VAT-OSS " of the firm with an OSS invoice of March: its
// record's panel under the register, rebuilt by " Dopisz ".
TEST_F(LabelWalkTest, VatOssRecord) {
  SeedOssInvoice();
  if (HasFatalFailure()) return;
  RunToEnd(std::string(LOGO) + "s{ENTER}sevd{ENTER}{ENTER}{ESC}{ESC}{ESC}{ESC}{ESC}");
  WalkPanels({{"s{ENTER}sev", 184, 20, 1, {}}});
}

// " Modyfikuj " > " Pozycje " of FV/1 with the accounting office's filling
// mode (option 18) on in the firm's sales options: the compact line panel.
TEST_F(LabelWalkTest, CompactSalesLines) {
  AddInvoice();
  if (HasFatalFailure()) return;
  IntoFirm();
  if (HasFatalFailure()) return;
  ASSERT_EQ(LoadEwidencjeOptions(), 0);
  salesOptions.stored18 = 'T';
  ASSERT_EQ(SaveEwidencjeOptions(), 0);
  WalkPanels({{"s{ENTER}smp", 50, 19, 1, {}}});
}

// The register's " Opcje ": the sales options window, its resource four
// pages of 26 rows, each page reached with PgDn.
TEST_F(LabelWalkTest, SalesOptionsPages) {
  std::string keys = "s{ENTER}s{LEFT}{LEFT}{ENTER}";
  std::vector<Panel> pages;
  for (int page = 0; page < 4; page++, keys += "{PGDN}") pages.push_back({keys, 197, 2, 1, {}, page, 26});
  WalkPanels(pages);
}

// The register's " Dopisz " after FV/1 is saved: the next document's form,
// its number taken, keeps its labels and its frame, though the delivery list
// and the number window were opened and closed over the saved one.
TEST_F(LabelWalkTest, NextDocumentFormAfterASave) {
  WalkPanels({{SavedDocumentKeys("s{ENTER}sd{ENTER}") + "{ENTER}{F2}", 67, 2, 1, {{13, 10, 5}}}});
}

// The pick lists of the option forms show their items whole; each opens as
// the cursor reaches its field. Magazyn > " Opcje ": the document and issue
// print and (second page) the prices shown, the default marks of goods and
// of services and the cash registers; the main options: the screen fonts;
// the register's " Opcje ": the margin procedure, the VAT exemption, the
// catalogue, the default sale price and the prices shown (second page), the
// invoice and bill print and the simplified invoices' question (third page),
// the lump-sum rate (fourth page); Detal > " Opcje ": the field a receipt's
// line starts from, the prices shown, the default sale price, the fiscal
// printers.
TEST_F(LabelWalkTest, OptionListItemsStandWhole) {
  const std::string warehouse = "s{ENTER}mo", sales = "s{ENTER}s{LEFT}{LEFT}{ENTER}", receipts = "s{ENTER}do";
  const std::vector<std::string> pickPrices = {"1. OBIE CENY", "2. TYLKO NETTO", "3. TYLKO BRUTTO"};
  const std::vector<std::string> printPrices = {"1. OD CEN NETTO", "2. OD CEN BRUTTO", "3. PYTAJ"};
  WalkLists({{warehouse + Enters(10), printPrices},
             {warehouse + Enters(11),
              {"1. WG CEN ZAKUPU", "2. WG CEN SPRZEDAZY A", "3. WG CEN SPRZEDAZY B", "4. WG CEN SPRZEDAZY C",
               "5. PYTAJ"}},
             {warehouse + "{PGDN}" + Enters(1), pickPrices},
             {warehouse + "{PGDN}" + Enters(10), GOODS_MARKS},
             {warehouse + "{PGDN}" + Enters(11), SERVICES_MARKS},
             {warehouse + "{PGDN}" + Enters(12),
              {"1. BRAK KASY", "2. ELZAB", "3. NOVITUS", "4. BRAVO", "5. TANGO", "6. MAŁA", "7. PS2000",
               "8. CR280 PLUS", "9. CR280 THER3", "10.CR280 THER4", "11.CR280 PLUS3", "12.DSA40", "13.DSA100",
               "14.DSA4000S", "15.OMRON GR30", "16.ADAX-3100", "17.TOTAL TAX"}},
             {"o" + Enters(9),
              {"1. 8 x 16", "2. 8 x 16 (1)", "3. 8 x 16 (2)", "4. 8 x 13", "5. 10 x 20", "6. 12 x 24"}},
             {sales + Enters(26),
              {"1. dla biur podróży.", "2. - towary używane.", "3. - dzieła sztuki.",
               "4. - przedmioty kolekcjonerskie i antyki."}},
             {sales + "{PGDN}" + Enters(5),
              {"1. art.43 ust.1 ustawy o ptu.", "2. art.113 ust.1 ustawy o ptu.", "3. art.113 ust.9 ustawy o ptu.",
               "4. brak"}},
             {sales + "{PGDN}" + Enters(13), {"1. TOWARY", "2. USŁUGI"}},
             {sales + "{PGDN}" + Enters(14), {"1. CENA A", "2. CENA B", "3. CENA C", "4. KONTRAHENTA"}},
             {sales + "{PGDN}" + Enters(15), pickPrices},
             {sales + "{PGDN}{PGDN}" + Enters(3), printPrices},
             {sales + "{PGDN}{PGDN}" + Enters(4),
              {"1. OD CEN NETTO", "2. OD CEN BRUTTO", "3. PARAGON", "4. bez VAT(od netto)", "5. bez VAT(od brutto)",
               "6. PYTAJ"}},
             {sales + "{PGDN}{PGDN}" + Enters(8), {"1. TAK", "2. NIE", "3. PYTAJ"}},
             {sales + "{PGDN}{PGDN}{PGDN}" + Enters(4),
              {"1.   3,0", "2.   5,5", "3.   8,5", "4. 8,5-12,5", "5.   10", "6.   12", "7.   14", "8.   15",
               "9.   17"}},
             {receipts + Enters(6), {"1. KOD TOWARU", "2. ILOŚĆ"}},
             {receipts + Enters(13), pickPrices},
             {receipts + Enters(14), {"1. CENA SPRZ. A", "2. CENA SPRZ. B", "3. CENA SPRZ. C"}},
             {receipts + Enters(18),
              {"1. BRAK", "2. POSNET THERMAL", "3. POSNET TEMO HS", "4. EPSON TM-T801FV", "5. TORELL DUO PRO",
               "6. POSNET (17.1)", "7. ELZAB", "8. TP Line", "9. ORHMET", "10.SPARK 482G", "11.EMAR DUO", "12.NOVITUS",
               "13.POSNET ONLINE"}}});
}

// The longest marks chosen in Magazyn > " Opcje " (second page) stand in
// their fields without running over a label: the goods' ninth with the
// services' kept, then the services' first; each choice opens the next
// field's list, where Enter keeps the value.
TEST_F(LabelWalkTest, LongestMarksChosenKeepTheOptionLabels) {
  const std::string goods = "s{ENTER}mo{PGDN}" + Enters(10) + "9{ENTER}{ENTER}",
                    services = "s{ENTER}mo{PGDN}" + Enters(11) + "1{ENTER}";
  WalkPanels({{goods, 151, 3, 1, {}}, {services, 151, 3, 1, {}}});
  walk::Shown form = Screen(goods);
  ASSERT_EQ(form.text.size(), static_cast<size_t>(walk::GRID_ROWS)) << Text(form);
  EXPECT_EQ(form.text[18], "╠Domyślne oznaczenie towarów:  produkty lecznicze oraz wyroby medyczne, spec. ś╣") << Text(form);
  form = Screen(services);
  ASSERT_EQ(form.text.size(), static_cast<size_t>(walk::GRID_ROWS)) << Text(form);
  EXPECT_EQ(form.text[20], "╠Domyślne oznaczenie usług:    usługi przenoszenia uprawnień do emisji gazów ci╣") << Text(form);
}

// The pick lists of the forms of Kartoteki and Magazyn show their items
// whole: F4 on the cash book's source (" Wpłata ") and account
// (" Wyciąg "); Enter on the kind and the source of the cash book's
// filters; the contractor's kind, opened with the form; the goods form's
// lists, each opened with Enter on its field: the purchase VAT rate (the
// part the window shows), the GTU mark, the sale kind, the purchase kind,
// the cost column, the deduction, the income column, the lump-sum rate.
TEST_F(LabelWalkTest, FormListItemsStandWhole) {
  const std::string goods = "s{ENTER}mtdT1", cashFilters = "s{ENTER}kk" + Repeated("{RIGHT}", 6) + "{ENTER}";
  const std::vector<std::string> cashSources = {" 1.Ewidencja sprzedaży", " 2.Ew. sprzedaży pomoc.", " 3."};
  WalkLists({{"s{ENTER}kk{ENTER}{ENTER}{ENTER}{F4}", cashSources},
             {cashFilters + Downs(3) + "{ENTER}",
              {"1. WPŁATA GOTÓWKI", "2. WYPŁATA GOTÓWKI", "3. WYCIĄG", "4. SUMA ZALICZEK"}},
             {cashFilters + Downs(7) + "{ENTER}", cashSources},
             {"s{ENTER}kk{RIGHT}{RIGHT}{ENTER}{ENTER}{F4}",
              {"1. PODSTAWOWE", "2. POMOCNICZE 1", "3. POMOCNICZE 2", "4. POMOCNICZE 3", "5. POMOCNICZE 4",
               "6. INNE"}},
             {"s{ENTER}khd", {"1.DOSTAWCA", "2.NABYWCA", "3.DOST/NAB", "4.WEWN.", "5.ODBIORCA"}},
             {goods + Downs(11) + "{ENTER}",
              {"1. PODSTAWOWA", "2. OBNIŻONA 1", "3. OBNIŻONA 2", "4. RYCZAŁT TAXI", "5. ZEROWA", "6. ZWOLNIONA",
               "7. NIE PODLEGA"}},
             {goods + Downs(13) + "{ENTER}", GTU_MARKS},
             {goods + Downs(25) + "{ENTER}",
              {"1. OPODATKOWANĄ", "2. OPODATKOWANĄ+ZWOLNIONĄ", "3. ZWOLNIONĄ", "4. NIEOPODATKOWANĄ"}},
             {goods + Downs(26) + "{ENTER}",
              {"1. POZOSTAŁY", "2. INWESTYCYJNY", "3. INWESTYCYJNY W KOSZTY", "4. NIERUCHOMOŚĆ"}},
             {goods + Downs(27) + "{ENTER}",
              {"1. ZAKUP HANDL.", "2. KOSZT ZAKUPU", "3. KOSZT REKLAMY", "4. WYNAGRODZENIA", "5. INNE",
               "6. ZAKUP PRODUK.", "7. INNE 75%", "8. INNE 20%"}},
             {goods + Downs(28) + "{ENTER}", {"1. TAK", "2. TAK 50%", "3. NIE"}},
             {goods + Downs(29) + "{ENTER}", {"1. SPRZEDAŻ", "2. POZOSTAŁE", "3. WYN. W NAT."}},
             {goods + Downs(30) + "{ENTER}",
              {"1.   3,0", "2.   5,5", "3.   8,5", "4. 8,5-12,5", "5.   10", "6.   12", "7.   14", "8.   15",
               "9.   17"}}});
}

// The services form opens each list as the cursor reaches its field; Enter
// keeps the value and opens the next one: the VAT rates (the part the
// window shows), the GTU mark, the sale kind, the purchase kind, the cost
// column, the deduction, the income column, the lump-sum rate.
TEST_F(LabelWalkTest, ServicesFormListItemsStandWhole) {
  const std::string rates = "s{ENTER}mudU1" + Downs(8) + "{ENTER}", gtu = rates + "{ENTER}{ENTER}",
                    sale = gtu + "{ENTER}" + Downs(11);
  WalkLists({{rates,
              {"1. PODSTAWOWA", "2. OBNIŻONA 1", "3. OBNIŻONA 2", "4. RYCZAŁT TAXI", "5. ZEROWA", "6. ZWOLNIONA",
               "7. NIE PODLEGA"}},
             {gtu, GTU_MARKS},
             {sale, {"1. OPODATKOWANĄ", "2. OPODATKOWANĄ+ZWOLNIONĄ", "3. ZWOLNIONĄ", "4. NIEOPODATKOWANĄ"}},
             {sale + Enters(1), {"1. POZOSTAŁY", "2. INWESTYCYJNY", "3. INWESTYCYJNY W KOSZTY", "4. NIERUCHOMOŚĆ"}},
             {sale + Enters(2),
              {"1. ZAKUP HANDL.", "2. KOSZT ZAKUPU", "3. KOSZT REKLAMY", "4. WYNAGRODZENIA", "5. INNE",
               "6. ZAKUP PRODUK.", "7. INNE 75%", "8. INNE 20%"}},
             {sale + Enters(3), {"1. TAK", "2. TAK 50%", "3. NIE"}},
             {sale + Enters(4), {"1. SPRZEDAŻ", "2. POZOSTAŁE", "3. WYN. W NAT."}},
             {sale + Enters(5),
              {"1.   3,0", "2.   5,5", "3.   8,5", "4. 8,5-12,5", "5.   10", "6.   12", "7.   14", "8.   15",
               "9.   17"}}});
}

// The register's " Dopisz " asks the document's kind and then its delivery
// from lists whose items stand whole; over FV/1 the settlements' filter of
// the source document does too.
TEST_F(LabelWalkTest, NewDocumentAndSettlementListItemsStandWhole) {
  AddInvoice();
  if (HasFatalFailure()) return;
  WalkLists({{"s{ENTER}sd",
              {"1. FAKTURA                FV", "2. FAKTURA mały podatnik  MP", "3. FAKTURA marża          FM",
               "4. KOREKTA faktury        FK", "5. SPRZEDAŻ bezrachunkowa BR", "6. RACHUNEK               RA",
               "7. KOREKTA rachunku       RK"}},
             {"s{ENTER}sd{ENTER}",
              {"1. KRAJOWA", "2. WDT", "3. EKSPORT", "4. OSS", "5. UE-usługi", "6. POZA KRAJEM", "7. WDT trójstronna",
               "8. ZWROT podróżnym", "9. WDT trójstr. drugi podatnik"}},
             {"s{ENTER}kr{RIGHT}{ENTER}" + Downs(6) + "{ENTER}", {" 1.Ewidencja sprzedaży", " 2.Ew. sprzedaży pomoc."}}});
}



// The forms of FV/1 show their lists' items whole: the header form's
// (" Modyfikuj " > " Opcje ") payment forms and payment accounts, each on
// F4; the line form's (" Pozycje " > " Modyfikuj ") GTU mark, VAT rate and
// income column, each opened as the cursor reaches its field, Enter keeping
// the value.
TEST_F(LabelWalkTest, SalesDocumentFormListItemsStandWhole) {
  AddInvoice();
  if (HasFatalFailure()) return;
  const std::string gtu = "s{ENTER}smpm" + Downs(9), rate = gtu + "{ENTER}" + Downs(5);
  WalkLists({{"s{ENTER}smo" + Downs(16) + "{F4}",
              {"1. GOTÓWKA", "2. PRZELEW", "3. CZEK Nr", "4. WYDŁUŻONY TERMIN", "5. POBRANIE POCZTOWE",
               "6. ZAPŁACONO GOTÓWKĄ", "7. KARTA PŁATNICZA", "8. POLECENIE ZAPŁATY"}},
             {"s{ENTER}smo" + Downs(23) + "{F4}",
              {"1. PODSTAWOWE", "2. POMOCNICZE 1", "3. POMOCNICZE 2", "4. POMOCNICZE 3", "5. POMOCNICZE 4",
               "6. INNE"}},
             {gtu, GTU_MARKS},
             {rate, {"1. PODSTAWOWA", "2. OBNIŻONA 1", "3. OBNIŻONA 2", "4. RYCZAŁT TAXI"}},
             {rate + "{ENTER}{DOWN}", {"1. SPRZEDAŻ", "2. POZOSTAŁE", "3. WYN. W NAT."}}});
}



// The choice lists of the filters show their items whole, each opened with
// Enter on its filter: the sales register's delivery, document kind,
// procedure and GTU mark; the goods' mark.
TEST_F(LabelWalkTest, FilterListItemsStandWhole) {
  WalkLists({{"s{ENTER}sf" + Downs(23) + "{ENTER}",
              {"1. KRAJOWA", "2. WDT", "3. EKSPORT", "4. OSS", "5. UE-usługi", "6. POZA KRAJEM", "7. WDT trójstronna",
               "8. ZWROT podróżnym", "9. WDT trójstr. drugi podatnik"}},
             {"s{ENTER}sf" + Downs(27) + "{ENTER}", {"1. ZWYKŁY", "2. WEWNĘTRZNY"}},
             {"s{ENTER}sf" + Downs(28) + "{ENTER}",
              {"1. WSTO_EE", "2. IED", "3. TP", "4. TT_WNT", "5. TT_D", "6. MR_T", "7. MR_UZ", "8. I_42", "9. I_63",
               "a. B_SPV", "b. B_SPV_DOSTAWA", "c. B_MPV_PROWIZJA", "d. MPP", "e. BRAK"}},
             {"s{ENTER}sf" + Downs(29) + "{ENTER}", GTU_MARKS},
             {"s{ENTER}mtf" + Downs(7) + "{ENTER}", GTU_MARKS}});
}

// The rates a warehouse line or a correction's rate after it offers from 2024.
const std::vector<std::string> SHORT_RATES = {"1. PODSTAWOWA", "2. OBNIŻONA 1", "3. OBNIŻONA 2", "4. RYCZAŁT TAXI",
                                              "5. ZEROWA",     "6. ZWOLNIONA",  "7. NIE PODLEGA"};
// The own firm's accounts a transfer order's party takes (F3).
const std::vector<std::string> FIRM_ACCOUNTS = {"1. PODSTAWOWE",   "2. POMOCNICZE 1", "3. POMOCNICZE 2",
                                                "4. POMOCNICZE 3", "5. POMOCNICZE 4", "6. INNE"};

// The contractor's form of " Dopisz ": the payment forms and the cost columns
// (F4 on their fields), and the windows of the procedure and GTU marks (F4 on
// their summaries): each mark's line whole inside the frame, the cursor on
// the first mark, WSTO_EE and GTU_01.
TEST_F(LabelWalkTest, ContractorFormListsAndMarkWindowsStandWhole) {
  const std::string form = "s{ENTER}khd{ENTER}{DOWN}K1";
  const std::vector<std::string> procedures = MarkEntries(192), gtu = MarkEntries(191);
  ASSERT_EQ(procedures.size(), 13u);
  ASSERT_EQ(gtu.size(), 14u);
  EXPECT_EQ(procedures[0].rfind("[N] WSTO_EE ", 0), 0u);
  EXPECT_EQ(gtu[0].rfind("[N] GTU_01 ", 0), 0u);
  WalkLists({{form + Downs(13) + "{F4}",
              {"1. GOTÓWKA", "2. PRZELEW", "3. CZEK Nr", "4. WYDŁUŻONY TERMIN", "5. POBRANIE POCZTOWE",
               "6. ZAPŁACONO GOTÓWKĄ", "7. KARTA PŁATNICZA", "8. POLECENIE ZAPŁATY"},
              "1. GOTÓWKA"},
             {form + Downs(17) + "{F4}",
              {"1. ZAKUP HANDL.", "2. KOSZT ZAKUPU", "3. KOSZT REKLAMY", "4. WYNAGRODZENIA", "5. INNE",
               "6. ZAKUP PRODUK.", "7. INNE 75%", "8. INNE 20%"},
              "1. ZAKUP HANDL."},
             {form + Downs(26) + "{F4}", procedures, procedures[0]},
             {form + Downs(27) + "{F4}", gtu, gtu[0]}});
}

// F8 in the goods and in the services: the GTU list, the cursor on the
// record's mark, none ("e. BRAK"); the goods form's sales VAT rate, opened
// with Enter on its field, the cursor on the new goods' basic rate.
TEST_F(LabelWalkTest, MarkKeyListsOfGoodsAndServicesAndTheSalesRateStandWhole) {
  AddCatalogueRecords();
  AddService();
  if (HasFatalFailure()) return;
  std::vector<std::string> salesRates = SHORT_RATES;
  salesRates.push_back("8. BEZ STAWKI");
  WalkLists({{"s{ENTER}mt{F8}", GTU_MARKS, "e. BRAK"},
             {"s{ENTER}mu{F8}", GTU_MARKS, "e. BRAK"},
             {"s{ENTER}mtdT1" + Downs(12) + "{ENTER}", salesRates, "1. PODSTAWOWA"}});
}

// The lists of the sales lines the form walk does not open: F8 in the list
// of FV/1's lines (the GTU list, the cursor on the line's mark, none), and in
// the line of FK/1, FV/1's correction, the rate after the correction.
TEST_F(LabelWalkTest, SalesLineListsStandWhole) {
  AddInvoice();
  RunToEnd(std::string(LOGO) + "s{ENTER}smk{F2}{F2}t{ESC}{ESC}{ESC}{ESC}{ESC}");
  if (HasFatalFailure()) return;
  WalkLists({{"s{ENTER}smp{F8}", GTU_MARKS, "e. BRAK"},
             {"s{ENTER}s{DOWN}mpm" + Downs(8) + "{ENTER}" + Downs(5) + "{ENTER}" + Downs(6), SHORT_RATES,
              "1. PODSTAWOWA"}});
}

// The warehouse: the rate of the and of the receipt's line (any key
// on it), the filter window of the issues' line register with its rate list,
// and that window over a contractor whose name is long: the name whole
// under its code, every label whole.
TEST_F(LabelWalkTest, WarehouseListsAndFilterWindowStandWhole) {
  AddWarehouseEntries();
  const std::string name = "Przedsiębiorstwo Handlowo-Usługowe Kowalski i Wspólnicy sp.j.";
  AddFromStart("khd{ENTER}{ENTER}K2{ENTER}{ENTER}" + name + "{F2}t");
  if (HasFatalFailure()) return;
  const std::string filters = "s{ENTER}mwef";
  const std::vector<std::string> labels = {"od dnia........   -  /", "do dnia........   -  /", "kod towaru.....",
                                           "kod kontrahenta", "stawka VAT.....", "Zapamiętaj: F2"};
  std::vector<std::string> withName = {"kod kontrahenta K2", name};
  withName.insert(withName.end(), {labels[0], labels[1], labels[2], labels[4], labels[5]});
  WalkLists({{"s{ENTER}mwmpd" + Downs(9) + "{F4}", SHORT_RATES, "1. PODSTAWOWA"},
             {"s{ENTER}mpmpd" + Downs(9) + "{F4}", SHORT_RATES, "1. PODSTAWOWA"},
             {filters, labels, labels[0]},
             {filters + Downs(4) + "{ENTER}", SHORT_RATES, "1. PODSTAWOWA"},
             {filters + Downs(3) + "K2{ENTER}", withName}});
}

// The transfer orders: the own firm's accounts of the ordinary order's
// " Dopisz " (F3 on the payee's and on the payer's code), and of an order to
// the tax office the tax symbols (F4 on the symbol) and the accounts (F3 on
// the payer's code).
TEST_F(LabelWalkTest, TransferFormListsStandWhole) {
  IntoFirm();
  if (HasFatalFailure()) return;
  ASSERT_EQ(OpenZ5PLEW(0), 0);
  EXPECT_EQ(AppendFields(Z5PLEW.table, {{"DAP", "20250310"}, {"TYP", "3"}, {"KWO", "100"}, {"ROW", "P"},
                                        {"DRU", "T"}, {"SOZ", "5"}, {"TYB", "1"}}),
            nullptr);
  d4close_all(&env->engine);
  const std::string order = "s{ENTER}kp{ENTER}", tax = "s{ENTER}kp{RIGHT}{ENTER}";
  WalkLists({{order + Downs(5) + "{F3}", FIRM_ACCOUNTS, "1. PODSTAWOWE"},
             {order + Downs(12) + "{F3}", FIRM_ACCOUNTS, "1. PODSTAWOWE"},
             {tax + Downs(3) + "{F4}",
              {"1. PIT", "2. VAT", "3. CIT", "4. AKC", "5. GL", "6. KP", "7. PPE", "8. PN", "9. SD", "A. PCC",
               "B. OS", "C. INNE"},
              "1. PIT"},
             {tax + Downs(10) + "{F3}", FIRM_ACCOUNTS, "1. PODSTAWOWE"}});
}

// The register's keys Alt+F1 over FV/1 and over the pro forma of the
// auxiliary register: the shortcuts window shows its screen whole.
TEST_F(LabelWalkTest, ShortcutsWindowsStandWhole) {
  AddInvoice();
  AddProForma();
  if (HasFatalFailure()) return;
  WalkPanels({{"s{ENTER}s{ALT+F1}", 199, 3, 1, {}}, {"s{ENTER}p{ALT+F1}", 198, 3, 1, {}}});
}

// With the lump-sum register in the firm's sales options: the lump-sum rates
// of FV/1's line form, opened as the cursor reaches their field.
TEST_F(LabelWalkTest, LumpSumRateListOfTheLineStandsWhole) {
  AddInvoice();
  IntoFirm();
  if (HasFatalFailure()) return;
  ASSERT_EQ(LoadEwidencjeOptions(), 0);
  salesOptions.taxation = 2;
  ASSERT_EQ(SaveEwidencjeOptions(), 0);
  WalkLists({{"s{ENTER}smpm" + Downs(9) + "{ENTER}" + Downs(5) + "{ENTER}{DOWN}",
              {"1.   3,0", "2.   5,5", "3.   8,5", "4. 8,5-12,5", "5.   10", "6.   12", "7.   14", "8.   15",
               "9.   17"},
              "1.   3,0"}});
}

// An OSS invoice to Germany, whose country has two rates: its line's kind of
// goods or service and its rate, each list opened as the cursor reaches its
// field.
TEST_F(LabelWalkTest, OssLineListsStandWhole) {
  // the countries made as the catalogue opens
  RunToEnd(std::string(LOGO) + "s{ENTER}ke{ESC}{ESC}{ESC}");
  SeedOssInvoice();
  if (HasFatalFailure()) return;
  PathRecord program{};
  TransDir(EnvFromDiskPath(home).c_str(), &program);
  ASSERT_EQ(ChangeDir(&program, 0, 0), 0);
  DbTable* countries = d4open(&env->engine, "Z5KRAJ");
  ASSERT_NE(countries, nullptr);
  bool rated = false;
  ASSERT_EQ(d4lock_all(countries), 0);
  for (int rc = d4top(countries); rc == 0 && !rated; rc = d4skip(countries, 1)) {
    if (std::string(f4ptr(d4field(countries, "KRA")), 6) != "NIEMCY") continue;
    f4assign_double(d4field(countries, "VPO"), 19);
    f4assign_double(d4field(countries, "VO1"), 7);
    rated = d4write(countries, d4recno(countries)) == 0;
  }
  ASSERT_EQ(d4unlock(countries), 0);
  d4close_all(&env->engine);
  ASSERT_TRUE(rated);
  WalkLists({{"s{ENTER}smpm{ENTER}", {"1. TOWAR", "2. USŁUGA"}, "1. TOWAR"},
             {"s{ENTER}smpm{ENTER}{ENTER}" + Downs(13), {"1. PODSTAWOWA", "2. OBNIŻONA 1"}, "1. PODSTAWOWA"}});
}

// A firm of working year 2021.
class LabelWalk2021Test : public LabelWalkTest {
 protected:
  void SetUp() override {
    date = "20210310";
    LabelWalkTest::SetUp();
  }
};

// In 2021: the contractor's windows of the thirteen procedure marks and of
// the GTU marks (F4 on their summaries), and over an invoice of the year the
// register's windows of its procedures (Alt+P), its GTU marks (Alt+O) and the
// shortcuts (Alt+F1), each screen whole inside its window.
TEST_F(LabelWalk2021Test, MarkAndShortcutWindowsStandWhole) {
  const std::string form = "s{ENTER}khd{ENTER}{DOWN}K1";
  const std::vector<std::string> procedures = MarkEntries(177), gtu = MarkEntries(176);
  ASSERT_EQ(procedures.size(), 14u);
  ASSERT_EQ(gtu.size(), 14u);
  WalkLists({{form + Downs(26) + "{F4}", procedures, procedures[0]}, {form + Downs(27) + "{F4}", gtu, gtu[0]}});
  IntoFirm();
  if (HasFatalFailure()) return;
  RunToEnd(std::string(LOGO) + "s{ENTER}s{ESC}{ESC}");
  ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_MAIN), 0);
  EXPECT_EQ(AppendFields(Z5SPRZ.table, {{"TYV", "1"}, {"PRE", "  FV"}, {"NRV", "1"}, {"REC", "1"}, {"DAW", "20210305"},
                                        {"DAS", "20210305"}, {"DAV", "20210305"}, {"STM", "1"}, {"NA1", "Nabywca"}}),
            nullptr);
  d4close_all(&env->engine);
  WalkPanels({{"s{ENTER}s{ALT+P}", 177, 6, 3, {}}, {"s{ENTER}s{ALT+O}", 176, 6, 4, {}},
              {"s{ENTER}s{ALT+F1}", 62, 3, 1, {}}});
}

// A firm of working year 2019.
class LabelWalk2019Test : public LabelWalkTest {
 protected:
  void SetUp() override {
    date = "20190310";
    LabelWalkTest::SetUp();
  }
};

// In 2019 the line form of an invoice asks whether the buyer pays the VAT,
// before and after a correction: the reverse charge list, opened as the
// cursor reaches the field, the cursor on the line's "NIE".
TEST_F(LabelWalk2019Test, ReverseChargeListOfTheLineStandsWhole) {
  IntoFirm();
  if (HasFatalFailure()) return;
  RunToEnd(std::string(LOGO) + "s{ENTER}s{ESC}{ESC}");
  ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_MAIN), 0);
  ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_MAIN), 0);
  EXPECT_EQ(AppendFields(Z5SPRZ.table, {{"TYV", "1"}, {"PRE", "  FV"}, {"NRV", "1"}, {"REC", "1"}, {"DAW", "20190305"},
                                        {"DAS", "20190305"}, {"DAV", "20190305"}, {"STM", "1"}, {"TRY", "1"},
                                        {"NA1", "Nabywca"}}),
            nullptr);
  EXPECT_EQ(AppendFields(Z5SPRE.table, {{"REK", "1"}, {"REC", "1"}, {"TYV", "1"}, {"STM", "1"}, {"NA1", "Towar"},
                                        {"ILO", "1"}, {"CNB", "100"}, {"CNR", "100"}, {"WNE", "100"}, {"VAT", "1"},
                                        {"VAS", "23"}, {"WAV", "23"}, {"WAB", "123"}, {"RE3", "N"}}),
            nullptr);
  d4close_all(&env->engine);
  WalkLists({{"s{ENTER}smpm" + Downs(9) + "{ENTER}" + Downs(5),
              {"1. NIE", "2. TAK art.17 ust.1 pkt 7", "3. TAK art.17 ust.1 pkt 8"},
              "1. NIE"}});
}
