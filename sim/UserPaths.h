// Where velkor-sim keeps a user's files: settings under $XDG_CONFIG_HOME (or ~/.config), the
// console history under $XDG_STATE_HOME (or ~/.local/state), each in a folder velkor-sim.
#pragma once

#include <string>

namespace sim {

// Empty when neither the XDG variable nor HOME gives an absolute folder.
std::string userSettingsFile();
std::string userHistoryFile();

}  // namespace sim
