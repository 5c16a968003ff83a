// A run's tries as CSV for a player's own spreadsheet (--tries FILE.csv): a header, then one row
// a try. A try without a number leaves its cell empty: no value, never 0.
#pragma once

#include <span>
#include <string>

#include "inprocess_host/support/Result.h"
#include "sim/report/TryLog.h"

namespace sim {

// The header and the rows, each line ending in "\n".
std::string triesCsv(std::span<const Try> tries);

// Writes the CSV to path through an OutputFile: the destination is replaced only when written
// whole. Errors name the file (ErrorKind::output).
Velkor::Status writeTriesCsv(const std::string& path, std::span<const Try> tries);

}  // namespace sim
