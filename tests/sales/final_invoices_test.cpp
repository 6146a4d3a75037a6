// Final invoices of 2025 gathered from advance invoices of the auxiliary
// register: the lines' remaining shares, the totals and paid amount, the
// links of the gathered documents and their release on deletion, and two
// advances of the same goods merged into one line.
#include "sales/final_invoices.h"

#include <cerrno>
#include <string>

#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "env/paths.h"
#include "sales/document_header.h"
#include "sales/header_change.h"
#include "sales/interrupted_entry.h"
#include "sales/numbering.h"
#include "platform/files.h"
#include "sales/payments.h"
#include "tables/cash_tables.h"
#include "tables/masterdata_tables.h"
#include "tests/sales/sales_fixture.h"
#include "tests/sales/write_kill.h"
#include "tests/support/write_runs.h"
#include "ui/display.h"
#include "ui/held_boxes.h"

namespace {

class FinalInvoiceTest : public SalesScreenTest {
 protected:
  void SetUp() override {
    SalesScreenTest::SetUp();
    if (HasFatalFailure()) return;
    d4close_all(&env->engine);
    env->settlementYear = 2025;
    ASSERT_TRUE(OpenTables());
    salesOptions.standardNumbering = 'T';
    std::memcpy(context.workingDate, "20250620", 8);
    std::memcpy(context.newIssueDate, "20250620", 9);
    context.kind = 1;
    zapamietaj_numer(&context.next, "FV", 7, "");
  }

