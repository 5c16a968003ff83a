// A run's tries: the try log fed a drive whose tries are known tick by tick, the figures that
// compare them (delta line, ranks, consistency), their CSV, and the profile's sim_try read by
// the runner from a script with a plugin-less host that draws a caption.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "sim/app/TryHistoryFile.h"
#include "sim/live/TryGhost.h"
#include "sim/report/TriesCsv.h"
#include "sim/report/TryFigures.h"
#include "sim/report/TryHistory.h"
#include "sim/report/TryLog.h"
#include "sim/script/Directives.h"
#include "sim/script/Simulator.h"
#include "support/Files.h"

namespace {

using sim::Try;
using sim::TryResult;

sim::TryRule rule(const char* exercise, std::uint8_t starts, std::uint8_t ends,
                  sim::TryClock clock) {
  sim::TryRule r;
  r.exercise = exercise;
  r.starts = starts;
  r.ends = ends;
  r.clock = clock;
  r.number = sim::TryNumber::caption;
  return r;
}

struct Car {
  float x = 0.0f;
  float steer = 0.0f;
  bool boost = false;
  bool powerslide = false;
};

Velkor::CarState carAt(const Car& c) {
  Velkor::CarState car;
  car.actor.location = {c.x, 0.0f, 17.0f};
  car.input.Steer = c.steer;
  car.input.Flags = ControllerInput::flagsFor(c.boost, c.powerslide);
  return car;
}

struct Expected {
  std::uint32_t index;
  const char* exercise;
  std::uint64_t start;
  std::uint64_t ticks;
  TryResult result;
  std::optional<std::int64_t> number;
  std::uint64_t boost;
  std::uint64_t powerslide;
};

// A drill whose clock waits for the car to move and whose contact judges the try (the number
// follows in the caption), then free turns timed from the first steering tick to the caption.
TEST(TryLog, KeepsEachTryAsTheRulesReadTheDrive) {
  sim::TryLog log;
  log.setRules({rule("drill", sim::kTryExercise | sim::kTryPlaced,
                     sim::kTryContact | sim::kTryCaption, sim::TryClock::moved),
                rule("free", sim::kTryExercise | sim::kTryPlaced | sim::kTryEnded, sim::kTryCaption,
                     sim::TryClock::steer)});
  const auto ticks = [&](int count, const Car& c) {
    for (int i = 0; i < count; ++i) log.tick(carAt(c));
  };
  log.exercise("drill", true, true);
  log.placed({0.0f, 0.0f, 17.0f});
  ticks(3, {});  // ticks 0-2 standing still: no try yet
  EXPECT_TRUE(log.ready());
  ticks(1, {.x = 1});  // tick 3: moved, the clock starts
  ticks(2, {.x = 2, .boost = true});
  log.contact(false);  // touched in tick 6, not frozen: passed
  ticks(1, {.x = 3});
  EXPECT_TRUE(log.waiting());
  log.caption(30);  // the turn's ticks, drawn after the touch
  log.placed({0.0f, 0.0f, 17.0f});
  ticks(1, {});                            // tick 7
  ticks(2, {.x = 5, .powerslide = true});  // ticks 8-9
  log.contact(true);                       // frozen at the touch: failed
  ticks(1, {.x = 6, .powerslide = true});  // tick 10
  log.placed({0.0f, 0.0f, 17.0f});         // R before any caption: no number
  ticks(2, {.x = 1});                      // ticks 11-12
  log.placed({0.0f, 0.0f, 17.0f});         // R again: the try under way is left unfinished
  log.exercise("free", false, false);
  ticks(1, {});                    // tick 13, no steering
  ticks(3, {.x = 4, .steer = 1});  // ticks 14-16
  log.caption(25);
  ticks(1, {.x = 5, .steer = -1, .boost = true});  // tick 17: the next turn, ready at once
  log.caption(20);
  log.caption(99);  // no try under way: nothing

  const std::vector<Expected> expected = {
      {1, "drill", 3, 4, TryResult::passed, 30, 2, 0},
      {2, "drill", 8, 3, TryResult::failed, std::nullopt, 0, 3},
      {3, "drill", 11, 2, TryResult::none, std::nullopt, 0, 0},
      {4, "free", 14, 3, TryResult::none, 25, 0, 0},
      {5, "free", 17, 1, TryResult::none, 20, 1, 0},
  };
  ASSERT_EQ(log.tries().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("try " + std::to_string(i + 1));
    const Try& t = log.tries()[i];
    const Expected& e = expected[i];
    EXPECT_EQ(t.index, e.index);
    EXPECT_EQ(t.exercise, e.exercise);
    EXPECT_EQ(t.start, e.start);
    EXPECT_EQ(t.ticks, e.ticks);
    EXPECT_EQ(t.path.size(), e.ticks);
    EXPECT_EQ(t.result, e.result);
    EXPECT_EQ(t.number, e.number);
    EXPECT_EQ(t.boostTicks, e.boost);
    EXPECT_EQ(t.powerslideTicks, e.powerslide);
  }
  EXPECT_EQ(log.tries()[0].path.front().x, 1.0f);  // the path begins where the clock started
  EXPECT_EQ(log.tries()[4].path.front().steer, -1.0f);
  EXPECT_TRUE(log.ready());
  EXPECT_EQ(log.current(), nullptr);
}

TEST(TryLog, NoRuleForTheExerciseKeepsNoTry) {
  sim::TryLog log;
  log.setRules({rule("drill", sim::kTryPlaced, sim::kTryCaption, sim::TryClock::ready)});
  log.exercise("free", false, false);
  log.placed({});
  log.tick(carAt({.x = 1}));
  log.caption(3);
  EXPECT_TRUE(log.tries().empty());
  EXPECT_FALSE(log.ready());
}

Try made(const char* exercise, TryResult result, std::optional<std::int64_t> number,
         bool lower = true, const char* unit = "ticks") {
  Try t;
  t.exercise = exercise;
  t.result = result;
  t.number = number;
  t.lowerIsBetter = lower;
  t.unit = unit;
  return t;
}

// Six drill tries and three of a higher-is-better exercise, with every figure worked by hand.
std::vector<Try> session() {
  std::vector<Try> tries = {
      made("drill", TryResult::passed, 130),
      made("drill", TryResult::failed, 100),
      made("drill", TryResult::passed, 122),
      made("drill", TryResult::none, std::nullopt),
      made("drill", TryResult::passed, 140),
      made("drill", TryResult::passed, 118),
      made("jump", TryResult::none, 50, false, "points"),
      made("jump", TryResult::none, 60, false, "points"),
      made("jump", TryResult::none, 60, false, "points"),
  };
  for (std::size_t i = 0; i < tries.size(); ++i) tries[i].index = static_cast<std::uint32_t>(i + 1);
  return tries;
}

TEST(TryFigures, DeltaLineAgainstTheBestBeforeAndTheRankSoFar) {
  const std::vector<Try> tries = session();
  const std::vector<std::string> expected = {
      "130 ticks: your first, 1st of 1",
      "try 2 failed in 100 ticks, not ranked (best 130 ticks)",
      "-8 ticks against your best: a new best, 1st of 2",
      "try 4: no value",
      "+18 ticks against your best, 3rd of 3",
      "-4 ticks against your best: a new best, 1st of 4",
      "50 points: your first, 1st of 1",
      "+10 points against your best: a new best, 1st of 2",  // higher is better here
      "\u00b10 points against your best, 1st of 3",
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(sim::deltaLine(tries, i), expected[i]) << "try " << i + 1;
  }
  EXPECT_EQ(sim::deltaLine(tries, tries.size()), "");
}

TEST(TryFigures, BestAndLastTryOfAnExercise) {
  const std::vector<Try> tries = session();
  ASSERT_NE(sim::bestTry(tries, "drill"), nullptr);
  EXPECT_EQ(sim::bestTry(tries, "drill")->index, 6u);  // 118; the failed 100 is not ranked
  EXPECT_EQ(sim::bestTry(tries, "jump")->index, 8u);   // the earlier of two 60s
  EXPECT_EQ(sim::lastTry(tries, "drill")->index, 6u);
  EXPECT_EQ(sim::bestTry(tries, "other"), nullptr);
  EXPECT_EQ(sim::lastTry(tries, "other"), nullptr);
}

TEST(TryFigures, ConsistencyOfEachExercise) {
  std::vector<Try> tries = session();
  tries.push_back(made("unjudged", TryResult::none, std::nullopt));
  const std::vector<sim::Consistency> c = sim::consistency(tries);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].exercise, "drill");
  EXPECT_EQ(c[0].tries, 6u);
  EXPECT_EQ(c[0].passed, 4u);
  EXPECT_EQ(c[0].failed, 1u);
  EXPECT_DOUBLE_EQ(*c[0].passRate, 0.8);  // 4 of the 5 judged
  EXPECT_EQ(*c[0].best, 118);
  EXPECT_DOUBLE_EQ(*c[0].median, 126.0);  // of 118, 122, 130, 140
  // Mean 127.5; squared deviations 6.25 + 30.25 + 156.25 + 90.25 = 283, over 4.
  EXPECT_DOUBLE_EQ(*c[0].spread, std::sqrt(70.75));
  EXPECT_EQ(c[1].exercise, "jump");
  EXPECT_FALSE(c[1].passRate.has_value());
  EXPECT_EQ(*c[1].best, 60);
  EXPECT_DOUBLE_EQ(*c[1].median, 60.0);
  EXPECT_NEAR(*c[1].spread, std::sqrt(200.0 / 9.0), 1e-12);  // 50, 60, 60 about 56 2/3
  EXPECT_EQ(c[2].tries, 1u);                                 // no number: no value, not 0
  EXPECT_FALSE(c[2].best.has_value());
  EXPECT_FALSE(c[2].median.has_value());
  EXPECT_FALSE(c[2].spread.has_value());
}

