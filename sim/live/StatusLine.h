// The live window's status line: which exercise runs, named by the scenario's rules
// (sim_exercise) from the plugin's console variables, whether it is a drill and whether the
// drill judges the approach, and the practice counts; and the line that explains the drill's
// marks.
#pragma once

#include <span>
#include <string>

#include "sim/live/PracticeCounts.h"
#include "sim/script/ExerciseRule.h"

namespace Velkor {
class Console;
}

namespace sim {

struct PracticeState {
  // The rule's name; "no exercise" when rules are given and none holds; empty without rules.
  std::string exercise;
  bool drill = false;    // the exercise is a drill
  bool judged = false;   // the drill freezes a wrong approach
  std::string judgedBy;  // the variable that turns judging on and off, if any
};

PracticeState readPractice(const Velkor::Console& console, std::span<const ExerciseRule> rules);

// "fixed drill | 3 tries; drill: 1 passed, 2 failed; last turn 130 ticks, best 122 ticks".
std::string statusLine(const PracticeState& state, const PracticeCounts& counts);

// What the drill's marks mean, for the help shown while the drill runs.
inline constexpr const char* kDrillHelp =
    "Drill: the two red lines behind the ball mark the approach asked for: meet the ball "
    "between them. A wrong approach freezes car and ball (ice-blue rings).";

// The cue of a try's end, or empty while the try goes on.
std::string outcomeCue(const PracticeState& state, const PracticeCounts& counts);

}  // namespace sim
