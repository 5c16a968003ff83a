// The turn graph overlay: the exact canvas calls a frame makes for a finished record, drawn
// straight from the record, and the exercise's render reading its settings every frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exercise/TurnGraph.h"
#include "support/InputSnapshot.h"
#include "support/ProbeExercise.h"

namespace {

using test::inputSnapshot;
using ::testing::ElementsAreArray;
using Calls = std::vector<std::string>;

// The text must match the recorded canvas call exactly. Vector2 holds whole numbers, so
// std::to_string adds no decimals: {10, 20} to {30, 40} gives "DrawLine 10 20 30 40".
std::string line(Vector2 a, Vector2 b) {
  return "DrawLine " + std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(b.x) +
         " " + std::to_string(b.y);
}

// Expected calls for one graph segment: nine copies shifted by -1, 0 and 1 on both axes. The tests
// compare calls in order, so x must stay the outer loop and y the inner one.
Calls thickLine(Vector2 a, Vector2 b) {
  Calls calls;
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy)
      calls.push_back(line({a.x + dx, a.y + dy}, {b.x + dx, b.y + dy}));
  }
  return calls;
}

std::string position(int x, int y) {
  return "SetPosition " + std::to_string(x) + " " + std::to_string(y);
}

// A set flag lights one channel: boost red, powerslide green, steer blue, and pairs mix. All three
// together would mix to white, which already means no input, so that style is black instead.
const char* const kWhite = "SetColor 255 255 255 255";
const char* const kRed = "SetColor 255 0 0 255";
const char* const kGreen = "SetColor 0 255 0 255";
const char* const kBlue = "SetColor 0 0 255 255";
const char* const kYellow = "SetColor 255 255 0 255";
const char* const kMagenta = "SetColor 255 0 255 255";
const char* const kCyan = "SetColor 0 255 255 255";
const char* const kBlack = "SetColor 0 0 0 255";

struct Row {
  const char* color;
  const char* label;
};

// Expected legend calls: each row is 20 pixels below the last, with its text 15 right of the
// colour box and 4 above its top. For legend(100, 410), row 2 puts the box at (100, 450) and the
// text at (115, 446).
Calls legend(int x, int y, std::vector<Row> rows) {
  Calls calls;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const int top = y + 20 * static_cast<int>(k);
    calls.push_back(rows[k].color);
    calls.push_back(position(x, top));
    calls.push_back("FillBox 10 10");
    calls.push_back(position(x + 15, top - 4));
    calls.push_back("DrawString \"" + std::string(rows[k].label) + "\" 1 1");
  }
  return calls;
}

// Rows count up in binary with boost as the high bit, powerslide next and steer lowest. The
// trailing spaces in labels without steer belong to the drawn text, and the comparison is exact.
const std::vector<Row> kAllRows = {
    {kWhite, "nothing"},
    {kBlue, "steer"},
    {kGreen, "powerslide "},
    {kCyan, "powerslide + steer"},
    {kRed, "boost "},
    {kMagenta, "boost + steer"},
    {kYellow, "boost + powerslide "},
    {kBlack, "boost + powerslide + steer"},
};

// The position comes first and the text last, so a test that finds the text can step back two
// calls to read where it was placed.
Calls caption(int x, int y, std::size_t count) {
  return {position(x, y), kWhite, "DrawString \"Total # ticks: " + std::to_string(count) + "\""};
}

void append(Calls& calls, const Calls& more) {
  calls.insert(calls.end(), more.begin(), more.end());
}

// The three style gates from a text of three digits: boost, powerslide, steer ("101").
StyleGates gatesOf(const char* digits) {
  // Reads exactly three characters, so a shorter text would be read past its terminator or end.
  // Any character but '1' closes the gate.
  return {digits[0] == '1', digits[1] == '1', digits[2] == '1'};
}

// Fills a record's path, bounds and runs, with one empty snapshot per point.
void fillRecord(TurnRecord& r, std::vector<Vector2> path, std::vector<StyleChange> runs) {
  r.snapshots.resize(path.size());
  r.path = path;
  // Bounds only widen from what the record already holds, so filling the same record twice keeps
  // the extremes of the first path.
  for (Vector2 p : path) {
    r.minX = std::min(r.minX, p.x);
    r.maxX = std::max(r.maxX, p.x);
    r.minY = std::min(r.minY, p.y);
    r.maxY = std::max(r.maxY, p.y);
  }
  r.styleChanges = std::move(runs);
}

