// Writing replay CSV rows; floats with nine significant digits, which read back to the same
// float.
#include "sim/script/ReplayRecorder.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace sim {

Velkor::Status ReplayRecorder::open(const std::string& path) {
  if (Velkor::Status ended = close(); !ended) return ended;
  Velkor::Result<std::unique_ptr<OutputFile>> file = OutputFile::create(path);
  if (!file) return file.status();
  file_ = std::move(*file);
  path_ = path;
  rows_ = 0;
  failed_ = {};
  write("%s\n", kHeader);
  return {};
}

Velkor::Status ReplayRecorder::close() {
  if (file_ == nullptr) return {};
  std::unique_ptr<OutputFile> file = std::move(file_);
  Velkor::Status failed = failed_;
  failed_ = {};
  if (!failed) {
    file->discard();
    return Velkor::fail(Velkor::ErrorKind::output,
                        "cannot write " + path_ + ": " + failed.message());
  }
  return file->commit();
}

void ReplayRecorder::discard() {
  if (file_ != nullptr) file_->discard();
  file_.reset();
  failed_ = {};
}

void ReplayRecorder::write(const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  const int written = std::vfprintf(file_->stream(), pattern, args);
  va_end(args);
  if (written < 0 && failed_.ok())
    failed_ = Velkor::fail(Velkor::ErrorKind::output, std::strerror(errno));
}

void ReplayRecorder::recordTick(const Velkor::CarState& car) {
  if (file_ == nullptr) return;
  const Velkor::ActorState& a = car.actor;
  write("%.9g,%.9g,%.9g,%d,%d,%d,%.9g,%.9g,%d,%d\n", static_cast<double>(a.location.x),
        static_cast<double>(a.location.y), static_cast<double>(a.location.z), a.rotation.pitch,
        a.rotation.yaw, a.rotation.roll, static_cast<double>(car.input.Throttle),
        static_cast<double>(car.input.Steer), car.input.boostHeld() ? 1 : 0,
        car.input.powerslideHeld() ? 1 : 0);
  ++rows_;
}

}  // namespace sim
