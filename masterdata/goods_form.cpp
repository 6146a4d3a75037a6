/*
 * Builds the goods entry form and keeps its fields, choice texts and prices in step.
 * DefineGoodsForm lays out two parallel lists, texts to draw and fields to edit, with validators
 * and key routines attached. Choice fields do not edit the record: they show text buffers in the
 * context, and a pick from a menu goes through PickChoice and StoreChoice into the record, after
 * which the buffers are rebuilt and the form redrawn. Code that changes the record behind the form
 * must therefore call RefreshGoodsChoiceTexts and then RedrawGoodsForm. The defaults of a new
 * record and the GTU conversions around saving are here too.
 */
#include "masterdata/goods_form.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/module_entries.h"
#include "app/option_sets.h"
#include "app/option_values.h"
#include "app/prompts.h"
#include "app/vat_services.h"
#include "app/vat_summary.h"
#include "db/db_scan.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/numbers.h"
#include "env/session/field_text.h"
#include "masterdata/accounts.h"
#include "masterdata/catalogue_browse.h"
#include "masterdata/catalogue_lists.h"
#include "masterdata/choice_menus.h"
#include "masterdata/goods_catalogue.h"
#include "masterdata/price_arithmetic.h"
#include "tables/masterdata_tables.h"
#include "ui/browse.h"
#include "ui/get4.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/std_windows.h"
#include "ui/window4.h"

