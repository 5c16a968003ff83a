// A small SVG document writer (standard library only): rectangles, lines, circles, polygons and
// texts, each with its fill and stroke, in groups that may be moved and turned. Numbers are
// written in the "C" format whatever the locale, texts are escaped, and the document is always
// well-formed XML.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class SvgWriter {
 public:
  // A colour, channels 0 to 1.
  struct Color {
    double red;
    double green;
    double blue;
    double alpha = 1.0;
  };
  struct Style {
    std::optional<Color> fill;  // none when unset
    std::optional<Color> stroke;
    double strokeWidth = 1.0;
    bool crisp = false;       // no antialiasing: one-pixel lines and boxes keep their colour
    bool squareCaps = false;  // lines end in squares (a one-pixel line covers its end pixels)
    bool roundJoins = false;
  };
  struct Point {
    double x;
    double y;
  };

  SvgWriter(int width, int height);

  void rect(double x, double y, double width, double height, const Style& style);
  void line(double x0, double y0, double x1, double y1, const Style& style);
  void circle(double x, double y, double radius, const Style& style);
  // Many segments in one path, each from its point to the next: (a, b), (c, d), ...
  void lines(const std::vector<Point>& ends, const Style& style);
  void polygon(const std::vector<Point>& points, const Style& style);
  // A text whose baseline starts at (x, y), in the given family and size; scaled by xScale
  // and yScale about that point. The stroke, when set, is painted beneath the fill.
  void text(double x, double y, std::string_view text, std::string_view family, double size,
            const Style& style, double xScale = 1.0, double yScale = 1.0, bool centred = false);
  // A group whose contents are moved by (x, y) and turned by the angle (radians, clockwise on
  // screen), until endGroup.
  void beginGroup(double x, double y, double angle);
  void endGroup();

  // The whole document (every open group closed).
  std::string finish();

  // A number as SVG takes it: at most three decimals, no exponent, no trailing zeros; a
  // number that is not finite is written as 0.
  static std::string number(double value);

 private:
  void attribute(std::string_view name, double value);
  void attribute(std::string_view name, std::string_view value);
  void paint(const Style& style);

  std::string out_;
  int openGroups_ = 0;
};

}  // namespace sim
