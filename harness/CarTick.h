// One input tick of the player's car as the game delivers it, and firing it through the host:
// the state and input are set on the host's car, then the car-input event runs the hooks.
#pragma once

#include "inprocess_host/core/Host.h"

namespace harness {

struct CarTick {
  float x = 0.0f;
  float y = 0.0f;
  int yaw = 0;
  float throttle = 0.0f;
  float steer = 0.0f;
  bool boost = false;
  bool powerslide = false;
};

// Sets the car's place (its height kept), yaw and input, then fires the car-input event.
void fireCarTick(Velkor::Host& host, const CarTick& tick);

}  // namespace harness
