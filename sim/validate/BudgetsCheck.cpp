// A tick's and a frame's cost on the drive: the time and the allocations of the module's hooks
// of the car-input event and of its drawables, measured by a hook and a drawable registered
// before the module's and one after them (hooks and drawables run in the order they were
// registered). The first tenth of each is left out, while the module warms up;
// times are medians, allocations means.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "host/GameEvents.h"
#include "sim/validate/AllocationCount.h"
#include "sim/validate/CheckStep.h"
#include "sim/validate/Checks.h"
#include "sim/validate/Drive.h"
#include "sim/validate/ModuleSession.h"

namespace sim {
namespace {

using Clock = std::chrono::steady_clock;

struct Samples {
  std::vector<double> micros;
  std::vector<std::uint64_t> allocations;
  Clock::time_point began;
  std::uint64_t allocationsBefore = 0;

  Samples() {
    micros.reserve(1 << 16);
    allocations.reserve(1 << 16);
  }
  void start() {
    allocationsBefore = allocationsSoFar().value_or(0);
    began = Clock::now();
  }
  void stop() {
    const auto took = Clock::now() - began;
    const std::uint64_t allocated = allocationsSoFar().value_or(0) - allocationsBefore;
    if (micros.size() == micros.capacity()) return;  // enough samples: nothing allocated
    micros.push_back(std::chrono::duration<double, std::micro>(took).count());
    allocations.push_back(allocated);
  }
  // The first tenth, and at least the first one, warm up (containers grow to their size).
  std::size_t warmUp() const { return std::max<std::size_t>(1, micros.size() / 10); }
  // The median time and the mean allocations after the warm-up.
  std::pair<double, double> figures() const {
    const std::size_t skip = warmUp();
    if (micros.size() <= skip) return {0.0, 0.0};
    std::vector<double> times(micros.begin() + static_cast<std::ptrdiff_t>(skip), micros.end());
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2),
                     times.end());
    double total = 0.0;
    for (std::size_t i = skip; i < allocations.size(); ++i)
      total += static_cast<double>(allocations[i]);
    return {times[times.size() / 2], total / static_cast<double>(allocations.size() - skip)};
  }
  std::size_t measured() const { return micros.size() > warmUp() ? micros.size() - warmUp() : 0; }
};

std::string figure(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", value);
  return text;
}

}  // namespace

CheckOutcome checkBudgets(const CheckContext& context) {
  ModuleSession session(context.options.module);
  Velkor::Host& host = session.host();
  Samples ticks;
  Samples frames;
  // The measuring hooks and drawables, under module ids of their own: one pair before the
  // module's, one after them, put back at the end before each line of the drive (a command
  // may have made the module hook more).
  constexpr int kBefore = -1;
  constexpr int kAfter = -2;
  host.hooks().hook(kBefore, Velkor::kVehicleInputEvent,
                    [&ticks](const std::string&) { ticks.start(); });
  host.drawables().add(kBefore, [&frames](CanvasWrapper) { frames.start(); });
  auto lastInLine = [&] {
    host.hooks().dropModule(kAfter);
    host.drawables().dropModule(kAfter);
    host.hooks().hook(kAfter, Velkor::kVehicleInputEvent,
                      [&ticks](const std::string&) { ticks.stop(); });
    host.drawables().add(kAfter, [&frames](CanvasWrapper) { frames.stop(); });
  };
  {
    Simulator simulator(host, nullptr, driveOptions());
    session.listenTo(simulator);
    checkStep("loading");
    if (Velkor::Status loaded = session.load(); !loaded)
      return CheckOutcome::fail(loaded.message());
    checkStep("the drive");
    const Velkor::Status drove = runDrive(simulator, context.options, lastInLine);
    if (session.stopped()) return CheckOutcome::fail(session.stopReason());
    if (!drove) return CheckOutcome::fail("the drive: " + drove.message());
    for (int module : {kBefore, kAfter}) {
      host.hooks().dropModule(module);
      host.drawables().dropModule(module);
    }
    if (Velkor::Status unloaded = session.unload(); !unloaded)
      return CheckOutcome::fail(unloaded.message());
  }
  session.collectLog();
  const auto [tickTime, tickAllocations] = ticks.figures();
  const auto [frameTime, frameAllocations] = frames.figures();
  const bool counted = allocationsSoFar().has_value();
  std::string report = "tick " + figure(tickTime) + " us, frame " + figure(frameTime) + " us";
  if (counted) {
    report += ", " + figure(tickAllocations) + " allocations per tick, " +
              figure(frameAllocations) + " per frame";
  } else {
    report += ", allocations not counted on this system";
  }
  report += " (" + std::to_string(ticks.measured()) + " ticks, " +
            std::to_string(frames.measured()) + " frames measured)";
  const StrictnessLevel& level = context.level;
  std::string over;
  if (tickTime > level.tickMicroseconds)
    over = "a tick takes longer than " + figure(level.tickMicroseconds) + " us";
  else if (frameTime > level.frameMicroseconds)
    over = "a frame takes longer than " + figure(level.frameMicroseconds) + " us";
  else if (counted && tickAllocations > level.allocationsPerTick)
    over = "a tick allocates more than " + figure(level.allocationsPerTick) + " times";
  else if (counted && frameAllocations > level.allocationsPerFrame)
    over = "a frame allocates more than " + figure(level.allocationsPerFrame) + " times";
  if (!over.empty()) return CheckOutcome::fail(over + " at this level: " + report);
  return CheckOutcome::pass(report);
}

}  // namespace sim
