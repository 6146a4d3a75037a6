/*
 * Lets the operator pick a goods or services code from a list and reports the price level it was
 * picked at. PickCatalogueCode opens the catalogue, RunPicker shows the list over it, and the
 * table is closed again however the list ended. Each press of the price key ends the list and
 * starts it anew with the columns of the next level, so the level lives in RunPicker's loop and
 * reaches the caller only on Enter. The level tables tie a letter to its column heads and field
 * indexes.
 */
#include "masterdata/catalogue_pickers.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "app/option_forms.h"
#include "db/db_scan.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/session/environment.h"
#include "masterdata/goods_catalogue.h"
#include "masterdata/services_catalogue.h"
#include "tables/masterdata_tables.h"
#include "ui/coded_field.h"
#include "ui/keyboard.h"

namespace {

constexpr int MSG_GOODS_LIST = 20168, MSG_SERVICES_LIST = 20169;
// Positions of the tags in the handle sets; both catalogues have to keep code and name in these
// places.
constexpr int CODE_TAG = 0, NAME_TAG = 1;
constexpr int SELLING_LEVELS = 3, WITH_PURCHASE_LEVEL = 4;
// What the coded field keeps for F7 to bring the list back on its record:
// 2 offers "Cena A/B/C/Zakupy".
constexpr char REMEMBER_GOODS = 2, REMEMBER_SERVICES = 1;

const PriceLevel GOODS_LEVELS[WITH_PURCHASE_LEVEL] = {
    {'A', "c.netto A", "c.brutto A", TOWA_CSN, TOWA_CSB},
    {'B', "c.netto B", "c.brutto B", TOWA_CBN, TOWA_CBB},
    {'C', "c.netto C", "c.brutto C", TOWA_CCN, TOWA_CCB},
    {'D', "c.netto zak", "c.brutto zak", TOWA_CZN, TOWA_CZB},
};
// Services have no level D; a lookup of 'D' here falls back to the first entry, so A must stay
// first.
const PriceLevel SERVICE_LEVELS[SELLING_LEVELS] = {
    {'A', "c.netto A", "c.brutto A", USLU_CSN, USLU_CSB},
    {'B', "c.netto B", "c.brutto B", USLU_CBN, USLU_CBB},
    {'C', "c.netto C", "c.brutto C", USLU_CCN, USLU_CCB},
};

// The pickers' record filters: inactive entries are left out.
int filtr_aktywnych_towarow(intptr_t) { return f4char(Z5TOWA.field[TOWA_STA]) == 'N' ? X4_REJECT : X4_ACCEPT; }
int filtr_aktywnych_uslug(intptr_t) { return f4char(Z5USLU.field[USLU_STA]) == 'N' ? X4_REJECT : X4_ACCEPT; }

// The picker's columns over `set` at level `l`.
void DefineColumns(PoleKodowane* list, int bytes, const CataloguePicker& p, TableHandles& set, const PriceLevel& l) {
  // The field indexes differ between the two catalogues, so each is chosen to match `set`.
  int codeField = p.goods ? int(TOWA_KOD) : int(USLU_KOD);
  int nameField = p.goods ? int(TOWA_NA1) : int(USLU_NA1);
  int secondName = p.goods ? int(TOWA_NA2) : int(USLU_NA2);
  int stock = p.goods ? int(TOWA_ILO) : int(USLU_ILO);
  ResetPoleKodowaneDefinition(list, bytes);
  // Just one of the name and code columns is defined with 1, the one that comes first.
  if (p.byName) DefinePoleKodowane(0, "nazwa", &set.field[nameField], &set.tag[NAME_TAG], 1, p.nameWidth);
  DefinePoleKodowane(0, "kod", &set.field[codeField], &set.tag[CODE_TAG], p.byName ? 0 : 1, -1);
  if (!p.byName) DefinePoleKodowane(0, "nazwa", &set.field[nameField], &set.tag[NAME_TAG], 0, p.nameWidth);
  if (p.stockColumn) {
    // Static, so that the converted head stays valid after this function returns and the list is
    // shown.
    static const std::string head = Utf8ToMazText("ilość");
    DefinePoleKodowane(CODED_THOUSANDS, head.c_str(), &set.field[stock], nullptr, 0, -1);
  }
  if (p.secondNameLine)
    DefinePoleKodowane(CODED_BELOW | CODED_NO_COLUMN, " ", &set.field[secondName], nullptr, 0, -1);
  // Each test leaves out one price only: PICK_BOTH_PRICES passes both, PICK_NET_PRICE only this
  // one.
  if (p.pricesShown != PICK_GROSS_PRICE)
    DefinePoleKodowane(CODED_THOUSANDS, l.netHead, &set.field[l.netField], nullptr, 0, -1);
  if (p.pricesShown != PICK_NET_PRICE)
    DefinePoleKodowane(CODED_THOUSANDS, l.grossHead, &set.field[l.grossField], nullptr, 0, -1);
}

// The picker over its open catalogue.
int RunPicker(const CataloguePicker& p, char* code, char* level) {
  TableHandles& set = p.goods ? Z5TOWA : Z5USLU;
  int codeField = p.goods ? int(TOWA_KOD) : int(USLU_KOD);
  bool purchase = p.goods && p.purchasePrices;
  // A services picker given 'D' starts at 'A', as does a goods picker without purchase prices.
  char letter = *level >= 'A' && *level <= (purchase ? 'D' : 'C') ? *level : 'A';
  // F7 gives the list back for the next level, on the record it stood on
  Environment* env = EnvCurrent();
  // Saved because the picker sets its own value for the run; both ways out of the loop put the
  // caller's back.
  char remember = env->codedFieldRemember;
  env->codedFieldRemember = p.goods ? REMEMBER_GOODS : REMEMBER_SERVICES;
  // Cleared once, before the loop: clearing it on each pass would lose the record that the next
  // level's list has to return to.
  env->codedFieldMemory = 0;
  for (;;) {
    static PoleKodowane list[8];
    DefineColumns(list, sizeof list, p, set, CataloguePriceLevel(p.goods, letter));
    int key = pole_kodowane_fun(p.goods ? kartoteka_towarow_z_dokumentu : kartoteka_uslug_z_dokumentu,
                                TextRef(p.goods ? MSG_GOODS_LIST : MSG_SERVICES_LIST), list,
                                p.goods ? filtr_aktywnych_towarow : filtr_aktywnych_uslug, p.row, 0, set.table);
    if (key == KEY_CODED_PRICE) {
      letter = NextPriceLevel(letter, purchase);
      continue;
    }
    env->codedFieldRemember = remember;
    if (key != KEY_ENTER) return KEY_ESC;
    *level = letter;
    // Copies the full width of the field without a terminator, so `code` needs at least f4len
    // bytes. It must happen before the caller closes the table.
    std::memcpy(code, f4ptr(set.field[codeField]), f4len(set.field[codeField]));
    return KEY_ENTER;
  }
}

}  // namespace

