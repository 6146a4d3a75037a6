// Entries under way: a handle's entry byte in the side file beside its mark
// byte. A live owner's entry is not dead; a closed (gone) owner's is, and
// its slot is given to no new handle until the finder has dealt with it.
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "db/change_mark.h"
#include "env/code_pages.h"
#include "platform/files.h"
#include "platform/screen_hook.h"
#include "tests/db/mdx_test_support.h"

namespace {

const std::vector<DbfFieldDef> kFields = {{"KEY", 'C', 8, 0}, {nullptr, 0, 0, 0}};

class EntryMarkTest : public MdxTest {
 protected:
  void SetUp() override {
    MdxTest::SetUp();
    auto tags = Tags({{"K", "KEY", nullptr, 0, 0}});
    DbTable* t = d4create(engine, "ENTRY", kFields.data(), tags.data());
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(d4close(t), 0);
  }
  // The entry bytes of the side file (after its 4096 mark bytes).
  std::string EntryBytes() {
    std::string marks = ReadFile(Path("ENTRY.MRK"));
    return marks.size() > 4096 ? marks.substr(4096) : "";
  }
};

TEST_F(EntryMarkTest, AGoneOwnersEntryIsFoundAndItsSlotKeptUntilDealtWith) {
  DbTable* owner = d4open(engine, "ENTRY");
  ASSERT_NE(owner, nullptr);
  ASSERT_EQ(db_entry_begin(owner), 0);
  DbTable* finder = d4open(engine, "ENTRY");
  ASSERT_NE(finder, nullptr);
  int dead[4] = {-1, -1, -1, -1};
  EXPECT_EQ(db_entry_take_dead(finder, dead, 4), 0);   // its owner runs
  EXPECT_EQ(EntryBytes(), std::string("\1", 1));

  ASSERT_EQ(d4close(owner), 0);                         // gone inside its entry
  DbTable* newcomer = d4open(engine, "ENTRY");
  ASSERT_NE(newcomer, nullptr);
  EXPECT_EQ(db_entry_begin(newcomer), 2);               // slot 0 is kept for the finder
  db_entry_end(newcomer);
  ASSERT_EQ(db_entry_take_dead(finder, dead, 4), 1);
  EXPECT_EQ(dead[0], 0);
  EXPECT_EQ(db_entry_take_dead(newcomer, dead + 1, 3), 0);   // held by the finder now
  db_entry_release(finder, dead, 1, 1);
  EXPECT_EQ(EntryBytes(), std::string("\0\0\0", 3));

  DbTable* last = d4open(engine, "ENTRY");
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(db_entry_begin(last), 0);                   // free again
  db_entry_end(last);
  for (DbTable* t : {finder, newcomer, last}) ASSERT_EQ(d4close(t), 0);
}

// A finder that could not deal with the entry leaves its byte for the next one.
TEST_F(EntryMarkTest, AnEntryNotDealtWithStaysForTheNextFinder) {
  DbTable* owner = d4open(engine, "ENTRY");
  ASSERT_NE(owner, nullptr);
  ASSERT_EQ(db_entry_begin(owner), 0);
  ASSERT_EQ(d4close(owner), 0);
  DbTable* finder = d4open(engine, "ENTRY");
  ASSERT_NE(finder, nullptr);
  int dead[2];
  ASSERT_EQ(db_entry_take_dead(finder, dead, 2), 1);
  db_entry_release(finder, dead, 1, 0);
  ASSERT_EQ(d4close(finder), 0);
  DbTable* next = d4open(engine, "ENTRY");
  ASSERT_NE(next, nullptr);
  ASSERT_EQ(db_entry_take_dead(next, dead, 2), 1);
  EXPECT_EQ(dead[0], 0);
  ASSERT_EQ(d4close(next), 0);
}

// An entry whose take-back could not finish is left so by its owner: the
// finder tells it apart from one cut off with its owner, and an entry the
// owner begins after it keeps the word for the next finder.
TEST_F(EntryMarkTest, AnEntryLeftByItsTakeBackIsToldApartFromOneCutOff) {
  DbTable* left = d4open(engine, "ENTRY");
  DbTable* cut = d4open(engine, "ENTRY");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(cut, nullptr);
  ASSERT_EQ(db_entry_begin(left), 0);
  ASSERT_EQ(db_entry_begin(cut), 1);
  db_entry_leave(left);
  EXPECT_EQ(db_entry_begin(left), 0);   // the next document of the same workstation
  EXPECT_EQ(EntryBytes(), std::string("\2\1", 2));
  db_entry_end(left);                   // and its end
  EXPECT_EQ(EntryBytes(), std::string("\2\1", 2));
  ASSERT_EQ(d4close(left), 0);
  ASSERT_EQ(d4close(cut), 0);
  DbTable* finder = d4open(engine, "ENTRY");
  ASSERT_NE(finder, nullptr);
  int dead[4];
  ASSERT_EQ(db_entry_take_dead(finder, dead, 4), 2);
  EXPECT_EQ(dead[0], 0);
  EXPECT_EQ(dead[1], 1);
  EXPECT_EQ(db_entry_left(finder, 0), 1);
  EXPECT_EQ(db_entry_left(finder, 1), 0);
  db_entry_release(finder, dead, 2, 1);
  EXPECT_EQ(EntryBytes(), std::string("\0\0", 2));
  ASSERT_EQ(d4close(finder), 0);
}

// The byte is on the disk when the entry begins, before the record it
// guards is appended: the side file, and nothing else, is synced.
TEST_F(EntryMarkTest, TheEntryByteIsSyncedBeforeTheEntryBegins) {
  DbTable* owner = d4open(engine, "ENTRY");
  ASSERT_NE(owner, nullptr);
  // One sync of the side file, and none of any other file of the table.
  for (const char* pattern : {"ENTRY.MRK", "ENTRY."}) {
    PlatSyncWatch watch;
    watch.pattern = pattern;
    PlatWatchSyncs(&watch);
    int slot = db_entry_begin(owner);
    PlatWatchSyncs(nullptr);
    ASSERT_EQ(slot, 0) << pattern;
    EXPECT_EQ(watch.syncs, 1) << pattern;
    EXPECT_EQ(EntryBytes(), std::string("\1", 1));
    db_entry_end(owner);
  }
  ASSERT_EQ(d4close(owner), 0);
}

// The word "left" refused by the disk: the byte stays set as the entry
// left it, through the entries the handle begins and ends after it, so that
// the finder takes it for cut off rather than never finding it; a handle
// opened after the close begins and ends afresh.
TEST_F(EntryMarkTest, AnEntryLeftWhereTheWordWasRefusedKeepsItsByteSet) {
  DbTable* left = d4open(engine, "ENTRY");
  ASSERT_NE(left, nullptr);
  ASSERT_EQ(db_entry_begin(left), 0);
  PlatSetWriteFailure(ENOSPC, "/ENTRY.MRK");
  db_entry_leave(left);
  PlatSetWriteFailure(0, nullptr);
  EXPECT_EQ(EntryBytes(), std::string("\1", 1));
  EXPECT_EQ(db_entry_begin(left), 0);
  db_entry_end(left);
  EXPECT_EQ(EntryBytes(), std::string("\1", 1));
  ASSERT_EQ(d4close(left), 0);
  DbTable* finder = d4open(engine, "ENTRY");
  ASSERT_NE(finder, nullptr);
  int dead[4];
  ASSERT_EQ(db_entry_take_dead(finder, dead, 4), 1);
  EXPECT_EQ(db_entry_left(finder, dead[0]), 0);
  db_entry_release(finder, dead, 1, 1);
  EXPECT_EQ(db_entry_begin(finder), 1);
  db_entry_end(finder);
  EXPECT_EQ(EntryBytes(), std::string("\0\0", 2));
  ASSERT_EQ(d4close(finder), 0);
}

// What the archive reads of the side file without taking a slot: whether
// an entry stands there, a live owner's or a gone one's, until its finder
// has dealt with it, and one its take-back left; a change under way is no
// entry.
TEST_F(EntryMarkTest, AnEntryStandsFromItsBeginUntilItsFinderDealtWithIt) {
  const std::string marks = Path("ENTRY.MRK");
  EXPECT_FALSE(db_entry_standing(marks.c_str())) << "no side file yet";
  // A third handle reads the same through its own side file.
  DbTable* reader = d4open(engine, "ENTRY");
  ASSERT_NE(reader, nullptr);
  auto standing = [&](bool expected, const char* what) {
    EXPECT_EQ(db_entry_standing(marks.c_str()), expected) << what;
    EXPECT_EQ(db_entry_standing_of(reader), expected) << what << ", read by an open table";
  };
  DbTable* owner = d4open(engine, "ENTRY");
  ASSERT_NE(owner, nullptr);
  ASSERT_EQ(db_mark_change(owner), 0);
  standing(false, "a change under way");
  ASSERT_EQ(db_entry_begin(owner), 1);
  standing(true, "its owner's entry under way");
  db_entry_end(owner);
  standing(false, "ended");
  ASSERT_EQ(db_entry_begin(owner), 1);
  ASSERT_EQ(d4close(owner), 0);
  standing(true, "its owner gone inside it");
  DbTable* finder = d4open(engine, "ENTRY");
  ASSERT_NE(finder, nullptr);
  int dead[2];
  ASSERT_EQ(db_entry_take_dead(finder, dead, 2), 1);
  standing(true, "taken, not yet dealt with");
  db_entry_release(finder, dead, 1, 1);
  standing(false, "dealt with");
  ASSERT_EQ(d4close(finder), 0);
  DbTable* leaver = d4open(engine, "ENTRY");
  ASSERT_NE(leaver, nullptr);
  ASSERT_EQ(db_entry_begin(leaver), 1);
  db_entry_leave(leaver);
  db_entry_end(leaver);
  EXPECT_EQ(EntryBytes(), std::string("\0\2", 2));
  standing(true, "left by its take-back, its owner running");
  ASSERT_EQ(d4close(leaver), 0);
  standing(true, "left by its take-back, its owner gone");
  ASSERT_EQ(d4close(reader), 0);
}

// The engine's boxes, kept as shown while it stands.
class CriticalBoxes {
 public:
  CriticalBoxes() : saved(ScreenHookGet()), hook(*saved) {
    shown.clear();
    hook.criticalError = [](const char* text) {
      shown.push_back(MazToUtf8Text(text));
      return 0;
    };
    ScreenHookSet(&hook);
  }
  ~CriticalBoxes() { ScreenHookSet(saved); }
  CriticalBoxes(const CriticalBoxes&) = delete;
  CriticalBoxes& operator=(const CriticalBoxes&) = delete;
  static inline std::vector<std::string> shown;

