// velkor-sim as a user runs it: the built program loads the module and runs scenarios; the
// tests read its trace, its error output, its exit status and its pictures.
#include <gtest/gtest.h>
#if CORVANE_HAS_PICTURES
#include <cairo.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Process.h"

namespace fs = std::filesystem;

namespace {

// The file's bytes.
std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What a program wrote to a standard stream redirected to the file, with the system's line
// ends read as '\n'.
std::string readOutput(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The lines of frame n (without its "frame n" line), up to the next line that is not a call.
std::vector<std::string> frameCalls(const std::vector<std::string>& trace, int n) {
  std::vector<std::string> calls;
  const std::string start = "frame " + std::to_string(n);
  bool inside = false;
  for (const std::string& line : trace) {
    if (inside) {
      if (line.rfind("frame ", 0) == 0 || line.rfind("log ", 0) == 0 ||
          line.rfind("car ", 0) == 0 || line.rfind("ball ", 0) == 0) {
        break;
      }
      calls.push_back(line);
    } else if (line == start) {
      inside = true;
    }
  }
  EXPECT_TRUE(inside) << "no " << start;
  return calls;
}

// The trace matches the accepted one byte for byte (the first differing line is named);
// CORVANE_UPDATE_GOLDEN=1 rewrites the accepted one instead.
void expectAccepted(const std::string& trace, const fs::path& golden) {
  if (std::getenv("CORVANE_UPDATE_GOLDEN") != nullptr) {
    fs::create_directories(golden.parent_path());
    writeText(golden, trace);
  }
  const std::string accepted = readText(golden);
  ASSERT_FALSE(accepted.empty()) << "missing " << golden << " (CORVANE_UPDATE_GOLDEN=1 makes it)";
  const std::vector<std::string> got = lines(trace);
  const std::vector<std::string> expected = lines(accepted);
  for (std::size_t i = 0; i < std::min(expected.size(), got.size()); ++i) {
    ASSERT_EQ(got[i], expected[i]) << "first difference at line " << i + 1 << " of " << golden;
  }
  EXPECT_EQ(got.size(), expected.size()) << golden;
  EXPECT_TRUE(trace == accepted) << "same lines, other bytes (line ends?) than " << golden;
}

struct Result {
  int status = -1;
  std::string err;
  std::string trace;
};

// A scratch folder per test, removed afterwards.
class SimEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() /
          ("velkor_sim_" + std::string(info->name()) + "_" + test::processId());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs velkor-sim on a script file with the trace in the scratch folder.
  Result run(const fs::path& script, const std::string& options = "") {
    const fs::path trace = dir / "run.trace";
    const std::string command = test::commandPath(VELKOR_SIM_PATH) + " --trace " + trace.string() +
                                " " + options + " " + script.string() + " >" +
                                (dir / "stdout").string() + " 2>" + (dir / "stderr").string() +
                                " <" + test::nullDevice();
    Result result;
    result.status = test::runCommand(command);
    result.err = readOutput(dir / "stderr");
    result.trace = readText(trace);
    return result;
  }
  Result runText(const std::string& script, const std::string& options = "") {
    const fs::path file = dir / "script.vsim";
    writeText(file, script);
    return run(file, options);
  }

  fs::path dir;
};

TEST_F(SimEndToEnd, FreeTurnLoopDrawsTheGraphAsRecorded) {
  const fs::path source = fs::path(CORVANE_SOURCE_DIR) / "tests" / "sim";
  const Result result = run(source / "free_turn_loop.vsim");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");

  const std::vector<std::string> trace = lines(result.trace);
  EXPECT_EQ(trace.front(), "log Corvane loaded.");
  EXPECT_EQ(trace.back(), "log Corvane unloaded.");
  // Mid-turn nothing is drawn; after it the graph of 12 + 8 steering ticks and the 7 straight
  // ones that end it (the first straight tick still sees the last steering tick's rotation).
  EXPECT_TRUE(frameCalls(trace, 1).empty());
  const std::vector<std::string> graph = frameCalls(trace, 2);
  EXPECT_NE(std::find(graph.begin(), graph.end(), "DrawString \"Total # ticks: 27\""), graph.end());
  EXPECT_EQ(std::count_if(graph.begin(), graph.end(),
                          [](const std::string& l) { return l.rfind("DrawLine ", 0) == 0; }),
            9 * 26);

  // Every call and number of the run, as accepted; CORVANE_UPDATE_GOLDEN=1 rewrites it.
  expectAccepted(result.trace, source / "free_turn_loop.trace");
}

// Every example scenario gives the trace accepted for it, byte for byte, on every system.
// Pictures go to the scratch folder; a build without pictures draws their frames with
// sim_frame, which traces the same calls.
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
        script += CORVANE_HAS_PICTURES
                      ? "sim_png " + (dir / fs::path(line.substr(8)).filename()).string()
                      : std::string("sim_frame");
      } else {
        script += line;
      }
      script += '\n';
    }
    const Result result = runText(script);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    expectAccepted(result.trace, fs::path(CORVANE_SOURCE_DIR) / "tests" / "sim" / "examples" /
                                     example.filename().replace_extension(".trace"));
  }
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
  // Back with a game event, the next turn is recorded and drawn: 5 steering ticks and 32
  // straight ones (31 above the threshold of 30, after one that still sees the turn).
  const std::vector<std::string> after = frameCalls(trace, 4);
  EXPECT_NE(std::find(after.begin(), after.end(), "DrawString \"Total # ticks: 37\""), after.end());
}

