// Pieces the option windows share: the fixed lists of their list fields,
// the first page of a form of several pages and the window's run.
#pragma once

struct Selection;
struct Wiget;

// Goods and services marks: 1 to 13, and this one for none.
constexpr int NO_MARK = 14;
// The year from which the marks and procedures have their newer texts.
constexpr int NEW_MARKS_YEAR = 2022;

// The texts (UTF-8, up to a NULL) into the list: numbered from 1, stored as
// their position or as codes[i].
void FillOptionList(Selection* list, int bytes, int width, const char* const* texts, const int* codes = nullptr);

// "OD CEN NETTO", "OD CEN BRUTTO", "PYTAJ".
extern const char* const OPTION_PRINT_PRICES[];
// "OBIE CENY", "TYLKO NETTO", "TYLKO BRUTTO": the prices a goods picker
// shows, stored as these values.
extern const char* const OPTION_PICK_PRICES[];
constexpr int PICK_BOTH_PRICES = 1, PICK_NET_PRICE = 2, PICK_GROSS_PRICE = 3;
// The thirteen goods and services marks of the working year, then "BRAK".
const char* const* GtuMarkTexts(int workingYear);

// Activates the form's window and draws its first page whole: the form loop
// draws a page's fixed texts only when it turns to it.
void ShowFirstOptionsPage(int window, Wiget* list);

// Runs the form `list` over `data` in an options window titled `title` (in
// the screen's code page) at `row`, column 0, `rows` by 78 columns inside
// its frame, with "F2" "Zapisz" on the help line, and closes the window
// again; `options` are ActivateWindow's. The key that ended the form (F2
// asks the caller to save), Esc when the window did not open.
int RunOptionsWindow(int row, int rows, const char* title, Wiget* list, void* data, int options = 0);