const PriceLevel& CataloguePriceLevel(bool goods, char letter) {
  const PriceLevel* levels = goods ? GOODS_LEVELS : SERVICE_LEVELS;
  int count = goods ? WITH_PURCHASE_LEVEL : SELLING_LEVELS;
  for (int i = 0; i < count; i++)
    if (levels[i].letter == letter) return levels[i];
  return levels[0];
}

char NextPriceLevel(char letter, bool purchasePrices) {
  char last = purchasePrices ? 'D' : 'C';
  // With purchase prices C gives D and D gives A; without them C already gives A, as does a letter
  // outside the range.
  return letter >= 'A' && letter < last ? static_cast<char>(letter + 1) : 'A';
}

char PriceLevelOfOption(int option, char otherwise) {
  // Option 2 gives 'A' + 2 - 1, that is 'B'; 0 and 4 both give `otherwise`.
  return option >= 1 && option <= SELLING_LEVELS ? static_cast<char>('A' + option - 1) : otherwise;
}

int PickCatalogueCode(const CataloguePicker& p, char* code, char* level) {
  if ((p.goods ? OpenZ5TOWA(0) : OpenZ5USLU(0)) != 0) return KEY_ESC;
  int key = RunPicker(p, code, level);
  d4close(p.goods ? Z5TOWA.table : Z5USLU.table);
  return key;
}
