// Hooking the game's per-tick car-input event.
#include "exercise/VehicleInputHook.h"

#include "host/GameEvents.h"

// Wraps subscribing to and unsubscribing from a single event name, so the exercises share one tick
// source; unhooking goes by that name alone.
void hookVehicleInput(std::shared_ptr<GameWrapper> gameWrapper,
                      std::function<void(const std::string&)> callback) {
  gameWrapper->HookEvent(Velkor::kVehicleInputEvent, std::move(callback));
}

void unhookVehicleInput(std::shared_ptr<GameWrapper> gameWrapper) {
  gameWrapper->UnhookEvent(Velkor::kVehicleInputEvent);
}
