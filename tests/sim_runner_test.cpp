// The simulator's script runner in-process, on a host without a plugin: what a tick fires,
// what sim_tick keeps, automatic frames, the step budget, refused file access, and scripts
// that must neither crash nor leave the field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/GameEvents.h"
#include "sim/script/Simulator.h"
#include "support/Process.h"

namespace {

constexpr const char* kInput = Velkor::kVehicleInputEvent;
constexpr const char* kImpact = Velkor::kBallImpactEvent;

// A host with hooks that count the events and a drawable that draws one line per frame.
struct Runner {
  explicit Runner(sim::Options options = {}) : simulator(host, &trace, options) {
    const int module = host.addModule();
    host.hooks().hook(module, kInput, [this](const std::string&) {
      ++inputs;
      seenSteer = host.game().car.input.Steer;
    });
    host.hooks().hookWithCaller(module, kImpact,
                                [this](CarWrapper caller, void*, const std::string&) {
                                  ++impacts;
                                  callerWasCar = !caller.IsNull();
                                });
    host.drawables().add(module, [](CanvasWrapper canvas) { canvas.DrawLine({1, 2}, {3, 4}); });
  }
  Velkor::Status run(std::string_view script) { return simulator.runScript(script, "test.vsim"); }

  Velkor::Host host;
  sim::TraceWriter trace;
  sim::Simulator simulator;
  int inputs = 0;
  int impacts = 0;
  bool callerWasCar = false;
  float seenSteer = 0.0f;
};

TEST(SimRunner, DriveFiresInputEveryTickAndImpactAtContactStart) {
  Runner r;
  ASSERT_TRUE(
      r.run("sim_car 0 0 17 0\nsim_ball 400 0 92.75\nsim_drive 120 throttle=1 steer=0.25").ok());
  EXPECT_EQ(r.inputs, 120);
  EXPECT_EQ(r.seenSteer, 0.25f);  // the input is set before the event fires
  EXPECT_EQ(r.impacts, 1);
  EXPECT_TRUE(r.callerWasCar);
  EXPECT_GT(r.host.game().ball.velocity.x, 500.0f);  // pushed away along the heading

  // A frozen ball in the way is touched once, however long the car drives through it.
  ASSERT_TRUE(r.run("sim_ball 200 0 92.75").ok());
  r.host.game().ball.movable = false;
  ASSERT_TRUE(r.run("sim_car 0 0 17 0\nsim_drive 100 throttle=1").ok());
  EXPECT_GT(r.host.game().car.actor.location.x, 400.0f);
  EXPECT_EQ(r.impacts, 2);
  // An explicit touch fires the event without any contact.
  ASSERT_TRUE(r.run("sim_event touch").ok());
  EXPECT_EQ(r.impacts, 3);
}

// sim_car can start a drive at speed: the car coasts on from there, and a later sim_car
// without a velocity puts it down standing still, not turning.
TEST(SimRunner, CarPlacedAtSpeedDrivesOnFromIt) {
  Runner r;
  ASSERT_TRUE(r.run("sim_car 0 0 17 16384 speed=1000\nsim_drive 60").ok());
  const Velkor::ActorState& car = r.host.game().car.actor;
  EXPECT_NEAR(car.velocity.y, 1000.0 - 525.0 / 2.0, 0.1);  // half a second of coasting
  EXPECT_NEAR(car.location.y, (1000.0 + 737.5) / 2.0 / 2.0, 3.0);
  EXPECT_NEAR(car.location.x, 0.0f, 0.01f);
  ASSERT_TRUE(r.run("sim_car 0 0 17 0 vx=1500 vy=200\nsim_drive 1 steer=1").ok());
  EXPECT_GT(car.location.y, 1.0f);
  ASSERT_TRUE(r.run("sim_car 5 5 17").ok());
  EXPECT_EQ(car.velocity.x, 0.0f);
  EXPECT_EQ(car.velocity.y, 0.0f);
  EXPECT_EQ(car.angularVelocity.z, 0.0f);
}

TEST(SimRunner, TickSetsOnlyGivenKeysAndRunsNoPhysics) {
  Runner r;
  ASSERT_TRUE(
      r.run("sim_tick x=5 y=6 yaw=100 steer=1 boost=1 throttle=1\nsim_tick y=7 powerslide=1").ok());
  const Velkor::CarState& car = r.host.game().car;
  EXPECT_EQ(car.actor.location.x, 5.0f);
  EXPECT_EQ(car.actor.location.y, 7.0f);
  EXPECT_EQ(car.actor.rotation.yaw, 100);
  EXPECT_EQ(car.input.Steer, 1.0f);
  EXPECT_EQ(car.input.Flags, ControllerInput::Boost | ControllerInput::Powerslide);
  EXPECT_EQ(car.actor.velocity.x, 0.0f);
  EXPECT_EQ(r.inputs, 2);
  ASSERT_TRUE(r.run("sim_tick boost=0").ok());
  EXPECT_EQ(car.input.Flags, ControllerInput::Powerslide);
}

// Each rotation column of sim_tick sets its own angle alone, and the trace's car line gives
// pitch, yaw and roll in that order.
TEST(SimRunner, TickSetsEachRotationColumnAlone) {
  struct RotationCase {
    const char* tick;
    int pitch, yaw, roll;
  };
  const RotationCase cases[] = {
      {"sim_tick pitch=-1234", -1234, 300, 77},
      {"sim_tick yaw=16384", 5, 16384, 77},
      {"sim_tick roll=-32768", 5, 300, -32768},
      {"sim_tick roll=9 pitch=2147483647 yaw=-2147483648", 2147483647, -2147483647 - 1, 9},
  };
  for (const RotationCase& c : cases) {
    SCOPED_TRACE(c.tick);
    Runner r;
    ASSERT_TRUE(r.run("sim_tick pitch=5 yaw=300 roll=77").ok());
    ASSERT_TRUE(r.run(c.tick).ok());
    const Rotator& rotation = r.host.game().car.actor.rotation;
    EXPECT_EQ(rotation.pitch, c.pitch);
    EXPECT_EQ(rotation.yaw, c.yaw);
    EXPECT_EQ(rotation.roll, c.roll);
    ASSERT_TRUE(r.run("sim_print").ok());
    EXPECT_NE(r.trace.text().find("car 0 0 0 " + std::to_string(c.pitch) + " " +
                                  std::to_string(c.yaw) + " " + std::to_string(c.roll) + " "),
              std::string::npos)
        << r.trace.text();
  }
}

// The exercise rules of a scenario: a rule of a name given before replaces the
// earlier one in its place; other names keep their order.
TEST(SimRunner, AnExerciseRuleOfTheSameNameReplacesTheEarlierOne) {
  Runner r;
  ASSERT_TRUE(r.run("sim_exercise drill turn_mode=fixed\n"
                    "sim_exercise \"free turns\" turn_mode=free\n"
                    "sim_exercise drill turn_drill=1 drill judged-by=turn_freeze\n")
                  .ok());
  const std::vector<sim::ExerciseRule>& rules = r.simulator.profile().exercises;
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0].name, "drill");
  EXPECT_EQ(rules[0].variable, "turn_drill");
  EXPECT_EQ(rules[0].value, "1");
  EXPECT_TRUE(rules[0].drill);
  EXPECT_EQ(rules[0].judgedBy, "turn_freeze");
  EXPECT_EQ(rules[1].name, "free turns");
  // Given again without drill, the rule is no drill any more.
  ASSERT_TRUE(r.run("sim_exercise drill turn_drill=2").ok());
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0].value, "2");
  EXPECT_FALSE(rules[0].drill);
  EXPECT_EQ(rules[0].judgedBy, "");
}

