// Reading a small text file whole (an expected trace), with the checks of the line reader
// (InputFile.h): only a regular file is taken (a pipe, a device or a folder is refused before
// it is opened, so nothing waits on a pipe without a writer), its size is checked before any of
// it is read, and a NUL byte refuses it as binary. Memory stays bounded by the limit whatever
// the file is.
#pragma once

#include <cstdint>
#include <string>

#include "inprocess_host/support/Result.h"

namespace sim {

// Success when path names a regular file of at most maxSize bytes (links followed). Fails with
// an input error whose message is the reason alone ("not a regular file", "larger than ...
// bytes", "No such file or directory"); the caller names the file.
Velkor::Status checkTextFile(const std::string& path, std::uint64_t maxSize);

// The file's bytes, after checkTextFile; fails the same way, and with "not text (it holds a
// NUL byte)" or "read error: ..." while reading. A file that grows past maxSize while it is
// read is refused as too large.
Velkor::Result<std::string> readTextFile(const std::string& path, std::uint64_t maxSize);

}  // namespace sim
