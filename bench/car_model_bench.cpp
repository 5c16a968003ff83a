// The simulator's car model: one tick of car and ball, driven straight, through a steady
// full-steer turn, through a powerslide turn with boost, and through a drive whose input
// changes every half second; counts the allocations (there should be none).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "bench/AllocationCounter.h"
#include "sim/game/CarModel.h"

namespace {

struct Held {
  float throttle;
  float steer;
  bool boost;
  bool powerslide;
};

// The inputs each benchmark cycles through, one entry for every 60 ticks.
constexpr std::array<Held, 1> kStraight{{{1.0f, 0.0f, false, false}}};
constexpr std::array<Held, 1> kTurn{{{1.0f, 1.0f, false, false}}};
constexpr std::array<Held, 1> kPowerslide{{{1.0f, 1.0f, true, true}}};
constexpr std::array<Held, 6> kDrive{{{1.0f, 0.0f, false, false},
                                      {1.0f, 1.0f, true, false},
                                      {1.0f, 1.0f, true, true},
                                      {1.0f, -0.5f, false, false},
                                      {0.0f, 0.0f, false, false},
                                      {-1.0f, 0.3f, false, true}}};

template <std::size_t N>
void stepThrough(benchmark::State& state, const std::array<Held, N>& inputs) {
  Velkor::CarState car;
  Velkor::ActorState ball;
  sim::CarModel model;
  car.actor.location = {0.0f, 0.0f, 17.0f};
  car.boostAmount = 1.0f;
  ball.location = {3000.0f, 3000.0f, 92.75f};
  std::uint64_t tick = 0;
  const std::uint64_t before = bench::allocationCount();
  for (auto _ : state) {
    const Held& held = inputs[(tick / 60) % N];
    car.input.Throttle = held.throttle;
    car.input.Steer = held.steer;
    car.input.Flags = ControllerInput::flagsFor(held.boost, held.powerslide);
    car.boostAmount = 1.0f;                    // never runs dry
    car.actor.location = {0.0f, 0.0f, 17.0f};  // never reaches the field's edge
    benchmark::DoNotOptimize(model.step(car, ball));
    benchmark::DoNotOptimize(car.actor.velocity);
    ++tick;
  }
  state.counters["allocs_per_tick"] = benchmark::Counter(
      static_cast<double>(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
}

void BM_CarModelStraight(benchmark::State& state) {
  stepThrough(state, kStraight);
}
void BM_CarModelTurn(benchmark::State& state) {
  stepThrough(state, kTurn);
}
void BM_CarModelPowerslide(benchmark::State& state) {
  stepThrough(state, kPowerslide);
}
void BM_CarModelDrive(benchmark::State& state) {
  stepThrough(state, kDrive);
}

BENCHMARK(BM_CarModelStraight);
BENCHMARK(BM_CarModelTurn);
BENCHMARK(BM_CarModelPowerslide);
BENCHMARK(BM_CarModelDrive);

}  // namespace

BENCHMARK_MAIN();
