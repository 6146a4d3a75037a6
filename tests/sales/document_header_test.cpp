// The save of a sales document header: the totals check against the lines,
// the header stamped into its lines, the split-payment question, the
// deletion of a document with its lines, and a stored header's repair.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "app/option_sets.h"
#include "db/change_mark.h"
#include "db/db_engine.h"
#include "db/db_errors.h"
#include "db/db_index.h"
#include "env/error_codes.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "sales/document_header.h"
#include "sales/document_save.h"
#include "sales/header_change.h"
#include "sales/new_document.h"
#include "sales/buyer.h"
#include "sales/document_lines.h"
#include "sales/line_code.h"
#include "masterdata/address_clipboard.h"
#include "masterdata/stock_update.h"
#include "sales/document_totals.h"
#include "sales/header_form.h"
#include "sales/interrupted_entry.h"
#include "platform/files.h"
#include "sales/sales_register.h"
#include "env/session/field_text.h"
#include "tables/cash_tables.h"
#include "tables/masterdata_tables.h"
#include "ui/definition_lists.h"
#include "ui/display.h"
#include "ui/get4.h"
#include "ui/keyboard.h"
#include "ui/record_stamp.h"
#include "ui/window4.h"
#include "tests/sales/sales_fixture.h"
#include "tests/sales/write_kill.h"
#include "tests/support/held_elsewhere.h"

namespace {

class DocumentHeaderTest : public SalesScreenTest {
 protected:
  void SetUp() override {
    SalesScreenTest::SetUp();
    if (HasFatalFailure()) return;
    definition = definicja_rejestru_sprzedazy{};
    definition.lastDelivery = 1;
    definicjaRejestru = &definition;
    buduj_formularze_naglowka(1);
  }
  void TearDown() override {
    definicjaRejestru = nullptr;
    SalesScreenTest::TearDown();
  }
  // An FV/1 header of record 1 with its totals; the headers table stands on it.
  void Document(const char* net, const char* vat, const char* gross) {
    AppendRecord(Z5SPRE.table, {{"REK", "1"}, {"WNE", "100"}, {"WAV", "23"}, {"WAB", "123"}, {"VAT", "1"}});
    AppendRecord(Z5SPRE.table, {{"REK", "2"}, {"WNE", "5"}, {"WAV", "1"}, {"WAB", "6"}});
    AppendRecord(Z5SPRZ.table, {{"TYV", "1"}, {"PRE", "  FV"}, {"NRV", "1"}, {"REC", "1"}, {"STM", "1"},
                                {"DAW", "20261210"}, {"DAV", "20261211"}, {"WAL", "PLN"}, {"KVA", "1"},
                                {"NET", net}, {"VAT", vat}, {"BRU", gross}});
  }
  // The register opened, as the program opens it, with the cash book.
  void OpenRegister() {
    d4close_all(&env->engine);
    env->engine.error_code = 0;
    ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_MAIN), 0);
    ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_MAIN), 0);
    ASSERT_EQ(OpenZ5KASA(0), 0);
  }
  // A new invoice begun: its record, and its REC as text.
  void BeginInvoice(long* record, std::string* rec) {
    context.kind = 1;
    ASSERT_EQ(przygotuj_nowy_dokument(), 0);
    *record = d4recno(Z5SPRZ.table);
    *rec = std::to_string(f4long(d4field(Z5SPRZ.table, "REC")));
  }
  // Esc in the new document's form while the disk refuses writes to `file`:
  // its take-back cannot finish.
  void TakeBackRefusedBy(const char* file) {
    PlatSetWriteFailure(ENOSPC, file);
    HeadlessSetScript("{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}");
    anuluj_nowy_dokument();
    PlatSetWriteFailure(0, nullptr);
    env->engine.error_code = 0;
  }
  static bool RegisterOpened() {
    return OpenZ5SPRZ(0, 0, SALES_MAIN) == 0 && OpenZ5SPRE(0, 0, SALES_MAIN) == 0 && OpenZ5KASA(0) == 0;
  }
#ifdef ZELSAL_TEST_FAULTS
  // The firm as kept aside, FV/1 (record 1) locked, and the disk refusing
  // every write to the tables past the first `passing` (the mark file
  // still written); their boxes passed.
  void TablesFullPast(long passing) {
    ASSERT_TRUE(PutFirmBack(env, dir, RegisterOpened));
    HeadlessSetScript("{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}");
    seen.clear();
    // The register's questions, then its lock.
    ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
    ASSERT_EQ(pytania_usuniecia_dokumentu(), 0);
    ASSERT_EQ(go_and_lock(Z5SPRZ.table, 1), 0);
    PlatSetWriteFailure(ENOSPC, ".DBF", passing);
  }
  void RoomAgain() {
    PlatSetWriteFailure(0, nullptr);
    env->engine.error_code = 0;
  }
  // The register opened again, as after the program's end: what a change
  // left marked is finished, its box taken.
  void NextOpening() {
    d4close_all(&env->engine);
    ASSERT_TRUE(RegisterOpened());
    HeadlessSetScript("{F9}{ENTER}{F9}{ENTER}");
    seen.clear();
    RemoveInterruptedEntries();
  }
#endif  // ZELSAL_TEST_FAULTS
  bool LineOfHeaderLeft() {
    for (long r = 1; r <= d4reccount(Z5SPRE.table); r++) {
      d4go(Z5SPRE.table, r);
      if (!d4deleted(Z5SPRE.table) && f4long(d4field(Z5SPRE.table, "REK")) == 1) return true;
    }
    return false;
  }

  definicja_rejestru_sprzedazy definition{};
};

TEST_F(DocumentHeaderTest, SaveStampsTheLinesWhenTheTotalsAgree) {
  Document("100.00", "23.00", "123.00");
  ASSERT_EQ(zapisz_dokument(Z5SPRZ.table, nullptr, nullptr), 0);
  EXPECT_FALSE(d4deleted(Z5SPRZ.table));
  d4go(Z5SPRE.table, 1);
  EXPECT_EQ(f4int(d4field(Z5SPRE.table, "TYV")), 1);
  EXPECT_EQ(FieldText(Z5SPRE.table, "PRE"), "  FV");
  EXPECT_EQ(f4int(d4field(Z5SPRE.table, "NRV")), 1);
  EXPECT_EQ(FieldText(Z5SPRE.table, "DAV"), "20261211");
  EXPECT_EQ(FieldText(Z5SPRE.table, "WAL"), "PLN");
  d4go(Z5SPRE.table, 2);
  EXPECT_EQ(FieldText(Z5SPRE.table, "TYV"), "") << "a line of another header is not touched";
}

// Whether the headers or the lines stood locked whole at each screen taken.
std::string lockedAtShot;
int ShotWithLocks(int32_t a, int32_t b) {
  lockedAtShot += d4lock_test_file(Z5SPRZ.table) || d4lock_test_file(Z5SPRE.table) ? "T" : "N";
  return TakeShot(a, b);
}

