// This computer's notes of its workstations' work under way, and their
// telling at a register's opening once another workstation ended the work.
#include "masterdata/work_notes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/temp_strings.h"
#include "masterdata/document_work.h"
#include "platform/dirs.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/program_dir.h"
#include "tables/catalogue.h"

namespace {

constexpr char PREFIX[] = "praca";
constexpr char EXTENSION[] = ".txt";
constexpr char MASK[] = "praca*.txt";
// Notes of the earlier kinds were written before marks kept their work's
// identity, or before a note kept the stamp its mark replaced: their work
// cannot be proved this workstation's, so they do not read (and go untold).
constexpr char FIRST_LINE[] = "zelsal work note 3";
// A note is a few hundred bytes: anything larger is no note of ours.
constexpr uint64_t LONGEST = 4096;
// The byte its workstation holds locked while it lives.
constexpr uint64_t LOCK_AT = 0, LOCK_LENGTH = 1;

// This process's note, made at its first work. A forked child inherits
// its parent's descriptor, and with it the parent's lock: it makes its own.
struct OwnNote {
  PlatFile file = PLAT_NO_FILE;
  std::string path;
  int process = 0;
};
OwnNote own;

std::string Folder() { return PlatConfigDir() + "stanowiska/"; }

bool Mine() { return own.file != PLAT_NO_FILE && own.process == PlatProcessId(); }

// This process's note, locked; false when none can be had.
bool HaveOwnNote() {
  if (Mine()) return true;
  if (own.file != PLAT_NO_FILE) PlatFileClose(own.file);   // the parent's: its lock stays with it
  own = OwnNote{};
  const std::string folder = Folder();
  if (PlatMkDirs(folder.c_str()) != PLAT_OK) return false;
  for (int tries = 0; tries < 3; tries++) {
    PlatFile file = PLAT_NO_FILE;
    std::string path;
    if (PlatCreateTempFile(folder.c_str(), PREFIX, EXTENSION, &path, &file) != PLAT_OK) return false;
    // Another opening may have taken it for a dead one's, empty, before
    // the lock: then it is gone, and another is made.
    PlatResult locked = PlatFileLock(file, LOCK_AT, LOCK_LENGTH, true);
    if (locked == PLAT_OK && PlatFileStillNamed(file, path.c_str()) == PLAT_OK) {
      own = OwnNote{file, path, PlatProcessId()};
      return true;
    }
    PlatFileClose(file);
    // Without locks a live note could not be told from a dead one's.
    if (locked == PLAT_NO_LOCKS) {
      PlatFileDelete(path.c_str());
      return false;
    }
  }
  return false;
}

std::string Hex(const std::string& bytes) {
  std::string text;
  char pair[3];
  for (unsigned char c : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", c);
    text += pair;
  }
  return text;
}

bool FromHex(const std::string& text, std::string* bytes) {
  if (text.size() % 2 != 0 || text.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
  bytes->clear();
  for (size_t i = 0; i < text.size(); i += 2) bytes->push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
  return true;
}

bool ToLong(const std::string& text, long* value) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *value = std::strtol(text.c_str(), nullptr, 10);
  return true;
}

std::string ReadNote(PlatFile file) {
  uint64_t length = 0;
  if (PlatFileLength(file, &length) != PLAT_OK || length > LONGEST) return "";
  std::string text(length, '\0');
  size_t done = 0;
  if (PlatFileRead(file, 0, text.data(), text.size(), &done) != PLAT_OK) return "";
  text.resize(done);
  return text;
}

// What became of a dead workstation's work.
enum class NoteEnd {
  UNDER_WAY,   // its header still bears its mark: a later opening ends it
  ENDED,       // ended by another workstation: told
  UNTOLD       // nothing to tell: never written, ended by itself, or told by this opening
};

// The header of the note's work, the headers table standing on it; 0 when
// a new one never reached the table, or the record named is not there (the
// firm put back from an older copy), -1 when it could not be read.
long NoteHeader(const DocumentRegister& reg, const WorkNote& note) {
  DbTable* t = reg.headers->table;
  if (note.record > d4reccount(t)) return 0;
  if (note.record > 0) return d4go(t, note.record) == 0 ? note.record : -1;
  for (long record = note.count + 1; record <= d4reccount(t); record++) {
    if (d4go(t, record) != 0) return -1;
    if (HeaderBearsMark(reg, note.stamp)) return record;
  }
  return 0;
}

NoteEnd EndOf(const DocumentRegister& reg, const WorkNote& note, long record, const std::vector<long>& told) {
  if (record < 0) return NoteEnd::UNDER_WAY;
  if (record == 0 || std::find(told.begin(), told.end(), record) != told.end()) return NoteEnd::UNTOLD;
  DbTable* t = reg.headers->table;
  const bool deleted = d4deleted(t) != 0;
  // Cut off between its note and its mark: the header still bears the
  // stamp the mark was to replace, and nothing was done to it.
  DbField* stamp = d4field(t, "INF");
  if (!deleted && !note.before.empty() && note.before == std::string(f4ptr(stamp), f4len(stamp)))
    return NoteEnd::UNTOLD;
  const bool bears = HeaderBearsMark(reg, note.stamp);
  switch (static_cast<HeaderWork>(note.work)) {
    // A new document is taken back by its deletion, and a deletion is
    // finished, never taken back, by another. One bearing its mark no more
    // was saved, or its deletion put back, by its own workstation.
    case HeaderWork::ENTRY:
    case HeaderWork::DELETION:
    case HeaderWork::DELETION_KEEPING_CASH: return deleted ? NoteEnd::ENDED : bears ? NoteEnd::UNDER_WAY : NoteEnd::UNTOLD;
    case HeaderWork::CHANGE:
    case HeaderWork::PAYMENT:
    case HeaderWork::LINES: return deleted || !bears ? NoteEnd::ENDED : NoteEnd::UNDER_WAY;
  }
  return NoteEnd::UNTOLD;
}

// The notices, by the kind of work: a new document, a deletion, a change,
// a payment, a change of lines. Between what and its end they say why it
// ended elsewhere.
struct Taken {
  const char* what;
  const char* elsewhere;
  const char* end;
};
const Taken kTaken[WORK_KINDS] = {
    {"Dokument %s wprowadzany na tym komputerze nie został zapisany:", "a dokument wycofano na innym stanowisku.",
     "Jego nagłówek i pozycje zostały usunięte."},
    {"Dokument %s usuwany na tym komputerze nie został tu do końca usunięty:",
     "a usuwanie dokończono na innym stanowisku.", "Dokument został usunięty z rejestru."},
    {"Zmiana dokumentu %s wprowadzana na tym komputerze nie została tu dokończona:",
     "a zmianę dokończono na innym stanowisku.", "Jego pozycje zostały uzupełnione."},
    {"Zapłata dokumentu %s zapisywana na tym komputerze nie została tu dokończona:",
     "a zapłatę zakończono na innym stanowisku.", "Zapłacono go w kwocie %.2f."},
    {"Zmiana pozycji dokumentu %s wprowadzana na tym komputerze nie została tu dokończona:",
     "a zmianę dokończono na innym stanowisku.", nullptr}};
constexpr char CAUSE[] = "praca tego stanowiska została przerwana,";

// Tells the operator and the error log of the note's work ended elsewhere,
// the headers table standing on its header. A change of lines ends as its
// register ends it.
void Tell(const DocumentRegister& reg, const WorkNote& note) {
  const HeaderWork work = static_cast<HeaderWork>(note.work);
  const Taken& taken = kTaken[WorkKind(work)];
  std::string number = reg.number();
  if (number.empty()) number = note.number;
  if (number.empty()) number = Utf8ToMazText("bez numeru");
  const char* lines = reg.settle ? "Jego sumy i rozliczenie obliczono ponownie z jego pozycji."
                                 : "Jego sumy obliczono ponownie z jego pozycji.";
  std::string end = Utf8ToMazText(work == HeaderWork::LINES ? lines : taken.end);
  if (work == HeaderWork::PAYMENT)
    end = PrintfQStr(end.c_str(), f4double(d4field(reg.headers->table, "KZA")));
  TellWorkEnded(taken.what, number, {Utf8ToMazText(CAUSE), Utf8ToMazText(taken.elsewhere), end});
}

}  // namespace

