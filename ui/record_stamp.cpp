/*
 * Builds the text kept in a record's stamp field, either an operator's stamp or a workstation's
 * slot mark, and scrambles it in place in the record buffer. Both forms start with a letter and
 * use the same scrambling mode, so one reader can tell them apart by decoding the field and
 * looking at that letter. FinishDeadSlotMarks uses this to scan a table for marks of dead slots
 * and hand each marked record to the caller's callbacks before it releases the slots.
 */
#include "ui/record_stamp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "db/change_mark.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/session/environment.h"
#include "env/session/field_text.h"
#include "env/text_buffers.h"
#include "platform/clock.h"

namespace {

const char kKey[] = "739205";
constexpr int KEY_LEN = 6;
constexpr int NAME_LEN = 15;

}  // namespace

// XORs each byte with a repeating key digit, then adds its position and 14 * mode, wrapping at
// 256: at i = 10 with mode 1 the shift is 24. A result depends only on its own byte and position,
// so a stamp cut to a narrower field still decodes.
void conver_pass(char* buffer, int n, signed char mode) {
  for (int i = 0; i < n; i++) {
    unsigned char b = static_cast<unsigned char>(buffer[i]);
    b = static_cast<unsigned char>((kKey[i % KEY_LEN] ^ b) + (i % 256) + 14 * mode);
    buffer[i] = static_cast<char>(b);
  }
}

// Takes the steps back in reverse order, the shift first and then the XOR. The buffer must start
// where the scrambled one did, since the position is part of the shift.
void deconver_pass(char* buffer, int n, signed char mode) {
  for (int i = 0; i < n; i++) {
    unsigned char b = static_cast<unsigned char>(buffer[i]);
    b = static_cast<unsigned char>(b - (i % 256) - 14 * mode);
    buffer[i] = static_cast<char>(kKey[i % KEY_LEN] ^ b);
  }
}

void StampDateTime(char* date, char* time) {
  // One reading, so that a stamp taken at midnight never pairs one day's date with the next day's time.
  PlatDateTime now;
  PlatNow(&now);
  char text[48];
  std::snprintf(text, sizeof text, "%04d%02d%02d", now.year, now.month, now.day);
  std::memcpy(date, text, 8);
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour, now.minute, now.second);
  std::memcpy(time, text, 8);
}

void set_pass_inf(int kind, DbField* field) {
  if (field == nullptr) return;
  char stamp[STAMP_LEN];
  stamp[0] = kind == STAMP_KIND_MODIFIED ? 'M' : 'D';
  Environment* env = EnvCurrent();
  BufCopy(stamp + 1, NAME_LEN, env ? env->operatorName : "");
  // The layout is 1 letter, 15 for the name, 8 for the date and 8 for the time, 32 in all, so the
  // date starts at 16 and the time at 24.
  StampDateTime(stamp + 1 + NAME_LEN, stamp + 1 + NAME_LEN + 8);
  int n = std::min(static_cast<int>(f4len(field)), STAMP_LEN);
  ToFieldCopyMem(field, stamp, n);
  conver_pass(f4ptr(field), n, 1);
}

namespace {
constexpr int SLOT_DIGITS = 4;
}  // namespace

// Slot 12 with letter 'X' becomes "X0012" followed by blanks. The slot must lie in 0 to 9999 to
// fit its four digits.
void WriteSlotMark(DbField* stamp, char letter, int slot) {
  char text[STAMP_LEN];
  std::memset(text, ' ', sizeof text);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%0*d", SLOT_DIGITS, slot);
  text[0] = letter;
  std::memcpy(text + 1, digits, SLOT_DIGITS);
  int n = std::min(static_cast<int>(f4len(stamp)), STAMP_LEN);
  std::memcpy(f4ptr(stamp), text, n);
  conver_pass(f4ptr(stamp), n, 1);
}

// Decodes a copy, so the record buffer stays scrambled. An ordinary stamp drops out at the letter,
// and a field under five bytes cannot hold a mark.
int SlotMarkOf(DbField* stamp, char letter) {
  char text[STAMP_LEN];
  int n = std::min(static_cast<int>(f4len(stamp)), STAMP_LEN);
  if (n < 1 + SLOT_DIGITS) return -1;
  std::memcpy(text, f4ptr(stamp), n);
  deconver_pass(text, n, 1);
  if (text[0] != letter) return -1;
  int slot = 0;
  for (int i = 1; i <= SLOT_DIGITS; i++) {
    if (text[i] < '0' || text[i] > '9') return -1;
    slot = slot * 10 + (text[i] - '0');
  }
  return slot;
}

namespace {

constexpr int MAX_DEAD = 64;

// The records of `table` whose INF bears the mark of `letter` naming one of
// the `count` slots `slots` (deleted records left out unless `deleted`),
// into `records`. False when a record could not be read: those past it are
// not looked at.
bool RecordsMarkedBy(DbTable* table, char letter, const int* slots, int count, bool deleted,
                     std::vector<long>* records) {
  // Looked up once: the field reads from the table's record buffer, which each d4go refills.
  DbField* stamp = d4field(table, "INF");
  for (long record = 1; record <= d4reccount(table); record++) {
    if (d4go(table, record) != 0) return false;
    if (!deleted && d4deleted(table)) continue;
    if (std::find(slots, slots + count, SlotMarkOf(stamp, letter)) != slots + count) records->push_back(record);
  }
  return true;
}

}  // namespace

void FinishDeadSlotMarks(DbTable* table, char letter, bool deleted,
                         const std::function<bool(long record, DeadSlotWork& work)>& finish,
                         const std::function<bool(DeadSlotWork& work)>& last) {
  int dead[MAX_DEAD];
  const int count = db_entry_take_dead(table, dead, MAX_DEAD);
  if (count == 0) return;
  const long current = d4recno(table);
  DeadSlotWork work;
  work.among = [&dead, count](int slot) { return std::find(dead, dead + count, slot) != dead + count; };
  // The numbers are gathered before any callback runs, so `finish` may move the table without
  // upsetting the scan.
  std::vector<long> marked;
  // After a failed read the marks already found are still finished, but the slots are not given up
  // as done.
  bool stayed = !RecordsMarkedBy(table, letter, dead, count, deleted, &marked);
  for (long record : marked)
    if (!finish(record, work)) stayed = true;
  if (last && !last(work)) stayed = true;
  // A position outside the records, as at end of file or in an empty table, is not restored.
  if (current > 0 && current <= d4reccount(table)) d4go(table, current);
  for (const std::string& text : work.told) db_report_mended(text.c_str());
  db_entry_release(table, dead, count, stayed ? 0 : 1);
}
