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
#include "inprocess_host/PluginCommands.h"
#include "inprocess_host/SettingsFile.h"
#include "sim/app/CommandLine.h"
#include "sim/app/ExpectedTrace.h"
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

// Reads a terminal line by line with a prompt, line editing and history, reporting errors and
// going on; a failed plugin ends it.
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

// Writes the saved console variables back, making the settings folder when needed.
void saveSettings(Velkor::SettingsFile& settings, const Velkor::Console& console,
                  std::vector<std::string>& written) {
  std::vector<std::string> skipped;
  const std::filesystem::path folder = std::filesystem::path(settings.path()).parent_path();
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  if (std::string error = settings.save(console, skipped); !error.empty()) {
    std::cerr << "velkor-sim: settings not saved: " << error << "\n";
  } else if (settings.wroteLastSave() &&
             std::find(written.begin(), written.end(), settings.path()) == written.end()) {
    written.push_back(settings.path());
  }
  for (const std::string& message : skipped) {
    std::cerr << "velkor-sim: settings: " << message << "\n";
  }
}

// Runs one script; returns 0, or the exit status after reporting its error.
int runScript(sim::Simulator& simulator, sim::TraceWriter* trace, const std::string& script) {
  std::unique_ptr<sim::FileSource> source;
  std::string name = script;
  if (script == "-") {
    if (isatty(STDIN_FILENO)) return runInteractive(simulator, trace) ? 0 : 1;
    source = sim::FileSource::standardInput();
    name = "<stdin>";
  } else {
    std::string error;
    source = sim::FileSource::open(script, error);
    if (!source) {
      std::cerr << script << ": cannot read script: " << error << "\n";
      return 2;
    }
  }
  sim::LineReader lines(*source);
  if (auto error = simulator.runLines(lines, name)) {
    if (trace != nullptr) trace->flush();
    std::cerr << error->text() << "\n";
    return error->pluginFailed ? 1 : 2;
  }
  return 0;
}

// --expect: 0 when the trace is the expected one; else the first difference and 1.
int checkExpected(const std::string& path, std::string_view trace, const std::string& actualName) {
  auto difference = sim::compareWithExpected(path, trace, actualName);
  if (!difference) {
    std::cerr << "velkor-sim: --expect: " << difference.message() << "\n";
    return 1;
  }
  if (!difference->has_value()) return 0;
  std::cerr << "velkor-sim: the trace differs from the expected trace " << path
            << " (after a deliberate change, --update-expected rewrites it)\n"
            << **difference;
  return 1;
}

