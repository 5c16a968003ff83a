// A frame's digest: its calls folded into 64 bits from the frame's list, so that
// frames can be told apart without keeping them; and whether the frame drew anything at all (a
// line, a box or text).
#pragma once

#include <cstdint>

#include "inprocess_host/canvas/FrameCalls.h"

namespace sim {

struct FrameDigest {
  std::uint64_t value = 0;
  bool drewSomething = false;
};

FrameDigest digestFrame(const Velkor::FrameCalls& frame);

}  // namespace sim
