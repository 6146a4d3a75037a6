// The pick lists of " Dodaj ": the kind of the final invoice, and the
// auxiliary register's documents it may gather, one at a time.
#pragma once
#include <string>

#include "sales/final_invoice_step.h"

namespace final_invoice {

// The NIP of a header's field as the pick list compares it: digits and
// letters only, upper case.
std::string PlainNip(DbField* field);
// Whether the header of `t` may be gathered by `choice` (1 advances, 2 pro
// formas, 3 advances to receipts): of its kind and not gathered yet.
bool Offered(DbTable* t, int choice);
// The auxiliary header picked from those `choice` offers (only those of the
// invoice's `nip` after the first pick), or -1 on Esc.
long PickSource(int choice, const std::string& nip);
// The menu of the final invoice's kind: the choice 1..3, or below 1 on Esc.
int ChooseFinalKind();

}  // namespace final_invoice
