// Float-to-int conversion that is defined for every input: truncation toward zero, NaN gives 0,
// values beyond the int range saturate at its limits.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

template <typename Float>
constexpr std::int32_t saturatingToInt(Float value) {
  static_assert(std::is_floating_point_v<Float>);
  if (value != value) return 0;  // NaN
  // Both limits are exact in float and double: -2^31 and 2^31.
  constexpr Float kLow = static_cast<Float>(std::numeric_limits<std::int32_t>::min());
  constexpr Float kHigh = -kLow;
  if (value <= kLow) return std::numeric_limits<std::int32_t>::min();
  if (value >= kHigh) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

// A wide integer clamped to the int range, for sums of ints that may leave it.
constexpr std::int32_t clampToInt(std::int64_t value) {
  if (value < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  if (value > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}
