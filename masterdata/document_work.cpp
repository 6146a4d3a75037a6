// A document's work marked in its header: the mark's bytes, the work under
// way on this workstation, the opening's end of dead workstations' work and
// the end of work left on a header before a road writes it.
#include "masterdata/document_work.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "app/stock_journal.h"
#include "db/change_mark.h"
#include "db/db_errors.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/numbers.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "masterdata/lines_change.h"
#include "masterdata/stock_update.h"
#include "masterdata/work_notes.h"
#include "tables/catalogue.h"
#include "ui/held_boxes.h"
#include "ui/message_box.h"
#include "ui/record_stamp.h"

namespace {

// The mark, before scrambling: the letter of its work, the slot in four
// digits and what the work keeps there for its finisher (the goods' stock
// journal's generation and the work's identity, a payment's figures, a
// deletion's notice still due).
constexpr char WORK_LETTERS[] = {'W', 'U', 'K', 'Z', 'P', 'L'};   // in the order of HeaderWork
constexpr int SLOT_DIGITS = 4;
constexpr int DETAIL_AT = 1 + SLOT_DIGITS;
static_assert(DETAIL_AT + MARK_DETAIL_LENGTH <= STAMP_LEN);
// The stock journal's generation takes the detail's first characters, the
// work's identity the next, and its last says that the work marks each
// line as in its change before the line's goods move. A slot is taken
// again once its workstation's work is ended, so only the identity tells
// one piece of work in it from another; a mark written before marks had
// one is blank there. A mark written before lines were marked holds a hex
// digit or a blank where the sign stands.
constexpr int GENERATION_LENGTH = 16;
constexpr int IDENTITY_AT = DETAIL_AT + GENERATION_LENGTH;
constexpr int IDENTITY_LENGTH = MARK_DETAIL_LENGTH - GENERATION_LENGTH - 1;
constexpr int LINES_MARKED_AT = IDENTITY_AT + IDENTITY_LENGTH;
constexpr char LINES_MARKED = '+';
constexpr int MAX_DEAD = 64;
// What a deleted header's deletion mark keeps when the opening that finished
// the deletion has not told it yet.
constexpr char NOTICE_DUE[] = "DOKONCZONE";

// The headers table of this workstation's own work under way (its slot is
// that handle's), from its beginning to its end, or null: it is begun and
// ended by different steps of the operator, and what the work is goes into
// the mark at its beginning. Work left for the next opening is kept so by
// the handle itself.
TableHandles* underWay = nullptr;
// The generation of the goods' stock journal when that work began, kept in
// its mark: "" for a payment, or when there are no goods.
std::string underWayGeneration;
// That work's identity, random, in its mark and in this computer's note of it.
std::string underWayIdentity;

DbTable* Headers(const DocumentRegister& reg) { return reg.headers->table; }
DbField* Stamp(const DocumentRegister& reg) { return d4field(Headers(reg), "INF"); }

// The mark's text in `stamp` unscrambled into `text` (STAMP_LEN); its length.
int ReadMark(DbField* stamp, char* text) {
  int n = std::min(static_cast<int>(f4len(stamp)), STAMP_LEN);
  std::memcpy(text, f4ptr(stamp), n);
  deconver_pass(text, n, 1);
  return n;
}

// The slot a mark in `stamp` names, or -1, and its work.
int MarkedSlot(DbField* stamp, HeaderWork* work = nullptr) {
  char text[STAMP_LEN];
  if (ReadMark(stamp, text) < 1 + SLOT_DIGITS) return -1;
  const char* letter = std::find(std::begin(WORK_LETTERS), std::end(WORK_LETTERS), text[0]);
  if (letter == std::end(WORK_LETTERS)) return -1;
  int slot = 0;
  for (int i = 1; i <= SLOT_DIGITS; i++) {
    if (text[i] < '0' || text[i] > '9') return -1;
    slot = slot * 10 + (text[i] - '0');
  }
  if (work) *work = static_cast<HeaderWork>(letter - WORK_LETTERS);
  return slot;
}
int MarkedSlot(const DocumentRegister& reg, HeaderWork* work = nullptr) { return MarkedSlot(Stamp(reg), work); }

bool Among(int slot, const int* slots, int count) { return std::find(slots, slots + count, slot) != slots + count; }

bool IsDeletion(HeaderWork work) { return work == HeaderWork::DELETION || work == HeaderWork::DELETION_KEEPING_CASH; }

// Whether the current header was deleted by an opening that finished its
// deletion and was cut off before telling it.
bool NoticeDue(const DocumentRegister& reg) {
  HeaderWork work = HeaderWork::ENTRY;
  return d4deleted(Headers(reg)) && MarkedSlot(reg, &work) >= 0 && IsDeletion(work) &&
         HeaderMarkDetail(reg).compare(0, sizeof NOTICE_DUE - 1, NOTICE_DUE) == 0;
}

// The mark of `work` under way in this workstation's slot, as a stamp
// `length` bytes long bears it.
std::string MarkBytes(HeaderWork work, int length) {
  char text[STAMP_LEN];
  std::memset(text, ' ', sizeof text);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%0*d", SLOT_DIGITS, underWay->table->mark_slot);
  text[0] = WORK_LETTERS[static_cast<int>(work)];
  std::memcpy(text + 1, digits, SLOT_DIGITS);
  // A payment writes its own figures over both (its note keeps the identity).
  std::memcpy(text + DETAIL_AT, underWayGeneration.data(), std::min<size_t>(underWayGeneration.size(), GENERATION_LENGTH));
  std::memcpy(text + IDENTITY_AT, underWayIdentity.data(), std::min<size_t>(underWayIdentity.size(), IDENTITY_LENGTH));
  text[LINES_MARKED_AT] = LINES_MARKED;
  int n = std::min(length, STAMP_LEN);
  conver_pass(text, n, 1);
  return std::string(text, n);
}

// Writes into `stamp` the mark of `work` under way in this workstation's slot.
void WriteMark(DbField* stamp, HeaderWork work) {
  const std::string mark = MarkBytes(work, static_cast<int>(f4len(stamp)));
  std::memcpy(f4ptr(stamp), mark.data(), mark.size());
}

// This workstation's note of the work begun on `headers`, outside the
// shared data: should it be cut off and another end the work, its
// operator is told at its next start. A new header's record is not known
// before its append: it is the first past the count that bears the mark.
// A stored header's note keeps the stamp the mark replaces, `before`.
void NoteWork(const DocumentRegister& reg, TableHandles* headers, HeaderWork work, const std::string& before) {
  DbTable* t = headers->table;
  WorkNote note;
  note.table = NotedTable(t);
  note.record = work == HeaderWork::ENTRY ? 0 : d4recno(t);
  note.count = d4reccount(t);
  note.work = static_cast<int>(work);
  if (headers == reg.headers) note.number = reg.number();
  note.stamp = MarkBytes(work, static_cast<int>(f4len(d4field(t, "INF"))));
  note.before = before;
  KeepWorkNote(note);
}

// The notices of the deleted `headers` told: their marks say so no more.
// False when one could not be written (its notice stays due).
bool ClearNoticesDue(const DocumentRegister& reg, const std::vector<long>& headers) {
  if (headers.empty()) return true;
  DbTable* t = Headers(reg);
  DbWholeLock lock(t);
  bool cleared = lock.Held();
  for (size_t i = 0; lock.Held() && i < headers.size(); i++) {
    if (d4go(t, headers[i]) != 0) {
      cleared = false;
      continue;
    }
    KeepMarkDetail(Stamp(reg), "");
    cleared = d4write(t, headers[i]) == 0 && d4flush(t) == 0 && cleared;
  }
  return cleared;
}

// Whether the current header's mark was written by work that marks each
// line as in its change before the line's goods move.
bool MarksItsLines(const DocumentRegister& reg) {
  char text[STAMP_LEN];
  return ReadMark(Stamp(reg), text) > LINES_MARKED_AT && text[LINES_MARKED_AT] == LINES_MARKED;
}

// The current header's lines, `visit` given each while it is current; false
// when they could not be read.
template <class Visit>
bool EachLine(const DocumentRegister& reg, Visit visit) {
  DbTable* lines = reg.lines->table;
  const long rec = f4long(d4field(Headers(reg), "REC"));
  int found = reg.seekLines(rec);
  for (; found == 0 && !d4eof(lines) && f4long(d4field(lines, "REK")) == rec; found = d4skip(lines, 1)) visit();
  return found >= 0;
}

// The current header's lines left marked as in their change proved, each
// as every road that reads a line's flag to move stock by it proves it
// (LineFlagToMoveBy): the entry the goods' journal keeps of it settles it,
// and one whose entry is gone (the journal made again, emptied or damaged
// since) is left holding nothing, told naming its goods and the line. A
// line never marked, or written once its goods moved, stands as stored,
// its flag exact. False when a line could not be read, held or written:
// the work is not to end then (its lines would be given back by their
// flags), and a later opening tries again.
bool ProveLinesLeftMarked(const DocumentRegister& reg) {
  DbTable* lines = reg.lines->table;
  std::vector<long> marked;
  if (!EachLine(reg, [&] {
        if (f4char(d4field(lines, reg.flag)) == LINE_IN_CHANGE) marked.push_back(d4recno(lines));
      }))
    return false;
  for (long record : marked)
    if (d4go(lines, record) != 0 || LineFlagToMoveBy(lines, reg.flag) == 0) return false;
  return true;
}

// The current header's lines that say they hold stock (or are marked as in
// their change) left holding none, and the operator told to check the goods
// of all its lines: work whose mark was written before lines were marked,
// in a goods' journal of another generation than the one it began with (made
// again, emptied or damaged since), cannot tell a line whose goods moved
// from one never touched, and nothing is given back that may be in stock
// already. False when a line could not be read or written: the work is not
// to end then, and a later opening tries again.
bool LeaveLinesHoldingNothing(const DocumentRegister& reg, const std::string& journal) {
  DbTable* lines = reg.lines->table;
  DbField* flag = d4field(lines, reg.flag);
  const auto inDoubt = [flag] {
    const char held = f4char(flag);
    return held == LINE_IN_CHANGE || held == LINE_HOLDS;
  };
  std::vector<long> doubted;
  std::string codes;
  if (!EachLine(reg, [&] {
        if (inDoubt()) doubted.push_back(d4recno(lines));
        std::string code = FldQStr(d4field(lines, "KOT"), QS_RTRIM);
        if (!code.empty() && (", " + codes + ",").find(", " + code + ",") == std::string::npos)
          codes += (codes.empty() ? "" : ", ") + code;
      }))
    return false;
  for (long record : doubted)
    // Read again under its lock: only what is still in doubt is left so.
    if (change_locked(lines, record, [&] {
          if (inDoubt()) f4assign_char(flag, LINE_HOLDS_NOTHING);
        }) != 0)
      return false;
  if (codes.empty()) return true;
  std::string text = Utf8ToMazText("Sprawdź stan towaru ") + codes + ":\n" + Utf8ToMazText("dziennik zmian stanu ") +
                     journal + Utf8ToMazText(" został utracony lub uszkodzony") + "\n" +
                     Utf8ToMazText("od rozpoczęcia pracy nad dokumentem ") + DocumentNumber(reg) + ".\n" +
                     Utf8ToMazText("Jego pozycje nie pobierają już towaru.");
  ShowAfterLocks([text] { db_report_mended(text.c_str()); });
  return true;
}

// Ends the work of the current header's mark, `work`; a payment's says
// whether it was taken back rather than finished.
void EndMarkedWork(const DocumentRegister& reg, HeaderWork work, bool* takenBack) {
  if (work != HeaderWork::PAYMENT) {
    // Damage met in the journal is told first (and makes it anew); a
    // journal that cannot be settled leaves the work for a later opening.
    // Each entry it holds decides the line it names (a damaged one leaves
    // it holding nothing, told), and a line left marked whose entry is gone
    // is found behind its dead entry byte, or else here: the document's
    // lines are proved as any road proves them, whatever the journal's
    // generation. Only work that did not mark its lines is judged by it.
    if (SettleStockOf(reg.lines->table) != 0) return;
    if (MarksItsLines(reg)) {
      if (!ProveLinesLeftMarked(reg)) return;
    } else {
      std::string kept = HeaderMarkDetail(reg).substr(0, GENERATION_LENGTH);
      kept.erase(kept.find_last_not_of(' ') + 1);
      std::string journal;
      if (!kept.empty() && kept != GoodsJournalGeneration(&journal) && !LeaveLinesHoldingNothing(reg, journal)) return;
    }
  }
  switch (work) {
    case HeaderWork::ENTRY: reg.removeNew(); break;
    case HeaderWork::DELETION:
    case HeaderWork::DELETION_KEEPING_CASH: reg.finishDeletion(work == HeaderWork::DELETION_KEEPING_CASH); break;
    case HeaderWork::CHANGE: reg.finishChange(); break;
    case HeaderWork::PAYMENT:
      if (reg.finishPayment) reg.finishPayment(takenBack);
      break;
    case HeaderWork::LINES: FinishLinesChange(reg); break;
  }
}

// The notices of work ended, by the kind of the work (a new document, a
// deletion, a change, a payment, a change of lines) and by why it was left:
// cut off with its workstation, or by its take-back there. A change of
// lines ends as its register ends it.
constexpr int KIND_PAYMENT = WorkKind(HeaderWork::PAYMENT);
constexpr int KIND_LINES = WorkKind(HeaderWork::LINES);
struct Told {
  const char* what;
  const char* causes[2];
  const char* end;
};
const Told kTold[WORK_KINDS] = {
    {"Dokument %s nie został zapisany:",
     {"praca stanowiska, na którym go wprowadzano, została przerwana.",
      "na stanowisku, na którym go wprowadzano, nie udało się go wycofać."},
     "Jego nagłówek i pozycje zostały usunięte."},
    {"Dokument %s nie został do końca usunięty:",
     {"praca stanowiska, na którym go usuwano, została przerwana.",
      "na stanowisku, na którym go usuwano, nie udało się go przywrócić."},
     "Jego usuwanie zostało teraz dokończone."},
    {"Zmiana dokumentu %s nie została dokończona:",
     {"praca stanowiska, na którym go zmieniano, została przerwana.",
      "na stanowisku, na którym go zmieniano, nie udało się jej wycofać."},
     "Jego pozycje zostały teraz uzupełnione."},
    {"Zapłata dokumentu %s nie została dokończona:",
     {"praca stanowiska, na którym ją zapisywano, została przerwana.",
      "na stanowisku, na którym ją zapisywano, nie udało się jej wycofać."},
     nullptr},
    {"Zmiana pozycji dokumentu %s nie została dokończona:",
     {"praca stanowiska, na którym je zmieniano, została przerwana.",
      "na stanowisku, na którym je zmieniano, nie udało się jej zapisać."},
     nullptr}};

// The end of a notice of work of `kind` ended (UTF-8).
const char* EndOf(const DocumentRegister& reg, int kind) {
  if (kind != KIND_LINES) return kTold[kind].end;
  return reg.settle ? "Jego sumy i rozliczenie obliczono teraz ponownie z jego pozycji."
                    : "Jego sumy obliczono teraz ponownie z jego pozycji.";
}

// Tells the operator and the error log that the work of `kind` on the
// documents `numbers` was ended: why it was left, and `end`.
void Tell(int kind, int left, const std::string& numbers, const std::string& end) {
  TellWorkEnded(kTold[kind].what, numbers, {Utf8ToMazText(kTold[kind].causes[left]), end});
}

// The end of a payment's notice: whether it was finished or taken back,
// and what the document stands paid.
std::string PaymentEnd(const DocumentRegister& reg, bool takenBack) {
  const char* format = takenBack ? "Jego zapłata została teraz wycofana: zapłacono %.2f."
                                 : "Jego zapłata została teraz dokończona: zapłacono %.2f.";
  return PrintfQStr(Utf8ToMazText(format).c_str(), f4double(d4field(Headers(reg), "KZA")));
}

// What became of a dead workstation's work on a header its finder reached.
struct WorkEnd {
  enum { ENDED, UNFINISHED, PASSED } end = PASSED;   // PASSED: not read under the lock, or not its work now
  std::string number;                                // the document's, ENDED or UNFINISHED
  std::string paymentEnd;                            // how a payment ended
};

// Ends the work of the current header when it is still a dead one's, under
// the table's lock: a new or deleted document is gone, a changed one bears
// its mark no more.
WorkEnd EndWhenDead(const DocumentRegister& reg, long record, const int* dead, int count, HeaderWork* work) {
  DbTable* t = Headers(reg);
  WorkEnd out;
  // What the work's end has for the operator waits for the table's lock to go.
  BoxesHeld boxes;
  DbWholeLock lock(t);
  if (!lock.Held()) return out;
  const bool still = d4go(t, record) == 0 && !d4deleted(t) && Among(MarkedSlot(reg, work), dead, count);
  if (!still) return out;
  out.number = DocumentNumber(reg);
  bool takenBack = false;
  EndMarkedWork(reg, *work, &takenBack);
  lock.Release();
  const bool stays = *work == HeaderWork::CHANGE || *work == HeaderWork::PAYMENT || *work == HeaderWork::LINES;
  const bool ended = d4go(t, record) == 0 && (stays ? MarkedSlot(reg) < 0 : d4deleted(t) != 0);
  out.end = ended ? WorkEnd::ENDED : WorkEnd::UNFINISHED;
  if (ended && *work == HeaderWork::PAYMENT) out.paymentEnd = PaymentEnd(reg, takenBack);
  return out;
}

// The opening's walk (EndInterruptedWork); the dead slots it took into `taken`.
void EndWorkOfDeadSlots(const DocumentRegister& reg, std::vector<int>* taken) {
  DbTable* t = Headers(reg);
  // A new opening: a new slot, and no work of this workstation's under way.
  if (underWay == reg.headers) DropWorkNote();
  if (underWay == reg.headers) underWay = nullptr;
  int dead[MAX_DEAD];
  int count = db_entry_take_dead(t, dead, MAX_DEAD);
  if (taken) taken->assign(dead, dead + count);
  if (count == 0) {
    TellWorkEndedElsewhere(reg, {});
    return;
  }
  long current = d4recno(t);
  // The headers whose end this opening tells: a note of this computer's on
  // one of them is not told again.
  std::vector<long> told;
  // The numbers whose work ended, by the kind of their work (a new
  // document, a deletion, a change, a payment, a change of lines) and by
  // why it was left: cut off with its workstation, or by its take-back
  // there; and the changes of lines that could not be finished.
  std::string ended[WORK_KINDS][2], unfinished[2];
  // A payment's notice says how it ended, a notice each.
  struct PaymentTold {
    std::string number, end;
    int left;
  };
  std::vector<PaymentTold> payments;
  bool stayed = false;
  // Deleted headers whose notice goes out now: their marks keep it due until then.
  std::vector<long> due;
  const auto add = [](std::string& list, const std::string& number) {
    list += (list.empty() ? "" : ", ") + number;
  };
  for (long record = d4reccount(t); record >= 1; record--) {
    if (d4go(t, record) != 0) {
      stayed = true;
      break;
    }
    HeaderWork work = HeaderWork::ENTRY;
    int slot = MarkedSlot(reg, &work);
    bool deleted = d4deleted(t) != 0;
    if (!Among(slot, dead, count) || (deleted && !NoticeDue(reg))) continue;
    const int left = db_entry_left(t, slot);
    // A deletion finished by an opening cut off before it told: only told.
    WorkEnd end;
    if (deleted) {
      end.end = WorkEnd::ENDED;
      end.number = DocumentNumber(reg);
    } else {
      end = EndWhenDead(reg, record, dead, count, &work);
    }
    if (end.end != WorkEnd::ENDED) {
      stayed = true;
      if (end.end == WorkEnd::UNFINISHED && work == HeaderWork::LINES) add(unfinished[left], end.number);
      continue;
    }
    told.push_back(record);
    if (NoticeDue(reg)) due.push_back(record);
    if (!end.paymentEnd.empty())
      payments.push_back({end.number, end.paymentEnd, left});
    else
      add(ended[WorkKind(work)][left], end.number);
  }
  // This computer's notes of what is told here go before the boxes: an
  // opening cut off at one never tells it twice.
  TellWorkEndedElsewhere(reg, told);
  if (current > 0 && current <= d4reccount(t)) d4go(t, current);
  for (int kind = 0; kind < WORK_KINDS; kind++)
    for (int left = 0; left < 2; left++)
      if (!ended[kind][left].empty() && EndOf(reg, kind))
        Tell(kind, left, ended[kind][left], Utf8ToMazText(EndOf(reg, kind)));
  for (const PaymentTold& p : payments) Tell(KIND_PAYMENT, p.left, p.number, p.end);
  for (int left = 0; left < 2; left++)
    if (!unfinished[left].empty()) Tell(KIND_LINES, left, unfinished[left], LinesLeftToNextOpening(reg));
  // Only now are the slots free: an opening cut off before telling leaves
  // their work to the next one. A header whose work could not end, or whose
  // notice could not be taken off, keeps its slot's byte for it.
  if (!ClearNoticesDue(reg, due)) stayed = true;
  db_entry_release(t, dead, count, stayed ? 0 : 1);
  if (current > 0 && current <= d4reccount(t)) d4go(t, current);
}

// Tells that the work `work` left on the document `number` could not be
// ended: the road that met it is not to go on.
void TellLeftUnended(HeaderWork work, const std::string& number) {
  const char* what = "Zmiana dokumentu %s nie została dokończona.";
  const char* again = "Spróbuj ponownie, gdy przyczyna błędu zostanie usunięta.";
  if (work == HeaderWork::ENTRY) what = "Wprowadzanie dokumentu %s nie zostało wycofane.";
  if (IsDeletion(work)) what = "Usuwanie dokumentu %s nie zostało dokończone.";
  if (work == HeaderWork::PAYMENT) {
    what = "Poprzednia zapłata dokumentu %s nie została dokończona.";
    again = "Zapłać go ponownie, gdy przyczyna błędu zostanie usunięta.";
  }
  const std::string text = PrintfQStr(Utf8ToMazText(what).c_str(), number.c_str());
  const std::string next = Utf8ToMazText(again);
  // Told once a batch that holds the headers lets them go.
  ShowAfterLocks([text, next] { MessageWindow(MB_WARNING, text.c_str(), next.c_str()); });
}

}  // namespace

