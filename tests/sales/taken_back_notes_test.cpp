// A workstation cut off in its work on a sales document, whose work another
// workstation ended, is told at its next start on its own computer: by its
// note kept beside the user's settings. The workstations are processes of
// their own; another computer is one with settings of its own.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "env/code_pages.h"
#include "masterdata/lines_change.h"
#include "masterdata/work_notes.h"
#include "platform/program_dir.h"
#include "sales/document_header.h"
#include "sales/header_change.h"
#include "sales/header_form.h"
#include "sales/interrupted_entry.h"
#include "sales/new_document.h"
#include "sales/payments.h"
#include "sales/sales_register.h"
#include "tables/cash_tables.h"
#include "ui/display.h"
#include "ui/record_stamp.h"
#include "tests/sales/sales_fixture.h"
#include "tests/sales/write_kill.h"
#include "tests/support/child_waits.h"

namespace {

namespace fs = std::filesystem;

bool OpenTables() {
  return OpenZ5SPRZ(0, 0, SALES_MAIN) == 0 && OpenZ5SPRE(0, 0, SALES_MAIN) == 0 && OpenZ5KASA(0) == 0;
}

// The works, as the register's roads do them on FV/1 (record 1), or on a
// new document (record 2) numbered FV/2 and given a line.
void EnterNew() {
  salesContext->kind = 1;
  if (przygotuj_nowy_dokument() != 0) _exit(5);
  DbTable* h = Z5SPRZ.table;
  const long record = d4recno(h);
  const std::string rec = std::to_string(f4long(d4field(h, "REC")));
  if (go_and_lock(h, record) != 0) _exit(6);
  f4assign(d4field(h, "PRE"), "FV");
  f4assign_long(d4field(h, "NRV"), 2);
  if (d4write(h, record) != 0 || d4unlock(h) != 0) _exit(7);
  if (AppendFields(Z5SPRE.table, {{"REK", rec.c_str()}, {"NA1", "Towar B"}, {"WAB", "10"}}) != nullptr) _exit(8);
}
void Delete() {
  HeadlessSetScript("{ENTER}{ENTER}{ENTER}{ENTER}");
  DbTable* h = Z5SPRZ.table;
  if (d4go(h, 1) != 0 || pytania_usuniecia_dokumentu() != 0 || go_and_lock(h, 1) != 0) _exit(5);
  if (przed_usunieciem_dokumentu() != 0) _exit(6);
  d4delete(h);
  if (d4write(h, 1) != 0) _exit(7);
  po_usunieciu_dokumentu();
  d4unlock(h);
}
void Change() {
  DbTable* h = Z5SPRZ.table;
  if (go_and_lock(h, 1) != 0) _exit(5);
  f4assign(d4field(h, "DAV"), "20231215");
  WriteHeaderWithLines(1, 0);
  d4unlock(h);
}
void Pay() {
  HeadlessSetScript("30.{F2}");
  if (d4go(Z5SPRZ.table, 1) != 0) _exit(5);
  wprowadz_platnosc(1);
}
void ChangeLines() {
  if (go_and_lock(Z5SPRZ.table, 1) != 0) _exit(5);
  LinesChangeWindow window(SALES_DOCUMENTS);
  if (MarkLinesChange() != 0) _exit(6);
  window.End(true);
}

struct Work {
  const char* name;
  void (*run)();
  HeaderWork work;
  long record;
  // Cut off within its writes (at the first that leaves the header marked),
  // or, a new document's entry, after them with the header still marked.
  bool withinWrites;
  const char* elsewhere;   // told at the next start after another computer ended it
  const char* own;         // the first line told when its own next start ends it
  const char* left;        // the register as the other workstation left it (State)
};

const Work kWorks[] = {
    {"new document", EnterNew, HeaderWork::ENTRY, 2, false,
     "Dokument FV/2 wprowadzany na tym komputerze nie został zapisany:\n"
     "praca tego stanowiska została przerwana,\na dokument wycofano na innym stanowisku.\n"
     "Jego nagłówek i pozycje zostały usunięte.",
     "Dokument FV/2 nie został zapisany:", "[1 20231210 0.00][2 x 20261210 ] | [1 20231210][2 x ]"},
    {"deletion", Delete, HeaderWork::DELETION_KEEPING_CASH, 1, true,
     "Dokument FV/1 usuwany na tym komputerze nie został tu do końca usunięty:\n"
     "praca tego stanowiska została przerwana,\na usuwanie dokończono na innym stanowisku.\n"
     "Dokument został usunięty z rejestru.",
     "Dokument FV/1 nie został do końca usunięty:", "[1 x 20231210 0.00] | [1 x 20231210]"},
    {"change", Change, HeaderWork::CHANGE, 1, true,
     "Zmiana dokumentu FV/1 wprowadzana na tym komputerze nie została tu dokończona:\n"
     "praca tego stanowiska została przerwana,\na zmianę dokończono na innym stanowisku.\n"
     "Jego pozycje zostały uzupełnione.",
     "Zmiana dokumentu FV/1 nie została dokończona:", "[1 20231215 0.00] | [1 20231215]"},
    {"payment", Pay, HeaderWork::PAYMENT, 1, true,
     "Zapłata dokumentu FV/1 zapisywana na tym komputerze nie została tu dokończona:\n"
     "praca tego stanowiska została przerwana,\na zapłatę zakończono na innym stanowisku.\n"
     "Zapłacono go w kwocie 30.00.",
     "Zapłata dokumentu FV/1 nie została dokończona:", "[1 20231210 30.00] | [1 20231210]"},
    {"change of lines", ChangeLines, HeaderWork::LINES, 1, true,
     // The box takes the first line in two.
     "Zmiana pozycji dokumentu FV/1 wprowadzana na tym komputerze nie została tu\ndokończona:\n"
     "praca tego stanowiska została przerwana,\na zmianę dokończono na innym stanowisku.\n"
     "Jego sumy i rozliczenie obliczono ponownie z jego pozycji.",
     "Zmiana pozycji dokumentu FV/1 nie została dokończona:", "[1 20231210 0.00] | [1 20231210]"},
};

// Whether `seen` shows each line of `text`.
bool Shows(const std::string& seen, const std::string& text) {
  for (size_t at = 0, end = 0; end != std::string::npos; at = end + 1) {
    end = text.find('\n', at);
    if (seen.find(text.substr(at, end == std::string::npos ? end : end - at)) == std::string::npos) return false;
  }
  return true;
}

std::string Trimmed(DbTable* t, const char* field) {
  std::string text = FieldText(t, field);
  return text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
}
// Each header "number deleted VAT-date paid" and each line "REK deleted
// VAT-date", deleted ones marked "x".
std::string State() {
  std::string out;
  for (DbTable* t : {Z5SPRZ.table, Z5SPRE.table}) {
    const bool headers = t == Z5SPRZ.table;
    for (long r = 1; r <= d4reccount(t); r++) {
      EXPECT_EQ(d4go(t, r), 0);
      out += "[" + Trimmed(t, headers ? "NRV" : "REK") + (d4deleted(t) ? " x " : " ") + Trimmed(t, "DAV") +
             (headers ? " " + Trimmed(t, "KZA") : "") + "]";
    }
    out += headers ? " | " : "";
  }
  return out;
}

class TakenBackNotesTest : public SalesScreenTest {
 protected:
  void SetUp() override {
    SalesScreenTest::SetUp();
    if (HasFatalFailure()) return;
    env->settlementYear = 2023;   // no delivery menu
    salesOptions.autoNumbering = 'T';
    salesOptions.standardNumbering = 'T';
    definition = definicja_rejestru_sprzedazy{};
    definition.lastDelivery = 1;
    definicjaRejestru = &definition;
    buduj_formularze_naglowka(1);
    context.kind = 1;
    d4close_all(&env->engine);
    ASSERT_TRUE(OpenTables());
    std::strcpy(salesOptions.cashDeskCode, "K1");
    AppendRecord(Z5SPRZ.table, {{"TYV", "1"}, {"REC", "1"}, {"PRE", "FV"}, {"NRV", "1"}, {"PLA", "GOTÓWKA"},
                                {"ZAP", "N"}, {"BRU", "63.90"}, {"KZA", "0"}, {"DAW", "20231210"},
                                {"DAV", "20231210"}});
    AppendRecord(Z5SPRE.table, {{"TYV", "1"}, {"REC", "1"}, {"REK", "1"}, {"WAB", "63.90"}, {"DAV", "20231210"}});
    ASSERT_EQ(zapisz_rozliczenie_dokumentu(1), 0);
    ASSERT_TRUE(KeepFirmAside(env, dir, OpenTables));
    notes = PlatConfigDir() + "stanowiska/";
  }
  void TearDown() override {
    definicjaRejestru = nullptr;
    SalesScreenTest::TearDown();
  }
  // The notes this computer keeps.
  std::vector<std::string> Notes() {
    std::vector<std::string> names;
    if (fs::exists(notes))
      for (const auto& entry : fs::directory_iterator(notes)) names.push_back(entry.path().filename().string());
    return names;
  }
  // Whether record `record` bears the mark of `work`.
  static bool Marked(long record, HeaderWork work) {
    HeaderWork borne = HeaderWork::ENTRY;
    return d4go(Z5SPRZ.table, record) == 0 && !d4deleted(Z5SPRZ.table) && HeaderMarkSlot(SALES_DOCUMENTS, &borne) >= 0 && borne == work;
  }
  // The firm as kept aside and no notes; `w` cut off in its work on a
  // workstation of this computer, which leaves its note.
  void CutOff(const Work& w) {
    long k = 0;
    for (bool marked = false; !marked;) {
      ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
      fs::remove_all(notes);
      if (w.withinWrites) {
        ASSERT_LT(++k, 100) << "no write of the work leaves FV/1 marked";
        ASSERT_TRUE(KilledAtWrite(env, k, OpenTables, w.run)) << "the work ended before its header was marked";
      } else {
        ASSERT_TRUE(CutOffAfter(env, OpenTables, w.run));
      }
      // What the kill left half-written is mended by the first to lock it,
      // past the boxes that tell it.
      d4close_all(&env->engine);
      HeadlessSetScript("{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}");
      ASSERT_TRUE(OpenTables());
      marked = Marked(w.record, w.work);
      ASSERT_TRUE(marked || w.withinWrites);
    }
    ASSERT_EQ(Notes().size(), 1u);
  }
  // Another workstation, with `config` its settings, opens the register
  // and ends what it finds cut off, past the boxes that tell it.
  void OtherOpens(const std::string& config) {
    d4close_all(&env->engine);
    pid_t other = fork();
    if (other == 0) {
      setenv("XDG_CONFIG_HOME", config.c_str(), 1);
      HeadlessSetScript("{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}");
      if (!OpenTables()) _exit(3);
      RemoveInterruptedEntries();
      _exit(d4close_all(&env->engine) == 0 ? 0 : 4);
    }
    int status = 0;
    ASSERT_TRUE(AwaitChildEnd(other, &status, "the other workstation's opening"));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  // This workstation's next start: its opening of the register, the boxes
  // it shows taken into `seen`. How many it showed.
  int NextStart() {
    d4close_all(&env->engine);
    EXPECT_TRUE(OpenTables());
    HeadlessSetScript("{F9}{ENTER}{F9}{ENTER}{F9}{ENTER}");
    const int before = HeadlessKeysLeft();
    seen.clear();
    RemoveInterruptedEntries();
    return (before - HeadlessKeysLeft()) / 2;
  }

  definicja_rejestru_sprzedazy definition{};
  std::string notes;
};

// Each work cut off, then ended by a workstation of another computer: the
// next start here tells it once, in its own words, and the note goes; the
// start after that tells nothing.
TEST_F(TakenBackNotesTest, WorkEndedOnAnotherComputerIsToldOnceAtTheNextStart) {
  for (const Work& w : kWorks) {
    SCOPED_TRACE(w.name);
    CutOff(w);
    if (HasFatalFailure()) return;
    OtherOpens(dir + "other-computer");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(OpenTables());
    ASSERT_FALSE(Marked(w.record, w.work)) << "the other workstation ended it";
    EXPECT_EQ(State(), w.left);
    ASSERT_EQ(NextStart(), 1) << seen;
    EXPECT_TRUE(Shows(seen, w.elsewhere)) << seen;
    EXPECT_FALSE(Shows(seen, w.own)) << seen;
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(NextStart(), 0) << seen;
  }
}

// Each work cut off and ended by this workstation's own next start, or by
// another workstation of this computer: told once there, as the opening
// that ends it tells it; never again by its note.
TEST_F(TakenBackNotesTest, WorkEndedOnThisComputerIsToldOnlyByTheOpeningThatEndsIt) {
  for (const Work& w : kWorks) {
    for (bool ownStart : {true, false}) {
      SCOPED_TRACE(std::string(w.name) + (ownStart ? ", its own next start" : ", another on this computer"));
      CutOff(w);
      if (HasFatalFailure()) return;
      if (ownStart) {
        ASSERT_EQ(NextStart(), 1) << seen;
        EXPECT_TRUE(Shows(seen, w.own)) << seen;
        EXPECT_FALSE(Shows(seen, "na tym komputerze")) << seen;
      } else {
        OtherOpens(std::getenv("XDG_CONFIG_HOME"));
        if (HasFatalFailure()) return;
      }
      EXPECT_TRUE(Notes().empty());
      EXPECT_EQ(NextStart(), 0) << seen;
    }
  }
}

// Each work that its own workstation ended, which was cut off only after
// it: its note says nothing, and the next start tells nothing and drops it.
TEST_F(TakenBackNotesTest, WorkEndedByItsOwnWorkstationIsNeverTold) {
  for (const Work& w : kWorks) {
    if (!w.withinWrites) continue;   // a new document's entry ends at its save
    SCOPED_TRACE(w.name);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
    fs::remove_all(notes);
    ASSERT_TRUE(CutOffAfter(env, OpenTables, w.run));
    ASSERT_EQ(Notes().size(), 1u);
    EXPECT_EQ(NextStart(), 0) << seen;
    EXPECT_TRUE(Notes().empty());
  }
}

// A workstation of this computer still in its entry keeps its note whatever
// its header looks like meanwhile (here deleted, as a take-back leaves it):
// no other opening takes it. Once it is cut off, the next start tells it.
TEST_F(TakenBackNotesTest, ALiveWorkstationsNoteIsNeverTaken) {
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  d4close_all(&env->engine);
  pid_t live = fork();
  if (live == 0) {
    close(ready[0]);
    close(go[1]);
    if (!OpenTables()) _exit(3);
    EnterNew();
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(4);
    // Until the test lets it go (the pipe closed): then cut off.
    pollfd wait{go[0], POLLIN, 0};
    poll(&wait, 1, kChildLimitMs);
    raise(SIGKILL);
  }
  close(ready[1]);
  close(go[0]);
  ASSERT_TRUE(AwaitWorkstationReady(live, ready[0], "begin its entry"));
  close(ready[0]);
  ASSERT_TRUE(OpenTables());
  ChangeRecordBy(Z5SPRZ.table, 2, [] { d4delete(Z5SPRZ.table); });
  const std::vector<std::string> before = Notes();
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(NextStart(), 0) << seen;
  EXPECT_EQ(Notes(), before);

  close(go[1]);
  int status = 0;
  ASSERT_TRUE(AwaitChildEnd(live, &status, "the live workstation to be cut off"));
  ASSERT_EQ(NextStart(), 1) << seen;
  EXPECT_TRUE(Shows(seen, "Dokument FV/2 wprowadzany na tym komputerze nie został zapisany:")) << seen;
  EXPECT_TRUE(Notes().empty());
}

// Notes of dead workstations that do not read whole (empty, torn at any
// byte, of an earlier kind, or not notes at all) tell nothing and go; a
// whole one of another firm's register stays for that register's opening.
TEST_F(TakenBackNotesTest, NotesThatDoNotReadWholeAreDroppedUntold) {
  WorkNote whole;
  ASSERT_TRUE(OpenTables());
  whole.table = NotedTable(Z5SPRZ.table);
  whole.record = 1;
  whole.count = 1;
  whole.work = static_cast<int>(HeaderWork::DELETION);
  whole.number = "FV/1";
  whole.stamp = std::string("\x01\x02 \n\xff", 5);
  whole.before = std::string("D\x00\n", 3);
  const std::string text = WorkNoteText(whole);
  WorkNote read;
  ASSERT_TRUE(ReadWorkNote(text, &read));
  EXPECT_EQ(read.table, whole.table);
  EXPECT_EQ(read.record, 1);
  EXPECT_EQ(read.count, 1);
  EXPECT_EQ(read.work, whole.work);
  EXPECT_EQ(read.number, "FV/1");
  EXPECT_EQ(read.stamp, whole.stamp);
  EXPECT_EQ(read.before, whole.before);
  for (size_t n = 0; n < text.size(); n++) EXPECT_FALSE(ReadWorkNote(text.substr(0, n), &read)) << n;
  EXPECT_FALSE(ReadWorkNote(text + "x", &read));

  // FV/1 deleted: a whole note of its deletion would be told.
  ASSERT_EQ(go_and_lock(Z5SPRZ.table, 1), 0);
  d4delete(Z5SPRZ.table);
  ASSERT_EQ(d4write(Z5SPRZ.table, 1), 0);
  ASSERT_EQ(d4unlock(Z5SPRZ.table), 0);
  WorkNote other = whole;
  other.table = dir + "inna-firma/Z5SPRZ26.DBF";
  fs::create_directories(dir + "inna-firma");
  WriteFile(other.table, "");
  // A note of the first kind, written before marks kept their work's
  // identity, and one of the second, before notes kept the stamp their
  // mark replaced (whole as it was then: no line of it).
  std::string first = text;
  first.replace(0, first.find('\n'), "zelsal work note 1");
  std::string second = text;
  second.replace(0, second.find('\n'), "zelsal work note 2");
  const size_t beforeLine = second.find("\nbefore ");
  second.erase(beforeLine, second.find('\n', beforeLine + 1) - beforeLine);
  fs::create_directories(notes);
  WriteFile(notes + "praca0001.txt", "");
  WriteFile(notes + "praca0002.txt", text.substr(0, text.size() / 2));
  WriteFile(notes + "praca0003.txt", std::string(5000, 'x'));
  WriteFile(notes + "praca0004.txt", WorkNoteText(other));
  WriteFile(notes + "praca0005.txt", first);
  WriteFile(notes + "praca0006.txt", second);
  EXPECT_EQ(NextStart(), 0) << seen;
  EXPECT_EQ(Notes(), std::vector<std::string>{"praca0004.txt"});
}

// Notes of dead workstations of this computer whose work cannot be proved
// theirs: a header not there (the firm put back from an older copy), a
// firm gone, a new document's entry cut off before its append whose slot
// another computer's workstation took since for a document of its own,
// taken back there, or a new document's entry whose header, taken back
// elsewhere, bears a mark of the same work and slot whose identity differs
// from the note's in one character only, its last or its first. Each goes
// untold, the register opening as ever.
TEST_F(TakenBackNotesTest, NotesOfWorkNotProvedOwnAreDroppedUntold) {
  const std::string elsewhere = dir + "other-computer";
  // A note of FV/1's change (or `work`) as its workstation left it; with
  // `before`, one that kept the header's stamp as it stands now: its mark
  // was never written.
  auto leave = [&](long record, const std::string& table, HeaderWork work = HeaderWork::CHANGE,
                   bool before = false) {
    WorkNote note;
    note.table = table.empty() ? NotedTable(Z5SPRZ.table) : table;
    note.record = record;
    note.count = 1;
    note.work = static_cast<int>(work);
    note.number = "FV/1";
    note.stamp = std::string(STAMP_LEN, 'x');
    if (before) {
      ASSERT_EQ(d4go(Z5SPRZ.table, record), 0);
      DbField* inf = d4field(Z5SPRZ.table, "INF");
      note.before.assign(f4ptr(inf), f4len(inf));
    }
    fs::create_directories(notes);
    WriteFile(notes + "praca0001.txt", WorkNoteText(note));
  };
  auto anothersInItsSlot = [&] {
    d4close_all(&env->engine);
    ASSERT_TRUE(CutOffAfter(env, OpenTables, [] {
      salesContext->kind = 1;
      if (BeginHeaderEntry(SALES_DOCUMENTS, d4field(Z5SPRZ.table, "INF")) != 0) _exit(5);
    }));
    OtherOpens(elsewhere);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(CutOffAfter(env, OpenTables, [&] {
      setenv("XDG_CONFIG_HOME", elsewhere.c_str(), 1);
      EnterNew();
    }));
    OtherOpens(elsewhere);
    if (HasFatalFailure()) return;
    // FV/2, taken back, bears an entry mark of the note's slot.
    ASSERT_EQ(Notes().size(), 1u);
    WorkNote note;
    ASSERT_TRUE(ReadWorkNote(ReadFile(notes + Notes()[0]), &note));
    deconver_pass(note.stamp.data(), static_cast<int>(note.stamp.size()), 1);
    ASSERT_TRUE(OpenTables());
    HeaderWork work = HeaderWork::CHANGE;
    ASSERT_EQ(d4go(Z5SPRZ.table, 2), 0);
    EXPECT_EQ(HeaderMarkSlot(SALES_DOCUMENTS, &work), std::stoi(note.stamp.substr(1, 4)));
    EXPECT_EQ(work, HeaderWork::ENTRY);
  };
  // FV/2 entered, cut off and taken back elsewhere, its note's mark told
  // from FV/2's by the identity's character at `at` (the mark: its work's
  // letter, its slot in four digits, the journal's generation in sixteen,
  // then the identity).
  auto identityDiffering = [&](int at) {
    CutOff(kWorks[0]);
    if (HasFatalFailure()) return;
    OtherOpens(elsewhere);
    if (HasFatalFailure()) return;
    ASSERT_EQ(Notes().size(), 1u);
    const std::string path = notes + Notes()[0];
    WorkNote note;
    ASSERT_TRUE(ReadWorkNote(ReadFile(path), &note));
    ASSERT_GT(note.stamp.size(), static_cast<size_t>(at));
    deconver_pass(note.stamp.data(), static_cast<int>(note.stamp.size()), 1);
    ASSERT_NE(std::string("0123456789ABCDEF").find(note.stamp[at]), std::string::npos) << "a hex digit of the identity";
    note.stamp[at] = note.stamp[at] == 'A' ? 'B' : 'A';
    conver_pass(note.stamp.data(), static_cast<int>(note.stamp.size()), 1);
    WriteFile(path, WorkNoteText(note));
  };
  constexpr int IDENTITY_AT = 1 + 4 + 16, IDENTITY_LAST = IDENTITY_AT + 9;
  const struct {
    const char* name;
    std::function<void()> leave;
    const char* left;   // the register, untouched by the start
  } rows[] = {
      {"a record far past the end", [&] { leave(999999, ""); }, "[1 20231210 0.00] | [1 20231210]"},
      {"the record after the last", [&] { leave(2, ""); }, "[1 20231210 0.00] | [1 20231210]"},
      {"another firm, its folder gone", [&] { leave(1, dir + "usunieta/Z5SPRZ23.DBF"); },
       "[1 20231210 0.00] | [1 20231210]"},
      {"a change of lines cut off before its mark, its header bearing the stamp the mark was to replace",
       [&] { leave(1, "", HeaderWork::LINES, true); }, "[1 20231210 0.00] | [1 20231210]"},
      {"a new document before its append, its slot another's since", anothersInItsSlot,
       "[1 20231210 0.00][2 x 20261210 ] | [1 20231210][2 x ]"},
      {"a new document whose mark's identity differs in its last character", [&] { identityDiffering(IDENTITY_LAST); },
       "[1 20231210 0.00][2 x 20261210 ] | [1 20231210][2 x ]"},
      {"a new document whose mark's identity differs in its first character", [&] { identityDiffering(IDENTITY_AT); },
       "[1 20231210 0.00][2 x 20261210 ] | [1 20231210][2 x ]"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenTables));
    fs::remove_all(notes);
    row.leave();
    if (HasFatalFailure()) return;
    ASSERT_EQ(Notes().size(), 1u);
    EXPECT_EQ(NextStart(), 0) << seen;
    EXPECT_EQ(env->engine.error_code, 0);
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(State(), row.left);
  }
}

}  // namespace
