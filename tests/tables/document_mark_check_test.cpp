// The check of documents' writes against their marks: a line only under a
// mark this process holds on its header, a header over a work mark only by
// its holder, tables opened alone left out; listed and gone on with, or the
// program stopped with the calls.
#ifdef ZELSAL_TEST_FAULTS
#include "tables/document_mark_check.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "db/change_mark.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/db_names.h"
#include "tables/receipt_tables.h"
#include "tables/sales_tables.h"
#include "tables/warehouse_tables.h"
#include "tests/support/seeding_documents.h"
#include "tests/tables/tables_fixture.h"
#include "ui/record_stamp.h"

namespace {

// A register's headers and lines, opened into their handle sets.
struct Register {
  const char* name;
  const char* headersFile;
  const char* linesFile;
  TableHandles* headers;
  TableHandles* lines;
  int (*openHeaders)();
  int (*openLines)();
};

const Register kRegisters[] = {
    {"sales", "Z5SPRZ26.DBF", "Z5SPRE26.DBF", &Z5SPRZ, &Z5SPRE, [] { return OpenZ5SPRZ(0, 0, SALES_MAIN); },
     [] { return OpenZ5SPRE(0, 0, SALES_MAIN); }},
    {"auxiliary sales", "Z5SPOM26.DBF", "Z5SPOE26.DBF", &Z5SPRZ, &Z5SPRE, [] { return OpenZ5SPRZ(0, 0, SALES_AUX); },
     [] { return OpenZ5SPRE(0, 0, SALES_AUX); }},
    {"warehouse receipts", "Z5MAPR26.DBF", "Z5MAPE26.DBF", &Z5MAPR, &Z5MAPE, [] { return OpenZ5MAPR(0); },
     [] { return OpenZ5MAPE(0); }},
    {"warehouse issues", "Z5MAWY26.DBF", "Z5MAWE26.DBF", &Z5MAWY, &Z5MAWE, [] { return OpenZ5MAWY(0); },
     [] { return OpenZ5MAWE(0); }},
    {"retail receipts", "Z5PARA26.DBF", "Z5PARE26.DBF", &Z5PARA, &Z5PARE, [] { return OpenZ5PARA(0); },
     [] { return OpenZ5PARE(0); }},
};

// A slot nobody holds.
constexpr int NOBODYS_SLOT = 9;

// Header 1 changed by `change` with the check off, as a fixture would.
void SetHeader(const Register& r, const std::function<void(DbTable*)>& change) {
  SeedingDocuments seeding;
  DbTable* t = r.headers->table;
  ASSERT_EQ(go_and_lock(t, 1), 0);
  change(t);
  ASSERT_EQ(d4write(t, 1), 0);
  ASSERT_EQ(d4unlock(t), 0);
}

// Header 1 marked as a lines window marks it, naming `slot`; the slot.
int MarkHeader(const Register& r, int slot) {
  SetHeader(r, [slot](DbTable* t) { WriteSlotMark(d4field(t, "INF"), 'L', slot); });
  return slot;
}

// A dead workstation's slot among the headers': another handle's entry
// begun, the handle gone.
int DeadSlot(const Register& r) {
  const char* name = r.headers->table->file.name;
  DbTable* other = d4open(r.headers->table->engine, name);
  EXPECT_NE(other, nullptr);
  if (other == nullptr) return -1;
  // Only an indexed table keeps marks.
  EXPECT_NE(i4open(other, u4name_with_ext(name, "MDX", 1).c_str(), nullptr), nullptr);
  const int slot = db_entry_begin(other);
  EXPECT_GE(slot, 0);
  EXPECT_EQ(d4close(other), 0);
  return slot;
}

// A dead workstation's slot, taken here as a finder takes it.
int DeadSlotTaken(const Register& r) {
  const int slot = MarkHeader(r, DeadSlot(r));
  int dead[4];
  EXPECT_EQ(db_entry_take_dead(r.headers->table, dead, 4), 1);
  return slot;
}

// What header 1 stands as before a write of it or of its line: `set` puts
// it so and gives the slot its mark names (-1 none), `end` lets go what the
// state holds once the write is made.
struct HeaderState {
  const char* name;
  std::function<int(const Register&)> set;
  std::function<void(const Register&, int slot)> end = {};
};
enum State { NO_MARK, ENTRY_UNDER_WAY, ENTRY_ENDED, NOBODYS, DEAD, DEAD_TAKEN, DEAD_LET_GO, DELETED };
const HeaderState kStates[] = {
    {"no mark", [](const Register&) { return -1; }},
    {"this workstation's entry under way",
     [](const Register& r) { return MarkHeader(r, db_entry_begin(r.headers->table)); },
     [](const Register& r, int) { db_entry_end(r.headers->table); }},
    {"this workstation's slot, its entry ended",
     [](const Register& r) {
       const int slot = db_entry_begin(r.headers->table);
       db_entry_end(r.headers->table);
       return MarkHeader(r, slot);
     }},
    {"a slot nobody holds", [](const Register& r) { return MarkHeader(r, NOBODYS_SLOT); }},
    {"a dead workstation's slot", [](const Register& r) { return MarkHeader(r, DeadSlot(r)); }},
    {"a dead workstation's slot taken here", DeadSlotTaken,
     [](const Register& r, int slot) { db_entry_release(r.headers->table, &slot, 1, 1); }},
    {"a dead workstation's slot let go again",
     [](const Register& r) {
       const int slot = DeadSlotTaken(r);
       db_entry_release(r.headers->table, &slot, 1, 0);
       return slot;
     }},
    {"the header deleted",
     [](const Register& r) {
       SetHeader(r, [](DbTable* t) { d4delete(t); });
       return -1;
     }},
};

class DocumentMarkCheckTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    if (HasFatalFailure()) return;
    list = Path("unmarked.txt");
    setenv("ZELSAL_UNMARKED_WRITES", list.c_str(), 1);
    checkedBefore = CheckDocumentMarks(true);
  }
  void TearDown() override {
    CheckDocumentMarks(checkedBefore);
    unsetenv("ZELSAL_UNMARKED_WRITES");
    TablesTest::TearDown();
  }

  // The register's tables opened (each table alone when asked) and seeded
  // with one header (REC 1, no mark) and one line of it.
  void OpenAndSeed(const Register& r, bool headersAlone = false, bool linesAlone = false) {
    {
      DbEngineSwitch alone(env->engine.exclusive, headersAlone ? 1 : 0);
      ASSERT_EQ(r.openHeaders(), 0);
    }
    {
      DbEngineSwitch alone(env->engine.exclusive, linesAlone ? 1 : 0);
      ASSERT_EQ(r.openLines(), 0);
    }
    SeedingDocuments seeding;
    AppendNamed(*r.headers, {{"REC", "1"}});
    ASSERT_EQ(d4unlock(r.headers->table), 0);
    AppendNamed(*r.lines, {{"REK", "1"}, {"ILO", "1"}});
    ASSERT_EQ(d4unlock(r.lines->table), 0);
  }
  // Every table closed, the register's files gone.
  void CloseAndRemove(const Register& r) {
    env->engine.error_code = 0;
    ASSERT_EQ(d4close_all(&env->engine), 0);
    for (const char* file : {r.headersFile, r.linesFile})
      for (const char* ending : {".DBF", ".MDX", ".MRK"})
        std::remove((firm + std::string(file, 8) + ending).c_str());
  }

  // The faults listed since the last call, each by its first line (the
  // calls follow it); the list emptied.
  std::vector<std::string> Listed() {
    std::vector<std::string> faults;
    if (!PlatFileExists(list.c_str())) return faults;
    const std::string text = ReadFile(list);
    std::remove(list.c_str());
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find("\n\n", at);
      if (end == std::string::npos) end = text.size();
      const std::string fault = text.substr(at, end - at);
      faults.push_back(fault.substr(0, fault.find('\n')));
      EXPECT_NE(fault.find('\n'), std::string::npos) << "the calls that led to it\n" << fault;
#ifdef ZELSAL_ASAN
      EXPECT_NE(fault.find("DocumentMarkCheckTest"), std::string::npos) << "the calls that led to it\n" << fault;
#endif
      at = end + 2;
    }
    return faults;
  }

  std::string list;
  bool checkedBefore = false;
};

