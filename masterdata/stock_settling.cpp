// The settling of the changes of stock left in the goods' journal with the
// lines of a table, and the finder of lines left marked as in a change
// (SettleStockOf and its kin, masterdata/stock_update.h).
#include "masterdata/stock_settling.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/stock_journal.h"
#include "db/change_mark.h"
#include "db/db_errors.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/file_cause.h"
#include "masterdata/stock_goods.h"
#include "masterdata/stock_update.h"
#include "tables/masterdata_tables.h"
#include "ui/held_boxes.h"
#include "ui/message_box.h"

using namespace stock_goods;

namespace stock_settling {
namespace {

// The operator and the error log learn of a line left holding less than
// it says by a line's change (or deletion) that stopped between its two
// steps: its workstation cut off, or its give-back's writes refused past
// the put-back of its goods.
void TellLineHoldsLess(const StockInFlight& change) {
  const bool deletion = change.step == STOCK_BACK_BEFORE_DELETE;
  std::string text = Utf8ToMazText("Sprawdź pozycję nr ") + std::to_string(change.record) +
                     Utf8ToMazText(" pliku ") + change.owner + ":\n" +
                     (deletion ? Utf8ToMazText("jej usunięcie (towar ") + change.code +
                                     Utf8ToMazText(") nie zostało dokończone.")
                               : Utf8ToMazText("zmiana jej ilości towaru ") + change.code +
                                     Utf8ToMazText(" nie została dokończona.")) +
                     "\n" + Utf8ToMazText("Pozycja nie zmienia stanu towaru, choć podaje jego ilość.") +
                     (deletion ? "\n" + Utf8ToMazText("Usuń ją ponownie.") : std::string());
  ReportMendedAfterLocks(text);
}

// The operator and the error log learn of a change whose goods hold neither
// the stock from before it nor the stock after it.
void TellStockUnknown(const StockInFlight& change) {
  auto figure = [](std::string text) { return text.erase(0, text.find_first_not_of(' ')); };
  std::string text = Utf8ToMazText("Sprawdź stan towaru ") + change.code + ":\n" +
                     Utf8ToMazText("zmiana jego ilości z ") + figure(change.before) + Utf8ToMazText(" na ") +
                     figure(change.after) + "\n" +
                     Utf8ToMazText("nie została dokończona na stanowisku, którego praca została przerwana.") + "\n" +
                     Utf8ToMazText("Pozycja nr ") + std::to_string(change.record) + Utf8ToMazText(" pliku ") +
                     change.owner + Utf8ToMazText(" nie pobiera już towaru.");
  ReportMendedAfterLocks(text);
}

}  // namespace

int GiveLineItsRecord(StockJournal& journal, DbTable* lines, StockInFlight& change) {
  std::string stored;
  if (db_stored_image(lines, change.record, &stored) != 0) return -1;
  if (static_cast<size_t>(change.flagAt) >= stored.size()) return -1;
  ImagesFromLine(change, stored);
  if (LineProvesDone(change, stored)) change.state = STOCK_DONE;
  std::string image = stored;
  char& flag = image[change.flagAt];
  if (flag == LINE_IN_CHANGE) flag = change.flagBefore;
  const bool asBefore = image == change.ownerBefore;
  if (change.state == STOCK_UNKNOWN) {
    TellStockUnknown(change);
    flag = LINE_HOLDS_NOTHING;
  } else if (change.ownerAfter.empty()) {
    const bool writtenAsAfter = flag == change.flagAfter && change.flagAfter != change.flagBefore;
    if (change.state == STOCK_DONE && !writtenAsAfter) {
      change.damaged = true;
      return GiveLineNothing(journal, lines, change);
    }
    if (change.state != STOCK_DONE) flag = change.flagBefore;
  } else if (change.state == STOCK_DONE && asBefore) {
    image = change.ownerAfter;
  } else if (change.state == STOCK_DONE) {
    flag = change.ownerAfter[change.flagAt];
  }
  if (LeavesLineHoldingLess(change) && image[change.flagAt] == LINE_HOLDS_NOTHING && !LineDeleted(stored))
    TellLineHoldsLess(change);
  if (image == stored) return 0;
  return db_put_back(lines, change.record, image) == 0 && d4flush(lines) == 0 ? 0 : -1;
}

int GiveLineNothing(StockJournal& journal, DbTable* lines, StockInFlight& damaged) {
  std::string stored;
  bool given = damaged.record <= d4reccount(lines) && db_stored_image(lines, damaged.record, &stored) == 0 &&
               static_cast<size_t>(damaged.flagAt) < stored.size();
  if (given && stored[damaged.flagAt] != LINE_HOLDS_NOTHING) {
    stored[damaged.flagAt] = LINE_HOLDS_NOTHING;
    given = db_put_back(lines, damaged.record, stored) == 0 && d4flush(lines) == 0;
  }
  return given && journal.Discard(damaged) == 0 ? 0 : -1;
}

LineLock::LineLock(DbTable* lines, long record) : lines(lines), taken(!d4lock_test(lines, record)) {
  const int locked = taken ? d4lock(lines, record) : 0;
  held = locked == 0;
  givenUp = locked == r4locked;
}

LineLock::~LineLock() {
  if (taken && held) d4unlock(lines);
}

void TellJournalRefusal(const char* heading, const StockRefusal& why) {
  auto box = [heading = Utf8ToMazText(heading), why] {
    MessageWindow(MB_ERROR, heading.c_str(), why.why.c_str(), why.todo.c_str());
  };
  if (BoxesAreHeld())
    ShowAfterLocks(box);
  else
    box();
}

}  // namespace stock_settling

