// One run of velkor-sim, from its options to its closing summary.
#include "sim/app/Run.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <utility>

#include "inprocess_host/plugins/LoadedModule.h"
#include "inprocess_host/plugins/PluginCommands.h"
#include "inprocess_host/settings/SettingsFile.h"
#include "sim/app/ExpectedTrace.h"
#include "sim/app/LineEditor.h"
#include "sim/app/RunSummary.h"
#include "sim/app/TryHistoryFile.h"
#include "sim/app/UserPaths.h"
#include "sim/files/InputFile.h"
#include "sim/files/LoadedLibraries.h"
#include "sim/files/TextFile.h"
#include "sim/picture/SceneRenderer.h"
#include "sim/report/ReportPage.h"
#include "sim/report/TriesCsv.h"
#include "sim/script/Simulator.h"

namespace sim {

RunPlace processPlace() {
  RunPlace place;
  place.inputIsTerminal = isatty(STDIN_FILENO) != 0;
  place.userSettings = userSettingsFile();
  place.userHistory = userHistoryFile();
  return place;
}

Run::Run(Arguments args, RunPlace place)
    : args_(std::move(args)),
      place_(std::move(place)),
      errors_(place_.errors != nullptr ? *place_.errors : std::cerr) {}

Run::~Run() = default;

void Run::noteFailure(const Velkor::Status& failure) {
  if (outcome_ && !failure) outcome_ = failure;
}

void Run::fail(std::string_view context, const Velkor::Status& failure) {
  errors_ << "velkor-sim: " << context << failure.message() << "\n";
  noteFailure(failure);
}

Velkor::Status Run::execute() {
  decide();
  if (Velkor::Status live = checkLive(); !live) return live;
  if (Velkor::Status guarded = guardFiles(); !guarded) return guarded;
  if (Velkor::Status opened = openTrace(); !opened) return opened;
  runWithTrace();
  releasePictureCaches();
  return outcome_;
}

void Run::decide() {
  if (args_.scripts.empty() && !args_.live) args_.scripts.push_back("-");
  if (args_.interactive &&
      std::find(args_.scripts.begin(), args_.scripts.end(), "-") == args_.scripts.end()) {
    args_.scripts.push_back("-");  // the scripts, then the console
  }
  // A live window is interactive too: its console's changes are kept as at the prompt.
  const bool interactive =
      args_.interactive || args_.live ||
      (args_.scripts.size() == 1 && args_.scripts.front() == "-" && place_.inputIsTerminal);
  settingsPath_ = args_.settings;
  if (settingsPath_.empty() && interactive) settingsPath_ = place_.userSettings;
  if (args_.noSettings) settingsPath_.clear();
  // Tries are kept between live runs beside the settings they go with.
  historyPath_.clear();
  if (args_.live && !args_.noHistory && !settingsPath_.empty()) {
    historyPath_ = tryHistoryBeside(settingsPath_);
  }
}

Velkor::Status Run::checkLive() const {
  if (!args_.live) return {};
  Velkor::Status live = liveModeAvailable();
  if (!live) errors_ << "velkor-sim: --live: " << live.message() << "\n";
  return live;
}

// The program and every library loaded now (the host library, a module's dependencies) are
// inputs, as the module is: no output may replace code the run is made of.
void Run::guardLibraries() {
  std::vector<std::string> files = loadedLibraries();
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!guardedLibraries_.insert(files[i]).second) continue;
    guard_.addInput(files[i], i == 0 ? "program" : "loaded library");
  }
}

