#include "sales/interrupted_entry.h"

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
#include "finance/payments.h"
#include "masterdata/stock_update.h"
#include "sales/document_deletion.h"
#include "sales/document_header.h"
#include "sales/document_save.h"
#include "sales/header_change.h"
#include "sales/lines_change.h"
#include "sales/numbering.h"
#include "sales/sales_context.h"
#include "sales/taken_back_notes.h"
#include "tables/catalogue.h"
#include "tables/sales_tables.h"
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
// the mark at its beginning. An entry left for the next opening is kept so
// by the handle itself.
TableHandles* underWay = nullptr;
// The generation of the goods' stock journal when that work began, kept in
// its mark: "" for a payment, or when there are no goods.
std::string underWayGeneration;
// That work's identity, random, in its mark and in this computer's note of it.
std::string underWayIdentity;

DbField* H(const char* name) { return d4field(Z5SPRZ.table, name); }
int SourceType() { return salesContext && salesContext->rejestr == 2 ? SOURCE_AUXILIARY_SALES : SOURCE_SALES; }

// The mark's text in `stamp` unscrambled into `text` (STAMP_LEN); its length.
int ReadMark(DbField* stamp, char* text) {
  int n = std::min(static_cast<int>(f4len(stamp)), STAMP_LEN);
  std::memcpy(text, f4ptr(stamp), n);
  deconver_pass(text, n, 1);
  return n;
}

