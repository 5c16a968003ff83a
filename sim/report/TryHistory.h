// A player's tries kept between live runs, as text: a first line "velkor-sim tries 1", then for
// each try a line "try" with its fields and a line "path" with its ticks, tab-separated:
//   try  EXERCISE  RESULT  NUMBER|-  UNIT  LOWER(1|0)  TICKS  BOOST  POWERSLIDE
//   path X,Y,YAW,THROTTLE,STEER,FLAGS X,Y,...   (flags: 1 boost, 2 powerslide)
// Bounded: each exercise keeps its best ranked try and its last kLastKept, so that yesterday's
// best can be today's ghost and the file stays small.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "inprocess_host/support/Result.h"
#include "sim/report/TryLog.h"

namespace sim {

inline constexpr std::size_t kLastKept = 20;
// A try's path is kept up to this many ticks (a minute); a longer one is cut.
inline constexpr std::size_t kMostHistoryTicks = 7200;

// The text of the tries.
std::string formatTryHistory(std::span<const Try> tries);
// The tries of a text formatTryHistory wrote; anything else is an input error naming the line.
Velkor::Result<std::vector<Try>> parseTryHistory(std::string_view text);
// The tries kept of earlier ones and a run's, in order: per exercise its best ranked try and
// its last kLastKept; renumbered from 1.
std::vector<Try> boundedHistory(std::span<const Try> earlier, std::span<const Try> now);

}  // namespace sim
