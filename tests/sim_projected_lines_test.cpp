// Short lines between points of the world are drawn to a minimum length in a far view; other
// lines as they are.
#include "sim/picture/ProjectedLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(ProjectedLines, StretchesOnlyShortLinesBetweenProjectedPoints) {
  struct Case {
    const char* what;
    std::vector<Vector2> projected;
    double x0, y0, x1, y1;
    double wantX, wantY;
  };
  // A ball at (100, 100) and two ends 10 pixels from it, projected; 40 pixels the minimum.
  const std::vector<Vector2> drill{{100, 100}, {94, 108}, {106, 108}};
  const Case cases[] = {
      {"from the ball out to the minimum", drill, 100, 100, 94, 108, 76, 132},
      {"a thick line's shifted copy too", drill, 101, 99, 95, 107, 77, 131},
      {"an end that is no projected point", drill, 100, 100, 90, 100, 90, 100},
      {"a line long enough already", {{0, 0}, {50, 0}}, 0, 0, 50, 0, 50, 0},
      {"a point has no direction", drill, 100, 100, 100, 100, 100, 100},
      {"one projected point: a screen-space drawing", {{100, 100}}, 100, 100, 100, 100, 100, 100},
      {"nothing projected", {}, 100, 100, 94, 108, 94, 108},
  };
  for (const Case& c : cases) {
    sim::ProjectedLines lines(40.0);
    for (const Vector2& p : c.projected) lines.projected(p);
    double x1 = c.x1, y1 = c.y1;
    lines.stretch(c.x0, c.y0, x1, y1);
    EXPECT_NEAR(x1, c.wantX, 1e-9) << c.what;
    EXPECT_NEAR(y1, c.wantY, 1e-9) << c.what;
  }
}

TEST(ProjectedLines, AFrameStartsWithNoPointAndKeepsABoundedNumber) {
  sim::ProjectedLines lines(40.0);
  lines.projected({0, 0});
  lines.projected({10, 0});
  lines.clear();
  double x1 = 10, y1 = 0;
  lines.stretch(0, 0, x1, y1);
  EXPECT_EQ(x1, 10);  // the points of the frame before count no more

  for (std::size_t i = 0; i < sim::ProjectedLines::kMaxPoints; ++i) lines.projected({500, 500});
  lines.projected({0, 0});
  lines.projected({10, 0});
  lines.stretch(0, 0, x1, y1);
  EXPECT_EQ(x1, 10);  // past the bound, points are not kept
}

}  // namespace
