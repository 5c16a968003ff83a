// Wrappers for the things in the game: the game event (server), actors (car, ball) and the
// car's components. Each is a small value that points into the host's game state; an empty
// wrapper (nothing behind it) reads zeros and ignores writes. What a wrapper points at is the
// host's own business: the plugin sees only these operations.
#pragma once

#include "host/Records.h"

namespace Velkor {
struct ActorState;
struct CarState;
struct GameState;
}  // namespace Velkor

class ActorWrapper {
 public:
  ActorWrapper() = default;
  explicit ActorWrapper(Velkor::ActorState* actor) : actor_(actor) {}

  bool IsNull() const { return actor_ == nullptr; }

  Vector GetLocation() const;
  Rotator GetRotation() const;
  Vector GetVelocity() const;
  Vector GetAngularVelocity() const;
  bool GetbMovable() const;
  void SetLocation(Vector location);
  void SetRotation(Rotator rotation);
  void SetVelocity(Vector velocity);
  // The flag (teleport-like behaviour in a real game) has no meaning in this host.
  void SetAngularVelocity(Vector angularVelocity, bool addToCurrent);
  // 0 freezes the actor in place, 1 releases it.
  void SetbMovable(unsigned long movable);
  // Zeroes linear and angular velocity.
  void Stop();

 private:
  Velkor::ActorState* actor_ = nullptr;
};

class BallWrapper : public ActorWrapper {
 public:
  using ActorWrapper::ActorWrapper;
};

class CarComponentWrapper {
 public:
  CarComponentWrapper() = default;
  explicit CarComponentWrapper(bool* activeFlag) : active_(activeFlag) {}

  bool IsNull() const { return active_ == nullptr; }
  bool GetbActive() const { return active_ != nullptr && *active_; }
  void SetActive(unsigned long active);

 private:
  bool* active_ = nullptr;
};

class BoostWrapper : public CarComponentWrapper {
 public:
  BoostWrapper() = default;
  explicit BoostWrapper(Velkor::CarState* car);

  float GetCurrentBoostAmount() const;
  // 1.0 is a full tank; the value is stored as given.
  void SetBoostAmount(float amount);

 private:
  Velkor::CarState* car_ = nullptr;
};

class DodgeComponentWrapper : public CarComponentWrapper {
 public:
  DodgeComponentWrapper() = default;
  explicit DodgeComponentWrapper(Velkor::CarState* car);
};

class VehicleWrapper : public ActorWrapper {
 public:
  VehicleWrapper() = default;
  explicit VehicleWrapper(Velkor::CarState* car);

  ControllerInput GetInput() const;
  BoostWrapper GetBoostComponent() const;
  DodgeComponentWrapper GetDodgeComponent() const;

 protected:
  Velkor::CarState* car_ = nullptr;
};

class CarWrapper : public VehicleWrapper {
 public:
  using VehicleWrapper::VehicleWrapper;
};

class ServerWrapper {
 public:
  ServerWrapper() = default;
  explicit ServerWrapper(Velkor::GameState* game) : game_(game) {}

  bool IsNull() const { return game_ == nullptr; }
  CarWrapper GetGameCar() const;
  BallWrapper GetBall() const;

 private:
  Velkor::GameState* game_ = nullptr;
};
