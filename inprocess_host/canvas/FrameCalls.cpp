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

bool sameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// A call's text but its quoted string, built in room of its own and appended at once.
class CallLine {
 public:
  // The room is not cleared first: that would cost as much as writing the numbers.
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init)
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
  // The longest: "Project" and five numbers with their blanks. Written before it is read.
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

void FrameCalls::clear() {
  tally_.carry(frame_, used_);
  digest_.carry(frame_, used_);
  ++frame_;
  previousUsed_ = used_;
  repeatEnd_ = used_;
  used_ = 0;
  stop_ = slots_.size();
  textUsed_ = 0;
  changed_ = false;
  limited_ = false;
}

bool FrameCalls::makeRoom() {
  if (limited_) return false;
  if (used_ == kMaxCalls) {
    limited_ = true;
    return false;
  }
  // The places past the frame's calls keep the calls of the frames before, to compare with.
  slots_.resize(std::min(kMaxCalls, std::max(std::size_t{256}, 2 * slots_.size())));
  stop_ = slots_.size();
  return true;
}

bool FrameCalls::roomForText(std::size_t length) {
  if (limited_) return false;
  if (length > kMaxTextBytes - textUsed_) {
    limited_ = true;
    stop_ = used_;
    return false;
  }
  return true;
}

bool FrameCalls::sameText(const Call& call, std::string_view text) const {
  return call.textStart == textUsed_ && call.textLength == text.size() &&
         texts_.size() - textUsed_ >= text.size() &&
         std::string_view(texts_).substr(textUsed_, text.size()) == text;
}

void FrameCalls::addText(Call& call, std::string_view text) {
  texts_.resize(textUsed_);  // the frame before's texts past here are not this frame's
  call.textStart = static_cast<std::uint32_t>(textUsed_);
  call.textLength = static_cast<std::uint32_t>(text.size());
  texts_.append(text);
  textUsed_ += text.size();
}

void FrameCalls::drawString(std::string_view text) {
  if (!roomForText(text.size())) return;
  Call* call = slot();
  if (call == nullptr) return;
  if (repeats(*call, Kind::String) && sameText(*call, text)) {
    textUsed_ += text.size();
    return;
  }
  addText(rewrite(*call, Kind::String), text);
}

void FrameCalls::drawString(std::string_view text, float xScale, float yScale) {
  if (!roomForText(text.size())) return;
  Call* call = slot();
  if (call == nullptr) return;
  if (repeats(*call, Kind::ScaledString) && sameBits(call->values[0], xScale) &&
      sameBits(call->values[1], yScale) && sameText(*call, text)) {
    textUsed_ += text.size();
    return;
  }
  rewrite(*call, Kind::ScaledString);
  call->values[0] = xScale;
  call->values[1] = yScale;
  addText(*call, text);
}

Vector2 FrameCalls::project(Vector location) {
  const Vector2 screen = CanvasSink::project(location);
  Call* call = slot();
  if (call == nullptr) return screen;
  if (repeats(*call, Kind::Project) && sameBits(call->values[0], location.x) &&
      sameBits(call->values[1], location.y) && sameBits(call->values[2], location.z) &&
      call->b == screen) {
    return screen;
  }
  rewrite(*call, Kind::Project);
  call->values[0] = location.x;
  call->values[1] = location.y;
  call->values[2] = location.z;
  call->b = screen;
  return screen;
}

// The counts are summed in two words of four 16-bit lanes (a kind's lane gets 1), so that a
// run of calls of one kind is no chain of increments in memory; the lanes are emptied into the
// counts before they can overflow.
FrameCalls::Tally FrameCalls::tallyCalls() const {
  static constexpr std::uint64_t kLowLane[kKinds] = {1, 1u << 16, 1ull << 32, 1ull << 48};
  static constexpr std::uint64_t kHighLane[kKinds] = {0, 0, 0, 0, 1, 1u << 16, 1ull << 32};
  constexpr unsigned kDrawingKinds = 0b0111100;  // Line, Box, String, ScaledString
  constexpr std::size_t kLaneRoom = 0xFFFF;
  Tally tally;
  unsigned drew = 0;
  for (std::size_t from = 0; from < used_;) {
    const std::size_t to = std::min(used_, from + kLaneRoom);
    std::uint64_t low = 0;   // Color, Position, Line, Box
    std::uint64_t high = 0;  // String, ScaledString, Project
    for (std::size_t i = from; i < to; ++i) {
      const auto kind = static_cast<std::size_t>(slots_[i].kind);
      low += kLowLane[kind];
      high += kHighLane[kind];
      drew |= kDrawingKinds >> kind;
    }
    for (std::size_t kind = 0; kind < kKinds; ++kind) {
      const std::uint64_t lanes = kind < 4 ? low : high;
      tally.counts[kind] += (lanes >> (16 * (kind % 4))) & 0xFFFF;
    }
    from = to;
  }
  tally.drewSomething = (drew & 1) != 0;
  return tally;
}

std::uint64_t FrameCalls::digestCalls() const {
  static constexpr std::uint64_t kTag[kKinds] = {kColorTag,  kPositionTag,     kLineTag,   kBoxTag,
                                                 kStringTag, kScaledStringTag, kProjectTag};
  CallDigest digest;  // a local, so that the loop keeps it in registers
  for (const Call& call : calls()) {
    // The fields a kind leaves unset are 0, so each kind's own fields go in whole.
    const std::uint64_t color = std::uint64_t{call.color[0]} | (std::uint64_t{call.color[1]} << 8) |
                                (std::uint64_t{call.color[2]} << 16) |
                                (std::uint64_t{call.color[3]} << 24);
    digest.add(kTag[static_cast<std::size_t>(call.kind)],
               CallDigest::pair(call.a.x, call.a.y) ^ (color << 17),
               CallDigest::pair(call.b.x, call.b.y));
    if (call.kind >= Kind::String) {
      const std::uint64_t text =
          call.kind == Kind::Project ? 0 : CallDigest::textWord(this->text(call));
      digest.add(kProjectedTag, CallDigest::pair(call.values[0], call.values[1]),
                 CallDigest::pair(std::bit_cast<std::int32_t>(call.values[2]),
                                  static_cast<std::int32_t>(call.textLength)) ^
                     text);
    }
  }
  return digest.value();
}

bool FrameCalls::sameCalls(const FrameCalls& other) const {
  if (used_ != other.used_ || std::string_view(texts_).substr(0, textUsed_) !=
                                  std::string_view(other.texts_).substr(0, other.textUsed_)) {
    return false;
  }
  return std::equal(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(used_),
                    other.slots_.begin(), [](const Call& a, const Call& b) {
                      // Every field, whatever the kind: the ones a kind leaves unset are 0.
                      return a.kind == b.kind && std::equal(a.color, a.color + 4, b.color) &&
                             same(a.a, b.a) && same(a.b, b.b) && a.textStart == b.textStart &&
                             a.textLength == b.textLength && sameBits(a.values[0], b.values[0]) &&
                             sameBits(a.values[1], b.values[1]) &&
                             sameBits(a.values[2], b.values[2]);
                    });
}

void FrameCalls::replay(CanvasSink& sink) const {
  for (const Call& call : calls()) {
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
