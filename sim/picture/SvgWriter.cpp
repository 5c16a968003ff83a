// Writing SVG documents.
#include "sim/picture/SvgWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "sim/files/MarkupText.h"

namespace sim {
namespace {

// A colour channel, 0 to 255.
int channel(double value) {
  // Written as a negated test so that NaN also gives 0 instead of reaching lround. A value of 0.5
  // becomes 127.5 and rounds to 128; anything above 1 gives 255.
  if (!(value > 0.0)) return 0;
  return static_cast<int>(std::lround(std::min(value, 1.0) * 255.0));
}

std::string rgb(const SvgWriter::Color& color) {
  return "rgb(" + std::to_string(channel(color.red)) + "," + std::to_string(channel(color.green)) +
         "," + std::to_string(channel(color.blue)) + ")";
}

}  // namespace

// Sizes below 1 are raised to 1. The viewBox repeats the size, so one user unit is one pixel, and
// the root element stays open until finish.
SvgWriter::SvgWriter(int width, int height) {
  const std::string w = std::to_string(std::max(1, width));
  const std::string h = std::to_string(std::max(1, height));
  out_ =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
}

std::string SvgWriter::number(double value) {
  if (!std::isfinite(value)) return "0";
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  // Fixed notation of a huge value such as 1e100 does not fit the 64 characters, so it is written
  // as 0 too.
  if (error != std::errc()) return "0";
  std::string text(buffer, end);
  while (text.back() == '0') text.pop_back();
  // Three decimals always leave a point, which stops the loop above from eating whole digits: 100
  // goes from "100.000" to "100." to "100". A tiny negative such as -0.0004 ends as "-0", hence
  // the last test.
  if (text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

void SvgWriter::attribute(std::string_view name, double value) {
  attribute(name, number(value));
}

// The value goes in as it stands, so free text must be escaped by the caller, as text does with
// the family.
void SvgWriter::attribute(std::string_view name, std::string_view value) {
  out_ += ' ';
  out_ += name;
  out_ += "=\"";
  out_ += value;
  out_ += '"';
}

void SvgWriter::paint(const Style& style) {
  if (style.fill) {
    attribute("fill", rgb(*style.fill));
    if (style.fill->alpha < 1.0) attribute("fill-opacity", std::clamp(style.fill->alpha, 0.0, 1.0));
  } else {
    // Has to be said outright, since SVG fills a shape black when the attribute is absent.
    attribute("fill", "none");
  }
  if (style.stroke) {
    attribute("stroke", rgb(*style.stroke));
    if (style.stroke->alpha < 1.0) {
      attribute("stroke-opacity", std::clamp(style.stroke->alpha, 0.0, 1.0));
    }
    attribute("stroke-width", style.strokeWidth);
    if (style.squareCaps) attribute("stroke-linecap", "square");
    if (style.roundJoins) attribute("stroke-linejoin", "round");
  }
  if (style.crisp) attribute("shape-rendering", "crispEdges");
}

void SvgWriter::rect(double x, double y, double width, double height, const Style& style) {
  out_ += "<rect";
  attribute("x", x);
  attribute("y", y);
  // SVG does not allow a negative size; zero simply draws nothing.
  attribute("width", std::max(0.0, width));
  attribute("height", std::max(0.0, height));
  paint(style);
  out_ += "/>\n";
}

void SvgWriter::line(double x0, double y0, double x1, double y1, const Style& style) {
  out_ += "<line";
  attribute("x1", x0);
  attribute("y1", y0);
  attribute("x2", x1);
  attribute("y2", y1);
  paint(style);
  out_ += "/>\n";
}

void SvgWriter::circle(double x, double y, double radius, const Style& style) {
  out_ += "<circle";
  attribute("cx", x);
  attribute("cy", y);
  attribute("r", std::max(0.0, radius));
  paint(style);
  out_ += "/>\n";
}

void SvgWriter::lines(const std::vector<Point>& ends, const Style& style) {
  std::string path;
  // Takes the points in pairs, so an odd last one is dropped: five points give two segments.
  for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
    if (!path.empty()) path += ' ';
    path += "M" + number(ends[i].x) + "," + number(ends[i].y) + "L" + number(ends[i + 1].x) + "," +
            number(ends[i + 1].y);
  }
  if (path.empty()) return;
  out_ += "<path";
  attribute("d", path);
  paint(style);
  out_ += "/>\n";
}

void SvgWriter::polygon(const std::vector<Point>& points, const Style& style) {
  std::string list;
  for (const Point& p : points) {
    if (!list.empty()) list += ' ';
    list += number(p.x) + "," + number(p.y);
  }
  out_ += "<polygon";
  attribute("points", list);
  paint(style);
  out_ += "/>\n";
}

void SvgWriter::text(double x, double y, std::string_view text, std::string_view family,
                     double size, const Style& style, double xScale, double yScale, bool centred) {
  out_ += "<text";
  // Scaling moves the origin to (x, y) first and leaves out the x and y attributes, which would be
  // scaled as well: at scale 2, an x of 10 would land at 20.
  const bool scaled = xScale != 1.0 || yScale != 1.0;
  if (scaled) {
    attribute("transform", "translate(" + number(x) + " " + number(y) + ") scale(" +
                               number(xScale) + " " + number(yScale) + ")");
  } else {
    attribute("x", x);
    attribute("y", y);
  }
  attribute("font-family", markupText(family));
  attribute("font-size", size);
  if (centred) attribute("text-anchor", "middle");
  paint(style);
  // SVG normally strokes over the fill, which would let the outline eat into the glyphs.
  if (style.stroke) attribute("paint-order", "stroke");
  // Keeps the outline's width out of the scaling: a width of 2 at scale 3 stays 2, not 6.
  if (scaled && style.stroke) attribute("vector-effect", "non-scaling-stroke");
  out_ += '>';
  out_ += markupText(text);
  out_ += "</text>\n";
}

// SVG wants degrees, so pi/2 is written as 90. The contents turn about their own origin and are
// then moved to (x, y).
void SvgWriter::beginGroup(double x, double y, double angle) {
  out_ += "<g";
  attribute("transform", "translate(" + number(x) + " " + number(y) + ") rotate(" +
                             number(angle * 180.0 / std::numbers::pi) + ")");
  out_ += ">\n";
  ++openGroups_;
}

void SvgWriter::endGroup() {
  // An extra call is ignored, as a closing tag without its group would break the XML.
  if (openGroups_ == 0) return;
  --openGroups_;
  out_ += "</g>\n";
}

// The root's closing tag goes only into the returned copy, so a second call gives the same
// document; groups closed here stay closed.
std::string SvgWriter::finish() {
  while (openGroups_ > 0) endGroup();
  return out_ + "</svg>\n";
}

}  // namespace sim
