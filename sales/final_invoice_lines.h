// A gathered document's lines as they go into the final invoice: what a
// new line takes from its source and from the invoice, which lines are
// alike, and a source line merged into the invoice's line like it.
#pragma once
#include <initializer_list>

#include "sales/final_invoice_step.h"

namespace final_invoice {

// The final invoice's date fields: no VAT date under the cash method.
void NewDates(DbTable* t, int kind, std::initializer_list<const char*> names);
// What a new invoice line takes from the invoice `invoice`, before its append.
void NewLineOfInvoice(DbTable* l, DbTable* invoice);
// What a new invoice line, a byte copy of the current source line, takes
// from it: whatever the invoice, so that the line questions are played on it
// before the invoice is made.
void NewLineOfSource(GatheringStep& step, DbTable* l, DbTable* source, int choice);
// Whether merging the current source line asks "Czy zwiększyć ilość?":
// an advance's own line, not a correction's.
bool AsksMore(DbTable* source, int choice);
// The current source line merged into the current invoice line; `more`
// the answer to "Czy zwiększyć ilość?" where it is asked (no: the values
// alone are merged).
void MergeLine(GatheringStep& step, DbTable* l, DbTable* source, int choice, bool more);
// Whether the two current lines are alike: the same goods code, or without
// one the same name and VAT code, at the same discount and price.
bool SameLine(DbTable* a, DbTable* b);

}  // namespace final_invoice
