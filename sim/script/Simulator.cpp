// The script runner; what each directive does is told in Directives.h and the README.
#include "sim/script/Simulator.h"

#include "host/GameEvents.h"
#include "inprocess_host/console/ConsoleLine.h"
#include "inprocess_host/support/ByteOrderMark.h"
#include "inprocess_host/support/NearName.h"
#include "inprocess_host/support/Trim.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <utility>

#include "sim/picture/SceneRenderer.h"
#include "sim/picture/SceneSvg.h"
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

// False when a picture written to path would destroy a file of another kind: an existing
// regular file that is neither empty nor a PNG (a replay a later line reads, a note). Anything
// else (no file, a picture, a device) may be written.
bool picturePlace(const std::filesystem::path& path, bool svg) {
  static constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
  static constexpr std::string_view kSvgStart = "<?xml";  // how the SVG writer begins
  const std::string_view signature = svg ? kSvgStart : kPngSignature;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return true;
  std::ifstream file(path, std::ios::binary);
  char start[8] = {};
  file.read(start, static_cast<std::streamsize>(signature.size()));
  if (file.gcount() == 0) return true;
  return static_cast<std::size_t>(file.gcount()) == signature.size() &&
         std::string_view(start, signature.size()) == signature;
}

std::string number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
  return text;
}

