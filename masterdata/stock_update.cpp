#include "masterdata/stock_update.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/document_seeks.h"
#include "app/option_sets.h"
#include "db/change_mark.h"
#include "db/db_errors.h"
#include "db/db_lock.h"
#include "db/dbf_definition.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/error_codes.h"
#include "env/messages.h"
#include "env/numbers.h"
#include "env/paths.h"
#include "env/session/environment.h"
#include "env/session/field_text.h"
#include "env/text_buffers.h"
#include "masterdata/goods_catalogue.h"
#include "app/stock_journal.h"
#include "tables/masterdata_tables.h"
#include "ui/held_boxes.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/std_windows.h"
#include "ui/window4.h"

namespace {

constexpr int MSG_OPEN_FAILED = 20015;
constexpr int MSG_NOT_IN_CATALOGUE = 20035;
constexpr int MSG_DATABASE_ERROR = 20007;
constexpr int MSG_STOCK_NOT_UPDATED = 20120;
constexpr int MSG_PRICE_NOT_UPDATED = 20119;
constexpr int MSG_ASK_CONTINUE = 20042;
constexpr int MSG_ASK_UPDATE_PRICE = 20037;
constexpr int MSG_ASK_SELLING_PRICES = 20053;
constexpr int MSG_SELLING_NOT_UPDATED = 20118;

constexpr int CODE_MAX = 29;
constexpr int SHOWN_CODE = 9;
constexpr int SHOWN_NAME = 20;
constexpr int BOX_LINE_MAX = 70;
constexpr int QUANTITY_WIDTH = 13;
constexpr int PRICE_WIDTH = 12;
constexpr int DECIMALS = 4;
constexpr char ARROW = '\x9F';
constexpr int GROUPED_IN_WIDTH = 0x40;   // thousands groups that keep the width
constexpr char CHANGED_MARK = '\x9D';     // ZNA of goods whose price A changed

// The report window: -1 while none is open.
int reportWindow = -1;
int windowBefore = -1;
int reportRow = -1, reportHeight = -1;   // where it was made

// The handle still names the report window: the screen's windows may have
// been torn down and made anew (a restart) while the handle was kept.
bool ReportWindowAlive() {
  if (reportWindow < 0) return false;
  Window4* w = w4record(reportWindow);
  if (w && w->colourSet == ReportColours && w->row == reportRow && w->height == reportHeight) return true;
  reportWindow = -1;
  return false;
}

// Each stock value field and the price it is the value at.
struct StockValue {
  const char* value;
  const char* price;
};
constexpr StockValue STOCK_VALUES[] = {
    {"WZN", "CZN"}, {"WZB", "CZB"}, {"WSN", "CSN"}, {"WSB", "CSB"},
    {"WBN", "CBN"}, {"WBB", "CBB"}, {"WCN", "CCN"}, {"WCB", "CCB"},
};

DbField* Goods(const char* name) { return d4field(Z5TOWA.table, name); }

// The code as the caller gave it, at most 29 characters without trailing
// blanks; empty when it holds nothing.
std::string CodeOf(const char* code) {
  std::string text(code ? code : "", code ? strnlen(code, CODE_MAX) : 0);
  text.erase(text.find_last_not_of(' ') + 1);
  return text.find_first_not_of(' ') == std::string::npos ? std::string() : text;
}

// Seeks the goods by the whole code: padded to KOD's width, so a code never
// finds a longer one it begins; a code longer than KOD exists nowhere.
int SeekWholeCode(const std::string& code) {
  size_t width = f4len(Goods("KOD"));
  if (code.size() > width) return 1;
  std::string key = code;
  key.resize(width, ' ');
  return SeekTowarByKod(key.c_str());
}

std::string Cut(const char* text, size_t most) {
  std::string s(text ? text : "");
  return s.size() > most ? s.substr(0, most) : s;
}

std::string Number(double value, int width) {
  char text[32];
  int n = MemPrintDoubleFmt(text, value, width, DECIMALS | GROUPED_IN_WIDTH);
  return std::string(text, static_cast<size_t>(std::max(n, 0)));
}

void OpenReportWindow(int windowFlag, const char* title) {
  if (ReportWindowAlive()) {
    w4select(reportWindow);
    return;
  }
  windowBefore = w4select(-1);
  reportWindow = windowFlag ? DefineRaportoweWindow(17, 0, 11, 80, title, nullptr, nullptr, 0)
                            : DefineRaportoweWindow(28, 0, 1, 80, nullptr, nullptr, nullptr, 178);
  if (reportWindow < 0) return;
  w4activate(reportWindow);
  Window4* w = w4record(reportWindow);
  reportRow = w->row;
  reportHeight = w->height;
}

// The report line is the window's last line; `column` follows what was written.
struct ReportLine {
  int column = 0;
  void Write(const std::string& text) {
    if (reportWindow < 0) return;
    w4select(reportWindow);
    w4num(w4height() - 1, column, text.c_str(), static_cast<int>(text.size()));
    column += static_cast<int>(text.size());
  }
};

// A new line for the code and name of this call.
ReportLine StartReportLine(int windowFlag, const char* title, const std::string& code, const char* name) {
  OpenReportWindow(windowFlag, title);
  ReportLine line;
  if (reportWindow < 0) return line;
  w4scroll(1);
  if (windowFlag) w4clear(w4height() - 1);
  // fixed columns, so the quantities of the lines stand under each other
  std::string first = Cut(code.c_str(), SHOWN_CODE);
  first.resize(SHOWN_CODE, ' ');
  std::string shownName = Cut(name, SHOWN_NAME);
  shownName.resize(SHOWN_NAME, ' ');
  line.Write(first + " " + shownName);
  return line;
}

// The error box of a failed update, then whether to go on: 0 or -1. The
// cause is `refused` when known, else the message `reason`. Under a road's
// locks (BoxesHeld) a refusal's box waits for them to go, and its question
// is not asked: such a road stops at a refused change whatever the answer.
int ReportFailure(int heading, int reason, const StockRefusal& refused, const std::string& code, const char* name,
                  double quantity, bool ask) {
  std::string why = refused.why.empty() ? EnvFindString(reason) : refused.why;
  why.erase(0, why.find_first_not_of(' '));
  why.erase(why.find_last_not_of(' ') + 1);
  auto line = [](const char* label, const std::string& text) {
    return Cut((Utf8ToMazText(label) + text).c_str(), BOX_LINE_MAX);
  };
  std::vector<std::string> lines = {line("Powód         - ", why)};
  if (!refused.todo.empty()) lines.push_back(line("                ", refused.todo));
  lines.push_back(line("Kod           - ", code));
  lines.push_back(line("Nazwa         - ", name ? name : ""));
  lines.push_back(line("Korekta ilość - ", Number(quantity, QUANTITY_WIDTH)));
  auto box = [heading, lines] {
    std::vector<TextRef> texts = {TextRef(heading)};
    for (const std::string& text : lines) texts.push_back(TextRef(text.c_str()));
    texts.push_back(TextRef());
    MessageWindowList(MB_ERROR, texts.data());
  };
  const bool held = BoxesAreHeld() && reason != MSG_NOT_IN_CATALOGUE;
  if (held) {
    ShowAfterLocks(box);
    return -1;
  }
  box();
  if (!ask) return 0;
  return Pytanie(MSG_ASK_CONTINUE) == KEY_ESC ? -1 : 0;
}

// Stores v x price into each value field, v the quantity or 0 when it is not positive.
void StoreStockValues(double quantity) {
  double v = quantity > 0 ? quantity : 0;
  for (const StockValue& s : STOCK_VALUES) ToFieldCopyDouble(Goods(s.value), v * f4double(Goods(s.price)));
}

// `quantity` taken out of the current goods record's buffer: its stock and
// the values at its prices. The stock now.
double TakeOut(double quantity) {
  double now = FldAddDouble(Goods("ILO"), -quantity);
  StoreStockValues(now);
  return now;
}

// Closes the goods table without writing what a failed step left in its buffer.
void CloseGoods() {
  d4changed(Z5TOWA.table, 0);
  d4close(Z5TOWA.table);
}

// The goods table is open with the records of a change locked (HoldGoods),
// each code's record noted: a seek would let their locks go.
bool goodsHeld = false;
std::vector<std::pair<std::string, long>> heldRecords;

// The goods of the code: sought, or under the hold gone to as noted. 0
// found, positive when missing, negative on an error.
int FindGoods(const std::string& key) {
  if (!goodsHeld) return SeekWholeCode(key);
  for (const auto& [code, record] : heldRecords)
    if (code == key) return d4go(Z5TOWA.table, record) == 0 ? 0 : -1;
  return 1;
}

// The goods table for one update: the hold's, or opened for it. 0 or -1.
int OpenGoods() { return goodsHeld ? 0 : OpenZ5TOWA(OPEN_DBF_MUST_EXIST); }
void DoneWithGoods() {
  if (goodsHeld)
    d4changed(Z5TOWA.table, 0);
  else
    CloseGoods();
}
// The found record locked and read again: under the hold only a record it
// holds (another's lock would let the hold go).
int LockFound() {
  DbTable* table = Z5TOWA.table;
  long record = d4recno(table);
  if (goodsHeld && !d4lock_test(table, record)) return -1;
  return go_and_lock(table, record);
}
// The record written, still locked: its lock goes with the goods table's
// close, or with the hold.
int WriteFound() {
  DbTable* table = Z5TOWA.table;
  return d4write(table, d4recno(table)) == 0 && d4flush(table) == 0 ? 0 : -1;
}

// The line's record as the change leaves it: `holder`'s image, or its
// buffer, its flag saying it holds the change.
std::string HolderAfter(const StockHolder& holder) {
  DbField* flag = d4field(holder.lines, holder.flag);
  std::string image = holder.image ? *holder.image : db_record_image(holder.lines);
  image[flag->offset] = holder.holds;
  return image;
}

// The line given the record `image`, flushed unless `flush` is false (a
// step's line, flushed with the others at the step's end). 0 or -1. The
// buffer is the image afterwards when it was the image; else, and after a
// refusal, it is as it was (what an operator typed stays in the form).
int WriteHolder(const StockHolder& holder, const std::string& image, bool flush) {
  DbTable* t = holder.lines;
  long record = d4recno(t);
  std::string buffer = db_record_image(t);
  d4changed(t, 0);
  bool written = db_put_back(t, record, image) == 0 && (!flush || d4flush(t) == 0);
  if (written && !holder.image) return 0;
  d4changed(t, 0);
  std::memcpy(d4record(t), buffer.data(), buffer.size());
  return written ? 0 : -1;
}

// The operator and the error log learn of a line left holding less than
// it says by a line's change (or deletion) that stopped between its two
// steps: its workstation cut off, or its give-back's writes refused past
// the put-back of its goods.
void TellLineHoldsLess(const StockInFlight& change) {
  const bool deletion = change.step == STOCK_BACK_BEFORE_DELETE;
  std::string text = Utf8ToMazText("Sprawdź pozycję nr ") + std::to_string(change.record) +
                     Utf8ToMazText(" pliku ") + change.owner + ":\n" +
                     (deletion ? Utf8ToMazText("jej usunięcie (towar ") + change.code +
                                     Utf8ToMazText(") nie zostało dokończone.")
                               : Utf8ToMazText("zmiana jej ilości towaru ") + change.code +
                                     Utf8ToMazText(" nie została dokończona.")) +
                     "\n" + Utf8ToMazText("Pozycja nie zmienia stanu towaru, choć podaje jego ilość.") +
                     (deletion ? "\n" + Utf8ToMazText("Usuń ją ponownie.") : std::string());
  ReportMendedAfterLocks(text);
}

// The operator and the error log learn of a change whose goods hold neither
// the stock from before it nor the stock after it.
void TellStockUnknown(const StockInFlight& change) {
  auto figure = [](std::string text) { return text.erase(0, text.find_first_not_of(' ')); };
  std::string text = Utf8ToMazText("Sprawdź stan towaru ") + change.code + ":\n" +
                     Utf8ToMazText("zmiana jego ilości z ") + figure(change.before) + Utf8ToMazText(" na ") +
                     figure(change.after) + "\n" +
                     Utf8ToMazText("nie została dokończona na stanowisku, którego praca została przerwana.") + "\n" +
                     Utf8ToMazText("Pozycja nr ") + std::to_string(change.record) + Utf8ToMazText(" pliku ") +
                     change.owner + Utf8ToMazText(" nie pobiera już towaru.");
  ReportMendedAfterLocks(text);
}

int GiveLineNothing(StockJournal& journal, DbTable* lines, StockInFlight& damaged);

// The line of a settled change given the record that goes with it. A line
// standing as the change leaves it proves the change done, whatever its
// goods were judged by (LineProvesDone: an entry whose free was lost reads
// pending again, its goods moved since). Done, the record it was to have
// (or, when it was changed since, only its flag); not done, the record as
// it stands. Where the journal lost its copy of the line, it is rebuilt
// from the line when the change moved only its flag (ImagesFromLine); a
// change done that moved more, its line not written as it leaves it,
// leaves the line as damage does (GiveLineNothing): what the line was to
// hold cannot be known. Where the goods hold neither, the line is told and
// left holding nothing: what cannot be proved to be out of stock is never
// given back. A line marked as in the change stands as it did before it;
// a deleted line neither holds nor bills, and is not told. 0 or -1.
int GiveLineItsRecord(StockJournal& journal, DbTable* lines, StockInFlight& change) {
  std::string stored;
  if (db_stored_image(lines, change.record, &stored) != 0) return -1;
  if (static_cast<size_t>(change.flagAt) >= stored.size()) return -1;
  ImagesFromLine(change, stored);
  if (LineProvesDone(change, stored)) change.state = STOCK_DONE;
  std::string image = stored;
  char& flag = image[change.flagAt];
  if (flag == LINE_IN_CHANGE) flag = change.flagBefore;
  const bool asBefore = image == change.ownerBefore;
  if (change.state == STOCK_UNKNOWN) {
    TellStockUnknown(change);
    flag = LINE_HOLDS_NOTHING;
  } else if (change.ownerAfter.empty()) {
    const bool writtenAsAfter = flag == change.flagAfter && change.flagAfter != change.flagBefore;
    if (change.state == STOCK_DONE && !writtenAsAfter) {
      change.damaged = true;
      return GiveLineNothing(journal, lines, change);
    }
    if (change.state != STOCK_DONE) flag = change.flagBefore;
  } else if (change.state == STOCK_DONE && asBefore) {
    image = change.ownerAfter;
  } else if (change.state == STOCK_DONE) {
    flag = change.ownerAfter[change.flagAt];
  }
  if (LeavesLineHoldingLess(change) && image[change.flagAt] == LINE_HOLDS_NOTHING && !LineDeleted(stored))
    TellLineHoldsLess(change);
  if (image == stored) return 0;
  return db_put_back(lines, change.record, image) == 0 && d4flush(lines) == 0 ? 0 : -1;
}

// The line a damaged entry of the journal names (a line of `lines`) left
// holding nothing, the damage told and its slot freed: what the change was
// cannot be known, and nothing is given back that may be in stock already.
// 0 or -1.
int GiveLineNothing(StockJournal& journal, DbTable* lines, StockInFlight& damaged) {
  std::string stored;
  bool given = damaged.record <= d4reccount(lines) && db_stored_image(lines, damaged.record, &stored) == 0 &&
               static_cast<size_t>(damaged.flagAt) < stored.size();
  if (given && stored[damaged.flagAt] != LINE_HOLDS_NOTHING) {
    stored[damaged.flagAt] = LINE_HOLDS_NOTHING;
    given = db_put_back(lines, damaged.record, stored) == 0 && d4flush(lines) == 0;
  }
  return given && journal.Discard(damaged) == 0 ? 0 : -1;
}

// The changes of the holder's line left settled in the journal (their
// goods, these goods, settled under the lock held now) given their record
// before this change reads the line as stored: an entry left behind would
// otherwise be settled later over what this change writes. The buffer
// stays as it is. 0 or -1.
int SettleHolderLine(StockJournal& journal, const StockHolder& holder) {
  DbTable* lines = holder.lines;
  const std::string owner = StockOwnerName(lines);
  const long record = d4recno(lines);
  const std::string buffer = db_record_image(lines);
  int result = journal.Walk(
      StockJournal::Nameless::KEPT,
      [&](const StockInFlight& entry) {
        return entry.owner == owner && entry.record == record && (entry.damaged || entry.state != STOCK_PENDING);
      },
      [&](StockInFlight& change) {
        // A damaged one leaves the line holding nothing: not what the caller read, so its change is refused.
        if (change.damaged) {
          GiveLineNothing(journal, lines, change);
          return -1;
        }
        if (change.state == STOCK_PENDING || GiveLineItsRecord(journal, lines, change) != 0) return -1;
        // Given nothing as damage is: refused as above.
        return change.damaged ? -1 : journal.Free(change);
      });
  d4changed(lines, 0);
  std::memcpy(d4record(lines), buffer.data(), buffer.size());
  return result;
}

// The line given back its record as stored before the change, its buffer
// kept as it is. 0 or -1.
int PutHolderBack(DbTable* lines, const std::string& image) {
  const std::string buffer = db_record_image(lines);
  d4changed(lines, 0);
  bool back = db_put_back(lines, d4recno(lines), image) == 0 && d4flush(lines) == 0;
  d4changed(lines, 0);
  std::memcpy(d4record(lines), buffer.data(), buffer.size());
  return back ? 0 : -1;
}

// The line's record held from before its mark to after its last write
// (unless its caller holds it already): a line found marked as in a change
// while its lock is free was left so by a workstation cut off.
class LineLock {
 public:
  LineLock(DbTable* lines, long record) : lines(lines), taken(!d4lock_test(lines, record)) {
    const int locked = taken ? d4lock(lines, record) : 0;
    held = locked == 0;
    givenUp = locked == r4locked;
  }
  ~LineLock() {
    if (taken && held) d4unlock(lines);
  }
  LineLock(const LineLock&) = delete;
  LineLock& operator=(const LineLock&) = delete;
  bool Held() const { return held; }
  // The wait for another workstation's hold of the line given up.
  bool GivenUp() const { return givenUp; }

