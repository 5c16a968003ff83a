// The free turn exercise, driven through the plugin's commands and the host's car-input event.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "exercises/FreeTurnExercise.h"
#include "support/PluginFixture.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One input tick: the car's yaw, its steering and its pitch.
struct Step {
  int yaw = 0;
  float steer = 0.0f;
  int pitch = 0;
};

std::vector<Step> repeat(int count, Step step) {
  return std::vector<Step>(count, step);
}

std::vector<Step> join(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// count ticks whose yaw moves by delta each, starting one delta after from.
std::vector<Step> rotating(int count, int from, int delta, float steer) {
  std::vector<Step> steps;
  for (int i = 1; i <= count; ++i) steps.push_back({from + i * delta, steer});
  return steps;
}

struct Free : test::PluginFixture {
  FreeTurnExercise& exercise() { return *plugin->freeExercise; }
  // Tick i puts the car at x = i, so a snapshot tells which tick it came from.
  void play(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      car().actor.rotation.pitch = s.pitch;
      tick({.x = static_cast<float>(played++), .yaw = s.yaw, .steer = s.steer});
    }
  }
  int played = 0;
};

bool drawsCaption(const std::vector<std::string>& calls, int ticks) {
  const std::string caption = "DrawString \"Total # ticks: " + std::to_string(ticks) + "\"";
  return std::find(calls.begin(), calls.end(), caption) != calls.end();
}

struct FreeCase {
  const char* name;
  const char* threshold;
  std::vector<Step> steps;
  int begin;  // the tick whose snapshot is the first of the record; -1: no turn began
  int end;    // the tick that ended the turn (the record's last snapshot); -1: not ended
  int recorded;
};

TEST(FreeTurn, TickSequences) {
  const Step steer{0, 1.0f};
  const Step straight{0, 0.0f};
  const FreeCase cases[] = {
      {"steer 0 while the car spins", "30", rotating(60, 0, 2000, 0.0f), -1, -1, 0},
      {"-0.0 never begins a turn", "30", rotating(60, 0, 2000, -0.0f), -1, -1, 0},
      {"a tiny steer begins on its tick", "30", join({repeat(3, straight), {{0, 1e-45f}}}), 3, -1,
       1},
      {"a NaN steer begins on its tick", "30",
       join({repeat(2, straight), {{0, kNaN}}, repeat(5, straight)}), 2, -1, 6},
      {"-0.0 counts as straight", "3", join({{steer}, repeat(4, {0, -0.0f})}), 0, 4, 5},
      {"a steering tick neither counts nor restarts: 10 + 1 + 20 is 30", "30",
       join({{steer}, repeat(10, straight), {{0, -0.5f}}, repeat(20, straight)}), 0, -1, 32},
      {"... and the next straight tick is the 31st", "30",
       join({{steer}, repeat(10, straight), {{0, -0.5f}}, repeat(21, straight)}), 0, 32, 33},
      {"30 straight ticks do not end a turn", "30", join({{steer}, repeat(30, straight)}), 0, -1,
       31},
      {"the 31st straight tick ends it; later ticks wait", "30",
       join({{steer}, repeat(36, straight)}), 0, 31, 32},
      {"yaw +100 is straight", "0", {steer, {100, 0.0f}}, 0, 1, 2},
      {"yaw -100 is straight", "0", {steer, {-100, 0.0f}}, 0, 1, 2},
      {"yaw +101 sets the count back to 0",
       "1",
       {steer, straight, {101, 0.0f}, {101, 0.0f}, {101, 0.0f}},
       0,
       4,
       5},
      {"yaw -101 sets the count back to 0",
       "1",
       {steer, straight, {-101, 0.0f}, {-101, 0.0f}, {-101, 0.0f}},
       0,
       4,
       5},
      {"compared with the previous tick, not the turn's start", "3",
       join({{steer}, rotating(4, 0, 100, 0.0f)}), 0, 4, 5},
      {"32760 to -32760 is 16 units: straight", "0", {{32760, 1.0f}, {-32760, 0.0f}}, 0, 1, 2},
      {"32768 apart is not straight",
       "1",
       {steer, straight, {32768, 0.0f}, {32768, 0.0f}, {32768, 0.0f}},
       0,
       4,
       5},
      {"pitch may change on a straight tick",
       "2",
       {steer, {0, 0.0f, 5000}, {0, 0.0f, 10000}, {0, 0.0f, -3000}},
       0,
       3,
       4},
      {"threshold 0 ends on the first straight tick", "0", join({repeat(3, steer), {straight}}), 0,
       3, 4},
      {"a negative threshold acts as 0", "-5", join({repeat(3, steer), {straight}}), 0, 3, 4},
      {"steering ticks never end a turn", "-5", repeat(6, steer), 0, -1, 6},
      {"a huge threshold saturates and never ends", "99999999999",
       join({{steer}, repeat(100, straight)}), 0, -1, 101},
  };
  for (const FreeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Free f;
    f.set("turn_free_straight_treshold", c.threshold);
    f.run("turn_start_free");
    f.play(c.steps);

    FreeTurnExercise& ex = f.exercise();
    const bool began = c.begin >= 0;
    const bool ended = c.end >= 0;
    EXPECT_EQ(ex.inTurn, began && !ended);
    EXPECT_EQ(ex.currentRecord, ended ? 1 : 0);
    const auto& snapshots = ex.records[0].snapshots;
    ASSERT_EQ(snapshots.size(), static_cast<std::size_t>(c.recorded));
    // The record holds exactly the ticks from the beginning one on, in order.
    for (std::size_t i = 0; i < snapshots.size(); ++i) {
      EXPECT_EQ(snapshots[i].location.x, static_cast<float>(c.begin) + static_cast<float>(i));
    }
    if (ended) {
      EXPECT_EQ(snapshots.back().location.x, static_cast<float>(c.end));
      EXPECT_EQ(ex.records[0].path.size(), snapshots.size());  // analysed
    }
    EXPECT_TRUE(ex.records[1].snapshots.empty());
  }
}

