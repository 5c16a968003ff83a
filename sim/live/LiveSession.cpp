// The live mode's loop and the host's drawing on top of the game.
#include "sim/live/LiveSession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <deque>
#include <iostream>

#include "sim/live/ConsoleColumns.h"
#include "sim/live/KeyBindings.h"
#include "sim/live/PictureName.h"
#include "sim/picture/DrawingLimit.h"
#include "sim/picture/SceneRenderer.h"
#include "sim/picture/SceneStyle.h"
#include "sim/report/TryFigures.h"
#include "sim/script/Simulator.h"

namespace sim {
namespace {

using Clock = std::chrono::nanoseconds;

constexpr int kMargin = 8;      // pixels between the window's edge and the host's text
constexpr int kRowHeight = 18;  // one line of the host's text
constexpr int kCueHeight = 28;  // the row of a try's result, in larger text
constexpr float kCueScale = 1.5f;
constexpr int kConsoleScrollPerNotch = 3;
constexpr double kColumnGap = 12.0;  // pixels between the console's columns
// The first frames of a run (the window mapped, the first paints) take longer than any after;
// their overruns are no late frames.
constexpr std::uint64_t kStartupFrames = 5;
constexpr std::chrono::seconds kStatusShown{4};
// The delta line of a try stays this many ticks into the next one.
constexpr std::uint64_t kDeltaShownTicks = 360;
// The column of the last tries: how many, and its width.
constexpr std::size_t kColumnTries = 8;
constexpr int kColumnWidth = 190;

double milliseconds(Clock duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

DriveInput driveInput(const ControllerInput& input) {
  return {input.Throttle, input.Steer, input.boostHeld(), input.powerslideHeld()};
}

// A line of the host's text on a dark band that keeps it readable over the field.
void textRow(SceneRenderer& canvas, int x, int y, int width, const std::string& text) {
  canvas.setColor(0, 0, 0, 170);
  canvas.setPosition({x - 4, y});
  canvas.fillBox({width, kRowHeight});
  canvas.setColor(255, 255, 255, 255);
  canvas.setPosition({x, y + 1});
  canvas.drawString(text);
}

}  // namespace

LiveSession::LiveSession(Simulator& simulator, LiveWindow& window, LiveOptions options)
    : simulator_(simulator),
      window_(window),
      options_(std::move(options)),
      clock_(window.now()),
      stats_(options_.stats),
      keyLog_(options_.keyLog ? &std::cerr : nullptr) {
  // R and C put the car here again, as sim_car and sim_boost would.
  const Velkor::CarState& car = simulator_.game().state().car;
  resetLocation_ = car.actor.location;
  resetRotation_ = car.actor.rotation;
  resetBoost_ = car.boostAmount;
  simulator_.setLogListener([this](std::string_view line) {
    const std::size_t before = console_.printed();
    console_.print(line);
    scrollback_.added(console_.printed() - before);
  });
  practice_ = readPractice(simulator_.host().console(), simulator_.profile().exercises);
  placements_ = simulator_.game().carPlacements();
  contacts_ = simulator_.game().ballContacts();
  simulator_.game().keepPreviousFrame(true);
  startTry(simulator_.game().ticks());
}

void LiveSession::startTry(std::uint64_t tick) {
  counts_.startTry(tick);
}

// Follows the exercise and its tries: a car placed (R, the drill set up again) or another
// exercise starts a try; the first ball contact of a drill's try is judged by whether the
// drill froze the car.
void LiveSession::updatePractice() {
  const PracticeState now =
      readPractice(simulator_.host().console(), simulator_.profile().exercises);
  const std::uint64_t placements = simulator_.game().carPlacements();
  if (placements != placements_ || now.exercise != practice_.exercise) {
    startTry(placements != placements_ ? simulator_.game().placedAtTick()
                                       : simulator_.game().ticks());
  }
  placements_ = placements;
  practice_ = now;
  // A try's ticks count from its clock's start, as the profile's try rule gives it: standing
  // still after R is no part of a drill's time.
  if (const Try* running = simulator_.tries().current()) counts_.clockStarted(running->start);
  if (simulator_.game().ballContacts() == contacts_) return;
  contacts_ = simulator_.game().ballContacts();
  const bool frozen = !simulator_.host().game().car.actor.movable;
  switch (
      counts_.touch(simulator_.game().contactAtTick(), practice_.drill, practice_.judged, frozen)) {
    case PracticeCounts::Outcome::Passed:
    case PracticeCounts::Outcome::Failed:
    case PracticeCounts::Outcome::Touched:
      console_.print(cueText());
      break;
    case PracticeCounts::Outcome::None:
      break;
  }
}

LiveSession::~LiveSession() {
  simulator_.setLogListener(nullptr);
  simulator_.game().keepPreviousFrame(false);
}

void LiveSession::say(const std::string& text) {
  std::cerr << "velkor-sim: " << text << "\n";
  console_.print(text);
  status_ = text;
  statusUntil_ = window_.now() + kStatusShown;
}

bool LiveSession::pluginFailed() const {
  return simulator_.host().anyFailed();
}

void LiveSession::run() {
  // A first frame before the clock starts: loading fonts and mapping the window take longer
  // than any frame after, and are no reason to skip game time.
  say("F12 saves pictures in " + options_.pictureDir);
  drawFrame();
  started_ = window_.now();
  ticksAtStart_ = static_cast<std::int64_t>(simulator_.game().ticks());
  clock_.skipTo(started_);
  Clock frameStart = started_;
  const Clock quitAfter{static_cast<std::int64_t>(options_.quitAfterSeconds * 1e9)};
  while (running_) {
    const Clock now = window_.now();
    const double intervalMs = milliseconds(now - frameStart);
    if (!paused()) runningTime_ += now - frameStart;
    frameStart = now;
    const std::clock_t cpuStart = std::clock();
    if (options_.quitAfterSeconds > 0.0 && now - started_ >= quitAfter) break;

    WindowEvent event;
    while (running_ && !pluginFailed() && window_.poll(event)) handle(event);
    if (!running_ || pluginFailed()) break;

    const bool startup = framesShown_ <= kStartupFrames;
    const std::int64_t droppedBefore = clock_.droppedTicks();
    if (paused()) {
      clock_.skipTo(window_.now());
    } else {
      runTicks(clock_.advance(window_.now()));
    }
    if (clock_.droppedTicks() > droppedBefore && !startup) {
      ++lateFrames_;
      lateDropped_ += clock_.droppedTicks() - droppedBefore;
    }
    // A hook that threw while the ticks ran stops the plugin, and with it the run.
    if (pluginFailed()) break;
    updatePractice();
    drawFrame();
    if (pluginFailed()) break;  // a drawable threw
    const Clock done = window_.now();
    if (!startup) {
      stats_.add(milliseconds(done - frameStart), intervalMs,
                 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
    }
    // Wait out the rest of a display refresh rather than spin: presenting waits for it only
    // with vsync, and some renderers say they have vsync and do not wait.
    const Clock next = frameStart + window_.refreshInterval();
    if (done < next) window_.waitUntil(next);
  }
}

void LiveSession::runTicks(std::int64_t count) {
  if (count <= 0) return;
  const KeyboardState keys = window_.keyboard();
  const DriveInput input = driveInput(mapInput(keys, window_.gamepad()));
  // Each tick is a sim_drive tick (Game::drive): whatever the game does with the ticks of a
  // script (events, physics, and anything that records them) it does with these.
  for (std::int64_t i = 0; i < count; ++i) {
    if (Velkor::Status error = simulator_.game().drive(input); !error) {
      say(error.message());
      running_ = false;
      return;
    }
    keyLog_.tick(simulator_.game().ticks(), keys);
    if (pluginFailed()) return;
  }
}

void LiveSession::handle(const WindowEvent& event) {
  switch (event.kind) {
    case WindowEvent::Kind::Quit:
      running_ = false;
      return;
    case WindowEvent::Kind::Text:
      if (console_.isOpen()) console_.type(event.text);
      return;
    case WindowEvent::Kind::Wheel:
      if (console_.isOpen()) {
        scrollConsole(event.wheel * kConsoleScrollPerNotch);
      } else {
        zoomBy(event.wheel);
      }
      return;
    case WindowEvent::Kind::Key:
      break;
  }
  if (console_.isOpen()) {
    handleConsoleKey(event.key);
    return;
  }
  switch (actionOf(event.key)) {
    case LiveAction::Quit:
      running_ = false;
      break;
    case LiveAction::Console:
      console_.setOpen(true);
      break;
    case LiveAction::Picture:
      pictureWanted_ = true;
      break;
    case LiveAction::Pause:
      paused_ = !paused_;
      break;
    case LiveAction::TryAgain:
      resetCar(true);
      break;
    case LiveAction::CarBack:
      resetCar(false);
      break;
    case LiveAction::View:
      view_ = view_ == LiveView::Field ? LiveView::Follow : LiveView::Field;
      say(view_ == LiveView::Field ? "view: whole field" : "view: following the car");
      break;
    case LiveAction::ZoomIn:
      zoomBy(1);
      break;
    case LiveAction::ZoomOut:
      zoomBy(-1);
      break;
    case LiveAction::HideHelp:
      showHelp_ = !showHelp_;
      break;
    case LiveAction::Ghost:
      ghostChoice_ = nextGhostChoice(ghostChoice_);
      say(std::string("ghost: ") + (ghostChoice_ == GhostChoice::best   ? "your best try"
                                    : ghostChoice_ == GhostChoice::last ? "your last try"
                                                                        : "none"));
      break;
    case LiveAction::None:
      break;
  }
}

void LiveSession::handleConsoleKey(UiKey key) {
  switch (key) {
    case UiKey::Escape:
    case UiKey::Backquote:
      console_.setOpen(false);
      break;
    case UiKey::Return: {
      const std::size_t before = console_.printed();
      if (auto line = console_.submit()) runConsoleLine(*line);
      // A long answer is shown from its first line, a page at a time.
      scrollback_.showAnswer(console_.printed() - before, console_.output().size(), consoleRows());
      break;
    }
    case UiKey::PageUp:
      scrollConsole(static_cast<int>(std::max<std::size_t>(consoleRows(), 2) - 1));
      break;
    case UiKey::PageDown:
      scrollConsole(-static_cast<int>(std::max<std::size_t>(consoleRows(), 2) - 1));
      break;
    case UiKey::Backspace:
      console_.backspace();
      break;
    case UiKey::Up:
      console_.historyBack();
      break;
    case UiKey::Down:
      console_.historyForward();
      break;
    case UiKey::F12:
      pictureWanted_ = true;
      break;
    default:
      break;
  }
}

// A typed line answers in the console: its one-line answer or its one error; quit and exit
// close the window as Esc does.
void LiveSession::runConsoleLine(const std::string& line) {
  ++consoleLines_;
  Velkor::Result<std::string> answer = simulator_.runTypedLine(line);
  if (!answer) {
    console_.print(answer.message());
  } else if (!answer->empty()) {
    console_.print(*answer);
  }
  if (simulator_.host().console().quitRequested() || simulator_.host().anyFailed()) {
    running_ = false;
  }
}

void LiveSession::scrollConsole(int lines) {
  if (lines > 0) {
    scrollback_.back(static_cast<std::size_t>(lines), console_.output().size(), consoleRows());
  } else if (lines < 0) {
    scrollback_.forward(static_cast<std::size_t>(-static_cast<long long>(lines)));
  }
}

std::size_t LiveSession::consoleRows() const {
  // Every row between the text at the top and the console line at the bottom.
  const int free = window_.height() - topRowsHeight() - 2 * kMargin - kRowHeight;
  return free > 0 ? static_cast<std::size_t>(free / kRowHeight) : 0;
}

std::size_t LiveSession::consoleFirstShown() const {
  return scrollback_.first(console_.output().size(), consoleRows());
}

std::size_t LiveSession::consoleBelow() const {
  return scrollback_.below(console_.output().size(), consoleRows());
}

void LiveSession::resetCar(bool alsoExercise) {
  Game& game = simulator_.game();
  game.placeCar(resetLocation_, resetRotation_);
  game.setBoost(resetBoost_);
  if (!alsoExercise) {
    say("car back where the scripts put it");
    return;
  }
  if (options_.tryAgain.empty()) {
    say("try again: car back (no --try-again line to run)");
    return;
  }
  // The plugin is reset through the host's console, as typing the line would: the plugin is a
  // module, and may place the car itself for its try.
  if (Velkor::Status error = simulator_.runLine(options_.tryAgain, "--try-again", 1); !error) {
    say(error.message());
    return;
  }
  say("try again: car back, " + options_.tryAgain + " run");
}

void LiveSession::zoomBy(int steps) {
  if (steps == 0) return;
  if (view_ != LiveView::Follow) {
    // Zooming asks for a closer look: the view that can give one.
    view_ = LiveView::Follow;
  }
  const float factor = std::pow(kZoomStep, static_cast<float>(std::clamp(steps, -20, 20)));
  zoom_ = std::clamp(zoom_ * factor, kMinZoom, kMaxZoom);
}

Velkor::ScreenProjection LiveSession::viewFor(int width, int height) const {
  if (view_ == LiveView::Field) return Velkor::ScreenProjection::forSize(width, height);
  const Velkor::ActorState& car = simulator_.game().state().car.actor;
  // Never further out than the whole field.
  const float scale = std::max(static_cast<float>(height) * kFollowScalePerPixel * zoom_,
                               Velkor::ScreenProjection::fitField(width, height));
  const float x = std::isfinite(car.location.x) ? car.location.x : 0.0f;
  const float y = std::isfinite(car.location.y) ? car.location.y : 0.0f;
  return Velkor::ScreenProjection::centredOn(width, height, scale, x, y);
}

void LiveSession::drawFrame() {
  Game& game = simulator_.game();
  const int width = window_.width();
  const int height = window_.height();
  if (width <= 0 || height <= 0) return;
  Scene scene;
  scene.car = game.state().car;
  scene.ball = game.state().ball;
  scene.track = game.recentTrack();
  placeGhost(scene);
  const Velkor::ScreenProjection view = viewFor(width, height);
  if (!canvas_ || canvas_->projection.width != width || canvas_->projection.height != height) {
    // A new size: a new canvas for it.
    canvas_ = std::make_unique<SceneRenderer>(view, scene);
    canvas_->keepDrawingLayer(true);
    canvas_->setMinimumProjectedLine(style::kMinProjectedLinePixels);
    canvas_->setBannerTop(topRowsHeight() + kMargin);
    canvas_->repaint(scene, view);
  } else {
    // The FROZEN banner goes below the host's text.
    canvas_->setBannerTop(topRowsHeight() + kMargin);
    // The plugin's Project calls use the canvas's projection: its world-to-screen drawing
    // follows the view.
    canvas_->repaint(scene, view);
  }
  SceneRenderer& canvas = *canvas_;
  // The drawables draw once, onto the game's list of the frame; the list says whether it holds
  // the calls of the frame before, whose painting the canvas keeps, and is painted only if not
  // (at most kMaxPictureMarks of it; the first frame beyond says so).
  const Velkor::FrameCalls& calls = game.drawFrame(view);
  // The host's text is painted in the kept layer with the plugin's drawing: a change of it
  // (a line typed in the console, a status shown) paints the layer again.
  std::string overlay = overlayKey();
  const bool repeats = game.frameRepeats() && overlay == lastOverlayKey_;
  lastOverlayKey_ = std::move(overlay);
  canvas.setDrawingRepeats(repeats);
  if (canvas.needsDrawing()) {
    DrawingLimit limited(canvas);
    calls.replay(limited);
    if (limited.leftOut() > 0 && !frameLimitSaid_) {
      frameLimitSaid_ = true;
      say(limited.leftOutNotice("the window"));
    }
  }
  game.reportShownFrame();
  // The picture is the game's view, without the host's text.
  if (pictureWanted_) {
    pictureWanted_ = false;
    savePicture(canvas);
  }
  drawOverlay(canvas);
  const unsigned char* pixels = canvas.pixels();
  // A frame equal to the one the window shows is not sent again: copying it to the display
  // is most of an unchanged frame's cost.
  if (!canvas.repeatsFrameBefore() || !window_.showsLastPicture()) {
    window_.present(pixels, canvas.stride(), width, height);
    ++framesPresented_;
  }
  ++framesShown_;
}

void LiveSession::savePicture(SceneRenderer& canvas) {
  const Velkor::Result<std::string> path = reservePictureName(options_.pictureDir);
  if (!path) {
    say("F12: " + path.message());
    return;
  }
  if (Velkor::Status e = canvas.writePng(*path); !e) {
    say("F12: " + e.message());
    return;
  }
  pictures_.push_back(*path);
  say("saved picture " + *path);
}

int LiveSession::topRowsHeight() const {
  int rows = 1;  // the status line
  if (showHelp_) rows += drillHelpShown() ? 2 : 1;
  if (paused_) ++rows;
  if (!deltaText().empty()) ++rows;
  if (!status_.empty() && window_.now() < statusUntil_) ++rows;
  return kMargin + rows * kRowHeight +
         (counts_.outcome() != PracticeCounts::Outcome::None ? kCueHeight + 4 : 0);
}

std::string LiveSession::overlayKey() const {
  std::string key;
  const auto add = [&key](const std::string& text) {
    key += text;
    key += '\n';
  };
  if (showHelp_) {
    add(helpLine());
    if (drillHelpShown()) add(simulator_.profile().texts.help);
  }
  add(statusText());
  add(deltaText());
  add(paused_ ? "paused" : "");
  add(!status_.empty() && window_.now() < statusUntil_ ? status_ : "");
  add(cueText());
  for (const std::string& row : triesColumn()) add(row);
  if (console_.isOpen()) {
    add("console " + std::to_string(consoleFirstShown()) + " " + std::to_string(consoleBelow()) +
        " " + std::to_string(console_.printed()));
    add(console_.line());
  }
  return key;
}

void LiveSession::drawOverlay(SceneRenderer& canvas) {
  const int width = canvas.projection.width;
  const int height = canvas.projection.height;
  const int band = width - 2 * kMargin + 8;
  int y = kMargin;
  const auto row = [&](const std::string& text) {
    textRow(canvas, kMargin, y, band, text);
    y += kRowHeight;
  };
  if (showHelp_) {
    row(helpLine());
    if (drillHelpShown()) row(simulator_.profile().texts.help);
  }
  row(statusText());
  if (const std::string delta = deltaText(); !delta.empty()) row(delta);
  if (paused_) row("paused (P goes on)");
  if (!status_.empty() && window_.now() < statusUntil_) row(status_);
  if (const std::string cue = cueText(); !cue.empty()) {
    // The try's result: green for a pass, red for a fail, in larger text, under the rows.
    const bool failed = counts_.outcome() == PracticeCounts::Outcome::Failed;
    const bool passed = counts_.outcome() == PracticeCounts::Outcome::Passed;
    const std::uint8_t red = failed ? 190 : passed ? 20 : 60;
    const std::uint8_t green = failed ? 20 : passed ? 120 : 60;
    const std::uint8_t blue = failed ? 20 : passed ? 40 : 60;
    canvas.setColor(red, green, blue, 235);
    canvas.setPosition({kMargin - 4, y + 2});
    canvas.fillBox({band, kCueHeight});
    canvas.setColor(255, 255, 255, 255);
    canvas.setPosition({kMargin + 2, y + 5});
    canvas.drawString(cue, kCueScale, kCueScale);
  }
  drawTriesColumn(canvas, topRowsHeight() + kMargin);

  if (!console_.isOpen()) return;
  const std::deque<std::string>& output = console_.output();
  const std::size_t first = consoleFirstShown();
  const std::size_t below = consoleBelow();
  const std::size_t shown = std::min(consoleRows(), output.size());
  std::vector<std::string> rows;
  rows.reserve(shown + 1);
  for (std::size_t i = 0; i < shown; ++i) {
    // The last row says how much is below while the view is scrolled back.
    if (below > 0 && i + 1 == shown) {
      rows.push_back("-- " + std::to_string(below) + " more line" + (below == 1 ? "" : "s") +
                     " below: PageDown --");
    } else {
      rows.push_back(output[first + i]);
    }
  }
  rows.push_back("] " + console_.line() + "_");
  // One opaque block under the console, so that nothing drawn beneath shows through its text,
  // and its lines' columns lined up.
  int line = height - kMargin - kRowHeight * static_cast<int>(rows.size());
  canvas.setColor(12, 14, 18, 255);
  canvas.setPosition({kMargin - 4, line - 2});
  canvas.fillBox({band, kRowHeight * static_cast<int>(rows.size()) + 2});
  canvas.setColor(255, 255, 255, 255);
  const auto cells = layOutConsoleColumns(
      rows, [&canvas](std::string_view text) { return canvas.textWidth(text); }, kColumnGap);
  for (const std::vector<ConsoleCell>& row : cells) {
    for (const ConsoleCell& cell : row) {
      canvas.setPosition({kMargin + static_cast<int>(std::lround(cell.x)), line + 1});
      canvas.drawString(cell.text);
    }
    line += kRowHeight;
  }
}

void LiveSession::placeGhost(Scene& scene) {
  const TryLog& log = simulator_.tries();
  ghost_.choose(log, practice_.exercise, ghostChoice_);
  const Try* shown = ghost_.ghost(log);
  if (shown == nullptr) return;
  if (const auto at = ghost_.placement(log, simulator_.game().state().car)) {
    TryGhost::place(*shown, *at, scene);
  }
}

const Try* LiveSession::ghost() const {
  return ghost_.ghost(simulator_.tries());
}

std::string LiveSession::deltaText() const {
  const TryLog& log = simulator_.tries();
  if (log.tries().empty() || log.waiting()) return {};
  const Try& last = log.tries().back();
  if (last.exercise != practice_.exercise) return {};
  const Try* now = log.current();
  if (now != nullptr && now->ticks > kDeltaShownTicks) return {};
  return deltaLine(log.tries(), log.tries().size() - 1);
}

std::vector<std::string> LiveSession::triesColumn() const {
  std::vector<std::string> rows;
  const std::vector<Try>& tries = simulator_.tries().tries();
  const Try* best = bestTry(tries, practice_.exercise);
  for (auto it = tries.rbegin(); it != tries.rend() && rows.size() < kColumnTries; ++it) {
    if (it->exercise != practice_.exercise) continue;
    std::string row = "try " + std::to_string(it->index) + ": ";
    if (!it->number) {
      row += "no value";
    } else {
      row += std::to_string(*it->number) + " " + it->unit;
    }
    if (it->result == TryResult::failed) row += " failed";
    if (&*it == best) row += " (best)";
    rows.push_back(std::move(row));
  }
  return rows;
}

void LiveSession::drawTriesColumn(SceneRenderer& canvas, int top) {
  const std::vector<std::string> rows = triesColumn();
  if (rows.empty()) return;
  const int x = canvas.projection.width - kMargin - kColumnWidth + 4;
  int y = top;
  textRow(canvas, x, y, kColumnWidth, "last tries, newest first");
  for (const std::string& text : rows) {
    y += kRowHeight;
    textRow(canvas, x, y, kColumnWidth, text);
  }
}

void LiveSession::printSummary() const {
  std::fprintf(stderr, "velkor-sim: live: %s\n", summary().c_str());
}

std::string LiveSession::statusText() const {
  return statusLine(practice_, counts_, simulator_.profile());
}

std::string LiveSession::cueText() const {
  return outcomeCue(practice_, counts_, simulator_.profile().texts);
}

bool LiveSession::drillHelpShown() const {
  return practice_.drill && !simulator_.profile().texts.help.empty();
}

std::string LiveSession::summary() const {
  std::string text = "practice: " + counts_.summary(simulator_.profile()) + "; " +
                     std::to_string(lateFrames_) + " late frame" + (lateFrames_ == 1 ? "" : "s");
  if (lateFrames_ > 0) {
    text +=
        " (over " +
        std::to_string(FixedStepClock::kMaxTicksPerFrame * 1000 / FixedStepClock::kTicksPerSecond) +
        " ms: the game skipped " + std::to_string(lateDropped_) + " ticks)";
  }
  return text;
}

void LiveSession::printStats() const {
  const double seconds = std::chrono::duration<double>(runningTime_).count();
  const auto ticks = static_cast<std::int64_t>(simulator_.game().ticks()) - ticksAtStart_;
  const auto p = [](const std::vector<double>& values, double at) {
    return percentile(values, at);
  };
  std::fprintf(stderr,
               "velkor-sim: live: %zu frames; frame time p50 %.2f ms, p90 %.2f, p99 %.2f, max "
               "%.2f; processor time a frame p50 %.2f ms, p99 %.2f; frame interval p50 %.2f ms, "
               "p99 %.2f; %lld ticks in %.2f s unpaused (%.1f ticks/s), %lld dropped by the "
               "catch-up cap; %llu of %llu frames sent to the window (the others repeated it); "
               "renderer %s\n",
               stats_.frameMs().size(), p(stats_.frameMs(), 50), p(stats_.frameMs(), 90),
               p(stats_.frameMs(), 99), p(stats_.frameMs(), 100), p(stats_.cpuMs(), 50),
               p(stats_.cpuMs(), 99), p(stats_.intervalMs(), 50), p(stats_.intervalMs(), 99),
               static_cast<long long>(ticks), seconds,
               seconds > 0.0 ? static_cast<double>(ticks) / seconds : 0.0,
               static_cast<long long>(lateDropped_),
               static_cast<unsigned long long>(framesPresented_),
               static_cast<unsigned long long>(framesShown_), window_.rendererName().c_str());
}

}  // namespace sim
