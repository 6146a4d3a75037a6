/*
 * Translates a sales document's kind number into its names, titles, codes, menu items and number
 * affixes, and builds the choice lists for deliveries and VAT rates. Several answers also depend
 * on the register and on whether the working year is before 2024, because kind 9 then means
 * something else in register 2. The texts are written in UTF-8; Listed, Sys and NumberWindowTitle
 * convert them and keep the results in static storage, so the returned pointers stay valid. The
 * two description functions read the current record of Z5SPRZ, which must already be positioned.
 */
#include "app/document_kinds.h"

#include <initializer_list>
#include <iterator>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "app/document_text.h"
#include "app/option_sets.h"
#include "app/vat_services.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "tables/catalogue.h"
#include "tables/sales_tables.h"

namespace {

constexpr int FIRST_YEAR_OF_ADVANCE_KINDS = 2024;

// The numbering row of the options for a kind; -1 for a kind without one.
int NumberingRow(int kind, int rejestr) {
  switch (kind) {
    case 1: return DOC_FV;
    case 2: return DOC_RU;
    case 3: return DOC_FK;
    case 4: return DOC_RK;
    case 5: return DOC_BR;
    case 6: return DOC_PF;
    case 7: return DOC_MP;
    case 8: return DOC_FM;
    // Before 2024, kind 9 of register 2 is the advance invoice and shares the row of kind 11;
    // otherwise it is the invoice to a receipt.
    case 9: return rejestr == 2 && WorkingYear() < FIRST_YEAR_OF_ADVANCE_KINDS ? DOC_FZ : DOC_FP;
    case 10: return DOC_ZP;
    case 11: return DOC_FZ;
    default: return -1;
  }
}

// Entry n - 1 belongs to kind n. The last three, kinds 12 to 14, have no numbering row, so their
// prefix and suffix are empty.
const char* const kKindTitles[] = {
    "FAKTURA", "RACHUNEK", "KOREKTA", "RACHUNEK KORYGUJĄCY", "SPRZEDAŻ bezrachunkowa", "FAKTURA PRO FORMA",
    "FAKTURA mały podatnik", "FAKTURA marża", "FAKTURA do paragonu", "ZALICZKOWA do paragonu",
    "FAKTURA zaliczkowa", "FAKTURA końcowa", "FAKTURA zbiorcza", "FAKTURA końcowa parag.",
};

// The " Dopisz " kind menus before 2024; item n is kind n.
const char* const kAddItemsMain[] = {
    "1. FAKTURA                 -FV", "2. RACHUNEK                -RA", "3. FAKTURA KORYGUJĄCA      -FK",
    "4. RACHUNEK KORYGUJĄCY     -RK", "5. SPRZEDAŻ BEZRACHUNKOWA  -BR", "6. FAKTURA PRO FORMA       -PF",
    "7. FAKTURA mały podatnik   -MP", "8. FAKTURA marża           -FM", "9. FAKTURA do paragonu     -FP",
};
// The tenth item is marked "a" to keep its mark one character long: NumberWindowTitle drops
// exactly three characters from every item.
const char* const kAddItemsAux[] = {
    "1. FAKTURA                  -FV", "2. RACHUNEK                 -RA", "3. FAKTURA KORYGUJĄCA       -FK",
    "4. RACHUNEK KORYGUJĄCY      -RK", "5. SPRZEDAŻ BEZRACHUNKOWA   -BR", "6. FAKTURA PRO FORMA        -PF",
    "7. FAKTURA mały podatnik    -MP", "8. FAKTURA marża            -FM", "9. FAKTURA ZALICZKOWA       -FZ",
    "a. ZALICZKOWA do paragonu   -FP",
};

// The last three codes belong to kinds 12 to 14, which KindCode also reaches from a link of 1 to
// 3.
const char* const kMainKindCodes[] = {"FV", "RU", "FK", "RK", "BR", "PF", "MP",
                                      "FM", "FP", "ZP", "FZ", "KZ", "ZB", "KP"};
// Differs from the main list at kind 2, RA for RU, and at kind 9, FZ for FP.
const char* const kAuxKindCodesBefore2024[] = {"FV", "RA", "FK", "RK", "BR", "PF", "MP", "FM", "FZ"};

const char* const kKindNames[] = {
    "Faktura", "Rachunek", "Faktura korygująca", "Rachunek korygujący", "Sprzedaż bezrachunkowa",
    "Faktura PRO FORMA", "Faktura mały podatnik", "Faktura marża", "Faktura do paragonu", "Faktura zaliczkowa",
    "Faktura zaliczkowa",
};

// A text of the list in the system's character set, converted once.
const char* Listed(const char* const* list, size_t count, int kind, std::string* converted) {
  // The converted array must have at least count strings. An empty string there means that the
  // text has not been converted yet.
  if (kind < 1 || kind > static_cast<int>(count)) return "";
  std::string& text = converted[kind - 1];
  if (text.empty()) text = Utf8ToMazText(list[kind - 1]);
  return text.c_str();
}

}  // namespace

const char* nazwa_rodzaju_dokumentu(int kind, int rejestr) {
  static std::string names[std::size(kKindNames)];
  // Kind 11 carries the advance invoice's name, so the old meaning of kind 9 borrows it.
  if (kind == 9 && rejestr == 2 && WorkingYear() < FIRST_YEAR_OF_ADVANCE_KINDS) kind = 11;
  return Listed(kKindNames, std::size(kKindNames), kind, names);
}

