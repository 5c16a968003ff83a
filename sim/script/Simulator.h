// The script runner of velkor-sim: runs script lines against a host (directives drive the
// simulated game through the table of Directives.h, every other line goes to the host
// console). The game itself (car, ball, ticks, frames, recording) is the Game it holds. Errors
// come back as values, never as an exit.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "inprocess_host/core/Host.h"
#include "inprocess_host/support/Result.h"
#include "sim/files/InputFile.h"
#include "sim/files/OutputGuard.h"
#include "sim/script/Directives.h"
#include "sim/script/ExerciseRule.h"
#include "sim/script/Game.h"
#include "sim/script/PracticeState.h"
#include "sim/script/Profile.h"
#include "sim/trace/Trace.h"

namespace sim {

struct Options {
  // The projection of every canvas (trace, counter and picture): the picture's size.
  Velkor::ScreenProjection projection;
  // False refuses sim_replay and sim_png with an error (for untrusted scripts).
  bool allowFiles = true;
  // Most ticks plus frames one simulator runs; 0 for no limit.
  std::uint64_t maxSteps = 0;
  // When given, replays are checked against it and remembered as inputs, and pictures are
  // refused onto any file the run reads or writes.
  OutputGuard* guard = nullptr;
  // Show the progress of long replays on standard error (only when it is a terminal).
  bool showProgress = false;
  // The directives the runner knows.
  std::span<const DirectiveSpec> directives = directiveTable();
};

class Simulator {
 public:
  // Log lines of the host go to the trace as "log <text>", or to standard error when there is
  // no trace. The trace, if any, must outlive the simulator.
  Simulator(Velkor::Host& host, TraceWriter* trace, Options options);
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Runs script text line by line and stops at the first error. file names the script in
  // error messages; relative sim_replay files are looked up beside it ("-" for standard input
  // means the current directory). An error says where it happened: "FILE:LINE: message", or
  // "FILE: message" for what belongs to no line (a read error); an error in a replayed CSV
  // names the CSV and its line.
  Velkor::Status runScript(std::string_view text, std::string_view file);
  // The same for a script read line by line; a read error or a bad line (InputFile.h) is an
  // error like any other. A "quit" or "exit" line ends it as the end of the input does.
  Velkor::Status runLines(LineReader& lines, std::string_view file);
  // Runs one line: blank lines and "#" comments are skipped, directives run, anything else
  // goes to the host console, and a line the console refuses (an unknown command or variable,
  // a line it cannot read) is an error. After a call into the plugin threw, the error says
  // so and pluginFailed() is true.
  Velkor::Status runLine(std::string_view line, std::string_view file, std::int64_t lineNumber);
  // A call into the plugin threw: the run stopped for that, not for the script.
  bool pluginFailed() const { return host_.anyFailed(); }

  // Runs one line typed at a prompt (the interactive console, the live window's console) as
  // runLine does, and answers in one short line: what a directive changed (for sim_print the
  // car's and the ball's values, labelled), the new value of a variable set, a directive's
  // meaning for "help NAME"; empty when there is nothing to say. A refused line is one error,
  // with the known name nearest to a mistyped one, and is not logged as well. After a call into
  // the plugin threw, the error says so (host().anyFailed()).
  Velkor::Result<std::string> runTypedLine(std::string_view line);
  // Console names and directives that start with prefix, sorted (for Tab completion).
  std::vector<std::string> completions(std::string_view prefix);

  // The game the directives and the live window drive.
  Game& game() { return game_; }
  const Game& game() const { return game_; }

  // The steps of the directives that read or write files, each refused when files are not
  // allowed. A relative file is taken beside scriptFile; at ("FILE:LINE: ") goes before the
  // errors of replay. record starts writing every following tick to a replay CSV ("off" ends
  // it); with a guard, a path that is any file the run reads or writes is refused.
  Velkor::Status replay(const std::string& file, std::string_view scriptFile,
                        const std::string& at);
  Velkor::Status record(const std::string& file, std::string_view scriptFile);
  Velkor::Status writePng(const std::string& file, std::string_view scriptFile);
  // Starts a recording at path (--record), refused onto any file the run reads or writes; the
  // game ends it (Game::stopRecording).
  Velkor::Status startRecording(const std::string& path);

  Velkor::Host& host() { return host_; }
  // The saved console variables that lines typed at a prompt (runTypedLine) changed, directly
  // or through a command: what a person set, as against what scripts set.
  const std::set<std::string>& typedSettings() const { return typedSettings_; }
  // The plugin's profile, as the scenario's profile directives gave it (Profile.h): empty
  // until one does, and then read by the live window and the drive report.
  Profile& profile() { return profile_; }
  const Profile& profile() const { return profile_; }
  // Runs a file of profile directives (sim_profile): every line a profile directive, a blank
  // or a comment. A relative file is taken beside scriptFile; at goes before its errors.
  Velkor::Status readProfile(const std::string& file, std::string_view scriptFile,
                             const std::string& at);
  // The run's tries, as the profile's try rules read them (TryLog.h).
  const TryLog& tries() const { return tries_; }
  // Tries of earlier runs (the player's history), for the window's ghost.
  void setEarlierTries(std::vector<Try> tries) { tries_.setEarlier(std::move(tries)); }
  // A try rule (sim_try), into the profile and the run's try log.
  void addTryRule(const TryRule& rule);
  // Tells the try log which exercise runs now (after each line, and as the window sees fit).
  void observeExercise();
  // Also hands every log line to the listener (a window that shows them); null for none.
  void setLogListener(std::function<void(std::string_view)> listener) {
    logListener_ = std::move(listener);
  }

 private:
  Velkor::Status runCheckedLine(std::string_view line, std::string_view file,
                                std::int64_t lineNumber);
  // at is where the directive stands ("FILE:LINE: "), put before its errors.
  Velkor::Status runDirective(const Directive& d, std::string_view scriptFile,
                              const std::string& at);
  Velkor::Result<std::string> typedLine(std::string_view line);
  // "help NAME" of a directive: its usage and meaning; nothing for any other line.
  std::optional<std::string> directiveHelp(const std::vector<std::string>& words) const;
  bool logDirectiveHelp(const std::vector<std::string>& words);
  void logDirectiveList();
  // The directives a profile file may hold, for its message.
  std::string profileDirectiveList() const;
  void log(std::string_view line);
  std::map<std::string, std::string> savedValues() const;

  Velkor::Host& host_;
  TraceWriter* trace_;
  std::function<void(std::string_view)> logListener_;
  Options options_;
  Game game_;
  std::set<std::string> typedSettings_;
  Profile profile_;
  TryLog tries_;
  bool pictureLimitSaid_ = false;  // a picture left some of a frame out, and the run said so
};

}  // namespace sim
