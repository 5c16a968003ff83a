// velkor-sim: the headless host program. Loads a plugin module, runs scripts against a
// simulated game and writes what the plugin draws as a text trace and PNG pictures.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "inprocess_host/LoadedModule.h"
#include "inprocess_host/SettingsFile.h"
#include "sim/app/CommandLine.h"
#include "sim/app/ExitStatus.h"
#include "sim/app/LineEditor.h"
#include "sim/app/ProgramPath.h"
#include "sim/app/RunSummary.h"
#include "sim/app/UserPaths.h"
#include "sim/files/InputFile.h"
#include "sim/files/OutputFile.h"
#include "sim/files/OutputGuard.h"
#include "sim/live/LiveMode.h"
#include "sim/picture/SceneRenderer.h"
#include "sim/script/Simulator.h"

namespace {

using sim::kExitFailed;
using sim::kExitOk;
using sim::kExitUsage;

// The later status wins only over success: the first failure decides the exit status.
void noteFailure(int& status, int failure) {
  if (status == kExitOk) status = failure;
}

std::string defaultPlugin(const char* argv0) {
  return (sim::programPath(argv0).parent_path() / CORVANE_MODULE_FILE_NAME).string();
}

// Reads a terminal line by line with a prompt, line editing and history, reporting errors and
// going on; a failed plugin ends it. Ctrl-C cancels the line being typed; at an empty prompt it
// ends the console as Ctrl-D does.
bool runInteractive(sim::Simulator& simulator, sim::TraceWriter* trace) {
  std::string line;
  std::int64_t lineNumber = 0;
  if (trace != nullptr) trace->flush();  // what loading the plugin logged
  Velkor::Console& console = simulator.host().console();
  auto editor = sim::makeLineEditor(sim::userHistoryFile(), [&console](const std::string& prefix) {
    std::vector<std::string> names = console.completions(prefix);
    for (std::string_view directive : sim::kDirectiveNames) {
      if (directive.starts_with(prefix)) names.emplace_back(directive);
    }
    std::sort(names.begin(), names.end());
    return names;
  });
  while (true) {
    if (!editor->readLine("velkor-sim> ", line)) break;
    ++lineNumber;
    if (auto error = simulator.runLine(line, "<stdin>", lineNumber)) {
      std::cerr << error->text() << "\n";
      if (error->pluginFailed) return false;
    }
    if (trace != nullptr) trace->flush();
  }
  std::cerr << "\n";
  return true;
}

// Runs one script; returns kExitOk, or the exit status after reporting its error.
int runScript(sim::Simulator& simulator, sim::TraceWriter* trace, const std::string& script) {
  std::unique_ptr<sim::FileSource> source;
  std::string name = script;
  if (script == "-") {
    if (isatty(STDIN_FILENO)) return runInteractive(simulator, trace) ? kExitOk : kExitFailed;
    source = sim::FileSource::standardInput();
    name = "<stdin>";
  } else {
    std::string error;
    source = sim::FileSource::open(script, error);
    if (!source) {
      std::cerr << script << ": cannot read script: " << error << "\n";
      return kExitUsage;
    }
  }
  sim::LineReader lines(*source);
  if (auto error = simulator.runLines(lines, name)) {
    if (trace != nullptr) trace->flush();
    std::cerr << error->text() << "\n";
    return error->pluginFailed ? kExitFailed : kExitUsage;
  }
  return kExitOk;
}

// One run of the program: the options, the guard over its files, the trace, the module, the
// scripts and the settings, in that order.
class Run {
 public:
  explicit Run(sim::Arguments args) : args_(std::move(args)) {}

  int execute() {
    if (int status = checkOptions(); status != kExitOk) return status;
    if (int status = guardFiles(); status != kExitOk) return status;
    if (int status = openTrace(); status != kExitOk) return status;
    runWithTrace();
    finishTrace();
    sim::releasePictureCaches();
    return status_;
  }

 private:
  // What the options leave to be decided before anything runs.
  int checkOptions() {
    if (args_.live) {
      if (const std::string problem = sim::liveModeProblem(); !problem.empty()) {
        std::cerr << "velkor-sim: --live: " << problem << "\n";
        return kExitFailed;
      }
    }
    const bool interactive =
        args_.scripts.size() == 1 && args_.scripts.front() == "-" && isatty(STDIN_FILENO) != 0;
    settingsPath_ = args_.settings;
    if (settingsPath_.empty() && interactive) settingsPath_ = sim::userSettingsFile();
    if (args_.noSettings) settingsPath_.clear();
    return kExitOk;
  }