TEST(FreeTurn, ThresholdIsReadOnEveryStraightTick) {
  Free f;
  f.set("turn_free_straight_treshold", "100");
  f.run("turn_start_free");
  f.play(join({{{0, 1.0f}}, repeat(5, {0, 0.0f})}));
  EXPECT_TRUE(f.exercise().inTurn);
  f.set("turn_free_straight_treshold", "3");
  f.play({{0, 0.0f}});
  EXPECT_FALSE(f.exercise().inTurn);
  EXPECT_EQ(f.exercise().records[0].snapshots.size(), 7u);
}

TEST(FreeTurn, EachTurnFillsTheOtherRecordWhileTheLastOneIsShown) {
  Free f;
  f.set("turn_free_straight_treshold", "2");
  f.run("turn_start_free");
  EXPECT_TRUE(f.frame().empty());  // no finished turn yet

  f.play(join({repeat(4, {0, 1.0f}), repeat(3, {0, 0.0f})}));  // 7 ticks
  EXPECT_EQ(f.exercise().currentRecord, 1);
  EXPECT_TRUE(drawsCaption(f.frame(), 7));

  // The second turn is recorded into records[1] while the first stays on screen.
  f.play(join({repeat(2, {0, 1.0f}), repeat(2, {0, 0.0f})}));
  EXPECT_TRUE(f.exercise().inTurn);
  EXPECT_EQ(f.exercise().records[1].snapshots.size(), 4u);
  EXPECT_TRUE(drawsCaption(f.frame(), 7));

  f.play({{0, 0.0f}});
  EXPECT_EQ(f.exercise().currentRecord, 0);
  EXPECT_EQ(f.exercise().records[0].snapshots.size(), 7u);  // kept, no longer the target
  EXPECT_TRUE(drawsCaption(f.frame(), 5));
}

TEST(FreeTurn, ResetDropsTheTurnInProgress) {
  Free f;
  f.set("turn_free_straight_treshold", "2");
  f.run("turn_start_free");
  f.play(repeat(5, {0, 1.0f}));
  f.run("turn_reset");
  FreeTurnExercise& ex = f.exercise();
  EXPECT_FALSE(ex.inTurn);
  EXPECT_EQ(ex.straightTicks, 0);
  EXPECT_EQ(ex.records[0].snapshots.size(), 5u);  // kept, not analysed
  EXPECT_TRUE(ex.records[0].path.empty());

  f.play(repeat(4, {0, 0.0f}));  // waiting: nothing recorded, nothing ends
  EXPECT_EQ(ex.records[0].snapshots.size(), 5u);
  EXPECT_EQ(ex.currentRecord, 0);

  f.play({{0, 1.0f}});  // the next steering tick begins a new turn in records[0]
  EXPECT_TRUE(ex.inTurn);
  ASSERT_EQ(ex.records[0].snapshots.size(), 1u);
  EXPECT_EQ(ex.records[0].snapshots[0].location.x, 9.0f);
}

TEST(FreeTurn, ResetAfterAFinishedTurnRecordsIntoRecordZeroAgain) {
  Free f;
  f.set("turn_free_straight_treshold", "0");
  f.run("turn_start_free");
  f.play({{0, 1.0f}, {0, 0.0f}});             // first turn: records[0], now shown
  f.play({{0, 1.0f}, {0, 1.0f}, {0, 1.0f}});  // second turn under way in records[1]
  f.run("turn_reset");
  // The overlay now shows records[1]: snapshots, never analysed, so only legend and caption.
  const auto calls = f.frame();
  EXPECT_TRUE(drawsCaption(calls, 0));
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& c) { return c.starts_with("DrawLine"); }),
            0);
  f.play({{0, 1.0f}});
  EXPECT_EQ(f.exercise().records[0].snapshots.size(), 1u);
  EXPECT_EQ(f.exercise().records[1].snapshots.size(), 3u);
}

