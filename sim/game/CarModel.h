// The simulator's game physics: how the player's car and the ball move in one tick of 1/120 s.
// Everything about the model lives in this header and CarModel.cpp.
//
// The car is a rigid body on flat ground (z, pitch and roll are never changed) with a velocity
// of its own, not tied to its heading, and a yaw rate (the actor's angularVelocity.z, rad/s,
// positive as the yaw grows). Yaw 0 is along +x, growing towards +y, 65536 units a turn. Each
// tick acts on four wheels through impulses, then moves the car. The published figures:
//   - Tick 1/120 s. Throttle and steer (each clamped to [-1, 1], NaN as 0) act one tick after
//     they are given; boost and powerslide on the tick they are held.
//   - Throttle T along the car's nose, from rest or in the direction of motion: T x a(|u|), u
//     the forward speed, a falling linearly from 1600 uu/s^2 at rest to 160 at 1400 uu/s and to
//     0 at 1410; none beyond.
//   - Throttle against the motion while |u| > 25 uu/s: braking at 3500 uu/s^2 (never past 0).
//     No throttle: coasting at 525 uu/s^2; below 25 uu/s the car stops (see "at rest" below).
//   - Boost, held with fuel in the tank, counts as full throttle and adds 991.667 uu/s^2 along
//     the nose; it uses 100/3 % of the tank a second. A press boosts at least 12 ticks (0.1 s)
//     while there is fuel, however short the press.
//   - The whole velocity is at most 2300 uu/s, the yaw rate at most 5.5 rad/s.
//   - Front wheels' angle at full steer by |u|: 0.53356, 0.31930, 0.18203, 0.10570, 0.08507,
//     0.03454 rad at 0, 500, 1000, 1500, 1750, 3000 uu/s, linear between (constant beyond).
//     Positive steer turns the wheels towards +y: a turn towards +y driving forward.
//   - Wheelbase 85 uu: front axle 51.25 uu ahead of the centre, rear axle 33.75 behind.
//   - Grip: each wheel's sideways impulse is the impulse that would cancel the wheel's sideways
//     velocity, scaled by 1 - 0.8 x slip, slip = |v_side| / (|v_side| + |v_forward|) (taken as
//     0 while |v_side| < 5 uu/s). Forward impulses (throttle, brake, coast) are not reduced.
//   - Powerslide is an analog value p that rises at 5 a second while held and falls at 2 a
//     second after (0.2 s in, 0.5 s out). Every wheel's sideways grip is multiplied by
//     1 - 0.9 p (0.1 at full value), its forward impulses by 1 - p + p x (0.9 - 0.4 x slip)
//     (0.9 at no slip to 0.5 at full slip), and the wheels' angle at full steer becomes
//     (1 - p) x normal + p x powerslide angle, which falls linearly from 0.39235 rad at 0 uu/s
//     to 0.12610 at 2500 (constant beyond).
//   - Mass 180, resting with the centre 17 uu above the ground (only ratios matter on flat
//     ground: the model's impulses are masses times velocity changes).
// What the figures leave open, chosen here and measured by tests/sim_car_model_test.cpp:
//   - Yaw inertia 180 x 45^2 (a radius of gyration of 45 uu). With it the yaw rate reaches 63 %
//     of a steady full-steer turn in 0.075 s, and the steady circle stays within 4 % of the
//     wheels' angle (85 / tan(angle)) from 1000 uu/s up (about 11 % wider at 500).
//   - Four wheels, 40 uu either side of the centre line. Each wheel's impulse is worked out from
//     the velocities at the start of the tick, as if it were the only wheel (the impulse J along
//     the wheel's sideways direction n at r with J = -v_side / (1/m + (r x n)^2 / I)), times a
//     share of 0.07 and its grip; the four are then applied together, so the order of the
//     wheels does not matter. The share is what makes the car slide a little in every turn:
//     steering at 2300 uu/s costs about 340 uu/s in a second, and full throttle with full steer
//     settles near 1225 uu/s.
//   - Throttle, brake and coasting act as a quarter of the car's mass times the acceleration at
//     each wheel along its own direction (the front wheels' steered one); braking and coasting
//     never take a wheel's forward velocity past 0. Boost acts at the centre along the nose.
//   - At rest: coasting with the whole speed below 25 uu/s and the yaw rate below 25 / 51.25
//     rad/s, the car stops dead (velocity and yaw rate 0). No other damping.
//   - Order in a tick: the powerslide value and boost, the impulses, the limits (yaw rate, then
//     speed), the heading turns by the yaw rate, the car moves by its velocity.
//   - The car's centre stays inside the field, |x| <= 4096 and |y| <= 5120; a car that reaches
//     the edge is put on it and stops (velocity and yaw rate 0).
// The ball rolls on the ground plane with its velocity (z and vz are kept as they are, no
// gravity, no friction) and bounces off the field's edges, keeping its radius of 92.75 inside.
// Contact: the car's centre within 92.75 + 60 units of the ball's centre on the ground plane.
// At the start of a contact (not on the ticks it lasts) the ball, if movable, is sent along the
// car's heading at 500 + 1.5 x the car's speed uu/s (at most 6000).
// An immovable actor does not move, and its velocity is left alone. A non-finite velocity or
// yaw rate counts as standing still; an actor at a non-finite location is not moved.
#pragma once

