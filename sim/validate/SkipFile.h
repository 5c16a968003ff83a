// A project's file of checks it skips, each with its reason, one a line:
//   threads: the plugin's logger runs on a thread of its own, which takes the host's lock
// Blank lines and lines starting with # are left out. A line without a reason, or naming no
// check, is refused: a skip is never silent, and the validator names each one on every run.
#pragma once

#include <map>
#include <string>

#include "inprocess_host/support/Result.h"

namespace sim {

// The checks skipped and why; an error names the file and line of a line refused.
Velkor::Result<std::map<std::string, std::string>> readSkipFile(const std::string& path);

}  // namespace sim
