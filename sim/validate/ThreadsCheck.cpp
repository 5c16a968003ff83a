// Calls from threads: the module loaded and driven, then the host's count of calls
// that came from another thread must be 0, and no thread of the module may be left after it
// unloaded.
#include <string>

#include "sim/validate/CheckStep.h"
#include "sim/validate/Checks.h"
#include "sim/validate/Drive.h"
#include "sim/validate/ModuleSession.h"
#include "sim/validate/ProcessUsage.h"

namespace sim {

// Drives a module through a simulator and then looks for two traces of threading: calls the host
// counted from other threads, and more threads in the process than before the load. The simulator
// lives in an inner block, so it is gone when the final count is taken. The foreign calls are read
// after the unload, so those made while unloading count too.
CheckOutcome checkThreads(const CheckContext& context) {
  ModuleSession session(context.options.module);
  const ProcessUsage before = processUsage();
  {
    Simulator simulator(session.host(), nullptr, driveOptions());
    // The simulator takes over the host's log; without this listener stopReason would have no line
    // of the drive to quote.
    session.listenTo(simulator);
    checkStep("loading");
    if (Velkor::Status loaded = session.load(); !loaded)
      return CheckOutcome::fail(loaded.message());
    checkStep("the drive");
    const Velkor::Status drove = runDrive(simulator, context.options);
    // Asked before the drive's own status, so that a throw in the module is reported with its log
    // line rather than as a failed drive.
    if (session.stopped()) return CheckOutcome::fail(session.stopReason());
    if (!drove) return CheckOutcome::fail("the drive: " + drove.message());
    checkStep("unloading");
    if (Velkor::Status unloaded = session.unload(); !unloaded)
      return CheckOutcome::fail(unloaded.message());
  }
  // The simulator is gone by now, so the session takes the host's log back for itself.
  session.collectLog();
  if (const std::uint64_t foreign = session.host().foreignCalls(); foreign > 0) {
    return CheckOutcome::fail(std::to_string(foreign) +
                              " call(s) reached the host from a thread "
                              "that is not the game's, the first " +
                              session.host().firstForeignCall() +
                              " (the host refused them; the game's host would not)");
  }
  const ProcessUsage after = processUsage();
  if (after.threads > before.threads) {
    return CheckOutcome::fail(std::to_string(after.threads - before.threads) +
                              " thread(s) of the module still running after it unloaded");
  }
  return CheckOutcome::pass("every call on the host's thread, no thread left after unload");
}

}  // namespace sim
