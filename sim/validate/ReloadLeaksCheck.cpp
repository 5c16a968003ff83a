// Memory, open files and threads over many reloads: after two cycles to settle, what the
// process holds must not grow with each further cycle.
#include <algorithm>
#include <string>

#include "host/GameEvents.h"
#include "sim/validate/CheckStep.h"
#include "sim/validate/Checks.h"
#include "sim/validate/FiniteCanvas.h"
#include "sim/validate/ModuleSession.h"
#include "sim/validate/ProcessUsage.h"

namespace sim {
namespace {

// Loads, drives and unloads a module over and over in one session and compares the process's usage
// before and after. cycle is one round, and its status tells only of the load and the unload. The
// settling rounds run before the first measurement, so that what is allocated once does not count
// as growth. The check then fails on heap growth above the level's allowance, or on a rise in open
// files or threads.
Velkor::Status cycle(ModuleSession& session) {
  if (Velkor::Status loaded = session.load(); !loaded) return loaded;
  session.host().fireEvent(Velkor::kVehicleInputEvent);
  FiniteCanvas canvas;
  session.host().drawFrame(canvas);
  return session.unload();
}

constexpr int kSettlingCycles = 2;

}  // namespace

CheckOutcome checkReloadLeaks(const CheckContext& context) {
  ModuleSession session(context.options.module);
  checkStep("settling");
  for (int i = 0; i < kSettlingCycles; ++i) {
    if (Velkor::Status done = cycle(session); !done) return CheckOutcome::fail(done.message());
  }
  // Level 1 asks for 3 reloads and gets 4 here; from level 2 up the table's own number is larger
  // and stands.
  const int cycles = std::max(4, context.level.reloads);
  const ProcessUsage before = processUsage();
  for (int i = 1; i <= cycles; ++i) {
    checkStep("reload " + std::to_string(i));
    if (Velkor::Status done = cycle(session); !done) return CheckOutcome::fail(done.message());
    // A throw in the tick or the frame does not show in cycle's status, so the session is asked as
    // well.
    if (session.stopped()) return CheckOutcome::fail(session.stopReason());
  }
  const ProcessUsage after = processUsage();
  // A whole-number average: 1,000,000 bytes over level 5's 16 reloads is 62,500 each, above its
  // 16,384, and fails. A heap that shrank gives a negative figure and passes.
  const std::int64_t perReload = (after.heapBytes - before.heapBytes) / cycles;
  const std::string over = " over " + std::to_string(cycles) + " reloads";
  if (perReload > context.level.leakBytesPerReload) {
    return CheckOutcome::fail("memory grew by " + std::to_string(perReload) + " bytes per reload" +
                              over + " (the level allows " +
                              std::to_string(context.level.leakBytesPerReload) + ")");
  }
  if (after.openFiles > before.openFiles) {
    return CheckOutcome::fail(std::to_string(after.openFiles - before.openFiles) +
                              " more files open" + over);
  }
  if (after.threads > before.threads) {
    return CheckOutcome::fail(std::to_string(after.threads - before.threads) +
                              " more threads running" + over);
  }
  return CheckOutcome::pass("memory " + std::to_string(perReload) + " bytes per reload" + over +
                            ", open files and threads unchanged");
}

}  // namespace sim
