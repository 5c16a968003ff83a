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

std::string PracticeCounts::summary() const {
  std::string text = std::to_string(tries_) + (tries_ == 1 ? " try" : " tries") +
                     "; drill: " + std::to_string(passes_) + " passed, " + std::to_string(fails_) +
                     " failed";
  if (last_) text += "; last turn " + std::to_string(*last_) + " ticks";
  if (best_) text += ", best " + std::to_string(*best_) + " ticks";
  return text;
}

}  // namespace sim
