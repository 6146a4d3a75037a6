// The receipt options window and the options windows of the printer makes:
// each loads its set, edits the block in place over its screen form and
// saves the set on F2; Esc leaves without saving.
#include <cstring>
#include <string>

#include "app/module_entries.h"
#include "app/option_forms.h"
#include "app/option_sets.h"
#include "app/option_values.h"
#include "env/code_pages.h"
#include "fiscal/fiscal_printer.h"
#include "fiscal/printer_params.h"
#include "ui/message_box.h"
#include "ui/selection.h"
#include "ui/std_windows.h"
#include "ui/wiget.h"
#include "ui/window4.h"

namespace {

constexpr int SAVED = 0x3C00;   // F2
constexpr int KEY_F4 = 0x3E00;
// Room for the widgets of one form, its background screen included. The largest form here is
// POSNET with 29.
constexpr int ELEMENTS = 48;
// The working year 2010 still uses the older table of rates and 2011 is the first to use the newer
// one.
constexpr int LAST_YEAR_OF_OLD_RATES = 2010;

int16_t TpLineForm() { return 28; }
int16_t ElzabForm() { return 29; }
int16_t OrhmetForm() { return 30; }
int16_t PosnetForm() { return 31; }
int16_t SparkForm() { return 32; }
int16_t ReceiptForm() { return 35; }

const char* const kPaymentForms[] = {"GOTÓWKA",      "PRZELEW",           "CZEK Nr",          "WYDŁUŻONY TERMIN",
                                     "POBRANIE POCZTOWE", "ZAPŁACONO GOTÓWKĄ", "KARTA PŁATNICZA", "POLECENIE ZAPŁATY",
                                     nullptr};

// A printable key outside the range is refused.
int KeyOutside(const WigetEvent* event, int first, int last) {
  // Returns 1 to refuse the key. Codes below 32 or above 255 pass, so editing keys and function
  // keys such as F2 keep working. With the range A to Z, 'Q' passes while 'q' and a space are
  // refused.
  if (event->code != WE_KEY) return 0;
  int key = event->key;
  return key >= 32 && key <= 255 && (key < first || key > last) ? 1 : 0;
}

int LetterKey(WigetEvent* event, Wiget*, void*) { return KeyOutside(event, 'A', 'Z'); }
int DigitKey(WigetEvent* event, Wiget*, void*) { return KeyOutside(event, '0', '9'); }

// The main options' rates of the working year (basic, reduced 1, reduced 2, refund), for reference.
struct Rates {
  double value[4];
};
// The order of the four values matters: the forms pick them by index, and the refund rate is the
// last one, not the fourth of the letter list.
Rates ConfiguredRates() {
  const double* rates =
      mainOptions.workingYear <= LAST_YEAR_OF_OLD_RATES ? mainOptions.vatRatesTo2010 : mainOptions.vatRatesFrom2011;
  return {{rates[VAT_BASIC], rates[VAT_REDUCED_1], rates[VAT_REDUCED_2], rates[VAT_RR_REFUND]}};
}

// The widget keeps a pointer to the value, so the Rates object must live until the form has
// closed. Four characters with one decimal are enough for "23.0".
void Rate(int row, int col, double* value) {
  DefineWigetEx(row, col, WigetVar(value), 0, W_DOUBLE | WidthFlag(4) | DecimalsFlag(1) | WF_DISPLAY_ONLY);
}
// Returns the widget so that the caller can attach a hook to it.
Wiget* Text(int row, int col, char* value, int width) { return DefineWigetEx(row, col, WigetVar(value), width, W_TEXT); }
void Letter(int row, int col, char* value, WigetHook filter) { Text(row, col, value, 1)->hook = filter; }
void YesNo(int row, int col, char* value) { DefineWigetEx(row, col, WigetVar(value), 0, W_YESNO); }
void List(int row, int col, int* value, const Selection* items) {
  DefineWigetEx(row, col, WigetVar(value), items, W_CODE);
}

// Starts the widget list of a form over the screen resource `screen`.
void StartForm(Wiget* list, int16_t (*screen)()) {
  // The later DefineWigetEx calls name no list, so they add to the one set up here. This has to
  // run before a form defines its first field, and the screen comes first as the background of the
  // others.
  ResetWigetsDefinition(list, ELEMENTS * WIGET_BYTES, 0);
  DefineWigetEx(0, 0, WigetRes(screen), 0, W_STATIC);
}

// Runs the form built in `list` and saves with `save` after F2.
int RunOptions(const char* titleUtf8, int rows, Wiget* list, void* data, int (*save)()) {
  // Only F2 calls `save`, and its result is passed on; leaving in another way gives 0. The widgets
  // are freed here, so callers may release their selection lists only after this returns.
  int previous = w4select(-1);
  int result = 0;
  if (RunOptionsWindow(2, rows, Utf8ToMazText(titleUtf8).c_str(), list, data) == SAVED) result = save();
  FreeWigets(list);
  w4select(previous);
  return result;
}

// The letters of the letter-column forms at column 30 of rows 3 to 9, the rates beside them.
void LetterColumn(MakeLetters& l, Rates& rates) {
  // Rates stand beside the rows of the three ordinary rates and of the refund. Rows 6 to 8, for
  // zero, exempt and margin, have no rate to show.
  Rate(3, 21, &rates.value[0]);
  Rate(4, 21, &rates.value[1]);
  Rate(5, 21, &rates.value[2]);
  Rate(9, 21, &rates.value[3]);
  // The order follows the rows of the screen: index 0 is the basic letter on row 3 and index 6 the
  // refund letter on row 9, level with its rate.
  char* letters[] = {&l.basic, &l.reduced1, &l.reduced2, &l.zero, &l.exempt, &l.margin, &l.refund};
  for (int i = 0; i < 7; i++) Letter(3 + i, 30, letters[i], LetterKey);
}

// The TP-Line, ELZAB and ORHMET forms: the make's screen, the letter column,
// then the fields `defineRest` adds; run and saved as RunOptions does.
template <typename DefineRest>
int RunLetterColumnOptions(const char* titleUtf8, int16_t (*screen)(), MakeLetters& letters, void* data,
                           int (*save)(), DefineRest defineRest) {
  // The rates and the widget list live in this frame because the form points into them until
  // RunOptions returns.
  Rates rates = ConfiguredRates();
  Wiget list[ELEMENTS]{};
  StartForm(list, screen);
  LetterColumn(letters, rates);
  // Runs after StartForm so that the make's own fields join the same list, behind the letters.
  defineRest();
  return RunOptions(titleUtf8, 24, list, data, save);
}

}  // namespace