namespace {

constexpr int MSG_CODE_EXISTS = 20153;
constexpr int KEY_CTRL_O = 15;
constexpr int CASH_REGISTER_NONE = 1;
constexpr int FIRST_YEAR_OF_GROUPED_DEDUCTIONS = 2024;
constexpr int FIRST_YEAR_OF_RTY = 2022;

DbField** P(int i) { return &Z5TOWA.field[i]; }
DbField* V(int i) { return Z5TOWA.field[i]; }
// These codes take one character of the record, so Digit reads just that one and SetDigit can
// write only 0 to 9: 3 becomes "3", while 12 would give the character '<'.
int Digit(int i) { return c4atoi(f4ptr(V(i)), 1); }
void SetDigit(int i, int value) {
  char text[2] = {static_cast<char>('0' + value), 0};
  f4assign(V(i), text);
}

// The choice fields of the form, each with the width its text takes there.
enum ChoiceKind { CH_VZT, CH_VST, CH_GTU, CH_NAS, CH_TYZ, CH_TYK, CH_CVA, CH_TYP, CH_LUMP_SUM, CHOICES };
// In the order of ChoiceKind, one width for each kind. A buffer needs its width plus a terminator:
// 40 fills the 41 bytes of GOODS_CHOICE_TEXT completely, and 73 fits the 81 of tekst_gtu.
constexpr int CHOICE_WIDTH[CHOICES] = {18, 18, 73, 40, 40, 40, 20, 20, 20};

// The lump-sum text has two buffers, and the one used follows the field of the working year.
char* ChoiceBuffer(kontekst_kartoteki_towarow* c, int kind) {
  switch (kind) {
    case CH_VZT: return c->tekst_vzt;
    case CH_VST: return c->tekst_vst;
    case CH_GTU: return c->tekst_gtu;
    case CH_NAS: return c->tekst_nas;
    case CH_TYZ: return c->tekst_tyz;
    case CH_TYK: return c->tekst_tyk;
    case CH_CVA: return c->tekst_cva;
    case CH_TYP: return c->tekst_typ;
    default: return GoodsLumpSumField() == TOWA_RTY ? c->tekst_rty : c->tekst_ryt;
  }
}

// Item `code` of a list as it stands there, "" beyond the list.
const char* Item(const char* const* list, int code) {
  // The lists end with a null pointer and codes start at 1, so entry 0 is not returned. Walking
  // from the start, rather than indexing, keeps a code beyond the end from reading past the null.
  if (code < 1) return "";
  for (int i = 1; list[i]; i++)
    if (i == code) return list[i];
  return "";
}

// From 2024 the menu groups several codes, so a stored code is first turned into its menu item;
// before that the code itself is the item.
const char* DeductionText(int code) {
  if (WorkingYear() < FIRST_YEAR_OF_GROUPED_DEDUCTIONS) return Item(NAZWY_ODLICZEN_VAT, code);
  return Item(NAZWY_ODLICZEN_VAT_2024, odliczenie_na_pozycje_menu(code));
}

std::string ChoiceText(int kind) {
  switch (kind) {
    case CH_VZT: return Item(NAZWY_STAWEK_VAT, f4int(V(TOWA_VZT)));
    case CH_VST: return Item(NAZWY_STAWEK_VAT, f4int(V(TOWA_VST)));
    case CH_GTU: return Item(ListaOznaczenGtu(WorkingYear()), GtuItemOfCode(f4int(V(TOWA_RE2))));
    case CH_NAS: return Item(ListaNaSprzedaz(), Digit(TOWA_NAS));
    case CH_TYZ: return Item(ListaTypuZakupu(), Digit(TOWA_TYZ));
    case CH_TYK: return Item(EXPENSE_COLUMNS, Digit(TOWA_TYK));
    case CH_CVA: return DeductionText(Digit(TOWA_CVA));
    case CH_TYP: return Item(ListaTypuPrzychodu(), Digit(TOWA_TYP));
    default: return Item(ListaStawekRyczaltu(WorkingYear()), f4int(V(GoodsLumpSumField())));
  }
}

// Writes the text at a fixed width, cut or padded with blanks, because the edit field takes the
// buffer as it stands: a text of 5 characters in an 18-wide field is followed by 13 blanks, which
// also wipe a longer text left there before.
void PutChoiceText(kontekst_kartoteki_towarow* c, int kind) {
  char* buffer = ChoiceBuffer(c, kind);
  int width = CHOICE_WIDTH[kind];
  std::string text = ChoiceText(kind);
  std::memset(buffer, ' ', static_cast<size_t>(width));
  std::memcpy(buffer, text.data(), std::min<size_t>(text.size(), static_cast<size_t>(width)));
  buffer[width] = '\0';
}

// The menu of a choice field opened on its current value: the code chosen,
// or -1 when the value stays.
int PickChoice(int kind) {
  int year = WorkingYear();
  bool grouped = year >= FIRST_YEAR_OF_GROUPED_CODES;
  switch (kind) {
    case CH_VZT:
    case CH_VST: {
      // Purchase and sales rates share this branch; the comparison with CH_VST tells the newer
      // menu which side is meant, while the older one gets a different last argument for each.
      int code = f4int(V(kind == CH_VZT ? TOWA_VZT : TOWA_VST));
      if (grouped) return wybierz_kod_stawki_vat(code, kind == CH_VST);
      return wybierz_stawke_vat(NAZWY_STAWEK_VAT, code, -1, -1, kind == CH_VZT ? 6 : 5);
    }
    case CH_GTU: {
      int item = ChooseFromList(ListaOznaczenGtu(year), GtuItemOfCode(f4int(V(TOWA_RE2))));
      // The negative result is tested before the conversion, so leaving the menu cannot be taken
      // for a code.
      return item < 0 ? -1 : GtuCodeOfItem(item);
    }
    case CH_NAS: return ChooseFromList(ListaNaSprzedaz(), Digit(TOWA_NAS));
    case CH_TYZ: return ChooseFromList(ListaTypuZakupu(), Digit(TOWA_TYZ));
    case CH_TYK:
      if (Digit(TOWA_TYZ) == 2) return -1;   // an investment purchase has no cost column
      // The menu's start is counted from 0 and the stored digit from 1: digit 3 opens on 2. An
      // empty digit 0 would give -1 and is raised to 0.
      return wybierz_kolumne_kosztow(std::max(Digit(TOWA_TYK) - 1, 0), -1, -1);
    case CH_CVA: return wybierz_odliczenie_vat(Digit(TOWA_CVA), year);
    case CH_TYP: return ChooseFromList(ListaTypuPrzychodu(), Digit(TOWA_TYP));
    default: {
      // Unlike the other kinds, this menu opens on the usual rate from the options and not on the
      // record's own code; a start below 1 is raised to the first item.
      bool newer = GoodsLumpSumField() == TOWA_RTY;
      int start = newer ? salesOptions.usualLumpSum2022 : salesOptions.usualLumpSum;
      return ChooseFromList(ListaStawekRyczaltu(year), std::max(start, 1));
    }
  }
}

// Writes the chosen code together with what depends on it. For the VAT rates the order counts: the
// code goes in first, the percentage is then read from that field, and only after that are the
// prices worked out again.
void StoreChoice(int kind, int code) {
  switch (kind) {
    case CH_VZT:
      f4assign_int(V(TOWA_VZT), code);
      ToFieldCopyDouble(V(TOWA_VZS), wartosc_stawki_vat(V(TOWA_VZT)));
      GoodsPurchaseRateChosen();
      break;
    case CH_VST:
      f4assign_int(V(TOWA_VST), code);
      ToFieldCopyDouble(V(TOWA_VSS), wartosc_stawki_vat(V(TOWA_VST)));
      GoodsSalesRateChosen();
      break;
    case CH_GTU: f4assign_int(V(TOWA_RE2), code); break;
    case CH_NAS: SetDigit(TOWA_NAS, code); break;
    case CH_TYZ:
      SetDigit(TOWA_TYZ, code);
      // Code 2 is the investment purchase, which has no cost column, so the old one is cleared;
      // PickChoice then refuses to open the column menu.
      if (code == 2) SetDigit(TOWA_TYK, 0);
      break;
    case CH_TYK: SetDigit(TOWA_TYK, code); break;
    case CH_CVA: SetDigit(TOWA_CVA, code); break;
    case CH_TYP: SetDigit(TOWA_TYP, code); break;
    default:
      // The newer field is written in each year, the older one only while the working year still
      // uses it. The percentage is stored beside the code, so that the two match.
      f4assign_int(V(TOWA_RTY), code);
      if (GoodsLumpSumField() == TOWA_RYT) f4assign_int(V(TOWA_RYT), code);
      ToFieldCopyDouble(V(TOWA_RYS), StawkaRyczaltu(code));
      break;
  }
}

// A choice field: Enter opens its menu; the keys that move or end pass on,
// typed characters are not taken.
int ChoiceKeys(Get4* get, char* editBuffer, int32_t kind) {
  // Returns -1 for a key that is used up or not taken, otherwise the key itself. Characters 32 to
  // 255 would type over the text, which must come from the menu alone.
  int key = g4char();
  if (key != KEY_ENTER) return key >= 32 && key <= 255 ? -1 : key;
  kontekst_kartoteki_towarow* c = KontekstTowarow;
  int code = PickChoice(kind);
  if (!c || code < 0) return -1;
  StoreChoice(kind, code);
  RefreshGoodsChoiceTexts(c);
  // The field being edited works on its own buffer, so the new text is copied there as well;
  // otherwise it would go on holding the old one.
  std::memcpy(editBuffer, ChoiceBuffer(c, kind), static_cast<size_t>(get->dataWidth));
  RedrawGoodsForm();
  return KEY_ENTER;
}

// True only for a new record. Filling from the clipboard while modifying would overwrite an
// existing record.
bool Appending() { return CurrentBrowse && CurrentBrowse->edit_mode && !CurrentBrowse->modify_mode; }

// The code field: Ctrl+O fills a new record from the clipboard.
int CodeKeys(Get4*, char* editBuffer, int32_t) {
  kontekst_kartoteki_towarow* c = KontekstTowarow;
  // Returns 0 without having read a key when there is nothing to paste; further on a key has been
  // read and must be returned or used up.
  if (!c || !c->schowek_pelny || !Appending()) return 0;
  set_fun_help("Ctrl+O", "Schowek-odczyt", 3);
  int key = g4char();
  if (key != KEY_CTRL_O) {
    // The hint belongs to this field alone, so it goes when a control key is about to end the
    // editing. For an ordinary character it stays.
    if (WigetCtrlKey(key)) remove_fun_help("Ctrl+O");
    return key;
  }
  DbTable* table = Z5TOWA.table;
  // Copies the whole record image, so the defaults of the new record are replaced and the old code
  // comes along too. The operator has to change that code, since UniqueCode refuses a duplicate.
  std::memcpy(d4record(table), c->schowek, d4record_width(table));
  std::memcpy(editBuffer, f4ptr(V(TOWA_KOD)), f4len(V(TOWA_KOD)));
  RefreshGoodsChoiceTexts(c);
  RedrawGoodsForm();
  return -1;
}

int UniqueCode(Get4*) {
  // The field's bytes have no terminator of their own, so the key is built with the field's
  // length, trailing blanks included.
  std::string key(f4ptr(V(TOWA_KOD)), f4len(V(TOWA_KOD)));
  return DuplicateRefused(Z5TOWA.table, Z5TOWA.tag[TOWA_TAG_KOD], key.c_str(), MSG_CODE_EXISTS) ? -1 : 0;
}

// The account fields hold the account's identity; the form shows and takes its number.
constexpr int ACCOUNT_WIDTH = 8;
bool AccountsOpen() { return Z5KONT.table != nullptr; }
void AccountNumber(char* buffer, int field) {
  // Needs a buffer of 9 bytes. With the accounts table closed the number cannot be looked up, and
  // 8 blanks are shown instead.
  if (AccountsOpen()) {
    numer_konta_wg_rec(buffer, ACCOUNT_WIDTH + 1, V(field));
  } else {
    std::memset(buffer, ' ', ACCOUNT_WIDTH);
    buffer[ACCOUNT_WIDTH] = '\0';
  }
}
void DrawAccount(TextCtrl* entry) {
  char number[ACCOUNT_WIDTH + 1];
  // Tells the two account entries apart by the address of their field. Anything other than
  // TOWA_KOZ is drawn as the sales account, so use this routine for those two only.
  AccountNumber(number, entry->field == P(TOWA_KOZ) ? TOWA_KOZ : TOWA_KOS);
  w4(entry->row, entry->col, number);
}
int PurchaseAccount(Get4* get) { return valid_konto(get, V(TOWA_KOZ), nullptr, nullptr); }
int SalesAccount(Get4* get) { return valid_konto(get, V(TOWA_KOS), nullptr, nullptr); }

// The rate and the lump-sum texts of the record preview: from 2024 the
// deduction text comes from the three-item list.
void DrawDeduction(TextCtrl* entry) { w4(entry->row, entry->col, DeductionText(Digit(TOWA_CVA))); }

// The stock values of the levels follow the stock and the prices: the form's
// texts are drawn again once one of those fields is left.
template <int (*Left)(Get4*)>
int AndRedrawn(Get4* get) {
  // Wraps a validator and passes its result on. After a refusal, which is any result but 0, the
  // form is not redrawn.
  int refused = Left(get);
  if (!refused) RedrawGoodsForm();
  return refused;
}

EditCtrl* Edit(int row, int col, int field, uint32_t flags = 0) {
  return DefineEditCtrl(row, col, P(field), EDIT_DATE | flags);
}
// Lays an edit field over the choice buffer. The kind travels in routineData and comes back as the
// third parameter of ChoiceKeys, which is how one routine serves each choice field.
EditCtrl* Choice(kontekst_kartoteki_towarow* c, int row, int col, int kind) {
  EditCtrl* e = DefineEditCtrl(row, col, ChoiceBuffer(c, kind), EDIT_TEXT | EDIT_DIRECT);
  e->keyRoutine = ChoiceKeys;
  e->routineData = kind;
  return e;
}

}  // namespace