TEST(TriesCsv, OneRowATryAndNoValueLeftEmpty) {
  Try a = made("free turns", TryResult::passed, 26);
  a.index = 1;
  a.start = 240;
  a.ticks = 57;
  a.boostTicks = 10;
  a.powerslideTicks = 4;
  Try b = made("drill, \"hard\"", TryResult::none, std::nullopt);
  b.index = 2;
  b.start = 300;
  b.ticks = 3;
  EXPECT_EQ(sim::triesCsv(std::vector<Try>{a, b}),
            "try,exercise,result,number,unit,ticks,boost_ticks,powerslide_ticks,start_tick,"
            "start_seconds\n"
            "1,free turns,passed,26,ticks,57,10,4,240,2.000\n"
            "2,\"drill, \"\"hard\"\"\",none,,ticks,3,0,0,300,2.500\n");
}

// A host with one variable that names the exercise and a drawable that draws the caption the
// test sets: the runner's try log reads the script's placements, ticks and frames.
struct CaptionHost {
  CaptionHost() : simulator(host, nullptr, {}) {
    const int module = host.addModule();
    Velkor::CVarRegistration mode;
    mode.name = "mode";
    mode.defaultValue = "0";
    host.console().registerCvar(module, mode);
    host.drawables().add(module, [this](CanvasWrapper canvas) {
      if (!caption.empty()) canvas.DrawString(caption);
    });
  }
  Velkor::Status run(std::string_view script) { return simulator.runScript(script, "t.vsim"); }

