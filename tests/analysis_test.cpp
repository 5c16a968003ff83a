// Analysis of a finished turn: the path seen from the starting heading, bounds, input-style
// runs and side, straight on records; and the exercise's analyze and finishTurn on a host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "exercise/TurnAnalysis.h"
#include "support/InputSnapshot.h"
#include "support/ProbeExercise.h"

namespace {

using test::inputSnapshot;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The gates as the plugin's defaults have them: all three on.
constexpr StyleGates kAllGates{true, true, true};

// The three style gates from a text of three digits: boost, powerslide, steer ("101").
StyleGates gatesOf(const char* digits) {
  // Reads exactly three characters, so the text must hold at least that many. Only '1' turns a
  // gate on; any other character leaves it off.
  return {digits[0] == '1', digits[1] == '1', digits[2] == '1'};
}

// The height is fixed at 17 and the inputs stay as TurnSnapshot's defaults leave them. Yaw can be
// left out for later snapshots because the path takes its heading from the first one alone.
TurnSnapshot at(float x, float y, int yaw = 0) {
  TurnSnapshot s;
  s.location = {x, y, 17.0f};
  s.rotation = {0, yaw, 0};
  return s;
}

// A start (x0, y0, yaw0), a second position (x, y) and the path point that second position must
// give. The name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct PathCase {
  const char* name;
  float x0, y0;
  int yaw0;
  float x, y;
  Vector2 expected;
};

