// The live window's log of drive keys in game ticks.
#include "sim/live/KeyLog.h"

namespace sim {
namespace {

// Compares each tick's keys with the last ones logged and writes out the differences. The names
// are indexed by DriveKey's values, so their order must match the enum.
constexpr std::array<const char*, kDriveKeyCount> kNames{
    "w", "s", "a", "d", "up", "down", "left", "right", "space", "lshift"};

}  // namespace

void KeyLog::tick(std::uint64_t tick, const KeyboardState& keys) {
  if (out_ == nullptr) return;
  if (keys.held != held_.held) {
    for (std::size_t i = 0; i < kDriveKeyCount; ++i) {
      if (held_.held[i] && !keys.held[i]) {
        *out_ << "velkor-sim: live: tick " << tick << ": " << kNames[i] << " held "
              << tick - since_[i] << " ticks\n";
      }
      // A key down at tick 388 and gone at tick 532 is logged as held 144 ticks.
      if (!held_.held[i] && keys.held[i]) since_[i] = tick;
    }
    *out_ << "velkor-sim: live: tick " << tick << ": keys";
    for (std::size_t i = 0; i < kDriveKeyCount; ++i) {
      if (keys.held[i]) *out_ << " " << kNames[i];
    }
    *out_ << "\n";
    held_ = keys;
  }
  if (tick % kBeat == 0) *out_ << "velkor-sim: live: tick " << tick << "\n";
  // Flushed every tick so a reader can follow along live.
  out_->flush();
}

}  // namespace sim
