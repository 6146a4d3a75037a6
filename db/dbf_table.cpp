/*
 * Opens, creates, remakes and closes DBF tables, and gives access to their header, record buffer
 * and fields. d4open checks the header against the file, turns each descriptor into a DbField with
 * its offset in the record, and allocates the buffers; d4create writes an empty table and then
 * goes through d4open. Field getters read the buffer through f4ptr, while setters take their
 * pointer from f4assign_ptr, which marks the record changed; the bytes reach the disk later,
 * through d4update or d4close. The engine's error_code is shared by all of this: while it is
 * negative, opening, counting and the field setters do nothing.
 */
#include "db/dbf_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "db/block_cache.h"
#include "db/change_mark.h"
#include "db/db_engine.h"
#include "db/db_errors.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/db_names.h"
#include "db/dbf_records.h"
#include "db/record_image.h"
#include "db/table_in_use.h"
#include "env/code_pages.h"
#include "env/dates.h"
#include "env/env_state.h"
#include "env/error_log.h"
#include "env/memory.h"
#include "env/messages.h"
#include "env/numbers.h"
#include "env/paths.h"
#include "env/temp_strings.h"
#include "platform/byte_order.h"
#include "platform/fault_report.h"
#include "platform/files.h"
#include "platform/screen_hook.h"

namespace {

constexpr int MSG_HEADER_COUNT = 50014;
constexpr int MSG_FILE_COUNT = 50015;
constexpr int MSG_REPAIR_COUNT = 50016;
constexpr int MSG_CHECK_LAST = 50017;
constexpr int MSG_COUNT_LOG = 50013;
constexpr int MSG_TABLE_DAMAGED = 50138;
constexpr int LOG_COUNT_REFUSED = 1085;

// Filled by d4open before it touches the file, so a failed open still leaves its name here. There
// is one buffer for the whole program: the next open overwrites it, and a name longer than 259
// bytes is cut.
char last_table_name[260];

bool is_memo_type(int type) { return type == 'M' || type == 'G' || type == 'B'; }

// A damaged table is the caller's error, never the end of the program.
int damaged(DbTable* table) { return e4show_file_error(table->engine, e4data, table->file.name); }

// Image of the header's first 12 bytes.
void image_to_bytes(const DbTable* table, unsigned char* out) {
  // The offsets are those of the file's header, so d4update_header can write a run of this image
  // at the same offset: version at 0, date at 1 to 3, count at 4 to 7, header length at 8 and 9,
  // record width at 10 and 11.
  out[0] = table->version;
  std::memcpy(out + 1, table->update_date, 3);
  PutLe32(out + 4, (uint32_t)table->record_count);
  PutLe16(out + 8, table->header_length);
  PutLe16(out + 10, table->header_record_width);
}

// Field widths and decimals that the record layout and the number and date
// conversions can hold; anything else marks a damaged descriptor.
bool field_possible(const DbField& field) {
  switch (field.type) {
    case 'N':
    case 'F':
      // Decimals need two more places, for a digit and the point: width 5 allows at most 3, as in
      // 0.123. The cast keeps the subtraction signed, so width 1 gives -1 and refuses decimals
      // instead of wrapping to a huge limit.
      return field.width >= 1 && field.width <= 20 && field.decimals <= 18 &&
             (field.decimals == 0 || field.decimals <= (int)field.width - 2);
    case 'D': return field.width == 8;
    case 'L': return field.width == 1;
    default: return field.width >= 1;
  }
}

// Does not close table->file; a caller that has it open closes it first. The list is asked before
// the removal because d4open also comes here before it has added the table. The locks are freed
// only when they have outgrown the single slot inside the table, and the owner's pointer is
// cleared so that it does not outlive the memory given back last.
void free_table(DbTable* table) {
  DbEngine* engine = table->engine;
  if (l4contains(&engine->open_tables, table)) l4remove(&engine->open_tables, table);
  u4free(table->record);
  u4free(table->scan_buffer);
  u4free(table->record_old);
  u4free(table->record_read);
#ifdef ZELSAL_TEST_FAULTS
  delete static_cast<PlatCalls*>(table->changed_at);
#endif
  u4free(table->fields);
  if (table->locks != &table->lock_one) u4free(table->locks);
  db_mark_close(table, 0);
  if (table->owner != nullptr) *table->owner = nullptr;
  mem4free(engine->table_pool, table);
}

// For failures after the table has joined the open list. d4close puts the earlier error_code back,
// so the caller still finds the reason for the failed open, unless closing fails with an error of
// its own.
DbTable* open_fail(DbTable* table) {
  d4close(table);
  return nullptr;
}

}  // namespace

const char* d4last_table_name() { return last_table_name; }

