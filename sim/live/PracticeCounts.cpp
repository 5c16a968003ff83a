// Counting a live run's tries and the drill's results.
#include "sim/live/PracticeCounts.h"

#include <algorithm>

namespace sim {

void PracticeCounts::startTry(std::uint64_t tick) {
  // A try that has not run a tick yet goes on: R places the car and the drill places it again,
  // a new exercise places it too.
  if (tries_ > 0 && tick == started_ && outcome_ == Outcome::None) return;
  ++tries_;
  started_ = tick;
  outcome_ = Outcome::None;
}

void PracticeCounts::clockStarted(std::uint64_t tick) {
  if (tries_ > 0 && outcome_ == Outcome::None && tick > started_) started_ = tick;
}

PracticeCounts::Outcome PracticeCounts::touch(std::uint64_t tick, bool drill, bool judged,
                                              bool frozen) {
  if (!drill || outcome_ != Outcome::None || tries_ == 0) return Outcome::None;
  const std::uint64_t ticks = tick >= started_ ? tick - started_ : 0;
  last_ = ticks;
  if (!judged) {
    outcome_ = Outcome::Touched;
  } else if (frozen) {
    outcome_ = Outcome::Failed;
    ++fails_;
  } else {
    outcome_ = Outcome::Passed;
    ++passes_;
    best_ = best_ ? std::min(*best_, ticks) : ticks;
  }
  return outcome_;
}

std::string PracticeCounts::summary(const Profile& profile) const {
  std::string text = std::to_string(tries_) + (tries_ == 1 ? " try" : " tries");
  // Passes and fails mean something only for an exercise that judges its tries.
  if (!profile.anyJudged()) return text;
  const ProfileTexts& texts = profile.texts;
  text += "; " + fillPlaceholders(
                     texts.orGeneric(&ProfileTexts::counts),
                     {{"passed", std::to_string(passes_)}, {"failed", std::to_string(fails_)}});
  if (last_) {
    text += "; " + fillPlaceholders(texts.orGeneric(&ProfileTexts::last),
                                    {{"ticks", std::to_string(*last_)}});
  }
  if (best_) {
    text += ", " + fillPlaceholders(texts.orGeneric(&ProfileTexts::best),
                                    {{"ticks", std::to_string(*best_)}});
  }
  return text;
}

}  // namespace sim
