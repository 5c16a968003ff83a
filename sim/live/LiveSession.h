// The live mode's loop: events, then the game's fixed ticks through the game's own tick path (so
// the car, the plugin's events and anything watching ticks behave as in a script), then one frame
// painted by the picture renderer and shown in the window, with the host's help line, status and
// console on top.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/Records.h"
#include "inprocess_host/canvas/ScreenProjection.h"
#include "sim/live/ConsoleScrollback.h"
#include "sim/live/FixedStepClock.h"
#include "sim/live/FrameStats.h"
#include "sim/live/KeyLog.h"
#include "sim/live/LiveConsole.h"
#include "sim/live/LiveMode.h"
#include "sim/live/LiveWindow.h"
#include "sim/live/PracticeCounts.h"
#include "sim/live/StatusLine.h"
#include "sim/live/TryGhost.h"

namespace sim {

class SceneRenderer;

// What the window shows: the whole field, or a closer view that follows the car.
enum class LiveView : std::uint8_t { Field, Follow };

class LiveSession {
 public:
  // The follow view's scale at zoom 1, in pixels per world unit for each pixel of the window's
  // height: a 720-pixel window shows 1800 world units top to bottom (the car about 47 pixels
  // long, the fixed drill's target lines about 80).
  static constexpr float kFollowScalePerPixel = 1.0f / 1800.0f;
  // Each zoom step (a wheel notch, + or -) scales by this, within the limits.
  static constexpr float kZoomStep = 1.25f;
  static constexpr float kMinZoom = 0.25f;
  static constexpr float kMaxZoom = 8.0f;

  // The car's state now is where R and C put it back.
  LiveSession(Simulator& simulator, LiveWindow& window, LiveOptions options);
  ~LiveSession();
  LiveSession(const LiveSession&) = delete;
  LiveSession& operator=(const LiveSession&) = delete;

  // Runs until the window is closed, Esc is pressed or the time is up, or until a call into
  // the plugin threw (a hook, a drawable, the --try-again line, a typed line): the host has
  // stopped the plugin, and the run ends as a script's does.
  void run();
  bool pluginFailed() const;
  void printStats() const;
  // The run's practice counts and its late frames, in one line on standard error.
  void printSummary() const;
  std::string summary() const;

  // Frames that took longer than the catch-up cap allows (the game skipped time), start-up
  // frames not counted.
  std::uint64_t lateFrames() const { return lateFrames_; }
  const PracticeCounts& practice() const { return counts_; }
  // The text the window shows: the status line, and the cue of the try's end (empty while it
  // goes on).
  std::string statusText() const;
  std::string cueText() const;
  // The console output shown now: its first line and how many lines are below the view.
  std::size_t consoleFirstShown() const;
  std::size_t consoleBelow() const;

  // Frames shown so far, and the pictures F12 saved, in order.
  std::uint64_t frames() const { return framesShown_; }
  // Of those, the frames sent to the window (the others repeated the frame it showed).
  std::uint64_t framesPresented() const { return framesPresented_; }
  const std::vector<std::string>& pictures() const { return pictures_; }
  LiveView view() const { return view_; }
  // The ghost chosen (G steps through best, last, none), the try it shows now (null for none),
  // the line of the last try's delta (empty while none is shown) and the column of the last
  // tries' numbers, newest first.
  GhostChoice ghostChoice() const { return ghostChoice_; }
  const Try* ghost() const;
  std::string deltaText() const;
  std::vector<std::string> triesColumn() const;
  float zoom() const { return zoom_; }
  // The projection the window's frames are drawn in now, for a window of that size.
  Velkor::ScreenProjection viewFor(int width, int height) const;

 private:
  void handle(const WindowEvent& event);
  void handleConsoleKey(UiKey key);
  void runConsoleLine(const std::string& line);
  void runTicks(std::int64_t count);
  void drawFrame();
  void drawOverlay(SceneRenderer& canvas);
  // What the host's text on top shows this frame, in one string: a frame whose plugin drawing
  // repeats is drawn again when this changed (the kept layer holds the text of its frame).
  std::string overlayKey() const;
  void savePicture(SceneRenderer& canvas);
  void resetCar(bool alsoExercise);
  void zoomBy(int steps);
  void say(const std::string& text);
  void updatePractice();
  // The profile's help line for the drill, shown while one runs (and the profile gives one).
  bool drillHelpShown() const;
  void startTry(std::uint64_t tick);
  // The ghost chosen, in the scene the window paints.
  void placeGhost(Scene& scene);
  void drawTriesColumn(SceneRenderer& canvas, int top);
  // Height of the host's text rows at the top of the window, and the console's output rows.
  int topRowsHeight() const;
  std::size_t consoleRows() const;
  void scrollConsole(int lines);
  bool paused() const { return paused_ || console_.isOpen(); }

  Simulator& simulator_;
  LiveWindow& window_;
  LiveOptions options_;
  LiveConsole console_;
  FixedStepClock clock_;
  FrameStats stats_;
  KeyLog keyLog_;
  ConsoleScrollback scrollback_;
  PracticeCounts counts_;
  PracticeState practice_;
  TryGhost ghost_;
  GhostChoice ghostChoice_ = GhostChoice::best;
  std::uint64_t placements_ = 0;  // the simulator's car placements seen
  std::uint64_t contacts_ = 0;    // and ball contacts
  std::uint64_t lateFrames_ = 0;
  std::int64_t lateDropped_ = 0;           // ticks skipped by late frames
  std::unique_ptr<SceneRenderer> canvas_;  // the window's picture, kept while its size stays
  Vector resetLocation_;                   // where R and C put the car back
  Rotator resetRotation_;
  float resetBoost_ = 1.0f;
  std::vector<std::string> pictures_;
  LiveView view_ = LiveView::Field;
  float zoom_ = 1.0f;  // of the follow view
  int consoleLines_ = 0;
  bool running_ = true;
  bool paused_ = false;
  bool showHelp_ = true;
  bool pictureWanted_ = false;
  std::string lastOverlayKey_;   // the host's text the canvas's kept layer shows
  bool frameLimitSaid_ = false;  // a frame was painted in part, and the window said so
  std::string status_;
  std::chrono::nanoseconds statusUntil_{};
  std::chrono::nanoseconds started_{};
  std::chrono::nanoseconds runningTime_{};  // real time not paused
  std::int64_t ticksAtStart_ = 0;
  std::uint64_t framesShown_ = 0;
  std::uint64_t framesPresented_ = 0;
};

}  // namespace sim
