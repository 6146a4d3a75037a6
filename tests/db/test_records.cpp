// Moving between records, writing, appending, deleting and packing.
#include "tests/db/db_test_support.h"

#include "platform/clock.h"

namespace {

// A record is 12 bytes wide: the deletion byte, 6 for NAME and 5 for QTY. FieldText counts fields
// from 1, so 1 is NAME and 2 is QTY.
const std::vector<DbfFieldDef> kFields = {{"NAME", 'C', 6, 0}, {"QTY", 'N', 5, 1}};

// With no records the table stands on number 1, one past a count of 0, with both end flags set.
// r4eof and r4bof are results and not errors, so the error code stays 0.
TEST_F(DbTest, EmptyTableStandsAtEndOfFileFromEitherEnd) {
  DbTable* t = MakeTable("EMPTY", kFields);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(d4top(t), r4eof);
  EXPECT_EQ(d4bof(t), 1);
  EXPECT_EQ(d4eof(t), 1);
  EXPECT_EQ(d4recno(t), 1);
  EXPECT_EQ(d4skip(t, 1), r4eof);
  EXPECT_EQ(d4skip(t, -1), r4bof);
  EXPECT_EQ(d4bottom(t), r4eof);
  EXPECT_EQ(d4bof(t), 1);
  EXPECT_EQ(engine->error_code, 0);
}

TEST_F(DbTest, SkippingStopsAtBothEnds) {
  DbTable* t = MakeTable("FIVE", kFields, 5);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(d4top(t), 0);
  EXPECT_EQ(FieldText(t, 1), "R1    ");
  // Stepping back from the first record stays on it: the flag goes up, but the number and the
  // fields remain those of record 1.
  EXPECT_EQ(d4skip(t, -1), r4bof);
  EXPECT_EQ(d4recno(t), 1);
  EXPECT_EQ(d4bof(t), 1);
  EXPECT_EQ(FieldText(t, 1), "R1    ");
  EXPECT_EQ(d4skip(t, 3), 0);
  EXPECT_EQ(d4recno(t), 4);
  EXPECT_EQ(d4bof(t), 0);
  EXPECT_EQ(d4skip(t, 1), 0);
  EXPECT_EQ(d4skip(t, 1), r4eof);
  // Past the end the table stands on the count plus one, here 6, where the fields read as blanks.
  // Another step forward does not go to 7.
  EXPECT_EQ(d4recno(t), 6);
  EXPECT_EQ(d4eof(t), 1);
  EXPECT_EQ(FieldText(t, 1), "      ");
  EXPECT_EQ(d4skip(t, 1), r4eof);
  // Counted from the place past the end: 6 less 2 is record 4. Ten back from there would fall
  // below 1 and stops at record 1.
  EXPECT_EQ(d4skip(t, -2), 0);
  EXPECT_EQ(d4recno(t), 4);
  EXPECT_EQ(d4skip(t, -10), r4bof);
  EXPECT_EQ(d4recno(t), 1);
  EXPECT_EQ(d4bottom(t), 0);
  EXPECT_EQ(d4recno(t), 5);
}

TEST_F(DbTest, SkipWithoutACurrentRecordIsReported) {
  DbTable* t = MakeTable("NOREC", kFields, 2);
  ASSERT_NE(t, nullptr);
  // The started append takes the place of the current record, so the skip has nothing to count
  // from.
  ASSERT_EQ(d4append_start(t, 0), 0);
  EXPECT_EQ(d4skip(t, 1), -1);
  EXPECT_TRUE(CriticalShown("!120!"));
  EXPECT_EQ(engine->error_code, e4info);
  // The error is sticky until cleared.
  EXPECT_EQ(d4top(t), -1);
  e4set_code(engine, 0);
  EXPECT_EQ(d4top(t), 0);
}

TEST_F(DbTest, ReadingPastTheEndFollowsTheReportSwitch) {
  DbTable* t = MakeTable("PAST", kFields, 2);
  ASSERT_NE(t, nullptr);
  // With the switch off a missing record is a plain result: r4entry, no current record (-1), and
  // no error left standing. With it on, the same move sets e4read, which stands afterwards.
  engine->report_read_errors = 0;
  EXPECT_EQ(d4go(t, 9), r4entry);
  EXPECT_EQ(d4recno(t), -1);
  EXPECT_EQ(engine->error_code, 0);
  engine->report_read_errors = 1;
  EXPECT_EQ(d4go(t, 9), e4read);
  EXPECT_EQ(engine->error_code, e4read);
}

TEST_F(DbTest, ChangedRecordIsWrittenByTheNextMove) {
  DbTable* t = MakeTable("EDIT", kFields, 3);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(d4go(t, 2), 0);
  // Fifteen characters go into a field of six, and 12.26 into five places with one decimal, so the
  // record read back holds "zmiana" and " 12.3".
  f4assign(d4field(t, "NAME"), "zmiana-za-dluga");
  f4assign_double(d4field(t, "QTY"), 12.26);
  // With -1 the flag is only asked for; it still stands, so the next move writes the record.
  EXPECT_EQ(d4changed(t, -1), 1);
  ASSERT_EQ(d4go(t, 3), 0);
  // Coming back from record 3 reads record 2 again, so the fields checked are those stored and not
  // what was left in the buffer.
  ASSERT_EQ(d4go(t, 2), 0);
  EXPECT_EQ(FieldText(t, 1), "zmiana");
  EXPECT_EQ(FieldText(t, 2), " 12.3");
  // A move away from an unchanged record writes nothing.
  std::string before = ReadFile(Path("EDIT.DBF"));
  ASSERT_EQ(d4go(t, 1), 0);
  EXPECT_EQ(ReadFile(Path("EDIT.DBF")), before);
}

TEST_F(DbTest, AppendWithoutAppendStartIsRefused) {
  DbTable* t = MakeTable("NOSTART", kFields, 1);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(d4go(t, 1), 0);
  EXPECT_EQ(d4append(t), -1);
  EXPECT_TRUE(CriticalShown("!476!"));
  // The refusal leaves its error standing, so it is cleared before the table is used further.
  e4set_code(engine, 0);
  EXPECT_EQ(d4reccount(t), 1);
}

TEST_F(DbTest, AppendDropsAPreparedRecordOnAMove) {
  DbTable* t = MakeTable("DROP", kFields, 2);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(d4append_start(t, 0), 0);
  f4assign(d4field(t, "NAME"), "nowy");
  // Unlike a changed record, which a move writes, a prepared one is given up by the move even with
  // a field filled in: the count stays 2.
  ASSERT_EQ(d4go(t, 1), 0);
  EXPECT_EQ(d4reccount(t), 2);
  ASSERT_EQ(d4append_blank(t), 0);
  EXPECT_EQ(d4reccount(t), 3);
  EXPECT_EQ(d4recno(t), 3);
  // The new record stays locked; the append byte does not.
  EXPECT_EQ(d4lock_test(t, 3), 1);
  EXPECT_EQ(t->append_locked, 0);
}

TEST_F(DbTest, PackKeepsTheLiveRecordsInOrder) {
  DbTable* t = MakeTable("PACK", kFields, 10);
  ASSERT_NE(t, nullptr);
  for (long n : {2, 5, 10}) {
    ASSERT_EQ(d4go(t, n), 0);
    d4delete(t);
  }
  ASSERT_EQ(d4go(t, 5), 0);     // writes the last deletion
  EXPECT_EQ(d4deleted(t), 1);
  // Taking the mark off and setting it again leaves record 5 changed and deleted, with no move
  // after it. The pack has to honour the mark all the same, or eight records would remain.
  d4recall(t);
  d4delete(t);
  ASSERT_EQ(d4pack(t), 0);
  EXPECT_EQ(d4reccount(t), 7);
  EXPECT_EQ(d4unlock(t), 0);
  std::string f = ReadFile(Path("PACK.DBF"));
  unsigned width = d4record_width(t);
  // The file must shrink with the records: the header, seven records of 12 bytes and the closing
  // 0x1A byte, with nothing of the old tail left behind.
  ASSERT_EQ(f.size(), Le16(f, 8) + 7 * width + 1);
  EXPECT_EQ(f.back(), 0x1A);
  EXPECT_EQ(Le32(f, 4), 7u);
  std::vector<std::string> names;
  // The walk ends on r4eof, the first result that is not 0.
  for (int r = d4top(t); r == 0; r = d4skip(t, 1)) names.push_back(FieldText(t, 1));
  EXPECT_EQ(names, (std::vector<std::string>{"R1    ", "R3    ", "R4    ", "R6    ", "R7    ", "R8    ", "R9    "}));
}

TEST_F(DbTest, PackOfOnlyDeletedRecordsLeavesAnEmptyTable) {
  DbTable* t = MakeTable("ALLGONE", kFields, 3);
  ASSERT_NE(t, nullptr);
  for (long n = 1; n <= 3; n++) {
    ASSERT_EQ(d4go(t, n), 0);
    d4delete(t);
  }
  // No move follows the deletion of record 3, so its mark is still only in the buffer when the
  // pack starts.
  ASSERT_EQ(d4pack(t), 0);
  EXPECT_EQ(d4eof(t), 1);
  EXPECT_EQ(d4bof(t), 1);
  d4unlock(t);
  EXPECT_EQ(d4reccount(t), 0);
  // What remains is the header and the one closing byte.
  EXPECT_EQ(ReadFile(Path("ALLGONE.DBF")).size(), Le16(ReadFile(Path("ALLGONE.DBF")), 8) + 1u);
}

TEST_F(DbTest, FieldAssignmentsCutPadAndConvert) {
  DbTable* t = MakeTable("FIELDS", {{"TEXT", 'C', 4, 0}, {"NUM", 'N', 6, 2}, {"INT", 'N', 4, 0}, {"DAY", 'D', 8, 0},
                                    {"FLAG", 'L', 1, 0}, {"COPY", 'C', 6, 0}, {"NUM2", 'F', 8, 2}});
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(d4append_start(t, 0), 0);
  d4blank(t);
  f4assign(d4field(t, "TEXT"), "abcdefg");
  EXPECT_EQ(FieldText(t, 1), "abcd");
  f4assign(d4field(t, "TEXT"), "x");
  EXPECT_EQ(FieldText(t, 1), "x   ");
  f4assign_double(d4field(t, "NUM"), 3.14159);
  EXPECT_EQ(FieldText(t, 2), "  3.14");
  // With two decimals the number needs eight characters, 12345.60, and the field has six. It is
  // filled with asterisks and not cut to a wrong number.
  f4assign_double(d4field(t, "NUM"), 12345.6);
  EXPECT_EQ(FieldText(t, 2), "******");
  f4assign_long(d4field(t, "INT"), -42);
  EXPECT_EQ(FieldText(t, 3), " -42");
  EXPECT_EQ(f4int(d4field(t, "INT")), -42);
  f4assign_long(d4field(t, "NUM"), 7);
  EXPECT_EQ(FieldText(t, 2), "  7.00");
  f4assign(d4field(t, "DAY"), "20261210");
  // A date field reads as a day number, so days can be added to it: 21 days after 10 December is
  // the 31st, and 22 gives 1 January 2027.
  long day = f4long(d4field(t, "DAY"));
  f4assign_long(d4field(t, "DAY"), day + 22);
  EXPECT_EQ(FieldText(t, 4), "20270101");
  // A character field takes the date's text, cut to its own six characters.
  f4assign_field(d4field(t, "COPY"), d4field(t, "DAY"));
  EXPECT_EQ(FieldText(t, 6), "202701");
  // Between numeric fields the value is set out anew in the target's width, here eight places.
  f4assign_field(d4field(t, "NUM2"), d4field(t, "NUM"));
  EXPECT_EQ(FieldText(t, 7), "    7.00");
  f4assign_field(d4field(t, "FLAG"), d4field(t, "TEXT"));   // only from a logical field
  EXPECT_EQ(FieldText(t, 5), " ");
  f4assign_char(d4field(t, "FLAG"), 'T');
  EXPECT_EQ(f4char(d4field(t, "FLAG")), 'T');
  // A field defined as 'F' is reported as 'N'.
  EXPECT_EQ(f4type(d4field(t, "NUM2")), 'N');
  ASSERT_EQ(d4append(t), 0);

  // Assignments do nothing while an error stands.
  e4set_code(engine, e4read);
  f4assign(d4field(t, "TEXT"), "zz");
  EXPECT_EQ(FieldText(t, 1), "x   ");
  // While the error stands the -42 in the field cannot be read; the call gives -1.
  EXPECT_EQ(f4int(d4field(t, "INT")), -1);
  e4set_code(engine, 0);
}

TEST_F(DbTest, UnknownFieldNameIsShownWithTheTableName) {
  DbTable* t = MakeTable("NAMES", kFields);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(d4field(t, "NOSUCH"), nullptr);
  EXPECT_TRUE(CriticalShown("NOSUCH"));
  EXPECT_EQ(engine->error_code, e4field_name);
  e4set_code(engine, 0);
  // With the switch off an unknown name still gives null, but sets no error code, so a caller can
  // ask whether a field exists.
  engine->report_field_errors = 0;
  EXPECT_EQ(d4field(t, "NOSUCH"), nullptr);
  EXPECT_EQ(engine->error_code, 0);
}

TEST_F(DbTest, CloseClearsTheRegisteredHandleAndWritesTheDate) {
  DbTable* t = MakeTable("OWNED", kFields, 1);
  ASSERT_NE(t, nullptr);
  // The table is told where the caller keeps its pointer, and the close sets that pointer to null,
  // so the handle cannot be used by mistake afterwards.
  t->owner = &t;
  ASSERT_EQ(d4go(t, 1), 0);
  f4assign(d4field(t, "NAME"), "close");
  EXPECT_EQ(d4close(t), 0);
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(engine->open_tables.count, 0);
  std::string f = ReadFile(Path("OWNED.DBF"));
  // The changed name was never written by a move; the close wrote it. The one added to the header
  // length steps over the deletion byte.
  EXPECT_EQ(f.substr(Le16(f, 8) + 1, 6), "close ");
}

// Each append writes the day into the header (bytes 1-3: years since 1900,
// month, day); the day, worked out once a second, still turns at midnight.
TEST_F(DbTest, AppendWritesTheDayIntoTheHeaderAcrossMidnight) {
  // The clock is fixed one second before midnight, ahead of the table's making, so the first
  // header already carries that day.
  PlatDateTime evening{2026, 12, 31, 23, 59, 59, 0, 4};
  PlatClockFix(&evening);
  DbTable* t = MakeTable("DATED", kFields, 1);
  ASSERT_NE(t, nullptr);
  auto header_day = [&] {
    std::string f = ReadFile(Path("DATED.DBF"));
    return std::vector<int>{(unsigned char)f[1], (unsigned char)f[2], (unsigned char)f[3]};
  };
  EXPECT_EQ(header_day(), (std::vector<int>{126, 12, 31}));
  struct Step {
    int advance_ms;
    std::vector<int> day;
  };
  // The steps add up: 999 ms is still 31 December, one more is midnight exactly, 86,399 seconds
  // later it is the last second of 1 January, and one second more starts the 2nd.
  for (const Step& step : {Step{999, {126, 12, 31}}, Step{1, {127, 1, 1}}, Step{86399 * 1000, {127, 1, 1}},
                           Step{1000, {127, 1, 2}}}) {
    PlatClockAdvanceMs(step.advance_ms);
    d4append_start(t, 0);
    d4blank(t);
    ASSERT_EQ(d4append(t), 0);
    ASSERT_EQ(d4unlock(t), 0);
    EXPECT_EQ(header_day(), step.day) << "after " << step.advance_ms << " ms";
  }
  EXPECT_EQ(d4close(t), 0);
}

}  // namespace
