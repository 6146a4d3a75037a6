/*
 * Runs callbacks at once, or queues them while a BoxesHeld lives. The last holder destroyed runs
 * causes first, then the rest, in arrival order.
 */
#include "ui/held_boxes.h"

#include <utility>
#include <vector>

#include "db/change_mark.h"

namespace {

int standing = 0;
std::vector<std::function<void()>> causes, kept;

// The boxes of `boxes`, taken out first: a box shown may keep boxes anew.
void ShowAll(std::vector<std::function<void()>>& boxes) {
  std::vector<std::function<void()>> shown = std::move(boxes);
  boxes.clear();
  for (const auto& box : shown) box();
}

}  // namespace

BoxesHeld::BoxesHeld() { standing++; }

BoxesHeld::~BoxesHeld() {
  // Of two nested holders, the inner leaves standing at 1 and shows nothing.
  if (--standing > 0) return;
  ShowAll(causes);
  ShowAll(kept);
}

void ShowAfterLocks(std::function<void()> box) {
  if (standing > 0)
    kept.push_back(std::move(box));
  else
    box();
}

void ShowCauseAfterLocks(std::function<void()> box) {
  if (standing > 0)
    causes.push_back(std::move(box));
  else
    box();
}

void ReportMendedAfterLocks(const std::string& text) {
  // The log is written even while boxes wait; the lambda keeps its own copy of text.
  db_log_mended(text.c_str());
  ShowAfterLocks([text] { db_show_mended(text.c_str()); });
}

// Does not check standing, so causes appear while kept stays queued.
void ShowCausesKept() { ShowAll(causes); }

bool BoxesAreHeld() { return standing > 0; }
