// Reading an index that nobody here holds.
//
// A workstation changes an index only under its lock, and writes the header
// with its change counter raised after every block of the change. Blocks
// read without the lock are thus whole and of one tree, the tree of the
// header held, when after their reads from the disk nobody holds the lock
// and the counter on the disk is still the one held. Reading the header
// drops what is cached of the file, so a block cached since the last such
// check is of that tree too.
//
// A lock kept longer than a change takes is held by a workstation at work
// (a printout under the whole-table lock, an operator's batch). Its blocks
// may reach the disk long before its header, so the counter alone vouches
// for nothing: the table's change marks tell whether a change is under way
// (set before its first index write, cleared after the header). Marks read
// clear after a block's read, and the counter read after them unchanged,
// vouch for the block; a set mark of a live holder makes the walk wait, with
// the operator's notice, until it clears or the lock goes. Another handle of
// this program holding the lock cannot be waited for (this program is here):
// it writes out its changes, as its unlock would, before the counter is
// read, so that blocks read in the middle of them are read again.
#include "db/unlocked_reader.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "db/change_mark.h"
#include "db/db_engine.h"
#include "db/db_errors.h"
#include "db/db_file.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/dbf_table.h"
#include "db/mdx_layout.h"
#include "env/code_pages.h"
#include "platform/screen_hook.h"