TEST_F(DocumentHeaderTest, TotalsOffByOneGroszAreNotSaved) {
  // The unsaved document is taken back as Esc takes it, with its cash
  // entries; its box stands with the headers and lines let go.
  ASSERT_EQ(OpenZ5KASA(0), 0);
  g4set_key_to(KEY_F9, ShotWithLocks);
  for (const char* gross : {"123.01", "122.99"}) {
    Document("100.00", "23.00", gross);
    HeadlessSetScript("{F9}{ENTER}");
    lockedAtShot.clear();
    EXPECT_EQ(zapisz_dokument(Z5SPRZ.table, nullptr, nullptr), -1) << gross;
    EXPECT_TRUE(d4deleted(Z5SPRZ.table)) << gross;
    EXPECT_FALSE(LineOfHeaderLeft()) << gross;
    EXPECT_NE(seen.find("Nie zgadza się podsumowanie dokumentu z sumą pozycji !"), std::string::npos) << seen;
    EXPECT_EQ(lockedAtShot, "N") << gross;
    seen.clear();
  }
}

// A step before the save met a refused write, told in its box, which left
// the engine's error code set: the save is a step of its own and goes through.
TEST_F(DocumentHeaderTest, AnErrorAnEarlierStepMetStopsNotTheSave) {
  Document("100.00", "23.00", "123.00");
  e4set_code(&env->engine, e4write);
  ASSERT_EQ(zapisz_dokument(Z5SPRZ.table, nullptr, nullptr), 0);
  EXPECT_EQ(env->engine.error_code, 0);
  EXPECT_FALSE(d4deleted(Z5SPRZ.table));
  d4go(Z5SPRE.table, 1);
  EXPECT_EQ(FieldText(Z5SPRE.table, "PRE"), "  FV") << "the line stamped";
}

TEST_F(DocumentHeaderTest, SplitPaymentIsAskedAboveFifteenThousandZloty) {
  struct Case {
    double gross;
    const char* currency;
    double rate;
    int kind;
    bool asked;
  } cases[] = {{15000.00, "PLN", 1, 1, false}, {15000.01, "PLN", 1, 1, true}, {4000.00, "EUR", 4.0, 1, true},
               {3750.00, "EUR", 4.0, 1, false}, {20000.00, "PLN", 1, 5, false}};
  for (const Case& c : cases) {
    AppendRecord(Z5SPRZ.table, {{"TYV", std::to_string(c.kind)}, {"WAL", c.currency},
                                {"KVA", std::to_string(c.rate)}, {"REC", "1"}});
    wyczysc_sumy_dokumentu();
    sumyDokumentu.document[SUM_GROSS] = c.gross;
    definition.splitPaymentAnswered = false;
    HeadlessSetScript("{F9}T");
    zapisz_sumy_naglowka(c.kind);
    bool asked = seen.find("Czy mechanizm podzielonej płatności?") != std::string::npos;
    EXPECT_EQ(asked, c.asked) << c.gross << " " << c.currency;
    EXPECT_EQ(f4int(d4field(Z5SPRZ.table, "NRM")), c.asked ? 1 : 0) << c.gross;
    EXPECT_EQ(FieldText(Z5SPRZ.table, "NKV").size() >= 13 && FieldText(Z5SPRZ.table, "NKV")[12] == 'T', c.asked)
        << c.gross;
    seen.clear();
  }
}

TEST_F(DocumentHeaderTest, DeletingAHeaderTakesItsLines) {
  ASSERT_EQ(OpenZ5KASA(0), 0);
  Document("100.00", "23.00", "123.00");
  long header = d4recno(Z5SPRZ.table);
  ASSERT_EQ(pytania_usuniecia_dokumentu(), 0);
  ASSERT_EQ(go_and_lock(Z5SPRZ.table, header), 0);
  EXPECT_EQ(przed_usunieciem_dokumentu(), 0);
  EXPECT_EQ(po_usunieciu_dokumentu(), 0);
  d4unlock(Z5SPRZ.table);
  EXPECT_FALSE(LineOfHeaderLeft());
  d4go(Z5SPRE.table, 2);
  EXPECT_FALSE(d4deleted(Z5SPRE.table)) << "the line of another header stays";
}

TEST_F(DocumentHeaderTest, AStoppedGiveBackKeepsTheDocumentWhole) {
  ASSERT_EQ(OpenZ5KASA(0), 0);
  ASSERT_EQ(OpenZ5TOWA(0), 0);
  salesOptions.stockOnEntry = 'T';
  AppendRecord(Z5SPRE.table, {{"REK", "1"}, {"KOT", "BEZ"}, {"STA", "N"}, {"ILO", "2"}});
  AppendRecord(Z5SPRE.table, {{"REK", "1"}, {"KOT", "BRAK"}, {"STA", "T"}, {"ILO", "3"}});
  AppendRecord(Z5SPRZ.table, {{"TYV", "1"}, {"REC", "1"}});
  long header = d4recno(Z5SPRZ.table);
  ASSERT_EQ(pytania_usuniecia_dokumentu(), 0);
  ASSERT_EQ(go_and_lock(Z5SPRZ.table, header), 0);
  // The goods are unknown to the catalogue and the operator does not go on:
  // the line that moved no stock is back with the other.
  HeadlessSetScript("{ENTER}{ESC}{ENTER}{F9}x");
  EXPECT_EQ(przed_usunieciem_dokumentu(), 1);
  d4unlock(Z5SPRZ.table);
  EXPECT_NE(seen.find("Nie oddano ilości towaru do magazynu."), std::string::npos) << seen;
  EXPECT_NE(seen.find("Dokument pozostaje bez zmian."), std::string::npos) << seen;
  for (long line : {1, 2}) {
    d4go(Z5SPRE.table, line);
    EXPECT_FALSE(d4deleted(Z5SPRE.table)) << line;
  }
  EXPECT_EQ(FieldText(Z5SPRE.table, "STA"), "T");
  d4go(Z5SPRZ.table, header);
  EXPECT_FALSE(d4deleted(Z5SPRZ.table));
}

TEST_F(DocumentHeaderTest, TheRepairOfAStoredHeaderWritesItsLinesToo) {
  salesOptions.list131 = 14;
  AppendRecord(Z5SPRE.table, {{"REK", "1"}, {"TYV", "1"}, {"WNE", "10"}});
  AppendRecord(Z5SPRZ.table, {{"TYV", "1"}, {"REC", "1"}, {"SDR", "3"}, {"AKT", "0"}, {"STM", "1"},
                              {"ANU", "N"}, {"TTR", "N"}, {"RE3", "T"}, {"STV", "T"}, {"KRA", "POLSKA"},
                              {"PKA", "N"}});
  long header = d4recno(Z5SPRZ.table);
  ASSERT_EQ(go_and_lock(Z5SPRZ.table, header), 0);
  EXPECT_EQ(przygotuj_modyfikacje(), 0);
  d4unlock(Z5SPRZ.table);
  EXPECT_EQ(context.kind, 9);
  d4go(Z5SPRE.table, 1);
  EXPECT_EQ(f4int(d4field(Z5SPRE.table, "TYV")), 9) << "the lines carry the repaired kind";
  d4go(Z5SPRZ.table, header);
  EXPECT_EQ(f4int(d4field(Z5SPRZ.table, "TYV")), 9);
  EXPECT_EQ(f4int(d4field(Z5SPRZ.table, "SDR")), 1);
}