std::string DocumentNumber(const DocumentRegister& reg) {
  const std::string number = reg.number();
  return number.empty() ? "bez numeru" : number;
}

DocumentLines LinesOf(const DocumentRegister& reg) {
  const long rec = f4long(d4field(reg.headers->table, "REC"));
  int (*seek)(long) = reg.seekLines;
  return {reg.lines->table, reg.flag, rec, [seek, rec] { return seek(rec); }};
}

void TellWorkEnded(const char* what, const std::string& numbers, const std::vector<std::string>& lines) {
  std::string text = Utf8ToMazText(what);
  text.replace(text.find("%s"), 2, numbers);
  for (const std::string& line : lines) text += "\n" + line;
  ShowAfterLocks([text] { db_report_mended(text.c_str()); });
}

int BeginHeaderEntry(const DocumentRegister& reg, DbField* stamp, HeaderWork work, TableHandles* headers) {
  TableHandles* t = headers ? headers : reg.headers;
  // Work that may move stock keeps the journal's generation in its mark:
  // the journal is made first where it has none, so that its loss after
  // the work began is told at the work's end.
  std::string generation;
  if (work != HeaderWork::PAYMENT && MakeGoodsJournal(&generation) != 0) return -1;
  int slot = db_entry_begin(t->table);
  if (slot == DB_ENTRY_REFUSED) return -1;
  // A table that keeps no marks has no slot: nothing is under way there.
  underWay = slot >= 0 ? t : nullptr;
  underWayGeneration = underWay ? generation : "";
  underWayIdentity = underWay ? RandomHex(IDENTITY_LENGTH) : "";
  if (!underWay) return 0;
  // A stored header's stamp as the mark finds it: a header that still bears
  // it was never marked.
  const std::string before = work != HeaderWork::ENTRY && stamp ? std::string(f4ptr(stamp), f4len(stamp)) : "";
  if (stamp) WriteMark(stamp, work);
  NoteWork(reg, underWay, work, before);
  return 0;
}

