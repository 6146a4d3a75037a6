/*
 * Supplies the option windows with their fixed choice texts and with the frame of their run. The
 * texts are NULL-terminated UTF-8 arrays that FillOptionList converts and numbers for a selection.
 * RunOptionsWindow defines the window, has the first page drawn, lets the form run and undoes the
 * help line and the window in reverse order.
 */
#include "app/option_forms.h"

#include "env/code_pages.h"
#include "ui/keyboard.h"
#include "ui/selection.h"
#include "ui/std_windows.h"
#include "ui/wiget.h"
#include "ui/wiget_edit.h"
#include "ui/window4.h"

void FillOptionList(Selection* list, int bytes, int width, const char* const* texts, const int* codes) {
  ResetSelectionDefinition(list, bytes, width, 3);
  // Without codes the stored value is the position plus one, so "PYTAJ", third in its list, is
  // stored as 3. The codes array has no end mark of its own and needs an entry for each text.
  for (int i = 0; texts[i]; i++) DefineSelection(codes ? codes[i] : i + 1, Utf8ToMazText(texts[i]).c_str(), nullptr, 0);
}

const char* const OPTION_PRINT_PRICES[] = {"OD CEN NETTO", "OD CEN BRUTTO", "PYTAJ", nullptr};
const char* const OPTION_PICK_PRICES[] = {"OBIE CENY", "TYLKO NETTO", "TYLKO BRUTTO", nullptr};

namespace {

constexpr int OPTIONS_COLS = 78;

// The position gives the mark: with plain numbering the first text is 1 and "BRAK", the
// fourteenth, is 14, equal to NO_MARK. Both tables must keep this order and length, or a stored
// mark would show another text.
const char* const kGtu2022[] = {
    "napoje alkoholowe pow. 1,2%, mieszanki piwa pow. 0,5%",
    "benzyny, gazy, oleje napędowe, biopaliwa (art.103 ust. 5aa)",
    "oleje opałowe, smarowe i inne",
    "wyroby tytoniowe, płyn do e-papierosów, wyroby nowatorskie",
    "odpady, surowce wtórne, wraki",
    "urządzenia i materiały elektroniczne",
    "pojazdy samochodowe i części",
    "metale szlachetne oraz nieszlachetne",
    "produkty lecznicze oraz wyroby medyczne, spec. środki spożywcze",
    "budynki, budowle i grunty",
    "usługi przenoszenia uprawnień do emisji gazów cieplarnianych",
    "usługi niematerialne: doradcze, księgowe, prawne i in.",
    "usługi transportowe i gospodarki magazynowej",
    "BRAK",
    nullptr};
const char* const kGtuBefore2022[] = {
    "napoje alkoholowe - piwa, wina, napoje fermentowane",
    "benzyny, oleje, gaz płynny (art.103 ust. 5aa)",
    "oleje opałowe, smarowe i inne",
    "wyroby tytoniowe, susz tytoniowy, płyn do e-papierosów",
    "odpady, surowce wtórne, wraki",
    "urządzenia elektroniczne, części i akcesoria",
    "pojazdy oraz części samochodowe",
    "metale szlachetne oraz nieszlachetne",
    "leki oraz wyroby medyczne - produkty lecznicze, spec. środki spożywcze",
    "budynki, budowle i grunty",
    "usługi przenoszenia uprawnień do emisji gazów",
    "usługi niematerialne: doradcze, księgowe, prawne i in., w zakresie B-R",
    "usługi transportowe i gospodarki magazynowej",
    "BRAK",
    nullptr};

}  // namespace

// 2021 still takes the older texts, 2022 the newer ones.
const char* const* GtuMarkTexts(int workingYear) { return workingYear >= NEW_MARKS_YEAR ? kGtu2022 : kGtuBefore2022; }

void ShowFirstOptionsPage(int window, Wiget* list) {
  w4activate(window);
  Window4* record = w4record(window);
  record->page = 0;
  DisplayPageWigets(record, list, 0, 0, WD_ALL);
}

int RunOptionsWindow(int row, int rows, const char* title, Wiget* list, void* data, int options) {
  // The two added rows and columns hold the frame: 20 rows of form make a window of 22 by 80.
  int window = DefineOpcjeWindow(row, 0, rows + 2, OPTIONS_COLS + 2, title, list, data, 0);
  // Nothing has been added to the screen yet, so there is no help line to remove on this way out.
  if (window < 0) return KEY_ESC;
  ShowFirstOptionsPage(window, list);
  add_help_line();
  set_fun_help("F2", "Zapisz", 1);
  int key = ActivateWindow(window, nullptr, nullptr, options);
  remove_help_line();
  w4deactivate(window);
  w4close(window);
  return key;
}
