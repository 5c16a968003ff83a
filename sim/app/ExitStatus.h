// velkor-sim's exit statuses, in one table: what each means, as --help and the reference list
// them, and the status that follows from an error's kind. The rooms below the program report
// errors with their kind; only the program turns a kind into a status.
#pragma once

#include <array>
#include <string_view>

#include "inprocess_host/support/Result.h"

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
     "the floating-point environment is not the standard one (below); the module was refused "
     "or a call into it threw; the trace, a picture (`sim_png`), a recording (`--record`, "
     "`sim_record`), the report (`--report`), the expected trace (`--update-expected`) or a "
     "named settings file could not be written; the trace differs from the `--expect` file"},
    {kExitUsage,
     "a script error (FILE:LINE: message), bad options, an unreadable input, or an output refused",
     "bad options (an option that names a file given an empty name, `--record -`); a script "
     "error (`FILE:LINE: message`); an input that cannot be read (a script, a replay, the "
     "`--expect` file); an output refused because it is one of the run's inputs or another "
     "output, or because it would replace a file of another kind"},
}};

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

// The status a run that ended with outcome exits with: 0 on success, else its kind's.
inline int exitStatusOf(const Velkor::Status& outcome) {
  return outcome ? kExitOk : exitStatusFor(outcome.kind());
}

}  // namespace sim
