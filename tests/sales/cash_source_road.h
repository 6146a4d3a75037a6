// Road tests of a purchase's or a book entry's payment written from the
// cash book's form on the real program: FZ/1 of 200.00 due (its settlement
// entry beside it) and KPiR/1 of 300.00 of income seeded in the firm of
// tests/sales/payment_road.h with a cash entry each, and what the document,
// its settlement and the cash book say it was paid.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "env/temp_strings.h"
#include "tables/book_tables.h"
#include "tables/vat_tables.h"
#include "tests/sales/payment_road.h"

class CashSourceRoadTest : public PaymentRoadTest {
 protected:
  // The firm with FZ/1 paid `purchasePaid` (its KW) and KPiR/1 paid
  // `bookPaid` (its KP, the entry's flag set when whole), both entries of
  // the firm's desk; kept aside.
  void MakeFirmWithSources(double purchasePaid, double bookPaid) {
    MakeFirmWithSales();
    OpenFirmHeaders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(LoadEwidencjeOptions(), 0);
    const std::string year = std::to_string(env->settlementYear), paid = PrintfQStr("%.2f", purchasePaid);
    ASSERT_EQ(OpenZ5ZAKU(env->settlementYear, 0), 0);
    ASSERT_EQ(OpenZ5ZAKE(env->settlementYear, 0), 0);
    AppendRecord(Z5ZAKU.table, {{"TYV", "1"}, {"REC", "1"}, {"KKS", "1"}, {"STM", "1"}, {"DZK", "20250301"},
                                {"ZAP", purchasePaid == 200 ? "T" : "N"}, {"KZA", paid.c_str()}});
    AppendRecord(Z5ZAKE.table, {{"REK", "1"}, {"WAB", "200"}, {"WAN", "162.60"}});
    ASSERT_EQ(OpenZ5ROZL(0), 0);
    AppendRecord(Z5ROZL.table, {{"ROL", purchasePaid == 200 ? "R" : "N"}, {"TYP", "Z"}, {"DOK", "FZ/1"},
                                {"DAW", "20250301"}, {"TYZ", "2"}, {"ROK", year.c_str()}, {"REK", "1"}, {"KWO", "200"},
                                {"ZAP", paid.c_str()}});
    ASSERT_EQ(OpenZ5DANE(env->settlementYear, 0), 0);
    AppendRecord(Z5DANE.table, {{"LPO", "1"}, {"DAT", "20250301"}, {"NUM", "KPiR/1"}, {"PSP", "300"}, {"REC", "1"},
                                {"ZAP", bookPaid == 300 ? "T" : "N"}});
    ASSERT_EQ(OpenZ5KASA(0), 0);
    const char* desk = salesOptions.cashDeskCode;
    AppendRecord(Z5KASA.table, {{"TYP", "2"}, {"TKA", "G"}, {"PRE", desk}, {"NUM", "1"}, {"DAT", "20250305"},
                                {"TYZ", "2"}, {"ROK", year.c_str()}, {"REK", "1"}, {"DOK", "FZ/1"},
                                {"KWO", PrintfQStr("%.2f", -purchasePaid)}});
    AppendRecord(Z5KASA.table, {{"TYP", "1"}, {"TKA", "G"}, {"PRE", desk}, {"NUM", "1"}, {"DAT", "20250306"},
                                {"TYZ", "3"}, {"ROK", year.c_str()}, {"REK", "1"}, {"DOK", "KPiR/1"},
                                {"KWO", PrintfQStr("%.2f", bookPaid)}});
    d4close_all(&env->engine);
    KeepFirm();
  }
  // FZ/1's paid amount and flag, its settlement's paid amount and state,
  // KPiR/1's flag, and the live cash entries' source and amount.
  std::string SourcesPaid() {
    OpenFirmHeaders();
    if (HasFatalFailure()) return "";
    EXPECT_EQ(OpenZ5ZAKU(env->settlementYear, 0), 0);
    EXPECT_EQ(OpenZ5ROZL(0), 0);
    EXPECT_EQ(OpenZ5DANE(env->settlementYear, 0), 0);
    EXPECT_EQ(OpenZ5KASA(0), 0);
    const std::string out = Listed("zakup:", Z5ZAKU.table, {"KZA", "ZAP"}) +
                            Listed("rozliczenie:", Z5ROZL.table, {"ZAP", "ROL"}) +
                            Listed("ksiega:", Z5DANE.table, {"ZAP"}) + Listed("kasa:", Z5KASA.table, {"TYZ", "KWO"});
    d4close_all(&env->engine);
    return out;
  }
};

