// Checked line reading of the simulator's inputs; the rules are in the header.
#include "sim/files/InputFile.h"

#include "sim/files/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sim {
namespace {

// Bytes asked of the source at a time.
constexpr std::size_t kChunk = std::size_t{1} << 16;

}  // namespace

Velkor::Result<std::unique_ptr<FileSource>> FileSource::open(const std::string& path) {
  const int fd = openForReading(path);
  if (fd < 0) return Velkor::fail(Velkor::ErrorKind::input, std::strerror(errno));
  std::unique_ptr<FileSource> source(new FileSource(fd, true));
  struct stat status {};
  if (::fstat(fd, &status) != 0)
    return Velkor::fail(Velkor::ErrorKind::input, std::strerror(errno));
  if (S_ISDIR(status.st_mode)) return Velkor::fail(Velkor::ErrorKind::input, "it is a directory");
  if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode)) {
    return Velkor::fail(Velkor::ErrorKind::input, "not a regular file or a pipe");
  }
  return source;
}

std::unique_ptr<FileSource> FileSource::standardInput() {
  binaryStandardInput();
  return std::unique_ptr<FileSource>(new FileSource(STDIN_FILENO, false));
}

FileSource::~FileSource() {
  if (owned_) ::close(fd_);
}

Velkor::Result<std::size_t> FileSource::read(char* buffer, std::size_t size) {
  while (true) {
    const ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) {
      bytesRead_ += static_cast<std::uint64_t>(got);
      return static_cast<std::size_t>(got);
    }
    if (errno == EINTR) continue;
    return Velkor::fail(Velkor::ErrorKind::input, std::strerror(errno));
  }
}

Velkor::Result<std::size_t> TextSource::read(char* buffer, std::size_t size) {
  const std::size_t count = std::min(size, text_.size() - next_);
  std::memcpy(buffer, text_.data() + next_, count);
  next_ += count;
  return count;
}

bool LineReader::fail(std::string message) {
  status_ = Velkor::fail(Velkor::ErrorKind::input, std::move(message));
  ended_ = true;
  buffer_.clear();
  buffer_.shrink_to_fit();
  start_ = scanned_ = 0;
  return false;
}

bool LineReader::next(std::string_view& line) {
  if (ended_ && start_ >= buffer_.size()) return false;
  while (true) {
    const std::size_t end = buffer_.find('\n', start_ + scanned_);
    if (end != std::string::npos || ended_) {
      const std::size_t stop = end == std::string::npos ? buffer_.size() : end;
      const std::string_view text(buffer_.data() + start_, stop - start_);
      ++line_;
      if (text.size() > kMaxInputLine) {
        return fail("line longer than " + std::to_string(kMaxInputLine) + " bytes");
      }
      if (text.find('\0') != std::string_view::npos) return fail("not text (it holds a NUL byte)");
      start_ = end == std::string::npos ? buffer_.size() : end + 1;
      scanned_ = 0;
      line = text;
      return true;
    }
    // Bytes of an unfinished line are checked as they come, so that binary input without
    // line ends is refused as binary.
    const std::size_t from = start_ + scanned_;
    // A search for a NUL, not a string copy: nothing here needs a terminator.
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
    if (std::memchr(buffer_.data() + from, '\0', buffer_.size() - from) != nullptr) {
      ++line_;
      return fail("not text (it holds a NUL byte)");
    }
    scanned_ = buffer_.size() - start_;
    if (scanned_ > kMaxInputLine) {
      ++line_;
      return fail("line longer than " + std::to_string(kMaxInputLine) + " bytes");
    }
    // Drop what was handed out, then read more behind what is left.
    buffer_.erase(0, start_);
    start_ = 0;
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + kChunk);
    const Velkor::Result<std::size_t> got = source_.read(buffer_.data() + kept, kChunk);
    if (!got) {
      line_ = 0;
      return fail("read error: " + got.message());
    }
    buffer_.resize(kept + *got);
    if (*got == 0) {
      ended_ = true;
      if (buffer_.empty()) return false;
    }
  }
}

}  // namespace sim
