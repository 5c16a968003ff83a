// The plugins a host program has loaded, and the host's console command that loads, unloads and
// reloads them while it runs:
//   plugin load PATH     loads a module file with the same checks as at start
//   plugin unload NAME   unloads it: everything it registered goes
//   plugin reload NAME   unloads it and loads its file again (after a rebuild), keeping the
//                        values of its console variables; the game goes on as it was
//   plugin list          each loaded plugin: name, version and file
// NAME is the plugin's class name from its record, or its file name without the extension. A
// NAME that names no plugin is refused with the nearest loaded name ("did you mean"), one that
// differs only in case included. One file is one plugin, whatever path names it (a link, another
// spelling): loading a file that is loaded already is refused, naming its plugin. The command is
// the host's own (no module can replace it), and a refused request returns its error, which
// the console line returns.
// A plugin is never unloaded while code of a module is running (a command or hook of a plugin
// that runs "plugin ..."): that is refused, as is any plugin command while one is under way.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "inprocess_host/core/Host.h"
#include "inprocess_host/plugins/LoadedModule.h"
#include "inprocess_host/support/Result.h"

namespace Velkor {

class PluginCommands {
 public:
  // The command name in the console.
  static constexpr std::string_view kCommand = "plugin";

  explicit PluginCommands(Host& host) : host_(host) {}
  ~PluginCommands();  // unloads every plugin, the last loaded first
  PluginCommands(const PluginCommands&) = delete;
  PluginCommands& operator=(const PluginCommands&) = delete;

  // Registers the "plugin" command as the host's own.
  void registerCommand();

  // Loads the module file (ModuleFile::open, LoadedModule::load); the error says why it was
  // refused. Calls afterLoad when it loaded.
  Result<LoadedModule*> load(const std::string& path);
  // Unloads the plugin of that name. An error when there is none, or now is no time to unload
  // (see above), or it threw while unloading (it is unloaded all the same).
  Status unload(std::string_view name);
  // Unloads the plugin and loads its file again (whatever the file holds now); its console
  // variables keep their values when the file still holds that plugin. Returns the name of the
  // plugin loaded again. An error when it was loaded again but its old code threw while
  // unloading, which the error says.
  Result<std::string> reload(std::string_view name);
  // Unloads every plugin; an error names those that threw while unloading.
  Status unloadAll();

  // The loaded plugin of that name, or null.
  LoadedModule* find(std::string_view name) const;
  // One line per loaded plugin, in loading order: "NAME VERSION (FILE)".
  std::vector<std::string> list() const;
  bool empty() const { return modules_.empty(); }

  // Called with the plugin and its name right after it loaded (to run its saved settings) and
  // right before it unloads, however it is unloaded (to save them); null for none.
  std::function<void(LoadedModule&, const std::string& name)> afterLoad;
  std::function<void(LoadedModule&, const std::string& name)> beforeUnload;

 private:
  struct Entry {
    std::unique_ptr<LoadedModule> module;
    std::string path;  // as given to load
    std::string name;  // pluginName
  };
  Status run(const std::vector<std::string>& words);
  Status noPlugin(std::string_view name) const;
  Status unloadEntry(std::size_t index);
  Status refusedNow() const;
  std::size_t indexOf(std::string_view name) const;

  Host& host_;
  std::vector<Entry> modules_;
  bool busy_ = false;  // a load or unload is under way
};

// The name a plugin is known by: its class name, or its file's name without the extension.
std::string pluginName(const ExportRecord& record, const std::string& path);

}  // namespace Velkor
