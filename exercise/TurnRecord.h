// One recorded turn: the car's state at each input tick, and what analysis derives from it.
#pragma once

#include <cstdint>
#include <vector>

#include "host/Records.h"

// The player's car at one input tick.
struct TurnSnapshot {
  Vector location;
  Rotator rotation;
  float throttle = 0.0f;
  float steer = 0.0f;
  std::uint8_t boost = 0;       // 0 or 1
  std::uint8_t powerslide = 0;  // 0 or 1
};

// The first snapshot of a run of snapshots with the same input style.
struct StyleChange {
  std::int32_t index = 0;  // into snapshots and path
  std::int32_t style = 0;  // InputStyle code

  friend bool operator==(const StyleChange&, const StyleChange&) = default;
};

struct TurnRecord {
  std::vector<TurnSnapshot> snapshots;  // one per recorded tick, in order
  std::vector<Vector2> path;            // one per snapshot after analysis; starts at (0, 0)
  std::int32_t minX = 0;
  std::int32_t maxX = 0;
  std::int32_t minY = 0;
  std::int32_t maxY = 0;
  std::vector<StyleChange> styleChanges;  // first index 0, indices rise strictly
  bool extendsLeft = false;               // the path ends left of where it began

  // Empties the arrays (keeping their capacity) and zeroes the bounds; extendsLeft stays.
  void clear() {
    snapshots.clear();
    path.clear();
    styleChanges.clear();
    minX = maxX = minY = maxY = 0;
  }
};
