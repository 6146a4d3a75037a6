// Every road that writes a stored or new sales document's settlement entry
// after the document itself, with the entry's write refused by a full disk
// or its wait for another workstation given up: the document is taken back
// whole with what it changed, or, where it was stored before and the entry
// only lags, nothing further is written and the next opening of the
// register brings the entry up. The header, its lines and the entry agree
// either way, the operator is told, and the road made again with room
// stores its change whole. Where the mark that leaves the entry to the next
// opening is refused as well, the operator is told to save the document
// again, when the cause (the disk or the other workstation) is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "masterdata/stock_update.h"
#include "platform/files.h"
#include "sales/batch_copy.h"
#include "sales/document_copies.h"
#include "sales/final_invoices.h"
#include "sales/interrupted_entry.h"
#include "sales/numbering.h"
#include "sales/payments.h"
#include "sales/register_actions.h"
#include "tables/cash_tables.h"
#include "tests/sales/sales_fixture.h"

#ifdef ZELSAL_TEST_FAULTS
namespace {

enum class SettledRoad { KP, AFTER_PRINTOUT, NUMBER_CHANGE, LINES, COPY, PRO_FORMA_INVOICE, BATCH_COPY, FINAL_INVOICE };

struct RefusedSettlementCase {
  const char* name;
  SettledRoad road;
  long refusals;        // of the settlements' writes, from the first on (-1: all)
  const char* keys;     // the windows' and boxes' keys, F9 a screen shot
  std::vector<const char*> told;   // what the shots show, in turn
  const char* untold;   // what they do not show, or nullptr
  const char* after;    // the documents and their entries after the next opening
  const char* againKeys;   // the same road with room on the disk
  const char* again;       // and what it stores
  // The files whose every write the disk refuses, in place of `refusals`
  // (beside a wait given up): the mark that would leave the entry to the
  // next opening refused too.
  const char* full = nullptr;
};

// `refusals` for a road whose settlements another workstation holds locked.
constexpr long HELD_ELSEWHERE = -2;

void PrintTo(const RefusedSettlementCase& c, std::ostream* os) { *os << c.name; }

class RefusedSettlementTest : public SalesScreenTest, public ::testing::WithParamInterface<RefusedSettlementCase> {
 protected:
  void SetUp() override {
    SalesScreenTest::SetUp();
    if (HasFatalFailure()) return;
    d4close_all(&env->engine);
    ASSERT_TRUE(OpenTables());
    std::strcpy(salesOptions.cashDeskCode, "K1");
    salesOptions.standardNumbering = 'T';
    std::strcpy(salesOptions.numbering[DOC_FV].prefix, "FV");
    std::memcpy(context.newIssueDate, "20261210", 9);
    context.kind = 1;
    zapamietaj_numer(&context.next, "FV", 5, "");
  }
  void TearDown() override {
    PlatSetWriteFailure(0, nullptr);
    zamknij_okno_raportu(0);
    SalesScreenTest::TearDown();
  }
  static bool OpenTables() {
    return OpenZ5SPRZ(0, 0, SALES_MAIN) == 0 && OpenZ5SPRE(0, 0, SALES_MAIN) == 0 &&
           OpenZ5SPRO(0, 0, SALES_MAIN) == 0 && OpenZ5SPRZ(0, 0, SALES_AUX_SECOND) == 0 &&
           OpenZ5SPRE(0, 0, SALES_AUX_SECOND) == 0 && OpenZ5KASA(0) == 0;
  }

  // FV/1 of 100.00 gross in one line, 40.00 of it paid in cash, with its
  // settlement entry.
  void PaidInPart() {
    AppendRecord(Z5SPRZ.table, {{"REC", "1"}, {"TYV", "1"}, {"RE4", "T"}, {"PRE", "FV"}, {"NRV", "1"}, {"DAW", "20261203"},
            {"DAS", "20261203"}, {"DPL", "20261217"}, {"NET", "81.30"}, {"VAT", "18.70"}, {"BRU", "100"},
            {"KZA", "40"}, {"ZAP", "N"}, {"PLA", "GOTÓWKA"}});
    AppendRecord(Z5SPRE.table, {{"REC", "1"}, {"REK", "1"}, {"TYV", "1"}, {"PRE", "FV"}, {"NRV", "1"}, {"KOT", "T1"}, {"NA1", "towar"},
          {"ILO", "1"}, {"CNR", "81.30"}, {"CBR", "100"}, {"WNE", "81.30"}, {"VAT", "1"}, {"VAS", "23"},
          {"WAV", "18.70"}, {"WAB", "100"}});
    AppendRecord(Z5SPRO.table, {{"SPR", "1"}, {"REK", "1"}, {"REC", "1"}, {"NA1", "odbiorca"}});
    ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
    ASSERT_EQ(zapisz_rozliczenie_dokumentu(0), 0);
    ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  }