// A text with quotes and backslashes is written in the trace escaped, so that its line reads
// back as the text; scaled texts too.
TEST(SimRunner, TextsWithQuotesAndBackslashesAreEscapedInTheTrace) {
  Velkor::Host host;
  sim::TraceWriter trace;
  sim::Simulator simulator(host, &trace, {});
  host.drawables().add(host.addModule(), [](CanvasWrapper canvas) {
    canvas.DrawString("say \"hi\"");
    canvas.DrawString("C:\\turns\\");
    canvas.DrawString("\\\"", 2.0f, 0.5f);
    canvas.DrawString("", 1.0f, 1.0f);
  });
  ASSERT_TRUE(simulator.game().frame().ok());
  EXPECT_EQ(trace.text(),
            "frame 1\n"
            "DrawString \"say \\\"hi\\\"\"\n"
            "DrawString \"C:\\\\turns\\\\\"\n"
            "DrawString \"\\\\\\\"\" 2 0.5\n"
            "DrawString \"\" 1 1\n");
}

// Past the ring of recent positions the track keeps the newest ones, oldest first: every two
// neighbours are one tick's move apart (no line joins the newest point to the oldest), the
// last is where the car is, and the plugin's placement of the car shows as one break while it is in
// the ring.
TEST(SimRunner, TheTrackPastItsRingKeepsTheNewestPointsInOrder) {
  struct TrackCase {
    const char* drive;
    int breaks;
  };
  const TrackCase cases[] = {
      {"sim_drive 1500 throttle=1 steer=1", 0},
      {"sim_drive 2401 throttle=1 steer=0.5", 0},
      {"sim_drive 1000 throttle=1 steer=1\nplace\nsim_drive 700 throttle=1", 1},
      {"sim_drive 300 throttle=1 steer=1\nplace\nsim_drive 1300 throttle=1 "
       "steer=-1",
       0},
  };
  for (const TrackCase& c : cases) {
    SCOPED_TRACE(c.drive);
    Runner r;
    // The plugin moving the car between two ticks, as a drill sets itself up.
    r.host.console().registerNotifier(
        r.host.addModule(), "place",
        [&r](auto) {
          r.host.game().car.actor.location = {3000.0f, 3000.0f, 17.0f};
        },
        "", 0);
    ASSERT_TRUE(r.run(std::string("sim_car 0 0 17 0\n") + c.drive).ok());
    const std::vector<Vector> track = r.simulator.game().recentTrack();
    ASSERT_EQ(track.size(), 1200u);
    int breaks = 0;
    for (std::size_t i = 1; i < track.size(); ++i) {
      if (!std::isfinite(track[i].x) || !std::isfinite(track[i - 1].x)) {
        breaks += std::isfinite(track[i].x) ? 0 : 1;
        continue;
      }
      ASSERT_LT(std::hypot(track[i].x - track[i - 1].x, track[i].y - track[i - 1].y), 60.0f)
          << "between points " << i - 1 << " and " << i;
    }
    EXPECT_EQ(breaks, c.breaks);
    const Vector& car = r.host.game().car.actor.location;
    EXPECT_EQ(track.back().x, car.x);
    EXPECT_EQ(track.back().y, car.y);
  }
}

