// Finding a graphics device's node in a folder of them.
#include "sim/live/GraphicsDevices.h"

#include <string>
#include <system_error>

namespace sim {

bool hasGraphicsDeviceIn(const std::filesystem::path& folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return false;
}

}  // namespace sim
