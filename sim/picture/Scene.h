// What the simulator's picture shows beneath the plugin's drawing.
#pragma once

#include <vector>

#include "inprocess_host/game/GameState.h"

namespace sim {

struct Scene {
  Velkor::CarState car;
  Velkor::ActorState ball;
  std::vector<Vector> track;  // the car's recent positions, oldest first
};

}  // namespace sim
