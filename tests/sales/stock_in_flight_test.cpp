// A change of stock made with the line that holds it (a sales line's STA),
// its workstation cut off at each of its writes in turn. Another
// workstation then moves the same goods, by the same quantity or by
// another, before anyone reads the line; the line's reader settles it
// first. Whatever the cut, the goods end holding the start, the other's
// movement, and exactly what the line says it holds.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "db/change_mark.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "app/stock_journal.h"
#include "masterdata/stock_update.h"
#include "platform/files.h"
#include "platform/screen_hook.h"
#include "tables/masterdata_tables.h"
#include "tests/support/child_waits.h"
#include "tests/app/stock_journal_entries.h"
#include "tests/sales/sales_fixture.h"
#include "tests/sales/write_kill.h"
#include "ui/keyboard.h"

namespace {

// The reads of the file `countedFile` (its inode) longer than one slot of a
// journal: reads of the whole journal, counted while it is set.
ino_t countedFile = 0;
long wholeReads = 0;

}  // namespace

// The data syncs of the same file, counted while it is set.
long fileSyncs = 0;
// The data syncs of each file watched (its inode), counted while it is watched.
std::map<ino_t, long> watchedSyncs;

// A power cut: the file `keptPath` (its inode `keptFile`) as its last sync
// left it, kept from the arming on; at the `cutAfter`-th sync of the file
// `cutFile` it is given back those bytes, every later write of it lost,
// and the process dies there.
ino_t keptFile = 0, cutFile = 0;
std::string keptPath, keptImage;
long cutAfter = 0;

// The whole file at `path`, read past the shims.
std::string BytesOf(const std::string& path) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY);
  char block[8192];
  for (ssize_t n; fd >= 0 && (n = syscall(SYS_read, fd, block, sizeof block)) > 0;)
    bytes.append(block, static_cast<size_t>(n));
  if (fd >= 0) close(fd);
  return bytes;
}

extern "C" int fdatasync(int fd) {
  int done = static_cast<int>(syscall(SYS_fdatasync, fd));
  const int cause = errno;
  struct stat file;
  if ((countedFile != 0 || !watchedSyncs.empty() || keptFile != 0) && fstat(fd, &file) == 0) {
    if (file.st_ino == countedFile) fileSyncs++;
    auto watched = watchedSyncs.find(file.st_ino);
    if (watched != watchedSyncs.end()) watched->second++;
    if (done == 0 && file.st_ino == keptFile) keptImage = BytesOf(keptPath);
    if (done == 0 && file.st_ino == cutFile && --cutAfter == 0) {
      const int kept = open(keptPath.c_str(), O_WRONLY | O_TRUNC);
      const bool back = kept >= 0 && syscall(SYS_pwrite64, kept, keptImage.data(), keptImage.size(), 0) ==
                                         static_cast<long>(keptImage.size());
      _exit(back ? 0 : 6);
    }
  }
  errno = cause;
  return done;
}

namespace {

// Once set, `beforeRefusals` runs right after the `readsPassing`-th whole
// read of the journal (`countedFile`) from then on, and every whole read
// after it is refused: a workstation's work meets the reader between its
// reads of the journal, whose disk then refuses it.
std::function<void()> beforeRefusals;
long readsPassing = 1;
bool refusingWholeReads = false;

}  // namespace

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  ssize_t done = syscall(SYS_pread64, fd, buffer, count, offset);
  int cause = errno;
  struct stat file;
  if (countedFile != 0 && count > 8192 && fstat(fd, &file) == 0 && file.st_ino == countedFile) {
    wholeReads++;
    if (refusingWholeReads) {
      done = -1;
      cause = EIO;
    } else if (beforeRefusals && --readsPassing == 0) {
      const std::function<void()> between = std::move(beforeRefusals);
      beforeRefusals = nullptr;
      between();
      refusingWholeReads = true;
    }
  }
  errno = cause;
  return done;
}

