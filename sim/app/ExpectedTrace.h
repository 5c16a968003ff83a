// Golden-trace runs (--expect FILE): the run's trace compared with an expected trace, or
// written as the new expected trace after a deliberate change (--update-expected).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "inprocess_host/support/Result.h"

namespace sim {

// The expected trace at path compared with the run's trace (actualName names it in the report):
// nothing when they are equal, else the first difference as a short unified diff
// (TraceDiff.h). Fails when the expected trace cannot be read.
Velkor::Result<std::optional<std::string>> compareWithExpected(const std::string& path,
                                                               std::string_view trace,
                                                               const std::string& actualName);

// Writes the trace as the expected trace at path, whole or not at all (OutputFile.h).
Velkor::Status writeExpected(const std::string& path, std::string_view trace);

}  // namespace sim
