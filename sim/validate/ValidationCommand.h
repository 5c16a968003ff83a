// velkor-sim --validate MODULE [options]: the validator's own command line, apart from the
// simulator's. main hands it the arguments when they ask for it.
#pragma once

#include <string>

#include "inprocess_host/support/Result.h"

namespace sim {

// True when the arguments ask for the validator (--validate or --list-checks).
bool asksForValidation(int argc, char** argv);
// Parses the validator's options and runs it (or, with the hidden --validate-check, one check
// in this process). program is velkor-sim's own file, started again for each check. Nothing
// when no check failed (or help or the list was asked for); else an error whose kind gives the
// exit status, its message printed already.
Velkor::Status validationCommand(int argc, char** argv, const std::string& program);

}  // namespace sim