namespace {

constexpr long LINE = 1;

// Another workstation's look while a box stands: F10 in a key script forks
// a child, which runs `look` with opens of its own (its locks are its own)
// and ends with what it answers (0: all it tried it could do).
std::function<int()> lookAtTheBox;
std::vector<int> answersAtTheBox;

int LookAtTheBox(int32_t, int32_t) {
  pid_t other = fork();
  if (other == 0) _exit(lookAtTheBox());
  int status = 0;
  const bool ended = AwaitChildEnd(other, &status, "the other workstation to look at the box");
  answersAtTheBox.push_back(ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return 0;
}

// F10 looks with `look` for a scope.
struct LookingAtTheBox {
  explicit LookingAtTheBox(std::function<int()> look) {
    lookAtTheBox = std::move(look);
    answersAtTheBox.clear();
    g4set_key_to(KEY_F10, LookAtTheBox);
  }
  ~LookingAtTheBox() { g4set_key_to(KEY_F10, nullptr); }
  LookingAtTheBox(const LookingAtTheBox&) = delete;
  LookingAtTheBox& operator=(const LookingAtTheBox&) = delete;
};

// Whether a fresh open of `path` takes the byte at `at` exclusively: no
// other workstation (nor another open of this process) holds it.
bool ByteFree(const std::string& path, uint64_t at) {
  PlatFile file = PLAT_NO_FILE;
  const bool free = PlatFileOpen(path.c_str(), PLAT_READ_WRITE, PLAT_OPEN_EXISTING, &file) == PLAT_OK &&
                    PlatFileLock(file, at, 1, true) == PLAT_OK;
  if (file != PLAT_NO_FILE) PlatFileClose(file);
  return free;
}

// What another workstation finds of line `record` of the lines file
// `path`, its flag at `flagAt` of the file: 0 when it takes the line's lock
// and reads the line holding nothing, 1 when the lock is held, 4 when the
// line holds otherwise.
int LookAtTheLine(const std::string& path, long record, uint64_t flagAt) {
  char flag = 0;
  size_t got = 0;
  PlatFile file = PLAT_NO_FILE;
  const bool read = PlatFileOpen(path.c_str(), PLAT_READ, PLAT_OPEN_EXISTING, &file) == PLAT_OK &&
                    PlatFileRead(file, flagAt, &flag, 1, &got) == PLAT_OK && got == 1;
  if (file != PLAT_NO_FILE) PlatFileClose(file);
  return (ByteFree(path, db_lock_record_offset(record)) ? 0 : 1) | (read && flag == LINE_HOLDS_NOTHING ? 0 : 4);
}

// The data syncs of the files named (paths), counted from its making to its end.
class SyncWatch {
 public:
  explicit SyncWatch(const std::vector<std::string>& files) {
    for (const std::string& path : files) {
      struct stat file;
      EXPECT_EQ(stat(path.c_str(), &file), 0) << path;
      inodes.push_back(file.st_ino);
      watchedSyncs[file.st_ino] = 0;
    }
  }
  ~SyncWatch() { watchedSyncs.clear(); }
  SyncWatch(const SyncWatch&) = delete;
  SyncWatch& operator=(const SyncWatch&) = delete;
  // Each file's syncs so far, in their order.
  std::vector<long> Counts() const {
    std::vector<long> counts;
    for (ino_t inode : inodes) counts.push_back(watchedSyncs[inode]);
    return counts;
  }

 private:
  std::vector<ino_t> inodes;
};

class StockInFlightTest : public SalesScreenTest {
 protected:
  void SetUp() override {
    SalesScreenTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5TOWA(0), 0);
    AppendRecord(Z5TOWA.table, {{"KOD", "T1"}, {"NA1", "Towar"}, {"ILO", "10"}, {"CSN", "100"}, {"VZS", "23"}});
    AppendSalesDocument(Z5SPRZ, Z5SPRE, 1, 1, "FV", "20261210", {},
                        {{{"KOT", "T1"}, {"NA1", "Towar"}, {"ILO", "3"}, {"ZRP", "1"}, {"STA", "N"}}});
    d4close_all(&env->engine);
  }

  static bool OpenLines() { return OpenZ5SPRE(0, 0, SALES_MAIN) == 0; }

  // The line's STA set as stored before the change.
  void StoreLineHolding(char sta) {
    ASSERT_TRUE(OpenLines());
    ChangeRecord(Z5SPRE.table, LINE, {{"STA", std::string(1, sta)}});
    d4close_all(&env->engine);
  }

  // Where the line's STA lies in its file; the lines open.
  static uint64_t StaOfTheLine() {
    return static_cast<uint64_t>(d4record_position(Z5SPRE.table, LINE)) +
           static_cast<uint64_t>(d4field(Z5SPRE.table, "STA")->offset);
  }

  // Workstation A's change: 3 of T1 taken out with the line saying it holds
  // them (`holds` 'T'), or given back with the line saying it holds none.
  // What the stock update wrote: 1, STOCK_LEFT, or 0 (nothing of it stands).
  // As a step of the line's `change` when given.
  static int Change(char holds, LineStockChange* change = nullptr) {
    if (d4go(Z5SPRE.table, LINE) != 0) return -9;
    const StockHolder holder{Z5SPRE.table, "STA", holds, nullptr, change};
    int written = 0;
    aktualizuj_ilosc("T1", "Towar", holds == 'T' ? 3 : -3, 0, &written, &holder);
    return written;
  }

  // The goods' stock and the line's STA as stored, read by nobody's rules.
  std::string Stored() {
    d4close_all(&env->engine);
    EXPECT_EQ(OpenZ5TOWA(0), 0);
    EXPECT_TRUE(OpenLines());
    std::string out;
    if (d4go(Z5TOWA.table, 1) == 0) {
      std::string stock = FieldText(Z5TOWA.table, "ILO");
      out += stock.erase(0, stock.find_first_not_of(' '));
    }
    if (d4go(Z5SPRE.table, LINE) == 0) out += " " + FieldText(Z5SPRE.table, "STA");
    d4close_all(&env->engine);
    return out;
  }

  // Workstation B's sale of `quantity` T1, then the line read as the next
  // reader reads it: settled first. The stock and STA after them.
  std::string MovedByBThenRead(double quantity) {
    d4close_all(&env->engine);
    env->engine.error_code = 0;
    int written = 0;
    EXPECT_EQ(aktualizuj_ilosc("T1", "Towar", quantity, 0, &written), 0);
    EXPECT_EQ(written, 1);
    EXPECT_TRUE(OpenLines());
    EXPECT_EQ(SettleStockOf(Z5SPRE.table), 0);
    return Stored();
  }

  // No change left in the journal.
  void ExpectJournalEmpty() {
    StockJournal journal((dir + "firma/Z5TOWA26.DBF").c_str());
    bool unreadable = true;
    EXPECT_TRUE(journal.Entries(&unreadable).empty());
    EXPECT_FALSE(unreadable);
  }

  // A journal whose every slot holds a settled change of another line.
  void FillJournal(const std::string& goods) {
    {
      StockJournal journal(goods.c_str());
      ASSERT_EQ(journal.Begin(ChangeOfThree("T1", 99)), 0);
    }
    const std::string path = goods.substr(0, goods.size() - 3) + "STK";
    // The journal's own header, then its first entry.
    const std::string written = ReadFile(path);
    std::string all = written.substr(0, 8192);
    std::string entry = written.substr(8192);
    entry[0] = STOCK_NOT_DONE;
    entry.resize(8192, ' ');
    for (int slot = 1; slot < 4096; slot++) all += entry;
    WriteFile(path, all);
  }

  // The writes A's change makes, counted once in this process.
  long WritesOfTheChange(char holds) {
    EXPECT_TRUE(KeepFirmAside(env, dir, OpenLines));
    const long before = PositionedWrites();
    EXPECT_EQ(Change(holds), 1);
    const long writes = PositionedWrites() - before;
    EXPECT_TRUE(PutFirmBack(env, dir, OpenLines));
    d4close_all(&env->engine);
    return writes;
  }

  // The write of the change (`holds`) cut off after which its line stands
  // marked as in the change, its goods at `stock`; 0 when none leaves it so.
  long WriteLeavingTheLineMarked(char holds, const std::string& stock) {
    const long writes = WritesOfTheChange(holds);
    for (long k = 1; k <= writes; k++) {
      EXPECT_TRUE(PutFirmBack(env, dir, OpenLines));
      EXPECT_TRUE(KilledAtWrite(env, k, OpenLines, [holds] { Change(holds); }));
      if (Stored() == stock + " " + LINE_IN_CHANGE) return k;
    }
    return 0;
  }

};

// The change, and B's sale after its cut.
struct Direction {
  const char* name;
  char sta;               // the line's STA before the change
  const char* before;     // the stock before it
  char holds;
  const char* after;      // the stock after it
  double b;               // what B sells
  const char* lockless = "";   // files on a share without locks: one workstation, which settles its own cut
};
const Direction TAKING = {"TakenThenSoldAsMuch", 'N', "10.0000", 'T', "7.0000", 3};
const Direction GIVING = {"GivenBackThenSoldAsMuch", 'T', "7.0000", 'N', "10.0000", 3};

void PrintTo(const Direction& d, std::ostream* out) { *out << d.name; }

// Files on a share without locks for a scope.
struct LocklessShare {
  explicit LocklessShare(const char* pattern) { PlatSetLockless(pattern); }
  ~LocklessShare() { PlatSetLockless(""); }
};

class StockInFlightKillTest : public StockInFlightTest, public ::testing::WithParamInterface<Direction> {};

// Killed at each write of the change, taking and giving back, B selling
// the same quantity of T1 or another before the line is read: the goods hold the start, B's sale
// and what the line's STA says, and the journal is left empty. On a share
// without locks, where no slot's lock tells a cut change from one under
// way, the next opening settles it all the same.
TEST_P(StockInFlightKillTest, AChangeCutOffAtEachWriteIsSettledExactlyWhateverTheOtherWorkstationMoved) {
  const Direction& d = GetParam();
  const LocklessShare share(d.lockless);
  StoreLineHolding(d.sta);
  if (d.holds == 'N') {
    // 7 in stock while the line holds 3.
    ASSERT_EQ(OpenZ5TOWA(0), 0);
    ASSERT_EQ(change_locked(Z5TOWA.table, 1, [] { f4assign_double(d4field(Z5TOWA.table, "ILO"), 7); }), 0);
    d4close_all(&env->engine);
  }
  const long writes = WritesOfTheChange(d.holds);
  ASSERT_GE(writes, 4);
  int happened = 0, notHappened = 0;
  for (long k = 1; k <= writes; k++) {
    SCOPED_TRACE("killed at write " + std::to_string(k));
    ASSERT_TRUE(PutFirmBack(env, dir, OpenLines));
    ASSERT_TRUE(KilledAtWrite(env, k, OpenLines, [&d] { Change(d.holds); }));
    // What the cut left, read off the files: the goods written or not.
    const std::string left = Stored();
    const bool done = left.rfind(d.after, 0) == 0;
    ASSERT_TRUE(done || left.rfind(d.before, 0) == 0) << left;
    (done ? happened : notHappened)++;
    const double start = d.holds == 'T' ? 10 : 7;
    const double stock = start - d.b - (d.holds == 'T' ? 3 : -3) * done;
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.4f %c", stock, done ? d.holds : d.sta);
    EXPECT_EQ(MovedByBThenRead(d.b), expected);
    ExpectJournalEmpty();
  }
  EXPECT_GT(happened, 0);
  EXPECT_GT(notHappened, 0);
}

INSTANTIATE_TEST_SUITE_P(Directions, StockInFlightKillTest,
                         ::testing::Values(TAKING, GIVING, Direction{"TakenThenSoldOther", 'N', "10.0000", 'T', "7.0000", 2},
                                           Direction{"GivenBackThenSoldOther", 'T', "7.0000", 'N', "10.0000", 2},
                                           Direction{"TakenOnAShareWithoutLocks", 'N', "10.0000", 'T', "7.0000", 3,
                                                     "/firma/"}),
                         [](const ::testing::TestParamInfo<Direction>& info) { return std::string(info.param.name); });

// The goods written by a hand outside the stock update after the cut (so
// they hold neither figure): the reader tells the operator and the error
// log to check them, and leaves the line as it stands.
TEST_F(StockInFlightTest, GoodsThatHoldNeitherFigureAreToldAndTheLineLeftAsItIs) {
  // Cut right after the journal's entry: the goods not written yet.
  const long writes = WritesOfTheChange('T');
  bool entered = false;
  for (long k = 1; k <= writes && !entered; k++) {
    ASSERT_TRUE(PutFirmBack(env, dir, OpenLines));
    d4close_all(&env->engine);
    ASSERT_TRUE(KilledAtWrite(env, k, OpenLines, [] { Change('T'); }));
    StockJournal journal((dir + "firma/Z5TOWA26.DBF").c_str());
    bool unreadable = false;
    entered = !journal.Entries(&unreadable).empty();
  }
  ASSERT_TRUE(entered);
  ASSERT_EQ(Stored(), "10.0000 N");
  ASSERT_EQ(OpenZ5TOWA(0), 0);
  ChangeRecord(Z5TOWA.table, 1, {{"ILO", "5"}});
  d4close_all(&env->engine);
  ASSERT_TRUE(OpenLines());
  {
    // At the box another workstation claims the entry's slot and takes the goods.
    const std::string journal = dir + "firma/Z5TOWA26.STK", goods = dir + "firma/Z5TOWA26.DBF";
    const LookingAtTheBox look([&] {
      return (ByteFree(journal, 0x40000001ull) ? 0 : 1) | (ByteFree(goods, db_lock_record_offset(1)) ? 0 : 2);
    });
    ASSERT_EQ(HeadlessSetScript("{F10}{F9}{ENTER}"), 0);
    EXPECT_EQ(SettleStockOf(Z5SPRE.table), 0);
    EXPECT_EQ(answersAtTheBox, std::vector<int>{0});
  }
  EXPECT_EQ(Stored(), "5.0000 N");
  for (const char* text : {"Sprawdź stan towaru T1:", "zmiana jego ilości z 10.0000 na 7.0000",
                           "nie została dokończona na stanowisku, którego praca została przerwana."})
    EXPECT_NE(seen.find(text), std::string::npos) << text << "\n" << seen;
  ExpectJournalEmpty();
}


// A finished change whose free never reached the disk, lost at a power cut
// after B moved the same goods (B saw the slot free): its entry reads
// pending again, its goods holding neither figure, or the one before it.
// A line stored exactly as the change left it proves the change done
// whatever its goods hold: it keeps its flag and nothing is told. A line
// changed since, or one the change left as it was, proves nothing: the
// goods judge it as ever.
TEST_F(StockInFlightTest, ALineStoredAsItsChangeLeftItProvesTheChangeDoneWhateverItsGoodsHoldSince) {
  struct Case {
    const char* name;
    char sta;              // the line's STA before the change, which leaves it T
    double b;              // what B takes out after it (negative: puts back)
    const char* quantity;  // the line's ILO as changed by hand since; nullptr: as the change left it
    const char* stored;    // the stock and STA once the line is read
    bool told;             // the goods told to be checked
  };
  const Case cases[] = {
      {"GoodsMovedOnSince", 'N', 2, nullptr, "5.0000 T", false},
      {"GoodsBackAtTheFigureBefore", 'N', -3, nullptr, "10.0000 T", false},
      {"LineChangedSince", 'N', 2, "4", "5.0000 N", true},
      {"LineLeftAsItWas", 'T', 2, nullptr, "5.0000 N", true},
  };
  ASSERT_TRUE(KeepFirmAside(env, dir, OpenLines));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenLines));
    d4close_all(&env->engine);
    StoreLineHolding(c.sta);
    ASSERT_TRUE(OpenLines());
    ASSERT_EQ(Change('T'), 1);
    d4close_all(&env->engine);
    int written = 0;
    ASSERT_EQ(aktualizuj_ilosc("T1", "Towar", c.b, 0, &written), 0);
    ASSERT_EQ(written, 1);
    if (c.quantity) {
      ASSERT_TRUE(OpenLines());
      ChangeRecord(Z5SPRE.table, LINE, {{"ILO", c.quantity}});
      d4close_all(&env->engine);
    }
    // The change took the journal's first slot, past its header.
    const std::string journal = dir + "firma/Z5TOWA26.STK";
    std::string bytes = ReadFile(journal);
    ASSERT_GT(bytes.size(), 8192u);
    ASSERT_EQ(bytes[8192], ' ');
    bytes[8192] = STOCK_PENDING;
    WriteFile(journal, bytes);
    seen.clear();
    ASSERT_EQ(HeadlessSetScript("{F9}{ENTER}"), 0);
    ASSERT_TRUE(OpenLines());
    EXPECT_EQ(SettleStockOf(Z5SPRE.table), 0);
    EXPECT_EQ(Stored(), c.stored);
    EXPECT_EQ(seen.find("Sprawdź stan towaru T1:") != std::string::npos, c.told) << seen;
    ExpectJournalEmpty();
  }
}

// A line's change from 3 to 5 (stock 7): its give-back's entry waits,
// owned and settled done, for the take, which continues it in the same
// slot, so another workstation never claims it nor finds two entries of the
// line; a change whose take never comes frees the entry when it goes.
TEST_F(StockInFlightTest, ALinesChangeKeepsOneEntryFromItsGiveBackToItsTake) {
  StoreLineHolding('T');
  ASSERT_EQ(OpenZ5TOWA(0), 0);
  ChangeRecord(Z5TOWA.table, 1, {{"ILO", "7"}});
  d4close_all(&env->engine);
  const std::string goods = dir + "firma/Z5TOWA26.DBF";
  auto entries = [&goods] {
    StockJournal other(goods.c_str());
    bool unreadable = true;
    std::vector<StockInFlight> all = other.Entries(&unreadable);
    EXPECT_FALSE(unreadable);
    std::string out;
    for (StockInFlight& e : all) {
      StockInFlight claimed;
      out += std::string(1, e.state) + e.step + (other.Claim(e.slot, &claimed) ? " claimed" : " owned") + ";";
    }
    return out;
  };
  ASSERT_TRUE(OpenLines());
  {
    LineStockChange change;
    ASSERT_EQ(Change('N', &change), 1);
    EXPECT_EQ(entries(), "TB owned;");
    ASSERT_EQ(d4go(Z5SPRE.table, LINE), 0);
    f4assign_double(d4field(Z5SPRE.table, "ILO"), 5);
    const StockHolder holder{Z5SPRE.table, "STA", 'T', nullptr, &change};
    int written = 0;
    EXPECT_EQ(aktualizuj_ilosc("T1", "Towar", 5, 0, &written, &holder), 0);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(entries(), "");
  }
  EXPECT_EQ(Stored(), "5.0000 T");
  ASSERT_TRUE(OpenLines());
  {
    LineStockChange change;
    ASSERT_EQ(d4go(Z5SPRE.table, LINE), 0);
    const StockHolder holder{Z5SPRE.table, "STA", 'N', nullptr, &change};
    int written = 0;
    EXPECT_EQ(aktualizuj_ilosc("T1", "Towar", -5, 0, &written, &holder), 0);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(entries(), "TB owned;");
  }
  EXPECT_EQ(entries(), "");
  EXPECT_EQ(Stored(), "10.0000 N");
  EXPECT_EQ(seen, "");
}

