// Liang-Barsky clipping of a segment to a rectangle.
#include "sim/picture/ClipSegment.h"

#include <algorithm>
#include <cmath>

namespace sim {

bool clipSegment(double& x0, double& y0, double& x1, double& y1, double xMin, double yMin,
                 double xMax, double yMax) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
    return false;
  }
  // Liang-Barsky: the segment is x0 + t dx, t in [0, 1]; each edge narrows [low, high].
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  double low = 0.0;
  double high = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - xMin, xMax - x0, y0 - yMin, yMax - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      low = std::max(low, t);
    } else {
      high = std::min(high, t);
    }
    if (low > high) return false;
  }
  const double startX = x0 + low * dx;
  const double startY = y0 + low * dy;
  x1 = x0 + high * dx;
  y1 = y0 + high * dy;
  x0 = startX;
  y0 = startY;
  return true;
}

}  // namespace sim
