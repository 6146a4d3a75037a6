// The stock update every goods-moving module calls once per goods line, the
// purchase-price update, and the report window both write into: opened by
// the first call of a run, reused by the later ones, closed by the caller
// after its last line.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct DbTable;
class LineStockChange;
class StockJournal;
class StockStep;

// The line that says whether it holds a change of stock: the current record
// of `lines`, whose field `flag` is given `holds` in the same step as the
// goods' stock. aktualizuj_ilosc writes the line right after the goods,
// both locked, the change kept in the goods' journal
// (app/stock_journal.h) from before the one to after the other, so that a
// workstation cut off between them leaves the change to be settled
// exactly. Between the journal's entry and the goods the line is marked as
// in the change (LINE_IN_CHANGE) and the lines' entry byte
// (db/change_mark.h) is set (for the document's work, LinesWork, or its
// step): a line left so whose entry the journal lost is found and told,
// not trusted. `image`, when given, is the line's record as the change leaves
// it (its flag set by the change), in place of the buffer, which then stays
// as it is.
// `change`, when given, is the line's change (LineStockChange) this move is
// a step of; `step`, the document's step (StockStep) whose journal holds
// the line's entry.
struct StockHolder {
  DbTable* lines;
  const char* flag;
  char holds;
  const std::string* image = nullptr;
  LineStockChange* change = nullptr;
  const StockStep* step = nullptr;
};
// What aktualizuj_ilosc's `written` receives beside 0 and 1 under a holder:
// the goods were written and neither the line nor their own put-back
// could be. The change is the journal's to settle; until it is, the
// line's flag is not to be trusted.
constexpr int STOCK_LEFT = 2;

// Takes `quantity` out of the stock of the goods `code` (negative puts it
// back) and recomputes the eight stock values under the record's lock,
// after settling any change of the same goods left by a workstation cut
// off. With `holder`, the line is written with them (above).
// `windowFlag` non-zero: the titled report window, and a missing code asks
// whether to go on; zero: the one-line status line, a missing code passes.
// 0 done, nothing to do or the operator went on after a failure; -1 failed
// and the operator answered Esc (the report window is then closed).
// `written`, when given, receives 1 only when the goods record (and the
// holder) was written, STOCK_LEFT as above.
int aktualizuj_ilosc(const char* code, const char* name, double quantity, int windowFlag, int* written = nullptr,
                     const StockHolder* holder = nullptr);

// A line's change that gives back what the line holds and then takes out
// what it is changed to hold. aktualizuj_ilosc's give-back under a holder
// naming it keeps its entry in the goods' journal here, and the take that
// follows under a holder naming it continues it: a workstation cut off
// between the two, its line then holding less than it says, is told when
// the change is settled. The entry is freed when the change goes, whatever
// was done. A line's deletion is such a change whose give-back is followed
// by the line's record written deleted (the change goes after that write),
// or, the write refused, by the take of what was given back.
class LineStockChange {
 public:
  enum class Then { TAKE, DELETION };
  explicit LineStockChange(Then then = Then::TAKE);
  ~LineStockChange();
  LineStockChange(const LineStockChange&) = delete;
  LineStockChange& operator=(const LineStockChange&) = delete;
  // What follows the give-back.
  const Then then;
  // The journal keeping the give-back's entry for the take; aktualizuj_ilosc's own.
  std::unique_ptr<StockJournal> givenBack;
};

