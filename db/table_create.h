// Creating a table and its index as one step for every other workstation:
// both are made whole under names of their own beside the table (its base
// name with the extensions "TDB" and "TMX") and only then given their real
// names, the index first. A workstation never finds a half-made new table
// or index under its name, and the files of a table are replaced (never
// emptied) only once no other handle has the table open.
//
// Creators take their turn (a byte of the table's side file ".MRK", past
// every slot) for the whole step, so that two of them never build at once,
// an index found without its table is known to be a leftover, and whatever
// stands under a temporary name is a leftover of a create that died. The
// one that comes second looks again and finds the table (or index) made.
//
// An index that keeps its tags is rebuilt in its own file, in place, under
// the whole-table lock (a rebuild cut short leaves the table's mark set, and
// the next opener checks the index and rebuilds it: db/change_mark.h); one
// whose tags change takes the old one's place only while no other handle
// has the table open (db/table_in_use.h).
#pragma once
#include <functional>

#include "db/dbf_table.h"

struct DbIndex;

// Fills a new table (held by nobody else yet) before it gets its name; true
// when it is ready.
typedef bool (*DbCreateFill)(DbTable* table, void* context);

// Results of d4create_whole and i4create_whole.
constexpr int DB_CREATED = 0;
constexpr int DB_ALREADY_MADE = 1;   // there already (made by another workstation meanwhile)
constexpr int DB_REPLACED = 2;   // the open table's file was replaced meanwhile: its handle is stale

// Makes the table `table_name` with `fields` and, when `tags` is given, its
// index `index_name`, filled by `fill` when given. With `replace` they take
// the place of the files of those names (their records are lost) once no
// other handle has the table open (the operator waits with the notice; on
// Esc the refusal is told, 50), else the
// table is made only when none exists. DB_CREATED, DB_ALREADY_MADE when the
// table was there (nothing made), or -1 (the error shown; 50 when the
// operator gave up waiting for another workstation's create).
int d4create_whole(DbEngine* engine, const char* table_name, const DbfFieldDef* fields, const char* index_name,
                   const DbfTagDef* tags, bool replace, DbCreateFill fill = nullptr, void* context = nullptr);

// Takes away what a create that died left under the temporary names of the
// table (maybe second names of its live files): 0, or -1 / 50 as above.
int d4free_leftovers(DbEngine* engine, const char* table_name);

// Makes the index `index_name` of the open table (which has no index open)
// right, looked at again under the creators' turn: a missing one is built
// beside and given its name; one with these tags is left as it is (DB_ALREADY_MADE)
// unless `anew`; a damaged one, or one made `anew`, is rebuilt in place; one
// with other tags is built beside and put in place of the old once no other
// handle has the table open (the operator waits with the notice; on Esc the
// refusal is told, 50). DB_CREATED, DB_ALREADY_MADE, DB_REPLACED (nothing made:
// the table's file was replaced while this waited for its turn), or -1 / 50
// as above.
int i4create_whole(DbTable* table, const char* index_name, const DbfTagDef* tags, bool anew);

// Whether an error of i4open says the file is no usable index (it is derived
// data, built again from the records).
bool i4unusable(int code);

// Runs `step` under the creators' turn of the table `table_name` (waiting
// for another workstation's turn with the notice): its answer, or -1 / 50
// as above.
int db_in_creators_turn(DbEngine* engine, const char* table_name, const std::function<int()>& step);
