// A road that holds locks another workstation's road needs shows no box
// that waits for its operator's key: while a BoxesHeld stands over its
// locks, the boxes it has for its operator are kept, in order, and shown
// once the last BoxesHeld goes, its locks let go before it.
#pragma once
#include <functional>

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
// Whether a BoxesHeld stands: a box now would wait under a road's locks.
bool BoxesAreHeld();
