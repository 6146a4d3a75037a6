// The code slot of a receipt position and of the goods filters: its key
// routine with the goods (F4) and services (F5) pickers at price levels A to
// C, the scanner's start and end keys, the checks of a typed code and the
// loading of a goods or service entry into the position.
#include <algorithm>
#include <cstring>
#include <string>

#include "app/document_seeks.h"
#include "app/option_forms.h"
#include "app/option_sets.h"
#include "app/prompts.h"
#include "app/vat_services.h"
#include "db/db_index.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/numbers.h"
#include "env/session/environment.h"
#include "env/session/field_text.h"
#include "fiscal/printer_params.h"
#include "masterdata/catalogue_lists.h"
#include "masterdata/catalogue_pickers.h"
#include "masterdata/goods_catalogue.h"
#include "retail/receipt_positions.h"
#include "tables/masterdata_tables.h"
#include "tables/receipt_tables.h"
#include "ui/browse.h"
#include "ui/get4.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/std_windows.h"

namespace retail {

// Serves the slots where a goods or service code is typed, scanned or picked. The key routine runs
// first and may fill the code from a picker; the validator then checks it and, for a receipt
// position, loads the entry and recalculates the amounts. The two communicate through
// stanKoduPozycji, which carries the mode, the catalogue picked from and the price level. Filter
// slots share the key routine but have their own validator, which looks among goods only and
// leaves the position's fields alone.
StanKoduPozycji stanKoduPozycji = {KOD_PARAGONU_NETTO, 0, 'A', 0, {}};
char nazwaTowaruFiltru[41];
// While not null, it must point to a buffer at least as long as stanKoduPozycji.ostatniKod,
// because sprawdz_kod_filtru clears that many bytes.
char* ostatniKodFiltru = nullptr;

namespace {

constexpr int KEY_F4 = 0x3E00, KEY_F5 = 0x3F00;
constexpr int KEY_SCANNER_END = 3;
constexpr int MSG_NO_STOCK = 40, MSG_UNKNOWN_ITEM = 46, MSG_UNKNOWN_GOODS = 20127, MSG_ENTER_CODE = 20185;
constexpr int LIST_ROW = 5;
constexpr int GOODS_NAME_BESIDE_BOTH = 18, GOODS_NAME = 30, SERVICE_NAME = 32;
constexpr int NOT_TAXED = 7, MARGIN_CODE = 14, USUAL_ZERO_CODE = 5, EXEMPT_CODE = 4;

DbField* P(const char* name) { return d4field(Z5PARE.table, name); }
DbField* H(const char* name) { return d4field(Z5PARA.table, name); }

bool PositionMode(int mode) { return mode == KOD_PARAGONU_NETTO || mode == KOD_PARAGONU_BRUTTO; }

// The get's text without its trailing blanks.
std::string SlotText(Get4* get) {
  std::string text(static_cast<const char*>(get->data), static_cast<size_t>(std::max(get->dataWidth, 0)));
  // Bytes after a zero are not part of the code; when there is no zero, find gives npos and the
  // full width is kept.
  text = text.substr(0, text.find('\0'));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Taking the array by reference fixes its size at 19: at most 18 characters are kept and the last
// byte stays zero.
void Remember(char (&buffer)[19], const std::string& code) {
  std::memset(buffer, 0, sizeof buffer);
  std::memcpy(buffer, code.data(), std::min(code.size(), sizeof buffer - 1));
}

// The receipt's pickers at the selling prices: the goods with their stock
// and second name line, the name narrower when both prices are shown.
CataloguePicker ReceiptPicker(bool goods) {
  int shown = goods ? parametryDetal.pricesShown : PICK_BOTH_PRICES;
  int nameWidth = goods ? (shown == PICK_BOTH_PRICES ? GOODS_NAME_BESIDE_BOTH : GOODS_NAME) : SERVICE_NAME;
  return {goods, LIST_ROW, parametryDetal.searchByName == 'T', nameWidth, shown, goods, goods, false};
}

void Redisplay() {
  teksty_pozycji_paragonu();
  // The gets are redrawn only while the browse is editing a record.
  if (CurrentBrowse && CurrentBrowse->edit_mode) OdswiezGety();
}

// What the goods and services loads share: names, VAT, prices, account,
// origin and GTU group.
void Load(TableHandles& set, bool goods, char level) {
  static const char* const NAMES[] = {"NA1", "NA2", "NA3", "NA4", "NA5", "NA6", "KWU", "JED"};
  for (const char* name : NAMES) ToFieldCopyMaxField(P(name), d4field(set.table, name));
  // With the usual code 5, the catalogue's own rate is ignored and the position gets 0 percent.
  if (salesOptions.usualVatCode == USUAL_ZERO_CODE) {
    f4assign_int(P("VAT"), USUAL_ZERO_CODE);
    ToFieldCopyDouble(P("VAS"), 0);
  } else {
    f4assign_int(P("VAT"), f4int(set.field[goods ? int(TOWA_VST) : int(USLU_VTS)]));
    ToFieldCopyDouble(P("VAS"), wartosc_stawki_vat(P("VAT")));
  }
  // Placed after the choice above so that it prevails: either option value makes the position
  // exempt, whatever rate was just set.
  if (salesOptions.list103 == 2 || salesOptions.list103 == 3) {
    f4assign_int(P("VAT"), EXEMPT_CODE);
    ToFieldCopyDouble(P("VAS"), 0);
  }
  const PriceLevel& l = CataloguePriceLevel(goods, level);
  double net = f4double(set.field[l.netField]);
  double gross = f4double(set.field[l.grossField]);
  if (salesOptions.roundPrices == 'T') {
    net = ROUND(net, 2);
    gross = ROUND(gross, 2);
  }
  // Both base prices are loaded; the chain run later keeps the one of the fill mode and derives
  // the other from it.
  ToFieldCopyDouble(P("CNB"), net);
  ToFieldCopyDouble(P("CBB"), gross);
  ToFieldCopyField(P("KON"), set.field[goods ? int(TOWA_KOS) : int(USLU_KOS)]);
  // ZRP records the catalogue of origin, 1 for goods and 2 for services; sprawdz_kod_pozycji reads
  // it when the same code is confirmed again.
  f4assign_int(P("ZRP"), goods ? 1 : 2);
  int gtu = f4int(set.field[goods ? int(TOWA_RE2) : int(USLU_RE2)]);
  f4assign_int(P("RE2"), gtu != 0 ? gtu : GTU_NONE_ITEM);
  Redisplay();
}

}  // namespace

int wybierz_towar(char* code) {
  int key = PickCatalogueCode(ReceiptPicker(true), code, &stanKoduPozycji.poziomCeny);
  // Only a confirmed pick is recorded. After any other key kartoteka stays 0, as the key routine
  // left it, and the validator chooses the catalogue itself.
  if (key == KEY_ENTER) {
    stanKoduPozycji.kartoteka = 1;
    stanKoduPozycji.zPickeraTowarow = 1;
  }
  return key;
}

int wybierz_usluge(char* code) {
  int key = PickCatalogueCode(ReceiptPicker(false), code, &stanKoduPozycji.poziomCeny);
  if (key == KEY_ENTER) stanKoduPozycji.kartoteka = 2;
  return key;
}

int klawisz_kodu_pozycji(Get4*, char* code, int32_t mode) {
  StanKoduPozycji& s = stanKoduPozycji;
  s.tryb = mode;
  set_fun_help("F4", "Towar", 4);
  set_fun_help("F5", Utf8ToMazText("Usługa").c_str(), 5);
  Environment* env = EnvCurrent();
  // The setting belongs to the whole environment, so it is changed just for this one key and then
  // put back.
  char pause = env->noPauseKey;
  env->noPauseKey = 1;
  int key = g4char();
  env->noPauseKey = pause;
  // Traces of an earlier pick are cleared before the new key is handled, otherwise a typed code
  // would be looked up in the catalogue and at the price level picked last time.
  s.zPickeraTowarow = 0;
  s.kartoteka = 0;
  s.poziomCeny = PriceLevelOfOption(parametryDetal.sellingPrice, 'A');
  if (key == KEY_F4) {
    // Enter is passed on so that the validator loads the picked entry; leaving the picker any
    // other way becomes -1, as for a key already dealt with.
    key = wybierz_towar(code) == KEY_ENTER ? KEY_ENTER : -1;
  } else if (key == KEY_F5) {
    key = wybierz_usluge(code) == KEY_ENTER ? KEY_ENTER : -1;
  } else if (key == KEY_SCANNER_END) {
    // The scanner's end key acts as F2, so a scanned position is saved without further typing.
    key = KEY_F2;
  } else if (key == KEY_CTRL_B) {
    key = -1;   // the scanner's start key, already in the code slot
  }
  if (key == -1 || WigetCtrlKey(key)) {
    remove_fun_help("F4");
    remove_fun_help("F5");
  }
  return key;
}

int pobierz_towar(const char* code, int load, char level) {
  if (OpenZ5TOWA(0) != 0) return -1;
  // The seek gives 0 for a hit, a positive value for an unknown code and a negative one for an
  // error; only an unknown code leads to adding the goods.
  int found = SeekTowarByKod(code);
  if (found > 0) {
    int added = dopisz_towar_z_dokumentu(code);
    if (added > 0) {
      // Forgetting the last code keeps newly added goods from passing for the position's unchanged
      // code. The second seek places the table on the new row.
      std::memset(stanKoduPozycji.ostatniKod, 0, sizeof stanKoduPozycji.ostatniKod);
      found = SeekTowarByKod(code);
    } else {
      d4close(Z5TOWA.table);
      return added;
    }
  }
  if (found != 0) {
    d4close(Z5TOWA.table);
    return -1;
  }
  int result = 0;
  if (load) {
    // The stock limit concerns new positions: with the option on, goods with ILO of 0 or less are
    // refused, while a position being modified loads them regardless.
    bool changing = CurrentBrowse && CurrentBrowse->modify_mode;
    if (changing || salesOptions.blockNonPositiveStock != 'T' || f4double(Z5TOWA.field[TOWA_ILO]) > 0) {
      Load(Z5TOWA, true, level);
    } else {
      Uwaga(MSG_NO_STOCK);
      result = -1;
    }
  }
  d4close(Z5TOWA.table);
  return result;
}

int pobierz_usluge(const char* code, int load) {
  if (OpenZ5USLU(0) != 0) return -1;
  DbTable* services = Z5USLU.table;
  std::string key = code;
  // The code is padded to the field's full width because a shorter key would match by its
  // beginning: "AB" could find "ABC".
  key.resize(f4len(Z5USLU.field[USLU_KOD]), ' ');
  d4tag_select(services, Z5USLU.tag[0]);
  int found = d4seek(services, key.c_str());
  // Unlike goods, an unknown service is only reported; there is no offer to add it.
  if (found > 0) Uwaga(MSG_UNKNOWN_ITEM);
  if (found == 0 && load) Load(Z5USLU, false, stanKoduPozycji.poziomCeny);
  d4close(services);
  return found == 0 ? 0 : -1;
}

int sprawdz_kod_pozycji(Get4* get) {
  StanKoduPozycji& s = stanKoduPozycji;
  std::string code = SlotText(get);
  if (PositionMode(s.tryb)) {
    // An empty code is accepted as a position from no catalogue. The blank ZRP reads as 0, so no
    // reload is tied to it later.
    if (code.empty()) {
      f4assign(P("ZRP"), " ");
      Redisplay();
      return 0;
    }
    // a changed position's own code is reloaded from the catalogue it came from
    int origin = f4int(P("ZRP"));
    if (s.kartoteka == 0 && code == s.ostatniKod && (origin == 1 || origin == 2)) s.kartoteka = origin;
    // A code neither picked nor already known is sought in one catalogue only: services when
    // list44 is 2, otherwise goods.
    if (s.kartoteka == 0) s.kartoteka = salesOptions.list44 == 2 ? 2 : 1;
    int loaded = s.kartoteka == 2 ? pobierz_usluge(code.c_str(), 1) : pobierz_towar(code.c_str(), 1, s.poziomCeny);
    // Leaving here keeps a refused code from being remembered as the last accepted one.
    if (loaded != 0) return -1;
  }
  Remember(s.ostatniKod, code);
  if (!PositionMode(s.tryb)) return 0;
  // On a receipt with STA 'T' the margin code and 0 percent replace the rate just loaded. This
  // must precede the price chain, which calculates from VAS.
  if (f4char(H("STA")) == 'T') {
    f4assign_int(P("VAT"), MARGIN_CODE);
    ToFieldCopyDouble(P("VAS"), 0);
  }
  // the values follow the loaded price at once: a scanned code is saved
  // straight from this slot
  int chain = trybWypelniania == 2 ? licz_od_ceny_brutto() : licz_od_ceny_netto();
  Redisplay();
  // The chain refuses a value that is too large; -1 then keeps the cursor in the slot although the
  // entry is already loaded.
  return chain == 0 ? 0 : -1;
}

int sprawdz_kod_filtru(Get4* get) {
  int mode = stanKoduPozycji.tryb;
  std::string code = SlotText(get);
  if (code.empty()) {
    // The register's filter insists on a code, while for the chart an empty slot simply means no
    // goods criterion.
    if (mode != KOD_FILTRU_EWIDENCJI) return 0;
    Uwaga(MSG_ENTER_CODE);
    return -1;
  }
  if (OpenZ5TOWA(0) != 0) return -1;
  int found = SeekTowarByKod(code.c_str());
  if (found > 0) {
    // The register's filter refuses an unknown code outright. Other modes first offer to add the
    // goods, and only a successful addition reaches the second seek.
    if (mode == KOD_FILTRU_EWIDENCJI || dopisz_towar_z_dokumentu(code.c_str()) <= 0) {
      if (mode == KOD_FILTRU_EWIDENCJI) Uwaga(MSG_UNKNOWN_GOODS);
      d4close(Z5TOWA.table);
      return -1;
    }
    found = SeekTowarByKod(code.c_str());
  }
  int result = found == 0 ? 0 : -1;
  if (result == 0 && f4int(Z5TOWA.field[TOWA_VST]) == NOT_TAXED) {
    MessageWindow(MB_ERROR, Utf8ToMazText("Towar ze stawką VAT \"NIE PODLEGA\" nie może być wybrany.").c_str());
    result = -1;
  }
  if (result == 0 && mode == KOD_FILTRU_EWIDENCJI)
    ToMemCopyField(nazwaTowaruFiltru, Z5TOWA.field[TOWA_NA1], sizeof nazwaTowaruFiltru - 1);
  d4close(Z5TOWA.table);
  // The code is handed over only after every check has passed, so the buffer keeps the last
  // accepted code when a new one is refused.
  if (result == 0 && ostatniKodFiltru) {
    std::memset(ostatniKodFiltru, 0, sizeof stanKoduPozycji.ostatniKod);
    std::memcpy(ostatniKodFiltru, code.data(), std::min(code.size(), sizeof stanKoduPozycji.ostatniKod - 1));
  }
  return result;
}

}  // namespace retail