  // An advance invoice of `quantity` × 123.00 gross at 23 % with `paid`
  // spread over its line as net `net` and VAT `vat`.
  void Advance(const char* rec, const char* quantity, const char* gross, const char* paid, const char* net,
               const char* vat) {
    AppendRecord(Z5SPRZ_2.table, {{"REC", rec}, {"TYV", "11"}, {"RE4", "T"}, {"PRE", "FZ"}, {"NRV", rec},
                                  {"DAW", "20250510"}, {"NIP", "521-300-00-00"}, {"KZA", paid}, {"BRU", gross},
                                  {"ZAP", "N"}, {"PLA", "PRZELEW"}});
    AppendRecord(Z5SPRE_2.table, {{"REC", rec}, {"REK", rec}, {"TYV", "11"}, {"KOT", "T1"}, {"NA1", "towar"},
                                  {"ILO", quantity}, {"CNB", "100"}, {"CBB", "123"}, {"CNR", "100"}, {"CBR", "123"},
                                  {"VAT", "1"}, {"VAS", "23"}, {"WNE", net}, {"WAV", vat}, {"WAB", gross},
                                  {"ZRP", "1"}, {"STA", "T"}});
  }
  // A further line of the advance `rek`: one `code` of 123.00 gross,
  // nothing of it paid.
  void AdvanceLine(const char* rec, const char* rek, const char* code) {
    AppendRecord(Z5SPRE_2.table, {{"REC", rec}, {"REK", rek}, {"TYV", "11"}, {"KOT", code}, {"NA1", "towar"},
                                  {"ILO", "1"}, {"CNB", "100"}, {"CBB", "123"}, {"CNR", "100"}, {"CBR", "123"},
                                  {"VAT", "1"}, {"VAS", "23"}, {"WNE", "0"}, {"WAV", "0"}, {"WAB", "123"},
                                  {"ZRP", "1"}, {"STA", "T"}});
  }
  // A pro forma of one line of goods `code`.
  void ProForma(const char* rec, const char* code, const char* net, const char* vat, const char* gross) {
    AppendRecord(Z5SPRZ_2.table, {{"REC", rec}, {"TYV", "6"}, {"RE4", "T"}, {"PRE", "PF"}, {"NRV", rec},
                                  {"DAW", "20250510"}, {"NIP", "521-300-00-00"}, {"NET", net}, {"VAT", vat},
                                  {"BRU", gross}, {"ZAP", "N"}, {"PLA", "PRZELEW"}});
    AppendRecord(Z5SPRE_2.table, {{"REC", rec}, {"REK", rec}, {"TYV", "6"}, {"KOT", code}, {"NA1", "towar"},
                                  {"ILO", "1"}, {"CNB", net}, {"CBB", gross}, {"CNR", net}, {"CBR", gross},
                                  {"VAT", "1"}, {"VAS", "23"}, {"WNE", net}, {"WAV", vat}, {"WAB", gross},
                                  {"ZRP", "1"}});
  }
  // The tables the main register holds open for " Dodaj "; true when open.
  static bool OpenTables() {
    return OpenZ5SPRZ(0, 0, SALES_MAIN) == 0 && OpenZ5SPRE(0, 0, SALES_MAIN) == 0 &&
           OpenZ5SPRZ(0, 0, SALES_AUX_SECOND) == 0 && OpenZ5SPRE(0, 0, SALES_AUX_SECOND) == 0 &&
           OpenZ5SPRO(0, 0, SALES_MAIN) == 0 && OpenZ5KASA(0) == 0;
  }
  // PF/1 of one T1 at 100.00 net (123.00 gross) and PF/2 of two of them.
  void TwoProFormas() {
    ProForma("1", "T1", "100", "23", "123");
    ProForma("2", "T1", "200", "46", "246");
    ChangeRecord(Z5SPRE_2.table, 2, {{"ILO", "2"}, {"CNB", "100"}, {"CBB", "123"}, {"CNR", "100"}, {"CBR", "123"}});
  }
  // PF/1 and PF/2, PF/1 gathered into FV/7 (record 1) and the firm kept
  // aside; PF/2's step then run once with room on the disk: its writes.
  long WritesOfTheSecondStep() {
    TwoProFormas();
    EXPECT_EQ(HeadlessSetScript("{ENTER}"), 0);
    EXPECT_EQ(GatherDocument(2, 1, 0), 1);
    EXPECT_TRUE(KeepFirmAside(env, dir, OpenTables));
    EXPECT_EQ(HeadlessSetScript("T{ENTER}"), 0);
    const long before = PositionedWrites();
    EXPECT_EQ(GatherDocument(2, 2, 1), 1);
    return PositionedWrites() - before;
  }
  // The register opened again, as the next workstation opens it: what a
  // workstation cut off in an entry left is taken back (past its box).
  void NextOpening() {
    d4close_all(&env->engine);
    env->engine.error_code = 0;
    ASSERT_EQ(HeadlessSetScript("{ENTER}{ENTER}{ENTER}{ENTER}"), 0);
    ASSERT_TRUE(OpenTables());
    Mend();
    ASSERT_EQ(HeadlessSetScript("{ENTER}{ENTER}{ENTER}{ENTER}"), 0);
    RemoveInterruptedEntries();
  }
  // What cut off or refused writes left is mended by the first to lock each
  // table, past the boxes that tell it.
  void Mend() {
    ASSERT_EQ(HeadlessSetScript("{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}"), 0);
    for (TableHandles* t : {&Z5SPRZ, &Z5SPRE, &Z5SPRZ_2, &Z5SPRE_2, &Z5SPRO, &Z5KASA}) {
      EXPECT_EQ(d4lock_all(t->table), 0);
      d4unlock(t->table);
    }
  }
  // The invoice holds PF/1 and PF/2 in one line: 300.00 / 369.00.
  void ExpectBothGathered(long invoice) {
    DbTable* h = Z5SPRZ.table;
    EXPECT_EQ(Text(h, invoice, "NET"), "     300.00");
    EXPECT_EQ(Text(h, invoice, "VAT"), "      69.00");
    EXPECT_EQ(Text(h, invoice, "BRU"), "     369.00");
    DbTable* l = Z5SPRE.table;
    std::string lines;
    for (long r = 1; r <= d4reccount(l); r++)
      if (d4go(l, r) == 0 && !d4deleted(l) && f4long(d4field(l, "REK")) == f4long(d4field(h, "REC")))
        lines += FieldText(l, "ILO") + " " + FieldText(l, "WAB") + ";";
    EXPECT_EQ(lines, "       3.0000      369.00;");
    for (long source : {1L, 2L}) EXPECT_DOUBLE_EQ(Value(Z5SPRZ_2.table, source, "REK"), Value(h, invoice, "REC"));
  }
  double Value(DbTable* t, long record, const char* name) {
    EXPECT_EQ(d4go(t, record), 0);
    return f4double(d4field(t, name));
  }
  std::string Text(DbTable* t, long record, const char* name) {
    EXPECT_EQ(d4go(t, record), 0);
    return FieldText(t, name);
  }
};

TEST_F(FinalInvoiceTest, AdvanceBecomesTheRemainingShareAndIsLinkedUntilTheInvoiceGoes) {
  Advance("1", "10", "1230", "615", "500", "115");
  ASSERT_EQ(HeadlessSetScript("{ENTER}"), 0);   // "Dodano fakturę nr: ..."
  long invoice = GatherDocument(1, 1, 0);
  ASSERT_EQ(invoice, 1);
  DbTable* h = Z5SPRZ.table;
  DbTable* l = Z5SPRE.table;
  ASSERT_EQ(d4reccount(l), 1);
  EXPECT_DOUBLE_EQ(Value(l, 1, "WNE"), 500);
  EXPECT_DOUBLE_EQ(Value(l, 1, "WAV"), 115);
  EXPECT_DOUBLE_EQ(Value(l, 1, "WAB"), 1230);
  EXPECT_EQ(Text(l, 1, "ODC"), "Z");
  EXPECT_EQ(Text(l, 1, "STA"), "N");   // its stock is taken by the invoice, not carried over
  EXPECT_DOUBLE_EQ(Value(h, 1, "NET"), 500);
  EXPECT_DOUBLE_EQ(Value(h, 1, "VAT"), 115);
  EXPECT_DOUBLE_EQ(Value(h, 1, "BRU"), 1230);
  EXPECT_DOUBLE_EQ(Value(h, 1, "KZA"), 615);
  EXPECT_EQ(Text(h, 1, "ZAP"), "N");
  EXPECT_EQ(Text(h, 1, "AKT"), "1");
  EXPECT_EQ(Value(h, 1, "KON"), 0);   // the kinds 11, 6, 10 do not fit its one digit
  DbTable* aux = Z5SPRZ_2.table;
  EXPECT_DOUBLE_EQ(Value(aux, 1, "REK"), 1);
  EXPECT_EQ(Text(aux, 1, "KON"), "1");
  EXPECT_EQ(Text(aux, 1, "NKZ"), "FV  /    7");
  EXPECT_EQ(Text(aux, 1, "DAZ"), "20250620");

  ASSERT_EQ(d4go(h, invoice), 0);
  ASSERT_EQ(HeadlessSetScript("T"), 0);   // "Czy na pewno usunąć?"
  ASSERT_EQ(pytania_usuniecia_dokumentu(), 0);
  EXPECT_EQ(przed_usunieciem_dokumentu(), 0);
  EXPECT_EQ(po_usunieciu_dokumentu(), 0);
  EXPECT_DOUBLE_EQ(Value(aux, 1, "REK"), 0);
  EXPECT_EQ(Value(aux, 1, "KON"), 0);
  EXPECT_EQ(Text(aux, 1, "NKZ"), "");
}

TEST_F(FinalInvoiceTest, TwoAdvancesOfTheSameGoodsMergeIntoOneLine) {
  Advance("1", "10", "1230", "615", "500", "115");
  Advance("2", "5", "615", "307.5", "250", "57.5");
  ASSERT_EQ(HeadlessSetScript("{ENTER}"), 0);
  long invoice = GatherDocument(1, 1, 0);
  ASSERT_EQ(invoice, 1);
  // "Znaleziono podobną pozycję..." T, "Czy zwiększyć ilość?" T, then "Dodano fakturę".
  ASSERT_EQ(HeadlessSetScript("TT{ENTER}"), 0);
  ASSERT_EQ(GatherDocument(1, 2, invoice), invoice);
  DbTable* l = Z5SPRE.table;
  ASSERT_EQ(d4reccount(l), 1);
  EXPECT_DOUBLE_EQ(Value(l, 1, "ILO"), 15);
  EXPECT_DOUBLE_EQ(Value(l, 1, "WAB"), 1845);
  EXPECT_DOUBLE_EQ(Value(Z5SPRZ.table, 1, "KZA"), 922.5);
  EXPECT_EQ(Text(Z5SPRZ_2.table, 2, "KON"), "1");
}

// Another workstation, while the line question of a step stands, changes
// a line of the gathered document: the step's locks are not held then,
// and under them the step weighs the lines again. The line asked of still
// like the invoice's (its quantity changed), the step meets the same
// questions and the answers apply to the lines as they are now. Its code
// changed, or another line now like the invoice's too, the answers are no
// longer to the questions the step meets: it lets go and asks again, and
// the new answers apply. The first step's invoice, whose number holds the
// headers, is refused and told instead, nothing of it made; gathered
// again, it is made.
class ChangedWhileAsked : public FinalInvoiceTest {
 protected:
  // Runs `gather` with the headless keys `keys`, whose {TOUCH asked}
  // {AWAIT changed} stands at the question; meanwhile another workstation
  // gives the auxiliary line `line` the field's new value, without waiting
  // for any lock. True when it did.
  template <class Gather>
  bool ChangedAtTheQuestion(long line, const char* field, const char* value, const std::string& keys,
                            Gather gather) {
    const std::string asked = dir + "asked", changed = dir + "changed";
    for (const std::string& sign : {asked, changed}) std::remove(sign.c_str());
    pid_t other = fork();
    if (other == 0) {
      d4close_all(&env->engine);
      env->engine.lock_tries = 1;
      DbTable* t = nullptr;
      bool done = AwaitFile(asked) && OpenZ5SPRE(0, 0, SALES_AUX_SECOND) == 0 && (t = Z5SPRE_2.table) &&
                  d4lock(t, line) == 0 && d4go(t, line) == 0 && AssignFields(t, {{field, value}}) == nullptr &&
                  d4write(t, line) == 0 && d4flush(t) == 0;
      WriteFile(changed, "");
      _exit(done ? 0 : 1);
    }
    const std::string script = std::string("{F9}{TOUCH ") + asked + "}{AWAIT " + changed + "}" + keys;
    EXPECT_EQ(HeadlessSetScript(script.c_str()), 0);
    seen.clear();
    gather();
    EXPECT_EQ(HeadlessKeysLeft(), 0);
    return AwaitWorkstationEnd(other, "after its change");
  }
  // The live lines of the invoice as "code quantity;".
  std::string InvoiceLines() {
    std::string lines;
    DbTable* l = Z5SPRE.table;
    for (long r = 1; r <= d4reccount(l); r++)
      if (d4go(l, r) == 0 && !d4deleted(l)) {
        const std::string quantity = FieldText(l, "ILO");
        lines += FieldText(l, "KOT") + " " + quantity.substr(quantity.find_first_not_of(' ')) + ";";
      }
    return lines;
  }
};

TEST_F(ChangedWhileAsked, AFurtherStepWeighsTheLinesAgainUnderItsLocks) {
  Advance("1", "1", "123", "63.90", "51.95", "11.95");
  // FZ/2 of T3 (its line the record 2), then of T1 (the record 3).
  Advance("2", "1", "123", "63.90", "51.95", "11.95");
  ChangeRecord(Z5SPRE_2.table, 2, {{"KOT", "T3"}});
  AdvanceLine("3", "2", "T1");
  ASSERT_TRUE(KeepFirmAside(env, dir, OpenTables));
  // The keys: "Znaleziono podobną pozycję" T, "Czy zwiększyć ilość?" T,
  // asked again where the step meets other questions, "Dodano fakturę nr".
  const struct {
    long line;
    const char* field;
    const char* value;
    const char* keys;
    const char* lines;
  } cases[] = {{3, "ILO", "3", "TT{ENTER}", "T1 4.0000;T3 1.0000;"},
               {3, "KOT", "T2", "TT{ENTER}", "T1 1.0000;T3 1.0000;T2 1.0000;"},
               {2, "KOT", "T1", "TTTTTT{ENTER}", "T1 3.0000;"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + c.field);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
    ASSERT_EQ(HeadlessSetScript("{ENTER}"), 0);
    ASSERT_EQ(GatherDocument(1, 1, 0), 1);
    EXPECT_TRUE(
        ChangedAtTheQuestion(c.line, c.field, c.value, c.keys, [] { EXPECT_EQ(GatherDocument(1, 2, 1), 1); }));
    EXPECT_NE(seen.find("Znaleziono podobną pozycję. Czy aktualizować ?"), std::string::npos) << seen;
    EXPECT_EQ(InvoiceLines(), c.lines);
    EXPECT_DOUBLE_EQ(Value(Z5SPRZ_2.table, 2, "REK"), 1);
    EXPECT_DOUBLE_EQ(Value(Z5SPRZ.table, 1, "KZA"), 127.80);
  }
}

TEST_F(ChangedWhileAsked, TheFirstStepIsRefusedAndToldAndGatheredAgain) {
  // FZ/1 of two lines of T1: the second is like the first, added before it.
  Advance("1", "1", "123", "63.90", "51.95", "11.95");
  AdvanceLine("2", "1", "T1");
  // "Znaleziono podobną pozycję" T, "Czy zwiększyć ilość?" T; the box.
  EXPECT_TRUE(ChangedAtTheQuestion(2, "KOT", "T2", "TT{F9}{ENTER}", [] { EXPECT_EQ(GatherDocument(1, 1, 0), -1); }));
  for (const char* text : {"Dokument FZ  /    1 nie został dodany do faktury.",
                           "Jego pozycje zostały zmienione na innym stanowisku."})
    EXPECT_NE(seen.find(text), std::string::npos) << text << "\n" << seen;
  EXPECT_EQ(d4reccount(Z5SPRZ.table), 0);
  EXPECT_EQ(d4reccount(Z5SPRE.table), 0);
  EXPECT_DOUBLE_EQ(Value(Z5SPRZ_2.table, 1, "REK"), 0);
  ASSERT_EQ(HeadlessSetScript("{ENTER}"), 0);
  ASSERT_EQ(GatherDocument(1, 1, 0), 1);
  EXPECT_EQ(InvoiceLines(), "T1 1.0000;T2 1.0000;");
}

// An advance of two lines of T1: its second merges into the line its
// first made in the same step, its quantity grown.
TEST_F(FinalInvoiceTest, TwoLinesOfOneAdvanceMergeIntoTheLineTheStepAdded) {
  Advance("1", "1", "123", "63.90", "51.95", "11.95");
  AdvanceLine("2", "1", "T1");
  // "Znaleziono podobną pozycję" T, "Czy zwiększyć ilość?" T, "Dodano fakturę nr".
  ASSERT_EQ(HeadlessSetScript("TT{ENTER}"), 0);
  ASSERT_EQ(GatherDocument(1, 1, 0), 1);
  EXPECT_EQ(HeadlessKeysLeft(), 0);
  DbTable* l = Z5SPRE.table;
  ASSERT_EQ(d4reccount(l), 1);
  EXPECT_EQ(Text(l, 1, "ILO"), "       2.0000");
  EXPECT_EQ(Text(l, 1, "WNE"), "     148.05");
  EXPECT_EQ(Text(l, 1, "WAV"), "      34.05");
  EXPECT_EQ(Text(l, 1, "WAB"), "     246.00");
  EXPECT_EQ(Text(Z5SPRZ.table, 1, "BRU"), "     246.00");
}

// The final invoice's sum of advances goes to the cash book at the end of
// the run. Another workstation holds the invoice's header and the wait is
// given up: nothing is written and the operator is told; written again once
// the header is free, the cash book holds the 63.90 paid once, as the
// header and the settlement say.
TEST_F(FinalInvoiceTest, TheSumOfAdvancesIsWrittenWholeOrNotAtAll) {
  Advance("1", "1", "123", "63.90", "51.95", "11.95");
  ASSERT_EQ(HeadlessSetScript("{ENTER}"), 0);   // "Dodano fakturę nr: ..."
  long invoice = GatherDocument(1, 1, 0);
  ASSERT_EQ(invoice, 1);
  DbTable* h = Z5SPRZ.table;
  DbTable* cash = Z5KASA.table;
  {
    HeldHeaderRecord other(env, invoice);
    ASSERT_TRUE(other.Held());
    env->engine.lock_tries = 1;
    // Esc in the network wait; the box.
    ASSERT_EQ(HeadlessSetScript("{ESC}{F9}{ENTER}"), 0);
    EXPECT_EQ(platnosc_kasowa_dokumentu(1, Value(h, invoice, "KZA"), 1), r4locked);
    EXPECT_NE(seen.find("Zapłata dokumentu FV/7 nie została zapisana."), std::string::npos) << seen;
    EXPECT_EQ(d4reccount(cash), 0);
  }
  ASSERT_EQ(HeadlessSetScript("{ENTER}"), 0);   // "Dopisano do kasy."
  EXPECT_EQ(platnosc_kasowa_dokumentu(1, Value(h, invoice, "KZA"), 1), 0);
  ASSERT_EQ(d4reccount(cash), 1);
  EXPECT_EQ(Text(cash, 1, "TYP"), "4");
  EXPECT_EQ(Text(cash, 1, "KWO"), "      63.90");
  EXPECT_EQ(Value(cash, 1, "REK"), invoice);
  EXPECT_EQ(Text(h, invoice, "KZA"), "      63.90");
  ASSERT_EQ(OpenZ5ROZL(0), 0);
  EXPECT_EQ(Text(Z5ROZL.table, 1, "KWO"), "     123.00");
  EXPECT_EQ(Text(Z5ROZL.table, 1, "ZAP"), "      63.90");
  d4close(Z5ROZL.table);
}

// A collective invoice of pro formas of 61 500 000.00 gross each: the second
// one would make a net of 100 000 000.00 that the header (its line added) or
// the invoice's line (merged into it) cannot hold. The step is refused with
// the box naming the value, its line goes again and the pro forma stays
// free; one that fits is gathered after it.
TEST_F(FinalInvoiceTest, ProFormasWhoseTotalsDoNotFitAreRefusedAndLeftFree) {
  ProForma("1", "T1", "50000000", "11500000", "61500000");
  ProForma("2", "T2", "50000000", "11500000", "61500000");
  ProForma("3", "T1", "50000000", "11500000", "61500000");
  ProForma("4", "T3", "1000", "230", "1230");
  DbTable* h = Z5SPRZ.table;
  DbTable* l = Z5SPRE.table;
  DbTable* aux = Z5SPRZ_2.table;
  ASSERT_EQ(HeadlessSetScript("{ENTER}"), 0);   // "Dodano fakturę nr: ..."
  long invoice = GatherDocument(2, 1, 0);
  ASSERT_EQ(invoice, 1);
  const struct {
    long source;
    const char* keys;
    const char* box;
  } steps[] = {
      {2, "{F9}{ENTER}", "Przekroczona maks. wartość netto dokumentu !"},
      // "Znaleziono podobną pozycję" T: the merged line's own net is past its field
      {3, "T{F9}{ENTER}", "Przekroczona maks. wartość netto !"},
  };
  for (const auto& [source, keys, box] : steps) {
    SCOPED_TRACE(source);
    seen.clear();
    ASSERT_EQ(HeadlessSetScript(keys), 0);
    EXPECT_EQ(GatherDocument(2, source, invoice), -1);
    EXPECT_NE(seen.find(box), std::string::npos) << seen;
    EXPECT_EQ(Text(h, 1, "NET"), "50000000.00");
    EXPECT_EQ(Text(h, 1, "VAT"), "11500000.00");
    EXPECT_EQ(Text(h, 1, "BRU"), "61500000.00");
    EXPECT_EQ(Text(l, 1, "ILO"), "       1.0000");
    EXPECT_EQ(Text(l, 1, "WNE"), "50000000.00");
    EXPECT_EQ(Text(l, 1, "WAB"), "61500000.00");
    ASSERT_EQ(d4reccount(l), 2);   // PF/2's line, deleted
    ASSERT_EQ(d4go(l, 2), 0);
    EXPECT_EQ(d4deleted(l), 1);
    EXPECT_DOUBLE_EQ(Value(aux, source, "REK"), 0);
    EXPECT_EQ(Value(aux, source, "KON"), 0);
  }
  ASSERT_EQ(HeadlessSetScript("{ENTER}"), 0);
  EXPECT_EQ(GatherDocument(2, 4, invoice), invoice);
  EXPECT_EQ(Text(h, 1, "NET"), "50001000.00");
  EXPECT_EQ(Text(h, 1, "VAT"), "11500230.00");
  EXPECT_EQ(Text(h, 1, "BRU"), "61501230.00");
  EXPECT_EQ(Text(l, 3, "WAB"), "    1230.00");
  EXPECT_DOUBLE_EQ(Value(aux, 4, "REK"), 1);
}

// PF/1 makes the collective invoice; PF/2's step is refused (the net of
// both would not fit the header) and taken back whole. The invoice's VAT
// date is then changed as the register's " Data VAT " changes it, and the
// workstation is killed at each write of that change in turn: the change
// bears a mark of its own from its first write, so the next opening
// carries the header into its lines and the two agree.
TEST_F(FinalInvoiceTest, AChangeAfterARefusedStepIsCarriedIntoTheLinesWhenCutOff) {
  ProForma("1", "T1", "50000000", "11500000", "61500000");
  ProForma("2", "T2", "50000000", "11500000", "61500000");
  ASSERT_EQ(HeadlessSetScript("{ENTER}"), 0);
  ASSERT_EQ(GatherDocument(2, 1, 0), 1);
  ASSERT_TRUE(KeepFirmAside(env, dir, OpenTables));
  int kills = 0, carried = 0;
  for (long k = 1; k < 100; k++) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
    bool killed = KilledAtWrite(env, 0, [] { return OpenTables(); }, [k] {
      HeadlessSetScript("{ENTER}");   // "Przekroczona maks. wartość netto dokumentu !"
      if (GatherDocument(2, 2, 1) != -1) _exit(5);
      DbTable* h = Z5SPRZ.table;
      if (go_and_lock(h, 1) != 0) _exit(6);
      f4assign(d4field(h, "DAV"), "20250701");
      // Killed at the change's k-th write, the step's writes passed.
      KillAfterWrites(k);
      WriteHeaderWithLines(f4int(d4field(h, "TYV")), 0);
    });
    NextOpening();
    const std::string vatDate = Text(Z5SPRZ.table, 1, "DAV");
    EXPECT_EQ(Text(Z5SPRE.table, 1, "DAV"), vatDate);
    if (vatDate == "20250701") carried++;
    if (!killed) break;
    kills++;
  }
  EXPECT_GT(kills, 2);
  EXPECT_GT(carried, 1);
}

