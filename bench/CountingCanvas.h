// Canvas sinks for the render benchmarks: one that only counts the calls it receives, by kind,
// and one that keeps a frame's calls with their arguments so the floor can make them again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/CanvasSink.h"
#include "host/CanvasWrapper.h"

namespace bench {

class CountingCanvas final : public CanvasSink {
 public:
  void setColor(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) override { ++colors; }
  void setPosition(Vector2) override { ++positions; }
  void drawLine(Vector2, Vector2) override { ++lines; }
  void fillBox(Vector2) override { ++boxes; }
  void drawString(std::string_view) override { ++strings; }
  void drawString(std::string_view, float, float) override { ++scaledStrings; }

  std::uint64_t total() const {
    return colors + positions + lines + boxes + strings + scaledStrings;
  }

  std::uint64_t colors = 0;
  std::uint64_t positions = 0;
  std::uint64_t lines = 0;
  std::uint64_t boxes = 0;
  std::uint64_t strings = 0;
  std::uint64_t scaledStrings = 0;
};

// A frame's calls in order, kept as lean as they can be: the kind of each call in one array and
// the arguments of each kind in arrays of their own, so that making them again reads little.
class CallRecorder final : public CanvasSink {
 public:
  enum class Kind : std::uint8_t { Color, Position, Line, Box, String, ScaledString };
  struct Color {
    std::uint8_t red, green, blue, alpha;
  };
  struct Line {
    Vector2 start, end;
  };
  struct Text {
    std::string text;
    float xScale = 1.0f, yScale = 1.0f;
  };

  void setColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) override {
    kinds.push_back(Kind::Color);
    colors.push_back({r, g, b, a});
  }
  void setPosition(Vector2 position) override {
    kinds.push_back(Kind::Position);
    points.push_back(position);
  }
  void drawLine(Vector2 start, Vector2 end) override {
    kinds.push_back(Kind::Line);
    lines.push_back({start, end});
  }
  void fillBox(Vector2 size) override {
    kinds.push_back(Kind::Box);
    points.push_back(size);
  }
  void drawString(std::string_view text) override {
    kinds.push_back(Kind::String);
    texts.push_back({std::string(text)});
  }
  void drawString(std::string_view text, float xScale, float yScale) override {
    kinds.push_back(Kind::ScaledString);
    texts.push_back({std::string(text), xScale, yScale});
  }

  // Makes the calls again, in order, through a canvas handle as a drawable would.
  void replay(CanvasWrapper canvas) const {
    const Color* color = colors.data();
    const Vector2* point = points.data();
    const Line* line = lines.data();
    const Text* text = texts.data();
    for (const Kind kind : kinds) {
      switch (kind) {
        case Kind::Color:
          canvas.SetColor(color->red, color->green, color->blue, color->alpha);
          ++color;
          break;
        case Kind::Position:
          canvas.SetPosition(*point++);
          break;
        case Kind::Line:
          canvas.DrawLine(line->start, line->end);
          ++line;
          break;
        case Kind::Box:
          canvas.FillBox(*point++);
          break;
        case Kind::String:
          canvas.DrawString(text->text);
          ++text;
          break;
        case Kind::ScaledString:
          canvas.DrawString(text->text, text->xScale, text->yScale);
          ++text;
          break;
      }
    }
  }

  std::vector<Kind> kinds;
  std::vector<Color> colors;
  std::vector<Vector2> points;  // positions and box sizes, in call order
  std::vector<Line> lines;
  std::vector<Text> texts;
};

}  // namespace bench
