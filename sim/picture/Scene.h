// What the simulator's picture shows beneath the plugin's drawing.
#pragma once

#include <cstdint>
#include <vector>

#include "inprocess_host/game/GameState.h"

namespace sim {

struct Scene {
  Velkor::CarState car;
  Velkor::ActorState ball;
  std::vector<Vector> track;  // the car's recent positions, oldest first
  // The ghost of an earlier try, drawn faintly: its path (thinned) and its car, if any.
  std::vector<Vector> ghostPath;
  bool ghostCar = false;
  Vector ghostCarAt;
  std::int32_t ghostCarYaw = 0;
};

}  // namespace sim
