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
#include "inprocess_host/ModuleError.h"
#include "inprocess_host/SettingsFile.h"
#include "sim/app/CommandLine.h"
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

std::string defaultPlugin(const char* argv0) {
  return (sim::programPath(argv0).parent_path() / CORVANE_MODULE_FILE_NAME).string();
}

// Reads the console line by line (on a terminal with a prompt, line editing and history),
// answering each line in one line on standard output and reporting each error in one line on
// standard error, and going on; "quit", "exit", the end of input or a failed plugin ends it.
bool runInteractive(sim::Simulator& simulator, sim::TraceWriter* trace) {
  std::string line;
  // What loading the plugin logged; a failed write is reported at the end of the run.
  if (trace != nullptr) static_cast<void>(trace->flush());
  const bool terminal = isatty(STDIN_FILENO) != 0;
  std::unique_ptr<sim::LineEditor> editor;
  if (terminal) {
    editor = sim::makeLineEditor(sim::userHistoryFile(), [&simulator](const std::string& prefix) {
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

// Writes the saved console variables back, making the settings folder when needed.
void saveSettings(Velkor::SettingsFile& settings, const Velkor::Console& console,
                  std::vector<std::string>& written) {
  std::vector<std::string> skipped;
  const std::filesystem::path folder = std::filesystem::path(settings.path()).parent_path();
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  if (std::string error = settings.save(console, skipped); !error.empty()) {
    std::cerr << "velkor-sim: settings not saved: " << error << "\n";
  } else if (settings.wroteLastSave()) {
    written.push_back(settings.path());
  }
  for (const std::string& message : skipped) {
    std::cerr << "velkor-sim: settings: " << message << "\n";
  }
}

// Runs one script; returns 0, or the exit status after reporting its error.
int runScript(sim::Simulator& simulator, sim::TraceWriter* trace, const std::string& script,
              bool interactive) {
  std::unique_ptr<sim::FileSource> source;
  std::string name = script;
  if (script == "-") {
    if (interactive) return runInteractive(simulator, trace) ? 0 : 1;
    source = sim::FileSource::standardInput();
    name = "<stdin>";
  } else {
    auto opened = sim::FileSource::open(script);
    if (!opened) {
      std::cerr << script << ": cannot read script: " << opened.message() << "\n";
      return 2;
    }
    source = std::move(*opened);
  }
  sim::LineReader lines(*source);
  if (Velkor::Status error = simulator.runLines(lines, name); !error) {
    if (trace != nullptr) static_cast<void>(trace->flush());
    std::cerr << error.message() << "\n";
    return simulator.pluginFailed() ? 1 : 2;
  }
  return 0;
}

// Ends the trace file: it takes the destination's place only when it was written whole, is no
// input of the run, and the run got as far as running something (a run that failed before its
// module was loaded leaves an earlier trace as it was). Returns true when it was written; a
// new status, if any, goes to status.
bool finishTrace(sim::TraceWriter& trace, sim::OutputFile* output, bool ran,
                 const sim::OutputGuard& guard, const std::string& path, int& status) {
  const auto failWith = [&status](int code) {
    if (status == 0) status = code;
  };
  if (Velkor::Status flushed = trace.flush(); !flushed) {
    std::cerr << "velkor-sim: cannot write the trace " << path << ": " << flushed.message() << "\n";
    if (output != nullptr) output->discard();
    failWith(1);
    return false;
  }
  if (output == nullptr) return false;  // standard output: nothing to put in place
  // The run may have taken the trace's file as an input since it started (a replay).
  if (Velkor::Status clash = guard.findInput(path); !clash) {
    std::cerr << "velkor-sim: the trace is not written onto " << path << ": " << clash.message()
              << "\n";
    output->discard();
    failWith(2);
    return false;
  }
  if (!ran) {
    output->discard();
    return false;
  }
  if (Velkor::Status committed = output->commit(); !committed) {
    std::cerr << "velkor-sim: " << committed.message() << "\n";
    failWith(1);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  sim::Arguments args;
  switch (sim::parseCommandLine(argc, argv, args)) {
    case sim::ParseOutcome::Run:
      break;
    case sim::ParseOutcome::Exit:
      return 0;
    case sim::ParseOutcome::Error:
      return 2;
  }
  if (args.plugin.empty()) args.plugin = defaultPlugin(argv[0]);
  if (args.scripts.empty() && !args.live) args.scripts.push_back("-");
  if (args.live) {
    if (const Velkor::Status live = sim::liveModeAvailable(); !live) {
      std::cerr << "velkor-sim: --live: " << live.message() << "\n";
      return 1;
    }
  }
  if (args.interactive &&
      std::find(args.scripts.begin(), args.scripts.end(), "-") == args.scripts.end()) {
    args.scripts.push_back("-");  // the scripts, then the console
  }
  const bool interactive =
      args.interactive ||
      (args.scripts.size() == 1 && args.scripts.front() == "-" && isatty(STDIN_FILENO) != 0);
  std::string settingsPath = args.settings;
  if (settingsPath.empty() && interactive) settingsPath = sim::userSettingsFile();
  if (args.noSettings) settingsPath.clear();

  // No file the run reads is ever opened for writing, and no file is written twice: every
  // output (trace, recording, settings, pictures) is claimed from the guard.
  sim::OutputGuard guard;
  for (const std::string& script : args.scripts) {
    if (script != "-") guard.addInput(script, "script");
  }
  guard.addInput(args.plugin, "module");
  if (!settingsPath.empty()) {
    if (Velkor::Status clash = guard.addSettings(settingsPath); !clash) {
      std::cerr << "velkor-sim: refusing to use the settings file " << settingsPath << ": "
                << clash.message() << "\n";
      return 2;
    }
  }
  if (!args.record.empty()) {
    if (Velkor::Status clash = guard.claimOutput(args.record, "recording", true); !clash) {
      std::cerr << "velkor-sim: refusing to record onto " << args.record << ": " << clash.message()
                << "\n";
      return 2;
    }
  }
  std::FILE* traceFile = nullptr;
  std::unique_ptr<sim::OutputFile> traceOutput;
  if (args.trace == "-") {
    // Standard output may be redirected onto an input ("--trace - s.vsim >>s.vsim").
    if (Velkor::Status clash = guard.checkOutput("/dev/stdout"); !clash) {
      std::cerr << "velkor-sim: refusing to write the trace to standard output: " << clash.message()
                << "\n";
      return 2;
    }
    traceFile = stdout;
  } else if (!args.trace.empty()) {
    if (Velkor::Status clash = guard.claimOutput(args.trace, "trace"); !clash) {
      std::cerr << "velkor-sim: refusing to write the trace onto " << args.trace << ": "
                << clash.message() << "\n";
      return 2;
    }
    auto created = sim::OutputFile::create(args.trace);
    if (!created) {
      std::cerr << "velkor-sim: " << created.message() << "\n";
      return 1;
    }
    traceOutput = std::move(*created);
    traceFile = traceOutput->stream();
  }

  int status = 0;
  std::vector<std::string> written;
  {
    std::unique_ptr<sim::TraceWriter> trace;
    if (traceFile != nullptr) trace = std::make_unique<sim::TraceWriter>(traceFile);
    Velkor::Host host;
    sim::Options options;
    options.projection = Velkor::ScreenProjection::forSize(args.width, args.height);
    options.showProgress = true;
    options.guard = &guard;
    sim::Simulator simulator(host, trace.get(), options);

    std::unique_ptr<Velkor::LoadedModule> module;
    try {
      module = Velkor::LoadedModule::load(host, Velkor::ModuleFile::open(args.plugin));
    } catch (const Velkor::ModuleError& error) {
      std::cerr << "velkor-sim: " << error.what() << "\n";
      status = 1;
    }
    if (module && !args.record.empty()) {
      if (Velkor::Status error = simulator.startRecording(args.record); !error) {
        std::cerr << "velkor-sim: --record: " << error.message() << "\n";
        module->unload();
        module.reset();
        status = 1;
      }
    }
    std::optional<Velkor::SettingsFile> settings;
    if (module && !settingsPath.empty()) {
      settings.emplace(settingsPath);
      for (const std::string& problem : settings->load(host.console())) {
        std::cerr << "velkor-sim: settings: " << problem << "\n";
      }
    }
    if (module) {
      const auto started = std::chrono::steady_clock::now();
      for (const std::string& script : args.scripts) {
        status = runScript(simulator, trace.get(), script,
                           args.interactive || isatty(STDIN_FILENO) != 0);
        if (status != 0 || host.console().quitRequested()) break;
      }
      if (status == 0 && args.live && !host.console().quitRequested()) {
        status = sim::runLive(simulator, args.liveOptions);
      }
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
      if (Velkor::Status error = simulator.stopRecording(); !error) {
        std::cerr << "velkor-sim: " << error.message() << "\n";
        if (status == 0) status = 1;
      }
      if (settings) saveSettings(*settings, host.console(), written);
      if (!module->unload() && status == 0) status = 1;  // it threw while unloading
      if (args.stats) {
        const double seconds = took.count();
        std::cerr << "velkor-sim: " << simulator.ticks() << " ticks, " << simulator.frames()
                  << " frames, " << simulator.counted().total() << " counted canvas calls in "
                  << seconds << " s";
        if (seconds > 0.0) {
          std::cerr << " (" << static_cast<double>(simulator.ticks()) / seconds << " ticks/s)";
        }
        std::cerr << "\n";
      }
    }
    if (trace &&
        finishTrace(*trace, traceOutput.get(), module != nullptr, guard, args.trace, status)) {
      written.insert(written.begin(), args.trace);
    }
    if (module) {
      for (const std::string& file : simulator.writtenFiles()) written.push_back(file);
      std::cerr << sim::runSummary(simulator.ticks(), simulator.frames(),
                                   simulator.unchangedFrames(), simulator.turnGraphs(), written)
                << "\n";
    }
  }
  sim::releasePictureCaches();
  return status;
}
