// The live window's status line from the plugin's console variables.
#include "sim/live/StatusLine.h"

#include "inprocess_host/console/Console.h"

namespace sim {
namespace {

std::string valueOf(const Velkor::Console& console, const char* name) {
  const Velkor::CVarEntry* entry = console.findCvar(name);
  return entry != nullptr ? entry->value : std::string();
}

}  // namespace

PracticeState readPractice(const Velkor::Console& console) {
  PracticeState state;
  const std::string mode = valueOf(console, "turn_mode");
  if (mode == "fixed") {
    state.exercise = "fixed drill";
    state.drill = true;
    state.judged = valueOf(console, "turn_fixed_freeze") != "0";
  } else if (mode == "free") {
    state.exercise = "free turns";
  } else if (valueOf(console, "turn_customtraining") == "1") {
    state.exercise = "custom training";
  } else {
    state.exercise = "no exercise (turn_mode free or fixed starts one)";
  }
  return state;
}

std::string statusLine(const PracticeState& state, const PracticeCounts& counts) {
  return state.exercise + " | " + counts.summary();
}

std::string outcomeCue(const PracticeCounts& counts) {
  const std::string ticks =
      counts.lastTurn() ? " in " + std::to_string(*counts.lastTurn()) + " ticks" : std::string();
  switch (counts.outcome()) {
    case PracticeCounts::Outcome::Passed:
      return "DRILL PASSED" + ticks + ": approach within the red lines. R for another try";
    case PracticeCounts::Outcome::Failed:
      return "DRILL FAILED" + ticks + ": approach outside the red lines, car and ball frozen. " +
             "R to try again";
    case PracticeCounts::Outcome::Touched:
      return "Ball touched" + ticks + " (not judged: turn_fixed_freeze is 0). R for another try";
    case PracticeCounts::Outcome::None:
      break;
  }
  return {};
}

}  // namespace sim
