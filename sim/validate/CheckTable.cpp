// The table of checks, in the order they run.
#include <array>

#include "sim/validate/Checks.h"

namespace sim {

// Holds the validator's checks in one fixed table and finds a row by its name. A caller can walk
// the rows in running order or ask for a single one, then call that row's function with a
// CheckContext. Both ways lead to the same static rows.
std::span<const CheckSpec> checkTable() {
  // Static storage lets the returned span, and a row pointer taken from it, outlive the call. The
  // array size must follow the rows: a size too large would leave a last row with an empty name
  // and a null function.
  static constexpr std::array<CheckSpec, 9> kChecks{{
      {"module-file",
       "the file is a module of this host's interface version with its names, and opening it "
       "runs nothing of it",
       checkModuleFile},
      {"lifecycle",
       "loaded, unloaded and loaded again many times, nothing of it stays registered after "
       "unload (hooks, drawables, commands, variables), so nothing calls into it",
       checkLifecycle},
      {"reload-leaks", "memory, open files and threads stay flat over many reloads",
       checkReloadLeaks},
      {"determinism",
       "the same drive twice, across a reload, draws the same frames, with a trace and "
       "without one, with a picture",
       checkDeterminism},
      {"hostile-state",
       "no game event, no car, NaN, infinite, huge and zero positions and velocities, inputs "
       "beyond their limits, a frame before the first tick: no crash, no throw, nothing "
       "non-finite drawn",
       checkHostileState},
      {"console",
       "every variable set to empty, huge, negative, non-numeric and 10,000-character values "
       "and every command run with odd arguments: no crash, values read back, settings saved "
       "and loaded back unchanged",
       checkConsole},
      {"event-storm",
       "events out of their usual order and in storms: a flood of car-input ticks, hooked "
       "events without their predecessors, a frame with no tick",
       checkEventStorm},
      {"threads",
       "no call reaches the host from a thread of the module's, and no thread of it outlives "
       "it",
       checkThreads},
      {"budgets",
       "a tick's and a frame's time and allocations on the drive, within the level's budget",
       checkBudgets},
  }};
  return kChecks;
}

const CheckSpec* findCheck(std::string_view name) {
  // Bound by reference, so that the address returned is that of the table's row and not of a loop
  // copy.
  for (const CheckSpec& check : checkTable()) {
    if (check.name == name) return &check;
  }
  // A name that matches no row exactly, letter case included, gives null, so callers test the
  // result before using it.
  return nullptr;
}

}  // namespace sim
