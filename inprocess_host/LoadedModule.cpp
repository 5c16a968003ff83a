// Starting and stopping a plugin module.
#include "inprocess_host/LoadedModule.h"

#include "inprocess_host/ModuleError.h"

namespace Velkor {

// Turns a checked module file into a running plugin and takes it down again, with the host handles
// set before onLoad and everything the plugin registered dropped before its code goes.
std::unique_ptr<LoadedModule> LoadedModule::load(Host& host, std::unique_ptr<ModuleFile> file) {
  const ExportRecord& record = file->record();
  PluginHandle* instance = record.create();
  if (instance == nullptr || !*instance) {
    record.destroy();
    throw ModuleError(ModuleErrorKind::NoPlugin,
                      "refused module " + file->name() + ": create returned no plugin");
  }
  const int module = host.addModule();
  std::unique_ptr<LoadedModule> loaded(new LoadedModule(host, std::move(file), module));
  loaded->plugin_ = *instance;
  loaded->plugin_->gameWrapper = host.makeGameWrapper(module);
  loaded->plugin_->cvarManager = host.makeCVarManager(module);
  loaded->plugin_->onLoad();
  return loaded;
}

// A second call finds file_ empty and returns. The file goes last, since destroying the plugin
// runs code from its library.
void LoadedModule::unload() {
  if (!file_) return;
  plugin_->onUnload();
  host_.dropModule(module_);
  file_->record().destroy();
  plugin_.reset();
  file_.reset();
}

LoadedModule::~LoadedModule() {
  unload();
}

}  // namespace Velkor
