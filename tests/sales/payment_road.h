// Road tests of a sales document's payment on the real program: FV/1 of
// 63.90 by transfer saved through the register (its settlement entry
// written by the save), the firm kept aside, and what its header, its
// settlement entry and the cash book say it was paid.
#pragma once
#include <string>
#include <vector>

#include "tables/cash_tables.h"
#include "tables/sales_tables.h"
#include "tests/sales/watched_road.h"

// From the register: " Drukuj " > " KP " past its date, its amount as
// offered taken by Enter.
constexpr const char* RECEIPT = "rk{ENTER}";
// Out of the register or the cash book and the menus above it.
constexpr const char* LEAVE = "{ESC}{ESC}{ESC}";

class PaymentRoadTest : public WatchedSalesRoadTest {
 protected:
  void MakeFirmWithFV1() {
    MakeFirmWithSales();
    RunToEnd(std::string(LOGO) + INTO_SALES + InvoiceKeys() + LEAVE);
    KeepFirm();
  }
  // FV/1's paid amount and flag, its settlement entry's paid amount and
  // state, and the amounts of the live cash entries.
  std::string Paid() {
    OpenFirmHeaders();
    if (HasFatalFailure()) return "";
    EXPECT_EQ(OpenZ5ROZL(0), 0);
    EXPECT_EQ(OpenZ5KASA(0), 0);
    const std::string out = Listed("naglowek:", Z5SPRZ.table, {"KZA", "ZAP"}) +
                            Listed("rozliczenie:", Z5ROZL.table, {"ZAP", "ROL"}) + Listed("kasa:", Z5KASA.table, {"KWO"});
    d4close_all(&env->engine);
    return out;
  }
  static bool Shows(const std::string& screen, const std::string& text) {
    return screen.find(text) != std::string::npos;
  }
};

// FV/1 unpaid; paid 63.90 by a cash entry, or entered by hand (Ctrl+P).
inline const std::string UNPAID = "naglowek: [0.00 N]\nrozliczenie: [0.00 N]\nkasa:\n";
inline const std::string PAID_IN_CASH = "naglowek: [63.90 T]\nrozliczenie: [63.90 R]\nkasa: [63.90]\n";
inline const std::string PAID_BY_HAND = "naglowek: [63.90 T]\nrozliczenie: [63.90 R]\nkasa:\n";

// How many writes a full disk refuses from the write it fills up at: the
// payment's own and its take-back's; writes after them find room again.
constexpr long FULL_DISK_REFUSALS = 6;
// Out of every window and menu to the program's menu bar, where an Esc
// more does nothing.
constexpr const char* TO_MENU_BAR = "{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}{ESC}";
// The screen taken at each of the boxes a refusal or an opening raises,
// however many there are, each passed by a key that does nothing once they
// are gone (Home in the register's and the cash book's menus).
constexpr size_t BOX_VIEWS = 8;
inline std::string BoxesSeen() {
  std::string keys = "{VIEW}";
  for (size_t i = 1; i < BOX_VIEWS; i++) keys += "{HOME}{VIEW}";
  return keys;
}
inline std::string Joined(const std::vector<std::string>& views, size_t from, size_t to) {
  std::string all;
  for (size_t v = from; v < to && v < views.size(); v++) all += views[v];
  return all;
}