#ifdef ZELSAL_TEST_FAULTS
// PF/1 (1 x 100.00 net, 123.00 gross) makes the collective invoice; PF/2's
// step, 2 of the same goods for 200.00 / 246.00, meets a full disk at its
// link in the pro formas' headers. The step is refused whole: the invoice
// keeps PF/1's line and totals, nothing says PF/2 was added, and PF/2 stays
// free. Gathered again with room on the disk, into the line of the same
// goods, the invoice holds 300.00 / 369.00.
TEST_F(FinalInvoiceTest, AStepWhoseLinkIsRefusedIsTakenBackWhole) {
  TwoProFormas();
  DbTable* h = Z5SPRZ.table;
  DbTable* l = Z5SPRE.table;
  DbTable* aux = Z5SPRZ_2.table;
  ASSERT_EQ(HeadlessSetScript("{ENTER}"), 0);   // "Dodano fakturę nr: PF/1"
  long invoice = GatherDocument(2, 1, 0);
  ASSERT_EQ(invoice, 1);
  const std::string stamp = Text(h, 1, "INF");
  PlatSetWriteFailure(ENOSPC, "Z5SPOM25.DBF");
  // "Znaleziono podobną pozycję" T; the full disk's box.
  ASSERT_EQ(HeadlessSetScript("T{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}"), 0);
  seen.clear();
  EXPECT_EQ(GatherDocument(2, 2, invoice), -1);
  PlatSetWriteFailure(0, nullptr);
  env->engine.error_code = 0;
  EXPECT_EQ(seen.find("Dodano fakturę nr"), std::string::npos) << seen;
  EXPECT_EQ(Text(h, 1, "INF"), stamp);   // no entry's mark is left for the next opening
  EXPECT_EQ(Text(h, 1, "NET"), "     100.00");
  EXPECT_EQ(Text(h, 1, "BRU"), "     123.00");
  EXPECT_EQ(Text(l, 1, "ILO"), "       1.0000");
  EXPECT_EQ(Text(l, 1, "WAB"), "     123.00");
  EXPECT_DOUBLE_EQ(Value(aux, 2, "REK"), 0);
  EXPECT_EQ(Value(aux, 2, "KON"), 0);

  ASSERT_EQ(HeadlessSetScript("T{F9}{ENTER}"), 0);
  seen.clear();
  EXPECT_EQ(GatherDocument(2, 2, invoice), invoice);
  EXPECT_NE(seen.find("Dodano fakturę nr: PF  /    2"), std::string::npos) << seen;
  ExpectBothGathered(invoice);
}

