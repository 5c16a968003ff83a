// The guard between the files a run reads and the files it writes; see the header.
#include "sim/files/OutputGuard.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace sim {

bool OutputGuard::identify(const std::string& path, File& file) {
  std::error_code error;
  file.path = std::filesystem::weakly_canonical(path, error).string();
  if (error) file.path = std::filesystem::absolute(path, error).lexically_normal().string();
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return false;  // follows links to the file itself
  file.exists = true;
  file.device = static_cast<unsigned long long>(status.st_dev);
  file.inode = static_cast<unsigned long long>(status.st_ino);
  return true;
}

void OutputGuard::addInput(const std::string& path, std::string_view what) {
  File file{};
  if (identify(path, file)) {
    file.description = std::string(what) + " " + path;
    inputs_.push_back(std::move(file));
  }
}

void OutputGuard::addOutput(const std::string& path, std::string_view what) {
  File file{};
  identify(path, file);
  file.description = std::string(what) + " " + path + " this run writes";
  outputs_.push_back(std::move(file));
}

std::string OutputGuard::find(const std::vector<File>& files, const std::string& path) {
  File file{};
  identify(path, file);
  for (const File& known : files) {
    // Where the system numbers no files (inode 0, as on Windows), the canonical paths decide.
    const bool numbered = known.inode != 0 && file.inode != 0;
    const bool same = known.exists && file.exists && numbered
                          ? known.device == file.device && known.inode == file.inode
                          : known.path == file.path;
    if (same) return "it is the " + known.description;
  }
  return {};
}

std::string OutputGuard::checkOutput(const std::string& path) const {
  if (std::string input = find(inputs_, path); !input.empty()) return input;
  return find(outputs_, path);
}

std::string OutputGuard::checkInput(const std::string& path) const {
  return find(outputs_, path);
}

}  // namespace sim
