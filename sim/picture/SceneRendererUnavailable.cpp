// The picture canvas of a velkor-sim built without cairo: it draws nothing and writes no file.
#include "sim/picture/SceneRenderer.h"

namespace sim {

bool picturesAvailable() {
  return false;
}

void releasePictureCaches() {}

SceneRenderer::SceneRenderer(const Velkor::ScreenProjection& p, const Scene&) {
  projection = p;
}
SceneRenderer::~SceneRenderer() = default;
// Nothing is ever made without cairo, so there is nothing to release.
void SceneRenderer::Release::operator()(cairo_surface_t*) const {}
void SceneRenderer::Release::operator()(cairo_t*) const {}
void SceneRenderer::Release::operator()(TextMasks*) const {}

void SceneRenderer::setColor(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) {}
void SceneRenderer::drawLine(Vector2, Vector2) {}
Vector2 SceneRenderer::project(Vector location) {
  return CanvasSink::project(location);
}
void SceneRenderer::fillBox(Vector2) {}
void SceneRenderer::drawString(std::string_view, float, float) {}
void SceneRenderer::paintScene(const Scene&) {}
double SceneRenderer::textWidth(std::string_view text) const {
  return 0.6 * kFontSize * static_cast<double>(text.size());
}

Velkor::Status SceneRenderer::writePng(const std::string&) {
  return Velkor::fail(Velkor::ErrorKind::usage, kNoPicturesMessage);
}

}  // namespace sim
