// Recording a drive: every tick the car takes (from sim_drive, sim_tick, replays, or any other
// driver of the simulator) becomes one row of a replay CSV that sim_replay reads back. A row
// holds the car's state and input as the plugin sees them at that tick, so replaying the file
// gives the plugin the same ticks again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "inprocess_host/GameState.h"

namespace sim {

class ReplayRecorder {
 public:
  // The header of every recording: all sim_tick keys.
  static constexpr const char* kHeader = "x,y,z,pitch,yaw,roll,throttle,steer,boost,powerslide";

  ReplayRecorder() = default;
  ~ReplayRecorder() { close(); }
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // Starts a recording in path (made anew; its folder must exist), ending any recording under
  // way. Returns an error message, empty on success.
  std::string open(const std::string& path);
  // Ends the recording. Returns an error message when any write failed, empty otherwise.
  std::string close();
  bool recording() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }
  std::uint64_t rows() const { return rows_; }

  // One tick: the car's location, rotation and input as they are when the tick's input event
  // fires. Does nothing when no recording is under way.
  void recordTick(const Velkor::CarState& car);

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  std::uint64_t rows_ = 0;
  bool failed_ = false;
};

}  // namespace sim