// No file the run reads is ever opened for writing, and no two outputs are one file.
Velkor::Status Run::guardFiles() {
  for (const std::string& script : args_.scripts) {
    if (script != "-") guard_.addInput(script, "script");
  }
  guard_.addInput(args_.plugin, "module");
  guardLibraries();
  // Each refusal names what was refused, then why.
  const auto refused = [this](const std::string& what, const Velkor::Status& why) {
    errors_ << "velkor-sim: " << what << ": " << why.message() << "\n";
    return why;
  };
  if (!settingsPath_.empty()) {
    // The settings file is read and then written: no other input or output may be it.
    if (Velkor::Status clash = guard_.addReadWrite(settingsPath_, "settings file"); !clash) {
      return refused("refusing to keep settings in " + settingsPath_, clash);
    }
  }
  if (!historyPath_.empty()) {
    if (Velkor::Status clash = guard_.addReadWrite(historyPath_, "tries' history"); !clash) {
      return refused("refusing to keep tries in " + historyPath_, clash);
    }
  }
  if (!args_.expect.empty()) {
    if (!args_.updateExpected) {
      guard_.addInput(args_.expect, "expected trace");
      if (Velkor::Status readable = expectedTraceReadable(args_.expect); !readable) {
        return refused("--expect", readable);
      }
    } else if (Velkor::Status clash = guard_.claimOutput(args_.expect, "expected trace"); !clash) {
      return refused("refusing to write the expected trace onto " + args_.expect, clash);
    }
  }
  if (!args_.report.empty()) {
    if (Velkor::Status clash = guard_.claimOutput(args_.report, "report"); !clash) {
      return refused("refusing to write the report onto " + args_.report, clash);
    }
  }
  if (!args_.tries.empty()) {
    if (Velkor::Status clash = guard_.claimOutput(args_.tries, "tries"); !clash) {
      return refused("refusing to write the tries onto " + args_.tries, clash);
    }
  }
  if (!args_.record.empty()) {
    if (Velkor::Status clash = guard_.claimOutput(args_.record, "recording", true); !clash) {
      return refused("refusing to record onto " + args_.record, clash);
    }
  }
  return {};
}

Velkor::Status Run::openTrace() {
  if (args_.trace == "-") {
    // Standard output may be redirected onto an input ("--trace - s.vsim >>s.vsim").
    if (Velkor::Status clash = guard_.checkOutput("/dev/stdout"); !clash) {
      errors_ << "velkor-sim: refusing to write the trace to standard output: " << clash.message()
              << "\n";
      return clash;
    }
    traceFile_ = stdout;
  } else if (!args_.trace.empty()) {
    if (Velkor::Status clash = guard_.claimOutput(args_.trace, "trace"); !clash) {
      errors_ << "velkor-sim: refusing to write the trace onto " << args_.trace << ": "
              << clash.message() << "\n";
      return clash;
    }
    auto created = OutputFile::create(args_.trace);
    if (!created) {
      errors_ << "velkor-sim: " << created.message() << "\n";
      return created.status();
    }
    traceOutput_ = std::move(*created);
    traceFile_ = traceOutput_->stream();
  }
  return {};
}

