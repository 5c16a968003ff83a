// Recording a drive: every tick the car takes (from sim_drive, sim_tick, replays, or any other
// driver of the game) becomes one row of a replay CSV that sim_replay reads back: every column
// of TickColumns.h, in its order, with the table's names as the header. A row
// holds the car's state and input as the plugin sees them at that tick, so replaying the file
// gives the plugin the same ticks again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "inprocess_host/game/GameState.h"
#include "inprocess_host/support/Result.h"
#include "sim/files/OutputFile.h"

namespace sim {

class ReplayRecorder {
 public:
  ReplayRecorder() = default;
  ~ReplayRecorder() = default;  // a recording not closed is discarded
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // Starts a recording for path, ending any recording under way first (its error, if any, is
  // returned and no new recording starts). The rows are written beside path and put in its
  // place by close(), so a recording that fails leaves an earlier file there as it was.
  Velkor::Status open(const std::string& path);
  // Ends the recording and puts it in place. Fails, naming the file and the reason, when any
  // write, the close or the rename failed; nothing is written then. Succeeds when no
  // recording is under way.
  Velkor::Status close();
  // Ends the recording without putting it in place: an earlier file stays as it was.
  void discard();
  bool recording() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }
  std::uint64_t rows() const { return rows_; }

  // One tick: the car's location, rotation and input as they are when the tick's input event
  // fires. Does nothing when no recording is under way.
  void recordTick(const Velkor::CarState& car);

 private:
  void write(const std::string& text);

  std::unique_ptr<OutputFile> file_;
  std::string path_;
  std::uint64_t rows_ = 0;
  Velkor::Status failed_;  // the first write that failed
  std::string row_;        // the row being written, its memory kept from tick to tick
};

}  // namespace sim
