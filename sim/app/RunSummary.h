// The one line velkor-sim writes on standard error at the end of every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// "velkor-sim: 360 ticks, 2 frames (1 unchanged), 1 turn graph drawn; wrote out/a.trace,
// out/a.png" (or "; no files written").
std::string runSummary(std::uint64_t ticks, std::uint64_t frames, std::uint64_t unchangedFrames,
                       std::uint64_t turnGraphs, const std::vector<std::string>& written);

}  // namespace sim
