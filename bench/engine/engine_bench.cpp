// The database engine against SQLite on the same work: bulk and shared
// appends (also with one key for every record), random seeks (also under
// one lock), a walk in tag order, key-changing writes (also through the
// program's own path), a reindex of one tag, a filtered scan and the open
// and close of a table through the program's opener; and character
// printing through the program's own path on the headless display against a
// plain write of the same bytes; the scan also against a 64 KiB pread loop
// over the table file. Prints, for each operation, both rates and
// their ratio (medians of runs taken in turn: engine, SQLite, engine, ...),
// against SQLite set to do what the engine does: no sync where the engine
// does not sync, one sync a commit where it does, with the rollback journal
// and with WAL for every write; the memory the engine keeps (its cache and
// the blocks its tags hold) as SQLite's cache; every field of a record read on
// both sides. Then each goal's ratio by name, read from those lines.
//
//   bench_engine [--records=N] [--shared_records=N] [--cache_memory=BYTES] [--rounds=N] [--no_large] [--no_cache]
//                [benchmark flags]
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/bench_support.h"
#include "db/block_cache.h"
#include "db/db_engine.h"
#include "db/db_lock.h"
#include "db/db_index.h"
#include "db/db_scan.h"
#include "db/dbf_definition.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "db/mdx_layout.h"
#include "db/reindex.h"
#include "env/session/environment.h"
#include "print/char_output.h"
#include "print/printer.h"
#include "ui/desktop.h"
#include "ui/display.h"
#include "env/lists.h"
#include "platform/byte_order.h"