// PF/2's step meets a full disk at each of its writes in turn, for that
// write alone: the step is taken back whole at once (the invoice as PF/1
// made it, PF/2 free) or, refused past its end, stands whole. Gathered
// again, the invoice holds 300.00 / 369.00.
TEST_F(FinalInvoiceTest, AStepRefusedAtEachWriteIsTakenBackWhole) {
  const long writes = WritesOfTheSecondStep();
  int refused = 0;
  for (long passing = 0; passing < writes; passing++) {
    SCOPED_TRACE(passing);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
    PlatSetWriteFailure(ENOSPC, "/firma/", passing, 1);
    // "Znaleziono podobną pozycję" T; the boxes.
    ASSERT_EQ(HeadlessSetScript("T{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}"), 0);
    long result = GatherDocument(2, 2, 1);
    PlatSetWriteFailure(0, nullptr);
    env->engine.error_code = 0;
    Mend();
    if (result != 1) {
      refused++;
      EXPECT_EQ(result, -1);
      EXPECT_EQ(Text(Z5SPRZ.table, 1, "BRU"), "     123.00");
      EXPECT_EQ(Text(Z5SPRE.table, 1, "WAB"), "     123.00");
      EXPECT_DOUBLE_EQ(Value(Z5SPRZ_2.table, 2, "REK"), 0);
      ASSERT_EQ(HeadlessSetScript("T{ENTER}"), 0);
      ASSERT_EQ(GatherDocument(2, 2, 1), 1);
    }
    ExpectBothGathered(1);
  }
  EXPECT_GT(refused, 5);
}

