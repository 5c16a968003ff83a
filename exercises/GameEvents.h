// Names of the game events the exercises hook besides car input.
#pragma once

inline constexpr const char* kBallImpactEvent = "Function TAGame.Car_TA.ApplyBallImpactForces";
inline constexpr const char* kTrainingNewRoundEvent =
    "Function TAGame.GameEvent_TrainingEditor_TA.StartNewRound";