  // No file the run reads is ever opened for writing, and no two outputs are one file.
  int guardFiles() {
    for (const std::string& script : args_.scripts) {
      if (script != "-") guard_.addInput(script, "script");
    }
    guard_.addInput(args_.plugin, "module");
    if (!settingsPath_.empty()) {
      if (std::string clash = guard_.checkOutput(settingsPath_); !clash.empty()) {
        std::cerr << "velkor-sim: refusing to keep settings in " << settingsPath_ << ": " << clash
                  << "\n";
        return kExitUsage;
      }
      // The settings file is read and then written: no other output may be it.
      guard_.addOutput(settingsPath_, "settings file");
      guard_.addInput(settingsPath_, "settings file");
    }
    if (!args_.record.empty()) {
      if (std::string clash = guard_.checkOutput(args_.record); !clash.empty()) {
        std::cerr << "velkor-sim: refusing to record onto " << args_.record << ": " << clash
                  << "\n";
        return kExitUsage;
      }
      guard_.addOutput(args_.record, "recording");
    }
    return kExitOk;
  }

  int openTrace() {
    if (args_.trace == "-") {
      // Standard output may be redirected onto an input ("--trace - s.vsim >>s.vsim").
      if (std::string clash = guard_.checkOutput("/dev/stdout"); !clash.empty()) {
        std::cerr << "velkor-sim: refusing to write the trace to standard output: " << clash
                  << "\n";
        return kExitUsage;
      }
      traceFile_ = stdout;
    } else if (!args_.trace.empty()) {
      if (std::string clash = guard_.checkOutput(args_.trace); !clash.empty()) {
        std::cerr << "velkor-sim: refusing to write the trace onto " << args_.trace << ": " << clash
                  << "\n";
        return kExitUsage;
      }
      guard_.addOutput(args_.trace, "trace");
      std::string error;
      traceOutput_ = sim::OutputFile::create(args_.trace, error);
      if (!traceOutput_) {
        std::cerr << "velkor-sim: cannot write trace " << args_.trace << ": " << error << "\n";
        return kExitFailed;
      }
      traceFile_ = traceOutput_->stream();
    }
    return kExitOk;
  }

  // Everything that writes to the trace: the module, the scripts, live mode, the settings.
  void runWithTrace() {
    std::unique_ptr<sim::TraceWriter> trace;
    if (traceFile_ != nullptr) trace = std::make_unique<sim::TraceWriter>(traceFile_);
    Velkor::Host host;
    sim::Options options;
    options.projection = Velkor::ScreenProjection::forSize(args_.width, args_.height);
    options.showProgress = true;
    options.guard = &guard_;
    sim::Simulator simulator(host, trace.get(), options);

    std::unique_ptr<Velkor::LoadedModule> module = loadModule(host, simulator);
    if (module) {
      std::optional<Velkor::SettingsFile> settings = loadSettings(host.console());
      const auto started = std::chrono::steady_clock::now();
      runScripts(simulator, trace.get());
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
      if (std::string error = simulator.stopRecording(); !error.empty()) {
        std::cerr << "velkor-sim: " << error << "\n";
        noteFailure(status_, kExitFailed);
      }
      if (settings) saveSettings(*settings, host.console());
      if (!module->unload()) noteFailure(status_, kExitFailed);  // it threw while unloading
      if (args_.stats) printStats(simulator, took.count());
    }
    if (trace && !trace->flush()) {
      std::cerr << "velkor-sim: writing the trace " << args_.trace << " failed\n";
      noteFailure(status_, kExitFailed);
      if (traceOutput_) traceOutput_->discard();  // an earlier trace there is kept
    } else if (trace && args_.trace != "-") {
      written_.insert(written_.begin(), args_.trace);
    }
    if (module) {
      for (const std::string& file : simulator.writtenFiles()) written_.push_back(file);
      std::cerr << sim::runSummary(simulator.ticks(), simulator.frames(),
                                   simulator.unchangedFrames(), simulator.turnGraphs(), written_)
                << "\n";
    }
  }

