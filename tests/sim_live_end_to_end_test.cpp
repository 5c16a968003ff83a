// velkor-sim's live mode as a user runs it: on a virtual X display (Xvfb) with real key events
// (xdotool) the car drives a turn, F12 saves pictures, the console line moves the graph, the
// window is resized, and --quit-after ends the run; the drive it recorded replays in a batch
// run to the same turn graph; a practice session tries the drill again with R, keeps a value
// set in the console for the next run, and saves the follow view; and without a display it
// says so and stops.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "sim/live/GraphicsDevices.h"
#include "support/Files.h"
#ifdef VELKOR_SIM_HAS_LIVE
#include "support/PngPicture.h"
#endif

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

using test::readText;

// The canvas calls of the last frame in a trace (after its last "frame N" line).
std::vector<std::string> lastFrame(const std::string& trace) {
  std::vector<std::string> calls;
  std::istringstream lines(trace);
  bool inFrame = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("frame ", 0) == 0) {
      calls.clear();
      inFrame = true;
      continue;
    }
    const bool call = line.rfind("Set", 0) == 0 || line.rfind("Draw", 0) == 0 ||
                      line.rfind("FillBox", 0) == 0 || line.rfind("Project", 0) == 0;
    if (!call) {
      inFrame = false;
    } else if (inFrame) {
      calls.push_back(line);
    }
  }
  return calls;
}

// N of the summary line "velkor-sim: N ticks, ...", or -1 when there is none.
long long summaryTicks(const std::string& output) {
  const std::string prefix = "velkor-sim: ";
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(prefix, 0) != 0) continue;
    std::istringstream words(line.substr(prefix.size()));
    long long ticks = -1;
    std::string unit;
    if (words >> ticks >> unit && unit == "ticks,") return ticks;
  }
  return -1;
}

int exitStatus(int waitStatus) {
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

// A child process started with execvp; killed at the end if it is still running.
class Child {
 public:
  Child(std::vector<std::string> args, const std::vector<std::string>& environment,
        const fs::path& output, int keepFd = -1) {
    pid_ = fork();
    if (pid_ == 0) {
      for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
      const std::string out = output.string();
      if (std::freopen(out.c_str(), "w", stdout) == nullptr ||
          std::freopen(out.c_str(), "a", stderr) == nullptr) {
        _exit(126);
      }
      for (int fd = 3; fd < 256; ++fd) {
        if (fd != keepFd) close(fd);
      }
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Child() {
    if (pid_ > 0 && !done_) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }

  // The exit status, or -1 when it has not ended within the time.
  int wait(std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        done_ = true;
        return exitStatus(status);
      }
      std::this_thread::sleep_for(50ms);
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  bool done_ = false;
};

class SimLive : public ::testing::Test {
 protected:
  // Runs a shell command on the virtual display; its exit status.
  int onDisplay(const std::string& command) {
    return exitStatus(std::system(("DISPLAY=" + display + " " + command).c_str()));
  }

  // Starts Xvfb on a free display; false when it did not come up.
  bool startDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    xvfb = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                 "1280x800x24", "-nolisten", "tcp"},
        std::vector<std::string>{}, dir / "xvfb.log", fds[1]);
    close(fds[1]);
    // Xvfb writes the display's number once it accepts clients.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (number.empty()) return false;
    display = ":" + number;
    return true;
  }

  // Driving by game ticks: velkor-sim runs with --key-log and says in its output which drive
  // keys each tick had and, every few ticks, the tick it is at. A key is held for a number of
  // game ticks, however slow the machine, so a busy machine makes the test slower, never red.

  // The tick of the last whole line of the key log in text that starts with it and has needle
  // in it, or -1. The run may be writing a line while it is read: a line without its end is
  // not taken.
  static long long loggedTick(const std::string& text, const std::string& needle = "") {
    const std::string mark = "velkor-sim: live: tick ";
    for (std::size_t at = text.rfind(mark); at != std::string::npos;
         at = at == 0 ? std::string::npos : text.rfind(mark, at - 1)) {
      const std::size_t end = text.find('\n', at);
      if (end == std::string::npos) continue;
      const std::string line = text.substr(at, end - at);
      long long tick = -1;
      const char* digits = line.data() + mark.size();
      if (line.find(needle) != std::string::npos &&
          std::from_chars(digits, line.data() + line.size(), tick).ec == std::errc{})
        return tick;
    }
    return -1;
  }
  // Waits until the output of the run, after its first from bytes, has a key-log line with
  // needle in it; its tick, or -1 after two minutes.
  long long awaitLog(const fs::path& output, std::size_t from, const std::string& needle) {
    const auto until = std::chrono::steady_clock::now() + 120s;
    while (std::chrono::steady_clock::now() < until) {
      const std::string text = readText(output);
      if (text.size() > from) {
        const long long tick = loggedTick(text.substr(from), needle);
        if (tick >= 0) return tick;
      }
      std::this_thread::sleep_for(20ms);
    }
    ADD_FAILURE() << "no \"" << needle << "\" in the key log: " << readText(output);
    return -1;
  }
  // Sends the xdotool key command ("keydown w", "keyup d") and waits until the game has run a
  // tick with the keys changed; that tick.
  long long key(const fs::path& output, const std::string& command, const std::string& logged) {
    const std::size_t from = readText(output).size();
    EXPECT_EQ(onDisplay("xdotool " + command), 0);
    return awaitLog(output, from, logged);
  }
  long long press(const fs::path& output, const std::string& name) {
    return key(output, "keydown " + name, ": keys");
  }
  long long release(const fs::path& output, const std::string& name) {
    return key(output, "keyup " + name, ": " + name + " held ");
  }
  // Waits until the game has run ticks ticks since tick since.
  void holdUntil(const fs::path& output, long long since, long long ticks) {
    const auto until = std::chrono::steady_clock::now() + 120s;
    while (loggedTick(readText(output)) < since + ticks) {
      if (std::chrono::steady_clock::now() > until) {
        ADD_FAILURE() << "the game did not reach tick " << since + ticks;
        return;
      }
      std::this_thread::sleep_for(10ms);
    }
  }

  test::ScratchFolder scratch{"velkor_live_"};
  const fs::path dir = scratch.path();
  std::string display;
  std::unique_ptr<Child> xvfb;
};