namespace {

// An unlocked walk found another workstation's change made (the counter moved).
constexpr unsigned char SHIFT_CHANGED = 1;
// It found a dead writer's mark standing: the index may hold part of a change.
constexpr unsigned char SHIFT_DEAD_WRITER = 2;
// Walks started again at once between pauses that let the writer get on;
// pauses of a few milliseconds, Esc asked about every second or so.
constexpr int QUICK_RETRIES = 50;
constexpr int PAUSE_MS = 5;
constexpr int PAUSES_A_SECOND = 200;
// Starts of one positioning, each for another workstation's change, after
// which its walk takes the lock.
constexpr int RESTARTS_BEFORE_LOCK = 8;
// A change under the lock takes milliseconds: a walk waits that long for
// the lock to go, in real time (not the screen's waits, which are the
// operator's). A lock held longer is held while its holder works.
constexpr int CHANGE_WAIT_MS = 1000;
// A lock kept longer while its holder's change is under way, or refused to
// a walk that started again too often: how often the walk tries again (the
// operator's wait, with the notice and Esc).
constexpr int CHANGE_POLL_MS = 50;

// 1 when the header on the disk (read past the cache) is the one held, its
// change counter and the facts beside it (a counter come round again, or
// a header written anew, shows in them), 0 when it moved, -1. Standing
// where this program's own unlock left it, nobody has written since: what
// that unlock kept in the cache may still be kept at the next lock, these
// reads apart.
int counter_stands(DbIndex* index) {
  int stands = i4header_unchanged(index);
  if (stands == 1 && index->kept) index->kept_reads = index->file.disk_reads;
  return stands;
}

// Waits while another program holds the index's lock, for as long as a
// change takes. 0 the lock is free (or held here, and what was changed under
// it written out), 1 another program keeps it longer (it is then not waited
// for again until it is seen free), -1.
int wait_for_writer(DbIndex* index) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(CHANGE_WAIT_MS);
  for (;;) {
    int held = file4lock_held(&index->file, DB_LOCK_INDEX, 1);
    if (held < 0) return -1;
    if (held == 0) {
      index->holder_working = 0;
      return 0;
    }
    DbIndex* here = i4holder_here(index);
    if (here != nullptr) return i4write_changes(here) == 0 ? 0 : -1;
    if (index->holder_working) return 1;
    if (std::chrono::steady_clock::now() >= until) {
      index->holder_working = 1;
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// The lock kept by another program: waits while a live change mark stands
// (marks that cannot be read count as one) and the lock stays. The marks are
// read before the counter that follows; Esc gives the walk up with an error,
// so that it never ends short in silence. 0, -1.
int wait_for_change(DbTag* tag) {
  DbIndex* index = tag->index;
  int result = db_wait_for_other(
      [index]() -> int {
        if (db_mark_change_live(index->table) == 0) return 0;
        int held = file4lock_held(&index->file, DB_LOCK_INDEX, 1);
        if (held < 0) return -1;
        if (held == 1) return r4locked;
        index->holder_working = 0;
        return 0;
      },
      CHANGE_POLL_MS, true);
  if (result == r4locked) e4show_error(index->engine, e4index_other, tag->name, index->file.name);
  return result == 0 ? 0 : -1;
}

// 0 the index is as its header held says, SHIFT_CHANGED its counter moved,
// SHIFT_DEAD_WRITER a writer died inside a change (its blocks on the disk,
// its header never: the counter vouches for nothing); -1.
int shared_state(DbTag* tag) {
  DbIndex* index = tag->index;
  int held = wait_for_writer(index);
  if (held < 0 || (held == 1 && wait_for_change(tag) != 0)) return -1;
  if (db_mark_dead_standing(index->table)) return SHIFT_DEAD_WRITER;
  int stands = counter_stands(index);
  return stands < 0 ? -1 : stands == 1 ? 0 : SHIFT_CHANGED;
}

// A dead writer's mark stands: the table's indexes are verified and mended
// under their lock, as at an open, before the walk starts again; while
// another workstation keeps the lock (mending them itself) the walk starts
// again and waits for it as for any holder. 0, -1.
int mend_dead_change(DbIndex* index) {
  // Nothing of the walk stays to be sought again under the lock.
  if (i4version_check(index, 0) != 0) return -1;
  int locked = d4lock_index(index->table);
  if (locked < 0) return -1;
  return locked == 0 && d4unlock_index(index->table) != 0 ? -1 : 0;
}

}  // namespace

// Another handle of this program holding the index's lock, or NULL.
DbIndex* i4holder_here(const DbIndex* index) {
  char name[260] = "", other[260];
  for (DbTable* t = (DbTable*)l4first(&index->engine->open_tables); t != nullptr;
       t = (DbTable*)l4next(&index->engine->open_tables, t))
    for (DbIndex* i = (DbIndex*)l4first(&t->indexes); i != nullptr; i = (DbIndex*)l4next(&t->indexes, i)) {
      if (i == index || !i->locked) continue;
      if (name[0] == 0) {
        std::snprintf(name, sizeof name, "%s", index->file.name);
        c4upper(name);
      }
      std::snprintf(other, sizeof other, "%s", i->file.name);
      c4upper(other);
      if (std::strcmp(name, other) == 0) return i;
    }
  return nullptr;
}

// i4read_block for a walk without the lock, checked as above once anything
// of the file came from the disk since the last check. A block found
// changed, or an inconsistent one while the index is changing, is 1 with
// the tag's `shifted` set.
int t4read_unlocked(DbTag* tag, long number, DbBlock* parent, DbBlock* block) {
  DbIndex* index = tag->index;
  int r = i4read_block(tag, number, parent, block);
  if (r < 0) return -1;
  if (r == 0 && index->file.disk_reads == index->checked_reads) return 0;
  int state = shared_state(tag);
  if (state < 0) return -1;
  if (state == 0) {
    index->checked_reads = index->file.disk_reads;
    return r;
  }
  block->file_block = -1;
  tag->shifted = (unsigned char)state;
  return 1;
}

// At the start of a walk of an index nobody here holds: a change made since
// its blocks in memory were read drops them, so that the walk lists every
// entry there was when it began. Every block kept was read while the header
// stood as held and checked after its read (t4read_unlocked), so while it
// stands they are one tree, the one the header held: at worst older than a
// change another workstation has under way, never part of it. 0, -1.
int t4catch_up(DbTag* tag) {
  DbIndex* index = tag->index;
  if (i4walk_locked(index)) return 0;
  int stands = counter_stands(index);
  if (stands != 0) return stands == 1 ? 0 : -1;
  return i4version_check(index, 0) == 0 ? 0 : -1;
}

int t4retry_shifted(DbTag* tag) {
  DbIndex* index = tag->index;
  unsigned char shifted = tag->shifted;
  tag->shifted = 0;
  if (shifted == 0 || i4walk_locked(index)) return 1;
  if (shifted == SHIFT_DEAD_WRITER && mend_dead_change(index) != 0) return -1;
  if (++tag->walk_restarts >= RESTARTS_BEFORE_LOCK) {
    // Nothing of the walk stays to be sought again under the lock.
    if (i4version_check(index, 0) != 0) return -1;
    // Taken as every writer takes it, so that a dead writer's change is
    // mended before the walk reads under the lock.
    int locked = db_lock_index_waiting(index->table, CHANGE_POLL_MS);
    if (locked == r4locked) e4show_error(index->engine, e4index_other, tag->name, index->file.name);
    if (locked != 0) return -1;
    tag->walk_locked = 1;
    return 0;
  }
  int n = ++tag->quick_retries;
  if (n % QUICK_RETRIES == 0) {
    if (n % PAUSES_A_SECOND == 0 && ScreenReadKey() == SCREEN_KEY_ESC) {
      e4show_error(index->engine, e4index_other, tag->name, index->file.name);
      return -1;
    }
    ScreenWaitMs(PAUSE_MS);
  }
  return i4version_check(index, 0) == 0 ? 0 : -1;
}

int t4walk_unlock(DbTag* tag) {
  if (!tag->walk_locked) return 0;
  tag->walk_locked = 0;
  return d4unlock_index(tag->index->table) == 0 ? 0 : -1;
}
