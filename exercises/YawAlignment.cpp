// Yaw alignment across the wrap at half a turn.
#include "exercises/YawAlignment.h"

void alignYaws(std::int64_t& first, std::int64_t& second) {
  std::int64_t& smaller = first < second ? first : second;
  const std::int64_t larger = first < second ? second : first;
  const std::int64_t difference = larger - smaller;
  if (difference <= Velkor::kYawUnitsPerHalfTurn) return;
  // The number of single turns the step-by-step rule would add: each lowers the difference by a
  // turn, and once it is at most half a turn (possibly with the other yaw now the smaller)
  // the rule stops.
  const std::int64_t turns =
      (difference - Velkor::kYawUnitsPerHalfTurn + Velkor::kYawUnitsPerTurn - 1) /
      Velkor::kYawUnitsPerTurn;
  smaller += turns * Velkor::kYawUnitsPerTurn;
}

bool yawWithinMargin(std::int32_t yaw, std::int32_t target, std::int32_t margin) {
  std::int64_t w = yaw;
  std::int64_t t = target;
  alignYaws(w, t);
  return t - margin <= w && w <= t + margin;
}