// FZ/1 and KPiR/1 as seeded: FZ/1 paid 50.00 of its 200.00 and KPiR/1 100.00
// of its 300.00; FZ/1 paid whole; and as each road leaves them.
inline const std::string PARTLY_PAID = "zakup: [50.00 N]\nrozliczenie: [50.00 N]\nksiega: [N]\nkasa: [2 -50.00] [3 100.00]\n";
inline const std::string PURCHASE_PAID = "zakup: [200.00 T]\nrozliczenie: [200.00 R]\nksiega: [N]\nkasa: [2 -200.00] [3 100.00]\n";
inline const std::string BOOK_PAID = "zakup: [50.00 N]\nrozliczenie: [50.00 N]\nksiega: [T]\nkasa: [2 -50.00] [3 300.00]\n";
inline const std::string PURCHASE_UNPAID = "zakup: [0.00 N]\nrozliczenie: [0.00 N]\nksiega: [N]\nkasa: [3 100.00]\n";

// A road of the cash book's form from START > " Kartoteki " > " Kasa ": its
// keys to the key that saves, that key, and the keys after it to START; the
// writes pinned from that key on; what FZ/1 and KPiR/1 are paid before it
// (seeded: FZ/1's KW and KPiR/1's KP) and after it; the document the opening
// names when it finishes the road and what it says was paid.
struct CashSourceRoad {
  const char* name;
  std::string pay, save;
  std::vector<const char*> writes;
  // The write (counted from 1) that bears the cash entry's mark with its
  // change, and the one that clears it.
  size_t marked, cleared;
  // The write from which a full disk lets the change through untold.
  size_t passedFrom;
  double purchasePaid, bookPaid;
  const std::string& before;
  const std::string& after;
  const char* number;
  const char* paid;
  // Watched from the key that saves, or not.
  std::string Keys(bool watched = true) const {
    return std::string(LOGO) + INTO_CASH + pay + (watched ? WATCH_SIGN : "") + save + LEAVE + "{ESC}";
  }
};