// Returns 0 when the count is accepted or has been repaired, -1 when the table must not be opened.
// A repair changes both the caller's header bytes and the file.
int d4check_reccount(unsigned char* header, DbFile* file) {
  if (header == nullptr || file == nullptr) e4fatal_stop(e4parm, "d4check_reccount()");
  long header_count = (int32_t)GetLe32(header + 4);
  unsigned header_length = GetLe16(header + 8);
  unsigned width = GetLe16(header + 10);
  long length = file4len(file);
  if (length < 0) return -1;
  // The division drops an incomplete last record and the end mark: 498 bytes with a header of 97
  // and records of 20 give 401 / 20 = 20. A header count of 20 or less passes, as an append writes
  // its record before it raises the count; 25 would not, and neither would a negative one.
  long file_count = width == 0 ? 0 : (length - (long)header_length) / (long)width;
  if (width != 0) {
    if (header_count >= 0 && file_count >= header_count) return 0;
    // When damaged tables are to be refused, no question is asked. Otherwise an answer other than
    // Escape lowers the count to the whole records present; Escape falls through to the log entry
    // and the alarm below, as does a record width of 0, for which no count can be worked out.
    if (!EnvRefuseDamagedTables()) {
      std::string text = PrintfQStr(TextRef(MSG_HEADER_COUNT), header_count);
      text += "\n";
      text += PrintfQStr(TextRef(MSG_FILE_COUNT), file_count);
      text += "\n";
      text += PrintfQStr(TextRef(MSG_REPAIR_COUNT), file->name);
      if (ScreenQuestion(nullptr, text.c_str()) != SCREEN_KEY_ESC) {
        PutLe32(header + 4, (uint32_t)file_count);
        if (file4write(file, 4, header + 4, 4) < 0) return -1;
        ScreenMessageBox(SCREEN_BOX_INFO, nullptr, EnvFindString(TextRef(MSG_CHECK_LAST)));
        return 0;
      }
    }
  }
  ErrLogMessage(18, LOG_COUNT_REFUSED, TextRef(MSG_COUNT_LOG), file->name, file_count, header_count, width);
  ScreenMessageBox(SCREEN_BOX_ALARM, nullptr, PrintfQStr(TextRef(MSG_TABLE_DAMAGED), file->name));
  return -1;
}

// Returns a table with no current record (rec_num is -1 until a move), or nullptr after undoing
// what was done so far.
DbTable* d4open(DbEngine* engine, const char* name) {
  if (engine == nullptr || name == nullptr) e4fatal_stop(e4parm, "d4open()");
  if (engine->error_code < 0) return nullptr;
  if (engine->signature != DB_SIGNATURE) e4fatal_stop(e4result, "!477!");
  std::snprintf(last_table_name, sizeof last_table_name, "%s", name);

  DbTable* table = (DbTable*)mem4pool_alloc(env_of(engine), &engine->table_pool, engine->table_pool_start,
                                            sizeof(DbTable), engine->table_pool_grow, 0);
  if (table == nullptr) {
    e4show_error(engine, e4memory);
    return nullptr;
  }
  // A record_count of -1 means not known, which makes d4reccount read it from the file. The lock
  // list starts as the one slot inside the table, which free_table recognises by its address. The
  // file handles get their "none" value before the first step that can fail.
  table->engine = engine;
  table->open_count = 1;
  table->locks = &table->lock_one;
  table->lock_capacity = 1;
  table->record_count = -1;
  table->rec_num = table->rec_num_old = -1;
  table->file.handle = table->memo_file.handle = PLAT_NO_FILE;
  table->mark_file = PLAT_NO_FILE;
  table->mark_slot = -1;
  table->entry_left = 0;

  char file_name[260];
  std::snprintf(file_name, sizeof file_name, "%s", name);
  u4name_ext(file_name, sizeof file_name, "DBF", 0);
  if (file4open(&table->file, engine, file_name, 1) != 0) {
    free_table(table);
    return nullptr;
  }
  // Nobody renames, moves or deletes the table's files while it is open.
  if (db_table_use_begin(&table->file) != 0) {
    file4close(&table->file);
    free_table(table);
    return nullptr;
  }
  // From here on failures go through open_fail, which closes the table in full; before this point
  // free_table was enough.
  l4add(&engine->open_tables, table);
  u4name_piece(table->alias, sizeof table->alias, file_name, 0, 0);

  unsigned char header[DBF_HEADER_SIZE];
  if (file4read_all(&table->file, 0, header, sizeof header) != 0) return open_fail(table);
  unsigned header_length = GetLe16(header + 8);
  long file_length = file4len(&table->file);
  if (file_length < 0) return open_fail(table);
  // A header longer than the file cannot hold the descriptors it claims.
  if (header_length <= DBF_HEADER_SIZE || (long)header_length > file_length) {
    damaged(table);
    return open_fail(table);
  }
  if (d4check_reccount(header, &table->file) != 0) return open_fail(table);

  table->version = header[0];
  std::memcpy(table->update_date, header + 1, 3);
  table->header_length = (uint16_t)header_length;
  table->header_record_width = (uint16_t)GetLe16(header + 10);
  table->has_mdx = header[28];
  // The count just checked is not kept: another workstation may append at once, so d4reccount asks
  // the file again.
  table->record_count = -1;

  unsigned descriptor_bytes = header_length - DBF_HEADER_SIZE;
  unsigned char* descriptors = (unsigned char*)u4alloc_report(env_of(engine), descriptor_bytes);
  if (descriptors == nullptr) return open_fail(table);
  if (file4read_all(&table->file, DBF_HEADER_SIZE, descriptors, descriptor_bytes) != 0) {
    u4free(descriptors);
    return open_fail(table);
  }
  int count = 0;
  // Stops at the end-of-fields mark or where no whole descriptor is left. With a header of 97
  // bytes, 65 follow its fixed part: two descriptors of 32 fit, a third would need 96, so the
  // count is 2 even if the mark is absent.
  while ((unsigned)(count + 1) * DBF_DESCRIPTOR_SIZE <= descriptor_bytes &&
         descriptors[count * DBF_DESCRIPTOR_SIZE] != DBF_END_OF_FIELDS)
    count++;
  table->fields = count > 0 ? (DbField*)u4alloc_report(env_of(engine), count * sizeof(DbField)) : nullptr;
  if (count > 0 && table->fields == nullptr) {
    u4free(descriptors);
    return open_fail(table);
  }
  table->field_count = count;
  // Byte 0 of a record is its deletion mark, so the first field starts at 1. Fields of 10 and 8
  // bytes get offsets 1 and 11 and make a record of 19.
  unsigned offset = 1;
  bool possible = true;
  for (int i = 0; i < count; i++) {
    const unsigned char* d = descriptors + i * DBF_DESCRIPTOR_SIZE;
    DbField& field = table->fields[i];
    std::memcpy(field.name, d, DBF_NAME_MAX);
    field.name[DBF_NAME_MAX] = 0;
    field.type = EnvToUpper(d[11]);
    if (field.type == 'N' || field.type == 'F') {
      field.width = d[16];
      field.decimals = d[17];
    } else if (field.type == 'D' || field.type == 'L' || is_memo_type(field.type)) {
      field.width = d[16];
    } else {
      // Other types, character fields among them, use both bytes for the width, so they can be
      // wider than 255: bytes 44 and 1 mean 300. For numbers the second byte holds the decimals,
      // so it must not be read as part of the width.
      field.width = GetLe16(d + 16);
    }
    if (is_memo_type(field.type)) table->memo_field_count++;
    field.offset = (int)offset;
    field.table = table;
    offset += field.width;
    if (!field_possible(field)) possible = false;
  }
  u4free(descriptors);
  // The widths must add up to the header's record width. d4check_reccount has counted records by
  // the header's figure, while d4record_position goes by the sum; if they differed, later records
  // would be read from the wrong place.
  if (!possible || offset != table->header_record_width) {
    damaged(table);
    return open_fail(table);
  }
  table->record_width = offset;
  // The extra byte lies past the last field: d4append_data puts the end-of-file mark there, so
  // that the record and the mark go out in one write, and then sets it back to 0.
  table->record = (char*)u4alloc_report(env_of(engine), offset + 1);
  table->record_old = (char*)u4alloc_report(env_of(engine), offset + 1);
  table->record_read = (char*)u4alloc_report(env_of(engine), offset + 1);
  if (table->record == nullptr || table->record_old == nullptr || table->record_read == nullptr)
    return open_fail(table);
  // The spaces cover byte 0 too, where a space means not deleted.
  std::memset(table->record, ' ', offset);
  std::memset(table->record_old, ' ', offset);

  if (table->has_mdx && engine->auto_open_index) {
    // A null result leaves the table without this index and does not by itself fail the open.
    // I4OPEN_DIFFERS is a marker, not an index, so it has to be ruled out before header[24] is
    // looked at.
    DbIndex* index = i4open(table, nullptr, nullptr);
    // Only the production index belongs to the table; another one is let go.
    if (index != nullptr && index != I4OPEN_DIFFERS && index->header[24] != 1) i4release(index);
  }
  if (engine->cache_files != 0) d4optimize(table, engine->cache_files);
  // A writer that died inside a change left its mark: the indexes are
  // checked (under their lock) before this workstation uses them.
  if (db_mark_mend_dead(table) != 0) return open_fail(table);
  return table;
}

