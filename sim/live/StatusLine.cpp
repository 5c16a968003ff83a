// The live window's status line from the scenario's exercise rules.
#include "sim/live/StatusLine.h"

#include "inprocess_host/console/Console.h"

namespace sim {
namespace {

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
      state.judged = rule.judgedBy.empty() || (judging != nullptr && *judging != "0");
    }
    return state;
  }
  state.exercise = "no exercise";
  return state;
}

std::string statusLine(const PracticeState& state, const PracticeCounts& counts,
                       const Profile& profile) {
  const std::string summary = counts.summary(profile);
  return state.exercise.empty() ? summary : state.exercise + " | " + summary;
}

std::string outcomeCue(const PracticeState& state, const PracticeCounts& counts,
                       const ProfileTexts& texts) {
  std::string ProfileTexts::*text = nullptr;
  switch (counts.outcome()) {
    case PracticeCounts::Outcome::Passed:
      text = &ProfileTexts::passed;
      break;
    case PracticeCounts::Outcome::Failed:
      text = &ProfileTexts::failed;
      break;
    case PracticeCounts::Outcome::Touched:
      text = &ProfileTexts::touched;
      break;
    case PracticeCounts::Outcome::None:
      return {};
  }
  const std::string ticks = counts.lastTurn() ? std::to_string(*counts.lastTurn()) : "?";
  const std::string judging =
      state.judgedBy.empty() ? std::string("judging is off") : state.judgedBy + " is 0";
  return fillPlaceholders(texts.orGeneric(text), {{"ticks", ticks}, {"judging", judging}});
}

}  // namespace sim
