// Figures that compare a run's tries, by exercise: a try's rank and its delta against the best
// before it (the window's line at a try's end), the try a ghost replays, and the consistency of
// an exercise (tries, pass rate, best, median, spread). Only tries with a number that did not
// fail are ranked: a failed try's number says how long it took to go wrong.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/report/TryLog.h"

namespace sim {

// Whether a try takes part in ranks, bests, medians and spreads.
bool ranked(const Try& t);

// The ranked try of the exercise with the best number, the earliest among equals; null for none.
const Try* bestTry(std::span<const Try> tries, const std::string& exercise);
// The last try of the exercise; null for none.
const Try* lastTry(std::span<const Try> tries, const std::string& exercise);

// The line at the end of tries[at]: "+12 ticks against your best, 3rd of 9", measured against
// the best ranked try of its exercise before it and ranked among those up to it.
std::string deltaLine(std::span<const Try> tries, std::size_t at);

struct Consistency {
  std::string exercise;
  std::size_t tries = 0;
  std::size_t passed = 0;
  std::size_t failed = 0;
  // Passed of the judged tries; none when none was judged.
  std::optional<double> passRate;
  // Of the ranked tries' numbers: none when no try is ranked.
  std::optional<std::int64_t> best;
  std::optional<double> median;
  std::optional<double> spread;  // the standard deviation over the ranked tries (divided by n)
};

// One entry an exercise, in the order the exercises first had a try.
std::vector<Consistency> consistency(std::span<const Try> tries);

}  // namespace sim
