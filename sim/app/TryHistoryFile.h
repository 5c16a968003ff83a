// The file of a player's tries kept between live runs (TryHistory.h), beside the settings. It is
// guarded as the settings file is: a symbolic link, anything but a regular file, a file too
// large, a binary one or one that does not read as a history is reported and left as it is,
// and the run neither uses nor replaces it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "inprocess_host/support/Result.h"
#include "sim/report/TryLog.h"

namespace sim {

// A history larger than this is not read.
inline constexpr std::uint64_t kMaxTryHistoryFile = 8u << 20;

// The history file beside a settings file ("tries-history.txt" in its folder).
std::string tryHistoryBeside(const std::string& settingsFile);

// The tries in the file; none when it does not exist. An input error says why it is not used.
Velkor::Result<std::vector<Try>> readTryHistoryFile(const std::string& path);
// Writes earlier's and now's tries, bounded, in the file's place once written whole.
Velkor::Status writeTryHistoryFile(const std::string& path, std::span<const Try> earlier,
                                   std::span<const Try> now);

}  // namespace sim
