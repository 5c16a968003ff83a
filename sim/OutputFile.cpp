// Whole-file output written beside its destination; see the header.
#include "sim/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace sim {

// Output goes to a temporary file in the destination's own directory, and the old content stays
// until commit renames over it; a rename works only within one filesystem. For a.png and process
// 42 the name is .a.png.42.part.
std::unique_ptr<OutputFile> OutputFile::create(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  // Through a link, the file linked to is the one replaced.
  fs::path destination = fs::weakly_canonical(path, ignored);
  if (ignored) destination = path;
  struct stat status {};
  const bool exists = ::stat(destination.c_str(), &status) == 0;
  // A device or pipe must not be replaced by a rename, so it is written directly. Passing the same
  // path twice tells commit and discard that there is no temporary file.
  if (exists && !S_ISREG(status.st_mode)) {
    std::FILE* stream = std::fopen(path.c_str(), "w");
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
  // O_EXCL makes the open fail if the name already exists, rather than write into another file.
  const int fd = ::open(written.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  if (exists) ::fchmod(fd, status.st_mode & 07777);  // the destination keeps its permissions
  std::FILE* stream = ::fdopen(fd, "w");
  if (stream == nullptr) {
    // Read before close and unlink, which may change errno.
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
  // fclose flushes the last buffered data, so a full disk may show only here; the rename must wait
  // for its result.
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (!closed) {
    error = std::strerror(errno);
    if (written_ != destination_) ::unlink(written_.c_str());
    return false;
  }
  if (written_ != destination_ && ::rename(written_.c_str(), destination_.c_str()) != 0) {
    error = std::strerror(errno);
    ::unlink(written_.c_str());
    return false;
  }
  written_ = destination_;  // nothing left to discard
  return true;
}

// After a commit or an earlier discard the stream is null and the paths are equal, so this does
// nothing. The destructor relies on that.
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
