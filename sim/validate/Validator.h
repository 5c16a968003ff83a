// The validator's run: each check chosen, in its own process (velkor-sim started again with
// the hidden --validate-check) under the level's time limit, one line each (PASS with the
// figures, FAIL with what happened and the command that replays it, SKIP with its reason),
// then a summary line. A crash, a hang or an exit in the module fails that check only.
#pragma once

#include <ostream>

#include "sim/validate/ValidationOptions.h"

namespace sim {

// Returns the exit status: 0 only when no check failed.
int runValidation(const ValidationOptions& options, std::ostream& out, std::ostream& errors);

// In the check's process: runs the one check and writes its result line.
int runCheckProcess(const ValidationOptions& options, const std::string& check);

// Each check's name and what it proves, one line each.
void listChecks(std::ostream& out);

}  // namespace sim
