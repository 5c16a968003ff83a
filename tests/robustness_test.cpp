// Robustness of the plugin as the game would stress it: hostile car state and input through
// every exercise, and long use of the real module (load and unload cycles, many turns, a long
// simulator run) without leaks or records that keep growing. The sanitizer build runs these
// under AddressSanitizer's leak checker.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "exercises/CustomTrainingTurnExercise.h"
#include "exercises/FixedTurnExercise.h"
#include "exercises/FreeTurnExercise.h"
#include "inprocess_host/plugins/LoadedModule.h"
#include "support/PluginFixture.h"
#include "support/Process.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kFloatMax = std::numeric_limits<float>::max();
constexpr float kDenormal = std::numeric_limits<float>::denorm_min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

// The whole car state and input of one tick, every flag bit included.
struct RawTick {
  float x, y;
  std::int32_t yaw;
  float throttle, steer;
  std::uint32_t flags;
};

void fireTick(Velkor::Host& host, const RawTick& t) {
  Velkor::CarState& car = host.game().car;
  car.actor.location = {t.x, t.y, 17.0f};
  car.actor.rotation = {kIntMin, t.yaw, kIntMax};
  car.input.Throttle = t.throttle;
  car.input.Steer = t.steer;
  car.input.Flags = t.flags;
  host.fireEvent(test::kVehicleInput);
}

// What analysis promises the overlay about a record it filled.
void expectAnalysed(const TurnRecord& record, std::size_t snapshots) {
  ASSERT_EQ(record.snapshots.size(), snapshots);
  ASSERT_EQ(record.path.size(), snapshots);
  EXPECT_EQ(record.path.front(), (Vector2{0, 0}));
  for (const Vector2& p : record.path) {
    EXPECT_TRUE(record.minX <= p.x && p.x <= record.maxX && record.minY <= p.y &&
                p.y <= record.maxY)
        << p.x << ", " << p.y;
  }
  ASSERT_FALSE(record.styleChanges.empty());
  EXPECT_EQ(record.styleChanges.front().index, 0);
  for (std::size_t j = 1; j < record.styleChanges.size(); ++j) {
    EXPECT_GT(record.styleChanges[j].index, record.styleChanges[j - 1].index);
  }
  EXPECT_LT(static_cast<std::size_t>(record.styleChanges.back().index), snapshots);
}

// Ticks no game should send, but a broken or modded one might.
const std::vector<RawTick> kHostileTicks = {
    {0.0f, 0.0f, kIntMin, 1.0f, kNaN, 0xffffffffu},
    {kNaN, kInf, kIntMax, kInf, kDenormal, 0u},
    {-kInf, kFloatMax, kIntMin, -kInf, -kDenormal, 4u},
    {-kFloatMax, -kFloatMax, kIntMax, kNaN, kInf, 8u},
    {1e30f, -1e30f, 0, -1.0f, -kInf, 12u},
    {kFloatMax, kNaN, -16384, kDenormal, 1.0f, 0xfffffff3u},
};

TEST(HostileTicks, EveryExerciseAnalysesAndDrawsThemSafely) {
  test::PluginFixture f;
  f.set("turn_free_straight_treshold", "0");
  f.set("turn_fixed_freeze", "1");
  f.set("turn_fixed_targetmargin", "nan");

  // Free: the hostile ticks all steer (NaN and denormals included), one straight tick ends it.
  f.run("turn_start_free");
  for (const RawTick& t : kHostileTicks) fireTick(f.host, t);
  fireTick(f.host, {kNaN, kNaN, -16384, 0.0f, -0.0f, 0u});  // straight: the yaw stays
  ASSERT_EQ(f.plugin->freeExercise->currentRecord, 1);
  expectAnalysed(f.plugin->freeExercise->records[0], kHostileTicks.size() + 1);
  EXPECT_FALSE(f.frame().empty());

  // Fixed: the first tick after the reset is skipped, the contact ends the turn and judges
  // the hostile approach.
  f.run("turn_start_fixed");
  for (const RawTick& t : kHostileTicks) fireTick(f.host, t);
  f.ball().location = {kNaN, -kInf, 0.0f};
  f.fire(test::kBallImpact);
  expectAnalysed(f.plugin->fixedExercise->records[0], kHostileTicks.size() - 1);
  EXPECT_FALSE(f.frame().empty());

  // Custom training: every hostile tick has throttle (NaN and -inf included).
  f.set("turn_customtraining", "1");
  f.fire(test::kCountdown);
  for (const RawTick& t : kHostileTicks) fireTick(f.host, t);
  f.fire(test::kBallImpact);
  expectAnalysed(f.plugin->customTrainingExercise->records[0], kHostileTicks.size());
  for (const char* scale : {"2147483647", "-2147483648", "0", "nan"}) {
    f.set("turn_graph_scale", scale);
    EXPECT_FALSE(f.frame().empty()) << scale;
  }
}

// The real module file, loaded by the host's loader.
class ModuleSoak : public ::testing::Test {
 protected:
  ModuleSoak() {
    host.setLogSink([](std::string_view) {});
  }

  std::unique_ptr<Velkor::LoadedModule> load() {
    auto loaded = Velkor::LoadedModule::load(host, Velkor::ModuleFile::open(CORVANE_MODULE_PATH));
    EXPECT_TRUE(loaded.ok()) << loaded.message();
    return loaded ? std::move(loaded).value() : nullptr;
  }

