// The second step of loading a plugin module, and unloading it. Loading creates the plugin
// through the record, fills in its two handles and calls onLoad. Unloading calls onUnload,
// drops everything the module registered (hooks, drawables, commands, console variables), calls the
// module's destroy, releases the host's own handle and closes the module file. A module that throws
// is reported with its name and never takes the host down.
#pragma once

#include <memory>

#include "host/ExportRecord.h"
#include "inprocess_host/core/Host.h"
#include "inprocess_host/module/ModuleFile.h"
#include "inprocess_host/support/Result.h"

namespace Velkor {

class LoadedModule {
 public:
  // Starts the module opened by ModuleFile::open or linked (a failed opening is passed on).
  // Fails with "refused module NAME: ..." when the module cannot start; a module that fails to
  // load is closed and leaves nothing behind.
  static Result<std::unique_ptr<LoadedModule>> load(Host& host,
                                                    Result<std::unique_ptr<ModuleFile>> file);
  ~LoadedModule();  // unloads
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  const ExportRecord& exports() const { return file_->record(); }
  // The module file it was loaded from (ModuleFile::name), and that file's identity.
  const std::string& path() const { return file_->name(); }
  const FileIdentity& identity() const { return file_->identity(); }
  // The host's own handle to the plugin (empty after unload).
  const PluginHandle& plugin() const { return plugin_; }
  int module() const { return module_; }
  // A call into the module threw since it loaded (the host has dropped what it registered);
  // its owner unloads it once that call has returned.
  bool failed() const;
  // Fails (a plugin error, "onUnload threw: REASON" for the first call that threw) when a call
  // into the module threw while it unloaded; it is unloaded all the same. Unloading again does
  // nothing.
  Status unload();

 private:
  LoadedModule(Host& host, std::unique_ptr<ModuleFile> file, int module)
      : host_(host), file_(std::move(file)), module_(module) {}
  // Drops what the module registered, destroys the plugin, closes the library, and drops again
  // what its destructors registered; fails when destroy threw.
  Status release();

  Host& host_;
  std::unique_ptr<ModuleFile> file_;  // null once unloaded
  int module_;
  PluginHandle plugin_;
};

}  // namespace Velkor
