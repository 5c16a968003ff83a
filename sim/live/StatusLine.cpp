// The live window's status line from the scenario's exercise rules.
#include "sim/live/StatusLine.h"

#include "inprocess_host/console/Console.h"

namespace sim {
namespace {

// Null means no such variable, as opposed to one set to empty text. The pointer leads into the
// console's own entry.
const std::string* valueOf(const Velkor::Console& console, const std::string& name) {
  const Velkor::CVarEntry* entry = console.findCvar(name);
  return entry != nullptr ? &entry->value : nullptr;
}

}  // namespace

// The first rule in list order whose variable holds exactly its value wins, so order decides
// between overlapping rules. Values compare as text: "1" does not match "1.0".
PracticeState readPractice(const Velkor::Console& console, std::span<const ExerciseRule> rules) {
  PracticeState state;
  if (rules.empty()) return state;
  for (const ExerciseRule& rule : rules) {
    const std::string* value = valueOf(console, rule.variable);
    if (value == nullptr || *value != rule.value) continue;
    state.exercise = rule.name;
    state.drill = rule.drill;
    state.judgedBy = rule.judgedBy;
    if (rule.drill) {
      // Judging is off when the named variable is missing or reads exactly "0"; "0.0" still counts
      // as on. A drill that names no variable is always judged.
      const std::string* judging =
          rule.judgedBy.empty() ? nullptr : valueOf(console, rule.judgedBy);
      state.judged = rule.judgedBy.empty() || (judging != nullptr && *judging != "0");
    }
    return state;
  }
  state.exercise = "no exercise";
  return state;
}

std::string statusLine(const PracticeState& state, const PracticeCounts& counts) {
  return state.exercise.empty() ? counts.summary() : state.exercise + " | " + counts.summary();
}

// The outcome picks the text, not the tick count: lastTurn outlives its try, so a new try gives an
// empty cue even while 130 ticks are still held.
std::string outcomeCue(const PracticeState& state, const PracticeCounts& counts) {
  const std::string ticks =
      counts.lastTurn() ? " in " + std::to_string(*counts.lastTurn()) + " ticks" : std::string();
  switch (counts.outcome()) {
    case PracticeCounts::Outcome::Passed:
      return "DRILL PASSED" + ticks + ": approach within the red lines. R for another try";
    case PracticeCounts::Outcome::Failed:
      return "DRILL FAILED" + ticks + ": approach outside the red lines, car and ball frozen. " +
             "R to try again";
    case PracticeCounts::Outcome::Touched:
      return "Ball touched" + ticks + " (not judged: " +
             (state.judgedBy.empty() ? std::string("judging is off") : state.judgedBy + " is 0") +
             "). R for another try";
    case PracticeCounts::Outcome::None:
      break;
  }
  return {};
}

}  // namespace sim