// Two lines taking their stock one after the other within a document's
// work, as lines typed into their form do: the lines' entry byte is set by
// the first change and synced once, each change syncs its journal's entry
// and frees it unsynced (its line, written as the change leaves it, proves
// it), and the work's end syncs the journal once, before anything writes
// its lines again, and clears the byte. A line alone pays both syncs.
TEST_F(StockInFlightTest, ADocumentsWorkSetsItsLinesEntryByteOnceAndSyncsItsLinesFreesAtItsEnd) {
  ASSERT_TRUE(OpenLines());
  AppendRecord(Z5SPRE.table, {{"KOT", "T1"}, {"NA1", "Towar"}, {"ILO", "1"}, {"ZRP", "1"}, {"STA", "N"}});
  { StockJournal made((dir + "firma/Z5TOWA26.DBF").c_str()); }
  // The lines' side file with their entry bytes, and the journal.
  const std::vector<std::string> files = {dir + "firma/Z5SPRE26.MRK", dir + "firma/Z5TOWA26.STK"};
  // Both lines' changes, given `holds`.
  auto both = [](char holds) {
    EXPECT_EQ(Change(holds), 1);
    ASSERT_EQ(d4go(Z5SPRE.table, LINE + 1), 0);
    const StockHolder holder{Z5SPRE.table, "STA", holds};
    int written = 0;
    EXPECT_EQ(aktualizuj_ilosc("T1", "Towar", holds == 'T' ? 1 : -1, 0, &written, &holder), 0);
    EXPECT_EQ(written, 1);
  };
  std::vector<long> changed, ended;
  bool standing = false;
  {
    const SyncWatch watch(files);
    {
      const LinesWork work(Z5SPRE.table);
      both('T');
      changed = watch.Counts();
      standing = db_entry_standing_of(Z5SPRE.table);
    }
    ended = watch.Counts();
  }
  EXPECT_EQ(changed, (std::vector<long>{2, 2}));
  EXPECT_EQ(ended, (std::vector<long>{2, 3}));
  EXPECT_TRUE(standing) << "the byte kept to the work's end";
  EXPECT_FALSE(db_entry_standing_of(Z5SPRE.table));
  d4close_all(&env->engine);
  EXPECT_EQ(Stored(), "6.0000 T");
  ExpectJournalEmpty();
  // Lines alone: each sets and clears the byte, and syncs its entry and its free.
  ASSERT_TRUE(OpenLines());
  {
    const SyncWatch watch(files);
    both('N');
    EXPECT_EQ(watch.Counts(), (std::vector<long>{3, 4}));
  }
  d4close_all(&env->engine);
  EXPECT_EQ(Stored(), "10.0000 N");
  ExpectJournalEmpty();
}

// A line's change outside a document's step, the power gone right after
// its journal's last sync (its entry's free, or the work's end that syncs
// it): every write of the lines not synced by then is lost. The line's
// last write is synced before its entry is freed, so the line reads back
// as the change left it, its goods with it, and nothing is told.
TEST_F(StockInFlightTest, APowerCutRightAfterALoneChangesFreeLeavesItsLineWithItsGoods) {
  struct Case {
    const char* name;
    char sta;               // the line's STA before the change
    const char* stock;      // the goods' before it
    void (*change)();
    const char* stored;     // the stock and STA once the line is read
  };
  const Case cases[] = {
      {"Take", 'N', "10", [] { Change('T'); }, "7.0000 T"},
      {"GiveBack", 'T', "7", [] { Change('N'); }, "10.0000 N"},
      // 3 given back, then 5 taken, the take continuing the give-back's entry.
      {"GiveBackThenTake", 'T', "7",
       [] {
         LineStockChange change;
         Change('N', &change);
         d4go(Z5SPRE.table, LINE);
         f4assign_double(d4field(Z5SPRE.table, "ILO"), 5);
         const StockHolder holder{Z5SPRE.table, "STA", 'T', nullptr, &change};
         aktualizuj_ilosc("T1", "Towar", 5, 0, nullptr, &holder);
       },
       "5.0000 T"},
      // Typed into its form: its free unsynced until the work's end.
      {"TakeInADocumentsWork", 'N', "10",
       [] {
         const LinesWork work(Z5SPRE.table);
         Change('T');
       },
       "7.0000 T"},
  };
  const std::string lines = dir + "firma/Z5SPRE26.DBF", journal = dir + "firma/Z5TOWA26.STK";
  { StockJournal made((dir + "firma/Z5TOWA26.DBF").c_str()); }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreLineHolding(c.sta);
    ASSERT_EQ(OpenZ5TOWA(0), 0);
    ChangeRecord(Z5TOWA.table, 1, {{"ILO", c.stock}});
    ASSERT_TRUE(KeepFirmAside(env, dir, OpenLines));
    long syncs = 0;
    {
      const SyncWatch watch({journal});
      c.change();
      syncs = watch.Counts()[0];
    }
    ASSERT_EQ(Stored(), c.stored) << "the change whole";
    ASSERT_GT(syncs, 0);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenLines));
    pid_t cut = fork();
    if (cut == 0) {
      d4close_all(&env->engine);
      if (!OpenLines()) _exit(3);
      struct stat file;
      keptPath = lines;
      keptImage = BytesOf(lines);
      keptFile = stat(lines.c_str(), &file) == 0 ? file.st_ino : 0;
      cutFile = stat(journal.c_str(), &file) == 0 ? file.st_ino : 0;
      cutAfter = syncs;
      c.change();
      _exit(4);
    }
    int status = 0;
    ASSERT_TRUE(AwaitChildEnd(cut, &status, "the power to go after the change's last sync of its journal"));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_EQ(HeadlessSetScript("{F9}{ENTER}"), 0);
    seen.clear();
    ASSERT_TRUE(OpenLines());
    ASSERT_EQ(d4go(Z5SPRE.table, LINE), 0);
    EXPECT_EQ(SettleStockOf(Z5SPRE.table, LINE), 0);
    EXPECT_EQ(Stored(), c.stored);
    EXPECT_EQ(seen, "");
    ExpectJournalEmpty();
    ASSERT_TRUE(PutFirmBack(env, dir, OpenLines));
    d4close_all(&env->engine);
  }
}

// A take of 3 (stock 10) stopped right after it marked its line as in the
// change (its entry in the journal, its goods not written yet), while a
// workstation cut off elsewhere left the lines' entry byte set: the
// settling of another line, which finds that byte dead and reads the
// lines, leaves the live change's line as it is and tells nothing; the
// change, let go on, ends whole. Cut off there instead, its journal then
// emptied, the line's mark is all that is left of the change: told,
// naming the goods and the line, and the line holds nothing (the goods
// were never written: the stock is exact).
TEST_F(StockInFlightTest, ALineMarkedInALiveChangeIsLeftToItAndOneWhoseEntryIsGoneIsTold) {
  ASSERT_TRUE(OpenLines());
  AppendRecord(Z5SPRE.table, {{"KOT", "T1"}, {"NA1", "Towar"}, {"ILO", "1"}, {"ZRP", "1"}, {"STA", "N"}});
  d4close_all(&env->engine);
  const long marked = WriteLeavingTheLineMarked('T', "10.0000");
  ASSERT_GT(marked, 0);
  const std::string markedLine = std::string("10.0000 ") + LINE_IN_CHANGE;
  ASSERT_TRUE(PutFirmBack(env, dir, OpenLines));
  ASSERT_TRUE(CutOffAfter(env, OpenLines, [] { db_entry_begin(Z5SPRE.table); }));
  pid_t a = fork();
  if (a == 0) {
    d4close_all(&env->engine);
    if (!OpenLines()) _exit(3);
    KillAfterWrites(marked, SIGSTOP);
    Change('T');
    KillAfterWrites(0);
    _exit(d4close_all(&env->engine) == 0 ? 0 : 4);
  }
  int status = 0;
  ASSERT_TRUE(AwaitChildStop(a, &status, "A to mark its line"));
  ASSERT_TRUE(OpenLines());
  seen.clear();
  EXPECT_EQ(SettleStockOf(Z5SPRE.table, LINE + 1), 0);
  d4close_all(&env->engine);
  EXPECT_EQ(seen, "");
  EXPECT_EQ(Stored(), markedLine);
  kill(a, SIGCONT);
  ASSERT_TRUE(AwaitChildEnd(a, &status, "A to end its change"));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Stored(), "7.0000 T");

  ASSERT_TRUE(PutFirmBack(env, dir, OpenLines));
  ASSERT_TRUE(KilledAtWrite(env, marked, OpenLines, [] { Change('T'); }));
  ASSERT_EQ(Stored(), markedLine);
  WriteFile(dir + "firma/Z5TOWA26.STK", "");
  // The slot whose entry byte the cut change left set: its byte follows
  // the 4,096 mark bytes.
  const std::string marks = dir + "firma/Z5SPRE26.MRK";
  const std::string bytes = ReadFile(marks);
  const size_t set = bytes.size() > 4096 ? bytes.find_first_not_of('\0', 4096) : std::string::npos;
  ASSERT_NE(set, std::string::npos);
  const uint64_t deadSlot = set - 4096;
  ASSERT_TRUE(OpenLines());
  const std::string linesFile = dir + "firma/Z5SPRE26.DBF";
  const uint64_t staAt = StaOfTheLine();
  {
    // At the box another workstation takes the line's lock and the dead
    // slot's, and reads the line holding nothing already.
    const LookingAtTheBox look(
        [&] { return LookAtTheLine(linesFile, LINE, staAt) | (ByteFree(marks, deadSlot) ? 0 : 2); });
    ASSERT_EQ(HeadlessSetScript("{F10}{F9}{ENTER}"), 0);
    seen.clear();
    EXPECT_EQ(SettleStockOf(Z5SPRE.table, LINE + 1), 0);
    EXPECT_EQ(HeadlessKeysLeft(), 0);
    EXPECT_EQ(answersAtTheBox, std::vector<int>{0});
  }
  for (const char* text : {"Sprawdź stan towaru T1:", "dziennik zmian stanu Z5TOWA26.STK utracił zmianę jego ilości,",
                           "Pozycja nr 1 pliku Z5SPRE26.DBF nie pobiera już towaru."})
    EXPECT_NE(seen.find(text), std::string::npos) << text << "\n" << seen;
  EXPECT_EQ(Stored(), "10.0000 N");
  ASSERT_TRUE(OpenLines());
  seen.clear();
  EXPECT_EQ(SettleStockOf(Z5SPRE.table), 0);
  EXPECT_EQ(seen, "") << "told once";
  d4close_all(&env->engine);
}

