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

constexpr std::array<CurvePoint, 6> kSteerAngle{{{0.0, 0.53356},
                                                 {500.0, 0.31930},
                                                 {1000.0, 0.18203},
                                                 {1500.0, 0.10570},
                                                 {1750.0, 0.08507},
                                                 {3000.0, 0.03454}}};
constexpr std::array<CurvePoint, 2> kPowerslideSteerAngle{{{0.0, 0.39235}, {2500.0, 0.12610}}};

// A curve's value at a speed's magnitude: linear between its points, constant beyond them.
template <std::size_t N>
double onCurve(const std::array<CurvePoint, N>& curve, double speed) {
  speed = std::fabs(speed);
  if (!(speed < curve.back().speed)) return curve.back().value;
  for (std::size_t i = 1; i < N; ++i) {
    const CurvePoint& high = curve[i];
    if (speed <= high.speed) {
      const CurvePoint& low = curve[i - 1];
      const double t = (speed - low.speed) / (high.speed - low.speed);
      return low.value + (high.value - low.value) * t;
    }
  }
  return curve.back().value;
}

// Input axis as the model uses it: NaN as 0, clamped to [-1, 1].
double axis(float value) {
  // Only NaN differs from itself. It is caught here because clamp would let it through, while an
  // infinity clamps to 1 or -1.
  if (!(value == value)) return 0.0;
  return std::clamp(static_cast<double>(value), -1.0, 1.0);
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

// sqrt is correctly rounded everywhere; std::hypot is not, and would differ between systems.
double length(double x, double y) {
  return std::sqrt(x * x + y * y);
}

double slipRatio(double side, double forward) {
  const double s = std::fabs(side);
  if (s < C::kSlipIgnoredBelow) return 0.0;
  return s / (s + std::fabs(forward));
}

// The car's velocity in its own frame: u along the nose, w towards its +y side (at yaw 0),
// and its yaw rate.
struct Motion {
  double u = 0.0;
  double w = 0.0;
  double yawRate = 0.0;
};

// A wheel: where it sits from the centre (x along the nose, y to the side) and whether it
// steers.
struct Wheel {
  double x;
  double y;
  bool front;
};

constexpr std::array<Wheel, 4> kWheels{{{C::kFrontAxle, C::kHalfTrack, true},
                                        {C::kFrontAxle, -C::kHalfTrack, true},
                                        {-C::kRearAxle, C::kHalfTrack, false},
                                        {-C::kRearAxle, -C::kHalfTrack, false}}};

// What the throttle, brake or coasting asks of the car this tick.
enum class Drive { push, brake, coast, stop };

}  // namespace

// Depends on the size of the speed only. It falls linearly from 1600 at rest to 160 at 1400, so
// 700 gives 880, and is zero from kMaxThrottleSpeed on.
double throttleAcceleration(double speed) {
  speed = std::fabs(speed);
  if (speed < 1400.0) return 1600.0 + (160.0 - 1600.0) * (speed / 1400.0);
  if (speed < C::kMaxThrottleSpeed) return 160.0 * (C::kMaxThrottleSpeed - speed) / 10.0;
  return 0.0;
}

double steerAngle(double speed) {
  return onCurve(kSteerAngle, speed);
}

double powerslideSteerAngle(double speed) {
  return onCurve(kPowerslideSteerAngle, speed);
}

Vector velocityAlongHeading(int yaw, double speed) {
  const double angle = yaw / C::kYawUnitsPerRadian;
  return {static_cast<float>(speed * portableCos(angle)),
          static_cast<float>(speed * portableSin(angle)), 0.0f};
}

double gripFactor(double side, double forward) {
  return 1.0 - (1.0 - C::kFullSlipGrip) * slipRatio(side, forward);
}

