// velkor-sim as a user runs it: the built program loads Corvane.so and runs scenarios; the
// tests read its trace, its error output, its exit status and its pictures.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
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
          ("velkor_sim_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs velkor-sim on a script file with the trace in the scratch folder.
  Result run(const fs::path& script, const std::string& options = "") {
    const fs::path trace = dir / "run.trace";
    const std::string command = std::string(VELKOR_SIM_PATH) + " --trace " + trace.string() + " " +
                                options + " " + script.string() + " >" + (dir / "stdout").string() +
                                " 2>" + (dir / "stderr").string() + " </dev/null";
    const int raw = std::system(command.c_str());
    Result result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.err = readText(dir / "stderr");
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
  const fs::path golden = source / "free_turn_loop.trace";
  if (std::getenv("CORVANE_UPDATE_GOLDEN") != nullptr) writeText(golden, result.trace);
  const std::vector<std::string> expected = lines(readText(golden));
  ASSERT_FALSE(expected.empty()) << "missing " << golden;
  for (std::size_t i = 0; i < std::min(expected.size(), trace.size()); ++i) {
    ASSERT_EQ(trace[i], expected[i]) << "first difference at line " << i + 1 << " of " << golden;
  }
  EXPECT_EQ(trace.size(), expected.size());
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
      {"unwritable picture", "sim_png /proc/velkor/x.png",
       "sim_png: cannot write /proc/velkor/x.png"},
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

TEST_F(SimEndToEnd, PictureIsAPngOfTheRequestedSizeWithSceneAndDrawing) {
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
}

}  // namespace