// A line's change from 3 (stock 7) whose workstation, between its
// give-back and its take, waits while another sells 2 of the same goods,
// and is cut off there: its entry, settled done as the give-back ended, is
// not judged again by the stock moved since. The line's reader tells that
// the line holds less than it says, never that the goods are to be checked.
TEST_F(StockInFlightTest, AGiveBackWaitingForItsTakeIsNotJudgedAgainByLaterMoves) {
  StoreLineHolding('T');
  ASSERT_EQ(OpenZ5TOWA(0), 0);
  ChangeRecord(Z5TOWA.table, 1, {{"ILO", "7"}});
  d4close_all(&env->engine);
  pid_t a = fork();
  if (a == 0) {
    d4close_all(&env->engine);
    if (!OpenLines()) _exit(3);
    LineStockChange change;
    if (Change('N', &change) != 1) _exit(4);
    raise(SIGSTOP);
    _exit(5);
  }
  int status = 0;
  ASSERT_TRUE(AwaitChildStop(a, &status, "A's give-back to end"));
  int written = 0;
  EXPECT_EQ(aktualizuj_ilosc("T1", "Towar", 2, 0, &written), 0);
  EXPECT_EQ(written, 1);
  kill(a, SIGKILL);
  ASSERT_TRUE(AwaitChildEnd(a, &status, "A to die"));
  ASSERT_TRUE(OpenLines());
  ASSERT_EQ(HeadlessSetScript("{F9}{ENTER}"), 0);
  seen.clear();
  EXPECT_EQ(SettleStockOf(Z5SPRE.table), 0);
  EXPECT_EQ(Stored(), "8.0000 N");
  EXPECT_NE(seen.find("Sprawdź pozycję nr 1 pliku Z5SPRE26.DBF:"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("Sprawdź stan towaru"), std::string::npos) << seen;
  ExpectJournalEmpty();
}

// A give-back of the line's 3 (7 -> 10, STA T -> N) cut off after the
// goods' write and before the line's, then its journal damaged as a bad
// disk or a copy damages it; the line's reader settles, and whatever the
// line then says it holds is given back as a deletion gives it. The stock
// ends exact with the line holding nothing, the damage told where the
// journal's entry cannot be read whole (the goods and the line named); it
// is never given back twice.
TEST_F(StockInFlightTest, ADamagedEntryOfACutGiveBackIsToldAndNeverGivenTwice) {
  const std::string journal = dir + "firma/Z5TOWA26.STK";
  // The change's entry follows the journal's own header; its slot's lock
  // lies past any entry, after the header's.
  constexpr size_t AT = 8192;
  constexpr uint64_t ENTRY_LOCK = 0x40000001ull;
  auto overwrite = [](std::string& bytes, size_t at, const std::string& with) {
    bytes.replace(AT + at, with.size(), with);
  };
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    std::vector<const char*> told;   // empty: nothing told
  };
  const std::vector<const char*> LINE_TOLD = {"wpis dziennika zmian stanu Z5TOWA26.STK jest uszkodzony.",
                                              "Pozycja nr 1 pliku Z5SPRE26.DBF nie pobiera już towaru."};
  const Case cases[] = {
      // The header whole, the line's images cut or changed: settled by the stock alone.
      {"ImagesCut", [](std::string& b) { b.resize(AT + 300); }, {}},
      {"ImagesChanged", [&](std::string& b) { overwrite(b, 300, "zmienione"); }, {}},
      // The header cut or changed past the line's name: the line holds nothing, told.
      {"HeaderCut", [](std::string& b) { b.resize(AT + 200); },
       {"Sprawdź stan towaru T1:", LINE_TOLD[0], LINE_TOLD[1]}},
      // The same cut filled out with zeros, as a later slot's write leaves it:
      // every checked field is there, the header is not.
      {"HeaderCutThenFilledOut", [](std::string& b) { b.resize(AT + 200); b.resize(2 * AT, '\0'); },
       {"Sprawdź stan towaru T1:", LINE_TOLD[0], LINE_TOLD[1]}},
      {"CodeChanged", [&](std::string& b) { overwrite(b, 1, "XXXX"); },
       {"Sprawdź stan towaru XXXX:", LINE_TOLD[0], LINE_TOLD[1]}},
      {"StockFiguresChanged", [&](std::string& b) { overwrite(b, 33, "99"); },
       {"Sprawdź stan towaru T1:", LINE_TOLD[0], LINE_TOLD[1]}},
      {"StateChanged", [](std::string& b) { b[AT] = 'Q'; }, {"Sprawdź stan towaru T1:", LINE_TOLD[0], LINE_TOLD[1]}},
  };
  StoreLineHolding('T');
  ASSERT_EQ(OpenZ5TOWA(0), 0);
  ASSERT_EQ(change_locked(Z5TOWA.table, 1, [] { f4assign_double(d4field(Z5TOWA.table, "ILO"), 7); }), 0);
  d4close_all(&env->engine);
  // The kill that leaves the goods given back and the line still marked as
  // in its change.
  const long cut = WriteLeavingTheLineMarked('N', "10.0000");
  ASSERT_GT(cut, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenLines));
    ASSERT_TRUE(KilledAtWrite(env, cut, OpenLines, [] { Change('N'); }));
    std::string bytes = ReadFile(journal);
    ASSERT_GE(bytes.size(), AT + 1000);
    c.damage(bytes);
    WriteFile(journal, bytes);
    seen.clear();
    {
      // At each box another workstation claims the damaged entry's slot.
      const LookingAtTheBox look([&journal] { return ByteFree(journal, ENTRY_LOCK) ? 0 : 1; });
      ASSERT_EQ(HeadlessSetScript("{F10}{F9}{ENTER}{F10}{F9}{ENTER}"), 0);
      ASSERT_TRUE(OpenLines());
      EXPECT_EQ(SettleStockOf(Z5SPRE.table), 0);
      EXPECT_EQ(answersAtTheBox, std::vector<int>(answersAtTheBox.size(), 0));
      EXPECT_EQ(answersAtTheBox.empty(), c.told.empty());
    }
    ASSERT_EQ(d4go(Z5SPRE.table, LINE), 0);
    if (f4char(d4field(Z5SPRE.table, "STA")) == 'T') Change('N');
    EXPECT_EQ(Stored(), "10.0000 N");
    for (const char* text : c.told) EXPECT_NE(seen.find(text), std::string::npos) << text << "\n" << seen;
    if (c.told.empty()) {
      EXPECT_EQ(seen.find("Sprawdź"), std::string::npos) << seen;
    }
    ExpectJournalEmpty();
  }
}