class PathPoint : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathPoint, IsTheDisplacementSeenFromTheStartingHeading) {
  const PathCase& c = GetParam();
  TurnRecord record;
  // The second snapshot's yaw of 999 must have no effect: if the analysis turned the path by the
  // latest heading instead of the starting one, the expected points would no longer match.
  record.snapshots = {at(c.x0, c.y0, c.yaw0), at(c.x, c.y, 999)};
  analyzeTurn(record, kAllGates);
  ASSERT_EQ(record.path.size(), 2u);
  EXPECT_EQ(record.path[0], (Vector2{0, 0}));
  EXPECT_EQ(record.path[1], c.expected) << record.path[1].x << ", " << record.path[1].y;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// A full turn is 65536 yaw units. Distance along the heading comes out as negative y, so at yaw 0
// a displacement (dx, dy) becomes about (dy, -dx). The result is then cut toward zero: for (1000,
// 5) the rounded angle leaves the sideways part a hair under 5, which gives 4, while the part
// ahead still reaches -1000.
INSTANTIATE_TEST_SUITE_P(
    Analysis, PathPoint,
    ::testing::Values(
        // The angle rounded to single precision makes the heading's own axis 999, not 1000.
        PathCase{"AheadYaw0", 0, 0, 0, 1000, 0, {0, -999}},
        PathCase{"LeftYaw0", 0, 0, 0, 0, 1000, {999, 0}},
        PathCase{"RightYaw0", 0, 0, 0, 0, -1000, {-999, 0}},
        PathCase{"AheadAndSlightlyLeft", 0, 0, 0, 1000, 5, {4, -1000}},
        PathCase{"OnlyDisplacementCounts", 100, 200, 0, 1100, 200, {0, -999}},
        PathCase{"QuarterTurn", 0, 0, 16384, 0, 1000, {0, -999}},
        PathCase{"HalfTurn", 0, 0, 32768, -1000, 0, {0, -999}},
        // Yaw -16384 makes the angle exactly 0: truncation toward zero on both signs.
        PathCase{"ExactAngleTruncatesTowardZero", 0, 0, -16384, 1000.7f, -20.5f, {1000, -20}},
        // Beyond the int range and NaN: saturated and 0 instead of undefined conversions.
        PathCase{"HugeSaturates", 0, 0, -16384, 1e30f, -1e30f, {kIntMax, kIntMin}},
        PathCase{"NaNGivesZero", 0, 0, -16384, kNaN, 5, {0, 0}},
        PathCase{"InfinityGivesLimit", 0, 0, -16384, kInf, 0, {kIntMax, 0}},
        PathCase{"YawIntMinIsDefined", 0, 0, kIntMin, 0, 0, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Analysis, BoundsEncloseThePathAndZero) {
  TurnRecord record;
  // Heading along -y after the rotation for yaw -16384: path = displacement as is.
  record.snapshots = {at(0, 0, -16384), at(30, 40), at(-50, 10), at(20, -70)};
  analyzeTurn(record, kAllGates);
  EXPECT_THAT(record.path,
              ElementsAre(Vector2{0, 0}, Vector2{30, 40}, Vector2{-50, 10}, Vector2{20, -70}));
  // The limits come from different points: 30 and 40 from the second, -50 from the third, -70 from
  // the fourth. Limits taken from the last point alone would fail here.
  EXPECT_EQ(record.minX, -50);
  EXPECT_EQ(record.maxX, 30);
  EXPECT_EQ(record.minY, -70);
  EXPECT_EQ(record.maxY, 40);
  // The path went as far as x = -50, but its last point is at 20, and the last point decides the
  // side.
  EXPECT_FALSE(record.extendsLeft);
}

TEST(Analysis, ExtendsLeftWhenTheLastPointHasNegativeX) {
  struct Case {
    float lastX;
    bool extendsLeft;
  };
  for (const Case c :
       {Case{-1.5f, true}, Case{-0.5f, false}, Case{0.0f, false}, Case{8.0f, false}}) {
    TurnRecord record;
    record.snapshots = {at(0, 0, -16384), at(-100, 5), at(c.lastX, 5)};
    analyzeTurn(record, kAllGates);
    EXPECT_EQ(record.extendsLeft, c.extendsLeft) << c.lastX;
  }
}

TEST(Analysis, OneSnapshotGivesTheOriginAndOneRun) {
  TurnRecord record;
  TurnSnapshot s = at(500, -300, 1234);
  s.boost = 1;
  s.steer = 0.25f;
  record.snapshots = {s};
  analyzeTurn(record, kAllGates);
  EXPECT_THAT(record.path, ElementsAre(Vector2{0, 0}));
  // The bitwise OR is 0 only when all four bounds are 0.
  EXPECT_EQ(record.minX | record.maxX | record.minY | record.maxY, 0);
  // Style 9 is boost (1) plus steering (8); a single snapshot still opens a run at index 0.
  EXPECT_THAT(record.styleChanges, ElementsAre(StyleChange{0, 9}));
  EXPECT_FALSE(record.extendsLeft);
}

TEST(Analysis, NoSnapshotsIsLoggedAndLeavesTheRecordAlone) {
  test::ProbeFixture f;
  TurnRecord& record = f.exercise.records[0];
  // Set to true beforehand, so that the last check can tell a record left alone from one reset to
  // false.
  record.extendsLeft = true;
  f.exercise.analyze(record);
  EXPECT_THAT(f.log, ElementsAre("analyze: no snapshots"));
  EXPECT_TRUE(record.path.empty());
  EXPECT_TRUE(record.styleChanges.empty());
  EXPECT_EQ(record.minX | record.maxX | record.minY | record.maxY, 0);
  EXPECT_TRUE(record.extendsLeft);
}

TEST(Analysis, TheExerciseSplitsRunsByTheGatesOfTheConsole) {
  test::ProbeFixture f;
  f.setGates("100");  // boost only: steering changes no run
  TurnRecord& record = f.exercise.records[0];
  record.snapshots = {inputSnapshot(true, false, 0.0f), inputSnapshot(true, false, 1.0f),
                      inputSnapshot(false, false, 1.0f)};
  f.exercise.analyze(record);
  // Snapshots 0 and 1 differ only in steering, which is gated off, so they share one run; boost
  // ending at snapshot 2 starts the next.
  EXPECT_THAT(record.styleChanges, ElementsAre(StyleChange{0, 1}, StyleChange{2, 0}));
}

TEST(Analysis, RunsStartWhereTheGatedStyleChanges) {
  struct Case {
    const char* gates;  // boost, powerslide, steer settings
    std::vector<StyleChange> expected;
  };
  // Boost on 0..4; powerslide on 3..6; steering toggles every snapshot from 5 on; 10 snapshots.
  std::vector<TurnSnapshot> snapshots;
  for (int i = 0; i < 10; ++i) {
    snapshots.push_back(
        inputSnapshot(i <= 4, i >= 3 && i <= 6, i >= 5 && i % 2 == 1 ? 0.5f : 0.0f));
  }
  // Each pair is a run's first index and its style: boost adds 1, powerslide 2, steering 8. With
  // all gates on, index 5 has powerslide and steering, hence 10, and index 6 drops to 2. Gates
  // apply before styles are compared: under "100" the powerslide starting at 3 opens no run.
  const Case cases[] = {
      {"111", {{0, 1}, {3, 3}, {5, 10}, {6, 2}, {7, 8}, {8, 0}, {9, 8}}},
      {"100", {{0, 1}, {5, 0}}},
      {"010", {{0, 0}, {3, 2}, {7, 0}}},
      {"001", {{0, 0}, {5, 8}, {6, 0}, {7, 8}, {8, 0}, {9, 8}}},
      {"110", {{0, 1}, {3, 3}, {5, 2}, {7, 0}}},
      {"000", {{0, 0}}},
  };
  for (const Case& c : cases) {
    TurnRecord record;
    record.snapshots = snapshots;
    analyzeTurn(record, gatesOf(c.gates));
    EXPECT_THAT(record.styleChanges, ElementsAreArray(c.expected)) << "gates " << c.gates;
  }
}

// All three inputs give 1 + 2 + 8 = 11, and closing the powerslide gate leaves 9. Steering has no
// dead zone: even 1e-30 counts.
TEST(Analysis, StyleCodeOfEachInputCombination) {
  struct Case {
    TurnSnapshot snapshot;
    const char* gates;
    int code;
  };
  const float nan = std::nanf("");
  const Case cases[] = {
      {inputSnapshot(true, true, 1.0f), "111", 11},    {inputSnapshot(true, true, 1.0f), "101", 9},
      {inputSnapshot(true, true, 1.0f), "000", 0},     {inputSnapshot(false, true, 0.0f), "111", 2},
      {inputSnapshot(false, false, -0.0f), "111", 0},  // negative zero is not steering
      {inputSnapshot(false, false, nan), "111", 8},    // NaN is
      {inputSnapshot(false, false, 1e-30f), "111", 8},
  };
  for (const Case& c : cases) {
    TurnRecord record;
    record.snapshots = {c.snapshot};
    analyzeTurn(record, gatesOf(c.gates));
    ASSERT_EQ(record.styleChanges.size(), 1u);
    EXPECT_EQ(record.styleChanges[0].style, c.code) << "gates " << c.gates;
  }
}

TEST(FinishTurn, FlipsTheRecordThenAnalysesTheFinishedOne) {
  test::ProbeFixture f;
  TurnExercise& e = f.exercise;
  // Yaw -16384 again, so the path equals the displacement.
  e.records[0].snapshots = {at(0, 0, -16384), at(10, 0)};
  e.finishTurn();
  EXPECT_EQ(e.currentRecord, 1);
  EXPECT_THAT(e.records[0].path, ElementsAre(Vector2{0, 0}, Vector2{10, 0}));
  EXPECT_TRUE(e.records[1].path.empty());
  EXPECT_TRUE(f.log.empty());

  // The next recording goes to the other record; the second finish analyses it.
  f.host.game().car.actor.location = {3, 4, 0};
  e.recordSnapshot();
  EXPECT_EQ(e.records[1].snapshots.size(), 1u);
  EXPECT_EQ(e.records[0].snapshots.size(), 2u);
  // Record 1 holds one snapshot, so its path is just the origin, wherever the car stood.
  e.finishTurn();
  EXPECT_EQ(e.currentRecord, 0);
  EXPECT_THAT(e.records[1].path, ElementsAre(Vector2{0, 0}));
}

// The records flip even when there was nothing to analyse.
TEST(FinishTurn, OnAnEmptyRecordLogsOnce) {
  test::ProbeFixture f;
  f.exercise.finishTurn();
  EXPECT_EQ(f.exercise.currentRecord, 1);
  EXPECT_THAT(f.log, ElementsAre("analyze: no snapshots"));
}

}  // namespace
