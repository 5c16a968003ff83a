// The live mode's fixed-step clock, driven by a fake clock: game time runs at 120 ticks a
// second whatever the frame rate, and a slow frame catches up only so far.
#include "sim/live/FixedStepClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using sim::FixedStepClock;
using Ns = std::chrono::nanoseconds;

constexpr std::int64_t kSecond = 1'000'000'000;

// The moment the n-th tick falls due: the first whole nanosecond at or after it.
Ns at(std::int64_t ticks) {
  return Ns((ticks * kSecond + 119) / 120);
}

// Frames at a steady rate for the given seconds; the ticks each frame got.
std::vector<std::int64_t> framesAt(std::int64_t framesPerSecond, std::int64_t seconds) {
  FixedStepClock clock(Ns(0));
  std::vector<std::int64_t> ticks;
  for (std::int64_t frame = 1; frame <= framesPerSecond * seconds; ++frame) {
    // The moment of each frame from its number, so the fake clock itself does not drift.
    ticks.push_back(clock.advance(Ns(frame * kSecond / framesPerSecond)));
  }
  return ticks;
}

TEST(FixedStepClock, RunsAt120TicksASecondWhateverTheFrameRate) {
  for (const std::int64_t framesPerSecond : {24, 30, 59, 60, 120, 144, 240, 1000}) {
    SCOPED_TRACE(framesPerSecond);
    const std::vector<std::int64_t> ticks = framesAt(framesPerSecond, 10);
    std::int64_t total = 0;
    for (std::int64_t t : ticks) {
      // Each frame gets the ticks its time holds, give or take the one the last frame's
      // rounding left over.
      EXPECT_LE(std::abs(t * framesPerSecond - 120), framesPerSecond) << t;
      total += t;
    }
    EXPECT_EQ(total, 1200);
  }
}

TEST(FixedStepClock, IrregularFramesAddUpToTheSameGameTime) {
  FixedStepClock clock(Ns(0));
  const std::int64_t steps[] = {1'000'000, 16'700'000, 3'000'000, 33'000'000, 8'333'333, 50'000};
  std::int64_t now = 0;
  std::int64_t total = 0;
  while (now < 10 * kSecond) {
    for (std::int64_t step : steps) {
      now += step;
      total += clock.advance(Ns(now));
    }
  }
  EXPECT_EQ(total, now * 120 / kSecond);
  EXPECT_EQ(clock.ticks(), total);
  EXPECT_EQ(clock.droppedTicks(), 0);
}

TEST(FixedStepClock, ASlowFrameCatchesUpOnlyToTheCap) {
  FixedStepClock clock(Ns(0));
  EXPECT_EQ(clock.advance(at(2)), 2);
  // A frame of a whole second: 120 ticks due, 12 run, the rest dropped.
  EXPECT_EQ(clock.advance(at(122)), FixedStepClock::kMaxTicksPerFrame);
  EXPECT_EQ(clock.droppedTicks(), 108);
  // The next frames are back to normal: nothing owed is carried over (no spiral).
  EXPECT_EQ(clock.advance(at(124)), 2);
  EXPECT_EQ(clock.advance(at(126)), 2);
  EXPECT_EQ(clock.ticks(), 18);
  // One tick over the cap drops one tick.
  FixedStepClock edge(Ns(0));
  EXPECT_EQ(edge.advance(at(FixedStepClock::kMaxTicksPerFrame + 1)),
            FixedStepClock::kMaxTicksPerFrame);
  EXPECT_EQ(edge.droppedTicks(), 1);
}

TEST(FixedStepClock, PausedTimeAndABackwardClockGiveNoTicks) {
  FixedStepClock clock(Ns(0));
  EXPECT_EQ(clock.advance(at(1)), 1);
  clock.skipTo(at(600));  // five seconds paused
  EXPECT_EQ(clock.advance(at(601)), 1);
  EXPECT_EQ(clock.advance(at(120)), 0);  // the clock went back
  EXPECT_EQ(clock.advance(at(122)), 2);
  EXPECT_EQ(clock.droppedTicks(), 0);
}

TEST(FixedStepClock, ExtremeTimesNeitherOverflowNorTickTooMuch) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  FixedStepClock clock{Ns{std::numeric_limits<std::int64_t>::min()}};
  EXPECT_EQ(clock.advance(Ns(kMax)), FixedStepClock::kMaxTicksPerFrame);
  EXPECT_GT(clock.droppedTicks(), std::int64_t{1} << 40);
  EXPECT_EQ(clock.advance(Ns(kMax)), 0);
}

}  // namespace
