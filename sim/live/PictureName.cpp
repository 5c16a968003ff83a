// Free picture names, taken by exclusive creation.
#include "sim/live/PictureName.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace sim {
namespace {

constexpr int kMaxPictures = 99999;

}  // namespace

Velkor::Result<std::string> reservePictureName(const std::string& dir) {
  for (int n = 1; n <= kMaxPictures; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "velkor-sim-%04d.png", n);
    std::string path = (std::filesystem::path(dir) / name).string();
    // "x": fails when the file exists, so a name is never taken twice, even by two programs.
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (file != nullptr) {
      std::fclose(file);
      return path;
    }
    if (errno != EEXIST)
      return Velkor::fail(Velkor::ErrorKind::output,
                          "cannot write " + path + ": " + std::strerror(errno));
  }
  return Velkor::fail(Velkor::ErrorKind::output, "every picture name in " + dir + " is taken");
}

}  // namespace sim
