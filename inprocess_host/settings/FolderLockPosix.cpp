// The folder lock on POSIX systems: flock(2) on a descriptor of the folder itself, released
// when the descriptor is closed (also when the process dies).
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>

#include "inprocess_host/settings/FolderLock.h"

namespace Velkor {

FolderLock::FolderLock(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  int locked = 0;
  do {
    locked = ::flock(fd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    ::close(fd);
    return;
  }
  // The descriptor plus one, so that descriptor 0 is not taken for "not held".
  handle_ = reinterpret_cast<void*>(static_cast<std::intptr_t>(fd) + 1);
}

FolderLock::~FolderLock() {
  if (handle_ != nullptr) ::close(static_cast<int>(reinterpret_cast<std::intptr_t>(handle_) - 1));
}

}  // namespace Velkor
