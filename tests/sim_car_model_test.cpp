// The simulator's car model, measured against the game's published handling figures: times to
// speed, one tick's response, boost, a steady circle's radius, how fast the yaw follows the
// wheels, what steering and powerslide cost and how a powerslide slides; then the field's
// edges, frozen actors, bad state and the ball.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "sim/game/CarModel.h"

namespace {

using C = sim::CarModelConstants;
// One tick in seconds, so 120 steps make one second; a rate of 1600 a second adds 1600 / 120 =
// 13.33 in one tick.
constexpr double kDt = 1.0 / 120.0;

double degrees(double radians) {
  return radians * 180.0 / std::numbers::pi;
}

// A car on the ground at the centre heading along +x (yaw 0 unless given) at a speed along its
// heading, with a full tank and the ball far away.
struct World {
  Velkor::CarState car;
  Velkor::ActorState ball;
  sim::CarModel model;

  explicit World(double speed = 0.0, int yaw = 0) {
    car.actor.location = {0.0f, 0.0f, 17.0f};
    car.actor.rotation.yaw = yaw;
    const double angle = yaw / C::kYawUnitsPerRadian;
    car.actor.velocity = {static_cast<float>(speed * std::cos(angle)),
                          static_cast<float>(speed * std::sin(angle)), 0.0f};
    car.boostAmount = 1.0f;
    ball.location = {3000.0f, 3000.0f, 92.75f};
  }
  void hold(float throttle, float steer = 0.0f, bool boost = false, bool powerslide = false) {
    car.input.Throttle = throttle;
    car.input.Steer = steer;
    car.input.Flags = ControllerInput::flagsFor(boost, powerslide);
  }
  // Gives the held input one tick ahead, so that the next step acts on it at once (throttle
  // and steer act a tick late): a tick with the car frozen, which moves nothing.
  void prime() {
    car.actor.movable = false;
    step();
    car.actor.movable = true;
  }
  bool step() { return model.step(car, ball); }
  // Steps, keeping the car at the centre (away from the field's edges).
  void steps(int count) {
    for (int i = 0; i < count; ++i) {
      car.actor.location = {0.0f, 0.0f, 17.0f};
      step();
    }
  }
  double heading() const { return car.actor.rotation.yaw / C::kYawUnitsPerRadian; }
  double speed() const { return std::hypot(car.actor.velocity.x, car.actor.velocity.y); }
  // The velocity along the nose (negative in reverse).
  double forwardSpeed() const {
    return car.actor.velocity.x * std::cos(heading()) + car.actor.velocity.y * std::sin(heading());
  }
  double yawRate() const { return car.actor.angularVelocity.z; }
  double pathDirection() const { return std::atan2(car.actor.velocity.y, car.actor.velocity.x); }
  // The angle between where the car goes and where its nose points, degrees.
  double slipAngle() const {
    return std::fabs(degrees(std::remainder(pathDirection() - heading(), 2 * std::numbers::pi)));
  }
  // Puts the speed back to `speed` along the velocity's own direction (a steady turn).
  void keepSpeed(double speed) {
    const double scale = speed / this->speed();
    car.actor.velocity.x = static_cast<float>(car.actor.velocity.x * scale);
    car.actor.velocity.y = static_cast<float>(car.actor.velocity.y * scale);
  }
};

// Time (s) for dv/dt = a0 - k v from rest to reach v, k = (1600 - 160) / 1400, plus a delay.
double figuresTime(double speed, double a0, double delay) {
  const double k = (1600.0 - 160.0) / 1400.0;
  return delay - std::log(1.0 - speed * k / a0) / k;
}

TEST(SimCarModel, TimesToSpeedFromRestMatchTheFigures) {
  struct Case {
    double speed;
    bool boost;
  };
  for (const Case c : {Case{500, false}, Case{1000, false}, Case{1400, false}, Case{500, true},
                       Case{1000, true}, Case{1400, true}}) {
    // Throttle acts a tick late; boost (which counts as full throttle) at once.
    const double expected = c.boost ? figuresTime(c.speed, 1600.0 + C::kBoostAcceleration, 0.0)
                                    : figuresTime(c.speed, 1600.0, kDt);
    World w;
    w.hold(1.0f, 0.0f, c.boost);
    int ticks = 0;
    while (w.forwardSpeed() < c.speed && ticks < 1200) {
      w.steps(1);
      ++ticks;
    }
    EXPECT_NEAR(ticks * kDt, expected, 0.02 * expected) << c.speed << (c.boost ? " boost" : "");
    EXPECT_NEAR(w.car.actor.angularVelocity.z, 0.0f, 0.0f);
    EXPECT_EQ(w.car.actor.location.z, 17.0f);
  }
}

TEST(SimCarModel, OneTickOfSpeedChangeOnceTheInputActs) {
  struct Case {
    const char* name;
    double speed;
    float throttle;
    bool boost;
    double expected;  // forward speed after one tick
  };
  const Case cases[] = {
      {"full throttle from rest", 0.0, 1.0f, false, 1600.0 * kDt},
      {"half throttle from rest", 0.0, 0.5f, false, 800.0 * kDt},
      {"reverse from rest", 0.0, -1.0f, false, -1600.0 * kDt},
      {"throttle at 700", 700.0, 1.0f, false, 700.0 + 880.0 * kDt},
      {"throttle at 1400", 1400.0, 1.0f, false, 1400.0 + 160.0 * kDt},
      {"throttle beyond 1410", 1500.0, 1.0f, false, 1500.0},
      {"coasting", 1000.0, 0.0f, false, 1000.0 - 525.0 * kDt},
      {"coasting below 25 stops", 20.0, 0.0f, false, 0.0},
      {"braking", 1000.0, -1.0f, false, 1000.0 - 3500.0 * kDt},
      {"braking stops at 0", 26.0, -1.0f, false, 0.0},
      {"below 25 the throttle pushes", 20.0, -1.0f, false,
       20.0 - sim::throttleAcceleration(20.0) * kDt},
      {"braking while reversing", -500.0, 1.0f, false, -500.0 + 3500.0 * kDt},
      {"boost counts as full throttle", 700.0, 0.0f, true, 700.0 + (880.0 + 991.667) * kDt},
      {"boost beyond the throttle limit", 2000.0, 1.0f, true, 2000.0 + 991.667 * kDt},
      {"boost at the top speed", 2300.0, 1.0f, true, 2300.0},
      {"out-of-range throttle is clamped", 0.0, 7.0f, false, 1600.0 * kDt},
      {"NaN throttle coasts", 1000.0, std::nanf(""), false, 1000.0 - 525.0 * kDt},
  };
  for (const Case& c : cases) {
    World w(c.speed);
    w.hold(c.throttle, 0.0f, c.boost);
    w.prime();
    w.step();
    EXPECT_NEAR(w.forwardSpeed(), c.expected, 1e-3) << c.name;
    EXPECT_EQ(w.car.actor.location.z, 17.0f) << c.name;
  }
}

TEST(SimCarModel, ThrottleAndSteerActATickLateBoostAtOnce) {
  World throttle;
  throttle.hold(1.0f);
  throttle.step();
  EXPECT_EQ(throttle.speed(), 0.0);
  throttle.step();
  EXPECT_NEAR(throttle.speed(), 1600.0 * kDt, 1e-3);

  World boost;
  boost.hold(0.0f, 0.0f, true);
  boost.step();
  EXPECT_NEAR(boost.speed(), (1600.0 + 991.667) * kDt, 1e-3);

  World steer(1000.0);
  steer.hold(0.0f, 1.0f);
  steer.step();
  EXPECT_EQ(steer.yawRate(), 0.0);
  steer.step();
  EXPECT_GT(steer.yawRate(), 0.1);
}

TEST(SimCarModel, BoostTapsLastTwelveTicksAndUseTheTank) {
  World tap;
  tap.hold(0.0f, 0.0f, true);
  int boosted = 0;
  for (int i = 0; i < 60; ++i) {
    tap.steps(1);
    tap.hold(0.0f);  // released after its first tick
    boosted += tap.model.boosted() ? 1 : 0;
  }
  EXPECT_EQ(boosted, 12);
  EXPECT_NEAR(tap.car.boostAmount, 1.0 - 12.0 / 360.0, 1e-5);

  World held;
  held.hold(0.0f, 0.0f, true);
  held.steps(240);
  EXPECT_NEAR(held.car.boostAmount, 1.0 / 3.0, 1e-4);  // a third of the tank a second

  World empty;
  empty.car.boostAmount = 0.0f;
  empty.hold(1.0f, 0.0f, true);
  World plain;
  plain.hold(1.0f);
  for (int i = 0; i < 60; ++i) {
    empty.steps(1);
    plain.steps(1);
  }
  EXPECT_EQ(empty.speed(), plain.speed());
  EXPECT_EQ(empty.car.boostAmount, 0.0f);
  EXPECT_FALSE(empty.model.boosted());
}

TEST(SimCarModel, SpeedAndYawRateStayWithinTheirLimits) {
  World boosting;
  boosting.hold(1.0f, 0.0f, true);
  boosting.car.boostAmount = 100.0f;  // enough for the whole run
  World spinning(2300.0);
  spinning.hold(1.0f, 1.0f, true, true);
  spinning.car.boostAmount = 100.0f;
  double fastestSpin = 0.0;
  for (int i = 0; i < 1200; ++i) {
    boosting.steps(1);
    spinning.steps(1);
    ASSERT_LE(boosting.speed(), C::kMaxSpeed + 1e-3);
    ASSERT_LE(spinning.speed(), C::kMaxSpeed + 1e-3);
    ASSERT_LE(std::fabs(spinning.yawRate()), C::kMaxYawRate + 1e-6);
    fastestSpin = std::max(fastestSpin, std::fabs(spinning.yawRate()));
  }
  EXPECT_NEAR(boosting.speed(), C::kMaxSpeed, 1e-3);
  EXPECT_GT(fastestSpin, 3.0);
}

TEST(SimCarModel, SteadyCircleFollowsTheWheelsAngle) {
  struct Case {
    double speed;  // held; negative in reverse
    float steer;
    double tolerance;  // of the radius, relative
  };
  // The grip's slip widens slow circles (about 11 % at 500 uu/s) and reversing ones, with the
  // steered wheels trailing (about 5 % at 1200).
  const Case cases[] = {{500.0, 1.0f, 0.12},   {1000.0, 1.0f, 0.05}, {1500.0, 1.0f, 0.05},
                        {2000.0, 1.0f, 0.05},  {2300.0, 1.0f, 0.05}, {1500.0, -1.0f, 0.05},
                        {-1200.0, 1.0f, 0.08}, {1500.0, 0.5f, 0.05}};
  for (const Case& c : cases) {
    World w(c.speed);
    w.hold(0.0f, c.steer);
    for (int i = 0; i < 360; ++i) {
      w.steps(1);
      w.keepSpeed(std::fabs(c.speed));
    }
    const double angle = c.steer * sim::steerAngle(c.speed);
    const double expected = C::kWheelbase / std::tan(angle);  // signed: + turns towards +y
    const double radius = c.speed / w.yawRate();
    EXPECT_NEAR(radius, expected, c.tolerance * std::fabs(expected))
        << c.speed << " steer " << c.steer;
  }
}

TEST(SimCarModel, YawRateFollowsTheWheelsInAbout70Milliseconds) {
  for (const double speed : {1000.0, 1500.0, 2000.0}) {
    World w(speed);
    w.hold(0.0f, 1.0f);
    w.prime();
    double rates[120];
    for (double& rate : rates) {
      w.steps(1);
      w.keepSpeed(speed);
      rate = w.yawRate();
    }
    int ticks = 1;
    while (rates[ticks - 1] < 0.632 * rates[119]) ++ticks;
    EXPECT_GE(ticks * kDt, 0.05) << speed;
    EXPECT_LE(ticks * kDt, 0.09) << speed;
  }
}

TEST(SimCarModel, SteeringAtFullSpeedCostsSpeed) {
  World straight(2300.0);
  straight.hold(1.0f);
  straight.prime();
  straight.steps(120);
  EXPECT_NEAR(straight.speed(), 2300.0, 1e-3);

  World turning(2300.0);
  turning.hold(1.0f, 1.0f);
  turning.steps(120);
  EXPECT_NEAR(turning.speed(), 1950.0, 60.0);
  // With the throttle held it settles near 1230 uu/s, well below the throttle's 1410.
  turning.steps(1080);
  const double settled = turning.speed();
  EXPECT_NEAR(settled, 1230.0, 60.0);
  turning.steps(120);
  EXPECT_NEAR(turning.speed(), settled, 5.0);
  // A steady turn slides only a little.
  EXPECT_LT(turning.slipAngle(), 8.0);
}

TEST(SimCarModel, PowerslideTurnSlidesAndWidens) {
  for (const double speed : {1800.0, 2300.0}) {
    SCOPED_TRACE(speed);
    World slide(speed);
    World grip(speed);
    slide.hold(1.0f, 1.0f, false, true);
    grip.hold(1.0f, 1.0f);
    double slipAt[3] = {};
    double lostAtHalf = 0.0;
    double slideTurn = 0.0;
    double gripTurn = 0.0;
    double slideLength = 0.0;
    double gripLength = 0.0;
    for (int tick = 1; tick <= 120; ++tick) {
      const double slideFrom = slide.pathDirection();
      const double gripFrom = grip.pathDirection();
      slide.step();
      grip.step();
      if (tick > 30 && tick <= 90) {  // the path's radius from 0.25 s to 0.75 s
        slideTurn += std::remainder(slide.pathDirection() - slideFrom, 2 * std::numbers::pi);
        gripTurn += std::remainder(grip.pathDirection() - gripFrom, 2 * std::numbers::pi);
        slideLength += slide.speed() * kDt;
        gripLength += grip.speed() * kDt;
      }
      if (tick == 30) slipAt[0] = slide.slipAngle();
      if (tick == 60) {
        slipAt[1] = slide.slipAngle();
        lostAtHalf = speed - slide.speed();
      }
      if (tick == 120) slipAt[2] = slide.slipAngle();
    }
    EXPECT_NEAR(slipAt[0], 15.0, 5.0);
    EXPECT_NEAR(slipAt[1], 50.0, 10.0);
    EXPECT_GT(slipAt[2], 90.0);  // the nose swings round past the path
    const double widening = (slideLength / slideTurn) / (gripLength / gripTurn);
    EXPECT_GE(widening, 2.0);
    EXPECT_LE(widening, 3.5);
    EXPECT_GE(lostAtHalf, 140.0);
    EXPECT_LE(lostAtHalf, 290.0);
  }
}

TEST(SimCarModel, PowerslideRampsInAndOut) {
  World w(1000.0);
  w.hold(0.0f, 0.0f, false, true);
  int in = 0;
  while (w.model.powerslide() < 1.0 && in < 200) {
    w.steps(1);
    ++in;
  }
  EXPECT_EQ(in, 24);  // 0.2 s
  w.hold(0.0f);
  int out = 0;
  while (w.model.powerslide() > 0.0 && out < 200) {
    w.steps(1);
    ++out;
  }
  EXPECT_EQ(out, 60);  // 0.5 s

  // At full value the sideways grip is a tenth: a car thrown sideways keeps sliding.
  const auto sidewaysLoss = [](bool powerslide) {
    World thrown;
    thrown.car.actor.velocity = {0.0f, 300.0f, 0.0f};
    thrown.hold(0.0f, 0.0f, false, powerslide);
    thrown.steps(24);
    const double before = thrown.car.actor.velocity.y;
    thrown.steps(1);
    return (before - thrown.car.actor.velocity.y) / before;
  };
  EXPECT_NEAR(sidewaysLoss(true) / sidewaysLoss(false), 0.1, 0.02);
}

TEST(SimCarModel, CoastingCarComesToRest) {
  World w(1000.0);
  w.hold(0.0f, 1.0f);
  w.steps(30);
  w.hold(0.0f);
  w.steps(600);
  EXPECT_EQ(w.speed(), 0.0);
  EXPECT_EQ(w.yawRate(), 0.0);
  const Vector at = w.car.actor.location;
  w.step();
  EXPECT_EQ(w.car.actor.location.x, at.x);
}

TEST(SimCarModel, YawStaysInItsRangeAndSlowTurnsAccumulate) {
  World fast(1000.0, 32000);
  fast.hold(1.0f, 1.0f, false, true);
  for (int i = 0; i < 2400; ++i) {
    fast.steps(1);
    ASSERT_GE(fast.car.actor.rotation.yaw, -32768);
    ASSERT_LE(fast.car.actor.rotation.yaw, 32767);
  }
  // A yaw written from outside replaces the model's heading at once.
  fast.car.actor.rotation.yaw = 123;
  fast.car.actor.angularVelocity = {};
  fast.hold(1.0f, 0.0f);
  fast.prime();
  fast.step();
  EXPECT_EQ(fast.car.actor.rotation.yaw, 123);
  // Below half a unit a tick, turning still adds up.
  World crawl(100.0, 0);
  crawl.hold(1.0f, 0.01f);
  for (int i = 0; i < 30; ++i) crawl.step();
  EXPECT_GT(crawl.car.actor.rotation.yaw, 5);
}

TEST(SimCarModel, CarStopsAtTheFieldEdge) {
  World w(2000.0, 0);
  w.car.actor.location = {4000.0f, 5000.0f, 17.0f};
  w.hold(1.0f, 0.0f, true);
  // The edge is 96 units away and a tick covers about 17, so it is met on the sixth tick and the
  // rest of the run pushes against it.
  for (int i = 0; i < 30; ++i) w.step();
  EXPECT_EQ(w.car.actor.location.x, 4096.0f);
  EXPECT_EQ(w.car.actor.location.y, 5000.0f);
  EXPECT_EQ(w.car.actor.location.z, 17.0f);
  EXPECT_LT(w.speed(), 2000.0);  // stopped there and pushing again from rest

  World corner(1000.0, -24576);  // heading towards -x, -y
  // The heading is -135 degrees, so a tick moves the car about 5.9 units on each axis. The y edge,
  // 5 away, is met first, and x, 6 away, must still get to its own edge afterwards.
  corner.car.actor.location = {-4090.0f, -5115.0f, 0.0f};
  corner.hold(1.0f);
  for (int i = 0; i < 10; ++i) corner.step();
  EXPECT_EQ(corner.car.actor.location.x, -4096.0f);
  EXPECT_EQ(corner.car.actor.location.y, -5120.0f);
}

TEST(SimCarModel, FrozenActorsStayPut) {
  World w(1000.0, 0);
  w.car.actor.movable = false;
  w.ball.movable = false;
  // The ball is given a velocity so that it would travel 250 units in the run if freezing did not
  // hold it.
  w.ball.velocity = {500.0f, 0.0f, 0.0f};
  w.hold(1.0f, 1.0f, true);
  for (int i = 0; i < 60; ++i) w.step();
  EXPECT_EQ(w.car.actor.location.x, 0.0f);
  EXPECT_EQ(w.car.actor.rotation.yaw, 0);
  // A frozen car burns no fuel either, although boost is held.
  EXPECT_EQ(w.car.boostAmount, 1.0f);
  EXPECT_EQ(w.ball.location.x, 3000.0f);
}

TEST(SimCarModel, NonFiniteStateDoesNotSpread) {
  World w;
  w.car.actor.velocity = {std::nanf(""), INFINITY, 0.0f};
  w.car.actor.angularVelocity = {0.0f, 0.0f, std::nanf("")};
  w.ball.velocity = {INFINITY, 0.0f, 0.0f};
  w.hold(1.0f);
  w.prime();
  w.step();
  EXPECT_NEAR(w.speed(), 1600.0 * kDt, 1e-3);  // from rest
  EXPECT_EQ(w.yawRate(), 0.0);
  EXPECT_EQ(w.ball.location.x, 3000.0f);  // not moved

  World lost;
  lost.car.actor.location = {std::nanf(""), 0.0f, 0.0f};
  lost.hold(1.0f);
  EXPECT_FALSE(lost.step());
  EXPECT_TRUE(std::isnan(lost.car.actor.location.x));
}

TEST(SimCarModel, PlacedCarForgetsItsLastTicks) {
  World w(1000.0);
  w.hold(1.0f, 1.0f, true, true);
  w.steps(30);
  w.model.forgetCar();
  EXPECT_EQ(w.model.powerslide(), 0.0);
  w.car.actor.velocity = {};
  w.car.actor.angularVelocity = {};
  w.hold(0.0f);
  w.step();  // the throttle and steer held before the placing are gone
  EXPECT_EQ(w.speed(), 0.0);
  EXPECT_EQ(w.yawRate(), 0.0);
}

TEST(SimCarModel, BallRollsAndBouncesOffTheEdges) {
  World w;
  w.ball.location = {4000.0f, 0.0f, 92.75f};
  w.ball.velocity = {1200.0f, 600.0f, 0.0f};
  w.step();
  // The ball turns back when its rim meets the edge, at 4096 - 92.75 = 4003.25. It would reach
  // 4010, so the 6.75 beyond is reflected to 3996.5, with its speed along x reversed in full.
  EXPECT_FLOAT_EQ(w.ball.location.x, 3996.5f);  // 10 units on, 6.75 of them back off the edge
  EXPECT_FLOAT_EQ(w.ball.velocity.x, -1200.0f);
  EXPECT_FLOAT_EQ(w.ball.location.y, 5.0f);
  EXPECT_FLOAT_EQ(w.ball.location.z, 92.75f);
}

TEST(SimCarModel, ContactStartsOnceAndPushesTheBall) {
  // A frozen ball in the car's way: the car drives through it, touching it for many ticks.
  World through(1000.0, 0);
  through.ball = {};
  through.ball.location = {400.0f, 100.0f, 92.75f};
  through.ball.movable = false;
  through.hold(1.0f);
  int starts = 0;
  int touching = 0;
  for (int i = 0; i < 120; ++i) {
    // step() is true only on the tick a contact begins, inContact() for as long as it lasts; the
    // two sums keep them apart.
    starts += through.step() ? 1 : 0;
    touching += through.model.inContact() ? 1 : 0;
  }
  EXPECT_EQ(starts, 1);
  EXPECT_GT(touching, 10);
  EXPECT_EQ(through.ball.velocity.x, 0.0f);  // frozen: not pushed

  // A movable ball is sent along the car's heading.
  World push(1000.0, 8192);  // 45 degrees
  // On the car's 45-degree line, so the push should split evenly between x and y.
  push.ball.location = {100.0f, 100.0f, 92.75f};
  push.hold(0.0f);
  EXPECT_TRUE(push.step());
  // The push uses the car's speed after this tick's coasting, 995.6: 500 + 1.5 * 995.6 = 1993.4,
  // or about 1409.6 on each axis. Taking the speed before the tick would be over 4 off, well
  // outside the tolerance.
  const double speed = 500.0 + 1.5 * push.speed();
  EXPECT_NEAR(push.ball.velocity.x, speed * std::sqrt(0.5), 0.5);
  EXPECT_NEAR(push.ball.velocity.y, speed * std::sqrt(0.5), 0.5);

  // Out of contact and put back on the ball: a new contact starts, once.
  ASSERT_FALSE(through.model.inContact());
  through.car.actor.location = {400.0f, 0.0f, 17.0f};
  EXPECT_TRUE(through.step());
  EXPECT_FALSE(through.step());
}

}  // namespace
