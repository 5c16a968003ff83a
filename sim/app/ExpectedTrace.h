// Golden-trace runs (--expect FILE): the run's trace compared with an expected trace, or
// written as the new expected trace after a deliberate change (--update-expected).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "inprocess_host/support/Result.h"

namespace sim {

// The largest expected trace read, in bytes; a larger file is refused before it is read.
inline constexpr std::uint64_t kMaxExpectedTrace = std::uint64_t{256} << 20;

// The expected trace at path compared with the run's trace (actualName names it in the report):
// nothing when they are equal, else the first difference as a short unified diff
// (TraceDiff.h). Fails (an input error) when the expected trace is missing, is no regular file,
// is larger than kMaxExpectedTrace or is not text (TextFile.h).
Velkor::Result<std::optional<std::string>> compareWithExpected(const std::string& path,
                                                               std::string_view trace,
                                                               const std::string& actualName);

// Fails as compareWithExpected does when the expected trace at path cannot be read, without
// reading it: checked before the run, so that a long run is not made for nothing.
Velkor::Status expectedTraceReadable(const std::string& path);

// Writes the trace as the expected trace at path, whole or not at all (OutputFile.h).
Velkor::Status writeExpected(const std::string& path, std::string_view trace);

}  // namespace sim
