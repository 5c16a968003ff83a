// One input tick of the player's car, as a plugin's test drives it.
#pragma once

#include "host/Records.h"

namespace Velkor::test {

struct TickInput {
  Vector location{0.0f, 0.0f, 17.0f};
  int yaw = 0;  // the game's rotation units: 65536 a full turn
  // The car's velocity, uu/s, as the plugin reads it (a tick moves nothing: the test says where
  // the car is and how fast it goes).
  Vector velocity{0.0f, 0.0f, 0.0f};
  float throttle = 0.0f;
  float steer = 0.0f;
  bool boost = false;
  bool powerslide = false;
};

}  // namespace Velkor::test
