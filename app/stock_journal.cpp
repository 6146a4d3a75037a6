#include "app/stock_journal.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "db/db_engine.h"
#include "db/db_errors.h"
#include "db/db_file.h"
#include "db/db_lock.h"
#include "db/db_names.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "db/table_journal.h"
#include "env/code_pages.h"
#include "env/file_cause.h"
#include "env/numbers.h"
#include "env/paths.h"
#include "platform/files.h"
#include "platform/plat_result.h"
#include "ui/held_boxes.h"

namespace {

// Each slot's entry: a header of text fields, then the line's bytes before
// and after the change. The slots' locks lie past any entry.
constexpr uint64_t ENTRY_SIZE = 8192;
constexpr size_t HEADER_SIZE = 256;
constexpr size_t IMAGE_ROOM = (ENTRY_SIZE - HEADER_SIZE) / 2;
constexpr int MAX_SLOTS = 4096;
constexpr uint64_t LOCK_BASE = 0x40000000ull;

// Slot 0 is the journal's own header: its generation, made anew whenever
// the journal loses what it held (made again, emptied, its header
// damaged or its file cut short of its extent, an entry that names no
// line damaged). A document's work keeps the
// generation it began under, so that its finisher knows whether the
// journal still holds what that work left in flight. Its slot's lock
// guards its writes.
constexpr int HEADER_SLOT = 0, FIRST_SLOT = 1;
constexpr char MAGIC[] = "ZELSTK01";
constexpr size_t MAGIC_WIDTH = sizeof MAGIC - 1;
constexpr size_t GENERATION_AT = MAGIC_WIDTH, GENERATION_WIDTH = 16;
constexpr size_t JOURNAL_CHECK_AT = GENERATION_AT + GENERATION_WIDTH;

constexpr size_t STATE_AT = 0;
constexpr size_t CODE_AT = 1, CODE_WIDTH = 32;
constexpr size_t BEFORE_AT = 33, STOCK_WIDTH = 24;
constexpr size_t AFTER_AT = 57;
constexpr size_t OWNER_AT = 81, OWNER_WIDTH = 64;
constexpr size_t RECORD_AT = 145, RECORD_WIDTH = 10;
constexpr size_t LENGTH_AT = 155, LENGTH_WIDTH = 5;
// The step took the flag's first column, blank in entries written before
// there were steps (a flag lies within the first 3,968 bytes).
constexpr size_t STEP_AT = 160;
constexpr size_t FLAG_AT = 161, FLAG_WIDTH = 4;
constexpr size_t FLAG_BEFORE_AT = 165, FLAG_AFTER_AT = 166;
// Checks of the header's fields (all but the state, which settling
// rewrites) and of the line's bytes: what a damaged disk or a copy changed
// is told from what was written.
constexpr size_t HEAD_CHECK_AT = 167, CHECK_WIDTH = 8;
constexpr size_t IMAGE_CHECK_AT = HEAD_CHECK_AT + CHECK_WIDTH;
static_assert(IMAGE_CHECK_AT + CHECK_WIDTH <= HEADER_SIZE);

// Past the journal's header check, its extent: how many slots were ever
// written (its own among them), with a check of its own, so that a file
// cut short of them is known to have lost entries. Blank in headers
// written before it was kept: those reach as far as their file does.
constexpr size_t EXTENT_AT = JOURNAL_CHECK_AT + CHECK_WIDTH, EXTENT_WIDTH = 5;
constexpr size_t EXTENT_CHECK_AT = EXTENT_AT + EXTENT_WIDTH;
constexpr size_t HEAD_WIDTH = EXTENT_CHECK_AT + CHECK_WIDTH;

constexpr char FREE = ' ';

bool IsFree(char state) { return state == FREE || state == '\0'; }
bool IsStep(char step) {
  return step == STOCK_ALONE || step == STOCK_BACK_BEFORE_TAKE || step == STOCK_TAKE_AFTER_BACK ||
         step == STOCK_BACK_BEFORE_DELETE;
}
bool IsState(char state) {
  return state == STOCK_PENDING || state == STOCK_DONE || state == STOCK_NOT_DONE || state == STOCK_UNKNOWN;
}
uint64_t EntryAt(int slot) { return static_cast<uint64_t>(slot) * ENTRY_SIZE; }
uint64_t LockAt(int slot) { return LOCK_BASE + static_cast<uint64_t>(slot); }

void Put(std::string& header, size_t at, size_t width, const std::string& text) {
  header.replace(at, width, text.substr(0, width) + std::string(width - std::min(width, text.size()), ' '));
}

std::string Text(const char* entry, size_t at, size_t width) {
  std::string text(entry + at, width);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// A right-aligned number of a header's field; -1 when it is none.
long Number(const char* entry, size_t at, size_t width) {
  std::string text = Text(entry, at, width);
  text.erase(0, text.find_first_not_of(' '));
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::atol(text.c_str());
}

std::string Check(const char* bytes, size_t n) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < n; i++) hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 16777619u;
  char text[CHECK_WIDTH + 1];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(hash));
  return text;
}

