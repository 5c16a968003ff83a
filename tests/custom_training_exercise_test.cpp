// The custom-training turn exercise, driven through the plugin and the host's game events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "exercises/CustomTrainingTurnExercise.h"
#include "exercises/FreeTurnExercise.h"
#include "support/PluginFixture.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Training : test::PluginFixture {
  Training() { run("turn_start_customtraining"); }
  CustomTrainingTurnExercise& exercise() { return *plugin->customTrainingExercise; }
  // Tick i puts the car at x = i, so a snapshot tells which tick it came from.
  void play(std::initializer_list<float> throttles) {
    for (float throttle : throttles) {
      tick({.x = static_cast<float>(played++), .throttle = throttle, .steer = 0.5f});
    }
  }
  std::vector<float> recordedTicks(int record) {
    std::vector<float> xs;
    for (const auto& s : exercise().records[record].snapshots) xs.push_back(s.location.x);
    return xs;
  }
  long noSnapshotLines() { return std::count(log.begin(), log.end(), "analyze: no snapshots"); }
  int played = 0;
};

bool drawsCaption(const std::vector<std::string>& calls, int ticks) {
  const std::string caption = "DrawString \"Total # ticks: " + std::to_string(ticks) + "\"";
  return std::find(calls.begin(), calls.end(), caption) != calls.end();
}

TEST(CustomTraining, RecordsEveryTickWithThrottle) {
  Training f;
  f.play({0.0f, 1.0f, 0.0f, -1.0f, -0.0f, kNaN, 1e-30f, 0.0f});
  f.host.game().carPresent = false;  // a tick without a car records nothing
  f.play({1.0f});
  f.host.game().carPresent = true;
  EXPECT_EQ(f.recordedTicks(0), (std::vector<float>{1, 3, 5, 6}));
  EXPECT_EQ(f.exercise().records[0].snapshots[1].throttle, -1.0f);
  EXPECT_TRUE(std::isnan(f.exercise().records[0].snapshots[2].throttle));
  EXPECT_TRUE(f.recordedTicks(1).empty());
}

TEST(CustomTraining, FirstContactEndsTheTurnAndLaterOnesAreIgnored) {
  Training f;
  f.play({1.0f, 1.0f, 1.0f});
  f.fire(test::kBallImpact);
  CustomTrainingTurnExercise& ex = f.exercise();
  EXPECT_TRUE(ex.ballHit);
  EXPECT_FALSE(ex.active);
  EXPECT_EQ(ex.currentRecord, 1);
  EXPECT_EQ(ex.records[0].path.size(), 3u);

  f.play({1.0f, 1.0f});  // after the contact: not recorded
  f.fire(test::kBallImpact);
  EXPECT_EQ(ex.currentRecord, 1);  // no second flip
  EXPECT_EQ(f.recordedTicks(0), (std::vector<float>{0, 1, 2}));
  EXPECT_TRUE(f.recordedTicks(1).empty());
  EXPECT_TRUE(drawsCaption(f.frame(), 3));
}

TEST(CustomTraining, ContactBeforeAnyThrottleEndsAnEmptyTurn) {
  Training f;
  f.play({0.0f, 0.0f});
  f.fire(test::kBallImpact);
  EXPECT_EQ(f.noSnapshotLines(), 1);
  EXPECT_TRUE(f.frame().empty());
  f.play({1.0f});  // nothing is recorded until the next round
  f.fire(test::kBallImpact);
  EXPECT_EQ(f.noSnapshotLines(), 1);
  EXPECT_TRUE(f.recordedTicks(0).empty());
  EXPECT_TRUE(f.recordedTicks(1).empty());

  f.fire(test::kNewRound);
  f.play({1.0f});
  EXPECT_EQ(f.recordedTicks(0), (std::vector<float>{3}));
}

TEST(CustomTraining, NewRoundStartsRecordingAfresh) {
  Training f;
  // While recording: the ticks so far are dropped.
  f.play({1.0f, 1.0f, 1.0f});
  f.fire(test::kNewRound);
  f.play({1.0f, 0.0f, 1.0f});
  EXPECT_EQ(f.recordedTicks(0), (std::vector<float>{3, 5}));

  // After a contact: the graph goes and the next turn starts from an empty record.
  f.fire(test::kBallImpact);
  ASSERT_TRUE(drawsCaption(f.frame(), 2));
  f.fire(test::kNewRound);
  CustomTrainingTurnExercise& ex = f.exercise();
  EXPECT_TRUE(ex.active);
  EXPECT_FALSE(ex.ballHit);
  EXPECT_EQ(ex.currentRecord, 0);
  EXPECT_TRUE(f.frame().empty());
  f.play({1.0f});
  EXPECT_EQ(f.recordedTicks(0), (std::vector<float>{6}));
}

TEST(CustomTraining, TurnResetActsLikeANewRound) {
  Training f;
  f.play({1.0f, 1.0f});
  f.fire(test::kBallImpact);
  f.run("turn_reset");
  EXPECT_TRUE(f.exercise().active);
  EXPECT_TRUE(f.frame().empty());
  f.play({1.0f});
  EXPECT_EQ(f.recordedTicks(0), (std::vector<float>{2}));
}

