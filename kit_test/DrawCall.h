// One drawing call of a plugin's frame, as a plugin's own tests assert on it: what was drawn,
// where, and in which colour (the colour and position in force when it was drawn).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/Records.h"

namespace Velkor::test {

struct Rgba {
  std::uint8_t red = 255;
  std::uint8_t green = 255;
  std::uint8_t blue = 255;
  std::uint8_t alpha = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct DrawCall {
  enum class Kind { Line, Box, Text };
  Kind kind = Kind::Line;
  Rgba color;        // set by SetColor before the call (white until then)
  Vector2 start;     // a line's start; a box's or a text's top-left corner (the position)
  Vector2 end;       // a line's end; a box's bottom-right corner; unused for a text
  std::string text;  // a text's characters
  float xScale = 1.0f;
  float yScale = 1.0f;
};

// The calls of one kind, in the order drawn.
std::vector<DrawCall> only(const std::vector<DrawCall>& calls, DrawCall::Kind kind);
// The texts drawn, in order.
std::vector<std::string> texts(const std::vector<DrawCall>& calls);

}  // namespace Velkor::test