namespace {

struct Options {
  long records = 100000;         // bulk append and the table the other operations use
  long shared_records = 2000;    // one locked, flushed append each
  long seeks = 100000;
  long writes = 10000;
  bool large = true;             // also a bulk append of 1,000,000 records
  bool cache = true;
  long cache_memory = 16384;     // the main program's setting
  long print_lines = 100000;     // lines of 132 characters: a printout of about 13 MB
  long rounds = 5;               // runs of each side, taken in turn
};
Options options;

const DbfFieldDef kFields[] = {{"ID", 'N', 10, 0},    {"NAME", 'C', 20, 0}, {"CITY", 'C', 15, 0},
                               {"AMOUNT", 'N', 12, 2}, {"DATE", 'D', 8, 0},  {nullptr, 0, 0, 0}};
const DbfTagDef kTags[] = {{"ID", "ID", nullptr, 0, 0}, {"NAME", "NAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
// The NAME tag alone: SQLite's id is its rowid, so its one index is on name.
const DbfTagDef kNameTag[] = {{"NAME", "NAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
const char* const kCities[] = {"Warszawa", "Krakow", "Gdansk", "Poznan", "Lodz", "Lublin", "Opole", "Torun"};

// Distinct names in an order unrelated to the record number.
std::string name_of(long i, long salt = 0) {
  unsigned long mixed = ((unsigned long)i * 2654435761ul + (unsigned long)salt * 40503ul) % 1000000007ul;
  char text[24];
  std::snprintf(text, sizeof text, "N%010lu%07ld", mixed, i % 10000000);
  return text;
}

void fail(const char* what) {
  std::fprintf(stderr, "bench_engine: %s failed\n", what);
  std::exit(2);
}

// ---- the engine

DbEngine* engine = nullptr;

struct Fields {
  DbField *id, *name, *city, *amount, *date;
};

Fields fields_of(DbTable* t) {
  return {d4field(t, "ID"), d4field(t, "NAME"), d4field(t, "CITY"), d4field(t, "AMOUNT"), d4field(t, "DATE")};
}

long text_length(DbField* f) {
  const char* text = f4ptr(f);
  long n = (long)f4len(f);
  while (n > 0 && text[n - 1] == ' ') n--;
  return n;
}

// Reads every field of the current record, as SQLite's side decodes every column.
long read_record(const Fields& f) {
  return f4long(f.id) + text_length(f.name) + text_length(f.city) + (long)f4double(f.amount) + text_length(f.date);
}

// Records of the equal-key case leave NAME blank, as goods without an EAN do.
bool blank_names = false;

void fill(DbTable* t, const Fields& f, long i) {
  d4blank(t);
  f4assign_long(f.id, i);
  if (!blank_names) f4assign(f.name, name_of(i).c_str());
  f4assign(f.city, kCities[i % 8]);
  f4assign_double(f.amount, (double)(i % 100000) / 100.0);
  f4assign(f.date, "20261210");
}

// Every table is cached, as the main program's opener does.
DbTable* engine_open(const char* name, bool exclusive) {
  engine->exclusive = exclusive;
  DbTable* t = d4open(engine, name);
  engine->exclusive = 0;
  if (t == nullptr) fail(name);
  d4optimize(t, 1);
  return t;
}

DbTable* engine_create(const char* name, bool exclusive, const DbfTagDef* tags = kTags) {
  std::filesystem::remove(std::string(name) + ".DBF");
  std::filesystem::remove(std::string(name) + ".MDX");
  engine->exclusive = exclusive;
  DbTable* t = d4create(engine, name, kFields, tags);
  engine->exclusive = 0;
  if (t == nullptr) fail("d4create");
  d4optimize(t, 1);
  return t;
}

void engine_bulk(const char* name, long count, const DbfTagDef* tags = kTags) {
  DbTable* t = engine_create(name, true, tags);
  Fields f = fields_of(t);
  for (long i = 1; i <= count; i++) {
    d4append_start(t, 0);
    fill(t, f, i);
    if (d4append(t) != 0) fail("d4append");
  }
  if (d4close(t) != 0) fail("d4close");
}

// The shared-mode protocol: lock table and index, append, flush, unlock.
void engine_shared(long count) {
  DbTable* t = engine_create("SHARED", false);
  Fields f = fields_of(t);
  for (long i = 1; i <= count; i++) {
    if (set_lock(t, -1) != 0) fail("set_lock");
    d4append_start(t, 0);
    fill(t, f, i);
    if (d4append(t) != 0 || d4flush(t) != 0) fail("shared append");
    if (d4unlock(t) != 0) fail("d4unlock");
  }
  d4close(t);
}

DbTable* base_table = nullptr;
DbTable* names_table = nullptr;   // the same records with the NAME tag alone

DbTable* engine_base() {
  if (base_table != nullptr) return base_table;
  if (!std::filesystem::exists("BASE.DBF")) engine_bulk("BASE", options.records);
  base_table = engine_open("BASE", false);
  if (!std::filesystem::exists("NAMES.DBF")) engine_bulk("NAMES", options.records, kNameTag);
  names_table = engine_open("NAMES", false);
  return base_table;
}

Fields scan_fields;
int even_records(intptr_t) { return f4long(scan_fields.id) % 2 == 0 ? X4_ACCEPT : X4_REJECT; }

// ---- SQLite

// How SQLite is set up for a side of the comparison.
enum Mode {
  NO_SYNC,     // synchronous=OFF: the engine does not sync outside the shared protocol
  WAL_NO_SYNC, // journal_mode=WAL, synchronous=OFF: the same with the journal a user would pick
  DEFAULTS,    // SQLite as it comes (but for its cache, the engine's memory)
  WAL_FULL,    // journal_mode=WAL, synchronous=FULL: one sync a commit, as the shared protocol's flush
  FWRITE,      // not SQLite: the printout's bytes written to a file as they are
  PREAD,       // not SQLite: the table file read from the page cache in 64 KiB preads
  SYNC_FLOOR,  // not SQLite: a bare file grown a record at a time, its count written, one fdatasync each
};
constexpr int SQLITE_MODES = 4;
const char* const kModeNames[] = {"sqlite", "sqlite-wal", "sqlite-default", "sqlite-wal-full", "fwrite", "pread-64k", "append-fdatasync"};
bool wal(Mode mode) { return mode == WAL_NO_SYNC || mode == WAL_FULL; }

// The memory the engine keeps for a table of the bench (its cache, and the
// blocks each tag holds while the index is locked), in bytes; and how it is made up.
long engine_memory = 0;
std::string engine_memory_text;

void exec(sqlite3* db, const char* sql);

sqlite3* db_open(const char* file, Mode mode) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file, &db) != SQLITE_OK) fail("sqlite3_open");
  // The engine's memory as the cache (cache_size in KiB when negative).
  std::string cache = "PRAGMA cache_size=-" + std::to_string(std::max(1l, engine_memory / 1024));
  exec(db, cache.c_str());
  if (wal(mode)) exec(db, "PRAGMA journal_mode=WAL");
  if (mode == NO_SYNC || mode == WAL_NO_SYNC) exec(db, "PRAGMA synchronous=OFF");
  if (mode == WAL_FULL) exec(db, "PRAGMA synchronous=FULL");
  return db;
}

std::string pragma(sqlite3* db, const char* name) {
  std::string sql = std::string("PRAGMA ") + name;
  sqlite3_stmt* s = nullptr;
  std::string value = "?";
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    value = (const char*)sqlite3_column_text(s, 0);
  sqlite3_finalize(s);
  return value;
}

// The journal and sync mode a connection of the mode really runs with.
std::string mode_text(Mode mode) {
  std::string file = std::string("mode") + std::to_string(mode) + ".db";
  std::filesystem::remove(file);
  sqlite3* db = db_open(file.c_str(), mode);
  std::string text = std::string(kModeNames[mode]) + ": journal_mode=" + pragma(db, "journal_mode") +
                     ", synchronous=" + pragma(db, "synchronous") + " (0 off, 1 normal, 2 full), cache_size=" +
                     pragma(db, "cache_size") + " (KiB when negative)";
  sqlite3_close(db);
  std::filesystem::remove(file);
  std::filesystem::remove(file + "-wal");
  std::filesystem::remove(file + "-shm");
  return text;
}

void exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, error ? error : "");
    std::exit(2);
  }
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) fail(sql);
  return statement;
}