void CarModel::forgetCar() {
  lastThrottle_ = 0.0;
  lastSteer_ = 0.0;
  powerslide_ = 0;
  boostTicksLeft_ = 0;
  boostWasHeld_ = false;
  boosted_ = false;
  inContact_ = false;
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

void CarModel::moveCar(Velkor::CarState& car) {
  constexpr double dt = C::kTickSeconds;
  Velkor::ActorState& body = car.actor;
  const double angle = heading(body.rotation.yaw);
  const double cosA = portableCos(angle);
  const double sinA = portableSin(angle);

  Motion m;
  if (finite(body.velocity)) {
    m.u = body.velocity.x * cosA + body.velocity.y * sinA;
    m.w = -body.velocity.x * sinA + body.velocity.y * cosA;
  }
  if (std::isfinite(body.angularVelocity.z)) m.yawRate = body.angularVelocity.z;

  // Throttle and steer act a tick late; boost and powerslide at once.
  double throttle = lastThrottle_;
  const double steer = lastSteer_;
  lastThrottle_ = axis(car.input.Throttle);
  lastSteer_ = axis(car.input.Steer);
  powerslide_ = car.input.powerslideHeld()
                    ? std::min(C::kPowerslideFull, powerslide_ + C::kPowerslideRise)
                    : std::max(0, powerslide_ - C::kPowerslideFall);
  const double p = powerslide();
  const bool boostHeld = car.input.boostHeld();
  if (boostHeld && !boostWasHeld_) boostTicksLeft_ = C::kMinBoostTicks;
  boostWasHeld_ = boostHeld;
  boosted_ = car.boostAmount > 0.0f && (boostHeld || boostTicksLeft_ > 0);
  if (boostTicksLeft_ > 0) --boostTicksLeft_;
  if (boosted_) {
    throttle = 1.0;
    car.boostAmount =
        std::max(0.0f, car.boostAmount - static_cast<float>(C::kBoostUsePerSecond * dt));
  }

  Drive drive = Drive::push;
  if (throttle == 0.0) {
    const bool slow =
        length(m.u, m.w) < C::kStopSpeed && std::fabs(m.yawRate) * C::kFrontAxle < C::kStopSpeed;
    drive = slow ? Drive::stop : Drive::coast;
  } else if (throttle * m.u < 0.0 && std::fabs(m.u) > C::kStopSpeed) {
    drive = Drive::brake;
  }

  if (drive == Drive::stop) {
    m = {};
  } else {
    const double angleAtFullSteer = (1.0 - p) * steerAngle(m.u) + p * powerslideSteerAngle(m.u);
    const double wheelAngle = steer * angleAtFullSteer;
    const double frontCos = portableCos(wheelAngle);
    const double frontSin = portableSin(wheelAngle);
    const double push = throttle * throttleAcceleration(m.u);
    const double sideGrip = 1.0 - (1.0 - C::kPowerslideSideGrip) * p;
    const double quarter = C::kMass / 4.0;

    // Each wheel's impulse from the same velocities; summed, then applied together.
    double impulseU = 0.0;
    double impulseW = 0.0;
    double torque = 0.0;
    for (const Wheel& wheel : kWheels) {
      const double fx = wheel.front ? frontCos : 1.0;  // the wheel's direction
      const double fy = wheel.front ? frontSin : 0.0;
      const double nx = -fy;  // its sideways direction
      const double ny = fx;
      const double vx = m.u - m.yawRate * wheel.y;
      const double vy = m.w + m.yawRate * wheel.x;
      const double forward = vx * fx + vy * fy;
      const double side = vx * nx + vy * ny;
      const double slip = slipRatio(side, forward);

      const double arm = wheel.x * ny - wheel.y * nx;
      const double effectiveMass = 1.0 / (1.0 / C::kMass + arm * arm / C::kYawInertia);
      const double sideImpulse = -side * effectiveMass * C::kGripShare *
                                 (1.0 - (1.0 - C::kFullSlipGrip) * slip) * sideGrip;

      double forwardChange = 0.0;  // of the wheel's forward velocity
      switch (drive) {
        case Drive::push:
          forwardChange = push * dt;
          break;
        case Drive::brake:
          forwardChange =
              -std::copysign(std::min(C::kBrakeAcceleration * dt, std::fabs(forward)), forward);
          break;
        case Drive::coast:
          forwardChange =
              -std::copysign(std::min(C::kCoastDeceleration * dt, std::fabs(forward)), forward);
          break;
        case Drive::stop:
          break;
      }
      const double forwardGrip =
          1.0 - p +
          p * (C::kPowerslideForwardGrip +
               (C::kPowerslideForwardGripFullSlip - C::kPowerslideForwardGrip) * slip);
      const double forwardImpulse = quarter * forwardChange * forwardGrip;

      const double jx = sideImpulse * nx + forwardImpulse * fx;
      const double jy = sideImpulse * ny + forwardImpulse * fy;
      impulseU += jx;
      impulseW += jy;
      torque += wheel.x * jy - wheel.y * jx;
    }
    m.u += impulseU / C::kMass;
    m.w += impulseW / C::kMass;
    m.yawRate += torque / C::kYawInertia;
    if (boosted_) m.u += C::kBoostAcceleration * dt;
  }

  m.yawRate = std::clamp(m.yawRate, -C::kMaxYawRate, C::kMaxYawRate);
  double vx = m.u * cosA - m.w * sinA;
  double vy = m.u * sinA + m.w * cosA;
  const double speed = length(vx, vy);
  if (speed > C::kMaxSpeed) {
    vx *= C::kMaxSpeed / speed;
    vy *= C::kMaxSpeed / speed;
  }

  exactYaw_ += m.yawRate * dt * C::kYawUnitsPerRadian;
  // Within half a turn either way, [-32768, 32768]; +32768 is written as -32768.
  exactYaw_ = std::remainder(exactYaw_, static_cast<double>(Velkor::kYawUnitsPerTurn));
  int yaw = static_cast<int>(std::lround(exactYaw_));
  if (yaw == Velkor::kYawUnitsPerHalfTurn) yaw = -Velkor::kYawUnitsPerHalfTurn;
  body.rotation.yaw = yaw;
  writtenYaw_ = yaw;

  double x = body.location.x + vx * dt;
  double y = body.location.y + vy * dt;
  if (std::fabs(x) > C::kFieldHalfX || std::fabs(y) > C::kFieldHalfY) {
    x = std::clamp(x, -C::kFieldHalfX, C::kFieldHalfX);
    y = std::clamp(y, -C::kFieldHalfY, C::kFieldHalfY);
    vx = vy = 0.0;
    m.yawRate = 0.0;
  }
  body.location.x = static_cast<float>(x);
  body.location.y = static_cast<float>(y);
  body.velocity.x = static_cast<float>(vx);
  body.velocity.y = static_cast<float>(vy);
  body.angularVelocity.z = static_cast<float>(m.yawRate);
  carSpeed_ = length(vx, vy);
}

bool CarModel::step(Velkor::CarState& car, Velkor::ActorState& ball) {
  constexpr double dt = C::kTickSeconds;
  Velkor::ActorState& body = car.actor;
  if (body.movable && finite(body.location)) {
    moveCar(car);
  } else {
    // A frozen car keeps its place; its input still counts as given for the next tick.
    lastThrottle_ = axis(car.input.Throttle);
    lastSteer_ = axis(car.input.Steer);
    carSpeed_ = finite(body.velocity) ? length(body.velocity.x, body.velocity.y) : 0.0;
  }
  const double angle = heading(body.rotation.yaw);

  if (ball.movable && finite(ball.location) && finite(ball.velocity)) {
    double x = ball.location.x + ball.velocity.x * dt;
    double y = ball.location.y + ball.velocity.y * dt;
    double vx = ball.velocity.x;
    double vy = ball.velocity.y;
    bounce(x, vx, C::kFieldHalfX - C::kBallRadius);
    bounce(y, vy, C::kFieldHalfY - C::kBallRadius);
    ball.location.x = static_cast<float>(x);
    ball.location.y = static_cast<float>(y);
    ball.velocity.x = static_cast<float>(vx);
    ball.velocity.y = static_cast<float>(vy);
  }

  const double dx = static_cast<double>(body.location.x) - ball.location.x;
  const double dy = static_cast<double>(body.location.y) - ball.location.y;
  const bool touching = dx * dx + dy * dy <= C::kContactDistance * C::kContactDistance;
  const bool started = touching && !inContact_;
  inContact_ = touching;
  if (started && ball.movable) {
    const double push =
        std::min(C::kContactBaseSpeed + C::kContactSpeedFactor * carSpeed_, C::kMaxBallSpeed);
    ball.velocity.x = static_cast<float>(push * portableCos(angle));
    ball.velocity.y = static_cast<float>(push * portableSin(angle));
  }
  return started;
}

}  // namespace sim
