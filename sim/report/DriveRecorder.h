// What a drive report holds: the runner feeds it every tick (the car, its inputs and its
// simulated speed), every placement of the car, every game event it fires and every frame it
// draws, as the frame's typed calls. Ticks go straight into compact streams of small numbers as
// they come; frames are kept once per digest, encoded (FrameEncoding.h) and deflated at once, and
// only the ticks at which the shown frame changes are noted, so an hour of driving takes a few
// megabytes. With a profile that gives a caption, a frame first drawn with it marks a finished
// turn (or whatever the profile names). writeJson and writeTicks give it all as the data of the
// report page (ReportPage.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "inprocess_host/canvas/FrameCalls.h"
#include "inprocess_host/game/GameState.h"
#include "inprocess_host/support/Result.h"
#include "sim/report/ReportProfile.h"
#include "sim/report/TryLog.h"

namespace sim {

// A finished item as the plugin's drawing tells it: it ended at the tick its caption was first
// drawn and lasted the ticks the caption counts.
struct ReportTurn {
  std::uint64_t begin = 0;  // tick index
  std::uint64_t end = 0;    // tick index
  std::uint64_t ticks = 0;  // as the caption says
  std::size_t frame = 0;    // the distinct frame that shows it
};

class DriveRecorder {
 public:
  // The canvas size of the frames (the picture size of the run).
  DriveRecorder(int width, int height);

  // The plugin's profile, read at each new frame and when the page is written; null (the
  // default) for none. It must outlive the recorder or be taken off first.
  void setProfile(const ReportProfile* profile) { profile_ = profile; }

  // The run's tries, written with the page's data (the table, the overlay, the consistency and
  // the trend); null (the default) for none. It must outlive the recorder or be taken off.
  void setTries(const TryLog* tries) { tries_ = tries; }

  // After each tick: the car as it now is (position, yaw, inputs; frozen when not movable) and
  // its speed as the game simulated it, in units a second.
  void tick(const Velkor::CarState& car, float speed);
  // The car was placed (by a scenario, the plugin, a key, a replay's jump) since the last tick:
  // its path breaks there, no line joins the two places.
  void placed();
  // A game event fired at the plugin; ball contacts and training rounds are kept.
  void event(std::string_view name);
  // A frame drawn after the ticks so far: its number, digest and calls (read only for a
  // digest not seen before).
  void frame(std::uint64_t number, std::uint64_t digest, const Velkor::FrameCalls& calls);

  std::uint64_t ticks() const { return ticks_; }
  std::size_t distinctFrames() const { return frames_.size(); }
  const std::vector<ReportTurn>& turns() const { return turns_; }
  // The tick indices at which the path starts again after a placement.
  const std::vector<std::uint64_t>& placements() const { return placements_; }
  // A distinct frame's calls in their compact form (FrameEncoding.h), raw-deflated in fixed-code
  // and stored blocks, as the page reads them.
  const std::string& packedFrame(std::size_t index) const { return frames_[index]; }
  // The first failure to deflate a frame (zlib out of memory), which the page reports; the
  // frames after it are kept empty.
  const Velkor::Status& status() const { return status_; }

  // Appends the drive but its ticks and frames as one JSON object (the page's data; its keys are
  // read there), the profile's part for the page included.
  void writeJson(std::string& out) const;
  // Appends the ticks as bytes, every number zigzagged in groups of seven bits (the top bit set
  // when another byte follows), a whole stream each: x and y in hundredths as second
  // differences (a car at a steady speed gives zeros), yaw and speed as differences; then each
  // change of the inputs (ticks since the last change, throttle and steer in hundredths, flags:
  // 1 boost, 2 powerslide) and each change of the shown frame (ticks since the last, frame
  // number since the last, distinct frame).
  void writeTicks(std::string& out) const;

 private:
  // Where each event lands: the tick it happened in, or 0 before the first.
  std::uint64_t currentTick() const { return ticks_ == 0 ? 0 : ticks_ - 1; }

  int width_;
  int height_;
  const ReportProfile* profile_ = nullptr;
  const TryLog* tries_ = nullptr;
  std::uint64_t ticks_ = 0;
  // The tick streams and what their differences are taken from.
  std::string x_;
  std::string y_;
  std::string yaw_;
  std::string speed_;
  std::int64_t lastX_ = 0;
  std::int64_t lastY_ = 0;
  std::int64_t stepX_ = 0;
  std::int64_t stepY_ = 0;
  std::int64_t lastYaw_ = 0;
  std::int64_t lastSpeed_ = 0;
  // The inputs where they change.
  std::string inputs_;
  std::uint64_t inputChanges_ = 0;
  std::uint64_t lastInputTick_ = 0;
  std::int64_t throttle_ = 0;
  std::int64_t steer_ = 0;
  std::int64_t flags_ = 0;
  bool frozen_ = false;
  // Events: tick and kind, in order.
  std::vector<std::pair<std::uint64_t, std::string>> events_;
  std::vector<std::uint64_t> placements_;
  std::vector<std::string> frames_;          // encoded and deflated as they come
  std::vector<std::uint64_t> frameNumbers_;  // where each distinct frame was first drawn
  std::unordered_map<std::uint64_t, std::size_t> byDigest_;
  std::string encoded_;  // a frame's encoding, its room reused
  // The shown frame where it changes.
  std::string shown_;
  std::uint64_t shownChanges_ = 0;
  std::uint64_t lastShownTick_ = 0;
  std::uint64_t lastShownNumber_ = 0;
  bool anyFrame_ = false;
  std::size_t lastFrame_ = 0;
  std::vector<ReportTurn> turns_;
  Velkor::Status status_;
  // Frames above this many calls keep only their first calls: a runaway plugin must not fill
  // the memory.
  static constexpr std::size_t kMaxCallsPerFrame = 200000;
};

}  // namespace sim
