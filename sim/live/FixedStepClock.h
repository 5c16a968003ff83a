// The live mode's game clock: a fixed tick step fed by an accumulator of real time, so the game
// runs at exactly 120 ticks per second of game time whatever the frame rate, with a cap on how
// much a slow frame may catch up.
#pragma once

#include <chrono>
#include <cstdint>

namespace sim {

class FixedStepClock {
 public:
  using Duration = std::chrono::nanoseconds;

  static constexpr std::int64_t kTicksPerSecond = 120;
  // Most ticks one frame may run: a tenth of a second of game time. Time beyond it is dropped
  // (and counted), so a frame slowed by the ticks themselves cannot make the next one slower
  // still.
  static constexpr std::int64_t kMaxTicksPerFrame = 12;

  // Starts counting from the moment now.
  explicit FixedStepClock(Duration now) : last_(now) {}

  // The ticks due at the moment now (at most kMaxTicksPerFrame). A clock that went backwards
  // gives 0 and starts again from now.
  std::int64_t advance(Duration now);
  // Forgets the time since the last call, as while the game is paused.
  void skipTo(Duration now);

  // Ticks handed out so far, and game time dropped by the cap.
  std::int64_t ticks() const { return ticks_; }
  std::int64_t droppedTicks() const { return dropped_; }

 private:
  static constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

  Duration last_;
  // Real time not yet turned into ticks, in units of 1/120 ns so that a tick is exactly
  // kNanosPerSecond units and nothing is lost to rounding.
  std::int64_t pending_ = 0;
  std::int64_t ticks_ = 0;
  std::int64_t dropped_ = 0;
};

}  // namespace sim
