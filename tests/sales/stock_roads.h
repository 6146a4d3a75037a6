// Two workstations on one firm's goods, both the real program: A moves the
// stock of KAWA250 (10 in the catalogue before any document holds some) by
// a road of the menus and is cut off at a write of the step that moves it,
// killed or refused by a full disk; B, in the sales register since before
// A's step, then sells KAWA250 on an ordinary invoice, by the quantity A's
// step moved or by another, before A opens the register again. Whatever
// the cut, the stock then equals the 10 less what the standing sales lines
// and receipts' positions hold by their STA (ILO, or a correction's ILK),
// and more what the warehouse receipts' standing lines hold by their STP
// (those of a receipt gone too): nothing another workstation did between
// is read as A's.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "masterdata/stock_update.h"
#include "sales/payments.h"
#include "tables/cash_tables.h"
#include "tables/masterdata_tables.h"
#include "tables/receipt_tables.h"
#include "tables/sales_tables.h"
#include "tables/warehouse_tables.h"
#include "tests/app/stock_journal_entries.h"
#include "tests/sales/watched_road.h"
#include "ui/record_stamp.h"

namespace stock_roads {

// The goods both workstations move, and their stock with no line holding any.
constexpr const char* GOODS = "KAWA250";
constexpr double UNHELD = 10;
// The buyer of B's invoice, which tells B's document from A's.
constexpr const char* B_BUYER = "Kupiec Drugi";
// Out of any form and register to the menu bar.
constexpr const char* OUT = "{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}";
// A box of the register's opening passed (a key the register ignores), so
// many times as it may show boxes, each seen first.
constexpr const char* PASS_BOXES = "{VIEW}{HOME}{VIEW}{HOME}{VIEW}{HOME}{VIEW}{HOME}{VIEW}";
constexpr int OPENING_VIEWS = 5;
// The firm's goods table: its files' names begin so.
constexpr const char* GOODS_FILES = "Z5TOWA25.";
constexpr const char* JOURNAL = "Z5TOWA25.STK";

// From the register: B's ordinary invoice to its buyer (`atHeader`: the
// keys of a box its header's start shows; `number`: typed into the number
// window, standard numbering off), its one line KAWA250 of `quantity`
// pieces at the catalogue's price typed, to the question whether to store
// the line ("t" stores it).
inline std::string LineTyped(const std::string& quantity, const std::string& atHeader = "",
                             const std::string& number = "") {
  return "d{ENTER}{ENTER}" + number + "{F2}" + atHeader + "100325{ENTER}100325{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}" +
         B_BUYER + "{F4}" + GOODS + "{ENTER}{ENTER}" + quantity + "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{F2}";
}
// From the next line's form, once a line is stored: the invoice saved and
// the next document's form left.
constexpr const char* INVOICE_SAVED = "{ESC}{ESC}{ESC}{F2}t{ESC}";
// LineTyped, the line stored (then `afterLine`: the keys of a box its
// stock's update shows) and the invoice saved.
inline std::string SaleOf(const std::string& quantity, const std::string& afterLine = "",
                          const std::string& atHeader = "") {
  return LineTyped(quantity, atHeader) + "t" + afterLine + INVOICE_SAVED;
}

// What the stock stands at against what the standing documents hold:
// KAWA250's stock, what B's documents hold, what A's hold (a warehouse
// receipt's lines less), and A's standing documents each as its number
// with its lines' quantity (a correction's: its change) and flag. A's
// sales documents whose header's net, VAT and gross (a correction's net
// and VAT change and their sum) are not those of their lines, or whose
// settlement entry's amount is not their gross, each with the three of
// its header, of its lines and its settlement's amount ("none" without an
// entry).
struct Standing {
  double stock = -1;
  double heldByB = 0, heldByA = 0;
  std::string aDocuments;
  // A's warehouse and retail receipts whose header's net, VAT and gross
  // are not the sums of its lines', each as its number with both.
  std::string unsummed;
  // A's warehouse and retail receipts, each as its number with its error
  // mark (AKT) and its stamp's kind: "M" changed, "D" added, "-" neither
  // (a work's mark).
  std::string receiptMarks;
  std::string totalsAmiss;
};

}  // namespace stock_roads