// A finished record and the graph settings of a frame (the plugin's defaults: X 300, Y 380,
// S 200, all gates on), drawn straight from the record.
struct Graph {
  TurnRecord finished;
  GraphSettings settings{300, 380, 200, {true, true, true}};

  TurnRecord& record() { return finished; }
  // Call this before setting snapshots by hand: it resizes them to the path length, and tests then
  // overwrite single entries or the whole list.
  void fill(std::vector<Vector2> path, std::vector<StyleChange> runs) {
    fillRecord(finished, std::move(path), std::move(runs));
  }
  Calls render() {
    // A fresh canvas for each call keeps the result to one frame, even when a test renders
    // repeatedly.
    Velkor::RecordingCanvas canvas;
    drawTurnGraph(CanvasWrapper(&canvas), finished, settings);
    return canvas.calls;
  }
};

// A probe exercise whose finished record (records[0]) is filled by the test, drawn by its
// render with the settings of the host console.
struct ExerciseGraph : test::ProbeFixture {
  // With record 1 being recorded, records[0] is the finished one that render draws.
  ExerciseGraph() { exercise.currentRecord = 1; }
  TurnRecord& record() { return exercise.records[0]; }
  void fill(std::vector<Vector2> path, std::vector<StyleChange> runs) {
    fillRecord(record(), std::move(path), std::move(runs));
  }
};

TEST(Overlay, WorkedExampleFrame) {
  Graph g;
  // Spans 60 and 150 with the defaults X 300, Y 380, S 200: factor 200/150.
  g.fill({{0, 0}, {37, -120}, {60, -150}}, {{0, 0}, {1, 1}, {2, 9}});
  g.record().snapshots = {inputSnapshot(false, false, 0), inputSnapshot(true, false, 0),
                          inputSnapshot(true, false, 1)};

  // The legend starts at X - 200 and Y + 30, here (100, 410). The scale does not move it, as the
  // scale 0 test shows.
  Calls expected = legend(100, 410, kAllRows);
  expected.push_back(kRed);
  // The origin is (X, Y + S) = (300, 580). Point 1 is 37 * 4/3 = 49 to the right and 120 * 4/3 =
  // 160 up, giving (349, 420). The segment takes its colour from the snapshot at its end point,
  // here boost.
  append(expected, thickLine({300, 580}, {349, 420}));
  expected.push_back(kMagenta);
  append(expected, thickLine({349, 420}, {380, 380}));
  // The caption sits at X + S/2 - 40 = 360 and Y + S + 20 = 600.
  append(expected, caption(360, 600, 3));
  // Run lengths come last, 20 pixels left of each run's middle point. All three runs hold one
  // point, so each middle is the run's own start.
  append(expected, {kWhite, position(280, 580), "DrawString \"1\" 1 1"});
  append(expected, {kRed, position(329, 420), "DrawString \"1\" 1 1"});
  append(expected, {kMagenta, position(360, 380), "DrawString \"1\" 1 1"});
  EXPECT_THAT(g.render(), ElementsAreArray(expected));
}

TEST(Overlay, RenderDrawsTheFinishedRecordWithTheSettingsOfTheConsole) {
  ExerciseGraph e;
  e.set("turn_graph_x", "10");
  e.set("turn_graph_y", "20");
  e.set("turn_graph_scale", "100");
  e.setGates("100");
  e.fill({{0, 0}, {37, -120}, {60, -150}}, {{0, 0}, {1, 1}});
  e.record().snapshots[1].boost = 1;
  // The same record drawn directly with the same values is the expectation, so this test checks
  // only that the console settings and the finished record reach the drawing.
  Graph g;
  g.settings = {10, 20, 100, {true, false, false}};
  g.fill({{0, 0}, {37, -120}, {60, -150}}, {{0, 0}, {1, 1}});
  g.record().snapshots[1].boost = 1;
  EXPECT_THAT(e.render(), ElementsAreArray(g.render()));
}

