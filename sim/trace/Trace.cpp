// The trace writer and the car and ball lines of sim_print.
#include "sim/trace/Trace.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <initializer_list>

#include "inprocess_host/support/ExactNumber.h"

namespace sim {
namespace {
// Gathers trace lines in a buffer and hands them to the file once 65536 bytes are pending; without
// a file the buffer simply grows. line and frameCalls can drop the result of their flushes because
// flush remembers the first failure and returns it from every later call. traceCar and traceBall
// each build one line of text and pass it to line.
constexpr std::size_t kFlushSize = 1 << 16;

// " " and each value, as the trace writes floats.
void appendExacts(std::string& out, std::initializer_list<float> values) {
  for (float value : values) {
    out.push_back(' ');
    Velkor::appendExact(out, value);
  }
}
}  // namespace

void TraceWriter::line(std::string_view text) {
  buffer_.append(text);
  buffer_.push_back('\n');
  // A failure is kept and reported by the next flush the caller checks.
  if (file_ != nullptr && buffer_.size() >= kFlushSize) static_cast<void>(flush());
}

void TraceWriter::format(const char* pattern, ...) {
  char buffer[512];
  va_list args;
  va_start(args, pattern);
  const int length = std::vsnprintf(buffer, sizeof buffer, pattern, args);
  va_end(args);
  if (length < 0) return;
  // vsnprintf returns the length the whole text needs, so a 600-character line gives 600 and is
  // cut here to the 511 that fit before the terminating null.
  line(std::string_view(buffer, std::min(static_cast<std::size_t>(length), sizeof buffer - 1)));
}

Velkor::Status TraceWriter::flush() {
  // Without a file the buffer is the trace itself, so this returns before the clearing below.
  if (file_ == nullptr) return failed_;
  if (!buffer_.empty() && failed_.ok()) {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
      failed_ = Velkor::fail(Velkor::ErrorKind::output, std::strerror(errno));
    }
  }
  // Cleared after a failure too, so that later lines do not pile up in memory.
  buffer_.clear();
  // Runs even with nothing pending, since stdio may still hold earlier bytes whose write can fail.
  if (std::fflush(file_) != 0 && failed_.ok())
    failed_ = Velkor::fail(Velkor::ErrorKind::output, std::strerror(errno));
  return failed_;
}

void TraceWriter::frameCalls(const Velkor::FrameCalls& frame) {
  for (const Velkor::FrameCalls::Call& call : frame.calls()) {
    Velkor::appendCallText(buffer_, call, frame.text(call));
    buffer_.push_back('\n');
    if (file_ != nullptr && buffer_.size() >= kFlushSize) static_cast<void>(flush());
  }
}

void traceCar(TraceWriter& trace, const Velkor::CarState& car) {
  const Velkor::ActorState& a = car.actor;
  std::string text = "car";
  appendExacts(text, {a.location.x, a.location.y, a.location.z});
  text += " " + std::to_string(a.rotation.pitch) + " " + std::to_string(a.rotation.yaw) + " " +
          std::to_string(a.rotation.roll);
  appendExacts(text, {a.velocity.x, a.velocity.y, a.velocity.z});
  text += a.movable ? " 1" : " 0";
  appendExacts(text, {car.boostAmount});
  text += car.dodgeActive ? " 1" : " 0";
  trace.line(text);
}

void traceBall(TraceWriter& trace, const Velkor::ActorState& b) {
  std::string text = "ball";
  appendExacts(
      text, {b.location.x, b.location.y, b.location.z, b.velocity.x, b.velocity.y, b.velocity.z});
  text += b.movable ? " 1" : " 0";
  trace.line(text);
}

}  // namespace sim
