/*
 * Walks a table through an optional filter, so that top, bottom, skip, go and seek stop only on
 * records it accepts, and builds interactive text search and a duplicate-key check on that. x4init
 * or InitDbScan must fill the context first; moves then go through the table's current record,
 * which the filter reads by way of its user value. Filter answers other than accept and reject end
 * the move and are passed to the caller. DbScan saves and restores the table's state around such
 * work, in steps picked by flags.
 */
#include "db/db_scan.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "db/db_engine.h"
#include "db/db_errors.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/error_log.h"
#include "env/memory.h"
#include "env/messages.h"
#include "platform/screen_hook.h"

namespace {

constexpr int KEY_DOWN = 0x5000;
constexpr int KEY_UP = 0x4800;
constexpr int FRAGMENT_MAX = 127;
constexpr const char* WARNING_TITLE = "UWAGA";

// Null until LocateViewInstall is called; Locate then searches without showing records or hints.
const DbLocateView* locate_view = nullptr;

void check(DbScanCtx* scan, const char* function) {
  if (scan == nullptr || scan->table == nullptr) e4fatal_stop(e4parm, function);
}

int filter_answer(DbScanCtx* scan) { return scan->filter(scan->user); }

void warn(TextRef message) { ScreenMessageBox(SCREEN_BOX_WARNING, WARNING_TITLE, EnvFindString(message)); }

// The tag whose key a seek compared: the selected one, else the first.
DbTag* seek_tag(DbTable* table) { return d4tag_default(table); }

// After a filtered seek the table may stand on a later record than the one
// the seek found: its own key decides whether it matches.
int exact_text(DbTable* table, const char* text) {
  DbTag* tag = seek_tag(table);
  if (tag == nullptr) return r4no_tag;
  char* key = nullptr;
  int key_len = t4expr_key(tag, &key);
  if (key_len < 0) return -1;
  int length = (int)std::strlen(text);
  if (t4type(tag) == 'C') {
    // A character key matches on the shorter of the two lengths, so "AB" matches the key "ABC";
    // keys of other types must match in full length.
    int n = std::min(length, key_len);
    return std::memcmp(key, text, (size_t)n) == 0 ? 0 : r4after;
  }
  char wanted[DB_KEY_MAX + 1];
  // The text is converted to the tag's stored key form first, since the tag's compare works on
  // that form.
  int wanted_len = tag->text_to_key(tag, wanted, text, length);
  return wanted_len == key_len && tag->compare(wanted, key, (unsigned)key_len) == 0 ? 0 : r4after;
}

int exact_double(DbTable* table, double value) {
  DbTag* tag = seek_tag(table);
  if (tag == nullptr) return r4no_tag;
  char* key = nullptr;
  int key_len = t4expr_key(tag, &key);
  if (key_len < 0) return -1;
  char wanted[DB_KEY_MAX + 1];
  int wanted_len = tag->double_to_key(tag, wanted, value);
  return wanted_len == key_len && tag->compare(wanted, key, (unsigned)key_len) == 0 ? 0 : r4after;
}

// Upper case of the system's character set, for a search that ignores case.
std::string upper(const char* text) {
  std::string out = text != nullptr ? text : "";
  // The conversion is made in place, inside the string's own buffer.
  c4upper(out.data());
  return out;
}

}  // namespace

void x4init(DbScanCtx* scan, DbTable* table, DbScanFilter filter, intptr_t user) {
  if (scan == nullptr) e4fatal_stop(e4parm, "x4init()");
  scan->table = table;
  scan->filter = filter;
  scan->user = user;
}

namespace {

// The filter's answer on the current record and on each record after it
// that it rejects; a move's own answer when the move stops.
int skip_rejected(DbScanCtx* scan, int direction) {
  // The current record is tested before any move, so a caller that has already landed on a
  // candidate does not lose it.
  int answer = filter_answer(scan);
  while (answer == X4_REJECT) {
    int moved = d4skip(scan->table, direction);
    if (moved != 0) return moved;
    answer = filter_answer(scan);
  }
  return answer;
}

}  // namespace