// The slot a mark in the current header names, or -1, and its work.
int MarkedSlot(HeaderWork* work = nullptr) {
  char text[STAMP_LEN];
  if (ReadMark(H("INF"), text) < 1 + SLOT_DIGITS) return -1;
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

// The header's number as the notice names it; one whose number was still
// to be taken by its save is named so.
std::string HeaderNumber() {
  std::string number = NumerNaglowkaQStr();
  return number.empty() ? "bez numeru" : number;
}

bool Among(int slot, const int* slots, int count) { return std::find(slots, slots + count, slot) != slots + count; }

bool IsDeletion(HeaderWork work) { return work == HeaderWork::DELETION || work == HeaderWork::DELETION_KEEPING_CASH; }

// Whether the current header was deleted by an opening that finished its
// deletion and was cut off before telling it.
bool NoticeDue() {
  HeaderWork work = HeaderWork::ENTRY;
  return d4deleted(Z5SPRZ.table) && MarkedSlot(&work) >= 0 && IsDeletion(work) &&
         HeaderMarkDetail().compare(0, sizeof NOTICE_DUE - 1, NOTICE_DUE) == 0;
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
void NoteWork(TableHandles* headers, HeaderWork work) {
  DbTable* t = headers->table;
  WorkNote note;
  note.table = NotedTable(t);
  note.record = work == HeaderWork::ENTRY ? 0 : d4recno(t);
  note.count = d4reccount(t);
  note.work = static_cast<int>(work);
  if (headers == &Z5SPRZ) note.number = NumerNaglowkaQStr();
  note.stamp = MarkBytes(work, static_cast<int>(f4len(d4field(t, "INF"))));
  KeepWorkNote(note);
}

// The notices of the deleted `headers` told: their marks say so no more.
// False when one could not be written (its notice stays due).
bool ClearNoticesDue(const std::vector<long>& headers) {
  if (headers.empty()) return true;
  DbTable* t = Z5SPRZ.table;
  DbWholeLock lock(Z5SPRZ.table);
  bool cleared = lock.Held();
  for (size_t i = 0; lock.Held() && i < headers.size(); i++) {
    if (d4go(t, headers[i]) != 0) {
      cleared = false;
      continue;
    }
    KeepMarkDetail(H("INF"), "");
    cleared = d4write(t, headers[i]) == 0 && d4flush(t) == 0 && cleared;
  }
  return cleared;
}

// Whether the current header's mark was written by work that marks each
// line as in its change before the line's goods move.
bool MarksItsLines() {
  char text[STAMP_LEN];
  return ReadMark(H("INF"), text) > LINES_MARKED_AT && text[LINES_MARKED_AT] == LINES_MARKED;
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
bool ProveLinesLeftMarked() {
  DbTable* lines = Z5SPRE.table;
  const long rec = f4long(H("REC"));
  std::vector<long> marked;
  int found = SeekSalesLinesByRek(rec);
  for (; found == 0 && !d4eof(lines) && f4long(d4field(lines, "REK")) == rec; found = d4skip(lines, 1))
    if (f4char(d4field(lines, "STA")) == LINE_IN_CHANGE) marked.push_back(d4recno(lines));
  if (found < 0) return false;
  for (long record : marked)
    if (d4go(lines, record) != 0 || LineFlagToMoveBy(lines, "STA") == 0) return false;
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
bool LeaveLinesHoldingNothing(const std::string& journal) {
  DbTable* lines = Z5SPRE.table;
  DbField* flag = d4field(lines, "STA");
  const auto inDoubt = [flag] {
    const char held = f4char(flag);
    return held == LINE_IN_CHANGE || held == LINE_HOLDS;
  };
  const long rec = f4long(H("REC"));
  std::vector<long> doubted;
  std::string codes;
  int found = SeekSalesLinesByRek(rec);
  for (; found == 0 && !d4eof(lines) && f4long(d4field(lines, "REK")) == rec; found = d4skip(lines, 1)) {
    if (inDoubt()) doubted.push_back(d4recno(lines));
    std::string code = FldQStr(d4field(lines, "KOT"), QS_RTRIM);
    if (!code.empty() && (", " + codes + ",").find(", " + code + ",") == std::string::npos)
      codes += (codes.empty() ? "" : ", ") + code;
  }
  if (found < 0) return false;
  for (long record : doubted)
    // Read again under its lock: only what is still in doubt is left so.
    if (change_locked(lines, record, [&] {
          if (inDoubt()) f4assign_char(flag, LINE_HOLDS_NOTHING);
        }) != 0)
      return false;
  if (codes.empty()) return true;
  std::string text = Utf8ToMazText("Sprawdź stan towaru ") + codes + ":\n" + Utf8ToMazText("dziennik zmian stanu ") +
                     journal + Utf8ToMazText(" został utracony lub uszkodzony") + "\n" +
                     Utf8ToMazText("od rozpoczęcia pracy nad dokumentem ") + HeaderNumber() + ".\n" +
                     Utf8ToMazText("Jego pozycje nie pobierają już towaru.");
  ShowAfterLocks([text] { db_report_mended(text.c_str()); });
  return true;
}

// Ends the work of the current header's mark, `work`; a payment's says
// whether it was taken back rather than finished.
void EndMarkedWork(HeaderWork work, bool* takenBack) {
  if (work != HeaderWork::PAYMENT) {
    // Damage met in the journal is told first (and makes it anew); a
    // journal that cannot be settled leaves the work for a later opening.
    // Each entry it holds decides the line it names (a damaged one leaves
    // it holding nothing, told), and a line left marked whose entry is gone
    // is found behind its dead entry byte, or else here: the document's
    // lines are proved as any road proves them, whatever the journal's
    // generation. Only work that did not mark its lines is judged by it.
    if (SettleStockOf(Z5SPRE.table) != 0) return;
    if (MarksItsLines()) {
      if (!ProveLinesLeftMarked()) return;
    } else {
      std::string kept = HeaderMarkDetail().substr(0, GENERATION_LENGTH);
      kept.erase(kept.find_last_not_of(' ') + 1);
      std::string journal;
      if (!kept.empty() && kept != GoodsJournalGeneration(&journal) && !LeaveLinesHoldingNothing(journal)) return;
    }
  }
  switch (work) {
    case HeaderWork::ENTRY: anuluj_nowy_dokument(); break;
    case HeaderWork::DELETION:
    case HeaderWork::DELETION_KEEPING_CASH: FinishDocumentDeletion(work == HeaderWork::DELETION_KEEPING_CASH); break;
    case HeaderWork::CHANGE: FinishHeaderChange(); break;
    case HeaderWork::PAYMENT: FinishInterruptedPayment(SourceType(), WorkingYear(), takenBack); break;
    case HeaderWork::LINES: FinishLinesChange(); break;
  }
}

// The notices of work ended, by the kind of the work (a new document, a
// deletion, a change, a payment, a change of lines) and by why it was left:
// cut off with its workstation, or by its take-back there.
constexpr int KIND_PAYMENT = WorkKind(HeaderWork::PAYMENT);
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
     "Jego sumy i rozliczenie obliczono teraz ponownie z jego pozycji."}};

// Tells the operator and the error log that the work of `kind` on the
// documents `numbers` was ended: why it was left, and `end`.
void Tell(int kind, int left, const std::string& numbers, const std::string& end) {
  TellWorkEnded(kTold[kind].what, numbers, {Utf8ToMazText(kTold[kind].causes[left]), end});
}

// The end of a payment's notice: whether it was finished or taken back,
// and what the document stands paid.
std::string PaymentEnd(bool takenBack) {
  const char* format = takenBack ? "Jego zapłata została teraz wycofana: zapłacono %.2f."
                                 : "Jego zapłata została teraz dokończona: zapłacono %.2f.";
  return PrintfQStr(Utf8ToMazText(format).c_str(), f4double(H("KZA")));
}

// Ends the work of the current header when it is still a dead one's, under
// the table's lock; its number, or "" when the work could not end: a new
// or deleted document is gone, a changed one bears its mark no more. A
// payment's end into `paymentEnd`.
std::string EndWhenDead(long record, const int* dead, int count, HeaderWork* work, std::string* paymentEnd) {
  DbTable* t = Z5SPRZ.table;
  // What the work's end has for the operator waits for the table's lock to go.
  BoxesHeld boxes;
  DbWholeLock lock(Z5SPRZ.table);
  if (!lock.Held()) return "";
  bool still = d4go(t, record) == 0 && !d4deleted(t) && Among(MarkedSlot(work), dead, count);
  std::string number = still ? HeaderNumber() : "";
  bool takenBack = false;
  if (still) EndMarkedWork(*work, &takenBack);
  lock.Release();
  if (!still || d4go(t, record) != 0) return "";
  bool stays = *work == HeaderWork::CHANGE || *work == HeaderWork::PAYMENT || *work == HeaderWork::LINES;
  bool ended = stays ? MarkedSlot() < 0 : d4deleted(t) != 0;
  if (ended && *work == HeaderWork::PAYMENT) *paymentEnd = PaymentEnd(takenBack);
  return ended ? number : "";
}

}  // namespace

void TellWorkEnded(const char* what, const std::string& numbers, const std::vector<std::string>& lines) {
  std::string text = Utf8ToMazText(what);
  text.replace(text.find("%s"), 2, numbers);
  for (const std::string& line : lines) text += "\n" + line;
  ShowAfterLocks([text] { db_report_mended(text.c_str()); });
}

int BeginHeaderEntry(DbField* stamp, HeaderWork work, TableHandles* headers) {
  TableHandles* t = headers ? headers : &Z5SPRZ;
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
  if (underWay && stamp) WriteMark(stamp, work);
  if (underWay) NoteWork(underWay, work);
  return 0;
}

bool HeaderEntryUnderWay() { return underWay != nullptr; }

void KeepHeaderEntryMark(DbField* stamp) {
  if (underWay && stamp) WriteMark(stamp, HeaderWork::ENTRY);
}

int HeaderMarkSlot(HeaderWork* work) { return MarkedSlot(work); }

void KeepMarkDetail(DbField* stamp, const std::string& detail) {
  char text[STAMP_LEN];
  int n = ReadMark(stamp, text);
  if (n < DETAIL_AT + MARK_DETAIL_LENGTH) return;
  std::memset(text + DETAIL_AT, ' ', MARK_DETAIL_LENGTH);
  std::memcpy(text + DETAIL_AT, detail.data(), std::min<size_t>(detail.size(), MARK_DETAIL_LENGTH));
  std::memcpy(f4ptr(stamp), text, n);
  conver_pass(f4ptr(stamp), n, 1);
}

void KeepDeletionNoticeDue() {
  HeaderWork work = HeaderWork::ENTRY;
  if (MarkedSlot(&work) >= 0 && IsDeletion(work)) KeepMarkDetail(H("INF"), NOTICE_DUE);
}

bool HeaderBearsMark(const std::string& stamp) {
  char text[STAMP_LEN];
  int n = ReadMark(H("INF"), text);
  HeaderWork work = HeaderWork::ENTRY;
  if (MarkedSlot(&work) < 0 || static_cast<int>(stamp.size()) != n || n < IDENTITY_AT + IDENTITY_LENGTH) return false;
  char written[STAMP_LEN];
  std::memcpy(written, stamp.data(), n);
  deconver_pass(written, n, 1);
  if (std::memcmp(text, written, DETAIL_AT) != 0) return false;
  // A payment's figures stand where the identity was.
  return work == HeaderWork::PAYMENT || std::memcmp(text + IDENTITY_AT, written + IDENTITY_AT, IDENTITY_LENGTH) == 0;
}

std::string HeaderMarkDetail() {
  char text[STAMP_LEN];
  if (MarkedSlot() < 0 || ReadMark(H("INF"), text) < DETAIL_AT + MARK_DETAIL_LENGTH) return "";
  return std::string(text + DETAIL_AT, MARK_DETAIL_LENGTH);
}

// Both touch this workstation's byte only for an entry of its own under way:
// a dead workstation's entry, taken back at the opening, keeps its slot's.

void EndHeaderEntry() {
  if (!underWay) return;
  db_entry_end(underWay->table);
  DropWorkNote();
  underWay = nullptr;
}

void KeepHeaderEntryUnfinished() {
  if (!underWay) return;
  db_entry_leave(underWay->table);
  // Its operator is told here, and the next opening takes it back.
  DropWorkNote();
  underWay = nullptr;
}

void RemoveInterruptedEntries() {
  DbTable* t = Z5SPRZ.table;
  // A new opening: a new slot, and no work of this workstation's under way.
  if (underWay) DropWorkNote();
  underWay = nullptr;
  int dead[MAX_DEAD];
  int count = db_entry_take_dead(t, dead, MAX_DEAD);
  if (count == 0) {
    TellWorkEndedElsewhere({});
    return;
  }
  long current = d4recno(t);
  // The headers whose end this opening tells: a note of this computer's on
  // one of them is not told again.
  std::vector<long> told;
  // The numbers whose work ended, by the kind of their work (a new
  // document, a deletion, a change, a payment) and by why it was left: cut
  // off with its workstation, or by its take-back there.
  std::string ended[WORK_KINDS][2];
  // A payment's notice says how it ended, a notice each.
  struct PaymentTold {
    std::string number, end;
    int left;
  };
  std::vector<PaymentTold> payments;
  bool stayed = false;
  // Deleted headers whose notice goes out now: their marks keep it due until then.
  std::vector<long> due;
  for (long record = d4reccount(t); record >= 1; record--) {
    if (d4go(t, record) != 0) {
      stayed = true;
      break;
    }
    HeaderWork work = HeaderWork::ENTRY;
    int slot = MarkedSlot(&work);
    bool deleted = d4deleted(t) != 0;
    if (!Among(slot, dead, count) || (deleted && !NoticeDue())) continue;
    // A deletion finished by an opening cut off before it told: only told.
    std::string paymentEnd;
    std::string number = deleted ? HeaderNumber() : EndWhenDead(record, dead, count, &work, &paymentEnd);
    if (number.empty())
      stayed = true;
    else
      told.push_back(record);
    if (!number.empty() && NoticeDue()) due.push_back(record);
    int kind = WorkKind(work);
    int left = db_entry_left(t, slot);
    if (!paymentEnd.empty()) {
      payments.push_back({number, paymentEnd, left});
      continue;
    }
    std::string& list = ended[kind][left];
    list += (list.empty() || number.empty() ? "" : ", ") + number;
  }
  // This computer's notes of what is told here go before the boxes: an
  // opening cut off at one never tells it twice.
  TellWorkEndedElsewhere(told);
  if (current > 0 && current <= d4reccount(t)) d4go(t, current);
  for (int kind = 0; kind < WORK_KINDS; kind++)
    for (int left = 0; left < 2; left++)
      if (!ended[kind][left].empty() && kTold[kind].end)
        Tell(kind, left, ended[kind][left], Utf8ToMazText(kTold[kind].end));
  for (const PaymentTold& p : payments) Tell(KIND_PAYMENT, p.left, p.number, p.end);
  // Only now are the slots free: an opening cut off before telling leaves
  // their work to the next one. A header whose work could not end, or whose
  // notice could not be taken off, keeps its slot's byte for it.
  if (!ClearNoticesDue(due)) stayed = true;
  db_entry_release(t, dead, count, stayed ? 0 : 1);
  if (current > 0 && current <= d4reccount(t)) d4go(t, current);
}

bool EndPaymentLeft() {
  DbTable* t = Z5SPRZ.table;
  long record = d4recno(t);
  if (underWay || record <= 0 || record > d4reccount(t)) return true;
  // The payment is a step of its own: an error an earlier one met was told then.
  e4set_code(t->engine, 0);
  HeaderWork work = HeaderWork::ENTRY;
  if (d4go(t, record) != 0) return false;
  if (MarkedSlot(&work) < 0 || work != HeaderWork::PAYMENT) return true;
  // Another workstation's mark: ended, as at the opening, once it is gone.
  if (MarkedSlot() != t->mark_slot) {
    RemoveInterruptedEntries();
    d4go(t, record);
    return true;
  }
  // This workstation's own, left by its take-back: ended as a dead one's is.
  int own = t->mark_slot;
  std::string end;
  std::string number = EndWhenDead(record, &own, 1, &work, &end);
  if (!end.empty()) {
    Tell(KIND_PAYMENT, 1, number, end);
    return true;
  }
  // Still left (its ending refused): what it paid is not known yet; told
  // once a batch that holds the headers lets them go.
  std::string left = PrintfQStr(Utf8ToMazText("Poprzednia zapłata dokumentu %s nie została dokończona.").c_str(),
                                HeaderNumber().c_str());
  ShowAfterLocks([left] {
    MessageWindow(MB_WARNING, left.c_str(),
                  Utf8ToMazText("Zapłać go ponownie, gdy przyczyna błędu zostanie usunięta.").c_str());
  });
  return false;
}
