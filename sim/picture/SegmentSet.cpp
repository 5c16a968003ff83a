// The segment set: linear probing in a power-of-two table at most half full.
#include "sim/picture/SegmentSet.h"

#include <algorithm>
#include <bit>

namespace sim {

void SegmentSet::reset(std::size_t count) {
  const std::size_t size = std::bit_ceil(std::max<std::size_t>(16, 2 * count));
  if (slots_.size() < size) {
    slots_.assign(size, Segment{});
    stamps_.assign(size, 0);
    stamp_ = 0;
  }
  mask_ = slots_.size() - 1;
  if (++stamp_ == 0) {  // the stamps went round: clear them once
    std::fill(stamps_.begin(), stamps_.end(), 0);
    stamp_ = 1;
  }
}

bool SegmentSet::insert(const Segment& segment) {
  std::uint64_t hash = 0;
  for (double value : segment) {
    // 0 and -0 are one coordinate: hash them alike.
    const std::uint64_t bits = value == 0.0 ? 0 : std::bit_cast<std::uint64_t>(value);
    hash = (hash ^ bits) * 0x9E3779B97F4A7C15ULL;
    hash ^= hash >> 29;
  }
  for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
    if (stamps_[i] != stamp_) {
      stamps_[i] = stamp_;
      slots_[i] = segment;
      return true;
    }
    if (slots_[i] == segment) return false;
  }
}

}  // namespace sim