// The journal's header keeps how many slots were ever written: a journal
// cut short of them (within its own header's slot, or at the boundary of
// the slot a change was left in) has lost entries, which is told once and
// gives it a new generation, so that every document whose work began
// before is told at its end. A header whose generation or extent its
// check does not vouch for does not read whole, and has lost entries
// too, whatever figure the extent then gives. A cut within the last slot
// leaves that entry's damage to the settling; a header without the extent
// (written before it was kept) reaches as far as its file, and is given
// one by the next entry written past it.
TEST_F(StockInFlightTest, AJournalCutShortOfTheSlotsItsHeaderSaysIsToldAndGivenANewGeneration) {
  constexpr size_t SLOT = 8192;
  // The generation's 16 digits after the magic, then the header's own
  // check; the extent's digits and their check past it.
  constexpr size_t GENERATION = 8, EXTENT = 32, EXTENT_FIELD = 13;
  // The header's lock: the first of the journal's locks, past any entry.
  constexpr uint64_t HEADER_LOCK = 0x40000000ull;
  const std::string goods = dir + "firma/Z5TOWA26.DBF";
  const std::string path = dir + "firma/Z5TOWA26.STK";
  const char* const LOST = "dziennik zmian stanu Z5TOWA26.STK jest uszkodzony: utracił wpisy.";
  auto oldLayout = [=](std::string& b) { b.replace(EXTENT, EXTENT_FIELD, EXTENT_FIELD, ' '); };
  struct Case {
    const char* name;
    int left;                                   // changes left before the damage, from slot 1 on
    std::function<void(std::string&)> damage;
    bool lost;                                  // told, and given a new generation
    const char* codes;                          // the entries read then
  };
  const Case cases[] = {
      {"CutInsideTheHeader", 1, [](std::string& b) { b.resize(1000); }, true, ""},
      {"CutAtTheEntrysSlot", 1, [](std::string& b) { b.resize(SLOT); }, true, ""},
      {"SecondEntryCutAtItsSlot", 2, [](std::string& b) { b.resize(2 * SLOT); }, true, "T1"},
      {"ExtentChanged", 1, [](std::string& b) { b[EXTENT + 4] = '7'; }, true, "T1"},
      // A figure its check does not vouch for is no extent, even one the
      // file reaches: the header does not read whole.
      {"ExtentLowered", 2, [](std::string& b) { b[EXTENT + 4] = '2'; }, true, "T1 T1"},
      {"SecondEntryCutAtItsSlotTheExtentLoweredToMatch", 2,
       [](std::string& b) {
         b.resize(2 * SLOT);
         b[EXTENT + 4] = '2';
       },
       true, "T1"},
      // One byte of the generation changed, past the header's own check.
      {"GenerationChanged", 1, [](std::string& b) { b[GENERATION] = b[GENERATION] == '0' ? '1' : '0'; }, true, "T1"},
      {"CutInsideTheEntry", 1, [](std::string& b) { b.resize(SLOT + 200); }, false, "T1"},
      {"OldLayout", 1, oldLayout, false, "T1"},
      {"OldLayoutCutAtTheEntrysSlot", 1, [=](std::string& b) { oldLayout(b); b.resize(SLOT); }, false, ""},
      {"OldLayoutGivenAnExtentByTheNextEntry", 1,
       [=](std::string& b) {
         oldLayout(b);
         WriteFile(path, b);
         ASSERT_TRUE(LeaveStockChange(goods, "T2"));
         b = ReadFile(path);
         b.resize(2 * SLOT);
       },
       true, "T1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(path.c_str());
    for (int k = 0; k < c.left; k++) ASSERT_TRUE(LeaveStockChange(goods, "T1"));
    const std::string before = StockJournalGeneration(goods.c_str());
    ASSERT_EQ(before.size(), 16u);
    std::string bytes = ReadFile(path);
    c.damage(bytes);
    if (HasFatalFailure()) return;
    WriteFile(path, bytes);
    // What is worth opening the goods for at a register's opening.
    if (c.lost) {
      EXPECT_TRUE(StockJournalHoldsAny(goods.c_str(), "NIKT"));
    }
    seen.clear();
    {
      // At the box of lost entries another workstation takes the header's
      // lock, and reads the new generation.
      const LookingAtTheBox look([&] {
        return (ByteFree(path, HEADER_LOCK) ? 0 : 1) | (StockJournalGeneration(goods.c_str()) != before ? 0 : 2);
      });
      ASSERT_EQ(HeadlessSetScript("{F10}{F9}{ENTER}"), 0);
      EXPECT_EQ(StockChangesBeside(goods), c.codes);
      EXPECT_EQ(answersAtTheBox, c.lost ? std::vector<int>{0} : std::vector<int>{});
    }
    const std::string after = StockJournalGeneration(goods.c_str());
    EXPECT_EQ(after != before, c.lost) << before << " " << after;
    EXPECT_EQ(after.size(), 16u);
    EXPECT_EQ(seen.find(LOST) != std::string::npos, c.lost) << seen;
    // Mended once: read again, nothing more is told and the generation stays.
    seen.clear();
    EXPECT_EQ(StockChangesBeside(goods), c.codes);
    EXPECT_EQ(StockJournalGeneration(goods.c_str()), after);
    EXPECT_EQ(seen, "");
    HeadlessSetScript("");
  }
}

// A journal holding nothing of the lines but an entry damaged past naming
// any line: a register's opening, which opens the goods only for what is
// worth it, tells the damage (its goods named), frees the slot and gives
// the journal a new generation; the goods and the line stay as they are.
TEST_F(StockInFlightTest, DamageThatNamesNoLineIsToldByTheRegistersOpening) {
  constexpr size_t SLOT = 8192;
  // The line's record number in the entry's header.
  constexpr size_t RECORD = 145, RECORD_WIDTH = 10;
  const std::string goods = dir + "firma/Z5TOWA26.DBF";
  const std::string path = dir + "firma/Z5TOWA26.STK";
  const char* const TOLD[] = {"Sprawdź stan towaru T1:", "wpis dziennika zmian stanu Z5TOWA26.STK jest uszkodzony.",
                              "Zmiany stanowiska, którego praca została przerwana, nie można rozliczyć."};
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"CutInsideTheLinesFileName", [](std::string& b) { b.resize(SLOT + 100); }},
      {"RecordNumberBlanked", [](std::string& b) { b.replace(SLOT + RECORD, RECORD_WIDTH, RECORD_WIDTH, ' '); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(path.c_str());
    ASSERT_TRUE(LeaveStockChange(goods, "T1"));
    const std::string before = StockJournalGeneration(goods.c_str());
    std::string bytes = ReadFile(path);
    c.damage(bytes);
    WriteFile(path, bytes);
    seen.clear();
    ASSERT_EQ(HeadlessSetScript("{F9}{ENTER}"), 0);
    ASSERT_TRUE(OpenLines());
    EXPECT_EQ(SettleStockLeftWith(Z5SPRE.table), 0);
    d4close_all(&env->engine);
    for (const char* text : TOLD) EXPECT_NE(seen.find(text), std::string::npos) << text << "\n" << seen;
    EXPECT_EQ(StockChangesBeside(goods), "");
    const std::string after = StockJournalGeneration(goods.c_str());
    EXPECT_EQ(after.size(), 16u);
    EXPECT_NE(after, before);
    EXPECT_EQ(Stored(), "10.0000 N");
    HeadlessSetScript("");
  }
}

// Changes left on many lines by workstations cut off one after another,
// each change of the same goods settling the one before it as every writer
// does, beside a settled change of another year's line and one of goods
// gone from the catalogue since. The lines' reader settles them all from
// one read of the journal: each line holds exactly what its goods took,
// the gone goods' line holds nothing (told), and the journal keeps only the
// other year's change.
TEST_F(StockInFlightTest, ChangesLeftOnManyLinesAreSettledExactlyFromOneReadOfTheJournal) {
  struct Left {
    long line;   // 0: a line of another year's table
    const char* code;
    double quantity;
    bool done;   // the goods' write made before the cut
  };
  const Left left[] = {
      {0, "T3", 2, true},    // 30 -> 28
      {1, "T1", 3, true},    // 10 -> 7, settled done by line 4's change
      {2, "T2", 2, false},   // 20 -> 18 not written, settled not done by line 5's
      {3, "T3", 1, true},    // 28 -> 27, left unsettled
      {4, "T1", 4, false},   // 7 -> 3 not written, left unsettled
      {5, "T2", 5, true},    // 20 -> 15, left unsettled
      {6, "T9", 1, false},   // goods gone: settled as unknown
  };
  ASSERT_TRUE(OpenLines());
  for (const char* code : {"T2", "T3", "T1", "T2", "T9"}) AppendRecord(Z5SPRE.table, {{"KOT", code}, {"STA", "N"}});
  ASSERT_EQ(OpenZ5TOWA(0), 0);
  AppendRecord(Z5TOWA.table, {{"KOD", "T2"}, {"ILO", "20"}});
  AppendRecord(Z5TOWA.table, {{"KOD", "T3"}, {"ILO", "30"}});
  DbField* stock = d4field(Z5TOWA.table, "ILO");
  const std::string goods = dir + "firma/Z5TOWA26.DBF";
  for (const Left& l : left) {
    SCOPED_TRACE(std::to_string(l.line) + " " + l.code);
    StockInFlight change;
    change.code = l.code;
    change.owner = l.line > 0 ? StockOwnerName(Z5SPRE.table) : "Z5SPRE25.DBF";
    change.record = l.line > 0 ? l.line : 1;
    change.flagAt = static_cast<int>(d4field(Z5SPRE.table, "STA")->offset);
    ASSERT_EQ(db_stored_image(Z5SPRE.table, l.line > 0 ? l.line : 1, &change.ownerBefore), 0);
    change.ownerAfter = change.ownerBefore;
    change.ownerAfter[change.flagAt] = 'T';
    // T1 to T3 are the goods' records 1 to 3.
    const long record = l.code[1] - '0';
    const bool listed = record <= d4reccount(Z5TOWA.table);
    change.before = "5.0000";
    change.after = "4.0000";
    if (listed) {
      ASSERT_EQ(go_and_lock(Z5TOWA.table, record), 0);
      ASSERT_EQ(SettleGoodsRecord(Z5TOWA.table), 0);
      change.before = StockFieldText(Z5TOWA.table);
      f4assign_double(stock, f4double(stock) - l.quantity);
      change.after = StockFieldText(Z5TOWA.table);
    }
    // Closing the journal lets its slot go, as the workstation's end does.
    StockJournal journal(goods.c_str());
    ASSERT_EQ(journal.Begin(change), 0);
    if (listed) {
      if (l.done) {
        ASSERT_EQ(d4write(Z5TOWA.table, record), 0);
      }
      d4changed(Z5TOWA.table, 0);
      ASSERT_EQ(d4unlock(Z5TOWA.table), 0);
    }
  }
  d4close_all(&env->engine);
  ASSERT_EQ(StockChangesBeside(goods), "T3 T1 T2 T3 T1 T2 T9");

  ASSERT_EQ(HeadlessSetScript("{F9}{ENTER}"), 0);
  ASSERT_TRUE(OpenLines());
  struct stat journalFile;
  ASSERT_EQ(stat((dir + "firma/Z5TOWA26.STK").c_str(), &journalFile), 0);
  countedFile = journalFile.st_ino;
  wholeReads = 0;
  EXPECT_EQ(SettleStockOf(Z5SPRE.table), 0);
  countedFile = 0;
  EXPECT_EQ(wholeReads, 1);
  EXPECT_EQ(HeadlessKeysLeft(), 0);

  std::string held;
  for (long line = 1; line <= 6; line++) {
    ASSERT_EQ(d4go(Z5SPRE.table, line), 0);
    held += FieldText(Z5SPRE.table, "STA");
  }
  EXPECT_EQ(held, "TNTNTN");
  ASSERT_EQ(OpenZ5TOWA(0), 0);
  std::string stocks;
  for (long record = 1; record <= 3; record++) {
    ASSERT_EQ(d4go(Z5TOWA.table, record), 0);
    std::string figure = FieldText(Z5TOWA.table, "ILO");
    stocks += figure.erase(0, figure.find_first_not_of(' ')) + " ";
  }
  EXPECT_EQ(stocks, "7.0000 15.0000 27.0000 ");
  d4close_all(&env->engine);
  for (const char* text : {"Sprawdź stan towaru T9:", "zmiana jego ilości z 5.0000 na 4.0000",
                           "Pozycja nr 6 pliku Z5SPRE26.DBF nie pobiera już towaru."})
    EXPECT_NE(seen.find(text), std::string::npos) << text << "\n" << seen;
  EXPECT_EQ(StockChangesBeside(goods), "T3");
}

// The screen's hook, its waits for another workstation watched: the
// notices are kept, Esc is given once at a notice when asked for, and each
// pause between tries takes its time in earnest, as on a real screen (the
// headless one, its clock fixed, takes none).
class WaitWatch {
 public:
  explicit WaitWatch(bool escAtNotice) : saved(ScreenHookGet()), hook(*saved) {
    notices.clear();
    esc = escAtNotice;
    hook.noticeOn = [](const char* title, const char* text) {
      notices += MazToUtf8Text(title) + ": " + MazToUtf8Text(text) + ";";
    };
    hook.noticeOff = [] {};
    hook.readKey = [] {
      if (!esc || notices.empty()) return 0;
      esc = false;
      return SCREEN_KEY_ESC;
    };
    pauses = 0;
    pausedMs = 0;
    hook.waitMs = [](int ms) {
      pauses++;
      pausedMs += ms;
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
    ScreenHookSet(&hook);
  }
  ~WaitWatch() { ScreenHookSet(saved); }
  WaitWatch(const WaitWatch&) = delete;
  WaitWatch& operator=(const WaitWatch&) = delete;

  static inline std::string notices;
  // The pauses between tries, and their sum.
  static inline int pauses = 0;
  static inline int pausedMs = 0;

 private:
  static inline bool esc = false;
  const ScreenHook* saved;
  ScreenHook hook;
};

// Another workstation holds the journal's header lock for 5 s while this
// one makes the journal's first entry, which writes the header with it.
// The wait shows the notice and pauses between its tries (counted, not
// timed: a busy machine only makes them fewer); once the other lets go the
// change is made. Esc at the notice gives up: the change is
// refused, told with its cause, and nothing of it is written.
TEST_F(StockInFlightTest, AJournalHeaderHeldElsewhereIsWaitedForWithTheNoticeOrGivenUp) {
  // The header's lock: the first of the journal's locks, past any entry.
  constexpr uint64_t HEADER_LOCK = 0x40000000ull;
  struct Case {
    const char* name;
    bool esc;
    int changed;
    const char* stored;
    std::vector<const char*> told;
  };
  const Case cases[] = {
      {"WaitedFor", false, 1, "7.0000 T", {}},
      {"GivenUp", true, 0, "10.0000 N",
       {"Nie zaktualizowano stanu ilościowego !", "Powód         - Plik zajęty na innym stanowisku: Z5TOWA26.STK",
        "                Powtórz operację, gdy plik zostanie zwolniony."}},
  };
  const std::string goods = dir + "firma/Z5TOWA26.DBF";
  const std::string journal = dir + "firma/Z5TOWA26.STK";
  StoreLineHolding('N');
  ASSERT_TRUE(KeepFirmAside(env, dir, OpenLines));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenLines));
    ASSERT_EQ(StockChangesBeside(goods), "no journal");
    HeldElsewhere other(
        env,
        [&journal] {
          PlatFile file = PLAT_NO_FILE;
          return PlatFileOpen(journal.c_str(), PLAT_READ_WRITE, PLAT_OPEN_ALWAYS, &file) == PLAT_OK &&
                 PlatFileLock(file, HEADER_LOCK, 1, true) == PLAT_OK;
        },
        5000);
    ASSERT_TRUE(other.Held());
    seen.clear();
    ASSERT_EQ(HeadlessSetScript(c.esc ? "{F9}{ENTER}{ESC}" : ""), 0);
    int changed = -9;
    {
      WaitWatch watch(c.esc);
      changed = Change('T');
    }
    env->engine.error_code = 0;
    EXPECT_EQ(WaitWatch::notices, "SIEĆ: Oczekiwanie na dostęp do danych.;");
    EXPECT_EQ(HeadlessKeysLeft(), 0);
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(Stored(), c.stored);
    // Both left no entry: the one made ended, the other never written,
    // nor the header it was to bring.
    EXPECT_EQ(StockChangesBeside(goods), "");
    EXPECT_EQ(StockJournalGeneration(goods.c_str()).empty(), c.esc);
    // Past its first few tries, none sooner than 20 ms after the last.
    EXPECT_GT(WaitWatch::pauses, 0);
    EXPECT_LE(WaitWatch::pauses, 6 + WaitWatch::pausedMs / 20) << WaitWatch::pausedMs << " ms";
    for (const char* text : c.told) EXPECT_NE(seen.find(text), std::string::npos) << text << "\n" << seen;
    if (c.told.empty()) {
      EXPECT_EQ(seen, "");
    }
  }
}