// --expect --update-expected: writes the trace as the expected one.
int updateExpected(const std::string& path, std::string_view trace,
                   std::vector<std::string>& written) {
  if (Velkor::Status status = sim::writeExpected(path, trace); !status) {
    std::cerr << "velkor-sim: --update-expected: " << status.message() << "\n";
    return 1;
  }
  written.push_back(path);
  return 0;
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
    if (const std::string problem = sim::liveModeProblem(); !problem.empty()) {
      std::cerr << "velkor-sim: --live: " << problem << "\n";
      return 1;
    }
  }
  const bool interactive =
      args.scripts.size() == 1 && args.scripts.front() == "-" && isatty(STDIN_FILENO) != 0;
  std::string settingsPath = args.settings;
  if (settingsPath.empty() && interactive) settingsPath = sim::userSettingsFile();
  if (args.noSettings) settingsPath.clear();

  // No file the run reads is ever opened for writing.
  sim::OutputGuard guard;
  for (const std::string& script : args.scripts) {
    if (script != "-") guard.addInput(script, "script");
  }
  guard.addInput(args.plugin, "module");
  if (!settingsPath.empty()) guard.addOutput(settingsPath, "settings file");
  if (!args.record.empty()) {
    if (std::string clash = guard.checkOutput(args.record); !clash.empty()) {
      std::cerr << "velkor-sim: refusing to record onto " << args.record << ": " << clash << "\n";
      return 2;
    }
    guard.addOutput(args.record, "recording");
  }
  if (!args.expect.empty()) {
    if (args.updateExpected) {
      if (std::string clash = guard.checkOutput(args.expect); !clash.empty()) {
        std::cerr << "velkor-sim: refusing to write the expected trace onto " << args.expect << ": "
                  << clash << "\n";
        return 2;
      }
      guard.addOutput(args.expect, "expected trace");
    } else {
      guard.addInput(args.expect, "expected trace");
    }
  }
  std::FILE* traceFile = nullptr;
  std::unique_ptr<sim::OutputFile> traceOutput;
  if (args.trace == "-") {
    // Standard output may be redirected onto an input ("--trace - s.vsim >>s.vsim").
    if (std::string clash = guard.checkOutput("/dev/stdout"); !clash.empty()) {
      std::cerr << "velkor-sim: refusing to write the trace to standard output: " << clash << "\n";
      return 2;
    }
    traceFile = stdout;
  } else if (!args.trace.empty()) {
    if (std::string clash = guard.checkOutput(args.trace); !clash.empty()) {
      std::cerr << "velkor-sim: refusing to write the trace onto " << args.trace << ": " << clash
                << "\n";
      return 2;
    }
    guard.addOutput(args.trace, "trace");
    std::string error;
    traceOutput = sim::OutputFile::create(args.trace, error);
    if (!traceOutput) {
      std::cerr << "velkor-sim: cannot write trace " << args.trace << ": " << error << "\n";
      return 1;
    }
    traceFile = traceOutput->stream();
  }

  int status = 0;
  std::vector<std::string> written;
  {
    std::unique_ptr<sim::TraceWriter> trace;
    if (!args.expect.empty()) {
      trace = std::make_unique<sim::TraceWriter>();  // kept whole for the comparison
    } else if (traceFile != nullptr) {
      trace = std::make_unique<sim::TraceWriter>(traceFile);
    }
    Velkor::Host host;
    sim::Options options;
    options.projection = Velkor::ScreenProjection::forSize(args.width, args.height);
    options.showProgress = true;
    options.guard = &guard;
    sim::Simulator simulator(host, trace.get(), options);

    // The plugins of the run: --plugin, and those the console's "plugin" command loads.
    Velkor::PluginCommands plugins(host);
    bool started = true;
    if (auto first = plugins.load(args.plugin); !first) {
      std::cerr << "velkor-sim: " << first.message() << "\n";
      status = 1;
      started = false;
    }
    if (started && !args.record.empty()) {
      if (std::string error = simulator.startRecording(args.record); !error.empty()) {
        std::cerr << "velkor-sim: --record: " << error << "\n";
        (void)plugins.unloadAll();
        status = 1;
        started = false;
      }
    }
    std::optional<Velkor::SettingsFile> settings;
    if (started && !settingsPath.empty()) {
      settings.emplace(settingsPath);
      for (const std::string& problem : settings->load(host.console())) {
        std::cerr << "velkor-sim: settings: " << problem << "\n";
      }
      // A plugin loaded later gets its saved values too; one unloaded has its values saved
      // first, and the file read again, so that they are kept when the file is written at the end.
      plugins.afterLoad = [&](Velkor::LoadedModule&) { (void)settings->load(host.console()); };
      plugins.beforeUnload = [&](Velkor::LoadedModule&) {
        saveSettings(*settings, host.console(), written);
      };
      plugins.afterUnload = [&] { (void)settings->load(host.console()); };
    }
    if (started) {
      plugins.registerCommand();
      const auto started = std::chrono::steady_clock::now();
      for (const std::string& script : args.scripts) {
        status = runScript(simulator, trace.get(), script);
        if (status != 0) break;
      }
      if (status == 0 && args.live) status = sim::runLive(simulator, args.liveOptions);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
      if (std::string error = simulator.stopRecording(); !error.empty()) {
        std::cerr << "velkor-sim: " << error << "\n";
        if (status == 0) status = 1;
      }
      if (settings) saveSettings(*settings, host.console(), written);
      if (!plugins.unloadAll() && status == 0) status = 1;  // one threw while unloading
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
    if (trace && !args.expect.empty()) {
      // The trace was kept in memory; --trace writes it out too.
      const std::string& text = trace->text();
      const bool wrote = traceFile == nullptr ||
                         (std::fwrite(text.data(), 1, text.size(), traceFile) == text.size() &&
                          std::fflush(traceFile) == 0);
      if (!wrote) {
        std::cerr << "velkor-sim: writing the trace " << args.trace << " failed\n";
        if (status == 0) status = 1;
        if (traceOutput) traceOutput->discard();
      } else if (traceFile != nullptr && args.trace != "-") {
        written.insert(written.begin(), args.trace);
      }
    } else if (trace && !trace->flush()) {
      std::cerr << "velkor-sim: writing the trace " << args.trace << " failed\n";
      if (status == 0) status = 1;
      if (traceOutput) traceOutput->discard();  // an earlier trace there is kept
    } else if (trace && args.trace != "-") {
      written.insert(written.begin(), args.trace);
    }
    if (started && status == 0 && !args.expect.empty()) {
      if (args.updateExpected) {
        status = updateExpected(args.expect, trace->text(), written);
      } else {
        status = checkExpected(args.expect, trace->text(),
                               args.trace.empty() || args.trace == "-" ? "(this run)" : args.trace);
      }
    }
    if (started) {
      for (const std::string& file : simulator.writtenFiles()) written.push_back(file);
      std::cerr << sim::runSummary(simulator.ticks(), simulator.frames(),
                                   simulator.unchangedFrames(), simulator.emptyFrames(), written)
                << "\n";
    }
  }
  if (traceOutput && traceOutput->stream() != nullptr) {
    // The run may have taken the trace's file as an input since it started (a replay).
    if (std::string clash = guard.findInput(args.trace); !clash.empty()) {
      std::cerr << "velkor-sim: the trace is not written onto " << args.trace << ": " << clash
                << "\n";
      traceOutput->discard();
      if (status == 0) status = 2;
    } else if (std::string error; !traceOutput->commit(error)) {
      std::cerr << "velkor-sim: writing the trace " << args.trace << " failed: " << error << "\n";
      if (status == 0) status = 1;
    }
  }
  sim::releasePictureCaches();
  return status;
}
