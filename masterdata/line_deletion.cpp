/*
 * Keeps a goods line's stock in step with the deletion of its record. GiveBack runs first and
 * leaves the journal change and the line's earlier image in the object. After the delete, Ended
 * reads the line as stored and either clears both or hands them to TakeBack.
 */
#include "masterdata/line_deletion.h"

#include <string>

#include "app/stock_journal.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "masterdata/stock_update.h"

LineDeletion::LineDeletion() = default;
LineDeletion::~LineDeletion() = default;
LineDeletion::LineDeletion(LineDeletion&&) noexcept = default;
LineDeletion& LineDeletion::operator=(LineDeletion&&) noexcept = default;

int LineDeletion::GiveBack(DbTable* lines, const char* flag, const Move& move, const std::function<bool()>& moves) {
  change.reset();
  storedBefore.clear();
  if (SettleStockOf(lines, d4recno(lines)) != 0) return 1;
  if (f4char(d4field(lines, flag)) != 'T' || (moves && !moves())) return 0;
  // The image and the goods code are copied before the move, which can rewrite the line's record.
  const std::string stored = db_record_image(lines);
  DbField* code = d4field(lines, "KOT");
  const std::string goods(f4ptr(code), f4len(code));
  // The give-back's entry stays until the line is written deleted: cut off
  // between the two, the line left standing given back is told.
  change = std::make_unique<LineStockChange>(LineStockChange::Then::DELETION);
  int written = 0;
  const int result = move(true, change.get(), nullptr, &written);
  // With written other than 1, storedBefore stays empty, and a later TakeBack makes no move and
  // returns 0.
  if (written == 1) storedBefore = stored;
  return GaveBack(goods.c_str(), result, written) ? 0 : 1;
}

bool LineDeletion::Ended(DbTable* lines, long record, const Move& move) {
  std::string stored;
  if (db_stored_image(lines, record, &stored) == 0 && LineDeleted(stored)) {
    change.reset();
    storedBefore.clear();
    return true;
  }
  // Standing, whatever the delete's write answered: refused.
  d4changed(lines, 0);
  // TakeBack works on the current record; when the line cannot be read again, no stock is moved.
  if (d4go(lines, record) == 0)
    TakeBack(move);
  else
    Leave();
  return false;
}

int LineDeletion::TakeBack(const Move& move) {
  int result = 0;
  if (!storedBefore.empty()) {
    int written = 0;
    result = move(false, change.get(), &storedBefore, &written);
  }
  Leave();
  return result;
}

void LineDeletion::Leave() {
  // Comes before the reset, because givenBack is reached through change.
  if (change && change->givenBack) change->givenBack->Leave();
  storedBefore.clear();
  change.reset();
}