  // PF/1 of the auxiliary register, 100.00 net, 123.00 gross.
  void AuxiliaryProForma() {
    AppendRecord(Z5SPRZ_2.table, {{"REC", "1"}, {"TYV", "6"}, {"RE4", "T"}, {"PRE", "PF"}, {"NRV", "1"},
                                  {"DAW", "20261201"}, {"NIP", "521-300-00-00"}, {"NET", "100"}, {"VAT", "23"},
                                  {"BRU", "123"}, {"ZAP", "N"}, {"PLA", "PRZELEW"}});
    AppendRecord(Z5SPRE_2.table, {{"REC", "1"}, {"REK", "1"}, {"TYV", "6"}, {"KOT", "T1"}, {"NA1", "towar"},
                                  {"ILO", "1"}, {"CNB", "100"}, {"CBB", "123"}, {"CNR", "100"}, {"CBR", "123"},
                                  {"VAT", "1"}, {"VAS", "23"}, {"WNE", "100"}, {"WAV", "23"}, {"WAB", "123"}});
  }

  void Run(SettledRoad road) {
    switch (road) {
      case SettledRoad::KP: wplata_kp_dokumentu(); break;
      case SettledRoad::AFTER_PRINTOUT:
        salesOptions.printKp = 'T';
        platnosc_po_wydruku();
        break;
      case SettledRoad::NUMBER_CHANGE: zmien_numer_dokumentu(-1); break;
      case SettledRoad::LINES: modyfikuj_pozycje_dokumentu(1); break;
      case SettledRoad::COPY: MakeCopyOrCorrection(0, 0); break;
      case SettledRoad::PRO_FORMA_INVOICE: MakeInvoiceFromProForma(1); break;
      case SettledRoad::BATCH_COPY: CopyChosenDocuments(); break;
      case SettledRoad::FINAL_INVOICE: GatherDocument(2, 1, 0); break;
    }
  }

  // The road's document(s) before it.
  void Seed(SettledRoad road) {
    switch (road) {
      case SettledRoad::PRO_FORMA_INVOICE:
        PaidInPart();
        SetFields(Z5SPRZ.table, {{"TYV", "6"}, {"PRE", "PF"}});
        ASSERT_EQ(d4write(Z5SPRZ.table, 1), 0);
        ASSERT_EQ(zapisz_rozliczenie_dokumentu(0), 0);
        ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
        break;
      case SettledRoad::BATCH_COPY:
        PaidInPart();
        kopiowanieDokumentow = KopiowanieDokumentow{"20261201", "20261209", "20261210"};
        break;
      case SettledRoad::FINAL_INVOICE: AuxiliaryProForma(); break;
      case SettledRoad::LINES:
        // The header says more than its line: leaving the lines sums it again.
        PaidInPart();
        SetFields(Z5SPRZ.table, {{"NET", "100"}, {"VAT", "23"}, {"BRU", "123"}});
        ASSERT_EQ(d4write(Z5SPRZ.table, 1), 0);
        ASSERT_EQ(zapisz_rozliczenie_dokumentu(0), 0);
        ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
        break;
      default: PaidInPart();
    }
  }

