// The lines of a warehouse document: their arithmetic, the stock rules and
// the line editor of one document.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "app/module_entries.h"
#include "app/option_sets.h"
#include "app/prompts.h"
#include "app/stock_journal.h"
#include "app/vat_services.h"
#include "db/db_index.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/messages.h"
#include "env/numbers.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "env/text_buffers.h"
#include "masterdata/appended_lines.h"
#include "masterdata/line_deletion.h"
#include "masterdata/lines_change.h"
#include "masterdata/price_arithmetic.h"
#include "masterdata/stock_update.h"
#include "masterdata/warehouse_documents.h"
#include "ui/browse.h"
#include "ui/definition_lists.h"
#include "ui/get4.h"
#include "ui/held_boxes.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/std_windows.h"
#include "ui/window4.h"

namespace {

constexpr int MSG_LINES_TITLE = 164;    // "Dowód przesunięcia nr %s z dnia %s"
constexpr int MSG_TOO_LARGE = 20160;    // "Przekroczona maks. wartość %s !"
constexpr double VALUE_LIMIT = 100000000.0;
constexpr int RIGHT_END = 6;
constexpr int16_t RES_LINE_FORM = 271;
constexpr int FORM_LINES = 11;
constexpr int KEY_ALT_I = 0x1700;
constexpr int FIRST_YEAR_2024 = 2024;
constexpr int NAME_COLUMN_WIDTH = 27;
constexpr int LINES = 6;   // NA1 to NA6

DbTable* Lines() { return stronaMagazynu->lines->table; }
DbField* Line(const char* name) { return d4field(Lines(), name); }
DbField* Header(const char* name) { return d4field(stronaMagazynu->headers->table, name); }

// The handle's own slot of a line field: lists keep pointers to it.
DbField** Bound(const char* name) {
  DbField* field = Line(name);
  for (DbField*& bound : stronaMagazynu->lines->field)
    if (bound == field) return &bound;
  return nullptr;
}

std::string Sys(const char* utf8) { return Utf8ToMazText(utf8); }

// The line's goods code without its padding, as the code field's validator
// compares it: a code kept padded is never the one accepted last, and the
// line would be filled from the catalogue again (its typed price lost).
std::string CodeOfLine() { return FldQStr(Line("KOT"), QS_RTRIM); }

bool StockOn() { return warehouseOptions.stockOnEntry == 'T'; }

// ---- the editor's state

struct Editor {
  int net;
  int view;
  int menu;
  char oldCode[33];
  char oldName[41];
  double oldQuantity;
  double oldPrice;
  char oldStp;
  char title[121];
  ScrollColumn columns[6];
  TextCtrl panel[16];
  TextCtrl formTexts[24];
  EditCtrl form[20];
  // The line as stored when its modify began: what a modify's give-back
  // leaves holding nothing, what a refused modify gives back its record
  // with the stock it held (none left to give back when empty). Each
  // editor keeps its own: one opened inside another never writes the outer
  // one's line.
  std::string storedBeforeModify;
  // The line's deletion from its give-back to the write of its record
  // deleted (or the take-back of a refused one).
  LineDeletion deletion;
};
Editor* editor = nullptr;


// The rate of the line's code: the one rule of the VAT codes.
void SetRateFromCode(int code) {
  f4assign_long(Line("VAT"), code);
  f4assign_double(Line("VAS"), wartosc_stawki_vat(Line("VAT")));
  ustaw_tekst_stawki_pozycji();
}

void Redraw() { OdswiezGety(); }

// ---- stock of the line being saved

// Whether the line in the buffer holds the stock the stored one held: the
// same code and quantity, and the mark the options now want.
bool StockAsStored() {
  const Editor& e = *editor;
  bool same = CodeOfLine() == std::string(e.oldCode) &&
              ROUND(f4double(Line("ILO")), 4) == ROUND(e.oldQuantity, 4);
  return same && e.oldStp == (StockOn() ? 'T' : 'N');
}

// Gives the remembered line back (the line stored as it was, holding
// nothing), then applies the present one (the line stored as changed).
int RestockModified() {
  Editor& e = *editor;
  if (StockAsStored()) return 0;
  std::string code = CodeOfLine();
  std::optional<LineStockChange> spanning;
  if (StockOn()) spanning.emplace();
  if (e.oldStp == 'T') {
    // The line as stored holds nothing once the old quantity is back.
    int reached = 0;
    int r = stan_pozycji_magazynowej(e.oldCode, e.oldName, e.oldQuantity, 0, &reached, &e.storedBeforeModify,
                                     spanning ? &*spanning : nullptr);
    if (!GaveBack(e.oldCode, r, reached)) {
      zamknij_okno_raportu(1);
      return -1;
    }
  }
  char stp = 'N';
  if (StockOn()) {
    int reached = 0;
    stan_pozycji_magazynowej(code.c_str(), FldQStr(Line("NA1"), 0), f4double(Line("ILO")), 1, &reached, nullptr,
                             &*spanning);
    // Refused, the line given back is stored as appended: its window's
    // close removes it rather than keep what it does not hold.
    stp = HeldAfterTake(code.c_str(), f4double(Line("ILO")), reached);
  }
  f4assign_char(Line("STP"), stp);
  zamknij_okno_raportu(1);
  return 0;
}

// A change whose write was refused goes back to its form: the stock and
// the stored line go back to what they were (what the change applied is
// given back, the remembered line applied again), the form keeping what
// was typed, for the next F2 to restock anew.
int UnstockModified() {
  const Editor& e = *editor;
  if (StockAsStored()) return 0;
  const std::string typed = db_record_image(Lines());
  // What the stored line holds is read from it, a stock step the change
  // left in the goods' journal settled first: the form's flag may say
  // otherwise of a step its settling finds done.
  const char held = SettledStoredFlag(Lines(), "STP");
  int r = held ? 0 : -1;
  int reached = 0;
  std::optional<LineStockChange> spanning;
  if (e.oldStp == 'T') spanning.emplace();
  LineStockChange* change = spanning ? &*spanning : nullptr;
  if (held == 'T')
    r = stan_pozycji_magazynowej(CodeOfLine().c_str(), FldQStr(Line("NA1"), 0), f4double(Line("ILO")), 0, &reached,
                                 nullptr, change);
  if (r == 0 && e.oldStp == 'T')
    r = stan_pozycji_magazynowej(e.oldCode, e.oldName, e.oldQuantity, 1, &reached, &e.storedBeforeModify, change);
  std::memcpy(d4record(Lines()), typed.data(), typed.size());
  if (r == 0) f4assign_char(Line("STP"), e.oldStp);
  zamknij_okno_raportu(1);
  return r;
}

// ---- field routines

int LeaveIfCodeGiven(Get4*, char*, int32_t) {
  if (!pusty_towar_pozycji) return KEY_ENTER;
  return 0;
}

int Recalculate() {
  if (przelicz_pozycje_magazynowa(editor->net) != 0) return -1;
  Redraw();
  return 0;
}

int QuantityValid(Get4*) {
  if (f4double(Line("ILO")) < 0) {
    Uwaga(Sys("Wartość nie może być mniejsza od zera.").c_str());
    return -1;
  }
  return Recalculate();
}

int RecalculateValid(Get4*) { return Recalculate(); }

int VatCodeKey(Get4*, char* buffer, int32_t) {
  int key = g4char();
  if (WigetCtrlKey(key)) return key;
  int current = f4int(Line("VAT"));
  int chosen = WorkingYear() >= FIRST_YEAR_2024 ? wybierz_kod_stawki_vat(current, 0)
                                                : wybierz_stawke_vat(NAZWY_STAWEK_VAT, current, -1, -1, 0);
  if (chosen < 0) return KEY_UP;
  SetRateFromCode(chosen);
  std::memcpy(buffer, tekst_stawki_pozycji, sizeof tekst_stawki_pozycji - 1);
  if (Recalculate() != 0) return -1;
  return KEY_ENTER;
}

// Alt+I in the value: the quantity that gives the value typed at the price.
int ValueKey(Get4* get, char* buffer, int32_t) {
  int key = g4char();
  if (key != KEY_ALT_I) return key;
  double price = f4double(Line(editor->net ? "CEN" : "CEB"));
  if (price == 0) return -1;
  std::string typed(buffer, strnlen(buffer, static_cast<size_t>(get->dataWidth)));
  double value = std::strtod(typed.c_str(), nullptr);
  f4assign_double(Line("ILO"), value / price);
  if (Recalculate() != 0) return -1;
  return KEY_ENTER;
}

int VatAmountValid(Get4*) {
  if (editor->net)
    f4assign_double(Line("WAB"), ROUND(f4double(Line("WAN")) + f4double(Line("WAV")), 2));
  else
    f4assign_double(Line("WAN"), ROUND(f4double(Line("WAB")) - f4double(Line("WAV")), 2));
  Redraw();
  return 0;
}

// ---- the browse's hooks

int BeforeNew() {
  f4assign_long(Line("REK"), f4long(Header("REC")));
  f4assign_long(Line("NUM"), f4long(Header("NUM")));
  f4assign_field(Line("DAT"), Header("DAT"));
  f4assign_double(Line("ILO"), 1);
  int code = salesOptions.usualVatCode;
  bool kept = code == 2 || code == 3 || code == 4 || code == 5 || code == 8 || code == 9 || code == 13;
  SetRateFromCode(kept ? code : 1);
  f4assign_char(Line("STP"), 'N');
  pusty_towar_pozycji = 1;
  modyfikacja_pozycji_magazynowej = 0;
  return 0;
}

// The browse's append_fn: the line stored (kept in its form when that is
// refused), then its stock applied with its mark STP in one step. The
// operator stopped at its stock: the line is stored without it, and no
// next line is begun.
int AppendLine(DbTable* table, int (*before)(int), int (*after)(int)) {
  // Goods are stored as appended until their stock is taken.
  const bool goods = StockOn() && !CodeOfLine().empty();
  f4assign_char(Line("STP"), goods ? LINE_APPENDED : LINE_HOLDS_NOTHING);
  int saved = AppendKeepingForm(table, before, after);
  if (saved != 0 || !StockOn()) return saved;
  int reached = 0;
  const std::string code = CodeOfLine();
  int r = stan_pozycji_magazynowej(code.c_str(), FldQStr(Line("NA1"), 0), f4double(Line("ILO")), 1, &reached);
  // Not taken, they stay as appended, or hold nothing where there was
  // nothing to take.
  if (goods && reached != 1)
    StoreAppendedAfterTake(table, "STP", HeldAfterTake(code.c_str(), f4double(Line("ILO")), reached));
  zamknij_okno_raportu(1);
  return r != 0 ? BROWSE_STORED_STOPPED : 0;
}

// Before the current line's STP is read to move stock by it: a change of
// its stock left by a workstation cut off is settled first. 0 or -1.
int SettleLine() { return SettleStockOf(Lines(), d4recno(Lines())); }

int BeforeModify() {
  if (SettleLine() != 0) return -1;
  Editor& e = *editor;
  e.storedBeforeModify = db_record_image(Lines());
  std::string code = CodeOfLine();
  std::snprintf(e.oldCode, sizeof e.oldCode, "%s", code.c_str());
  std::snprintf(e.oldName, sizeof e.oldName, "%s", FldQStr(Line("NA1"), 0));
  e.oldQuantity = f4double(Line("ILO"));
  e.oldPrice = f4double(Line("CEN"));
  e.oldStp = static_cast<char>(f4char(Line("STP")));
  pusty_towar_pozycji = code.empty();
  modyfikacja_pozycji_magazynowej = 1;
  ustaw_ostatni_kod_towaru(code.c_str());
  ustaw_tekst_stawki_pozycji();
  return 0;
}

// A failed give-back of the old line refuses the change: the stored line
// stays as applied.
int AfterModify() { return RestockModified(); }

// The current line's stock moved for its deletion (LineDeletion).
int MoveForDeletion(bool back, LineStockChange* change, const std::string* image, int* written) {
  int r = stan_pozycji_magazynowej(CodeOfLine().c_str(), FldQStr(Line("NA1"), 0), f4double(Line("ILO")), back ? 0 : 1,
                                   written, image, change);
  zamknij_okno_raportu(1);
  return r;
}

// The stock of the line given back before its deletion; 0, or 1 when it
// could not be (the line stays).
int BeforeDelete() { return editor->deletion.GiveBack(Lines(), "STP", MoveForDeletion); }

// The line stands deleted: its give-back's entry goes.
int AfterDelete() {
  editor->deletion.Ended(Lines(), d4recno(Lines()), MoveForDeletion);
  return 0;
}

// Its deletion refused: the line as it was stored, with its stock applied again.
int DeleteRefused() { return editor->deletion.TakeBack(MoveForDeletion); }

// A line's form saved, or its deletion answered, before anything is
// written: the window's first change of a stored document marks it
// (refused, the form stays as typed, the line as it is).
int DeleteAsChange() { return MarkLinesChange() != 0 ? 1 : BeforeDelete(); }

int Keys(int key) {
  if (editor->view) {
    hot_keys(key, KEY_ESC, -1, KEY_ESC, -1, KEY_ESC, -1, Line("INF"));
    return 0;
  }
  int base = stronaMagazynu->lineRightsBase;
  hot_keys(key, 0, base + 10, 0, base + 20, 1, base + 30, Line("INF"));
  return 0;
}

void LabelsFixup(char* lines) {
  // "cena" on row 9, the two "wart." on row 10: net or gross after each.
  const char* first = editor->net ? "netto " : "brutto";
  const char* second = editor->net ? "brutto" : "netto ";
  auto put = [&](int row, int col, const char* text) { std::memcpy(lines + row * 78 + col, text, 6); };
  put(9, 5, first);
  put(10, 6, first);
  put(10, 42, second);
}

void DefineLists(Editor& e) {
  ResetScrollDefinition(e.columns, sizeof e.columns);
  DefineScrollColumn(Bound("KOT"), 0, "kod");
  DefineScrollColumn(Bound("NA1"), SCROLL_FIXED_WIDTH, "nazwa")->width = NAME_COLUMN_WIDTH;
  DefineScrollColumn(Bound("WAN"), 0, "netto");
  DefineScrollColumn(Bound("VAS"), 0, "[%]");
  DefineScrollColumn(Bound("WAB"), DEF_LAST, "brutto");

  definiuj_panel_pozycji(e.panel, sizeof e.panel);
  const char* names[LINES] = {"NA1", "NA2", "NA3", "NA4", "NA5", "NA6"};

  const char* priceField = e.net ? "CEN" : "CEB";
  const char* valueField = e.net ? "WAN" : "WAB";
  const char* otherField = e.net ? "WAB" : "WAN";
  ResetTextCtrlDefinition(e.formTexts, sizeof e.formTexts);
  DefineTextCtrl(0, 14, Bound("KOT"), 0);
  for (int i = 0; i < LINES; i++) DefineTextCtrl(1 + i, 14, Bound(names[i]), 0);
  DefineTextCtrl(7, 14, Bound("JED"), 0);
  DefineTextCtrl(8, 16, Bound("ILO"), 0);
  DefineTextCtrl(8, 49, Bound("VAT"), 0)->codeTexts = NAZWY_STAWEK_VAT;
  DefineTextCtrl(8, 70, Bound("VAS"), 0);
  DefineTextCtrl(9, 15, Bound(priceField), TEXT_THOUSANDS);
  DefineTextCtrl(10, 14, Bound(valueField), TEXT_THOUSANDS);
  DefineTextCtrl(9, 50, Bound("WAV"), TEXT_THOUSANDS);
  DefineTextCtrl(10, 50, Bound(otherField), TEXT_THOUSANDS | DEF_LAST);

  ResetEditCtrlDefinition(e.form, sizeof e.form);
  EditCtrl* code = DefineEditCtrl(0, 14, Bound("KOT"), EDIT_DATE | EDIT_UPPER);
  code->keyRoutine = towar_f4_lista;
  code->routineData = stronaMagazynu->receipt ? 2 : 1;
  code->validator = valid_towar_pozycji;
  for (int i = 0; i < LINES; i++) DefineEditCtrl(1 + i, 14, Bound(names[i]), EDIT_DATE)->keyRoutine = LeaveIfCodeGiven;
  DefineEditCtrl(7, 14, Bound("JED"), EDIT_DATE)->keyRoutine = LeaveIfCodeGiven;
  DefineEditCtrl(8, 16, Bound("ILO"), EDIT_DATE | EDIT_THOUSANDS)->validator = QuantityValid;
  DefineEditCtrl(8, 49, tekst_stawki_pozycji, EDIT_TEXT | EDIT_DIRECT)->keyRoutine = VatCodeKey;
  DefineEditCtrl(8, 70, Bound("VAS"), EDIT_DATE)->validator = RecalculateValid;
  DefineEditCtrl(9, 15, Bound(priceField), EDIT_DATE | EDIT_THOUSANDS)->validator = RecalculateValid;
  EditCtrl* value = DefineEditCtrl(10, 14, Bound(valueField), EDIT_DATE | EDIT_THOUSANDS);
  value->keyRoutine = ValueKey;
  value->validator = RecalculateValid;
  DefineEditCtrl(9, 50, Bound("WAV"), EDIT_DATE | EDIT_THOUSANDS)->validator = VatAmountValid;
  DefineEditCtrl(10, 50, Bound(otherField), EDIT_DATE | EDIT_THOUSANDS | DEF_LAST);
}

void DefineMenu(Editor& e) {
  e.menu = DefineMainMenuWindow();
  if (e.view) {
    static const std::string end = Sys(" Zakończ ");
    MenuDefineItem(end.c_str(), RIGHT_END, 'z', 0, [](int32_t) -> int32_t { return browse_zakoncz(); }, nullptr);
    return;
  }
  static const std::string remove = Sys(" Usuń ");
  int base = stronaMagazynu->lineRightsBase;
  MenuDefineItem(" Dopisz ", base + 10, 'd', 0, browse_dopisz, nullptr);
  MenuDefineItem(" Modyfikuj ", base + 20, 'm', 0, browse_modyfikuj, nullptr);
  MenuDefineItem(remove.c_str(), base + 30, 'u', 1, browse_skasuj, nullptr);
}

}  // namespace

