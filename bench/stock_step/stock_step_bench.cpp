// A sales document's stock as the operator moves it, through the real
// program (headless, on a key script): an invoice of N goods lines typed
// (each line's stock taken alone as its form is saved), changed in its
// lines window (each line's quantity from 1 to 2), deleted (each
// line's stock given back) and copied (Ctrl+C: the copy's lines take
// theirs), and " Menu " > " Kopiuj " issuing a month of invoices again (the
// copies take no stock). Each run is timed as a whole process, this build's
// program and another build's (--peer=PATH) in turn on the same firm put
// back before each run; prints each side's median wall and CPU time and
// their ratios, and the data syncs of one run of each (traced with strace
// where it is installed), the goods' stock journal's, the sales lines
// table's and the sales headers table's apart. A stored invoice's lines
// changed in its lines window (each line's quantity, then the window
// closed) shows what the window's mark of its header costs: once a window,
// its syncs of the headers the same whatever the lines. Two more roads
// type a new document of N lines in the other registers that move stock as
// their lines are saved: a retail receipt (" Detal " > " Paragon ", no
// fiscal printer) and a warehouse receipt from a sub-warehouse (" Magazyn "
// > " Przyjęcie "), their lines' and headers' syncs counted in their own
// tables; the first run of each side must leave the document saved with
// its N lines holding their stock and the goods' stock moved by exactly
// their quantities, or the bench fails.
//
//   bench_stock_step [--lines=N] [--documents=N] [--rounds=N] [--peer=PATH]
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/option_sets.h"
#include "app/program_messages.h"
#include "bench/bench_support.h"
#include "db/db_lock.h"
#include "db/dbf_table.h"
#include "env/paths.h"
#include "env/session/environment.h"
#include "tables/masterdata_tables.h"
#include "tables/receipt_tables.h"
#include "tables/sales_tables.h"
#include "tables/warehouse_tables.h"
#include "tests/sales/sales_seed.h"
#include "tests/sales/stock_seed.h"

