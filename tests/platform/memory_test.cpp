#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Taking the pages at once changes nothing in them: not the bytes of the
// range, not those of the part pages at its ends.
TEST(PrefaultPages, KeepsTheContentsOfTheRangeAndAroundIt) {
  std::vector<uint8_t> buffer(5 * 4096 + 123);
  for (size_t i = 0; i < buffer.size(); i++) buffer[i] = static_cast<uint8_t>(i * 7 + 3);
  struct Range {
    size_t from, length;
  };
  const Range ranges[] = {{0, 0}, {17, 100}, {5, 3 * 4096 + 11}, {0, 5 * 4096 + 123}};
  for (const Range& r : ranges) {
    PlatPrefaultPages(buffer.data() + r.from, r.length);
    for (size_t i = 0; i < buffer.size(); i++)
      ASSERT_EQ(buffer[i], static_cast<uint8_t>(i * 7 + 3)) << r.from << "+" << r.length << " at " << i;
  }
  PlatPrefaultPages(nullptr, 4096);   // nothing to do, no fault
}

}  // namespace
