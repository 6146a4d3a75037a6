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
#include "db/db_file.h"
#include "db/db_names.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "db/table_journal.h"
#include "env/code_pages.h"
#include "env/file_cause.h"
#include "platform/files.h"
#include "platform/plat_result.h"

namespace {

// Each slot's entry: a header of text fields, then the line's bytes before
// and after the change. The slots' locks lie past any entry.
constexpr uint64_t ENTRY_SIZE = 8192;
constexpr size_t HEADER_SIZE = 256;
constexpr size_t IMAGE_ROOM = (ENTRY_SIZE - HEADER_SIZE) / 2;
constexpr int MAX_SLOTS = 4096;
constexpr uint64_t LOCK_BASE = 0x40000000ull;

constexpr size_t STATE_AT = 0;
constexpr size_t CODE_AT = 1, CODE_WIDTH = 32;
constexpr size_t BEFORE_AT = 33, STOCK_WIDTH = 24;
constexpr size_t AFTER_AT = 57;
constexpr size_t OWNER_AT = 81, OWNER_WIDTH = 64;
constexpr size_t RECORD_AT = 145, RECORD_WIDTH = 10;
constexpr size_t LENGTH_AT = 155, LENGTH_WIDTH = 5;
constexpr size_t FLAG_AT = 160, FLAG_WIDTH = 5;
static_assert(FLAG_AT + FLAG_WIDTH <= HEADER_SIZE);

constexpr char FREE = ' ';

bool IsFree(char state) { return state == FREE || state == '\0'; }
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

// The entry of `slot` read from `entry` (ENTRY_SIZE bytes, or fewer at the
// file's end); false when free or cut short.
bool Parse(int slot, const char* entry, size_t length, StockInFlight* change) {
  if (length < HEADER_SIZE || IsFree(entry[STATE_AT])) return false;
  change->slot = slot;
  change->state = entry[STATE_AT];
  change->code = Text(entry, CODE_AT, CODE_WIDTH);
  change->before = Text(entry, BEFORE_AT, STOCK_WIDTH);
  change->after = Text(entry, AFTER_AT, STOCK_WIDTH);
  change->owner = Text(entry, OWNER_AT, OWNER_WIDTH);
  change->record = std::atol(Text(entry, RECORD_AT, RECORD_WIDTH).c_str());
  change->flagAt = std::atoi(Text(entry, FLAG_AT, FLAG_WIDTH).c_str());
  size_t image = static_cast<size_t>(std::atol(Text(entry, LENGTH_AT, LENGTH_WIDTH).c_str()));
  if (image > IMAGE_ROOM || length < HEADER_SIZE + 2 * image || static_cast<size_t>(change->flagAt) >= image)
    return false;
  change->ownerBefore.assign(entry + HEADER_SIZE, image);
  change->ownerAfter.assign(entry + HEADER_SIZE + image, image);
  return true;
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

StockRefusal FileRefusal(const std::string& file, int cause) {
  // The cause in the words every file's box uses, its full stop giving way to the file.
  std::string words = FileCauseText(static_cast<PlatCause>(cause));
  if (words.empty()) return {Utf8ToMazText("Błąd dostępu do pliku: ") + file, Utf8ToMazText("Sprawdź dysk i powtórz operację.")};
  words.pop_back();
  const char* todo = cause == PLAT_CAUSE_DISK_FULL ? "Zwolnij miejsce na dysku i powtórz operację."
                     : cause == PLAT_CAUSE_DENIED  ? "Nadaj prawo zapisu do pliku i powtórz operację."
                                                   : "Udostępnij folder firmy do zapisu i powtórz operację.";
  return {words + ": " + file, Utf8ToMazText(todo)};
}

StockRefusal WriteRefusal(DbEngine* engine) {
  if (engine->refused_file[0] == '\0') return {};
  return FileRefusal(FileName(engine->refused_file), engine->refused_cause);
}

std::string StockOwnerName(DbTable* lines) { return FileName(lines->file.name); }

StockJournal::StockJournal(const char* goodsFile) : file(PLAT_NO_FILE) {
  const std::string path = u4name_with_ext(goodsFile, DB_JOURNAL_EXTENSION, 1);
  name = FileName(path.c_str());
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
  for (int slot : claimed) PlatFileUnlock(file, LockAt(slot), 1);
  if (own >= 0) PlatFileUnlock(file, LockAt(own), 1);
  PlatFileClose(file);
}

bool StockJournal::Opened() const { return file != PLAT_NO_FILE; }

int StockJournal::Begin(const StockInFlight& change) {
  if (file == PLAT_NO_FILE || own >= 0) return -1;
  size_t image = change.ownerAfter.size();
  if (image > IMAGE_ROOM || change.ownerBefore.size() != image || static_cast<size_t>(change.flagAt) >= image)
    return -1;
  for (int slot = 0; slot < MAX_SLOTS && own < 0; slot++) {
    PlatResult locked = PlatFileLock(file, LockAt(slot), 1, true);
    if (locked == PLAT_LOCKED) continue;
    if (locked != PLAT_OK && locked != PLAT_NO_LOCKS) return Refused();
    char state = FREE;
    size_t got = 0;
    if (PlatFileRead(file, EntryAt(slot), &state, 1, &got) != PLAT_OK) {
      PlatFileUnlock(file, LockAt(slot), 1);
      return Refused();
    }
    if (got == 0 || IsFree(state))
      own = slot;
    else
      PlatFileUnlock(file, LockAt(slot), 1);
  }
  if (own < 0)
    return Refused({Utf8ToMazText("Dziennik zmian stanu ") + name + Utf8ToMazText(" jest pełny."),
                    Utf8ToMazText("Zakończ pracę innych stanowisk i powtórz operację.")});
  std::string entry(HEADER_SIZE, ' ');
  entry[STATE_AT] = STOCK_PENDING;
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
  entry += change.ownerBefore + change.ownerAfter;
  // On the disk before the goods are: a power cut must not keep their
  // change without it.
  if (PlatFileWrite(file, EntryAt(own), entry.data(), entry.size()) == PLAT_OK && PlatFileSyncData(file) == PLAT_OK)
    return 0;
  StockRefusal why = FileRefusal(name, PlatLastCause());
  // Whatever part reached the file names goods that were not written.
  PlatFileWrite(file, EntryAt(own), &FREE, 1);
  PlatFileUnlock(file, LockAt(own), 1);
  own = -1;
  return Refused(std::move(why));
}

int StockJournal::End() {
  if (own < 0) return 0;
  int result = PlatFileWrite(file, EntryAt(own), &FREE, 1) == PLAT_OK ? 0 : -1;
  PlatFileUnlock(file, LockAt(own), 1);
  own = -1;
  return result;
}

std::vector<StockInFlight> StockJournal::Entries(bool* unreadable) {
  std::vector<StockInFlight> entries;
  *unreadable = false;
  uint64_t length = 0;
  if (file == PLAT_NO_FILE) {
    *unreadable = true;
    return entries;
  }
  if (PlatFileLength(file, &length) != PLAT_OK) {
    *unreadable = true;
    Refused();
    return entries;
  }
  std::vector<char> bytes(static_cast<size_t>(length));
  size_t got = 0;
  if (length > 0 && PlatFileRead(file, 0, bytes.data(), bytes.size(), &got) != PLAT_OK) {
    *unreadable = true;
    Refused();
    return entries;
  }
  for (size_t at = 0; at < got; at += ENTRY_SIZE) {
    StockInFlight change;
    int slot = static_cast<int>(at / ENTRY_SIZE);
    if (Parse(slot, bytes.data() + at, std::min<size_t>(ENTRY_SIZE, got - at), &change)) entries.push_back(change);
  }
  return entries;
}

bool StockJournal::Claim(int slot, StockInFlight* change) {
  if (file == PLAT_NO_FILE || slot == own) return false;
  PlatResult locked = PlatFileLock(file, LockAt(slot), 1, true);
  if (locked != PLAT_OK && locked != PLAT_NO_LOCKS) return false;
  std::vector<char> entry(ENTRY_SIZE);
  size_t got = 0;
  if (PlatFileRead(file, EntryAt(slot), entry.data(), entry.size(), &got) == PLAT_OK &&
      Parse(slot, entry.data(), got, change)) {
    claimed.push_back(slot);
    return true;
  }
  PlatFileUnlock(file, LockAt(slot), 1);
  return false;
}

int StockJournal::Settle(int slot, char state) {
  // On the disk before the goods move on from the figure it was judged by.
  return PlatFileWrite(file, EntryAt(slot), &state, 1) == PLAT_OK && PlatFileSyncData(file) == PLAT_OK ? 0 : Refused();
}

int StockJournal::Free(int slot) { return PlatFileWrite(file, EntryAt(slot), &FREE, 1) == PLAT_OK ? 0 : Refused(); }

void StockJournal::Let(int slot) {
  auto at = std::find(claimed.begin(), claimed.end(), slot);
  if (at == claimed.end()) return;
  claimed.erase(at);
  PlatFileUnlock(file, LockAt(slot), 1);
}

std::string StockFieldText(DbTable* goods) {
  DbField* stock = d4field(goods, "ILO");
  std::string text(f4ptr(stock), f4len(stock));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

int SettleGoodsRecord(StockJournal& journal, DbTable* goods) {
  DbField* field = d4field(goods, "KOD");
  std::string code(f4ptr(field), f4len(field));
  code.erase(code.find_last_not_of(' ') + 1);
  const std::string stock = StockFieldText(goods);
  bool unreadable = false;
  int result = 0;
  for (const StockInFlight& left : journal.Entries(&unreadable)) {
    if (left.state != STOCK_PENDING || left.code != code) continue;
    StockInFlight change;
    // Not claimed: its workstation's own, under way here.
    if (!journal.Claim(left.slot, &change)) continue;
    if (change.state == STOCK_PENDING) {
      char verdict = stock == change.after    ? STOCK_DONE
                     : stock == change.before ? STOCK_NOT_DONE
                                              : STOCK_UNKNOWN;
      if (journal.Settle(change.slot, verdict) != 0) result = -1;
    }
    journal.Let(change.slot);
  }
  return unreadable ? -1 : result;
}

int SettleGoodsRecord(DbTable* goods) {
  StockJournal journal(goods->file.name);
  return journal.Opened() ? SettleGoodsRecord(journal, goods) : -1;
}
