// The live window's status line from the scenario's exercise rules.
#include "sim/live/StatusLine.h"

namespace sim {

// Both functions only format text and keep nothing between calls: the practice state gives the
// names, the counts the numbers, and the profile the wording.
std::string statusLine(const PracticeState& state, const PracticeCounts& counts,
                       const Profile& profile) {
  const std::string summary = counts.summary(profile);
  return state.exercise.empty() ? summary : state.exercise + " | " + summary;
}

std::string outcomeCue(const PracticeState& state, const PracticeCounts& counts,
                       const ProfileTexts& texts) {
  // A pointer to member names the wanted text without reading it, so orGeneric can look up the
  // same field in the profile's words or the host's generic ones.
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
  // The turn's ticks are optional; a question mark takes their place rather than dereferencing
  // nothing.
  const std::string ticks = counts.lastTurn() ? std::to_string(*counts.lastTurn()) : "?";
  const std::string judging =
      state.judgedBy.empty() ? std::string("judging is off") : state.judgedBy + " is 0";
  return fillPlaceholders(texts.orGeneric(text), {{"ticks", ticks}, {"judging", judging}});
}

}  // namespace sim
