/*
 * Checks the error log from its file name to the exact bytes of its entries. The tests open the
 * log directly, without creating an environment, write entries with different flags and codes,
 * then close it and compare the whole file. The fixed clock starts at 10:00:00, which makes the
 * headers predictable and lets a test step over the limit for joining entries. The naming tests
 * make several holders compete for one log, through a held lock, a dangling link and forked
 * processes.
 */
#include "env/error_log.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <regex>
#include <string>
#include <vector>

#include "env/code_pages.h"
#include "platform/files.h"
#include "tests/env/environment_fixture.h"
#include "tests/support/child_waits.h"

namespace {

class ErrorLogTest : public EnvironmentTest {
 protected:
  // The strings and the pointers to them are kept in fixture members, so argv stays valid after
  // the return. A result of 0 does not prove that a file is open: it is also returned when the log
  // could not be created, so such tests ask ErrLogIsOpen.
  void Open(std::vector<std::string> args = {"Zelsal"}) {
    arguments = std::move(args);
    argvStore.clear();
    for (std::string& a : arguments) argvStore.push_back(a.data());
    argvStore.push_back(nullptr);
    ASSERT_EQ(OpenErrLog(static_cast<int>(arguments.size()), argvStore.data()), 0);
  }
  // Closing comes first because a counted run still open gets its count written only then.
  std::string CloseAndRead(const std::string& name = "ER.Log") {
    CloseErrLog();
    return ReadFile(LogPath(name));
  }
  // Drops the last character of dir to match the form in which the log prints the current
  // directory.
  std::string Cwd() const { return dir.substr(0, dir.size() - 1); }
};

TEST_F(ErrorLogTest, HeadersContinuationsAndCodePage1250) {
  Open();
  ErrLogMessage(0x42, 1, " %s ver. %s kom. %s <%i>", "Zelsal", "5.0", "abc", 7);
  ErrLogMessage(EL_TEXT, 1, " dalej");    // same code, same second: continues the line
  ErrLogMessage(EL_TEXT | EL_BLANK_BEFORE | EL_BLANK_AFTER_HEADER, 7, Utf8ToMazText("zażółć").c_str());
  ErrLogMessage(EL_TEXT, 99, "x");
  PlatClockAdvanceMs(1000);
  ErrLogMessage(EL_TEXT, 99, "y");        // one second later: still the same entry
  PlatClockAdvanceMs(2000);
  // The gap is measured from the previous entry, not from the header: "y" came at 10:00:01 and "z"
  // comes at 10:00:03, so two seconds have passed.
  ErrLogMessage(EL_TEXT, 99, "z");        // two seconds after the previous entry: a new header
  // Same code and same second would continue the line, but EL_NEW_HEADER forces a blank line and a
  // header, and EL_NO_TEXT drops the text.
  ErrLogMessage(EL_NO_TEXT | EL_NEW_HEADER, 99, "ignored");
  EXPECT_EQ(CloseAndRead(),
            "\r\n\r\n#10:00:00 Start: Zelsal ver. 5.0 kom. abc <7> dalej"
            "\r\n#10:00:00 UWAGA:  za\xBF\xF3\xB3\xE6"
            "\r\n#10:00:00 LGM(99):xy"
            "\r\n#10:00:03 LGM(99):z"
            "\r\n\r\n#10:00:03 LGM(99):");
}

// The text is written once; the count follows on the same line when an entry of another code ends
// the run.
TEST_F(ErrorLogTest, RepeatsAreCountedAndTheCountEndsTheLine) {
  Open();
  for (int i = 0; i < 5; i++) ErrLogMessage(EL_TEXT | EL_COUNT, 19, "x");
  ErrLogMessage(EL_TEXT, 7, "y");
  EXPECT_EQ(CloseAndRead(), "\r\n#10:00:00 Unlock:x, EL_CNT(5)\r\n#10:00:00 UWAGA:y");
}

TEST_F(ErrorLogTest, EntryOfTheSameCodeDuringACountedRunIsNotLost) {
  Open();
  for (int i = 0; i < 3; i++) ErrLogMessage(EL_TEXT | EL_COUNT, 19, "a");
  // Without EL_COUNT this entry ends the run although its code is the same. It also gets a header
  // of its own instead of continuing the counted line.
  ErrLogMessage(EL_TEXT, 19, "b");
  EXPECT_EQ(CloseAndRead(), "\r\n#10:00:00 Unlock:a, EL_CNT(3)\r\n#10:00:00 Unlock:b");
}

TEST_F(ErrorLogTest, CountOfARunStillOpenAtCloseIsWritten) {
  Open();
  ErrLogMessage(EL_TEXT | EL_COUNT, 19, "a");
  ErrLogMessage(EL_TEXT | EL_COUNT, 19, "a");
  EXPECT_EQ(CloseAndRead(), "\r\n#10:00:00 Unlock:a, EL_CNT(2)");
}

TEST_F(ErrorLogTest, ErrorEntryIsNumberedAndShownWithTheFooter) {
  Open();
  ErrLogMessage(EL_ERROR | EL_TEXT, 7, "Brak");
  ASSERT_EQ(Critical().size(), 1u);
  // The footer belongs to the window alone; the file gets the numbered entry without it.
  EXPECT_EQ(Critical()[0], "ERRCODE(7):Brak\n(zapisano w pliku ER.Log)");
  EXPECT_EQ(CloseAndRead(), "\r\n\r\n#10:00:00 ERRCODE(7):Brak");
}

TEST_F(ErrorLogTest, ErrorBeforeTheLogIsOpenIsShownWithoutClaimingItWasSaved) {
  ErrLogMessage(EL_ERROR | EL_TEXT, 22, "x");
  ASSERT_EQ(Critical().size(), 1u);
  EXPECT_EQ(Critical()[0], "ERRCODE(22):x\n");
}

TEST_F(ErrorLogTest, FatalEntryEndsTheProgramWithExitCodeOne) {
  Open();
  // Under test the fatal stop arrives as an exception, so the log can still be read afterwards to
  // prove the entry was written before the stop.
  try {
    ErrLogMessage(EL_ERROR | EL_FATAL | EL_TEXT, 920, "koniec");
    FAIL() << "the fatal stop returned";
  } catch (const FatalStopCaught& stop) {
    EXPECT_EQ(stop.exitCode, 1);
  }
  EXPECT_EQ(CloseAndRead(), "\r\n\r\n#10:00:00 ERRCODE(920):koniec");
}

TEST_F(ErrorLogTest, ErrnoAndCurrentDirectoryAppendices) {
  Open();
  // Set right before the call, since opening the log may change errno itself.
  errno = ENOENT;
  ErrLogMessage(EL_TEXT | EL_ERRNO | EL_CWD, 14, "k");
  EXPECT_EQ(CloseAndRead(), "\r\n#10:00:00 Katalog:k\r\nerrno(2): Nie ma takiego pliku ani katalogu"
                            ", _doserrno(2)\r\nCWDIR: " + Cwd());
}

// The system's reason is told in Polish (the log in code page 1250).
TEST_F(ErrorLogTest, TheSystemErrorIsToldInPolish) {
  Open();
  errno = EAGAIN;
  ErrLogMessage(EL_TEXT | EL_SYSTEM_ERROR, 14, "k");
  // The literal is split after \xF3 because the following "b" is a hex digit and would be taken
  // into the escape.
  EXPECT_EQ(CloseAndRead(), "\r\n#10:00:00 Katalog:k\r\nWINSYS(11): Zas\xF3" "b chwilowo niedost\xEApny");
}

TEST_F(ErrorLogTest, LongEntryIsCutAtItsBufferAndDropsAppendicesThatDoNotFit) {
  Open();
  std::string text(600, 'a');
  ErrLogMessage(EL_TEXT | EL_CWD | EL_SYSTEM_ERROR, 14, text.c_str());
  std::string log = CloseAndRead();
  // The limit covers the leading line break and the header as well as the text. With the text
  // filling the entry, the appendices are left out whole, not cut.
  EXPECT_EQ(log.size(), static_cast<size_t>(ERR_LOG_ENTRY_MAX - 1));
  EXPECT_EQ(log.find("CWDIR"), std::string::npos);
  EXPECT_EQ(log.find("WINSYS"), std::string::npos);
}

TEST_F(ErrorLogTest, FileModeWritesTheFilesSizeDateAndContents) {
  Open();
  // The explicit length matches the size of 6 in the log, and the control byte shows that the
  // contents are copied raw.
  WriteFile(Path("dane.txt"), std::string("abc\r\n\x01", 6));
  ErrLogMessage(EL_FILE, 25, "dane.txt");
  // The new header is needed because the same code in the same second would continue the previous
  // entry.
  ErrLogMessage(EL_FILE | EL_NEW_HEADER, 25, "brak.txt");
  std::string log = CloseAndRead();
  // A pattern is used because the modification time comes from the real file, not from the fixed
  // clock.
  std::regex expected(
      "\r\n#10:00:00 Plik:dane\\.txt, rozmiar\\(6\\), modyfikacja\\(\\d{4}-\\d\\d-\\d\\d, \\d\\d:\\d\\d:\\d\\d\\)\r\n"
      "abc\r\n\x01"
      "\r\n\r\n#10:00:00 Plik:brak\\.txt, Nie ma takiego pliku ani katalogu \\(2\\), " +
      Cwd());
  EXPECT_TRUE(std::regex_match(log, expected)) << log;
}

// Holds the name expected while the log is free and the one expected while another copy has that
// first log locked.
struct NameCase {
  std::vector<std::string> args;
  const char* first;
  const char* whenHeld;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.first; }

class ErrorLogNameTest : public ErrorLogTest, public ::testing::WithParamInterface<NameCase> {};

// The number takes the place of the dollar part: "ER#A$X.Log" becomes "ER#A$1.Log". Bare "-#" and
// "-$" add nothing to the name.
TEST_P(ErrorLogNameTest, NameFromOptionsAndTheNextNameWhenAnotherCopyHoldsIt) {
  const NameCase& c = GetParam();
  Open(c.args);
  EXPECT_STREQ(ErrLogFileName(), c.first);
  CloseErrLog();

  // Another running copy: a separate open file description holding the lock.
  PlatFile other = PLAT_NO_FILE;
  // The first opening left the file on disk, so it can be opened here as an existing one.
  ASSERT_EQ(PlatFileOpen(LogPath(c.first).c_str(), PLAT_READ_WRITE, PLAT_OPEN_EXISTING, &other), PLAT_OK);
  ASSERT_EQ(PlatFileLock(other, ERR_LOG_LOCK_OFFSET, ERR_LOG_LOCK_LENGTH, true), PLAT_OK);
  Open(c.args);
  EXPECT_STREQ(ErrLogFileName(), c.whenHeld);
  ErrLogMessage(EL_TEXT, 1, "drugi");
  EXPECT_EQ(CloseAndRead(c.whenHeld), "\r\n#10:00:00 Start:drugi");
  PlatFileClose(other);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ErrorLogNameTest,
    ::testing::Values(NameCase{{"Zelsal"}, "ER.Log", "ER$1.Log"},
                      NameCase{{"Zelsal", "-#A", "-$X"}, "ER#A$X.Log", "ER#A$1.Log"},
                      NameCase{{"Zelsal", "-#ABC"}, "ER#AB.Log", "ER#AB$1.Log"},
                      NameCase{{"Zelsal", "-#", "-$"}, "ER.Log", "ER$1.Log"}));

// A name that turns out taken when the log is created (another copy made it
// since the look) moves on to the next number. A dangling link is such a name:
// it does not exist for the look, and creation finds it there.
TEST_F(ErrorLogTest, NameTakenAtCreationMovesOnToTheNextNumber) {
  ASSERT_EQ(symlink(Path("nowhere/ER.Log").c_str(), LogPath().c_str()), 0);
  Open();
  EXPECT_STREQ(ErrLogFileName(), "ER$1.Log");
  // Moving on to the next number is not an error, so no window may appear. The streamed text is
  // evaluated only on failure, when there is an element 0.
  EXPECT_TRUE(screen->shown.empty()) << screen->shown[0].text;
  ErrLogMessage(EL_TEXT, 1, "x");
  EXPECT_EQ(CloseAndRead("ER$1.Log"), "\r\n#10:00:00 Start:x");
}

// Copies started together each get a log of their own.
TEST_F(ErrorLogTest, CopiesStartedTogetherEachGetALog) {
  constexpr int kCopies = 8;
  // Repeated because a clash between copies depends on timing.
  for (int round = 0; round < 10; round++) {
    SCOPED_TRACE(round);
    // Old logs are removed so that the copies race to create files in every round, not just to
    // lock existing ones.
    for (int n = 0; n < kCopies; n++) std::remove(LogPath(n ? "ER$" + std::to_string(n) + ".Log" : "ER.Log").c_str());
    // Nothing is ever written to go or release; closing the parent's write end is the signal, as
    // the children's reads then return 0.
    int go[2], results[2], release[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(results), 0);
    ASSERT_EQ(pipe(release), 0);
    std::vector<pid_t> children;
    for (int n = 0; n < kCopies; n++) {
      pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        char byte;
        // A child that kept its own write ends would hold both pipes open and never see end of
        // file.
        close(go[1]);
        close(release[1]);
        if (read(go[0], &byte, 1) < 0) _exit(2);   // all start at once
        char* argv[] = {const_cast<char*>("Zelsal"), nullptr};
        OpenErrLog(1, argv);
        char line[40] = {};
        // Names are padded to 39 bytes so that the parent can read fixed records; writes this
        // short to a pipe are not interleaved.
        std::snprintf(line, sizeof line, "%-39s", ErrLogIsOpen() ? ErrLogFileName() : "-");
        if (write(results[1], line, 39) != 39) _exit(2);
        if (read(release[0], &byte, 1) < 0) _exit(2);   // hold the log until every copy has one
        // _exit leaves without running the exit handlers and flushing the buffers inherited from
        // the test process.
        _exit(0);
      }
      children.push_back(pid);
    }
    close(go[0]);
    // With the parent's write end closed, a read gives end of file once no child is left, instead
    // of blocking.
    close(results[1]);
    close(release[0]);
    close(go[1]);   // end of file wakes every copy
    std::set<std::string> names;
    char line[40] = {};
    bool told = true;
    for (int n = 0; n < kCopies; n++) {
      told = AwaitReadable(0, results[0], "a copy to open its log") && read(results[0], line, 39) == 39;
      if (!told) break;
      std::string name(line, 39);
      name.erase(name.find_last_not_of(' ') + 1);
      EXPECT_NE(name, "-");
      names.insert(name);
    }
    // Must come before the waiting below, because the children stay in their read of release until
    // this end is closed.
    close(release[1]);
    close(results[0]);
    for (pid_t pid : children) {
      // A copy that never told its log is not waited for.
      if (!told) kill(pid, SIGKILL);
      int status = 0;
      AwaitChildEnd(pid, &status, "a copy to end once let go");
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Checked only after the children have been collected, so a failed round leaves none running.
    ASSERT_TRUE(told);
    EXPECT_EQ(names.size(), static_cast<size_t>(kCopies));
  }
}

TEST_F(ErrorLogTest, LogThatCannotBeCreatedIsReportedOnceAndEntriesStillWork) {
  WriteFile(Path("plik"), "");
  setenv("ZELSAL_HOME", Path("plik").c_str(), 1);     // the program directory is a file
  Open();
  EXPECT_FALSE(ErrLogIsOpen());
  ASSERT_EQ(screen->shown.size(), 1u);
  EXPECT_EQ(screen->shown[0].title, "Zelmor WIN");
  EXPECT_EQ(screen->shown[0].text.rfind("ERRCODE(73): ER.Log, clone(1)\nerrno(", 0), 0u) << screen->shown[0].text;
  ErrLogMessage(EL_ERROR | EL_TEXT, 7, "x");
  // The creation failure was shown as another kind of window, so the one critical text is the
  // entry just written.
  EXPECT_EQ(Critical().size(), 1u);
}

TEST_F(ErrorLogTest, ExistingLogIsAppendedTo) {
  WriteFile(LogPath(), "stare");
  Open();
  ErrLogMessage(EL_TEXT, 24, "x");
  // The old text has no line end; the entry brings its own line break in front.
  EXPECT_EQ(CloseAndRead(), "stare\r\n#10:00:00 Koniec:x");
}

}  // namespace
