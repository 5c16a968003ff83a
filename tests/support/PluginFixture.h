// A host with the plugin loaded in-process (linked, not opened as a module), for tests that
// drive the plugin through the host: console lines, car ticks, events and frames.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ConsoleLines.h"
#include "harness/CarTick.h"
#include "harness/LinkedPlugin.h"
#include "host/GameEvents.h"
#include "inprocess_host/canvas/RecordingCanvas.h"
#include "inprocess_host/core/Host.h"
#include "plugin/Corvane.h"

namespace test {

inline constexpr const char* kVehicleInput = Velkor::kVehicleInputEvent;
inline constexpr const char* kBallImpact = Velkor::kBallImpactEvent;
inline constexpr const char* kNewRound = Velkor::kTrainingNewRoundEvent;
inline constexpr const char* kCountdown = Velkor::kTrainingCountdownEvent;
inline constexpr const char* kGameEventDestroyed = Velkor::kGameEventDestroyedEvent;

// One input tick as the game would deliver it: the car's state and input.
using Tick = harness::CarTick;

class PluginFixture {
 public:
  PluginFixture();

  Velkor::Host host;
  std::vector<std::string> log;  // every console log line, in order (loading and unloading too)
  std::unique_ptr<harness::LinkedPlugin> linked;  // the plugin, linked into the test
  std::shared_ptr<Corvane> plugin;

  // Runs a console line as if typed; a refused line fails the test.
  void run(std::string_view line) { runLine(host, line); }
  // Runs a console line the test expects refused; returns the refusal.
  Velkor::Status runRefused(std::string_view line) { return refusedLine(host, line); }
  void set(std::string_view name, std::string_view value);
  // Sets the car's state and input, then fires the car-input event.
  void tick(const Tick& tick);
  void fire(std::string_view event) { host.fireEvent(event); }
  // Draws one frame and returns its canvas calls.
  std::vector<std::string> frame();
  Velkor::CarState& car() { return host.game().car; }
  Velkor::ActorState& ball() { return host.game().ball; }
};

// A GameWrapper and CVarManagerWrapper on a host, for tests of exercises without the plugin.
struct HostHandles {
  explicit HostHandles(Velkor::Host& host)
      : module(host.addModule()),
        gameWrapper(host.makeGameWrapper(module)),
        cvarManager(host.makeCVarManager(module)) {}
  int module;
  std::shared_ptr<GameWrapper> gameWrapper;
  std::shared_ptr<CVarManagerWrapper> cvarManager;
};

}  // namespace test