// The live settlement entries as stored, each record's bytes.
std::vector<std::string> SettlementEntries() {
  std::vector<std::string> entries;
  if (OpenZ5ROZL(0) != 0) return {"(no settlements)"};
  DbTable* t = Z5ROZL.table;
  for (long r = 1; r <= d4reccount(t); r++) {
    if (d4go(t, r) != 0)
      entries.push_back("?");
    else if (!d4deleted(t))
      entries.push_back(db_record_image(t));
  }
  d4close(t);
  return entries;
}

// A step's writes of the invoice's header, each refused alone by a full
// disk: PF/1's step, that makes the invoice, and PF/2's, added to it. Each
// writes the invoice's settlement entry (123.00, then 369.00) after its
// sums and before its close. A step refused at any of them is taken back
// with its settlement entry: as stored before the step, or none for the
// invoice that went with PF/1's; past its close it stands.
TEST_F(FinalInvoiceTest, AStepRefusedAtEachHeaderWriteTakesItsSettlementEntryBack) {
  TwoProFormas();
  ASSERT_TRUE(KeepFirmAside(env, dir, OpenTables));
  // The header writes let through before the refused one; past the close
  // none is refused.
  const struct {
    long source, invoice, passing;
    const char* write;
    bool stands;
  } cases[] = {{1, 0, 0, "the append", false},    {1, 0, 1, "the record count", false},
               {1, 0, 2, "the sums", false},      {1, 0, 3, "the close", false},
               {1, 0, 4, "none", true},           {2, 1, 0, "the mark", false},
               {2, 1, 1, "the sums", false},      {2, 1, 2, "the close", false},
               {2, 1, 3, "none", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("PF/" + std::to_string(c.source) + "'s step refused at " + c.write);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
    if (c.invoice > 0) {
      ASSERT_EQ(HeadlessSetScript("{ENTER}"), 0);
      ASSERT_EQ(GatherDocument(2, 1, 0), c.invoice);
    }
    const std::vector<std::string> before = SettlementEntries();
    PlatSetWriteFailure(ENOSPC, "Z5SPRZ25.DBF", c.passing, 1);
    // PF/2's "Znaleziono podobną pozycję" T; the boxes.
    ASSERT_EQ(HeadlessSetScript("T{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}"), 0);
    const long result = GatherDocument(2, c.source, c.invoice);
    PlatSetWriteFailure(0, nullptr);
    env->engine.error_code = 0;
    EXPECT_EQ(result, c.stands ? 1 : -1);
    EXPECT_DOUBLE_EQ(Value(Z5SPRZ_2.table, c.source, "REK"), c.stands ? 1 : 0);
    const std::vector<std::string> after = SettlementEntries();
    if (!c.stands) {
      EXPECT_EQ(after, before);
      continue;
    }
    ASSERT_EQ(after.size(), 1u);
    ASSERT_EQ(OpenZ5ROZL(0), 0);
    EXPECT_EQ(Text(Z5ROZL.table, 1, "KWO"), c.source == 1 ? "     123.00" : "     369.00");
    d4close(Z5ROZL.table);
  }
}

// The disk fills at each write of PF/2's step in turn and stays full, for
// every file of the firm or for its tables alone (the mark file still
// written): the step is refused, and what it cannot take back (a merged
// line whose bytes cannot go back, named to the operator) leaves the
// invoice marked for the next opening, which takes it back whole. With
// room again, gathered again, the invoice holds 300.00 / 369.00.
TEST_F(FinalInvoiceTest, AStepOnADiskThatStaysFullIsTakenBackByTheNextOpening) {
  const long writes = WritesOfTheSecondStep();
  int named[2] = {};
  for (long passing = 0; passing < 2 * writes; passing++) {
    const char* full = passing < writes ? "/firma/" : ".DBF";
    SCOPED_TRACE(std::string(full) + " past " + std::to_string(passing % writes));
    ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
    PlatSetWriteFailure(ENOSPC, full, passing % writes);
    ASSERT_EQ(HeadlessSetScript("T{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}"), 0);
    seen.clear();
    long result = GatherDocument(2, 2, 1);
    PlatSetWriteFailure(0, nullptr);
    if (result == GATHER_NOT_TAKEN_BACK) {
      EXPECT_NE(seen.find("Nie cofnięto w całości dodania dokumentu PF  /    2."), std::string::npos) << seen;
      EXPECT_NE(seen.find("Faktura zostanie usunięta przy następnym otwarciu rejestru."), std::string::npos);
      if (seen.find("Nie przywrócono pozycji: towar.") != std::string::npos) named[passing / writes]++;
    }
    NextOpening();
    long invoice = 1;
    ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
    if (d4deleted(Z5SPRZ.table)) {
      EXPECT_EQ(result, GATHER_NOT_TAKEN_BACK);
      ASSERT_EQ(HeadlessSetScript("{ENTER}"), 0);
      invoice = GatherDocument(2, 1, 0);
      ASSERT_GT(invoice, 1);
    } else {
      EXPECT_NE(result, GATHER_NOT_TAKEN_BACK);
    }
    if (Value(Z5SPRZ_2.table, 2, "REK") == 0) {
      ASSERT_EQ(HeadlessSetScript("T{ENTER}"), 0);
      ASSERT_EQ(GatherDocument(2, 2, invoice), invoice);
    }
    ExpectBothGathered(invoice);
  }
  EXPECT_GT(named[0], 0);
  EXPECT_GT(named[1], 0);
}
#endif  // ZELSAL_TEST_FAULTS

// A workstation killed at each write of PF/2's step in turn. The invoice
// bears an entry's mark from the step's first write to its last: the next
// opening of the register takes it back whole, its pro formas free again,
// unless the step had ended (or not begun). Gathered again, PF/1 and PF/2
// make 300.00 / 369.00; nothing is doubled.
TEST_F(FinalInvoiceTest, AStepKilledAtEachWriteIsTakenBackByTheNextOpening) {
  WritesOfTheSecondStep();
  int kills = 0, removed = 0;
  for (long k = 1; k < 400; k++) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
    bool killed = KilledAtWrite(env, k, [] { return OpenTables(); }, [] {
      HeadlessSetScript("T{ENTER}");
      GatherDocument(2, 2, 1);
    });
    NextOpening();
    // Either the invoice as PF/1 made it, or it is gone with both pro formas
    // free, or it holds both.
    long invoice = 1;
    ASSERT_EQ(d4go(Z5SPRZ.table, 1), 0);
    if (d4deleted(Z5SPRZ.table)) {
      removed++;
      EXPECT_DOUBLE_EQ(Value(Z5SPRZ_2.table, 1, "REK"), 0);
      ASSERT_EQ(HeadlessSetScript("{ENTER}"), 0);
      invoice = GatherDocument(2, 1, 0);
      ASSERT_GT(invoice, 1);
    } else if (Value(Z5SPRZ_2.table, 2, "REK") == 0) {
      EXPECT_EQ(Text(Z5SPRZ.table, 1, "BRU"), "     123.00");
    }
    if (Value(Z5SPRZ_2.table, 2, "REK") == 0) {
      ASSERT_EQ(HeadlessSetScript("T{ENTER}"), 0);
      ASSERT_EQ(GatherDocument(2, 2, invoice), invoice);
    }
    ExpectBothGathered(invoice);
    if (!killed) break;
    kills++;
  }
  EXPECT_GT(kills, 5);
  EXPECT_GT(removed, 0);
}
// " Dodaj " of a final invoice from FZ/1, an advance of one T1 (123.00
// gross) with 63.90 paid, run by the operator to its end: the invoice
// bears an entry's mark from its creation to the end of the run, where
// its goods leave the stock and the sum of its advances goes to the cash
// book.
class FinalInvoiceRunTest : public FinalInvoiceTest {
 protected:
  void SetUp() override {
    FinalInvoiceTest::SetUp();
    if (HasFatalFailure()) return;
    context.rejestr = 1;
    salesOptions.autoNumbering = 'T';
    salesOptions.paidToCash = 'T';
    Advance("1", "1", "123", "63.90", "51.95", "11.95");
  }
  // T1 with 10 in stock, which the invoice's line takes.
  void Stock() {
    salesOptions.stockOnEntry = 'T';
    ASSERT_EQ(OpenZ5TOWA(0), 0);
    AppendRecord(Z5TOWA.table, {{"KOD", "T1"}, {"NA1", "towar"}, {"ILO", "10"}});
    d4close(Z5TOWA.table);
  }
  // The run: the first kind, FZ/1, "Dodano fakturę nr", the list without
  // it left; its other boxes and windows left with Esc.
  void RunDodaj() {
    ASSERT_EQ(HeadlessSetScript("{ENTER}{ENTER}{ENTER}{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}"), 0);
    dodaj_fakture_koncowa();
  }
  // "the live invoice's KZA and its lines' STA | T1's stock | the live cash
  // entries | FZ/1": the cash entries and FZ/1's link name the invoice
  // "own" when they are the live invoice's, FZ/1 is "free" when unlinked.
  std::string State() {
    auto trimmed = [](std::string text) { return text.erase(0, text.find_first_not_of(' ')); };
    std::string invoices;
    long invoice = 0, rec = 0;
    DbTable* h = Z5SPRZ.table;
    for (long r = 1; r <= d4reccount(h); r++) {
      if (d4go(h, r) != 0 || d4deleted(h)) continue;
      invoice = r;
      rec = f4long(d4field(h, "REC"));
      invoices += trimmed(FieldText(h, "KZA")) + " ";
      DbTable* l = Z5SPRE.table;
      for (long n = 1; n <= d4reccount(l); n++)
        if (d4go(l, n) == 0 && !d4deleted(l) && f4long(d4field(l, "REK")) == rec) invoices += FieldText(l, "STA");
    }
    std::string stock = "-";
    if (salesOptions.stockOnEntry == 'T' && OpenZ5TOWA(0) == 0) {
      stock = d4go(Z5TOWA.table, 1) == 0 ? trimmed(FieldText(Z5TOWA.table, "ILO")) : "?";
      d4close(Z5TOWA.table);
    }
    auto whose = [&](long record, long own) { return record == 0 ? std::string("free") : record == own ? std::string("own") : std::to_string(record); };
    std::string cash;
    DbTable* k = Z5KASA.table;
    for (long n = 1; n <= d4reccount(k); n++)
      if (d4go(k, n) == 0 && !d4deleted(k))
        cash += FieldText(k, "TYP") + " " + trimmed(FieldText(k, "KWO")) + " " + whose(f4long(d4field(k, "REK")), invoice) + ";";
    return invoices + " | " + stock + " | " + cash + " | " + whose(static_cast<long>(Value(Z5SPRZ_2.table, 1, "REK")), rec);
  }
};