  Velkor::Host host;
  sim::Simulator simulator;
  std::string caption;
};

TEST(SimTries, TheRunnerKeepsTriesByTheScriptsProfile) {
  CaptionHost h;
  ASSERT_TRUE(h.run("sim_exercise laps mode=1\n"
                    "sim_caption lap \"Lap: {ticks} ticks\"\n"
                    "sim_try laps start=exercise+placed+ended end=caption clock=steer "
                    "number=caption better=lower unit=ticks\n"
                    "mode 1\n"
                    "sim_tick x=0\nsim_tick x=10 steer=1 boost=1\nsim_tick x=20 boost=0\n")
                  .ok());
  h.caption = "Lap: 41 ticks";
  ASSERT_TRUE(h.run("sim_frame\nsim_frame\nsim_tick x=30 steer=1 powerslide=1\n").ok());
  h.caption = "Lap: 38 ticks";
  ASSERT_TRUE(
      h.run("sim_frame\nsim_car 0 0 17\nsim_tick x=1 steer=0 powerslide=0\nsim_tick x=2\n").ok());
  h.caption = "";
  ASSERT_TRUE(h.run("sim_frame\n").ok());
  const std::vector<Try>& tries = h.simulator.tries().tries();
  ASSERT_EQ(tries.size(), 2u);
  EXPECT_EQ(tries[0].start, 1u);
  EXPECT_EQ(tries[0].ticks, 2u);
  EXPECT_EQ(tries[0].number, 41);  // the second frame repeats the caption: not a new lap
  EXPECT_EQ(tries[0].boostTicks, 1u);
  EXPECT_EQ(tries[1].start, 3u);
  EXPECT_EQ(tries[1].number, 38);
  EXPECT_EQ(tries[1].powerslideTicks, 1u);
  EXPECT_EQ(sim::deltaLine(tries, 1), "-3 ticks against your best: a new best, 1st of 2");
  // sim_tick keeps what it is not given: a field set once holds. The car placed, and no
  // steering since: a try is ready, none runs.
  EXPECT_TRUE(h.simulator.tries().ready());
}