bool HeaderEntryUnderWay() { return underWay != nullptr; }

void KeepHeaderEntryMark(DbField* stamp) {
  if (underWay && stamp) WriteMark(stamp, HeaderWork::ENTRY);
}

int HeaderMarkSlot(const DocumentRegister& reg, HeaderWork* work) { return MarkedSlot(reg, work); }

void KeepMarkDetail(DbField* stamp, const std::string& detail) {
  char text[STAMP_LEN];
  int n = ReadMark(stamp, text);
  if (n < DETAIL_AT + MARK_DETAIL_LENGTH) return;
  std::memset(text + DETAIL_AT, ' ', MARK_DETAIL_LENGTH);
  std::memcpy(text + DETAIL_AT, detail.data(), std::min<size_t>(detail.size(), MARK_DETAIL_LENGTH));
  std::memcpy(f4ptr(stamp), text, n);
  conver_pass(f4ptr(stamp), n, 1);
}

void KeepDeletionNoticeDue(const DocumentRegister& reg) {
  HeaderWork work = HeaderWork::ENTRY;
  if (MarkedSlot(reg, &work) >= 0 && IsDeletion(work)) KeepMarkDetail(Stamp(reg), NOTICE_DUE);
}

bool HeaderBearsMark(const DocumentRegister& reg, const std::string& stamp) {
  char text[STAMP_LEN];
  int n = ReadMark(Stamp(reg), text);
  HeaderWork work = HeaderWork::ENTRY;
  if (MarkedSlot(reg, &work) < 0 || static_cast<int>(stamp.size()) != n || n < IDENTITY_AT + IDENTITY_LENGTH)
    return false;
  char written[STAMP_LEN];
  std::memcpy(written, stamp.data(), n);
  deconver_pass(written, n, 1);
  if (std::memcmp(text, written, DETAIL_AT) != 0) return false;
  // A payment's figures stand where the identity was.
  return work == HeaderWork::PAYMENT || std::memcmp(text + IDENTITY_AT, written + IDENTITY_AT, IDENTITY_LENGTH) == 0;
}

