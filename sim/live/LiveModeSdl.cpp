// The live mode of a build with SDL2.
#include <filesystem>
#include <iostream>

#include "inprocess_host/support/ExitStatus.h"
#include "sim/live/LiveMode.h"
#include "sim/live/LiveSession.h"
#include "sim/live/SdlWindow.h"

namespace sim {
namespace {

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;

}  // namespace

Velkor::Status liveModeAvailable() {
  return SdlWindow::available();
}

LiveOutcome runLive(Simulator& simulator, const LiveOptions& options) {
  std::error_code error;
  if (!std::filesystem::is_directory(options.pictureDir, error)) {
    std::cerr << "velkor-sim: --picture-dir " << options.pictureDir << " is not a folder\n";
    return {kExitUsage, 0, {}};
  }
  auto window = SdlWindow::open("velkor-sim", kWindowWidth, kWindowHeight);
  if (!window) {
    std::cerr << "velkor-sim: " << window.message() << "\n";
    return {kExitFailed, 0, {}};
  }
  LiveSession session(simulator, **window, options);
  session.run();
  if (options.stats) session.printStats();
  return {kExitOk, session.frames(), session.pictures()};
}

}  // namespace sim