namespace {

// The record width and field count of a definition; false (the error shown)
// when the engine cannot hold it.
bool measure_definition(DbEngine* engine, const char* file_name, const DbfFieldDef* fields, int* count_out,
                        long* width_out) {
  // Starts at 1 for the deletion mark. Dates and logicals count 8 and 1 whatever length the
  // definition gives: C 20, N 8, D and L make 1 + 20 + 8 + 8 + 1 = 38.
  long width = 1;
  int count = 0;
  for (const DbfFieldDef* f = fields; f->name != nullptr; f++, count++) {
    int type = EnvToUpper(f->type);
    switch (type) {
      case 'C':
      case 'F':
      case 'N': width += f->length; break;
      case 'D': width += 8; break;
      case 'L': width += 1; break;
      case 'M':
      case 'G': e4fatal_stop(e4memo_create, "d4create()");
      default:
        if (type < 'C' || type > 'N') e4show_error(engine, e4field_type, f->name);
        e4fatal_stop(e4data, "!403!");
    }
  }
  // The record width and, below, the header length are each stored in 16 bits of the header.
  if (width >= 65535) {
    e4show_error(engine, e4record_len, file_name);
    return false;
  }
  // Counts all bytes of the empty table: 32 for the fixed header, 32 a field and the two end
  // marks. 2046 fields give 65506 and pass; 2047 give 65538 and are refused.
  if (32L * count + 34 >= 65535) {
    e4show_error(engine, e4create, Utf8ToMazText("Za dużo pól").c_str(), file_name);
    return false;
  }
  // The same bounds as field_possible applies on opening; if they were looser here, d4create could
  // write a table that d4open then calls damaged. A change to one needs the same change to the
  // other.
  for (const DbfFieldDef* f = fields; f->name != nullptr; f++) {
    int type = EnvToUpper(f->type);
    if ((type == 'N' || type == 'F') &&
        (f->length < 1 || f->length > 20 || f->decimals < 0 || f->decimals > 18 ||
         (f->decimals > 0 && f->decimals > f->length - 2)))
      e4fatal_stop(e4data, "!403!");
    if (type == 'C' && f->length < 1) e4fatal_stop(e4data, "!403!");
  }
  *count_out = count;
  *width_out = width;
  return true;
}

// The header, the field descriptors and the end marks of an empty table;
// the engine's error code after them.
int write_definition(DbFile* file, const DbfFieldDef* fields, int count, long width) {
  char buffer[2048];
  DbSeqWriter writer;
  file4seq_write_init(&writer, file, 0, buffer, sizeof buffer);
  // The zeroed bytes 4 to 7 are the record count of an empty table.
  unsigned char header[DBF_HEADER_SIZE] = {};
  header[0] = DBF_VERSION;
  date4today_bytes(header + 1);
  // The header length takes in the end-of-fields mark but not the end-of-file mark, since the
  // first record starts there. Two fields give 32 * 2 + 33 = 97, and the empty file is 98 bytes
  // long.
  PutLe16(header + 8, (unsigned)(32 * count + 33));
  PutLe16(header + 10, (unsigned)width);
  file4seq_write(&writer, header, sizeof header);
  for (const DbfFieldDef* f = fields; f->name != nullptr; f++) {
    unsigned char d[DBF_DESCRIPTOR_SIZE] = {};
    char field_name[64];
    // The name is trimmed and put in capitals just as d4field_number treats a wanted name, so a
    // plain comparison finds it later. It is cut at DBF_NAME_MAX, and a shorter one is followed by
    // the zeros already in the descriptor.
    std::snprintf(field_name, sizeof field_name, "%s", f->name);
    c4trim_n(field_name, sizeof field_name);
    c4upper(field_name);
    std::memcpy(d, field_name, std::min<size_t>(std::strlen(field_name), DBF_NAME_MAX));
    int type = EnvToUpper(f->type);
    d[11] = (unsigned char)type;
    switch (type) {
      case 'C': PutLe16(d + 16, (unsigned)f->length); break;
      case 'N':
      case 'F':
        d[16] = (unsigned char)f->length;
        d[17] = (unsigned char)f->decimals;
        break;
      case 'D': d[16] = 8; break;
      case 'L': d[16] = 1; break;
    }
    file4seq_write(&writer, d, sizeof d);
  }
  const unsigned char ends[2] = {DBF_END_OF_FIELDS, DBF_END_OF_FILE};
  file4seq_write(&writer, ends, sizeof ends);
  // The writer may hold bytes back in its buffer until this flush, so the error code is read only
  // after it.
  file4seq_write_flush(&writer);
  return file->engine->error_code;
}

// A file shorter than the header it needs holds no record: a create cut
// short (a full disk, a crash) left it. A file of another kind that happens
// to be short is not taken for one.
bool header_missing(DbFile* file) {
  long length = file4len(file);
  if (length < 0) return false;
  if (length == 0) return true;
  unsigned char header[DBF_HEADER_SIZE] = {};
  unsigned take = (unsigned)std::min<long>(length, DBF_HEADER_SIZE);
  if (file4read_all(file, 0, header, take) != 0 || header[0] != DBF_VERSION) return false;
  if (length < DBF_HEADER_SIZE) return true;
  // Past the fixed header, a file counts as cut short only when it claims no records and its own
  // header length runs beyond its end: 97 claimed in a file of 64 bytes does, 97 in one of 97 or
  // more does not. A nonzero count leaves the file alone, as it may hold data.
  return GetLe32(header + 4) == 0 && (long)GetLe16(header + 8) > length;
}

// An old table under the name of a new one is emptied only while no handle
// has it open: its claim, taken here, is held until the new header is
// written. False when it is open elsewhere (the "Brak dostępu do pliku" box
// names it) or cannot be looked at (the create error shown); a caller that
// reports create errors itself gets only r4no_create.
bool claim_for_create(DbEngine* engine, DbTableHold* hold, const char* file_name) {
  // The hold belongs to the caller, so the claim outlives this function and lasts until the
  // caller's block ends.
  int taken = hold->Take(file_name);
  if (taken == 0) return true;
  if (!engine->report_create_errors) {
    e4set_code(engine, r4no_create);
  } else if (taken == 1) {
    db_tell_no_access(file_name);
    e4set_code(engine, e4create);
  } else {
    e4show_file_error(engine, e4create, file_name);
  }
  return false;
}

}  // namespace

