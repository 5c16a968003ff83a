// velkor-sim as a user runs it: the built program loads the module and runs scenarios; the
// tests read its trace, its error output, its exit status and its pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/Process.h"
#if CORVANE_HAS_PICTURES
#include "support/PngPicture.h"
#endif
#include "support/RunSummaryLine.h"

namespace fs = std::filesystem;

namespace {

using test::lines;
using test::readOutput;
using test::readText;
using test::writeText;

bool isCall(const std::string& line) {
  for (const char* kind :
       {"SetColor ", "SetPosition ", "FillBox ", "DrawLine ", "DrawString ", "Project "}) {
    if (line.rfind(kind, 0) == 0) return true;
  }
  return false;
}

// The calls of frame n, read as the trace format says: "frame n" and the calls after it, or
// "frame n unchanged" for the same calls as the frame before.
std::vector<std::string> frameCalls(const std::vector<std::string>& trace, std::size_t n) {
  std::vector<std::vector<std::string>> frames;  // frames[k]: the calls of frame k + 1
  bool open = false;
  for (const std::string& line : trace) {
    if (line.rfind("frame ", 0) == 0) {
      const bool unchanged = line.ends_with(" unchanged");
      frames.push_back(unchanged && !frames.empty() ? frames.back() : std::vector<std::string>{});
      open = !unchanged;
    } else if (open && isCall(line)) {
      frames.back().push_back(line);
    } else {
      open = false;
    }
  }
  EXPECT_LE(n, frames.size()) << "no frame " << n;
  return n >= 1 && n <= frames.size() ? frames[n - 1] : std::vector<std::string>{};
}

// The options that make velkor-sim compare its trace with the accepted one (status 1 and the
// first difference when they differ); CORVANE_UPDATE_GOLDEN=1 rewrites the accepted one instead.
std::string expectOptions(const fs::path& golden) {
  return "--expect " + golden.string() +
         (std::getenv("CORVANE_UPDATE_GOLDEN") != nullptr ? " --update-expected" : "");
}

struct Result {
  int status = -1;
  std::string err;      // standard error without the closing summary line
  std::string summary;  // that line
  std::string trace;
};

// A scratch folder per test, removed afterwards.
class SimEndToEnd : public ::testing::Test {
 protected:
  // Runs velkor-sim on a script file with the trace in the scratch folder; userSettings, when
  // given, is the folder the user's settings are looked for in.
  // typed, when given, is standard input.
  Result run(const fs::path& script, const std::string& options = "",
             const fs::path& userSettings = {}, const fs::path& typed = {}) {
    const fs::path trace = dir / "run.trace";
    std::string command = test::commandPath(VELKOR_SIM_PATH) + " --trace " + trace.string() + " " +
                          options + " " + script.string() + " >" + (dir / "stdout").string() +
                          " 2>" + (dir / "stderr").string() + " <" +
                          (typed.empty() ? test::nullDevice() : typed.string());
    if (!userSettings.empty()) {
      command = test::withEnvironment(test::userSettingsVariable(), userSettings.string(), command);
    }
    if (!temporaryFolder.empty()) {
      // Where the module's private copy is made.
#ifdef _WIN32
      for (const char* name : {"TMP", "TEMP"})
        command = test::withEnvironment(name, temporaryFolder.string(), command);
#else
      command = test::withEnvironment("TMPDIR", temporaryFolder.string(), command);
#endif
    }
    Result result;
    result.status = test::runCommand(command);
    result.err = readOutput(dir / "stderr");
    result.summary = test::takeRunSummary(result.err);
    result.trace = readText(trace);
    return result;
  }
  Result runText(const std::string& script, const std::string& options = "",
                 const fs::path& userSettings = {}) {
    const fs::path file = dir / "script.vsim";
    writeText(file, script);
    return run(file, options, userSettings);
  }
  // Lines typed at the interactive prompt (-i), as a person would.
  Result runTyped(const std::string& lines, const std::string& options) {
    const fs::path file = dir / "typed.txt";
    writeText(file, lines);
    return run("-", "-i " + options, {}, file);
  }

