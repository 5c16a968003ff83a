// The recording canvas sink.
#include "inprocess_host/canvas/RecordingCanvas.h"

#include <cstdio>

namespace Velkor {
namespace {
template <typename... Args>
std::string format(const char* pattern, Args... args) {
  char buffer[160];
  const int length = std::snprintf(buffer, sizeof buffer, pattern, args...);
  return std::string(buffer, length < 0 ? 0 : static_cast<std::size_t>(length));
}
}  // namespace

std::string quoteForTrace(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted.push_back('\\');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

void RecordingCanvas::setColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                               std::uint8_t alpha) {
  record(format("SetColor %u %u %u %u", unsigned{red}, unsigned{green}, unsigned{blue},
                unsigned{alpha}));
}
void RecordingCanvas::setPosition(Vector2 p) {
  record(format("SetPosition %d %d", p.x, p.y));
}
void RecordingCanvas::drawLine(Vector2 a, Vector2 b) {
  record(format("DrawLine %d %d %d %d", a.x, a.y, b.x, b.y));
}
void RecordingCanvas::fillBox(Vector2 s) {
  record(format("FillBox %d %d", s.x, s.y));
}
void RecordingCanvas::drawString(std::string_view text) {
  record("DrawString " + quoteForTrace(text));
}
void RecordingCanvas::drawString(std::string_view text, float xScale, float yScale) {
  record("DrawString " + quoteForTrace(text) +
         format(" %g %g", static_cast<double>(xScale), static_cast<double>(yScale)));
}
Vector2 RecordingCanvas::project(Vector p) {
  const Vector2 screen = CanvasSink::project(p);
  record(format("Project %.9g %.9g %.9g %d %d", static_cast<double>(p.x), static_cast<double>(p.y),
                static_cast<double>(p.z), screen.x, screen.y));
  return screen;
}

}  // namespace Velkor