// The definition is measured before a file is made, so one the engine cannot hold leaves an old
// table of that name untouched. With no tags given the table comes back without a new index.
DbTable* d4create(DbEngine* engine, const char* name, const DbfFieldDef* fields, const DbfTagDef* tags) {
  if (engine == nullptr || name == nullptr || fields == nullptr) e4fatal_stop(e4parm, "d4create()");
  char file_name[260];
  std::snprintf(file_name, sizeof file_name, "%s", name);
  u4name_ext(file_name, sizeof file_name, "DBF", 0);
  char alias[11];
  u4name_piece(alias, sizeof alias, file_name, 0, 0);
  if (d4data(engine, alias) != nullptr) {
    e4show_error(engine, e4info, "!425!");
    return nullptr;
  }
  if (engine->error_code < 0) return nullptr;
  int count = 0;
  long width = 0;
  if (!measure_definition(engine, file_name, fields, &count, &width)) return nullptr;

  {
    // The file is made under the create lock (held alone, from before an old
    // table under the name is emptied until the header is written) and, over
    // an old table, under its claim: meanwhile every open waits.
    DbTableHold hold;
    if (!engine->create_safety && !claim_for_create(engine, &hold, file_name)) return nullptr;
    DbFile file;
    int created = 0;
    {
      // The switch ends with its own small block, so exclusive mode applies to the create alone
      // and d4open below works with the engine's own setting.
      DbEngineSwitch held(engine->exclusive, 1);
      created = file4create(&file, engine, file_name, 0);
    }
    if (created != 0) return nullptr;
    int written = write_definition(&file, fields, count, width);
    // A table that could not be written whole is not left behind: the next
    // open would find a file without a header.
    if (written != 0) file.delete_on_close = 1;
    file4close(&file);
    if (written != 0) return nullptr;
  }

  // Comes after the block above has ended: the new file is closed and the claim given up before
  // the same file is opened as a table.
  DbTable* table = d4open(engine, file_name);
  if (table == nullptr || tags == nullptr) return table;
  if (i4create(table, nullptr, tags) == nullptr) {
    d4close(table);
    return nullptr;
  }
  return table;
}

