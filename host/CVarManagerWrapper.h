// A module's access to the host console: log, commands, console variables.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/CVarWrapper.h"

namespace Velkor {
class Host;
}

class CVarManagerWrapper {
 public:
  CVarManagerWrapper(Velkor::Host* host, int module) : host_(host), module_(module) {}

  void log(const std::string& text);
  void registerNotifier(const std::string& name,
                        std::function<void(std::vector<std::string>)> callback,
                        const std::string& description, std::uint8_t permissions);
  CVarWrapper registerCvar(const std::string& name, const std::string& defaultValue,
                           const std::string& description = "", bool searchable = true,
                           bool hasMin = false, float min = 0.0f, bool hasMax = false,
                           float max = 0.0f, bool saveToCfg = true);
  // Empty handle for an unknown name. Looks up by name without allocating.
  CVarWrapper getCvar(std::string_view name);
  // Runs the text as if typed into the console. This host does not echo commands, so the
  // log flag changes nothing.
  void executeCommand(const std::string& command, bool log = true);

  int module() const { return module_; }

 private:
  Velkor::Host* host_;
  int module_;
};