  test::ScratchFolder scratch{"velkor_sim_"};
  const fs::path dir = scratch.path();
  fs::path temporaryFolder;  // the system's temporary folder for the runs, when set
};

TEST_F(SimEndToEnd, FreeTurnLoopDrawsTheGraphAsRecorded) {
  const fs::path source = fs::path(CORVANE_SOURCE_DIR) / "tests" / "sim";
  // Every call and number of the run, as accepted (velkor-sim --expect compares them).
  const Result result =
      run(source / "free_turn_loop.vsim", expectOptions(source / "free_turn_loop.trace"));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");

  const std::vector<std::string> trace = lines(result.trace);
  EXPECT_EQ(trace.front(), "log Corvane loaded.");
  EXPECT_EQ(trace.back(), "log Corvane unloaded.");
  // Mid-turn nothing is drawn; after it the graph of 12 + 8 steering ticks and the 6 straight
  // ones that end it (more than the threshold of 5 in a row without a turn of the car).
  EXPECT_TRUE(frameCalls(trace, 1).empty());
  const std::vector<std::string> graph = frameCalls(trace, 2);
  EXPECT_NE(std::find(graph.begin(), graph.end(), "DrawString \"Total # ticks: 26\""), graph.end());
  EXPECT_EQ(std::count_if(graph.begin(), graph.end(),
                          [](const std::string& l) { return l.rfind("DrawLine ", 0) == 0; }),
            9 * 25);
}

// Every example scenario gives the trace accepted for it, byte for byte, on every system.
// Pictures go to the scratch folder (PNG with cairo, SVG without).
TEST_F(SimEndToEnd, ExampleScenariosTraceAsAccepted) {
  const fs::path examples = fs::path(CORVANE_SOURCE_DIR) / "examples";
  std::vector<fs::path> scripts;
  for (const fs::directory_entry& entry : fs::directory_iterator(examples)) {
    if (entry.path().extension() == ".vsim") {
      scripts.push_back(entry.path());
    } else {
      fs::copy_file(entry.path(), dir / entry.path().filename());  // data the scripts read
    }
  }
  std::sort(scripts.begin(), scripts.end());
  ASSERT_FALSE(scripts.empty());
  for (const fs::path& example : scripts) {
    SCOPED_TRACE(example.filename().string());
    std::string script;
    for (const std::string& line : lines(readText(example))) {
      if (line.rfind("sim_png ", 0) == 0) {
        // Every build writes the picture: PNG with cairo, SVG without; the trace is the same.
        script += "sim_png " + (dir / fs::path(line.substr(8)).filename()).string();
      } else {
        script += line;
      }
      script += '\n';
    }
    const fs::path golden = fs::path(CORVANE_SOURCE_DIR) / "tests" / "sim" / "examples" /
                            example.filename().replace_extension(".trace");
    const Result result = runText(script, expectOptions(golden));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
  }
}

// A golden-trace run as a plugin author uses it: --update-expected writes the expected trace,
// --expect passes on the same run, and a changed expected line fails with a short diff that
// names the line in both files (never the whole trace).
TEST_F(SimEndToEnd, ExpectComparesWithTheExpectedTraceAndUpdatesIt) {
  const fs::path script = fs::path(CORVANE_SOURCE_DIR) / "tests" / "sim" / "free_turn_loop.vsim";
  const fs::path golden = dir / "expected" / "loop.trace";
  const Result written = run(script, "--expect " + golden.string() + " --update-expected");
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(readText(golden), written.trace);
  EXPECT_NE(written.summary.find(golden.string()), std::string::npos) << written.summary;

  const Result same = run(script, "--expect " + golden.string());
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.err, "");