// Returns 1 when the table was written anew, 0 when there was nothing to do here, and -1 on
// failure. Meant to run before the open: a file that is missing, long enough or impossible to open
// gives 0, and the open then reports what is wrong.
int d4remake_headerless(DbEngine* engine, const char* name, const DbfFieldDef* fields) {
  if (engine == nullptr || name == nullptr || fields == nullptr) e4fatal_stop(e4parm, "d4remake_headerless()");
  if (engine->error_code < 0) return -1;
  char file_name[260];
  std::snprintf(file_name, sizeof file_name, "%s", name);
  u4name_ext(file_name, sizeof file_name, "DBF", 0);
  int count = 0;
  long width = 0;
  DbFile file;
  if (!measure_definition(engine, file_name, fields, &count, &width)) return -1;
  // A create cut short wrote no more than the definition's header: a longer
  // file is left to the open, and tables in use cost no extra open here.
  PlatFileInfo info;
  // The limit is the size of a whole empty table of this definition, 98 bytes for two fields; a
  // file that long or longer is left alone.
  if (PlatFileInfoOf(EnvToDiskPath(file_name).c_str(), true, &info) != PLAT_OK ||
      info.size >= (uint64_t)(DBF_DESCRIPTOR_SIZE * count + DBF_HEADER_SIZE + 2))
    return 0;
  int opened = 0;
  {
    DbEngineSwitch quiet(engine->report_open_errors, 0);
    opened = file4open(&file, engine, file_name, 0);
  }
  if (opened != 0) {
    // The open that follows reports it.
    engine->error_code = 0;
    return 0;
  }
  int result = 0;
  if (!file.read_only && header_missing(&file)) {
    // Under the create lock, and looked at again: a workstation creating it
    // takes that lock before it writes to the file (or empties an old one)
    // and holds it until the header is written.
    int locked = file4lock_create(&file);
    // Only a lock result of 0 allows the rewrite. A positive one leaves the result at 0 and the
    // file as it is, for the open that follows to deal with.
    if (locked == 0 && header_missing(&file)) {
      // The file is emptied first, so nothing of the broken attempt remains around the new header.
      result = file4len_set(&file, 0) == 0 && write_definition(&file, fields, count, width) == 0 ? 1 : -1;
      // Still without a header and holding nothing: not left for the next open.
      if (result < 0) file.delete_on_close = 1;
    } else if (locked < 0) {
      result = -1;
    }
  }
  // The close comes before the message, as its failure turns the result into -1: a mended table is
  // reported only once the file has been closed without error.
  if (file4close(&file) < 0) result = -1;
  if (result == 1) {
    std::string text = Utf8ToMazText("Baza ") + file_name +
                       Utf8ToMazText(" nie miała nagłówka, bo jej zakładanie\nzostało przerwane; "
                                     "została założona od nowa.");
    db_report_mended(text.c_str());
  }
  return result;
}

// Only the last of several holders closes the table; earlier calls just lower the count. Each step
// of the close is then tried even if one before it failed, and the first error is returned.
int d4close(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4close()");
  if (--table->open_count > 0) return 0;
  DbEngine* engine = table->engine;
  // The old error is put aside because a negative error_code would make the steps below refuse to
  // work, and a changed record would stay unwritten.
  int saved = engine->error_code;
  engine->error_code = 0;
  // A record refused for a duplicate key is given up; left marked as changed, it would be sent to
  // the write again by d4update below.
  if (saved == e4unique) table->record_changed = 0;
  int first = 0;
  // Keeps the first failure, preferring the engine's code to the bare result, and clears
  // error_code so that the next step is not blocked by this one.
  auto collect = [&](int result) {
    if (first == 0 && result < 0) first = engine->error_code < 0 ? engine->error_code : result;
    if (engine->error_code == e4unique) table->record_changed = 0;
    engine->error_code = 0;
  };
  if (table->file.is_open) {
    collect(d4update(table));
    // Only the date is due here: d4append has already written the count with its record, and
    // writing a count would require the append lock.
    if (table->header_changed) collect(d4update_header(table, 1, 0));
    collect(d4unlock(table));
  }
  collect(db_mark_sync_deferred(table));
  collect(db_index_release_all(table));
  collect(file4close(&table->file));
  db_mark_close(table, first == 0);
  free_table(table);
  // With no failure of its own the close puts back the error that stood before it; the return
  // value speaks of the close alone.
  engine->error_code = first < 0 ? first : saved;
  return first;
}

