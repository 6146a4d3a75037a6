// The stock journal beside a goods table ("<goods>.STK"), as a damaged disk,
// a cut copy or another program may leave it: the input is the journal's
// bytes, most changed inputs with their checks made anew (the mutator
// below). Every entry read must be whole or marked damaged, a claimed one
// must read as it did, damage that names no line, once discarded, must
// leave its slot free under a new generation, and a journal of any bytes,
// once read, must have a whole header (one that lost entries given a new
// one). The input also draws a change
// for a fresh journal, which must give it back exactly when it names its
// goods and line, and read it as the rest otherwise.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/stock_journal.h"
#include "db/table_journal.h"
#include "fuzz/fuzz_support.h"

namespace {

[[noreturn]] void Broken(const char* what, int slot) {
  std::fprintf(stderr, "stock journal: %s (slot %d)\n", what, slot);
  std::abort();
}

bool IsState(char state) {
  return state == STOCK_PENDING || state == STOCK_DONE || state == STOCK_NOT_DONE || state == STOCK_UNKNOWN;
}

bool Same(const StockInFlight& a, const StockInFlight& b) {
  return a.slot == b.slot && a.state == b.state && a.step == b.step && a.code == b.code && a.before == b.before && a.after == b.after &&
         a.owner == b.owner && a.record == b.record && a.flagAt == b.flagAt && a.flagBefore == b.flagBefore &&
         a.flagAfter == b.flagAfter && a.ownerBefore == b.ownerBefore && a.ownerAfter == b.ownerAfter &&
         a.damaged == b.damaged;
}

void CheckGeneration(StockJournal& journal) {
  const std::string generation = journal.Generation();
  if (!generation.empty() && generation.size() != 16) Broken("a generation of another width", 0);
}

// What must hold of any entry read, whatever the file's bytes.
void CheckEntry(const StockInFlight& entry) {
  if (entry.slot < 1) Broken("an entry in the journal's header", entry.slot);
  if (entry.damaged) return;
  if (!IsState(entry.state)) Broken("an entry of no state", entry.slot);
  if (entry.step != STOCK_ALONE && entry.step != STOCK_BACK_BEFORE_TAKE && entry.step != STOCK_TAKE_AFTER_BACK)
    Broken("an entry of no step", entry.slot);
  if (entry.code.empty() || entry.owner.empty() || entry.record <= 0 || entry.flagAt < 0)
    Broken("an entry read whole without its goods or line", entry.slot);
  const size_t image = entry.ownerBefore.size();
  if (image != entry.ownerAfter.size()) Broken("images of unequal length", entry.slot);
  if (image != 0 && static_cast<size_t>(entry.flagAt) >= image) Broken("a flag outside the line", entry.slot);
}

std::vector<StockInFlight> Read(StockJournal& journal) {
  bool unreadable = true;
  std::vector<StockInFlight> entries = journal.Entries(&unreadable);
  if (unreadable) Broken("a journal on disk that does not read", 0);
  int previous = 0;
  for (const StockInFlight& entry : entries) {
    if (entry.slot <= previous) Broken("entries out of slot order", entry.slot);
    previous = entry.slot;
    CheckEntry(entry);
  }
  return entries;
}

bool Holds(const std::vector<StockInFlight>& entries, int slot) {
  for (const StockInFlight& entry : entries)
    if (entry.slot == slot) return true;
  return false;
}

// Every entry claimed, and damage that names no line discarded, as the
// settling does.
void ClaimEach(StockJournal& journal, const std::vector<StockInFlight>& entries) {
  for (const StockInFlight& entry : entries) {
    StockInFlight claimed;
    if (!journal.Claim(entry.slot, &claimed)) Broken("an entry nobody owns that cannot be claimed", entry.slot);
    if (!Same(claimed, entry)) Broken("an entry claimed that reads otherwise", entry.slot);
    if (!claimed.damaged || NamesALine(claimed)) {
      journal.Let(claimed.slot);
      continue;
    }
    const std::string before = journal.Generation();
    if (journal.Discard(claimed) != 0) Broken("damage that cannot be discarded", entry.slot);
    journal.Let(claimed.slot);
    const std::string after = journal.Generation();
    if (after.size() != 16 || after == before) Broken("damage discarded under the same generation", entry.slot);
    if (Holds(Read(journal), entry.slot)) Broken("a discarded entry still there", entry.slot);
  }
}

// The journal of the goods table `goods` read and settled as the next
// change of its goods settles it.
void ClaimAll(const std::string& goods) {
  std::error_code error;
  const bool bytes = std::filesystem::file_size(db_journal_of(goods), error) > 0 && !error;
  StockJournal journal(goods.c_str());
  if (!journal.Opened()) Broken("a journal on disk that does not open", 0);
  CheckGeneration(journal);
  const std::vector<StockInFlight> entries = Read(journal);
  if (bytes && journal.Generation().empty()) Broken("a journal read without a whole header", 0);
  ClaimEach(journal, entries);
  CheckGeneration(journal);
}

// Draws made from the whole input, so that every input, however little it
// differs from another, begins a change of its own.
class Draws {
 public:
  Draws(const uint8_t* data, size_t size)
      : random(std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(data), size))) {}
  unsigned Byte() { return random() & 0xFF; }
  uint32_t Word() { return static_cast<uint32_t>(random()); }
  std::string Text(size_t most) {
    std::string text;
    for (size_t n = Byte() % (most + 1); n > 0; n--) text += static_cast<char>(Byte());
    return text;
  }

 private:
  std::mt19937 random;
};

