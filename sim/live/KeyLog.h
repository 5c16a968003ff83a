// With --key-log, the live window says on standard error what the game did with the drive keys,
// in game ticks: each change of the keys held ("tick 532: keys w d"), how long a key released
// was held ("d held 144 ticks") and, every kBeat ticks, the tick the game is at. A test (or a
// player's bug report) can then drive by game ticks, whatever the machine's speed.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>

#include "sim/live/InputMapping.h"

namespace sim {

class KeyLog {
 public:
  static constexpr std::uint64_t kBeat = 10;

  // Writes to out, or nothing when out is null.
  explicit KeyLog(std::ostream* out) : out_(out) {}

  // One game tick, numbered tick, driven with keys held.
  void tick(std::uint64_t tick, const KeyboardState& keys);

 private:
  std::ostream* out_;
  KeyboardState held_;
  std::array<std::uint64_t, kDriveKeyCount> since_{};  // the tick each held key went down
};

}  // namespace sim
