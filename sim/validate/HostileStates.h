// The hostile game states a plugin must survive, one table: no game event, no car, positions,
// velocities and inputs that are NaN, infinite, huge or zero, inputs beyond their limits.
#pragma once

#include <span>
#include <string_view>

#include "inprocess_host/game/GameState.h"

namespace sim {

struct HostileState {
  std::string_view name;
  void (*apply)(Velkor::GameState& game);
};

std::span<const HostileState> hostileStates();

}  // namespace sim