 private:
  DbTable* lines;
  bool taken;
  bool held = false;
  bool givenUp = false;
};

// The goods' new stock in the buffer of their locked record, written with
// the line that holds it: the change in the journal from before the goods'
// write to after the line's, the line marked as in the change between the
// entry and the goods (unless the step marked it), and the lines' entry
// byte set meanwhile (unless the step or the document's work holds it). A
// step's line is flushed with the others at the step's end, which frees
// its entry. A refused write puts the line and the goods back as they were
// (whether or not its write reached the disk), past the refusal told. 1
// written; 0 or -1 nothing of it stands (the goods put back after a
// refused line, or their own write refused); STOCK_LEFT when a put-back
// was refused too: the journal keeps the change for its settling, and the
// entry byte stays for the finder of marked lines.
int WriteWithHolder(StockJournal& journal, char step, const std::string& code, const std::string& before,
                    const std::string& goodsBefore, const StockHolder& holder) {
  DbTable* goods = Z5TOWA.table;
  DbTable* lines = holder.lines;
  StockInFlight change;
  change.step = step;
  change.code = code;
  change.before = before;
  change.after = StockFieldText(Z5TOWA.table);
  change.owner = StockOwnerName(lines);
  change.record = d4recno(lines);
  change.flagAt = static_cast<int>(d4field(lines, holder.flag)->offset);
  change.ownerAfter = HolderAfter(holder);
  const LineLock lock(lines, change.record);
  if (!lock.Held() || SettleHolderLine(journal, holder) != 0 ||
      db_stored_image(lines, change.record, &change.ownerBefore) != 0)
    return -1;
  // A change in the step's own journal; a line it marked stands, for its
  // entry, as it did before the mark.
  const StockStep* inStep = holder.step && holder.step->journal.get() == &journal ? holder.step : nullptr;
  const std::string* premarked = inStep ? inStep->BeforeMark(change.record, change.ownerBefore) : nullptr;
  if (premarked) change.ownerBefore = *premarked;
  const bool stepEntry = holder.step && holder.step->entryOf == lines;
  LinesWork* work = stepEntry ? nullptr : LinesWork::Of(lines);
  const bool ownEntry = !stepEntry && !work;
  if (work && !work->EntrySet()) return -1;
  if (ownEntry && db_entry_begin(lines) == DB_ENTRY_REFUSED) return -1;
  if (journal.Begin(change) != 0) {
    if (ownEntry) db_entry_end(lines);
    return -1;
  }
  std::string marked = change.ownerBefore;
  marked[change.flagAt] = LINE_IN_CHANGE;
  const bool markWritten = premarked || PutHolderBack(lines, marked) == 0;
  const bool goodsWritten = markWritten && WriteFound() == 0;
  if (goodsWritten && WriteHolder(holder, change.ownerAfter, !inStep) == 0) {
    // Left should the entry stay: the settling finds it done and the line as
    // it is to be. A give-back's entry waits, done, for its take (or its
    // line's deletion). Within a work, the line as written proves the
    // change until the work's end.
    if (step == STOCK_BACK_BEFORE_TAKE || step == STOCK_BACK_BEFORE_DELETE) {
      journal.Done();
    } else {
      const bool proved = work && change.ownerAfter != change.ownerBefore;
      journal.End(proved);
      if (proved) work->FreeUnsynced(goods->file.name);
    }
    if (ownEntry) db_entry_end(lines);
    return 1;
  }
  DbTakeBack scope(goods->engine);
  // The line's record (its mark, or as the change leaves it) may have
  // reached the disk before its write was refused: it goes back before the
  // goods, which stay as written while it may stand as the change leaves it.
  const bool lineBack = PutHolderBack(lines, change.ownerBefore) == 0;
  d4changed(goods, 0);
  std::memcpy(d4record(goods), goodsBefore.data(), goodsBefore.size());
  if (!lineBack || (markWritten && WriteFound() != 0) || scope.Refused()) {
    db_entry_leave(lines);
    return STOCK_LEFT;
  }
  journal.End();
  if (ownEntry) db_entry_end(lines);
  return goodsWritten ? 0 : -1;
}

}  // namespace

