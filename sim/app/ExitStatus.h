// velkor-sim's exit statuses, as the README and --help document them.
#pragma once

namespace sim {

inline constexpr int kExitOk = 0;
// The plugin failed, or an output (trace, recording, named settings file) could not be written.
inline constexpr int kExitFailed = 1;
// A script error (FILE:LINE: message), bad options, or an output that would overwrite an input.
inline constexpr int kExitUsage = 2;

}  // namespace sim
