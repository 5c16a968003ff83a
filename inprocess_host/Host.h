// The in-process host: the game state, event hooks, drawables and console, and the wrappers
// through which modules reach them. Tests and host programs drive it directly.
#pragma once

#include <memory>
#include <string_view>

#include "host/CVarManagerWrapper.h"
#include "host/GameWrapper.h"
#include "inprocess_host/CanvasSink.h"
#include "inprocess_host/Console.h"
#include "inprocess_host/Drawables.h"
#include "inprocess_host/EventHooks.h"
#include "inprocess_host/GameState.h"

namespace Velkor {

class Host {
 public:
  GameState& game() { return game_; }
  EventHooks& hooks() { return hooks_; }
  Drawables& drawables() { return drawables_; }
  Console& console() { return console_; }

  // A new module id; everything registered through its wrappers carries it.
  int addModule() { return ++lastModule_; }
  std::shared_ptr<GameWrapper> makeGameWrapper(int module);
  std::shared_ptr<CVarManagerWrapper> makeCVarManager(int module);
  // Drops the module's hooks, drawables, commands and value-changed callbacks.
  void dropModule(int module);

  // Fires a game event: plain hooks get the name, caller hooks also the player's car (empty
  // when there is none) and the parameter pointer.
  void fireEvent(std::string_view eventName, void* params = nullptr);
  // Calls every drawable once with a canvas drawing on the sink.
  void drawFrame(CanvasSink& sink) { drawables_.draw(sink); }
  void executeLine(std::string_view line) { console_.executeLine(line); }
  void setLogSink(LogSink sink) { console_.setLogSink(std::move(sink)); }

  ServerWrapper server() { return ServerWrapper(game_.serverPresent ? &game_ : nullptr); }

 private:
  GameState game_;
  EventHooks hooks_;
  Drawables drawables_;
  Console console_;
  int lastModule_ = 0;
};

}  // namespace Velkor
