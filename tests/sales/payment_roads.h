// The roads that pay FV/1 of 63.90 on the real program: the KP of the
// register's " Drukuj ", Ctrl+P, " Wpłata " of the cash book from START >
// " Kartoteki " with FV/1's settlement picked, and the register's Alt+F5
// (cash entries for the listed documents, without and with the cash method
// of VAT); each with its writes pinned, and a fixture that cuts a road at
// each of them in turn, groups of write points a case.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "tests/sales/payment_road.h"

// Alt+F5 pays FV/1 in full by an entry of its date and leaves its
// settlement entry as it was.
inline const std::string PAID_BY_BATCH = "naglowek: [63.90 T]\nrozliczenie: [0.00 N]\nkasa: [63.90]\n";
// Under the cash method FV/1 is saved with no VAT date here: the header's
// and its two lines' VAT dates, then as a payment leaves them.
inline const std::string NOT_DATED = "data VAT: []\npozycje: [] []\n";
inline const std::string DATED = "data VAT: [20250310]\npozycje: [20250310] [20250310]\n";
inline const std::string UNPAID_NOT_DATED = UNPAID + NOT_DATED;
inline const std::string BATCH_DATED = PAID_BY_BATCH + DATED;
inline const std::string CASH_DATED = PAID_IN_CASH + DATED;

// A road of the payment: its keys from START to the key that saves, that
// key, and the keys after a payment saved, to START; its writes pinned in
// order from that key to the end of its mark, and the writes (counted
// from 1) that bear on a workstation killed there: the header's mark, the
// last write before which the payment is taken back rather than finished,
// and the header's own stamp again. Then what it leaves once finished,
// what FV/1 is before it and once paid by the next KP, and whether the firm
// keeps the cash method of VAT.
struct PaymentRoad {
  const char* name;
  std::string pay, save, after;
  std::vector<const char*> writes;
  size_t marked, finished, stamped;
  const std::string& paid;
  const std::string& unpaid;
  const std::string& paidInCash;
  bool cashVat;
  std::string Keys() const { return std::string(LOGO) + pay + WATCH_SIGN + save + after; }
};

// The writes of the cash entry's index after its record, its count and the
// header (the paid road's, the source tag's and the others' pages).
#define CASH_INDEX_WRITES                                                                                           \
  "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", \
      "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX"

inline const PaymentRoad PAYMENT_ROADS[] = {
    // The KP refreshes the settlement entry first; then the header's mark,
    // the cash entry and its count, the header, the settlement, the cash
    // book's index, the header's stamp.
    {"Receipt", std::string(INTO_SALES) + RECEIPT, "{ENTER}", std::string("{ESC}") + LEAVE,
     {"Z5ROZL.DBF", "Z5ROZL.MRK", "Z5ROZL.DBF", "Z5ROZL.MRK", "Z5SPRZ25.MRK", "Z5SPRZ25.DBF", "Z5SPRZ25.MRK",
      "Z5KASA.MRK", "Z5KASA.DBF", "Z5KASA.DBF", "Z5SPRZ25.DBF", "Z5ROZL.DBF", "Z5ROZL.MRK", CASH_INDEX_WRITES,
      "Z5SPRZ25.DBF", "Z5SPRZ25.MRK"},
     6, 10, 30, PAID_IN_CASH, UNPAID, PAID_IN_CASH, false},
    // Ctrl+P: the header's mark, the header, the settlement, the stamp.
    {"ByHand", std::string(INTO_SALES) + "{CTRL+P}", "{F2}", LEAVE,
     {"Z5SPRZ25.MRK", "Z5SPRZ25.DBF", "Z5SPRZ25.MRK", "Z5SPRZ25.DBF", "Z5ROZL.DBF", "Z5ROZL.MRK", "Z5SPRZ25.DBF",
      "Z5SPRZ25.MRK"},
     2, 2, 7, PAID_BY_HAND, UNPAID, PAID_IN_CASH, false},
    // The cash book's form: as the KP, without the settlement's refresh. A
    // payment refused there is paid again through the register, whose
    // opening ends what the refusal left.
    {"CashBook", std::string(INTO_CASH) + "w{ENTER}{ENTER}{F4}1{ENTER}", "{F2}", std::string("{ESC}") + LEAVE,
     {"Z5SPRZ25.MRK", "Z5SPRZ25.DBF", "Z5SPRZ25.MRK", "Z5KASA.MRK", "Z5KASA.DBF", "Z5KASA.DBF", "Z5SPRZ25.DBF",
      "Z5ROZL.DBF", "Z5ROZL.MRK", CASH_INDEX_WRITES, "Z5SPRZ25.DBF", "Z5SPRZ25.MRK"},
     2, 6, 26, PAID_IN_CASH, UNPAID, PAID_IN_CASH, false},
    // Alt+F5, every listed document (the paid flag not asked about), the
    // count of entries written passed: the header's mark, the cash entry and
    // its count, the header, the index, the stamp; no settlement.
    {"BatchCash", std::string(INTO_SALES) + "{ALT+F5}t", "{ESC}", std::string("{ENTER}") + LEAVE,
     {"Z5SPRZ25.MRK", "Z5SPRZ25.DBF", "Z5SPRZ25.MRK", "Z5KASA.MRK", "Z5KASA.DBF", "Z5KASA.DBF", "Z5SPRZ25.DBF",
      CASH_INDEX_WRITES, "Z5SPRZ25.DBF", "Z5SPRZ25.MRK"},
     2, 6, 24, PAID_BY_BATCH, UNPAID, PAID_IN_CASH, false},
    // The same under the cash method, its VAT date question taken: the
    // lines take the payment's date before the header, their index (its
    // VAT date tag) after it.
    {"BatchCashVat", std::string(INTO_SALES) + "{ALT+F5}t{ESC}", "t", std::string("{ENTER}") + LEAVE,
     {"Z5SPRZ25.MRK", "Z5SPRZ25.DBF", "Z5SPRZ25.MRK", "Z5KASA.MRK", "Z5KASA.DBF", "Z5KASA.DBF", "Z5SPRE25.MRK",
      "Z5SPRE25.DBF", "Z5SPRE25.DBF", "Z5SPRZ25.DBF", "Z5SPRE25.MDX", "Z5SPRE25.MDX", "Z5SPRE25.MDX", CASH_INDEX_WRITES,
      "Z5SPRZ25.DBF", "Z5SPRZ25.MRK"},
     2, 6, 30, BATCH_DATED, UNPAID_NOT_DATED, CASH_DATED, true},
};
#undef CASH_INDEX_WRITES

