// Free turns.
#include "exercises/FreeTurnExercise.h"

#include <limits>

#include "exercise/ConsoleSettings.h"
#include "exercise/VehicleInputHook.h"
#include "exercises/YawAlignment.h"

// Records turns back to back: the first steering tick opens one, and enough ticks without steering
// and with a nearly steady yaw close it. Closing flips the buffer, so the finished turn stays
// drawn while the next one fills the other record.
FreeTurnExercise::FreeTurnExercise(std::shared_ptr<GameWrapper> gameWrapper,
                                   std::shared_ptr<CVarManagerWrapper> cvarManager)
    : TurnExercise(std::move(gameWrapper), std::move(cvarManager)) {}

void FreeTurnExercise::start() {
  gameWrapper->RegisterDrawable([this](CanvasWrapper canvas) { render(canvas); });
  hookVehicleInput(gameWrapper, [this](const std::string&) { tick(); });
  records[0].clear();
  records[1].clear();
  reset();
}

// Clears neither record: start does that, and each new turn empties its own record when it opens.
void FreeTurnExercise::reset() {
  inTurn = false;
  straightTicks = 0;
  currentRecord = 0;
  active = true;
}

void FreeTurnExercise::tick() {
  if (!active) return;
  Rotator rotation;
  ControllerInput input;
  {
    CarWrapper car = gameWrapper->GetGameEventAsServer().GetGameCar();
    // No car, no tick: nothing is read, recorded or counted.
    if (car.IsNull()) return;
    rotation = car.GetRotation();
    input = car.GetInput();
  }
  if (!inTurn && input.Steer != 0.0f) {
    inTurn = true;
    previousRotation = rotation;
    straightTicks = 0;
    // May still hold the turn before the last one, and analysis appends to what it finds, so it
    // must be emptied before the first snapshot.
    records[static_cast<std::size_t>(currentRecord)].clear();
  }
  if (inTurn) {
    recordSnapshot();
    if (input.Steer == 0.0f) {
      if (yawWithinMargin(previousRotation.yaw, rotation.yaw, kStraightYawTolerance)) {
        if (straightTicks < std::numeric_limits<std::int32_t>::max()) ++straightTicks;
        // Strictly greater: a threshold of 10 ends the turn on the 11th counted tick, already
        // recorded above.
        if (straightTicks > readIntSetting(*cvarManager, setting::kFreeStraightThreshold)) {
          inTurn = false;
          finishTurn();
        }
      } else {
        straightTicks = 0;
      }
    }
  }
  previousRotation = rotation;
}

void FreeTurnExercise::stop() {
  active = false;
  gameWrapper->UnregisterDrawables();
  unhookVehicleInput(gameWrapper);
}
