#include "tables/document_mark_check.h"

#ifdef ZELSAL_TEST_FAULTS
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/change_mark.h"
#include "db/db_engine.h"
#include "db/db_file.h"
#include "db/dbf_table.h"
#include "db/record_watch.h"
#include "platform/fault_report.h"
#include "platform/files.h"
#include "ui/record_stamp.h"

namespace {

// A register's documents: its lines' table and its headers', by the first
// characters of their names (the year follows). A header's REC is its
// record number, and its lines name it in REK.
struct Register {
  const char* lines;
  const char* headers;
  const char* flag;   // the lines' stock flag
};
constexpr Register kRegisters[] = {
    {"Z5SPRE", "Z5SPRZ", "STA"}, {"Z5SPOE", "Z5SPOM", "STA"}, {"Z5MAPE", "Z5MAPR", "STP"},
    {"Z5MAWE", "Z5MAWY", "STP"}, {"Z5PARE", "Z5PARA", "STA"},
};
// A line's stock flag while the line is in a change of its stock: the line
// is that change's own mark (its entry in the goods' journal behind it).
constexpr char IN_STOCK_CHANGE = 'Z';
constexpr size_t PREFIX_LENGTH = 6;
constexpr char NAME_ENDING[] = ".DBF";
constexpr size_t NAME_LENGTH = PREFIX_LENGTH + 2 + sizeof NAME_ENDING - 1;   // "Z5SPRE26.DBF"
constexpr int SLOT_DIGITS = 4;

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return (char)std::toupper(c); });
  return text;
}

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of("/\\:") + 1); }

// The register whose lines (*lines) or headers the file `name` holds; null
// for any other table.
const Register* RegisterOf(const char* name, bool* lines) {
  const std::string base = Upper(BaseName(name));
  if (base.size() != NAME_LENGTH ||
      base.compare(base.size() - (sizeof NAME_ENDING - 1), std::string::npos, NAME_ENDING) != 0)
    return nullptr;
  for (const Register& r : kRegisters) {
    *lines = base.compare(0, PREFIX_LENGTH, r.lines) == 0;
    if (*lines || base.compare(0, PREFIX_LENGTH, r.headers) == 0) return &r;
  }
  return nullptr;
}

// The slot a work mark in the stamp `stamp` (INF's `width` bytes) names, or
// -1: unscrambled, a work's letter (never a stamp's 'M' or 'D') and four digits.
int WorkMarkSlot(const char* stamp, unsigned width) {
  char text[STAMP_LEN];
  const int n = std::min(static_cast<int>(width), STAMP_LEN);
  if (n < 1 + SLOT_DIGITS) return -1;
  std::memcpy(text, stamp, n);
  deconver_pass(text, n, 1);
  const char letter = text[0];
  if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) || letter == 'M' || letter == 'D')
    return -1;
  int slot = 0;
  for (int i = 1; i <= SLOT_DIGITS; i++) {
    if (text[i] < '0' || text[i] > '9') return -1;
    slot = slot * 10 + (text[i] - '0');
  }
  return slot;
}

// The field `name` of the table, or null.
const DbField* FieldOf(DbTable* table, const char* name) {
  const int j = d4field_number(table, name);
  return j > 0 ? &table->fields[j - 1] : nullptr;
}

// This process's handles of the table whose file lies at `path`.
std::vector<DbTable*> HandlesOf(DbEngine* engine, const std::string& path) {
  std::vector<DbTable*> handles;
  const std::string wanted = Upper(path), base = BaseName(wanted);
  for (auto* t = static_cast<DbTable*>(l4first(&engine->open_tables)); t != nullptr;
       t = static_cast<DbTable*>(l4next(&engine->open_tables, t)))
    if (t->file.handle != PLAT_NO_FILE && Upper(BaseName(t->file.name)) == base &&
        Upper(PlatFilePathOf(t->file.handle)) == wanted)
      handles.push_back(t);
  return handles;
}

bool HeldByAny(const std::vector<DbTable*>& handles, int slot) {
  return std::any_of(handles.begin(), handles.end(), [slot](DbTable* t) { return db_entry_held(t, slot); });
}

unsigned Le16(const unsigned char* at) { return at[0] | at[1] << 8; }

// The headers' file, read without moving any handle of this process: the
// engine writes a shared table's records through to the file, so the file
// holds what this process wrote; a handle that keeps its writes back in the
// cache (a table opened alone) is read through that cache.
class HeadersFile {
 public:
  HeadersFile(const std::string& path, const std::vector<DbTable*>& handles) {
    for (DbTable* t : handles) {
      if (t->file.write_behind_active) cached_ = &t->file;
      if (file_ == PLAT_NO_FILE) file_ = t->file.handle;
    }
    if (file_ == PLAT_NO_FILE && PlatFileOpen(path.c_str(), PLAT_READ, PLAT_OPEN_EXISTING, &own_) == PLAT_OK)
      file_ = own_;
  }
  ~HeadersFile() {
    if (own_ != PLAT_NO_FILE) PlatFileClose(own_);
  }
  HeadersFile(const HeadersFile&) = delete;
  HeadersFile& operator=(const HeadersFile&) = delete;

