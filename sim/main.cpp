// velkor-sim: the headless host program. Loads a plugin module, runs scripts against a
// simulated game and writes what the plugin draws as a text trace and PNG pictures.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "inprocess_host/LoadedModule.h"
#include "inprocess_host/ModuleError.h"
#include "inprocess_host/SettingsFile.h"
#include "sim/CommandLine.h"
#include "sim/LineEditor.h"
#include "sim/PngCanvas.h"
#include "sim/RunSummary.h"
#include "sim/Simulator.h"
#include "sim/UserPaths.h"
#include "sim/live/LiveMode.h"

namespace {

// Looks beside the running executable, so the working directory does not matter. Only when the
// /proc link cannot be read is argv0 used, resolved against the working directory.
std::string defaultPlugin(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argv0, error);
  return (self.parent_path() / "Corvane.so").string();
}

bool readFile(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return false;
  }
  std::ostringstream content;
  content << in.rdbuf();
  // An empty file sets the fail bit on content, not the bad bit on in, so it counts as read and
  // gives empty text.
  if (in.bad()) {
    error = "read error";
    return false;
  }
  text = content.str();
  return true;
}

// Reads standard input line by line with a prompt, reporting errors and going on.
void runInteractive(sim::Simulator& simulator, sim::TraceWriter* trace) {
  std::string line;
  int lineNumber = 0;
  if (trace != nullptr) trace->flush();  // what loading the plugin logged
  Velkor::Console& console = simulator.host().console();
  // The editor keeps a reference to the console, so it must not outlive the simulator's host.
  // Console names and script directives are sorted together into one completion list.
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
    // A bad line is reported and the loop goes on, so typing errors never reach the exit status.
    // The count starts at 1 and includes blank lines.
    if (auto error = simulator.runLine(line, "<stdin>", lineNumber)) {
      std::cerr << error->text() << "\n";
    }
    if (trace != nullptr) trace->flush();
  }
  std::cerr << "\n";
}

// Writes the saved console variables back, making the settings folder when needed.
void saveSettings(Velkor::SettingsFile& settings, const Velkor::Console& console,
                  std::vector<std::string>& written) {
  std::vector<std::string> skipped;
  const std::filesystem::path folder = std::filesystem::path(settings.path()).parent_path();
  // A failure to make the folder is dropped here; the save's own error is the one reported.
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  if (std::string error = settings.save(console, skipped); !error.empty()) {
    std::cerr << "velkor-sim: settings not saved: " << error << "\n";
  } else if (settings.wroteLastSave()) {
    // Listed for the closing summary only when the save really wrote the file.
    written.push_back(settings.path());
  }
  for (const std::string& message : skipped) {
    std::cerr << "velkor-sim: settings: " << message << "\n";
  }
}