char* opis_numeru_dokumentu() {
  DbTable* h = Z5SPRZ.table;
  // An N in RE4 takes the number from OSM instead of composing it from PRE, NRV and POS.
  if (f4char(d4field(h, "RE4")) == 'N') return FldQStr(d4field(h, "OSM"), 3);
  return NrDokumentuFldQStr(d4field(h, "PRE"), d4field(h, "NRV"), d4field(h, "POS"));
}

char* opis_dokumentu_sprzedazy(int rejestr) {
  DbTable* h = Z5SPRZ.table;
  // Each part is copied before the next call, so the joined text doesn't depend on how long a
  // temporary buffer keeps its content.
  std::string name = nazwa_rodzaju_dokumentu(f4int(d4field(h, "TYV")), rejestr);
  std::string number = opis_numeru_dokumentu();
  std::string date = FldFullDateQStr(d4field(h, "DAW"));
  return TrimStringsToQStr_(name.c_str(), "nr", number.c_str(), "z", date.c_str());
}

const char* prefiks_numeru_rodzaju(int kind, int rejestr) {
  int row = NumberingRow(kind, rejestr);
  // The row is -1 for a kind without numbering and must be tested before it indexes the options.
  return row < 0 ? "" : salesOptions.numbering[row].prefix;
}

const char* sufiks_numeru_rodzaju(int kind, int rejestr) {
  int row = NumberingRow(kind, rejestr);
  return row < 0 ? "" : salesOptions.numbering[row].suffix;
}

const char* KindTitle(int kind) {
  static std::string titles[std::size(kKindTitles)];
  return Listed(kKindTitles, std::size(kKindTitles), kind, titles);
}

const char* KindCode(int kind, int rejestr, int link) {
  if (WorkingYear() < FIRST_YEAR_OF_ADVANCE_KINDS) {
    bool aux = rejestr == 2;
    const char* const* list = aux ? kAuxKindCodesBefore2024 : kMainKindCodes;
    int count = static_cast<int>(aux ? std::size(kAuxKindCodesBefore2024) : std::size(kMainKindCodes));
    return kind >= 1 && kind <= count ? list[kind - 1] : "";
  }
  // From 2024 a link turns kinds 1 and 7 into kinds 12 to 14: kind 1 with link 2 becomes 13, "ZB".
  // Before 2024 the link is ignored.
  if ((kind == 1 || kind == 7) && link >= 1 && link <= 3) kind = 11 + link;
  return kind >= 1 && kind <= static_cast<int>(std::size(kMainKindCodes)) ? kMainKindCodes[kind - 1] : "";
}

// The items are still in UTF-8, so whoever shows them has to convert them.
std::vector<const char*> AddKindItemsBefore2024(int rejestr) {
  if (rejestr == 2) return {std::begin(kAddItemsAux), std::end(kAddItemsAux)};
  return {std::begin(kAddItemsMain), std::end(kAddItemsMain)};
}

const char* NumberWindowTitle(int kind, int rejestr) {
  if (WorkingYear() >= FIRST_YEAR_OF_ADVANCE_KINDS) return KindTitle(kind);
  // Both registers get a row as long as the longer menu, so an index valid for either list fits.
  static std::string titles[2][std::size(kAddItemsAux)];
  const std::vector<const char*> items = AddKindItemsBefore2024(rejestr);
  if (kind < 1 || kind > static_cast<int>(items.size())) return "";
  std::string& title = titles[rejestr == 2][kind - 1];
  // Skips the leading mark, such as "9. ". Those three characters are single bytes, so the cut
  // can't split a UTF-8 letter.
  if (title.empty()) title = Utf8ToMazText(items[static_cast<size_t>(kind - 1)] + 3);
  return title.c_str();
}

// Map nodes don't move when others are added, so a pointer returned earlier stays good.
const char* Sys(const char* utf8) {
  static std::map<std::string, std::string> kept;
  return kept.try_emplace(utf8, Utf8ToMazText(utf8)).first->second.c_str();
}

// The two blanks take index 0, so item n stands at index n, and a null pointer ends the list. Each
// call adds a list that is never released, so callers keep the result in a static.
const char* const* CodeList(std::initializer_list<const char*> items) {
  static std::list<std::vector<const char*>> lists;
  std::vector<const char*>& list = lists.emplace_back(1, "  ");
  for (const char* item : items) list.push_back(Sys(item));
  list.push_back(nullptr);
  return list.data();
}

// From 2024 also the triangular supply of the second payer, as the header's
// own list has it.
const char* const* DeliveryList(bool from2024) {
  static const char* const* before = CodeList({"1. KRAJOWA", "2. WEWNĄTRZWSPÓLNOTOWA", "3. EKSPORT", "4. OSS"});
  static const char* const* after =
      CodeList({"1. KRAJOWA", "2. WDT", "3. EKSPORT", "4. OSS", "5. UE-usługi", "6. POZA KRAJEM",
                "7. WDT trójstronna", "8. ZWROT podróżnym", "9. WDT trójstr. drugi podatnik"});
  return from2024 ? after : before;
}

const char* const* RateNamesOfDelivery(int delivery) {
  constexpr int OSS = 4;
  static const char* const* oss = CodeList({"1. PODSTAWOWA", "2. OBNIŻONA 1", "3. OBNIŻONA 2", "4. SUPER OBNIŻONA"});
  // Delivery 4 is "4. OSS" in both lists of DeliveryList; other values get the common rate names.
  return delivery == OSS ? oss : NAZWY_STAWEK_VAT;
}