  // What the header at `record` is: -2 none (past the count, or deleted),
  // -1 standing without a work mark, else the slot its mark names.
  int MarkOf(long record) {
    unsigned char head[DBF_HEADER_SIZE];
    if (record < 1 || !Read(0, head, sizeof head)) return -2;
    const long count = static_cast<long>(Le16(head + 4) | static_cast<uint32_t>(Le16(head + 6)) << 16);
    const unsigned headerLength = Le16(head + 8), width = Le16(head + 10);
    if (record > count) return -2;
    std::string header(headerLength, '\0'), image(width, '\0');
    if (!Read(0, header.data(), headerLength) || !Read(headerLength + (record - 1) * width, image.data(), width) ||
        image[0] == '*')
      return -2;
    // The fields follow the deletion byte in the order of their descriptors.
    unsigned offset = 1;
    for (size_t at = DBF_HEADER_SIZE; at + DBF_DESCRIPTOR_SIZE <= headerLength && header[at] != DBF_END_OF_FIELDS;
         at += DBF_DESCRIPTOR_SIZE) {
      const auto* descriptor = reinterpret_cast<const unsigned char*>(header.data() + at);
      unsigned fieldWidth = descriptor[16];
      if (descriptor[11] == 'C') fieldWidth |= descriptor[17] << 8;
      if (std::strncmp(header.data() + at, "INF", DBF_NAME_MAX + 1) == 0)
        return offset + fieldWidth <= width ? WorkMarkSlot(image.data() + offset, fieldWidth) : -1;
      offset += fieldWidth;
    }
    return -1;
  }

 private:
  bool Read(long at, void* into, unsigned length) {
    if (cached_ != nullptr) return file4read(cached_, at, into, length) == length;
    size_t got = 0;
    return file_ != PLAT_NO_FILE && PlatFileRead(file_, at, into, length, &got) == PLAT_OK && got == length;
  }

  PlatFile file_ = PLAT_NO_FILE, own_ = PLAT_NO_FILE;
  DbFile* cached_ = nullptr;
};

void Fault(const std::string& what) { PlatReportFault(what, "ZELSAL_UNMARKED_WRITES"); }

std::string Named(DbTable* table, long record) {
  return BaseName(table->file.name) + ", record " + std::to_string(record);
}

// Whether the write is a step of a line's own stock change, which the goods'
// journal marks and whoever settles it finishes: a line marked as in its
// change written, or a line's stock flag alone (its document's figures
// untouched).
bool StockStepOfLine(const DbRecordWrite& write, const Register& documents) {
  const DbField* flag = FieldOf(write.table, documents.flag);
  if (write.stored == nullptr || flag == nullptr) return false;
  if (write.stored[flag->offset] == IN_STOCK_CHANGE) return true;
  const size_t width = write.table->record_width, end = flag->offset + flag->width;
  return std::memcmp(write.stored, write.written, flag->offset) == 0 &&
         std::memcmp(write.stored + end, write.written + end, width - end) == 0;
}

// Whether a handle of the table keeps no marks (its side file refused, or a
// share without byte-range locks): its work goes on unmarked by design.
bool KeepsNoMarks(const std::vector<DbTable*>& handles) {
  return std::any_of(handles.begin(), handles.end(), [](DbTable* t) { return t->mark_unusable != 0; });
}

// A line written or appended: its header, when it stands, must bear the
// mark of a slot this process holds.
void WeighLine(const DbRecordWrite& write, const Register& documents) {
  const DbField* rek = FieldOf(write.table, "REK");
  if (rek == nullptr || write.table->mark_unusable || StockStepOfLine(write, documents)) return;
  const std::string number(write.written + rek->offset, rek->width);
  const long header = std::strtol(number.c_str(), nullptr, 10);
  const std::string lines = PlatFilePathOf(write.table->file.handle);
  if (BaseName(lines).size() != NAME_LENGTH) return;
  const std::string path = lines.substr(0, lines.size() - BaseName(lines).size()) + documents.headers +
                           BaseName(lines).substr(PREFIX_LENGTH);
  const std::vector<DbTable*> handles = HandlesOf(write.table->engine, path);
  if (KeepsNoMarks(handles)) return;
  const int slot = HeadersFile(path, handles).MarkOf(header);
  if (slot == -2 || (slot >= 0 && HeldByAny(handles, slot))) return;
  Fault(std::string(write.stored ? "write" : "append") + " of a document's line while its header bears no mark " +
        "of this workstation's work: " + Named(write.table, write.record) + ", its header " + BaseName(path) +
        ", record " + std::to_string(header) +
        (slot < 0 ? " (no mark)" : " (the mark of slot " + std::to_string(slot) + ", not held here)"));
}

// A header written over a work mark: only by the workstation that holds
// its slot.
void WeighHeader(const DbRecordWrite& write) {
  const DbField* stamp = FieldOf(write.table, "INF");
  if (write.stored == nullptr || stamp == nullptr) return;
  const int slot = WorkMarkSlot(write.stored + stamp->offset, stamp->width);
  if (slot < 0 || HeldByAny(HandlesOf(write.table->engine, PlatFilePathOf(write.table->file.handle)), slot)) return;
  Fault("write of a document's header over another workstation's work: " + Named(write.table, write.record) +
        " bears the mark of slot " + std::to_string(slot) + ", not held here");
}

void Weigh(const DbRecordWrite& write) {
  bool lines = false;
  const Register* documents = RegisterOf(write.table->file.name, &lines);
  if (documents == nullptr || write.table->file.exclusive) return;
  if (lines)
    WeighLine(write, *documents);
  else
    WeighHeader(write);
}

}  // namespace

bool CheckDocumentMarks(bool on) { return db_watch_records(on ? Weigh : nullptr) == Weigh; }
#endif
