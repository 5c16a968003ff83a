// The names of the game's script events that plugins hook and hosts fire.
#pragma once

namespace Velkor {

// Once per input tick of a car, with the car as caller.
inline constexpr const char* kVehicleInputEvent = "Function TAGame.Car_TA.SetVehicleInput";
// A car touches the ball, with the car as caller.
inline constexpr const char* kBallImpactEvent = "Function TAGame.Car_TA.ApplyBallImpactForces";
// The training editor starts a new round.
inline constexpr const char* kTrainingNewRoundEvent =
    "Function TAGame.GameEvent_TrainingEditor_TA.StartNewRound";
// The training editor's countdown before a round.
inline constexpr const char* kTrainingCountdownEvent =
    "Function GameEvent_TrainingEditor_TA.Countdown.BeginState";
// A game event (a match, freeplay, training) ends.
inline constexpr const char* kGameEventDestroyedEvent =
    "Function TAGame.GameEvent_Soccar_TA.Destroyed";

}  // namespace Velkor