char tekst_stawki_pozycji[21];

std::string bez_odstepow(const char* text) {
  std::string s(text);
  s.erase(s.find_last_not_of(' ') + 1);
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

void ustaw_tekst_stawki_pozycji() {
  std::memset(tekst_stawki_pozycji, ' ', sizeof tekst_stawki_pozycji - 1);
  tekst_stawki_pozycji[sizeof tekst_stawki_pozycji - 1] = '\0';
  const char* name = KodAsPopupMenuString(f4int(Line("VAT")), NAZWY_STAWEK_VAT);
  std::memcpy(tekst_stawki_pozycji, name, strnlen(name, sizeof tekst_stawki_pozycji - 1));
}
int modyfikacja_pozycji_magazynowej = 0;

void definiuj_panel_pozycji(TextCtrl* panel, int size) {
  ResetTextCtrlDefinition(panel, size);
  DefineTextCtrl(0, 14, Bound("KOT"), 0);
  DefineTextCtrl(1, 14, Bound("NA1"), 0);
  DefineTextCtrl(2, 14, Bound("ILO"), TEXT_THOUSANDS);
  DefineTextCtrl(3, 14, Bound("VAT"), 0)->codeTexts = NAZWY_STAWEK_VAT;
  DefineTextCtrl(3, 40, Bound("VAS"), 0);
  DefineTextCtrl(4, 14, Bound("CEN"), TEXT_THOUSANDS);
  DefineTextCtrl(5, 14, Bound("WAV"), TEXT_THOUSANDS);
  DefineTextCtrl(4, 56, Bound("WAN"), TEXT_THOUSANDS);
  DefineTextCtrl(5, 56, Bound("WAB"), TEXT_THOUSANDS | DEF_LAST);
}

int przelicz_pozycje_magazynowa(int net) {
  double quantity = f4double(Line("ILO"));
  double rate = f4double(Line("VAS"));
  double c = 1 + rate / 100;
  double cen, ceb, wan, wav, wab;
  if (net) {
    cen = zaokraglij_cene(f4double(Line("CEN")));
    wan = ROUND(quantity * cen, 2);
    ceb = zaokraglij_cene(c * cen);
    wav = ROUND(rate * wan / 100, 2);
    wab = ROUND(wan + wav, 2);
  } else {
    ceb = zaokraglij_cene(f4double(Line("CEB")));
    wab = ROUND(quantity * ceb, 2);
    cen = zaokraglij_cene(ceb / c);
    wav = ROUND(wab - wab / c, 2);
    wan = ROUND(wab - wav, 2);
  }
  double largest = std::fabs(net ? wan : wab);
  const char* which = net ? "netto" : "brutto";
  if (std::fabs(wab) > largest) {
    largest = std::fabs(wab);
    which = "brutto";
  }
  if (std::fabs(wan) > largest) {
    largest = std::fabs(wan);
    which = "netto";
  }
  if (largest >= VALUE_LIMIT) {
    Uwaga(PrintfQStr(MSG_TOO_LARGE, which));
    return -1;
  }
  f4assign_double(Line("CEN"), cen);
  f4assign_double(Line("CEB"), ceb);
  f4assign_double(Line("WAN"), wan);
  f4assign_double(Line("WAV"), wav);
  f4assign_double(Line("WAB"), wab);
  return 0;
}

int stan_pozycji_magazynowej(const char* code, const char* name, double quantity, int apply, int* reached,
                             const std::string* image, LineStockChange* change) {
  // aktualizuj_ilosc takes out what it is given: a receipt applied puts in.
  bool out = stronaMagazynu->receipt ? !apply : apply;
  *reached = 0;
  const StockHolder holder{Lines(), "STP", apply ? 'T' : 'N', image, change};
  return aktualizuj_ilosc(code, name, out ? quantity : -quantity, 1, reached, &holder);
}

int SeekWarehouseLinesOf(long record) {
  DbTable* lines = Lines();
  d4tag_select(lines, stronaMagazynu->lines->tag[WH_LINES_BY_HEADER]);
  char key[8];
  std::snprintf(key, sizeof key, "%7ld", record);
  return d4seek_n(lines, key, 7);
}

int sumuj_pozycje_magazynowe(long record, int carry, double* net, double* vat, double* gross) {
  DbTable* lines = Lines();
  *net = *vat = *gross = 0;
  int r = SeekWarehouseLinesOf(record);
  if (r < 0) return -1;
  if (r == 3 || d4eof(lines)) return 0;
  while (!d4eof(lines) && f4long(Line("REK")) == record) {
    if (carry) {
      f4assign_long(Line("NUM"), f4long(Header("NUM")));
      f4assign_field(Line("DAT"), Header("DAT"));
      f4assign_long(Line("REK"), f4long(Header("REC")));
      if (d4write(lines, d4recno(lines)) != 0) return -1;
    }
    *net += f4double(Line("WAN"));
    *vat += f4double(Line("WAV"));
    *gross += f4double(Line("WAB"));
    if (d4skip(lines, 1) < 0) return -1;
  }
  return d4flush(lines) == 0 ? 0 : -1;
}

int usun_pozycje_dokumentu(long record) {
  DbTable* lines = Lines();
  if (set_lock(lines, -1) != 0) return -1;
  // What the lines hold is read from their flags, settled first.
  int result = SettleStockOf(lines) == 0 ? 0 : -1;
  while (result == 0) {
    int r = SeekWarehouseLinesOf(record);
    if (r < 0) {
      result = -1;
      break;
    }
    if (r == 3 || d4eof(lines) || f4long(Line("REK")) != record) break;
    // A line left marked as in a change is proved first.
    const char flag = LineFlagToMoveBy(lines, "STP");
    if (flag == 0 || flag == 'T') {
      int reached = 0;
      const std::string code = CodeOfLine();
      int r = flag == 0 ? -1
                        : stan_pozycji_magazynowej(code.c_str(), FldQStr(Line("NA1"), 0), f4double(Line("ILO")), 0,
                                                   &reached);
      if (!GaveBack(code.c_str(), r, reached)) {
        result = 1;
        break;
      }
    }
    d4delete(lines);
    if (d4write(lines, d4recno(lines)) != 0 || d4flush(lines) != 0) {
      result = -1;
      break;
    }
  }
  ShowAfterLocks([] { zamknij_okno_raportu(1); });
  d4unlock(lines);
  return result;
}

int pozycje_dokumentu_magazynowego(int net, int view) {
  auto* e = new (std::nothrow) Editor();
  if (!e) return -1;
  Editor* outer = editor;
  editor = e;
  e->net = net;
  e->view = view;
  DefineLists(*e);
  DefineMenu(*e);
  std::string number = FldQStr(Header("NUM"), 0);
  number.erase(0, number.find_first_not_of(' '));
  std::snprintf(e->title, sizeof e->title, EnvFindString(MSG_LINES_TITLE), number.c_str(),
                FldFullDateQStr(Header("DAT")));
  DbTable* lines = Lines();
  int result = -1;
  BrowseContext* browse = nullptr;
  if (allocate_browse(&browse, lines, stronaMagazynu->lines->tag[WH_LINES_BY_HEADER], e->columns, e->menu) == 0) {
    browse->title = e->title;
    browse->print_title = e->title;
    browse->record_texts = e->panel;
    browse->record_lines_source = []() -> int16_t { return RES_LINE_PANEL; };
    browse->record_lines_count = PANEL_LINES;
    browse->edit_texts = e->formTexts;
    browse->append_edits = e->form;
    browse->edit_lines_source = []() -> int16_t { return RES_LINE_FORM; };
    browse->edit_lines_fixup = LabelsFixup;
    browse->edit_lines_count = FORM_LINES;
    browse->stamp_field = Line("INF");
    browse->limit_field = Line("REK");
    browse->limit_value = f4long(Header("REC"));
    browse->top_fn = dynfiltr_top;
    browse->bottom_fn = dynfiltr_bottom;
    browse->skip_fn = dynfiltr_skip;
    browse->before_new = BeforeNew;
    browse->form_accepted = MarkLinesChange;
    browse->modify_hooks[MODIFY_BEFORE] = BeforeModify;
    browse->modify_hooks[MODIFY_AFTER] = AfterModify;
    browse->before_delete = DeleteAsChange;
    browse->after_delete = AfterDelete;
    KeepRefusedForms(browse);
    browse->append_fn = AppendLine;
    browse->modify_refused = UnstockModified;
    browse->delete_refused = DeleteRefused;
    browse->key_hook = Keys;
    {
      // The lines typed here move their stock one at a time, as one work.
      const LinesWork work(lines);
      result = zrob_browse(PANEL_LINES, FORM_LINES, 0);
    }
    free_browse(&browse);
  }
  w4close(e->menu);
  editor = outer;
  delete e;
  return result;
}