inline const CashSourceRoad CASH_SOURCE_ROADS[] = {
    // " Modyfikuj " of FZ/1's KW to the whole 200.00: the entry with its
    // mark and new amount, FZ/1 and its settlement, the mark cleared.
    {"PayPurchase", "m{ENTER}{ENTER}-200", "{F2}",
     {"Z5KASA.MRK", "Z5KASA.DBF", "Z5ZAKU25.DBF", "Z5ROZL.DBF", "Z5ROZL.MRK", "Z5ZAKU25.MRK", "Z5KASA.MRK",
      "Z5KASA.DBF", "Z5KASA.MRK", "Z5ROZL.DBF", "Z5ROZL.MRK", "Z5ZAKU25.DBF", "Z5ZAKU25.MRK", "Z5KASA.DBF",
      "Z5KASA.MRK"},
     2, 8, 13, 50, 100, PARTLY_PAID, PURCHASE_PAID, "FZ/1", "200.00"},
    // " Modyfikuj " of KPiR/1's KP to the whole 300.00.
    {"PayBookEntry", "{DOWN}m{ENTER}{ENTER}300", "{F2}",
     {"Z5KASA.MRK", "Z5KASA.DBF", "Z5DANE25.DBF", "Z5DANE25.MRK", "Z5KASA.MRK", "Z5KASA.DBF", "Z5KASA.MRK",
      "Z5DANE25.DBF", "Z5DANE25.MRK", "Z5KASA.DBF", "Z5KASA.MRK"},
     2, 6, 9, 50, 100, PARTLY_PAID, BOOK_PAID, "KPiR/1", "300.00"},
    // " Usuń " of FZ/1's KW, its question answered: FZ/1 and its settlement
    // then paid 0.00, not "-0.00". The entry is marked, then deleted with
    // its mark cleared.
    {"DeletePurchasePayment", "u", "t",
     {"Z5KASA.MRK", "Z5KASA.MRK", "Z5KASA.DBF", "Z5ZAKU25.DBF", "Z5ROZL.DBF", "Z5ROZL.MRK", "Z5ZAKU25.MRK", "Z5KASA.MDX",
      "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX",
      "Z5KASA.DBF", "Z5KASA.MRK", "Z5ROZL.DBF", "Z5ROZL.MRK", "Z5ZAKU25.DBF", "Z5ZAKU25.MRK", "Z5KASA.MRK", "Z5KASA.DBF",
      "Z5KASA.MRK"},
     3, 17, 22, 200, 100, PURCHASE_PAID, PURCHASE_UNPAID, "FZ/1", "0.00"},
};

// A road and the writes of it to be killed or refused at, from `first` to `last`.
struct CashSourceWritePoints {
  size_t road, first, last;
};

inline std::vector<CashSourceWritePoints> EveryCashSourceWriteInGroups() {
  constexpr size_t GROUP = 5;
  std::vector<CashSourceWritePoints> all;
  for (size_t road = 0; road < std::size(CASH_SOURCE_ROADS); road++)
    for (size_t first = 1; first <= CASH_SOURCE_ROADS[road].writes.size(); first += GROUP)
      all.push_back({road, first, std::min(first + GROUP - 1, CASH_SOURCE_ROADS[road].writes.size())});
  return all;
}

inline std::string CashSourceWritePointsName(const ::testing::TestParamInfo<CashSourceWritePoints>& info) {
  return std::string(CASH_SOURCE_ROADS[info.param.road].name) + "Writes" + std::to_string(info.param.first) + "To" +
         std::to_string(info.param.last);
}

class CashSourceCutRoadTest : public CashSourceRoadTest, public ::testing::WithParamInterface<CashSourceWritePoints> {
 protected:
  const CashSourceRoad& road() const { return CASH_SOURCE_ROADS[GetParam().road]; }
  // The firm seeded and kept aside; the road's writes, pinned.
  void Start(std::vector<Write>* writes) {
    MakeFirmWithSources(road().purchasePaid, road().bookPaid);
    if (HasFatalFailure()) return;
    ASSERT_EQ(SourcesPaid(), road().before);
    *writes = WatchedWrites(road().Keys());
    for (size_t k = 0; k < road().writes.size(); k++)
      EXPECT_EQ(k < writes->size() ? (*writes)[k].file : "(none)", road().writes[k]) << k + 1;
    ASSERT_EQ(SourcesPaid(), road().after);
  }
  // The firm put back and the road run killed right after its k-th write;
  // true when it was killed there.
  bool KilledAt(size_t k) {
    PutFirmBack();
    return RunKilledAt(road().Keys(), static_cast<long>(k));
  }
  // The notice of the road finished by the opening.
  std::vector<std::string> Notice() const {
    return {PrintfQStr("Zapłata dokumentu %s nie została dokończona:", road().number),
            "praca stanowiska, na którym ją zapisywano, została przerwana.",
            PrintfQStr("Dokument uzgodniono teraz z kasą: zapłacono %s.", road().paid)};
  }
  static size_t Count(const std::string& screens, const std::string& text) {
    size_t n = 0;
    for (size_t at = screens.find(text); at != std::string::npos; at = screens.find(text, at + 1)) n++;
    return n;
  }
};