namespace {

namespace fs = std::filesystem;

long lines = 50;
long documents = 200;
long rounds = 9;
std::string peer;

// The program's working day: a day of 2025, the year the scripts type their dates in.
constexpr const char* DAY = "20250310";
constexpr int YEAR = 2025;
const std::string INTO_SALES = "xs{ENTER}s";
// START > " Detal " > " Paragon ", the warning of the fiscal printer that is
// not there passed.
const std::string INTO_RETAIL = "xs{ENTER}dp{ENTER}";
// START > " Magazyn " > " Przyjęcie ".
const std::string INTO_RECEIPTS = "xs{ENTER}mp";

void fail(const std::string& what) {
  std::fprintf(stderr, "bench_stock_step: %s\n", what.c_str());
  std::exit(2);
}

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Timing {
  double wall = 0, cpu = 0;   // milliseconds
};

// `program` run on `keys` in the scratch folder (ZELSAL_HOME), traced
// into the file `traced` when given; its wall and CPU time. Fails the bench
// when it does not end with 0.
Timing RunProgram(const std::string& program, const std::string& keys, const std::string& traced = "") {
  // A child's stdio must not write out what this process has not yet.
  std::fflush(nullptr);
  const double start = NowMs();
  pid_t child = fork();
  if (child == 0) {
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
    setenv("ZELKIT_KEYS", keys.c_str(), 1);
    if (traced.empty()) {
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    } else {
      execlp("strace", "strace", "-f", "-y", "-e", "trace=fdatasync,fsync", "-o", traced.c_str(), program.c_str(),
             static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) fail("wait for " + program);
  Timing t;
  t.wall = NowMs() - start;
  t.cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
          (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::ifstream screen(getenv("ZELKIT_DUMP"));
    fail(program + " did not end with 0 on " + keys + ", its screen:\n" +
         std::string(std::istreambuf_iterator<char>(screen), std::istreambuf_iterator<char>()));
  }
  return t;
}

// The firm's folder copied from one place to another, the target's files gone first.
void CopyFirm(const fs::path& from, const fs::path& to) {
  // Out of the folder an opening of the firm went into.
  fs::current_path(to.parent_path());
  fs::remove_all(to);
  fs::copy(from, to, fs::copy_options::recursive);
}

std::string Code(long n) {
  char code[32];
  std::snprintf(code, sizeof code, "TOWAR%04ld", n);
  return code;
}
// The pieces of the goods `n` on the retail and warehouse receipts: 1 to 3,
// so that a line moving another line's quantity shows.
long Quantity(long n) { return 1 + n % 3; }

void Check(const char* failed, const char* what) {
  if (failed) fail(std::string(what) + ": " + failed);
}

// FV/1 of `lines` goods lines, one of each goods, their stock taken
// (1,000 each before it); `documents` more invoices of one line of the
// first goods in March, their stock taken too.
void SeedFirm(long more) {
  if (OpenZ5TOWA(0) != 0) fail("OpenZ5TOWA");
  DbTable* goods = Z5TOWA.table;
  if (d4reccount(goods) == 0)
    for (long n = 1; n <= lines; n++)
      Check(AppendFields(goods, {{"KOD", Code(n)}, {"NA1", "Towar " + std::to_string(n)}, {"ILO", "999"},
                                 {"CSN", "10"}, {"CSB", "12.30"}, {"VST", "1"}}),
            "goods");
  const long first = d4reccount(Z5SPRZ.table) + 1;
  for (long rec = first; rec < first + more; rec++) {
    const bool whole = rec == 1;
    Check(SeedSalesDocument(Z5SPRZ, Z5SPRE, static_cast<int>(rec), 1, "  FV", "20250310",
                            {{"NET", "10"}, {"VAT", "2.30"}, {"BRU", "12.30"}, {"PLA", "PRZELEW"}, {"ZAP", "N"}}, {}),
          "header");
    for (long n = 1; n <= (whole ? lines : 1); n++) {
      const std::string r = std::to_string(rec);
      Check(AppendFields(Z5SPRE.table, {{"REK", r}, {"TYV", "1"}, {"PRE", "  FV"}, {"NRV", r}, {"DAW", "20250310"},
                                        {"DAV", "20250310"}, {"STM", "1"}, {"CSS", "T"}, {"KOT", Code(n)},
                                        {"NA1", "Towar " + std::to_string(n)}, {"JED", "szt."}, {"ILO", "1"},
                                        {"CNR", "10"}, {"WNE", "10"}, {"VAT", "1"}, {"VAS", "23"},
                                        {"WAV", "2.30"}, {"WAB", "12.30"}, {"ZRP", "1"}, {"STA", "T"}}),
            "line");
    }
    if (!whole) {
      DbField* stock = d4field(goods, "ILO");
      if (change_locked(goods, 1, [stock] { f4assign_double(stock, f4double(stock) - 1); }) != 0) fail("goods");
    }
  }
  d4close_all(&EnvCurrent()->engine);
}

// The firm's folder the current one in this process, its year 2025.
void EnterFirm(const fs::path& firm) {
  TransDir(EnvFromDiskPath(firm.string() + "/").c_str(), &EnvCurrent()->dataPath);
  if (ChangeDir(&EnvCurrent()->dataPath, 0, 0) != 0) fail("ChangeDir");
  EnvCurrent()->settlementYear = YEAR;
}

// The firm's main register of 2025 opened in this process, the sales
// options taking stock on entry.
void OpenFirm(const fs::path& firm) {
  EnterFirm(firm);
  if (OpenZ5SPRZ(0, 0, SALES_MAIN) != 0 || OpenZ5SPRE(0, 0, SALES_MAIN) != 0) fail("OpenZ5SPRZ");
  if (LoadEwidencjeOptions() != 0) fail("LoadEwidencjeOptions");
  salesOptions.stockOnEntry = 'T';
  if (SaveEwidencjeOptions() != 0) fail("SaveEwidencjeOptions");
}

// From the register: " Dopisz " of an invoice, its `lines` goods lines
// typed, one of each goods, each saved in its form, then the invoice saved
// and the register left.
std::string TypedInvoice() {
  std::string keys = INTO_SALES + "d{ENTER}{ENTER}{F2}100325{ENTER}100325{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}Odbiorca{F4}";
  for (long n = 1; n <= lines; n++) keys += Code(n) + "{ENTER}{ENTER}1{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{F2}t";
  return keys + "{ESC}{ESC}{ESC}{F2}t{ESC}{ESC}{ESC}{ESC}z";
}

// From the register: " Modyfikuj " > " Pozycje " of FV/1, each of its
// `lines` lines in turn changed from 1 to 2 pieces and saved in its form,
// then the window closed (the header's totals and settlement written) and
// the register left.
std::string ChangedLines() {
  std::string keys = INTO_SALES + "mp";
  for (long n = 1; n <= lines; n++) keys += std::string(n > 1 ? "{DOWN}" : "") + "{ALT+M}{ENTER}{ENTER}2{F2}t";
  return keys + "{ESC}{ESC}{ESC}{ESC}z";
}

// The live headers of the register, FV/1's gross while it stands and the
// stock of the first goods, as a run left them.
std::string Outcome(const fs::path& firm) {
  OpenFirm(firm);
  long live = 0;
  for (long r = 1; r <= d4reccount(Z5SPRZ.table); r++)
    if (d4go(Z5SPRZ.table, r) == 0 && !d4deleted(Z5SPRZ.table)) live++;
  std::string gross = "FV/1 deleted";
  if (d4go(Z5SPRZ.table, 1) == 0 && !d4deleted(Z5SPRZ.table)) {
    char text[32];
    std::snprintf(text, sizeof text, "FV/1 of %.2f", f4double(d4field(Z5SPRZ.table, "BRU")));
    gross = text;
  }
  if (OpenZ5TOWA(0) != 0 || d4go(Z5TOWA.table, 1) != 0) fail("OpenZ5TOWA");
  const std::string outcome = std::to_string(live) + " documents, " + gross + ", " + Code(1) + " " +
                              std::to_string(static_cast<long>(f4double(d4field(Z5TOWA.table, "ILO"))));
  d4close_all(&EnvCurrent()->engine);
  return outcome;
}

// From the retail list: " Dopisz " of a receipt, 1. ZWYKŁY, its `lines`
// positions typed, one of each goods of Quantity pieces at its gross
// price, each saved in its form (the stock report's pause passed), then
// the positions left, the receipt saved, the next receipt's choice and the
// register left.
std::string TypedReceipt() {
  std::string keys = INTO_RETAIL + "d{ENTER}";
  for (long n = 1; n <= lines; n++)
    keys += std::to_string(Quantity(n)) + "{ENTER}" + Code(n) +
            "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{F2}T{ENTER}";
  return keys + "{ESC}{ESC}{ESC}{F2}T{ESC}{ESC}{ESC}{ESC}z";
}

// From the warehouse receipts' list: a new receipt from the sub-warehouse
// PODMAG, F4 into its lines, its `lines` lines typed, one of each goods of
// Quantity pieces at 20 net, each saved in its form (the stock report's
// pause passed), then the lines left, the receipt saved, the next one's
// form and the register left.
std::string TypedWarehouseReceipt() {
  std::string keys = INTO_RECEIPTS + "{INS}150325{ENTER}PODMAG{ENTER}{F4}";
  for (long n = 1; n <= lines; n++)
    keys += Code(n) + "{ENTER}" + std::to_string(Quantity(n)) + "{ENTER}{ENTER}{ENTER}20{ENTER}{F2}t{ENTER}";
  return keys + "{ESC}{ESC}{ESC}{F2}t{ESC}{ESC}{ESC}{ESC}{ESC}z";
}

// A register a road writes in: the beginnings of its headers' and lines'
// files' names (as traced); for one whose new document a road checks, its
// tables, the fields of a header's number and of a line's stock flag, and
// the sign of what a line moves in the goods' stock (a sale's takes out, a
// warehouse receipt's puts in).
struct Register {
  const char* headers;
  const char* lines;
  int (*openHeaders)(int);
  int (*openLines)(int);
  TableHandles* headerSet;
  TableHandles* lineSet;
  const char* prefix;
  const char* number;
  const char* flag;
  int sign;
};
// The sales roads' outcome is compared between the sides alone.
const Register SALES = {"/Z5SPRZ", "/Z5SPRE", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
const Register RETAIL = {"/Z5PARA", "/Z5PARE", OpenZ5PARA, OpenZ5PARE, &Z5PARA, &Z5PARE, "PA/", "NRV", "STA", -1};
const Register WAREHOUSE = {"/Z5MAPR", "/Z5MAPE", OpenZ5MAPR, OpenZ5MAPE, &Z5MAPR, &Z5MAPE, "PZ ", "NUM", "STP", 1};

// A field's text without its trailing blanks.
std::string Text(DbTable* table, const char* name) {
  DbField* field = d4field(table, name);
  std::string text(f4ptr(field), f4len(field));
  return text.erase(text.find_last_not_of(' ') + 1);
}

// Each goods' stock in the firm, by its code.
std::map<std::string, double> StockOf(const fs::path& firm) {
  EnterFirm(firm);
  if (OpenZ5TOWA(0) != 0) fail("OpenZ5TOWA");
  std::map<std::string, double> stock;
  DbTable* goods = Z5TOWA.table;
  for (long r = 1; r <= d4reccount(goods); r++)
    if (d4go(goods, r) == 0 && !d4deleted(goods)) stock[Text(goods, "KOD")] = f4double(d4field(goods, "ILO"));
  d4close_all(&EnvCurrent()->engine);
  return stock;
}

// The new document the road `name` saved in `reg`, on a firm seeded with
// none there and the goods' stock `before`: it stands alone, saved
// (numbered, no work left marked on it), of `lines` lines each holding its
// stock, and every goods' stock moved by exactly what its lines hold. What
// it is; the bench fails when anything of that is not so.
std::string SavedDocument(const char* name, const Register& reg, const std::map<std::string, double>& before,
                          const fs::path& firm) {
  const std::string road = std::string(name) + ": ";
  const std::map<std::string, double> after = StockOf(firm);
  EnterFirm(firm);
  if (reg.openHeaders(0) != 0 || reg.openLines(0) != 0) fail(road + "its tables do not open");
  DbTable* headers = reg.headerSet->table;
  DbTable* rows = reg.lineSet->table;
  long standing = 0, record = 0, number = 0;
  for (long h = 1; h <= d4reccount(headers); h++) {
    if (d4go(headers, h) != 0) fail(road + "its header unread");
    if (d4deleted(headers)) continue;
    standing++;
    record = f4long(d4field(headers, "REC"));
    number = f4long(d4field(headers, reg.number));
    if (f4long(d4field(headers, "AKT")) != 0) fail(road + "its document is left marked as in work");
  }
  if (standing != 1) fail(road + std::to_string(standing) + " documents stand, not the one typed");
  if (number <= 0) fail(road + "its document stands unnumbered, not saved");
  std::map<std::string, double> moved;
  long held = 0;
  double pieces = 0;
  for (long l = 1; l <= d4reccount(rows); l++) {
    if (d4go(rows, l) != 0) fail(road + "its line unread");
    if (d4deleted(rows) || f4long(d4field(rows, "REK")) != record) continue;
    if (f4char(d4field(rows, reg.flag)) != 'T') fail(road + "its line " + std::to_string(l) + " holds no stock");
    held++;
    const double quantity = f4double(d4field(rows, "ILO"));
    moved[Text(rows, "KOT")] += quantity;
    pieces += quantity;
  }
  d4close_all(&EnvCurrent()->engine);
  if (held != lines) fail(road + "its document has " + std::to_string(held) + " lines, not " + std::to_string(lines));
  for (const auto& [code, stock] : before) {
    const auto found = after.find(code);
    const double expected = stock + reg.sign * (moved.count(code) ? moved.at(code) : 0);
    if (found == after.end() || found->second != expected) {
      char told[128];
      std::snprintf(told, sizeof told, "'s stock stands at %.4f, not %.4f", found == after.end() ? 0 : found->second,
                    expected);
      fail(road + code + told);
    }
  }
  return std::string(reg.prefix) + std::to_string(number) + " of " + std::to_string(held) +
         " lines holding their stock, " + std::to_string(static_cast<long>(pieces)) + " pieces " +
         (reg.sign < 0 ? "taken out" : "put in");
}

struct Road {
  const char* name;
  const fs::path* kept;
  std::string keys;
  const Register* reg;
  std::vector<Timing> own, other;
  std::string outcome;
};

double MedianOf(const std::vector<Timing>& runs, double Timing::*figure) {
  std::vector<double> v;
  for (const Timing& t : runs) v.push_back(t.*figure);
  return Median(v);
}

// The data syncs a traced run made: all of them, the journal's, the lines
// table's and the headers table's of the road's register.
struct SyncCount {
  long all = 0, journal = 0, lines = 0, headers = 0;
};
// Whether a traced call's file is the table whose name begins `/table`.
bool OfTable(const std::string& line, const char* table) {
  const size_t at = line.find(table);
  return at != std::string::npos && line.find(".DBF>", at) != std::string::npos;
}
SyncCount Syncs(const std::string& trace, const Register& reg) {
  std::ifstream in(trace);
  SyncCount count;
  for (std::string line; std::getline(in, line);) {
    if (line.find("sync(") == std::string::npos || line.find("resumed") != std::string::npos) continue;
    count.all++;
    if (line.find(".STK>") != std::string::npos) count.journal++;
    if (OfTable(line, reg.lines)) count.lines++;
    if (OfTable(line, reg.headers)) count.headers++;
  }
  return count;
}

bool Traceable() { return std::system("strace -V >/dev/null 2>&1") == 0; }

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; i++) {
    if (long n = LongOption(argv[i], "--lines="); n > 0)
      lines = n;
    else if (long d = LongOption(argv[i], "--documents="); d > 0)
      documents = d;
    else if (long r = LongOption(argv[i], "--rounds="); r > 0)
      rounds = r;
    else if (std::strncmp(argv[i], "--peer=", 7) == 0)
      // The runs start in the scratch folder.
      peer = fs::absolute(argv[i] + 7).string();
  }
  ScratchDir scratch("zelsal-stock-step-");
  const fs::path& home = scratch.path;
  const fs::path firm = home / "firma1";
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  setenv("CUPS_SERVER", (home / "no-cups.sock").c_str(), 1);
  setenv("ZELKIT_DISPLAY", "headless", 1);
  setenv("ZELKIT_DATE", DAY, 1);
  setenv("ZELKIT_DUMP", (home / "screen.txt").c_str(), 1);
  unsetenv("ZELSAL_PRINTERS");

  // The firm made through the program, its sales files by a first entry into the register.
  RunProgram(ZELSAL_BINARY, "xkdFIRMA1{ENTER}firma1{ENTER}{ENTER}{F2}t{ESC}z");
  RunProgram(ZELSAL_BINARY, INTO_SALES + "{ESC}{ESC}z");
  RunProgram(ZELSAL_BINARY, INTO_RECEIPTS + "{ESC}{ESC}{ESC}{ESC}z");

  static char name[] = "bench_stock_step";
  static char* env_argv[] = {name, nullptr};
  Environment* env = CreateEnvironment(1, env_argv);
  if (env == nullptr) fail("CreateEnvironment");
  d4init(&env->engine);
  RegisterProgramMessages();
  OpenFirm(firm);
  SeedFirm(1);
  Check(SeedRetailTakingStock(), "retail options");
  Check(SeedWarehouseTakingStock(), "warehouse options");
  d4close_all(&env->engine);
  // The retail files made by a first entry into the receipts.
  RunProgram(ZELSAL_BINARY, INTO_RETAIL + "{ESC}{ESC}{ESC}{ESC}z");
  const fs::path one = home / "kept-one", many = home / "kept-many";
  CopyFirm(firm, one);
  const std::map<std::string, double> seeded = StockOf(firm);
  OpenFirm(firm);
  SeedFirm(documents);
  CopyFirm(firm, many);

  // Each road from the register and out: FV/2 typed, FV/1's lines changed
  // (above); " Usuń " of FV/1 answered yes, its stock report passed; Ctrl+C
  // of FV/1, its number window and its header form saved; " Menu " >
  // " Kopiuj " of March's invoices on 15 April from FV/1001 (past the seeded
  // numbers), answered yes, its count passed; a retail receipt and a
  // warehouse receipt typed (above).
  Road roads[] = {
      {"type an invoice", &one, TypedInvoice(), &SALES, {}, {}, ""},
      {"change an invoice's lines", &one, ChangedLines(), &SALES, {}, {}, ""},
      {"delete an invoice", &one, INTO_SALES + "mut{HOME}{HOME}{ESC}{ESC}{ESC}z", &SALES, {}, {}, ""},
      {"copy an invoice", &one, INTO_SALES + "{CTRL+C}{F2}{F2}t{ESC}{ESC}{ESC}{ESC}z", &SALES, {}, {}, ""},
      {"issue a month again (batch copy)", &many,
       INTO_SALES + "ep{ENTER}010325{ENTER}310325{ENTER}150425{ENTER}{ENTER}1001{ENTER}{ENTER}t{ENTER}{ESC}{ESC}{ESC}z",
       &SALES, {}, {}, ""},
      {"type a retail receipt", &one, TypedReceipt(), &RETAIL, {}, {}, ""},
      {"type a warehouse receipt", &one, TypedWarehouseReceipt(), &WAREHOUSE, {}, {}, ""},
  };
  std::vector<std::string> sides = {ZELSAL_BINARY};
  if (!peer.empty()) sides.push_back(peer);
  for (Road& road : roads) {
    // One untimed run of each side, each left as the other leaves it.
    for (const std::string& side : sides) {
      CopyFirm(*road.kept, firm);
      RunProgram(side, road.keys);
      const std::string outcome =
          road.reg->openHeaders ? SavedDocument(road.name, *road.reg, seeded, firm) : Outcome(firm);
      if (!road.outcome.empty() && outcome != road.outcome)
        fail(std::string(road.name) + ": " + outcome + " against " + road.outcome);
      road.outcome = outcome;
    }
    for (long r = 0; r < rounds; r++)
      for (size_t s = 0; s < sides.size(); s++) {
        // Taken in turn, the first side first in even rounds, last in odd ones.
        const size_t side = r % 2 ? sides.size() - 1 - s : s;
        CopyFirm(*road.kept, firm);
        (side == 0 ? road.own : road.other).push_back(RunProgram(sides[side], road.keys));
      }
  }

  std::printf("%ld lines a document, %ld more invoices for the batch copy, %ld rounds a side\n", lines, documents,
              rounds);
  std::printf("%-34s %9s %9s %9s %9s %7s %7s\n", "road (median ms)", "wall", "cpu", "peer wall", "peer cpu", "wall/p",
              "cpu/p");
  for (const Road& road : roads) {
    const double wall = MedianOf(road.own, &Timing::wall), cpu = MedianOf(road.own, &Timing::cpu);
    if (road.other.empty()) {
      std::printf("%-34s %9.1f %9.1f\n", road.name, wall, cpu);
      continue;
    }
    const double pw = MedianOf(road.other, &Timing::wall), pc = MedianOf(road.other, &Timing::cpu);
    std::printf("%-34s %9.1f %9.1f %9.1f %9.1f %7.3f %7.3f\n", road.name, wall, cpu, pw, pc, wall / pw, cpu / pc);
  }
  for (const Road& road : roads) std::printf("%s leaves %s\n", road.name, road.outcome.c_str());
  if (Traceable()) {
    std::printf("%-40s %9s %9s %9s %9s\n", "data syncs of one run", "all", "journal", "lines", "headers");
    for (const Road& road : roads)
      for (size_t s = 0; s < sides.size(); s++) {
        CopyFirm(*road.kept, firm);
        const std::string trace = (home / "trace.txt").string();
        RunProgram(sides[s], road.keys, trace);
        const SyncCount count = Syncs(trace, *road.reg);
        std::printf("%-40s %9ld %9ld %9ld %9ld\n", (std::string(road.name) + (s ? " (peer)" : "")).c_str(),
                    count.all, count.journal, count.lines, count.headers);
      }
  }
  d4init_undo(&env->engine);
  DeleteEnvironment(env);
  return 0;
}