// FZ/1 gathered by the run; FZ/2, an advance of another good for
// 99 999 999.00 gross, is picked next, and its step is refused (the
// invoice's gross would not fit its header) and taken back whole. The
// workstation is cut off at the next pick: the invoice still bears the
// run's mark, and the next opening takes it back, FZ/1 and FZ/2 free.
// Run again, it is whole.
TEST_F(FinalInvoiceRunTest, ARunCutOffAfterARefusedStepIsTakenBackByTheNextOpening) {
  Advance("2", "1", "99999999", "0", "0", "0");
  ChangeRecord(Z5SPRE_2.table, 2, {{"KOT", "T2"}});
  EXPECT_TRUE(CutOffAfter(env, [] { return OpenTables(); }, [] {
    HeadlessOnExhausted([] { raise(SIGKILL); });
    // The kind, FZ/1, "Dodano fakturę nr", FZ/2, the box of the value too large.
    HeadlessSetScript("{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}");
    dodaj_fakture_koncowa();
  }));
  NextOpening();
  EXPECT_EQ(State(), " | - |  | free");
  EXPECT_EQ(Value(Z5SPRZ_2.table, 2, "REK"), 0);
  RunDodaj();
  EXPECT_EQ(State(), "63.90 N | - | 4 63.90 own; | own");
}