// The journal's header check written over its first bytes.
void SealJournalHeader(char* bytes) {
  std::memcpy(bytes + JOURNAL_CHECK_AT, Check(bytes, JOURNAL_CHECK_AT).data(), CHECK_WIDTH);
}

// The header's extent of `slots` with its check, as the header keeps it.
std::string ExtentField(int slots) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%*d", static_cast<int>(EXTENT_WIDTH), slots);
  return std::string(digits, EXTENT_WIDTH) + Check(digits, EXTENT_WIDTH);
}

// The journal's header with `generation` and the extent of `slots`, a whole slot.
std::string JournalHeader(const std::string& generation, int slots) {
  std::string header = std::string(MAGIC) + generation;
  header.resize(ENTRY_SIZE, ' ');
  SealJournalHeader(header.data());
  header.replace(EXTENT_AT, HEAD_WIDTH - EXTENT_AT, ExtentField(slots));
  return header;
}

// The generation a journal's first bytes name; "" when they are no header.
std::string GenerationIn(const char* bytes, size_t got) {
  if (got < JOURNAL_CHECK_AT + CHECK_WIDTH || std::memcmp(bytes, MAGIC, MAGIC_WIDTH) != 0 ||
      std::string(bytes + JOURNAL_CHECK_AT, CHECK_WIDTH) != Check(bytes, JOURNAL_CHECK_AT))
    return "";
  return std::string(bytes + GENERATION_AT, GENERATION_WIDTH);
}

std::string NewGeneration() { return RandomHex(GENERATION_WIDTH); }

// The generation of the journal open as `file`; "" when it has none.
std::string GenerationOf(PlatFile file) {
  char bytes[JOURNAL_CHECK_AT + CHECK_WIDTH];
  size_t got = 0;
  if (PlatFileRead(file, EntryAt(HEADER_SLOT), bytes, sizeof bytes, &got) != PLAT_OK) return "";
  return GenerationIn(bytes, got);
}

// What the journal's header says and how far its file reaches.
struct Head {
  uint64_t length = 0;      // the file's length in bytes
  std::string generation;   // "" when it has none
  int extent = 0;           // the slots ever written: the file's reach where the header keeps none
  int reach = 0;            // the slots the file reaches into
  // Entries lost: a header that does not read whole, or a file short of
  // its extent. An empty file (new or emptied) has lost none it knows of.
  bool lost = false;
};

// The header of the journal open as `file` read into `head`; false when
// it could not be.
bool ReadHead(PlatFile file, Head* head) {
  uint64_t length = 0;
  char bytes[HEAD_WIDTH];
  size_t got = 0;
  if (PlatFileLength(file, &length) != PLAT_OK ||
      PlatFileRead(file, EntryAt(HEADER_SLOT), bytes, sizeof bytes, &got) != PLAT_OK)
    return false;
  *head = {};
  head->length = length;
  head->reach = static_cast<int>((length + ENTRY_SIZE - 1) / ENTRY_SIZE);
  head->extent = head->reach;
  if (length == 0) return true;
  head->generation = GenerationIn(bytes, got);
  const bool blank =
      got == HEAD_WIDTH && std::all_of(bytes + EXTENT_AT, bytes + HEAD_WIDTH, [](char c) { return c == ' '; });
  const long extent = got == HEAD_WIDTH ? Number(bytes, EXTENT_AT, EXTENT_WIDTH) : -1;
  const bool kept = extent > 0 && Text(bytes, EXTENT_CHECK_AT, CHECK_WIDTH) == Check(bytes + EXTENT_AT, EXTENT_WIDTH);
  if (kept) head->extent = static_cast<int>(extent);
  head->lost = head->generation.empty() || length < ENTRY_SIZE || !(blank || kept) || head->reach < head->extent;
  return true;
}

// The operator and the error log learn that the journal `journal` lost
// entries: what workstations cut off left in flight there cannot be
// settled, and the documents whose work began before are told by the
// journal's new generation. The box waits for the locks held around it.
void TellEntriesLost(const std::string& journal) {
  const std::string text = Utf8ToMazText("Sprawdź stany towarów:") + "\n" + Utf8ToMazText("dziennik zmian stanu ") +
                           journal + Utf8ToMazText(" jest uszkodzony: utracił wpisy.") + "\n" +
                           Utf8ToMazText("Zmian stanowisk, których praca została przerwana, nie można rozliczyć.");
  ReportMendedAfterLocks(text);
}

