// Fuzz target: arbitrary bytes as a velkor-sim script run against the loaded plugin, with
// file access disabled and a step budget. Bytes after the first NUL are a replay CSV, read from
// memory and played tick by tick as sim_replay would. Both are read line by line as files are,
// a few bytes at a time, and an input of odd length ends in a read error instead of its end.
// Errors must come back as messages; the run goes on after each, as the simulator's interactive
// mode does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/support/PluginSession.h"
#include "sim/script/CsvReplay.h"
#include "sim/script/Simulator.h"

namespace {
// Ticks plus frames per input: enough for several turns, little enough that frames of the
// longest turn onto the in-memory trace stay fast.
constexpr std::uint64_t kMaxSteps = 512;

void requireMessage(const std::string& message) {
  if (message.empty()) __builtin_trap();
}

// Hands out the text step bytes at a time, then fails or ends.
class ChunkedSource : public sim::ByteSource {
 public:
  ChunkedSource(std::string_view text, std::size_t step, bool fails)
      : text_(text), step_(step), fails_(fails) {}
  Velkor::Result<std::size_t> read(char* buffer, std::size_t size) override {
    if (text_.empty() && fails_)
      return Velkor::fail(Velkor::ErrorKind::input, "Input/output error");
    const std::size_t count = std::min({size, step_, text_.size()});
    std::memcpy(buffer, text_.data(), count);
    text_.remove_prefix(count);
    return count;
  }

 private:
  std::string_view text_;
  std::size_t step_;
  bool fails_;
};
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
  const std::string_view script = input.substr(0, split);
  const std::string_view csv =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  const std::size_t step = 1 + size % 13;
  const bool fails = size % 2 == 1;
  ChunkedSource scriptSource(script, step, fails);
  sim::LineReader lines(scriptSource);
  std::string_view line;
  while (lines.next(line)) {
    if (Velkor::Status error = simulator.runLine(line, "fuzz.script", lines.line()); !error) {
      requireMessage(error.message());
    }
    session.checkInvariants();
  }
  if (fails) requireMessage(lines.status().message());

  if (!csv.empty()) {
    ChunkedSource csvSource(csv, step, fails);
    sim::CsvReplay replay;
    if (Velkor::Status error = replay.open(csvSource); !error) {
      requireMessage(error.message());
    } else {
      sim::TickFields fields;
      for (auto row = replay.next(fields); row.ok() && *row; row = replay.next(fields)) {
        if (!simulator.game().tick(fields).ok()) break;
        session.checkInvariants();
      }
    }
  }
  static_cast<void>(simulator.game().frame());  // only the step budget can refuse it
  session.checkInvariants();
  return 0;
}