TEST(SimRunner, TraceHasFramesLogsAndStates) {
  Runner r;
  ASSERT_TRUE(r.run("# comment\n\n  \r\nsim_autoframe 3\r\nsim_drive 7\nsim_tick\nsim_tick\n"
                    "sim_autoframe 0\nsim_drive 5\nsim_ball 1 2 3 4 5 6\nsim_print")
                  .ok());
  EXPECT_EQ(r.simulator.game().ticks(), 14u);
  EXPECT_EQ(r.simulator.game().frames(), 3u);
  EXPECT_EQ(r.trace.text(),
            "frame 1\nDrawLine 1 2 3 4\n"
            "frame 2 unchanged\n"
            "frame 3 unchanged\n"
            "car 0 0 0 0 0 0 0 0 0 1 1 0\n"
            "ball 1 2 3 4 5 6 1\n");
}

struct ConsoleLineCase {
  const char* line;
  const char* error;  // empty: the console takes the line
};

TEST(SimRunner, ALineTheConsoleRefusesStopsTheScript) {
  const ConsoleLineCase cases[] = {
      {"turn_mdoe free", "test.vsim:2: Unknown command: turn_mdoe"},
      {"turn_mdoe", "test.vsim:2: Unknown command: turn_mdoe"},
      {"turn_scale \"12", "test.vsim:2: console: unterminated quote in line"},
      {"turn_scale 12\x01", "test.vsim:2: console: control character in line"},
      // Text that is no number is read by the console's own conversions: not an error.
      {"turn_scale abc", ""},
      {"turn_scale", ""},
      {"turn_run now please", ""},
      {"cl_settings_refreshplugins", ""},
  };
  for (const ConsoleLineCase& c : cases) {
    SCOPED_TRACE(c.line);
    Runner r;
    const int module = r.host.addModule();
    r.host.console().registerCvar(module,
                                  {"turn_scale", "100", "", true, false, 0, false, 0, true});
    int runs = 0;
    r.host.console().registerNotifier(
        module, "turn_run", [&runs](auto) { ++runs; }, "", 0);
    const Velkor::Status error = r.run(std::string("sim_print\n") + c.line + "\nsim_print\n");
    if (c.error[0] == '\0') {
      EXPECT_TRUE(error.ok()) << error.message();
      EXPECT_EQ(runs, std::string(c.line).starts_with("turn_run") ? 1 : 0);
      continue;
    }
    EXPECT_EQ(error.message(), c.error);
    EXPECT_FALSE(r.simulator.pluginFailed());
    // The console logged its refusal; nothing after the line ran.
    EXPECT_EQ(r.trace.text().find("car "), r.trace.text().rfind("car "));
    const std::string_view where = "test.vsim:2: ";
    EXPECT_NE(r.trace.text().find("log " + error.message().substr(where.size())),
              std::string::npos);
  }
}

