#include "ui/held_boxes.h"

#include <utility>
#include <vector>

namespace {

int standing = 0;
std::vector<std::function<void()>> kept;

}  // namespace

BoxesHeld::BoxesHeld() { standing++; }

BoxesHeld::~BoxesHeld() {
  if (--standing > 0) return;
  // A box shown may lead to a road that keeps boxes of its own.
  std::vector<std::function<void()>> shown = std::move(kept);
  kept.clear();
  for (const auto& box : shown) box();
}

void ShowAfterLocks(std::function<void()> box) {
  if (standing > 0)
    kept.push_back(std::move(box));
  else
    box();
}

bool BoxesAreHeld() { return standing > 0; }