  // One number changed in the caption of frame 2.
  std::vector<std::string> expected = lines(written.trace);
  const auto caption =
      std::find(expected.begin(), expected.end(), "DrawString \"Total # ticks: 26\"");
  ASSERT_NE(caption, expected.end());
  const std::string line = std::to_string(caption - expected.begin() + 1);
  *caption = "DrawString \"Total # ticks: 27\"";
  std::string changed;
  for (const std::string& l : expected) changed += l + "\n";
  writeText(golden, changed);
  const Result differs = run(script, "--expect " + golden.string());
  EXPECT_EQ(differs.status, 1);
  EXPECT_EQ(differs.trace, written.trace) << "--trace is written all the same";
  for (const std::string& part :
       {"first difference in frame 2, line " + line, "--- expected " + golden.string() + ":" + line,
        "+++ actual " + (dir / "run.trace").string() + ":" + line,
        std::string("\n-DrawString \"Total # ticks: 27\"\n+DrawString \"Total # ticks: 26\"\n"),
        std::string("--update-expected")}) {
    EXPECT_NE(differs.err.find(part), std::string::npos) << part << "\n" << differs.err;
  }
  EXPECT_LT(lines(differs.err).size(), 20u) << differs.err;
  EXPECT_EQ(readText(golden), changed) << "a comparison never writes the expected trace";
}

TEST_F(SimEndToEnd, ExpectRefusesWhatItCannotCompare) {
  const fs::path script = fs::path(CORVANE_SOURCE_DIR) / "tests" / "sim" / "free_turn_loop.vsim";
  const Result missing = run(script, "--expect " + (dir / "none.trace").string());
  EXPECT_EQ(missing.status, 2);  // an input that cannot be read, as a missing script
  EXPECT_NE(missing.err.find("no expected trace " + (dir / "none.trace").string()),
            std::string::npos)
      << missing.err;
  EXPECT_NE(missing.err.find("--update-expected writes it"), std::string::npos) << missing.err;

  const Result alone = run(script, "--update-expected");
  EXPECT_EQ(alone.status, 2);
  EXPECT_NE(alone.err.find("--update-expected requires --expect"), std::string::npos) << alone.err;

  // The trace is never written over the expected trace it is compared with.
  writeText(dir / "run.trace", "expected\n");
  const Result onto = run(script, "--expect " + (dir / "run.trace").string());
  EXPECT_EQ(onto.status, 2);
  EXPECT_EQ(readText(dir / "run.trace"), "expected\n");
}

// The console's plugin command in a run: the drill's frame draws, an unload leaves no
// variable and an empty frame, a load brings the plugin back, and a reload keeps a changed
// variable and the car where it was.
TEST_F(SimEndToEnd, PluginsAreUnloadedLoadedAndReloadedFromTheConsole) {
  const Result result = runText(std::string(R"(turn_mode fixed
sim_frame
plugin unload Corvane
cvarlist turn_
sim_frame
plugin load )") + CORVANE_MODULE_PATH +
                                R"(
plugin list
turn_mode fixed
turn_graph_scale 333
sim_frame
turn_mode free
sim_car 100 200 17 0
plugin reload Corvane
turn_graph_scale
sim_print
)");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> trace = lines(result.trace);
  EXPECT_FALSE(frameCalls(trace, 1).empty());
  EXPECT_TRUE(frameCalls(trace, 2).empty()) << "nothing of the plugin draws once it is unloaded";
  EXPECT_EQ(frameCalls(trace, 3), frameCalls(trace, 1));
  for (const std::string& line : {std::string("log plugin Corvane unloaded"),
                                  std::string("log 0 console variables starting with turn_"),
                                  "log Corvane 1.0 (" + std::string(CORVANE_MODULE_PATH) + ")",
                                  std::string("log plugin Corvane reloaded"),
                                  std::string("log turn_graph_scale = \"333\"")}) {
    EXPECT_NE(std::find(trace.begin(), trace.end(), line), trace.end()) << line << "\n"
                                                                        << result.trace;
  }
  EXPECT_NE(result.trace.find("\ncar 100 200 17 "), std::string::npos)
      << "the game went on as it was";
  EXPECT_NE(result.summary.find("3 frames drawn (1 empty)"), std::string::npos) << result.summary;
}

