// The exercise base: recording a snapshot per call, clearing a record, the car-input hook
// helpers, and stop followed by start on each of the three exercises.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exercise/TurnExercise.h"
#include "exercise/VehicleInputHook.h"
#include "exercises/CustomTrainingTurnExercise.h"
#include "exercises/FixedTurnExercise.h"
#include "exercises/FreeTurnExercise.h"
#include "support/PluginFixture.h"
#include "support/ProbeExercise.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using test::ProbeExercise;

// The tests work at two levels. A probe exercise is fed straight from the host's car state to
// check what recordSnapshot copies and when it records nothing, while the lifecycle tests start
// each real exercise through its console command in a plugin fixture. Those judge an exercise by
// its active flag, its two records and the number of callbacks registered with the host. kKinds
// holds what differs between the three exercises, so that one test body serves them all.
class RecordSnapshotTest : public ::testing::Test {
 protected:
  // Declaration order matters: the handles are made from the host and the exercise from the
  // handles, and members are built from top to bottom and destroyed in reverse.
  Velkor::Host host;
  test::HostHandles handles{host};
  ProbeExercise exercise{handles.gameWrapper, handles.cvarManager};
};

TEST_F(RecordSnapshotTest, NewExerciseIsIdleWithEmptyRecords) {
  EXPECT_FALSE(exercise.active);
  EXPECT_EQ(exercise.currentRecord, 0);
  EXPECT_TRUE(exercise.records[0].snapshots.empty());
  EXPECT_TRUE(exercise.records[1].snapshots.empty());
  EXPECT_EQ(exercise.gameWrapper, handles.gameWrapper);
  EXPECT_EQ(exercise.cvarManager, handles.cvarManager);
}

TEST_F(RecordSnapshotTest, CopiesTheCarAndItsInput) {
  Velkor::CarState& car = host.game().car;
  // These values have exact binary forms, so the plain float comparisons below are reliable.
  car.actor.location = {1.5f, -2.25f, 17.0f};
  car.actor.rotation = {0, -12345, 0};
  car.input.Throttle = 0.75f;
  car.input.Steer = -1.0f;
  exercise.recordSnapshot();
  // Moving the car after the first snapshot shows that a snapshot is a copy: records[0] must still
  // hold 1.5 while the later ones hold 9. Switching currentRecord at the same time shows that it
  // selects the record written to.
  car.actor.location.x = 9.0f;
  exercise.currentRecord = 1;
  exercise.recordSnapshot();
  exercise.recordSnapshot();

  // An assertion, not an expectation, because the next line indexes the vector and must not run
  // when it is empty.
  ASSERT_EQ(exercise.records[0].snapshots.size(), 1u);
  const TurnSnapshot& s = exercise.records[0].snapshots[0];
  EXPECT_EQ(s.location.x, 1.5f);
  EXPECT_EQ(s.location.y, -2.25f);
  EXPECT_EQ(s.location.z, 17.0f);
  EXPECT_EQ(s.rotation, (Rotator{0, -12345, 0}));
  EXPECT_EQ(s.throttle, 0.75f);
  EXPECT_EQ(s.steer, -1.0f);
  ASSERT_EQ(exercise.records[1].snapshots.size(), 2u);
  EXPECT_EQ(exercise.records[1].snapshots[1].location.x, 9.0f);
  // Nothing else of the exercise changes.
  EXPECT_FALSE(exercise.active);
  EXPECT_EQ(exercise.currentRecord, 1);
  EXPECT_TRUE(exercise.records[1].path.empty());
}