// A line appended with REK `rek` (as a road appends it: no fixture's
// seeding), then changed and written under its lock.
void AppendAndWriteLine(const Register& r, long rek) {
  DbTable* lines = r.lines->table;
  ASSERT_EQ(d4append_start(lines, 0), 0);
  d4blank(lines);
  SetNamed(*r.lines, {{"REK", std::to_string(rek)}, {"ILO", "1"}});
  ASSERT_EQ(d4append(lines), 0);
  f4assign_double(d4field(lines, "ILO"), 2);
  ASSERT_EQ(d4write(lines, d4recno(lines)), 0);
  ASSERT_EQ(d4unlock(lines), 0);
}

TEST_F(DocumentMarkCheckTest, ALineIsWrittenOnlyUnderAMarkThisProcessHoldsOnItsHeader) {
  const struct Case {
    State state;
    long rek;
    bool listed;
  } cases[] = {
      {NO_MARK, 1, true},       {ENTRY_UNDER_WAY, 1, false}, {ENTRY_ENDED, 1, true},
      {NOBODYS, 1, true},       {DEAD, 1, true},             {DEAD_TAKEN, 1, false},
      {DEAD_LET_GO, 1, true},   {DELETED, 1, false},
      // A line of no header (its REK past the headers' count).
      {NO_MARK, 2, false},
  };
  for (const Register& r : kRegisters) {
    for (const Case& c : cases) {
      const HeaderState& state = kStates[c.state];
      SCOPED_TRACE(std::string(r.name) + ": " + state.name + ", REK " + std::to_string(c.rek));
      OpenAndSeed(r);
      const int slot = state.set(r);
      AppendAndWriteLine(r, c.rek);
      if (state.end) state.end(r, slot);
      std::vector<std::string> expected;
      for (const char* write : {"append", "write"})
        if (c.listed)
          expected.push_back(
              std::string(write) + " of a document's line while its header bears no mark of this workstation's work: " +
              r.linesFile + ", record 2, its header " + r.headersFile + ", record 1" +
              (slot < 0 ? " (no mark)" : " (the mark of slot " + std::to_string(slot) + ", not held here)"));
      EXPECT_EQ(Listed(), expected);
      // Listed, the writes went on.
      ASSERT_EQ(d4go(r.lines->table, 2), 0);
      EXPECT_EQ(f4long(d4field(r.lines->table, "REK")), c.rek);
      EXPECT_EQ(f4double(d4field(r.lines->table, "ILO")), 2);
      CloseAndRemove(r);
    }
  }
}