int aktualizuj_ilosc(const char* code, const char* name, double quantity, int windowFlag, int* written,
                     const StockHolder* holder) {
  if (written) *written = 0;
  if (quantity == 0) return 0;
  std::string key = CodeOf(code);
  if (key.empty()) return 0;

  int reason = 0;
  // The cause, when the journal or the engine knows it.
  StockRefusal refused;
  DbEngine* engine = &EnvCurrent()->engine;
  e4refused_clear(engine);
  if (OpenGoods() != 0) {
    reason = MSG_OPEN_FAILED;
  } else {
    ReportLine line = StartReportLine(windowFlag, Utf8ToMazText("AKTUALIZACJA ILOŚCI").c_str(), key, name);
    int found = FindGoods(key);
    if (found != 0) {
      reason = found > 0 ? MSG_NOT_IN_CATALOGUE : MSG_DATABASE_ERROR;
    } else {
      DbField* stock = Goods("ILO");
      line.Write(" " + Utf8ToMazText("Ilość: ") + " " + Number(f4double(stock), QUANTITY_WIDTH));
      // A line's take continues the entry of its give-back; a step's line
      // finds its entry in the step's journal.
      LineStockChange* lineChange = holder ? holder->change : nullptr;
      StockJournal* stepJournal = holder && holder->step ? holder->step->journal.get() : nullptr;
      const bool continues = lineChange && lineChange->givenBack;
      std::unique_ptr<StockJournal> opened;
      if (continues)
        opened = std::move(lineChange->givenBack);
      else if (!stepJournal)
        opened = std::make_unique<StockJournal>(Z5TOWA.table->file.name);
      StockJournal& journal = opened ? *opened : *stepJournal;
      const bool givesBack = lineChange && holder->holds == LINE_HOLDS_NOTHING;
      const char step = continues   ? STOCK_TAKE_AFTER_BACK
                        : !givesBack ? STOCK_ALONE
                        : lineChange->then == LineStockChange::Then::DELETION ? STOCK_BACK_BEFORE_DELETE
                                                                               : STOCK_BACK_BEFORE_TAKE;
      int locked = LockFound();
      if (locked != 0 || !journal.Opened() || SettleGoodsRecord(journal, Z5TOWA.table) != 0) {
        // A take that never began leaves its give-back done: its entry goes.
        journal.End();
        reason = MSG_DATABASE_ERROR;
        if (locked == r4locked)
          refused = {Utf8ToMazText("Towar jest zablokowany na innym stanowisku."),
                     Utf8ToMazText("Powtórz operację, gdy zostanie zwolniony.")};
        else if (locked == 0)
          refused = journal.Refusal();
      } else {
        std::string goodsBefore = db_record_image(Z5TOWA.table);
        std::string before = StockFieldText(Z5TOWA.table);
        double now = TakeOut(quantity);
        line.Write(std::string(" ") + ARROW + " " + Number(now, QUANTITY_WIDTH));
        if (warehouseOptions.signalBelowMinimum == 'T' && f4double(Goods("ILM")) >= now) {
          line.Write(" MINIMUM !");
          beep();
        }
        int made =
            holder ? WriteWithHolder(journal, step, key, before, goodsBefore, *holder) : WriteFound() == 0 ? 1 : -1;
        if (made != 1) {
          reason = MSG_DATABASE_ERROR;
          refused = journal.Refusal();
        }
        if (written && made > 0) *written = made;
        if (made == 1 && givesBack && !continues && opened)
          lineChange->givenBack = std::move(opened);
        else if (made != STOCK_LEFT)
          journal.End();
        else
          journal.Leave();
      }
    }
    if (reason == MSG_DATABASE_ERROR && refused.why.empty()) refused = WriteRefusal(engine);
    if (reason != 0) {
      // The failure is told below; closing the goods after it is part of
      // its take-back, and the engine goes on past that, so that the
      // caller can still note on its line what the update left.
      DbTakeBack scope(Z5TOWA.table->engine);
      DoneWithGoods();
      scope.Refused();
    } else {
      DoneWithGoods();
    }
  }

  int result = 0;
  if (reason != 0)
    result = ReportFailure(MSG_STOCK_NOT_UPDATED, reason, refused, key, name, quantity,
                           !(reason == MSG_NOT_IN_CATALOGUE && windowFlag == 0));
  if (result == -1) ShowAfterLocks([windowFlag] { zamknij_okno_raportu(windowFlag); });
  return result;
}

