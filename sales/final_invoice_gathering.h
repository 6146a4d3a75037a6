// One gathering step of a final invoice under its locks: the source
// weighed again, the invoice made (the first step) or its lines grown, the
// source linked, the totals and the settlement entry written, whole or
// taken back; its boxes shown once its locks are let go.
#pragma once

#include "sales/final_invoice_walk.h"

namespace final_invoice {

// GatherDocument under the invoice's mark `mark`, the step's line
// questions answered as `asked` says. Its boxes come once its locks are let go.
long Gather(InvoiceMark& mark, int choice, long recZrodla, long recFaktury, LineAnswers asked);
// A step whose line questions are asked first, with nothing locked.
long AskAndGather(InvoiceMark& mark, int choice, long recZrodla, long recFaktury);

}  // namespace final_invoice