TEST_F(SimEndToEnd, WithoutAGameEventTicksAndFramesAreHarmless) {
  const Result result = runText(R"(sim_server off
# The drill's placing of car and ball reaches nothing.
turn_mode fixed
sim_car 100 200 17 0
sim_drive 30 throttle=1 steer=1
sim_event touch
sim_event countdown
sim_frame 2
# The free exercise records nothing without a car.
turn_mode free
sim_drive 40 throttle=1 steer=1
sim_drive 40 throttle=1
sim_frame
sim_print
sim_server on
sim_drive 5 throttle=1 steer=1
sim_drive 40 throttle=1
sim_frame
)");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::vector<std::string> trace = lines(result.trace);
  EXPECT_TRUE(frameCalls(trace, 3).empty());
  const auto car = std::find_if(trace.begin(), trace.end(),
                                [](const std::string& l) { return l.rfind("car ", 0) == 0; });
  ASSERT_NE(car, trace.end());
  EXPECT_EQ(car->rfind("car 100 200 17 ", 0), std::string::npos) << *car;  // it drove
  EXPECT_EQ(car->find("-1000"), std::string::npos) << *car;  // but the drill never placed it
  // Back with a game event, the next turn is recorded and drawn: 5 steering ticks and the
  // straight ones, 31 above the threshold of 30 after those that still see the car turn.
  const std::vector<std::string> after = frameCalls(trace, 4);
  EXPECT_NE(std::find(after.begin(), after.end(), "DrawString \"Total # ticks: 36\""), after.end());
}

struct ScriptErrorCase {
  const char* name;
  std::string badLine;
  std::string message;  // after "FILE:3: "
  int status = 2;       // 1 for an output that could not be written
};

TEST_F(SimEndToEnd, ScriptErrorsNameFileAndLineAndEndWithTheirStatus) {
  writeText(dir / "bad.csv", "x,steer\n1,0\n2,abc\n");
  const ScriptErrorCase cases[] = {
      {"unknown directive", "sim_jump 3", "unknown directive \"sim_jump\""},
      {"wrong argument count", "sim_car 1 2",
       "sim_car: expected sim_car X Y Z [YAW [PITCH ROLL]] [speed=F | vx=F vy=F vz=F]"},
      {"bad value", "sim_drive 10 throttle=full", "sim_drive: throttle: not a number: \"full\""},
      {"unreadable replay", "sim_replay missing.csv",
       "cannot read " + (dir / "missing.csv").string()},
      CORVANE_HAS_PICTURES ? ScriptErrorCase{"unwritable picture", "sim_png /proc/velkor/x.png",
                                             "sim_png: cannot write /proc/velkor/x.png", 1}
                           : ScriptErrorCase{"picture in a missing folder", "sim_png missing/x.png",
                                             "sim_png: cannot write " + dir.string(), 1},
  };
  for (const ScriptErrorCase& c : cases) {
    const Result result = runText("# line 1\nsim_print\n" + c.badLine + "\nsim_print\n");
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_EQ(result.err.rfind((dir / "script.vsim").string() + ":3: ", 0), 0u)
        << c.name << ": " << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
    // What ran before the error is in the trace, what follows it never ran, and the plugin
    // was unloaded all the same.
    const std::vector<std::string> trace = lines(result.trace);
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [](const std::string& l) { return l.rfind("car ", 0) == 0; }),
              1)
        << c.name;
    EXPECT_EQ(trace.back(), "log Corvane unloaded.") << c.name;
  }

  // A bad CSV row is reported at its own file and line, after the rows before it ran.
  const Result replay = runText("turn_mode free\nsim_replay bad.csv\nsim_print\n");
  EXPECT_EQ(replay.status, 2);
  EXPECT_EQ(replay.err, (dir / "bad.csv").string() + ":3: steer: not a number: \"abc\"\n");
  EXPECT_EQ(replay.trace.find("car "), std::string::npos);

  // A console line the console refuses is a script error too, after the console's own log
  // line; a value it reads by its documented conversions is not.
  const Result console = runText("turn_mdoe free\nsim_print\n");
  EXPECT_EQ(console.status, 2);
  EXPECT_EQ(console.err, (dir / "script.vsim").string() + ":1: Unknown command: turn_mdoe\n");
  EXPECT_NE(console.trace.find("log Unknown command: turn_mdoe\n"), std::string::npos);
  EXPECT_EQ(console.trace.find("car "), std::string::npos);
  const Result converted = runText("turn_graph_scale abc\nsim_print\n");
  EXPECT_EQ(converted.status, 0) << converted.err;
  EXPECT_NE(converted.trace.find("car "), std::string::npos);
}