int x4skip_rejected(DbScanCtx* scan, int direction) {
  check(scan, "x4skip_rejected()");
  if (scan->filter == nullptr) return X4_ACCEPT;
  return skip_rejected(scan, direction);
}

int x4go_eof(DbScanCtx* scan) {
  check(scan, "x4go_eof()");
  int result = d4go_eof(scan->table);
  if (result != r4eof || scan->filter == nullptr) return result;
  int answer = filter_answer(scan);
  // At the end the filter's accept or reject makes no difference, but its other answers take
  // precedence over r4eof.
  return answer == X4_ACCEPT || answer == X4_REJECT ? r4eof : answer;
}

namespace {

int x4end(DbScanCtx* scan, int forward) {
  DbTable* table = scan->table;
  int result = forward ? d4top(table) : d4bottom(table);
  if (result != 0 || scan->filter == nullptr) return result;
  int answer = x4skip_rejected(scan, forward ? 1 : -1);
  if (answer == X4_ACCEPT) return 0;
  // No record was accepted in the whole direction. The table is left at its end with bof set as
  // well, so both flags are up, and even a search from the bottom answers by way of x4go_eof.
  if (answer == (forward ? r4eof : r4bof)) {
    result = x4go_eof(scan);
    table->bof = 1;
    return result;
  }
  return answer;
}

}  // namespace

int x4top(DbScanCtx* scan) {
  check(scan, "x4top()");
  return x4end(scan, 1);
}

int x4bottom(DbScanCtx* scan) {
  check(scan, "x4bottom()");
  return x4end(scan, 0);
}

int x4go(DbScanCtx* scan, long n) {
  check(scan, "x4go()");
  int result = d4go(scan->table, n);
  if (result != 0 || scan->filter == nullptr) return result;
  int answer = filter_answer(scan);
  if (answer == X4_ACCEPT) return 0;
  // A rejected record is reported as r4entry, yet the table remains standing on it.
  return answer == X4_REJECT ? r4entry : answer;
}

int x4skip(DbScanCtx* scan, long n) {
  check(scan, "x4skip()");
  DbTable* table = scan->table;
  if (scan->filter == nullptr) return d4skip(table, n);
  int direction = n < 0 ? -1 : 1;
  // Counts accepted records, not physical ones: from record 5 with 6 rejected, a skip of 2 passes
  // 7 and ends on 8. A skip of 0 moves nothing and does not ask the filter.
  for (long moved = 0; moved < (n < 0 ? -n : n); moved++) {
    // Remembered before each step, so that a backward step that finds nothing accepted can return
    // to where it began.
    long from = table->rec_num;
    int result = d4skip(table, direction);
    // An end met by the move itself is an end: the blank record is never offered to the filter.
    int answer = result == 0 ? skip_rejected(scan, direction) : result;
    if (answer == X4_ACCEPT) continue;
    if (answer == r4eof || answer == r4bof) {
      if (direction > 0) return d4go_eof(table);
      {
        // Read errors are not reported while going back; the inner braces limit the switch to this
        // one move.
        DbEngineSwitch quiet(table->engine->report_read_errors, 0);
        result = d4go(table, from);
      }
      if (result != 0) return result;
      // Set after the move back, so the caller learns of the beginning although the table stands
      // on a record again.
      table->bof = 1;
      return r4bof;
    }
    return answer;
  }
  if (n < 0 && table->bof) return r4bof;
  if (n > 0 && table->eof) return r4eof;
  return 0;
}

int x4seek_filter(DbScanCtx* scan, int seekResult) {
  check(scan, "x4seek_filter()");
  // Only a found key or a later position gives the filter a record to start from; other seek
  // answers go straight back.
  if ((seekResult != 0 && seekResult != r4after) || scan->filter == nullptr) return seekResult;
  int answer = x4skip_rejected(scan, 1);
  // The seek's answer is returned even if rejected records were skipped, so it may no longer
  // describe the current record; x4seek and x4seek_double compare the key again for that reason.
  return answer == X4_ACCEPT ? seekResult : answer;
}