// A take cut off right after it marked its line, its journal then
// emptied, while another workstation holds the line (its form open): the
// opening's finder waits for the line with the notice, and Esc gives the
// wait up, told naming the lines' file; the line stays marked and the cut
// workstation's entry byte set. The next opening, the line let go, finds
// the line by that byte, tells it and leaves it holding nothing.
TEST_F(StockInFlightTest, ALineLeftMarkedWhoseWaitWasGivenUpIsFoundByTheNextOpening) {
  const long marked = WriteLeavingTheLineMarked('T', "10.0000");
  ASSERT_GT(marked, 0);
  ASSERT_TRUE(PutFirmBack(env, dir, OpenLines));
  ASSERT_TRUE(KilledAtWrite(env, marked, OpenLines, [] { Change('T'); }));
  WriteFile(dir + "firma/Z5TOWA26.STK", "");
  const std::string markedLine = std::string("10.0000 ") + LINE_IN_CHANGE;
  ASSERT_EQ(Stored(), markedLine);
  {
    HeldElsewhere other(env, [] { return OpenLines() && d4lock(Z5SPRE.table, LINE) == 0; });
    ASSERT_TRUE(other.Held());
    ASSERT_EQ(HeadlessSetScript("{F9}{ENTER}"), 0);
    ASSERT_TRUE(OpenLines());
    seen.clear();
    {
      WaitWatch watch(true);
      EXPECT_EQ(SettleStockLeftWith(Z5SPRE.table), -1);
    }
    env->engine.error_code = 0;
    EXPECT_EQ(WaitWatch::notices, "SIEĆ: Oczekiwanie na dostęp do danych.;");
    EXPECT_EQ(HeadlessKeysLeft(), 0);
    for (const char* text : {"Nie rozliczono zmian stanu towarów !", "Plik zajęty na innym stanowisku: Z5SPRE26.DBF",
                             "Powtórz operację, gdy plik zostanie zwolniony."})
      EXPECT_NE(seen.find(text), std::string::npos) << text << "\n" << seen;
    EXPECT_EQ(seen.find("Sprawdź stan towaru"), std::string::npos) << seen;
    EXPECT_EQ(Stored(), markedLine);
  }
  ASSERT_EQ(HeadlessSetScript("{F9}{ENTER}"), 0);
  ASSERT_TRUE(OpenLines());
  seen.clear();
  EXPECT_EQ(SettleStockLeftWith(Z5SPRE.table), 0);
  for (const char* text : {"Sprawdź stan towaru T1:", "dziennik zmian stanu Z5TOWA26.STK utracił zmianę jego ilości,",
                           "Pozycja nr 1 pliku Z5SPRE26.DBF nie pobiera już towaru."})
    EXPECT_NE(seen.find(text), std::string::npos) << text << "\n" << seen;
  EXPECT_EQ(Stored(), "10.0000 N");
}

// A take of 3 (stock 10) cut off after its goods' write, its line marked
// as in the change, while the line's reader is between its reads of the
// journal: the read that missed the change, then the one under the line's
// lock that proves its entry gone, which the disk refuses. Read by the
// line's record, or found by the opening's finder (another workstation cut
// off left the lines' entry byte set). The entry may stand: the line is
// left marked for a later settling and the refusal told, never taken for
// a line whose entry is lost (left holding nothing while its goods hold
// its stock). The later settling finds the entry and settles it exactly.
TEST_F(StockInFlightTest, ALineMarkedWhoseJournalIsRefusedUnderItsLockIsLeftForALaterSettling) {
  struct Case {
    const char* name;
    long record;   // the reader's: its record, or 0 for the table's
    long reads;    // the reader's whole reads of the journal before the cut
  };
  const Case cases[] = {{"ItsRecordsReader", LINE, 1}, {"TheOpeningsFinder", 0, 2}};
  // A take given back: the journal holds a free slot past its header, and
  // its whole reads are longer than one slot.
  ASSERT_TRUE(OpenLines());
  ASSERT_EQ(Change('T'), 1);
  ASSERT_EQ(Change('N'), 1);
  d4close_all(&env->engine);
  const long goodsWritten = WriteLeavingTheLineMarked('T', "7.0000");
  ASSERT_GT(goodsWritten, 0);
  const std::string markedLine = std::string("7.0000 ") + LINE_IN_CHANGE;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenLines));
    struct stat journalFile;
    ASSERT_EQ(stat((dir + "firma/Z5TOWA26.STK").c_str(), &journalFile), 0);
    if (c.record == 0) {
      ASSERT_TRUE(CutOffAfter(env, OpenLines, [] { db_entry_begin(Z5SPRE.table); }));
    }
    ASSERT_TRUE(OpenLines());
    bool cut = false;
    beforeRefusals = [&] { cut = KilledAtWrite(env, goodsWritten, OpenLines, [] { Change('T'); }); };
    readsPassing = c.reads;
    countedFile = journalFile.st_ino;
    ASSERT_EQ(HeadlessSetScript("{F9}{ENTER}"), 0);
    seen.clear();
    const int settled = SettleStockOf(Z5SPRE.table, c.record);
    countedFile = 0;
    refusingWholeReads = false;
    beforeRefusals = nullptr;
    env->engine.error_code = 0;
    EXPECT_TRUE(cut);
    EXPECT_EQ(settled, -1);
    EXPECT_EQ(HeadlessKeysLeft(), 0);
    EXPECT_NE(seen.find("Nie rozliczono zmian stanu towarów !"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("Sprawdź stan towaru"), std::string::npos) << seen;
    EXPECT_EQ(Stored(), markedLine);
    ASSERT_EQ(HeadlessSetScript("{F9}{ENTER}"), 0);
    seen.clear();
    ASSERT_TRUE(OpenLines());
    EXPECT_EQ(SettleStockOf(Z5SPRE.table, c.record), 0);
    EXPECT_EQ(seen, "");
    EXPECT_EQ(Stored(), "7.0000 T");
    ExpectJournalEmpty();
  }
}

// A line left marked whose entry the journal lost, found by the settling
// of another line that its road (the line's form) holds: the road keeps
// its line's lock, which a lock of the marked line would let go, and the
// marked line is left to the next settling that holds no line, which
// tells it and leaves it holding nothing.
TEST_F(StockInFlightTest, ALineLeftMarkedIsLeftToALaterSettlingWhereTakingItWouldLetTheRoadsLineGo) {
  ASSERT_TRUE(OpenLines());
  AppendRecord(Z5SPRE.table, {{"KOT", "T1"}, {"NA1", "Towar"}, {"ILO", "1"}, {"ZRP", "1"}, {"STA", "N"}});
  d4close_all(&env->engine);
  const long marked = WriteLeavingTheLineMarked('T', "10.0000");
  ASSERT_GT(marked, 0);
  ASSERT_TRUE(PutFirmBack(env, dir, OpenLines));
  ASSERT_TRUE(KilledAtWrite(env, marked, OpenLines, [] { Change('T'); }));
  WriteFile(dir + "firma/Z5TOWA26.STK", "");
  const std::string markedLine = std::string("10.0000 ") + LINE_IN_CHANGE;
  ASSERT_EQ(Stored(), markedLine);
  ASSERT_TRUE(OpenLines());
  ASSERT_EQ(d4lock(Z5SPRE.table, LINE + 1), 0);
  ASSERT_EQ(HeadlessSetScript("{F9}{ENTER}"), 0);
  seen.clear();
  EXPECT_EQ(SettleStockOf(Z5SPRE.table, LINE + 1), 0);
  EXPECT_EQ(seen, "");
  EXPECT_TRUE(d4lock_test(Z5SPRE.table, LINE + 1));
  EXPECT_FALSE(ByteFree(dir + "firma/Z5SPRE26.DBF", db_lock_record_offset(LINE + 1))) << "the road's line let go";
  ASSERT_EQ(d4unlock(Z5SPRE.table), 0);
  EXPECT_EQ(Stored(), markedLine);
  ASSERT_TRUE(OpenLines());
  EXPECT_EQ(SettleStockLeftWith(Z5SPRE.table), 0);
  EXPECT_NE(seen.find("Pozycja nr 1 pliku Z5SPRE26.DBF nie pobiera już towaru."), std::string::npos) << seen;
  EXPECT_EQ(Stored(), "10.0000 N");
}

// A line marked as in a change (its STA Z) with no entry byte behind it
// (its side file could not be opened, or it was marked under an exclusive
// open) and no entry in the journal: no opening's finder meets it, but
// whatever reads its flag to move stock by proves it, its record's
// settling or a flag read after the table's settling: told, naming the
// goods and the line, and left holding nothing, written before the box,
// the box once the line's lock is let go; nothing given back. Held
// elsewhere and the wait given up, it is told naming the file, and stays.
TEST_F(StockInFlightTest, ALineMarkedWithNoEntryByteBehindItIsProvedByWhateverReadsItsFlag) {
  struct Case {
    const char* name;
    bool byRecord;    // its record's settling (a line's form), else its flag read after the table's
    bool held;        // another workstation holds the line, and Esc gives the wait up
    char flag;        // what the reader gets: the flag, or 0 (not to be trusted)
    const char* stored;
    std::vector<const char*> told;
  };
  const std::vector<const char*> LINE_TOLD = {"Sprawdź stan towaru T1:",
                                              "dziennik zmian stanu Z5TOWA26.STK utracił zmianę jego ilości,",
                                              "Pozycja nr 1 pliku Z5SPRE26.DBF nie pobiera już towaru."};
  const Case cases[] = {
      {"ItsRecordSettled", true, false, 'N', "10.0000 N", LINE_TOLD},
      {"ItsFlagReadAfterTheTable", false, false, 'N', "10.0000 N", LINE_TOLD},
      {"HeldElsewhere", false, true, 0, "10.0000 Z",
       {"Nie rozliczono zmian stanu towarów !", "Plik zajęty na innym stanowisku: Z5SPRE26.DBF"}},
  };
  StoreLineHolding(LINE_IN_CHANGE);
  ASSERT_TRUE(KeepFirmAside(env, dir, OpenLines));
  const std::string linesFile = dir + "firma/Z5SPRE26.DBF";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenLines));
    EXPECT_EQ(ReadFile(dir + "firma/Z5SPRE26.MRK").find_first_not_of('\0', 4096), std::string::npos);
    std::optional<HeldElsewhere> other;
    if (c.held) {
      other.emplace(env, [] { return OpenLines() && d4lock(Z5SPRE.table, LINE) == 0; });
      ASSERT_TRUE(other->Held());
    }
    ASSERT_TRUE(OpenLines());
    const uint64_t staAt = StaOfTheLine();
    seen.clear();
    char flag = 1;
    {
      const LookingAtTheBox look([&] { return LookAtTheLine(linesFile, LINE, staAt); });
      ASSERT_EQ(HeadlessSetScript(c.held ? "{F9}{ENTER}" : "{F10}{F9}{ENTER}"), 0);
      WaitWatch watch(c.held);
      if (c.byRecord) {
        ASSERT_EQ(d4go(Z5SPRE.table, LINE), 0);
        EXPECT_EQ(SettleStockOf(Z5SPRE.table, LINE), 0);
      } else {
        // The table's settling alone finds nothing: no dead byte says where to look.
        EXPECT_EQ(SettleStockOf(Z5SPRE.table), 0);
        EXPECT_EQ(seen, "");
        ASSERT_EQ(d4go(Z5SPRE.table, LINE), 0);
        flag = LineFlagToMoveBy(Z5SPRE.table, "STA");
        EXPECT_EQ(flag, c.flag);
      }
      // The buffer read again.
      EXPECT_EQ(f4char(d4field(Z5SPRE.table, "STA")), c.flag ? c.flag : LINE_IN_CHANGE);
      EXPECT_EQ(HeadlessKeysLeft(), 0);
      EXPECT_EQ(answersAtTheBox, c.held ? std::vector<int>{} : std::vector<int>{0});
    }
    env->engine.error_code = 0;
    other.reset();
    EXPECT_EQ(Stored(), c.stored);
    for (const char* text : c.told) EXPECT_NE(seen.find(text), std::string::npos) << text << "\n" << seen;
  }
}

