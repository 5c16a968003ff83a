// What each strictness level asks: how many times a check repeats, how hostile it is, and the
// budgets a tick and a frame must keep to. Level 1 is a quick look, 10 the full battery; the
// table is in Strictness.cpp and in the authors' guide.
#pragma once

#include <cstdint>

namespace sim {

struct StrictnessLevel {
  int level;
  int reloads;                      // load/unload cycles of the lifecycle and leak checks
  int stormTicks;                   // car-input ticks of the event storm
  int orderRounds;                  // rounds of hooked events fired in a shuffled order
  int hostileRepeats;               // ticks and frames run in each hostile game state
  int consoleRounds;                // rounds of odd values for each variable and command
  double tickMicroseconds;          // median time of one tick
  double frameMicroseconds;         // median time of one frame
  double allocationsPerTick;        // after the first ticks
  double allocationsPerFrame;       // after the first frames
  std::int64_t leakBytesPerReload;  // heap growth per load/unload cycle
  double timeLimitSeconds;          // for each check's process
};

inline constexpr int kMinStrictness = 1;
inline constexpr int kMaxStrictness = 10;
inline constexpr int kDefaultStrictness = 5;

// The level's row; strictness is kMinStrictness to kMaxStrictness.
const StrictnessLevel& strictnessLevel(int strictness);

}  // namespace sim
