// The host's world-to-screen projection: a top-down view of the field, or of part of it.
//
// The game's world is left-handed (x forward, y to the right, z up; yaw grows from +x towards
// +y, a turn to the right). Seen from above with +x to the right of the screen, +y therefore
// points down the screen, as screen y does. By default the field (GameState.h: |x| <= 4096,
// |y| <= 5120 world units, plus a margin of 5 %) is fitted into the screen and centred on it; a
// view may instead put another world point (cx, cy) at the centre, at another scale. Height (z)
// is ignored. A world point (x, y, z) lands on
//   (trunc(width / 2 + (x - cx) * k), trunc(height / 2 + (y - cy) * k)),  k = pixelsPerUnit,
// computed in single precision and saturated to the int range.
#pragma once

#include "host/Records.h"
#include "host/SaturatingCast.h"
#include "inprocess_host/game/GameState.h"

namespace Velkor {

struct ScreenProjection {
  static constexpr float kMargin = 1.05f;

  int width = 1280;
  int height = 720;
  float pixelsPerUnit = fitField(1280, 720);
  float centreX = 0.0f;  // the world point at the centre of the screen
  float centreY = 0.0f;

  static ScreenProjection forSize(int width, int height) {
    return {width, height, fitField(width, height), 0.0f, 0.0f};
  }
  // A view of that scale with the world point (x, y) at the centre of the screen.
  static ScreenProjection centredOn(int width, int height, float pixelsPerUnit, float x, float y) {
    return {width, height, pixelsPerUnit, x, y};
  }

  bool operator==(const ScreenProjection&) const = default;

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
    return {width / 2.0 + (x - centreX) * pixelsPerUnit,
            height / 2.0 + (y - centreY) * pixelsPerUnit};
  }

  Vector2 project(Vector p) const {
    // With the centre at 0, x - 0 is x exactly: the whole-field view is unchanged by it.
    const float sx = static_cast<float>(width) / 2.0f + (p.x - centreX) * pixelsPerUnit;
    const float sy = static_cast<float>(height) / 2.0f + (p.y - centreY) * pixelsPerUnit;
    return {saturatingToInt(sx), saturatingToInt(sy)};
  }
};

}  // namespace Velkor
