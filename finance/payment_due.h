// What is still due on the document a payment pays, weighed by the payment's
// write under its own locks against what the operator saw before: another
// workstation may have paid the document or deleted it meanwhile.
#pragma once
#include <string>

#include "finance/payments.h"

// The document as the write holds it (read under its locks).
struct DueWeighed {
  int type = 0, year = 0;
  long record = 0;
  std::string number;      // for the operator
  bool deleted = false;    // its record is marked deleted
  bool sales = false;      // a sales header, current in its table; else a purchase
  double paid = 0;         // a sales header's paid amount in its currency (a payment cut off counted)
  bool settlement = false; // a purchase's settlement entry, current in the settlements
  double paying = 0;       // what the payment adds, in PLN, in the cash entries' sign
};

// 0 when the payment is to be written; PAYMENT_NOT_DUE when the document
// was deleted, the road refuses it now, the payment goes beyond what is
// due now (each left in `seen.found` for the road to tell or ask once its
// locks are let go; nothing is told here), or the batch leaves it out.
// `now` takes what is due now, as the operator's figure is made, when it
// was weighed.
int WeighDue(const DueSeen& seen, const DueWeighed& document, double* now = nullptr);