// One line's move in a step: `quantity` of the goods `code` taken out
// (negative: put back) for the line at `record`, which then holds `holds`.
struct StockMove {
  std::string code;
  double quantity;
  long record;
  char holds;
};
// A step of a document's work that moves the stock of many of its lines
// (of `lines`, their flag `flag`) one after another, its goods held
// (HoldGoods) for the whole step: while it stands, the journal's entries
// of all its lines are on the disk before its first goods write, with one
// sync for the step, then the lines' entry byte is set and each of those
// lines is marked as in its change (held, from its mark to its last
// write), with one sync of the lines for all; aktualizuj_ilosc under each
// line's holder naming the step finds its line's entry written and its
// line marked. A line of goods an earlier line of the step moves writes
// its own entry and its own mark, as without a step: the goods' figure
// before it is known only once the earlier line is written. Each line's
// last write is synced with the others' at the step's end (Finish), and
// only then are their entries freed, with one sync: a cut anywhere leaves
// every line either marked with its entry behind it or written as its
// change leaves it. Without held goods, or when the journal refuses, the
// lines go on alone.
class StockStep {
 public:
  StockStep(DbTable* lines, const char* flag, const std::vector<StockMove>& moves);
  // A step that stopped before Finish ends as Finish ends it, as part of
  // its caller's take-back: its own refusals are not told.
  ~StockStep();
  StockStep(const StockStep&) = delete;
  StockStep& operator=(const StockStep&) = delete;
  // The step's end, before its goods are let go: its lines never reached
  // given back their record as before their mark, the lines table flushed
  // (the step's last writes of its lines, and whatever its caller wrote
  // there meanwhile), then the step's entries freed with one sync and its
  // lines let go. 0; -1 when a line could not be written: the entries are
  // then left for the settling, and the lines' entry byte with them. Past a
  // refusal the engine met before, its own refusals are not told and the
  // engine keeps the code of the first.
  int Finish();
  // The record of the line `record` as stored before the step marked it
  // as in its change, when the step marked it and it stands so (marked,
  // `stored`); else null.
  const std::string* BeforeMark(long record, const std::string& stored) const;
  // The journal holding the step's entries; null when the lines go on alone.
  std::unique_ptr<StockJournal> journal;
  // The lines, whose entry byte stands for all of the step's (set by the
  // step, or kept by the document's work); else null.
  DbTable* entryOf = nullptr;

 private:
  // Finish's work; `stopped`: quietly, as a take-back.
  int End(bool stopped);
  DbTable* lines;
  size_t flagAt = 0;
  // The lines marked as in their change, each with its record before the mark.
  std::vector<std::pair<long, std::string>> marked;
  // The lines' entry byte set by the step (not kept by the document's work),
  // and the lines it locked for their marks (none when their caller held them).
  bool entrySetHere = false;
  bool lockedLines = false;
  bool finished = false;
};

// A document's work whose lines (of `lines`) move their stock one at a
// time as they are typed into their form, from its lines' window opening
// to its close: the lines' entry byte is set by the first line's change
// and kept until the work ends, not set and cleared a line; and a line's
// change, its line written as the change leaves it, frees its entry
// unsynced, the line proving it (LineProvesDone) until the journal's next
// sync, which the work's end makes before anything writes its lines again
// (the document's save). Works nest; a change of other lines goes alone.
class LinesWork {
 public:
  explicit LinesWork(DbTable* lines);
  ~LinesWork();
  LinesWork(const LinesWork&) = delete;
  LinesWork& operator=(const LinesWork&) = delete;
  // The innermost work under way on `lines`; null when none is.
  static LinesWork* Of(DbTable* lines);
  // For a change of its lines about to mark one: the entry byte set (by
  // the work's first change); false when it could not be (the mark file's
  // error shown). A table that keeps no marks needs none.
  bool EntrySet();
  // A change's free written unsynced into the journal of the goods table
  // `goodsFile` (an engine name), its line proving it until the work's end.
  void FreeUnsynced(const std::string& goodsFile) { unsyncedOf = goodsFile; }

 private:
  DbTable* lines;
  // The work under way when this one began.
  LinesWork* outer;
  bool entrySet = false;
  // The goods table whose journal holds a free not synced yet; empty when none.
  std::string unsyncedOf;
};

