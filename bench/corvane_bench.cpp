// Benchmarks of the plugin's hot paths through the in-process host: the car-input tick while
// a turn is recorded, the turn graph drawn each frame (and the floor of its canvas calls),
// console-variable look-up among many variables, and the analysis of a finished turn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/CallRecorder.h"
#include "exercise/Settings.h"
#include "exercise/TurnAnalysis.h"
#include "exercises/FreeTurnExercise.h"
#include "harness/LinkedPlugin.h"
#include "host/GameEvents.h"
#include "host/GameUnits.h"
#include "inprocess_host/canvas/CountingCanvas.h"
#include "inprocess_host/core/Host.h"
#include "plugin/Corvane.h"

namespace {

constexpr const char* kVehicleInput = Velkor::kVehicleInputEvent;

// One input tick of the player's car.
struct DriveTick {
  float x = 0.0f;
  float y = 0.0f;
  std::int32_t yaw = 0;
  float steer = 0.0f;
  bool boost = false;
  bool powerslide = false;
};

// A turn as a player drives it at 1400 units a second: `steering` ticks of steering whose held
// boost and powerslide change every steering/runs ticks, then `straight` ticks straight ahead.
std::vector<DriveTick> makeTurn(int steering, int straight, int runs) {
  constexpr double kStep = 1400.0 / 120.0;
  constexpr double kYawToRadians = 3.141592653589793 / Velkor::kYawUnitsPerHalfTurn;
  constexpr std::array<std::pair<bool, bool>, 4> kHeld{
      {{false, false}, {true, false}, {true, true}, {false, true}}};
  const int runLength = std::max(1, steering / std::max(1, runs));
  std::vector<DriveTick> ticks;
  ticks.reserve(static_cast<std::size_t>(steering + straight));
  double x = 1000.0;
  double y = -2000.0;
  std::int32_t yaw = 5000;
  for (int i = 0; i < steering + straight; ++i) {
    DriveTick tick;
    if (i < steering) {
      const int run = i / runLength;
      tick.steer = run % 2 == 0 ? 1.0f : 0.6f;
      tick.boost = kHeld[static_cast<std::size_t>(run % 4)].first;
      tick.powerslide = kHeld[static_cast<std::size_t>(run % 4)].second;
      yaw += static_cast<std::int32_t>(tick.steer * 180.0f);
      if (yaw >= Velkor::kYawUnitsPerHalfTurn) yaw -= Velkor::kYawUnitsPerTurn;
    }
    x += kStep * std::cos(yaw * kYawToRadians);
    y += kStep * std::sin(yaw * kYawToRadians);
    tick.x = static_cast<float>(x);
    tick.y = static_cast<float>(y);
    tick.yaw = yaw;
    ticks.push_back(tick);
  }
  return ticks;
}

// A host with the plugin loaded in-process and the free exercise started, as a player would
// start it; the host's console log is dropped.
class LoadedPlugin {
 public:
  explicit LoadedPlugin(int extraCvars = 0) {
    host.setLogSink([](std::string_view) {});
    linked_ = std::make_unique<harness::LinkedPlugin>(host);
    plugin = linked_->plugin;
    for (int i = 0; i < extraCvars; ++i) {
      plugin->cvarManager->registerCvar("bench_extra_" + std::to_string(i), "1");
    }
    for (const char* line : {"turn_graph_boost 1", "turn_graph_powerslide 1", "turn_graph_steer 1",
                             "turn_mode free"}) {
      // A refused line would measure another setup than the one named.
      if (!host.executeLine(line)) throw std::runtime_error(std::string("refused: ") + line);
    }
  }
  ~LoadedPlugin() {
    plugin.reset();
    linked_.reset();
  }
  LoadedPlugin(const LoadedPlugin&) = delete;
  LoadedPlugin& operator=(const LoadedPlugin&) = delete;

  FreeTurnExercise& exercise() { return *plugin->freeExercise; }
  const TurnRecord& finished() {
    return exercise().records[static_cast<std::size_t>(1 - exercise().currentRecord)];
  }

  // Sets the car's state and input, then fires the car-input event through the host.
  void tick(const DriveTick& t) {
    Velkor::CarState& car = host.game().car;
    car.actor.location.x = t.x;
    car.actor.location.y = t.y;
    car.actor.rotation.yaw = t.yaw;
    car.input.Throttle = 1.0f;
    car.input.Steer = t.steer;
    car.input.Flags = ControllerInput::flagsFor(t.boost, t.powerslide);
    host.fireEvent(kVehicleInput);
  }

