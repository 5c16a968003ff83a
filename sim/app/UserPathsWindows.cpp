// The per-user file locations of velkor-sim on Windows: settings in the roaming application
// data folder (%APPDATA%), the console history in the local one (%LOCALAPPDATA%).
#include "sim/app/UserPaths.h"

#include <cstdlib>
#include <filesystem>

namespace sim {
namespace {

std::string underFolder(const char* variable, const char* file) {
  const char* base = std::getenv(variable);
  if (base == nullptr || !std::filesystem::path(base).is_absolute()) return {};
  return (std::filesystem::path(base) / "velkor-sim" / file).string();
}

}  // namespace

std::string userSettingsFile() {
  return underFolder("APPDATA", "settings.cfg");
}

std::string userHistoryFile() {
  return underFolder("LOCALAPPDATA", "history");
}

}  // namespace sim
