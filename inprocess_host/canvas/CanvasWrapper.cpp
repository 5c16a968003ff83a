// Canvas handles: every call goes to the frame's sink; an empty handle draws nothing.
#include "host/CanvasWrapper.h"

#include "inprocess_host/canvas/CanvasSink.h"

// Forwards each call to the sink behind sink_, if there is one. Strings arrive there as views of
// the caller's text, so a sink that needs them after the call must copy them.
void CanvasWrapper::SetColor(unsigned char red, unsigned char green, unsigned char blue,
                             unsigned char alpha) {
  if (sink_) sink_->setColor(red, green, blue, alpha);
}
void CanvasWrapper::SetPosition(Vector2 position) {
  if (sink_) sink_->setPosition(position);
}
void CanvasWrapper::DrawLine(Vector2 start, Vector2 end) {
  if (sink_) sink_->drawLine(start, end);
}
void CanvasWrapper::FillBox(Vector2 size) {
  if (sink_) sink_->fillBox(size);
}
void CanvasWrapper::DrawString(const std::string& text) {
  if (sink_) sink_->drawString(text);
}
void CanvasWrapper::DrawString(const std::string& text, float xScale, float yScale) {
  if (sink_) sink_->drawString(text, xScale, yScale);
}
// Without a sink there is no projection to ask, so the answer is a value-initialised point.
Vector2 CanvasWrapper::Project(Vector location) {
  return sink_ ? sink_->project(location) : Vector2{};
}
