/*
 * Looks up the code typed or picked in a code field in the goods or services catalogue and fills
 * the current Z5SPRE line from the entry, working out VAT and prices against the current Z5SPRZ
 * header. pole_towar_usluga has to run first: it leaves the field-set kind, catalogue and price
 * level in wartosciPozycji, and a picker ended with Enter replaces the catalogue.
 * waliduj_kod_pozycji then reads that state to choose the goods or the services fill. The filter
 * kind takes just the entry's name, and the chart kind is accepted without a lookup.
 */
#include "sales/line_code.h"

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
#include "env/session/field_text.h"
#include "env/text_buffers.h"
#include "masterdata/accounts.h"
#include "masterdata/catalogue_lists.h"
#include "masterdata/catalogue_pickers.h"
#include "masterdata/goods_catalogue.h"
#include "sales/document_lines.h"
#include "sales/line_form.h"
#include "tables/catalogue.h"
#include "tables/masterdata_tables.h"
#include "tables/sales_tables.h"
#include "ui/browse.h"
#include "ui/get4.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/std_windows.h"

WartosciPozycji wartosciPozycji = {};
char poziomCenKontrahenta = 'A';
FiltrKoduPozycji filtrKoduPozycji = {};

namespace {

constexpr int KEY_F4 = 0x3E00, KEY_F5 = 0x3F00;
constexpr int MSG_UNKNOWN_GOODS = 20127, MSG_ENTER_CODE = 20185;
constexpr int MSG_NO_STOCK = 40, MSG_UNKNOWN_ITEM = 46;
constexpr int FIRST_YEAR_OF_GROUPED = 2024, FIRST_YEAR_OF_RTY = 2022;
constexpr int LIST_ROW = 2;
constexpr int NAME_COLUMN = 30;   // the second name line shows below the list

DbField* Line(const char* name) { return d4field(Z5SPRE.table, name); }
DbField* Header(const char* name) { return d4field(Z5SPRZ.table, name); }
// The field text lies in the record buffer without a terminator, so its length goes along; a blank
// field gives 0.
int Digit(DbField* field) { return c4atoi(f4ptr(field), static_cast<int>(f4len(field))); }
bool LineKind(int kind) { return kind == POLE_POZYCJI_NETTO || kind == POLE_POZYCJI_BRUTTO; }
bool Modifying() { return CurrentBrowse && CurrentBrowse->modify_mode; }
bool Correction() { return kontekstPozycji && kontekstPozycji->korekta; }
bool From2024() { return WorkingYear() >= FIRST_YEAR_OF_GROUPED; }

// A code field's text without its trailing blanks.
std::string CodeText(const char* code, int width) {
  std::string text(code, static_cast<size_t>(std::max(width, 0)));
  text = text.substr(0, text.find('\0'));
  // For an all-blank text find_last_not_of returns npos, and npos + 1 is 0, so everything is
  // erased and the code comes out empty.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The VAT code of a catalogue entry on a line of the header's delivery type.
int CatalogueVatCode(int code, bool goods) {
  // Later tests override earlier ones. Before 2024 a usual code of 5 still becomes 7 when STM is 2
  // and TTR is 'T'. From 2024 the code is first turned into its group, and STM may then replace
  // it: 2 gives 3, 5 gives 7.
  int delivery = Digit(Header("STM"));
  if (!From2024()) {
    if (salesOptions.usualVatCode == 5) code = 5;
    if (delivery == 2) code = f4char(Header("TTR")) == 'T' ? 7 : 5;
    if (delivery == 3) code = 5;
    return code;
  }
  code = grupa_stawki_vat(code);
  if (delivery == 2 || delivery == 3 || delivery == 7 || delivery == 8 || delivery == 9) code = 3;
  if (delivery == 5 || delivery == 6) code = 7;
  if (!goods && delivery == 1 && f4int(Header("TYV")) == 8) code = 2;
  return code;
}

std::string HeaderCountry() {
  std::string country(f4ptr(Header("KRA")), f4len(Header("KRA")));
  country.erase(country.find_last_not_of(' ') + 1);
  return country;
}

// The line's VAT code and rate from the catalogue's code.
void FillVat(int catalogueCode, bool goods) {
  f4assign_int(Line("VAT"), CatalogueVatCode(catalogueCode, goods));
  // The rate is read from the VAT field, so the code must be stored first.
  ToFieldCopyDouble(Line("VAS"), wartosc_stawki_vat(Line("VAT")));
  if (goods && (salesOptions.list103 == 2 || salesOptions.list103 == 3)) {
    f4assign_int(Line("VAT"), 4);
    ToFieldCopyDouble(Line("VAS"), 0);
  }
  // Runs last because it translates the code now in the VAT field, including the 4 set just above,
  // into an index for the header's country. The rate stays 0 when the country table is not open.
  if (Digit(Header("STM")) == 4) {
    ToFieldCopyDouble(Line("VAS"), 0);
    int index = indeks_stawki_oss(f4int(Line("VAT")), kontekstPozycji ? kontekstPozycji->stawki_oss : 0);
    f4assign_int(Line("VAT"), index);
    ToFieldCopyDouble(Line("VAS"), Z5KRAJ.table ? stawka_oss(HeaderCountry().c_str(), index) : 0);
  }
  // Taken after all replacements, so the remembered code is the one the line really holds.
  wartosciPozycji.zapamietanyKodVat = f4int(Line("VAT"));
}

// What the goods and services fills share: names, rates, prices, account.
struct CatalogueFields {
  TableHandles& set;
  // Column indexes into set.field, needed because the two catalogues name and place these columns
  // differently: the VAT code is TOWA_VST for goods but USLU_VTS for services.
  int names, vatCode, lumpSumOld, lumpSumNew, lumpSumRate, account, income, gtu;
};

void FillPrices(DbField* net, DbField* gross) {
  // Catalogue prices are divided by the header's rate: 100 at a rate of 4 is stored as 25. Net and
  // gross are rounded separately, and only with the option on; 100 at 3 then gives 33.33.
  double rate = FldKurs(Header("KVA"));
  double cnb = f4double(net) / rate, cbb = f4double(gross) / rate;
  if (salesOptions.roundPrices == 'T') {
    cnb = ROUND(cnb, 2);
    cbb = ROUND(cbb, 2);
  }
  ToFieldCopyDouble(Line("CNB"), cnb);
  ToFieldCopyDouble(Line("CBB"), cbb);
}

void FillCommon(const CatalogueFields& f, bool goods, int catalogue) {
  static const char* const NAMES[] = {"NA1", "NA2", "NA3", "NA4", "NA5", "NA6", "KWU", "JED"};
  for (const char* name : NAMES) ToFieldCopyMaxField(Line(name), d4field(f.set.table, name));
  FillVat(f4int(f.set.field[f.vatCode]), goods);
  int year = WorkingYear();
  f4assign_int(Line("RYT"), f4int(f.set.field[year >= FIRST_YEAR_OF_RTY ? f.lumpSumNew : f.lumpSumOld]));
  ToFieldCopyField(Line("RYS"), f.set.field[f.lumpSumRate]);
  ToFieldCopyField(Line("KON"), f.set.field[f.account]);
  ToFieldCopyField(Line("TYP"), f.set.field[f.income]);
  // Stored as a digit character, '1' for goods and '2' for services; pole_towar_usluga reads ZRP
  // back to learn the line's catalogue.
  f4assign_char(Line("ZRP"), '0' + catalogue);
  f4assign_char(Line("AKC"), '0' + catalogue);
  int gtu = f4int(f.set.field[f.gtu]);
  f4assign_int(Line("RE5"), gtu != 0 ? gtu : GTU_NONE_ITEM);
  etykiety_tekstow_pozycji();
}

// Refill unless an unchanged code of a line without catalogue kind is being changed.
bool Refill(const char* code) {
  const char* remembered = kontekstPozycji ? kontekstPozycji->kod_przy_otwarciu : "";
  return std::strcmp(code, remembered) != 0 || !Modifying() || wartosciPozycji.rodzajKartoteki != 0;
}

int GetKind() { return wartosciPozycji.rodzajPola; }

void Redisplay(int kind) {
  if (LineKind(kind) && CurrentBrowse && CurrentBrowse->edit_mode) OdswiezGety();
}

}  // namespace

int wypelnij_z_towaru(const char* code, int refill, int kind, char level) {
  if (OpenZ5TOWA(0) != 0) return -1;
  DbTable* goods = Z5TOWA.table;
  int found = SeekTowarByKod(code);
  // A positive result means the code is not in the catalogue. On a line the goods can be added on
  // the spot; the remembered code is then cleared, a refill forced and the seek repeated to stand
  // on the new record.
  if (found > 0) {
    if (!LineKind(kind)) {
      Uwaga(MSG_UNKNOWN_GOODS);
      d4close(goods);
      return -1;
    }
    if (dopisz_towar_z_dokumentu(code) < 0) {
      d4close(goods);
      return -1;
    }
    if (kontekstPozycji) kontekstPozycji->kod_przy_otwarciu[0] = '\0';
    refill = 1;
    found = SeekTowarByKod(code);
  }
  // Catches a failed first seek as well as a second one that still finds nothing.
  if (found != 0) {
    d4close(goods);
    return -1;
  }
  int result = 0;
  if (LineKind(kind) && refill) {
    double stock = f4double(Z5TOWA.field[TOWA_ILO]);
    double line = f4double(Line("ILO"));
    wartosciPozycji.dostepnaIlosc = !Modifying() ? stock : stock > 0 ? stock + line : line;
    // Checked before FillCommon, so a refusal here leaves the line's fields as they were.
    if (!Correction() && !Modifying() && salesOptions.blockNonPositiveStock == 'T' && stock <= 0) {
      Uwaga(MSG_NO_STOCK);
      d4close(goods);
      return -1;
    }
    FillCommon({Z5TOWA, TOWA_NA1, TOWA_VST, TOWA_RYT, TOWA_RTY, TOWA_RYS, TOWA_KOS, TOWA_TYP, TOWA_RE2}, true, 1);
    const PriceLevel& l = CataloguePriceLevel(true, level);
    FillPrices(Z5TOWA.field[l.netField], Z5TOWA.field[l.grossField]);
  } else if (kind == POLE_FILTRA_KODU) {
    ToMemCopyField(filtrKoduPozycji.nazwa, Z5TOWA.field[TOWA_NA1], sizeof filtrKoduPozycji.nazwa - 1);
  }
  d4close(goods);
  Redisplay(kind);
  return result;
}

int waliduj_kod_towaru(Get4* get) {
  std::string code = CodeText(static_cast<const char*>(get->data), get->dataWidth);
  return wypelnij_z_towaru(code.c_str(), Refill(code.c_str()), GetKind(), wartosciPozycji.poziomCeny);
}

int wypelnij_z_uslugi(Get4* get) {
  int kind = GetKind();
  std::string code = CodeText(static_cast<const char*>(get->data), get->dataWidth);
  if (OpenZ5USLU(0) != 0) return -1;
  DbTable* services = Z5USLU.table;
  std::string key = code;
  // Pads the code with blanks to the full key width, so that a short code cannot match as a mere
  // beginning of a longer one.
  key.resize(f4len(Z5USLU.field[USLU_KOD]), ' ');
  d4tag_select(services, Z5USLU.tag[0]);
  int found = d4seek(services, key.c_str());
  if (found != 0) {
    if (found > 0) Uwaga(MSG_UNKNOWN_ITEM);
    d4close(services);
    return -1;
  }
  if (LineKind(kind) && Refill(code.c_str())) {
    FillCommon({Z5USLU, USLU_NA1, USLU_VTS, USLU_RYT, USLU_RTY, USLU_RYS, USLU_KOS, USLU_TYP, USLU_RE2}, false, 2);
    const PriceLevel& l = CataloguePriceLevel(false, wartosciPozycji.poziomCeny);
    FillPrices(Z5USLU.field[l.netField], Z5USLU.field[l.grossField]);
  } else if (kind == POLE_FILTRA_KODU) {
    ToMemCopyField(filtrKoduPozycji.nazwa, Z5USLU.field[USLU_NA1], sizeof filtrKoduPozycji.nazwa - 1);
  }
  d4close(services);
  Redisplay(kind);
  return 0;
}

int waliduj_kod_pozycji(Get4* get) {
  int kind = GetKind();
  // The code of a stored correction line is fixed: the key routine passes over it and it is
  // accepted here unchecked.
  if (LineKind(kind) && Modifying() && Correction()) return 0;
  std::string code = CodeText(static_cast<const char*>(get->data), get->dataWidth);
  wartosciPozycji.pustyKod = code.empty();
  if (kind == POLE_WYKRESU) return 0;
  if (code.empty()) {
    if (kind == POLE_FILTRA_KODU) {
      Uwaga(MSG_ENTER_CODE);
      return -1;
    }
    // An empty code is allowed on a line and detaches it from both catalogues; the blank ZRP later
    // reads as kind 0.
    f4assign_char(Line("ZRP"), ' ');
    etykiety_tekstow_pozycji();
  } else {
    // A reference, so the default chosen for a typed code is also seen by the fills and by later
    // handlers.
    int& catalogue = wartosciPozycji.rodzajKartoteki;
    if (catalogue == 0) catalogue = salesOptions.list44 == 2 ? 2 : 1;
    int result = catalogue == 2 ? wypelnij_z_uslugi(get) : waliduj_kod_towaru(get);
    if (result != 0) return result;
    if (kind == POLE_FILTRA_KODU) filtrKoduPozycji.kartoteka = static_cast<char>('0' + catalogue);
  }
  if (LineKind(kind) && kontekstPozycji) {
    // Done only after acceptance, as Refill compares the next code with this one. Clearing first
    // and copying at most size - 1 bytes keeps the text terminated.
    std::memset(kontekstPozycji->kod_przy_otwarciu, 0, sizeof kontekstPozycji->kod_przy_otwarciu);
    std::memcpy(kontekstPozycji->kod_przy_otwarciu, code.data(),
                std::min(code.size(), sizeof kontekstPozycji->kod_przy_otwarciu - 1));
  }
  return 0;
}

namespace {

// The sales line's pickers: the second name line below the list; the goods
// go on to their purchase prices.
CataloguePicker LinePicker(bool goods) {
  return {goods, LIST_ROW, salesOptions.listsByName == 'T', NAME_COLUMN,
          goods ? salesOptions.list61 : PICK_BOTH_PRICES, false, true, goods};
}

}  // namespace

int wybierz_towar(char* code) {
  int key = PickCatalogueCode(LinePicker(true), code, &wartosciPozycji.poziomCeny);
  // Set only on Enter, so that the validator searches the catalogue the code was picked from;
  // leaving the list otherwise keeps the earlier kind.
  if (key == KEY_ENTER) wartosciPozycji.rodzajKartoteki = 1;
  return key;
}

int wybierz_usluge(char* code) {
  int key = PickCatalogueCode(LinePicker(false), code, &wartosciPozycji.poziomCeny);
  if (key == KEY_ENTER) wartosciPozycji.rodzajKartoteki = 2;
  return key;
}

int pole_towar_usluga(Get4*, char* code, int32_t kind) {
  wartosciPozycji.rodzajPola = kind;
  if (LineKind(kind) && Modifying() && Correction()) return KEY_ENTER;
  // A filter already bound to one catalogue offers just that one: '1' hides the services, '2' the
  // goods, and another value leaves both.
  bool goodsOffered = kind != POLE_FILTRA_KODU || filtrKoduPozycji.kartoteka != '2';
  bool servicesOffered = kind != POLE_FILTRA_KODU || filtrKoduPozycji.kartoteka != '1';
  if (goodsOffered) set_fun_help("F4", "Towar", 4);
  if (servicesOffered) set_fun_help("F5", Utf8ToMazText("Usługa").c_str(), 5);
  int key = g4char();
  // the chart has no line of its own: only a pick tells its catalogue
  if (kind == POLE_WYKRESU)
    wartosciPozycji.rodzajKartoteki = 0;
  else if (Z5SPRE.table)
    wartosciPozycji.rodzajKartoteki = Digit(Line("ZRP"));
  // Kind and level are set before the pickers run, since these receive the level and overwrite the
  // kind; set afterwards, they would undo the pick.
  wartosciPozycji.poziomCeny = PriceLevelOfOption(salesOptions.list60, poziomCenKontrahenta);
  if (key == KEY_F4 && goodsOffered)
    key = wybierz_towar(code) == KEY_ENTER ? KEY_ENTER : -1;
  else if (key == KEY_F5 && servicesOffered)
    key = wybierz_usluge(code) == KEY_ENTER ? KEY_ENTER : -1;
  // The key hints stay while typing goes on and are removed only with a key that leaves the field.
  if (WigetCtrlKey(key)) {
    remove_fun_help("F4");
    remove_fun_help("F5");
  }
  return key;
}