struct TypedLineCase {
  const char* line = nullptr;
  const char* answer = nullptr;  // the answer, or with error set the one error line
  bool error = false;
};

// At a prompt each line answers in one line, and a mistake is one error line (never logged as
// well), naming the known name nearest to a typo.
// An editor's byte-order mark before a script's first line is no part of the line; anywhere
// else it is a character like any other, and the line is refused.
TEST(SimRunner, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
  Runner r;
  EXPECT_TRUE(r.run("\xEF\xBB\xBFsim_boost 0.5\nsim_frame\n").ok());
  EXPECT_EQ(r.host.game().car.boostAmount, 0.5f);
  const Velkor::Status later = r.run("sim_frame\n\xEF\xBB\xBFsim_frame\n");
  EXPECT_TRUE(later.is(Velkor::ErrorKind::unknown)) << later.message();
  EXPECT_EQ(later.message().rfind("test.vsim:2: ", 0), 0u) << later.message();
}

TEST(SimRunner, TypedLinesAnswerInOneLine) {
  const TypedLineCase cases[] = {
      {"turn_scale 300", "turn_scale = \"300\""},
      {"turn_scale \"4 5\" x", "turn_scale = \"4 5\""},
      {"turn_scale", ""},  // the console logs the value itself
      {"turn_run", ""},
      {"  # a comment", ""},
      {"sim_car 10 20 17 1000", "car at 10 20 17, yaw 1000, standing still"},
      {"sim_car 10 20 17 0 vx=300", "car at 10 20 17, yaw 0, velocity 300 0 0"},
      {"sim_ball 1 2 92.75 3 0 0", "ball at 1 2 92.75, velocity 3 0 0"},
      {"sim_boost 0.5", "boost tank 0.5"},
      {"sim_tick x=5 yaw=7", "1 tick: car at 5 0 0, yaw 7, speed 0"},
      {"sim_frame 3", "drew 3 frames"},
      {"sim_autoframe 0", "no frames drawn by ticks"},
      {"sim_event countdown", "fired Function GameEvent_TrainingEditor_TA.Countdown.BeginState"},
      {"sim_server off", "no game event"},
      {"sim_print",
       "car location 0 0 0 rotation 0 0 0 velocity 0 0 0 movable 1 boost 1 dodge 0; "
       "ball location 0 0 0 velocity 0 0 0 movable 1"},
      {"help sim_drive",
       "sim_drive N [throttle=F] [steer=F] [boost=0|1] [powerslide=0|1]: N ticks of the car "
       "model with that input held"},
      {"trun_scale 3", "Unknown command: trun_scale (did you mean turn_scale?)", true},
      {"turn_rnu", "Unknown command: turn_rnu (did you mean turn_run?)", true},
      {"sim_fraem 2", "unknown directive \"sim_fraem\" (did you mean sim_frame?)", true},
      {"frobnicate", "Unknown command: frobnicate", true},
      {"help sim_drvie", "help: nothing named sim_drvie (did you mean sim_drive?)", true},
      {"help turn_sacle", "help: nothing named turn_sacle (did you mean turn_scale?)", true},
      {"sim_drive x", "sim_drive: N: not an integer: \"x\"", true},
      {"turn_scale \"12", "console: unterminated quote in line", true},
  };
  for (const TypedLineCase& c : cases) {
    SCOPED_TRACE(c.line);
    Runner r;
    const int module = r.host.addModule();
    r.host.console().registerCvar(module,
                                  {"turn_scale", "100", "", true, false, 0, false, 0, true});
    r.host.console().registerNotifier(
        module, "turn_run", [](auto) {}, "", 0);
    const Velkor::Result<std::string> answer = r.simulator.runTypedLine(c.line);
    if (c.error) {
      ASSERT_FALSE(answer.ok());
      EXPECT_EQ(answer.message(), c.answer);
      EXPECT_EQ(r.trace.text().find(c.answer), std::string::npos) << "logged as well";
    } else {
      ASSERT_TRUE(answer.ok()) << answer.message();
      EXPECT_EQ(*answer, c.answer);
    }
  }
}

