// Benchmarks of velkor-sim's frames: the script's frame of the 1200-point turn graph of
// bench/live_1200.vsim, with and without a trace, and the picture renderer as the live window
// uses it: the graph painted over the field each frame, and its parts apart; and a plugin's
// frame of very many lines, as a PNG and an SVG picture paint it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/AllocationCounter.h"
#include "harness/LinkedPlugin.h"
#include "inprocess_host/canvas/ScreenProjection.h"
#include "inprocess_host/core/Host.h"
#include "sim/live/TryGhost.h"
#include "sim/picture/SceneRenderer.h"
#include "sim/picture/SceneSvg.h"
#include "sim/script/Simulator.h"
#include "sim/trace/Trace.h"

namespace bench {
namespace {

constexpr int kWidth = 1280;  // the live window's default size
constexpr int kHeight = 720;

// The plugin linked into this program, loaded into a simulator that has run the live
// benchmark's script: a finished free turn of 1200 points waits to be drawn.
class LiveScene {
 public:
  LiveScene()
      : log_(std::tmpfile()),
        trace_(log_.get()),
        simulator_(host_, &trace_, options()),
        linked_(host_) {
    std::ifstream in(CORVANE_SOURCE_DIR "/bench/live_1200.vsim");
    std::ostringstream script;
    script << in.rdbuf();
    if (Velkor::Status error = simulator_.runScript(script.str(), "live_1200.vsim"); !error) {
      std::cerr << error.message() << "\n";
      ok_ = false;
    }
  }
  LiveScene(const LiveScene&) = delete;
  LiveScene& operator=(const LiveScene&) = delete;

  bool ok() const { return ok_ && log_ != nullptr; }
  sim::Scene scene() {
    const Velkor::GameState& game = host_.game();
    sim::Scene scene;
    scene.car = game.car;
    scene.ball = game.ball;
    scene.track = simulator_.game().recentTrack();
    return scene;
  }
  Velkor::Host& host() { return host_; }
  sim::Simulator& simulator() { return simulator_; }

  // A second script runner on the same host and plugin, with a trace to a scratch file or
  // none; its frames are the script's frames (sim_frame).
  std::unique_ptr<sim::Simulator> runner(sim::TraceWriter* trace) {
    return std::make_unique<sim::Simulator>(host_, trace, options());
  }

 private:
  static sim::Options options() {
    sim::Options o;
    o.projection = Velkor::ScreenProjection::forSize(kWidth, kHeight);
    return o;
  }