TEST(CustomTraining, CountdownRestartsTheExerciseWhileTheSettingIsOn) {
  test::PluginFixture f;
  f.set("turn_mode", "free");
  f.fire(test::kCountdown);  // turn_customtraining is off by default
  EXPECT_EQ(f.plugin->customTrainingExercise, nullptr);

  f.set("turn_customtraining", "1");
  EXPECT_EQ(f.plugin->customTrainingExercise, nullptr);  // nothing until the countdown
  f.fire(test::kCountdown);
  ASSERT_NE(f.plugin->customTrainingExercise, nullptr);
  CustomTrainingTurnExercise& ex = *f.plugin->customTrainingExercise;
  EXPECT_EQ(f.plugin->activeExercise, static_cast<TurnExercise*>(&ex));
  EXPECT_FALSE(f.plugin->freeExercise->active);

  // A finished turn, then the next countdown: restarted with both records empty.
  f.tick({.x = 1.0f, .throttle = 1.0f});
  f.fire(test::kBallImpact);
  ASSERT_TRUE(drawsCaption(f.frame(), 1));
  f.fire(test::kCountdown);
  EXPECT_EQ(f.plugin->customTrainingExercise, &ex);
  EXPECT_TRUE(ex.active);
  EXPECT_EQ(ex.currentRecord, 0);
  EXPECT_TRUE(ex.records[0].snapshots.empty());
  EXPECT_TRUE(ex.records[1].snapshots.empty());
  EXPECT_TRUE(f.frame().empty());
  // Restarting does not pile up hooks or drawables.
  EXPECT_EQ(f.host.hooks().count(test::kVehicleInput), 1u);
  EXPECT_EQ(f.host.hooks().count(test::kBallImpact), 1u);
  EXPECT_EQ(f.host.hooks().count(test::kNewRound), 1u);
  EXPECT_EQ(f.host.drawables().count(), 1u);

  // Switching the setting off clears the exercise and removes every hook.
  f.set("turn_customtraining", "0");
  EXPECT_EQ(f.plugin->activeExercise, nullptr);
  EXPECT_FALSE(ex.active);
  EXPECT_EQ(f.host.hooks().count(test::kVehicleInput), 0u);
  EXPECT_EQ(f.host.hooks().count(test::kBallImpact), 0u);
  EXPECT_EQ(f.host.hooks().count(test::kNewRound), 0u);
  EXPECT_EQ(f.host.drawables().count(), 0u);
  f.fire(test::kCountdown);
  EXPECT_EQ(f.plugin->activeExercise, nullptr);
}

TEST(CustomTraining, LeavesCarBallAndSettingsAlone) {
  Training f;
  f.car().actor.velocity = {100.0f, 0.0f, 0.0f};
  f.ball().location = {50.0f, 60.0f, 93.0f};
  f.ball().velocity = {0.0f, 5.0f, 0.0f};
  f.play({1.0f, 1.0f});
  f.fire(test::kBallImpact);
  f.fire(test::kNewRound);
  f.run("turn_clear_exercise");
  EXPECT_EQ(f.car().actor.velocity.x, 100.0f);
  EXPECT_TRUE(f.car().actor.movable);
  EXPECT_EQ(f.ball().location.x, 50.0f);
  EXPECT_EQ(f.ball().velocity.y, 5.0f);
  EXPECT_TRUE(f.ball().movable);
  EXPECT_EQ(f.host.console().findCvar("turn_customtraining")->value, "0");
  EXPECT_EQ(f.host.console().findCvar("turn_mode")->value, "off");
}

// From the training countdown to the drawn graph.
TEST(CustomTraining, EndToEndGraph) {
  test::PluginFixture f;
  f.set("turn_customtraining", "1");
  f.fire(test::kCountdown);
  ASSERT_NE(f.plugin->customTrainingExercise, nullptr);

  f.tick({.x = 0.0f, .y = 0.0f, .yaw = 16384, .throttle = 0.0f});  // waiting for throttle
  for (int i = 0; i < 8; ++i) {
    // Along +y, drifting towards -x, with powerslide for the last three ticks.
    f.tick({.x = -10.0f * i,
            .y = 100.0f * i,
            .yaw = 16384 - 300 * i,
            .throttle = 1.0f,
            .steer = -0.5f,
            .powerslide = i >= 5});
  }
  EXPECT_TRUE(f.frame().empty());
  f.fire(test::kBallImpact);

  const auto calls = f.frame();
  EXPECT_TRUE(drawsCaption(calls, 8));
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& c) { return c.starts_with("DrawLine"); }),
            9 * 7);
  // Runs: five steering ticks, then three with powerslide as well.
  const auto has = [&](const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  };
  EXPECT_TRUE(has("DrawString \"5\" 1 1"));
  EXPECT_TRUE(has("DrawString \"3\" 1 1"));
  EXPECT_TRUE(has("DrawString \"powerslide + steer\" 1 1"));
  // The path ends right of its start, so the graph hangs from the bottom-left corner and its
  // first segment starts there, at (300, 580), shifted by (-1, -1).
  EXPECT_FALSE(f.plugin->customTrainingExercise->records[0].extendsLeft);
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                          [](const std::string& c) { return c.starts_with("DrawLine 299 579 "); }));
}

}  // namespace