  // The module's plugin object: the class the module was built from, as this program knows it.
  static Corvane& pluginOf(const Velkor::LoadedModule& module) {
    return static_cast<Corvane&>(*module.plugin());
  }

  // One turn of the active exercise, `length` ticks long, as each exercise ends it.
  void driveTurn(int length, int seed) {
    float x = 0.0f;
    std::int32_t yaw = seed * 1000;
    for (int i = 0; i < length; ++i) {
      fireTick(host, {x += 10.0f, static_cast<float>(i * i % 97), yaw += 300, 1.0f,
                      (i + seed) % 3 == 0 ? 0.0f : 1.0f, (i % 4 == 0) ? 4u : 8u});
    }
    // Straight ticks end a free turn; the contact ends the others.
    for (int i = 0; i < 3; ++i) fireTick(host, {x += 10.0f, 0.0f, yaw, 1.0f, 0.0f, 0u});
    host.fireEvent(test::kBallImpact);
  }

  Velkor::Host host;
};

// Unloading frees the plugin object and every exercise: nothing of the module keeps the host's
// handle, and the leak checker of the sanitizer build finds nothing at exit.
TEST_F(ModuleSoak, LoadAndUnloadCyclesLeaveNothingBehind) {
  for (int cycle = 0; cycle < 5; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    auto module = load();
    ASSERT_NE(module, nullptr);
    test::runLine(host, "turn_free_straight_treshold 2");
    test::runLine(host, "turn_customtraining 1");
    const std::weak_ptr<GameWrapper> gameWrapper = module->plugin()->gameWrapper;
    for (const char* start : {"turn_mode free", "turn_mode fixed", "turn_reset"}) {
      test::runLine(host, start);
      driveTurn(40 + cycle, cycle);
      Velkor::RecordingCanvas canvas;
      host.drawFrame(canvas);
    }
    host.fireEvent(test::kCountdown);
    driveTurn(25, cycle);
    host.fireEvent(test::kNewRound);
    driveTurn(5, cycle);
    if (cycle % 2 == 0) host.fireEvent(test::kGameEventDestroyed);  // else unload while active
    EXPECT_TRUE(module->unload().ok());
    EXPECT_TRUE(gameWrapper.expired());
    EXPECT_EQ(host.drawables().count(), 0u);
    EXPECT_EQ(host.hooks().count(test::kVehicleInput), 0u);
  }
}

// Records are cleared, never appended to across turns: after many turns of every exercise,
// no record holds more room than the longest turn needs.
TEST_F(ModuleSoak, RecordsNeverOutgrowTheLongestTurn) {
  auto module = load();
  ASSERT_NE(module, nullptr);
  Corvane& plugin = pluginOf(*module);
  test::runLine(host, "turn_free_straight_treshold 2");
  test::runLine(host, "turn_customtraining 1");
  const int kLongest = 120;
  for (const char* start : {"turn_start_free", "turn_start_fixed", "turn_start_customtraining"}) {
    SCOPED_TRACE(start);
    test::runLine(host, start);
    for (int turn = 0; turn < 300; ++turn) {
      test::runLine(host, "turn_reset");  // the fixed and custom-training drills go again
      driveTurn(turn == 7 ? kLongest : 10 + turn % 50, turn);
    }
    const TurnExercise* exercise = plugin.activeExercise;
    ASSERT_NE(exercise, nullptr);
    // A turn of n ticks records at most n + 3 snapshots; a growing array at most doubles.
    const std::size_t bound = 2 * (kLongest + 3);
    for (const TurnRecord& record : exercise->records) {
      EXPECT_LE(record.snapshots.capacity(), bound);
      EXPECT_LE(record.path.capacity(), bound);
      EXPECT_LE(record.styleChanges.capacity(), bound);
    }
  }
}

#ifdef VELKOR_SIM_PATH
// A long simulator run with the free exercise and a frame every other tick: the simulator and
// the module it loads exit cleanly (in the sanitizer build: without a leak report).
TEST(SimulatorSoak, LongFreeDriveEndsCleanly) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("corvane_soak_" + test::processId());
  std::filesystem::create_directories(dir);
  const std::filesystem::path script = dir / "soak.txt";
  {
    std::ofstream out(script);
    out << "turn_mode free\nturn_free_straight_treshold 30\nsim_autoframe 2\n";
    // Five minutes of game time: turns of either hand, each followed by straight driving.
    for (int turn = 0; turn < 200; ++turn) {
      out << "sim_car 0 0 17 " << (turn * 7919) % 65536 - 32768 << "\n"
          << "sim_drive " << 60 + turn % 90 << " throttle=1 steer=" << (turn % 2 ? 1 : -1)
          << " boost=" << turn % 2 << " powerslide=" << (turn % 5 == 0) << "\n"
          << "sim_drive 60 throttle=1\n";
    }
    out << "turn_mode off\n";
  }
  const std::string command = test::commandPath(VELKOR_SIM_PATH) + " --plugin " +
                              test::commandPath(CORVANE_MODULE_PATH) + " " + script.string() +
                              " 2>" + (dir / "stderr.txt").string();
  const int status = test::runCommand(command);
  std::string errorText;
  {
    std::ifstream errors(dir / "stderr.txt");
    errorText.assign(std::istreambuf_iterator<char>(errors), {});
  }  // closed: Windows removes no file that is still open
  std::filesystem::remove_all(dir);
  EXPECT_EQ(status, 0) << errorText;
}
#endif

}  // namespace
