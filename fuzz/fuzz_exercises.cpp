// Fuzz target: bytes decoded into a sequence of operations on the loaded plugin through the
// host: commands for all three exercises, ticks with any bit patterns, ball contacts, rounds,
// countdowns, the end of the game event, the game's absence, variable changes and frames.
// The records' invariants are checked after every operation and every tick.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/PluginSession.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::PluginSession session;
  fuzz::ByteReader input(data, size);
  while (!input.empty()) {
    session.applyOperation(input);
    session.checkInvariants();
  }
  session.drawFrame();
  return 0;
}
