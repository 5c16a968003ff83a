// A canvas sink that keeps one frame's calls, in order, in a list reused from frame to frame:
// clear() keeps the memory, so once the list has grown to the size of the frames drawn,
// recording a frame allocates nothing, and a very large frame's memory serves the frames after
// it. The host asks each drawable for a frame once, onto this list; whatever needs the frame (a
// digest, a trace, a picture, a counter, a window) reads the list or has it replayed onto a
// sink of its own.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "inprocess_host/canvas/CanvasSink.h"

namespace Velkor {

class FrameCalls final : public CanvasSink {
 public:
  enum class Kind : std::uint8_t { Color, Position, Line, Box, String, ScaledString, Project };
  // One call and its arguments; only those of its kind are set.
  struct Call {
    Kind kind = Kind::Color;
    std::uint8_t color[4] = {};   // Color: red, green, blue, alpha
    Vector2 a;                    // Position, Box (the size), Line (its start)
    Vector2 b;                    // Line: its end; Project: the screen point
    float values[3] = {};         // Project: the world point; ScaledString: the two scales
    std::uint32_t textStart = 0;  // String, ScaledString: where the text lies in texts()
    std::uint32_t textLength = 0;
  };

  // Forgets the calls and keeps the memory.
  void clear() {
    calls_.clear();
    texts_.clear();
  }
  std::span<const Call> calls() const { return calls_; }
  std::string_view text(const Call& call) const {
    return std::string_view(texts_).substr(call.textStart, call.textLength);
  }
  // Whether other holds the very same calls, in the same order, with the same arguments and
  // texts (floats compared bit for bit): a frame that repeats the frame before.
  bool sameCalls(const FrameCalls& other) const;
  // Makes the calls again, in order, on another sink (a Project call included, whose answer is
  // the one recorded).
  void replay(CanvasSink& sink) const;

  void setColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                std::uint8_t alpha) override;
  void setPosition(Vector2 position) override;
  void drawLine(Vector2 start, Vector2 end) override;
  void fillBox(Vector2 size) override;
  void drawString(std::string_view text) override;
  void drawString(std::string_view text, float xScale, float yScale) override;
  Vector2 project(Vector location) override;

 private:
  Call& add(Kind kind) {
    Call& call = calls_.emplace_back();
    call.kind = kind;
    return call;
  }
  void addText(Call& call, std::string_view text);

  std::vector<Call> calls_;
  std::string texts_;
};

// Appends one call as the trace writes it (no line end):
//   SetColor r g b a | SetPosition x y | FillBox w h | DrawLine x1 y1 x2 y2
//   DrawString "text" | DrawString "text" xs ys | Project x y z sx sy
// Floats print with %.9g, scales with %g; quotes and backslashes in texts are escaped.
void appendCallText(std::string& out, const FrameCalls::Call& call, std::string_view text);

}  // namespace Velkor
