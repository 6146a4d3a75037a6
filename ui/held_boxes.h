// A road that holds locks another workstation's road needs shows no box
// that waits for its operator's key: while a BoxesHeld stands over its
// locks, the boxes it has for its operator are kept, in order, and shown
// once the last BoxesHeld goes, its locks let go before it. The engine's
// own boxes (a refused write, its cause) are kept apart and shown first,
// as they would have been at once: before any box the road shows then.
#pragma once
#include <functional>
#include <string>

class BoxesHeld {
 public:
  BoxesHeld();
  ~BoxesHeld();   // the boxes kept, in order, once the last goes
  BoxesHeld(const BoxesHeld&) = delete;
  BoxesHeld& operator=(const BoxesHeld&) = delete;
};

// `box` (anything that waits for the operator's key) shown at once, or
// kept while a BoxesHeld stands.
void ShowAfterLocks(std::function<void()> box);
// `box`, the engine's own (the cause of what the road tells next), shown
// at once or kept to be shown before any other box.
void ShowCauseAfterLocks(std::function<void()> box);
// The causes kept shown now, as a box is about to be shown at once.
void ShowCausesKept();
// A change mended that the road tells (db/change_mark.h db_report_mended):
// the error log learns of it at once, the operator in its box shown as
// ShowAfterLocks shows it.
void ReportMendedAfterLocks(const std::string& text);
// Whether a BoxesHeld stands: a box now would wait under a road's locks.
bool BoxesAreHeld();
