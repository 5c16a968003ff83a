// The exercise that runs, from the profile's rules and the console's variables.
#include "sim/script/PracticeState.h"

#include "inprocess_host/console/Console.h"

namespace sim {
namespace {

// Tries the rules in order and takes the first whose console variable holds exactly the wanted
// text, so when several hold, their order decides. A variable the console does not find gives
// null, which matches no rule.
const std::string* valueOf(const Velkor::Console& console, const std::string& name) {
  const Velkor::CVarEntry* entry = console.findCvar(name);
  return entry != nullptr ? &entry->value : nullptr;
}

}  // namespace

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
      const std::string* judging =
          rule.judgedBy.empty() ? nullptr : valueOf(console, rule.judgedBy);
      // A drill that names no judging variable is judged. With one, a variable not found or the
      // exact text "0" means not judged; other text, even "00", counts as on.
      state.judged = rule.judgedBy.empty() || (judging != nullptr && *judging != "0");
    }
    return state;
  }
  state.exercise = "no exercise";
  return state;
}

}  // namespace sim
