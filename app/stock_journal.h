// The stock changes in flight of one goods table, kept in a side file
// beside it ("<goods>.STK"). A change of a goods record's stock is written
// there before the goods record, together with the line that says it holds
// the change (that line's record as stored and as the change leaves it),
// and freed once both are written. A change owns a slot of the file while
// it runs: a lock on the slot's byte, which the kernel drops when the
// process dies. A change found neither free nor owned was left by a
// workstation cut off between its writes (or one that could not put them
// back): its goods then hold the stock either from before it or from after
// it, so the next change of those goods, under their record's lock, first
// settles which of the two happened (SettleGoodsRecord, which every writer
// of a goods record's stock runs first), and whoever reads the line next
// gives it the record that goes with that (masterdata/stock_update.h).
// The journal goes wherever its goods table's file goes (db/table_journal.h).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "env/file_cause.h"

struct DbEngine;
struct DbTable;

// What a change in flight is and knows of itself.
constexpr char STOCK_PENDING = 'P';     // under way, or left before it was settled
constexpr char STOCK_DONE = 'T';        // settled: its goods hold the stock after it
constexpr char STOCK_NOT_DONE = 'N';    // settled: its goods hold the stock before it
constexpr char STOCK_UNKNOWN = '?';     // settled: its goods hold neither
// Which step of a line's stock an entry is. A line's change moves its
// stock in two (what it held given back, then what it now holds taken
// out): one entry spans both, so that a workstation cut off between them,
// its line left holding less than it says, is told at the settling.
constexpr char STOCK_ALONE = ' ';
constexpr char STOCK_BACK_BEFORE_TAKE = 'B';
constexpr char STOCK_TAKE_AFTER_BACK = 'O';
// A line's deletion gives back what the line holds under an entry kept
// until the line's record is written deleted: a workstation cut off
// between the two, its line left standing and holding nothing, is told.
// The line found deleted proves the give-back done.
constexpr char STOCK_BACK_BEFORE_DELETE = 'U';
// A line's flag when it holds its goods' stock, and when it holds none.
constexpr char LINE_HOLDS = 'T';
constexpr char LINE_HOLDS_NOTHING = 'N';
// A line's flag while a change of its stock is in flight: written after
// the change's entry and before its goods, so that a line found so whose
// entry the journal no longer holds (lost, or put back from an older copy)
// tells of the change that entry kept, instead of a flag to trust.
constexpr char LINE_IN_CHANGE = 'Z';
// A line's flag from its append until the take of its stock writes it:
// found so, the line's stock never moved (a take cut off before its goods
// leaves it so), and the work that appended it was cut off.
constexpr char LINE_APPENDED = 'D';
struct StockInFlight {
  int slot = -1;
  char state = STOCK_PENDING;
  char step = STOCK_ALONE;
  std::string code;                      // the goods' code, without trailing blanks
  std::string before, after;             // their stock field as stored before and after the change
  std::string owner;                     // the line's table, its file name without the folder, upper case
  long record = 0;                       // the line's record
  int flagAt = 0;                        // where its flag lies in its bytes
  char flagBefore = 0, flagAfter = 0;    // the flag before the change and as it leaves it
  // The line's bytes as stored before and as the change leaves them; both
  // empty when the journal's copy of them was found damaged.
  std::string ownerBefore, ownerAfter;
  // The check of both images as its header keeps it: what proves them
  // where the images themselves were lost (ImagesFromLine).
  std::string imagesCheck;
  // A slot in use that does not read whole: only what could be read of it
  // is above (its fields empty, or -1, where they could not be).
  bool damaged = false;
};
// Whether a change names the line that holds it: read whole, or damaged
// past that.
bool NamesALine(const StockInFlight& change);

// Whether `line`, the record of a change's line as stored now, proves the
// change done: it stands exactly as the change leaves it, unlike before
// it, and a line is written only once its goods are (and put back before
// them). Such a change is done whatever its goods hold now: their later
// moves are other changes. The give-back of a line's deletion is proved
// done by its line found deleted.
bool LineProvesDone(const StockInFlight& change, const std::string& line);

// Whether a settled change leaves its line holding less than it says: the
// give-back of a line's change done and its take never begun, or its take
// not done; the give-back of a line's deletion done (told where its line
// still stands).
bool LeavesLineHoldingLess(const StockInFlight& change);

// Whether `line`, a record's bytes, is written deleted.
bool LineDeleted(const std::string& line);

