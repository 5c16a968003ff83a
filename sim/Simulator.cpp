// The script runner; what each directive does is told in Directives.h and the README.
#include "sim/Simulator.h"

#include "host/GameEvents.h"
#include "inprocess_host/Trim.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "sim/CsvReplay.h"
#include "sim/PngCanvas.h"

namespace sim {
namespace {

// Ten seconds of game time.
constexpr std::size_t kTrackLength = 1200;

// A relative name is taken from the script's directory: b.csv in runs/a.txt becomes runs/b.csv.
// With no script file, or "-", it stays relative to the working directory.
std::filesystem::path besideScript(const std::string& file, std::string_view scriptFile) {
  std::filesystem::path path(file);
  if (path.is_absolute() || scriptFile.empty() || scriptFile == "-") return path;
  return std::filesystem::path(scriptFile).parent_path() / path;
}

}  // namespace

// The track gets its full size here, because remember and recentTrack take positions modulo that
// size and would divide by zero on an empty one.
Simulator::Simulator(Velkor::Host& host, TraceWriter* trace, Options options)
    : host_(host), trace_(trace), options_(options), track_(kTrackLength) {
  counter_.projection = options_.projection;
  host_.game().car.boostAmount = 1.0f;  // a full tank to begin with
  host_.setLogSink([this](std::string_view line) { log(line); });
}

Simulator::~Simulator() {
  // The sink captured this object, and the host outlives it, so the sink must be taken out before
  // the simulator goes.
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
  // The listener gets the text with its line breaks already replaced, whether or not there is a
  // trace.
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
  // The loop ends both at the end of the text and on a read error; only the reader's error tells
  // them apart.
  if (!lines.error().empty()) return ScriptError{std::string(file), lines.line(), lines.error()};
  return std::nullopt;
}

std::optional<ScriptError> Simulator::runLine(std::string_view rawLine, std::string_view file,
                                              std::int64_t lineNumber) {
  std::optional<ScriptError> error = runCheckedLine(rawLine, file, lineNumber);
  // Checked after each line, whatever the line itself returned, so a plugin failure takes
  // precedence over an ordinary error and stops the script.
  if (host_.anyFailed()) {
    // The host has logged which call threw and dropped the module's registrations.
    return ScriptError{std::string(file), lineNumber, "stopped: the plugin failed (see the log)",
                       true};
  }
  return error;
}

// Blank lines and # comments succeed without effect. A line that is not a directive goes to the
// host's console, where an empty answer means success; a directive is parsed, then run. An empty
// message means success throughout.
std::optional<ScriptError> Simulator::runCheckedLine(std::string_view rawLine,
                                                     std::string_view file,
                                                     std::int64_t lineNumber) {
  const std::string_view line = Velkor::trim(rawLine, Velkor::kLineBlanks);
  if (line.empty() || line.front() == '#') return std::nullopt;
  if (!isDirective(line)) {
    std::string refused = host_.executeLine(line);
    if (refused.empty()) return std::nullopt;
    return ScriptError{std::string(file), lineNumber, std::move(refused)};
  }
  Directive directive;
  Failure failure;
  failure.message = parseDirective(line, directive);
  if (failure.message.empty()) failure = runDirective(directive, file);
  if (failure.message.empty()) return std::nullopt;
  // A failure inside a replay carries the CSV's own path and line, which are reported instead of
  // the script's.
  if (failure.file.empty()) return ScriptError{std::string(file), lineNumber, failure.message};
  return ScriptError{failure.file, failure.line, failure.message};
}

// Ticks and frames share one budget, and a maxSteps of 0 means no limit. With maxSteps 3, steps_
// values 0, 1 and 2 pass and the fourth request is refused before it does anything.
std::string Simulator::spendStep() {
  if (options_.maxSteps != 0 && steps_ >= options_.maxSteps) {
    return "step budget of " + std::to_string(options_.maxSteps) + " ticks and frames spent";
  }
  ++steps_;
  return {};
}

// With autoFrame_ at 4, three ticks only count and the fourth draws a frame and restarts the
// count. That frame spends a step of its own, so a tick can succeed and still return a budget
// error from here.
std::string Simulator::afterTick() {
  ++ticks_;
  if (autoFrame_ > 0 && ++ticksSinceFrame_ >= autoFrame_) {
    ticksSinceFrame_ = 0;
    return frame();
  }
  return {};
}

// A ring: once full, each new location overwrites the oldest, and trackSize_ stays at the
// capacity.
void Simulator::remember(const Vector& location) {
  track_[trackNext_] = location;
  trackNext_ = (trackNext_ + 1) % track_.size();
  if (trackSize_ < track_.size()) ++trackSize_;
}

std::vector<Vector> Simulator::recentTrack() const {
  std::vector<Vector> points;
  points.reserve(trackSize_);
  // Finds the oldest point; adding the capacity first keeps the unsigned subtraction from
  // wrapping. With 1200 places, trackNext_ 2 and trackSize_ 10, the start is 1192, and the points
  // run from 1192 through 1199 to 0 and 1, oldest first.
  const std::size_t first = (trackNext_ + track_.size() - trackSize_) % track_.size();
  for (std::size_t i = 0; i < trackSize_; ++i)
    points.push_back(track_[(first + i) % track_.size()]);
  return points;
}

// One simulated tick. The input event fires before the model steps, so the plugin's hooks see the
// car before it moves; the impact event fires after the step, so they see the state following the
// contact.
std::string Simulator::drive(const DriveInput& input) {
  if (std::string e = spendStep(); !e.empty()) return e;
  Velkor::GameState& game = host_.game();
  game.car.input.Throttle = input.throttle;
  game.car.input.Steer = input.steer;
  // The flags are rebuilt whole, so a button not held in this input is released, unlike in tick,
  // where a key that was not given keeps its state.
  game.car.input.Flags = (input.boost ? ControllerInput::Boost : 0u) |
                         (input.powerslide ? ControllerInput::Powerslide : 0u);
  host_.fireEvent(Velkor::kVehicleInputEvent);
  const bool contact = model_.step(game.car, game.ball);
  remember(game.car.actor.location);
  if (contact) host_.fireEvent(Velkor::kBallImpactEvent);
  return afterTick();
}

// One scripted tick: the given keys are written straight into the car and the others keep their
// values. The model is not stepped, so the car goes only where the script puts it, and no ball
// impact is detected.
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
  // Changes a single bit: pressing boost leaves a held powerslide held.
  auto setFlag = [&car](bool on, std::uint32_t bit) {
    car.input.Flags = on ? (car.input.Flags | bit) : (car.input.Flags & ~bit);
  };
  if (f.has(TickKey::Boost)) setFlag(f.boost, ControllerInput::Boost);
  if (f.has(TickKey::Powerslide)) setFlag(f.powerslide, ControllerInput::Powerslide);
  host_.fireEvent(Velkor::kVehicleInputEvent);
  remember(car.actor.location);
  return afterTick();
}

