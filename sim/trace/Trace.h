// The simulator's text trace (one line per event) and the canvas sinks frames are drawn on
// when no picture is wanted: a recorder whose lines go to the trace and a counter for runs
// without a trace.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "inprocess_host/CanvasSink.h"
#include "inprocess_host/CountingCanvas.h"
#include "inprocess_host/GameState.h"

namespace sim {

// Collects trace lines and writes them to a file in large pieces; without a file it keeps the
// whole trace in memory (for tests and fuzzing).
class TraceWriter {
 public:
  TraceWriter() = default;
  explicit TraceWriter(std::FILE* file) : file_(file) {}
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  ~TraceWriter() { flush(); }

  // Appends text and a line end.
  void line(std::string_view text);
  // printf-style line, for short lines (at most 511 characters are kept).
  template <typename... Args>
  void format(const char* pattern, Args... args) {
    char buffer[512];
    const int length = std::snprintf(buffer, sizeof buffer, pattern, args...);
    if (length < 0) return;
    line(std::string_view(buffer, std::min(static_cast<std::size_t>(length), sizeof buffer - 1)));
  }
  // Writes what is pending to the file. False once any write has failed.
  bool flush();
  // The trace so far (memory mode: everything; file mode: only what is pending).
  const std::string& text() const { return buffer_; }

 private:
  std::FILE* file_ = nullptr;
  std::string buffer_;
  bool failed_ = false;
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
