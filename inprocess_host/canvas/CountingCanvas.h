// A canvas sink that draws nothing and counts the calls it receives, by kind; it projects like
// any canvas. For hosts that need to know how much was drawn but not what.
#pragma once

#include <cstdint>

#include "inprocess_host/canvas/CanvasSink.h"
#include "inprocess_host/canvas/FrameCalls.h"

namespace Velkor {

class CountingCanvas final : public CanvasSink {
 public:
  void setColor(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) override { ++colors; }
  void setPosition(Vector2) override { ++positions; }
  void drawLine(Vector2, Vector2) override { ++lines; }
  void fillBox(Vector2) override { ++boxes; }
  void drawString(std::string_view) override { ++strings; }
  void drawString(std::string_view, float, float) override { ++scaledStrings; }
  Vector2 project(Vector location) override {
    ++projections;
    return CanvasSink::project(location);
  }

  // Counts a frame's calls, kept or not, as if they were made here.
  void count(const FrameCalls& frame) {
    using Kind = FrameCalls::Kind;
    colors += frame.count(Kind::Color);
    positions += frame.count(Kind::Position);
    lines += frame.count(Kind::Line);
    boxes += frame.count(Kind::Box);
    strings += frame.count(Kind::String);
    scaledStrings += frame.count(Kind::ScaledString);
    projections += frame.count(Kind::Project);
  }

  std::uint64_t total() const {
    return colors + positions + lines + boxes + strings + scaledStrings + projections;
  }

  std::uint64_t colors = 0;
  std::uint64_t positions = 0;
  std::uint64_t lines = 0;
  std::uint64_t boxes = 0;
  std::uint64_t strings = 0;        // DrawString without scales
  std::uint64_t scaledStrings = 0;  // DrawString with scales
  std::uint64_t projections = 0;
};

}  // namespace Velkor
