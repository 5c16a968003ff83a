// The fixed turn drill, driven through the plugin's commands and the host's game events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "exercises/FixedTurnExercise.h"
#include "exercises/YawAlignment.h"
#include "support/PluginFixture.h"

namespace {

// Tests the fixed turn drill in two layers. The conversion tests call the pure yaw functions with
// edge values, while the others start the drill through console commands, feed it ticks and fire a
// ball contact. A contact ends the turn, judges the car's facing and approach against the target,
// may freeze car and ball, and switches the drawing from target lines to the recorded graph.
// Settings have to be in place before the start command, since placement and target are worked out
// from them.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

using Settings = std::vector<std::pair<const char*, const char*>>;

struct Fixed : test::PluginFixture {
  // Applies the settings before the start command, so the first placement already uses them.
  explicit Fixed(const Settings& settings = {}) {
    for (const auto& [name, value] : settings) set(name, value);
    run("turn_start_fixed");
  }
  FixedTurnExercise& exercise() { return *plugin->fixedExercise; }
  // Puts the car at (x, y) facing yaw, both moving, and reports a ball contact.
  void contact(float x, float y, int yaw) {
    car().actor.location = {x, y, 40.0f};
    car().actor.rotation = {0, yaw, 0};
    // Car and ball get a non-zero y velocity on purpose: frozen() looks for zero there, which
    // would prove nothing if they had been at rest.
    car().actor.velocity = {10.0f, 20.0f, 0.0f};
    ball().velocity = {0.0f, 30.0f, 0.0f};
    fire(test::kBallImpact);
  }
  bool frozen() {
    // True only if both actors are immovable and stopped. A false result can mean a partial
    // freeze, so tests that expect no freeze also check the movable flags.
    return !car().actor.movable && !ball().movable && car().actor.velocity.y == 0.0f &&
           ball().velocity.y == 0.0f;
  }
};

bool contains(const std::vector<std::string>& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

bool drawsCaption(const std::vector<std::string>& calls, int ticks) {
  return contains(calls, "DrawString \"Total # ticks: " + std::to_string(ticks) + "\"");
}

// With the default tolerance of 0 the components must match exactly; callers pass a tolerance
// where the expected value is rounded.
void expectVector(const Vector& v, float x, float y, float z, float tolerance = 0.0f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

TEST(FixedTurnConversions, SettingToYaw) {
  // The setting counts 90 degrees as yaw 0 and a full turn as 65536 units: 160 gives (160 - 90) *
  // 32768 / 180 = 12743.1, cut to 12743. Results are not wrapped, so 270 stays 32768. NaN becomes
  // 0, and values beyond the integer range stop at its ends.
  const std::pair<float, std::int32_t> cases[] = {
      {90.0f, 0},      {0.0f, -16384},   {180.0f, 16384},  {160.0f, 12743},
      {20.0f, -12743}, {270.0f, 32768},  {-90.0f, -32768}, {kNaN, 0},
      {kInf, kIntMax}, {-kInf, kIntMin}, {1e30f, kIntMax}, {-1e30f, kIntMin},
  };
  for (const auto& [degrees, yaw] : cases) EXPECT_EQ(settingToYaw(degrees), yaw) << degrees;
}

TEST(FixedTurnConversions, MarginToYaw) {
  // A margin has the same scale but no 90 degree offset: 20 * 32768 / 180 = 3640.9 becomes 3640.
  // Truncation is towards zero, so -20 gives -3640, and the sign is kept.
  const std::pair<float, std::int32_t> cases[] = {
      {20.0f, 3640}, {180.0f, 32768}, {-20.0f, -3640},  {0.0f, 0},
      {kNaN, 0},     {kInf, kIntMax}, {-kInf, kIntMin},
  };
  for (const auto& [degrees, margin] : cases) EXPECT_EQ(marginToYaw(degrees), margin) << degrees;
}

TEST(FixedTurnConversions, ApproachYawTruncatesTheSinglePrecisionScale) {
  struct Case {
    Vector car;
    Vector ball;
    std::int32_t yaw;
  };
  // The yaw is the direction from car to ball in the ground plane, so the height difference plays
  // no part. A car at (500, 0) looks along -x, an angle of pi, and gets 32767 rather than 32768
  // because of the truncation.
  const Case cases[] = {
      {{0, 500, 40}, {0, 0, 92.74f}, -16383},  // -pi/2 times 32768/pi in single precision
      {{500, 0, 40}, {0, 0, 92.74f}, 32767},    {{-500, 0, 40}, {0, 0, 92.74f}, 0},
      {{-500, -500, 40}, {0, 0, 92.74f}, 8191}, {{0, 0, 40}, {0, 0, 92.74f}, 0},  // atan2(0, 0)
      {{100, 100, 40}, {100, 100, 0}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(approachYaw(c.car, c.ball), c.yaw) << c.car.x << ", " << c.car.y;
  }
}

TEST(FixedTurnConversions, YawWithinMargin) {
  struct Case {
    std::int32_t yaw;
    std::int32_t target;
    std::int32_t margin;
    bool passes;
  };
  // The distance is taken the short way round and both ends of the margin count as inside. For
  // -32000 against 32000 the difference is -64000, and adding a turn of 65536 leaves 1536, which
  // is within 3640. The extreme integers make sure that neither the difference nor target plus
  // margin overflows.
  const Case cases[] = {
      {-12744, -16384, 3640, true},  // t + m
      {-12743, -16384, 3640, false},
      {-20024, -16384, 3640, true},  // t - m
      {-20025, -16384, 3640, false},
      {49152, -16384, 3640, true},   // a full turn later
      {16384, -16384, 3640, false},  // half a turn apart: compared as they are
      {16384, -16384, 32767, false},
      {16384, -16384, 32768, true},
      {-16384, -16384, 0, true},
      {-16384, -16384, -1, false},   // a negative margin lets nothing pass
      {-32000, 32000, 3640, true},   // across the wrap
      {kIntMin, kIntMax, 0, false},  // aligned 1 apart, without overflow
      {kIntMin, kIntMax, 1, true},
      {kIntMax, kIntMax, kIntMax, true},
      {kIntMax, kIntMax, kIntMin, false},
      {kIntMin, kIntMin, kIntMin, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(yawWithinMargin(c.yaw, c.target, c.margin), c.passes)
        << c.yaw << " vs " << c.target << " +- " << c.margin;
  }
}

TEST(FixedTurn, DefaultPlacement) {
  test::PluginFixture f;
  // Leftovers of an earlier drill, all to be undone by the start.
  f.car().actor.velocity = {5, 5, 5};
  // Angular velocity, the dodge and the movable flags are set as well, because a drill that reset
  // only position and speed would carry the old motion into the new attempt.
  f.car().actor.angularVelocity = {1, 1, 1};
  f.car().actor.movable = false;
  f.car().dodgeActive = true;
  f.car().boostAmount = 0.25f;
  f.ball().velocity = {7, 7, 7};
  f.ball().angularVelocity = {2, 2, 2};
  f.ball().movable = false;
  f.run("turn_start_fixed");

  const Velkor::CarState& car = f.car();
  expectVector(car.actor.location, -1000.0f, -500.0f, 40.0f);
  // Yaw 12743 is what settingToYaw gives for 160 degrees; the target yaw and margin checked below
  // match 0 and 20 degrees.
  EXPECT_EQ(car.actor.rotation, (Rotator{0, 12743, 0}));
  expectVector(car.actor.velocity, 0, 0, 0);
  expectVector(car.actor.angularVelocity, 0, 0, 0);
  EXPECT_TRUE(car.actor.movable);
  EXPECT_FALSE(car.dodgeActive);
  EXPECT_EQ(car.boostAmount, 1.0f);

  expectVector(f.ball().location, 0.0f, 0.0f, 92.74f);
  expectVector(f.ball().velocity, 0, 0, 0);
  expectVector(f.ball().angularVelocity, 0, 0, 0);
  EXPECT_TRUE(f.ball().movable);

  const FixedTurnExercise& ex = *f.plugin->fixedExercise;
  EXPECT_EQ(ex.targetRotation, (Rotator{0, -16384, 0}));
  EXPECT_EQ(ex.targetMargin, 3640);
  EXPECT_TRUE(ex.active);
  EXPECT_FALSE(ex.ballHit);
  // The first input tick after a start is not recorded; the flag is still set here because no tick
  // has run yet.
  EXPECT_TRUE(ex.skipNextTick);
  EXPECT_EQ(ex.currentRecord, 0);
}

TEST(FixedTurn, PlacementFollowsTheSettings) {
  struct Case {
    const char* rot;
    float vx;
    float vy;
  };
  // The car is launched along its heading at turn_fixed_carspeed.
  const Case cases[] = {
      {"90", 1000.0f, 0.0f},           {"180", 0.0f, 1000.0f}, {"0", 0.0f, -1000.0f},
      {"135", 707.10678f, 707.10678f}, {"nan", 1000.0f, 0.0f},  // a NaN angle reads as yaw 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rot);
    // The car's speed follows its heading, while the ball's speed goes straight into y. A rotation
    // of 135 is yaw 8192, an eighth of a turn, so 1000 splits into 707.1 on each axis.
    Fixed f(Settings{{"turn_fixed_rot", c.rot},
                     {"turn_fixed_carspeed", "1000"},
                     {"turn_fixed_x", "250"},
                     {"turn_fixed_y", "-75.5"},
                     {"turn_fixed_ballspeed", "-300"},
                     {"turn_fixed_targetrot", "45"},
                     {"turn_fixed_targetmargin", "-20"}});
    expectVector(f.car().actor.location, 250.0f, -75.5f, 40.0f);
    // The tolerance covers rounding, since the heading is turned into x and y parts.
    expectVector(f.car().actor.velocity, c.vx, c.vy, 0.0f, 0.01f);
    expectVector(f.ball().velocity, 0.0f, -300.0f, 0.0f);
    EXPECT_EQ(f.exercise().targetRotation.yaw, -8192);
    // The negative margin reaches the exercise unclamped; with it no approach can pass.
    EXPECT_EQ(f.exercise().targetMargin, -3640);
  }
}

TEST(FixedTurn, BoostSettingIsHundredthsOfATankUnclamped) {
  // A full tank is 1.0 in the car's state, so 150 gives 1.5 and -20 gives -0.2, with no limit at
  // either end.
  const std::pair<const char*, float> cases[] = {
      {"50", 0.5f}, {"0", 0.0f}, {"150", 1.5f}, {"-20", -0.2f}};
  for (const auto& [setting, amount] : cases) {
    Fixed f(Settings{{"turn_fixed_boost", setting}});
    EXPECT_FLOAT_EQ(f.car().boostAmount, amount) << setting;
  }
}

TEST(FixedTurn, ContactJudgesFacingThenApproach) {
  struct Case {
    const char* name;
    Settings settings;
    float x;  // car position; the ball is at (0, 0)
    float y;
    int yaw;
    bool frozen;
  };
  // Defaults: target yaw -16384 (along -y), margin 3640; a car at (0, 500) travels along -y
  // into the ball (approach yaw -16383).
  const Case cases[] = {
      {"facing and travelling along the target", {}, 0, 500, -16384, false},
      {"facing at t + m", {}, 0, 500, -12744, false},
      {"facing one beyond t + m", {}, 0, 500, -12743, true},
      {"facing at t - m", {}, 0, 500, -20024, false},
      {"facing one beyond t - m", {}, 0, 500, -20025, true},
      {"facing 49152, the target a turn later", {}, 0, 500, 49152, false},
      {"facing right but reaching the ball from the side", {}, 500, 0, -16384, true},
      {"travelling right but facing outside the margin", {}, 0, 500, 0, true},
      {"facing half a turn away", {}, 0, 500, 16384, true},
      {"freeze off never freezes", {{"turn_fixed_freeze", "0"}}, 500, 0, 16384, false},
      {"a margin of 180 degrees lets everything pass",
       {{"turn_fixed_targetmargin", "180"}},
       500,
       0,
       16384,
       false},
      {"a negative margin lets nothing pass",
       {{"turn_fixed_targetmargin", "-20"}},
       0,
       500,
       -16384,
       true},
      {"atan2(0, 0) is approach yaw 0", {{"turn_fixed_targetrot", "90"}}, 0, 0, 0, false},
      {"atan2(0, 0) against the default target", {}, 0, 0, -16384, true},
  };
  // Facing and approach must both lie within the margin. From (500, 0) the approach yaw is 32767,
  // which is 16385 from the target -16384 the short way round, so the car freezes although it
  // faces correctly. A margin of 180 degrees is 32768 units, the largest distance there can be, so
  // it lets everything pass.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixed f(c.settings);
    // Two identical ticks are needed to get one snapshot, which is why the path checked at the end
    // has a single point.
    f.tick({.x = c.x, .y = c.y, .yaw = c.yaw, .throttle = 1.0f});  // skipped
    f.tick({.x = c.x, .y = c.y, .yaw = c.yaw, .throttle = 1.0f});
    f.contact(c.x, c.y, c.yaw);
    EXPECT_EQ(f.frozen(), c.frozen);
    // frozen() being false does not rule out that just one of the two was locked, so both flags
    // are checked.
    if (!c.frozen) {
      EXPECT_TRUE(f.car().actor.movable);
      EXPECT_TRUE(f.ball().movable);
    }
    // In every case the turn is over and shown.
    const FixedTurnExercise& ex = f.exercise();
    EXPECT_TRUE(ex.ballHit);
    EXPECT_FALSE(ex.active);
    EXPECT_EQ(ex.currentRecord, 1);
    EXPECT_EQ(ex.records[0].path.size(), 1u);
  }
}

TEST(FixedTurn, OnlyTheFirstContactCounts) {
  Fixed f;
  f.contact(0, 500, -16384);
  ASSERT_FALSE(f.frozen());
  f.contact(500, 0, 0);  // a wrong approach, too late to matter
  EXPECT_TRUE(f.car().actor.movable);
  EXPECT_TRUE(f.ball().movable);
  EXPECT_EQ(f.exercise().currentRecord, 1);  // no second flip
  // No tick ran before the contact, so the record is empty and its analysis logs this line. The
  // count of one shows that the second contact did not analyse again.
  EXPECT_EQ(f.log.back(), "analyze: no snapshots");
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "analyze: no snapshots"), 1);
}

TEST(FixedTurn, RecordsFromTheSecondTickUntilTheContact) {
  Fixed f;
  // The x values number the ticks: 1 is skipped, and 2, 3 and 4 become the three snapshots.
  for (int i = 1; i <= 4; ++i) f.tick({.x = static_cast<float>(i), .throttle = 1.0f});
  FixedTurnExercise& ex = f.exercise();
  ASSERT_EQ(ex.records[0].snapshots.size(), 3u);
  EXPECT_EQ(ex.records[0].snapshots.front().location.x, 2.0f);
  f.contact(0, 500, -16384);
  f.tick({.x = 9.0f});
  EXPECT_EQ(ex.records[0].snapshots.size(), 3u);
  EXPECT_TRUE(drawsCaption(f.frame(), 3));

  // The drill again: placed anew, the graph gone, the first tick skipped once more.
  f.contact(500, 0, 0);
  // ex is read again after the reset, so the reset has to restart the same exercise object rather
  // than replace it.
  f.run("turn_reset");
  EXPECT_EQ(ex.currentRecord, 0);
  EXPECT_TRUE(ex.records[0].snapshots.empty());
  EXPECT_FALSE(drawsCaption(f.frame(), 3));
  expectVector(f.car().actor.location, -1000.0f, -500.0f, 40.0f);
  f.tick({.x = 5.0f});
  f.tick({.x = 6.0f});
  ASSERT_EQ(ex.records[0].snapshots.size(), 1u);
  EXPECT_EQ(ex.records[0].snapshots[0].location.x, 6.0f);
}

TEST(FixedTurn, ResetAndStopReleaseAFreeze) {
  Fixed f;
  // Reaching the ball from the side while facing yaw 0 fails the default target, so this contact
  // is certain to freeze.
  f.contact(500, 0, 0);
  ASSERT_TRUE(f.frozen());
  f.run("turn_reset");
  EXPECT_TRUE(f.car().actor.movable);
  EXPECT_TRUE(f.ball().movable);

  f.contact(500, 0, 0);
  ASSERT_TRUE(f.frozen());
  // The count before clearing makes the zero after it meaningful: the hook was there and has been
  // removed.
  EXPECT_EQ(f.host.hooks().count(test::kBallImpact), 1u);
  f.run("turn_clear_exercise");
  EXPECT_TRUE(f.car().actor.movable);
  EXPECT_TRUE(f.ball().movable);
  EXPECT_FALSE(f.exercise().active);
  EXPECT_EQ(f.host.hooks().count(test::kBallImpact), 0u);
  EXPECT_EQ(f.host.hooks().count(test::kVehicleInput), 0u);
  EXPECT_EQ(f.host.drawables().count(), 0u);
}

TEST(FixedTurn, WithoutAGameEventNothingIsTouchedOrRecorded) {
  test::PluginFixture f;
  // Without a game event the start command and the contact still run their course and set ballHit,
  // but no car or ball is moved and no tick is recorded.
  f.host.game().serverPresent = false;
  f.car().actor.location = {1.0f, 2.0f, 3.0f};
  f.run("turn_start_fixed");
  expectVector(f.car().actor.location, 1.0f, 2.0f, 3.0f);
  f.tick({.x = 1.0f, .throttle = 1.0f});
  f.tick({.x = 2.0f, .throttle = 1.0f});
  f.fire(test::kBallImpact);
  const FixedTurnExercise& ex = *f.plugin->fixedExercise;
  EXPECT_TRUE(ex.ballHit);
  EXPECT_TRUE(ex.records[0].snapshots.empty());
  EXPECT_EQ(f.log.back(), "analyze: no snapshots");
  EXPECT_TRUE(f.frame().empty());
  f.run("turn_clear_exercise");
  EXPECT_TRUE(f.car().actor.movable);
}

// "Project x y z sx sy" as numbers.
struct Projected {
  // The point in the world that was projected, followed by the pixel it landed on.
  float x, y, z;
  int sx, sy;
};

std::vector<Projected> projections(const std::vector<std::string>& calls) {
  std::vector<Projected> out;
  for (const std::string& call : calls) {
    Projected p{};
    // sscanf returns how many values it converted. Five means a complete projection; other canvas
    // calls fail at the first word and are skipped.
    if (std::sscanf(call.c_str(), "Project %f %f %f %d %d", &p.x, &p.y, &p.z, &p.sx, &p.sy) == 5) {
      out.push_back(p);
    }
  }
  return out;
}

// Builds the exact text the recording canvas logs for a line, so expected and recorded calls can
// be compared as strings.
std::string line(int x1, int y1, int x2, int y2) {
  return "DrawLine " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) +
         " " + std::to_string(y2);
}

TEST(FixedTurn, TargetLinesDuringTheApproach) {
  // Target along +x (yaw 0) with 20 degrees either side: the edges lie 200 units behind the
  // ball, 20 degrees to either side of -x.
  Fixed f(Settings{{"turn_fixed_targetrot", "90"}});
  // The ball is moved after the start, so the lines must be worked out from its current position
  // when the frame is drawn.
  f.ball().location = {1000.0f, -2000.0f, 92.74f};
  const auto calls = f.frame();

  const auto points = projections(calls);
  ASSERT_EQ(points.size(), 3u);
  // E1 for t + m, E2 for t - m, then the ball on the ground.
  const float expected[3][2] = {
      {1000.0f - 187.94435f, -2000.0f - 68.38801f},
      {1000.0f - 187.94435f, -2000.0f + 68.38801f},
      {1000.0f, -2000.0f},
  };
  // The offsets use the truncated margin: 3640 units are 19.995 degrees, and 200 times its cosine
  // and sine give 187.944 and 68.388. Exactly 20 degrees would give 187.939 and 68.404, outside
  // the tolerance.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(points[i].x, expected[i][0], 0.01f);
    EXPECT_NEAR(points[i].y, expected[i][1], 0.01f);
    // The lines lie on the ground, although the ball's centre is at 92.74.
    EXPECT_EQ(points[i].z, 0.0f);
  }
  EXPECT_EQ(calls[3], "SetColor 255 0 0 255");
  // Three projections and one colour call come first. Each thick line is then nine thin ones,
  // shifted by -1, 0 and 1 in both directions, so entries 4 to 12 are the first line and 13 to 21
  // the second.
  ASSERT_EQ(calls.size(), 4u + 18u);  // two thick lines, no graph
  const Projected& b = points[2];
  EXPECT_EQ(calls[4], line(b.sx - 1, b.sy - 1, points[0].sx - 1, points[0].sy - 1));
  EXPECT_EQ(calls[12], line(b.sx + 1, b.sy + 1, points[0].sx + 1, points[0].sy + 1));
  EXPECT_EQ(calls[13], line(b.sx - 1, b.sy - 1, points[1].sx - 1, points[1].sy - 1));
  EXPECT_EQ(calls[21], line(b.sx + 1, b.sy + 1, points[1].sx + 1, points[1].sy + 1));

