// velkor-sim's exit statuses, in one table: the constants every room of the program returns,
// and what each means, as --help and the reference list them. Here, below every room of sim/,
// so that each can name them.
#pragma once

#include <array>
#include <string_view>

namespace sim {

inline constexpr int kExitOk = 0;
// The plugin failed, or an output (trace, recording, named settings file) could not be written.
inline constexpr int kExitFailed = 1;
// A script error (FILE:LINE: message), bad options, or an output that would overwrite an input.
inline constexpr int kExitUsage = 2;

struct ExitStatusRow {
  int status;
  std::string_view meaning;  // in a few words, as --help says it
  std::string_view when;     // in full, as the reference's table says it
};

inline constexpr std::array<ExitStatusRow, 3> kExitStatuses{{
    {kExitOk, "success",
     "the run went through (and with `--expect`, the trace is the expected one)"},
    {kExitFailed, "the plugin or an output failed, or the trace differs from the expected trace",
     "the module was refused or a call into it threw; the trace, the recording, a picture or a "
     "named settings file could not be written; the trace differs from the `--expect` file"},
    {kExitUsage, "a script error (FILE:LINE: message), bad options, or an output refused",
     "bad options; a script error (`FILE:LINE: message`); an output refused because it is one "
     "of the run's inputs or another output"},
}};

}  // namespace sim
