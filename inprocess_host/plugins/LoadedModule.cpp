// Starting and stopping a plugin module. Every call into the module is guarded: a module that
// throws while it loads is refused and leaves nothing behind; one that throws while it unloads
// is reported and unloaded all the same.
#include "inprocess_host/plugins/LoadedModule.h"

#include <exception>

namespace Velkor {
namespace {

// Runs a call into the module; a throw is a plugin error whose message is the reason.
template <typename Call>
Status callModule(Call&& call) {
  try {
    call();
    return {};
  } catch (const std::exception& error) {
    return fail(ErrorKind::plugin, error.what());
  } catch (...) {
    return fail(ErrorKind::plugin, "an exception that is not a std::exception");
  }
}

// A module refused because a call into it threw: "refused module NAME: CALL threw: REASON".
Status refusedFor(const std::string& name, const char* call, const Status& thrown) {
  return thrown.prefixed("refused module " + name + ": " + call + " threw: ");
}

}  // namespace

Result<std::unique_ptr<LoadedModule>> LoadedModule::load(
    Host& host, Result<std::unique_ptr<ModuleFile>> opened) {
  if (!opened) return opened.status();
  std::unique_ptr<ModuleFile> file = std::move(opened).value();
  const ExportRecord& record = file->record();
  PluginHandle* instance = nullptr;
  if (Status created = callModule([&] { instance = record.create(); }); !created) {
    static_cast<void>(callModule(record.destroy));  // whatever create made before it threw
    return refusedFor(file->name(), "create", created);
  }
  if (instance == nullptr || !*instance) {
    static_cast<void>(callModule(record.destroy));
    return fail(Velkor::ErrorKind::module,
                "refused module " + file->name() + ": create returned no plugin");
  }
  const int module = host.addModule(file->name());
  std::unique_ptr<LoadedModule> loaded(new LoadedModule(host, std::move(file), module));
  loaded->plugin_ = *instance;
  loaded->plugin_->gameWrapper = host.makeGameWrapper(module);
  loaded->plugin_->cvarManager = host.makeCVarManager(module);
  Status started = callModule([&loaded] { loaded->plugin_->onLoad(); });
  if (started && host.failed(module)) {
    started = fail(ErrorKind::plugin, "a call it made while loading threw");
  }
  if (!started) {
    // Nothing of it stays: what onLoad registered, its own handle, the library. What destroy
    // throws now is logged; the refusal names onLoad, the first failure.
    const std::string name = loaded->file_->name();
    static_cast<void>(loaded->release());
    return refusedFor(name, "onLoad", started);
  }
  return loaded;
}

Status LoadedModule::unload() {
  if (!file_) return {};
  Status stopped = callModule([this] { plugin_->onUnload(); });
  if (!stopped) {
    host_.moduleFailed(module_, {"onUnload", {}}, stopped.message());
    stopped = stopped.prefixed("onUnload threw: ");
  }
  Status released = release();
  return stopped ? released : stopped;
}

Status LoadedModule::release() {
  host_.dropModule(module_);
  host_.console().dropVariables(module_);
  Status destroyed = callModule(file_->record().destroy);
  if (!destroyed) {
    host_.moduleFailed(module_, {"destroy", {}}, destroyed.message());
    destroyed = destroyed.prefixed("destroy threw: ");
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
  return destroyed;
}

bool LoadedModule::failed() const {
  return file_ && host_.failed(module_);
}

LoadedModule::~LoadedModule() {
  static_cast<void>(unload());  // a throw is logged as it happens
}

}  // namespace Velkor
