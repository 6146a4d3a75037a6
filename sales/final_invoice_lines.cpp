/*
 * Works out the lines of a final invoice from the lines of the documents gathered into it. One
 * routine ties a line to the invoice header by number, dates and kind, another turns a gathered
 * line's amounts into what is still to be invoiced, and a third adds a further gathered line to a
 * line already there. A separate comparison tells whether two lines stand for the same goods at
 * the same price. Amounts are written through the gathering step, and nothing here appends or
 * writes a record.
 */
#include "sales/final_invoice_lines.h"

#include <algorithm>
#include <string>

#include "app/option_sets.h"
#include "sales/sales_context.h"

namespace final_invoice {

namespace {

std::string Upper(DbField* field) {
  std::string s = Trimmed(std::string(f4ptr(field), f4len(field)));
  for (char& c : s) c = static_cast<char>(EnvToUpper(static_cast<unsigned char>(c)));
  return s;
}

// Names without their K prefix, which ClearCorrectionFields puts in front.
const char* const kCorrectionFields[] = {"ILO", "CNB", "CBB", "RAS", "CNR", "CBR", "WNE", "VAT", "VAS", "WAV", "WAB"};

void ClearCorrectionFields(DbTable* l) {
  for (const char* name : {"ILK", "KRN", "KRV"}) f4blank(F(l, name));
  for (const char* plain : kCorrectionFields) f4blank(F(l, (std::string("K") + plain).c_str()));
}

double K(DbTable* t, const char* plain) { return V(t, (std::string("K") + plain).c_str()); }

}  // namespace

void NewDates(DbTable* t, int kind, std::initializer_list<const char*> names) {
  for (const char* name : names) f4assign_n(F(t, name), salesContext->newIssueDate, 8);
  // Must follow the loop, which has just filled DAV.
  if (kind == 7 && salesOptions.cashVat == 'T') f4blank(F(t, "DAV"));
}

void NewLineOfInvoice(DbTable* l, DbTable* invoice) {
  int kind = f4int(F(invoice, "TYV"));
  f4assign_long(F(l, "REK"), f4long(F(invoice, "REC")));
  // The number comes from the record count, so this line has to be appended before another is
  // numbered.
  f4assign_long(F(l, "REC"), d4reccount(l) + 1);
  f4assign_int(F(l, "TYV"), kind);
  NewDates(l, kind, {"DAW", "DAV"});
  for (const char* part : {"PRE", "NRV", "POS"}) f4assign_n(F(l, part), f4ptr(F(invoice, part)), f4len(F(l, part)));
  if (f4char(F(invoice, "RE4")) == 'N') f4assign_n(F(l, "RE1"), f4ptr(F(invoice, "OSM")), f4len(F(l, "RE1")));
  f4assign_int(F(l, "RFK"), f4int(F(invoice, "AKT")));
}

void NewLineOfSource(GatheringStep& step, DbTable* l, DbTable* source, int choice) {
  f4assign_char(F(l, "ODC"), Advances(choice) ? 'Z' : 'P');
  // The stock of the invoice's lines is taken once the gathering ends.
  f4assign_char(F(l, "STA"), 'N');
  if (!Advances(choice)) return;
  if (f4int(F(source, "TYV")) == CORRECTION) {
    ClearCorrectionFields(l);
    double quantity = K(source, "ILO") - V(source, "ILO");
    // A correction that leaves the quantity alone, say 5 and 5, gives 0 and is entered as 1.
    step.Put(l, "ILO", quantity == 0 ? 1 : quantity);
    for (const char* name : {"CNB", "CBB", "RAS", "CNR", "CBR"}) step.Put(l, name, K(source, name));
    step.Set(l, "WNE", std::max(0.0, K(source, "WNE") - V(source, "WNE")));
    step.Put(l, "VAT", K(source, "VAT"));
    step.Put(l, "VAS", K(source, "VAS"));
    step.Set(l, "WAV", std::max(0.0, K(source, "WAV") - V(source, "WAV")));
    step.Set(l, "WAB", K(source, "WAB") - V(source, "WAB"));
    return;
  }
  // What the advance left unpaid: gross 123 at 23% holds VAT 23 and net 100, and an advance of
  // 11.50 and 50 leaves 11.50 and 50.
  double r = V(source, "VAS") / 100, g = V(source, "WAB");
  step.Set(l, "WAV", std::max(0.0, ROUND(g * r / (1 + r), 2) - V(source, "WAV")));
  step.Set(l, "WNE", std::max(0.0, ROUND(g / (1 + r), 2) - V(source, "WNE")));
}

bool AsksMore(DbTable* source, int choice) { return Advances(choice) && f4int(F(source, "TYV")) != CORRECTION; }

void MergeLine(GatheringStep& step, DbTable* l, DbTable* source, int choice, bool more) {
  double q = V(l, "ILO"), s = V(source, "ILO"), c = V(l, "CBR");
  if (!Advances(choice)) {
    step.Put(l, "ILO", q + s);
    for (const char* name : {"WAV", "WNE", "WAB"}) step.Set(l, name, V(l, name) + V(source, name));
    return;
  }
  if (!AsksMore(source, choice)) {
    ClearCorrectionFields(l);
    // Each value moves by the correction's difference: a price of 100 corrected from 100 to 120
    // becomes 120.
    for (const char* name : {"ILO", "CNB", "CBB", "RAS", "CNR", "CBR", "WNE"})
      step.Put(l, name, std::max(0.0, V(l, name) + K(source, name) - V(source, name)));
    step.Put(l, "VAT", K(source, "VAT"));
    step.Put(l, "VAS", K(source, "VAS"));
    step.Set(l, "WAV", std::max(0.0, V(l, "WAV") + K(source, "WAV") - V(source, "WAV")));
    step.Set(l, "WAB", std::max(0.0, V(l, "WAB") + K(source, "WAB") - V(source, "WAB")));
    return;
  }
  // Without more goods, quantity and gross stay and only the further advance comes off.
  if (!more) {
    step.Set(l, "WAV", std::max(0.0, V(l, "WAV") - V(source, "WAV")));
    step.Set(l, "WNE", std::max(0.0, V(l, "WNE") - V(source, "WNE")));
    return;
  }
  double r = V(source, "VAS") / 100;
  step.Put(l, "ILO", q + s);
  step.Set(l, "WAV", std::max(0.0, V(l, "WAV") + s * c * r / (1 + r) - V(source, "WAV")));
  step.Set(l, "WNE", std::max(0.0, V(l, "WNE") + s * c / (1 + r) - V(source, "WNE")));
  // Uses the quantity read before ILO was raised: 2 and 1 more at 123 give 369.
  step.Set(l, "WAB", ROUND((q + s) * c, 2));
}

bool SameLine(DbTable* a, DbTable* b) {
  // A code on either line decides, so a coded line never matches one without a code; name and VAT
  // rate count only when both lack it.
  bool byCode = !FieldIsEmpty(F(a, "KOT")) || !FieldIsEmpty(F(b, "KOT"));
  bool same = byCode ? Upper(F(a, "KOT")) == Upper(F(b, "KOT"))
                     : Upper(F(a, "NA1")) == Upper(F(b, "NA1")) && f4int(F(a, "VAT")) == f4int(F(b, "VAT"));
  return same && V(a, "RAS") == V(b, "RAS") && (V(a, "CNB") == V(b, "CNB") || V(a, "CBB") == V(b, "CBB"));
}

}  // namespace final_invoice
