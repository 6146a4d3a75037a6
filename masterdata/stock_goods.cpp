// The goods table as the stock update holds it, and HoldGoods / ReleaseGoods
// (masterdata/stock_update.h).
#include "masterdata/stock_goods.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/document_seeks.h"
#include "db/db_errors.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/numbers.h"
#include "env/session/field_text.h"
#include "masterdata/goods_catalogue.h"
#include "masterdata/stock_update.h"
#include "tables/masterdata_tables.h"

namespace {

constexpr int CODE_MAX = 29;

// Each stock value field and the price it is the value at.
struct StockValue {
  const char* value;
  const char* price;
};
constexpr StockValue STOCK_VALUES[] = {
    {"WZN", "CZN"}, {"WZB", "CZB"}, {"WSN", "CSN"}, {"WSB", "CSB"},
    {"WBN", "CBN"}, {"WBB", "CBB"}, {"WCN", "CCN"}, {"WCB", "CCB"},
};

// Stores v x price into each value field, v the quantity or 0 when it is not positive.
void StoreStockValues(double quantity) {
  // Stock at or below zero is worth nothing: with ILO at 3 and CZN at 2.50, WZN becomes 7.50; with
  // ILO at -1, all the value fields become 0.
  double v = quantity > 0 ? quantity : 0;
  for (const StockValue& s : STOCK_VALUES)
    ToFieldCopyDouble(stock_goods::Goods(s.value), v * f4double(stock_goods::Goods(s.price)));
}

// The goods table is open with the records of a change locked (HoldGoods),
// each code's record noted: a seek would let their locks go.
bool goodsHeld = false;
std::vector<std::pair<std::string, long>> heldRecords;

}  // namespace

namespace stock_goods {

DbField* Goods(const char* name) { return d4field(Z5TOWA.table, name); }

std::string CodeOf(const char* code) {
  std::string text(code ? code : "", code ? strnlen(code, CODE_MAX) : 0);
  // On an all-blank code find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
  // is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text.find_first_not_of(' ') == std::string::npos ? std::string() : text;
}

int SeekWholeCode(const std::string& code) {
  size_t width = f4len(Goods("KOD"));
  // Without this test the resize below would cut the longer code to KOD's width, and the seek
  // could find other goods.
  if (code.size() > width) return 1;
  std::string key = code;
  key.resize(width, ' ');
  return SeekTowarByKod(key.c_str());
}

double TakeOut(double quantity) {
  // A negative `quantity` puts goods back. Only the buffer changes here; WriteFound stores it.
  double now = FldAddDouble(Goods("ILO"), -quantity);
  StoreStockValues(now);
  return now;
}

void CloseGoods() {
  d4changed(Z5TOWA.table, 0);
  d4close(Z5TOWA.table);
}

bool GoodsHeld() { return goodsHeld; }

int FindGoods(const std::string& key) {
  if (!goodsHeld) return SeekWholeCode(key);
  // A code that HoldGoods did not find counts as missing for the whole hold, with no new seek.
  for (const auto& [code, record] : heldRecords)
    if (code == key) return d4go(Z5TOWA.table, record) == 0 ? 0 : -1;
  return 1;
}

// The opener's code is passed on unchanged, as SettleStockOf tells r4missing from other failures.
int OpenGoods() { return goodsHeld ? 0 : OpenZ5TOWA(OPEN_DBF_MUST_EXIST); }

void DoneWithGoods() {
  if (goodsHeld)
    d4changed(Z5TOWA.table, 0);
  else
    CloseGoods();
}

int LockFound() {
  DbTable* table = Z5TOWA.table;
  long record = d4recno(table);
  if (goodsHeld && !d4lock_test(table, record)) return -1;
  return go_and_lock(table, record);
}

int WriteFound() {
  DbTable* table = Z5TOWA.table;
  return d4write(table, d4recno(table)) == 0 && d4flush(table) == 0 ? 0 : -1;
}

}  // namespace stock_goods

using namespace stock_goods;

int HoldGoods(const std::vector<std::string>& codes) {
  // Holds do not nest: a new one first lets the earlier one go.
  ReleaseGoods();
  std::vector<long> records;
  for (const std::string& code : codes) {
    std::string key = CodeOf(code.c_str());
    if (key.empty()) continue;
    if (!goodsHeld) {
      if (OpenZ5TOWA(OPEN_DBF_MUST_EXIST) != 0) return -1;
      // Set as soon as the table is open, so that ReleaseGoods closes it on any later failure.
      goodsHeld = true;
    }
    int found = SeekWholeCode(key);
    if (found < 0) {
      ReleaseGoods();
      return -1;
    }
    long record = d4recno(Z5TOWA.table);
    // A missing code does not fail the hold; FindGoods reports it later.
    if (found != 0) continue;
    heldRecords.emplace_back(key, record);
    // Codes that lead to one record are each noted, but the record is locked once.
    if (std::find(records.begin(), records.end(), record) == records.end()) records.push_back(record);
  }
  // The table may still be open and held here with nothing locked, so ReleaseGoods is due after
  // this 0 too.
  if (records.empty()) return 0;
  DbTable* table = Z5TOWA.table;
  int locked = db_wait_for_other(
      [&] { return d4lock_group(table, records.data(), static_cast<int>(records.size())); }, 0);
  if (locked == 0) return 0;
  ReleaseGoods();
  return locked == r4locked ? r4locked : -1;
}

void ReleaseGoods() {
  heldRecords.clear();
  if (!goodsHeld) return;
  goodsHeld = false;
  // Dropped before the unlock, so that no half-made change is left to write once the lock is gone.
  d4changed(Z5TOWA.table, 0);
  d4unlock(Z5TOWA.table);
  CloseGoods();
}
