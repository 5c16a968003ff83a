// The host console: console variables, commands (notifiers), the log, and the execution of
// typed lines.
//
// A line is split into words (ConsoleLine.h), then:
//   - a registered command runs with all its words (the first is the command's name); a
//     command registered under a built-in's name is shadowed by the built-in;
//   - NAME VALUE sets the console variable NAME to VALUE (further words are ignored);
//   - NAME alone logs  NAME = "value";
//   - the host's own "cl_settings_refreshplugins" is accepted and does nothing here;
//   - the built-ins (one table in Console.cpp): "help" (what the console takes and every
//     command), "help NAME" (that command, variable or built-in), "cvarlist [PREFIX]" (each
//     console variable with value, default and description) log their answer; "quit" and
//     "exit" ask the host program to end the run (quitRequested);
//   - anything else logs  Unknown command: NAME, and the line is refused.
// A line that cannot be read logs "console: " and the reason, and is refused. A refused line
// changes nothing; executeLine returns what it logged, so that a script can stop there, and
// tryLine returns it without logging it, for a prompt that reports it itself.
// A command or value-changed callback that throws is handed to the module guard with its
// module's id; the console goes on.
// Value-changed callbacks run after every assignment, also when the text stays the same.
// Limits given at registration are stored, not enforced; permission masks are stored, and
// this host has no game modes to check them against.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/CVarWrapper.h"
#include "inprocess_host/support/ModuleGuard.h"
#include "inprocess_host/support/Result.h"
#include "inprocess_host/support/StringLookup.h"

namespace Velkor {

using CommandCallback = std::function<void(std::vector<std::string> words)>;
using LogSink = std::function<void(std::string_view line)>;
// A command of the host itself: it reports a refusal as a Status, which the line returns.
using HostCommand = std::function<Status(const std::vector<std::string>& words)>;

struct CVarRegistration {
  std::string name;
  std::string defaultValue;
  std::string description;
  bool searchable = true;
  bool hasMin = false;
  float min = 0.0f;
  bool hasMax = false;
  float max = 0.0f;
  bool saveToConfig = true;
};

struct CVarEntry {
  CVarRegistration registration;
  int module = 0;  // the module that registered it, its owner
  std::string value;
  // Typed readings of value, worked out when it is set (TextConversion.h).
  std::int32_t intValue = 0;
  float floatValue = 0.0f;
  bool boolValue = false;

  struct Listener {
    int module = 0;
    CVarChangedCallback callback;
  };
  std::vector<std::shared_ptr<Listener>> listeners;
  // The modules (other than the host's 0) that were handed a wrapper of it; a dropped
  // variable is freed once none of them is left.
  std::set<int> holders;
};

struct CommandEntry {
  int module = 0;
  CommandCallback callback;
  HostCommand hostCommand;  // set for the host's own commands, which no module may replace
  std::string description;
  std::uint8_t permissions = 0;
};

class Console {
 public:
  // Nested executions (a command or value change that runs another) deeper than this are refused.
  static constexpr int kMaxNesting = 16;

  void setLogSink(LogSink sink) { logSink_ = std::move(sink); }
  void setFailureHandler(ModuleFailureHandler handler, int* depth = nullptr) {
    guard_.setHandler(std::move(handler), depth);
  }
  void log(std::string_view line);

  // Registering a name again keeps its current value and updates the rest. A name another
  // module (or the host) registered is refused and logged: the module gets that variable as
  // getCvar gives it, and the variable stays its owner's. A module whose library is being
  // released gets an empty wrapper.
  CVarWrapper registerCvar(int module, CVarRegistration registration);
  CVarWrapper getCvar(int module, std::string_view name);
  const CVarEntry* findCvar(std::string_view name) const;
  std::vector<std::string> cvarNames() const;
  void setValue(CVarEntry& entry, std::string_view value);
  void addListener(CVarEntry& entry, int module, CVarChangedCallback callback);

  // A module's command. A name the host's own command has is refused (and logged): a module
  // cannot take the host's commands.
  void registerNotifier(int module, std::string_view name, CommandCallback callback,
                        std::string_view description, std::uint8_t permissions);
  // A command of the host (module 0) whose refusal the line returns, as a built-in's.
  void registerHostCommand(std::string_view name, HostCommand command,
                           std::string_view description);
  const CommandEntry* findCommand(std::string_view name) const;
  // The names of every registered command (modules' and the host's), sorted.
  std::vector<std::string> commandNames() const;
  // Built-ins, commands and console variables whose names start with prefix, sorted, each once.
  std::vector<std::string> completions(std::string_view prefix) const;

  // The known name (built-in, command or variable) nearest to a mistyped one; empty for none.
  std::string nearName(std::string_view typed) const;

  // Empty when the console took the line, else why it refused it (also logged).
  Status executeLine(std::string_view line);
  // Runs the line as executeLine does; a refusal is returned and not logged.
  Status tryLine(std::string_view line);
  // The same for a line already split into words (parseConsoleLine), which is not split again.
  Status executeWords(std::vector<std::string> words);
  Status tryWords(std::vector<std::string> words);
  // True once "quit" or "exit" ran: the host program ends the run as at the end of its input.
  bool quitRequested() const { return quitRequested_; }
  void dropModule(int module);
  // Removes the console variables the module registered (when it unloads). Wrappers of them
  // that others still hold stay valid and reach a variable nobody sees.
  void dropVariables(int module);
  // The module's library is being released: its commands and value-changed callbacks are
  // refused from now on, until forgetModule.
  void closeModule(int module) { closing_.insert(module); }
  // The module is gone with its library, and with it every wrapper it held: dropped variables
  // that no remaining module holds are freed.
  void forgetModule(int module);
  // Dropped variables still kept for wrappers of remaining modules.
  std::size_t retiredCount() const { return retired_.size(); }

 private:
  struct NestingGuard;
  // One built-in: its name, its arguments and what it does (for help), and what runs it.
  struct Builtin {
    std::string_view name;
    std::string_view arguments;
    std::string_view summary;
    Status (Console::*run)(const std::vector<std::string>& words);
  };
  static std::span<const Builtin> builtins();
  static const Builtin* findBuiltin(std::string_view name);
  Status runHelp(const std::vector<std::string>& words);
  Status runCvarList(const std::vector<std::string>& words);
  Status runQuit(const std::vector<std::string>& words);
  void logHelp();
  Status logHelpOf(std::string_view name);
  void logCvarList(std::string_view prefix);

  LogSink logSink_;
  ModuleGuard guard_;
  std::unordered_map<std::string, std::unique_ptr<CVarEntry>, StringHash, StringEqual> cvars_;
  std::unordered_map<std::string, std::shared_ptr<CommandEntry>, StringHash, StringEqual> commands_;
  std::vector<std::unique_ptr<CVarEntry>> retired_;  // dropped variables, kept for their wrappers
  std::set<int> closing_;                            // modules whose library is being released
  int nesting_ = 0;
  bool quitRequested_ = false;
};

}  // namespace Velkor
