// The final invoice's entry mark over a gathering step or the whole run,
// and a refused step taken back under it: what the step found is kept
// before its first write and put back, or the invoice left marked for the
// next opening of the register.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "finance/payments.h"
#include "sales/final_invoice_step.h"

namespace final_invoice {

// The invoice's lines as a gathering step found them: the lines table's
// record count and the bytes of each of the invoice's lines.
struct LinesBefore {
  long count = 0;
  std::vector<std::pair<long, std::string>> records;
};

// What a gathering step found, to be put back when it is refused: the
// invoice's lines and header (none for the step that creates the invoice),
// the gathered document's header and the invoice's settlement entry, held
// from before its write to the step's end.
struct StepBefore {
  LinesBefore lines;
  std::string invoice;
  std::string source;
  HeldEntries settlement;
};

// Takes a refused step back: the gathered document's link and the invoice
// as the step found it (the first step's invoice withdrawn whole), its
// entry's mark with it; true when all went back. Otherwise the invoice
// keeps the mark for the next opening of the register to take it back,
// and the operator is to be told.
bool TakeStepBack(GatheringStep& step, bool first, long invoice, long recZrodla, const StepBefore& before);
// Before a further step's first write: the invoice's lines and header as
// they are; then the invoice is marked until the step ends. 0 or -1.
int BeginStep(InvoiceMark& mark, long invoice, StepBefore* before);
// The mark's end, the invoice's last write: its own stamp in place of the mark. 0 or -1.
int EndMark(InvoiceMark& mark, long invoice);
// A step's end; in the whole run the invoice stays marked until the run's end.
int EndStep(InvoiceMark& mark, long invoice);

}  // namespace final_invoice