// Lets a table go without saving: the flags are cleared so that no later step takes the record or
// the header for unwritten work. open_count is not looked at, so other holders of this table must
// not use it afterwards.
void d4abandon(DbTable* table) {
  if (table == nullptr) return;
  table->record_changed = 0;
  table->header_changed = 0;
  db_index_abandon_all(table);
  // Closing the handle gives up its locks; nothing pending is written.
  table->file.delete_on_close = 0;
  file4close(&table->file);
  free_table(table);
}

// ---- fields

DbField* d4field(DbTable* table, const char* name) {
  // The pointer leads into the table's own field array and is valid until the table is freed. With
  // reporting switched off, or an error already standing, an unknown name gives nullptr without a
  // message.
  if (table == nullptr || name == nullptr) e4fatal_stop(e4parm, "d4field()");
  int n = d4field_number(table, name);
  if (n > 0) return &table->fields[n - 1];
  DbEngine* engine = table->engine;
  if (engine->report_field_errors && engine->error_code >= 0) {
    std::string text = PrintfQStr(Utf8ToMazText("Baza - %s, pole - %s").c_str(), table->file.name, name);
    e4show_error(engine, e4field_name, text.c_str());
  }
  return nullptr;
}

// Numbers start at 1, and -1 means no such field. Spaces around the name and the case of its
// letters do not matter, so " nazwa " finds NAZWA; of two fields with the same name the first one
// is found.
int d4field_number(DbTable* table, const char* name) {
  if (table == nullptr || name == nullptr) e4fatal_stop(e4parm, "d4field_number()");
  while (*name == ' ') name++;
  char wanted[64];
  std::snprintf(wanted, sizeof wanted, "%s", name);
  c4trim_n(wanted, sizeof wanted);
  c4upper(wanted);
  for (int i = 0; i < table->field_count; i++)
    if (std::strcmp(table->fields[i].name, wanted) == 0) return i + 1;
  return -1;
}

DbField* d4field_j(DbTable* table, int j) {
  if (table == nullptr || j < 1 || j > table->field_count) e4fatal_stop(e4parm, "d4field_j()");
  return &table->fields[j - 1];
}

int d4num_fields(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4num_fields()");
  return table->field_count;
}

unsigned d4record_width(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4record_width()");
  return table->record_width;
}

// This is the live buffer, not a copy: the next move overwrites it, and bytes changed through it
// are not marked, so the caller has to call d4changed for them to be written.
char* d4record(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4record()");
  return table->record;
}

// Not always a record on disk: it is -1 when none is current, 0 between d4append_start and
// d4append, and the record count plus 1 after d4go_eof.
int d4recno(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4recno()");
  return table->rec_num;
}

const char* d4alias(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4alias()");
  return table->alias;
}

// Puts the caller's own string into capitals in place, so it must be writable; the table keeps its
// first 10 characters.
void d4alias_set(DbTable* table, char* alias) {
  if (table == nullptr || alias == nullptr) e4fatal_stop(e4parm, "d4alias_set()");
  c4upper(alias);
  std::snprintf(table->alias, sizeof table->alias, "%.10s", alias);
}

long d4record_position(DbTable* table, long n) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4record_position()");
  // Records are numbered from 1 and the first follows the header at once: with a header of 97 and
  // records of 20, record 3 starts at 97 + 2 * 20 = 137.
  return table->header_length + (n - 1) * (long)table->record_width;
}

long d4reccount(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4reccount()");
  if (table->engine->error_code < 0) return -1;
  if (table->record_count >= 0) return table->record_count;
  unsigned char bytes[4];
  unsigned got = 0;
  {
    // Other workstations change the count: a count not kept is read from the disk.
    DbEngineSwitch from_disk(table->engine->cache.read_through, 1);
    got = file4read(&table->file, 4, bytes, 4);
  }
  if (got != 4) return -1;
  long count = (int32_t)GetLe32(bytes);
  if (count < 0) return -1;
  // The count is kept only while a lock or exclusive use stops others from appending; otherwise it
  // stays -1 and each call reads the header again. d4update_header relies on a kept count when it
  // writes one.
  if (table->file_locked || table->append_locked || table->file.exclusive) table->record_count = (int)count;
  table->last_count_read = (int)count;
  return count;
}

int d4bof(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4bof()");
  return table->engine->error_code < 0 ? -1 : table->bof;
}

int d4eof(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4eof()");
  // The -1 for a standing error also counts as true, so a loop that runs while d4eof gives 0 ends
  // on an error too. d4bof behaves the same way.
  return table->engine->error_code < 0 ? -1 : table->eof;
}

void d4blank(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4blank()");
  // Clears the deletion mark along with the fields, so a deleted record becomes a live one.
  std::memset(table->record, ' ', table->record_width);
  db_mark_changed(table);
}

