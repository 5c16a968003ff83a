// Named game-event hooks of both kinds: plain ones receive the event name, caller ones also
// the car that set the event off and a pointer to the event's parameters. A hook that throws
// is handed to the module guard and the other hooks still run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/ActorWrappers.h"
#include "inprocess_host/support/CallbackList.h"
#include "inprocess_host/support/ModuleGuard.h"
#include "inprocess_host/support/StringLookup.h"

namespace Velkor {

using EventCallback = std::function<void(const std::string& eventName)>;
using CallerEventCallback =
    std::function<void(CarWrapper caller, void* params, const std::string& eventName)>;

class EventHooks {
 public:
  void hook(int module, std::string_view eventName, EventCallback callback);
  void hookWithCaller(int module, std::string_view eventName, CallerEventCallback callback);
  // Drops the module's hooks of that name, both kinds.
  void unhook(int module, std::string_view eventName);
  void dropModule(int module);
  void setFailureHandler(ModuleFailureHandler handler, int* depth = nullptr) {
    guard_.setHandler(std::move(handler), depth);
  }
  // Calls every hook of the name in the order they were registered.
  void fire(std::string_view eventName, CarWrapper caller, void* params);
  std::size_t count(std::string_view eventName) const;
  // Every hook registered: its module and event name, sorted by name, then module.
  std::vector<std::pair<int, std::string>> hooked() const;

 private:
  struct Hook {
    int module = 0;
    EventCallback plain;
    CallerEventCallback withCaller;
    bool removed = false;
  };
  CallbackList<Hook>& listFor(std::string_view eventName);

  std::unordered_map<std::string, CallbackList<Hook>, StringHash, StringEqual> hooks_;
  ModuleGuard guard_;
};

}  // namespace Velkor
