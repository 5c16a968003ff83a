// The live window's status line: which of the plugin's exercises runs, read from its console
// variables (turn_mode, turn_customtraining), whether the drill judges the approach
// (turn_fixed_freeze), and the practice counts; and the line that explains the drill's marks.
#pragma once

#include <string>

#include "sim/live/PracticeCounts.h"

namespace Velkor {
class Console;
}

namespace sim {

struct PracticeState {
  std::string exercise;  // "free turns", "fixed drill", "custom training" or "no exercise"
  bool drill = false;    // the fixed drill runs
  bool judged = false;   // the drill freezes a wrong approach
};

PracticeState readPractice(const Velkor::Console& console);

// "fixed drill | 3 tries; drill: 1 passed, 2 failed; last turn 130 ticks, best 122 ticks".
std::string statusLine(const PracticeState& state, const PracticeCounts& counts);

// What the drill's marks mean, for the help shown while the drill runs.
inline constexpr const char* kDrillHelp =
    "Drill: the two red lines behind the ball mark the approach asked for: meet the ball "
    "between them. A wrong approach freezes car and ball (ice-blue rings).";

// The cue of a try's end, or empty while the try goes on.
std::string outcomeCue(const PracticeCounts& counts);

}  // namespace sim