void Simulator::drawOn(Velkor::CanvasSink& sink) {
  ++frames_;
  // The heading is written before the drawing, so the calls traced next fall under their frame's
  // number.
  if (trace_ != nullptr) trace_->format("frame %llu", static_cast<unsigned long long>(frames_));
  host_.drawFrame(sink);
}

std::string Simulator::frame() {
  if (std::string e = spendStep(); !e.empty()) return e;
  if (trace_ == nullptr) {
    drawOn(counter_);
    return {};
  }
  TraceCanvas traced(*trace_);
  traced.projection = options_.projection;
  drawOn(traced);
  return {};
}

std::string Simulator::writePng(const std::string& path) {
  // Checked before the step is spent, so a refused path costs no budget and draws no frame.
  if (options_.guard != nullptr) {
    if (std::string e = options_.guard->checkOutput(path); !e.empty()) {
      return "refusing to write " + path + ": " + e;
    }
  }
  if (std::string e = spendStep(); !e.empty()) return e;
  const Velkor::GameState& game = host_.game();
  PngCanvas picture(options_.projection, Scene{game.car, game.ball, recentTrack()});
  // The picture's frame is also an ordinary frame: the tee sends each call to the picture and to
  // the trace or counter, so it is numbered and recorded like the others.
  if (trace_ == nullptr) {
    TeeCanvas both(counter_, picture);
    drawOn(both);
  } else {
    TraceCanvas traced(*trace_);
    traced.projection = options_.projection;
    TeeCanvas both(traced, picture);
    drawOn(both);
  }
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A failure to create the directory is not reported here; it leaves writing the picture to
  // report its own error.
  std::error_code ignored;
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  return picture.writePng(path);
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
  TickFields fields;
  std::string rowError;
  while (csv.next(fields, rowError)) {
    // Each row is a full tick, so it spends budget and may trigger an automatic frame. An error
    // stops the replay at that row, with the earlier rows already applied.
    if (std::string e = tick(fields); !e.empty()) return {e, path.string(), csv.line()};
  }
  // next returns false both at the end and on a bad row; only a bad row sets rowError.
  if (!rowError.empty()) return {rowError, path.string(), csv.line()};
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
      // Placing the car also stops it, so that no earlier motion carries over into the next drive.
      game.car.actor.velocity = {};
      game.car.actor.angularVelocity = {};
      model_.forgetContact();
      // Only the size is reset. trackNext_ may stay where it is, since recentTrack counts back
      // from it: after the next remember, the single point found is the new location.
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
      // Stops at the first error, so a spent budget ends a long drive early; a count of 0 does
      // nothing.
      for (std::int64_t i = 0; i < d.count; ++i) {
        if (std::string e = drive(d.drive); !e.empty()) return {e};
      }
      return {};
    case DirectiveKind::Tick:
      return {tick(d.tick)};
    case DirectiveKind::Replay:
      if (!options_.allowFiles) return {"sim_replay: reading files is disabled"};
      return replay(d.text, scriptFile);
    case DirectiveKind::Event:
      host_.fireEvent(d.text);
      return {};
    case DirectiveKind::Frame:
      for (std::int64_t i = 0; i < d.count; ++i) {
        if (std::string e = frame(); !e.empty()) return {e};
      }
      return {};
    case DirectiveKind::Print:
      // Without a trace there is nowhere to print, and the directive succeeds silently.
      if (trace_ != nullptr) {
        traceCar(*trace_, game.car);
        traceBall(*trace_, game.ball);
      }
      return {};
    case DirectiveKind::Png:
      if (!options_.allowFiles) return {"sim_png: writing files is disabled"};
      if (std::string e = writePng(d.text); !e.empty()) return {"sim_png: " + e};
      return {};
    case DirectiveKind::Boost:
      game.car.boostAmount = d.amount;
      return {};
    case DirectiveKind::AutoFrame:
      // A count of 0 turns automatic frames off. Restarting the tick count makes the first one
      // come a full interval from here.
      autoFrame_ = d.count;
      ticksSinceFrame_ = 0;
      return {};
  }
  return {};
}

}  // namespace sim
