// Ending on a signal: SIGTERM, SIGHUP (the session logging out) and SIGINT
// only set a flag here; the program's event loop sees it and ends the way the
// operator would. A desktop session sends more than one at logout, so a
// second signal does not cut the clean end short: only a third one, or 10 s
// of the program's clock in which the end makes no progress (looked at by an
// alarm once a second), ends the process at once.
#pragma once

void PlatWatchEndSignals();
int PlatEndRequested();                  // the signal that asked to end, 0 when none
// The clean end moved on (a window answered): the stall limit starts again.
void PlatEndProgress();
// Sleeps until an end signal arrives or `milliseconds` pass; the signal's number or 0.
int PlatWaitForEndSignal(int milliseconds);
// While a library shows a box from a process it forks and waits for (the
// system's message box), that process is this program's too: an end signal
// ends it, so that the wait returns and the clean end goes on, and it never
// outlives the program. Between the two calls, every fork's child is such a
// box; 0 when it could not be arranged (the box is then shown all the same).
int PlatForkedBoxBegin();
void PlatForkedBoxEnd();
#ifdef ZELSAL_TEST_FAULTS
// Called by an end signal's handler between noting the request and ending a
// box: a test holds a handler there while it begins a box on another thread.
extern void (*platEndSignalMidway)();
#endif
