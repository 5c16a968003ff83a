// Hostile game states, each reached from the state the drive left (in an order the seed
// shuffles, and mixed with each other at random): ticks, the hooked events and frames must not
// crash or throw, and nothing drawn may show a number that is not finite.
#include <algorithm>
#include <random>
#include <string>

#include "host/GameEvents.h"
#include "sim/validate/CheckStep.h"
#include "sim/validate/Checks.h"
#include "sim/validate/Drive.h"
#include "sim/validate/FiniteCanvas.h"
#include "sim/validate/HostileStates.h"
#include "sim/validate/ModuleSession.h"

namespace sim {

CheckOutcome checkHostileState(const CheckContext& context) {
  ModuleSession session(context.options.module);
  Velkor::Host& host = session.host();
  // Its first frame, before it saw any tick; then loaded again for the rest (one host for
  // the whole check, as a game has).
  checkStep("a frame before the first tick");
  if (Velkor::Status loaded = session.load(); !loaded) return CheckOutcome::fail(loaded.message());
  FiniteCanvas first;
  host.drawFrame(first);
  if (session.stopped()) {
    return CheckOutcome::fail("a frame before the first tick: " + session.stopReason());
  }
  if (first.finding()) {
    return CheckOutcome::fail("a frame before the first tick drew " + *first.finding());
  }
  if (Velkor::Status unloaded = session.unload(); !unloaded) {
    return CheckOutcome::fail(unloaded.message());
  }
  checkStep("the drive");
  if (Velkor::Status drove = loadAndDrive(session, context.options); !drove) {
    return CheckOutcome::fail(drove.message());
  }
  FiniteCanvas canvas;
  const std::vector<std::string> events = session.hookedEvents();
  std::mt19937_64 random(context.options.seed);
  std::vector<std::size_t> order(hostileStates().size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), random);
  // Then as many states again, each laid over another one.
  for (std::size_t i = 0; i < hostileStates().size(); ++i)
    order.push_back(random() % hostileStates().size());
  std::size_t states = 0;
  for (std::size_t step = 0; step < order.size(); ++step) {
    const HostileState& state = hostileStates()[order[step]];
    const bool layered = step >= hostileStates().size();
    std::string name(state.name);
    if (layered) name += " over the state before";
    checkStep(name);
    if (!layered) {
      // From a car on the field after a few ticks, as a game reaches any state.
      host.game() = Velkor::GameState{};
      host.game().car.actor.location = {0.0f, -1000.0f, 17.0f};
      host.game().car.actor.velocity = {0.0f, 1000.0f, 0.0f};
      for (int i = 0; i < 3; ++i) host.fireEvent(Velkor::kVehicleInputEvent);
    }
    state.apply(host.game());
    ++states;
    for (int repeat = 0; repeat < context.level.hostileRepeats; ++repeat) {
      host.fireEvent(Velkor::kVehicleInputEvent);
      if (repeat % 4 == 1) {
        for (const std::string& event : events) host.fireEvent(event);
      }
      host.drawFrame(canvas);
      if (session.stopped()) return CheckOutcome::fail(name + ": " + session.stopReason());
      if (canvas.finding()) {
        return CheckOutcome::fail(name + ": the frame drew " + *canvas.finding() +
                                  ", a number that is not finite");
      }
    }
  }
  checkStep("unloading");
  if (Velkor::Status unloaded = session.unload(); !unloaded) {
    return CheckOutcome::fail(unloaded.message());
  }
  return CheckOutcome::pass(
      std::to_string(states) + " hostile states, " + std::to_string(context.level.hostileRepeats) +
      " ticks and frames each, " + std::to_string(canvas.calls()) + " canvas calls, all finite");
}

}  // namespace sim
