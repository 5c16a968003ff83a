// The reused list of a frame's calls, and each call's text.
#include "inprocess_host/canvas/FrameCalls.h"

#include <algorithm>
#include <bit>

#include "inprocess_host/support/ExactNumber.h"

namespace Velkor {
namespace {

// Each kind of call's tag in the digest (any distinct 64-bit values).
constexpr std::uint64_t kColorTag = 0xA0761D6478BD642Full;
constexpr std::uint64_t kPositionTag = 0xE7037ED1A0B428DBull;
constexpr std::uint64_t kLineTag = 0x8EBC6AF09C88C6E3ull;
constexpr std::uint64_t kBoxTag = 0x589965CC75374CC3ull;
constexpr std::uint64_t kStringTag = 0x1D8E4E27C47D124Full;
constexpr std::uint64_t kScaledStringTag = 0x72B8F4E2B6E0A6D1ull;
constexpr std::uint64_t kProjectTag = 0x2D358DCCAA6C78A5ull;
constexpr std::uint64_t kProjectedTag = 0x8BB84B93962EACC9ull;

// A call's text but its quoted string, built in room of its own and appended at once.
class CallLine {
 public:
  explicit CallLine(std::string_view word) : end_(std::copy(word.begin(), word.end(), text_)) {}
  CallLine& integer(std::int32_t value) {
    *end_++ = ' ';
    end_ = writeInteger(end_, value);
    return *this;
  }
  CallLine& general(float value, int significantDigits) {
    *end_++ = ' ';
    end_ = writeGeneral(end_, static_cast<double>(value), significantDigits);
    return *this;
  }
  void appendTo(std::string& out) const {
    out.append(text_, static_cast<std::size_t>(end_ - text_));
  }

 private:
  // The longest: "Project" and five numbers with their blanks.
  char text_[16 + 5 * (1 + kNumberTextRoom)];
  char* end_;
};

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
  if (!admit(Kind::Color)) return;
  digest_.add(kColorTag,
              std::uint64_t{red} | (std::uint64_t{green} << 8) | (std::uint64_t{blue} << 16) |
                  (std::uint64_t{alpha} << 24),
              0);
  if (!keep_) return;
  Call& call = add(Kind::Color);
  call.color[0] = red;
  call.color[1] = green;
  call.color[2] = blue;
  call.color[3] = alpha;
}

void FrameCalls::setPosition(Vector2 position) {
  if (!admit(Kind::Position)) return;
  digest_.add(kPositionTag, CallDigest::pair(position.x, position.y), 0);
  if (keep_) add(Kind::Position).a = position;
}

void FrameCalls::drawLine(Vector2 start, Vector2 end) {
  if (!admit(Kind::Line)) return;
  digest_.add(kLineTag, CallDigest::pair(start.x, start.y), CallDigest::pair(end.x, end.y));
  drewSomething_ = true;
  if (!keep_) return;
  Call& call = add(Kind::Line);
  call.a = start;
  call.b = end;
}

void FrameCalls::fillBox(Vector2 size) {
  if (!admit(Kind::Box)) return;
  digest_.add(kBoxTag, CallDigest::pair(size.x, size.y), 0);
  drewSomething_ = true;
  if (keep_) add(Kind::Box).a = size;
}

void FrameCalls::drawString(std::string_view text) {
  if (!admit(Kind::String, text.size())) return;
  digest_.add(kStringTag, text.size(), CallDigest::textWord(text));
  drewSomething_ = true;
  if (keep_) addText(add(Kind::String), text);
}

void FrameCalls::drawString(std::string_view text, float xScale, float yScale) {
  if (!admit(Kind::ScaledString, text.size())) return;
  digest_.add(kScaledStringTag, CallDigest::pair(xScale, yScale), CallDigest::textWord(text));
  drewSomething_ = true;
  if (!keep_) return;
  Call& call = add(Kind::ScaledString);
  call.values[0] = xScale;
  call.values[1] = yScale;
  addText(call, text);
}

Vector2 FrameCalls::project(Vector location) {
  const Vector2 screen = CanvasSink::project(location);
  if (!admit(Kind::Project)) return screen;
  digest_.add(kProjectTag, CallDigest::pair(location.x, location.y),
              CallDigest::pair(std::bit_cast<std::int32_t>(location.z), 0));
  digest_.add(kProjectedTag, CallDigest::pair(screen.x, screen.y), 0);
  if (!keep_) return screen;
  Call& call = add(Kind::Project);
  call.values[0] = location.x;
  call.values[1] = location.y;
  call.values[2] = location.z;
  call.b = screen;
  return screen;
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
      CallLine("SetColor")
          .integer(call.color[0])
          .integer(call.color[1])
          .integer(call.color[2])
          .integer(call.color[3])
          .appendTo(out);
      break;
    case Kind::Position:
      CallLine("SetPosition").integer(call.a.x).integer(call.a.y).appendTo(out);
      break;
    case Kind::Line:
      CallLine("DrawLine")
          .integer(call.a.x)
          .integer(call.a.y)
          .integer(call.b.x)
          .integer(call.b.y)
          .appendTo(out);
      break;
    case Kind::Box:
      CallLine("FillBox").integer(call.a.x).integer(call.a.y).appendTo(out);
      break;
    case Kind::String:
      out += "DrawString ";
      appendQuoted(out, text);
      break;
    case Kind::ScaledString:
      out += "DrawString ";
      appendQuoted(out, text);
      CallLine("").general(call.values[0], 6).general(call.values[1], 6).appendTo(out);
      break;
    case Kind::Project:
      CallLine("Project")
          .general(call.values[0], 9)
          .general(call.values[1], 9)
          .general(call.values[2], 9)
          .integer(call.b.x)
          .integer(call.b.y)
          .appendTo(out);
      break;
  }
}

}  // namespace Velkor
