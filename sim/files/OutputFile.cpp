// Whole-file output written beside its destination; see the header.
#include "sim/files/OutputFile.h"

#include "sim/files/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace sim {

std::unique_ptr<OutputFile> OutputFile::create(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  // Through a link, the file linked to is the one replaced.
  fs::path destination = fs::weakly_canonical(path, ignored);
  if (ignored) destination = path;
  struct stat status {};
  const bool exists = ::stat(destination.string().c_str(), &status) == 0;
  if (exists && !S_ISREG(status.st_mode)) {
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    if (stream == nullptr) {
      error = std::strerror(errno);
      return nullptr;
    }
    return std::unique_ptr<OutputFile>(new OutputFile(stream, path, path));
  }
  if (destination.has_parent_path()) fs::create_directories(destination.parent_path(), ignored);
  const std::string written =
      (destination.parent_path() /
       ("." + destination.filename().string() + "." + std::to_string(::getpid()) + ".part"))
          .string();
  const int fd = createExclusive(written);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  if (exists) copyPermissions(fd, destination.string());  // the destination keeps them
  std::FILE* stream = ::fdopen(fd, "wb");
  if (stream == nullptr) {
    error = std::strerror(errno);
    ::close(fd);
    ::unlink(written.c_str());
    return nullptr;
  }
  return std::unique_ptr<OutputFile>(new OutputFile(stream, destination.string(), written));
}

bool OutputFile::commit(std::string& error) {
  if (stream_ == nullptr) {
    error = "already closed";
    return false;
  }
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (!closed) {
    error = std::strerror(errno);
    if (written_ != destination_) ::unlink(written_.c_str());
    return false;
  }
  if (written_ != destination_) {
    // Replaces an existing file on every system (a plain rename does not on Windows).
    std::error_code renamed;
    std::filesystem::rename(written_, destination_, renamed);
    if (renamed) {
      error = renamed.message();
      ::unlink(written_.c_str());
      return false;
    }
  }
  written_ = destination_;  // nothing left to discard
  return true;
}

void OutputFile::discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (written_ != destination_) ::unlink(written_.c_str());
  written_ = destination_;
}

OutputFile::~OutputFile() {
  discard();
}

}  // namespace sim
