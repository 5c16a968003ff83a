// The live mode's loop: events, then the game's fixed ticks through the simulator's own tick
// path (so the car, the plugin's events and anything watching ticks behave as in a script),
// then one frame painted by the picture renderer and shown in the window, with the host's help
// line, status and console on top.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "sim/live/FixedStepClock.h"
#include "sim/live/FrameStats.h"
#include "sim/live/LiveConsole.h"
#include "sim/live/LiveMode.h"
#include "sim/live/LiveWindow.h"

namespace sim {

class SceneRenderer;

class LiveSession {
 public:
  // The car's state now is where R puts it back.
  LiveSession(Simulator& simulator, LiveWindow& window, LiveOptions options);
  ~LiveSession();
  LiveSession(const LiveSession&) = delete;
  LiveSession& operator=(const LiveSession&) = delete;

  // Runs until the window is closed, Esc is pressed or the time is up.
  void run();
  void printStats() const;

 private:
  void handle(const WindowEvent& event);
  void handleConsoleKey(UiKey key);
  void runConsoleLine(const std::string& line);
  void runTicks(std::int64_t count);
  void drawFrame();
  void drawOverlay(SceneRenderer& canvas);
  void savePicture(SceneRenderer& canvas);
  void resetCar();
  void say(const std::string& text);
  bool paused() const { return paused_ || console_.isOpen(); }

  Simulator& simulator_;
  LiveWindow& window_;
  LiveOptions options_;
  LiveConsole console_;
  FixedStepClock clock_;
  FrameStats stats_;
  std::unique_ptr<SceneRenderer> canvas_;  // the window's picture, kept while its size stays
  std::string resetLines_;                 // the directives that put the car back
  int consoleLines_ = 0;
  bool running_ = true;
  bool paused_ = false;
  bool showHelp_ = true;
  bool pictureWanted_ = false;
  bool droppedSaid_ = false;
  std::string status_;
  std::chrono::nanoseconds statusUntil_{};
  std::chrono::nanoseconds started_{};
  std::chrono::nanoseconds runningTime_{};  // real time not paused
  std::int64_t ticksAtStart_ = 0;
};

}  // namespace sim
