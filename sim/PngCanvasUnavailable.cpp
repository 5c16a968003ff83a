// The picture canvas of a velkor-sim built without cairo: it draws nothing and writes no file.
#include "sim/PngCanvas.h"

namespace sim {

bool picturesAvailable() {
  return false;
}

void releasePictureCaches() {}

PngCanvas::PngCanvas(const Velkor::ScreenProjection& p, const Scene&) {
  projection = p;
}
PngCanvas::~PngCanvas() = default;

void PngCanvas::setColor(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) {}
void PngCanvas::drawLine(Vector2, Vector2) {}
void PngCanvas::fillBox(Vector2) {}
void PngCanvas::drawString(std::string_view, float, float) {}
void PngCanvas::paintScene(const Scene&) {}

std::string PngCanvas::writePng(const std::string&) {
  return kNoPicturesMessage;
}

}  // namespace sim