TEST(FreeTurn, TicksWithoutACarAreSkipped) {
  Free f;
  f.set("turn_free_straight_treshold", "0");
  f.run("turn_start_free");
  f.host.game().carPresent = false;
  f.play({{0, 1.0f}});  // would begin a turn
  EXPECT_FALSE(f.exercise().inTurn);

  f.host.game().carPresent = true;
  f.play({{0, 1.0f}});
  f.host.game().serverPresent = false;
  f.play({{0, 0.0f}});  // would end it
  EXPECT_TRUE(f.exercise().inTurn);
  EXPECT_EQ(f.exercise().records[0].snapshots.size(), 1u);

  f.host.game().serverPresent = true;
  f.play({{0, 0.0f}});
  EXPECT_FALSE(f.exercise().inTurn);
  EXPECT_EQ(f.exercise().records[0].snapshots.size(), 2u);
}

TEST(FreeTurn, StopUnhooksAndStartBeginsAfresh) {
  Free f;
  f.set("turn_free_straight_treshold", "0");
  f.run("turn_start_free");
  f.run("turn_start_free");  // stop, then start again: one hook, one drawable
  EXPECT_EQ(f.host.hooks().count(test::kVehicleInput), 1u);
  EXPECT_EQ(f.host.drawables().count(), 1u);
  f.play({{0, 1.0f}, {0, 0.0f}, {0, 1.0f}});

  f.run("turn_clear_exercise");
  EXPECT_EQ(f.host.hooks().count(test::kVehicleInput), 0u);
  EXPECT_EQ(f.host.drawables().count(), 0u);
  FreeTurnExercise& ex = f.exercise();
  EXPECT_FALSE(ex.active);
  f.play({{0, 0.0f}, {0, 1.0f}});  // not hooked: nothing changes
  EXPECT_EQ(ex.records[0].snapshots.size(), 2u);
  EXPECT_EQ(ex.records[1].snapshots.size(), 1u);
  ex.tick();  // called directly while inactive: nothing either
  EXPECT_EQ(ex.records[1].snapshots.size(), 1u);

  f.run("turn_start_free");
  EXPECT_EQ(&ex, f.plugin->freeExercise);
  EXPECT_TRUE(ex.active);
  EXPECT_FALSE(ex.inTurn);
  EXPECT_EQ(ex.currentRecord, 0);
  EXPECT_TRUE(ex.records[0].snapshots.empty());
  EXPECT_TRUE(ex.records[1].snapshots.empty());
}

// From the mode setting to the drawn graph: a turn that starts along +x and bends left.
TEST(FreeTurn, EndToEndGraph) {
  test::PluginFixture f;
  f.set("turn_free_straight_treshold", "2");
  f.set("turn_mode", "free");
  ASSERT_NE(f.plugin->freeExercise, nullptr);
  EXPECT_EQ(f.plugin->activeExercise, static_cast<TurnExercise*>(f.plugin->freeExercise));

  f.tick({.x = 0.0f, .y = 0.0f, .yaw = 0, .steer = 0.0f});  // waiting
  f.tick({.x = 0.0f, .y = 0.0f, .yaw = 0, .steer = 1.0f});  // begins the turn
  f.tick({.x = 100.0f, .y = 0.0f, .yaw = 0, .steer = 0.0f});
  f.tick({.x = 200.0f, .y = 0.0f, .yaw = 0, .steer = 0.0f});
  EXPECT_TRUE(f.frame().empty());
  f.tick({.x = 300.0f, .y = 0.0f, .yaw = 0, .steer = 0.0f});  // third straight tick: the end

  const auto calls = f.frame();
  EXPECT_TRUE(drawsCaption(calls, 4));
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& c) { return c.starts_with("DrawLine"); }),
            27);
  // The path runs up from the bottom-left corner (300, 580) of the default square: the
  // heading is drawn upwards. Its first point, 99 units ahead, lands 66 pixels up
  // (spans 0 and 299, factor 200 / 299); the first of nine lines is shifted by (-1, -1).
  EXPECT_NE(std::find(calls.begin(), calls.end(), "DrawLine 299 579 299 513"), calls.end());
  // Runs: one steering tick, then three straight ones.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "DrawString \"1\" 1 1"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "DrawString \"3\" 1 1"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "DrawString \"steer\" 1 1"), calls.end());

  f.set("turn_mode", "off");
  EXPECT_TRUE(f.frame().empty());
}

}  // namespace
