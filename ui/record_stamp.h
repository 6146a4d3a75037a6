// Record stamps: who added or last changed a record and when, kept scrambled
// in the record's 32-character field INF, and the scrambling routine itself
// (also used by the operator table for names, passwords and rights).
#pragma once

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

// The records of `table` whose INF bears the mark of `letter` naming one of
// the `count` slots `slots` (deleted records left out unless `deleted`),
// into `records`. False when a record could not be read: those past it are
// not looked at, and their work is left for a later finder.
bool RecordsMarkedBy(DbTable* table, char letter, const int* slots, int count, bool deleted,
                     std::vector<long>* records);

// Today's date "CCYYMMDD" and the time "hh:mm:ss" as the stamp writes them,
// taken from one reading of the clock (8 bytes each, no NUL).
void StampDateTime(char* date, char* time);
