// A canvas sink that draws nothing and counts the calls it receives, by kind; it projects like
// any canvas. For hosts that need to know how much was drawn but not what.
#pragma once

#include <cstddef>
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

  // Counts a recorded frame's calls as if they were made here: by kind, as an index, so that
  // no branch depends on the calls.
  void count(const FrameCalls& frame) {
    std::uint64_t byKind[kKinds] = {};
    for (const FrameCalls::Call& call : frame.calls())
      ++byKind[static_cast<std::size_t>(call.kind)];
    colors += byKind[static_cast<std::size_t>(FrameCalls::Kind::Color)];
    positions += byKind[static_cast<std::size_t>(FrameCalls::Kind::Position)];
    lines += byKind[static_cast<std::size_t>(FrameCalls::Kind::Line)];
    boxes += byKind[static_cast<std::size_t>(FrameCalls::Kind::Box)];
    strings += byKind[static_cast<std::size_t>(FrameCalls::Kind::String)];
    scaledStrings += byKind[static_cast<std::size_t>(FrameCalls::Kind::ScaledString)];
    projections += byKind[static_cast<std::size_t>(FrameCalls::Kind::Project)];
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

 private:
  static constexpr std::size_t kKinds = static_cast<std::size_t>(FrameCalls::Kind::Project) + 1;
};

}  // namespace Velkor