TEST_F(DocumentHeaderTest, EscInTheCorrectedKindMenuStopsTheAddInEveryYear) {
  context.kind = 3;
  for (int year : {2023, 2026}) {
    env->settlementYear = year;
    // From 2024 the delivery type is asked first.
    HeadlessSetScript(year >= 2024 ? "{ENTER}{F9}{ESC}" : "{F9}{ESC}");
    EXPECT_EQ(przygotuj_nowy_dokument(), -1) << year;
    EXPECT_EQ(d4reccount(Z5SPRZ.table), 0) << year;
    EXPECT_NE(seen.find("WYBIERZ TYP KORYGOWANEGO DOKUMENTU"), std::string::npos) << seen;
    seen.clear();
  }
}

TEST_F(DocumentHeaderTest, NipChecksThatReachNoRegisterLeaveTheVatPayerMark) {
  mainOptions.onlineNipCheck = 'T';
  // No lookup library here: neither GUS nor the Polish list can be asked.
  for (const char* keys : {"{F8}{F9}{ENTER}", "{F6}{F9}{ENTER}{ENTER}"}) {
    for (const char* mark : {"T", "N"}) {
      AppendRecord(Z5SPRZ.table, {{"TYV", "1"}, {"STM", "1"}, {"RE3", mark}, {"NIP", "1234563218"}});
      char buffer[21] = "1234563218          ";
      Get4 get{};
      get.dataWidth = 20;
      HeadlessSetScript(keys);
      EXPECT_EQ(pole_nip_nabywcy(&get, buffer, POLE_NAGLOWKA), KEY_HOME) << keys;
      EXPECT_EQ(FieldText(Z5SPRZ.table, "RE3"), mark) << keys;
      EXPECT_NE(seen.find("Brak modułu"), std::string::npos) << seen;
      seen.clear();
    }
  }
  mainOptions.onlineNipCheck = 'N';
}

// Saves `count` documents of one line each, the line and the header named
// by `who`; 0 when every save went through.
int SaveDocuments(const char* who, int count, kontekst_sprzedazy& context) {
  for (int i = 0; i < count; i++) {
    context.kind = 1;
    if (przygotuj_nowy_dokument() != 0) return 10;
    std::string name = std::string(who) + " " + std::to_string(i);
    FldCopyString(d4field(Z5SPRZ.table, "NA1"), name.c_str());
    long header = f4long(d4field(Z5SPRZ.table, "REC"));
    DbTable* lines = Z5SPRE.table;
    if (d4append_start(lines, 0) != 0) return 1;
    d4blank(lines);
    f4assign_long(d4field(lines, "REK"), header);
    FldCopyString(d4field(lines, "NA1"), name.c_str());
    if (lock_and_append(lines, nullptr, nullptr) != 0) return 11;
    d4unlock(lines);
    if (zapisz_dokument(Z5SPRZ.table, nullptr, nullptr) != 0) return 12;
  }
  return 0;
}

TEST_F(DocumentHeaderTest, TwoWorkstationsSavingAtOnceTakeEveryNumberOnce) {
  env->settlementYear = 2023;   // no delivery menu
  salesOptions.autoNumbering = 'T';
  salesOptions.standardNumbering = 'T';
  std::strcpy(salesOptions.numbering[DOC_FV].prefix, "FV");
  constexpr int PER_STATION = 20;
  // The year's tables exist before the stations start, as they do once a
  // year is opened: two first opens at once would both try to create them.
  ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_MAIN), 0);
  ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_MAIN), 0);
  pid_t stations[2];
  for (int s = 0; s < 2; s++) {
    stations[s] = fork();
    ASSERT_GE(stations[s], 0);
    if (stations[s] == 0) {
      // Own opens of the files, so that its locks are its own; a lock wait
      // finds no key and waits on.
      d4close_all(&env->engine);
      HeadlessOnExhausted([] { usleep(2000); });
      if (OpenZ5SPRZ(0, 0, SALES_MAIN) != 0 || OpenZ5SPRE(0, 0, SALES_MAIN) != 0) _exit(2);
      _exit(SaveDocuments(s == 0 ? "A" : "B", PER_STATION, context));
    }
  }
  for (pid_t station : stations) {
    int status = 0;
    AwaitChildEnd(station, &status, "a workstation to save its documents");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WIFEXITED(status) << " " << WEXITSTATUS(status);
  }
  d4close_all(&env->engine);
  ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_MAIN), 0);
  ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_MAIN), 0);
  DbTable* headers = Z5SPRZ.table;
  DbTable* lines = Z5SPRE.table;
  ASSERT_EQ(d4reccount(headers), 2 * PER_STATION);
  ASSERT_EQ(d4reccount(lines), 2 * PER_STATION);
  std::set<long> recs, numbers;
  std::map<long, std::string> names;
  std::map<long, long> numberOf;
  for (long r = 1; r <= d4reccount(headers); r++) {
    d4go(headers, r);
    EXPECT_FALSE(d4deleted(headers));
    recs.insert(f4long(d4field(headers, "REC")));
    numbers.insert(f4long(d4field(headers, "NRV")));
    names[f4long(d4field(headers, "REC"))] = FieldText(headers, "NA1");
    numberOf[f4long(d4field(headers, "REC"))] = f4long(d4field(headers, "NRV"));
  }
  EXPECT_EQ(recs.size(), 2u * PER_STATION);
  EXPECT_EQ(numbers.size(), 2u * PER_STATION);
  EXPECT_EQ(*recs.begin(), 1);
  EXPECT_EQ(*recs.rbegin(), 2 * PER_STATION);
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), 2 * PER_STATION);
  for (long r = 1; r <= d4reccount(lines); r++) {
    d4go(lines, r);
    long rek = f4long(d4field(lines, "REK"));
    EXPECT_EQ(names[rek], FieldText(lines, "NA1")) << "line " << r;
    EXPECT_EQ(f4long(d4field(lines, "NRV")), numberOf[rek]) << "stamped after the number was taken";
  }
}

// Another workstation holds the headers while this one saves with automatic
// numbering, and stores FV/5 once the save waits: the save numbers after it.
TEST_F(DocumentHeaderTest, AnAutomaticNumberIsTakenUnderTheHeadersLock) {
  env->settlementYear = 2023;   // no delivery menu
  salesOptions.autoNumbering = 'T';
  salesOptions.standardNumbering = 'T';
  std::strcpy(salesOptions.numbering[DOC_FV].prefix, "FV");
  d4close_all(&env->engine);
  ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_MAIN), 0);
  ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_MAIN), 0);
  AppendRecord(Z5SPRZ.table, {{"TYV", "1"}, {"PRE", "  FV"}, {"NRV", "4"}, {"REC", "1"}, {"DAW", "20231210"}});
  context.kind = 1;
  ASSERT_EQ(przygotuj_nowy_dokument(), 0);
  ASSERT_EQ(d4recno(Z5SPRZ.table), 2);
  pid_t other = StartSecondWorkstation(env, [] {
    d4append_start(Z5SPRZ.table, 0);
    d4blank(Z5SPRZ.table);
    SetFields(Z5SPRZ.table, {{"TYV", "1"}, {"PRE", "  FV"}, {"NRV", "5"}, {"REC", "3"}, {"DAW", "20231210"}});
    return d4append(Z5SPRZ.table);
  });
  ASSERT_GT(other, 0);
  env->engine.lock_tries = -1;
  EXPECT_EQ(zapisz_dokument(Z5SPRZ.table, nullptr, nullptr), 0);
  EXPECT_TRUE(HoldingWorkstationDone(other));
  d4close_all(&env->engine);
  ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_MAIN), 0);
  DbTable* headers = Z5SPRZ.table;
  ASSERT_EQ(d4reccount(headers), 3);
  const long numbers[] = {4, 6, 5};
  for (long r = 1; r <= 3; r++) {
    ASSERT_EQ(d4go(headers, r), 0);
    EXPECT_EQ(f4long(d4field(headers, "NRV")), numbers[r - 1]) << "record " << r;
  }
}

