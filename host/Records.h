// Plain records that cross the boundary between the host and a plugin module.
#pragma once

#include <cstddef>
#include <cstdint>

// A point or direction in the game world.
struct Vector {
  float x = 0.0f;  // world units, z up
  float y = 0.0f;
  float z = 0.0f;
};

// A screen point (pixels, x right, y down); also a point of an analysed path.
struct Vector2 {
  std::int32_t x = 0;
  std::int32_t y = 0;

  friend bool operator==(const Vector2&, const Vector2&) = default;
};

// An orientation; 65536 units are a full turn, yaw 0 points along +x and grows towards +y.
struct Rotator {
  std::int32_t pitch = 0;
  std::int32_t yaw = 0;
  std::int32_t roll = 0;

  friend bool operator==(const Rotator&, const Rotator&) = default;
};

// One tick of car input as the game delivers it.
struct ControllerInput {
  float Throttle = 0.0f;  // byte 0
  float Steer = 0.0f;     // byte 4
  float Pitch = 0.0f;
  float Yaw = 0.0f;
  float Roll = 0.0f;
  float DodgeForward = 0.0f;
  float DodgeStrafe = 0.0f;
  std::uint32_t Flags = 0;  // byte 28; bit masks below

  static constexpr std::uint32_t Boost = 1u << 2;
  static constexpr std::uint32_t Powerslide = 1u << 3;

  // The flags of boost and powerslide held or not; the other bits are 0.
  static constexpr std::uint32_t flagsFor(bool boost, bool powerslide) {
    return (boost ? Boost : 0u) | (powerslide ? Powerslide : 0u);
  }
  // Flags with one bit (Boost or Powerslide) set or cleared, the others kept.
  static constexpr std::uint32_t withFlag(std::uint32_t flags, std::uint32_t bit, bool on) {
    return on ? (flags | bit) : (flags & ~bit);
  }
  constexpr bool boostHeld() const { return (Flags & Boost) != 0; }
  constexpr bool powerslideHeld() const { return (Flags & Powerslide) != 0; }
};

static_assert(sizeof(Vector) == 12 && sizeof(Vector2) == 8 && sizeof(Rotator) == 12);
static_assert(offsetof(ControllerInput, Throttle) == 0);
static_assert(offsetof(ControllerInput, Steer) == 4);
static_assert(offsetof(ControllerInput, Flags) == 28);
