// Fuzz target: arbitrary bytes as a velkor-sim script run against the loaded plugin, with
// file access disabled and a step budget. Bytes after the first NUL are a replay CSV, read from
// memory and played tick by tick as sim_replay would. Errors must come back as messages; the
// run goes on after each, as the simulator's interactive mode does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support/PluginSession.h"
#include "sim/CsvReplay.h"
#include "sim/Simulator.h"

namespace {
// Ticks plus frames per input: enough for several turns, little enough that frames of the
// longest turn onto the in-memory trace stay fast.
constexpr std::uint64_t kMaxSteps = 512;

void requireMessage(const std::string& message) {
  if (message.empty()) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::PluginSession session;
  sim::TraceWriter trace;
  sim::Options options;
  options.allowFiles = false;
  options.maxSteps = kMaxSteps;
  sim::Simulator simulator(session.host, &trace, options);

  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  std::string_view script = input.substr(0, split);
  const std::string_view csv =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  int lineNumber = 0;
  while (!script.empty()) {
    const std::size_t end = script.find('\n');
    const std::string_view line = script.substr(0, end);
    script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
    if (auto error = simulator.runLine(line, "fuzz.script", ++lineNumber)) {
      requireMessage(error->message);
    }
    session.checkInvariants();
  }

  if (!csv.empty()) {
    sim::CsvReplay replay;
    if (std::string error = replay.open(csv); !error.empty()) {
      requireMessage(error);
    } else {
      sim::TickFields fields;
      std::string rowError;
      while (replay.next(fields, rowError)) {
        if (!simulator.tick(fields).empty()) break;
        session.checkInvariants();
      }
    }
  }
  simulator.frame();
  session.checkInvariants();
  return 0;
}
