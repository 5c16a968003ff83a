// The one interface every drawing call of a CanvasWrapper ends in. A host picks the sink:
// a recorder for tests, a counter for benchmarks, a rasteriser for pictures.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/Records.h"
#include "inprocess_host/canvas/ScreenProjection.h"

namespace Velkor {

class CanvasSink {
 public:
  virtual ~CanvasSink() = default;

  virtual void setColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                        std::uint8_t alpha) = 0;
  virtual void setPosition(Vector2 position) = 0;
  virtual void drawLine(Vector2 start, Vector2 end) = 0;
  virtual void fillBox(Vector2 size) = 0;
  virtual void drawString(std::string_view text) = 0;
  virtual void drawString(std::string_view text, float xScale, float yScale) = 0;
  // World point to screen point; by default the sink's projection.
  virtual Vector2 project(Vector location) { return projection.project(location); }

  ScreenProjection projection;
};

}  // namespace Velkor