TEST_F(SimLive, WithoutADisplayItSaysSoInOneLine) {
  const fs::path err = dir / "err.txt";
  const int status = exitStatus(std::system(
      ("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " VELKOR_SIM_PATH " --live " +
       std::string(CORVANE_SOURCE_DIR) + "/tests/live/drive.vsim 2>" + err.string() + " >/dev/null")
          .c_str()));
  EXPECT_EQ(status, 1);
  const std::string text = readText(err);
#ifdef VELKOR_SIM_HAS_LIVE
  EXPECT_EQ(text.find("velkor-sim: --live: no display"), 0u) << text;
#else
  EXPECT_EQ(text.find("velkor-sim: --live: this build of velkor-sim has no live mode"), 0u) << text;
#endif
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

#ifdef VELKOR_SIM_HAS_LIVE

bool onPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

using Picture = test::PngPicture;

TEST_F(SimLive, DrivesATurnWithRealKeysAndSavesThePicture) {
  ASSERT_TRUE(onPath("Xvfb") && onPath("xdotool"))
      << "Xvfb and xdotool are needed (scripts/install-deps.sh installs them)";
  ASSERT_TRUE(startDisplay()) << readText(dir / "xvfb.log");
  const fs::path pictures = dir / "pictures";
  fs::create_directories(pictures);
  const fs::path output = dir / "sim.txt";
  const std::string setup = std::string(CORVANE_SOURCE_DIR) + "/tests/live/drive.vsim";
  // The drive is recorded; the trace gets the frame that the console's sim_frame draws.
  Child sim({VELKOR_SIM_PATH, "--live", "--no-settings", "--quit-after", "600", "--key-log",
             "--picture-dir", pictures.string(), "--record", (dir / "drive.csv").string(),
             "--trace", (dir / "live.trace").string(), "--stats", setup},
            {"DISPLAY=" + display,
             "LSAN_OPTIONS=suppressions=" CORVANE_SOURCE_DIR "/tests/live/lsan.supp"},
            output);

  // Waits until F12's picture number n is written; its path.
  const auto picture = [&](int n) {
    char name[32];
    std::snprintf(name, sizeof name, "velkor-sim-%04d.png", n);
    const fs::path path = pictures / name;
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!fs::exists(path) || fs::file_size(path) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        ADD_FAILURE() << "no " << name << "; " << readText(output);
        break;
      }
      std::this_thread::sleep_for(100ms);
    }
    return path;
  };

  // Wait for the window, give it the keyboard, then drive by game ticks: 60 of throttle, a
  // right turn of 144, 120 straight (the free exercise ends the turn after 31), and F12.
  ASSERT_EQ(onDisplay("timeout 60 xdotool search --sync --name '^velkor-sim$' >/dev/null"), 0)
      << readText(output);
  ASSERT_EQ(onDisplay("xdotool search --name '^velkor-sim$' windowfocus --sync"), 0);
  holdUntil(output, press(output, "w"), 60);
  holdUntil(output, press(output, "d"), 144);
  holdUntil(output, release(output, "d"), 120);
  holdUntil(output, release(output, "w"), 10);
  ASSERT_EQ(onDisplay("xdotool key F12"), 0);
  const fs::path first = picture(1);
  // On a machine without a graphics device no OpenGL driver is loaded (to be unloaded again,
  // leaving its allocations unreachable): the frames go straight to the window's surface.
  if (!sim::hasGraphicsDeviceIn("/dev/dri")) {
    const std::string maps = readText("/proc/" + std::to_string(sim.pid()) + "/maps");
    EXPECT_NE(maps, "");
    EXPECT_EQ(maps.find("libGL"), std::string::npos) << "an OpenGL library is loaded";
  }
  // The console line: move the graph, trace the frame as the window shows it, close the
  // console, F12 again.
  ASSERT_EQ(onDisplay("xdotool key grave"), 0);
  ASSERT_EQ(onDisplay("xdotool type --delay 20 'turn_graph_x 700'"), 0);
  ASSERT_EQ(onDisplay("xdotool key Return"), 0);
  ASSERT_EQ(onDisplay("xdotool type --delay 20 'sim_frame'"), 0);
  ASSERT_EQ(onDisplay("xdotool key Return key grave key F12"), 0);
  const fs::path second = picture(2);
  // A smaller window: the picture and the projection follow it.
  ASSERT_EQ(onDisplay("xdotool search --name '^velkor-sim$' windowsize --sync 960 540"), 0);
  ASSERT_EQ(onDisplay("xdotool sleep 0.5 key F12"), 0);
  const fs::path third = picture(3);
  ASSERT_EQ(onDisplay("xdotool key Escape"), 0);

  EXPECT_EQ(sim.wait(120s), 0) << readText(output);
  const std::string text = readText(output);
  EXPECT_NE(text.find("velkor-sim: saved picture " + first.string()), std::string::npos) << text;

  Picture before(first);
  ASSERT_TRUE(before.ok());
  EXPECT_EQ(before.width(), 1280);
  EXPECT_EQ(before.height(), 720);
  // The legend (turn_graph_x 300, turn_graph_y 380: boxes of 10 by 10 pixels from x = 100,
  // y = 410, one row every 20 pixels) in all eight colours: a finished turn is drawn.
  const std::array<test::Rgb, 8> legend{{{255, 255, 255},
                                         {0, 0, 255},
                                         {0, 255, 0},
                                         {0, 255, 255},
                                         {255, 0, 0},
                                         {255, 0, 255},
                                         {255, 255, 0},
                                         {0, 0, 0}}};
  for (std::size_t row = 0; row < legend.size(); ++row) {
    const int top = 410 + 20 * static_cast<int>(row);
    EXPECT_GE(before.count(legend[row], 100, top, 110, top + 10), 80) << "legend row " << row;
  }
  // The caption "Total # ticks: N" in white below the graph, from (360, 600).
  EXPECT_GE(before.count({255, 255, 255}, 358, 598, 450, 620), 20) << "no caption";
  // The steering part of the path (blue) is drawn: the car really turned.
  EXPECT_GE(before.count({0, 0, 255}, 250, 380, 700, 720), 100) << "no steering on the path";

  // After turn_graph_x 700 from the console the legend starts at x = 500.
  Picture moved(second);
  ASSERT_TRUE(moved.ok());
  EXPECT_EQ(moved.count({255, 255, 255}, 100, 410, 110, 420), 0);
  EXPECT_GE(moved.count({255, 255, 255}, 500, 410, 510, 420), 80);
  EXPECT_GE(moved.count({0, 0, 255}, 500, 430, 510, 440), 80);

  Picture smaller(third);
  ASSERT_TRUE(smaller.ok());
  EXPECT_EQ(smaller.width(), 960);
  EXPECT_EQ(smaller.height(), 540);
  EXPECT_GE(smaller.count({255, 255, 255}, 500, 410, 510, 420), 80);

  // The recording, replayed by a batch run after the same setup script with the graph moved
  // as in the window, draws the same turn graph, call for call (every point and the caption's
  // tick count), and takes as many ticks as the live run did: a dropped or repeated tick
  // changes one or the other.
  {
    std::ofstream replay(dir / "replay.vsim");
    replay << "sim_replay drive.csv\nturn_graph_x 700\nsim_frame\n";
  }
  const fs::path replayOutput = dir / "replay.txt";
  Child batch({VELKOR_SIM_PATH, "--trace", (dir / "replay.trace").string(), "--stats", setup,
               (dir / "replay.vsim").string()},
              {}, replayOutput);
  ASSERT_EQ(batch.wait(60s), 0) << readText(replayOutput);
  const std::vector<std::string> shown = lastFrame(readText(dir / "live.trace"));
  const std::vector<std::string> replayed = lastFrame(readText(dir / "replay.trace"));
  EXPECT_GE(std::count_if(shown.begin(), shown.end(),
                          [](const std::string& call) { return call.rfind("DrawLine", 0) == 0; }),
            9 * 100)
      << "the live run's traced frame has no turn graph";
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::string& call) {
    return call.rfind("DrawString \"Total # ticks: ", 0) == 0;
  })) << "no caption in the live run's traced frame";
  EXPECT_TRUE(shown == replayed) << "the replay draws another graph";
  const long long liveTicks = summaryTicks(text);
  EXPECT_GT(liveTicks, 60 + 144 + 120) << text;  // at least the ticks driven
  EXPECT_EQ(summaryTicks(readText(replayOutput)), liveTicks) << readText(replayOutput);
}