int x4seek(DbScanCtx* scan, const char* text) {
  check(scan, "x4seek()");
  if (text == nullptr) e4fatal_stop(e4parm, "x4seek()");
  int result = d4seek_n(scan->table, text, (int)std::strlen(text));
  // Without a filter the table has not moved since the seek, so its own answer stands.
  if (scan->filter == nullptr) return result;
  result = x4seek_filter(scan, result);
  if (result != 0 && result != r4after) return result;
  return exact_text(scan->table, text);
}

int x4seek_double(DbScanCtx* scan, double value) {
  check(scan, "x4seek_double()");
  int result = d4seek_double(scan->table, value);
  if (scan->filter == nullptr) return result;
  result = x4seek_filter(scan, result);
  if (result != 0 && result != r4after) return result;
  return exact_double(scan->table, value);
}

int InitDbScan(DbScanCtx* scan, DbTable* table, DbScanFilter filter, intptr_t user, int flags) {
  if (scan == nullptr) e4fatal_stop(e4parm, "InitDbScan()");
  // With a null table the context is reused as it stands, including its record copy, and must have
  // been set up before. With a table everything is zeroed, so a copy still held has to be freed
  // first.
  if (table != nullptr) {
    std::memset(scan, 0, sizeof *scan);
    x4init(scan, table, filter, user);
  }
  check(scan, "InitDbScan()");
  DbTable* t = scan->table;
  // Position and tag are noted before DbScan can change them; -1 marks a table at either end,
  // which DBSCAN_SAVED_RECORD then leaves where it is.
  scan->saved_record = (t->bof || t->eof) ? -1 : d4recno(t);
  scan->saved_tag = d4tag_selected(t);
  return DbScan(scan, flags);
}

// The steps run in this fixed order whatever flags are combined, and one that fails returns at
// once, skipping the rest. The answer is 0 when done, 1 when the top has no record to offer, 2
// when the lock wait was given up, and -1 on an error.
int DbScan(DbScanCtx* scan, int flags) {
  check(scan, "DbScan()");
  DbTable* table = scan->table;
  unsigned width = d4record_width(table);
  if (flags & DBSCAN_COPY) {
    // A buffer from an earlier call is used again; it stays with the context until DBSCAN_FREE.
    if (scan->record_copy == nullptr) {
      scan->record_copy = (char*)u4alloc_report(env_of(table->engine), width);
      if (scan->record_copy == nullptr) return -1;
    }
    std::memcpy(scan->record_copy, d4record(table), width);
  }
  if (flags & DBSCAN_LOCK) {
    int locked = set_lock(table, -1);
    if (locked == r4locked) return 2;
    if (locked != 0) return -1;
  }
  if (flags & DBSCAN_RECORD_ORDER) d4tag_select(table, nullptr);
  // Comes after the record-order step, so the saved tag wins when both flags are given.
  if (flags & DBSCAN_SAVED_TAG) d4tag_select(table, scan->saved_tag);
  if (flags & DBSCAN_TOP) {
    int result = x4top(scan);
    if (result < 0) return -1;
    if (result != 0) return 1;
  }
  if ((flags & DBSCAN_UNLOCK) && d4unlock(table) < 0) return -1;
  // Only a negative answer fails: a saved record that the filter rejects is still returned to.
  if ((flags & DBSCAN_SAVED_RECORD) && scan->saved_record >= 1 && x4go(scan, scan->saved_record) < 0) return -1;
  // Must follow the move to the saved record, because that move fills the same buffer the copy is
  // written into.
  if (flags & DBSCAN_RESTORE) {
    if (scan->record_copy != nullptr)
      std::memcpy(d4record(table), scan->record_copy, width);
    else
      ErrLogMessage(EL_ERROR, LOG_SCAN_NO_COPY, TextRef());
  }
  if ((flags & DBSCAN_FREE) && scan->record_copy != nullptr) {
    u4free(scan->record_copy);
    scan->record_copy = nullptr;
  }
  return 0;
}

// Only the pointer is kept, so the view must outlive its use; null turns the display off.
void LocateViewInstall(const DbLocateView* view) { locate_view = view; }

