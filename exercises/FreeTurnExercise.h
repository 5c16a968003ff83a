// Free turns: the first steering tick begins a turn, every tick of it is recorded, and a run
// of straight driving longer than turn_free_straight_treshold ends it.
#pragma once

#include "exercise/TurnExercise.h"

class FreeTurnExercise final : public TurnExercise {
 public:
  FreeTurnExercise(std::shared_ptr<GameWrapper> gameWrapper,
                   std::shared_ptr<CVarManagerWrapper> cvarManager);

  void start() override;
  void reset() override;
  void tick() override;
  void stop() override;

  // A tick is straight when the yaw moved at most this much since the previous active tick.
  static constexpr std::int32_t kStraightYawTolerance = 100;

  Rotator previousRotation;  // the car's rotation at the previous active tick
  std::int32_t straightTicks = 0;
  bool inTurn = false;
};
