// Names of the document kinds, the description of a document and the default
// number prefixes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "app/document_kinds.h"
#include "tests/sales/sales_fixture.h"

namespace {

// Checks how a kind, a register and the settlement year select the name, title, two-letter code,
// prefix and suffix of a sales document, and how a header record turns into a description. The
// sales options and the year are shared state read at the moment of the call, so each test sets
// them before looking anything up. Names, titles and descriptions are converted to UTF-8 before
// comparing; codes, prefixes and suffixes are compared as they come.
class DocumentKindsTest : public SalesTest {};

TEST_F(DocumentKindsTest, KindNamesAndPrefixes) {
  // Only two slots get a prefix, so kind 1 shows that an unset prefix comes back as an empty text,
  // not as null.
  std::strcpy(salesOptions.numbering[DOC_FP].prefix, "FP");
  std::strcpy(salesOptions.numbering[DOC_FZ].prefix, "FZ");
  std::strcpy(salesOptions.numbering[DOC_FZ].suffix, "ZAL");
  // Kind 9 in register 2 changes between 2023 and 2026, while in register 1 it stays the same;
  // both the year and the register have to be right for the advance invoice.
  struct Case {
    int year, kind, rejestr;
    const char* name;
    const char* prefix;
  } cases[] = {
      {2026, 1, 1, "Faktura", ""},
      {2026, 9, 2, "Faktura do paragonu", "FP"},
      {2023, 9, 1, "Faktura do paragonu", "FP"},
      {2023, 9, 2, "Faktura zaliczkowa", "FZ"},
      {2026, 11, 2, "Faktura zaliczkowa", "FZ"},
      {2026, 12, 1, "", ""},
      {2026, 0, 1, "", ""},
  };
  for (const Case& c : cases) {
    env->settlementYear = c.year;
    EXPECT_EQ(MazToUtf8Text(nazwa_rodzaju_dokumentu(c.kind, c.rejestr)), c.name) << c.year << " " << c.kind;
    EXPECT_STREQ(prefiks_numeru_rodzaju(c.kind, c.rejestr), c.prefix) << c.year << " " << c.kind;
  }
  env->settlementYear = 2023;
  // The suffix follows the same choice of slot as the prefix: in 2023 kind 9 reads DOC_FZ in
  // register 2 and DOC_FP, which has no suffix here, in register 1.
  EXPECT_STREQ(sufiks_numeru_rodzaju(9, 2), "ZAL");
  EXPECT_STREQ(sufiks_numeru_rodzaju(9, 1), "");
}

// Every kind of the list, in both registers, on both sides of 2024: its name
// and the prefix of its own options (kind 9 of the auxiliary register before
// 2024 the advance invoice's); nothing outside 1..11.
TEST_F(DocumentKindsTest, EveryKindsNameAndPrefixOnBothSidesOf2024) {
  // Every slot gets a different prefix, including DOC_NK and DOC_RR, which no kind below expects,
  // so reading a wrong slot cannot pass unnoticed.
  const std::pair<SalesDocumentKind, const char*> prefixes[] = {
      {DOC_FV, "FV"}, {DOC_RU, "RU"}, {DOC_FK, "FK"}, {DOC_RK, "RK"}, {DOC_BR, "BR"}, {DOC_PF, "PF"},
      {DOC_MP, "MP"}, {DOC_NK, "NK"}, {DOC_FM, "FM"}, {DOC_FZ, "FZ"}, {DOC_RR, "RR"}, {DOC_FP, "FP"}, {DOC_ZP, "ZP"}};
  for (const auto& [slot, prefix] : prefixes) std::strcpy(salesOptions.numbering[slot].prefix, prefix);
  // The slots do not follow the order of the kinds: 8 takes FM, 10 takes ZP and 11 takes FZ. Kinds
  // 12 to 14 are blank here although KindTitle and KindCode know them.
  struct Case {
    int kind;
    const char* name;
    const char* prefix;
  } cases[] = {
      {0, "", ""},
      {1, "Faktura", "FV"},
      {2, "Rachunek", "RU"},
      {3, "Faktura korygująca", "FK"},
      {4, "Rachunek korygujący", "RK"},
      {5, "Sprzedaż bezrachunkowa", "BR"},
      {6, "Faktura PRO FORMA", "PF"},
      {7, "Faktura mały podatnik", "MP"},
      {8, "Faktura marża", "FM"},
      {9, "Faktura do paragonu", "FP"},
      {10, "Faktura zaliczkowa", "ZP"},
      {11, "Faktura zaliczkowa", "FZ"},
      {12, "", ""},
      {13, "", ""},
      {14, "", ""},
      {15, "", ""},
  };
  for (int year : {2023, 2024}) {
    env->settlementYear = year;
    for (int rejestr : {1, 2}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << year << " register " << rejestr << " kind " << c.kind);
        // The single exception among the 64 combinations of 2 years, 2 registers and 16 kinds;
        // name and prefix must switch together.
        bool advance = c.kind == 9 && rejestr == 2 && year == 2023;
        EXPECT_EQ(MazToUtf8Text(nazwa_rodzaju_dokumentu(c.kind, rejestr)), advance ? "Faktura zaliczkowa" : c.name);
        EXPECT_STREQ(prefiks_numeru_rodzaju(c.kind, rejestr), advance ? "FZ" : c.prefix);
      }
    }
  }
}

