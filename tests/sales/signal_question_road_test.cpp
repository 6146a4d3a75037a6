// An end request (SIGTERM, SIGHUP or SIGINT) answers every key wait with Esc.
// At a question whose Esc is no refusal it refuses, and a batch past its
// questions stops between its documents, each written whole, the error log
// saying how many: the program ends 0 with "Koniec" and writes nothing the
// operator did not confirm.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tables/cash_tables.h"
#include "tables/sales_tables.h"
#include "tests/sales/payment_road.h"

namespace {

namespace fs = std::filesystem;

const char* const HOLDING = "headless display: holding for a signal";

// FV/1 (63.90 by transfer) and, in the second firm, FV/2 and FV/3 as well,
// each to its own buyer; all unpaid. ADVANCES: no invoice, the advance
// invoices FZ/1 (63.90 of 123.00 paid) and FZ/2 of one buyer in the
// auxiliary register, each one line of the goods T1 (10 in stock, taken
// out when a final invoice ends), their sum of advances going to the cash
// book.
// CONTRACTORS: three contractors, VAT payers by their mark, each with a NIP
// no register can answer for (its check digit wrong): the NIP check marks
// each no payer.
enum class Firm { FV1, THREE, ADVANCES, CONTRACTORS };

// The form left after each save takes the next invoice's keys past its
// " Dopisz ": the second invoice's keys make FV/2 and FV/3.
const std::string THREE_INVOICES =
    std::string(LOGO) + INTO_SALES + InvoiceKeys() + InvoiceKeys("100325", "Drugi Nabywca").substr(1) + LEAVE;

// The register's Alt+F5 to its first question, and past it to the second.
const std::string CASH_BATCH = std::string(LOGO) + INTO_SALES + "{ALT+F5}";
// Watched from the register: Alt+F5, every document (Esc at the paid
// question), the count passed.
const std::string CASH_RUN = std::string(LOGO) + INTO_SALES + "{WATCH}{ALT+F5}t{ESC}{ENTER}" + LEAVE;
// Watched from the register: " Menu " > " Kopiuj ": kind 1, March 2025,
// issued again on 15 April from FV/101, started, the count passed.
const std::string COPY_RUN = std::string(LOGO) + INTO_SALES + "{WATCH}ep{ENTER}010325{ENTER}310325{ENTER}150425" +
                             "{ENTER}{ENTER}101{ENTER}{ENTER}t{ENTER}" + LEAVE;
// The log's line of a stopped batch (code page 1250).
std::string BatchStoppedLine(const std::string& done) { return "Przerwano na \xbf\xb9" "danie zako\xf1" "czenia: " + done; }

// " Dodaj " of a final invoice: the first kind, FZ/1 picked, the number
// window passed, "Dodano fakturę nr" passed: the pick list offers FZ/2.
const std::string FINAL_RUN = std::string(LOGO) + INTO_SALES + "o{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}";
// FZ/2's row in the pick list.
const char* const FZ2_OFFERED = "╠01-03/25│FZ  │    2│";

// Watched from the contractors: Alt+F8, its filters kept (F2), the check of
// every NIP, out.
const std::string NIP_RUN = std::string(LOGO) + "s{ENTER}kh{WATCH}{ALT+F8}{F2}{ESC}" + LEAVE;

// A case: a question held at (`shown` on the screen) and signalled, or a
// batch run (its keys with the {WATCH} sign) signalled at the first watched
// write to `signalAt`, in its first document.
struct EndCase {
  const char* name;
  Firm firm;
  int signal;
  std::string keys;
  const char* shown;      // the question; nullptr for a batch
  const char* signalAt;   // the batch's file; nullptr for a question
  std::string figures;    // the headers' numbers, paid amounts and flags, lines and cash entries after
  std::string logged;     // the log's line of a stopped batch; empty for none
};

// The headers (number, paid, flag), their lines (the header's REC) and the cash entries.
const std::string ALL_UNPAID = "naglowki: [1 0.00 N] [2 0.00 N] [3 0.00 N]\npozycje: [1] [1] [2] [2] [3] [3]\nkasa:\n";
const std::string FV1_UNPAID = "naglowki: [1 0.00 N]\npozycje: [1] [1]\nkasa:\n";
// No final invoice, its settlement, stock change or cash entry left; the
// advance invoices' links (REK, KON, NKZ, DAZ; "-" blank): FZ/1's taken
// back (zero), FZ/2's never written.
const std::string ADVANCES_FREE = "naglowki:\npozycje:\ntowary: [T1 10.0000]\nrozliczenia:\nkasa:\n"
                                  "zaliczkowe: [1 0 0 - -] [2 - - - -]\n";
const std::string FIRST_PAID =
    "naglowki: [1 63.90 T] [2 0.00 N] [3 0.00 N]\npozycje: [1] [1] [2] [2] [3] [3]\nkasa: [63.90]\n";

class SignalQuestionRoadTest : public PaymentRoadTest {
 protected:
  std::string Figures(Firm firm) {
    if (firm == Firm::CONTRACTORS) return Contractors();
    if (firm == Firm::ADVANCES) return SalesFigures({"PRE", "NRV"}, {"WAB"}, {"KWO"}) + AdvanceLinks();
    OpenFirmRegister();
    if (HasFatalFailure()) return "";
    EXPECT_EQ(OpenZ5KASA(0), 0);
    const std::string out = Listed("naglowki:", Z5SPRZ.table, {"NRV", "KZA", "ZAP"}) +
                            Listed("pozycje:", Z5SPRE.table, {"REK"}) + Listed("kasa:", Z5KASA.table, {"KWO"});
    d4close_all(&env->engine);
    return out;
  }
  // The advance invoices' numbers and links as stored.
  std::string AdvanceLinks() {
    OpenFirmHeaders();
    if (HasFatalFailure()) return "";
    EXPECT_EQ(OpenZ5SPRZ(0, 0, SALES_AUX_SECOND), 0);
    std::string out = "zaliczkowe:";
    DbTable* aux = Z5SPRZ_2.table;
    for (long r = 1; r <= d4reccount(aux); r++) {
      EXPECT_EQ(d4go(aux, r), 0);
      std::string record = FieldText(aux, "NRV");
      record.erase(0, record.find_first_not_of(' '));
      for (const char* name : {"REK", "KON", "NKZ", "DAZ"}) {
        std::string text = FieldText(aux, name);
        text.erase(0, text.find_first_not_of(' '));
        record += " " + (text.empty() ? "-" : text);
      }
      out += " [" + record + "]";
    }
    d4close_all(&env->engine);
    return out + "\n";
  }
  std::string Contractors() {
    OpenFirmHeaders();
    if (HasFatalFailure()) return "";
    EXPECT_EQ(OpenZ5KHNT(0), 0);
    const std::string out = Listed("kontrahenci:", Z5KHNT.table, {"KOD", "CZV"});
    d4close_all(&env->engine);
    return out;
  }
  void MakeFirmWithContractors() {
    MakeFirmWithSales();
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5KHNT(0), 0);
    for (const char* code : {"K1", "K2", "K3"})
      AppendRecord(Z5KHNT.table, {{"KOD", code}, {"NA1", code}, {"NIP", "1234563219"}, {"CZV", "T"}});
    d4close_all(&env->engine);
  }
  void MakeFirmWithAdvances() {
    MakeFirmWithStockedSales();
    if (HasFatalFailure()) return;
    salesOptions.paidToCash = 'T';
    ASSERT_EQ(SaveEwidencjeOptions(), 0);
    AppendRecord(Z5TOWA.table, {{"KOD", "T1"}, {"NA1", "Towar"}, {"ILO", "10"}, {"CSN", "100"}, {"CSB", "123"},
                                {"VST", "1"}});
    ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_AUX_SECOND), 0);
    ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_AUX_SECOND), 0);
    for (int rec : {1, 2})
      AppendSalesDocument(Z5SPRZ_2, Z5SPRE_2, rec, 11, "FZ", "20250301",
                          {{"RE4", "T"}, {"NIP", "5210000000"}, {"NET", "100"}, {"VAT", "23"}, {"BRU", "123"},
                           {"KZA", rec == 1 ? "63.90" : "0"}, {"ZAP", "N"}, {"PLA", "PRZELEW"}},
                          {{{"KOT", "T1"}, {"NA1", "Towar"}, {"ILO", "1"}, {"CNB", "100"}, {"CNR", "100"},
                            {"CBB", "123"}, {"CBR", "123"}, {"VAT", "1"}, {"VAS", "23"}, {"WNE", "51.95"},
                            {"WAV", "11.95"}, {"WAB", "123"}, {"ZRP", "1"}, {"STA", "T"}}});
    d4close_all(&env->engine);
  }
  // The firm made once, kept aside, and put back for each case.
  void PutBack(Firm firm) {
    const char* const names[] = {"kept-fv1", "kept-three", "kept-advances", "kept-contractors"};
    const std::string kept = dir + names[static_cast<int>(firm)];
    if (!fs::exists(kept)) {
      if (firm == Firm::ADVANCES || firm == Firm::CONTRACTORS) {
        // Its main register empty: the other firms' documents go.
        for (const auto& entry : fs::directory_iterator(home + "firma1")) fs::remove_all(entry.path());
        if (firm == Firm::ADVANCES)
          MakeFirmWithAdvances();
        else
          MakeFirmWithContractors();
      } else {
        MakeFirmWithSales();
        if (firm == Firm::THREE)
          RunToEnd(THREE_INVOICES);
        else
          RunToEnd(std::string(LOGO) + INTO_SALES + InvoiceKeys() + LEAVE);
      }
      if (HasFatalFailure()) return;
      CopyFolder(home + "firma1", kept);
    }
    CopyFolder(kept, home + "firma1");
    std::remove((home + "ER.Log").c_str());
  }
  // Starts the program on `keys` (ending in {HOLD}), waits for it to hold
  // there and checks the question shown, signals it; its exit status.
  int SignalledAtHold(const std::string& keys, const char* shown, int signal) {
    const std::string out = dir + "out.txt", screen = dir + "screen.txt";
    std::remove(out.c_str());
    std::remove(screen.c_str());
    pid_t child = StartOnKeys(keys);
    WaitUntil([&] { return ReadFile(out).find(HOLDING) != std::string::npos; });
    EXPECT_NE(ReadFile(out).find(HOLDING), std::string::npos) << ReadFile(out);
    EXPECT_NE(ReadFile(screen).find(shown), std::string::npos) << ReadFile(screen);
    kill(child, signal);
    int status = 0;
    AwaitChildEnd(child, &status, "the program to end on the signal");
    return status;
  }
  // Runs the batch's keys signalled at the first watched write to `file`; its exit status as the shell gives it.
  int SignalledInBatch(const EndCase& c) {
    long k = 0;
    std::vector<Write> writes = WatchedWrites(c.keys);
    for (size_t n = 0; n < writes.size() && k == 0; n++)
      if (writes[n].file == c.signalAt) k = static_cast<long>(n) + 1;
    EXPECT_GT(k, 0) << c.signalAt << " not written";
    PutBack(c.firm);
    return RunSignalledAt(c.keys + "z", k, c.signal).exit;
  }
};

