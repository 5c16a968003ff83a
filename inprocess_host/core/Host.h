// The in-process host: the game state, event hooks, drawables and console, and the wrappers
// through which modules reach them. Tests and host programs drive it directly.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "host/CVarManagerWrapper.h"
#include "host/GameWrapper.h"
#include "inprocess_host/canvas/CanvasSink.h"
#include "inprocess_host/canvas/Drawables.h"
#include "inprocess_host/console/Console.h"
#include "inprocess_host/game/EventHooks.h"
#include "inprocess_host/game/GameState.h"

namespace Velkor {

class Host {
 public:
  Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  GameState& game() { return game_; }
  EventHooks& hooks() { return hooks_; }
  Drawables& drawables() { return drawables_; }
  Console& console() { return console_; }

  // A new module id; everything registered through its wrappers carries it. The name (by
  // default "module N") is how messages about the module name it.
  int addModule(std::string name = {});
  // The module's library is about to be released: whatever it registers from now on (hooks,
  // drawables, commands, value-changed callbacks) is refused.
  void closeModule(int module);
  bool closing(int module) const { return closing_.contains(module); }
  // Whether a registration (what: "hook NAME", "drawable", ...) through the module's wrappers is
  // taken: not while its library is released, and never once it is gone, when a wrapper kept
  // from an earlier load would leave a callback whose code is unloaded. Such a registration is
  // counted and the first one remembered.
  bool acceptsFrom(int module, std::string_view what);
  std::uint64_t registrationsAfterUnload() const { return lateRegistrations_; }
  const std::string& firstRegistrationAfterUnload() const { return firstLateRegistration_; }
  // Forgets the module once its library is released (what it held goes: console.forgetModule).
  void removeModule(int module);
  std::string moduleName(int module) const;
  std::shared_ptr<GameWrapper> makeGameWrapper(int module);
  std::shared_ptr<CVarManagerWrapper> makeCVarManager(int module);
  // Drops the module's hooks, drawables, commands and value-changed callbacks.
  void dropModule(int module);

  // A call into the module threw: logs it with the module's name and drops everything the
  // module registered, so nothing else of it is called. Unloading it is its owner's part,
  // once the call that failed has returned (failed() tells).
  void moduleFailed(int module, ModuleCall call, std::string_view reason);
  bool failed(int module) const { return failed_.contains(module); }
  bool anyFailed() const { return !failed_.empty(); }
  // A hook, drawable, command or value-changed callback of a module is running: its code is on
  // the stack, so no module may be unloaded now.
  bool insideModuleCall() const { return moduleCalls_ > 0; }

  // Fires a game event: plain hooks get the name, caller hooks also the player's car (empty
  // when there is none) and the parameter pointer.
  void fireEvent(std::string_view eventName, void* params = nullptr);
  // Calls every drawable once with a canvas drawing on the sink.
  void drawFrame(CanvasSink& sink) { drawables_.draw(sink); }
  // Runs a console line as typed; a refusal is logged and returned.
  Status executeLine(std::string_view line) { return console_.executeLine(line); }
  void setLogSink(LogSink sink) { console_.setLogSink(std::move(sink)); }

  // A module's call through its wrappers is the host's only on the thread that made the host.
  // From any other thread it is refused and remembered: false, and the call does nothing.
  bool onHostThread(std::string_view call) {
    if (std::this_thread::get_id() == thread_) return true;
    noteForeignCall(call);
    return false;
  }
  // Calls refused for coming from another thread, and the name of the first.
  std::uint64_t foreignCalls() const { return foreignCalls_.load(); }
  std::string firstForeignCall() const;

  ServerWrapper server() { return ServerWrapper(game_.serverPresent ? &game_ : nullptr); }

 private:
  GameState game_;
  EventHooks hooks_;
  Drawables drawables_;
  Console console_;
  int lastModule_ = 0;
  std::map<int, std::string> names_;
  std::set<int> failed_;
  std::set<int> closing_;
  int moduleCalls_ = 0;
  std::uint64_t lateRegistrations_ = 0;
  std::string firstLateRegistration_;
  std::thread::id thread_ = std::this_thread::get_id();
  void noteForeignCall(std::string_view call);
  std::atomic<std::uint64_t> foreignCalls_{0};
  mutable std::mutex foreignMutex_;
  std::string firstForeignCall_;
};

}  // namespace Velkor