// The titles of the number windows from 2024 and the two letters of the lists,
// through the last kind, 14; before 2024 the auxiliary register's list ends
// at its advance invoice, 9.
TEST_F(DocumentKindsTest, EveryKindsTitleAndCodeToTheLast) {
  // Indexed by the kind itself, as are the two code lists below, so a new kind needs an entry at
  // the same place in all three. The blanks at 0 and 15 stand for the values just outside the
  // range.
  const char* const titles[] = {"",
                                "FAKTURA",
                                "RACHUNEK",
                                "KOREKTA",
                                "RACHUNEK KORYGUJĄCY",
                                "SPRZEDAŻ bezrachunkowa",
                                "FAKTURA PRO FORMA",
                                "FAKTURA mały podatnik",
                                "FAKTURA marża",
                                "FAKTURA do paragonu",
                                "ZALICZKOWA do paragonu",
                                "FAKTURA zaliczkowa",
                                "FAKTURA końcowa",
                                "FAKTURA zbiorcza",
                                "FAKTURA końcowa parag.",
                                ""};
  const char* const main[] = {"", "FV", "RU", "FK", "RK", "BR", "PF", "MP", "FM", "FP", "ZP", "FZ", "KZ", "ZB", "KP", ""};
  // Differs from the main list at 2, where RU becomes RA, at 9, where FP becomes FZ, and from 10
  // on, where nothing is left.
  const char* const auxBefore2024[] = {"", "FV", "RA", "FK", "RK", "BR", "PF", "MP", "FM", "FZ", "", "", "", "", "", ""};
  for (int kind = 0; kind <= 15; kind++) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(MazToUtf8Text(KindTitle(kind)), titles[kind]);
    // The year is switched twice in each pass, since the auxiliary register has its own list only
    // in 2023 and must agree with the main one in 2024.
    env->settlementYear = 2023;
    EXPECT_STREQ(KindCode(kind, 1, 0), main[kind]);
    EXPECT_STREQ(KindCode(kind, 2, 0), auxBefore2024[kind]);
    env->settlementYear = 2024;
    EXPECT_STREQ(KindCode(kind, 2, 0), main[kind]);
  }
  // From 2024 an invoice linked as final, collective or receipt-final.
  const char* const linked[] = {"FV", "KZ", "ZB", "KP", "FV"};
  // Relies on the year 2024 left by the loop above. Links 0 and 4 lie just outside the range and
  // leave the kind its own code.
  for (int link = 0; link <= 4; link++) {
    EXPECT_STREQ(KindCode(1, 1, link), linked[link]) << link;
    // Kind 7 is replaced by the link's code just as kind 1 is: link 2 turns MP into ZB. Kind 3
    // stays FK whatever the link.
    EXPECT_STREQ(KindCode(7, 1, link), link >= 1 && link <= 3 ? linked[link] : "MP") << link;
    EXPECT_STREQ(KindCode(3, 1, link), "FK") << link;
  }
  env->settlementYear = 2023;
  EXPECT_STREQ(KindCode(1, 1, 3), "FV") << "no links before 2024";
}

TEST_F(DocumentKindsTest, DocumentDescription) {
  // The prefix has leading blanks that must not reach the text, and the date is stored as year,
  // month, day but shown the other way round.
  Header({{"TYV", "3"}, {"PRE", "  FK"}, {"NRV", "12"}, {"POS", "2026"}, {"DAW", "20260305"}});
  EXPECT_EQ(MazToUtf8Text(opis_dokumentu_sprzedazy(1)), "Faktura korygująca nr FK/12/2026 z 05-03-2026");
  // Only the named fields change. With RE4 set to 'N' the number comes from OSM, trimmed, although
  // the prefix, number and suffix of the first description are still in the record.
  SetFields(Z5SPRZ.table, {{"TYV", "1"}, {"RE4", "N"}, {"OSM", "  A-7  "}});
  EXPECT_EQ(MazToUtf8Text(opis_dokumentu_sprzedazy(1)), "Faktura nr A-7 z 05-03-2026");
}

}  // namespace