// A change drawn, its fields within their widths but not always one the
// stock update would make (empty, blank at the end, a record of none, below
// none or of ten digits); its line's images always fit.
StockInFlight ChangeFrom(Draws& draws) {
  StockInFlight change;
  change.code = draws.Text(32);
  change.before = draws.Text(24);
  change.after = draws.Text(24);
  change.owner = draws.Text(64);
  // Of every magnitude, 0 and -1 among them.
  change.record = static_cast<int32_t>(draws.Word()) >> (draws.Byte() % 32);
  const size_t image = 1 + draws.Word() % 2048;
  change.flagAt = static_cast<int>(draws.Word() % image);
  for (std::string* line : {&change.ownerBefore, &change.ownerAfter})
    for (size_t i = 0; i < image; i++) *line += static_cast<char>(draws.Byte());
  change.flagBefore = change.ownerBefore[change.flagAt];
  change.flagAfter = change.ownerAfter[change.flagAt];
  // A take after a give-back only ever continues one.
  change.step = draws.Byte() % 2 ? STOCK_BACK_BEFORE_TAKE : STOCK_ALONE;
  return change;
}

// A change the journal gives back as it was: its goods and line named, its
// texts not blank at their end (the journal pads them), its record in the
// nine digits it reads.
bool GivenBackWhole(const StockInFlight& change) {
  auto bare = [](const std::string& text) { return text.empty() || text.back() != ' '; };
  return !change.code.empty() && !change.owner.empty() && bare(change.code) && bare(change.before) &&
         bare(change.after) && bare(change.owner) && change.record > 0 && change.record < 1000000000;
}

// The input's change begun on a fresh journal: one that names its goods and
// line reads back exactly and ends leaving nothing; any other is left as a
// workstation cut off leaves it, for another journal to claim and discard.
void RoundTrip(const uint8_t* data, size_t size) {
  Draws draws(data, size);
  StockInFlight change = ChangeFrom(draws);
  change.slot = 1;
  const std::string goods = FuzzWorkDir() + "NOWE.DBF";
  {
    StockJournal journal(goods.c_str());
    if (!journal.Opened() || journal.Begin(change) != 0) Broken("a change refused by a fresh journal", 0);
    if (journal.Generation().size() != 16) Broken("a change written without the journal's header", 1);
    std::vector<StockInFlight> entries = Read(journal);
    if (entries.size() != 1) Broken("a change begun not read back", 1);
    if (GivenBackWhole(change)) {
      if (!Same(entries[0], change)) Broken("a change read back otherwise", 1);
      if (change.step == STOCK_BACK_BEFORE_TAKE) {
        // Its take continues it, in its slot.
        StockInFlight take = ChangeFrom(draws);
        take.step = STOCK_TAKE_AFTER_BACK;
        take.slot = 1;
        if (journal.Begin(take) != 0) Broken("a take refused after its give-back", 1);
        entries = Read(journal);
        if (entries.size() != 1 || entries[0].slot != 1 || (GivenBackWhole(take) && !Same(entries[0], take)))
          Broken("a take not read back in its give-back's slot", 1);
      }
      if (journal.End() != 0 || !Read(journal).empty()) Broken("an ended change still there", 1);
      return;
    }
  }
  ClaimAll(goods);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSetup();
  return 0;
}

// Byte changes seldom keep the journal's checks, and the reading behind
// them would be reached from the seeds alone: three changed inputs in four
// get their checks made anew over what they now hold, so that the fields
// changed are read; the rest keep them as changed, so that damage is
// fuzzed still.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  size = LLVMFuzzerMutate(data, size, maxSize);
  if (seed % 4 != 0) ResealStockJournal(reinterpret_cast<char*>(data), size);
  return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzNewInput();
  FuzzClearWorkDir();
  const std::string goods = FuzzWorkDir() + "TOWARY.DBF";
  if (!FuzzWriteFile(db_journal_of(goods), data, size)) return 0;
  ClaimAll(goods);
  RoundTrip(data, size);
  return 0;
}
