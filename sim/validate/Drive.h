// The drive a check runs the module through: the author's scenario (--scenario, a velkor-sim
// script) or the built-in one, which places the car and the ball, drives, turns, slides,
// boosts, touches the ball, fires the game's usual events and draws frames all along.
#pragma once

#include <functional>
#include <string_view>

#include "inprocess_host/support/Result.h"
#include "sim/script/Simulator.h"
#include "sim/validate/ModuleSession.h"
#include "sim/validate/ValidationOptions.h"

namespace sim {

std::string_view builtInDrive();
// Runs the scenario, or the built-in drive, on the simulator, line by line; beforeLine, when
// given, is called before each line.
Velkor::Status runDrive(Simulator& simulator, const ValidationOptions& options,
                        const std::function<void()>& beforeLine = {});
// Loads the module into the session and drives it, without a trace, so that a check starts
// from the state the drive leaves (the scenario may have started what the plugin does).
Velkor::Status loadAndDrive(ModuleSession& session, const ValidationOptions& options);
// A simulator's options for a check: the usual picture size, files allowed (a scenario's
// replays), no limit.
Options driveOptions();

}  // namespace sim