std::string HeaderMarkDetail(const DocumentRegister& reg) {
  char text[STAMP_LEN];
  if (MarkedSlot(reg) < 0 || ReadMark(Stamp(reg), text) < DETAIL_AT + MARK_DETAIL_LENGTH) return "";
  return std::string(text + DETAIL_AT, MARK_DETAIL_LENGTH);
}

// Both touch this workstation's byte only for work of its own under way:
// a dead workstation's, ended at the opening, keeps its slot's.

void EndHeaderEntry() {
  if (!underWay) return;
  db_entry_end(underWay->table);
  DropWorkNote();
  underWay = nullptr;
}

void KeepHeaderEntryUnfinished() {
  if (!underWay) return;
  db_entry_leave(underWay->table);
  // Its operator is told here, and the next opening ends it.
  DropWorkNote();
  underWay = nullptr;
}

void EndInterruptedWork(const DocumentRegister& reg) { EndWorkOfDeadSlots(reg, nullptr); }

bool EndWorkLeftOn(const DocumentRegister& reg) {
  DbTable* t = Headers(reg);
  const long record = d4recno(t);
  if (underWay || record <= 0 || record > d4reccount(t)) return true;
  // The road is a step of its own: an error an earlier one met was told then.
  e4set_code(t->engine, 0);
  HeaderWork work = HeaderWork::ENTRY;
  if (d4go(t, record) != 0) return false;
  int slot = MarkedSlot(reg, &work);
  if (slot < 0) return true;
  const std::string number = DocumentNumber(reg);
  const int own = t->mark_slot;
  if (slot != own) {
    // Another workstation's: ended, as at the opening, once it is gone.
    std::vector<int> dead;
    EndWorkOfDeadSlots(reg, &dead);
    if (d4go(t, record) != 0) return false;
    slot = MarkedSlot(reg, &work);
    // Its document gone with its work: told by the opening's notice.
    if (d4deleted(t)) return false;
    if (slot < 0) return true;
    if (Among(slot, dead.data(), static_cast<int>(dead.size()))) {
      TellLeftUnended(work, number);
      return false;
    }
    // A live workstation's: its writes hold the header a moment (waited
    // for here, unless the road holds the headers whole), while work it
    // left stands on once they let it go.
    if (!d4lock_test_file(t)) {
      const int locked = go_and_lock(t, record);
      slot = locked == 0 ? MarkedSlot(reg, &work) : slot;
      if (locked == 0) d4unlock(t);
      if (locked != 0 || d4go(t, record) != 0) return false;
      if (slot < 0) return true;
    }
    const std::string text = PrintfQStr(
        Utf8ToMazText(work == HeaderWork::ENTRY ? "Dokument %s jest wprowadzany na innym stanowisku."
                                                : "Dokument %s jest zmieniany na innym stanowisku.")
            .c_str(),
        number.c_str());
    ShowAfterLocks([text] { MessageWindow(MB_WARNING, text.c_str()); });
    return false;
  }
  // This workstation's own, left by its take-back: ended as a dead one's is.
  const WorkEnd end = EndWhenDead(reg, record, &own, 1, &work);
  if (end.end != WorkEnd::ENDED) {
    TellLeftUnended(work, number);
    return false;
  }
  const int kind = WorkKind(work);
  if (kind == KIND_PAYMENT)
    Tell(kind, 1, end.number, end.paymentEnd);
  else
    Tell(kind, 1, end.number, Utf8ToMazText(EndOf(reg, kind)));
  return d4go(t, record) == 0 && !d4deleted(t);
}
