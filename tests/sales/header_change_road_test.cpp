// " Modyfikuj " > " Opis " of FV/1 (two lines, a settlement entry) on the
// real program, its issue date moved from 10-03-2025 to 12-03-2025: the
// date goes into the header, both lines and the settlement entry, whole or
// not at all. A refused write keeps the form as typed and F2 saves it once
// the disk has room; a workstation killed at any write leaves the change
// to the next opening of the register, which carries it into the lines and
// says so; a line held by another workstation, its wait given up, changes
// nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/db_lock.h"
#include "tables/cash_tables.h"
#include "tables/sales_tables.h"
#include "tests/sales/sales_road.h"
#include "tests/sales/watched_road.h"
#include "tests/support/write_runs.h"

namespace {

// From the register: FV/1's header form, its issue date typed anew.
const std::string RETYPE_DATE = "mo{UP}{UP}120325{ENTER}";
// Its save, answered yes.
const std::string SAVE = "{F2}t";
// The register, then the sales menu, left.
const std::string LEAVE_REGISTER = "{ESC}{ESC}{ESC}";

// The figures of FV/1 before and after the change: the header's number,
// issue, sale and VAT dates and gross amount; each line's record, name and
// issue and VAT dates; the settlement entry's record, document, date and
// amount.
const std::string BEFORE =
    "naglowki: [1 20250310 20250310 20250310 63.90]\n"
    "pozycje: [1 Towar A 20250310 20250310] [1 Towar B 20250310 20250310]\n"
    "rozliczenia: [1 FV/1 20250310 63.90]\n";
const std::string DATE_CHANGED =
    "naglowki: [1 20250312 20250310 20250310 63.90]\n"
    "pozycje: [1 Towar A 20250312 20250310] [1 Towar B 20250312 20250310]\n"
    "rozliczenia: [1 FV/1 20250312 63.90]\n";

class HeaderChangeRoadTest : public WatchedSalesRoadTest {
 protected:
  // FV/1 saved through the program, its firm kept aside in "kept".
  void MakeFirmWithFV1() {
    MakeFirmWithSales();
    RunToEnd(std::string(LOGO) + INTO_SALES + InvoiceKeys() + "{ESC}{ESC}{ESC}");
    // Its header's form saved once as it stands: the marks the form fills
    // in are written then.
    RunToEnd(std::string(LOGO) + INTO_SALES + "mo" + SAVE + LEAVE_REGISTER);
    ASSERT_EQ(Figures(), BEFORE);
    KeepFirm();
  }
  std::string Figures() {
    OpenFirmRegister();
    if (HasFatalFailure()) return "";
    EXPECT_EQ(OpenZ5ROZL(0), 0);
    const std::string out = Listed("naglowki:", Z5SPRZ.table, {"NRV", "DAW", "DAS", "DAV", "BRU"}) +
                            Listed("pozycje:", Z5SPRE.table, {"REK", "NA1", "DAW", "DAV"}) +
                            Listed("rozliczenia:", Z5ROZL.table, {"REK", "DOK", "DAW", "KWO"});
    d4close_all(&env->engine);
    return out;
  }
  static bool Shows(const std::string& screen, const std::string& text) {
    return screen.find(text) != std::string::npos;
  }
};

// The writes of the change, in order, from its save's answer to its end:
// the header's work begun in its table's mark file, the header written
// with its new key and the mark of the change, both lines, the settlement
// entry with its new key, the header's stamp, the work ended. Each with
// whether its refusal stops the change (the mark of an index change
// cleared, or of the work ended, can be refused with no harm: what it
// guards is written already).
struct ChangeWrite {
  const char* file;
  bool stops;
};
const ChangeWrite CHANGE_WRITES[] = {
    {"Z5SPRZ25.MRK", true},  {"Z5SPRZ25.MRK", true},  {"Z5SPRZ25.MDX", true},  {"Z5SPRZ25.MDX", true},
    {"Z5SPRZ25.MDX", true},  {"Z5SPRZ25.MDX", true},  {"Z5SPRZ25.MDX", true},  {"Z5SPRZ25.DBF", true},
    {"Z5SPRZ25.MRK", false}, {"Z5SPRZ25.MRK", false}, {"Z5SPRE25.DBF", true},  {"Z5SPRE25.MRK", false},
    {"Z5SPRE25.DBF", true},  {"Z5ROZL.MRK", true},    {"Z5ROZL.MDX", true},    {"Z5ROZL.MDX", true},
    {"Z5ROZL.MDX", true},    {"Z5ROZL.MDX", true},    {"Z5ROZL.MDX", true},    {"Z5ROZL.MDX", true},
    {"Z5ROZL.DBF", true},    {"Z5ROZL.MRK", false},   {"Z5ROZL.MRK", false},   {"Z5SPRZ25.DBF", true},
    {"Z5SPRZ25.MRK", false}};
constexpr size_t MARKED = 8;    // the header written with the mark of the change
constexpr size_t STAMPED = 24;  // the header written with its stamp
// Each case runs the program twice a write, after the firm is made.
constexpr size_t WRITES_A_CASE = 5;

// The register's row of FV/1 as changed.
const char* const CHANGED_ROW = " FV│  FV/    1                              │12-03/25 │10-03/25│";

// The change's writes in runs, a case a run.
class HeaderChangeWritesTest : public HeaderChangeRoadTest, public ::testing::WithParamInterface<WriteRun> {
 protected:
  const WriteRun& Run() const { return GetParam(); }
};

#ifdef ZELSAL_TEST_FAULTS
// The change's writes are those pinned above, each refused in turn: a
// refusal that stops it is told in a box naming the file, then "not saved
// yet"; the form stays as typed and the tables byte for byte as before; F2
// then saves it whole (an index left half-written rebuilt on the way, told).
TEST_P(HeaderChangeWritesTest, ARefusedWriteKeepsTheFormAsTypedAndTheTablesAsBefore) {
  MakeFirmWithFV1();
  if (HasFatalFailure()) return;
  const std::vector<Write> writes = WatchedWrites(std::string(LOGO) + INTO_SALES + RETYPE_DATE + WATCH_SIGN + SAVE + LEAVE_REGISTER);
  ASSERT_GE(writes.size(), std::size(CHANGE_WRITES));
  for (size_t k = 0; k < std::size(CHANGE_WRITES); k++) ASSERT_EQ(writes[k].file, CHANGE_WRITES[k].file) << k + 1;
  ASSERT_EQ(Figures(), DATE_CHANGED);
  const char* const tables[] = {"Z5SPRZ25.DBF", "Z5SPRE25.DBF", "Z5ROZL.DBF"};
  for (size_t k = Run().first - 1; k < Run().last; k++) {
    SCOPED_TRACE("write " + std::to_string(k + 1) + " of " + writes[k].file + " refused");
    PutFirmBack();
    environment = Refusing(writes[k]);
    std::vector<std::string> views;
    if (CHANGE_WRITES[k].stops) {
      std::vector<std::string> kept;
      views = RunViewing(std::string(LOGO) + INTO_SALES + RETYPE_DATE + SAVE + "{VIEW}{HOME}{VIEW}{HOME}{VIEW}" + SAVE +
                             "{VIEW}{HOME}{VIEW}" + LEAVE_REGISTER,
                         [&](int stop) {
                           if (stop == 2)
                             for (const char* table : tables) kept.push_back(ReadFile(home + "firma1/" + table));
                         });
      ASSERT_EQ(views.size(), 5u);
      for (const char* text : {"Brak miejsca na dysku.", writes[k].file.c_str()})
        EXPECT_TRUE(Shows(views[0], text)) << text << "\n" << views[0];
      EXPECT_TRUE(Shows(views[1], "Dokument nie został jeszcze zapisany.")) << views[1];
      for (const char* text : {"data wystawienia 12-03/25", "[F2]-Zapisz"})
        EXPECT_TRUE(Shows(views[2], text)) << text << "\n" << views[2];
      for (size_t t = 0; t < kept.size(); t++)
        EXPECT_TRUE(kept[t] == ReadFile(dir + "kept/" + tables[t])) << tables[t] << " changed";
    } else {
      views = RunViewing(std::string(LOGO) + INTO_SALES + RETYPE_DATE + SAVE + "{VIEW}" + LEAVE_REGISTER);
      ASSERT_EQ(views.size(), 1u);
      EXPECT_FALSE(Shows(views[0], "Brak miejsca na dysku.")) << views[0];
    }
    environment.clear();
    EXPECT_TRUE(Shows(views.back(), CHANGED_ROW)) << views.back();
    EXPECT_EQ(Figures(), DATE_CHANGED);
  }
}
#endif  // ZELSAL_TEST_FAULTS

// Killed right after each write of the change in turn: before the header
// bears its mark FV/1 stays as it was, untold; from the mark to the stamp
// the next opening of the register carries the header into its lines and
// its settlement entry and says so; after the stamp the change stands,
// untold. No header ever disagrees with its lines.
TEST_P(HeaderChangeWritesTest, AWorkstationKilledAtEachWriteLeavesTheChangeWholeOrCarriedByTheNextOpening) {
  MakeFirmWithFV1();
  if (HasFatalFailure()) return;
  const std::string change = std::string(LOGO) + INTO_SALES + RETYPE_DATE + WATCH_SIGN + SAVE + LEAVE_REGISTER;
  const std::vector<Write> writes = WatchedWrites(change);
  ASSERT_GE(writes.size(), std::size(CHANGE_WRITES));
  for (size_t k = 0; k < std::size(CHANGE_WRITES); k++) ASSERT_EQ(writes[k].file, CHANGE_WRITES[k].file) << k + 1;
  const char* const told[] = {"Zmiana dokumentu FV/1 nie została dokończona:",
                              "praca stanowiska, na którym go zmieniano, została przerwana.",
                              "Jego pozycje zostały teraz uzupełnione."};
  for (size_t k = Run().first; k <= Run().last; k++) {
    SCOPED_TRACE("killed at write " + std::to_string(k) + " of " + writes[k - 1].file);
    PutFirmBack();
    ASSERT_TRUE(RunKilledAt(change, static_cast<long>(k)));
    // The opening's boxes: an index cut off in the middle of its change is
    // rebuilt, told, before the change is carried.
    const std::vector<std::string> views =
        RunViewing(std::string(LOGO) + INTO_SALES + "{VIEW}{HOME}{VIEW}{HOME}{VIEW}{HOME}{VIEW}" + LEAVE_REGISTER);
    std::string shown;
    for (const std::string& view : views) shown += view;
    const bool carried = k >= MARKED && k < STAMPED;
    for (const char* text : told) EXPECT_EQ(Shows(shown, text), carried) << text << "\n" << shown;
    EXPECT_TRUE(Shows(views.back(), k < MARKED ? " FV│  FV/    1                              │10-03/25 │10-03/25│"
                                               : CHANGED_ROW))
        << views.back();
    EXPECT_EQ(Figures(), k < MARKED ? BEFORE : DATE_CHANGED);
  }
}

INSTANTIATE_TEST_SUITE_P(Change, HeaderChangeWritesTest,
                         ::testing::ValuesIn(WriteRuns(std::size(CHANGE_WRITES), WRITES_A_CASE)),
                         [](const auto& info) { return WriteRunName(info.param); });

// Killed right after the header took the change's mark; then the next
// opening does not get the settlement entry written: another workstation
// holds it and the wait is given up, or (with the test hooks) the disk
// refuses its write. The lines are carried, the entry stays as it was, and
// the header keeps its mark, not told as finished. The opening after it
// carries the change into the settlement entry and says so.
TEST_F(HeaderChangeRoadTest, AFinishWhoseSettlementIsNotWrittenIsCarriedByTheOpeningAfterIt) {
  MakeFirmWithFV1();
  if (HasFatalFailure()) return;
  const std::string change = std::string(LOGO) + INTO_SALES + RETYPE_DATE + WATCH_SIGN + SAVE + LEAVE_REGISTER;
  const std::string opening = std::string(LOGO) + INTO_SALES + "{VIEW}{HOME}{VIEW}{HOME}{VIEW}{HOME}{VIEW}" + LEAVE_REGISTER;
  struct Case {
    const char* name;
    const char* refusal;   // the program's environment, or none: the entry held here
  } const cases[] = {
      {"held elsewhere", nullptr},
#ifdef ZELSAL_TEST_FAULTS
      {"refused by the disk", "ZELSAL_FAIL_WRITES='ENOSPC:/firma1/Z5ROZL.DBF:0:1'"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutFirmBack();
    ASSERT_TRUE(RunKilledAt(change, static_cast<long>(MARKED)));
    std::string shown;
    if (c.refusal) {
      environment = c.refusal;
      for (const std::string& view : RunViewing(opening)) shown += view;
      environment.clear();
    } else {
      OpenFirmHeaders();
      if (HasFatalFailure()) return;
      ASSERT_EQ(OpenZ5ROZL(0), 0);
      ASSERT_EQ(go_and_lock(Z5ROZL.table, 1), 0);
      // Esc gives up the wait for the entry; it is let go at the first stop.
      for (const std::string& view : RunViewing(std::string(LOGO) + INTO_SALES + "{ESC}{VIEW}{HOME}{VIEW}" + LEAVE_REGISTER,
                                                [&](int stop) {
                                                  if (stop == 0) d4close_all(&env->engine);
                                                }))
        shown += view;
    }
    EXPECT_FALSE(Shows(shown, "Jego pozycje zostały teraz uzupełnione.")) << shown;
    // An index a refusal left marked is checked by its next opener, told in a box a key passes.
    ASSERT_EQ(HeadlessSetScript("{HOME}{HOME}{HOME}{HOME}"), 0);
    EXPECT_EQ(Figures(), "naglowki: [1 20250312 20250310 20250310 63.90]\n"
                         "pozycje: [1 Towar A 20250312 20250310] [1 Towar B 20250312 20250310]\n"
                         "rozliczenia: [1 FV/1 20250310 63.90]\n");
    ASSERT_EQ(HeadlessSetScript(""), 0);
    shown.clear();
    for (const std::string& view : RunViewing(opening)) shown += view;
    for (const char* text : {"Zmiana dokumentu FV/1 nie została dokończona:", "Jego pozycje zostały teraz uzupełnione."})
      EXPECT_TRUE(Shows(shown, text)) << text << "\n" << shown;
    EXPECT_EQ(Figures(), DATE_CHANGED);
  }
}


// The lines not written: another workstation holds FV/1's second line and
// the operator gives up the wait at the save, or the disk refuses the
// lines' first write. Nothing is written, told with its cause, and the form
// stays as typed; once the line is let go, or the disk has room, F2 saves
// the change whole.
TEST_F(HeaderChangeRoadTest, ALineNotWrittenChangesNothingAndKeepsTheForm) {
  MakeFirmWithFV1();
  if (HasFatalFailure()) return;
  const char* const HELD = "Zapisz go (F2), gdy inne stanowisko zwolni dane.";
  const char* const REFUSED = "Zapisz go (F2), gdy przyczyna błędu zostanie usunięta.";
  struct Case {
    const char* name;
    const char* refusal;   // the program's environment, or none: the line held here
    const char* atSave;    // the keys from the save's answer to the box "not saved yet"
    size_t box;            // the view of that box
    const char* cause;
    const char* notCause;
  } const cases[] = {
      {"held elsewhere", nullptr, "{ESC}", 0, HELD, REFUSED},
#ifdef ZELSAL_TEST_FAULTS
      {"refused by the disk", "ZELSAL_FAIL_WRITES='ENOSPC:/firma1/Z5SPRE25.DBF:0:1'", "{VIEW}{HOME}", 1, REFUSED, HELD},
#endif
  };
  const char* const tables[] = {"Z5SPRZ25.DBF", "Z5SPRE25.DBF", "Z5ROZL.DBF"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutFirmBack();
    if (c.refusal) {
      environment = c.refusal;
    } else {
      OpenFirmRegister();
      if (HasFatalFailure()) return;
      ASSERT_EQ(go_and_lock(Z5SPRE.table, 2), 0);
    }
    // The line is let go, or the disk has room, at the form seen again.
    std::vector<std::string> kept;
    const std::vector<std::string> views =
        RunViewing(std::string(LOGO) + INTO_SALES + RETYPE_DATE + SAVE + c.atSave + "{VIEW}{HOME}{VIEW}" + SAVE +
                       "{VIEW}{HOME}{VIEW}" + LEAVE_REGISTER,
                   [&](int stop) {
                     if (stop != static_cast<int>(c.box) + 1) return;
                     for (const char* table : tables) kept.push_back(ReadFile(home + "firma1/" + table));
                     d4close_all(&env->engine);
                   });
    environment.clear();
    ASSERT_EQ(views.size(), c.box + 4);
    if (c.refusal) {
      for (const char* text : {"Brak miejsca na dysku.", "Z5SPRE25.DBF"})
        EXPECT_TRUE(Shows(views[0], text)) << text << "\n" << views[0];
    }
    for (const char* text : {"Dokument nie został jeszcze zapisany.", c.cause})
      EXPECT_TRUE(Shows(views[c.box], text)) << text << "\n" << views[c.box];
    EXPECT_FALSE(Shows(views[c.box], c.notCause)) << views[c.box];
    for (const char* text : {"data wystawienia 12-03/25", "[F2]-Zapisz"})
      EXPECT_TRUE(Shows(views[c.box + 1], text)) << text << "\n" << views[c.box + 1];
    ASSERT_EQ(kept.size(), std::size(tables));
    for (size_t t = 0; t < kept.size(); t++)
      EXPECT_TRUE(kept[t] == ReadFile(dir + "kept/" + tables[t])) << tables[t] << " changed";
    EXPECT_TRUE(Shows(views.back(), CHANGED_ROW)) << views.back();
    EXPECT_EQ(Figures(), DATE_CHANGED);
  }
}

}  // namespace
