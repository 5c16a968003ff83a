// A canvas sink for the render floor: it keeps a frame's calls with their arguments so the
// floor can make them again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/CanvasWrapper.h"
#include "inprocess_host/canvas/CanvasSink.h"

namespace bench {

// A frame's calls in order, kept as lean as they can be made again: runs of calls of one kind,
// and the arguments of each kind in an array of their own, read in order.
class CallRecorder final : public Velkor::CanvasSink {
 public:
  enum class Kind : std::uint8_t { Color, Position, Line, Box, String, ScaledString };
  struct Run {
    Kind kind;
    std::uint32_t count;
  };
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
    add(Kind::Color);
    colors.push_back({r, g, b, a});
  }
  void setPosition(Vector2 position) override {
    add(Kind::Position);
    points.push_back(position);
  }
  void drawLine(Vector2 start, Vector2 end) override {
    add(Kind::Line);
    lines.push_back({start, end});
  }
  void fillBox(Vector2 size) override {
    add(Kind::Box);
    points.push_back(size);
  }
  void drawString(std::string_view text) override {
    add(Kind::String);
    texts.push_back({std::string(text)});
  }
  void drawString(std::string_view text, float xScale, float yScale) override {
    add(Kind::ScaledString);
    texts.push_back({std::string(text), xScale, yScale});
  }

  // Makes the calls again, in order, through a canvas handle as a drawable would.
  void replay(CanvasWrapper canvas) const {
    const Color* color = colors.data();
    const Vector2* point = points.data();
    const Line* line = lines.data();
    const Text* text = texts.data();
    for (const Run& run : runs) {
      switch (run.kind) {
        case Kind::Color:
          for (const Color* end = color + run.count; color != end; ++color) {
            canvas.SetColor(color->red, color->green, color->blue, color->alpha);
          }
          break;
        case Kind::Position:
          for (const Vector2* end = point + run.count; point != end; ++point) {
            canvas.SetPosition(*point);
          }
          break;
        case Kind::Line:
          for (const Line* end = line + run.count; line != end; ++line) {
            canvas.DrawLine(line->start, line->end);
          }
          break;
        case Kind::Box:
          for (const Vector2* end = point + run.count; point != end; ++point) {
            canvas.FillBox(*point);
          }
          break;
        case Kind::String:
          for (const Text* end = text + run.count; text != end; ++text) {
            canvas.DrawString(text->text);
          }
          break;
        case Kind::ScaledString:
          for (const Text* end = text + run.count; text != end; ++text) {
            canvas.DrawString(text->text, text->xScale, text->yScale);
          }
          break;
      }
    }
  }

  std::vector<Run> runs;
  std::vector<Color> colors;
  std::vector<Vector2> points;  // positions and box sizes, in call order
  std::vector<Line> lines;
  std::vector<Text> texts;

 private:
  void add(Kind kind) {
    if (runs.empty() || runs.back().kind != kind) {
      runs.push_back({kind, 1});
    } else {
      ++runs.back().count;
    }
  }
};

}  // namespace bench
