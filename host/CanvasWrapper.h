// The canvas a drawable receives each frame. A copyable handle; every call goes to the
// host's sink for the frame. An empty canvas draws nothing and projects to (0, 0).
#pragma once

#include <string>

#include "host/Records.h"

namespace Velkor {
class CanvasSink;
}

class CanvasWrapper {
 public:
  CanvasWrapper() = default;
  explicit CanvasWrapper(Velkor::CanvasSink* sink) : sink_(sink) {}

  bool IsNull() const { return sink_ == nullptr; }

  // Colour channels 0-255; stays in force for the following FillBox, DrawLine and DrawString.
  void SetColor(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha);
  // Where the next FillBox or DrawString draws (its top-left corner).
  void SetPosition(Vector2 position);
  void DrawLine(Vector2 start, Vector2 end);
  void FillBox(Vector2 size);
  void DrawString(const std::string& text);
  void DrawString(const std::string& text, float xScale, float yScale);
  // World point to screen point, by the host's projection of the frame.
  Vector2 Project(Vector location);

 private:
  Velkor::CanvasSink* sink_ = nullptr;
};
