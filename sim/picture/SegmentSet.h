// A set of line segments for finding the repeats in a run of lines: open addressing in flat
// arrays, emptied in constant time, so that it allocates nothing once it has grown to a run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

class SegmentSet {
 public:
  using Segment = std::array<double, 4>;  // x0, y0, x1, y1

  // Empties the set and makes room for `count` segments.
  void reset(std::size_t count);
  // Adds the segment; false when it was already there (equal coordinates, 0 equal to -0).
  bool insert(const Segment& segment);

 private:
  std::vector<Segment> slots_;
  std::vector<std::uint32_t> stamps_;  // a slot is used when its stamp is the current one
  std::uint32_t stamp_ = 0;
  std::size_t mask_ = 0;
};

}  // namespace sim