class StockRoadTest : public WatchedSalesRoadTest {
 protected:
  // The firm whose sales take their goods from stock as their lines are
  // entered, KAWA250 in its catalogue at `stock`; its register and goods
  // left open.
  void MakeFirmWithKawa(const char* stock) {
    MakeFirmWithStockedSales();
    if (HasFatalFailure()) return;
    AppendRecord(Z5TOWA.table, {{"KOD", stock_roads::GOODS}, {"NA1", "Kawa 250 g"}, {"JED", "szt."}, {"ILO", stock},
                                {"CSN", "20"}, {"CSB", "24.60"}, {"VST", "1"}});
  }
  // FV/1 of KAWA250 x 3, its stock taken: 7 left, the goods' journal made.
  void MakeFirmWithFV1() {
    MakeFirmWithKawa("7");
    if (HasFatalFailure()) return;
    AppendSalesDocument(Z5SPRZ, Z5SPRE, 1, 1, "  FV", "20250310",
                        {{"NA1", "Odbiorca Testowy"}, {"WAL", "PLN"}, {"NET", "60"}, {"VAT", "13.80"}, {"BRU", "73.80"},
                         {"PLA", "PRZELEW"}, {"ZAP", "N"}},
                        {{{"KOT", stock_roads::GOODS}, {"NA1", "Kawa 250 g"}, {"JED", "szt."}, {"ILO", "3"},
                          {"CNR", "20"}, {"CNB", "20"}, {"CBR", "24.60"}, {"CBB", "24.60"}, {"WNE", "60"},
                          {"VAT", "1"}, {"VAS", "23"}, {"WAV", "13.80"}, {"WAB", "73.80"}, {"ZRP", "1"},
                          {"STA", "T"}}});
    // Its line took its stock, which made the goods' journal.
    ASSERT_TRUE(StockJournalAfterLines(Z5TOWA.table->file.name, 1));
    d4close_all(&env->engine);
  }
  // MakeFirmWithFV1, FV/1's settlement entry of 73.80 written as its save
  // writes it.
  void MakeFirmWithSettledFV1() {
    MakeFirmWithFV1();
    if (HasFatalFailure()) return;
    OpenFirmRegister();
    if (HasFatalFailure()) return;
    EXPECT_EQ(d4go(Z5SPRZ.table, 1), 0);
    EXPECT_EQ(zapisz_rozliczenie_dokumentu(1), 0);
    d4close_all(&env->engine);
  }

  // The writes of A's step that a cut aims at, as the watch lists them
  // from the keys' {WATCH}: each write of the goods table, and every write
  // from the first of the goods' journal to its last (the line that holds
  // the change is written there); given `headers` (the beginning of a
  // document's headers' files' names), every write from the first watched
  // (a line's own before its stock) on to the first run of writes of those
  // after the journal's (the document's totals that end its lines' change);
  // `after` writes past the journal's last belong to the step too (a sales
  // document's totals and settlement written once its lines are), and with
  // `fromWatch` so do those before its journal's first (a line's append).
  // Their places (from 1) among the watched writes into `places`.
  static std::vector<Write> StockStep(const std::vector<Write>& watched, std::vector<long>* places,
                                      const char* headers = nullptr, size_t after = 0, bool fromWatch = false) {
    size_t from = watched.size(), to = 0;
    for (size_t k = 0; k < watched.size(); k++)
      if (watched[k].file == stock_roads::JOURNAL) {
        from = std::min(from, k);
        to = k + 1;
      }
    if (headers && to > 0) {
      from = 0;
      const auto ofHeaders = [&](size_t k) { return watched[k].file.rfind(headers, 0) == 0; };
      size_t k = to;
      while (k < watched.size() && !ofHeaders(k)) k++;
      while (k < watched.size() && ofHeaders(k)) to = ++k;
    }
    if (to > 0) to = std::min(watched.size(), to + after);
    if (fromWatch) from = 0;
    std::vector<Write> step;
    places->clear();
    for (size_t k = 0; k < to; k++)
      if (k >= from || watched[k].file.rfind(stock_roads::GOODS_FILES, 0) == 0) {
        step.push_back(watched[k]);
        places->push_back(static_cast<long>(k + 1));
      }
    return step;
  }

  // The changes A left cut off in the firm's tables mended, as the next
  // workstation to open or lock them would (each told in a box, passed
  // here): B's keys meet no box of A's.
  void MendWhatALeft() {
    ASSERT_EQ(HeadlessSetScript("{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}"), 0);
    OpenFirmRegister();
    for (int (*open)(int) : {OpenZ5TOWA, OpenZ5ROZL, OpenZ5KASA, OpenZ5MAPR, OpenZ5MAPE, OpenZ5PARA, OpenZ5PARE})
      open(OPEN_DBF_MUST_EXIST);
    d4close_all(&env->engine);
    env->engine.error_code = 0;
    HeadlessSetScript("");
  }

