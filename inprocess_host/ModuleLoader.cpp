// Loading and unloading plugin modules.
#include "inprocess_host/ModuleLoader.h"

#include <dlfcn.h>

namespace Velkor {

// Opens a plugin library, checks its exported record and hands the open library to a LoadedModule,
// which closes it again. The record is checked before the host gives out a module number, so a
// refused record registers nothing. A null library_ means already closed, which lets the
// destructor call unload after an explicit unload.
std::unique_ptr<LoadedModule> loadModule(Host& host, const std::string& path, std::string& error) {
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    error = "cannot open module " + path + ": " + (reason ? reason : "unknown error");
    return nullptr;
  }
  const auto* exports = static_cast<const ExportRecord*>(dlsym(library, kExportRecordSymbol));
  // The reason is copied into a string before dlclose, because exports points into the library's
  // memory.
  std::string problem;
  if (exports == nullptr) {
    problem = "no exported record \"exports\"";
  } else if (exports->apiVersion != kApiVersion) {
    problem = "API version " + std::to_string(exports->apiVersion) + ", expected " +
              std::to_string(kApiVersion);
  } else if (exports->create == nullptr || exports->destroy == nullptr) {
    problem = "exported record has no create or destroy function";
  }
  if (!problem.empty()) {
    dlclose(library);
    error = "refused module " + path + ": " + problem;
    return nullptr;
  }
  const int module = host.addModule();
  std::unique_ptr<LoadedModule> loaded(new LoadedModule(host, library, exports, module));
  PluginHandle* instance = exports->create();
  if (instance == nullptr || !*instance) {
    loaded->exports_->destroy();
    dlclose(library);
    // Clearing library_ stops the destructor from calling onUnload through the empty plugin_ and
    // closing the library twice.
    loaded->library_ = nullptr;
    error = "refused module " + path + ": create returned no plugin";
    return nullptr;
  }
  loaded->plugin_ = *instance;
  loaded->plugin_->gameWrapper = host.makeGameWrapper(module);
  loaded->plugin_->cvarManager = host.makeCVarManager(module);
  loaded->plugin_->onLoad();
  return loaded;
}

void LoadedModule::unload() {
  if (library_ == nullptr) return;
  plugin_->onUnload();
  host_.dropModule(module_);
  exports_->destroy();
  // The host's handle must go before dlclose: releasing it may run plugin code that lives in the
  // library.
  plugin_.reset();
  dlclose(library_);
  library_ = nullptr;
}

LoadedModule::~LoadedModule() {
  unload();
}

}  // namespace Velkor