// Filled at the first F4 and then kept for the rest of the run. It has room for the eight payment
// forms and an end entry.
Selection ListaFormPlatnosci[10];

// Refuses any printable key except 1 to 4 and explains why. The message is converted once and
// kept.
int DFKlawiszPortu(WigetEvent* event, Wiget*, void*) {
  if (!KeyOutside(event, '1', '4')) return 0;
  static const std::string ports = Utf8ToMazText("Numer portu COM drukarki fiskalnej: od 1 do 4.");
  Uwaga(ports.c_str());
  return 1;
}

int DFWybierzFormePlatnosci(WigetEvent* event, Wiget* element, void*) {
  switch (event->code) {
    // The F4 hint is shown only while the cursor is in this field.
    case WE_ENTER: set_fun_help("F4", "Lista", 5); break;
    case WE_LEAVE: remove_fun_help("F4"); break;
    case WE_KEY:
      if (event->key == KEY_F4) {
        // The key is cleared so that it is not handled again as input to the field once the list
        // has closed.
        event->key = 0;
        if (SelectionCount(ListaFormPlatnosci) == 0)
          FillOptionList(ListaFormPlatnosci, sizeof ListaFormPlatnosci, 23, kPaymentForms);
        int chosen = OpenSelectionList(ListaFormPlatnosci, 1, element->row, element->col);
        // A negative choice means nothing was picked, and the field then keeps its text.
        int index = chosen < 0 ? -1 : ListCodeIndex(ListaFormPlatnosci, chosen);
        if (index >= 0) {
          // The first three characters of a list entry hold its number, and the padding at the end
          // is cut off too. Only the bare name goes into the field.
          std::string text = ListaFormPlatnosci[index].text + 3;
          text.erase(text.find_last_not_of(' ') + 1);
          WigetSetString(element, text.c_str());
        }
      }
      break;
    default: break;
  }
  return 0;
}

