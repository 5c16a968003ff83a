// Cutting a segment to a rectangle, so that a painter is never handed far-off coordinates.
#pragma once

namespace sim {

// Cuts the segment to the rectangle [xMin, xMax] x [yMin, yMax]; false when nothing of it is
// inside (or a coordinate is not finite).
bool clipSegment(double& x0, double& y0, double& x1, double& y1, double xMin, double yMin,
                 double xMax, double yMax);

}  // namespace sim
