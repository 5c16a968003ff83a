// The simulator's car and ball physics; the rules are written out in CarModel.h. Angles go
// through the plugin's portable sin and cos, so that a run gives the same trace on every system.
#include "sim/game/CarModel.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/PortableMath.h"

namespace sim {
namespace {

using C = CarModelConstants;

struct CurvePoint {
  double speed;
  double value;
};

// Speeds must rise strictly from 0: steerCurvature takes the first point at or above the speed and
// divides by the gap to the point before it.
constexpr std::array<CurvePoint, 6> kCurvature{{{0.0, 0.0069},
                                                {500.0, 0.00398},
                                                {1000.0, 0.00235},
                                                {1500.0, 0.001375},
                                                {1750.0, 0.0011},
                                                {2300.0, 0.00088}}};

// Input axis as the model uses it: NaN as 0, clamped to [-1, 1].
double axis(float value) {
  // Only NaN differs from itself. It is caught here because clamp would let it through, while an
  // infinity clamps to 1 or -1.
  if (!(value == value)) return 0.0;
  return std::clamp(static_cast<double>(value), -1.0, 1.0);
}

// Stops at zero instead of crossing it, so slowing down never starts motion the other way: 3
// reduced by 5 gives 0, not -2.
double towardZero(double value, double amount) {
  if (value > 0.0) return std::max(0.0, value - amount);
  if (value < 0.0) return std::min(0.0, value + amount);
  return 0.0;
}

bool finite(const Vector& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Keeps a coordinate inside [-limit, limit] by reflecting it off the edge; the velocity
// component turns round. A value still outside (a huge velocity) is put on the edge.
void bounce(double& position, double& velocity, double limit) {
  // With a limit of 100, a position of 103 becomes 97 and a velocity of 20 becomes -20.
  if (position > limit) {
    position = 2.0 * limit - position;
    velocity = -velocity;
  } else if (position < -limit) {
    position = -2.0 * limit - position;
    velocity = -velocity;
  }
  // With the same limit, 350 reflects to -150, which is past the other edge and ends at -100.
  position = std::clamp(position, -limit, limit);
}

}  // namespace

// Depends on the size of the speed only. It falls linearly from 1600 at rest to 160 at 1400, so
// 700 gives 880, and is zero from kMaxThrottleSpeed on.
double throttleAcceleration(double speed) {
  speed = std::fabs(speed);
  if (speed < 1400.0) return 1600.0 + (160.0 - 1600.0) * (speed / 1400.0);
  if (speed < C::kMaxThrottleSpeed) return 160.0 * (C::kMaxThrottleSpeed - speed) / 10.0;
  return 0.0;
}

double steerCurvature(double speed) {
  speed = std::fabs(speed);
  // Written as a negated comparison so that NaN also ends here, with the last value.
  if (!(speed < kCurvature.back().speed)) return kCurvature.back().value;
  for (std::size_t i = 1; i < kCurvature.size(); ++i) {
    const CurvePoint& high = kCurvature[i];
    if (speed <= high.speed) {
      const CurvePoint& low = kCurvature[i - 1];
      // A speed of 750 lies between 500 and 1000, so t is 0.5 and the result is 0.003165.
      const double t = (speed - low.speed) / (high.speed - low.speed);
      return low.value + (high.value - low.value) * t;
    }
  }
  return kCurvature.back().value;
}

// While the yaw is still the one step() wrote, the unrounded exactYaw_ is kept. Without it, a turn
// of 0.4 units a tick would be rounded away each time and the car would never turn.
double CarModel::heading(int yaw) {
  // A yaw written by someone else (the plugin, a script) replaces the model's exact heading.
  if (yaw != writtenYaw_) {
    exactYaw_ = yaw;
    writtenYaw_ = yaw;
  }
  return exactYaw_ / C::kYawUnitsPerRadian;
}

// Moves the car, then the ball, then tests contact at the new positions. Returns true only on the
// tick a contact begins, also when the ball cannot move.
bool CarModel::step(Velkor::CarState& car, Velkor::ActorState& ball) {
  constexpr double dt = C::kTickSeconds;
  Velkor::ActorState& body = car.actor;
  double angle = heading(body.rotation.yaw);
  double speed = 0.0;
  if (finite(body.velocity)) {
    // Projects the velocity on the heading: sideways motion is dropped, and a negative speed means
    // driving backwards.
    speed = body.velocity.x * portableCos(angle) + body.velocity.y * portableSin(angle);
    speed = std::clamp(speed, -C::kMaxSpeed, C::kMaxSpeed);
  }

  if (body.movable && finite(body.location)) {
    double throttle = axis(car.input.Throttle);
    const double steer = axis(car.input.Steer);
    const bool boosting = car.input.boostHeld() && car.boostAmount > 0.0f;
    const bool powerslide = car.input.powerslideHeld();
    if (boosting) throttle = 1.0;

    if (throttle == 0.0) {
      speed = towardZero(speed, C::kCoastDeceleration * dt);
    } else if (speed * throttle < 0.0) {
      // Throttle against the motion brakes at a fixed rate, whatever its size, and at most to a
      // stop. At speed 0 the product is 0, so the next tick accelerates.
      speed = towardZero(speed, C::kBrakeAcceleration * dt);
    } else {
      speed += throttle * throttleAcceleration(speed) * dt;
    }
    if (boosting) {
      // Boost is used up even at top speed, where it adds nothing; the clamp below removes any
      // overshoot.
      if (speed < C::kMaxSpeed) speed += C::kBoostAcceleration * dt;
      car.boostAmount =
          std::max(0.0f, car.boostAmount - static_cast<float>(C::kBoostUsePerSecond * dt));
    }
    speed = std::clamp(speed, -C::kMaxSpeed, C::kMaxSpeed);

    double curvature = steerCurvature(speed);
    if (powerslide) curvature *= C::kPowerslideCurvatureFactor;
    // Curvature times distance gives the angle in radians, so a standing car does not turn and
    // reversing swaps the turning direction.
    exactYaw_ += steer * curvature * speed * dt * C::kYawUnitsPerRadian;
    // Within half a turn either way, [-32768, 32768]; +32768 is written as -32768.
    exactYaw_ = std::remainder(exactYaw_, static_cast<double>(Velkor::kYawUnitsPerTurn));
    int yaw = static_cast<int>(std::lround(exactYaw_));
    if (yaw == Velkor::kYawUnitsPerHalfTurn) yaw = -Velkor::kYawUnitsPerHalfTurn;
    body.rotation.yaw = yaw;
    // Must equal the yaw stored in the car, or heading() would take it for a foreign one and drop
    // the fraction.
    writtenYaw_ = yaw;
    angle = exactYaw_ / C::kYawUnitsPerRadian;

    const double dirX = portableCos(angle);
    const double dirY = portableSin(angle);
    double x = body.location.x + speed * dirX * dt;
    double y = body.location.y + speed * dirY * dt;
    if (std::fabs(x) > C::kFieldHalfX || std::fabs(y) > C::kFieldHalfY) {
      x = std::clamp(x, -C::kFieldHalfX, C::kFieldHalfX);
      y = std::clamp(y, -C::kFieldHalfY, C::kFieldHalfY);
      // Touching either edge stops the car completely; it does not slide along the wall.
      speed = 0.0;
    }
    body.location.x = static_cast<float>(x);
    body.location.y = static_cast<float>(y);
    body.velocity.x = static_cast<float>(speed * dirX);
    body.velocity.y = static_cast<float>(speed * dirY);
  }

  if (ball.movable && finite(ball.location) && finite(ball.velocity)) {
    double x = ball.location.x + ball.velocity.x * dt;
    double y = ball.location.y + ball.velocity.y * dt;
    double vx = ball.velocity.x;
    double vy = ball.velocity.y;
    // The limit is reduced by the radius because the position is the ball's centre.
    bounce(x, vx, C::kFieldHalfX - C::kBallRadius);
    bounce(y, vy, C::kFieldHalfY - C::kBallRadius);
    ball.location.x = static_cast<float>(x);
    ball.location.y = static_cast<float>(y);
    ball.velocity.x = static_cast<float>(vx);
    ball.velocity.y = static_cast<float>(vy);
  }

  const double dx = static_cast<double>(body.location.x) - ball.location.x;
  const double dy = static_cast<double>(body.location.y) - ball.location.y;
  // Height is ignored. A NaN distance compares false and so counts as no contact.
  const bool touching = dx * dx + dy * dy <= C::kContactDistance * C::kContactDistance;
  const bool started = touching && !inContact_;
  inContact_ = touching;
  if (started && ball.movable) {
    // Replaces the ball's x and y velocity instead of adding to it, along the car's heading even
    // when it reverses. A car just stopped by the edge gives only the base speed.
    const double push = std::min(C::kContactBaseSpeed + C::kContactSpeedFactor * std::fabs(speed),
                                 C::kMaxBallSpeed);
    ball.velocity.x = static_cast<float>(push * portableCos(angle));
    ball.velocity.y = static_cast<float>(push * portableSin(angle));
  }
  return started;
}

}  // namespace sim
