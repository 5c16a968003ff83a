// The guard between the files a run reads and the files it writes; see the header.
#include "sim/files/OutputGuard.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace sim {

bool OutputGuard::identify(const std::string& path, File& file) {
  namespace fs = std::filesystem;
  std::error_code error;
  // Absolute first: a relative path none of whose parts exists yet would stay relative.
  fs::path absolute = fs::absolute(path, error);
  if (error) absolute = path;
  file.path = fs::weakly_canonical(absolute, error).string();
  if (error) file.path = absolute.lexically_normal().string();
  struct stat status {};
  file.exists = false;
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

Velkor::Status OutputGuard::claimOutput(const std::string& path, std::string_view what,
                                        bool rewritable) {
  if (Velkor::Status input = find(inputs_, path); !input) return input;
  if (const File* known = match(outputs_, path)) {
    if (rewritable && known->rewritable && known->what == what) return {};
    return Velkor::fail(Velkor::ErrorKind::conflict, "it is the " + known->description);
  }
  addOutput(path, what);
  outputs_.back().what = std::string(what);
  outputs_.back().rewritable = rewritable;
  return {};
}

Velkor::Status OutputGuard::addReadWrite(const std::string& path, std::string_view what) {
  if (Velkor::Status clash = checkOutput(path); !clash) return clash;
  addInput(path, what);
  addOutput(path, what);
  return {};
}

const OutputGuard::File* OutputGuard::match(const std::vector<File>& files,
                                            const std::string& path) {
  File file{};
  identify(path, file);
  for (const File& remembered : files) {
    File known = remembered;
    // A file that did not exist when it was named may exist now: identify it again.
    if (!known.exists) identify(known.path, known);
    // Where the system numbers no files (inode 0, as on Windows), the canonical paths decide.
    const bool numbered = known.inode != 0 && file.inode != 0;
    const bool same = known.exists && file.exists && numbered
                          ? known.device == file.device && known.inode == file.inode
                          : known.path == file.path;
    if (same) return &remembered;
  }
  return nullptr;
}

Velkor::Status OutputGuard::find(const std::vector<File>& files, const std::string& path) {
  if (const File* known = match(files, path))
    return Velkor::fail(Velkor::ErrorKind::conflict, "it is the " + known->description);
  return {};
}

Velkor::Status OutputGuard::checkOutput(const std::string& path) const {
  if (Velkor::Status input = find(inputs_, path); !input) return input;
  return find(outputs_, path);
}

Velkor::Status OutputGuard::checkInput(const std::string& path) const {
  return find(outputs_, path);
}

}  // namespace sim
