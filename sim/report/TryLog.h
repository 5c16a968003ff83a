// A run's tries, as the profile's try rules (TryRule.h) read what the host observes: the runner
// hands it every tick, placement, ball contact, exercise begun and caption drawn anew, and it
// keeps each try's path and inputs per tick, its ticks, result and number. The window and the
// report read the same log. Without a rule for the exercise that runs there are no tries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "inprocess_host/game/GameState.h"
#include "sim/report/TryRule.h"

namespace sim {

enum class TryResult : std::uint8_t { none, passed, failed };

// One tick of a try: where the car was, its yaw and the inputs held.
struct TrySample {
  float x = 0.0f;
  float y = 0.0f;
  std::int32_t yaw = 0;
  float throttle = 0.0f;
  float steer = 0.0f;
  bool boost = false;
  bool powerslide = false;
};

struct Try {
  std::uint32_t index = 0;  // 1 for the run's first try
  std::string exercise;     // as the profile names it
  std::uint64_t start = 0;  // the index of its first tick in the run
  std::uint64_t ticks = 0;  // its ticks, its first to its last
  TryResult result = TryResult::none;
  std::optional<std::int64_t> number;  // the profile's number; none when nothing gave one
  std::uint64_t boostTicks = 0;
  std::uint64_t powerslideTicks = 0;
  std::vector<TrySample> path;  // one a tick, from its start
  // From its exercise's rule: whether a lower number is better, and the number's unit.
  bool lowerIsBetter = true;
  std::string unit;

  bool better(std::int64_t a, std::int64_t b) const { return lowerIsBetter ? a < b : a > b; }
};

class TryLog {
 public:
  // Rules for the exercises; the one named "*" stands for any other. A later call replaces
  // them (a profile read in the middle of a run) for the tries made ready after it.
  void setRules(std::vector<TryRule> rules);
  bool anyRule() const { return !rules_.empty(); }

  // The exercise that runs now (empty for none), between ticks; a new name is an exercise
  // begun. drill and judged say how a contact is judged: in a judged drill a contact that
  // leaves the car frozen fails, any other passes; elsewhere a contact has no result.
  void exercise(const std::string& name, bool drill, bool judged);
  // The car placed between two ticks, there.
  void placed(const Vector& location);
  // The car touched the ball in the tick under way (before tick() is called for it); frozen:
  // the car was frozen at the touch.
  void contact(bool frozen);
  // A frame drawn after the ticks so far shows the profile's caption anew, with its number.
  void caption(std::int64_t number);
  // The tick just run, and the car after it.
  void tick(const Velkor::CarState& car);

  // Tries of earlier runs (a player's history), for the ghost: not this run's tries.
  void setEarlier(std::vector<Try> tries) {
    earlier_ = std::move(tries);
    ++version_;
  }
  const std::vector<Try>& earlier() const { return earlier_; }

  // Kept tries, in order; the last may still wait for its number (see waiting()).
  const std::vector<Try>& tries() const { return tries_; }
  // A try under way (its clock started), or null.
  const Try* current() const { return running_ ? &current_ : nullptr; }
  // A try is ready (its events happened) but its clock has not started.
  bool ready() const { return ready_ && !running_; }
  // Ticks so far; the index of the next tick.
  std::uint64_t ticksSeen() const { return ticks_; }
  // Changes each time a try is kept or its number arrives: a reader redraws what it derives.
  std::uint64_t version() const { return version_; }
  // Whether the last kept try still waits for its caption's number.
  bool waiting() const { return waiting_; }

 private:
  const TryRule* ruleFor(const std::string& exercise) const;
  void makeReady(std::uint8_t event);
  void close(bool abandoned);
  void keep();
  void takeSample(const Velkor::CarState& car);

  std::vector<TryRule> rules_;
  const TryRule* rule_ = nullptr;  // of the exercise that runs
  std::string exercise_;
  bool drill_ = false;
  bool judged_ = false;
  std::vector<Try> tries_;
  std::vector<Try> earlier_;
  Try current_;
  bool ready_ = false;
  bool running_ = false;
  bool closeAfterTick_ = false;
  bool waiting_ = false;
  Vector lastLocation_;  // the car's, after the last tick or where it was placed
  Vector readyAt_;       // where it stood when the try was made ready
  std::uint64_t ticks_ = 0;
  std::uint64_t version_ = 0;
  std::uint32_t nextIndex_ = 1;
};

}  // namespace sim
