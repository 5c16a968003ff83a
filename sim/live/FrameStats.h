// Frame times of a live run and their percentiles, for --stats.
#pragma once

#include <cstddef>
#include <vector>

namespace sim {

// The p-th percentile (0 to 100) of the values by the nearest-rank rule: the smallest value
// that at least p % of the values do not exceed. 0 for no values.
double percentile(std::vector<double> values, double p);

struct FrameStats {
  std::vector<double> frameMs;     // work of each frame: input, ticks, drawing, presenting
  std::vector<double> intervalMs;  // from the start of one frame to the start of the next
  std::vector<double> cpuMs;       // processor time of each frame's work (load on other
                                   // processes does not count)
};

}  // namespace sim
