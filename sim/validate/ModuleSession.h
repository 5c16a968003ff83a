// The module under validation in one host: loaded, unloaded and loaded again, with what it
// logged kept, and a look at what of it the host holds. One host serves every load of a
// session, as one game serves a plugin that is reloaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "inprocess_host/core/Host.h"
#include "inprocess_host/plugins/LoadedModule.h"
#include "inprocess_host/support/Result.h"
#include "sim/script/Simulator.h"

namespace sim {

class ModuleSession {
 public:
  explicit ModuleSession(std::string path);
  ~ModuleSession();
  ModuleSession(const ModuleSession&) = delete;
  ModuleSession& operator=(const ModuleSession&) = delete;

  Velkor::Host& host() { return host_; }
  // Loads the module (refused when it is loaded already).
  Velkor::Status load();
  // Unloads it; an error when it threw while unloading.
  Velkor::Status unload();
  bool loaded() const { return module_ != nullptr; }
  int moduleId() const { return module_ ? module_->module() : 0; }
  // The loaded plugin's name, as its settings section is named.
  std::string pluginName() const;
  // A call into the module threw (the host has stopped it): the log line that says so.
  bool stopped() const { return host_.anyFailed(); }
  std::string stopReason() const;
  // Takes the log lines back from the host when something else had them (a Simulator).
  void collectLog();
  // Keeps a log line (for a Simulator's log listener while it has the host's log).
  void noteLog(std::string_view line);
  // Has the simulator hand every log line here too.
  void listenTo(Simulator& simulator) {
    simulator.setLogListener([this](std::string_view line) { noteLog(line); });
  }
  const std::vector<std::string>& log() const { return log_; }

  // What the host holds of modules, one phrase each ("hook Function X", "drawable",
  // "command NAME", "variable NAME"); empty when nothing.
  std::vector<std::string> registered();
  // The event names the loaded module hooked, each once.
  std::vector<std::string> hookedEvents();
  // The commands and console variables the loaded module registered.
  std::vector<std::string> commands();
  std::vector<std::string> variables();

 private:
  std::string path_;
  Velkor::Host host_;
  std::unique_ptr<Velkor::LoadedModule> module_;
  std::vector<std::string> log_;
};

// At most count items, joined with ", ", and "and N more" after them.
std::string listed(const std::vector<std::string>& items, std::size_t count = 4);

}  // namespace sim
