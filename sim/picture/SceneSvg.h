// A canvas sink that writes the simulator's picture as SVG, with the standard library only, on
// every platform: the same scene as the cairo picture (field, goals, car, ball, the car's
// recent track, frozen actors ringed and named) with the plugin's drawing calls of one frame on
// top, each line, box and text over an outline in black or white, whichever contrasts more.
// What it keeps of a frame is the list of calls; the document is made when asked for.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "inprocess_host/canvas/CanvasSink.h"
#include "inprocess_host/support/Result.h"
#include "sim/picture/Scene.h"
#include "sim/picture/SvgWriter.h"

namespace sim {

class SceneSvg : public Velkor::CanvasSink {
 public:
  // The scene, in the given projection (which the canvas's Project also uses).
  SceneSvg(const Velkor::ScreenProjection& projection, Scene scene);

  void setColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                std::uint8_t alpha) override;
  void setPosition(Vector2 position) override { position_ = position; }
  void drawLine(Vector2 start, Vector2 end) override;
  void fillBox(Vector2 size) override;
  void drawString(std::string_view text) override { drawString(text, 1.0f, 1.0f); }
  void drawString(std::string_view text, float xScale, float yScale) override;

  // The whole SVG document.
  std::string document() const;
  // Writes the document; it takes the place of an earlier file only when written whole.
  Velkor::Status write(const std::string& path) const;

 private:
  // One call of the plugin's drawing.
  struct Mark {
    enum class Kind { Line, Box, Text } kind;
    std::array<double, 4> color;  // red, green, blue, alpha; 0 to 1
    double x0, y0, x1, y1;        // line ends; box corners; text position and scales
    std::string text;
  };

  void paintScene(SvgWriter& svg) const;
  void paintFrozen(SvgWriter& svg) const;
  void paintMark(SvgWriter& svg, const Mark& mark, bool outline) const;
  static SvgWriter::Color paintOf(const Mark& mark, bool outline);
  static SvgWriter::Style lineStyle(const Mark& mark, bool outline);

  Scene scene_;
  Vector2 position_;
  std::array<double, 4> color_{1.0, 1.0, 1.0, 1.0};  // until the plugin sets a colour
  std::vector<Mark> marks_;
};

}  // namespace sim