// Everything that writes to the trace: the plugins, the scripts, live mode, the settings.
void Run::runWithTrace() {
  std::unique_ptr<TraceWriter> trace;
  if (!args_.expect.empty()) {
    trace = std::make_unique<TraceWriter>();  // kept whole for the comparison
  } else if (traceFile_ != nullptr) {
    trace = std::make_unique<TraceWriter>(traceFile_);
  }
  Velkor::Host host;
  Options options;
  options.projection = Velkor::ScreenProjection::forSize(args_.width, args_.height);
  options.showProgress = true;
  options.guard = &guard_;
  Simulator simulator(host, trace.get(), options);
  std::optional<DriveRecorder> report;
  if (!args_.report.empty()) {
    report.emplace(args_.width, args_.height);
    report->setProfile(&simulator.profile().report);  // as the scenario's profile gives it
    report->setTries(&simulator.tries());
    simulator.game().setReport(&*report);
  }

  // The plugins of the run: --plugin, and those the console's "plugin" command loads. Each
  // module file is an input no output may replace; each plugin gets its own saved values
  // when it loads and has them saved before it unloads.
  std::optional<Velkor::SettingsFile> settings = readSettings();
  if (settings) {
    // What a person typed (the live window's console, the interactive prompt) is saved; what
    // a script set applies to its run only.
    settings->chooseSaved(
        [&simulator](const std::string& name) { return simulator.typedSettings().contains(name); });
  }
  Velkor::PluginCommands plugins(host);
  plugins.afterLoad = [&](Velkor::LoadedModule& module, const std::string& name) {
    guard_.addInput(module.path(), "module");
    guardLibraries();
    if (!settings) return;
    for (const std::string& problem : settings->apply(host.console(), name, module.module())) {
      errors_ << "velkor-sim: settings: " << problem << "\n";
    }
  };
  plugins.beforeUnload = [&](Velkor::LoadedModule& module, const std::string& name) {
    if (settings) saveSettings(*settings, host.console(), name, module.module());
  };
  // The host's own command is there before any module loads, so no module can take its name.
  plugins.registerCommand();
  const bool started = loadPlugin(plugins, simulator);
  if (started) {
    const auto began = std::chrono::steady_clock::now();
    runScripts(simulator, trace.get());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    if (Velkor::Status error = simulator.game().stopRecording(); !error) fail("", error);
    // Every plugin still loaded has its values saved as it unloads.
    if (Velkor::Status unloaded = plugins.unloadAll(); !unloaded) fail("", unloaded);
    if (args_.stats) printStats(simulator, took.count());
    if (report) {
      simulator.game().setReport(nullptr);
      writeReport(*report);
    }
    if (!args_.tries.empty()) writeTries(simulator.tries());
  }
  if (trace && !args_.expect.empty() && traceFile_ != nullptr) {
    // The trace was kept in memory; --trace writes it out too.
    const std::string& text = trace->text();
    static_cast<void>(std::fwrite(text.data(), 1, text.size(), traceFile_));
  }
  if (trace && finishTrace(*trace, started) && traceFile_ != stdout) {
    written_.insert(written_.begin(), args_.trace);
  }
  if (started && outcome_ && !args_.expect.empty()) {
    if (args_.updateExpected) {
      if (Velkor::Status wrote = writeExpected(args_.expect, trace->text()); !wrote) {
        fail("--update-expected: ", wrote);
      } else {
        written_.push_back(args_.expect);
      }
    } else {
      checkExpected(trace->text());
    }
  }
  if (started) {
    for (const std::string& file : simulator.game().writtenFiles()) written_.push_back(file);
    written_.insert(written_.end(), live_.pictures.begin(), live_.pictures.end());
    errors_ << runSummary(simulator.game().ticks(), simulator.game().frames() + live_.frames,
                          simulator.game().unchangedFrames(), simulator.game().emptyFrames(),
                          written_)
            << "\n";
  }
}

// The first plugin, and the recording that --record starts with it; false when either failed.
bool Run::loadPlugin(Velkor::PluginCommands& plugins, Simulator& simulator) {
  if (auto first = plugins.load(args_.plugin); !first) {
    fail("", first.status());
    return false;
  }
  if (!args_.record.empty()) {
    if (Velkor::Status error = simulator.startRecording(args_.record); !error) {
      fail("--record: ", error);
      static_cast<void>(plugins.unloadAll());
      return false;
    }
  }
  return true;
}

// The settings file, read before any plugin loads (each takes its section as it loads).
std::optional<Velkor::SettingsFile> Run::readSettings() {
  std::optional<Velkor::SettingsFile> settings;
  if (settingsPath_.empty()) return settings;
  settings.emplace(settingsPath_);
  for (const std::string& problem : settings->read()) {
    errors_ << "velkor-sim: settings: " << problem << "\n";
  }
  return settings;
}

void Run::runScripts(Simulator& simulator, TraceWriter* trace) {
  const Velkor::Console& console = simulator.host().console();
  // A failure noted meanwhile (a settings file not saved as a plugin unloaded) is kept.
  for (const std::string& script : args_.scripts) {
    const Velkor::Status ran = runScript(simulator, trace, script);
    noteFailure(ran);
    if (!ran || console.quitRequested()) return;
  }
  if (args_.live) {
    readHistory(simulator);
    live_ = runLive(simulator, args_.liveOptions);
    noteFailure(live_.status);
    writeHistory(simulator);
  }
}

// The tries of earlier live runs, for the ghost; a history that cannot be used is said so and
// left as it is.
void Run::readHistory(Simulator& simulator) {
  historyUsable_ = false;
  if (historyPath_.empty()) return;
  Velkor::Result<std::vector<Try>> earlier = readTryHistoryFile(historyPath_);
  if (!earlier) {
    errors_ << "velkor-sim: the tries' history " << historyPath_ << " is not used ("
            << earlier.message() << "); it is left as it is\n";
    return;
  }
  historyUsable_ = true;
  simulator.setEarlierTries(std::move(*earlier));
}

