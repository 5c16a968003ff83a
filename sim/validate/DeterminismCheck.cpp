// The same drive three times in one host, the module reloaded before each: twice with a trace,
// which must be the same text, and once without one, whose frames must be the same (by their
// digests). Each run ends with a picture, as sim_png draws it.
#include <algorithm>
#include <filesystem>
#include <string>

#include "inprocess_host/support/ControlCharacters.h"
#include "sim/validate/CheckStep.h"
#include "sim/validate/Checks.h"
#include "sim/validate/Drive.h"
#include "sim/validate/ModuleSession.h"

namespace sim {
namespace {

// Plays one scripted drive per call of driveOnce and hands back its trace, frame count and digest
// for comparison. checkDeterminism makes the calls on a single session and stops at the first
// failure, so a later drive runs only when the ones before it succeeded. Traces are compared as
// whole texts, and firstDifference walks them only once they are known to differ.
struct DriveRun {
  std::string trace;
  std::uint64_t frames = 0;
  std::uint64_t digest = 0;
};

Velkor::Result<DriveRun> driveOnce(ModuleSession& session, const CheckContext& context,
                                   bool traced) {
  // The host outlives the run, so the state the last drive left would otherwise be the start of
  // this one.
  session.host().game() = Velkor::GameState{};
  TraceWriter trace;
  DriveRun run;
  {
    // The inner block ends the simulator before the trace is read; the trace is declared outside
    // it because the simulator holds a pointer to it.
    Simulator simulator(session.host(), traced ? &trace : nullptr, driveOptions());
    // On in the traced runs too, since the first run's digest is what the third is compared with.
    simulator.game().digestEveryFrame(true);
    session.listenTo(simulator);
    if (Velkor::Status loaded = session.load(); !loaded) return loaded;
    Velkor::Status drove = runDrive(simulator, context.options);
    if (drove) {
      const std::filesystem::path picture =
          std::filesystem::path(context.options.scratch) / "determinism.svg";
      drove = simulator.writePng(picture.string(), "");
    }
    // Asked before the drive's own error, so a stopped plugin is reported with its stop reason.
    if (session.stopped()) {
      return Velkor::fail(Velkor::ErrorKind::plugin, session.stopReason());
    }
    if (!drove) return drove;
    if (Velkor::Status unloaded = session.unload(); !unloaded) return unloaded;
    run.frames = simulator.game().frames();
    run.digest = simulator.game().framesDigest();
  }
  session.collectLog();
  run.trace = trace.text();
  return run;
}

// Where two traces first differ: the frame, the line number and the two lines.
std::string firstDifference(const std::string& first, const std::string& second) {
  // One offset serves both texts: the loop goes on only past equal lines, which have equal
  // lengths.
  std::size_t at = 0;
  std::size_t line = 1;
  std::string frame = "before the first frame";
  for (;;) {
    // With no newline left, find gives npos and min turns it into the end of the text.
    const std::size_t endFirst = std::min(first.find('\n', at), first.size());
    const std::size_t endSecond = std::min(second.find('\n', at), second.size());
    const std::string_view a(first.data() + at, endFirst - at);
    const std::string_view b(second.data() + std::min(at, second.size()),
                             endSecond - std::min(at, second.size()));
    if (a != b || endFirst >= first.size() || endSecond >= second.size()) {
      return "in " + frame + ", trace line " + std::to_string(line) + ": \"" +
             Velkor::excerpt(a, 80) + "\" the first time, \"" + Velkor::excerpt(b, 80) +
             "\" the second";
    }
    // "frame 12 800" is cut at the space after the number, giving "frame 12". A difference in a
    // frame line itself is therefore placed in the frame before it.
    if (a.starts_with("frame ")) frame = std::string(a.substr(0, a.find(' ', 6)));
    at = endFirst + 1;
    ++line;
  }
}

}  // namespace

CheckOutcome checkDeterminism(const CheckContext& context) {
  ModuleSession session(context.options.module);
  checkStep("the first drive, with a trace");
  auto first = driveOnce(session, context, true);
  if (!first) return CheckOutcome::fail("the first drive: " + first.message());
  checkStep("the second drive, with a trace");
  auto second = driveOnce(session, context, true);
  if (!second) return CheckOutcome::fail("the second drive: " + second.message());
  if (first->trace != second->trace)
    return CheckOutcome::fail("the second drive drew differently: " +
                              firstDifference(first->trace, second->trace));
  checkStep("the third drive, without a trace");
  auto third = driveOnce(session, context, false);
  if (!third) return CheckOutcome::fail("the third drive: " + third.message());
  // The second run needs no comparison here, as its trace already matched the first.
  if (third->frames != first->frames || third->digest != first->digest) {
    return CheckOutcome::fail("without a trace the drive drew other frames than with one");
  }
  return CheckOutcome::pass(std::to_string(first->frames) +
                            " frames drawn the same in three drives, across reloads, with and "
                            "without a trace");
}

}  // namespace sim
