// Files, directories and byte-range locks.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include <string>
#include <vector>

#include "platform/dirs.h"
#include "platform/files.h"
#include "tests/support/child_waits.h"
#include "tests/support/test_support.h"

namespace {

// Works in a folder of its own, so listings hold only what the test made.
class PlatFilesTest : public TempDirTest {
 protected:
  // Relative names in the tests resolve in work because the process itself changes into it. A test
  // that leaves the folder, as AnOpenFileKnowsWhenItsNameWasTakenOver does, has to come back
  // before it uses bare names again.
  void SetUp() override {
    TempDirTest::SetUp();
    work = dir + "work/";
    ASSERT_EQ(PlatMkDir(work.c_str()), PLAT_OK);
    ASSERT_EQ(PlatChDir(work.c_str()), PLAT_OK);
  }
  // Ends in a slash, so Work() only has to append the name.
  std::string work;
  std::string Work(const std::string& name) const { return work + name; }
  // A failed open is reported but does not stop the test, so the handle returned may be unusable.
  // The caller closes what it gets.
  PlatFile Open(const std::string& name, PlatAccess access = PLAT_READ_WRITE, PlatDisposition how = PLAT_OPEN_EXISTING) {
    PlatFile f = PLAT_NO_FILE;
    EXPECT_EQ(PlatFileOpen(name.c_str(), access, how, &f), PLAT_OK) << name << ": " << PlatLastErrorText();
    return f;
  }
  // Keeps the order PlatListDir gives. Callers compare whole vectors, so they rely on that order
  // as well as on the names.
  std::vector<std::string> Names(const char* dirName, const char* mask = "*") {
    std::vector<PlatDirEntry> entries;
    EXPECT_EQ(PlatListDir(dirName, mask, &entries), PLAT_OK);
    std::vector<std::string> names;
    for (auto& e : entries) names.push_back(e.name);
    return names;
  }
};

// Another process tries the lock on its own descriptor; its result comes back as the exit code.
int PeerLock(const std::string& path, uint64_t offset, uint64_t length, bool exclusive) {
  // The child opens the file anew because the descriptors it inherits share the parent's open
  // files, and locks held through those would not count as another's. Its lock goes when it exits,
  // so a PLAT_OK from here leaves nothing locked for the steps that follow.
  pid_t pid = fork();
  if (pid == 0) {
    PlatFile f;
    // 100 marks a failed open, to keep it apart from the lock's own result in the exit code.
    if (PlatFileOpen(path.c_str(), PLAT_READ_WRITE, PLAT_OPEN_EXISTING, &f) != PLAT_OK) _exit(100);
    _exit(PlatFileLock(f, offset, length, exclusive));
  }
  int status = 0;
  // -1 covers a child that did not end in time or was ended by a signal. No exit code can be
  // negative, so it matches no expected result.
  if (!AwaitChildEnd(pid, &status, "the other process's lock try")) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The engine's highest lock offsets and its whole-table range (0x40000000..0xEFFFFFFF).
constexpr uint64_t kHighByte = 0xEFFFFFF0;
constexpr uint64_t kWholeStart = 0x40000000;
// The last byte covered is 0x40000000 + 0xB0000000 - 1 = 0xEFFFFFFF, so kHighByte lies inside the
// range, 15 bytes before its end.
constexpr uint64_t kWholeLength = 0xB0000000;

// The file is one byte long and every lock here lies far past its end: the offsets are only
// numbers the openers agree on, and no data is needed under them.
TEST_F(PlatFilesTest, LocksBelongToTheOpenFileNotTheProcess) {
  WriteFile(Work("Z5LOCK.DBF"), "x");
  PlatFile a = Open("Z5LOCK.DBF"), b = Open("Z5LOCK.DBF"), c = Open("z5lock.dbf");

  ASSERT_EQ(PlatFileLock(a, kHighByte, 1, true), PLAT_OK);
  EXPECT_EQ(PlatFileLock(b, kHighByte, 1, true), PLAT_LOCKED);
  EXPECT_EQ(PlatFileLock(b, kHighByte, 1, false), PLAT_LOCKED);
  // The whole-table range contains a's single byte, and one byte of overlap is enough to refuse
  // all of it.
  EXPECT_EQ(PlatFileLock(b, kWholeStart, kWholeLength, true), PLAT_LOCKED);
  EXPECT_EQ(PlatFileLock(b, kHighByte + 1, 1, true), PLAT_OK) << "a one-byte lock must not reach to the end of the file";

  PlatFileClose(c);   // a third descriptor of the same file closing must not drop a's lock
  // With fcntl's per-process locks, closing c would have released a's lock, and b, being in the
  // same process, would not have been refused in the first place. Both results need locks tied to
  // the open file.
  EXPECT_EQ(PlatFileLock(b, kHighByte, 1, true), PLAT_LOCKED);
  EXPECT_EQ(PeerLock(Work("Z5LOCK.DBF"), kHighByte, 1, true), PLAT_LOCKED);
  EXPECT_EQ(PeerLock(Work("Z5LOCK.DBF"), kHighByte + 2, 1, true), PLAT_OK);

  ASSERT_EQ(PlatFileUnlock(a, kHighByte, 1), PLAT_OK);
  // a's byte is free by now, so the only thing in the way is the byte at kHighByte + 1 that b took
  // earlier.
  EXPECT_EQ(PeerLock(Work("Z5LOCK.DBF"), kWholeStart, kWholeLength, true), PLAT_LOCKED) << "b still holds its byte";
  ASSERT_EQ(PlatFileUnlock(b, kHighByte + 1, 1), PLAT_OK);
  EXPECT_EQ(PeerLock(Work("Z5LOCK.DBF"), kWholeStart, kWholeLength, true), PLAT_OK);
  ASSERT_EQ(PlatFileLock(b, kWholeStart, kWholeLength, true), PLAT_OK);
  // This try and the peer's next one touch the first and the last byte of b's range, so both of
  // its ends are checked, from this process and from another.
  EXPECT_EQ(PlatFileLock(a, kWholeStart, 1, false), PLAT_LOCKED);
  EXPECT_EQ(PeerLock(Work("Z5LOCK.DBF"), 0xEFFFFFFF, 1, false), PLAT_LOCKED);

  EXPECT_EQ(PlatFileLock(a, 0, 0, true), PLAT_INVALID) << "length 0 would lock to the end of the file";
  PlatFileClose(a);
  PlatFileClose(b);
}

// A reader that must not lock asks whether anybody else holds the range.
TEST_F(PlatFilesTest, LockTestSeesOtherDescriptionsLocksAndTakesNone) {
  WriteFile(Work("Z5PEEK.DBF"), "x");
  PlatFile a = Open("Z5PEEK.DBF"), b = Open("Z5PEEK.DBF");
  EXPECT_EQ(PlatFileLockTest(b, kHighByte, 1), PLAT_OK);
  ASSERT_EQ(PlatFileLock(a, kHighByte, 1, false), PLAT_OK);
  EXPECT_EQ(PlatFileLockTest(b, kHighByte, 1), PLAT_LOCKED) << "a shared lock counts too";
  // The five bytes run from kHighByte - 4 to kHighByte, so only the last of them meets a's lock.
  // The next check starts one byte later and is free.
  EXPECT_EQ(PlatFileLockTest(b, kHighByte - 4, 5), PLAT_LOCKED);
  EXPECT_EQ(PlatFileLockTest(b, kHighByte + 1, 1), PLAT_OK);
  EXPECT_EQ(PlatFileLockTest(a, kHighByte, 1), PLAT_OK) << "its own lock is no other's";
  // b has just tested this very byte. Had the test left a lock behind, the peer's exclusive try
  // would be refused.
  EXPECT_EQ(PeerLock(Work("Z5PEEK.DBF"), kHighByte + 1, 1, true), PLAT_OK) << "the test took no lock";
  ASSERT_EQ(PlatFileUnlock(a, kHighByte, 1), PLAT_OK);
  EXPECT_EQ(PlatFileLockTest(b, kHighByte, 1), PLAT_OK);
  EXPECT_EQ(PlatFileLockTest(b, 0, 0), PLAT_INVALID);
  PlatFileClose(a);
  PlatFileClose(b);
}

TEST_F(PlatFilesTest, SharedLocksShareExclusiveLocksExclude) {
  WriteFile(Work("Z5PASS.DBF"), "x");
  PlatFile a = Open("Z5PASS.DBF"), b = Open("Z5PASS.DBF"), c = Open("Z5PASS.DBF");
  // The ranges straddle 0x80000000, where a signed 32-bit offset would turn negative. a covers
  // 0x7FFFFFFE to 0x80000007, and b, from at + 5, covers 0x80000003 to 0x8000000C.
  const uint64_t at = 0x7FFFFFFE;
  ASSERT_EQ(PlatFileLock(a, at, 10, false), PLAT_OK);
  EXPECT_EQ(PlatFileLock(b, at + 5, 10, false), PLAT_OK);
  EXPECT_EQ(PeerLock(Work("Z5PASS.DBF"), at, 1, false), PLAT_OK);
  // at + 9 is the last byte of a's range and also lies in b's, so two shared holders stand in the
  // way of the exclusive lock. Both must let go before c gets it.
  EXPECT_EQ(PlatFileLock(c, at + 9, 1, true), PLAT_LOCKED);
  EXPECT_EQ(PeerLock(Work("Z5PASS.DBF"), at + 9, 1, true), PLAT_LOCKED);
  ASSERT_EQ(PlatFileUnlock(a, at, 10), PLAT_OK);
  EXPECT_EQ(PlatFileLock(c, at + 9, 1, true), PLAT_LOCKED) << "b's shared lock still covers it";
  ASSERT_EQ(PlatFileUnlock(b, at + 5, 10), PLAT_OK);
  EXPECT_EQ(PlatFileLock(c, at + 9, 1, true), PLAT_OK);
  // c now holds at + 9 exclusively, the last of the ten bytes a asks for, and that refuses even a
  // shared lock.
  EXPECT_EQ(PlatFileLock(a, at, 10, false), PLAT_LOCKED);
  PlatFileClose(a);
  PlatFileClose(b);
  PlatFileClose(c);
}

TEST_F(PlatFilesTest, NamesAreCreatedAsGivenAndFoundInAnyCase) {
  PlatFile f = Open("Z5TEST.DBF", PLAT_READ_WRITE, PLAT_CREATE_NEW);
  ASSERT_EQ(PlatFileWrite(f, 0, "abc", 3), PLAT_OK);
  PlatFileClose(f);
  EXPECT_EQ(Names("."), std::vector<std::string>{"Z5TEST.DBF"});

  f = Open("z5test.dbf", PLAT_READ);
  char buffer[8] = {};
  size_t done = 0;
  EXPECT_EQ(PlatFileRead(f, 0, buffer, sizeof buffer, &done), PLAT_OK);
  EXPECT_EQ(std::string(buffer, done), "abc");
  PlatFileClose(f);

  // Starts as a value other than PLAT_NO_FILE, so the check below shows that a failed open resets
  // the handle.
  PlatFile none = 123;
  EXPECT_EQ(PlatFileOpen("z5test.dbf", PLAT_READ_WRITE, PLAT_CREATE_NEW, &none), PLAT_EXISTS);
  EXPECT_EQ(none, PLAT_NO_FILE);
  // PLAT_CREATE_NEW refuses both the exact name and, just above, another case of it. A plain
  // exclusive create on a case-sensitive file system would catch only this one.
  EXPECT_EQ(PlatFileOpen("Z5TEST.DBF", PLAT_READ_WRITE, PLAT_CREATE_NEW, &none), PLAT_EXISTS);
  EXPECT_EQ(PlatFileOpen("Z5BRAK.DBF", PLAT_READ, PLAT_OPEN_EXISTING, &none), PLAT_NOT_FOUND);
  // Replacing under another case truncates the one file rather than making a second.
  PlatFileClose(Open("z5test.dbf", PLAT_READ_WRITE, PLAT_CREATE_ALWAYS));
  // The file keeps the spelling it was created with, although the replacing open named it in lower
  // case. Only its content is gone.
  EXPECT_EQ(Names("."), std::vector<std::string>{"Z5TEST.DBF"});
  EXPECT_EQ(ReadFile(Work("Z5TEST.DBF")), "");

  ASSERT_EQ(PlatMkDir("Firma"), PLAT_OK);
  EXPECT_EQ(PlatMkDir("FIRMA"), PLAT_EXISTS);
  // The folder part is matched in any case too, so the file lands in Firma. Only the last part,
  // which is new, is taken as written.
  PlatFileClose(Open("FIRMA/Z5SPRZ25.DBF", PLAT_READ_WRITE, PLAT_CREATE_NEW));
  EXPECT_EQ(Names("Firma"), std::vector<std::string>{"Z5SPRZ25.DBF"});
  PlatFileClose(Open(Work("firma/z5sprz25.dbf"), PLAT_READ));
  EXPECT_EQ(PlatResolveName("firma/z5sprz25.dbf"), "Firma/Z5SPRZ25.DBF");
  // An absolute path is resolved the same way, and its closing slash is kept.
  EXPECT_EQ(PlatResolveName((work + "FIRMA/").c_str()), work + "Firma/");
  // firma alone would match Firma, but a name whose last part is missing comes back wholly as
  // given, its folder part included.
  EXPECT_EQ(PlatResolveName("firma/nowy.dbf"), "firma/nowy.dbf") << "unchanged when nothing matches";
  EXPECT_TRUE(PlatFileExists("FIRMA/z5SPRZ25.dbf"));
  EXPECT_FALSE(PlatFileExists("FIRMA/Z5SPRZ26.DBF"));
  EXPECT_EQ(PlatFileAccess("firma/z5sprz25.dbf"), PLAT_OK);
  EXPECT_EQ(PlatFileAccess("firma/z5sprz26.dbf"), PLAT_NOT_FOUND);

  ASSERT_EQ(PlatChDir("FIRMA"), PLAT_OK);
  // The current folder is reported with the spelling on disk, not the one passed to PlatChDir. The
  // bare names below are looked up inside Firma from here on.
  EXPECT_EQ(PlatGetCwd(), work + "Firma/");
  EXPECT_EQ(PlatFileDelete("z5sprz25.dbf"), PLAT_OK);
  EXPECT_EQ(PlatFileDelete("z5sprz25.dbf"), PLAT_NOT_FOUND);
  EXPECT_EQ(PlatChDir("../nie_ma"), PLAT_NOT_FOUND);
}

TEST_F(PlatFilesTest, PositionedIoLengthAndMode) {
  // A mask of 022 would cut a requested 0664 down to 0644, so the mode checked below shows the
  // group's write bit being kept in spite of it. The mask belongs to the whole process and is put
  // back right after the open.
  mode_t old = umask(022);
  PlatFile f = Open("DANE.BIN", PLAT_READ_WRITE, PLAT_CREATE_ALWAYS);
  umask(old);
  struct stat st;
  ASSERT_EQ(stat(Work("DANE.BIN").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0664u) << "group-writable whatever the umask";

  // Writing at offset 10 of an empty file leaves a gap that reads back as ten zero bytes, hence
  // the length of 10 + 3 = 13.
  ASSERT_EQ(PlatFileWrite(f, 10, "xyz", 3), PLAT_OK);
  uint64_t length = 0;
  ASSERT_EQ(PlatFileLength(f, &length), PLAT_OK);
  EXPECT_EQ(length, 13u);
  char buffer[32];
  size_t done = 99;
  ASSERT_EQ(PlatFileRead(f, 0, buffer, sizeof buffer, &done), PLAT_OK);
  EXPECT_EQ(std::string(buffer, done), std::string(10, '\0') + "xyz") << "a short read at the end is not a failure";
  // A read that starts past the end also succeeds, with a count of 0. Callers must tell the end of
  // the file by the count, not by the result.
  ASSERT_EQ(PlatFileRead(f, 100, buffer, sizeof buffer, &done), PLAT_OK);
  EXPECT_EQ(done, 0u);
  // Cutting to 11 keeps the ten zeros and the x. The write at 11 then brings the length back to
  // 13.
  ASSERT_EQ(PlatFileSetLength(f, 11), PLAT_OK);
  ASSERT_EQ(PlatFileFlush(f), PLAT_OK);
  EXPECT_EQ(ReadFile(Work("DANE.BIN")), std::string(10, '\0') + "x");
  ASSERT_EQ(PlatFileWrite(f, 11, "yz", 2), PLAT_OK);
  ASSERT_EQ(PlatFileSyncData(f), PLAT_OK);
  EXPECT_EQ(ReadFile(Work("DANE.BIN")), std::string(10, '\0') + "xyz");
  PlatFileClose(f);
  EXPECT_NE(PlatFileSyncData(f), PLAT_OK) << "a closed handle";

  PlatFile readOnly = Open("dane.bin", PLAT_READ);
  EXPECT_NE(PlatFileWrite(readOnly, 0, "q", 1), PLAT_OK);
  EXPECT_STRNE(PlatLastErrorText(), "");
  PlatFileClose(readOnly);
  PlatFile none;
  ASSERT_EQ(PlatMkDir("Katalog"), PLAT_OK);
  // On Linux, opening a directory for reading succeeds at the system level, so this result needs a
  // check of its own in the open.
  EXPECT_EQ(PlatFileOpen("katalog", PLAT_READ, PLAT_OPEN_EXISTING, &none), PLAT_ACCESS) << "a directory is not a file";
}

// A second name is given only where no file has it in any case; the file
// keeps its first name, and both names show the same bytes.
TEST_F(PlatFilesTest, LinkNewNeverTakesAnExistingName) {
  WriteFile(Work("NOWY.TDB"), "whole table");
  WriteFile(Work("inny.dbf"), "someone else's");
  // The system's link call refuses only a name that exists exactly as spelled. On a case-sensitive
  // file system INNY.DBF would be made beside inny.dbf without a look at the other spellings.
  EXPECT_EQ(PlatFileLinkNew("nowy.tdb", "INNY.DBF"), PLAT_EXISTS) << "taken under another case";
  EXPECT_EQ(ReadFile(Work("inny.dbf")), "someone else's");
  ASSERT_EQ(PlatFileLinkNew("nowy.tdb", "NOWY.DBF"), PLAT_OK);
  // Sorted by byte value, so the capitals come before inny.dbf.
  EXPECT_EQ(Names("."), (std::vector<std::string>{"NOWY.DBF", "NOWY.TDB", "inny.dbf"}));
  EXPECT_EQ(ReadFile(Work("NOWY.DBF")), "whole table");
  EXPECT_EQ(PlatFileLinkNew("NOWY.TDB", "nowy.dbf"), PLAT_EXISTS);
  EXPECT_EQ(PlatFileLinkNew("brak.tdb", "BRAK.DBF"), PLAT_NOT_FOUND);
  EXPECT_FALSE(PlatFileExists("BRAK.DBF"));
}

TEST_F(PlatFilesTest, RenameCopyAndTemporaryNames) {
  WriteFile(Work("a.txt"), "first");
  WriteFile(Work("B.TXT"), "second");
  // The target keeps the spelling it has on disk, B.TXT, and takes over the content of a.txt.
  ASSERT_EQ(PlatFileRename("A.TXT", "b.txt"), PLAT_OK) << "replaces the target found in another case";
  EXPECT_EQ(Names("."), std::vector<std::string>{"B.TXT"});
  EXPECT_EQ(ReadFile(Work("B.TXT")), "first");
  ASSERT_EQ(PlatFileRename("b.txt", "Final.Txt"), PLAT_OK);
  // The target found in any case is the source itself here. Keeping the spelling on disk, as when
  // another file is replaced, would make this rename do nothing, so the new spelling has to win.
  ASSERT_EQ(PlatFileRename("final.txt", "FINAL.TXT"), PLAT_OK) << "a change of case only";
  EXPECT_EQ(Names("."), std::vector<std::string>{"FINAL.TXT"});

  ASSERT_EQ(PlatFileCopy("final.txt", "Kopia.txt"), PLAT_OK);
  EXPECT_EQ(ReadFile(Work("Kopia.txt")), "first");
  // Longer than the five bytes copied over it, so a copy that failed to drop the old content would
  // leave a tail to be seen.
  WriteFile(Work("Kopia.txt"), "a longer old content");
  ASSERT_EQ(PlatFileCopy("FINAL.TXT", "kopia.TXT"), PLAT_OK);
  EXPECT_EQ(Names("."), (std::vector<std::string>{"FINAL.TXT", "Kopia.txt"})) << "no work file is left behind";
  EXPECT_EQ(ReadFile(Work("Kopia.txt")), "first");
  EXPECT_EQ(PlatFileCopy("brak.txt", "cel.txt"), PLAT_NOT_FOUND);
  EXPECT_FALSE(PlatFileExists("cel.txt"));

  ASSERT_EQ(PlatMkDir("Sub"), PLAT_OK);
  // Takes number 0001 in Sub under lower case, so the search for a free number there must go from
  // 0000 straight to 0002.
  WriteFile(Work("Sub/temp0001.tmp"), "taken under another case");
  // The cases build on each other, as every file made stays. The two empty folders take 0000 and
  // 0001 in work; Sub gives 0000, then 0002 past the file planted there. The last case names work
  // by its full path and gets 0002. Its expected name is known only at run time, so it is null
  // here and put together in the loop.
  struct Case {
    const char* dir;
    const char* expected;
  } cases[] = {
      {"", "TEMP0000.TMP"},        {"", "TEMP0001.TMP"},        {"SUB/", "Sub/TEMP0000.TMP"},
      {"sub", "Sub/TEMP0002.TMP"}, {work.c_str(), nullptr},
  };
  for (const Case& c : cases) {
    std::string path;
    PlatFile f = PLAT_NO_FILE;
    ASSERT_EQ(PlatCreateTempFile(c.dir, "TEMP", ".TMP", &path, &f), PLAT_OK) << c.dir;
    EXPECT_EQ(path, c.expected ? std::string(c.expected) : work + "TEMP0002.TMP");
    EXPECT_NE(f, PLAT_NO_FILE);
    PlatFileClose(f);
  }
  EXPECT_GT(PlatDiskFree("."), 0);
  EXPECT_EQ(PlatDiskFree("/nie/ma/takiego"), -1);
}

// The less obvious rules: "*.*" and "TEMP.*" match names with no dot at all, "?" needs exactly one
// character and so fails on an empty name, and an empty mask does not match "x". "?" counts
// characters, not bytes: the name \xc4\x85.txt starts with one letter that takes two bytes in
// UTF-8.
TEST(PlatMaskMatch, WindowsMasksIgnoringCase) {
  struct {
    const char* mask;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.dbf", "Z5TEST.DBF", true},      {"Z5SPRZ??.DBF", "z5sprz25.dbf", true}, {"Z5SPRZ??.DBF", "z5sprz2.dbf", false},
      {"*.inw", "ABC.INW", true},         {"*.inw", "abc.inw.bak", false},        {"*.*", "README", true},
      {"TEMP.*", "temp", true},           {"*.TMP", "TEMP0001.TMPX", false},      {"*", "", true},
      {"?", "", false},                   {"a*b*c", "aXbYc", true},               {"a*b*c", "aXbY", false},
      {"?.txt", "\xc4\x85.txt", true},    {"tmp?.$$$", "TMP1.$$$", true},         {"", "x", false},
  };
  // The mask and name are printed with a failure because all cases share this one line.
  for (auto& c : cases) EXPECT_EQ(PlatMaskMatch(c.mask, c.name), c.matches) << c.mask << " / " << c.name;
}

TEST_F(PlatFilesTest, DirectoriesListedSortedAndCreatedCaseInsensitively) {
  WriteFile(Work("b.DBF"), "12345");
  WriteFile(Work("A.dbf"), "");
  WriteFile(Work("c.txt"), "");
  ASSERT_EQ(PlatMkDir("Sub.dbf"), PLAT_OK);
  std::vector<PlatDirEntry> entries;
  // The mask picks folders as well as files, so Sub.dbf is among the three. Byte order puts A and
  // S before b.
  ASSERT_EQ(PlatListDir(work.c_str(), "*.DBF", &entries), PLAT_OK);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "A.dbf");
  EXPECT_EQ(entries[1].name, "Sub.dbf");
  EXPECT_TRUE(entries[1].isDirectory);
  EXPECT_EQ(entries[2].name, "b.DBF");
  EXPECT_EQ(entries[2].size, 5u);
  EXPECT_FALSE(entries[2].isDirectory);
  EXPECT_GT(entries[2].modified, 0);
  EXPECT_EQ(PlatListDir("NieMa", "*", &entries), PLAT_NOT_FOUND);

  ASSERT_EQ(PlatMkDirs("x/Y/z"), PLAT_OK);
  // Only w is new: x, Y and z are found in another case, so no second x appears in the listing
  // below. The closing slash is allowed.
  ASSERT_EQ(PlatMkDirs("X/y/Z/w/"), PLAT_OK) << "reuses the levels that exist in another case";
  EXPECT_EQ(Names("."), (std::vector<std::string>{"A.dbf", "Sub.dbf", "b.DBF", "c.txt", "x"}));
  EXPECT_EQ(Names("x/Y/z"), std::vector<std::string>{"w"});
  EXPECT_EQ(PlatMkDirs("c.txt/d"), PLAT_EXISTS) << "a file in the way";
  EXPECT_EQ(PlatRmDir("X/y"), PLAT_IO) << "not empty";
  // Only the empty w goes. The refused removal of X/y just before must have left the levels under
  // it in place for this to be found.
  EXPECT_EQ(PlatRmDir("X/y/Z/W"), PLAT_OK);
  EXPECT_EQ(Names("x/Y/z"), std::vector<std::string>{});
}

TEST_F(PlatFilesTest, InfoModeAndTimeOfAnEntryFoundInAnyCase) {
  WriteFile(Work("Plik.TXT"), "abc");
  ASSERT_EQ(PlatFileSetMode("plik.txt", 0444), PLAT_OK);
  // The file is already read-only by now. Setting an explicit time takes ownership of the file,
  // not permission to write it.
  ASSERT_EQ(PlatFileSetModified("PLIK.txt", 1551398398), PLAT_OK);
  PlatFileInfo info;
  ASSERT_EQ(PlatFileInfoOf("plik.TXT", true, &info), PLAT_OK);
  EXPECT_EQ(info.mode, 0444u);
  EXPECT_EQ(info.modified, 1551398398);
  EXPECT_EQ(info.size, 3u);
  EXPECT_FALSE(info.isDirectory);
  EXPECT_FALSE(info.isLink);
  struct stat st;
  ASSERT_EQ(stat(Work("Plik.TXT").c_str(), &st), 0);
  EXPECT_EQ(info.device, uint64_t(st.st_dev));

  // The link points to a folder, which makes the two views easy to tell apart: with false the
  // entry described is the link itself, with true the folder behind it, no longer marked as a
  // link.
  ASSERT_EQ(symlink(work.c_str(), Work("link").c_str()), 0);
  ASSERT_EQ(PlatFileInfoOf("link", false, &info), PLAT_OK);
  EXPECT_TRUE(info.isLink);
  ASSERT_EQ(PlatFileInfoOf("link", true, &info), PLAT_OK);
  EXPECT_TRUE(info.isDirectory);
  EXPECT_FALSE(info.isLink);

  // The system's error number stays for callers that tell failures apart by it.
  EXPECT_EQ(PlatFileInfoOf("brak", true, &info), PLAT_NOT_FOUND);
  EXPECT_EQ(PlatLastErrno(), ENOENT);
  EXPECT_EQ(PlatFileSetMode("brak", 0644), PLAT_NOT_FOUND);
  EXPECT_EQ(PlatFileSetModified("brak", 0), PLAT_NOT_FOUND);
  // The failures above left a system error number behind. One raised without a system error must
  // clear it, or a caller would read a stale cause.
  PlatFail(PLAT_INVALID, "no system error");
  EXPECT_EQ(PlatLastErrno(), 0);
}

}  // namespace

namespace {

// A full disk (the real /dev/full, and the hook for files that match) and a
// folder that cannot be written are told apart by their cause.
TEST_F(PlatFilesTest, FailedWritesKeepTheirCause) {
  // Opening /dev/full works and each write to it fails with ENOSPC, so the failure comes from the
  // system and not from the hook.
  PlatFile full = PLAT_NO_FILE;
  ASSERT_EQ(PlatFileOpen("/dev/full", PLAT_WRITE, PLAT_OPEN_EXISTING, &full), PLAT_OK);
  EXPECT_EQ(PlatFileWrite(full, 0, "x", 1), PLAT_NO_SPACE);
  EXPECT_EQ(PlatLastCause(), PLAT_CAUSE_DISK_FULL);
  PlatFileClose(full);

  PlatFile kept = Open("KEPT.DBF", PLAT_READ_WRITE, PLAT_CREATE_NEW);
  // A full disk still lets the file be created and fails at the first write, while a denied or
  // read-only folder refuses the create itself. For those two no handle is made, so their
  // writeResult is not reached.
  struct Case {
    int errnoValue;
    PlatResult openResult, writeResult;
    PlatCause cause;
  };
  const Case cases[] = {
      {ENOSPC, PLAT_OK, PLAT_NO_SPACE, PLAT_CAUSE_DISK_FULL},
      {EACCES, PLAT_ACCESS, PLAT_ACCESS, PLAT_CAUSE_DENIED},
      {EROFS, PLAT_ACCESS, PLAT_ACCESS, PLAT_CAUSE_READ_ONLY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errnoValue);
    // The pattern is matched against the full path: the open below passes just NEW.DBF and is
    // caught all the same. KEPT.DBF, in the same folder, is not.
    PlatSetWriteFailure(c.errnoValue, "/work/NEW");
    PlatFile made = PLAT_NO_FILE;
    EXPECT_EQ(PlatFileOpen("NEW.DBF", PLAT_READ_WRITE, PLAT_CREATE_NEW, &made), c.openResult);
    if (c.openResult != PLAT_OK) {
      EXPECT_EQ(PlatLastCause(), c.cause);
    }
    // A refused create must not leave an empty file behind.
    EXPECT_EQ(PlatFileExists(Work("NEW.DBF").c_str()), c.openResult == PLAT_OK);
    if (made != PLAT_NO_FILE) {
      EXPECT_EQ(PlatFileWrite(made, 0, "abc", 3), c.writeResult);
      EXPECT_EQ(PlatLastCause(), c.cause);
      // The refused write left the file empty, so a length of 10 would make it grow, and growth
      // fails like a write.
      EXPECT_EQ(PlatFileSetLength(made, 10), c.writeResult);
      EXPECT_EQ(PlatFileSetLength(made, 0), PLAT_OK);   // shrinking needs no room
      PlatFileClose(made);
      // The next round opens the same name with PLAT_CREATE_NEW, which would give PLAT_EXISTS if
      // the file were still there.
      ASSERT_EQ(PlatFileDelete(Work("NEW.DBF").c_str()), PLAT_OK);
    }
    // Files the pattern does not name are written as ever.
    EXPECT_EQ(PlatFileWrite(kept, 0, "abc", 3), PLAT_OK);
    // The hook outlasts the call that set it, so it is taken away at the end of each round.
    // Otherwise it would reach into later rounds and tests.
    PlatSetWriteFailure(0, nullptr);
  }
  PlatFileClose(kept);
  EXPECT_EQ(ReadFile(Work("KEPT.DBF")), "abc");
}

// A disk that fills part-way through a save: the writes the hook lets pass
// first, then the ones it refuses, then room again when that is bounded.
// The sync watch counts the data syncs of the files it names alone, refuses
// them when told to, and once taken away leaves every sync to the system.
TEST_F(PlatFilesTest, TheSyncWatchCountsAndRefusesTheSyncsOfTheFilesItNames) {
  PlatFile named = Open("NAMED.DBF", PLAT_READ_WRITE, PLAT_CREATE_NEW);
  PlatFile other = Open("OTHER.DBF", PLAT_READ_WRITE, PLAT_CREATE_NEW);
  // The library works on this very object while it is installed: its counts are read here and
  // errnoValue is changed below with no second call. It must therefore be taken away before it
  // goes out of scope.
  PlatSyncWatch watch;
  watch.pattern = "/NAMED.DBF";
  PlatWatchSyncs(&watch);
  EXPECT_EQ(PlatFileSyncData(named), PLAT_OK);
  EXPECT_EQ(PlatFileSyncData(other), PLAT_OK);
  EXPECT_EQ(watch.syncs, 1);
  watch.errnoValue = EIO;
  EXPECT_EQ(PlatFileSyncData(named), PLAT_IO);
  EXPECT_EQ(PlatFileSyncData(other), PLAT_OK);
  // A refused sync counts too: one that passed and one that was refused make 2, and the syncs of
  // OTHER.DBF add nothing.
  EXPECT_EQ(watch.syncs, 2);
  PlatWatchSyncs(nullptr);
  // errnoValue is still EIO, but with the watch gone it has no effect and the count stays at 2.
  EXPECT_EQ(PlatFileSyncData(named), PLAT_OK);
  EXPECT_EQ(watch.syncs, 2);
  PlatFileClose(named);
  PlatFileClose(other);
}

// Every name placed (renamed, linked, copied) has its folder synced once,
// so a power cut cannot take the name back; the watch counts those of the
// names it matches alone.
TEST_F(PlatFilesTest, EveryPlacedNameHasItsFolderSynced) {
  WriteFile(Work("SRC.DAT"), "abc");
  WriteFile(Work("OLD.DAT"), "old");
  PlatSyncWatch watch;
  watch.pattern = "/work/PLACED";
  PlatWatchSyncs(&watch);
  // folderSyncs is the running total after the case, not the case's own share: 1, 2, 3, 4, then 4
  // twice for the cases that add none. The order matters too, as "rename over" replaces the file
  // the first case placed and "link refused" needs the name the copy made.
  struct Case {
    const char* what;
    std::function<PlatResult()> place;
    long folderSyncs;
  } cases[] = {
      {"rename", [&] { return PlatFileRename(Work("OLD.DAT").c_str(), Work("PLACED1.DAT").c_str()); }, 1},
      {"rename over",
       [&] {
         WriteFile(Work("NEW.DAT"), "new");
         return PlatFileRename(Work("NEW.DAT").c_str(), Work("PLACED1.DAT").c_str());
       },
       2},
      {"link", [&] { return PlatFileLinkNew(Work("SRC.DAT").c_str(), Work("PLACED2.DAT").c_str()); }, 3},
      {"copy", [&] { return PlatFileCopy(Work("SRC.DAT").c_str(), Work("PLACED3.DAT").c_str()); }, 4},
      {"another name", [&] { return PlatFileCopy(Work("SRC.DAT").c_str(), Work("OTHER.DAT").c_str()); }, 4},
      {"link refused",
       [&] {
         // The refusal is the expected outcome, so it is turned into PLAT_OK for the loop's common
         // check. No name is placed, hence no folder sync.
         PlatResult refused = PlatFileLinkNew(Work("SRC.DAT").c_str(), Work("PLACED3.DAT").c_str());
         return refused == PLAT_EXISTS ? PLAT_OK : PLAT_IO;
       },
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.place(), PLAT_OK) << PlatLastErrorText();
    EXPECT_EQ(watch.folderSyncs, c.folderSyncs);
  }
  // Folder syncs have a counter of their own and do not show up among the data syncs.
  EXPECT_EQ(watch.syncs, 0);
  PlatWatchSyncs(nullptr);
  EXPECT_EQ(ReadFile(Work("PLACED1.DAT")), "new");
  EXPECT_EQ(ReadFile(Work("PLACED3.DAT")), "abc");
}

// An open file stays named while nobody replaces it; a rename over its name
// or its removal is seen, and a second name (a hard link) is the same file.
TEST_F(PlatFilesTest, AnOpenFileKnowsWhenItsNameWasTakenOver) {
  WriteFile(Work("LIVE.MDX"), "live");
  PlatFile live = Open(Work("LIVE.MDX"));
  EXPECT_EQ(PlatFileStillNamed(live, Work("LIVE.MDX").c_str()), PLAT_OK);
  EXPECT_EQ(PlatFileStillNamed(live, Work("live.mdx").c_str()), PLAT_OK);
  // Opened by a relative name in a folder since left.
  ASSERT_EQ(PlatChDir(dir.c_str()), PLAT_OK);
  // The current folder is now dir, where the test put no LIVE.MDX. The answer is still PLAT_OK, so
  // a bare name is not judged by what the current folder holds.
  EXPECT_EQ(PlatFileStillNamed(live, "LIVE.MDX"), PLAT_OK);
  ASSERT_EQ(PlatChDir(work.c_str()), PLAT_OK);
  ASSERT_EQ(PlatFileLinkNew(Work("LIVE.MDX").c_str(), Work("LIVE.TMX").c_str()), PLAT_OK);
  // A hard link is another name for the same file, so the check goes by the file's identity and
  // not by the name it was opened under.
  EXPECT_EQ(PlatFileStillNamed(live, Work("LIVE.TMX").c_str()), PLAT_OK);
  WriteFile(Work("NEW.MDX"), "new");
  ASSERT_EQ(PlatFileRename(Work("NEW.MDX").c_str(), Work("LIVE.MDX").c_str()), PLAT_OK);
  // LIVE.MDX exists again but is a different file now. A name taken over and a name removed, as
  // LIVE.TMX is below, give the same result.
  EXPECT_EQ(PlatFileStillNamed(live, Work("LIVE.MDX").c_str()), PLAT_NOT_FOUND);
  ASSERT_EQ(PlatFileDelete(Work("LIVE.TMX").c_str()), PLAT_OK);
  EXPECT_EQ(PlatFileStillNamed(live, Work("LIVE.TMX").c_str()), PLAT_NOT_FOUND);
  PlatFileClose(live);
}

TEST_F(PlatFilesTest, TheHookFailsPartWayAndMayGiveRoomAgain) {
  PlatFile file = Open("PART.DBF", PLAT_READ_WRITE, PLAT_CREATE_NEW);
  // passing is the number of writes let through first, failing the number refused after that, with
  // -1 for no end to the refusals. For {1, 2} the five writes go: passed, refused, refused,
  // passed, passed.
  struct Case {
    long passing, failing;
    std::vector<PlatResult> writes;
  };
  const Case cases[] = {
      {2, -1, {PLAT_OK, PLAT_OK, PLAT_NO_SPACE, PLAT_NO_SPACE, PLAT_NO_SPACE}},
      {1, 2, {PLAT_OK, PLAT_NO_SPACE, PLAT_NO_SPACE, PLAT_OK, PLAT_OK}},
      {0, 1, {PLAT_NO_SPACE, PLAT_OK, PLAT_OK, PLAT_OK, PLAT_OK}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.passing << ":" << c.failing);
    // Setting the hook starts its counts afresh, so each case begins with its full number of
    // passing writes although the file stays open throughout.
    PlatSetWriteFailure(ENOSPC, "/PART.DBF", c.passing, c.failing);
    std::vector<PlatResult> writes;
    for (int i = 0; i < 5; i++) writes.push_back(PlatFileWrite(file, static_cast<uint64_t>(i), "x", 1));
    // Taken away before the comparison, so that nothing after the five counted writes is refused.
    PlatSetWriteFailure(0, nullptr);
    EXPECT_EQ(writes, c.writes);
  }
  PlatFileClose(file);
}

}  // namespace

// A failure names what failed and why, in Polish: every system error the
// operator or the error log is told comes from the one table.
TEST(PlatErrnoText, PolishForTheErrorsAnOperatorMeets) {
  // EOWNERDEAD stands for the errors with no text of their own: they fall back to a general phrase
  // with the number, which is 130 on Linux. A full disk and a used-up quota have separate texts.
  const std::pair<int, const char*> cases[] = {
      {0, "Bez błędu systemu"},
      {ENOENT, "Nie ma takiego pliku ani katalogu"},
      {EAGAIN, "Zasób chwilowo niedostępny"},
      {EACCES, "Brak dostępu"},
      {ENOSPC, "Brak miejsca na urządzeniu"},
      {EROFS, "System plików tylko do odczytu"},
      {EDQUOT, "Przekroczony przydział dysku"},
      {EHOSTUNREACH, "Komputer jest nieosiągalny"},
      {EOWNERDEAD, "Błąd systemu nr 130"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(PlatErrnoText(value), text) << value;
  PlatFile file = PLAT_NO_FILE;
  EXPECT_EQ(PlatFileOpen("/nonexistent-folder/X.DBF", PLAT_READ, PLAT_OPEN_EXISTING, &file), PLAT_NOT_FOUND);
  // The text is the name as the caller gave it, a colon, and the same wording the table has for
  // ENOENT.
  EXPECT_STREQ(PlatLastErrorText(), "/nonexistent-folder/X.DBF: Nie ma takiego pliku ani katalogu");
}
