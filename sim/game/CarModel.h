// The simulator's game physics: how the player's car and the ball move in one tick of 1/120 s.
// Everything about the model lives in this header and CarModel.cpp.
//
// The car drives on the ground: z, pitch and roll are never changed, and it moves only along its
// heading (yaw 0 along +x, growing towards +y, 65536 units a turn). Its signed speed s is the
// part of its velocity along the heading; after a step the velocity is s times the heading.
//   - Throttle T (clamped to [-1, 1], NaN as 0), in the direction of motion or from rest:
//     acceleration T x a(|s|), with a falling linearly from 1600 uu/s^2 at rest to 160 at
//     1400 uu/s and to 0 at 1410; none beyond.
//   - Throttle against the motion: braking at 3500 uu/s^2 towards 0 (it stops at 0; reversing
//     starts on the next tick).
//   - No throttle: coasting at 525 uu/s^2 towards 0.
//   - Boost held with fuel in the tank counts as full throttle and adds 991.667 uu/s^2 forward
//     while s < 2300; it empties 33.3 % of the tank per second. |s| never exceeds 2300.
//   - Yaw rate (rad/s) = steer x curvature(|s|) x s, so positive steer turns towards +y when
//     driving forward and the other way in reverse. Curvature (1/uu) is interpolated linearly
//     between (0, 0.0069), (500, 0.00398), (1000, 0.00235), (1500, 0.001375), (1750, 0.0011),
//     (2300, 0.00088); powerslide multiplies it by 1.5. The heading turns first, then the car
//     moves along the new heading.
//   - The car's centre stays inside the field, |x| <= 4096 and |y| <= 5120; a car that reaches
//     the edge is put on it and stops.
// The ball rolls on the ground plane with its velocity (z and vz are kept as they are, no
// gravity, no friction) and bounces off the field's edges, keeping its radius of 92.75 inside.
// Contact: the car's centre within 92.75 + 60 units of the ball's centre on the ground plane.
// At the start of a contact (not on the ticks it lasts) the ball, if movable, is sent along the
// car's heading at 500 + 1.5 x |s| uu/s (at most 6000).
// An immovable actor does not move, and its velocity is left alone. A non-finite velocity
// counts as standing still; an actor at a non-finite location is not moved.
#pragma once

#include "host/GameUnits.h"
#include "inprocess_host/game/GameState.h"

namespace sim {

struct CarModelConstants {
  static constexpr double kTickSeconds = 1.0 / 120.0;
  static constexpr double kMaxThrottleSpeed = 1410.0;
  static constexpr double kMaxSpeed = 2300.0;
  static constexpr double kBrakeAcceleration = 3500.0;
  static constexpr double kCoastDeceleration = 525.0;
  static constexpr double kBoostAcceleration = 991.667;
  static constexpr double kBoostUsePerSecond = 0.333;
  static constexpr double kPowerslideCurvatureFactor = 1.5;
  static constexpr double kFieldHalfX = Velkor::kFieldHalfX;
  static constexpr double kFieldHalfY = Velkor::kFieldHalfY;
  static constexpr double kBallRadius = 92.75;
  static constexpr double kContactDistance = 92.75 + 60.0;
  static constexpr double kContactBaseSpeed = 500.0;
  static constexpr double kContactSpeedFactor = 1.5;
  static constexpr double kMaxBallSpeed = 6000.0;
  static constexpr double kYawUnitsPerRadian =
      Velkor::kYawUnitsPerHalfTurn / 3.14159265358979323846;
};

// Throttle acceleration (uu/s^2) at a speed magnitude.
double throttleAcceleration(double speed);
// Turn curvature (1/uu) at a speed magnitude, without powerslide.
double steerCurvature(double speed);

// The model's own memory between ticks: the exact heading behind the integer yaw, so that slow
// turns are not lost to rounding, and whether car and ball were in contact on the last tick.
class CarModel {
 public:
  // Advances car and ball one tick with the car's current input. Returns true when a contact
  // between them starts on this tick. Allocates nothing.
  bool step(Velkor::CarState& car, Velkor::ActorState& ball);
  // Forgets the contact, e.g. after car or ball were placed anew.
  void forgetContact() { inContact_ = false; }
  bool inContact() const { return inContact_; }

 private:
  double heading(int yaw);

  double exactYaw_ = 0.0;  // yaw units, matches writtenYaw_ after rounding
  int writtenYaw_ = 0;
  bool inContact_ = false;
};

}  // namespace sim
