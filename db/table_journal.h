// The journal of changes in flight a program keeps beside a table
// ("<table>.STK"; the goods table's stock journal is one). Its entries name
// records of that very file and mean nothing for another copy of it, so it
// goes wherever its table goes: deleted with it, moved aside and back with
// it, removed where another file takes the table's name. It is opened only
// while its table is open, so whoever holds the table (DbTableHold) may move
// it: no workstation has it open meanwhile.
#pragma once
#include <string>

#include "platform/files.h"

// The journal's extension, in place of the table's.
constexpr char DB_JOURNAL_EXTENSION[] = "STK";

// The journal beside the table on disk at `table`; empty when `table` is no
// table (.DBF).
std::string db_journal_of(const std::string& table);
// The journal of the table at `table` removed: PLAT_OK, also when there is
// none, or the failure.
PlatResult db_journal_remove(const std::string& table);
// The journal of the table at `from` put beside `to` (the same table's name
// in another folder), over any journal there: PLAT_OK, also when there is
// none to move, or the failure.
PlatResult db_journal_move(const std::string& from, const std::string& to);
