// The ghost of an earlier try in the live window: the try chosen (the exercise's best so far,
// its last, or none), its path drawn faintly and a faint car where it was at the same tick of
// its try as the current try is now. The ghost is aligned at the try's start: its first pose is
// moved and turned onto the current try's start (the same place in a drill, where both start
// where the drill puts the car; wherever a free turn began).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/picture/Scene.h"
#include "sim/report/TryLog.h"

namespace sim {

enum class GhostChoice : std::uint8_t { best, last, none };

// "best", "last", "none".
const char* ghostChoiceName(GhostChoice choice);
// The choice after this one, as the key steps through them.
GhostChoice nextGhostChoice(GhostChoice choice);

struct GhostPose {
  float x = 0.0f;
  float y = 0.0f;
  std::int32_t yaw = 0;
};

class TryGhost {
 public:
  // Paths longer than this are drawn through every n-th tick, so a frame's cost stays small.
  static constexpr std::size_t kMostSegments = 240;

  // Chooses the ghost among the log's tries of the exercise, and its earlier runs' (the best of
  // them all; the last of this run, else of the earlier ones); looks again only when the log,
  // the exercise or the choice changed.
  void choose(const TryLog& log, const std::string& exercise, GhostChoice choice);
  // The try chosen, or null.
  const Try* ghost(const TryLog& log) const;

  // Where the ghost's start goes, and the tick of its try to show, for the log now: the try
  // under way (its start, its ticks so far), else a try ready to start (the car as it stands,
  // tick 0), else the last try kept (its start, its end). Nothing when there is no ghost.
  struct Placement {
    GhostPose anchor;
    std::size_t tick = 0;
  };
  std::optional<Placement> placement(const TryLog& log, const Velkor::CarState& car) const;

  // Puts the ghost's path (through every n-th tick, at most kMostSegments lines) and its car
  // at that tick into the scene, moved and turned onto the anchor; the scene draws them.
  static void place(const Try& ghost, const Placement& at, Scene& scene);

 private:
  std::optional<std::size_t> index_;
  bool earlier_ = false;  // index_ is into the log's earlier tries
  std::uint64_t version_ = ~std::uint64_t{0};
  std::string exercise_;
  GhostChoice choice_ = GhostChoice::none;
};

}  // namespace sim