std::string WorkNoteText(const WorkNote& note) {
  return std::string(FIRST_LINE) + "\ntable " + note.table + "\nrecord " + std::to_string(note.record) + "\ncount " +
         std::to_string(note.count) + "\nwork " + std::to_string(note.work) + "\nnumber " + Hex(note.number) +
         "\nstamp " + Hex(note.stamp) + "\nbefore " + Hex(note.before) + "\nend\n";
}

bool ReadWorkNote(const std::string& text, WorkNote* note) {
  static const char* const keys[] = {"table ", "record ", "count ", "work ", "number ", "stamp ", "before "};
  constexpr size_t KEYS = std::size(keys);
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t newline; (newline = text.find('\n', at)) != std::string::npos; at = newline + 1)
    lines.push_back(text.substr(at, newline - at));
  // Whole: every line in its place, and nothing after the last.
  if (at != text.size() || lines.size() != KEYS + 2 || lines[0] != FIRST_LINE || lines[KEYS + 1] != "end") return false;
  std::string values[KEYS];
  for (size_t i = 0; i < KEYS; i++) {
    if (lines[i + 1].compare(0, std::string(keys[i]).size(), keys[i]) != 0) return false;
    values[i] = lines[i + 1].substr(std::string(keys[i]).size());
  }
  long work = 0;
  WorkNote read;
  read.table = values[0];
  if (read.table.empty() || !ToLong(values[1], &read.record) || !ToLong(values[2], &read.count) ||
      !ToLong(values[3], &work) || work > static_cast<long>(HeaderWork::LINES) || !FromHex(values[4], &read.number) ||
      !FromHex(values[5], &read.stamp) || read.stamp.empty() || !FromHex(values[6], &read.before))
    return false;
  read.work = static_cast<int>(work);
  *note = read;
  return true;
}