void Run::writeHistory(const Simulator& simulator) {
  if (!historyUsable_) return;
  const TryLog& tries = simulator.tries();
  if (tries.tries().empty()) return;  // nothing new: the file stays as it was
  if (Velkor::Status wrote = writeTryHistoryFile(historyPath_, tries.earlier(), tries.tries());
      !wrote) {
    errors_ << "velkor-sim: the tries' history was not saved: " << wrote.message() << "\n";
  }
}

// Runs one script, reporting its error.
Velkor::Status Run::runScript(Simulator& simulator, TraceWriter* trace, const std::string& script) {
  std::unique_ptr<FileSource> source;
  std::string name = script;
  if (script == "-") {
    if (args_.interactive || place_.inputIsTerminal) return runInteractive(simulator, trace);
    source = FileSource::standardInput();
    name = "<stdin>";
  } else {
    auto opened = FileSource::open(script);
    if (!opened) {
      errors_ << script << ": cannot read script: " << opened.message() << "\n";
      return opened.status();
    }
    source = std::move(*opened);
  }
  LineReader lines(*source);
  Velkor::Status error = simulator.runLines(lines, name);
  if (error) return error;
  if (trace != nullptr) static_cast<void>(trace->flush());
  errors_ << error.message() << "\n";
  // A script that stops because the plugin failed is the plugin's failure, not the script's.
  if (simulator.pluginFailed() && !error.is(Velkor::ErrorKind::plugin)) {
    return Velkor::fail(Velkor::ErrorKind::plugin, error.message());
  }
  return error;
}

// The line editor's history file, read and written like the run's other files: one that is no
// regular file, is larger than kMaxHistoryFile or is one of the run's inputs or outputs is not
// used (a note says so), and the session goes on without a history.
std::string Run::historyFile() {
  std::string path = place_.userHistory;
  if (path.empty()) return path;
  std::error_code missing;
  Velkor::Status usable;
  if (std::filesystem::exists(std::filesystem::symlink_status(path, missing))) {
    usable = checkTextFile(path, kMaxHistoryFile);
  }
  if (usable) usable = guard_.addReadWrite(path, "history");
  if (!usable) {
    errors_ << "velkor-sim: the history " << path << " is not used: " << usable.message() << "\n";
    path.clear();
  }
  return path;
}

// Reads the console line by line (on a terminal with a prompt, line editing and history),
// answering each line in one line on standard output and reporting each error in one line on
// the error stream, and going on; "quit", "exit", the end of input or a failed plugin ends it.
// At a terminal, Ctrl-C cancels the line being typed and at an empty prompt ends the run as
// Ctrl-D does (the line editor sees to it).
Velkor::Status Run::runInteractive(Simulator& simulator, TraceWriter* trace) {
  std::string line;
  // What loading the plugin logged; a failed write is reported at the end of the run.
  if (trace != nullptr) static_cast<void>(trace->flush());
  const bool terminal = place_.inputIsTerminal;
  std::unique_ptr<LineEditor> editor;
  if (terminal) {
    editor = makeLineEditor(historyFile(), [&simulator](const std::string& prefix) {
      return simulator.completions(prefix);
    });
  }
  const Velkor::Console& console = simulator.host().console();
  while (!console.quitRequested()) {
    const bool read = editor ? editor->readLine("velkor-sim> ", line)
                             : static_cast<bool>(std::getline(std::cin, line));
    if (!read) break;
    Velkor::Result<std::string> answer = simulator.runTypedLine(line);
    if (trace != nullptr) static_cast<void>(trace->flush());
    if (!answer) {
      errors_ << answer.message() << "\n";
      if (simulator.host().anyFailed()) return answer.status();
    } else if (!answer->empty()) {
      std::cout << *answer << "\n" << std::flush;
    }
  }
  if (terminal) errors_ << "\n";
  return {};
}