// A change whose images the journal lost (its header whole) given them
// back from `line`, its line's record as stored, where the change moved
// nothing of its line but the flag: the line then stands as before the
// change or as the change leaves it, but for the flag, which the header's
// check of both images proves. True when so given.
bool ImagesFromLine(StockInFlight& change, const std::string& line);

// Why a change of stock was refused, in the operator's words (the
// program's code page): its cause, naming the file, and what to do
// (env/file_cause.h FileRefusal gives a file's).
using StockRefusal = RefusalWords;
// The write `engine` refused last (since e4refused_clear): its cause and
// file; empty when none was.
StockRefusal WriteRefusal(DbEngine* engine);

// The name a line's table goes by in the journal.
std::string StockOwnerName(DbTable* lines);

// The journal of the goods table whose file is `goodsFile` (an engine
// name), opened, or made when missing, for one piece of work.
class StockJournal {
 public:
  explicit StockJournal(const char* goodsFile);
  // Lets go of every slot held: an own change not ended, and a step's
  // changes ended and not freed (FreeStep), are left for the settling, as a
  // workstation cut off leaves them; a step's changes never begun are freed.
  ~StockJournal();
  StockJournal(const StockJournal&) = delete;
  StockJournal& operator=(const StockJournal&) = delete;
  bool Opened() const;
  // Why the journal last refused (cannot be opened, read or written, has no
  // free slot, or the operator gave up waiting for another workstation's
  // hold of its header); empty when it has not.
  const StockRefusal& Refusal() const { return refusal; }

  // This workstation's change: a slot taken, its entry written whole and
  // synced before the goods are written. 0, or -1 (nothing taken). On a
  // file system without locks the journal, like the engine, serves one
  // workstation: the slot's lock is taken as held. A take begun while the
  // journal still holds its line's give-back (not ended) is written over
  // the give-back's entry, in its slot. A change of a line prepared for
  // (Prepare) takes its slot: its entry is not written again when the line
  // and its goods stand as prepared.
  int Begin(const StockInFlight& change);
  // Changes of a step of many lines, each of its own line, written ahead
  // of the step's first goods write, with one sync for all: each is then
  // begun by its line's Begin. Those never begun are freed with the
  // journal (or by FreeStep). 0, or -1 (none prepared).
  int Prepare(const std::vector<StockInFlight>& changes);
  // The own change's entry settled as done, its slot kept: a give-back whose
  // take follows, which the goods' later moves then cannot make unknown.
  // 0, or -1 (left pending, for the settling).
  int Done();
  // The change's entry freed, synced, and its slot let go. 0, or -1 when
  // the entry could not be freed (left for the settling, which finds it
  // done). `proved`: its line stands written exactly as the change leaves
  // it, and stays so until the journal's next sync, which takes the free
  // along: a free lost before is settled by that line (LineProvesDone), so
  // it is not synced here. A step's change (Prepare) keeps its entry and
  // slot until FreeStep, once the step's lines are on the disk: a free
  // there before them would leave a line marked as in its change with no
  // entry behind it.
  int End(bool proved = false);
  // The own change left for the settling and its slot let go, as a
  // workstation cut off leaves it: its writes and their put-back refused.
  void Leave();
  // A step's changes, ended and never begun, freed with one sync once its
  // lines are on the disk, and their slots let go. 0, or -1 (what could not
  // be freed is left for the settling, which finds its line written).
  int FreeStep();
  // A step's changes, ended and never begun, left for the settling and
  // their slots let go: its lines' last writes may not be on the disk.
  void LeaveStep();
  // The change prepared for the line `record` of `owner` and never begun
  // left for the settling, its slot let go: the line keeps the step's mark
  // as in its change, which could not be taken off.
  void LeaveUnbegun(const std::string& owner, long record);
  // What was written to the journal synced; 0 or -1.
  int Sync();

  // Every entry not free, owned or not, damaged ones among them (a slot in
  // use that does not read whole is never taken for free); an unreadable
  // file gives none and `*unreadable` set. A journal that lost entries
  // (its header not whole, or its file short of the slots its header says
  // were written) is told and given a new generation first; `*unreadable`
  // when that is refused.
  std::vector<StockInFlight> Entries(bool* unreadable);
  // The slot of a change left taken for settling, when nobody owns it; true
  // when taken. Its entry is then read again into `change` (damaged or not:
  // its owner may have been writing it when it was read first).
  bool Claim(int slot, StockInFlight* change);
  // The journal's generation: made anew whenever it loses what it held
  // (made again, emptied, damaged past naming the line of a change, found
  // shorter than the slots its header says were written). "" while it has
  // none (until its next entry, or Make, gives it one).
  std::string Generation();
  // The journal given its header and generation, synced, when it has none
  // or has lost entries (told): work that begins now keeps a generation
  // its finisher can judge the journal by. 0, or -1 (refused).
  int Make();
  // A claimed damaged slot told to the operator and the error log (its
  // goods and line named where they can be read) and freed; 0 or -1.
  int Discard(StockInFlight& damaged);
  // A claimed entry settled as `state`, or freed; 0 or -1. The entry keeps
  // what was written, for a later walk over the same read.
  int Settle(StockInFlight& change, char state);
  int Free(StockInFlight& change);
  // A claimed slot let go.
  void Let(int slot);

