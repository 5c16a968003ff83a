// Opening files by descriptor, the way each system wants it: binary (no line-end translation),
// not inherited by child programs. One file per platform implements it.
#pragma once

#include <string>

namespace sim {

// A file opened for reading; -1 with errno set on failure.
int openForReading(const std::string& path);
// A new file created for writing, failing if one of that name exists; -1 with errno set.
int createExclusive(const std::string& path);
// Gives fd the permission bits of the file at model (ignored where files have none).
void copyPermissions(int fd, const std::string& model);
// Puts standard input in binary mode (a no-op where there is no other).
void binaryStandardInput();

}  // namespace sim