std::string exact(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

std::string vectorText(const Vector& v, std::string (*format)(float)) {
  return format(v.x) + " " + format(v.y) + " " + format(v.z);
}

std::string plural(std::uint64_t count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// " (did you mean NAME?)" for the known name nearest to typed; empty when none is near.
std::string didYouMean(std::string_view typed, const std::vector<std::string>& names) {
  const std::string near = Velkor::nearestName(typed, names);
  return near.empty() ? std::string() : " (did you mean " + near + "?)";
}

// "FILE:LINE: ", or "FILE: " for what belongs to no line.
std::string location(std::string_view file, std::int64_t line) {
  return std::string(file) + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": ";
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

Velkor::Status Simulator::runScript(std::string_view text, std::string_view file) {
  TextSource source(text);
  LineReader lines(source);
  return runLines(lines, file);
}

Velkor::Status Simulator::runLines(LineReader& lines, std::string_view file) {
  std::string_view line;
  while (lines.next(line)) {
    // An editor's byte-order mark before the first line is no part of it.
    if (lines.line() == 1) line = Velkor::withoutByteOrderMark(line);
    if (Velkor::Status error = runLine(line, file, lines.line()); !error) return error;
    if (host_.console().quitRequested()) return {};  // "quit" ends it as its end does
  }
  return lines.status().prefixed(location(file, lines.line()));
}

Velkor::Status Simulator::runLine(std::string_view rawLine, std::string_view file,
                                  std::int64_t lineNumber) {
  Velkor::Status error = runCheckedLine(rawLine, file, lineNumber);
  if (host_.anyFailed()) {
    // The host has logged which call threw and dropped the module's registrations.
    return Velkor::fail(Velkor::ErrorKind::plugin,
                        location(file, lineNumber) + "stopped: the plugin failed (see the log)");
  }
  return error;
}

Velkor::Status Simulator::runCheckedLine(std::string_view rawLine, std::string_view file,
                                         std::int64_t lineNumber) {
  const std::string_view line = Velkor::trim(rawLine, Velkor::kLineBlanks);
  if (line.empty() || line.front() == '#') return {};
  if (!isDirective(line)) {
    if (logDirectiveHelp(line)) return {};
    Velkor::Status refused = host_.executeLine(line);
    noteMovable();
    if (!refused) return refused.prefixed(location(file, lineNumber));
    if (line == "help") logDirectiveList();
    return {};
  }
  const std::string at = location(file, lineNumber);
  Velkor::Result<Directive> directive = parseDirective(line);
  if (!directive) return directive.status().prefixed(at);
  return runDirective(*directive, file, at);
}

// The console's help knows nothing of the simulator's own lines: they follow it.
void Simulator::logDirectiveList() {
  std::string names;
  for (const DirectiveSpec& spec : directiveTable()) names += " " + std::string(spec.name);
  log("Simulator directives (velkor-sim --help tells each):" + names);
}

std::optional<std::string> Simulator::directiveHelp(std::string_view line) {
  const Velkor::ParsedLine parsed = Velkor::parseConsoleLine(line);
  if (parsed.words.size() != 2 || parsed.words[0] != "help") return std::nullopt;
  const DirectiveSpec* spec = findDirective(parsed.words[1]);
  if (spec == nullptr) return std::nullopt;
  return directiveUsage(*spec) + ": " + std::string(spec->summary);
}

bool Simulator::logDirectiveHelp(std::string_view line) {
  std::optional<std::string> help = directiveHelp(line);
  if (help) log(*help);
  return help.has_value();
}

Velkor::Result<std::string> Simulator::runTypedLine(std::string_view rawLine) {
  const std::map<std::string, std::string> before = savedValues();
  Velkor::Result<std::string> answer = typedLine(rawLine);
  for (const auto& [name, value] : savedValues()) {
    const auto was = before.find(name);
    if (was == before.end() || was->second != value) typedSettings_.insert(name);
  }
  if (host_.anyFailed())
    return Velkor::fail(Velkor::ErrorKind::plugin, "stopped: the plugin failed (see the log)");
  return answer;
}

Velkor::Result<std::string> Simulator::typedLine(std::string_view rawLine) {
  const std::string_view line = Velkor::trim(rawLine, Velkor::kLineBlanks);
  if (line.empty() || line.front() == '#') return std::string();
  if (isDirective(line)) {
    Velkor::Result<Directive> directive = parseDirective(line);
    if (!directive) {
      if (!directive.status().is(Velkor::ErrorKind::unknown)) return directive.status();
      const Velkor::ParsedLine parsed = Velkor::parseConsoleLine(line);
      std::vector<std::string> names;
      for (const DirectiveSpec& spec : directiveTable()) names.emplace_back(spec.name);
      return directive.status().suffixed(
          didYouMean(parsed.words.empty() ? "" : parsed.words[0], names));
    }
    const std::uint64_t ticksBefore = ticks_;
    const std::uint64_t framesBefore = frames_;
    if (Velkor::Status status = runDirective(*directive, "", ""); !status) return status;
    return describe(*directive, ticks_ - ticksBefore, frames_ - framesBefore);
  }
  if (std::optional<std::string> help = directiveHelp(line)) return std::move(*help);
  const Velkor::ParsedLine parsed = Velkor::parseConsoleLine(line);
  if (!parsed.error.empty())
    return Velkor::fail(Velkor::ErrorKind::usage, "console: " + parsed.error);
  Velkor::Console& console = host_.console();
  const std::vector<std::string>& words = parsed.words;
  if (words.size() == 2 && words[0] == "help") {
    // Nothing by that name: the near name may be a directive too.
    const std::vector<std::string> names = completions("");
    if (std::find(names.begin(), names.end(), words[1]) == names.end()) {
      return Velkor::fail(Velkor::ErrorKind::unknown,
                          "help: nothing named " + words[1] + didYouMean(words[1], names));
    }
  }
  Velkor::Status status = console.tryLine(line);
  noteMovable();
  // An unknown first word: the near name may be a command, variable or directive.
  if (status.is(Velkor::ErrorKind::unknown) && !words.empty() && words[0] != "help" &&
      console.findCommand(words[0]) == nullptr && console.findCvar(words[0]) == nullptr) {
    return status.suffixed(didYouMean(words[0], completions("")));
  }
  if (!status) return status;
  if (words.size() == 1 && words[0] == "help") logDirectiveList();
  if (words.size() >= 2 && console.findCommand(words[0]) == nullptr) {
    if (const Velkor::CVarEntry* cvar = console.findCvar(words[0])) {
      return words[0] + " = \"" + cvar->value + "\"";
    }
  }
  return std::string();
}

std::vector<std::string> Simulator::completions(std::string_view prefix) {
  std::vector<std::string> names = host_.console().completions(prefix);
  for (const DirectiveSpec& spec : directiveTable()) {
    if (spec.name.starts_with(prefix)) names.emplace_back(spec.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

Velkor::Status Simulator::spendStep() {
  if (options_.maxSteps != 0 && steps_ >= options_.maxSteps) {
    return Velkor::fail(
        Velkor::ErrorKind::usage,
        "step budget of " + std::to_string(options_.maxSteps) + " ticks and frames spent");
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

Velkor::Status Simulator::startRecording(const std::string& path) {
  if (Velkor::Status ended = stopRecording(); !ended) return ended;
  if (options_.guard != nullptr) {
    const Velkor::Status clash = options_.guard->claimOutput(path, "recording", true);
    if (!clash) return clash.prefixed("refusing to record onto " + path + ": ");
  }
  return recorder_.open(path);
}

Velkor::Status Simulator::stopRecording() {
  if (!recorder_.recording()) return {};
  const std::string path = recorder_.path();
  // The run may have taken the recording's file as an input since it started (a replay): the
  // recording is then dropped, as the trace is.
  if (options_.guard != nullptr) {
    if (Velkor::Status clash = options_.guard->findInput(path); !clash) {
      recorder_.discard();
      return clash.prefixed("the recording is not written onto " + path + ": ");
    }
  }
  Velkor::Status closed = recorder_.close();
  if (closed) noteWritten(path);
  return closed;
}

Velkor::Status Simulator::afterTick() {
  ++ticks_;
  noteMovable();
  if (report_ != nullptr) report_->tick(host_.game().car);
  if (autoFrame_ > 0 && ++ticksSinceFrame_ >= autoFrame_) {
    ticksSinceFrame_ = 0;
    return frame();
  }
  return {};
}

void Simulator::remember(const Vector& location) {
  // A car standing still adds nothing to the track's line, and keeps the trail it drove.
  if (trackSize_ > 0) {
    const Vector& last = track_[(trackNext_ + track_.size() - 1) % track_.size()];
    if (last.x == location.x && last.y == location.y) return;
  }
  track_[trackNext_] = location;
  trackNext_ = (trackNext_ + 1) % track_.size();
  if (trackSize_ < track_.size()) ++trackSize_;
}

void Simulator::breakTrackOnJump(const Vector& location) {
  if (trackSize_ == 0) return;
  const Vector& last = track_[(trackNext_ + track_.size() - 1) % track_.size()];
  if (!std::isfinite(last.x) || (last.x == location.x && last.y == location.y)) return;
  const float gap = std::numeric_limits<float>::quiet_NaN();
  remember({gap, gap, gap});
  ++carPlacements_;
  placedAtTick_ = ticks_;
}

std::map<std::string, std::string> Simulator::savedValues() const {
  std::map<std::string, std::string> values;
  const Velkor::Console& console = host_.console();
  for (const std::string& name : console.cvarNames()) {
    const Velkor::CVarEntry* entry = console.findCvar(name);
    if (entry != nullptr && entry->registration.saveToConfig) values[name] = entry->value;
  }
  return values;
}

std::vector<Vector> Simulator::recentTrack() const {
  std::vector<Vector> points;
  points.reserve(trackSize_);
  const std::size_t first = (trackNext_ + track_.size() - trackSize_) % track_.size();
  for (std::size_t i = 0; i < trackSize_; ++i)
    points.push_back(track_[(first + i) % track_.size()]);
  return points;
}

Velkor::Status Simulator::drive(const DriveInput& input) {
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
  }
  return afterTick();
}

Velkor::Status Simulator::tick(const TickFields& f) {
  if (Velkor::Status e = spendStep(); !e) return e;
  Velkor::CarState& car = host_.game().car;
  if (f.has(TickKey::X)) car.actor.location.x = f.x;
  if (f.has(TickKey::Y)) car.actor.location.y = f.y;
  if (f.has(TickKey::Z)) car.actor.location.z = f.z;
  if (f.has(TickKey::Pitch)) car.actor.rotation.pitch = f.pitch;
  if (f.has(TickKey::Yaw)) car.actor.rotation.yaw = f.yaw;
  if (f.has(TickKey::Roll)) car.actor.rotation.roll = f.roll;
  if (f.has(TickKey::Throttle)) car.input.Throttle = f.throttle;
  if (f.has(TickKey::Steer)) car.input.Steer = f.steer;
  std::uint32_t& flags = car.input.Flags;
  if (f.has(TickKey::Boost))
    flags = ControllerInput::withFlag(flags, ControllerInput::Boost, f.boost);
  if (f.has(TickKey::Powerslide)) {
    flags = ControllerInput::withFlag(flags, ControllerInput::Powerslide, f.powerslide);
  }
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
  if (report_ != nullptr) {
    report_->frame(frames_, lastDigest_, [this](Velkor::CanvasSink& s) { host_.drawFrame(s); });
  }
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

Velkor::Status Simulator::frame() {
  if (Velkor::Status e = spendStep(); !e) return e;
  if (trace_ == nullptr) {
    drawOn(counter_);
    return {};
  }
  Velkor::CountingCanvas scratch;
  scratch.projection = options_.projection;
  traceFrame(drawOn(scratch));
  return {};
}

Velkor::Status Simulator::writePng(const std::string& file, std::string_view scriptFile) {
  std::filesystem::path path = besideScript(file, scriptFile);
  // An .svg name is drawn as SVG on every platform; a build without a PNG painter (without
  // cairo, as for Windows) writes FILE.svg in place of FILE.png. The trace is the same either
  // way: it records the frame, not the file.
  const bool svg = path.extension() == ".svg" || !picturesAvailable();
  if (svg) path.replace_extension(".svg");
  const std::string refusing = "refusing to write " + path.string() + ": ";
  // A file the run reads is named as such; another file that is no picture is not replaced
  // either, and is not claimed as an output (a later line may read it).
  if (options_.guard != nullptr) {
    if (Velkor::Status input = options_.guard->findInput(path.string()); !input)
      return input.prefixed(refusing);
  }
  if (!picturePlace(path, svg)) {
    return Velkor::fail(Velkor::ErrorKind::conflict,
                        refusing + (svg ? "it is a file but no SVG picture"
                                        : "it is a file but no PNG picture"));
  }
  if (options_.guard != nullptr) {
    const Velkor::Status clash = options_.guard->claimOutput(path.string(), "picture", true);
    if (!clash) return clash.prefixed(refusing);
  }
  if (Velkor::Status e = spendStep(); !e) return e;
  const std::filesystem::path parent = path.parent_path();
  std::error_code error;
  if (!parent.empty() && !std::filesystem::is_directory(parent, error)) {
    return Velkor::fail(
        Velkor::ErrorKind::output,
        "cannot write " + path.string() + ": the folder " + parent.string() + " does not exist");
  }
  const Velkor::GameState& game = host_.game();
  Scene scene{game.car, game.ball, recentTrack()};
  // The frame is drawn onto the picture and, as every frame, counted or traced.
  const auto drawInto = [this](Velkor::CanvasSink& picture) {
    if (trace_ == nullptr) {
      TeeCanvas both(counter_, picture);
      drawOn(both);
    } else {
      Velkor::CountingCanvas scratch;
      scratch.projection = options_.projection;
      TeeCanvas both(scratch, picture);
      traceFrame(drawOn(both));
    }
  };
  if (svg) {
    SceneSvg picture(options_.projection, std::move(scene));
    drawInto(picture);
    if (Velkor::Status e = picture.write(path.string()); !e) return e;
  } else {
    SceneRenderer picture(options_.projection, scene);
    drawInto(picture);
    if (Velkor::Status e = picture.writePng(path.string()); !e) return e;
  }
  noteWritten(path.string());
  return {};
}

Velkor::Status Simulator::replay(const std::string& file, std::string_view scriptFile,
                                 const std::string& at) {
  const std::filesystem::path path = besideScript(file, scriptFile);
  if (options_.guard != nullptr) {
    // An input from now on, read or refused: no output may be put in its place.
    options_.guard->addInput(path.string(), "replay");
    if (Velkor::Status e = options_.guard->checkInput(path.string()); !e) {
      return e.prefixed(at + "refusing to read " + path.string() + ": ");
    }
  }
  Velkor::Result<std::unique_ptr<FileSource>> opened = FileSource::open(path.string());
  if (!opened) return opened.status().prefixed(at + "cannot read " + path.string() + ": ");
  FileSource& source = **opened;
  CsvReplay csv;
  // Errors within the CSV name the CSV and its line.
  const auto inCsv = [&path, &csv](const Velkor::Status& e) {
    return e.prefixed(location(path.string(), csv.line()));
  };
  if (Velkor::Status e = csv.open(source); !e) return inCsv(e);
  const std::int64_t headerLine = csv.line();
  std::optional<ReplayProgress> progress;
  if (options_.showProgress) {
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
    progress.emplace(path.string(), sizeError ? 0 : size);
  }
  TickFields fields;
  while (true) {
    Velkor::Result<bool> row = csv.next(fields);
    if (!row) return inCsv(row.status());
    if (!*row) break;
    if (Velkor::Status e = tick(fields); !e) return inCsv(e);
    // The place in the file is asked for only as often as the progress line may change.
    if (progress && csv.rows() % ReplayProgress::kCheckEvery == 0) {
      progress->update(csv.rows(), source.bytesRead());
    }
  }
  if (csv.rows() == 0) {
    return Velkor::fail(Velkor::ErrorKind::input, location(path.string(), headerLine) +
                                                      "a header without rows: nothing to replay");
  }
  return {};
}

Velkor::Status Simulator::runDirective(const Directive& d, std::string_view scriptFile,
                                       const std::string& at) {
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
      ++carPlacements_;
      placedAtTick_ = ticks_;
      return {};
    case DirectiveKind::Ball:
      game.ball.location = d.location;
      game.ball.velocity = d.velocity;
      game.ball.angularVelocity = {};
      model_.forgetContact();
      return {};
    case DirectiveKind::Drive:
      for (std::int64_t i = 0; i < d.count; ++i) {
        if (Velkor::Status e = drive(d.drive); !e) return e.prefixed(at);
      }
      return {};
    case DirectiveKind::Tick:
      return tick(d.tick).prefixed(at);
    case DirectiveKind::Replay:
      if (!options_.allowFiles)
        return Velkor::fail(Velkor::ErrorKind::usage, at + "sim_replay: reading files is disabled");
      return replay(d.text, scriptFile, at);
    case DirectiveKind::Record: {
      if (d.text == "off") return stopRecording().prefixed(at + "sim_record: ");
      if (!options_.allowFiles)
        return Velkor::fail(Velkor::ErrorKind::usage, at + "sim_record: writing files is disabled");
      const std::string path = besideScript(d.text, scriptFile).string();
      return startRecording(path).prefixed(at + "sim_record: ");
    }
    case DirectiveKind::Event:
      host_.fireEvent(d.text);
      if (report_ != nullptr) report_->event(d.text);
      noteMovable();
      return {};
    case DirectiveKind::Frame:
      for (std::int64_t i = 0; i < d.count; ++i) {
        if (Velkor::Status e = frame(); !e) return e.prefixed(at);
      }
      return {};
    case DirectiveKind::Print:
      if (trace_ != nullptr) {
        traceCar(*trace_, game.car);
        traceBall(*trace_, game.ball);
      }
      return {};
    case DirectiveKind::Png:
      if (!options_.allowFiles)
        return Velkor::fail(Velkor::ErrorKind::usage, at + "sim_png: writing files is disabled");
      return writePng(d.text, scriptFile).prefixed(at + "sim_png: ");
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

std::string Simulator::describe(const Directive& d, std::uint64_t ticks, std::uint64_t frames) {
  const Velkor::GameState& game = host_.game();
  const Velkor::ActorState& car = game.car.actor;
  const Velkor::ActorState& ball = game.ball;
  const std::string carAt = "car at " + vectorText(car.location, number) + ", yaw " +
                            std::to_string(car.rotation.yaw) + ", speed " +
                            number(std::hypot(car.velocity.x, car.velocity.y, car.velocity.z));
  switch (d.kind) {
    case DirectiveKind::Server:
      return d.on ? "a game event is present" : "no game event";
    case DirectiveKind::Car:
      return "car at " + vectorText(car.location, number) + ", yaw " +
             std::to_string(car.rotation.yaw) + ", standing still";
    case DirectiveKind::Ball:
      return "ball at " + vectorText(ball.location, number) + ", velocity " +
             vectorText(ball.velocity, number);
    case DirectiveKind::Drive:
    case DirectiveKind::Tick:
    case DirectiveKind::Replay:
      return plural(ticks, "tick") + (frames > 0 ? ", " + plural(frames, "frame") : "") + ": " +
             carAt;
    case DirectiveKind::Record:
      return d.text == "off" ? "recording stopped" : "recording every tick to " + d.text;
    case DirectiveKind::Event:
      return "fired " + d.text;
    case DirectiveKind::Frame:
      return "drew " + plural(frames, "frame");
    case DirectiveKind::AutoFrame:
      return d.count == 0
                 ? "no frames drawn by ticks"
                 : "a frame after every " + plural(static_cast<std::uint64_t>(d.count), "tick");
    case DirectiveKind::Print:
      return "car location " + vectorText(car.location, exact) + " rotation " +
             std::to_string(car.rotation.pitch) + " " + std::to_string(car.rotation.yaw) + " " +
             std::to_string(car.rotation.roll) + " velocity " + vectorText(car.velocity, exact) +
             " movable " + (car.movable ? "1" : "0") + " boost " + exact(game.car.boostAmount) +
             " dodge " + (game.car.dodgeActive ? "1" : "0") + "; ball location " +
             vectorText(ball.location, exact) + " velocity " + vectorText(ball.velocity, exact) +
             " movable " + (ball.movable ? "1" : "0");
    case DirectiveKind::Png:
      return "wrote " + (writtenFiles_.empty() ? d.text : writtenFiles_.back());
    case DirectiveKind::Boost:
      return "boost tank " + number(game.car.boostAmount);
  }
  return {};
}

}  // namespace sim
