// File descriptors on POSIX systems: every file is binary; descriptors close on exec.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sim/files/FileDescriptor.h"

namespace sim {

int openForReading(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

int createExclusive(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

void copyPermissions(int fd, const std::string& model) {
  struct stat status {};
  if (::stat(model.c_str(), &status) == 0) ::fchmod(fd, status.st_mode & 07777);
}

void binaryStandardInput() {}

}  // namespace sim
