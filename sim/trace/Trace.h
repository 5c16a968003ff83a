// The simulator's text trace (one line per event) and the canvas sinks frames are drawn on
// when no picture is wanted: a recorder whose lines go to the trace and a counter for runs
// without a trace.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "inprocess_host/canvas/CanvasSink.h"
#include "inprocess_host/canvas/CountingCanvas.h"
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

// Hands every call to two sinks; projections come from the first, which the second sees too.
class TeeCanvas : public Velkor::CanvasSink {
 public:
  TeeCanvas(Velkor::CanvasSink& first, Velkor::CanvasSink& second)
      : first_(first), second_(second) {}
  void setColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) override {
    first_.setColor(r, g, b, a);
    second_.setColor(r, g, b, a);
  }
  void setPosition(Vector2 p) override {
    first_.setPosition(p);
    second_.setPosition(p);
  }
  void drawLine(Vector2 a, Vector2 b) override {
    first_.drawLine(a, b);
    second_.drawLine(a, b);
  }
  void fillBox(Vector2 s) override {
    first_.fillBox(s);
    second_.fillBox(s);
  }
  void drawString(std::string_view t) override {
    first_.drawString(t);
    second_.drawString(t);
  }
  void drawString(std::string_view t, float xs, float ys) override {
    first_.drawString(t, xs, ys);
    second_.drawString(t, xs, ys);
  }
  Vector2 project(Vector location) override { return first_.project(location); }

 private:
  Velkor::CanvasSink& first_;
  Velkor::CanvasSink& second_;
};

}  // namespace sim
