// How the live window names the exercise a plugin runs: given by a scenario (sim_exercise),
// since the simulator knows no plugin's variables. The first rule whose console variable has
// its value names the exercise.
#pragma once

#include <string>

namespace sim {

struct ExerciseRule {
  std::string name;      // shown in the status line, e.g. "fixed drill"
  std::string variable;  // the console variable that says the exercise runs...
  std::string value;     // ...when it has this value
  bool drill = false;    // a drill: a try's first touch of the ball passes or fails
  // A drill judges the approach (freezes car and ball when it is wrong) while this variable
  // is not 0; empty: always.
  std::string judgedBy;
};

}  // namespace sim