// A step of three lines taking their stock, as a new document's lines
// take theirs: T1 x 3, T2 x 2 and T1 x 1, the goods held for the step.
class StockStepTest : public StockInFlightTest {
 protected:
  void SetUp() override {
    StockInFlightTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenZ5TOWA(0), 0);
    AppendRecord(Z5TOWA.table, {{"KOD", "T2"}, {"NA1", "Towar 2"}, {"ILO", "10"}});
    ASSERT_TRUE(OpenLines());
    AppendRecord(Z5SPRE.table, {{"KOT", "T2"}, {"ILO", "2"}, {"ZRP", "1"}, {"STA", "N"}});
    AppendRecord(Z5SPRE.table, {{"KOT", "T1"}, {"ILO", "1"}, {"ZRP", "1"}, {"STA", "N"}});
    d4close_all(&env->engine);
  }

  static inline const std::vector<StockMove> ALL_THREE = {{"T1", 3, 1, 'T'}, {"T2", 2, 2, 'T'}, {"T1", 1, 3, 'T'}};

  static void TakeInOneStep(const std::vector<StockMove>& moves = ALL_THREE) {
    std::vector<std::string> codes;
    for (const StockMove& move : moves) codes.push_back(move.code);
    if (HoldGoods(codes) != 0) return;
    {
      const StockStep step(Z5SPRE.table, "STA", moves);
      for (const StockMove& move : moves) {
        if (d4go(Z5SPRE.table, move.record) != 0) break;
        const StockHolder holder{Z5SPRE.table, "STA", 'T', nullptr, nullptr, &step};
        int written = 0;
        if (aktualizuj_ilosc(move.code.c_str(), "Towar", move.quantity, 0, &written, &holder) != 0 || written != 1)
          break;
      }
    }
    ReleaseGoods();
  }

  // B sells one T1 and one T2, then the lines are read as their next reader
  // reads them (settled first). Whatever A's step left, each goods then
  // holds its start, B's sale and exactly what the lines holding it say.
  void ExpectExactAfterBSoldOneOfEach() {
    d4close_all(&env->engine);
    env->engine.error_code = 0;
    for (const char* code : {"T1", "T2"}) EXPECT_EQ(aktualizuj_ilosc(code, "Towar", 1, 0), 0) << code;
    ASSERT_TRUE(OpenLines());
    EXPECT_EQ(SettleStockOf(Z5SPRE.table), 0);
    std::string held;
    for (long line = 1; line <= 3; line++) {
      ASSERT_EQ(d4go(Z5SPRE.table, line), 0);
      held += FieldText(Z5SPRE.table, "STA");
    }
    ASSERT_EQ(OpenZ5TOWA(0), 0);
    std::string stocks;
    for (long record = 1; record <= 2; record++) {
      ASSERT_EQ(d4go(Z5TOWA.table, record), 0);
      stocks += std::to_string(static_cast<int>(f4double(d4field(Z5TOWA.table, "ILO")))) + " ";
    }
    d4close_all(&env->engine);
    const int t1 = 10 - 1 - 3 * (held[0] == 'T') - (held[2] == 'T');
    const int t2 = 10 - 1 - 2 * (held[1] == 'T');
    EXPECT_EQ(stocks, std::to_string(t1) + " " + std::to_string(t2) + " ") << held;
    EXPECT_EQ(seen.find("Sprawdź"), std::string::npos) << seen;
    ExpectJournalEmpty();
    outcomes.insert(held);
  }

  // T1's and T2's stock and the three lines' STA as stored, read by nobody's rules.
  std::string StoredStep() {
    d4close_all(&env->engine);
    EXPECT_EQ(OpenZ5TOWA(0), 0);
    EXPECT_TRUE(OpenLines());
    std::string out;
    for (long record = 1; record <= 2; record++)
      if (d4go(Z5TOWA.table, record) == 0)
        out += std::to_string(static_cast<int>(f4double(d4field(Z5TOWA.table, "ILO")))) + " ";
    for (long line = 1; line <= 3; line++)
      if (d4go(Z5SPRE.table, line) == 0) out += FieldText(Z5SPRE.table, "STA");
    d4close_all(&env->engine);
    return out;
  }

  std::set<std::string> outcomes;
};

// The syncs of a step's lines do not grow with them: its lines marked as
// in their change with one sync before its first goods write, written as
// their changes leave them with one more at its end, then their entries
// freed with one sync of the journal; the lines' entry byte set once. A
// line of goods an earlier line moved (T1's second) writes its own entry
// and mark, each synced.
TEST_F(StockStepTest, AStepSyncsItsLinesOnceForTheirMarksAndOnceAtItsEnd) {
  struct Case {
    const char* name;
    std::vector<StockMove> moves;
    std::vector<long> syncs;   // of the lines, their side file of marks and the journal
    const char* stored;
  };
  const Case cases[] = {
      {"OneLine", {{"T1", 3, 1, 'T'}}, {2, 2, 2}, "7 10 TNN"},
      {"TwoLines", {{"T1", 3, 1, 'T'}, {"T2", 2, 2, 'T'}}, {2, 2, 2}, "7 8 TTN"},
      {"AndOneOfGoodsMovedBefore", ALL_THREE, {3, 2, 3}, "6 8 TTT"},
  };
  { StockJournal made((dir + "firma/Z5TOWA26.DBF").c_str()); }
  ASSERT_TRUE(KeepFirmAside(env, dir, OpenLines));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenLines));
    const SyncWatch watch({dir + "firma/Z5SPRE26.DBF", dir + "firma/Z5SPRE26.MRK", dir + "firma/Z5TOWA26.STK"});
    TakeInOneStep(c.moves);
    EXPECT_EQ(watch.Counts(), c.syncs);
    EXPECT_EQ(StoredStep(), c.stored);
    ExpectJournalEmpty();
  }
}

// Stopped right before its first goods write, a step's lines of goods it
// has not moved yet stand marked as in their change (T1's second line,
// whose entry waits for the first, marks itself in its turn), their
// entries in the journal, while a workstation cut off elsewhere left the
// lines' entry byte set: the settling of another line, which finds that
// byte dead and reads the lines, leaves the live step's lines to it and
// tells nothing. Let go on, the step ends whole.
TEST_F(StockStepTest, AStepMarksItsLinesBeforeItsFirstGoodsWriteAndTheSettlingLeavesThemToIt) {
  ASSERT_TRUE(KeepFirmAside(env, dir, OpenLines));
  const long before = PositionedWrites();
  TakeInOneStep();
  const long writes = PositionedWrites() - before;
  long beforeGoods = 0;
  for (long k = 1; k <= writes && beforeGoods == 0; k++) {
    ASSERT_TRUE(PutFirmBack(env, dir, OpenLines));
    ASSERT_TRUE(KilledAtWrite(env, k, OpenLines, [] { TakeInOneStep(); }));
    if (StoredStep().rfind("10 10 ", 0) != 0) beforeGoods = k - 1;
  }
  ASSERT_GT(beforeGoods, 0);
  ASSERT_TRUE(PutFirmBack(env, dir, OpenLines));
  ASSERT_TRUE(KilledAtWrite(env, beforeGoods, OpenLines, [] { TakeInOneStep(); }));
  const std::string marked = std::string("10 10 ") + LINE_IN_CHANGE + LINE_IN_CHANGE + "N";
  EXPECT_EQ(StoredStep(), marked);

  ASSERT_TRUE(PutFirmBack(env, dir, OpenLines));
  ASSERT_TRUE(CutOffAfter(env, OpenLines, [] { db_entry_begin(Z5SPRE.table); }));
  pid_t a = fork();
  if (a == 0) {
    d4close_all(&env->engine);
    if (!OpenLines()) _exit(3);
    KillAfterWrites(beforeGoods, SIGSTOP);
    TakeInOneStep();
    KillAfterWrites(0);
    _exit(d4close_all(&env->engine) == 0 ? 0 : 4);
  }
  int status = 0;
  ASSERT_TRUE(AwaitChildStop(a, &status, "A to mark its lines"));
  ASSERT_TRUE(OpenLines());
  seen.clear();
  // The third line, which holds no entry yet: its own settling reads the lines all the same.
  EXPECT_EQ(SettleStockOf(Z5SPRE.table, 3), 0);
  d4close_all(&env->engine);
  EXPECT_EQ(seen, "");
  EXPECT_EQ(StoredStep(), marked);
  kill(a, SIGCONT);
  ASSERT_TRUE(AwaitChildEnd(a, &status, "A to end its step"));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(StoredStep(), "6 8 TTT");
  ExpectJournalEmpty();
}

// The step pays one sync of the journal for the lines whose goods it has
// not moved yet (T1's first line and T2's), one for T1's second line,
// whose figure before is known only once the first is written, and one
// for its lines' frees as it ends, its goods still held: three, where each
// line alone makes two, its entry's and its free's.
TEST_F(StockStepTest, TheJournalIsSyncedOnceForTheLinesOfGoodsTheStepHasNotMovedYet) {
  { StockJournal made((dir + "firma/Z5TOWA26.DBF").c_str()); }
  ASSERT_TRUE(OpenLines());
  struct stat journalFile;
  ASSERT_EQ(stat((dir + "firma/Z5TOWA26.STK").c_str(), &journalFile), 0);
  countedFile = journalFile.st_ino;
  fileSyncs = 0;
  TakeInOneStep();
  EXPECT_EQ(fileSyncs, 3);
  std::string held;
  for (long line = 1; line <= 3; line++) {
    ASSERT_EQ(d4go(Z5SPRE.table, line), 0);
    held += FieldText(Z5SPRE.table, "STA");
  }
  EXPECT_EQ(held, "TTT");
  // The first line's stock given back alone.
  fileSyncs = 0;
  EXPECT_EQ(Change('N'), 1);
  countedFile = 0;
  EXPECT_EQ(fileSyncs, 2);
  d4close_all(&env->engine);
  ExpectJournalEmpty();
}