LineStockChange::LineStockChange(Then then) : then(then) {}

LineStockChange::~LineStockChange() {
  if (givenBack) givenBack->End();
}

StockStep::StockStep(DbTable* lines, const char* flag, const std::vector<StockMove>& moves) : lines(lines) {
  if (!goodsHeld) return;
  DbTable* goods = Z5TOWA.table;
  const std::string owner = StockOwnerName(lines);
  flagAt = d4field(lines, flag)->offset;
  std::vector<std::string> codes;
  std::vector<StockInFlight> changes;
  for (const StockMove& move : moves) {
    const std::string key = CodeOf(move.code.c_str());
    if (key.empty() || move.quantity == 0 || std::find(codes.begin(), codes.end(), key) != codes.end()) continue;
    codes.push_back(key);
    if (FindGoods(key) != 0) continue;
    StockInFlight change;
    change.code = key;
    change.before = StockFieldText(goods);
    // The figure as the line's update leaves it, the buffer kept as read.
    const std::string buffer = db_record_image(goods);
    TakeOut(move.quantity);
    change.after = StockFieldText(goods);
    d4changed(goods, 0);
    std::memcpy(d4record(goods), buffer.data(), buffer.size());
    change.owner = owner;
    change.record = move.record;
    change.flagAt = static_cast<int>(flagAt);
    if (db_stored_image(lines, move.record, &change.ownerBefore) != 0) return;
    change.ownerAfter = change.ownerBefore;
    change.ownerAfter[flagAt] = move.holds;
    changes.push_back(std::move(change));
  }
  if (changes.empty()) return;
  auto prepared = std::make_unique<StockJournal>(goods->file.name);
  if (!prepared->Opened() || prepared->Prepare(changes) != 0) return;
  journal = std::move(prepared);
  // Set once for the step's lines (or kept so by the document's work); refused, each line sets it itself.
  LinesWork* work = LinesWork::Of(lines);
  if (work ? !work->EntrySet() : db_entry_begin(lines) == DB_ENTRY_REFUSED) return;
  entryOf = lines;
  entrySetHere = !work;
  // The lines marked as in their change, all held from their mark to their
  // last write: the step's lines locked now unless their caller holds them
  // all (a line's own lock would let the others go).
  std::vector<long> records;
  for (const StockMove& move : moves)
    if (std::find(records.begin(), records.end(), move.record) == records.end()) records.push_back(move.record);
  const auto held = [lines](long record) { return d4lock_test(lines, record) != 0; };
  if (std::none_of(records.begin(), records.end(), held)) {
    lockedLines = db_wait_for_other(
                      [&] { return d4lock_group(lines, records.data(), static_cast<int>(records.size())); }, 0) == 0;
    if (!lockedLines) return;
  } else if (!std::all_of(records.begin(), records.end(), held)) {
    return;
  }
  d4changed(lines, 0);
  for (const StockInFlight& change : changes) {
    if (change.ownerBefore[flagAt] == LINE_IN_CHANGE) continue;
    std::string mark = change.ownerBefore;
    mark[flagAt] = LINE_IN_CHANGE;
    // Refused (as the flush below), the engine's code stops the step before
    // any goods write, and its end takes the marks back.
    if (db_put_back(lines, change.record, mark) != 0) return;
    marked.emplace_back(change.record, change.ownerBefore);
  }
  // On the disk before the step's first goods write.
  d4flush(lines);
}

