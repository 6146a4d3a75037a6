// The goods table as the stock update's own files share it (the update,
// its document's step, the settling of changes left in the journal):
// opened for one update, or held for a change (HoldGoods). Other modules
// call masterdata/stock_update.h.
#pragma once
#include <string>

struct DbField;

namespace stock_goods {

// The field `name` of the goods table.
DbField* Goods(const char* name);
// The code as the caller gave it, at most 29 characters without trailing
// blanks; empty when it holds nothing.
std::string CodeOf(const char* code);
// Seeks the goods by the whole code: padded to KOD's width, so a code never
// finds a longer one it begins; a code longer than KOD exists nowhere.
int SeekWholeCode(const std::string& code);
// `quantity` taken out of the current goods record's buffer: its stock and
// the values at its prices. The stock now.
double TakeOut(double quantity);
// Closes the goods table without writing what a failed step left in its buffer.
void CloseGoods();
// The goods table is open with the records of a change locked (HoldGoods).
bool GoodsHeld();
// The goods of the code: sought, or under the hold gone to as noted. 0
// found, positive when missing, negative on an error.
int FindGoods(const std::string& key);
// The goods table for one update: the hold's, or opened for it. 0 or -1.
int OpenGoods();
void DoneWithGoods();
// The found record locked and read again: under the hold only a record it
// holds (another's lock would let the hold go).
int LockFound();
// The record written, still locked: its lock goes with the goods table's
// close, or with the hold.
int WriteFound();

}  // namespace stock_goods
