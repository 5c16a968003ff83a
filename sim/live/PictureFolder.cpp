// Finding the user's pictures folder.
#include "sim/live/PictureFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace sim {
namespace {

// Picks the folder for pictures by trying choices in order, each only when the one before gives
// nothing. The parser works on text alone and does not look at the disk; its caller reads the file
// and checks that a folder exists before returning it, except for the last choice, out, which is
// returned unchecked.
constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
constexpr std::string_view kHomeVariable = "$HOME";

}  // namespace

std::string picturesDirFromUserDirs(std::string_view text, const std::string& home) {
  std::string found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line.substr(start, kKey.size()) != kKey) continue;
    std::string_view value = line.substr(start + kKey.size());
    if (value.size() < 2 || value.front() != '"' || value.find('"', 1) == std::string_view::npos)
      continue;
    // The closing quote's index less one is the length: for "$HOME/Pics" it is at 11, so 10
    // characters are taken from index 1.
    value = value.substr(1, value.find('"', 1) - 1);
    std::string path;
    if (value.substr(0, kHomeVariable.size()) == kHomeVariable) {
      if (home.empty()) continue;
      path = home + std::string(value.substr(kHomeVariable.size()));
    } else if (!value.empty() && value.front() == '/') {
      path = value;
    } else {
      continue;  // only absolute paths and $HOME/... are allowed
    }
    found = path;  // the last line wins, as for the desktop
  }
  // "$HOME/" alone means the desktop has no pictures folder.
  const std::filesystem::path named(found);
  // Both sides are normalised as text, so with home /home/u the values $HOME/ and $HOME/. both
  // match and give an empty result.
  if (!found.empty() && !home.empty() &&
      named.lexically_normal() == std::filesystem::path(home + "/").lexically_normal())
    return {};
  return found;
}

std::string defaultPictureDir(const char* home, const char* configHome) {
  const std::string homeDir = home != nullptr ? home : "";
  std::error_code error;
  // A relative or empty XDG_CONFIG_HOME counts as not set, so .config under the home folder is
  // used instead.
  std::string config = configHome != nullptr && configHome[0] == '/' ? configHome : "";
  if (config.empty() && !homeDir.empty()) config = homeDir + "/.config";
  if (!config.empty()) {
    std::ifstream in(config + "/user-dirs.dirs");
    if (in) {
      std::ostringstream text;
      text << in.rdbuf();
      std::string dir = picturesDirFromUserDirs(text.str(), homeDir);
      if (!dir.empty() && std::filesystem::is_directory(dir, error)) return dir;
    }
  }
  if (!homeDir.empty() && std::filesystem::is_directory(homeDir + "/Pictures", error))
    return homeDir + "/Pictures";
  return "out";
}

}  // namespace sim
