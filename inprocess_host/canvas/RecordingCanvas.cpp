// The recording canvas sink: each call is kept as FrameCalls keeps it and written as its line.
#include "inprocess_host/canvas/RecordingCanvas.h"

namespace Velkor {

// Passes each call through a one-call FrameCalls, prints it and hands the line to record at once,
// so a subclass sees lines while drawing goes on. Each drawing method first stores its call in
// call_ and then runs recordCall, which empties it again; without that, earlier calls would be
// printed again.
void RecordingCanvas::recordCall() {
  for (const FrameCalls::Call& call : call_.calls()) {
    std::string line;
    appendCallText(line, call, call_.text(call));
    record(std::move(line));
  }
  call_.clear();
}

void RecordingCanvas::setColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                               std::uint8_t alpha) {
  call_.setColor(red, green, blue, alpha);
  recordCall();
}
void RecordingCanvas::setPosition(Vector2 p) {
  call_.setPosition(p);
  recordCall();
}
void RecordingCanvas::drawLine(Vector2 a, Vector2 b) {
  call_.drawLine(a, b);
  recordCall();
}
void RecordingCanvas::fillBox(Vector2 s) {
  call_.fillBox(s);
  recordCall();
}
void RecordingCanvas::drawString(std::string_view text) {
  call_.drawString(text);
  recordCall();
}
void RecordingCanvas::drawString(std::string_view text, float xScale, float yScale) {
  call_.drawString(text, xScale, yScale);
  recordCall();
}
Vector2 RecordingCanvas::project(Vector p) {
  // call_ projects with its own copy, so the current projection is handed over each time in case
  // it has changed.
  call_.projection = projection;
  const Vector2 screen = call_.project(p);
  recordCall();
  return screen;
}

}  // namespace Velkor
