// The reused list of a frame's calls, and each call's text.
#include "inprocess_host/canvas/FrameCalls.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "inprocess_host/support/ExactNumber.h"

namespace Velkor {
namespace {

template <typename... Args>
void appendFormat(std::string& out, const char* pattern, Args... args) {
  char buffer[160];
  const int length = std::snprintf(buffer, sizeof buffer, pattern, args...);
  if (length > 0) out.append(buffer, std::min(static_cast<std::size_t>(length), sizeof buffer - 1));
}

void appendQuoted(std::string& out, std::string_view text) {
  out.push_back('"');
  for (char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
}

}  // namespace

void FrameCalls::addText(Call& call, std::string_view text) {
  call.textStart = static_cast<std::uint32_t>(texts_.size());
  call.textLength = static_cast<std::uint32_t>(text.size());
  texts_.append(text);
}

void FrameCalls::setColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                          std::uint8_t alpha) {
  Call& call = add(Kind::Color);
  call.color[0] = red;
  call.color[1] = green;
  call.color[2] = blue;
  call.color[3] = alpha;
}

void FrameCalls::setPosition(Vector2 position) {
  add(Kind::Position).a = position;
}

void FrameCalls::drawLine(Vector2 start, Vector2 end) {
  Call& call = add(Kind::Line);
  call.a = start;
  call.b = end;
}

void FrameCalls::fillBox(Vector2 size) {
  add(Kind::Box).a = size;
}

void FrameCalls::drawString(std::string_view text) {
  addText(add(Kind::String), text);
}

void FrameCalls::drawString(std::string_view text, float xScale, float yScale) {
  Call& call = add(Kind::ScaledString);
  call.values[0] = xScale;
  call.values[1] = yScale;
  addText(call, text);
}

Vector2 FrameCalls::project(Vector location) {
  const Vector2 screen = CanvasSink::project(location);
  Call& call = add(Kind::Project);
  call.values[0] = location.x;
  call.values[1] = location.y;
  call.values[2] = location.z;
  call.b = screen;
  return screen;
}

bool FrameCalls::sameCalls(const FrameCalls& other) const {
  if (calls_.size() != other.calls_.size() || texts_ != other.texts_) return false;
  for (std::size_t i = 0; i < calls_.size(); ++i) {
    const Call& a = calls_[i];
    const Call& b = other.calls_[i];
    // Every field, whatever the kind: the ones a kind leaves unset are zero in both.
    if (a.kind != b.kind || std::memcmp(a.color, b.color, sizeof a.color) != 0 || a.a.x != b.a.x ||
        a.a.y != b.a.y || a.b.x != b.b.x || a.b.y != b.b.y || a.textStart != b.textStart ||
        a.textLength != b.textLength) {
      return false;
    }
    for (std::size_t k = 0; k < 3; ++k) {
      if (std::bit_cast<std::uint32_t>(a.values[k]) != std::bit_cast<std::uint32_t>(b.values[k]))
        return false;
    }
  }
  return true;
}

void FrameCalls::replay(CanvasSink& sink) const {
  for (const Call& call : calls_) {
    switch (call.kind) {
      case Kind::Color:
        sink.setColor(call.color[0], call.color[1], call.color[2], call.color[3]);
        break;
      case Kind::Position:
        sink.setPosition(call.a);
        break;
      case Kind::Line:
        sink.drawLine(call.a, call.b);
        break;
      case Kind::Box:
        sink.fillBox(call.a);
        break;
      case Kind::String:
        sink.drawString(text(call));
        break;
      case Kind::ScaledString:
        sink.drawString(text(call), call.values[0], call.values[1]);
        break;
      case Kind::Project:
        static_cast<void>(sink.project({call.values[0], call.values[1], call.values[2]}));
        break;
    }
  }
}

void appendCallText(std::string& out, const FrameCalls::Call& call, std::string_view text) {
  using Kind = FrameCalls::Kind;
  switch (call.kind) {
    case Kind::Color:
      appendFormat(out, "SetColor %u %u %u %u", unsigned{call.color[0]}, unsigned{call.color[1]},
                   unsigned{call.color[2]}, unsigned{call.color[3]});
      break;
    case Kind::Position:
      appendFormat(out, "SetPosition %d %d", call.a.x, call.a.y);
      break;
    case Kind::Line:
      appendFormat(out, "DrawLine %d %d %d %d", call.a.x, call.a.y, call.b.x, call.b.y);
      break;
    case Kind::Box:
      appendFormat(out, "FillBox %d %d", call.a.x, call.a.y);
      break;
    case Kind::String:
      out += "DrawString ";
      appendQuoted(out, text);
      break;
    case Kind::ScaledString:
      out += "DrawString ";
      appendQuoted(out, text);
      appendFormat(out, " %g %g", static_cast<double>(call.values[0]),
                   static_cast<double>(call.values[1]));
      break;
    case Kind::Project:
      out += "Project ";
      appendExact(out, call.values[0]);
      out.push_back(' ');
      appendExact(out, call.values[1]);
      out.push_back(' ');
      appendExact(out, call.values[2]);
      appendFormat(out, " %d %d", call.b.x, call.b.y);
      break;
  }
}

}  // namespace Velkor
