// Starting and stopping a plugin module. Every call into the module is guarded: a module that
// throws while it loads is refused and leaves nothing behind; one that throws while it unloads
// is reported and unloaded all the same.
#include "inprocess_host/plugins/LoadedModule.h"

#include <exception>

namespace Velkor {
namespace {

// Runs a call into the module; on a throw, returns why (empty when it returned).
template <typename Call>
std::string callModule(Call&& call) {
  try {
    call();
    return {};
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "an exception that is not a std::exception";
  }
}

Status pluginFailed(const std::string& name, const char* call, const std::string& reason) {
  return fail(Velkor::ErrorKind::plugin,
              "refused module " + name + ": " + call + " threw: " + reason);
}

}  // namespace

Result<std::unique_ptr<LoadedModule>> LoadedModule::load(
    Host& host, Result<std::unique_ptr<ModuleFile>> opened) {
  if (!opened) return opened.status();
  std::unique_ptr<ModuleFile> file = std::move(opened).value();
  const ExportRecord& record = file->record();
  PluginHandle* instance = nullptr;
  if (std::string e = callModule([&] { instance = record.create(); }); !e.empty()) {
    callModule(record.destroy);  // whatever create made before it threw
    return pluginFailed(file->name(), "create", e);
  }
  if (instance == nullptr || !*instance) {
    callModule(record.destroy);
    return fail(Velkor::ErrorKind::module,
                "refused module " + file->name() + ": create returned no plugin");
  }
  const int module = host.addModule(file->name());
  std::unique_ptr<LoadedModule> loaded(new LoadedModule(host, std::move(file), module));
  loaded->plugin_ = *instance;
  loaded->plugin_->gameWrapper = host.makeGameWrapper(module);
  loaded->plugin_->cvarManager = host.makeCVarManager(module);
  std::string failure = callModule([&loaded] { loaded->plugin_->onLoad(); });
  if (failure.empty() && host.failed(module)) failure = "a call it made while loading threw";
  if (!failure.empty()) {
    // Nothing of it stays: what onLoad registered, its own handle, the library.
    const std::string name = loaded->file_->name();
    loaded->release();
    return pluginFailed(name, "onLoad", failure);
  }
  return loaded;
}

bool LoadedModule::unload() {
  if (!file_) return true;
  bool clean = true;
  if (std::string e = callModule([this] { plugin_->onUnload(); }); !e.empty()) {
    host_.moduleFailed(module_, {"onUnload", {}}, e);
    clean = false;
  }
  if (!release()) clean = false;
  return clean;
}

bool LoadedModule::release() {
  bool clean = true;
  host_.dropModule(module_);
  host_.console().dropVariables(module_);
  if (std::string e = callModule(file_->record().destroy); !e.empty()) {
    host_.moduleFailed(module_, {"destroy", {}}, e);
    clean = false;
  }
  plugin_.reset();  // the plugin's destructor may run here
  // What it registered goes while its code is still mapped (a callback's destructor is code
  // of the module), and from now on the module's registrations are refused: the library's
  // static destructors run as it is released.
  host_.dropModule(module_);
  host_.console().dropVariables(module_);
  host_.closeModule(module_);
  file_.reset();
  host_.console().dropVariables(module_);
  host_.removeModule(module_);
  return clean;
}

bool LoadedModule::failed() const {
  return file_ && host_.failed(module_);
}

LoadedModule::~LoadedModule() {
  unload();
}

}  // namespace Velkor