  static std::string Trimmed(DbTable* t, const char* name) {
    std::string s = FieldText(t, name);
    return s.erase(0, std::min(s.size(), s.find_first_not_of(' ')));
  }
  // Each live record of `t` as the fields say, ";" after each.
  static std::string Live(DbTable* t, std::initializer_list<const char*> names) {
    std::string all;
    for (long n = 1; n <= d4reccount(t); n++) {
      if (d4go(t, n) != 0 || d4deleted(t)) continue;
      std::string one;
      for (const char* name : names) one += (one.empty() ? "" : " ") + Trimmed(t, name);
      all += one + ";";
    }
    return all;
  }
  // The main register's headers and lines, the settlement entries and the
  // cash entries, as they stand.
  std::string Stored() {
    EXPECT_EQ(OpenZ5ROZL(0), 0);
    std::string all = "headers " + Live(Z5SPRZ.table, {"REC", "TYV", "NRV", "BRU", "KZA", "TYM"}) + " lines " +
                      Live(Z5SPRE.table, {"REK", "NRV", "WAB"}) + " settlements " +
                      Live(Z5ROZL.table, {"REK", "DOK", "KWO", "ZAP"}) + " cash " + Live(Z5KASA.table, {"REK", "KWO"}) +
                      " auxiliary " + Live(Z5SPRZ_2.table, {"REC", "TYV", "REK"});
    d4close(Z5ROZL.table);
    return all;
  }
  // The register opened again, as the next workstation opens it (its
  // notices taken with Enter).
  void NextOpening() {
    d4close_all(&env->engine);
    env->engine.error_code = 0;
    ASSERT_TRUE(OpenTables());
    ASSERT_EQ(HeadlessSetScript("{ENTER}{ENTER}{ENTER}{ENTER}"), 0);
    RemoveInterruptedEntries();
  }
};

TEST_P(RefusedSettlementTest, TheDocumentAndItsSettlementEntryAgreeAndTheOperatorIsTold) {
  const RefusedSettlementCase& c = GetParam();
  Seed(c.road);
  if (HasFatalFailure()) return;
  std::unique_ptr<HeldElsewhere> other;
  if (c.refusals == HELD_ELSEWHERE) {
    other = std::make_unique<HeldElsewhere>(env, [] { return OpenZ5ROZL(0) == 0 && d4lock_all(Z5ROZL.table) == 0; });
    ASSERT_TRUE(other->Held());
    // A refused try shows the wait at once; Esc gives it up.
    env->engine.lock_tries = 1;
  } else if (!c.full) {
    PlatSetWriteFailure(ENOSPC, "/Z5ROZL.", 0, c.refusals);
  }
  if (c.full) PlatSetWriteFailure(ENOSPC, c.full, 0, -1);
  ASSERT_EQ(HeadlessSetScript(c.keys), 0);
  seen.clear();
  Run(c.road);
  PlatSetWriteFailure(0, nullptr);
  if (other) {
    other->Release();
    env->engine.lock_tries = -1;
  }
  size_t at = 0;
  for (const char* told : c.told) {
    at = seen.find(told, at);
    ASSERT_NE(at, std::string::npos) << told << "\n" << seen;
  }
  if (c.untold) {
    EXPECT_EQ(seen.find(c.untold), std::string::npos) << seen;
  }
  NextOpening();
  EXPECT_EQ(Stored(), c.after);
  // With room on the disk the same road makes its change whole.
  ASSERT_EQ(HeadlessSetScript(c.againKeys), 0);
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  seen.clear();
  Run(c.road);
  EXPECT_EQ(Stored(), c.again) << seen;
}

const char* const FV1 = "headers 1 1 1 100.00 40.00 ; lines 1 1 100.00; settlements 1 FV/1 100.00 40.00; cash  auxiliary ";
// The line editing's FV/1 as seeded: its header and entry say 123.00, its line 100.00.
const char* const FV1_AS_SEEDED =
    "headers 1 1 1 123.00 40.00 ; lines 1 1 100.00; settlements 1 FV/1 123.00 40.00; cash  auxiliary ";

INSTANTIATE_TEST_SUITE_P(
    Roads, RefusedSettlementTest,
    ::testing::Values(
        // The KP's amount taken as offered (Esc to its printout): its entry
        // refreshed first is refused once, and no cash entry follows.
        RefusedSettlementCase{"KP", SettledRoad::KP, 1, "{ENTER}{ENTER}{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}{ESC}",
                              {"Zapłata dokumentu FV/1 nie została zapisana."}, nullptr, FV1, "{ENTER}{ENTER}{ESC}",
                              "headers 1 1 1 100.00 100.00 ; lines 1 1 100.00; settlements 1 FV/1 100.00 100.00; "
                              "cash 1 60.00; auxiliary "},
        RefusedSettlementCase{"KPWaitGivenUp", SettledRoad::KP, HELD_ELSEWHERE, "{ENTER}{ENTER}{F9}{ESC}{F9}{ENTER}",
                              {"Oczekiwanie na dostęp do danych.", "Zapłata dokumentu FV/1 nie została zapisana.",
                               "Inne stanowisko używa danych dokumentu."},
                              nullptr, FV1, "{ENTER}{ENTER}{ESC}",
                              "headers 1 1 1 100.00 100.00 ; lines 1 1 100.00; settlements 1 FV/1 100.00 100.00; "
                              "cash 1 60.00; auxiliary "},
        // The window after the printout offers the 40.00 the header says
        // was paid; F2 books it, Esc to its printout.
        RefusedSettlementCase{"PaymentAfterThePrintoutWaitGivenUp", SettledRoad::AFTER_PRINTOUT, HELD_ELSEWHERE,
                              "{F2}{F9}{ESC}{F9}{ENTER}",
                              {"Oczekiwanie na dostęp do danych.", "Zapłata dokumentu FV/1 nie została zapisana.",
                               "Inne stanowisko używa danych dokumentu."},
                              nullptr, FV1, "{F2}{ESC}",
                              "headers 1 1 1 100.00 40.00 ; lines 1 1 100.00; settlements 1 FV/1 100.00 40.00; "
                              "cash 1 40.00; auxiliary "},
        // FV/1 becomes FV/2 with its lines and entry, or stays FV/1 with them.
        RefusedSettlementCase{"NumberChange", SettledRoad::NUMBER_CHANGE, -1,
                              "{ENTER}2{F2}{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}",
                              {"Zmiana dokumentu nie została zapisana.",
                               "Wprowadź ją ponownie, gdy przyczyna błędu zostanie usunięta."},
                              nullptr, FV1, "{ENTER}2{F2}",
                              "headers 1 1 2 100.00 40.00 ; lines 1 2 100.00; settlements 1 FV/2 100.00 40.00; "
                              "cash  auxiliary "},
        RefusedSettlementCase{"NumberChangeWaitGivenUp", SettledRoad::NUMBER_CHANGE, HELD_ELSEWHERE,
                              "{ENTER}2{F2}{F9}{ESC}{F9}{ENTER}{F9}{ENTER}",
                              {"Oczekiwanie na dostęp do danych.", "Zmiana dokumentu nie została zapisana.",
                               "Wprowadź ją ponownie, gdy inne stanowisko zwolni dane."},
                              nullptr, FV1, "{ENTER}2{F2}",
                              "headers 1 1 2 100.00 40.00 ; lines 1 2 100.00; settlements 1 FV/2 100.00 40.00; "
                              "cash  auxiliary "},
        // Leaving the lines sums the header of 123.00 to its line's 100.00:
        // the lines stay, and the entry follows them at the next opening.
        RefusedSettlementCase{"LineEditing", SettledRoad::LINES, -1, "{ESC}{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}",
                              {"Rozliczenie dokumentu FV/1 nie zostało zapisane.",
                               "Zostanie ono zapisane przy następnym otwarciu rejestru."},
                              nullptr, FV1, "{ESC}", FV1},
        RefusedSettlementCase{"LineEditingWaitGivenUp", SettledRoad::LINES, HELD_ELSEWHERE,
                              "{ESC}{F9}{ESC}{F9}{ENTER}{F9}{ENTER}",
                              {"Oczekiwanie na dostęp do danych.", "Rozliczenie dokumentu FV/1 nie zostało zapisane.",
                               "Zostanie ono zapisane przy następnym otwarciu rejestru."},
                              nullptr, FV1, "{ESC}", FV1},
        // The disk full for every file: the header's sums, the entry and
        // the mark that would leave it to the next opening all refused.
        // The document stands as before; the operator is told to save it
        // again, for the disk's sake.
        RefusedSettlementCase{"LineEditingDiskFull", SettledRoad::LINES, -1, "{ESC}{F9}{ENTER}",
                              {"Rozliczenie dokumentu FV/1 nie zostało zapisane.",
                               "Zapisz dokument ponownie, gdy przyczyna błędu zostanie usunięta."},
                              "Zostanie ono zapisane przy następnym otwarciu rejestru.", FV1_AS_SEEDED, "{ESC}", FV1,
                              "/firma/"},
        // The wait given up and the mark refused by the disk: the lines and
        // the header stay, the entry lags with no mark to bring it up, and
        // the operator is told to save again once the other workstation
        // lets the data go.
        RefusedSettlementCase{"LineEditingWaitGivenUpMarkRefused", SettledRoad::LINES, HELD_ELSEWHERE,
                              "{ESC}{F9}{ESC}{F9}{ENTER}",
                              {"Oczekiwanie na dostęp do danych.", "Rozliczenie dokumentu FV/1 nie zostało zapisane.",
                               "Zapisz dokument ponownie, gdy inne stanowisko zwolni dane."},
                              "Zostanie ono zapisane przy następnym otwarciu rejestru.",
                              "headers 1 1 1 100.00 40.00 ; lines 1 1 100.00; settlements 1 FV/1 123.00 40.00; "
                              "cash  auxiliary ",
                              "{ESC}", FV1, ".MRK"},
        // A copy of FV/1 as FV/5, taken back without its entry.
        RefusedSettlementCase{"Copy", SettledRoad::COPY, -1, "{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}",
                              {"Kopia dokumentu nie została zapisana i została wycofana."}, nullptr, FV1, "",
                              "headers 1 1 1 100.00 40.00 ;3 1 5 100.00  ; lines 1 1 100.00;3 5 100.00; "
                              "settlements 1 FV/1 100.00 40.00;3 FV/5 100.00 0.00; cash  auxiliary "},
        // The wait for the settlements given up: taken back the same, told why.
        RefusedSettlementCase{"CopyWaitGivenUp", SettledRoad::COPY, HELD_ELSEWHERE, "{F9}{ESC}{F9}{ENTER}{F9}{ENTER}",
                              {"Oczekiwanie na dostęp do danych.",
                               "Kopia dokumentu nie została zapisana i została wycofana.",
                               "Inne stanowisko używa danych dokumentu."},
                              nullptr, FV1, "",
                              "headers 1 1 1 100.00 40.00 ;3 1 5 100.00  ; lines 1 1 100.00;3 5 100.00; "
                              "settlements 1 FV/1 100.00 40.00;3 FV/5 100.00 0.00; cash  auxiliary "},
        // The invoice of pro forma PF/1, taken back: PF/1 stays unlinked.
        RefusedSettlementCase{"InvoiceFromProForma", SettledRoad::PRO_FORMA_INVOICE, -1,
                              "{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}",
                              {"Faktura nie została zapisana i została wycofana."}, nullptr,
                              "headers 1 6 1 100.00 40.00 0; lines 1 1 100.00; settlements 1 PF/1 100.00 40.00; "
                              "cash  auxiliary ",
                              "",
                              "headers 1 6 1 100.00 40.00 1;3 1 5 100.00 40.00 6; lines 1 1 100.00;3 5 100.00; "
                              "settlements 1 PF/1 100.00 40.00;3 FV/5 100.00 40.00; cash  auxiliary "},
        // " Kopiuj " of FV/1 as FV/5 on 10 December: the run stops, nothing copied.
        RefusedSettlementCase{"BatchCopy", SettledRoad::BATCH_COPY, -1, "{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}",
                              {"Kopiowanie zakończone błędnie.", "Skopiowano 0 dokumentów."}, nullptr, FV1, "{ENTER}",
                              "headers 1 1 1 100.00 40.00 ;3 1 5 100.00  ; lines 1 1 100.00;3 5 100.00; "
                              "settlements 1 FV/1 100.00 40.00;3 FV/5 100.00 0.00; cash  auxiliary "},
        RefusedSettlementCase{"BatchCopyWaitGivenUp", SettledRoad::BATCH_COPY, HELD_ELSEWHERE,
                              "{F9}{ESC}{F9}{ENTER}{F9}{ENTER}",
                              {"Oczekiwanie na dostęp do danych.", "Kopiowanie zakończone błędnie.",
                               "Skopiowano 0 dokumentów."},
                              nullptr, FV1, "{ENTER}",
                              "headers 1 1 1 100.00 40.00 ;3 1 5 100.00  ; lines 1 1 100.00;3 5 100.00; "
                              "settlements 1 FV/1 100.00 40.00;3 FV/5 100.00 0.00; cash  auxiliary "},
        // PF/1 gathered into the collective invoice FV/5: the step is taken
        // back whole (told by the full disk's box alone), PF/1 free again.
        RefusedSettlementCase{"FinalInvoice", SettledRoad::FINAL_INVOICE, -1,
                              "{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}", {}, "Dodano fakturę",
                              "headers  lines  settlements  cash  auxiliary 1 6 ;", "{ENTER}",
                              "headers 2 1 5 123.00 0.00 ; lines 2 5 123.00; settlements 2 FV/5 123.00 0.00; "
                              "cash  auxiliary 1 6 2;"},
        // The wait given up: the step taken back, nothing told past the wait.
        RefusedSettlementCase{"FinalInvoiceWaitGivenUp", SettledRoad::FINAL_INVOICE, HELD_ELSEWHERE,
                              "{F9}{ESC}{F9}{ENTER}{F9}{ENTER}", {"Oczekiwanie na dostęp do danych."}, "Dodano fakturę",
                              "headers  lines  settlements  cash  auxiliary 1 6 ;", "{ENTER}",
                              "headers 2 1 5 123.00 0.00 ; lines 2 5 123.00; settlements 2 FV/5 123.00 0.00; "
                              "cash  auxiliary 1 6 2;"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
#endif  // ZELSAL_TEST_FAULTS