// The header's lock, taken for its writes: waited for as another
// workstation's lock is, with the notice and Esc; let go with the scope.
class HeaderLock {
 public:
  explicit HeaderLock(PlatFile file) : file(file) {}
  ~HeaderLock() {
    if (held) PlatFileUnlock(file, LockAt(HEADER_SLOT), 1);
  }
  // True when held, or on a share without locks.
  bool Take() {
    db_wait_for_other(
        [this] {
          locked = PlatFileLock(file, LockAt(HEADER_SLOT), 1, true);
          cause = PlatLastCause();
          return locked == PLAT_LOCKED ? r4locked : 0;
        },
        0);
    held = locked == PLAT_OK;
    return held || locked == PLAT_NO_LOCKS;
  }
  // Why Take failed, naming the journal `journal`: the wait given up, or
  // the lock refused.
  StockRefusal Refusal(const std::string& journal) const {
    return FileRefusal(journal, locked == PLAT_LOCKED ? PLAT_CAUSE_HELD : cause);
  }

 private:
  PlatFile file;
  PlatResult locked = PLAT_OK;
  PlatCause cause = PLAT_CAUSE_OTHER;
  bool held = false;
};

// An entry's checks written over its header (the slot's first `length`
// bytes, at most a slot): the head check, and the images' check where the
// length its header gives reads and they lie within `length`.
void SealEntry(char* entry, size_t length) {
  if (length < HEADER_SIZE) return;
  const long image = Number(entry, LENGTH_AT, LENGTH_WIDTH);
  const size_t images = 2 * static_cast<size_t>(std::max(image, 0L));
  if (image >= 0 && length >= HEADER_SIZE + images)
    std::memcpy(entry + IMAGE_CHECK_AT, Check(entry + HEADER_SIZE, images).data(), CHECK_WIDTH);
  std::memcpy(entry + HEAD_CHECK_AT, Check(entry + CODE_AT, HEAD_CHECK_AT - CODE_AT).data(), CHECK_WIDTH);
}

// The header's room past its checks is blank as written: a header cut
// short, which a later slot's write then fills out with zeros, keeps every
// checked field and is damage all the same.
bool BlankPastChecks(const char* entry) {
  return std::all_of(entry + IMAGE_CHECK_AT + CHECK_WIDTH, entry + HEADER_SIZE, [](char c) { return c == ' '; });
}

// What a slot's bytes are: free, an entry whose header reads whole (its
// line's images may not), or damage.
enum class Slot { FREE, ENTRY, DAMAGED };

// The entry of `slot` read from `entry` (ENTRY_SIZE bytes, or fewer at the
// file's end). An entry whose line's bytes are cut or changed keeps its
// header, its images left empty. Damage keeps what could be read of it.
Slot Parse(int slot, const char* entry, size_t length, StockInFlight* change) {
  if (length == 0 || IsFree(entry[STATE_AT])) return Slot::FREE;
  change->slot = slot;
  change->state = entry[STATE_AT];
  change->damaged = true;
  // What a cut entry still holds of its header is kept, to name what it can.
  auto field = [&](size_t at, size_t width) { return length >= at + width ? Text(entry, at, width) : std::string(); };
  auto number = [&](size_t at, size_t width) { return length >= at + width ? Number(entry, at, width) : -1; };
  change->code = field(CODE_AT, CODE_WIDTH);
  change->before = field(BEFORE_AT, STOCK_WIDTH);
  change->after = field(AFTER_AT, STOCK_WIDTH);
  change->owner = field(OWNER_AT, OWNER_WIDTH);
  change->record = number(RECORD_AT, RECORD_WIDTH);
  change->flagAt = static_cast<int>(number(FLAG_AT, FLAG_WIDTH));
  if (length < HEADER_SIZE || !IsState(change->state) ||
      Text(entry, HEAD_CHECK_AT, CHECK_WIDTH) != Check(entry + CODE_AT, HEAD_CHECK_AT - CODE_AT) ||
      !BlankPastChecks(entry))
    return Slot::DAMAGED;
  change->step = entry[STEP_AT];
  change->flagBefore = entry[FLAG_BEFORE_AT];
  change->flagAfter = entry[FLAG_AFTER_AT];
  long image = Number(entry, LENGTH_AT, LENGTH_WIDTH);
  if (!IsStep(change->step) || change->code.empty() || change->owner.empty() || change->record <= 0 || image < 0 ||
      static_cast<size_t>(image) > IMAGE_ROOM || change->flagAt < 0 || change->flagAt >= image)
    return Slot::DAMAGED;
  change->damaged = false;
  change->imagesCheck = Text(entry, IMAGE_CHECK_AT, CHECK_WIDTH);
  const size_t images = 2 * static_cast<size_t>(image);
  if (length >= HEADER_SIZE + images &&
      Text(entry, IMAGE_CHECK_AT, CHECK_WIDTH) == Check(entry + HEADER_SIZE, images)) {
    change->ownerBefore.assign(entry + HEADER_SIZE, image);
    change->ownerAfter.assign(entry + HEADER_SIZE + image, image);
  }
  return Slot::ENTRY;
}

