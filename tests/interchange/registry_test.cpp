/*
 * Runs the registry calls against a text store on disk and checks what they return, log and leave
 * in that file. The fixture supplies one key record, set up before a test and released after it;
 * tests open keys with it, write through it and read back, at times through a second record or a
 * second process. Several tests plant a store file by hand, or lock it from elsewhere, and then
 * compare its bytes to show that a refused change left it alone. Paths without a leading backslash
 * start at the open key, so the order of the opens matters.
 */
#include "interchange/registry.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "env/code_pages.h"
#include "platform/dirs.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "tests/interchange/interchange_fixture.h"
#include "tests/support/child_waits.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/lock_wait_signal.h"

namespace {

class RegistryTest : public InterchangeTest {
 protected:
  // The base fixture is set up before the key record and torn down after it, so the release still
  // runs inside the test environment.
  void SetUp() override {
    InterchangeTest::SetUp();
    RegKeyInit(&key, REG_CURRENT_USER);
  }
  void TearDown() override {
    RegKeyRelease(&key);
    InterchangeTest::TearDown();
  }
  // Tests write this file directly to plant a store, and read it back to compare bytes.
  std::string StoreFile() const { return Path("config/zelsal/registry.txt"); }
  RegKeyCtx key;
};

TEST_F(RegistryTest, NestedKeysOpenRelativeToTheOpenKeyOrAbsoluteBelowTheRoot) {
  ASSERT_EQ(RegKeyOpen(&key, "Software\\Ostrel", 1), 1);
  EXPECT_STREQ(key.path, "Software\\Ostrel");
  // The last argument 1 creates missing keys. As Software\Ostrel is open, the two names are joined
  // and the record's path grows by two levels.
  ASSERT_EQ(RegKeyOpen(&key, "WinZelm\\Drives", 1), 1);
  EXPECT_STREQ(key.path, "Software\\Ostrel\\WinZelm\\Drives");
  ASSERT_EQ(RegWriteText(&key, "C", "/srv/c"), 1);

  // Absolute while a key is open: below the root, not below the open key.
  EXPECT_EQ(RegKeyOpen(&key, "\\Software", 0), 1);
  // Found only if the open above moved the key to \Software: the relative name then leads to the
  // Drives key made earlier.
  EXPECT_EQ(RegKeyExists(&key, "Ostrel\\WinZelm\\Drives"), 1);
  // The leading backslash starts at the root, which holds Software but no Ostrel, although Ostrel
  // does exist below the open key.
  EXPECT_EQ(RegKeyExists(&key, "\\Ostrel"), 0);
  EXPECT_EQ(RegKeyExists(&key, "\\software\\OSTREL\\winzelm"), 1);   // names ignore case
  // Brackets and quotes also delimit keys and value names in the store's text, so a name holding
  // them must come through writing and parsing unchanged.
  std::string odd = Utf8ToMazText("\\Software\\Klucz [ł] \"100%\"");
  ASSERT_EQ(RegKeyCreate(&key, odd.c_str()), 1);
  EXPECT_EQ(RegKeyExists(&key, odd.c_str()), 1);   // read back from the file

  // A missing key without the create flag: refused, logged, the open key stays.
  EXPECT_EQ(RegKeyOpen(&key, "Nowhere", 0), 0);
  // The path is kept as it was given, leading backslash included.
  EXPECT_STREQ(key.path, "\\Software");
  EXPECT_NE(Log().find("LGM(250): Nowhere"), std::string::npos);

  RegKeyRelease(&key);
  EXPECT_STREQ(key.path, "");
  // With no key open, a path without a leading backslash starts at the root too.
  ASSERT_EQ(RegKeyOpen(&key, "SOFTWARE\\ostrel\\WINZELM\\drives", 0), 1);
  char text[32];
  EXPECT_EQ(RegReadText(&key, "c", text, sizeof text), 1);
  EXPECT_STREQ(text, "/srv/c");
}

TEST_F(RegistryTest, TypedValuesReadBackAndTypeChecksOfTexts) {
  ASSERT_EQ(RegKeyOpen(&key, "Software\\Test", 1), 1);
  double pi = 3.25;
  // A zero, a quote, a backslash and a line feed would each upset a line of text if stored as they
  // are, so they must survive the trip through the file.
  unsigned char blob[] = {0, 1, 0xFF, '"', '\\', 0x0A};
  // Low byte first: the low half is 1 and the high half 2, as the two checks on the read value
  // expect.
  unsigned char qword[8] = {1, 0, 0, 0, 2, 0, 0, 0};
  std::string polish = Utf8ToMazText("Zażółć \"gęślą\" \\ jaźń\n");
  ASSERT_EQ(RegWriteText(&key, "Text", polish.c_str()), 1);
  ASSERT_EQ(RegWriteInt(&key, "Int", -7), 1);
  ASSERT_EQ(RegWriteDouble(&key, "Double", &pi), 1);
  ASSERT_EQ(RegWriteBinary(&key, "Blob", blob, sizeof blob), 1);
  ASSERT_EQ(RegWriteValue(&key, "Qword", qword, 8, REG_TYPE_INT64), 1);
  ASSERT_EQ(RegWriteValue(&key, "Bare", "abc", 3, REG_TYPE_TEXT), 1);   // a text without its NUL

  // A second record opens the same key, so the values must come from the store and not from the
  // record that wrote them.
  RegKeyCtx other;
  RegKeyInit(&other, REG_CURRENT_USER);
  ASSERT_EQ(RegKeyOpen(&other, "\\Software\\Test", 0), 1);
  char text[64];
  EXPECT_EQ(RegReadText(&other, "Text", text, sizeof text), 1);
  EXPECT_EQ(std::string(text), polish);
  EXPECT_EQ(RegReadInt(&other, "Int"), -7);
  EXPECT_EQ(RegReadDouble(&other, "Double"), 3.25);
  RegQword q;
  RegReadQword(&other, "Qword", &q);
  EXPECT_EQ(q.low, 1);
  EXPECT_EQ(q.high, 2);
  unsigned char back[16];
  uint32_t type = 0;
  EXPECT_EQ(RegReadValue(&other, "Blob", back, sizeof back, &type), 6);
  EXPECT_EQ(type, REG_TYPE_BINARY);
  EXPECT_EQ(std::memcmp(back, blob, 6), 0);
  // A text stored without its NUL is still terminated in the caller's buffer.
  std::memset(text, 'x', sizeof text);
  // Size 4 is the exact fit for three characters and the NUL. The buffer was filled with 'x', so
  // the terminator can only come from the read.
  EXPECT_EQ(RegReadText(&other, "Bare", text, 4), 1);
  EXPECT_STREQ(text, "abc");

  // A 4-byte number is no text; a value that does not fit the buffer, or is missing, is not read.
  EXPECT_EQ(RegReadText(&other, "Int", text, sizeof text), 0);
  // The blob has 6 bytes and 5 are offered: the read is refused, not cut short.
  EXPECT_EQ(RegReadValue(&other, "Blob", back, 5, &type), 0);
  // Failure is told through the result itself, -1 for an integer and 0 for a double, so a stored
  // -1 or 0 looks the same to the caller; the log entry tells them apart.
  EXPECT_EQ(RegReadInt(&other, "Missing"), -1);
  EXPECT_EQ(RegReadDouble(&other, "Missing"), 0);
  EXPECT_NE(Log().find("LGM(251): Blob Missing"), std::string::npos);
  RegKeyRelease(&other);
}

TEST_F(RegistryTest, EnumerationInfoRenameAndDelete) {
  ASSERT_EQ(RegKeyOpen(&key, "Software\\Enum", 1), 1);
  for (const char* sub : {"beta", "Alpha", "gamma"}) ASSERT_EQ(RegKeyCreate(&key, sub), 1);
  ASSERT_EQ(RegWriteInt(&key, "Zeta", 1), 1);
  ASSERT_EQ(RegWriteText(&key, "eta", "longest value"), 1);
  ASSERT_EQ(RegWriteInt(&key, "theta", 3), 1);

  RegKeyInfoRec info;
  ASSERT_EQ(RegKeyInfo(&key, &info), 1);
  EXPECT_EQ(info.subkeys, 3u);
  EXPECT_EQ(info.longestSubkeyName, 5u);
  EXPECT_EQ(info.values, 3u);
  EXPECT_EQ(info.longestValueName, 5u);
  // "longest value" is 13 characters and its NUL is counted, giving 14; the two integers take 4
  // bytes each.
  EXPECT_EQ(info.longestValueData, 14u);
  EXPECT_GT(info.lastChange, 0);

  std::string subkeys, values;
  char name[32];
  // The index rises from 0 until the call returns 0, which marks the end of the list.
  for (uint32_t i = 0; RegKeyEnumSubkey(&key, i, name, sizeof name); i++) subkeys += std::string(name) + ",";
  for (uint32_t i = 0; RegKeyEnumValue(&key, i, name, sizeof name); i++) values += std::string(name) + ",";
  EXPECT_EQ(subkeys, "Alpha,beta,gamma,");
  // Sorted without regard to case and not in order of writing: by byte value "Zeta" would come
  // before "eta".
  EXPECT_EQ(values, "eta,theta,Zeta,");

  EXPECT_EQ(RegValueRename(&key, "Zeta", "ETA"), 0);   // the new name exists (in another case)
  EXPECT_EQ(RegReadInt(&key, "Zeta"), 1);
  EXPECT_EQ(RegValueRename(&key, "Zeta", "Iota"), 1);
  uint32_t type = 0, size = 0;
  // A rename carries the type and the data size over to the new name.
  EXPECT_EQ(RegValueInfo(&key, "Iota", &type, &size), 1);
  EXPECT_EQ(type, REG_TYPE_INT32);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(RegValueExists(&key, "Zeta"), 0);
  EXPECT_EQ(RegValueRename(&key, "Zeta", "Kappa"), 0);  // the old one is gone
  EXPECT_EQ(RegValueDelete(&key, "iota"), 1);
  EXPECT_EQ(RegValueDelete(&key, "iota"), 0);
}

TEST_F(RegistryTest, DeleteTreeRemovesNestedSubkeysAndOnlyThatTree) {
  ASSERT_EQ(RegKeyOpen(&key, "Software\\Tree\\A\\B\\C", 1), 1);
  ASSERT_EQ(RegWriteInt(&key, "deep", 1), 1);
  // A second branch below A makes the delete cover siblings as well as depth. The path is absolute
  // because the open key is now C.
  ASSERT_EQ(RegKeyCreate(&key, "\\Software\\Tree\\A\\B2"), 1);
  ASSERT_EQ(RegKeyCreate(&key, "\\Software\\Tree\\Keep"), 1);
  ASSERT_EQ(RegKeyOpen(&key, "\\Software\\Tree", 0), 1);
  EXPECT_EQ(RegKeyDeleteTree(&key, "A"), 1);
  EXPECT_EQ(RegKeyExists(&key, "A"), 0);
  EXPECT_EQ(RegKeyExists(&key, "Keep"), 1);
  EXPECT_STREQ(key.path, "\\Software\\Tree");   // the record's key is given back
  EXPECT_EQ(RegKeyDeleteTree(&key, "A"), 0);
  EXPECT_EQ(RegKeyDeleteTree(&key, ""), 0);     // never the open key itself by accident
  EXPECT_EQ(RegKeyExists(&key, "Keep"), 1);
}

TEST_F(RegistryTest, StoreSurvivesARestartOfTheProgram) {
  // The child stands for an earlier run. What it stores reaches the parent through the file only,
  // since memory is not shared after the fork.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    RegKeyCtx k;
    RegKeyInit(&k, REG_CURRENT_USER);
    int ok = RegKeyOpen(&k, "Software\\Ostrel\\WinZelm", 1) && RegWriteInt(&k, "Run", 42);
    RegKeyRelease(&k);
    SaveBir1Sid("SESSION-1");
    // _exit skips the fixture's teardown and the exit handlers, which belong to the parent; the
    // exit code carries the result.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  AwaitChildEnd(child, &status, "the first run of the program to store its keys");
  // WEXITSTATUS has a meaning only after a normal exit, so a child ended by a signal fails here as
  // well.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  char sid[31];
  LoadBir1Sid(sid, sizeof sid);
  EXPECT_STREQ(sid, "SESSION-1");
  // The child spelled the key out as Software\Ostrel\WinZelm; opening it here by the constant
  // shows that both lead to the same key.
  ASSERT_EQ(RegKeyOpen(&key, REG_PRODUCT_KEY, 0), 1);
  EXPECT_EQ(RegReadInt(&key, "Run"), 42);
  // No temporary file is left beside the store.
  std::vector<PlatDirEntry> left;
  PlatListDir(Path("config/zelsal").c_str(), "*.TMP", &left);
  EXPECT_TRUE(left.empty());
}

TEST_F(RegistryTest, MissingSessionIdentifierLeavesTheBufferEmpty) {
  char sid[31];
  // Filled with 'x' first, so the zeros found at both ends must have been written by the load.
  std::memset(sid, 'x', sizeof sid);
  LoadBir1Sid(sid, sizeof sid);
  EXPECT_EQ(sid[0], '\0');
  EXPECT_EQ(sid[30], '\0');
}

TEST_F(RegistryTest, DamagedStoreIsReadAsFarAsItGoesAndNeverOverwritten) {
  std::string damaged =
      "; hand-edited\n"
      "[Software\\Ostrel\\WinZelm\\Drives]\n"
      "\"D\"=text:\"/mnt/d\"\n"
      "this line is not ours\n";
  PlatMkDirs(Path("config/zelsal").c_str());
  WriteFile(StoreFile(), damaged);
  // The value stands before the unreadable line and is still served; the drive letter matches in
  // either case.
  EXPECT_EQ(RegDriveRootLookup('d'), "/mnt/d");
  ASSERT_EQ(RegKeyOpen(&key, "Software\\Ostrel\\WinZelm\\Drives", 0), 1);
  EXPECT_EQ(RegWriteText(&key, "E", "/mnt/e"), 0);
  EXPECT_NE(Log().find("LGM(252): E"), std::string::npos);
  // Compared byte for byte, so the hand-written comment and the unreadable line must both still be
  // there.
  EXPECT_EQ(ReadFile(StoreFile()), damaged);
}

// Another program holding the store's lock file: a change waits for it as
// long as it is held (the notice after a second) and is made once it is
// let go; Esc at the notice gives the change up, told naming the lock file,
// and the store stays as it was.
TEST_F(RegistryTest, AChangeWaitsForTheStoresLockHeldElsewhere) {
  ASSERT_EQ(RegKeyOpen(&key, REG_PRODUCT_KEY, 1), 1);
  ASSERT_EQ(RegWriteText(&key, "BIR1_SID", "FIRST"), 1);
  const std::string lockFile = Path("config/zelsal/registry.lck");
  // The handle is left open on return, so the lock outlasts the call. The path is captured by copy
  // and does not depend on the test's variable.
  auto holdStore = [lockFile] {
    PlatFile file = PLAT_NO_FILE;
    return PlatFileOpen(lockFile.c_str(), PLAT_READ_WRITE, PLAT_OPEN_ALWAYS, &file) == PLAT_OK &&
           PlatFileLock(file, 0, 1, true) == PLAT_OK;
  };
  char sid[31];
  {
    SCOPED_TRACE("let go at the notice");
    pid_t other = StartHoldingWorkstation(holdStore, [] { return true; }, LetGo::AT_NOTICE);
    ASSERT_GT(other, 0);
    EXPECT_EQ(RegWriteText(&key, "BIR1_SID", "SECOND"), 1);
    EXPECT_TRUE(HoldingWorkstationDone(other));
    // The count runs on through the test: one notice here, two after the next block.
    EXPECT_EQ(screen->noticeCount, 1);
    LoadBir1Sid(sid, sizeof sid);
    EXPECT_STREQ(sid, "SECOND");
    EXPECT_TRUE(Boxes().empty());
  }
  {
    SCOPED_TRACE("given up at the notice");
    // Taken before the lock is held, as the reference for the comparison after the refused write.
    const std::string stored = ReadFile(StoreFile());
    HeldElsewhere other(EnvCurrent(), holdStore);
    ASSERT_TRUE(other.Held());
    screen->keys = {SCREEN_KEY_ESC};
    EXPECT_EQ(RegWriteText(&key, "BIR1_SID", "THIRD"), 0);
    EXPECT_EQ(screen->noticeCount, 2);
    // An empty queue shows that the wait itself took the Esc.
    EXPECT_TRUE(screen->keys.empty());
    const std::vector<std::string> told = {
        Utf8ToMazText("Plik zajęty na innym stanowisku: registry.lck\nPowtórz operację, gdy plik zostanie zwolniony.")};
    EXPECT_EQ(Boxes(), told);
    EXPECT_EQ(ReadFile(StoreFile()), stored);
    EXPECT_NE(Log().find("LGM(252): BIR1_SID"), std::string::npos);
  }
  LoadBir1Sid(sid, sizeof sid);
  EXPECT_STREQ(sid, "SECOND");
}

// DeepPath(3) gives K\K\K. The first level is there before the loop, so 0 yields one level as
// well.
std::string DeepPath(size_t levels) {
  std::string path = "K";
  for (size_t i = 1; i < levels; i++) path += "\\K";
  return path;
}

TEST_F(RegistryTest, KeyDeeperThanTheStoreKeepsMarksItDamaged) {
  std::string deep =
      "[Software\\Ostrel\\WinZelm\\Drives]\n"
      "\"D\"=text:\"/mnt/d\"\n"
      "[" + DeepPath(100000) + "]\n"
      "\"X\"=text:\"x\"\n";
  PlatMkDirs(Path("config/zelsal").c_str());
  WriteFile(StoreFile(), deep);
  EXPECT_EQ(RegDriveRootLookup('d'), "/mnt/d");
  // Not even the topmost level of the refused key appears.
  EXPECT_EQ(RegKeyExists(&key, "K"), 0);
  ASSERT_EQ(RegKeyOpen(&key, "Software\\Ostrel\\WinZelm\\Drives", 0), 1);
  // The damage counts for the whole store: a write to the intact Drives key is refused too.
  EXPECT_EQ(RegWriteText(&key, "E", "/mnt/e"), 0);
  EXPECT_EQ(ReadFile(StoreFile()), deep);
}

TEST_F(RegistryTest, KeysAreCreatedDownToTheDepthLimit) {
  struct Case {
    size_t levels;
    int created;
  };
  // The deepest allowed key comes first, so the check after the loop can show that it outlived the
  // refused one.
  for (const Case& c : {Case{REG_MAX_DEPTH, 1}, Case{REG_MAX_DEPTH + 1, 0}}) {
    SCOPED_TRACE(c.levels);
    std::string path = "\\" + DeepPath(c.levels);
    EXPECT_EQ(RegKeyCreate(&key, path.c_str()), c.created);
    EXPECT_EQ(RegKeyExists(&key, path.c_str()), c.created);
    RegKeyCtx other;
    RegKeyInit(&other, REG_CURRENT_USER);
    // Opening with the create flag must keep the same limit as creating directly.
    EXPECT_EQ(RegKeyOpen(&other, path.c_str(), 1), c.created);
    RegKeyRelease(&other);
  }
  // The refused key left the store as it was.
  EXPECT_EQ(RegKeyExists(&key, ("\\" + DeepPath(REG_MAX_DEPTH)).c_str()), 1);
}

TEST_F(RegistryTest, DriveRootsComeFromTheProductKey) {
  ASSERT_EQ(RegKeyOpen(&key, "Software\\Ostrel\\WinZelm\\Drives", 1), 1);
  ASSERT_EQ(RegWriteText(&key, "K", "/srv/k"), 1);
  EXPECT_EQ(RegDriveRootLookup('k'), "/srv/k");
  EXPECT_EQ(RegDriveRootLookup('L'), "");
  std::string before = Log();
  PlatSetDriveRootLookup(RegDriveRootLookup);
  // The variable is removed so that the root must come from the registry lookup.
  unsetenv("ZELSAL_DRIVE_K");
  EXPECT_EQ(PlatTranslatePath("K:\\FIRMA\\Z5.DBF"), "/srv/k/FIRMA/Z5.DBF");
  // The lookup is a setting of the whole process, so it is taken back before other tests translate
  // paths.
  PlatSetDriveRootLookup(nullptr);
  EXPECT_EQ(Log(), before);   // a drive without a root is no error
}

}  // namespace