// A road and the writes of it to be killed or refused at, from `first` to `last`.
struct PaymentWritePoints {
  size_t road, first, last;
};

inline std::vector<PaymentWritePoints> EveryPaymentWriteInGroups() {
  constexpr size_t GROUP = 5;
  std::vector<PaymentWritePoints> all;
  for (size_t road = 0; road < std::size(PAYMENT_ROADS); road++)
    for (size_t first = 1; first <= PAYMENT_ROADS[road].writes.size(); first += GROUP)
      all.push_back({road, first, std::min(first + GROUP - 1, PAYMENT_ROADS[road].writes.size())});
  return all;
}

inline std::string PaymentWritePointsName(const ::testing::TestParamInfo<PaymentWritePoints>& info) {
  return std::string(PAYMENT_ROADS[info.param.road].name) + "Writes" + std::to_string(info.param.first) + "To" +
         std::to_string(info.param.last);
}

class PaymentCutRoadTest : public PaymentRoadTest, public ::testing::WithParamInterface<PaymentWritePoints> {
 protected:
  const PaymentRoad& road() const { return PAYMENT_ROADS[GetParam().road]; }
  // FV/1 saved (under the cash method with its VAT dates cleared, as
  // unpaid there), kept aside; its writes on the road, pinned.
  void Start(std::vector<Write>* writes) {
    MakeFirmWithSales();
    if (road().cashVat) {
      OpenFirmHeaders();
      if (HasFatalFailure()) return;
      EXPECT_EQ(LoadEwidencjeOptions(), 0);
      salesOptions.cashVat = 'T';
      EXPECT_EQ(SaveEwidencjeOptions(), 0);
      d4close_all(&env->engine);
    }
    RunToEnd(std::string(LOGO) + INTO_SALES + InvoiceKeys() + LEAVE);
    if (road().cashVat) {
      OpenFirmRegister();
      if (HasFatalFailure()) return;
      for (DbTable* t : {Z5SPRZ.table, Z5SPRE.table})
        for (long r = 1; r <= d4reccount(t); r++) {
          EXPECT_EQ(d4go(t, r), 0);
          f4assign(d4field(t, "DAV"), "");
          EXPECT_EQ(d4write(t, r), 0);
        }
      d4close_all(&env->engine);
    }
    KeepFirm();
    ASSERT_EQ(Figures(), road().unpaid);
    // The writes as pinned; the figures are checked whatever they are.
    *writes = WatchedWrites(road().Keys());
    for (size_t k = 0; k < road().writes.size(); k++)
      EXPECT_EQ(k < writes->size() ? (*writes)[k].file : "(none)", road().writes[k]) << k + 1;
    ASSERT_EQ(Figures(), road().paid);
  }
  // What FV/1 is paid and, under the cash method, its VAT dates.
  std::string Figures() {
    std::string figures = Paid();
    if (!road().cashVat || HasFatalFailure()) return figures;
    OpenFirmRegister();
    if (HasFatalFailure()) return "";
    figures += Listed("data VAT:", Z5SPRZ.table, {"DAV"}) + Listed("pozycje:", Z5SPRE.table, {"DAV"});
    d4close_all(&env->engine);
    return figures;
  }
};

// What the opening of the register or the next KP tells of a payment left
// marked on FV/1, and what the KP offers as due.
inline const char* const PAYMENT_INTERRUPTED = "Zapłata dokumentu FV/1 nie została dokończona:";
inline const char* const PAYMENT_FINISHED = "Jego zapłata została teraz dokończona: zapłacono 63.90.";
inline const char* const PAYMENT_TAKEN_BACK = "Jego zapłata została teraz wycofana: zapłacono 0.00.";
inline const char* const DUE_ALL = "kwota należna.....       63.90";
inline const char* const DUE_NONE = "kwota należna.....        0.00";
