// Engine settings, errors, the fatal stop, lists, names and the file layer.
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "db/db_collation.h"
#include "db/db_file.h"
#include "env/lists.h"
#include "db/db_names.h"
#include "env/code_pages.h"
#include "platform/files.h"
#include "tests/db/db_test_support.h"

namespace {

// One text field of six characters, enough for the tests that only need some table with a record
// to write.
const std::vector<DbfFieldDef> kFields = {{"NAME", 'C', 6, 0}};

TEST_F(DbTest, InitStoresTheDefaults) {
  d4init_undo(engine);    // the fixture may have started the cache
  d4init(engine);
  EXPECT_EQ(engine->signature, 21121);
  EXPECT_EQ(engine->error_code, 0);
  EXPECT_EQ(engine->default_unique_code, 25);
  EXPECT_EQ(engine->block_size, 1024);
  EXPECT_EQ(engine->sort_memory, 61440);
  EXPECT_EQ(engine->sequential_buffer, 4096);
  EXPECT_EQ(engine->cache_buffer_size, 16384);
  EXPECT_EQ(engine->cache_memory, 0x50000);
  EXPECT_EQ(engine->lock_tries, -1);
  EXPECT_EQ(engine->cache_files, -1);
  EXPECT_EQ(engine->cache_write_behind, -1);
  // The ten switches are each expected to be 1, so they are checked by their sum. The four below
  // are expected to be off and must add up to 0.
  EXPECT_EQ(engine->auto_open_index + engine->report_create_errors + engine->report_expression_errors +
                engine->report_field_errors + engine->report_read_errors + engine->report_open_errors +
                engine->create_safety + engine->report_skip_errors + engine->report_tag_errors +
                engine->check_index_blocks,
            10);
  EXPECT_EQ(engine->exclusive + engine->flush_after_write + engine->lock_on_read + engine->read_only, 0);
  EXPECT_EQ(engine->open_tables.count, 0);
  // The collation positions are the inverse of the order.
  for (int p = 0; p < 256; p++) EXPECT_EQ(db_collation_position[kDbCollation[p]], p);
}

TEST_F(DbTest, ErrorWindowShowsNumberTextAndLines) {
  e4show_error(engine, e4open, "first", "second");
  ASSERT_EQ(screen.shown.size(), 1u);
  // The window holds the number, the text for the code, then the caller's lines, each ended by a
  // newline. The number is right-aligned in seven places: four spaces before -60, two before
  // -1020. The expected text is converted because the screen receives the program's own code page.
  EXPECT_EQ(screen.shown[0].text, Utf8ToMazText("Błąd numer    -60\nOtwarcie zbioru\nfirst\nsecond\n"));
  EXPECT_EQ(engine->error_code, e4open);
  // A code without a text shows its number only.
  EXPECT_EQ(e4show_number(e4memo_create), Utf8ToMazText("Błąd numer  -1020\n"));
  // e4set_code returns the code it replaces, which also shows that e4show_number left the stored
  // one alone.
  EXPECT_EQ(e4set_code(engine, 0), e4open);
}

// While quiet, a failed write of a full disk keeps its code and shows no
// window; the first one after quiet is shown again.
TEST_F(DbTest, QuietErrorsAreStoredWithoutTheWindow) {
  DbTable* t = MakeTable("Q1", kFields, 1);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(d4go(t, 1), 0);
  // From here writes to this table fail as on a full disk, until the call with 0 below.
  PlatSetWriteFailure(ENOSPC, "/Q1.DBF");
  // e4quiet returns the previous setting: 0 here, and 1 when quiet is switched off again.
  EXPECT_EQ(e4quiet(engine, 1), 0);
  f4assign(d4field(t, "NAME"), "lost");
  EXPECT_NE(d4flush(t), 0);
  EXPECT_EQ(engine->error_code, e4write);
  EXPECT_TRUE(screen.shown.empty());
  EXPECT_EQ(e4quiet(engine, 0), 1);
  // The stored code must go first, or the second flush could stop on it before it tries to write.
  e4set_code(engine, 0);
  f4assign(d4field(t, "NAME"), "lost");
  EXPECT_NE(d4flush(t), 0);
  // The simulated failure is lifted before the ASSERT that follows, so that a failed check cannot
  // leave it active for later tests.
  PlatSetWriteFailure(0, nullptr);
  ASSERT_EQ(screen.shown.size(), 1u);
  EXPECT_EQ(screen.shown[0].text,
            Utf8ToMazText("Błąd numer   -120\nZapis do zbioru\nZbiór:\n") + t->file.name + Utf8ToMazText("\nBrak miejsca na dysku.\n"));
  e4set_code(engine, 0);
  // Marks the record as unchanged, so that the text "lost" does not stay pending.
  d4changed(t, 0);
}

TEST_F(DbTest, StickyErrorBlocksWorkWithoutTouchingFiles) {
  // The code is set by hand, with no window. While it stands, open and create return null without
  // a message and without making a file; once it is cleared, creating the same table works.
  engine->error_code = e4open;
  EXPECT_EQ(d4open(engine, "NOSUCH"), nullptr);
  // The field list ends with an entry whose name is null. The temporary vector lives until the
  // whole call is finished, so its data pointer stays valid for d4create.
  EXPECT_EQ(d4create(engine, "NEW", (std::vector<DbfFieldDef>{{"A", 'C', 1, 0}, {nullptr, 0, 0, 0}}).data(), nullptr),
            nullptr);
  EXPECT_FALSE(PlatFileExists(Path("NEW.DBF").c_str()));
  EXPECT_TRUE(screen.shown.empty());
  e4set_code(engine, 0);
  EXPECT_NE(MakeTable("NEW", kFields), nullptr);
}

TEST_F(DbTest, CloseAllClosesEveryTableEvenAfterAFailure) {
  DbTable* a = MakeTable("A1", kFields, 1);
  DbTable* b = MakeTable("B1", kFields, 1);
  DbTable* c = MakeTable("C1", kFields, 1);
  ASSERT_TRUE(a && b && c);
  // The second table's pending record cannot be written.
  ASSERT_EQ(d4go(b, 1), 0);
  f4assign(d4field(b, "NAME"), "lost");
  // Turning on the read-only flag after the change was made causes the write of the pending record
  // to fail during the close.
  b->file.read_only = 1;
  // The result reports the failure, yet the list ends empty: the table that failed and the one
  // after it are closed too.
  EXPECT_EQ(d4close_all(engine), -1);
  EXPECT_EQ(engine->open_tables.count, 0);
  EXPECT_LT(engine->error_code, 0);
}

// A fatal stop drops unsaved changes instead of writing them. "half" is still in the record buffer
// when the stop comes, and the file must stay byte for byte as before, with the table gone from
// the open list.
TEST_F(DbTest, FatalStopWritesNothingPending) {
  DbTable* t = MakeTable("STOP", kFields, 2);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(d4go(t, 1), 0);
  f4assign(d4field(t, "NAME"), "half");
  std::string before = ReadFile(Path("STOP.DBF"));
  try {
    // The table has a single field, so number 7 is a fatal stop, which reaches the test as an
    // exception. The FAIL below runs only if the call returns.
    d4field_j(t, 7);
    FAIL() << "no fatal stop";
  } catch (const FatalStopCaught& stop) {
    EXPECT_EQ(stop.exitCode, 1);
    EXPECT_NE(stop.text.find("d4field_j()"), std::string::npos);
    EXPECT_NE(stop.text.find("-930"), std::string::npos);
  }
  EXPECT_EQ(ReadFile(Path("STOP.DBF")), before);
  EXPECT_EQ(engine->open_tables.count, 0);
}

TEST_F(DbTest, AliasLookupAndRename) {
  DbTable* t = MakeTable("z5sprz25", kFields);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(d4alias(t), "Z5SPRZ25");
  EXPECT_EQ(d4data(engine, "z5sprz25"), t);
  char alias[] = "inna_nazwa_dluga";
  // An alias is put in upper case and cut to 10 characters, so the 16 given here become
  // INNA_NAZWA. Lookup ignores case but does not cut its argument, so the long form finds nothing,
  // and the old alias is gone.
  d4alias_set(t, alias);
  EXPECT_STREQ(d4alias(t), "INNA_NAZWA");
  EXPECT_EQ(d4data(engine, "Z5SPRZ25"), nullptr);
  EXPECT_EQ(d4data(engine, "inna_nazwa"), t);
  EXPECT_EQ(d4data(engine, "inna_nazwa_dluga"), nullptr);
}

// The link comes first, so a pointer to the item is also a pointer to its link, and the casts from
// the list functions' results depend on that.
struct Item {
  DbLink link;
  int value;
};

TEST(DbListTest, RingKeepsOrderSelectionAndCount) {
  DbList list{};
  Item items[4] = {{{}, 1}, {{}, 2}, {{}, 3}, {{}, 4}};
  // Builds 1, 3, then puts 2 before 3 and 4 after 3, so the order 1 2 3 4 comes from all three
  // ways of adding.
  l4add(&list, &items[0]);
  l4add(&list, &items[2]);
  l4add_before(&list, &items[2], &items[1]);
  l4add_after(&list, &items[2], &items[3]);
  std::vector<int> seen;
  for (Item* i = (Item*)l4first(&list); i; i = (Item*)l4next(&list, i)) seen.push_back(i->value);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
  seen.clear();
  // With a null element l4prev starts from the last one, which makes the backward walk the mirror
  // of l4first and l4next.
  for (Item* i = (Item*)l4prev(&list, nullptr); i; i = (Item*)l4prev(&list, i)) seen.push_back(i->value);
  EXPECT_EQ(seen, (std::vector<int>{4, 3, 2, 1}));
  // Removing the selected element moves the selection to its predecessor, here from item 3 to item
  // 2. The pop then takes item 4 from the end and leaves two.
  list.selected = &items[2].link;
  l4remove(&list, &items[2]);
  EXPECT_EQ(list.selected, &items[1].link);
  EXPECT_EQ(l4contains(&list, &items[2]), 0);
  EXPECT_EQ(l4pop(&list), &items[3]);
  EXPECT_EQ(list.count, 2);
  // Removing null is accepted and changes nothing.
  l4remove(&list, nullptr);
  list.selected = &items[0].link;
  // The first element has no predecessor in list order, so the selection wraps round to the last
  // one. Only when the list becomes empty does it turn null.
  l4remove(&list, &items[0]);
  EXPECT_EQ(list.selected, &items[1].link);   // the ring's previous element
  l4remove(&list, &items[1]);
  EXPECT_EQ(list.selected, nullptr);
  EXPECT_EQ(l4first(&list), nullptr);
  EXPECT_EQ(list.count, 0);
}

// Linking an element twice, or unlinking one that is in no list, would
// break the ring: both stop the program instead.
TEST(DbListTest, DoubleLinksAndStrangersAreFatal) {
  // These are plain tests without the DbTest fixture, so the screen hook is created here.
  RecordingScreenHook screen;
  DbList list{};
  Item items[3] = {{{}, 1}, {{}, 2}, {{}, 3}};
  l4add(&list, &items[0]);
  l4add(&list, &items[1]);
  struct Case {
    const char* what;
    void (*step)(DbList*, Item*);
  };
  // The lambdas capture nothing, so they convert to the plain function pointer in Case. Item 3 is
  // never linked and plays the stranger.
  for (Case c : {Case{"added twice", [](DbList* l, Item* i) { l4add(l, &i[1]); }},
                 Case{"added after a stranger", [](DbList* l, Item* i) { l4add_after(l, &i[2], &i[2]); }},
                 Case{"removed while in no list", [](DbList* l, Item* i) { l4remove(l, &i[2]); }}}) {
    try {
      c.step(&list, items);
      ADD_FAILURE() << c.what;
    } catch (const FatalStopCaught&) {
    }
    // All the steps share one list, so each must be refused before it changes anything; the count
    // stays 2 throughout.
    EXPECT_EQ(list.count, 2) << c.what;
  }
}

TEST(DbNamesTest, ExtensionsPiecesAndPaths) {
  struct Case {
    const char* name;
    const char* ext;
    int replace;
    const char* expected;
  };
  // An extension is added only where there is none, and an existing one is exchanged only when
  // replace is 1. Names become upper case, trailing spaces go, and a dot in a directory, as in
  // "dir.v", does not count as an extension. The extension may be given with or without its dot.
  const Case cases[] = {
      {"z5sprz25", "DBF", 0, "Z5SPRZ25.DBF"}, {"X.DBF", "MDX", 1, "X.MDX"},    {"X.DBF", "MDX", 0, "X.DBF"},
      {"dir.v\\tab  ", ".dbf", 0, "DIR.V\\TAB.DBF"}, {"a\\b.c\\d", "DBF", 0, "A\\B.C\\D.DBF"},
  };
  for (const Case& c : cases) {
    char buffer[40];
    std::strcpy(buffer, c.name);
    u4name_ext(buffer, sizeof buffer, c.ext, c.replace);
    EXPECT_STREQ(buffer, c.expected) << c.name;
  }
  char piece[20];
  u4name_piece(piece, sizeof piece, "c:\\dane\\firma1\\z5towa.dbf", 0, 0);
  EXPECT_STREQ(piece, "Z5TOWA");
  u4name_piece(piece, sizeof piece, "c:\\dane\\z5towa.dbf", 0, 1);
  EXPECT_STREQ(piece, "Z5TOWA.DBF");
  // The size includes the terminator, so 5 leaves room for four characters of the name.
  u4name_piece(piece, 5, "z5towa.dbf", 0, 0);
  EXPECT_STREQ(piece, "Z5TO");
  // Unlike the name pieces, the path keeps its case, and it keeps the last backslash.
  u4name_path(piece, sizeof piece, "c:\\dane\\z5towa.dbf");
  EXPECT_STREQ(piece, "c:\\dane\\");
  // Three bytes leave no room for a terminator, so the string is built from the returned length.
  char ext[3];
  ASSERT_EQ(u4name_ret_ext(ext, 3, "a\\tab.mdx"), 3);
  EXPECT_EQ(std::string(ext, 3), "mdx");
  char made[40];
  u4name_make(made, sizeof made, "C:", "\\dane\\", "plik.dbf");
  EXPECT_STREQ(made, "C:\\dane\\plik.dbf");
  // Missing backslashes are added on both sides of the directory. Here the name brings its own
  // drive, and "C:" does not appear in the result.
  u4name_make(made, sizeof made, "C:", "dane", "D:x.dbf");
  EXPECT_STREQ(made, "\\dane\\D:x.dbf");
  EXPECT_EQ(u4name_char('_') + u4name_char('@') + u4name_char('&') + u4name_char('7'), 4);
  EXPECT_EQ(u4name_char('.') + u4name_char(' '), 0);
}

TEST(DbNamesTest, CommunicationLogTokens) {
  // The longest token here is two bracket bytes around five letters, which with the terminator
  // fills all eight bytes.
  char out[8];
  EXPECT_EQ(c4char_visible(out, 'A', nullptr), 1);
  EXPECT_STREQ(out, "A");
  // The cast keeps a letter above 0x7F from being passed as a negative number.
  const unsigned char a_ogonek = (unsigned char)Utf8ToMazText("ą")[0];
  EXPECT_EQ(c4char_visible(out, a_ogonek, nullptr), 1);
  EXPECT_EQ(c4char_visible(out, 0x02, nullptr), 4);
  // The literal is split because a hex escape takes in every hex digit that follows; joined, "02"
  // would become part of the escape. The same holds before the E of ESCAP.
  EXPECT_STREQ(out, "\x8B" "02\x9B");
  // Each entry is a code byte and five name bytes filled up with zeros; a zero code ends the
  // table.
  const unsigned char names[] = {0x02, 'S', 'T', 'X', 0, 0, 0x1B, 'E', 'S', 'C', 'A', 'P', 0};
  EXPECT_EQ(c4char_visible(out, 0x02, names), 5);
  EXPECT_STREQ(out, "\x8BSTX\x9B");
  EXPECT_EQ(c4char_visible(out, 0x1B, names), 7);
  EXPECT_STREQ(out, "\x8B" "ESCAP\x9B");
  // With a table given, a code that is not in it yields a token of two characters, not the four
  // produced without a table.
  EXPECT_EQ(c4char_visible(out, 0x03, names), 2);
  EXPECT_EQ(c4char_visible(out, 0xB0, nullptr), 4);   // a frame piece, not a letter
}

TEST_F(DbTest, MissingFileFollowsTheOpenReportSwitch) {
  DbFile file;
  engine->report_open_errors = 0;
  EXPECT_EQ(file4open(&file, engine, "BRAK.DBF", 0), r4no_open);
  EXPECT_EQ(engine->error_code, r4no_open);
  EXPECT_TRUE(screen.shown.empty());
  engine->report_open_errors = 1;
  // The code from the first attempt is still stored, yet the file is tried again. With the switch
  // on, the same missing file gives an error with a window naming it.
  EXPECT_EQ(file4open(&file, engine, "BRAK.DBF", 0), e4open);
  EXPECT_TRUE(CriticalShown("Otwarcie zbioru"));
  EXPECT_TRUE(CriticalShown(Utf8ToMazText("Zbiór:")));
  EXPECT_TRUE(CriticalShown("BRAK.DBF"));
}

TEST_F(DbTest, ReadOnlyFilesRefuseWrites) {
  WriteFile(Path("RO.BIN"), "abc");
  DbFile file;
  // The file takes its read-only state from the engine's setting at open. Writes are then refused
  // with a message, while a lock request still reports success.
  engine->read_only = 1;
  ASSERT_EQ(file4open(&file, engine, "RO.BIN", 1), 0);
  EXPECT_EQ(file.read_only, 1);
  EXPECT_EQ(file4write(&file, 0, "x", 1), e4parm);
  EXPECT_TRUE(CriticalShown("!319!"));
  e4set_code(engine, 0);
  EXPECT_EQ(file4lock(&file, 5, 1), 0);
  file4close(&file);
  EXPECT_EQ(ReadFile(Path("RO.BIN")), "abc");
}

TEST_F(DbTest, CreateSafetyKeepsAnExistingFile) {
  WriteFile(Path("KEEP.DBF"), "data");
  DbFile file;
  // With reporting off, the refusal comes back as a plain result code, and the existing contents
  // must survive.
  engine->report_create_errors = 0;
  EXPECT_EQ(file4create(&file, engine, "KEEP.DBF", 0), r4no_create);
  EXPECT_EQ(engine->error_code, r4no_create);
  EXPECT_EQ(ReadFile(Path("KEEP.DBF")), "data");
}

TEST_F(DbTest, TemporaryFilesWaitOnlyForATakenName) {
  char name[260];
  DbFile first, second;
  ASSERT_EQ(file4temp(&first, engine, nullptr, name, 1), 0);
  EXPECT_STREQ(name, "TEMP6000.TMP");   // 10:00:00 is second 36000 of the day
  EXPECT_EQ(screen.waitedMs, 0);
  // The name is built from the last four digits of the second of the day, so a second file in the
  // same second collides. The call waits 1000 ms on the simulated clock and gets 6001.
  ASSERT_EQ(file4temp(&second, engine, nullptr, name, 1), 0);
  EXPECT_STREQ(name, "TEMP6001.TMP");
  EXPECT_EQ(screen.waitedMs, 1000);
  file4close(&first);
  file4close(&second);
  EXPECT_FALSE(PlatFileExists(Path("TEMP6000.TMP").c_str()));
  // Beside the table it serves.
  std::filesystem::create_directory(Path("sub"));
  // Only the directory of the given name matters; TABLE.DBF itself does not exist. The last
  // argument 0 keeps the file after the close, whereas the two opened with 1 are removed.
  ASSERT_EQ(file4temp(&first, engine, "sub/TABLE.DBF", name, 0), 0);
  file4close(&first);
  EXPECT_TRUE(PlatFileExists(Path(std::string(name)).c_str()));
  EXPECT_EQ(std::string(name).substr(0, 4), "sub/");
}

TEST_F(DbTest, ReplaceGivesTheTargetTheSourceContents) {
  // The replacement must give the same result in shared and in exclusive mode. The new contents
  // are longer than the old, 40000 bytes against 5000, the source's name must vanish, and the
  // target must stay usable through the same DbFile.
  for (int exclusive = 0; exclusive <= 1; exclusive++) {
    SCOPED_TRACE(exclusive);
    WriteFile(Path("TARGET.BIN"), std::string(5000, 'o'));
    engine->exclusive = exclusive;
    DbFile target, source;
    ASSERT_EQ(file4open(&target, engine, "TARGET.BIN", 1), 0);
    char name[260];
    ASSERT_EQ(file4temp(&source, engine, nullptr, name, 1), 0);
    std::string body(40000, 'n');
    ASSERT_EQ(file4write(&source, 0, body.data(), (unsigned)body.size()), 0);
    ASSERT_EQ(file4replace(&target, &source), 0);
    EXPECT_EQ(ReadFile(Path("TARGET.BIN")), body);
    EXPECT_FALSE(PlatFileExists(Path(name).c_str()));
    EXPECT_EQ(file4len(&target), 40000);
    file4close(&target);
    engine->exclusive = 0;
  }
}

TEST_F(DbTest, HeaderCountIsWrittenOnlyUnderALock) {
  DbTable* t = MakeTable("COUNT", kFields, 1);
  ASSERT_NE(t, nullptr);
  // The new table holds no lock, and writing the count in that state is a fatal stop, not an error
  // code.
  EXPECT_THROW(d4update_header(t, 0, 1), FatalStopCaught);
}

TEST_F(DbTest, SequentialWriterAndReaderCrossBufferBoundaries) {
  DbFile file;
  ASSERT_EQ(file4create(&file, engine, "SEQ.BIN", 0), 0);
  std::string expected(100, 'h');
  char buffer[3000];
  DbSeqWriter writer;
  // Writing starts at offset 100 through a 3000-byte buffer. Five blocks of 700 bytes and 1300
  // repeated bytes make 4800, so the fifth block already crosses the end of the buffer.
  ASSERT_EQ(file4seq_write_init(&writer, &file, 100, buffer, sizeof buffer), 0);
  std::string body;
  for (int i = 0; i < 700; i++) body += (char)('a' + i % 26);
  for (int i = 0; i < 5; i++) ASSERT_EQ(file4seq_write(&writer, body.data(), (unsigned)body.size()), 0);
  ASSERT_EQ(file4seq_write_repeat(&writer, 1300, 'z'), 0);
  // Without the flush the tail would stay in the buffer, and the reader below reuses that same
  // memory.
  ASSERT_EQ(file4seq_write_flush(&writer), 0);
  ASSERT_EQ(file4write(&file, 0, expected.data(), 100), 0);
  for (int i = 0; i < 5; i++) expected += body;
  expected += std::string(1300, 'z');
  EXPECT_EQ(ReadFile(Path("SEQ.BIN")), expected);

  DbSeqReader reader;
  ASSERT_EQ(file4seq_read_init(&reader, &file, 50, buffer, sizeof buffer), 0);
  std::string got(expected.size() - 50, '\0');
  // Requests of 333 bytes do not divide the buffer evenly. From offset 50 there are 4850 bytes to
  // read, so the fifteenth and last request takes only 188.
  for (size_t at = 0; at < got.size(); at += 333) {
    unsigned take = (unsigned)std::min<size_t>(333, got.size() - at);
    ASSERT_EQ(file4seq_read_all(&reader, &got[at], take), 0);
  }
  EXPECT_EQ(got, expected.substr(50));
  char more;
  // At the end of the file this call returns 0 bytes read; file4seq_read_all above returns a
  // status, where 0 means that the whole request was filled.
  EXPECT_EQ(file4seq_read(&reader, &more, 1), 0u);
  file4close(&file);
}

}  // namespace