  // B started on the firm, in the sales register: it waits there, having
  // made its sign, until let go; then it sells `quantity` (SaleOf, passing
  // its line's box by `afterLine`, its header's by `atHeader`) and ends.
  void StartB(const std::string& quantity, const std::string& afterLine = "", const std::string& atHeader = "") {
    const std::string in = dir + "b-in", go = dir + "b-go";
    for (const std::string& file : {in, go, dir + "b-screen.txt"}) std::remove(file.c_str());
    const std::string keys = std::string(LOGO) + INTO_SALES + "{TOUCH " + in + "}{AWAIT " + go + "}" +
                             stock_roads::SaleOf(quantity, afterLine, atHeader) + stock_roads::OUT + "z";
    const std::string command = "cd '" + firm + "' && exec env ZELSAL_HOME='" + home + "' ZELKIT_DATE='" + date +
                                "' ZELKIT_DISPLAY=headless ZELKIT_KEYS='" + keys + "' ZELKIT_DUMP='" + dir +
                                "b-screen.txt' '" + ZELSAL_BINARY + "' >'" + dir + "b-out.txt' 2>&1";
    b = fork();
    if (b == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_TRUE(AwaitSign(in)) << "B never opened the register\n" << ReadFile(dir + "b-out.txt");
  }
  // B let go to sell, and awaited to its end; its exit status.
  int FinishB() {
    WriteFile(dir + "b-go", "");
    int status = 0;
    const bool ended = AwaitChildEnd(b, &status, "B to sell and end");
    b = -1;
    bScreen = Text(ReadFile(dir + "b-screen.txt"));
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "B ended with " << status << "\n" << ReadFile(dir + "b-out.txt") << bScreen;
    return status;
  }
  void TearDown() override {
    if (b > 0) {
      kill(b, SIGKILL);
      waitpid(b, nullptr, 0);
    }
    WatchedSalesRoadTest::TearDown();
  }

  // The firm as it stands (stock_roads::Standing), its lines' flags read
  // as any reader of them reads them: a change left in flight settled
  // first. Lines of deleted headers stand no more, but for a warehouse
  // receipt's, which stay until deleted in the receipts' line register.
  // With `settle` false the flags are read as stored.
  stock_roads::Standing Stands(bool settle = true) {
    stock_roads::Standing out;
    OpenFirmRegister();
    if (HasFatalFailure()) return out;
    if (settle) {
      EXPECT_EQ(SettleStockOf(Z5SPRE.table), 0);
    }
    const bool warehouse = OpenZ5MAPE(OPEN_DBF_MUST_EXIST) == 0;
    if (warehouse && settle) {
      EXPECT_EQ(SettleStockOf(Z5MAPE.table), 0);
    }
    EXPECT_EQ(OpenZ5TOWA(0), 0);
    DbTable* goods = Z5TOWA.table;
    for (long r = 1; r <= d4reccount(goods); r++)
      if (d4go(goods, r) == 0 && !d4deleted(goods) && FieldText(goods, "KOD").rfind(stock_roads::GOODS, 0) == 0)
        out.stock = f4double(d4field(goods, "ILO"));
    DbTable* headers = Z5SPRZ.table;
    DbTable* lines = Z5SPRE.table;
    const bool settlements = OpenZ5ROZL(OPEN_DBF_MUST_EXIST) == 0;
    for (long h = 1; h <= d4reccount(headers); h++) {
      if (d4go(headers, h) != 0 || d4deleted(headers)) continue;
      const bool byB = FieldText(headers, "NA1").rfind(stock_roads::B_BUYER, 0) == 0;
      const long rec = f4long(d4field(headers, "REC"));
      const int kind = f4int(d4field(headers, "TYV"));
      std::string shown = Trim(FieldText(headers, "PRE")) + "/" + Trim(FieldText(headers, "NRV")) + ":";
      double sums[3] = {};
      for (long l = 1; l <= d4reccount(lines); l++) {
        if (d4go(lines, l) != 0 || d4deleted(lines) || f4long(d4field(lines, "REK")) != rec) continue;
        const char* moved = Correction(kind) ? "ILK" : "ILO";
        const double quantity = f4double(d4field(lines, moved));
        const bool holds = f4char(d4field(lines, "STA")) == 'T';
        (byB ? out.heldByB : out.heldByA) += holds ? quantity : 0;
        shown += " " + Trim(FieldText(lines, moved)) + " " + FieldText(lines, "STA");
        const char* const* summed = Correction(kind) ? CORRECTION_SUMS : LINE_SUMS;
        for (int i = 0; i < 2; i++) sums[i] += f4double(d4field(lines, summed[i]));
        sums[2] += Correction(kind) ? f4double(d4field(lines, "KRN")) + f4double(d4field(lines, "KRV"))
                                    : f4double(d4field(lines, LINE_SUMS[2]));
      }
      if (!byB) out.aDocuments += "[" + shown + "]";
      if (d4go(headers, h) != 0) break;
      if (!byB) out.totalsAmiss += TotalsAmiss(shown, sums, settlements ? SettledAmount(h) : "none", Correction(kind));
    }
    if (settlements) d4close(Z5ROZL.table);
    // A receipt's positions holding their stock took it out.
    const bool retail = OpenZ5PARE(OPEN_DBF_MUST_EXIST) == 0;
    if (retail && settle) {
      EXPECT_EQ(SettleStockOf(Z5PARE.table), 0);
    }
    if (retail && OpenZ5PARA(OPEN_DBF_MUST_EXIST) == 0) {
      DbTable* receipts = Z5PARA.table;
      DbTable* positions = Z5PARE.table;
      for (long h = 1; h <= d4reccount(receipts); h++) {
        if (d4go(receipts, h) != 0 || d4deleted(receipts)) continue;
        const long rec = f4long(d4field(receipts, "REC"));
        std::string shown = Trim(FieldText(receipts, "PRE")) + "/" + Trim(FieldText(receipts, "NRV")) + ":";
        double sums[3] = {0, 0, 0};
        for (long l = 1; l <= d4reccount(positions); l++) {
          if (d4go(positions, l) != 0 || d4deleted(positions) || f4long(d4field(positions, "REK")) != rec) continue;
          out.heldByA += f4char(d4field(positions, "STA")) == 'T' ? f4double(d4field(positions, "ILO")) : 0;
          shown += " " + Trim(FieldText(positions, "ILO")) + " " + FieldText(positions, "STA");
          static const char* const VALUES[] = {"WNE", "WAV", "WAB"};
          for (int i = 0; i < 3; i++) sums[i] += f4double(d4field(positions, VALUES[i]));
        }
        out.aDocuments += "[" + shown + "]";
        if (d4go(receipts, h) != 0) break;
        out.unsummed += Unsummed(shown.substr(0, shown.find(':')), receipts, {"NET", "VAT", "BRU"}, sums);
        out.receiptMarks += Marks(shown.substr(0, shown.find(':')), receipts);
      }
    }
    // A warehouse receipt's lines holding their stock put it in, and so do
    // lines whose receipt is gone (shown together, where there are any).
    if (warehouse && OpenZ5MAPR(OPEN_DBF_MUST_EXIST) == 0) {
      DbTable* receipts = Z5MAPR.table;
      DbTable* received = Z5MAPE.table;
      std::vector<long> standing;
      for (long h = 1; h <= d4reccount(receipts); h++) {
        if (d4go(receipts, h) != 0 || d4deleted(receipts)) continue;
        const long rec = f4long(d4field(receipts, "REC"));
        standing.push_back(rec);
        std::string shown = "PZ " + Trim(FieldText(receipts, "NUM")) + ":";
        double sums[3] = {0, 0, 0};
        for (long l = 1; l <= d4reccount(received); l++) {
          if (d4go(received, l) != 0 || d4deleted(received) || f4long(d4field(received, "REK")) != rec) continue;
          out.heldByA -= f4char(d4field(received, "STP")) == 'T' ? f4double(d4field(received, "ILO")) : 0;
          shown += " " + Trim(FieldText(received, "ILO")) + " " + FieldText(received, "STP");
          static const char* const VALUES[] = {"WAN", "WAV", "WAB"};
          for (int i = 0; i < 3; i++) sums[i] += f4double(d4field(received, VALUES[i]));
        }
        out.aDocuments += "[" + shown + "]";
        if (d4go(receipts, h) != 0) break;
        out.unsummed += Unsummed(shown.substr(0, shown.find(':')), receipts, {"NET", "VAT", "BRU"}, sums);
        out.receiptMarks += Marks(shown.substr(0, shown.find(':')), receipts);
      }
      std::string orphans;
      for (long l = 1; l <= d4reccount(received); l++) {
        if (d4go(received, l) != 0 || d4deleted(received) ||
            std::count(standing.begin(), standing.end(), f4long(d4field(received, "REK"))) > 0)
          continue;
        out.heldByA -= f4char(d4field(received, "STP")) == 'T' ? f4double(d4field(received, "ILO")) : 0;
        orphans += " " + Trim(FieldText(received, "ILO")) + " " + FieldText(received, "STP");
      }
      if (!orphans.empty()) out.aDocuments += "[no PZ:" + orphans + "]";
    }
    d4close_all(&env->engine);
    return out;
  }
  // The net, VAT and gross of a sales line; a correction's lines' net and
  // VAT change instead, and their sum its amount due.
  static constexpr const char* LINE_SUMS[] = {"WNE", "WAV", "WAB"};
  static constexpr const char* CORRECTION_SUMS[] = {"KRN", "KRV"};
  static bool Correction(int kind) { return kind == 3 || kind == 4; }
  static std::string Amount(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
  }
  // The amount of the settlement entry of the header `record`, "none"
  // without one.
  static std::string SettledAmount(long record) {
    DbTable* entries = Z5ROZL.table;
    std::string amount = "none";
    for (long r = 1; r <= d4reccount(entries); r++)
      if (d4go(entries, r) == 0 && !d4deleted(entries) && f4long(d4field(entries, "REK")) == record)
        amount = Amount(f4double(d4field(entries, "KWO")));
    return amount;
  }
  // The current header `shown` ("FV/1:") against its lines' `sums` and its
  // settlement's `settled` amount (a `correction`'s: its change's): "" when
  // they agree.
  static std::string TotalsAmiss(const std::string& shown, const double* sums, const std::string& settled,
                                 bool correction) {
    const auto field = [](const char* name) { return f4double(d4field(Z5SPRZ.table, name)); };
    const double stored[] = {field(correction ? "KRN" : "NET"), field(correction ? "KRV" : "VAT"),
                             correction ? field("KRN") + field("KRV") : field("BRU")};
    std::string header, ofLines;
    for (int i = 0; i < 3; i++) {
      header += " " + Amount(stored[i]);
      ofLines += " " + Amount(sums[i]);
    }
    const std::string gross = Amount(stored[2]);
    // A document with nothing due has no entry.
    if (header == ofLines && (settled == gross || (settled == "none" && gross == "0.00"))) return "";
    return "[" + shown + " header" + header + ", lines" + ofLines + ", settlement " + settled + "]";
  }

  // The engine errors in the program directory's error log (both
  // workstations write there).
  std::string EngineErrors() {
    const std::string log = ReadFile(home + "ER.Log");
    std::string errors;
    for (size_t at = log.find("ERRCODE"); at != std::string::npos; at = log.find("ERRCODE", at + 1))
      errors += log.substr(at, log.find_first_of("\r\n", at) - at) + "\n";
    return errors;
  }
  // A document named `name` whose header's totals `fields` are not the
  // sums of its lines' `sums`: the name with both; else "".
  static std::string Unsummed(const std::string& name, DbTable* headers, std::vector<const char*> fields,
                              const double* sums) {
    std::string stored, summed;
    for (size_t i = 0; i < fields.size(); i++) {
      char text[64];
      std::snprintf(text, sizeof text, " %.2f", f4double(d4field(headers, fields[i])));
      stored += text;
      std::snprintf(text, sizeof text, " %.2f", sums[i]);
      summed += text;
    }
    return stored == summed ? "" : "[" + name + ":" + stored + " /" + summed + "]";
  }
  // The current header `name` ("PZ 1") with its error mark and its stamp's
  // kind: "[PZ 1: 0 M]".
  static std::string Marks(const std::string& name, DbTable* headers) {
    DbField* stamp = d4field(headers, "INF");
    std::string text(f4ptr(stamp), f4len(stamp));
    deconver_pass(text.data(), static_cast<int>(text.size()), 1);
    const char kind = text[0] == 'M' || text[0] == 'D' ? text[0] : '-';
    return "[" + name + ": " + Trim(FieldText(headers, "AKT")) + " " + kind + "]";
  }
  static std::string Trim(std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // A screen's characters without their colours.
  static std::string Text(const std::string& screen) { return screen.substr(0, screen.find("\n\n")); }
  static bool Shows(const std::string& screen, const std::string& text) {
    return screen.find(text) != std::string::npos;
  }

  pid_t b = -1;
  // B's screen where it ended.
  std::string bScreen;
};