// A deletion mark other than ' ' or '*' is a damaged record of this table.
static int bad_mark(DbTable* table) {
  return e4show_error(table->engine, e4data, TextRef(DB_MSG_DELETION_MARK), table->file.name);
}

void d4delete(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4delete()");
  if (table->record[0] != ' ' && table->record[0] != '*') table->record[0] = ' ';
  // A record already marked is left alone, so deleting it twice causes no second write. A mark
  // other than a space or a star is simply replaced here, while d4recall and d4deleted report it.
  if (table->record[0] != '*') {
    table->record[0] = '*';
    db_mark_changed(table);
  }
}

void d4recall(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4recall()");
  if (table->record[0] == '*') {
    table->record[0] = ' ';
    db_mark_changed(table);
  } else if (table->record[0] != ' ') {
    bad_mark(table);
  }
}

// The -1 for a damaged mark is not 0 either, so callers must compare with 1 to know that the
// record is deleted.
int d4deleted(DbTable* table) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4deleted()");
  if (table->record[0] == '*') return 1;
  if (table->record[0] == ' ') return 0;
  bad_mark(table);
  return -1;
}

// Reads past the record buffer: rec_num and a changed record stay as they are. The caller's buffer
// needs record_width bytes and gets no closing zero; a record that cannot be read whole gives
// r4entry.
int d4read(DbTable* table, long n, char* buffer) {
  if (table == nullptr || buffer == nullptr) e4fatal_stop(e4parm, "d4read()");
  if (table->engine->error_code < 0) return -1;
  if (n <= 0) return r4entry;
  unsigned got = file4read(&table->file, d4record_position(table, n), buffer, table->record_width);
  if (table->engine->error_code < 0) return -1;
  return got == table->record_width ? 0 : r4entry;
}

int d4read_old(DbTable* table, long n) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4read_old()");
  if (table->engine->error_code < 0) return -1;
  // rec_num_old names the record that record_old holds. d4go sets it when it reads a record under
  // its lock, so that copy is used again; otherwise the number is set to -1 before reading, so
  // that a failed read cannot pass for a good one.
  if (table->rec_num_old == n) return 0;
  // The old record must be what is on disk now, not a stale cached block;
  // under the whole-table lock no other workstation can have changed it.
  table->rec_num_old = -1;
  int result = 0;
  {
    unsigned char& through = table->engine->cache.read_through;
    DbEngineSwitch from_disk(through, d4lock_test_file(table) ? through : 1);
    result = d4read(table, n, table->record_old);
  }
  if (result < 0) return -1;
  // A record not in the file yet has no old content, so blanks stand in for it and the call still
  // succeeds.
  if (result == r4entry) std::memset(table->record_old, ' ', table->record_width);
  table->rec_num_old = (int)n;
  return 0;
}

int d4update_header(DbTable* table, int write_date, int write_count) {
  if (table == nullptr) e4fatal_stop(e4parm, "d4update_header()");
  if (table->engine->error_code < 0) return -1;
  // A count may be written only when it is known and appending is locked; otherwise it could
  // overwrite a newer one from another workstation.
  if (write_count && (table->record_count < 0 || !d4lock_test_append(table))) e4fatal_stop(e4info, "!408!");
  table->header_changed = 0;
  if (!write_date && !write_count) return 0;
  if (write_date) date4today_bytes(table->update_date);
  unsigned char image[12];
  image_to_bytes(table, image);
  // Picks the bytes of the image to write: the date alone is 0 to 3, the count alone 4 to 9, both
  // 0 to 9. The header length at 8 and 9 goes along with the count unchanged.
  unsigned start = write_date ? 0 : 4;
  unsigned end = write_count ? 10 : 4;
  return file4write(&table->file, start, image + start, end - start);
}

// Finds the field at the same place in another table of the same layout. The position comes from
// the distance to the first field, so the field must belong to its table's array; width, type and
// offset must agree, but names and decimals are not compared. Without another table the field
// itself comes back.
DbField* EquField(DbTable* other, DbField* field) {
  if (field == nullptr) e4fatal_stop(e4parm, "EquField()");
  if (other == nullptr) return field;
  long j = field - field->table->fields;
  if (j < 0 || j >= other->field_count) e4fatal_stop(e4result, "EquField()");
  DbField* match = &other->fields[j];
  if (match->width != field->width || match->type != field->type || match->offset != field->offset)
    e4fatal_stop(e4result, "EquField()");
  return match;
}

// ---- field values

char* f4assign_ptr(DbField* field) {
  // Asking for this pointer already marks the record changed, even if nothing is then written
  // through it; code that only reads should use f4ptr.
  if (field == nullptr) e4fatal_stop(e4parm, "f4assign_ptr()");
  db_mark_changed(field->table);
  return field->table->record + field->offset;
}

DbTable* f4data(DbField* field) {
  if (field == nullptr) e4fatal_stop(e4parm, "f4data()");
  return field->table;
}

const char* f4name(DbField* field) {
  if (field == nullptr) e4fatal_stop(e4parm, "f4name()");
  return field->name;
}

int f4decimals(DbField* field) {
  if (field == nullptr) e4fatal_stop(e4parm, "f4decimals()");
  return field->decimals;
}

int f4type(DbField* field) {
  if (field == nullptr) e4fatal_stop(e4parm, "f4type()");
  // Callers see both numeric types as N; code in here that looks at field->type itself has to
  // handle F as well.
  return field->type == 'F' ? 'N' : field->type;
}