int DFOpcjeParagonow() {
  // If the set cannot be read the form is not opened, so F2 cannot write a block that was never
  // loaded.
  if (CzytajParametryDETAL() != 0) return 0;
  DetalParams& d = parametryDetal;
  // The arrays have one element more than there are texts, for the end of the list.
  Selection entryStart[3]{}, pricesShown[4]{}, sellingPrice[4]{}, types[PRINTER_TYPE_COUNT + 1]{};
  const char* const entryTexts[] = {"KOD TOWARU", "ILOŚĆ", nullptr};
  const char* const sellingTexts[] = {"CENA SPRZ. A", "CENA SPRZ. B", "CENA SPRZ. C", nullptr};
  // List widths count the number before the text.
  FillOptionList(entryStart, sizeof entryStart, 14, entryTexts);
  FillOptionList(pricesShown, sizeof pricesShown, 15, OPTION_PICK_PRICES);
  FillOptionList(sellingPrice, sizeof sellingPrice, 15, sellingTexts);
  const char* typeTexts[PRINTER_TYPE_COUNT + 1] = {};
  int typeCodes[PRINTER_TYPE_COUNT];
  std::string typeNames[PRINTER_TYPE_COUNT];
  for (int i = 0; i < PRINTER_TYPE_COUNT; i++) {
    // The names in the printer list already carry a number in their first three characters. It is
    // removed because the list built below puts its own number in front.
    typeNames[i] = ListaDrukarekFiskalnych[i].text + 3;
    typeNames[i].erase(typeNames[i].find_last_not_of(' ') + 1);
    // typeTexts only points into typeNames, so the names must stay unchanged until the list has
    // been filled.
    typeTexts[i] = typeNames[i].c_str();
    // The printer type is stored by its code, which need not equal its place in the list.
    typeCodes[i] = ListaDrukarekFiskalnych[i].code;
  }
  FillOptionList(types, sizeof types, 18, typeTexts, typeCodes);

  Wiget list[ELEMENTS]{};
  StartForm(list, ReceiptForm);
  Text(4, 10, d.receiptName, 36);
  Text(4, 53, d.receiptIdent, 4);
  Text(4, 70, d.receiptSuffix, 8);
  Text(5, 10, d.invoiceName, 36);
  Text(5, 53, d.invoiceIdent, 4);
  Text(5, 70, d.invoiceSuffix, 8);
  List(7, 63, &d.entryStart, entryStart);
  YesNo(8, 71, &d.remarks);
  YesNo(10, 71, &d.vatFromNet);
  YesNo(11, 71, &d.useAccounts);
  YesNo(12, 71, &d.updateStock);
  YesNo(13, 71, &d.printAfterSave);
  YesNo(14, 71, &d.searchByName);
  List(15, 63, &d.pricesShown, pricesShown);
  List(16, 63, &d.sellingPrice, sellingPrice);
  YesNo(17, 71, &d.netSpecification);
  YesNo(18, 71, &d.priceChange);
  YesNo(19, 71, &d.monthOnly);
  List(20, 63, &d.printerType, types);
  DefineWigetEx(21, 63, WigetVar(&d.comPort), 0, W_INT | WidthFlag(1))->hook = DFKlawiszPortu;
  YesNo(22, 71, &d.paidWindow);
  Text(23, 54, d.paymentForm, 24)->hook = DFWybierzFormePlatnosci;
  int result = RunOptions("OPCJE paragonów", 24, list, &d, ZapiszParametryDETAL);
  // Released only now because the fields used these lists while the form was open.
  for (Selection* items : {entryStart, pricesShown, sellingPrice, types}) FreeSelections(items);
  return result;
}

int PosnetOpcje() {
  if (CzytajParametryPosnet() != 0) return 0;
  PosnetParams& p = parametryPosnet;
  Rates rates = ConfiguredRates();
  Selection errors[3]{}, printing[3]{};
  const char* const errorTexts[] = {"Wyświetlaczu", "Ekranie", nullptr};
  const char* const printingTexts[] = {"Po wystawieniu", "W trakcie wystawiania", nullptr};
  // The stored settings are 0 and 1, so the codes are given explicitly. The receipt lists pass
  // none, and their settings start from a default of 1.
  const int zeroOne[] = {0, 1};
  FillOptionList(errors, sizeof errors, 15, errorTexts, zeroOne);
  FillOptionList(printing, sizeof printing, 24, printingTexts, zeroOne);

  Wiget list[ELEMENTS]{};
  StartForm(list, PosnetForm);
  // This form sets the letters in three groups side by side, so it places them itself instead of
  // using LetterColumn. The refund rate goes to the third group, next to its letter.
  for (int i = 0; i < 3; i++) Rate(2 + i, 13, &rates.value[i]);
  Rate(2, 56, &rates.value[3]);
  Letter(2, 22, &p.letters.basic, LetterKey);
  Letter(3, 22, &p.letters.reduced1, LetterKey);
  Letter(4, 22, &p.letters.reduced2, LetterKey);
  Letter(2, 43, &p.letters.zero, LetterKey);
  Letter(3, 43, &p.letters.exempt, LetterKey);
  Letter(4, 43, &p.letters.margin, LetterKey);
  Letter(2, 65, &p.letters.refund, LetterKey);
  for (int i = 0; i < 5; i++) Text(7 + i, 2, p.trainingHeader[i], 40);
  for (int i = 0; i < 2; i++) Text(13 + i, 2, p.header[i], 40);
  for (int i = 0; i < 3; i++) Text(16 + i, 2, p.footer[i], 40);
  List(19, 51, &p.errorDisplay, errors);
  YesNo(20, 51, &p.drawer);
  YesNo(21, 51, &p.shortSummary);
  YesNo(22, 51, &p.detailedDisplay);
  YesNo(23, 51, &p.printNip);
  List(24, 51, &p.printMode, printing);
  YesNo(25, 51, &p.onlineProtocol);
  // The printer's name is in the program's character set while RunOptions expects UTF-8 and
  // converts the whole title. Joining the two without this conversion would convert the Polish
  // letters of the name twice.
  std::string title = "OPCJE drukarki " + MazToUtf8Text(DFNazwaDrukarki());
  int result = RunOptions(title.c_str(), 26, list, &p, ZapiszParametryPosnet);
  FreeSelections(errors);
  FreeSelections(printing);
  return result;
}

