// Wrappers for the things in the game, reading and writing the host's game state.
#include "host/ActorWrappers.h"

#include "inprocess_host/game/GameState.h"

// Gives access to the host's game state through pointers that the wrappers do not own, so a write
// through one is seen by the others on the same object. ServerWrapper hands out the car and the
// ball, and a car hands its pointer on to its boost and dodge wrappers. An empty wrapper therefore
// yields empty ones, whose getters return default values and whose setters do nothing.
Vector ActorWrapper::GetLocation() const {
  return actor_ ? actor_->location : Vector{};
}
Rotator ActorWrapper::GetRotation() const {
  return actor_ ? actor_->rotation : Rotator{};
}
Vector ActorWrapper::GetVelocity() const {
  return actor_ ? actor_->velocity : Vector{};
}
Vector ActorWrapper::GetAngularVelocity() const {
  return actor_ ? actor_->angularVelocity : Vector{};
}
bool ActorWrapper::GetbMovable() const {
  return actor_ != nullptr && actor_->movable;
}

void ActorWrapper::SetLocation(Vector location) {
  if (actor_) actor_->location = location;
}
void ActorWrapper::SetRotation(Rotator rotation) {
  if (actor_) actor_->rotation = rotation;
}
void ActorWrapper::SetVelocity(Vector velocity) {
  if (actor_) actor_->velocity = velocity;
}
void ActorWrapper::SetAngularVelocity(Vector angularVelocity, bool /*addToCurrent*/) {
  if (actor_) actor_->angularVelocity = angularVelocity;
}
// Any nonzero number counts as true, so 2 makes the actor movable just as 1 does.
void ActorWrapper::SetbMovable(unsigned long movable) {
  if (actor_) actor_->movable = movable != 0;
}
// Ends movement and spin only; location and rotation stay as they are.
void ActorWrapper::Stop() {
  if (!actor_) return;
  actor_->velocity = {};
  actor_->angularVelocity = {};
}

void CarComponentWrapper::SetActive(unsigned long active) {
  if (active_) *active_ = active != 0;
}

// The base class gets the address of the one flag that SetActive writes. The null test comes first
// because no member address may be taken through a null car.
BoostWrapper::BoostWrapper(Velkor::CarState* car)
    : CarComponentWrapper(car ? &car->boostActive : nullptr), car_(car) {}

float BoostWrapper::GetCurrentBoostAmount() const {
  return car_ ? car_->boostAmount : 0.0f;
}
void BoostWrapper::SetBoostAmount(float amount) {
  if (car_) car_->boostAmount = amount;
}

DodgeComponentWrapper::DodgeComponentWrapper(Velkor::CarState* car)
    : CarComponentWrapper(car ? &car->dodgeActive : nullptr) {}

VehicleWrapper::VehicleWrapper(Velkor::CarState* car)
    : ActorWrapper(car ? &car->actor : nullptr), car_(car) {}

ControllerInput VehicleWrapper::GetInput() const {
  return car_ ? car_->input : ControllerInput{};
}
BoostWrapper VehicleWrapper::GetBoostComponent() const {
  return BoostWrapper(car_);
}
DodgeComponentWrapper VehicleWrapper::GetDodgeComponent() const {
  return DodgeComponentWrapper(car_);
}

CarWrapper ServerWrapper::GetGameCar() const {
  // The car is a member of the game state and so exists even when carPresent is false; the flag
  // decides whether callers get to see it.
  return CarWrapper(game_ && game_->carPresent ? &game_->car : nullptr);
}
BallWrapper ServerWrapper::GetBall() const {
  return BallWrapper(game_ ? &game_->ball : nullptr);
}
