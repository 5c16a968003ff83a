// Percentiles of frame times.
#include "sim/live/FrameStats.h"

#include <algorithm>
#include <cmath>

namespace sim {

// Counts frames, keeps their times on request, and picks percentiles by rank from a copy of the
// samples, so the caller's order survives.
double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  const double clamped = std::clamp(std::isnan(p) ? 0.0 : p, 0.0, 100.0);
  // Ten values at p = 95 give ceil(9.5) = 10, so index 9; p = 0 gives rank 0, which becomes index
  // 0.
  const double rank = std::ceil(clamped / 100.0 * static_cast<double>(values.size()));
  const std::size_t index = rank < 1.0 ? 0 : static_cast<std::size_t>(rank) - 1;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index),
                   values.end());
  return values[index];
}

}  // namespace sim

namespace sim {

void FrameStats::add(double frameMs, double intervalMs, double cpuMs) {
  ++frames_;
  if (!keepTimes_) return;
  frameMs_.push_back(frameMs);
  // Leaves out the first frame's 0, so this list can be shorter than frameMs_.
  if (intervalMs > 0.0) intervalMs_.push_back(intervalMs);
  cpuMs_.push_back(cpuMs);
}

}  // namespace sim
