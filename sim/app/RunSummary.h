// The one line velkor-sim writes on standard error at the end of every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// "velkor-sim: 360 ticks, 3 frames drawn (1 unchanged, 1 empty); wrote out/a.trace, out/a.png"
// (or "; no files written"). Unchanged: equal to the frame before; empty: nothing drawn on it.
// A part in parentheses that is 0 is left out.
std::string runSummary(std::uint64_t ticks, std::uint64_t frames, std::uint64_t unchangedFrames,
                       std::uint64_t emptyFrames, const std::vector<std::string>& written);

}  // namespace sim