TEST_F(SignalQuestionRoadTest, AnEndRequestRefusesAtAQuestionAndStopsABatchBetweenWholeDocuments) {
  const std::vector<EndCase> cases = {
      // Esc at the first question refuses already.
      {"Alt+F5, first question", Firm::FV1, SIGTERM, CASH_BATCH + "{HOLD}", "Czy dopisać dokumenty kasowe ?",
       nullptr, FV1_UNPAID, ""},
      // Esc at the second takes every document: there the request refuses.
      {"Alt+F5, paid question, TERM", Firm::FV1, SIGTERM, CASH_BATCH + "t{HOLD}", "Czy sprawdzać \"czy zapłacono?\" ?",
       nullptr, FV1_UNPAID, ""},
      {"Alt+F5, paid question, HUP", Firm::FV1, SIGHUP, CASH_BATCH + "t{HOLD}", "Czy sprawdzać \"czy zapłacono?\" ?",
       nullptr, FV1_UNPAID, ""},
      {"Alt+F5, paid question, INT", Firm::FV1, SIGINT, CASH_BATCH + "t{HOLD}", "Czy sprawdzać \"czy zapłacono?\" ?",
       nullptr, FV1_UNPAID, ""},
      {"Alt+F5, three unpaid", Firm::THREE, SIGTERM, CASH_BATCH + "t{HOLD}", "Czy sprawdzać \"czy zapłacono?\" ?",
       nullptr, ALL_UNPAID, ""},
      // Every document taken by the operator's Esc; the request comes with
      // the first one's cash entry, which is written whole, and the batch stops.
      {"Alt+F5 batch, TERM", Firm::THREE, SIGTERM, CASH_RUN, nullptr, "Z5KASA.DBF", FIRST_PAID,
       BatchStoppedLine("dopisano dokument\xf3w kasowych: 1")},
      {"Alt+F5 batch, HUP", Firm::THREE, SIGHUP, CASH_RUN, nullptr, "Z5KASA.DBF", FIRST_PAID,
       BatchStoppedLine("dopisano dokument\xf3w kasowych: 1")},
      // The copy: the request comes with the first copy's lines; that copy
      // is whole (FV/101 with its two lines), the others are not made.
      {"copy batch", Firm::THREE, SIGTERM, COPY_RUN, nullptr, "Z5SPRE25.DBF",
       "naglowki: [1 0.00 N] [2 0.00 N] [3 0.00 N] [101  N]\npozycje: [1] [1] [2] [2] [3] [3] [4] [4]\nkasa:\n",
       BatchStoppedLine("skopiowano dokument\xf3w: 1")},
      // The final invoice: Esc at a line question of a further step would
      // write that step (a line of its own, or the merge without the
      // quantity); there the request refuses the step, which is taken back
      // whole, and at the pick list that follows the run is taken back whole.
      {"final invoice, similar line, TERM", Firm::ADVANCES, SIGTERM, FINAL_RUN + "{ENTER}{HOLD}",
       "Znaleziono podobną pozycję. Czy aktualizować ?", nullptr, ADVANCES_FREE, ""},
      {"final invoice, similar line, INT", Firm::ADVANCES, SIGINT, FINAL_RUN + "{ENTER}{HOLD}",
       "Znaleziono podobną pozycję. Czy aktualizować ?", nullptr, ADVANCES_FREE, ""},
      {"final invoice, quantity, HUP", Firm::ADVANCES, SIGHUP, FINAL_RUN + "{ENTER}t{HOLD}", "Czy zwiększyć ilość?",
       nullptr, ADVANCES_FREE, ""},
      // Esc at the pick list would end the invoice: its stock out, its
      // advances into the cash book.
      {"final invoice, pick list, TERM", Firm::ADVANCES, SIGTERM, FINAL_RUN + "{HOLD}", FZ2_OFFERED, nullptr,
       ADVANCES_FREE, ""},
      {"final invoice, pick list, HUP", Firm::ADVANCES, SIGHUP, FINAL_RUN + "{HOLD}", FZ2_OFFERED, nullptr,
       ADVANCES_FREE, ""},
      {"final invoice, pick list, INT", Firm::ADVANCES, SIGINT, FINAL_RUN + "{HOLD}", FZ2_OFFERED, nullptr,
       ADVANCES_FREE, ""},
      // The NIP check: Esc at its "Przerwać operację?" goes on; the request
      // comes with the first contractor's mark, and the check stops there.
      {"NIP check, TERM", Firm::CONTRACTORS, SIGTERM, NIP_RUN, nullptr, "Z5KHNT.DBF",
       "kontrahenci: [K1 N] [K2 T] [K3 T]\n", BatchStoppedLine("sprawdzono NIP: 1")},
      {"NIP check, INT", Firm::CONTRACTORS, SIGINT, NIP_RUN, nullptr, "Z5KHNT.DBF",
       "kontrahenci: [K1 N] [K2 T] [K3 T]\n", BatchStoppedLine("sprawdzono NIP: 1")},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    PutBack(c.firm);
    if (HasFatalFailure()) return;
    int status = 0;
    if (c.shown) {
      status = SignalledAtHold(c.keys, c.shown, c.signal);
      ASSERT_TRUE(WIFEXITED(status)) << ReadFile(dir + "out.txt");
      status = WEXITSTATUS(status);
    } else {
      status = SignalledInBatch(c);
    }
    EXPECT_EQ(status, 0) << ReadFile(dir + "out.txt");
    EXPECT_EQ(Figures(c.firm), c.figures);
    const std::string log = ReadFile(home + "ER.Log");
    EXPECT_NE(log.find("Koniec"), std::string::npos) << log;
    if (c.logged.empty())
      EXPECT_EQ(log.find("Przerwano na "), std::string::npos) << log;
    else
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  }
}

}  // namespace