sqlite3* sqlite_create(const char* file, Mode mode) {
  std::filesystem::remove(file);
  std::filesystem::remove(std::string(file) + "-wal");
  std::filesystem::remove(std::string(file) + "-shm");
  sqlite3* db = db_open(file, mode);
  exec(db,
       "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, city TEXT, amount REAL, date TEXT);"
       "CREATE INDEX t_name ON t(name);");
  return db;
}

void sqlite_insert(sqlite3_stmt* insert, long i) {
  std::string name = blank_names ? std::string() : name_of(i);
  sqlite3_bind_int64(insert, 1, i);
  sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(insert, 3, kCities[i % 8], -1, SQLITE_STATIC);
  sqlite3_bind_double(insert, 4, (double)(i % 100000) / 100.0);
  sqlite3_bind_text(insert, 5, "20261210", -1, SQLITE_STATIC);
  if (sqlite3_step(insert) != SQLITE_DONE) fail("insert");
  sqlite3_reset(insert);
}

const char* kInsert = "INSERT INTO t VALUES(?,?,?,?,?)";

void sqlite_bulk(const char* file, long count, Mode mode) {
  sqlite3* db = sqlite_create(file, mode);
  sqlite3_stmt* insert = prepare(db, kInsert);
  exec(db, "BEGIN");
  for (long i = 1; i <= count; i++) sqlite_insert(insert, i);
  exec(db, "COMMIT");
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

// One transaction per record, as each shared append is committed on its own.
void sqlite_shared(long count, Mode mode) {
  sqlite3* db = sqlite_create("shared.db", mode);
  sqlite3_stmt* insert = prepare(db, kInsert);
  for (long i = 1; i <= count; i++) sqlite_insert(insert, i);
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

sqlite3* base_dbs[SQLITE_MODES] = {};
sqlite3* base_db = nullptr;     // the connection of the mode running now

// One file in each journal mode, since a WAL file stays in WAL.
sqlite3* sqlite_base(Mode mode) {
  if (base_dbs[mode] == nullptr) {
    const char* file = wal(mode) ? "base-wal.db" : "base.db";
    if (!std::filesystem::exists(file)) sqlite_bulk(file, options.records, wal(mode) ? WAL_NO_SYNC : NO_SYNC);
    base_dbs[mode] = db_open(file, mode);
  }
  return base_db = base_dbs[mode];
}

// Reads every column of the row, as the engine hands out the whole record.
long read_row(sqlite3_stmt* s) {
  long sum = sqlite3_column_int64(s, 0);
  sum += (long)std::strlen((const char*)sqlite3_column_text(s, 1));
  sum += (long)std::strlen((const char*)sqlite3_column_text(s, 2));
  sum += (long)sqlite3_column_double(s, 3);
  sum += (long)std::strlen((const char*)sqlite3_column_text(s, 4));
  return sum;
}

// ---- the operations; each runs once and reports records per second

// The side a run measures: the engine, or SQLite in one of its modes.
struct Side {
  bool engine;
  Mode mode;
};
using Work = long (*)(Side side);

long op_bulk(Side s) {
  s.engine ? engine_bulk("BULK", options.records) : sqlite_bulk("bulk.db", options.records, s.mode);
  return options.records;
}

long op_bulk_large(Side s) {
  s.engine ? engine_bulk("LARGE", 1000000) : sqlite_bulk("large.db", 1000000, s.mode);
  return 1000000;
}

long op_bulk_equal(Side s) {
  blank_names = true;
  s.engine ? engine_bulk("EQUAL", options.records) : sqlite_bulk("equal.db", options.records, s.mode);
  blank_names = false;
  return options.records;
}

// What the shared append's durability costs with nothing else to do: each
// record written at the end of a file with the end mark, the count written
// into the header, and one data sync, as the flush does for a table.
void floor_shared(long count) {
  const long width = 1 + 10 + 20 + 15 + 12 + 8;  // the bench table's record
  const long header = 32 + 5 * 32 + 1;
  std::vector<unsigned char> record(width + 1, ' ');
  record[width] = 0x1A;
  std::vector<unsigned char> start(header + 1, 0);
  start[header] = 0x1A;
  FILE* file = std::fopen("floor.dat", "w+b");
  if (file == nullptr) fail("floor.dat");
  int fd = fileno(file);
  if (pwrite(fd, start.data(), start.size(), 0) != (ssize_t)start.size()) fail("floor write");
  for (long i = 1; i <= count; i++) {
    unsigned char counted[4] = {(unsigned char)i, (unsigned char)(i >> 8), (unsigned char)(i >> 16),
                                (unsigned char)(i >> 24)};
    if (pwrite(fd, record.data(), record.size(), header + (i - 1) * width) != (ssize_t)record.size() ||
        pwrite(fd, counted, 4, 4) != 4 || fdatasync(fd) != 0)
      fail("floor append");
  }
  std::fclose(file);
}

long op_shared(Side s) {
  if (s.engine)
    engine_shared(options.shared_records);
  else if (s.mode == SYNC_FLOOR)
    floor_shared(options.shared_records);
  else
    sqlite_shared(options.shared_records, s.mode);
  return options.shared_records;
}

// Random seeks by ID: each on its own (unlocked, SQLite in autocommit), or
// all under one lock of table and index, as a printout seeks, against one
// transaction.
long seeks(Side s, bool one_lock) {
  std::mt19937 random(7);
  long found = 0;
  if (s.engine) {
    DbTable* t = base_table;
    Fields f = fields_of(t);
    d4tag_select(t, d4tag(t, "ID"));
    if (one_lock && d4lock_all(t) != 0) fail("d4lock_all");
    for (long j = 0; j < options.seeks; j++)
      if (d4seek_double(t, (double)(1 + (long)(random() % (unsigned long)options.records))) == 0 &&
          read_record(f) > 0)
        found++;
    if (one_lock && d4unlock(t) != 0) fail("d4unlock");
  } else {
    sqlite3_stmt* st = prepare(base_db, "SELECT * FROM t WHERE id = ?");
    if (one_lock) exec(base_db, "BEGIN");
    for (long j = 0; j < options.seeks; j++) {
      sqlite3_bind_int64(st, 1, 1 + (long)(random() % (unsigned long)options.records));
      if (sqlite3_step(st) == SQLITE_ROW && read_row(st) > 0) found++;
      sqlite3_reset(st);
    }
    if (one_lock) exec(base_db, "COMMIT");
    sqlite3_finalize(st);
  }
  if (found != options.seeks) fail("seek");
  return options.seeks;
}

long op_seek(Side s) { return seeks(s, false); }
long op_seek_locked(Side s) { return seeks(s, true); }

long op_walk(Side s) {
  long count = 0;
  if (s.engine) {
    DbTable* t = base_table;
    Fields f = fields_of(t);
    d4tag_select(t, d4tag(t, "NAME"));
    for (int r = d4top(t); r == 0; r = d4skip(t, 1)) count += read_record(f) > 0;
  } else {
    sqlite3_stmt* st = prepare(base_db, "SELECT * FROM t ORDER BY name");
    while (sqlite3_step(st) == SQLITE_ROW) count += read_row(st) > 0;
    sqlite3_finalize(st);
  }
  if (count != options.records) fail("walk");
  return count;
}

long write_round = 0;

// Random records get a new NAME (the key of a tag): each on its own through
// the shared protocol (record lock, write, unlock) against one transaction
// per record (as many as the shared appends, since SQLite's defaults sync
// each), or all 10,000 under one lock of table and index against one transaction.
long key_changing_write(Side s, bool one_lock) {
  std::mt19937 random(11);
  long count = one_lock ? options.writes : std::min(options.writes, options.shared_records);
  long salt = ++write_round * options.writes;
  if (s.engine) {
    DbTable* t = base_table;
    d4tag_select(t, d4tag(t, "NAME"));
    DbField* name = d4field(t, "NAME");
    if (one_lock && d4lock_all(t) != 0) fail("d4lock_all");
    for (long j = 0; j < count; j++) {
      long n = 1 + (long)(random() % (unsigned long)options.records);
      if (d4go(t, n) != 0) fail("d4go");
      if (!one_lock && d4lock(t, n) != 0) fail("d4lock");
      f4assign(name, name_of(n, salt + j + 1).c_str());
      if (!one_lock && d4unlock(t) != 0) fail("d4unlock");
    }
    if (one_lock && d4unlock(t) != 0) fail("d4unlock");
  } else {
    sqlite3_stmt* st = prepare(base_db, "UPDATE t SET name = ? WHERE id = ?");
    if (one_lock) exec(base_db, "BEGIN");
    for (long j = 0; j < count; j++) {
      long n = 1 + (long)(random() % (unsigned long)options.records);
      std::string text = name_of(n, salt + j + 1);
      sqlite3_bind_text(st, 1, text.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(st, 2, n);
      if (sqlite3_step(st) != SQLITE_DONE) fail("update");
      sqlite3_reset(st);
    }
    if (one_lock) exec(base_db, "COMMIT");
    sqlite3_finalize(st);
  }
  return count;
}

long op_write_shared(Side s) { return key_changing_write(s, false); }
long op_write_locked(Side s) { return key_changing_write(s, true); }

// Random records get a new NAME the way the program changes a record: read
// again under its lock (go_and_lock), assigned, then written, flushed (with
// its data sync) and unlocked (write_and_unlock); against one transaction a
// record with a sync at each commit.
long op_write_program(Side s) {
  std::mt19937 random(13);
  long count = std::min(options.writes, options.shared_records);
  long salt = ++write_round * options.writes;
  if (s.engine) {
    DbTable* t = base_table;
    d4tag_select(t, d4tag(t, "NAME"));
    DbField* name = d4field(t, "NAME");
    for (long j = 0; j < count; j++) {
      long n = 1 + (long)(random() % (unsigned long)options.records);
      if (go_and_lock(t, n) != 0) fail("go_and_lock");
      f4assign(name, name_of(n, salt + j + 1).c_str());
      if (write_and_unlock(t) != 0) fail("write_and_unlock");
    }
  } else {
    sqlite3_stmt* st = prepare(base_db, "UPDATE t SET name = ? WHERE id = ?");
    for (long j = 0; j < count; j++) {
      long n = 1 + (long)(random() % (unsigned long)options.records);
      std::string text = name_of(n, salt + j + 1);
      sqlite3_bind_text(st, 1, text.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(st, 2, n);
      if (sqlite3_step(st) != SQLITE_DONE) fail("update");
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
  }
  return count;
}

// A table with its index opened and closed the way a menu item does it, in
// a folder of 300 files as a firm's folder is: the definition given field by
// field and tag by tag, open_dbf (which checks the structure and the tags),
// the fields and tags bound, the table closed; against SQLite opening its
// file, reading its schema for a first statement and closing.
constexpr const char* kOpenFolder = "F300";
constexpr int kFolderFiles = 300;
constexpr long kOpens = 2000;

void define_open_table() {
  if (AllocDbfDefinition() == nullptr) fail("AllocDbfDefinition");
  const std::pair<const char*, int> specs[] = {
      {"ID", 0x0A01}, {"NAME", 0x1402}, {"CITY", 0x0F02}, {"AMOUNT", 0x0C21}, {"DATE", 0x0803}};
  for (const auto& [name, spec] : specs) DefineField_(name, spec);
  DefineTag("ID");
  DefineTag("NAME");
}

void make_open_folder() {
  if (std::filesystem::exists(kOpenFolder)) return;
  std::filesystem::create_directory(kOpenFolder);
  for (int i = 0; i < kFolderFiles - 3; i++) {
    char name[32];
    std::snprintf(name, sizeof name, "%s/Z5T%03d.DBF", kOpenFolder, i);
    if (FILE* file = std::fopen(name, "wb")) std::fclose(file);
  }
  sqlite3* db = sqlite_create((std::string(kOpenFolder) + "/open.db").c_str(), NO_SYNC);
  sqlite3_close(db);
  define_open_table();
  DbTable* t = nullptr;
  DbIndex* index = nullptr;
  if (open_dbf((std::string(kOpenFolder) + "/OPEN").c_str(), &t, GetFieldsInfo(), &index, GetTagsInfo(), 0) != 0)
    fail("open_dbf");
  ReleaseDbfDefinition();
  d4close(t);
}

long op_open(Side s) {
  make_open_folder();
  // The folder is the current one, as a firm's is while the program works in it.
  std::filesystem::current_path(kOpenFolder);
  const std::string table = "OPEN", db_file = "open.db";
  for (long j = 0; j < kOpens; j++) {
    if (s.engine) {
      define_open_table();
      DbTable* t = nullptr;
      DbIndex* index = nullptr;
      if (open_dbf(table.c_str(), &t, GetFieldsInfo(), &index, GetTagsInfo(), 0) != 0) fail("open_dbf");
      ResetDbfActivation(t, index);
      for (int k = 0; k < 5; k++)
        if (ActivateField() == nullptr) fail("ActivateField");
      for (int k = 0; k < 2; k++)
        if (ActivateTag() == nullptr) fail("ActivateTag");
      ReleaseDbfDefinition();
      if (d4close(t) != 0) fail("d4close");
    } else {
      sqlite3* db = nullptr;
      if (sqlite3_open_v2(db_file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) fail("sqlite3_open");
      sqlite3_finalize(prepare(db, "SELECT * FROM t WHERE id = ?"));
      sqlite3_close(db);
    }
  }
  std::filesystem::current_path("..");
  return kOpens;
}

// One index rebuilt on each side: the engine's NAME tag (of a table that has
// no other) against SQLite's index on name (its id is the rowid).
long op_reindex(Side s) {
  if (s.engine) {
    // The rebuild leaves table and index locked.
    if (d4reindex(names_table) != 0 || d4unlock(names_table) != 0) fail("d4reindex");
  } else {
    exec(base_db, "REINDEX t_name");
  }
  return options.records;
}

// The table's bytes read as they lie, 64 KiB a read, counted in records of
// the table's width: what the scan would cost with nothing to do a record.
long pread_once() {
  static std::vector<char> buffer(65536);
  FILE* file = std::fopen("BASE.DBF", "rb");
  if (file == nullptr) fail("BASE.DBF");
  int fd = fileno(file);
  long total = 0;
  for (ssize_t got; (got = pread(fd, buffer.data(), buffer.size(), total)) > 0;) total += got;
  std::fclose(file);
  return total / (long)d4record_width(base_table);
}

long scan_once(Side s) {
  long accepted = 0;
  if (s.mode == PREAD) return pread_once();
  if (s.engine) {
    DbTable* t = base_table;
    d4tag_select(t, nullptr);
    scan_fields = fields_of(t);
    DbScanCtx scan;
    x4init(&scan, t, even_records, 0);
    for (int r = x4top(&scan); r == 0; r = x4skip(&scan, 1)) accepted += read_record(scan_fields) > 0;
  } else {
    sqlite3_stmt* st = prepare(base_db, "SELECT * FROM t WHERE id % 2 = 0");
    while (sqlite3_step(st) == SQLITE_ROW) accepted += read_row(st) > 0;
    sqlite3_finalize(st);
  }
  if (accepted != options.records / 2) fail("scan");
  return options.records;
}

// Repeated until half a second has passed, so that a fast side is timed over more than a blink.
long op_scan(Side s) {
  auto start = std::chrono::steady_clock::now();
  long done = 0;
  do {
    done += scan_once(s);
  } while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500));
  return done;
}

// ---- printing

long display_polls = 0, printed_lines = 0;   // of the last print run

// A line of a register printout: 132 characters with Polish letters and frame pieces.
std::string print_line(long i) {
  char text[160];
  std::snprintf(text, sizeof text, "\xBA%6ld \xBA %-30s \xBA %-40s \xBA %12.2f \xBA %12.2f \xBA %12.2f", i,
                "FV/2026/000123 \x86\x8D\x92", "Przedsi\x91" "biorstwo Handlowe \x9E" "wiat", i * 1.25, i * 0.23,
                i * 1.48);
  return text;
}

// The program's character path (fwrite_spec, one look for a key per line,
// the code-page table) on the headless display, which counts its polls;
// against the same bytes written to a file as they are.
long op_print(Side s) {
  if (s.engine) {
    Printer = PrinterDefaults();
    Printer.family = PRN_EPSON9;
    Printer.mode = 1;
    Printer.codePage = 2;
    Printer.openOutput = 0;
    PrintJobState = PrintJob{};
    PrintJobState.output = std::fopen("print.prn", "wb");
    if (PrintJobState.output == nullptr || OpenPrintJob("BEN", "Bench") != 0) fail("print job");
    const long before = HeadlessPollCount();
    for (long i = 1; i <= options.print_lines; i++) {
      std::string line = print_line(i);
      conv_str(line.data(), (int)line.size());
      if (drukuj(line.c_str()) != 0 || drukuj_line_feed(1) != 0) fail("print");
    }
    display_polls = HeadlessPollCount() - before;
    printed_lines = options.print_lines;
    deinit_prn();
  } else {
    FILE* out = std::fopen("plain.prn", "wb");
    if (out == nullptr) fail("plain print");
    for (long i = 1; i <= options.print_lines; i++) {
      std::string line = print_line(i) + "\r\n";
      std::fwrite(line.data(), line.size(), 1, out);
    }
    std::fclose(out);
  }
  return options.print_lines;
}

// The engine's reads from the disk (through its cache) in the last run of each operation.
std::map<std::string, unsigned long> engine_reads;

void run(benchmark::State& state, Work work, Side side, bool needs_base, std::string name) {
  for (auto _ : state) {
    if (needs_base) {
      state.PauseTiming();
      side.engine || side.mode == PREAD ? (void)engine_base() : (void)sqlite_base(side.mode);
      state.ResumeTiming();
    }
    unsigned long reads = engine->cache.disk_reads;
    state.SetItemsProcessed(work(side));
    if (side.engine) engine_reads[name] = engine->cache.disk_reads - reads;
  }
}

struct Operation {
  const char* key;            // how the goals name it
  std::string name;
  Work work;
  bool needs_base;
  std::vector<Mode> peers;    // the first gives the main figure; every one syncs as the engine does
};

std::string run_name(const Operation& op, Side side) {
  return (side.engine ? std::string("engine") : std::string(kModeNames[side.mode])) + "/" + op.name;
}

// Prints the side-by-side table of medians and the goals' ratios at the end.
class RatioReporter : public RateReporter {
 public:
  explicit RatioReporter(const std::vector<Operation>& operations) : operations(operations) {}

  void Table() const {
    Heading(("operation (records/s, median of " + std::to_string(options.rounds) + ")").c_str(), "engine");
    for (const Operation& op : operations) {
      double e = engine_rate(op);
      for (size_t i = 0; i < op.peers.size(); i++)
        Line((i == 0 ? op.name + " [" : "  against [") + kModeNames[op.peers[i]] + "]", e,
             Median(run_name(op, {false, op.peers[i]})));
    }
  }

  // Each goal against the fastest of the peer lines named (SQLite's best
  // journal for the work), or the engine's own figure of another operation.
  void Goals() const {
    std::printf("\n%-44s %8s %8s  %s\n", "goal", "ratio", "by CPU", "against");
    const std::string records = std::to_string(options.records);
    goal("append " + records + " vs SQLite", "append");
    goal("seek vs SQLite", "seek");
    goal("seek, one lock vs SQLite, one transaction", "seek-locked");
    goal("walk vs SQLite", "walk");
    goal("write, each locked, vs SQLite", "write-each");
    goal("write under one lock vs SQLite", "write-lock");
    goal("program's write path vs SQLite WAL+FULL", "write-program", {WAL_FULL});
    goal("reindex one tag vs SQLite's one index", "reindex");
    goal("open and close vs SQLite", "open");
    goal("filtered scan vs SQLite", "scan", {NO_SYNC});
    goal("filtered scan vs the pread loop", "scan", {PREAD});
    goal("shared append vs SQLite WAL+synchronous=FULL", "shared", {WAL_FULL});
    goal("shared append vs a bare append and sync", "shared", {SYNC_FLOOR});
    goal("equal keys: append vs SQLite", "equal");
    own("equal keys: append vs distinct keys", "equal", "append");
    own("append 1000000 vs append " + records + " (rate)", "large", "append");
  }

 private:
  const std::vector<Operation>& operations;

  double engine_rate(const Operation& op) const { return Median(run_name(op, {true, NO_SYNC})); }

  const Operation* find(const char* key) const {
    for (const Operation& op : operations)
      if (std::strcmp(op.key, key) == 0) return &op;
    return nullptr;
  }

  void goal(const std::string& label, const char* key, std::vector<Mode> modes = {}) const {
    const Operation* op = find(key);
    if (op == nullptr) return;
    if (modes.empty()) modes = op->peers;
    double e = engine_rate(*op), best = -1;
    Mode at = modes.front();
    for (Mode mode : modes) {
      double peer = Median(run_name(*op, {false, mode}));
      if (peer > best) best = peer, at = mode;
    }
    if (e < 0 || best <= 0) return;
    std::printf("%-44s %8.2f %8.2f  %s\n", label.c_str(), e / best,
                cpu_ratio(run_name(*op, {true, NO_SYNC}), run_name(*op, {false, at})), kModeNames[at]);
  }

  void own(const std::string& label, const char* key, const char* base_key) const {
    const Operation* op = find(key);
    const Operation* base = find(base_key);
    if (op == nullptr || base == nullptr) return;
    double e = engine_rate(*op), b = engine_rate(*base);
    if (e < 0 || b <= 0) return;
    std::printf("%-44s %8.2f %8.2f  engine, %s\n", label.c_str(), e / b,
                cpu_ratio(run_name(*op, {true, NO_SYNC}), run_name(*base, {true, NO_SYNC})), base->name.c_str());
  }

  double cpu_ratio(const std::string& own, const std::string& peer) const {
    double a = CpuMedian(own), b = CpuMedian(peer);
    return a > 0 && b > 0 ? a / b : 0;
  }
};
// The engine's memory for a table of the bench, read off one it makes.
void measure_engine_memory() {
  DbTable* t = engine_create("PROBE", true);
  DbIndex* index = (DbIndex*)l4first(&t->indexes);
  if (index == nullptr) fail("PROBE.MDX");
  long block = (long)GetLe16(index->header + MDX_H_BLOCK_BYTES);
  long tags = (long)index->tags.count;
  long cache = options.cache ? engine->cache_memory : 0;
  engine_memory = cache + tags * TAG_HELD_BLOCKS * block;
  engine_memory_text = std::to_string(engine_memory) + " bytes: the cache's " + std::to_string(cache) + " + " +
                       std::to_string(tags) + " tags x " + std::to_string(TAG_HELD_BLOCKS) + " held blocks x " +
                       std::to_string(block) + " bytes";
  d4close(t);
  std::filesystem::remove("PROBE.DBF");
  std::filesystem::remove("PROBE.MDX");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; i++) {
    long value;
    if ((value = LongOption(argv[i], "--records=")) > 0) options.records = value;
    else if ((value = LongOption(argv[i], "--shared_records=")) > 0) options.shared_records = value;
    else if ((value = LongOption(argv[i], "--cache_memory=")) > 0) options.cache_memory = value;
    else if ((value = LongOption(argv[i], "--print_lines=")) > 0) options.print_lines = value;
    else if ((value = LongOption(argv[i], "--rounds=")) > 0) options.rounds = value;
    else if (std::strcmp(argv[i], "--no_large") == 0) options.large = false;
    else if (std::strcmp(argv[i], "--no_cache") == 0) options.cache = false;
    else rest.push_back(argv[i]);
  }
  options.seeks = std::min(options.seeks, options.records);
  options.writes = std::min(options.writes, options.records);
  int rest_count = (int)rest.size();
  benchmark::Initialize(&rest_count, rest.data());

  // A scratch directory that is the current one while the work runs.
  ScratchDir scratch("zelsal_bench_");
  static char program[] = "bench_engine";
  static char* env_argv[] = {program, nullptr};
  Environment* env = CreateEnvironment(1, env_argv);
  if (env == nullptr) fail("CreateEnvironment");
  engine = &env->engine;
  d4init(engine);
  engine->create_safety = 0;
  // The main program's start-up settings.
  engine->cache_buffer_size = 4096;
  engine->cache_memory = (int)options.cache_memory;
  engine->lock_tries = 5;
  if (options.cache && d4opt_start(engine) != 0) fail("d4opt_start");
  // The screen on the headless display, its hook installed, as printing in the program finds it.
  DisplaySelect(DisplayHeadless());
  HeadlessSetScript("");
  if (w4init_video(1) != 0) fail("w4init_video");

  measure_engine_memory();

  // Each operation against SQLite with the engine's sync: none but in the
  // shared append, where the flush syncs every record as synchronous=FULL
  // syncs every commit; SQLite's defaults (the rollback journal, FULL) only there.
  std::string records = std::to_string(options.records);
  const std::vector<Mode> unsynced = {NO_SYNC, WAL_NO_SYNC};
  std::vector<Operation> operations = {{"append", "append " + records, op_bulk, false, unsynced}};
  if (options.large) operations.push_back({"large", "append 1000000", op_bulk_large, false, unsynced});
  operations.push_back({"equal", "append " + records + ", one NAME for all", op_bulk_equal, false, unsynced});
  operations.push_back({"shared", "shared append " + std::to_string(options.shared_records), op_shared, false,
                        {WAL_FULL, DEFAULTS, SYNC_FLOOR}});
  operations.push_back({"seek", "seek " + std::to_string(options.seeks), op_seek, true, {NO_SYNC}});
  operations.push_back({"seek-locked", "seek " + std::to_string(options.seeks) + ", one lock", op_seek_locked, true,
                        {NO_SYNC}});
  operations.push_back({"walk", "walk in tag order", op_walk, true, {NO_SYNC}});
  std::string each = std::to_string(std::min(options.writes, options.shared_records));
  operations.push_back({"write-each", "key-changing write " + each + ", each locked", op_write_shared, true, unsynced});
  operations.push_back({"write-lock", "key-changing write " + std::to_string(options.writes) + ", one lock",
                        op_write_locked, true, unsynced});
  operations.push_back({"write-program", "key-changing write " + each + ", program's path", op_write_program, true,
                        {WAL_FULL}});
  operations.push_back({"reindex", "reindex one tag (NAME)", op_reindex, true, unsynced});
  operations.push_back({"open", "open and close " + std::to_string(kOpens) + ", 300 files", op_open, false, {NO_SYNC}});
  operations.push_back({"scan", "filtered scan (half), unlocked", op_scan, true, {NO_SYNC, PREAD}});
  operations.push_back({"print", "print " + std::to_string(options.print_lines) + " lines, window", op_print, false,
                        {FWRITE}});
  // The runs of the sides in turn, so that a drift of the machine falls on both.
  for (const Operation& op : operations)
    for (long round = 0; round < options.rounds; round++) {
      std::vector<Side> sides = {Side{true, NO_SYNC}};
      for (Mode mode : op.peers) sides.push_back(Side{false, mode});
      for (Side side : sides)
        OneRun(benchmark::RegisterBenchmark(run_name(op, side).c_str(), run, op.work, side, op.needs_base, op.name));
    }
  RatioReporter reporter(operations);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Table();
  reporter.Goals();
  std::printf("\nrecords %ld; engine cache %s (the program's own setting: 16384 bytes)\n", options.records,
              options.cache ? (std::to_string(options.cache_memory) + " bytes, buffers of 4096").c_str() : "off");
  std::printf("SQLite's cache: the engine's memory, %s\n", engine_memory_text.c_str());
  for (const auto& [name, reads] : engine_reads)
    std::printf("%s: %lu reads from the disk in the last run\n", name.c_str(), reads);
  if (printed_lines > 0)
    std::printf("print: %ld display polls for %ld lines (%.2f a line)\n", display_polls, printed_lines,
                (double)display_polls / (double)printed_lines);
  for (Mode mode : {NO_SYNC, WAL_NO_SYNC, DEFAULTS, WAL_FULL}) std::printf("%s\n", mode_text(mode).c_str());
  std::printf("the engine syncs only in the shared append and the program's write path (d4flush: the table; its "
              "index is synced at the close, "
              "a mark synced once beside it covering it until then)\n");

  w4init_undo();
  w4close_video(1);
  if (base_table != nullptr) d4close(base_table);
  if (names_table != nullptr) d4close(names_table);
  for (sqlite3* db : base_dbs)
    if (db != nullptr) sqlite3_close(db);
  d4init_undo(engine);
  DeleteEnvironment(env);
  benchmark::Shutdown();
  return 0;
}
