// The exercise base: construction and per-tick recording.
#include "exercise/TurnExercise.h"

TurnExercise::TurnExercise(std::shared_ptr<GameWrapper> gameWrapper,
                           std::shared_ptr<CVarManagerWrapper> cvarManager)
    : gameWrapper(std::move(gameWrapper)), cvarManager(std::move(cvarManager)) {}

namespace {
CarWrapper playerCar(GameWrapper& gameWrapper) {
  return gameWrapper.GetGameEventAsServer().GetGameCar();
}
}  // namespace

void TurnExercise::recordSnapshot() {
  CarWrapper car = playerCar(*gameWrapper);
  // The game fires car input only for a car; a tick without one has nothing to record.
  if (car.IsNull()) return;
  TurnSnapshot snapshot;
  snapshot.location = car.GetLocation();
  snapshot.rotation = car.GetRotation();
  const ControllerInput input = playerCar(*gameWrapper).GetInput();
  snapshot.throttle = input.Throttle;
  snapshot.steer = input.Steer;
  snapshot.boost = input.boostHeld() ? 1 : 0;
  snapshot.powerslide = input.powerslideHeld() ? 1 : 0;
  records[static_cast<std::size_t>(currentRecord)].snapshots.push_back(snapshot);
}
