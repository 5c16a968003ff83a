// A point of the picture in exact (unrounded) pixels, as both picture painters place the scene.
#pragma once

#include <cmath>

#include "inprocess_host/canvas/ScreenProjection.h"

namespace sim {

struct ScreenPoint {
  double x;
  double y;
};

// Coordinates further off the picture than this are left out of it.
inline constexpr double kFarOff = 1.0e5;

// The canvas's projection, without truncation to whole pixels.
inline ScreenPoint toScreen(const Velkor::ScreenProjection& p, double x, double y) {
  const auto exact = p.exact(x, y);
  return {exact.x, exact.y};
}

inline bool usable(ScreenPoint p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) < kFarOff &&
         std::fabs(p.y) < kFarOff;
}

}  // namespace sim