// A file's name without its folder, upper case: as the operator knows it.
std::string FileName(const char* path) {
  char name[260];
  u4name_piece(name, sizeof name, path, 0, 1);
  std::string text(name);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

StockRefusal WriteRefusal(DbEngine* engine) {
  if (engine->refused_file[0] == '\0') return {};
  return FileRefusal(FileName(engine->refused_file), static_cast<PlatCause>(engine->refused_cause));
}

std::string StockOwnerName(DbTable* lines) { return FileName(lines->file.name); }

bool StockJournalHoldsAny(const char* goodsFile, const std::string& owner) {
  const std::string path = u4name_with_ext(goodsFile, DB_JOURNAL_EXTENSION, 1);
  PlatFile file = PLAT_NO_FILE;
  PlatResult opened = PlatFileOpen(EnvToDiskPath(path.c_str()).c_str(), PLAT_READ, PLAT_OPEN_EXISTING, &file);
  if (opened == PLAT_NOT_FOUND) return false;
  if (opened != PLAT_OK) return true;
  std::vector<char> bytes;
  size_t got = 0;
  Head head;
  bool read = ReadHead(file, &head);
  // Entries lost are damage, told when the journal is read.
  if (read && head.lost) {
    PlatFileClose(file);
    return true;
  }
  if (read && head.length > EntryAt(FIRST_SLOT)) {
    bytes.resize(static_cast<size_t>(head.length));
    read = PlatFileRead(file, 0, bytes.data(), bytes.size(), &got) == PLAT_OK;
  }
  PlatFileClose(file);
  if (!read) return true;
  for (size_t at = EntryAt(FIRST_SLOT); at < got; at += ENTRY_SIZE) {
    StockInFlight change;
    Slot slot = Parse(static_cast<int>(at / ENTRY_SIZE), bytes.data() + at, std::min<size_t>(ENTRY_SIZE, got - at), &change);
    if (slot == Slot::DAMAGED || (slot == Slot::ENTRY && change.owner == owner)) return true;
  }
  return false;
}

void ResealStockJournal(char* bytes, size_t size) {
  if (size >= JOURNAL_CHECK_AT + CHECK_WIDTH) SealJournalHeader(bytes);
  const auto blank = [](char c) { return c == ' '; };
  if (size >= HEAD_WIDTH && !std::all_of(bytes + EXTENT_AT, bytes + EXTENT_CHECK_AT, blank))
    std::memcpy(bytes + EXTENT_CHECK_AT, Check(bytes + EXTENT_AT, EXTENT_WIDTH).data(), CHECK_WIDTH);
  for (size_t at = EntryAt(FIRST_SLOT); at < size; at += ENTRY_SIZE)
    SealEntry(bytes + at, std::min<size_t>(ENTRY_SIZE, size - at));
}

std::string StockJournalName(const char* goodsFile) {
  return FileName(u4name_with_ext(goodsFile, DB_JOURNAL_EXTENSION, 1).c_str());
}

StockJournal::StockJournal(const char* goodsFile) : file(PLAT_NO_FILE) {
  const std::string path = u4name_with_ext(goodsFile, DB_JOURNAL_EXTENSION, 1);
  name = StockJournalName(goodsFile);
  if (file4open_side(path.c_str(), &file) != PLAT_OK) {
    file = PLAT_NO_FILE;
    Refused();
  }
}

int StockJournal::Refused() { return Refused(FileRefusal(name, PlatLastCause())); }

int StockJournal::Refused(StockRefusal why) {
  refusal = std::move(why);
  return -1;
}

StockJournal::~StockJournal() {
  if (file == PLAT_NO_FILE) return;
  // A prepared change never begun: its goods were never written. Its free
  // on the disk before its goods are let go.
  for (const Ready& prepared : ready) FreeSlots({prepared.slot});
  if (!ready.empty()) PlatFileSyncData(file);
  for (int slot : ended) PlatFileUnlock(file, LockAt(slot), 1);
  for (int slot : claimed) PlatFileUnlock(file, LockAt(slot), 1);
  if (own >= 0) PlatFileUnlock(file, LockAt(own), 1);
  PlatFileClose(file);
}

bool StockJournal::Opened() const { return file != PLAT_NO_FILE; }

namespace {

// The bytes of `change`'s entry, its checks sealed; empty when its line's
// record does not fit a slot or does not hold its flag.
std::string EntryBytes(const StockInFlight& change) {
  const size_t image = change.ownerAfter.size();
  if (image > IMAGE_ROOM || change.ownerBefore.size() != image || change.flagAt < 0 ||
      static_cast<size_t>(change.flagAt) >= image)
    return "";
  std::string entry(HEADER_SIZE, ' ');
  entry[STATE_AT] = STOCK_PENDING;
  entry[STEP_AT] = change.step;
  Put(entry, CODE_AT, CODE_WIDTH, change.code);
  Put(entry, BEFORE_AT, STOCK_WIDTH, change.before);
  Put(entry, AFTER_AT, STOCK_WIDTH, change.after);
  Put(entry, OWNER_AT, OWNER_WIDTH, change.owner);
  char number[16];
  std::snprintf(number, sizeof number, "%*ld", static_cast<int>(RECORD_WIDTH), change.record);
  Put(entry, RECORD_AT, RECORD_WIDTH, number);
  std::snprintf(number, sizeof number, "%*zu", static_cast<int>(LENGTH_WIDTH), image);
  Put(entry, LENGTH_AT, LENGTH_WIDTH, number);
  std::snprintf(number, sizeof number, "%*d", static_cast<int>(FLAG_WIDTH), change.flagAt);
  Put(entry, FLAG_AT, FLAG_WIDTH, number);
  entry[FLAG_BEFORE_AT] = change.ownerBefore[change.flagAt];
  entry[FLAG_AFTER_AT] = change.ownerAfter[change.flagAt];
  entry += change.ownerBefore + change.ownerAfter;
  SealEntry(entry.data(), entry.size());
  return entry;
}

}  // namespace

bool StockJournal::Held(int slot) const {
  return slot == own || std::any_of(ready.begin(), ready.end(), [slot](const Ready& r) { return r.slot == slot; }) ||
         std::find(ended.begin(), ended.end(), slot) != ended.end();
}

int StockJournal::TakeSlot(const std::vector<int>& taken) {
  for (int slot = FIRST_SLOT; slot < MAX_SLOTS; slot++) {
    // A slot this journal holds locks again as its own: it is never free.
    if (Held(slot) || std::find(taken.begin(), taken.end(), slot) != taken.end()) continue;
    PlatResult locked = PlatFileLock(file, LockAt(slot), 1, true);
    if (locked == PLAT_LOCKED) continue;
    if (locked != PLAT_OK && locked != PLAT_NO_LOCKS) return Refused();
    char state = FREE;
    size_t got = 0;
    if (PlatFileRead(file, EntryAt(slot), &state, 1, &got) != PLAT_OK) {
      PlatFileUnlock(file, LockAt(slot), 1);
      return Refused();
    }
    if (got == 0 || IsFree(state)) return slot;
    PlatFileUnlock(file, LockAt(slot), 1);
  }
  return Refused({Utf8ToMazText("Dziennik zmian stanu ") + name + Utf8ToMazText(" jest pełny."),
                  Utf8ToMazText("Zakończ pracę innych stanowisk i powtórz operację.")});
}

int StockJournal::WriteSynced(std::vector<std::pair<uint64_t, std::string>> writes) {
  int reach = 0;
  for (const auto& write : writes) reach = std::max(reach, static_cast<int>(write.first / ENTRY_SIZE) + 1);
  // What it tells is shown once the header's lock below is let go: every
  // workstation reading the journal waits for it.
  BoxesHeld boxes;
  // The header is written under its lock, and judged again there: another
  // workstation may be writing it.
  HeaderLock header(file);
  Head head;
  if (!ReadHead(file, &head)) return Refused();
  if (head.generation.empty() || head.lost || head.extent < reach) {
    if (!header.Take()) return Refused(header.Refusal(name));
    if (!ReadHead(file, &head)) return Refused();
  }
  // A journal without its header (new, emptied or damaged), or one that
  // lost entries, is given a new one, as far as its file reaches.
  const bool renew = head.generation.empty() || head.lost;
  if (renew) head.extent = std::max(head.reach, 1);
  // The header's new part goes in the write of the entry right after it
  // where there is one, first.
  auto first = std::find_if(writes.begin(), writes.end(),
                            [](const auto& write) { return write.first == EntryAt(FIRST_SLOT); });
  if (first != writes.end() && (renew || head.extent <= FIRST_SLOT)) {
    head.extent = std::max(head.extent, FIRST_SLOT + 1);
    std::string bytes = JournalHeader(renew ? NewGeneration() : head.generation, head.extent);
    const size_t from = renew ? 0 : EXTENT_AT;
    std::pair<uint64_t, std::string> joined = {EntryAt(HEADER_SLOT) + from, bytes.substr(from) + first->second};
    writes.erase(first);
    writes.insert(writes.begin(), std::move(joined));
  } else if (renew) {
    writes.insert(writes.begin(), {EntryAt(HEADER_SLOT), JournalHeader(NewGeneration(), head.extent)});
  }
  for (const auto& [at, bytes] : writes)
    if (PlatFileWrite(file, at, bytes.data(), bytes.size()) != PLAT_OK) return Refused();
  // Entries past the extent are said in the header once they are written:
  // a workstation cut off between the two leaves no extent the file lacks.
  if (head.extent < reach) {
    const std::string extent = ExtentField(reach);
    if (PlatFileWrite(file, EntryAt(HEADER_SLOT) + EXTENT_AT, extent.data(), extent.size()) != PLAT_OK)
      return Refused();
  }
  // On the disk before the goods are: a power cut must not keep their
  // change without it. The frees written before go with it.
  if (PlatFileSyncData(file) != PLAT_OK) return Refused();
  // Told once the new header stands.
  if (head.lost) TellEntriesLost(name);
  return 0;
}

void StockJournal::FreeSlots(const std::vector<int>& slots) {
  // Whatever part reached the file names goods that were not written; a
  // slot past its end is not written, which would give the file a slot
  // its header never said (or a header of zeros).
  uint64_t length = 0;
  const bool known = PlatFileLength(file, &length) == PLAT_OK;
  for (int slot : slots) {
    if (!known || length > EntryAt(slot)) PlatFileWrite(file, EntryAt(slot), &FREE, 1);
    PlatFileUnlock(file, LockAt(slot), 1);
  }
}

int StockJournal::Begin(const StockInFlight& change) {
  const bool continues = own >= 0;
  // A journal that could not be opened keeps the open's refusal.
  if (file == PLAT_NO_FILE) return -1;
  refusal = {};
  if (continues != (change.step == STOCK_TAKE_AFTER_BACK)) return -1;
  const std::string entry = EntryBytes(change);
  if (entry.empty()) return -1;
  auto prepared = std::find_if(ready.begin(), ready.end(), [&change](const Ready& r) {
    return r.owner == change.owner && r.record == change.record;
  });
  if (!continues && prepared != ready.end()) {
    // Its entry is on the disk already when the line and its goods stand
    // as they were prepared; else it is written anew in its slot.
    own = prepared->slot;
    const bool same = prepared->bytes == entry;
    ready.erase(prepared);
    if (same) return 0;
  } else if (!continues) {
    own = TakeSlot({});
    if (own < 0) return -1;
  }
  if (WriteSynced({{EntryAt(own), entry}}) == 0) return 0;
  const StockRefusal why = refusal;
  FreeSlots({own});
  own = -1;
  return Refused(why);
}

int StockJournal::Prepare(const std::vector<StockInFlight>& changes) {
  if (file == PLAT_NO_FILE || own >= 0 || !ready.empty()) return -1;
  std::vector<int> slots;
  std::vector<std::pair<uint64_t, std::string>> writes;
  for (const StockInFlight& change : changes) {
    std::string entry = EntryBytes(change);
    const int slot = entry.empty() ? -1 : TakeSlot(slots);
    if (slot < 0) {
      for (int taken : slots) PlatFileUnlock(file, LockAt(taken), 1);
      return -1;
    }
    slots.push_back(slot);
    writes.emplace_back(EntryAt(slot), std::move(entry));
  }
  std::vector<Ready> prepared;
  for (size_t i = 0; i < changes.size(); i++)
    prepared.push_back({slots[i], writes[i].second, changes[i].owner, changes[i].record});
  if (WriteSynced(std::move(writes)) != 0) {
    const StockRefusal why = refusal;
    FreeSlots(slots);
    return Refused(why);
  }
  ready = std::move(prepared);
  stepping = true;
  return 0;
}

int StockJournal::Done() {
  if (own < 0) return -1;
  return PlatFileWrite(file, EntryAt(own), &STOCK_DONE, 1) == PLAT_OK ? 0 : -1;
}

int StockJournal::End(bool proved) {
  if (own < 0) return 0;
  // A step holds its goods to its end, and frees its changes there at once.
  if (stepping) {
    ended.push_back(own);
    own = -1;
    return 0;
  }
  int result = PlatFileWrite(file, EntryAt(own), &FREE, 1) == PLAT_OK ? 0 : -1;
  // On the disk before its goods are let go, unless its line proves it:
  // lost, the entry would read pending again and be judged by goods moved
  // since.
  if (result == 0 && !proved && PlatFileSyncData(file) != PLAT_OK) result = -1;
  PlatFileUnlock(file, LockAt(own), 1);
  own = -1;
  return result;
}

void StockJournal::Leave() {
  if (own < 0) return;
  PlatFileUnlock(file, LockAt(own), 1);
  own = -1;
}

int StockJournal::FreeStep() {
  if (file == PLAT_NO_FILE || (ended.empty() && ready.empty())) return 0;
  int result = 0;
  for (int slot : ended)
    if (PlatFileWrite(file, EntryAt(slot), &FREE, 1) != PLAT_OK) result = -1;
  for (const Ready& prepared : ready) FreeSlots({prepared.slot});
  ready.clear();
  // On the disk before the step's goods are let go.
  if (PlatFileSyncData(file) != PLAT_OK) result = -1;
  for (int slot : ended) PlatFileUnlock(file, LockAt(slot), 1);
  ended.clear();
  return result;
}

void StockJournal::LeaveStep() {
  for (int slot : ended) PlatFileUnlock(file, LockAt(slot), 1);
  for (const Ready& prepared : ready) PlatFileUnlock(file, LockAt(prepared.slot), 1);
  ended.clear();
  ready.clear();
}

void StockJournal::LeaveUnbegun(const std::string& owner, long record) {
  auto prepared = std::find_if(ready.begin(), ready.end(),
                               [&](const Ready& r) { return r.owner == owner && r.record == record; });
  if (prepared == ready.end()) return;
  PlatFileUnlock(file, LockAt(prepared->slot), 1);
  ready.erase(prepared);
}

int StockJournal::Sync() { return file != PLAT_NO_FILE && PlatFileSyncData(file) == PLAT_OK ? 0 : -1; }

std::vector<StockInFlight> StockJournal::Entries(bool* unreadable) { return Read(unreadable, false); }

std::vector<StockInFlight> StockJournal::Read(bool* unreadable, bool othersOnly) {
  std::vector<StockInFlight> entries;
  *unreadable = false;
  if (file == PLAT_NO_FILE) {
    *unreadable = true;
    return entries;
  }
  Head head;
  const bool headRead = ReadHead(file, &head);
  // Entries lost: told, and a new generation given (no entry is written),
  // which may lengthen the file: its head is read again.
  if (headRead && head.lost && WriteSynced({}) != 0) {
    *unreadable = true;
    return entries;
  }
  if (!headRead || (head.lost && !ReadHead(file, &head))) {
    *unreadable = true;
    Refused();
    return entries;
  }
  const uint64_t length = head.length;
  std::vector<char> bytes(static_cast<size_t>(length));
  size_t got = 0;
  if (length > 0 && PlatFileRead(file, 0, bytes.data(), bytes.size(), &got) != PLAT_OK) {
    *unreadable = true;
    Refused();
    return entries;
  }
  for (size_t at = EntryAt(FIRST_SLOT); at < got; at += ENTRY_SIZE) {
    StockInFlight change;
    int slot = static_cast<int>(at / ENTRY_SIZE);
    if (othersOnly && Held(slot)) continue;
    if (Parse(slot, bytes.data() + at, std::min<size_t>(ENTRY_SIZE, got - at), &change) != Slot::FREE)
      entries.push_back(change);
  }
  return entries;
}

bool StockJournal::Claim(int slot, StockInFlight* change) {
  if (file == PLAT_NO_FILE || Held(slot)) return false;
  PlatResult locked = PlatFileLock(file, LockAt(slot), 1, true);
  if (locked != PLAT_OK && locked != PLAT_NO_LOCKS) return false;
  std::vector<char> entry(ENTRY_SIZE);
  size_t got = 0;
  if (PlatFileRead(file, EntryAt(slot), entry.data(), entry.size(), &got) == PLAT_OK &&
      Parse(slot, entry.data(), got, change) != Slot::FREE) {
    claimed.push_back(slot);
    return true;
  }
  PlatFileUnlock(file, LockAt(slot), 1);
  return false;
}

int StockJournal::Settle(StockInFlight& change, char state) {
  // On the disk before the goods move on from the figure it was judged by.
  if (PlatFileWrite(file, EntryAt(change.slot), &state, 1) != PLAT_OK || PlatFileSyncData(file) != PLAT_OK)
    return Refused();
  change.state = state;
  return 0;
}

int StockJournal::Free(StockInFlight& change) {
  if (PlatFileWrite(file, EntryAt(change.slot), &FREE, 1) != PLAT_OK) return Refused();
  change.state = FREE;
  return 0;
}

void StockJournal::Let(int slot) {
  auto at = std::find(claimed.begin(), claimed.end(), slot);
  if (at == claimed.end()) return;
  claimed.erase(at);
  PlatFileUnlock(file, LockAt(slot), 1);
}

bool LeavesLineHoldingLess(const StockInFlight& change) {
  return ((change.step == STOCK_BACK_BEFORE_TAKE || change.step == STOCK_BACK_BEFORE_DELETE) &&
          change.state == STOCK_DONE) ||
         (change.step == STOCK_TAKE_AFTER_BACK && change.state == STOCK_NOT_DONE);
}

bool LineDeleted(const std::string& line) { return !line.empty() && line[0] == '*'; }

bool LineProvesDone(const StockInFlight& change, const std::string& line) {
  // A line's deletion is written only once its give-back is.
  if (change.step == STOCK_BACK_BEFORE_DELETE && LineDeleted(line)) return true;
  return line == change.ownerAfter && change.ownerAfter != change.ownerBefore;
}

bool ImagesFromLine(StockInFlight& change, const std::string& line) {
  if (change.damaged || !change.ownerAfter.empty() || change.flagAt < 0 ||
      static_cast<size_t>(change.flagAt) >= line.size())
    return false;
  std::string before = line, after = line;
  before[change.flagAt] = change.flagBefore;
  after[change.flagAt] = change.flagAfter;
  const std::string both = before + after;
  if (Check(both.data(), both.size()) != change.imagesCheck) return false;
  change.ownerBefore = std::move(before);
  change.ownerAfter = std::move(after);
  return true;
}

bool NamesALine(const StockInFlight& change) {
  return change.record > 0 && change.flagAt >= 0 && !change.owner.empty() &&
         std::all_of(change.owner.begin(), change.owner.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

int StockJournal::Discard(StockInFlight& damaged) {
  // Its goods are named when their code reads as one; what the change was cannot be known.
  const std::string& code = damaged.code;
  bool named = !code.empty() && std::all_of(code.begin(), code.end(), [](char c) { return c >= ' ' && c != 0x7F; });
  std::string text = (named ? Utf8ToMazText("Sprawdź stan towaru ") + code + ":"
                            : Utf8ToMazText("Sprawdź stany towarów:")) +
                     "\n" + Utf8ToMazText("wpis dziennika zmian stanu ") + name + Utf8ToMazText(" jest uszkodzony.") +
                     "\n" +
                     (NamesALine(damaged) ? Utf8ToMazText("Pozycja nr ") + std::to_string(damaged.record) +
                                                Utf8ToMazText(" pliku ") + damaged.owner +
                                                Utf8ToMazText(" nie pobiera już towaru.")
                                          : Utf8ToMazText("Zmiany stanowiska, którego praca została przerwana, "
                                                          "nie można rozliczyć."));
  // A change nobody can be named by: whatever work it was part of can no
  // longer rely on the journal.
  const int freed = !NamesALine(damaged) && Renew() != 0 ? -1 : Free(damaged);
  // Shown once the walk lets the slot go.
  ReportMendedAfterLocks(text);
  return freed;
}

int StockJournal::Walk(std::vector<StockInFlight>& entries, Nameless nameless, const Wanted& wanted,
                       const Step& settle) {
  auto discarded = [nameless](const StockInFlight& entry) {
    return nameless == Nameless::DISCARDED && entry.damaged && !NamesALine(entry);
  };
  // What the entries tell is shown once their slots are let go.
  BoxesHeld boxes;
  int result = 0;
  for (StockInFlight& entry : entries) {
    const bool damage = discarded(entry);
    if (IsFree(entry.state) || (!damage && !wanted(entry))) continue;
    StockInFlight change;
    // Not claimed: its workstation's own, under way.
    if (!Claim(entry.slot, &change)) continue;
    // Damage that reads whole once claimed was being written when it was
    // read: it is left to the walks that want it.
    int done = discarded(change) ? Discard(change) : damage ? 0 : settle(change);
    Let(change.slot);
    entry = change;
    if (done != 0) result = -1;
  }
  return result;
}

int StockJournal::Walk(Nameless nameless, const Wanted& wanted, const Step& settle) {
  bool unreadable = false;
  // Its own changes, which it would never claim, are not even read whole.
  std::vector<StockInFlight> entries = Read(&unreadable, true);
  int result = Walk(entries, nameless, wanted, settle);
  return unreadable ? -1 : result;
}

std::string StockJournal::Generation() { return file == PLAT_NO_FILE ? "" : GenerationOf(file); }

int StockJournal::Make() {
  if (file == PLAT_NO_FILE) return -1;
  refusal = {};
  Head head;
  if (!ReadHead(file, &head)) return Refused();
  return head.generation.empty() || head.lost ? WriteSynced({}) : 0;
}

int StockJournal::Renew() {
  HeaderLock header(file);
  if (!header.Take()) return Refused(header.Refusal(name));
  Head head;
  if (!ReadHead(file, &head)) return Refused();
  const std::string bytes = JournalHeader(NewGeneration(), std::max(head.reach, 1));
  return PlatFileWrite(file, EntryAt(HEADER_SLOT), bytes.data(), bytes.size()) == PLAT_OK &&
                 PlatFileSyncData(file) == PLAT_OK
             ? 0
             : Refused();
}

std::string StockJournalGeneration(const char* goodsFile) {
  const std::string path = u4name_with_ext(goodsFile, DB_JOURNAL_EXTENSION, 1);
  PlatFile file = PLAT_NO_FILE;
  if (PlatFileOpen(EnvToDiskPath(path.c_str()).c_str(), PLAT_READ, PLAT_OPEN_EXISTING, &file) != PLAT_OK) return "";
  std::string generation = GenerationOf(file);
  PlatFileClose(file);
  return generation;
}

std::string StockFieldText(DbTable* goods) {
  DbField* stock = d4field(goods, "ILO");
  std::string text(f4ptr(stock), f4len(stock));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

int SettleGoodsRecord(StockJournal& journal, DbTable* goods, std::vector<StockInFlight>* read) {
  DbField* field = d4field(goods, "KOD");
  std::string code(f4ptr(field), f4len(field));
  code.erase(code.find_last_not_of(' ') + 1);
  const std::string stock = StockFieldText(goods);
  // Damage that names a line is left to that line's reader (SettleStockOf).
  auto pending = [&code](const StockInFlight& change) {
    return !change.damaged && change.state == STOCK_PENDING && change.code == code;
  };
  auto settle = [&](StockInFlight& change) {
    if (!pending(change)) return 0;
    char verdict = stock == change.after    ? STOCK_DONE
                   : stock == change.before ? STOCK_NOT_DONE
                                            : STOCK_UNKNOWN;
    return journal.Settle(change, verdict);
  };
  using Nameless = StockJournal::Nameless;
  return read ? journal.Walk(*read, Nameless::DISCARDED, pending, settle)
              : journal.Walk(Nameless::DISCARDED, pending, settle);
}

int SettleGoodsRecord(DbTable* goods) {
  StockJournal journal(goods->file.name);
  return journal.Opened() ? SettleGoodsRecord(journal, goods) : -1;
}
