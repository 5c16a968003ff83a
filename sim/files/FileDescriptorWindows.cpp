// File descriptors on Windows: opened in binary mode, so line ends and a Ctrl-Z byte are read
// as they are, and not inherited by child programs.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>

#include "sim/files/FileDescriptor.h"

namespace sim {

int openForReading(const std::string& path) {
  return ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int createExclusive(const std::string& path) {
  return ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                 _S_IREAD | _S_IWRITE);
}

void copyPermissions(int, const std::string&) {}

void binaryStandardInput() {
  ::_setmode(::_fileno(stdin), _O_BINARY);
}

}  // namespace sim
