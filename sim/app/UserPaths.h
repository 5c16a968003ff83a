// Where velkor-sim keeps a user's files, each in a folder velkor-sim: on Linux the settings
// under $XDG_CONFIG_HOME (or ~/.config) and the console history under $XDG_STATE_HOME (or
// ~/.local/state); on Windows under %APPDATA% and %LOCALAPPDATA%. One file per system.
#pragma once

#include <string>

namespace sim {

// Empty when the system's variables give no absolute folder.
std::string userSettingsFile();
std::string userHistoryFile();

}  // namespace sim
