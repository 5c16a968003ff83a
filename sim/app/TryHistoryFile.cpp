// Reading and writing the tries' history file.
#include "sim/app/TryHistoryFile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "sim/files/OutputFile.h"
#include "sim/files/TextFile.h"
#include "sim/report/TryHistory.h"

namespace sim {

// Locates, loads and replaces the tries' history. Loading keeps "no file yet" (an empty list)
// apart from a file that can't be used (an error); saving merges only the two lists it is given,
// so tries loaded earlier must be passed back in.
std::string tryHistoryBeside(const std::string& settingsFile) {
  // A bare "settings.cfg" has no parent folder, so the result is relative: "tries-history.txt".
  return (std::filesystem::path(settingsFile).parent_path() / "tries-history.txt").string();
}

Velkor::Result<std::vector<Try>> readTryHistoryFile(const std::string& path) {
  std::error_code error;
  // Doesn't follow links; status() would describe the target and hide the link.
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  if (error || status.type() == std::filesystem::file_type::not_found) {
    // A missing file can set error too, so the type decides first.
    if (status.type() == std::filesystem::file_type::not_found) return std::vector<Try>{};
    return Velkor::fail(Velkor::ErrorKind::input, error.message());
  }
  // A link could lead anywhere: the history is only ever a file of its own.
  if (status.type() == std::filesystem::file_type::symlink) {
    return Velkor::fail(Velkor::ErrorKind::input, "a symbolic link, not a file");
  }
  Velkor::Result<std::string> text = readTextFile(path, kMaxTryHistoryFile);
  if (!text) return text.status();
  return parseTryHistory(*text);
}

Velkor::Status writeTryHistoryFile(const std::string& path, std::span<const Try> earlier,
                                   std::span<const Try> now) {
  const std::vector<Try> kept = boundedHistory(earlier, now);
  return OutputFile::writeWhole(path, formatTryHistory(kept));
}

}  // namespace sim
