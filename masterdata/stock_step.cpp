// A document's step that moves the stock of many of its lines (StockStep,
// masterdata/stock_update.h).
#include "masterdata/stock_update.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/stock_journal.h"
#include "db/change_mark.h"
#include "db/db_engine.h"
#include "db/db_errors.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "masterdata/stock_goods.h"
#include "tables/masterdata_tables.h"

using namespace stock_goods;

StockStep::StockStep(DbTable* lines, const char* flag, const std::vector<StockMove>& moves) : lines(lines) {
  if (!GoodsHeld()) return;
  DbTable* goods = Z5TOWA.table;
  const std::string owner = StockOwnerName(lines);
  flagAt = d4field(lines, flag)->offset;
  std::vector<std::string> codes;
  std::vector<StockInFlight> changes;
  for (const StockMove& move : moves) {
    const std::string key = CodeOf(move.code.c_str());
    if (key.empty() || move.quantity == 0 || std::find(codes.begin(), codes.end(), key) != codes.end()) continue;
    codes.push_back(key);
    if (FindGoods(key) != 0) continue;
    StockInFlight change;
    change.code = key;
    change.before = StockFieldText(goods);
    // The figure as the line's update leaves it, the buffer kept as read.
    const std::string buffer = db_record_image(goods);
    TakeOut(move.quantity);
    change.after = StockFieldText(goods);
    d4changed(goods, 0);
    std::memcpy(d4record(goods), buffer.data(), buffer.size());
    change.owner = owner;
    change.record = move.record;
    change.flagAt = static_cast<int>(flagAt);
    if (db_stored_image(lines, move.record, &change.ownerBefore) != 0) return;
    change.ownerAfter = change.ownerBefore;
    change.ownerAfter[flagAt] = move.holds;
    changes.push_back(std::move(change));
  }
  if (changes.empty()) return;
  auto prepared = std::make_unique<StockJournal>(goods->file.name);
  if (!prepared->Opened() || prepared->Prepare(changes) != 0) return;
  journal = std::move(prepared);
  // Set once for the step's lines (or kept so by the document's work); refused, each line sets it itself.
  LinesWork* work = LinesWork::Of(lines);
  if (work ? !work->EntrySet() : db_entry_begin(lines) == DB_ENTRY_REFUSED) return;
  entryOf = lines;
  entrySetHere = !work;
  // The lines marked as in their change, all held from their mark to their
  // last write: the step's lines locked now unless their caller holds them
  // all (a line's own lock would let the others go).
  std::vector<long> records;
  for (const StockMove& move : moves)
    if (std::find(records.begin(), records.end(), move.record) == records.end()) records.push_back(move.record);
  const auto held = [lines](long record) { return d4lock_test(lines, record) != 0; };
  if (std::none_of(records.begin(), records.end(), held)) {
    lockedLines = db_wait_for_other(
                      [&] { return d4lock_group(lines, records.data(), static_cast<int>(records.size())); }, 0) == 0;
    if (!lockedLines) return;
  } else if (!std::all_of(records.begin(), records.end(), held)) {
    return;
  }
  d4changed(lines, 0);
  for (const StockInFlight& change : changes) {
    if (change.ownerBefore[flagAt] == LINE_IN_CHANGE) continue;
    std::string mark = change.ownerBefore;
    mark[flagAt] = LINE_IN_CHANGE;
    // Refused (as the flush below), the engine's code stops the step before
    // any goods write, and its end takes the marks back.
    if (db_put_back(lines, change.record, mark) != 0) return;
    marked.emplace_back(change.record, change.ownerBefore);
  }
  // On the disk before the step's first goods write.
  d4flush(lines);
}

StockStep::~StockStep() {
  if (!finished) End(true);
}

const std::string* StockStep::BeforeMark(long record, const std::string& stored) const {
  for (const auto& [line, before] : marked) {
    if (line != record) continue;
    const bool standsMarked = stored.size() == before.size() && stored[flagAt] == LINE_IN_CHANGE &&
                              stored.compare(0, flagAt, before, 0, flagAt) == 0 &&
                              stored.compare(flagAt + 1, std::string::npos, before, flagAt + 1) == 0;
    return standsMarked ? &before : nullptr;
  }
  return nullptr;
}

int StockStep::Finish() {
  if (finished) return 0;
  return End(false);
}

int StockStep::End(bool stopped) {
  finished = true;
  DbEngine* engine = lines->engine;
  // Past a refusal told before, or as the take-back of a step that
  // stopped: the step's own refusals are not told, and the engine keeps
  // the code it had.
  const int earlier = e4set_code(engine, 0);
  const bool quietly = stopped || earlier < 0;
  const int quiet = quietly ? e4quiet(engine, 1) : -1;
  if (quietly) d4changed(lines, 0);
  const std::string owner = StockOwnerName(lines);
  bool whole = true;
  // A line never reached keeps its record from before its mark; one whose
  // mark cannot be taken off keeps its entry for the settling.
  for (const auto& [record, before] : marked) {
    std::string stored;
    if (db_stored_image(lines, record, &stored) == 0 && BeforeMark(record, stored) == nullptr) continue;
    if (db_put_back(lines, record, before) != 0) {
      whole = false;
      if (journal) journal->LeaveUnbegun(owner, record);
    }
  }
  // The lines' last writes on the disk before their entries are freed.
  const bool written = d4flush(lines) == 0;
  if (journal && written)
    journal->FreeStep();
  else if (journal)
    journal->LeaveStep();
  if (!written && entryOf) db_entry_leave(lines);
  if (entrySetHere) db_entry_end(lines);
  if (lockedLines) d4unlock(lines);
  if (quietly || (earlier != 0 && engine->error_code >= 0)) e4set_code(engine, earlier);
  if (quiet >= 0) e4quiet(engine, quiet);
  return whole && written ? 0 : -1;
}