// A typed sim_print still writes the trace, as in a script; quit ends a script as its end does.
TEST(SimRunner, TypedLinesTraceAsScriptsAndQuitEndsAScript) {
  Runner r;
  ASSERT_TRUE(r.simulator.runTypedLine("sim_print").ok());
  EXPECT_NE(r.trace.text().find("car 0 0 0 0 0 0"), std::string::npos);
  for (const char* word : {"quit", "exit"}) {
    Runner q;
    EXPECT_TRUE(q.run(std::string("sim_drive 2\n") + word + "\nsim_drive 5\nno_such_line\n").ok());
    EXPECT_EQ(q.simulator.game().ticks(), 2u) << word;
    EXPECT_TRUE(q.host.console().quitRequested());
  }
}

// A frame equal to the one before is one short line; a change writes the frame in full, and
// the next equal one refers to it. Frames with nothing drawn on them are counted, whatever text
// the others draw.
TEST(SimRunner, UnchangedAndEmptyFramesAreCounted) {
  Velkor::Host host;
  sim::TraceWriter trace;
  sim::Simulator simulator(host, &trace, {});
  int shown = 0;  // what the drawable draws: 0 nothing (a colour only), 1 a line, 2 or 3 text
  host.drawables().add(host.addModule(), [&shown](CanvasWrapper canvas) {
    if (shown == 0) canvas.SetColor(1, 2, 3, 4);
    if (shown == 1) canvas.DrawLine({1, 2}, {3, 4});
    if (shown >= 2) canvas.DrawString("any text " + std::to_string(shown * 10));
  });
  const int steps[] = {0, 0, 1, 1, 1, 2, 2, 3, 0, 3};
  for (int step : steps) {
    shown = step;
    ASSERT_TRUE(simulator.game().frame().ok());
  }
  EXPECT_EQ(trace.text(),
            "frame 1\nSetColor 1 2 3 4\n"
            "frame 2 unchanged\n"
            "frame 3\nDrawLine 1 2 3 4\n"
            "frame 4 unchanged\n"
            "frame 5 unchanged\n"
            "frame 6\nDrawString \"any text 20\"\n"
            "frame 7 unchanged\n"
            "frame 8\nDrawString \"any text 30\"\n"
            "frame 9\nSetColor 1 2 3 4\n"
            "frame 10\nDrawString \"any text 30\"\n");
  EXPECT_EQ(simulator.game().frames(), 10u);
  EXPECT_EQ(simulator.game().unchangedFrames(), 4u);
  EXPECT_EQ(simulator.game().emptyFrames(), 3u);
}

