// Turns in the custom training editor.
#include "exercises/CustomTrainingTurnExercise.h"

#include "exercise/VehicleInputHook.h"
#include "host/GameEvents.h"

// Adds a snapshot to record 0 for each input tick with non-zero throttle until the ball is hit.
// The hit flips the buffer and analyses the record, which render then draws. A new round event
// starts the cycle again through reset.
CustomTrainingTurnExercise::CustomTrainingTurnExercise(
    std::shared_ptr<GameWrapper> gameWrapper, std::shared_ptr<CVarManagerWrapper> cvarManager)
    : TurnExercise(std::move(gameWrapper), std::move(cvarManager)) {}

void CustomTrainingTurnExercise::start() {
  gameWrapper->RegisterDrawable([this](CanvasWrapper canvas) { render(canvas); });
  hookVehicleInput(gameWrapper, [this](const std::string&) { tick(); });
  gameWrapper->HookEvent(Velkor::kBallImpactEvent, [this](const std::string&) { onBallImpact(); });
  gameWrapper->HookEvent(Velkor::kTrainingNewRoundEvent, [this](const std::string&) { reset(); });
  records[0].clear();
  records[1].clear();
  reset();
}

void CustomTrainingTurnExercise::reset() {
  active = true;
  currentRecord = 0;
  // Record 1 stays empty, because recording has stopped by the time the flip makes it current.
  // After a reset render therefore finds no graph to draw until the next contact.
  records[0].clear();
  ballHit = false;
}

void CustomTrainingTurnExercise::tick() {
  if (!active) return;
  const float throttle = gameWrapper->GetGameEventAsServer().GetGameCar().GetInput().Throttle;
  if (throttle != 0.0f && !ballHit) recordSnapshot();
}

void CustomTrainingTurnExercise::onBallImpact() {
  if (!active) return;
  ballHit = true;
  // Later contacts in the round now return early; a second finishTurn would flip the buffer back
  // and hide the graph.
  active = false;
  finishTurn();
}

void CustomTrainingTurnExercise::stop() {
  active = false;
  gameWrapper->UnregisterDrawables();
  unhookVehicleInput(gameWrapper);
  gameWrapper->UnhookEvent(Velkor::kBallImpactEvent);
  gameWrapper->UnhookEvent(Velkor::kTrainingNewRoundEvent);
}