  // The module, and the recording that --record starts with it; null when either failed.
  std::unique_ptr<Velkor::LoadedModule> loadModule(Velkor::Host& host, sim::Simulator& simulator) {
    auto loaded = Velkor::LoadedModule::load(host, Velkor::ModuleFile::open(args_.plugin));
    if (!loaded) {
      std::cerr << "velkor-sim: " << loaded.message() << "\n";
      status_ = kExitFailed;
      return nullptr;
    }
    std::unique_ptr<Velkor::LoadedModule> module = std::move(loaded).value();
    if (!args_.record.empty()) {
      if (std::string error = simulator.startRecording(args_.record); !error.empty()) {
        std::cerr << "velkor-sim: --record: " << error << "\n";
        module->unload();
        status_ = kExitFailed;
        return nullptr;
      }
    }
    return module;
  }

  std::optional<Velkor::SettingsFile> loadSettings(Velkor::Console& console) {
    std::optional<Velkor::SettingsFile> settings;
    if (settingsPath_.empty()) return settings;
    settings.emplace(settingsPath_);
    for (const std::string& problem : settings->load(console)) {
      std::cerr << "velkor-sim: settings: " << problem << "\n";
    }
    return settings;
  }

  void runScripts(sim::Simulator& simulator, sim::TraceWriter* trace) {
    for (const std::string& script : args_.scripts) {
      status_ = runScript(simulator, trace, script);
      if (status_ != kExitOk) return;
    }
    if (args_.live) status_ = sim::runLive(simulator, args_.liveOptions);
  }

  // Writes the saved console variables back when one changed, making the settings folder when
  // needed. A settings file named with --settings that cannot be saved fails the run.
  void saveSettings(Velkor::SettingsFile& settings, const Velkor::Console& console) {
    const std::filesystem::path folder = std::filesystem::path(settings.path()).parent_path();
    std::error_code ignored;
    if (!folder.empty() && settings.usable()) std::filesystem::create_directories(folder, ignored);
    auto saved = settings.save(console);
    if (!saved) {
      std::cerr << "velkor-sim: settings not saved: " << saved.message() << "\n";
      if (!args_.settings.empty()) noteFailure(status_, kExitFailed);
      return;
    }
    if (saved->wrote) written_.push_back(settings.path());
    for (const std::string& message : saved->skipped) {
      std::cerr << "velkor-sim: settings: " << message << "\n";
    }
  }

  void printStats(const sim::Simulator& simulator, double seconds) const {
    std::cerr << "velkor-sim: " << simulator.ticks() << " ticks, " << simulator.frames()
              << " frames, " << simulator.counted().total() << " counted canvas calls in "
              << seconds << " s";
    if (seconds > 0.0) {
      std::cerr << " (" << static_cast<double>(simulator.ticks()) / seconds << " ticks/s)";
    }
    std::cerr << "\n";
  }

  // Puts the trace in place, unless the run has taken its file as an input since it started.
  void finishTrace() {
    if (!traceOutput_ || traceOutput_->stream() == nullptr) return;
    if (std::string clash = guard_.findInput(args_.trace); !clash.empty()) {
      std::cerr << "velkor-sim: the trace is not written onto " << args_.trace << ": " << clash
                << "\n";
      traceOutput_->discard();
      noteFailure(status_, kExitUsage);
    } else if (std::string error; !traceOutput_->commit(error)) {
      std::cerr << "velkor-sim: writing the trace " << args_.trace << " failed: " << error << "\n";
      noteFailure(status_, kExitFailed);
    }
  }

  sim::Arguments args_;
  std::string settingsPath_;
  sim::OutputGuard guard_;
  std::FILE* traceFile_ = nullptr;
  std::unique_ptr<sim::OutputFile> traceOutput_;
  std::vector<std::string> written_;
  int status_ = kExitOk;
};

}  // namespace

int main(int argc, char** argv) {
  sim::Arguments args;
  switch (sim::parseCommandLine(argc, argv, args)) {
    case sim::ParseOutcome::Run:
      break;
    case sim::ParseOutcome::Exit:
      return kExitOk;
    case sim::ParseOutcome::Error:
      return kExitUsage;
  }
  if (args.plugin.empty()) args.plugin = defaultPlugin(argv[0]);
  if (args.scripts.empty() && !args.live) args.scripts.push_back("-");
  return Run(std::move(args)).execute();
}