// After aktualizuj_ilosc gave back what a line holds (its result and
// `written`): whether the line may go on as holding nothing (be deleted,
// or changed). True when the goods and the line were written, or when the
// goods are no longer in the catalogue (nothing of theirs to give back);
// false after a refused write, whatever the operator answered, which would
// leave the quantity out of stock for good. A take is judged the same: a
// line left holding nothing of goods that are there would keep its
// document without its stock.
bool GaveBack(const char* code, int result, int written);
// What a line holds once aktualizuj_ilosc took `quantity` of the goods
// `code` for it (its `written`): LINE_HOLDS when the goods and the line
// were written; LINE_APPENDED when the take was refused (a write or a lock
// refused, the goods not read, or its change left to the journal),
// whatever the operator answered: its stock never moved, and it is not to
// stay billed (masterdata/appended_lines.h); LINE_HOLDS_NOTHING when there
// was nothing to take (no code or quantity, the goods no longer in the
// catalogue).
char HeldAfterTake(const char* code, double quantity, int written);

// Before the flags of `lines` are read to move stock by them: every change
// of stock that a workstation cut off left unsettled with a line of
// `lines` (only with `record`, when given: the current line, which the
// caller holds) is settled, and the line given the record that goes with
// it, its flag saying what its goods hold. Without `record` the caller
// holds no lock on single lines of the table. A line that a workstation
// cut off left marked as in a change whose entry the journal no longer
// holds is told ("Sprawdź stan towaru ...", naming the goods and the line)
// and left holding nothing: what the change did cannot be known. Such
// lines are looked for where a dead entry byte of the table says one may
// be, and `record`, when marked, whatever the bytes say: held (its lock
// taken when its caller does not hold it, waited for) and its journal
// read again. What is told is shown once the locks are let go (its
// caller's too, under a BoxesHeld). The current record is read again. 0;
// -1 when one could not be settled: the flags are not to be trusted then.
int SettleStockOf(DbTable* lines, long record = 0);
// The flag `flag` of the current line of `lines` as stored once the
// changes of its stock left in the goods' journal are settled
// (SettleStockOf with its record): what the line holds, whatever the
// buffer says; the buffer stays as it is. 0 when it could not be settled or
// read.
char SettledStoredFlag(DbTable* lines, const char* flag);
// The flag `flag` of the current line of `lines`, its buffer read once the
// table's changes were settled (SettleStockOf without a record), that its
// road is to move stock by: a line marked as in a change is settled with
// its record first, and read again. 0 when it could not be.
char LineFlagToMoveBy(DbTable* lines, const char* flag);
// At a register's opening: what a workstation cut off left in flight with
// the lines of `lines` settled as SettleStockOf settles it, the goods
// opened only when the journal holds some or a line may be left marked.
// 0 or -1 as there.
int SettleStockLeftWith(DbTable* lines);

// The generation of the working year's goods' stock journal
// (app/stock_journal.h), read without making it, and the journal's file
// name without its folder into `journal` when given; "" when there are no
// goods or the journal has no generation yet.
std::string GoodsJournalGeneration(std::string* journal = nullptr);
// Before a document's work that may move stock begins: that journal made
// with its header and generation when the goods exist and it has none (or
// it lost entries, told), so that the work keeps a generation its finisher
// can judge the journal by; the generation into `generation` ("" when there
// are no goods). 0, or -1 when the journal refused (told): the work is not
// to begin, since a journal lost later could not be told from it.
int MakeGoodsJournal(std::string* generation);

// The goods records of `codes`, locked before a change that is to write
// them does its first write (waited for with the operator's notice): while
// they are held, aktualizuj_ilosc writes them through this hold's goods
// table and leaves them locked, so the change and its take-back find them
// as they left them. Codes missing from the catalogue are left out (their
// update fails as ever). 0; r4locked when the operator gave up the wait;
// -1 (nothing held then).
int HoldGoods(const std::vector<std::string>& codes);
// Unlocks and closes what HoldGoods held.
void ReleaseGoods();

// Writes a new net purchase price into the goods `code` and offers to carry
// it on into the selling prices; `quantity` is only shown when it fails.
// 0 or -1 as above.
int aktualizuj_cene_zakupu(const char* code, const char* name, double quantity, double price, int windowFlag);

// Closes the report window when it is open, after " Naciśnij dowolny
// klawisz... " when `pause` is set, and makes current again the window
// that was current before it opened.
void zamknij_okno_raportu(int pause);
