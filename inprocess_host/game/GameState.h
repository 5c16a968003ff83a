// The game as the in-process host keeps it: a game event that may be absent, the player's car
// and the ball. Tests and the simulator write it directly; plugins see it through wrappers.
#pragma once

#include "host/Records.h"

namespace Velkor {

// The field: the car's centre stays within |x| <= kFieldHalfX and |y| <= kFieldHalfY (world units).
inline constexpr float kFieldHalfX = 4096.0f;
inline constexpr float kFieldHalfY = 5120.0f;

struct ActorState {
  Vector location;
  Rotator rotation;
  Vector velocity;         // world units per second
  Vector angularVelocity;  // radians per second
  bool movable = true;     // false: the actor is frozen in place
};

struct CarState {
  ActorState actor;
  ControllerInput input;     // this tick's input
  float boostAmount = 0.0f;  // tank, 1.0 = full
  bool dodgeActive = false;
  bool boostActive = true;
};

struct GameState {
  bool serverPresent = true;  // a game event is running
  bool carPresent = true;     // the player has a car in it
  CarState car;
  ActorState ball;
};

}  // namespace Velkor