// An .svg name is drawn as SVG on every build, and a build without cairo writes FILE.svg for
// FILE.png, saying so in its summary; the trace holds the frames just as sim_frame draws them.
TEST_F(SimEndToEnd, SvgPicturesOnEveryBuildTraceAsFramesDo) {
  const std::string drive = "sim_car 0 -1000 17 16384\nsim_drive 30 throttle=1 steer=1\n";
  const Result framed = runText(drive + "sim_frame\nsim_drive 5\nsim_frame\n");
  ASSERT_EQ(framed.status, 0) << framed.err;
  const Result pictured = runText(drive + "sim_png a.svg\nsim_drive 5\nsim_png b.png\n");
  ASSERT_EQ(pictured.status, 0) << pictured.err;
  EXPECT_EQ(pictured.trace, framed.trace);

  const std::string svg = readText(dir / "a.svg");
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u) << svg;
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  const fs::path b = CORVANE_HAS_PICTURES ? dir / "b.png" : dir / "b.svg";
  EXPECT_TRUE(fs::exists(b));
  EXPECT_NE(pictured.summary.find((dir / "a.svg").string() + ", " + b.string()), std::string::npos)
      << pictured.summary;
}

TEST_F(SimEndToEnd, PictureIsAPngOfTheRequestedSizeWithSceneAndDrawing) {
#if !CORVANE_HAS_PICTURES
  GTEST_SKIP() << "this build of velkor-sim has no pictures (built without cairo)";
#else
  fs::create_directories(dir / "pictures");
  const fs::path png = dir / "pictures" / "turn.png";
  const Result result = runText(R"(turn_mode free
turn_free_straight_treshold 3
turn_graph_x 300
turn_graph_y 50
sim_ball 1000 2000 92.75
sim_car 0 -3000 17 16384
sim_drive 20 throttle=1 steer=1 boost=1 powerslide=1
sim_drive 30 throttle=1
sim_frame
sim_png )" + png.string() + "\n",
                                "--png-size 640x360");
  ASSERT_EQ(result.status, 0) << result.err;

  // The picture's frame is traced like any other: the same calls as the frame before it.
  const std::vector<std::string> trace = lines(result.trace);
  const std::vector<std::string> framed = frameCalls(trace, 1);
  EXPECT_FALSE(framed.empty());
  EXPECT_EQ(frameCalls(trace, 2), framed);

  const test::PngPicture picture(png);
  ASSERT_TRUE(picture.ok());
  EXPECT_EQ(picture.width(), 640);
  EXPECT_EQ(picture.height(), 360);
  // 640x360 fits the field at 360 / (2 * 5120 * 1.05) pixels a unit: the ball at (1000, 2000)
  // is at (353.5, 247.0), painted light grey; the field itself is dark green.
  const test::Rgb ball = picture.at(353, 247);
  EXPECT_GT(ball.r, 200);
  EXPECT_GT(ball.g, 200);
  EXPECT_GT(ball.b, 200);
  const test::Rgb field = picture.at(250, 300);
  EXPECT_LT(field.r, field.g);
  EXPECT_LT(field.b, field.g);
  // The plugin's legend on top: the "nothing" box white at (100, 80), size 10.
  const test::Rgb legend = picture.at(105, 85);
  EXPECT_EQ(legend.r + legend.g + legend.b, 3 * 255);