TEST(SimTries, RefusesARuleThatCannotMakeATry) {
  const char* const lines[] = {
      "sim_try laps end=caption",                              // no start
      "sim_try laps start=placed",                             // no end
      "sim_try laps start=contact end=caption",                // contact starts nothing
      "sim_try laps start=placed+placed end=caption",          // twice
      "sim_try laps start=placed end=contact number=caption",  // no caption to give it
      "sim_try laps start=placed end=caption better=faster",
      "sim_try laps start=placed end=caption clock=later",
  };
  for (const char* line : lines) {
    const auto parsed = sim::parseDirective(line);
    EXPECT_FALSE(parsed.ok()) << line;
    if (!parsed.ok()) {
      EXPECT_TRUE(parsed.status().is(Velkor::ErrorKind::usage)) << line;
    }
  }
  EXPECT_TRUE(sim::parseDirective("sim_try * start=placed end=contact better=higher").ok());
}

TEST(TryHistory, ReadsWhatItWroteAndKeepsTheBestAndTheLast) {
  std::vector<Try> tries;
  for (int i = 0; i < 25; ++i) {
    // One exercise's numbers fall to 60 at the 3rd try and climb after; a failure is not best.
    Try t = made("drill", i == 1 ? TryResult::failed : TryResult::passed, i == 2 ? 60 : 100 + i);
    t.path = {{1.5f, -2.25f, 100, 1.0f, -0.5f, true, false},
              {3.0f, -4.5f, 120, 1.0f, 0.0f, false, true}};
    t.ticks = 2;
    t.boostTicks = 1;
    t.powerslideTicks = 1;
    tries.push_back(t);
  }
  tries.push_back(made("free", TryResult::none, std::nullopt, false, "points"));
  const std::vector<Try> kept =
      sim::boundedHistory(std::vector<Try>(tries.begin(), tries.begin() + 10),
                          std::vector<Try>(tries.begin() + 10, tries.end()));
  // The drill's best (the 3rd) and its last 20 (the 6th to the 25th), and the free try.
  ASSERT_EQ(kept.size(), 22u);
  EXPECT_EQ(kept[0].number, 60);
  EXPECT_EQ(kept[1].number, 105);
  EXPECT_EQ(kept[21].exercise, "free");
  EXPECT_EQ(kept[21].index, 22u);
  const auto read = sim::parseTryHistory(sim::formatTryHistory(kept));
  ASSERT_TRUE(read.ok()) << read.message();
  ASSERT_EQ(read->size(), kept.size());
  const Try& first = (*read)[0];
  EXPECT_EQ(first.exercise, "drill");
  EXPECT_EQ(first.result, TryResult::passed);
  EXPECT_EQ(first.ticks, 2u);
  EXPECT_EQ(first.boostTicks, 1u);
  ASSERT_EQ(first.path.size(), 2u);
  EXPECT_EQ(first.path[0].x, 1.5f);
  EXPECT_EQ(first.path[0].y, -2.25f);
  EXPECT_EQ(first.path[1].yaw, 120);
  EXPECT_TRUE(first.path[0].boost);
  EXPECT_TRUE(first.path[1].powerslide);
  EXPECT_FALSE((*read)[21].number.has_value());
  EXPECT_FALSE((*read)[21].lowerIsBetter);
  EXPECT_EQ((*read)[21].unit, "points");
}

