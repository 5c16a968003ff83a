// Short lines between projected points, drawn to a minimum length.
#include "sim/picture/ProjectedLines.h"

#include <cmath>

namespace sim {

void ProjectedLines::projected(Vector2 screen) {
  if (points_.size() < kMaxPoints) points_.push_back(screen);
}

bool ProjectedLines::near(double x, double y) const {
  for (const Vector2& p : points_) {
    if (std::fabs(x - p.x) <= kNear && std::fabs(y - p.y) <= kNear) return true;
  }
  return false;
}

void ProjectedLines::stretch(double x0, double y0, double& x1, double& y1) const {
  if (points_.size() < 2) return;
  const double length = std::hypot(x1 - x0, y1 - y0);
  // A point (no direction) and a line long enough are drawn as they are.
  if (!(length > 0.0) || length >= minLength_) return;
  if (!near(x0, y0) || !near(x1, y1)) return;
  const double k = minLength_ / length;
  x1 = x0 + (x1 - x0) * k;
  y1 = y0 + (y1 - y0) * k;
}

}  // namespace sim