void DrawGtuMark(TextCtrl* entry) {
  w4(entry->row, entry->col, Item(ListaOznaczenGtu(WorkingYear()), GtuItemOfCode(f4int(V(TOWA_RE2)))));
}

// Opens the accounts only when nobody has them open, and remembers whether that worked. The
// destructor closes just what was opened here, so a table opened by the caller stays open.
GoodsAccounts::GoodsAccounts() {
  if (!Z5KONT.table) opened = OpenZ5KONT(0) == 0;
}

GoodsAccounts::~GoodsAccounts() {
  if (opened && Z5KONT.table) d4close(Z5KONT.table);
}

// A row for each of the levels A, B and C: margin, net price, gross price, net value, gross value.
// The panel and the form pick fields by these positions, so the order within a row must not
// change.
const int GOODS_PRICE_LEVELS[3][5] = {{TOWA_MRA, TOWA_CSN, TOWA_CSB, TOWA_WSN, TOWA_WSB},
                                      {TOWA_MRB, TOWA_CBN, TOWA_CBB, TOWA_WBN, TOWA_WBB},
                                      {TOWA_MRC, TOWA_CCN, TOWA_CCB, TOWA_WCN, TOWA_WCB}};

int GoodsLumpSumField() { return WorkingYear() >= FIRST_YEAR_OF_RTY ? TOWA_RTY : TOWA_RYT; }
// In the record "no mark" is 0, in the menu it is an item of its own. These two convert between
// the forms, and other codes pass unchanged in both directions.
int GtuItemOfCode(int code) { return code == 0 ? GTU_NONE_ITEM : code; }
int GtuCodeOfItem(int item) { return item == GTU_NONE_ITEM ? 0 : item; }
int ChooseFromList(const char* const* list, int start) { return get_menu_function(" WYBIERZ ", list, start, -1, -1); }

