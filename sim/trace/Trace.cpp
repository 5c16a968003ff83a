// The trace writer and the car and ball lines of sim_print.
#include "sim/trace/Trace.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace sim {
namespace {
constexpr std::size_t kFlushSize = 1 << 16;

double wide(float value) {
  return static_cast<double>(value);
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
  line(std::string_view(buffer, std::min(static_cast<std::size_t>(length), sizeof buffer - 1)));
}

Velkor::Status TraceWriter::flush() {
  if (file_ == nullptr) return failed_;
  if (!buffer_.empty() && failed_.ok()) {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
      failed_ = Velkor::fail(Velkor::ErrorKind::output, std::strerror(errno));
    }
  }
  buffer_.clear();
  if (std::fflush(file_) != 0 && failed_.ok())
    failed_ = Velkor::fail(Velkor::ErrorKind::output, std::strerror(errno));
  return failed_;
}

void traceCar(TraceWriter& trace, const Velkor::CarState& car) {
  const Velkor::ActorState& a = car.actor;
  trace.format("car %.9g %.9g %.9g %d %d %d %.9g %.9g %.9g %d %.9g %d", wide(a.location.x),
               wide(a.location.y), wide(a.location.z), a.rotation.pitch, a.rotation.yaw,
               a.rotation.roll, wide(a.velocity.x), wide(a.velocity.y), wide(a.velocity.z),
               a.movable ? 1 : 0, wide(car.boostAmount), car.dodgeActive ? 1 : 0);
}

void traceBall(TraceWriter& trace, const Velkor::ActorState& b) {
  trace.format("ball %.9g %.9g %.9g %.9g %.9g %.9g %d", wide(b.location.x), wide(b.location.y),
               wide(b.location.z), wide(b.velocity.x), wide(b.velocity.y), wide(b.velocity.z),
               b.movable ? 1 : 0);
}

}  // namespace sim