#endif
}

TEST_F(SimEndToEnd, SettingsAreKeptBetweenRunsAndRunAfterLoading) {
  const fs::path settings = dir / "s.cfg";
  const std::string option = "--settings " + settings.string();
  const Result first = runTyped("turn_graph_scale 333\nturn_mode fixed\n", option);
  ASSERT_EQ(first.status, 0) << first.err;
  std::string said = first.err;
#ifdef _WIN32
  // Under Wine velkor-sim.exe shows its prompt on piped input too.
  for (std::size_t at; (at = said.find("velkor-sim> ")) != std::string::npos;) said.erase(at, 12);
  if (said == "\n") said.clear();
#endif
  EXPECT_EQ(said, "");
  EXPECT_NE(first.summary.find(settings.string()), std::string::npos) << first.summary;
  // What a script sets applies to its run only: the typed values stay saved.
  const Result scenario = runText("turn_mode free\nturn_graph_x 9\nturn_graph_scale 7\n", option);
  ASSERT_EQ(scenario.status, 0) << scenario.err;
  EXPECT_EQ(scenario.summary.find(settings.string()), std::string::npos) << scenario.summary;
  // Run again: the value is back, and the saved mode started the drill (car placed) before
  // the script's first line.
  const Result second = runText("turn_graph_scale\nsim_print\n", option);
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.trace.find("log turn_graph_scale = \"333\""), std::string::npos) << second.trace;
  EXPECT_NE(second.trace.find("\ncar -1000 -500 40 "), std::string::npos) << second.trace;
  EXPECT_EQ(second.summary.find(settings.string()), std::string::npos)  // nothing changed
      << second.summary;

  // Without --settings a batch run reads and writes no settings, not even the user's own.
  const Result batch = runText("turn_graph_scale\nturn_graph_scale 5\n", "", dir / "config");
  EXPECT_NE(batch.trace.find("log turn_graph_scale = \"200\""), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "config"));
  const Result off = runText("turn_graph_scale\n", option + " --no-settings");
  EXPECT_EQ(off.status, 2);  // the two exclude each other

  // A damaged section: each bad line of the plugin's own section reported, the good ones run,
  // the run goes on.
  writeText(settings,
            "[Corvane]\nturn_graph_scale \"4\n\x01\x02\nturn_graph_x 9\nturn_nonsense 1\n");
  const Result damaged = runText("turn_graph_x\n", option);
  ASSERT_EQ(damaged.status, 0) << damaged.err;
  EXPECT_NE(damaged.trace.find("log turn_graph_x = \"9\""), std::string::npos);
  EXPECT_NE(damaged.err.find(settings.string() + ":2: "), std::string::npos) << damaged.err;
  EXPECT_NE(damaged.err.find(settings.string() + ":3: "), std::string::npos) << damaged.err;
  EXPECT_NE(damaged.err.find(settings.string() + ":5: "), std::string::npos) << damaged.err;
}

TEST_F(SimEndToEnd, RecordedDriveReplaysToTheSameTrace) {
  const fs::path record = dir / "my.csv";
  const std::string drive = R"(turn_mode free
turn_free_straight_treshold 10
sim_autoframe 7
sim_car -500 -2000 17 16384
sim_drive 60 throttle=1
sim_drive 45 throttle=1 steer=1 boost=1
sim_drive 30 throttle=1 steer=-0.5 powerslide=1
sim_drive 40 throttle=1
sim_tick x=12.5 yaw=900 steer=0.25
sim_drive 30 throttle=1
)";
  const Result recorded = runText(drive, "--record " + record.string());
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  EXPECT_NE(recorded.summary.find("wrote " + (dir / "run.trace").string() + ", " + record.string()),
            std::string::npos)
      << recorded.summary;
  EXPECT_NE(recorded.trace.find("DrawString \"Total # ticks: "), std::string::npos);

  const Result replayed = runText(
      "turn_mode free\nturn_free_straight_treshold 10\nsim_autoframe 7\nsim_replay my.csv\n");
  ASSERT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_EQ(replayed.trace, recorded.trace);

  // The recording is a replay CSV that other tools can read: a header and one row a tick.
  const std::vector<std::string> rows = lines(readText(record));
  ASSERT_EQ(rows.size(), 207u);
  EXPECT_EQ(rows.front(), "x,y,z,pitch,yaw,roll,throttle,steer,boost,powerslide");
  EXPECT_EQ(rows[1], "-500,-2000,17,0,16384,0,1,0,0,0");
}

