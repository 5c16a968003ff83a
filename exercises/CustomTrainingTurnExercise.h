// Turns in the custom training editor: from the start of a round every tick with throttle is
// recorded, and the first ball contact ends the turn. The game's new round resets it.
#pragma once

#include "exercise/TurnExercise.h"

class CustomTrainingTurnExercise final : public TurnExercise {
 public:
  CustomTrainingTurnExercise(std::shared_ptr<GameWrapper> gameWrapper,
                             std::shared_ptr<CVarManagerWrapper> cvarManager);

  void start() override;
  void reset() override;
  void tick() override;
  void stop() override;

  void onBallImpact();

  bool ballHit = false;  // the ball was touched since the last reset: the turn is over
};
