// A run's tries from the profile's rules and what the host observes.
#include "sim/report/TryLog.h"

#include <utility>

namespace sim {

void TryLog::setRules(std::vector<TryRule> rules) {
  rules_ = std::move(rules);
  rule_ = ruleFor(exercise_);
}

const TryRule* TryLog::ruleFor(const std::string& exercise) const {
  const TryRule* any = nullptr;
  for (const TryRule& rule : rules_) {
    if (rule.exercise == exercise) return &rule;
    if (rule.exercise == "*") any = &rule;
  }
  return exercise.empty() ? nullptr : any;
}

void TryLog::exercise(const std::string& name, bool drill, bool judged) {
  drill_ = drill;
  judged_ = judged;
  if (name == exercise_) return;
  // Another exercise: the try under way is left unfinished, and the new one's rule decides.
  if (running_) close(true);
  exercise_ = name;
  rule_ = ruleFor(exercise_);
  ready_ = false;
  waiting_ = false;
  makeReady(kTryExercise);
}

void TryLog::makeReady(std::uint8_t event) {
  if (rule_ == nullptr || (rule_->starts & event) == 0) return;
  if (running_) close(true);
  // The try before no longer waits for its number once the next one is ready.
  waiting_ = false;
  ready_ = true;
  current_ = Try{};
  current_.exercise = exercise_;
  current_.lowerIsBetter = rule_->lowerIsBetter;
  current_.unit = rule_->unit;
  readyAt_ = lastLocation_;
}

void TryLog::placed(const Vector& location) {
  // Where the car was placed is where a clock that waits for it to move measures from.
  lastLocation_ = location;
  makeReady(kTryPlaced);
}

void TryLog::contact(bool frozen) {
  if (!running_ || rule_ == nullptr) return;
  if (current_.result == TryResult::none && drill_ && judged_) {
    current_.result = frozen ? TryResult::failed : TryResult::passed;
  }
  if ((rule_->ends & kTryContact) != 0) closeAfterTick_ = true;
}

void TryLog::caption(std::int64_t number) {
  if (waiting_ && !tries_.empty()) {
    // The number of a try that a contact ended.
    tries_.back().number = number;
    waiting_ = false;
    ++version_;
    return;
  }
  if (!running_ || rule_ == nullptr || (rule_->ends & kTryCaption) == 0) return;
  if (rule_->number == TryNumber::caption) current_.number = number;
  close(false);
}

void TryLog::takeSample(const Velkor::CarState& car) {
  const bool boost = car.input.boostHeld();
  const bool powerslide = car.input.powerslideHeld();
  current_.path.push_back({car.actor.location.x, car.actor.location.y, car.actor.rotation.yaw,
                           car.input.Throttle, car.input.Steer, boost, powerslide});
  ++current_.ticks;
  if (boost) ++current_.boostTicks;
  if (powerslide) ++current_.powerslideTicks;
}

void TryLog::tick(const Velkor::CarState& car) {
  const std::uint64_t index = ticks_++;
  lastLocation_ = car.actor.location;
  if (ready_ && !running_ && rule_ != nullptr) {
    // The clock starts at this tick when the rule's condition holds in it.
    bool starts = true;
    if (rule_->clock == TryClock::moved) {
      const Vector& v = car.actor.velocity;
      const Vector& at = car.actor.location;
      starts = v.x != 0.0f || v.y != 0.0f || v.z != 0.0f || at.x != readyAt_.x ||
               at.y != readyAt_.y || at.z != readyAt_.z;
    } else if (rule_->clock == TryClock::steer) {
      starts = car.input.Steer != 0.0f;
    }
    if (starts) {
      running_ = true;
      ready_ = false;
      current_.index = 0;
      current_.start = index;
    }
  }
  if (!running_) {
    closeAfterTick_ = false;
    return;
  }
  takeSample(car);
  if (closeAfterTick_) {
    closeAfterTick_ = false;
    const bool waitForCaption =
        rule_ != nullptr && rule_->number == TryNumber::caption && (rule_->ends & kTryCaption) != 0;
    close(false);
    waiting_ = waitForCaption;
  }
}

void TryLog::close(bool abandoned) {
  running_ = false;
  closeAfterTick_ = false;
  if (rule_ != nullptr && !abandoned && rule_->number == TryNumber::ticks) {
    current_.number = static_cast<std::int64_t>(current_.ticks);
  }
  keep();
  if (!abandoned) makeReady(kTryEnded);
}

void TryLog::keep() {
  current_.index = nextIndex_++;
  tries_.push_back(std::move(current_));
  current_ = Try{};
  ++version_;
}

}  // namespace sim