#include "host/GameUnits.h"
#include "inprocess_host/game/GameState.h"

namespace sim {

struct CarModelConstants {
  static constexpr double kTickSeconds = 1.0 / 120.0;
  static constexpr double kMaxThrottleSpeed = 1410.0;
  static constexpr double kMaxSpeed = 2300.0;
  static constexpr double kMaxYawRate = 5.5;
  static constexpr double kBrakeAcceleration = 3500.0;
  static constexpr double kCoastDeceleration = 525.0;
  static constexpr double kStopSpeed = 25.0;
  static constexpr double kBoostAcceleration = 991.667;
  static constexpr double kBoostUsePerSecond = 1.0 / 3.0;
  static constexpr int kMinBoostTicks = 12;
  static constexpr double kFrontAxle = 51.25;  // ahead of the centre
  static constexpr double kRearAxle = 33.75;   // behind the centre
  static constexpr double kWheelbase = kFrontAxle + kRearAxle;
  static constexpr double kHalfTrack = 40.0;
  static constexpr double kMass = 180.0;
  static constexpr double kYawInertia = kMass * 45.0 * 45.0;
  static constexpr double kGripShare = 0.07;
  static constexpr double kFullSlipGrip = 0.2;
  static constexpr double kSlipIgnoredBelow = 5.0;
  // The powerslide value counts in 120ths: it rises 5 a tick (5 a second) and falls 2 a tick.
  static constexpr int kPowerslideFull = 120;
  static constexpr int kPowerslideRise = 5;
  static constexpr int kPowerslideFall = 2;
  static constexpr double kPowerslideSideGrip = 0.1;
  static constexpr double kPowerslideForwardGrip = 0.9;          // at no slip
  static constexpr double kPowerslideForwardGripFullSlip = 0.5;  // at full slip
  static constexpr double kRestHeight = 17.0;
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

// Throttle acceleration (uu/s^2) at a forward speed's magnitude.
double throttleAcceleration(double speed);
// The front wheels' angle (rad) at full steer at a forward speed's magnitude, without
// powerslide and at full powerslide.
double steerAngle(double speed);
double powerslideSteerAngle(double speed);
// The velocity (z 0) of a car moving at speed uu/s along its heading at that yaw.
Vector velocityAlongHeading(int yaw, double speed);
// A wheel's sideways grip factor, without powerslide, from its sideways and forward velocity.
double gripFactor(double side, double forward);

// The model's own memory between ticks: the exact heading behind the integer yaw, so that slow
// turns are not lost to rounding; the throttle and steer given on the tick before; the
// powerslide value; the ticks a boost press still boosts; and whether car and ball were in
// contact on the last tick. Velocity and yaw rate live in the car's actor.
class CarModel {
 public:
  // Advances car and ball one tick with the car's current input. Returns true when a contact
  // between them starts on this tick. Allocates nothing.
  bool step(Velkor::CarState& car, Velkor::ActorState& ball);
  // Forgets the contact, e.g. after the ball was placed anew.
  void forgetContact() { inContact_ = false; }
  // Forgets everything about the car's last ticks (held input, powerslide, boost) and the
  // contact, after the car was placed anew.
  void forgetCar();
  bool inContact() const { return inContact_; }
  // The powerslide value, 0 to 1, after the last tick.
  double powerslide() const {
    return static_cast<double>(powerslide_) / CarModelConstants::kPowerslideFull;
  }
  // Whether the last tick boosted.
  bool boosted() const { return boosted_; }

 private:
  double heading(int yaw);
  void moveCar(Velkor::CarState& car);

  double exactYaw_ = 0.0;  // yaw units, matches writtenYaw_ after rounding
  int writtenYaw_ = 0;
  double lastThrottle_ = 0.0;
  double lastSteer_ = 0.0;
  int powerslide_ = 0;  // 0 to kPowerslideFull, exact
  int boostTicksLeft_ = 0;
  bool boostWasHeld_ = false;
  bool boosted_ = false;
  bool inContact_ = false;
  double carSpeed_ = 0.0;  // after the last tick, for the ball's push
};

}  // namespace sim
