// A plugin module loaded into an in-process host, for a plugin's own tests (GoogleTest or any
// other framework): load the module by its path, set console variables, run console lines,
// drive car ticks with given inputs, fire game events, take a frame as a list of drawing calls
// and read the console's log. Every operation that can fail returns a Status, with its kind
// (ErrorKind) to branch on.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/Records.h"
#include "inprocess_host/support/Result.h"
#include "kit_test/DrawCall.h"
#include "kit_test/TickInput.h"

namespace Velkor::test {

class PluginSession {
 public:
  // Loads the module (a path, never searched for) into a new host; fails with the loader's
  // error ("refused module PATH: ...") when the host refuses it.
  static Result<std::unique_ptr<PluginSession>> load(const std::string& modulePath);
  ~PluginSession();  // unloads the module
  PluginSession(const PluginSession&) = delete;
  PluginSession& operator=(const PluginSession&) = delete;

  // Runs a console line as typed ("turn_mode free", "my_command 3").
  Status run(std::string_view line);
  // Sets a console variable; fails for a variable the plugin did not register.
  Status set(std::string_view name, std::string_view value);
  // One tick of the player's car: its place, heading, velocity and input, then the car-input
  // event.
  void tick(const TickInput& input);
  void ticks(const TickInput& input, int count);
  // Fires a game event by its full name (hooks registered for it run).
  void fireEvent(std::string_view name);
  // Sets whether a game (a server) is present, as the game's events see it.
  void setServer(bool present);
  // Every drawable once: the frame's calls, in order.
  std::vector<DrawCall> frame();
  // The console's log lines since the session began (or since clearLog).
  const std::vector<std::string>& log() const;
  void clearLog();

 private:
  struct State;
  explicit PluginSession(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace Velkor::test
