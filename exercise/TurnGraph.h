// The turn graph overlay: a finished turn drawn as a path coloured by the inputs held, with a
// legend, the tick count and the length of each run of unchanged input. TurnExercise::render
// reads the settings and calls drawTurnGraph every frame.
#pragma once

#include <cstdint>
#include <string>

#include "exercise/InputStyle.h"
#include "exercise/TurnRecord.h"
#include "host/CanvasWrapper.h"
#include "host/Records.h"

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;

  friend bool operator==(const Color&, const Color&) = default;
};

// Where the graph goes and which inputs it shows, as read for one frame.
struct GraphSettings {
  std::int32_t x = 0;      // left edge of the graph square, screen pixels
  std::int32_t y = 0;      // top edge
  std::int32_t scale = 0;  // side of the square, pixels
  StyleGates gates;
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
// The whole graph of a record that has snapshots: legend, path, caption and run lengths. In
// steady state a frame allocates nothing.
void drawTurnGraph(CanvasWrapper canvas, const TurnRecord& record, const GraphSettings& settings);
