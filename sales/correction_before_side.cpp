// The before side of a correction line is the line of the document it
// corrects, as the correction copied it. A changed one books the difference
// of that change too (a return typed into the before side books a sale), so
// it is stored only when the operator confirms it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>

#include "app/link_numbers.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "env/session/field_text.h"
#include "env/temp_strings.h"
#include "sales/document_lines.h"
#include "tables/sales_tables.h"
#include "ui/message_box.h"

namespace {

// The order is shared with strona_przed, where each value is kept under the same index, and with
// the three positions named below.
const char* const BEFORE_SIDE[] = {"ILO", "CNB", "CBB", "RAS", "CNR", "CBR", "WNE", "VAT", "VAS", "WAV", "WAB"};
constexpr size_t SIDE_FIELDS = std::size(BEFORE_SIDE);
// These point at ILO, WNE and WAV; inserting or moving a name above means changing them too.
constexpr size_t QUANTITY = 0, NET = 6, VAT_VALUE = 9;   // of BEFORE_SIDE
// Guards only the number of fields, not their order or the width of each kept text.
static_assert(SIDE_FIELDS == std::extent_v<decltype(kontekst_pozycji::strona_przed)>);

DbField* Line(const char* name) { return d4field(Z5SPRE.table, name); }

// Takes the field's full width, blanks included, since field memory has no terminator.
std::string Text(DbField* field) { return std::string(f4ptr(field), f4len(field)); }

double Value(const char* text) { return std::strtod(text, nullptr); }

// "ilość 3 szt., netto 30.00, VAT 6.90": a quantity without its needless zeros.
std::string Figures(double quantity, double net, double vat, const std::string& unit) {
  char number[32];
  std::snprintf(number, sizeof number, "%.4f", quantity);
  // "3.0000" becomes "3." and then "3", "2.5000" becomes "2.5"; in "10.0000" the point keeps the
  // zero of 10 from being stripped.
  std::string q = number;
  q.erase(q.find_last_not_of('0') + 1);
  if (!q.empty() && q.back() == '.') q.pop_back();
  if (!unit.empty()) q += " " + unit;
  char amounts[64];
  std::snprintf(amounts, sizeof amounts, ", netto %.2f, VAT %.2f", net, vat);
  return Utf8ToMazText("ilość ") + q + amounts;
}

}  // namespace

// Has to run before the operator can change the line, as it keeps the fields as they stand. For a
// line that is no correction it only clears the flag, so nothing is asked later.
void RememberCorrectionBeforeSide() {
  kontekst_pozycji* c = kontekstPozycji;
  if (!c) return;
  c->strona_przed_zapamietana = c->korekta;
  for (size_t i = 0; i < SIDE_FIELDS && c->korekta; i++)
    std::snprintf(c->strona_przed[i], sizeof c->strona_przed[i], "%s", Text(Line(BEFORE_SIDE[i])).c_str());
}

void ForgetCorrectionBeforeSide() {
  if (kontekstPozycji) kontekstPozycji->strona_przed_zapamietana = 0;
}

// Returns 0 when the line may be stored: nothing remembered, nothing changed, or the change
// confirmed. 1 means the operator did not agree.
int ConfirmCorrectionBeforeSide() {
  kontekst_pozycji* c = kontekstPozycji;
  if (!c || !c->strona_przed_zapamietana) return 0;
  bool changed = false;
  // Compared as text over all eleven fields, stopping at the first difference. The message shows
  // only three of them, so a changed price can raise the question with equal figures on both
  // lines.
  for (size_t i = 0; i < SIDE_FIELDS && !changed; i++) changed = Text(Line(BEFORE_SIDE[i])) != c->strona_przed[i];
  if (!changed) return 0;
  std::string unit = FldQStr(Line("JED"), QS_LTRIM | QS_RTRIM);
  std::string document = PrintedLinkNumber(Z5SPRZ.table, d4field(Z5SPRZ.table, "NUK"));
  std::string stored = Figures(Value(c->strona_przed[QUANTITY]), Value(c->strona_przed[NET]),
                               Value(c->strona_przed[VAT_VALUE]), unit);
  std::string typed = Figures(f4double(Line("ILO")), f4double(Line("WNE")), f4double(Line("WAV")), unit);
  std::string first = Utf8ToMazText(document.empty() ? "Strona przed korektą różni się od pozycji korygowanej:"
                                                     : "Strona przed korektą różni się od pozycji dokumentu ") +
                      (document.empty() ? "" : document + ":");
  std::string inDocument = Utf8ToMazText("w dokumencie:  ") + stored;
  std::string beforeSide = Utf8ToMazText("przed korektą: ") + typed;
  std::string question = Utf8ToMazText("Czy zapisać pozycję z tak zmienioną stroną przed korektą ?");
  int answer = MessageWindow(MB_QUESTION | MB_YES_NO, first.c_str(), inDocument.c_str(), beforeSide.c_str(), " ",
                             question.c_str());
  // Any answer other than T, Esc included, keeps the line from being stored.
  return answer == 'T' || answer == 't' ? 0 : 1;
}
