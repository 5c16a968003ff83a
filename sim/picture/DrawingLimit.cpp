// The canvas sink that holds a picture to the most of a frame it paints.
#include "sim/picture/DrawingLimit.h"

namespace sim {

// Stands in front of a picture and stops passing on lines, boxes and texts once the limit is
// reached, while still counting them. The count is never reset, so each frame needs a new object.
// The projection is copied once, here, and does not follow later changes to the picture's.
DrawingLimit::DrawingLimit(Velkor::CanvasSink& picture, std::uint64_t limit)
    : picture_(picture), limit_(limit) {
  projection = picture.projection;
}

void DrawingLimit::setColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                            std::uint8_t alpha) {
  picture_.setColor(red, green, blue, alpha);
}

void DrawingLimit::setPosition(Vector2 position) {
  picture_.setPosition(position);
}

void DrawingLimit::drawLine(Vector2 start, Vector2 end) {
  // Refused marks count too: with a limit of 2, five lines paint two and leave out three.
  if (admit()) picture_.drawLine(start, end);
}

void DrawingLimit::fillBox(Vector2 size) {
  if (admit()) picture_.fillBox(size);
}

void DrawingLimit::drawString(std::string_view text) {
  if (admit()) picture_.drawString(text);
}

void DrawingLimit::drawString(std::string_view text, float xScale, float yScale) {
  if (admit()) picture_.drawString(text, xScale, yScale);
}

Vector2 DrawingLimit::project(Vector location) {
  // Asks the picture itself, since a picture such as SceneRenderer also records the projected
  // points to lengthen short lines.
  return picture_.project(location);
}

std::string DrawingLimit::leftOutNotice(std::string_view painter) const {
  return "a frame drew " + std::to_string(drawn_) +
         " lines, boxes and texts: " + std::string(painter) + " paints the first " +
         std::to_string(limit_) + " of a frame (the trace keeps them all)";
}

}  // namespace sim
