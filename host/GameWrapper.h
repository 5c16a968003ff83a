// A module's access to the game: event hooks, drawables and the game event (server).
// Everything registered through it belongs to its module and is dropped when the module unloads.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "host/ActorWrappers.h"
#include "host/CanvasWrapper.h"

namespace Velkor {
class Host;
}

class GameWrapper {
 public:
  GameWrapper(Velkor::Host* host, int module) : host_(host), module_(module) {}

  void HookEvent(const std::string& eventName, std::function<void(const std::string&)> callback);
  // The callback receives the car that set the event off, a pointer to the event's
  // parameters and the event name.
  template <typename Caller>
  void HookEventWithCaller(const std::string& eventName,
                           std::function<void(Caller, void*, std::string)> callback) {
    hookWithCaller(eventName, [callback = std::move(callback)](CarWrapper caller, void* params,
                                                               const std::string& name) {
      callback(Caller(caller), params, name);
    });
  }
  // Drops this module's hooks of the name, both kinds.
  void UnhookEvent(const std::string& eventName);
  void RegisterDrawable(std::function<void(CanvasWrapper)> callback);
  // Drops this module's drawables.
  void UnregisterDrawables();
  // Empty while no game event is running.
  ServerWrapper GetGameEventAsServer();

  int module() const { return module_; }

 private:
  void hookWithCaller(const std::string& eventName,
                      std::function<void(CarWrapper, void*, const std::string&)> callback);

  Velkor::Host* host_;
  int module_;
};
