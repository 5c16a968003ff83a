// The tally of a live run's practice: its tries, the drill's passes and fails, and the length of
// the last and the best turn into the ball, in game ticks; and how the try under way ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim/script/Profile.h"

namespace sim {

class PracticeCounts {
 public:
  enum class Outcome : std::uint8_t {
    None,     // the try goes on
    Passed,   // the drill judged the approach good
    Failed,   // the drill judged it wrong (and froze car and ball)
    Touched,  // the drill's ball was touched but the drill does not judge (freezing is off)
  };

  // A try begins at tick: the run's start, or the car placed for a new try (R, the drill set up
  // again). At the tick the try under way began, it goes on: one try may place the car twice.
  void startTry(std::uint64_t tick);
  // The try under way started its clock at tick (the profile's try rule: the car's first move
  // after it was placed): its ticks count from there, not from its placement.
  void clockStarted(std::uint64_t tick);
  // The car touched the ball at tick. drill: the fixed drill runs; judged: it judges the
  // approach; frozen: the car is frozen after the touch. Only a try's first touch in the drill
  // counts; anything else is Outcome::None.
  Outcome touch(std::uint64_t tick, bool drill, bool judged, bool frozen);

  std::uint64_t tries() const { return tries_; }
  std::uint64_t passes() const { return passes_; }
  std::uint64_t fails() const { return fails_; }
  // Ticks from a try's start to its touch: the last try's, and the fewest of a passed try.
  std::optional<std::uint64_t> lastTurn() const { return last_; }
  std::optional<std::uint64_t> bestTurn() const { return best_; }
  // How the try under way ended so far.
  Outcome outcome() const { return outcome_; }

  // "3 tries", and with a judged exercise in the profile its counts, the last and the best in
  // the profile's words (or the host's): "3 tries; 1 passed, 2 failed; last 130 ticks, best passed
  // 122 ticks".
  std::string summary(const Profile& profile) const;

 private:
  std::uint64_t tries_ = 0;
  std::uint64_t passes_ = 0;
  std::uint64_t fails_ = 0;
  std::uint64_t started_ = 0;
  std::optional<std::uint64_t> last_;
  std::optional<std::uint64_t> best_;
  Outcome outcome_ = Outcome::None;
};

}  // namespace sim
