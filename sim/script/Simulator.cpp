// The script runner; what each directive does is told in Directives.h and the README.
#include "sim/script/Simulator.h"

#include "host/GameEvents.h"
#include "inprocess_host/Trim.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "sim/picture/SceneRenderer.h"
#include "sim/script/CsvReplay.h"
#include "sim/script/ReplayProgress.h"
#include "sim/trace/FrameDigest.h"

namespace sim {
namespace {

// Ten seconds of game time.
constexpr std::size_t kTrackLength = 1200;

std::filesystem::path besideScript(const std::string& file, std::string_view scriptFile) {
  std::filesystem::path path(file);
  if (path.is_absolute() || scriptFile.empty() || scriptFile == "-") return path;
  return (std::filesystem::path(scriptFile).parent_path() / path).lexically_normal();
}

}  // namespace

Simulator::Simulator(Velkor::Host& host, TraceWriter* trace, Options options)
    : host_(host), trace_(trace), options_(options), track_(kTrackLength) {
  counter_.projection = options_.projection;
  host_.game().car.boostAmount = 1.0f;  // a full tank to begin with
  carMovable_ = host_.game().car.actor.movable;
  ballMovable_ = host_.game().ball.movable;
  host_.setLogSink([this](std::string_view line) { log(line); });
}

Simulator::~Simulator() {
  host_.setLogSink(nullptr);
}

void Simulator::log(std::string_view line) {
  std::string text(line);
  // One trace line per log line, whatever the text holds.
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  if (trace_ != nullptr) {
    trace_->line("log " + text);
  } else {
    std::cerr << text << '\n';
  }
  if (logListener_) logListener_(text);
}

std::optional<ScriptError> Simulator::runScript(std::string_view text, std::string_view file) {
  TextSource source(text);
  LineReader lines(source);
  return runLines(lines, file);
}

std::optional<ScriptError> Simulator::runLines(LineReader& lines, std::string_view file) {
  std::string_view line;
  while (lines.next(line)) {
    if (auto error = runLine(line, file, lines.line())) return error;
  }
  if (!lines.error().empty()) return ScriptError{std::string(file), lines.line(), lines.error()};
  return std::nullopt;
}

std::optional<ScriptError> Simulator::runLine(std::string_view rawLine, std::string_view file,
                                              std::int64_t lineNumber) {
  std::optional<ScriptError> error = runCheckedLine(rawLine, file, lineNumber);
  if (host_.anyFailed()) {
    // The host has logged which call threw and dropped the module's registrations.
    return ScriptError{std::string(file), lineNumber, "stopped: the plugin failed (see the log)",
                       true};
  }
  return error;
}

std::optional<ScriptError> Simulator::runCheckedLine(std::string_view rawLine,
                                                     std::string_view file,
                                                     std::int64_t lineNumber) {
  const std::string_view line = Velkor::trim(rawLine, Velkor::kLineBlanks);
  if (line.empty() || line.front() == '#') return std::nullopt;
  if (!isDirective(line)) {
    std::string refused = host_.executeLine(line);
    noteMovable();
    if (!refused.empty()) return ScriptError{std::string(file), lineNumber, std::move(refused)};
    if (line == "help") {
      // The console's help knows nothing of the simulator's own lines.
      std::string names;
      for (std::string_view name : kDirectiveNames) names += " " + std::string(name);
      log("Simulator directives (velkor-sim --help tells each):" + names);
    }
    return std::nullopt;
  }
  Directive directive;
  Failure failure;
  failure.message = parseDirective(line, directive);
  if (failure.message.empty()) failure = runDirective(directive, file);
  if (failure.message.empty()) return std::nullopt;
  if (failure.file.empty()) return ScriptError{std::string(file), lineNumber, failure.message};
  return ScriptError{failure.file, failure.line, failure.message};
}

std::string Simulator::spendStep() {
  if (options_.maxSteps != 0 && steps_ >= options_.maxSteps) {
    return "step budget of " + std::to_string(options_.maxSteps) + " ticks and frames spent";
  }
  ++steps_;
  return {};
}

void Simulator::noteMovable() {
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

void Simulator::noteWritten(const std::string& path) {
  if (std::find(writtenFiles_.begin(), writtenFiles_.end(), path) == writtenFiles_.end()) {
    writtenFiles_.push_back(path);
  }
}

std::string Simulator::startRecording(const std::string& path) {
  if (std::string e = recorder_.open(path); !e.empty()) return e;
  noteWritten(path);
  return {};
}

std::string Simulator::stopRecording() {
  return recorder_.close();
}

std::string Simulator::afterTick() {
  ++ticks_;
  noteMovable();
  if (autoFrame_ > 0 && ++ticksSinceFrame_ >= autoFrame_) {
    ticksSinceFrame_ = 0;
    return frame();
  }
  return {};
}

void Simulator::remember(const Vector& location) {
  track_[trackNext_] = location;
  trackNext_ = (trackNext_ + 1) % track_.size();
  if (trackSize_ < track_.size()) ++trackSize_;
}

std::vector<Vector> Simulator::recentTrack() const {
  std::vector<Vector> points;
  points.reserve(trackSize_);
  const std::size_t first = (trackNext_ + track_.size() - trackSize_) % track_.size();
  for (std::size_t i = 0; i < trackSize_; ++i)
    points.push_back(track_[(first + i) % track_.size()]);
  return points;
}

std::string Simulator::drive(const DriveInput& input) {
  if (std::string e = spendStep(); !e.empty()) return e;
  Velkor::GameState& game = host_.game();
  game.car.input.Throttle = input.throttle;
  game.car.input.Steer = input.steer;
  game.car.input.Flags = (input.boost ? ControllerInput::Boost : 0u) |
                         (input.powerslide ? ControllerInput::Powerslide : 0u);
  recorder_.recordTick(game.car);
  host_.fireEvent(Velkor::kVehicleInputEvent);
  const bool contact = model_.step(game.car, game.ball);
  remember(game.car.actor.location);
  if (contact) host_.fireEvent(Velkor::kBallImpactEvent);
  return afterTick();
}

std::string Simulator::tick(const TickFields& f) {
  if (std::string e = spendStep(); !e.empty()) return e;
  Velkor::CarState& car = host_.game().car;
  if (f.has(TickKey::X)) car.actor.location.x = f.x;
  if (f.has(TickKey::Y)) car.actor.location.y = f.y;
  if (f.has(TickKey::Z)) car.actor.location.z = f.z;
  if (f.has(TickKey::Pitch)) car.actor.rotation.pitch = f.pitch;
  if (f.has(TickKey::Yaw)) car.actor.rotation.yaw = f.yaw;
  if (f.has(TickKey::Roll)) car.actor.rotation.roll = f.roll;
  if (f.has(TickKey::Throttle)) car.input.Throttle = f.throttle;
  if (f.has(TickKey::Steer)) car.input.Steer = f.steer;
  auto setFlag = [&car](bool on, std::uint32_t bit) {
    car.input.Flags = on ? (car.input.Flags | bit) : (car.input.Flags & ~bit);
  };
  if (f.has(TickKey::Boost)) setFlag(f.boost, ControllerInput::Boost);
  if (f.has(TickKey::Powerslide)) setFlag(f.powerslide, ControllerInput::Powerslide);
  recorder_.recordTick(car);
  host_.fireEvent(Velkor::kVehicleInputEvent);
  remember(car.actor.location);
  return afterTick();
}

bool Simulator::drawOn(Velkor::CanvasSink& sink) {
  ++frames_;
  FrameDigest digest(sink);
  host_.drawFrame(digest);
  const bool unchanged = frames_ > 1 && digest.value() == lastDigest_;
  if (!digest.drewSomething()) ++emptyFrames_;
  lastDigest_ = digest.value();
  if (unchanged) ++unchangedFrames_;
  return unchanged;
}

// A frame equal to the frame before (by its digest) is one line, "frame N unchanged";
// otherwise "frame N" and its calls, drawn once more straight onto the trace as they come, so
// that no frame is held in memory whatever its size.
void Simulator::traceFrame(bool unchanged) {
  const auto number = static_cast<unsigned long long>(frames_);
  if (unchanged) {
    trace_->format("frame %llu unchanged", number);
    return;
  }
  trace_->format("frame %llu", number);
  TraceCanvas traced(*trace_);
  traced.projection = options_.projection;
  host_.drawFrame(traced);
}

std::string Simulator::frame() {
  if (std::string e = spendStep(); !e.empty()) return e;
  if (trace_ == nullptr) {
    drawOn(counter_);
    return {};
  }
  Velkor::CountingCanvas scratch;
  scratch.projection = options_.projection;
  traceFrame(drawOn(scratch));
  return {};
}

std::string Simulator::writePng(const std::string& file, std::string_view scriptFile) {
  if (!picturesAvailable()) return kNoPicturesMessage;
  const std::filesystem::path path = besideScript(file, scriptFile);
  if (options_.guard != nullptr) {
    if (std::string e = options_.guard->checkOutput(path.string()); !e.empty()) {
      return "refusing to write " + path.string() + ": " + e;
    }
  }
  if (std::string e = spendStep(); !e.empty()) return e;
  const std::filesystem::path parent = path.parent_path();
  std::error_code error;
  if (!parent.empty() && !std::filesystem::is_directory(parent, error)) {
    return "cannot write " + path.string() + ": the folder " + parent.string() + " does not exist";
  }
  const Velkor::GameState& game = host_.game();
  SceneRenderer picture(options_.projection, Scene{game.car, game.ball, recentTrack()});
  if (trace_ == nullptr) {
    TeeCanvas both(counter_, picture);
    drawOn(both);
  } else {
    Velkor::CountingCanvas scratch;
    scratch.projection = options_.projection;
    TeeCanvas both(scratch, picture);
    traceFrame(drawOn(both));
  }
  if (std::string e = picture.writePng(path.string()); !e.empty()) return e;
  noteWritten(path.string());
  return {};
}

Simulator::Failure Simulator::replay(const std::string& file, std::string_view scriptFile) {
  const std::filesystem::path path = besideScript(file, scriptFile);
  if (options_.guard != nullptr) {
    // An input from now on, read or refused: no output may be put in its place.
    options_.guard->addInput(path.string(), "replay");
    if (std::string e = options_.guard->checkInput(path.string()); !e.empty()) {
      return {"refusing to read " + path.string() + ": " + e};
    }
  }
  std::string error;
  std::unique_ptr<FileSource> source = FileSource::open(path.string(), error);
  if (!source) return {"cannot read " + path.string() + ": " + error};
  CsvReplay csv;
  if (std::string e = csv.open(*source); !e.empty()) return {e, path.string(), csv.line()};
  const std::int64_t headerLine = csv.line();
  std::optional<ReplayProgress> progress;
  if (options_.showProgress) {
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
    progress.emplace(path.string(), sizeError ? 0 : size);
  }
  TickFields fields;
  std::string rowError;
  while (csv.next(fields, rowError)) {
    if (std::string e = tick(fields); !e.empty()) return {e, path.string(), csv.line()};
    // The place in the file is asked for only as often as the progress line may change.
    if (progress && csv.rows() % ReplayProgress::kCheckEvery == 0) {
      progress->update(csv.rows(), source->bytesRead());
    }
  }
  if (!rowError.empty()) return {rowError, path.string(), csv.line()};
  if (csv.rows() == 0)
    return {"a header without rows: nothing to replay", path.string(), headerLine};
  return {};
}

Simulator::Failure Simulator::runDirective(const Directive& d, std::string_view scriptFile) {
  Velkor::GameState& game = host_.game();
  switch (d.kind) {
    case DirectiveKind::Server:
      game.serverPresent = d.on;
      return {};
    case DirectiveKind::Car:
      game.car.actor.location = d.location;
      game.car.actor.rotation = d.rotation;
      game.car.actor.velocity = {};
      game.car.actor.angularVelocity = {};
      model_.forgetContact();
      trackSize_ = 0;  // a placed car starts a new track
      remember(d.location);
      return {};
    case DirectiveKind::Ball:
      game.ball.location = d.location;
      game.ball.velocity = d.velocity;
      game.ball.angularVelocity = {};
      model_.forgetContact();
      return {};
    case DirectiveKind::Drive:
      for (std::int64_t i = 0; i < d.count; ++i) {
        if (std::string e = drive(d.drive); !e.empty()) return {e};
      }
      return {};
    case DirectiveKind::Tick:
      return {tick(d.tick)};
    case DirectiveKind::Replay:
      if (!options_.allowFiles) return {"sim_replay: reading files is disabled"};
      return replay(d.text, scriptFile);
    case DirectiveKind::Record: {
      if (d.text == "off") return {stopRecording()};
      if (!options_.allowFiles) return {"sim_record: writing files is disabled"};
      const std::string path = besideScript(d.text, scriptFile).string();
      if (std::string e = startRecording(path); !e.empty()) return {"sim_record: " + e};
      return {};
    }
    case DirectiveKind::Event:
      host_.fireEvent(d.text);
      noteMovable();
      return {};
    case DirectiveKind::Frame:
      for (std::int64_t i = 0; i < d.count; ++i) {
        if (std::string e = frame(); !e.empty()) return {e};
      }
      return {};
    case DirectiveKind::Print:
      if (trace_ != nullptr) {
        traceCar(*trace_, game.car);
        traceBall(*trace_, game.ball);
      }
      return {};
    case DirectiveKind::Png:
      if (!options_.allowFiles) return {"sim_png: writing files is disabled"};
      if (std::string e = writePng(d.text, scriptFile); !e.empty()) return {"sim_png: " + e};
      return {};
    case DirectiveKind::Boost:
      game.car.boostAmount = d.amount;
      return {};
    case DirectiveKind::AutoFrame:
      autoFrame_ = d.count;
      ticksSinceFrame_ = 0;
      return {};
  }
  return {};
}

}  // namespace sim
