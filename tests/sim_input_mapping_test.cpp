// Keys and gamepad to the car's input, as a table.
#include "sim/live/InputMapping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace {

using sim::DriveKey;
using sim::GamepadState;
using sim::KeyboardState;

// Keys not listed stay as a default KeyboardState has them, which the table's first row expects to
// give no input.
KeyboardState keys(std::initializer_list<DriveKey> held) {
  KeyboardState state;
  for (DriveKey key : held) state.set(key, true);
  return state;
}

// The pad built here is always connected; the table's disconnected row spells out its GamepadState
// instead. Raw values go in: the stick runs from -32768 to 32767, and the rows take a trigger from
// 0 to 32767.
GamepadState pad(std::int16_t stick, std::int16_t left, std::int16_t right, bool boost = false,
                 bool powerslide = false) {
  return {true, stick, left, right, boost, powerslide};
}

TEST(InputMapping, KeysAndGamepadGiveTheCarInput) {
  using K = DriveKey;
  // The keys and pad are the input, and the four members after them are the expected result.
  struct Case {
    std::string name;
    KeyboardState keys;
    GamepadState pad;
    float throttle;
    float steer;
    bool boost;
    bool powerslide;
  };
  // Keyboard and pad are summed before the clamp: W with a full right trigger is 1 + 1, held to 1,
  // while W with a full left trigger is 1 - 1 = 0. Two keys for the same direction count as one.
  // The half-way stick row fits a dead zone of a tenth: 18022 / 32767 is about 0.55, and (0.55 -
  // 0.1) / 0.9 is 0.5.
  const Case cases[] = {
      {"nothing held", {}, {}, 0.0f, 0.0f, false, false},
      {"W", keys({K::W}), {}, 1.0f, 0.0f, false, false},
      {"Up", keys({K::Up}), {}, 1.0f, 0.0f, false, false},
      {"S reverses", keys({K::S}), {}, -1.0f, 0.0f, false, false},
      {"Down reverses", keys({K::Down}), {}, -1.0f, 0.0f, false, false},
      {"W and S cancel", keys({K::W, K::S}), {}, 0.0f, 0.0f, false, false},
      {"W and Up count once", keys({K::W, K::Up}), {}, 1.0f, 0.0f, false, false},
      {"D steers right", keys({K::D}), {}, 0.0f, 1.0f, false, false},
      {"Right steers right", keys({K::Right}), {}, 0.0f, 1.0f, false, false},
      {"A steers left", keys({K::A}), {}, 0.0f, -1.0f, false, false},
      {"Left steers left", keys({K::Left}), {}, 0.0f, -1.0f, false, false},
      {"A and D cancel", keys({K::A, K::D}), {}, 0.0f, 0.0f, false, false},
      {"Space boosts", keys({K::Space}), {}, 0.0f, 0.0f, true, false},
      {"Left Shift powerslides", keys({K::LeftShift}), {}, 0.0f, 0.0f, false, true},
      {"boost face button", {}, pad(0, 0, 0, true, false), 0.0f, 0.0f, true, false},
      {"powerslide face button", {}, pad(0, 0, 0, false, true), 0.0f, 0.0f, false, true},
      {"W, D, Space, Shift",
       keys({K::W, K::D, K::Space, K::LeftShift}),
       {},
       1.0f,
       1.0f,
       true,
       true},
      {"right trigger", {}, pad(0, 0, 32767), 1.0f, 0.0f, false, false},
      {"left trigger reverses", {}, pad(0, 32767, 0), -1.0f, 0.0f, false, false},
      {"half a trigger", {}, pad(0, 0, 16384), 16384.0f / 32767.0f, 0.0f, false, false},
      {"stick full right", {}, pad(32767, 0, 0), 0.0f, 1.0f, false, false},
      {"stick full left, the far end", {}, pad(-32768, 0, 0), 0.0f, -1.0f, false, false},
      {"stick in the dead zone", {}, pad(3000, 0, 0), 0.0f, 0.0f, false, false},
      {"stick in the dead zone, left", {}, pad(-3000, 0, 0), 0.0f, 0.0f, false, false},
      {"stick half way out of the dead zone", {}, pad(18022, 0, 0), 0.0f, 0.5f, false, false},
      {"face buttons", {}, pad(0, 0, 0, true, true), 0.0f, 0.0f, true, true},
      {"keyboard and pad add up, clamped", keys({K::W, K::D}), pad(32767, 0, 32767), 1.0f, 1.0f,
       false, false},
      {"pad against keyboard", keys({K::W, K::A}), pad(32767, 32767, 0), 0.0f, 0.0f, false, false},
      {"a disconnected pad is ignored",
       {},
       {false, 32767, 0, 32767, true, true},
       0.0f,
       0.0f,
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ControllerInput input = sim::mapInput(c.keys, c.pad);
    EXPECT_NEAR(input.Throttle, c.throttle, 1e-6f);
    // Steering gets a wider tolerance than throttle because whole stick steps cannot hit 0.5
    // exactly: 18022 comes out about 0.000005 above it, more than the 1e-6 allowed for throttle.
    EXPECT_NEAR(input.Steer, c.steer, 1e-4f);
    EXPECT_EQ(input.boostHeld(), c.boost);
    EXPECT_EQ(input.powerslideHeld(), c.powerslide);
    // The two checks above would not notice a stray flag, so every other bit must be 0.
    EXPECT_EQ(input.Flags & ~(ControllerInput::Boost | ControllerInput::Powerslide), 0u);
  }
}

TEST(InputMapping, StickRisesFromTheEdgeOfTheDeadZone) {
  // The cast drops the fraction, so this is the last whole step not beyond the dead zone, and its
  // result must be exactly 0.
  const auto edge = static_cast<std::int16_t>(sim::kStickDeadZone * 32767.0f);
  EXPECT_EQ(sim::stickAxis(edge), 0.0f);
  // Just past the edge the axis must start near 0 rather than jump to the raw value. With a dead
  // zone of a tenth, 40 steps further give about 0.0012 / 0.9, or 0.0013.
  EXPECT_GT(sim::stickAxis(static_cast<std::int16_t>(edge + 40)), 0.0f);
  EXPECT_LT(sim::stickAxis(static_cast<std::int16_t>(edge + 40)), 0.01f);
  EXPECT_EQ(sim::stickAxis(32767), 1.0f);
  // The negative end has one step more than the positive: -32768 / 32767 is about -1.00003. The
  // table's tolerance would let that through, so the exact comparison here is what holds the axis
  // to -1.
  EXPECT_EQ(sim::stickAxis(-32768), -1.0f);
}

}  // namespace
