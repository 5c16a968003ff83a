// The simulator's text trace: one line per event, a frame's calls one line each.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "inprocess_host/canvas/FrameCalls.h"
#include "inprocess_host/game/GameState.h"
#include "inprocess_host/support/Result.h"
#include "sim/trace/PrintfFormat.h"

namespace sim {

// Collects trace lines and writes them to a file in large pieces; without a file it keeps the
// whole trace in memory (for tests and fuzzing).
class TraceWriter {
 public:
  TraceWriter() = default;
  explicit TraceWriter(std::FILE* file) : file_(file) {}
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  ~TraceWriter() { static_cast<void>(flush()); }  // whoever cares asked flush() before

  // Appends text and a line end.
  void line(std::string_view text);
  // printf-style line, for short lines (at most 511 characters are kept); the compiler checks
  // the pattern against the arguments.
  void format(const char* pattern, ...) VELKOR_PRINTF_FORMAT(2, 3);
  // One line for each call of the frame, in order.
  void frameCalls(const Velkor::FrameCalls& frame);
  // Writes what is pending to the file. Fails once any write has failed, with the reason of
  // the first failure ("No space left on device").
  Velkor::Status flush();
  // The trace so far (memory mode: everything; file mode: only what is pending).
  const std::string& text() const { return buffer_; }

 private:
  std::FILE* file_ = nullptr;
  std::string buffer_;
  Velkor::Status failed_;
};

// The car and ball as sim_print writes them.
void traceCar(TraceWriter& trace, const Velkor::CarState& car);
void traceBall(TraceWriter& trace, const Velkor::ActorState& ball);

}  // namespace sim
