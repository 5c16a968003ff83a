// The levels of strictness, one row each: more repetitions and tighter budgets as it rises.
#include "sim/validate/Strictness.h"

#include <algorithm>
#include <array>

namespace sim {
namespace {

// level reloads storm order hostile console tick-us frame-us allocs/tick allocs/frame
//   leak-bytes time-limit-s
constexpr std::array<StrictnessLevel, 10> kLevels{{
    {1, 3, 1000, 2, 2, 1, 2000, 20000, 64, 256, 256 * 1024, 60},
    {2, 5, 2000, 4, 3, 1, 1500, 15000, 32, 128, 128 * 1024, 60},
    {3, 8, 5000, 6, 4, 2, 1000, 10000, 16, 64, 64 * 1024, 60},
    {4, 12, 10000, 8, 6, 2, 800, 8000, 8, 32, 32 * 1024, 60},
    {5, 16, 20000, 10, 8, 3, 600, 6000, 4, 16, 16 * 1024, 90},
    {6, 24, 30000, 14, 10, 3, 500, 5000, 2, 8, 8 * 1024, 90},
    {7, 32, 45000, 18, 12, 4, 400, 4000, 1, 4, 4 * 1024, 120},
    {8, 40, 60000, 24, 16, 4, 300, 3000, 0.5, 2, 2 * 1024, 120},
    {9, 50, 80000, 32, 20, 5, 250, 2500, 0.35, 1.5, 1024, 150},
    {10, 64, 100000, 40, 24, 6, 200, 2000, 0.25, 1, 1024, 180},
}};

}  // namespace

const StrictnessLevel& strictnessLevel(int strictness) {
  const int index = std::clamp(strictness, kMinStrictness, kMaxStrictness) - kMinStrictness;
  return kLevels[static_cast<std::size_t>(index)];
}

}  // namespace sim