using namespace stock_settling;

namespace {

// The goods of `code` locked while the changes left on them are settled,
// as any change of them settles them first; goods no longer in the
// catalogue settle theirs as unknown. `read` is the journal as the caller
// read it. 0 or -1.
int SettleGoodsOf(StockJournal& journal, const std::string& code, std::vector<StockInFlight>& read) {
  int found = FindGoods(code);
  if (found < 0) return -1;
  if (found > 0) {
    // The first that cannot be settled ends the walk.
    bool refused = false;
    return journal.Walk(
        read, StockJournal::Nameless::KEPT,
        [&](const StockInFlight& left) {
          return !refused && !left.damaged && left.state == STOCK_PENDING && left.code == code;
        },
        [&](StockInFlight& change) {
          refused = !change.damaged && change.state == STOCK_PENDING && journal.Settle(change, STOCK_UNKNOWN) != 0;
          return refused ? -1 : 0;
        });
  }
  if (LockFound() != 0) return -1;
  int result = SettleGoodsRecord(journal, Z5TOWA.table, &read);
  if (!GoodsHeld()) d4unlock(Z5TOWA.table);
  return result;
}

// The field in which a line of `lines` says what it holds: a warehouse
// line's STP, any other's STA.
const char* LineFlagName(DbTable* lines) { return d4field_number(lines, "STP") > 0 ? "STP" : "STA"; }

// The operator and the error log learn of a line left marked as in a
// change of its goods' stock whose entry the journal `journal` no longer
// holds: what the change did cannot be known. The box waits for the locks
// held around it.
void TellLineLeftMarked(const std::string& code, const std::string& journal, const std::string& owner, long record) {
  std::string text = Utf8ToMazText("Sprawdź stan towaru ") + code + ":\n" + Utf8ToMazText("dziennik zmian stanu ") +
                     journal + Utf8ToMazText(" utracił zmianę jego ilości,") + "\n" +
                     Utf8ToMazText("nie dokończoną na stanowisku, którego praca została przerwana.") + "\n" +
                     Utf8ToMazText("Pozycja nr ") + std::to_string(record) + Utf8ToMazText(" pliku ") + owner +
                     Utf8ToMazText(" nie pobiera już towaru.");
  ReportMendedAfterLocks(text);
}

// Whether `entries` (the journal as read) hold a change of the line
// `record` of the lines named `owner`.
bool EntryOfLine(const std::vector<StockInFlight>& entries, const std::string& owner, long record) {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const StockInFlight& e) { return e.owner == owner && e.record == record; });
}

