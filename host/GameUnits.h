// The game's units that plugins and hosts share: yaw in 65536ths of a turn, yaw 0 along +x and
// growing towards +y (the world is left-handed: x forward, y right, z up).
#pragma once

#include <cstdint>

namespace Velkor {

inline constexpr std::int32_t kYawUnitsPerTurn = 65536;
inline constexpr std::int32_t kYawUnitsPerHalfTurn = 32768;

}  // namespace Velkor
