// velkor-sim --validate MODULE [options]: the validator's own command line, apart from the
// simulator's. main hands it the arguments when they ask for it.
#pragma once

#include <string>

namespace sim {

// True when the arguments ask for the validator (--validate or --list-checks).
bool asksForValidation(int argc, char** argv);
// Parses the validator's options and runs it (or, with the hidden --validate-check, one check
// in this process); returns the exit status. program is velkor-sim's own file, started again
// for each check.
int validationCommand(int argc, char** argv, const std::string& program);

}  // namespace sim