// The line `record` of `lines` found marked as in a change of its stock,
// proved under its lock, its road's or taken here (a change under way
// holds its line from before its mark to its last write, and is waited
// for): still marked once held, with no entry of it in the journal read
// again then, it was left so by a workstation cut off whose entry is lost.
// What that change did cannot be known: the line is left holding nothing,
// written, and told (naming its goods and the line), the box after the
// locks. 1 when it was left so, 0 when it is marked no more, -1 when it
// could not be held (`*givenUp` set when its wait was given up), read or
// written, or its entry stands (the settling's).
int SettleLineLeftMarked(StockJournal& journal, DbTable* lines, long record, bool* givenUp) {
  // Taken, its lock would let go of the lines its road holds: left for a later settling.
  if (!d4lock_test(lines, record) && lines->lock_count > 0) return -1;
  const LineLock lock(lines, record);
  *givenUp = *givenUp || lock.GivenUp();
  const size_t flagAt = d4field(lines, LineFlagName(lines))->offset;
  std::string stored;
  if (!lock.Held() || db_stored_image(lines, record, &stored) != 0) return -1;
  if (stored[flagAt] != LINE_IN_CHANGE) return 0;
  bool unreadable = false;
  const std::string owner = StockOwnerName(lines);
  if (EntryOfLine(journal.Entries(&unreadable), owner, record) || unreadable) return -1;
  DbField* code = d4field(lines, "KOT");
  std::string goods(stored, code->offset, f4len(code));
  goods.erase(goods.find_last_not_of(' ') + 1);
  stored[flagAt] = LINE_HOLDS_NOTHING;
  if (db_put_back(lines, record, stored) != 0 || d4flush(lines) != 0) return -1;
  TellLineLeftMarked(goods, StockJournalName(Z5TOWA.table->file.name), owner, record);
  return 1;
}

// At most so many workstations' entry bytes are found dead at once.
constexpr int MAX_DEAD_ENTRIES = 64;

// The lines of `lines` that workstations cut off left marked as in a
// change (found while a dead entry byte of theirs says one may be) whose
// entry `journal` no longer holds: each settled as SettleLineLeftMarked
// settles it. A line whose entry stands is a live change's, left to it.
// The dead bytes are cleared once all are, and let go before anything is
// told. The count left so, or -1 when one could not be read or written
// (`*givenUp` as there).
int SettleLinesLeftMarked(StockJournal& journal, DbTable* lines, bool* givenUp) {
  int dead[MAX_DEAD_ENTRIES];
  const int count = db_entry_take_dead(lines, dead, MAX_DEAD_ENTRIES);
  if (count == 0) return 0;
  bool unreadable = false;
  const std::vector<StockInFlight> entries = journal.Entries(&unreadable);
  bool whole = !unreadable;
  int left = 0;
  const std::string owner = StockOwnerName(lines);
  const size_t flagAt = d4field(lines, LineFlagName(lines))->offset;
  for (long record = 1; whole && record <= d4reccount(lines); record++) {
    std::string stored;
    if (db_stored_image(lines, record, &stored) != 0) {
      whole = false;
      break;
    }
    if (stored[flagAt] != LINE_IN_CHANGE || EntryOfLine(entries, owner, record)) continue;
    const int settled = SettleLineLeftMarked(journal, lines, record, givenUp);
    if (settled < 0) whole = false;
    if (settled > 0) left++;
  }
  db_entry_release(lines, dead, count, whole ? 1 : 0);
  return whole ? left : -1;
}

}  // namespace

char SettledStoredFlag(DbTable* lines, const char* flag) {
  const std::string buffer = db_record_image(lines);
  const long record = d4recno(lines);
  std::string stored;
  d4changed(lines, 0);
  const bool read = SettleStockOf(lines, record) == 0 && db_stored_image(lines, record, &stored) == 0;
  std::memcpy(d4record(lines), buffer.data(), buffer.size());
  return read ? stored[d4field(lines, flag)->offset] : 0;
}