StockStep::~StockStep() {
  if (!finished) End(true);
}

const std::string* StockStep::BeforeMark(long record, const std::string& stored) const {
  for (const auto& [line, before] : marked) {
    if (line != record) continue;
    const bool standsMarked = stored.size() == before.size() && stored[flagAt] == LINE_IN_CHANGE &&
                              stored.compare(0, flagAt, before, 0, flagAt) == 0 &&
                              stored.compare(flagAt + 1, std::string::npos, before, flagAt + 1) == 0;
    return standsMarked ? &before : nullptr;
  }
  return nullptr;
}

int StockStep::Finish() {
  if (finished) return 0;
  return End(false);
}

int StockStep::End(bool stopped) {
  finished = true;
  DbEngine* engine = lines->engine;
  // Past a refusal told before, or as the take-back of a step that
  // stopped: the step's own refusals are not told, and the engine keeps
  // the code it had.
  const int earlier = e4set_code(engine, 0);
  const bool quietly = stopped || earlier < 0;
  const int quiet = quietly ? e4quiet(engine, 1) : -1;
  if (quietly) d4changed(lines, 0);
  const std::string owner = StockOwnerName(lines);
  bool whole = true;
  // A line never reached keeps its record from before its mark; one whose
  // mark cannot be taken off keeps its entry for the settling.
  for (const auto& [record, before] : marked) {
    std::string stored;
    if (db_stored_image(lines, record, &stored) == 0 && BeforeMark(record, stored) == nullptr) continue;
    if (db_put_back(lines, record, before) != 0) {
      whole = false;
      if (journal) journal->LeaveUnbegun(owner, record);
    }
  }
  // The lines' last writes on the disk before their entries are freed.
  const bool written = d4flush(lines) == 0;
  if (journal && written)
    journal->FreeStep();
  else if (journal)
    journal->LeaveStep();
  if (!written && entryOf) db_entry_leave(lines);
  if (entrySetHere) db_entry_end(lines);
  if (lockedLines) d4unlock(lines);
  if (quietly || (earlier != 0 && engine->error_code >= 0)) e4set_code(engine, earlier);
  if (quiet >= 0) e4quiet(engine, quiet);
  return whole && written ? 0 : -1;
}

