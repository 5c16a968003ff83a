// velkor-sim's live mode: after the scripts, a window in which the car is driven in real time
// and the plugin's drawing is shown every frame. Builds without a window library have a stand-in
// that says so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "inprocess_host/support/Result.h"

namespace sim {

class Simulator;

struct LiveOptions {
  // Where F12 saves pictures; empty: the user's pictures folder or out/ (PictureFolder.h).
  std::string pictureDir;
  double quitAfterSeconds = 0.0;  // ends the run after this much real time; 0: never
  bool stats = false;             // frame-time percentiles on standard error at the end
  bool keyLog = false;            // the drive keys in game ticks on standard error (KeyLog.h)
  // The console line the try-again key (R) runs after putting the car back, to start the
  // plugin's exercise over; empty: it only puts the car back.
  std::string tryAgain;
};

// How a live run ended: success, or its error (a window that could not open, a picture folder
// that is none), already reported; the frames the window showed and the pictures F12 saved.
struct LiveOutcome {
  Velkor::Status status;
  std::uint64_t frames = 0;
  std::vector<std::string> pictures;
};

// Succeeds when live mode can run here; else says why not in one line.
Velkor::Status liveModeAvailable();
// Runs the live window until it is closed, Esc is pressed or the time is up.
LiveOutcome runLive(Simulator& simulator, const LiveOptions& options);

}  // namespace sim
