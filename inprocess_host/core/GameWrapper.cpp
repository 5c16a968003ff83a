// Game handles of a module: hooks, drawables and the game event, kept by the host under the
// module's id.
#include "host/GameWrapper.h"

#include "inprocess_host/core/Host.h"

void GameWrapper::HookEvent(const std::string& eventName,
                            std::function<void(const std::string&)> callback) {
  // Refused from another thread, and once its library is being released or gone.
  if (!host_->onHostThread("GameWrapper::HookEvent") ||
      !host_->acceptsFrom(module_, "hook " + eventName)) {
    return;
  }
  host_->hooks().hook(module_, eventName, std::move(callback));
}

void GameWrapper::hookWithCaller(
    const std::string& eventName,
    std::function<void(CarWrapper, void*, const std::string&)> callback) {
  if (!host_->onHostThread("GameWrapper::HookEventWithCaller") ||
      !host_->acceptsFrom(module_, "hook " + eventName)) {
    return;
  }
  host_->hooks().hookWithCaller(module_, eventName, std::move(callback));
}

void GameWrapper::UnhookEvent(const std::string& eventName) {
  if (!host_->onHostThread("GameWrapper::UnhookEvent")) return;
  host_->hooks().unhook(module_, eventName);
}

void GameWrapper::RegisterDrawable(std::function<void(CanvasWrapper)> callback) {
  if (!host_->onHostThread("GameWrapper::RegisterDrawable") ||
      !host_->acceptsFrom(module_, "drawable")) {
    return;
  }
  host_->drawables().add(module_, std::move(callback));
}

void GameWrapper::UnregisterDrawables() {
  if (!host_->onHostThread("GameWrapper::UnregisterDrawables")) return;
  host_->drawables().dropModule(module_);
}

ServerWrapper GameWrapper::GetGameEventAsServer() {
  if (!host_->onHostThread("GameWrapper::GetGameEventAsServer")) return ServerWrapper();
  return host_->server();
}
