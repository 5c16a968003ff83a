// Fuzz target: arbitrary bytes split into console lines and run through the host console with
// the plugin loaded. A line that starts with byte 0x01 is instead one game-side operation
// (tick, event, frame, absence of the game, ...) decoded from the rest of the line, so console
// input is interleaved with the game running.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/support/PluginSession.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::PluginSession session;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == text.npos ? text.size() : end + 1);
    if (!line.empty() && line.front() == '\x01') {
      fuzz::ByteReader operation(reinterpret_cast<const std::uint8_t*>(line.data()) + 1,
                                 line.size() - 1);
      session.applyOperation(operation);
    } else {
      session.executeLine(line);
    }
    session.checkInvariants();
  }
  session.drawFrame();
  return 0;
}