  struct Close {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  // The trace of the script (its log lines), kept off the terminal; closed after the writer.
  std::unique_ptr<std::FILE, Close> log_;
  sim::TraceWriter trace_;
  Velkor::Host host_;
  sim::Simulator simulator_;
  harness::LinkedPlugin linked_;  // unloaded first, before the simulator and host go
  bool ok_ = true;
};

LiveScene& liveScene() {
  static LiveScene scene;
  return scene;
}

// One script frame, kept a function of its own so that an instruction count can be limited to
// it (valgrind --tool=callgrind --toggle-collect='*scriptFrame*').
[[gnu::noinline]] bool scriptFrame(sim::Simulator& runner) {
  return runner.game().frame().ok();
}

// The script's frame of the finished turn (range 1: with a trace, 0: without), each different
// from the one before: a second drawable draws the frame's number, so a traced frame writes
// all of its calls. The frame is the plugin's drawing and what the runner does with it: the
// digest, and the trace's lines or the counter.
void BM_ScriptFrame(benchmark::State& state) {
  LiveScene& live = liveScene();
  if (!live.ok()) {
    state.SkipWithError("the live benchmark's script failed");
    return;
  }
  const int module = live.host().addModule();
  std::uint64_t number = 0;
  live.host().makeGameWrapper(module)->RegisterDrawable(
      [&number](CanvasWrapper canvas) { canvas.DrawString(std::to_string(++number)); });
  struct Close {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Close> file(std::tmpfile());
  sim::TraceWriter trace(file.get());
  const bool traced = state.range(0) != 0;
  auto runner = live.runner(traced ? &trace : nullptr);
  for (int i = 0; i < 3; ++i) static_cast<void>(runner->game().frame());  // the lists' memory
  const std::uint64_t before = allocationCount();
  for (auto _ : state) {
    if (!scriptFrame(*runner)) state.SkipWithError("the frame failed");
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(allocationCount() - before), benchmark::Counter::kAvgIterations);
  runner.reset();
  static_cast<void>(trace.flush());
  // Its drawable goes with it: left registered, it would draw into the live benchmarks' frames
  // through a reference to this function's counter, gone by then.
  live.host().dropModule(module);
  live.host().removeModule(module);
}
BENCHMARK(BM_ScriptFrame)->Arg(0)->Arg(1);

// Live frames of the finished turn: each iteration paints the field, car, ball and track again
// on the kept surface, draws the plugin's frame onto it and reads the pixels for showing.
void paintLiveFrames(benchmark::State& state, bool keepDrawingLayer) {
  LiveScene& live = liveScene();
  if (!live.ok()) {
    state.SkipWithError("the live benchmark's script failed");
    return;
  }
  const sim::Scene scene = live.scene();
  sim::SceneRenderer canvas(Velkor::ScreenProjection::forSize(kWidth, kHeight), scene);
  canvas.keepDrawingLayer(keepDrawingLayer);
  sim::Game& game = live.simulator().game();
  game.keepPreviousFrame(true);
  // As the window paints a frame: the plugin's drawing only when it does not repeat the one
  // before (then the kept layer stands, if the canvas keeps one).
  const auto frame = [&] {
    canvas.repaint(scene);
    const Velkor::FrameCalls& calls = game.drawFrame(canvas.projection);
    canvas.setDrawingRepeats(game.frameRepeats());
    if (canvas.needsDrawing()) calls.replay(canvas);
    benchmark::DoNotOptimize(canvas.pixels());
  };
  for (int i = 0; i < 3; ++i) frame();  // the lists' and masks' memory
  const std::uint64_t before = allocationCount();
  for (auto _ : state) frame();
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(allocationCount() - before), benchmark::Counter::kAvgIterations);
  game.keepPreviousFrame(false);
}

// The frame painted whole, the plugin's drawing included.
void BM_LiveFrame(benchmark::State& state) {
  paintLiveFrames(state, false);
}
BENCHMARK(BM_LiveFrame)->Unit(benchmark::kMillisecond);

// The same frame as the live window paints it now: the plugin's drawing, unchanged since the
// frame before, laid over the scene from the kept layer.
void BM_LiveFrameKeptLayer(benchmark::State& state) {
  paintLiveFrames(state, true);
}
BENCHMARK(BM_LiveFrameKeptLayer)->Unit(benchmark::kMillisecond);

// A try of 1200 ticks, a wide arc round the field's centre, as the live window's ghost.
sim::Try ghostTry() {
  sim::Try t;
  t.exercise = "bench";
  t.number = 1200;
  for (int i = 0; i < 1200; ++i) {
    const double a = i * 0.005;
    t.path.push_back({static_cast<float>(2000.0 * std::cos(a)),
                      static_cast<float>(2000.0 * std::sin(a)), static_cast<std::int32_t>(i * 52),
                      1.0f, 0.5f, false, false});
  }
  t.ticks = t.path.size();
  return t;
}

// The live window's frame as BM_LiveFrameKeptLayer paints it, with (1) or without (0) the
// ghost of a 1200-tick try in its scene, its car a tick further each frame, moved and turned
// onto another start: what the ghost adds to a frame.
void BM_LiveFrameGhost(benchmark::State& state) {
  LiveScene& live = liveScene();
  if (!live.ok()) {
    state.SkipWithError("the live benchmark's script failed");
    return;
  }
  sim::Scene scene = live.scene();
  sim::SceneRenderer canvas(Velkor::ScreenProjection::forSize(kWidth, kHeight), scene);
  canvas.keepDrawingLayer(true);
  const sim::Try ghost = ghostTry();
  const bool withGhost = state.range(0) != 0;
  std::size_t tick = 0;
  const auto frame = [&] {
    // The ghost's car moves on each frame, as in a try under way.
    tick = (tick + 3) % ghost.path.size();
    if (withGhost) sim::TryGhost::place(ghost, {{-500.0f, 300.0f, 9000}, tick}, scene);
    canvas.repaint(scene);
    live.simulator().game().drawFrame(canvas.projection).replay(canvas);
    benchmark::DoNotOptimize(canvas.pixels());
  };
  for (int i = 0; i < 3; ++i) frame();
  const std::uint64_t before = allocationCount();
  for (auto _ : state) frame();
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(allocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LiveFrameGhost)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The part beneath the plugin's drawing alone: the field, car, ball and track.
void BM_LiveScene(benchmark::State& state) {
  LiveScene& live = liveScene();
  const sim::Scene scene = live.scene();
  sim::SceneRenderer canvas(Velkor::ScreenProjection::forSize(kWidth, kHeight), scene);
  for (auto _ : state) {
    canvas.repaint(scene);
    benchmark::DoNotOptimize(canvas.pixels());
  }
}
BENCHMARK(BM_LiveScene)->Unit(benchmark::kMillisecond);

// A frame of a plugin that draws n one-pixel lines of one colour (range 0), scattered over the
// whole window: short slanting ones (range 2 = 0) or long ones that cross each other (range
// 2 = 1). The renderer as a script's picture uses it (painted whole, range 1 = 0) or the SVG
// writer (range 1 = 1). The frame list is drawn once; each iteration replays it onto a new
// picture and makes its pixels or its document.
void BM_HugeFrame(benchmark::State& state) {
  const auto lines = static_cast<int>(state.range(0));
  const bool svg = state.range(1) != 0;
  const bool crossing = state.range(2) != 0;
  Velkor::Host host;
  sim::Options options;
  options.projection = Velkor::ScreenProjection::forSize(kWidth, kHeight);
  sim::Simulator simulator(host, nullptr, options);
  host.makeGameWrapper(host.addModule())->RegisterDrawable([lines, crossing](CanvasWrapper canvas) {
    canvas.SetColor(255, 200, 0, 255);
    std::uint32_t random = 12345;
    for (int i = 0; i < lines; ++i) {
      random = random * 1664525u + 1013904223u;
      const int x = static_cast<int>(random >> 8) % kWidth;
      const int y = static_cast<int>(random >> 20) % kHeight;
      if (crossing) {
        canvas.DrawLine({x, y}, {(x * 7) % kWidth, (y * 13) % kHeight});
      } else {
        canvas.DrawLine({x, y}, {x + 3, y + 2});
      }
    }
  });
  const Velkor::FrameCalls& frame = simulator.game().drawFrame(options.projection);
  sim::Scene scene;
  scene.car = host.game().car;
  scene.ball = host.game().ball;
  for (auto _ : state) {
    if (svg) {
      sim::SceneSvg picture(options.projection, scene);
      frame.replay(picture);
      benchmark::DoNotOptimize(picture.document().size());
    } else {
      sim::SceneRenderer picture(options.projection, scene);
      frame.replay(picture);
      benchmark::DoNotOptimize(picture.pixels());
    }
  }
}
BENCHMARK(BM_HugeFrame)
    ->ArgsProduct({{10000, 100000}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

}  // namespace
}  // namespace bench

BENCHMARK_MAIN();