struct ScriptErrorCase {
  const char* name;
  std::string badLine;
  std::string message;  // after "FILE:3: "
};

TEST_F(SimEndToEnd, ScriptErrorsNameFileAndLineAndEndWithStatus2) {
  writeText(dir / "bad.csv", "x,steer\n1,0\n2,abc\n");
  const ScriptErrorCase cases[] = {
      {"unknown directive", "sim_jump 3", "unknown directive \"sim_jump\""},
      {"wrong argument count", "sim_car 1 2", "sim_car: expected sim_car X Y Z [YAW [PITCH ROLL]]"},
      {"bad value", "sim_drive 10 throttle=full", "sim_drive: throttle: not a number: \"full\""},
      {"unreadable replay", "sim_replay missing.csv",
       "cannot read " + (dir / "missing.csv").string()},
      CORVANE_HAS_PICTURES ? ScriptErrorCase{"unwritable picture", "sim_png /proc/velkor/x.png",
                                             "sim_png: cannot write /proc/velkor/x.png"}
                           : ScriptErrorCase{"picture without pictures", "sim_png x.png",
                                             "sim_png: this build of velkor-sim has no pictures"},
  };
  for (const ScriptErrorCase& c : cases) {
    const Result result = runText("# line 1\nsim_print\n" + c.badLine + "\nsim_print\n");
    EXPECT_EQ(result.status, 2) << c.name;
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

  // Unknown console commands are the host's business: a log line, and the run goes on.
  const Result console = runText("turn_nonsense 1\nsim_print\n");
  EXPECT_EQ(console.status, 0) << console.err;
  EXPECT_NE(console.trace.find("log Unknown command: turn_nonsense\ncar "), std::string::npos);
}

#if CORVANE_HAS_PICTURES
struct Pixel {
  int r, g, b;
};

Pixel pixelAt(cairo_surface_t* surface, int x, int y) {
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::uint32_t value;
  std::memcpy(&value, data + y * stride + x * 4, sizeof value);  // native-endian xRGB
  return {static_cast<int>((value >> 16) & 0xff), static_cast<int>((value >> 8) & 0xff),
          static_cast<int>(value & 0xff)};
}

#endif

TEST_F(SimEndToEnd, PictureIsAPngOfTheRequestedSizeWithSceneAndDrawing) {
#if !CORVANE_HAS_PICTURES
  GTEST_SKIP() << "this build of velkor-sim has no pictures (built without cairo)";
#else
  const fs::path png = dir / "pictures" / "turn.png";
  const Result result = runText(R"(turn_mode free
turn_free_straight_treshold 3
turn_graph_x 300
turn_graph_y 50
sim_ball 1000 2000 92.75
sim_car 0 -3000 17 16384
sim_drive 20 throttle=1 steer=1 boost=1 powerslide=1
sim_drive 10 throttle=1
sim_frame
sim_png )" + png.string() + "\n",
                                "--png-size 640x360");
  ASSERT_EQ(result.status, 0) << result.err;

  // The picture's frame is traced like any other: the same calls as the frame before it.
  const std::vector<std::string> trace = lines(result.trace);
  const std::vector<std::string> framed = frameCalls(trace, 1);
  EXPECT_FALSE(framed.empty());
  EXPECT_EQ(frameCalls(trace, 2), framed);

  cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(surface), 640);
  EXPECT_EQ(cairo_image_surface_get_height(surface), 360);
  // 640x360 fits the field at 360 / (2 * 5120 * 1.05) pixels a unit: the ball at (1000, 2000)
  // is at (353.5, 247.0), painted light grey; the field itself is dark green.
  const Pixel ball = pixelAt(surface, 353, 247);
  EXPECT_GT(ball.r, 200);
  EXPECT_GT(ball.g, 200);
  EXPECT_GT(ball.b, 200);
  const Pixel field = pixelAt(surface, 250, 300);
  EXPECT_LT(field.r, field.g);
  EXPECT_LT(field.b, field.g);
  // The plugin's legend on top: the "nothing" box white at (100, 80), size 10.
  const Pixel legend = pixelAt(surface, 105, 85);
  EXPECT_EQ(legend.r + legend.g + legend.b, 3 * 255);
  cairo_surface_destroy(surface);
#endif
}

}  // namespace