TEST_F(SimEndToEnd, LongRunsWriteUnchangedFramesShortly) {
  const Result result = runText("turn_mode fixed\nsim_autoframe 1\nsim_drive 600\n");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> trace = lines(result.trace);
  // The drill's target lines do not change while the car stands: one full frame, then one
  // short line for each of the 599 that follow.
  EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                          [](const std::string& l) { return l.ends_with(" unchanged"); }),
            599);
  EXPECT_EQ(frameCalls(trace, 600), frameCalls(trace, 1));
  EXPECT_FALSE(frameCalls(trace, 1).empty());
  EXPECT_EQ(result.summary, "velkor-sim: 600 ticks, 600 frames drawn (599 unchanged); wrote " +
                                (dir / "run.trace").string());
}

TEST_F(SimEndToEnd, PicturesAreWrittenBesideTheScriptIntoFoldersThatExist) {
#if !CORVANE_HAS_PICTURES
  GTEST_SKIP() << "this build of velkor-sim has no pictures (built without cairo)";
#endif
  fs::create_directories(dir / "scripts" / "pictures");
  writeText(dir / "scripts" / "a.vsim", "sim_png pictures/a.png\n");
  const Result beside = run(dir / "scripts" / "a.vsim");
  ASSERT_EQ(beside.status, 0) << beside.err;
  EXPECT_TRUE(fs::exists(dir / "scripts" / "pictures" / "a.png"));

  writeText(dir / "scripts" / "b.vsim", "sim_png missing/b.png\n");
  const Result missing = run(dir / "scripts" / "b.vsim");
  EXPECT_EQ(missing.status, 1);  // a picture that could not be written
  EXPECT_NE(missing.err.find("does not exist"), std::string::npos) << missing.err;
  EXPECT_FALSE(fs::exists(dir / "scripts" / "missing"));
}

TEST_F(SimEndToEnd, ConsoleHelpAndVariableListReachTheTrace) {
  const Result result = runText("help\ncvarlist turn_graph_\n");
  ASSERT_EQ(result.status, 0) << result.err;
  for (const char* command : {"turn_start_free", "turn_start_fixed", "turn_start_customtraining",
                              "turn_reset", "turn_clear_exercise"}) {
    EXPECT_NE(result.trace.find(std::string("log   ") + command + "\n"), std::string::npos)
        << command;
  }
  EXPECT_NE(result.trace.find("log turn_graph_scale = \"200\" (default \"200\"): Size of turning "
                              "graph\n"),
            std::string::npos);
  EXPECT_NE(result.trace.find("log 7 console variables starting with turn_graph_\n"),
            std::string::npos);
  EXPECT_NE(
      result.trace.find("log Simulator directives (velkor-sim --help tells each): sim_server "),
      std::string::npos);
}