// Runs one script; returns false after reporting its error.
bool runScript(sim::Simulator& simulator, sim::TraceWriter* trace, const std::string& script) {
  std::string text;
  std::string name = script;
  if (script == "-") {
    // A terminal gets the prompt, which always ends in success; piped input is read to its end and
    // run as one script, where an error makes the run fail.
    if (isatty(STDIN_FILENO)) {
      runInteractive(simulator, trace);
      return true;
    }
    std::ostringstream content;
    content << std::cin.rdbuf();
    text = content.str();
    name = "<stdin>";
  } else {
    std::string error;
    if (!readFile(script, text, error)) {
      std::cerr << script << ":0: cannot read script: " << error << "\n";
      return false;
    }
  }
  if (auto error = simulator.runScript(text, name)) {
    // Flushed first, so that the trace up to the failure is out before the error message.
    if (trace != nullptr) trace->flush();
    std::cerr << error->text() << "\n";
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
  // With --live and no script the list stays empty, and the run goes straight to the window.
  if (args.scripts.empty() && !args.live) args.scripts.push_back("-");
  // Checked before the trace is opened, because opening it with "w" would empty an existing trace
  // for a run that cannot start.
  if (args.live) {
    if (const std::string problem = sim::liveModeProblem(); !problem.empty()) {
      std::cerr << "velkor-sim: --live: " << problem << "\n";
      return 1;
    }
  }
  // Only a lone "-" at a terminal picks up the user's settings file by default; scripted and piped
  // runs need a path given, so saved values do not alter them.
  const bool interactive =
      args.scripts.size() == 1 && args.scripts.front() == "-" && isatty(STDIN_FILENO) != 0;
  std::string settingsPath = args.settings;
  if (settingsPath.empty() && interactive) settingsPath = sim::userSettingsFile();
  // Comes last, so it overrides even a path given on the command line.
  if (args.noSettings) settingsPath.clear();

  std::FILE* traceFile = nullptr;
  if (args.trace == "-") {
    traceFile = stdout;
  } else if (!args.trace.empty()) {
    const std::filesystem::path parent = std::filesystem::path(args.trace).parent_path();
    std::error_code ignored;
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
    traceFile = std::fopen(args.trace.c_str(), "w");
    if (traceFile == nullptr) {
      std::cerr << "velkor-sim: cannot write trace " << args.trace << ": " << std::strerror(errno)
                << "\n";
      return 1;
    }
  }

  int status = 0;
  std::vector<std::string> written;
  {
    // Locals die in reverse order: module, simulator, host, then trace. The simulator holds the
    // host and the trace pointer, so both must be declared before it.
    std::unique_ptr<sim::TraceWriter> trace;
    if (traceFile != nullptr) trace = std::make_unique<sim::TraceWriter>(traceFile);
    Velkor::Host host;
    sim::Options options;
    options.projection = Velkor::ScreenProjection::forSize(args.width, args.height);
    options.showProgress = true;
    sim::Simulator simulator(host, trace.get(), options);

    std::unique_ptr<Velkor::LoadedModule> module;
    try {
      module = Velkor::LoadedModule::load(host, Velkor::ModuleFile::open(args.plugin));
    } catch (const Velkor::ModuleError& error) {
      // module stays null, which skips the scripts, settings and summary below while the trace is
      // still flushed and closed.
      std::cerr << "velkor-sim: " << error.what() << "\n";
      status = 1;
    }
    if (module && !args.record.empty()) {
      if (std::string error = simulator.startRecording(args.record); !error.empty()) {
        std::cerr << "velkor-sim: --record: " << error << "\n";
        // Dropping the module here keeps the scripts from running without the recording asked for,
        // and leaves the settings file untouched.
        module->unload();
        module.reset();
        status = 1;
      }
    }
    std::optional<Velkor::SettingsFile> settings;
    if (module && !settingsPath.empty()) {
      settings.emplace(settingsPath);
      // Loaded after the plugin and before the first script, so scripts start from the saved
      // values and can change them. Problems are only reported.
      for (const std::string& problem : settings->load(host.console())) {
        std::cerr << "velkor-sim: settings: " << problem << "\n";
      }
    }
    if (module) {
      const auto started = std::chrono::steady_clock::now();
      for (const std::string& script : args.scripts) {
        if (!runScript(simulator, trace.get(), script)) {
          // The first failing script skips the remaining ones and the live window, but recording,
          // settings and unloading below are still completed.
          status = 2;
          break;
        }
      }
      if (status == 0 && args.live) status = sim::runLive(simulator, args.liveOptions);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
      if (std::string error = simulator.stopRecording(); !error.empty()) {
        std::cerr << "velkor-sim: " << error << "\n";
        // An earlier failure keeps its code: a script error stays 2 even if the recording fails as
        // well.
        if (status == 0) status = 1;
      }
      // Saved while the plugin is still loaded, and after a failed script too, so values changed
      // before the failure are kept.
      if (settings) saveSettings(*settings, host.console(), written);
      module->unload();
      if (args.stats) {
        const double seconds = took.count();
        std::cerr << "velkor-sim: " << simulator.ticks() << " ticks, " << simulator.frames()
                  << " frames, " << simulator.counted().total() << " counted canvas calls in "
                  << seconds << " s";
        // Guards the division. The time covers scripts and live mode but not ending the recording
        // or saving: 1200 ticks in 0.5 s print 2400 ticks/s.
        if (seconds > 0.0) {
          std::cerr << " (" << static_cast<double>(simulator.ticks()) / seconds << " ticks/s)";
        }
        std::cerr << "\n";
      }
    }
    if (trace && !trace->flush()) {
      std::cerr << "velkor-sim: writing the trace " << args.trace << " failed\n";
      if (status == 0) status = 1;
    } else if (trace && args.trace != "-") {
      // The trace goes to the front, ahead of the settings file already listed; the simulator's
      // files follow. A trace on standard output is not listed.
      written.insert(written.begin(), args.trace);
    }
    if (module) {
      for (const std::string& file : simulator.writtenFiles()) written.push_back(file);
      std::cerr << sim::runSummary(simulator.ticks(), simulator.frames(),
                                   simulator.unchangedFrames(), simulator.turnGraphs(), written)
                << "\n";
    }
  }
  // Closed only after the block above has destroyed the TraceWriter that was given this handle.
  // Standard output is left open.
  if (traceFile != nullptr && traceFile != stdout) std::fclose(traceFile);
  sim::releasePictureCaches();
  return status;
}
