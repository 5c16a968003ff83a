// What a drive report holds: the runner feeds it every tick (the car and its inputs), every
// game event it fires and every frame it draws; frames are kept once per digest, as the trace
// lines of their calls in compact form, and only the ticks at which the shown frame changes are
// noted. A frame with the turn graph's caption marks a finished turn. writeJson and encodedFrame
// give it all as the data of the report page (ReportPage.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "inprocess_host/canvas/CanvasSink.h"
#include "inprocess_host/game/GameState.h"

namespace sim {

// A turn as the plugin's graph tells it: it ended at the tick its graph was first drawn and
// lasted the ticks the graph's caption counts.
struct ReportTurn {
  std::uint64_t begin = 0;  // tick index
  std::uint64_t end = 0;    // tick index
  std::uint64_t ticks = 0;  // as the caption says
  std::size_t frame = 0;    // the distinct frame that shows its graph
};

class DriveRecorder {
 public:
  // The canvas size and projection of the frames (the picture size of the run).
  DriveRecorder(Velkor::ScreenProjection projection, int width, int height);

  // After each tick: the car as it now is (position, yaw, inputs; frozen when not movable).
  void tick(const Velkor::CarState& car);
  // A game event fired at the plugin; ball contacts and training rounds are kept.
  void event(std::string_view name);
  // A frame drawn after the ticks so far, its number and digest; draw draws it again, and is
  // called only for a digest not seen before.
  void frame(std::uint64_t number, std::uint64_t digest,
             const std::function<void(Velkor::CanvasSink&)>& draw);

  std::uint64_t ticks() const { return x_.size(); }
  std::size_t distinctFrames() const { return frames_.size(); }
  const std::vector<ReportTurn>& turns() const { return turns_; }
  // A distinct frame's calls in their compact form (FrameEncoding.h).
  const std::string& encodedFrame(std::size_t index) const { return frames_[index]; }

  // Appends the drive but its ticks and frames (encodedFrame) as one JSON object (the page's
  // data; its keys are read there).
  void writeJson(std::string& out) const;
  // Appends the ticks as bytes: x and y in hundredths as second differences (a car at a steady
  // speed gives zeros), then yaw and speed as differences, a whole array each, every number
  // zigzagged in groups of seven bits (the top bit set when another byte follows).
  void writeTicks(std::string& out) const;

 private:
  // Where each event lands: the tick it happened in, or 0 before the first.
  std::uint64_t currentTick() const { return ticks() == 0 ? 0 : ticks() - 1; }

  Velkor::ScreenProjection projection_;
  int width_;
  int height_;
  // Per tick: position in hundredths of a unit, yaw, speed in units a second.
  std::vector<std::int64_t> x_;
  std::vector<std::int64_t> y_;
  std::vector<std::int32_t> yaw_;
  std::vector<std::int32_t> speed_;
  // The inputs where they change: tick, throttle and steer in hundredths, flags (1 boost,
  // 2 powerslide), four numbers each.
  std::vector<std::int64_t> inputs_;
  bool frozen_ = false;
  // Events: tick and kind, in order.
  std::vector<std::pair<std::uint64_t, std::string>> events_;
  std::vector<std::string> frames_;          // encoded as they come: a frame's lines are not kept
  std::vector<std::uint64_t> frameNumbers_;  // where each distinct frame was first drawn
  std::unordered_map<std::uint64_t, std::size_t> byDigest_;
  // The shown frame where it changes: tick, frame number, distinct frame.
  std::vector<std::uint64_t> shown_;
  bool anyFrame_ = false;
  std::size_t lastFrame_ = 0;
  std::vector<ReportTurn> turns_;
  // Frames above this many calls keep only their first calls: a runaway plugin must not fill
  // the memory.
  static constexpr std::size_t kMaxCallsPerFrame = 200000;
};

}  // namespace sim