int GoodsMarksOn() { return salesOptions.procedureMarks == 'T'; }
// Only 'N' switches margins off; a blank or any other value leaves them on, unlike the marks
// above, which need an explicit 'T'.
int GoodsMarginsOn() { return warehouseOptions.marginPricing != 'N'; }
int GoodsCashRegister() { return warehouseOptions.cashRegisterType != CASH_REGISTER_NONE; }

// The buffers do not follow the record by themselves. Call this after loading, pasting or filling
// one, before the form is drawn.
void RefreshGoodsChoiceTexts(kontekst_kartoteki_towarow* context) {
  for (int kind = 0; kind < CHOICES; kind++) PutChoiceText(context, kind);
  AccountNumber(context->konto_zakupu, TOWA_KOZ);
  AccountNumber(context->konto_sprzedazy, TOWA_KOS);
}

void RedrawGoodsForm() {
  kontekst_kartoteki_towarow* c = KontekstTowarow;
  if (c)
    for (TextCtrl* t = c->teksty;; t++) {
      // Drawn before the flag is tested, so the last entry is drawn too. The loop has no other
      // end, which means the list must have been defined already.
      DrawTextCtrl(t);
      if (t->flags & DEF_LAST) break;
    }
  OdswiezGety();
}

// Texts and edits of the same field stand at the same row and column in the two lists, so a field
// has to be moved in both. VAT percentages and stock values appear only among the texts, because
// they follow from other fields. The option and accounts checks are made once, here; a later
// change does not reach a form already defined.
void DefineGoodsForm(kontekst_kartoteki_towarow* c) {
  RefreshGoodsChoiceTexts(c);
  const uint8_t margins = GoodsMarginsOn() ? 0 : TEXT_HIDDEN;
  // Without a cash register the department is hidden among the texts and skipped among the edits;
  // the margins are treated the same way.
  const uint8_t register_ = GoodsCashRegister() ? 0 : TEXT_HIDDEN;
  ResetTextCtrlDefinition(c->teksty, sizeof c->teksty);
  DefineTextCtrl(0, 8, P(TOWA_KOD), 0);
  for (int i = 0; i < 6; i++) DefineTextCtrl(2 + i, 1, P(TOWA_NA1 + i), 0);
  DefineTextCtrl(0, 56, P(TOWA_DZI), register_);
  DefineTextCtrl(1, 56, P(TOWA_KWU), 0);
  DefineTextCtrl(2, 56, P(TOWA_JED), 0);
  DefineTextCtrl(3, 56, P(TOWA_ILO), 0);
  DefineTextCtrl(4, 56, P(TOWA_ILM), 0);
  DefineTextCtrl(6, 52, P(TOWA_VZT), 0)->codeTexts = NAZWY_STAWEK_VAT;
  DefineTextCtrl(6, 71, P(TOWA_VZS), 0);
  DefineTextCtrl(7, 52, P(TOWA_VST), 0)->codeTexts = NAZWY_STAWEK_VAT;
  DefineTextCtrl(7, 71, P(TOWA_VSS), 0);
  DefineTextCtrl(8, 5, P(TOWA_RE2), GoodsMarksOn() ? 0 : TEXT_HIDDEN)->drawRoutine = DrawGtuMark;
  DefineTextCtrl(12, 10, P(TOWA_CZN), 0);
  DefineTextCtrl(12, 25, P(TOWA_CZB), 0);
  DefineTextCtrl(12, 40, P(TOWA_WZN), 0);
  DefineTextCtrl(12, 54, P(TOWA_WZB), 0);
  DefineTextCtrl(12, 69, P(TOWA_KOZ), 0)->drawRoutine = DrawAccount;
  DefineTextCtrl(14, 72, P(TOWA_TRC), 0);
  // Levels A, B and C take rows 16, 17 and 18, and the edit loop below uses the same sum of 16 and
  // the level.
  for (int level = 0; level < 3; level++) {
    int row = 16 + level;
    DefineTextCtrl(row, 3, P(GOODS_PRICE_LEVELS[level][0]), margins);
    DefineTextCtrl(row, 10, P(GOODS_PRICE_LEVELS[level][1]), 0);
    DefineTextCtrl(row, 25, P(GOODS_PRICE_LEVELS[level][2]), 0);
    DefineTextCtrl(row, 40, P(GOODS_PRICE_LEVELS[level][3]), 0);
    DefineTextCtrl(row, 54, P(GOODS_PRICE_LEVELS[level][4]), 0);
  }
  DefineTextCtrl(16, 69, P(TOWA_KOS), 0)->drawRoutine = DrawAccount;
  DefineTextCtrl(20, 14, P(TOWA_NAS), 0)->codeTexts = ListaNaSprzedaz();
  DefineTextCtrl(21, 14, P(TOWA_TYZ), 0)->codeTexts = ListaTypuZakupu();
  DefineTextCtrl(22, 14, P(TOWA_TYK), 0)->codeTexts = EXPENSE_COLUMNS;
  DefineTextCtrl(20, 58, P(TOWA_CVA), 0)->drawRoutine = DrawDeduction;
  DefineTextCtrl(21, 58, P(TOWA_TYP), 0)->codeTexts = ListaTypuPrzychodu();
  DefineTextCtrl(22, 58, P(GoodsLumpSumField()), 0)->codeTexts = ListaStawekRyczaltu(WorkingYear());
  DefineTextCtrl(23, 8, P(TOWA_UWA), 0);

  const uint32_t marginEdit = GoodsMarginsOn() ? 0 : EDIT_SKIP;
  ResetEditCtrlDefinition(c->pola, sizeof c->pola);
  EditCtrl* code = Edit(0, 8, TOWA_KOD, EDIT_UPPER | EDIT_MUST);
  // The validator checks the code for a duplicate, while the key routine offers the clipboard; the
  // latter acts only for a new record.
  code->validator = UniqueCode;
  code->keyRoutine = CodeKeys;
  for (int i = 0; i < 6; i++) Edit(2 + i, 1, TOWA_NA1 + i);
  Edit(0, 56, TOWA_DZI, GoodsCashRegister() ? 0 : EDIT_SKIP)->picture = "99";
  Edit(1, 56, TOWA_KWU);
  Edit(2, 56, TOWA_JED);
  Edit(3, 56, TOWA_ILO)->validator = AndRedrawn<GoodsStockLeft>;
  Edit(4, 56, TOWA_ILM);
  Choice(c, 6, 52, CH_VZT);
  Choice(c, 7, 52, CH_VST);
  EditCtrl* gtu = Choice(c, 8, 5, CH_GTU);
  if (!GoodsMarksOn()) gtu->flags |= EDIT_SKIP;
  EditCtrl* czn = Edit(12, 10, TOWA_CZN);
  czn->validator = AndRedrawn<GoodsPurchaseNetLeft>;
  czn->keyRoutine = GoodsPurchaseNetKeys;
  Edit(12, 25, TOWA_CZB)->validator = AndRedrawn<GoodsPurchaseGrossLeft>;
  // The account fields edit the number kept in the context, and the validator is given the record
  // field that holds the identity. With the accounts closed there is nothing to check against, so
  // the fields are skipped.
  const uint32_t accountEdit = EDIT_TEXT | EDIT_DIRECT | (AccountsOpen() ? 0 : EDIT_SKIP);
  EditCtrl* purchaseAccount = DefineEditCtrl(12, 69, c->konto_zakupu, accountEdit);
  purchaseAccount->picture = "999-9999";
  purchaseAccount->validator = PurchaseAccount;
  purchaseAccount->keyRoutine = konto_f4_lista;
  Edit(14, 72, TOWA_TRC)->keyRoutine = wybierz_tak_nie;
  for (int level = 0; level < 3; level++) {
    int row = 16 + level;
    EditCtrl* margin = Edit(row, 3, GOODS_PRICE_LEVELS[level][0], marginEdit);
    margin->keyRoutine = GoodsMarginKeys;
    // The level is handed to the shared key routine, which has no other way to know which margin
    // it serves.
    margin->routineData = level;
    Edit(row, 10, GOODS_PRICE_LEVELS[level][1])->validator = AndRedrawn<GoodsSellingNetLeft>;
    Edit(row, 25, GOODS_PRICE_LEVELS[level][2])->validator = AndRedrawn<GoodsSellingGrossLeft>;
    // Defined inside the loop so that the sales account comes in the list right after the prices
    // of level A, with which it shares row 16, and before margin B.
    if (level == 0) {
      EditCtrl* salesAccount = DefineEditCtrl(16, 69, c->konto_sprzedazy, accountEdit);
      salesAccount->picture = "999-9999";
      salesAccount->validator = SalesAccount;
      salesAccount->keyRoutine = konto_f4_lista;
    }
  }
  Choice(c, 20, 14, CH_NAS);
  Choice(c, 21, 14, CH_TYZ);
  Choice(c, 22, 14, CH_TYK);
  Choice(c, 20, 58, CH_CVA);
  Choice(c, 21, 58, CH_TYP);
  Choice(c, 22, 58, CH_LUMP_SUM);
  Edit(23, 8, TOWA_UWA);
}

