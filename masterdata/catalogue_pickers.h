// The goods and services pickers of the documents' code fields: a list over
// the open catalogue with the code, the name and the prices of one price
// level, which F7 steps on; inactive entries (STA 'N') are left out. Also the
// price fields a line takes at a level.
#pragma once

// The price columns of one level of a catalogue: their heads and the fields
// (indexes into the catalogue's handle set).
struct PriceLevel {
  char letter;
  const char* netHead;
  const char* grossHead;
  int netField, grossField;
};

// The level `letter` of the goods (`goods`) or of the services catalogue: 'A'
// to 'C' the selling prices, 'D' the purchase prices of goods; level A for
// any other letter.
const PriceLevel& CataloguePriceLevel(bool goods, char letter);
// The level F7 gives after `letter`: A, B, C, then D when `purchasePrices`,
// then A again.
char NextPriceLevel(char letter, bool purchasePrices);
// The level of a "default selling price" option: 1 to 3 give 'A' to 'C',
// any other value `otherwise`.
char PriceLevelOfOption(int option, char otherwise);

// How a picker shows its catalogue: the goods (Z5TOWA) or the services
// (Z5USLU).
struct CataloguePicker {
  bool goods;
  int row;              // the list's top row
  bool byName;          // the name column first, and searched on
  int nameWidth;
  int pricesShown;      // PICK_BOTH_PRICES, PICK_NET_PRICE or PICK_GROSS_PRICE
  bool stockColumn;     // "ilość" after the name
  bool secondNameLine;  // NA2 below the list
  bool purchasePrices;  // goods: F7 goes on from C to D
};

// Opens the picker's catalogue and runs the picker from the level `*level`
// (a letter outside the picker's levels starts at A), then closes it. Enter
// copies the code into `code`, leaves the level shown in `*level` and gives
// Enter (13); any other end, or a catalogue that does not open, gives Esc
// and changes nothing.
int PickCatalogueCode(const CataloguePicker& picker, char* code, char* level);