// Writes a plugin's saved console variables back when one changed, making the settings folder
// when needed. A settings file named with --settings that cannot be saved fails the run.
void Run::saveSettings(Velkor::SettingsFile& settings, const Velkor::Console& console,
                       const std::string& plugin, int module) {
  // Folders made for a file that is then not written are removed again, deepest first.
  std::vector<std::filesystem::path> made;
  std::error_code ignored;
  if (settings.usable()) {
    for (std::filesystem::path folder = std::filesystem::path(settings.path()).parent_path();
         !folder.empty() && !std::filesystem::exists(folder, ignored);
         folder = folder.parent_path()) {
      made.push_back(folder);
      if (folder == folder.parent_path()) break;
    }
    std::filesystem::create_directories(std::filesystem::path(settings.path()).parent_path(),
                                        ignored);
  }
  auto saved = settings.save(console, plugin, module);
  if (!saved || !saved->wrote) {
    for (const std::filesystem::path& folder : made) std::filesystem::remove(folder, ignored);
  }
  if (!saved) {
    errors_ << "velkor-sim: settings not saved: " << saved.message() << "\n";
    if (!args_.settings.empty()) noteFailure(saved.status());
    return;
  }
  if (saved->wrote &&
      std::find(written_.begin(), written_.end(), settings.path()) == written_.end()) {
    written_.push_back(settings.path());
  }
  for (const std::string& message : saved->skipped) {
    errors_ << "velkor-sim: settings: " << message << "\n";
  }
}

void Run::printStats(const Simulator& simulator, double seconds) const {
  errors_ << "velkor-sim: " << simulator.game().ticks() << " ticks, " << simulator.game().frames()
          << " frames, " << simulator.game().counted().total() << " counted canvas calls in "
          << seconds << " s";
  if (seconds > 0.0) {
    errors_ << " (" << static_cast<double>(simulator.game().ticks()) / seconds << " ticks/s)";
  }
  errors_ << "\n";
}

// Writes the tries as CSV unless the run has since read the file (a replay).
void Run::writeTries(const TryLog& tries) {
  if (Velkor::Status clash = guard_.findInput(args_.tries); !clash) {
    fail("the tries are not written onto " + args_.tries + ": ", clash);
    return;
  }
  if (Velkor::Status wrote = writeTriesCsv(args_.tries, tries.tries()); !wrote) {
    fail("", wrote);
    return;
  }
  written_.push_back(args_.tries);
}

// Writes the drive report unless the run has since read its file (a replay).
void Run::writeReport(const DriveRecorder& report) {
  if (Velkor::Status clash = guard_.findInput(args_.report); !clash) {
    fail("the report is not written onto " + args_.report + ": ", clash);
    return;
  }
  std::string title;
  for (const std::string& script : args_.scripts) {
    title += (title.empty() ? "" : " ") + (script == "-" ? std::string("standard input") : script);
  }
  if (args_.live) title += title.empty() ? "live drive" : " and a live drive";
  if (Velkor::Status wrote = sim::writeReport(args_.report, report, title); !wrote) {
    fail("", wrote);
    return;
  }
  written_.push_back(args_.report);
}

// --expect: nothing when the trace is the expected one; else the first difference, a mismatch.
void Run::checkExpected(std::string_view trace) {
  const std::string actualName =
      args_.trace.empty() || args_.trace == "-" ? "(this run)" : args_.trace;
  auto difference = compareWithExpected(args_.expect, trace, actualName);
  if (!difference) {
    fail("--expect: ", difference.status());
    return;
  }
  if (!difference->has_value()) return;
  const std::string differs = "the trace differs from the expected trace " + args_.expect +
                              " (after a deliberate change, --update-expected rewrites it)";
  // The difference is a few lines of its own, each ending in a newline.
  errors_ << "velkor-sim: " << differs << "\n" << **difference;
  noteFailure(Velkor::fail(Velkor::ErrorKind::mismatch, differs));
}

// Ends the trace file: it takes the destination's place only when it was written whole, is
// no input of the run, and the run got as far as running something (a run that failed before
// its module was loaded leaves an earlier trace as it was). True when it was written.
bool Run::finishTrace(TraceWriter& trace, bool ran) {
  if (Velkor::Status flushed = trace.flush(); !flushed) {
    fail("cannot write the trace " + args_.trace + ": ", flushed);
    if (traceOutput_) traceOutput_->discard();
    return false;
  }
  if (!traceOutput_) return false;  // standard output: nothing to put in place
  // The run may have taken the trace's file as an input since it started (a replay).
  if (Velkor::Status clash = guard_.findInput(args_.trace); !clash) {
    fail("the trace is not written onto " + args_.trace + ": ", clash);
    traceOutput_->discard();
    return false;
  }
  if (!ran) {
    traceOutput_->discard();
    return false;
  }
  if (Velkor::Status committed = traceOutput_->commit(); !committed) {
    fail("", committed);
    return false;
  }
  return true;
}

}  // namespace sim