// Fills a new record before the form opens. Codes are set together with the percentages that
// belong to them, as the form recalculates only when a choice is made.
int nowy_towar_domyslne() {
  double basic = currentVatRates[VAT_BASIC];
  ToFieldCopyDouble(V(TOWA_ILO), 1);
  f4assign_int(V(TOWA_DZI), 1);
  f4assign_int(V(TOWA_VZT), 1);
  ToFieldCopyDouble(V(TOWA_VZS), basic);
  f4assign_int(V(TOWA_VST), 1);
  ToFieldCopyDouble(V(TOWA_VSS), basic);
  f4assign_int(V(TOWA_RYT), 3);
  f4assign_int(V(TOWA_RTY), 1);
  // The percentage has to suit the code of the field in use: 3.0 for the newer field from 2022,
  // the first of the configured rates before that.
  ToFieldCopyDouble(V(TOWA_RYS), GoodsLumpSumField() == TOWA_RTY ? 3.0 : lumpSumRates[0]);
  for (int field : {TOWA_NAS, TOWA_TYZ, TOWA_TYK, TOWA_TYP, TOWA_CVA}) SetDigit(field, 1);
  const int margins[3] = {TOWA_MRA, TOWA_MRB, TOWA_MRC};
  // With margin pricing off the margins are stored as 0 and not as the configured values, which
  // would otherwise sit unseen in hidden fields.
  for (int i = 0; i < 3; i++) ToFieldCopyDouble(V(margins[i]), GoodsMarginsOn() ? warehouseOptions.margin[i] : 0);
  f4assign(V(TOWA_TRC), "T");
  f4assign(V(TOWA_BUT), "N");
  f4assign(V(TOWA_STA), "A");
  if (warehouseOptions.markChanges == 'T') f4assign(V(TOWA_ZNA), "\x9D");
  f4assign_int(V(TOWA_RE2), warehouseOptions.goodsMark);
  // The texts are rebuilt last, when the codes are in place. Without a context there are no
  // buffers to fill.
  if (KontekstTowarow) RefreshGoodsChoiceTexts(KontekstTowarow);
  return 0;
}

// The menu number of "none" must not reach the table, where 0 stands for it. Runs on validation of
// the form and at the end of AfterModify.
int przed_zapisem_towaru() {
  if (f4int(V(TOWA_RE2)) == GTU_NONE_ITEM) f4assign_int(V(TOWA_RE2), 0);
  return 0;
}

// The reverse step for a form that was refused and goes back to the operator: the 0 put in by
// przed_zapisem_towaru becomes the menu's "none" item again.
int KeepGtuMarkAsChosen() {
  if (f4int(V(TOWA_RE2)) == 0) f4assign_int(V(TOWA_RE2), GTU_NONE_ITEM);
  return 0;
}
