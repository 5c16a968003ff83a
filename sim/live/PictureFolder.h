// Where F12 saves pictures when --picture-dir is not given: the user's pictures folder, as the
// desktop names it (XDG_PICTURES_DIR in $XDG_CONFIG_HOME/user-dirs.dirs, by default
// ~/.config/user-dirs.dirs), else ~/Pictures when that folder exists, else out/ under the
// folder the program was started in.
#pragma once

#include <string>
#include <string_view>

namespace sim {

// The XDG_PICTURES_DIR line of a user-dirs.dirs text, with $HOME replaced by home; empty when
// the text has none or it names the home folder itself (the desktop's way of saying "none").
std::string picturesDirFromUserDirs(std::string_view text, const std::string& home);

// The default folder, from the values of HOME and XDG_CONFIG_HOME (null when not set); the
// folders it names are looked at, nothing is made.
std::string defaultPictureDir(const char* home, const char* configHome);

}  // namespace sim
