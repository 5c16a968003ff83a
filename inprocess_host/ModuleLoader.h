// Loads a plugin module from its file the way the host does: opens the library, reads and
// checks its exported record, creates the plugin, fills in its handles and calls onLoad.
// Unloading calls onUnload, drops everything the module registered, calls the module's
// destroy, releases the host's own handle and closes the library.
#pragma once

#include <memory>
#include <string>

#include "host/ExportRecord.h"
#include "inprocess_host/Host.h"

namespace Velkor {

class LoadedModule {
 public:
  ~LoadedModule();  // unloads
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  const ExportRecord& exports() const { return *exports_; }
  // The host's own handle to the plugin (empty after unload).
  const PluginHandle& plugin() const { return plugin_; }
  int module() const { return module_; }
  void unload();

 private:
  friend std::unique_ptr<LoadedModule> loadModule(Host&, const std::string&, std::string&);
  LoadedModule(Host& host, void* library, const ExportRecord* exports, int module)
      : host_(host), library_(library), exports_(exports), module_(module) {}

  Host& host_;
  void* library_;
  const ExportRecord* exports_;
  int module_;
  PluginHandle plugin_;
};

// Null, with a message in error, when the file is not a loadable plugin module.
std::unique_ptr<LoadedModule> loadModule(Host& host, const std::string& path, std::string& error);

}  // namespace Velkor