  f.contact(-300.0f, -2000.0f, 0);  // the lines go once the ball is hit
  EXPECT_TRUE(projections(f.frame()).empty());
}

// From the command to the drawn graph: a car that swings round and meets the ball along -y.
TEST(FixedTurn, EndToEndGraph) {
  test::PluginFixture f;
  f.set("turn_mode", "fixed");
  // Setting turn_mode is enough to start the drill; no start command is run here.
  ASSERT_NE(f.plugin->fixedExercise, nullptr);
  EXPECT_FALSE(projections(f.frame()).empty());  // target lines, no graph yet

  f.tick({.x = -1000.0f, .y = -500.0f, .yaw = 12743, .throttle = 1.0f});  // skipped
  const int steps = 12;
  for (int i = 0; i < steps; ++i) {
    // Round a half circle from the start to a point above the ball.
    const double a = 3.141592653589793 * i / (steps - 1);
    // Steering lasts for the first ten of these ticks and boost for the first four, so the graph
    // has a run of 4 with both and then a run with steering alone.
    f.tick({.x = static_cast<float>(-500.0 - 500.0 * std::cos(a)),
            .y = static_cast<float>(-500.0 + 1000.0 * std::sin(a)),
            .yaw = 12743 - 2600 * i,
            .throttle = 1.0f,
            .steer = i < steps - 2 ? -1.0f : 0.0f,
            .boost = i < 4});
  }
  // This tick brings the record to 13 snapshots, steps + 1, because the one before the loop was
  // skipped.
  f.tick({.x = 0.0f, .y = 400.0f, .yaw = -16384, .throttle = 1.0f});
  // The contact judges the car as it stands when the event fires, not the last snapshot. From (0,
  // 150) it travels along -y into the ball, approach yaw -16383, one unit off the target.
  f.car().actor.location = {0.0f, 150.0f, 17.0f};
  f.car().actor.rotation = {0, -16384, 0};
  f.fire(test::kBallImpact);

  EXPECT_TRUE(f.car().actor.movable);  // a good approach: no freeze
  const auto calls = f.frame();
  EXPECT_TRUE(projections(calls).empty());
  EXPECT_TRUE(drawsCaption(calls, steps + 1));
  // Thirteen points are joined by twelve segments, and each segment is drawn as nine shifted
  // lines.
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& c) { return c.starts_with("DrawLine"); }),
            9 * steps);
  EXPECT_TRUE(contains(calls, "DrawString \"boost + steer\" 1 1"));  // legend
  EXPECT_TRUE(contains(calls, "DrawString \"4\" 1 1"));              // the boosted run
}

}  // namespace