static bool blocked(DbField* field) { return field->table->engine->error_code < 0; }

void f4blank(DbField* field) {
  if (field == nullptr) e4fatal_stop(e4parm, "f4blank()");
  if (blocked(field)) return;
  std::memset(f4assign_ptr(field), ' ', field->width);
}

void f4assign_n(DbField* field, const char* bytes, unsigned n) {
  if (field == nullptr || (bytes == nullptr && n > 0)) e4fatal_stop(e4parm, "f4assign_n()");
  if (blocked(field)) return;
  char* p = f4assign_ptr(field);
  // Text is cut or padded to the width, with no closing zero: in a field of 5, "ab" becomes "ab"
  // and three spaces, and "abcdefg" becomes "abcde".
  unsigned take = n < field->width ? n : field->width;
  std::memcpy(p, bytes, take);
  std::memset(p + take, ' ', field->width - take);
}

void f4assign(DbField* field, const char* text) {
  if (field == nullptr || text == nullptr) e4fatal_stop(e4parm, "f4assign()");
  f4assign_n(field, text, (unsigned)std::strlen(text));
}

void f4assign_char(DbField* field, int c) {
  if (field == nullptr) e4fatal_stop(e4parm, "f4assign_char()");
  if (blocked(field)) return;
  char* p = f4assign_ptr(field);
  std::memset(p, ' ', field->width);
  p[0] = (char)c;
}

int f4char(DbField* field) {
  if (field == nullptr) e4fatal_stop(e4parm, "f4char()");
  // The cast keeps characters above 127 positive, where a signed char would give a negative
  // number.
  return (unsigned char)f4ptr(field)[0];
}

void f4assign_double(DbField* field, double value) {
  if (field == nullptr) e4fatal_stop(e4parm, "f4assign_double()");
  if (blocked(field)) return;
  if (field->type == 'D') {
    // A date field takes a day number, the same kind f4double returns for it; the cast drops a
    // fraction.
    date4assign(f4assign_ptr(field), (int32_t)value);
    return;
  }
  c4dtoa(value, f4assign_ptr(field), (int)field->width, field->decimals, 0);
}

double f4double(DbField* field) {
  if (field == nullptr) e4fatal_stop(e4parm, "f4double()");
  if (field->type == 'D') return (double)date4long(f4ptr(field));
  // The width has to be passed because a field has no closing zero: the bytes of the next field
  // follow directly.
  return QuickDouble(f4ptr(field), (int)field->width);
}

void f4assign_long(DbField* field, long value) {
  if (field == nullptr) e4fatal_stop(e4parm, "f4assign_long()");
  if (blocked(field)) return;
  if (field->type == 'D') {
    date4assign(f4assign_ptr(field), (int32_t)value);
  } else if (field->decimals > 0) {
    // A field with decimals goes through the double conversion, which is given their number;
    // c4ltoa knows only the width.
    f4assign_double(field, (double)value);
  } else {
    c4ltoa(value, f4assign_ptr(field), (int)field->width);
  }
}

long f4long(DbField* field) {
  if (field == nullptr) e4fatal_stop(e4parm, "f4long()");
  if (field->type == 'D') return date4long(f4ptr(field));
  return c4atol(f4ptr(field), (int)field->width);
}

// Unlike f4assign_long this has no date case, so a day number for a date field must go through
// that function.
void f4assign_int(DbField* field, int value) {
  if (field == nullptr) e4fatal_stop(e4parm, "f4assign_int()");
  if (blocked(field)) return;
  if (field->decimals > 0) {
    f4assign_double(field, (double)value);
  } else {
    c4ltoa(value, f4assign_ptr(field), (int)field->width);
  }
}

int f4int(DbField* field) {
  if (field == nullptr) e4fatal_stop(e4parm, "f4int()");
  // The -1 for a standing error looks the same as a stored -1; only error_code tells them apart.
  if (blocked(field)) return -1;
  return c4atoi(f4ptr(field), (int)field->width);
}

// Converts according to the target's type. A date or logical target accepts only its own type and
// otherwise stays unchanged without an error; a memo target ends in the fatal stop.
void f4assign_field(DbField* target, DbField* source) {
  if (target == nullptr || source == nullptr) e4fatal_stop(e4parm, "f4assign_field()");
  if (blocked(target)) return;
  bool source_number = source->type == 'N' || source->type == 'F';
  switch (target->type) {
    // The source's bytes are taken as text whatever its type, so a number 8 wide put into a field
    // of 5 keeps its first 5 characters, leading spaces included.
    case 'C': f4assign_n(target, f4ptr(source), source->width); break;
    case 'D':
      if (source->type == 'D') std::memcpy(f4assign_ptr(target), f4ptr(source), target->width);
      break;
    case 'N':
    case 'F':
      // With the same width and decimals the bytes are copied as they stand, which keeps the
      // stored digits exactly; otherwise the value goes through a double and is written in the
      // target's format.
      if (source_number && source->width == target->width && source->decimals == target->decimals)
        std::memcpy(f4assign_ptr(target), f4ptr(source), target->width);
      else
        f4assign_double(target, f4double(source));
      break;
    case 'L':
      if (source->type == 'L') f4assign_char(target, f4char(source));
      break;
    default: e4fatal_stop(e4info, "!110!");
  }
}
