// File descriptors on Windows: opened in binary mode, so line ends and a Ctrl-Z byte are read
// as they are, and not inherited by child programs.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "sim/files/FileDescriptor.h"

namespace sim {

int openForReading(const std::string& path) {
  return ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int createExclusive(const std::string& path) {
  // Shared for deleting, so that a run that ends while the file is open (a module's exit(),
  // Ctrl+C, a crash) can still delete it: it goes when the process's handles close.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    switch (GetLastError()) {
      case ERROR_FILE_EXISTS:
      case ERROR_ALREADY_EXISTS:
        errno = EEXIST;
        break;
      case ERROR_ACCESS_DENIED:
      case ERROR_WRITE_PROTECT:
        errno = EACCES;
        break;
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND:
        errno = ENOENT;
        break;
      case ERROR_DISK_FULL:
      case ERROR_HANDLE_DISK_FULL:
        errno = ENOSPC;
        break;
      default:
        errno = EIO;
        break;
    }
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (fd < 0) CloseHandle(file);
  return fd;
}

void copyPermissions(int, const std::string&) {}

void binaryStandardInput() {
  ::_setmode(::_fileno(stdin), _O_BINARY);
}

}  // namespace sim