char LineFlagToMoveBy(DbTable* lines, const char* flag) {
  DbField* field = d4field(lines, flag);
  const long record = d4recno(lines);
  if (f4char(field) != LINE_IN_CHANGE) return static_cast<char>(f4char(field));
  // Its settling reads it again.
  return SettleStockOf(lines, record) == 0 ? static_cast<char>(f4char(field)) : 0;
}

int SettleStockLeftWith(DbTable* lines) {
  // Nothing left with this table's lines, and no entry byte that says a
  // line may be left marked: the goods are not opened for it.
  if (!GoodsHeld() && !StockJournalHoldsAny(Z5TOWAName().c_str(), StockOwnerName(lines)) &&
      !db_entry_standing_of(lines))
    return 0;
  return SettleStockOf(lines);
}

int SettleStockOf(DbTable* lines, long record) {
  // What the settling tells waits for its locks (the goods', the journal's
  // slots, the lines' and their dead entry bytes') to be let go, and for its
  // road's.
  BoxesHeld boxes;
  int opened = OpenGoods();
  // No goods: no stock was ever moved.
  if (opened == r4missing) return 0;
  if (opened != 0) return -1;
  std::string owner = StockOwnerName(lines);
  long current = d4recno(lines);
  bool moved = false;
  int result = 0;
  {
    StockJournal journal(Z5TOWA.table->file.name);
    bool unreadable = false;
    std::vector<StockInFlight> left = journal.Entries(&unreadable);
    if (!journal.Opened() || unreadable) result = -1;
    auto wanted = [&](const StockInFlight& entry) {
      if (entry.owner != owner || (record > 0 && entry.record != record)) return false;
      // Its goods settle it first, from the same read, under their lock.
      if (entry.damaged || entry.state != STOCK_PENDING || SettleGoodsOf(journal, entry.code, left) == 0) return true;
      result = -1;
      return false;
    };
    auto give = [&](StockInFlight& change) {
      int given = change.damaged                  ? GiveLineNothing(journal, lines, change)
                  : change.state == STOCK_PENDING ? -1
                                                  : GiveLineItsRecord(journal, lines, change);
      moved = moved || change.damaged || change.state != STOCK_NOT_DONE;
      return given == 0 && !change.damaged ? journal.Free(change) : given;
    };
    // Damage that names no line is told here as well, before any flag is read.
    if (journal.Walk(left, StockJournal::Nameless::DISCARDED, wanted, give) != 0) result = -1;
    bool givenUp = false;
    if (result == 0) {
      const int found = SettleLinesLeftMarked(journal, lines, &givenUp);
      // With a record only its line is to be trusted: the others found are
      // left to a later settling (their dead bytes kept).
      if (found < 0 && record == 0) result = -1;
      moved = moved || found != 0;
    }
    // The line its road reads, marked still: whatever no entry settled is
    // proved, with no dead entry byte behind it (a side file that could not
    // be opened, a table opened alone), and read again.
    std::string stored;
    if (result == 0 && record > 0 && record <= d4reccount(lines) && db_stored_image(lines, record, &stored) == 0 &&
        stored[d4field(lines, LineFlagName(lines))->offset] == LINE_IN_CHANGE) {
      if (SettleLineLeftMarked(journal, lines, record, &givenUp) < 0) result = -1;
      moved = true;
    }
    // Its own refusal (a file that cannot be opened, read or written), or a
    // line's wait given up; the engine tells its own. The flags of the lines
    // it holds changes of cannot be trusted until it can be.
    const StockRefusal refused = givenUp ? FileRefusal(owner, PLAT_CAUSE_HELD) : journal.Refusal();
    if ((result != 0 || givenUp) && !refused.why.empty())
      TellJournalRefusal("Nie rozliczono zmian stanu towarów !", refused);
  }
  DoneWithGoods();
  if (moved && current > 0 && current <= d4reccount(lines) && d4go(lines, current) != 0) result = -1;
  return result;
}
