// Walks every action of the registers' and catalogues' bars and pull-downs
// over an empty list: a fresh firm whose working year holds no document and
// whose catalogues hold nothing. An action that wants a current record must
// refuse with " Brak pozycji !" and change nothing; none may reach the engine
// with a record that is not there (an "ERRCODE" in the error log), and each
// must leave the grid as it found it. A few items a test.
//
// Not walked, as in the other walks: the fiscal printer's commands and the
// print dialogs past their first window; nor Magazyn > Towary > Szukaj >
// Znacznik, which only turns the list to the marked goods.
#include <gtest/gtest.h>

#include "tests/app/screen_walk.h"

namespace {

using namespace walk;

// Each part on a fresh firm: five items a part, the program started twice
// an item.
constexpr size_t ITEMS_A_PART = 5;

const std::vector<WalkPart> kWalks = Joined({
    // " Drukuj " > " Dokument " and " Duplikat " once read the missing first
    // document and logged an engine error; " WZ " once did nothing at all.
    Parts("SalesRegisterPrintAndModify",
          {Letters("s{ENTER}sr", "dutwkz", "duwkz"), Letters("s{ENTER}sm", "opnutk", "opnutk")}, ITEMS_A_PART),
    Parts("SalesRegisterBarAndSearches",
          {BarItems({{"s{ENTER}s", 10, {}, {}, {7}}}), Letters("s{ENTER}ss", "dnr"), Letters("s{ENTER}ssb", "pwn")},
          ITEMS_A_PART),
    Parts("AuxiliaryRegisterPrintAndModify",
          {Letters("s{ENTER}pr", "dutwk", "duwk"), Letters("s{ENTER}pm", "opnutk", "opnutk")}, ITEMS_A_PART),
    Parts("AuxiliaryRegisterBarAndSearches",
          {BarItems({{"s{ENTER}p", 9, {}, {}, {6}}}), Letters("s{ENTER}ps", "dnr"), Letters("s{ENTER}psb", "pwn")},
          ITEMS_A_PART),
    // Both registers' " Menu ".
    Parts("SalesRegistersMenus", {Letters("s{ENTER}se", "eoxikpvj", "kp"), Letters("s{ENTER}pe", "eoxikpvj", "kp")},
          ITEMS_A_PART),
    Parts("CashBookAndSettlements",
          {BarItems({{"s{ENTER}kk", 10, {}, {}, {3, 4}}, {"s{ENTER}kr", 5, {}, {}, {0, 2}}}),
           Letters("s{ENTER}kkr", "dst", "ds"), Letters("s{ENTER}krr", "st", "s")},
          ITEMS_A_PART),
    Parts("AccountsContractorsAndDescriptions",
          {BarItems({{"s{ENTER}kn", 4, {0}, {}, {1, 3}},
                     {"s{ENTER}kh", 6, {0}, {}, {1, 5}},
                     {"s{ENTER}ko", 3, {0}, {}, {1, 2}},
                     {"s{ENTER}ke", 1, {0}, {}}}),
           Letters("s{ENTER}khs", "nk")},
          ITEMS_A_PART),
    Parts("CurrencyRatesAndInterest",
          {BarItems({{"s{ENTER}ky", 5, {0}, {}, {1, 3}},
                     {"s{ENTER}kdu", 3, {0}, {}, {1, 2}},
                     {"s{ENTER}kdd", 3, {0}, {}, {1, 2}}})},
          ITEMS_A_PART),
    // " Suma " shows nothing over no orders and " Kasuj " has no mark to clear.
    Parts("TransferOrders",
          {BarItems({{"s{ENTER}kp", 10, {0}, {6, 8}, {1, 3, 7}}}),
           {{"s{ENTER}kp", BarItem(6), "", {}, true}, {"s{ENTER}kp", BarItem(8), "", {}, true}},
           Letters("s{ENTER}kpr", "wjt", "wj"), Letters("s{ENTER}kps", "dto")},
          ITEMS_A_PART),
    Parts("WarehouseIssues",
          {BarItems({{"s{ENTER}mw", 9, {}, {}, {3}}}), Letters("s{ENTER}mwr", "dt", "d"),
           Letters("s{ENTER}mwm", "opn", "opn")},
          ITEMS_A_PART),
    Parts("WarehouseReceipts",
          {BarItems({{"s{ENTER}mp", 9, {}, {}, {3}}}), Letters("s{ENTER}mpr", "dt", "d"),
           Letters("s{ENTER}mpm", "opn", "opn"), Letters("s{ENTER}mps", "dn"), Letters("s{ENTER}mpsb", "pw")},
          ITEMS_A_PART),
    Parts("WarehouseLineRegister", {BarItems({{"s{ENTER}mwe", 5, {}, {}, {3}}}), Letters("s{ENTER}mwer", "to")},
          ITEMS_A_PART),
    Parts("Goods",
          {BarItems({{"s{ENTER}mt", 9, {0}, {}}}), Letters("s{ENTER}mtm", "prl", "p"), Letters("s{ENTER}mtmu", "pz", "p"),
           Letters("s{ENTER}mts", "kn"), Letters("s{ENTER}mtr", "gts")},
          ITEMS_A_PART),
    // " Kasa " with no cash register configured.
    Parts("GoodsCashRegisterAndCollector", {Letters("s{ENTER}mtk", "crzwuo"), Letters("s{ENTER}mto", "za", "za")},
          ITEMS_A_PART),
    Parts("Services",
          {BarItems({{"s{ENTER}mu", 8, {0}, {}, {1}}}), Letters("s{ENTER}muu", "pz", "p"), Letters("s{ENTER}mus", "kn"),
           Letters("s{ENTER}mur", "gt")},
          ITEMS_A_PART),
    // The receipt register, entered past the box that no fiscal printer answers.
    Parts("Receipts",
          {BarItems({{"s{ENTER}dp{ENTER}", 9, {}, {}, {2}}}), Letters("s{ENTER}dp{ENTER}r", "dt", "dt"),
           Letters("s{ENTER}dp{ENTER}m", "p", "p"), Letters("s{ENTER}dp{ENTER}mo", "pf", "pf"),
           Letters("s{ENTER}dp{ENTER}mn", "pf", "pf"), Letters("s{ENTER}dp{ENTER}mu", "pf", "pf")},
          ITEMS_A_PART),
    // The receipt lines' register, the receipt register's " Ewidencja ".
    Parts("ReceiptLines", {BarItems({{"s{ENTER}dp{ENTER}e", 6, {}, {}}}), Letters("s{ENTER}dp{ENTER}er", "rpko")},
          ITEMS_A_PART),
});

class EmptyYearWalkTest : public ScreenWalkTest, public ::testing::WithParamInterface<WalkPart> {};

TEST_P(EmptyYearWalkTest, EachItemLeavesTheScreenAsItFoundIt) { Walk(GetParam().items); }

INSTANTIATE_TEST_SUITE_P(Browses, EmptyYearWalkTest, ::testing::ValuesIn(kWalks), PartName);

}  // namespace
