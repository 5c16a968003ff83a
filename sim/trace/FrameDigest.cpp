// The frame digest, from every call of the frame's list and every argument.
#include "sim/trace/FrameDigest.h"

namespace sim {
namespace {

class Fnv {
 public:
  void add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * kPrime;
  }
  void addCall(char kind, const void* data, std::size_t size) {
    add(&kind, 1);
    add(data, size);
  }
  std::uint64_t value() const { return hash_; }

 private:
  static constexpr std::uint64_t kOffset = 14695981039346656037ull;
  static constexpr std::uint64_t kPrime = 1099511628211ull;
  std::uint64_t hash_ = kOffset;
};

}  // namespace

FrameDigest digestFrame(const Velkor::FrameCalls& frame) {
  using Kind = Velkor::FrameCalls::Kind;
  Fnv fnv;
  bool drew = false;
  for (const Velkor::FrameCalls::Call& call : frame.calls()) {
    switch (call.kind) {
      case Kind::Color:
        fnv.addCall('C', call.color, sizeof call.color);
        break;
      case Kind::Position:
        fnv.addCall('P', &call.a, sizeof call.a);
        break;
      case Kind::Line: {
        const Vector2 ends[] = {call.a, call.b};
        fnv.addCall('L', ends, sizeof ends);
        drew = true;
        break;
      }
      case Kind::Box:
        fnv.addCall('B', &call.a, sizeof call.a);
        drew = true;
        break;
      case Kind::String:
      case Kind::ScaledString: {
        const std::uint64_t length = call.textLength;
        fnv.addCall(call.kind == Kind::String ? 'S' : 'T', &length, sizeof length);
        fnv.add(frame.text(call).data(), call.textLength);
        if (call.kind == Kind::ScaledString) fnv.add(call.values, 2 * sizeof(float));
        drew = true;
        break;
      }
      case Kind::Project:
        fnv.addCall('J', call.values, sizeof call.values);
        fnv.add(&call.b, sizeof call.b);
        break;
    }
  }
  return {fnv.value(), drew};
}

}  // namespace sim
