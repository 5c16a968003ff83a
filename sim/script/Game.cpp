// The simulated game: ticks, frames, the car's track and the recording.
#include "sim/script/Game.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "host/GameEvents.h"

namespace sim {
namespace {

// Ten seconds of game time.
constexpr std::size_t kTrackLength = 1200;
constexpr double kTicksPerSecond = 120.0;
// A replayed tick that moves the car farther than this (half as far again as the car's top speed
// goes in a tick) is a jump: the car was placed, not driven.
constexpr double kMostDrivenPerTick = 1.5 * CarModelConstants::kMaxSpeed / kTicksPerSecond;

}  // namespace

Game::Game(Velkor::Host& host, TraceWriter* trace, const Velkor::ScreenProjection& projection,
           std::uint64_t maxSteps)
    : host_(host),
      trace_(trace),
      projection_(projection),
      maxSteps_(maxSteps),
      track_(kTrackLength) {
  counter_.projection = projection_;
  host_.game().car.boostAmount = 1.0f;  // a full tank to begin with
  // The starting values are noted so that noteMovable traces only later changes.
  carMovable_ = host_.game().car.actor.movable;
  ballMovable_ = host_.game().ball.movable;
}

void Game::placeCar(const Vector& location, const Rotator& rotation, const Vector& velocity) {
  Velkor::CarState& car = host_.game().car;
  car.actor.location = location;
  car.actor.rotation = rotation;
  car.actor.velocity = velocity;
  car.actor.angularVelocity = {};
  model_.forgetCar();
  trackSize_ = 0;  // a placed car starts a new track
  remember(location);
  ++carPlacements_;
  placedAtTick_ = ticks_;
  if (report_ != nullptr) report_->placed();
  if (tries_ != nullptr) tries_->placed(location);
}

void Game::placeBall(const Vector& location, const Vector& velocity) {
  Velkor::ActorState& ball = host_.game().ball;
  ball.location = location;
  ball.velocity = velocity;
  ball.angularVelocity = {};
  model_.forgetContact();
}

void Game::fireEvent(const std::string& name) {
  host_.fireEvent(name);
  if (report_ != nullptr) report_->event(name);
  // Comes after the event because its handlers may have frozen or freed the car or the ball.
  noteMovable();
}

void Game::setAutoFrame(std::int64_t everyTicks) {
  autoFrame_ = everyTicks;
  // The count starts afresh: with 10, the next frame follows the tenth tick from now.
  ticksSinceFrame_ = 0;
}

void Game::print() {
  if (trace_ == nullptr) return;
  traceCar(*trace_, host_.game().car);
  traceBall(*trace_, host_.game().ball);
}

Velkor::Status Game::spendStep() {
  // Zero means no limit. Ticks and frames share one budget, so a tick that also draws an automatic
  // frame spends two steps.
  if (maxSteps_ != 0 && steps_ >= maxSteps_) {
    return Velkor::fail(Velkor::ErrorKind::usage,
                        "step budget of " + std::to_string(maxSteps_) + " ticks and frames spent");
  }
  ++steps_;
  return {};
}

void Game::noteMovable() {
  const Velkor::GameState& game = host_.game();
  if (game.car.actor.movable != carMovable_) {
    carMovable_ = game.car.actor.movable;
    if (trace_ != nullptr) trace_->format("movable car %d", carMovable_ ? 1 : 0);
  }
  if (game.ball.movable != ballMovable_) {
    ballMovable_ = game.ball.movable;
    if (trace_ != nullptr) trace_->format("movable ball %d", ballMovable_ ? 1 : 0);
  }
}

void Game::noteWritten(const std::string& path) {
  if (std::find(writtenFiles_.begin(), writtenFiles_.end(), path) == writtenFiles_.end()) {
    writtenFiles_.push_back(path);
  }
}

Velkor::Status Game::startRecording(const std::string& path) {
  // When the old recording cannot be finished, the new one is not opened and the old error is
  // returned.
  if (Velkor::Status ended = stopRecording(); !ended) return ended;
  return recorder_.open(path);
}

Velkor::Status Game::stopRecording() {
  if (!recorder_.recording()) return {};
  // Copied because the name is still needed after the recorder has closed or discarded its file.
  const std::string path = recorder_.path();
  // The run may have taken the recording's file as an input since it started (a replay): the
  // recording is then dropped, as the trace is.
  if (guard_ != nullptr) {
    if (Velkor::Status clash = guard_->findInput(path); !clash) {
      recorder_.discard();
      return clash.prefixed("the recording is not written onto " + path + ": ");
    }
  }
  Velkor::Status closed = recorder_.close();
  if (closed) noteWritten(path);
  return closed;
}

Velkor::Status Game::afterTick(float speed) {
  ++ticks_;
  noteMovable();
  if (report_ != nullptr) report_->tick(host_.game().car, speed);
  if (tries_ != nullptr) tries_->tick(host_.game().car);
  if (autoFrame_ > 0 && ++ticksSinceFrame_ >= autoFrame_) {
    ticksSinceFrame_ = 0;
    return frame();
  }
  return {};
}

void Game::remember(const Vector& location) {
  // A car standing still adds nothing to the track's line, and keeps the trail it drove.
  if (trackSize_ > 0) {
    // The newest point lies one slot before trackNext_. The size is added first so that the
    // unsigned index does not wrap below zero: with 1200 slots and trackNext_ 0 it is 1199.
    const Vector& last = track_[(trackNext_ + track_.size() - 1) % track_.size()];
    // Height is not compared, so a purely vertical move adds no point.
    if (last.x == location.x && last.y == location.y) return;
  }
  track_[trackNext_] = location;
  trackNext_ = (trackNext_ + 1) % track_.size();
  if (trackSize_ < track_.size()) ++trackSize_;
}

void Game::breakTrackOnJump(const Vector& location) {
  if (trackSize_ == 0) return;
  const Vector& last = track_[(trackNext_ + track_.size() - 1) % track_.size()];
  if (!std::isfinite(last.x) || (last.x == location.x && last.y == location.y)) return;
  const float gap = std::numeric_limits<float>::quiet_NaN();
  remember({gap, gap, gap});
  ++carPlacements_;
  placedAtTick_ = ticks_;
  if (report_ != nullptr) report_->placed();
  if (tries_ != nullptr) tries_->placed(location);
}

std::vector<Vector> Game::recentTrack() const {
  std::vector<Vector> points;
  points.reserve(trackSize_);
  // The oldest point: three points with trackNext_ 3 start at (3 + 1200 - 3) % 1200 = 0, while a
  // full ring with trackNext_ 5 starts at 5, the slot to be overwritten next.
  const std::size_t first = (trackNext_ + track_.size() - trackSize_) % track_.size();
  for (std::size_t i = 0; i < trackSize_; ++i)
    points.push_back(track_[(first + i) % track_.size()]);
  return points;
}

Velkor::Status Game::drive(const DriveInput& input) {
  if (Velkor::Status e = spendStep(); !e) return e;
  Velkor::GameState& game = host_.game();
  game.car.input.Throttle = input.throttle;
  game.car.input.Steer = input.steer;
  game.car.input.Flags = ControllerInput::flagsFor(input.boost, input.powerslide);
  recorder_.recordTick(game.car);
  host_.fireEvent(Velkor::kVehicleInputEvent);
  // The plugin may have placed the car since the last tick (a drill set up again).
  breakTrackOnJump(game.car.actor.location);
  const bool contact = model_.step(game.car, game.ball);
  remember(game.car.actor.location);
  if (contact) {
    ++ballContacts_;
    contactAtTick_ = ticks_;
    host_.fireEvent(Velkor::kBallImpactEvent);
    if (report_ != nullptr) report_->event(Velkor::kBallImpactEvent);
    // The plugin's hook has run: a car frozen now was frozen for this touch.
    if (tries_ != nullptr) tries_->contact(!game.car.actor.movable);
  }
  const Vector& velocity = game.car.actor.velocity;
  return afterTick(static_cast<float>(std::hypot(velocity.x, velocity.y)));
}

Velkor::Status Game::tick(const TickFields& fields) {
  if (Velkor::Status e = spendStep(); !e) return e;
  Velkor::CarState& car = host_.game().car;
  const Vector before = car.actor.location;
  fields.applyTo(car);
  recorder_.recordTick(car);
  host_.fireEvent(Velkor::kVehicleInputEvent);
  // No physics: the speed is the step from the tick before, unless the step is a jump (a
  // replay of a drive where the car was put back), which breaks the track as a placement does.
  const Vector& after = car.actor.location;
  const double dx = static_cast<double>(after.x) - static_cast<double>(before.x);
  const double dy = static_cast<double>(after.y) - static_cast<double>(before.y);
  const double step = std::sqrt(dx * dx + dy * dy);
  float speed = 0.0f;
  if (ticks_ > 0 && !(step <= kMostDrivenPerTick)) {
    breakTrackOnJump(after);
  } else if (ticks_ > 0) {
    speed = static_cast<float>(step * kTicksPerSecond);
  }
  remember(after);
  return afterTick(speed);
}

const Velkor::FrameCalls& Game::drawFrame(const Velkor::ScreenProjection& projection) {
  // The list is to hold another frame than the last script frame: that one's digest is kept,
  // for the next script frame to be compared with.
  if (listHoldsScriptFrame_) {
    lastDigest_ = frame_.digest();
    listHoldsScriptFrame_ = false;
  }
  return drawCalls(projection);
}

const Velkor::FrameCalls& Game::drawCalls(const Velkor::ScreenProjection& projection) {
  frame_.clear();
  frame_.projection = projection;
  host_.drawFrame(frame_);
  previousDrawn_ = keepPreviousFrame_ && anyFrameDrawn_;
  anyFrameDrawn_ = keepPreviousFrame_;
  if (frame_.limited() && !saidLimited_) {
    saidLimited_ = true;
    host_.console().log("canvas: a frame drew more than " +
                        std::to_string(Velkor::FrameCalls::kMaxCalls) + " calls or " +
                        std::to_string(Velkor::FrameCalls::kMaxTextBytes >> 20) +
                        " MiB of text; its calls past the limit are left out, in this frame "
                        "and any other");
  }
  if (tries_ != nullptr && tryProfile_ != nullptr && tryProfile_->hasCaption() && !frameRepeats())
    noteCaption(frame_);
  return frame_;
}

void Game::noteCaption(const Velkor::FrameCalls& calls) {
  for (const Velkor::FrameCalls::Call& call : calls.calls()) {
    if (call.kind != Velkor::FrameCalls::Kind::String &&
        call.kind != Velkor::FrameCalls::Kind::ScaledString) {
      continue;
    }
    const std::optional<std::uint64_t> ticks = tryProfile_->caption.match(calls.text(call));
    if (!ticks) continue;
    // Drawn anew: a frame of the caption not seen before, as the drive report counts them.
    if (captionFrames_.insert(calls.digest()).second) {
      tries_->caption(static_cast<std::int64_t>(std::min<std::uint64_t>(*ticks, INT64_MAX)));
    }
    return;
  }
}

bool Game::frameRepeats() const {
  return previousDrawn_ && frame_.repeatsPrevious();
}

void Game::reportShownFrame() {
  if (report_ == nullptr) return;
  ++shownFrames_;
  // The report notes only where the shown frame changes: a repeat of the frame it was given
  // last changes nothing there.
  if (reportedLastFrame_ && frameRepeats()) return;
  report_->frame(shownFrames_, frame_.digest(), frame_);
  reportedLastFrame_ = true;
}

// A frame equal to the script frame before is one trace line, "frame N unchanged"; otherwise
// "frame N" and its calls. Drawn over that frame, the list itself says whether it repeats it;
// after a window's frame, the digest kept of it does.
Velkor::Status Game::frame(Velkor::CanvasSink* picture) {
  if (Velkor::Status e = spendStep(); !e) return e;
  ++frames_;
  const bool overScriptFrame = listHoldsScriptFrame_;
  const Velkor::FrameCalls& calls = drawCalls(projection_);
  listHoldsScriptFrame_ = true;
  const bool unchanged =
      frames_ > 1 && (overScriptFrame ? calls.repeatsPrevious() : calls.digest() == lastDigest_);
  if (!calls.drewSomething()) ++emptyFrames_;
  if (digestEveryFrame_) framesDigest_ = (framesDigest_ ^ calls.digest()) * 1099511628211u;
  if (unchanged) ++unchangedFrames_;
  reportedLastFrame_ = false;
  if (report_ != nullptr) report_->frame(frames_, calls.digest(), calls);
  if (picture != nullptr) calls.replay(*picture);
  if (trace_ == nullptr) {
    counter_.count(calls);
    return {};
  }
  const auto number = static_cast<unsigned long long>(frames_);
  if (unchanged) {
    trace_->format("frame %llu unchanged", number);
  } else {
    trace_->format("frame %llu", number);
    trace_->frameCalls(calls);
  }
  return {};
}

}  // namespace sim