// Waits until the file exists and is not empty; false after 20 s.
bool appears(const fs::path& path) {
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (!fs::exists(path) || fs::file_size(path) == 0) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(100ms);
  }
  return true;
}

TEST_F(SimLive, PracticeTryAgainKeepSettingsAndFollowTheCar) {
  ASSERT_TRUE(onPath("Xvfb") && onPath("xdotool"))
      << "Xvfb and xdotool are needed (scripts/install-deps.sh installs them)";
  ASSERT_TRUE(startDisplay()) << readText(dir / "xvfb.log");
  const fs::path pictures = dir / "pictures";
  fs::create_directories(pictures);
  const fs::path settings = dir / "settings.cfg";
  const std::string setup = std::string(CORVANE_SOURCE_DIR) + "/tests/live/fixed.vsim";
  const auto start = [&](const fs::path& output) {
    return std::make_unique<Child>(
        std::vector<std::string>{VELKOR_SIM_PATH, "--live", "--try-again", "turn_reset",
                                 "--quit-after", "600", "--key-log", "--settings",
                                 settings.string(), "--picture-dir", pictures.string(), "--trace",
                                 (dir / output.stem()).string() + ".trace", setup},
        std::vector<std::string>{"DISPLAY=" + display,
                                 "LSAN_OPTIONS=suppressions=" CORVANE_SOURCE_DIR
                                 "/tests/live/lsan.supp"},
        output);
  };
  const auto focus = [&] {
    return onDisplay("timeout 60 xdotool search --sync --name '^velkor-sim$' >/dev/null") == 0 &&
           onDisplay("xdotool search --name '^velkor-sim$' windowfocus --sync") == 0;
  };

  // First run: a try that backs away steering (no ball contact), R, then a straight try into
  // the ball; F12. Then a setting changed in the console, and Esc.
  const fs::path firstOutput = dir / "first.txt";
  auto first = start(firstOutput);
  ASSERT_TRUE(focus()) << readText(firstOutput);
  // In game ticks: 72 reversing, 96 of them steering, then R and 360 of throttle.
  const long long reversing = press(firstOutput, "s");
  holdUntil(firstOutput, reversing, 72);
  holdUntil(firstOutput, press(firstOutput, "d"), 96);
  holdUntil(firstOutput, release(firstOutput, "d"), 1);
  holdUntil(firstOutput, release(firstOutput, "s"), 30);
  ASSERT_EQ(onDisplay("xdotool key r"), 0);
  holdUntil(firstOutput, loggedTick(readText(firstOutput)), 30);
  holdUntil(firstOutput, press(firstOutput, "w"), 360);
  holdUntil(firstOutput, release(firstOutput, "w"), 30);
  ASSERT_EQ(onDisplay("xdotool key F12"), 0);
  const fs::path graph = pictures / "velkor-sim-0001.png";
  ASSERT_TRUE(appears(graph)) << readText(firstOutput);
  ASSERT_EQ(onDisplay("xdotool key grave type --delay 20 'turn_graph_scale 150'"), 0);
  ASSERT_EQ(onDisplay("xdotool key Return key grave key Escape"), 0);
  EXPECT_EQ(first->wait(120s), 0) << readText(firstOutput);
  const std::string firstText = readText(firstOutput);
  EXPECT_NE(firstText.find("try again"), std::string::npos) << firstText;
  EXPECT_NE(readText(settings).find("turn_graph_scale \"150\""), std::string::npos)
      << readText(settings);
  // The summary counts the window's frames and names the trace and the picture.
  const std::size_t summary = firstText.rfind("velkor-sim: ");
  ASSERT_NE(summary, std::string::npos) << firstText;
  const std::string line = firstText.substr(summary);
  EXPECT_EQ(line.find(" 0 frames"), std::string::npos) << line;
  EXPECT_NE(line.find((dir / "first.trace").string()), std::string::npos) << line;
  EXPECT_NE(line.find(graph.string()), std::string::npos) << line;

  // The graph shows the second try only: a straight drive, with no steering (blue) on the path
  // right of the legend.
  Picture shown(graph);
  ASSERT_TRUE(shown.ok());
  EXPECT_GE(shown.count({255, 255, 255}, 358, 598, 450, 620), 20) << "no graph caption";
  EXPECT_EQ(shown.count({0, 0, 255}, 300, 380, 700, 720), 0) << "the first try is on the graph";

  // Second run: the value set in the console is there; the follow view's picture.
  const fs::path secondOutput = dir / "second.txt";
  auto second = start(secondOutput);
  ASSERT_TRUE(focus()) << readText(secondOutput);
  ASSERT_EQ(onDisplay("xdotool key grave type --delay 20 'turn_graph_scale'"), 0);
  ASSERT_EQ(onDisplay("xdotool key Return key grave key v sleep 0.3 key F12"), 0);
  const fs::path follow = pictures / "velkor-sim-0002.png";
  ASSERT_TRUE(appears(follow)) << readText(secondOutput);
  ASSERT_EQ(onDisplay("xdotool key Escape"), 0);
  EXPECT_EQ(second->wait(120s), 0) << readText(secondOutput);
  EXPECT_NE(readText(dir / "second.trace").find("turn_graph_scale = \"150\""), std::string::npos)
      << readText(dir / "second.trace");

  // The follow view: the car (blue, about 47 pixels long) at the centre, and the drill's red
  // target lines (200 world units: 80 pixels) under the ball, 800 units above the car.
  Picture view(follow);
  ASSERT_TRUE(view.ok());
  EXPECT_GE(view.count({74, 163, 255}, 620, 340, 660, 380), 600) << "no large car at the centre";
  const int ballY = 360 - static_cast<int>(800.0 * 720.0 / 1800.0);
  EXPECT_GE(view.count({255, 0, 0}, 560, ballY, 720, ballY + 90), 150) << "no target lines";
}

#endif

}  // namespace