// FZ/1's recipient goes to the invoice through the work copies, whose turn
// another workstation holds when the run gathers FZ/1: the run waits for it
// behind the notice with nothing of the register locked (the other
// workstation finds the headers free there). Given up at the notice, the
// operator is told naming the turn's lock file and nothing is made; let go,
// the invoice is made whole with FZ/1's recipient as its own.
TEST_F(FinalInvoiceRunTest, ARecipientWaitsForTheWorkCopiesHeldElsewhere) {
  // The number window leaves the headers locked.
  salesOptions.autoNumbering = 'N';
  AppendRecord(Z5SPRO.table, {{"SPR", "2"}, {"REK", "1"}, {"REC", "1"}, {"NA1", "odbiorca"}});
  const std::string headers = EnvToDiskPath(Z5SPRZ.table->file.name);
  const std::string turn = headers.substr(0, headers.find_last_of('/') + 1) + "Z5SPEX25.LCK";
  auto holdTurn = [turn] {
    PlatFile file = PLAT_NO_FILE;
    return PlatFileOpen(turn.c_str(), PLAT_READ_WRITE, PLAT_OPEN_ALWAYS, &file) == PLAT_OK &&
           PlatFileLock(file, 0, 1, true) == PLAT_OK;
  };
  auto recipients = [] {
    std::string out;
    DbTable* r = Z5SPRO.table;
    for (long n = 1; n <= d4reccount(r); n++)
      if (d4go(r, n) == 0 && !d4deleted(r))
        out += FieldText(r, "SPR") + " " + FieldText(r, "REK") + " " + FieldText(r, "NA1") + ";";
    return out;
  };
  {
    SCOPED_TRACE("given up");
    HeldElsewhere other(env, holdTurn);
    ASSERT_TRUE(other.Held());
    // The kind, FZ/1, the number window; Esc at the notice, its box.
    ASSERT_EQ(HeadlessSetScript("{ENTER}{ENTER}{F2}{ESC}{F9}{ENTER}"), 0);
    seen.clear();
    dodaj_fakture_koncowa();
    for (const char* text :
         {"Plik zajęty na innym stanowisku: Z5SPEX25.LCK", "Powtórz operację, gdy plik zostanie zwolniony."})
      EXPECT_NE(seen.find(text), std::string::npos) << text << "\n" << seen;
    EXPECT_EQ(State(), " | - |  | free");
    EXPECT_EQ(recipients(), "2       1 odbiorca;");
  }
  {
    SCOPED_TRACE("let go");
    // Let go once the notice shows, the headers found free there.
    pid_t other = StartHoldingWorkstation(holdTurn, [headers] {
      PlatFile file = PLAT_NO_FILE;
      return PlatFileOpen(headers.c_str(), PLAT_READ_WRITE, PLAT_OPEN_EXISTING, &file) == PLAT_OK &&
             PlatFileLock(file, DB_LOCK_FILE_START, DB_LOCK_FILE_LENGTH, true) == PLAT_OK;
    }, LetGo::AT_NOTICE);
    ASSERT_GT(other, 0);
    // The kind, FZ/1, the number window (the wait's reads take no key:
    // {WAIT 5000}), "Dodano fakturę nr", the list without it left.
    ASSERT_EQ(HeadlessSetScript("{ENTER}{ENTER}{F2}{WAIT 5000}{ENTER}{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}"), 0);
    dodaj_fakture_koncowa();
    EXPECT_TRUE(HoldingWorkstationDone(other));
    EXPECT_EQ(State(), "63.90 N | - | 4 63.90 own; | own");
    EXPECT_EQ(recipients(), "2       1 odbiorca;1       1 odbiorca;");
  }
}

// Another workstation holds the cash book when the run reaches its end and
// the wait is given up: the sum of the advances cannot go to the cash
// book, so the invoice is taken back whole, FZ/1 free, and the operator is
// told. Once the cash book is free the run makes it whole.
TEST_F(FinalInvoiceRunTest, AnEndWhoseCashBookWaitWasGivenUpTakesTheInvoiceBack) {
  {
    HeldElsewhere other(env, [] { return OpenZ5KASA(0) == 0 && set_lock(Z5KASA.table, -1) == 0; });
    ASSERT_TRUE(other.Held());
    env->engine.lock_tries = 1;
    // The run to its end; Esc in the network wait; the two boxes.
    ASSERT_EQ(HeadlessSetScript("{ENTER}{ENTER}{ENTER}{ESC}{ESC}{F9}{ENTER}{F9}{ENTER}"), 0);
    seen.clear();
    dodaj_fakture_koncowa();
    EXPECT_EQ(HeadlessKeysLeft(), 0);
    for (const char* text : {"Zapłata dokumentu 1 nie została zapisana.", "Inne stanowisko używa danych dokumentu.",
                             "Faktura 1 nie została zapisana.", "Dodane do niej dokumenty są znowu wolne."})
      EXPECT_NE(seen.find(text), std::string::npos) << text << "\n" << seen;
    EXPECT_EQ(State(), " | - |  | free");
  }
  RunDodaj();
  EXPECT_EQ(State(), "63.90 N | - | 4 63.90 own; | own");
}

// Another workstation takes the invoice's header once the run has gathered
// FZ/1, as its header form does, and holds it when the run reaches its end:
// the wait of the cash entry for it is given up, and so is the wait of the
// invoice's take-back. The invoice cannot be ended now, so it keeps the
// run's mark, the operator is told, and the next opening takes it back,
// FZ/1 free. Once the header is free the run makes it whole.
TEST_F(FinalInvoiceRunTest, AnEndWhoseLockWaitWasGivenUpLeavesTheInvoiceToTheNextOpening) {
  const std::string gathered = dir + "gathered", held = dir + "held", release = dir + "release";
  pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    d4close_all(&env->engine);
    bool holding = AwaitFile(gathered) && OpenZ5SPRZ(0, 0, SALES_MAIN) == 0 && d4lock(Z5SPRZ.table, 1) == 0;
    // Made either way, so that the run never waits for it in vain.
    WriteFile(held, "");
    _exit(holding && AwaitFile(release) ? 0 : 1);
  }
  env->engine.lock_tries = 1;
  // The kind, FZ/1, "Dodano fakturę nr"; the header held; no more picks;
  // Esc in the cash entry's network wait, its box; Esc in the take-back's,
  // its box and the invoice's.
  ASSERT_EQ(HeadlessSetScript(("{ENTER}{ENTER}{ENTER}{TOUCH " + gathered + "}{AWAIT " + held +
                               "}{ESC}{ESC}{F9}{ENTER}{ESC}{F9}{ENTER}{F9}{ENTER}")
                                  .c_str()),
            0);
  seen.clear();
  dodaj_fakture_koncowa();
  WriteFile(release, "");
  EXPECT_TRUE(AwaitWorkstationEnd(other, "after it was let go"));
  env->engine.lock_tries = -1;
  EXPECT_EQ(HeadlessKeysLeft(), 0);
  for (const char* text :
       {"Zapłata dokumentu 1 nie została zapisana.", "Inne stanowisko używa danych dokumentu.",
        "pozostaje w rejestrze,", "bo inne stanowisko używa jego danych.", "Faktura 1 nie została zapisana.",
        "Faktura zostanie usunięta przy następnym otwarciu rejestru."})
    EXPECT_NE(seen.find(text), std::string::npos) << text << "\n" << seen;
  NextOpening();
  EXPECT_EQ(State(), " | - |  | free");
  RunDodaj();
  EXPECT_EQ(State(), "63.90 N | - | 4 63.90 own; | own");
}

#ifdef ZELSAL_TEST_FAULTS
// The disk refuses each write of the run in turn, that write alone: the
// invoice is made whole (T1 out of stock, the advances' 63.90 in the cash
// book), or taken back whole (FZ/1 free, the stock and the cash book as
// they were) and the operator told. Run again, it is whole, once.
TEST_F(FinalInvoiceRunTest, ARunRefusedAtEachWriteIsWholeOrTakenBackWhole) {
  Stock();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(KeepFirmAside(env, dir, OpenTables));
  const std::string none = State();
  EXPECT_EQ(none, " | 10.0000 |  | free");
  const long before = PositionedWrites();
  RunDodaj();
  const long writes = PositionedWrites() - before;
  const std::string whole = "63.90 T | 9.0000 | 4 63.90 own; | own";
  EXPECT_EQ(State(), whole);
  int refused = 0;
  for (long passing = 0; passing < writes; passing++) {
    SCOPED_TRACE(passing);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
    PlatSetWriteFailure(ENOSPC, "/firma/", passing, 1);
    RunDodaj();
    PlatSetWriteFailure(0, nullptr);
    NextOpening();
    std::string left = State();
    if (left != whole) {
      refused++;
      EXPECT_EQ(left, none);
      RunDodaj();
      EXPECT_EQ(State(), whole);
    }
  }
  EXPECT_GT(refused, 5);
}
#endif  // ZELSAL_TEST_FAULTS

