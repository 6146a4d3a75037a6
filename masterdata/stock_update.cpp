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
#include "masterdata/stock_goods.h"
#include "masterdata/stock_settling.h"
#include "app/stock_journal.h"
#include "tables/masterdata_tables.h"
#include "ui/held_boxes.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/std_windows.h"
#include "ui/window4.h"

using namespace stock_goods;
using namespace stock_settling;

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
// entry byte stays for the finder of marked lines. `leaveRefused`: a
// refused change put back is left in the journal for its settling too (a
// deletion's take-back, its line standing given back).
int WriteWithHolder(StockJournal& journal, char step, const std::string& code, const std::string& before,
                    const std::string& goodsBefore, const StockHolder& holder, bool leaveRefused) {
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
  if (leaveRefused)
    journal.Leave();
  else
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
      // A deletion's take-back not made leaves its line standing given
      // back: the give-back's entry stays for the settling, which tells it.
      const bool keepsGiveBack = continues && lineChange->then == LineStockChange::Then::DELETION;
      int locked = LockFound();
      if (locked != 0 || !journal.Opened() || SettleGoodsRecord(journal, Z5TOWA.table) != 0) {
        // A take that never began leaves its give-back done: its entry goes,
        // unless it is a deletion's.
        if (keepsGiveBack)
          journal.Leave();
        else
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
            holder ? WriteWithHolder(journal, step, key, before, goodsBefore, *holder, keepsGiveBack)
                   : WriteFound() == 0 ? 1 : -1;
        if (made != 1) {
          reason = MSG_DATABASE_ERROR;
          refused = journal.Refusal();
        }
        if (written && made > 0) *written = made;
        if (made == 1 && givesBack && !continues && opened)
          lineChange->givenBack = std::move(opened);
        else if (made != STOCK_LEFT && !keepsGiveBack)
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

bool GaveBack(const char* code, int result, int written) {
  if (result != 0) return false;
  if (written != 0) return written == 1;
  std::string key = CodeOf(code);
  if (key.empty() || OpenGoods() != 0) return key.empty();
  bool missing = FindGoods(key) > 0;
  DoneWithGoods();
  return missing;
}

char HeldAfterTake(const char* code, double quantity, int written) {
  if (written == 1) return LINE_HOLDS;
  // Nothing refused where nothing was to move: no quantity, or no goods to move it.
  if (quantity == 0 || GaveBack(code, 0, written)) return LINE_HOLDS_NOTHING;
  return LINE_APPENDED;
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
