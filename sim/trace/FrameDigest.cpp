// The frame digest, from every call of the frame's list and every argument: each call is folded
// in as a few 64-bit words (its kind, colour, points, numbers, text length, then its text), each
// mixed with a multiply and a rotation, which costs a fraction of folding in byte by byte.
#include "sim/trace/FrameDigest.h"

#include <bit>
#include <cstring>

namespace sim {
namespace {

class Mix {
 public:
  void add(std::uint64_t word) { hash_ = std::rotl((hash_ ^ word) * kPrime1, 29) * kPrime2; }
  void addText(std::string_view text) {
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, text.data() + at, 8);
      add(word);
    }
    std::uint64_t rest = 0;
    std::memcpy(&rest, text.data() + at, text.size() - at);
    add(rest);
  }
  std::uint64_t value() const { return hash_ ^ (hash_ >> 31); }

 private:
  static constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
  static constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
  std::uint64_t hash_ = 0x27D4EB2F165667C5ull;
};

std::uint64_t pair(std::int32_t low, std::int32_t high) {
  return static_cast<std::uint32_t>(low) | (std::uint64_t{static_cast<std::uint32_t>(high)} << 32);
}

std::uint64_t pair(float low, float high) {
  return pair(std::bit_cast<std::int32_t>(low), std::bit_cast<std::int32_t>(high));
}

}  // namespace

FrameDigest digestFrame(const Velkor::FrameCalls& frame) {
  using Kind = Velkor::FrameCalls::Kind;
  Mix mix;
  bool drew = false;
  for (const Velkor::FrameCalls::Call& call : frame.calls()) {
    std::uint64_t head = static_cast<std::uint64_t>(call.kind);
    for (std::uint8_t part : call.color) head = (head << 8) | part;
    mix.add(head);
    mix.add(pair(call.a.x, call.a.y));
    mix.add(pair(call.b.x, call.b.y));
    mix.add(pair(call.values[0], call.values[1]));
    mix.add(pair(std::bit_cast<std::int32_t>(call.values[2]),
                 static_cast<std::int32_t>(call.textLength)));
    switch (call.kind) {
      case Kind::String:
      case Kind::ScaledString:
        mix.addText(frame.text(call));
        drew = true;
        break;
      case Kind::Line:
      case Kind::Box:
        drew = true;
        break;
      case Kind::Color:
      case Kind::Position:
      case Kind::Project:
        break;
    }
  }
  return {mix.value(), drew};
}

}  // namespace sim
