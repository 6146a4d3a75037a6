// Byte-range locks of tables and indexes, shared with other workstations.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/files.h"

struct DbEngine;
struct DbTable;
struct DbIndex;

// Offsets of the locking protocol (every workstation must use the same).
constexpr unsigned long DB_LOCK_BYTE = 0xEFFFFFFEul;        // held while record locks are taken
constexpr unsigned long DB_LOCK_APPEND = 0xEFFFFFFFul;
constexpr unsigned long DB_LOCK_FILE_START = 0x40000000ul;
constexpr unsigned long DB_LOCK_FILE_LENGTH = 0xB0000000ul;
constexpr unsigned long DB_LOCK_INDEX = 0xEFFFFFFEul;       // on the .MDX
// On the .DBF, past every range above: held shared by every open handle of
// the table, exclusively by whoever renames, moves or deletes its files
// (db/table_in_use.h).
constexpr unsigned long DB_LOCK_IN_USE = 0x100000000ul;
inline unsigned long db_lock_record_offset(long n) { return DB_LOCK_BYTE - (unsigned long)n; }

int d4lock(DbTable* table, long n);
int d4lock_group(DbTable* table, const long* records, int count);
int d4lock_append(DbTable* table);
int d4lock_file(DbTable* table);
int d4lock_index(DbTable* table);
int d4lock_all(DbTable* table);
int i4lock(DbIndex* index);
int i4unlock(DbIndex* index);

int d4lock_test(DbTable* table, long n);
int d4lock_test_append(DbTable* table);
int d4lock_test_file(DbTable* table);
int d4lock_test_index(DbTable* table);
int i4lock_test(DbIndex* index);

int d4unlock(DbTable* table);
int d4unlock_data(DbTable* table);
int d4unlock_file(DbTable* table);
int d4unlock_append(DbTable* table);
int d4unlock_records(DbTable* table);
int d4unlock_index(DbTable* table);
int d4unlock_files(DbEngine* engine);

// what > 0: that record; 0: the append byte; < 0: the table with its indexes.
// Waits with the operator's notice; 0, 50 or an error.
int set_lock(DbTable* table, long what);
// The one wait for another workstation, in real time on every display:
// `attempt` is tried until it answers anything but r4locked, each further
// try after a pause that doubles from a millisecond up to `pause_ms` (a
// short poll at 0). Every lock an
// attempt takes is tried once: the wait around it is the only one. A lock
// held for a moment passes unseen; once the wait has lasted a second the
// notice shows, and from then on Esc is asked after each try, or before
// it with `esc_first` (a wait whose end the notice itself may bring). A
// wait the operator must be told more of gives its own `notice` (lines
// apart by "\n"), shown at once in a box of its own. The last answer,
// r4locked when the operator gave up.
int db_wait_for_other(const std::function<int()>& attempt, int pause_ms, bool esc_first = false,
                      const char* notice = nullptr);
// `attempt`, one try of a lock of the file `name` (or one round of a
// group's or the indexes' locks), made `tries` times (the engine's
// lock_tries): once within a wait, for ever through the wait above at -1
// (a wait the operator gives up kept as the refusal of `name`,
// e4refused_note), else that many times a second apart (0 counts as 1).
// 0, r4locked or an error.
int db_lock_tries(DbEngine* engine, int tries, const char* name, const std::function<int()>& attempt);
// The lock of a plain file's bytes (a lock file beside the tables, this
// computer's store) taken through the wait above: PLAT_OK held, PLAT_NO_LOCKS
// on a file system that keeps none, PLAT_LOCKED when the operator gave the
// wait up, else the platform's refusal (PlatLastCause says why).
PlatResult db_wait_for_file_lock(PlatFile file, uint64_t offset, uint64_t length);
// The table's index locks (d4lock_index: a dead writer's change is mended
// under them), waited for as above, one round of tries every `pause_ms`.
// 0, 50 when the operator gave up, or an error.
int db_lock_index_waiting(DbTable* table, int pause_ms);
int write_and_unlock(DbTable* table);
int go_and_lock(DbTable* table, long n);
// Record `n` read again under its lock (go_and_lock), `change` made to the
// record as stored, written with its data synced, and every lock of the
// table let go: a change applied over whatever another workstation stored,
// never over an older read. 0, r4locked when the operator gave up the
// wait, or an error (nothing written).
int change_locked(DbTable* table, long n, const std::function<void()>& change);
// The table locked whole for a scope (set_lock), unless its caller holds it
// so already: that lock is left to its owner.
class DbWholeLock {
 public:
  explicit DbWholeLock(DbTable* table);
  ~DbWholeLock() { Release(); }
  DbWholeLock(const DbWholeLock&) = delete;
  DbWholeLock& operator=(const DbWholeLock&) = delete;
  bool Held() const { return result == 0; }
  // 0 held; 50 when the operator gave up the wait; else negative.
  int Result() const { return result; }
  // An own lock let go before the scope ends.
  void Release();

 private:
  DbTable* table;
  bool own;
  int result = 0;
};
// The current record's bytes, its deletion mark with them: read under the
// record's lock, what db_put_back gives back after a refused change.
std::string db_record_image(DbTable* table);
// Record `n`'s bytes as the disk holds them now, past the buffer and any
// block this workstation kept; 0, or -1 (r4entry past the end).
int db_stored_image(DbTable* table, long n, std::string* image);
// Gives `record` back the `image` db_record_image took. A record that holds
// it already is not written again. A record the caller holds is written and
// left unflushed; one it does not is locked for the put-back alone (as
// d4lock, which lets the table's other record locks go), flushed and let
// go. 0, r4locked when another workstation holds it, or -1.
int db_put_back(DbTable* table, long record, const std::string& image);
typedef int (*DbAppendStep)(int appended);
int lock_and_append(DbTable* table, DbAppendStep before, DbAppendStep after);