TEST(Overlay, ExtendsLeftHangsFromTheBottomRightAndPutsNumbersRight) {
  Graph g;
  g.fill({{0, 0}, {-37, -120}, {-60, -150}}, {{0, 0}});
  g.record().extendsLeft = true;
  const Calls calls = g.render();
  // The origin moves to X + S = 500 and x still shrinks from there: 500 - 49 = 451. The run number
  // moves to the other side, 451 + 20 = 471.
  const Calls segment = thickLine({500, 580}, {451, 420});
  EXPECT_NE(std::search(calls.begin(), calls.end(), segment.begin(), segment.end()), calls.end());
  // One run of 3 points, its middle is point 1.
  EXPECT_THAT(Calls(calls.end() - 3, calls.end()),
              ElementsAreArray(Calls{kWhite, position(471, 420), "DrawString \"3\" 1 1"}));
}

// A run ends where the next starts, the last at the end of the path, and its middle is start +
// length / 2: 0 + 6, 12 + 9 and 30 + 10.
TEST(Overlay, RunLengthsStandBesideTheMiddleOfEachRun) {
  Graph g;
  std::vector<Vector2> path;
  for (int i = 0; i < 50; ++i) path.push_back({0, -i});
  g.fill(path, {{0, 0}, {12, 8}, {30, 0}});
  // Steer is set on exactly the points of the second run, which is why its number is expected in
  // blue.
  for (int i = 12; i < 30; ++i) g.record().snapshots[static_cast<std::size_t>(i)].steer = 1.0f;
  const Calls calls = g.render();
  // Factor 200/49: points 6, 21 and 40 land 24, 85 and 163 pixels above the origin.
  EXPECT_THAT(Calls(calls.end() - 9, calls.end()),
              ElementsAreArray(Calls{kWhite, position(280, 556), "DrawString \"12\" 1 1",  //
                                     kBlue, position(280, 495), "DrawString \"18\" 1 1",   //
                                     kWhite, position(280, 417), "DrawString \"20\" 1 1"}));
}

TEST(Overlay, NegativeProductsTruncateTowardZero) {
  Graph g;
  g.settings.scale = 9;
  g.fill({{0, 0}, {-1, -10}}, {{0, 0}});  // factor 9/10: x -0.9 adds 0, y -9
  const Calls calls = g.render();
  // The origin is y 380 + 9 = 389 and the end is 389 - 9 = 380. Rounding down would put the end at
  // x 299, and none of the nine shifted lines would then match.
  EXPECT_NE(std::find(calls.begin(), calls.end(), line({300, 389}, {300, 380})), calls.end());
}

TEST(Overlay, CaptionUsesTruncatingHalfOfTheScale) {
  struct Case {
    std::int32_t scale;
    Vector2 at;
  };
  // Integer division drops the fraction toward zero: 201 / 2 = 100 gives x 360, and -3 / 2 = -1
  // gives 300 - 1 - 40 = 259. Rounding down would give 258.
  for (const Case c : {Case{201, {360, 601}}, Case{-3, {259, 397}}, Case{0, {260, 400}}}) {
    Graph g;
    g.settings.scale = c.scale;
    g.fill({{0, 0}, {10, -20}}, {{0, 0}});
    const Calls calls = g.render();
    const auto text = std::find(calls.begin(), calls.end(), "DrawString \"Total # ticks: 2\"");
    ASSERT_NE(text, calls.end());
    EXPECT_EQ(*(text - 2), position(c.at.x, c.at.y)) << "scale " << c.scale;
  }
}

// A zero scale is not the same as a missing span: both segments and the run number are still
// drawn, all collapsed onto (300, 380).
TEST(Overlay, ScaleZeroPutsEveryPointOnTheOrigin) {
  Graph g;
  g.settings.scale = 0;
  g.fill({{0, 0}, {10, -20}, {30, -5}}, {{0, 0}});
  Calls expected = legend(100, 410, kAllRows);
  append(expected, {kWhite});
  append(expected, thickLine({300, 380}, {300, 380}));
  append(expected, {kWhite});
  append(expected, thickLine({300, 380}, {300, 380}));
  append(expected, caption(260, 400, 3));
  append(expected, {kWhite, position(280, 380), "DrawString \"3\" 1 1"});
  EXPECT_THAT(g.render(), ElementsAreArray(expected));
}