// Killed at each write of the step: the entries written ahead and never
// begun are settled as not done, so a cut anywhere leaves each line
// holding exactly what its goods gave.
TEST_F(StockStepTest, AStepCutOffAtEachWriteIsSettledExactly) {
  ASSERT_TRUE(KeepFirmAside(env, dir, OpenLines));
  const long before = PositionedWrites();
  TakeInOneStep();
  const long writes = PositionedWrites() - before;
  ASSERT_GE(writes, 10);
  for (long k = 1; k <= writes; k++) {
    SCOPED_TRACE("killed at write " + std::to_string(k));
    ASSERT_TRUE(PutFirmBack(env, dir, OpenLines));
    ASSERT_TRUE(KilledAtWrite(env, k, OpenLines, [] { TakeInOneStep(); }));
    ExpectExactAfterBSoldOneOfEach();
  }
  EXPECT_GE(outcomes.size(), 4u);
  EXPECT_TRUE(outcomes.count("NNN") && outcomes.count("TTN") && outcomes.count("TTT"));
}

// A step writes only goods it holds from its start to its end: its
// entries written ahead and its take-back rely on goods nobody moved since.
// Its goods' locks let go under it (here T1's, T2's kept), its move of T1
// is refused and told, never locking T1 for itself, and nothing of it is
// written.
TEST_F(StockStepTest, AMoveOfGoodsTheHoldNoLongerLocksIsRefused) {
  ASSERT_TRUE(OpenLines());
  ASSERT_EQ(HoldGoods({"T1", "T2"}), 0);
  DbTable* goods = Z5TOWA.table;
  ASSERT_EQ(d4unlock(goods), 0);
  ASSERT_EQ(d4lock(goods, 2), 0);
  ASSERT_EQ(d4go(Z5SPRE.table, LINE), 0);
  // The failure's box seen and passed, its "go on?" answered no.
  ASSERT_EQ(HeadlessSetScript("{F9}{ENTER}{ESC}"), 0);
  const StockHolder holder{Z5SPRE.table, "STA", 'T'};
  int written = 0;
  EXPECT_EQ(aktualizuj_ilosc("T1", "Towar", 3, 0, &written, &holder), -1);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(HeadlessKeysLeft(), 0);
  for (const char* text : {"Nie zaktualizowano stanu ilościowego !", "Kod           - T1"})
    EXPECT_NE(seen.find(text), std::string::npos) << text << "\n" << seen;
  ReleaseGoods();
  EXPECT_EQ(Stored(), "10.0000 N");
  ExpectJournalEmpty();
}

#ifdef ZELSAL_TEST_FAULTS
// The disk full at each write of the step, for that write alone or from it
// on: the entries written ahead are refused with it (each line then writes
// its own), and nothing of a line that did not stand is counted.
TEST_F(StockStepTest, AStepRefusedAtEachWriteIsSettledExactly) {
  ASSERT_TRUE(KeepFirmAside(env, dir, OpenLines));
  const long before = PositionedWrites();
  TakeInOneStep();
  const long writes = PositionedWrites() - before;
  for (long failing : {1L, -1L}) {
    for (long k = 1; k <= writes; k++) {
      SCOPED_TRACE("refused from write " + std::to_string(k) + (failing < 0 ? " on" : " alone"));
      ASSERT_TRUE(PutFirmBack(env, dir, OpenLines));
      ASSERT_EQ(HeadlessSetScript("{ENTER}{ESC}{ENTER}{ESC}{ENTER}{ESC}"), 0);
      PlatSetWriteFailure(ENOSPC, "/firma/", k - 1, failing);
      TakeInOneStep();
      PlatSetWriteFailure(0, "");
      ExpectExactAfterBSoldOneOfEach();
    }
  }
  EXPECT_TRUE(outcomes.count("NNN") && outcomes.count("TTT"));
}

// A step whose lines' sync is refused at its end, its lines written as
// their changes leave them: its entries are not freed (a free on the disk
// before its line would leave the line marked as in its change with no
// entry behind it), but left to the settling, which finds each line proving
// its change done: the stock exact, nothing told.
TEST_F(StockStepTest, AStepWhoseLinesCannotBeSyncedAtItsEndLeavesItsEntriesToTheSettling) {
  const std::vector<StockMove> moves = {{"T1", 3, 1, 'T'}, {"T2", 2, 2, 'T'}};
  ASSERT_TRUE(OpenLines());
  ASSERT_EQ(HoldGoods({"T1", "T2"}), 0);
  int finished = 0;
  long refusedSyncs = 0;
  {
    StockStep step(Z5SPRE.table, "STA", moves);
    for (const StockMove& move : moves) {
      ASSERT_EQ(d4go(Z5SPRE.table, move.record), 0);
      const StockHolder holder{Z5SPRE.table, "STA", 'T', nullptr, nullptr, &step};
      int written = 0;
      ASSERT_EQ(aktualizuj_ilosc(move.code.c_str(), "Towar", move.quantity, 0, &written, &holder), 0);
      ASSERT_EQ(written, 1);
    }
    PlatSyncWatch watch{"Z5SPRE26.DBF", EIO};
    PlatWatchSyncs(&watch);
    finished = step.Finish();
    PlatWatchSyncs(nullptr);
    refusedSyncs = watch.syncs;
  }
  ReleaseGoods();
  env->engine.error_code = 0;
  EXPECT_EQ(finished, -1);
  EXPECT_EQ(refusedSyncs, 1);
  d4close_all(&env->engine);
  EXPECT_EQ(StockChangesBeside(dir + "firma/Z5TOWA26.DBF"), "T1 T2");
  seen.clear();
  ASSERT_TRUE(OpenLines());
  EXPECT_EQ(SettleStockOf(Z5SPRE.table), 0);
  d4close_all(&env->engine);
  EXPECT_EQ(seen, "");
  EXPECT_EQ(StoredStep(), "7 8 TTN");
  ExpectJournalEmpty();
}
#endif  // ZELSAL_TEST_FAULTS

#ifdef ZELSAL_TEST_FAULTS
// Each way the change can be refused, the line's write or the goods' or
// the journal's own: the box names the cause and the file and says what
// to do, and nothing of the change stands. Where the firm's share keeps
// no locks, the journal serves one workstation as the engine does.
TEST_F(StockInFlightTest, EachRefusalOfTheChangeNamesItsCause) {
  struct Case {
    const char* name;
    int error = 0;             // the disk's refusal of files matching `pattern`, once
    const char* pattern = "";
    bool syncs = false;        // the refusal at the journal's sync, not its write
    bool full = false;         // every slot of the journal taken
    const char* lockless = ""; // files on a share without locks
    const char* keys = "{F9}{ENTER}{ESC}";
    const char* why = nullptr;
    const char* todo = nullptr;
  };
  const char* const FREE_SPACE = "Zwolnij miejsce na dysku i powtórz operację.";
  const Case cases[] = {
      {.name = "EntryOnAFullDisk", .error = ENOSPC, .pattern = "Z5TOWA26.STK",
       .why = "Brak miejsca na dysku: Z5TOWA26.STK", .todo = FREE_SPACE},
      {.name = "EntrySyncOnAFullDisk", .error = ENOSPC, .pattern = "Z5TOWA26.STK", .syncs = true,
       .why = "Brak miejsca na dysku: Z5TOWA26.STK", .todo = FREE_SPACE},
      {.name = "JournalNotWritable", .error = EACCES, .pattern = "Z5TOWA26.STK",
       .why = "Brak uprawnień do zapisu: Z5TOWA26.STK", .todo = "Nadaj prawo zapisu do pliku i powtórz operację."},
      {.name = "JournalOnAReadOnlyShare", .error = EROFS, .pattern = "Z5TOWA26.STK",
       .why = "System plików tylko do odczytu: Z5TOWA26.STK",
       .todo = "Udostępnij folder firmy do zapisu i powtórz operację."},
      {.name = "JournalFull", .full = true, .why = "Dziennik zmian stanu Z5TOWA26.STK jest pełny.",
       .todo = "Zakończ pracę innych stanowisk i powtórz operację."},
      {.name = "GoodsOnAFullDisk", .error = ENOSPC, .pattern = "Z5TOWA26.DBF",
       .why = "Brak miejsca na dysku: Z5TOWA26.DBF", .todo = FREE_SPACE},
      {.name = "LineOnAFullDisk", .error = ENOSPC, .pattern = "Z5SPRE26.DBF",
       .why = "Brak miejsca na dysku: Z5SPRE26.DBF", .todo = FREE_SPACE},
      {.name = "ShareWithoutLocks", .lockless = "/firma/", .keys = ""},
  };
  StoreLineHolding('N');
  ASSERT_TRUE(KeepFirmAside(env, dir, OpenLines));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(PutFirmBack(env, dir, OpenLines));
    if (c.full) {
      d4close_all(&env->engine);
      FillJournal(dir + "firma/Z5TOWA26.DBF");
      ASSERT_TRUE(OpenLines());
    }
    seen.clear();
    ASSERT_EQ(HeadlessSetScript(c.keys), 0);
    PlatSyncWatch watch{c.pattern, c.error};
    if (c.syncs)
      PlatWatchSyncs(&watch);
    else
      PlatSetWriteFailure(c.error, c.pattern, 0, 1);
    PlatSetLockless(c.lockless);
    const int changed = Change('T');
    PlatWatchSyncs(nullptr);
    PlatSetWriteFailure(0, "");
    PlatSetLockless("");
    env->engine.error_code = 0;
    EXPECT_EQ(HeadlessKeysLeft(), 0);
    if (c.why == nullptr) {
      EXPECT_EQ(changed, 1);
      EXPECT_EQ(Stored(), "7.0000 T");
      EXPECT_EQ(seen, "");
      continue;
    }
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(Stored(), "10.0000 N");
    const std::string told[] = {"Nie zaktualizowano stanu ilościowego !", std::string("Powód         - ") + c.why,
                                std::string("                ") + c.todo, "Kod           - T1"};
    for (const std::string& text : told) EXPECT_NE(seen.find(text), std::string::npos) << text << "\n" << seen;
  }
}

// The disk refusing each write of the change, that write alone or every
// write from it on: the change is refused (told) and its goods put back,
// or, when that is refused too, left to the journal. Once the disk has
// room, B's sale and the line's reader find the goods holding the start,
// B's sale and what the line says; a change refused at one write alone
// leaves nothing of it standing.
TEST_F(StockInFlightTest, AChangeRefusedFromEachWriteOnIsSettledExactly) {
  StoreLineHolding('N');
  const long writes = WritesOfTheChange('T');
  int putBack = 0;
  for (long failing : {1L, -1L}) {
    for (long k = 1; k <= writes + 1; k++) {
      SCOPED_TRACE("refused from write " + std::to_string(k) + (failing < 0 ? " on" : " alone"));
      ASSERT_TRUE(PutFirmBack(env, dir, OpenLines));
      // The failure's box and its "go on?" answered no.
      ASSERT_EQ(HeadlessSetScript("{ENTER}{ESC}{ENTER}{ESC}"), 0);
      PlatSetWriteFailure(ENOSPC, "/firma/", k - 1, failing);
      const int changed = Change('T');
      PlatSetWriteFailure(0, "");
      env->engine.error_code = 0;
      const std::string settled = MovedByBThenRead(2);
      // Left to the journal, it is settled by whether the goods' write reached the disk.
      if (changed == STOCK_LEFT)
        EXPECT_TRUE(settled == "5.0000 T" || settled == "8.0000 N") << settled;
      else
        EXPECT_EQ(settled, changed == 1 ? "5.0000 T" : "8.0000 N");
      putBack += changed == 0 && failing == 1;
      ExpectJournalEmpty();
    }
  }
  EXPECT_GT(putBack, 0);
}
#endif  // ZELSAL_TEST_FAULTS

}  // namespace