  // Drives one turn that ends with exactly `points` snapshots; false if it did not.
  bool driveTurn(int points) {
    const int straight =
        plugin->cvarManager->getCvar(setting::kFreeStraightThreshold).getIntValue() + 1;
    for (const DriveTick& t : makeTurn(points - straight, straight, 8)) tick(t);
    return !exercise().inTurn && finished().path.size() == static_cast<std::size_t>(points);
  }

  Velkor::Host host;
  std::shared_ptr<Corvane> plugin;

 private:
  std::unique_ptr<harness::LinkedPlugin> linked_;  // the plugin linked into this program
};

// The plugin is linked into this program once, so one is loaded at a time, as one module file
// would be: loading a new one unloads the last. A render fixture is kept while the same one is
// asked for again.
struct CurrentPlugin {
  std::unique_ptr<LoadedPlugin> plugin;
  std::pair<int, int> renderKey{-1, -1};  // points and extra variables; -1 when not a fixture
};
CurrentPlugin& current() {
  static CurrentPlugin loaded;
  return loaded;
}

LoadedPlugin& freshPlugin(int extraCvars = 0) {
  current().plugin.reset();
  current().renderKey = {-1, -1};
  current().plugin = std::make_unique<LoadedPlugin>(extraCvars);
  return *current().plugin;
}

// A loaded plugin showing a finished turn of `points` snapshots.
LoadedPlugin* renderFixture(int points, int extraCvars, benchmark::State& state) {
  if (current().plugin && current().renderKey == std::pair{points, extraCvars}) {
    return current().plugin.get();
  }
  LoadedPlugin& fixture = freshPlugin(extraCvars);
  if (!fixture.driveTurn(points)) {
    state.SkipWithError("the turn did not finish with the wanted number of points");
    return nullptr;
  }
  current().renderKey = {points, extraCvars};
  return &fixture;
}

// Nanoseconds per unit of work, on the benchmark's own clock.
benchmark::Counter nanosecondsPer(double unitsPerIteration) {
  return benchmark::Counter(
      unitsPerIteration * 1e-9,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

benchmark::Counter perIteration(std::uint64_t total) {
  return benchmark::Counter(static_cast<double>(total), benchmark::Counter::kAvgIterations);
}

// One car-input event per iteration, cycling through the turn; counts the allocations.
void tickThroughTheHook(benchmark::State& state, LoadedPlugin& p,
                        const std::vector<DriveTick>& turn) {
  std::size_t next = 0;
  const std::uint64_t before = bench::allocationCount();
  for (auto _ : state) {
    p.tick(turn[next]);
    if (++next == turn.size()) next = 0;
  }
  state.counters["allocs_per_tick"] = perIteration(bench::allocationCount() - before);
}

// The free exercise recording turns, one car-input event per iteration. The turns repeat, so
// after the warm-up both records have grown to the turn's length and every tick, the turn's
// end and its analysis included, should find the capacity it needs.
void BM_TickRecording(benchmark::State& state) {
  LoadedPlugin& p = freshPlugin();
  const std::vector<DriveTick> turn = makeTurn(120, 40, 4);
  for (int warmUp = 0; warmUp < 4; ++warmUp) {
    for (const DriveTick& t : turn) p.tick(t);
  }
  if (p.exercise().inTurn || p.finished().path.size() != 151) {
    state.SkipWithError("the warm-up turns did not finish as planned");
    return;
  }
  tickThroughTheHook(state, p, turn);
  // A zero means something only if the counter sees the host library's allocations: a typed
  // console line allocates its words there.
  const std::uint64_t beforeLine = bench::allocationCount();
  (void)p.host.executeLine("turn_graph_x");  // a variable's value is logged, not refused
  if (bench::allocationCount() == beforeLine) {
    state.SkipWithError("the allocation counter misses the host library's allocations");
  }
}
BENCHMARK(BM_TickRecording);

// The same hook with no game event running: the exercise finds no car and does nothing.
void BM_TickNoGame(benchmark::State& state) {
  LoadedPlugin& p = freshPlugin();
  const std::vector<DriveTick> turn = makeTurn(120, 40, 4);
  for (const DriveTick& t : turn) p.tick(t);
  p.host.game().serverPresent = false;
  tickThroughTheHook(state, p, turn);
}
BENCHMARK(BM_TickNoGame);

// The counting canvas of the frame benchmarks, on the heap. As a local its counters lay a fixed
// distance above the drawing functions' stack frames, and the measured frame moved by several
// per cent whenever a call level was added or removed between the two.
std::unique_ptr<Velkor::CountingCanvas> countingCanvas() {
  return std::make_unique<Velkor::CountingCanvas>();
}

// One frame of the finished turn through the registered drawable onto a counting canvas.
void renderFrames(benchmark::State& state, int extraCvars) {
  LoadedPlugin* p = renderFixture(static_cast<int>(state.range(0)), extraCvars, state);
  if (p == nullptr) return;
  const auto counting = countingCanvas();
  Velkor::CountingCanvas& canvas = *counting;
  const std::uint64_t before = bench::allocationCount();
  for (auto _ : state) p->host.drawFrame(canvas);
  state.counters["allocs_per_frame"] = perIteration(bench::allocationCount() - before);
  state.counters["ns_per_frame"] = nanosecondsPer(1.0);
  state.counters["calls_per_frame"] = perIteration(canvas.total());
}

void BM_RenderTurn(benchmark::State& state) {
  renderFrames(state, 0);
}
BENCHMARK(BM_RenderTurn)->Arg(120)->Arg(1200)->Arg(12000);

// The floor of a frame: the same canvas calls, with the same arguments worked out beforehand,
// made through a canvas handle onto the same counting canvas.
void BM_RenderFloor(benchmark::State& state) {
  LoadedPlugin* p = renderFixture(static_cast<int>(state.range(0)), 0, state);
  if (p == nullptr) return;
  bench::CallRecorder recorder;
  p->host.drawFrame(recorder);
  const auto counting = countingCanvas();
  Velkor::CountingCanvas& canvas = *counting;
  Velkor::CanvasSink* sink = &canvas;
  benchmark::DoNotOptimize(sink);  // the floor must not see the sink's type either
  for (auto _ : state) recorder.replay(CanvasWrapper(sink));
  state.counters["ns_per_frame"] = nanosecondsPer(1.0);
  state.counters["calls_per_frame"] = perIteration(canvas.total());
}
BENCHMARK(BM_RenderFloor)->Arg(120)->Arg(1200)->Arg(12000);

// BM_RenderTurn with 5000 more console variables registered beside the plugin's nineteen.
void BM_RenderManyCvars(benchmark::State& state) {
  renderFrames(state, 5000);
}
BENCHMARK(BM_RenderManyCvars)->Arg(1200);

// The seven look-ups by name a frame makes, with 0 or 5000 extra variables registered.
void BM_CvarLookup(benchmark::State& state) {
  LoadedPlugin* p = renderFixture(1200, static_cast<int>(state.range(0)), state);
  if (p == nullptr) return;
  CVarManagerWrapper& cvars = *p->plugin->cvarManager;
  for (auto _ : state) {
    int sum = cvars.getCvar(setting::kGraphEnabled).getIntValue();
    sum += cvars.getCvar(setting::kGraphX).getIntValue();
    sum += cvars.getCvar(setting::kGraphY).getIntValue();
    sum += cvars.getCvar(setting::kGraphScale).getIntValue();
    sum += cvars.getCvar(setting::kGraphBoost).getIntValue();
    sum += cvars.getCvar(setting::kGraphPowerslide).getIntValue();
    sum += cvars.getCvar(setting::kGraphSteer).getIntValue();
    benchmark::DoNotOptimize(sum);
  }
  state.counters["ns_per_lookup"] = nanosecondsPer(7.0);
}
BENCHMARK(BM_CvarLookup)->Arg(0)->Arg(5000);

// The analysis of a finished turn of n snapshots, on the record alone (no host, no plugin); the
// record's outputs are emptied (keeping their capacity) before each analysis, as a new turn would
// find them.
void BM_Analyze(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  TurnRecord record;
  for (const DriveTick& t : makeTurn(count - 31, 31, 8)) {
    TurnSnapshot s;
    s.location = {t.x, t.y, 17.0f};
    s.rotation.yaw = t.yaw;
    s.throttle = 1.0f;
    s.steer = t.steer;
    s.boost = t.boost ? 1 : 0;
    s.powerslide = t.powerslide ? 1 : 0;
    record.snapshots.push_back(s);
  }
  for (auto _ : state) {
    record.path.clear();
    record.styleChanges.clear();
    record.minX = record.maxX = record.minY = record.maxY = 0;
    analyzeTurn(record, StyleGates{true, true, true});
    benchmark::DoNotOptimize(record.path.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_snapshot"] = nanosecondsPer(count);
}
BENCHMARK(BM_Analyze)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace

// As BENCHMARK_MAIN, but the last loaded plugin is unloaded before the program's statics go:
// unloaded by the destructor of current()'s static, it would reach into the plugin's own
// statics, made after that one and so destroyed before it.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  current().plugin.reset();
  return 0;
}
