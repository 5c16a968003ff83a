// The canvas a drawable receives each frame. A copyable handle; every call goes to the
// host's sink for the frame. An empty canvas draws nothing and projects to (0, 0).
#pragma once

#include <string>

#include "CanvasSink.h"
#include "Records.h"

class CanvasWrapper {
 public:
  CanvasWrapper() = default;
  explicit CanvasWrapper(CanvasSink* sink) : sink_(sink) {}

  bool IsNull() const { return sink_ == nullptr; }

  // Colour channels 0-255; stays in force for the following FillBox, DrawLine and DrawString.
  void SetColor(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha) {
    if (sink_) sink_->setColor(red, green, blue, alpha);
  }
  // Where the next FillBox or DrawString draws (its top-left corner).
  void SetPosition(Vector2 position) {
    if (sink_) sink_->setPosition(position);
  }
  void DrawLine(Vector2 start, Vector2 end) {
    if (sink_) sink_->drawLine(start, end);
  }
  void FillBox(Vector2 size) {
    if (sink_) sink_->fillBox(size);
  }
  void DrawString(const std::string& text) {
    if (sink_) sink_->drawString(text);
  }
  void DrawString(const std::string& text, float xScale, float yScale) {
    if (sink_) sink_->drawString(text, xScale, yScale);
  }
  // World point to screen point, by the host's projection (see ScreenProjection).
  Vector2 Project(Vector location) { return sink_ ? sink_->project(location) : Vector2{}; }

 private:
  CanvasSink* sink_ = nullptr;
};
