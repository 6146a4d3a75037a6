// The warnings a payment's write has for its operator (the VAT date
// corrected, a document not reached, a take-back refused), kept while its
// road holds locks and shown once it let them go.
#include <string>

#include "finance/payments.h"
#include "ui/message_box.h"

void TellAfterLocks(const std::string& text) {
  ShowAfterLocks([text] { Uwaga(text.c_str()); });
}
