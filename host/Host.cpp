// The in-process host and the module wrappers that reach into it.
#include "Host.h"

namespace Velkor {

// Carries each call on a module's wrappers to the host's hooks, drawables, console or game state.
// Both wrappers keep a raw host pointer, so the host must outlive them. They also keep the module
// id and pass it along with what they register, which lets dropModule remove one module's entries.
// Events run the other way, from fireEvent to the hooks.
std::shared_ptr<GameWrapper> Host::makeGameWrapper(int module) {
  return std::make_shared<GameWrapper>(this, module);
}

std::shared_ptr<CVarManagerWrapper> Host::makeCVarManager(int module) {
  return std::make_shared<CVarManagerWrapper>(this, module);
}

// Must run while the module's code is still loaded, because the stored callbacks point into it;
// LoadedModule::unload keeps to that order.
void Host::dropModule(int module) {
  hooks_.dropModule(module);
  drawables_.dropModule(module);
  console_.dropModule(module);
}

// With no server present, server() wraps null and the caller hooks get an empty car, but the event
// is still fired.
void Host::fireEvent(std::string_view eventName, void* params) {
  hooks_.fire(eventName, server().GetGameCar(), params);
}

}  // namespace Velkor

void GameWrapper::HookEvent(const std::string& eventName,
                            std::function<void(const std::string&)> callback) {
  host_->hooks().hook(module_, eventName, std::move(callback));
}

// HookEventWithCaller, a template in the header, ends here, so that only this function needs the
// full Host type.
void GameWrapper::hookWithCaller(
    const std::string& eventName,
    std::function<void(CarWrapper, void*, const std::string&)> callback) {
  host_->hooks().hookWithCaller(module_, eventName, std::move(callback));
}

void GameWrapper::UnhookEvent(const std::string& eventName) {
  host_->hooks().unhook(module_, eventName);
}

void GameWrapper::RegisterDrawable(std::function<void(CanvasWrapper)> callback) {
  host_->drawables().add(module_, std::move(callback));
}

void GameWrapper::UnregisterDrawables() {
  host_->drawables().dropModule(module_);
}

ServerWrapper GameWrapper::GetGameEventAsServer() {
  return host_->server();
}

void CVarManagerWrapper::log(const std::string& text) {
  host_->console().log(text);
}

void CVarManagerWrapper::registerNotifier(const std::string& name,
                                          std::function<void(std::vector<std::string>)> callback,
                                          const std::string& description,
                                          std::uint8_t permissions) {
  host_->console().registerNotifier(module_, name, std::move(callback), description, permissions);
}

CVarWrapper CVarManagerWrapper::registerCvar(const std::string& name,
                                             const std::string& defaultValue,
                                             const std::string& description, bool searchable,
                                             bool hasMin, float min, bool hasMax, float max,
                                             bool saveToCfg) {
  // The braced values are matched by position, so their order matters.
  return host_->console().registerCvar(
      module_, {name, defaultValue, description, searchable, hasMin, min, hasMax, max, saveToCfg});
}

CVarWrapper CVarManagerWrapper::getCvar(std::string_view name) {
  return host_->console().getCvar(module_, name);
}

// The module id is not passed on, so the console cannot tell which module sent the line.
void CVarManagerWrapper::executeCommand(const std::string& command, bool /*log*/) {
  host_->console().executeLine(command);
}
