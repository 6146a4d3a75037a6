// Changes left in the stock journal beside a goods table, as a workstation
// cut off after writing its entry leaves them, and what a journal holds: for
// the tests of the roads that delete, move or replace a goods table's files.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "app/stock_journal.h"

// A change of 3 of `code` (10 -> 7) held by record `record` of the sales
// lines, its flag going from N to T.
inline StockInFlight ChangeOfThree(const std::string& code, long record = 1) {
  StockInFlight change;
  change.code = code;
  change.before = "10.0000";
  change.after = "7.0000";
  change.owner = "Z5SPRE26.DBF";
  change.record = record;
  change.flagAt = 1;
  change.ownerBefore = " N";
  change.ownerAfter = " T";
  return change;
}

// That change left in flight in the journal of the goods table `goods`
// (its path); true when written. Closing the journal lets its slot go: the
// entry waits for the settling.
inline bool LeaveStockChange(const std::string& goods, const std::string& code) {
  StockJournal journal(goods.c_str());
  return journal.Begin(ChangeOfThree(code)) == 0;
}

// The journal beside the goods table `goods` (its path or engine name) as
// the stock moves of `lines` lines of a document left it: made with its
// header, their entries freed; true when written.
inline bool StockJournalAfterLines(const std::string& goods, int lines) {
  std::vector<StockInFlight> changes;
  for (int line = 1; line <= lines; line++) changes.push_back(ChangeOfThree("ZZZ", line));
  StockJournal journal(goods.c_str());
  // Prepared and never begun: freed with the journal.
  return journal.Prepare(changes) == 0;
}

// The codes of the changes in the journal beside the goods table `goods`
// (its path), in slot order; "no journal" when there is none.
inline std::string StockChangesBeside(const std::string& goods) {
  if (!std::filesystem::exists(goods.substr(0, goods.size() - 3) + "STK")) return "no journal";
  StockJournal journal(goods.c_str());
  bool unreadable = false;
  std::string codes;
  for (const StockInFlight& change : journal.Entries(&unreadable)) codes += (codes.empty() ? "" : " ") + change.code;
  return unreadable ? "unreadable" : codes;
}
