// Firing one car tick through the host.
#include "harness/CarTick.h"

#include "host/GameEvents.h"

namespace harness {

void fireCarTick(Velkor::Host& host, const CarTick& tick) {
  Velkor::CarState& car = host.game().car;
  car.actor.location = {tick.x, tick.y, car.actor.location.z};
  // Pitch and roll are left as the host's car last had them.
  car.actor.rotation.yaw = tick.yaw;
  car.input.Throttle = tick.throttle;
  car.input.Steer = tick.steer;
  // The whole flag word is replaced, so bits set for an earlier tick are not merged in.
  car.input.Flags = ControllerInput::flagsFor(tick.boost, tick.powerslide);
  host.fireEvent(Velkor::kVehicleInputEvent);
}

}  // namespace harness