namespace {

// The innermost document's work under way.
LinesWork* currentWork = nullptr;

}  // namespace

LinesWork::LinesWork(DbTable* lines) : lines(lines), outer(currentWork) { currentWork = this; }

LinesWork::~LinesWork() {
  currentWork = outer;
  // Before anything writes the work's lines again, which then prove nothing.
  if (!unsyncedOf.empty()) StockJournal(unsyncedOf.c_str()).Sync();
  if (entrySet) db_entry_end(lines);
}

LinesWork* LinesWork::Of(DbTable* lines) {
  LinesWork* work = currentWork;
  while (work && work->lines != lines) work = work->outer;
  return work;
}

bool LinesWork::EntrySet() {
  if (entrySet) return true;
  const int slot = db_entry_begin(lines);
  entrySet = slot >= 0;
  return slot != DB_ENTRY_REFUSED;
}

bool GaveBack(const char* code, int result, int written) {
  if (result != 0) return false;
  if (written != 0) return written == 1;
  std::string key = CodeOf(code);
  if (key.empty() || OpenGoods() != 0) return key.empty();
  bool missing = FindGoods(key) > 0;
  DoneWithGoods();
  return missing;
}

int HoldGoods(const std::vector<std::string>& codes) {
  ReleaseGoods();
  std::vector<long> records;
  for (const std::string& code : codes) {
    std::string key = CodeOf(code.c_str());
    if (key.empty()) continue;
    if (!goodsHeld) {
      if (OpenZ5TOWA(OPEN_DBF_MUST_EXIST) != 0) return -1;
      goodsHeld = true;
    }
    int found = SeekWholeCode(key);
    if (found < 0) {
      ReleaseGoods();
      return -1;
    }
    long record = d4recno(Z5TOWA.table);
    if (found != 0) continue;
    heldRecords.emplace_back(key, record);
    if (std::find(records.begin(), records.end(), record) == records.end()) records.push_back(record);
  }
  if (records.empty()) return 0;
  DbTable* table = Z5TOWA.table;
  int locked = db_wait_for_other(
      [&] { return d4lock_group(table, records.data(), static_cast<int>(records.size())); }, 0);
  if (locked == 0) return 0;
  ReleaseGoods();
  return locked == r4locked ? r4locked : -1;
}

void ReleaseGoods() {
  heldRecords.clear();
  if (!goodsHeld) return;
  goodsHeld = false;
  d4changed(Z5TOWA.table, 0);
  d4unlock(Z5TOWA.table);
  CloseGoods();
}

namespace {

// The goods of `code` locked while the changes left on them are settled,
// as any change of them settles them first; goods no longer in the
// catalogue settle theirs as unknown. `read` is the journal as the caller
// read it. 0 or -1.
int SettleGoodsOf(StockJournal& journal, const std::string& code, std::vector<StockInFlight>& read) {
  int found = FindGoods(code);
  if (found < 0) return -1;
  if (found > 0) {
    // The first that cannot be settled ends the walk.
    bool refused = false;
    return journal.Walk(
        read, StockJournal::Nameless::KEPT,
        [&](const StockInFlight& left) {
          return !refused && !left.damaged && left.state == STOCK_PENDING && left.code == code;
        },
        [&](StockInFlight& change) {
          refused = !change.damaged && change.state == STOCK_PENDING && journal.Settle(change, STOCK_UNKNOWN) != 0;
          return refused ? -1 : 0;
        });
  }
  if (LockFound() != 0) return -1;
  int result = SettleGoodsRecord(journal, Z5TOWA.table, &read);
  if (!goodsHeld) d4unlock(Z5TOWA.table);
  return result;
}

// The field in which a line of `lines` says what it holds: a warehouse
// line's STP, any other's STA.
const char* LineFlagName(DbTable* lines) { return d4field_number(lines, "STP") > 0 ? "STP" : "STA"; }

// The operator and the error log learn of a line left marked as in a
// change of its goods' stock whose entry the journal `journal` no longer
// holds: what the change did cannot be known. The box waits for the locks
// held around it.
void TellLineLeftMarked(const std::string& code, const std::string& journal, const std::string& owner, long record) {
  std::string text = Utf8ToMazText("Sprawdź stan towaru ") + code + ":\n" + Utf8ToMazText("dziennik zmian stanu ") +
                     journal + Utf8ToMazText(" utracił zmianę jego ilości,") + "\n" +
                     Utf8ToMazText("nie dokończoną na stanowisku, którego praca została przerwana.") + "\n" +
                     Utf8ToMazText("Pozycja nr ") + std::to_string(record) + Utf8ToMazText(" pliku ") + owner +
                     Utf8ToMazText(" nie pobiera już towaru.");
  ReportMendedAfterLocks(text);
}

// Whether `entries` (the journal as read) hold a change of the line
// `record` of the lines named `owner`.
bool EntryOfLine(const std::vector<StockInFlight>& entries, const std::string& owner, long record) {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const StockInFlight& e) { return e.owner == owner && e.record == record; });
}