// The run's writes: a kill after any of the first 97 leaves what it wrote
// to be taken back; from its 98th on the invoice stands whole.
constexpr size_t kRunWrites = 99, kRunTakenBack = 97;

class FinalInvoiceRunKillTest : public FinalInvoiceRunTest, public ::testing::WithParamInterface<WriteRun> {};

// A workstation killed at each write of the run in turn: the next opening
// of the register takes the invoice back whole (FZ/1 free, nothing in the
// cash book) unless the run had ended; run again, the cash book holds the
// advances' 63.90 once. Past its last write the run ends untouched.
TEST_P(FinalInvoiceRunKillTest, ARunKilledAtEachWriteIsTakenBackByTheNextOpening) {
  ASSERT_TRUE(KeepFirmAside(env, dir, OpenTables));
  const std::string none = " | - |  | free";
  EXPECT_EQ(State(), none);
  for (size_t k = GetParam().first; k <= GetParam().last; k++) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
    const bool killed = KilledAtWrite(env, static_cast<long>(k), [] { return OpenTables(); }, [this] { RunDodaj(); });
    ASSERT_EQ(killed, k <= kRunWrites) << "the run makes " << kRunWrites << " writes";
    NextOpening();
    const bool takenBack = State() == none;
    EXPECT_EQ(takenBack, k <= kRunTakenBack);
    if (takenBack) RunDodaj();
    EXPECT_EQ(State(), "63.90 N | - | 4 63.90 own; | own");
  }
}

INSTANTIATE_TEST_SUITE_P(Run, FinalInvoiceRunKillTest, ::testing::ValuesIn(WriteRuns(kRunWrites + 1, 20)),
                         [](const auto& info) { return WriteRunName(info.param); });

// The made invoice (record 1) deleted as the register's " Usuń " deletes
// it, its questions answered by `keys`: asked with nothing locked, then
// under the header's lock its lines and entries, then its header written
// deleted; the header's refused write takes the rest back. What the
// deletion tells waits for the lock to go. 0 when it went.
int DeleteInvoice(const char* keys) {
  DbTable* h = Z5SPRZ.table;
  EXPECT_EQ(HeadlessSetScript(keys), 0);
  if (d4go(h, 1) != 0) return -1;
  if (pytania_usuniecia_dokumentu() != 0) return 1;
  BoxesHeld boxes;
  if (go_and_lock(h, 1) != 0) return -1;
  int answer = przed_usunieciem_dokumentu();
  if (answer != 0) {
    d4unlock(h);
    return answer;
  }
  d4go(h, 1);
  d4delete(h);
  const bool written = d4write(h, 1) == 0 && d4flush(h) == 0;
  d4unlock(h);
  if (!written) {
    cofnij_usuniecie_dokumentu();
    return -1;
  }
  return po_usunieciu_dokumentu();
}

// The invoice's deletion waits for the cash book another workstation holds
// and the operator gives the wait up: the invoice stays whole with FZ/1
// gathered into it, so that a new final invoice offers FZ/1 to nobody.
// Once the cash book is free the deletion frees FZ/1 with the invoice.
TEST_F(FinalInvoiceRunTest, ADeletionGivenUpAtItsWaitKeepsItsAdvancesGathered) {
  RunDodaj();
  const std::string whole = "63.90 N | - | 4 63.90 own; | own";
  ASSERT_EQ(State(), whole);
  {
    HeldElsewhere other(env, [] { return OpenZ5KASA(0) == 0 && set_lock(Z5KASA.table, -1) == 0; });
    ASSERT_TRUE(other.Held());
    env->engine.lock_tries = 1;
    seen.clear();
    // "Czy na pewno usunąć?", "Czy usunąć zapisy z kasy?", Esc at the wait, its box.
    EXPECT_NE(DeleteInvoice("TT{ESC}{F9}{ENTER}"), 0);
    for (const char* text : {"Pozycja nie została usunięta.", "Usuń ją ponownie, gdy inne stanowisko zwolni dane."})
      EXPECT_NE(seen.find(text), std::string::npos) << text << "\n" << seen;
    EXPECT_EQ(State(), whole);
    RunDodaj();
    EXPECT_EQ(State(), whole);
  }
  EXPECT_EQ(DeleteInvoice("TT{ENTER}{ENTER}"), 0);
  EXPECT_EQ(State(), " | - |  | free");
}

#ifdef ZELSAL_TEST_FAULTS
// The deletion's writes, from its mark to its header's deletion and end.
constexpr size_t kDeletionWrites = 86;

// Refused writes of the deletion: a run of its writes, each refused alone
// (a write the disk refused once) or with every write after it.
struct DeletionRefusal {
  WriteRun run;
  bool fromThereOn;
};
void PrintTo(const DeletionRefusal& r, std::ostream* out) {
  PrintTo(r.run, out);
  *out << (r.fromThereOn ? " on" : " alone");
}

class FinalInvoiceDeletionRefusalTest : public FinalInvoiceRunTest,
                                        public ::testing::WithParamInterface<DeletionRefusal> {};

// The deletion refused from each of its writes: the invoice stays whole
// with FZ/1 gathered, or, its take-back refused, the next opening finishes
// the deletion with FZ/1 free; never the invoice without FZ/1 nor FZ/1
// gathered into nothing.
TEST_P(FinalInvoiceDeletionRefusalTest, TheAdvancesStayWithTheInvoiceOrGoWithIt) {
  RunDodaj();
  const std::string whole = "63.90 N | - | 4 63.90 own; | own", gone = " | - |  | free";
  ASSERT_EQ(State(), whole);
  ASSERT_TRUE(KeepFirmAside(env, dir, OpenTables));
  const long before = PositionedWrites();
  ASSERT_EQ(DeleteInvoice("TT{ENTER}{ENTER}"), 0);
  ASSERT_EQ(PositionedWrites() - before, static_cast<long>(kDeletionWrites));
  ASSERT_EQ(State(), gone);
  for (size_t k = GetParam().run.first; k <= GetParam().run.last; k++) {
    SCOPED_TRACE("refused from write " + std::to_string(k));
    ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
    PlatSetWriteFailure(ENOSPC, "/firma/", static_cast<long>(k) - 1, GetParam().fromThereOn ? -1 : 1);
    DeleteInvoice("TT{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}");
    PlatSetWriteFailure(0, nullptr);
    NextOpening();
    const std::string left = State();
    EXPECT_TRUE(left == whole || left == gone) << left;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, FinalInvoiceDeletionRefusalTest, ::testing::ValuesIn([] {
                           std::vector<DeletionRefusal> all;
                           for (bool on : {false, true})
                             for (const WriteRun& run : WriteRuns(kDeletionWrites, 15)) all.push_back({run, on});
                           return all;
                         }()),
                         [](const auto& info) {
                           return WriteRunName(info.param.run) + (info.param.fromThereOn ? "On" : "Alone");
                         });
#endif  // ZELSAL_TEST_FAULTS

}  // namespace
