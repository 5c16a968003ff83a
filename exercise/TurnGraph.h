// The turn graph overlay's drawing pieces: thick lines, the legend and the colours of input
// styles. TurnExercise::render puts them together each frame.
#pragma once

#include <cstdint>
#include <string>

#include "host/CanvasWrapper.h"
#include "host/Records.h"

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;

  friend bool operator==(const Color&, const Color&) = default;
};

// Boost red, powerslide green, steer blue; none white, all three black.
Color styleColor(bool boost, bool powerslide, bool steer);
// "boost + powerslide + steer" and its parts; "nothing" when no flag is set.
std::string legendLabel(bool boost, bool powerslide, bool steer);
// The segment three pixels wide: nine one-pixel lines, shifted by -1, 0, +1 in x and y.
void drawThickLine(CanvasWrapper canvas, Vector2 from, Vector2 to);
// One legend row: a 10x10 box in the colour and the label beside it.
void drawLegendEntry(CanvasWrapper canvas, Vector2 position, Color color, const std::string& label);
// One row per on/off combination of the flags whose gates are on; nothing when none is on.
void drawLegend(CanvasWrapper canvas, Vector2 topLeft, bool boost, bool powerslide, bool steer);