// The longer span is the divisor of the scale factor, so with both at 0 the segments and run
// numbers must be left out.
TEST(Overlay, WithoutSpanOnlyLegendAndCaptionAreDrawn) {
  // One snapshot, or a car that never moved: both spans 0, no factor to scale with.
  for (std::size_t points : {1u, 4u}) {
    Graph g;
    g.fill(std::vector<Vector2>(points, Vector2{0, 0}), {{0, 0}});
    Calls expected = legend(100, 410, kAllRows);
    append(expected, caption(360, 600, points));
    EXPECT_THAT(g.render(), ElementsAreArray(expected)) << points << " points";
  }
}

TEST(Overlay, RecordNeverAnalysedShowsLegendAndZeroTicks) {
  Graph g;
  // Only the snapshots are filled, while path and runs stay empty. The expected count of 0 shows
  // that the caption does not count snapshots.
  g.record().snapshots.resize(5);
  Calls expected = legend(100, 410, kAllRows);
  append(expected, caption(360, 600, 0));
  EXPECT_THAT(g.render(), ElementsAreArray(expected));
}

TEST(Overlay, DrawsNothingWhenDisabledOrWithoutAFinishedTurn) {
  ExerciseGraph disabled;
  disabled.fill({{0, 0}, {10, -20}}, {{0, 0}});
  disabled.set("turn_graph_enabled", "0");
  EXPECT_TRUE(disabled.render().empty());

  ExerciseGraph empty;  // the finished record has no snapshots
  EXPECT_TRUE(empty.render().empty());

  ExerciseGraph recording;  // snapshots only in the record being recorded
  // This makes records[0] the record in progress, so its filled path must not be drawn; the
  // finished one is empty.
  recording.exercise.currentRecord = 0;
  recording.fill({{0, 0}, {10, -20}}, {{0, 0}});
  EXPECT_TRUE(recording.render().empty());
}

TEST(Overlay, StaleIndicesAreSkippedNotRead) {
  Graph g;
  // The first run spans points 0 and 1, so its middle is 0 + 2 / 2 = 1. The second starts at 2 and
  // ends at 7, putting its middle at 4, beyond the three path points.
  g.fill({{0, 0}, {10, -20}, {20, -40}}, {{0, 0}, {2, 8}, {7, 0}, {-5, 1}});
  g.record().snapshots.resize(2);  // fewer snapshots than path points
  const Calls calls = g.render();
  // Only the segment to point 1 has a snapshot to colour it; only the first run has a valid
  // middle point with a snapshot.
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& c) { return c.rfind("DrawLine", 0) == 0; }),
            9);
  EXPECT_EQ(calls.back(), "DrawString \"2\" 1 1");
}

// A row appears only if every input it names has an open gate, and the rows close up without gaps:
// boost is at y 490 with all gates but at 450 for "101". With all gates closed even "nothing"
// disappears.
TEST(Overlay, LegendRowsFollowTheGates) {
  struct Case {
    const char* gates;  // boost, powerslide, steer
    std::vector<Row> rows;
  };
  const Case cases[] = {
      {"111", kAllRows},
      {"110",
       {{kWhite, "nothing"},
        {kGreen, "powerslide "},
        {kRed, "boost "},
        {kYellow, "boost + powerslide "}}},
      {"101",
       {{kWhite, "nothing"}, {kBlue, "steer"}, {kRed, "boost "}, {kMagenta, "boost + steer"}}},
      {"011",
       {{kWhite, "nothing"},
        {kBlue, "steer"},
        {kGreen, "powerslide "},
        {kCyan, "powerslide + steer"}}},
      {"100", {{kWhite, "nothing"}, {kRed, "boost "}}},
      {"010", {{kWhite, "nothing"}, {kGreen, "powerslide "}}},
      {"001", {{kWhite, "nothing"}, {kBlue, "steer"}}},
      {"000", {}},
  };
  for (const Case& c : cases) {
    Graph g;
    g.settings.gates = gatesOf(c.gates);
    // A single point has no span, so the frame is just legend and caption and the rows can be
    // compared whole.
    g.fill({{0, 0}}, {{0, 0}});
    Calls expected = legend(100, 410, c.rows);
    append(expected, caption(360, 600, 1));
    EXPECT_THAT(g.render(), ElementsAreArray(expected)) << "gates " << c.gates;
  }
}