TEST_F(DocumentMarkCheckTest, AHeaderIsWrittenOverAWorkMarkOnlyByTheHolderOfItsSlot) {
  const struct Case {
    State state;
    bool listed;
  } cases[] = {
      // Neither its record as stored nor the one written bears a mark.
      {NO_MARK, false},
      {ENTRY_UNDER_WAY, false}, {ENTRY_ENDED, true},  {NOBODYS, true},
      {DEAD, true},             {DEAD_TAKEN, false},  {DEAD_LET_GO, true},
  };
  for (const Register& r : kRegisters) {
    for (const Case& c : cases) {
      const HeaderState& state = kStates[c.state];
      SCOPED_TRACE(std::string(r.name) + ": " + state.name);
      OpenAndSeed(r);
      const int slot = state.set(r);
      DbTable* t = r.headers->table;
      ASSERT_EQ(change_locked(t, 1, [t] { f4assign_long(d4field(t, "AKT"), 1); }), 0);
      if (state.end) state.end(r, slot);
      std::vector<std::string> expected;
      if (c.listed)
        expected.push_back(
            "write of a document's header over another workstation's work: " + std::string(r.headersFile) +
            ", record 1 bears the mark of slot " + std::to_string(slot) + ", not held here");
      EXPECT_EQ(Listed(), expected);
      ASSERT_EQ(d4go(t, 1), 0);
      EXPECT_EQ(f4long(d4field(t, "AKT")), 1) << "listed, the write went on";
      CloseAndRemove(r);
    }
  }
}

