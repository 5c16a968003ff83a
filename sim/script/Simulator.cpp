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

#include "sim/picture/DrawingLimit.h"
#include "sim/picture/SceneRenderer.h"
#include "sim/picture/SceneSvg.h"
#include "sim/script/CsvReplay.h"
#include "sim/script/ReplayProgress.h"

namespace sim {
namespace {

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

// "FILE:LINE: ", or "FILE: " for what belongs to no line.
std::string location(std::string_view file, std::int64_t line) {
  return std::string(file) + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": ";
}

}  // namespace

Simulator::Simulator(Velkor::Host& host, TraceWriter* trace, Options options)
    : host_(host),
      trace_(trace),
      options_(options),
      game_(host, trace, options.projection, options.maxSteps) {
  game_.setGuard(options.guard);
  game_.setTries(&tries_, &profile_.report);
  host_.setLogSink([this](std::string_view line) { log(line); });
}

Simulator::~Simulator() {
  host_.setLogSink(nullptr);
}

void Simulator::addTryRule(const TryRule& rule) {
  profile_.addTry(rule);
  tries_.setRules(profile_.tries);
}

void Simulator::observeExercise() {
  if (!tries_.anyRule()) return;
  const PracticeState state = readPractice(host_.console(), profile_.exercises);
  tries_.exercise(state.exercise, state.drill, state.judged);
}

Velkor::Status Simulator::readProfile(const std::string& file, std::string_view scriptFile,
                                      const std::string& at) {
  if (!options_.allowFiles) {
    return Velkor::fail(Velkor::ErrorKind::usage, at + "sim_profile: reading files is disabled");
  }
  const std::filesystem::path path = besideScript(file, scriptFile);
  if (options_.guard != nullptr) {
    options_.guard->addInput(path.string(), "profile");
    if (Velkor::Status e = options_.guard->checkInput(path.string()); !e) {
      return e.prefixed(at + "refusing to read " + path.string() + ": ");
    }
  }
  Velkor::Result<std::unique_ptr<FileSource>> opened = FileSource::open(path.string());
  if (!opened) return opened.status().prefixed(at + "cannot read " + path.string() + ": ");
  LineReader lines(**opened);
  std::string_view raw;
  const std::string name = path.string();
  while (lines.next(raw)) {
    if (lines.line() == 1) raw = Velkor::withoutByteOrderMark(raw);
    const std::string_view line = Velkor::trim(raw, Velkor::kLineBlanks);
    if (line.empty() || line.front() == '#') continue;
    const std::string where = location(name, lines.line());
    Velkor::Result<Directive> directive = parseDirective(line, options_.directives);
    if (!directive) return directive.status().prefixed(where);
    if (!directive->spec->profile) {
      return Velkor::fail(Velkor::ErrorKind::usage, where + "a profile holds only " +
                                                        profileDirectiveList() + ", not " +
                                                        std::string(directive->spec->name));
    }
    if (Velkor::Status e = runDirective(*directive, name, where); !e) return e;
  }
  return lines.status().prefixed(location(name, lines.line()));
}

std::string Simulator::profileDirectiveList() const {
  std::string list;
  for (const DirectiveSpec& spec : options_.directives) {
    if (!spec.profile || spec.name == "sim_profile") continue;
    if (!list.empty()) list += ", ";
    list += spec.name;
  }
  return list;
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
  observeExercise();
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
  // The line is split into words once; the directive or the console takes the words.
  Velkor::ParsedLine parsed = Velkor::parseConsoleLine(line);
  if (!isDirective(line)) {
    if (parsed.error.empty() && logDirectiveHelp(parsed.words)) return {};
    const bool help = parsed.error.empty() && parsed.words.size() == 1 && parsed.words[0] == "help";
    Velkor::Console& console = host_.console();
    Velkor::Status refused;
    if (!parsed.error.empty()) {
      refused = Velkor::fail(Velkor::ErrorKind::usage, "console: " + parsed.error);
      console.log(refused.message());
    } else {
      refused = console.executeWords(std::move(parsed.words));
    }
    game_.noteMovable();
    if (!refused) return refused.prefixed(location(file, lineNumber));
    if (help) logDirectiveList();
    return {};
  }
  const std::string at = location(file, lineNumber);
  if (!parsed.error.empty()) return Velkor::fail(Velkor::ErrorKind::usage, at + parsed.error);
  Velkor::Result<Directive> directive = parseDirectiveWords(parsed.words, options_.directives);
  if (!directive) return directive.status().prefixed(at);
  return runDirective(*directive, file, at);
}

// The console's help knows nothing of the simulator's own lines: they follow it.
void Simulator::logDirectiveList() {
  std::string names;
  for (const DirectiveSpec& spec : options_.directives) names += " " + std::string(spec.name);
  log("Simulator directives (velkor-sim --help tells each):" + names);
}

std::optional<std::string> Simulator::directiveHelp(const std::vector<std::string>& words) const {
  if (words.size() != 2 || words[0] != "help") return std::nullopt;
  const DirectiveSpec* spec = findDirective(words[1], options_.directives);
  if (spec == nullptr) return std::nullopt;
  return directiveUsage(*spec) + ": " + std::string(spec->summary);
}

bool Simulator::logDirectiveHelp(const std::vector<std::string>& words) {
  std::optional<std::string> help = directiveHelp(words);
  if (help) log(*help);
  return help.has_value();
}

Velkor::Result<std::string> Simulator::runTypedLine(std::string_view rawLine) {
  const std::map<std::string, std::string> before = savedValues();
  Velkor::Result<std::string> answer = typedLine(rawLine);
  observeExercise();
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
  // The line is split into words once; the directive or the console takes the words.
  const Velkor::ParsedLine parsed = Velkor::parseConsoleLine(line);
  const std::vector<std::string>& words = parsed.words;
  if (isDirective(line)) {
    if (!parsed.error.empty()) return Velkor::fail(Velkor::ErrorKind::usage, parsed.error);
    Velkor::Result<Directive> directive = parseDirectiveWords(words, options_.directives);
    if (!directive) {
      if (!directive.status().is(Velkor::ErrorKind::unknown)) return directive.status();
      std::vector<std::string> names;
      for (const DirectiveSpec& spec : options_.directives) names.emplace_back(spec.name);
      return directive.status().suffixed(Velkor::didYouMean(words.front(), names));
    }
    const std::uint64_t ticksBefore = game_.ticks();
    const std::uint64_t framesBefore = game_.frames();
    if (Velkor::Status status = runDirective(*directive, "", ""); !status) return status;
    const DirectiveOutcome outcome{game_, game_.ticks() - ticksBefore,
                                   game_.frames() - framesBefore};
    return directive->spec->describe(*directive, outcome);
  }
  if (!parsed.error.empty())
    return Velkor::fail(Velkor::ErrorKind::usage, "console: " + parsed.error);
  if (std::optional<std::string> help = directiveHelp(words)) return std::move(*help);
  Velkor::Console& console = host_.console();
  if (words.size() == 2 && words[0] == "help") {
    // Nothing by that name: the near name may be a directive too.
    const std::vector<std::string> names = completions("");
    if (std::find(names.begin(), names.end(), words[1]) == names.end()) {
      return Velkor::fail(Velkor::ErrorKind::unknown,
                          "help: nothing named " + words[1] + Velkor::didYouMean(words[1], names));
    }
  }
  Velkor::Status status = console.tryWords(words);
  game_.noteMovable();
  // An unknown first word: the near name may be a command, variable or directive.
  if (status.is(Velkor::ErrorKind::unknown) && !words.empty() && words[0] != "help" &&
      console.findCommand(words[0]) == nullptr && console.findCvar(words[0]) == nullptr) {
    return status.suffixed(Velkor::didYouMean(words[0], completions("")));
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
  for (const DirectiveSpec& spec : options_.directives) {
    if (spec.name.starts_with(prefix)) names.emplace_back(spec.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

Velkor::Status Simulator::startRecording(const std::string& path) {
  if (options_.guard != nullptr) {
    const Velkor::Status clash = options_.guard->claimOutput(path, "recording", true);
    if (!clash) return clash.prefixed("refusing to record onto " + path + ": ");
  }
  return game_.startRecording(path);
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

Velkor::Status Simulator::record(const std::string& file, std::string_view scriptFile) {
  if (file == "off") return game_.stopRecording();
  if (!options_.allowFiles)
    return Velkor::fail(Velkor::ErrorKind::usage, "writing files is disabled");
  return startRecording(besideScript(file, scriptFile).string());
}

Velkor::Status Simulator::writePng(const std::string& file, std::string_view scriptFile) {
  if (!options_.allowFiles)
    return Velkor::fail(Velkor::ErrorKind::usage, "writing files is disabled");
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
    return Velkor::fail(
        Velkor::ErrorKind::conflict,
        refusing + (svg ? "it is a file but no SVG picture" : "it is a file but no PNG picture"));
  }
  if (options_.guard != nullptr) {
    const Velkor::Status clash = options_.guard->claimOutput(path.string(), "picture", true);
    if (!clash) return clash.prefixed(refusing);
  }
  const std::filesystem::path parent = path.parent_path();
  std::error_code error;
  if (!parent.empty() && !std::filesystem::is_directory(parent, error)) {
    return Velkor::fail(
        Velkor::ErrorKind::output,
        "cannot write " + path.string() + ": the folder " + parent.string() + " does not exist");
  }
  const Velkor::GameState& game = host_.game();
  Scene scene;
  scene.car = game.car;
  scene.ball = game.ball;
  scene.track = game_.recentTrack();
  // The frame is drawn once onto the picture and, as every frame, counted or traced.
  // A picture paints at most kMaxPictureMarks of the frame's calls; the first picture that
  // leaves some out says so, once for the run.
  const auto drawLimited = [this](Velkor::CanvasSink& picture) {
    DrawingLimit limited(picture);
    Velkor::Status drawn = game_.frame(&limited);
    if (limited.leftOut() > 0 && !pictureLimitSaid_) {
      pictureLimitSaid_ = true;
      std::cerr << "velkor-sim: " << limited.leftOutNotice("a picture") << "\n";
    }
    return drawn;
  };
  if (svg) {
    SceneSvg picture(options_.projection, std::move(scene));
    if (Velkor::Status e = drawLimited(picture); !e) return e;
    if (Velkor::Status e = picture.write(path.string()); !e) return e;
  } else {
    SceneRenderer picture(options_.projection, scene);
    if (Velkor::Status e = drawLimited(picture); !e) return e;
    if (Velkor::Status e = picture.writePng(path.string()); !e) return e;
  }
  game_.noteWritten(path.string());
  return {};
}

Velkor::Status Simulator::replay(const std::string& file, std::string_view scriptFile,
                                 const std::string& at) {
  if (!options_.allowFiles) {
    return Velkor::fail(Velkor::ErrorKind::usage, at + "sim_replay: reading files is disabled");
  }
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
    if (Velkor::Status e = game_.tick(fields); !e) return inCsv(e);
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
  DirectiveRun where{*this, game_, scriptFile, at};
  return d.spec->run(d, where);
}

}  // namespace sim
