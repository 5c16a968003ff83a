// The host's world-to-screen projection: a top-down view of the field.
//
// The game's world is left-handed (x forward, y to the right, z up; yaw grows from +x towards
// +y, a turn to the right). Seen from above with +x to the right of the screen, +y therefore
// points down the screen, as screen y does. The field (GameState.h: |x| <= 4096, |y| <= 5120 world
// units, plus a margin of 5 %) is fitted into the screen and centred on it; height (z) is ignored.
// A world point (x, y, z) lands on
//   (trunc(width / 2 + x * k), trunc(height / 2 + y * k)),  k = pixelsPerUnit,
// computed in single precision and saturated to the int range.
#pragma once

#include "host/Records.h"
#include "host/SaturatingCast.h"
#include "inprocess_host/GameState.h"

namespace Velkor {

struct ScreenProjection {
  static constexpr float kMargin = 1.05f;

  int width = 1280;
  int height = 720;
  float pixelsPerUnit = fitField(1280, 720);

  static ScreenProjection forSize(int width, int height) {
    return {width, height, fitField(width, height)};
  }

  static constexpr float fitField(int width, int height) {
    const float kx = static_cast<float>(width) / (2.0f * kFieldHalfX * kMargin);
    const float ky = static_cast<float>(height) / (2.0f * kFieldHalfY * kMargin);
    return kx < ky ? kx : ky;
  }

  // The same point in double precision and not truncated, for drawing the scene itself.
  struct Exact {
    double x;
    double y;
  };
  Exact exact(double x, double y) const {
    return {width / 2.0 + x * pixelsPerUnit, height / 2.0 + y * pixelsPerUnit};
  }

  Vector2 project(Vector p) const {
    const float sx = static_cast<float>(width) / 2.0f + p.x * pixelsPerUnit;
    const float sy = static_cast<float>(height) / 2.0f + p.y * pixelsPerUnit;
    return {saturatingToInt(sx), saturatingToInt(sy)};
  }
};

}  // namespace Velkor