// The line `record` of `lines` found marked as in a change of its stock,
// proved under its lock, its road's or taken here (a change under way
// holds its line from before its mark to its last write, and is waited
// for): still marked once held, with no entry of it in the journal read
// again then, it was left so by a workstation cut off whose entry is lost.
// What that change did cannot be known: the line is left holding nothing,
// written, and told (naming its goods and the line), the box after the
// locks. 1 when it was left so, 0 when it is marked no more, -1 when it
// could not be held (`*givenUp` set when its wait was given up), read or
// written, or its entry stands (the settling's).
int SettleLineLeftMarked(StockJournal& journal, DbTable* lines, long record, bool* givenUp) {
  // Taken, its lock would let go of the lines its road holds: left for a later settling.
  if (!d4lock_test(lines, record) && lines->lock_count > 0) return -1;
  const LineLock lock(lines, record);
  *givenUp = *givenUp || lock.GivenUp();
  const size_t flagAt = d4field(lines, LineFlagName(lines))->offset;
  std::string stored;
  if (!lock.Held() || db_stored_image(lines, record, &stored) != 0) return -1;
  if (stored[flagAt] != LINE_IN_CHANGE) return 0;
  bool unreadable = false;
  const std::string owner = StockOwnerName(lines);
  if (EntryOfLine(journal.Entries(&unreadable), owner, record) || unreadable) return -1;
  DbField* code = d4field(lines, "KOT");
  std::string goods(stored, code->offset, f4len(code));
  goods.erase(goods.find_last_not_of(' ') + 1);
  stored[flagAt] = LINE_HOLDS_NOTHING;
  if (db_put_back(lines, record, stored) != 0 || d4flush(lines) != 0) return -1;
  TellLineLeftMarked(goods, StockJournalName(Z5TOWA.table->file.name), owner, record);
  return 1;
}

// At most so many workstations' entry bytes are found dead at once.
constexpr int MAX_DEAD_ENTRIES = 64;

// The lines of `lines` that workstations cut off left marked as in a
// change (found while a dead entry byte of theirs says one may be) whose
// entry `journal` no longer holds: each settled as SettleLineLeftMarked
// settles it. A line whose entry stands is a live change's, left to it.
// The dead bytes are cleared once all are, and let go before anything is
// told. The count left so, or -1 when one could not be read or written
// (`*givenUp` as there).
int SettleLinesLeftMarked(StockJournal& journal, DbTable* lines, bool* givenUp) {
  int dead[MAX_DEAD_ENTRIES];
  const int count = db_entry_take_dead(lines, dead, MAX_DEAD_ENTRIES);
  if (count == 0) return 0;
  bool unreadable = false;
  const std::vector<StockInFlight> entries = journal.Entries(&unreadable);
  bool whole = !unreadable;
  int left = 0;
  const std::string owner = StockOwnerName(lines);
  const size_t flagAt = d4field(lines, LineFlagName(lines))->offset;
  for (long record = 1; whole && record <= d4reccount(lines); record++) {
    std::string stored;
    if (db_stored_image(lines, record, &stored) != 0) {
      whole = false;
      break;
    }
    if (stored[flagAt] != LINE_IN_CHANGE || EntryOfLine(entries, owner, record)) continue;
    const int settled = SettleLineLeftMarked(journal, lines, record, givenUp);
    if (settled < 0) whole = false;
    if (settled > 0) left++;
  }
  db_entry_release(lines, dead, count, whole ? 1 : 0);
  return whole ? left : -1;
}

// The journal's refusal told with its cause under `heading` (UTF-8).
void TellJournalRefusal(const char* heading, const StockRefusal& why) {
  auto box = [heading = Utf8ToMazText(heading), why] {
    MessageWindow(MB_ERROR, heading.c_str(), why.why.c_str(), why.todo.c_str());
  };
  if (BoxesAreHeld())
    ShowAfterLocks(box);
  else
    box();
}

}  // namespace

char SettledStoredFlag(DbTable* lines, const char* flag) {
  const std::string buffer = db_record_image(lines);
  const long record = d4recno(lines);
  std::string stored;
  d4changed(lines, 0);
  const bool read = SettleStockOf(lines, record) == 0 && db_stored_image(lines, record, &stored) == 0;
  std::memcpy(d4record(lines), buffer.data(), buffer.size());
  return read ? stored[d4field(lines, flag)->offset] : 0;
}

char LineFlagToMoveBy(DbTable* lines, const char* flag) {
  DbField* field = d4field(lines, flag);
  const long record = d4recno(lines);
  if (f4char(field) != LINE_IN_CHANGE) return static_cast<char>(f4char(field));
  // Its settling reads it again.
  return SettleStockOf(lines, record) == 0 ? static_cast<char>(f4char(field)) : 0;
}

int SettleStockLeftWith(DbTable* lines) {
  // Nothing left with this table's lines, and no entry byte that says a
  // line may be left marked: the goods are not opened for it.
  if (!goodsHeld && !StockJournalHoldsAny(Z5TOWAName().c_str(), StockOwnerName(lines)) &&
      !db_entry_standing_of(lines))
    return 0;
  return SettleStockOf(lines);
}

