// Keys and gamepad to the car's input.
#include "sim/live/InputMapping.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

// Adds up keyboard and gamepad into one throttle, one steer and two flags. Raw axes are first
// scaled to unit range, key pairs become -1, 0 or 1, and clamping comes last.
constexpr float kAxisMax = 32767.0f;

float held(bool a, bool b) {
  return a || b ? 1.0f : 0.0f;
}

}  // namespace

float stickAxis(std::int16_t raw) {
  // -32768 is one step further than +32767; both ends mean a full push.
  const float value = std::clamp(static_cast<float>(raw) / kAxisMax, -1.0f, 1.0f);
  const float size = std::fabs(value);
  if (size <= kStickDeadZone) return 0.0f;
  // Rescaling avoids a jump at the dead zone's edge: a push of 0.55 gives (0.55 - 0.1) / 0.9 =
  // 0.5, with the sign of the push put back.
  return std::copysign((size - kStickDeadZone) / (1.0f - kStickDeadZone), value);
}

float triggerAxis(std::int16_t raw) {
  return std::clamp(static_cast<float>(raw) / kAxisMax, 0.0f, 1.0f);
}

ControllerInput mapInput(const KeyboardState& keys, const GamepadState& pad) {
  using K = DriveKey;
  // Opposite keys held together cancel to 0.
  float throttle =
      held(keys.isHeld(K::W), keys.isHeld(K::Up)) - held(keys.isHeld(K::S), keys.isHeld(K::Down));
  float steer = held(keys.isHeld(K::D), keys.isHeld(K::Right)) -
                held(keys.isHeld(K::A), keys.isHeld(K::Left));
  bool boost = keys.isHeld(K::Space);
  bool powerslide = keys.isHeld(K::LeftShift);
  if (pad.connected) {
    throttle += triggerAxis(pad.rightTrigger) - triggerAxis(pad.leftTrigger);
    steer += stickAxis(pad.leftStickX);
    boost = boost || pad.boostButton;
    powerslide = powerslide || pad.powerslideButton;
  }
  ControllerInput input;
  // Clamped only after the sum, so S against a full right trigger gives 0, while W with it gives 1
  // and not 2.
  input.Throttle = std::clamp(throttle, -1.0f, 1.0f);
  input.Steer = std::clamp(steer, -1.0f, 1.0f);
  input.Flags = ControllerInput::flagsFor(boost, powerslide);
  return input;
}

}  // namespace sim