TEST_F(RecordSnapshotTest, BoostIsFlagBitTwoAndPowerslideBitThree) {
  // The masks are 0x4 for boost and 0x8 for powerslide. 0xFFFFFFF3 sets every bit except those two
  // and must give 0 and 0; 0xFFFFFFFF must give 1 and 1, so the fields hold 0 or 1 and not the
  // masked 4 or 8.
  const struct {
    std::uint32_t flags;
    int boost;
    int powerslide;
  } cases[] = {
      {0x0, 0, 0},         {0x4, 1, 0},         {0x8, 0, 1},        {0xC, 1, 1},
      {0x1, 0, 0},         {0x2, 0, 0},         {0x10, 0, 0},       {0x80000000u, 0, 0},
      {0xFFFFFFF3u, 0, 0}, {0xFFFFFFFFu, 1, 1}, {0x4 | 0x20, 1, 0}, {0x8 | 0x3, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("flags " + std::to_string(c.flags));
    host.game().car.input.Flags = c.flags;
    exercise.recordSnapshot();
    // The record grows by one snapshot per case, so the newest is the one to check.
    const TurnSnapshot& s = exercise.records[0].snapshots.back();
    EXPECT_EQ(s.boost, c.boost);
    EXPECT_EQ(s.powerslide, c.powerslide);
  }
}

TEST_F(RecordSnapshotTest, NothingIsRecordedWithoutACarOrGameEvent) {
  host.game().carPresent = false;
  exercise.recordSnapshot();
  // The car comes back before the game event goes, so each of the two calls has exactly one reason
  // to record nothing.
  host.game().carPresent = true;
  host.game().serverPresent = false;
  exercise.recordSnapshot();
  EXPECT_TRUE(exercise.records[0].snapshots.empty());
}

TEST(TurnRecord, ClearEmptiesEverythingButExtendsLeftAndKeepsCapacity) {
  // Both values are tried because a clear that reset extendsLeft to a fixed value would pass with
  // one of them.
  for (const bool extendsLeft : {true, false}) {
    TurnRecord record;
    record.snapshots.resize(40);
    record.path.resize(40, Vector2{3, -4});
    record.styleChanges = {{0, 8}, {5, 9}, {30, 0}};
    record.minX = -7;
    record.maxX = 12;
    record.minY = -3;
    record.maxY = 99;
    record.extendsLeft = extendsLeft;
    const std::size_t capacities[] = {record.snapshots.capacity(), record.path.capacity(),
                                      record.styleChanges.capacity()};
    // Equal capacity alone would not rule out a new block of the same size; the address compared
    // after refilling does.
    const TurnSnapshot* storage = record.snapshots.data();
    record.clear();
    EXPECT_TRUE(record.snapshots.empty());
    EXPECT_TRUE(record.path.empty());
    EXPECT_TRUE(record.styleChanges.empty());
    EXPECT_EQ(record.minX, 0);
    EXPECT_EQ(record.maxX, 0);
    EXPECT_EQ(record.minY, 0);
    EXPECT_EQ(record.maxY, 0);
    EXPECT_EQ(record.extendsLeft, extendsLeft);
    EXPECT_EQ(record.snapshots.capacity(), capacities[0]);
    EXPECT_EQ(record.path.capacity(), capacities[1]);
    EXPECT_EQ(record.styleChanges.capacity(), capacities[2]);
    // Refilling up to the old length appends into the same storage.
    record.snapshots.resize(40);
    EXPECT_EQ(record.snapshots.data(), storage);
  }
}

TEST(VehicleInputHook, HooksAndUnhooksTheCarInputEvent) {
  Velkor::Host host;
  test::HostHandles mine(host);
  test::HostHandles other(host);
  std::vector<std::string> names;
  hookVehicleInput(mine.gameWrapper, [&](const std::string& name) { names.push_back(name); });
  // This callback pushes a fixed word instead of the event name, so the list shows which handle's
  // hook ran and in what order.
  hookVehicleInput(other.gameWrapper, [&](const std::string&) { names.push_back("other"); });
  EXPECT_EQ(host.hooks().count("Function TAGame.Car_TA.SetVehicleInput"), 2u);
  host.fireEvent("Function TAGame.Car_TA.SetVehicleInput");
  EXPECT_THAT(names, ElementsAre("Function TAGame.Car_TA.SetVehicleInput", "other"));
  // Unhooking through one handle must leave the other handle's hook on the same event in place, so
  // the next firing yields "other" alone.
  unhookVehicleInput(mine.gameWrapper);
  names.clear();
  host.fireEvent("Function TAGame.Car_TA.SetVehicleInput");
  EXPECT_THAT(names, ElementsAre("other"));
  unhookVehicleInput(mine.gameWrapper);  // again: nothing left to drop
  EXPECT_EQ(host.hooks().count("Function TAGame.Car_TA.SetVehicleInput"), 1u);
}

// Puts an exercise into a used state: a turn finished into records[0], another under way in
// records[1].
void makeUsed(TurnExercise& exercise) {
  // The sizes 5 and 2 and the maxX of 40 are marks: one test looks for them after stop, another
  // checks that start has wiped them. The active flag and the registered callbacks stay as they
  // were.
  exercise.records[0].snapshots.resize(5);
  exercise.records[0].path.resize(5);
  exercise.records[0].maxX = 40;
  exercise.records[1].snapshots.resize(2);
  exercise.currentRecord = 1;
}

// Counts of what an exercise has registered with the host: drawables, and hooks on each of three
// events. Counts catch a callback registered twice as well as one left behind.
struct Registered {
  std::size_t drawables;
  std::size_t vehicleInput;
  std::size_t ballImpact;
  std::size_t newRound;
};

Registered registered(Velkor::Host& host) {
  return {host.drawables().count(), host.hooks().count(test::kVehicleInput),
          host.hooks().count(test::kBallImpact), host.hooks().count(test::kNewRound)};
}

// What the lifecycle tests need to know about one exercise. The function pointer picks it out of a
// plugin and returns it as the base type, because every fixture has its own plugin and no object
// could be stored here.
struct ExerciseKind {
  const char* name;
  const char* startCommand;
  TurnExercise* (*of)(const Corvane&);
  Registered whileRunning;
};

// The last column follows the field order of Registered. All three draw and listen to car input;
// fixed adds the ball impact hook, and custom training adds the new round hook to that.
const ExerciseKind kKinds[] = {
    {"free",
     "turn_start_free",
     [](const Corvane& p) -> TurnExercise* { return p.freeExercise; },
     {1, 1, 0, 0}},
    {"fixed",
     "turn_start_fixed",
     [](const Corvane& p) -> TurnExercise* { return p.fixedExercise; },
     {1, 1, 1, 0}},
    {"custom training",
     "turn_start_customtraining",
     [](const Corvane& p) -> TurnExercise* { return p.customTrainingExercise; },
     {1, 1, 1, 1}},
};

void expectRegistered(Velkor::Host& host, Registered expected) {
  // Comparing field by field makes a failure name the count that is wrong.
  const Registered actual = registered(host);
  EXPECT_EQ(actual.drawables, expected.drawables);
  EXPECT_EQ(actual.vehicleInput, expected.vehicleInput);
  EXPECT_EQ(actual.ballImpact, expected.ballImpact);
  EXPECT_EQ(actual.newRound, expected.newRound);
}

TEST(ExerciseLifecycle, StartLeavesRecordsEmptyAndTheExerciseActive) {
  for (const ExerciseKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    // A new fixture per exercise starts from a new host, so registrations of the previous kind
    // cannot enter the counts.
    test::PluginFixture f;
    f.run(kind.startCommand);
    TurnExercise& exercise = *kind.of(*f.plugin);
    EXPECT_TRUE(exercise.active);
    EXPECT_EQ(exercise.currentRecord, 0);
    EXPECT_TRUE(exercise.records[0].snapshots.empty());
    EXPECT_TRUE(exercise.records[1].snapshots.empty());
    expectRegistered(f.host, kind.whileRunning);
    // No finished turn yet, so no graph.
    for (const std::string& call : f.frame()) {
      EXPECT_THAT(call, ::testing::Not(::testing::HasSubstr("ticks")));
    }
  }
}

TEST(ExerciseLifecycle, StopKeepsTheRecordsAndRemovesTheCallbacks) {
  for (const ExerciseKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    test::PluginFixture f;
    f.run(kind.startCommand);
    TurnExercise& exercise = *kind.of(*f.plugin);
    makeUsed(exercise);
    // Stop is called on the exercise itself, so the plugin's activeExercise keeps pointing at it
    // until the test clears it at the end.
    exercise.stop();
    EXPECT_FALSE(exercise.active);
    EXPECT_EQ(exercise.records[0].snapshots.size(), 5u);
    EXPECT_EQ(exercise.records[0].maxX, 40);
    EXPECT_EQ(exercise.records[1].snapshots.size(), 2u);
    EXPECT_EQ(exercise.currentRecord, 1);
    expectRegistered(f.host, {0, 0, 0, 0});
    // currentRecord is still 1, so a surviving input hook would add to records[1]; its size
    // staying at 2 is the evidence.
    f.tick({.throttle = 1.0f, .steer = 1.0f});  // no longer recorded
    EXPECT_EQ(exercise.records[1].snapshots.size(), 2u);
    f.plugin->activeExercise = nullptr;  // stopped behind the plugin's back
  }
}

TEST(ExerciseLifecycle, StopThenStartBeginsAfreshWhateverTheState) {
  for (const ExerciseKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    test::PluginFixture f;
    f.run(kind.startCommand);
    TurnExercise& exercise = *kind.of(*f.plugin);
    // A turn recorded and ended by ball contact (the free exercise ignores the contact).
    for (int i = 0; i < 5; ++i) f.tick({.x = 10.0f * i, .throttle = 1.0f, .steer = 1.0f});
    f.fire(test::kBallImpact);
    makeUsed(exercise);
    // The flag now says stopped while the callbacks are still registered. Stop has to remove them
    // regardless of the flag, or the counts after start would include the leftovers.
    exercise.active = false;

    exercise.stop();
    exercise.start();
    EXPECT_TRUE(exercise.active);
    EXPECT_EQ(exercise.currentRecord, 0);
    EXPECT_TRUE(exercise.records[0].snapshots.empty());
    EXPECT_TRUE(exercise.records[0].path.empty());
    EXPECT_EQ(exercise.records[0].maxX, 0);
    EXPECT_TRUE(exercise.records[1].snapshots.empty());
    expectRegistered(f.host, kind.whileRunning);
    // The new hook reaches the exercise: a turn is recorded again.
    for (int i = 0; i < 3; ++i) f.tick({.x = 5.0f * i, .throttle = 1.0f, .steer = 1.0f});
    // Only non-emptiness is required, so the test does not depend on how many of the three ticks
    // each exercise keeps.
    EXPECT_FALSE(exercise.records[0].snapshots.empty());
  }
}

}  // namespace
