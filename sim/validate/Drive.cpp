// The built-in drive, and running it or the author's scenario.
#include "sim/validate/Drive.h"

#include <memory>
#include <string>

#include "sim/files/InputFile.h"

namespace sim {

// Feeds a scenario to a simulator one line at a time. runDrive reads either a file or the built-in
// text through the same LineReader, and loadAndDrive wraps it for checks that need a module
// already loaded and driven. Errors come back as a Status with the scenario's name or a prefix
// added.
std::string_view builtInDrive() {
  return R"(# A frame before anything happened, then a kickoff-like start.
sim_frame
sim_event countdown
sim_event newround
sim_car 0 -1500 17 16384
sim_ball 0 0 92.75
sim_autoframe 4
sim_drive 150 throttle=1
sim_drive 60 throttle=1 steer=1
sim_drive 60 throttle=0.6 steer=-1 powerslide=1
sim_drive 40 throttle=1 boost=1
sim_drive 40 throttle=-1
sim_event touch
sim_boost 0.25
sim_drive 60 throttle=1 steer=0.3
sim_car 800 800 17 -8192
sim_drive 80 throttle=1 steer=-0.5
sim_drive 30
sim_autoframe 0
sim_frame 3
sim_event newround
sim_drive 20 throttle=1
sim_frame
sim_server off
sim_frame
sim_server on
sim_event destroyed
sim_frame
)";
}

Velkor::Status runDrive(Simulator& simulator, const ValidationOptions& options,
                        const std::function<void()>& beforeLine) {
  std::unique_ptr<ByteSource> source;
  std::string name = options.scenario;
  if (options.scenario.empty()) {
    source = std::make_unique<TextSource>(builtInDrive());
    name = "(built-in drive)";
  } else {
    auto opened = FileSource::open(options.scenario);
    if (!opened) return opened.status().prefixed(options.scenario + ": cannot read the scenario: ");
    source = std::move(*opened);
  }
  // The reader works on the source by reference, so the source has to live until the last line is
  // read.
  LineReader lines(*source);
  std::string_view line;
  while (lines.next(line)) {
    if (beforeLine) beforeLine();
    if (Velkor::Status error = simulator.runLine(line, name, lines.line()); !error) return error;
    // A quit ends the drive early as a success, leaving the remaining lines unread.
    if (simulator.host().console().quitRequested()) return {};
  }
  // The loop also ends when reading fails; the reader's status tells that from the end of the
  // text.
  return lines.status().prefixed(name + ": ");
}

Velkor::Status loadAndDrive(ModuleSession& session, const ValidationOptions& options) {
  Velkor::Status drove;
  {
    Simulator simulator(session.host(), nullptr, driveOptions());
    session.listenTo(simulator);
    if (Velkor::Status loaded = session.load(); !loaded) return loaded;
    drove = runDrive(simulator, options);
  }
  session.collectLog();
  // A stop reason wins over the drive's error. On success the module stays loaded, and the caller
  // unloads it.
  if (session.stopped()) return Velkor::fail(Velkor::ErrorKind::plugin, session.stopReason());
  return drove.prefixed("the drive: ");
}

Options driveOptions() {
  Options options;
  options.projection = Velkor::ScreenProjection::forSize(1280, 720);
  return options;
}

}  // namespace sim