int SettleStockOf(DbTable* lines, long record) {
  // What the settling tells waits for its locks (the goods', the journal's
  // slots, the lines' and their dead entry bytes') to be let go, and for its
  // road's.
  BoxesHeld boxes;
  int opened = OpenGoods();
  // No goods: no stock was ever moved.
  if (opened == r4missing) return 0;
  if (opened != 0) return -1;
  std::string owner = StockOwnerName(lines);
  long current = d4recno(lines);
  bool moved = false;
  int result = 0;
  {
    StockJournal journal(Z5TOWA.table->file.name);
    bool unreadable = false;
    std::vector<StockInFlight> left = journal.Entries(&unreadable);
    if (!journal.Opened() || unreadable) result = -1;
    auto wanted = [&](const StockInFlight& entry) {
      if (entry.owner != owner || (record > 0 && entry.record != record)) return false;
      // Its goods settle it first, from the same read, under their lock.
      if (entry.damaged || entry.state != STOCK_PENDING || SettleGoodsOf(journal, entry.code, left) == 0) return true;
      result = -1;
      return false;
    };
    auto give = [&](StockInFlight& change) {
      int given = change.damaged                  ? GiveLineNothing(journal, lines, change)
                  : change.state == STOCK_PENDING ? -1
                                                  : GiveLineItsRecord(journal, lines, change);
      moved = moved || change.damaged || change.state != STOCK_NOT_DONE;
      return given == 0 && !change.damaged ? journal.Free(change) : given;
    };
    // Damage that names no line is told here as well, before any flag is read.
    if (journal.Walk(left, StockJournal::Nameless::DISCARDED, wanted, give) != 0) result = -1;
    bool givenUp = false;
    if (result == 0) {
      const int found = SettleLinesLeftMarked(journal, lines, &givenUp);
      // With a record only its line is to be trusted: the others found are
      // left to a later settling (their dead bytes kept).
      if (found < 0 && record == 0) result = -1;
      moved = moved || found != 0;
    }
    // The line its road reads, marked still: whatever no entry settled is
    // proved, with no dead entry byte behind it (a side file that could not
    // be opened, a table opened alone), and read again.
    std::string stored;
    if (result == 0 && record > 0 && record <= d4reccount(lines) && db_stored_image(lines, record, &stored) == 0 &&
        stored[d4field(lines, LineFlagName(lines))->offset] == LINE_IN_CHANGE) {
      if (SettleLineLeftMarked(journal, lines, record, &givenUp) < 0) result = -1;
      moved = true;
    }
    // Its own refusal (a file that cannot be opened, read or written), or a
    // line's wait given up; the engine tells its own. The flags of the lines
    // it holds changes of cannot be trusted until it can be.
    const StockRefusal refused = givenUp ? FileRefusal(owner, PLAT_CAUSE_HELD) : journal.Refusal();
    if ((result != 0 || givenUp) && !refused.why.empty())
      TellJournalRefusal("Nie rozliczono zmian stanu towarów !", refused);
  }
  DoneWithGoods();
  if (moved && current > 0 && current <= d4reccount(lines) && d4go(lines, current) != 0) result = -1;
  return result;
}

std::string GoodsJournalGeneration(std::string* journal) {
  // Named, not opened: the caller may hold the goods open.
  const std::string goods = Z5TOWAName();
  if (journal) *journal = StockJournalName(goods.c_str());
  return StockJournalGeneration(goods.c_str());
}

int MakeGoodsJournal(std::string* generation) {
  const std::string goods = Z5TOWAName();
  generation->clear();
  // No goods: no stock can move.
  if (!EnvFileExists(goods.c_str())) return 0;
  StockJournal journal(goods.c_str());
  if (journal.Make() == 0) {
    *generation = journal.Generation();
    return 0;
  }
  TellJournalRefusal("Nie rozpoczęto pracy nad dokumentem !", journal.Refusal());
  return -1;
}

namespace {

// After the new purchase price is in the buffer of the locked record: the
// two questions and the write. 0, or the reason of a failure.
int ConfirmPriceChange() {
  DbTable* table = Z5TOWA.table;
  if (Pytanie(MSG_ASK_UPDATE_PRICE) == KEY_ESC) {
    // Nothing is written: the buffered change goes and the record is free again.
    d4changed(table, 0);
    d4unlock(table);
    return 0;
  }
  if (Pytanie(MSG_ASK_SELLING_PRICES) != KEY_ESC) {
    std::string kept(d4record(table), d4record_width(table));
    double keptGross = f4double(Goods("CSB"));
    if (ustal_ceny_sprzedazy() != 0) {
      Uwaga(MSG_SELLING_NOT_UPDATED);
      std::memcpy(d4record(table), kept.data(), kept.size());
    } else if (warehouseOptions.markChanges == 'T' &&
               ROUND(f4double(Goods("CSB")), DECIMALS) != ROUND(keptGross, DECIMALS)) {
      f4assign_char(Goods("ZNA"), CHANGED_MARK);
    }
  }
  return write_and_unlock(table) != 0 ? MSG_DATABASE_ERROR : 0;
}

}  // namespace

int aktualizuj_cene_zakupu(const char* code, const char* name, double quantity, double price, int windowFlag) {
  std::string key = CodeOf(code);
  if (key.empty()) return 0;

  int reason = 0;
  if (OpenZ5TOWA(OPEN_DBF_MUST_EXIST) != 0) {
    reason = MSG_OPEN_FAILED;
  } else {
    int found = SeekWholeCode(key);
    if (found == 0 && ROUND(price, DECIMALS) == ROUND(f4double(Goods("CZN")), DECIMALS)) {
      CloseGoods();
      return 0;
    }
    ReportLine line = StartReportLine(windowFlag, "AKTUALIZACJA CENY", key, name);
    if (found != 0) {
      reason = found > 0 ? MSG_NOT_IN_CATALOGUE : MSG_DATABASE_ERROR;
    } else {
      line.Write(" Cena  : " + Number(f4double(Goods("CZN")), PRICE_WIDTH));
      if (go_and_lock(Z5TOWA.table, d4recno(Z5TOWA.table)) != 0) {
        reason = MSG_DATABASE_ERROR;
      } else {
        DbField* net = Goods("CZN");
        DbField* gross = Goods("CZB");
        ToFieldCopyDouble(net, price);
        ToFieldCopyDouble(gross, f4double(net) + f4double(net) * f4double(Goods("VZS")) / 100);
        double stock = f4double(Goods("ILO"));
        ToFieldCopyDouble(Goods("WZN"), std::max(stock * f4double(net), 0.0));
        ToFieldCopyDouble(Goods("WZB"), std::max(stock * f4double(gross), 0.0));
        line.Write(std::string(" ") + ARROW + " " + Number(f4double(net), PRICE_WIDTH));
        reason = ConfirmPriceChange();
      }
    }
    CloseGoods();
  }

  int result = 0;
  if (reason != 0) result = ReportFailure(MSG_PRICE_NOT_UPDATED, reason, {}, key, name, quantity, true);
  if (result == -1) zamknij_okno_raportu(0);
  return result;
}

void zamknij_okno_raportu(int pause) {
  if (!ReportWindowAlive()) return;
  if (pause) MessageWindow(MB_INFO);
  w4deactivate(reportWindow);
  w4close(reportWindow);
  reportWindow = -1;
  w4select(windowBefore);
}
