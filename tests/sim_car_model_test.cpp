// The simulator's car model: speed changes, boost, turning, field edges, frozen actors and the
// start of a ball contact.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/game/CarModel.h"

namespace {

using C = sim::CarModelConstants;
// One tick in seconds, so 120 steps make one second; a rate of 1600 a second adds 1600 / 120 =
// 13.33 in one tick.
constexpr double kDt = 1.0 / 120.0;

// A car on the ground heading along +x (yaw 0) at a signed speed, with a ball far away.
struct World {
  Velkor::CarState car;
  Velkor::ActorState ball;
  sim::CarModel model;

  // The velocity is laid along the heading, so a negative speed gives a car that faces its yaw and
  // rolls backwards. The ball rests at (3000, 3000), out of the car's way unless a test moves one
  // of them.
  explicit World(double speed = 0.0, int yaw = 0) {
    car.actor.location = {0.0f, 0.0f, 17.0f};
    car.actor.rotation.yaw = yaw;
    const double angle = yaw / C::kYawUnitsPerRadian;
    car.actor.velocity = {static_cast<float>(speed * std::cos(angle)),
                          static_cast<float>(speed * std::sin(angle)), 0.0f};
    car.boostAmount = 1.0f;
    ball.location = {3000.0f, 3000.0f, 92.75f};
  }
  // Sets the whole input, so whatever a call leaves out is released: hold(1.0f) also lets go of
  // steer, boost and powerslide. The input then stays for all following steps.
  void hold(float throttle, float steer = 0.0f, bool boost = false, bool powerslide = false) {
    car.input.Throttle = throttle;
    car.input.Steer = steer;
    car.input.Flags = ControllerInput::flagsFor(boost, powerslide);
  }
  bool step() { return model.step(car, ball); }
  // The velocity projected on the heading, which keeps the sign: a reversing car reads negative.
  // Sideways velocity would not show here.
  double speed() const {
    const double angle = car.actor.rotation.yaw / C::kYawUnitsPerRadian;
    return car.actor.velocity.x * std::cos(angle) + car.actor.velocity.y * std::sin(angle);
  }
};

struct SpeedCase {
  const char* name;
  double speed;
  float throttle;
  bool boost;
  double expected;  // speed after one tick
};

TEST(SimCarModel, OneTickOfSpeedChange) {
  // The throttle's push falls in a straight line from 1600 at rest to 160 at 1400, hence 880 at
  // 700: one tick gives 700 + 7.33. Boost adds 991.667 to that. Braking takes 3500 / 120 = 29.17 a
  // tick and coasting 4.375, so from 10 and from 2 a plain subtraction would pass zero; the car
  // must stop at 0 instead of starting to roll the other way.
  const SpeedCase cases[] = {
      {"full throttle from rest", 0.0, 1.0f, false, 1600.0 * kDt},
      {"half throttle from rest", 0.0, 0.5f, false, 800.0 * kDt},
      {"reverse from rest", 0.0, -1.0f, false, -1600.0 * kDt},
      {"throttle at 700", 700.0, 1.0f, false, 700.0 + 880.0 * kDt},
      {"throttle at 1400", 1400.0, 1.0f, false, 1400.0 + 160.0 * kDt},
      {"throttle beyond 1410", 1500.0, 1.0f, false, 1500.0},
      {"coasting", 1000.0, 0.0f, false, 1000.0 - 525.0 * kDt},
      {"coasting stops at 0", 2.0, 0.0f, false, 0.0},
      {"braking", 1000.0, -1.0f, false, 1000.0 - 3500.0 * kDt},
      {"braking stops at 0", 10.0, -1.0f, false, 0.0},
      {"braking while reversing", -500.0, 1.0f, false, -500.0 + 3500.0 * kDt},
      {"boost counts as full throttle", 700.0, 0.0f, true, 700.0 + (880.0 + 991.667) * kDt},
      {"boost beyond the throttle limit", 2000.0, 1.0f, true, 2000.0 + 991.667 * kDt},
      {"boost at the top speed", 2300.0, 1.0f, true, 2300.0},
      {"out-of-range throttle is clamped", 0.0, 7.0f, false, 1600.0 * kDt},
      {"NaN throttle coasts", 1000.0, std::nanf(""), false, 1000.0 - 525.0 * kDt},
  };
  for (const SpeedCase& c : cases) {
    World w(c.speed);
    w.hold(c.throttle, 0.0f, c.boost);
    w.step();
    // The state is held in floats while the expected values are doubles, so an exact comparison
    // would fail.
    EXPECT_NEAR(w.speed(), c.expected, 1e-3) << c.name;
    EXPECT_EQ(w.car.actor.location.z, 17.0f) << c.name;
  }
}

TEST(SimCarModel, SpeedLimitsOverLongRuns) {
  World throttleOnly;
  throttleOnly.hold(1.0f);
  World boosting;
  boosting.hold(1.0f, 0.0f, true);
  // Ten seconds of boost burn about 3.33 tanks at 0.333 a second; the single tank World gives
  // would run dry after three seconds.
  boosting.car.boostAmount = 100.0f;  // enough for the whole run
  for (int i = 0; i < 1200; ++i) {
    // Kept at the centre, away from the field's edges.
    throttleOnly.car.actor.location = boosting.car.actor.location = {0.0f, 0.0f, 17.0f};
    throttleOnly.step();
    boosting.step();
    ASSERT_LE(throttleOnly.speed(), C::kMaxThrottleSpeed + 1e-3);
    ASSERT_LE(boosting.speed(), C::kMaxSpeed + 1e-3);
  }
  // Only a lower bound, because the push has faded to 160 / 120 = 1.33 a tick at 1400; the upper
  // bound was checked on every tick.
  EXPECT_GT(throttleOnly.speed(), 1400.0);
  EXPECT_NEAR(boosting.speed(), C::kMaxSpeed, 1e-3);
}

TEST(SimCarModel, BoostEmptiesTheTankAndNeedsFuel) {
  World w;
  w.hold(0.0f, 0.0f, true);
  for (int i = 0; i < 120; ++i) w.step();
  // 120 ticks are one second, which takes 0.333 from the full tank and leaves 0.667, even though
  // the throttle is not held.
  EXPECT_NEAR(w.car.boostAmount, 1.0 - 0.333, 1e-4);

  World empty;
  empty.car.boostAmount = 0.0f;
  empty.hold(1.0f, 0.0f, true);
  World plain;
  plain.hold(1.0f);
  for (int i = 0; i < 60; ++i) {
    empty.step();
    plain.step();
  }
  // Exact equality is right here: with no fuel, holding boost must leave the same arithmetic as
  // not holding it.
  EXPECT_EQ(empty.speed(), plain.speed());
  EXPECT_EQ(empty.car.boostAmount, 0.0f);
}

TEST(SimCarModel, CurvatureIsInterpolatedBetweenItsPoints) {
  // At 250, halfway to the next point, the curvature is the mean of its neighbours, 0.00544. A
  // negative speed is looked up by its size, so -1000 reads as 1000, and beyond the last point the
  // last value, 0.00088, holds.
  EXPECT_DOUBLE_EQ(sim::steerCurvature(0.0), 0.0069);
  EXPECT_DOUBLE_EQ(sim::steerCurvature(250.0), (0.0069 + 0.00398) / 2.0);
  EXPECT_DOUBLE_EQ(sim::steerCurvature(1750.0), 0.0011);
  EXPECT_DOUBLE_EQ(sim::steerCurvature(-1000.0), 0.00235);
  EXPECT_DOUBLE_EQ(sim::steerCurvature(5000.0), 0.00088);
}

struct TurnCase {
  const char* name;
  double speed;  // kept by holding throttle beyond the throttle limit
  float steer;
  bool powerslide;
  double yawPerQuarterSecond;  // units
};

TEST(SimCarModel, YawRateFollowsSteerSpeedAndPowerslide) {
  // Yaw rate is curvature times speed: 0.001375 * 1500 = 2.0625 radians a second, or about 5378
  // units in a quarter of a second. Powerslide makes that about 8067.
  const double full = 0.001375 * 1500.0 * C::kYawUnitsPerRadian / 4.0;
  const TurnCase cases[] = {
      {"forward, positive steer turns towards +y", 1500.0, 1.0f, false, full},
      {"forward, negative steer", 1500.0, -1.0f, false, -full},
      {"half steer", 1500.0, 0.5f, false, full / 2.0},
      {"reverse turns the other way", -1500.0, 1.0f, false, -full},
      {"powerslide tightens the turn", 1500.0, 1.0f, true, 1.5 * full},
      {"standing still does not turn", 0.0, 1.0f, false, 0.0},
  };
  for (const TurnCase& c : cases) {
    // Starting from yaw 1000, the largest turn ends near 9067 or, the other way, near -4378, so
    // the yaw never wraps and a plain subtraction gives the turn.
    World w(c.speed, 1000);
    // Throttle in the direction of travel, above the throttle limit, neither speeds up nor slows
    // the car. Any other input would change the speed and with it the curvature.
    const float throttle = c.speed > 0.0 ? 1.0f : (c.speed < 0.0 ? -1.0f : 0.0f);
    w.hold(throttle, c.steer, false, c.powerslide);
    for (int i = 0; i < 30; ++i) w.step();
    // The actor's yaw is a whole number, so the result may be off by up to a unit.
    EXPECT_NEAR(w.car.actor.rotation.yaw - 1000, c.yawPerQuarterSecond, 1.0) << c.name;
    EXPECT_NEAR(w.speed(), c.speed, 1e-2) << c.name;
  }
}

TEST(SimCarModel, YawStaysInItsRangeAndSlowTurnsAccumulate) {
  // At this speed a powersliding turn is about 306 units a tick, so the yaw passes 32767 by the
  // third tick and goes round many times in the 20 seconds.
  World fast(1000.0, 32000);
  fast.hold(1.0f, 1.0f, false, true);
  for (int i = 0; i < 2400; ++i) {
    fast.step();
    ASSERT_GE(fast.car.actor.rotation.yaw, -32768);
    ASSERT_LE(fast.car.actor.rotation.yaw, 32767);
  }
  // A yaw written from outside replaces the model's heading at once.
  fast.car.actor.rotation.yaw = 123;
  // With the steer released, 123 can only survive if the model takes up the written yaw and does
  // not put its own heading back.
  fast.hold(1.0f, 0.0f);
  fast.step();
  EXPECT_EQ(fast.car.actor.rotation.yaw, 123);
  // Below half a unit a tick, turning still adds up.
  World crawl(100.0, 0);
  // Coasting slows the car from 100 to about 56, and the later ticks turn it by about a third of a
  // unit. Rounding each tick to the actor's whole yaw would lose them, so the model has to carry
  // the fraction; the ten ticks make about 4 units.
  crawl.hold(0.0f, 0.01f);
  for (int i = 0; i < 10; ++i) crawl.step();
  EXPECT_GT(crawl.car.actor.rotation.yaw, 2);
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
  w.ball.velocity = {INFINITY, 0.0f, 0.0f};
  w.hold(1.0f);
  w.step();
  // The unusable velocity counts as zero, which gives the same 13.33 as full throttle from rest.
  EXPECT_NEAR(w.speed(), 1600.0 * kDt, 1e-3);  // from rest
  EXPECT_EQ(w.ball.location.x, 3000.0f);       // not moved

  World lost;
  // A location that is not finite has nothing to be restored from: the step reports no contact and
  // leaves it as it is.
  lost.car.actor.location = {std::nanf(""), 0.0f, 0.0f};
  lost.hold(1.0f);
  EXPECT_FALSE(lost.step());
  EXPECT_TRUE(std::isnan(lost.car.actor.location.x));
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