std::string NotedTable(DbTable* headers) {
  std::string name = headers->file.name ? headers->file.name : "";
  return name.empty() || name[0] == '/' ? name : PlatGetCwd() + name;
}

void KeepWorkNote(const WorkNote& note) {
  if (!HaveOwnNote()) return;
  const std::string text = WorkNoteText(note);
  // Written over an empty one: cut off before its length is set, or
  // before all of it is written, it does not read whole.
  if (PlatFileWrite(own.file, 0, text.data(), text.size()) != PLAT_OK) PlatFileSetLength(own.file, 0);
  else PlatFileSetLength(own.file, text.size());
}

void DropWorkNote() {
  if (Mine()) PlatFileSetLength(own.file, 0);
}

void TellWorkEndedElsewhere(const DocumentRegister& reg, const std::vector<long>& told) {
  const std::string folder = Folder();
  std::vector<PlatDirEntry> entries;
  if (PlatListDir(folder.c_str(), MASK, &entries) != PLAT_OK || entries.empty()) return;
  DbTable* t = reg.headers->table;
  const std::string table = NotedTable(t);
  const long current = d4recno(t);
  for (const PlatDirEntry& entry : entries) {
    const std::string path = folder + entry.name;
    if (Mine() && path == own.path) continue;
    PlatFile file = PLAT_NO_FILE;
    if (PlatFileOpen(path.c_str(), PLAT_READ_WRITE, PLAT_OPEN_EXISTING, &file) != PLAT_OK) continue;
    // A live workstation holds its note's lock; a free one was left by a
    // dead one, and is held here until it is dealt with.
    if (PlatFileLock(file, LOCK_AT, LOCK_LENGTH, true) != PLAT_OK || PlatFileStillNamed(file, path.c_str()) != PLAT_OK) {
      PlatFileClose(file);
      continue;
    }
    WorkNote note;
    // A note that does not read whole says nothing: its workstation ended
    // its work, or died writing it.
    bool gone = !ReadWorkNote(ReadNote(file), &note);
    if (!gone && note.table == table) {
      const NoteEnd end = EndOf(reg, note, NoteHeader(reg, note), told);
      if (end == NoteEnd::ENDED) Tell(reg, note);
      gone = end != NoteEnd::UNDER_WAY;
    } else if (!gone) {
      // Another register's stays for its opening, unless its firm is gone.
      gone = !PlatFileExists(note.table.c_str());
    }
    if (gone) PlatFileDelete(path.c_str());
    PlatFileClose(file);
  }
  if (current > 0 && current <= d4reccount(t)) d4go(t, current);
}