// The plugin's freezing and releasing of car and ball shows in the trace, once per change.
TEST(SimRunner, MovableChangesAreTraced) {
  Runner r;
  r.host.console().registerNotifier(
      1, "freeze",
      [&r](std::vector<std::string> words) {
        r.host.game().car.actor.movable = words.size() < 2;
        r.host.game().ball.movable = words.size() < 2;
      },
      "", 0);
  ASSERT_TRUE(r.run("freeze now\nfreeze now\nsim_drive 2\nfreeze\nfreeze").ok());
  EXPECT_EQ(r.trace.text(), "movable car 0\nmovable ball 0\nmovable car 1\nmovable ball 1\n");
}

// Every tick, from the car model, sim_tick or a replay, is recorded as the plugin saw it;
// replaying the recording gives the plugin the same ticks; a header without rows is an error.
TEST(SimRunner, RecordingReplaysTheSameTicks) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("sim_record_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string script = (dir / "drive.vsim").string();
  std::vector<std::string> seen[2];
  for (int run = 0; run < 2; ++run) {
    Velkor::Host host;
    sim::Simulator simulator(host, nullptr, {});
    host.hooks().hook(host.addModule(), kInput, [&host, &seen, run](const std::string&) {
      const Velkor::CarState& car = host.game().car;
      char line[200];
      std::snprintf(line, sizeof line, "%a %a %a %d %d %d %a %a %u", car.actor.location.x,
                    car.actor.location.y, car.actor.location.z, car.actor.rotation.pitch,
                    car.actor.rotation.yaw, car.actor.rotation.roll, car.input.Throttle,
                    car.input.Steer, car.input.Flags);
      seen[run].push_back(line);
    });
    const auto error = run == 0 ? simulator.runScript(
                                      "sim_record rec.csv\nsim_car 10 -20 17 300\n"
                                      "sim_drive 50 throttle=1 steer=0.3 boost=1\n"
                                      "sim_drive 40 throttle=-0.7 steer=-1 powerslide=1\n"
                                      "sim_tick x=1.1 pitch=-300 yaw=-5 roll=77 steer=0.25\n"
                                      "sim_tick pitch=12\nsim_record off\n"
                                      "sim_drive 5\n",
                                      script)
                                : simulator.runScript("sim_replay rec.csv\n", script);
    ASSERT_TRUE(error.ok()) << error.message();
  }
  ASSERT_EQ(seen[0].size(), 97u);  // the last five after the recording ended
  EXPECT_EQ(seen[1], std::vector<std::string>(seen[0].begin(), seen[0].begin() + 92));

  // A header and nothing else is refused at the header's line.
  std::ofstream(dir / "empty.csv") << "x,y\r\n\r\n";
  Runner r;
  const Velkor::Status error = r.simulator.runScript("sim_replay empty.csv", script);
  EXPECT_EQ(error.message(),
            (dir / "empty.csv").string() + ":1: a header without rows: nothing to replay");
  std::filesystem::remove_all(dir);
}

