// The per-user file locations of velkor-sim on Linux and other POSIX systems, following the XDG
// base directory rules: a variable that is unset, empty or relative is ignored and the fallback
// under HOME is used.
#include "sim/app/UserPaths.h"

#include <cstdlib>
#include <filesystem>

namespace sim {
namespace {

std::string underBase(const char* variable, const char* fallback, const char* file) {
  const char* base = std::getenv(variable);
  std::filesystem::path folder;
  if (base != nullptr && std::filesystem::path(base).is_absolute()) {
    folder = base;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || !std::filesystem::path(home).is_absolute()) return {};
    folder = std::filesystem::path(home) / fallback;
  }
  return (folder / "velkor-sim" / file).string();
}

}  // namespace

std::string userSettingsFile() {
  return underBase("XDG_CONFIG_HOME", ".config", "settings.cfg");
}

std::string userHistoryFile() {
  return underBase("XDG_STATE_HOME", ".local/state", "history");
}

}  // namespace sim