// Searches onward from the current record for text containing the fragment, ignoring case, and
// lets the operator step between matches. It returns the record the table is left on, 0 when the
// scan has no records, or -1 on an error.
long Locate(DbScanCtx* scan, const char* fragment, DbLocateText text) {
  check(scan, "Locate()");
  if (fragment == nullptr || text == nullptr) e4fatal_stop(e4parm, "Locate()");
  DbTable* table = scan->table;
  long start = d4recno(table);
  bool at_end = table->eof || start < 1;
  // Shows whether the filter accepts any record at all; it moves the table, so the starting record
  // is gone back to below.
  int result = x4top(scan);
  if (result < 0) return -1;
  if (result != 0) {
    warn(TextRef(MSG_NOT_FOUND));
    return 0;
  }
  if (at_end)
    start = d4recno(table);
  else if (x4go(scan, start) < 0)
    return -1;

  // At most 127 bytes are used, and trailing spaces dropped, so padding from an input field does
  // not spoil the match. An empty fragment matches every record.
  std::string wanted(fragment, strnlen(fragment, FRAGMENT_MAX));
  while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
  wanted = upper(wanted.c_str());

  int direction = 1;
  int ends = 0;
  long found = 0;
  for (;;) {
    result = x4skip(scan, direction);
    if (result < 0) return -1;
    if (result == 0) {
      if (upper(text()).find(wanted) == std::string::npos) continue;
      found = d4recno(table);
    } else if (found == 0) {
      // An end (or a stop of the filter) before anything was found.
      if (++ends == 1) {
        // The first end turns the search round once, so records on the other side of the start are
        // covered too; the second end gives up and returns to the start.
        direction = -direction;
        continue;
      }
      warn(TextRef(MSG_NOT_FOUND));
      if (x4go(scan, start) < 0) return -1;
      return start;
    } else {
      warn(TextRef(MSG_NO_MORE));
      // Past the last match the table goes back to it, and the operator may still choose the other
      // direction.
      if (x4go(scan, found) < 0) return -1;
    }
    if (locate_view != nullptr && locate_view->show(found) < 0) return -1;
    if (locate_view != nullptr) locate_view->searchHints(1);
    // The up and down keys continue the search from the match; any other key accepts it.
    int key = ScreenWaitKey();
    if (locate_view != nullptr) locate_view->searchHints(0);
    if (key == KEY_DOWN)
      direction = 1;
    else if (key == KEY_UP)
      direction = -1;
    else
      return found;
  }
}

int ValidUniqueTag(DbTable* table, DbTag* tag, const char* key, int otherThanCurrent, TextRef message) {
  if (table == nullptr || tag == nullptr || key == nullptr) e4fatal_stop(e4parm, "ValidUniqueTag()");
  // The buffer holds what a form is typing: moving must not write it over
  // the record the table stands on; it is put back unchanged afterwards.
  int changed = d4changed(table, 0);
  DbScanCtx scan;
  if (InitDbScan(&scan, table, nullptr, 0, DBSCAN_COPY) != 0) {
    // With no copy of the buffer nothing may be moved, so the check stops and answers 0, as if the
    // key were free.
    d4changed(table, changed);
    return 0;
  }
  d4tag_select(table, tag);
  int exists = 0;
  int result = x4seek(&scan, key);
  if (result == 0) {
    // With current record 12, a match on 7 is a duplicate at once, while a match on 12 itself
    // needs a look at the next record. At either end the saved record is -1, so any match counts.
    exists = !otherThanCurrent || d4recno(table) != scan.saved_record;
    // The current record may hold the key besides another record that
    // holds it too: the next record in the tag is looked at as well.
    if (!exists && d4skip(table, 1) == 0 && !table->eof) exists = exact_text(table, key) == 0;
  }
  // Runs before the changed mark is put back and before the warning, so the message appears with
  // the table's state already restored.
  DbScan(&scan, DBSCAN_AFTER_WORK);
  d4changed(table, changed);
  if (exists) warn(message);
  return exists;
}
