// Which exercise runs now, named by the profile's rules (sim_exercise) from the plugin's console
// variables, whether it is a drill and whether the drill judges the approach. The live window's
// status line and the run's try log read it.
#pragma once

#include <span>
#include <string>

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

}  // namespace sim
