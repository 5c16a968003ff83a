// One run of velkor-sim: the options, the guard over its files, the trace, the plugin, the
// scripts and live window, the settings, --expect, the report and the closing summary, in that
// order. Every failure is reported on the error stream as it happens and ends the run with its
// error kind; the program turns the first one into its exit status (ExitStatus.h).
#pragma once

#include <cstdio>
#include <iosfwd>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "inprocess_host/support/Result.h"
#include "sim/app/CommandLine.h"
#include "sim/files/OutputFile.h"
#include "sim/files/OutputGuard.h"
#include "sim/live/LiveMode.h"

namespace Velkor {
class Console;
class LoadedModule;
class PluginCommands;
class SettingsFile;
}  // namespace Velkor

namespace sim {

class DriveRecorder;
class TryLog;
class Simulator;
class TraceWriter;

// What a run takes from the place it runs in, so that its decisions can be tried without one.
struct RunPlace {
  bool inputIsTerminal = false;  // standard input is a terminal
  // The per-user settings file kept by interactive runs; empty when there is none.
  std::string userSettings;
  // The per-user line editor history of a terminal session; empty when there is none.
  std::string userHistory;
  std::ostream* errors = nullptr;  // where failures and the summary go; null: standard error
};

// The place of a real run: standard input's terminal, the user's files, standard error.
RunPlace processPlace();

class Run {
 public:
  Run(Arguments args, RunPlace place);
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // Runs it once: success, or the first failure (already reported), whose kind gives the
  // exit status.
  Velkor::Status execute();

  // What the options decided (after execute, or after decide for the parts it sets).
  const std::vector<std::string>& scripts() const { return args_.scripts; }
  // The settings file the run reads and saves; empty for none.
  const std::string& settingsPath() const { return settingsPath_; }
  // The file of the tries kept between live runs, beside the settings; empty for none.
  const std::string& historyPath() const { return historyPath_; }
  // The files written whole, in the order the summary names them.
  const std::vector<std::string>& written() const { return written_; }

  // The decisions taken before anything is opened: the console after the scripts for
  // --interactive, and which settings file the run keeps (the named one, the user's for an
  // interactive run, none with --no-settings).
  void decide();

 private:
  Velkor::Status checkLive() const;
  void guardLibraries();
  Velkor::Status guardFiles();
  Velkor::Status openTrace();
  void runWithTrace();
  bool loadPlugin(Velkor::PluginCommands& plugins, Simulator& simulator);
  std::optional<Velkor::SettingsFile> readSettings();
  void runScripts(Simulator& simulator, TraceWriter* trace);
  Velkor::Status runScript(Simulator& simulator, TraceWriter* trace, const std::string& script);
  Velkor::Status runInteractive(Simulator& simulator, TraceWriter* trace);
  std::string historyFile();
  void saveSettings(Velkor::SettingsFile& settings, const Velkor::Console& console,
                    const std::string& plugin, int module);
  void printStats(const Simulator& simulator, double seconds) const;
  void writeReport(const DriveRecorder& report);
  void writeTries(const TryLog& tries);
  void readHistory(Simulator& simulator);
  void writeHistory(const Simulator& simulator);
  void checkExpected(std::string_view trace);
  bool finishTrace(TraceWriter& trace, bool ran);
  // Keeps the first failure: a later one never replaces it.
  void noteFailure(const Velkor::Status& failure);
  // Reports a failure in one line, "velkor-sim: " and context before its message, and keeps
  // it as the run's outcome unless an earlier failure was kept.
  void fail(std::string_view context, const Velkor::Status& failure);

  Arguments args_;
  RunPlace place_;
  std::ostream& errors_;
  std::string settingsPath_;
  std::string historyPath_;
  bool historyUsable_ = false;  // read whole (or absent): the run may replace it
  OutputGuard guard_;
  std::set<std::string> guardedLibraries_;  // the libraries given to the guard so far
  std::FILE* traceFile_ = nullptr;
  std::unique_ptr<OutputFile> traceOutput_;
  std::vector<std::string> written_;
  LiveOutcome live_;  // the live window's frames and pictures, when there is one
  Velkor::Status outcome_;
};

}  // namespace sim