// Another workstation holds the lines while this one saves with automatic
// numbering: while the save waits for them it holds the headers, so that no
// writer of the headers alone (a number changed by hand, an invoice made
// from a receipt) can store the number the save has read.
TEST_F(DocumentHeaderTest, TheSaveHoldsTheHeadersWhileItWaitsForTheLines) {
  env->settlementYear = 2023;   // no delivery menu
  salesOptions.autoNumbering = 'T';
  salesOptions.standardNumbering = 'T';
  std::strcpy(salesOptions.numbering[DOC_FV].prefix, "FV");
  d4close_all(&env->engine);
  ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_MAIN), 0);
  ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_MAIN), 0);
  AppendRecord(Z5SPRZ.table, {{"TYV", "1"}, {"PRE", "  FV"}, {"NRV", "4"}, {"REC", "1"}, {"DAW", "20231210"}});
  context.kind = 1;
  ASSERT_EQ(przygotuj_nowy_dokument(), 0);
  Environment* station = env;
  pid_t other = StartHoldingWorkstation(
      [station] {
        d4close_all(&station->engine);
        return OpenZ5SPRZ(0, 0, SALES_MAIN) == 0 && OpenZ5SPRE(0, 0, SALES_MAIN) == 0 &&
               set_lock(Z5SPRE.table, -1) == 0;
      },
      [station] {
        // One try at the headers: refused while the save waits.
        station->engine.lock_tries = 1;
        return d4lock_file(Z5SPRZ.table) == r4locked;
      });
  ASSERT_GT(other, 0);
  env->engine.lock_tries = -1;
  EXPECT_EQ(zapisz_dokument(Z5SPRZ.table, nullptr, nullptr), 0);
  EXPECT_TRUE(HoldingWorkstationDone(other)) << "the headers were free while the save waited for the lines";
  d4close_all(&env->engine);
  ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_MAIN), 0);
  ASSERT_EQ(d4reccount(Z5SPRZ.table), 2);
  ASSERT_EQ(d4go(Z5SPRZ.table, 2), 0);
  EXPECT_EQ(f4long(d4field(Z5SPRZ.table, "NRV")), 5);
}

