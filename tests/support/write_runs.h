// A write path killed or refused at each of its writes in turn, cut into
// runs of a few writes: a test case a run, so that ctest spreads the runs
// over the cores.
#pragma once
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

// The writes `first` to `last` of a path, counted from 1.
struct WriteRun {
  size_t first, last;
};

// Writes 1 to `count` in runs of `size`, the last run the shorter.
inline std::vector<WriteRun> WriteRuns(size_t count, size_t size) {
  std::vector<WriteRun> runs;
  for (size_t first = 1; first <= count; first += size)
    runs.push_back({first, first + size - 1 < count ? first + size - 1 : count});
  return runs;
}

// "Writes1To12", for a case's name.
inline std::string WriteRunName(const WriteRun& run) {
  return "Writes" + std::to_string(run.first) + "To" + std::to_string(run.last);
}

inline void PrintTo(const WriteRun& run, std::ostream* out) { *out << "writes " << run.first << " to " << run.last; }
