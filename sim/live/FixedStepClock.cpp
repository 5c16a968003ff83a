// The fixed-step game clock of the live mode.
#include "sim/live/FixedStepClock.h"

#include <cstdint>

namespace sim {
namespace {

// Longer elapsed times are cut to this before they are scaled, so the sums cannot overflow.
constexpr std::int64_t kLongestStepNanos = 10'000'000'000;

}  // namespace

std::int64_t FixedStepClock::advance(Duration now) {
  const Duration last = last_;
  last_ = now;
  if (now <= last) return 0;
  // The difference in unsigned arithmetic: any two moments, however far apart, fit.
  const std::uint64_t difference =
      static_cast<std::uint64_t>(now.count()) - static_cast<std::uint64_t>(last.count());
  std::int64_t elapsed = kLongestStepNanos;
  if (difference < static_cast<std::uint64_t>(kLongestStepNanos)) {
    elapsed = static_cast<std::int64_t>(difference);
  } else {
    const std::uint64_t excess = difference - static_cast<std::uint64_t>(kLongestStepNanos);
    const std::uint64_t excessTicks = excess / kNanosPerSecond * kTicksPerSecond +
                                      excess % kNanosPerSecond * kTicksPerSecond / kNanosPerSecond;
    dropped_ += static_cast<std::int64_t>(excessTicks);
  }
  const std::int64_t units = pending_ + elapsed * kTicksPerSecond;
  std::int64_t due = units / kNanosPerSecond;
  pending_ = units % kNanosPerSecond;
  if (due > kMaxTicksPerFrame) {
    dropped_ += due - kMaxTicksPerFrame;
    due = kMaxTicksPerFrame;
  }
  ticks_ += due;
  return due;
}

void FixedStepClock::skipTo(Duration now) {
  last_ = now;
}

}  // namespace sim
