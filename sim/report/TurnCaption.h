// The tick count a turn graph prints under a finished turn ("Total # ticks: N"): a frame that
// shows it is the graph of a turn that has just finished, N ticks long.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// N of the first caption among a frame's trace lines; nothing when the frame has none.
std::optional<std::uint64_t> turnTicksCaption(const std::vector<std::string>& lines);

}  // namespace sim