  // Whether a walk discards the damage that names no line it meets, or
  // leaves it to the walks that do.
  enum class Nameless { KEPT, DISCARDED };
  using Wanted = std::function<bool(const StockInFlight&)>;
  using Step = std::function<int(StockInFlight&)>;
  // One walk over `entries` (what Entries read): each one `wanted` picks,
  // unless it was freed since, is claimed, given as claimed to `settle`
  // and let go; the entry is then kept as claimed and settled, so that
  // another walk over the same read (one `wanted` or `settle` makes) finds
  // it as it stands. `wanted` may settle an entry's goods before its claim.
  // With DISCARDED, damage that names no line is claimed and discarded in
  // place of `wanted` and `settle`. 0, or -1 when a step failed.
  int Walk(std::vector<StockInFlight>& entries, Nameless nameless, const Wanted& wanted, const Step& settle);
  // The same over the journal read once for it; -1 too when it cannot be.
  int Walk(Nameless nameless, const Wanted& wanted, const Step& settle);

 private:
  // The refusal of a failed platform call, kept; -1.
  int Refused();
  int Refused(StockRefusal why);
  // The header written with a new generation; 0 or -1.
  int Renew();
  // Whether the slot is this journal's own change or one prepared.
  bool Held(int slot) const;
  // Entries's read; `othersOnly`: but this journal's own changes.
  std::vector<StockInFlight> Read(bool* unreadable, bool othersOnly);
  // A free slot taken, its lock held, past those `taken`; -1 (refused).
  int TakeSlot(const std::vector<int>& taken);
  // Entries written at their places, the journal's header before them
  // where it has none or lost entries (told), its extent after them where
  // they reach past it, then synced; 0 or -1 (refused).
  int WriteSynced(std::vector<std::pair<uint64_t, std::string>> writes);
  // The slots' entries freed as far as the file lets, their locks let go.
  void FreeSlots(const std::vector<int>& slots);

  int file;
  std::string name;   // the journal's file name without the folder
  StockRefusal refusal;
  int own = -1;
  std::vector<int> claimed;
  // A change prepared and not begun yet: its slot, its entry's bytes, its line.
  struct Ready {
    int slot;
    std::string bytes;
    std::string owner;
    long record;
  };
  std::vector<Ready> ready;
  // A step's journal (Prepare), and its changes ended, their slots kept
  // until FreeStep.
  bool stepping = false;
  std::vector<int> ended;
};

// The generation of the journal beside the goods table whose file is
// `goodsFile` (an engine name), read without making it: "" when there is
// none or it has none yet. A document's work keeps it when it begins.
std::string StockJournalGeneration(const char* goodsFile);
// Whether that journal, read without making it, holds a change of a line
// of `owner` (StockOwnerName) or damage: what is worth opening the goods
// for. True when it cannot be read.
bool StockJournalHoldsAny(const char* goodsFile, const std::string& owner);
// The checks of a journal's bytes made anew over what they hold: its
// header's, and each slot's as far as the bytes reach. What the fuzzer
// uses to carry the fields it changed past the checks to the reading.
void ResealStockJournal(char* bytes, size_t size);
// That journal's file name without its folder, upper case.
std::string StockJournalName(const char* goodsFile);

// The stock field of the current record of `goods` as stored, without
// trailing blanks: what a change in flight is settled by.
std::string StockFieldText(DbTable* goods);

// The current record of the goods table `goods`, locked by the caller
// before it writes the record: every change of its stock left in flight by
// a workstation cut off is settled by the stock as it stands (nobody else
// can have moved it since: every writer settles first), and damage that
// names no line discarded. 0, or -1 when one could not be (the record is
// not to be written then). `read`, when given, is the journal as the
// caller read it (Entries), walked in place of a read of its own. The
// second form opens the journal beside `goods` itself.
int SettleGoodsRecord(StockJournal& journal, DbTable* goods, std::vector<StockInFlight>* read = nullptr);
int SettleGoodsRecord(DbTable* goods);
