// The roads that pay FV/1 of 63.90 on the real program: the KP of the
// register's " Drukuj ", Ctrl+P, " Wpłata " of the cash book from START >
// " Kartoteki " with FV/1's settlement picked, and the register's Alt+F5
// (cash entries for the listed documents, without and with the cash method
// of VAT); and the cash book's roads that change a payment: its " Wypłata "
// paying back FK/1, FV/1's correction, and its change (of the amount, or
// of the date alone) and deletion of the KP's entry of FV/1. Each with its
// writes pinned, and a fixture that cuts a road at each of them in turn,
// groups of write points a case.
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

// What the KP of FV/1 offers as due: all of it, or nothing.
inline const char* const DUE_ALL = "kwota należna.....       63.90";
inline const char* const DUE_NONE = "kwota należna.....        0.00";

// A road of the payment: its keys from START to the key that saves, that
// key, and the keys after a payment saved, to START; its writes pinned in
// order from that key to the end of its mark, and the writes (counted
// from 1) that bear on a workstation killed there: the header's mark, the
// last write before which the payment is taken back rather than finished,
// and the header's own stamp again. Then what it leaves once finished,
// what the firm is before it and once the next KP of FV/1 paid from there,
// and whether the firm keeps the cash method of VAT. A road that starts
// from FV/1 paid or corrected has the keys that make it so; the document it
// pays, what the opening then tells it paid, finished or taken back; what
// the KP of FV/1 offers before it and after it, and what that KP leaves
// after it (`paid` when nothing is left to pay); and whether its figures
// name the dates of the cash entries.
struct PaymentRoad {
  const char* name;
  std::string pay, save, after;
  std::vector<const char*> writes;
  size_t marked, finished, stamped;
  const std::string& paid;
  const std::string& unpaid;
  const std::string& paidInCash;
  bool cashVat;
  std::string made = "";
  const char* document = "FV/1";
  const char* finishedPaid = "63.90";
  const char* takenBackPaid = "0.00";
  const char* dueBefore = DUE_ALL;
  const char* dueAfter = DUE_NONE;
  const std::string* paidThenKp = nullptr;
  bool entryDates = false;   // the figures name the cash entries' dates too
  std::string Keys() const { return std::string(LOGO) + pay + WATCH_SIGN + save + after; }
  const std::string& PaidThenKp() const { return paidThenKp ? *paidThenKp : paid; }
  // What the opening of the register or the next KP tells of the payment
  // left marked, and of its end.
  std::string Interrupted() const { return std::string("Zapłata dokumentu ") + document + " nie została dokończona:"; }
  std::string Finished() const {
    return std::string("Jego zapłata została teraz dokończona: zapłacono ") + finishedPaid + ".";
  }
  std::string TakenBack() const {
    return std::string("Jego zapłata została teraz wycofana: zapłacono ") + takenBackPaid + ".";
  }
};

// FV/1 paid by its KP, then its entry changed in the cash book to 30.00,
// and the KP of the 33.90 still due after that.
inline const std::string PAID_IN_PART = "naglowek: [30.00 N]\nrozliczenie: [30.00 N]\nkasa: [30.00]\n";
inline const std::string PAID_IN_TWO = "naglowek: [63.90 T]\nrozliczenie: [63.90 R]\nkasa: [30.00] [33.90]\n";
inline const char* const DUE_REST = "kwota należna.....       33.90";
// FV/1 paid by its KP of its own date, then the entry dated 15.03 in the
// cash book: the amounts stand either way.
inline const std::string PAID_ON_10TH = PAID_IN_CASH + "daty kasy: [20250310]\n";
inline const std::string PAID_ON_15TH = PAID_IN_CASH + "daty kasy: [20250315]\n";
// FV/1 and FK/1, its correction of 12.30 to pay back: neither paid; FK/1
// paid back by a KW; FV/1 paid by its KP after either.
inline const std::string CORRECTED = "naglowek: [0.00 N] [N]\nrozliczenie: [0.00 N] [0.00 N]\nkasa:\n";
inline const std::string PAID_BACK =
    "naglowek: [0.00 N] [-12.30 T]\nrozliczenie: [0.00 N] [-12.30 R]\nkasa: [-12.30]\n";
inline const std::string CORRECTED_PAID =
    "naglowek: [63.90 T] [N]\nrozliczenie: [63.90 R] [0.00 N]\nkasa: [63.90]\n";
inline const std::string PAID_BACK_PAID =
    "naglowek: [63.90 T] [-12.30 T]\nrozliczenie: [63.90 R] [-12.30 R]\nkasa: [-12.30] [63.90]\n";