TEST(SimRunner, WithoutTraceFramesAreCounted) {
  Velkor::Host host;
  sim::Simulator simulator(host, nullptr, {});
  host.drawables().add(host.addModule(), [](CanvasWrapper canvas) {
    canvas.SetColor(1, 2, 3, 4);
    canvas.DrawLine({}, {});
    EXPECT_EQ(canvas.Project({0, 0, 0}), (Vector2{640, 360}));
  });
  ASSERT_TRUE(simulator.runScript("sim_autoframe 2\nsim_drive 10\nsim_frame 3", "x").ok());
  EXPECT_EQ(simulator.game().frames(), 8u);
  EXPECT_EQ(simulator.game().counted().colors, 8u);
  EXPECT_EQ(simulator.game().counted().lines, 8u);
  EXPECT_EQ(simulator.game().counted().projections, 8u);
}

TEST(SimRunner, BudgetAndFileSwitchStopScriptsWithErrors) {
  sim::Options options;
  options.allowFiles = false;
  options.maxSteps = 50;
  Runner r(options);
  EXPECT_EQ(r.run("sim_frame 10\nsim_drive 100").message(),
            "test.vsim:2: step budget of 50 ticks and frames spent");
  EXPECT_EQ(r.simulator.game().ticks(), 40u);

  Runner files(options);
  EXPECT_EQ(files.run("sim_replay a.csv").message(),
            "test.vsim:1: sim_replay: reading files is disabled");
  EXPECT_EQ(files.run("\nsim_png a.png").message(),
            "test.vsim:2: sim_png: writing files is disabled");
}

TEST(SimRunner, ExtremeValuesStayHarmless) {
  // The car far outside the field with a wild yaw: the first tick of driving puts it on the
  // edge; pictures of such a state are still written (as SVG by a build without cairo).
  const std::filesystem::path png =
      std::filesystem::temp_directory_path() / ("sim_runner_" + test::processId() + ".png");
  const std::filesystem::path written =
      CORVANE_HAS_PICTURES ? png : std::filesystem::path(png).replace_extension(".svg");
  const std::string picture = "sim_png " + png.string();
  Runner r;
  ASSERT_TRUE(r.run("sim_car 3e38 -3e38 0 2147483647 -2147483648 0\n"
                    "sim_ball -3e38 3e38 0 3e38 -3e38 0\n" +
                    picture +
                    "\n"
                    "sim_drive 3 throttle=1 steer=-1 boost=1 powerslide=1\n"
                    "sim_tick x=-3e38 yaw=-2147483648\n" +
                    picture)
                  .ok());
  const Velkor::GameState& game = r.host.game();
  EXPECT_EQ(game.car.actor.location.x, -3e38f);
  EXPECT_LE(std::abs(game.ball.location.x), 4096.0f);
  EXPECT_LE(std::abs(game.ball.location.y), 5120.0f);
  ASSERT_TRUE(r.run("sim_drive 1").ok());
  EXPECT_EQ(game.car.actor.location.x, -4096.0f);
  EXPECT_EQ(game.car.actor.location.y, -5120.0f);
  EXPECT_TRUE(std::filesystem::exists(written));
  std::filesystem::remove(written);

  // Bytes that are no script at all end in an error or in console log lines, nothing worse.
  const std::string garbage[] = {std::string("sim_drive 5\0x", 13),
                                 "sim_\xff\xfe",
                                 "\"\"\"",
                                 std::string(5000, 'a'),
                                 "sim_drive " + std::string(400, '9'),
                                 "sim_tick x=1e-400 y=0x10"};
  for (const std::string& text : garbage) {
    Runner g;
    static_cast<void>(g.run(text));  // any error will do
    EXPECT_LE(g.simulator.game().ticks(), 5u);
  }
}

}  // namespace