TEST(Overlay, SegmentColoursFollowTheGatesOfThisFrame) {
  ExerciseGraph g;
  g.fill({{0, 0}, {0, -100}}, {{0, 0}});
  g.record().snapshots[1] = inputSnapshot(true, true, 1.0f);
  struct Case {
    const char* gates;
    const char* color;
  };
  for (const Case c : {Case{"111", kBlack}, Case{"101", kMagenta}, Case{"000", kWhite}}) {
    // The gates change between frames of one exercise with the record untouched, so a colour kept
    // from an earlier frame would fail here. Closing powerslide turns the all-input black into
    // magenta.
    g.setGates(c.gates);
    const Calls calls = g.render();
    const auto first = std::find_if(calls.begin(), calls.end(), [](const std::string& s) {
      return s.rfind("DrawLine", 0) == 0;
    });
    ASSERT_NE(first, calls.end());
    // The colour is set once, directly before the first of a segment's nine lines.
    EXPECT_EQ(*(first - 1), c.color) << "gates " << c.gates;
  }
}

TEST(Overlay, ExtremeSettingsStayInTheIntRange) {
  Graph g;
  g.settings = {2147483647, 2147483647, 2147483647, {true, true, true}};
  // The x span is 2147483648, one more than an int can hold, and X + S overflows as well. The
  // lowest int is written as a subtraction because 2147483648 itself is not an int literal.
  g.fill({{0, 0}, {-2147483647 - 1, 2147483647}}, {{0, 0}});
  g.record().extendsLeft = true;
  const Calls calls = g.render();  // sanitizer builds catch any overflow here
  EXPECT_EQ(calls.back(), "DrawString \"2\" 1 1");
}

// The calls are written out here rather than built with thickLine, so an error shared by that
// helper and the drawing code cannot go unnoticed.
TEST(ThickLine, NineShiftedLinesXOuterYInner) {
  Velkor::RecordingCanvas canvas;
  drawThickLine(CanvasWrapper(&canvas), {10, 20}, {30, 40});
  EXPECT_THAT(canvas.calls,
              ElementsAreArray(
                  Calls{"DrawLine 9 19 29 39", "DrawLine 9 20 29 40", "DrawLine 9 21 29 41",
                        "DrawLine 10 19 30 39", "DrawLine 10 20 30 40", "DrawLine 10 21 30 41",
                        "DrawLine 11 19 31 39", "DrawLine 11 20 31 40", "DrawLine 11 21 31 41"}));
}

// Checks all eight flag combinations directly, without gates or a canvas, so a failure here
// separates a wrong colour or label from a wrong drawing order.
TEST(StyleColor, EachFlagOneChannelNoneWhiteAllBlack) {
  struct Case {
    bool boost, powerslide, steer;
    Color color;
    const char* label;
  };
  const Case cases[] = {
      {false, false, false, {255, 255, 255, 255}, "nothing"},
      {true, false, false, {255, 0, 0, 255}, "boost "},
      {false, true, false, {0, 255, 0, 255}, "powerslide "},
      {false, false, true, {0, 0, 255, 255}, "steer"},
      {true, true, false, {255, 255, 0, 255}, "boost + powerslide "},
      {true, false, true, {255, 0, 255, 255}, "boost + steer"},
      {false, true, true, {0, 255, 255, 255}, "powerslide + steer"},
      {true, true, true, {0, 0, 0, 255}, "boost + powerslide + steer"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(styleColor(c.boost, c.powerslide, c.steer), c.color) << c.label;
    EXPECT_EQ(legendLabel(c.boost, c.powerslide, c.steer), c.label);
  }
}

}  // namespace