// From START: FV/1 paid by its KP; FV/1 corrected by " Koryguj ", its
// header saved as offered, its first line's quantity after the correction 2
// (of 3 at 12.30 gross).
inline const std::string PAID_BY_KP = std::string(INTO_SALES) + RECEIPT + "{ENTER}{ESC}" + LEAVE;
inline const std::string CORRECTED_BY_FK = std::string(INTO_SALES) + "mk{F2}{F2}tm" + [] {
  std::string toQuantityAfter;
  for (int i = 0; i < 16; i++) toQuantityAfter += "{ENTER}";
  return toQuantityAfter;
}() + "2{ENTER}{F2}t{ESC}{ESC}" + LEAVE;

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
    // The cash book's " Wypłata " of FK/1's settlement, the only one of the
    // register to pay out: as the cash book's " Wpłata ".
    {"PayOut", std::string(INTO_CASH) + "{RIGHT}{ENTER}{ENTER}{ENTER}{F4}1{ENTER}", "{F2}",
     std::string("{ESC}") + LEAVE,
     {"Z5SPRZ25.MRK", "Z5SPRZ25.DBF", "Z5SPRZ25.MRK", "Z5KASA.MRK", "Z5KASA.DBF", "Z5KASA.DBF", "Z5SPRZ25.DBF",
      "Z5ROZL.DBF", "Z5ROZL.MRK", CASH_INDEX_WRITES, "Z5SPRZ25.DBF", "Z5SPRZ25.MRK"},
     2, 6, 26, PAID_BACK, CORRECTED, CORRECTED_PAID, false, CORRECTED_BY_FK, "FK/1", "-12.30", "0.00", DUE_ALL,
     DUE_ALL, &PAID_BACK_PAID},
    // The cash book's " Modyfikuj " of the KP's entry, 30 typed over its
    // amount: the header's mark, the settlement (the change takes from the
    // cash book), the entry, and the header paid in the write of its stamp.
    {"CashChange", std::string(INTO_CASH) + "m{ENTER}{ENTER}30", "{F2}", LEAVE,
     {"Z5SPRZ25.MRK", "Z5SPRZ25.DBF", "Z5SPRZ25.MRK", "Z5ROZL.DBF", "Z5ROZL.MRK", "Z5KASA.DBF", "Z5KASA.MRK",
      "Z5SPRZ25.DBF", "Z5SPRZ25.MRK"},
     2, 6, 8, PAID_IN_PART, PAID_IN_CASH, PAID_IN_CASH, false, PAID_BY_KP, "FV/1", "30.00", "63.90", DUE_NONE,
     DUE_REST, &PAID_IN_TWO},
    // The same with the entry's date alone typed over (15.03): the header's
    // mark, the entry (the change takes nothing from the cash book) marking
    // its index's change first, the settlement, the entry's index, and the
    // header's stamp. The amounts stand, so only the entry's date tells
    // whether the change went through.
    {"CashRedate", std::string(INTO_CASH) + "m150325", "{F2}", LEAVE,
     {"Z5SPRZ25.MRK", "Z5SPRZ25.DBF", "Z5SPRZ25.MRK", "Z5KASA.MRK", "Z5KASA.DBF", "Z5ROZL.DBF", "Z5ROZL.MRK",
      "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5KASA.MDX", "Z5SPRZ25.DBF", "Z5SPRZ25.MRK"},
     2, 5, 13, PAID_ON_15TH, PAID_ON_10TH, PAID_ON_10TH, false, PAID_BY_KP, "FV/1", "63.90", "63.90", DUE_NONE,
     DUE_NONE, nullptr, true},
    // The cash book's " Usuń " of the KP's entry: the header's mark, the
    // settlement, the header, the entry deleted and its index, the stamp.
    {"CashDelete", std::string(INTO_CASH) + "u", "t", LEAVE,
     {"Z5SPRZ25.MRK", "Z5SPRZ25.DBF", "Z5SPRZ25.MRK", "Z5ROZL.DBF", "Z5ROZL.MRK", "Z5SPRZ25.DBF", "Z5KASA.MRK",
      "Z5KASA.DBF", CASH_INDEX_WRITES, "Z5SPRZ25.DBF", "Z5SPRZ25.MRK"},
     2, 8, 25, UNPAID, PAID_IN_CASH, PAID_IN_CASH, false, PAID_BY_KP, "FV/1", "0.00", "63.90", DUE_NONE, DUE_ALL,
     &PAID_IN_CASH},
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

// The fixture over the road of PAYMENT_ROADS its parameter's `road` names.
template <typename Param>
class PaymentRoadOf : public PaymentRoadTest, public ::testing::WithParamInterface<Param> {
 protected:
  const PaymentRoad& road() const { return PAYMENT_ROADS[this->GetParam().road]; }
  // FV/1 saved (under the cash method with its VAT dates cleared, as
  // unpaid there), paid or corrected as the road starts, kept aside; its
  // writes on the road, pinned.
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
        for (long r = 1; r <= d4reccount(t); r++) ChangeRecord(t, r, {{"DAV", ""}});
      d4close_all(&env->engine);
    }
    if (!road().made.empty()) RunToEnd(std::string(LOGO) + road().made);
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
    if (road().entryDates && !HasFatalFailure()) {
      OpenFirmHeaders();
      if (HasFatalFailure()) return "";
      EXPECT_EQ(OpenZ5KASA(0), 0);
      figures += Listed("daty kasy:", Z5KASA.table, {"DAT"});
      d4close_all(&env->engine);
    }
    if (!road().cashVat || HasFatalFailure()) return figures;
    OpenFirmRegister();
    if (HasFatalFailure()) return "";
    figures += Listed("data VAT:", Z5SPRZ.table, {"DAV"}) + Listed("pozycje:", Z5SPRE.table, {"DAV"});
    d4close_all(&env->engine);
    return figures;
  }
};

using PaymentCutRoadTest = PaymentRoadOf<PaymentWritePoints>;