// A history that is not one, or not a plain file, is refused and left exactly as it was.
TEST(TryHistory, AFileThatIsNoHistoryIsRefusedAndLeftAlone) {
  test::ScratchFolder scratch{"velkor_try_history_"};
  const std::filesystem::path path = scratch.path() / "tries-history.txt";
  auto missing = sim::readTryHistoryFile(path.string());
  ASSERT_TRUE(missing.ok());
  EXPECT_TRUE(missing->empty());
  const std::string good =
      "velkor-sim tries 1\ntry\tdrill\tpassed\t7\tticks\t1\t1\t0\t0\npath\t1,2,3,1,0,0\n";
  const std::string cases[] = {
      "my notes\n",  // another file
      "velkor-sim tries 1\ntry\tdrill\tpassed\tseven\tticks\t1\t1\t0\t0\npath\t1,2,3,1,0,0\n",
      "velkor-sim tries 1\ntry\tdrill\tpassed\t7\tticks\t1\t2\t0\t0\npath\t1,2,3,1,0,0\n",  // cut
      std::string("velkor-sim tries 1\n\0\x01binary", 22),  // binary
  };
  for (const std::string& text : cases) {
    { std::ofstream(path, std::ios::binary) << text; }
    const auto read = sim::readTryHistoryFile(path.string());
    EXPECT_FALSE(read.ok()) << text;
    if (!read.ok()) {
      EXPECT_TRUE(read.status().is(Velkor::ErrorKind::input)) << read.message();
    }
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
  }
  { std::ofstream(path, std::ios::binary) << good; }
  const auto read = sim::readTryHistoryFile(path.string());
  ASSERT_TRUE(read.ok()) << read.message();
  ASSERT_EQ(read->size(), 1u);
  EXPECT_EQ((*read)[0].number, 7);
  // A link to a good history is still refused (where the system makes links: not under Wine),
  // and so is a folder.
  const std::filesystem::path link = scratch.path() / "linked.txt";
  std::error_code linked;
  std::filesystem::create_symlink(path, link, linked);
  if (!linked) {
    EXPECT_FALSE(sim::readTryHistoryFile(link.string()).ok());
  }
  EXPECT_FALSE(sim::readTryHistoryFile(scratch.path().string()).ok());
  // Written: the bounded tries, readable again.
  ASSERT_TRUE(sim::writeTryHistoryFile(path.string(), *read, *read).ok());
  const auto again = sim::readTryHistoryFile(path.string());
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->size(), 2u);
}

// Yesterday's best is the ghost until today's beats it.
TEST(TryGhost, TheBestOfEarlierRunsIsTheGhostUntilBeaten) {
  sim::TryLog log;
  Try yesterday = made("drill", TryResult::passed, 120);
  yesterday.path = {{0.0f, 0.0f, 0, 1.0f, 0.0f, false, false}};
  log.setEarlier({yesterday});
  log.setRules({rule("drill", sim::kTryPlaced, sim::kTryCaption, sim::TryClock::ready)});
  log.exercise("drill", true, true);
  sim::TryGhost ghost;
  ghost.choose(log, "drill", sim::GhostChoice::best);
  ASSERT_NE(ghost.ghost(log), nullptr);
  EXPECT_EQ(ghost.ghost(log)->number, 120);
  log.placed({});
  log.tick(carAt({.x = 1}));
  log.caption(130);  // worse: yesterday's stays
  ghost.choose(log, "drill", sim::GhostChoice::best);
  EXPECT_EQ(ghost.ghost(log)->number, 120);
  ghost.choose(log, "drill", sim::GhostChoice::last);
  EXPECT_EQ(ghost.ghost(log)->number, 130);
  log.placed({});
  log.tick(carAt({.x = 2}));
  log.caption(110);  // better: today's
  ghost.choose(log, "drill", sim::GhostChoice::best);
  EXPECT_EQ(ghost.ghost(log)->number, 110);
}

// The ghost's path is moved and turned so that its start is the current try's.
TEST(TryGhost, AlignsThePathAtTheStartPose) {
  Try t = made("free", TryResult::none, 3);
  t.path = {{100.0f, 50.0f, 0, 1.0f, 0.0f, false, false},
            {110.0f, 50.0f, 0, 1.0f, 0.0f, false, false},
            {110.0f, 60.0f, 16384, 1.0f, 0.0f, false, false}};
  sim::Scene scene;
  // A quarter turn (16384 units) onto (0, 0): +x of the try becomes +y.
  sim::TryGhost::place(t, {{0.0f, 0.0f, 16384}, 1}, scene);
  ASSERT_EQ(scene.ghostPath.size(), 3u);
  EXPECT_NEAR(scene.ghostPath[1].x, 0.0f, 1e-4f);
  EXPECT_NEAR(scene.ghostPath[1].y, 10.0f, 1e-4f);
  EXPECT_NEAR(scene.ghostPath[2].x, -10.0f, 1e-4f);
  EXPECT_NEAR(scene.ghostPath[2].y, 10.0f, 1e-4f);
  ASSERT_TRUE(scene.ghostCar);
  EXPECT_NEAR(scene.ghostCarAt.y, 10.0f, 1e-4f);  // at the tick asked for
  EXPECT_EQ(scene.ghostCarYaw, 16384);
}

}  // namespace