int TpLineOpcje() {
  if (CzytajParametryTpLine() != 0) return 0;
  TpLineParams& t = parametryTpLine;
  RunLetterColumnOptions("OPCJE dla drukarki TP-Line", TpLineForm, t.letters, &t, ZapiszParametryTpLine, [&] {
    // The set keeps eight header lines. The form edits the first five, the same ones the printer
    // menu sends, and the other three are saved as they were loaded.
    for (int i = 0; i < 5; i++) Text(12 + i, 2, t.header[i], 24);
    DefineWigetEx(18, 21, WigetVar(&t.device), 0, W_INT | WidthFlag(4));
    DefineWigetEx(19, 21, WigetVar(&t.cashier), 0, W_INT | WidthFlag(2));
  });
  return 0;
}

int ElzabOpcje() {
  if (CzytajParametryElzab() != 0) return 0;
  ElzabParams& e = parametryElzab;
  // The lambda only adds the fields that follow the letters. The result is that of the save, or 0
  // when the form was left without it.
  return RunLetterColumnOptions("OPCJE dla drukarek ELZAB", ElzabForm, e.letters, &e, ZapiszParametryElzab, [&] {
    Text(11, 21, e.terminal, 2);
    Text(12, 21, e.cashier, 2);
  });
}

int OrhmetOpcje() {
  if (CzytajParametryOrhmet() != 0) return 0;
  OrhmetParams& o = parametryOrhmet;
  return RunLetterColumnOptions("OPCJE dla drukarek ORHMET", OrhmetForm, o.letters, &o, ZapiszParametryOrhmet, [&] {
    Text(12, 2, o.header[0], 18);
    Text(13, 2, o.header[1], 18);
    Text(15, 21, o.terminal, 2);
    Text(16, 21, o.cashier, 2);
  });
}

int SparkOpcje() {
  if (CzytajParametrySpark() != 0) return 0;
  SparkParams& s = parametrySpark;
  Rates rates = ConfiguredRates();
  Wiget list[ELEMENTS]{};
  StartForm(list, SparkForm);
  // The four rates fill rows 3 to 6 without a gap, so the refund rate stands on row 6 beside its
  // code.
  for (int i = 0; i < 4; i++) Rate(3 + i, 14, &rates.value[i]);
  Letter(3, 23, &s.codes.basic, DigitKey);
  Letter(4, 23, &s.codes.reduced1, DigitKey);
  Letter(5, 23, &s.codes.reduced2, DigitKey);
  Letter(6, 23, &s.codes.refund, DigitKey);
  Letter(3, 46, &s.codes.zero, DigitKey);
  // SPARK codes are digits, not letters. The margin code has no field here and goes back to the
  // set with the value it was loaded with.
  Letter(4, 46, &s.codes.exempt, DigitKey);
  for (int i = 0; i < 5; i++) Text(9 + i, 2, s.header[i], 28);
  // The filter lets through digits only, so both numbers stay numeric text and their leading zeros
  // are kept.
  Text(15, 20, s.device, 2)->hook = DigitKey;
  Text(16, 20, s.cashier, 5)->hook = DigitKey;
  return RunOptions("OPCJE dla drukarki SPARK 482G", 24, list, &s, ZapiszParametrySpark);
}
