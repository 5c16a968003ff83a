// How the live mode turns held keys and a gamepad into the car's input for a tick: W/S or
// Up/Down throttle and reverse, A/D or Left/Right steer, Space boost, Left Shift powerslide;
// on a gamepad the right and left triggers, the left stick (with a small dead zone) and two
// face buttons. Keyboard and gamepad add up, each axis clamped to [-1, 1].
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "host/Records.h"

namespace sim {

// The keys that drive the car.
enum class DriveKey : std::uint8_t { W, S, A, D, Up, Down, Left, Right, Space, LeftShift };
inline constexpr std::size_t kDriveKeyCount = 10;

struct KeyboardState {
  std::array<bool, kDriveKeyCount> held{};

  bool isHeld(DriveKey key) const { return held[static_cast<std::size_t>(key)]; }
  void set(DriveKey key, bool down) { held[static_cast<std::size_t>(key)] = down; }
};

// A gamepad's state as SDL's game-controller mapping reports it: sticks -32768..32767,
// triggers 0..32767.
struct GamepadState {
  bool connected = false;
  std::int16_t leftStickX = 0;
  std::int16_t leftTrigger = 0;
  std::int16_t rightTrigger = 0;
  bool boostButton = false;       // the east face button (B on an Xbox pad)
  bool powerslideButton = false;  // the west face button (X on an Xbox pad)
};

// Part of the stick's travel around the centre that counts as no steering.
inline constexpr float kStickDeadZone = 0.1f;

// A stick axis as -1..1 with the dead zone taken out: 0 inside it, then rising linearly so
// that the edge of the dead zone gives 0 and a full push gives 1.
float stickAxis(std::int16_t raw);
// A trigger as 0..1.
float triggerAxis(std::int16_t raw);

ControllerInput mapInput(const KeyboardState& keys, const GamepadState& pad);

}  // namespace sim
