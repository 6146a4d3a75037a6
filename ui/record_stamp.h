// Record stamps: who added or last changed a record and when, kept scrambled
// in the record's 32-character field INF, and the scrambling routine itself
// (also used by the operator table for names, passwords and rights).
#pragma once

#include <functional>
#include <string>
#include <vector>

struct DbField;
struct DbTable;

constexpr int STAMP_LEN = 32;
constexpr int STAMP_KIND_MODIFIED = 1;   // any other kind stamps an added record

// Scrambles n bytes in place with the six-digit key; the mode shifts every byte
// by 14 * mode. deconver_pass with the same mode gives the bytes back.
void conver_pass(char* buffer, int n, signed char mode);
void deconver_pass(char* buffer, int n, signed char mode);

// Writes the stamp ('M' for kind 1, 'D' otherwise, the operator's name, the
// date and the time) into the field, cut to its width and scrambled with
// mode 1. Nothing when the field is NULL.
void set_pass_inf(int kind, DbField* field);

// A work's mark in place of a stamp: the work's letter (never a stamp's 'M'
// or 'D') and its workstation's slot in four digits, scrambled as a stamp is.
void WriteSlotMark(DbField* stamp, char letter, int slot);
// The slot the mark of `letter` in `stamp` names; -1 when it bears none.
int SlotMarkOf(DbField* stamp, char letter);

// What the finder of work dead workstations left marked gives each piece
// of it: whether a slot is one of the dead, and the notices to tell.
struct DeadSlotWork {
  std::function<bool(int slot)> among;
  std::vector<std::string> told;
};
// At an opening: the slots of `table`'s workstations found dead are taken,
// and each record whose INF bears the mark of `letter` naming one of them
// (deleted records left out unless `deleted`) is given by its number to
// `finish`, then `last` (when given) runs; either answers false when its
// work stays for a later finder. The table then stands on its record from
// before, what they told is told (db_report_mended), and only then are the
// slots freed, all of them unless some work stayed or a record could not
// be read: an opening cut off before telling leaves their work to the next.
void FinishDeadSlotMarks(DbTable* table, char letter, bool deleted,
                         const std::function<bool(long record, DeadSlotWork& work)>& finish,
                         const std::function<bool(DeadSlotWork& work)>& last = {});

// Today's date "CCYYMMDD" and the time "hh:mm:ss" as the stamp writes them,
// taken from one reading of the clock (8 bytes each, no NUL).
void StampDateTime(char* date, char* time);
