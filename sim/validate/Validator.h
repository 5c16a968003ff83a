// The validator's run: each check chosen, in its own process (velkor-sim started again with
// the hidden --validate-check) under the level's time limit, one line each (PASS with the
// figures, FAIL with what happened and the command that replays it, SKIP with its reason),
// then a summary line. A crash, a hang or an exit in the module fails that check only.
#pragma once

#include <ostream>
#include <string>

#include "inprocess_host/support/Result.h"

#include "sim/validate/ValidationOptions.h"

namespace sim {

// Nothing when no check failed; else an error whose kind gives the exit status (plugin: a check
// failed; usage: a check or skip file that cannot be meant; output: a file not written), its
// message written to errors already.
Velkor::Status runValidation(const ValidationOptions& options, std::ostream& out,
                             std::ostream& errors);

// In the check's process: runs the one check and writes its result line.
Velkor::Status runCheckProcess(const ValidationOptions& options, const std::string& check);

// Each check's name and what it proves, one line each.
void listChecks(std::ostream& out);

}  // namespace sim
