// The deletion of a sales document whole or taken back: its lines with the
// stock they took, its settlement entry and its cash entries go with its
// header. Everything it writes is locked before its first write (the
// header, the lines table, the goods records whose stock goes back, the
// settlement entry, the cash book, the documents it links); the header is
// then marked as being deleted, so that a workstation cut off leaves the
// deletion for the next opening of the register to finish
// (sales/interrupted_entry.h); then the links, the entries and the lines
// go, and the caller deletes the header itself. A
// write refused, or a wait given up, takes back what went before it. A
// line's stock goes back (or is taken again by the take-back) in one step
// with its flag, so the finisher gives back exactly what its lines' flags
// say they hold.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "finance/payments.h"

// How a deletion goes.
struct DeletionRequest {
  // A new document taken back, or a deletion finished at the register's
  // opening: the header bears its work's mark already, and a refusal
  // leaves it for the next opening instead of taking anything back.
  bool takingBack = false;
  // A document moving to the other register: only its header and lines go.
  bool moving = false;
  bool cashKept = false;   // its cash entries stay
  bool stockBack = false;  // the lines that took stock give it back
  // A final or collective invoice's gathered documents are freed, and a
  // pro forma partner's link cleared, inside the deletion: held with the
  // rest, put back by its take-back.
  bool freeGathered = false;
  bool freePartner = false;
};

// Results of BeginDocumentDeletion beside 0 (the caller deletes the header).
constexpr int DELETION_KEPT = 1;            // the document stays whole, the operator told
constexpr int DELETION_LEFT = -1;           // taking back: stopped, the mark left
constexpr int DELETION_ENTRIES_LEFT = -2;   // taking back: its entries could not go, the mark left
constexpr int DELETION_GIVEN_UP = -3;       // taking back: a wait for another workstation given up, the mark left

// A line as stored, and the stock it gives back.
struct HeldLine {
  long record;
  std::string bytes;
  bool stock;   // its STA 'T' and the stock goes back
  std::string code, name;
  double quantity;
  bool given = false;     // its stock went back
};

// What a deletion holds from its beginning until its header's deletion
// ends it or is refused.
struct DocumentDeletion {
  bool active = false;
  DeletionRequest request;
  long header = 0;
  std::string headerBefore;   // as stored, before its mark
  bool marked = false;        // this workstation's mark begun
  bool linesLocked = false;
  std::vector<HeldLine> lines;
  size_t deleted = 0;         // lines whose deletion was written or tried, in order
  bool stockLeft = false;     // a line's stock and flag left to be settled
  bool goods = false, entries = false;
  HeldEntries heldEntries;    // the settlement and cash entries, while `entries`
  std::vector<std::pair<long, std::string>> gathered;   // records and bytes, locked
  bool gatheredLocked = false;
  long partner = 0;           // the pro forma partner, locked with the header
  std::string partnerBefore;
};

// With the current header locked (read as stored): everything held, the
// mark written, the entries and the lines deleted.
int BeginDocumentDeletion(DocumentDeletion& del, const DeletionRequest& request);
// The header was written deleted: the work ends and what was held is let go.
void EndDocumentDeletion(DocumentDeletion& del);
// The header's own deletion was refused: what went before it is taken back
// (taking back: let go as it stands). 0, or -1 when it could not be (told;
// the mark stays for the next opening to finish the deletion).
int TakeBackDocumentDeletion(DocumentDeletion& del);
