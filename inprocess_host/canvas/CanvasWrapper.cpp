// Canvas handles: every call goes to the frame's sink; an empty handle draws nothing. The
// frame's list, the sink of nearly every frame, takes its common calls directly.
#include "host/CanvasWrapper.h"

#include "inprocess_host/canvas/CanvasSink.h"
#include "inprocess_host/canvas/FrameCalls.h"

namespace {
Velkor::FrameCalls* asFrameCalls(Velkor::CanvasSink* sink) {
  return sink->isFrameCalls() ? static_cast<Velkor::FrameCalls*>(sink) : nullptr;
}
}  // namespace

void CanvasWrapper::SetColor(unsigned char red, unsigned char green, unsigned char blue,
                             unsigned char alpha) {
  if (sink_ == nullptr) return;
  if (Velkor::FrameCalls* list = asFrameCalls(sink_))
    list->FrameCalls::setColor(red, green, blue, alpha);
  else
    sink_->setColor(red, green, blue, alpha);
}
void CanvasWrapper::SetPosition(Vector2 position) {
  if (sink_ == nullptr) return;
  if (Velkor::FrameCalls* list = asFrameCalls(sink_))
    list->FrameCalls::setPosition(position);
  else
    sink_->setPosition(position);
}
void CanvasWrapper::DrawLine(Vector2 start, Vector2 end) {
  if (sink_ == nullptr) return;
  if (Velkor::FrameCalls* list = asFrameCalls(sink_))
    list->FrameCalls::drawLine(start, end);
  else
    sink_->drawLine(start, end);
}
void CanvasWrapper::FillBox(Vector2 size) {
  if (sink_ == nullptr) return;
  if (Velkor::FrameCalls* list = asFrameCalls(sink_))
    list->FrameCalls::fillBox(size);
  else
    sink_->fillBox(size);
}
void CanvasWrapper::DrawString(const std::string& text) {
  if (sink_) sink_->drawString(text);
}
void CanvasWrapper::DrawString(const std::string& text, float xScale, float yScale) {
  if (sink_) sink_->drawString(text, xScale, yScale);
}
Vector2 CanvasWrapper::Project(Vector location) {
  return sink_ ? sink_->project(location) : Vector2{};
}
