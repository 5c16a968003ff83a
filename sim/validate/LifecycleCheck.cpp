// Load, unload and load again: after each unload the host holds nothing of the module, and
// firing what it hooked and drawing a frame reach none of its code.
#include <algorithm>
#include <string>

#include "host/GameEvents.h"
#include "sim/validate/CheckStep.h"
#include "sim/validate/Checks.h"
#include "sim/validate/FiniteCanvas.h"
#include "sim/validate/ModuleSession.h"

namespace sim {

CheckOutcome checkLifecycle(const CheckContext& context) {
  ModuleSession session(context.options.module);
  std::vector<std::string> events;
  std::size_t registeredAtLoad = 0;
  const int cycles = context.level.reloads;
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    checkStep("load " + std::to_string(cycle));
    if (Velkor::Status loaded = session.load(); !loaded) {
      return CheckOutcome::fail("load " + std::to_string(cycle) + ": " + loaded.message());
    }
    if (session.stopped()) return CheckOutcome::fail(session.stopReason());
    if (const std::uint64_t late = session.host().registrationsAfterUnload(); late > 0) {
      return CheckOutcome::fail(
          "load " + std::to_string(cycle) + " registered " + std::to_string(late) +
          " callback(s) through a wrapper of an earlier load, whose module is gone, the first " +
          session.host().firstRegistrationAfterUnload() +
          ": refused here, but a game would keep it and call into a module that is gone");
    }
    for (const std::string& event : session.hookedEvents()) {
      if (std::find(events.begin(), events.end(), event) == events.end()) events.push_back(event);
    }
    registeredAtLoad = std::max(registeredAtLoad, session.registered().size());
    // The module runs a little between loads: a tick and a frame.
    session.host().fireEvent(Velkor::kVehicleInputEvent);
    FiniteCanvas canvas;
    session.host().drawFrame(canvas);
    checkStep("unload " + std::to_string(cycle));
    if (Velkor::Status unloaded = session.unload(); !unloaded) {
      return CheckOutcome::fail("unload " + std::to_string(cycle) + ": " + unloaded.message());
    }
    if (std::vector<std::string> left = session.registered(); !left.empty()) {
      return CheckOutcome::fail("after unload " + std::to_string(cycle) + " the host still holds " +
                                listed(left) +
                                " of it: the game would call into a module that is gone");
    }
    // Nothing is registered, so nothing of the module may run now; a module whose code is
    // gone crashes here if the host still reached it.
    for (const std::string& event : events) session.host().fireEvent(event);
    session.host().drawFrame(canvas);
  }
  return CheckOutcome::pass(std::to_string(cycles) + " loads and unloads, " +
                            std::to_string(registeredAtLoad) +
                            " registrations each time, none left after unload");
}

}  // namespace sim