 private:
  const ScreenHook* saved;
  ScreenHook hook;
};

// A side file that cannot be opened (a folder in its place; a file another
// user made that this one may not write): the table goes on without its
// marks, an entry begun unmarked, and the operator is told once a table,
// naming the file and the cause and saying what to do. Another handle of
// the same table, or the table opened again, tells nothing more.
TEST_F(EntryMarkTest, ASideFileThatCannotBeOpenedIsToldOnceATable) {
  struct Case {
    const char* table;
    bool folder;   // a folder in the side file's place, else its open refused for writing
    const char* why;
    const char* todo;
  };
  const Case cases[] = {
      {"ONE", true, "Błąd dostępu do pliku: ONE.MRK", "Sprawdź dysk i powtórz operację."},
      {"TWO", true, "Błąd dostępu do pliku: TWO.MRK", "Sprawdź dysk i powtórz operację."},
      {"THREE", false, "Brak uprawnień do zapisu: THREE.MRK", "Nadaj prawo zapisu do pliku i powtórz operację."},
  };
  const CriticalBoxes boxes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    auto tags = Tags({{"K", "KEY", nullptr, 0, 0}});
    DbTable* made = d4create(engine, c.table, kFields.data(), tags.data());
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(d4close(made), 0);
    const std::string marks = std::string(c.table) + ".MRK";
    if (c.folder) {
      std::filesystem::remove(Path(marks));
      std::filesystem::create_directory(Path(marks));
    } else {
      PlatSetWriteFailure(EACCES, ("/" + marks).c_str());
    }
    CriticalBoxes::shown.clear();
    DbTable* first = d4open(engine, c.table);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(db_entry_begin(first), DB_ENTRY_UNMARKED);
    DbTable* second = d4open(engine, c.table);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(db_mark_change(second), 0);
    ASSERT_EQ(d4close(second), 0);
    ASSERT_EQ(d4close(first), 0);
    DbTable* again = d4open(engine, c.table);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(d4close(again), 0);
    PlatSetWriteFailure(0, nullptr);
    ASSERT_EQ(CriticalBoxes::shown.size(), 1u);
    EXPECT_EQ(CriticalBoxes::shown[0], std::string("Nie otwarto pliku znaczników zmian bazy:\n") + c.why +
                                           "\nZmiany przerwane na stanowisku nie zostaną w niej wykryte.\n" + c.todo);
  }
}

}  // namespace