// A new document taken back with Esc while the disk refuses the deletion of
// its cash entry or of its settlement: the header stays with its mark and
// the operator is told; the next opening of the register takes it back.
TEST_F(DocumentHeaderTest, ATakeBackThatCouldNotFinishIsFinishedByTheNextOpening) {
  env->settlementYear = 2023;   // no delivery menu
  salesOptions.autoNumbering = 'T';   // no number asked
  salesOptions.standardNumbering = 'T';
  struct Case {
    const char* file;
    int (*open)(int);
    TableHandles* handles;
  } cases[] = {{"/Z5KASA.DBF", OpenZ5KASA, &Z5KASA}, {"/Z5ROZL.DBF", OpenZ5ROZL, &Z5ROZL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    OpenRegister();
    long record = 0;
    std::string rec;
    BeginInvoice(&record, &rec);
    const std::string year = std::to_string(WorkingYear());
    ASSERT_EQ(c.open(0), 0);
    AppendRecord(c.handles->table, {{"TYZ", "1"}, {"ROK", year}, {"REK", rec}, {"TYP", "1"}, {"KWO", "10"}});
    if (c.handles != &Z5KASA) d4close(c.handles->table);
    TakeBackRefusedBy(c.file);
    ASSERT_EQ(d4go(Z5SPRZ.table, record), 0);
    EXPECT_FALSE(d4deleted(Z5SPRZ.table));
    EXPECT_NE(seen.find("Nie usunięto rozliczenia lub zapisów kasy dokumentu."), std::string::npos) << seen;
    EXPECT_NE(seen.find("Dokument zostanie usunięty przy następnym otwarciu rejestru."), std::string::npos) << seen;
    seen.clear();

    // The register opened again, as after the program's end.
    OpenRegister();
    HeadlessSetScript("{F9}{ENTER}{F9}{ENTER}");
    RemoveInterruptedEntries();
    ASSERT_EQ(d4go(Z5SPRZ.table, record), 0);
    EXPECT_TRUE(d4deleted(Z5SPRZ.table));
    // Its number was still to be taken by its save: none is made up.
    EXPECT_NE(seen.find("Dokument bez numeru nie został zapisany:"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("FV/0"), std::string::npos) << seen;
    seen.clear();
  }
}

// A take-back that could not finish keeps its workstation's entry byte set
// until the register closes, through the documents entered after it (one
// taken back, one saved): the next opening still takes it back.
TEST_F(DocumentHeaderTest, ATakeBackLeftForTheNextOpeningOutlastsTheEntriesAfterIt) {
  env->settlementYear = 2023;   // no delivery menu
  salesOptions.autoNumbering = 'T';   // no number asked
  salesOptions.standardNumbering = 'T';
  OpenRegister();
  RemoveInterruptedEntries();
  long left = 0;
  std::string rec;
  BeginInvoice(&left, &rec);
  const std::string year = std::to_string(WorkingYear());
  AppendRecord(Z5KASA.table, {{"TYZ", "1"}, {"ROK", year}, {"REK", rec}, {"TYP", "1"}, {"KWO", "10"}});
  TakeBackRefusedBy("/Z5KASA.DBF");
  ASSERT_EQ(d4go(Z5SPRZ.table, left), 0);
  ASSERT_FALSE(d4deleted(Z5SPRZ.table));

  long takenBack = 0;
  BeginInvoice(&takenBack, &rec);
  EXPECT_EQ(anuluj_nowy_dokument(), 0);
  long saved = 0;
  BeginInvoice(&saved, &rec);
  set_pass_inf(0, d4field(Z5SPRZ.table, "INF"));   // as the form's save stamps it
  EXPECT_EQ(zapisz_dokument(Z5SPRZ.table, nullptr, nullptr), 0);
  seen.clear();

  OpenRegister();
  HeadlessSetScript("{F9}{ENTER}{F9}{ENTER}");
  RemoveInterruptedEntries();
  for (auto [record, deleted] : {std::pair{left, true}, {takenBack, true}, {saved, false}}) {
    ASSERT_EQ(d4go(Z5SPRZ.table, record), 0);
    EXPECT_EQ(d4deleted(Z5SPRZ.table) != 0, deleted) << record;
  }
  EXPECT_NE(seen.find("nie udało się go wycofać."), std::string::npos) << seen;
}

// A new document's header changed with its line while its entry is under
// way (its VAT date carried into the line): the header keeps the entry's
// mark through the change, and a workstation cut off afterwards leaves the
// document for the next opening to take back, its line with it.
TEST_F(DocumentHeaderTest, AChangeWithinANewDocumentsEntryLeavesItToTheNextOpening) {
  env->settlementYear = 2023;   // no delivery menu
  salesOptions.autoNumbering = 'T';   // no number asked
  salesOptions.standardNumbering = 'T';
  OpenRegister();
  context.kind = 1;
  EXPECT_TRUE(CutOffAfter(
      env, [] { return OpenZ5SPRZ(0, 0, SALES_MAIN) == 0 && OpenZ5SPRE(0, 0, SALES_MAIN) == 0; },
      [] {
        DbTable* headers = Z5SPRZ.table;
        if (przygotuj_nowy_dokument() != 0) _exit(5);
        long record = d4recno(headers);
        std::string rec = std::to_string(f4long(d4field(headers, "REC")));
        if (AppendFields(Z5SPRE.table, {{"REK", rec.c_str()}, {"NA1", "Towar A"}}) != nullptr ||
            d4unlock(Z5SPRE.table) != 0 || go_and_lock(headers, record) != 0)
          _exit(6);
        f4assign(d4field(headers, "DAV"), "20231215");
        if (WriteHeaderWithLines(1, 0) != 0) _exit(7);
      }));
  OpenRegister();
  ASSERT_EQ(d4reccount(Z5SPRE.table), 1);
  ASSERT_EQ(d4go(Z5SPRE.table, 1), 0);
  EXPECT_EQ(FieldText(Z5SPRE.table, "DAV"), "20231215");
  HeadlessSetScript("{F9}{ENTER}");
  RemoveInterruptedEntries();
  ASSERT_EQ(d4reccount(Z5SPRZ.table), 1);
  ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
  EXPECT_TRUE(d4deleted(Z5SPRZ.table));
  ASSERT_EQ(d4go(Z5SPRE.table, 1), 0);
  EXPECT_TRUE(d4deleted(Z5SPRE.table));
  EXPECT_NE(seen.find("praca stanowiska, na którym go wprowadzano, została przerwana."), std::string::npos) << seen;
}

// A new document cut off with its lines, and the goods' journal emptied
// since (its generation gone): the opening that takes the document back
// leaves only the lines in doubt holding nothing, told, naming their goods
// and lines: those its work marked as in their change. A line never marked
// keeps its flag and its stock is given back exactly. The mark of work
// written before lines were marked cannot tell the two apart: all its
// lines holding stock are left holding nothing, and the goods of all its
// lines named. When a line cannot be read (the lines' file cut short past
// it) or written (another workstation holds it, and the wait is given up),
// nothing is taken back and nothing told: the document keeps its mark, and
// the next opening ends it whole. No stock is ever moved by a flag that
// could not be proved.
TEST_F(DocumentHeaderTest, OnlyTheLinesInDoubtOfAnotherGenerationAreLeftHoldingNothing) {
  env->settlementYear = 2023;   // no delivery menu
  salesOptions.autoNumbering = 'T';   // no number asked
  salesOptions.standardNumbering = 'T';
  salesOptions.stockOnEntry = 'T';   // a document taken back gives its lines' stock back
  enum class Refused { NOTHING, READ, WRITE };
  struct Line {
    const char* code;
    const char* quantity;
    const char* flag;
  };
  struct Case {
    const char* name;
    std::vector<Line> lines;
    const char* stock;         // T1's and T2's as the cut left them
    bool olderMark;            // the mark as written before lines were marked
    Refused refused;           // at the first opening
    const char* stockAfter;    // T1's and T2's then
    std::vector<const char*> told, untold;
  };
  const char* const OF_T1 = "Sprawdź stan towaru T1:";
  const char* const LINE_1 = "Pozycja nr 1 pliku Z5SPRE23.DBF nie pobiera już towaru.";
  const Case cases[] = {
      {"a marked line in doubt, a line of other goods never marked",
       {{"T1", "3", "Z"}, {"T2", "2", "T"}}, "7 8", false, Refused::NOTHING, "7 10",
       {OF_T1, LINE_1}, {"T1, T2", "Pozycje"}},
      {"lines never marked", {{"T1", "3", "T"}, {"T2", "2", "T"}}, "7 8", false, Refused::NOTHING, "10 10",
       {}, {"Sprawdź stan towaru"}},
      {"lines of a mark written before lines were marked", {{"T1", "3", "T"}, {"T2", "2", "N"}}, "7 10", true,
       Refused::NOTHING, "7 10", {"Sprawdź stan towaru T1, T2:", "Jego pozycje nie pobierają już towaru."},
       {"Pozycja"}},
      {"the marked line held elsewhere", {{"T1", "3", "Z"}}, "7 10", false, Refused::WRITE, "7 10",
       {OF_T1, LINE_1}, {}},
      {"the lines' file cut short past the marked line", {{"T1", "3", "Z"}, {"T2", "2", "T"}}, "7 8", false,
       Refused::READ, "7 10", {OF_T1, LINE_1}, {"T1, T2", "Pozycje"}},
      {"the lines' file cut short past the first line of a mark written before lines were marked",
       {{"T2", "2", "N"}, {"T1", "3", "T"}}, "7 10", true, Refused::READ, "7 10",
       {"Sprawdź stan towaru T2, T1:", "Jego pozycje nie pobierają już towaru."}, {"Pozycja"}},
  };
  ASSERT_EQ(OpenZ5TOWA(0), 0);
  AppendRecord(Z5TOWA.table, {{"KOD", "T1"}, {"NA1", "Towar"}, {"ILO", "10"}});
  AppendRecord(Z5TOWA.table, {{"KOD", "T2"}, {"NA1", "Towar drugi"}, {"ILO", "10"}});
  ASSERT_TRUE(KeepFirmAside(env, dir, RegisterOpened));
  const std::string firm = dir + "firma/";
  // The goods' figures, and the lines' flags as stored, in their order.
  auto stock = [this] {
    d4close_all(&env->engine);
    std::string figures;
    EXPECT_EQ(OpenZ5TOWA(0), 0);
    for (long r = 1; r <= 2; r++) {
      EXPECT_EQ(d4go(Z5TOWA.table, r), 0);
      figures += (r > 1 ? " " : "") + std::to_string(f4long(d4field(Z5TOWA.table, "ILO")));
    }
    d4close_all(&env->engine);
    return figures;
  };
  auto flags = [] {
    std::string shown;
    for (long r = 1; r <= d4reccount(Z5SPRE.table); r++) {
      EXPECT_EQ(d4go(Z5SPRE.table, r), 0);
      shown += (r > 1 ? " " : "") + FieldText(Z5SPRE.table, "STA");
    }
    return shown;
  };
  // The register's opening that ends what the cut left, its boxes passed
  // (the wait for a line held elsewhere given up first).
  auto opening = [&](const char* keys, const std::function<void()>& opened = [] {}) {
    OpenRegister();
    opened();
    HeadlessSetScript(keys);
    seen.clear();
    RemoveInterruptedEntries();
    env->engine.error_code = 0;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(PutFirmBack(env, dir, RegisterOpened));
    ASSERT_EQ(OpenZ5TOWA(0), 0);
    for (long r = 1; r <= 2; r++) {
      ASSERT_EQ(d4go(Z5TOWA.table, r), 0);
      ASSERT_EQ(go_and_lock(Z5TOWA.table, r), 0);
      f4assign_long(d4field(Z5TOWA.table, "ILO"), std::stol(std::string(c.stock).substr(r == 1 ? 0 : 2)));
      ASSERT_EQ(write_and_unlock(Z5TOWA.table), 0);
    }
    context.kind = 1;
    const std::vector<Line> lines = c.lines;
    EXPECT_TRUE(CutOffAfter(env, RegisterOpened, [&lines] {
      if (przygotuj_nowy_dokument() != 0) _exit(5);
      std::string rec = std::to_string(f4long(d4field(Z5SPRZ.table, "REC")));
      for (const Line& line : lines)
        if (AppendFields(Z5SPRE.table, {{"REK", rec.c_str()}, {"KOT", line.code}, {"NA1", "Towar"},
                                        {"ILO", line.quantity}, {"ZRP", "1"}, {"STA", line.flag}}) != nullptr ||
            d4unlock(Z5SPRE.table) != 0)
          _exit(6);
    }));
    ASSERT_TRUE(RegisterOpened());
    if (c.olderMark) {
      // Where the sign of marked lines stands, an older mark's identity ends.
      DbField* inf = d4field(Z5SPRZ.table, "INF");
      ChangeRecordBy(Z5SPRZ.table, 1, [inf] {
        deconver_pass(f4ptr(inf), static_cast<int>(f4len(inf)), 1);
        f4ptr(inf)[1 + 4 + MARK_DETAIL_LENGTH - 1] = '7';
        conver_pass(f4ptr(inf), static_cast<int>(f4len(inf)), 1);
      });
    }
    const std::string stored = flags();
    std::string journal;
    ASSERT_NE(GoodsJournalGeneration(&journal), "");
    WriteFile(firm + journal, "");
    const std::string linesFile = firm + "Z5SPRE23.DBF";
    const std::string whole = ReadFile(linesFile);
    if (c.refused != Refused::NOTHING) {
      if (c.refused == Refused::READ) {
        // Cut short under the open table past its first record.
        const size_t first = static_cast<unsigned char>(whole[8]) | static_cast<unsigned char>(whole[9]) << 8;
        const size_t width = static_cast<unsigned char>(whole[10]) | static_cast<unsigned char>(whole[11]) << 8;
        ASSERT_GT(whole.size(), first + width);
        opening("{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}",
                [&] { std::filesystem::resize_file(linesFile, first + width); });
      } else {
        d4close_all(&env->engine);
        HeldElsewhere line(env, [] { return OpenZ5SPRE(0, 0, SALES_MAIN) == 0 && d4lock(Z5SPRE.table, 1) == 0; });
        ASSERT_TRUE(line.Held());
        opening("{ESC}{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}");
      }
      d4close_all(&env->engine);
      WriteFile(linesFile, whole);
      OpenRegister();
      ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
      EXPECT_FALSE(d4deleted(Z5SPRZ.table));
      HeaderWork work = HeaderWork::DELETION;
      EXPECT_GE(HeaderMarkSlot(SALES_DOCUMENTS, &work), 0);
      EXPECT_EQ(work, HeaderWork::ENTRY);
      EXPECT_EQ(flags(), stored);
      EXPECT_EQ(seen.find("Sprawdź stan towaru"), std::string::npos) << seen;
      EXPECT_EQ(seen.find("nie został zapisany"), std::string::npos) << seen;
      EXPECT_EQ(stock(), c.stock);
    }
    opening("{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}");
    ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
    EXPECT_TRUE(d4deleted(Z5SPRZ.table));
    for (long r = 1; r <= d4reccount(Z5SPRE.table); r++) {
      ASSERT_EQ(d4go(Z5SPRE.table, r), 0);
      EXPECT_TRUE(d4deleted(Z5SPRE.table)) << r;
    }
    EXPECT_NE(seen.find("praca stanowiska, na którym go wprowadzano, została przerwana."), std::string::npos) << seen;
    for (const char* text : c.told) EXPECT_NE(seen.find(text), std::string::npos) << text << "\n" << seen;
    for (const char* text : c.untold) EXPECT_EQ(seen.find(text), std::string::npos) << text << "\n" << seen;
    EXPECT_EQ(stock(), c.stockAfter);
  }
}

#ifdef ZELSAL_TEST_FAULTS
// The VAT date of FV/1 changed as the register's " Data VAT " changes it,
// while the disk refuses every write to the tables from the n-th on, for
// each n in turn (the mark file still written): the change is written
// whole or put back whole, or, where its put-back is refused too, it is
// told and keeps its mark, and the next opening carries it into the line.
// The header and its line agree every time.
TEST_F(DocumentHeaderTest, AChangeWhosePutBackIsRefusedIsFinishedByTheNextOpening) {
  Document("100", "23", "123");
  ChangeRecord(Z5SPRE.table, 1, {{"DAV", "20261211"}});
  ASSERT_TRUE(KeepFirmAside(env, dir, RegisterOpened));
  int left = 0;
  for (long passing = 0; passing < 50; passing++) {
    SCOPED_TRACE(passing);
    TablesFullPast(passing);
    f4assign(d4field(Z5SPRZ.table, "DAV"), "20261215");
    int written = WriteHeaderWithLines(1, 0);
    RoomAgain();
    d4unlock(Z5SPRZ.table);
    bool told = seen.find("Nie wycofano zmiany dokumentu.") != std::string::npos;
    if (told) left++;
    ASSERT_TRUE(written == 0 || written == CHANGE_REFUSED) << written;
    NextOpening();
    EXPECT_EQ(seen.find("Zmiana dokumentu FV/1 nie została dokończona:") != std::string::npos, told) << seen;
    ASSERT_EQ(d4go(Z5SPRE.table, 1), 0);
    const std::string lineDate = FieldText(Z5SPRE.table, "DAV");
    ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
    EXPECT_EQ(FieldText(Z5SPRZ.table, "DAV"), lineDate);
    EXPECT_EQ(lineDate, written == 0 || told ? "20261215" : "20261211");
    if (written == 0) break;
  }
  EXPECT_GT(left, 0);
}

// FV/1 deleted as the register's " Usuń " deletes it, while the disk
// refuses every write to the tables from the n-th on, for each n in turn
// (the mark file still written): the deletion is refused and its document
// put back whole, or, where the put-back is refused too, it is told and
// keeps its mark, and the next opening finishes the deletion, as the box
// promised, and only then. FV/1 is then whole or gone with its line, never
// half deleted.
TEST_F(DocumentHeaderTest, ADeletionWhosePutBackIsRefusedIsFinishedByTheNextOpening) {
  Document("100", "23", "123");
  ASSERT_TRUE(KeepFirmAside(env, dir, RegisterOpened));
  int left = 0;
  for (long passing = 0; passing < 50; passing++) {
    SCOPED_TRACE(passing);
    TablesFullPast(passing);
    int refused = przed_usunieciem_dokumentu();
    RoomAgain();
    // Its lines gone, the header is the register's to delete.
    if (refused == 0) {
      d4delete(Z5SPRZ.table);
      ASSERT_EQ(d4write(Z5SPRZ.table, 1), 0);
      po_usunieciu_dokumentu();
    }
    d4unlock(Z5SPRZ.table);
    bool told = seen.find("Jego usuwanie zostanie dokończone przy następnym otwarciu rejestru.") != std::string::npos;
    NextOpening();
    bool finished = seen.find("Dokument FV/1 nie został do końca usunięty:") != std::string::npos;
    EXPECT_EQ(told, finished) << "the finish promised";
    ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
    bool gone = d4deleted(Z5SPRZ.table);
    EXPECT_EQ(LineOfHeaderLeft(), !gone);
    EXPECT_EQ(gone, refused == 0 || finished);
    // One left whole bears no mark that a later opening could act on.
    if (!gone) {
      EXPECT_EQ(FieldText(Z5SPRZ.table, "INF"), "");
    }
    if (finished) {
      EXPECT_TRUE(told);
      left++;
    }
    if (refused == 0) break;
  }
  EXPECT_GT(left, 0);
}
#endif  // ZELSAL_TEST_FAULTS

// Another workstation in a child process holds a lock (`hold`, true when
// held) until the file `until` appears, then stores its change (`change`,
// true when stored) and ends; the child's id once it holds the lock.
template <typename Hold, typename Change>
pid_t HoldUntilFileAppears(Hold hold, const std::string& until, Change change) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t other = fork();
  if (other == 0) {
    close(ready[0]);
    if (!hold() || write(ready[1], "x", 1) != 1) _exit(1);
    for (int waited = 0; access(until.c_str(), F_OK) != 0 && waited < 20000; waited += 5) usleep(5000);
    _exit(change() ? 0 : 1);
  }
  close(ready[1]);
  bool holding = other > 0 && AwaitWorkstationReady(other, ready[0], "take its lock");
  close(ready[0]);
  return holding ? other : -1;
}

// A new document taken back with Esc in its form while another workstation
// holds its header or its settlement (a payment being written into them),
// the whole cash book (an entry being edited) or the lines (a line of the
// document being written): the take-back waits for that lock with the
// notice. Once the other workstation lets go, the header goes, and the
// settlement, the cash entry or every line, the one stored meanwhile too,
// with it. When the operator gives the wait for the settlement or the cash
// book up, they stay, and so does the header with its mark, told; the next
// opening of the register takes them all back.
TEST_F(DocumentHeaderTest, ATakeBackWaitsForWhatAnotherWorkstationHolds) {
  env->settlementYear = 2023;   // no delivery menu
  salesOptions.autoNumbering = 'T';   // no number asked
  salesOptions.standardNumbering = 'T';
  enum Held { HEADER, SETTLEMENT, CASH_BOOK, LINES };
  struct Case {
    const char* what;
    Held held;
    bool esc;
  } cases[] = {{"header, let go", HEADER, false},
               {"settlement, let go", SETTLEMENT, false}, {"settlement, Esc", SETTLEMENT, true},
               {"cash book, let go", CASH_BOOK, false},   {"cash book, Esc", CASH_BOOK, true},
               {"lines, let go", LINES, false}};
  // The settlement or the cash book, open (again, for the cash book the
  // register holds open).
  auto entries = [](Held held) { return held == SETTLEMENT ? &Z5ROZL : &Z5KASA; };
  auto openEntries = [](Held held) { return held == SETTLEMENT ? OpenZ5ROZL(0) : OpenZ5KASA(0); };
  // Whether the entry of the settlement or cash book is deleted.
  auto gone = [&](Held held, long entry) {
    EXPECT_EQ(openEntries(held), 0);
    DbTable* t = entries(held)->table;
    bool deleted = d4go(t, entry) == 0 && d4deleted(t);
    d4close(t);
    return deleted;
  };
  auto linesOf = [](const std::string& rec) {
    int live = 0;
    DbTable* lines = Z5SPRE.table;
    for (long r = 1; r <= d4reccount(lines); r++)
      if (d4go(lines, r) == 0 && !d4deleted(lines) && std::to_string(f4long(d4field(lines, "REK"))) == rec) live++;
    return live;
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenRegister();
    long record = 0;
    std::string rec;
    BeginInvoice(&record, &rec);
    long entry = 0;
    if (c.held == LINES) {
      AppendRecord(Z5SPRE.table, {{"REK", rec}, {"NA1", "Towar A"}});
      ASSERT_EQ(d4unlock(Z5SPRE.table), 0);
    } else if (c.held != HEADER) {
      ASSERT_EQ(openEntries(c.held), 0);
      DbTable* t = entries(c.held)->table;
      AppendRecord(t, {{"TYZ", "1"}, {"ROK", "2023"}, {"REK", rec}, {"TYP", "1"}, {"KWO", "10"}});
      entry = d4recno(t);
      // (The cash book stays open for the register.)
      d4close(t);
    }
    const std::string letGo = dir + "let-go" + std::to_string(round++);
    Environment* station = env;
    pid_t other = HoldUntilFileAppears(
        [&] {
          d4close_all(&station->engine);
          if (c.held == HEADER) return OpenZ5SPRZ(0, 0, SALES_MAIN) == 0 && go_and_lock(Z5SPRZ.table, record) == 0;
          if (c.held == LINES) return OpenZ5SPRE(0, 0, SALES_MAIN) == 0 && set_lock(Z5SPRE.table, -1) == 0;
          if (openEntries(c.held) != 0) return false;
          DbTable* t = entries(c.held)->table;
          return c.held == CASH_BOOK ? set_lock(t, -1) == 0 : go_and_lock(t, entry) == 0;
        },
        letGo, [&] {
          // The payment or the line it was writing, stored before it lets go.
          if (c.held == HEADER) {
            f4assign_double(d4field(Z5SPRZ.table, "KZA"), 10);
            return d4flush(Z5SPRZ.table) == 0;
          }
          if (c.held != LINES) return true;
          const char* failed = AppendFields(Z5SPRE.table, {{"REK", rec}, {"NA1", "Towar B"}});
          return failed == nullptr && d4flush(Z5SPRE.table) == 0;
        });
    ASSERT_GT(other, 0);
    // A refused try shows the notice at once.
    env->engine.lock_tries = 1;
    seen.clear();
    // A look at the wait, then Esc, or the other workstation let go and a
    // key that ends nothing.
    HeadlessSetScript(c.esc ? "{F9}{ESC}{F9}{ENTER}" : ("{F9}{TOUCH " + letGo + "}x").c_str());
    anuluj_nowy_dokument();
    env->engine.lock_tries = -1;
    WriteFile(letGo, "");
    EXPECT_TRUE(AwaitWorkstationEnd(other, "after it was let go"));
    EXPECT_NE(seen.find("Oczekiwanie na dostęp do danych."), std::string::npos) << seen;
    ASSERT_EQ(d4go(Z5SPRZ.table, record), 0);
    EXPECT_EQ(d4deleted(Z5SPRZ.table) != 0, !c.esc);
    if (c.held == LINES) {
      EXPECT_EQ(linesOf(rec), 0);
    } else if (c.held != HEADER) {
      EXPECT_EQ(gone(c.held, entry), !c.esc);
    }
    bool told = seen.find("Nie usunięto rozliczenia lub zapisów kasy dokumentu.") != std::string::npos &&
                seen.find("Dokument zostanie usunięty przy następnym otwarciu rejestru.") != std::string::npos;
    EXPECT_EQ(told, c.esc) << seen;
    if (!c.esc) continue;

    // The register opened again: the take-back is finished, and told.
    OpenRegister();
    HeadlessSetScript("{ENTER}");
    RemoveInterruptedEntries();
    ASSERT_EQ(d4go(Z5SPRZ.table, record), 0);
    EXPECT_TRUE(d4deleted(Z5SPRZ.table));
    EXPECT_TRUE(gone(c.held, entry));
  }
}

// The entry byte of a new document cannot be synced to the disk: the
// document is not begun (a crash in it could not be taken back), and the
// mark file's error is shown.
TEST_F(DocumentHeaderTest, ANewDocumentWhoseEntryCannotBeMarkedIsRefused) {
  env->settlementYear = 2023;   // no delivery menu
  salesOptions.autoNumbering = 'T';   // no number asked
  salesOptions.standardNumbering = 'T';
  ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_MAIN), 0);
  const std::string headers = Z5SPRZ.table->file.name;
  d4close_all(&env->engine);
  // Another handle of the headers has slot 0: the register's is slot 1.
  DbTable* other = d4open(&env->engine, headers.c_str());
  ASSERT_NE(other, nullptr);
  ASSERT_NE(i4open(other, nullptr, nullptr), nullptr);
  ASSERT_EQ(db_entry_begin(other), 0);
  db_entry_end(other);
  ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_MAIN), 0);
  ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_MAIN), 0);
  PlatSyncWatch watch{"/Z5SPRZ23.MRK", EIO};
  PlatWatchSyncs(&watch);
  HeadlessSetScript("{F9}{ENTER}");
  context.kind = 1;
  EXPECT_EQ(przygotuj_nowy_dokument(), -1);
  PlatWatchSyncs(nullptr);
  EXPECT_EQ(watch.syncs, 1);
  EXPECT_EQ(env->engine.error_code, e4write) << "the mark file's error";
  env->engine.error_code = 0;
  EXPECT_EQ(d4reccount(Z5SPRZ.table), 0);
  // Once the disk takes it, the document is begun with its mark: its INF
  // names the register's slot, and that slot's entry byte is set.
  EXPECT_EQ(przygotuj_nowy_dokument(), 0);
  EXPECT_EQ(d4reccount(Z5SPRZ.table), 1);
  ASSERT_EQ(Z5SPRZ.table->mark_slot, 1);
  DbField* stamp = d4field(Z5SPRZ.table, "INF");
  std::string mark(f4ptr(stamp), f4len(stamp));
  deconver_pass(mark.data(), static_cast<int>(mark.size()), 1);
  // Behind them no stock journal's generation (the firm has none), then
  // the entry's own identity, and the sign that its work marks its lines.
  ASSERT_EQ(mark.size(), 32u);
  EXPECT_EQ(mark.substr(0, 21), "W0001" + std::string(16, ' '));
  EXPECT_EQ(mark.substr(21, 10).find_first_not_of("0123456789ABCDEF"), std::string::npos) << mark;
  EXPECT_EQ(mark[31], '+') << mark;
  std::string marks = ReadFile(headers.substr(0, headers.size() - 3) + "MRK");
  ASSERT_EQ(marks.size(), 4096u + 2);
  EXPECT_EQ(marks.substr(4096), std::string("\0\1", 2)) << "the entry byte of slot 1 alone";
  d4close(other);
}

