// The boxes a payment's write has for its operator once it is written or
// refused (the VAT date corrected, a document not reached, a take-back
// refused), kept while its road holds locks and shown once it let them go.
#include <string>
#include <utility>
#include <vector>

#include "finance/payments.h"
#include "ui/message_box.h"

namespace {

int standing = 0;
std::vector<std::string> kept;

}  // namespace

PaymentTellsHeld::PaymentTellsHeld() { standing++; }

PaymentTellsHeld::~PaymentTellsHeld() {
  if (--standing > 0) return;
  std::vector<std::string> told = std::move(kept);
  kept.clear();
  for (const std::string& text : told) Uwaga(text.c_str());
}

void TellAfterLocks(const std::string& text) {
  if (standing > 0)
    kept.push_back(text);
  else
    Uwaga(text.c_str());
}