// A line's stock flag.
DbField* StockFlag(DbTable* lines) {
  return d4field(lines, lines == Z5MAPE.table || lines == Z5MAWE.table ? "STP" : "STA");
}

// The line of a header that bears no mark, its stock flag set to `stored`
// with the check off, then written with `change` made: whether the write
// was listed.
bool LineWriteListed(const Register& r, char stored, const std::function<void(DbTable*)>& change,
                     const std::function<std::vector<std::string>()>& listed) {
  DbTable* lines = r.lines->table;
  {
    SeedingDocuments seeding;
    EXPECT_EQ(change_locked(lines, 1, [&] { f4assign_char(StockFlag(lines), stored); }), 0);
  }
  EXPECT_EQ(change_locked(lines, 1, [&] { change(lines); }), 0);
  return !listed().empty();
}

TEST_F(DocumentMarkCheckTest, ALinesOwnStockStepAndATableKeepingNoMarksPassUnmarked) {
  const struct Case {
    const char* name;
    char stored;
    std::function<void(DbTable*)> change;
    bool listed;
  } cases[] = {
      {"its stock flag alone", 'T', [](DbTable* t) { f4assign_char(StockFlag(t), 'N'); }, false},
      {"marked as in its stock change, settled with its record", 'Z',
       [](DbTable* t) {
         f4assign_char(StockFlag(t), 'T');
         f4assign_double(d4field(t, "ILO"), 3);
       },
       false},
      {"its flag with its quantity", 'T',
       [](DbTable* t) {
         f4assign_char(StockFlag(t), 'N');
         f4assign_double(d4field(t, "ILO"), 3);
       },
       true},
      {"its quantity alone", 'T', [](DbTable* t) { f4assign_double(d4field(t, "ILO"), 3); }, true},
  };
  for (const Register& r : kRegisters) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(r.name) + ": " + c.name);
      OpenAndSeed(r);
      EXPECT_EQ(LineWriteListed(r, c.stored, c.change, [this] { return Listed(); }), c.listed);
      CloseAndRemove(r);
    }
    SCOPED_TRACE(std::string(r.name) + ": its headers keeping no marks");
    OpenAndSeed(r);
    // As on a share without byte-range locks: the side file refused.
    r.headers->table->mark_unusable = 1;
    EXPECT_FALSE(LineWriteListed(r, 'T', [](DbTable* t) { f4assign_double(d4field(t, "ILO"), 3); },
                                 [this] { return Listed(); }));
    CloseAndRemove(r);
  }
}

TEST_F(DocumentMarkCheckTest, TablesOpenedAloneAreLeftOut) {
  const Register& r = kRegisters[0];
  {
    SCOPED_TRACE("the lines alone, their header unmarked");
    OpenAndSeed(r, false, true);
    AppendAndWriteLine(r, 1);
    EXPECT_EQ(Listed(), std::vector<std::string>{});
    CloseAndRemove(r);
  }
  {
    SCOPED_TRACE("the headers alone, over a slot nobody holds");
    OpenAndSeed(r, true, false);
    MarkHeader(r, NOBODYS_SLOT);
    DbTable* t = r.headers->table;
    ASSERT_EQ(change_locked(t, 1, [t] { f4assign_long(d4field(t, "AKT"), 1); }), 0);
    EXPECT_EQ(Listed(), std::vector<std::string>{});
  }
}

TEST_F(DocumentMarkCheckTest, WithoutAListAFaultStopsTheProgramWithItsCalls) {
  const Register& r = kRegisters[0];
  OpenAndSeed(r);
  unsetenv("ZELSAL_UNMARKED_WRITES");
  EXPECT_DEATH(AppendAndWriteLine(r, 1),
               "append of a document's line while its header bears no mark of this workstation's work: "
               "Z5SPRE26.DBF, record 2, its header Z5SPRZ26.DBF, record 1 \\(no mark\\)\n"
               ".*(DocumentMarkCheckTest|test_tables)");
}

}  // namespace
#endif
