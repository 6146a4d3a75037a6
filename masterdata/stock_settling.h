// What the stock update's own files share of the settling of the changes
// of stock left in the goods' journal: a settled change's line given its
// record, the hold of a line's record, and the journal's refusal told.
// Other modules call masterdata/stock_update.h.
#pragma once
#include "app/stock_journal.h"

struct DbTable;

namespace stock_settling {

// The line of a settled change given the record that goes with it. A line
// standing as the change leaves it proves the change done, whatever its
// goods were judged by (LineProvesDone: an entry whose free was lost reads
// pending again, its goods moved since). Done, the record it was to have
// (or, when it was changed since, only its flag); not done, the record as
// it stands. Where the journal lost its copy of the line, it is rebuilt
// from the line when the change moved only its flag (ImagesFromLine); a
// change done that moved more, its line not written as it leaves it,
// leaves the line as damage does (GiveLineNothing): what the line was to
// hold cannot be known. Where the goods hold neither, the line is told and
// left holding nothing: what cannot be proved to be out of stock is never
// given back. A line marked as in the change stands as it did before it;
// a deleted line neither holds nor bills, and is not told. 0 or -1.
int GiveLineItsRecord(StockJournal& journal, DbTable* lines, StockInFlight& change);
// The line a damaged entry of the journal names (a line of `lines`) left
// holding nothing, the damage told and its slot freed: what the change was
// cannot be known, and nothing is given back that may be in stock already.
// 0 or -1.
int GiveLineNothing(StockJournal& journal, DbTable* lines, StockInFlight& damaged);

// The line's record held from before its mark to after its last write
// (unless its caller holds it already): a line found marked as in a change
// while its lock is free was left so by a workstation cut off.
class LineLock {
 public:
  LineLock(DbTable* lines, long record);
  ~LineLock();
  LineLock(const LineLock&) = delete;
  LineLock& operator=(const LineLock&) = delete;
  bool Held() const { return held; }
  // The wait for another workstation's hold of the line given up.
  bool GivenUp() const { return givenUp; }

 private:
  DbTable* lines;
  bool taken;
  bool held = false;
  bool givenUp = false;
};

// The journal's refusal told with its cause under `heading` (UTF-8).
void TellJournalRefusal(const char* heading, const StockRefusal& why);

}  // namespace stock_settling