TEST_F(DocumentHeaderTest, ABuyerFromTheCatalogueBringsItsDataAndMarks) {
  ASSERT_EQ(OpenZ5KHNT(0), 0);
  std::string marks(40, ' ');
  marks[1] = 'T';    // procedure mark 2
  marks[15] = 'T';   // GTU 1
  marks[27] = 'T';   // GTU 13
  AppendRecord(Z5KHNT.table, {{"KOD", "ZBYT"}, {"NA1", "Hurtownia Zbyt"}, {"MIA", "Radom"}, {"NIP", "1234563218"},
                              {"ILD", "14"}, {"TYC", "B"}, {"UPU", "5"}, {"PLA", "PRZELEW"}, {"RE1", marks}});
  AppendRecord(Z5SPRZ.table, {{"TYV", "1"}, {"DAS", "20261210"}, {"ZAP", "T"}, {"KZA", "10"}, {"NKK", "    T"}});
  auto f = [](const char* name) { return d4field(Z5SPRZ.table, name); };
  pola_schowka_adresu = PolaSchowkaAdresu{f("KNA"), f("NA1"), f("NA2"), f("KOP"), f("MIA"), f("ULI"), f("NIP"),
                                          f("RE3"), f("PLA"), f("OP1"), f("OP2"), f("ODE"), f("KRA"), f("UPU"),
                                          nullptr};
  char code[21] = "zbyt                ";
  Get4 get{};
  get.data = code;
  get.dataWidth = 20;
  EXPECT_EQ(waliduj_kontrahenta(&get), 0);
  EXPECT_EQ(FieldText(Z5SPRZ.table, "NA1"), "Hurtownia Zbyt");
  EXPECT_EQ(FieldText(Z5SPRZ.table, "KRA"), "POLSKA") << "a blank country is Poland";
  EXPECT_EQ(FieldText(Z5SPRZ.table, "RE3"), "T");
  EXPECT_EQ(FieldText(Z5SPRZ.table, "NKV").substr(0, 2), " T");
  EXPECT_EQ(FieldText(Z5SPRZ.table, "NKK"), "T   T       T") << "added to the marks already set";
  EXPECT_EQ(FieldText(Z5SPRZ.table, "DPL"), "20261224");
  EXPECT_EQ(FieldText(Z5SPRZ.table, "ZAP"), "N");
  EXPECT_EQ(poziomCenKontrahenta, 'B');
  EXPECT_DOUBLE_EQ(rabatDokumentu, 5);

  std::memcpy(code, "NIKT", 4);
  HeadlessSetScript("{F9}{ENTER}");
  EXPECT_EQ(waliduj_kontrahenta(&get), -1);
  EXPECT_NE(seen.find("Niezdefiniowany kod pozycji!"), std::string::npos) << seen;
  EXPECT_EQ(poziomCenKontrahenta, 'A');
}

// The form's SDR shows its text with its number, drawn where the form is
// only shown as where it is edited.
TEST_F(DocumentHeaderTest, DocumentKindTextsOfTheForm) {
  AppendRecord(Z5SPRZ.table, {{"TYV", "1"}, {"SDR", "1"}, {"NRM", "1"}, {"NKK", "  T"}});
  odswiez_teksty_formularza();
  wybierz_formularz_naglowka(1);
  TextCtrl* texts = teksty_formularza(0);
  int window = w4define(0, 0, 24, 79);
  w4activate(window);
  bool found = false;
  for (TextCtrl* t = texts; !found; t++) {
    if (*t->field == d4field(Z5SPRZ.table, "SDR")) {
      DrawTextCtrl(t);
      EXPECT_EQ(Cells(t->row, t->col, 10), "1. ZWYKŁY ");
      found = true;
    }
    if (t->flags & DEF_LAST) break;
  }
  EXPECT_TRUE(found);
  w4close(window);
}

}  // namespace