// The failed drill of the examples: the freeze is a trace line for each actor, and the
// picture carries a banner; a passed drill has neither.
TEST_F(SimEndToEnd, FixedDrillFreezeShowsInTraceAndPicture) {
#if !CORVANE_HAS_PICTURES
  GTEST_SKIP() << "this build of velkor-sim has no pictures (built without cairo)";
#else
  const Result fail = runText(
      "turn_mode fixed\nsim_drive 110 throttle=1\nsim_drive 100 steer=-1\nsim_drive 90 throttle=1\n"
      "sim_png fail.png\nturn_reset\n");
  ASSERT_EQ(fail.status, 0) << fail.err;
  const auto frozen = fail.trace.find("movable car 0\nmovable ball 0\n");
  ASSERT_NE(frozen, std::string::npos) << fail.trace;
  EXPECT_NE(fail.trace.find("movable car 1\nmovable ball 1\n", frozen), std::string::npos);
  const Result pass = runText(
      "turn_mode fixed\nsim_drive 150 throttle=1\nsim_drive 180 steer=-1\nsim_drive 100 "
      "throttle=1\n"
      "sim_png pass.png\n");
  ASSERT_EQ(pass.status, 0) << pass.err;
  EXPECT_EQ(pass.trace.find("movable "), std::string::npos);

  // The banner at the top centre of the picture is ice-blue.
  const auto bannerPixels = [](const fs::path& png) {
    const test::PngPicture picture(png);
    EXPECT_TRUE(picture.ok()) << png;
    int count = 0;
    for (int y = 0; y < 40; ++y) {
      for (int x = 540; x < 740; ++x) {
        const test::Rgb p = picture.at(x, y);
        if (p.r > 140 && p.r < 175 && p.g > 210 && p.g < 235 && p.b > 245) ++count;
      }
    }
    return count;
  };
  EXPECT_GT(bannerPixels(dir / "fail.png"), 500);
  EXPECT_EQ(bannerPixels(dir / "pass.png"), 0);
#endif
}

// A module that ends the process with exit() (from a command, or from onUnload once the
// recording is finished) fails the run and leaves no temporary file beside the outputs, which
// stay as they were or are whole; on Windows as on Linux. The module's private copy goes at
// once on Linux; on Windows, where a loaded library cannot be removed, the next run removes it.
TEST_F(SimEndToEnd, AModuleThatCallsExitFailsTheRunAndLeavesNoTemporaryFile) {
  const struct {
    const char* module;
    bool recorded;  // the recording was finished, whole, before the module ended the run
  } cases[] = {{EXITING_COMMAND_PATH, false}, {EXITING_ON_UNLOAD_PATH, true}};
  std::string whole = "x,y,z,pitch,yaw,roll,throttle,steer,boost,powerslide\n";
  for (int tick = 0; tick < 5; ++tick) whole += "0,0,0,0,0,0,0,0,0,0\n";
  const fs::path script = dir / "s.vsim";
  writeText(script, "sim_drive 5\nsim_frame\nexiting_command\nsim_print\n");
  temporaryFolder = dir / "tmp";
  fs::create_directories(temporaryFolder);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module);
    writeText(dir / "old.rec", "an earlier recording\n");
    const Result result = run(script, "--plugin " + test::commandPath(c.module) + " --record " +
                                          (dir / "old.rec").string());
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("velkor-sim: the run was ended by the plugin (it called exit)"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(readText(dir / "old.rec"), c.recorded ? whole : "an earlier recording\n");
    for (const auto& entry : fs::directory_iterator(dir)) {
      EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    }
#ifndef _WIN32
    EXPECT_TRUE(fs::is_empty(temporaryFolder)) << "no private copy of the module is left";
#endif
  }
  // The next run removes what the ended runs left, and its own copy as it ends; the folder
  // of a process that still runs (this one) stays.
  const fs::path running = temporaryFolder / ("velkor-module-" + test::processId() + "-1");
  fs::create_directories(running);
  writeText(running / "Corvane.dll", "a copy in use");
  const Result next = runText("sim_print\n");
  EXPECT_EQ(next.status, 0) << next.err;
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(temporaryFolder)) left.push_back(entry.path());
  EXPECT_EQ(left, std::vector<fs::path>{running});
  EXPECT_TRUE(fs::exists(running / "Corvane.dll"));
}

}  // namespace
