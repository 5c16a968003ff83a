// velkor-sim's exit statuses, as the README and --help document them, and the status an error
// of each kind ends a run with.
#pragma once

#include "inprocess_host/support/Result.h"

namespace sim {

inline constexpr int kExitOk = 0;
// The plugin failed, or an output (trace, recording, named settings file) could not be written.
inline constexpr int kExitFailed = 1;
// A script error (FILE:LINE: message), bad options, or an output that would overwrite an input.
inline constexpr int kExitUsage = 2;

// The status a run ends with for an error of the kind: what the user gave (usage, unknown,
// input, conflict) is 2; what failed while running (output, module, plugin, mismatch,
// internal) is 1.
constexpr int exitStatusFor(Velkor::ErrorKind kind) {
  switch (kind) {
    case Velkor::ErrorKind::usage:
    case Velkor::ErrorKind::unknown:
    case Velkor::ErrorKind::input:
    case Velkor::ErrorKind::conflict:
      return kExitUsage;
    case Velkor::ErrorKind::output:
    case Velkor::ErrorKind::module:
    case Velkor::ErrorKind::plugin:
    case Velkor::ErrorKind::mismatch:
    case Velkor::ErrorKind::internal:
      return kExitFailed;
  }
  return kExitFailed;
}

}  // namespace sim
