// Writing replay CSV rows; floats with nine significant digits, which read back to the same
// float.
#include "sim/script/ReplayRecorder.h"

#include <cerrno>
#include <cstring>

namespace sim {

std::string ReplayRecorder::open(const std::string& path) {
  if (std::string error = close(); !error.empty()) return error;
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) return "cannot write " + path + ": " + std::strerror(errno);
  path_ = path;
  rows_ = 0;
  failed_ = std::fprintf(file_, "%s\n", kHeader) < 0;
  return {};
}

std::string ReplayRecorder::close() {
  if (file_ == nullptr) return {};
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  if (failed_) {
    failed_ = false;
    return "writing the recording " + path_ + " failed";
  }
  return {};
}

void ReplayRecorder::recordTick(const Velkor::CarState& car) {
  if (file_ == nullptr) return;
  const Velkor::ActorState& a = car.actor;
  const int written = std::fprintf(
      file_, "%.9g,%.9g,%.9g,%d,%d,%d,%.9g,%.9g,%d,%d\n", static_cast<double>(a.location.x),
      static_cast<double>(a.location.y), static_cast<double>(a.location.z), a.rotation.pitch,
      a.rotation.yaw, a.rotation.roll, static_cast<double>(car.input.Throttle),
      static_cast<double>(car.input.Steer), car.input.boostHeld() ? 1 : 0,
      car.input.powerslideHeld() ? 1 : 0);
  if (written < 0) failed_ = true;
  ++rows_;
}

}  // namespace sim
