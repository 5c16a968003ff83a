// The loaded libraries on POSIX systems, from the dynamic loader's list (dl_iterate_phdr).
#include <link.h>

#include <filesystem>

#include "sim/files/LoadedLibraries.h"

namespace sim {

std::vector<std::string> loadedLibraries() {
  std::vector<std::string> files;
  std::error_code error;
  // The program itself is the loader's first object, without a name.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) files.push_back(program.string());
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/')
          static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
        return 0;
      },
      &files);
  return files;
}

}  // namespace sim
