// The live mode of a build with SDL2.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <utility>

#include "sim/live/LiveMode.h"
#include "sim/live/LiveSession.h"
#include "sim/live/PictureFolder.h"
#include "sim/live/SdlWindow.h"

namespace sim {
namespace {

// Takes a live run from its options to its exit status: it settles the picture folder, opens the
// window and lets a LiveSession run until it stops. A folder that is not there ends the run with
// kExitUsage before a window is opened, and a window that fails to open ends it with kExitFailed.
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;

}  // namespace

Velkor::Status liveModeAvailable() {
  return SdlWindow::available();
}

LiveOutcome runLive(Simulator& simulator, const LiveOptions& asked) {
  LiveOptions options = asked;
  std::error_code error;
  if (options.pictureDir.empty()) {
    // The default folder is made when it is missing (out/); a named one must exist.
    options.pictureDir = defaultPictureDir(std::getenv("HOME"), std::getenv("XDG_CONFIG_HOME"));
    std::filesystem::create_directories(options.pictureDir, error);
  }
  if (!std::filesystem::is_directory(options.pictureDir, error)) {
    Velkor::Status notFolder = Velkor::fail(
        Velkor::ErrorKind::usage, "--picture-dir " + options.pictureDir + " is not a folder");
    std::cerr << "velkor-sim: " << notFolder.message() << "\n";
    return {std::move(notFolder), 0, {}};
  }
  auto window = SdlWindow::open("velkor-sim", kWindowWidth, kWindowHeight);
  if (!window) {
    std::cerr << "velkor-sim: " << window.message() << "\n";
    return {window.status(), 0, {}};
  }
  LiveSession session(simulator, **window, options);
  session.run();
  session.printSummary();
  if (options.stats) session.printStats();
  if (session.pluginFailed()) {
    // The host has logged which call threw; the run fails as a script's does.
    Velkor::Status stopped =
        Velkor::fail(Velkor::ErrorKind::plugin, "live: stopped: the plugin failed (see the log)");
    std::cerr << "velkor-sim: " << stopped.message() << "\n";
    return {std::move(stopped), session.frames(), session.pictures()};
  }
  return {{}, session.frames(), session.pictures()};
}

}  // namespace sim
