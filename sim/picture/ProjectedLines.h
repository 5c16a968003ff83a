// Lines between points of the world, kept readable in a far view: a plugin that draws a short
// line in the world (a mark from a point out, a few lengths of a car) gets a few pixels of it
// in a view of the whole field. A line whose two ends are points the frame projected (give or
// take the couple of pixels a thick line is shifted by) and that is shorter on screen than a
// minimum is drawn from its start outwards to that length. Lines in screen space (texts,
// graphs) are never touched.
#pragma once

#include <cstddef>
#include <vector>

#include "host/Records.h"

namespace sim {

class ProjectedLines {
 public:
  static constexpr double kNear = 2.0;           // pixels from a projected point
  static constexpr std::size_t kMaxPoints = 64;  // kept a frame; the rest are not looked for

  explicit ProjectedLines(double minLength) : minLength_(minLength) {}

  // A new frame: no point projected yet.
  void clear() { points_.clear(); }
  void projected(Vector2 screen);
  // The end of the line from start as drawn: end itself, or pushed out along the line to the
  // minimum length.
  void stretch(double x0, double y0, double& x1, double& y1) const;

 private:
  bool near(double x, double y) const;

  double minLength_;
  std::vector<Vector2> points_;
};

}  // namespace sim
