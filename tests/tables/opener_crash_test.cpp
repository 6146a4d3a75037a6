// A workstation killed inside a change of a catalogue table, while another
// workstation has the table open: a shim on the system's positioned write
// kills the writer right after its k-th write to the table or its index, for
// every k of an append, a key change and a delete. The table's next open
// through its own opener mends what the writer left half-made: every
// committed record is in every tag exactly once, the operator is told of a
// rebuilt index, and the change byte of the dead writer is cleared.
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/index_verify.h"
#include "env/code_pages.h"
#include "tables/cash_tables.h"
#include "tables/masterdata_tables.h"
#include "tables/receipt_tables.h"
#include "tests/db/db_test_support.h"
#include "tests/support/child_waits.h"
#include "tests/tables/tables_fixture.h"

namespace {

int shim_fds[2] = {-1, -1};
long shim_left = 0;

}  // namespace

// Every positioned write of the process passes here; once armed, the k-th
// write to the table or its index is the last thing the process does.
extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  ssize_t done = syscall(SYS_pwrite64, fd, buffer, count, offset);
  if ((fd == shim_fds[0] || fd == shim_fds[1]) && done >= 0 && --shim_left == 0) raise(SIGKILL);
  return done;
}

namespace {

enum Op { APPEND, KEY_CHANGE, DELETE };

struct Opener {
  const char* file;
  int (*open)(int flags);
  TableHandles* set;
};

const Opener kOpeners[] = {
    {"Z5TOWA26.DBF", OpenZ5TOWA, &Z5TOWA},   // goods
    {"Z5KHNT.DBF", OpenZ5KHNT, &Z5KHNT},     // contractors
    {"Z5ROZL.DBF", OpenZ5ROZL, &Z5ROZL},     // settlements
    {"Z5KASA.DBF", OpenZ5KASA, &Z5KASA},     // cash book
    {"Z5PARE26.DBF", OpenZ5PARE, &Z5PARE},   // receipt positions
};
constexpr long kRecords = 12;

// Every field of the current record from `id`: texts, numbers and dates that
// put the record elsewhere in every tag.
void FillRecord(DbTable* table, long id) {
  for (int j = 1; j <= d4num_fields(table); j++) {
    DbField* field = d4field_j(table, j);
    char date[16];
    switch (f4type(field)) {
      case 'N': f4assign_double(field, (double)(id % 9)); break;
      case 'D':
        std::snprintf(date, sizeof date, "2026%02ld%02ld", 1 + id % 12, 1 + id % 28);
        f4assign(field, date);
        break;
      default: f4assign(field, ("V" + std::to_string(id * 7919 % 10007)).c_str());
    }
  }
}

class OpenerCrashTest : public TablesTest {
 protected:
  // The boxes of the mending are recorded, not waited on.
  void SetUp() override {
    TablesTest::SetUp();
    if (HasFatalFailure()) return;
    screen.emplace();
  }
  void TearDown() override {
    screen.reset();
    TablesTest::TearDown();
  }
  // One change of the writer on its own handle; 0 when it went through.
  static int RunOp(DbTable* table, Op op, long n, long id) {
    if (op == APPEND) {
      d4append_start(table, 0);
      d4blank(table);
      FillRecord(table, id);
      if (d4append(table) != 0) return -1;
    } else {
      if (go_and_lock(table, n) != 0) return -1;
      if (op == DELETE)
        d4deleted(table) ? d4recall(table) : d4delete(table);
      else
        FillRecord(table, id);
    }
    return d4unlock(table);
  }
  // The writer: a process of its own that opens the table through its
  // opener and dies right after its k-th write; true when it was killed.
  bool KilledWriter(const Opener& o, Op op, long k, long n, long id) {
    pid_t child = fork();
    if (child == 0) {
      d4close_all(&env->engine);
      if (o.open(0) != 0) _exit(3);
      shim_fds[0] = o.set->table->file.handle;
      shim_fds[1] = o.set->index->file.handle;
      shim_left = k;
      _exit(RunOp(o.set->table, op, n, id) == 0 ? 0 : 4);
    }
    int status = 0;
    if (!AwaitChildEnd(child, &status, "the writer to end or die at its write " + std::to_string(k))) return false;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return false;
  }
  std::string Records(const Opener& o) { return ReadFile(firm + o.file); }
  int RebuildsShown() {
    std::string word = Utf8ToMazText("nie zgadzał się z jej rekordami");
    int count = 0;
    for (const auto& s : screen->shown)
      if (s.text.find(word) != std::string::npos) count++;
    return count;
  }

  std::optional<RecordingScreenHook> screen;
};

TEST_F(OpenerCrashTest, EveryWriteOfAChangeKilledIsMendedAtTheNextOpenOfEachOpener) {
  for (const Opener& o : kOpeners) {
    SCOPED_TRACE(o.file);
    ASSERT_EQ(o.open(0), 0);
    for (long id = 1; id <= kRecords; id++) {
      d4append_start(o.set->table, 0);
      d4blank(o.set->table);
      FillRecord(o.set->table, id);
      ASSERT_EQ(d4append(o.set->table), 0);
    }
    ASSERT_EQ(d4close(o.set->table), 0);
    long id = 1000;
    int kills = 0, mended = 0;
    for (Op op : {APPEND, KEY_CHANGE, DELETE}) {
      for (long k = 1;; k++) {
        SCOPED_TRACE("operation " + std::to_string(op) + ", write " + std::to_string(k));
        ASSERT_LT(k, 80) << "an operation that never ends";
        // Another workstation has the table open meanwhile.
        ASSERT_EQ(o.open(0), 0);
        DbTable* reader = o.set->table;
        long count = d4reccount(reader);
        std::string before = Records(o);
        long n = 1 + id % count;
        bool killed = KilledWriter(o, op, k, n, ++id);
        ASSERT_EQ(d4close(reader), 0);

        // The next open: the index agrees with the records again.
        screen->shown.clear();
        ASSERT_EQ(o.open(0), 0) << env->engine.error_code;
        DbTable* t = o.set->table;
        char report[300] = "";
        EXPECT_EQ(d4verify(t, report, sizeof report), 0) << report;
        // What was committed before the change is all still there.
        long after = d4reccount(t);
        if (!killed) {
          EXPECT_EQ(after, op == APPEND ? count + 1 : count);
        }
        EXPECT_GE(after, count);
        EXPECT_LE(after, op == APPEND ? count + 1 : count);
        std::string now = Records(o);
        size_t header = Le16(before, 8), width = Le16(before, 10);
        for (long r = 1; r <= count; r++)
          if (op == APPEND || r != n) {
            EXPECT_EQ(now.substr(header + (r - 1) * width, width), before.substr(header + (r - 1) * width, width))
                << "record " << r;
          }
        mended += RebuildsShown();
        ASSERT_EQ(d4close(t), 0);
        ASSERT_FALSE(HasFailure());
        if (!killed) break;
        kills++;
      }
    }
    EXPECT_GT(kills, 10);
    EXPECT_GT(mended, 0);
    // The dead writers' bytes were cleared by the mending.
    std::string marks = ReadFile(firm + std::string(o.file).replace(std::string(o.file).size() - 3, 3, "MRK"));
    EXPECT_EQ(marks.substr(0, 64).find('\1'), std::string::npos);
  }
}

}  // namespace
