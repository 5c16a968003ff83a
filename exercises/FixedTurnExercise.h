// The fixed turn drill: car and ball are placed, aimed and launched from the settings, two red
// lines mark the allowed approach directions, and at ball contact the approach is checked;
// a wrong approach freezes car and ball when turn_fixed_freeze is on.
#pragma once

#include <string>

#include "exercise/TurnExercise.h"

class FixedTurnExercise final : public TurnExercise {
 public:
  FixedTurnExercise(std::shared_ptr<GameWrapper> gameWrapper,
                    std::shared_ptr<CVarManagerWrapper> cvarManager);

  void start() override;
  void reset() override;
  void tick() override;
  void stop() override;
  void render(CanvasWrapper canvas) override;

  // None of the arguments is used: the player's car is judged, whichever car touched the ball.
  void onBallImpact(CarWrapper caller, void* params, std::string eventName);
  void freeze();

  static constexpr float kCarHeight = 40.0f;
  static constexpr float kBallHeight = 92.74f;
  static constexpr float kTargetLineLength = 200.0f;

  Rotator targetRotation;         // only the yaw is used
  std::int32_t targetMargin = 0;  // yaw units
  bool ballHit = false;           // the ball was touched since the last reset
  bool skipNextTick = false;      // the first tick after a reset is not recorded
};

// An angle setting in degrees, shifted by 90 (90 faces +x), as a yaw: single precision,
// truncated toward zero, saturated to the int range (NaN gives 0).
std::int32_t settingToYaw(float degrees);
// A margin in degrees as yaw units, converted the same way.
std::int32_t marginToYaw(float degrees);
// The direction from a car to the ball as a yaw (atan2 of the single-precision differences).
std::int32_t approachYaw(Vector car, Vector ball);
