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

#include "base/PortableMathEnvironment.h"
#include "inprocess_host/plugins/LoadedModule.h"
#include "inprocess_host/plugins/PluginCommands.h"
#include "inprocess_host/settings/SettingsFile.h"
#include "inprocess_host/settings/TemporaryFileHook.h"
#include "inprocess_host/support/ExitStatus.h"
#include "sim/app/CommandLine.h"
#include "sim/app/ExpectedTrace.h"
#include "sim/app/LineEditor.h"
#include "sim/app/ProgramPath.h"
#include "sim/app/RunSummary.h"
#include "sim/app/UserPaths.h"
#include "sim/files/InputFile.h"
#include "sim/files/OutputFile.h"
#include "sim/files/OutputGuard.h"
#include "sim/files/TemporaryFiles.h"
#include "sim/files/TextFile.h"
#include "sim/live/LiveMode.h"
#include "sim/picture/SceneRenderer.h"
#include "sim/report/ReportPage.h"
#include "sim/report/TriesCsv.h"
#include "sim/script/Simulator.h"

namespace {

using sim::exitStatusFor;
using sim::kExitFailed;
using sim::kExitOk;
using sim::kExitUsage;

// The later status wins only over success: the first failure decides the exit status.
void noteFailure(int& status, int failure) {
  if (status == kExitOk) status = failure;
}

// Set once main has done its work: an exit before that was made by a module (exit() in its
// code), which ends the run as a failure.
bool runFinished = false;

// At any exit: the temporary files of unfinished outputs go (earlier outputs are in place
// already). An exit that a module made is never a success.
void atExit() {
  sim::removeTemporaryFiles();
  if (runFinished) return;
  std::cout.flush();
  std::cerr << "velkor-sim: the run was ended by the plugin (it called exit)\n" << std::flush;
  std::fflush(nullptr);
  std::_Exit(kExitFailed);
}

std::string defaultPlugin(const char* argv0) {
  return (sim::programPath(argv0).parent_path() / CORVANE_MODULE_FILE_NAME).string();
}

// The line editor's history file, read and written like the run's other files: one that is no
// regular file, is larger than kMaxHistoryFile or is one of the run's inputs or outputs is not
// used (a note says so), and the session goes on without a history.
std::string historyFile(sim::OutputGuard& guard) {
  std::string path = sim::userHistoryFile();
  if (path.empty()) return path;
  std::error_code missing;
  Velkor::Status usable;
  if (std::filesystem::exists(std::filesystem::symlink_status(path, missing))) {
    usable = sim::checkTextFile(path, sim::kMaxHistoryFile);
  }
  if (usable) usable = guard.addReadWrite(path, "history");
  if (!usable) {
    std::cerr << "velkor-sim: the history " << path << " is not used: " << usable.message() << "\n";
    path.clear();
  }
  return path;
}

// Reads the console line by line (on a terminal with a prompt, line editing and history),
// answering each line in one line on standard output and reporting each error in one line on
// standard error, and going on; "quit", "exit", the end of input or a failed plugin ends it.
// At a terminal, Ctrl-C cancels the line being typed and at an empty prompt ends the run as
// Ctrl-D does (the line editor sees to it).
bool runInteractive(sim::Simulator& simulator, sim::TraceWriter* trace, sim::OutputGuard& guard) {
  std::string line;
  // What loading the plugin logged; a failed write is reported at the end of the run.
  if (trace != nullptr) static_cast<void>(trace->flush());
  const bool terminal = isatty(STDIN_FILENO) != 0;
  std::unique_ptr<sim::LineEditor> editor;
  if (terminal) {
    editor = sim::makeLineEditor(historyFile(guard), [&simulator](const std::string& prefix) {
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
      std::cerr << answer.message() << "\n";
      if (simulator.host().anyFailed()) return false;
    } else if (!answer->empty()) {
      std::cout << *answer << "\n" << std::flush;
    }
  }
  if (terminal) std::cerr << "\n";
  return true;
}

// Runs one script; returns kExitOk, or the exit status after reporting its error.
int runScript(sim::Simulator& simulator, sim::TraceWriter* trace, const std::string& script,
              bool interactive, sim::OutputGuard& guard) {
  std::unique_ptr<sim::FileSource> source;
  std::string name = script;
  if (script == "-") {
    if (interactive) return runInteractive(simulator, trace, guard) ? kExitOk : kExitFailed;
    source = sim::FileSource::standardInput();
    name = "<stdin>";
  } else {
    auto opened = sim::FileSource::open(script);
    if (!opened) {
      std::cerr << script << ": cannot read script: " << opened.message() << "\n";
      return exitStatusFor(opened.kind());
    }
    source = std::move(*opened);
  }
  sim::LineReader lines(*source);
  if (Velkor::Status error = simulator.runLines(lines, name); !error) {
    if (trace != nullptr) static_cast<void>(trace->flush());
    std::cerr << error.message() << "\n";
    return simulator.pluginFailed() ? kExitFailed : exitStatusFor(error.kind());
  }
  return kExitOk;
}

// --expect: 0 when the trace is the expected one; else the first difference and 1.
int checkExpected(const std::string& path, std::string_view trace, const std::string& actualName) {
  auto difference = sim::compareWithExpected(path, trace, actualName);
  if (!difference) {
    std::cerr << "velkor-sim: --expect: " << difference.message() << "\n";
    return exitStatusFor(difference.kind());
  }
  if (!difference->has_value()) return kExitOk;
  std::cerr << "velkor-sim: the trace differs from the expected trace " << path
            << " (after a deliberate change, --update-expected rewrites it)\n"
            << **difference;
  return exitStatusFor(Velkor::ErrorKind::mismatch);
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
    sim::releasePictureCaches();
    return status_;
  }

 private:
  // What the options leave to be decided before anything runs.
  int checkOptions() {
    if (args_.live) {
      if (const Velkor::Status live = sim::liveModeAvailable(); !live) {
        std::cerr << "velkor-sim: --live: " << live.message() << "\n";
        return kExitFailed;
      }
    }
    if (args_.interactive &&
        std::find(args_.scripts.begin(), args_.scripts.end(), "-") == args_.scripts.end()) {
      args_.scripts.push_back("-");  // the scripts, then the console
    }
    // A live window is interactive too: its console's changes are kept as at the prompt.
    const bool interactive =
        args_.interactive || args_.live ||
        (args_.scripts.size() == 1 && args_.scripts.front() == "-" && isatty(STDIN_FILENO) != 0);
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
      // The settings file is read and then written: no other input or output may be it.
      if (Velkor::Status clash = guard_.addReadWrite(settingsPath_, "settings file"); !clash) {
        std::cerr << "velkor-sim: refusing to keep settings in " << settingsPath_ << ": "
                  << clash.message() << "\n";
        return exitStatusFor(clash.kind());
      }
    }
    if (!args_.expect.empty()) {
      if (!args_.updateExpected) {
        guard_.addInput(args_.expect, "expected trace");
        if (Velkor::Status readable = sim::expectedTraceReadable(args_.expect); !readable) {
          std::cerr << "velkor-sim: --expect: " << readable.message() << "\n";
          return exitStatusFor(readable.kind());
        }
      } else if (Velkor::Status clash = guard_.claimOutput(args_.expect, "expected trace");
                 !clash) {
        std::cerr << "velkor-sim: refusing to write the expected trace onto " << args_.expect
                  << ": " << clash.message() << "\n";
        return exitStatusFor(clash.kind());
      }
    }
    if (!args_.report.empty()) {
      if (Velkor::Status clash = guard_.claimOutput(args_.report, "report"); !clash) {
        std::cerr << "velkor-sim: refusing to write the report onto " << args_.report << ": "
                  << clash.message() << "\n";
        return kExitUsage;
      }
    }
    if (!args_.tries.empty()) {
      if (Velkor::Status clash = guard_.claimOutput(args_.tries, "tries"); !clash) {
        std::cerr << "velkor-sim: refusing to write the tries onto " << args_.tries << ": "
                  << clash.message() << "\n";
        return kExitUsage;
      }
    }
    if (!args_.record.empty()) {
      if (Velkor::Status clash = guard_.claimOutput(args_.record, "recording", true); !clash) {
        std::cerr << "velkor-sim: refusing to record onto " << args_.record << ": "
                  << clash.message() << "\n";
        return exitStatusFor(clash.kind());
      }
    }
    return kExitOk;
  }

