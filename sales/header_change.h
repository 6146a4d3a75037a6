// A change of a stored sales header carried into its lines, written whole
// or taken back. The lines table is locked first (and the settlement entry
// when the change refreshes it) and every line kept as stored; the header
// is written with the mark of a change under way, then its lines (and its
// settlement entry), then the header with its own stamp. A refused write,
// or a wait given up, puts back what went before it; a workstation cut off
// leaves the mark, and the next opening of the register carries the header
// into its lines (sales/interrupted_entry.h).
#pragma once

// What the change does beside the copy of the header into its lines.
constexpr int CHANGE_CHECK_TOTALS = 1;   // the totals compared with the lines', told when they differ
constexpr int CHANGE_SETTLEMENT = 2;     // the settlement entry refreshed with it (added when due)

// Results beside 0 and r4locked (a wait given up, nothing written).
constexpr int CHANGE_TOTALS_DIFFER = 1;   // written whole; the totals differ, told
constexpr int CHANGE_REFUSED = -2;        // a write refused, what went before it put back

// The header in the current record buffer (its record locked by the
// caller) written with its lines. Unless written, the buffer holds the
// header as stored again, and a put-back that could not be done is told
// (the change left for the next opening to finish).
int WriteHeaderWithLines(int kind, int flags);
// At the register's opening: the current header, marked as being changed
// by a workstation cut off, carried into its lines and stamped. 0 when done.
int FinishHeaderChange();
// A stored document whose settlement entry could not follow its lines
// window (`result` of the refused write, r4locked: a wait given up): its
// header bears the mark of a change of its lines left unfinished, so that
// the next opening of the register writes its totals from its lines and
// the entry with them, and the operator is told.
void LeaveSettlementToNextOpening(int result);