  int openTrace() {
    if (args_.trace == "-") {
      // Standard output may be redirected onto an input ("--trace - s.vsim >>s.vsim").
      if (Velkor::Status clash = guard_.checkOutput("/dev/stdout"); !clash) {
        std::cerr << "velkor-sim: refusing to write the trace to standard output: "
                  << clash.message() << "\n";
        return exitStatusFor(clash.kind());
      }
      traceFile_ = stdout;
    } else if (!args_.trace.empty()) {
      if (Velkor::Status clash = guard_.claimOutput(args_.trace, "trace"); !clash) {
        std::cerr << "velkor-sim: refusing to write the trace onto " << args_.trace << ": "
                  << clash.message() << "\n";
        return exitStatusFor(clash.kind());
      }
      auto created = sim::OutputFile::create(args_.trace);
      if (!created) {
        std::cerr << "velkor-sim: " << created.message() << "\n";
        return exitStatusFor(created.kind());
      }
      traceOutput_ = std::move(*created);
      traceFile_ = traceOutput_->stream();
    }
    return kExitOk;
  }

  // Everything that writes to the trace: the plugins, the scripts, live mode, the settings.
  void runWithTrace() {
    std::unique_ptr<sim::TraceWriter> trace;
    if (!args_.expect.empty()) {
      trace = std::make_unique<sim::TraceWriter>();  // kept whole for the comparison
    } else if (traceFile_ != nullptr) {
      trace = std::make_unique<sim::TraceWriter>(traceFile_);
    }
    Velkor::Host host;
    sim::Options options;
    options.projection = Velkor::ScreenProjection::forSize(args_.width, args_.height);
    options.showProgress = true;
    options.guard = &guard_;
    sim::Simulator simulator(host, trace.get(), options);
    std::optional<sim::DriveRecorder> report;
    if (!args_.report.empty()) {
      report.emplace(options.projection, args_.width, args_.height);
      simulator.setReport(&*report);
    }

    // The plugins of the run: --plugin, and those the console's "plugin" command loads. Each
    // module file is an input no output may replace; each plugin gets its own saved values
    // when it loads and has them saved before it unloads.
    std::optional<Velkor::SettingsFile> settings = readSettings();
    if (settings) {
      // What a person typed (the live window's console, the interactive prompt) is saved; what
      // a script set applies to its run only.
      settings->chooseSaved([&simulator](const std::string& name) {
        return simulator.typedSettings().contains(name);
      });
    }
    Velkor::PluginCommands plugins(host);
    plugins.afterLoad = [&](Velkor::LoadedModule& module, const std::string& name) {
      guard_.addInput(module.path(), "module");
      if (!settings) return;
      for (const std::string& problem : settings->apply(host.console(), name, module.module())) {
        std::cerr << "velkor-sim: settings: " << problem << "\n";
      }
    };
    plugins.beforeUnload = [&](Velkor::LoadedModule& module, const std::string& name) {
      if (settings) saveSettings(*settings, host.console(), name, module.module());
    };
    const bool started = loadPlugin(plugins, simulator);
    if (started) {
      plugins.registerCommand();
      const auto began = std::chrono::steady_clock::now();
      runScripts(simulator, trace.get());
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
      if (Velkor::Status error = simulator.stopRecording(); !error) {
        std::cerr << "velkor-sim: " << error.message() << "\n";
        noteFailure(status_, exitStatusFor(error.kind()));
      }
      // Every plugin still loaded has its values saved as it unloads.
      if (Velkor::Status unloaded = plugins.unloadAll(); !unloaded) {
        noteFailure(status_, exitStatusFor(unloaded.kind()));  // one threw while unloading
      }
      if (args_.stats) printStats(simulator, took.count());
      if (report) {
        simulator.setReport(nullptr);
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
    if (started && status_ == kExitOk && !args_.expect.empty()) {
      if (args_.updateExpected) {
        if (Velkor::Status wrote = sim::writeExpected(args_.expect, trace->text()); !wrote) {
          std::cerr << "velkor-sim: --update-expected: " << wrote.message() << "\n";
          status_ = exitStatusFor(wrote.kind());
        } else {
          written_.push_back(args_.expect);
        }
      } else {
        status_ =
            checkExpected(args_.expect, trace->text(),
                          args_.trace.empty() || args_.trace == "-" ? "(this run)" : args_.trace);
      }
    }
    if (started) {
      for (const std::string& file : simulator.writtenFiles()) written_.push_back(file);
      written_.insert(written_.end(), live_.pictures.begin(), live_.pictures.end());
      std::cerr << sim::runSummary(simulator.ticks(), simulator.frames() + live_.frames,
                                   simulator.unchangedFrames(), simulator.emptyFrames(), written_)
                << "\n";
    }
  }

  // The first plugin, and the recording that --record starts with it; false when either failed.
  bool loadPlugin(Velkor::PluginCommands& plugins, sim::Simulator& simulator) {
    if (auto first = plugins.load(args_.plugin); !first) {
      std::cerr << "velkor-sim: " << first.message() << "\n";
      status_ = exitStatusFor(first.kind());
      return false;
    }
    if (!args_.record.empty()) {
      if (Velkor::Status error = simulator.startRecording(args_.record); !error) {
        std::cerr << "velkor-sim: --record: " << error.message() << "\n";
        static_cast<void>(plugins.unloadAll());
        status_ = exitStatusFor(error.kind());
        return false;
      }
    }
    return true;
  }

  // The settings file, read before any plugin loads (each takes its section as it loads).
  std::optional<Velkor::SettingsFile> readSettings() {
    std::optional<Velkor::SettingsFile> settings;
    if (settingsPath_.empty()) return settings;
    settings.emplace(settingsPath_);
    for (const std::string& problem : settings->read()) {
      std::cerr << "velkor-sim: settings: " << problem << "\n";
    }
    return settings;
  }

  void runScripts(sim::Simulator& simulator, sim::TraceWriter* trace) {
    Velkor::Console& console = simulator.host().console();
    // A failure noted meanwhile (a settings file not saved as a plugin unloaded) is kept.
    for (const std::string& script : args_.scripts) {
      const int status = runScript(simulator, trace, script,
                                   args_.interactive || isatty(STDIN_FILENO) != 0, guard_);
      noteFailure(status_, status);
      if (status != kExitOk || console.quitRequested()) return;
    }
    if (args_.live) {
      live_ = sim::runLive(simulator, args_.liveOptions);
      noteFailure(status_, live_.status);
    }
  }

  // Writes a plugin's saved console variables back when one changed, making the settings folder
  // when needed. A settings file named with --settings that cannot be saved fails the run.
  void saveSettings(Velkor::SettingsFile& settings, const Velkor::Console& console,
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
      std::cerr << "velkor-sim: settings not saved: " << saved.message() << "\n";
      if (!args_.settings.empty()) noteFailure(status_, exitStatusFor(saved.kind()));
      return;
    }
    if (saved->wrote &&
        std::find(written_.begin(), written_.end(), settings.path()) == written_.end()) {
      written_.push_back(settings.path());
    }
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

  // Writes the tries as CSV unless the run has since read the file (a replay).
  void writeTries(const sim::TryLog& tries) {
    if (Velkor::Status clash = guard_.findInput(args_.tries); !clash) {
      std::cerr << "velkor-sim: the tries are not written onto " << args_.tries << ": "
                << clash.message() << "\n";
      noteFailure(status_, kExitUsage);
      return;
    }
    if (Velkor::Status wrote = sim::writeTriesCsv(args_.tries, tries.tries()); !wrote) {
      std::cerr << "velkor-sim: " << wrote.message() << "\n";
      noteFailure(status_, kExitFailed);
      return;
    }
    written_.push_back(args_.tries);
  }

  // Writes the drive report unless the run has since read its file (a replay).
  void writeReport(const sim::DriveRecorder& report) {
    if (Velkor::Status clash = guard_.findInput(args_.report); !clash) {
      std::cerr << "velkor-sim: the report is not written onto " << args_.report << ": "
                << clash.message() << "\n";
      noteFailure(status_, kExitUsage);
      return;
    }
    std::string title;
    for (const std::string& script : args_.scripts) {
      title +=
          (title.empty() ? "" : " ") + (script == "-" ? std::string("standard input") : script);
    }
    if (args_.live) title += title.empty() ? "live drive" : " and a live drive";
    if (Velkor::Status wrote = sim::writeReport(args_.report, report, title); !wrote) {
      std::cerr << "velkor-sim: " << wrote.message() << "\n";
      noteFailure(status_, kExitFailed);
      return;
    }
    written_.push_back(args_.report);
  }

  // Ends the trace file: it takes the destination's place only when it was written whole, is
  // no input of the run, and the run got as far as running something (a run that failed before
  // its module was loaded leaves an earlier trace as it was). True when it was written.
  bool finishTrace(sim::TraceWriter& trace, bool ran) {
    if (Velkor::Status flushed = trace.flush(); !flushed) {
      std::cerr << "velkor-sim: cannot write the trace " << args_.trace << ": " << flushed.message()
                << "\n";
      if (traceOutput_) traceOutput_->discard();
      noteFailure(status_, exitStatusFor(flushed.kind()));
      return false;
    }
    if (!traceOutput_) return false;  // standard output: nothing to put in place
    // The run may have taken the trace's file as an input since it started (a replay).
    if (Velkor::Status clash = guard_.findInput(args_.trace); !clash) {
      std::cerr << "velkor-sim: the trace is not written onto " << args_.trace << ": "
                << clash.message() << "\n";
      traceOutput_->discard();
      noteFailure(status_, exitStatusFor(clash.kind()));
      return false;
    }
    if (!ran) {
      traceOutput_->discard();
      return false;
    }
    if (Velkor::Status committed = traceOutput_->commit(); !committed) {
      std::cerr << "velkor-sim: " << committed.message() << "\n";
      noteFailure(status_, exitStatusFor(committed.kind()));
      return false;
    }
    return true;
  }

  sim::Arguments args_;
  std::string settingsPath_;
  sim::OutputGuard guard_;
  std::FILE* traceFile_ = nullptr;
  std::unique_ptr<sim::OutputFile> traceOutput_;
  std::vector<std::string> written_;
  sim::LiveOutcome live_;  // the live window's frames and pictures, when there is one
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
  // The car model's sin, cos and atan2 give the same bits on every system only in this environment.
  if (!portableMathEnvironmentHolds()) {
    std::cerr << "velkor-sim: floating point here does not round to nearest or flushes subnormal "
                 "numbers to zero (a program linked with -ffast-math does); the car model needs "
                 "the standard environment\n";
    return kExitFailed;
  }
  // A run ended by a signal, a crash or an exit a module made leaves no half-written trace,
  // recording or picture behind.
  sim::removeTemporaryFilesOnSignals();
  std::atexit(atExit);
#ifndef _WIN32
  // The Windows C runtime the cross build links has no quick_exit.
  std::at_quick_exit(atExit);
#endif
  // The settings file's temporary file too, which the host library writes.
  Velkor::setTemporaryFileHook({&sim::rememberTemporaryFile, &sim::forgetTemporaryFile});
  if (args.plugin.empty()) args.plugin = defaultPlugin(argv[0]);
  if (args.scripts.empty() && !args.live) args.scripts.push_back("-");
  const int status = Run(std::move(args)).execute();
  runFinished = true;
  return status;
}
